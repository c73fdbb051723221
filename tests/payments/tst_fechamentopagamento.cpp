/*
 * Drives the closing dialog through FechamentoTeste on a test database and checks what the cashier
 * sees and what the getters return for payment kinds, instalments, discounts, vouchers and
 * coupons. A test opens the dialog on a plain sale or on a table's order, then clicks a button or
 * picks a payment kind. The boxes and keypads this brings up are modal, so their answers are
 * queued in a ModalDriver before the step that opens them; the driver's verdict and recorded texts
 * are read afterwards. The database and the list model belong to the fixture, and init() writes
 * the base settings again before each test row.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {
// The same host name goes to the fixture and into the clienteCash row written by mesa(): a
// cashback is tied to the station as well as to the order.
const QString kHost = QStringLiteral("CAIXA1");


// Builds an answer for ModalDriver; the row counts from 0, so row 1 is the second brand listed.
// The signal is emitted by hand, so the item needs no position on the screen.
std::function<void(QWidget *)> escolherBandeira(int linha)
{
    return [linha](QWidget *w) {
        auto *lista = w->findChild<QListView *>(QStringLiteral("listView_bandeiras"));
        emit lista->doubleClicked(lista->model()->index(linha, 0));
    };
}

// Returns an action to run later on the dialog the driver finds. The two-argument clicarBotao(),
// called with a dialog and a name, clicks at once instead.
std::function<void(QWidget *)> clicarBotao(const char *nome)
{
    // Copied and captured by value, because the action runs after this function has returned and
    // must not depend on the caller's pointer.
    const QString n = QString::fromLatin1(nome);
    return [n](QWidget *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(n), Qt::LeftButton);
    };
}
} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows of its
// namesake. init() runs before each row, not just before each function, so a setting changed for
// one row is written afresh for the next.
class TstFechamentoPagamento : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void dinheiro_data();
    void dinheiro();
    void cartaoNaMesa_data();
    void cartaoNaMesa();
    void cheque();
    void nenhumaFormaDepoisDeDinheiro();
    void dinheiroAbaixoDaConta();
    void dividido_data();
    void dividido();
    void semCadastro_data();
    void semCadastro();
    void carneConfirmado();
    void carneCancelado();

    void crediarioComEntrada();
    void crediarioSemEntrada();
    void entradaDigitada_data();
    void entradaDigitada();
    void contagemZeraDesconto();
    void dataParcelaLimitada();

    void descontoMesa_data();
    void descontoMesa();
    void descontoSemModoEntrada();
    void senhaGerente_data();
    void senhaGerente();
    void cupons_data();
    void cupons();
    void outraFormaLimpaCupom();

private:
    // Kept out of the slots section, or QtTest would take the helpers for tests. Both return a
    // dialog the caller owns, and both replace the fixture's m_modelo, so a test should hold one
    // dialog at a time.
    FechamentoTeste *venda(int tipo, double total, int cliente);
    FechamentoTeste *mesa(double total, double pago = 0, bool cashback = false);
};

void TstFechamentoPagamento::initTestCase()
{
    QString erro;
    // January 31 is chosen with care: one month later there is no day 31, which
    // crediarioComEntrada() relies on. If this check fails, QtTest runs none of the tests.
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 1, 31), QTime(10, 0)), true, &erro),
             qPrintable(erro));
}

void TstFechamentoPagamento::init()
{
    // The 10 is the table's service fee in percent: an order of 100.00 is due at 110.00 and one of
    // 80.00 at 88.00. A plain sale has no fee, so 85.00 stays 85.00.
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 13, QStringLiteral("12")));
    // Tag 22 at "0" keeps the manager's password out of the way of discounts and vouchers;
    // senhaGerente() overwrites it row by row.
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
}

// A sale without a table: the model stays empty, and the total and client go in as arguments.
// Client 0 means none selected, which semCadastro() depends on.
FechamentoTeste *TstFechamentoPagamento::venda(int tipo, double total, int cliente)
{
    m_modelo.reset(new QSqlQueryModel);
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), tipo, total, cliente, QString(), false);
    return d;
}

// A table's bill, with an optional cash advance and an optional cashback claim for client 1. The
// rows are written before IniciarTela(), so that the dialog finds them when it opens.
FechamentoTeste *TstFechamentoPagamento::mesa(double total, double pago, bool cashback)
{
    int idMesa = 0;
    const int idPedido = abrirContaMesaTeste(*m_db, 9, total, &idMesa);
    if (pago > 0)
        m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto)"
                                  " values (%1, %2, 1)").arg(idPedido).arg(pago));
    if (cashback)
        m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                                  " values ('%1', %2, 1)").arg(kHost).arg(idPedido));
    // The row repeats what was just stored: table id, order id and total must match the order in
    // the database, since the dialog is given the row and the payments hang on the order id.
    m_modelo.reset(modeloFixo({{idMesa, 9, 0, 2, idPedido, total, 0.0, "", 0, 0.0}}));
    auto *d = new FechamentoTeste;
    // Total and client are 0 here because a table's figures come with the model's row, unlike in
    // venda().
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    return d;
}

// ---- payment kinds -------------------------------------------------------------

void TstFechamentoPagamento::dinheiro_data()
{
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QString>("pagamento");
    QTest::newRow("100 digitados") << true << "100.00";
    QTest::newRow("teclado fechado") << false << "0.00";
}

void TstFechamentoPagamento::dinheiro()
{
    QFETCH(bool, confirmar);
    QFETCH(QString, pagamento);
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 85, 0));
    ModalDriver driver;
    // Queued before the choice, because picking cash opens the keypad within that call. In the
    // second row the keypad is closed without a value.
    driver.responderDialogo(confirmar ? digitarKeypad(QStringLiteral("100")) : fecharDialogo());
    escolherFormaPagamento(d.data(), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->getModoPagto(), 1);
    QCOMPARE(d->getDescricaoPagto(), QStringLiteral("Dinheiro"));
    QCOMPARE(textoDe(d.data(), "label_modopagto"), QStringLiteral("Dinheiro"));
    QCOMPARE(textoDe(d.data(), "label_pagamento"), pagamento);
    // The bill's total, whatever was tendered.
    QCOMPARE(textoDe(d.data(), "label_total"), QStringLiteral("85.00"));
    // Despite its name this list holds the amount tendered, not the change: 100.0 for a bill of
    // 85.00, whose change of 15.00 is only in the label. With the keypad closed the cash entry
    // still exists, at 0.0.
    QCOMPARE(d->getFormaPagtoTroco(), (QVariantList{QVariant(confirmar ? 100.0 : 0.0)}));
    QCOMPARE(d->getFormaPagtoModo(), (QVariantList{1}));
    if (confirmar)
        QCOMPARE(textoDe(d.data(), "label_troco"), QStringLiteral("15.00"));
}

void TstFechamentoPagamento::cartaoNaMesa_data()
{
    QTest::addColumn<bool>("escolhe");
    QTest::newRow("com bandeira") << true;
    QTest::newRow("cancelado") << false;
}

void TstFechamentoPagamento::cartaoNaMesa()
{
    QFETCH(bool, escolhe);
    QScopedPointer<FechamentoTeste> d(mesa(100));
    ModalDriver driver;
    // Row 1 of the list is the brand with id 2, described as MASTER. The other case leaves through
    // the cancel button.
    driver.responderDialogo(escolhe ? escolherBandeira(1) : clicarBotao("pushButton_cancela"));
    escolherFormaPagamento(d.data(), 2);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->getModoPagto(), 2);
    auto *combo = filho<QComboBox>(d.data(), "comboBox_modopagamento");
    if (escolhe) {
        // A card takes the bill exactly: 100.00 of items plus 10% is 110.00, with no change.
        QCOMPARE(textoDe(d.data(), "label_pagamento"), QStringLiteral("110.00"));
        QCOMPARE(textoDe(d.data(), "label_troco"), QStringLiteral("0.00"));
        QCOMPARE(textoDe(d.data(), "label_modopagto"), QStringLiteral("Cartão"));
        QCOMPARE(d->getBandeira(), 2);
        QCOMPARE(d->getDescricaoPagto(), QStringLiteral("MASTER"));
        QCOMPARE(d->getFormaPagtoBandeira(), (QVariantList{2}));
        QCOMPARE(d->getFormaPagtoValor(), (QVariantList{QVariant(110.0)}));
    } else {
        // Cancelling puts the combo back on its heading and leaves no brand, yet getModoPagto()
        // still gives 2, as checked above. The combo and the mode can therefore differ after a
        // cancel.
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->currentText(), QStringLiteral("Formas de Pagamento"));
        QCOMPARE(d->getBandeira(), 0);
    }
}

void TstFechamentoPagamento::cheque()
{
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 50, 0));
    // Kind 4 opens no dialog, so no driver is set up; the whole 50.00 is recorded at once as one
    // payment.
    escolherFormaPagamento(d.data(), 4);
    QCOMPARE(d->getModoPagto(), 4);
    QCOMPARE(d->getDescricaoPagto(), QStringLiteral("Cheque"));
    QCOMPARE(d->getFormaPagtoValor(), (QVariantList{QVariant(50.0)}));
    QCOMPARE(d->getFormaPagtoModo(), (QVariantList{4}));
}

void TstFechamentoPagamento::nenhumaFormaDepoisDeDinheiro()
{
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 85, 0));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("100")));
    escolherFormaPagamento(d.data(), 1);
    // Going back to the heading, kind 0, does not undo the cash already entered: the mode stays 1.
    // No second answer is queued, as this choice opens nothing.
    escolherFormaPagamento(d.data(), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->getModoPagto(), 1);
}

void TstFechamentoPagamento::dinheiroAbaixoDaConta()
{
    QScopedPointer<FechamentoTeste> d(mesa(80));
    ModalDriver driver;
    // The bill is 80.00 plus 8.00 of fee, so 50 tendered leaves 38.00 missing. The keypad comes
    // first and the warning after it, and the answers are queued in that order.
    driver.responderDialogo(digitarKeypad(QStringLiteral("50")));
    driver.responder(QMessageBox::Ok);
    escolherFormaPagamento(d.data(), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Pagamento com dinheiro"));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("O valor digitado é inferior ao valor da conta!\nFaltam R$38.00."));
    QCOMPARE(textoDe(d.data(), "label_troco"), QStringLiteral("0.00"));
    // A table's bill keeps it as tendered; it does not close until covered.
    QCOMPARE(textoDe(d.data(), "label_pagamento"), QStringLiteral("50.00"));
}

void TstFechamentoPagamento::dividido_data()
{
    QTest::addColumn<bool>("paga");
    QTest::newRow("duas formas") << true;
    QTest::newRow("nada dividido") << false;
}

void TstFechamentoPagamento::dividido()
{
    QFETCH(bool, paga);
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 100, 0));
    ModalDriver driver;
    // Answers the split-payment dialog: 40.00 in cash, the rest by cheque. The driver is captured
    // by reference because the inner step queues one more answer on it.
    driver.responderDialogo([&driver, paga](QWidget *w) {
        if (!paga) {
            fecharDialogo()(w);
            return;
        }
        // The keypad it opens must be answered by the driver: act after this returns.
        QTimer::singleShot(0, w, [&driver, w]() {
        auto *modos = w->findChild<QComboBox *>(QStringLiteral("comboBox_modopagto"));
        // The kind is looked up by its data, not its position. setCurrentIndex() does not emit
        // activated(), which Qt reserves for the user's own choice, so the signal is emitted by
        // hand.
        modos->setCurrentIndex(modos->findData(1));
        emit modos->activated(modos->currentIndex());
        // Must be queued before the click on the value button, which opens the keypad and does not
        // return until it is answered.
        driver.responderDialogo(digitarKeypad(QStringLiteral("40")));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_valor")),
                          Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_inserir")),
                          Qt::LeftButton);
        modos->setCurrentIndex(modos->findData(4));
        emit modos->activated(modos->currentIndex());
        // No amount is typed for the cheque: it takes what is left, 100.00 - 40.00 = 60.00.
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_inserir")),
                          Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
        });
    });
    escolherFormaPagamento(d.data(), 16);
    // The delayed step runs after the driver's answer has returned, so the test waits for the
    // driver before it reads the result.
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->getModoPagto(), 16);
    QCOMPARE(textoDe(d.data(), "label_modopagto"), QStringLiteral("Vários"));
    auto *combo = filho<QComboBox>(d.data(), "comboBox_modopagamento");
    if (paga) {
        QCOMPARE(d->getDescricaoPagto(), QStringLiteral("Vários"));
        QCOMPARE(d->getFormaPagtoValor(), (QVariantList{QVariant(40.0), QVariant(60.0)}));
        QCOMPARE(d->getFormaPagtoModo(), (QVariantList{1, 4}));
        QCOMPARE(d->getFormaPagtoIdCaixa(), (QVariantList{3, 3}));
        QCOMPARE(combo->currentData().toInt(), 16);
    } else {
        // Leaving the split dialog with nothing entered records no payment and frees the discount
        // button, while the mode and its label stay on the split kind.
        QVERIFY(d->getFormaPagtoValor().isEmpty());
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(filho<QPushButton>(d.data(), "pushButton_desconto")->isEnabled());
    }
}

void TstFechamentoPagamento::semCadastro_data()
{
    QTest::addColumn<int>("forma");
    QTest::newRow("consignado") << 8;
    QTest::newRow("carnê") << 128;
}

void TstFechamentoPagamento::semCadastro()
{
    QFETCH(int, forma);
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 100, 0));
    ModalDriver driver;
    // Without a client both kinds are refused by one box. Unlike a cancelled card, the refusal
    // also leaves the mode at 0.
    driver.responder(QMessageBox::Ok);
    escolherFormaPagamento(d.data(), forma);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagto em Crediário"});
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Cadastro!"});
    QCOMPARE(filho<QComboBox>(d.data(), "comboBox_modopagamento")->currentIndex(), 0);
    QCOMPARE(d->getModoPagto(), 0);
}

void TstFechamentoPagamento::carneConfirmado()
{
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 300, 1));
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("radioButton_sementrada")),
                          Qt::LeftButton);
        // Three instalments without a down payment: 300.00 / 3 = 100.00.
        w->findChild<QSpinBox *>(QStringLiteral("spinBox_parcelas"))->setValue(3);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
    });
    escolherFormaPagamento(d.data(), 128);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->getNumParcelas(), 3);
    QVERIFY(!d->getComEntrada());
    QCOMPARE(d->getValorParcela(), 100.0);
    // The kind picked was 128, but once the terms are accepted the mode reads 1; only the label
    // tells that it is an instalment sale.
    QCOMPARE(d->getModoPagto(), 1);
    QCOMPARE(textoDe(d.data(), "label_modopagto"), QStringLiteral("Crediário"));
    QCOMPARE(textoDe(d.data(), "label_numparcelas"), QStringLiteral("3"));
}

void TstFechamentoPagamento::carneCancelado()
{
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 300, 1));
    // The dialog has to be shown first, or the later check that it is no longer visible would hold
    // without anything having closed it.
    d->show();
    ModalDriver driver;
    driver.responderDialogo(clicarBotao("pushButton_cancelar"));
    escolherFormaPagamento(d.data(), 128);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!filho<QPushButton>(d.data(), "pushButton_fecharconta")->isEnabled());
    // The close button is disabled by the time the choice returns, but the dialog may go away only
    // through the event loop, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY(!d->getContaFechada());
}

// ---- instalment terms ---------------------------------------------------------------

void TstFechamentoPagamento::crediarioComEntrada()
{
    gTipoLoja = 1;
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::VendaCrediario, 300, 1));
    clicarBotao(d.data(), "radioButton_comEntrada");
    auto *spin = filho<QSpinBox>(d.data(), "spinBox_parcelas");
    // The down payment counts as one of the instalments, so the least is 2: 150.00 now and one
    // more of 150.00, shown as "+ 1 * 150.00".
    QCOMPARE(spin->minimum(), 2);
    QCOMPARE(spin->value(), 2);
    QCOMPARE(d->getNumParcelas(), 2);
    QCOMPARE(d->getValorEntrada(), 150.0);
    QCOMPARE(d->getValorParcela(), 150.0);
    QCOMPARE(textoDe(d.data(), "label_calcParcelas"), QStringLiteral("+ 1 * 150.00"));
    // Qt's addMonths() falls back to the last day of a shorter month: January 31 becomes February
    // 28, as 2026 is no leap year.
    QCOMPARE(d->getDataParcela(), Relogio::agora().addMonths(1));
    QCOMPARE(filho<QPushButton>(d.data(), "pushButton_dataParcela")->text(),
             QStringLiteral("28/02/2026"));
}

void TstFechamentoPagamento::crediarioSemEntrada()
{
    gTipoLoja = 1;
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::VendaCrediario, 300, 1));
    clicarBotao(d.data(), "radioButton_semEntrada");
    // With no down payment all three parts are instalments, 300.00 / 3 = 100.00, and the label
    // loses its leading "+".
    filho<QSpinBox>(d.data(), "spinBox_parcelas")->setValue(3);
    QCOMPARE(d->getValorParcela(), 100.0);
    QCOMPARE(d->getValorEntrada(), 0.0);
    QVERIFY(!d->getComEntrada());
    QCOMPARE(filho<QPushButton>(d.data(), "pushButton_entrada")->text(), QStringLiteral("R$0.00"));
    QCOMPARE(textoDe(d.data(), "label_calcParcelas"), QStringLiteral("3 * 100.00"));
}

void TstFechamentoPagamento::entradaDigitada_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("entrada");
    QTest::addColumn<double>("parcela");
    QTest::addColumn<bool>("recusa");
    // The remainder is spread over the other two instalments: (300 - 60) / 2 = 120.00.
    QTest::newRow("60 em 3") << "60" << 60.0 << 120.0 << false;
    // A down payment must be above zero and below the bill. A refused value leaves the even split
    // as it was: 100.00 down and 100.00 for each of the rest.
    QTest::newRow("igual à conta") << "300" << 100.0 << 100.0 << true;
    QTest::newRow("zero") << "0" << 100.0 << 100.0 << true;
}

void TstFechamentoPagamento::entradaDigitada()
{
    QFETCH(QString, digitado);
    QFETCH(double, entrada);
    QFETCH(double, parcela);
    QFETCH(bool, recusa);
    gTipoLoja = 1;
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::VendaCrediario, 300, 1));
    clicarBotao(d.data(), "radioButton_comEntrada");
    filho<QSpinBox>(d.data(), "spinBox_parcelas")->setValue(3);
    // Confirms the even split of 300.00 in three before the keypad changes it, so that a refused
    // entry can be seen to restore nothing else.
    QCOMPARE(d->getValorEntrada(), 100.0);
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(digitado));
    if (recusa)
        driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_entrada");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (recusa) {
        QCOMPARE(driver.titulos().last(), QStringLiteral("Entrada"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Corrija valor de entrada!"));
    }
    QCOMPARE(d->getValorEntrada(), entrada);
    QCOMPARE(d->getValorParcela(), parcela);
}

void TstFechamentoPagamento::contagemZeraDesconto()
{
    gTipoLoja = 1;
    // A consignment takes its total, 200.00, from the model's row; the total passed to
    // IniciarTela() is 0.
    m_modelo.reset(modeloFixo({{600, Relogio::agoraSegundos(), 0, 200.0, 0.0, 1}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
    // A discount on this type needs an entry mode chosen first; descontoSemModoEntrada() covers
    // the refusal.
    clicarBotao(&d, "radioButton_comEntrada");
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("10")));
    clicarBotao(&d, "pushButton_desconto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d.getDesconto(), 20.0);
    // Changing the number of instalments drops the discount: the 20.00 (10% of 200.00) goes to
    // 0.00, and the instalment is reckoned on the full amount, 200.00 / 2 = 100.00.
    filho<QSpinBox>(&d, "spinBox_parcelas")->setValue(2);
    QCOMPARE(d.getDesconto(), 0.0);
    QCOMPARE(textoDe(&d, "label_taxadesconto"), QStringLiteral("0%"));
    QCOMPARE(d.getValorParcela(), 100.0);
}

void TstFechamentoPagamento::dataParcelaLimitada()
{
    gTipoLoja = 1;
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::VendaCrediario, 300, 1));
    clicarBotao(d.data(), "radioButton_semEntrada");
    const QDate atual = d->getDataParcela().date();
    QDate minimo, maximo;
    ModalDriver driver;
    // The limits are only stored here and compared later: a failing QCOMPARE inside the lambda
    // would return from the lambda alone and let the test go on.
    driver.responderDialogo([&](QWidget *w) {
        auto *cal = w->findChild<QCalendarWidget *>();
        minimo = cal->minimumDate();
        maximo = cal->maximumDate();
        // Twenty days is beyond the limit of fifteen, and QCalendarWidget moves such a date to its
        // maximum. clicked() is emitted by hand, since setting the date does not emit it, and it
        // carries the date after that limit.
        cal->setSelectedDate(atual.addDays(20));
        emit cal->clicked(cal->selectedDate());
    });
    clicarBotao(d.data(), "pushButton_dataParcela");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(minimo, atual.addDays(-15));
    QCOMPARE(maximo, atual.addDays(15));
    // A date picked in the calendar starts at midnight, while the proposed one keeps the time of
    // day of the clock.
    QCOMPARE(d->getDataParcela(), QDateTime(atual.addDays(15), QTime(0, 0)));
    QCOMPARE(filho<QPushButton>(d.data(), "pushButton_dataParcela")->text(),
             atual.addDays(15).toString(QStringLiteral("dd/MM/yyyy")));
}

// ---- discounts, vouchers and coupons ---------------------------------------------------

void TstFechamentoPagamento::descontoMesa_data()
{
    QTest::addColumn<QString>("modo");    // tag 25
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("taxa");
    // A bill of 100.00 with 20.00 paid in part and 5.00 of credit: the rate is
    // of the items (what was paid is no base of its own), the credit added.
    QTest::newRow("percentual") << "0" << "10" << "15.00" << "10%";
    // The sign is ignored: -10 grants the same 10% as 10, and does not raise the bill.
    QTest::newRow("percentual negativo") << "0" << "-10" << "15.00" << "10%";
    // Tag 25 at "1" takes the typed value as money: 7.50 + 5.00 of credit = 12.50. The rate shown
    // leaves the credit out: 7.50 of 100.00 is 7.5%.
    QTest::newRow("em dinheiro") << "1" << "7.5" << "12.50" << "7.5%";
    QTest::newRow("sem modo gravado é percentual") << "" << "10" << "15.00" << "10%";
}

void TstFechamentoPagamento::descontoMesa()
{
    QFETCH(QString, modo);
    QFETCH(QString, digitado);
    QFETCH(QString, desconto);
    QFETCH(QString, taxa);
    // The settings and the credit are stored before mesa() opens the dialog, which already
    // announces the cashback on opening.
    QVERIFY(gravarConfigTeste(*m_db, 25, modo));
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    // The credit belongs to client 1, the same client mesa() ties to the order; with another id
    // the 5.00 would not reach this bill.
    m_db->exec(QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao,"
                              " dataUso) values (1, 77, 5.00, %1, 0)")
                   .arg(Relogio::agoraSegundos() - 3600));
    ModalDriver driver;
    // Queued before the dialog exists, because the notice comes up while mesa() is still opening
    // it.
    driver.responder(QMessageBox::Ok);   // the cashback notice
    QScopedPointer<FechamentoTeste> d(mesa(100, 20, true));
    driver.responderDialogo(digitarKeypad(digitado));
    clicarBotao(d.data(), "pushButton_desconto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textoDe(d.data(), "label_desconto"), desconto);
    QCOMPARE(textoDe(d.data(), "label_taxadesconto"), taxa);
}

void TstFechamentoPagamento::descontoSemModoEntrada()
{
    gTipoLoja = 1;
    m_modelo.reset(modeloFixo({{601, Relogio::agoraSegundos(), 0, 200.0, 0.0, 1}}));
    FechamentoTeste d;
    d.IniciarTela(0, m_modelo.data(), TipoFechamento::Consignado, 0, 0, QString(), false);
    ModalDriver driver;
    // The keypad is asked first and the missing entry mode is reported only after the value, so
    // two answers are queued.
    driver.responderDialogo(digitarKeypad(QStringLiteral("5")));
    driver.responder(QMessageBox::Ok);
    clicarBotao(&d, "pushButton_desconto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Desconto"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Selecione MODO DE ENTRADA para desconto!"));
}

void TstFechamentoPagamento::senhaGerente_data()
{
    QTest::addColumn<QString>("tag22");
    QTest::addColumn<int>("tipo");       // 0 table, 2 one instalment
    QTest::addColumn<QByteArray>("botao");
    QTest::addColumn<QString>("senha");  // empty: no password asked
    QTest::addColumn<bool>("aplica");
    QTest::newRow("desconto, senha certa") << "1" << 0 << QByteArray("pushButton_desconto")
                                           << "segredo" << true;
    QTest::newRow("voucher, senha certa") << "1" << 0 << QByteArray("pushButton_voucher")
                                          << "segredo" << true;
    QTest::newRow("desconto, senha errada") << "1" << 0 << QByteArray("pushButton_desconto")
                                            << "errada" << false;
    QTest::newRow("voucher, senha errada") << "1" << 0 << QByteArray("pushButton_voucher")
                                           << "errada" << false;
    // A late instalment's charge can be reduced without a password even with tag 22 on.
    QTest::newRow("multa sem senha") << "1" << 2 << QByteArray("pushButton_desconto") << ""
                                     << true;
    QTest::newRow("tag 22 desligada") << "0" << 0 << QByteArray("pushButton_desconto") << ""
                                      << true;
    // Only "0" turns the password off in these rows; an empty setting asks for it just as "1"
    // does.
    QTest::newRow("tag 22 vazia pede senha") << "" << 0 << QByteArray("pushButton_desconto")
                                             << "segredo" << true;
}

void TstFechamentoPagamento::senhaGerente()
{
    QFETCH(QString, tag22);
    QFETCH(int, tipo);
    QFETCH(QByteArray, botao);
    QFETCH(QString, senha);
    QFETCH(bool, aplica);
    QVERIFY(gravarConfigTeste(*m_db, 22, tag22));
    QScopedPointer<FechamentoTeste> d;
    if (tipo == 0) {
        d.reset(mesa(100));
    } else {
        // One instalment of 50.00, due four days before the fixture's clock, so it is overdue when
        // the dialog opens.
        m_modelo.reset(modeloFixo(
            {{Relogio::agora().addDays(-4).toSecsSinceEpoch(), 1, 0, 700, 0, 50.0, 70}}));
        d.reset(new FechamentoTeste);
        d->IniciarTela(0, m_modelo.data(), TipoFechamento::Parcela, 0, 0, QString(), false);
    }
    const QString totalAntes = textoDe(d.data(), "label_total");
    ModalDriver driver;
    // The answers follow the order of the dialogs: the password first, if one is expected, then
    // either the refusal box or the keypad for the value.
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(QStringLiteral("ana"), senha));
    if (!aplica)
        driver.responder(QMessageBox::Ok);
    else
        driver.responderDialogo(digitarKeypad(QStringLiteral("10")));
    clicarBotao(d.data(), botao.constData());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!aplica) {
        QCOMPARE(driver.titulos().last(), QStringLiteral("Conceder Desconto"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
        QCOMPARE(textoDe(d.data(), "label_total"), totalAntes);
    } else {
        // Only a change is checked, because the rows cover a discount, a voucher and a reduced
        // charge, which arrive at different totals.
        QVERIFY(textoDe(d.data(), "label_total") != totalAntes);
    }
    // Shows that the password was asked exactly when the row expects it, from the class of the
    // first dialog recorded; a changed total alone would not tell.
    const bool pediuSenha = !driver.registros().isEmpty()
                            && driver.registros().first().classe == QLatin1String("PassWord");
    QCOMPARE(pediuSenha, !senha.isEmpty());
}

void TstFechamentoPagamento::cupons_data()
{
    QTest::addColumn<int>("forma");       // payment kind chosen; 0 none
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("erro");    // empty: no box
    QTest::addColumn<double>("voucher");
    // With no payment kind the coupon is not looked at and the voucher of 3.00 stays. In the other
    // rows the 3.00 is gone, even where the coupon is turned down.
    QTest::newRow("sem forma") << 0 << "DEZ" << "Escolha forma de pagamento" << 3.0;
    QTest::newRow("forma errada") << 2 << "DEZ" << "Forma de pagamento para cupom inválida!"
                                  << 0.0;
    // The code is matched without regard to case, and the coupon's 15.00 replaces the 3.00 instead
    // of adding to it.
    QTest::newRow("minúsculas") << 1 << "dez" << "" << 15.0;
    // An expired or unknown code shows no box: the only sign is the voucher falling to 0.00.
    QTest::newRow("vencido") << 1 << "VELHO" << "" << 0.0;
    QTest::newRow("desconhecido") << 1 << "NADA" << "" << 0.0;
}

void TstFechamentoPagamento::cupons()
{
    QFETCH(int, forma);
    QFETCH(QString, codigo);
    QFETCH(QString, erro);
    QFETCH(double, voucher);
    const qint64 agora = Relogio::agoraSegundos();
    // Two coupons alike but for their validity: one ends a day after the fixture's clock, the
    // other ended a minute before it. Both are for kind 1, so choosing kind 2 gives the mismatch.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom, validade) values"
        " ('DEZ', 1, 127, 2, 15, 10, %1), ('VELHO', 1, 127, 2, 15, 10, %2)")
                           .arg(agora + 86400)
                           .arg(agora - 60)));
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 100, 0));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("3")));
    clicarBotao(d.data(), "pushButton_voucher");   // a voucher the coupon replaces
    QCOMPARE(d->getVoucher(), 3.0);
    auto *combo = filho<QComboBox>(d.data(), "comboBox_modopagamento");
    // Set directly and not through escolherFormaPagamento(): activated() is not emitted, so
    // choosing cash does not bring up its keypad, for which no answer is queued.
    combo->setCurrentIndex(combo->findData(forma));
    filho<QLineEdit>(d.data(), "lineEdit_cupom")->setText(codigo);
    if (!erro.isEmpty())
        driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_cupom");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!erro.isEmpty()) {
        QCOMPARE(driver.titulos().last(), QStringLiteral("Erro"));
        QCOMPARE(driver.textos().last(), erro);
    }
    QCOMPARE(d->getVoucher(), voucher);
}

void TstFechamentoPagamento::outraFormaLimpaCupom()
{
    QScopedPointer<FechamentoTeste> d(venda(TipoFechamento::Venda, 100, 0));
    auto *cupom = filho<QLineEdit>(d.data(), "lineEdit_cupom");
    // The code is only typed, not applied. Picking another payment kind must clear it, since a
    // coupon is bound to a kind.
    cupom->setText(QStringLiteral("DEZ"));
    escolherFormaPagamento(d.data(), 4);
    QCOMPARE(cupom->text(), QString());
    QCOMPARE(d->getModoPagto(), 4);
}

// Supplies main(). The moc include after it is needed because a class with Q_OBJECT is defined in
// this source and not in a header.
QTEST_MAIN(TstFechamentoPagamento)
#include "tst_fechamentopagamento.moc"
