#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "stock/consumoestoque.h"
#include "support/estoquefixture.h"
#include "support/gatilhofalha.h"
#include "support/linhasconsulta.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

// The consumption log of the order lines. Store: the large calabresa (entry
// 1, price line 1, sold at 45.00, stock 10) uses 0.2 of grated mozzarella
// (consumable 2, price line 9 at 30.00, package 2, stock 5) per portion.
// The log never touches stock: the sale wrote it off.
class TstConsumoEstoque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void consumo_data();
    void consumo();
    void estadoDoPedido_data();
    void estadoDoPedido();
    void pedidoEmEsperaAceitoDepois();
    void linhaGravadaDepoisDaLeitura();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void transacaoAbertaEspera();
    void umaVezPorDia();
    void lotesNaoPrendemPedidos();
    void loteQueFalhaRetomaDali_data();
    void loteQueFalhaRetomaDali();
    void umLotePorChamada_data();
    void umLotePorChamada();

private:
    static QString estoques()
    {
        return textosConsulta(QStringLiteral("select concat(id_estoque,'=',quant) from estoque"
                                             " where id_estoque in (1,3) order by id_estoque"))
            .join(QLatin1Char(' '));
    }
    static QStringList logItens()
    {
        return textosConsulta(QStringLiteral(
            "select concat_ws(' ',id_pedidodetalhe,horaitem,id_preco,qtde,preco) from relatorio_itens"
            " order by id_pedidodetalhe"));
    }
    static QStringList logIngredientes()
    {
        return textosConsulta(QStringLiteral(
            "select concat_ws(' ',id_pedidodetalhe,hora,id_consumivel,qtde_item,preco)"
            " from relatorio_ingredientes order by id_pedidodetalhe, id_relingredientes"));
    }
    // Order `pedido` in `status` with one line of entry 1 (id `linha`, `qtde`
    // portions of fraction `fracao`) at time `hora`.
    void linha(int linha, int pedido, int status, qint64 hora, int qtde = 1, int fracao = 1,
               const QString &entrega = QString());
    static QString marca()
    {
        QString valor;
        QueryUtility::LerConfig(TagConfig::marcaConsumoEstoque, &valor);
        return valor;
    }

    QScopedPointer<TestDatabase> m_db;
};

using Linhas = QList<QPair<int, int>>;   // (qtde, fracao) per order line, oldest first

// The run with its batches seen from inside: each batch's range, and what
// happens just before each batch commits.
class ConsumoObservado : public ConsumoEstoque
{
public:
    using ConsumoEstoque::ConsumoEstoque;
    QList<qint64> inicios;   // the line after which each batch started
    std::function<void(qint64 apos)> dentroDoLote;

protected:
    void loteGravado(qint64 apos, qint64) override
    {
        inicios << apos;
        if (dentroDoLote)
            dentroDoLote(apos);
    }
};

void TstConsumoEstoque::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstConsumoEstoque::init()
{
    QString erro;
    QVERIFY2(carregarReceitaCalabresa(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido"),
        QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("delete from relatorio_itens"),
        QStringLiteral("delete from relatorio_ingredientes"),
        QStringLiteral("update config set valor='' where tag in (78, 79, 80)")}));
}

void TstConsumoEstoque::linha(int linha, int pedido, int status, qint64 hora, int qtde, int fracao,
                              const QString &entrega)
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert ignore into pedido (id_pedido, status, horario, user_entrega)"
                       " values (%1,%2,%3,'%4')").arg(pedido).arg(status).arg(hora).arg(entrega),
        QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora,"
                       " qtde, fracao, preco) values (%1,%2,1,%3,%4,%5,45)")
            .arg(linha).arg(pedido).arg(hora).arg(qtde).arg(fracao)}));
}

void TstConsumoEstoque::consumo_data()
{
    QTest::addColumn<Linhas>("novas");
    QTest::addColumn<double>("embalagem");
    QTest::addColumn<QStringList>("itens");         // line horaitem id_preco qtde preco
    QTest::addColumn<QStringList>("ingredientes");  // line hora id_consumivel qtde_item preco

    QTest::newRow("duas linhas de uma porção") << Linhas{{1, 1}, {1, 1}} << 2.0
        << QStringList{"10 1000 1 1.000 45.00", "11 1001 1 1.000 45.00"}
        << QStringList{"10 1000 2 0.200 3.00", "11 1001 2 0.200 3.00"};
    QTest::newRow("meio a meio") << Linhas{{1, 2}} << 2.0
        << QStringList{"10 1000 1 0.500 22.50"} << QStringList{"10 1000 2 0.100 1.50"};
    QTest::newRow("um terço") << Linhas{{1, 3}} << 2.0
        << QStringList{"10 1000 1 0.333 15.00"} << QStringList{"10 1000 2 0.067 1.00"};
    QTest::newRow("fração zero é uma porção") << Linhas{{1, 0}} << 2.0
        << QStringList{"10 1000 1 1.000 45.00"} << QStringList{"10 1000 2 0.200 3.00"};
    QTest::newRow("embalagem zero não tem valor") << Linhas{{2, 1}} << 0.0
        << QStringList{"10 1000 1 2.000 90.00"} << QStringList{"10 1000 2 0.400 0.00"};
    QTest::newRow("sem linhas novas") << Linhas{} << 2.0 << QStringList{} << QStringList{};
}

// Lines 1 and 2 were logged by an earlier run; the new ones (ids from 10)
// get their rows, each with its own time, and a second run adds nothing.
void TstConsumoEstoque::consumo()
{
    QFETCH(Linhas, novas);
    QFETCH(double, embalagem);
    QFETCH(QStringList, itens);
    QFETCH(QStringList, ingredientes);
    linha(1, 1, 16, 800);
    linha(2, 1, 16, 900);
    QVERIFY(calcularConsumoEstoque(nullptr));
    const QStringList antes = logItens();
    QCOMPARE(antes, (QStringList{"1 800 1 1.000 45.00", "2 900 1 1.000 45.00"}));
    QCOMPARE(logIngredientes().size(), 2);

    QVERIFY(m_db->exec(QStringLiteral("update consumivel set embalagem=%1 where id_consumivel=2")
                           .arg(embalagem)));
    for (int i = 0; i < novas.size(); ++i)
        linha(10 + i, 2, 16, 1000 + i, novas.at(i).first, novas.at(i).second);

    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(calcularConsumoEstoque(nullptr));
        QCOMPARE(estoques(), QStringLiteral("1=10.000 3=5.000"));
        QCOMPARE(logItens(), antes + itens);
        QCOMPARE(logIngredientes().mid(2), ingredientes);
    }
}

void TstConsumoEstoque::estadoDoPedido_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("entrega");
    QTest::addColumn<bool>("registrado");
    QTest::newRow("finalizado") << 16 << QString() << true;
    QTest::newRow("cancelado depois de gravado") << 32 << QString() << true;
    QTest::newRow("na cozinha") << 2 << QString() << true;
    QTest::newRow("aguardando aceite") << 128 << QString() << false;
    QTest::newRow("agendado") << 1024 << QString() << false;
    QTest::newRow("agendado pela integração") << 4096 << QString() << false;
    QTest::newRow("devolução") << 16 << QStringLiteral("Devolução") << false;
}

// What the log counts follows what the stock lost: a cancelled order's
// stock was not put back; a waiting order's was not taken yet; a return put
// it back.
void TstConsumoEstoque::estadoDoPedido()
{
    QFETCH(int, status);
    QFETCH(QString, entrega);
    QFETCH(bool, registrado);
    linha(1, 1, status, 1000, 1, 1, entrega);
    QVERIFY(calcularConsumoEstoque(nullptr));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), registrado ? 1 : 0);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), registrado ? 1 : 0);
}

// An order waiting for acceptance holds the mark back: once accepted (days
// and runs later), its line is logged, and the lines after it only once.
void TstConsumoEstoque::pedidoEmEsperaAceitoDepois()
{
    linha(1, 1, 16, 1000);
    linha(2, 2, 128, 1001);
    linha(3, 3, 16, 1002);
    for (int vez = 0; vez < 3; ++vez) {
        QVERIFY(calcularConsumoEstoque(nullptr));
        linha(10 + vez, 10 + vez, 16, 1100 + vez);
    }
    QCOMPARE(marca(), QStringLiteral("1"));
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=16 where id_pedido=2")));
    QVERIFY(calcularConsumoEstoque(nullptr));
    QVERIFY(calcularConsumoEstoque(nullptr));
    QCOMPARE(textosConsulta(QStringLiteral("select id_pedidodetalhe from relatorio_itens"
                                           " order by id_pedidodetalhe")),
             (QStringList{"1", "2", "3", "10", "11", "12"}));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), 6);
    QCOMPARE(marca(), QStringLiteral("12"));
}

// A sale whose transaction was still open while a run read (its line's id is
// below lines already logged) is logged by the next run, once.
void TstConsumoEstoque::linhaGravadaDepoisDaLeitura()
{
    linha(10, 1, 16, 1000);
    linha(20, 2, 16, 1001);
    QVERIFY(calcularConsumoEstoque(nullptr));
    linha(30, 3, 16, 1002);
    QVERIFY(calcularConsumoEstoque(nullptr));
    linha(25, 4, 16, 999);
    QVERIFY(calcularConsumoEstoque(nullptr));
    QVERIFY(calcularConsumoEstoque(nullptr));
    QCOMPARE(logItens(), (QStringList{"10 1000 1 1.000 45.00", "20 1001 1 1.000 45.00",
                                      "25 999 1 1.000 45.00", "30 1002 1 1.000 45.00"}));
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), 4);
}

void TstConsumoEstoque::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::newRow("registro de itens") << "relatorio_itens" << "before insert";
    QTest::newRow("registro de ingredientes") << "relatorio_ingredientes" << "before insert";
    QTest::newRow("marca do dia") << "config" << "before update";
}

void TstConsumoEstoque::falhaDesfazTudo()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    linha(1, 1, 16, 1000);
    linha(2, 1, 16, 1001);
    const QDate dia(2026, 3, 10);
    {
        GatilhosFalha gatilhos(*m_db);
        QVERIFY(gatilhos.criar(tabela, momento));
        ConsumoEstoque consumo;
        QCOMPARE(consumo.executarDia(dia), ConsumoEstoque::Falhou);
        QVERIFY(!consumo.erro().isEmpty());
        QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 0);
        QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), 0);
        QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 0);
        QString valor;
        QueryUtility::LerConfig(TagConfig::diaConsumoEstoque, &valor);
        QCOMPARE(valor, QString());
    }
    // The next try, with the fault gone, logs the day.
    ConsumoEstoque consumo;
    QCOMPARE(consumo.executarDia(dia), ConsumoEstoque::Feito);
    QCOMPARE(consumo.itens(), 2);
    QCOMPARE(consumo.ingredientes(), 2);
    QCOMPARE(estoques(), QStringLiteral("1=10.000 3=5.000"));
}

// A sale saving on this station holds a transaction: the run writes nothing
// and leaves that transaction alone; the next run logs the lines.
void TstConsumoEstoque::transacaoAbertaEspera()
{
    linha(1, 1, 16, 1000);
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    QVERIFY(m_db->exec(QStringLiteral("update estoque set quant=7 where id_estoque=1")));
    ConsumoEstoque consumo;
    QCOMPARE(consumo.executarDia(QDate(2026, 3, 10)), ConsumoEstoque::Adiado);
    QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 1);
    QVERIFY(db.rollback());
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 0);
    QCOMPARE(consumo.executarDia(QDate(2026, 3, 10)), ConsumoEstoque::Feito);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 1);
}

// The day's run once per day, whichever station asks: the day is in the
// settings row, written with the log.
void TstConsumoEstoque::umaVezPorDia()
{
    linha(1, 1, 16, 1000);
    ConsumoEstoque consumo;
    QCOMPARE(consumo.executarDia(QDate(2026, 3, 10)), ConsumoEstoque::Feito);
    linha(2, 2, 16, 1001);
    QCOMPARE(consumo.executarDia(QDate(2026, 3, 10)), ConsumoEstoque::JaFeito);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 1);
    QCOMPARE(consumo.executarDia(QDate(2026, 3, 11)), ConsumoEstoque::Feito);
    QCOMPARE(consumo.itens(), 1);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=78")), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select valor from config where tag=78")).toString(),
             QStringLiteral("2026-03-11"));
}

// The first run over a store with history, in batches of four lines: while
// the first batch is open, another station (waiting at most a second for a
// lock) cancels an order that batch is logging and notes one of its lines,
// accepts an order waiting further on, and saves a new order with its line. Nothing waits; each batch
// commits on its own; every line is logged once, the new and the accepted
// ones too.
void TstConsumoEstoque::lotesNaoPrendemPedidos()
{
    for (int i = 1; i <= 10; ++i)
        linha(i, (i + 1) / 2, i == 7 || i == 8 ? 128 : 16, 1000 + i);
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra_estacao"));
    QVERIFY(!outra.isEmpty());
    QSqlQuery estacao(QSqlDatabase::database(outra));
    QVERIFY(estacao.exec(QStringLiteral("set session innodb_lock_wait_timeout=1")));

    ConsumoObservado consumo(4);
    QStringList falhas;
    QList<int> jaGravadas;   // log rows the other station sees inside each batch
    consumo.dentroDoLote = [&](qint64 apos) {
        auto rodar = [&](const QString &sql) {
            if (!estacao.exec(sql))
                falhas << sql + QStringLiteral(": ") + estacao.lastError().text();
        };
        rodar(QStringLiteral("select count(*) from relatorio_itens"));
        jaGravadas << (estacao.next() ? estacao.value(0).toInt() : -1);
        if (apos != 0)
            return;
        rodar(QStringLiteral("update pedido set status=32 where id_pedido=1"));
        rodar(QStringLiteral("update pedido_detalhe set obs='sem cebola' where id_pedidodetalhe=2"));
        rodar(QStringLiteral("update pedido set status=16 where id_pedido=4"));
        rodar(QStringLiteral("insert into pedido (id_pedido, status, horario) values (9, 16, 2000)"));
        rodar(QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio,"
                             " hora, qtde, fracao, preco) values (11, 9, 1, 2000, 1, 1, 45)"));
    };
    QCOMPARE(consumo.executar(), ConsumoEstoque::Feito);
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QStringLiteral("; "))));
    QCOMPARE(consumo.inicios, (QList<qint64>{0, 4, 8}));
    QCOMPARE(jaGravadas, (QList<int>{0, 4, 8}));
    QCOMPARE(consumo.itens(), 11);
    QCOMPARE(consumo.ingredientes(), 11);
    QCOMPARE(textosConsulta(QStringLiteral("select id_pedidodetalhe from relatorio_itens"
                                           " order by id_pedidodetalhe")),
             (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct id_pedidodetalhe) from"
                                        " relatorio_ingredientes")).toInt(), 11);
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=1")).toInt(), 32);
}

void TstConsumoEstoque::loteQueFalhaRetomaDali_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("condicao");        // of a "before insert" / "before update" trigger
    QTest::addColumn<int>("gravadas");            // lines logged by the batches before the failing one
    QTest::addColumn<QList<qint64>>("retomada");  // where the next run's batches start

    // Lines 1 to 10 in batches of three: (0,3], (3,6], (6,9], (9,10].
    QTest::newRow("registro de itens") << "relatorio_itens" << "NEW.id_pedidodetalhe=8" << 6
                                       << QList<qint64>{6, 9};
    QTest::newRow("registro de ingredientes") << "relatorio_ingredientes" << "NEW.id_pedidodetalhe=8"
                                              << 6 << QList<qint64>{6, 9};
    QTest::newRow("posição do lote") << "config" << "NEW.tag=80 and NEW.valor='9'" << 6
                                     << QList<qint64>{6, 9};
    QTest::newRow("dia, no último lote") << "config" << "NEW.tag=78" << 9 << QList<qint64>{9};
}

// A batch that fails writes nothing and leaves the batches before it logged;
// the day stays open, and the next run takes up the pass at the failed batch:
// no line twice, none missing.
void TstConsumoEstoque::loteQueFalhaRetomaDali()
{
    QFETCH(QString, tabela);
    QFETCH(QString, condicao);
    QFETCH(int, gravadas);
    QFETCH(QList<qint64>, retomada);
    for (int i = 1; i <= 10; ++i)
        linha(i, i, 16, 1000 + i);
    const QDate dia(2026, 3, 10);
    QStringList ate;
    for (int i = 1; i <= gravadas; ++i)
        ate << QString::number(i);
    {
        GatilhosFalha gatilhos(*m_db);
        QVERIFY(gatilhos.criar(tabela, tabela == QLatin1String("config") ? "before update" : "before insert",
                               condicao));
        ConsumoObservado consumo(3);
        QCOMPARE(consumo.executarDia(dia), ConsumoEstoque::Falhou);
        QVERIFY(!consumo.erro().isEmpty());
        QCOMPARE(consumo.itens(), gravadas);
        QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 0);
    }
    QCOMPARE(textosConsulta(QStringLiteral("select id_pedidodetalhe from relatorio_itens"
                                           " order by id_pedidodetalhe")), ate);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), gravadas);
    QCOMPARE(m_db->valor(QStringLiteral("select valor from config where tag=78")).toString(), QString());

    ConsumoObservado consumo(3);
    QCOMPARE(consumo.executarDia(dia), ConsumoEstoque::Feito);
    QCOMPARE(consumo.inicios, retomada);
    QCOMPARE(consumo.itens(), 10 - gravadas);
    QCOMPARE(textosConsulta(QStringLiteral("select id_pedidodetalhe from relatorio_itens"
                                           " order by id_pedidodetalhe")),
             (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(textosConsulta(QStringLiteral("select id_pedidodetalhe from relatorio_ingredientes"
                                           " order by id_pedidodetalhe")),
             (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(m_db->valor(QStringLiteral("select valor from config where tag=78")).toString(),
             QStringLiteral("2026-03-10"));
    QCOMPARE(consumo.executarDia(dia), ConsumoEstoque::JaFeito);
}

void TstConsumoEstoque::umLotePorChamada_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QList<qint64>>("inicios");   // where each call's batch starts
    // Batches of three.
    QTest::newRow("último lote curto") << 7 << QList<qint64>{0, 3, 6};
    // The last full batch leaves the pass open: a call that finds nothing closes it.
    QTest::newRow("lotes cheios") << 6 << QList<qint64>{0, 3, 6};
    QTest::newRow("um lote") << 2 << QList<qint64>{0};
}

// The tasks tick's run: one batch a call, each committed; the day only with
// the pass's last batch, and a call after it finds the day done.
void TstConsumoEstoque::umLotePorChamada()
{
    QFETCH(int, linhas);
    QFETCH(QList<qint64>, inicios);
    for (int i = 1; i <= linhas; ++i)
        linha(i, i, 16, 1000 + i);
    const QDate dia(2026, 3, 10);
    const QString diaGravado = QStringLiteral("select valor from config where tag=78");
    ConsumoObservado consumo(3);
    for (int chamada = 1; chamada < inicios.size(); ++chamada) {
        QCOMPARE(consumo.loteDoDia(dia), ConsumoEstoque::EmCurso);
        QCOMPARE(consumo.itens(), 3);
        QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), 3 * chamada);
        QCOMPARE(m_db->valor(QStringLiteral("select @@in_transaction")).toInt(), 0);
        QCOMPARE(m_db->valor(diaGravado).toString(), QString());
    }
    QCOMPARE(consumo.loteDoDia(dia), ConsumoEstoque::Feito);
    QCOMPARE(consumo.inicios, inicios);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), linhas);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_ingredientes")), linhas);
    QCOMPARE(m_db->valor(diaGravado).toString(), QStringLiteral("2026-03-10"));
    QCOMPARE(consumo.loteDoDia(dia), ConsumoEstoque::JaFeito);
    QCOMPARE(m_db->contar(QStringLiteral("relatorio_itens")), linhas);
}

QTEST_MAIN(TstConsumoEstoque)
#include "tst_consumoestoque.moc"
