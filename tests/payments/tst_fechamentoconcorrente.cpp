// Two stations on one table's bill: each dialog charges from what it read at
// its opening, and every write on the bill (a closing, a partial payment, a
// printed bill) holds the bill and checks it first. A bill closed or changed
// by the other station since is refused with nothing written; a bill the
// other station holds past the lock limit is refused and can be tried again.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_mesas.h"
#include "payments/fechamentoconta.h"
#include "support/estacaoconcorrente.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString kHost = QStringLiteral("CAIXA1");

// What a station does on its dialog.
enum Acao {
    Fechar,              // closes the bill by cheque
    Parcial,             // F3, 30.00 by cheque
    Imprimir,            // F12
    DispensarEImprimir,  // ticks "Não cobrar Taxa de Serviço", then F12
    ImprimirOutraMesa,   // F12 on table 13, which spends customer 1's cashback
    Aberto               // F1, on customer 2's account
};
} // namespace

class TstFechamentoConcorrente : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void segundaEstacao_data();
    void segundaEstacao();
    void contaPresaEmOutraEstacao();
    void cashbackGastoDuranteFechamento();
    void itensMudadosComContaAberta_data();
    void itensMudadosComContaAberta();

private:
    // Table `numMesa` with an order of `total` and customer 1 picked for
    // cashback there; its order's id.
    int mesa(int numMesa, double total);
    // The bill of table `numMesa` opened as the sales screen's list has it;
    // `saldo`: the customer's cashback balance is shown.
    std::unique_ptr<FechamentoTeste> abrir(int numMesa, ModalDriver &driver, bool saldo);
    // The action on `d`, its keypad answered; `recusa`: its refusal's box too.
    void agir(FechamentoTeste *d, Acao acao, ModalDriver &driver, bool recusa = false);
    // The order's status, service, cover, payments (count and sum), discount,
    // the table's waivers and block, bill tickets, cashback spent.
    QString estado(int idPedido);
};

void TstFechamentoConcorrente::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 6, 12), QTime(21, 0)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoConcorrente::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    // No credit earned: only the credit the customer had is in play.
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("0")));
}

int TstFechamentoConcorrente::mesa(int numMesa, double total)
{
    m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas)"
                              " values (%1, 1, 2)").arg(numMesa));
    const int idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1, %2, 1)")
                   .arg(idMesa)
                   .arg(total));
    const int idPedido = m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                              " values ('%1', %2, 1)").arg(kHost).arg(idPedido));
    return idPedido;
}

std::unique_ptr<FechamentoTeste> TstFechamentoConcorrente::abrir(int numMesa, ModalDriver &driver,
                                                                bool saldo)
{
    // The sales screen's list of open tables.
    auto *lista = new QSqlQueryModel;
    m_modelo.reset(lista);
    QueryUtility::LerMesas(nullptr, lista, 0);
    int linha = -1;
    for (int r = 0; r < lista->rowCount(); ++r) {
        if (lista->index(r, ColunaFechamento::Mesas::NumMesa).data().toInt() == numMesa)
            linha = r;
    }
    if (saldo)
        driver.responder(QMessageBox::Ok);
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(linha, lista, TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    return d;
}

void TstFechamentoConcorrente::agir(FechamentoTeste *d, Acao acao, ModalDriver &driver,
                                    bool recusa)
{
    if (acao == Parcial)
        driver.responderDialogo(digitarKeypad(QStringLiteral("30")));
    if (acao == Aberto) {
        d->cliente.idCliente = 2;
        d->cliente.nome = QStringLiteral("Beto Cliente");
        driver.responderTexto(QStringLiteral("Sim"));
    }
    if (recusa)
        driver.responder(QMessageBox::Ok);
    switch (acao) {
    case Fechar:
        escolherFormaPagamento(d, 4);
        clicarBotao(d, "pushButton_fecharconta");
        break;
    case Parcial:
        escolherFormaPagamento(d, 4);
        clicarBotao(d, "pushButton_pagtoParcial");
        break;
    case DispensarEImprimir:
        QTest::mouseClick(filho<QCheckBox>(d, "checkBox_taxaServico"), Qt::LeftButton);
        clicarBotao(d, "pushButton_imprimirrecibo");
        break;
    case Imprimir:
    case ImprimirOutraMesa:
        clicarBotao(d, "pushButton_imprimirrecibo");
        break;
    case Aberto:
        clicarBotao(d, "pushButton_aberto");
        break;
    }
}

QString TstFechamentoConcorrente::estado(int idPedido)
{
    return m_db
        ->valor(QStringLiteral(
                    "select concat_ws('|', p.status, p.servico, p.desconto,"
                    " (select count(*) from formapagto f where f.id_pedido=p.id_pedido),"
                    " (select coalesce(sum(valor), 0) from formapagto f where f.id_pedido=p.id_pedido),"
                    " m.taxaservico, m.block, m.fechamento_mesa<>0,"
                    " (select count(*) from fila_impressao where pedido=p.id_pedido),"
                    " (select count(*) from cashback where dataUso<>0))"
                    " from pedido p join mesa m on m.id_mesa=p.id_mesa where p.id_pedido=%1")
                    .arg(idPedido))
        .toString();
}

// Table 12 (100.00, fee 10 %) opened on the second station, then the first
// station acts on the bill (or on table 13, of the same customer); then the
// second station acts from what it read: refused, nothing written. Where the
// bill is still open it is opened again and closed: it is charged as the first
// station left it.
void TstFechamentoConcorrente::segundaEstacao_data()
{
    QTest::addColumn<int>("primeira");
    QTest::addColumn<int>("segunda");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("final");   // after a closing opened again; empty: none

    const QString fechada = QStringLiteral("A conta desta mesa já foi fechada em outra estação.\n");
    const QString dispensada =
        QStringLiteral("A taxa de serviço da mesa foi dispensada em outra estação.\n");
    const QString cashback = QStringLiteral("O cashback do cliente passou de R$3.00 para R$0.00 "
                                            "(usado ou lançado em outra estação).\n");
    const QString reabrir = QStringLiteral(" Abra a conta de novo.");
    QTest::newRow("parcial depois do fechamento")
        << int(Fechar) << int(Parcial) << "Pagamento Parcial"
        << fechada + "O pagamento parcial não foi gravado." << QString();
    QTest::newRow("impressão depois do fechamento")
        << int(Fechar) << int(Imprimir) << "Impressão"
        << fechada + "A conta não foi impressa: nada foi gravado." << QString();
    QTest::newRow("fechamento depois do fechamento")
        << int(Fechar) << int(Fechar) << "Pagamento de Conta"
        << fechada + "A conta não foi fechada: nada foi gravado." << QString();
    // Status, service, discount, payments (count, sum), waiver: the fee stays waived.
    QTest::newRow("dispensa impressa, depois impressão")
        << int(DispensarEImprimir) << int(Imprimir) << "Impressão"
        << dispensada + "A conta não foi impressa: nada foi gravado." + reabrir
        << "16|0.00|0.00|1|100.00|1";
    QTest::newRow("dispensa impressa, depois parcial")
        << int(DispensarEImprimir) << int(Parcial) << "Pagamento Parcial"
        << dispensada + "O pagamento parcial não foi gravado." + reabrir
        << "16|0.00|0.00|1|100.00|1";
    QTest::newRow("dispensa impressa, depois fechamento")
        << int(DispensarEImprimir) << int(Fechar) << "Pagamento de Conta"
        << dispensada + "A conta não foi fechada: nada foi gravado." + reabrir
        << "16|0.00|0.00|1|100.00|1";
    // The credit spent on table 13 is not discounted again on table 12.
    QTest::newRow("cashback usado, depois impressão")
        << int(ImprimirOutraMesa) << int(Imprimir) << "Impressão"
        << cashback + "A conta não foi impressa: nada foi gravado." + reabrir
        << "16|10.00|0.00|1|110.00|0";
    QTest::newRow("cashback usado, depois fechamento")
        << int(ImprimirOutraMesa) << int(Fechar) << "Pagamento de Conta"
        << cashback + "A conta não foi fechada: nada foi gravado." + reabrir
        << "16|10.00|0.00|1|110.00|0";
}

void TstFechamentoConcorrente::segundaEstacao()
{
    QFETCH(int, primeira);
    QFETCH(int, segunda);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(QString, final);

    const int idPedido = mesa(12, 100);
    const int outroPedido = mesa(13, 50);
    // Customer 1's credit of 3.00, picked on both tables.
    const bool credito = primeira == ImprimirOutraMesa;
    if (credito)
        QVERIFY(m_db->exec(QStringLiteral("insert into cashback (idCliente, idPedido, valor,"
                                          " dataCriacao, dataUso) values (1, 50, 3.00, %1, 0)")
                               .arg(Relogio::agoraSegundos() - 60)));
    const QString inicial = estado(idPedido) + estado(outroPedido);

    ModalDriver driverB;
    std::unique_ptr<FechamentoTeste> b = abrir(12, driverB, credito);
    QVERIFY2(driverB.ok(), qPrintable(driverB.relatorio()));
    {
        ModalDriver driverA;
        std::unique_ptr<FechamentoTeste> a = abrir(credito ? 13 : 12, driverA, credito);
        agir(a.get(), Acao(primeira), driverA);
        QTRY_VERIFY_WITH_TIMEOUT(!a->isVisible(), 2000);
        QVERIFY2(driverA.ok(), qPrintable(driverA.relatorio()));
    }
    QVERIFY(estado(idPedido) + estado(outroPedido) != inicial);
    const QString antes = estado(idPedido);
    const QString outraAntes = estado(outroPedido);

    ModalDriver driver;
    agir(b.get(), Acao(segunda), driver, true);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), titulo);
    QCOMPARE(driver.textos().last(), texto);
    QVERIFY(!b->getContaFechada());
    QVERIFY(!b->isVisible());
    QCOMPARE(estado(idPedido), antes);
    QCOMPARE(estado(outroPedido), outraAntes);
    if (primeira == Fechar)
        QCOMPARE(m_db->valor(QStringLiteral("select sum(valor) from formapagto where id_pedido=%1")
                                 .arg(idPedido))
                     .toDouble(),
                 110.0);
    if (final.isEmpty())
        return;

    // Opened again: charged as the bill now stands.
    ModalDriver reaberto;
    std::unique_ptr<FechamentoTeste> d = abrir(12, reaberto, false);
    agir(d.get(), Fechar, reaberto);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY2(reaberto.ok(), qPrintable(reaberto.relatorio()));
    QVERIFY(d->getContaFechada());
    QVERIFY2(estado(idPedido).startsWith(final), qPrintable(estado(idPedido)));
}

// Another station holds the bill (its order row) past the lock limit of 3 s:
// the partial payment says so and writes nothing, the dialog stays; once the
// bill is free the same press records it.
void TstFechamentoConcorrente::contaPresaEmOutraEstacao()
{
    const int idPedido = mesa(12, 100);
    ModalDriver abertura;
    std::unique_ptr<FechamentoTeste> d = abrir(12, abertura, false);
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();
    EstacaoConcorrente outra(*m_db, QStringLiteral("select id_pedido from pedido where"
                                                   " id_pedido=%1 for update").arg(idPedido));
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));

    ModalDriver driver;
    agir(d.get(), Parcial, driver, true);
    QVERIFY2(driver.aguardar(10000) && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento Parcial"));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("Outra estação está fechando esta conta (ou gravando nela) e não a "
                            "liberou a tempo.\nO pagamento parcial não foi gravado. Tente de novo "
                            "em instantes."));
    QCOMPARE(m_db->contar("formapagto"), 0);
    QVERIFY(d->isVisible());
    QVERIFY(outra.terminar());

    driver.responderDialogo(digitarKeypad(QStringLiteral("30")));
    clicarBotao(d.get(), "pushButton_pagtoParcial");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select group_concat(valor) from formapagto"
                                        " where id_pedido=%1").arg(idPedido))
                 .toString(),
             QStringLiteral("30.00"));
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
}

// Another bill of the same customer spends the credit while this closing has
// already checked it (its spend not yet committed, so the check still sees
// 3.00): the closing waits for those credits, finds them spent and writes
// nothing, rather than discounting the credit a second time.
void TstFechamentoConcorrente::cashbackGastoDuranteFechamento()
{
    const int idPedido = mesa(12, 100);
    QVERIFY(m_db->exec(QStringLiteral("insert into cashback (idCliente, idPedido, valor,"
                                      " dataCriacao, dataUso) values (1, 50, 3.00, %1, 0)")
                           .arg(Relogio::agoraSegundos() - 60)));
    ModalDriver abertura;
    std::unique_ptr<FechamentoTeste> d = abrir(12, abertura, true);
    QVERIFY2(abertura.ok(), qPrintable(abertura.relatorio()));
    const QString inicial = estado(idPedido);
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();

    // The other station's spend, made before this closing starts and
    // committed once this station waits on it.
    GravacaoConcorrente outra(*m_db, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("update cashback set dataUso=%1 where idCliente=1"
                                     " and dataUso=0").arg(Relogio::agoraSegundos()));
    });
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));

    ModalDriver driver;
    agir(d.get(), Fechar, driver, true);
    QVERIFY2(driver.aguardar(20000) && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Fechamento de Conta"));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("O cashback do cliente foi usado ou mudou em outra estação.\nA conta "
                            "da mesa não foi fechada: nada foi gravado. Abra a conta de novo."));
    QVERIFY(!d->getContaFechada());
    // Nothing of the closing written; the credit spent once, by the other bill.
    QCOMPARE(estado(idPedido).section('|', 0, 8), inicial.section('|', 0, 8));
    QCOMPARE(m_db->contar("cashback", "dataUso<>0"), 1);
    QCOMPARE(m_db->contar("formapagto"), 0);
}

// Table 12's bill (lines of 70.00 and 30.00, fee 10 %) open on this station
// while another station adds an item of 30.00 (or takes the 30.00 off),
// committed before the press or while the press waits on the bill the other
// station holds. The press is refused with what changed and writes nothing;
// the dialog stays, showing the bill as it now is; pressed again (its kind of
// payment chosen again) it charges the new total and its service.
void TstFechamentoConcorrente::itensMudadosComContaAberta_data()
{
    QTest::addColumn<int>("acao");
    QTest::addColumn<bool>("emCurso");
    QTest::addColumn<bool>("retirado");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("naoFeito");

    const QString fechar = QStringLiteral("A conta não foi fechada: nada foi gravado.");
    QTest::newRow("fechar") << int(Fechar) << false << false << "Pagamento de Conta" << fechar;
    QTest::newRow("fechar, lançamento em curso")
        << int(Fechar) << true << false << "Pagamento de Conta" << fechar;
    QTest::newRow("fechar, item retirado em curso")
        << int(Fechar) << true << true << "Pagamento de Conta" << fechar;
    QTest::newRow("conta em aberto") << int(Aberto) << false << false << "Pagamento de Conta"
                                     << fechar;
    QTest::newRow("conta em aberto, lançamento em curso")
        << int(Aberto) << true << false << "Pagamento de Conta" << fechar;
    QTest::newRow("parcial, lançamento em curso")
        << int(Parcial) << true << false << "Pagamento Parcial"
        << "O pagamento parcial não foi gravado.";
    QTest::newRow("impressão") << int(Imprimir) << false << false << "Impressão"
                               << "A conta não foi impressa: nada foi gravado.";
}

void TstFechamentoConcorrente::itensMudadosComContaAberta()
{
    QFETCH(int, acao);
    QFETCH(bool, emCurso);
    QFETCH(bool, retirado);
    QFETCH(QString, titulo);
    QFETCH(QString, naoFeito);

    const int idPedido = mesa(12, 100);
    const int idMesa =
        m_db->valor(QStringLiteral("select id_mesa from pedido where id_pedido=%1").arg(idPedido))
            .toInt();
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora,"
                                      " qtde, preco, fracao) values (%1, 1, 100, 1, 70, 1),"
                                      " (%1, 2, 200, 1, 30, 1)")
                           .arg(idPedido)));
    ModalDriver abertura;
    std::unique_ptr<FechamentoTeste> d = abrir(12, abertura, false);
    QVERIFY2(abertura.ok(), qPrintable(abertura.relatorio()));
    const QString inicial = estado(idPedido);
    const double novo = retirado ? 70 : 130;

    // The other station holds the bill as a launch on the table does.
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();
    GravacaoConcorrente outra(*m_db, [=](QSqlDatabase &db) {
        QSqlQuery q(db);
        return QueryUtility::TravarContaMesa(idPedido, idMesa, db)
                   == QueryUtility::ContaMesa::Aberta
               && q.exec(retirado
                             ? QStringLiteral("delete from pedido_detalhe where id_pedido=%1"
                                              " and preco=30").arg(idPedido)
                             : QStringLiteral("insert into pedido_detalhe (id_pedido,"
                                              " id_cardapio, hora, qtde, preco, fracao) values"
                                              " (%1, 2, 300, 1, 30, 1)").arg(idPedido))
               && q.exec(QStringLiteral("update pedido set total=%1 where id_pedido=%2")
                             .arg(novo)
                             .arg(idPedido));
    });
    QVERIFY2(outra.iniciar(emCurso ? sessao : 0), qPrintable(outra.erro()));

    ModalDriver driver;
    agir(d.get(), Acao(acao), driver, true);
    QVERIFY2(driver.aguardar(20000) && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(driver.titulos().last(), titulo);
    QCOMPARE(driver.textos().last(),
             (retirado ? QStringLiteral("Itens desta conta foram retirados em outra estação: o "
                                        "total passou de R$100.00 para R$70.00.\n")
                       : QStringLiteral("Outra estação lançou itens nesta conta: o total passou "
                                        "de R$100.00 para R$130.00.\n"))
                 + naoFeito
                 + " A tela mostra a conta como está agora: confira-a e escolha a forma de "
                   "pagamento de novo.");
    QCOMPARE(estado(idPedido), inicial);
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', total, pagamento, id_cliente)"
                                        " from pedido where id_pedido=%1").arg(idPedido))
                 .toString(),
             QStringLiteral("%1.00|0|0").arg(novo));
    QVERIFY(d->isVisible());
    QVERIFY(!d->getContaFechada());
    QCOMPARE(filho<QLabel>(d.get(), "label_valor")->text(), QStringLiteral("%1.00").arg(novo));
    QCOMPARE(filho<QLabel>(d.get(), "label_servico")->text(),
             QString::number(novo / 10, 'f', 2));
    QCOMPARE(filho<QLabel>(d.get(), "label_total")->text(),
             QString::number(novo * 1.1, 'f', 2));

    // Pressed again: the bill as it now is.
    ModalDriver deNovo;
    agir(d.get(), Acao(acao), deNovo);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
    QVERIFY2(deNovo.ok(), qPrintable(deNovo.relatorio()));
    const QString pedido =
        m_db->valor(QStringLiteral("select concat_ws('|', status, total, servico, pagamento,"
                                   " id_cliente, (select coalesce(sum(valor), 0) from formapagto"
                                   " f where f.id_pedido=p.id_pedido)) from pedido p where"
                                   " id_pedido=%1").arg(idPedido))
            .toString();
    const QString servico = QString::number(novo / 10, 'f', 2);
    const QString conta = QString::number(novo * 1.1, 'f', 2);
    switch (acao) {
    case Fechar:
        QCOMPARE(pedido, QStringLiteral("16|%1.00|%2|4|0|%3").arg(novo).arg(servico, conta));
        break;
    case Aberto:
        QCOMPARE(pedido, QStringLiteral("16|%1.00|%2|64|2|0.00").arg(novo).arg(servico));
        break;
    case Parcial:
        QCOMPARE(pedido, QStringLiteral("1|%1.00|0.00|0|0|30.00").arg(novo));
        break;
    default:   // printed: the bill's total and its ticket
        QCOMPARE(pedido, QStringLiteral("1|%1.00|0.00|0|0|0.00").arg(novo));
        QCOMPARE(m_db->contar("fila_impressao", QStringLiteral("pedido=%1").arg(idPedido)), 1);
        break;
    }
}

QTEST_MAIN(TstFechamentoConcorrente)
#include "tst_fechamentoconcorrente.moc"
