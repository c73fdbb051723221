// Marketplace orders: placed on the iFood stand-in (marketplace.py, on the
// station's own loopback) and taken by the station's order polling, run
// every ENSAIO_IFOOD_MS as the cashier station's tasks tick runs it.

#include "rodadas.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "ifood/eventoscancelamento.h"
#include "ifood/polling.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// Waits in a local event loop, so the station's own timers, the polling among them, keep running
// meanwhile. A network error, a timeout and a body that is not a JSON object all come back as the
// same empty object.
QJsonObject pedirAoMarketplace(const QByteArray &metodo, const QString &caminho)
{
    QNetworkAccessManager rede;
    QNetworkRequest req(QUrl(qEnvironmentVariable("PDV_IFOOD_URL") + caminho));
    QNetworkReply *r = rede.sendCustomRequest(req, metodo, QByteArray());
    QEventLoop espera;
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // The loop is the timer's context object: when the reply ends first, the pending shot dies
    // with the loop.
    QTimer::singleShot(5000, &espera, &QEventLoop::quit);
    espera.exec();
    const QJsonObject o = r->isFinished() && r->error() == QNetworkReply::NoError
                              ? QJsonDocument::fromJson(r->readAll()).object()
                              : QJsonObject();
    // Ends a request that timed out; a finished one is unaffected. The body has to be read before
    // this.
    r->abort();
    r->deleteLater();
    return o;
}

namespace {

// Seconds in the environment, milliseconds here: 20 gives 20000, while unset, not a number, zero
// or negative gives 90000.
int esperaIfoodMs()
{
    const int s = qEnvironmentVariableIntValue("ENSAIO_IFOOD_ESPERA_S");
    return (s > 0 ? s : 90) * 1000;
}

} // namespace

// Each call makes another timer owned by the application, so one call per run is enough. The first
// tick comes one interval after the start, with the settings already in place.
void ligarPollingIfood(EstacaoEnsaio &e)
{
    gIfoodAtivo = true;
    gVersaoApiIfood = QStringLiteral("4");
    gStatusIfood = QStringLiteral("AVAILABLE");
    gIfoodHost = gHostName;
    gIfoodClientId = QStringLiteral("ensaio");
    // A token valid for a day: no token request, the store list read each tick.
    gIfoodToken = QStringLiteral("tk-ensaio");
    gIfoodTokenValidade = Relogio::agora().addDays(1);
    gIfoodRefreshValidade = Relogio::agora().addDays(7);
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    const int ms = qEnvironmentVariableIntValue("ENSAIO_IFOOD_MS");
    auto *tique = new QTimer(qApp);
    tique->setInterval(ms > 0 ? ms : 2000);
    QObject::connect(tique, &QTimer::timeout, [] {
        // Lives to the end of the handler, so it covers the notices' boxes as well as the polling.
        Conexao::SemEsperaDeBloqueio semEspera;
        iFood_tickPolling(nullptr);
        // What the incoming orders screen shows after a tick.
        for (const QString &aviso : EventosCancelamento::tomarAvisos())
            QMessageBox::information(nullptr, QStringLiteral("Cancelamento iFood"), aviso);
    });
    tique->start();
    e.log->linha(QStringLiteral("IFOOD polling a cada %1 ms em %2")
                     .arg(tique->interval())
                     .arg(qEnvironmentVariable("PDV_IFOOD_URL")));
}

// Only places the order and watches both sides; the polling timer takes it while the waits below
// run the event loop.
bool rodadaIfood(EstacaoEnsaio &e, int numero)
{
    const QString id = QStringLiteral("%1-%2").arg(e.host).arg(numero);
    const MarcaRodada rodada(e);
    if (pedirAoMarketplace("POST", QStringLiteral("/ensaio/pedido?id=") + id).isEmpty()) {
        e.log->linha(QStringLiteral("IFOOD %1 sem-marketplace id=%2").arg(numero).arg(id));
        QTest::qWait(2000);
        return false;
    }
    // Until the order is read in the store and iFood got the acknowledgment
    // (or a cancellation), then what each side holds.
    QVariant pedidos;
    QJsonObject estado;
    // The limit is checked between passes, so the last one may overrun it by its 500 ms wait, its
    // query and a request of up to 5 s.
    while (rodada.ms() < esperaIfoodMs()) {
        QTest::qWait(500);
        const QVariant n = valorSql(
            QStringLiteral("select count(*) from pedido where correlationid='%1'").arg(id));
        // A failed read keeps the last good count instead of wiping it.
        if (n.isValid())
            pedidos = n;
        // No answer leaves an empty object, read below as not confirmed and with no cancellation,
        // so the wait goes on.
        estado = pedirAoMarketplace("GET", QStringLiteral("/ensaio/pedido?id=") + id);
        const bool confirmado = estado.value(QLatin1String("confirmado")).toBool();
        const bool cancelado = estado.value(QLatin1String("cancelamentos")).toInt() > 0;
        // Either ending needs a count read in this same pass, even a cancellation.
        if (n.isValid() && ((n.toInt() > 0 && confirmado) || cancelado))
            break;
    }
    // -1 means that no read ever worked, which is not the same as 0 orders found.
    const int n = pedidos.isValid() ? pedidos.toInt() : -1;
    const int cancelamentos = estado.value(QLatin1String("cancelamentos")).toInt();
    // Two rows for one id give REPETIDO; no row gives nao-gravado with a cancellation and
    // sem-resultado without one.
    QString resultado = n < 0                  ? QStringLiteral("sem-leitura")
                        : n == 1               ? QStringLiteral("gravado")
                        : n > 1                ? QStringLiteral("REPETIDO")
                        : cancelamentos > 0    ? QStringLiteral("nao-gravado")
                                               : QStringLiteral("sem-resultado");
    if (cancelamentos > 0)
        resultado += QStringLiteral("+CANCELADO");
    e.log->linha(QStringLiteral("IFOOD %1 %2 id=%3 pedidos=%4 cancelamentos=%5 confirmado=%6 buscas=%7 ms=%8"
                                " pausa=%9 caixas=%10")
                     .arg(numero)
                     .arg(resultado, id)
                     .arg(n)
                     .arg(cancelamentos)
                     .arg(estado.value(QLatin1String("confirmado")).toBool() ? 1 : 0)
                     .arg(estado.value(QLatin1String("buscas")).toInt())
                     .arg(rodada.ms())
                     .arg(e.pausas->trecho())
                     .arg(rodada.caixas()));
    // An order saved once and also cancelled is logged as gravado+CANCELADO and fails the round.
    return n == 1 && cancelamentos == 0;
}
