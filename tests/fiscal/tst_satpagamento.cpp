// The SAT settings screen's payment tab: SAT payment codes and card
// operators linked to the store's payment modes.

#include "core/globais.h"
#include "fiscal/satconfig.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Makes the row of payment mode `idModo` current in the table.
bool selecionarModo(QTableView *tabela, int idModo)
{
    // Column 0 holds the mode's id. The screen hides that column, but hiding acts on the view
    // alone, so the model still gives the id here.
    QAbstractItemModel *m = tabela->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        if (m->index(i, 0).data().toInt() == idModo) {
            tabela->setCurrentIndex(m->index(i, 3));
            return true;
        }
    }
    // No row has that id and the current row is left as it was. Callers wrap the call in QVERIFY,
    // so a missing mode stops the test before any click.
    return false;
}

// Picks the item by its stored code, not by its position in the list. A code that is not there
// makes findData return -1, which leaves the combo with nothing selected.
void escolher(QComboBox *combo, int dado)
{
    combo->setCurrentIndex(combo->findData(dado));
}

// Header texts in the model's column order, with the hidden columns left out, so one comparison
// checks the wording, the order and the visibility together.
QStringList cabecalhosVisiveis(QTableView *tabela)
{
    QStringList lista;
    for (int c = 0; c < tabela->model()->columnCount(); ++c)
        if (!tabela->isColumnHidden(c))
            lista << tabela->model()->headerData(c, Qt::Horizontal).toString();
    return lista;
}

} // namespace

// Drives the payment tab as a user would: open the screen, make a row current, choose a combo
// item, click. Results are then read mostly from the database through m_sat, so a test proves what
// was stored and not just what the screen shows. One station serves the whole run, and init() puts
// the tables back before each test.
class TstSatPagamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void tabelas();
    void classificarModo();
    void semSelecao_data();
    void semSelecao();
    void classificarOperadora();

private:
    std::unique_ptr<SatConfig> abrir();
    QStringList clicar(SatConfig *tela, const char *botao, int caixas);

    std::unique_ptr<EstacaoSat> m_sat;
};

void TstSatPagamento::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    // A failure here makes Qt Test skip the test functions, so they can use m_sat without checking
    // it.
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
}

void TstSatPagamento::cleanupTestCase()
{
    m_sat.reset();
}

void TstSatPagamento::init()
{
    // Runs before each test function and each data row. Links go before the modes they refer to,
    // and three unlinked modes are left, so the row counts in the tests start from zero. The
    // operators' table is not touched, as the screen's combo is filled from it.
    QVERIFY(m_sat->db().exec(QStringList{
        "delete from sat_modpag", "delete from sat_cartoes", "delete from modo_pag",
        "insert into modo_pag (id_modopag, modo_pagamento, mask) values "
        "(1, 'Dinheiro', 1), (2, 'Cartão de Crédito', 2), (3, 'PIX', 4)"}));
    gHostName = QStringLiteral("caixa-1");
}

std::unique_ptr<SatConfig> TstSatPagamento::abrir()
{
    // No answer is queued, because the screen is expected to open without any message box.
    ModalDriver driver;
    std::unique_ptr<SatConfig> tela(new SatConfig(nullptr));
    // QVERIFY2 contains a plain return, which does not compile in a function that returns a value,
    // hence the void lambda. A failure is recorded, but only the lambda is left and the screen is
    // still returned.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return tela;
}

// Clicks a "Classificar" button answering `caixas` boxes; their texts.
QStringList TstSatPagamento::clicar(SatConfig *tela, const char *botao, int caixas)
{
    // The answers must be queued before the click: a modal box keeps click() from returning until
    // something closes it.
    ModalDriver driver;
    for (int i = 0; i < caixas; ++i)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela, botao)->click();
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    for (const QString &t : driver.titulos())
        [&] { QCOMPARE(t, QString("Modos de Pagamento")); }();
    // With `caixas` 0 this is an empty list, which callers compare with QStringList() to show that
    // the click was accepted silently.
    return driver.textos();
}

void TstSatPagamento::tabelas()
{
    // Inserted before the screen opens, so the first load already meets one linked mode and two
    // unlinked ones.
    QVERIFY(m_sat->db().exec("insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)"));
    auto tela = abrir();
    auto *modos = filho<QTableView>(tela.get(), "tableView_modopagto");
    QCOMPARE(cabecalhosVisiveis(modos),
             (QStringList{"Modo de Pagamento", "Classificação", "Código SAT"}));
    QVERIFY(modos->isColumnHidden(0) && modos->isColumnHidden(1));
    // Modes 2 and 3 have no link but must still be listed, or they could never be classified.
    QCOMPARE(modos->model()->rowCount(), 3);
    auto *cartoes = filho<QTableView>(tela.get(), "tableView_credcartao");
    QCOMPARE(cabecalhosVisiveis(cartoes), (QStringList{"Modo de Pagamento", "Nome da Operadora",
                                                       "CNPJ", "Código SAT da Operadora"}));
    for (int c : {0, 1, 2, 7})
        QVERIFY(cartoes->isColumnHidden(c));
    auto *codigos = filho<QComboBox>(tela.get(), "comboBox_codpagto");
    // Text and stored code are checked as a pair, since escolher() relies on the code kept in the
    // item's data.
    QCOMPARE(codigos->itemText(0), QString("Dinheiro"));
    QCOMPARE(codigos->itemData(0).toInt(), 1);
    auto *operadoras = filho<QComboBox>(tela.get(), "comboBox_credenciadores");
    QCOMPARE(operadoras->itemData(0).toInt(), 1);
    // Compared with the table's own row count, so the test holds whatever number of operators the
    // database has.
    QCOMPARE(operadoras->count(), m_sat->db().contar("sat_cred_cartao"));
}

// An unlinked mode gets a link row; a code already linked is refused; a
// linked mode moves to another code in its own row.
void TstSatPagamento::classificarModo()
{
    auto tela = abrir();
    auto *modos = filho<QTableView>(tela.get(), "tableView_modopagto");
    auto *codigos = filho<QComboBox>(tela.get(), "comboBox_codpagto");

    QVERIFY(selecionarModo(modos, 1));
    escolher(codigos, 1);
    QCOMPARE(clicar(tela.get(), "pushButton", 0), QStringList());
    QCOMPARE(m_sat->db().contar("sat_modpag", "id_modopag=1 and id_satcodmodpag=1"), 1);

    // Code 1 now belongs to mode 1, so giving it to mode 3 brings one box and the table keeps its
    // single row.
    QVERIFY(selecionarModo(modos, 3));
    escolher(codigos, 1);
    QCOMPARE(clicar(tela.get(), "pushButton", 1), QStringList{"Classificação já existente!"});
    QCOMPARE(m_sat->db().contar("sat_modpag"), 1);

    // The row is selected again before each click, so the step does not depend on the table
    // keeping its current row after the last one.
    QVERIFY(selecionarModo(modos, 3));
    escolher(codigos, 12);
    QCOMPARE(clicar(tela.get(), "pushButton", 0), QStringList());
    QVERIFY(selecionarModo(modos, 1));
    escolher(codigos, 2);
    QCOMPARE(clicar(tela.get(), "pushButton", 0), QStringList());
    // Mode 3 added a row with code 12, while mode 1 went from code 1 to 2 in place: 1 + 1 + 0 = 2
    // rows.
    QCOMPARE(m_sat->db().contar("sat_modpag"), 2);
    QCOMPARE(m_sat->db().contar("sat_modpag", "id_modopag=1 and id_satcodmodpag=2"), 1);
    QCOMPARE(m_sat->db().contar("sat_modpag", "id_modopag=3 and id_satcodmodpag=12"), 1);
    // The list shows the stored links.
    for (int i = 0; i < modos->model()->rowCount(); ++i)
        if (modos->model()->index(i, 0).data().toInt() == 1)
            QCOMPARE(modos->model()->index(i, 3).data().toString(), QString("Cheque"));
}

void TstSatPagamento::semSelecao_data()
{
    // The two buttons must refuse in the same way, so the button's object name is the only thing
    // that varies.
    QTest::addColumn<QString>("botao");
    QTest::newRow("código") << "pushButton";
    QTest::newRow("operadora") << "pushButton_cred";
}

void TstSatPagamento::semSelecao()
{
    QFETCH(QString, botao);
    auto tela = abrir();
    QCOMPARE(clicar(tela.get(), qPrintable(botao), 1),
             QStringList{"Favor Selecionar um modo de pagamento!"});
    // The refused click must leave both link tables empty, whichever button was pressed.
    QCOMPARE(m_sat->db().contar("sat_modpag") + m_sat->db().contar("sat_cartoes"), 0);
}

// A second operator for the same mode updates its row.
void TstSatPagamento::classificarOperadora()
{
    auto tela = abrir();
    auto *cartoes = filho<QTableView>(tela.get(), "tableView_credcartao");
    auto *operadoras = filho<QComboBox>(tela.get(), "comboBox_credenciadores");
    QVERIFY(selecionarModo(cartoes, 2));
    escolher(operadoras, 5);
    QCOMPARE(clicar(tela.get(), "pushButton_cred", 0), QStringList());
    QCOMPARE(m_sat->db().contar("sat_cartoes", "id_modopag=2 and id_cred=5"), 1);
    QVERIFY(selecionarModo(cartoes, 2));
    escolher(operadoras, 3);
    QCOMPARE(clicar(tela.get(), "pushButton_cred", 0), QStringList());
    // Operator 3 took the place of 5 in mode 2's row. An insert instead of an update would give 2
    // here.
    QCOMPARE(m_sat->db().contar("sat_cartoes"), 1);
    QCOMPARE(m_sat->db().contar("sat_cartoes", "id_modopag=2 and id_cred=3"), 1);
    // Operator 3 already serves mode 2 and is accepted for mode 1 as well. Unlike a payment code,
    // an operator may be linked to several modes.
    QVERIFY(selecionarModo(cartoes, 1));
    escolher(operadoras, 3);
    QCOMPARE(clicar(tela.get(), "pushButton_cred", 0), QStringList());
    QCOMPARE(m_sat->db().contar("sat_cartoes"), 2);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TstSatPagamento)
#include "tst_satpagamento.moc"
