// SAT settings screen, "Teste SAT" tab: the device's status, the link, the
// update of its basic software and its log.

#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "fiscal/ambientesat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/darumasat.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QRandomGenerator>
#include <QSqlQueryModel>

#include <memory>

namespace {

const QString kTituloStatus = QStringLiteral("Consultar Status Operacional SAT");
const QString kTituloSat = QStringLiteral("Consultar SAT");
const QString kSatDesligado = QStringLiteral("SAT não Ativado nesta máquina");

// A fresh call number for every call to the standard library.
int numeroSessao()
{
    return int(QRandomGenerator::global()->bounded(1, 65536));
}

// No query starts while a call given up on still runs on the device: told
// how long it may take instead.
bool recusarOcupado(QWidget *pai, const QString &titulo)
{
    if (!ChamadaSat::pendente())
        return false;
    QMessageBox::information(pai, titulo, ChamadaSat::textoOcupado());
    return true;
}

// A query off the window's thread, within the device's limit and shown as
// the sale's wait is: its answer, or the text that says it did not come (a
// late one is dropped; the device's turn is held until it comes).
QString textoSemResposta()
{
    return QStringLiteral("O SAT não respondeu em %1 segundos.").arg(ChamadaSat::limiteS());
}

QString consultar(const std::function<QString()> &chamada)
{
    QString resposta;
    if (!ChamadaSat::executar(chamada, &resposta, {}))
        return textoSemResposta();
    return resposta;
}

// The same for the Daruma framework's answers: its return code, and
// `semResposta` when it did not come.
int consultarDaruma(const std::function<int()> &chamada, bool *semResposta)
{
    QString resposta;
    *semResposta = !ChamadaSat::executar([chamada] { return QString::number(chamada()); },
                                         &resposta, {});
    return resposta.toInt();
}

} // namespace

// The station's code in production, the test kit's otherwise; never shown.
QString SatConfig::codigoAtivacaoSat() const
{
    const QString guardado = modeloSatConfig->index(0, 5).data().toString();
    return valorAmbienteSat(Segredo::revelar(guardado), KitTesteSat::codigoAtivacao());
}

void SatConfig::on_pushButton_consultarstatus_clicked()
{
    if (recusarOcupado(this, kTituloStatus))
        return;
    switch (gSatAtivo) {
    case 1: {
        auto status = std::make_shared<QString>();
        bool semResposta = false;
        const int retorno = consultarDaruma(
            [status] { return rConsultarStatusEspecifico_SAT_Daruma("5", status.get()); },
            &semResposta);
        if (semResposta) {
            QMessageBox::information(this, kTituloStatus, textoSemResposta());
            break;
        }
        qCDebug(lcSat) << "rConsultarStatusEspecifico_SAT_Daruma" << retorno << *status;
        QMessageBox::information(this, kTituloStatus, *status);
        if (retorno != 1)
            MensagemRetornoDaruma(this, retorno, kTituloStatus);
        break;
    }
    case 2: {
        const int sessao = numeroSessao();
        const QString codigo = codigoAtivacaoSat();
        const QString resposta =
            consultar([sessao, codigo] { return ConsultarStatusOperacional(sessao, codigo); });
        qCDebug(lcSat) << " ativa " << resposta.size();
        QMessageBox::information(this, kTituloStatus, resposta);
        break;
    }
    case 0:
        QMessageBox::information(this, kTituloStatus, kSatDesligado);
        break;
    default:
        break;
    }
}

void SatConfig::on_pushButton_consultarsat_clicked()
{
    qCDebug(lcSat) << "LibSAT " << gSatAtivo;
    if (recusarOcupado(this, kTituloSat))
        return;
    switch (gSatAtivo) {
    case 1: {
        bool semResposta = false;
        const int retorno = consultarDaruma([] { return rVerificarComunicacao_SAT_Daruma(); },
                                            &semResposta);
        if (semResposta)
            QMessageBox::information(this, kTituloSat, textoSemResposta());
        else if (retorno == 1)
            QMessageBox::information(this, kTituloSat, QStringLiteral("SAT OK!"));
        else
            MensagemRetornoDaruma(this, retorno, kTituloStatus);
        break;
    }
    case 2: {
        qCDebug(lcSat) << "on_pushButton_consultarsat_clicked " << 2;
        const int sessao = numeroSessao();
        QMessageBox::information(this, kTituloSat,
                                 consultar([sessao] { return ConsultarSAT(sessao); }));
        break;
    }
    case 0:
        QMessageBox::information(this, kTituloSat, kSatDesligado);
        break;
    default:
        break;
    }
}

// Goes to the standard library whatever the station's kind: without it the
// wrapper answers that the library was not found.
void SatConfig::on_pushButton_3_clicked()
{
    if (recusarOcupado(this, QStringLiteral("Atualizar Software SAT")))
        return;
    if (!confirmar(QStringLiteral("Atualizar Software Básico SAT?"),
                   QStringLiteral("Confirma atualizar?")))
        return;
    const int sessao = numeroSessao();
    const QString codigo = codigoAtivacaoSat();
    const QString resposta =
        consultar([sessao, codigo] { return AtualizarSoftwareSAT(sessao, codigo); });
    QMessageBox::information(this, QStringLiteral("Atualizar Software SAT"), resposta);
}

void SatConfig::on_pushButton_log_clicked()
{
    if (recusarOcupado(this, QStringLiteral("Extrair Logs SAT")))
        return;
    const int sessao = numeroSessao();
    const QString codigo = codigoAtivacaoSat();
    const QString resposta = consultar([sessao, codigo] { return ExtrairLogs(sessao, codigo); });
    const QStringList campos = resposta.split(QLatin1Char('|'));
    ui->textEdit_log->clear();
    if (campos.size() < 6) {
        // No log in the answer (e.g. the library is missing): show what came.
        ui->textEdit_log->setPlainText(resposta);
        return;
    }
    QByteArray log = QByteArray::fromBase64(campos.at(5).toLatin1());
    const int fim = log.indexOf('\0');
    if (fim >= 0)
        log.truncate(fim);
    ui->textEdit_log->setPlainText(QString::fromLatin1(log));
}
