/*
 * Drives the Despesas form through its widgets, then checks labels, table models and database
 * rows. Before each test the clock is pinned to 15 June 2024, despesas is emptied and itemdespesa
 * gets three known items. Input arrives as button clicks, typed text or signals invoked on the
 * views and calendars, while a ModalDriver primed beforehand answers the message boxes, keypad and
 * calendar dialog. A booking takes an item with its quantity (double click), a price and then ok;
 * the report lists the same despesas rows between two dates, one by one or grouped by item.
 */
#include "core/relogio.h"
#include "stock/despesas.h"
#include "support/dialogosteste.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

namespace {

// The "today" of the tests: the date button shows it, and a booking made without choosing a date
// is stored under it.
const QDateTime kAgora(QDate(2024, 6, 15), QTime(10, 30));

// nome is the objectName of a child of type T at any depth below w. findChild gives null when
// nothing matches, and the callers use the result at once, so both name and type have to fit the
// form.
template <typename T>
T *filho(QWidget *w, const char *nome)
{
    return w->findChild<T *>(QLatin1String(nome));
}

// Comes back only after the slots of the button have run, with any modal dialog they open, so the
// answers must already be queued in a ModalDriver.
void clicar(QWidget *w, const char *botao)
{
    QTest::mouseClick(filho<QPushButton>(w, botao), Qt::LeftButton);
}

// Row of the view whose column `coluna` reads `texto`; -1 when none.
int linhaCom(QTableView *v, int coluna, const QString &texto)
{
    // The first exact match on the displayed text wins, so a value has to be given just as the
    // view formats it.
    for (int i = 0; i < v->model()->rowCount(); ++i)
        if (v->model()->index(i, coluna).data().toString() == texto)
            return i;
    return -1;
}

// Emits the view's signal by name instead of moving the mouse, so the view's own selection does
// not change and the form learns of the row only through the index. With duplo only doubleClicked
// is sent, without the clicked signal that a real double click also brings.
void clicarLinha(QTableView *v, int linha, bool duplo)
{
    const QModelIndex indice = v->model()->index(linha, 1);
    if (duplo)
        QMetaObject::invokeMethod(v, "doubleClicked", Q_ARG(QModelIndex, indice));
    else
        QMetaObject::invokeMethod(v, "clicked", Q_ARG(QModelIndex, indice));
}

} // namespace

class TstDespesas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void formulario();
    void itens();
    void lancamento();
    void lancamentoRecusado_data();
    void lancamentoRecusado();
    void alterarLancamento();
    void cliqueSimplesNaoAltera();
    void apagar();
    void relatorio();
    void relatorioDatasInvalidas();
    void rotinas();

private:
    int item(const QString &descricao);
    QScopedPointer<TestDatabase> m_db;
};

void TstDespesas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstDespesas::init()
{
    // Pinned before a form exists, because the form takes its starting date from this clock.
    Relogio::fixar(kAgora);
    // Bookings go before the items they refer to through idItem. Deleting rows does not restart
    // the ids, so the tests look an id up with item() instead of counting on 1 to 3.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from despesas"), QStringLiteral("delete from itemdespesa"),
                                   QStringLiteral("insert into itemdespesa (descricao) values ('Gás'), ('Gasolina'),"
                                                  " ('Limpeza')")}));
}

void TstDespesas::cleanupTestCase()
{
    Relogio::liberar();
}

// Gives the current idItem of a description; the tests read a result other than 0 as proof that
// the item exists.
int TstDespesas::item(const QString &descricao)
{
    return m_db->valor(QStringLiteral("select idItem from itemdespesa where descricao='%1'").arg(descricao)).toInt();
}

void TstDespesas::formulario()
{
    Despesas tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Despesas"));
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_data")->text(), QStringLiteral("15/06/24"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_novo")->placeholderText(), QStringLiteral("cadastrar novo item"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_filtrar")->placeholderText(), QStringLiteral("filtrar"));
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_diario")->text(), QStringLiteral("Diário"));
    QVERIFY(filho<QLabel>(&tela, "label_item")->text().isEmpty());
    // With no bookings the total is still written out as a zero amount, not left blank.
    QCOMPARE(filho<QLabel>(&tela, "label_despesa")->text(), QStringLiteral("Despesas: R$0.00"));
    QTableView *itens = filho<QTableView>(&tela, "tableView_itens");
    QCOMPARE(itens->model()->rowCount(), 3);
    QVERIFY(itens->isColumnHidden(0));
    QCOMPARE(itens->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
}

void TstDespesas::itens()
{
    Despesas tela;
    QTableView *v = filho<QTableView>(&tela, "tableView_itens");
    QTest::keyClicks(filho<QLineEdit>(&tela, "lineEdit_filtrar"), QStringLiteral("gas"));
    clicar(&tela, "pushButton_filtrar");
    // "gas" has to find both "Gás" and "Gasolina", so the filter ignores case and accents and
    // matches part of the name.
    QCOMPARE(v->model()->rowCount(), 2);
    filho<QLineEdit>(&tela, "lineEdit_filtrar")->clear();
    clicar(&tela, "pushButton_filtrar");
    QCOMPARE(v->model()->rowCount(), 3);

    {
        // A driver lives for one step only, so textos() holds just the boxes of that step and can
        // be compared as a whole.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(&tela, "pushButton_novo");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Item com Descrição vazia"});
    }
    // A clicked item is renamed by the next save...
    clicarLinha(v, linhaCom(v, 1, QStringLiteral("Limpeza")), false);
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_novo")->text(), QStringLiteral("Atualizar"));
    filho<QLineEdit>(&tela, "lineEdit_novo")->setText(QStringLiteral("Material de limpeza"));
    clicar(&tela, "pushButton_novo");
    // Still three: the save changed the clicked item instead of adding a fourth.
    QCOMPARE(m_db->contar("itemdespesa"), 3);
    QVERIFY(item(QStringLiteral("Material de limpeza")) != 0);
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_novo")->text(), QStringLiteral("Novo"));
    // ... after "Limpar" a new one is added.
    clicarLinha(v, linhaCom(v, 1, QStringLiteral("Gás")), false);
    // This is the "Limpar" button. It has to end the edit begun by the click on "Gás", or the next
    // save would rename that item to "Aluguel".
    clicar(&tela, "pushButton");
    filho<QLineEdit>(&tela, "lineEdit_novo")->setText(QStringLiteral("Aluguel"));
    clicar(&tela, "pushButton_novo");
    QCOMPARE(m_db->contar("itemdespesa"), 4);
    QVERIFY(item(QStringLiteral("Gás")) != 0);
    QCOMPARE(v->model()->rowCount(), 4);
}

void TstDespesas::lancamento()
{
    Despesas tela;
    QTableView *v = filho<QTableView>(&tela, "tableView_itens");
    {
        ModalDriver driver;
        // The double click opens the keypad for the quantity, so its answer is queued first.
        responderKeypad(driver, QStringLiteral("3"));
        clicarLinha(v, linhaCom(v, 1, QStringLiteral("Gás")), true);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(filho<QLabel>(&tela, "label_item")->text(), QStringLiteral("Gás qtde: 3.00"));
    {
        ModalDriver driver;
        responderKeypad(driver, QStringLiteral("12.5"));
        clicar(&tela, "pushButton_preco");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_preco")->text(), QStringLiteral("R$12.50"));
    clicar(&tela, "pushButton_ok");
    // Compares the whole row as one string; a null in one column would make concat null and fail
    // the test. The date is stored twice, as text in data and as a real date in dia, and both must
    // agree.
    QCOMPARE(m_db->valor("select concat(idItem, '|', quant, '|', valor, '|', data, '|', dia) from despesas")
                 .toString(),
             QStringLiteral("%1|3.00|12.50|15/06/24|2024-06-15").arg(item(QStringLiteral("Gás"))));
    QCOMPARE(filho<QTableView>(&tela, "tableView_despesas")->model()->rowCount(), 1);
    QVERIFY(filho<QLabel>(&tela, "label_item")->text().isEmpty());
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        // The form was cleared by the save, so pressing ok again must not book the expense twice.
        // Both price and item are now missing, and the single box about the price shows that the
        // price is checked first.
        clicar(&tela, "pushButton_ok");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Digite o valor da despesa!!!"});
    }
    QCOMPARE(m_db->contar("despesas"), 1);
}

void TstDespesas::lancamentoRecusado_data()
{
    QTest::addColumn<bool>("comItem");
    QTest::addColumn<QString>("quantidade");
    // The texts of the boxes expected, in order; an empty list means that no box may appear.
    QTest::addColumn<QStringList>("caixas");
    QTest::newRow("quantidade zero") << true << "0" << QStringList{};
    QTest::newRow("sem item") << false << "" << QStringList{"Selecione o item da despesa!!!"};
}

// Nothing is booked: with no quantity silently, with no item with a box.
void TstDespesas::lancamentoRecusado()
{
    QFETCH(bool, comItem);
    QFETCH(QString, quantidade);
    QFETCH(QStringList, caixas);
    Despesas tela;
    QTableView *v = filho<QTableView>(&tela, "tableView_itens");
    if (comItem) {
        ModalDriver driver;
        responderKeypad(driver, quantidade);
        clicarLinha(v, 0, true);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    {
        // Both cases get a price of 20, so the refusal can only come from the quantity or the
        // missing item and not from the price check.
        ModalDriver driver;
        responderKeypad(driver, QStringLiteral("20"));
        clicar(&tela, "pushButton_preco");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    ModalDriver driver;
    // One Ok is queued for each expected box.
    for (int i = 0; i < caixas.size(); ++i)
        driver.responder(QMessageBox::Ok);
    clicar(&tela, "pushButton_ok");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), caixas);
    QCOMPARE(m_db->contar("despesas"), 0);
}

void TstDespesas::alterarLancamento()
{
    const int gas = item(QStringLiteral("Gás"));
    // Dated on the pinned day and stored before the form is built, so it is in the day's list when
    // the form opens.
    QVERIFY(m_db->exec(QStringLiteral("insert into despesas (idItem, quant, valor, data, dia) values"
                                      " (%1, 1.50, 1234.50, '15/06/24', '2024-06-15')").arg(gas)));
    Despesas tela;
    QTableView *dia = filho<QTableView>(&tela, "tableView_despesas");
    QCOMPARE(dia->model()->rowCount(), 1);
    // Starts at a value the keypad is not expected to show, so the check below fails if the dialog
    // never opened.
    double noTeclado = -1;
    {
        ModalDriver driver;
        // The keypad opens on the booking's quantity; Enter keeps it.
        driver.responderDialogo([&noTeclado](QWidget *w) {
            // The display is read before Enter is pressed, as that may close the dialog.
            noTeclado = w->findChild<QLCDNumber *>(QStringLiteral("lcdNumber"))->value();
            w->findChild<QAbstractButton *>(QStringLiteral("pushButtonKeyEnter"))->click();
            // A dialog left open would keep the modal loop running and the double click would
            // never return.
            if (w->isVisible())
                w->close();
        });
        clicarLinha(dia, 0, true);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(noTeclado, 1.5);
    QCOMPARE(filho<QLabel>(&tela, "label_item")->text(), QStringLiteral("Gás qtde: 1.50"));
    // An amount above a thousand shows that the price button uses no thousands separator, unlike
    // the report.
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_preco")->text(), QStringLiteral("R$1234.50"));
    {
        ModalDriver driver;
        responderCalendario(driver, QDate(2024, 6, 20));
        clicar(&tela, "pushButton_data");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_data")->text(), QStringLiteral("20/06/24"));
    clicar(&tela, "pushButton_ok");
    // Still one row: ok rewrites the booking opened by the double click, and the new day must
    // reach both data and dia.
    QCOMPARE(m_db->contar("despesas"), 1);
    QCOMPARE(m_db->valor("select concat(idItem, '|', quant, '|', valor, '|', data, '|', dia) from despesas")
                 .toString(),
             QStringLiteral("%1|1.50|1234.50|20/06/24|2024-06-20").arg(gas));
}

void TstDespesas::cliqueSimplesNaoAltera()
{
    const int gas = item(QStringLiteral("Gás"));
    QVERIFY(m_db->exec(QStringLiteral("insert into despesas (idItem, quant, valor, data, dia) values"
                                      " (%1, 1, 50, '15/06/24', '2024-06-15')").arg(gas)));
    Despesas tela;
    // A single click marks the booking for deletion, as apagar() relies on, but must not open it
    // for change; the ok further down therefore has to add a row.
    clicarLinha(filho<QTableView>(&tela, "tableView_despesas"), 0, false);
    QTableView *itens = filho<QTableView>(&tela, "tableView_itens");
    {
        ModalDriver driver;
        responderKeypad(driver, QStringLiteral("2"));
        clicarLinha(itens, linhaCom(itens, 1, QStringLiteral("Limpeza")), true);
        // Queued only now because the first keypad has already been answered; the same driver
        // serves both dialogs in turn.
        responderKeypad(driver, QStringLiteral("7"));
        clicar(&tela, "pushButton_preco");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    clicar(&tela, "pushButton_ok");
    QCOMPARE(m_db->contar("despesas"), 2);
    // The marked booking keeps its item and its value of 50, so the new entry did not overwrite
    // it.
    QCOMPARE(m_db->contar("despesas", QStringLiteral("idItem=%1 and valor=50").arg(gas)), 1);
}

void TstDespesas::apagar()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into despesas (idItem, quant, valor, data, dia) values"
                                      " (%1, 1, 50, '15/06/24', '2024-06-15')")
                           .arg(item(QStringLiteral("Gás")))));
    Despesas tela;
    {
        ModalDriver driver;
        // With no booking marked there is no question, only this notice.
        driver.responder(QMessageBox::Ok);
        clicar(&tela, "pushButton_apagar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Selecione uma despesa para apagar!!!"});
    }
    // Marks the booking once for both attempts below: the mark has to outlast the "No", since the
    // row is not clicked again before the "Yes".
    clicarLinha(filho<QTableView>(&tela, "tableView_despesas"), 0, false);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::No);
        clicar(&tela, "pushButton_apagar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Confirma apagar despesa?"});
    }
    QCOMPARE(m_db->contar("despesas"), 1);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Yes);
        clicar(&tela, "pushButton_apagar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->contar("despesas"), 0);
    QCOMPARE(filho<QTableView>(&tela, "tableView_despesas")->model()->rowCount(), 0);
}

void TstDespesas::relatorio()
{
    const int gas = item(QStringLiteral("Gás")), limpeza = item(QStringLiteral("Limpeza"));
    // Rows are stored out of date order, and 19/02 and 06/03 lie one day outside the range on
    // either side. Sorted by the text in data, "01/03/24" would come before "20/02/24", so the
    // order has to follow the real date.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into despesas (idItem, quant, valor, data, dia) values"
        " (%1, 1, 10.00, '01/03/24', '2024-03-01'), (%2, 2, 5.25, '21/02/24', '2024-02-21'),"
        " (%1, 1, 20.00, '05/03/24', '2024-03-05'), (%1, 3, 1500.00, '20/02/24', '2024-02-20'),"
        " (%2, 1, 99.00, '19/02/24', '2024-02-19'), (%1, 1, 77.00, '06/03/24', '2024-03-06')")
                           .arg(gas).arg(limpeza)));
    Despesas tela;
    QCalendarWidget *inicio = filho<QCalendarWidget>(&tela, "calendarWidget_inicio");
    QCalendarWidget *fim = filho<QCalendarWidget>(&tela, "calendarWidget_final");
    // The start goes first: while it still stands in June, an end of 5 March would be refused as
    // earlier than the start.
    QMetaObject::invokeMethod(inicio, "clicked", Q_ARG(QDate, QDate(2024, 2, 20)));
    QMetaObject::invokeMethod(fim, "clicked", Q_ARG(QDate, QDate(2024, 3, 5)));
    QTableView *v = filho<QTableView>(&tela, "tableView_relatorio");
    QStringList datas;
    for (int i = 0; i < v->model()->rowCount(); ++i)
        datas << v->model()->index(i, 1).data().toString();
    // Both ends count, in date order.
    QCOMPARE(datas, (QStringList{"20/02/24", "21/02/24", "01/03/24", "05/03/24"}));
    // 1500.00 + 5.25 + 10.00 + 20.00 = 1535.25. valor counts as the full amount and is not
    // multiplied by quant, or the 3 on the 1500.00 row would give 4500.00.
    QCOMPARE(filho<QLabel>(&tela, "label_despesa")->text(), QStringLiteral("Despesas: R$1535.25"));

    clicar(&tela, "pushButton_diario");
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_diario")->text(), QStringLiteral("Agrupado"));
    // A grouped row can span several days, so the date column has nothing single to show.
    QVERIFY(v->isColumnHidden(1));
    QCOMPARE(v->model()->rowCount(), 2);
    QCOMPARE(v->model()->index(0, 2).data().toString(), QStringLiteral("Gás"));
    // 10.00 + 20.00 + 1500.00 for "Gás". The amount arrives as text with a comma, which the total
    // must cope with: the label below stays at 1535.25.
    QCOMPARE(v->model()->index(0, 4).data().toString(), QStringLiteral("1,530.00"));
    QCOMPARE(v->model()->index(1, 2).data().toString(), QStringLiteral("Limpeza"));
    QCOMPARE(filho<QLabel>(&tela, "label_despesa")->text(), QStringLiteral("Despesas: R$1535.25"));

    // The grouped statement runs where the server refuses columns outside the grouping.
    QVERIFY(m_db->exec(QStringLiteral("set session sql_mode=concat(@@sql_mode, ',ONLY_FULL_GROUP_BY')")));
    // Runs the report again in grouped mode, now under the stricter setting.
    tela.showReport();
    QCOMPARE(v->model()->rowCount(), 2);
    clicar(&tela, "pushButton_diario");
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_diario")->text(), QStringLiteral("Diário"));
    QCOMPARE(v->model()->rowCount(), 4);
    // The setting belongs to the session, which the later tests go on using through m_db, so it is
    // taken back here.
    QVERIFY(m_db->exec(QStringLiteral("set session sql_mode=replace(@@sql_mode, 'ONLY_FULL_GROUP_BY', '')")));
}

void TstDespesas::relatorioDatasInvalidas()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into despesas (idItem, quant, valor, data, dia) values"
                                      " (%1, 1, 8, '15/06/24', '2024-06-15')")
                           .arg(item(QStringLiteral("Gás")))));
    Despesas tela;
    QTableView *v = filho<QTableView>(&tela, "tableView_relatorio");
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QMetaObject::invokeMethod(filho<QCalendarWidget>(&tela, "calendarWidget_inicio"), "clicked",
                                  Q_ARG(QDate, QDate(2024, 6, 30)));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Data Inválida (maior que final)!!!"});
    }
    // A refused date must leave the range as it was: had 30 June been taken as the start, the
    // booking of 15 June would have dropped out.
    QCOMPARE(v->model()->rowCount(), 1);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QMetaObject::invokeMethod(filho<QCalendarWidget>(&tela, "calendarWidget_final"), "clicked",
                                  Q_ARG(QDate, QDate(2024, 6, 1)));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Data Inválida (menor que inicial)!!!"});
    }
    QCOMPARE(v->model()->rowCount(), 1);
}

void TstDespesas::rotinas()
{
    Despesas tela;
    // Starts as true so that the false expected below can only come from the call.
    bool ok = true;
    QDate dia(2024, 3, 5);
    // The result of invokeMethod only tells that a method with this signature was found and
    // called; the outcome itself comes back in ok. Item 99999 is not in itemdespesa, so the insert
    // has to report failure.
    QVERIFY(QMetaObject::invokeMethod(&tela, "inserirDespesa", Q_RETURN_ARG(bool, ok), Q_ARG(int, 0),
                                      Q_ARG(int, 99999), Q_ARG(double, 1.0), Q_ARG(QDate *, &dia),
                                      Q_ARG(double, 5.0)));
    QVERIFY(!ok);
    const int gas = item(QStringLiteral("Gás"));
    QVERIFY(m_db->exec(QStringLiteral("insert into despesas (idItem, quant, valor, data, dia) values"
                                      " (%1, 1, 1, '05/03/24', '2024-03-05')").arg(gas)));
    // Given an existing id, the routine renames the item in place. The id must stay the same, or
    // the booking stored above would lose its item.
    QVERIFY(QMetaObject::invokeMethod(&tela, "cadastrarItem", Q_RETURN_ARG(bool, ok), Q_ARG(int, gas),
                                      Q_ARG(QString, QStringLiteral("Gás de cozinha"))));
    QVERIFY(ok);
    QCOMPARE(m_db->contar("despesas", QStringLiteral("idItem=%1").arg(gas)), 1);
    QCOMPARE(item(QStringLiteral("Gás de cozinha")), gas);

    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select 1, '', '', 1, '999.99' union all select 2, '', '', 1, '1,000.01'"));
    double soma = 0;
    QVERIFY(QMetaObject::invokeMethod(&tela, "somaDespesas", Q_RETURN_ARG(double, soma),
                                      Q_ARG(QSqlQueryModel *, &model)));
    QCOMPARE(soma, 2000.0);
}

QTEST_MAIN(TstDespesas)
#include "tst_despesas.moc"
