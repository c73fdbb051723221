// A print job whose order could not be read (the connection to the server
// lost during the read, a table held by another session) stays in the queue:
// nothing is printed from a partial read, nothing is deleted, and the next
// pass once the server answers prints it, once. An order with nothing to
// print is still taken out of the queue.

#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_impressao.h"
#include "printing/gerenciadorimpressao.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

const QString kHost = QStringLiteral("caixa1");
const int kPedido = 301;
const int kVoltaMs = 15000;

} // namespace

class TstImpressaoLeitura : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void leituraFalhaMantemTrabalho_data();
    void leituraFalhaMantemTrabalho();
    void pedidoSemItensSaiDaFila();
    void impressoNaoRetiradoNaoSaiDeNovo();

private:
    QSqlDatabase admin() { return QSqlDatabase::database(QStringLiteral("admin")); }
    bool admin(const QString &sql) { return QSqlQuery(admin()).exec(sql); }
    // Jobs in the queue, seen by another session.
    int fila()
    {
        QSqlQuery q(admin());
        return q.exec(QStringLiteral("select count(*) from fila_impressao")) && q.next()
            ? q.value(0).toInt()
            : -1;
    }
    QByteArray impresso() const;
    // The server stops answering while the station reads the order's items.
    void sumirDuranteItens(GerenciadorImpressao &gerenciador);

    std::unique_ptr<ReleServidor> m_rele;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_pasta;
};

void TstImpressaoLeitura::initTestCase()
{
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(!m_db->abrirOutraConexao(QStringLiteral("admin")).isEmpty());
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values (1,1,'Calabresa','5')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1,1,1,'101',50.00)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pizzas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1)"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask) values ('Dinheiro',1)"),
        QStringLiteral("insert into pedido (id_pedido, horario, limite, nickname, user_entrada, pagamento, total)"
                       " values (301, unix_timestamp(), unix_timestamp() + 1800, 'Balcao', 'ana', 1, 50),"
                       " (302, unix_timestamp(), unix_timestamp() + 1800, 'Balcao', 'ana', 1, 0)"),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao)"
                       " values (301, 1, 1000, 1, 50, 1)"),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, troco) values (301, 50, 1, 0)"),
        QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante)"
                       " values ('balcao','balcao','caixa1','lpt1',6)"),
    }));
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
}

void TstImpressaoLeitura::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
    m_db.reset();
    m_rele.reset();
    qunsetenv("PDV_PASTA_CAPTURA");
}

void TstImpressaoLeitura::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_db->exec(QStringLiteral("delete from fila_impressao")), kVoltaMs);
    m_pasta.reset(new QTemporaryDir);
    QVERIFY(m_pasta->isValid());
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(m_pasta->path()));
    gHostName = kHost;
    gTipoUsuario = 4;
    gTemImpressora = true;
    gTipoLoja = 0;
    gModoSpooler = 0;
    gErroImpressora = 0;
}

void TstImpressaoLeitura::cleanup()
{
    admin(QStringLiteral("unlock tables"));
    m_rele->religar();
}

QByteArray TstImpressaoLeitura::impresso() const
{
    QFile arquivo(QDir(m_pasta->path()).filePath(QStringLiteral("lpt1")));
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

void TstImpressaoLeitura::sumirDuranteItens(GerenciadorImpressao &gerenciador)
{
    QSqlQuery id;
    QVERIFY(id.exec(QStringLiteral("select connection_id()")) && id.next());
    const qlonglong sessao = id.value(0).toLongLong();
    // The items' read takes its time on the server (a size table that answers
    // slowly), so that the server can vanish while the station waits for it.
    QVERIFY(admin(QStringLiteral("rename table tamanho to tamanho_base")));
    QVERIFY(admin(QStringLiteral("create view tamanho as select * from tamanho_base where sleep(5)=0")));
    std::unique_ptr<QThread> cabo =
        m_rele->desligarDurante(m_db->parametros(), sessao, QStringLiteral("%pedido_detalhe%"));
    gerenciador.mgrPrinters();
    QVERIFY(cabo->wait(10000));
    QVERIFY(!Conexao::responde());
    m_rele->religar();
    admin(QStringLiteral("kill %1").arg(sessao));
    QVERIFY(admin(QStringLiteral("drop view tamanho")));
    QVERIFY(admin(QStringLiteral("rename table tamanho_base to tamanho")));
}

void TstImpressaoLeitura::leituraFalhaMantemTrabalho_data()
{
    QTest::addColumn<QString>("falha");

    // The read of the order's items fails: the ticket (or the kitchen's) was
    // lost, the job taken as "nothing to print".
    QTest::newRow("servidor some durante a leitura dos itens") << "sumir";
    QTest::newRow("tabela dos itens retida") << "pedido_detalhe";
    // The items come, the payments do not: a ticket without its payment
    // lines was printed.
    QTest::newRow("tabela dos pagamentos retida") << "formapagto";
}

void TstImpressaoLeitura::leituraFalhaMantemTrabalho()
{
    QFETCH(QString, falha);

    const int impressora = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("balcao"));
    QVERIFY(impressora > 0);
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, impressora, kPedido, QString(), 0, 0, 0,
                                              QString()));
    GerenciadorImpressao gerenciador;
    if (falha == QLatin1String("sumir")) {
        sumirDuranteItens(gerenciador);
        if (QTest::currentTestFailed())
            return;
    } else {
        // A backup's LOCK TABLES: the print pass does not wait for it.
        QVERIFY(admin(QStringLiteral("lock tables %1 write").arg(falha)));
        gerenciador.mgrPrinters();
        QVERIFY(admin(QStringLiteral("unlock tables")));
    }
    QCOMPARE(impresso(), QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QCOMPARE(fila(), 1);

    // The next passes, the server answering: printed once, whole.
    QTRY_COMPARE_WITH_TIMEOUT((gerenciador.mgrPrinters(), fila()), 0, kVoltaMs);
    gerenciador.mgrPrinters();
    const QByteArray bytes = impresso();
    QCOMPARE(bytes.count("Pedido: 301"), 1);
    QVERIFY2(bytes.contains("Calabresa 1x50.00 50.00"), bytes.constData());
    QVERIFY2(bytes.contains("Dinheiro R$50.00"), bytes.constData());
}

// Read, with nothing for this printer: taken out of the queue, nothing printed.
void TstImpressaoLeitura::pedidoSemItensSaiDaFila()
{
    const int impressora = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("balcao"));
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, impressora, 302, QString(), 0, 0, 0, QString()));
    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    QCOMPARE(fila(), 0);
    QCOMPARE(impresso(), QByteArray());
}

// Printed, but the queue's row could not be removed (the queue held by a
// backup): the next passes do not print it again, and remove it once they can.
void TstImpressaoLeitura::impressoNaoRetiradoNaoSaiDeNovo()
{
    const int impressora = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("balcao"));
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, impressora, kPedido, QString(), 0, 0, 0,
                                              QString()));
    GerenciadorImpressao gerenciador;
    QVERIFY(admin(QStringLiteral("lock tables fila_impressao read")));
    gerenciador.mgrPrinters();
    QCOMPARE(impresso().count("Pedido: 301"), 1);
    gerenciador.mgrPrinters();
    QVERIFY(admin(QStringLiteral("unlock tables")));
    QCOMPARE(fila(), 1);
    gerenciador.mgrPrinters();
    QCOMPARE(fila(), 0);
    QCOMPARE(impresso().count("Pedido: 301"), 1);
}

QTEST_MAIN(TstImpressaoLeitura)
#include "tst_impressaoleitura.moc"
