/*
 * Runs the delivery form Entrega and the function turnoTaxaReduzida() against a test database and
 * compares widgets, list models and stored rows with fixed expectations. The database and the
 * street registers are loaded once; the store's delivery data is loaded again before each test
 * row, so a test may change prices, switch rows off or empty tables. Screens come from abrir(),
 * which just builds the form, or iniciar(), which also runs its set-up; both fix the street
 * register first. Failures are provoked with a renamed table or a trigger that refuses a write,
 * and cleanup() then restores the process-wide state and drops the triggers.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "delivery/entrega.h"
#include "delivery/turnotaxa.h"
#include "support/dialogosteste.h"
#include "support/entregafixture.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QMessageBox>
#include <QSet>

#include <functional>
#include <memory>

// Lets the register travel through the addColumn() and QFETCH of the data-driven tests, which
// carry their values in a QVariant.
Q_DECLARE_METATYPE(RegistroRuas)

namespace {

// Streets and a neighbourhood added to the shared street fixture, in both
// registers: Rua das Flores and Rua dos Ipês in Centro, Jardim Europa.
const QStringList kRuasExtras = {
    QStringLiteral("insert into log_bairro values (7004, 'SP', 9001, 'Jardim Europa', 'Jd Europa')"),
    QStringLiteral("insert into cepbr_bairro values (7004, 9001, 'Jardim Europa')"),
    QStringLiteral("insert into log_logradouro values (5006, 'SP', 9001, 7001, 'Rua', 'das Flores',"
                   " 'Rua das Flores', '19990003', 'das Flores', '', 'S', 'N', 'N'),"
                   " (5007, 'SP', 9001, 7001, 'Rua', 'dos Ipês', 'Rua dos Ipês', '19990004', 'dos Ipes',"
                   " '', 'S', 'N', 'N')"),
    QStringLiteral("insert into cepbr_endereco values ('19990003', 'das Flores', 'Rua', '', 'Vila Fictícia',"
                   " 9001, 7001), ('19990004', 'dos Ipês', 'Rua', '', 'Vila Fictícia', 9001, 7001)"),
};

// Street key of a fixture street in a register: the DNE number or the CEP.
int chave(RegistroRuas registro, int logNu)
{
    // Fixture number to CEP. Street 5003 is 5003 in the DNE register and 19990101 in the CEP
    // register. A number absent from this map gives 0 for Cep, so a street added to the fixture
    // needs an entry here before a CEP test can use it.
    static const QMap<int, int> ceps = {{5001, 19990001}, {5002, 19990002}, {5003, 19990101},
                                        {5004, 39990001}, {5006, 19990003}, {5007, 19990004}};
    return registro == RegistroRuas::Cep ? ceps.value(logNu) : logNu;
}

// Display texts of one column, in the model's row order. Tests that compare the result directly
// therefore also pin the order of the rows; those that don't care about order pass it through
// ordenada().
QStringList coluna(const QAbstractItemModel &model, int c)
{
    QStringList lista;
    for (int r = 0; r < model.rowCount(); ++r)
        lista << model.index(r, c).data().toString();
    return lista;
}

// Takes the list by value, so the sort works on a copy and the caller's list keeps its order.
QStringList ordenada(QStringList lista)
{
    lista.sort();
    return lista;
}

// Builds a moment in one fixed week, with diaSemana from 1 for Monday to 7 for Sunday: 3 gives
// Wednesday 16/12/2026. A text longer than eight characters is read with milliseconds, so
// "14:00:00.001" can fall just after the end of a shift, while "14:00:00" uses the short format.
QDateTime momento(int diaSemana, const QString &hora)
{
    // 14/12/2026 is a Monday.
    return QDateTime(QDate(2026, 12, 13).addDays(diaSemana),
                     QTime::fromString(hora, hora.size() > 8 ? QStringLiteral("hh:mm:ss.zzz")
                                                             : QStringLiteral("hh:mm:ss")));
}

// Selects which of the four batch writes a row of lotes() calls: two act on entrega_ruas, two on
// entrega.
enum class Lote { StatusRuas, StatusBairros, PrecosBairros, PrecosRuas };

// Texts of a visible table's column, through whatever model it shows.
QStringList colunaTabela(QTableView *tabela, int c)
{
    // A null table or one with no model gives a one-entry list instead of a crash, so the
    // comparison in the test fails with a readable text.
    return tabela && tabela->model() ? coluna(*tabela->model(), c) : QStringList{QStringLiteral("sem modelo")};
}

QStringList itens(QComboBox *combo)
{
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << combo->itemText(i);
    return lista;
}

// Header texts in the order of the column numbers asked for, not in the order shown on screen.
QStringList titulos(QTableView *tabela, const QList<int> &colunas)
{
    QStringList lista;
    for (int c : colunas)
        lista << tabela->model()->headerData(c, Qt::Horizontal).toString();
    return lista;
}

// Numbers of the hidden columns, ascending, so a test can compare them with a literal list.
QList<int> ocultas(QTableView *tabela)
{
    QList<int> lista;
    for (int c = 0; c < tabela->model()->columnCount(); ++c)
        if (tabela->isColumnHidden(c))
            lista << c;
    return lista;
}

// First row whose text in that column equals the whole of `texto`, or -1 when none does. A table
// without a model also ends in -1, unless the text sought is the placeholder of colunaTabela().
int linhaCom(QTableView *tabela, int c, const QString &texto)
{
    return colunaTabela(tabela, c).indexOf(texto);
}

// A click on a row of a shown table, on its first visible column.
void clicarLinha(QTableView *tabela, int linha)
{
    // A hidden column has no visible rectangle to click, so the first visible one is looked for.
    // The table needs at least one visible column.
    int c = 0;
    while (tabela->isColumnHidden(c))
        ++c;
    const QModelIndex indice = tabela->model()->index(linha, c);
    // Scrolling comes before visualRect(): a row outside the viewport has its rectangle outside
    // too, and the click would miss it.
    tabela->scrollTo(indice);
    QTest::mouseClick(tabela->viewport(), Qt::LeftButton, Qt::NoModifier, tabela->visualRect(indice).center());
}

// Chooses an item as a click in the box's list does: current index, then
// both activated signals.
void escolher(QComboBox *combo, const QString &texto)
{
    const int indice = combo->findText(texto);
    // QVERIFY2 leaves just this helper when the text is not in the box; the calling test is marked
    // as failed but goes on running.
    QVERIFY2(indice >= 0, qPrintable(texto));
    // setCurrentIndex() emits the change of index but not activated(), which Qt keeps for a choice
    // made by the user. The two calls that follow emit it by name, once with the index and once
    // with the text, so slots tied to either overload run.
    combo->setCurrentIndex(indice);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, indice));
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, texto));
}

} // namespace

// Stands after the unnamed namespace because the macro specialises a Qt template and has to be
// used at global scope.
Q_DECLARE_METATYPE(Lote)

class TstEntrega : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in order of declaration and takes a slot ending in _data as
    // the source of rows for the slot of the same name. initTestCase() runs once, init() and
    // cleanup() around each row, so a test can't count on changes made by the one before it.
    void initTestCase();
    void init();
    void cleanup();

    // Store operations, once per street register
    void ruasAtendidas_data();
    void ruasAtendidas();
    void ruasAtendidasFalha();
    void bairrosAtendidos_data();
    void bairrosAtendidos();
    void inserirRuas_data();
    void inserirRuas();
    void inserirRuasFalhaDesfaz_data();
    void inserirRuasFalhaDesfaz();
    void lotes_data();
    void lotes();
    void mediasEExtras_data();
    void mediasEExtras();

    // Reduced-fee shifts
    void turnoReduzido_data();
    void turnoReduzido();

    // Form
    void formulario_data();
    void formulario();
    void abasEPropriedades();
    void paresDeTurno();
    void percentualReduzido();
    void percentualReduzidoFalha();

    // Set-up, lists and searches
    void valoresDosBotoes_data();
    void valoresDosBotoes();
    void calcularDistancias_data();
    void calcularDistancias();
    void iniciarBairros_data();
    void iniciarBairros();
    void iniciarRuas_data();
    void iniciarRuas();
    void estadosECidades();
    void buscaBairros_data();
    void buscaBairros();
    void buscaSemTexto();
    void buscaParadaEmCaixa();
    void buscaRuas_data();
    void buscaRuas();

    // Neighbourhood fee edit and street pick
    void taxaBairro_data();
    void taxaBairro();
    void taxaBairroRecusada_data();
    void taxaBairroRecusada();
    void ruaEscolhida_data();
    void ruaEscolhida();

    // Tab "Turnos"
    void turnosPadrao();
    void turnosSalvar();
    void turnosRecusados_data();
    void turnosRecusados();
    void turnosHabilitaTurno2();
    void turnosCurtos_data();
    void turnosCurtos();
    void turnosFalhaGravacao();

    // Tab "Distância" and the figures of tab "Configuração"
    void valoresPorKm();
    void faixaNova();
    void faixaAlterada();
    void faixaRecusas();
    void faixaFalhaGravacao();
    void extrasCondominio_data();
    void extrasCondominio();
    void extrasFalha();
    void mediasNaConfiguracao();

    // Delivery price files
    void exportarBairros();
    void reimportarBairros_data();
    void reimportarBairros();
    void reimportarRecusas();
    void reimportarRuas();
    void planilhaBairros_data();
    void planilhaBairros();
    void planilhaBairrosImporta();
    void planilhaRuas();
    void procurarPrecos();

    // Upkeep and the distance refresh
    void inserirBairros_data();
    void inserirBairros();
    void apagarSelecao_data();
    void apagarSelecao();
    void statusBairros_data();
    void statusBairros();
    void inserirRuasTela_data();
    void inserirRuasTela();
    void statusRuas();
    void alterarKm();
    void calcularDistanciasRuas_data();
    void calcularDistanciasRuas();
    void calcularDistanciasParadas_data();
    void calcularDistanciasParadas();
    void calcularDistanciasOcupado();

private:
    std::unique_ptr<Entrega> abrirTurnos(ModalDriver &driver);
    std::unique_ptr<Entrega> abrir(RegistroRuas registro);
    // `preparar` runs once the register and the fee mode are set, before the screen reads them.
    std::unique_ptr<Entrega> iniciar(RegistroRuas registro, bool porBairro, bool mostrar = false,
                                     const std::function<bool()> &preparar = {});
    int idRua(RegistroRuas registro, int logNu);
    int idBairro(int baiNu);
    QString estado(const QString &tabela);

    // Created in initTestCase() and shared by the whole run. What makes tests independent is the
    // reload in init(), not a new database.
    std::unique_ptr<TestDatabase> db;
};

// Loads what the tests share for the whole run. The extra rows go in last because they point to
// city 9001 and neighbourhood 7001 of the street fixture. A failed check here makes Qt Test skip
// the test functions, so they needn't check the connection again.
void TstEntrega::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY(db->exec(kRuasExtras));
}

// Puts the store's delivery data back before each row. The configuration rows are deleted as well
// because turnoReduzido() has cases in which tag 45 or 46 must not exist: a null column there
// writes nothing and relies on this delete.
void TstEntrega::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY(db->exec({QStringLiteral("drop trigger if exists recusar"),
                      QStringLiteral("delete from config where tag in (45, 46, 56)")}));
}

// Undoes what outlives a test object: the environment variable, the globals, the fixed clock and
// the triggers. It has to happen here because a failed QVERIFY returns from the test at once,
// before any clean-up at its end, and a trigger left behind would refuse the writes of the
// following tests. Renamed tables are not restored here, so a test that renames one must rename it
// back before its next check.
void TstEntrega::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    gIdPizzaria = 0;
    gUsername.clear();
    gTipoUsuario = 0;
    Relogio::liberar();
    db->exec(QStringLiteral("drop trigger if exists recusar"));
    db->exec(QStringLiteral("drop trigger if exists recusar_del"));
}

// Builds the form without running IniciarTela(), which is enough for calling its store operations
// directly. The register is set before the constructor runs. Null means the register could not be
// set, so callers check the pointer first.
std::unique_ptr<Entrega> TstEntrega::abrir(RegistroRuas registro)
{
    if (!definirRegistro(registro))
        return nullptr;
    return std::make_unique<Entrega>();
}

// Builds the form and runs its set-up in a fixed order: register and fee mode, then `preparar`,
// then the constructor and IniciarTela(). Data that the screen must show from the start therefore
// belongs in `preparar`; written after the return, it comes too late for the first read. Any step
// that fails gives null.
std::unique_ptr<Entrega> TstEntrega::iniciar(RegistroRuas registro, bool porBairro, bool mostrar,
                                             const std::function<bool()> &preparar)
{
    if (!definirRegistro(registro) || !definirTaxaPorBairro(porBairro))
        return nullptr;
    if (preparar && !preparar())
        return nullptr;
    auto tela = std::make_unique<Entrega>();
    // The driver lives just as long as this function. A test that opens dialogs later needs its
    // own driver.
    ModalDriver driver;
    // With no shift 2 saved, opening says so.
    driver.responder(QMessageBox::Ok);
    tela->IniciarTela(nullptr);
    // A driver that is not satisfied leaves a warning in the log and the screen is still returned,
    // so this alone doesn't fail the test.
    if (!driver.ok())
        qWarning("%s", qPrintable(driver.relatorio()));
    if (mostrar) {
        // Needed by tests that send mouse events: waiting until the window is exposed makes sure
        // the widgets have their real geometry before a click is aimed at them.
        tela->show();
        if (!QTest::qWaitForWindowExposed(tela.get()))
            return nullptr;
    }
    return tela;
}

// Id of the store's own row for a fixture street. The street key is translated by chave() because
// entrega_ruas holds the key of the register in use.
int TstEntrega::idRua(RegistroRuas registro, int logNu)
{
    return db->valor(QStringLiteral("select id_entregaruas from entrega_ruas where log_nu_sequencial=%1")
                         .arg(chave(registro, logNu)))
        .toInt();
}

// Takes no register, unlike idRua(): neighbourhood numbers are the same in both, as with 7004 for
// Jardim Europa.
int TstEntrega::idBairro(int baiNu)
{
    return db->valor(QStringLiteral("select id_entrega from entrega where bai_nu_sequencial=%1").arg(baiNu)).toInt();
}

// Takes a snapshot of a fee table as one text, so that "nothing changed" becomes a single string
// comparison. Each row gives id/ativo/valor/percentual/extra/valorred, and ordering by id makes
// two snapshots comparable. concat_ws skips a null column, which shortens that row's part without
// losing the rest. MySQL cuts group_concat at group_concat_max_len, so this suits small fixture
// tables.
QString TstEntrega::estado(const QString &tabela)
{
    const QString id = tabela == QLatin1String("entrega") ? QStringLiteral("id_entrega") : QStringLiteral("id_entregaruas");
    return db->valor(QStringLiteral("select group_concat(concat_ws('/', %1, ativo, valor, percentual, extra,"
                                    " valorred) order by %1 separator ' ') from %2")
                         .arg(id, tabela))
        .toString();
}

// ---------------------------------------------------------------------------
// Store operations

void TstEntrega::ruasAtendidas_data()
{
    // The same cases run for both registers, because the result must not depend on which one the
    // store uses. The flags they rely on are set in ruasAtendidas(): Avenida Brasil off, Rua São
    // João and Rua das Flores on.
    QTest::addColumn<RegistroRuas>("registro");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("ruas");

    for (RegistroRuas r : {RegistroRuas::Dne, RegistroRuas::Cep}) {
        const char *nome = r == RegistroRuas::Dne ? "dne" : "cep";
        // Order: neighbourhood, then street.
        QTest::addRow("%s: nome ou bairro", nome) << r << "flor" << 1
                                                  << QStringList{"Rua das Flores", "Rua São João"};
        // Travessa do Mirante leads although its name sorts last: the neighbourhood is compared
        // before the street.
        QTest::addRow("%s: vazio, ativas", nome)
            << r << "" << 1
            << QStringList{"Travessa do Mirante", "Rua das Acácias", "Rua das Flores", "Rua São João"};
        QTest::addRow("%s: vazio, desligadas", nome) << r << "" << 0 << QStringList{"Avenida Brasil"};
        QTest::addRow("%s: desligada fora do status", nome) << r << "brasil" << 1 << QStringList{};
        // The underscore reaches the query as the LIKE wildcard for one character, so "Jard_m"
        // matches "Jardim".
        QTest::addRow("%s: curinga do usuário", nome) << r << "Jard_m" << 1 << QStringList{"Rua São João"};
    }
}

// Changes three served streets after the form is built, then reads them through leentregaruas().
// Comparing the names directly checks both the filter and the order.
void TstEntrega::ruasAtendidas()
{
    QFETCH(RegistroRuas, registro);
    QFETCH(QString, filtro);
    QFETCH(int, status);
    QFETCH(QStringList, ruas);

    auto tela = abrir(registro);
    QVERIFY(tela);
    // Rua São João served again, Avenida Brasil switched off, Rua das Flores served.
    QVERIFY(db->exec({QStringLiteral("update entrega_ruas set ativo=1 where log_nu_sequencial=%1")
                          .arg(chave(registro, 5003)),
                      QStringLiteral("update entrega_ruas set ativo=0 where log_nu_sequencial=%1")
                          .arg(chave(registro, 5002)),
                      QStringLiteral("insert into entrega_ruas (log_nu_sequencial, valor, ativo, valorred,"
                                     " tipo_log, log_no, log_nome, id_bairro, bairro, cidade, id_cidade, uf)"
                                     " values (%1, 1.5, 1, 0.5, 'Rua', 'das Flores', 'Rua das Flores', 7001,"
                                     " 'Centro', 'Vila Fictícia', 9001, 'SP')")
                          .arg(chave(registro, 5006))}));

    QSqlQueryModel model;
    QVERIFY(tela->leentregaruas(filtro, status, &model));
    QCOMPARE(model.columnCount(), 12);
    QCOMPARE(coluna(model, 1), ruas);

    // The twelve columns of one row, in order.
    if (ruas.contains(QStringLiteral("Rua São João"))) {
        // The position in the expected list is also the row in the model, since the two were
        // compared just before.
        const int r = ruas.indexOf(QStringLiteral("Rua São João"));
        auto v = [&model, r](int c) { return model.index(r, c).data(); };
        QCOMPARE(v(0).toInt(), idRua(registro, 5003));
        QCOMPARE(v(2).toString(), QStringLiteral("Jardim das Flores"));
        QCOMPARE(v(3).toString(), QStringLiteral("Vila Fictícia"));
        QCOMPARE(v(4).toDouble(), 4.2);
        QCOMPARE(v(5).toInt(), 1);
        // The key column follows the register: 5003 for DNE, 19990101 for CEP. The other values of
        // the row are the same in both.
        QCOMPARE(v(6).toInt(), chave(registro, 5003));
        QCOMPARE(v(7).toDouble(), 0.0);
        QCOMPARE(v(8).toString(), QStringLiteral("SP"));
        QCOMPARE(v(9).toString(), QStringLiteral("Rua"));
        QCOMPARE(v(10).toString(), QStringLiteral("São João"));
        QCOMPARE(v(11).toInt(), 7002);
    }
}

// Checks that a failed read answers false and leaves the model with the rows it already had.
void TstEntrega::ruasAtendidasFalha()
{
    auto tela = abrir(RegistroRuas::Cep);
    QVERIFY(tela);
    QSqlQueryModel model;
    QVERIFY(tela->leentregaruas(QString(), 1, &model));
    // Three rows are needed beforehand: with an empty list, "kept" and "emptied" would look the
    // same.
    const QStringList antes = coluna(model, 1);
    QCOMPARE(antes.size(), 3);

    QVERIFY(db->exec(QStringLiteral("rename table entrega_ruas to entrega_ruas_fora")));
    const bool ok = tela->leentregaruas(QStringLiteral("mirante"), 1, &model);
    // The table gets its name back before `ok` is checked. In the other order a failed check would
    // return early and leave the later tests without the table.
    QVERIFY(db->exec(QStringLiteral("rename table entrega_ruas_fora to entrega_ruas")));
    QVERIFY(!ok);
    QCOMPARE(coluna(model, 1), antes);
}

void TstEntrega::bairrosAtendidos_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("bairros");

    for (RegistroRuas r : {RegistroRuas::Dne, RegistroRuas::Cep}) {
        const char *nome = r == RegistroRuas::Dne ? "dne" : "cep";
        // Both words have to match, in any part of the name: "jardim flores" leaves out Jardim
        // Europa, which "jardim" alone finds.
        QTest::addRow("%s: as duas palavras", nome) << r << "jardim flores" << 1 << QStringList{"Jardim das Flores"};
        QTest::addRow("%s: uma palavra", nome) << r << "jardim" << 1
                                               << QStringList{"Jardim das Flores", "Jardim Europa"};
        // The filter also looks at the fee: "5" finds Centro, whose fee the test sets to 5.50.
        QTest::addRow("%s: pela taxa", nome) << r << "5" << 1 << QStringList{"Centro"};
        QTest::addRow("%s: vazio, ativos", nome) << r << "" << 1
                                                 << QStringList{"Centro", "Jardim das Flores", "Jardim Europa"};
        QTest::addRow("%s: vazio, desligados", nome) << r << "" << 0 << QStringList{"Alto da Colina"};
        // A quote in the filter acts as a space, so "jardim'flores" gives the same as "jardim
        // flores", and a quote alone the same as an empty filter.
        QTest::addRow("%s: aspas como espaço", nome) << r << "jardim'flores" << 1
                                                     << QStringList{"Jardim das Flores"};
        QTest::addRow("%s: aspas sozinhas", nome) << r << "'" << 1
                                                  << QStringList{"Centro", "Jardim das Flores", "Jardim Europa"};
    }
}

// Compares names without order, because the two registers sort differently; the order is checked
// separately, on the full list of active neighbourhoods. Jardim Europa is inserted with a
// different value for fee, percentage, extra and reduced fee, except where the numbers 1 and 2
// stay low, so that swapped columns show up.
void TstEntrega::bairrosAtendidos()
{
    QFETCH(RegistroRuas, registro);
    QFETCH(QString, filtro);
    QFETCH(int, status);
    QFETCH(QStringList, bairros);

    auto tela = abrir(registro);
    QVERIFY(tela);
    QVERIFY(db->exec({QStringLiteral("update entrega set valor=5.50 where bai_nu_sequencial=7001"),
                      QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor,"
                                     " percentual, extra, ativo, valorred) values (7004, 9001, 8, 1, 2, 1, 6)")}));

    QSqlQueryModel model;
    tela->leentregabairros(filtro, status, &model);
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(ordenada(coluna(model, 3)), ordenada(bairros));

    if (filtro.isEmpty() && status == 1) {
        // The DNE list puts unpriced neighbourhoods first (by fee); the CEP list goes by name.
        QCOMPARE(coluna(model, 3).first(), registro == RegistroRuas::Dne ? QStringLiteral("Jardim das Flores")
                                                                          : QStringLiteral("Centro"));
        const int r = coluna(model, 3).indexOf(QStringLiteral("Jardim Europa"));
        const QVariantList esperado = {idBairro(7004), 7004, 9001, QStringLiteral("Jardim Europa"),
                                       QStringLiteral("Vila Fictícia"), 8.0, 1.0, 2.0, 6.0};
        for (int c = 0; c < esperado.size(); ++c) {
            // Money and percentages are compared as numbers, so 8 and 8.00 count as equal. Ids and
            // names are compared as text, whatever type the driver gives them.
            if (esperado.at(c).userType() == QMetaType::Double)
                QCOMPARE(model.index(r, c).data().toDouble(), esperado.at(c).toDouble());
            else
                QCOMPARE(model.index(r, c).data().toString(), esperado.at(c).toString());
        }
    }

    // A failing statement leaves the list empty.
    QVERIFY(db->exec(QStringLiteral("rename table entrega to entrega_fora")));
    // The function returns nothing, so the empty model is the sign of failure. This differs from
    // leentregaruas(), which keeps the old rows and answers false.
    tela->leentregabairros(filtro, status, &model);
    QVERIFY(db->exec(QStringLiteral("rename table entrega_fora to entrega")));
    QCOMPARE(model.rowCount(), 0);
}

// One row per register; other tests reuse it by calling it from their own _data slot.
void TstEntrega::inserirRuas_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::newRow("dne") << RegistroRuas::Dne;
    QTest::newRow("cep") << RegistroRuas::Cep;
}

// Checks which of the chosen keys become rows and with what values. insereRuasEntrega() gets the
// keys together with the list of the city's streets, so the list has to be read first.
void TstEntrega::inserirRuas()
{
    QFETCH(RegistroRuas, registro);
    auto tela = abrir(registro);
    QVERIFY(tela);
    // Rua São João is in the store's fixture, so it is removed first to be the one street the call
    // can really insert.
    QVERIFY(db->exec(QStringLiteral("delete from entrega_ruas where log_nu_sequencial=%1").arg(chave(registro, 5003))));
    const int antes = db->contar(QStringLiteral("entrega_ruas"));

    QSqlQueryModel ruas;
    tela->lerRuasCidade(QString(), 9001, &ruas);
    // Five streets of city 9001: 5001, 5002, 5003, 5006 and 5007. Street 5004 is not among them.
    QCOMPARE(ruas.rowCount(), 5);

    // Unknown key, São João twice, Acácias already served (switched off: still served).
    QVERIFY(db->exec(QStringLiteral("update entrega_ruas set ativo=0 where log_nu_sequencial=%1")
                         .arg(chave(registro, 5001))));
    // The second São João is given as text, so the duplicate has to be recognised by value and not
    // by type. Of four keys just one leads to a new row, hence `antes + 1`.
    const QVariantList chaves = {123456, chave(registro, 5003), QString::number(chave(registro, 5003)),
                                 chave(registro, 5001)};
    QVERIFY(tela->insereRuasEntrega(chaves, &ruas));
    QCOMPARE(db->contar(QStringLiteral("entrega_ruas")), antes + 1);
    QCOMPARE(db->contar(QStringLiteral("entrega_ruas"),
                        QStringLiteral("log_nu_sequencial=%1").arg(chave(registro, 5001))), 1);

    // A new street starts active with a fee of -1.00, the mark for a price not yet set. concat_ws
    // would drop a null state without a trace, so ifnull turns it into a visible word.
    const QString linha = db->valor(
        QStringLiteral("select concat_ws('|', valor, percentual, extra, ativo, valorred, tipo_log, log_no, log_nome,"
                       " id_bairro, bairro, cidade, id_cidade, ifnull(uf, 'nulo')) from entrega_ruas where"
                       " log_nu_sequencial=%1").arg(chave(registro, 5003))).toString();
    // The DNE list has no state or city number.
    QCOMPARE(linha, QStringLiteral("-1.00|0.00|0.00|1|0.00|Rua|São João|Rua São João|7002|Jardim das Flores|"
                                   "Vila Fictícia|%1")
                        .arg(registro == RegistroRuas::Cep ? QStringLiteral("9001|SP") : QStringLiteral("0|nulo")));

    // Nothing to insert still commits and answers true.
    QVERIFY(tela->insereRuasEntrega({}, &ruas));
    QVERIFY(tela->insereRuasEntrega({999}, &ruas));
}

void TstEntrega::inserirRuasFalhaDesfaz_data()
{
    inserirRuas_data();
}

// Checks that the insert is all or nothing. The trigger refuses Rua São João, the third of five
// keys, so rows accepted before it must be gone again afterwards.
void TstEntrega::inserirRuasFalhaDesfaz()
{
    QFETCH(RegistroRuas, registro);
    auto tela = abrir(registro);
    QVERIFY(tela);
    // With the table empty at the start, a count of 0 after the failure proves the rollback
    // directly, and 5 proves the later success.
    QVERIFY(db->exec(QStringLiteral("delete from entrega_ruas")));
    QSqlQueryModel ruas;
    tela->lerRuasCidade(QString(), 9001, &ruas);

    QVERIFY(db->exec(QStringLiteral("create trigger recusar before insert on entrega_ruas for each row"
                                    " if new.log_nu_sequencial=%1 then signal sqlstate '45000' set"
                                    " message_text='recusado'; end if")
                         .arg(chave(registro, 5003))));
    const QVariantList chaves = {chave(registro, 5001), chave(registro, 5002), chave(registro, 5003),
                                 chave(registro, 5006), chave(registro, 5007)};
    QVERIFY(!tela->insereRuasEntrega(chaves, &ruas));
    QCOMPARE(db->contar(QStringLiteral("entrega_ruas")), 0);

    QVERIFY(db->exec(QStringLiteral("drop trigger recusar")));
    // The same form and the same keys again: a failed batch must not leave the connection inside a
    // broken transaction.
    QVERIFY(tela->insereRuasEntrega(chaves, &ruas));
    QCOMPARE(db->contar(QStringLiteral("entrega_ruas")), 5);
}

void TstEntrega::lotes_data()
{
    QTest::addColumn<Lote>("lote");
    QTest::addColumn<QString>("caso");

    const QList<QPair<const char *, Lote>> lotes = {{"status ruas", Lote::StatusRuas},
                                                    {"status bairros", Lote::StatusBairros},
                                                    {"preços bairros", Lote::PrecosBairros},
                                                    {"preços ruas", Lote::PrecosRuas}};
    // Four batches by five cases, twenty rows. lotes() picks the case by comparing this text, so a
    // renamed case has to be changed there too.
    for (const auto &l : lotes)
        for (const char *caso : {"ok", "falha na segunda", "listas desiguais", "vazias", "valor inválido"})
            QTest::addRow("%s: %s", l.first, caso) << l.second << QString::fromUtf8(caso);
}

// Runs one batch write of three rows and checks that it is stored whole or not at all. The
// parallel lists are prepared once and then bent for the case in hand. Apart from "ok", each case
// must leave the table exactly as it was.
void TstEntrega::lotes()
{
    QFETCH(Lote, lote);
    QFETCH(QString, caso);

    auto tela = abrir(RegistroRuas::Dne);
    QVERIFY(tela);
    const bool ruas = lote == Lote::StatusRuas || lote == Lote::PrecosRuas;
    const QString tabela = ruas ? QStringLiteral("entrega_ruas") : QStringLiteral("entrega");
    // The batch needs three neighbourhood rows, and this adds the third, 7004.
    if (!ruas)
        QVERIFY(db->exec(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo)"
                                        " values (7004, 9001, 3, 1)")));
    const QVariantList ids = ruas ? QVariantList{idRua(RegistroRuas::Dne, 5001), idRua(RegistroRuas::Dne, 5003),
                                                 idRua(RegistroRuas::Dne, 5004)}
                                  : QVariantList{idBairro(7001), idBairro(7003), idBairro(7004)};

    // Refuses the second id, so the first row may already have been updated when the error comes.
    // Without a rollback the snapshot would show that change.
    if (caso == QStringLiteral("falha na segunda"))
        QVERIFY(db->exec(QStringLiteral("create trigger recusar before update on %1 for each row if new.%2=%3"
                                        " then signal sqlstate '45000' set message_text='recusado'; end if")
                             .arg(tabela, ruas ? QStringLiteral("id_entregaruas") : QStringLiteral("id_entrega"))
                             .arg(ids.at(1).toInt())));

    QVariantList idsUsados = ids;
    QVariantList status = {0, 1, 0};
    // Covers the forms a fee may arrive in: a number, a text with a decimal comma and a value
    // above a thousand. They must be stored as 12.50, 7.25 and 1250.00.
    QVariantList valores = {12.5, QStringLiteral("7,25"), 1250.0};
    QVariantList outros = {1.0, 2.0, 3.0};
    // Three ids against two values: the batch has to be refused as a whole, not written for the
    // first two.
    if (caso == QStringLiteral("listas desiguais"))
        status.removeLast(), valores.removeLast();
    if (caso == QStringLiteral("vazias"))
        idsUsados.clear(), status.clear(), valores.clear(), outros.clear();
    // The bad value stands last, so a batch that wrote row by row without undoing would leave two
    // changed rows behind.
    if (caso == QStringLiteral("valor inválido"))
        status[2] = QStringLiteral("x"), valores[2] = QStringLiteral("doze");

    // Taken after the extra row and the trigger are in place, so that the comparison covers just
    // the batch itself.
    const QString antes = estado(tabela);
    bool ok = false;
    switch (lote) {
    case Lote::StatusRuas: ok = tela->gravaStatusRuas(idsUsados, status); break;
    case Lote::StatusBairros: ok = tela->gravaStatusBairros(idsUsados, status); break;
    case Lote::PrecosBairros: ok = tela->atualizaPrecosBairros(idsUsados, valores, outros, outros, outros); break;
    case Lote::PrecosRuas: ok = tela->atualizaPrecosRuas(idsUsados, valores, outros); break;
    }

    if (caso != QStringLiteral("ok")) {
        // Empty lists are a success with nothing to do; the other three failing cases must answer
        // false.
        QCOMPARE(ok, caso == QStringLiteral("vazias"));
        QCOMPARE(estado(tabela), antes);
        return;
    }
    QVERIFY(ok);
    const QString id = ruas ? QStringLiteral("id_entregaruas") : QStringLiteral("id_entrega");
    for (int i = 0; i < 3; ++i) {
        const QString onde = QStringLiteral("%1=%2").arg(id).arg(ids.at(i).toInt());
        switch (lote) {
        case Lote::StatusRuas:
        case Lote::StatusBairros:
            QCOMPARE(db->contar(tabela, onde + QStringLiteral(" and ativo=%1").arg(status.at(i).toInt())), 1);
            break;
        case Lote::PrecosBairros:
            // `outros` was passed for percentage, extra and reduced fee alike, so the first row
            // must read 12.50|1.00|1.00|1.00 and the third 1250.00|3.00|3.00|3.00.
            QCOMPARE(db->valor(QStringLiteral("select concat_ws('|', valor, percentual, extra, valorred) from entrega"
                                              " where ") + onde).toString(),
                     QStringList({QStringLiteral("12.50"), QStringLiteral("7.25"), QStringLiteral("1250.00")}).at(i)
                         + QStringLiteral("|%1|%1|%1").arg(outros.at(i).toDouble(), 0, 'f', 2));
            break;
        case Lote::PrecosRuas:
            // Streets have just fee and reduced fee in this batch: the second row must read
            // 7.25|2.00.
            QCOMPARE(db->valor(QStringLiteral("select concat_ws('|', valor, valorred) from entrega_ruas where ")
                               + onde).toString(),
                     QStringList({QStringLiteral("12.50"), QStringLiteral("7.25"), QStringLiteral("1250.00")}).at(i)
                         + QStringLiteral("|%1").arg(outros.at(i).toDouble(), 0, 'f', 2));
            break;
        }
    }
}

void TstEntrega::mediasEExtras_data()
{
    inserirRuas_data();
}

// Checks the two summary lists against the store's fixture as loaded, without changing it first.
void TstEntrega::mediasEExtras()
{
    QFETCH(RegistroRuas, registro);
    auto tela = abrir(registro);
    QVERIFY(tela);

    QSqlQueryModel medias;
    tela->lerMediasBairros(&medias);
    // Centro: 2.5 and -1 (unset values count); São João is switched off.
    QCOMPARE(ordenada(coluna(medias, 0)), (QStringList{"Alto da Colina", "Centro"}));
    const int centro = coluna(medias, 0).indexOf(QStringLiteral("Centro"));
    // Average, lowest and highest fee, in this order: (2.50 - 1.00) / 2 = 0.75. Comparing as text
    // also fixes the two decimals.
    QCOMPARE(medias.index(centro, 1).data().toString(), QStringLiteral("0.75"));
    QCOMPARE(medias.index(centro, 2).data().toString(), QStringLiteral("-1.00"));
    QCOMPARE(medias.index(centro, 3).data().toString(), QStringLiteral("2.50"));

    QSqlQueryModel extras;
    tela->lerExtraCondo(&extras);
    // One row, Alto da Colina with 2.00: the other fixture neighbourhoods must not show up in this
    // list.
    QCOMPARE(extras.rowCount(), 1);
    QCOMPARE(extras.index(0, 0).data().toInt(), 7003);
    QCOMPARE(extras.index(0, 1).data().toString(), QStringLiteral("Alto da Colina"));
    QCOMPARE(extras.index(0, 2).data().toString(), QStringLiteral("2.00"));
}

// ---------------------------------------------------------------------------
// Reduced-fee shifts

void TstEntrega::turnoReduzido_data()
{
    QTest::addColumn<QString>("turnos");   // null: no tag 45 row
    QTest::addColumn<QString>("taxas");    // null: no tag 46 row
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("reduzida");

    // Tag 45 holds start and end of shift 1, then of shift 2. Tag 46 holds fourteen values, two
    // per day from Monday to Sunday, where 2 means the reduced fee. Counted from 0, the position
    // is (day - 1) * 2 for shift 1 and one more for shift 2: Wednesday has 4 and 5, which is where
    // `quarta1` and `quarta2` have their 2.
    const QString turnos = QStringLiteral("08:00-14:00-18:00-23:00");
    const QString quarta2 = QStringLiteral("1:1:1:1:1:2:1:1:1:1:1:1:1:1");
    const QString quarta1 = QStringLiteral("1:1:1:1:2:1:1:1:1:1:1:1:1:1");
    const QString todas = QStringLiteral("2:2:2:2:2:2:2:2:2:2:2:2:2:2");
    QTest::newRow("quarta 19:30 no turno 2") << turnos << quarta2 << momento(3, "19:30:00") << true;
    // The end belongs to the shift to the exact moment: 23:00:00 is still in, 23:00:30 is out.
    QTest::newRow("quarta 23:00:00 ainda no turno") << turnos << quarta2 << momento(3, "23:00:00") << true;
    QTest::newRow("quarta 23:00:30 fora") << turnos << quarta2 << momento(3, "23:00:30") << false;
    QTest::newRow("quinta 19:30 normal") << turnos << quarta2 << momento(4, "19:30:00") << false;
    QTest::newRow("14:00 segue o turno 1 normal") << turnos << quarta2 << momento(3, "14:00:00.000") << false;
    QTest::newRow("14:00 segue o turno 1 reduzido") << turnos << quarta1 << momento(3, "14:00:00.000") << true;
    QTest::newRow("14:00:00.001 fora dos dois") << turnos << quarta1 << momento(3, "14:00:00.001") << false;
    // At 20:00 both shifts apply, and the value of shift 2 wins in either direction.
    QTest::newRow("dois turnos, o 2 decide reduzido")
        << "00:00-23:59-18:00-23:00" << quarta2 << momento(3, "20:00:00") << true;
    QTest::newRow("dois turnos, o 2 decide normal")
        << "00:00-23:59-18:00-23:00" << quarta1 << momento(3, "20:00:00") << false;
    // An end of 23:59 means 23:59:00, so the last minute of the day is outside the shift.
    QTest::newRow("23:59:30 passa do fim") << "00:00-23:59-00:00-00:00" << todas << momento(1, "23:59:30") << false;
    QTest::newRow("domingo turno 2, último valor")
        << turnos << "1:1:1:1:1:1:1:1:1:1:1:1:1:2" << momento(7, "18:30:00") << true;
    // A shift is not carried over midnight. With 22:00-02:00, 23:00 is past the end and 01:00 is
    // before the start, so neither is reduced.
    QTest::newRow("22:00-02:00 às 23:00") << "22:00-02:00-00:00-00:00" << todas << momento(2, "23:00:00") << false;
    QTest::newRow("22:00-02:00 à 01:00") << "22:00-02:00-00:00-00:00" << todas << momento(2, "01:00:00") << false;
    QTest::newRow("fim ilegível") << "08:00-xx:00-00:00-00:00" << todas << momento(2, "09:00:00") << false;
    // An unreadable start counts as midnight: the shift then runs from 00:00 to 14:00, which gives
    // true at 13:00 and false at 15:00. An unreadable end, in the case above, gives no shift at
    // all.
    QTest::newRow("início ilegível, meia-noite") << "ab:cd-14:00-00:00-00:00" << todas << momento(2, "00:00:00") << true;
    QTest::newRow("início ilegível, 13:00") << "ab:cd-14:00-00:00-00:00" << todas << momento(2, "13:00:00") << true;
    QTest::newRow("início ilegível, 15:00") << "ab:cd-14:00-00:00-00:00" << todas << momento(2, "15:00:00") << false;
    // "8:00" is not read as eight o'clock. It behaves like an unreadable start, which is why 07:00
    // is already inside the shift.
    QTest::newRow("hora de um dígito") << "8:00-14:00-00:00-00:00" << todas << momento(2, "07:00:00") << true;
    // Equal start and end switch the shift off, even at the one moment that both limits include.
    QTest::newRow("turno desligado") << "10:00-10:00-00:00-00:00" << todas << momento(2, "10:00:00") << false;
    QTest::newRow("sem tag 46") << turnos << QString() << momento(3, "19:30:00") << false;
    QTest::newRow("sem tag 45") << QString() << todas << momento(3, "19:30:00") << false;
    // With two parts shift 1 still works on its own, and parts beyond the fourth are ignored.
    QTest::newRow("tag 45 curta") << "08:00-14:00" << todas << momento(3, "10:00:00") << true;
    QTest::newRow("tag 45 com partes a mais") << "08:00-14:00-18:00-23:00-01:00" << todas << momento(3, "19:00:00")
                                              << true;
    // Five values reach as far as Wednesday shift 1, at position 4. Sunday shift 1 would be at
    // position 12, and a missing value means the normal fee.
    QTest::newRow("tag 46 com cinco partes, domingo") << turnos << "2:2:2:2:2" << momento(7, "10:00:00") << false;
    QTest::newRow("tag 46 com cinco partes, quarta turno 1") << turnos << "2:2:2:2:2" << momento(3, "10:00:00")
                                                             << true;
    QTest::newRow("tag 46 vazia") << turnos << "" << momento(1, "10:00:00") << false;
    QTest::newRow("valor que não é número") << turnos << "x:2:2:2:2:2:2:2:2:2:2:2:2:2" << momento(1, "10:00:00")
                                            << false;
}

void TstEntrega::turnoReduzido()
{
    QFETCH(QString, turnos);
    QFETCH(QString, taxas);
    QFETCH(QDateTime, agora);
    QFETCH(bool, reduzida);

    // Null and empty differ here: a null text writes no row, while an empty one is saved as an
    // empty value.
    if (!turnos.isNull())
        QVERIFY(QueryUtility::GravarConfig(TagConfig::turnosEntrega, turnos));
    if (!taxas.isNull())
        QVERIFY(QueryUtility::GravarConfig(TagConfig::taxaPorTurno, taxas));
    QVERIFY(agora.isValid());
    // Fixes the clock that turnoTaxaReduzida() goes by; cleanup() releases it. No form is needed,
    // as the function works from the saved configuration.
    Relogio::fixar(agora);
    QCOMPARE(turnoTaxaReduzida(), reduzida);
}

// ---------------------------------------------------------------------------
// Form

void TstEntrega::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("pontos");   // 0: the default font

    // Plain pointers are enough, since the rows are filled with string literals that live as long
    // as the program.
    struct Linha {
        const char *nome, *classe, *texto;
        int pontos;
    };
    QList<Linha> linhas = {
        // Tab 0
        {"comboBox_estados", "QComboBox", "", 0}, {"comboBox_cidade", "QComboBox", "", 0},
        {"lineEdit_procurabairro", "QLineEdit", "", 0}, {"tableView_bairros", "QTableView", "", 0},
        {"tableView_entrega", "QTableView", "", 0},
        {"pushButton_inserirbairros", "QPushButton", "Inserir\nBairros", 0},
        {"pushButton_apagar", "QPushButton", "Apagar\nSeleção", 0},
        {"pushButton_exportacsv", "QPushButton", "Exportar CSV", 0},
        {"pushButton_importacsv", "QPushButton", "Importar CSV", 0},
        // Tab 1
        {"lineEdit_procurabairro_2", "QLineEdit", "", 0}, {"pushButton_procurar_2", "QPushButton", "Procurar", 0},
        {"label_13", "QLabel", "Bairros Desligados", 0}, {"tableView_precoentrega", "QTableView", "", 0},
        {"pushButton_desligar", "QPushButton", ">>", 0}, {"pushButton_ligar", "QPushButton", "<<", 0},
        {"tableView_entregabairrodesl", "QTableView", "", 0}, {"label_bairro", "QLabel", "[bairro]", 11},
        {"label_cidade", "QLabel", "[cidade]", 0}, {"groupBox", "QGroupBox", "Atualizar Preços de Entrega", 0},
        {"label_3", "QLabel", "Valor: R$", 0}, {"lineEdit_valor", "QLineEdit", "", 0},
        {"label_4", "QLabel", "Percentual:", 0}, {"lineEdit_percentual", "QLineEdit", "", 0},
        {"label_5", "QLabel", "Taxa Extra: R$", 0}, {"lineEdit_extra", "QLineEdit", "", 0},
        {"pushButton_gravar", "QPushButton", "Salvar", 0}, {"tableView_csv", "QTableView", "", 0},
        {"pushButton_csv", "QPushButton", "Ler CSV", 0}, {"pushButton_limpar", "QPushButton", "Limpar Dados", 0},
        {"pushButton_importar", "QPushButton", "Importar Dados", 0},
        // Tab 2
        {"comboBox_ruas_estados", "QComboBox", "", 12}, {"comboBox_ruas_cidade", "QComboBox", "", 12},
        {"lineEdit_procurarua", "QLineEdit", "", 12}, {"tableView_ruascidade", "QTableView", "", 12},
        {"tableView_ruasatendidas", "QTableView", "", 12},
        {"pushButton_inserirruas", "QPushButton", "Inserir\nRuas", 12},
        {"pushButton_apagarruas", "QPushButton", "Apagar\nSeleção", 12},
        {"pushButton_exportarcsvruas", "QPushButton", "Exportar CSV", 12},
        {"pushButton_importarcsvruas", "QPushButton", "Importar CSV", 12},
        // Tab 3
        {"label_rua", "QLabel", "[rua]", 12}, {"lineEdit_filtrorua", "QLineEdit", "", 12},
        {"label_18", "QLabel", "Entrega Ativa", 12}, {"label_resruason", "QLabel", "[]", 12},
        {"label_19", "QLabel", "Entrega Inativa", 12}, {"label_resruasoff", "QLabel", "[]", 12},
        {"tableView_ruas", "QTableView", "", 12}, {"pushButton_atualizarrua_2", "QPushButton", "Limpar", 12},
        {"pushButton_atualizarrua", "QPushButton", "Alterar Km", 12},
        {"pushButton_desligarrua", "QPushButton", ">>", 12}, {"pushButton_ligarrua", "QPushButton", "<<", 12},
        {"tableView_ruasdesl", "QTableView", "", 12}, {"tableView_csvruas", "QTableView", "", 0},
        {"pushButton_uploadruas", "QPushButton", "Ler CSV", 0},
        {"pushButton_limparruas", "QPushButton", "Limpar", 0},
        {"pushButton_importarruas", "QPushButton", "Importar\nDados", 0},
        // Tab 4
        {"scrollArea", "QScrollArea", "", 0}, {"frame_2", "QFrame", "", 0}, {"frame", "QFrame", "", 0},
        {"label_14", "QLabel", "Faixa de preço por km", 15}, {"tableView_faixakm", "QTableView", "", 12},
        {"pushButton_limpar_2", "QPushButton", "Limpar", 12}, {"pushButton_km", "QPushButton", "km", 12},
        {"pushButton_precokm_2", "QPushButton", "R$", 12}, {"pushButton_faixakm", "QPushButton", "Nova", 12},
        {"pushButton_apagafaixakm", "QPushButton", "Apagar Linha", 12},
        // The two value buttons show the fixture's settings (1.50 per km, 5.00 minimum).
        {"label_17", "QLabel", "Preço/km", 15}, {"pushButton_precokm", "QPushButton", "R$1.50/Km", 16},
        {"pushButton_kmminimo", "QPushButton", "R$5.00 (min)", 16}, {"scrollArea_2", "QScrollArea", "", 0},
        {"label_20", "QLabel", "Configuração de R$ extra por bairro/condomínio", 15},
        {"comboBox_ruas_estados_2", "QComboBox", "", 12}, {"comboBox_ruas_cidade_2", "QComboBox", "", 12},
        {"label_15", "QLabel", "Bairros", 15}, {"label_16", "QLabel", "Extras", 15},
        {"tableView_bairros_2", "QTableView", "", 13}, {"tableView_extrabairros", "QTableView", "", 13},
        {"pushButton_delbairro", "QPushButton", "Apagar\nBairro", 12},
        // Tab 5
        {"label", "QLabel", "1o Turno", 15}, {"label_6", "QLabel", "2o Turno", 15},
        {"timeEdit_startTurno1", "QTimeEdit", "", 15}, {"timeEdit_endTurno1", "QTimeEdit", "", 15},
        {"timeEdit_startTurno2", "QTimeEdit", "", 15}, {"timeEdit_endTurno2", "QTimeEdit", "", 15},
        {"label_2", "QLabel", "Segunda", 15}, {"label_7", "QLabel", "Terça", 15}, {"label_8", "QLabel", "Quarta", 15},
        {"label_9", "QLabel", "Quinta", 15}, {"label_10", "QLabel", "Sexta", 15}, {"label_11", "QLabel", "Sábado", 15},
        {"label_12", "QLabel", "domingo", 15}, {"pushButton_salvar", "QPushButton", "Salvar", 15},
        // Tab 6
        {"pushButton_googlemaps", "QPushButton", "Calcular Distâncias", 16},
        {"label_origem", "QLabel", "[origem]", 17}, {"label_contador", "QLabel", "[Contador]", 17},
        {"label_kmrua", "QLabel", "[rua]", 17}, {"label_km", "QLabel", "[distância]", 17},
        {"tableView_kmruas", "QTableView", "", 0},
    };
    for (const Linha &l : linhas)
        QTest::newRow(l.nome) << QString::fromUtf8(l.nome) << QString::fromUtf8(l.classe) << QString::fromUtf8(l.texto)
                              << l.pontos;
    // Seven days, two shifts and two kinds give 28 radio buttons. Shift 1 has no suffix, shift 2
    // has "_2": radioButton_segRed_2 is Monday, shift 2, reduced.
    for (const char *dia : {"seg", "ter", "qua", "qui", "sex", "sab", "dom"}) {
        for (const char *fim : {"", "_2"}) {
            const char *const pares[][2] = {{"Normal", "Taxa Normal"}, {"Red", "Taxa Reduzida"}};
            for (const auto &par : pares) {
                const QString nome = QStringLiteral("radioButton_%1%2%3")
                                         .arg(QString::fromUtf8(dia), QString::fromUtf8(par[0]),
                                              QString::fromUtf8(fim));
                QTest::newRow(qPrintable(nome)) << nome << "QRadioButton" << QString::fromUtf8(par[1]) << 15;
            }
        }
    }
}

// Checks one widget per row on a fresh form, so a missing or renamed widget fails under its own
// name and doesn't hide the others.
void TstEntrega::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    QFETCH(int, pontos);

    Entrega tela;
    QWidget *w = tela.findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    // inherits() also accepts a subclass, so a widget may be replaced by a class derived from the
    // expected one.
    QVERIFY2(w->inherits(qPrintable(classe)), w->metaObject()->className());
    // An empty text in the table means the text is not checked, not that it has to be empty.
    if (!texto.isEmpty())
        QCOMPARE(textoDe(w), texto);
    QCOMPARE(w->font().pointSize(), pontos ? pontos : tela.font().pointSize());
}

void TstEntrega::abasEPropriedades()
{
    Entrega tela;
    QCOMPARE(tela.objectName(), QStringLiteral("Entrega"));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Definir Área de Entrega"));
    auto *abas = filho<QTabWidget>(&tela, "tabWidget");
    QVERIFY(abas);
    const QStringList titulos = {"Área de Entrega Bairros", "Alterar Preços de Bairros", "Ruas",
                                 "Alterar Preços de Ruas", "Distância", "Turnos", "Configuração"};
    // Page names don't follow the tab order: tab_4 comes before tab_3 and tab_7 before tab_5. Code
    // that picks a page by index must go by the position.
    const QStringList paginas = {"tab", "tab_2", "tab_4", "tab_3", "tab_7", "tab_5", "tab_6"};
    QCOMPARE(abas->count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(abas->tabText(i), titulos.at(i));
        QCOMPARE(abas->widget(i)->objectName(), paginas.at(i));
    }
    QCOMPARE(abas->currentIndex(), 6);

    // Every list stretches its last column; the band list its last row too.
    const QList<QTableView *> tabelas = tela.findChildren<QTableView *>();
    // The exact count makes a new list in the form fail here until this test is updated, so the
    // loop can't pass over fewer or more tables than expected.
    QCOMPARE(tabelas.size(), 14);
    for (QTableView *t : tabelas) {
        QVERIFY2(t->horizontalHeader()->stretchLastSection(), qPrintable(t->objectName()));
        QCOMPARE(t->verticalHeader()->stretchLastSection(), t->objectName() == QLatin1String("tableView_faixakm"));
    }

    const QString dica = QStringLiteral("<html><head/><body><p>%1</p></body></html>");
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_procurabairro")->toolTip(), dica.arg("Entre com parte do nome do bairro"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_procurarua")->toolTip(), dica.arg("Entre com parte do nome do bairro"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_procurabairro_2")->toolTip(), dica.arg("Entre com bairro ou rua"));
    for (const char *nome : {"lineEdit_procurabairro", "lineEdit_procurabairro_2", "lineEdit_procurarua",
                             "lineEdit_filtrorua", "lineEdit_valor", "lineEdit_percentual", "lineEdit_extra"})
        QVERIFY2(filho<QLineEdit>(&tela, nome)->isClearButtonEnabled(), nome);
    // The fee fields must have neither a mask nor a placeholder, so that their text is just what
    // was typed or set.
    for (const char *nome : {"lineEdit_valor", "lineEdit_percentual", "lineEdit_extra"}) {
        auto *e = filho<QLineEdit>(&tela, nome);
        QVERIFY(e->alignment() & Qt::AlignRight);
        QVERIFY(e->inputMask().isEmpty());
        QVERIFY(e->placeholderText().isEmpty());
    }
    QVERIFY(filho<QLabel>(&tela, "label_resruason")->alignment() & Qt::AlignRight);
    QVERIFY(filho<QLabel>(&tela, "label_bairro")->font().bold());
    QVERIFY(!filho<QLabel>(&tela, "label_17")->font().bold());
    QCOMPARE(filho<QLabel>(&tela, "label_17")->alignment(), Qt::AlignCenter);
    QCOMPARE(filho<QTimeEdit>(&tela, "timeEdit_endTurno2")->alignment(), Qt::AlignCenter);
    QVERIFY(filho<QScrollArea>(&tela, "scrollArea_2")->widgetResizable());
    QCOMPARE(filho<QFrame>(&tela, "frame_2")->frameShape(), QFrame::StyledPanel);
}

// Checks that each day and shift has its own pair of buttons. If two pairs shared a group or a
// parent's automatic exclusivity, choosing a fee for one shift would clear another.
void TstEntrega::paresDeTurno()
{
    Entrega tela;
    QStringList nomes;
    for (const char *dia : {"seg", "ter", "qua", "qui", "sex", "sab", "dom"})
        for (const char *fim : {"", "_2"})
            nomes << QStringLiteral("radioButton_%1%3%2").arg(QString::fromUtf8(dia), QString::fromUtf8(fim));
    auto botao = [&tela](const QString &par, const char *tipo) {
        return tela.findChild<QRadioButton *>(par.arg(QString::fromUtf8(tipo)));
    };

    // Fourteen pairs, each an exclusive group of its own.
    QSet<QButtonGroup *> grupos;
    for (const QString &par : nomes) {
        QButtonGroup *g = botao(par, "Normal")->group();
        QVERIFY2(g && g->exclusive() && g->buttons().size() == 2, qPrintable(par));
        QCOMPARE(botao(par, "Red")->group(), g);
        grupos.insert(g);
    }
    // The set drops repeated groups, so fourteen entries mean that no two pairs share one.
    QCOMPARE(grupos.size(), 14);

    // All seven "Taxa Normal" of a shift at once, "Taxa Reduzida" on all of the other.
    for (int i = 0; i < nomes.size(); ++i)
        botao(nomes.at(i), i % 2 ? "Red" : "Normal")->setChecked(true);
    // A second pass, after all the buttons are set, because a later setChecked() could have
    // cleared an earlier choice.
    for (int i = 0; i < nomes.size(); ++i)
        QVERIFY2(botao(nomes.at(i), i % 2 ? "Red" : "Normal")->isChecked(), qPrintable(nomes.at(i)));

    // A click on Monday shift 1 changes that pair only.
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // The shift buttons are on page 5 and the form opens on page 6; a click on a hidden page would
    // not reach them.
    filho<QTabWidget>(&tela, "tabWidget")->setCurrentIndex(5);
    QTest::mouseClick(botao(nomes.at(0), "Red"), Qt::LeftButton);
    QVERIFY(botao(nomes.at(0), "Red")->isChecked());
    QVERIFY(!botao(nomes.at(0), "Normal")->isChecked());
    for (int i = 1; i < nomes.size(); ++i) {
        QVERIFY2(botao(nomes.at(i), i % 2 ? "Red" : "Normal")->isChecked(), qPrintable(nomes.at(i)));
        QVERIFY2(!botao(nomes.at(i), i % 2 ? "Normal" : "Red")->isChecked(), qPrintable(nomes.at(i)));
    }
}

// Follows the reduced-fee percentage from the configuration to the button and back through the
// keypad.
void TstEntrega::percentualReduzido()
{
    // Saved before the form is built, as the button must show it right after construction.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::percTaxaReduzida, QStringLiteral("10")));
    Entrega tela;
    auto *botao = filho<QPushButton>(&tela, "pushButton_redkm");
    QCOMPARE(botao->text(), QStringLiteral("10% (taxa red)"));

    ModalDriver driver;
    // The answer is queued before the click, because click() doesn't return until the modal keypad
    // has closed. 12.9 is stored as 12: the decimals are cut, not rounded.
    responderKeypad(driver, QStringLiteral("12.9"));
    botao->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QString valor;
    QVERIFY(QueryUtility::LerConfig(TagConfig::percTaxaReduzida, &valor));
    QCOMPARE(valor, QStringLiteral("12"));
    QCOMPARE(botao->text(), QStringLiteral("12% (taxa red)"));

    // A keypad closed without a value keeps the percentage.
    fecharDialogo(driver);
    botao->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(QueryUtility::LerConfig(TagConfig::percTaxaReduzida, &valor));
    QCOMPARE(valor, QStringLiteral("12"));
    QCOMPARE(botao->text(), QStringLiteral("12% (taxa red)"));
}

void TstEntrega::percentualReduzidoFalha()
{
    // The row has to exist before the trigger is created: the trigger acts on updates, and this
    // very write would otherwise be at risk of being refused.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::percTaxaReduzida, QStringLiteral("10")));
    Entrega tela;
    auto *botao = filho<QPushButton>(&tela, "pushButton_redkm");
    QVERIFY(db->exec(QStringLiteral("create trigger recusar before update on config for each row"
                                    " signal sqlstate '45000' set message_text='recusado'")));
    ModalDriver driver;
    responderKeypad(driver, QStringLiteral("15"));
    driver.responder(QMessageBox::Ok);
    botao->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Just the error box counts here; the keypad is a dialog but not a message box.
    QCOMPARE(driver.caixasDeMensagem(), 1);
    QCOMPARE(driver.titulos().last(), QStringLiteral("Taxa Reduzida"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    // The button must go on showing the stored 10, not the 15 that was refused. The trigger is
    // left for cleanup() to drop.
    QCOMPARE(botao->text(), QStringLiteral("10% (taxa red)"));
    QString valor;
    QVERIFY(QueryUtility::LerConfig(TagConfig::percTaxaReduzida, &valor));
    QCOMPARE(valor, QStringLiteral("10"));
}

#include "entrega/tela.inc"
#include "entrega/turnos.inc"
#include "entrega/distancia.inc"
#include "entrega/csv.inc"
#include "entrega/manutencao.inc"

// Provides main() with the application object that widgets need. The .inc files above are compiled
// as part of this source, after the class, and so can use its private members and the helpers of
// the unnamed namespace. The .moc include is needed because a class with Q_OBJECT is declared in a
// .cpp file.
QTEST_MAIN(TstEntrega)
#include "tst_entrega.moc"
