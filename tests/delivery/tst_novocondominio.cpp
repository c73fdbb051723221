/*
 * Drives the NovoCondominio dialog against a test database: the tests find child widgets by object
 * name, type and click in them, then compare both the widgets and the stored rows. The database,
 * the streets and the users are loaded once, while the delivery data and the user type are set
 * again before each test and each data row. Tests open the dialog through abrir(), whose filter
 * decides whether a condominium is already chosen. Modal boxes block the click that opens them, so
 * a ModalDriver has to be given its answers before that click and is asked for its result after
 * it.
 */
#include "core/globais.h"
#include "delivery/novocondominio.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

// Lets RegistroRuas travel in a QVariant, as the registro column of inicio_data() and its QFETCH
// require. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(RegistroRuas)

namespace {

// Reads the display texts of column c from the model, so hidden columns can be read too. The
// result is sorted, which frees the checks from the order of the query; expected lists have to be
// in the same order. A view without a model gives an empty list.
QStringList coluna(QAbstractItemView *v, int c)
{
    QStringList lista;
    for (int r = 0; v->model() && r < v->model()->rowCount(); ++r)
        lista << v->model()->index(r, c).data().toString();
    lista.sort();
    return lista;
}

// Emits clicked() directly instead of sending a mouse event, so it works on a dialog that was
// never shown; selection and current index do not change. The first row whose column chave equals
// texto is used, and the index sent lies in that same column. Without a match, QFAIL records the
// failure but returns only from this helper, so the calling test runs on.
void clicar(QAbstractItemView *v, int chave, const QString &texto)
{
    for (int r = 0; v->model() && r < v->model()->rowCount(); ++r) {
        if (v->model()->index(r, chave).data().toString() == texto) {
            // Returns right after the signal: a slot may have reloaded the model, so the row count
            // and indexes of this loop no longer count.
            emit v->clicked(v->model()->index(r, chave));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("sem a linha ") + texto));
}

// Picks the dialog's timer by its interval of 1000 ms. With two such timers the first one found
// wins; with none the result is null, which the caller has to check.
QTimer *relogio(QObject *tela)
{
    for (QTimer *t : tela->findChildren<QTimer *>()) {
        if (t->interval() == 1000)
            return t;
    }
    return nullptr;
}

} // namespace

// QtTest runs the private slots as tests, except initTestCase(), init() and those ending in _data,
// which feed the test of the same name. The private members below are no slots and so are not run.
class TstNovoCondominio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void inicio_data();
    void inicio();
    void umCondominio();
    void buscaRua();
    void escolhaRua();
    void gravarRecusas_data();
    void gravarRecusas();
    void gravarNovo_data();
    void gravarNovo();
    void gravarNomeRepetido();
    void ruasInternas();
    void ruaSemCondominio();
    void fechar();
    void editarCondominio();
    void renomearPeloCadastro();
    void leitores();
    void formulario();

private:
    std::unique_ptr<NovoCondominio> abrir(const QString &filtro = QString());
    // Made in initTestCase() and shared by the tests. Dialogs are locals of each test, so they are
    // gone before the database is.
    std::unique_ptr<TestDatabase> db;
};

// The loaders receive only an error string and no database handle, so TestDatabase has to be up
// before them. A failure here keeps QtTest from running the tests at all.
void TstNovoCondominio::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

// Runs before each data row as well, not just before each test. The insert uses the fixed id 2, so
// it counts on the load before it having put the table back to its starting state.
void TstNovoCondominio::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    // A second condominium, on Rua São João, without internal streets.
    QVERIFY(db->exec("insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor,"
                     " percentual, extra) values (2, 5003, 'Jardim do Sol', '20', 4.50, 0, 0)"));
    // The user type is a global that editarCondominio() sets to 4. Setting it here keeps that
    // value from leaking into later tests, where editing would ask for a password.
    gTipoUsuario = 2;
}

// A filter that matches one condominium leaves it chosen: "aurora" gives id 1 and "sol" gives id
// 2. The empty default lists both and chooses none. The dialog is not shown; a test that checks
// visibility has to call show() itself.
std::unique_ptr<NovoCondominio> TstNovoCondominio::abrir(const QString &filtro)
{
    auto t = std::make_unique<NovoCondominio>();
    t->IniciarTela(nullptr, filtro);
    return t;
}

void TstNovoCondominio::inicio_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::addColumn<bool>("porBairro");
    QTest::addColumn<QStringList>("ruas");

    QTest::newRow("por rua") << RegistroRuas::Dne << false
                             << QStringList{"Avenida Brasil", "Rua das Acácias", "Travessa do Mirante"};
    // With fees by neighbourhood the list grows from three streets to five. It includes Travessa
    // do Mirante, which is listed but refused when clicked, as escolhaRua() checks.
    QTest::newRow("por bairro, dne") << RegistroRuas::Dne << true
                                     << QStringList{"Avenida Brasil", "Rua das Acácias", "Rua das Pedras",
                                                    "Rua São João", "Travessa do Mirante"};
    // The Cep register gives the names without the kind of street: "Brasil" where the Dne rows
    // have "Avenida Brasil".
    QTest::newRow("por bairro, cep") << RegistroRuas::Cep << true
                                     << QStringList{"Brasil", "das Acácias", "das Pedras", "do Mirante",
                                                    "São João"};
}

void TstNovoCondominio::inicio()
{
    QFETCH(RegistroRuas, registro);
    QFETCH(bool, porBairro);
    QFETCH(QStringList, ruas);

    // Both settings have to be stored before abrir(), because the street list is filled while the
    // dialog opens.
    QVERIFY(definirRegistro(registro));
    QVERIFY(definirTaxaPorBairro(porBairro));
    // init() ties condominium 2 to street key 5003. Under the Cep register it gets another key, so
    // that the check further down can expect both condominiums in each data row.
    if (registro == RegistroRuas::Cep)
        QVERIFY(db->exec("update condominio set log_nu_sequencial=19990101 where id_condominio=2"));
    auto t = abrir();
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_estado")->currentData().toString(), QStringLiteral("SP"));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_cidade")->currentText(), QStringLiteral("Vila Fictícia"));
    auto *lista = filho<QTableView>(t.get(), "tableView_ruascidade");
    // coluna() sorts by character code, with capitals before small letters. The Cep row is written
    // with "São João" last, but sorting moves it to second place, right after "Brasil".
    ruas.sort();
    QCOMPARE(coluna(lista, 2), ruas);
    QCOMPARE(lista->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Taxa de\nEntrega"));
    QVERIFY(lista->isColumnHidden(6) && !lista->isColumnHidden(7));
    QCOMPARE(coluna(filho<QListView>(t.get(), "listView_condominio"), 0),
             (QStringList{"Jardim do Sol", "Residencial Aurora"}));
    // Two condominiums match, so none is chosen. That state is id 0 together with an empty name.
    QCOMPARE(t->getIdCondominio(), 0);
    QCOMPARE(t->getNomeCondominio(), QString());
}

// The filter is part of the name and in small letters, and still finds "Residencial Aurora". Being
// the only match it is chosen on opening, which also fills the table of internal streets.
void TstNovoCondominio::umCondominio()
{
    auto t = abrir(QStringLiteral("aurora"));
    QCOMPARE(t->getIdCondominio(), 1);
    QCOMPARE(t->getNomeCondominio(), QStringLiteral("Residencial Aurora"));
    auto *internas = filho<QTableView>(t.get(), "tableView_ruascondo");
    QCOMPARE(coluna(internas, 2), (QStringList{"Alameda Dois", "Alameda Um"}));
    const auto *m = internas->model();
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Rua"));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Condomínio"));
    QCOMPARE(m->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Taxa Extra (R$)"));
    QVERIFY(internas->isColumnHidden(0) && internas->isColumnHidden(12) && !internas->isColumnHidden(13));
}

// Typing does not filter at once: the dialog looks at the search text on its one-second timer. The
// checks therefore poll instead of comparing right after setText().
void TstNovoCondominio::buscaRua()
{
    auto t = abrir();
    auto *lista = filho<QTableView>(t.get(), "tableView_ruascidade");
    auto *busca = filho<QLineEdit>(t.get(), "lineEdit_buscarua");
    busca->setText(QStringLiteral("acácias"));
    // 2500 ms leaves room for two ticks, at about 1000 and 2000 ms, so a tick that falls just
    // before the text is set does no harm.
    QTRY_COMPARE_WITH_TIMEOUT(coluna(lista, 2), QStringList{"Rua das Acácias"}, 2500);
    // Part of a CEP.
    busca->setText(QStringLiteral("90002"));
    QTRY_COMPARE_WITH_TIMEOUT(coluna(lista, 2), QStringList{"Avenida Brasil"}, 2500);

    // Unchanged text: no further query, so a street switched on meanwhile stays out.
    QVERIFY(db->exec("update entrega_ruas set ativo=0 where log_nu_sequencial=5002"));
    QTimer *r = relogio(t.get());
    QVERIFY(r && r->isActive());
    QSignalSpy tique(r, &QTimer::timeout);
    // Waits for one real tick; without it the comparison below would pass before the timer had its
    // chance to query.
    QVERIFY(tique.wait(2500));
    QCOMPARE(coluna(lista, 2), QStringList{"Avenida Brasil"});
}

void TstNovoCondominio::escolhaRua()
{
    // Fees by neighbourhood are needed here: the refusal below comes from the neighbourhood of the
    // street, and the street itself is in the list.
    QVERIFY(definirTaxaPorBairro(true));
    auto t = abrir();
    auto *lista = filho<QTableView>(t.get(), "tableView_ruascidade");
    auto *rotulo = filho<QLabel>(t.get(), "label_ruacondo");
    clicar(lista, 2, QStringLiteral("Avenida Brasil"));
    QCOMPARE(rotulo->text(), QStringLiteral("Avenida Brasil"));

    // Alto da Colina is switched off.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(lista, 2, QStringLiteral("Travessa do Mirante"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Endereço não Atendido"});
    QCOMPARE(driver.textos(), QStringList{"Não fazemos entrega nesse endereço!"});
    // A refused street must not replace the earlier choice, neither in the label nor in what is
    // saved further down.
    QCOMPARE(rotulo->text(), QStringLiteral("Avenida Brasil"));

    // The street chosen before is the one a new condominium takes.
    filho<QLineEdit>(t.get(), "lineEdit_nomecondo")->setText(QStringLiteral("Torre Única"));
    filho<QLineEdit>(t.get(), "lineEdit_numero")->setText(QStringLiteral("9"));
    // The fees have to be filled in, since an empty extra is refused with a warning, as
    // gravarRecusas() shows.
    for (const char *c : {"lineEdit_valorCondo", "lineEdit_extraCondo", "lineEdit_PercCondo"})
        filho<QLineEdit>(t.get(), c)->setText(QStringLiteral("0"));
    // This driver gets no answers: an empty register after the click proves that saving opened no
    // box.
    ModalDriver nada;
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(nada.ok() && nada.registros().isEmpty(), qPrintable(nada.relatorio()));
    QCOMPARE(db->valor("select log_nu_sequencial from condominio where nome_condo='Torre Única'").toInt(), 5002);
}

// Each row spoils one input and leaves the others valid, so the expected warning can only come
// from that input. Problems with the amounts and problems with the address carry different titles.
void TstNovoCondominio::gravarRecusas_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("rua");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("aviso");
    // One thousand five hundred to some, 1,50 to others: not read.
    QTest::newRow("milhar sem centavos") << "1.500" << "0" << "Novo" << "1" << true << "Valor de entrega"
                                         << "Corrija valor!";
    // Amounts take at most two decimals: 0,125 is refused and not rounded, while 0,75 is accepted
    // in gravarNovo().
    QTest::newRow("extra com três casas") << "1.5" << "0,125" << "Novo" << "1" << true
                                          << "Valor de entrega" << "Corrija valor extra!";
    QTest::newRow("extra vazio") << "1.5" << "" << "Novo" << "1" << true << "Valor de entrega"
                                 << "Corrija valor extra!";
    QTest::newRow("sem nome") << "1.5" << "0" << "" << "1" << true << "Cadastrar Novo Condomínio"
                              << "Favor completar o endereço!";
    QTest::newRow("sem número") << "1.5" << "0" << "Novo" << "" << true << "Cadastrar Novo Condomínio"
                                << "Favor completar o endereço!";
    QTest::newRow("sem rua") << "1.5" << "0" << "Novo" << "1" << false << "Cadastrar Novo Condomínio"
                             << "Favor completar o endereço!";
}

void TstNovoCondominio::gravarRecusas()
{
    QFETCH(QString, valor);
    QFETCH(QString, extra);
    QFETCH(QString, nome);
    QFETCH(QString, numero);
    QFETCH(bool, rua);
    QFETCH(QString, titulo);
    QFETCH(QString, aviso);

    auto t = abrir();
    // In the "sem rua" row the click is skipped, so the dialog has no street chosen although name
    // and number are filled in.
    if (rua)
        clicar(filho<QTableView>(t.get(), "tableView_ruascidade"), 2, QStringLiteral("Avenida Brasil"));
    filho<QLineEdit>(t.get(), "lineEdit_valorCondo")->setText(valor);
    filho<QLineEdit>(t.get(), "lineEdit_extraCondo")->setText(extra);
    filho<QLineEdit>(t.get(), "lineEdit_PercCondo")->setText(QStringLiteral("0"));
    filho<QLineEdit>(t.get(), "lineEdit_nomecondo")->setText(nome);
    filho<QLineEdit>(t.get(), "lineEdit_numero")->setText(numero);
    // Counted before the click and compared after it: a warning alone would not prove that nothing
    // was written.
    const int antes = db->contar("condominio");
    ModalDriver driver;
    // The answer has to be queued before the click, because mouseClick() does not return until the
    // message box is closed.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{aviso});
    QCOMPARE(db->contar("condominio"), antes);
}

// The fee and the extra as staff type them, with a comma or a point for the cents.
void TstNovoCondominio::gravarNovo_data()
{
    // The column gravados holds fee, percentage and extra joined by "|", as the query in
    // gravarNovo() returns them. The percentage is typed as "2" in each row, hence the constant
    // 2.00 in the middle.
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("gravados");
    QTest::newRow("ponto") << "1.5" << "0.75" << "1.50|2.00|0.75";
    QTest::newRow("vírgula") << "1,5" << "0,75" << "1.50|2.00|0.75";
    // With a comma present the points separate thousands: "1.500,00" is stored as 1500.00 and
    // "1.000,5" as 1000.50. Without the comma, "1.500" is refused in gravarRecusas().
    QTest::newRow("milhar com centavos") << "1.500,00" << "1.000,5" << "1500.00|2.00|1000.50";
    // A lone point followed by one digit is the decimal point, so "1500.5" becomes 1500.50. A
    // leading "R$ " is accepted and dropped.
    QTest::newRow("milhar sem ponto") << "1500.5" << "R$ 2,25" << "1500.50|2.00|2.25";
}

void TstNovoCondominio::gravarNovo()
{
    QFETCH(QString, valor);
    QFETCH(QString, extra);
    QFETCH(QString, gravados);
    auto t = abrir();
    clicar(filho<QTableView>(t.get(), "tableView_ruascidade"), 2, QStringLiteral("Avenida Brasil"));
    filho<QLineEdit>(t.get(), "lineEdit_nomecondo")->setText(QStringLiteral("Torre Única"));
    filho<QLineEdit>(t.get(), "lineEdit_numero")->setText(QStringLiteral("300"));
    filho<QLineEdit>(t.get(), "lineEdit_valorCondo")->setText(valor);
    filho<QLineEdit>(t.get(), "lineEdit_extraCondo")->setText(extra);
    filho<QLineEdit>(t.get(), "lineEdit_PercCondo")->setText(QStringLiteral("2"));
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));

    // Joins the row into one text, which also fixes the two decimals: the first data row gives
    // "5002|Torre Única|300|1.50|2.00|0.75". Here 5002 is the key of the street that was clicked.
    QCOMPARE(db->valor("select concat_ws('|', log_nu_sequencial, nome_condo, numero, valor, percentual,"
                       " extra) from condominio where nome_condo='Torre Única'").toString(),
             QStringLiteral("5002|Torre Única|300|") + gravados);
    // The database hands out the id, so it is read back before comparing it with the one the
    // dialog has chosen.
    const int id = db->valor("select id_condominio from condominio where nome_condo='Torre Única'").toInt();
    QCOMPARE(t->getIdCondominio(), id);
    QCOMPARE(t->getNomeCondominio(), QStringLiteral("Torre Única"));
    // Saving puts the new name in the search field of the internal streets, and the new
    // condominium becomes the chosen one, ready to receive streets.
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_nomecondominio")->text(), QStringLiteral("Torre Única"));
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_nomecondo")->text(), QString());
    QCOMPARE(filho<QLabel>(t.get(), "label_ruacondo")->text(), QString());
    // Name and street are cleared for the next entry, but the fee stays exactly as typed: "1,5" is
    // not rewritten as 1.50.
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_valorCondo")->text(), valor);
}

// "Aurora" is not the same as the stored "Residencial Aurora", only part of it, and that is enough
// for the dialog to ask for confirmation.
void TstNovoCondominio::gravarNomeRepetido()
{
    auto t = abrir();
    clicar(filho<QTableView>(t.get(), "tableView_ruascidade"), 2, QStringLiteral("Avenida Brasil"));
    filho<QLineEdit>(t.get(), "lineEdit_nomecondo")->setText(QStringLiteral("Aurora"));
    filho<QLineEdit>(t.get(), "lineEdit_numero")->setText(QStringLiteral("1"));
    for (const char *c : {"lineEdit_valorCondo", "lineEdit_extraCondo", "lineEdit_PercCondo"})
        filho<QLineEdit>(t.get(), c)->setText(QStringLiteral("0"));
    const int antes = db->contar("condominio");
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Novo Condominio"});
    QCOMPARE(driver.textos(), QStringList{"Confirma Novo Condominio?\nVerifique os condodomínios cadastrados!"});
    QCOMPARE(db->contar("condominio"), antes);
    // Even after "Não" the search field holds the typed name, so the similar condominiums can be
    // looked at before deciding.
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_nomecondominio")->text(), QStringLiteral("Aurora"));

    // "Sim" registers it all the same.
    ModalDriver sim;
    sim.responderTexto(QStringLiteral("Sim"));
    // Nothing is typed again before this click: "Não" left name, number, street and fees in place.
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(sim.aguardar() && sim.ok(), qPrintable(sim.relatorio()));
    // The condition compares the full name, so "Residencial Aurora" is not counted.
    QCOMPARE(db->contar("condominio", "nome_condo='Aurora'"), 1);
    // Two names now hold "Aurora": none is chosen, and no name without an id.
    QCOMPARE(t->getIdCondominio(), 0);
    QCOMPARE(t->getNomeCondominio(), QString());
}

// Takes one internal street through adding, renaming and deleting. The same button adds or
// renames, depending on whether a street was clicked in the table, and its caption shows which of
// the two it will do.
void TstNovoCondominio::ruasInternas()
{
    auto t = abrir(QStringLiteral("aurora"));
    auto *internas = filho<QTableView>(t.get(), "tableView_ruascondo");
    auto *rua = filho<QLineEdit>(t.get(), "lineEdit_ruacondo");
    auto *botao = filho<QPushButton>(t.get(), "pushButton_editruacondo");
    rua->setText(QStringLiteral("Alameda Três"));
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(db->contar("rua_condominio", "id_condominio=1 and nomerua='Alameda Três'"), 1);
    QCOMPARE(coluna(internas, 2), (QStringList{"Alameda Dois", "Alameda Três", "Alameda Um"}));
    QCOMPARE(rua->text(), QString());

    // The click puts the street in the edit field and turns the button to updating. The rename
    // below then changes this row and adds no second one, which the two counts confirm.
    clicar(internas, 2, QStringLiteral("Alameda Três"));
    QCOMPARE(botao->text(), QStringLiteral("Atualizar"));
    QCOMPARE(rua->text(), QStringLiteral("Alameda Três"));
    rua->setText(QStringLiteral("Alameda Quatro"));
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(db->contar("rua_condominio", "nomerua='Alameda Três'"), 0);
    QCOMPARE(db->contar("rua_condominio", "id_condominio=1 and nomerua='Alameda Quatro'"), 1);
    // The button is back to adding, so the street just renamed is no longer picked. That is why it
    // is clicked again before deleting.
    QCOMPARE(botao->text(), QStringLiteral("Nova rua"));

    clicar(internas, 2, QStringLiteral("Alameda Quatro"));
    {
        // Has a scope of its own, so this driver and its "Não" are gone before the driver that
        // answers "Sim" is made.
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Não"));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_apagar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Apagar Rua"});
        QCOMPARE(driver.textos(), QStringList{"Confirma Apagar Rua?"});
        QCOMPARE(db->contar("rua_condominio", "nomerua='Alameda Quatro'"), 1);
    }
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    // The street is still picked after the refusal, so deleting needs no new click in the table.
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(db->contar("rua_condominio", "nomerua='Alameda Quatro'"), 0);
    QCOMPARE(coluna(internas, 2), (QStringList{"Alameda Dois", "Alameda Um"}));
}

// An internal street is stored with the id of its condominium. While none is chosen the dialog
// refuses to add one, and no row is written.
void TstNovoCondominio::ruaSemCondominio()
{
    auto t = abrir();
    QCOMPARE(t->getIdCondominio(), 0);
    filho<QLineEdit>(t.get(), "lineEdit_ruacondo")->setText(QStringLiteral("Perdida"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_editruacondo"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Nova rua"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar um Condo!"});
    QCOMPARE(db->contar("rua_condominio", "nomerua='Perdida'"), 0);
}

void TstNovoCondominio::fechar()
{
    // Two matches: nothing chosen, closes at once.
    auto t = abrir();
    // A dialog that was never shown is not visible anyway, so without show() the check after
    // closing would prove nothing.
    t->show();
    QCOMPARE(t->getIdCondominio(), 0);
    {
        ModalDriver driver;
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_cancelar"), Qt::LeftButton);
        QVERIFY(driver.registros().isEmpty());
        QVERIFY(!t->isVisible());
    }
    // A chosen condominium without internal streets keeps the dialog open.
    auto sol = abrir(QStringLiteral("sol"));
    // init() gives condominium 2 no internal streets, which is the case that blocks closing. The
    // dialog must still be visible after the warning has been answered.
    sol->show();
    QCOMPARE(sol->getIdCondominio(), 2);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(sol.get(), "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Novo Condomínio"});
    QCOMPARE(driver.textos(), QStringList{"Você deve cadastrar uma rua para esse condomínio!"});
    QVERIFY(sol->isVisible());
}

void TstNovoCondominio::editarCondominio()
{
    // Nothing chosen.
    {
        auto t = abrir();
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_editarcondominio"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Favor selecionar um Condo!"});
    }
    // A cashier with a wrong password: no register.
    gTipoUsuario = 4;
    {
        auto t = abrir(QStringLiteral("aurora"));
        ModalDriver driver;
        // The answers are queued in the order the windows appear: first the password dialog, then
        // the warning. Both are recorded, so the checks below take the last title and text for the
        // warning and the first entry for the password dialog.
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("errada")));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_editarcondominio"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QStringLiteral("Alterar Taxa Extra"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
        QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
    }
    // A manager: the register runs for the chosen condominium; its answer is chosen.
    gTipoUsuario = 2;
    auto t = abrir(QStringLiteral("aurora"));
    ModalDriver driver;
    QStringList visto;
    // Runs while the click further down is still blocked by the register. It only collects what it
    // sees in visto, and the comparison waits until the click has returned, because a failed
    // QCOMPARE in here would leave just the lambda.
    driver.responderDialogo([&visto](QWidget *w) {
        visto << QString::fromLatin1(w->metaObject()->className());
        auto *lista = w->findChild<QTableView *>(QStringLiteral("tableView_condominio"));
        // The register opens narrowed to the condominium chosen in the dialog, so this appends a
        // single name. All have to be shown before another one can be searched for.
        visto << coluna(lista, 1);
        // Picks "Jardim do Sol" from the whole list.
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_mostrartodos")),
                          Qt::LeftButton);
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacondo"))->setText(QStringLiteral("sol"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_procurar")), Qt::LeftButton);
        clicar(lista, 1, QStringLiteral("Jardim do Sol"));
        // The row clicked last is what the dialog takes over once the register closes: id 2
        // instead of 1.
        w->close();
    });
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_editarcondominio"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{"Condominio", "Residencial Aurora"}));
    QCOMPARE(t->getIdCondominio(), 2);
    QCOMPARE(t->getNomeCondominio(), QStringLiteral("Jardim do Sol"));
    QCOMPARE(filho<QTableView>(t.get(), "tableView_ruascondo")->model()->rowCount(), 0);
}

// Renamed in the register, the chosen condominium stays chosen and listed
// under its new name, with its inner streets.
void TstNovoCondominio::renomearPeloCadastro()
{
    auto t = abrir(QStringLiteral("aurora"));
    QCOMPARE(t->getIdCondominio(), 1);
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        // The row has to be clicked first, so that saving changes this condominium; the database
        // check below looks at id 1.
        clicar(w->findChild<QTableView *>(QStringLiteral("tableView_condominio")), 1,
               QStringLiteral("Residencial Aurora"));
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_nome"))->setText(QStringLiteral("Residencial Novo"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_gravar")), Qt::LeftButton);
        w->close();
    });
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_editarcondominio"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(db->valor("select nome_condo from condominio where id_condominio=1").toString(),
             QStringLiteral("Residencial Novo"));
    QCOMPARE(t->getIdCondominio(), 1);
    QCOMPARE(t->getNomeCondominio(), QStringLiteral("Residencial Novo"));
    // The opening filter "aurora" does not match "Residencial Novo". Merely repeating the old
    // search would leave the list empty and the choice lost.
    QCOMPARE(coluna(filho<QListView>(t.get(), "listView_condominio"), 0), QStringList{"Residencial Novo"});
    // The internal streets hang on the id, not on the name, so both survive the rename.
    QCOMPARE(filho<QTableView>(t.get(), "tableView_ruascondo")->model()->rowCount(), 2);

    // Deleted there, it is no longer chosen nor listed.
    ModalDriver apagar;
    apagar.responderDialogo([](QWidget *w) {
        // Out of the driver's own call, so that it answers the confirmation.
        QTimer::singleShot(0, w, [w] {
            clicar(w->findChild<QTableView *>(QStringLiteral("tableView_condominio")), 1,
                   QStringLiteral("Residencial Novo"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_apagar")),
                              Qt::LeftButton);
            w->close();
        });
    });
    // Answers the confirmation that the delete button opens on top of the register, hence queued
    // after the answer for the register itself.
    apagar.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_editarcondominio"), Qt::LeftButton);
    QVERIFY2(apagar.aguardar() && apagar.ok(), qPrintable(apagar.relatorio()));
    QCOMPARE(db->contar("condominio", "id_condominio=1"), 0);
    QCOMPARE(t->getIdCondominio(), 0);
    QCOMPARE(t->getNomeCondominio(), QString());
    QVERIFY(!coluna(filho<QListView>(t.get(), "listView_condominio"), 0).contains(QStringLiteral("Residencial Novo")));
}

// Calls the query methods on a dialog that never went through IniciarTela(), so they have to work
// without its setup. lecidades() fills the given model with the name in column 0 and the key in
// column 1, and a second call replaces the first result.
void TstNovoCondominio::leitores()
{
    NovoCondominio t;
    QSqlQueryModel m;
    QVERIFY(t.lecidades("SP", &m));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("Vila Fictícia"));
    QCOMPARE(m.index(0, 1).data().toInt(), 9001);
    QVERIFY(t.lecidades("MG", &m));
    QCOMPARE(m.rowCount(), 2);

    // The first argument chooses what the key stands for: 0 a street, 1 a neighbourhood. True
    // means no delivery, and an unknown key counts as that too, so 5999 and 7999 give the same
    // answer as the ones switched off.
    QVERIFY(t.procura_naoentrega(0, 5999));      // unknown street
    QVERIFY(t.procura_naoentrega(0, 5003));      // switched off
    QVERIFY(!t.procura_naoentrega(0, 5001));
    QVERIFY(t.procura_naoentrega(1, 7003));      // neighbourhood switched off
    QVERIFY(t.procura_naoentrega(1, 7999));
    QVERIFY(!t.procura_naoentrega(1, 7002));
}

// Checks the form as the constructor leaves it, before IniciarTela() fills in any data. The other
// tests depend on these object names to find their widgets.
void TstNovoCondominio::formulario()
{
    NovoCondominio t;
    QCOMPARE(t.objectName(), QStringLiteral("NovoCondominio"));
    QCOMPARE(t.windowTitle(), QStringLiteral("Novo Condomínio"));
    QCOMPARE(t.size(), QSize(1163, 453));
    struct L {
        const char *nome, *pai;
        int x, y, w, h;
        // Compared with the caption of a button, the text of a label, the placeholder of a line
        // edit or the title of a group box. Combo boxes and views match none of the casts below,
        // so for them it is not compared.
        const char *texto;
    };
    // Positions are relative to the parent: pushButton_gravar at 390, 50 inside groupBox at 10, 20
    // lies at 400, 70 in the dialog. Moving a widget to another parent therefore changes its
    // numbers too.
    const L itens[] = {
        {"groupBox", "NovoCondominio", 10, 20, 481, 411, "Cadastro de Novo Condomínio"},
        {"pushButton_gravar", "groupBox", 390, 50, 81, 51, "Gravar\nNome"},
        {"lineEdit_nomecondo", "groupBox", 20, 50, 361, 22, "Nome do Condomínio"},
        {"label_ruacondo", "groupBox", 20, 80, 261, 21, "[endereço da portaria]"},
        {"lineEdit_numero", "groupBox", 280, 80, 101, 22, "Número"},
        {"lineEdit_valorCondo", "groupBox", 20, 110, 101, 25, "Valor R$"},
        {"lineEdit_extraCondo", "groupBox", 130, 110, 91, 25, "Extra R$"},
        {"lineEdit_PercCondo", "groupBox", 230, 110, 91, 25, "Perc %"},
        {"comboBox_estado", "groupBox", 20, 141, 121, 31, ""},
        {"comboBox_cidade", "groupBox", 150, 141, 121, 31, ""},
        {"lineEdit_buscarua", "groupBox", 280, 141, 191, 31, ""},
        {"tableView_ruascidade", "groupBox", 20, 180, 451, 221, ""},
        {"pushButton_cancelar", "NovoCondominio", 1040, 10, 111, 31, "Fechar"},
        {"groupBox_2", "NovoCondominio", 500, 50, 651, 381, "Cadastrar rua interna de Condomínio"},
        {"lineEdit_nomecondominio", "groupBox_2", 10, 30, 221, 31, "nome do condomínio"},
        {"listView_condominio", "groupBox_2", 10, 70, 221, 301, ""},
        {"lineEdit_ruacondo", "groupBox_2", 240, 30, 301, 31, "nome da rua"},
        {"pushButton_editruacondo", "groupBox_2", 550, 30, 81, 31, "Nova rua"},
        {"tableView_ruascondo", "groupBox_2", 240, 70, 391, 251, ""},
        {"pushButton_editarcondominio", "groupBox_2", 310, 330, 91, 41, "Editar\nCondomínio"},
        {"pushButton_apagar", "groupBox_2", 420, 330, 91, 41, "Apagar\nRua"},
        {"pushButton_limparrua", "groupBox_2", 540, 330, 91, 41, "Limpar\nRua"},
    };
    for (const L &l : itens) {
        QWidget *w = t.findChild<QWidget *>(QString::fromUtf8(l.nome));
        // Has to come before the parent is read, since a renamed or missing widget gives a null
        // pointer; the message then names the one that failed.
        QVERIFY2(w, l.nome);
        QCOMPARE(w->parentWidget()->objectName(), QString::fromUtf8(l.pai));
        QCOMPARE(w->geometry(), QRect(l.x, l.y, l.w, l.h));
        const QString texto = QString::fromUtf8(l.texto);
        if (auto *b = qobject_cast<QPushButton *>(w))
            QCOMPARE(b->text(), texto);
        else if (auto *r = qobject_cast<QLabel *>(w))
            QCOMPARE(r->text(), texto);
        else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            QCOMPARE(e->placeholderText(), texto);
            QVERIFY(e->isClearButtonEnabled());
        } else if (auto *g = qobject_cast<QGroupBox *>(w))
            QCOMPARE(g->title(), texto);
    }
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_ruacondo")->font().pointSize(), 12);
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nomecondominio")->font().pointSize(), 12);
}

// Supplies a main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstNovoCondominio)
#include "tst_novocondominio.moc"
