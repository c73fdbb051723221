#include "stock/consumoestoque.h"

#include "data/conexao.h"
#include "data/quantidadeestoque.h"
#include "data/queryutility_consumo.h"
#include "data/queryutility_estoque.h"
#include "data/queryutility_leiturapedidos.h"
#include "stock/custoreceita.h"
#include "stock/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

void calcularConsumoEstoque(Login *)
{
    ConsumoEstoque consumo;
    if (consumo.ler())
        consumo.gravar();
}

void ConsumoEstoque::baixar(int idEstoque, double quant)
{
    if (!m_baixas.contains(idEstoque))
        m_ordem << idEstoque;
    m_baixas[idEstoque] += milesimos(quant);
}

bool ConsumoEstoque::ler()
{
    m_ordem.clear();
    m_baixas.clear();
    m_itens.clear();
    m_ingredientes.clear();

    QSqlQueryModel linhas;
    QueryUtility::LerItensPedidoDesde(QueryUtility::LerUltimoRelatorioItens(), &linhas);
    while (linhas.canFetchMore())
        linhas.fetchMore();
    if (linhas.rowCount() == 0)
        return false;
    // Newest first: every log row of the run carries the newest line's time.
    const qint64 hora = linhas.index(0, 2).data().toLongLong();

    QSqlQueryModel estoque;
    for (int r = 0; r < linhas.rowCount(); ++r) {
        auto valor = [&linhas, r](int coluna) { return linhas.index(r, coluna).data(); };
        const int idCardapio = valor(1).toInt();
        double fracao = valor(3).toDouble();
        if (fracao == 0.0)
            fracao = 1.0;   // a line without flavours is one portion
        const double porcoes = valor(4).toDouble() / fracao;

        estoque.clear();
        QueryUtility::LerEstoqueCardapio(idCardapio, &estoque);
        for (int e = 0; e < estoque.rowCount(); ++e) {
            const int idEstoque = estoque.index(e, 0).data().toInt();
            if (idEstoque != 0)
                baixar(idEstoque, porcoes);
        }
        m_itens.append({hora, valor(5).toInt(), valor(6).toDouble() * porcoes, porcoes});

        estoque.clear();
        QueryUtility::LerIngredientesCardapio(idCardapio, &estoque);
        for (int e = 0; e < estoque.rowCount(); ++e) {
            auto ingrediente = [&estoque, e](int coluna) { return estoque.index(e, coluna).data(); };
            const int idEstoque = ingrediente(0).toInt();
            if (idEstoque <= 0)
                continue;
            const int idConsumivel = ingrediente(1).toInt();
            qCDebug(lcEstoque) << "idestoque idConsumo" << idEstoque << idConsumivel;
            const double usado = ingrediente(3).toDouble() * porcoes;
            baixar(idEstoque, usado);
            m_ingredientes.append({hora, idConsumivel,
                                   custoLinhaReceita(usado, ingrediente(5).toDouble(),
                                                     ingrediente(4).toDouble()),
                                   usado});
        }
    }
    return true;
}

bool ConsumoEstoque::gravar()
{
    // A new transaction would commit a caller's (a sale saving): try next time.
    if (Conexao::emTransacao()) {
        qCDebug(lcEstoque) << "Consumo de estoque: transação aberta, fica para a próxima vez";
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCDebug(lcEstoque) << "Consumo de estoque" << db.lastError().text();
        return false;
    }
    auto desfazer = [&db](const QString &erro) {
        qCDebug(lcEstoque) << "Consumo de estoque desfeito" << erro;
        db.rollback();
        return false;
    };
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set quant=quant-:quant where id_estoque=:id"));
    for (int idEstoque : qAsConst(m_ordem)) {
        query.bindValue(QStringLiteral(":quant"), decimal(m_baixas.value(idEstoque)));
        query.bindValue(QStringLiteral(":id"), idEstoque);
        if (!query.exec())
            return desfazer(query.lastError().text());
    }
    QVariantList horas, ids, qtdes, valores;
    for (const LinhaLog &l : qAsConst(m_itens)) {
        horas << l.hora;
        ids << l.id;
        qtdes << decimal(milesimos(l.qtde));
        valores << double(qRound64(l.valor * 100.0)) / 100.0;
    }
    if (!horas.isEmpty() && !QueryUtility::InsertRelatorioItens(horas, ids, qtdes, valores))
        return desfazer(QStringLiteral("relatorio_itens"));
    horas.clear();
    ids.clear();
    qtdes.clear();
    valores.clear();
    for (const LinhaLog &l : qAsConst(m_ingredientes)) {
        horas << l.hora;
        ids << l.id;
        qtdes << decimal(milesimos(l.qtde));
        valores << double(qRound64(l.valor * 100.0)) / 100.0;
    }
    if (!horas.isEmpty() && !QueryUtility::InsertRelatorioIngredientes(ids, horas, qtdes, valores))
        return desfazer(QStringLiteral("relatorio_ingredientes"));
    if (!db.commit())
        return desfazer(db.lastError().text());
    return true;
}
