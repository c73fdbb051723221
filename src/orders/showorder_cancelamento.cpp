// Cancellation of the order shown.

#include "orders/showorder.h"

#include "core/globais.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_usuarios.h"
#include "fiscal/cupomfiscal.h"
#include "ifood/statusifood.h"
#include "ifood/token.h"
#include "messaging/telegrambot.h"
#include "orders/registro.h"
#include "widgets/cancelamentotela.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QDate>
#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

// Positions in the list model the caller hands over, read through colunaLinha. They follow the
// column order of that model's query: a column inserted there shifts these numbers.
enum ColunaPedidos {
    pStatus = 1,
    pUserEntrada = 2,
    pNickname = 18,
    pCpf = 19,
    pCorrelationId = 20
};

} // namespace

// Column 4 of the contacts model is the chat id. It is trimmed first, so one made of blanks counts
// as missing. A model without rows gives an empty list, and the notice then goes to nobody.
QStringList contatosCancelamento()
{
    QSqlQueryModel usuarios;
    QueryUtility::LerContatosUsuarios(3, 1, &usuarios);
    QStringList chats;
    for (int i = 0; i < usuarios.rowCount(); ++i) {
        const QString chat = usuarios.data(usuarios.index(i, 4)).toString().trimmed();
        if (!chat.isEmpty())
            chats << chat;
    }
    return chats;
}

void ShowOrder::on_pushButton_cancelar_clicked()
{
    if (!model || model->rowCount() == 0)
        return;
    if (!confirmar(QStringLiteral("Cancelar Pedidos"), QStringLiteral("Cancelar Pedidos.\nConfirma?")))
        return;
    int idAdmin = gIdUsuario;
    QString nomeAdmin = gNomeUsuario;
    // Either of the two low bits of the user type allows the cancel: type 2 gives 2 & 3 = 2 and
    // goes on, type 4 gives 0 and needs a password. The id and name then passed on are those of
    // whoever typed it, not of the logged-in user.
    if (!(gTipoUsuario & 3)) {
        PassWord senha(0, 3, nullptr);
        if (!confirmarSenha(senha, this, QStringLiteral("Cancelamento de pedido")))
            return;
        idAdmin = senha.getIdUsuario();
        nomeAdmin = senha.getNome();
    }
    const QString correlationId = colunaLinha(pCorrelationId).toString();
    // One shown cancelled is refused by the cancel itself, but this
    // station's own whose answer was lost: that is told now.
    if (!CancelarPedido(idAdmin, nomeAdmin))
        return;

    // Either column is enough to mark the order as iFood's, but the call below also needs a
    // correlation id, the key iFood is given.
    const bool pedidoIfood = colunaLinha(pNickname).toString() == QLatin1String("iFood")
        || colunaLinha(pUserEntrada).toString() == QLatin1String("IFOOD");
    if (!correlationId.isEmpty() && pedidoIfood) {
        // The global is overwritten even when the result is empty, so the next cancellation starts
        // from this outcome.
        gIfoodToken = iFood_getToken(gIfoodToken);
        // Without a token iFood is not told either (off at this station, credentials
        // expired, no network): the store must cancel on the portal all the same.
        const bool semToken = gIfoodToken.isEmpty();
        // semToken is tested first, so the request is not attempted with an empty token.
        if (semToken
            || !iFood_CancellationRequested(509, QStringLiteral("Dificuldades do restaurante"),
                                            correlationId, gIfoodToken)) {
            qCWarning(lcPedidos) << "iFood não avisado do cancelamento" << idPedido
                                 << (semToken ? "sem token" : "falha na chamada");
            // The store's own cancel already stands here and is not undone; the audit row keeps
            // the order, its external id and which of the two causes applied.
            QueryUtility::GravarAuditoria(QStringLiteral("Cancelar Pedido-iFood não avisado:%1 %2 %3")
                                              .arg(idPedido)
                                              .arg(correlationId,
                                                   semToken ? QStringLiteral("sem token")
                                                            : QStringLiteral("falha na chamada")));
            QMessageBox::information(
                this, QStringLiteral("Cancelar Pedido"),
                QStringLiteral("Erro ao Cancelar no iFood\nAcessar o Portal iFood e fazer o cancelamento"));
        }
    }
    QMessageBox::information(this, QStringLiteral("Cancelar Pedido"),
                             QStringLiteral("Pedido cancelado!"));
    alterado = true;
}

// A false return means that no coupon was touched, no notice sent and alterado left as it was; the
// caller then skips iFood too.
bool ShowOrder::CancelarPedido(int idAdmin, const QString &nomeAdmin)
{
    // On the row as it is now: another station may have changed it since the list was read.
    if (!cancelarPedidoDaLoja(this, idPedido, idAdmin, nomeAdmin))
        return false;

    // After the commit: the device and the network never run under row locks.
    CancelarCupom();
    const QString aviso = avisoCancelamento(idPedido);
    // Without a bot the contacts are not even read, and the cancel still counts as done.
    if (bot) {
        for (const QString &chat : contatosCancelamento())
            bot->sendMessage(chat, aviso, false, false, -1, Telegram::GenericReply());
    }
    alterado = true;
    return true;
}

void ShowOrder::CancelarCupom()
{
    if (gSatAtivo == 0)
        return;
    qCDebug(lcPedidos) << "cupom fiscal 2 ";
    // A plain read without row locks, since the cancel is already committed.
    const ValoresPedido v = lerValoresPedido(false);
    qCDebug(lcPedidos) << "Cancelar " << idPedido << v.total;
    cancelarNotaFiscalPedido(idPedido, v.total, colunaLinha(pCpf).toString());
}

// The leading :: picks the free function of the same name; without it this method would call
// itself without end. The same holds for iFood_CancellationRequested below.
QString ShowOrder::iFood_getToken(const QString &token)
{
    return ::iFood_getToken(token);
}

bool ShowOrder::iFood_CancellationRequested(int codigo, const QString &motivo,
                                            const QString &idExterno, const QString &token)
{
    return ::iFood_CancellationRequested(codigo, motivo, idExterno, token);
}

void ShowOrder::cancelarNotaFiscalPedido(int id, double, const QString &)
{
    CupomFiscal::cancelarPedido(login, id, prt);
}
