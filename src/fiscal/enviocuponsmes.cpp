// The monthly package of coupon files for the accountant.

#include "fiscal/enviocuponsmes.h"

#include "core/arquivocsv.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/sistema.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"
#include "fiscal/pacotecupons.h"
#include "fiscal/registro.h"
#include "messaging/contaemail.h"
#include "messaging/smtp.h"

#include <QDir>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const QString kPastaEnvio = QStringLiteral("Pasta de Envio");
constexpr int kTempoSmtp = 30000;

} // namespace

// Both values are read once; a later change in the settings needs a new object, or
// setEmailContador for the address. enviar refuses to run while either is empty.
EnvioCuponsMes::EnvioCuponsMes(QWidget *pai) : m_pai(pai)
{
    QueryUtility::LerConfig(TagConfig::pastaEnvioCfe, &m_pastaEnvio);
    QueryUtility::LerConfig(TagConfig::emailContador, &m_emailContador);
}

// 17 March gives 1 March, 00:00.
qint64 EnvioCuponsMes::inicioDoMes(const QDate &data)
{
    return QDateTime(QDate(data.year(), data.month(), 1), QTime(0, 0)).toSecsSinceEpoch();
}

// The upper bound is exclusive, so one month's end can serve as the next one's start without
// counting a coupon twice. The inner join leaves out rows whose order is gone, and the coupon's
// status is not a condition.
bool EnvioCuponsMes::lerArquivos(qint64 inicio, qint64 fim, QSqlQueryModel *arquivos)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select nomearquivo,timestamp,total,desconto,pagamento from sat_venda inner join pedido"
        " on sat_venda.pedido=pedido.id_pedido where timestamp>=:ini and timestamp<:fim"));
    query.bindValue(QStringLiteral(":ini"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    if (!executarNoModelo(query, arquivos, false, ""))
        return false;
    // QSqlQueryModel may fetch in blocks, and rowCount() then counts only the rows fetched so far;
    // without this a long month could be cut short.
    lerTodasLinhas(arquivos);
    return true;
}

// mkpath() also creates missing parents and succeeds when the folder exists.
bool EnvioCuponsMes::prepararPastaMes(const QString &pasta)
{
    if (QDir().mkpath(pasta))
        return true;
    QMessageBox::critical(m_pai, kPastaEnvio,
                          QStringLiteral("Não foi possível criar a pasta %1!").arg(pasta));
    return false;
}

// Empty when nothing is missing, so callers append it without a test.
QString EnvioCuponsMes::textoFaltando() const
{
    if (m_faltando.isEmpty())
        return QString();
    return QStringLiteral("\n\nCupons não encontrados na pasta de cupons (fora do ZIP):\n")
           + PacoteCupons::listaFaltando(m_faltando);
}

// Runs in a fixed order: month folder, coupon rows, copies, report, ZIP files with mail, then a
// closing message. After enviarEmail it judges the outcome by m_zips and m_emailEntregue, because
// true from that call says only that no ZIP file failed.
bool EnvioCuponsMes::enviar(const QDateTime &agora)
{
    const QString titulo = QStringLiteral("Envio de Cupons");
    if (m_pastaEnvio.isEmpty() || m_emailContador.isEmpty()) {
        QMessageBox::critical(m_pai, titulo,
                              QStringLiteral("ERRO! Verifique pasta para gravação e endereço de "
                                             "email para envio!"));
        return false;
    }
    // addMonths() clamps the day and crosses years: 31 March gives the last day of February, 10
    // January a day in December of the year before. Only month and year are used.
    const QDate mesAnterior = agora.date().addMonths(-1);
    // Underscore for file and folder names, where a slash would open a subfolder; the slash form
    // below is for texts.
    const QString rotuloMes = mesAnterior.toString(QStringLiteral("MM_yy"));
    const QString mes = mesAnterior.toString(QStringLiteral("MM/yyyy"));

    const QString pastaMes = QStringLiteral("%1/%2").arg(m_pastaEnvio, rotuloMes);
    if (QDir(pastaMes).exists())
        limparPasta(pastaMes);
    else if (!prepararPastaMes(pastaMes))
        return false;

    QSqlQueryModel cupons;
    // Run on 5 March, this covers 1 February 00:00 up to, but not including, 1 March 00:00.
    lerArquivos(inicioDoMes(mesAnterior), inicioDoMes(agora.date()), &cupons);

    QStringList linhas = PacoteCupons::cabecalhoRelatorio(mes, gLojaNome);
    QStringList nomes;
    for (int i = 0; i < cupons.rowCount(); ++i) {
        const QString nome = cupons.index(i, 0).data().toString();
        // A coupon whose file is not there keeps its report line and its name in the list; zipar
        // later names it in faltando.
        PacoteCupons::copiarCupom(gDirCupons, pastaMes, nome);
        linhas << PacoteCupons::linhaRelatorio(cupons.index(i, 1).data().toLongLong(),
                                               cupons.index(i, 2).data().toDouble(),
                                               cupons.index(i, 3).data().toDouble(), nome);
        nomes << nome;
    }
    // Lies beside the month folder, not in it, and goes with the mail as an attachment of its own.
    const QString relatorio = QStringLiteral("%1/rel_%2.csv").arg(m_pastaEnvio, rotuloMes);
    ArquivoCsv::Formato formato;
    formato.fimDeLinha = "\n";
    if (!ArquivoCsv::gravar(relatorio, linhas, formato)) {
        qCWarning(lcSat) << "pacote de cupons: relatório não gravado" << rotuloMes;
        return false;
    }

    const QString absoluta = QDir(pastaMes).absolutePath();
    const QString prefixo = QStringLiteral("%1_%2").arg(
        absoluta, PacoteCupons::nomeLojaSublinhado(gLojaNome));
    if (!enviarEmail(mes, prefixo, absoluta, m_emailContador, nomes, relatorio)) {
        QMessageBox::critical(m_pai, kPastaEnvio,
                              QStringLiteral("Falha na criação do arquivo ZIP!\nOs cupons NÃO "
                                             "foram enviados!"));
        return false;
    }
    // Tested before m_zips: a month without coupons has no ZIP file either, and would be reported
    // as files not found.
    if (nomes.isEmpty()) {
        QMessageBox::information(m_pai, titulo,
                                 QStringLiteral("Nenhum cupom fiscal emitido em %1: nada foi "
                                                "enviado.")
                                     .arg(mes));
        return true;
    }
    if (m_zips == 0) {
        // Running again would not find them either (a Daruma station keeps
        // no files); the sales screen's button sends the month again.
        QMessageBox::critical(m_pai, kPastaEnvio,
                              QStringLiteral("Nenhum arquivo de cupom encontrado!\nOs cupons NÃO "
                                             "foram enviados!")
                                  + textoFaltando());
        return true;
    }
    if (!m_emailEntregue) {
        QMessageBox::critical(m_pai, kPastaEnvio,
                              QStringLiteral("Arquivos copiados. Email não enviado: conta de "
                                             "email não configurada!"));
        return false;
    }
    // The mail has only been handed over here; its outcome arrives through Smtp::status, in the
    // log and the audit.
    QMessageBox::information(m_pai, kPastaEnvio,
                             QStringLiteral("Arquivo ZIP com cupons criado e enviado para o "
                                            "email: %1")
                                     .arg(m_emailContador)
                                 + textoFaltando());
    return true;
}

// Zips the copies, audits the missing ones, then mails the ZIP files and `anexo`. No ZIP file and
// no usable account both return true; the caller tells them apart by zips() and emailEntregue().
bool EnvioCuponsMes::enviarEmail(const QString &mes, const QString &prefixo, const QString &pasta,
                                 const QString &destinatario, const QStringList &arquivos,
                                 const QString &anexo)
{
    // Cleared first, so an early return does not leave the values of an earlier run.
    m_zips = 0;
    m_emailEntregue = false;
    const PacoteCupons::Zips zips = PacoteCupons::zipar(prefixo, pasta, arquivos);
    m_faltando = zips.faltando;
    for (const QString &nome : zips.faltando)
        QueryUtility::GravarAuditoria(
            QStringLiteral("Envio de cupons %1: arquivo não encontrado %2").arg(mes, nome));
    if (!zips.ok)
        return false;
    m_zips = zips.arquivos.size();
    qCInfo(lcSat) << "pacote de cupons" << mes << "cupons" << arquivos.size() << "faltando"
                  << zips.faltando.size() << "zips" << m_zips;
    if (zips.arquivos.isEmpty())
        return true;

    QStringList anexos = zips.arquivos;
    if (!anexo.isEmpty())
        anexos << anexo;
    const ContaEmail conta = ContaEmail::ler();
    if (destinatario.isEmpty() || !conta.configurada()) {
        qCInfo(lcSat) << "pacote de cupons: email não enviado, destinatário"
                      << !destinatario.isEmpty() << "conta" << conta.configurada();
        return true;
    }
    // The client outlives this package and frees itself at the end.
    auto *smtp = new Smtp(conta.usuario, conta.senha, conta.host, conta.porta, kTempoSmtp);
    // `mes` is captured by value, as the signal can arrive after this method has returned.
    // Connected before sendMail, so no status is missed.
    QObject::connect(smtp, &Smtp::status, smtp, [mes](const QString &status) {
        qCInfo(lcSat) << "Envio de cupons" << mes << status;
        QueryUtility::GravarAuditoria(QStringLiteral("Envio de cupons %1: %2").arg(mes, status));
    });
    smtp->sendMail(conta.remetente, destinatario, PacoteCupons::assunto(Relogio::agora(), gLojaNome),
                   PacoteCupons::corpo(mes, gLojaNome), anexos);
    m_emailEntregue = true;
    return true;
}
