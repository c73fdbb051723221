#include "cash/pagtogarcom.h"
#include "cash/taxagarcom.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
const QDateTime kAgora(QDate(2024, 3, 5), QTime(22, 0));
const qint64 kInicio = QDateTime(QDate(2024, 3, 5), QTime(18, 0)).toSecsSinceEpoch();
const int kWal = 20, kZeca = 23;
}

class TstPagtoGarcom : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void parcela_data();
    void parcela();
    void taxaConfig_data();
    void taxaConfig();
    void totalLiquido_data();
    void totalLiquido();
    void soGarconsAtivos();
    void pagarGarcom();
    void recusas_data();
    void recusas();
    void nadaARestar();
    void taxaDoMarketplace();
    void parteAntesDoInicio_data();
    void parteAntesDoInicio();

private:
    // order id, total, fee; then payments as (kind, amount, seconds after the start)
    void pedido(int id, double total, double servico, const QList<QVariantList> &pagamentos,
                double desconto = 0);
    QString escolher(PagtoGarcom &tela, int idGarcom, ModalDriver &driver);
};

void TstPagtoGarcom::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values "
        "(20,'wal','Wal Garçom',64,'',1),(21,'xu','Xu Duplo',68,'',1),"
        "(22,'yan','Yan Inativo',64,'',0),(23,'zeca','Zeca Garçom',64,'',1)")));
    Relogio::fixar(kAgora);
}

void TstPagtoGarcom::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido"), QStringLiteral("delete from formapagto"),
        QStringLiteral("delete from pagtoentregador"),
        QStringLiteral("delete from config where tag=60"),
        QStringLiteral("insert into config (tag, valor) values (60, '5')")}));
    QVERIFY(m_estacao->limparImpressao());
    QVERIFY(m_estacao->impressora(7, QStringLiteral("garcom"), QStringLiteral("Garçom"), 9));
    gHostName = QStringLiteral("caixa1");
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
}

void TstPagtoGarcom::pedido(int id, double total, double servico,
                            const QList<QVariantList> &pagamentos, double desconto)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, total, servico, desconto)"
                                      " values (%1, %2, %3, %4)")
                           .arg(id).arg(total).arg(servico).arg(desconto)));
    for (const QVariantList &p : pagamentos)
        QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data) "
                                          "values (%1, %2, %3, %4)")
                               .arg(id).arg(p[0].toInt()).arg(p[1].toDouble())
                               .arg(kInicio + p[2].toLongLong())));
}

QString TstPagtoGarcom::escolher(PagtoGarcom &tela, int idGarcom, ModalDriver &driver)
{
    auto *combo = filho<QComboBox>(&tela, "comboBox_garcom");
    const int i = combo->findData(idGarcom);
    if (i < 0)
        return QStringLiteral("garçom não oferecido");
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    QStringList textos = driver.textos();
    textos.removeAll(QString());   // the keypad has no text
    return textos.join(QLatin1Char('|'));
}

void TstPagtoGarcom::parcela_data()
{
    QTest::addColumn<double>("servico");
    QTest::addColumn<double>("pago");
    QTest::addColumn<double>("conta");
    QTest::addColumn<bool>("cartao");
    QTest::addColumn<int>("taxa");
    QTest::addColumn<double>("parcela");
    QTest::newRow("dinheiro inteiro") << 10. << 110. << 110. << false << 5 << 10.;
    QTest::newRow("cartão") << 10. << 110. << 110. << true << 5 << 9.5;
    QTest::newRow("metade em cartão") << 10. << 55. << 110. << true << 5 << 4.75;
    QTest::newRow("sem taxa de cartão") << 10. << 110. << 110. << true << 0 << 10.;
    QTest::newRow("voucher cobre os itens") << 4. << 4. << 4. << false << 0 << 4.;
    QTest::newRow("metade de desconto") << 10. << 60. << 60. << false << 0 << 10.;
    QTest::newRow("conta sem valor") << 10. << 5. << 0. << false << 0 << 0.;
}

void TstPagtoGarcom::parcela()
{
    QFETCH(double, servico);
    QFETCH(double, pago);
    QFETCH(double, conta);
    QFETCH(bool, cartao);
    QFETCH(int, taxa);
    QFETCH(double, parcela);
    QCOMPARE(parcelaTaxaServico(servico, pago, conta, cartao, taxa), parcela);
}

void TstPagtoGarcom::taxaConfig_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("taxa");
    QTest::newRow("inteiro") << "5" << 5;
    QTest::newRow("vazio") << "" << 0;
    QTest::newRow("decimal") << "2.5" << 0;
    QTest::newRow("letras") << "x" << 0;
}

void TstPagtoGarcom::taxaConfig()
{
    QFETCH(QString, texto);
    QFETCH(int, taxa);
    QCOMPARE(taxaCartaoConfig(texto), taxa);
}

void TstPagtoGarcom::totalLiquido_data()
{
    QTest::addColumn<QList<QVariantList>>("pagamentos");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("servico");
    QTest::addColumn<QString>("liquido");
    QTest::addColumn<double>("desconto");
    QTest::newRow("dinheiro") << QList<QVariantList>{{1, 110, 10}} << 100.0 << 10.0 << "10.00" << 0.0;
    QTest::newRow("cartão") << QList<QVariantList>{{2, 110, 10}} << 100.0 << 10.0 << "9.50" << 0.0;
    QTest::newRow("cheque conta como cartão") << QList<QVariantList>{{4, 110, 10}} << 100.0 << 10.0 << "9.50" << 0.0;
    QTest::newRow("meio a meio") << QList<QVariantList>{{1, 55, 10}, {2, 55, 11}} << 100.0 << 10.0 << "9.75" << 0.0;
    // Thousands are grouped in the formatted columns; the fee is worked out from the raw amounts.
    QTest::newRow("acima de mil") << QList<QVariantList>{{1, 1650, 10}} << 1500.0 << 150.0 << "150.00" << 0.0;
    QTest::newRow("no segundo do início") << QList<QVariantList>{{1, 110, 0}} << 100.0 << 10.0 << "0.00" << 0.0;
    // A discount or voucher on the items leaves the fee whole.
    QTest::newRow("voucher cobre os itens") << QList<QVariantList>{{1, 4, 10}} << 40.0 << 4.0 << "4.00" << 40.0;
    QTest::newRow("metade de desconto") << QList<QVariantList>{{1, 60, 10}} << 100.0 << 10.0 << "10.00" << 50.0;
    QTest::newRow("em partes com desconto") << QList<QVariantList>{{1, 30, 10}, {1, 30, 20}} << 100.0 << 10.0 << "10.00" << 50.0;
}

void TstPagtoGarcom::totalLiquido()
{
    QFETCH(QList<QVariantList>, pagamentos);
    QFETCH(double, total);
    QFETCH(double, servico);
    QFETCH(QString, liquido);
    QFETCH(double, desconto);
    pedido(1, total, servico, pagamentos, desconto);
    pedido(2, 50, 0, {{1, 50, 10}});   // no service fee: not counted
    PagtoGarcom tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Pagamento de Garçom"));
    tela.setDados(nullptr, int(kInicio));
    QCOMPARE(filho<QLabel>(&tela, "label_taxacartao")->text(), QStringLiteral("Taxa adm. de Cartão:5%"));
    QCOMPARE(filho<QLabel>(&tela, "label_abertura")->text(), QStringLiteral("Abertura de caixa: 05/03/24 18:00"));
    QCOMPARE(filho<QLabel>(&tela, "label_totalPagto")->text(), "Total Taxa (líquido): R$" + liquido);
    QCOMPARE(filho<QLabel>(&tela, "label_restante")->text(), "Restante a pagar: R$ " + liquido);
}

void TstPagtoGarcom::soGarconsAtivos()
{
    PagtoGarcom tela;
    auto *combo = filho<QComboBox>(&tela, "comboBox_garcom");
    QStringList l;
    for (int i = 0; i < combo->count(); ++i)
        l << combo->itemText(i);
    QCOMPARE(l, (QStringList{"Escolha o garçom", "Wal Garçom", "Zeca Garçom"}));
    QCOMPARE(combo->itemData(0).toInt(), 0);
}

void TstPagtoGarcom::pagarGarcom()
{
    pedido(1, 100, 10, {{1, 110, 10}});
    // A payment to a waiter before the session start does not count.
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, "
                                      "valor) values (20, 3, 'caio', %1, 4)").arg(kInicio)));
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    tela.show();

    {
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        Relogio::avancar(5);   // the receipt keeps the time noted before the keypad
        digitarKeypad("4")(w);
    });
    driver.responderTexto("Sim");
    QCOMPARE(escolher(tela, kWal, driver), QStringLiteral("Confirma pagamento de R$ 4,00 a Wal Garçom?"));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento Garçom"));
    QCOMPARE(m_db->contar("pagtoentregador", "horario > " + QString::number(kInicio)), 1);
    const int id = m_db->valor("select id_pagtoentregador from pagtoentregador where horario>"
                               + QString::number(kInicio)).toInt();
    QCOMPARE(m_db->valor(QStringLiteral("select concat(id_entregador,'/',id_caixa,'/',user_caixa,'/',valor,'/',horario) "
                                        "from pagtoentregador where id_pagtoentregador=%1").arg(id)).toString(),
             QStringLiteral("20/3/caio/4/%1").arg(kAgora.toSecsSinceEpoch() + 5));
    QCOMPARE(m_db->valor("select concat(id_prt,'/',pedido,'/',tipo,'/',comanda) from fila_impressao").toString(),
             QStringLiteral("7/%1/6/%2").arg(id).arg(kAgora.toSecsSinceEpoch()));
    QCOMPARE(filho<QLabel>(&tela, "label_restante")->text(), QStringLiteral("Restante a pagar: R$ 6.00"));
    QCOMPARE(filho<QTableView>(&tela, "tableView_garcom")->model()->rowCount(), 1);
    Relogio::fixar(kAgora);
    }

    // The same waiter again in this session.
    ModalDriver outra;
    outra.responder(QMessageBox::Ok);
    QCOMPARE(escolher(tela, kWal, outra), QStringLiteral("Pagamento já foi efetuado!!!"));
    QCOMPARE(outra.titulos(), QStringList{"Pagar Garçom"});
    QCOMPARE(m_db->contar("pagtoentregador"), 2);
}

void TstPagtoGarcom::recusas_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("resposta");   // to a question; empty: an Ok box
    QTest::newRow("acima do restante") << "10.01" << "Valor superior ao restante do dia!!!" << "";
    QTest::newRow("zero") << "0" << "Valor não pode ser 0!!!" << "";
    QTest::newRow("teclado fechado") << "" << "Valor não pode ser 0!!!" << "";
    // The pad stops "1.000,00" at 1.00, and the question says so.
    QTest::newRow("1.000,00 recusado") << "1.000,00" << "Confirma pagamento de R$ 1,00 a Wal Garçom?"
                                       << "Não";
}

void TstPagtoGarcom::recusas()
{
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QFETCH(QString, resposta);
    pedido(1, 100, 10, {{1, 110, 10}});
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    tela.show();
    ModalDriver driver;
    driver.responderDialogo(valor.isEmpty() ? fecharDialogo() : digitarKeypad(valor));
    if (resposta.isEmpty())
        driver.responder(QMessageBox::Ok);
    else
        driver.responderTexto(resposta);
    QCOMPARE(escolher(tela, kWal, driver), mensagem);
    QCOMPARE(m_db->contar("pagtoentregador"), 0);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

void TstPagtoGarcom::nadaARestar()
{
    pedido(1, 100, 10, {{1, 110, 10}});
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    tela.show();
    // The whole remainder is accepted...
    {
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad("10"));
        driver.responderTexto("Sim");
        QCOMPARE(escolher(tela, kWal, driver), QStringLiteral("Confirma pagamento de R$ 10,00 a Wal Garçom?"));
    }
    // ...and then nothing is left for anyone else.
    ModalDriver outra;
    outra.responder(QMessageBox::Ok);
    QCOMPARE(escolher(tela, kZeca, outra), QStringLiteral("A taxa de serviço do dia já foi paga!!!"));
    QCOMPARE(m_db->contar("pagtoentregador"), 1);
}

// An iFood order's fee (iFood's "additionalFees", in `servico`) is iFood's:
// neither the day it was paid nor the next day's session that gives it back
// when iFood cancels it count it among the waiters' fees.
void TstPagtoGarcom::taxaDoMarketplace()
{
    const qint64 dia2 = kInicio + 86400 - 4 * 3600;   // the next day, 14:00
    auto relogio = qScopeGuard([] { Relogio::fixar(kAgora); });
    pedido(1, 80, 8, {{1, 88, 10}});
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, total, servico, entrega, desconto, status,"
                       " horario, correlationid, user_entrada, nickname) values"
                       " (2, 50, 3, 5, 0, 1, %1, 'if-2', 'IFOOD', 'iFood')").arg(kInicio + 20),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data, id_caixa)"
                       " values (2, 2, 58, %1, 3)").arg(kInicio + 20),
        QStringLiteral("delete from fechamentocaixa"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, id_gerente)"
                       " values (3, %1, %1, 0)").arg(dia2)}));
    const auto taxa = [](qint64 inicio) {
        PagtoGarcom tela;
        tela.setDados(nullptr, int(inicio));
        return filho<QLabel>(&tela, "label_totalPagto")->text();
    };
    QCOMPARE(taxa(kInicio), QStringLiteral("Total Taxa (líquido): R$8.00"));

    // The next day a table pays 5.00 of fee; then iFood cancels the order and
    // the 58.00 go back from this session.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(dia2 + 1800));
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, total, servico, desconto)"
                                      " values (3, 50, 5, 0)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, data)"
                                      " values (3, 1, 55, %1)").arg(dia2 + 600)));
    QVERIFY(cancelarPedidoExterno(QStringLiteral("if-2"), 32384));
    QCOMPARE(m_db->contar("formapagto", "id_pedido=2 and valor=-58"), 1);
    QCOMPARE(taxa(dia2), QStringLiteral("Total Taxa (líquido): R$5.00"));
    QCOMPARE(taxa(kInicio), QStringLiteral("Total Taxa (líquido): R$13.00"));
}

// Table 6's bill, 60.00 + 6.00 of fee (written at its closing), paid in
// parts: a part taken before this session (a sign-off or midnight between)
// counted no fee then; its share counts with the closing, once.
void TstPagtoGarcom::parteAntesDoInicio_data()
{
    QTest::addColumn<qint64>("fechada");   // the bill's closing, seconds after the start
    QTest::addColumn<QList<QVariantList>>("pagamentos");
    QTest::addColumn<QString>("liquido");
    QTest::newRow("parte antes, fechada nesta sessão") << qint64(600)
        << QList<QVariantList>{{1, 25, -600}, {1, 41, 600}} << "6.00";
    QTest::newRow("parte antes em cartão") << qint64(600)
        << QList<QVariantList>{{2, 25, -600}, {1, 41, 600}} << "5.89";
    QTest::newRow("as duas partes nesta sessão") << qint64(600)
        << QList<QVariantList>{{1, 25, 100}, {1, 41, 600}} << "6.00";
    QTest::newRow("fechada antes do início") << qint64(-300)
        << QList<QVariantList>{{1, 25, -600}, {1, 41, -300}} << "0.00";
    QTest::newRow("aberta: nenhuma taxa") << qint64(0)
        << QList<QVariantList>{{1, 25, -600}} << "0.00";
}

void TstPagtoGarcom::parteAntesDoInicio()
{
    QFETCH(qint64, fechada);
    QFETCH(QList<QVariantList>, pagamentos);
    QFETCH(QString, liquido);
    pedido(1, 60, fechada != 0 ? 6 : 0, pagamentos);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from mesa"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
                       " values (6, 6, %1, %2, 2)").arg(kInicio - 3600).arg(fechada != 0 ? kInicio + fechada : 0),
        QStringLiteral("update pedido set id_mesa=6 where id_pedido=1")}));
    PagtoGarcom tela;
    tela.setDados(nullptr, int(kInicio));
    QCOMPARE(filho<QLabel>(&tela, "label_totalPagto")->text(), "Total Taxa (líquido): R$" + liquido);
}

QTEST_MAIN(TstPagtoGarcom)
#include "tst_pagtogarcom.moc"
