// A new store's first day: from the database "pdv --criar-banco" makes to a
// priced delivery order, with every row written through the screens (the
// street register aside, which a store loads as it comes). The steps run in
// order and build on each other; each checks what the store would check:
// the rows the screens wrote, the fee shown and saved, the printed ticket
// and the requests the online and postal-code stand-ins received.

#include "app/estabelecimento.h"
#include "app/principal.h"
#include "app/userinfo.h"
#include "cash/caixa.h"
#include "board/configmesas.h"
#include "catalog/cardapio.h"
#include "catalog/menu.h"
#include "catalog/preco.h"
#include "catalog/produto.h"
#include "catalog/promocao.h"
#include "catalog/submenu.h"
#include "printing/configprt.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/cliente.h"
#include "data/configtags.h"
#include "data/novobanco.h"
#include "delivery/entrega.h"
#include "orders/tabelaitem.h"
#include "payments/modopag.h"
#include "printing/impressoras.h"
#include "sales/venda.h"
#include "support/dialogosteste.h"
#include "support/estacaoteste.h"
#include "support/filho.h"
#include "support/impressorateste.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/portas.h"
#include "support/respostasdialogos.h"
#include "support/ruasfixture.h"
#include "support/servidorhttp.h"
#include "support/telacardapio.h"
#include "support/testdatabase.h"

#include "primeirodia/telasloja.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QScopeGuard>

#include <functional>
#include <memory>

using namespace LojaTeste;
using namespace TelasLoja;

namespace {

// Station name that sessaoDoAdmin() puts in gHostName; impressoraDoBalcao() expects the printer
// screen to offer this same name.
const QString kHost = QStringLiteral("caixa-nova");
// Shared by the capture object and the printer path typed in impressoraDoBalcao(). The two must
// agree, or the capture would be set up for a port that no printer row uses.
const QString kPorta = QStringLiteral("usb002");
// The store's id at the online service: it goes into gIdPizzaria and ends the request paths, as in
// /itens/happyhour/41.
const int kIdOnline = 41;

// Tuesday.
QDateTime momento(int hora, int minuto = 0)
{
    // The weekday matters as much as the hour: happyHour() ticks the Tuesday box and expects day
    // 2, with the window's start and end on this same date. Moving the date means changing that
    // step too.
    return QDateTime(QDate(2026, 3, 10), QTime(hora, minuto));
}

QString texto(QWidget *tela, const char *rotulo)
{
    return filho<QLabel>(tela, rotulo)->text();
}

QJsonObject corpo(const ServidorHttp::Pedido &p)
{
    // A body that is not valid JSON gives an empty object, so the comparison that uses it fails
    // instead of crashing.
    return QJsonDocument::fromJson(p.corpo).object();
}

QStringList caminhos(const ServidorHttp &s)
{
    // One line per request, method and path joined by a space, in the order pedidos() returns
    // them. Comparing the whole list also catches a request too many.
    QStringList l;
    for (const ServidorHttp::Pedido &p : s.pedidos())
        l << QString::fromLatin1(p.metodo + ' ' + p.caminho);
    return l;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, so the declarations below are the
// script of the day. A failed check ends only its own slot and the later ones still run, so the
// first failure in the report is the one to look at. A slot run alone by name lacks the rows the
// earlier ones write.
class TstPrimeiroDia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs before each test slot, and before each data row of clienteEncontrado().
    void init();

    // A new step belongs after the steps whose rows it reads: precos() needs the items of
    // produtos(), cardapio() needs the prices and the sections, bordasDasPizzas() needs the
    // catalogue entries.
    void lojaNova();
    void dadosDaLoja();
    void mesas();
    void impressoraDoBalcao();
    void produtos();
    void precos();
    void secoes();
    void cardapio();
    void bordasDasPizzas();
    void setoresDeImpressao();
    void happyHour();
    void areasDeEntrega();
    void faixaDeDistancia();
    void ruaNovaPeloCep();
    void clienteComDoisEnderecos();
    // Qt Test pairs this with clienteEncontrado() by the _data suffix and does not run it as a
    // step of its own.
    void clienteEncontrado_data();
    void clienteEncontrado();
    void equipe();
    void formaDePagamento();
    void aberturaDoCaixa();
    void pedidoPorTelefone();
    void reimpressaoDaEntrega();
    void saidaEAcerto();
    void refrigeranteForaDoHappyHour();
    void apagarItemDoPedido();
    void desligarItem();
    void vendaNoBalcao();
    void trocaParaOCaixa();
    void ruaDigitadaSemInternet();
    void pedidoNaMesa();

private:
    // The session the login leaves for the store's administrator on the
    // cashier's station.
    void sessaoDoAdmin();
    // The cashier logged in on the same station.
    void sessaoDoCaixa();
    int idPreco(const QString &codigo, const QString &tamanho);
    int idCardapio(const QString &codigo, const QString &tamanho);
    // The sales screen as the station opens it; its printer combo routes
    // the finished sales.
    std::unique_ptr<Venda> abrirVenda();
    // A large pizza, half calabresa and half mussarela, sold at the counter
    // and paid with 100 in cash; the bill's total and change as shown.
    void venderPizzaNoBalcao(Venda *v, QString *total, QString *troco);

    // The one database of the whole run. It is not emptied between steps, which is what lets them
    // build on each other.
    std::unique_ptr<TestDatabase> m_db;
    // Declared before m_balcao, so that the capture object is destroyed first and the folder is
    // removed after it.
    QTemporaryDir m_captura;
    std::unique_ptr<CapturaImpressora> m_balcao;
    std::unique_ptr<ServidorHttp> m_online;
    std::unique_ptr<ServidorHttp> m_ceps;
    // Filled by criarLojaNova() in initTestCase().
    QString m_senhaAdmin;

    // What the steps leave for the next ones.
    int m_cliente = 0;
    // Kept in the object because Qt Test calls the slots on one instance. Zero means that the step
    // which sets the id has not done so.
    int m_enderecoRua = 0;
    int m_enderecoCondominio = 0;
    int m_pedido = 0;
};

void TstPrimeiroDia::initTestCase()
{
    // The clock is fixed before the database is made and before any screen opens, so whatever
    // reads the time through Relogio sees 10:00 from the start.
    Relogio::fixar(momento(10));
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    // Also hands back the administrator's password, kept in m_senhaAdmin. The checks in this slot
    // stop the run early: when initTestCase() fails, Qt Test runs none of the steps.
    QVERIFY2(criarLojaNova(*m_db, &m_senhaAdmin, &erro), qPrintable(erro));
    // The street register a store loads from its supplier.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));

    // The variable and the capture object get the same folder, so the folder must exist before
    // either is set. encodeName() turns the path into the bytes the file system uses, as qputenv()
    // takes bytes.
    QVERIFY(m_captura.isValid());
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(m_captura.path()));
    m_balcao.reset(new CapturaImpressora(m_captura.path(), kPorta));

    // The online service the store has an account with, and the postal-code lookup.
    m_online.reset(new ServidorHttp);
    // A server of its own, so that postal-code lookups are not counted among the requests to the
    // online service.
    m_ceps.reset(new ServidorHttp);
    QVERIFY(m_online->ok() && m_ceps->ok());
    // Answer for the online service from the start. happyHour() sets it again for itself, so that
    // it does not depend on what an earlier step left there.
    m_online->responder(200, R"({"status": true})");
    // Both addresses come from servers started just above, so they are known only now and must be
    // set before a screen makes a request.
    qputenv("PDV_ONLINE_URL", m_online->url().toUtf8());
    qputenv("PDV_CEP_URL", m_ceps->url().toUtf8());
    sessaoDoAdmin();
}

void TstPrimeiroDia::cleanupTestCase()
{
    // Environment variables, globals and the fixed clock belong to the process and not to this
    // object, so they are undone by hand. Qt Test calls this after the last step even when a step
    // failed.
    qunsetenv("PDV_PASTA_CAPTURA");
    qunsetenv("PDV_ONLINE_URL");
    qunsetenv("PDV_CEP_URL");
    gIdPizzaria = 0;
    Relogio::liberar();
}

void TstPrimeiroDia::init()
{
    // Brings back the administrator's session, so a step that calls sessaoDoCaixa() or changes one
    // of these globals need not restore it.
    sessaoDoAdmin();
}

// Needs m_db with its tables in place, since it queries both usuario and loja. The number of
// copies is read again on each call, so a value saved by one step counts from the next one; while
// loja is still empty, qMax() keeps it at 1. It leaves gLojaConfig and gQtdeMesas alone: those
// carry over from the save in dadosDaLoja().
void TstPrimeiroDia::sessaoDoAdmin()
{
    gHostName = kHost;
    // Looked up by name, so the session follows the row that criarLojaNova() wrote. lojaNova()
    // checks that the id is above zero.
    gIdUsuario = m_db->valor(QStringLiteral("select id_usuario from usuario where username='%1'")
                                 .arg(NovoBanco::usuarioAdmin())).toInt();
    gUsername = NovoBanco::usuarioAdmin();
    gNomeUsuario = QStringLiteral("Administrador");
    gTipoUsuario = 1;
    gTipoLoja = 0;
    gIdPizzaria = kIdOnline;
    gTemImpressora = true;
    gModoSpooler = 0;
    // As the main window reads it at the start: the store's copies, at least one.
    gNumVias = qMax(1, m_db->valor("select numvias from loja").toInt());
    // Set on each call and not left to their defaults, so that a step which turns one on cannot
    // change the steps after it.
    gImprimeCupom = false;
    gSatAtivo = 0;
    gAuditoria = false;
    gIfoodAtivo = false;
    gControleCozinha = QStringLiteral("0");
}

// Starts from the administrator's session to keep station, printer and online id the same, then
// replaces just the four user globals. The user caio must already be in the usuario table.
void TstPrimeiroDia::sessaoDoCaixa()
{
    sessaoDoAdmin();
    gIdUsuario = m_db->valor(QStringLiteral("select id_usuario from usuario where username='caio'")).toInt();
    gUsername = QStringLiteral("caio");
    gNomeUsuario = QStringLiteral("Caio Caixa");
    gTipoUsuario = 4;
}

// The code alone does not name a price line: 101 is Calabresa Grande at 40 and also Calabresa
// Broto at 30. The size settles which of the two is meant.
int TstPrimeiroDia::idPreco(const QString &codigo, const QString &tamanho)
{
    return m_db->valor(QStringLiteral("select id_preco from preco inner join tamanho on"
                                      " preco.id_tamanho=tamanho.id_tamanho where preco.id='%1'"
                                      " and tamanho.tamanho='%2'").arg(codigo, tamanho)).toInt();
}

// Goes from code and size to the price line, and from there to its catalogue entry. This gives one
// answer because cardapio() places each price line in a single section.
int TstPrimeiroDia::idCardapio(const QString &codigo, const QString &tamanho)
{
    return m_db->valor(QStringLiteral("select id_cardapio from cardapio where id_preco=%1")
                           .arg(idPreco(codigo, tamanho))).toInt();
}

// Nothing but the administrator: no menu, no areas, no customers.
void TstPrimeiroDia::lojaNova()
{
    QCOMPARE(m_db->contar("usuario"), 1);
    // Shows that the session set by init() found the administrator's row.
    QVERIFY(gIdUsuario > 0);
    for (const char *tabela : {"loja", "tipo", "tamanho", "item", "preco", "menu", "cardapio",
                               "entrega", "faixakm", "condominio", "cliente", "endereco", "pedido",
                               "impressoras"})
        QCOMPARE(m_db->contar(QLatin1String(tabela)), 0);
}

// The store's name and address (from the street register) and its delivery
// fees per neighbourhood.
void TstPrimeiroDia::dadosDaLoja()
{
    // Created before the screen, so it is already in place while the constructor and show() run.
    ModalDriver abertura;
    Estabelecimento tela(nullptr);
    tela.show();
    QVERIFY2(abertura.ok(), qPrintable(abertura.relatorio()));
    escrever(&tela, "lineEdit_nomeloja", QStringLiteral("Pizzaria Primeiro Dia"));
    // Only state, city, street and number are given here. The street type, the neighbourhood
    // Centro and the postal code 19990002 in the row checked below have to come from the street
    // register that initTestCase() loaded.
    QVERIFY(enderecoDaLoja(&tela, QStringLiteral("São Paulo"), QStringLiteral("Vila Fictícia"),
                           QStringLiteral("Brasil"), QStringLiteral("500")));
    // mesas() relies on this number: four tables, named 1 to 4.
    filho<QSpinBox>(&tela, "spinBox_mesas")->setValue(4);
    escrever(&tela, "lineEdit_comanda", QStringLiteral("100"));
    escrever(&tela, "lineEdit_couvert", QStringLiteral("0"));
    QTest::mouseClick(filho<QRadioButton>(&tela, "radioButton_bairro"), Qt::LeftButton);

    // The answer is queued before the click, because a modal box holds up the click until someone
    // closes it. The same order is kept in the later steps.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(&tela, "pushButton_salvar");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Dados alterados com sucesso!"});

    QCOMPARE(m_db->contar("loja"), 1);
    QCOMPARE(m_db->valor("select concat_ws('|', nome, endereco, numero, bairro, cidade, estado, cep)"
                         " from loja").toString(),
             QStringLiteral("Pizzaria Primeiro Dia|Avenida Brasil|500|Centro|Vila Fictícia|SP|19990002"));
    // The config column is a set of flags, so one bit is tested and the others are left free.
    QVERIFY(m_db->valor("select config from loja").toInt() & LojaConfig::entregaPorBairro);
    // The save must refresh the copy in memory too: init() does not reload it, and the later steps
    // run in this same process.
    QVERIFY(gLojaConfig & LojaConfig::entregaPorBairro);
}

// The four tables got their names with the store's save; the table screen
// lists them as they are.
void TstPrimeiroDia::mesas()
{
    // Set by the save in dadosDaLoja(), as nothing in the session setup touches it.
    QCOMPARE(gQtdeMesas, 4);
    QCOMPARE(m_db->valor("select group_concat(concat(numero, '=', nummesa) order by numero) from defmesa")
                 .toString(),
             QStringLiteral("1=1,2=2,3=3,4=4"));
    // No answer is queued and no record is allowed: opening the screen must not raise a box. The
    // query is repeated afterwards to prove that opening it did not rewrite the names.
    ModalDriver driver;
    ConfigMesas tela;
    tela.show();
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select group_concat(concat(numero, '=', nummesa) order by numero) from defmesa")
                 .toString(),
             QStringLiteral("1=1,2=2,3=3,4=4"));
}

// The one receipt printer of the cashier's station, for the counter and the
// kitchen tickets; the capture folder keeps its bytes.
void TstPrimeiroDia::impressoraDoBalcao()
{
    Impressoras tela;
    tela.IniciarTela(nullptr);
    tela.show();
    escrever(&tela, "lineEdit_printername", QStringLiteral("Balcao"));
    // The field is expected to take the station's own name, which sessaoDoAdmin() put in
    // gHostName, and so is not typed here.
    clicar(&tela, "pushButton_cadHost");
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_hostname")->text(), kHost);
    escrever(&tela, "lineEdit_path", kPorta);
    auto *modelo = filho<QComboBox>(&tela, "comboBox_modelo");
    // Chosen by its text, so the step does not depend on the position of the model in the list.
    // findText() gives -1 for an unknown text, which would leave the combo without a selection.
    modelo->setCurrentIndex(modelo->findText(QStringLiteral("Epson TM-T20")));
    filho<QCheckBox>(&tela, "checkBox_principal")->setChecked(true);
    filho<QCheckBox>(&tela, "checkBox_cozinha")->setChecked(true);
    ModalDriver driver;
    clicar(&tela, "pushButton_salvar");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The path is not saved as typed: with the main and kitchen boxes ticked, usb002 becomes
    // usb002:5 in the row.
    QCOMPARE(m_db->valor("select concat_ws('|', nome_sistema, hostname, path, fabricante) from impressoras")
                 .toString(),
             QStringLiteral("Balcao|%1|%2:5|6").arg(kHost, kPorta));
}

// "Cadastrar Produto": the kinds, the sizes and the items of the menu.
void TstPrimeiroDia::produtos()
{
    Produto tela;
    tela.IniciarTela(nullptr);
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastrar Produto"));
    ModalDriver driver;
    // Kinds and sizes go in first, because each item below picks its kind from the combo.
    for (const QString &tipo : {QStringLiteral("Pizza"), QStringLiteral("Bebida"), QStringLiteral("Adicional")}) {
        escrever(&tela, "lineEdit_tipo", tipo);
        clicar(&tela, "pushButton_inserirtipo");
    }
    // The order counts: the sizes are compared by id_tamanho here, and cardapio() sorts by it
    // again, so Grande must be entered before Broto.
    for (const QString &tamanho : {QStringLiteral("Grande"), QStringLiteral("Broto"), QStringLiteral("Lata"),
                                   QStringLiteral("Único")}) {
        escrever(&tela, "lineEdit_desctamanho", tamanho);
        clicar(&tela, "pushButton_instamanho");
    }
    // Kind, name and description, in the order the loop fills the fields.
    const QList<QStringList> itens = {{"Pizza", "Calabresa", "calabresa e cebola"},
                                      {"Pizza", "Mussarela", "queijo e tomate"},
                                      {"Adicional", "Borda Catupiry", "borda recheada"},
                                      {"Bebida", "Refrigerante", "lata 350 ml"}};
    for (const QStringList &i : itens) {
        QVERIFY(escolher(filho<QComboBox>(&tela, "comboBox_tipo"), i.at(0)));
        escrever(&tela, "lineEdit_nomeitem", i.at(1));
        escrever(&tela, "lineEdit_descricaoitem", i.at(2));
        clicar(&tela, "pushButton_novoitem");
    }
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(texto(&tela, "label_resitem"), QStringLiteral("(4)"));
    QCOMPARE(m_db->valor("select group_concat(tipo order by tipo) from tipo").toString(),
             QStringLiteral("Adicional,Bebida,Pizza"));
    QCOMPARE(m_db->valor("select group_concat(tamanho order by id_tamanho) from tamanho").toString(),
             QStringLiteral("Grande,Broto,Lata,Único"));
    QCOMPARE(m_db->valor("select group_concat(concat(item_nome, '/', tipo.tipo, '/', item_descricao)"
                         " order by item_nome) from item inner join tipo on item.id_tipo=tipo.id_tipo")
                 .toString(),
             QStringLiteral("Borda Catupiry/Adicional/borda recheada,Calabresa/Pizza/calabresa e cebola,"
                            "Mussarela/Pizza/queijo e tomate,Refrigerante/Bebida/lata 350 ml"));
}

// "Cadastrar Preço de Item": a code and a price per item and size.
void TstPrimeiroDia::precos()
{
    Preco tela;
    tela.IniciarTela(nullptr);
    tela.ConectarBanco(kIdOnline);
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastrar Preço de Item"));
    // Item, size, code and price. The sizes of one pizza share a code. Prices are typed both as 40
    // and as 7,00 with a decimal comma, and are expected in the table as 40.00 and 7.00.
    const QList<QStringList> linhas = {{"Calabresa", "Grande", "101", "40"}, {"Calabresa", "Broto", "101", "30"},
                                       {"Mussarela", "Grande", "102", "50"}, {"Mussarela", "Broto", "102", "35"},
                                       {"Borda Catupiry", "Único", "201", "6"},
                                       {"Refrigerante", "Lata", "301", "7,00"}};
    ModalDriver driver;
    for (const QStringList &l : linhas) {
        // The click picks the item by the name in column 1. The label is checked next, so that a
        // price is not entered for the wrong item.
        QVERIFY(clicarTexto(filho<QTableView>(&tela, "tableView_itens"), 1, l.at(0)));
        QCOMPARE(texto(&tela, "label_nomeitem"), l.at(0));
        QVERIFY(escolher(filho<QComboBox>(&tela, "comboBox_tamanhoitem"), l.at(1)));
        escrever(&tela, "lineEdit_id", l.at(2));
        escrever(&tela, "lineEdit_preco", l.at(3));
        clicar(&tela, "pushButton_inserir");
    }
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QTableView>(&tela, "tableView_precos")->model()->rowCount(), 6);
    // Sorted by code and then by price, so Broto at 30.00 comes before Grande at 40.00 although it
    // was entered after it.
    QCOMPARE(m_db->valor("select group_concat(concat(item_nome, '/', tamanho, '/', id, '/', preco, '/', ativo)"
                         " order by id, preco) from preco inner join item on preco.id_item=item.id_item"
                         " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho").toString(),
             QStringLiteral("Calabresa/Broto/101/30.00/1,Calabresa/Grande/101/40.00/1,"
                            "Mussarela/Broto/102/35.00/1,Mussarela/Grande/102/50.00/1,"
                            "Borda Catupiry/Único/201/6.00/1,Refrigerante/Lata/301/7.00/1"));
}

// Menu sections and the option group of the crusts.
void TstPrimeiroDia::secoes()
{
    Menu tela;
    tela.IniciarTela(nullptr);
    tela.show();
    struct Secao {
        const char *nome, *tipo, *maximo, *ordem;
    };
    // Name, radio button, largest number of choices and position. The third line is saved as
    // Bordas/2/1/127: the option button gives type 2, the 1 is the maximum typed, and 127 is
    // stored in diasemana though this step sets no days.
    const Secao secoes[] = {{"Pizzas", "radioButton_menu", "2", "1"},
                            {"Bebidas", "radioButton_menu", "1", "2"},
                            {"Bordas", "radioButton_adicional", "1", "3"}};
    ModalDriver driver;
    for (const Secao &s : secoes) {
        QTest::mouseClick(filho<QRadioButton>(&tela, s.tipo), Qt::LeftButton);
        escrever(&tela, "lineEdit_menu", QString::fromUtf8(s.nome));
        escrever(&tela, "lineEdit_maxsel", QString::fromLatin1(s.maximo));
        escrever(&tela, "lineEdit_sequencia", QString::fromLatin1(s.ordem));
        clicar(&tela, "pushButton_novo");
    }
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 0, qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select group_concat(concat(itemmenu, '/', tipomenu, '/', opcoes, '/', diasemana)"
                         " order by sequencia) from menu").toString(),
             QStringLiteral("Pizzas/1/2/127,Bebidas/1/1/127,Bordas/2/1/127"));
}

// The catalogue builder puts the price lines into their sections.
void TstPrimeiroDia::cardapio()
{
    CardapioTeste tela;
    tela.show();
    // Section names and the codes that go into each. A code brings its sizes along, so 101 and 102
    // make four entries.
    const QList<QPair<QString, QStringList>> secoes = {
        {"Pizzas", {"101", "102"}}, {"Bebidas", {"301"}}, {"Bordas", {"201"}}};
    for (const auto &s : secoes) {
        TelaCardapio::escolherMenu(&tela, s.first);
        QVERIFY(tela.menu() > 0);
        // The price table stays the same from one section to the next. Without this, lines still
        // selected from the previous section would be inserted again in the new one.
        TelaCardapio::precos(&tela)->clearSelection();
        QVERIFY(selecionarTextos(TelaCardapio::precos(&tela), Cardapio::PCodigo, s.second) > 0);
        // A new driver for each section, so textos() holds the message of this save alone.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        TelaCardapio::clicar(&tela, "pushButton_inserircardapio");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(), QStringList{"Itens gravados com sucesso!"});
    }
    TelaCardapio::escolherMenu(&tela, QStringLiteral("Pizzas"));
    QCOMPARE(TelaCardapio::entradas(&tela)->model()->rowCount(), 4);
    // Ordered by section position, code and size id, which puts 101/Grande before 101/Broto. The
    // full list also shows that no price line landed in a second section.
    QCOMPARE(m_db->valor("select group_concat(concat(menu.itemmenu, ':', preco.id, '/', tamanho.tamanho)"
                         " order by menu.sequencia, preco.id, tamanho.id_tamanho) from cardapio"
                         " inner join menu on cardapio.id_menu=menu.id_menu"
                         " inner join preco on cardapio.id_preco=preco.id_preco"
                         " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho").toString(),
             QStringLiteral("Pizzas:101/Grande,Pizzas:101/Broto,Pizzas:102/Grande,Pizzas:102/Broto,"
                            "Bebidas:301/Lata,Bordas:201/Único"));
}

// Every pizza offers the crusts.
void TstPrimeiroDia::bordasDasPizzas()
{
    Submenu tela;
    tela.IniciarTela(nullptr);
    tela.show();
    QVERIFY(escolher(filho<QComboBox>(&tela, "comboBox_menu"), QStringLiteral("Pizzas")));
    auto *entradas = filho<QTableView>(&tela, "tableView_itens");
    QCOMPARE(entradas->model()->rowCount(), 4);
    // One group for four selected entries gives the four submenu rows counted at the end.
    entradas->selectAll();
    auto *grupos = filho<QListView>(&tela, "listView_submenu");
    // The row is found by name. indexOf() gives -1 when the group is absent, and the check stops
    // the step before that is used as a row.
    const int bordas = coluna(grupos, 0).indexOf(QStringLiteral("Bordas"));
    QVERIFY(bordas >= 0);
    grupos->selectionModel()->select(grupos->model()->index(bordas, 0), QItemSelectionModel::Select);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_inserirsubmenu"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Submenu(s) inserido(s)"});
    // Both ends of the link are tested, the Bordas group and the entries of Pizzas, so rows tying
    // other sections together would not make up the count.
    QCOMPARE(m_db->contar("submenu", "id_menu=(select id_menu from menu where itemmenu='Bordas')"
                                     " and id_cardapio in (select id_cardapio from cardapio where id_menu="
                                     "(select id_menu from menu where itemmenu='Pizzas'))"),
             4);
}

// Every item prints on the main ticket and in the kitchen.
void TstPrimeiroDia::setoresDeImpressao()
{
    ConfigPrt tela;
    tela.show();
    filho<QCheckBox>(&tela, "checkBox_cozinha")->setChecked(true);
    ModalDriver driver;
    // Two answers in the order they are needed: first the confirmation, then the closing message.
    // That is why the check below looks at the last text and not at the whole list.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(&tela, "pushButton_allitens");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Itens gravados com sucesso!"));
    QCOMPARE(m_db->contar("item", "cean='5'"), 4);
}

// The drink's happy hour: Tuesdays from 18:00 to 20:00 at R$ 5.00; the online
// service hears of the window and of the price.
void TstPrimeiroDia::happyHour()
{
    m_online->responder(200, R"({"status": true})");
    // The server keeps its requests for the whole run. The count taken here lets the end of the
    // step look only at those it caused.
    const int antes = m_online->pedidos().size();
    Promocao tela;
    tela.IniciarTela(nullptr);
    tela.show();
    filho<QTabWidget>(&tela, "tabWidget")->setCurrentIndex(2);
    QVERIFY(escolher(filho<QComboBox>(&tela, "comboBox_menuHH"), QStringLiteral("Bebidas")));
    auto *lista = filho<QTableView>(&tela, "tableView_hh");
    // Column 5 of this list holds the item's name; the price edited further down is in column 9.
    QVERIFY(clicarTexto(lista, 5, QStringLiteral("Refrigerante")));
    QCOMPARE(texto(&tela, "label_itemHH"), QStringLiteral("Refrigerante"));
    filho<QTimeEdit>(&tela, "timeEdit_ini")->setTime(QTime(18, 0));
    filho<QTimeEdit>(&tela, "timeEdit_fim")->setTime(QTime(20, 0));
    filho<QCheckBox>(&tela, "checkBox_ter_hh")->setChecked(true);
    {
        // Lives only in this block, so it is gone before the keypad part sets up its own driver
        // with other answers.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicar(&tela, "pushButton_gravar_hh");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos().last(), QStringLiteral("Gravação de dados Ok!"));
    }
    const int refri = idPreco(QStringLiteral("301"), QStringLiteral("Lata"));
    // Start and end are expected as seconds since the epoch, 18:00 and 20:00 of the fixed day,
    // followed by the 2 for Tuesday. The screen is given only times, so the date has to come from
    // the clock.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', startDate, endDate, diaSemana) from promocao"
                                        " where tipoPromo=2 and idPreco=%1").arg(refri)).toString(),
             QStringLiteral("%1|%2|2").arg(momento(18).toSecsSinceEpoch()).arg(momento(20).toSecsSinceEpoch()));

    // The happy-hour price, typed on the keypad in its column.
    const int linha = coluna(lista, 5).indexOf(QStringLiteral("Refrigerante"));
    // The row is looked up after the window was saved, and not carried over from the first click,
    // so it holds even if the save reordered the list.
    QVERIFY(linha >= 0);
    {
        ModalDriver driver;
        // Keypad first, then the closing message: the answers must be queued before the signal
        // below opens the keypad.
        responderKeypad(driver, QStringLiteral("5"));
        driver.responder(QMessageBox::Ok);
        // The signal is sent directly with the index of the price cell, so the step does not
        // depend on the cell being visible or on mouse timing.
        emit lista->doubleClicked(lista->model()->index(linha, 9));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos().last(), QStringLiteral("Gravação de dados Ok!"));
    }
    QCOMPARE(m_db->valor(QStringLiteral("select promocao from preco where id_preco=%1").arg(refri)).toDouble(),
             5.0);
    const QList<ServidorHttp::Pedido> pedidos = m_online->pedidos().mid(antes);
    // One request for the window and one for the price. A repeated or extra request fails here,
    // before the positions are used.
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos.at(0).caminho, QByteArray("/itens/happyhour/") + QByteArray::number(kIdOnline));
    QCOMPARE(corpo(pedidos.at(0)).value("id").toString(), QStringLiteral("301"));
    QCOMPARE(corpo(pedidos.at(0)).value("diasemana").toInt(), 2);
    QCOMPARE(pedidos.at(1).caminho, QByteArray("/itens/pricehh/") + QByteArray::number(kIdOnline));
    // The whole object is compared, so an extra field fails too. The price typed as 5 must go out
    // as the text 5.00. The added parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    QCOMPARE(corpo(pedidos.at(1)), (QJsonObject{{"id", "301"}, {"preco", "5.00"}}));
}

#include "primeirodia/entrega.inc"
#include "primeirodia/venda.inc"
#include "primeirodia/reimpressao.inc"
#include "primeirodia/mesa.inc"

// Supplies main() with the application object the widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstPrimeiroDia)
#include "tst_primeirodia.moc"
