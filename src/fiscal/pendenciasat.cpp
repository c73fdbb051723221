/*
 * Keeps the unsettled coupon emissions as JSON files in the coupon folder, one for each device
 * session. Nothing is cached: ler() reads the folder again on each call, and the searches by key
 * and textoBloqueio() work on its list. gravar() and apagar() sync the folder after changing it,
 * so that the change outlives a power cut. textoBloqueio() is more than a query, as it deletes the
 * records it finds settled.
 */
#include "fiscal/pendenciasat.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/queryutility_sat.h"
#include "fiscal/cupomtardio.h"
#include "fiscal/registro.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Used both to name a record and to find it in ler(); if it changes, records already on disk are
// no longer found.
const QString kPrefixo = QStringLiteral("pendencia_sat_");
// Writing and reading must share this format. It holds whole seconds, and an invalid time is
// written as empty text and read back as invalid, which limiteCancelamento() relies on.
const QString kFormato = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString caminho(const QString &pasta, const PendenciaSat &p)
{
    // The session number alone tells the files apart, so writing a record again for the same
    // session replaces the earlier one.
    return QStringLiteral("%1/%2%3.json").arg(pasta, kPrefixo).arg(p.sessao);
}

// A rename is durable once its folder is synced too.
void sincronizarPasta(const QString &pasta)
{
    // Opening the folder for reading is enough to sync it.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QJsonObject paraJson(const PendenciaSat &p)
{
    // The key names must match those in deJson().
    return QJsonObject{
        {"tipo", p.tipo == PendenciaSat::Tardio ? "tardio" : "emissao"},
        {"sessao", p.sessao},
        {"biblioteca", p.biblioteca},
        {"pedido", p.pedido},
        {"valor", p.valor},
        {"momento", p.momento.toString(kFormato)},
        {"documento", p.documento},
        {"chave", p.chave},
        {"numero", p.numero},
        {"emissao", p.emissao.toString(kFormato)},
        {"motivo", p.motivo},
        {"sessaoCancelamento", p.sessaoCancelamento},
    };
}

PendenciaSat deJson(const QJsonObject &o)
{
    PendenciaSat p;
    // Any text other than "tardio" is read as Emissao. In the fields below, a missing value
    // becomes 0, empty text or an invalid time.
    p.tipo = o.value("tipo").toString() == QLatin1String("tardio") ? PendenciaSat::Tardio
                                                                    : PendenciaSat::Emissao;
    p.sessao = o.value("sessao").toInt();
    p.biblioteca = o.value("biblioteca").toInt();
    p.pedido = o.value("pedido").toInt();
    p.valor = o.value("valor").toDouble();
    p.momento = QDateTime::fromString(o.value("momento").toString(), kFormato);
    p.documento = o.value("documento").toString();
    p.chave = o.value("chave").toString();
    p.numero = o.value("numero").toString();
    p.emissao = QDateTime::fromString(o.value("emissao").toString(), kFormato);
    p.motivo = o.value("motivo").toString();
    p.sessaoCancelamento = o.value("sessaoCancelamento").toInt();
    return p;
}

} // namespace

bool PendenciasSat::gravar(const QString &pasta, const PendenciaSat &p)
{
    // With an empty folder the path would start at "/", the root of the file system.
    if (pasta.isEmpty())
        return false;
    // Until commit() succeeds, an earlier record of this session stays whole under its name.
    QSaveFile arquivo(caminho(pasta, p));
    const QByteArray dados = QJsonDocument(paraJson(p)).toJson();
    // QSaveFile syncs the file before it takes the record's name.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size()
        || !arquivo.commit()) {
        qCWarning(lcSat) << "registro da emissão não gravado:" << arquivo.errorString();
        return false;
    }
    sincronizarPasta(pasta);
    return true;
}

bool PendenciasSat::apagar(const QString &pasta, const PendenciaSat &p)
{
    const QString c = caminho(pasta, p);
    // A file that is already gone counts as removed, so a repeated call succeeds.
    if (QFile::exists(c) && !QFile::remove(c)) {
        qCWarning(lcSat) << "registro da emissão não apagado, sessão" << p.sessao;
        return false;
    }
    sincronizarPasta(pasta);
    return true;
}

QList<PendenciaSat> PendenciasSat::ler(const QString &pasta)
{
    QList<PendenciaSat> lista;
    if (pasta.isEmpty())
        return lista;
    const QFileInfoList arquivos =
        QDir(pasta).entryInfoList({kPrefixo + QStringLiteral("*.json")}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : arquivos) {
        QFile arquivo(info.filePath());
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(arquivo.readAll());
        // An unreadable record is logged and left out of the list, but its file stays in the
        // folder.
        if (!doc.isObject()) {
            qCWarning(lcSat) << "registro da emissão ilegível:" << info.fileName();
            continue;
        }
        lista << deJson(doc.object());
    }
    // Sorts by the start of the emission, not by file time, since rewriting a record renews its
    // file time.
    std::sort(lista.begin(), lista.end(), [](const PendenciaSat &a, const PendenciaSat &b) {
        return a.momento < b.momento;
    });
    return lista;
}

bool PendenciasSat::porChave(const QString &pasta, const QString &chave, PendenciaSat *p)
{
    for (const PendenciaSat &q : ler(pasta)) {
        // A record without a key is an emission whose result is not known; an empty key must not
        // match it.
        if (!q.chave.isEmpty() && q.chave == chave) {
            *p = q;
            return true;
        }
    }
    return false;
}

bool PendenciasSat::apagarDaChave(const QString &pasta, const QString &chave)
{
    PendenciaSat p;
    // Having nothing to remove is a success.
    if (chave.isEmpty() || !porChave(pasta, chave, &p))
        return true;
    return apagar(pasta, p);
}

QString PendenciasSat::reais(double valor)
{
    return QStringLiteral("R$ %1").arg(
        dinheiroLocal(valor, QLocale(QLocale::Portuguese, QLocale::Brazil)));
}

QString PendenciasSat::textoBloqueio(const QString &pasta)
{
    // Goes from the oldest record on. Settled records are deleted and passed over, and the first
    // one that still blocks decides the message. The loop runs over a list already read, so
    // deleting files does not disturb it.
    for (const PendenciaSat &p : ler(pasta)) {
        if (p.tipo == PendenciaSat::Tardio) {
            // The limit itself is already too late: a coupon issued at 12:00:00 blocks up to
            // 12:29:59 and its record goes at 12:30:00.
            if (Relogio::agora() >= p.limiteCancelamento()) {
                // The device can no longer cancel it: its list says so.
                apagar(pasta, p);
                continue;
            }
            return CupomTardio::textoVendaBloqueada(p.chave);
        }
        if (!p.chave.isEmpty()) {
            // Issued in time: settled once its sale was saved.
            QSet<QString> registrados;
            // Both conditions are needed: when the database cannot be read, the record stays and
            // goes on blocking, since nothing shows that the sale was saved.
            if (QueryUtility::LerSatVendaArquivos({p.chave}, &registrados)
                && registrados.contains(p.chave)) {
                apagar(pasta, p);
                continue;
            }
            return QStringLiteral("O cupom fiscal %1 foi emitido para a venda do pedido %2, de "
                                  "%3, iniciada em %4, e essa venda não está gravada: o cupom "
                                  "ainda não foi acertado no SAT. Entre de novo no sistema (ou "
                                  "abra o Caixa) para acertá-lo antes de uma nova venda com "
                                  "cupom fiscal.")
                .arg(p.chave)
                .arg(p.pedido)
                .arg(reais(p.valor), p.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        }
        // Without a key the result of the emission is unknown, so this record blocks with no time
        // limit until it is removed elsewhere.
        return QStringLiteral("A emissão do cupom fiscal da venda do pedido %1, de %2, iniciada "
                              "em %3, ainda não foi conferida no SAT: o programa foi fechado "
                              "antes da resposta dele. Entre de novo no sistema (ou abra o Caixa) "
                              "para conferi-la antes de uma nova venda com cupom fiscal.")
            .arg(p.pedido)
            .arg(reais(p.valor), p.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    }
    return QString();
}
