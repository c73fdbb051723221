/*
 * Drives a ContasaPagar dialog through its widgets and then checks both what the widgets show and
 * which rows ended up in the test database. A typical test inserts bills into contasapagar, builds
 * and shows the dialog, queues answers in a ModalDriver, clicks, and compares the dialogs met and
 * the rows left. The order matters: the clock is fixed before the dialog is built, and answers are
 * queued before the click that opens a modal box. The tests share one database connection, whose
 * bill, payment and config tables are emptied before each test, while the users loaded at the
 * start stay for the whole run.
 */
#include "stock/contasapagar.h"
#include "ui_contasapagar.h"

#include "core/relogio.h"
#include "data/configtags.h"
#include "support/dialogosteste.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/gatilhofalha.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The expected limits, labels and payment dates below are worked out from this day, and several
// SQL conditions repeat it as '2024-03-20', so changing it means changing those literals too.
const QDate kHoje(2024, 3, 20);

// contasapagar.data holds seconds since the epoch at local midnight, unlike contaspagas.data,
// which holds ISO date text. startOfDay() also copes with time zones where a clock change skips
// midnight.
qint64 meiaNoite(const QDate &dia)
{
    return dia.startOfDay().toSecsSinceEpoch();
}

// Converts back in local time, matching meiaNoite(). The time of day is dropped, so this alone
// does not prove that a stored value is midnight.
QDate diaDoEpoch(qint64 epoch)
{
    return QDateTime::fromSecsSinceEpoch(epoch).date();
}

} // namespace

// Qt Test finds the private slots by name: initTestCase and cleanupTestCase run once, init runs
// before each test function and each data row, and a slot ending in _data supplies the rows for
// the slot it is named after. The helpers stay outside the slots section so that they are not run
// as tests.
class TstContasaPagar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void formulario();
    void lista30Dias();
    void pagarMensalDuasVezes();
    void pagar_data();
    void pagar();
    void pagarContaMovidaPorOutraEstacao();
    void gravarConferencias();
    void gravarNovaEAtualizar();
    void gravarFalha();
    void carregarConta();
    void apagar_data();
    void apagar();
    void gerentes_data();
    void gerentes();
    void escolherGerenteGrava();
    void periodoPagasECsv();
    void csvVazioCanceladoSemPermissao();

private:
    // Gives the id of the new bill, or 0 if the insert fails. The amount is passed as SQL number
    // text with a decimal point, such as "1234.5".
    int inserirConta(const QDate &vencimento, const QString &descricao, const QString &valor, int periodo,
                     int modo = 0, int pago = 0);
    static void abrir(ContasaPagar &t);
    static bool digitarValor(ContasaPagar &t, const QString &valor);
    // Gives a row number in the view's own model, or -1 when the id is not listed; tests also use
    // it to ask whether a bill is visible.
    static int linhaDoId(QTableView *view, int id);
    static void clicar(QTableView *view, int id, bool duplo);
    QDate vencimentoDe(int id);

    // Created in initTestCase() and used by the tests that follow, so nothing may touch it before
    // that.
    QScopedPointer<TestDatabase> m_db;
};

void TstContasaPagar::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    // The manager tests rely on these users. init() does not clear them, so a test that changed
    // them would affect the later ones.
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstContasaPagar::init()
{
    // Must come before a dialog is constructed, since formulario() expects the starting label to
    // show this day already.
    Relogio::fixar(QDateTime(kHoje, QTime(10, 0)));
    // Only rows are removed, so tests work with the ids returned by inserirConta() and do not
    // assume numbering starts at 1.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from contaspagas"), QStringLiteral("delete from contasapagar"),
                                   QStringLiteral("delete from config")}));
}

void TstContasaPagar::cleanupTestCase()
{
    Relogio::liberar();
}

int TstContasaPagar::inserirConta(const QDate &vencimento, const QString &descricao, const QString &valor,
                                  int periodo, int modo, int pago)
{
    // Here pago comes before periodo and modo, unlike in the parameter list. The two strings go
    // through one arg() call, so a % sequence in descricao is not replaced by valor. The text is
    // placed between quotes unescaped, so a description must not contain a single quote.
    const bool ok = m_db->exec(QStringLiteral("insert into contasapagar (data, observacao, valor, pago, periodo, "
                                              "modopagto) values (%1, '%2', %3, %4, %5, %6)")
                                   .arg(meiaNoite(vencimento))
                                   .arg(descricao, valor)
                                   .arg(pago)
                                   .arg(periodo)
                                   .arg(modo));
    // Relies on ids growing with each insert, so that the highest one belongs to the row just
    // added.
    return ok ? m_db->valor(QStringLiteral("select max(id_conta) from contasapagar")).toInt() : 0;
}

QDate TstContasaPagar::vencimentoDe(int id)
{
    return diaDoEpoch(m_db->valor(QStringLiteral("select data from contasapagar where id_conta=%1").arg(id))
                          .toLongLong());
}

void TstContasaPagar::abrir(ContasaPagar &t)
{
    t.show();
    // Mouse clicks are aimed at cell rectangles, which need a window that is on screen and laid
    // out. A failing QVERIFY returns from this helper only; the failure is recorded, but the
    // calling test goes on.
    QVERIFY(QTest::qWaitForWindowExposed(&t));
}

// The amount typed on the keypad that its button opens.
bool TstContasaPagar::digitarValor(ContasaPagar &t, const QString &valor)
{
    // The answers must be queued before the click, because the keypad is opened by the click
    // itself.
    ModalDriver driver;
    responderKeypad(driver, valor);
    filho<QPushButton>(&t, "pushButton_valor")->click();
    const bool ok = driver.aguardar() && driver.ok();
    // The caller sees only true or false, so the driver's report is printed here or the reason
    // would be lost.
    if (!ok)
        qWarning("%s", qPrintable(driver.relatorio()));
    return ok;
}

int TstContasaPagar::linhaDoId(QTableView *view, int id)
{
    // Column 0 carries the id and can be read from the model even while the view hides it.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toInt() == id)
            return r;
    return -1;
}

void TstContasaPagar::clicar(QTableView *view, int id, bool duplo)
{
    const int linha = linhaDoId(view, id);
    QVERIFY(linha >= 0);
    // Column 2 is the description, a visible cell. The id column is hidden in tableView_contas,
    // and a hidden cell has no rectangle to click.
    const QPoint ponto = view->visualRect(view->model()->index(linha, 2)).center();
    // Item views receive mouse events on their viewport, and visualRect() is in viewport
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    // The single click above is needed first: an item view reports a double click only if the same
    // cell was the last one pressed. With duplo set, the caller must already have a driver
    // waiting, as the payment question opens from here.
    if (duplo)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
}

void TstContasaPagar::formulario()
{
    // The bare form is checked first to separate its own defaults from what the dialog changes:
    // the form starts on tab 1, while a constructed ContasaPagar starts on tab 0.
    QDialog d;
    Ui::ContasaPagar ui;
    ui.setupUi(&d);
    QCOMPARE(ui.tabWidget->currentIndex(), 1);
    QCOMPARE(ui.tabWidget->tabText(1), QStringLiteral("Contas Pagas"));
    for (QRadioButton *r : {ui.radioButton_unico, ui.radioButton_semanal, ui.radioButton_mensal})
        QVERIFY(!r->isChecked());

    ContasaPagar t;
    QCOMPARE(t.windowTitle(), QStringLiteral("Contas a Pagar"));
    QCOMPARE(filho<QTabWidget>(&t, "tabWidget")->currentIndex(), 0);
    QCOMPARE(filho<QPushButton>(&t, "pushButton_datapagas")->text(), QStringLiteral("A partir de 20/03/2024"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_valor")->text(), QStringLiteral("Valor (R$)"));
    // Days before today cannot be picked on the calendar, which matters when an overdue bill is
    // edited; see carregarConta().
    QCOMPARE(filho<QCalendarWidget>(&t, "calendarWidget")->minimumDate(), kHoje);
    for (const char *r : {"radioButton_unico", "radioButton_semanal", "radioButton_mensal"})
        QVERIFY(!filho<QRadioButton>(&t, r)->isChecked());
}

void TstContasaPagar::lista30Dias()
{
    // The rows sit around the limits of the first list. 20/04/2024 is shown and 21/04/2024 is not,
    // so the window reaches one calendar month ahead, 31 days here. Looking back, 21/03/2023 is
    // shown and 20/02/2023 is not. The paid bill is left out although its date fits.
    const int antiga = inserirConta(QDate(2023, 2, 20), "Antiga", "10", 0);
    const int anoAtras = inserirConta(QDate(2023, 3, 21), "Ano atrás", "1234.5", 2, 1);
    const int semana = inserirConta(QDate(2024, 3, 1), "Semana", "5", 1);
    const int limite = inserirConta(QDate(2024, 4, 20), "Limite", "7", 3, 4);
    inserirConta(QDate(2024, 4, 21), "Depois", "8", 0);
    inserirConta(QDate(2024, 3, 10), "Paga", "9", 0, 0, 1);

    ContasaPagar t;
    abrir(t);
    auto *contas = filho<QTableView>(&t, "tableView_contas");
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(contas->model());
    QVERIFY(proxy);
    // The source model is read directly, so sorting in the proxy cannot hide a wrong order coming
    // from the data.
    QAbstractItemModel *m = proxy->sourceModel();
    QList<int> ordem;
    for (int r = 0; r < m->rowCount(); ++r)
        ordem << m->index(r, 0).data().toInt();
    QCOMPARE(ordem, (QList<int>{anoAtras, semana, limite}));

    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!contas->isColumnHidden(c))
            titulos << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Data", "Descrição", "Valor(R$)", "Período", "Pagamento"}));
    QStringList linha;
    // Row 0 is the bill of 21/03/2023: amount 1234.5 becomes "1,234.50", periodo 2 becomes
    // "Mensal" and modopagto 1 becomes "Boleto Bancário".
    for (int c = 1; c <= 5; ++c)
        linha << m->index(0, c).data().toString();
    QCOMPARE(linha, (QStringList{"21/03/2023", "Ano atrás", "1,234.50", "Mensal", "Boleto Bancário"}));
    // Row 2 was inserted with periodo 3 and modopagto 4, codes without a text, and both must show
    // as empty cells. Row 1 has periodo 1, shown as "Semanal".
    QCOMPARE(m->index(2, 4).data().toString(), QString());
    QCOMPARE(m->index(1, 4).data().toString(), QStringLiteral("Semanal"));
    QCOMPARE(m->index(2, 5).data().toString(), QString());

    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(2);
    auto *cadastro = filho<QTableView>(&t, "tableView_contasapagar");
    // The list on tab 2 has no date window: of the six bills inserted only the paid one is
    // missing, leaving five.
    QCOMPARE(cadastro->model()->rowCount(), 5);
    QVERIFY(linhaDoId(cadastro, antiga) >= 0);
    // Leaving tab 0 empties its list, so a test has to read tableView_contas before it changes
    // tabs.
    QCOMPARE(contas->model()->rowCount(), 0);
}

void TstContasaPagar::pagarMensalDuasVezes()
{
    const int id = inserirConta(QDate(2024, 1, 31), "Aluguel", "1234.50", 2);
    ContasaPagar t;
    abrir(t);
    auto *contas = filho<QTableView>(&t, "tableView_contas");
    // The next due date is counted from the stored one, not from the original day. 31/01 plus a
    // month is cut to 29/02, as 2024 is a leap year, and the second payment then gives 29/03, not
    // 31/03. Both dates fall inside the list's window, so the bill stays listed.
    for (const QDate &esperado : {QDate(2024, 2, 29), QDate(2024, 3, 29)}) {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        clicar(contas, id, true);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Confirma pagamento?"});
        QCOMPARE(driver.titulos(), QStringList{"Pagamento de conta?"});
        QCOMPARE(vencimentoDe(id), esperado);
        QVERIFY(linhaDoId(contas, id) >= 0);
    }
    // Payments are recorded under today's date, not the due date, so both have the same one. The
    // bill itself remains a single open row whose date moves.
    QCOMPARE(m_db->contar("contaspagas", "data='2024-03-20' and observacao='Aluguel' and valor=1234.50"), 2);
    QCOMPARE(m_db->contar("contasapagar", "pago=0"), 1);
}

void TstContasaPagar::pagar_data()
{
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QDate>("proximo");
    QTest::addColumn<int>("pago");
    QTest::addColumn<int>("pagamentos");
    // Says whether the bill is still listed after the answer, on the first tab as well as on the
    // third.
    QTest::addColumn<bool>("listada");
    // A weekly bill moves seven days, from 01/03 to 08/03, and stays open with one payment
    // recorded.
    QTest::newRow("semanal") << QDate(2024, 3, 1) << 1 << "Sim" << QDate(2024, 3, 8) << 0 << 1 << true;
    // A one-off bill keeps its date but is marked paid, so it drops out of the lists.
    QTest::newRow("única") << QDate(2024, 3, 1) << 0 << "Sim" << QDate(2024, 3, 1) << 1 << 1 << false;
    // Uses a monthly bill, so a refusal that still moved the date would show up as 01/04.
    QTest::newRow("não") << QDate(2024, 3, 1) << 2 << "Não" << QDate(2024, 3, 1) << 0 << 0 << true;
}

void TstContasaPagar::pagar()
{
    QFETCH(QDate, vencimento);
    QFETCH(int, periodo);
    QFETCH(QString, resposta);
    QFETCH(QDate, proximo);
    QFETCH(int, pago);
    QFETCH(int, pagamentos);
    QFETCH(bool, listada);
    const int id = inserirConta(vencimento, "Gás", "80", periodo);
    ContasaPagar t;
    abrir(t);
    auto *contas = filho<QTableView>(&t, "tableView_contas");
    ModalDriver driver;
    driver.responderTexto(resposta);
    clicar(contas, id, true);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma pagamento?"});
    QCOMPARE(vencimentoDe(id), proximo);
    QCOMPARE(m_db->valor(QStringLiteral("select pago from contasapagar where id_conta=%1").arg(id)).toInt(), pago);
    QCOMPARE(m_db->contar("contaspagas", "data='2024-03-20' and valor=80"), pagamentos);
    // Checked before the tab change below, which empties this list.
    QCOMPARE(linhaDoId(contas, id) >= 0, listada);

    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(2);
    QCOMPARE(linhaDoId(filho<QTableView>(&t, "tableView_contasapagar"), id) >= 0, listada);
}

// Another station moved the due date after this list was read: no second
// payment, and the list shows the bill as it now stands.
void TstContasaPagar::pagarContaMovidaPorOutraEstacao()
{
    const int id = inserirConta(QDate(2024, 3, 1), "Internet", "99.90", 2);
    ContasaPagar t;
    abrir(t);
    auto *contas = filho<QTableView>(&t, "tableView_contas");
    const QString outra = QStringLiteral("outraEstacao");
    // A second connection plays the other station. The block ends its query before the dialog
    // works on the same row.
    QVERIFY(!m_db->abrirOutraConexao(outra).isEmpty());
    {
        QSqlQuery q(QSqlDatabase::database(outra));
        QVERIFY(q.exec(QStringLiteral("update contasapagar set data=%1 where id_conta=%2")
                           .arg(meiaNoite(QDate(2024, 4, 1)))
                           .arg(id)));
    }
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    // Answers are queued in the order the boxes appear: first the confirmation, then the error
    // message.
    driver.responder(QMessageBox::Ok);
    clicar(contas, id, true);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Confirma pagamento?", "Erro na gravação de dados"}));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Contas a pagar"));
    QCOMPARE(m_db->contar("contaspagas"), 0);
    QCOMPARE(vencimentoDe(id), QDate(2024, 4, 1));
    // The new date, 01/04, is still inside the window that ends on 20/04, so the bill must remain
    // listed, now with the reloaded date.
    const int linha = linhaDoId(contas, id);
    QVERIFY(linha >= 0);
    QCOMPARE(contas->model()->index(linha, 1).data().toString(), QStringLiteral("01/04/2024"));
}

void TstContasaPagar::gravarConferencias()
{
    ContasaPagar t;
    abrir(t);
    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(2);
    auto *gravar = filho<QPushButton>(&t, "pushButton_gravar");
    // Each attempt gets its own driver, so the titles and texts compared belong to that click
    // alone. The checks return from the lambda only, which is why it has no return value.
    auto tentar = [&](const QString &esperado) {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        gravar->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Contas a pagar"});
        QCOMPARE(driver.textos(), QStringList{esperado});
    };
    // The checks run in a fixed order, amount, then date, then description. Filling in one field
    // at a time brings up the next message.
    tentar(QStringLiteral("Digite um valor para a conta"));
    QVERIFY(digitarValor(t, QStringLiteral("12.5")));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_valor")->text(), QStringLiteral("R$12.50"));
    tentar(QStringLiteral("Selecione uma Data"));
    auto *cal = filho<QCalendarWidget>(&t, "calendarWidget");
    cal->setSelectedDate(QDate(2024, 3, 25));
    // setSelectedDate() does not emit clicked(), which a user's click would, so the signal is sent
    // by hand.
    emit cal->clicked(QDate(2024, 3, 25));
    QCOMPARE(filho<QLabel>(&t, "label_data")->text(), QStringLiteral("25/03/2024"));
    tentar(QStringLiteral("Corrija Descrição da conta"));

    // "Limpar" takes the date away again, though the label still shows it.
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Luz"));
    filho<QPushButton>(&t, "pushButton")->click();
    QCOMPARE(filho<QLabel>(&t, "label_data")->text(), QStringLiteral("25/03/2024"));
    // Name and amount are entered again so that the missing date is the one thing left to complain
    // about.
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Luz"));
    QVERIFY(digitarValor(t, QStringLiteral("30")));
    tentar(QStringLiteral("Selecione uma Data"));
    filho<QPushButton>(&t, "pushButton_hoje")->click();
    // No answer is queued here, as this save is expected to go through without opening a box.
    ModalDriver nada;
    gravar->click();
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    QCOMPARE(m_db->contar("contasapagar"), 1);
    // The clock is fixed at 10:00, but the stored value must be midnight of that day.
    QCOMPARE(m_db->contar("contasapagar", QStringLiteral("observacao='Luz' and valor=30 and pago=0 and data=%1")
                                              .arg(meiaNoite(kHoje))),
             1);
}

void TstContasaPagar::gravarNovaEAtualizar()
{
    ContasaPagar t;
    abrir(t);
    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(2);
    auto *cadastro = filho<QTableView>(&t, "tableView_contasapagar");
    QVERIFY(digitarValor(t, QStringLiteral("1234.5")));
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Condomínio"));
    // A real click emits clicked() as well as changing the state, whereas setChecked() would only
    // change the state.
    QTest::mouseClick(filho<QRadioButton>(&t, "radioButton_mensal"), Qt::LeftButton);
    filho<QCheckBox>(&t, "checkBox_boleto")->setChecked(true);
    filho<QPushButton>(&t, "pushButton_hoje")->click();
    filho<QPushButton>(&t, "pushButton_gravar")->click();
    QCOMPARE(m_db->contar("contasapagar", "valor=1234.50 and periodo=2 and modopagto=1 and pago=0"), 1);
    // A successful save resets the editor. "Único" is now selected, although a newly built dialog
    // has no period selected.
    QCOMPARE(filho<QPushButton>(&t, "pushButton_gravar")->text(), QStringLiteral("Novo"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nome")->text(), QString());
    QVERIFY(filho<QRadioButton>(&t, "radioButton_unico")->isChecked());
    QCOMPARE(cadastro->model()->rowCount(), 1);

    const int id = m_db->valor(QStringLiteral("select id_conta from contasapagar")).toInt();
    // One click loads the bill into the editor and turns the save button into an update of that
    // row.
    clicar(cadastro, id, false);
    QCOMPARE(filho<QPushButton>(&t, "pushButton_gravar")->text(), QStringLiteral("Atualizar"));
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Condomínio março"));
    filho<QPushButton>(&t, "pushButton_gravar")->click();
    // The count shows that the row was updated and not added again. Amount and period were not
    // touched in the editor, so they must survive being loaded and saved.
    QCOMPARE(m_db->contar("contasapagar"), 1);
    QCOMPARE(m_db->contar("contasapagar", "observacao='Condomínio março' and valor=1234.50 and periodo=2"), 1);
}

// A refused insert is reported and the editor keeps what was typed.
void TstContasaPagar::gravarFalha()
{
    GatilhosFalha gatilhos(*m_db);
    // The trigger makes the database refuse inserts into contasapagar, while reading the lists
    // still works.
    QVERIFY(gatilhos.criar(QStringLiteral("contasapagar"), QStringLiteral("before insert")));
    ContasaPagar t;
    abrir(t);
    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(2);
    QVERIFY(digitarValor(t, QStringLiteral("15")));
    filho<QLineEdit>(&t, "lineEdit_nome")->setText(QStringLiteral("Água"));
    filho<QPushButton>(&t, "pushButton_hoje")->click();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&t, "pushButton_gravar")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Contas a pagar"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados"});
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nome")->text(), QStringLiteral("Água"));
    QCOMPARE(filho<QPushButton>(&t, "pushButton_valor")->text(), QStringLiteral("R$15.00"));
    QCOMPARE(filho<QLabel>(&t, "label_data")->text(), QStringLiteral("20/03/2024"));
    QCOMPARE(m_db->contar("contasapagar"), 0);

    // Once the database takes it, the same editor saves.
    gatilhos.desfazer();
    // Nothing is typed again, so this save succeeds only if the failed one kept the amount, the
    // description and the date.
    filho<QPushButton>(&t, "pushButton_gravar")->click();
    QCOMPARE(m_db->contar("contasapagar", "observacao='Água' and valor=15"), 1);
}

void TstContasaPagar::carregarConta()
{
    // The two bills differ in period and payment mode, and the second is loaded over the first, so
    // a check mark or radio button left over from the first would be noticed.
    const int boleto = inserirConta(QDate(2024, 3, 25), "Fornecedor", "50", 1, 1);
    const int dinheiro = inserirConta(QDate(2024, 2, 10), "Limpeza", "1234.50", 2, 0);
    ContasaPagar t;
    abrir(t);
    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(2);
    auto *cadastro = filho<QTableView>(&t, "tableView_contasapagar");
    clicar(cadastro, boleto, false);
    QVERIFY(filho<QCheckBox>(&t, "checkBox_boleto")->isChecked());
    QVERIFY(filho<QRadioButton>(&t, "radioButton_semanal")->isChecked());
    clicar(cadastro, dinheiro, false);
    QVERIFY(!filho<QCheckBox>(&t, "checkBox_boleto")->isChecked());
    QVERIFY(filho<QRadioButton>(&t, "radioButton_mensal")->isChecked());
    QVERIFY(!filho<QRadioButton>(&t, "radioButton_semanal")->isChecked());
    QCOMPARE(filho<QPushButton>(&t, "pushButton_valor")->text(), QStringLiteral("R$1,234.50"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nome")->text(), QStringLiteral("Limpeza"));
    QCOMPARE(filho<QLabel>(&t, "label_data")->text(), QStringLiteral("10/02/2024"));

    // Overdue: the calendar cannot show the day, the bill keeps it.
    ModalDriver nada;
    // The calendar starts at 20/03/2024, so a save that took its date from there would lose
    // 10/02/2024. The amount is shown as "R$1,234.50" and must go back as 1234.50 in spite of the
    // thousands separator.
    filho<QPushButton>(&t, "pushButton_gravar")->click();
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    QCOMPARE(vencimentoDe(dinheiro), QDate(2024, 2, 10));
    QCOMPARE(m_db->contar("contasapagar", QStringLiteral("id_conta=%1 and valor=1234.50 and periodo=2 and modopagto=0")
                                              .arg(dinheiro)),
             1);
}

void TstContasaPagar::apagar_data()
{
    QTest::addColumn<QString>("resposta");
    // Expected number of bills, compared with both the table and the list on screen.
    QTest::addColumn<int>("restam");
    QTest::newRow("sim") << "Sim" << 0;
    QTest::newRow("não") << "Não" << 1;
}

void TstContasaPagar::apagar()
{
    QFETCH(QString, resposta);
    QFETCH(int, restam);
    const int id = inserirConta(QDate(2024, 3, 25), "Seguro", "300", 0);
    // A past payment with the same description and amount, which must remain whether or not the
    // bill is deleted.
    m_db->exec(QStringLiteral("insert into contaspagas (data, observacao, valor) values ('2024-03-01', 'Seguro', 300)"));
    ContasaPagar t;
    abrir(t);
    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(2);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        // No bill has been selected yet, so the button must give a warning and not ask for
        // confirmation. The block ends this driver before the next one is created.
        filho<QPushButton>(&t, "pushButton_2")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Conta não encontrada"});
        QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Conta"});
    }
    auto *cadastro = filho<QTableView>(&t, "tableView_contasapagar");
    clicar(cadastro, id, false);
    ModalDriver driver;
    driver.responderTexto(resposta);
    filho<QPushButton>(&t, "pushButton_2")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar Conta?"});
    QCOMPARE(driver.textos(), QStringList{"Confirma apagar conta?"});
    QCOMPARE(m_db->contar("contasapagar"), restam);
    QCOMPARE(m_db->contar("contaspagas"), 1);
    QCOMPARE(cadastro->model()->rowCount(), restam);
    // The editor goes back to a new, empty bill after either answer, even when the bill was not
    // deleted.
    QCOMPARE(filho<QPushButton>(&t, "pushButton_gravar")->text(), QStringLiteral("Novo"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_nome")->text(), QString());
}

void TstContasaPagar::gerentes_data()
{
    QTest::addColumn<QString>("guardado");
    // Expected combo box index, where -1 means that no entry is selected.
    QTest::addColumn<int>("atual");
    QTest::newRow("nada guardado") << "" << 0;
    QTest::newRow("gerente") << "222" << 2;
    QTest::newRow("desconhecido") << "999" << -1;
    // The stored text is compared exactly: "111" would select index 1, but the trailing space
    // makes it match nothing.
    QTest::newRow("texto exato") << "111 " << -1;
}

void TstContasaPagar::gerentes()
{
    QFETCH(QString, guardado);
    QFETCH(int, atual);
    // With an empty text no row is inserted, so this case covers a missing setting and not one
    // stored as empty.
    if (!guardado.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (%1, '%2')")
                               .arg(TagConfig::gerenteContas)
                               .arg(guardado)));
    // The dialog is not shown here, so the list and the selection must be ready once the
    // constructor has run.
    ContasaPagar t;
    auto *mgr = filho<QComboBox>(&t, "comboBox_mgr");
    QStringList textos;
    QStringList dados;
    for (int i = 0; i < mgr->count(); ++i) {
        textos << mgr->itemText(i);
        dados << mgr->itemData(i).toString();
    }
    // Managers and administrators with a chat id; not the disabled one.
    QCOMPARE(textos, (QStringList{"Gerente/Adm", "ana", "bia", "eva"}));
    QCOMPARE(dados, (QStringList{"", "111", "222", "555"}));
    QCOMPARE(mgr->currentIndex(), atual);
}

void TstContasaPagar::escolherGerenteGrava()
{
    {
        // The first dialog is destroyed at the end of the block, so the name found by the second
        // one must come from the database.
        ContasaPagar t;
        abrir(t);
        auto *mgr = filho<QComboBox>(&t, "comboBox_mgr");
        mgr->setCurrentIndex(3);
        // Changing the index from code does not emit activated(), which stands for a choice by the
        // user, so it is emitted by hand. Index 3 is "eva", with chat id 555.
        emit mgr->activated(3);
    }
    QCOMPARE(m_db->valor(QStringLiteral("select valor from config where tag=%1").arg(TagConfig::gerenteContas))
                 .toString(),
             QStringLiteral("555"));
    ContasaPagar t;
    QCOMPARE(filho<QComboBox>(&t, "comboBox_mgr")->currentText(), QStringLiteral("eva"));
    // The current index stays on "eva" while the signal carries 0, so the value saved must follow
    // the signal's argument. Going back to the heading empties the stored value but keeps the row.
    emit filho<QComboBox>(&t, "comboBox_mgr")->activated(0);
    QCOMPARE(m_db->contar("config", QStringLiteral("tag=%1 and valor=''").arg(TagConfig::gerenteContas)), 1);
}

void TstContasaPagar::periodoPagasECsv()
{
    // Inserted out of date order, with one payment just outside each end of the period tested
    // below: 30/01 before it and 01/03 after it.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into contaspagas (data, observacao, valor) values ('2024-01-30', 'Antes', 1), "
        "('2024-02-10', 'Luz', 12.5), ('2024-01-31', 'Gás; água', 1234.5), ('2024-02-29', 'Fim', 3), "
        "('2024-02-20', 'Reforma', 12345.67), ('2024-03-01', 'Depois', 4)")));
    ContasaPagar t;
    abrir(t);
    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(1);
    auto *pagas = filho<QTableView>(&t, "tableView_pagas");
    QCOMPARE(pagas->model()->rowCount(), 0);   // 20/03 to 20/04
    {
        ModalDriver driver;
        responderCalendario(driver, QDate(2024, 1, 31));
        filho<QPushButton>(&t, "pushButton_datapagas")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(filho<QPushButton>(&t, "pushButton_datapagas")->text(), QStringLiteral("A partir de 31/01/2024"));
    // The period runs one month from the chosen day. 31/01 plus a month is cut to 29/02, and both
    // ends count, which leaves four of the six payments.
    QCOMPARE(pagas->model()->rowCount(), 4);

    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // Supplies the folder in place of the directory chooser, so it has to exist before the button
    // is clicked.
    EscolhaRoteiro escolha({pasta.path()});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&t, "pushButton_csv")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(escolha.titulos(), QStringList{"Procurando diretório para gravar contaspagas.csv"});
    QCOMPARE(driver.titulos(), QStringList{"Gravar CSV"});
    QCOMPARE(driver.textos(), QStringList{"Arquivo gravado com sucesso!"});
    QFile arquivo(pasta.filePath(QStringLiteral("contaspagas.csv")));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    // Rows come out by date. The heading uses short dates and the rows ISO dates, only the text
    // containing the separator is quoted, and amounts carry no padding zeros, so 3 stays "3". Each
    // line ends in a semicolon after the header, and the payment column is empty because the
    // inserts gave no mode.
    QCOMPARE(QString::fromUtf8(arquivo.readAll()),
             QStringLiteral("Relatório de contas pagas no período\n"
                            "De 31/01/24 a 29/02/24\n"
                            "Data;Descrição;Valor(R$);Pagamento;\n"
                            "2024-01-31;\"Gás; água\";1234.5;;\n"
                            "2024-02-10;Luz;12.5;;\n"
                            // Every cent, past six significant digits.
                            "2024-02-20;Reforma;12345.67;;\n"
                            "2024-02-29;Fim;3;;\n"));
}

void TstContasaPagar::csvVazioCanceladoSemPermissao()
{
    ContasaPagar t;
    abrir(t);
    filho<QTabWidget>(&t, "tabWidget")->setCurrentIndex(1);
    QCOMPARE(filho<QTableView>(&t, "tableView_pagas")->model()->rowCount(), 0);
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("contaspagas.csv"));

    {
        // An empty path stands for a cancelled chooser. Nothing may be written or reported, not
        // even at "/contaspagas.csv", the path that results from joining the empty folder and the
        // file name.
        EscolhaRoteiro escolha({QString()});
        ModalDriver nada;
        filho<QPushButton>(&t, "pushButton_csv")->click();
        QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
        QCOMPARE(nada.registros().size(), 0);
        QVERIFY(!QFile::exists(caminho));
        QVERIFY(!QFile::exists(QStringLiteral("/contaspagas.csv")));
    }
    {
        // The folder does not exist, so the file cannot be opened, and the dialog reports this
        // with its message about write permission.
        EscolhaRoteiro escolha({pasta.filePath(QStringLiteral("não existe"))});
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        filho<QPushButton>(&t, "pushButton_csv")->click();
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Gravar CSV"});
        QCOMPARE(driver.textos(), QStringList{"Você não tem permissão de escrita nessa pasta!"});
    }
    {
        // Leaves an old file with some content in place. The block closes it before the dialog
        // writes to the same path.
        QFile velho(caminho);
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("antigo\n");
    }
    EscolhaRoteiro escolha({pasta.path()});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(&t, "pushButton_csv")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Arquivo gravado com sucesso!"});
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    // With no payments in the period the export still reports success, but it writes no heading:
    // the old content is gone and the file has zero bytes.
    QCOMPARE(arquivo.size(), qint64(0));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstContasaPagar)
#include "tst_contasapagar.moc"
