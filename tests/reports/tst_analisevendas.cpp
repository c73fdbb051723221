// The sales analysis screen's frame: the form, what the constructor lists in
// each filter, the two date pickers and the tab switch's date-button rule.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "reports/analisevendas.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"
#include "ui_analisevendas.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The day init() pins the clock to. The captions expected in abertura() spell it out, and
// datas_data() uses it as the border that a pick leaves in place, so moving it means moving the
// picked days too.
const QDate kHoje(2026, 3, 10);

// Adds nothing to the screen: the inherited constructor builds it, and the using declarations make
// its period, filter values and first comanda readable from the tests, next to what the widgets
// show.
class Tela : public AnaliseVendas
{
public:
    using AnaliseVendas::AnaliseVendas;
    using AnaliseVendas::dataFinal;
    using AnaliseVendas::dataInicial;
    using AnaliseVendas::filtroCaixa;
    using AnaliseVendas::filtroEntrada;
    using AnaliseVendas::filtroEntrega;
    using AnaliseVendas::filtroPagamento;
    using AnaliseVendas::filtroStatus;
    using AnaliseVendas::primeiraComanda;
};

// datas() has a fetched column of this same name that hides the function there, which is why that
// test calls it as ::botao.
QPushButton *botao(QWidget *t, const char *nome) { return filho<QPushButton>(t, nome); }

} // namespace

// The database is seeded once and no test body writes to it, so the tests do not depend on their
// order. What they do change, the clock and the two globals, is reset around each one. gTipoLoja
// and gTokenTelegram have to be set before abrir(), because the constructor decides entries and
// buttons from them.
class TstAnaliseVendas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formulario();
    void abertura();
    void pagamentos_data();
    void pagamentos();
    void usuarios_data();
    void usuarios();
    void filtros();
    void datas_data();
    void datas();
    void abas_data();
    void abas();
    void botoesTelegram_data();
    void botoesTelegram();

private:
    std::unique_ptr<Tela> abrir();

    std::unique_ptr<TestDatabase> m_db;
};

void TstAnaliseVendas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The role numbers are bits: 'misto' has 68 = 64 + 4, so it belongs to the cashiers and the
    // attendants at once, and it is inactive. CARTÃO has ordem 1 but is inserted second, and Pizza
    // is inserted before Bebida, so a list that lost its sorting would show it. CHEQUE has ativo 0
    // and must stay out of the payment filter.
    QVERIFY(m_db->exec(QStringList{
        "delete from usuario",
        "insert into usuario (id_usuario, username, nome, tipo, ativo) values "
        "(1,'cx','Caixa Um',4,1),(2,'op','Operador',8,1),(3,'ent','Entregador',16,1),"
        "(4,'gar','Garçom',64,1),(5,'misto','Caixa e Garçom',68,0),(6,'ger','Gerente',2,1)",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values "
        "('DINHEIRO',1,2,1),('CARTÃO',2,1,1),('CHEQUE',4,3,0)",
        "delete from tipo",
        "insert into tipo (tipo) values ('Pizza'),('Bebida')",
        QStringLiteral("insert into config (tag, valor) values (%1, '300:50')")
            .arg(TagConfig::configComanda)}));
}

void TstAnaliseVendas::init()
{
    Relogio::fixar(QDateTime(kHoje, QTime(12, 0, 0)));
    gTipoLoja = 0;
    gTokenTelegram.clear();
}

void TstAnaliseVendas::cleanup()
{
    Relogio::liberar();
    gTipoLoja = 0;
    gTokenTelegram.clear();
}

std::unique_ptr<Tela> TstAnaliseVendas::abrir()
{
    // The driver has to exist before the constructor runs, since a box opened in there would
    // otherwise have nothing to deal with it.
    ModalDriver driver;
    std::unique_ptr<Tela> t(new Tela(nullptr));
    // QVERIFY2 expands to a plain return, which a function returning a pointer cannot hold, so it
    // sits in a void lambda. A failure is recorded but leaves just the lambda: the screen is still
    // returned and the calling test goes on.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return t;
}

// The form alone leaves "Curva ABC" current; the texts that differ per tab.
void TstAnaliseVendas::formulario()
{
    // setupUi() on a plain dialog shows what the form gives by itself; abertura() checks the
    // screen after the constructor, which among other things moves the current tab from 2 to 0.
    QDialog dialogo;
    Ui::AnaliseVendas ui;
    ui.setupUi(&dialogo);
    QCOMPARE(ui.tabWidget->currentIndex(), 2);
    QCOMPARE(ui.pushButton_diariotelegram->text(), QStringLiteral("Enviar p/\ncelular"));
    QCOMPARE(ui.pushButton_senditens->text(), QStringLiteral("Enviar p/ Celular"));
    QCOMPARE(ui.pushButton_sendfaturamento->text(), QStringLiteral("Enviar p/ Celular"));
    QCOMPARE(ui.pushButton_vendasCelular->text(), QStringLiteral("Enviar para Celular"));
    QCOMPARE(ui.pushButton_naoVendasCelular->text(), QStringLiteral("Enviar para Celular"));
    QCOMPARE(ui.pushButton_dataInicial->font().pointSize(), 15);
    QCOMPARE(ui.label_curvaA->font().pointSize(), 16);
    QVERIFY(ui.label_total_selecao->font().bold());
    QCOMPARE(ui.tableWidget_itensvendidos->columnCount(), 0);
    QCOMPARE(dialogo.size(), QSize(1000, 690));
}

void TstAnaliseVendas::abertura()
{
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QStringLiteral("Análise de Vendas"));
    auto *abas = filho<QTabWidget>(t.get(), "tabWidget");
    QStringList titulos;
    for (int i = 0; i < abas->count(); ++i)
        titulos << abas->tabText(i);
    // The tests address tabs by number, so this order is a contract: 1 is the daily results and 3
    // the billing.
    QCOMPARE(titulos, (QStringList{"Resultado do intervalo", "Resultados diários", "Curva ABC",
                                   "Faturamento", "Análise Vendas", "Alterações/Mesas"}));
    QCOMPARE(abas->currentIndex(), 0);
    QCOMPARE(botao(t.get(), "pushButton_dataInicial")->text(), QStringLiteral("Data Inicial: 10/03/2026"));
    QCOMPARE(botao(t.get(), "pushButton_dataFinal")->text(), QStringLiteral("Data Final: 10/03/2026"));
    QCOMPARE(t->dataInicial, QDateTime(kHoje, QTime(0, 0, 0)));
    QCOMPARE(t->dataFinal, QDateTime(kHoje, QTime(23, 59, 59)));
    QVERIFY(!botao(t.get(), "pushButton_csvdiario")->isEnabled());
    QVERIFY(!botao(t.get(), "pushButton_diariotelegram")->isEnabled());
    QVERIFY(botao(t.get(), "pushButton_dataInicial")->isEnabled());
    // The wait box is gone before the screen is handed over.
    QVERIFY(t->findChildren<QMessageBox *>().isEmpty());
    QCOMPARE(t->primeiraComanda, 300);
    // itensCombo() gives text and data joined by a bar. The data are bit masks: 32767 sets the low
    // fifteen bits, and 5983 lacks bit 32, the one under "Cancelados".
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_status")),
             (QStringList{"Status|32767", "Entregues|5983", "Cancelados|32"}));
    QCOMPARE(t->filtroStatus, 32767);
    QCOMPARE(t->filtroPagamento, 255);
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_tipo")),
             (QStringList{"Tipos|", "Bebida|Bebida", "Pizza|Pizza"}));
}

void TstAnaliseVendas::pagamentos_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QString>("ultimo");
    QTest::newRow("alimentação") << 0 << "Pgto Online |32";
    QTest::newRow("vestuário") << 1 << "Carnê |128";
    QTest::newRow("outro valor é alimentação") << 2 << "Pgto Online |32";
}

void TstAnaliseVendas::pagamentos()
{
    QFETCH(int, tipoLoja);
    QFETCH(QString, ultimo);
    gTipoLoja = tipoLoja;
    auto t = abrir();
    // CARTÃO precedes DINHEIRO by ordem (1, 2) and not by mask (2, 1), and the inactive CHEQUE is
    // missing. After the table's rows come two fixed entries, the last one chosen by the store
    // kind.
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_pagamento")),
             (QStringList{"Formas de Pagamento|255", "CARTÃO|2", "DINHEIRO|1", "Vários |16", ultimo}));
}

void TstAnaliseVendas::usuarios_data()
{
    QTest::addColumn<int>("tipoLoja");
    QTest::newRow("alimentação") << 0;
    QTest::newRow("vestuário") << 1;
}

// Each list holds the users with a role bit it asks for, inactive ones too;
// the manager is nowhere.
void TstAnaliseVendas::usuarios()
{
    QFETCH(int, tipoLoja);
    gTipoLoja = tipoLoja;
    auto t = abrir();
    // Bit 4 is what counts here: cx has 4 and misto 68 = 64 + 4, while op (8), ent (16) and gar
    // (64) lack it.
    const QStringList caixas{"Caixa|", "cx|cx", "misto|misto"};
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_caixa")), caixas);
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_caixaDiario")), caixas);
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_entrega")),
             (QStringList{"Entrega|", "Balcão|Balcão", "ent|ent"}));
    // Users with bit 4, 8 or 64, in id order. The delivery platforms join them in the entry filter
    // of a food store; the table filter stays with the users.
    const QStringList atendentes{"cx|cx", "op|op", "gar|gar", "misto|misto"};
    QStringList entrada = QStringList{"Entrada|"} + atendentes;
    if (tipoLoja != 1)
        entrada << "iFood|IFOOD" << "Pratolivre|PRATOLIVRE";
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_entrada")), entrada);
    QCOMPARE(itensCombo(filho<QComboBox>(t.get(), "comboBox_mesas")), QStringList{"Caixa|"} + atendentes);
}

// Each filter's choice lands in its member, read from the entry's data.
void TstAnaliseVendas::filtros()
{
    auto t = abrir();
    escolherItem(filho<QComboBox>(t.get(), "comboBox_pagamento"), 3);
    QCOMPARE(t->filtroPagamento, 16);
    escolherItem(filho<QComboBox>(t.get(), "comboBox_status"), 2);
    QCOMPARE(t->filtroStatus, 32);
    escolherItem(filho<QComboBox>(t.get(), "comboBox_entrega"), 1);
    QCOMPARE(t->filtroEntrega, QStringLiteral("Balcão"));
    escolherItem(filho<QComboBox>(t.get(), "comboBox_caixa"), 2);
    QCOMPARE(t->filtroCaixa, QStringLiteral("misto"));
    // Four attendants follow the title, which puts iFood at 5. This holds for a food store, the
    // kind init() sets, and the filter takes the entry's data IFOOD rather than the text shown.
    escolherItem(filho<QComboBox>(t.get(), "comboBox_entrada"), 5);
    QCOMPARE(t->filtroEntrada, QStringLiteral("IFOOD"));
    escolherItem(filho<QComboBox>(t.get(), "comboBox_caixa"), 0);
    QCOMPARE(t->filtroCaixa, QString());
}

void TstAnaliseVendas::datas_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QDate>("escolhida");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::newRow("início antes do fim") << "pushButton_dataInicial" << QDate(2026, 3, 1)
                                         << QDate(2026, 3, 1) << kHoje;
    // The end starts at the 10th, so a start on the 15th would leave the period reversed; the end
    // is pulled to the 15th as well. The mirrored case below pulls the start back to the 5th.
    QTest::newRow("início depois do fim leva o fim") << "pushButton_dataInicial"
                                                     << QDate(2026, 3, 15) << QDate(2026, 3, 15)
                                                     << QDate(2026, 3, 15);
    QTest::newRow("fim depois do início") << "pushButton_dataFinal" << QDate(2026, 3, 20) << kHoje
                                          << QDate(2026, 3, 20);
    QTest::newRow("fim antes do início leva o início") << "pushButton_dataFinal"
                                                       << QDate(2026, 3, 5) << QDate(2026, 3, 5)
                                                       << QDate(2026, 3, 5);
    QTest::newRow("mesmo dia") << "pushButton_dataFinal" << kHoje << kHoje << kHoje;
}

// A pick keeps the start at 00:00:00 and the end at 23:59:59 of their days,
// the start never after the end; both buttons show the period; the daily
// file and report wait for the tab to compute the new period.
void TstAnaliseVendas::datas()
{
    QFETCH(QString, botao);
    QFETCH(QDate, escolhida);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    // The two daily buttons are disabled on opening, so they are enabled by hand next; without
    // that the checks at the end would pass even if the pick did nothing to them.
    auto t = abrir();
    ::botao(t.get(), "pushButton_csvdiario")->setEnabled(true);
    ::botao(t.get(), "pushButton_diariotelegram")->setEnabled(true);

    ModalDriver driver;
    responderCalendario(driver, escolhida);
    ::botao(t.get(), qPrintable(botao))->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));

    QCOMPARE(t->dataInicial, QDateTime(inicio, QTime(0, 0, 0)));
    QCOMPARE(t->dataFinal, QDateTime(fim, QTime(23, 59, 59)));
    QCOMPARE(::botao(t.get(), "pushButton_dataInicial")->text(),
             QStringLiteral("Data Inicial: ") + inicio.toString("dd/MM/yyyy"));
    QCOMPARE(::botao(t.get(), "pushButton_dataFinal")->text(),
             QStringLiteral("Data Final: ") + fim.toString("dd/MM/yyyy"));
    QVERIFY(!::botao(t.get(), "pushButton_csvdiario")->isEnabled());
    QVERIFY(!::botao(t.get(), "pushButton_diariotelegram")->isEnabled());
}

void TstAnaliseVendas::abas_data()
{
    QTest::addColumn<QList<int>>("cliques");
    QTest::addColumn<bool>("ligados");
    QTest::newRow("diários") << QList<int>{1} << false;
    QTest::newRow("faturamento") << QList<int>{3} << false;
    QTest::newRow("análise") << QList<int>{4} << false;
    QTest::newRow("alterações") << QList<int>{5} << false;
    // Tab 2 leaves the date buttons as it finds them. Clicked straight from the opening tab they
    // stay enabled; in the next row tab 3 has disabled them first, and they stay disabled.
    QTest::newRow("curva abc mantém ligados") << QList<int>{2} << true;
    QTest::newRow("curva abc mantém desligados") << QList<int>{3, 2} << false;
    QTest::newRow("intervalo religa") << QList<int>{5, 0} << true;
    QTest::newRow("intervalo, curva abc") << QList<int>{1, 0, 2} << true;
}

void TstAnaliseVendas::abas()
{
    QFETCH(QList<int>, cliques);
    QFETCH(bool, ligados);
    auto t = abrir();
    t->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.get()));
    ModalDriver driver;
    for (int aba : cliques)
        clicarAba(t.get(), "tabWidget", aba);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(botao(t.get(), "pushButton_dataInicial")->isEnabled(), ligados);
    QCOMPARE(botao(t.get(), "pushButton_dataFinal")->isEnabled(), ligados);
    QCOMPARE(filho<QTabWidget>(t.get(), "tabWidget")->currentIndex(), cliques.last());
}

void TstAnaliseVendas::botoesTelegram_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("sem token") << "";
    QTest::newRow("com token") << "123:abc";
}

// Without a bot token the three report buttons of the figures tabs hide;
// the two of "Análise Vendas" stay.
void TstAnaliseVendas::botoesTelegram()
{
    QFETCH(QString, token);
    gTokenTelegram = token;
    auto t = abrir();
    // The screen is not shown in this test, so isVisible() would be false for every button;
    // isHidden() tells whether the button itself was hidden.
    for (const char *nome : {"pushButton_diariotelegram", "pushButton_senditens",
                             "pushButton_sendfaturamento"})
        QVERIFY2(botao(t.get(), nome)->isHidden() == token.isEmpty(), nome);
    for (const char *nome : {"pushButton_vendasCelular", "pushButton_naoVendasCelular"})
        QVERIFY2(!botao(t.get(), nome)->isHidden(), nome);
}

QTEST_MAIN(TstAnaliseVendas)
#include "tst_analisevendas.moc"
