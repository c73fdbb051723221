// The customer's credit (cashback) on a table's bill, through the real dialog
// (closed, passed to an open account or printed): what of it came off the bill
// is spent, the rest stays the customer's with its date; a coupon that
// replaces the discount keeps the credit in it; the discount written never
// goes past the bill. Beside a quantity promotion, each part counts once.

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_mesas.h"
#include "payments/fechamentoconta.h"
#include "sales/promocaoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
const int kCaixa = 3;   // the session's cashier (prepararFechamento)
}

class TstFechamentoCredito : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void creditoGastoSoNoQueSaiu_data();
    void creditoGastoSoNoQueSaiu();
    void promocaoContadaUmaVez_data();
    void promocaoContadaUmaVez();
};

void TstFechamentoCredito::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 6, 12), QTime(21, 0)), false, &erro),
             qPrintable(erro));
    // A dish at 22.00; from the 2nd one each costs 19.00, this month, all day.
    const qint64 dia = QDateTime(QDate(2026, 6, 1), QTime(0, 0)).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pratos')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Único')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values (1,1,'Prato')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',22)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pratos',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1)"),
        QStringLiteral("insert into promocao (idPreco, nitens, preco, startDate, endDate,"
                       " diaSemana) values (1, 2, 19, %1, %2, 127)")
            .arg(dia)
            .arg(dia + 30 * 86400 - 1)}));
}

void TstFechamentoCredito::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    // No credit earned: only the credit the customer had is in play.
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("0")));
    // An open account needs no manager's password.
    QVERIFY(gravarConfigTeste(*m_db, 49, QStringLiteral("NAO")));
}

void TstFechamentoCredito::creditoGastoSoNoQueSaiu_data()
{
    QTest::addColumn<QString>("acao");       // fechar, aberto (F1) or imprimir (F12)
    QTest::addColumn<double>("credito");
    QTest::addColumn<bool>("cupom");         // a 10 % coupon replaces the discount
    QTest::addColumn<QString>("desconto");   // written on the order
    QTest::addColumn<double>("pago");
    QTest::addColumn<double>("gasto");
    QTest::addColumn<double>("resto");
    QTest::newRow("crédito de 3") << "fechar" << 3.0 << false << "3.00" << 107.0 << 3.0 << 0.0;
    QTest::newRow("crédito de 3 com cupom de 10 %")
        << "fechar" << 3.0 << true << "13.00" << 97.0 << 3.0 << 0.0;
    QTest::newRow("crédito de 150")
        << "fechar" << 150.0 << false << "100.00" << 10.0 << 100.0 << 50.0;
    QTest::newRow("crédito de 150 com cupom de 10 %")
        << "fechar" << 150.0 << true << "100.00" << 10.0 << 90.0 << 60.0;
    QTest::newRow("conta em aberto, crédito de 150")
        << "aberto" << 150.0 << false << "100.00" << 0.0 << 100.0 << 50.0;
    QTest::newRow("conta em aberto, crédito de 3 com cupom de 10 %")
        << "aberto" << 3.0 << true << "13.00" << 0.0 << 3.0 << 0.0;
    QTest::newRow("conta impressa, crédito de 150")
        << "imprimir" << 150.0 << false << "100.00" << 0.0 << 100.0 << 50.0;
}

// Table 12, an order of 100 with the 10 % service, customer 1 picked for
// cashback with a credit; closed by cheque.
void TstFechamentoCredito::creditoGastoSoNoQueSaiu()
{
    QFETCH(QString, acao);
    QFETCH(double, credito);
    QFETCH(bool, cupom);
    QFETCH(QString, desconto);
    QFETCH(double, pago);
    QFETCH(double, gasto);
    QFETCH(double, resto);
    const qint64 criacao = Relogio::agoraSegundos() - 3600;
    QVERIFY(m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas)"
                                      " values (12, 1, 2)")));
    const int idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1,"
                                      " 100, 1)").arg(idMesa)));
    const int idPedido = m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values ('%1', %2,"
                       " 1)").arg(kHost).arg(idPedido),
        QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                       " values (1, 50, %1, %2, 0)").arg(credito).arg(criacao),
        QStringLiteral("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom,"
                       " validade) values ('DEZ', 4, 127, 1, 10, 10, %1)")
            .arg(Relogio::agoraSegundos() + 86400)}));

    auto *lista = new QSqlQueryModel;
    m_modelo.reset(lista);
    QueryUtility::LerMesas(nullptr, lista, 0);
    QCOMPARE(lista->rowCount(), 1);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // "CashBack no valor de R$…"
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(0, lista, TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    escolherFormaPagamento(d.get(), 4);
    if (cupom) {
        filho<QLineEdit>(d.get(), "lineEdit_cupom")->setText(QStringLiteral("DEZ"));
        clicarBotao(d.get(), "pushButton_cupom");
    }
    // What the dialog shows is what is written.
    QCOMPARE(textoDe(d.get(), "label_desconto"), desconto);
    if (acao == "fechar") {
        clicarBotao(d.get(), "pushButton_fecharconta");
    } else if (acao == "aberto") {
        d->cliente.idCliente = 2;
        d->cliente.nome = QStringLiteral("Beto Cliente");
        driver.responderTexto(QStringLiteral("Sim"));
        clicarBotao(d.get(), "pushButton_aberto");
    } else {
        clicarBotao(d.get(), "pushButton_imprimirrecibo");
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->getContaFechada(), acao != "imprimir");

    QCOMPARE(m_db->valor(QStringLiteral("select concat(desconto, '') from pedido where id_pedido=%1")
                             .arg(idPedido))
                 .toString(),
             desconto);
    QCOMPARE(m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from formapagto where id_pedido=%1")
                             .arg(idPedido))
                 .toDouble(),
             pago);
    QCOMPARE(m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from cashback where"
                                        " idCliente=1 and dataUso<>0"))
                 .toDouble(),
             gasto);
    QCOMPARE(m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from cashback where"
                                        " idCliente=1 and dataUso=0"))
                 .toDouble(),
             resto);
    // The rest keeps its date and its order.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("dataUso=0 and valor>0 and not (dataCriacao=%1 and"
                                         " idPedido=50)").arg(criacao)),
             0);
}

// A table's bill with a quantity promotion (written as the launches write it),
// its own voucher, a discount, the customer's credit or a cover beside it,
// closed or put on the account: what the bill showed is what was charged, what
// the account owes and what the figure windows net from the row, each part
// counted once; the sign-off's discounts are the discount and the credit, the
// promotion and the voucher among its vouchers.
void TstFechamentoCredito::promocaoContadaUmaVez_data()
{
    QTest::addColumn<bool>("emAberto");     // "F1 Conta em aberto" instead of the closing
    QTest::addColumn<double>("promocao");   // the promotion the lines made
    QTest::addColumn<QString>("voucher");   // typed in the dialog; empty: none
    QTest::addColumn<QString>("percentual");   // discount typed in %; empty: none
    QTest::addColumn<double>("credito");    // the customer's credit
    QTest::addColumn<QString>("conta");     // the bill as the dialog shows it
    QTest::addColumn<double>("descontos");  // the sign-off's discounts: discount and credit
    QTest::addColumn<bool>("couvert");      // a cover of 5.00 for each of the two

    // 66.00 of lines + 6.60 of fee.
    for (bool aberto : {false, true}) {
        const char *modo = aberto ? "em aberto" : "fechada";
        QTest::addRow("%s: só a promoção", modo)
            << aberto << 6.0 << "" << "" << 0.0 << "66.60" << 0.0 << false;
        QTest::addRow("%s: promoção e voucher", modo)
            << aberto << 6.0 << "1.5" << "" << 0.0 << "65.10" << 0.0 << false;
        QTest::addRow("%s: promoção, desconto e voucher", modo)
            << aberto << 6.0 << "1.5" << "10" << 0.0 << "58.50" << 6.6 << false;
        QTest::addRow("%s: promoção e crédito", modo)
            << aberto << 6.0 << "" << "" << 3.0 << "63.60" << 3.0 << false;
        QTest::addRow("%s: promoção, desconto, voucher e crédito", modo)
            << aberto << 6.0 << "1.5" << "10" << 3.0 << "55.50" << 9.6 << false;
        QTest::addRow("%s: promoção e couvert", modo)
            << aberto << 6.0 << "" << "" << 0.0 << "76.60" << 0.0 << true;
    }
}

void TstFechamentoCredito::promocaoContadaUmaVez()
{
    QFETCH(bool, emAberto);
    QFETCH(double, promocao);
    QFETCH(QString, voucher);
    QFETCH(QString, percentual);
    QFETCH(double, credito);
    QFETCH(QString, conta);
    QFETCH(double, descontos);
    QFETCH(bool, couvert);
    gCouvertLigado = couvert;
    gValorCouvert = 5;

    // Table 9 with three dishes (66.00) launched an hour ago; the promotion
    // written as the launches write it, on the held bill.
    int idMesa = 0;
    const int idPedido = abrirContaMesaTeste(*m_db, 9, 66, &idMesa);
    QVERIFY(idPedido > 0);
    const qint64 lancamento = Relogio::agoraSegundos() - 3600;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set horario=%1 where id_pedido=%2")
            .arg(lancamento)
            .arg(idPedido),
        QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, lancamento) values (%1, 1, %2, 3, 22, 1, %2)")
            .arg(idPedido)
            .arg(lancamento)}));
    double gravada = 0;
    QVERIFY(gravarPromocaoConta(idPedido, &gravada));
    QCOMPARE(gravada, promocao);
    if (credito > 0)
        QVERIFY(creditoNaContaTeste(*m_db, kHost, idPedido, credito));

    auto *lista = new QSqlQueryModel;
    m_modelo.reset(lista);
    QVERIFY(QueryUtility::LerMesas(nullptr, lista, 0));
    QCOMPARE(lista->rowCount(), 1);
    ModalDriver driver;
    if (credito > 0)
        driver.responder(QMessageBox::Ok);   // "CashBack no valor de R$…"
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(0, lista, TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    escolherFormaPagamento(d.get(), 4);
    if (!percentual.isEmpty()) {
        driver.responderDialogo(digitarKeypad(percentual));
        clicarBotao(d.get(), "pushButton_desconto");
    }
    if (!voucher.isEmpty()) {
        driver.responderDialogo(digitarKeypad(voucher));
        clicarBotao(d.get(), "pushButton_voucher");
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textoDe(d.get(), "label_total"), conta);

    if (emAberto) {
        d->cliente.idCliente = 2;
        d->cliente.nome = QStringLiteral("Beto Cliente");
        driver.responderTexto(QStringLiteral("Sim"));
        clicarBotao(d.get(), "pushButton_aberto");
    } else {
        clicarBotao(d.get(), "pushButton_fecharconta");
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(d->getContaFechada());
    if (emAberto)
        QVERIFY2(driver.textos().last().endsWith(QStringLiteral("Valor: R$%1\n").arg(conta)),
                 qPrintable(driver.textos().last()));

    auto figura = [&](const QString &expressao) {
        return dinheiro(m_db->valor(QStringLiteral("select %1 from pedido where id_pedido=%2")
                                        .arg(expressao)
                                        .arg(idPedido))
                            .toDouble());
    };
    // As stored: the closing books the vouchers (promotion and own) inside
    // the discount, the account keeps them apart; the cover with the bill.
    const double vouchers = promocao + voucher.toDouble();
    QCOMPARE(figura(QStringLiteral("desconto")),
             dinheiro(descontos + (emAberto ? 0.0 : vouchers)));
    QCOMPARE(figura(QStringLiteral("voucher")), dinheiro(vouchers));
    QCOMPARE(figura(QStringLiteral("desconto_promocao")), dinheiro(promocao));
    QCOMPARE(figura(QStringLiteral("couvert")), dinheiro(couvert ? 10.0 : 0.0));
    // Charged: paid now, or owed on the account ("Abertos" asks it).
    QCOMPARE(dinheiro(m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from formapagto"
                                                 " where id_pedido=%1").arg(idPedido))
                          .toDouble()),
             emAberto ? QStringLiteral("0.00") : conta);
    QCOMPARE(figura(QueryUtility::devidoNaConta()), emAberto ? conta : QStringLiteral("0.00"));
    // What the figure windows net from the row: the bill.
    QCOMPARE(figura(QStringLiteral("total+servico+entrega+couvert-")
                    + QueryUtility::descontoDoPedido()),
             conta);
    // The sign-off: its discounts, and its vouchers beside them.
    bool ok = false;
    QCOMPARE(dinheiro(QueryUtility::LerSomaDescontoCaixa(kCaixa, 0, Relogio::agoraSegundos(), &ok)), dinheiro(descontos));
    QVERIFY(ok);
    QCOMPARE(dinheiro(QueryUtility::LerSomaVoucherCaixa(kCaixa, 0, Relogio::agoraSegundos())),
             dinheiro(vouchers));
}

QTEST_MAIN(TstFechamentoCredito)
#include "tst_fechamentocredito.moc"
