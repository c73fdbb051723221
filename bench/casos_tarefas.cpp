#include "caso.h"

#include "stock/alertaestoque.h"
#include "comum.h"

#include <QDateTime>

// The store's daily jobs on the generated year: the low-stock alert's rows.
// The consumption log runs on a database just generated (consumo_novo.cpp):
// each call here would find the log written by the calls before it.
namespace Bench {

namespace {

const int kBase = 900000;   // ids of the consumables, their items and price lines

} // namespace

// Three consumables with stock rows, used by every pizza; the consumption
// run's mark set to line `marca`.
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

void casosTarefas(QVector<Caso> &casos, const Contexto &contexto)
{
    const QDate dia = QDateTime::fromSecsSinceEpoch(contexto.fim).date();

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
