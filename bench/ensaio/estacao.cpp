// A station of the trial: the real sales screen, the SAT stand-in and the
// station's print queue against a server reached over the network, answering
// every message box and writing what the screens said to a log.
//
//   ensaio_estacao preparar
//       makes the store database on the server of PDV_TEST_DB_* (kept:
//       PDV_TEST_DB_MANTER=1) and prints its name.
//   ensaio_estacao <acao> <host> <servidor> <porta> <banco> <n> <pasta>
//       station <host> ("caixa-1" or "caixa-2"); its log, coupons and print
//       captures in <pasta>. <acao>:
//       vender      counter sales until <n> are saved (at most three times as
//                   many attempts), every third attempt a table's bill;
//       parada      the screen open and idle <n> seconds, only the window's gaps measured;
//       mesa-a, mesa-b  two stations on <n> tables (mesa_dupla.cpp), the run's
//                   folder in ENSAIO_COMUM;
//       mesa-fecha, mesa-lanca  the same, one closing each bill while the
//                   other launches items on it;
//       mesa-corta, mesa-depois  the same, the first's link cut in the middle
//                   of its closing, then the second closing the bill;
//       junta-junta, junta-paga  two tables per round: a partial payment on
//                   one, then that table joined into the other and closed there;
//       cash-corta, cash-depois  the same with counter sales to one customer,
//                   each spending the customer's cashback;
//       historia    the program's start, <n> counter sales and its close
//                   (historia.cpp, historias.sh);
//       passo       one step of a night across midnight at ENSAIO_AGORA
//                   (virada.cpp), its words after <pasta>;
//       garcom      one station, caixa-1's two cashiers taking turns: the
//                   waiter's fee and the courier paid (rodada_garcom.cpp);
//       aberturas  both sign off, iFood cancels an order at caixa-1 with no
//                   session open, both open their cash screen at once (<n> rounds);
//       a list of round kinds separated by commas, played in turn for <n>
//       rounds: venda, parcela, retirada, ifood, cancela, ifoodcancela,
//       aceite2 (rodada_aceite.cpp), fracoes (rodada_fracoes.cpp).
//
//   ENSAIO_CONSUMO_MS=<ms>: meanwhile, every <ms> the consumption log's step
//   of the cashier station's tasks tick (one batch on its thread, as
//   Principal::consumoDoDia starts it), each batch's end logged (`CONSUMO`).

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "printing/gerenciadorimpressao.h"
#include "stock/consumoemsegundoplano.h"
#include "rodadas.h"
#include "support/estacaologada.h"
#include "support/satteste.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

namespace {

// The round kinds of a list; empty when one is unknown.
QStringList tiposDeRodada(const QString &acao)
{
    const QStringList tipos = acao.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &t : tipos) {
        if (!QStringList{"venda", "parcela", "retirada", "ifood", "cancela", "ifoodcancela", "aceite2",
                         "fracoes"}.contains(t))
            return {};
    }
    return tipos;
}

bool rodada(EstacaoEnsaio &e, const QString &tipo, int numero)
{
    if (tipo == QLatin1String("venda"))
        return rodadaVenda(e, numero);
    if (tipo == QLatin1String("parcela"))
        return rodadaParcela(e, numero);
    if (tipo == QLatin1String("retirada"))
        return rodadaRetirada(e, numero);
    if (tipo == QLatin1String("cancela"))
        return rodadaCancela(e, numero);
    if (tipo == QLatin1String("ifoodcancela"))
        return rodadaIfoodCancela(e, numero);
    if (tipo == QLatin1String("aceite2"))
        return rodadaAceite2(e, numero);
    if (tipo == QLatin1String("fracoes"))
        return rodadaFracoes(e, numero);
    return rodadaIfood(e, numero);
}

int estacao(const QString &acao, const QStringList &a)
{
    EstacaoEnsaio e;
    e.host = a.value(2);
    ParametrosConexao p;
    p.host = a.value(3);
    p.porta = a.value(4).toInt();
    p.usuario = TestDatabase::usuario();
    p.senha = TestDatabase::senha();
    p.banco = a.value(5);
    const int quantos = a.value(6).toInt();
    e.pasta = a.value(7);
    e.comum = qEnvironmentVariable("ENSAIO_COMUM", QFileInfo(e.pasta).absolutePath());
    QDir().mkpath(e.pasta + QStringLiteral("/cupons"));
    QDir().mkpath(e.pasta + QStringLiteral("/captura"));
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(e.pasta + QStringLiteral("/captura")));
    Registro log(e.pasta + QStringLiteral("/estacao.log"));
    e.log = &log;
    QString erro;
    if (!Conexao::abrirPadrao(p, &erro)) {
        log.linha(QStringLiteral("ERRO conexão: ") + erro);
        return 1;
    }
    lojaPadrao();
    gHostName = e.host;
    // The cart belongs to the user: each station has a cashier of its own.
    e.usuario = e.host.endsWith(QLatin1Char('2')) ? 6 : 3;
    gIdUsuario = e.usuario;
    gUsername = e.usuario == 3 ? QStringLiteral("caio") : QStringLiteral("caua");
    gTipoUsuario = 4;
    gModoSpooler = 0;
    // The counter receipt, then a kitchen ticket per preparation sector.
    gNumVias = 2;
    gImprimeCupom = true;
    SatPadraoLocal sat;
    if (!sat.ok()) {
        log.linha(QStringLiteral("ERRO SAT"));
        return 1;
    }
    e.sat = &sat;
    // A device of its own per station: its coupons' keys differ.
    QJsonObject roteiro{{QStringLiteral("nserieSAT"),
                         e.usuario == 3 ? QStringLiteral("900004019") : QStringLiteral("900004020")}};
    // A device that takes its time over each sale (ENSAIO_SAT_ATRASO_MS).
    if (qEnvironmentVariableIntValue("ENSAIO_SAT_ATRASO_MS") > 0)
        roteiro.insert(QStringLiteral("EnviarDadosVenda"),
                       QJsonObject{{QStringLiteral("atraso"),
                                    qEnvironmentVariableIntValue("ENSAIO_SAT_ATRASO_MS")}});
    // The story's device (historias.sh): its serial and script.
    if (qEnvironmentVariableIsSet("ENSAIO_SAT_SERIE"))
        roteiro.insert(QStringLiteral("nserieSAT"), qEnvironmentVariable("ENSAIO_SAT_SERIE"));
    const QJsonObject extra = QJsonDocument::fromJson(qgetenv("ENSAIO_SAT_ROTEIRO")).object();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        roteiro.insert(it.key(), it.value());
    sat.roteiro().definir(roteiro);
    Respondedor respostas(&log);
    e.respostas = &respostas;
    auto v = std::make_unique<VendaTeste>(nullptr);
    e.venda = v.get();
    v->show();
    gDirCupons = e.pasta + QStringLiteral("/cupons");
    log.linha(QStringLiteral("INICIO %1 %2 sat=%3 cupons=%4").arg(e.host, acao).arg(gSatAtivo).arg(gDirCupons));
    // Where the stand-in logs its calls: a script may watch it (cortar_no_cupom.sh).
    QFile registro(e.pasta + QStringLiteral("/registro_sat"));
    if (registro.open(QIODevice::WriteOnly | QIODevice::Truncate))
        registro.write(qgetenv("PDV_SAT_REGISTRO"));
    registro.close();
    MedidorPausas pausas(&log);
    e.pausas = &pausas;
    v->timer.stop();
    // The station's print queue every 2 s on the window's thread, as on a
    // cashier station with printers.
    gTemImpressora = true;
    GerenciadorImpressao gerenciador;
    QTimer fila;
    fila.setInterval(2000);
    QObject::connect(&fila, &QTimer::timeout, [&gerenciador] { gerenciador.mgrPrinters(); });
    fila.start();
    // The tasks tick's consumption step: skipped inside a save's transaction,
    // a batch still running or the day done; a failed batch gets a tick's rest.
    ConsumoEmSegundoPlano consumo;
    QTimer tickConsumo;
    int lotes = 0;
    bool consumoFeito = false;
    QElapsedTimer desdeLote;
    QObject::connect(&tickConsumo, &QTimer::timeout, [&] {
        const QDate hoje = Relogio::agora().date();
        if (consumoFeito || Conexao::transacaoAberta() || consumo.emCurso())
            return;
        ConsumoEmSegundoPlano::Resultado r;
        if (consumo.retirar(&r)) {
            ++lotes;
            log.linha(QStringLiteral("CONSUMO %1 estado=%2 itens=%3 ingredientes=%4 ms=%5 pausa=%6 %7")
                          .arg(lotes).arg(int(r.estado)).arg(r.itens).arg(r.ingredientes)
                          .arg(desdeLote.elapsed()).arg(pausas.maior()).arg(r.erro));
            if (r.dia == hoje && (r.estado == ConsumoEstoque::Feito || r.estado == ConsumoEstoque::JaFeito)) {
                consumoFeito = true;
                return;
            }
            if (r.estado == ConsumoEstoque::Falhou)
                return;
        }
        desdeLote.start();
        consumo.iniciar(hoje, Conexao::parametrosPadrao());
    });
    if (qEnvironmentVariableIntValue("ENSAIO_CONSUMO_MS") > 0)
        tickConsumo.start(qEnvironmentVariableIntValue("ENSAIO_CONSUMO_MS"));

    if (acao == QLatin1String("historia"))
        return historia(e, quantos);
    if (acao == QLatin1String("passo"))
        return passoVirada(e, a.mid(8));
    if (acao == QLatin1String("garcom"))
        return rodadaGarcom(e);
    if (acao == QLatin1String("parada")) {
        QTest::qWait(quantos * 1000);
        log.linha(QStringLiteral("FIM parada maior pausa %1 ms").arg(pausas.maior()));
        return 0;
    }
    e.duracao.start();
    if (qEnvironmentVariableIntValue("ENSAIO_LIMITE_S") > 0)
        e.limiteMs = qEnvironmentVariableIntValue("ENSAIO_LIMITE_S") * 1000LL;
    FigurasTela inicio = figurasCaixa(e, QStringLiteral("inicio"));

    int gravadas = 0, mesas = 0, rodadas = 0, feitas = 0;
    if (acao == QLatin1String("vender")) {
        if (!venderComMesas(e, quantos, &gravadas, &mesas))
            return 2;
    } else if (acao == QLatin1String("mesa-a") || acao == QLatin1String("mesa-b")) {
        mesaDupla(e, acao == QLatin1String("mesa-a"), quantos);
    } else if (acao == QLatin1String("mesa-fecha") || acao == QLatin1String("mesa-lanca")) {
        mesaLancada(e, acao == QLatin1String("mesa-fecha"), quantos);
    } else if (acao == QLatin1String("mesa-corta") || acao == QLatin1String("mesa-depois")) {
        mesaCortada(e, acao == QLatin1String("mesa-corta"), quantos);
    } else if (acao == QLatin1String("junta-junta") || acao == QLatin1String("junta-paga")) {
        mesaJuntada(e, acao == QLatin1String("junta-junta"), quantos);
    } else if (acao == QLatin1String("aberturas")) {
        ligarPollingIfood(e);
        inicio = aberturas(e, quantos);
    } else if (acao == QLatin1String("cash-corta") || acao == QLatin1String("cash-depois")) {
        cashbackCortado(e, acao == QLatin1String("cash-corta"), quantos);
    } else {
        const QStringList tipos = tiposDeRodada(acao);
        if (tipos.contains(QStringLiteral("ifood")) || tipos.contains(QStringLiteral("ifoodcancela")))
            ligarPollingIfood(e);
        // Rounds at least ENSAIO_INTERVALO_S apart (a cut per round).
        const qint64 intervalo = qEnvironmentVariableIntValue("ENSAIO_INTERVALO_S") * 1000LL;
        QHash<QString, int> numeros;
        for (; rodadas < quantos && e.duracao.elapsed() < e.limiteMs; ++rodadas) {
            const qint64 inicioRodada = e.duracao.elapsed();
            const QString tipo = tipos.at(rodadas % tipos.size());
            // The connection's kept statements emptied (what a reconnection
            // does too): the round's save prepares its statement anew, so a
            // cut armed by that statement's text sees it.
            executar(QStringLiteral("set session sql_mode=@@session.sql_mode"));
            if (rodada(e, tipo, ++numeros[tipo]))
                ++feitas;
            if (rodadas + 1 < quantos)
                QTest::qWait(int(qMax<qint64>(0, inicioRodada + intervalo - e.duracao.elapsed())));
        }
    }
    if (tickConsumo.isActive())
        log.linha(QStringLiteral("CONSUMO-USO lotes=%1 feito=%2 maior pausa %3 ms")
                      .arg(lotes).arg(consumoFeito).arg(pausas.maior()));
    // The device's side: every call the stand-in took (the emitted coupons and
    // the cancellations), long arguments cut.
    for (const QStringList &c : sat.roteiro().chamadas()) {
        QStringList curtos;
        for (const QString &arg : c)
            curtos << arg.left(60).replace(QLatin1Char('\n'), QLatin1Char(' '));
        log.linha(QStringLiteral("SAT ") + curtos.join(QStringLiteral(" ; ")));
    }
    log.linha(QStringLiteral("FIM %1 gravadas=%2 mesas=%3 rodadas=%4 feitas=%5 maior pausa %6 ms")
                  .arg(e.host)
                  .arg(gravadas)
                  .arg(mesas)
                  .arg(rodadas)
                  .arg(feitas)
                  .arg(pausas.maior()));
    // The print queue's last jobs.
    QTest::qWait(10000);
    conferirCaixa(e, inicio);
    QSqlQuery q;
    if (q.exec(QStringLiteral("select count(*) from fila_impressao f join impressoras i on"
                              " i.id_impressora=f.id_prt where i.hostname='%1'").arg(e.host)) && q.next())
        log.linha(QStringLiteral("FILA restante %1").arg(q.value(0).toInt()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString acao = a.value(1);
    // The station's clock for a step of the night across midnight
    // (virada.sh): the program's "now" pinned there.
    const QDateTime agora = QDateTime::fromString(qEnvironmentVariable("ENSAIO_AGORA"), Qt::ISODate);
    if (agora.isValid())
        Relogio::fixar(agora);
    if (acao == QLatin1String("preparar"))
        return preparar();
    if (a.size() >= 8
        && (acao == QLatin1String("vender") || acao == QLatin1String("parada") || acao == QLatin1String("historia") || acao == QLatin1String("mesa-a")
            || acao == QLatin1String("mesa-b") || acao == QLatin1String("mesa-fecha")
            || acao == QLatin1String("mesa-lanca") || acao == QLatin1String("mesa-corta")
            || acao == QLatin1String("mesa-depois") || acao == QLatin1String("cash-corta")
            || acao == QLatin1String("cash-depois") || acao == QLatin1String("junta-junta")
            || acao == QLatin1String("junta-paga") || acao == QLatin1String("passo")
            || acao == QLatin1String("aberturas") || acao == QLatin1String("garcom")
            || !tiposDeRodada(acao).isEmpty()))
        return estacao(acao, a);
    fprintf(stderr, "uso: ensaio_estacao preparar\n"
                    "     ensaio_estacao vender|parada|mesa-a|mesa-b|<venda,parcela,retirada,ifood>"
                    " <host> <servidor> <porta> <banco> <n> <pasta>\n");
    return 1;
}
