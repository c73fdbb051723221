// A counter sale whose customer has a voucher or a credit (cashback), through
// the real bill-closing dialog and the real order save: the dialog hands the
// voucher over and the save spends it with the order. A sale not saved leaves
// the voucher to the customer, offered again on the next try. A voucher larger
// than the sale covers it and no more (the cashier told of its rest, with the
// choice to take it off); a credit is spent only as far as it came off the
// bill; no payment below zero is written.

#include "core/globais.h"
#include "data/queryutility_config.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
const QString kUsoAgora = QStringLiteral("10/03/26 12:00");
const QString kUsoOutra = QStringLiteral("10/03/26 11:58");

// Chooses the cheque in the bill-closing dialog `w`; false when it is not offered.
bool escolherCheque(QWidget *w)
{
    auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
    const int cheque = modos->findData(4);
    if (cheque < 0)
        return false;
    modos->setCurrentIndex(cheque);
    emit modos->activated(cheque);
    return true;
}

} // namespace

class TstVendaVoucher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void voucherGastoPelaVenda_data();
    void voucherGastoPelaVenda();
    void voucherMaiorQueAVenda_data();
    void voucherMaiorQueAVenda();
    void creditoGastoSoNoQueSaiu_data();
    void creditoGastoSoNoQueSaiu();

private:
    // The bill closed in the real dialog with a cheque; `depois` runs once
    // the closing was pressed, before the dialog hands the bill back.
    void fecharComCheque(ModalDriver *driver, std::function<void()> depois = nullptr);
    QString uso();
    // The sale of the cart for customer 40 finished through the real dialog:
    // `noDialogo` runs on the dialog (a coupon), then the cheque is chosen and
    // "Fechar Conta" pressed; `depois` runs once that press is over.
    void finalizar(ModalDriver *driver, std::function<void(QWidget *)> noDialogo,
                   std::function<void(QWidget *)> depois = nullptr);
    QString pedido();
    QString pagamentos();
    // A drink of 6 twice in the cart of the screen, for customer 40: a sale of 12.
    void carrinho(VendaTeste *v);

    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
};

void TstVendaVoucher::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome, fone, celular) values (40, 'Ana Lima', '1', '2')",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ativo, ordem) values"
        " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 1, 2), ('Cheque', 4, 1, 3)",
        "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente) values (3, 1, 1, 0)"}));
}

void TstVendaVoucher::init()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from cart", "delete from pedido_detalhe", "delete from formapagto",
        "delete from pedido", "delete from voucher", "delete from cashback", "delete from cupom",
        "delete from clienteCash",
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values"
        " (61, 40, '01/03/26 10:00', '', 2.00, 1)"}));
    m_venda.sessao(kAgora);
    gNumVias = 1;
    QVERIFY(QueryUtility::GravarConfig(22, "0"));
    QVERIFY(QueryUtility::GravarConfig(73, "1"));
    QVERIFY(QueryUtility::GravarConfig(74, "30"));
    QVERIFY(QueryUtility::GravarConfig(75, "0"));
}

void TstVendaVoucher::cleanup()
{
    m_venda.limpar();
}

QString TstVendaVoucher::uso()
{
    return m_db->valor("select uso from voucher where idVoucher=61").toString();
}

void TstVendaVoucher::fecharComCheque(ModalDriver *driver, std::function<void()> depois)
{
    finalizar(driver, nullptr, [depois](QWidget *) {
        if (depois)
            depois();
    });
}

void TstVendaVoucher::voucherGastoPelaVenda_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("aviso");   // the save's box; empty: saved
    QTest::newRow("venda gravada") << "" << "";
    QTest::newRow("gravação recusada") << "recusada" << "Erro na gravação de dados!";
    QTest::newRow("voucher usado em outra estação depois do fechamento")
        << "usado"
        << "O voucher de R$2.00 do cliente foi usado ou mudou em outra estação.\nA venda não "
           "foi gravada: nada foi gravado. Feche o pedido de novo.";
}

// A drink of 12 for customer 40, who has a voucher of 2: saved, the order
// carries the voucher and the voucher is marked used now. Refused by the
// database, nothing is saved and the voucher is offered again, then spent by
// the next try. Spent by another station after the dialog checked it, the
// save refuses the sale with the sentence; the next try has no voucher.
void TstVendaVoucher::voucherGastoPelaVenda()
{
    QFETCH(QString, caso);
    QFETCH(QString, aviso);
    auto v = m_venda.tela();
    v->fechamento.reset();   // the real bill-closing dialog
    v->idCliente = 40;
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                       " hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
    v->carregarCarrinho();
    GatilhosFalha gatilhos(*m_db);
    if (caso == "recusada")
        QVERIFY(gatilhos.criar("formapagto", "before insert"));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // "Vc tem um voucher de R$2.00"
    fecharComCheque(&driver, [this, caso] {
        if (caso == "usado")
            QVERIFY(m_db->exec(QStringLiteral("update voucher set uso='%1' where idVoucher=61")
                                   .arg(kUsoOutra)));
    });
    if (!aviso.isEmpty())
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    gatilhos.desfazer();
    QCOMPARE(driver.textos().first(), QStringLiteral("Vc tem um voucher de R$2.00"));

    if (aviso.isEmpty()) {
        QCOMPARE(driver.titulos().size(), 2);   // the voucher's box and the dialog
        QCOMPARE(m_db->valor("select concat_ws('|', total, voucher, desconto, id_cliente)"
                             " from pedido")
                     .toString(),
                 QStringLiteral("12.00|2.00|2.00|40"));
        QCOMPARE(m_db->valor("select concat_ws('|', valor, modopagto) from formapagto").toString(),
                 QStringLiteral("10.00|4"));
        QCOMPARE(uso(), kUsoAgora);
        QCOMPARE(m_db->contar("cart"), 0);
        return;
    }

    QCOMPARE(driver.titulos().last(), QStringLiteral("Vendas"));
    QVERIFY2(driver.textos().last().startsWith(aviso), qPrintable(driver.textos().last()));
    QCOMPARE(m_db->contar("pedido") + m_db->contar("formapagto") + m_db->contar("pedido_detalhe"),
             0);
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(uso(), caso == "usado" ? kUsoOutra : QString());

    // The next try: the voucher still the customer's is offered again and
    // spent with the order; one spent elsewhere is not offered.
    v->idCliente = 40;
    ModalDriver denovo;
    if (caso == "recusada")
        denovo.responder(QMessageBox::Ok);
    fecharComCheque(&denovo);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(denovo.aguardar(), qPrintable(denovo.relatorio()));
    QVERIFY2(denovo.ok(), qPrintable(denovo.relatorio()));
    const bool oferecido = caso == "recusada";
    QCOMPARE(denovo.titulos().size(), oferecido ? 2 : 1);
    QCOMPARE(m_db->valor("select concat_ws('|', total, voucher, id_cliente) from pedido").toString(),
             oferecido ? QStringLiteral("12.00|2.00|40") : QStringLiteral("12.00|0.00|40"));
    QCOMPARE(m_db->valor("select valor from formapagto").toDouble(), oferecido ? 10.0 : 12.0);
    QCOMPARE(uso(), oferecido ? kUsoAgora : kUsoOutra);
    QCOMPARE(m_db->contar("cart"), 0);
}

QString TstVendaVoucher::pedido()
{
    return m_db->valor("select concat_ws('|', total, voucher, desconto) from pedido").toString();
}

QString TstVendaVoucher::pagamentos()
{
    return m_db->valor("select group_concat(concat(valor, '@', modopagto)) from formapagto")
        .toString();
}

void TstVendaVoucher::carrinho(VendaTeste *v)
{
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                       " hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
    v->idCliente = 40;
    v->carregarCarrinho();
}

void TstVendaVoucher::finalizar(ModalDriver *driver, std::function<void(QWidget *)> noDialogo,
                                std::function<void(QWidget *)> depois)
{
    driver->responderDialogo([noDialogo, depois](QWidget *w) {
        if (!escolherCheque(w)) {
            qobject_cast<QDialog *>(w)->reject();
            return;
        }
        if (noDialogo)
            noDialogo(w);
        // Clicked once this answer is over, so a box it raises meets the driver.
        QTimer::singleShot(0, w, [w, depois] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fecharconta"),
                              Qt::LeftButton);
            if (depois)
                depois(w);
        });
    });
}

void TstVendaVoucher::voucherMaiorQueAVenda_data()
{
    QTest::addColumn<bool>("retirar");
    QTest::addColumn<QString>("pedido");       // total|voucher|desconto
    QTest::addColumn<QString>("pagamentos");   // valor@modo
    QTest::addColumn<QString>("uso");
    QTest::newRow("usado assim") << false << "12.00|12.00|12.00" << "0.00@4" << kUsoAgora;
    QTest::newRow("retirado da conta") << true << "12.00|0.00|0.00" << "12.00@4" << "";
}

// A voucher of 20 on a sale of 12: before closing, the cashier is told that
// 8 of it is not kept. Used so, the order's voucher and discount are 12 and no
// payment goes below zero (the count by payment kind unchanged); the voucher is
// used once. Taken off, the bill is shown again at 12, paid in full, and the
// voucher stays the customer's.
void TstVendaVoucher::voucherMaiorQueAVenda()
{
    QFETCH(bool, retirar);
    QFETCH(QString, pedido);
    QFETCH(QString, pagamentos);
    QFETCH(QString, uso);
    QVERIFY(m_db->exec("update voucher set valor=20.00 where idVoucher=61"));
    auto v = m_venda.tela();
    v->fechamento.reset();   // the real bill-closing dialog
    carrinho(v.get());

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // "Vc tem um voucher de R$20.00"
    double aPagar = -1;
    finalizar(&driver, nullptr, [retirar, &aPagar](QWidget *w) {
        if (!retirar)
            return;
        // Still open, the bill without the voucher: paid and closed again.
        aPagar = w->findChild<QLabel *>("label_total")->text().toDouble();
        if (escolherCheque(w))
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fecharconta"),
                              Qt::LeftButton);
    });
    driver.responderTexto(retirar ? QStringLiteral("Retirar o voucher")
                                  : QStringLiteral("Usar o voucher"));
    if (retirar)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    QVERIFY2(driver.textos().contains(
                 QStringLiteral("O voucher de R$20.00 passa do valor da conta: R$12.00 serão usados e "
                            "o resto, R$8.00, não fica para o cliente.\nUsar o voucher assim ou "
                            "retirá-lo desta conta?")),
             qPrintable(driver.relatorio()));
    if (retirar) {
        QVERIFY2(driver.textos().contains(
                     QStringLiteral("Voucher retirado: a conta é de R$12.00. Escolha a forma de "
                                    "pagamento e feche a conta de novo.")),
                 qPrintable(driver.relatorio()));
        QCOMPARE(aPagar, 12.0);
    }
    QCOMPARE(this->pedido(), pedido);
    QCOMPARE(this->pagamentos(), pagamentos);
    QCOMPARE(m_db->contar("formapagto", "valor<0"), 0);
    QCOMPARE(m_db->valor("select uso from voucher where idVoucher=61").toString(), uso);
    QCOMPARE(m_db->contar("cart"), 0);
}

void TstVendaVoucher::creditoGastoSoNoQueSaiu_data()
{
    QTest::addColumn<double>("credito");
    QTest::addColumn<bool>("cupom");           // a 10 % coupon replaces the discount
    QTest::addColumn<QString>("pedido");       // total|voucher|desconto
    QTest::addColumn<QString>("pagamentos");
    QTest::addColumn<double>("gasto");
    QTest::addColumn<double>("resto");
    QTest::newRow("crédito de 3") << 3.0 << false << "12.00|0.00|3.00" << "9.00@4" << 3.0 << 0.0;
    QTest::newRow("crédito de 3 com cupom de 10 %")
        << 3.0 << true << "12.00|0.00|4.20" << "7.80@4" << 3.0 << 0.0;
    QTest::newRow("crédito de 150") << 150.0 << false << "12.00|0.00|12.00" << "0.00@4" << 12.0
                                    << 138.0;
    QTest::newRow("crédito de 150 com cupom de 10 %")
        << 150.0 << true << "12.00|0.00|12.00" << "0.00@4" << 10.8 << 139.2;
}

// The customer's credit (two credits, the older first) on a sale of 12: what
// of it came off the bill is spent, the rest stays the customer's with its
// date; a coupon replacing the discount keeps the credit in it.
void TstVendaVoucher::creditoGastoSoNoQueSaiu()
{
    QFETCH(double, credito);
    QFETCH(bool, cupom);
    QFETCH(QString, pedido);
    QFETCH(QString, pagamentos);
    QFETCH(double, gasto);
    QFETCH(double, resto);
    const qint64 antes = kAgora.addDays(-5).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        "delete from voucher",
        QString("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso) values"
                " (40, 901, %1, %2, 0), (40, 902, %3, %4, 0)")
            .arg(credito / 3, 0, 'f', 2).arg(antes)
            .arg(credito * 2 / 3, 0, 'f', 2).arg(antes + 60),
        QString("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom, validade)"
                " values ('DEZ', 4, 127, 1, 10, 10, %1)")
            .arg(kAgora.toSecsSinceEpoch() + 86400)}));
    auto v = m_venda.tela();
    v->fechamento.reset();
    carrinho(v.get());

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // "CashBack no valor de R$…"
    finalizar(&driver, [cupom](QWidget *w) {
        if (!cupom)
            return;
        w->findChild<QLineEdit *>("lineEdit_cupom")->setText(QStringLiteral("DEZ"));
        QTest::mouseClick(w->findChild<QPushButton *>("pushButton_cupom"), Qt::LeftButton);
    });
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().first(), QStringLiteral("CashBack"));

    QCOMPARE(this->pedido(), pedido);
    QCOMPARE(this->pagamentos(), pagamentos);
    QCOMPARE(m_db->valor("select coalesce(sum(valor), 0) from cashback where dataUso<>0")
                 .toDouble(),
             gasto);
    QCOMPARE(m_db->valor("select coalesce(sum(valor), 0) from cashback where dataUso=0")
                 .toDouble(),
             resto);
    // The rest keeps the dates of the credits it came from.
    QCOMPARE(m_db->contar("cashback", QString("dataUso=0 and valor>0 and dataCriacao not in (%1, %2)")
                                          .arg(antes)
                                          .arg(antes + 60)),
             0);
}

QTEST_MAIN(TstVendaVoucher)
#include "tst_vendavoucher.moc"
