// A counter sale of 12.00 for a customer holding a voucher of 2.00, checked
// out through the real bill-closing dialog and saved by the sales screen: the
// voucher is spent only when its 2.00 came off the bill. "Cupom" pressed with
// an unknown code, an empty field or a valid coupon replaces the bill's
// voucher amount, so the customer keeps the voucher. (The dialog's side of a
// sale left on the customer's account: tests/payments/tst_fechamentovoucher.)

#include "core/globais.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
const QString kUso = QStringLiteral("select uso from voucher where idVoucher=61");
} // namespace

class TstVendaCupomVoucher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cupomSobreOVoucher_data();
    void cupomSobreOVoucher();

private:
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
};

void TstVendaCupomVoucher::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome, fone, celular) values (40, 'Ana Lima', '1', '2')",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ativo, ordem) values"
        " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 1, 2), ('Cheque', 4, 1, 3)",
        // The cashier's open cash session.
        "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente) values (3, 1, 1, 0)"}));
}

void TstVendaCupomVoucher::init()
{
    m_venda.sessao(kAgora);
    gNumVias = 1;
    QVERIFY(m_db->exec(QStringList{
        "delete from cart", "delete from pedido_detalhe", "delete from formapagto",
        "delete from pedido", "delete from voucher", "delete from cupom",
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values"
        " (61, 40, '01/03/26 10:00', '', 2.00, 1)",
        QStringLiteral("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom,"
                       " validade) values ('CINCO', 4, 127, 2, 5, 10, %1)")
            .arg(kAgora.toSecsSinceEpoch() + 86400)}));
}

void TstVendaCupomVoucher::cleanup()
{
    m_venda.limpar();
}

void TstVendaCupomVoucher::cupomSobreOVoucher_data()
{
    QTest::addColumn<QString>("cupom");    // typed before "Cupom"; null: not pressed
    QTest::addColumn<QString>("pedido");   // the order's voucher and payment kind
    QTest::addColumn<bool>("usado");

    QTest::newRow("sem cupom") << QString() << "2.00|4" << true;
    QTest::newRow("código desconhecido") << "NADA" << "0.00|4" << false;
    QTest::newRow("campo vazio") << "" << "0.00|4" << false;
    QTest::newRow("cupom válido") << "cinco" << "5.00|4" << false;
}

void TstVendaCupomVoucher::cupomSobreOVoucher()
{
    QFETCH(QString, cupom);
    QFETCH(QString, pedido);
    QFETCH(bool, usado);

    auto v = m_venda.tela();
    v->fechamento.reset();   // the real bill-closing dialog
    v->cliente = Venda::EscolhaCliente();
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                       " hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
    v->carregarCarrinho();
    v->idCliente = 40;

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // "Vc tem um voucher de R$2.00"
    driver.responderDialogo([cupom](QWidget *w) {
        auto *modos = w->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
        const int cheque = modos->findData(4);
        modos->setCurrentIndex(cheque);
        emit modos->activated(cheque);
        if (!cupom.isNull()) {
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit_cupom"))->setText(cupom);
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_cupom")),
                              Qt::LeftButton);
        }
        // Clicked once this answer is over, so the boxes it raises meet the driver.
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta")),
                              Qt::LeftButton);
        });
    });
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));

    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(m_db->valor("select concat_ws('|', voucher, pagamento) from pedido").toString(),
             pedido);
    QCOMPARE(m_db->valor("select sum(valor) from formapagto").toDouble(),
             12.0 - pedido.section(QLatin1Char('|'), 0, 0).toDouble());
    QCOMPARE(m_db->valor(kUso).toString(),
             usado ? QStringLiteral("10/03/26 12:00") : QString());
}

QTEST_MAIN(TstVendaCupomVoucher)
#include "tst_vendacupomvoucher.moc"
