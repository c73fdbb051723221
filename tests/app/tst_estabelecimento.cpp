/*
 * Drives the store settings screen against a test database and checks its two ways of saving. The
 * save button must write the loja row, several config tags and the table names together or not at
 * all, and then refresh globals such as gQtdeMesas; many options instead write their own tag as
 * soon as they are used. A typical test stores rows, opens the screen with abrir, changes widgets
 * while a ModalDriver answers the message boxes, and reads the tables back. The database is built
 * once and shared, so init empties the tables, drops the triggers and resets the globals before
 * each test.
 */
#include "app/estabelecimento.h"
#include "core/globais.h"
#include "core/segredo.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "support/cabenatela.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolBox>
#include <QTextEdit>

#include <memory>

namespace {

// Expected when a single option's write is refused. A failed full save is recognised by its title
// "error::" instead.
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");

// Looks a child up by type and object name; a widget with the right name but another type is not
// found either. The warning puts the name in the log, so that a failure after it can be traced to
// a renamed widget.
template <typename T>
T *filho(QWidget *tela, const char *nome)
{
    T *w = tela->findChild<T *>(QLatin1String(nome));
    if (!w)
        qWarning() << "widget not found:" << nome;
    return w;
}

// setText replaces the whole content and is not held back by a validator, so a text such as "A1"
// reaches the check made by the save itself.
void preencher(QWidget *tela, const char *nome, const QString &texto)
{
    filho<QLineEdit>(tela, nome)->setText(texto);
}

// A real click and not setChecked, because only a click emits clicked(), and it does so even on a
// radio button that is already chosen.
void clicar(QWidget *tela, const char *nome)
{
    QAbstractButton *b = filho<QAbstractButton>(tela, nome);
    // Radio and check boxes react on their indicator, whatever the caption's width.
    const QPoint ponto = qobject_cast<QPushButton *>(b) ? b->rect().center()
                                                         : QPoint(6, b->height() / 2);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, ponto);
}

// What a user's choice in a combo box signals.
void escolher(QComboBox *combo, int indice)
{
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user. Both
    // overloads are therefore invoked by hand, with the index and with the text, so that a slot
    // connected to either one runs.
    combo->setCurrentIndex(indice);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, indice));
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(indice)));
}

// Selecting all first makes the typed number replace the old one: 12 typed over 1 would otherwise
// become 112 or 121. Return ends the editing, for a slot that waits for that.
void digitarNoSpin(QSpinBox *spin, int valor)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(valor));
    QTest::keyClick(spin, Qt::Key_Return);
}

// Fails the tag's writes (insert and update) inside the database.
bool recusarTag(TestDatabase &db, int tag)
{
    // Two triggers, because the screen may insert a missing tag or update one that exists.
    // SQLSTATE 45000 is the general state for errors raised by the user; the statement fails and
    // the row is not written. Other tags pass. The names must stay in step with the ones init
    // drops.
    return db.exec({QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON config FOR EACH ROW"
                                   " IF NEW.tag = %1 THEN SIGNAL SQLSTATE '45000'"
                                   " SET MESSAGE_TEXT = 'recusado'; END IF")
                        .arg(tag),
                    QStringLiteral("CREATE TRIGGER recusa_upd BEFORE UPDATE ON config FOR EACH ROW"
                                   " IF NEW.tag = %1 THEN SIGNAL SQLSTATE '45000'"
                                   " SET MESSAGE_TEXT = 'recusado'; END IF")
                        .arg(tag)});
}

} // namespace

class TstEstabelecimento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void validacaoSalvar_data();
    void validacaoSalvar();
    void taxasDigitadas_data();
    void taxasDigitadas();
    void salvarAtualizaLojaETags();
    void primeiroSalvarInsereTudo();
    void lojaNovaSalvaComOsPadroes();
    void avisoMapa_data();
    void avisoMapa();
    void escapeNaoFecha_data();
    void escapeNaoFecha();
    void procurarAoLadoDoCampo();
    void cabeNaTela_data();
    void cabeNaTela();
    void recusaMostraAPagina_data();
    void recusaMostraAPagina();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();

    void opcaoGravaTag_data();
    void opcaoGravaTag();
    void spinGravaTag_data();
    void spinGravaTag();
    void opcaoRecusadaVolta_data();
    void opcaoRecusadaVolta();
    void aberturaMostraTag_data();
    void aberturaMostraTag();
    void tipoConfeccao();
    void terminalPadraoDaEstacao();

    void procuraEndereco_data();
    void procuraEndereco();

private:
    std::unique_ptr<Estabelecimento> abrir();
    // An empty text can be a stored value, as after two clicks on checkBox_prtQtde, so a test that
    // cares whether the row exists asks linhasTag as well.
    QString tag(int t) { return db->valor(QStringLiteral("select valor from config where tag=%1").arg(t)).toString(); }
    int linhasTag(int t) { return db->contar(QStringLiteral("config"), QStringLiteral("tag=%1").arg(t)); }
    void lojaPadrao();

    std::unique_ptr<TestDatabase> db;
};

void TstEstabelecimento::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    // The made-up streets and towns are loaded once for procuraEndereco; init does not touch them.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstEstabelecimento::init()
{
    // A trigger left behind would refuse writes in the next test, and creating it again under the
    // same name would fail. IF EXISTS is needed because a test may have created none.
    QVERIFY(db->exec({QStringLiteral("DROP TRIGGER IF EXISTS recusa_ins"),
                      QStringLiteral("DROP TRIGGER IF EXISTS recusa_upd"),
                      QStringLiteral("DROP TRIGGER IF EXISTS recusa_loja"),
                      QStringLiteral("DROP TRIGGER IF EXISTS recusa_mesas"),
                      QStringLiteral("delete from config"), QStringLiteral("delete from loja"),
                      QStringLiteral("delete from defmesa")}));
    // The station's name decides which row of tag 23 belongs to this screen in
    // terminalPadraoDaEstacao.
    gHostName = QStringLiteral("estacao-teste");
    // The globals outlive the screens and a save changes them, for example gQtdeMesas to 15 in
    // salvarAtualizaLojaETags. Zeros here let falhaDesfazTudo tell that a failed save left them
    // alone.
    gTipoLoja = 0;
    gVendaCodBarras = QStringLiteral("0");
    gConsignacao = false;
    gQtdeMesas = 0;
    gLojaConfig = 0;
    gComandaBase = 9999;
    gComandaQtde = 0;
    gCouvertLigado = false;
    gValorCouvert = 0;
}

std::unique_ptr<Estabelecimento> TstEstabelecimento::abrir()
{
    // Widgets are checked right after this call, without show(), so the stored settings are loaded
    // while the screen is being built. Rows, tags and globals must therefore be set before it.
    // Tests that need focus, visibility or geometry show the screen themselves.
    auto tela = std::make_unique<Estabelecimento>(nullptr);
    return tela;
}

// A store by neighbourhood (no map warning), 10 tables, comanda base 11.
void TstEstabelecimento::lojaPadrao()
{
    QVERIFY(db->exec(QStringLiteral(
        "insert into loja (nome, endereco, config, qte_mesas, numvias, coord, valcouvert,"
        " ligacouvert) values ('Loja Velha', 'Rua Antiga', %1, 10, 1, '', '0', 0)")
                         .arg(int(LojaConfig::entregaPorBairro))));
    // The tag holds the comanda base and the quantity, here 11 and 50. With 10 tables 11 is the
    // lowest base that passes, so a test can save without touching it.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::configComanda, QStringLiteral("11:50")));
}

void TstEstabelecimento::validacaoSalvar_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("couvert");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");

    const QString comanda = QStringLiteral("Comanda");
    const QString erroComanda = QStringLiteral("Erro na config de Comanda!");
    const QString couvert = QStringLiteral("Valor Couvert");
    const QString erroCouvert = QStringLiteral("Erro no valor do Couvert");
    // lojaPadrao has 10 tables, so base 10 is still a table's number and is refused; the row
    // "aceito" shows that 11 passes.
    QTest::newRow("base igual às mesas") << "10" << "5.00" << comanda << erroComanda;
    QTest::newRow("base não numérica") << "A1" << "5.00" << comanda << erroComanda;
    // An empty couvert is refused, unlike the service and condominium rates, which taxasDigitadas
    // shows being saved as 0 when empty.
    QTest::newRow("couvert vazio") << "11" << "" << couvert << erroCouvert;
    // One thousand five hundred to some, 1,50 to others: not read.
    QTest::newRow("couvert milhar sem centavos") << "11" << "1.500" << couvert << erroCouvert;
    QTest::newRow("aceito") << "11" << "5.50" << QStringLiteral("Editar")
                            << QStringLiteral("Dados alterados com sucesso!");
}

void TstEstabelecimento::validacaoSalvar()
{
    QFETCH(QString, base);
    QFETCH(QString, couvert);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    lojaPadrao();
    auto tela = abrir();
    preencher(tela.get(), "lineEdit_nomeloja", QStringLiteral("Loja Nova"));
    preencher(tela.get(), "lineEdit_comanda", base);
    preencher(tela.get(), "lineEdit_couvert", couvert);

    ModalDriver driver;
    // The answer is queued before the click, because the click does not return while the message
    // box is open and nothing after it could close the box.
    driver.responder(QMessageBox::Ok);
    clicar(tela.get(), "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});

    // The title tells the outcome: the refusals carry the name of the setting at fault. When
    // refused, the shop's name must be the old one too, although that field was valid, since
    // nothing is written before all the checks pass.
    const bool aceito = titulo == QLatin1String("Editar");
    QCOMPARE(db->valor(QStringLiteral("select nome from loja")).toString(),
             aceito ? QStringLiteral("Loja Nova") : QStringLiteral("Loja Velha"));
    QCOMPARE(tag(TagConfig::configComanda), aceito ? base + QStringLiteral(":50") : QStringLiteral("11:50"));
}

void TstEstabelecimento::taxasDigitadas_data()
{
    QTest::addColumn<QString>("servico");
    QTest::addColumn<QString>("condominio");
    QTest::addColumn<QString>("couvert");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<double>("servicoGravado");
    QTest::addColumn<double>("condominioGravado");
    QTest::addColumn<double>("couvertGravado");

    const QString editar = QStringLiteral("Editar");
    // Comma and point are both read as the decimal sign, so this row and the next store the same
    // numbers.
    QTest::newRow("vírgula") << "10,5" << "3,50" << "5,50" << editar << 10.5 << 3.5 << 5.5;
    QTest::newRow("ponto") << "10.5" << "3.50" << "5.50" << editar << 10.5 << 3.5 << 5.5;
    // Empty and blank rates count as 0. The couvert has to be typed as "0", since an empty one is
    // refused.
    QTest::newRow("vazios") << "" << " " << "0" << editar << 0.0 << 0.0 << 0.0;
    // A comma after the point settles the reading: the point groups thousands and "1.500,5" is
    // 1500.5. Without the comma "1.500" could be either number, and the rows further down refuse
    // it.
    QTest::newRow("milhares") << "10" << "1.500,00" << "1.500,5" << editar << 10.0 << 1500.0 << 1500.5;
    // Refused, the stored values stay.
    QTest::newRow("serviço com letras") << "dez" << "3" << "0" << QStringLiteral("Taxa Serviço") << 8.0
                                        << 2.0 << 4.0;
    // Text that merely begins with a number is refused whole; the 3 is not taken from "3 reais".
    QTest::newRow("condomínio com letras") << "10" << "3 reais" << "0" << QStringLiteral("Taxa Extra Condomínio")
                                           << 8.0 << 2.0 << 4.0;
    // One thousand five hundred to some, 1,50 to others: not read.
    QTest::newRow("condomínio milhar sem centavos") << "10" << "1.500" << "0"
                                                    << QStringLiteral("Taxa Extra Condomínio") << 8.0 << 2.0 << 4.0;
    QTest::newRow("couvert milhar sem centavos") << "10" << "3" << "1.500" << QStringLiteral("Valor Couvert")
                                                 << 8.0 << 2.0 << 4.0;
}

// What is typed is what is saved: "10,5" was stored as 0 without a word.
void TstEstabelecimento::taxasDigitadas()
{
    QFETCH(QString, servico);
    QFETCH(QString, condominio);
    QFETCH(QString, couvert);
    QFETCH(QString, titulo);
    QFETCH(double, servicoGravado);
    QFETCH(double, condominioGravado);
    QFETCH(double, couvertGravado);
    lojaPadrao();
    // These are the 8, 2 and 4 that the refused rows expect back. No accepted row stores any of
    // them in its column, so a save that skipped a column would show.
    QVERIFY(db->exec(QStringLiteral("update loja set taxa_servico=8, taxaextra_condo=2, valcouvert='4'")));
    auto tela = abrir();
    preencher(tela.get(), "lineEdit_comanda", QStringLiteral("11"));
    preencher(tela.get(), "lineEdit_couvert", couvert);
    preencher(tela.get(), "lineEdit_taxaservico", servico);
    preencher(tela.get(), "lineEdit_taxaextracondo", condominio);

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(tela.get(), "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(db->valor(QStringLiteral("select taxa_servico from loja")).toDouble(), servicoGravado);
    QCOMPARE(db->valor(QStringLiteral("select taxaextra_condo from loja")).toDouble(), condominioGravado);
    QCOMPARE(db->valor(QStringLiteral("select valcouvert from loja")).toDouble(), couvertGravado);
}

void TstEstabelecimento::salvarAtualizaLojaETags()
{
    lojaPadrao();
    QVERIFY(db->exec(QStringLiteral("update loja set qte_mesas=20")));
    // Table 16 is named "2": the trim must go by the number, not the name.
    QVERIFY(db->exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido) values"
                                    " (14, 'Varanda', ''), (15, '99', ''), (16, '2', ''), (21, 'Fundos', '')")));
    // The base must lie above the number of tables, now 20, so the 11 from lojaPadrao is replaced
    // by 21.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::configComanda, QStringLiteral("21:50")));
    auto tela = abrir();
    QWidget *t = tela.get();
    QCOMPARE(filho<QSpinBox>(t, "spinBox_mesas")->value(), 20);
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_comanda")->text(), QStringLiteral("21"));

    filho<QSpinBox>(t, "spinBox_mesas")->setValue(15);
    preencher(t, "lineEdit_comanda", QStringLiteral("100"));
    filho<QSpinBox>(t, "spinBox_comanda")->setValue(40);
    preencher(t, "lineEdit_couvert", QStringLiteral("7.5"));
    filho<QCheckBox>(t, "checkBox_couvert")->setChecked(true);
    // The blank inside the text has to go as well as those around it: "-23.5,-46.6" is what must
    // be stored.
    preencher(t, "lineEdit_coord", QStringLiteral("  -23.5, -46.6 \t"));
    preencher(t, "lineEdit_site", QStringLiteral("123:TOKEN-bot"));
    preencher(t, "lineEdit_facebook", QStringLiteral("chave-mapa"));
    preencher(t, "lineEdit_cnpj", QStringLiteral(" 12345678000190 "));
    preencher(t, "lineEdit_telefone", QStringLiteral("Fone"));
    preencher(t, "lineEdit_balcao", QStringLiteral("Loja"));
    preencher(t, "lineEdit_Mesas", QStringLiteral("Salão"));
    filho<QCheckBox>(t, "checkBox_cashbackAtivo")->setChecked(true);
    filho<QSpinBox>(t, "spinBox_cashBackDias")->setValue(30);
    filho<QSpinBox>(t, "spinBox_cashBackPerc")->setValue(5);
    // These four are real clicks and each one must add its bit to the store's config number,
    // checked below as a whole.
    clicar(t, "radioButton_entregaperc");
    clicar(t, "radioButton_mult_media");
    clicar(t, "checkBox_obsTam");
    clicar(t, "checkBox_imprimirtamanho");

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Dados alterados com sucesso!")});

    // The bit for delivery by neighbourhood comes from lojaPadrao and stays beside the percentage
    // one; the other four come from the clicks. Comparing the whole number also shows that no
    // further bit was set.
    const int bits = LojaConfig::entregaPorBairro | LojaConfig::entregaPercentual
                     | LojaConfig::saborMedia | LojaConfig::obsTamanhoTicket
                     | LojaConfig::tamanhoCozinha;
    QCOMPARE(db->valor(QStringLiteral("select config from loja")).toInt(), bits);
    QCOMPARE(db->valor(QStringLiteral("select qte_mesas from loja")).toInt(), 15);
    QCOMPARE(db->valor(QStringLiteral("select coord from loja")).toString(), QStringLiteral("-23.5,-46.6"));
    QCOMPARE(db->valor(QStringLiteral("select cnpj from loja")).toString(), QStringLiteral("12345678000190"));
    QCOMPARE(db->valor(QStringLiteral("select ligacouvert from loja")).toInt(), 1);
    QCOMPARE(db->valor(QStringLiteral("select valcouvert from loja")).toDouble(), 7.5);
    QCOMPARE(db->valor(QStringLiteral("select facebook from loja")).toString(), QStringLiteral("chave-mapa"));
    // The column is read directly to see that the token is not stored as typed; LerSite must then
    // give the typed text back.
    const QString site = db->valor(QStringLiteral("select site from loja")).toString();
    QVERIFY(Segredo::cifrado(site));
    QCOMPARE(QueryUtility::LerSite(), QStringLiteral("123:TOKEN-bot"));
    QCOMPARE(db->contar(QStringLiteral("loja")), 1);

    // One tag holds the three names, joined by colons in the order telephone, counter, tables.
    QCOMPARE(tag(TagConfig::nomesAtendimento), QStringLiteral("Fone:Loja:Salão"));
    QCOMPARE(tag(TagConfig::configComanda), QStringLiteral("100:40"));
    QCOMPARE(tag(TagConfig::cashbackAtivo), QStringLiteral("1"));
    QCOMPARE(tag(TagConfig::cashbackDias), QStringLiteral("30"));
    QCOMPARE(tag(TagConfig::cashbackPercentual), QStringLiteral("5"));

    QCOMPARE(gQtdeMesas, 15);
    QCOMPARE(gLojaConfig, bits);
    QVERIFY(gCouvertLigado);
    QCOMPARE(gValorCouvert, 7.5);
    // Tables 1 to 15 named: the names given stay, those above 15 go.
    QCOMPARE(db->contar(QStringLiteral("defmesa")), 15);
    // Table 13 had no row and is named by its own number. Tables 14 and 15 keep the names they
    // were given, "99" too, although it is greater than 15. Tables 16 and 21 are gone; 16 was
    // named "2" and would have stayed if the trim had looked at names. The query starts at 13 to
    // keep the text short, and the count above covers the rest.
    QCOMPARE(db->valor(QStringLiteral("select group_concat(concat(numero, '=', nummesa) order by numero)"
                                      " from defmesa where numero >= 13")).toString(),
             QStringLiteral("13=13,14=Varanda,15=99"));

    // Reopened: the names, the tokens and the bits come back.
    tela.reset();
    // The old screen was destroyed first, so these values are loaded anew and are not left over in
    // its widgets.
    tela = abrir();
    t = tela.get();
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_telefone")->text(), QStringLiteral("Fone"));
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_balcao")->text(), QStringLiteral("Loja"));
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_Mesas")->text(), QStringLiteral("Salão"));
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_site")->text(), QStringLiteral("123:TOKEN-bot"));
    // In this mode the tokens can be read only while they are being edited.
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_site")->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_facebook")->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QVERIFY(filho<QRadioButton>(t, "radioButton_mult_media")->isChecked());
    QVERIFY(filho<QCheckBox>(t, "checkBox_imprimirtamanho")->isChecked());
    QVERIFY(!filho<QCheckBox>(t, "checkBox_expand")->isChecked());
}

void TstEstabelecimento::primeiroSalvarInsereTudo()
{
    auto tela = abrir();
    QWidget *t = tela.get();
    preencher(t, "lineEdit_nomeloja", QStringLiteral("Primeira"));
    preencher(t, "lineEdit_comanda", QStringLiteral("1"));
    preencher(t, "lineEdit_couvert", QStringLiteral("3.25"));
    preencher(t, "lineEdit_coord", QStringLiteral("1, 2"));
    filho<QCheckBox>(t, "checkBox_couvert")->setChecked(true);

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Editar")});
    QCOMPARE(db->contar(QStringLiteral("loja")), 1);
    QCOMPARE(db->valor(QStringLiteral("select coord from loja")).toString(), QStringLiteral("1,2"));
    QCOMPARE(db->valor(QStringLiteral("select valcouvert from loja")).toDouble(), 3.25);
    QCOMPARE(db->valor(QStringLiteral("select ligacouvert from loja")).toInt(), 1);

    // A second save in the same opening updates that row.
    preencher(t, "lineEdit_nomeloja", QStringLiteral("Segunda"));
    // The first save used up the one queued answer, so the second needs its own.
    driver.responder(QMessageBox::Ok);
    clicar(t, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The screen was opened without a loja row and has to notice that its own first save made one;
    // a second insert would make the count 2.
    QCOMPARE(db->contar(QStringLiteral("loja")), 1);
    QCOMPARE(db->valor(QStringLiteral("select nome from loja")).toString(), QStringLiteral("Segunda"));
}

// A new store: no loja row, no comanda setting. What the screen shows passes
// its own checks at the first "Salvar".
void TstEstabelecimento::lojaNovaSalvaComOsPadroes()
{
    // No stored tag and a global base of 0: the screen must propose a base by itself. The tag
    // saved below is "100:0", that is base 100 and quantity 0, without anything typed in those
    // fields.
    gComandaBase = 0;
    auto tela = abrir();
    QWidget *t = tela.get();
    preencher(t, "lineEdit_nomeloja", QStringLiteral("Pizzaria Nova"));
    preencher(t, "lineEdit_nomerua", QStringLiteral("Rua das Flores"));
    preencher(t, "lineEdit_numero", QStringLiteral("10"));
    preencher(t, "lineEdit_cnpj", QStringLiteral("12345678000190"));
    filho<QTextEdit>(t, "textEdit_fone")->setPlainText(QStringLiteral("(11) 3333-4444"));
    // Emptied after opening, so the values compared at the end must have been put there by the
    // save.
    gLojaNome.clear();
    gLojaEndereco.clear();
    gLojaFone.clear();
    gLojaCnpj.clear();
    // No map token: nothing said of maps.
    ModalDriver driver;
    // A single answer is queued, because the success message must be the only box; the list of
    // titles below confirms it.
    driver.responder(QMessageBox::Ok);
    clicar(t, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Editar")});
    QCOMPARE(db->valor(QStringLiteral("select nome from loja")).toString(), QStringLiteral("Pizzaria Nova"));
    QCOMPARE(tag(TagConfig::configComanda), QStringLiteral("100:0"));
    // One copy of each ticket (the box shows 1, so 1 is stored) and the
    // pizza's size on the kitchen ticket.
    QCOMPARE(db->valor(QStringLiteral("select numvias from loja")).toInt(), 1);
    QCOMPARE(gNumVias, 1);
    QVERIFY(db->valor(QStringLiteral("select config from loja")).toInt() & LojaConfig::tamanhoCozinha);
    // The ticket header of the very next sale, without a restart.
    QCOMPARE(gLojaNome, QStringLiteral("Pizzaria Nova"));
    // Street and number are joined by a comma without a space.
    QCOMPARE(gLojaEndereco, QStringLiteral("Rua das Flores,10"));
    QCOMPARE(gLojaFone, QStringLiteral("(11) 3333-4444"));
    QCOMPARE(gLojaCnpj, QStringLiteral("12345678000190"));
}

// The map's settings are checked only for a store that has a map token and
// charges by distance: a token without the store's coordinates is reported,
// and the save goes on.
void TstEstabelecimento::avisoMapa_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("coordenadas");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("rua sem mapa") << "radioButton_rua" << "" << "" << false;
    QTest::newRow("rua com coordenadas, sem token") << "radioButton_rua" << "" << "-23.5,-46.6" << false;
    // The only row that warns: the token is there, the charge goes by distance and the coordinates
    // are missing. Each other row changes one or more of these three.
    QTest::newRow("rua com token, sem coordenadas") << "radioButton_rua" << "chave-mapa" << "" << true;
    QTest::newRow("rua com token e coordenadas") << "radioButton_rua" << "chave-mapa" << "-23.5,-46.6" << false;
    QTest::newRow("bairro com token, sem coordenadas") << "radioButton_bairro" << "chave-mapa" << "" << false;
}

void TstEstabelecimento::avisoMapa()
{
    QFETCH(QString, modo);
    QFETCH(QString, token);
    QFETCH(QString, coordenadas);
    QFETCH(bool, aviso);
    lojaPadrao();
    auto tela = abrir();
    QWidget *t = tela.get();
    clicar(t, modo.toLatin1().constData());
    preencher(t, "lineEdit_facebook", token);
    preencher(t, "lineEdit_coord", coordenadas);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // With the warning there are two boxes, one after the other, so a second answer is needed. The
    // expected list below also fixes the order, the warning before the success message.
    if (aviso)
        driver.responder(QMessageBox::Ok);
    clicar(t, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QStringList esperado{QStringLiteral("Dados alterados com sucesso!")};
    if (aviso)
        esperado.prepend(QStringLiteral("Erro na config de GoogleMaps (Token ou Coordenadas)"));
    QCOMPARE(driver.textos(), esperado);
    // The token is stored in every row, so the warning does not stop the save.
    QCOMPARE(db->valor(QStringLiteral("select facebook from loja")).toString(), token);
}

// Escape on a combo or a list closes its choices, not the dialog with what
// was typed.
void TstEstabelecimento::escapeNaoFecha_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<bool>("aberta");
    QTest::newRow("estados") << "comboBox_estados" << true;
    QTest::newRow("ruas") << "tableView" << true;
    // The contrast to the other two rows: a plain line edit lets Escape through to the dialog,
    // which closes as a QDialog does.
    QTest::newRow("nome da loja") << "lineEdit_nomeloja" << false;
}

void TstEstabelecimento::escapeNaoFecha()
{
    QFETCH(QString, campo);
    QFETCH(bool, aberta);
    auto tela = abrir();
    tela->show();
    // Keyboard focus is given only in an active window, so setFocus below would have no full
    // effect before this.
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    preencher(tela.get(), "lineEdit_nomeloja", QStringLiteral("Pizzaria Nova"));
    auto *w = tela->findChild<QWidget *>(campo);
    QVERIFY(w);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(tela->isVisible(), aberta);
}

// "Procurar" sits beside the street search field, not over it.
void TstEstabelecimento::procurarAoLadoDoCampo()
{
    auto tela = abrir();
    tela->resize(900, 700);
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
    auto *campo = tela->findChild<QWidget *>(QStringLiteral("lineEdit_procurarua"));
    auto *botao = tela->findChild<QWidget *>(QStringLiteral("pushButton_procurar"));
    // Only the current page of a QToolBox is visible and laid out, so the page with the search
    // field is opened before any position is read.
    tela->findChild<QToolBox *>(QStringLiteral("toolBox"))->setCurrentWidget(campo->parentWidget());
    QVERIFY(campo->isVisible() && botao->isVisible());
    // geometry() is relative to the parent widget, so the comparison holds while both sit in the
    // same page.
    QVERIFY(!campo->geometry().intersects(botao->geometry()));
}

void TstEstabelecimento::cabeNaTela_data()
{
    QTest::addColumn<bool>("gravada");
    QTest::newRow("loja nova") << false;
    QTest::newRow("loja gravada") << true;
}

// The screen fits a 1366×768 screen and opens on "Endereço", the first thing
// a new store fills; no caption is cut on any page, and "Regras" shows all
// its options, the number of receipt copies too, without scrolling.
void TstEstabelecimento::cabeNaTela()
{
    QFETCH(bool, gravada);
    // The new store has longer to go without data: its screen shows defaults, while the stored one
    // shows what lojaPadrao wrote. Both must fit.
    if (gravada)
        lojaPadrao();
    CabeNaTela::FonteDeMesa fonte;
    auto tela = abrir();
    auto *caixa = filho<QToolBox>(tela.get(), "toolBox");
    QCOMPARE(caixa->itemText(caixa->currentIndex()), QStringLiteral("Endereço"));
    const QStringList fora = CabeNaTela::foraDaArea(tela.get());
    QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));
    QVERIFY(CabeNaTela::mostrar(tela.get()));
    // The pages are opened one by one, because a closed page has no valid layout to measure.
    // processEvents lets the change of page and its layout finish before the captions are
    // measured.
    for (int i = 0; i < caixa->count(); ++i) {
        caixa->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QStringList cortados = CabeNaTela::textosCortados(tela.get());
        QVERIFY2(cortados.isEmpty(),
                 qPrintable(caixa->itemText(i) + QLatin1Char('\n') + cortados.join(QLatin1Char('\n'))));
    }
    auto *regras = filho<QWidget>(tela.get(), "page_4");
    caixa->setCurrentWidget(regras);
    QCoreApplication::processEvents();
    // QToolBox puts each page inside a scroll area of its own: the page's parent is the viewport,
    // and the viewport's parent is the QScrollArea. The cast gives null if that nesting is not
    // there, which the next check catches.
    auto *rolagem = qobject_cast<QScrollArea *>(regras->parentWidget()->parentWidget());
    QVERIFY(rolagem);
    QVERIFY(!rolagem->verticalScrollBar()->isVisible());
    QVERIFY(!rolagem->horizontalScrollBar()->isVisible());
    auto *vias = filho<QSpinBox>(tela.get(), "spinBox_viasrecibo");
    // visibleRegion is clipped by the widgets around the box, so it equals the full rectangle only
    // when no edge is cut off.
    QCOMPARE(vias->visibleRegion().boundingRect(), vias->rect());
}

// A refused save opens the page that holds the field at fault.
void TstEstabelecimento::recusaMostraAPagina_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    // With the 10 tables of lojaPadrao a base of 5 falls among the table numbers and is refused.
    QTest::newRow("comanda") << "lineEdit_comanda" << "5";
    QTest::newRow("couvert") << "lineEdit_couvert" << "1.500";
}

void TstEstabelecimento::recusaMostraAPagina()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    lojaPadrao();
    auto tela = abrir();
    tela->show();
    auto *caixa = filho<QToolBox>(tela.get(), "toolBox");
    auto *linha = filho<QLineEdit>(tela.get(), qPrintable(campo));
    preencher(tela.get(), qPrintable(campo), valor);
    // Opens the first page that does not hold the field, so that finding the field's page open
    // after the save proves that the refusal changed it. The check after the loop makes sure such
    // a page was found.
    for (int i = 0; i < caixa->count(); ++i) {
        if (!caixa->widget(i)->isAncestorOf(linha)) {
            caixa->setCurrentIndex(i);
            break;
        }
    }
    QVERIFY(!caixa->currentWidget()->isAncestorOf(linha));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(tela.get(), "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().size(), 1);
    QVERIFY(caixa->currentWidget()->isAncestorOf(linha));
}

void TstEstabelecimento::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("gatilho");
    QTest::newRow("linha da loja")
        << QStringLiteral("CREATE TRIGGER recusa_loja BEFORE UPDATE ON loja FOR EACH ROW"
                          " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'loja recusada'");
    // Only the insert of tag 75 is refused. Other writes of the same save can succeed before it,
    // and those are the ones that have to be undone.
    QTest::newRow("último ajuste")
        << QStringLiteral("CREATE TRIGGER recusa_ins BEFORE INSERT ON config FOR EACH ROW"
                          " IF NEW.tag = 75 THEN SIGNAL SQLSTATE '45000'"
                          " SET MESSAGE_TEXT = 'recusado'; END IF");
    QTest::newRow("nomes das mesas")
        << QStringLiteral("CREATE TRIGGER recusa_mesas BEFORE INSERT ON defmesa FOR EACH ROW"
                          " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'mesa recusada'");
}

void TstEstabelecimento::falhaDesfazTudo()
{
    QFETCH(QString, gatilho);
    lojaPadrao();
    QVERIFY(db->exec(gatilho));
    auto tela = abrir();
    QWidget *t = tela.get();
    // Five tables give the save names to insert into defmesa; with none the trigger on that table
    // would have nothing to refuse.
    filho<QSpinBox>(t, "spinBox_mesas")->setValue(5);
    preencher(t, "lineEdit_nomeloja", QStringLiteral("Outra"));
    preencher(t, "lineEdit_comanda", QStringLiteral("30"));
    preencher(t, "lineEdit_couvert", QStringLiteral("1.00"));
    preencher(t, "lineEdit_telefone", QStringLiteral("X"));
    filho<QCheckBox>(t, "checkBox_cashbackAtivo")->setChecked(true);
    clicar(t, "checkBox_expand");

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("error::")});
    // The text comes with the failure and differs between the rows, so only its presence is
    // checked.
    QVERIFY(!driver.textos().first().isEmpty());

    QCOMPARE(db->valor(QStringLiteral("select nome from loja")).toString(), QStringLiteral("Loja Velha"));
    QCOMPARE(db->valor(QStringLiteral("select config from loja")).toInt(), int(LojaConfig::entregaPorBairro));
    QCOMPARE(tag(TagConfig::configComanda), QStringLiteral("11:50"));
    // These tags had no row before the save, so an undone save must leave none at all; an empty
    // value would not be enough.
    for (int t : {TagConfig::nomesAtendimento, TagConfig::cashbackAtivo, TagConfig::cashbackDias,
                  TagConfig::cashbackPercentual})
        QCOMPARE(linhasTag(t), 0);
    QCOMPARE(db->contar(QStringLiteral("defmesa")), 0);
    // Still the zeros set by init: the globals must not run ahead of what the database holds.
    QCOMPARE(gQtdeMesas, 0);
    QCOMPARE(gLojaConfig, 0);
}

void TstEstabelecimento::opcaoGravaTag_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("cliques");
    QTest::addColumn<int>("numTag");
    QTest::addColumn<QString>("esperado");

    // Builds the row's name from widget and clicks, such as "checkBox_justif x2", which keeps the
    // one-click and two-click rows of the same box apart. newRow copies the name, so the temporary
    // text may go.
    auto linha = [](const char *w, int cliques, int t, const char *v) {
        QTest::newRow(QStringLiteral("%1 x%2").arg(QLatin1String(w)).arg(cliques).toUtf8().constData())
            << QString::fromLatin1(w) << cliques << t << QString::fromUtf8(v);
    };
    linha("radioButton_sim", 1, 6, "1");
    linha("radioButton_nao", 1, 6, "0");
    linha("radioButton_confeccao", 1, 10, "1");
    linha("radioButton_alimentacao", 1, 10, "0");
    linha("radioButton_codbarrassim", 1, 11, "1");
    linha("radioButton_codbarrasnao", 1, 11, "0");
    linha("radioButton_consigsim", 1, 21, "1");
    linha("radioButton_consignao", 1, 21, "0");
    linha("radioButton_descontosenha_nao", 1, 22, "0");
    linha("radioButton_descontosenha_sim", 1, 22, "1");
    linha("checkBox_justif", 1, 24, "1");
    // Two clicks turn the box on and off again. As config starts empty the box starts unchecked,
    // so one click stores the "on" value and two the "off" value.
    linha("checkBox_justif", 2, 24, "0");
    linha("radioButton_real", 1, 25, "1");
    linha("radioButton_perc", 1, 25, "0");
    linha("checkBox_endexpandido", 1, 27, "1");
    linha("checkBox_prtidcozinha", 1, 28, "1");
    // Not every tag holds 1 or 0: 48 and 49 take SIM or NAO, 63 takes CEPNOVO or CEPORG, and 64
    // takes "Linha" or an empty text. The exact spelling is part of what is checked.
    linha("radioButton_mesasenha_sim", 1, 48, "SIM");
    linha("radioButton_mesasenha_nao", 1, 48, "NAO");
    linha("radioButton_contaAberto_sim", 1, 49, "SIM");
    linha("radioButton_contaAberto_nao", 1, 49, "NAO");
    linha("checkBox_categoria", 1, 57, "1");
    linha("checkBox_cfiscaltaxaEntr", 1, 58, "1");
    linha("checkBox_cfiscaltaxaEntr", 2, 58, "0");
    linha("radioButton_bdNovo", 1, 63, "CEPNOVO");
    linha("radioButton_bdOriginal", 1, 63, "CEPORG");
    linha("checkBox_prtQtde", 1, 64, "Linha");
    linha("checkBox_prtQtde", 2, 64, "");
    linha("radioButton_arred5", 1, 66, "1");
    linha("radioButton_arred0", 1, 66, "0");
    linha("checkBox_beep", 1, 70, "1");
    linha("checkBox_beep", 2, 70, "0");
}

void TstEstabelecimento::opcaoGravaTag()
{
    QFETCH(QString, widget);
    QFETCH(int, cliques);
    QFETCH(int, numTag);
    QFETCH(QString, esperado);
    // Opened before "outro" is written, so the screen does not load that value and its widgets
    // stay in their starting state.
    auto tela = abrir();
    // Start from the other value, so that the click is what writes.
    QVERIFY(QueryUtility::GravarConfig(numTag, QStringLiteral("outro")));
    // No answer is queued, as writing an option must not open a message box.
    ModalDriver driver;
    for (int i = 0; i < cliques; ++i)
        clicar(tela.get(), widget.toLatin1().constData());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // "outro" already made a row for this tag, so the click has to update it; a second row would
    // make this 2.
    QCOMPARE(linhasTag(numTag), 1);
    QCOMPARE(tag(numTag), esperado);
}

void TstEstabelecimento::spinGravaTag_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("numTag");
    QTest::newRow("parcelas") << "spinBox_parcelas" << 12 << 13;
    QTest::newRow("repasse") << "spinBox_repasse" << 35 << 59;
    QTest::newRow("garçom") << "spinBox_admcartao" << 7 << 60;
}

void TstEstabelecimento::spinGravaTag()
{
    QFETCH(QString, widget);
    QFETCH(int, valor);
    QFETCH(int, numTag);
    auto tela = abrir();
    // Nothing is written by opening with empty tags.
    QCOMPARE(linhasTag(numTag), 0);
    // Typing 12 may signal 1 before it signals 12. Only the value left at the end is compared.
    digitarNoSpin(filho<QSpinBox>(tela.get(), widget.toLatin1().constData()), valor);
    QCOMPARE(tag(numTag), QString::number(valor));
}

void TstEstabelecimento::opcaoRecusadaVolta_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("volta");
    QTest::addColumn<int>("numTag");
    // volta names the button that must be chosen again after the refusal. It is empty for a check
    // box, which only has to be off.
    QTest::newRow("caixa") << "checkBox_justif" << "" << 24;
    QTest::newRow("par com global") << "radioButton_consigsim" << "radioButton_consignao" << 21;
    QTest::newRow("tipo de loja") << "radioButton_confeccao" << "radioButton_alimentacao" << 10;
}

void TstEstabelecimento::opcaoRecusadaVolta()
{
    QFETCH(QString, widget);
    QFETCH(QString, volta);
    QFETCH(int, numTag);
    // Choosing "confeccao" also sets the kitchen control to "0", as tipoConfeccao shows. It starts
    // as "1" here, so a refused store type that had still changed it would be noticed.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::controleCozinha, QStringLiteral("1")));
    auto tela = abrir();
    // Set after opening, because the opening can write tags itself, as tipoConfeccao shows for tag
    // 22. From here on only the click meets the refusal.
    QVERIFY(recusarTag(*db, numTag));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(tela.get(), widget.toLatin1().constData());
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{kErroGravacao});

    // The click has already changed the button when the write fails, so the screen has to turn it
    // back to match the database.
    QVERIFY(!filho<QAbstractButton>(tela.get(), widget.toLatin1().constData())->isChecked());
    if (!volta.isEmpty())
        QVERIFY(filho<QAbstractButton>(tela.get(), volta.toLatin1().constData())->isChecked());
    QCOMPARE(linhasTag(numTag), 0);
    QCOMPARE(gConsignacao, false);
    QCOMPARE(gTipoLoja, 0);
    QCOMPARE(tag(TagConfig::controleCozinha), QStringLiteral("1"));
    // A clothing store disables this button, so it must still be enabled when that choice was
    // refused.
    QVERIFY(filho<QRadioButton>(tela.get(), "radioButton_sim")->isEnabled());
}

void TstEstabelecimento::aberturaMostraTag_data()
{
    QTest::addColumn<int>("numTag");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("marcado");
    // The stored word is compared without regard to case: "sim" counts as the "SIM" that a click
    // writes.
    QTest::newRow("48 sim minúsculo") << 48 << "sim" << "radioButton_mesasenha_sim" << true;
    QTest::newRow("48 NAO") << 48 << "NAO" << "radioButton_mesasenha_nao" << true;
    // An empty value counts as "no" for this option, and the button for "no" is shown as chosen.
    QTest::newRow("49 vazio") << 49 << "" << "radioButton_contaAberto_nao" << true;
    QTest::newRow("66 zero") << 66 << "0" << "radioButton_arred0" << true;
    // Only "0" turns the rounding off here; the unknown value "2" is shown as the other choice.
    QTest::newRow("66 outro") << 66 << "2" << "radioButton_arred5" << true;
    // This tag wants "1". The word "SIM", which tags 48 and 49 use, does not switch the beep on.
    QTest::newRow("70 SIM") << 70 << "SIM" << "checkBox_beep" << false;
    QTest::newRow("70 um") << 70 << "1" << "checkBox_beep" << true;
    QTest::newRow("22 zero") << 22 << "0" << "radioButton_descontosenha_nao" << true;
    QTest::newRow("63 novo") << 63 << "CEPNOVO" << "radioButton_bdNovo" << true;
    QTest::newRow("25 valor") << 25 << "1" << "radioButton_real" << true;
}

void TstEstabelecimento::aberturaMostraTag()
{
    QFETCH(int, numTag);
    QFETCH(QString, valor);
    QFETCH(QString, widget);
    QFETCH(bool, marcado);
    QVERIFY(QueryUtility::GravarConfig(numTag, valor));
    auto tela = abrir();
    QCOMPARE(filho<QAbstractButton>(tela.get(), widget.toLatin1().constData())->isChecked(), marcado);
}

void TstEstabelecimento::tipoConfeccao()
{
    // No tag 22 yet: the first opening writes "1"; tag 59 empty keeps 100.
    auto tela = abrir();
    QWidget *t = tela.get();
    // Opening is not free of writes: this tag gets a row just by showing the screen, while the one
    // for tag 59 checked below does not.
    QCOMPARE(tag(TagConfig::descontoComSenha), QStringLiteral("1"));
    QVERIFY(filho<QRadioButton>(t, "radioButton_descontosenha_sim")->isChecked());
    // The 100 is only what the box shows. The row count after it proves that the default was not
    // stored, so the tag stays empty until someone changes the box.
    QCOMPARE(filho<QSpinBox>(t, "spinBox_repasse")->value(), 100);
    QCOMPARE(linhasTag(TagConfig::percRepasse), 0);
    QCOMPARE(filho<QSpinBox>(t, "spinBox_parcelas")->value(), 1);

    // Kitchen control is switched on first, so that the "0" found after choosing the clothing
    // store is a change made by that choice.
    clicar(t, "radioButton_sim");
    clicar(t, "radioButton_confeccao");
    QCOMPARE(tag(TagConfig::tipoLoja), QStringLiteral("1"));
    QCOMPARE(tag(TagConfig::controleCozinha), QStringLiteral("0"));
    QCOMPARE(gTipoLoja, 1);
    QVERIFY(filho<QRadioButton>(t, "radioButton_nao")->isChecked());
    QVERIFY(!filho<QRadioButton>(t, "radioButton_nao")->isEnabled());
    QVERIFY(!filho<QRadioButton>(t, "radioButton_sim")->isEnabled());
    // Going back to a food store enables the two kitchen buttons again but does not bring the
    // earlier "yes" back: "no" stays chosen.
    clicar(t, "radioButton_alimentacao");
    QCOMPARE(tag(TagConfig::tipoLoja), QStringLiteral("0"));
    QVERIFY(filho<QRadioButton>(t, "radioButton_sim")->isEnabled());
    QVERIFY(filho<QRadioButton>(t, "radioButton_nao")->isChecked());

    // Opening as a clothing store: discounts by percentage only.
    gTipoLoja = 1;
    // A discount by value is stored beforehand. Opening as a clothing store must not only show the
    // percentage but also correct the tag to "0", checked below. gTipoLoja is set before abrir
    // because the screen adapts itself while it is being built.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::modoDesconto, QStringLiteral("1")));
    tela = abrir();
    t = tela.get();
    QVERIFY(!filho<QRadioButton>(t, "radioButton_real")->isEnabled());
    QVERIFY(filho<QRadioButton>(t, "radioButton_perc")->isChecked());
    QCOMPARE(tag(TagConfig::modoDesconto), QStringLiteral("0"));
    QVERIFY(filho<QRadioButton>(t, "radioButton_confeccao")->isChecked());
}

void TstEstabelecimento::terminalPadraoDaEstacao()
{
    // Tag 23 has one row per station, the station's name and its terminal's number joined by a
    // colon. "estacao-teste-2" begins with this station's own name, so a search by the bare
    // beginning would read or overwrite the wrong row.
    QVERIFY(db->exec(QStringLiteral("insert into config (tag, valor) values"
                                    " (23, 'caixa-2:0'), (23, 'estacao-teste-2:1')")));
    auto tela = abrir();
    QComboBox *combo = filho<QComboBox>(tela.get(), "comboBox_termpadrao");
    QCOMPARE(combo->count(), 3);
    // This station has no row of its own yet, so this is the choice shown by default.
    QCOMPARE(combo->currentText(), QStringLiteral("Balcão"));

    escolher(combo, combo->findText(QStringLiteral("Mesa")));
    // The number stored for "Mesa" is 2; for "Entrega" it is 0, as the next check reads directly
    // from the row.
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("estacao-teste")), 2);
    escolher(combo, combo->findText(QStringLiteral("Entrega")));
    QCOMPARE(db->contar(QStringLiteral("config"), QStringLiteral("tag=23 and valor='estacao-teste:0'")), 1);
    // Two rows of other stations and one of this station: the second choice replaced the first
    // instead of adding a row. The two checks after it show that the others kept their values.
    QCOMPARE(linhasTag(TagConfig::terminalPadrao), 3);
    QCOMPARE(db->contar(QStringLiteral("config"), QStringLiteral("tag=23 and valor='caixa-2:0'")), 1);
    QCOMPARE(db->contar(QStringLiteral("config"), QStringLiteral("tag=23 and valor='estacao-teste-2:1'")), 1);

    tela = abrir();
    QCOMPARE(filho<QComboBox>(tela.get(), "comboBox_termpadrao")->currentText(), QStringLiteral("Entrega"));
}

void TstEstabelecimento::procuraEndereco_data()
{
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("rua");
    QTest::addColumn<int>("porBairro");
    // porBairro is the number of streets found for "Jardim". The old register finds 1 through the
    // neighbourhood's name, the new one looks at less and finds 0.
    QTest::newRow("original") << "CEPORG" << "Avenida Brasil" << 1;
    QTest::newRow("novo") << "CEPNOVO" << "Avenida Brasil" << 0;
}

void TstEstabelecimento::procuraEndereco()
{
    QFETCH(QString, banco);
    QFETCH(QString, rua);
    QFETCH(int, porBairro);
    // The register is chosen by a tag read at opening, so it must be stored before abrir.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::bancoCep, banco));
    auto tela = abrir();
    QWidget *t = tela.get();
    // Typed before the search, to see at the end that picking a street does not wipe the house
    // number.
    preencher(t, "lineEdit_numero", QStringLiteral("42"));
    QComboBox *estados = filho<QComboBox>(t, "comboBox_estados");
    QComboBox *cidades = filho<QComboBox>(t, "comboBox_cidades");
    QTableView *tabela = filho<QTableView>(t, "tableView");
    QCOMPARE(cidades->count(), 0);

    escolher(estados, estados->findText(QStringLiteral("São Paulo")));
    // The list of cities was empty and is filled by the choice of the state. The name is shown and
    // the number 9001 travels with it as item data.
    QCOMPARE(cidades->count(), 1);
    QCOMPARE(cidades->itemText(0), QStringLiteral("Vila Fictícia"));
    QCOMPARE(cidades->itemData(0).toInt(), 9001);

    escolher(cidades, 0);
    // The table has no use without a model, and rowCount below needs one, so its presence is
    // checked first. Choosing the city alone lists its 3 streets, before any search text.
    QVERIFY(tabela->model());
    QCOMPARE(tabela->model()->rowCount(), 3);
    QCOMPARE(tabela->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rua"));
    QCOMPARE(tabela->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("CEP"));

    // The old register also matches the neighbourhood's name.
    preencher(t, "lineEdit_procurarua", QStringLiteral("Jardim"));
    clicar(t, "pushButton_procurar");
    QCOMPARE(tabela->model()->rowCount(), porBairro);

    // Narrows the list to one street, so that row 0 is sure to be "Avenida Brasil" when it is
    // picked below.
    preencher(t, "lineEdit_procurarua", QStringLiteral("Brasil"));
    clicar(t, "pushButton_procurar");
    QCOMPARE(tabela->model()->rowCount(), 1);
    tabela->setFocus();
    // Return acts on the current row, and a list just filled by a search need not have one, so it
    // is set here.
    tabela->setCurrentIndex(tabela->model()->index(0, 0));
    QTest::keyClick(tabela, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_nomerua")->text(), rua);
    QCOMPARE(filho<QLabel>(t, "label_cep")->text(), QStringLiteral("19990002"));
    QCOMPARE(filho<QLabel>(t, "label_bairro")->text(), QStringLiteral("Centro"));
    QCOMPARE(filho<QLabel>(t, "label_cidade")->text(), QStringLiteral("Vila Fictícia"));
    // The state is chosen by its full name, "São Paulo", but the address shows its two-letter
    // form.
    QCOMPARE(filho<QLabel>(t, "label_estado")->text(), QStringLiteral("SP"));
    QCOMPARE(filho<QLineEdit>(t, "lineEdit_numero")->text(), QStringLiteral("42"));
}

// The class is declared in this .cpp, so the moc output must be included here, after the class,
// for its slots to be found and linked.
QTEST_MAIN(TstEstabelecimento)
#include "tst_estabelecimento.moc"
