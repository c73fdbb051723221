#include "caso.h"
#include "comum.h"

#include "stock/consumoemsegundoplano.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

// The consumption log as a store meets it, on a database just generated: the
// day's run (the day before taken as logged), then the store's first run over
// the year, each batch on its thread as the tasks tick starts it, the next
// one started as soon as the last ended. Beside the batches' times, the
// window's longest stall: the longest the main thread's event loop went
// without serving a timer due every 2 ms, over and above those 2 ms.
namespace Bench {

namespace {

// Marks a database whose consumption run was made: its log is no longer new.
const char *const kTabelaUsado = "bench_consumo_feito";

QString ms(double v)
{
    return QString::number(v, 'f', 1);
}

double percentil(QVector<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(qBound(0, int(p * (v.size() - 1) + 0.5), v.size() - 1));
}

struct Passagem {
    QVector<double> lotes;   // ms, start to end as the window sees it
    double travaJanela = 0;  // ms, the window's longest stall
    double tick = 0;         // ms, the longest a tick's own work took
    int itens = 0;
    int ingredientes = 0;
    double total = 0;        // ms
};

// Batches of `dia` until the pass ends (the day marked, or found marked).
Passagem passar(const QDate &dia)
{
    Passagem r;
    ConsumoEmSegundoPlano lote;
    QEventLoop laco;
    QElapsedTimer relogio, lotePartida, total;
    bool falhou = false;
    QString erro;

    auto tick = [&]() {
        QElapsedTimer t;
        t.start();
        ConsumoEmSegundoPlano::Resultado res;
        bool fim = false;
        if (lote.retirar(&res)) {
            r.lotes << lotePartida.nsecsElapsed() / 1e6;
            r.itens += res.itens;
            r.ingredientes += res.ingredientes;
            fim = res.estado != ConsumoEstoque::EmCurso;
            falhou = res.estado == ConsumoEstoque::Falhou;
            erro = res.erro;
        }
        if (!fim) {
            lotePartida.start();
            lote.iniciar(dia, Conexao::parametrosPadrao());
        }
        r.tick = qMax(r.tick, t.nsecsElapsed() / 1e6);
        if (fim)
            laco.quit();
    };
    QObject::connect(&lote, &ConsumoEmSegundoPlano::terminou, &laco, tick, Qt::QueuedConnection);

    const int kIntervaloMs = 2;
    QTimer medidor;
    medidor.setTimerType(Qt::PreciseTimer);
    medidor.setInterval(kIntervaloMs);
    QObject::connect(&medidor, &QTimer::timeout, [&]() {
        r.travaJanela = qMax(r.travaJanela, relogio.nsecsElapsed() / 1e6 - kIntervaloMs);
        relogio.restart();
    });
    total.start();
    relogio.start();
    medidor.start();
    QTimer::singleShot(0, &laco, tick);
    laco.exec();
    medidor.stop();
    r.total = total.nsecsElapsed() / 1e6;
    if (falhou)
        falhar("pdv_bench", QStringLiteral("consumo: ") + erro);
    return r;
}

void linha(QTextStream &saida, const QString &nome, const Passagem &p)
{
    saida << "| " << nome << " | " << p.lotes.size() << " | " << p.itens << " | " << p.ingredientes << " | "
          << ms(percentil(p.lotes, 0.5)) << " | " << ms(percentil(p.lotes, 0.95)) << " | "
          << ms(percentil(p.lotes, 1)) << " | " << ms(p.total / 1000) << " | " << ms(p.travaJanela) << " | "
          << ms(p.tick) << " |\n";
    saida.flush();
}

} // namespace

void consumoEmBancoNovo(QTextStream &saida, const Contexto &contexto, const QString &banco)
{
    if (valor(QStringLiteral("select count(*) from information_schema.tables where table_schema=database()"
                             " and table_name='%1'").arg(QLatin1String(kTabelaUsado))).toInt() > 0)
        falhar("pdv_bench", QStringLiteral("o consumo já rodou em %1: gere outro banco").arg(banco));
    executar(QStringLiteral("create table %1 (quando bigint)").arg(QLatin1String(kTabelaUsado)));
    executar(QStringLiteral("insert into %1 values (%2)")
                 .arg(QLatin1String(kTabelaUsado))
                 .arg(QDateTime::currentSecsSinceEpoch()));

    // The store's recipes, new (as the generated store has none), and the
    // day before the busy last day taken as logged.
    const qint64 marca = valor(QStringLiteral("select coalesce(min(id_pedidodetalhe), 1) - 1 from pedido_detalhe"
                                              " where hora>=%1").arg(contexto.hoje)).toLongLong();
    prepararReceitas(marca);
    const QDate dia = QDateTime::fromSecsSinceEpoch(contexto.fim).date();

    saida << QStringLiteral("\nConsumo num banco recém-gerado (%1), lotes de até %2 linhas, cada um numa"
                            " thread e conexão próprias:\n\n")
                 .arg(banco)
                 .arg(ConsumoEstoque::kLinhasPorLote);
    saida << QStringLiteral("| passagem | lotes | linhas | ingredientes | lote: mediana ms | p95 ms | máximo ms"
                            " | total s | janela parada, máx. ms | tick, máx. ms |\n");
    saida << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    linha(saida, QStringLiteral("Consumo do dia"), passar(dia));

    // The first run of the store, the next day: a pass from the first line
    // (its position row set to it), every line of the year (the day's, logged
    // already, are found so).
    executar(QStringLiteral("update config set valor='0' where tag=80"));
    const Passagem primeira = passar(dia.addDays(1));
    linha(saida, QStringLiteral("Primeira passagem: o ano inteiro"), primeira);

    // Every line of the period once.
    const QString emEspera = QStringLiteral("128,1024,4096");
    const qint64 periodo = valor(QStringLiteral("select count(*) from pedido_detalhe d left join pedido p"
                                                " on p.id_pedido=d.id_pedido where coalesce(p.status,0) not in (%1)"
                                                " and coalesce(p.user_entrega,'')<>'Devolução'")
                                     .arg(emEspera)).toLongLong();
    const qint64 itens = valor(QStringLiteral("select count(*) from relatorio_itens")).toLongLong();
    const qint64 distintas = valor(QStringLiteral("select count(distinct id_pedidodetalhe) from relatorio_itens"))
                                 .toLongLong();
    const qint64 dobradas = valor(QStringLiteral(
        "select count(*) from (select id_pedidodetalhe, id_consumivel from relatorio_ingredientes"
        " group by id_pedidodetalhe, id_consumivel having count(*)>1) x")).toLongLong();
    saida << QStringLiteral("\nlinhas do período %1, registradas %2 (distintas %3); ingredientes registrados"
                            " duas vezes: %4\n")
                 .arg(periodo).arg(itens).arg(distintas).arg(dobradas);
    saida.flush();
    if (periodo != itens || itens != distintas || dobradas != 0)
        falhar("pdv_bench", QStringLiteral("consumo: linhas registradas diferem das do período"));
}

} // namespace Bench
