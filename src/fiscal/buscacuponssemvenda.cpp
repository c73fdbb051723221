#include "fiscal/buscacuponssemvenda.h"

#include "core/texto.h"
#include "data/queryutility_sat.h"
#include "fiscal/cuponsemverificacao.h"
#include "fiscal/nomearquivocupom.h"
#include "fiscal/registro.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

struct Arquivo
{
    QString nome;      // without ".xml"
    QString caminho;
    QDateTime modificado;
    QString serie;     // the device's serial number in the key; empty: not a key
};

// A key is "CFe" and 44 digits: state (2), year and month (4), issuer CNPJ
// (14), model (2), the device's serial number (9), coupon number, code and
// check digit.
QString serieSat(const QString &nome)
{
    static const QRegularExpression chave(QStringLiteral("^CFe\\d{44}$"));
    return chave.match(nome).hasMatch() ? nome.mid(3 + 22, 9) : QString();
}

// Keys carry the year and month of their emission: only the names of the
// months in the period are looked at.
QStringList filtrosMeses(const QDate &de, const QDate &ate)
{
    QStringList filtros;
    for (QDate mes(de.year(), de.month(), 1); mes <= ate; mes = mes.addMonths(1))
        filtros << QStringLiteral("CFe??%1*.xml").arg(mes.toString(QStringLiteral("yyMM")));
    return filtros;
}

QList<Arquivo> arquivosRecentes(const QString &pasta, const QDateTime &desde,
                                const QDateTime &agora)
{
    QList<Arquivo> arquivos;
    // A day beyond now: the device's clock may be a little ahead at a month's turn.
    QDirIterator it(pasta, filtrosMeses(desde.date(), agora.date().addDays(1)),
                    QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QDateTime modificado = info.lastModified();
        if (modificado < desde)
            continue;
        Arquivo a;
        a.nome = info.completeBaseName();
        a.caminho = info.filePath();
        a.modificado = modificado;
        a.serie = serieSat(a.nome);
        arquivos << a;
    }
    std::sort(arquivos.begin(), arquivos.end(), [](const Arquivo &x, const Arquivo &y) {
        return x.modificado < y.modificado;
    });
    return arquivos;
}

struct Documento
{
    QString raiz;        // "CFe" for a sale, "CFeCanc" for a cancellation
    QString chaveCancelada;
    QDateTime emissao;
    QString documento;
};

Documento lerDocumento(const QString &caminho)
{
    Documento d;
    QFile arquivo(caminho);
    QDomDocument doc;
    if (!arquivo.open(QIODevice::ReadOnly) || !doc.setContent(&arquivo)) {
        qCWarning(lcSat) << "cupom sem venda: arquivo ilegível" << caminho;
        return d;
    }
    const QDomElement raiz = doc.documentElement();
    d.raiz = raiz.tagName();
    const QDomElement inf = raiz.firstChildElement(QStringLiteral("infCFe"));
    d.chaveCancelada = inf.attribute(QStringLiteral("chCanc"));
    const QDomElement ide = inf.firstChildElement(QStringLiteral("ide"));
    d.emissao = QDateTime::fromString(
        ide.firstChildElement(QStringLiteral("dEmi")).text().trimmed()
            + ide.firstChildElement(QStringLiteral("hEmi")).text().trimmed(),
        QStringLiteral("yyyyMMddhhmmss"));
    const QDomElement dest = inf.firstChildElement(QStringLiteral("dest"));
    d.documento = dest.firstChildElement(QStringLiteral("CPF")).text();
    if (d.documento.isEmpty())
        d.documento = dest.firstChildElement(QStringLiteral("CNPJ")).text();
    d.documento = somenteNumeros(d.documento);
    return d;
}

} // namespace

BuscaCuponsSemVenda::BuscaCuponsSemVenda(const QString &pasta, int dias)
    : m_pasta(pasta), m_dias(dias)
{
}

bool BuscaCuponsSemVenda::buscar(const QDateTime &agora)
{
    m_cupons.clear();
    if (m_pasta.isEmpty() || !QFileInfo(m_pasta).isDir())
        return true;
    const QList<Arquivo> arquivos = arquivosRecentes(m_pasta, agora.addDays(-m_dias), agora);
    if (arquivos.isEmpty())
        return true;

    QStringList nomes;
    for (const Arquivo &a : arquivos)
        nomes << a.nome;
    QSet<QString> registrados;
    QHash<QString, QPair<int, QString>> deCancelados;
    if (!QueryUtility::LerSatVendaArquivos(nomes, &registrados)
        || !QueryUtility::LerSatVendaPedidoCancelado(nomes, &deCancelados))
        return false;

    // Only the files without a row are opened: the sales among them, and the
    // cancellations the station made of coupons without a sale; and the
    // standing coupons of cancelled orders.
    QList<QPair<Arquivo, Documento>> vendas;
    QSet<QString> cancelados;
    for (const Arquivo &a : arquivos) {
        if (registrados.contains(a.nome) && !deCancelados.contains(a.nome))
            continue;
        const Documento d = lerDocumento(a.caminho);
        if (d.raiz == QLatin1String("CFeCanc"))
            cancelados.insert(nomeArquivoCupom(d.chaveCancelada));
        else if (d.raiz == QLatin1String("CFe"))
            vendas.append(qMakePair(a, d));
    }

    for (const auto &venda : qAsConst(vendas)) {
        const Arquivo &a = venda.first;
        if (cancelados.contains(a.nome))
            continue;
        CupomSemVenda c;
        c.chave = a.nome;
        c.caminho = a.caminho;
        c.emissao = venda.second.emissao.isValid() ? venda.second.emissao : a.modificado;
        c.documento = venda.second.documento;
        c.pedidoCancelado = deCancelados.value(a.nome).first;
        c.canceladoPor = deCancelados.value(a.nome).second;
        c.ultimoDoSat = std::none_of(arquivos.cbegin(), arquivos.cend(), [&a](const Arquivo &o) {
            const bool mesmoSat = a.serie.isEmpty() || o.serie.isEmpty() || o.serie == a.serie;
            return mesmoSat && o.modificado > a.modificado;
        });
        m_cupons << c;
    }
    if (!marcarEmVerificacao())
        return false;
    // By time; coupons of the same second in the order they were written.
    std::stable_sort(m_cupons.begin(), m_cupons.end(),
              [](const CupomSemVenda &x, const CupomSemVenda &y) { return x.emissao < y.emissao; });
    qCInfo(lcSat) << "cupons sem venda:" << m_cupons.size() << "de" << arquivos.size()
                  << "arquivos recentes";
    return true;
}

// A row written by a transaction not yet ended is not seen by the plain
// read: each coupon left is probed. One whose row was committed meanwhile
// has its sale and leaves the list.
bool BuscaCuponsSemVenda::marcarEmVerificacao()
{
    QStringList sondar;
    for (CupomSemVenda &c : m_cupons) {
        // The row of a cancelled order's coupon is committed: nothing to probe.
        if (c.pedidoCancelado != 0)
            continue;
        c.emVerificacao = CuponsEmVerificacao::contem(c.chave);
        if (!c.emVerificacao)
            sondar << c.chave;
    }
    QSet<QString> emUso, gravados;
    if (!QueryUtility::LerSatVendaEmUso(sondar, &emUso, &gravados)) {
        m_cupons.clear();
        return false;
    }
    for (int i = m_cupons.size() - 1; i >= 0; --i) {
        CupomSemVenda &c = m_cupons[i];
        if (gravados.contains(c.chave))
            m_cupons.removeAt(i);
        else if (emUso.contains(c.chave))
            c.emVerificacao = true;
    }
    return true;
}

const CupomSemVenda *BuscaCuponsSemVenda::cupom(const QString &chave) const
{
    for (const CupomSemVenda &c : m_cupons) {
        if (c.chave == chave)
            return &c;
    }
    return nullptr;
}
