/*
 * Exercises the quantity promotion tab of the Promocao window: listing prices, saving, correcting
 * dates, deleting, filtering and switching tabs. Each test reloads the fixture and three known
 * promotions, opens a window, picks a price row with clicarPreco() and compares the form with the
 * promocao table. Keypad, calendar and message answers are queued in a ModalDriver before the
 * click that needs them, in the order the dialogs will appear. The clock is fixed for the whole
 * run, so default dates and stored times can be compared exactly.
 */
#include "catalog/promocao.h"
#include "core/relogio.h"
#include "support/cardapiofixture.h"
#include "support/capturalog.h"
#include "support/colunamodelo.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace CardapioFicticio;

namespace {

// The fixed "today": the default start and end dates shown by the form are expected to be this
// day.
const QDate kHoje(2026, 3, 10);

void clicar(Promocao &p, const char *nome)
{
    QTest::mouseClick(filho<QPushButton>(&p, nome), Qt::LeftButton);
}

QTableView *lista(Promocao &p)
{
    return filho<QTableView>(&p, "tableView_promo");
}

// Clicks the n-th list row of the price line `idPreco`.
void clicarPreco(Promocao &p, int idPreco, int n = 0)
{
    QAbstractItemModel *m = lista(p)->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        // The counter goes down only on rows of the wanted price, because && stops earlier on the
        // others. With idPreco 1 and n 1, the first row of price 1 lowers n to 0 and the second
        // one is clicked.
        if (m->index(i, 0).data().toInt() == idPreco && n-- == 0) {
            const QModelIndex idx = m->index(i, 5);
            lista(p)->setCurrentIndex(idx);
            // Current index first, signal second, so the slot sees the row as current.
            emit lista(p)->clicked(idx);
            return;
        }
    }
    QFAIL("linha não listada");
}

// Reads date and time as local time, giving the seconds stored in startDate and endDate.
qint64 epoch(const QDate &d, const QTime &t)
{
    return QDateTime(d, t).toSecsSinceEpoch();
}

// The order matters: the day at position i is worth 1 << i in diaSemana. The first five make
// 1+2+4+8+16 = 31, and the last two 32+64 = 96.
const char *const kDias[] = {"checkBox_seg", "checkBox_ter", "checkBox_qua", "checkBox_qui",
                             "checkBox_sex", "checkBox_sab", "checkBox_dom"};

} // namespace

class TstPromocao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void abertura();
    void gravarNova();
    void gravarSemLinha();
    void gravarRecusada();
    void datasInvalidas();
    void apagarTodasDoPreco();
    void apagarSemPromocao();
    void filtros_data();
    void filtros();
    void trocaDeAba();

private:
    std::unique_ptr<Promocao> abrir();
    QScopedPointer<TestDatabase> m_db;
};

// The clock is fixed before any window exists, as the form takes its default dates from it.
void TstPromocao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    Relogio::fixar(QDateTime(kHoje, QTime(15, 30)));
}

// The fixed clock is global, so it is released once all tests have run.
void TstPromocao::cleanupTestCase()
{
    Relogio::liberar();
}

void TstPromocao::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // The trigger has to go before the insert in the same list, because it refuses every new row
    // in promocao. The three rows run from 1700000000 to 1800000000, late 2023 to early 2027, so
    // the fixed day is inside each of them. They are also the base count of 3 that later tests
    // compare with.
    QVERIFY(m_db->exec({QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"),
                        QStringLiteral("delete from config"),
                        // Price 1: two quantity promotions; price 2: a happy hour only.
                        QStringLiteral("insert into promocao (idPromocao, idPreco, tipoPromo, nItens, startDate,"
                                       " endDate, diaSemana, preco) values"
                                       " (1, 1, 1, 2, 1700000000, 1800000000, 31, 40),"
                                       " (2, 1, 1, 4, 1700000000, 1800000000, 96, 38),"
                                       " (3, 2, 2, 0, 1700000000, 1800000000, 127, 0)")}));
}

std::unique_ptr<Promocao> TstPromocao::abrir()
{
    std::unique_ptr<Promocao> p(new Promocao);
    p->IniciarTela(nullptr);
    p->show();
    return p;
}

// Builds the window without abrir() because it checks the state between the constructor and
// IniciarTela(): tab 2 is current at first, and tab 0 afterwards.
void TstPromocao::abertura()
{
    CapturaLog log;
    std::unique_ptr<Promocao> p(new Promocao);
    auto *abas = filho<QTabWidget>(p.get(), "tabWidget");
    QCOMPARE(abas->currentIndex(), 2);
    // isVisibleTo() tells whether the bar was hidden on purpose. isVisible() would be false here
    // for any widget, since the window is not shown yet.
    QVERIFY(!filho<QProgressBar>(p.get(), "progressBar")->isVisibleTo(p.get()));
    p->IniciarTela(nullptr);
    p->show();
    QCOMPARE(p->windowTitle(), QStringLiteral("Promoção"));
    QCOMPARE(abas->currentIndex(), 0);
    QCOMPARE(abas->tabText(0), QStringLiteral("Promoção Mesas/Comanda"));
    QCOMPARE(textoDe(p.get(), "pushButton_preco"), QStringLiteral("R$ 0.00"));
    QCOMPARE(textoDe(p.get(), "pushButton_ini"), QStringLiteral("Data Inicial: 10/03/2026"));
    QCOMPARE(textoDe(p.get(), "pushButton_fim"), QStringLiteral("Data Final: 10/03/2026"));
    QCOMPARE(filho<QSpinBox>(p.get(), "spinBox")->value(), 0);
    for (const char *d : kDias)
        QVERIFY(!filho<QCheckBox>(p.get(), d)->isChecked());
    // Sections of kinds Menu, Adicional and Opcional, on both list tabs.
    auto *menus = filho<QComboBox>(p.get(), "comboBox_menu");
    auto *menusHH = filho<QComboBox>(p.get(), "comboBox_menuHH");
    QStringList nomes, nomesHH;
    for (int i = 0; i < menus->count(); ++i)
        nomes << menus->itemText(i);
    for (int i = 0; i < menusHH->count(); ++i)
        nomesHH << menusHH->itemText(i);
    QCOMPARE(nomes, (QStringList{"Pizzas", "Bebidas", "Bordas", "Ponto"}));
    QCOMPARE(nomesHH, nomes);
    // Entries of "Pizzas": price 1 twice (two promotions), 2, 3 and 4 once.
    QList<int> ids = colunaInt(*lista(*p)->model(), 0);
    std::sort(ids.begin(), ids.end());
    // One row per price and quantity promotion. Price 2 has only a promotion of the other kind,
    // yet it is listed once, like prices 3 and 4, which have none.
    QCOMPARE(ids, (QList<int>{1, 1, 2, 3, 4}));
    QCOMPARE(lista(*p)->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Num.Mínimo"));
    QVERIFY(lista(*p)->isColumnHidden(15));
    QCOMPARE(filho<QComboBox>(p.get(), "comboBox_tipo")->itemText(0), QStringLiteral("Tipo"));
    QCOMPARE(filho<QCalendarWidget>(p.get(), "calendarWidget_feriado")->selectedDate(), kHoje);
}

// Follows one promotion through its life: typed in, saved, form cleared, row clicked again, then
// saved once more as an update.
void TstPromocao::gravarNova()
{
    auto p = abrir();
    clicarPreco(*p, 3);
    QCOMPARE(filho<QLabel>(p.get(), "label_item")->text(), QStringLiteral("Pizza Mussarela"));
    filho<QSpinBox>(p.get(), "spinBox")->setValue(3);
    ModalDriver driver;
    // The keypad and the calendar are dialogs too, so their answers are queued before the click.
    // They do not count as message boxes, as the check after the save shows.
    responderKeypad(driver, QStringLiteral("9.90"));
    clicar(*p, "pushButton_preco");
    QCOMPARE(textoDe(p.get(), "pushButton_preco"), QStringLiteral("R$ 9.90"));
    for (int i = 0; i < 5; ++i)
        filho<QCheckBox>(p.get(), kDias[i])->setChecked(true);
    // The end is set before the start on purpose. With the default end of 10/03, a start of 12/03
    // would be after it and would be refused as in datasInvalidas().
    responderCalendario(driver, QDate(2026, 4, 20));
    clicar(*p, "pushButton_fim");
    responderCalendario(driver, QDate(2026, 3, 12));
    clicar(*p, "pushButton_ini");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(textoDe(p.get(), "pushButton_fim"), QStringLiteral("Data Final: 20/04/2026"));
    filho<QTimeEdit>(p.get(), "timeEdit_promoIni")->setTime(QTime(18, 0));
    filho<QTimeEdit>(p.get(), "timeEdit_promoFim")->setTime(QTime(22, 30));
    clicar(*p, "pushButton_gravar");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    // The stored moments join the day from the calendar with the hour from the time fields: 12/03
    // at 18:00 and 20/04 at 22:30. Five ticked days give diaSemana 31.
    QCOMPARE(m_db->contar(QStringLiteral("promocao"),
                          QStringLiteral("idPreco=3 and tipoPromo=1 and nItens=3 and diaSemana=31 and preco=9.90"
                                         " and startDate=%1 and endDate=%2")
                              .arg(epoch(QDate(2026, 3, 12), QTime(18, 0)))
                              .arg(epoch(QDate(2026, 4, 20), QTime(22, 30)))), 1);
    // The form back to a new promotion.
    QCOMPARE(filho<QLabel>(p.get(), "label_item")->text(), QStringLiteral("[item selec.]"));
    QCOMPARE(textoDe(p.get(), "pushButton_preco"), QStringLiteral("R$ 0.00"));
    QCOMPARE(textoDe(p.get(), "pushButton_ini"), QStringLiteral("Data Inicial: 10/03/2026"));
    QCOMPARE(filho<QSpinBox>(p.get(), "spinBox")->value(), 0);
    QVERIFY(!filho<QCheckBox>(p.get(), "checkBox_seg")->isChecked());

    // The row again: every field back.
    clicarPreco(*p, 3);
    // The form was cleared in between, so these values can only have come back from the saved row.
    QCOMPARE(filho<QSpinBox>(p.get(), "spinBox")->value(), 3);
    QCOMPARE(textoDe(p.get(), "pushButton_preco"), QStringLiteral("R$ 9.90"));
    QCOMPARE(textoDe(p.get(), "pushButton_ini"), QStringLiteral("Data Inicial: 12/03/2026"));
    QCOMPARE(textoDe(p.get(), "pushButton_fim"), QStringLiteral("Data Final: 20/04/2026"));
    QCOMPARE(filho<QTimeEdit>(p.get(), "timeEdit_promoFim")->time(), QTime(22, 30));
    QVERIFY(filho<QCheckBox>(p.get(), "checkBox_sex")->isChecked());
    QVERIFY(!filho<QCheckBox>(p.get(), "checkBox_sab")->isChecked());
    // Saving it updates that row.
    filho<QSpinBox>(p.get(), "spinBox")->setValue(5);
    clicar(*p, "pushButton_gravar");
    // Still one row for the price: the click remembered the promotion, and the save updated it.
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("idPreco=3")), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select nItens from promocao where idPreco=3")).toInt(), 5);
}

// No price is chosen, so the save must stop at the message and leave the three promotions as they
// are.
void TstPromocao::gravarSemLinha()
{
    auto p = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_gravar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro"});
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Item!"});
    QCOMPARE(m_db->contar(QStringLiteral("promocao")), 3);
}

void TstPromocao::gravarRecusada()
{
    // Created after init() has inserted its own promotions, which it would otherwise refuse. It
    // has no condition, so any insert fails.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON promocao FOR EACH ROW"
                                      " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    auto p = abrir();
    // Price 4 has no promotion, so this save is an insert and meets the trigger.
    clicarPreco(*p, 4);
    filho<QSpinBox>(p.get(), "spinBox")->setValue(2);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_gravar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // The price and the quantity stay in the form after the error, ready for another try.
    QCOMPARE(filho<QLabel>(p.get(), "label_item")->text(), QStringLiteral("Pizza Chocolate"));
    QCOMPARE(filho<QSpinBox>(p.get(), "spinBox")->value(), 2);
    QCOMPARE(m_db->contar(QStringLiteral("promocao")), 3);
}

void TstPromocao::datasInvalidas()
{
    auto p = abrir();
    ModalDriver driver;
    // Moves the end to 20/03 while the start is still 10/03, a valid range, so no message may
    // appear.
    responderCalendario(driver, QDate(2026, 3, 20));
    clicar(*p, "pushButton_fim");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));

    // A start after the end: the end's day at 00:00:00.
    responderCalendario(driver, QDate(2026, 3, 25));
    // Queued after the calendar's answer because the message comes once the chosen day has been
    // compared with the end.
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_ini");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Erro"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Data Inválida!"));
    QCOMPARE(textoDe(p.get(), "pushButton_ini"), QStringLiteral("Data Inicial: 20/03/2026"));

    // An end before the start: the start's day at 23:59:59.
    responderCalendario(driver, QDate(2026, 3, 5));
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_fim");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Data Inválida!"));
    // 05/03 is before the start of 20/03, so the end falls back to that same day. The range now
    // covers a single day.
    QCOMPARE(textoDe(p.get(), "pushButton_fim"), QStringLiteral("Data Final: 20/03/2026"));

    clicarPreco(*p, 4);
    clicar(*p, "pushButton_gravar");
    // The buttons show only dates, so the corrected hours are checked through the saved row:
    // 00:00:00 and 23:59:59 of 20/03. Price 4 has no promotion, and clicking it left the dates in
    // the form untouched.
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("idPreco=4 and startDate=%1 and endDate=%2")
                                                          .arg(epoch(QDate(2026, 3, 20), QTime(0, 0)))
                                                          .arg(epoch(QDate(2026, 3, 20), QTime(23, 59, 59)))),
             1);
}

void TstPromocao::apagarTodasDoPreco()
{
    auto p = abrir();
    // Picks the second of the two rows of price 1, to show that the delete goes by price and not
    // by the clicked promotion.
    clicarPreco(*p, 1, 1);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    clicar(*p, "pushButton_apagarPromo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("promocao")), 3);

    driver.responderTexto(QStringLiteral("Sim"));
    clicar(*p, "pushButton_apagarPromo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Confirme"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Apagar item em promoção?"));
    // Both quantity promotions of price 1 are gone, and the promotion of the other kind on price 2
    // stays.
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("tipoPromo=1")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("tipoPromo=2")), 1);
    // The price itself remains in the list, now once instead of twice, as it has no promotion
    // left.
    QCOMPARE(colunaInt(*lista(*p)->model(), 0).count(1), 1);

    // The next save inserts a new row for the same price.
    clicar(*p, "pushButton_gravar");
    QCOMPARE(m_db->contar(QStringLiteral("promocao"), QStringLiteral("idPreco=1 and tipoPromo=1")), 1);
}

// Price 3 is chosen but has nothing to delete, so the error comes in place of the confirmation.
void TstPromocao::apagarSemPromocao()
{
    auto p = abrir();
    clicarPreco(*p, 3);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(*p, "pushButton_apagarPromo");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro"});
    QCOMPARE(driver.textos(), QStringList{"Erro na seleção de promoção!"});
}

// Expected ids are in ascending order and repeat when a price has several promotions, as price 1
// does.
void TstPromocao::filtros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QList<int>>("precos");
    // Price 4 is found by its code and price 7 by the "12" in its name.
    QTest::newRow("código exato ou nome") << "12" << "" << "" << QList<int>{4, 7};
    // "1" is part of the name "Pizza 12 Queijos" but not the whole of any code, so price 4, found
    // by "12" above, is left out.
    QTest::newRow("código só inteiro") << "1" << "" << "" << QList<int>{7};
    QTest::newRow("palavras do nome") << "pizza calab" << "" << "" << QList<int>{1, 1, 2};
    QTest::newRow("tipo") << "" << "Pizzas Doces" << "" << QList<int>{4};
    QTest::newRow("tamanho") << "" << "" << "Broto" << QList<int>{2, 4};
}

void TstPromocao::filtros()
{
    QFETCH(QString, texto);
    QFETCH(QString, tipo);
    QFETCH(QString, tamanho);
    QFETCH(QList<int>, precos);
    // An entry named "12" to tell a code match from a name match.
    QVERIFY(m_db->exec({QStringLiteral("insert into item (id_item, item_nome, id_tipo) values (12, 'Pizza 12 Queijos', 1)"),
                        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values (7, 12, 1, '99', 50)"),
                        QStringLiteral("insert into cardapio (id_menu, id_preco) values (1, 7)")}));
    auto p = abrir();
    filho<QLineEdit>(p.get(), "lineEdit_filtrar")->setText(texto);
    clicar(*p, "pushButton_filtrar");
    if (!tipo.isEmpty()) {
        auto *c = filho<QComboBox>(p.get(), "comboBox_tipo");
        c->setCurrentIndex(c->findText(tipo));
        // Changing the index from code does not emit activated(), which Qt keeps for choices made
        // by the user, so the signal is invoked by hand. The QString argument selects the overload
        // that carries the text.
        QMetaObject::invokeMethod(c, "activated", Q_ARG(QString, c->currentText()));
    }
    if (!tamanho.isEmpty()) {
        auto *c = filho<QComboBox>(p.get(), "comboBox_tamanho");
        c->setCurrentIndex(c->findText(tamanho));
        QMetaObject::invokeMethod(c, "activated", Q_ARG(QString, c->currentText()));
    }
    QList<int> ids = colunaInt(*lista(*p)->model(), 0);
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, precos);
}

// Leaving the tab and coming back resets the filter box and the chosen price, but not the filter
// in force.
void TstPromocao::trocaDeAba()
{
    auto p = abrir();
    filho<QLineEdit>(p.get(), "lineEdit_filtrar")->setText(QStringLiteral("calab"));
    clicar(*p, "pushButton_filtrar");
    clicarPreco(*p, 1);
    auto *abas = filho<QTabWidget>(p.get(), "tabWidget");
    abas->setCurrentIndex(1);
    abas->setCurrentIndex(0);
    // The applied text stays in force although its box is emptied.
    QCOMPARE(filho<QLineEdit>(p.get(), "lineEdit_filtrar")->text(), QString());
    // "calab" gives price 1 twice and price 2 once. The unfiltered list would have five rows.
    QCOMPARE(lista(*p)->model()->rowCount(), 3);
    // The selection went with the switch.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // Price 1 was clicked before the switch. The request to select an item shows that the form no
    // longer holds it, so it cannot be saved by accident.
    clicar(*p, "pushButton_gravar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Item!"});
}

QTEST_MAIN(TstPromocao)
#include "tst_promocao.moc"
