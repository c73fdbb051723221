#ifndef GRAVACAOMOVIMENTO_H
#define GRAVACAOMOVIMENTO_H

// The save of a movement of money outside a sale (the change in the drawer,
// "Troco"; a withdrawal, a transfer, a vale, a waiter's or a courier's
// payment): one transaction on the default connection, ended as a sale is
// (ConclusaoVenda: the attempt's row, then the commit). A commit whose answer
// was lost is unknown, never a failure: it is checked once the server answers
// (VerificacaoPendente), and meanwhile the screen refuses the movement again
// and does not close. The user is told how it ended.

#include "data/quitacao.h"
#include "fiscal/conclusaovenda.h"
#include "fiscal/verificacaopendente.h"

#include <QObject>
#include <QString>

#include <functional>

class Login;
class QWidget;

// The writes of one movement, inside its transaction: true to go on; false when
// one failed or the movement is refused, with *recusa the text the user is told
// then (left empty: the usual failure message).
using EscritaMovimento = std::function<bool(QString *recusa)>;

// Without boxes: begins the transaction, runs `escrever`, then the attempt's row
// and the commit (`conclusao`, with `idPedido` the related order or 0).
// Anything refused or failed before the commit is rolled back (Recusada).
ConclusaoVenda::Resultado gravarMovimento(ConclusaoVenda &conclusao, int idPedido,
                                          const EscritaMovimento &escrever, QString *recusa);

// What the user is told of a payment to `nome` refused because another one
// (another station's) was made first.
QString textoPagamentoFeito(const QString &nome, const QuemPagou &feito);

// The writes of a waiter's or courier's payment: `pagar` writes it and answers
// its id (0: not written, with *feito the payment made first when that was
// why), then its receipt is queued for `impressora` stamped `momento`.
EscritaMovimento escritaPagamento(std::function<int(QuemPagou *feito)> pagar,
                                  const QString &nome, Login *conexao, const QString &impressora,
                                  qint64 momento);

class GravacaoMovimento : public QObject
{
    Q_OBJECT

public:
    struct Textos {
        QString titulo;      // of every box, the operation's ("Retirada")
        QString movimento;   // with its article, in lower case ("a retirada")
        bool feminino = true;
    };

    // `tela` shows the boxes and owns this object.
    GravacaoMovimento(QWidget *tela, const Textos &textos, int intervaloMs = 1000);

    bool pendente() const { return m_verificacao.pendente(); }
    // While a save is still unknown: tells the user to wait and answers true.
    bool recusar();

    // Saves the movement. Kept (now, or once checked): `aoGravar` runs. Not
    // kept: the user is told, then `aoNaoGravar` runs (when given). Unknown:
    // the user is told it is being checked, and this object stays pending.
    ConclusaoVenda::Resultado gravar(const EscritaMovimento &escrever,
                                     std::function<void()> aoGravar,
                                     std::function<void()> aoNaoGravar = {}, int idPedido = 0);

private:
    void resolvida(ConclusaoVenda::Verificacao verificacao);
    // "a retirada" / "A retirada", "gravada" / "gravado".
    QString movimento(bool maiuscula) const;
    QString gravado() const;

    QWidget *m_tela;
    Textos m_textos;
    VerificacaoPendente m_verificacao;
    std::function<void()> m_aoGravar;
    std::function<void()> m_aoNaoGravar;
};

#endif
