#ifndef TENTATIVAGRAVACAO_H
#define TENTATIVAGRAVACAO_H

// The end of a save that writes money, inside the caller's transaction on the
// default connection: the attempt's row (`gravacao_venda`, its key unique),
// then the commit.
// - refused commit: rolled back;
// - commit whose answer was lost: unknown, never a failure. When the server
//   answers at once the attempt's row is read then; otherwise the caller keeps
//   this object and calls verificar() once the server answers again.

#include "data/sessaoabandonada.h"

#include <QString>

class TentativaGravacao
{
public:
    enum Resultado { Gravada, Recusada, Incerta };
    enum Verificacao { Salva, NaoSalva, SemResposta };

    // A new attempt, with a key of its own.
    TentativaGravacao();

    QString chave() const { return m_chave; }
    int idPedido() const { return m_idPedido; }

    // The attempt's row, `idPedido` the related order (0: none).
    bool registrar(int idPedido);
    // Commits the caller's transaction.
    Resultado commit();
    // Reads whether the attempt was kept (the server answering), without
    // waiting for any lock: while the attempt's transaction is still open on
    // the server, SemResposta (asked again later). Its session, known and
    // idle there, is ended first, so that the next read is final.
    Verificacao verificar();

private:
    Verificacao ler(bool *presa);
    bool encerrarSessaoAntiga();

    QString m_chave;
    int m_idPedido = 0;
    IdentidadeSessao m_sessao;   // the session of a commit left unknown
};

#endif
