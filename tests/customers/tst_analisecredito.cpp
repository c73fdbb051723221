/*
 * Drives the credit analysis window with simulated clicks against a test database, checking both
 * what the tables show and what is stored. The database and its users are created once; before
 * each test the customer tables are emptied, the clock is fixed and the logged-in user is reset
 * through globals. A test inserts its customers and instalments, opens the window, queues answers
 * for the dialogs to come and then clicks. Rows are identified by customer id, because names may
 * repeat.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/analisecredito.h"
#include "data/queryutility_pagamentos.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Clicks the cell in column 2, which has to be visible for its rectangle to have a centre. For a
// double click the view's doubleClicked signal is then invoked by name. Its directly connected
// slots run before this returns, so answers to any dialog must be queued beforehand.
void clicar(QTableView *view, int linha, bool duplo = false)
{
    const QModelIndex idx = view->model()->index(linha, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(idx).center());
    if (duplo)
        QMetaObject::invokeMethod(view, "doubleClicked", Q_ARG(QModelIndex, idx));
}

// Clicks the tab bar instead of setting the index, as a user would. The click also reaches a tab
// that is already current, where setCurrentIndex would change nothing; homonimosEJudicial clicks
// such a tab again.
void abrirAba(AnaliseCredito *tela, int aba)
{
    auto *barra = filho<QTabWidget>(tela, "tabWidget")->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier, barra->tabRect(aba).center());
}

// Finds the row by the id held in the given column, which may be hidden, since the model still
// serves it. Returns -1 if no row matches, which would give clicar an invalid index.
int linhaDe(QTableView *view, int coluna, int id)
{
    for (int i = 0; i < view->model()->rowCount(); ++i)
        if (view->model()->index(i, coluna).data().toInt() == id)
            return i;
    return -1;
}

} // namespace

class TstAnaliseCredito : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formulario();
    void listaAtraso();
    void homonimosEJudicial();
    void caixaPrecisaDeGerente();
    void detalhePorCliente();
    void retirarEFalhas();

private:
    // The caller owns the window. Rows the first list should show must be inserted before this
    // call.
    std::unique_ptr<AnaliseCredito> abrir();
    // Returns the new customer's id, or 0 if the insert fails.
    int cliente(const QString &nome);
    void parcela(int idCliente, qint64 data, double valor, int pago = 0);

    std::unique_ptr<TestDatabase> db;
    // The fixed clock in epoch seconds, set again by init; due dates are offsets from it, with
    // 86400 to a day.
    qint64 agora = 0;
};

void TstAnaliseCredito::initTestCase()
{
    // Built once for the whole class. The users loaded here survive, since init does not clear
    // them.
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstAnaliseCredito::init()
{
    // Rows that refer to a customer or an order go before the rows they refer to, so cliente comes
    // last.
    QVERIFY(db->exec({QStringLiteral("delete from judicial"), QStringLiteral("delete from parcelamento"),
                      QStringLiteral("delete from pedido"), QStringLiteral("delete from cliente")}));
    // With time standing still, an instalment can be due at exactly this second or one second
    // earlier without the result depending on how fast the test runs.
    Relogio::fixar(QDateTime(QDate(2024, 3, 10), QTime(15, 0)));
    agora = Relogio::agoraSegundos();
    // As this user, customers are sent to judicial collection without a password dialog. The
    // cashier test overrides both values.
    gTipoUsuario = 2;
    gIdUsuario = 2;
}

void TstAnaliseCredito::cleanup()
{
    // Qt Test calls this after a failed test as well, so the fixed clock is released either way.
    Relogio::liberar();
}

std::unique_ptr<AnaliseCredito> TstAnaliseCredito::abrir()
{
    auto tela = std::make_unique<AnaliseCredito>(nullptr);
    tela->show();
    return tela;
}

int TstAnaliseCredito::cliente(const QString &nome)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cliente (nome, fone, celular) values (:n, '1111', '2222')"));
    q.bindValue(QStringLiteral(":n"), nome);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Each instalment gets an order of its own with the same value. The order is dated 60 days back,
// before the earliest due date used here, 40 days ago.
void TstAnaliseCredito::parcela(int idCliente, qint64 data, double valor, int pago)
{
    QVERIFY(db->exec(QStringLiteral("insert into pedido (id_cliente, horario, total) values (%1, %2, %3)")
                         .arg(idCliente).arg(agora - 86400 * 60).arg(valor)));
    // The highest id is the order just inserted, since nothing else adds orders in between.
    const int pedido = db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    QVERIFY(db->exec(QStringLiteral("insert into parcelamento (id_cliente, id_pedido, parcela, data, pago,"
                                    " numparcela, modopagto) values (%1, %2, %3, %4, %5, 1, 0)")
                         .arg(idCliente).arg(pedido).arg(valor).arg(data).arg(pago)));
}

// Opens the window with no customers and checks what the form itself brings: tab titles, size and
// hint texts.
void TstAnaliseCredito::formulario()
{
    auto tela = abrir();
    auto *abas = filho<QTabWidget>(tela.get(), "tabWidget");
    QCOMPARE(abas->tabText(0), QStringLiteral("Clientes em Atraso"));
    QCOMPARE(abas->tabText(1), QStringLiteral("Cobrança Judicial"));
    QCOMPARE(abas->currentIndex(), 0);
    QCOMPARE(tela->size(), QSize(847, 386));
    QCOMPARE(filho<QLabel>(tela.get(), "label")->text(),
             QStringLiteral("Clique 2x para inserir cliente na lista de cobrança judicial"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_2")->text(),
             QStringLiteral("Clique 2x para retirar o cliente da lista de cobrança judicial"));
}

void TstAnaliseCredito::listaAtraso()
{
    const int ana = cliente(QStringLiteral("ANA"));
    parcela(ana, agora - 2 * 86400, 10);
    parcela(ana, agora - 1, 20);           // a second ago: overdue
    parcela(ana, agora + 86400, 30);       // not yet due
    const int bia = cliente(QStringLiteral("BIA"));
    parcela(bia, agora, 50);               // due this very second: not overdue
    const int caio = cliente(QStringLiteral("CAIO"));
    parcela(caio, agora - 86400 * 40, 100);
    parcela(caio, agora - 86400 * 10, 5, 1);
    // DAVI owes the most but is already in judicial collection, so he must be missing from the
    // overdue list.
    const int davi = cliente(QStringLiteral("DAVI"));
    parcela(davi, agora - 86400, 500);
    QVERIFY(db->exec(QStringLiteral("insert into judicial (idCliente, data) values (%1, %2)").arg(davi).arg(agora)));

    auto tela = abrir();
    auto *lista = filho<QTableView>(tela.get(), "tableView_listaclientes");
    QCOMPARE(colunaInt(*lista->model(), 5), (QList<int>{caio, ana}));
    QCOMPARE(textosColuna(*lista->model(), 2), (QStringList{"CAIO", "ANA"}));
    // Sum of the overdue instalments alone: 10 + 20 = 30. Counting the one due tomorrow would give
    // 60.
    QCOMPARE(lista->model()->index(1, 1).data().toDouble(), 30.0);
    // Of her two overdue dates the older one is shown: two days before 10 March.
    QCOMPARE(lista->model()->index(1, 0).data().toString(), QStringLiteral("08/03/24"));
    QVERIFY(lista->isColumnHidden(5));

    // The name filter.
    QTest::keyClicks(filho<QLineEdit>(tela.get(), "lineEdit_cliente"), QStringLiteral("AN"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_filtrarcred"), Qt::LeftButton);
    QCOMPARE(colunaInt(*lista->model(), 5), QList<int>{ana});
}

// Two customers share one name, so every step has to go by id. The first has 40 overdue, 60 due in
// 30 days and 7 already paid.
void TstAnaliseCredito::homonimosEJudicial()
{
    const int maria1 = cliente(QStringLiteral("MARIA SILVA"));
    parcela(maria1, agora - 86400, 40);
    parcela(maria1, agora + 86400 * 30, 60);
    parcela(maria1, agora - 86400 * 30, 7, 1);
    const int maria2 = cliente(QStringLiteral("MARIA SILVA"));
    parcela(maria2, agora - 86400, 15);

    auto tela = abrir();
    // Must be opened before the transfer, so that it still lists the first customer afterwards.
    auto outra = abrir();   // a second station with the same list
    auto *lista = filho<QTableView>(tela.get(), "tableView_listaclientes");
    QCOMPARE(lista->model()->rowCount(), 2);

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(lista, linhaDe(lista, 5, maria1), true);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Cobrança Judicial")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Confirma Cobrança Judicial?")});
    QCOMPARE(db->contar(QStringLiteral("judicial"), QStringLiteral("idCliente=%1").arg(maria1)), 1);
    QCOMPARE(db->valor(QStringLiteral("select data from judicial")).toLongLong(), agora);
    // The list has been reloaded after the transfer, without a click on a tab.
    QCOMPARE(colunaInt(*lista->model(), 5), QList<int>{maria2});

    abrirAba(tela.get(), 1);
    auto *judicial = filho<QTableView>(tela.get(), "tableView_judicial");
    QCOMPARE(judicial->model()->rowCount(), 1);
    QCOMPARE(judicial->model()->index(0, 3).data().toInt(), maria1);
    // Here the whole unpaid debt counts, not just the overdue part: 40 + 60 = 100, without the 7
    // already paid.
    QCOMPARE(judicial->model()->index(0, 2).data().toDouble(), 100.0);
    QVERIFY(judicial->isColumnHidden(3));
    // The overdue tab was emptied by the tab click.
    QCOMPARE(lista->model()->rowCount(), 0);
    // The sales screen's totals leave her out.
    QCOMPARE(QueryUtility::LerSomaParcelasAtraso(), 15.0);

    // Sent again from a list read before: no second row, the same total.
    auto *listaOutra = filho<QTableView>(outra.get(), "tableView_listaclientes");
    // A new driver starts with empty records, so its report covers this action alone.
    ModalDriver denovo;
    denovo.responderTexto(QStringLiteral("Sim"));
    clicar(listaOutra, linhaDe(listaOutra, 5, maria1), true);
    QVERIFY2(denovo.aguardar() && denovo.ok(), qPrintable(denovo.relatorio()));
    QCOMPARE(db->contar(QStringLiteral("judicial")), 1);
    abrirAba(tela.get(), 1);
    QCOMPARE(judicial->model()->rowCount(), 1);
    QCOMPARE(judicial->model()->index(0, 2).data().toDouble(), 100.0);
}

void TstAnaliseCredito::caixaPrecisaDeGerente()
{
    const int ana = cliente(QStringLiteral("ANA"));
    parcela(ana, agora - 86400, 40);
    // Replaces the user set by init with one who needs a manager's password for the transfer.
    gTipoUsuario = 4;
    gIdUsuario = 3;
    auto tela = abrir();
    auto *lista = filho<QTableView>(tela.get(), "tableView_listaclientes");
    ModalDriver driver;
    // The wrong password leads straight to an error box. No answer is queued for the confirmation,
    // as it must not appear.
    driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("errada")));
    driver.responder(QMessageBox::Ok);
    clicar(lista, 0, true);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
    QCOMPARE(db->contar(QStringLiteral("judicial")), 0);
    // The refused customer stays listed, so the same row can be tried again below.
    QCOMPARE(lista->model()->rowCount(), 1);

    // The right password lets the cashier through.
    ModalDriver certo;
    // The order matters: the password is asked first, the confirmation second.
    certo.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    certo.responderTexto(QStringLiteral("Sim"));
    clicar(lista, 0, true);
    QVERIFY2(certo.aguardar() && certo.ok(), qPrintable(certo.relatorio()));
    QCOMPARE(db->contar(QStringLiteral("judicial")), 1);
}

void TstAnaliseCredito::detalhePorCliente()
{
    const int ana = cliente(QStringLiteral("ANA"));
    parcela(ana, agora - 86400, 10);
    parcela(ana, agora + 86400 * 20, 11);
    parcela(ana, agora - 86400 * 20, 12, 1);
    // This name begins with ANA, so a detail list matched on part of the name would mix in her 99.
    const int anaPaula = cliente(QStringLiteral("ANA PAULA"));
    parcela(anaPaula, agora - 86400, 99);

    auto tela = abrir();
    auto *lista = filho<QTableView>(tela.get(), "tableView_listaclientes");
    clicar(lista, linhaDe(lista, 5, ana));
    auto *detalhe = filho<QTableView>(tela.get(), "tableView_detalheparcelas");
    // Unpaid, overdue and not yet due; none of ANA PAULA's.
    QCOMPARE(textosColuna(*detalhe->model(), 2), (QStringList{"ANA", "ANA"}));
    // The second row is the instalment due in 20 days; the paid one of 12 is left out.
    QCOMPARE(detalhe->model()->index(1, 5).data().toDouble(), 11.0);
    QCOMPARE(detalhe->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data do\nPagamento"));
    QCOMPARE(detalhe->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Parcela (R$)"));
    for (int c = 6; c <= 10; ++c)
        QVERIFY(detalhe->isColumnHidden(c));

    // Written behind the open window's back; the click on the tab makes it read the table.
    QVERIFY(db->exec(QStringLiteral("insert into judicial (idCliente, data) values (%1, %2)").arg(ana).arg(agora)));
    abrirAba(tela.get(), 1);
    auto *judicial = filho<QTableView>(tela.get(), "tableView_judicial");
    QCOMPARE(judicial->model()->rowCount(), 1);
    clicar(judicial, 0);
    auto *detJudicial = filho<QTableView>(tela.get(), "tableView_detjudicial");
    // Every instalment of hers, paid ones too.
    QCOMPARE(textosColuna(*detJudicial->model(), 2), (QStringList{"ANA", "ANA", "ANA"}));
}

// Makes the insert and the delete fail in turn, then runs the delete for real and checks that the
// customer returns to the overdue list.
void TstAnaliseCredito::retirarEFalhas()
{
    const int ana = cliente(QStringLiteral("ANA"));
    parcela(ana, agora - 86400, 10);
    const int bia = cliente(QStringLiteral("BIA"));
    parcela(bia, agora - 86400, 20);
    QVERIFY(db->exec(QStringLiteral("insert into judicial (idCliente, data) values (%1, %2)").arg(ana).arg(agora)));

    auto tela = abrir();
    auto *lista = filho<QTableView>(tela.get(), "tableView_listaclientes");
    QCOMPARE(colunaInt(*lista->model(), 5), QList<int>{bia});

    // A failing insert says so and reloads nothing.
    {
        // The failure trigger lives as long as this object. The block confines it, so that later
        // steps can write to the table again.
        GatilhosFalha gatilho(*db);
        QVERIFY(gatilho.criar(QStringLiteral("judicial"), QStringLiteral("before insert")));
        ModalDriver falha;
        falha.responderTexto(QStringLiteral("Sim"));
        // The second answer closes the error box that follows the confirmation.
        falha.responder(QMessageBox::Ok);
        clicar(lista, 0, true);
        QVERIFY2(falha.aguardar() && falha.ok(), qPrintable(falha.relatorio()));
        QCOMPARE(falha.titulos().last(), QStringLiteral("Cobrança Judicial"));
        QCOMPARE(falha.textos().last(), QStringLiteral("Erro na gravação de dados!"));
        QCOMPARE(colunaInt(*lista->model(), 5), QList<int>{bia});
    }

    abrirAba(tela.get(), 1);
    auto *judicial = filho<QTableView>(tela.get(), "tableView_judicial");
    QCOMPARE(colunaInt(*judicial->model(), 3), QList<int>{ana});
    {
        GatilhosFalha gatilho(*db);
        QVERIFY(gatilho.criar(QStringLiteral("judicial"), QStringLiteral("before delete")));
        ModalDriver falha;
        falha.responderTexto(QStringLiteral("Sim"));
        falha.responder(QMessageBox::Ok);
        clicar(judicial, 0, true);
        QVERIFY2(falha.aguardar() && falha.ok(), qPrintable(falha.relatorio()));
        QCOMPARE(falha.textos().last(), QStringLiteral("Erro na gravação de dados!"));
        // The failed delete leaves the row in place, which the successful attempt below needs.
        QCOMPARE(db->contar(QStringLiteral("judicial")), 1);
    }

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(judicial, 0, true);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The list holds exactly one text, so a successful removal shows no further message.
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Confirma apagar cliente da lista de Cobrança Judicial?")});
    QCOMPARE(db->contar(QStringLiteral("judicial")), 0);
    QCOMPARE(judicial->model()->rowCount(), 0);
    abrirAba(tela.get(), 0);
    // ANA is overdue again alongside BIA; the click on the first tab reloads the list.
    QCOMPARE(lista->model()->rowCount(), 2);
}

// The windows and views need a full QApplication, which this macro creates in a build with Qt
// Widgets.
QTEST_MAIN(TstAnaliseCredito)
#include "tst_analisecredito.moc"
