#ifndef PENDENCIASAT_H
#define PENDENCIASAT_H

#include <QDateTime>
#include <QList>
#include <QString>

// What the station knows of its device that a close, a kill or a power cut
// must not lose: an emission in flight (written before the call, so that
// the next start can ask the device what became of it) and a coupon issued
// after its sale's limit that the device did not cancel. Each is a file of
// its own in the coupon folder, written through QSaveFile and synced with
// its folder, and removed only once the coupon's fate is written (kept
// with its sale, cancelled on the device, or listed in "Cupons sem venda").
// While one is there, no coupon sale starts at this station.
struct PendenciaSat
{
    enum Tipo { Emissao, Tardio };

    Tipo tipo = Emissao;
    int sessao = 0;          // the device's call number of the emission
    int biblioteca = 0;      // gSatAtivo of the emission
    int pedido = 0;
    double valor = 0;        // the sale's amount
    QDateTime momento;       // when the emission started
    QString documento;       // the customer's CPF or CNPJ, digits only
    // The coupon the device issued (Tardio; Daruma's Emissao issued in time,
    // until its sale is saved), its number, time and why it was not cancelled.
    QString chave;
    QString numero;
    QDateTime emissao;
    QString motivo;
    int sessaoCancelamento = 0;   // the call number of its last cancellation (0: none)

    // The device cancels a sale only within 30 minutes of it.
    QDateTime limiteCancelamento() const
    {
        return (emissao.isValid() ? emissao : momento).addSecs(30 * 60);
    }
};

namespace PendenciasSat {

// Writes (or rewrites) the record of `p` in the coupon folder `pasta`;
// false when it could not be made durable.
bool gravar(const QString &pasta, const PendenciaSat &p);
// Removes it; false when its file stays.
bool apagar(const QString &pasta, const PendenciaSat &p);
// Every record in the folder, oldest first.
QList<PendenciaSat> ler(const QString &pasta);
// The record of the coupon of that key; false when there is none.
bool porChave(const QString &pasta, const QString &chave, PendenciaSat *p);
// Removes the record of the coupon of that key, if any (its sale seen saved,
// or the coupon cancelled); false when its file stays.
bool apagarDaChave(const QString &pasta, const QString &chave);

// What the cashier is told when a coupon sale is refused for a record of the
// folder; empty when none stands in the way. A late coupon past its 30
// minutes no longer does (its record goes: the list says why), nor a coupon
// issued in time whose sale was saved (its record goes).
QString textoBloqueio(const QString &pasta);

// "R$ 40,00" of an amount.
QString reais(double valor);

} // namespace PendenciasSat

#endif
