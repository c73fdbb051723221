/*
 * Drives the customer picker through its own widgets and checks the result in its fields, its
 * getters and the test database. One database serves the whole run, and init() reloads the
 * delivery fixture, empties the tables the cases write to and resets the globals, so a case does
 * not depend on the one before it. Cases set up rows and store options first, open the window with
 * abrir(), then search, click and compare. Where a message box is expected, a ModalDriver is given
 * the answer before the action that raises it.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/gravacaocliente.h"
#include "customers/cliente.h"
#include "data/configtags.h"
#include "support/cabenatela.h"
#include "support/capturalog.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "support/servidorhttp.h"

#include <memory>

namespace {

// The picker with its other screens recorded instead of opened.
class TelaCliente : public Cliente
{
public:
    using Cliente::Cliente;
    // One entry per request, in call order, so a test can compare the whole list at once.
    QStringList abertas;

protected:
    // The argument goes behind a fixed prefix: "7" is stored as "Voucher:7". The override keyword
    // matters here: if the base signature changed, the build would stop instead of the tests
    // quietly opening the real screen.
    void abrirVoucher(const QString &n) override { abertas << QStringLiteral("Voucher:") + n; }
};

// Clicks a cell given by its model position, through the viewport, so selection and click signals
// fire as they do for a user. With coluna left at -1 it takes the first column that is not hidden,
// since a hidden column has no area to click. A failed QVERIFY leaves only this helper: the
// calling test is marked as failed but runs on.
void clicarLinha(QTableView *view, int linha, int coluna = -1, bool duplo = false)
{
    QVERIFY(view->model());
    if (coluna < 0) {
        // With columns 0 and 1 hidden, the loop stops at 2.
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c)) {
                coluna = c;
                break;
            }
    }
    const QModelIndex idx = view->model()->index(linha, coluna);
    // Scrolling comes before measuring: visualRect() answers in viewport coordinates, and for a
    // row scrolled out of view its centre would lie outside the area that receives the click.
    view->scrollTo(idx);
    const QPoint p = view->visualRect(idx).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    // The double click as the view reports it (QTest's timing of a second
    // double click on the same spot is not reliable).
    if (duplo)
        QMetaObject::invokeMethod(view, "doubleClicked", Q_ARG(QModelIndex, idx));
}

// Stands in for the web browser.
class Navegador : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were requested; nothing is loaded.
    QList<QUrl> abertas;
public slots:
    // Has to stay a slot taking a QUrl: that is the form QDesktopServices::setUrlHandler() calls
    // by name, and also why the class carries Q_OBJECT.
    void abrir(const QUrl &url) { abertas << url; }
};

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data supplies rows for
// the slot of the same name without the suffix, which then runs once per row, with init() and
// cleanup() around each row and not just around each function.
class TstCliente : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formulario_data();
    void formulario();
    void estadoCidadeEAuditoria();
    void avisoChave_data();
    void avisoChave();
    void tipoLoja();
    void bloqueadoEVoucher();
    void umEnderecoFecha_data();
    void umEnderecoFecha();
    void escapeSemEscolha();
    void setValuesSegundoEndereco();
    void outroClienteLimpaEndereco();
    void limparTudo();

    // Searches and address selection
    void buscaClientes();
    void buscaPorTelefone_data();
    void buscaPorTelefone();
    void buscaSemInjecao();
    void ruasPorModo_data();
    void ruasPorModo();
    void cepNaRuaEDica();
    void ruaNaoAtendida();
    void enderecoSalvoNaoAtendido();
    void novaRuaNovoEndereco();
    void ruaDoCondominio_data();
    void ruaDoCondominio();
    void correcaoKm();
    void distanciaDigitada_data();
    void distanciaDigitada();

    // Fees, distance lookups, coordinates and map
    void ruaSemDistancia_data();
    void ruaSemDistancia();
    void enderecoSalvoConsulta();
    void extraDoCondominio();
    void enderecoAEntaoB();
    void coordenadas_data();
    void coordenadas();
    void botaoKm();
    void mapa();

    // Saving and deleting
    void novoClienteComCelular();
    void recusas_data();
    void recusas();
    void falhasDesfazem();
    void atualizaClienteEEndereco();
    void aniversario_data();
    void aniversario();
    void apagarEnderecos();
    void entradaTelefone_data();
    void entradaTelefone();
    void entradaCpf();

    // Buttons that open other screens
    void telasComPermissao_data();
    void telasComPermissao();
    void voucherAbreVoucher();
    void condominioRenomeado();
    void telasLivres();
    void alterarTaxasAbreEntrega();
    void bloquearPeloSeletor();

    // Window layout
    void cabeNaTela();

private:
    // With mostrar false the window is built but not shown, which is enough to read texts and
    // shortcuts. Clicks, keys and visibility checks need it shown.
    std::unique_ptr<TelaCliente> abrir(bool mostrar = true);
    void buscar(Cliente *tela, const QString &texto);
    int criarCliente(const QString &nome, const QString &celular = QStringLiteral("(11)9.8888-7777"));
    int criarEndereco(int idCliente, int logNu, const QString &coord = QString(), double km = -1);

    // Created once in initTestCase() and kept until the test object goes, so the streets and users
    // are loaded a single time.
    std::unique_ptr<TestDatabase> db;
};

// The database has to be open before the fixtures are loaded. A failure here makes Qt Test skip
// the remaining cases, so they never run against half-loaded data.
void TstCliente::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

// The delivery fixture is loaded again for each case because cases rewrite it, as
// umEnderecoFecha() does with a neighbourhood's fee. Streets and users are not touched here and
// stay as initTestCase() left them.
void TstCliente::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    // Dropping the trigger keeps one left by an earlier case from acting on later writes; IF
    // EXISTS makes its absence no error.
    QVERIFY(db->exec({QStringLiteral("delete from cliente"), QStringLiteral("delete from endereco"),
                      QStringLiteral("delete from bloqueados"), QStringLiteral("delete from voucher"),
                      QStringLiteral("delete from auditoria"),
                      QStringLiteral("DROP TRIGGER IF EXISTS recusa_km")}));
    // Globals outlive the windows, so they are put back here and not by the case that changed
    // them: estadoCidadeEAuditoria(), for one, leaves gAuditoria true.
    gAuditoria = false;
    gPedidoNovo = false;
    gTipoUsuario = 1;
    gIdUsuario = 1;
    gHostName = QStringLiteral("estacao-teste");
    // Cleared before the case as well as after it, so a value inherited from the shell that
    // started the tests cannot reach the first one.
    qunsetenv("PDV_ONLINE_URL");
    gOnlineHost.clear();
}

// Qt Test calls this after a failed case too, so the variable is not carried on when a test stops
// halfway.
void TstCliente::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
}

// The window gets no parent, so the returned pointer is its sole owner and it goes away at the end
// of the test. Settings under test are changed before this call; tipoLoja() opens a second window
// to see a second store type.
std::unique_ptr<TelaCliente> TstCliente::abrir(bool mostrar)
{
    auto tela = std::make_unique<TelaCliente>(nullptr);
    if (mostrar)
        tela->show();
    return tela;
}

// Sets the text and then calls SearchData by name, so the search does not depend on typed keys.
// Both objects live in one thread, so the call is direct and its results are ready on return. When
// the search raises a message box the call does not return until that is answered, so the answer
// must be queued beforehand. SearchData must stay a slot or invokable method, as a wrong name
// shows only at run time.
void TstCliente::buscar(Cliente *tela, const QString &texto)
{
    filho<QLineEdit>(tela, "lineEdit_buscacliente")->setText(texto);
    QMetaObject::invokeMethod(tela, "SearchData");
}

// Returns the new id, or 0 when the insert fails. The phone is stored as "-" and the two date
// columns as 0; the name and mobile are bound, so they may contain quotes.
int TstCliente::criarCliente(const QString &nome, const QString &celular)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cliente (nome, fone, celular, email, obscliente, rg, cpf, nasc,"
                             " cadastro) values (:nome, '-', :cel, '', '', '', '', 0, 0)"));
    q.bindValue(QStringLiteral(":nome"), nome);
    q.bindValue(QStringLiteral(":cel"), celular);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

// Inserts an active address, numbered 10, on one of the four streets below and returns its id, or
// 0 when the insert fails. For logNu 5003 the row gets "Rua São João", neighbourhood 7002 and CEP
// 19990101.
int TstCliente::criarEndereco(int idCliente, int logNu, const QString &coord, double km)
{
    struct R { const char *rua; int bai; const char *bairro; const char *cep; const char *cidade; const char *uf; };
    const QMap<int, R> ruas = {
        {5001, {"Rua das Acácias", 7001, "Centro", "19990001", "Vila Fictícia", "SP"}},
        {5002, {"Avenida Brasil", 7001, "Centro", "19990002", "Vila Fictícia", "SP"}},
        {5003, {"Rua São João", 7002, "Jardim das Flores", "19990101", "Vila Fictícia", "SP"}},
        {5004, {"Travessa do Mirante", 7003, "Alto da Colina", "39990001", "Serra Inventada", "MG"}},
    };
    // For a number that is not in the map, value() gives a zeroed R: its null pointers turn into
    // null strings and bai into 0. A street needed by a new test has to be added above first.
    const R r = ruas.value(logNu);
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into endereco (id_cliente, rua, numero, bloco, apto, bairro, cep,"
                             " cidade, estado, bai_nu_sequencial, log_nu_sequencial, id_ruacondo,"
                             " numruacondo, ativo, coord, km) values (:cli, :rua, '10', '', '', :bairro,"
                             " :cep, :cidade, :uf, :bai, :log, 0, '', 1, :coord, :km)"));
    q.bindValue(QStringLiteral(":cli"), idCliente);
    q.bindValue(QStringLiteral(":rua"), QString::fromUtf8(r.rua));
    q.bindValue(QStringLiteral(":bairro"), QString::fromUtf8(r.bairro));
    q.bindValue(QStringLiteral(":cep"), QString::fromUtf8(r.cep));
    q.bindValue(QStringLiteral(":cidade"), QString::fromUtf8(r.cidade));
    q.bindValue(QStringLiteral(":uf"), QString::fromUtf8(r.uf));
    q.bindValue(QStringLiteral(":bai"), r.bai);
    q.bindValue(QStringLiteral(":log"), chaveRua(logNu));
    // The default argument is a null QString, which Qt would bind as SQL NULL; this stores empty
    // text instead.
    q.bindValue(QStringLiteral(":coord"), coord.isNull() ? QStringLiteral("") : coord);
    q.bindValue(QStringLiteral(":km"), km);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

// One row per widget: object name, the class it must inherit from and the text it must show. The
// name is also the row's tag, so a failure points at the widget. An empty text means that the text
// is not compared, as for the tables and combo boxes.
void TstCliente::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");
    const QList<QStringList> linhas = {
        {"groupBox_4", "QGroupBox", "Clientes Cadastrados"},
        {"groupBox_3", "QGroupBox", "Novo Cadastro"},
        {"lineEdit_buscacliente", "QLineEdit", "parte do nome/telefone"},
        {"tableView_clientes", "QTableView", ""},
        {"tableView_endcadast", "QTableView", ""},
        {"pushButton_fechar_2", "QPushButton", "Pedido"},
        {"pushButton_ranking", "QPushButton", "Ranking"},
        {"pushButton_apagar", "QPushButton", "Apagar"},
        {"pushButton_online", "QPushButton", "Online"},
        {"pushButton_voucher", "QPushButton", "Voucher"},
        {"pushButton", "QPushButton", "Bloquear"},
        {"lineEdit_nome", "QLineEdit", "procure por parte do nome ou cep"},
        {"label_2", "QLabel", "Nome"},
        {"lineEdit_email", "QLineEdit", "email "},
        {"pushButton_fone", "QPushButton", "Fone"},
        {"pushButton_celular", "QPushButton", "Celular"},
        {"lineEdit_rg", "QLineEdit", "RG"},
        {"pushButton_cpf", "QPushButton", "Clique"},
        {"label_19", "QLabel", "CPF"},
        {"lineEdit_obs", "QLineEdit", "digite sua observação aqui"},
        {"label_14", "QLabel", "Obs.:"},
        {"label_18", "QLabel", "Aniversário:"},
        {"label_datanasc", "QLabel", "dd/mm"},
        {"pushButton_calendario", "QPushButton", "Calendário"},
        {"pushButton_gravar", "QPushButton", "Novo"},
        {"pushButton_fechar", "QPushButton", "Limpar\nTudo"},
        {"pushButton_endereco", "QPushButton", "Limpar\nEndereço"},
        {"pushButton_mapa", "QPushButton", "Mapa"},
        {"lineEdit_rua", "QLineEdit", "parte do nome da Rua ou CEP"},
        {"label_numero_2", "QLabel", "Rua/Av."},
        {"lineEdit_bairro", "QLineEdit", "Bairro"},
        {"lineEdit_numero", "QLineEdit", "número"},
        {"label_cidade", "QLabel", "[Cidade]"},
        {"label_estado", "QLabel", "[Estado]"},
        {"label_cep", "QLabel", "[CEP]"},
        {"pushButton_coord", "QPushButton", "Endereço/Coordenadas"},
        {"lineEdit_bloco", "QLineEdit", "Torre/Condomínio"},
        {"label_8", "QLabel", "Edifício/Cond/Bloco"},
        {"lineEdit_numapto", "QLineEdit", "apto/Casa/Rua"},
        {"lineEdit_numruacondo", "QLineEdit", "Número"},
        {"pushButton_km", "QPushButton", "Km"},
        {"label_entrega", "QLabel", "Entrega:"},
        {"comboBox_estados", "QComboBox", ""},
        {"comboBox_cidade", "QComboBox", ""},
        {"label_16", "QLabel", "Resultados"},
        {"tableView_enderecos", "QTableView", ""},
        {"lineEdit_buscacondo", "QLineEdit", "nome do condo"},
        {"tableView_condominio", "QTableView", ""},
        {"pushButton_novarua", "QPushButton", "Cadastro\nRua"},
        {"pushButton_novocondo", "QPushButton", "Cadastrar\nCondo"},
        {"pushButton_alterarTaxas", "QPushButton", "Alterar\nTaxas"},
    };
    for (const QStringList &l : linhas)
        QTest::newRow(qPrintable(l.at(0))) << l.at(0) << l.at(1) << l.at(2);
}

// Finds the widget as a plain QWidget first and checks its class afterwards, so a missing widget
// and one of another class fail on different lines. The window is never shown here.
void TstCliente::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    auto tela = abrir(false);
    QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Cliente"));
    QWidget *w = tela->findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    QVERIFY(w->inherits(qPrintable(classe)));
    if (!texto.isEmpty())
        QCOMPARE(textoDe(w), texto);
    // Qt treats Return (main keys) and Enter (keypad) as two different keys, so they can belong to
    // two buttons: Return to "Pedido" and Enter to "Novo".
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_fechar_2")->shortcut(), QKeySequence(QStringLiteral("Return")));
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_apagar")->shortcut(), QKeySequence(QStringLiteral("Del")));
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_gravar")->shortcut(), QKeySequence(QStringLiteral("Enter")));
    QVERIFY(!filho<QLineEdit>(tela.get(), "lineEdit_numruacondo")->isEnabled());
}

// gAuditoria has to be set before the window opens, as opening is what writes the entry, and
// exactly one is expected. The state and city lists start at the store's own.
void TstCliente::estadoCidadeEAuditoria()
{
    gAuditoria = true;
    auto tela = abrir();
    auto *estados = filho<QComboBox>(tela.get(), "comboBox_estados");
    auto *cidades = filho<QComboBox>(tela.get(), "comboBox_cidade");
    QCOMPARE(estados->currentData().toString(), QStringLiteral("SP"));
    QCOMPARE(cidades->currentText(), QStringLiteral("Vila Fictícia"));
    QCOMPARE(db->contar(QStringLiteral("auditoria"), QStringLiteral("descricao='Cliente'")), 1);
    QCOMPARE(filho<QLabel>(tela.get(), "label_taxaextraentrega")->text(), QStringLiteral("R$ 2.50"));

    // A store state that is not listed leaves the city list empty.
    QVERIFY(db->exec(QStringLiteral("update loja set estado='XX'")));
    // A new window is needed because the first one filled its lists before the state was changed.
    auto outra = abrir();
    QCOMPARE(filho<QComboBox>(outra.get(), "comboBox_cidade")->count(), 0);
}

// All four combinations of fee mode and map key. The expected result in avisoChave() depends on
// chave alone, so the fee mode must make no difference.
void TstCliente::avisoChave_data()
{
    QTest::addColumn<bool>("porBairro");
    QTest::addColumn<bool>("chave");
    QTest::newRow("rua sem chave") << false << false;
    QTest::newRow("rua com chave") << false << true;
    QTest::newRow("bairro sem chave") << true << false;
    QTest::newRow("bairro com chave") << true << true;
}

void TstCliente::avisoChave()
{
    QFETCH(bool, porBairro);
    QFETCH(bool, chave);
    QVERIFY(definirTaxaPorBairro(porBairro));
    QVERIFY(definirChaveDistancia(chave ? QStringLiteral("chave-mapa") : QString()));
    // A store without a map token is not told of the map: it opens silently.
    ModalDriver driver;
    auto tela = abrir();
    // The driver exists before the window is built and has no answer queued, so a box raised
    // during opening would be recorded and fail the test.
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_coord")->isEnabled(), chave);
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_km")->isEnabled(), chave);
    // The opposite of the two buttons above: without a key, coordinates and km are disabled while
    // street registration is enabled; with a key it is the other way round.
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_novarua")->isEnabled(), !chave);
}

void TstCliente::tipoLoja()
{
    QVERIFY(definirTipoLoja(1));
    auto roupa = abrir();
    // isHidden() is true for a widget that was itself hidden, not for one merely off screen
    // because a parent is not shown, so the result does not depend on which part of the window is
    // in view.
    QVERIFY(roupa->findChild<QLabel *>(QStringLiteral("label_taxaentrega"))->isHidden());
    QVERIFY(roupa->findChild<QLabel *>(QStringLiteral("label_entrega"))->isHidden());
    QVERIFY(filho<QLineEdit>(roupa.get(), "lineEdit_rg")->isEnabled());
    QVERIFY(definirTipoLoja(0));
    auto comida = abrir();
    QVERIFY(!comida->findChild<QLabel *>(QStringLiteral("label_taxaentrega"))->isHidden());
    QVERIFY(!filho<QLineEdit>(comida.get(), "lineEdit_rg")->isEnabled());
    QVERIFY(!filho<QPushButton>(comida.get(), "pushButton_cpf")->isEnabled());
}

// Goes through three situations in one window: a blocked customer is found, an order for that
// customer is refused, and a customer with a voucher is found.
void TstCliente::bloqueadoEVoucher()
{
    const int bloqueado = criarCliente(QStringLiteral("PEDRO BLOQUEADO"));
    criarEndereco(bloqueado, 5001);
    QVERIFY(db->exec(QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values (%1, 0, 'x', 1)")
                         .arg(bloqueado)));
    const int comVoucher = criarCliente(QStringLiteral("ANA VOUCHER"));
    QVERIFY(db->exec(QStringLiteral("insert into voucher (idCliente, data, uso, valor, usuario) values (%1, '', '', 12.5, 1)")
                         .arg(comVoucher)));
    auto tela = abrir();

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The name matches one customer, so the search itself selects the row and raises the box; the
    // answer is therefore queued before it.
    buscar(tela.get(), QStringLiteral("PEDRO"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("BLOQUEADO")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Cliente Bloqueado!")});
    // This customer has a saved address, so zero rows shows that the list is withheld and not that
    // there was nothing to list. The name is still filled in.
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_endcadast")->model()->rowCount(), 0);
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_nome")->text(), QStringLiteral("PEDRO BLOQUEADO"));

    // A new driver for each step keeps the titles and texts of the earlier box out of the
    // comparison.
    ModalDriver pedido;
    pedido.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_fechar_2"), Qt::LeftButton);
    QVERIFY2(pedido.aguardar() && pedido.ok(), qPrintable(pedido.relatorio()));
    // No address and no fee: the fee is what is missing first.
    QCOMPARE(pedido.titulos(), QStringList{QStringLiteral("Taxa de Entrega")});
    QCOMPARE(tela->getIdCliente(), 0);

    ModalDriver voucher;
    voucher.responder(QMessageBox::Ok);
    buscar(tela.get(), QStringLiteral("ANA VOUCHER"));
    QVERIFY2(voucher.aguardar() && voucher.ok(), qPrintable(voucher.relatorio()));
    QCOMPARE(voucher.titulos(), QStringList{QStringLiteral("Voucher")});
    // The stored 12.5 is shown with two decimals, as 12.50.
    QCOMPARE(voucher.textos(), QStringList{QStringLiteral("Vc tem um voucher de R$12.50")});
}

// A fee of -1 means that the neighbourhood has none, which differs from 0.00: a zero fee lets the
// window close, a missing one keeps it open. With store type 1 the missing fee does not hold the
// order back, and the fee returned is 0.
void TstCliente::umEnderecoFecha_data()
{
    QTest::addColumn<QString>("valorBairro");
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<double>("taxa");
    QTest::newRow("taxa zero") << "0.00" << 0 << true << 0.0;
    QTest::newRow("taxa 7") << "7.00" << 0 << true << 7.0;
    QTest::newRow("sem taxa") << "-1" << 0 << false << 0.0;
    QTest::newRow("roupa sem taxa") << "-1" << 1 << true << 0.0;
}

// With one customer found and one saved address, the search selects both, so Return can finish the
// order with no click.
void TstCliente::umEnderecoFecha()
{
    QFETCH(QString, valorBairro);
    QFETCH(int, tipoLoja);
    QFETCH(bool, fecha);
    QFETCH(double, taxa);
    QVERIFY(definirTaxaPorBairro(true));
    QVERIFY(definirTipoLoja(tipoLoja));
    // Neighbourhood 7001 is the one criarEndereco() gives to street 5001, so this is the fee the
    // address will get. It is written before the window opens.
    QVERIFY(db->exec(QStringLiteral("update entrega set valor=%1 where bai_nu_sequencial=7001").arg(valorBairro)));
    const int id = criarCliente(QStringLiteral("MARIA SILVA"));
    const int end = criarEndereco(id, 5001);
    auto tela = abrir();
    // Shortcuts work only in the active window; without this wait the key could arrive too early
    // and be lost.
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    buscar(tela.get(), QStringLiteral("MARIA"));
    auto *enderecos = filho<QTableView>(tela.get(), "tableView_endcadast");
    QCOMPARE(enderecos->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_rua")->text(), QStringLiteral("Rua das Acácias"));

    ModalDriver driver;
    // An answer is queued just for the row that is refused; in the others no box is expected.
    if (!fecha)
        driver.responder(QMessageBox::Ok);
    QTest::keyClick(tela.get(), Qt::Key_Return);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    if (fecha) {
        QTRY_VERIFY(!tela->isVisible());
        // Closing the window does not destroy it, as the test still owns it, so the getters can be
        // read afterwards.
        QCOMPARE(tela->getIdCliente(), id);
        QCOMPARE(tela->getIdEndereco(), end);
        QCOMPARE(tela->getTaxaEntrega(), taxa);
    } else {
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Taxa de Entrega")});
        QCOMPARE(driver.textos(), QStringList{QStringLiteral("Taxa de Entrega não encontrada")});
        QVERIFY(tela->isVisible());
        // Customer and address are selected at this point, yet the id stays 0: it is handed out
        // when the order is accepted, not on selection.
        QCOMPARE(tela->getIdCliente(), 0);
    }
}

// Leaving with Escape while a customer and address are selected must return no ids and no fee. The
// name is the exception: getNome() still gives the selected customer.
void TstCliente::escapeSemEscolha()
{
    QVERIFY(definirTaxaPorBairro(true));
    const int id = criarCliente(QStringLiteral("MARIA SILVA"));
    criarEndereco(id, 5001);
    auto tela = abrir();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    buscar(tela.get(), QStringLiteral("MARIA"));
    QTest::keyClick(tela.get(), Qt::Key_Escape);
    QTRY_VERIFY(!tela->isVisible());
    QCOMPARE(tela->getIdCliente(), 0);
    QCOMPARE(tela->getIdEndereco(), 0);
    QCOMPARE(tela->getTaxaEntrega(), 0.0);
    QCOMPARE(tela->getNome(), QStringLiteral("MARIA SILVA"));
}

// Asks for the middle one of three addresses, so a window that simply took the first or the last
// would fail.
void TstCliente::setValuesSegundoEndereco()
{
    QVERIFY(definirTaxaPorBairro(true));
    const int id = criarCliente(QStringLiteral("MARIA SILVA"));
    criarEndereco(id, 5001);
    const int segundo = criarEndereco(id, 5002);
    criarEndereco(id, 5003);
    auto tela = abrir();
    tela->SetValues(QStringLiteral("MARIA SILVA"), id, segundo);
    auto *enderecos = filho<QTableView>(tela.get(), "tableView_endcadast");
    QCOMPARE(enderecos->model()->rowCount(), 3);
    // Retried for up to three seconds, since the street field need not be filled yet when
    // SetValues() returns.
    QTRY_COMPARE_WITH_TIMEOUT(filho<QLineEdit>(tela.get(), "lineEdit_rua")->text(),
                              QStringLiteral("Avenida Brasil"), 3000);
    QCOMPARE(enderecos->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(enderecos->selectionModel()->selectedRows().first().row(), 1);
}

// Clicking the current customer again must keep an address being typed, while clicking another one
// must clear it. Maria Silva has two addresses, unlike the case in umEnderecoFecha(), where a
// single one is selected at once.
void TstCliente::outroClienteLimpaEndereco()
{
    QVERIFY(definirTaxaPorBairro(true));
    const int maria = criarCliente(QStringLiteral("MARIA SILVA"));
    criarEndereco(maria, 5001);
    criarEndereco(maria, 5002);
    criarCliente(QStringLiteral("MARIA SOUZA"));
    auto tela = abrir();
    buscar(tela.get(), QStringLiteral("MARIA"));
    auto *clientes = filho<QTableView>(tela.get(), "tableView_clientes");
    QCOMPARE(clientes->model()->rowCount(), 2);
    // The order of the results is not assumed: column 0 holds the customer id, which tells the
    // row. With two rows the other is 1 - linhaSilva, so 0 gives 1 and 1 gives 0.
    const int linhaSilva = clientes->model()->index(0, 0).data().toInt() == maria ? 0 : 1;
    clicarLinha(clientes, linhaSilva);
    auto *rua = filho<QLineEdit>(tela.get(), "lineEdit_rua");
    // This text matches no saved street, so finding it after the second click shows that the
    // address was not loaded again.
    rua->setText(QStringLiteral("Rua digitada"));
    clicarLinha(clientes, linhaSilva);
    QCOMPARE(rua->text(), QStringLiteral("Rua digitada"));
    clicarLinha(clientes, 1 - linhaSilva);
    QCOMPARE(rua->text(), QString());
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_nome")->text(), QStringLiteral("MARIA SOUZA"));
}

// The button empties the form and the saved addresses but leaves the search alone: its text is
// still "MARIA" and the result table keeps its one row.
void TstCliente::limparTudo()
{
    QVERIFY(definirTaxaPorBairro(true));
    const int id = criarCliente(QStringLiteral("MARIA SILVA"));
    criarEndereco(id, 5001);
    auto tela = abrir();
    buscar(tela.get(), QStringLiteral("MARIA"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_fechar"), Qt::LeftButton);
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_nome")->text(), QString());
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_rua")->text(), QString());
    QCOMPARE(filho<QLabel>(tela.get(), "label_datanasc")->text(), QStringLiteral("dd/mm"));
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_endcadast")->model()->rowCount(), 0);
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_clientes")->model()->rowCount(), 1);
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_buscacliente")->text(), QStringLiteral("MARIA"));
}

#include "cliente/busca.inc"
#include "cliente/taxa.inc"
#include "cliente/gravar.inc"
#include "cliente/telas.inc"
#include "cliente/janela.inc"

// Supplies main() with the QApplication that widgets need. The moc file comes after it because
// classes with Q_OBJECT are declared in this .cpp and their generated code needs the full
// declarations.
QTEST_MAIN(TstCliente)
#include "tst_cliente.moc"
