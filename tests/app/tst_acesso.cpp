/*
 * Checks what each staff role may do in the main window: which buttons are on, who is asked for a
 * password and which screen a button opens. Each test builds its own Principal over a database and
 * station that the whole class shares, while the session lives in globals that init() resets. A
 * ModalDriver answers the modal boxes; its replies are queued before the click or call that opens
 * them, in the order in which the boxes appear, because a modal box blocks the code that opened
 * it. conferir() holds the window against kTabela, so a change of rights starts in that table.
 */
#include "app/abrirtela.h"
#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "widgets/senhausuario.h"
#include "data/configtags.h"
#include "reports/analisevendas.h"
#include "reports/relatorios.h"
#include "support/estacaoteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The role table as staff are told it: '+' on, '-' off; a user's buttons
// are the same whoever used the station before.
// Columns: ADMIN, GERENTE, CAIXA/OPERADOR/GARÇOM, ENTREGADOR/COZINHA.
struct Linha {
    // Object name of the button in the window, as botao() looks it up.
    const char *botao;
    // One sign per column, indexed by coluna(): in "++-+" a cashier (column 2) has the button off
    // and a courier (column 3) has it on.
    const char *estados;
};
// The order counts: semFuncaoOuCombinada_data() cuts this list by position. Rows 0 and 1 are the
// two that a cashier has, rows 2 to 10 are the administrator's alone, and from row 11 on a manager
// has them too. A new row must go into its own group.
const Linha kTabela[] = {
    {"pushButton_venda", "+++-"},
    {"pushButton_ligar", "+++-"},
    {"pushButton", "+---"},
    {"pushButton_configloja", "+---"},
    {"pushButton_modopag", "+---"},
    {"pushButton_cadastrarmenu", "+---"},
    {"pushButton_produto", "+---"},
    {"pushButton_montarcardapio", "+---"},
    {"pushButton_submenu", "+---"},
    {"pushButton_entrega", "+---"},
    {"pushButton_condominio", "+---"},
    {"pushButton_analisevendas", "++--"},
    {"pushButton_impressoras", "++--"},
    {"pushButton_cadastroendereco_2", "++--"},
    {"pushButton_contasapagar", "++--"},
    {"pushButton_configsat", "++--"},
    {"pushButton_precoitem", "++--"},
    {"pushButton_aberturacaixa", "++--"},
    {"pushButton_cupons", "++--"},
    {"pushButton_bandeiras", "++--"},
    {"pushButton_novasruas", "++--"},
    {"pushButton_ifood", "++--"},
    {"pushButton_relatorios", "++--"},
    {"pushButton_consumiveis", "++--"},
    {"pushButton_relacionaritens", "++--"},
    {"pushButton_definirestoque", "++--"},
    {"pushButton_mostrarcontrolados", "++--"},
    {"pushButton_apelidos", "++-+"},
};

// Never touched by the role rule.
const char *const kLivres[] = {
    "pushButton_trocarusuario", "pushButton_vales", "pushButton_percvenda",
    "pushButton_entrada", "pushButton_configprt", "pushButton_promocao",
    "pushButton_importaclientes", "pushButton_defMesas", "pushButton_pratolivre",
    "pushButton_ifoodplay", "pushButton_ifoodstop", "pushButton_teste",
};

// Column of kTabela for a single role. Roles are bits: 4, 8 and 64 share column 2 through the
// default, which also takes 0 and sums such as 20, so the result means something for one role at a
// time only. Sums are tested from lists in semFuncaoOuCombinada().
int coluna(int funcao)
{
    switch (funcao) {
    case 1: return 0;
    case 2: return 1;
    case 16:
    case 32: return 3;
    default: return 2;
    }
}

QPushButton *botao(Principal &p, const char *nome)
{
    // Null when the window has no button of that name; the warning then puts the name in the
    // test's output.
    QPushButton *b = p.findChild<QPushButton *>(QLatin1String(nome));
    if (!b)
        qWarning("botão %s não encontrado", nome);
    return b;
}

// Every button of the table (and the customer accounts button) on or off.
void ligarTodos(Principal &p, bool ligado)
{
    // Gives the buttons a known state before Acesso() runs. Calling it once with true and once
    // with false shows up a button that Acesso() leaves as it found it.
    for (const Linha &l : kTabela)
        botao(p, l.botao)->setEnabled(ligado);
    botao(p, "pushButton_cadastrocontacliente")->setEnabled(ligado);
}

// Next modal: the user prompt, answered with this role, user and password.
void entrar(ModalDriver &driver, const QString &funcao, const QString &usuario,
            const QString &senha, QStringList *visto = nullptr)
{
    // The reply runs after entrar() has returned, so the strings are captured by value. `visto` is
    // copied as a pointer only: the caller's list must still exist when the prompt opens.
    driver.responderDialogo([=](QWidget *w) {
        if (visto) {
            *visto << QString::fromLatin1(w->metaObject()->className())
                   << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"));
        }
        auto *f = w->findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. It is emitted by hand so that the slots connected to it run, and for the role this
        // happens before the user's name is looked up.
        f->setCurrentIndex(f->findText(funcao));
        emit f->activated(f->currentIndex());
        auto *u = w->findChild<QComboBox *>(QStringLiteral("comboBox_usuario"));
        u->setCurrentIndex(u->findText(usuario));
        emit u->activated(u->currentIndex());
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(senha);
        w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    });
}

void cancelar(ModalDriver &driver)
{
    // Same result as pressing Esc in the dialog.
    driver.responderDialogo([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
}

// A stand-in screen for the launcher: remembers how it was built and run.
class TelaTeste : public QDialog
{
public:
    explicit TelaTeste(Login *login, QWidget *parent = nullptr) : QDialog(parent), login(login)
    {
        ++vivas;
    }
    ~TelaTeste() override { --vivas; }

    // Screens alive at this moment: the constructor adds one and the destructor takes it away.
    // lancador() expects 1 while the screen runs and 0 once abrirTela() has returned.
    static int vivas;
    // The pointer the launcher passed in, compared with the address of the window's own Login.
    Login *login;
    // Filled by the set-up step and read while the dialog runs, which proves that the set-up came
    // first.
    QString preparo;
};
int TelaTeste::vivas = 0;

} // namespace

// A slot ending in _data supplies the rows for the test of the same name. QtTest calls
// initTestCase() once, init() before each row and cleanupTestCase() at the end, so rows share the
// database but not the session globals.
class TstAcesso : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void funcaoUnica_data();
    void funcaoUnica();
    void semFuncaoOuCombinada_data();
    void semFuncaoOuCombinada();
    void sessaoSemUsuarios_data();
    void sessaoSemUsuarios();
    void atalhos();
    void trocaAdminEntregadorAdmin();
    void trocaCancelada_data();
    void trocaCancelada();
    void garantirUsuario_data();
    void garantirUsuario();
    void contaOnline_data();
    void contaOnline();
    void lancador_data();
    void lancador();
    void telasDosBotoes_data();
    void telasDosBotoes();
    void pacotesDeInsumos_data();
    void pacotesDeInsumos();
    void telasLevamBot_data();
    void telasLevamBot();
    void telasDeGerente_data();
    void telasDeGerente();
    void valesPedeSenha_data();
    void valesPedeSenha();
    void setoresDosItensPedeSupervisor();
    void definicoesMesasPedeSupervisor();

private:
    // The caller owns the window, which goes away with the test's unique_ptr.
    std::unique_ptr<Principal> construir(int funcao, int tipoLoja = 0);
    void conferir(Principal &p, int funcao, int tipoLoja);

    // Created in initTestCase(), database first because the station is built on it.
    TestDatabase *m_db = nullptr;
    EstacaoTeste *m_estacao = nullptr;
};

void TstAcesso::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    m_estacao = new EstacaoTeste(*m_db, QStringLiteral("caixa-acesso"));
    QVERIFY(m_estacao->ok());

    QString erro;
    // The tests log in with the names and passwords this fixture loads (ana, bia, caio), so those
    // must agree with the strings typed in the tests.
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // Adds the courier whom trocaAdminEntregadorAdmin() logs in: id 8 and role 16 are the values
    // it expects in gIdUsuario and gTipoUsuario.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, fone, email, data, tipo, password, ativo) "
        "values (8,'rui','Rui Entregador','8800','',0,16,md5('moto'),1)")));
}

void TstAcesso::cleanupTestCase()
{
    // Reverse order of creation, since the station was given the database. When initTestCase()
    // stops early the station pointer is still null, which delete accepts.
    delete m_estacao;
    delete m_db;
}

void TstAcesso::init()
{
    // These globals outlive the window of each test. Without the reset, the role, user or pending
    // prompt of one row would decide the buttons of the next.
    gSemUsuarios = false;
    gPedirUsuario = true;
    gTipoUsuarioTroca = 0;
    gIdUsuario = 0;
    gTipoUsuario = 0;
    gUsername.clear();
    gNomeUsuario.clear();
    // Removes the store type that construir() may have written for an earlier row.
    QVERIFY(m_db->exec(QStringLiteral("delete from config")));
}

// The window as the login leaves it for this role (no box may appear).
std::unique_ptr<Principal> TstAcesso::construir(int funcao, int tipoLoja)
{
    // The row must be in the table before the window is built. Type 0 writes none: with the table
    // emptied by init(), the store type is then expected to be 0, which funcaoUnica() checks
    // through gTipoLoja.
    if (tipoLoja != 0) {
        m_db->exec(QStringLiteral("insert into config (tag, valor) values (%1, '%2')")
                       .arg(TagConfig::tipoLoja)
                       .arg(tipoLoja));
    }
    gTipoUsuario = funcao;
    // Id 0 means nobody is logged in; for a role other than 0, id 1 is enough to count as a
    // logged-in user.
    gIdUsuario = funcao == 0 ? 0 : 1;
    // No reply is queued, so a box that appears while the window is built makes ok() false. That
    // gives a warning only: QVERIFY2 contains a bare return and cannot be used in a function that
    // returns a value.
    ModalDriver driver;
    std::unique_ptr<Principal> p(new Principal);
    if (!driver.ok())
        qWarning("%s", qPrintable(driver.relatorio()));
    return p;
}

// Buttons after Acesso for a single role.
void TstAcesso::conferir(Principal &p, int funcao, int tipoLoja)
{
    // Meant for single roles, as coluna() is. For role 16 the column is 3, so "+++-" expects the
    // sale off and "++-+" expects the nicknames button on. A failed check returns from conferir()
    // alone, and the calling test goes on although it is marked as failed.
    const int c = coluna(funcao);
    for (const Linha &l : kTabela) {
        QVERIFY2(botao(p, l.botao)->isEnabled() == (l.estados[c] == '+'), l.botao);
    }
    // Outside kTabela because it depends on the store too: shown only for store type 1, and there
    // enabled for columns 0 and 1, administrator and manager.
    QPushButton *cliente = botao(p, "pushButton_cadastrocontacliente");
    if (tipoLoja == 1) {
        QVERIFY(!cliente->isHidden());
        QCOMPARE(cliente->isEnabled(), c <= 1);
    } else {
        QVERIFY(cliente->isHidden());
    }
}

void TstAcesso::funcaoUnica_data()
{
    QTest::addColumn<int>("funcao");
    QTest::addColumn<int>("tipoLoja");
    const QList<QPair<const char *, int>> funcoes{
        {"admin", 1},    {"gerente", 2}, {"caixa", 4},  {"operador", 8},
        {"entregador", 16}, {"cozinha", 32}, {"garcom", 64}};
    // Seven roles by two store types make 14 rows, named like "caixa loja 1".
    for (const auto &f : funcoes) {
        for (int loja : {0, 1})
            QTest::addRow("%s loja %d", f.first, loja) << f.second << loja;
    }
}

void TstAcesso::funcaoUnica()
{
    QFETCH(int, funcao);
    QFETCH(int, tipoLoja);
    auto p = construir(funcao, tipoLoja);
    // Confirms that the window took the store type from the config row, or 0 without one, before
    // the buttons are judged by it.
    QCOMPARE(gTipoLoja, tipoLoja);
    conferir(*p, funcao, tipoLoja);

    // A later call gives the same buttons, whatever they were before.
    for (bool antes : {false, true}) {
        // The first pass starts with all of them off and the second with all of them on, so
        // Acesso() has to set both states itself to pass.
        ligarTodos(*p, antes);
        p->Acesso();
        conferir(*p, funcao, tipoLoja);
    }

    // ligarTodos() does not touch these, so each must still be on and not hidden after three runs
    // of the checks, whatever the role.
    for (const char *nome : kLivres) {
        QVERIFY2(botao(*p, nome)->isEnabled(), nome);
        QVERIFY2(!botao(*p, nome)->isHidden(), nome);
    }
}

// Without a single role the buttons follow from the value alone, never from
// the previous user.
void TstAcesso::semFuncaoOuCombinada_data()
{
    QTest::addColumn<int>("funcao");
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QStringList>("ligados");

    // The administrator has '+' in every row of kTabela, so the whole table is the list.
    QStringList admin;
    for (const Linha &l : kTabela)
        admin << QLatin1String(l.botao);
    // Rows 0 and 1 plus everything from row 11, which leaves out the nine rows that are the
    // administrator's alone.
    const QStringList gerente = admin.mid(0, 2) + admin.mid(11);
    const QStringList caixa{"pushButton_venda", "pushButton_ligar"};

    QTest::newRow("ninguem") << 0 << 0 << QStringList();
    QTest::newRow("ninguem loja 1") << 0 << 1 << QStringList();
    QTest::newRow("desconhecida") << 128 << 1 << QStringList();
    // 3 is 1 + 2: the rights of combined roles add up. In the same way 20 (4 + 16) has the
    // cashier's sale and item switch together with the courier's nicknames button, and 128, which
    // is none of the known roles, gives nothing.
    QTest::newRow("admin e gerente") << 3 << 1 << admin + QStringList{"pushButton_cadastrocontacliente"};
    QTest::newRow("admin e caixa") << 5 << 0 << admin;
    QTest::newRow("gerente e caixa") << 6 << 1 << gerente + QStringList{"pushButton_cadastrocontacliente"};
    QTest::newRow("caixa e operador") << 12 << 1 << caixa;
    QTest::newRow("caixa e entregador") << 20 << 0 << caixa + QStringList{"pushButton_apelidos"};
    QTest::newRow("entregador e cozinha") << 48 << 1 << QStringList{"pushButton_apelidos"};
}

void TstAcesso::semFuncaoOuCombinada()
{
    QFETCH(int, funcao);
    QFETCH(int, tipoLoja);
    QFETCH(QStringList, ligados);
    // The window is built for an administrator and the role changed afterwards, so the rights of
    // the earlier user are there to be taken away.
    auto p = construir(1, tipoLoja);
    gTipoUsuario = funcao;
    for (bool antes : {true, false}) {
        ligarTodos(*p, antes);
        p->Acesso();
        for (const Linha &l : kTabela) {
            const QString nome = QLatin1String(l.botao);
            QVERIFY2(botao(*p, l.botao)->isEnabled() == ligados.contains(nome),
                     qPrintable(QStringLiteral("%1 antes %2").arg(nome).arg(antes)));
        }
        QPushButton *cliente = botao(*p, "pushButton_cadastrocontacliente");
        QCOMPARE(cliente->isHidden(), tipoLoja != 1);
        // Compared for store type 1 only; in the other stores the button is hidden and its state
        // does not matter.
        if (tipoLoja == 1)
            QCOMPARE(cliente->isEnabled(), ligados.contains(QStringLiteral("pushButton_cadastrocontacliente")));
    }
    // Stays on even for role 0, or nobody could log in again from this window.
    QVERIFY(botao(*p, "pushButton_trocarusuario")->isEnabled());
}

void TstAcesso::sessaoSemUsuarios_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::newRow("loja 0") << 0;
    QTest::newRow("loja 1") << 1;
}

// The built-in administrator gets the administrator's buttons but no sale.
void TstAcesso::sessaoSemUsuarios()
{
    QFETCH(int, tipoLoja);
    // Must be set before construir(), so that the flag already holds while the window is being
    // built.
    gSemUsuarios = true;
    auto p = construir(1, tipoLoja);
    for (const Linha &l : kTabela) {
        // The sale is the one exception; each of the other buttons in kTabela follows the
        // administrator's column.
        const bool esperado = qstrcmp(l.botao, "pushButton_venda") != 0;
        QVERIFY2(botao(*p, l.botao)->isEnabled() == esperado, l.botao);
    }
    QPushButton *cliente = botao(*p, "pushButton_cadastrocontacliente");
    QCOMPARE(cliente->isHidden(), tipoLoja != 1);
    if (tipoLoja == 1)
        QVERIFY(cliente->isEnabled());
}

// F1 belongs to the sale alone; two buttons on one key would make Qt press neither.
void TstAcesso::atalhos()
{
    auto p = construir(1);
    QCOMPARE(botao(*p, "pushButton_venda")->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(botao(*p, "pushButton_trocarusuario")->shortcut().isEmpty());
}

void TstAcesso::trocaAdminEntregadorAdmin()
{
    auto p = construir(1, 1);
    gIdUsuario = 1;
    gUsername = QStringLiteral("ana");
    gNomeUsuario = QStringLiteral("Ana Admin");
    // Known texts from before the switch, so that the later comparisons show the labels really
    // changed.
    p->findChild<QLabel *>(QStringLiteral("label_status"))->setText(QStringLiteral("ADMIN"));
    p->findChild<QLabel *>(QStringLiteral("label_nome"))->setText(QStringLiteral("Ana Admin"));

    QStringList visto;
    QStringList rotulos;
    ModalDriver driver;
    // This login and the next use the same driver, one reply queued before each click. Only this
    // one passes `visto`, as the class and the missing parent need checking once.
    entrar(driver, QStringLiteral("Entrega"), QStringLiteral("rui"), QStringLiteral("moto"), &visto);
    QTest::mouseClick(botao(*p, "pushButton_trocarusuario"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{"SenhaUsuario", "sem pai"}));
    // The panel names the courier now logged in.
    QCOMPARE(textoDe(p.get(), "label_nomeuser"), QStringLiteral("rui"));
    QCOMPARE(textoDe(p.get(), "label_status"), nomeFuncao(16));
    QCOMPARE(textoDe(p.get(), "label_nome"), gNomeUsuario);
    // Id and role of the courier that initTestCase() inserted.
    QCOMPARE(gIdUsuario, 8);
    QCOMPARE(gTipoUsuario, 16);
    QCOMPARE(gUsername, QStringLiteral("rui"));
    // The request for a user has been met, so it must not stay pending and bring up the prompt
    // again.
    QVERIFY(!gPedirUsuario);
    conferir(*p, 16, 1);

    // Back to the administrator: every button the courier turned off is
    // back, the sale and the item switch among them.
    entrar(driver, QStringLiteral("Admin"), QStringLiteral("ana"), QStringLiteral("segredo"));
    QTest::mouseClick(botao(*p, "pushButton_trocarusuario"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(gIdUsuario, 1);
    QCOMPARE(gTipoUsuario, 1);
    // This already covers the whole table; the three checks after it name the buttons that matter
    // most here.
    conferir(*p, 1, 1);
    QVERIFY(botao(*p, "pushButton_configloja")->isEnabled());
    QVERIFY(botao(*p, "pushButton_venda")->isEnabled());
    QVERIFY(botao(*p, "pushButton_ligar")->isEnabled());
}

// A cancelled switch locks every button until someone logs in; the next user
// then gets what their role gives, as if the cancelled prompt had never been.
void TstAcesso::trocaCancelada_data()
{
    // `anterior` and `seguinte` are role values before and after; the three columns between them
    // are what entrar() chooses and types. The pairs go both ways, from more rights to fewer and
    // back, so that neither locked nor leftover buttons go unnoticed.
    QTest::addColumn<int>("anterior");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("seguinte");
    QTest::newRow("admin, gerente") << 1 << "Gerente" << "bia" << "gerente1" << 2;
    QTest::newRow("admin, caixa") << 1 << "Caixa" << "caio" << "caixa" << 4;
    QTest::newRow("entregador, admin") << 16 << "Admin" << "ana" << "segredo" << 1;
    QTest::newRow("caixa, gerente") << 4 << "Gerente" << "bia" << "gerente1" << 2;
}

void TstAcesso::trocaCancelada()
{
    QFETCH(int, anterior);
    QFETCH(QString, funcao);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(int, seguinte);
    // Store type 1, so that the customer accounts button is shown and can be checked for the lock
    // as well.
    auto p = construir(anterior, 1);
    // Set to something, so that finding them empty after the cancel proves they were cleared.
    gUsername = QStringLiteral("anterior");
    gNomeUsuario = QStringLiteral("Usuário Anterior");

    ModalDriver driver;
    cancelar(driver);
    QTest::mouseClick(botao(*p, "pushButton_trocarusuario"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Cancelling does not bring the earlier user back: the session is left with nobody in it.
    QCOMPARE(gIdUsuario, 0);
    QCOMPARE(gTipoUsuario, 0);
    QCOMPARE(gUsername, QString());
    QCOMPARE(gNomeUsuario, QString());
    QVERIFY(!gPedirUsuario);
    for (const Linha &l : kTabela)
        QVERIFY2(!botao(*p, l.botao)->isEnabled(), l.botao);
    QVERIFY(!botao(*p, "pushButton_cadastrocontacliente")->isEnabled());
    QVERIFY(botao(*p, "pushButton_trocarusuario")->isEnabled());

    // The spooler tick asks no more until the next switch.
    p->NovoUsuario();
    // Lets the event loop run for a moment, in case a prompt opens from there. No reply is queued,
    // so a prompt would make ok() false.
    QTest::qWait(50);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    // The next switch asks again.
    entrar(driver, funcao, usuario, senha);
    QTest::mouseClick(botao(*p, "pushButton_trocarusuario"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(gTipoUsuario, seguinte);
    conferir(*p, seguinte, 1);
}

// The sale asks for a user only when nobody is logged in.
void TstAcesso::garantirUsuario_data()
{
    QTest::addColumn<bool>("logado");
    QTest::addColumn<bool>("entra");
    QTest::addColumn<bool>("resultado");
    QTest::newRow("ja logado") << true << false << true;
    QTest::newRow("entra") << false << true << true;
    QTest::newRow("cancela") << false << false << false;
}

void TstAcesso::garantirUsuario()
{
    QFETCH(bool, logado);
    QFETCH(bool, entra);
    QFETCH(bool, resultado);
    // Role 4 is a cashier; role 0 leaves the id at 0, which is how the window knows that nobody is
    // logged in.
    auto p = construir(logado ? 4 : 0);
    if (logado)
        gIdUsuario = 3;
    // Turns off the pending request, so that a prompt in this test comes from garantirUsuario()
    // itself.
    gPedirUsuario = false;

    ModalDriver driver;
    if (!logado) {
        if (entra)
            entrar(driver, QStringLiteral("Caixa"), QStringLiteral("caio"), QStringLiteral("caixa"));
        else
            cancelar(driver);
    }
    // Kept for the row with a user already logged in, where the call must leave the label alone.
    const QString antes = textoDe(p.get(), "label_nomeuser");
    QCOMPARE(p->garantirUsuario(), resultado);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The returned value and the session have to agree: true goes with a user id other than 0.
    QCOMPARE(gIdUsuario != 0, resultado);
    // Asked for, the user who came in is named; a cancelled prompt leaves its text.
    QCOMPARE(textoDe(p.get(), "label_nomeuser"),
             logado ? antes : (entra ? QStringLiteral("caio") : QStringLiteral("user_logado")));
}

void TstAcesso::contaOnline_data()
{
    QTest::addColumn<int>("funcao");
    QTest::addColumn<QString>("usuario");   // who types a password ("" none asked)
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("liberado");
    // With an empty user no reply is queued, so a password box for an administrator or a manager
    // would fail the driver's check.
    QTest::newRow("admin") << 1 << "" << "" << true;
    QTest::newRow("gerente") << 2 << "" << "" << true;
    QTest::newRow("caixa com senha de gerente") << 4 << "bia" << "gerente1" << true;
    // bia exists, but her password in the row above is another one: the refusal comes from the
    // password and not from an unknown user.
    QTest::newRow("caixa com senha errada") << 4 << "bia" << "caixa" << false;
}

void TstAcesso::contaOnline()
{
    QFETCH(int, funcao);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, liberado);
    auto p = construir(funcao);

    ModalDriver driver;
    QStringList listados;
    if (!usuario.isEmpty()) {
        driver.responderDialogo([&](QWidget *w) {
            auto *c = w->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
            // Copies the names the box offers, in its order, for the comparison after the call.
            for (int i = 0; i < c->count(); ++i)
                listados << c->itemText(i);
            const int i = c->findText(usuario);
            if (i >= 0)
                c->setCurrentIndex(i);
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(senha);
            w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
            // A wrong password keeps the box open.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        // A wrong password also brings up a message, which takes this second reply.
        if (!liberado)
            driver.responder(QMessageBox::Ok);
    }
    QCOMPARE(p->permitirContaOnline(), liberado);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The box offers the names of those who may approve: ana and bia are in it, the cashier caio
    // is not.
    if (!usuario.isEmpty())
        QCOMPARE(listados, (QStringList{"ana", "bia", "eva", "fabio"}));
    if (!liberado)
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
}

void TstAcesso::lancador_data()
{
    QTest::addColumn<bool>("apagaAoFechar");
    QTest::newRow("comum") << false;
    QTest::newRow("apaga ao fechar") << true;
}

// The launcher builds the screen with no parent and the session's Login,
// sets it up before the run, runs it modally and destroys it afterwards.
void TstAcesso::lancador()
{
    // Both rows must end the same way, with the screen destroyed once and the count back at 0.
    QFETCH(bool, apagaAoFechar);
    auto p = construir(1);
    QCOMPARE(TelaTeste::vivas, 0);

    ModalDriver driver;
    QStringList visto;
    driver.responderDialogo([&](QWidget *w) {
        // TelaTeste has no Q_OBJECT, so neither qobject_cast nor its class name could tell it from
        // a plain QDialog.
        auto *t = dynamic_cast<TelaTeste *>(w);
        if (!t) {
            // Another window is noted and closed, so that the comparison below fails and the run
            // does not hang on an open box.
            visto << QStringLiteral("outra janela");
            w->close();
            return;
        }
        visto << (t->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
              << (t->login == &p->login ? QStringLiteral("login da sessão") : QStringLiteral("outro login"))
              << t->preparo << (t->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"))
              << QString::number(TelaTeste::vivas);
        t->accept();
    });
    abrirTela<TelaTeste>(
        [&](TelaTeste &t) {
            // With this attribute QDialog::exec() deletes the dialog itself before returning, so
            // the launcher must not destroy it a second time.
            if (apagaAoFechar)
                t.setAttribute(Qt::WA_DeleteOnClose);
            t.preparo = QStringLiteral("preparada");
        },
        &p->login);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // In order: no parent, the session's Login, set-up already done, modal, and a single screen
    // alive.
    QCOMPARE(visto, (QStringList{"sem pai", "login da sessão", "preparada", "modal", "1"}));
    QCOMPARE(TelaTeste::vivas, 0);

    // Without a set-up step.
    driver.responderDialogo([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    abrirTela<TelaTeste>({}, &p->login);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(TelaTeste::vivas, 0);
}

// Each screen that exists: opened from its button with no parent, modal, and
// gone once it closes.
void TstAcesso::telasDosBotoes_data()
{
    QTest::addColumn<QString>("botao");
    // Class name as the meta-object gives it, capitals included ("iFood"). The test runs as
    // administrator, so these rows expect the screen at once, with no password box before it.
    QTest::addColumn<QString>("tela");
    QTest::newRow("colaboradores") << "pushButton" << "Userinfo";
    QTest::newRow("configuração da loja") << "pushButton_configloja" << "Estabelecimento";
    QTest::newRow("apelidos") << "pushButton_apelidos" << "Apelido";
    QTest::newRow("produtos") << "pushButton_produto" << "Produto";
    QTest::newRow("menus") << "pushButton_cadastrarmenu" << "Menu";
    QTest::newRow("submenus") << "pushButton_submenu" << "Submenu";
    QTest::newRow("preços") << "pushButton_precoitem" << "Preco";
    QTest::newRow("montar cardápio") << "pushButton_montarcardapio" << "Cardapio";
    QTest::newRow("promoções") << "pushButton_promocao" << "Promocao";
    QTest::newRow("cupons") << "pushButton_cupons" << "Cupom";
    QTest::newRow("percentual de venda") << "pushButton_percvenda" << "PercVenda";
    QTest::newRow("abertura de caixa") << "pushButton_aberturacaixa" << "AberturaCaixa";
    QTest::newRow("modos de pagamento") << "pushButton_modopag" << "ModoPag";
    QTest::newRow("gestão de bandeiras") << "pushButton_bandeiras" << "GestaoBandeiras";
    QTest::newRow("vales") << "pushButton_vales" << "Vales";
    QTest::newRow("impressoras") << "pushButton_impressoras" << "Impressoras";
    QTest::newRow("setores dos itens") << "pushButton_configprt" << "ConfigPrt";
    QTest::newRow("definições das mesas") << "pushButton_defMesas" << "ConfigMesas";
    QTest::newRow("área de entrega") << "pushButton_entrega" << "Entrega";
    QTest::newRow("novas ruas") << "pushButton_novasruas" << "CadastrarNovaRua";
    QTest::newRow("condomínios") << "pushButton_condominio" << "Condominio";
    QTest::newRow("importar clientes") << "pushButton_importaclientes" << "ImportarClientes";
    QTest::newRow("conta antiga") << "pushButton_cadastrocontacliente" << "CadastroCliente";
    QTest::newRow("análise de vendas") << "pushButton_analisevendas" << "AnaliseVendas";
    QTest::newRow("relatórios de consumo") << "pushButton_relatorios" << "Relatorios";
    QTest::newRow("entrada de mercadorias") << "pushButton_entrada" << "Entrada";
    QTest::newRow("ingredientes") << "pushButton_consumiveis" << "Consumivel";
    QTest::newRow("planilha de componentes") << "pushButton_relacionaritens" << "RelacionarItensConsumo";
    QTest::newRow("conta do serviço online") << "pushButton_pratolivre" << "Pratolivre";
    QTest::newRow("contas a pagar") << "pushButton_contasapagar" << "ContasaPagar";
    QTest::newRow("cadastro de fornecedor") << "pushButton_cadastroendereco_2" << "Fornecedor";
    QTest::newRow("configuração iFood") << "pushButton_ifood" << "iFood";
    QTest::newRow("ligar/desligar itens") << "pushButton_ligar" << "LigarCardapio";
}

// The button stays hidden by the access rules; its slot opens the screen.
void TstAcesso::pacotesDeInsumos_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("tela");
    QTest::newRow("pacotes de insumos") << "on_pushButton_qtdeinsumos_clicked" << "TamanhoUnidade";
    QTest::newRow("definir estoque") << "on_pushButton_definirestoque_clicked" << "DefinirEstoque";
    QTest::newRow("itens controlados") << "on_pushButton_mostrarcontrolados_clicked" << "MostrarEstoque";
}

void TstAcesso::pacotesDeInsumos()
{
    QFETCH(QString, slot);
    QFETCH(QString, tela);
    auto p = construir(1);
    ModalDriver driver;
    QStringList visto;
    driver.responderDialogo([&](QWidget *w) {
        visto << QString::fromLatin1(w->metaObject()->className())
              << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
        w->close();
    });
    // The slot is found by name at run time, so renaming it breaks this check and not the build.
    QVERIFY(QMetaObject::invokeMethod(p.get(), qPrintable(slot)));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Both the class and the modality come from the one window that opened; it was closed inside
    // the reply, so the slot could return.
    QCOMPARE(visto, (QStringList{tela, "modal"}));
}

void TstAcesso::telasDosBotoes()
{
    QFETCH(QString, botao);
    QFETCH(QString, tela);
    // The customer accounts button exists in a clothing shop only.
    auto p = construir(1, botao == QLatin1String("pushButton_cadastrocontacliente") ? 1 : 0);

    ModalDriver driver;
    QStringList visto;
    // Turns null by itself when the widget is destroyed, which lets the end of the test see that
    // the screen is gone without touching it.
    QPointer<QWidget> aberta;
    driver.responderDialogo([&](QWidget *w) {
        aberta = w;
        visto << QString::fromLatin1(w->metaObject()->className())
              << (w->parentWidget() ? QStringLiteral("com pai") : QStringLiteral("sem pai"))
              << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"));
        // Closing ends the modal run; without it the click below would not return.
        w->close();
    });
    QTest::mouseClick(p->findChild<QPushButton *>(botao), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{tela, "sem pai", "modal"}));
    // A screen removed with deleteLater() is destroyed only when this event is delivered, and the
    // test is not inside an event loop that would do it. Without this line the pointer could still
    // be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(aberta.isNull());
}

// The report screens get the window's bot (the station's one once the first
// tick of a cashier session has made it) and the consumption reports the
// session's Login.
void TstAcesso::telasLevamBot_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("análise de vendas") << "pushButton_analisevendas";
    QTest::newRow("relatórios de consumo") << "pushButton_relatorios";
}

void TstAcesso::telasLevamBot()
{
    QFETCH(QString, botao);
    ServidorTelegram api;
    api.definirAmbiente();
    // 5 is 1 + 4: the administrator's part enables the report buttons, the cashier's part makes
    // this a session whose first tick creates the bot.
    auto p = construir(5);
    gTokenTelegram = QStringLiteral("tok");
    // With no request pending, the tick below does not stop to ask for a user.
    gPedirUsuario = false;
    // Makes the call below count as the first tick, whatever an earlier test left in this global.
    gPrimeiroSpooler = true;
    p->spoolerTimeout();
    Telegram::Bot *bot = EstadoPrincipal(*p).bot();
    QVERIFY(bot);

    ModalDriver driver;
    QPointer<QWidget> aberta;
    Telegram::Bot *recebido = nullptr;
    Login *login = nullptr;
    driver.responderDialogo([&](QWidget *w) {
        aberta = w;
        // One of the two casts matches, by the button of the row. The pointers are read here
        // because the screen no longer exists when the comparisons run.
        if (auto *a = qobject_cast<AnaliseVendas *>(w))
            recebido = a->getBot();
        if (auto *r = qobject_cast<Relatorios *>(w)) {
            recebido = r->getBot();
            login = r->getConexao();
        }
        w->close();
    });
    QTest::mouseClick(p->findChild<QPushButton *>(botao), Qt::LeftButton);
    // Cleared before the first check that could end the test early: init() does not reset the
    // token, and it would stay set for the tests that follow.
    gTokenTelegram.clear();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(recebido, bot);
    if (botao == QLatin1String("pushButton_relatorios"))
        QCOMPARE(login, &p->login);
    // Delivers a pending deleteLater() first, so that the null pointer proves the screen was
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(aberta.isNull());
}

// Screens that change prices: a cashier is asked for a manager's password.
void TstAcesso::telasDeGerente_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("tela");
    QTest::addColumn<int>("funcao");
    QTest::addColumn<QString>("senha");   // "user:password" typed at the prompt; empty: none asked
    QTest::addColumn<bool>("abre");
    const QList<QPair<QString, QString>> telas = {{"pushButton_promocao", "Promocao"},
                                                  {"pushButton_percvenda", "PercVenda"},
                                                  {"pushButton_pratolivre", "Pratolivre"}};
    // Three screens by three cases: an administrator is not asked, a cashier gets in with a
    // manager's password, and a cashier with a wrong one stays out.
    for (const auto &t : telas) {
        QTest::addRow("%s, admin", qPrintable(t.second)) << t.first << t.second << 1 << "" << true;
        QTest::addRow("%s, caixa com senha de gerente", qPrintable(t.second))
            << t.first << t.second << 4 << "bia:gerente1" << true;
        QTest::addRow("%s, caixa com senha errada", qPrintable(t.second))
            << t.first << t.second << 4 << "bia:caixa" << false;
    }
    // Bills to pay: an administrator's right.
    QTest::newRow("ContasaPagar, gerente com senha de admin")
        << "pushButton_contasapagar" << "ContasaPagar" << 2 << "ana:segredo" << true;
    // kTabela leaves this button on for a manager, so the refusal comes from the password.
    // "gerente1" is the one bia uses, not ana's.
    QTest::newRow("ContasaPagar, gerente com senha errada")
        << "pushButton_contasapagar" << "ContasaPagar" << 2 << "ana:gerente1" << false;
}

void TstAcesso::telasDeGerente()
{
    QFETCH(QString, botao);
    QFETCH(QString, tela);
    QFETCH(int, funcao);
    QFETCH(QString, senha);
    QFETCH(bool, abre);
    auto p = construir(funcao);
    ModalDriver driver;
    if (!senha.isEmpty()) {
        driver.responderDialogo([&](QWidget *w) {
            auto *c = w->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
            // "bia:gerente1" splits at the first colon: section 0 is the user "bia", and
            // everything from section 1 on is the password "gerente1".
            c->setCurrentIndex(c->findText(senha.section(':', 0, 0)));
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(senha.section(':', 1));
            w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        // After a refusal comes the message; after an approval comes the screen, whose reply is
        // queued further down. An administrator's row has the screen's reply alone.
        if (!abre)
            driver.responder(QMessageBox::Ok);
    }
    QStringList abertas;
    if (abre) {
        driver.responderDialogo([&](QWidget *w) {
            abertas << QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
    }
    QTest::mouseClick(p->findChild<QPushButton *>(botao), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Empty after a refusal: the screen must not have opened behind the message.
    QCOMPARE(abertas, abre ? QStringList{tela} : QStringList());
    if (!abre)
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
}

// Vales: ADMIN, GERENTE and CAIXA open it at once; anyone else is asked the
// password of one of them first.
void TstAcesso::valesPedeSenha_data()
{
    QTest::addColumn<int>("funcao");
    QTest::addColumn<bool>("pedeSenha");
    QTest::newRow("caixa") << 4 << false;
    // The button itself is on for a courier, being one of kLivres, so the password box is what
    // guards this screen.
    QTest::newRow("entregador") << 16 << true;
}

void TstAcesso::valesPedeSenha()
{
    QFETCH(int, funcao);
    QFETCH(bool, pedeSenha);
    auto p = construir(funcao);
    ModalDriver driver;
    QStringList vistos;
    if (pedeSenha) {
        driver.responderDialogo([&](QWidget *w) {
            vistos << QString::fromLatin1(w->metaObject()->className());
            // No user is chosen in the box: this password has to fail with the name that is
            // already selected.
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("errada"));
            w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
        driver.responder(QMessageBox::Ok);
    } else {
        driver.responderDialogo([&](QWidget *w) {
            // For a cashier the first window must already be the screen; a password box here would
            // show up as "PassWord" in the list.
            vistos << QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
    }
    QTest::mouseClick(p->findChild<QPushButton *>("pushButton_vales"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    if (pedeSenha) {
        // The password box is the only window noted, and no reply is left for the screen: had it
        // opened as well, the driver's check would have failed.
        QCOMPARE(vistos, QStringList{"PassWord"});
        QCOMPARE(driver.titulos().last(), QStringLiteral("Digite sua senha"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
    } else {
        QCOMPARE(vistos, QStringList{"Vales"});
    }
}

// Routing the sectors rewrites every item of the store: a cashier needs a
// supervisor's password to open it.
void TstAcesso::setoresDosItensPedeSupervisor()
{
    auto p = construir(4);
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("errada"));
        w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        // If the box is still open after the wrong password it has to be closed here, or the click
        // on the main window would not return.
        if (w->isVisible())
            static_cast<QDialog *>(w)->reject();
    });
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_configprt")),
                      Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Exactly two boxes, the password and the message: the sectors screen did not open.
    QCOMPARE(driver.registros().size(), 2);
    QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
}

// The table definitions are shared by every station: a cashier without a
// supervisor's password does not open them; a wrong one is said, a password
// box closed unanswered is a quiet cancel.
void TstAcesso::definicoesMesasPedeSupervisor()
{
    auto p = construir(4);
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("errada"));
        w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    });
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_defMesas")),
                      Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The password box and the message make two; a third would be the screen that must stay
    // closed.
    QCOMPARE(driver.registros().size(), 2);
    QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));

    // A new driver starts with an empty record, so the boxes of this second click can be counted
    // on their own.
    ModalDriver fechada;
    fechada.responderDialogo([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("pushButton_defMesas")),
                      Qt::LeftButton);
    QVERIFY2(fechada.aguardar() && fechada.ok(), qPrintable(fechada.relatorio()));
    // Only the password box: closing it unanswered brings neither the message of a wrong password
    // nor the screen.
    QCOMPARE(fechada.registros().size(), 1);
}

// Creates the application object that widgets need and runs the test slots. The .moc file is
// included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TstAcesso)
#include "tst_acesso.moc"
