#include "caso.h"

#include "stock/alertaestoque.h"
#include "stock/consumoestoque.h"
#include "comum.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <memory>

// The store's daily jobs on the generated year: the consumption log of the
// last day's order lines (the day before is logged), and the low-stock
// alert's rows; and the first consumption run of the store, over the whole
// year. The generated store has no recipes: each call of the consumption run
// gets three consumables with stock rows, used by every pizza, and loses them
// (and the log rows it wrote) afterwards, untimed.
namespace Bench {

namespace {

const int kBase = 900000;   // ids of the consumables, their items and price lines

void prepararReceitas(qint64 marca)
{
    for (int i = 1; i <= 3; ++i) {
        const QString id = QString::number(kBase + i);
        executar(QStringLiteral("insert into item (id_item, id_tipo, item_nome, item_descricao, cean)"
                                " values (%1, 7, 'Insumo %1', '', '')").arg(id));
        executar(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo)"
                                " values (%1, %1, 8, 'INS%1', %2, 1)").arg(id).arg(20 + 10 * i));
        executar(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant)"
                                " values (%1, 1, 10, 100)").arg(id));
        executar(QStringLiteral("insert into consumivel (id_consumivel, id_precoitem, embalagem)"
                                " values (%1, %1, 1000)").arg(id));
        executar(QStringLiteral("insert into quant_ingrediente (id_quantingr, id_consumivel, quant)"
                                " values (%1, %1, %2)").arg(id).arg(50 * i));
    }
    executar(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr)"
                            " select p.id_preco, q.id_quantingr from preco p"
                            " inner join item i on i.id_item=p.id_item"
                            " cross join quant_ingrediente q"
                            " where i.id_tipo in (1, 2, 3) and q.id_quantingr>%1").arg(kBase));
    executar(QStringLiteral("delete from config where tag in (78, 79, 80)"));
    executar(QStringLiteral("insert into config (tag, valor) values (79, '%1')").arg(marca));
}

void desfazerReceitas(qint64 marca)
{
    const QString base = QString::number(kBase);
    executar(QStringLiteral("delete from relatorio_itens where id_pedidodetalhe>%1").arg(marca));
    executar(QStringLiteral("delete from relatorio_ingredientes where id_pedidodetalhe>%1").arg(marca));
    executar(QStringLiteral("delete from relacaoconsumiveis where id_quantingr>%1").arg(base));
    executar(QStringLiteral("delete from quant_ingrediente where id_quantingr>%1").arg(base));
    executar(QStringLiteral("delete from consumivel where id_consumivel>%1").arg(base));
    executar(QStringLiteral("delete from estoque where id_preco>%1").arg(base));
    executar(QStringLiteral("delete from preco where id_preco>%1").arg(base));
    executar(QStringLiteral("delete from item where id_item>%1").arg(base));
    executar(QStringLiteral("delete from config where tag in (78, 79, 80)"));
}

// The first run logs every line of the year: the logs start empty and are
// emptied again afterwards (the generated store has no log rows).
void esvaziarRegistros()
{
    executar(QStringLiteral("truncate table relatorio_itens"));
    executar(QStringLiteral("truncate table relatorio_ingredientes"));
}

// The run with the time of each batch: from the end of one batch (or the
// start of the run) to the end of the next, the commit of the one before
// included. The first also holds the start of the pass (a look for the first
// waiting order over the whole year).
class ConsumoCronometrado : public ConsumoEstoque
{
public:
    ConsumoCronometrado() { m_relogio.start(); }
    QVector<double> lotes;   // ms

protected:
    void loteGravado(qint64, qint64) override
    {
        lotes << m_relogio.nsecsElapsed() / 1e6;
        m_relogio.restart();
    }

private:
    QElapsedTimer m_relogio;
};

QString ms(double v)
{
    return QString::number(v, 'f', 1);
}

// Rows an insert wrote; ends the run on failure.
int inseridas(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql))
        falhar("pdv_bench", sql + QStringLiteral(": ") + q.lastError().text());
    return q.numRowsAffected();
}

// The same rows as the run writes after line `marca`, by two plain inserts,
// with no order states, no look-up of rows logged before and no marks.
int inserirRegistros(qint64 marca)
{
    const QString porcoes = QStringLiteral("d.qtde/coalesce(nullif(d.fracao,0),1)");
    int linhas = inseridas(QStringLiteral(
                 "insert into relatorio_ingredientes (id_pedidodetalhe, hora, id_consumivel,"
                 " qtde_item, preco) select d.id_pedidodetalhe, d.hora, co.id_consumivel,"
                 " round(qi.quant*%1,3), round(qi.quant*%1*pp.preco/co.embalagem,2)"
                 " from pedido_detalhe d inner join cardapio c on c.id_cardapio=d.id_cardapio"
                 " inner join relacaoconsumiveis rc on rc.id_preco=c.id_preco"
                 " inner join quant_ingrediente qi on qi.id_quantingr=rc.id_quantingr"
                 " inner join consumivel co on co.id_consumivel=qi.id_consumivel"
                 " inner join preco pp on pp.id_preco=co.id_precoitem"
                 " where d.id_pedidodetalhe>%2")
                 .arg(porcoes).arg(marca));
    linhas += inseridas(QStringLiteral(
                 "insert into relatorio_itens (id_pedidodetalhe, horaitem, id_preco, qtde, preco)"
                 " select d.id_pedidodetalhe, d.hora, c.id_preco, round(%1,3), round(d.preco*%1,2)"
                 " from pedido_detalhe d left join cardapio c on c.id_cardapio=d.id_cardapio"
                 " where d.id_pedidodetalhe>%2")
                 .arg(porcoes).arg(marca));
    return linhas;
}

} // namespace

void casosTarefas(QVector<Caso> &casos, const Contexto &contexto)
{
    // The line before the first of the busy last day: read once (a scan of
    // the lines), at the first call.
    auto marca = std::make_shared<qint64>(-1);
    auto lerMarca = [marca, contexto]() {
        if (*marca < 0)
            *marca = valor(QStringLiteral("select coalesce(min(id_pedidodetalhe), 1) - 1 from pedido_detalhe"
                                          " where hora>=%1").arg(contexto.hoje)).toLongLong();
        return *marca;
    };
    const QDate dia = QDateTime::fromSecsSinceEpoch(contexto.fim).date();

    Caso consumo{QStringLiteral("Consumo do dia: registro das linhas de um dia"),
                 [dia]() {
                     ConsumoEstoque c;
                     if (c.executarDia(dia) != ConsumoEstoque::Feito)
                         falhar("pdv_bench", c.erro());
                     return c.itens() + c.ingredientes();
                 },
                 QString()};
    consumo.antes = [lerMarca]() { prepararReceitas(lerMarca()); };
    consumo.depois = [lerMarca]() { desfazerReceitas(lerMarca()); };
    // The floor: the same rows written by two plain inserts of the window.
    consumo.puro = [marca]() { return inserirRegistros(*marca); };
    casos << consumo;

    // The first run of a store with a year of history: every line, in
    // batches, one a call as the tasks tick makes them. Each call's batch
    // times go to stderr.
    Caso primeira{QStringLiteral("Consumo, primeira passagem: o ano inteiro em lotes"),
                  [dia]() {
                      ConsumoCronometrado c;
                      int itens = 0;
                      int linhas = 0;
                      ConsumoEstoque::Resultado r;
                      do {
                          r = c.loteDoDia(dia);
                          itens += c.itens();
                          linhas += c.itens() + c.ingredientes();
                      } while (r == ConsumoEstoque::EmCurso);
                      if (r != ConsumoEstoque::Feito)
                          falhar("pdv_bench", c.erro());
                      QVector<double> lotes = c.lotes;
                      const double primeiro = lotes.value(0);
                      std::sort(lotes.begin(), lotes.end());
                      QTextStream(stderr)
                          << QStringLiteral("primeira passagem: %1 linhas, %2 lotes de até %3 linhas;"
                                            " lote: mediana %4 ms, p95 %5 ms, máximo %6 ms"
                                            " (o primeiro %7 ms)\n")
                                 .arg(itens).arg(lotes.size()).arg(ConsumoEstoque::kLinhasPorLote)
                                 .arg(ms(lotes.value(lotes.size() / 2)))
                                 .arg(ms(lotes.value(int(lotes.size() * 0.95))))
                                 .arg(ms(lotes.value(lotes.size() - 1)), ms(primeiro));
                      return linhas;
                  },
                  QString()};
    primeira.antes = []() {
        esvaziarRegistros();
        prepararReceitas(0);
    };
    primeira.depois = []() {
        desfazerReceitas(0);
        esvaziarRegistros();
    };
    // The floor: the same rows written by the two plain inserts over the
    // year, in one transaction each as the run used to be.
    primeira.puro = []() { return inserirRegistros(0); };
    primeira.vezes = 3;
    casos << primeira;

    // The watched category: the traditional pizzas' stock rows.
    casos << Caso{QStringLiteral("Alerta de estoque: itens abaixo do ótimo"),
                  [dia]() {
                      const QList<LinhaAlertaEstoque> linhas = lerAlertaEstoque(1);
                      return textosAlertaEstoque(linhas, dia).isEmpty() ? 0 : linhas.size();
                  },
                  QStringLiteral("SELECT item_nome, quant, qopt FROM estoque inner join preco on"
                                 " estoque.id_preco=preco.id_preco inner join item on"
                                 " preco.id_item=item.id_item inner join tipo on"
                                 " item.id_tipo=tipo.id_tipo WHERE quant < qopt and tipo.id_tipo=1")};
}

} // namespace Bench
