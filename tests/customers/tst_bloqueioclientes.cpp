/*
 * Drives the customer blocking screen against a test database and checks both what it shows and
 * what it stores. The database and the user fixture are set up once. Before each test, init
 * empties the tables, fixes the clock and sets the logged-in user's globals, which the screen
 * later reads or stores. A test adds customers, opens the screen with a search text and acts on
 * its child widgets by object name. Wherever a dialog is expected, a ModalDriver gets its answers
 * before the action that raises it, and is then asked what appeared.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/bloqueioclientes.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Does a double click in two parts: a real click on the cell, which lets the view update its
// selection, and then a direct call of the doubleClicked signal with the same index. visualRect
// gives viewport coordinates, so the click has to go to the viewport and not to the view.
void duploClique(QTableView *view, int linha, int coluna)
{
    const QModelIndex idx = view->model()->index(linha, coluna);
    const QPoint p = view->visualRect(idx).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QMetaObject::invokeMethod(view, "doubleClicked", Q_ARG(QModelIndex, idx));
}

} // namespace

class TstBloqueioClientes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bloquear();
    void recusas();
    void jaBloqueadoForaDaLista();
    void falhaAoBloquear();
    void desbloquear();

private:
    // The caller owns the screen, which is destroyed at the end of the test. An empty texto opens
    // it without a search text.
    std::unique_ptr<BloqueioClientes> abrir(const QString &texto = QString());
    // Returns the id of the new row, or 0 when the insert fails.
    int cliente(const QString &nome);
    std::unique_ptr<TestDatabase> db;
};

void TstBloqueioClientes::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstBloqueioClientes::init()
{
    // The trigger has to go as well as the rows: falhaAoBloquear creates it and does not drop it,
    // and it would make the direct inserts in desbloquear fail.
    QVERIFY(db->exec({QStringLiteral("delete from cliente"), QStringLiteral("delete from bloqueados"),
                      QStringLiteral("DROP TRIGGER IF EXISTS recusa")}));
    // With the clock fixed, bloquear can compare the stored time with exactly 1700000000.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(1700000000));
    // This id is what bloquear expects in the usuario column.
    gIdUsuario = 3;
    // Type 4 is refused an unblock without a manager's password; desbloquear changes it to 2 for
    // its second half.
    gTipoUsuario = 4;
}

void TstBloqueioClientes::cleanup()
{
    Relogio::liberar();
}

std::unique_ptr<BloqueioClientes> TstBloqueioClientes::abrir(const QString &texto)
{
    auto tela = std::make_unique<BloqueioClientes>(nullptr);
    // The search text is handed over before show, so the customer list is already filtered when a
    // test looks at it.
    tela->SetarDados(nullptr, texto);
    tela->show();
    return tela;
}

int TstBloqueioClientes::cliente(const QString &nome)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cliente (nome, fone, celular) values (:n, '-', '-')"));
    q.bindValue(QStringLiteral(":n"), nome);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

void TstBloqueioClientes::bloquear()
{
    const int id = cliente(QStringLiteral("PEDRO PAULO"));
    auto tela = abrir(QStringLiteral("PEDRO"));
    QCOMPARE(tela->windowTitle(), QStringLiteral("Bloqueio de Clientes"));
    auto *usuarios = filho<QTableView>(tela.get(), "tableView_usuarios");
    // The search has to leave one row, because the double click below addresses row 0.
    QCOMPARE(usuarios->model()->rowCount(), 1);
    duploClique(usuarios, 0, 1);
    QCOMPARE(filho<QLabel>(tela.get(), "label_bloquear")->text(), QStringLiteral("Bloquear PEDRO PAULO?"));
    filho<QLineEdit>(tela.get(), "lineEdit_motivo")->setText(QStringLiteral("não paga"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_bloquear"), Qt::LeftButton);
    QCOMPARE(db->contar(QStringLiteral("bloqueados")), 1);
    // Each stored column is read back on its own: the customer's id, the fixed time, the typed
    // reason and the id from gIdUsuario.
    QCOMPARE(db->valor(QStringLiteral("select idCliente from bloqueados")).toInt(), id);
    QCOMPARE(db->valor(QStringLiteral("select data from bloqueados")).toLongLong(), 1700000000LL);
    QCOMPARE(db->valor(QStringLiteral("select motivo from bloqueados")).toString(), QStringLiteral("não paga"));
    QCOMPARE(db->valor(QStringLiteral("select usuario from bloqueados")).toInt(), 3);
    // The same screen object shows the new block without being reopened, and its label and button
    // are back in the state where no customer is chosen.
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_bloqueados")->model()->rowCount(), 1);
    QCOMPARE(filho<QLabel>(tela.get(), "label_bloquear")->text(), QStringLiteral("Usuários Bloqueados"));
    QVERIFY(!filho<QPushButton>(tela.get(), "pushButton_bloquear")->isEnabled());
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_motivo")->maxLength(), 255);
}

void TstBloqueioClientes::recusas()
{
    cliente(QStringLiteral("PEDRO PAULO"));
    auto tela = abrir(QStringLiteral("PEDRO"));
    auto *botao = filho<QPushButton>(tela.get(), "pushButton_bloquear");
    // The answer is queued before the slot runs, since a modal box holds the caller until it is
    // closed.
    ModalDriver sem;
    sem.responder(QMessageBox::Ok);
    // Calling the slot by name reaches the check for a missing customer whatever the button's
    // state; a mouse click would have no effect on a disabled button.
    QMetaObject::invokeMethod(tela.get(), "on_pushButton_bloquear_clicked");
    QVERIFY2(sem.aguardar() && sem.ok(), qPrintable(sem.relatorio()));
    QCOMPARE(sem.textos(), QStringList{QStringLiteral("Escolha o cliente!")});

    // With a customer chosen and the reason left empty, the next check is the one that answers.
    duploClique(filho<QTableView>(tela.get(), "tableView_usuarios"), 0, 1);
    ModalDriver motivo;
    motivo.responder(QMessageBox::Ok);
    QTest::mouseClick(botao, Qt::LeftButton);
    QVERIFY2(motivo.aguardar() && motivo.ok(), qPrintable(motivo.relatorio()));
    QCOMPARE(motivo.titulos(), QStringList{QStringLiteral("Apagar")});
    QCOMPARE(motivo.textos(), QStringList{QStringLiteral("Escreva o motivo!")});
    QCOMPARE(db->contar(QStringLiteral("bloqueados")), 0);
}

void TstBloqueioClientes::jaBloqueadoForaDaLista()
{
    const int id = cliente(QStringLiteral("PEDRO PAULO"));
    auto tela = abrir(QStringLiteral("PEDRO"));
    // The list of blocks is empty here, so nothing on the screen warns of the row inserted further
    // down.
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_bloqueados")->model()->rowCount(), 0);
    duploClique(filho<QTableView>(tela.get(), "tableView_usuarios"), 0, 1);
    // Another station blocks the customer after the lists were read.
    QVERIFY(db->exec(QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values (%1, 0, 'x', 1)").arg(id)));
    filho<QLineEdit>(tela.get(), "lineEdit_motivo")->setText(QStringLiteral("de novo"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_bloquear"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Apagar")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Cliente já está bloqueado!")});
    // One row means the refused attempt added nothing: the row left is the one inserted directly.
    QCOMPARE(db->contar(QStringLiteral("bloqueados"), QStringLiteral("idCliente=%1").arg(id)), 1);
}

void TstBloqueioClientes::falhaAoBloquear()
{
    cliente(QStringLiteral("PEDRO PAULO"));
    // SIGNAL inside a BEFORE INSERT trigger aborts the statement, so the block fails in the
    // database after the screen's own checks have passed.
    QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON bloqueados FOR EACH ROW"
                                    " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    auto tela = abrir(QStringLiteral("PEDRO"));
    duploClique(filho<QTableView>(tela.get(), "tableView_usuarios"), 0, 1);
    filho<QLineEdit>(tela.get(), "lineEdit_motivo")->setText(QStringLiteral("x"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_bloquear"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The title tells this failure apart from the refusals, which use "Apagar".
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Bloquear")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Erro na gravação de dados!")});
}

void TstBloqueioClientes::desbloquear()
{
    const int id = cliente(QStringLiteral("PEDRO PAULO"));
    // Two blocks for one customer can exist in the table, so the refusal of a second block comes
    // from the screen and not from a unique key.
    QVERIFY(db->exec({QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values (%1, 0, 'a', 1)").arg(id),
                      QStringLiteral("insert into bloqueados (idCliente, data, motivo, usuario) values (%1, 1, 'b', 2)").arg(id)}));
    auto tela = abrir(QStringLiteral("PEDRO"));
    auto *bloqueados = filho<QTableView>(tela.get(), "tableView_bloqueados");
    QCOMPARE(bloqueados->model()->rowCount(), 2);

    // A cashier with a wrong manager password.
    ModalDriver caixa;
    // Answers are given in order: first the password dialog, which is filled in and confirmed,
    // then the message box that rejects the password.
    caixa.responderDialogo([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("errada"));
        w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    });
    caixa.responder(QMessageBox::Ok);
    duploClique(bloqueados, 0, 1);
    QVERIFY2(caixa.aguardar() && caixa.ok(), qPrintable(caixa.relatorio()));
    // last() picks the message box, which comes after the password dialog.
    QCOMPARE(caixa.titulos().last(), QStringLiteral("Trocar Usuário"));
    QCOMPARE(caixa.textos().last(), QStringLiteral("Senha Incorreta"));
    QCOMPARE(db->contar(QStringLiteral("bloqueados")), 2);

    // A manager lifts both old rows at once.
    gTipoUsuario = 2;
    ModalDriver gerente;
    gerente.responderTexto(QStringLiteral("Sim"));
    // The exact list of texts below shows that type 2 gets the confirmation alone, with no
    // password dialog before it.
    duploClique(bloqueados, 0, 1);
    QVERIFY2(gerente.aguardar() && gerente.ok(), qPrintable(gerente.relatorio()));
    QCOMPARE(gerente.textos(), QStringList{QStringLiteral("Confirma desbloquear cliente?")});
    // A double click on row 0 removes both rows, so the delete goes by customer and not by the
    // clicked row.
    QCOMPARE(db->contar(QStringLiteral("bloqueados")), 0);
    QCOMPARE(bloqueados->model()->rowCount(), 0);
}

// QTEST_MAIN supplies main(). The class uses Q_OBJECT inside a .cpp file, so its generated moc
// file must be included after it or the program does not link.
QTEST_MAIN(TstBloqueioClientes)
#include "tst_bloqueioclientes.moc"
