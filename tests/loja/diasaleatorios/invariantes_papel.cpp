// What goes on paper for an order, against its rows: the order ticket (or a
// table's bill) as it would print now, and the order board's customer page.
// Only the orders changed since the last look are read. And, now and then
// before a step (a generator of its own), a line of a decimal quantity
// launched on a table, as a weighed item is.

#include "diaaleatorio.h"

#include "atendente.h"

#include "board/pedidos.h"
#include "core/dinheiro.h"
#include "core/relogio.h"
#include "orders/linhacarrinho.h"
#include "data/tiposimpressao.h"
#include "printing/ticketpedido.h"
#include "support/impressorateste.h"
#include "support/vendateste.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

// The figure after "R$ " on the first line that starts with `rotulo` (-1: none).
qint64 figura(const QStringList &linhas, const QString &rotulo)
{
    for (const QString &l : linhas)
        if (l.startsWith(rotulo))
            return centavos(l.mid(l.indexOf(QLatin1String("R$")) + 2).trimmed().toDouble());
    return -1;
}

// The catalogue's Portuguesa, out of the happy hour.
const int kPortuguesa = 3;
const int kTodosSetores =
    SetorPreparo::Cupom | SetorPreparo::Chapa | SetorPreparo::Cozinha | SetorPreparo::Bebidas;

} // namespace

DiaAleatorio::Desfecho DiaAleatorio::lancarPesado(QString *acao)
{
    const int mesa = 1 + sorte(3);
    // Never a whole number: 0.25, 0.75, ... 3.75.
    const double quantidade = (1 + 2 * sorte(8)) / 4.0;
    Atendente a;
    auto v = abrirVenda();
    LinhaCarrinho::inserir(kPortuguesa, quantidade, QString(), 45, nullptr);
    *acao = QStringLiteral("lança na mesa %1: %2 Portuguesa (pesada)").arg(mesa).arg(quantidade);
    const Desfecho d = lancarCarrinho(mesa, a, v.get());
    v.reset();
    registrarLancamentos(Relogio::agoraSegundos());
    Relogio::avancar(60 * (1 + sorte(4)));
    return d;
}

// Each item line printed reads "quantity x unit amount": the quantity is the
// line's own (a weighed line's decimal one), the unit the one it is charged
// at to the cent (quantity x unit may miss the amount only by the unit's
// rounding, half a cent a unit: a pizza at its flavours' average of half a
// cent, one of it, prints the amount it is charged as its unit), and the
// amounts add up to "Soma dos itens", which a table's bill charges: its
// lines' worth.
// An iFood order with its additional fee prints the fee, and its total is
// what its customer paid. The board's customer page totals the order with
// its fee, as its bill did.
QString DiaAleatorio::conferirPapel()
{
    static const QRegularExpression item(
        QStringLiteral(" ([0-9]+(?:\\.[0-9]+)?)x(-?[0-9]+\\.[0-9]{2}) (-?[0-9]+\\.[0-9]{2})$"));
    QSqlQuery mudados(QStringLiteral(
        "select p.id_pedido, crc32(concat_ws(':', p.status, p.total, p.servico, p.desconto, p.entrega,"
        " p.id_mesa, p.pagamento, (select concat(count(*), ':', coalesce(sum(d.qtde), 0), ':',"
        " coalesce(sum(d.valorItem), 0), ':', coalesce(sum(d.id_pedidodetalhe), 0)) from pedido_detalhe d"
        " where d.id_pedido=p.id_pedido), (select concat(count(*), ':', coalesce(sum(f.valor), 0))"
        " from formapagto f where f.id_pedido=p.id_pedido))), p.status, coalesce(p.id_mesa, 0),"
        " p.user_entrada, coalesce(p.servico, 0), p.total + coalesce(p.servico, 0),"
        " (select coalesce(sum(f.valor), 0) from formapagto f where f.id_pedido=p.id_pedido),"
        " (select coalesce(sum(d.valorItem), 0) from pedido_detalhe d where d.id_pedido=p.id_pedido)"
        " from pedido p"));
    while (mudados.next()) {
        const int idPedido = mudados.value(0).toInt();
        const quint32 visto = mudados.value(1).toUInt();
        if (m_papelVisto.value(idPedido) == visto && m_papelVisto.contains(idPedido))
            continue;
        m_papelVisto.insert(idPedido, visto);
        const int status = mudados.value(2).toInt();
        const bool mesa = mudados.value(3).toInt() != 0;
        const bool ifood = mudados.value(4).toString() == QLatin1String("IFOOD");
        const qint64 taxa = centavos(mudados.value(5).toDouble());
        const qint64 comTaxa = centavos(mudados.value(6).toDouble());
        const qint64 pago = centavos(mudados.value(7).toDouble());
        const qint64 linhasPedido = centavos(mudados.value(8).toDouble());

        // The board's customer page.
        QSqlQueryModel pagina;
        QSqlQuery consulta;
        Pedidos::LerPedidoCliente(idPedido, &pagina, &consulta);
        if (pagina.rowCount() == 1 && centavos(pagina.index(0, 11).data().toDouble()) != comTaxa)
            return QStringLiteral("[papel:quadro] pedido %1: a página do cliente no quadro diz total %2,"
                                  " o pedido é %3 com a taxa")
                .arg(idPedido)
                .arg(pagina.index(0, 11).data().toString(), reais(comTaxa));

        if (status == 0 || status == 32 || status == 32384)
            continue;
        // The ticket as printed: a table's bill, any other order's ticket.
        // The store's items all go to a preparation sector, none to the main
        // ticket: it is read with every sector's items, as a store whose
        // items are on it prints it.
        QSqlQueryModel fila;
        fila.setQuery(QStringLiteral("select id_pedido, id_endereco, '', %2, '', %3, '', %4, 0, 0, nickname, ''"
                                     " from pedido where id_pedido=%1")
                          .arg(idPedido)
                          .arg(ModeloImpressora::EpsonTMT20)
                          .arg(mesa ? TipoImpressao::ContaMesa : TipoImpressao::Pedido)
                          .arg(mesa ? 1 : 0));
        QByteArray saida;
        if (fila.rowCount() != 1
            || !montarTicketPedido(nullptr, 0, &fila, QStringLiteral("Loja"), fila.index(0, 10).data().toString(),
                                   kTodosSetores, &saida, false, QString(), QString(), QString())
            || saida.isEmpty())
            continue;
        const QStringList linhas = linhasTicket(saida);
        const QString papel = mesa ? QStringLiteral("conta impressa") : QStringLiteral("via impressa");
        qint64 soma = 0;
        for (const QString &l : linhas) {
            const auto r = item.match(l);
            if (!r.hasMatch())
                continue;
            const double qtde = r.captured(1).toDouble();
            const qint64 unitario = centavos(r.captured(2).toDouble());
            const qint64 valor = centavos(r.captured(3).toDouble());
            soma += valor;
            if (std::abs(qtde * unitario - valor) > qtde * 0.5 + 0.001)
                return QStringLiteral("[papel:conta] pedido %1: a %2 diz \"%3\", %4 x %5 não é %6")
                    .arg(idPedido)
                    .arg(papel, l, r.captured(1), r.captured(2), r.captured(3));
        }
        const qint64 somaItens = figura(linhas, QStringLiteral("Soma dos itens:"));
        if (somaItens >= 0 && somaItens != soma)
            return QStringLiteral("[papel:conta] pedido %1: a %2 soma %3 nos itens e diz \"Soma dos itens: R$ %4\"")
                .arg(idPedido)
                .arg(papel, reais(soma), reais(somaItens));
        // What it charges for the items is what its lines are worth.
        if (mesa && somaItens >= 0 && somaItens != linhasPedido)
            return QStringLiteral("[papel:conta] pedido %1: a %2 diz \"Soma dos itens: R$ %3\", as suas linhas valem %4")
                .arg(idPedido)
                .arg(papel, reais(somaItens), reais(linhasPedido));
        if (!ifood || taxa <= 0 || mesa || pago <= 0)
            continue;
        const qint64 taxaImpressa = figura(linhas, QStringLiteral("Taxa iFood:"));
        const qint64 total = figura(linhas, QStringLiteral("Total:"));
        if (taxaImpressa != taxa || total != pago)
            return QStringLiteral("[papel:ifood] pedido %1 do iFood com taxa adicional de %2: a via impressa diz"
                                  " %3 e total %4, o cliente pagou %5")
                .arg(idPedido)
                .arg(reais(taxa),
                     taxaImpressa < 0 ? QStringLiteral("nenhuma taxa") : QStringLiteral("taxa %1").arg(reais(taxaImpressa)),
                     reais(total), reais(pago));
    }
    return QString();
}
