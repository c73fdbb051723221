/*
 * Tests the condominium list and form, the neighbourhood fee form and the condominium street
 * dialog against a test database. The database is opened and the streets loaded once, then the
 * delivery fixture is reloaded before each test function or data row. List tests choose a street
 * register, insert condominiums keyed to it and read the widget's model back. Form tests compare
 * child widgets with tables of expected names, classes and texts. Dialog tests type and click as a
 * user would, then count the rows of rua_condominio to see what was stored.
 */
#include "delivery/condominio.h"
#include "delivery/precoentrega.h"
#include "delivery/ruacondominio.h"
#include "support/cabenatela.h"
#include "support/entregafixture.h"
#include "support/ordemnaforma.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

// Lets a RegistroRuas travel through QVariant, which addColumn and QFETCH rely on. The macro has
// to stand outside any namespace and before the first use of the type as a test column.
Q_DECLARE_METATYPE(RegistroRuas)

namespace {

// Street key of a fixture street in a register: the DNE number or the CEP.
int chave(RegistroRuas registro, int logNu)
{
    // CEPs are held as ints, so a leading zero is lost: 5005 maps to 9990001 for the CEP 09990001.
    // Street 5999 has a key here although the register has no such street.
    static const QMap<int, int> ceps = {{5001, 19990001}, {5003, 19990101}, {5004, 39990001},
                                        {5005, 9990001}, {5999, 19999999}};
    // A street without an entry above gives 0 under Cep but passes through unchanged under Dne, so
    // a new fixture street needs its CEP added to the map.
    return registro == RegistroRuas::Cep ? ceps.value(logNu) : logNu;
}

// Text of one column over all rows, sorted so that a comparison does not depend on the row order
// the query returned. Duplicates are kept, so a condominium listed twice still shows up as a
// difference.
QStringList coluna(const QAbstractItemModel &model, int c)
{
    QStringList lista;
    for (int r = 0; r < model.rowCount(); ++r)
        lista << model.index(r, c).data().toString();
    lista.sort();
    return lista;
}

// Text of one row in column order. It is left unsorted because the position of each value is part
// of what is tested.
QStringList linha(const QAbstractItemModel &model, int r)
{
    QStringList lista;
    for (int c = 0; c < model.columnCount(); ++c)
        lista << model.index(r, c).data().toString();
    return lista;
}

// Prefix for data row names. It returns a plain C string because addRow formats its arguments in
// printf style.
const char *nomeRegistro(RegistroRuas r)
{
    return r == RegistroRuas::Dne ? "dne" : "cep";
}

// The fee form as first drawn.
struct LinhaPreco {
    const char *nome, *classe;
    // Position and size as drawn: x, y, width, height. Only ordemPreco() reads it;
    // formularioPreco() does not look at positions.
    QRect g;
    // The text is compared for buttons and labels, the mask for line edits. Whatever stands in the
    // other cells is not checked.
    const char *texto, *mascara;
};
// Feeds both formularioPreco_data() and ordemPreco(), so a widget added here is checked for its
// properties and for its place in the layout.
const LinhaPreco kLinhasPreco[] = {
    {"label_bairro", "QLabel", {20, 20, 341, 16}, "[bairro]", ""},
    {"label_cidade", "QLabel", {380, 20, 59, 14}, "[cidade]", ""},
    {"label_3", "QLabel", {20, 50, 59, 20}, "Valor: R$", ""},
    {"lineEdit_valor", "QLineEdit", {120, 50, 113, 22}, "", "000.00"},
    {"label_4", "QLabel", {20, 80, 81, 21}, "Percentual:", ""},
    {"lineEdit_percentual", "QLineEdit", {120, 80, 113, 22}, "", "00"},
    {"label_5", "QLabel", {20, 110, 101, 21}, "Taxa Extra: R$", ""},
    {"lineEdit_extra", "QLineEdit", {120, 110, 113, 22}, "", "000.00"},
    {"pushButton_gravar", "QPushButton", {470, 40, 101, 31}, "Gravar", ""},
    {"lineEdit_procurabairro", "QLineEdit", {20, 140, 441, 22}, "", ""},
    {"pushButton_procurar", "QPushButton", {470, 140, 101, 22}, "Procurar", ""},
    {"tableView_entrega", "QTableView", {20, 170, 551, 431}, "", ""},
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. Helpers belong in the plain private section.
class TstCondominio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    // Condominium list
    void lista_data();
    void lista();
    void listaColunas_data();
    void listaColunas();
    void listaFalha();

    // Condominium register form
    void formularioCondominio_data();
    void formularioCondominio();

    // Neighbourhood fee form
    void formularioPreco_data();
    void formularioPreco();
    void ordemPreco();
    void mascarasPreco_data();
    void mascarasPreco();

    // Condominium street dialog
    void ruaFormulario();
    void ruaGravar_data();
    void ruaGravar();
    void ruaCancelar();
    void ruaGravaDireto();
    void ruaFalha();

private:
    // Condominiums (ids 10 to 14) on fixture streets of the register in use.
    bool carregarCondominios(RegistroRuas registro);
    // Created in initTestCase() and shared by the tests that follow. The widgets are built without
    // being handed it.
    std::unique_ptr<TestDatabase> db;
};

// Runs once, before the other slots. If a check fails here, Qt Test skips the remaining tests,
// which is why they can use db without testing it for null.
void TstCondominio::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    // The streets are loaded only here, so a test that alters their tables has to put them back
    // itself, as listaFalha() does.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

// Qt Test calls this before each test function and again before each data row, so rows stored by
// one case do not upset the counts of the next.
void TstCondominio::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    // ruaFalha() creates this trigger and may return early on a failed check, before its own drop.
    // Left in place, it would refuse the inserts of later tests. Usually there is none, hence "if
    // exists".
    QVERIFY(db->exec(QStringLiteral("drop trigger if exists recusar")));
}

// Selects the register first and returns false, with the table untouched, if that fails. The
// street keys inserted afterwards must belong to the same register, or the list would find no
// streets for them.
bool TstCondominio::carregarCondominios(RegistroRuas registro)
{
    if (!definirRegistro(registro))
        return false;
    // The markers %1 to %5 are filled in order with street keys. The "%" in 'Vila 50% d''Ouro' is
    // followed by a space, so arg() does not take it for a marker, and the doubled quote is SQL
    // for a single one.
    const QString sql = QStringLiteral(
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor,"
        " percentual, extra) values"
        " (10, %1, 'Residencial Jardim do Sol', '200', 4.50, 10, 1.25),"
        " (11, %2, 'Sol Jardim', '12', 5.00, 0, 0),"
        " (12, %3, 'Jardim Aurora', '7', 6.00, 5, 2.00),"
        " (13, %4, 'Jardim Perdido do Sol', '1', 1.00, 0, 0),"
        " (14, %5, 'Vila 50% d''Ouro', '3', 2.00, 0, 0)");
    // Deleting first lets the same ids be inserted again with the keys of another register. Rows
    // with ids below 10 stay and can appear in the full list.
    return db->exec(QStringList{QStringLiteral("delete from condominio where id_condominio>=10"),
                                sql.arg(chave(registro, 5003))
                                    .arg(chave(registro, 5004))
                                    .arg(chave(registro, 5001))
                                    .arg(chave(registro, 5999))
                                    .arg(chave(registro, 5005))});
}

// ---------------------------------------------------------------------------
// Condominium list

void TstCondominio::lista_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("filtro");
    // Names must be written here in sorted order, because coluna() sorts what it reads.
    QTest::addColumn<QStringList>("nomes");

    // Each case runs under both registers with the same expected names, so the search result must
    // not depend on which one is in use.
    for (RegistroRuas r : {RegistroRuas::Dne, RegistroRuas::Cep}) {
        const char *n = nomeRegistro(r);
        // 13 is on a street missing from the register.
        QTest::addRow("%s: todos", n) << r << 0 << ""
                                      << QStringList{"Jardim Aurora", "Residencial Aurora",
                                                     "Residencial Jardim do Sol", "Sol Jardim",
                                                     "Vila 50% d'Ouro"};
        // "Jardim Aurora" is left out because it lacks "sol". "Jardim Perdido do Sol" has both
        // words but is left out because of its street.
        QTest::addRow("%s: duas palavras, qualquer ordem", n)
            << r << 0 << "jardim sol" << QStringList{"Residencial Jardim do Sol", "Sol Jardim"};
        // Only condominium 13 has this word in its name, so an empty list shows that the missing
        // street hides it.
        QTest::addRow("%s: rua fora do registro", n) << r << 0 << "perdido" << QStringList{};
        QTest::addRow("%s: por id", n) << r << 12 << "" << QStringList{"Jardim Aurora"};
        // "Jardim Aurora" does not contain "sol", so finding it proves that a non-zero id makes
        // the filter irrelevant.
        QTest::addRow("%s: id ignora o filtro", n) << r << 12 << "sol" << QStringList{"Jardim Aurora"};
        QTest::addRow("%s: id desconhecido", n) << r << 999 << "" << QStringList{};
        // Unlike 999, condominium 13 does exist in the table. The search by id hides it just as
        // the search by name does.
        QTest::addRow("%s: id de rua fora do registro", n) << r << 13 << "" << QStringList{};
        // A quote separates words; "%" is a wildcard typed by the user.
        QTest::addRow("%s: aspas", n) << r << 0 << "d'ouro" << QStringList{"Vila 50% d'Ouro"};
        // The typed text must remain search words. If its quotes ended the SQL string, the
        // comparison '1'='1' would hold for each row and the list would not be empty.
        QTest::addRow("%s: aspas e comando", n) << r << 0 << "x' or '1'='1" << QStringList{};
        QTest::addRow("%s: percentual", n) << r << 0 << "50%"
                                           << QStringList{"Vila 50% d'Ouro"};
        // The wildcard spans the middle of a name within a single word: "Res", then anything, then
        // "Sol". "Residencial Aurora" fails for want of "Sol", and "Sol Jardim" for want of "Res".
        QTest::addRow("%s: percentual curinga", n) << r << 0 << "Res%Sol"
                                                   << QStringList{"Residencial Jardim do Sol"};
    }
}

void TstCondominio::lista()
{
    QFETCH(RegistroRuas, registro);
    QFETCH(int, id);
    QFETCH(QString, filtro);
    QFETCH(QStringList, nomes);

    QVERIFY(carregarCondominios(registro));
    Condominio tela;
    tela.listaCondominios(id, filtro);
    // Several rows expect an empty list, and a failed statement gives one too. Checking the error
    // first keeps the two apart.
    QVERIFY(!tela.modeloLista()->lastError().isValid());
    QCOMPARE(coluna(*tela.modeloLista(), 1), nomes);
}

void TstCondominio::listaColunas_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::addColumn<QStringList>("esperada");

    // The registers differ in two columns: the street name, with "Rua" in front here and without
    // it under CEP, and the street key in the last column.
    QTest::newRow("dne") << RegistroRuas::Dne
                         << QStringList{"10", "Residencial Jardim do Sol", "Rua São João", "200",
                                        "Jardim das Flores", "4.5", "10", "1.25", "5003"};
    QTest::newRow("cep") << RegistroRuas::Cep
                         << QStringList{"10", "Residencial Jardim do Sol", "São João", "200",
                                        "Jardim das Flores", "4.5", "10", "1.25", "19990101"};
}

void TstCondominio::listaColunas()
{
    QFETCH(RegistroRuas, registro);
    QFETCH(QStringList, esperada);

    QVERIFY(carregarCondominios(registro));
    Condominio tela;
    tela.listaCondominios(10, QString());
    // The reference is used again after the second search below, so the widget has to refill this
    // same model and not replace it.
    const QSqlQueryModel &m = *tela.modeloLista();
    // These two checks come first because linha() reads row 0 and the loop below writes to indexes
    // 5 to 7 of the list.
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 9);
    // Fee, percentage and extra are rewritten below as plain numbers, so that 4.5 and 4.50 both
    // compare as "4.5".
    QStringList lida = linha(m, 0);
    // Money as numbers, whatever the driver's text.
    for (int c : {5, 6, 7})
        lida[c] = QString::number(m.index(0, c).data().toDouble());
    QCOMPARE(lida, esperada);

    // A CEP with a leading zero keeps it.
    if (registro == RegistroRuas::Cep) {
        // Condominium 14 was inserted with the number 9990001, seven digits, yet the list has to
        // show all eight.
        tela.listaCondominios(14, QString());
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.index(0, 8).data().toString(), QStringLiteral("09990001"));
    }
}

void TstCondominio::listaFalha()
{
    QVERIFY(carregarCondominios(RegistroRuas::Dne));
    Condominio tela;
    tela.listaCondominios(0, QString());
    // The list must hold rows before the failure, or finding it empty afterwards would prove
    // nothing.
    QVERIFY(tela.modeloLista()->rowCount() > 0);
    // Without the street register the statement fails: the list empties.
    QVERIFY(db->exec(QStringLiteral("rename table log_bairro to log_bairro_fora")));
    tela.listaCondominios(0, QString());
    // Results are kept in variables and the table is renamed back before they are compared. A
    // failed QCOMPARE returns at once and would leave log_bairro missing for the tests that
    // follow.
    const int linhas = tela.modeloLista()->rowCount();
    const bool erro = tela.modeloLista()->lastError().isValid();
    QVERIFY(db->exec(QStringLiteral("rename table log_bairro_fora to log_bairro")));
    QCOMPARE(linhas, 0);
    QVERIFY(erro);
}

// ---------------------------------------------------------------------------
// Condominium register form

void TstCondominio::formularioCondominio_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");   // text, or the placeholder of a line edit
    QTest::addColumn<bool>("limpar");     // line edits: clear button
    QTest::addColumn<bool>("direita");    // line edits: right-aligned

    struct L {
        const char *nome, *classe, *texto;
        bool limpar, direita;
    };
    // The two flags are read only for line edits; the false values of the other widgets are not
    // compared.
    const L linhas[] = {
        {"lineEdit_buscacondo", "QLineEdit", "", true, false},
        {"pushButton_procurar", "QPushButton", "Procurar", false, false},
        {"tableView_condominio", "QTableView", "", false, false},
        {"pushButton_mostrartodos", "QPushButton", "Listar todos\nCondomínios", false, false},
        {"frame", "QFrame", "", false, false},
        {"label", "QLabel", "Condomínio", false, false},
        {"lineEdit_nome", "QLineEdit", "nome do condomínio", true, false},
        {"label_bairro", "QLabel", "[bairro]", false, false},
        {"pushButton_gravar", "QPushButton", "Gravar", false, false},
        {"label_rua", "QLabel", "[rua]", false, false},
        {"label_3", "QLabel", "Número", false, false},
        {"lineEdit_numero", "QLineEdit", "número", true, false},
        {"pushButton_apagar", "QPushButton", "Apagar\nCondominio", false, false},
        {"label_4", "QLabel", "Valor:R$", false, false},
        {"lineEdit_valor", "QLineEdit", "", true, true},
        {"label_6", "QLabel", "Extra:R$", false, false},
        {"lineEdit_extra", "QLineEdit", "", true, true},
        {"label_5", "QLabel", "Percentual", false, false},
        {"lineEdit_perc", "QLineEdit", "%", true, false},
    };
    // The widget name doubles as the row name, so a failure says which widget is wrong. Texts are
    // decoded as UTF-8 because of their accents.
    for (const L &l : linhas)
        QTest::newRow(l.nome) << QString::fromLatin1(l.nome) << QString::fromLatin1(l.classe)
                              << QString::fromUtf8(l.texto) << l.limpar << l.direita;
}

void TstCondominio::formularioCondominio()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    QFETCH(bool, limpar);
    QFETCH(bool, direita);

    Condominio tela;
    QCOMPARE(tela.objectName(), QStringLiteral("Condominio"));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastro de Condomínios"));
    QCOMPARE(tela.size(), QSize(647, 445));

    QWidget *w = tela.findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    // Compares the exact class name, so a subclass would fail here although the casts below would
    // accept it.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), classe);
    // The order of these casts matters. QLabel and QTableView both derive from QFrame, so the
    // QFrame branch must come last or it would catch them and compare the wrong properties.
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(b->text(), texto);
        // Nothing chosen yet: no save, no delete.
        const bool desligado = nome == QLatin1String("pushButton_gravar")
                               || nome == QLatin1String("pushButton_apagar");
        QCOMPARE(b->isEnabled(), !desligado);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        QCOMPARE(l->text(), texto);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(e->placeholderText(), texto);
        QCOMPARE(e->isClearButtonEnabled(), limpar);
        QCOMPARE(e->inputMask(), QString());
        // Masks out the other alignment bits, so a vertical flag such as AlignVCenter makes no
        // difference.
        QCOMPARE(bool(e->alignment() & Qt::AlignRight), direita);
    } else if (auto *t = qobject_cast<QTableView *>(w)) {
        QVERIFY(t->horizontalHeader()->stretchLastSection());
    } else if (auto *f = qobject_cast<QFrame *>(w)) {
        QCOMPARE(f->frameShape(), QFrame::StyledPanel);
        QCOMPARE(f->frameShadow(), QFrame::Raised);
    }
}

// ---------------------------------------------------------------------------
// Neighbourhood fee form

void TstCondominio::formularioPreco_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mascara");

    for (const LinhaPreco &l : kLinhasPreco)
        QTest::newRow(l.nome) << QString::fromLatin1(l.nome) << QString::fromLatin1(l.classe)
                              << QString::fromUtf8(l.texto) << QString::fromLatin1(l.mascara);
}

void TstCondominio::formularioPreco()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    QFETCH(QString, mascara);

    PrecoEntrega tela;
    QCOMPARE(tela.objectName(), QStringLiteral("PrecoEntrega"));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Preço de Entrega"));
    QCOMPARE(tela.size(), QSize(589, 613));
    QVERIFY(tela.layout());

    QWidget *w = tela.findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), classe);
    // The widgets must be direct children of the form, with no container in between.
    QCOMPARE(w->parentWidget(), static_cast<QWidget *>(&tela));
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(b->text(), texto);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        QCOMPARE(l->text(), texto);
        // Exactly one label, the neighbourhood name, is bold; the others must not be.
        QCOMPARE(l->font().bold(), nome == QLatin1String("label_bairro"));
        if (nome == QLatin1String("label_bairro"))
            QCOMPARE(l->font().pointSize(), 11);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        const bool busca = nome == QLatin1String("lineEdit_procurabairro");
        // A mask can carry its blank character after a semicolon. Only the part before it is
        // compared, so "000.00;_" would count as "000.00", and no mask gives an empty string.
        QCOMPARE(e->inputMask().section(QLatin1Char(';'), 0, 0), mascara);
        QCOMPARE(e->isClearButtonEnabled(), busca);
        if (busca) {
            QCOMPARE(e->toolTip(),
                     QStringLiteral("<html><head/><body><p>Entre com bairro ou rua</p></body></html>"));
        } else {
            // Compares the whole alignment, vertical part included, where the condominium form
            // only tests the right-hand bit.
            QCOMPARE(e->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        }
    }
}

// Laid out, the fee form keeps the rows and columns it was drawn in.
void TstCondominio::ordemPreco()
{
    PrecoEntrega tela;
    // A Qt layout places its children when the window is shown, so this has to succeed before
    // positions are compared.
    QVERIFY(CabeNaTela::mostrar(&tela));
    PosicoesNaForma antes;
    for (const LinhaPreco &l : kLinhasPreco)
        antes << qMakePair(QString::fromLatin1(l.nome), l.g);
    // An empty list means that the order was kept. Otherwise its entries are joined to form the
    // failure message.
    const QStringList trocados = ordemTrocada(&tela, antes);
    QVERIFY2(trocados.isEmpty(), qPrintable(trocados.join(QStringLiteral("; "))));
}

void TstCondominio::mascarasPreco_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");

    // The dot belongs to the mask and is skipped while typing: 1, 2, 3 fill the places before it,
    // 4 and 5 those after.
    QTest::newRow("valor cheio") << "lineEdit_valor" << "12345" << "123.45";
    // With five places filled, the surplus 6 and 7 are dropped and do not push earlier digits out.
    QTest::newRow("valor a mais") << "lineEdit_valor" << "1234567" << "123.45";
    // Letters are refused and text() omits unfilled places, so only the mask's dot remains.
    QTest::newRow("valor letras") << "lineEdit_valor" << "ab" << ".";
    // The refused letter uses up no place: 1 and 2 land side by side, and the third place stays
    // blank, giving "12.".
    QTest::newRow("valor letras no meio") << "lineEdit_valor" << "1a2" << "12.";
    // Places fill from the left, so 2.50 has to be typed with its leading zeros.
    QTest::newRow("extra cheio") << "lineEdit_extra" << "00250" << "002.50";
    QTest::newRow("percentual") << "lineEdit_percentual" << "15" << "15";
    QTest::newRow("percentual a mais") << "lineEdit_percentual" << "1234" << "12";
    // This mask has no fixed character, so nothing is left, not even the dot seen in the fee
    // field.
    QTest::newRow("percentual letras") << "lineEdit_percentual" << "x" << "";
}

void TstCondominio::mascarasPreco()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);

    PrecoEntrega tela;
    tela.show();
    auto *e = tela.findChild<QLineEdit *>(campo);
    QVERIFY(e);
    e->setFocus();
    // Puts the cursor on the first place of the mask without selecting anything. Starting further
    // right would shift the digits and change the expected texts.
    e->home(false);
    QTest::keyClicks(e, digitado);
    QCOMPARE(e->text(), texto);
}

// ---------------------------------------------------------------------------
// Condominium street dialog

void TstCondominio::ruaFormulario()
{
    RuaCondominio d;
    QCOMPARE(d.objectName(), QStringLiteral("RuaCondominio"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Rua de Condomínio"));
    QCOMPARE(d.size(), QSize(582, 164));
    QVERIFY(d.layout());
    // Flags 0: a plain window, not a dialog with its help button.
    QCOMPARE(d.windowType(), Qt::Window);
    QVERIFY(!d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // A new dialog reports no success, so closing it without saving reads as nothing stored.
    QVERIFY(!d.isOk());

    struct L {
        const char *nome, *classe;
        QRect g;
        const char *texto;
    };
    const L linhas[] = {
        {"pushButton_gravar", "QPushButton", {460, 20, 81, 22}, "Gravar"},
        {"pushButton_cancelar", "QPushButton", {460, 50, 81, 22}, "Cancelar"},
        {"label", "QLabel", {90, 20, 271, 16}, "Cadastrar Rua de Condomínio"},
        {"lineEdit_nomerua", "QLineEdit", {50, 100, 361, 22}, "digite o nome da rua"},
        {"label_nomecondo", "QLabel", {100, 60, 251, 20}, "TextLabel"},
    };
    PosicoesNaForma antes;
    for (const L &l : linhas) {
        QWidget *w = d.findChild<QWidget *>(QString::fromLatin1(l.nome));
        QVERIFY2(w, l.nome);
        // For C strings QCOMPARE compares the characters, not the pointers.
        QCOMPARE(w->metaObject()->className(), l.classe);
        antes << qMakePair(QString::fromLatin1(l.nome), l.g);
        if (auto *b = qobject_cast<QPushButton *>(w))
            QCOMPARE(b->text(), QString::fromUtf8(l.texto));
        else if (auto *lb = qobject_cast<QLabel *>(w)) {
            QCOMPARE(lb->text(), QString::fromUtf8(l.texto));
            QCOMPARE(lb->alignment(), Qt::AlignCenter);
        } else if (auto *e = qobject_cast<QLineEdit *>(w))
            QCOMPARE(e->placeholderText(), QString::fromUtf8(l.texto));
    }
    // Needs no null check: the loop above has already found "label" and confirmed that it is a
    // QLabel.
    auto *titulo = d.findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(titulo->font().pointSize(), 12);
    QVERIFY(titulo->font().bold());
    // Laid out, it keeps the rows and columns it was drawn in.
    QVERIFY(CabeNaTela::mostrar(&d));
    const QStringList trocados = ordemTrocada(&d, antes);
    QVERIFY2(trocados.isEmpty(), qPrintable(trocados.join(QStringLiteral("; "))));
}

void TstCondominio::ruaGravar_data()
{
    QTest::addColumn<bool>("dados");      // setDados(5, ...) called
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravada"); // street stored, empty = none
    QTest::addColumn<bool>("fecha");

    QTest::newRow("gravada") << true << "Rua Interna A" << "Rua Interna A" << true;
    // Spaces around the name are trimmed before it is stored.
    QTest::newRow("espaços em volta") << true << "  Rua Interna B " << "Rua Interna B" << true;
    QTest::newRow("nome vazio") << true << "" << "" << false;
    // Trimming leaves nothing, so this is treated like an empty name: no row, and the dialog stays
    // open for another try.
    QTest::newRow("só espaços") << true << "   " << "" << false;
    // Without setDados() there is no condominium to attach the street to. Nothing is stored, yet
    // the dialog closes, unlike with an empty name.
    QTest::newRow("sem condomínio") << false << "Rua Interna A" << "" << true;
}

void TstCondominio::ruaGravar()
{
    QFETCH(bool, dados);
    QFETCH(QString, digitado);
    QFETCH(QString, gravada);
    QFETCH(bool, fecha);

    // Counted before the click and compared as a difference, so the test does not depend on how
    // many streets the fixture holds.
    const int antes = db->contar(QStringLiteral("rua_condominio"));
    RuaCondominio d;
    if (dados)
        d.setDados(5, QStringLiteral("Residencial Jardim do Sol"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *label = d.findChild<QLabel *>(QStringLiteral("label_nomecondo"));
    // "TextLabel" is the text the form starts with, and it stays until setDados() replaces it.
    QCOMPARE(label->text(), dados ? QStringLiteral("Residencial Jardim do Sol") : QStringLiteral("TextLabel"));

    QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_nomerua")), digitado);
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("pushButton_gravar")), Qt::LeftButton);

    QCOMPARE(d.isVisible(), !fecha);
    // isOk() must be true exactly when a street was stored. Being closed is no proof, as the row
    // without a condominium shows.
    QCOMPARE(d.isOk(), !gravada.isEmpty());
    if (gravada.isEmpty()) {
        QCOMPARE(db->contar(QStringLiteral("rua_condominio")), antes);
    } else {
        QCOMPARE(db->contar(QStringLiteral("rua_condominio")), antes + 1);
        // Takes the row with the highest id_ruacondo as the new one and joins both columns into
        // one value, such as "5/Rua Interna A", so a street saved under the wrong condominium
        // fails too.
        QCOMPARE(db->valor(QStringLiteral("select concat(id_condominio, '/', nomerua) from rua_condominio"
                                          " order by id_ruacondo desc limit 1"))
                     .toString(),
                 QStringLiteral("5/") + gravada);
    }
}

void TstCondominio::ruaCancelar()
{
    const int antes = db->contar(QStringLiteral("rua_condominio"));
    RuaCondominio d;
    d.setDados(5, QStringLiteral("Residencial Jardim do Sol"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Name and condominium are both valid here, so the button pressed is the only reason nothing
    // is stored.
    QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_nomerua")), QStringLiteral("Rua X"));
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("pushButton_cancelar")), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(!d.isOk());
    QCOMPARE(db->contar(QStringLiteral("rua_condominio")), antes);
}

void TstCondominio::ruaGravaDireto()
{
    RuaCondominio d;
    const int antes = db->contar(QStringLiteral("rua_condominio"));
    // Called without showing the dialog or calling setDados(): the method works from its arguments
    // and its result tells whether the street was stored.
    QVERIFY(d.GravaRuaCondominio(1, QStringLiteral("Alameda Três")));
    QCOMPARE(db->contar(QStringLiteral("rua_condominio"), QStringLiteral("id_condominio=1 and nomerua='Alameda Três'")), 1);
    QVERIFY(!d.isOk());   // only "Gravar" sets it
    // No condominium: nothing stored.
    QVERIFY(!d.GravaRuaCondominio(0, QStringLiteral("Alameda Órfã")));
    // One more row than before, although two saves were tried: the one for condominium 0 added
    // nothing.
    QCOMPARE(db->contar(QStringLiteral("rua_condominio")), antes + 1);
}

void TstCondominio::ruaFalha()
{
    // Makes the server reject each insert into rua_condominio with an error, SQLSTATE 45000 being
    // the general one for user-defined conditions. Condominium and name are valid, so the failure
    // can only come from the database.
    QVERIFY(db->exec(QStringLiteral(
        "create trigger recusar before insert on rua_condominio for each row"
        " signal sqlstate '45000' set message_text='recusado'")));
    RuaCondominio d;
    d.setDados(1, QStringLiteral("Residencial Aurora"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_nomerua")), QStringLiteral("Rua Y"));
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("pushButton_gravar")), Qt::LeftButton);
    // Closed as after any save; the opener reads the failure from isOk().
    QVERIFY(!d.isVisible());
    QVERIFY(!d.isOk());
    // The direct call meets the same trigger and must report the failure through its return value.
    QVERIFY(!d.GravaRuaCondominio(1, QStringLiteral("Rua Z")));
    // Reached only if the checks above pass; otherwise init() removes the trigger before another
    // test runs.
    QVERIFY(db->exec(QStringLiteral("drop trigger recusar")));
}

// Creates the application object that widgets need and runs the slots. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstCondominio)
#include "tst_condominio.moc"
