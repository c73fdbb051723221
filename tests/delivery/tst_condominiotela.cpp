/*
 * Drives the Condominio screen through its real widgets against a test database and checks what
 * the list shows, what the form holds, what message boxes appear and what ends up in the
 * condominio table. The database is opened once and its delivery data is reloaded before every
 * test or data row, so tests can rename and delete rows freely. A typical test lists the
 * condominiums, picks one by emitting the table's clicked signal, edits fields, then presses a
 * button. Where a box is expected, a ModalDriver is given its answer before that press and
 * questioned about titles and texts afterwards.
 */
#include "delivery/condominio.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

// Lets the enum travel through a QVariant, which the test data table needs for addColumn and
// QFETCH in listarTodos.
Q_DECLARE_METATYPE(RegistroRuas)

namespace {

// Reads column 1 of every row and sorts the result, so comparisons with expected lists don't
// depend on the order of the query. The view must already have a model, so call it only after
// something has been listed.
QStringList nomes(QTableView *v)
{
    QStringList lista;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        lista << v->model()->index(r, 1).data().toString();
    lista.sort();
    return lista;
}

// Finds the row by its name in column 1 and emits the view's clicked signal itself, so no
// coordinates are involved and the screen need not be shown. The emit runs directly connected
// slots before returning, which is why tests can read the form straight afterwards. QFAIL marks
// the test as failed but returns only from this helper, not from the test that called it.
void clicar(QTableView *v, const QString &nome)
{
    for (int r = 0; r < v->model()->rowCount(); ++r) {
        if (v->model()->index(r, 1).data().toString() == nome) {
            emit v->clicked(v->model()->index(r, 1));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("sem a linha ") + nome));
}

} // namespace

// Qt Test runs the private slots in the order declared here, with init before each one and before
// each row supplied by a matching _data slot. The reserved names initTestCase and init, and the
// _data suffix, are how it recognises their roles.
class TstCondominioTela : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void listarTodos_data();
    void listarTodos();
    void procurar();
    void abertoParaUm();
    void clique();
    void gravarVerifica_data();
    void gravarVerifica();
    void gravar_data();
    void gravar();
    void gravarFalha();
    void apagar();
    void fechar();
    void buscaPorTexto();

private:
    // Created in initTestCase and shared by all tests. Tests also use it to read and change rows
    // behind the screen's back.
    std::unique_ptr<TestDatabase> db;
};

void TstCondominioTela::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    // Streets are loaded only here, not in init, so a test that altered them would affect the ones
    // after it.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstCondominioTela::init()
{
    QString erro;
    // Restores the delivery tables for each test. The insert below always uses id 2, and later
    // tests rename, reprice or delete condominiums, so they count on this fresh start.
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    // A second condominium, on Rua São João.
    QVERIFY(db->exec(QStringLiteral(
        "insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor,"
        " percentual, extra) values (2, 5003, 'Jardim do Sol', '20', 4.50, 10, 1.25)")));
    // There is no where clause, so both condominiums go to zero, including the 10 and 1.25 just
    // inserted. The fee is untouched: condominium 2 starts each test with valor 4.50.
    QVERIFY(db->exec(QStringLiteral("update condominio set percentual=0, extra=0")));
}

void TstCondominioTela::listarTodos_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::newRow("dne") << RegistroRuas::Dne;
    QTest::newRow("cep") << RegistroRuas::Cep;
}

void TstCondominioTela::listarTodos()
{
    QFETCH(RegistroRuas, registro);
    QVERIFY(definirRegistro(registro));
    // Only condominium 2 is pointed at another street number for this registry; the other keeps
    // the number from the fixture. Both must still be listed in either case.
    if (registro == RegistroRuas::Cep)
        QVERIFY(db->exec(QStringLiteral("update condominio set log_nu_sequencial=19990101 where id_condominio=2")));

    Condominio tela;
    auto *lista = filho<QTableView>(&tela, "tableView_condominio");
    // From the main window: nothing listed until asked.
    QVERIFY(!lista->model() || lista->model()->rowCount() == 0);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    QCOMPARE(nomes(lista), (QStringList{"Jardim do Sol", "Residencial Aurora"}));
    // Columns 0 and 8 stay in the model though hidden, so the visible name is at index 1, the
    // column nomes and clicar rely on.
    QVERIFY(lista->isColumnHidden(0));
    QVERIFY(lista->isColumnHidden(8));
    QCOMPARE(lista->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome do Condomínio"));
    QCOMPARE(lista->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QCOMPARE(lista->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Taxa Extra (R$)"));
    // With the list shown and no row picked the button offers a new record. It turns to
    // "Atualizar" once a row is clicked, and to a disabled "Gravar" after a save.
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_gravar")->text(), QStringLiteral("Novo"));
}

void TstCondominioTela::procurar()
{
    Condominio tela;
    auto *lista = filho<QTableView>(&tela, "tableView_condominio");
    // The words are in the reverse order and in lower case, so "Jardim do Sol" can only match if
    // each word is looked for separately and without regard to case.
    filho<QLineEdit>(&tela, "lineEdit_buscacondo")->setText(QStringLiteral("sol jardim"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_procurar"), Qt::LeftButton);
    QCOMPARE(nomes(lista), QStringList{"Jardim do Sol"});
    QCOMPARE(tela.getTextoBusca(), QStringLiteral("sol jardim"));
    // Zero means no condominium was chosen: a search with a single result does not select it.
    // Until a row is clicked, getTextoBusca gives back the text as typed.
    QCOMPARE(tela.getIdCondominio(), 0);
}

void TstCondominioTela::abertoParaUm()
{
    Condominio tela;
    // Opening with an id lists that condominium at once, with no button pressed, and
    // getIdCondominio already returns it without a click.
    tela.IniciarTela(nullptr, 2);
    auto *lista = filho<QTableView>(&tela, "tableView_condominio");
    QCOMPARE(nomes(lista), QStringList{"Jardim do Sol"});
    QCOMPARE(tela.getIdCondominio(), 2);
    // "All" keeps to the one it was opened for.
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    QCOMPARE(nomes(lista), QStringList{"Jardim do Sol"});
    QCOMPARE(tela.getIdCondominio(), 2);
}

void TstCondominioTela::clique()
{
    Condominio tela;
    auto *lista = filho<QTableView>(&tela, "tableView_condominio");
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    clicar(lista, QStringLiteral("Jardim do Sol"));
    auto *gravar = filho<QPushButton>(&tela, "pushButton_gravar");
    QCOMPARE(gravar->text(), QStringLiteral("Atualizar"));
    QVERIFY(gravar->isEnabled());
    QVERIFY(filho<QPushButton>(&tela, "pushButton_apagar")->isEnabled());
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_nome")->text(), QStringLiteral("Jardim do Sol"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_numero")->text(), QStringLiteral("20"));
    // The form shows the street and district names, although the condominium row inserted in init
    // holds only the street number 5003.
    QCOMPARE(filho<QLabel>(&tela, "label_rua")->text(), QStringLiteral("Rua São João"));
    QCOMPARE(filho<QLabel>(&tela, "label_bairro")->text(), QStringLiteral("Jardim das Flores"));
    // The column holds 4.50 but the field shows "4.5", without the trailing zero. Compare with
    // gravarVerifica, which reads the database and expects "4.50".
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_valor")->text(), QStringLiteral("4.5"));
    QCOMPARE(tela.getIdCondominio(), 2);
    // Picking a row replaces the search text with the name of the condominium.
    QCOMPARE(tela.getTextoBusca(), QStringLiteral("Jardim do Sol"));
}

void TstCondominioTela::gravarVerifica_data()
{
    // Each row spoils one field of a record that is otherwise valid as loaded, so the warning
    // expected can come only from that field.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("nome vazio") << "lineEdit_nome" << "" << "Digite o nome do Condomínio!!!";
    // One thousand five hundred to some, 1,50 to others: not read.
    QTest::newRow("milhar sem centavos") << "lineEdit_valor" << "1.500" << "Erro na digitação de valor!!!";
    QTest::newRow("extra com três casas") << "lineEdit_extra" << "0,125"
                                          << "Erro na digitação de valor extra!!!";
    QTest::newRow("valor vazio") << "lineEdit_valor" << "" << "Erro na digitação de valor!!!";
    QTest::newRow("extra") << "lineEdit_extra" << "x" << "Erro na digitação de valor extra!!!";
    // Two points with no comma cannot be read as one number, so the percentage is refused.
    QTest::newRow("percentual") << "lineEdit_perc" << "1.2.3" << "Erro na digitação de percentual!!!";
}

void TstCondominioTela::gravarVerifica()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, aviso);

    Condominio tela;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    clicar(filho<QTableView>(&tela, "tableView_condominio"), QStringLiteral("Jardim do Sol"));
    tela.findChild<QLineEdit *>(campo)->setText(texto);
    ModalDriver driver;
    // The answer must be in place before the click, because the warning opens while the click is
    // being handled.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Cadastro de Condomínios"});
    QCOMPARE(driver.textos(), QStringList{aviso});
    // Joins both columns into one string, so a single comparison shows that neither the name nor
    // the fee was written, whichever field was wrong.
    QCOMPARE(db->valor("select concat_ws('|', nome_condo, valor) from condominio where id_condominio=2")
                 .toString(),
             QStringLiteral("Jardim do Sol|4.50"));
    // The rejected text stays in its field for the user to correct.
    QCOMPARE(tela.findChild<QLineEdit *>(campo)->text(), texto);
}

// The fee and the extra as staff type them, with a comma or a point for the cents.
void TstCondominioTela::gravar_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("extra");
    // Expected valor, percentual and extra as stored, joined by bars. The middle 3.00 is the same
    // in all rows because gravar always types "3" as the percentage.
    QTest::addColumn<QString>("gravados");
    QTest::newRow("ponto") << "7.5" << "0.25" << "7.50|3.00|0.25";
    QTest::newRow("vírgula") << "7,5" << "0,25" << "7.50|3.00|0.25";
    // A comma settles what the point means: "1.500,00" is stored as 1500.00 and "1.000,5" as
    // 1000.50, while "1.500" alone is refused in gravarVerifica.
    QTest::newRow("milhar com centavos") << "1.500,00" << "1.000,5" << "1500.00|3.00|1000.50";
    // A point followed by one digit is read as the decimal mark, and a leading "R$ " is accepted.
    QTest::newRow("milhar sem ponto") << "1500.5" << "R$ 2,25" << "1500.50|3.00|2.25";
}

void TstCondominioTela::gravar()
{
    QFETCH(QString, valor);
    QFETCH(QString, extra);
    QFETCH(QString, gravados);
    Condominio tela;
    auto *lista = filho<QTableView>(&tela, "tableView_condominio");
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    clicar(lista, QStringLiteral("Jardim do Sol"));
    filho<QLineEdit>(&tela, "lineEdit_nome")->setText(QStringLiteral("Jardim do Sol II"));
    filho<QLineEdit>(&tela, "lineEdit_numero")->setText(QStringLiteral("22"));
    filho<QLineEdit>(&tela, "lineEdit_valor")->setText(valor);
    filho<QLineEdit>(&tela, "lineEdit_perc")->setText(QStringLiteral("3"));
    filho<QLineEdit>(&tela, "lineEdit_extra")->setText(extra);
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_gravar"), Qt::LeftButton);
    // No answer was registered because a successful save shows no box; an empty record of boxes
    // proves it.
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));

    // For the first data row this expects "Jardim do Sol II|22|7.50|3.00|0.25|5003". The trailing
    // 5003 shows that the street link survives an edit that never touched it.
    QCOMPARE(db->valor("select concat_ws('|', nome_condo, numero, valor, percentual, extra,"
                       " log_nu_sequencial) from condominio where id_condominio=2").toString(),
             QStringLiteral("Jardim do Sol II|22|%1|5003").arg(gravados));
    // After saving, the list narrows from two rows to the one just saved.
    QCOMPARE(nomes(lista), QStringList{"Jardim do Sol II"});
    // The opener gets the saved condominium back, under its new name.
    QCOMPARE(tela.getIdCondominio(), 2);
    QCOMPARE(tela.getTextoBusca(), QStringLiteral("Jardim do Sol II"));
    // The form is emptied and both buttons disabled, yet the getters checked above still return
    // the saved condominium. Clearing the form must therefore not reset the id or the search text.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_nome")->text(), QString());
    QCOMPARE(filho<QLabel>(&tela, "label_rua")->text(), QStringLiteral("[Rua]"));
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_gravar")->text(), QStringLiteral("Gravar"));
    QVERIFY(!filho<QPushButton>(&tela, "pushButton_gravar")->isEnabled());
    QVERIFY(!filho<QPushButton>(&tela, "pushButton_apagar")->isEnabled());
}

void TstCondominioTela::gravarFalha()
{
    Condominio tela;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    clicar(filho<QTableView>(&tela, "tableView_condominio"), QStringLiteral("Jardim do Sol"));
    filho<QLineEdit>(&tela, "lineEdit_nome")->setText(QStringLiteral("Outro Nome"));
    {
        GatilhosFalha gatilho(*db);
        // Makes updates of the table fail inside the database, so the input passes the screen's
        // checks and the error comes from the write itself. The block limits how long this lasts,
        // and the retry below gets a fresh driver with no boxes on record.
        QVERIFY(gatilho.criar("condominio", "before update"));
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_gravar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Cadastro de Condomínios"});
        QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    }
    // A failed save must leave the typed name, the chosen id and the enabled button as they were,
    // since the second click below repeats the save without picking the row again.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_nome")->text(), QStringLiteral("Outro Nome"));
    QCOMPARE(tela.getIdCondominio(), 2);
    QVERIFY(filho<QPushButton>(&tela, "pushButton_gravar")->isEnabled());
    QCOMPARE(db->valor("select nome_condo from condominio where id_condominio=2").toString(),
             QStringLiteral("Jardim do Sol"));
    // Once the cause is gone the same edit saves.
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(db->valor("select nome_condo from condominio where id_condominio=2").toString(),
             QStringLiteral("Outro Nome"));
}

void TstCondominioTela::apagar()
{
    Condominio tela;
    auto *lista = filho<QTableView>(&tela, "tableView_condominio");
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    clicar(lista, QStringLiteral("Residencial Aurora"));
    {
        ModalDriver driver;
        // Chooses the button by its caption, as this question is answered with "Sim" or "Não"
        // rather than the standard Ok.
        driver.responderTexto(QStringLiteral("Não"));
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_apagar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Apagar Condomínio"});
        QCOMPARE(driver.textos(), QStringList{"Confirma?"});
        // Checked before the second attempt, to show that "Não" leaves the row in place. The
        // selection is kept too, so the next click deletes without choosing the row again.
        QCOMPARE(db->contar("condominio", "id_condominio=1"), 1);
    }
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(db->contar("condominio", "id_condominio=1"), 0);
    // Its inner streets stay.
    QCOMPARE(db->contar("rua_condominio", "id_condominio=1"), 2);
    // The list is refreshed without the deleted row, and the id returns to 0, the same value as
    // when nothing was chosen.
    QCOMPARE(nomes(lista), QStringList{"Jardim do Sol"});
    QCOMPARE(tela.getIdCondominio(), 0);
    QVERIFY(!filho<QPushButton>(&tela, "pushButton_apagar")->isEnabled());
}

void TstCondominioTela::fechar()
{
    Condominio tela;
    // The screen has to be shown here because the test tells open from closed by isVisible.
    tela.show();
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mostrartodos"), Qt::LeftButton);
    // Picking a row is enough to make closing ask for confirmation; no field is edited in this
    // test.
    clicar(filho<QTableView>(&tela, "tableView_condominio"), QStringLiteral("Jardim do Sol"));
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Não"));
        tela.on_pushButton_fechar_clicked();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Sair?"});
        QCOMPARE(driver.textos(), QStringList{"Confirma sair sem gravar dados?"});
        // "Não" keeps the screen open with its record loaded, so the same object can be asked
        // again below.
        QVERIFY(tela.isVisible());
    }
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        tela.on_pushButton_fechar_clicked();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY(!tela.isVisible());
    }
    // Nothing loaded: closes without asking.
    Condominio vazia;
    vazia.show();
    // Listing alone does not count as loaded data, so this screen closes with no question although
    // its table has rows.
    QTest::mouseClick(filho<QPushButton>(&vazia, "pushButton_mostrartodos"), Qt::LeftButton);
    ModalDriver driver;
    vazia.on_pushButton_fechar_clicked();
    QVERIFY(driver.registros().isEmpty());
    QVERIFY(!vazia.isVisible());
}

void TstCondominioTela::buscaPorTexto()
{
    Condominio tela;
    auto *lista = filho<QTableView>(&tela, "tableView_condominio");
    filho<QLineEdit>(&tela, "lineEdit_buscacondo")->setText(QStringLiteral("aurora"));
    // Called directly instead of through the search button that procurar presses; the text is read
    // from the same field.
    tela.SearchData();
    QCOMPARE(nomes(lista), QStringList{"Residencial Aurora"});
    QCOMPARE(tela.getTextoBusca(), QStringLiteral("aurora"));
    // The same text again reads nothing: a row deleted meanwhile is still shown.
    QVERIFY(db->exec(QStringLiteral("delete from condominio where id_condominio=1")));
    tela.SearchData();
    // A new query would return 0 rows after the delete, so the count of 1 proves that the second
    // call kept the earlier result.
    QCOMPARE(lista->model()->rowCount(), 1);
}

// Supplies main, with the application object that widgets need, and runs the class. The moc file
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TstCondominioTela)
#include "tst_condominiotela.moc"
