/*
 * Exercises the street and neighbourhood editor against a test database and through its widgets.
 * The fixtures are loaded again before each test, so expected codes such as 5006 and 7004 hold
 * whatever an earlier test wrote. Store tests call the screen's read and write methods directly.
 * Screen tests open it, fill fields, emit table clicks, answer the modal questions through a
 * ModalDriver and then compare the rows left in the database. Form tests build the widget without
 * opening it and compare names, captions, placement, input mask and tab order with the expected
 * form.
 */
#include "core/globais.h"
#include "delivery/inserirruas.h"
#include "support/cabenatela.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/ordemnaforma.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Reads what the view shows now, in row order. A view with no model gives an empty list, because
// the loop condition tests the model first.
QStringList coluna(QTableView *v, int c)
{
    QStringList lista;
    for (int r = 0; v->model() && r < v->model()->rowCount(); ++r)
        lista << v->model()->index(r, c).data().toString();
    return lista;
}

// Clicks the cell of the row whose column `chave` reads `texto`.
void clicar(QTableView *v, int chave, const QString &texto, int c)
{
    // The row is looked up by text at the moment of the click, so callers keep working after a
    // save has changed or reordered the table. With duplicate texts the first row wins.
    const int r = coluna(v, chave).indexOf(texto);
    // QVERIFY2 returns from this helper alone: a missing text marks the test as failed, but the
    // caller still runs its next lines.
    QVERIFY2(r >= 0, qPrintable(texto));
    // The signal is emitted directly, with no mouse event, so the cell need not be visible and the
    // view's own selection does not change. The slots connected to clicked run before this
    // returns.
    emit v->clicked(v->model()->index(r, c));
}

// Gives the stored range as "start root|start suffix|end root|end suffix", for example
// "19990|500|19990|600" for 19990500 to 19990600. The parts are compared as stored text, so "000"
// and "0" count as different. concat_ws skips nulls, so a null column would show as a missing
// part.
QString faixa(TestDatabase &db, int bairro)
{
    return db.valor(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim,"
                                   " fcb_suf_fim) from log_faixa_bairro where bai_nu_sequencial=%1")
                        .arg(bairro))
        .toString();
}

// The form as first drawn: each widget in its parent's coordinates.
struct ItemForma {
    const char *nome, *pai;
    int x, y, w, h;
    // Caption of a label or button, placeholder of a line edit; empty for the other widgets, whose
    // text is not compared.
    const char *texto;
};
// A frame must stand before the widgets inside it: formularioDisposicao adds up positions in one
// pass and would otherwise take the frame's origin as (0, 0). Each entry is also one data row of
// formulario, named after the widget.
const ItemForma kForma[] = {
    {"frame_2", "InserirRuas", 10, 30, 551, 71, ""},
    {"label_5", "frame_2", 20, 20, 191, 21, "Inserir/Editar Bairros"},
    {"lineEdit_bairro", "frame_2", 210, 20, 201, 21, "bairro"},
    {"pushButton_bairro", "frame_2", 410, 20, 121, 21, "Ins. Novo Bairro"},
    {"frame", "InserirRuas", 10, 110, 551, 171, ""},
    {"label_4", "frame", 10, 9, 191, 31, "Inserir/Editar Ruas"},
    {"comboBox_tipolog", "frame", 10, 50, 131, 22, ""},
    {"lineEdit_rua", "frame", 150, 50, 251, 22, "rua"},
    {"pushButton", "frame", 400, 50, 121, 21, "Inserir Nova Rua"},
    {"label_bairro", "frame", 150, 80, 231, 21, "Bairro"},
    {"lineEdit_cep", "frame", 150, 110, 111, 22, "cep"},
    {"label", "frame", 10, 140, 121, 21, "Taxa de Entrega"},
    {"lineEdit_taxaentrega", "frame", 150, 140, 111, 22, "R$"},
    {"comboBox_estado", "InserirRuas", 10, 290, 131, 22, ""},
    {"comboBox_cidade", "InserirRuas", 150, 290, 191, 22, ""},
    {"lineEdit_filtro", "InserirRuas", 350, 290, 331, 22, "procurar rua ou bairro"},
    {"tableView_ruas", "InserirRuas", 10, 320, 491, 221, ""},
    {"tableView_bairro", "InserirRuas", 510, 320, 171, 221, ""},
    {"pushButton_cancelar", "InserirRuas", 570, 30, 111, 31, "Fechar"},
    {"pushButton_limpar", "InserirRuas", 570, 70, 111, 31, "Limpar"},
    {"label_6", "InserirRuas", 10, 540, 61, 16, "Cidade ID"},
    {"label_locnu", "InserirRuas", 80, 540, 61, 16, "Cidade ID"},
    {"label_2", "InserirRuas", 160, 540, 61, 16, "Bairro ID"},
    {"label_bainu", "InserirRuas", 230, 540, 61, 16, "0"},
    {"label_3", "InserirRuas", 310, 540, 61, 16, "Rua ID"},
    {"label_lognu", "InserirRuas", 380, 540, 61, 16, "0"},
};

} // namespace

// Qt Test runs the private slots in order of declaration: initTestCase once, then init and cleanup
// around each test, and around each data row where a _data slot supplies rows. abrir and gravarRua
// are not slots, so they are not run as tests.
class TstInserirRuas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Store operations
    void codigoRuaVazia();
    void gravaRua_data();
    void gravaRua();
    void faixaBairro_data();
    void faixaBairro();
    void bairroEntrega();
    void leituras();

    // Screen
    void inicio();
    void cidadeFora();
    void filtro();
    void bairroRenomeia();
    void bairroNovoEFaixa();
    void taxaPorRua();
    void taxaPorBairro_data();
    void taxaPorBairro();
    void falhaDesfaz();
    void recusas_data();
    void recusas();
    void respostaNao();

    // Form
    void formulario_data();
    void formulario();
    void formularioDisposicao();
    void formularioCep();
    void formularioOrdem();

private:
    // The caller owns the screen, which is destroyed when the test leaves its scope.
    std::unique_ptr<InserirRuas> abrir();
    // Answers "Sim" to the question and presses the street save.
    void gravarRua(InserirRuas *t, const QString &texto = QStringLiteral("Sim"));
    // Created in initTestCase and shared by the tests, which dereference it without a check. That
    // holds because Qt Test runs no test function once initTestCase has failed.
    std::unique_ptr<TestDatabase> db;
};

void TstInserirRuas::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    // The street fixture is loaded once here; init then restores it before each test.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstInserirRuas::init()
{
    QString erro;
    // Undoes the streets, neighbourhoods and fees the previous test left. Without it the next free
    // codes would drift: both rows of gravaRua would still run, but the insert row counts on 5006
    // being unused.
    QVERIFY2(restaurarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
}

void TstInserirRuas::cleanup()
{
    if (QSqlDatabase::database().transaction())
        QSqlDatabase::database().rollback();
}

std::unique_ptr<InserirRuas> TstInserirRuas::abrir()
{
    auto t = std::make_unique<InserirRuas>();
    // The constructor alone leaves the number labels at their captions. This call brings the
    // screen to the state inicio checks: state and city chosen, tables filled.
    t->IniciarTela(nullptr);
    return t;
}

void TstInserirRuas::gravarRua(InserirRuas *t, const QString &texto)
{
    ModalDriver driver;
    // The answer is queued before the click, because the question is modal and the click does not
    // return until it has been closed.
    driver.responderTexto(texto);
    QTest::mouseClick(filho<QPushButton>(t, "pushButton"), Qt::LeftButton);
    // Waits for the driver to finish and reports what it met. As in clicar, a failure here ends
    // this helper but not the calling test.
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The exact list means one question and nothing else: an extra warning or error box during the
    // save fails the comparison.
    QCOMPARE(driver.titulos(), QStringList{"Confirma nova rua?"});
}

// ---------------------------------------------------------------------------
// Store operations

void TstInserirRuas::codigoRuaVazia()
{
    InserirRuas t;
    // The next code is one above the highest in the fixture: streets end at 5005 and
    // neighbourhoods at 7003.
    QCOMPARE(t.LeCodigoRua(), 5006);
    QCOMPARE(t.LeCodigoBairro(), 7004);
    // The tables are emptied inside a transaction so that the rollback at the end brings the rows
    // back. The readers see the deletion because they use the same connection.
    QVERIFY(QSqlDatabase::database().transaction());
    QVERIFY(db->exec(QStringList{"delete from log_logradouro", "delete from log_bairro"}));
    // With no rows there is no highest code to add to, and numbering has to start at 1.
    QCOMPARE(t.LeCodigoRua(), 1);
    QCOMPARE(t.LeCodigoBairro(), 1);
    QVERIFY(QSqlDatabase::database().rollback());
}

void TstInserirRuas::gravaRua_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("esperado");
    // ufe, city, name, full name, neighbourhood, CEP, type, no accents, status, uop, gru
    QTest::newRow("inserir") << 0 << "SP|9001|Álfa|Rua Álfa|7001|19990300|Rua|Alfa|S|N|N";
    // Name, CEP and type change; the rest stays.
    QTest::newRow("atualizar") << 1 << "SP|9001|Álfa|Rua Álfa|7001|19990300|Rua|das Acacias|S|N|N";
}

void TstInserirRuas::gravaRua()
{
    QFETCH(int, modo);
    QFETCH(QString, esperado);
    InserirRuas t;
    // An update is given another state, city and neighbourhood: they stay.
    const int numero = modo == 0 ? 5006 : 5001;
    // Mode 0 inserts under the free code 5006, mode 1 updates the existing street 5001. The full
    // name is built from type and name: "Rua" and "Álfa" give "Rua Álfa".
    if (modo == 0)
        QVERIFY(t.GravaRua(0, numero, "SP", 9001, "Álfa", 7001, "19990300", "Rua"));
    else
        QVERIFY(t.GravaRua(1, numero, "MG", 9002, "Álfa", 7003, "19990300", "Rua"));
    // Reads the whole row back as one string. On insert the name without accents is derived,
    // "Álfa" becoming "Alfa"; on update that column keeps its old "das Acacias" even though the
    // name changes.
    QCOMPARE(db->valor(QStringLiteral("select concat_ws('|', ufe_sg, loc_nu_sequencial, log_no, log_nome,"
                                      " bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento,"
                                      " log_status_tipo_log, ind_uop, ind_gru) from log_logradouro where"
                                      " log_nu_sequencial=%1").arg(numero))
                 .toString(),
             esperado);
}

void TstInserirRuas::faixaBairro_data()
{
    QTest::addColumn<int>("cepmin");
    QTest::addColumn<int>("cepmax");
    QTest::addColumn<QString>("gravado");
    // A CEP is split by thousands: 9990001 gives root 9990 and suffix 1, 19990199 gives 19990 and
    // 199. The suffix is stored without leading zeros, and a seven-digit number simply has a
    // four-digit root.
    QTest::newRow("sete e oito dígitos") << 9990001 << 19990199 << "9990|1|19990|199";
    QTest::newRow("zeros") << 0 << 0 << "0|0|0|0";
}

void TstInserirRuas::faixaBairro()
{
    QFETCH(int, cepmin);
    QFETCH(int, cepmax);
    QFETCH(QString, gravado);
    InserirRuas t;
    // Mode 0 inserts the range row. Neighbourhood 7090 is used for this test alone, so the row
    // found below is the one just written.
    QVERIFY(t.GravaFaixaBairro(0, 7090, cepmin, cepmax));
    QCOMPARE(db->valor("select fcb_nu_ordem from log_faixa_bairro where bai_nu_sequencial=7090").toInt(), 1);
    QCOMPARE(faixa(*db, 7090), gravado);
    // Starting at -1, a value outside the data, shows that the reader really wrote both numbers,
    // even in the row that expects zeros. Reading has to reverse the split: 9990 and 1 give
    // 9990001 again.
    int a = -1, b = -1;
    t.LeCepFaixaBairro(7090, &a, &b);
    QCOMPARE(a, cepmin);
    QCOMPARE(b, cepmax);
    // An update with no range row still counts as done.
    QVERIFY(t.GravaFaixaBairro(1, 7091, 1, 2));
    // The variables still hold the limits of 7090, so the zeros prove that the reader resets them
    // when no range exists. They also show that the update above did not create a row.
    t.LeCepFaixaBairro(7091, &a, &b);
    QCOMPARE(a, 0);
    QCOMPARE(b, 0);
}

void TstInserirRuas::bairroEntrega()
{
    InserirRuas t;
    // Three fee rows for one neighbourhood must still read as 1: the result tells whether a fee
    // row exists, not how many there are. 7001 has its row from the fixture and 7999 has none.
    QVERIFY(db->exec("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor) values"
                     " (7050, 9001, 1), (7050, 9001, 2), (7050, 9001, 3)"));
    QCOMPARE(t.LerBairroEntrega(7050), 1);
    QCOMPARE(t.LerBairroEntrega(7001), 1);
    QCOMPARE(t.LerBairroEntrega(7999), 0);
}

void TstInserirRuas::leituras()
{
    InserirRuas t;
    QSqlQueryModel m;
    // The neighbourhood reader binds only its own placeholders.
    t.lerbairros(9001, "jardim", &m);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("Jardim das Flores"));
    // An empty filter restricts by city alone and returns both of its neighbourhoods.
    t.lerbairros(9001, "", &m);
    QCOMPARE(m.rowCount(), 2);

    QVERIFY(t.lerruas("", 9001, &m));
    QCOMPARE(m.rowCount(), 3);
    // The screen addresses these columns by position: the name is column 1, columns 4 and 5 are
    // hidden and the fee is column 6.
    QCOMPARE(m.columnCount(), 7);
    // By CEP digits, by neighbourhood words, by street words; a quote is a blank.
    QVERIFY(t.lerruas("0101", 9001, &m));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("São João"));
    // The words are given in the opposite order to "Jardim das Flores", so each word has to be
    // matched separately rather than as one phrase.
    QVERIFY(t.lerruas("flores jardim", 9001, &m));
    QCOMPARE(m.rowCount(), 1);
    // The quotes must not end the SQL string: taken as blanks they leave words that match no
    // street, so the result is empty instead of the whole city.
    QVERIFY(t.lerruas("x' or '1'='1", 9001, &m));
    QCOMPARE(m.rowCount(), 0);
    // The fee column: null without a row.
    QVERIFY(t.lerruas("brasil", 9001, &m));
    // A fee row holding -1 is a street without a price of its own. It has to stay distinct from a
    // street with no fee row, which reads as null once the row is deleted.
    QCOMPARE(m.index(0, 6).data().toDouble(), -1.0);
    QVERIFY(db->exec("delete from entrega_ruas where log_nu_sequencial=5002"));
    QVERIFY(t.lerruas("brasil", 9001, &m));
    QVERIFY(m.index(0, 6).data().isNull());

    // 50 rows at most.
    QStringList linhas;
    // Sixty streets on top of the three in the fixture exceed the limit. The counter is padded to
    // four digits to keep each CEP at eight: i = 7 gives code 6007 and CEP 19990007.
    for (int i = 0; i < 60; ++i)
        linhas << QStringLiteral("(%1, 'SP', 9001, 7001, 'Rua', 'Extra %1', 'Rua Extra', '1999%2')")
                      .arg(6000 + i)
                      .arg(i, 4, 10, QLatin1Char('0'));
    QVERIFY(db->exec("insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial,"
                     " bai_nu_sequencial_ini, log_tipo_logradouro, log_no, log_nome, cep) values "
                     + linhas.join(", ")));
    QVERIFY(t.lerruas("", 9001, &m));
    QCOMPARE(m.rowCount(), 50);

    t.lertiposlogr(&m);
    QCOMPARE(m.rowCount(), 3);
}

// ---------------------------------------------------------------------------
// Screen

void TstInserirRuas::inicio()
{
    auto t = abrir();
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_estado")->currentData().toString(), QStringLiteral("SP"));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_cidade")->currentText(), QStringLiteral("Vila Fictícia"));
    QCOMPARE(filho<QLabel>(t.get(), "label_locnu")->text(), QStringLiteral("9001"));
    // Zero means that no neighbourhood is selected yet.
    QCOMPARE(filho<QLabel>(t.get(), "label_bainu")->text(), QStringLiteral("0"));
    auto *bairros = filho<QTableView>(t.get(), "tableView_bairro");
    QCOMPARE(coluna(bairros, 0), (QStringList{"Centro", "Jardim das Flores"}));
    // Column 1 is loaded but hidden, so the user sees the name alone.
    QVERIFY(bairros->isColumnHidden(1));
    QCOMPARE(bairros->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bairro"));
    auto *ruas = filho<QTableView>(t.get(), "tableView_ruas");
    QCOMPARE(coluna(ruas, 1), (QStringList{"Brasil", "das Acácias", "São João"}));
    QCOMPARE(ruas->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QVERIFY(ruas->isColumnHidden(4) && ruas->isColumnHidden(5));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_tipolog")->count(), 3);

    // At most 30 neighbourhoods.
    QStringList linhas;
    // Forty more rows make 42 in the city, above the limit. The insert names no columns, so the
    // five values have to follow the table's own column order.
    for (int i = 0; i < 40; ++i)
        linhas << QStringLiteral("(%1, 'SP', 9001, 'Bairro %1', 'B')").arg(7100 + i);
    QVERIFY(db->exec("insert into log_bairro values " + linhas.join(", ")));
    // A second screen is opened so that its list is read after the insert; the first one was
    // filled before it.
    auto outra = abrir();
    QCOMPARE(filho<QTableView>(outra.get(), "tableView_bairro")->model()->rowCount(), 30);
}

void TstInserirRuas::cidadeFora()
{
    // The screen takes its starting city from the store's record. A name that is not in the list
    // must leave no city chosen and both tables empty, rather than fall back on the first city.
    QVERIFY(db->exec("update loja set cidade='Cidade Nenhuma'"));
    auto t = abrir();
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_cidade")->currentIndex(), -1);
    QCOMPARE(filho<QTableView>(t.get(), "tableView_bairro")->model()->rowCount(), 0);
    QCOMPARE(filho<QTableView>(t.get(), "tableView_ruas")->model()->rowCount(), 0);
}

void TstInserirRuas::filtro()
{
    auto t = abrir();
    auto *ruas = filho<QTableView>(t.get(), "tableView_ruas");
    auto *bairros = filho<QTableView>(t.get(), "tableView_bairro");
    filho<QLineEdit>(t.get(), "lineEdit_filtro")->setText(QStringLiteral("jardim"));
    // The filter is applied by a one-second timer and not by the text change, so the check is
    // retried for up to 2.5 seconds, enough for a tick to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(coluna(bairros, 0), QStringList{"Jardim das Flores"}, 2500);
    // The street is found through its neighbourhood: "jardim" does not occur in "São João" itself.
    QCOMPARE(coluna(ruas, 1), QStringList{"São João"});

    // The same text again: no further query, so a street added meanwhile stays out.
    QVERIFY(db->exec("insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial,"
                     " bai_nu_sequencial_ini, log_tipo_logradouro, log_no, log_nome, cep) values"
                     " (6001, 'SP', 9001, 7002, 'Rua', 'Nova', 'Rua Nova', '19990150')"));
    // The timer has no name to look up, so it is recognised among the screen's children by its
    // 1000 ms interval and by being active.
    QTimer *relogio = nullptr;
    for (QTimer *r : t->findChildren<QTimer *>()) {
        if (r->interval() == 1000 && r->isActive())
            relogio = r;
    }
    QVERIFY(relogio);
    // At least one tick has to pass before the list is compared. Without the wait the check would
    // pass at once and prove nothing about the repeated text.
    QSignalSpy tique(relogio, &QTimer::timeout);
    QVERIFY(tique.wait(2500));
    QCOMPARE(coluna(ruas, 1), QStringList{"São João"});

    // Digits list streets by CEP.
    filho<QLineEdit>(t.get(), "lineEdit_filtro")->setText(QStringLiteral("0002"));
    QTRY_COMPARE_WITH_TIMEOUT(coluna(ruas, 1), QStringList{"Brasil"}, 2500);
}

void TstInserirRuas::bairroRenomeia()
{
    auto t = abrir();
    // No neighbourhood is clicked first. The typed "centro" must be matched to the existing
    // "Centro" without regard to case, which turns the save into a rename.
    filho<QLineEdit>(t.get(), "lineEdit_bairro")->setText(QStringLiteral("centro"));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_bairro"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Confirma gravar bairro?"});
    QCOMPARE(driver.textos(), QStringList{"centro"});
    // Still two neighbourhoods, so row 7001 was changed and no new one was added.
    QCOMPARE(db->contar("log_bairro", "loc_nu_sequencial=9001"), 2);
    QCOMPARE(db->valor("select concat_ws('|', bai_no, bai_no_abrev, ufe_sg) from log_bairro where"
                       " bai_nu_sequencial=7001").toString(),
             QStringLiteral("centro|centro|SP"));
    // A rename leaves the CEP range alone; the padded "000" and "099" of the fixture would turn
    // into plain numbers if it were written again.
    QCOMPARE(faixa(*db, 7001), QStringLiteral("19990|000|19990|099"));
    // After the save the form has no neighbourhood selected.
    QCOMPARE(filho<QLabel>(t.get(), "label_bainu")->text(), QStringLiteral("0"));
}

void TstInserirRuas::bairroNovoEFaixa()
{
    // Fees are kept per street in this test, which is why saving the neighbourhood below must add
    // no row to entrega.
    QVERIFY(definirTaxaPorBairro(false));
    auto t = abrir();
    filho<QLineEdit>(t.get(), "lineEdit_bairro")->setText(QStringLiteral("Vila Nova"));
    {
        // The block ends this driver's life before gravarRua creates its own for the streets.
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_bairro"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(db->valor("select concat_ws('|', bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no_abrev)"
                       " from log_bairro where bai_no='Vila Nova'").toString(),
             QStringLiteral("7004|SP|9001|Vila Nova"));
    // A new neighbourhood starts with a range of zeros, which marks it as not set: the first
    // street with a CEP replaces both ends.
    QCOMPARE(faixa(*db, 7004), QStringLiteral("0|0|0|0"));
    QCOMPARE(db->contar("entrega", "bai_nu_sequencial=7004"), 0);

    auto *bairros = filho<QTableView>(t.get(), "tableView_bairro");
    // Vila Nova is clicked again before each street, so no street depends on what the previous
    // save left selected.
    auto escolherVilaNova = [&] { clicar(bairros, 0, QStringLiteral("Vila Nova"), 0); };
    auto rua = [&](const QString &nome, const QString &cep, const QString &taxa) {
        escolherVilaNova();
        filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(nome);
        filho<QLineEdit>(t.get(), "lineEdit_cep")->setText(cep);
        filho<QLineEdit>(t.get(), "lineEdit_taxaentrega")->setText(taxa);
        gravarRua(t.get());
    };
    // The first street sets both ends.
    rua(QStringLiteral("Primeira"), QStringLiteral("19990500"), QStringLiteral("5"));
    QCOMPARE(faixa(*db, 7004), QStringLiteral("19990|500|19990|500"));
    // Above the end: only the end moves.
    rua(QStringLiteral("Segunda"), QStringLiteral("19990600"), QStringLiteral("5"));
    QCOMPARE(faixa(*db, 7004), QStringLiteral("19990|500|19990|600"));
    // Inside: nothing written; empty CEP: the range stays.
    rua(QStringLiteral("Terceira"), QStringLiteral("19990550"), QStringLiteral("5"));
    rua(QStringLiteral("Quarta"), QString(), QStringLiteral("5"));
    QCOMPARE(faixa(*db, 7004), QStringLiteral("19990|500|19990|600"));
    // Below the start: only the start moves.
    rua(QStringLiteral("Quinta"), QStringLiteral("19990450"), QStringLiteral("5"));
    QCOMPARE(faixa(*db, 7004), QStringLiteral("19990|450|19990|600"));
    // Five streets in total: the one without a CEP is saved too, although it does not touch the
    // range.
    QCOMPARE(db->contar("log_logradouro", "bai_nu_sequencial_ini=7004"), 5);
}

void TstInserirRuas::taxaPorRua()
{
    QVERIFY(definirTaxaPorBairro(false));
    auto t = abrir();
    auto *bairros = filho<QTableView>(t.get(), "tableView_bairro");
    auto *taxa = filho<QLineEdit>(t.get(), "lineEdit_taxaentrega");

    // Jardim das Flores has a fee row: its field is disabled and the street stays unpriced.
    clicar(bairros, 0, QStringLiteral("Jardim das Flores"), 0);
    // The fee row of the neighbourhood already decides the price, so none can be typed. The street
    // still gets its own row, with -1.00 for no price of its own.
    QVERIFY(!taxa->isEnabled());
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Sem Taxa"));
    gravarRua(t.get());
    QCOMPARE(db->valor("select concat_ws('|', valor, ativo) from entrega_ruas er join log_logradouro l"
                       " on l.log_nu_sequencial=er.log_nu_sequencial where l.log_no='Sem Taxa'").toString(),
             QStringLiteral("-1.00|1"));

    // A neighbourhood without a fee row: the typed fee.
    QVERIFY(db->exec("delete from entrega where bai_nu_sequencial=7001"));
    // The click comes after the deletion, because selecting the neighbourhood is what decides
    // whether the fee field is enabled.
    clicar(bairros, 0, QStringLiteral("Centro"), 0);
    QVERIFY(taxa->isEnabled());
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Com Taxa"));
    taxa->setText(QStringLiteral("5"));
    gravarRua(t.get());
    // The code is kept because the street is renamed further down and could no longer be found by
    // this name.
    const int numero = db->valor("select log_nu_sequencial from log_logradouro where log_no='Com Taxa'").toInt();
    QCOMPARE(db->valor(QStringLiteral("select concat_ws('|', valor, ativo, percentual, extra) from"
                                      " entrega_ruas where log_nu_sequencial=%1").arg(numero)).toString(),
             QStringLiteral("5.00|1|0.00|0.00"));

    // The same street edited later (fee field disabled): saved, no further fee row.
    clicar(filho<QTableView>(t.get(), "tableView_ruas"), 1, QStringLiteral("Com Taxa"), 1);
    // Clicking the name column loads the street for editing, which changes the button's caption.
    // The save must then update the row under the same code and leave its one fee row in place.
    QVERIFY(!taxa->isEnabled());
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton")->text(), QStringLiteral("Atualizar Rua"));
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Com Taxa Nova"));
    gravarRua(t.get());
    QCOMPARE(db->valor(QStringLiteral("select log_no from log_logradouro where log_nu_sequencial=%1")
                           .arg(numero)).toString(),
             QStringLiteral("Com Taxa Nova"));
    QCOMPARE(db->contar("entrega_ruas", QStringLiteral("log_nu_sequencial=%1").arg(numero)), 1);
}

void TstInserirRuas::taxaPorBairro_data()
{
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("gravada");
    // A comma is the decimal mark: "6,5" is stored as 6.50. A lone dot is also read as decimal,
    // but before a comma it separates thousands, so "1.234,50" becomes 1234.50.
    QTest::newRow("vírgula") << "6,5" << "6.50";
    QTest::newRow("ponto") << "6.50" << "6.50";
    QTest::newRow("milhar") << "1.234,50" << "1234.50";
}

void TstInserirRuas::taxaPorBairro()
{
    QFETCH(QString, taxa);
    QFETCH(QString, gravada);
    QVERIFY(definirTaxaPorBairro(true));
    // Without a fee row for Centro, the first street saved there has to create it from the typed
    // fee.
    QVERIFY(db->exec("delete from entrega where bai_nu_sequencial=7001"));
    auto t = abrir();
    auto *bairros = filho<QTableView>(t.get(), "tableView_bairro");
    clicar(bairros, 0, QStringLiteral("Centro"), 0);
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Primeira"));
    filho<QLineEdit>(t.get(), "lineEdit_taxaentrega")->setText(taxa);
    gravarRua(t.get());
    QCOMPARE(db->valor("select concat_ws('|', loc_nu_sequencial, valor, ativo) from entrega where"
                       " bai_nu_sequencial=7001").toString(),
             QStringLiteral("9001|%1|1").arg(gravada));

    // A second street of Centro reached through the street table adds no second row.
    clicar(filho<QTableView>(t.get(), "tableView_ruas"), 1, QStringLiteral("Primeira"), 2);
    QCOMPARE(filho<QLabel>(t.get(), "label_bainu")->text(), QStringLiteral("7001"));
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Segunda"));
    // setText works on a disabled field as well, so this line does not depend on whether the
    // existing fee has locked it.
    filho<QLineEdit>(t.get(), "lineEdit_taxaentrega")->setText(QStringLiteral("9"));
    gravarRua(t.get());
    QCOMPARE(db->contar("log_logradouro", "log_no='Segunda' and bai_nu_sequencial_ini=7001"), 1);
    QCOMPARE(db->contar("entrega", "bai_nu_sequencial=7001"), 1);
    // Codes above 5005 belong to the streets added here. With fees kept per neighbourhood they
    // must get no fee row of their own.
    QCOMPARE(db->contar("entrega_ruas", "log_nu_sequencial>5005"), 0);
}

void TstInserirRuas::falhaDesfaz()
{
    QVERIFY(definirTaxaPorBairro(false));
    auto t = abrir();
    auto *bairros = filho<QTableView>(t.get(), "tableView_bairro");
    // Counted before the save, so the later checks do not depend on how many fee rows the fixture
    // has.
    const int fees = db->contar("entrega_ruas");
    clicar(bairros, 0, QStringLiteral("Centro"), 0);
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Falha"));
    filho<QLineEdit>(t.get(), "lineEdit_cep")->setText(QStringLiteral("19990900"));
    {
        // The trigger makes the insert of the fee row fail while the street is being saved. It
        // lives only in this block, so the second save below meets no obstacle.
        GatilhosFalha gatilho(*db);
        QVERIFY(gatilho.criar("entrega_ruas", "before insert"));
        ModalDriver driver;
        // Two dialogs are expected, so two answers are queued: "Sim" to the question, then Ok to
        // the error message.
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QStringLiteral("Inserir/Editar Rua"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    }
    // Street, range and fee are one unit: the failed fee must take the other two back. CEP
    // 19990900 lies above the range's end, so a range that was not undone would show here.
    QCOMPARE(db->contar("log_logradouro", "log_no='Falha'"), 0);
    QCOMPARE(faixa(*db, 7001), QStringLiteral("19990|000|19990|099"));
    QCOMPARE(db->contar("entrega_ruas"), fees);
    // The fields stay; saving again inserts the street once.
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_rua")->text(), QStringLiteral("Falha"));
    // The street code must be back at 0. A code left over from the failed insert would make the
    // next save an update of a row that does not exist.
    QCOMPARE(filho<QLabel>(t.get(), "label_lognu")->text(), QStringLiteral("0"));
    gravarRua(t.get());
    QCOMPARE(db->contar("log_logradouro", "log_no='Falha'"), 1);
    // The end rises from 19990099 to 19990900. The start keeps its value but is written again as a
    // number, so "000" now reads "0".
    QCOMPARE(faixa(*db, 7001), QStringLiteral("19990|0|19990|900"));
    QCOMPARE(db->contar("entrega_ruas"), fees + 1);
}

void TstInserirRuas::recusas_data()
{
    QTest::addColumn<bool>("bairro");
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("aviso");
    // The fee here is valid, so the missing neighbourhood is the one reason to refuse.
    QTest::newRow("sem bairro") << false << "5" << "Inserir nova rua" << "Favor selecionar Bairro!!!";
    QTest::newRow("dois pontos") << true << "7.5.0" << "Inserir/Editar Rua" << "Erro de digitação no valor!";
    QTest::newRow("letra") << true << "7a" << "Inserir/Editar Rua" << "Erro de digitação no valor!";
    QTest::newRow("sem taxa") << true << "" << "Inserir/Editar Rua" << "Erro de digitação no valor!";
    QTest::newRow("só o sinal") << true << "-" << "Inserir/Editar Rua" << "Erro de digitação no valor!";
    // The mirror of the accepted "1.234,50": a comma followed by a dot is refused instead of being
    // guessed at.
    QTest::newRow("milhar com vírgula") << true << "1,234.50" << "Inserir/Editar Rua"
                                        << "Erro de digitação no valor!";
}

void TstInserirRuas::recusas()
{
    QFETCH(bool, bairro);
    QFETCH(QString, taxa);
    QFETCH(QString, titulo);
    QFETCH(QString, aviso);

    // With its fee row gone, Centro takes the typed fee, so the text under test is really checked.
    QVERIFY(db->exec("delete from entrega where bai_nu_sequencial=7001"));
    auto t = abrir();
    if (bairro)
        clicar(filho<QTableView>(t.get(), "tableView_bairro"), 0, QStringLiteral("Centro"), 0);
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Recusada"));
    filho<QLineEdit>(t.get(), "lineEdit_taxaentrega")->setText(taxa);
    ModalDriver driver;
    // One Ok is queued and one title expected: the refusal has to come before the confirmation
    // question, which never appears.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{aviso});
    QCOMPARE(db->contar("log_logradouro", "log_no='Recusada'"), 0);
}

void TstInserirRuas::respostaNao()
{
    auto t = abrir();
    const int bairros = db->contar("log_bairro");
    filho<QLineEdit>(t.get(), "lineEdit_bairro")->setText(QStringLiteral("Vila Nao"));
    {
        ModalDriver driver;
        // "Não" must leave the table's total unchanged, whatever the new neighbourhood would have
        // been called.
        driver.responderTexto(QStringLiteral("Não"));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_bairro"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(db->contar("log_bairro"), bairros);
    clicar(filho<QTableView>(t.get(), "tableView_bairro"), 0, QStringLiteral("Centro"), 0);
    filho<QLineEdit>(t.get(), "lineEdit_rua")->setText(QStringLiteral("Nao"));
    // This CEP lies beyond the end of Centro's range, so a range written before the answer would
    // show in the last check.
    filho<QLineEdit>(t.get(), "lineEdit_cep")->setText(QStringLiteral("19990900"));
    gravarRua(t.get(), QStringLiteral("Não"));
    QCOMPARE(db->contar("log_logradouro", "log_no='Nao'"), 0);
    QCOMPARE(faixa(*db, 7001), QStringLiteral("19990|000|19990|099"));
}

// ---------------------------------------------------------------------------
// Form

void TstInserirRuas::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("pai");
    QTest::addColumn<QString>("texto");   // text, or a line edit's placeholder

    for (const ItemForma &l : kForma)
        QTest::newRow(l.nome) << QString::fromUtf8(l.nome) << QString::fromUtf8(l.pai)
                              << QString::fromUtf8(l.texto);
}

void TstInserirRuas::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, pai);
    QFETCH(QString, texto);

    // As built: the clear action has run (the labels it writes read "Bairro" and "0").
    InserirRuas t;
    QCOMPARE(t.objectName(), QStringLiteral("InserirRuas"));
    QCOMPARE(t.windowTitle(), QStringLiteral("Inserir Ruas"));
    QCOMPARE(t.size(), QSize(711, 572));
    // findChild searches at any depth, so the parent is compared separately to prove that the
    // widget sits in the right frame.
    QWidget *w = t.findChild<QWidget *>(nome);
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), pai);
    // The order of the casts matters. QLabel and QTableView both derive from QFrame: labels are
    // caught by the first branch and tables are excluded in the last, which leaves the two plain
    // frames. Combo boxes match no branch and have only their parent checked.
    if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), texto);
    else if (auto *b = qobject_cast<QPushButton *>(w))
        QCOMPARE(b->text(), texto);
    else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(e->placeholderText(), texto);
        QVERIFY(e->isClearButtonEnabled());
    } else if (auto *f = qobject_cast<QFrame *>(w); f && !qobject_cast<QTableView *>(w)) {
        QCOMPARE(f->frameShape(), QFrame::StyledPanel);
        QCOMPARE(f->frameShadow(), QFrame::Raised);
    }
    if (nome == QLatin1String("label_4") || nome == QLatin1String("label_5")) {
        QCOMPARE(w->font().pointSize(), 12);
        QVERIFY(w->font().bold());
    }
}

// Laid out, the form keeps the rows and columns it was drawn in.
void TstInserirRuas::formularioDisposicao()
{
    InserirRuas t;
    QVERIFY(t.layout());
    // The layout settles the final geometry when the window is shown, so positions are compared
    // after this call.
    QVERIFY(CabeNaTela::mostrar(&t));
    QHash<QString, QPoint> origem; // of each frame, in the window
    PosicoesNaForma antes;
    for (const ItemForma &l : kForma) {
        // Turns parent coordinates into window coordinates: label_5 at (20, 20) inside frame_2 at
        // (10, 30) lands at (30, 50). The window itself is not in the hash, and the default point
        // (0, 0) is right for its direct children.
        const QRect r = QRect(l.x, l.y, l.w, l.h).translated(origem.value(QString::fromUtf8(l.pai)));
        origem.insert(QString::fromUtf8(l.nome), r.topLeft());
        antes << qMakePair(QString::fromUtf8(l.nome), r);
    }
    // Compares the order of the widgets and not their pixels, so the layout may resize them
    // freely. The names that changed places form the failure message.
    const QStringList trocados = ordemTrocada(&t, antes);
    QVERIFY2(trocados.isEmpty(), qPrintable(trocados.join(QStringLiteral("; "))));
}

void TstInserirRuas::formularioCep()
{
    InserirRuas t;
    auto *cep = filho<QLineEdit>(&t, "lineEdit_cep");
    // The mask has eight digit positions. text() leaves out the blanks, so an untouched field
    // reads as empty and not as eight spaces.
    QCOMPARE(cep->inputMask(), QStringLiteral("99999999"));
    QCOMPARE(cep->text(), QString());
    // The letter and the hyphen are rejected, and of the twelve digits those after the eighth find
    // no free position: 12345678 remains.
    QTest::keyClicks(cep, QStringLiteral("12a-3456789012"));
    QCOMPARE(cep->text(), QStringLiteral("12345678"));
}

void TstInserirRuas::formularioOrdem()
{
    InserirRuas t;
    const QStringList ordem{"lineEdit_rua",        "lineEdit_bairro",  "lineEdit_cep",
                            "lineEdit_taxaentrega", "pushButton",       "comboBox_tipolog",
                            "comboBox_estado",      "comboBox_cidade",  "lineEdit_filtro",
                            "pushButton_cancelar",  "tableView_ruas",   "pushButton_limpar"};
    QStringList lida;
    QWidget *w = t.findChild<QWidget *>(ordem.first());
    // The focus chain is a ring that also passes through labels, frames and inner widgets, so
    // unlisted names are skipped and each listed one is recorded once. The limit of 300 steps ends
    // the walk when a name is missing, and the comparison then fails instead of looping forever.
    for (int passos = 0; w && passos < 300 && lida.size() < ordem.size(); ++passos) {
        if (ordem.contains(w->objectName()) && !lida.contains(w->objectName()))
            lida << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(lida, ordem);
    // The number labels read their captions until the screen writes numbers.
    QCOMPARE(filho<QLabel>(&t, "label_locnu")->text(), QStringLiteral("Cidade ID"));
}

// Creates the QApplication that the widgets need and runs the test class. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstInserirRuas)
#include "tst_inserirruas.moc"
