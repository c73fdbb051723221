// Sales by category of a cash session: the sessions list, the switch by
// double click, the sold rule, a read that fails, and the report queued for
// the cashier's printer.

#include "core/globais.h"
#include "core/relogio.h"
#include "reports/vendascategoria.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/gatilhofalha.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

const QString kImpressora = QStringLiteral("balcao:caixa1");

qint64 instante(int dia, int hora)
{
    return QDateTime(QDate(2026, 3, dia), QTime(hora, 0)).toSecsSinceEpoch();
}

// "Categoria|Tamanho|Total" of each row of the category list.
QStringList categorias(QWidget *t)
{
    QStringList r;
    QAbstractItemModel *m = filho<QTableView>(t, "tableView_totalcategoria")->model();
    for (int i = 0; m && i < m->rowCount(); ++i)
        r << QStringLiteral("%1|%2|%3").arg(m->index(i, 0).data().toString(),
                                            m->index(i, 1).data().toString(),
                                            QString::number(m->index(i, 2).data().toDouble()));
    return r;
}

QString rotulos(QWidget *t)
{
    return filho<QLabel>(t, "label_data")->text() + QLatin1Char(' ')
        + filho<QLabel>(t, "label_hora")->text();
}

} // namespace

class TstVendasCategoria : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sessoes();
    void soVendidos_data();
    void soVendidos();
    void sessoesNaoLidas();
    void vendasNaoLidas();
    void semSessoes();
    void imprimir();
    void impressoraDesconhecida();
    void insercaoRecusada();
    void avisoServidor_data();
    void avisoServidor();

private:
    std::unique_ptr<VendasCategoria> abrir();
    std::unique_ptr<TestDatabase> m_db;
};

void TstVendasCategoria::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringList{
        "insert into tipo (id_tipo, tipo) values (1,'Salgada'),(2,'Refri')",
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')",
        "insert into item (id_item, id_tipo, item_nome) values (1,1,'Calabresa'),(2,2,'Cola')",
        "insert into preco (id_preco, id_item, id_tamanho, preco) values (1,1,1,50),(2,2,2,6)",
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2)",
        // Day 1: a pizza and two colas; day 2: three colas and two halves.
        "insert into pedido (id_pedido, status) values (1,16),(2,1)",
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao) values"
                       " (1,1,%1,1,1),(1,2,%1,2,1),(2,2,%2,3,1),(2,1,%2,1,2),(2,1,%2,1,2)")
            .arg(instante(1, 12)).arg(instante(2, 12)),
        // Day 2 also: a cancelled order of four colas and one of five pizzas
        // still waiting to be accepted.
        "insert into pedido (id_pedido, status) values (3,32),(4,128)",
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao) values"
                       " (3,2,%1,4,1),(4,1,%1,5,1)")
            .arg(instante(2, 13)),
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values"
        " ('balcao','balcao','caixa1','COM9',6)"}));
}

void TstVendasCategoria::init()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from fechamentocaixa", "delete from fila_impressao", "delete from servidores",
        QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, hor_abertura, horario) values"
                       " (7,3,%1,%2),(8,3,%3,%4)")
            .arg(instante(1, 8)).arg(instante(1, 20)).arg(instante(2, 8)).arg(instante(2, 20))}));
    Relogio::fixar(QDateTime(QDate(2026, 3, 3), QTime(10, 0)));
    gHostName = QStringLiteral("caixa1");
    gModoSpooler = 0;
}

void TstVendasCategoria::cleanup()
{
    Relogio::liberar();
    gModoSpooler = 0;
    // The notice socket made by the printing layer goes with each case.
    delete gSocket;
    gSocket = nullptr;
}

std::unique_ptr<VendasCategoria> TstVendasCategoria::abrir()
{
    std::unique_ptr<VendasCategoria> t(new VendasCategoria(nullptr));
    t->setupData(nullptr, kImpressora);
    t->show();
    return t;
}

// The newest session first; a double click on any cell of another switches.
void TstVendasCategoria::sessoes()
{
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QStringLiteral("Total por Categoria"));
    auto *lista = filho<QTableView>(t.get(), "tableView_fechamento");
    QCOMPARE(lista->model()->rowCount(), 2);
    for (int c = 0; c < 7; ++c)
        QCOMPARE(lista->isColumnHidden(c), c < 3);
    QCOMPARE(lista->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data Abertura"));
    QCOMPARE(rotulos(t.get()), QStringLiteral("02/03/2026 08:00:00"));
    QCOMPARE(categorias(t.get()), (QStringList{"Salgada|Grande|1", "Refri|Lata|3"}));

    QMetaObject::invokeMethod(lista, "doubleClicked", Q_ARG(QModelIndex, lista->model()->index(1, 6)));
    QCOMPARE(rotulos(t.get()), QStringLiteral("01/03/2026 08:00:00"));
    QCOMPARE(categorias(t.get()), (QStringList{"Salgada|Grande|1", "Refri|Lata|2"}));
}

void TstVendasCategoria::soVendidos_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("colas");
    QTest::newRow("ENTRADA") << 1 << 9;
    QTest::newRow("FINALIZADO") << 16 << 9;
    QTest::newRow("AGENDAMENTO") << 1024 << 9;
    QTest::newRow("CANCELADO") << 32 << 3;
    QTest::newRow("CANC. REQ.") << 8192 << 3;
    QTest::newRow("CANC IFOOD") << 32384 << 3;
    QTest::newRow("INTEGRAÇÂO") << 128 << 3;
    QTest::newRow("INTEGR AGEND") << 4096 << 3;
}

// The lines of an order count as the cash totals and "Diários" count it:
// only while it is sold. The order of six colas moves through the statuses;
// the fixture's cancelled and waiting orders never count.
void TstVendasCategoria::soVendidos()
{
    QFETCH(int, status);
    QFETCH(int, colas);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status) values (5,%1)").arg(status),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao)"
                       " values (5,2,%1,6,1)").arg(instante(2, 14))}));
    auto t = abrir();
    const QStringList esperado = {"Salgada|Grande|1", QStringLiteral("Refri|Lata|%1").arg(colas)};
    const QStringList lido = categorias(t.get());
    QVERIFY(m_db->exec(QStringList{"delete from pedido_detalhe where id_pedido=5",
                                   "delete from pedido where id_pedido=5"}));
    QCOMPARE(lido, esperado);
}

// The sessions cannot be read: the window says so and the empty list is
// marked as never read, not shown as a store without sessions.
void TstVendasCategoria::sessoesNaoLidas()
{
    QVERIFY(m_db->exec("rename table fechamentocaixa to fechamentocaixa_fora"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    std::unique_ptr<VendasCategoria> t(new VendasCategoria(nullptr));
    t->setupData(nullptr, kImpressora);
    QVERIFY(m_db->exec("rename table fechamentocaixa_fora to fechamentocaixa"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Total por Categoria"});
    QCOMPARE(driver.textos(),
             QStringList{"Erro na leitura de dados!\nNão foi possível ler as sessões de caixa."});
    t->show();
    auto *aviso = filho<QLabel>(t.get(), "label_desatualizada");
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), QStringLiteral("Lista não lida."));
    QCOMPARE(rotulos(t.get()), QStringLiteral(" "));
}

// Another session's figures cannot be read: the window says so and keeps the
// figures and labels it showed, marked with the time they were read; the next
// read that works takes the mark away.
void TstVendasCategoria::vendasNaoLidas()
{
    auto t = abrir();
    auto *aviso = filho<QLabel>(t.get(), "label_desatualizada");
    QVERIFY(!aviso->isVisible());
    auto *lista = filho<QTableView>(t.get(), "tableView_fechamento");
    Relogio::fixar(QDateTime(QDate(2026, 3, 3), QTime(10, 25)));

    QVERIFY(m_db->exec("rename table pedido_detalhe to pedido_detalhe_fora"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QMetaObject::invokeMethod(lista, "doubleClicked", Q_ARG(QModelIndex, lista->model()->index(1, 4)));
    QVERIFY(m_db->exec("rename table pedido_detalhe_fora to pedido_detalhe"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Total por Categoria"});
    QCOMPARE(driver.textos(),
             QStringList{"Erro na leitura de dados!\nNão foi possível ler as vendas por categoria."});
    QCOMPARE(rotulos(t.get()), QStringLiteral("02/03/2026 08:00:00"));
    QCOMPARE(categorias(t.get()), (QStringList{"Salgada|Grande|1", "Refri|Lata|3"}));
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), QStringLiteral("Lista de 10:00, não atualizada."));

    QMetaObject::invokeMethod(lista, "doubleClicked", Q_ARG(QModelIndex, lista->model()->index(1, 4)));
    QCOMPARE(rotulos(t.get()), QStringLiteral("01/03/2026 08:00:00"));
    QCOMPARE(categorias(t.get()), (QStringList{"Salgada|Grande|1", "Refri|Lata|2"}));
    QVERIFY(!aviso->isVisible());
}

// No session: empty labels and list; "Imprimir" queues nothing.
void TstVendasCategoria::semSessoes()
{
    QVERIFY(m_db->exec("delete from fechamentocaixa"));
    auto t = abrir();
    QCOMPARE(rotulos(t.get()), QStringLiteral(" "));
    QCOMPARE(categorias(t.get()), QStringList());
    ModalDriver driver;
    filho<QPushButton>(t.get(), "pushButton_imprimir")->click();
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

// One kind-12 job per click, for the chosen session, on the address's printer.
void TstVendasCategoria::imprimir()
{
    auto t = abrir();
    ModalDriver driver;
    filho<QPushButton>(t.get(), "pushButton_imprimir")->click();
    filho<QPushButton>(t.get(), "pushButton_imprimir")->click();
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    const QString esperado = QStringLiteral("12/8/%1//0/0").arg(
        m_db->valor("select id_impressora from impressoras where nome_sistema='balcao'").toInt());
    QCOMPARE(m_db->contar("fila_impressao"), 2);
    QCOMPARE(m_db->valor("select group_concat(distinct concat(tipo,'/',pedido,'/',id_prt,'/',"
                         "ifnull(arquivo,''),'/',nummesa,'/',comanda)) from fila_impressao").toString(),
             esperado);
}

void TstVendasCategoria::impressoraDesconhecida()
{
    std::unique_ptr<VendasCategoria> t(new VendasCategoria(nullptr));
    t->setupData(nullptr, QStringLiteral("cozinha:caixa1"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_imprimir")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Imprimir"});
    QCOMPARE(driver.textos(), QStringList{"Impressora não encontrada!"});
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

void TstVendasCategoria::insercaoRecusada()
{
    auto t = abrir();
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar(QStringLiteral("fila_impressao"), QStringLiteral("before insert")));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    filho<QPushButton>(t.get(), "pushButton_imprimir")->click();
    const bool ok = driver.aguardar() && driver.ok();
    gatilhos.desfazer();
    QVERIFY2(ok, qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

void TstVendasCategoria::avisoServidor_data()
{
    QTest::addColumn<int>("modo");
    QTest::newRow("servidor de impressão") << 3;
    QTest::newRow("por evento") << 1;
}

// Mode 3 tells the printer's station, without a shared socket of the window;
// another mode tells nobody (the mode-3 notice that follows comes alone).
void TstVendasCategoria::avisoServidor()
{
    QFETCH(int, modo);
    ServidorImpressaoTeste servidor(QStringLiteral("caixa1"));
    QVERIFY(servidor.ok());
    QVERIFY(!gSocket);
    auto t = abrir();
    gModoSpooler = modo;
    filho<QPushButton>(t.get(), "pushButton_imprimir")->click();
    if (modo != 3) {
        gModoSpooler = 3;
        filho<QPushButton>(t.get(), "pushButton_imprimir")->click();
    }
    QTRY_COMPARE(servidor.avisos(), QByteArrayList{"caixa1:print"});
    // No second notice.
    QCOMPARE(servidor.avisos().size(), 1);
    QCOMPARE(m_db->contar("fila_impressao"), 2 - (modo == 3));
}

QTEST_MAIN(TstVendasCategoria)
#include "tst_vendascategoria.moc"
