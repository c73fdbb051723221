#include "stock/consumoestoque.h"

#include "data/conexao.h"
#include "data/configtags.h"
#include "data/tarefadiaria.h"
#include "stock/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Order states whose stock is not written off yet (an online or iFood order
// waiting for acceptance, scheduled or not): their lines wait for a later run.
const char *const kEmEspera = "128,1024,4096";

// The portions a line consumed (a line without flavours is one portion).
const char *const kPorcoes = "d.qtde/coalesce(nullif(d.fracao,0),1)";

// Runs the statement with its values bound (a statement without any goes as text).
bool rodarSql(QSqlQuery &query, const QString &sql, const QList<QPair<QString, QVariant>> &valores,
              QString *erro)
{
    bool ok = false;
    if (valores.isEmpty()) {
        ok = query.exec(sql);
    } else {
        query.prepare(sql);
        for (const auto &v : valores)
            query.bindValue(v.first, v.second);
        ok = query.exec();
    }
    if (ok)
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

ConsumoEstoque::ConsumoEstoque(int linhasPorLote, const QSqlDatabase &db)
    : m_linhasPorLote(qMax(1, linhasPorLote)), m_db(db.isValid() ? db : QSqlDatabase::database())
{
}

ConsumoEstoque::Resultado ConsumoEstoque::executarDia(const QDate &dia)
{
    return rodar(&dia, false);
}

ConsumoEstoque::Resultado ConsumoEstoque::loteDoDia(const QDate &dia)
{
    return rodar(&dia, true);
}

ConsumoEstoque::Resultado ConsumoEstoque::executar()
{
    return rodar(nullptr, false);
}

bool ConsumoEstoque::falhar(const QString &erro)
{
    m_erro = erro;
    qCWarning(lcEstoque) << "Consumo de estoque:" << erro;
    return false;
}

ConsumoEstoque::Resultado ConsumoEstoque::rodar(const QDate *dia, bool umLote)
{
    m_erro.clear();
    m_itens = 0;
    m_ingredientes = 0;
    // A new transaction on the station's connection would commit a caller's
    // (a sale saving): try next time.
    if (m_db.connectionName() == QLatin1String(QSqlDatabase::defaultConnection) && Conexao::emTransacao()) {
        qCDebug(lcEstoque) << "Consumo de estoque: transação aberta, fica para a próxima vez";
        return Adiado;
    }
    QString erro;
    if ((dia && !TarefaDiaria::garantirLinha(TagConfig::diaConsumoEstoque, &erro, m_db))
        || !TarefaDiaria::garantirLinha(TagConfig::marcaConsumoEstoque, &erro, m_db)
        || !TarefaDiaria::garantirLinha(TagConfig::posicaoConsumoEstoque, &erro, m_db)) {
        falhar(erro);
        return Falhou;
    }
    for (bool primeiro = true;; primeiro = false) {
        switch (lote(dia)) {
        case Continua:
            if (umLote)
                return EmCurso;
            break;
        case Fim:
            return Feito;
        case DiaJaFeito:
            // Another station finished the day while this one went along.
            return primeiro ? JaFeito : Feito;
        case Erro:
            return Falhou;
        }
    }
}

// One batch in its own transaction.
ConsumoEstoque::Lote ConsumoEstoque::lote(const QDate *dia)
{
    m_itensLote = 0;
    m_ingredientesLote = 0;
    // Read committed: the statements read order lines and orders as committed,
    // without the shared locks that an insert ... select takes on every row it
    // reads under repeatable read, so no sale or status change waits on a batch.
    QSqlQuery nivel(m_db);
    if (!nivel.exec(QStringLiteral("set transaction isolation level read committed"))) {
        falhar(nivel.lastError().text());
        return Erro;
    }
    if (!m_db.transaction()) {
        falhar(m_db.lastError().text());
        return Erro;
    }
    Lote r = escreverLote(dia);
    if ((r == Continua || r == Fim) && !m_db.commit()) {
        falhar(m_db.lastError().text());
        r = Erro;
    }
    if (r == Continua || r == Fim) {
        m_itens += m_itensLote;
        m_ingredientes += m_ingredientesLote;
    } else {
        m_db.rollback();
    }
    return r;
}

// In the batch's transaction. The settings rows are locked in one order (day,
// mark, position), so that two stations' batches take turns.
ConsumoEstoque::Lote ConsumoEstoque::escreverLote(const QDate *dia)
{
    auto erroLote = [this](const QString &erro) {
        falhar(erro);
        return Erro;
    };
    QString erro;
    QString valor;
    if (dia) {
        if (!TarefaDiaria::lerTravado(TagConfig::diaConsumoEstoque, &valor, &erro, m_db))
            return erroLote(erro);
        if (valor == TarefaDiaria::textoDia(*dia))
            return DiaJaFeito;
    }
    if (!TarefaDiaria::lerTravado(TagConfig::marcaConsumoEstoque, &valor, &erro, m_db))
        return erroLote(erro);
    const qint64 marca = qMax<qint64>(0, valor.toLongLong());
    if (!TarefaDiaria::lerTravado(TagConfig::posicaoConsumoEstoque, &valor, &erro, m_db))
        return erroLote(erro);
    qint64 apos = qMax<qint64>(0, valor.toLongLong());
    if (valor.isEmpty()) {
        if (!iniciarPassagem(marca))
            return Erro;
        apos = marca;
    }

    // The next lines by id: the batch's range.
    QSqlQuery query(m_db);
    if (!rodarSql(query,
                  QStringLiteral("select count(*), coalesce(max(id_pedidodetalhe),0) from"
                                 " (select id_pedidodetalhe from pedido_detalhe"
                                 " where id_pedidodetalhe>:apos order by id_pedidodetalhe"
                                 " limit %1) l").arg(m_linhasPorLote),
                  {{QStringLiteral(":apos"), apos}}, &erro)
        || !query.next())
        return erroLote(erro);
    const int linhas = query.value(0).toInt();
    const qint64 ate = linhas > 0 ? query.value(1).toLongLong() : apos;
    if (linhas > 0 && !registrar(apos, ate))
        return Erro;

    // A short batch reached the last line: the pass is over.
    const bool fim = linhas < m_linhasPorLote;
    if (!TarefaDiaria::gravar(TagConfig::posicaoConsumoEstoque, fim ? QString() : QString::number(ate), &erro,
                              m_db))
        return erroLote(erro);
    if (fim && dia
        && TarefaDiaria::marcar(TagConfig::diaConsumoEstoque, *dia, &erro, nullptr, m_db) != TarefaDiaria::Reservado)
        return erroLote(erro.isEmpty() ? QStringLiteral("dia do consumo não gravado") : erro);
    loteGravado(apos, ate);
    qCDebug(lcEstoque) << "Consumo de estoque: linhas" << apos + 1 << "a" << ate << ":" << m_itensLote
                       << "itens," << m_ingredientesLote << "ingredientes";
    return fim ? Fim : Continua;
}

// A pass starts at the mark and goes to the last line. The mark for the next
// pass lags one pass behind the lines logged, so that a line whose order was
// saved while a batch read (its id below lines already logged) is still seen;
// nor does it pass the first line of an order still waiting.
bool ConsumoEstoque::iniciarPassagem(qint64 marca)
{
    QString erro;
    QSqlQuery query(m_db);
    if (!rodarSql(query, QStringLiteral("select coalesce(max(id_pedidodetalhe),0) from relatorio_itens"),
                  {}, &erro)
        || !query.next())
        return falhar(erro);
    const qint64 registrada = query.value(0).toLongLong();
    if (!rodarSql(query,
                  QStringLiteral("select min(d.id_pedidodetalhe) from pedido_detalhe d"
                                 " inner join pedido p on p.id_pedido=d.id_pedido"
                                 " where d.id_pedidodetalhe>:marca and p.status in (%1)")
                      .arg(QLatin1String(kEmEspera)),
                  {{QStringLiteral(":marca"), marca}}, &erro)
        || !query.next())
        return falhar(erro);
    const qint64 espera = query.value(0).isNull() ? 0 : query.value(0).toLongLong();

    qint64 novaMarca = registrada;
    if (espera > 0)
        novaMarca = qMin(novaMarca, espera - 1);
    novaMarca = qMax(novaMarca, marca);
    if (novaMarca != marca && !TarefaDiaria::gravar(TagConfig::marcaConsumoEstoque, QString::number(novaMarca), &erro,
                                                    m_db))
        return falhar(erro);
    return true;
}

// The lines of the range that no run logged yet and whose stock was written
// off are chosen once, so that both logs take the same lines whatever changes
// meanwhile. A join to the log's line key, not a "not exists": the server may
// answer that by reading the whole log into a temporary table, every batch.
bool ConsumoEstoque::registrar(qint64 apos, qint64 ate)
{
    QString erro;
    QSqlQuery query(m_db);
    if (!rodarSql(query,
                  QStringLiteral("select d.id_pedidodetalhe from pedido_detalhe d"
                                 " left join pedido p on p.id_pedido=d.id_pedido"
                                 " left join relatorio_itens ri on ri.id_pedidodetalhe=d.id_pedidodetalhe"
                                 " where d.id_pedidodetalhe>:apos and d.id_pedidodetalhe<=:ate"
                                 " and coalesce(p.status,0) not in (%1)"
                                 " and coalesce(p.user_entrega,'')<>:devolucao"
                                 " and ri.id_controleitens is null")
                      .arg(QLatin1String(kEmEspera)),
                  {{QStringLiteral(":apos"), apos}, {QStringLiteral(":ate"), ate},
                   {QStringLiteral(":devolucao"), QStringLiteral("Devolução")}},
                  &erro))
        return falhar(erro);
    QStringList ids;
    while (query.next())
        ids << QString::number(query.value(0).toLongLong());
    if (ids.isEmpty())
        return true;
    // The batch's key range as well as its lines: a list of more than a
    // thousand values is read by the server as a table of its own, and
    // without the range it may go from the recipes to every line of each
    // menu entry (a store's new recipes are counted as empty tables until
    // their statistics are taken again), reading a year's lines each batch.
    const QString linhas = QStringLiteral(" where d.id_pedidodetalhe>%1 and d.id_pedidodetalhe<=%2"
                                          " and d.id_pedidodetalhe in (%3)")
                               .arg(apos)
                               .arg(ate)
                               .arg(ids.join(QLatin1Char(',')));

    // The ingredients first: the lines are the same either way. The lines
    // lead the join, whatever the statistics say.
    const QString porcoes = QLatin1String(kPorcoes);
    const QString ingredientes =
        QStringLiteral("insert into relatorio_ingredientes (id_pedidodetalhe, hora, id_consumivel,"
                       " qtde_item, preco) select straight_join d.id_pedidodetalhe, d.hora, co.id_consumivel,"
                       " round(qi.quant*%1,3),"
                       " round(case when co.embalagem>0 then qi.quant*%1*coalesce(pp.preco,0)/co.embalagem"
                       " else 0 end,2)"
                       " from pedido_detalhe d"
                       " inner join cardapio c on c.id_cardapio=d.id_cardapio"
                       " inner join relacaoconsumiveis rc on rc.id_preco=c.id_preco"
                       " inner join quant_ingrediente qi on qi.id_quantingr=rc.id_quantingr"
                       " inner join consumivel co on co.id_consumivel=qi.id_consumivel"
                       " left join preco pp on pp.id_preco=co.id_precoitem")
            .arg(porcoes)
        + linhas
        + QStringLiteral(" and exists (select 1 from estoque e where e.id_preco=co.id_precoitem)"
                         " order by d.id_pedidodetalhe, rc.id_relconsumiveis");
    if (!rodarSql(query, ingredientes, {}, &erro))
        return falhar(erro);
    m_ingredientesLote = query.numRowsAffected();

    const QString itens =
        QStringLiteral("insert into relatorio_itens (id_pedidodetalhe, horaitem, id_preco, qtde, preco)"
                       " select d.id_pedidodetalhe, d.hora, coalesce(c.id_preco,0), round(%1,3),"
                       " round(d.preco*%1,2) from pedido_detalhe d"
                       " left join cardapio c on c.id_cardapio=d.id_cardapio")
            .arg(porcoes)
        + linhas + QStringLiteral(" order by d.id_pedidodetalhe");
    if (!rodarSql(query, itens, {}, &erro))
        return falhar(erro);
    m_itensLote = query.numRowsAffected();
    return true;
}
