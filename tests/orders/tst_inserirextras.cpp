/*
 * Tests the screen that adds extras, flavours and discounts to an item, working on a database and
 * a session prepared by the shared base class. A test first sets the globals, prices or settings
 * it needs, then opens the screen for new catalogue items or for an existing cart group, and
 * finally edits cells, clicks extras or presses buttons. Results are read from labels and table
 * cells, often with a retrying check because the screen may recalculate after the edit has
 * returned. Dialog answers are queued before the click that opens the dialog.
 */
#include "app/login.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "orders/inserirextras.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/telaextras.h"
#include "support/testdatabase.h"
#include "support/testeextras.h"
#include "widgets/keypad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Fragments looked for inside a label's style sheet, so the label may carry other rules as well,
// but the spacing here has to match exactly.
const char kVerde[] = "background-color: green";
const char kAmarelo[] = "background-color: yellow;color: black";
const char kVermelho[] = "background-color: red";

// Types a value on the keypad and presses its Enter.
std::function<void(QWidget *)> teclar(const QString &valor)
{
    // The value is captured by copy because the handler runs later, when the keypad opens, and the
    // caller's string may be gone by then.
    return [valor](QWidget *w) {
        auto *teclado = qobject_cast<Keypad *>(w);
        QVERIFY(teclado);
        teclado->setTexto(valor);
        QTest::mouseClick(filho<QPushButton>(w, "pushButtonKeyEnter"), Qt::LeftButton);
    };
}

} // namespace

// The database, the login and the set of catalogue ids used below (m_db, m_login, m_c) are
// inherited from TesteExtras.
class TstInserirExtras : public TesteExtras
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void totalDoItem_data();
    void totalDoItem();
    void saboresSeguemAQuantidade();
    void semOpcoesPorUnidade();
    void minimoDoGrupo();
    void maximoExcedido();
    void seloDeEstoque_data();
    void seloDeEstoque();
    void extraIndisponivel();
    void itemAlemDoEstoque();
    void promocaoPorQuantidade();
    void filtroDosAdicionais();
    void editarGrupoDoCart();
    void roupasSemAbaExtras();
    void descontoPedeSenha();
    void descontoDoCartEmCentavos();
    void descontoAplicado_data();
    void descontoAplicado();
    void comidaSemAbaDesconto();
    void tamanhoDaFonte();

private:
};

void TstInserirExtras::initTestCase()
{
    QString erro;
    QVERIFY2(abrirEstacaoExtras(QString(), true, &erro), qPrintable(erro));
}

// Cart lines and these two settings live in the database and would otherwise carry over from one
// test to the next.
void TstInserirExtras::init()
{
    QVERIFY(sessaoExtras());
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from cart"),
                                   QStringLiteral("delete from config where tag in (22, 72)")}));
}

// Runs after each test and each data row, even a failed one, so a store type or price rule set by
// one test cannot reach the next.
void TstInserirExtras::cleanup()
{
    gTipoLoja = 0;
    gLojaConfig = 0;
}

// The flavours cost 30 and 40 and the quantity is 2, with one extra at 5. Charging the dearest
// flavour gives 2 x 40 + 5 = 85; charging the average gives 2 x 35 + 5 = 75.
void TstInserirExtras::totalDoItem_data()
{
    QTest::addColumn<bool>("media");
    QTest::addColumn<QString>("total");
    QTest::newRow("sabor mais caro") << false << "85.00";
    QTest::newRow("media dos sabores") << true << "75.00";
}

void TstInserirExtras::totalDoItem()
{
    QFETCH(bool, media);
    QFETCH(QString, total);
    // The price rule is set before the screen opens. The shares shown in the rows, 30 / 2 = 15 and
    // 40 / 2 = 20, are the same under both rules; only the total differs.
    gLojaConfig = media ? LojaConfig::saborMedia : 0;
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa, m_c.portuguesa});
    // Each flavour row shows its share of one item.
    QTRY_COMPARE(t.celula(0, 10), QStringLiteral("15.00"));
    QCOMPARE(t.celula(1, 10), QStringLiteral("20.00"));

    t.definir(0, 0, QStringLiteral("2"));
    QVERIFY(t.clicarExtra(m_c.catupiry, true));
    // Two flavour rows plus the extra. The selection label below shows 1 because it counts the
    // extras of the group and not the flavours.
    QCOMPARE(t.tabela()->rowCount(), 3);
    QTRY_COMPARE(t.texto("label_total"), total);
    QCOMPARE(t.texto("label_selecao"), QStringLiteral("1"));
}

// Only the first row is edited, and the second must take over its quantity. Each row then shows
// its half price times 3: 3 x 15 = 45 and 3 x 20 = 60.
void TstInserirExtras::saboresSeguemAQuantidade()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa, m_c.portuguesa});
    t.definir(0, 0, QStringLiteral("3"));
    QTRY_COMPARE(t.celula(1, 0), QStringLiteral("3"));
    QTRY_COMPARE(t.celula(1, 10), QStringLiteral("60.00"));
    QCOMPARE(t.celula(0, 10), QStringLiteral("45.00"));
}

void TstInserirExtras::semOpcoesPorUnidade()
{
    // With 0 options the group accepts no extra at all, so the first double-click is already over
    // the maximum. The change is made before opening, so that the screen loads it.
    QVERIFY(m_db->exec(QStringLiteral("update menu set opcoes=0 where id_menu=%1").arg(m_c.bordas)));
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QCOMPARE(t.opcoes, 0);
    QCOMPARE(t.texto("label_maxsel"), QStringLiteral("0"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QVERIFY(t.clicarExtra(m_c.catupiry, true));
    QVERIFY(driver.aguardar());
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Inserir Extra")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Você já inseriu o máximo permitido!")});
    // Only the item's own row remains, so the refused extra was not added.
    QCOMPARE(t.tabela()->rowCount(), 1);
}

// The group Bordas requires one choice. Its name stays in the warning label until an extra of that
// group is added, and then the label is cleared.
void TstInserirExtras::minimoDoGrupo()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QCOMPARE(t.texto("label_minsel"), QStringLiteral("1"));
    QCOMPARE(t.texto("label_maxsel"), QStringLiteral("1"));
    QTRY_COMPARE(t.texto("label_msg_minsel"), QStringLiteral("Bordas"));
    QVERIFY(t.clicarExtra(m_c.cheddar, true));
    QTRY_COMPARE(t.texto("label_msg_minsel"), QString());
}

void TstInserirExtras::maximoExcedido()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QVERIFY(t.clicarExtra(m_c.catupiry, true));
    QVERIFY(t.mostrarGrupo(QStringLiteral("Adicionais")));
    QCOMPARE(t.texto("label_maxsel"), QStringLiteral("3"));
    QVERIFY(t.clicarExtra(m_c.ovo, true));
    QTRY_COMPARE(t.texto("label_msg_maxsel"), QString());
    // Row 0 is the item, row 1 the catupiry and row 2 the egg. The egg alone goes from 1 to 4,
    // above the group's maximum of 3; editing the cell is accepted and brings up a warning instead
    // of a refusal.
    t.definir(2, 0, QStringLiteral("4"));
    QTRY_COMPARE(t.texto("label_msg_maxsel"),
                 QStringLiteral("Máximo de Adicionais excedido\nFavor Corrigir!!!"));
    // Still counted with another group on show.
    QVERIFY(t.mostrarGrupo(QStringLiteral("Bordas")));
    // Bordas has one extra selected, so waiting for 1 makes sure the group change has been handled
    // before the warning is checked again.
    QTRY_COMPARE(t.texto("label_selecao"), QStringLiteral("1"));
    QCOMPARE(t.texto("label_msg_maxsel"),
             QStringLiteral("Máximo de Adicionais excedido\nFavor Corrigir!!!"));
}

// The quantities sit on the limits: 5 is the optimum and already green, 2 is the minimum and
// already red, and 3 lies between them and is yellow.
void TstInserirExtras::seloDeEstoque_data()
{
    QTest::addColumn<QString>("quant");
    QTest::addColumn<QString>("estilo");
    QTest::newRow("na otima") << "5" << kVerde;
    QTest::newRow("acima da minima") << "3" << kAmarelo;
    QTest::newRow("na minima") << "2" << kVermelho;
}

void TstInserirExtras::seloDeEstoque()
{
    QFETCH(QString, quant);
    QFETCH(QString, estilo);
    // The stock is changed before the screen opens so that the label is filled from the new
    // quantity.
    QVERIFY(m_db->exec(QStringLiteral("update estoque set quant=%1 where id_preco=%2")
                           .arg(quant).arg(m_c.precoCalabresa)));
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QCOMPARE(t.texto("label_estoque"), quant);
    QVERIFY(filho<QLabel>(t.tela(), "label_estoque")->styleSheet().contains(estilo));
}

void TstInserirExtras::extraIndisponivel()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QVERIFY(t.mostrarGrupo(QStringLiteral("Adicionais")));
    // The second argument tells a double-click (true) from a single click (false). A single click
    // only shows whether the extra is available; it adds no row.
    QVERIFY(t.clicarExtra(m_c.bacon, false));
    QCOMPARE(t.texto("label_adcdisp"), QStringLiteral("BACON INDISPONÍVEL"));
    QVERIFY(filho<QLabel>(t.tela(), "label_adcdisp")->styleSheet().contains(kVermelho));
    QVERIFY(t.clicarExtra(m_c.ovo, false));
    QCOMPARE(t.texto("label_adcdisp"), QStringLiteral("OVO DISPONÍVEL"));

    // The double-click judges the add-on clicked, not the one clicked before.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QVERIFY(t.clicarExtra(m_c.bacon, true));
    QVERIFY(driver.aguardar());
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Extra Indisponível!")});
    QCOMPARE(t.tabela()->rowCount(), 1);
    QVERIFY(t.clicarExtra(m_c.ovo, true));
    QCOMPARE(t.tabela()->rowCount(), 2);
}

// 11 pieces are refused and 10 accepted, so the limit is 10 and includes the last piece. The OK
// button follows the availability label and is enabled again once the quantity is corrected.
void TstInserirExtras::itemAlemDoEstoque()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    auto *ok = filho<QPushButton>(t.tela(), "pushButton_ok");
    QTRY_COMPARE(t.texto("label_disponivel"), QStringLiteral("DISPONÍVEL"));
    QVERIFY(ok->isEnabled());
    t.definir(0, 0, QStringLiteral("11"));
    QTRY_COMPARE(t.texto("label_disponivel"), QStringLiteral("INDISPONÍVEL"));
    QVERIFY(!ok->isEnabled());
    t.definir(0, 0, QStringLiteral("10"));
    QTRY_VERIFY(ok->isEnabled());
}

// The promotion starts at 3 pieces: the unit price in column 6 drops from 30 to 27 and the line
// total in column 10 becomes 3 x 27 = 81. Going back to 2 restores 30 and gives 60, so the price
// depends on the current quantity and is not kept after the promotion ends.
void TstInserirExtras::promocaoPorQuantidade()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    auto *selo = filho<QLabel>(t.tela(), "label_promocional");
    QTRY_COMPARE(t.celula(0, 10), QStringLiteral("30.00"));
    QVERIFY(!selo->isVisible());
    t.definir(0, 0, QStringLiteral("3"));
    QTRY_COMPARE(t.celula(0, 6), QStringLiteral("27.00"));
    QTRY_COMPARE(t.celula(0, 10), QStringLiteral("81.00"));
    QVERIFY(selo->isVisible());
    t.definir(0, 0, QStringLiteral("2"));
    QTRY_COMPARE(t.celula(0, 6), QStringLiteral("30.00"));
    QTRY_COMPARE(t.celula(0, 10), QStringLiteral("60.00"));
    QVERIFY(!selo->isVisible());
}

void TstInserirExtras::filtroDosAdicionais()
{
    // Off today (a Tuesday) and switched off: never listed.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into item (id_tipo, item_nome) select id_tipo, 'CHEDDAR DUPLO' from tipo limit 1"),
        QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, diasemana)"
                       " select last_insert_id(), id_tamanho, '203', 9, 1, 1 from tamanho limit 1"),
        QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, last_insert_id())").arg(m_c.bordas),
        QStringLiteral("insert into item (id_tipo, item_nome) select id_tipo, 'CHEDDAR FORA' from tipo limit 1"),
        QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, diasemana)"
                       " select last_insert_id(), id_tamanho, '204', 9, 0, 127 from tamanho limit 1"),
        QStringLiteral("insert into cardapio (id_menu, id_preco) values (%1, last_insert_id())").arg(m_c.bordas),
    }));
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QCOMPARE(t.lista()->model()->rowCount(), 2);
    QCOMPARE(t.lista()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Adicional"));
    for (int coluna : {1, 2, 5, 17, 18, 19})
        QVERIFY(!t.lista()->isColumnHidden(coluna));
    QVERIFY(t.lista()->isColumnHidden(20));
    QTest::keyClicks(filho<QLineEdit>(t.tela(), "lineEdit_filtro"), QStringLiteral("ched"));
    // "ched" is part of both added names too, so a single row shows that typing a filter does not
    // bring back the extras left out. It also shows that the search ignores case.
    QTRY_COMPARE(t.lista()->model()->rowCount(), 1);
    QCOMPARE(t.lista()->model()->index(0, 2).data().toString(), QStringLiteral("CHEDDAR"));
    filho<QLineEdit>(t.tela(), "lineEdit_filtro")->clear();
    QTRY_COMPARE(t.lista()->model()->rowCount(), 2);
}

// Three lines of user 1 share one time and form the group to edit. The fourth has the same time
// but belongs to user 2, so it must be left out and the table must have 3 rows.
void TstInserirExtras::editarGrupoDoCart()
{
    const qint64 hora = Relogio::agoraSegundos() - 60;
    // %3 and %4 appear several times; arg() replaces each occurrence of a marker in one call, so
    // four arguments fill all four rows.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (1, %1, 2, 'sem cebola', %4, 30, 'OUTRA', 1), (1, %2, 2, '', %4, 40, 'OUTRA', 1),"
        " (1, %3, 1, 'bem assada', %4, 5, 'OUTRA', 1), (2, %3, 1, 'de outro', %4, 5, 'OUTRA', 1)")
                           .arg(m_c.calabresa).arg(m_c.portuguesa).arg(m_c.catupiry).arg(hora)));
    TelaExtras t;
    t.editar(m_login, hora);
    QCOMPARE(t.tabela()->rowCount(), 3);
    QCOMPARE(t.celula(0, 3), QStringLiteral("CALABRESA"));
    QCOMPARE(t.celula(0, 0), QStringLiteral("2"));
    QCOMPARE(t.celula(0, 11), QStringLiteral("sem cebola"));
    QCOMPARE(t.celula(1, 0), QStringLiteral("2"));
    QCOMPARE(t.celula(2, 3), QStringLiteral("CATUPIRY"));
    QCOMPARE(t.celula(2, 11), QStringLiteral("bem assada"));
    auto *combo = filho<QComboBox>(t.tela(), "comboBox_extras");
    QCOMPARE(combo->count(), 3);   // the groups of both flavours
    QCOMPARE(combo->itemText(2), QStringLiteral("Molhos"));
}

// With store type 1 the extras tab is both disabled and hidden, and the discount tab is the one
// left. comidaSemAbaDesconto() checks the opposite case.
void TstInserirExtras::roupasSemAbaExtras()
{
    gTipoLoja = 1;
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    auto *abas = filho<QTabWidget>(t.tela(), "tabWidget_extras");
    QVERIFY(!abas->isTabEnabled(0));
    QVERIFY(!abas->isTabVisible(0));
    QVERIFY(abas->isTabEnabled(1));
    QVERIFY(abas->isTabVisible(1));
    QCOMPARE(abas->tabText(1), QStringLiteral("Desconto"));
}

void TstInserirExtras::descontoPedeSenha()
{
    // The store type makes the discount tab available, while the user type and the stored setting
    // make the discount ask for a password. They are set before the screen opens.
    gTipoLoja = 1;
    gTipoUsuario = 4;
    QVERIFY(QueryUtility::GravarConfig(TagConfig::descontoComSenha, QStringLiteral("1")));
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    ModalDriver driver;
    // Two dialogs come one after the other, so the answers are queued in that order: first the
    // password window, filled with a wrong password, and then the message box that reports it.
    driver.responderDialogo([](QWidget *w) {
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("PassWord"));
        filho<QLineEdit>(w, "lineEdit_pass")->setText(QStringLiteral("errada"));
        QTest::mouseClick(filho<QPushButton>(w, "pushButton_ok"), Qt::LeftButton);
    });
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.tela(), "pushButton_desconto"), Qt::LeftButton);
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Promoção"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
    // A wrong password must leave the price at 30.00 in the label and in the table.
    QCOMPARE(t.texto("label_precodesconto"), QStringLiteral("30.00"));
    QCOMPARE(t.celula(0, 6), QStringLiteral("30.00"));
}

// A cart line edited with its discount shows the price to the cent, and the
// price change starts from that price.
void TstInserirExtras::descontoDoCartEmCentavos()
{
    gTipoLoja = 1;
    QVERIFY(m_db->exec(QStringLiteral("update preco set preco=33.33 where id_preco=%1").arg(m_c.precoCalabresa)));
    const qint64 hora = Relogio::agoraSegundos() - 60;
    // The cart line holds a price of 30 and a discount of 10 percent, while the catalogue price is
    // 33.33. Taking 10 percent off gives 29.997, which has to be shown as 30.00.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac, desconto)"
        " values (1, %1, 1, '', %2, 30, 'OUTRA', 1, 10)").arg(m_c.calabresa).arg(hora)));
    TelaExtras t;
    t.editar(m_login, hora);
    QCOMPARE(t.texto("label_precodesconto"), QStringLiteral("30.00"));   // 29.997

    ModalDriver driver;
    // Opening the price change and rejecting it must change nothing: the label, the unit price and
    // the line total all stay at 30.00.
    driver.responderDialogo([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    QTest::mouseClick(filho<QPushButton>(t.tela(), "pushButton_alterarprecodesconto"), Qt::LeftButton);
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(t.texto("label_precodesconto"), QStringLiteral("30.00"));
    QCOMPARE(t.celula(0, 6), QStringLiteral("30.00"));
    QCOMPARE(t.celula(0, 10), QStringLiteral("30.00"));
}

// From a price of 50, 10 percent gives 45 and 100 percent gives 0, so the upper limit is included.
// 150 and 2.5 are refused and the price stays at 50.
void TstInserirExtras::descontoAplicado_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("10 por cento") << "10" << "45.00" << false;
    QTest::newRow("100 por cento") << "100" << "0.00" << false;
    QTest::newRow("150 por cento") << "150" << "50.00" << true;
    QTest::newRow("fracao de por cento") << "2.5" << "50.00" << true;
}

void TstInserirExtras::descontoAplicado()
{
    QFETCH(QString, digitado);
    QFETCH(QString, preco);
    QFETCH(bool, recusado);
    gTipoLoja = 1;
    QVERIFY(m_db->exec(QStringLiteral("update preco set preco=50 where id_preco=%1").arg(m_c.precoCalabresa)));
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QCOMPARE(t.texto("label_precodesconto"), QStringLiteral("50.00"));
    ModalDriver driver;
    // The keypad answer comes first. The answer for the message box is queued only for the refused
    // values, since an accepted percentage is applied without one.
    driver.responderDialogo(teclar(digitado));
    if (recusado)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.tela(), "pushButton_desconto"), Qt::LeftButton);
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (recusado) {
        QCOMPARE(driver.titulos().last(), QStringLiteral("Promoção"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Valor inválido!"));
    }
    QCOMPARE(t.texto("label_precodesconto"), preco);
    QCOMPARE(t.celula(0, 6), preco);

    // "Limpar" puts the catalogue price back.
    QTest::mouseClick(filho<QPushButton>(t.tela(), "pushButton_limpardesconto"), Qt::LeftButton);
    QCOMPARE(t.texto("label_precodesconto"), QStringLiteral("50.00"));
    QCOMPARE(t.celula(0, 6), QStringLiteral("50.00"));
}

// Runs with store type 0, which cleanup() restores after each test, so the extras tab stays and
// the discount tab is disabled and hidden.
void TstInserirExtras::comidaSemAbaDesconto()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    auto *abas = filho<QTabWidget>(t.tela(), "tabWidget_extras");
    QVERIFY(!abas->isTabEnabled(1));
    QVERIFY(!abas->isTabVisible(1));
    QVERIFY(abas->isTabEnabled(0));
    QVERIFY(abas->isTabVisible(0));
    QCOMPARE(abas->tabText(0), QStringLiteral("Extras"));
}

void TstInserirExtras::tamanhoDaFonte()
{
    TelaExtras t;
    t.abrir(m_login, {m_c.calabresa});
    QString valor;
    // The setting is read after the screen has opened and must already hold 13, the same size the
    // table uses.
    QVERIFY(QueryUtility::LerConfig(TagConfig::fonteExtras, &valor) > 0);
    QCOMPARE(valor, QStringLiteral("13"));
    QCOMPARE(t.tabela()->font().pointSize(), 13);

    auto *tamanho = filho<QSpinBox>(t.tela(), "spinBox_sizeExtras");
    // The size cannot be changed until the check box is ticked, and from then on a new value is
    // stored as soon as it is set, without closing the screen.
    QVERIFY(!tamanho->isEnabled());
    filho<QCheckBox>(t.tela(), "checkBox_sizeEnable")->click();
    QVERIFY(tamanho->isEnabled());
    tamanho->setValue(15);
    QueryUtility::LerConfig(TagConfig::fonteExtras, &valor);
    QCOMPARE(valor, QStringLiteral("15"));

    // A second screen, opened while the first still exists, must take the 15 from the stored
    // setting.
    TelaExtras outra;
    outra.abrir(m_login, {m_c.calabresa});
    QCOMPARE(outra.tabela()->font().pointSize(), 15);
}

QTEST_MAIN(TstInserirExtras)
#include "tst_inserirextras.moc"
