// A counter sale whose customer has a voucher, through the real bill-closing
// dialog and the real order save: the dialog hands the voucher over and the
// save spends it with the order. A sale not saved leaves the voucher to the
// customer, offered again on the next try.

#include "core/globais.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
const QString kUsoAgora = QStringLiteral("10/03/26 12:00");
const QString kUsoOutra = QStringLiteral("10/03/26 11:58");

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

private:
    // The bill closed in the real dialog with a cheque; `depois` runs once
    // the closing was pressed, before the dialog hands the bill back.
    void fecharComCheque(ModalDriver *driver, std::function<void()> depois = nullptr);
    QString uso();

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
        "delete from pedido", "delete from voucher",
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values"
        " (61, 40, '01/03/26 10:00', '', 2.00, 1)"}));
    m_venda.sessao(kAgora);
    gNumVias = 1;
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
    driver->responderDialogo([depois](QWidget *w) {
        auto *modos = w->findChild<QComboBox *>("comboBox_modopagamento");
        const int cheque = modos->findData(4);
        if (cheque < 0) {
            qobject_cast<QDialog *>(w)->reject();
            return;
        }
        modos->setCurrentIndex(cheque);
        emit modos->activated(cheque);
        // Clicked once this answer is over, so a box it raises meets the driver.
        QTimer::singleShot(0, w, [w, depois] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_fecharconta"),
                              Qt::LeftButton);
            if (depois)
                depois();
        });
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

QTEST_MAIN(TstVendaVoucher)
#include "tst_vendavoucher.moc"
