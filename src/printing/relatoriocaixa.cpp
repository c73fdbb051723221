/*
 * Renders the closing report of one cash session as printer bytes or HTML. It reads the session
 * row first, because the user and the time range found there select the payments listed further
 * down. The text then follows in paper order: heading, opening and closing times, totals for card,
 * cash and PIX, one line per payment, approval and print time, and the cut. All output collects in
 * one buffer, which each command function takes and returns extended.
 */
#include "relatoriosimpressao.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/leituramodelo.h"
#include "data/queryutility_caixa.h"
#include "printing/comandosimpressora.h"
#include "printing/filaimpressao.h"

#include <QDateTime>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Columns of QueryUtility::LerFechamentoCaixa.
enum ColunaSessao {
    // The values are positions in the query's result, so this order must follow its column list; a
    // column inserted there shifts every later name.
    SesUsuario = 0, SesAbertura, SesHorario, SesTotalCartao, SesVendaCartao, SesTotalDinheiro,
    SesVendaDinheiro, SesGerente, SesIdUsuario, SesTotalPix, SesVendaPix
};
// Columns of QueryUtility::LerPagamentosFechamento.
enum ColunaPagamento { PagPedido = 0, PagModo = 1, PagValor = 2, PagBandeira = 5 };

QString dataHora(qint64 segundos)
{
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

} // namespace

QByteArray montarImpressaoFechamentoCaixa(Login *, QSqlQueryModel *fila, int linha,
                                          const QString &nomeLoja, const QString &, bool html)
{
    const QSqlRecord job = fila->record(linha);
    const int modelo = job.value(ColunaFila::Fabricante).toInt();
    // For this job kind the Pedido column holds the session's id, not an order number.
    const int idFechamento = job.value(ColunaFila::Pedido).toInt();

    QSqlQueryModel sessao;
    QueryUtility::LerFechamentoCaixa(idFechamento, &sessao);
    const QSqlRecord s = sessao.record(0);
    const qint64 abertura = s.value(SesAbertura).toLongLong();
    // A session still open carries its opening time here as well. Opened at 1000 and printed at
    // 5000, it reads 1000 and 1000, and the report then covers 1000 to 5000. A signed session
    // keeps its stored closing time.
    qint64 fechamento = s.value(SesHorario).toLongLong();
    if (fechamento == abertura)   // not signed yet: up to now
        fechamento = Relogio::agoraSegundos();

    QSqlQueryModel pagamentos;
    // Needs the adjusted closing time: with the stored one, an open session would ask for a range
    // of zero length.
    QueryUtility::LerPagamentosFechamento(s.value(SesIdUsuario).toInt(), idFechamento, &pagamentos,
                                          abertura, fechamento);
    // Loads the remaining batches of the result; otherwise the rowCount() loop below could stop
    // early and leave payments off the report.
    lerTodasLinhas(&pagamentos);

    QByteArray saida;
    // These two lambdas hold `saida` by reference, so their calls and the direct assignments below
    // extend the same buffer in the order written.
    auto texto = [&](const QString &t) { saida = imprimirLinha(t, modelo, saida, html); };
    auto avancar = [&](int n) { saida = avancarLinhas(modelo, n, saida, html); };

    saida = inicializarImpressora(modelo, saida, html);
    saida = negritoLiga(modelo, saida, html);
    texto(nomeLoja);
    saida = negritoDesliga(modelo, saida, html);
    avancar(1);
    texto(QStringLiteral("Relatorio de Fechamento de Caixa: %1").arg(s.value(SesUsuario).toString()));
    avancar(1);
    texto(QStringLiteral("Horario de Abertura: %1").arg(dataHora(abertura)));
    texto(QStringLiteral("Horario de Fechamento: %1").arg(dataHora(fechamento)));
    avancar(1);
    texto(QStringLiteral("Venda em Cartão:R$%1").arg(dinheiro(s.value(SesVendaCartao).toDouble())));
    texto(QStringLiteral("Recebimento em Cartão:R$%1").arg(dinheiro(s.value(SesTotalCartao).toDouble())));
    texto(QStringLiteral("Venda em Dinheiro:R$%1").arg(dinheiro(s.value(SesVendaDinheiro).toDouble())));
    texto(QStringLiteral("Recebimento em Dinheiro:R$%1").arg(dinheiro(s.value(SesTotalDinheiro).toDouble())));
    texto(QStringLiteral("Venda em PIX:R$%1").arg(dinheiro(s.value(SesVendaPix).toDouble())));
    texto(QStringLiteral("Recebimento em PIX:R$%1").arg(dinheiro(s.value(SesTotalPix).toDouble())));
    avancar(1);
    texto(QStringLiteral("Pedido|Modo|Valor(R$)|Bandeira"));
    avancar(1);
    // One line per payment, under the heading printed above. With no payments the heading stands
    // alone and the report goes on to the approval line.
    for (int i = 0; i < pagamentos.rowCount(); ++i) {
        const QSqlRecord p = pagamentos.record(i);
        // Right-justified widths of 5, 10, 10 and 15 with single spaces make a line of 43
        // characters; order number 42 becomes three spaces and "42". A longer value is not cut and
        // pushes the rest to the right. Passing all four to one arg call replaces them in a single
        // pass, so a "%1" inside a value stays as text.
        texto(QStringLiteral("%1 %2 %3 %4")
                  .arg(QString::number(numeroPedido(p.value(PagPedido).toInt())).rightJustified(5, QLatin1Char(' ')),
                       p.value(PagModo).toString().rightJustified(10, QLatin1Char(' ')),
                       p.value(PagValor).toString().rightJustified(10, QLatin1Char(' ')),
                       p.value(PagBandeira).toString().rightJustified(15, QLatin1Char(' '))));
    }
    avancar(1);
    texto(QStringLiteral("Aprovado:%1").arg(s.value(SesGerente).toString()));
    texto(QStringLiteral("Hora da Impressão:%1").arg(dataHora(Relogio::agoraSegundos())));
    avancar(2);
    return cortarPapel(modelo, saida, html);
}
