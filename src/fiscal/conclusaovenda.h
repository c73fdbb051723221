#ifndef CONCLUSAOVENDA_H
#define CONCLUSAOVENDA_H

// The end of a save that takes a payment or emits a fiscal coupon (a counter,
// delivery or comanda sale, a table's bill), inside the caller's transaction
// on the default connection, after every other write: the attempt's row
// (`gravacao_venda`, its key unique), the coupon last, then the commit.
// - refused commit: rolled back, the coupon cancelled on the device;
// - commit whose answer was lost: unknown, never a failure. When the server
//   answers at once the attempt's row is read then; otherwise the caller keeps
//   this object and calls verificar() once the server answers again.
// No widget and no box: the coupon's boxes are kept (avisos()) for the caller
// to show after the transaction.

#include "data/tentativagravacao.h"
#include "fiscal/cupomemitido.h"
#include "fiscal/cupomfiscal.h"

#include <QList>
#include <QString>

#include <functional>

class ConclusaoVenda
{
public:
    enum Resultado {
        Gravada,    // committed
        Recusada,   // rolled back (a write, the coupon or the commit refused)
        Incerta     // the commit's answer was lost and the server does not answer yet
    };
    enum Verificacao { Salva, NaoSalva, SemResposta };
    // Emits the coupon; false when the emission must not go on (the sale is
    // undone). `emitido` gets the coupon the device issued (none: left empty).
    using Emissao = std::function<bool(CupomEmitido *emitido)>;

    // A new attempt, with a key of its own.
    ConclusaoVenda();

    QString chave() const { return m_tentativa.chave(); }
    int idPedido() const { return m_idPedido; }

    // With the caller's transaction open and every other write done. An empty
    // `emitir`: no coupon. Ends the transaction.
    Resultado concluir(int idPedido, const Emissao &emitir);

    // Reads whether the attempt was kept (the server answering), without
    // waiting for any lock: while the attempt's transaction is still open on
    // the server, SemResposta (asked again later). Its session, known and
    // idle there, is ended first, so that the next read is final. Not saved:
    // its coupon is cancelled here.
    Verificacao verificar();

    // The emission answered false: nothing was kept.
    bool cupomRecusado() const { return m_cupomRecusado; }
    // The coupon issued in this attempt, while it may still have to be cancelled.
    const CupomEmitido &cupom() const { return m_cupom; }
    bool cupomCancelado() const { return m_cupomCancelado; }
    // The device's reason when it did not cancel it.
    QString motivoCupom() const { return m_motivoCupom; }
    // What the cashier is told of a coupon whose sale was not kept; empty when
    // there was none.
    QString avisoCupom() const;
    // The coupon code's boxes of the emission, to be shown after the transaction.
    QList<AvisoCupom> avisos() const { return m_avisos; }

private:
    // The sale is known saved: the coupon is its own, its record goes.
    void vistaGravada();
    void cancelarCupom();

    TentativaGravacao m_tentativa;   // the attempt's row and the commit
    int m_idPedido = 0;
    CupomEmitido m_cupom;
    bool m_cupomRecusado = false;
    bool m_cupomCancelado = false;
    QString m_motivoCupom;
    QList<AvisoCupom> m_avisos;
};

#endif
