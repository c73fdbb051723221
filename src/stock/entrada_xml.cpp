// Goods receipt screen: a supplier's NF-e or CF-e XML becomes pending entries.

#include "stock/entrada.h"
#include "ui_entrada.h"

#include "core/relogio.h"
#include "core/xmljson.h"
#include "data/queryutility.h"
#include "stock/registro.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

double numeroXml(const QString &texto)
{
    return QLocale::c().toDouble(texto.trimmed());
}

} // namespace

// A document whose number is already in the table was imported before: a
// second import would double its entries and, once posted, the stock.
bool Entrada::confirmarNotaRepetida(const QString &notaFiscal)
{
    const int numero = notaFiscal.trimmed().toInt();
    if (numero == 0)
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from entrada where notafiscal=:nf"));
    query.bindValue(QStringLiteral(":nf"), numero);
    if (!query.exec() || !query.next() || query.value(0).toInt() == 0)
        return true;
    return confirmar(QStringLiteral("Leitura de XML"),
                     QStringLiteral("Nota Fiscal %1 já importada. Importar novamente?").arg(numero));
}

void Entrada::on_pushButton_ajuste_2_clicked()
{
    const QString caminho = escolherArquivoAbrir(this, QStringLiteral("Abrir arquivo XML"),
                                                 QDir::currentPath(),
                                                 QStringLiteral("XML (*.xml)"));
    if (caminho.isEmpty())
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::critical(this, QStringLiteral("Abertura Arquivo"),
                              QStringLiteral("Erro na abertura de arquivo!"));
        return;
    }
    QDomDocument doc;
    if (!doc.setContent(&arquivo)) {
        QMessageBox::critical(this, QStringLiteral("Leitura de Arquivo"),
                              QStringLiteral("Falha na leitura de arquivo!"));
        return;
    }
    arquivo.close();

    const QDomElement raiz = doc.documentElement();
    const QString notaFiscal = lerTextoTag(doc, raiz, QStringLiteral("nNF"));
    if (!confirmarNotaRepetida(notaFiscal))
        return;

    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    const QDomNodeList itens = raiz.elementsByTagName(QStringLiteral("det"));
    for (int n = 0; n < itens.size(); ++n) {
        const QDomElement det = itens.at(n).toElement();
        auto campo = [&doc](const QDomElement &escopo, const char *tag) {
            return lerTextoTag(doc, escopo, QLatin1String(tag));
        };
        auto grupo = [&det](const char *tag) {
            return det.elementsByTagName(QLatin1String(tag)).at(0).toElement();
        };
        const QDomElement icms = grupo("ICMS");
        const QDomElement pis = grupo("PIS");
        const QDomElement cofins = grupo("COFINS");
        qCDebug(lcEstoque) << "Leitura de XML: item" << n;
        const QString erro = QueryUtility::GravarEntrada(
            0, Relogio::agoraSegundos(), notaFiscal, campo(det, "cProd"), campo(det, "xProd"),
            numeroXml(campo(det, "vUnCom")), numeroXml(campo(det, "qCom")),
            campo(det, "NCM"), campo(det, "CFOP"), campo(icms, "CSOSN"), campo(icms, "orig"),
            campo(pis, "CST"), campo(pis, "pPIS"), campo(pis, "vPIS"), campo(cofins, "CST"),
            campo(cofins, "pCOFINS"), campo(cofins, "vCOFINS"));
        if (!erro.isEmpty()) {
            db.rollback();
            qCDebug(lcEstoque) << "Leitura de XML" << erro;
            QMessageBox::critical(this, QStringLiteral("Leitura de XML"),
                                  QStringLiteral("Erro de leitura na linha: %1").arg(n));
            QMessageBox::critical(this, QStringLiteral("Leitura de XML"), erro);
            return;
        }
    }
    if (!db.commit()) {
        const QString erro = db.lastError().text();
        db.rollback();
        QMessageBox::critical(this, QStringLiteral("Leitura de XML"), erro);
        return;
    }
    mostrarNotaFiscal(filtroNF);
    QMessageBox::information(
        this, QStringLiteral("Leitura de XML"),
        QStringLiteral("Sucesso na leitura de Nota Fiscal XML!\nVerifique se o tamanho dos itens está"
                       " no código de referência CEAN"));
}
