/*
 * Reads cash sessions and their sales by category, and turns one print-queue job into the bytes of
 * a category report. The report builder takes the session id from the job, reads that session's
 * opening and closing times, hands both to the sales query and appends the result to the buffer it
 * was given. The session readers share one select, and the builder relies on its column positions.
 * A flag chooses between raw printer text and an HTML page.
 */
#include "relatoriosimpressao.h"

#include "core/relogio.h"
#include "data/leituramodelo.h"
#include "data/queryutility_analise.h"
#include "printing/comandosimpressora.h"
#include "printing/filaimpressao.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <cmath>

namespace {

// Lines of every cashier sold in the session, by category and size. Order
// lines are joined to the session by time; only lines of sold orders count
// (a cancelled order, or one not yet accepted, is no sale); a session without
// lines gives no row.
QString sqlVendasCategoria(bool comFechamento)
{
    // Each line weighs qtde/fracao, so two lines with qtde 1 and fracao 2 add up to one unit. Both
    // markers are filled by a single arg call, so nothing in the inserted condition can be taken
    // for a marker.
    return QStringLiteral(
               "select tipo.tipo as Categoria, tamanho.tamanho as Tamanho,"
               " sum(pedido_detalhe.qtde/pedido_detalhe.fracao) as Total from fechamentocaixa"
               " left join pedido_detalhe on pedido_detalhe.hora > fechamentocaixa.hor_abertura%1"
               " left join pedido on pedido_detalhe.id_pedido=pedido.id_pedido"
               " left join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
               " left join preco on cardapio.id_preco=preco.id_preco"
               " left join item on preco.id_item=item.id_item"
               " left join tamanho on preco.id_tamanho=tamanho.id_tamanho"
               " left join tipo on item.id_tipo=tipo.id_tipo"
               " where fechamentocaixa.id_fechacaixa=:idfecha"
               " and pedido_detalhe.id_pedidodetalhe is not null and %2"
               " group by tipo.tipo, tamanho.tamanho order by Total asc")
        .arg(comFechamento ? QStringLiteral(" and pedido_detalhe.hora < fechamentocaixa.horario")
                           : QString(),
             QueryUtility::condicaoPedidoVendidoNoDia());
}

// Raw printers get the text as it stands; a page gets it escaped, line ends as breaks.
QByteArray textoCru(const QString &texto, bool html)
{
    if (!html)
        return texto.toUtf8();
    // Escaping has to come before the line ends are replaced, or the break tags would themselves
    // be escaped and show as text.
    QString pagina = texto.toHtmlEscaped();
    pagina.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return pagina.toUtf8();
}

} // namespace

// Id, opening and closing of the sessions, and their dates and times as the
// database formats them in the connection's zone.
const QString kSelectFechamentos = QStringLiteral(
    "select id_fechacaixa, hor_abertura, horario,"
    " DATE_FORMAT(FROM_UNIXTIME(hor_abertura), '%d/%m/%Y') as 'Data Abertura',"
    " TIME_FORMAT(FROM_UNIXTIME(hor_abertura), '%H:%i:%s') as 'Hora Abertura',"
    " DATE_FORMAT(FROM_UNIXTIME(horario), '%d/%m/%Y') as 'Data Fechamento',"
    " TIME_FORMAT(FROM_UNIXTIME(horario), '%H:%i:%s') as 'Hora Fechamento'"
    " from fechamentocaixa");

bool lerFechamentoCaixa(Login *, int idFechamento, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(kSelectFechamentos + QStringLiteral(" where id_fechacaixa=:idfecha"));
    query.bindValue(QStringLiteral(":idfecha"), idFechamento);
    return executarNoModelo(query, model, false, "lerFechamentoCaixa");
}

bool lerUltimosFechamentos(Login *, int limite, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The highest ids come first, so with ids 1 to 12 a limit of 5 gives 12 down to 8.
    query.prepare(kSelectFechamentos + QStringLiteral(" ORDER BY id_fechacaixa desc limit :limite"));
    query.bindValue(QStringLiteral(":limite"), limite);
    return executarSempreNoModelo(query, model);
}

bool lerVendasCategoria(Login *, int idFechamento, qint64 abertura, qint64 fechamento,
                        QSqlQueryModel *model)
{
    QSqlQuery query;
    // Equal times are taken as a session not yet closed: the query gets no upper limit and takes
    // the lines after the opening. Different times keep it to lines strictly between the two.
    query.prepare(sqlVendasCategoria(abertura != fechamento));
    query.bindValue(QStringLiteral(":idfecha"), idFechamento);
    return executarNoModelo(query, model, false, "lerVendasCategoria");
}

QByteArray montarImpressaoVendasCategoria(Login *login, QSqlQueryModel *fila, int linha,
                                          const QString &, const QString &, int,
                                          QByteArray saida, bool html)
{
    const QSqlRecord job = fila->record(linha);
    const int modelo = job.value(ColunaFila::Fabricante).toInt();
    // For this report the queue's order column holds the id of the cash session.
    const int idFechamento = job.value(ColunaFila::Pedido).toInt();

    QSqlQueryModel sessao;
    lerFechamentoCaixa(login, idFechamento, &sessao);
    // Columns 1 and 2 are hor_abertura and horario in kSelectFechamentos. A missing row reads as 0
    // for both, which lerVendasCategoria treats as equal times.
    const qint64 abertura = sessao.record(0).value(1).toLongLong();
    const qint64 fechamento = sessao.record(0).value(2).toLongLong();
    QSqlQueryModel vendas;
    lerVendasCategoria(login, idFechamento, abertura, fechamento, &vendas);
    lerTodasLinhas(&vendas);

    // The helpers take the buffer and return the new one, so each result must be assigned back.
    // Large bold type covers the title and date, and both modes are turned off before the list.
    saida = fonteGrande(modelo, saida, html);
    saida = negritoLiga(modelo, saida, html);
    saida += textoCru(QStringLiteral("Relatório por Categoria\n"), html);
    // This is the day of printing, not the day the session opened or closed.
    saida += textoCru(QStringLiteral("Data: %1\n\n")
                          .arg(Relogio::agora().toString(QStringLiteral("dd/MM/yyyy"))),
                      html);
    saida = negritoDesliga(modelo, saida, html);
    saida = fonteNormal(modelo, saida, html);
    saida += textoCru(QStringLiteral("Categoria (tamanho):quant.\n"), html);
    for (int i = 0; i < vendas.rowCount(); ++i) {
        const QSqlRecord r = vendas.record(i);
        // An odd number of halves rounds to the nearest unit, halves up.
        const qint64 total = static_cast<qint64>(std::floor(r.value(2).toDouble() + 0.5));
        // One arg call places the three texts, so a category name containing a percent sign and a
        // digit is printed as it stands.
        saida += textoCru(QStringLiteral("%1 (%2): %3\n")
                              .arg(r.value(0).toString(), r.value(1).toString(),
                                   QString::number(total)),
                          html);
    }
    saida = avancarLinhas(modelo, 4, saida, html);
    return cortarPapel(modelo, saida, html);
}
