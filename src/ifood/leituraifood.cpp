#include "ifood/leituraifood.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/registro.h"
#include "ifood/token.h"

namespace {

// A wait asked for beyond this is taken as this: a wrong date or figure never
// holds the orders for long.
const qint64 kEsperaMaxima = 30 * 60;

// The reads go on from this moment (invalid: no wait).
QDateTime &retomada()
{
    static QDateTime r;
    return r;
}

// Seconds of a Retry-After value, a number of seconds or an HTTP date; 0 when
// there is none or it cannot be read.
qint64 segundosPedidos(const QByteArray &valor)
{
    if (valor.isEmpty())
        return 0;
    bool ok = false;
    const qint64 s = valor.toLongLong(&ok);
    if (ok)
        return qMax<qint64>(s, 0);
    const QDateTime data = QDateTime::fromString(QString::fromLatin1(valor), Qt::RFC2822Date);
    return data.isValid() ? qMax<qint64>(Relogio::agora().secsTo(data), 0) : 0;
}

bool tokenRecusado(const RespostaIfood &r)
{
    return r.status == 401 || r.status == 403;
}

} // namespace

namespace LeituraIfood {

bool passageira(const RespostaIfood &r)
{
    return r.status == 0 || r.status == 408 || r.status == 429 || r.status >= 500
           || tokenRecusado(r);
}

Desfecho ler(const std::function<RespostaIfood(const QString &token)> &ler, QString *token,
             RespostaIfood *resposta)
{
    if (emEspera()) {
        qCDebug(lcIfood) << "iFood pediu espera até" << retomada().toString(Qt::ISODate)
                         << ": pedido para o próximo tick";
        *resposta = RespostaIfood();
        return Desfecho::Passageira;
    }
    *resposta = ler(*token);
    if (tokenRecusado(*resposta)) {
        qCDebug(lcIfood) << "iFood recusou o token (" << resposta->status << "): renovado";
        // None had: the refused one stays, and the next tick asks again.
        const QString novo = iFood_renovarToken(*token);
        if (!novo.isEmpty() && novo != *token) {
            *token = novo;
            gIfoodToken = novo;
            *resposta = ler(novo);
        }
    }
    if (resposta->status >= 200 && resposta->status < 300)
        return Desfecho::Pedido;
    if (!passageira(*resposta))
        return Desfecho::Recusada;
    const qint64 espera = qMin(segundosPedidos(resposta->repetirApos), kEsperaMaxima);
    if (espera > 0)
        retomada() = Relogio::agora().addSecs(espera);
    qCDebug(lcIfood) << "iFood falhou na leitura do pedido:" << resposta->status
                     << resposta->nomeErro << "espera" << espera << "s";
    // The store is told iFood is failing; the order is kept for a later tick.
    gIfoodEstado = 2;
    return Desfecho::Passageira;
}

bool emEspera()
{
    return retomada().isValid() && Relogio::agora() < retomada();
}

void esquecer()
{
    retomada() = QDateTime();
}

} // namespace LeituraIfood
