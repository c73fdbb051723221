// A delivery paid 70,00 in cash at the door on Monday at 23:30, its payment
// changed to card at 00:20 through the courier settlement: Monday reads the
// same in every window after the change, Tuesday shows the kind change
// (cash -70,00, card +70,00) in the session open at this station, a session
// signed off before it keeps its figures, and the waiters' fee of a table's
// bill changed the same way stays with the day it was paid.

#include "cifrasdodia/janelasdodia.h"

#include "cash/caixa.h"
#include "cash/pagtogarcom.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/acertopedido.h"
#include "orders/showorder.h"
#include "orders/textospedido.h"
#include "reports/analisevendas.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

const QDate kSegunda(2026, 3, 9);

qint64 em(int dia, int hora, int minuto = 0)
{
    return QDateTime(kSegunda.addDays(dia), QTime(hora, minuto)).toSecsSinceEpoch();
}

// The split answered: the whole amount by card.
PagamentoDividido porCartao(double total)
{
    return pagamentoEmCartao(total, 901);
}

class AcertoCartao : public AcertoPedido
{
protected:
    PagamentoDividido dividirPagamento(double total) override { return porCartao(total); }
};

class VisualizadorCartao : public ShowOrder
{
protected:
    PagamentoDividido dividirPagamento(double total) override { return porCartao(total); }
};

class VisualizadorDinheiro : public ShowOrder
{
protected:
    PagamentoDividido dividirPagamento(double total) override
    {
        PagamentoDividido p = porCartao(total);
        p.modoPagto = 1;
        p.modos = {1};
        p.bandeiras = {0};
        return p;
    }
};

} // namespace

class TstPagamentoAlterado : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void segundaNaoMuda_data();
    void segundaNaoMuda();
    void parcialDaMesaImpresso_data();
    void parcialDaMesaImpresso();

private:
    // Every window of a day whose money is all its sales': the figures read.
    QStringList ler(int dia, qint64 pago, int vendidos);
    // The cash screen of the session open now: "cash|card"; the session
    // may hold the delivery still out.
    QString caixa(bool entregaNaSessao);
    // The signed-off session's payments, summed.
    qint64 pagoNaSessaoAssinada();
    // The waiters' fee of the session open since `desde`, in cents.
    qint64 taxaGarcom(qint64 desde);
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<JanelasDoDia> m_janelas;
};

void TstPagamentoAlterado::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(JanelasDoDia::linhasDaLoja() << QStringList{
        "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) values"
        " (8, 'moto', 'Moto Boy', '', 16, md5('x'), 1)",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro')",
        "insert into config (tag, valor) values (63, 'CEPNOVO')",
        "delete from config where tag=60"}));
    m_janelas.reset(new JanelasDoDia(&m_venda));
    QVERIFY(m_janelas->ok());
}

void TstPagamentoAlterado::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from formapagto", "delete from mesa",
                                   "delete from fechamentocaixa", "delete from caixa",
                                   "delete from transferencia",
                                   "insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 0)"}));
}

void TstPagamentoAlterado::cleanup()
{
    gTelegramUsuario.clear();
    m_venda.limpar();
}

QStringList TstPagamentoAlterado::ler(int dia, qint64 pago, int vendidos)
{
    const QDate data = kSegunda.addDays(dia);
    QStringList lidos = m_janelas->diarios(pago, data);
    if (QTest::currentTestFailed())
        return lidos;
    lidos << m_janelas->analise(pago, pago, vendidos, 0, 0, data);
    return lidos;
}

QString TstPagamentoAlterado::caixa(bool entregaNaSessao)
{
    ModalDriver driver;
    if (entregaNaSessao)
        driver.responder(QMessageBox::Ok);   // the delivery still out
    Caixa tela(nullptr);
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return QStringLiteral("%1|%2").arg(centavosDe(&tela, "label_dinheiro"))
        .arg(centavosDe(&tela, "label_cartao"));
}

qint64 TstPagamentoAlterado::pagoNaSessaoAssinada()
{
    QSqlQueryModel m;
    const int id = m_db->valor("select id_fechacaixa from fechamentocaixa where id_gerente<>0").toInt();
    QueryUtility::LerPagamentosFechamento(3, id, &m, em(0, 18), em(0, 23, 50));
    qint64 soma = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        soma += qRound64(m.index(r, 6).data().toDouble() * 100);
    return soma;
}

qint64 TstPagamentoAlterado::taxaGarcom(qint64 desde)
{
    PagtoGarcom tela;
    tela.setDados(nullptr, int(desde));
    return centavosDe(&tela, "label_totalPagto");
}

void TstPagamentoAlterado::segundaNaoMuda_data()
{
    QTest::addColumn<bool>("assinada");   // Monday's session signed off at 23:50
    QTest::newRow("caixa aberto desde segunda") << false;
    QTest::newRow("caixa de segunda assinado às 23:50") << true;
}

void TstPagamentoAlterado::segundaNaoMuda()
{
    QFETCH(bool, assinada);
    m_venda.sessao(QDateTime(kSegunda, QTime(18, 0)));
    // The delivery (65,00 + 5,00) and table 4's bill (60,00 + 6,00 fee),
    // both paid in cash before midnight.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (3, %1, %1, 0, 0, '')").arg(em(0, 18)),
        QStringLiteral("insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco,"
                       " id_mesa, user_entrada, user_caixa, id_caixa, id_entrega, user_entrega,"
                       " total, entrega, desconto, voucher, servico, couvert, horario, nickname,"
                       " obsfinal, correlationid, cpf) values"
                       " (700, 8, 1, 40, 41, 0, 'caio', 'caio', 3, 8, 'moto', 65, 5, 0, 0, 0, 0,"
                       " %1, '', '', '', ''),"
                       " (701, 16, 1, 40, 0, 4, 'caio', 'caio', 3, 0, 'Mesa 4', 60, 0, 0, 0, 6, 0,"
                       " %2, '', '', '', '')").arg(em(0, 23, 30)).arg(em(0, 22)),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                       " fechamento_mesa, block, taxaservico, couvert) values"
                       " (4, 4, 2, %1, %2, 1, 1, 0)").arg(em(0, 22)).arg(em(0, 23)),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira,"
                       " id_caixa, data) values (700, 1, 70, 100, 0, 3, %1), (701, 1, 66, 0, 0, 3, %2)")
            .arg(em(0, 23, 30)).arg(em(0, 23))}));

    // Monday read at its end.
    m_venda.sessao(QDateTime(kSegunda, QTime(23, 45)));
    const QStringList segunda = ler(0, 13600, 2);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(caixa(true), QStringLiteral("13600|0"));
    QCOMPARE(taxaGarcom(em(0, 18)), qint64(600));
    qint64 desde = em(0, 18);
    if (assinada) {
        m_venda.sessao(QDateTime(kSegunda, QTime(23, 50)));
        QVERIFY(m_db->exec(QStringList{
            QStringLiteral("update fechamentocaixa set horario=%1, id_gerente=2, user_gerente='bia'")
                .arg(em(0, 23, 50)),
            QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                           " id_gerente, user_gerente) values (3, %1, %1, 0, 0, '')").arg(em(1, 0))}));
        QCOMPARE(pagoNaSessaoAssinada(), qint64(13600));
        desde = em(1, 0);
    }

    // 00:20: the courier is back, the customer paid by card; table 4's
    // bill turns out paid by card too.
    m_venda.sessao(QDateTime(kSegunda.addDays(1), QTime(0, 20)));
    {   // The delivery in the courier settlement.
        QVariantList ids{700};
        QDateTime inicio(kSegunda, QTime(0, 0)), fim = inicio.addDays(2);
        AcertoCartao acerto;
        acerto.setDados(nullptr, 3, 700, &ids, &inicio, &fim);
        auto *t = filho<QTableWidget>(&acerto, "tableWidget_lista");
        QCOMPARE(t->rowCount(), 1);
        t->selectionModel()->select(t->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        emit t->clicked(t->model()->index(0, 0));
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&acerto, "pushButton_alterapagto"), Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY2(driver.textos().value(0).startsWith(
                     QStringLiteral("Os R$ 70,00 recebidos em 09/03/2026")),
                 qPrintable(driver.textos().value(0)));
    }
    {   // Table 4's bill in the order viewer, by a manager's role.
        gTipoUsuario = 2 | 4;
        QSqlQueryModel lista;
        QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("701"), 255,
                                 em(0, 0), em(1, 23), &lista, false);
        QCOMPARE(lista.rowCount(), 1);
        VisualizadorCartao tela;
        tela.IniciarTela(nullptr, lista.index(0, 0), &lista, QString(), QString(), nullptr);
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterarPagto"), Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY2(driver.textos().value(0).startsWith(
                     QStringLiteral("Modo de pagamento alterado!\nOs R$ 66,00 recebidos em 09/03/2026")),
                 qPrintable(driver.textos().value(0)));
        gTipoUsuario = 4;
    }

    // Monday again, read on Tuesday: not a figure moved.
    m_venda.sessao(QDateTime(kSegunda.addDays(1), QTime(0, 30)));
    QCOMPARE(ler(0, 13600, 2), segunda);
    if (QTest::currentTestFailed())
        return;
    if (assinada) {
        QCOMPARE(pagoNaSessaoAssinada(), qint64(13600));
        // The open session holds the kind change alone.
        QCOMPARE(caixa(false), QStringLiteral("-13600|13600"));
    } else {
        // Its drawer holds no cash of these orders, the card does.
        QCOMPARE(caixa(true), QStringLiteral("0|13600"));
    }
    // Tuesday: the kind change and no sale; each kind in its own figure.
    m_janelas->diarios(0, kSegunda.addDays(1));
    if (QTest::currentTestFailed())
        return;
    {
        ModalDriver driver;
        AnaliseVendas analise(nullptr);
        analise.show();
        QVERIFY(QTest::qWaitForWindowExposed(&analise));
        QCOMPARE(textoDe(&analise, "label_qtde_diario"), QStringLiteral("0"));
        QCOMPARE(somaDasLinhas(&analise, kLinhasIntervalo), qint64(0));
        clicarAba(&analise, "tabWidget", 1);
        QCOMPARE(centavosDe(&analise, "label_totalDinheiro"), qint64(-13600));
        QCOMPARE(centavosDe(&analise, "label_totalCartao"), qint64(13600));
        clicarAba(&analise, "tabWidget", 3);
        QCOMPARE(centavosDe(&analise, "label_totalfaturamento"), qint64(0));
        QCOMPARE(somaDasLinhas(&analise, kLinhasFaturamento), qint64(0));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    // The fee of table 4 counted on Monday; Tuesday's card rate is 0: the
    // kind change moves none of it.
    QCOMPARE(taxaGarcom(desde), assinada ? qint64(0) : qint64(600));
}

void TstPagamentoAlterado::parcialDaMesaImpresso_data()
{
    QTest::addColumn<bool>("fechada");   // closed at 22:05, the closing finding it paid
    QTest::newRow("mesa aberta") << false;
    QTest::newRow("mesa fechada sem nada a pagar") << true;
}

// Table 3's bill paid 362.24 by card in part on Monday at 21:43, the session
// signed off at 23:50; at 00:07 the payment is changed to cash (a reversal
// and a new row). The payments printed with the order are what stands: the
// cash, once.
void TstPagamentoAlterado::parcialDaMesaImpresso()
{
    QFETCH(bool, fechada);
    m_venda.sessao(QDateTime(kSegunda, QTime(23, 50)));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (3, %1, %2, 0, 2, 'bia'),"
                       " (3, %3, %3, 0, 0, '')").arg(em(0, 23, 50)).arg(em(0, 18)).arg(em(1, 0)),
        QStringLiteral("insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco,"
                       " id_mesa, user_entrada, user_caixa, id_caixa, id_entrega, user_entrega,"
                       " total, entrega, desconto, voucher, servico, couvert, horario, nickname,"
                       " obsfinal, correlationid, cpf) values"
                       " (710, %1, %2, 0, 0, 3, 'caio', 'caio', 3, 0, 'Mesa 3', 329.31, 0, 0, 0,"
                       " %3, 0, %4, '', '', '', '')")
            .arg(fechada ? 16 : 1).arg(fechada ? 16 : 0).arg(fechada ? 32.93 : 0).arg(em(0, 21)),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                       " fechamento_mesa, block, taxaservico, couvert) values"
                       " (3, 3, 2, %1, %2, 0, 0, 0)").arg(em(0, 21)).arg(fechada ? em(0, 22, 5) : 0),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira,"
                       " id_caixa, data) values (710, 2, 362.24, 0, 901, 3, %1)").arg(em(0, 21, 43))}));
    if (fechada)
        QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor,"
                                          " troco, id_bandeira, id_caixa, data) values"
                                          " (710, 1, 0, 0, 0, 3, %1)").arg(em(0, 22, 5))));

    m_venda.sessao(QDateTime(kSegunda.addDays(1), QTime(0, 7)));
    gTipoUsuario = 2 | 4;
    QSqlQueryModel lista;
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("710"), 255,
                             em(0, 0), em(1, 23), &lista, false);
    QCOMPARE(lista.rowCount(), 1);
    {
        VisualizadorDinheiro tela;
        tela.IniciarTela(nullptr, lista.index(0, 0), &lista, QString(), QString(), nullptr);
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterarPagto"), Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY2(driver.textos().value(0).startsWith(
                     QStringLiteral("Modo de pagamento alterado!\nOs R$ 362,24 recebidos em 09/03/2026")),
                 qPrintable(driver.textos().value(0)));
    }
    gTipoUsuario = 4;
    // The reversal and its row stay where they were counted.
    QCOMPARE(m_db->valor("select group_concat(concat(modopagto, ':', valor) order by id_formapagto"
                         " separator ' ') from formapagto where id_pedido=710 and valor<>0")
                 .toString(),
             QStringLiteral("2:362.24 2:-362.24 1:362.24"));
    const QString texto =
        montaTextoPedido(nullptr, 710, QString(), QString(), QString(), em(0, 21), false);
    const QString pagos = texto.mid(texto.indexOf(QLatin1String("Pagamento >>")));
    QCOMPARE(pagos.count(QStringLiteral("R$")), 1);
    QVERIFY2(pagos.contains(QRegularExpression(QStringLiteral("^DINHEIRO +R\\$362\\.24$"),
                                               QRegularExpression::MultilineOption)),
             qPrintable(pagos));
}

QTEST_MAIN(TstPagamentoAlterado)
#include "tst_pagamentoalterado.moc"
