/*
 * Works the coupon window through its widgets and compares the outcome in three places: the cupom
 * table, the list in the window and the message boxes. The clock stands at a fixed day, so default
 * dates and the check for past dates give the same result on each run. A modal dialog blocks the
 * click that opens it, so the answer is queued in a ModalDriver before that click. init empties
 * the table, and tests that need a stored coupon insert it before they open the window.
 */
#include "catalog/cupom.h"
#include "core/relogio.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

const QDate kHoje(2026, 3, 10);

// A click as the user makes it (radio buttons and check boxes included).
void clicar(Cupom &c, const char *nome)
{
    // click() toggles a checkable button and emits clicked, while setChecked emits just toggled. A
    // disabled button ignores it.
    filho<QAbstractButton>(&c, nome)->click();
}

QTableView *lista(Cupom &c)
{
    return filho<QTableView>(&c, "tableView_cupons");
}

// What the list shows in a cell, through its column's delegate.
QString mostrado(Cupom &c, int linha, int coluna)
{
    // A column without a delegate of its own gives a null pointer here, and the model's raw text
    // is returned. With a delegate, stored numbers come back as the text the user reads.
    const QModelIndex idx = lista(c)->model()->index(linha, coluna);
    auto *d = qobject_cast<QStyledItemDelegate *>(lista(c)->itemDelegateForColumn(coluna));
    return d ? d->displayText(idx.data(), QLocale()) : idx.data().toString();
}

void clicarLinha(Cupom &c, int linha)
{
    // Emits the view's signal directly, with no mouse event. The window's handler runs, but the
    // view's selection does not change.
    const QModelIndex idx = lista(c)->model()->index(linha, 1);
    emit lista(c)->clicked(idx);
}

qint64 meiaNoite(const QDate &d)
{
    // Midnight in local time, as seconds since the epoch, the form in which validade is stored.
    return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
}

} // namespace

class TstCupom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void cupomCompleto();
    void recusas_data();
    void recusas();
    void percentualAcimaDeCem_data();
    void percentualAcimaDeCem();
    void valorFixo();
    void primeiraCompraUnica();
    void primeiraCompraNova();
    void validadeNoPassado();
    void gravacaoRecusada();
    void apagar();

private:
    // The caller owns the window, so it is destroyed at the end of the test, even when a failed
    // check returns early.
    std::unique_ptr<Cupom> abrir();
    QScopedPointer<TestDatabase> m_db;
};

void TstCupom::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The fixed time lasts for the whole run, until cleanupTestCase releases it.
    Relogio::fixar(QDateTime(kHoje, QTime(11, 0)));
}

void TstCupom::cleanupTestCase()
{
    Relogio::liberar();
}

void TstCupom::init()
{
    // gravacaoRecusada leaves recusa_ins behind, and later inserts into cupom would be refused if
    // it stayed.
    QVERIFY(m_db->exec({QStringLiteral("delete from cupom"), QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"),
                        QStringLiteral("DROP TRIGGER IF EXISTS recusa_del")}));
}

std::unique_ptr<Cupom> TstCupom::abrir()
{
    std::unique_ptr<Cupom> c(new Cupom);
    c->show();
    return c;
}

// Takes one coupon through its whole cycle: fill in, save, read in the list, load again, change
// and save again. The second save must alter the same coupon and not add another.
void TstCupom::cupomCompleto()
{
    auto c = abrir();
    QCOMPARE(c->windowTitle(), QStringLiteral("Cupons"));
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), QStringLiteral("R$0.00"));
    QVERIFY(filho<QCheckBox>(c.get(), "checkBox_ilimitado")->isChecked());
    QVERIFY(!filho<QCheckBox>(c.get(), "checkBox_ilimitado")->isEnabled());
    filho<QLineEdit>(c.get(), "lineEdit_tag")->setText(QStringLiteral("natal10"));
    auto *pag = filho<QComboBox>(c.get(), "comboBox_pagamento");
    // findText gives -1 for a text that is not there, and setCurrentIndex(-1) would clear the
    // choice. The text must match the combo box entry.
    pag->setCurrentIndex(pag->findText(QStringLiteral("Cartão")));
    filho<QCheckBox>(c.get(), "checkBox_sab")->setChecked(true);
    filho<QCheckBox>(c.get(), "checkBox_dom")->setChecked(true);
    // The mode is chosen before the value, because it decides how the value is checked and shown:
    // 10 becomes "10%" here, not "R$10.00".
    clicar(*c, "radioButton_perc");
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("10"));
    clicar(*c, "pushButton_minValor");
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), QStringLiteral("10%"));
    responderCalendario(driver, QDate(2027, 1, 15));
    clicar(*c, "pushButton_validade");
    QCOMPARE(textoDe(c.get(), "pushButton_validade"), QStringLiteral("15/01/27"));
    clicar(*c, "pushButton_ok");
    // The keypad and the calendar do not count as message boxes, so 0 here means that no warning
    // came up.
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));

    // The tag is stored in capitals. The days are bits, Monday 1 up to Saturday 32 and Sunday 64,
    // so the two checked days give 96. The quantity -1 is shown as "Ilimitado". The validity is
    // stored as the first moment after the last valid day: 15 January picked gives 16 January
    // 00:00.
    QCOMPARE(m_db->contar(QStringLiteral("cupom"),
                          QStringLiteral("tag='NATAL10' and modoPag=2 and diaSemana=96 and modo=1 and minValor=10"
                                         " and quantCupom=-1 and validade=%1")
                              .arg(meiaNoite(QDate(2027, 1, 16)))), 1);
    QCOMPARE(lista(*c)->model()->rowCount(), 1);
    QCOMPARE(mostrado(*c, 0, 2), QStringLiteral("CARTÃO"));
    QCOMPARE(mostrado(*c, 0, 3), QStringLiteral("SAB|DOM"));
    QCOMPARE(mostrado(*c, 0, 4), QStringLiteral("(%)"));
    QCOMPARE(mostrado(*c, 0, 6), QStringLiteral("Ilimitado"));
    // The form is new again.
    QCOMPARE(filho<QLineEdit>(c.get(), "lineEdit_tag")->text(), QString());

    clicarLinha(*c, 0);
    // Loading takes the added day off again: 16 January 00:00 is shown as the 15th.
    QCOMPARE(textoDe(c.get(), "pushButton_validade"), QStringLiteral("15/01/27"));
    QCOMPARE(filho<QLineEdit>(c.get(), "lineEdit_tag")->text(), QStringLiteral("NATAL10"));
    QCOMPARE(pag->currentText(), QStringLiteral("Cartão"));
    QVERIFY(filho<QRadioButton>(c.get(), "radioButton_perc")->isChecked());
    filho<QCheckBox>(c.get(), "checkBox_seg")->setChecked(true);
    clicar(*c, "pushButton_ok");
    QCOMPARE(m_db->contar(QStringLiteral("cupom")), 1);
    // Monday is bit 1, so 96 becomes 97.
    QCOMPARE(m_db->valor(QStringLiteral("select diaSemana from cupom")).toInt(), 97);
    // The date did not move. If loading and saving did not undo each other, the validity would
    // gain or lose a day with each save.
    QCOMPARE(m_db->valor(QStringLiteral("select validade from cupom")).toLongLong(),
             meiaNoite(QDate(2027, 1, 16)));
}

// The rows show the order of the checks. With everything empty the tag is asked for first, then
// the days, then the value. A coupon that lacks several things gets one message at a time.
void TstCupom::recusas_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("dia");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem tag") << "" << false << "" << "Favor preencher o TAG do cupom";
    QTest::newRow("sem dia") << "X" << false << "5" << "Favor escolher os dias da semana";
    QTest::newRow("sem valor") << "X" << true << "" << "Favor escolher o valor do desconto";
}

void TstCupom::recusas()
{
    QFETCH(QString, tag);
    QFETCH(bool, dia);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    auto c = abrir();
    filho<QLineEdit>(c.get(), "lineEdit_tag")->setText(tag);
    filho<QCheckBox>(c.get(), "checkBox_qua")->setChecked(dia);
    ModalDriver driver;
    if (!valor.isEmpty()) {
        responderKeypad(driver, valor);
        clicar(*c, "pushButton_minValor");
    }
    // Queued after the keypad's answer, because the warning opens later, on OK.
    driver.responder(QMessageBox::Ok);
    clicar(*c, "pushButton_ok");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Cupom"));
    QCOMPARE(driver.textos().last(), mensagem);
    QCOMPARE(m_db->contar(QStringLiteral("cupom")), 0);
    // A refused save keeps what was typed, where a successful one clears the form.
    QCOMPARE(filho<QLineEdit>(c.get(), "lineEdit_tag")->text(), tag);
}

// The limit is 100 inclusive. 100.5 is refused and the button falls back to "0%", while 12.5 keeps
// its fraction.
void TstCupom::percentualAcimaDeCem_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("cem") << "100" << "100%" << false;
    QTest::newRow("cem e meio") << "100.5" << "0%" << true;
    QTest::newRow("doze e meio") << "12.5" << "12.5%" << false;
}

void TstCupom::percentualAcimaDeCem()
{
    QFETCH(QString, valor);
    QFETCH(QString, legenda);
    QFETCH(bool, recusado);
    auto c = abrir();
    clicar(*c, "radioButton_perc");
    ModalDriver driver;
    responderKeypad(driver, valor);
    // The warning box opens just for a refused value, so its answer is queued in that case alone.
    if (recusado)
        driver.responder(QMessageBox::Ok);
    clicar(*c, "pushButton_minValor");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (recusado)
        QCOMPARE(driver.textos().last(), QStringLiteral("Favor corrigir o valor do desconto"));
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), legenda);
}

// A fixed amount is stored with modo 2 and shown with two decimals, both after typing and after
// loading from the list.
void TstCupom::valorFixo()
{
    auto c = abrir();
    filho<QLineEdit>(c.get(), "lineEdit_tag")->setText(QStringLiteral("Fixo"));
    filho<QCheckBox>(c.get(), "checkBox_seg")->setChecked(true);
    clicar(*c, "radioButton_fixo");
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("7.50"));
    clicar(*c, "pushButton_minValor");
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), QStringLiteral("R$7.50"));
    clicar(*c, "pushButton_ok");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select minValor from cupom")).toDouble(), 7.5);
    QCOMPARE(m_db->valor(QStringLiteral("select modo from cupom")).toInt(), 2);
    clicarLinha(*c, 0);
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), QStringLiteral("R$7.50"));
}

void TstCupom::primeiraCompraUnica()
{
    // modo 3 marks a first-purchase coupon. Its validity, at the end of 2026, lies after the fixed
    // day, so it counts as valid and blocks a second one.
    QVERIFY(m_db->exec(QStringLiteral("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom,"
                                      " validade) values ('BEMVINDO', 1, 127, 3, 15, -1, %1)")
                           .arg(meiaNoite(QDate(2026, 12, 31)))));
    auto c = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*c, "checkBox_1aCompra");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"1a Compra válida e já existente"});
    // The click had already checked the box, so the window has to take the check back after the
    // warning.
    QVERIFY(!filho<QCheckBox>(c.get(), "checkBox_1aCompra")->isChecked());

    // The stored one loads and saves.
    clicarLinha(*c, 0);
    // Loading the stored coupon checks the same box without the warning, as it would otherwise
    // clash with itself. A first-purchase coupon is a percentage, so the fixed-amount button is
    // disabled.
    QVERIFY(filho<QCheckBox>(c.get(), "checkBox_1aCompra")->isChecked());
    QVERIFY(!filho<QRadioButton>(c.get(), "radioButton_fixo")->isEnabled());
    filho<QLineEdit>(c.get(), "lineEdit_tag")->setText(QStringLiteral("bem-vindo"));
    clicar(*c, "pushButton_ok");
    // The one box counted is the earlier refusal. Saving the coupon under a new tag brings up no
    // other.
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 1, qPrintable(driver.relatorio()));
    // concat turns the three columns into one string, so minValor appears with its two stored
    // decimals: 15.00.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(tag, '/', modo, '/', minValor) from cupom")).toString(),
             QStringLiteral("BEM-VINDO/3/15.00"));
}

void TstCupom::primeiraCompraNova()
{
    auto c = abrir();
    filho<QLineEdit>(c.get(), "lineEdit_tag")->setText(QStringLiteral("primeira"));
    filho<QCheckBox>(c.get(), "checkBox_ter")->setChecked(true);
    // Checking this box is enough to make the value a percentage. The test clicks no mode button,
    // and 5 is shown as "5%".
    clicar(*c, "checkBox_1aCompra");
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("5"));
    clicar(*c, "pushButton_minValor");
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), QStringLiteral("5%"));
    clicar(*c, "pushButton_ok");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select modo from cupom")).toInt(), 3);

    // The cleared form is a fixed-amount coupon again, whatever the last one was.
    filho<QLineEdit>(c.get(), "lineEdit_tag")->setText(QStringLiteral("outro"));
    // The day has to be checked again because the save cleared the form.
    filho<QCheckBox>(c.get(), "checkBox_ter")->setChecked(true);
    responderKeypad(driver, QStringLiteral("8"));
    clicar(*c, "pushButton_minValor");
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), QStringLiteral("R$8.00"));
    clicar(*c, "pushButton_ok");
    // modo 2 shows that the first-purchase state of the previous coupon did not leak into this
    // one.
    QCOMPARE(m_db->valor(QStringLiteral("select modo from cupom where tag='OUTRO'")).toInt(), 2);
    // A second first-purchase coupon is refused.
    driver.responder(QMessageBox::Ok);
    // The first coupon was saved without picking a date. With the form's default validity it must
    // still count as valid today.
    clicar(*c, "checkBox_1aCompra");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("1a Compra válida e já existente"));
}

// 1 March lies before the fixed 10 March. The button then shows the current day and not the date
// picked.
void TstCupom::validadeNoPassado()
{
    auto c = abrir();
    ModalDriver driver;
    responderCalendario(driver, QDate(2026, 3, 1));
    driver.responder(QMessageBox::Ok);
    clicar(*c, "pushButton_validade");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Data Inválida!!!"));
    QCOMPARE(textoDe(c.get(), "pushButton_validade"), QStringLiteral("10/03/26"));
}

void TstCupom::gravacaoRecusada()
{
    // Makes the database refuse the insert, with the form itself correctly filled in, so the error
    // comes from the save and not from the form's checks.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON cupom FOR EACH ROW"
                                      " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    auto c = abrir();
    filho<QLineEdit>(c.get(), "lineEdit_tag")->setText(QStringLiteral("falha"));
    filho<QCheckBox>(c.get(), "checkBox_seg")->setChecked(true);
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("3"));
    clicar(*c, "pushButton_minValor");
    driver.responder(QMessageBox::Ok);
    clicar(*c, "pushButton_ok");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Cupom"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    // The form is cleared after a successful save alone. After a failure the tag and the value
    // stay for another try.
    QCOMPARE(filho<QLineEdit>(c.get(), "lineEdit_tag")->text(), QStringLiteral("falha"));
    QCOMPARE(textoDe(c.get(), "pushButton_minValor"), QStringLiteral("R$3.00"));
}

// Tries to delete the same coupon three times: answered no, answered yes with the delete refused
// by the database, and answered yes with the delete let through. The row is loaded once, so the
// coupon must stay loaded after the first two tries.
void TstCupom::apagar()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom,"
                                      " validade) values ('A', 1, 1, 2, 5, -1, %1)")
                           .arg(meiaNoite(QDate(2026, 12, 31)))));
    auto c = abrir();
    clicarLinha(*c, 0);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    clicar(*c, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("cupom")), 1);

    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_del BEFORE DELETE ON cupom FOR EACH ROW"
                                      " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    // Two boxes open in a row, the question and then the error, and the answers are queued in that
    // order.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(*c, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro para apagar o cupom!"));
    QCOMPARE(filho<QLineEdit>(c.get(), "lineEdit_tag")->text(), QStringLiteral("A"));

    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER recusa_del")));
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(*c, "pushButton_apagar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("cupom")), 0);
    // The list must be refreshed along with the table.
    QCOMPARE(lista(*c)->model()->rowCount(), 0);
}

QTEST_MAIN(TstCupom)
#include "tst_cupom.moc"
