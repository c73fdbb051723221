/*
 * Adds two cases that time the sales analysis screen's calculations, with plain statements over
 * the same period as the yardstick. Both cases share one AnaliseAno, held through a pointer that
 * starts empty. The antes step builds the screen on first use, the timed step calls one
 * calculation on it and returns a count, and puro runs its statements with the bounds formatted
 * once as text. The antes step must come first, because the timed lambdas dereference the screen
 * without checking it.
 */
#include "caso.h"

#include "reports/analisevendas.h"

#include <QSqlQueryModel>

#include <memory>

// The sales analysis over the generated year, as the screen computes it when
// its period is the whole year: the orders, billing and items figures, and
// the day-by-day results (one billing and one SAT statement per day, about
// 730 round trips). No goal: the figures show what a year costs.
namespace Bench {

namespace {

class AnaliseAno : public AnaliseVendas
{
public:
    AnaliseAno(qint64 inicio, qint64 fim) : AnaliseVendas(nullptr)
    {
        // The base constructor runs first, so these assignments replace whatever period it set.
        // The null parent leaves ownership to the unique_ptr.
        dataInicial = QDateTime::fromSecsSinceEpoch(inicio);
        dataFinal = QDateTime::fromSecsSinceEpoch(fim);
    }
    int diario()
    {
        RelatorioDiario();
        return modelDiario->rowCount();
    }
    int dias()
    {
        TotalDiario();
        int n = 0;
        for (int d : diasDiaSemana)
            n += d;
        return n;   // days of the period

    }
};

} // namespace

void casosRelatorios(QVector<Caso> &casos, const Contexto &contexto)
{
    // Built at the first call (its constructor reads today's figures), untimed.
    auto tela = std::make_shared<std::unique_ptr<AnaliseAno>>();
    // Both cases' lambdas copy the same outer shared_ptr, so the screen built here for one case is
    // found by the other and not built again.
    auto preparar = [tela, contexto]() {
        if (!*tela)
            tela->reset(new AnaliseAno(contexto.anoAtras, contexto.fim));
    };
    const QString ini = QString::number(contexto.anoAtras);
    const QString fim = QString::number(contexto.fim);

    Caso diario{QStringLiteral("Análise de Vendas: RelatorioDiario, um ano"),
                [tela]() { return (*tela)->diario(); }, QString()};
    diario.antes = preparar;
    diario.puro = [ini, fim]() {
        // The leading space matters, as the text is appended straight after a column name; between
        // includes both ends.
        const QString periodo = QStringLiteral(" between %1 and %2").arg(ini, fim);
        int linhas = executarPuro(QStringLiteral(
            "select user_caixa, user_entrada, user_entrega, desconto, entrega, total, pagamento,"
            " horario, ifoodvalor from pedido where horario") + periodo);
        linhas += executarPuro(QStringLiteral(
            "select modopagto, sum(valor), id_bandeira from formapagto where data") + periodo
            + QStringLiteral(" group by modopagto, id_bandeira"));
        // A line with qtde 1 and fracao 2 counts as 0.5, so two such lines add up to one unit.
        linhas += executarPuro(QStringLiteral(
            "select cardapio.id_preco, sum(pedido_detalhe.qtde/pedido_detalhe.fracao),"
            " sum(pedido_detalhe.valorItem) from pedido inner join pedido_detalhe on"
            " pedido_detalhe.id_pedido=pedido.id_pedido inner join cardapio on"
            " pedido_detalhe.id_cardapio=cardapio.id_cardapio where pedido.horario") + periodo
            + QStringLiteral(" group by cardapio.id_preco"));
        return linhas;
    };
    casos << diario;

    Caso dias{QStringLiteral("Análise de Vendas: TotalDiario, um ano"),
              [tela]() { return (*tela)->dias(); }, QString()};
    dias.antes = preparar;
    dias.puro = [ini, fim]() {
        const QString periodo = QStringLiteral(" between %1 and %2").arg(ini, fim);
        int linhas = executarPuro(QStringLiteral(
            "select from_unixtime(data,'%Y-%m-%d'), modopagto, sum(valor) from formapagto"
            " where data") + periodo + QStringLiteral(" group by 1, 2"));
        // Days here come from sat_venda.timestamp, not from the order's horario.
        linhas += executarPuro(QStringLiteral(
            "select from_unixtime(sat_venda.timestamp,'%Y-%m-%d'), sum(pedido.total) from sat_venda"
            " inner join pedido on sat_venda.pedido=pedido.id_pedido where sat_venda.timestamp")
            + periodo + QStringLiteral(" group by 1"));
        linhas += executarPuro(QStringLiteral(
            "select from_unixtime(hor_abertura,'%d/%m/%Y'), sum(venda_cartao), sum(venda_dinheiro),"
            " sum(vendapix) from fechamentocaixa where hor_abertura") + periodo
            + QStringLiteral(" group by 1"));
        return linhas;
    };
    casos << dias;
}

}
