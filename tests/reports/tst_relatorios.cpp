// The consumption reports screen: period, settings, CSV files and Telegram
// texts, against the test database and a local stand-in of the Bot API.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "messaging/telegrambot.h"
#include "reports/relatorios.h"
#include "reports/textosconsumo.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// init() pins the clock to noon of this day, so the period the screen opens with, the 2004 in the
// default file names and the 20/04/26 in the texts follow from it. Moving the date means changing
// those expected strings as well.
const QDate kHoje(2026, 4, 20);
// textoIngredientes expects this same text for a period with no rows, so the box alone does not
// tell a failed send from an empty ingredients report.
const QString kErro = QStringLiteral("Erro no envio do relatório para o seu celular!");
const QString kEnviado = QStringLiteral("O relatório foi enviado para o seu celular!");

// Reads the day and hour as local time and gives whole seconds since the epoch, the unit stored in
// horaitem, hora and data. One second is the smallest step, so zero - 1 in abertura is 23:59:59 of
// the day before.
qint64 instante(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora).toSecsSinceEpoch();
}

QStringList cabecalhos(QTableView *v)
{
    // Hidden columns are skipped, so a position in this list is not necessarily the model's column
    // number. Line breaks inside a header stay in the text and must appear in the expected
    // strings.
    QStringList r;
    for (int i = 0; i < v->model()->columnCount(); ++i)
        if (!v->isColumnHidden(i))
            r << v->model()->headerData(i, Qt::Horizontal).toString();
    return r;
}

QByteArray lerArquivo(const QString &caminho)
{
    // A file that cannot be opened gives a marker text instead of an empty array. arquivosVazios
    // depends on this: it expects files of zero bytes, and a missing file must not pass for one.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

void escolherPeriodo(QWidget *t, const QDate &de, const QDate &ate)
{
    // setSelectedDate() moves the selection but does not emit clicked(), which a real mouse click
    // would. The signal is therefore emitted by hand after each date is set, so that a slot
    // reading the calendar already finds the new day.
    auto *c1 = filho<QCalendarWidget>(t, "calendarWidget_inicio");
    auto *c2 = filho<QCalendarWidget>(t, "calendarWidget_final");
    c1->setSelectedDate(de);
    emit c1->clicked(de);
    c2->setSelectedDate(ate);
    emit c2->clicked(ate);
}

// Both CSV buttons into this folder; both files announced.
void gravarOsDois(QWidget *t, const QString &pasta)
{
    // One folder answer for each button, in click order. These and the two Ok answers are queued
    // before the clicks, because click() runs the connected slots before it returns and a box
    // opened there needs its answer ready.
    EscolhaRoteiro escolha({pasta, pasta});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t, "pushButton_csvmenu")->click();
    filho<QPushButton>(t, "pushButton_csvingred")->click();
    // A failed check here leaves only this helper, not the test that called it. Callers therefore
    // ask QTest::currentTestFailed() before they look at the files.
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Arquivo gravado com sucesso!", "Arquivo gravado com sucesso!"}));
    QCOMPARE(escolha.titulos(), (QStringList{"Procurando diretório para gravar itensvendidos.csv",
                                             "Procurando diretório para gravar itensvendidos.csv"}));
}

} // namespace

// Drives the real screen through its widgets and checks three outcomes: the rows left in the
// database, the files on disk and the messages received by the local server. The catalogue, server
// and bot are built once in initTestCase(); init() empties the tables that tests fill and resets
// the globals and the clock. A test normally inserts its rows, opens the screen with abrir(),
// queues the answers for the expected boxes in a ModalDriver, clicks, and then compares. The two
// retiradas tests call the sending function directly, without the screen.
class TstRelatorios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura();
    void botoesSemToken();
    void diario();
    void hosts_data();
    void hosts();
    void hostConfirmado();
    void hostRecusadoSemGravado();
    void gravacaoRecusada();
    void arquivosCsv();
    void arquivosCsvComSeparador();
    void arquivosVazios();
    void textoItens_data();
    void textoItens();
    void textoIngredientes_data();
    void textoIngredientes();
    void semBotOuSemChat();
    void botoesDuranteEnvio();
    void retiradasLongas();
    void retiradas();

private:
    std::unique_ptr<Relatorios> abrir();
    void venderItem(int preco, qint64 hora, double qtde, double valor);
    void consumir(int consumivel, qint64 hora, double qtde, double custo);
    QString configuracao();

    // Members are destroyed in reverse order of declaration, so the bot goes before the server
    // whose URL it was given. Keep this order when adding members that depend on one another.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServidorTelegram> m_api;
    std::unique_ptr<Telegram::Bot> m_bot;
};

// Builds the catalogue shared by the tests. Item, price and consumable n have the same id n, so
// venderItem(n, ...) and consumir(n, ...) both appear in the reports as the same item name.
void TstRelatorios::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The tables are emptied first so that the fixed ids cannot clash with rows already there. The
    // user Ana with id 1 is the name the withdrawal reports print for id_user 1.
    QStringList sql{"delete from tipo", "insert into tipo (id_tipo, tipo) values (1,'Pizza')",
                    "delete from tamanho", "insert into tamanho (id_tamanho, tamanho) values (1,'G')",
                    "delete from item", "delete from preco", "delete from consumivel",
                    "delete from usuario",
                    "insert into usuario (id_usuario, username, nome, tipo) values (1,'ana','Ana',4)"};
    // Forty items leave room for the 32 rows that push a report into a second message. The name
    // has two digits, so i = 7 gives 'Item 07' while the ids stay plain 7; each price is 12.5 and
    // each package 1000.
    for (int i = 1; i <= 40; ++i)
        sql << QStringLiteral("insert into item (id_item, id_tipo, item_nome) values (%1,1,'Item %2')")
                   .arg(i).arg(i, 2, 10, QLatin1Char('0'))
            << QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, preco) values (%1,%1,1,12.5)").arg(i)
            << QStringLiteral("insert into consumivel (id_consumivel, id_precoitem, embalagem) values (%1,%1,1000)").arg(i);
    QVERIFY(m_db->exec(sql));
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    m_bot.reset(new Telegram::Bot(QStringLiteral("tok"), false, 0, 0, nullptr, m_api->url()));
}

// Runs before each test. It empties the tables that tests fill but leaves the catalogue alone, so
// a test that changes an item has to put it back itself.
void TstRelatorios::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from relatorio_itens", "delete from relatorio_ingredientes",
                                   "delete from config", "delete from retirada"}));
    // The clock must be fixed before the screen is built, since the opening period is today's.
    // Noon is far from midnight, so the day cannot turn while a test runs.
    Relogio::fixar(QDateTime(kHoje, QTime(12, 0)));
    // The chat id that textoItens expects at the server, and the token that makes the phone
    // buttons visible. A test that needs either one absent clears it after this point.
    gTelegramUsuario = QStringLiteral("42");
    gTokenTelegram = QStringLiteral("tok");
    gHostName = QStringLiteral("caixa1");
    gHostEstoque.clear();
    // Tests compare the number of messages from zero, so what an earlier test sent must not be
    // counted here.
    m_api->limpar();
}

// Qt Test calls this after a failed test too, so the fixed clock and the globals are released
// whatever the outcome.
void TstRelatorios::cleanup()
{
    Relogio::liberar();
    gTelegramUsuario.clear();
    gTokenTelegram.clear();
    gHostEstoque.clear();
}

// Opens the screen as the tests need it and requires that no box appears on the way. The stored
// rows and globals that the opening reads must be in place before the call. The bot is lent as a
// raw pointer and m_bot remains its owner; the caller owns the screen.
std::unique_ptr<Relatorios> TstRelatorios::abrir()
{
    ModalDriver driver;
    std::unique_ptr<Relatorios> t(new Relatorios(nullptr));
    t->setBot(m_bot.get());
    // QVERIFY2 expands to a plain return, which does not compile in a function that returns a
    // value, hence the lambda. A failure is recorded, but the screen is still returned and the
    // test goes on.
    [&] { QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio())); }();
    return t;
}

// valor is the amount of the whole row, not a unit price: arquivosCsv stores 2 units with 5.5 and
// expects a total of 5.50. The unit price in the reports is the catalogue's 12.50.
void TstRelatorios::venderItem(int preco, qint64 hora, double qtde, double valor)
{
    // arg() writes a double with six significant digits by default. 12345.6 just fits; a longer
    // amount would be rounded before it reached the database and the expected total would not
    // match.
    QVERIFY(m_db->exec(QStringLiteral("insert into relatorio_itens (horaitem, id_preco, qtde, preco) "
                                      "values (%1,%2,%3,%4)").arg(hora).arg(preco).arg(qtde).arg(valor)));
}

// custo is the cost of the whole quantity, as with venderItem(). In textoIngredientes 32 rows of
// 0.5 units at 1.25 add up to 40.00, not 20.00.
void TstRelatorios::consumir(int consumivel, qint64 hora, double qtde, double custo)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into relatorio_ingredientes (id_consumivel, hora, qtde_item, "
                                      "preco) values (%1,%2,%3,%4)").arg(consumivel).arg(hora).arg(qtde).arg(custo)));
}

QString TstRelatorios::configuracao()
{
    // Folds the settings table into one string ordered by tag, such as "33=1,47=caixa1", so one
    // comparison also catches an extra or a missing row. With no rows group_concat gives NULL,
    // which becomes an empty string and compares equal to QString().
    return m_db->valor(QStringLiteral("select group_concat(tag, '=', valor order by tag) from config"))
        .toString();
}

// Today from 00:00:00 to 23:59:59, both seconds counted; the headers; the
// settings shown from what is stored without writing anything.
void TstRelatorios::abertura()
{
    QVERIFY(m_db->exec(QStringList{"insert into config (tag, valor) values (33,'1')",
                                   "insert into config (tag, valor) values (47,'caixa1')"}));
    gHostEstoque = QStringLiteral("caixa1");
    // Item 1 is sold in the first and the last second of the day, item 2 one second outside on
    // each side. A limit off by one second would lose an occurrence of item 1 or bring in a second
    // row.
    const qint64 zero = instante(kHoje, QTime(0, 0, 0));
    const qint64 ultimo = instante(kHoje, QTime(23, 59, 59));
    venderItem(1, zero, 1, 10);
    venderItem(1, ultimo, 1, 10);
    venderItem(2, zero - 1, 1, 10);
    venderItem(2, ultimo + 1, 1, 10);
    consumir(1, zero, 2, 1);
    consumir(1, ultimo, 3, 1);
    consumir(2, zero - 1, 1, 1);
    // Taken before the opening and compared after it. Filling the check box and the combo can fire
    // their change signals, and these must not save anything.
    const QString antes = configuracao();

    auto t = abrir();
    QCOMPARE(filho<QLabel>(t.get(), "label_inicio")->text(), QStringLiteral("20/04/26 00:00:00"));
    QCOMPARE(filho<QLabel>(t.get(), "label_fim")->text(), QStringLiteral("20/04/26 23:59:59"));
    auto *itens = filho<QTableView>(t.get(), "tableView_itensmenu");
    auto *ingredientes = filho<QTableView>(t.get(), "tableView_ingredientes");
    QCOMPARE(cabecalhos(itens), (QStringList{"Ocorrências", "Item", "Tipo", "Tamanho", "Vendidos",
                                             "Total\nVendido (R$)", "Preço\nUnitário (R$)"}));
    // Column 7 is the eighth of the model, after the seven visible ones, which is why cabecalhos()
    // does not list it.
    QVERIFY(itens->isColumnHidden(7));
    QCOMPARE(cabecalhos(ingredientes),
             (QStringList{"Ingrediente", "Quant.\nUtilizada", "Quant.\nEmbalagem", "Unidade",
                          "Unitário\n(R$)", "Embalagem\n(R$)"}));
    QCOMPARE(itens->model()->rowCount(), 1);
    QCOMPARE(itens->model()->index(0, 0).data().toInt(), 2);
    QCOMPARE(itens->model()->index(0, 1).data().toString(), QStringLiteral("Item 01"));
    QCOMPARE(ingredientes->model()->rowCount(), 1);
    // The two rows of the same ingredient are added, 2 + 3 = 5; the row from the second before
    // midnight stays out.
    QCOMPARE(ingredientes->model()->index(0, 1).data().toDouble(), 5.0);
    QVERIFY(filho<QCheckBox>(t.get(), "checkBox_diario")->isChecked());
    QCOMPARE(configuracao(), antes);
    // isHidden() tells whether the widget itself was hidden. isVisible() would also need the
    // parent window to be on screen, which these tests do not ask for.
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_celularmenu")->isHidden());
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_celularingred")->isHidden());
    QCOMPARE(t->windowTitle(), QStringLiteral("Relatórios"));
}

// The phone buttons depend on the token and not on the bot: abrir() hands over a working bot here
// and they stay hidden. The token is cleared before the opening, and the CSV buttons are
// unaffected.
void TstRelatorios::botoesSemToken()
{
    gTokenTelegram.clear();
    auto t = abrir();
    QVERIFY(filho<QPushButton>(t.get(), "pushButton_celularmenu")->isHidden());
    QVERIFY(filho<QPushButton>(t.get(), "pushButton_celularingred")->isHidden());
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_csvmenu")->isHidden());
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_csvingred")->isHidden());
}

void TstRelatorios::diario()
{
    // Tag 33 holds the daily check box as "0" or "1". Each click saves at once, so the table is
    // compared between the two clicks and not just at the end.
    QVERIFY(m_db->exec("insert into config (tag, valor) values (33,'1')"));
    auto t = abrir();
    auto *caixa = filho<QCheckBox>(t.get(), "checkBox_diario");
    QVERIFY(caixa->isChecked());
    caixa->click();
    QCOMPARE(configuracao(), QStringLiteral("33=0"));
    caixa->click();
    QCOMPARE(configuracao(), QStringLiteral("33=1"));
    QVERIFY(caixa->isChecked());
}

// The list starts with "Desativado" and this station's own name, which init() sets to caixa1. A
// saved station that is neither of them is added as a third entry and selected, so it is not lost
// from the screen; an empty one selects the first entry.
void TstRelatorios::hosts_data()
{
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QStringList>("entradas");
    QTest::addColumn<int>("atual");
    QTest::newRow("esta estação") << "caixa1" << QStringList{"Desativado", "caixa1"} << 1;
    QTest::newRow("desativado") << "Desativado" << QStringList{"Desativado", "caixa1"} << 0;
    QTest::newRow("outra estação") << "balcao" << QStringList{"Desativado", "caixa1", "balcao"} << 2;
    QTest::newRow("nada gravado") << "" << QStringList{"Desativado", "caixa1"} << 0;
}

void TstRelatorios::hosts()
{
    QFETCH(QString, gravado);
    QFETCH(QStringList, entradas);
    QFETCH(int, atual);
    gHostEstoque = gravado;
    auto t = abrir();
    auto *c = filho<QComboBox>(t.get(), "comboBox_host");
    QStringList textos;
    for (int i = 0; i < c->count(); ++i)
        textos << c->itemText(i);
    QCOMPARE(textos, entradas);
    QCOMPARE(c->currentIndex(), atual);
    QCOMPARE(c->font().pointSize(), 14);
    // Only the global was set, so the table is still empty here. Filling the combo and selecting
    // an entry must not count as a choice by the user.
    QCOMPARE(configuracao(), QString());
}

// "Sim" stores the pick; a later "Não" goes back to the station of the opening.
void TstRelatorios::hostConfirmado()
{
    QVERIFY(m_db->exec("insert into config (tag, valor) values (47,'balcao')"));
    gHostEstoque = QStringLiteral("balcao");
    auto t = abrir();
    // The entries are "Desativado", "caixa1" and "balcao", the last one added because it is the
    // saved station. Index 1 below is therefore a real change, from balcao to caixa1.
    auto *c = filho<QComboBox>(t.get(), "comboBox_host");
    {
        // This driver ends with its block, so the answer to the second question comes from a fresh
        // one and the texts compared here belong to the first box alone.
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        escolherItem(c, 1);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Alterar Host"});
        QCOMPARE(driver.textos(), QStringList{"Confirma alteração?"});
    }
    QCOMPARE(configuracao(), QStringLiteral("47=caixa1"));
    QCOMPARE(gHostEstoque, QStringLiteral("caixa1"));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    escolherItem(c, 0);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(c->currentText(), QStringLiteral("balcao"));
    QCOMPARE(configuracao(), QStringLiteral("47=caixa1"));
    QCOMPARE(gHostEstoque, QStringLiteral("caixa1"));
}

// With no station at the opening there is no entry to go back to. After "Não" the combo ends with
// no selection, index -1, although it opened on index 0, and neither the table nor the global
// changes.
void TstRelatorios::hostRecusadoSemGravado()
{
    auto t = abrir();
    auto *c = filho<QComboBox>(t.get(), "comboBox_host");
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    escolherItem(c, 1);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(c->currentIndex(), -1);
    QCOMPARE(configuracao(), QString());
    QVERIFY(gHostEstoque.isEmpty());
}

// A setting the database refused: the box, and the screen shows what is stored.
void TstRelatorios::gravacaoRecusada()
{
    QVERIFY(m_db->exec(QStringList{"insert into config (tag, valor) values (33,'0')",
                                   "insert into config (tag, valor) values (47,'balcao')"}));
    gHostEstoque = QStringLiteral("balcao");
    auto t = abrir();
    // Held by a pointer so that the triggers can be removed in the middle of the test, before the
    // last click has to succeed. Both statements are blocked, so the save fails whether it updates
    // a row or inserts one.
    auto falhas = std::make_unique<GatilhosFalha>(*m_db);
    QVERIFY(falhas->criar(QStringLiteral("config"), QStringLiteral("before update")));
    QVERIFY(falhas->criar(QStringLiteral("config"), QStringLiteral("before insert")));
    auto *caixa = filho<QCheckBox>(t.get(), "checkBox_diario");
    auto *c = filho<QComboBox>(t.get(), "comboBox_host");
    ModalDriver driver;
    // The answers follow the order of the boxes: the error after the check box, the question about
    // the station, and the error after "Sim".
    driver.responder(QMessageBox::Ok);
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    caixa->click();
    escolherItem(c, 1);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Erro na gravação de dados!", "Confirma alteração?",
                                           "Erro na gravação de dados!"}));
    QVERIFY(!caixa->isChecked());
    QCOMPARE(c->currentText(), QStringLiteral("balcao"));
    QCOMPARE(gHostEstoque, QStringLiteral("balcao"));
    QCOMPARE(configuracao(), QStringLiteral("33=0,47=balcao"));
    // The next click writes "1": the flag follows what is stored.
    falhas.reset();
    caixa->click();
    QCOMPARE(configuracao(), QStringLiteral("33=1,47=balcao"));
}

// Both files of a period: names with day and month, title lines, the rows in
// query order with two decimals.
void TstRelatorios::arquivosCsv()
{
    const QDate de(2026, 3, 1), ate(2026, 4, 15);
    // Item 1 falls in the first second of the period and item 2 in the last, so both limits are
    // covered. The two sales of item 2 become one row with 2 occurrences and 12345.6 + 0.4 =
    // 12346.00. The half cent in 3.125 goes up to 3.13.
    venderItem(1, instante(de, QTime(0, 0)), 2, 5.5);
    venderItem(2, instante(ate, QTime(23, 59, 59)), 1, 12345.6);
    venderItem(2, instante(ate, QTime(20, 0)), 1, 0.4);
    consumir(3, instante(de, QTime(10, 0)), 250, 3.125);
    auto t = abrir();
    escolherPeriodo(t.get(), de, ate);
    QTemporaryDir pasta;
    gravarOsDois(t.get(), pasta.path());
    if (QTest::currentTestFailed())
        return;
    // The name carries day and month of both ends, 01/03 and 15/04 giving 0103_1504. The year is
    // not part of it, so the same days of another year give the same name.
    QCOMPARE(QString::fromUtf8(lerArquivo(pasta.filePath("consumoitemmenu_0103_1504.csv"))),
             QStringLiteral("Relatório de itens vendidos no período\nDe 01/03/26 a 15/04/26\n"
                            "Item;Ocorrências;Nome;Tipo;Tamanho;Vendidos;Total(R$);Preço Unit.(R$)\n"
                            "1;2;Item 02;Pizza;G;2;12346.00;12.50\n"
                            "2;1;Item 01;Pizza;G;2;5.50;12.50\n"));
    QCOMPARE(QString::fromUtf8(lerArquivo(pasta.filePath("consumoingredientes_0103_1504.csv"))),
             QStringLiteral("Relatório de Ingredientes consumidos no período\nDe 01/03/26 a 15/04/26\n"
                            "Item;Nome;Quant;Embalagem;Unidade;Total(R$);Custo Embalagem(R$)\n"
                            "1;Item 03;250.00;1000;G;3.13;12.50\n"));
}

// A name with the separator and quotes stays one cell in both files.
void TstRelatorios::arquivosCsvComSeparador()
{
    // Item 1 is sold and item 3 is consumed below, so each file gets one row with the difficult
    // name.
    QVERIFY(m_db->exec("update item set item_nome='Pizza \"G\"; dupla' where id_item in (1,3)"));
    // init() does not rebuild the catalogue, so the names are restored here, also when the test
    // leaves early. The 'Item 0' prefix gives back the original names only for ids of one digit.
    const auto voltar = qScopeGuard([this] {
        QVERIFY(m_db->exec("update item set item_nome=concat('Item 0', id_item) where id_item in (1,3)"));
    });
    const QDate de(2026, 3, 1);
    venderItem(1, instante(de, QTime(10, 0)), 2, 5.5);
    consumir(3, instante(de, QTime(10, 0)), 250, 3.125);
    auto t = abrir();
    escolherPeriodo(t.get(), de, de);
    QTemporaryDir pasta;
    gravarOsDois(t.get(), pasta.path());
    if (QTest::currentTestFailed())
        return;
    // The cell is wrapped in quotes because it holds a semicolon, and each quote inside it is
    // doubled; the other cells stay bare.
    QCOMPARE(QString::fromUtf8(lerArquivo(pasta.filePath("consumoitemmenu_0103_0103.csv"))),
             QStringLiteral("Relatório de itens vendidos no período\nDe 01/03/26 a 01/03/26\n"
                            "Item;Ocorrências;Nome;Tipo;Tamanho;Vendidos;Total(R$);Preço Unit.(R$)\n"
                            "1;1;\"Pizza \"\"G\"\"; dupla\";Pizza;G;2;5.50;12.50\n"));
    QCOMPARE(QString::fromUtf8(lerArquivo(pasta.filePath("consumoingredientes_0103_0103.csv"))),
             QStringLiteral("Relatório de Ingredientes consumidos no período\nDe 01/03/26 a 01/03/26\n"
                            "Item;Nome;Quant;Embalagem;Unidade;Total(R$);Custo Embalagem(R$)\n"
                            "1;\"Pizza \"\"G\"\"; dupla\";250.00;1000;G;3.13;12.50\n"));
}

// A period without rows still creates and announces both files, but they are empty, without even
// the title lines. The names come from the opening period, today to today.
void TstRelatorios::arquivosVazios()
{
    auto t = abrir();
    QTemporaryDir pasta;
    gravarOsDois(t.get(), pasta.path());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lerArquivo(pasta.filePath("consumoitemmenu_2004_2004.csv")), QByteArray());
    QCOMPARE(lerArquivo(pasta.filePath("consumoingredientes_2004_2004.csv")), QByteArray());
}

void TstRelatorios::textoItens_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("mensagens");
    QTest::newRow("nenhuma") << 0 << 0;
    QTest::newRow("31") << 31 << 1;
    QTest::newRow("32") << 32 << 2;
}

// Rows zero-padded, 31 in the first message, then 30; success even when empty.
void TstRelatorios::textoItens()
{
    QFETCH(int, linhas);
    QFETCH(int, mensagens);
    const qint64 h = instante(kHoje, QTime(10, 0));
    // The amounts fall with the item number, from 5.5 for item 1 and 4.8 for item 2 down to 5 -
    // 3.2 = 1.8 for item 32. That makes item 32 the last row, the one expected alone in the second
    // message.
    if (linhas > 0)
        venderItem(1, h, 2, 5.5);
    for (int i = 2; i <= linhas; ++i)
        venderItem(i, h, 1, 5 - i / 10.0);
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_celularmenu")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Relatório de Faturamento"});
    QCOMPARE(driver.textos(), QStringList{kEnviado});
    const QList<ServidorTelegram::Mensagem> m = m_api->mensagens();
    QCOMPARE(m.size(), mensagens);
    // No rows means no message, though the box reported success. Returning here also keeps first()
    // from being called on an empty list.
    if (!mensagens)
        return;
    QCOMPARE(m.first().chatId, QStringLiteral("42"));
    QVERIFY(m.first().texto.startsWith(
        QStringLiteral("Relatório de itens vendidos no período\nDe 20/04/26 a 20/04/26\n"
                       "Item|Ocorrências|Vendidos|Total(R$)|Preço Unit.(R$)|Nome|Tipo|Tamanho\n"
                       "01|01|002|0005.50|12.50|Item 01|Pizza|G\n")));
    // Three title lines plus at most 31 rows, each ended by a line break. The title is not
    // repeated in the second message.
    QCOMPARE(m.first().texto.count(QLatin1Char('\n')), 3 + qMin(linhas, 31));
    if (mensagens > 1)
        QCOMPARE(m.at(1).texto, QStringLiteral("32|01|001|0001.80|12.50|Item 32|Pizza|G\n"));
}

void TstRelatorios::textoIngredientes_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("mensagens");
    QTest::addColumn<QString>("ultima");   // the last message when not the first
    QTest::addColumn<QString>("caixa");
    // The closing line starts with a line break, so a blank line separates it from the rows. 32
    // rows at 1.25 make 40.00 and 31 make 38.75. With 31 the rows fill the first message and the
    // total travels alone; with none there is no message and the failure box.
    const QString fecho = QStringLiteral("\nGasto total dos insumos consumidos: R$");
    QTest::newRow("32") << 32 << 2 << "32|000.50|001.25|1000.0|012.50|Item 32|G\n" + fecho + "40.00" << kEnviado;
    QTest::newRow("31") << 31 << 2 << fecho + "38.75" << kEnviado;
    QTest::newRow("uma") << 1 << 1 << "" << kEnviado;
    QTest::newRow("nenhuma") << 0 << 0 << "" << kErro;
}

// The total closes the last message, or goes alone when the rows closed a piece.
void TstRelatorios::textoIngredientes()
{
    QFETCH(int, linhas);
    QFETCH(int, mensagens);
    QFETCH(QString, ultima);
    QFETCH(QString, caixa);
    for (int i = 1; i <= linhas; ++i)
        consumir(i, instante(kHoje, QTime(9, 0)), 0.5, 1.25);
    auto t = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_celularingred")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Relatório de Faturamento"});
    QCOMPARE(driver.textos(), QStringList{caixa});
    const QList<ServidorTelegram::Mensagem> m = m_api->mensagens();
    QCOMPARE(m.size(), mensagens);
    if (linhas == 0)
        return;
    QVERIFY(m.first().texto.startsWith(
        QStringLiteral("Relatório de Ingredientes consumidos no período\nDe 20/04/26 a 20/04/26\n"
                       "Item|Quant|Total(R$)|Embalagem|Custo Embalagem(R$)|Nome|Unidade\n"
                       "01|000.50|001.25|1000.0|012.50|Item 01|G\n")));
    if (mensagens == 1)
        QVERIFY(m.last().texto.endsWith(QStringLiteral("\nGasto total dos insumos consumidos: R$1.25")));
    else
        QCOMPARE(m.last().texto, ultima);
}

// No bot, or no Telegram id: nothing reaches the Bot API, the failure box.
void TstRelatorios::semBotOuSemChat()
{
    // Both reports get a row, because an empty ingredients report shows the same failure text and
    // would hide the cause under test.
    venderItem(1, instante(kHoje, QTime(9, 0)), 1, 1);
    consumir(1, instante(kHoje, QTime(9, 0)), 1, 1);
    auto t = abrir();
    t->setBot(nullptr);
    ModalDriver driver;
    for (int i = 0; i < 4; ++i)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_celularmenu")->click();
    filho<QPushButton>(t.get(), "pushButton_celularingred")->click();
    // The bot comes back before the id is cleared, so each of the two causes is tested by itself.
    t->setBot(m_bot.get());
    gTelegramUsuario.clear();
    filho<QPushButton>(t.get(), "pushButton_celularmenu")->click();
    filho<QPushButton>(t.get(), "pushButton_celularingred")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{kErro, kErro, kErro, kErro}));
    for (const ModalDriver::Registro &r : driver.registros())
        QCOMPARE(r.titulo, QStringLiteral("Relatório de Faturamento"));
    // Looks at requests of any kind, not just messages, so an attempt that produced no message
    // would show as well.
    QVERIFY(m_api->requisicoes().isEmpty());
}

// While a piece waits for its answer the report buttons are off.
void TstRelatorios::botoesDuranteEnvio()
{
    consumir(1, instante(kHoje, QTime(9, 0)), 1, 1);
    auto t = abrir();
    QStringList ligados;
    // Runs when a request reaches the server, while the screen is still waiting for the answer.
    // That is the moment to look at the buttons; after click() returns they are on again.
    m_api->aoReceber([&](const ServidorTelegram::Requisicao &) {
        for (const char *nome : {"pushButton_celularmenu", "pushButton_celularingred",
                                 "pushButton_csvmenu", "pushButton_csvingred"})
            if (filho<QPushButton>(t.get(), nome)->isEnabled())
                ligados << QLatin1String(nome);
    });
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_celularingred")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The callback refers to local variables and the server outlives this test, so it is taken off
    // before they go.
    m_api->aoReceber({});
    // Shows that a message really arrived; without it an empty list of enabled buttons would prove
    // nothing.
    QCOMPARE(m_api->mensagens().size(), 1);
    QCOMPARE(ligados, QStringList());
    QVERIFY(filho<QPushButton>(t.get(), "pushButton_celularingred")->isEnabled());
}

// A report of 5,000 characters goes in two pieces under Telegram's limit,
// cut between rows; a refused piece is a failure.
void TstRelatorios::retiradasLongas()
{
    const qint64 h = instante(kHoje, QTime(10, 5));
    QStringList sql;
    // With the description filled to 45 characters a row has 72: 15 for the date and bar, 45, and
    // 12 for the rest. 69 rows make 4968, and the 90 of the title lines bring the text to 5058,
    // too long for one message.
    const QString descricao = QStringLiteral("troco para o caixa da noite").leftJustified(45, QLatin1Char('.'));
    for (int i = 0; i < 69; ++i)
        sql << QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values (1,2.5,%1,0,'%2')")
                   .arg(h + i).arg(descricao);
    QVERIFY(m_db->exec(sql));
    QVERIFY(enviarRelatorioRetiradas(nullptr, QDateTime(kHoje, QTime(0, 0)),
                                     QDateTime(kHoje, QTime(23, 59, 59)), m_bot.get(), 42));
    const QList<ServidorTelegram::Mensagem> m = m_api->mensagens();
    QCOMPARE(m.size(), 2);
    const QString inteiro = m.at(0).texto + m.at(1).texto;
    QVERIFY2(inteiro.size() > 5000 && inteiro.size() < 5200, qPrintable(QString::number(inteiro.size())));
    QVERIFY(inteiro.startsWith(QStringLiteral("Relatório de Retirada(s) no período\n")));
    QCOMPARE(inteiro.count(QStringLiteral("|002.50|Ana\n")), 69);
    for (const ServidorTelegram::Mensagem &parte : m) {
        // Each piece ends with a line break and the second starts with a date, so no row is split.
        // The two pieces joined must still hold the 69 rows.
        QVERIFY(parte.texto.size() < 4096);
        QVERIFY(parte.texto.endsWith(QLatin1Char('\n')));
    }
    QVERIFY(m.at(1).texto.startsWith(QStringLiteral("20/04/26 ")));

    // From here the server refuses the message, and the function has to report that through its
    // result.
    m_api->responder("sendMessage", 400, R"({"ok":false,"description":"Bad Request"})");
    QVERIFY(!enviarRelatorioRetiradas(nullptr, QDateTime(kHoje, QTime(0, 0)),
                                      QDateTime(kHoje, QTime(23, 59, 59)), m_bot.get(), 42));
}

// One message to a chat id beyond 32 bits.
void TstRelatorios::retiradas()
{
    const qint64 h = instante(kHoje, QTime(10, 5));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values (1,2.5,%1,0,'troco')").arg(h),
        QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values (1,120,%1,0,'gás')").arg(h + 60)}));
    // Above 2^32: cut to 32 bits it would become 705032705, and the comparison of the chat id
    // would fail.
    const qint64 chat = 5000000001LL;
    QVERIFY(enviarRelatorioRetiradas(nullptr, QDateTime(kHoje, QTime(0, 0)),
                                     QDateTime(kHoje, QTime(23, 59, 59)), m_bot.get(), chat));
    const QList<ServidorTelegram::Mensagem> m = m_api->mensagens();
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.first().chatId, QStringLiteral("5000000001"));
    QCOMPARE(m.first().texto,
             QStringLiteral("Relatório de Retirada(s) no período\nDe 20/04/26 a 20/04/26\n"
                            "Data|Descrição|Valor (R$)|Nome\n"
                            "20/04/26 10:05|troco|002.50|Ana\n20/04/26 10:06|gás|120.00|Ana\n"));
    // Chat id 0 counts as no recipient. The function returns false and the server still has just
    // the earlier message.
    QVERIFY(!enviarRelatorioRetiradas(nullptr, QDateTime(kHoje, QTime(0, 0)),
                                      QDateTime(kHoje, QTime(23, 59, 59)), m_bot.get(), 0));
    QCOMPARE(m_api->mensagens().size(), 1);
}

// Starts the tests with the application object that widgets need.
QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
