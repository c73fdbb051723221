/*
 * Tells the cashier about a coupon the SAT issued too late and finds whether one can still be
 * cancelled. pedidoComChave and lerCupom prepare the cancellation request and the Resultado,
 * chegou queues that Resultado to the application's thread, avisarQuandoPuder holds it back while
 * a transaction is open, and avisar shows the text built by aviso. porCancelar, cancelado and
 * limpar work instead on the records kept under gDirCupons.
 */
#include "fiscal/cupomtardio.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "fiscal/cuponssemvenda.h"
#include "fiscal/registro.h"

#include <QApplication>
#include <QDomDocument>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

namespace {

const int kEsperaTransacaoMs = 200;

QWidget *janelaDaFrente()
{
    // A modal dialog blocks input to the other windows, so the box must sit on it. With no active
    // window the result is null and the box has no parent.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// No box inside an open transaction: told once it has ended.
void avisarQuandoPuder(const CupomTardio::Resultado &r)
{
    // The box would wait for the cashier with the transaction still open. Each retry carries its
    // own copy of r and checks again 200 ms later.
    if (Conexao::emTransacao()) {
        QTimer::singleShot(kEsperaTransacaoMs, qApp, [r] { avisarQuandoPuder(r); });
        return;
    }
    CupomTardio::avisar(r);
}

} // namespace

const QString CupomTardio::kMarcaChave = QStringLiteral("CHAVE_DO_CUPOM_TARDIO");

QString CupomTardio::pedidoComChave(const QString &pedido, const QString &chave)
{
    QString p = pedido;
    // The quotes are part of the match, so only a whole double-quoted value equal to the marker is
    // replaced. The key goes in unescaped, hence the limit on its characters.
    return p.replace(QStringLiteral("\"%1\"").arg(kMarcaChave), QStringLiteral("\"%1\"").arg(chave));
}

void CupomTardio::lerCupom(const QByteArray &documento, Resultado *r)
{
    QDomDocument doc;
    // Content that does not parse leaves null elements: numero becomes empty and valor 0, with no
    // error raised. In a good document a vCFe of "12.50" gives 12.5.
    doc.setContent(documento);
    const QDomElement inf = doc.documentElement().firstChildElement(QStringLiteral("infCFe"));
    r->numero = inf.firstChildElement(QStringLiteral("ide"))
                    .firstChildElement(QStringLiteral("nCFe"))
                    .text();
    r->valor = inf.firstChildElement(QStringLiteral("total"))
                   .firstChildElement(QStringLiteral("vCFe"))
                   .text()
                   .toDouble();
}

void CupomTardio::chegou(const Resultado &r)
{
    qCWarning(lcSat) << "cupom emitido depois do limite:" << r.chave
                     << (r.cancelado ? "cancelado no SAT" : "não cancelado");
    // Without a QApplication no box can be shown, so the log line is all that remains.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Queued, so the calling thread goes on at once; the lambda's copy of r outlives the caller's.
    QMetaObject::invokeMethod(qApp, [r] { avisarQuandoPuder(r); }, Qt::QueuedConnection);
}

QString CupomTardio::porCancelar()
{
    for (const PendenciaSat &p : PendenciasSat::ler(gDirCupons)) {
        // Past its 30 minutes the device can no longer cancel it: its list says so.
        if (p.tipo == PendenciaSat::Tardio && Relogio::agora() < p.limiteCancelamento())
            return p.chave;
    }
    return QString();
}

void CupomTardio::cancelado(const QString &chave)
{
    PendenciasSat::apagarDaChave(gDirCupons, chave);
}

void CupomTardio::limpar()
{
    // Records of every tipo go, emissions still awaiting an answer included.
    for (const PendenciaSat &p : PendenciasSat::ler(gDirCupons))
        PendenciasSat::apagar(gDirCupons, p);
}

QString CupomTardio::aviso(const Resultado &r)
{
    const QString valor =
        dinheiroLocal(r.valor, QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (r.cancelado)
        return QStringLiteral("O SAT respondeu depois do limite e emitiu o cupom fiscal nº %1, "
                              "de R$ %2, para a venda que não foi gravada. O cupom foi cancelado "
                              "no SAT: finalize a venda de novo, se ainda for o caso.")
            .arg(r.numero, valor);
    // The multi-argument arg fills all places in one pass, so a "%1" inside the device's reason
    // stays as it is.
    if (r.biblioteca == 1)
        return QStringLiteral("O SAT respondeu depois do limite e emitiu o cupom fiscal %1, de R$ "
                              "%2, para a venda que não foi gravada, e não o cancelou:\n%3\nO "
                              "programa tenta cancelá-lo de novo ao abrir o Caixa e na próxima "
                              "entrada no sistema, até 30 minutos depois da emissão: até lá, esta "
                              "estação não emite cupom fiscal.")
            .arg(r.chave, valor, r.motivo);
    return QStringLiteral("O SAT respondeu depois do limite e emitiu o cupom fiscal nº %1, de R$ "
                          "%2 (%3), para a venda que não foi gravada, e não o cancelou:\n%4\n"
                          "Cancele-o em \"Cupons sem venda\": até lá, esta estação não emite "
                          "cupom fiscal.")
        .arg(r.numero, valor, r.chave, r.motivo);
}

QString CupomTardio::textoVendaBloqueada(const QString &chave)
{
    return QStringLiteral("O cupom fiscal %1, emitido pelo SAT depois do limite para uma venda "
                          "que não foi gravada, ainda não foi cancelado. Cancele-o em \"Cupons "
                          "sem venda\" (ao abrir o Caixa) antes de uma nova venda com cupom "
                          "fiscal.")
        .arg(chave);
}

QString CupomTardio::textoCancelamentoSemResposta()
{
    return QStringLiteral("O SAT ainda não respondeu ao cancelamento.");
}

void CupomTardio::avisar(const Resultado &r, QWidget *pai)
{
    if (!pai)
        pai = janelaDaFrente();
    if (r.cancelado) {
        QMessageBox::information(pai, QStringLiteral("Cupom Fiscal"), aviso(r));
        return;
    }
    QMessageBox::critical(pai, QStringLiteral("Erro no Cancelamento do Cupom"), aviso(r));
    if (r.biblioteca != 1)
        CuponsSemVenda::verificar(pai, false);
}
