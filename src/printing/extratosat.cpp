/*
 * Turns the XML of a SAT coupon into one run of bytes for a printer model or for HTML. The path is
 * checked and the XML parsed first, and a failure there returns before the buffer is started. The
 * buffer then grows from top to bottom: issuer, heading, consumer, a body chosen by kind, device
 * number, barcode, QR code and paper cut. Values of a named group come through textoNoUltimo; the
 * other reads search below the root or one item element.
 */
#include "printing/extratosat.h"

#include "core/globais.h"
#include "core/texto.h"
#include "core/xmljson.h"
#include "printing/comandosimpressora.h"
#include "printing/registro.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

const QString kErroArquivoExtrato = QStringLiteral(
    "Imprimir Cupom Fiscal: erro na abertura de arquivo. Verifique permissões da pasta ou"
    " máquina não tem impressora para Cupom Fiscal");

namespace {

// The path comes from a table every station writes: only a coupon file of
// the coupon folder is read.
bool arquivoDeCupom(const QString &caminho)
{
    const QFileInfo arquivo(caminho);
    if (gDirCupons.isEmpty() || !arquivo.isFile()
        || arquivo.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
        return false;
    const QString pasta = QFileInfo(gDirCupons).canonicalFilePath();
    // Canonical paths resolve links and "..", so the comparison is between real folders. The file
    // must lie directly in the coupon folder, as one in a subfolder has a different parent. A
    // folder that does not exist gives an empty path and refuses every file.
    return !pasta.isEmpty() && arquivo.canonicalPath() == pasta;
}

// Text of `tag` below the last element named `grupo`.
QString textoNoUltimo(const QDomDocument &doc, const QString &grupo, const QString &tag)
{
    // Naming the group separates equal tags, such as the CNPJ of emit and that of dest. A missing
    // group gives an empty string.
    const QDomNodeList grupos = doc.documentElement().elementsByTagName(grupo);
    if (grupos.isEmpty())
        return QString();
    return lerTextoTag(doc, grupos.at(grupos.count() - 1).toElement(), tag);
}

} // namespace

QString formataDataHora(const QString &data, const QString &hora)
{
    // Cuts by fixed positions, so "142530" becomes 14:25:30.
    return QStringLiteral("%1/%2/%3 - %4:%5:%6")
        .arg(data.mid(6, 2), data.mid(4, 2), data.left(4), hora.left(2), hora.mid(2, 2),
             hora.mid(4, 2));
}

QByteArray montarExtratoSat(const QString &caminho, int tipo, int modelo, bool html)
{
    QFile arquivo(caminho);
    QDomDocument doc;
    // The order matters: the path is checked before the file is opened, and the file is opened
    // before it is parsed.
    if (!arquivoDeCupom(caminho) || !arquivo.open(QIODevice::ReadOnly | QIODevice::Text)
        || !doc.setContent(&arquivo)) {
        qCWarning(lcImpressao) << "extrato SAT: arquivo ilegível" << QFileInfo(caminho).fileName();
        return kErroArquivoExtrato.toUtf8();
    }
    const QDomElement raiz = doc.documentElement();
    const auto tag = [&](const char *nome) {
        return lerTextoTag(doc, raiz, QLatin1String(nome));
    };
    const QString chave = lerAtributo(doc, raiz, QStringLiteral("infCFe"), QStringLiteral("Id"));
    QString consumidor = textoNoUltimo(doc, QStringLiteral("dest"), QStringLiteral("CPF"));
    // A consumer has a CPF or, failing that, a CNPJ. With neither, the consumer line is left out
    // and the QR code's consumer field stays empty.
    if (consumidor.isEmpty())
        consumidor = textoNoUltimo(doc, QStringLiteral("dest"), QStringLiteral("CNPJ"));

    QByteArray b = inicializarImpressora(modelo, QByteArray(), html);
    // Each helper receives the bytes so far and its result replaces b, so the calls must stay in
    // printing order.
    const auto linha = [&](const QString &texto) { b = imprimirLinha(texto, modelo, b, html); };
    const auto centro = [&] { b = alinhamento(modelo, b, 1, html); };
    const auto avancar = [&](int n) { b = avancarLinhas(modelo, n, b, html); };

    centro();
    linha(tag("xFant"));
    centro();
    linha(tag("xNome"));
    linha(QStringLiteral("%1 %2 %3").arg(tag("xLgr"), tag("nro"), tag("xBairro")));
    linha(QStringLiteral("%1 %2").arg(tag("xMun"), tag("CEP")));
    linha(QStringLiteral("CNPJ:%1 IE:%2")
              .arg(textoNoUltimo(doc, QStringLiteral("emit"), QStringLiteral("CNPJ")),
                   textoNoUltimo(doc, QStringLiteral("emit"), QStringLiteral("IE"))));
    avancar(1);
    centro();
    linha(QStringLiteral("Extrato No. %1").arg(tag("nCFe")));
    centro();
    linha(QStringLiteral("Cupom Fiscal Eletronico-SAT"));
    if (tipo == 2) {
        centro();
        linha(QStringLiteral("Cancelamento"));
        linha(QStringLiteral("Dados do Cupom Fiscal Eletronico Cancelado"));
    }
    avancar(1);
    if (!consumidor.isEmpty()) {
        linha(QStringLiteral("CPF/CNPJ do Consumidor: %1").arg(consumidor));
        avancar(1);
    }
    // Undoes the centring (1) set for the heading, so the item lines start from alignment 0.
    b = alinhamento(modelo, b, 0, html);

    if (tipo == 1) {
        linha(QStringLiteral("Cod Descr Qtde*Vl un  Vl ITEM"));
        const QDomNodeList itens = raiz.elementsByTagName(QStringLiteral("det"));
        qCDebug(lcImpressao) << "extrato SAT: itens" << itens.count();
        for (int i = 0; i < itens.count(); ++i) {
            // Reading below this det element gives each item its own values; a search from the
            // root would not tell the items apart.
            const QDomElement det = itens.at(i).toElement();
            const auto campo = [&](const char *nome) {
                return lerTextoTag(doc, det, QLatin1String(nome));
            };
            qCDebug(lcImpressao) << "vItem12741" << campo("vItem12741");
            // A single arg call with all the values fills the markers in one pass, so a "%1"
            // inside a product name is printed as it is. Item 1 with code 12 starts "1-12 ".
            const QString inicio = QStringLiteral("%1-%2 %3 %4 X %5 ")
                                       .arg(QString::number(i + 1), campo("cProd"),
                                            campo("xProd"), campo("qCom"), campo("vUnCom"));
            linha(alinharDireita(campo("vProd"), inicio, 47));
        }
        avancar(1);
        // vProd is also a tag of each item, so the sum must be read from the ICMSTot group.
        const QString subtotal = textoNoUltimo(doc, QStringLiteral("ICMSTot"),
                                               QStringLiteral("vProd"));
        if (!subtotal.isEmpty())
            linha(QStringLiteral("Subtotal R$ %1").arg(subtotal));
        if (!tag("vDescSubtot").isEmpty())
            linha(QStringLiteral("Desconto -R$ %1").arg(tag("vDescSubtot")));
        if (!tag("vAcresSubtot").isEmpty())
            linha(QStringLiteral("Acréscimos R$ %1").arg(tag("vAcresSubtot")));
        linha(QStringLiteral("Total R$ %1").arg(tag("vMP")));
        // An absent or non-numeric vTroco converts to 0, so it is skipped just like "0.00".
        if (tag("vTroco").toDouble() != 0) {
            // The change, labelled as such.
            linha(QStringLiteral("Troco R$ %1").arg(tag("vTroco")));
            linha(QStringLiteral("Total com Desconto R$ %1").arg(tag("vCFe")));
        }
        avancar(1);
        linha(QStringLiteral("OBSERVACOES DO CONTRIBUINTE:"));
        linha(QStringLiteral("Obrigado. Volte Sempre!!!"));
        linha(QStringLiteral("Valor aprox. dos tributos: R$ %1").arg(tag("vCFeLei12741")));
        linha(QStringLiteral("Conforme Lei Fed. 12.741/2012"));
        avancar(1);
    } else if (tipo == 2) {
        linha(QStringLiteral("Total R$ %1").arg(tag("vCFe")));
    }

    centro();
    linha(QStringLiteral("SAT No. %1 - %2")
              .arg(tag("nserieSAT"), formataDataHora(tag("dEmi"), tag("hEmi"))));
    b = codigoBarras(chave, modelo, b, html);
    // The fields are separated by "|", but date and time are joined into one. An empty consumer
    // still keeps its place, giving "||", so the signature stays the fifth field.
    b = qrCode(QStringLiteral("%1|%2%3|%4|%5|%6")
                   .arg(chave, tag("dEmi"), tag("hEmi"), tag("vCFe"), consumidor,
                        tag("assinaturaQRCODE")),
               modelo, b, html);
    // Model 6 is fed one line more than the others before the cut.
    avancar(modelo == 6 ? 4 : 3);
    return cortarPapel(modelo, b, html);
}
