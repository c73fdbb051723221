// Sign-off of the cash session and the daily report to the administrators.

#include "cash/caixa.h"
#include "ui_caixa.h"

#include "cash/registro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_config.h"
#include "data/queryutility_usuarios.h"
#include "messaging/telegrambot.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQueryModel>

// The `||` chain runs left to right and stops at the first failure: `lerFiguras()` has to refresh
// the sales members before they are passed to the save, and the session is signed only after that
// save succeeded. On a failure the screen stays open, so the cashier can try again.
void Caixa::on_pushButton_assinaCaixa_clicked()
{
    const QString titulo = QStringLiteral("Assinatura");
    // Equality, not a mask: a manager who passes `senhaGerente()` still cannot sign here.
    if (gTipoUsuario != 4) {
        QMessageBox::critical(this, titulo, QStringLiteral("Somente o Caixa pode assinar"));
        return;
    }
    if (!confirmar(titulo, QStringLiteral("Confirma a assinatura pelo Caixa?")))
        return;
    // A session that was never stored cannot be signed either. Its sales as
    // they stand are kept with it, counted or not: the daily results read
    // them once it is signed.
    if (idFechamento == 0 || !lerFiguras()
        || !QueryUtility::GravarFechamentoCaixa(idFechamento, gIdUsuario, valorAbertura,
                                                totalCartao, vendaCartao, totalDinheiro,
                                                vendaDinheiro, Relogio::agoraSegundos(),
                                                totalPix, vendaPix)
        || !QueryUtility::UpdateFechamentoGerente(idFechamento, gIdUsuario, gUsername)) {
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    // The report comes after the signature and cannot undo it; whatever happens in this block, the
    // screen closes.
    if (!gTokenTelegram.isEmpty()) {
        QString relatorio;
        QueryUtility::LerConfig(TagConfig::relatorioDiario, &relatorio);
        // Empty or non-numeric text converts to 0, which means no report.
        if (relatorio.toInt() != 0) {
            QSqlQueryModel diario;
            if (QueryUtility::LerResumoFechamento(idFechamento, &diario))
                EnviarDiarioTelegram(idFechamento, &diario);
        }
    }
    close();
}

// The session id goes unused: the amounts come from `figuras()`, so the members must already be
// fresh, and `diario` adds the name, signing time and card receipts from its first row.
void Caixa::EnviarDiarioTelegram(int, QSqlQueryModel *diario)
{
    if (!bot || diario->rowCount() == 0)
        return;
    const QString texto = textoDiario(
        figuras(), diario->index(0, 0).data().toString(),
        QDateTime::fromSecsSinceEpoch(diario->index(0, 1).data().toLongLong()),
        diario->index(0, 2).data().toDouble());

    QSqlQueryModel gerentes;
    if (!QueryUtility::LerGerentes(&gerentes))
        return;
    int enviados = 0;
    for (int r = 0; r < gerentes.rowCount(); ++r) {
        // A blank or non-numeric chat id becomes 0 and that manager is skipped; " 123 " is trimmed
        // to 123.
        const qlonglong chat = gerentes.index(r, 2).data().toString().trimmed().toLongLong();
        if (chat == 0)
            continue;
        bot->sendMessage(QVariant(chat), texto, false, false, -1, Telegram::GenericReply());
        ++enviados;
    }
    qCDebug(lcCaixa) << "diário enviado a" << enviados << "administradores";
}
