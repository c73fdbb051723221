// The sales road on the generated store, each step against the plain
// statements that write or read the same rows: the order save, the cart grid,
// the order ticket, today's order list and the menu search as it is typed.

#include "caso.h"
#include "comum.h"
#include "vendas_loja.h"

#include "core/globais.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/tiposimpressao.h"
#include "printing/filaimpressao.h"
#include "printing/ticketpedido.h"
#include "sales/gravacaopedido.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <memory>

namespace Bench {

namespace {

// Three decimals with a point whatever the locale, as SQL needs: 12.5 becomes 12.500.
QString numero(double v)
{
    return QString::number(v, 'f', 3);
}

// What a save writes, as plain statements in one transaction: the order, its
// lines in one statement, the payment, the recipe's ingredients, the cart's
// removal and the print jobs.
int gravarPuro(LojaVendas &loja)
{
    const DadosVenda d = loja.venda();
    // One timestamp serves the order, its lines, the payment and the drawer job, so the rows agree
    // however long the statements take.
    const qint64 agora = loja.agora();
    const QVector<int> fracoes = fracoesLinhas(d.linhas);
    executar(QStringLiteral("start transaction"));
    QSqlQuery q;
    // QString::arg fills the lowest-numbered marker left, so the calls must follow the numbers; %1
    // and %6 each fill two columns with the same user. The limit lies gTempoBalcao minutes after
    // agora: 20 gives agora + 1200 seconds. The qint64 cast makes the product 64-bit.
    const QString pedido = QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, entrega,"
        " total, horario, pagamento, troco, status, limite, id_cliente, user_admin, id_mesa, servico,"
        " id_caixa, id_entrega, embalagem, obsfinal, id_admin, user_entrada, id_entrada, nickname,"
        " cpf, voucher, merchantvalor) values (%1, 'Balcão', '', 0, 0, 0, %2, %3, 1, %4, 16, %5, 0,"
        " '', 0, 0, %6, 0, 0, '', 0, %1, %6, %7, '', 0, 0)")
        .arg(literal(gUsername), numero(d.valorItens)).arg(agora).arg(numero(d.valorPagamento))
        .arg(agora + 60 * qint64(gTempoBalcao)).arg(gIdUsuario).arg(literal(gApelido));
    // Run on its own query object because lastInsertId is needed for the rows that refer to the
    // order.
    if (!q.exec(pedido))
        falhar("pdv_bench", q.lastError().text());
    const int id = q.lastInsertId().toInt();
    loja.gravado(id);

    QStringList linhas, carrinho;
    // Builds one value group per line, so a single insert stores them all. valorItem is preco *
    // qde / fracao: 40.00 with quantity 1 and fraction 2 stores 20.000. The cart ids gathered
    // alongside feed the delete below. The sale needs at least one line, since an empty list would
    // leave both statements malformed.
    for (int i = 0; i < d.linhas.size(); ++i) {
        const LinhaVenda &l = d.linhas.at(i);
        linhas << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                      .arg(id).arg(l.idCardapio).arg(l.hora).arg(numero(l.qde), literal(l.obs),
                                                                   numero(l.preco))
                      .arg(fracoes.at(i)).arg(agora).arg(gIdUsuario)
                      .arg(numero(l.preco * l.qde / fracoes.at(i)));
        carrinho << QString::number(l.idCart);
    }
    executar(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs,"
                            " preco, fracao, comanda, id_usuario, valorItem) values ")
             + linhas.join(QLatin1Char(',')));
    // valorPagamento goes into troco, as in the order row, while valor holds the sale's total.
    executar(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto,"
                            " id_bandeira, id_caixa, data) values (%1, %2, %3, 1, 0, %4, %5)")
                 .arg(id).arg(numero(d.valorTotal), numero(d.valorPagamento)).arg(gIdUsuario)
                 .arg(agora));
    executar(loja.baixaIngredientesPura());
    executar(QStringLiteral("delete from cart where id_cart in (%1)").arg(carrinho.join(QLatin1Char(','))));
    const int balcao = loja.impressoraBalcao(), cozinha = loja.impressoraCozinha();
    // Four jobs: the counter printer gets the drawer, the whole order and the per-sector order,
    // and the kitchen printer gets the per-sector order as well. Only the drawer job carries agora
    // as its comanda.
    executar(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa,"
                            " comanda, texto) values (%1, %3, '', %4, 0, %5, ''),"
                            " (%1, %3, '', %6, 0, 0, ''), (%1, %3, '', %7, 0, 0, ''),"
                            " (%2, %3, '', %7, 0, 0, '')")
                 .arg(balcao).arg(cozinha).arg(id).arg(TipoImpressao::AbrirGaveta).arg(agora)
                 .arg(TipoImpressao::Pedido).arg(TipoImpressao::Pedido | TipoImpressao::PorSetor));
    // The rows are really committed, so the save's cost includes the commit and the case's depois
    // step has to take them back.
    executar(QStringLiteral("commit"));
    return d.linhas.size();
}

// What the order's main ticket reads: the station's print queue, the order's
// lines of the main ticket with the order, and its payments.
int lerTicketPuro(int idPedido, const QString &estacao)
{
    executarPuro(QStringLiteral(
        "select f.pedido, p.id_endereco, i.path, i.fabricante, f.arquivo, f.tipo, i.nome_sistema,"
        " f.nummesa, f.comanda, f.id_filaimpressao, p.nickname, f.texto from fila_impressao f"
        " join impressoras i on f.id_prt=i.id_impressora left join pedido p on f.pedido=p.id_pedido"
        " where i.hostname=%1 order by f.id_filaimpressao").arg(literal(estacao)));
    // A null or empty item.cean counts as 1, so such an item is printed; otherwise the lowest bit
    // decides, so 3 is kept and 2 is left out. The left joins keep an order without a table. This
    // row count is the one returned.
    const int linhas = executarPuro(QStringLiteral(
        "select preco.id, menu.tipomenu, d.hora, d.qtde, item.item_nome, menu.itemmenu,"
        " tamanho.tamanho, d.obs, d.fracao, preco.id_preco, d.preco, pedido.desconto, pedido.total,"
        " pedido.entrega, modo_pag.modo_pagamento, pedido.horario, pedido.servico, pedido.id_mesa,"
        " pedido.user_caixa, pedido.embalagem, pedido.obsfinal, mesa.num_pessoas,"
        " pedido.user_entrada, pedido.pagamento, pedido.voucher, pedido.target, tipo.tipo,"
        " pedido.ifoodvalor, pedido.merchantvalor, pedido.limite, pedido.id_endereco, mesa.num_mesa,"
        " pedido.user_entrega, defmesa.nummesa, pedido.dadosUser, pedido.couvert, mesa.couvert"
        " from pedido_detalhe d join cardapio on d.id_cardapio=cardapio.id_cardapio"
        " join menu on cardapio.id_menu=menu.id_menu join preco on cardapio.id_preco=preco.id_preco"
        " join item on preco.id_item=item.id_item join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " join pedido on d.id_pedido=pedido.id_pedido left join modo_pag on pedido.pagamento=modo_pag.mask"
        " left join mesa on pedido.id_mesa=mesa.id_mesa join tipo on item.id_tipo=tipo.id_tipo"
        " left join defmesa on mesa.num_mesa=defmesa.numero"
        " where d.id_pedido=%1 and if(coalesce(item.cean,'')='',1,item.cean) & 1"
        " order by d.hora, menu.tipomenu").arg(idPedido));
    executarPuro(QStringLiteral(
        "select m.modo_pagamento, b.nomebandeira, f.valor, f.troco, f.modopagto from formapagto f"
        " left join modo_pag m on f.modopagto=m.mask"
        " left join bandeira_cartaocredito b on f.id_bandeira=b.id_bandeira where f.id_pedido=%1")
                     .arg(idPedido));
    return linhas;
}

// The screen's filter of the delivery and pick-up list, with its defaults.
QString condicaoLista(qint64 inicio, qint64 fim)
{
    // Starts at from, so that callers can put different column lists before it. The status test
    // passes when any bit of 1039 (1024 + 8 + 4 + 2 + 1) is set, so the status 16 written by
    // gravarPuro does not match. A payment of 0 needs its own test because 0 & 255 is 0.
    return QStringLiteral(
        " from pedido left join endereco on pedido.id_endereco=endereco.id_endereco"
        " left join cliente on endereco.id_cliente=cliente.id_cliente"
        " left join mesa on pedido.id_mesa=mesa.id_mesa"
        " where pedido.horario between %1 and %2 and pedido.status & 1039"
        " and (pedido.id_endereco > 0 or pedido.status=1)"
        " and (pedido.pagamento & 255 or pedido.pagamento=0)")
        .arg(inicio).arg(fim);
}

QString sqlCardapio(const QString &prefixo, int diaSemana)
{
    // In '%%1%' only %1 is the marker, so the prefix cal yields '%cal%', a match anywhere in the
    // text. The prefix goes in unescaped and must not start with a digit, which would form a new
    // marker with the % before it for the second arg. The limit caps the rows that a short prefix
    // returns.
    return colunasCardapioSecao + QStringLiteral(
        " where c.id_menu=1 and p.ativo=1 and p.diasemana & %2 and (i.item_nome like '%%1%'"
        " or i.item_descricao like '%%1%' or p.id like '%%1%' or p.cbarraspreco like '%%1%')"
        " order by p.id, i.item_nome, t.tipo limit 50")
        .arg(prefixo).arg(diaSemana);
}

} // namespace

void casosVendas(QVector<Caso> &casos, const Contexto &contexto)
{
    // The five cases share this one object, and the lambdas' copies keep it alive after the
    // function returns.
    auto loja = std::make_shared<LojaVendas>(contexto);
    auto preparar = [loja]() { loja->preparar(); };

    Caso gravacao{QStringLiteral("Venda: GravacaoPedido, 20 linhas com receita"),
                  [loja]() {
                      SemServicos servicos;
                      GravacaoPedido g(nullptr, loja->venda(), &servicos);
                      if (g.gravar() != GravacaoPedido::Gravado)
                          falhar("pdv_bench", QStringLiteral("a gravação do pedido falhou (%1)")
                                                  .arg(int(g.falha())));
                      loja->gravado(g.idPedido());
                      return loja->venda().linhas.size();
                  },
                  QString()};
    gravacao.puro = [loja]() { return gravarPuro(*loja); };
    // The plain save deletes its cart lines and commits an order, so the cart is filled beforehand
    // and the order undone afterwards.
    gravacao.antes = [loja]() { loja->encherCarrinhoGravacao(); };
    gravacao.depois = [loja]() { loja->desfazerGravacao(); };
    casos << gravacao;

    Caso carrinho{QStringLiteral("Venda: montaCarrinho, 30 linhas"),
                  [loja]() { return loja->tela()->montarCarrinho(); }, QString()};
    carrinho.puro = [loja]() { return executarPuro(loja->sqlCarrinho()); };
    carrinho.antes = preparar;
    casos << carrinho;

    Caso ticket{QStringLiteral("Venda: montarImpressaoPedido, 20 linhas"),
                [loja]() {
                    QSqlQueryModel fila;
                    QueryUtility::LerFilaImpressao(nullptr, loja->estacao(), &fila);
                    int linha = 0;
                    // Finds the job by order and exact type, because one order can have several:
                    // gravarPuro queues a drawer job and Pedido | PorSetor jobs beside the plain
                    // Pedido one. The row bound is tested first, so an empty queue ends the loop
                    // at once and falls to the error below.
                    while (linha < fila.rowCount()
                           && (fila.index(linha, ColunaFila::Pedido).data().toInt() != loja->pedidoTicket()
                               || fila.index(linha, ColunaFila::Tipo).data().toInt() != TipoImpressao::Pedido))
                        ++linha;
                    if (linha == fila.rowCount())
                        falhar("pdv_bench", QStringLiteral("o pedido do cupom não está na fila"));
                    const QByteArray cupom = montarImpressaoPedido(
                        nullptr, linha, &fila, gLojaNome, gApelido, SetorPreparo::Cupom, QByteArray(),
                        false, QStringLiteral("Rua das Flores, 10"), QStringLiteral("1133330000"), QString());
                    return int(cupom.count('\n'));
                },
                QString()};
    ticket.puro = [loja]() { return lerTicketPuro(loja->pedidoTicket(), loja->estacao()); };
    ticket.antes = preparar;
    casos << ticket;

    Caso lista{QStringLiteral("Venda: pedidos de hoje"),
               [loja]() { return loja->tela()->pedidosDeHoje(); }, QString()};
    lista.puro = [loja]() {
        const QString condicao = condicaoLista(loja->inicioHoje(), loja->fimHoje());
        // The signature subquery is one more column, so it must come before condicao, which opens
        // with from.
        const int linhas = executarPuro(colunasListaPedidos
                                        + QStringLiteral(", (select %1 from pedido_detalhe where"
                                                         " pedido_detalhe.id_pedido=pedido.id_pedido)")
                                              .arg(QueryUtility::assinaturaLinhasPedido())
                                        + condicao
                                        + QStringLiteral(" order by pedido.id_pedido desc limit 500"));
        // The totals with what each order's own day paid of it, and the
        // period's payments: the lines that reconcile a day's sales and money.
        const int fuso = QDateTime::fromSecsSinceEpoch(loja->inicioHoje()).offsetFromUtc();
        // Adding fuso before div 86400 cuts days at local midnight. With -10800, a payment at
        // 93600 falls in day 0 and an order at 100000 in day 1, though both are in day 1 of UTC.
        // The window of 90000 seconds is 25 hours, wide enough to keep a same-day payment, while
        // bounding data directly. With valor 50 and pago 30, the greatest columns give 20 due and
        // 0 over; with pago 60 they give 0 and 10. The arg call touches only the text before
        // condicao.
        executarPuro(QStringLiteral(
                         "select count(*), sum(v.total), sum(v.entrega), sum(v.desconto), sum(v.couvert),"
                         " sum(v.servico), sum(v.sem_mesa), sum(v.sem_mesa*v.total),"
                         " sum(v.pessoas), sum((1-v.sem_mesa)*v.total),"
                         " sum(greatest(v.valor-v.pago,0)), sum(greatest(v.pago-v.valor,0)), sum(v.pago)"
                         " from (select pedido.total, pedido.entrega, pedido.desconto, pedido.couvert,"
                         " pedido.servico, coalesce(pedido.id_mesa,0)=0 as sem_mesa,"
                         " if(coalesce(pedido.id_mesa,0)=0, 0, coalesce(mesa.num_pessoas,0)) as pessoas,"
                         " pedido.total+pedido.entrega+pedido.servico+pedido.couvert-pedido.desconto as valor,"
                         " (select coalesce(sum(pg.valor),0) from formapagto pg where pg.id_pedido=pedido.id_pedido"
                         " and pg.data between pedido.horario-90000 and pedido.horario+90000"
                         " and (pg.data+%1) div 86400=(pedido.horario+%1) div 86400) as pago")
                         .arg(fuso)
                     + condicao + QStringLiteral(") v"));
        // Selects by the payment's own date, so money received in the period for an earlier order
        // counts here.
        executarPuro(QStringLiteral(
                         "select sum(pg.valor) from formapagto pg inner join pedido on pedido.id_pedido=pg.id_pedido"
                         " where pg.data between %1 and %2 and pedido.status & 1039")
                         .arg(loja->inicioHoje()).arg(loja->fimHoje()));
        return linhas;
    };
    lista.antes = preparar;
    casos << lista;

    // One call per key: the search of each prefix of the word, in turn, as the
    // screen runs it once typing pauses; three words' worth of keys.
    const QString palavra = QStringLiteral("calabresa");
    // Separate counters let the measured and the plain search walk the prefixes independently,
    // each from the first letter.
    auto teclas = std::make_shared<int>(0), teclasPuro = std::make_shared<int>(0);
    Caso procura{QStringLiteral("Venda: cardápio ao digitar \"%1\"").arg(palavra),
                 [loja, palavra, teclas]() {
                     // Count 0 searches "c", 8 the whole nine-letter word, and 9 starts over at
                     // "c".
                     const int n = (*teclas)++ % palavra.size() + 1;
                     return loja->tela()->procurar(palavra.left(n));
                 },
                 QString()};
    procura.puro = [loja, palavra, teclasPuro]() {
        const int n = (*teclasPuro)++ % palavra.size() + 1;
        return executarPuro(sqlCardapio(palavra.left(n), loja->bitDiaSemana()));
    };
    procura.antes = preparar;
    // 27 calls, so the nine prefixes come up equally often.
    procura.vezes = 3 * palavra.size();
    casos << procura;
}

}
