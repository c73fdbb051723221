/*
 * Exercises the address screen from the customer search to the stored row: pick a customer, then
 * state, city and street, fill in the number, save or delete, and read the endereco table back.
 * init() starts each case with two customers and one saved address, Maria's, and keeps their ids
 * in members. Choices in tables and combo boxes go through helpers that emit the activated signal
 * themselves, because selecting from code does not emit it. Message boxes are answered by a
 * ModalDriver filled before the click.
 */
#include "core/globais.h"
#include "customers/endereco.h"
#include "support/colunamodelo.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ordemnaforma.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Emits the signal by name instead of imitating a gesture, since whether a single or a double
// click activates a row depends on the platform's style. The row must exist, otherwise the index
// passed on is invalid.
void ativar(QTableView *view, int linha)
{
    QMetaObject::invokeMethod(view, "activated", Q_ARG(QModelIndex, view->model()->index(linha, 1)));
}

// setCurrentIndex() alone is not enough: Qt emits activated only when a user chooses, so it is
// sent by hand, in the form that carries the text. A text that is not listed makes findText()
// return -1, which leaves the combo box with nothing selected.
void escolher(QComboBox *combo, const QString &texto)
{
    combo->setCurrentIndex(combo->findText(texto));
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText()));
}

// First row whose cell equals the value, or -1 when there is none, so callers check the result
// before using it as a row.
int linhaDe(QTableView *view, int coluna, const QVariant &valor)
{
    for (int i = 0; i < view->model()->rowCount(); ++i)
        if (view->model()->index(i, coluna).data() == valor)
            return i;
    return -1;
}

} // namespace

class TstEndereco : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void formulario();
    void ruasDaCidade();
    void gravarNovo();
    void recusas_data();
    void recusas();
    void outroClienteInsere();
    void enderecoSalvoMantem();
    void apagar();
    void novoClienteAbreSeletor();

private:
    std::unique_ptr<Endereco> abrir();
    void escolherCliente(Endereco *tela, const QString &nome);
    void escolherRua(Endereco *tela, const QString &rua);
    int cliente(const QString &nome);

    std::unique_ptr<TestDatabase> db;
    // Ids from the latest init(). The rows are deleted and inserted again for each case, so these
    // values hold for the current case only.
    int maria = 0;
    int joao = 0;
    int enderecoMaria = 0;
};

// Only the streets are loaded here, as no case changes them; what the cases do change is rebuilt
// by init().
void TstEndereco::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

// The fee mode is set after the fixture is loaded, so that the load cannot override it. Customers
// go in before the address, which needs Maria's id.
void TstEndereco::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY(definirTaxaPorBairro(true));
    QVERIFY(db->exec({QStringLiteral("delete from endereco"), QStringLiteral("delete from cliente")}));
    maria = cliente(QStringLiteral("MARIA SILVA"));
    joao = cliente(QStringLiteral("JOAO SOUZA"));
    QVERIFY(db->exec(QStringLiteral(
        "insert into endereco (id_cliente, rua, numero, apto, bairro, cep, cidade, estado,"
        " bai_nu_sequencial, log_nu_sequencial) values (%1, 'Rua das Acácias', '5', '', 'Centro',"
        " '19990001', 'Vila Fictícia', 'SP', 7001, 5001)").arg(maria)));
    // The table was emptied above and holds just this row, so the highest id is its id.
    enderecoMaria = db->valor(QStringLiteral("select max(id_endereco) from endereco")).toInt();
}

// The window has no parent and belongs to the caller. It is shown because the tests click in it
// and later check whether it has closed.
std::unique_ptr<Endereco> TstEndereco::abrir()
{
    auto tela = std::make_unique<Endereco>(nullptr, nullptr);
    tela->show();
    return tela;
}

// Returns the new id, or 0 when the insert fails. The mobile is left empty.
int TstEndereco::cliente(const QString &nome)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cliente (nome, fone, celular) values (:n, '(11)3333-4444', '')"));
    q.bindValue(QStringLiteral(":n"), nome);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// The text has to match exactly one customer, which is compared before row 0 is activated; with
// two matches the wrong one could be taken. "MARIA" and "JOAO" each match one of the customers
// from init(). A failed comparison returns from this helper but not from the calling test.
void TstEndereco::escolherCliente(Endereco *tela, const QString &nome)
{
    filho<QLineEdit>(tela, "lineEdit_procurarcliente")->setText(nome);
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_procurarcliente"), Qt::LeftButton);
    auto *clientes = filho<QTableView>(tela, "tableView_clientes");
    QCOMPARE(clientes->model()->rowCount(), 1);
    ativar(clientes, 0);
}

// The order is fixed: the state fills the city list and the city fills the street list, so the
// street can be looked up only at the end. Column 0 holds the street name.
void TstEndereco::escolherRua(Endereco *tela, const QString &rua)
{
    escolher(filho<QComboBox>(tela, "comboBox_estados"), QStringLiteral("São Paulo"));
    escolher(filho<QComboBox>(tela, "comboBox_cidade"), QStringLiteral("Vila Fictícia"));
    auto *ruas = filho<QTableView>(tela, "tableView_enderecos");
    const int linha = linhaDe(ruas, 0, rua);
    QVERIFY(linha >= 0);
    ativar(ruas, linha);
}

void TstEndereco::formulario()
{
    auto tela = abrir();
    QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Endereço"));
    QCOMPARE(tela->size(), QSize(776, 660));
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_novocliente")->text(), QStringLiteral("Novo\nCliente"));
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_procurarua")->toolTip(), QStringLiteral("Entre com bairro ou rua"));
    QCOMPARE(filho<QComboBox>(tela.get(), "comboBox_estados")->count(), 2);
    // Laid out, it keeps the rows and columns it was first drawn in.
    const PosicoesNaForma antes{
        {QStringLiteral("label"), {20, 10, 300, 22}},
        {QStringLiteral("label_2"), {20, 40, 400, 16}},
        {QStringLiteral("lineEdit_procurarcliente"), {20, 60, 560, 26}},
        {QStringLiteral("pushButton_procurarcliente"), {600, 60, 150, 26}},
        {QStringLiteral("tableView_clientes"), {20, 95, 560, 150}},
        {QStringLiteral("pushButton_novocliente"), {600, 95, 150, 50}},
        {QStringLiteral("label_3"), {20, 255, 60, 16}},
        {QStringLiteral("label_nomecliente"), {90, 255, 490, 16}},
        {QStringLiteral("label_4"), {20, 280, 300, 16}},
        {QStringLiteral("tableView_endcadast"), {20, 300, 730, 130}},
        {QStringLiteral("label_15"), {20, 445, 60, 16}},
        {QStringLiteral("comboBox_estados"), {80, 440, 250, 26}},
        {QStringLiteral("label_14"), {350, 445, 60, 16}},
        {QStringLiteral("comboBox_cidade"), {410, 440, 340, 26}},
        {QStringLiteral("lineEdit_procurarua"), {20, 480, 560, 26}},
        {QStringLiteral("pushButton_procurar"), {600, 480, 150, 26}},
        {QStringLiteral("tableView_enderecos"), {20, 515, 730, 170}},
        {QStringLiteral("label_numero"), {20, 700, 60, 16}},
        {QStringLiteral("lineEdit_numero"), {80, 695, 100, 26}},
        {QStringLiteral("label_5"), {200, 700, 50, 16}},
        {QStringLiteral("lineEdit_bloco"), {250, 695, 120, 26}},
        {QStringLiteral("label_8"), {390, 700, 40, 16}},
        {QStringLiteral("lineEdit_numapto"), {430, 695, 120, 26}},
        {QStringLiteral("lineEdit_rua"), {20, 735, 530, 26}},
        {QStringLiteral("label_bairro"), {560, 740, 190, 16}},
        {QStringLiteral("label_cidade"), {20, 775, 250, 16}},
        {QStringLiteral("label_estado"), {280, 775, 80, 16}},
        {QStringLiteral("label_cep"), {370, 775, 150, 16}},
        {QStringLiteral("pushButton_apagar"), {20, 815, 200, 32}},
        {QStringLiteral("pushButton_gravar"), {290, 815, 200, 32}},
        {QStringLiteral("pushButton_cancelar"), {550, 815, 200, 32}},
    };
    // The rectangles above are x, y, width and height in the form as drawn, not current positions:
    // the bottom buttons end at 815 + 32 = 847, below the window's height of 660. They serve to
    // compare order, and an empty list means that nothing changed places.
    const QStringList trocados = ordemTrocada(tela.get(), antes);
    QVERIFY2(trocados.isEmpty(), qPrintable(trocados.join(QStringLiteral("; "))));
}

// Follows the street list through its stages: empty with just a state chosen, full once a city is
// chosen, then narrowed by the search text.
void TstEndereco::ruasDaCidade()
{
    auto tela = abrir();
    auto *ruas = filho<QTableView>(tela.get(), "tableView_enderecos");
    // Before a city is chosen a search finds nothing.
    escolher(filho<QComboBox>(tela.get(), "comboBox_estados"), QStringLiteral("São Paulo"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_procurar"), Qt::LeftButton);
    QCOMPARE(ruas->model()->rowCount(), 0);
    auto *cidades = filho<QComboBox>(tela.get(), "comboBox_cidade");
    // Choosing the state has filled the city list, here with a single city that is not yet taken
    // as chosen.
    QCOMPARE(cidades->count(), 1);
    escolher(cidades, QStringLiteral("Vila Fictícia"));
    // Column 4 holds the street number. The extra parentheses are needed because the macro would
    // otherwise split its arguments at the commas inside the braces.
    QCOMPARE(colunaInt(*ruas->model(), 4), (QList<int>{5001, 5002, 5003}));
    // By neighbourhood, street or CEP.
    filho<QLineEdit>(tela.get(), "lineEdit_procurarua")->setText(QStringLiteral("Jardim"));
    // "Jardim" is in no street name; it matches the neighbourhood "Jardim das Flores", where 5003
    // is the only street.
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_procurar"), Qt::LeftButton);
    QCOMPARE(colunaInt(*ruas->model(), 4), QList<int>{5003});
    // The new text replaces the earlier filter, and this CEP belongs to street 5002, which the
    // previous search had left out.
    filho<QLineEdit>(tela.get(), "lineEdit_procurarua")->setText(QStringLiteral("19990002"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_procurar"), Qt::LeftButton);
    QCOMPARE(colunaInt(*ruas->model(), 4), QList<int>{5002});
}

// Saves a first address for Joao, who has none after init(). The number and apartment are typed,
// while the neighbourhood, CEP, city, state and both numeric keys have to come from the chosen
// street.
void TstEndereco::gravarNovo()
{
    auto tela = abrir();
    escolherCliente(tela.get(), QStringLiteral("JOAO"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_nomecliente")->text(), QStringLiteral("JOAO SOUZA"));
    escolherRua(tela.get(), QStringLiteral("Avenida Brasil"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_bairro")->text(), QStringLiteral("Centro"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_estado")->text(), QStringLiteral("SP"));
    filho<QLineEdit>(tela.get(), "lineEdit_numero")->setText(QStringLiteral("42"));
    filho<QLineEdit>(tela.get(), "lineEdit_numapto")->setText(QStringLiteral("3B"));
    filho<QLineEdit>(tela.get(), "lineEdit_bloco")->setText(QStringLiteral("Torre 1"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Editar")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    // Saving also closes the window; the check is retried because that may take another turn of
    // the event loop.
    QTRY_VERIFY(!tela->isVisible());
    QSqlQuery q(QStringLiteral("select rua, numero, apto, bairro, cep, cidade, estado, bai_nu_sequencial,"
                               " log_nu_sequencial, bloco from endereco where id_cliente=%1").arg(joao));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Avenida Brasil"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("42"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("3B"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Centro"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("19990002"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("Vila Fictícia"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("SP"));
    QCOMPARE(q.value(7).toInt(), 7001);
    QCOMPARE(q.value(8).toInt(), 5002);
    QVERIFY(q.value(9).toString() != QLatin1String("Torre 1"));
    // Together with the first next(), this shows that exactly one row was inserted for Joao.
    QVERIFY(!q.next());
}

// The checks do not stop at the first problem: with neither customer nor number both messages
// appear, customer first. With a customer chosen only the one about the number is left.
void TstEndereco::recusas_data()
{
    QTest::addColumn<bool>("comCliente");
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("nada") << false
                          << QStringList{"Favor selecionar cliente", "Favor digitar número do endereço"};
    QTest::newRow("sem número") << true << QStringList{"Favor digitar número do endereço"};
}

void TstEndereco::recusas()
{
    QFETCH(bool, comCliente);
    QFETCH(QStringList, textos);
    auto tela = abrir();
    if (comCliente)
        escolherCliente(tela.get(), QStringLiteral("JOAO"));
    ModalDriver driver;
    // One answer for each expected box: two for "nada", one for "sem número". They are queued
    // before the click because the boxes come one after the other within it.
    for (int i = 0; i < textos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), textos);
    QCOMPARE(driver.titulos().first(), QStringLiteral("Gravar Endereço"));
    // The one row is Maria's from init(), so the refused save wrote nothing.
    QCOMPARE(db->contar(QStringLiteral("endereco")), 1);
    QVERIFY(tela->isVisible());
}

// The address chosen for one customer is not rewritten for the next.
void TstEndereco::outroClienteInsere()
{
    auto tela = abrir();
    escolherCliente(tela.get(), QStringLiteral("MARIA"));
    auto *salvos = filho<QTableView>(tela.get(), "tableView_endcadast");
    QCOMPARE(salvos->model()->rowCount(), 1);
    ativar(salvos, 0);
    escolherCliente(tela.get(), QStringLiteral("JOAO"));
    escolherRua(tela.get(), QStringLiteral("Rua São João"));
    filho<QLineEdit>(tela.get(), "lineEdit_numero")->setText(QStringLiteral("7"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Maria's row is looked up by its own id and Joao's by customer: an update in place would
    // change the first and leave the second without a result.
    QCOMPARE(db->valor(QStringLiteral("select rua from endereco where id_endereco=%1").arg(enderecoMaria)).toString(),
             QStringLiteral("Rua das Acácias"));
    QCOMPARE(db->valor(QStringLiteral("select rua from endereco where id_cliente=%1").arg(joao)).toString(),
             QStringLiteral("Rua São João"));
}

// Changes the number of a saved address without choosing a street again. The neighbourhood, CEP
// and keys must then survive the save with the values the address already had.
void TstEndereco::enderecoSalvoMantem()
{
    auto tela = abrir();
    escolherCliente(tela.get(), QStringLiteral("MARIA"));
    ativar(filho<QTableView>(tela.get(), "tableView_endcadast"), 0);
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_numero")->text(), QStringLiteral("5"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_bairro")->text(), QStringLiteral("Centro"));
    filho<QLineEdit>(tela.get(), "lineEdit_numero")->setText(QStringLiteral("50"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Still one row, so the save updated the address and did not add a second one.
    QCOMPARE(db->contar(QStringLiteral("endereco")), 1);
    QSqlQuery q(QStringLiteral("select numero, bairro, cep, bai_nu_sequencial, log_nu_sequencial from endereco"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("50"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Centro"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("19990001"));
    QCOMPARE(q.value(3).toInt(), 7001);
    QCOMPARE(q.value(4).toInt(), 5001);
}

// Three attempts in one window: with nothing selected, with the question declined and with it
// confirmed.
void TstEndereco::apagar()
{
    auto tela = abrir();
    ModalDriver sem;
    sem.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(sem.aguardar() && sem.ok(), qPrintable(sem.relatorio()));
    QCOMPARE(sem.textos(), QStringList{QStringLiteral("Favor selecionar endereço!")});

    escolherCliente(tela.get(), QStringLiteral("MARIA"));
    ativar(filho<QTableView>(tela.get(), "tableView_endcadast"), 0);
    // Declining keeps the row and also the selection, which is why the next click on the button
    // needs no new activation.
    ModalDriver nao;
    nao.responder(QMessageBox::No);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(nao.aguardar() && nao.ok(), qPrintable(nao.relatorio()));
    QCOMPARE(nao.titulos(), QStringList{QStringLiteral("Apagar Endereço!")});
    QCOMPARE(db->contar(QStringLiteral("endereco")), 1);

    ModalDriver sim;
    // Two boxes follow each other, the question and then the success message, and the answers are
    // used in that order. The check below takes the last text for that reason.
    sim.responder(QMessageBox::Yes);
    sim.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(sim.aguardar() && sim.ok(), qPrintable(sim.relatorio()));
    QCOMPARE(sim.textos().last(), QStringLiteral("Endereço apagado com sucesso!"));
    QCOMPARE(db->contar(QStringLiteral("endereco")), 0);
    QTRY_VERIFY(!tela->isVisible());
}

// The picker opens inside the click and holds it until closed, so the callback notes the class
// name and closes the window; without that the click would not return. Reading the name from the
// meta-object spares this test the picker's header.
void TstEndereco::novoClienteAbreSeletor()
{
    auto tela = abrir();
    ModalDriver driver;
    QString aberta;
    driver.responderDialogo([&aberta](QWidget *w) {
        aberta = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_novocliente"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(aberta, QStringLiteral("Cliente"));
}

// Provides main() with a QApplication, as the windows under test need one. The generated moc code
// follows because TstEndereco is declared in this .cpp.
QTEST_MAIN(TstEndereco)
#include "tst_endereco.moc"
