/*
 * Tests the order detail dialog: what it shows, what it puts in the print queue, how it notifies
 * the print server, and its map, coupon and return actions. initTestCase() loads the menu, two
 * orders and two printers once, and the tests share them; init() resets the clock, the queue, the
 * servers and the status of order 1234. The dialog takes its order from a row of a list model, so
 * a test first fills m_lista through QueryUtility::LerPedidos and then passes an index to
 * IniciarTela(). Print jobs are checked as rows of fila_impressao, while boxes and dialogs are
 * answered by a ModalDriver queued before the click.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/showorder.h"
#include "orders/textospedido.h"
#include "support/capturalog.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {

// The station the tests run as. Printers are handed to the dialog as "name:host", and most of
// these texts end in this host.
const QString kHost = QStringLiteral("caixa-show");

// Seconds since the epoch for a time on 15 March 2026, in local time. The fixture, the list filter
// and the fixed clock share this day, so as(0, 0) to as(23, 59) takes in both orders.
qint64 as(int hora, int minuto)
{
    return QDateTime(QDate(2026, 3, 15), QTime(hora, minuto)).toSecsSinceEpoch();
}

// Records the fiscal coupon call instead of opening the coupon dialog.
class ShowOrderTeste : public ShowOrder
{
public:
    // An id or total of -1 means that the coupon was not asked for.
    int cupomPedido = -1;
    double cupomTotal = -1;
    QString cupomCpf;

protected:
    void emitirNotaFiscalPedido(int id, double total, const QString &cpf) override
    {
        cupomPedido = id;
        cupomTotal = total;
        cupomCpf = cpf;
    }
};

// Receives the links the dialog opens in the browser.
class Navegador : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abertos;
public slots:
    // Has to stay a slot with this name and a QUrl argument, because QDesktopServices calls it by
    // name.
    void abrir(const QUrl &url) { abertos << url; }
};

} // namespace

class TstShowOrder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void mostrarPedido();
    void relerSoPratolivre_data();
    void relerSoPratolivre();

    void imprimirPedido_data();
    void imprimirPedido();
    void imprimirComanda_data();
    void imprimirComanda();
    void avisoServidor_data();
    void avisoServidor();
    void impressoraDaPagina_data();
    void impressoraDaPagina();

    void mapa_data();
    void mapa();
    void cupomFiscal();
    void atalhoDevolucao();

private:
    void abrir(ShowOrder &tela, int idPedido);
    int fila(const QString &condicao = QString());
    QScopedPointer<TestDatabase> m_db;
    // Given to the dialogs by pointer together with an index into it, so as a member it outlives
    // them. Each LerPedidos call fills it again, after which indexes taken earlier must not be
    // used.
    QSqlQueryModel m_lista;
};

void TstShowOrder::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Order 1234 has two line groups, told apart by hora: at 20:30 two flavours and an edge, at
    // 20:31 two drinks. Its total of 1250 is not the sum of its lines (80) but is above a
    // thousand, which cupomFiscal() needs. Order 1235 has no customer, address or lines and was
    // entered by PRATOLIVRE. The printer balcao belongs to this station and cozinha to
    // cozinha-host.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1,1,'Calabresa'),(2,1,'Mussarela'),(3,1,'Borda'),(4,1,'Suco')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',40),(2,2,1,'102',50),(3,3,1,'301',5),(4,4,2,'201',12.5)"),
        // Pizzas allow two flavours; the edges are add-ons; drinks allow one option.
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu, opcoes) values"
                       " (1,'Pizzas',1,2),(2,'Bordas',2,2),(3,'Bebidas',1,1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,1,2),(3,2,3),(4,3,4)"),
        QStringLiteral("delete from loja"),
        // Order lists with the neighbourhood of the address itself.
        QStringLiteral("insert into config (tag, valor) values (63,'CEPNOVO')"),
        QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, coord)"
                       " values ('Pizzaria','Rua A','10','Centro','Santos','SP',' ')"),
        QStringLiteral("insert into cliente (id_cliente, nome) values (1,'Ana')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, bairro,"
                       " cidade, cep, coord) values (1,1,'Rua B','7','Gonzaga','Santos',"
                       "'11060000',' ')"),
        QStringLiteral("insert into pedido (id_pedido, status, user_entrada, user_entrega,"
                       " id_cliente, id_endereco, total, entrega, horario, cpf, nickname,"
                       " obsfinal) values"
                       " (1234,2,'maria','moto',1,1,1250,5,%1,'12345678909','',''),"
                       " (1235,16,'PRATOLIVRE','',0,0,10,0,%1,'','Pratolivre','')")
            .arg(as(20, 30)),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, obs) values"
                       " (1234,1,%1,1,40,2,'sem cebola'),(1234,2,%1,1,50,2,''),"
                       " (1234,3,%1,1,5,2,''),(1234,4,%2,2,12.5,2,'')")
            .arg(as(20, 30))
            .arg(as(20, 31)),
        QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname) values"
                       " ('balcao','balcao','%1'),('cozinha','cozinha','cozinha-host')")
            .arg(kHost),
    }));
    gHostName = kHost;
}

void TstShowOrder::init()
{
    // Half an hour after the orders' own time, so a job stamped with the current time can be told
    // from one stamped with the order's.
    Relogio::fixar(QDateTime(QDate(2026, 3, 15), QTime(21, 0)));
    gModoSpooler = 0;
    // The status goes back to 2 because imprimirPedido() changes it in the database, and the rows
    // from initTestCase() are not loaded again.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from fila_impressao"),
                                   QStringLiteral("delete from servidores"),
                                   QStringLiteral("update pedido set status=2 where id_pedido=1234")}));
}

void TstShowOrder::cleanupTestCase()
{
    Relogio::liberar();
}

void TstShowOrder::abrir(ShowOrder &tela, int idPedido)
{
    // Reads all the orders of the day and then looks for the id in column 0, so the tests do not
    // depend on how the list is sorted.
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QString(), 255, as(0, 0),
                             as(23, 59), &m_lista, false);
    int linha = -1;
    for (int i = 0; i < m_lista.rowCount(); ++i)
        if (m_lista.index(i, 0).data().toInt() == idPedido)
            linha = i;
    // If the order is missing, this returns before IniciarTela() and the test is marked as failed,
    // though the caller still goes on with a dialog that was never filled.
    QVERIFY(linha >= 0);
    // Both printers carry this station's host, although cozinha is registered under cozinha-host.
    tela.IniciarTela(nullptr, m_lista.index(linha, 0), &m_lista, QStringLiteral("balcao:%1").arg(kHost),
                     QStringLiteral("cozinha:%1").arg(kHost), nullptr);
}

// An empty condition counts the whole queue. Tests compare that count with a filtered one to show
// that no other job was added.
int TstShowOrder::fila(const QString &condicao)
{
    return m_db->contar(QStringLiteral("fila_impressao"), condicao);
}

void TstShowOrder::mostrarPedido()
{
    ShowOrder tela;
    abrir(tela, 1234);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Detalhamento de Pedido"));
    // The label shows the last three digits of the id: 1234 becomes 234.
    QCOMPARE(filho<QLabel>(&tela, "label_pedido")->text(), QStringLiteral("Pedido: 234"));
    QCOMPARE(filho<QLabel>(&tela, "label_data")->text(), QStringLiteral("15/03/26 20:30"));

    const QAbstractItemModel *grade = filho<QTableView>(&tela, "tableView_detalhe")->model();
    QVERIFY(grade);
    QStringList cabecalhos;
    for (int c = 0; c < grade->columnCount(); ++c)
        cabecalhos << grade->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(cabecalhos, (QStringList{"Qtde", "Descrição", "Categoria", "Tamanho", "Obs.",
                                      "Preço (R$)"}));
    // The price column holds the amount for the line. Each flavour gets half of the dearest price,
    // 50 / 2 = 25.00, even Calabresa, whose own price is 40. The edge stays at 5.00 although its
    // fracao is also 2, and the drinks give 2 x 12.5 = 25.00.
    QList<QStringList> linhas;
    for (int r = 0; r < grade->rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < grade->columnCount(); ++c)
            l << grade->index(r, c).data().toString();
        linhas << l;
    }
    // Flavours only in a section of two or more options and only for items,
    // each with its share of the item's price (the dearest flavour's).
    QCOMPARE(linhas, (QList<QStringList>{
                         {"1", "1/2 Calabresa", "Pizzas", "Grande", "sem cebola", "25.00"},
                         {"1", "1/2 Mussarela", "Pizzas", "Grande", "", "25.00"},
                         {"1", "Borda", "Bordas", "Grande", "", "5.00"},
                         {"2", "Suco", "Bebidas", "Lata", "", "25.00"}}));
    // The expected text comes from montaResumoPedido() itself, so this checks the data the dialog
    // passes to it and not the wording.
    QCOMPARE(filho<QTextBrowser>(&tela, "textBrowser_dados")->toPlainText(),
             montaResumoPedido(nullptr, 1234, QStringLiteral("moto"), QString(), QString(),
                               as(20, 30)));
    // Opening an order must not count as changing it.
    QVERIFY(!tela.getAlterado());
}

void TstShowOrder::relerSoPratolivre_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("balcão") << 1234 << false;
    QTest::newRow("PRATOLIVRE") << 1235 << true;
}

void TstShowOrder::relerSoPratolivre()
{
    QFETCH(int, pedido);
    QFETCH(bool, habilitado);
    ShowOrder tela;
    abrir(tela, pedido);
    QPushButton *reler = filho<QPushButton>(&tela, "pushButton_relerpedido");
    QCOMPARE(reler->isEnabled(), habilitado);
    // The caption is the same whether the button is enabled or not.
    QCOMPARE(reler->text(), QStringLiteral("F8 - Reler Pedido"));
}

void TstShowOrder::imprimirPedido_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("impressora");
    QTest::addColumn<QString>("mensagem");   // empty: one job queued

    const QString agendado =
        QStringLiteral("Pedidos Agendados não podem ser impressos antes do horário de preparo!");
    QTest::newRow("impresso") << 2 << "balcao:" + kHost << "";
    // Contrast with the status 1024 below: both rows are named as scheduled, but this one is
    // printed and that one is refused.
    QTest::newRow("integração agendada imprime") << 4096 << "balcao:" + kHost << "";
    QTest::newRow("agendado") << 1024 << "balcao:" + kHost << agendado;
    // This row and the next two are three ways of having no usable printer: no text at all, a host
    // with no name before it, and a name that is not in impressoras. All end in the same message.
    QTest::newRow("sem impressora") << 2 << "" << "Favor Selecionar Impressora!";
    QTest::newRow("impressora sem cadastro") << 2 << ":" + kHost << "Favor Selecionar Impressora!";
    QTest::newRow("nome desconhecido") << 2 << "sumiu:" + kHost << "Favor Selecionar Impressora!";
}

void TstShowOrder::imprimirPedido()
{
    QFETCH(int, status);
    QFETCH(QString, impressora);
    QFETCH(QString, mensagem);
    // Changed before the list is read, so the row handed to the dialog already carries the status
    // under test.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=%1 where id_pedido=1234").arg(status)));
    // Filtered by the order number, unlike in abrir(), so the order has to be the single row and
    // index 0 can be used.
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("1234"), 255,
                             as(0, 0), as(23, 59), &m_lista, false);
    QCOMPARE(m_lista.rowCount(), 1);
    ShowOrder tela;
    tela.IniciarTela(nullptr, m_lista.index(0, 0), &m_lista, impressora, QString(), nullptr);

    ModalDriver driver;
    if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_prtPedido"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (mensagem.isEmpty()) {
        QCOMPARE(driver.textos(), QStringList());
        // The fixture gives the printers no ids, so the id is looked up by name.
        const int idBalcao =
            m_db->valor(QStringLiteral("select id_impressora from impressoras where nome_sistema='balcao'")).toInt();
        // A reprint: the job carries the moment it was asked for.
        QCOMPARE(fila(QStringLiteral("id_prt=%1 and pedido=1234 and tipo=0 and nummesa=0"
                                     " and comanda=%2").arg(idBalcao).arg(Relogio::agoraSegundos())),
                 1);
        // The filtered count above found the right job; this one shows that it is the only job.
        QCOMPARE(fila(), 1);
    } else {
        QCOMPARE(driver.textos(), QStringList{mensagem});
        QCOMPARE(fila(), 0);
    }
}

void TstShowOrder::imprimirComanda_data()
{
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<int>("jobs");

    // Two different printers give a job each.
    QTest::newRow("duas impressoras") << "balcao:" + kHost << "cozinha:" + kHost << 2;
    // One printer in both places: each sector's ticket once.
    QTest::newRow("a mesma nas duas") << "balcao:" + kHost << "balcao:" + kHost << 1;
    // Both texts name the one registered printer cozinha, so the host part must not make it count
    // as two.
    QTest::newRow("a mesma, outro host") << "cozinha:" + kHost << "cozinha:cozinha-host" << 1;
    // This action needs both printers. With one missing, nothing is queued, not even for the
    // printer that is valid.
    QTest::newRow("só a primeira") << "balcao:" + kHost << "" << 0;
    QTest::newRow("só a segunda") << "" << "cozinha:" + kHost << 0;
    QTest::newRow("segunda sem cadastro") << "balcao:" + kHost << "sumiu:" + kHost << 0;
}

void TstShowOrder::imprimirComanda()
{
    QFETCH(QString, primeira);
    QFETCH(QString, segunda);
    QFETCH(int, jobs);
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("1234"), 255,
                             as(0, 0), as(23, 59), &m_lista, false);
    ShowOrder tela;
    tela.IniciarTela(nullptr, m_lista.index(0, 0), &m_lista, primeira, segunda, nullptr);
    ModalDriver driver;
    if (jobs == 0)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_prtComanda"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(fila(), jobs);
    // Equal to the unfiltered count, so every job has the ticket type, the order and the current
    // time.
    QCOMPARE(fila(QStringLiteral("tipo=32768 and pedido=1234 and comanda=%1")
                      .arg(Relogio::agoraSegundos())),
             jobs);
    // Counting distinct printers that exist in impressoras shows that the jobs are spread out: two
    // jobs must be on two registered printers, not both on one.
    if (jobs == 0)
        QCOMPARE(driver.textos(), QStringList{"Favor Selecionar Impressora!"});
    else
        QCOMPARE(m_db->valor(QStringLiteral("select count(distinct id_prt) from fila_impressao"
                                            " where id_prt in (select id_impressora from impressoras)"))
                     .toInt(),
                 jobs);
}

void TstShowOrder::impressoraDaPagina_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<QString>("estacao");
    QTest::addColumn<QString>("mensagem");

    const QString balcao = "balcao:" + kHost;
    const QString nome = QStringLiteral("Favor Selecionar Impressora!");
    // The %1 is filled with the name of the missing box, or with both names joined by " e " when
    // neither printer is set.
    const QString onde = QStringLiteral(
        "\n\nEscolha a impressora em %1 na página \"Delivery\" das impressoras do \"Painel de "
        "Controle\" da tela de vendas (quem escolhe é um usuário ADMIN ou GERENTE).");
    // Added just for F2, the action that uses both boxes.
    const QString duas = QStringLiteral(
        "\n\"F2 Imprimir Comanda\" usa as duas caixas: com uma impressora só, escolha-a nas duas "
        "(cada pedido sai uma vez).");
    QTest::newRow("F1 sem a primeira")
        << "pushButton_prtPedido" << "" << "" << kHost << nome + onde.arg("\"Cupom+Comanda\"");
    // A printer that is named but no longer registered is treated like an empty box.
    QTest::newRow("F1, impressora apagada")
        << "pushButton_prtPedido" << "sumiu:" + kHost << "" << kHost
        << nome + onde.arg("\"Cupom+Comanda\"");
    // The first box is set, so the message names the second one alone.
    QTest::newRow("F2 sem a segunda")
        << "pushButton_prtComanda" << balcao << "" << kHost << nome + onde.arg("\"Comanda\"") + duas;
    QTest::newRow("F2 sem nenhuma")
        << "pushButton_prtComanda" << "" << "" << kHost
        << nome + onde.arg("\"Cupom+Comanda\" e \"Comanda\"") + duas;
    // Nothing to choose at a station without printers.
    QTest::newRow("estação sem impressora") << "pushButton_prtPedido" << "" << "" << "sem-impressora" << nome;
}

// At a station that has a printer, a missing one is asked for by box and
// page; nothing is queued.
void TstShowOrder::impressoraDaPagina()
{
    QFETCH(QString, botao);
    QFETCH(QString, primeira);
    QFETCH(QString, segunda);
    QFETCH(QString, estacao);
    QFETCH(QString, mensagem);
    // The station is changed for the click alone. The last data row uses one with no printer
    // registered, where the message stays short.
    gHostName = estacao;
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("1234"), 255,
                             as(0, 0), as(23, 59), &m_lista, false);
    ShowOrder tela;
    // This name turns up in the expected text. imprimirPedido() sets no page and gets just the
    // short message at the same station.
    tela.setPaginaImpressoras(QStringLiteral("Delivery"));
    tela.IniciarTela(nullptr, m_lista.index(0, 0), &m_lista, primeira, segunda, nullptr);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, qPrintable(botao)), Qt::LeftButton);
    // Put back before the checks: a failed check returns at once, and init() does not restore the
    // station for the tests that follow.
    gHostName = kHost;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Imprimir"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    QCOMPARE(fila(), 0);
}

void TstShowOrder::avisoServidor_data()
{
    QTest::addColumn<bool>("temServidor");
    QTest::newRow("estação com servidor") << true;
    QTest::newRow("estação sem servidor") << false;
}

void TstShowOrder::avisoServidor()
{
    QFETCH(bool, temServidor);
    // The test server listens in both cases but starts out unregistered, so a notice sent without
    // looking at the registration would still be caught.
    ServidorImpressaoTeste servidor(ServidorImpressaoTeste::SemRegistro(), kHost);
    QVERIFY(servidor.ok());
    // Registered for cozinha-host, the host that the printer cozinha has in the database, and not
    // for the one in the text handed to the dialog.
    if (temServidor)
        QVERIFY(servidor.registrar(QStringLiteral("cozinha-host")));
    gModoSpooler = 3;
    // Cleared first, so the check after the click shows that printing set it.
    gSocketOk = false;
    ShowOrder tela;
    abrir(tela, 1234);
    // abrir() fills the list and opens with balcao as the first printer; this second call replaces
    // it with cozinha, whose host is another machine.
    tela.IniciarTela(nullptr, m_lista.index(0, 0), &m_lista,
                     QStringLiteral("cozinha:%1").arg(kHost), QString(), nullptr);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_prtPedido"), Qt::LeftButton);
    QCOMPARE(fila(), 1);
    QVERIFY(gSocketOk);
    // Without a registered server the job is still queued and gSocketOk is still true, but no
    // connection is made and nothing is sent.
    if (!temServidor) {
        QVERIFY(!gSocket || gSocket->state() == QAbstractSocket::UnconnectedState);
        QVERIFY2(!servidor.avisado(), servidor.recebido().constData());
        return;
    }
    // The notice arrives through the event loop, so the check is repeated until it is there. The
    // expected text is "caixa-show:print": the asking station, not the printer's host.
    QTRY_COMPARE(servidor.avisos(), QByteArrayList{QStringLiteral("%1:print").arg(kHost).toUtf8()});
    // gSocket is global and would otherwise stay connected after the local test server is gone.
    gSocket->abort();
}

// The route link follows the one rule of PDV_MAPA_URL (the customer picker's too).
void TstShowOrder::mapa_data()
{
    QTest::addColumn<QString>("valor");   // "-": not set
    QTest::addColumn<QString>("base");    // empty: nothing opens
    QTest::newRow("padrão") << "-" << "https://www.google.com";
    // The slash at the end is dropped, so joining it with "/maps/dir/" does not give a double
    // slash.
    QTest::newRow("definido") << "http://mapa.teste/" << "http://mapa.teste";
    // A variable that is set but empty opens nothing, while one that is not set gives the default
    // address.
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("outro esquema") << "file:///tmp" << "";
}

void TstShowOrder::mapa()
{
    QFETCH(QString, valor);
    QFETCH(QString, base);
    Navegador navegador;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &navegador, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &navegador, "abrir");
    // The file scheme has a handler as well, so a link wrongly opened for the last data row would
    // be recorded here and not passed on to the system.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &navegador, "abrir");
    if (valor == QLatin1String("-"))
        qunsetenv("PDV_MAPA_URL");
    else
        qputenv("PDV_MAPA_URL", valor.toUtf8());
    {
        ShowOrder tela;
        abrir(tela, 1234);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mapa"), Qt::LeftButton);
    }
    {
        // No customer and no JSON: the destination is empty.
        ShowOrder tela;
        abrir(tela, 1235);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_mapa"), Qt::LeftButton);
    }
    // The variable and the handlers are cleared before the checks, because a failed check returns
    // at once. The handlers point to the local navegador and must not outlast it.
    qunsetenv("PDV_MAPA_URL");
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (base.isEmpty()) {
        QVERIFY(navegador.abertos.isEmpty());
        return;
    }
    QCOMPARE(navegador.abertos.size(), 2);
    // The origin is the shop's address, "Rua A 10 Centro Santos SP" with its spaces encoded, and
    // the destination is the customer's cep.
    QCOMPARE(navegador.abertos.at(0).toString(QUrl::FullyEncoded),
             base + QStringLiteral("/maps/dir/Rua%20A%2010%20Centro%20Santos%20SP/11060000"));
    // Order 1235 has no address, so the link ends in the slash after the origin.
    QCOMPARE(navegador.abertos.at(1).toString(QUrl::FullyEncoded),
             base + QStringLiteral("/maps/dir/Rua%20A%2010%20Centro%20Santos%20SP/"));
}

void TstShowOrder::cupomFiscal()
{
    {
        ShowOrderTeste tela;
        abrir(tela, 1234);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cupomFiscal"), Qt::LeftButton);
        QCOMPARE(tela.cupomPedido, 1234);
        // From the order row: the list shows "1,250.00".
        QCOMPARE(tela.cupomTotal, 1250.);
        QCOMPARE(tela.cupomCpf, QStringLiteral("12345678909"));
    }
    // The coupon dialog of the order, run modally, with the customer's
    // document; the customer document stays out of the debug output.
    CapturaLog log;
    ShowOrder tela;
    abrir(tela, 1234);
    QString rotulo, documento;
    ModalDriver driver;
    // Runs while the coupon dialog is open. The texts are copied here because the dialog is closed
    // on the last line, which also lets the click below return.
    driver.responderDialogo([&](QWidget *dialogo) {
        rotulo = filho<QLabel>(dialogo, "label_pedido")->text();
        documento = filho<QLineEdit>(dialogo, "lineEdit_cpf")->text();
        dialogo->close();
    });
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cupomFiscal"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The id is again cut to its last three digits, and the total has no thousands separator.
    QCOMPARE(rotulo, QStringLiteral("Pedido:234   Valor:R$1250.00"));
    QCOMPARE(documento, QStringLiteral("12345678909"));
    // The capture began before the order was opened, so this covers opening the order and the
    // coupon dialog as well as closing it.
    QVERIFY(!log.registrou(QStringLiteral("12345678909")));
}

void TstShowOrder::atalhoDevolucao()
{
    ShowOrder tela;
    abrir(tela, 1234);
    tela.show();
    // Shortcuts reach the active window alone, so the key would be lost if it were sent earlier.
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    QCOMPARE(filho<QPushButton>(&tela, "pushButton_5")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) { w->close(); });
    QTest::keyClick(&tela, Qt::Key_S, Qt::ControlModifier);
    // Waits for the dialog to be answered before its record is read.
    QVERIFY(driver.aguardar());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 1);
    // The class name shows which dialog the shortcut opened; its contents are not looked at.
    QCOMPARE(driver.registros().first().classe, QStringLiteral("Devolucao"));

    // F6 is only in the button's text.
    ModalDriver nenhum;
    // Sent with no answer queued: the key must not open anything.
    QTest::keyClick(&tela, Qt::Key_F6);
    QVERIFY(nenhum.registros().isEmpty());
    QVERIFY(nenhum.ok());
}

QTEST_MAIN(TstShowOrder)
#include "tst_showorder.moc"
