// Goods receipt screen: a supplier's NF-e or CF-e XML becomes pending entries.

#include "stock/entrada.h"
#include "ui_entrada.h"

#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "stock/entrada_xml_nota.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMessageBox>

namespace {

// Expects a note with an issuer, which confirmarNotaRepetida checks before calling. Without a name
// the document number stands alone.
QString nomeFornecedor(const NotaXml &nota)
{
    // emitente holds digits only, and a CPF has 11 where a CNPJ has 14, so the length decides both
    // label and mask.
    const bool cpf = nota.emitente.size() == 11;
    const QString documento = (cpf ? QStringLiteral("CPF ") : QStringLiteral("CNPJ "))
                              + formatarCpfCnpj(nota.emitente, cpf);
    return nota.nomeEmitente.isEmpty() ? documento
                                       : QStringLiteral("%1 (%2)").arg(nota.nomeEmitente, documento);
}

} // namespace

// The same document imported before: a second import would double its
// entries and, once posted, the stock.
bool Entrada::confirmarNotaRepetida(const NotaXml &nota)
{
    // A document whose number reads as 0 comes back as not found and is imported without a
    // question.
    const ImportacaoAnterior anterior = NotaXmlEntrada::procurarAnterior(nota);
    if (!anterior.encontrada)
        return true;
    // Converted as procurarAnterior does it, so 000123 is searched and shown as 123.
    const int numero = nota.numero.trimmed().toInt();
    const QString dia =
        QDateTime::fromSecsSinceEpoch(anterior.data).toString(QStringLiteral("dd/MM/yyyy"));
    // The supplier is named only when both the earlier entries and this document have an issuer.
    // Name and date go into a single arg call, which fills both places in one pass; a name
    // containing "%3" would otherwise take the date's place.
    const QString pergunta =
        anterior.comEmitente && !nota.emitente.isEmpty()
            ? QStringLiteral("Nota Fiscal %1 de %2 já importada em %3. Importar novamente?")
                  .arg(numero)
                  .arg(nomeFornecedor(nota), dia)
            : QStringLiteral("Nota Fiscal %1 já importada em %2, sem fornecedor registrado."
                             " Importar novamente?")
                  .arg(numero)
                  .arg(dia);
    return confirmar(QStringLiteral("Leitura de XML"), pergunta);
}

// Nothing is written before gravar, so a cancelled choice, an unreadable file or a refused
// question leaves the entries as they were.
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
    // The whole document is in memory by now, so the file need not stay open while the user
    // answers.
    arquivo.close();

    const NotaXml nota = NotaXmlEntrada::ler(doc);
    if (!confirmarNotaRepetida(nota))
        return;

    // One time is taken for the whole document: its entries share it, and a later import shows it
    // as the day of this one.
    const NotaXmlEntrada::Gravacao gravacao = NotaXmlEntrada::gravar(nota, Relogio::agoraSegundos());
    if (!gravacao.ok) {
        // The file was read: an item the database refused undoes the whole
        // document, as a failed transaction does. A lost connection or a lock
        // conflict is told as every save tells it.
        QString motivo = Conexao::mensagemFalhaGravacao(QString());
        if (motivo.isEmpty()) {
            const QString erro = gravacao.erro.simplified();
            // Items count from 1 and the list from 0, so item 3 is read at position 2. For item 0
            // the position is -1, where value() returns an empty item instead of failing.
            const QString produto = nota.itens.value(gravacao.item - 1).xProd.trimmed();
            // Item 0 means the transaction failed and no product is to blame, so the driver's
            // message stands alone. The numbers are turned into strings because the arg call that
            // fills several places at once takes only strings.
            if (gravacao.item <= 0)
                motivo = erro;
            else if (produto.isEmpty())
                motivo = QStringLiteral("Item %1 recusado: %2").arg(QString::number(gravacao.item), erro);
            else
                motivo = QStringLiteral("Item %1 (%2) recusado: %3")
                             .arg(QString::number(gravacao.item), produto, erro);
        }
        QMessageBox::critical(this, QStringLiteral("Leitura de XML"),
                              QStringLiteral("Nota Fiscal não importada: nenhum item foi gravado.\n%1")
                                  .arg(motivo));
        return;
    }
    mostrarNotaFiscal(filtroNF);
    QMessageBox::information(
        this, QStringLiteral("Leitura de XML"),
        QStringLiteral("Sucesso na leitura de Nota Fiscal XML!\nVerifique se o tamanho dos itens está"
                       " no código de referência CEAN"));
}
