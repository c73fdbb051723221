#include "stock/consumoestoque.h"

#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/tarefadiaria.h"
#include "stock/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Order states whose stock is not written off yet (an online or iFood order
// waiting for acceptance, scheduled or not): their lines wait for a later run.
const char *const kEmEspera = "128,1024,4096";

// The order lines after the mark that no run logged yet, with the portions
// each consumed (a line without flavours is one portion).
const char *const kLinhasNovas =
    " from pedido_detalhe d"
    " left join pedido p on p.id_pedido=d.id_pedido"
    " left join cardapio c on c.id_cardapio=d.id_cardapio";
const char *const kCondicaoNovas =
    " where d.id_pedidodetalhe>:marca"
    " and coalesce(p.status,0) not in (%1)"
    " and coalesce(p.user_entrega,'')<>:devolucao"
    " and not exists (select 1 from relatorio_itens ri"
    " where ri.id_pedidodetalhe=d.id_pedidodetalhe)";
const char *const kPorcoes = "d.qtde/coalesce(nullif(d.fracao,0),1)";

QString condicaoNovas()
{
    return QString::fromLatin1(kCondicaoNovas).arg(QLatin1String(kEmEspera));
}

bool rodarSql(QSqlQuery &query, const QString &sql, qint64 marca, QString *erro)
{
    query.prepare(sql);
    if (sql.contains(QLatin1String(":marca")))
        query.bindValue(QStringLiteral(":marca"), marca);
    if (sql.contains(QLatin1String(":devolucao")))
        query.bindValue(QStringLiteral(":devolucao"), QStringLiteral("Devolução"));
    if (query.exec())
        return true;
    *erro = query.lastError().text();
    return false;
}

} // namespace

bool calcularConsumoEstoque(Login *)
{
    ConsumoEstoque consumo;
    return consumo.executar() == ConsumoEstoque::Feito;
}

ConsumoEstoque::Resultado ConsumoEstoque::executarDia(const QDate &dia)
{
    return rodar(&dia);
}

ConsumoEstoque::Resultado ConsumoEstoque::executar()
{
    return rodar(nullptr);
}

bool ConsumoEstoque::falhar(const QString &erro)
{
    m_erro = erro;
    qCWarning(lcEstoque) << "Consumo de estoque:" << erro;
    return false;
}

ConsumoEstoque::Resultado ConsumoEstoque::rodar(const QDate *dia)
{
    m_erro.clear();
    m_itens = 0;
    m_ingredientes = 0;
    // A new transaction would commit a caller's (a sale saving): try next time.
    if (Conexao::emTransacao()) {
        qCDebug(lcEstoque) << "Consumo de estoque: transação aberta, fica para a próxima vez";
        return Adiado;
    }
    QString erro;
    if ((dia && !TarefaDiaria::garantirLinha(TagConfig::diaConsumoEstoque, &erro))
        || !TarefaDiaria::garantirLinha(TagConfig::marcaConsumoEstoque, &erro)) {
        falhar(erro);
        return Falhou;
    }
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        falhar(db.lastError().text());
        return Falhou;
    }
    Resultado r = Feito;
    if (dia) {
        switch (TarefaDiaria::marcar(TagConfig::diaConsumoEstoque, *dia, &erro)) {
        case TarefaDiaria::Reservado:
            break;
        case TarefaDiaria::JaFeito:
            r = JaFeito;
            break;
        case TarefaDiaria::Falhou:
            falhar(erro);
            r = Falhou;
            break;
        }
    }
    if (r == Feito && !registrar())
        r = Falhou;
    if (r == Feito && !db.commit()) {
        falhar(db.lastError().text());
        r = Falhou;
    }
    if (r != Feito) {
        db.rollback();
        m_itens = 0;
        m_ingredientes = 0;
    }
    return r;
}

// In the run's transaction. The mark (the id after which lines are read) lags
// one run behind the lines logged, so that a line whose order was saved while
// the last run read (its id below that run's newest) is still seen; nor does
// it pass the first line of an order still waiting.
bool ConsumoEstoque::registrar()
{
    QString erro;
    QString valor;
    if (!TarefaDiaria::lerTravado(TagConfig::marcaConsumoEstoque, &valor, &erro))
        return falhar(erro);
    const qint64 marca = qMax<qint64>(0, valor.toLongLong());

    QSqlQuery query;
    if (!rodarSql(query, QStringLiteral("select coalesce(max(id_pedidodetalhe),0) from relatorio_itens"),
                  marca, &erro)
        || !query.next())
        return falhar(erro);
    const qint64 registrada = query.value(0).toLongLong();
    if (!rodarSql(query,
                  QStringLiteral("select min(d.id_pedidodetalhe) from pedido_detalhe d"
                                 " inner join pedido p on p.id_pedido=d.id_pedido"
                                 " where d.id_pedidodetalhe>:marca and p.status in (%1)")
                      .arg(QLatin1String(kEmEspera)),
                  marca, &erro)
        || !query.next())
        return falhar(erro);
    const qint64 espera = query.value(0).isNull() ? 0 : query.value(0).toLongLong();

    // The ingredients first: they find their lines by the item log still
    // lacking them.
    const QString porcoes = QLatin1String(kPorcoes);
    const QString ingredientes =
        QStringLiteral("insert into relatorio_ingredientes (id_pedidodetalhe, hora, id_consumivel,"
                       " qtde_item, preco) select d.id_pedidodetalhe, d.hora, co.id_consumivel,"
                       " round(qi.quant*%1,3),"
                       " round(case when co.embalagem>0 then qi.quant*%1*coalesce(pp.preco,0)/co.embalagem"
                       " else 0 end,2)")
            .arg(porcoes)
        + QLatin1String(kLinhasNovas)
        + QStringLiteral(" inner join relacaoconsumiveis rc on rc.id_preco=c.id_preco"
                         " inner join quant_ingrediente qi on qi.id_quantingr=rc.id_quantingr"
                         " inner join consumivel co on co.id_consumivel=qi.id_consumivel"
                         " left join preco pp on pp.id_preco=co.id_precoitem")
        + condicaoNovas()
        + QStringLiteral(" and exists (select 1 from estoque e where e.id_preco=co.id_precoitem)"
                         " order by d.id_pedidodetalhe, rc.id_relconsumiveis");
    if (!rodarSql(query, ingredientes, marca, &erro))
        return falhar(erro);
    m_ingredientes = query.numRowsAffected();

    const QString itens =
        QStringLiteral("insert into relatorio_itens (id_pedidodetalhe, horaitem, id_preco, qtde, preco)"
                       " select d.id_pedidodetalhe, d.hora, coalesce(c.id_preco,0), round(%1,3),"
                       " round(d.preco*%1,2)")
            .arg(porcoes)
        + QLatin1String(kLinhasNovas) + condicaoNovas()
        + QStringLiteral(" order by d.id_pedidodetalhe");
    if (!rodarSql(query, itens, marca, &erro))
        return falhar(erro);
    m_itens = query.numRowsAffected();

    qint64 novaMarca = registrada;
    if (espera > 0)
        novaMarca = qMin(novaMarca, espera - 1);
    novaMarca = qMax(novaMarca, marca);
    if (novaMarca != marca
        && !QueryUtility::GravarConfig(TagConfig::marcaConsumoEstoque, QString::number(novaMarca)))
        return falhar(QStringLiteral("marca do consumo não gravada"));
    qCDebug(lcEstoque) << "Consumo de estoque:" << m_itens << "linhas," << m_ingredientes
                       << "ingredientes; marca" << novaMarca;
    return true;
}
