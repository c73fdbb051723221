/*
 * Builds three short receipts as printer bytes or HTML: an instalment payment, a staff vale, and a
 * courier or waiter payment. Each function takes its job row from the queue model, uses an id in
 * it to look up the record to print, and writes the fields as lines through a local Recibo. The
 * Recibo holds the growing output, so the order of calls is the order on paper: the constructor
 * prints the heading, linha and avancar add the body, and fechar comes last and returns the
 * finished bytes. The login and the last QString argument are not used here.
 */
#include "relatoriosimpressao.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/leituramodelo.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pessoal.h"
#include "data/queryutility_usuarios.h"
#include "data/tiposimpressao.h"
#include "printing/comandosimpressora.h"
#include "printing/filaimpressao.h"

#include <QDateTime>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// The frame the three receipts share: store name in bold, the body, the tail
// with the ticket message and footer (when `comRodape`), the closing feeds and the cut.
class Recibo
{
public:
    // The printer model comes from the job's own row, so every later command is encoded for the
    // printer that job is meant for. Each command function receives the bytes so far and returns
    // the new buffer, which is why every call assigns its result back to m_saida.
    Recibo(const QSqlRecord &job, const QString &nomeLoja, bool html)
        : m_modelo(job.value(ColunaFila::Fabricante).toInt()), m_html(html)
    {
        m_saida = inicializarImpressora(m_modelo, m_saida, m_html);
        m_saida = negritoLiga(m_modelo, m_saida, m_html);
        linha(nomeLoja);
        m_saida = negritoDesliga(m_modelo, m_saida, m_html);
        avancar(1);
    }
    void linha(const QString &texto) { m_saida = imprimirLinha(texto, m_modelo, m_saida, m_html); }
    void avancar(int n) { m_saida = avancarLinhas(m_modelo, n, m_saida, m_html); }
    // Call once, after the last body line: the returned bytes end with the cut. `avancos` counts
    // the blank lines before it, and a footer adds one more blank line above the message.
    QByteArray fechar(bool comRodape, int avancos)
    {
        if (comRodape) {
            avancar(1);
            // Alignment 1 lasts for the ticket message only. It goes back to 0 even when the
            // message is empty, so the setting does not carry over into what follows.
            m_saida = alinhamento(m_modelo, m_saida, 1, m_html);
            if (!gMensagemTicket.isEmpty())
                linha(gMensagemTicket);
            m_saida = alinhamento(m_modelo, m_saida, 0, m_html);
        }
        // Model 6 feeds one line more before its cut.
        avancar(m_modelo == ModeloImpressora::EpsonTMT20 ? avancos + 1 : avancos);
        return cortarPapel(m_modelo, m_saida, m_html);
    }

private:
    int m_modelo;
    bool m_html;
    QByteArray m_saida;
};

// Formats the time of Relogio rather than of QDateTime, so texts stamped at printing follow the
// program's own clock.
QString agora(const QString &formato)
{
    return Relogio::agora().toString(formato);
}

} // namespace

QByteArray montarImpressaoParcela(Login *, QSqlQueryModel *fila, int linha,
                                  const QString &nomeLoja, const QString &, bool html)
{
    const QSqlRecord job = fila->record(linha);
    QSqlQueryModel parcela;
    // This receipt is looked up by the job's NumMesa column, while the other two use Pedido; here
    // Pedido only supplies the sale number printed below.
    QueryUtility::LerPagtoParcela(job.value(ColunaFila::NumMesa).toInt(), &parcela);
    // When the lookup found no row the values are null, so the receipt still prints, with amounts
    // of zero and an empty payment mode.
    const QSqlRecord p = parcela.record(0);

    Recibo recibo(job, nomeLoja, html);
    recibo.linha(QStringLiteral("Venda: %1").arg(job.value(ColunaFila::Pedido).toInt()));
    recibo.linha(QStringLiteral("Valor total: R$%1").arg(dinheiro(p.value(1).toDouble())));
    recibo.linha(QStringLiteral("Valor parcela: R$%1").arg(dinheiro(p.value(0).toDouble())));
    recibo.linha(QStringLiteral("Data pagamento da parcela: %1").arg(agora(QStringLiteral("dd/MM/yy"))));
    recibo.linha(QStringLiteral("Modo pagamento: %1").arg(p.value(2).toString()));
    return recibo.fechar(true, 2);
}

QByteArray montarImpressaoVale(Login *, QSqlQueryModel *fila, int linha, const QString &nomeLoja,
                               const QString &, bool html)
{
    const QSqlRecord job = fila->record(linha);
    QSqlQueryModel vale;
    QueryUtility::LerValeUsuario(job.value(ColunaFila::Pedido).toInt(), &vale);
    QSqlQueryModel usuarios;
    QueryUtility::LerUsuarios(127, &usuarios, 1);
    // QSqlQueryModel may load a long result in batches, with rowCount() counting only the rows
    // loaded so far. The search below needs them all, or a user near the end would come out
    // without a name.
    lerTodasLinhas(&usuarios);
    // Finds a user's name (column 1) by id (column 2) with a linear search. An unknown id gives an
    // empty string, so the label prints with nothing after it.
    auto nome = [&usuarios](int idUsuario) {
        for (int i = 0; i < usuarios.rowCount(); ++i) {
            if (usuarios.record(i).value(2).toInt() == idUsuario)
                return usuarios.record(i).value(1).toString();
        }
        return QString();
    };

    // Columns of the vale row: id_vale, id_usuario, id_caixa, data, valor, modo.
    QString titulo, colaborador, caixa, data;
    double valorVale = 0;
    // Every row overwrites the same variables, so the last one wins if there are several. With no
    // rows the texts stay empty and the value stays 0, and the receipt is still printed.
    for (int i = 0; i < vale.rowCount(); ++i) {
        const QSqlRecord v = vale.record(i);
        // A modo of 0 is titled as an advance; every other value is titled as a payment.
        titulo = v.value(5).toInt() == 0 ? QStringLiteral("Adiantamento (Vale)")
                                         : QStringLiteral("Pagamento (Vale)");
        colaborador = nome(v.value(1).toInt());
        caixa = nome(v.value(2).toInt());
        data = QDateTime::fromSecsSinceEpoch(v.value(3).toLongLong()).toString(QStringLiteral("dd/MM/yyyy"));
        valorVale = v.value(4).toDouble();
    }

    Recibo recibo(job, nomeLoja, html);
    recibo.linha(titulo);
    recibo.avancar(1);
    recibo.linha(QStringLiteral("Colaborador: ") + colaborador);
    recibo.linha(QStringLiteral("Data :") + data);
    recibo.linha(QStringLiteral("Vale : R$ ") + dinheiro(valorVale));
    recibo.linha(QStringLiteral("Caixa : ") + caixa);
    // No ticket message on this receipt, only three feeds before the cut, or four on the
    // EpsonTMT20.
    return recibo.fechar(false, 3);
}

QByteArray montarImpressaoPagtoEntregador(Login *, QSqlQueryModel *fila, int linha,
                                          const QString &nomeLoja, const QString &, bool html)
{
    const QSqlRecord job = fila->record(linha);
    QSqlQueryModel pagamento;
    QueryUtility::LerPagtoEntregador(job.value(ColunaFila::Pedido).toInt(), &pagamento);
    // Columns: id_entregador, username, nome, id_caixa, user_caixa, horario, valor.
    const QSqlRecord p = pagamento.record(0);

    Recibo recibo(job, nomeLoja, html);
    recibo.linha(QStringLiteral("Nome: ") + p.value(2).toString());
    recibo.avancar(1);
    recibo.linha(QStringLiteral("Valor: R$ ") + dinheiro(p.value(6).toDouble()));
    recibo.avancar(1);
    recibo.linha(QStringLiteral("Caixa: ") + p.value(4).toString());
    // The payment's own time; the job's `comanda` holds when the receipt was asked
    // for, later than the payment only on a reprint.
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
    // Epoch seconds; a missing or null time reads as 0, and the Data line then falls back to the
    // current time.
    const qint64 horario = p.value(5).toLongLong();
    const qint64 pedidoEm = job.value(ColunaFila::Comanda).toLongLong();
    recibo.linha(QStringLiteral("Data: %1")
                     .arg(horario > 0 ? QDateTime::fromSecsSinceEpoch(horario).toString(formato)
                                      : agora(formato)));
    // The reprint line needs a known payment time and a later request. A payment at 1000 requested
    // at 1600 prints it; a request also at 1000 does not.
    if (horario > 0 && pedidoEm > horario)
        recibo.linha(QStringLiteral("Reimpressão: %1")
                         .arg(QDateTime::fromSecsSinceEpoch(pedidoEm).toString(formato)));
    return recibo.fechar(true, 2);
}
