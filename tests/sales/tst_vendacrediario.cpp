// The sales screen's Crediário tabs: the open instalments by search and by
// date window with their totals, the store-wide figures, the selection, the
// payment through the bill-closing dialog, the booklet, the paid instalments
// of a day with their totals by kind, receipt reprints and the printer combo.

#include "core/globais.h"
#include "core/relogio.h"
#include "payments/fechamentoconta.h"
#include "payments/textosfechamento.h"
#include "printing/impressorassistema.h"
#include "sales/gravacaopedido.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kEstacao = QStringLiteral("caixa-1");
// The due dates in init() are laid out around this day: earlier ones are overdue, and the one due
// on the day itself is the border case.
const QDate kHoje(2026, 3, 10);

// The day comes before the month and the year is fixed at 2026: em(5, 4) is 5 April at 00:00 local
// time, in seconds since 1970.
qint64 em(int dia, int mes, int hora = 0, int minuto = 0, int segundo = 0)
{
    return QDateTime(QDate(2026, mes, dia), QTime(hora, minuto, segundo)).toSecsSinceEpoch();
}


// Column 6 (id_parcela) of every row.
QList<int> parcelas(const QAbstractItemModel *m)
{
    QList<int> l;
    // rowCount() of a query model counts only the rows loaded so far, so a long list would be cut
    // here unless the screen has fetched it to the end.
    for (int i = 0; i < m->rowCount(); ++i)
        l << m->index(i, 6).data().toInt();
    return l;
}

// Returns -1 when the instalment is not listed; the tests therefore search first with a text that
// brings it in.
int linhaDaParcela(const QAbstractItemModel *m, int idParcela)
{
    return parcelas(m).indexOf(idParcela);
}

QTableView *listaCarne(QWidget *v)
{
    return filho<QTableView>(v, "tableView_carne");
}

QTableView *pagos(QWidget *v)
{
    return filho<QTableView>(v, "tableView_pagto");
}

// Leaves exactly these (row, column) cells selected. Changing the selection this way emits no
// clicked signal, so a test about the screen's reaction to a click has to emit it afterwards.
void selecionar(QTableView *view, const QList<QPair<int, int>> &celulas)
{
    view->selectionModel()->clearSelection();
    for (const auto &c : celulas)
        view->selectionModel()->select(view->model()->index(c.first, c.second),
                                       QItemSelectionModel::Select);
}

// Takes the same way as typing a text and pressing the search button. An empty text is a valid
// search here and lists what is due from today on.
void procurar(QWidget *v, const QString &busca)
{
    filho<QLineEdit>(v, "lineEdit_carneprocura")->setText(busca);
    emit filho<QPushButton>(v, "pushButton_carneprocura")->clicked();
}

// Presses a button of a tab that is not the current one.
void pressionar(QWidget *v, const char *botao)
{
    // Emitting clicked() calls the slot whether or not the button is visible or enabled, so these
    // tests say nothing about either state.
    emit filho<QPushButton>(v, botao)->clicked();
}

} // namespace

// init() seeds the instalments and starts a session at a fixed time, and each test opens its own
// screen. A search or a calendar day fills modelCarne with open instalments or modelPagto with
// paid ones. Tests then select cells, emit the button or view signal and let a ModalDriver answer
// the dialogs. Rows are named by instalment id through linhaDaParcela(), so the tests depend on
// list order only where they check it.
class TstVendaCrediario : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void figurasDaLoja();
    void procura_data();
    void procura();
    void limiteDeLinhas();
    void janelaDeDatas();
    void selecao();
    void pagarSemSelecao();
    void pagarDuploClique();
    void pagarUmaOuVarias_data();
    void pagarUmaOuVarias();
    void duasColunasInteiras();
    void pagamentoConcluido();
    void imprimirCarne_data();
    void imprimirCarne();
    void carneSemPedido_data();
    void carneSemPedido();
    void pagas_data();
    void pagas();
    void pagasSemTexto();
    void reimpressao();
    void reimpressaoSemSelecaoOuImpressora_data();
    void reimpressaoSemSelecaoOuImpressora();
    void comboImpressora();

private:
    std::unique_ptr<VendaTeste> abrir();

    // Owns the database that m_db points to, and also starts and ends the session around each
    // test.
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<GlobaisFechamento> m_globais;
};

// The users are loaded once, because no test changes them. pagas() expects their names in the
// cashier column: id 3 is Caio Caixa and id 2 is Bia Gerente.
void TstVendaCrediario::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    m_globais.reset(new GlobaisFechamento);
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

// Three instalment orders. 120301 (Ana): 1 paid in cash today by Caio, 2
// overdue, 3 due in April. 120302 (Beto): 1 due today, 2 in September, 3
// paid by card today by Bia, 4 paid by cheque today, 5 in October. 120303
// (Caio, under judicial collection): 1 overdue, 2 in May, 3 paid yesterday.
void TstVendaCrediario::init()
{
    // Runs before the statements below, which replace the orders, customers and printing rows it
    // may have left with the ones the tests count.
    QVERIFY(semearFechamento(*m_db, 0, kEstacao));
    // For an open instalment the column data holds the due date; for a paid one it holds the time
    // of payment, which is why 11, 23 and 24 carry hours of today. The open ones outside judicial
    // collection add up to 100 + 100 + 50 + 50 + 50 = 350. Order 120304 gets no instalments here;
    // limiteDeLinhas() adds them.
    QVERIFY(m_db->exec(QStringList{
        "delete from judicial", "delete from pedido", "delete from parcelamento",
        "delete from formapagto", "delete from fila_impressao", "delete from servidores",
        "delete from auditoria", "delete from cliente", "delete from config",
        "insert into cliente (id_cliente, nome, fone, celular) values"
        " (40, 'Ana Lima', '1111', '9111'), (50, 'Beto Souza', '2222', '9222'),"
        " (60, 'Caio Judicial', '3333', '9333'), (70, 'Dora Muitas', '', '')",
        "insert into judicial (idCliente, data) values (60, 0)",
        QStringLiteral("insert into pedido (id_pedido, id_cliente, total, horario, status,"
                       " pagamento) values (120301, 40, 300, %1, 16, 128),"
                       " (120302, 50, 250, %1, 16, 128), (120303, 60, 130, %1, 16, 128),"
                       " (120304, 70, 310, %1, 16, 128)")
            .arg(em(1, 2, 10)),
        QStringLiteral(
            "insert into parcelamento (id_parcela, id_cliente, id_pedido, numparcela, parcela,"
            " data, pago, modopagto, id_caixa) values"
            " (11, 40, 120301, 1, 100, %1, 1, 1, 3), (12, 40, 120301, 2, 100, %2, 0, 0, 0),"
            " (13, 40, 120301, 3, 100, %3, 0, 0, 0),"
            " (21, 50, 120302, 1, 50, %4, 0, 0, 0), (22, 50, 120302, 2, 50, %5, 0, 0, 0),"
            " (23, 50, 120302, 3, 50, %6, 1, 2, 2), (24, 50, 120302, 4, 50, %7, 1, 4, 3),"
            " (25, 50, 120302, 5, 50, %8, 0, 0, 0),"
            " (31, 60, 120303, 1, 70, %9, 0, 0, 0), (32, 60, 120303, 2, 30, %10, 0, 0, 0),"
            " (33, 60, 120303, 3, 30, %11, 1, 1, 3)")
            .arg(em(10, 3, 9))
            .arg(em(5, 3))
            .arg(em(5, 4))
            .arg(em(10, 3))
            .arg(em(20, 9))
            .arg(em(10, 3, 10))
            .arg(em(10, 3, 11))
            .arg(em(1, 10))
            .arg(em(1, 2))
            .arg(em(1, 5))
            .arg(em(9, 3, 23))}));
    // 13:00 is later than the due time of instalment 21, which is today at 00:00. It must still
    // not count as overdue.
    m_venda.sessao(QDateTime(kHoje, QTime(13, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    gTipoLoja = 1;
    gAuditoria = true;
    // The booklet starts with this name, so the expected texts in imprimirCarne_data() depend on
    // it.
    gLojaNome = QStringLiteral("Loja Teste");
}

// Runs after a failed test too. The printing functions that some tests install hold references to
// their local variables, which are gone by now, so the real ones must be back before the next
// screen opens.
void TstVendaCrediario::cleanup()
{
    m_venda.limpar();
    restaurarImpressorasSistema();
}

std::unique_ptr<VendaTeste> TstVendaCrediario::abrir()
{
    return m_venda.tela();
}

// Open, overdue and balance over every customer but the one under judicial
// collection, from the construction on.
void TstVendaCrediario::figurasDaLoja()
{
    auto v = abrir();
    // No search has run yet, so these labels are filled by the constructor. They write "R$ " with
    // a space, while the labels of the searched list write "R$" without one.
    QCOMPARE(textoDe(v.get(), "label_totalparcelas"), QStringLiteral("R$ 350.00"));
    QCOMPARE(textoDe(v.get(), "label_totalparcelasatraso"), QStringLiteral("R$ 100.00"));
    QCOMPARE(textoDe(v.get(), "label_saldototalparcelas"), QStringLiteral("R$ 250.00"));

    // Overdue is decided by today 00:00: one second later Beto's instalment
    // due today is still not overdue; the next day it is.
    Relogio::fixar(QDateTime(kHoje.addDays(1), QTime(0, 0)));
    // Only instalment 21 changes sides: overdue goes from 100 to 150 and the balance from 250 to
    // 200, while the total stays at 350.
    v->mostraParcelas();
    QCOMPARE(textoDe(v.get(), "label_totalparcelasatraso"), QStringLiteral("R$ 150.00"));
    QCOMPARE(textoDe(v.get(), "label_saldototalparcelas"), QStringLiteral("R$ 200.00"));
}

// The ids are listed in the order of their due dates. The empty search gives 21, 13, 32, 22 and
// 25, so 50 + 100 + 30 + 50 + 50 = 280. The balance is the total less what is overdue, and the
// interval runs from the first due date to the last.
void TstVendaCrediario::procura_data()
{
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("atraso");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("intervalo");
    // Without a text only what is due from today on, judicial collection included.
    QTest::newRow("vazia") << "" << QList<int>{21, 13, 32, 22, 25} << "R$280.00" << "R$0.00"
                           << "R$280.00" << "10/03/2026 à 01/10/2026";
    // A text also brings in what is overdue: instalment 12 was due on 5 March and is missing from
    // the empty search.
    QTest::newRow("nome") << "Ana" << QList<int>{12, 13} << "R$200.00" << "R$100.00"
                          << "R$100.00" << "05/03/2026 à 05/04/2026";
    // The text matches the order number too. Instalment 33 belongs to the same order but is paid,
    // so it is not listed.
    QTest::newRow("pedido") << "120303" << QList<int>{31, 32} << "R$100.00" << "R$70.00"
                            << "R$30.00" << "01/02/2026 à 01/05/2026";
    // Without a row the totals read zero and the interval is empty, instead of keeping the values
    // of an earlier search.
    QTest::newRow("nada") << "Zeca" << QList<int>{} << "R$0.00" << "R$0.00" << "R$0.00" << "";
}

void TstVendaCrediario::procura()
{
    QFETCH(QString, busca);
    QFETCH(QList<int>, ids);
    QFETCH(QString, total);
    QFETCH(QString, atraso);
    QFETCH(QString, saldo);
    QFETCH(QString, intervalo);
    auto v = abrir();
    procurar(v.get(), busca);
    QCOMPARE(parcelas(v->modelCarne), ids);
    QCOMPARE(textoDe(v.get(), "label_totalcarne"), total);
    QCOMPARE(textoDe(v.get(), "label_atraso"), atraso);
    QCOMPARE(textoDe(v.get(), "label_saldoparcelas"), saldo);
    QCOMPARE(textoDe(v.get(), "label_crediariointervalo"), intervalo);

    QTableView *lista = listaCarne(v.get());
    QCOMPARE(lista->model(), v->modelCarne);
    const QStringList cabecalhos{"Vencimento", "Parcela", "Nome", "Venda", "Data da Venda",
                                 "Valor (R$)"};
    // The position in the list is the column number. Column 6, between these six and the two phone
    // columns, is the instalment id and needs no heading because it is hidden.
    for (int c = 0; c < cabecalhos.size(); ++c)
        QCOMPARE(v->modelCarne->headerData(c, Qt::Horizontal).toString(), cabecalhos.at(c));
    QCOMPARE(v->modelCarne->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Fone"));
    QCOMPARE(v->modelCarne->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Celular"));
    // Hiding a column affects only the view. The id in column 6 can still be read through the
    // model, which parcelas() relies on.
    for (int c = 0; c < 11; ++c)
        QCOMPARE(lista->isColumnHidden(c), c == 6 || c == 9 || c == 10);
}

// At most 300 rows, and the totals count every one of them, not only the
// first batch the list fetches.
void TstVendaCrediario::limiteDeLinhas()
{
    QStringList linhas;
    // Row i falls due i days after 11 March, with a value of 1 each. The first is due on 12 March
    // 2026 and the 300th on 5 January 2027, so the interval below shows exactly where the list is
    // cut.
    for (int i = 1; i <= 310; ++i)
        linhas << QStringLiteral("(70, 120304, %1, 1, %2, 0)").arg(i).arg(em(11, 3) + i * 86400);
    QVERIFY(m_db->exec(QStringLiteral("insert into parcelamento (id_cliente, id_pedido,"
                                      " numparcela, parcela, data, pago) values ")
                       + linhas.join(QLatin1Char(','))));
    auto v = abrir();
    procurar(v.get(), QStringLiteral("Dora"));
    // 310 rows match, and the limit drops the last ten.
    QCOMPARE(v->modelCarne->rowCount(), 300);
    // A query model first loads 255 rows. Adding up only those would give R$255.00, so 300 shows
    // that the rest was fetched before the sum.
    QCOMPARE(textoDe(v.get(), "label_totalcarne"), QStringLiteral("R$300.00"));
    QCOMPARE(textoDe(v.get(), "label_crediariointervalo"),
             QStringLiteral("12/03/2026 à 05/01/2027"));
}

// A day lists what falls due in the 180 days from it, whatever the search text was.
void TstVendaCrediario::janelaDeDatas()
{
    auto v = abrir();
    // The text is typed but not searched. Choosing a day must clear it, or the field would claim a
    // filter that the list does not have.
    filho<QLineEdit>(v.get(), "lineEdit_carneprocura")->setText(QStringLiteral("Ana"));
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_crediario")->clicked(QDate(2026, 3, 31));
    QVERIFY(filho<QLineEdit>(v.get(), "lineEdit_carneprocura")->text().isEmpty());
    // The window closes on 27 September, 180 days after 31 March, so instalment 25 of 1 October is
    // left out. The three others make 100 + 30 + 50 = 180.
    QCOMPARE(parcelas(v->modelCarne), (QList<int>{13, 32, 22}));
    QCOMPARE(textoDe(v.get(), "label_crediariointervalo"),
             QStringLiteral("31/03/2026 à 27/09/2026"));
    QCOMPARE(textoDe(v.get(), "label_totalcarne"), QStringLiteral("R$180.00"));
    QCOMPARE(textoDe(v.get(), "label_atraso"), QStringLiteral("R$0.00"));

    // A window that starts in the past shows what is overdue in it.
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_crediario")->clicked(QDate(2026, 3, 1));
    // Instalment 12 is overdue but lies inside the window. 31, of 1 February, comes before it and
    // 22, of 20 September, after its end on 28 August.
    QCOMPARE(parcelas(v->modelCarne), (QList<int>{12, 21, 13, 32}));
    QCOMPARE(textoDe(v.get(), "label_crediariointervalo"),
             QStringLiteral("01/03/2026 à 28/08/2026"));
    QCOMPARE(textoDe(v.get(), "label_atraso"), QStringLiteral("R$100.00"));
    // 100 + 50 + 100 + 30 = 280 in the window, less the 100 overdue.
    QCOMPARE(textoDe(v.get(), "label_saldoparcelas"), QStringLiteral("R$180.00"));
}

// A click in another column than the selection's is undone at once.
void TstVendaCrediario::selecao()
{
    auto v = abrir();
    procurar(v.get(), QString());
    QTableView *lista = listaCarne(v.get());
    const int a = linhaDaParcela(v->modelCarne, 21);
    const int b = linhaDaParcela(v->modelCarne, 13);
    const int c = linhaDaParcela(v->modelCarne, 32);
    // Two cells in column 2 set the column of the selection. Instalments 21 and 13 are worth 50 +
    // 100 = 150.
    selecionar(lista, {{a, 2}, {b, 2}});
    emit lista->clicked(v->modelCarne->index(b, 2));
    QCOMPARE(textoDe(v.get(), "label_totalselecao"), QStringLiteral("150.00"));

    // select() and clicked() together imitate a click with the control key held: the cell is first
    // added to the selection, then the screen's slot decides whether it may stay.
    lista->selectionModel()->select(v->modelCarne->index(c, 3), QItemSelectionModel::Select);
    emit lista->clicked(v->modelCarne->index(c, 3));
    // Only the new cell is taken out; the two that were selected before must survive.
    QCOMPARE(lista->selectionModel()->selectedIndexes().size(), 2);
    QVERIFY(!lista->selectionModel()->isSelected(v->modelCarne->index(c, 3)));
    QCOMPARE(textoDe(v.get(), "label_totalselecao"), QStringLiteral("150.00"));

    // Two cells of one row count it once.
    selecionar(lista, {{c, 2}});
    lista->selectionModel()->select(v->modelCarne->index(c, 3), QItemSelectionModel::Select);
    emit lista->clicked(v->modelCarne->index(c, 3));
    // Instalment 32 is worth 30. Adding up by cell instead of by row would give 60.
    QCOMPARE(textoDe(v.get(), "label_totalselecao"), QStringLiteral("30.00"));
}

void TstVendaCrediario::pagarSemSelecao()
{
    auto v = abrir();
    procurar(v.get(), QString());
    // The search may leave a cell selected, so the test clears the selection itself.
    listaCarne(v.get())->selectionModel()->clearSelection();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    pressionar(v.get(), "pushButton_parcelas");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento Parcelas"});
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Parcelas!"});
    // The audit text tells the paths apart: with nothing selected it has the prefix "Pagamento
    // Parcela", and the plain slot name, which a payment with a selection writes, must be missing.
    QCOMPARE(m_db->contar("auditoria",
                          "descricao='Pagamento Parcela on_pushButton_parcelas_clicked'"),
             1);
    QCOMPARE(m_db->contar("auditoria", "descricao='on_pushButton_parcelas_clicked'"), 0);
}

// A double-click opens the dialog for that one instalment; afterwards the
// list and the store-wide figures are read again (here another station has
// taken a payment meanwhile).
void TstVendaCrediario::pagarDuploClique()
{
    auto v = abrir();
    procurar(v.get(), QString());
    // Read before the dialog opens, because the row numbers shift once instalment 21 is gone from
    // the list.
    const int linha = linhaDaParcela(v->modelCarne, 13);
    ModalDriver driver;
    QString classe, titulo, pedido, valor;
    // Runs while the dialog is open. It reads the labels first, then marks instalment 21 as paid
    // directly in the database and cancels, so nothing the dialog itself does can explain the
    // shorter list.
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        titulo = w->findChild<QLabel *>("label_titulo")->text();
        pedido = w->findChild<QLabel *>("label_nummesa")->text();
        valor = w->findChild<QLabel *>("label_valor")->text();
        m_db->exec("update parcelamento set pago=1 where id_parcela=21");
        qobject_cast<QDialog *>(w)->reject();
    });
    emit listaCarne(v.get())->doubleClicked(v->modelCarne->index(linha, 1));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QStringLiteral("FechamentoConta"));
    QCOMPARE(titulo, QStringLiteral("Pagamento Parcela - Pedido:"));
    QCOMPARE(pedido, QStringLiteral("120301"));
    QCOMPARE(valor, QStringLiteral("100.00"));
    // 13 is still open because its dialog was cancelled, and 21 is missing because the list was
    // read again. The store total falls by its 50, from 350 to 300.
    QCOMPARE(parcelas(v->modelCarne), (QList<int>{13, 32, 22, 25}));
    QCOMPARE(textoDe(v.get(), "label_totalparcelas"), QStringLiteral("R$ 300.00"));
    QCOMPARE(m_db->contar("auditoria",
                          "descricao='Pagamento Parcela on_tableView_carne_doubleClicked'"),
             1);
}

void TstVendaCrediario::pagarUmaOuVarias_data()
{
    QTest::addColumn<QList<int>>("coluna2");   // instalments selected in column 2, in order
    // This is the id of an instalment, not a column number. Its cell is taken in column 3 and
    // added after the others.
    QTest::addColumn<int>("outraColuna");      // one more cell, in column 3 (0: none)
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<QString>("valor");
    QTest::newRow("uma") << QList<int>{13} << 0 << "120301" << "100.00";
    // The cell of 22 is dropped, which leaves one instalment, so the dialog shows the order number
    // and 30.00 instead of the text for several.
    QTest::newRow("uma e outra coluna") << QList<int>{32} << 22 << "120303" << "30.00";
    // 50 + 100 + 30 = 180. The instalments belong to different orders, so a text takes the place
    // of the order number.
    QTest::newRow("várias") << QList<int>{22, 13, 32} << 0 << "Várias parcelas" << "180.00";
    // 100 + 50 = 150; the 50 of instalment 22 is not added.
    QTest::newRow("várias e outra coluna") << QList<int>{13, 25} << 22 << "Várias parcelas"
                                           << "150.00";
}

// One selected cell opens the dialog for one instalment; several of one column
// open it for several; cells of another column are dropped first.
void TstVendaCrediario::pagarUmaOuVarias()
{
    QFETCH(QList<int>, coluna2);
    QFETCH(int, outraColuna);
    QFETCH(QString, pedido);
    QFETCH(QString, valor);
    auto v = abrir();
    procurar(v.get(), QString());
    QTableView *lista = listaCarne(v.get());
    QList<QPair<int, int>> celulas;
    for (int id : coluna2)
        celulas << qMakePair(linhaDaParcela(v->modelCarne, id), 2);
    // Put last, so that column 2 is the one the selection starts with and column 3 the one that is
    // dropped.
    if (outraColuna)
        celulas << qMakePair(linhaDaParcela(v->modelCarne, outraColuna), 3);
    selecionar(lista, celulas);

    ModalDriver driver;
    QString mostrado, valorMostrado;
    driver.responderDialogo([&](QWidget *w) {
        mostrado = w->findChild<QLabel *>("label_nummesa")->text();
        valorMostrado = w->findChild<QLabel *>("label_valor")->text();
        // Cancelling keeps the database as it was, so the test can look only at how the dialog was
        // opened.
        qobject_cast<QDialog *>(w)->reject();
    });
    pressionar(v.get(), "pushButton_parcelas");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(mostrado, pedido);
    QCOMPARE(valorMostrado, valor);
    QCOMPARE(m_db->contar("auditoria", "descricao='on_pushButton_parcelas_clicked'"), 1);
    // Nothing was paid: the list is read again as it was.
    QCOMPARE(parcelas(v->modelCarne), (QList<int>{21, 13, 32, 22, 25}));
}

void TstVendaCrediario::duasColunasInteiras()
{
    auto v = abrir();
    procurar(v.get(), QString());
    QTableView *lista = listaCarne(v.get());
    lista->selectionModel()->clearSelection();
    // A whole column is treated differently from single cells: pagarUmaOuVarias() has stray cells
    // dropped silently, while two full columns stop with a message.
    lista->selectColumn(2);
    // The Columns flag widens the one cell to all of column 3, and Select without Clear keeps
    // column 2 selected beside it.
    lista->selectionModel()->select(v->modelCarne->index(0, 3),
                                    QItemSelectionModel::Select | QItemSelectionModel::Columns);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    pressionar(v.get(), "pushButton_parcelas");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento Parcelas"});
    QCOMPARE(driver.textos(), QStringList{"Detectado mais de uma coluna selecionada!"});
    // Both columns cover the same five rows, and each row counts once: 280, not 560.
    QCOMPARE(textoDe(v.get(), "label_totalselecao"), QStringLiteral("280.00"));
}

// The whole road: the dialog records the payment and queues the receipt; the
// screen shows the list and the figures without it.
void TstVendaCrediario::pagamentoConcluido()
{
    auto v = abrir();
    procurar(v.get(), QString());
    const int linha = linhaDaParcela(v->modelCarne, 21);
    ModalDriver driver;
    // The closing button is pressed from a zero timer, after this callback has returned. The press
    // opens the success message, which the driver can only answer once it is free again. Naming w
    // as the timer's context cancels the press if the dialog is destroyed first.
    driver.responderDialogo([&](QWidget *w) {
        escolherFormaPagamento(w, 4);
        QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_fecharconta"); });
    });
    driver.responder(QMessageBox::Ok);
    emit listaCarne(v.get())->doubleClicked(v->modelCarne->index(linha, 0));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    // Paid, with the payment form 4 chosen above and cashier 3, whose name appears as "Caio Caixa"
    // in pagas().
    QCOMPARE(m_db->valor("select concat_ws('|', pago, modopagto, id_caixa) from parcelamento"
                         " where id_parcela=21").toString(),
             QStringLiteral("1|4|3"));
    // The receipt job carries the instalment id in nummesa, the field named for a table number.
    // reimpressao() expects the same of reprints.
    QCOMPARE(m_db->contar("fila_impressao", "tipo=8 and pedido=120302 and nummesa=21"), 1);
    QCOMPARE(parcelas(v->modelCarne), (QList<int>{13, 32, 22, 25}));
    // 280 - 50 = 230 in the list. The store figures lose the same 50: the total goes from 350 to
    // 300 and the balance from 250 to 200.
    QCOMPARE(textoDe(v.get(), "label_totalcarne"), QStringLiteral("R$230.00"));
    QCOMPARE(textoDe(v.get(), "label_totalparcelas"), QStringLiteral("R$ 300.00"));
    QCOMPARE(textoDe(v.get(), "label_saldototalparcelas"), QStringLiteral("R$ 200.00"));
}

void TstVendaCrediario::imprimirCarne_data()
{
    QTest::addColumn<int>("parcela");   // the instalment whose row is selected
    // Changed between the rows to show that a cell of another column picks the order just as well.
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QString>("esperado");
    // Each section ends with this line of 75 dashes, the last one included. Selecting one
    // instalment prints the whole order: row 12 gives 2/3 and 3/3, and the paid 1/3 gets no
    // section but still counts in the "/3".
    const QString linha = QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    // The order number cut to its last five characters; "/3" is the number of
    // the order's last instalment, and only unpaid ones get a section.
    QTest::newRow("ana") << 12 << 2
                         << QStringLiteral("Loja Teste\n\n"
                                           "Cliente: Ana Lima\n"
                                           "Pedido: 20301   Valor: R$300.00    Parcela: 2/3\n\n"
                                           "Vencimento: 05/03/26\n\n"
                                           "Valor/Parcela: R$ 100.00\n\n")
                                + linha
                                + QStringLiteral("Cliente: Ana Lima\n"
                                                 "Pedido: 20301   Valor: R$300.00    Parcela: 3/3\n\n"
                                                 "Vencimento: 05/04/26\n\n"
                                                 "Valor/Parcela: R$ 100.00\n\n")
                                + linha;
    // Its last instalment is paid: still "/3".
    QTest::newRow("último pago") << 31 << 5
                                 << QStringLiteral("Loja Teste\n\n"
                                                   "Cliente: Caio Judicial\n"
                                                   "Pedido: 20303   Valor: R$130.00    Parcela: 1/3\n\n"
                                                   "Vencimento: 01/02/26\n\n"
                                                   "Valor/Parcela: R$ 70.00\n\n")
                                        + linha
                                        + QStringLiteral("Cliente: Caio Judicial\n"
                                                         "Pedido: 20303   Valor: R$130.00    Parcela: 2/3\n\n"
                                                         "Vencimento: 01/05/26\n\n"
                                                         "Valor/Parcela: R$ 30.00\n\n")
                                        + linha;
}

// "Impressão Carnê/Pedido" prints the booklet of the selected row's order
// through the system's print dialog.
void TstVendaCrediario::imprimirCarne()
{
    QFETCH(int, parcela);
    QFETCH(int, coluna);
    QFETCH(QString, esperado);
    QStringList impressos;
    QList<QWidget *> pais;
    // Stands in for the system's printers, so that the test reads the printed text instead of
    // opening a print dialog.
    ImpressorasSistema sistema;
    sistema.nomes = [] { return QStringList{QStringLiteral("Laser")}; };
    // Keeps the parent it is given. The check below wants it to be the sales screen, exactly once.
    sistema.escolher = [&pais](QWidget *pai) -> std::optional<QString> {
        pais << pai;
        return QStringLiteral("Laser");
    };
    // Text is kept only when it is plain and goes to the chosen printer. A job with another name
    // or in HTML would leave the list empty and fail the comparison.
    sistema.imprimir = [&impressos](const QString &t, const QString &nome, bool html) {
        if (nome == QLatin1String("Laser") && !html)
            impressos << t;
        return true;
    };
    instalarImpressorasSistema(sistema);

    auto v = abrir();
    // Part of an order number is enough to list the three orders. An empty search would not do,
    // since it leaves out the overdue instalments 12 and 31 that the rows select.
    procurar(v.get(), QStringLiteral("1203"));
    selecionar(listaCarne(v.get()), {{linhaDaParcela(v->modelCarne, parcela), coluna}});
    pressionar(v.get(), "pushButton_prtcarne");
    QCOMPARE(impressos, QStringList{esperado});
    QCOMPARE(pais, QList<QWidget *>{v.get()});
    // Instalment 31 belongs to order 120303, the other one to 120301.
    const int pedido = 120301 + (parcela == 31 ? 2 : 0);
    // The text builder is also called directly with the last five characters, "20301" or "20303",
    // so the screen and the function are held to the same text.
    QCOMPARE(textoCarnePedido(pedido, QString::number(pedido).right(5)), esperado);
}

void TstVendaCrediario::carneSemPedido_data()
{
    QTest::addColumn<int>("celulas");
    QTest::newRow("nenhuma") << 0;
    // Two cells are refused even though they lie in one row and so name the same order: the
    // booklet wants exactly one.
    QTest::newRow("duas da mesma linha") << 2;
}

void TstVendaCrediario::carneSemPedido()
{
    QFETCH(int, celulas);
    int impressos = 0;
    ImpressorasSistema sistema;
    sistema.nomes = [] { return QStringList{QStringLiteral("Laser")}; };
    // The chooser would accept a printer, so a count of zero comes from the refusal and not from a
    // cancelled choice.
    sistema.escolher = [](QWidget *) -> std::optional<QString> { return QStringLiteral("Laser"); };
    sistema.imprimir = [&impressos](const QString &, const QString &, bool) {
        ++impressos;
        return true;
    };
    instalarImpressorasSistema(sistema);
    auto v = abrir();
    procurar(v.get(), QString());
    QList<QPair<int, int>> selecao;
    // The cells lie side by side in row 0, from column 1 on.
    for (int c = 0; c < celulas; ++c)
        selecao << qMakePair(0, c + 1);
    selecionar(listaCarne(v.get()), selecao);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    pressionar(v.get(), "pushButton_prtcarne");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento Parcelas"});
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar um Pedido!"});
    QCOMPARE(impressos, 0);
}

void TstVendaCrediario::pagas_data()
{
    // An invalid date marks a row that searches by text instead of choosing a day.
    QTest::addColumn<QDate>("dia");     // a day of the calendar, or a search
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("dinheiro");
    QTest::addColumn<QString>("cartao");
    QTest::addColumn<QString>("total");
    // Cash and card only: the cheque counts in neither total.
    QTest::newRow("hoje") << kHoje << "" << QList<int>{11, 23, 24} << "R$100.00" << "R$50.00"
                          << "R$150.00";
    // Instalment 33 was paid at 23:00 the day before, so it belongs to that day and not to today.
    QTest::newRow("ontem") << kHoje.addDays(-1) << "" << QList<int>{33} << "R$30.00" << "R$0.00"
                           << "R$30.00";
    // Beto's card payment of 50 counts; his cheque is listed but adds nothing, so the total is 50
    // and not 100.
    QTest::newRow("busca") << QDate() << "Beto" << QList<int>{23, 24} << "R$0.00" << "R$50.00"
                           << "R$50.00";
}

void TstVendaCrediario::pagas()
{
    QFETCH(QDate, dia);
    QFETCH(QString, busca);
    QFETCH(QList<int>, ids);
    QFETCH(QString, dinheiro);
    QFETCH(QString, cartao);
    QFETCH(QString, total);
    auto v = abrir();
    // The list of open instalments is filled first, because the check further down wants it
    // emptied by the click on a day. An empty list would prove nothing.
    procurar(v.get(), QString());
    QVERIFY(v->modelCarne->rowCount() > 0);
    auto *linha = filho<QLineEdit>(v.get(), "lineEdit_pagto");
    linha->setText(busca);
    if (dia.isValid()) {
        emit filho<QCalendarWidget>(v.get(), "calendarWidget_pagto")->clicked(dia);
        QVERIFY(linha->text().isEmpty());
        QCOMPARE(v->modelCarne->rowCount(), 0);
    } else {
        pressionar(v.get(), "pushButton_pagto");
    }
    QCOMPARE(parcelas(v->modelPagto), ids);
    QCOMPARE(textoDe(v.get(), "label_pagtodinheiro_2"), dinheiro);
    QCOMPARE(textoDe(v.get(), "label_pagtocartao_2"), cartao);
    QCOMPARE(textoDe(v.get(), "label_pagtototal_2"), total);

    QTableView *lista = pagos(v.get());
    QCOMPARE(lista->model(), v->modelPagto);
    QCOMPARE(v->modelPagto->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Data do\nPagamento"));
    QCOMPARE(v->modelPagto->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Pagto"));
    // The instalment id is hidden in column 6, as in the list of open instalments, so parcelas()
    // works for both models.
    for (int c = 0; c < v->modelPagto->columnCount(); ++c)
        QCOMPARE(lista->isColumnHidden(c), c == 6 || c == 10);
    // Today's row is the one with two different cashiers, so a wrong join of the names would show
    // here.
    if (dia == kHoje) {
        // The receiving cashier of each one.
        QCOMPARE(v->modelPagto->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Caixa"));
        QStringList caixas;
        for (int i = 0; i < v->modelPagto->rowCount(); ++i)
            caixas << v->modelPagto->index(i, 11).data().toString();
        QCOMPARE(caixas, (QStringList{"Caio Caixa", "Bia Gerente", "Caio Caixa"}));
    }
}

void TstVendaCrediario::pagasSemTexto()
{
    auto v = abrir();
    // Fills the list with today's payments, so that the last check can show that a refused search
    // leaves it as it was.
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_pagto")->clicked(kHoje);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    pressionar(v.get(), "pushButton_pagto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento"});
    QCOMPARE(driver.textos(), QStringList{"Favor digitar nome ou número do pedido"});
    QCOMPARE(parcelas(v->modelPagto), (QList<int>{11, 23, 24}));
}

// One receipt job per selected cell, the instalment in the table-number field,
// then the printing station is told once.
void TstVendaCrediario::reimpressao()
{
    // Takes the place of the printing station and has to exist before the button is pressed, or
    // the notice would find nobody.
    ServidorImpressaoTeste estacao(QStringLiteral("CAIXA1"), QStringLiteral("caixa-1"));
    QVERIFY(estacao.ok());
    auto v = abrir();
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_pagto")->clicked(kHoje);
    v->prtCarne = QStringLiteral("EPSON:caixa-1");
    const int a = linhaDaParcela(v->modelPagto, 11);
    const int b = linhaDaParcela(v->modelPagto, 24);
    // Instalment 11 is selected in two cells and gets two jobs, unlike the consignment print,
    // which queues an order once. Together with 24 that makes three.
    selecionar(pagos(v.get()), {{a, 1}, {a, 2}, {b, 5}});
    pressionar(v.get(), "pushButton_printpagto");
    const qint64 agora = Relogio::agoraSegundos();
    // Sorting by the queue's own id shows the jobs in the order they were written. Each is order,
    // type 8, instalment, the current time in seconds and printer 1.
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', pedido, tipo, nummesa, comanda,"
                         " id_prt) order by id_filaimpressao separator ';') from fila_impressao")
                 .toString(),
             QStringLiteral("120301|8|11|%1|1;120301|8|11|%1|1;120302|8|24|%1|1").arg(agora));
    // The notice arrives through the event loop, so the check is repeated until it is there or the
    // time runs out.
    QTRY_VERIFY(estacao.avisado());
    // Three jobs but a single notice: the station is told after the last one is queued.
    QCOMPARE(estacao.avisos(), QByteArrayList{"caixa-1:print"});
    QCOMPARE(m_db->contar("auditoria", "descricao='on_pushButton_printpagto_clicked'"), 1);

    // A double-click does the same.
    QVERIFY(m_db->exec("delete from fila_impressao"));
    selecionar(pagos(v.get()), {{b, 0}});
    // The cell was selected just before, because emitting the signal does not select it and the
    // reprint works on the selection.
    emit pagos(v.get())->doubleClicked(v->modelPagto->index(b, 0));
    QCOMPARE(m_db->contar("fila_impressao", "tipo=8 and pedido=120302 and nummesa=24"), 1);
    QCOMPARE(m_db->contar("auditoria", "descricao='on_tableView_pagto_doubleClicked'"), 1);
    // The double-click goes through the button's slot, which logs its own line again, so this
    // count rises to two.
    QCOMPARE(m_db->contar("auditoria", "descricao='on_pushButton_printpagto_clicked'"), 2);
}

void TstVendaCrediario::reimpressaoSemSelecaoOuImpressora_data()
{
    QTest::addColumn<QString>("impressora");
    QTest::addColumn<bool>("selecionada");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem seleção") << "EPSON:caixa-1" << false << "Favor Selecionar Parcelas!";
    // The text before the colon is the printer. Here it is empty, which is also the state
    // comboImpressora() finds on a new screen.
    QTest::newRow("sem impressora") << ":caixa-1" << true << "Favor Selecionar Impressora!";
}

void TstVendaCrediario::reimpressaoSemSelecaoOuImpressora()
{
    QFETCH(QString, impressora);
    QFETCH(bool, selecionada);
    QFETCH(QString, mensagem);
    auto v = abrir();
    emit filho<QCalendarWidget>(v.get(), "calendarWidget_pagto")->clicked(kHoje);
    v->prtCarne = impressora;
    // The list type is written out on both sides because the conditional operator does not accept
    // bare braces.
    selecionar(pagos(v.get()), selecionada ? QList<QPair<int, int>>{{0, 0}}
                                           : QList<QPair<int, int>>{});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    pressionar(v.get(), "pushButton_printpagto");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento Parcelas"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    // Neither refusal may leave a job behind in the queue.
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

// A printer chosen in the combo routes place 12 of this station and becomes
// the receipts' printer; "Não Imprimir" takes it away.
void TstVendaCrediario::comboImpressora()
{
    auto v = abrir();
    // A station without a chosen printer has only its name after the colon.
    QCOMPARE(v->prtCarne, QStringLiteral(":caixa-1"));
    auto *combo = filho<QComboBox>(v.get(), "comboBox_parcelas");
    // The combo shows the printer as "Epson:CAIXA1", while the setting stores it as
    // "EPSON:caixa-1", so the two spellings are not interchangeable.
    const int epson = combo->findText(QStringLiteral("Epson:CAIXA1"));
    // Index 0 is the entry for not printing and -1 means the text was not found, so either would
    // make the rest of the test meaningless.
    QVERIFY(epson > 0);
    combo->setCurrentIndex(epson);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test sends it by hand to reach the slot.
    emit combo->activated(epson);
    QCOMPARE(v->prtCarne, QStringLiteral("EPSON:caixa-1"));
    QCOMPARE(m_db->valor("select id_impressora from lugar_prt where cod_botao=12"
                         " and hostname='caixa-1'")
                 .toInt(),
             1);
    // Handling the choice must not move the combo away from the entry the user picked.
    QCOMPARE(combo->currentIndex(), epson);

    // The way back: the printer's name disappears from the setting, and the route for place 12 is
    // checked to hold printer 0.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QCOMPARE(v->prtCarne, QStringLiteral(":caixa-1"));
    QCOMPARE(m_db->valor("select id_impressora from lugar_prt where cod_botao=12"
                         " and hostname='caixa-1'")
                 .toInt(),
             0);
}

// Defines main(), so this source builds into a test program of its own and cannot be linked
// together with another test file that does the same.
QTEST_MAIN(TstVendaCrediario)
#include "tst_vendacrediario.moc"
