/*
 * Drives the user accounts window through its widgets and checks the lists, the dialogs and the
 * rows left in the database. One database, one station folder and one Login serve the whole run,
 * while the accounts, the courier fee and the session globals are set again before each test row.
 * A test usually sets the session globals, opens the window, picks a line from a list or leaves
 * the form empty for a new account, fills the fields and clicks a button. Dialogs are modal, so
 * their answers must be queued on a ModalDriver before the click that raises them. Results are
 * then read back with SQL, independently of the window's own lists.
 */
#include "app/login.h"
#include "app/userinfo.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_usuarios.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/estacaoteste.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Title and text of the window's refusal, compared letter for letter. papelAdmin and apagar check
// both; desativarAdminSemSerAdmin checks only the text.
const QString kErro = QStringLiteral("Erro!");
const QString kNaoPermitida = QStringLiteral("Operação não permitida!");

QLineEdit *campo(QWidget *t, const char *nome) { return filho<QLineEdit>(t, nome); }
QPushButton *botao(QWidget *t, const char *nome) { return filho<QPushButton>(t, nome); }

// Sends a real mouse click instead of calling the slot, so a disabled button does not react. It
// returns only after the slot has ended, including any modal dialog the slot ran.
void clicar(QWidget *t, const char *nome)
{
    QTest::mouseClick(botao(t, nome), Qt::LeftButton);
}

// Clicks the line of the list that shows `texto` in column `coluna`; false when no line does.
bool clicarLinha(QTableView *view, int coluna, const QString &texto)
{
    // The rows come from the model the view shows, so after a sort r is the displayed row. The
    // first match wins: where two lines share a text, search by a column that tells them apart, as
    // apagarSoAContaEscolhida does.
    QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, coluna);
        if (i.data().toString() == texto) {
            // visualRect gives viewport coordinates for the current scroll position, so the line
            // has to be scrolled into view before the click point is worked out.
            view->scrollTo(i);
            // The click lands on column 2 whatever column was searched, because a hidden column
            // has no area to click; columns 0, 7 and 8 of the active list are hidden.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(m->index(r, 2)).center());
            return true;
        }
    }
    return false;
}

// Column texts of a list as shown.
QStringList coluna(QTableView *view, int col)
{
    // Rows come in display order, which follows the current sort. Tests that care only about which
    // names are present sort the result before comparing.
    QStringList l;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        l << view->model()->index(r, col).data().toString();
    return l;
}

// The server computes the expected digest, with the password sent over the same kind of SQL text
// as the fixtures use, so the tests hold no digest of their own. The password goes between single
// quotes and must not contain one.
QString md5Banco(TestDatabase &db, const QString &senha)
{
    return db.valor(QStringLiteral("select md5('%1')").arg(senha)).toString();
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added. init() and cleanup() surround each of those rows, so one row never sees the
// accounts changed by the row before.
class TstUserinfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void abertura();
    void semUsuarios();
    void escolherConta();
    void salvarNovo_data();
    void salvarNovo();
    void nomeJaUsado_data();
    void nomeJaUsado();
    void salvarNovoIncompleto_data();
    void salvarNovoIncompleto();
    void atualizarSenha_data();
    void atualizarSenha();
    void papelAdmin_data();
    void papelAdmin();
    void apagar_data();
    void apagar();
    void apagarSoAContaEscolhida();
    void ativarDesativar();
    void desativarAdminSemSerAdmin();
    void diaria_data();
    void diaria();
    void diariaInsereDepoisAtualiza();

private:
    // The caller owns the window, which is destroyed when the test function returns, also when a
    // failed check leaves it early.
    std::unique_ptr<Userinfo> abrir();
    void logar(int id, const QString &username, int tipo);

    // Made once in initTestCase and released in cleanupTestCase. They start null because a failed
    // check ends initTestCase early, and deleting a null pointer does nothing.
    TestDatabase *m_db = nullptr;
    EstacaoTeste *m_pasta = nullptr;
    Login *m_login = nullptr;
};

// The order matters: the station folder is built on the database, and Login is created only when
// both are ready.
void TstUserinfo::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The session's Login reads the station's folder.
    m_pasta = new EstacaoTeste(*m_db);
    QVERIFY(m_pasta->ok());
    // No answer is queued, since creating Login is expected to raise no dialog.
    ModalDriver driver;
    m_login = new Login;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(m_login->db.isOpen());
    // The clock stands still from here on, so salvarNovo can compare the stored creation time with
    // the current second exactly.
    Relogio::fixar(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
}

// Releases in the reverse order of creation, so Login goes while the folder and the database it
// was built on still exist.
void TstUserinfo::cleanupTestCase()
{
    Relogio::liberar();
    delete m_login;
    delete m_pasta;
    delete m_db;
}

// Restores the starting state: the fixture accounts plus two couriers of role 16, hugo (id 8) with
// a fee of 25 and ivo (id 9) with none. diariaInsereDepoisAtualiza needs ivo without a fee row,
// and the row counts in the fee tests start from that single row.
void TstUserinfo::init()
{
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into usuario (id_usuario, username, nome, fone, email, data, tipo, "
                       "password, ativo) values "
                       "(8,'hugo','Hugo Moto','8800','',0,16,md5('moto'),1),"
                       "(9,'ivo','Ivo Bike','9900','',0,16,md5('bike'),1)"),
        QStringLiteral("insert into diariaentregador (id_diariaentregador, id_usuario, diaria) "
                       "values (1, 8, 25)")}));
    // The default session is an administrator, and a bot token is set so that the chat id field
    // can be used. A test that needs something else changes these globals before abrir().
    logar(1, QStringLiteral("ana"), 1);
    gSemUsuarios = false;
    gTokenTelegram = QStringLiteral("token");
    gTelegramCadastro.clear();
}

// semUsuarios sets this flag and may stop halfway on a failed check, so it is lowered here and not
// at the end of that test.
void TstUserinfo::cleanup()
{
    gSemUsuarios = false;
}

// Only sets the session globals; no password is checked and the account's row is not touched. A
// test can therefore give a user a role that differs from the stored one, as papelAdmin does with
// bia.
void TstUserinfo::logar(int id, const QString &username, int tipo)
{
    gIdUsuario = id;
    gUsername = username;
    gTipoUsuario = tipo;
}

// Shows the window with show() and not exec(), so control returns to the test, which then clicks
// and inspects it. It has to be visible for the clicks on its lists to find a line. Session
// globals must be set before this call.
std::unique_ptr<Userinfo> TstUserinfo::abrir()
{
    std::unique_ptr<Userinfo> u(new Userinfo);
    u->IniciarTela(m_login, nullptr);
    u->show();
    return u;
}

// Checks the window as an administrator first sees it, but with the bot token cleared before it
// opens.
void TstUserinfo::abertura()
{
    gTokenTelegram.clear();
    auto u = abrir();
    QCOMPARE(filho<QTabWidget>(u.get(), "tabWidget_2")->currentIndex(), 0);
    QCOMPARE(filho<QTabWidget>(u.get(), "tabWidget")->currentIndex(), 0);
    auto *combo = filho<QComboBox>(u.get(), "comboBox_funcao");
    QCOMPARE(combo->count(), 7);
    QCOMPARE(combo->currentText(), QStringLiteral("CAIXA"));
    // The role is stored as the item's data, not as its position: the last of the seven entries,
    // index 6, carries 64, the value salvarNovo expects for GARÇOM.
    QCOMPARE(combo->itemData(6).toInt(), 64);
    QVERIFY(combo->isEnabled());
    // Without a bot token there is no chat id to type.
    QVERIFY(!campo(u.get(), "lineEdit_idtelegram")->isEnabled());
    QVERIFY(!filho<QLabel>(u.get(), "label_lbltelegram")->isVisible());

    auto *ativos = filho<QTableView>(u.get(), "tableView_ativo");
    // Sorted because the check is about which accounts are listed, not their order. The same is
    // done with the couriers below.
    QStringList nomes = coluna(ativos, 1);
    nomes.sort();
    QCOMPARE(nomes, (QStringList{"ana", "bia", "caio", "eva", "fabio", "gil", "hugo", "ivo"}));
    QCOMPARE(coluna(filho<QTableView>(u.get(), "tableView_inativo"), 1), QStringList{"davi"});
    // No digest reaches the lists.
    for (const QString &s : coluna(ativos, 7))
        QVERIFY(s.isEmpty());
    // Columns 0, 7 and 8 exist in the model but are hidden; column 7 is the one just checked to be
    // empty.
    QVERIFY(ativos->isColumnHidden(0) && ativos->isColumnHidden(7) && ativos->isColumnHidden(8));

    auto *entregadores = filho<QTableView>(u.get(), "tableView_entregadores");
    QStringList couriers = coluna(entregadores, 2);
    couriers.sort();
    // Only the two accounts that init() adds with role 16 are listed as couriers; hugo has a fee
    // row and ivo does not, so a fee is not needed to appear here.
    QCOMPARE(couriers, (QStringList{"hugo", "ivo"}));
}

void TstUserinfo::semUsuarios()
{
    // The built-in session of a store without accounts creates the first administrator.
    QVERIFY(m_db->exec(QStringLiteral("delete from usuario")));
    // Raised before the window opens, together with a session whose user has no row in the table,
    // since the accounts were just deleted.
    gSemUsuarios = true;
    logar(1, QStringLiteral("usuario"), 1);
    auto u = abrir();
    auto *combo = filho<QComboBox>(u.get(), "comboBox_funcao");
    QCOMPARE(combo->currentText(), QStringLiteral("ADMIN"));
    // The role is fixed to ADMIN, so the first account cannot be created with a lesser one.
    QVERIFY(!combo->isEnabled());
    QVERIFY(campo(u.get(), "lineEdit_idtelegram")->isEnabled());

    campo(u.get(), "lineEdit_user")->setText(QStringLiteral("Dono"));
    campo(u.get(), "lineEdit_nome")->setText(QStringLiteral("Dono da Loja"));
    campo(u.get(), "lineEdit_pass")->setText(QStringLiteral("primeira"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_save");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Dados inseridos com sucesso!"});
    // "Dono" was typed, yet the row is looked for as 'dono': the name is stored in lower case.
    // Role 1 confirms that the locked ADMIN choice was the one saved.
    QCOMPARE(m_db->valor(QStringLiteral("select tipo from usuario where username='dono'")).toInt(), 1);
    // Clearing the form after the first account ends the special state: the role returns to the
    // usual CAIXA and can be changed again.
    clicar(u.get(), "pushButton_limpar");
    QCOMPARE(combo->currentText(), QStringLiteral("CAIXA"));
    QVERIFY(combo->isEnabled());
}

// Choosing a line loads that account into the form and turns "Salvar" into "Atualizar"; "Limpar"
// undoes both. The session is caio's so that his own line can show the limits on one's own
// account.
void TstUserinfo::escolherConta()
{
    logar(3, QStringLiteral("caio"), 4);
    auto u = abrir();
    auto *ativos = filho<QTableView>(u.get(), "tableView_ativo");
    // Sorted by name, descending: the line clicked is the one loaded.
    ativos->sortByColumn(2, Qt::DescendingOrder);
    QVERIFY(clicarLinha(ativos, 1, QStringLiteral("bia")));
    QCOMPARE(campo(u.get(), "lineEdit_user")->text(), QStringLiteral("bia"));
    // The user name is locked while an existing account is loaded, and free again after "Limpar".
    QVERIFY(!campo(u.get(), "lineEdit_user")->isEnabled());
    QCOMPARE(campo(u.get(), "lineEdit_nome")->text(), QStringLiteral("Bia Gerente"));
    QCOMPARE(campo(u.get(), "lineEdit_fone")->text(), QStringLiteral("2200"));
    QCOMPARE(campo(u.get(), "lineEdit_idtelegram")->text(), QStringLiteral("222"));
    QCOMPARE(filho<QComboBox>(u.get(), "comboBox_funcao")->currentText(), QStringLiteral("GERENTE"));
    QCOMPARE(botao(u.get(), "pushButton_save")->text(), QStringLiteral("Atualizar"));
    QVERIFY(botao(u.get(), "pushButton_delete")->isEnabled());

    // The logged user cannot change their own role, delete or retire themselves.
    QVERIFY(clicarLinha(ativos, 1, QStringLiteral("caio")));
    QVERIFY(!filho<QComboBox>(u.get(), "comboBox_funcao")->isEnabled());
    QVERIFY(!botao(u.get(), "pushButton_delete")->isEnabled());
    QVERIFY(!botao(u.get(), "pushButton_ativo")->isEnabled());

    clicar(u.get(), "pushButton_limpar");
    QCOMPARE(campo(u.get(), "lineEdit_user")->text(), QString());
    QVERIFY(campo(u.get(), "lineEdit_user")->isEnabled());
    QCOMPARE(botao(u.get(), "pushButton_save")->text(), QStringLiteral("Salvar"));
}

// Pairs what is typed with the user name expected in the table: accents dropped, lower case,
// blanks removed also inside the name. "  MARIA  da   Luz " becomes "mariadaluz".
void TstUserinfo::salvarNovo_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("telegram");
    QTest::newRow("acentos e espaço") << "João Silva" << "joaosilva" << "";
    QTest::newRow("maiúsculas e brancos") << "  MARIA  da   Luz " << "mariadaluz" << "123";
    // Chat ids of today exceed 2^31 and are kept whole.
    QTest::newRow("chat acima de 32 bits") << "zeca" << "zeca" << "6123456789";
}

void TstUserinfo::salvarNovo()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QFETCH(QString, telegram);
    auto u = abrir();
    campo(u.get(), "lineEdit_user")->setText(digitado);
    campo(u.get(), "lineEdit_nome")->setText(QStringLiteral("Nome Completo"));
    campo(u.get(), "lineEdit_fone")->setText(QStringLiteral("(11) 5555-0000"));
    // The accented letter makes the digest depend on the text encoding, so the check fails if the
    // window and the server see different bytes.
    campo(u.get(), "lineEdit_pass")->setText(QStringLiteral("senhã1"));
    campo(u.get(), "lineEdit_idtelegram")->setText(telegram);
    auto *combo = filho<QComboBox>(u.get(), "comboBox_funcao");
    combo->setCurrentIndex(combo->findText(QStringLiteral("GARÇOM")));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_save");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Salvar"});
    QCOMPARE(driver.textos(), QStringList{"Dados inseridos com sucesso!"});

    // The lookup uses the expected name, so finding exactly one row already proves how the typed
    // name was converted.
    const QString onde = QStringLiteral("username='%1'").arg(gravado);
    QCOMPARE(m_db->contar(QStringLiteral("usuario"), onde), 1);
    // Reads one column of the account just saved. The name is placed in the SQL as it stands,
    // which lets the password be asked for as "binary password".
    const auto valor = [&](const char *col) {
        return m_db->valor(QStringLiteral("select %1 from usuario where %2")
                               .arg(QLatin1String(col), onde));
    };
    QCOMPARE(valor("binary password").toString(), md5Banco(*m_db, QStringLiteral("senhã1")));
    QCOMPARE(valor("nome").toString(), QStringLiteral("Nome Completo"));
    QCOMPARE(valor("fone").toString(), QStringLiteral("(11) 5555-0000"));
    // The Telegram chat id is kept in the email column, as text; that is how 6123456789 survives
    // whole.
    QCOMPARE(valor("email").toString(), telegram);
    QCOMPARE(valor("tipo").toInt(), 64);
    QCOMPARE(valor("ativo").toInt(), 1);
    QCOMPARE(valor("data").toLongLong(), Relogio::agoraSegundos());

    // Back to an empty form, the new account in the list.
    QCOMPARE(campo(u.get(), "lineEdit_user")->text(), QString());
    QCOMPARE(campo(u.get(), "lineEdit_pass")->text(), QString());
    QCOMPARE(combo->currentText(), QStringLiteral("CAIXA"));
    QVERIFY(coluna(filho<QTableView>(u.get(), "tableView_ativo"), 1).contains(gravado));
}

// The two ways to reach a taken name: a new account whose typed " Hugo " becomes "hugo", and ivo's
// account renamed to it.
void TstUserinfo::nomeJaUsado_data()
{
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("digitado");
    QTest::newRow("conta nova com o nome de outra") << "" << " Hugo ";
    QTest::newRow("outra conta renomeada") << "ivo" << "hugo";
}

void TstUserinfo::nomeJaUsado()
{
    QFETCH(QString, conta);
    QFETCH(QString, digitado);
    auto u = abrir();
    if (!conta.isEmpty())
        QVERIFY(clicarLinha(filho<QTableView>(u.get(), "tableView_ativo"), 1, conta));
    // The field is disabled once an account has been chosen, but setText still changes it. That is
    // how the second row tries a rename a user could not type.
    campo(u.get(), "lineEdit_user")->setText(digitado);
    campo(u.get(), "lineEdit_nome")->setText(QStringLiteral("Outro Hugo"));
    campo(u.get(), "lineEdit_pass")->setText(QStringLiteral("x"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_save");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"error::"});
    QCOMPARE(driver.textos(), QStringList{"Usuário já cadastrado!"});
    // One row for each name shows that neither a second hugo was added nor ivo renamed; the full
    // name below shows that hugo's own row was not overwritten.
    QCOMPARE(m_db->contar(QStringLiteral("usuario"), QStringLiteral("username='hugo'")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("usuario"), QStringLiteral("username='ivo'")), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select nome from usuario where username='hugo'")).toString(),
             QStringLiteral("Hugo Moto"));
}

// Each row leaves out one required value. A user name of blanks only counts as missing, since
// nothing remains of it once blanks are removed.
void TstUserinfo::salvarNovoIncompleto_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("senha");
    QTest::newRow("sem senha") << "zeca" << "Zeca" << "";
    QTest::newRow("sem nome") << "zeca" << "" << "x";
    QTest::newRow("usuário só de brancos") << "   " << "Zeca" << "x";
}

void TstUserinfo::salvarNovoIncompleto()
{
    QFETCH(QString, usuario);
    QFETCH(QString, nome);
    QFETCH(QString, senha);
    auto u = abrir();
    campo(u.get(), "lineEdit_user")->setText(usuario);
    campo(u.get(), "lineEdit_nome")->setText(nome);
    campo(u.get(), "lineEdit_pass")->setText(senha);
    // Counted before the click, so the test does not depend on how many accounts the fixture
    // loads.
    const int antes = m_db->contar(QStringLiteral("usuario"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_save");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"error::"});
    QCOMPARE(driver.textos(), QStringList{"Entre com user,nome e senha"});
    QCOMPARE(m_db->contar(QStringLiteral("usuario")), antes);
    // What was typed stays for the user to complete.
    QCOMPARE(campo(u.get(), "lineEdit_nome")->text(), nome);
}

// When an account is updated, an empty password field means "keep the current one": caio's stays
// "caixa". For a new account the same empty field is refused, as salvarNovoIncompleto shows.
void TstUserinfo::atualizarSenha_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("guardada");   // password whose digest is stored afterwards
    QTest::newRow("senha vazia mantém") << "" << "caixa";
    QTest::newRow("senha nova substitui") << "nova123" << "nova123";
}

void TstUserinfo::atualizarSenha()
{
    QFETCH(QString, senha);
    QFETCH(QString, guardada);
    auto u = abrir();
    QVERIFY(clicarLinha(filho<QTableView>(u.get(), "tableView_ativo"), 1, QStringLiteral("caio")));
    campo(u.get(), "lineEdit_nome")->setText(QStringLiteral("Caio Novo"));
    campo(u.get(), "lineEdit_idtelegram")->setText(QStringLiteral("7000000001"));
    campo(u.get(), "lineEdit_pass")->setText(senha);
    auto *combo = filho<QComboBox>(u.get(), "comboBox_funcao");
    combo->setCurrentIndex(combo->findText(QStringLiteral("OPERADOR")));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_save");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Dados inseridos com sucesso!"});

    // Still a single caio, so the save updated his row instead of adding another. The checks below
    // read it by id 3.
    QCOMPARE(m_db->contar(QStringLiteral("usuario"), QStringLiteral("username='caio'")), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select binary password from usuario where id_usuario=3"))
                 .toString(),
             md5Banco(*m_db, guardada));
    QCOMPARE(m_db->valor(QStringLiteral("select nome from usuario where id_usuario=3")).toString(),
             QStringLiteral("Caio Novo"));
    QCOMPARE(m_db->valor(QStringLiteral("select email from usuario where id_usuario=3")).toString(),
             QStringLiteral("7000000001"));
    QCOMPARE(m_db->valor(QStringLiteral("select tipo from usuario where id_usuario=3")).toInt(), 8);
    // Besides comparing digests, asks the application's own password check to accept the expected
    // password, so the stored form is one it can use.
    QVERIFY(QueryUtility::ValidarSenha(3, guardada));
    // A successful update also leaves the form ready for a new account, with the user name
    // unlocked.
    QCOMPARE(botao(u.get(), "pushButton_save")->text(), QStringLiteral("Salvar"));
    QVERIFY(campo(u.get(), "lineEdit_user")->isEnabled());
}

// Roles are bits: 1 is ADMIN, 2 GERENTE, 4 CAIXA, so 5 is ADMIN and CAIXA together. Without bit 1
// in the session, nobody may grant ADMIN or change an account that has it, even to lower its role;
// with the bit, combined or alone, both are allowed.
void TstUserinfo::papelAdmin_data()
{
    QTest::addColumn<int>("logado");        // role of the logged user (id 2)
    QTest::addColumn<QString>("conta");     // account chosen in the list; empty: a new one
    QTest::addColumn<QString>("papel");
    QTest::addColumn<bool>("permitido");

    QTest::newRow("gerente cria admin") << 2 << "" << "ADMIN" << false;
    QTest::newRow("gerente promove a admin") << 2 << "gil" << "ADMIN" << false;
    QTest::newRow("gerente altera conta admin") << 2 << "fabio" << "GERENTE" << false;
    QTest::newRow("gerente altera conta admin e caixa") << 2 << "eva" << "CAIXA" << false;
    QTest::newRow("gerente cria caixa") << 2 << "" << "CAIXA" << true;
    QTest::newRow("gerente altera operador") << 2 << "gil" << "COZINHA" << true;
    QTest::newRow("admin cria admin") << 1 << "" << "ADMIN" << true;
    QTest::newRow("admin altera conta admin") << 1 << "fabio" << "GERENTE" << true;
    QTest::newRow("admin e caixa promove a admin") << 5 << "gil" << "ADMIN" << true;
}

void TstUserinfo::papelAdmin()
{
    QFETCH(int, logado);
    QFETCH(QString, conta);
    QFETCH(QString, papel);
    QFETCH(bool, permitido);
    // Always bia's id, with the role taken from the row. Her stored role is GERENTE, so the rows
    // logged as 1 or 5 pass only because the window goes by the session's role.
    logar(2, QStringLiteral("bia"), logado);
    auto u = abrir();
    if (conta.isEmpty()) {
        campo(u.get(), "lineEdit_user")->setText(QStringLiteral("novo"));
        campo(u.get(), "lineEdit_pass")->setText(QStringLiteral("x"));
    } else {
        QVERIFY(clicarLinha(filho<QTableView>(u.get(), "tableView_ativo"), 1, conta));
    }
    campo(u.get(), "lineEdit_nome")->setText(QStringLiteral("Nome Alterado"));
    auto *combo = filho<QComboBox>(u.get(), "comboBox_funcao");
    combo->setCurrentIndex(combo->findText(papel));
    const QString alvo = conta.isEmpty() ? QStringLiteral("novo") : conta;
    // Read before the save for the comparison in the refused case. When the refused account is a
    // new one, there is no row on either read, so both give the same number.
    const int tipoAntes =
        m_db->valor(QStringLiteral("select tipo from usuario where username='%1'").arg(alvo)).toInt();

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_save");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    const int tipoDepois =
        m_db->valor(QStringLiteral("select tipo from usuario where username='%1'").arg(alvo)).toInt();
    const QString nome =
        m_db->valor(QStringLiteral("select nome from usuario where username='%1'").arg(alvo)).toString();
    if (permitido) {
        QCOMPARE(driver.textos(), QStringList{"Dados inseridos com sucesso!"});
        // Looks the role up by its text because the form is cleared after a save and the combo no
        // longer shows the chosen entry. COZINHA, for example, must be stored as 32.
        QCOMPARE(tipoDepois, combo->itemData(combo->findText(papel)).toInt());
        QCOMPARE(nome, QStringLiteral("Nome Alterado"));
    } else {
        QCOMPARE(driver.titulos(), QStringList{kErro});
        QCOMPARE(driver.textos(), QStringList{kNaoPermitida});
        QCOMPARE(tipoDepois, tipoAntes);
        QVERIFY(nome != QStringLiteral("Nome Alterado"));
    }
}

// Administrators and managers cannot be deleted, nor can an account that was only typed. For an
// ordinary account the question decides: "Yes" deletes, "No" leaves it.
void TstUserinfo::apagar_data()
{
    QTest::addColumn<QString>("conta");       // chosen in the list; empty: none
    QTest::addColumn<QString>("digitado");    // typed into the user field after "Limpar"
    QTest::addColumn<QString>("resposta");    // answer to "Confirma?"; empty: no question
    QTest::addColumn<QString>("apagada");     // the account gone afterwards; empty: none

    QTest::newRow("admin") << "ana" << "" << "" << "";
    QTest::newRow("gerente") << "bia" << "" << "" << "";
    QTest::newRow("admin e caixa") << "eva" << "" << "" << "";
    QTest::newRow("usuário logado digitado") << "" << "caio" << "" << "";
    // A typed name deletes nothing: only the account chosen in the list can go.
    QTest::newRow("nome digitado após escolher outra") << "gil" << "ana" << "" << "";
    QTest::newRow("operador confirmado") << "gil" << "" << "Yes" << "gil";
    QTest::newRow("operador negado") << "gil" << "" << "No" << "";
}

void TstUserinfo::apagar()
{
    QFETCH(QString, conta);
    QFETCH(QString, digitado);
    QFETCH(QString, resposta);
    QFETCH(QString, apagada);
    // The session holds the administrator's role, so the refusals come from the account to be
    // deleted and not from a lack of rights.
    logar(3, QStringLiteral("caio"), 1);
    auto u = abrir();
    if (!conta.isEmpty())
        QVERIFY(clicarLinha(filho<QTableView>(u.get(), "tableView_ativo"), 1, conta));
    if (!digitado.isEmpty()) {
        // "Limpar" drops the chosen account and unlocks the field. With gil chosen and "ana" typed
        // afterwards, neither may be deleted.
        clicar(u.get(), "pushButton_limpar");
        campo(u.get(), "lineEdit_user")->setText(digitado);
    }
    const int antes = m_db->contar(QStringLiteral("usuario"));

    ModalDriver driver;
    // The answers follow the dialogs in order: a refusal is one message, "No" ends after the
    // question, and "Yes" is followed by the message that the account was deleted.
    if (resposta.isEmpty()) {
        driver.responder(QMessageBox::Ok);
    } else {
        driver.responder(resposta == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No);
        if (!apagada.isEmpty())
            driver.responder(QMessageBox::Ok);
    }
    clicar(u.get(), "pushButton_delete");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));

    if (resposta.isEmpty()) {
        QCOMPARE(driver.titulos(), QStringList{kErro});
        QCOMPARE(driver.textos(), QStringList{kNaoPermitida});
    } else if (!apagada.isEmpty()) {
        QCOMPARE(driver.titulos(), (QStringList{"Titulo", "Apagar"}));
        QCOMPARE(driver.textos(), (QStringList{"Confirma?", "Dados apagados com sucesso!"}));
        QVERIFY(!coluna(filho<QTableView>(u.get(), "tableView_ativo"), 1).contains(apagada));
        QCOMPARE(campo(u.get(), "lineEdit_user")->text(), QString());
    }
    // Runs for every row: one account fewer if the row names a deleted one, otherwise the same
    // count, which is the check that covers the "No" answer.
    QCOMPARE(m_db->contar(QStringLiteral("usuario")), antes - (apagada.isEmpty() ? 0 : 1));
    if (!apagada.isEmpty())
        QCOMPARE(m_db->contar(QStringLiteral("usuario"),
                              QStringLiteral("username='%1'").arg(apagada)), 0);
}

// Proves that deletion goes by the account's id and not by its name: ids 8 and 9 are both "hugo"
// here, each with a fee row.
void TstUserinfo::apagarSoAContaEscolhida()
{
    // Two accounts share a name; the one not chosen and its courier fee stay.
    QVERIFY(m_db->exec(QStringLiteral("update usuario set username='hugo' where id_usuario=9")));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into diariaentregador (id_usuario, diaria) values (9, 40)")));
    auto u = abrir();
    // Searches by full name in column 2, since the user name no longer tells the two lines apart.
    QVERIFY(clicarLinha(filho<QTableView>(u.get(), "tableView_ativo"), 2, QStringLiteral("Ivo Bike")));
    ModalDriver driver;
    driver.responder(QMessageBox::Yes);
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_delete");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // One hugo is left, and the next check shows it is id 8. Of the two fee rows one remains.
    QCOMPARE(m_db->contar(QStringLiteral("usuario"), QStringLiteral("username='hugo'")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("usuario"), QStringLiteral("id_usuario=8")), 1);
    // The fee row of the deleted courier goes with it.
    QCOMPARE(m_db->contar(QStringLiteral("diariaentregador")), 1);
}

// Moves an account each way between the lists. No ModalDriver is set up, as neither button is
// expected to ask anything.
void TstUserinfo::ativarDesativar()
{
    auto u = abrir();
    auto *ativos = filho<QTableView>(u.get(), "tableView_ativo");
    QVERIFY(clicarLinha(ativos, 1, QStringLiteral("gil")));
    clicar(u.get(), "pushButton_ativo");
    QCOMPARE(m_db->valor(QStringLiteral("select ativo from usuario where id_usuario=7")).toInt(), 0);
    QVERIFY(!coluna(ativos, 1).contains(QStringLiteral("gil")));

    auto *inativos = filho<QTableView>(u.get(), "tableView_inativo");
    QStringList nomes = coluna(inativos, 1);
    nomes.sort();
    QCOMPARE(nomes, (QStringList{"davi", "gil"}));
    // The inactive list is on the second tab, which must be in front before a line there can be
    // clicked. Reading its texts above works without that, since they come from the model.
    filho<QTabWidget>(u.get(), "tabWidget")->setCurrentIndex(1);
    QVERIFY(clicarLinha(inativos, 1, QStringLiteral("davi")));
    clicar(u.get(), "pushButton_inativo");
    QCOMPARE(m_db->valor(QStringLiteral("select ativo from usuario where id_usuario=4")).toInt(), 1);
    QCOMPARE(coluna(inativos, 1), QStringList{"gil"});
}

// A manager may not retire an administrator. Unlike on one's own account, where the button is
// disabled, here it can be clicked and the refusal comes as a message.
void TstUserinfo::desativarAdminSemSerAdmin()
{
    logar(2, QStringLiteral("bia"), 2);
    auto u = abrir();
    QVERIFY(clicarLinha(filho<QTableView>(u.get(), "tableView_ativo"), 1, QStringLiteral("fabio")));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(u.get(), "pushButton_ativo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{kNaoPermitida});
    QCOMPARE(m_db->valor(QStringLiteral("select ativo from usuario where id_usuario=6")).toInt(), 1);
}

// A comma is the decimal mark, and a dot before it separates thousands: "1.030,50" is 1030.5. A
// dot alone is read as decimal, so "30.5" is 30.5. Text that is no number, or none at all, leaves
// the stored 25.
void TstUserinfo::diaria_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("gravada");   // fee stored afterwards
    QTest::newRow("vírgula") << "30,5" << 30.5;
    QTest::newRow("ponto") << "30.5" << 30.5;
    QTest::newRow("milhar") << "1.030,50" << 1030.5;
    QTest::newRow("não é número") << "abc" << 25.0;
    QTest::newRow("vazio") << "" << 25.0;
}

void TstUserinfo::diaria()
{
    QFETCH(QString, digitado);
    QFETCH(double, gravada);
    auto u = abrir();
    filho<QTabWidget>(u.get(), "tabWidget_2")->setCurrentIndex(1);
    auto *view = filho<QTableView>(u.get(), "tableView_entregadores");
    QVERIFY(clicarLinha(view, 2, QStringLiteral("hugo")));
    // The fee is loaded with two decimals and a dot, although a comma is accepted when typing.
    QCOMPARE(campo(u.get(), "lineEdit_diaria")->text(), QStringLiteral("25.00"));
    QCOMPARE(filho<QLabel>(u.get(), "label_entregador")->text(), QStringLiteral("Hugo Moto"));
    campo(u.get(), "lineEdit_diaria")->setText(digitado);
    clicar(u.get(), "pushButton_ok");
    QCOMPARE(m_db->valor(QStringLiteral("select diaria from diariaentregador where id_usuario=8"))
                 .toDouble(),
             gravada);
    // hugo already had a fee row, so it must be updated in place; a second row would make this 2.
    QCOMPARE(m_db->contar(QStringLiteral("diariaentregador")), 1);
}

// ivo starts without a fee row: the first "Ok" has to insert one and the second has to update it.
void TstUserinfo::diariaInsereDepoisAtualiza()
{
    auto u = abrir();
    filho<QTabWidget>(u.get(), "tabWidget_2")->setCurrentIndex(1);
    auto *view = filho<QTableView>(u.get(), "tableView_entregadores");
    // With the list sorted, the displayed row may differ from the row in the underlying data, so
    // the fee must go to the courier shown on the clicked line.
    view->sortByColumn(3, Qt::AscendingOrder);
    QVERIFY(clicarLinha(view, 2, QStringLiteral("ivo")));
    QCOMPARE(campo(u.get(), "lineEdit_diaria")->text(), QStringLiteral("0.00"));
    campo(u.get(), "lineEdit_diaria")->setText(QStringLiteral("12,75"));
    clicar(u.get(), "pushButton_ok");
    // "Ok" empties the field and drops the chosen courier, so ivo has to be clicked again before
    // his fee can be changed.
    QCOMPARE(campo(u.get(), "lineEdit_diaria")->text(), QString());
    QCOMPARE(m_db->valor(QStringLiteral("select diaria from diariaentregador where id_usuario=9"))
                 .toDouble(),
             12.75);

    QVERIFY(clicarLinha(view, 2, QStringLiteral("ivo")));
    QCOMPARE(campo(u.get(), "lineEdit_diaria")->text(), QStringLiteral("12.75"));
    campo(u.get(), "lineEdit_diaria")->setText(QStringLiteral("14"));
    clicar(u.get(), "pushButton_ok");
    QCOMPARE(m_db->contar(QStringLiteral("diariaentregador"), QStringLiteral("id_usuario=9")), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select diaria from diariaentregador where id_usuario=9"))
                 .toDouble(),
             14.0);

    // Without a courier chosen, "Ok" writes nothing.
    campo(u.get(), "lineEdit_diaria")->setText(QStringLiteral("99"));
    clicar(u.get(), "pushButton_ok");
    // The two rows are hugo's from init() and ivo's from this test; the 99 typed with nobody
    // chosen added none.
    QCOMPARE(m_db->contar(QStringLiteral("diariaentregador")), 2);
}

QTEST_MAIN(TstUserinfo)
#include "tst_userinfo.moc"
