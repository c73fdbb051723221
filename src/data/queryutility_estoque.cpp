#include "queryutility.h"
#include "data/registro.h"

#include "data/filtrosql.h"
#include "leituramodelo.h"
#include "data/queryutility_apoio.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>

namespace {

// Quantities are kept with three decimals: compare and add them in thousandths
// so that 0.1 + 0.2 is 0.3 and a float argument's noise is gone.
qint64 milesimos(double quant)
{
    return qRound64(quant * 1000.0);
}

QVariant decimal(qint64 milesimosQuant)
{
    return QVariant(double(milesimosQuant) / 1000.0);
}

// Runs a prepared statement (a batch when asked); a failure writes its debug line.
bool executar(QSqlQuery &query, const char *tag = nullptr, bool lote = false)
{
    if (lote ? query.execBatch() : query.exec())
        return true;
    if (tag)
        qCDebug(lcDados) << tag << query.lastError().text();
    else
        qCDebug(lcDados) << query.lastError().text();
    return false;
}

// A controlled row decreases only while it holds enough, checked by the
// database in the same statement, so another station's sale in between is
// seen; false when it did not. Uncontrolled rows take the plain decrease.
bool baixar(int idEstoque, qint64 quant)
{
    if (quant == 0)
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update estoque set quant=quant-:quant where id_estoque=:idEstoque"
        " and (coalesce(controle, 0)<>1 or quant>=:minimo)"));
    query.bindValue(QStringLiteral(":quant"), decimal(quant));
    query.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    query.bindValue(QStringLiteral(":minimo"), decimal(quant));
    if (!query.exec()) {
        qCDebug(lcDados) << "BaixarEstoque" << query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() > 0)
        return true;
    // No row changed: short when the row is controlled; a missing row is no stock.
    QSqlQuery controle;
    controle.prepare(QStringLiteral(
        "select 1 from estoque where id_estoque=:idEstoque and controle=1"));
    controle.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    return controle.exec() && !controle.next();
}

// Whether the default connection is inside a transaction (MariaDB tells it;
// a server that cannot answer is taken as inside one, so that the caller's
// transaction is never committed by a new START TRANSACTION).
bool emTransacao()
{
    QSqlQuery query;
    if (query.exec(QStringLiteral("select @@in_transaction")) && query.next())
        return query.value(0).toInt() != 0;
    return true;
}

bool executarTexto(const QString &sql)
{
    QSqlQuery query;
    if (query.exec(sql))
        return true;
    qCDebug(lcDados) << "BaixarEstoqueIngredientes" << query.lastError().text();
    return false;
}

// Adds to the first stock row of the price line; rows changed, -1 on failure.
int somarEstoque(int idPreco, qint64 quant)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set quant=quant+:quant where id_preco=:id"
                                 " order by id_estoque limit 1"));
    query.bindValue(QStringLiteral(":quant"), decimal(quant));
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!query.exec()) {
        qCDebug(lcDados) << "GravarQuantEstoque" << query.lastError().text();
        return -1;
    }
    return query.numRowsAffected();
}

const char kColunasConsumivel[] =
    "select consumivel.id_consumivel, preco.id_preco, item.item_nome, preco.preco,"
    " consumivel.embalagem, tamanho.tamanho from consumivel"
    " inner join preco on consumivel.id_precoitem=preco.id_preco"
    " inner join item on preco.id_item=item.id_item"
    " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho";

} // namespace

// Units ----------------------------------------------------------------------

bool QueryUtility::LerEstTam(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * from est_tam"));
    return executarNoModelo(query, model, false, "");
}

bool QueryUtility::LerTamanhosUnidade(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select nome_unidade, qtde_pac, unidade, unidstr, id_esttam from est_tam"));
    return executarNoModelo(query, model, false, "");
}

bool QueryUtility::GravarEstTam(Login *, int id, const QString &nome, float qtdePacote,
                                int unidade, const QString &unidadeTexto)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral(
            "update est_tam set nome_unidade=:nome, qtde_pac=:qtde, unidade=:unid,"
            " unidstr=:unidstr where id_esttam=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral(
            "insert into est_tam (nome_unidade, qtde_pac, unidade, unidstr)"
            " values (:nome, :qtde, :unid, :unidstr)"));
    }
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":qtde"), decimal(milesimos(qtdePacote)));
    query.bindValue(QStringLiteral(":unid"), unidade);
    query.bindValue(QStringLiteral(":unidstr"), unidadeTexto);
    return executar(query);
}

// Consumables and recipes ----------------------------------------------------

bool QueryUtility::LerConsumiveis(Login *, QSqlQueryModel *model, const QString &texto)
{
    QSqlQuery query;
    query.prepare(QLatin1String(kColunasConsumivel)
                  + QStringLiteral(" where item.item_nome like :filtro"));
    query.bindValue(QStringLiteral(":filtro"), QLatin1Char('%') + texto + QLatin1Char('%'));
    return executarNoModelo(query, model, false, "");
}

bool QueryUtility::LerTodosConsumiveis(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QLatin1String(kColunasConsumivel));
    return executarNoModelo(query, model, false, "");
}

bool QueryUtility::InsertConsumiveis(Login *, const QVariantList &idsPreco,
                                     const QVariantList &embalagens)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into consumivel (id_precoitem, embalagem) values (:id, :qtde)"));
    query.bindValue(QStringLiteral(":id"), idsPreco);
    query.bindValue(QStringLiteral(":qtde"), embalagens);
    return executar(query, nullptr, true);
}

bool QueryUtility::UpdateConsumivelEmbalagem(Login *, int idConsumivel, float embalagem)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update consumivel set embalagem=:qtde where id_consumivel=:id"));
    query.bindValue(QStringLiteral(":qtde"), decimal(milesimos(embalagem)));
    query.bindValue(QStringLiteral(":id"), idConsumivel);
    return executar(query);
}

bool QueryUtility::Ingredientes(Login *, QSqlQueryModel *model, const QString &texto)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select consumivel.id_consumivel, preco.id_preco, quant_ingrediente.id_quantingr,"
        " item.item_nome, quant_ingrediente.quant, consumivel.embalagem, tamanho.tamanho"
        " from consumivel inner join preco on consumivel.id_precoitem=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " left join quant_ingrediente on quant_ingrediente.id_consumivel=consumivel.id_consumivel"
        " where item.item_nome  like :filtro"));
    query.bindValue(QStringLiteral(":filtro"), QLatin1Char('%') + texto + QLatin1Char('%'));
    return executarNoModelo(query, model, false, "Ingredientes");
}

bool QueryUtility::LerIngredientes(Login *, int idPreco, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select relacaoconsumiveis.id_relconsumiveis, preco.id_preco, consumivel.id_consumivel,"
        " quant_ingrediente.id_quantingr, item.item_nome, quant_ingrediente.quant,"
        " consumivel.embalagem, tamanho.tamanho, preco.preco, relacaoconsumiveis.id_preco"
        " from relacaoconsumiveis"
        " inner join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr"
        " inner join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel"
        " inner join preco on consumivel.id_precoitem=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " WHERE relacaoconsumiveis.id_preco=:id_preco"));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    return executarNoModelo(query, model, false, "LerIngredientes");
}

// Recipe lines reach their consumable through the recipe quantity; the
// table's own id_consumivel column is never filled.
bool QueryUtility::LerRelacaoConsumiveis(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select relacaoconsumiveis.id_relconsumiveis, relacaoconsumiveis.id_preco,"
        " quant_ingrediente.id_consumivel, item.item_nome as produto, tamanho.tamanho"
        " from relacaoconsumiveis"
        " left join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr"
        " left join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel"
        " left join preco on consumivel.id_precoitem=preco.id_preco"
        " left join item on preco.id_item=item.id_item"
        " left join tamanho on preco.id_tamanho=tamanho.id_tamanho"));
    return executarNoModelo(query, model, false, "");
}

bool QueryUtility::LerIngredientesCardapio(int idCardapio, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_estoque, consumivel.id_consumivel, estoque.quant,"
        " quant_ingrediente.quant as total, embalagem, preco.preco from cardapio"
        " left join relacaoconsumiveis on relacaoconsumiveis.id_preco=cardapio.id_preco"
        " left join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr"
        " left join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel"
        " left join preco on consumivel.id_precoitem=preco.id_preco"
        " left join estoque on estoque.id_preco=consumivel.id_precoitem"
        " where cardapio.id_cardapio=:id "));
    query.bindValue(QStringLiteral(":id"), idCardapio);
    return executarNoModelo(query, model);
}

bool QueryUtility::LerIngredientesCart(Login *, int idUsuario, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select cart.id_cardapio, cardapio.id_preco, quant_ingrediente.id_quantingr,"
        " estoque.id_estoque, cart.qde, quant_ingrediente.id_consumivel,"
        " quant_ingrediente.quant, estoque.quant, item.item_nome, cart.hora, menu.tipomenu,"
        " preco.preco, consumivel.embalagem from cart"
        " inner join cardapio on cart.id_cardapio=cardapio.id_cardapio"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " left join menu on cardapio.id_menu=menu.id_menu"
        " left join relacaoconsumiveis on relacaoconsumiveis.id_preco=cardapio.id_preco"
        " left join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr"
        " left join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel"
        " left join estoque on estoque.id_preco=consumivel.id_precoitem"
        " where cart.id_usuario=:id order by cart.hora asc, menu.tipomenu asc"));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    return executarNoModelo(query, model);
}

namespace {
bool falhaApagarEstoque(const QSqlQuery &query, QString *erro)
{
    ApoioConsulta::registrarFalha(query, "DeleteEstoquePreco");
    if (erro)
        *erro = query.lastError().text();
    return false;
}
}

bool QueryUtility::DeleteEstoquePreco(int idPreco, QString *erro)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM estoque where id_preco=:idPreco"));
    query.bindValue(QStringLiteral(":idPreco"), idPreco);
    if (!query.exec())
        return falhaApagarEstoque(query, erro);

    QSqlQuery consumiveis;
    consumiveis.prepare(QStringLiteral("select id_consumivel from consumivel where id_precoitem=:idPreco"));
    consumiveis.bindValue(QStringLiteral(":idPreco"), idPreco);
    if (!consumiveis.exec())
        return falhaApagarEstoque(consumiveis, erro);
    while (consumiveis.next()) {
        const int idCons = consumiveis.value(0).toInt();
        QSqlQuery apagar;
        apagar.prepare(QStringLiteral("DELETE FROM consumivel where id_consumivel=:idCons"));
        apagar.bindValue(QStringLiteral(":idCons"), idCons);
        if (!apagar.exec())
            return falhaApagarEstoque(apagar, erro);

        QSqlQuery quantidades;
        quantidades.prepare(QStringLiteral(
            "select id_quantingr from quant_ingrediente where id_consumivel=:idCons"));
        quantidades.bindValue(QStringLiteral(":idCons"), idCons);
        if (!quantidades.exec())
            return falhaApagarEstoque(quantidades, erro);
        while (quantidades.next()) {
            const int idQuant = quantidades.value(0).toInt();
            apagar.prepare(QStringLiteral("DELETE FROM quant_ingrediente where id_quantingr=:idQuant"));
            apagar.bindValue(QStringLiteral(":idQuant"), idQuant);
            if (!apagar.exec())
                return falhaApagarEstoque(apagar, erro);
            apagar.prepare(QStringLiteral("DELETE FROM relacaoconsumiveis where id_quantingr=:idQuant"));
            apagar.bindValue(QStringLiteral(":idQuant"), idQuant);
            if (!apagar.exec())
                return falhaApagarEstoque(apagar, erro);
        }
    }
    return true;
}

// Stock ----------------------------------------------------------------------

void QueryUtility::LerEstoque(Login *, QSqlQueryModel *model, const QString &texto,
                              const QString &tipo, const QString &tamanho, int limite)
{
    const FiltroSql filtro = montarFiltro(texto, QStringLiteral("item.item_nome"),
                                          QStringLiteral("palavra"));
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_estoque, preco.id_preco, preco.id, item.item_nome, tipo.tipo,"
        " tamanho.tamanho, qmin, qopt, quant, tipo.id_tipo, tamanho.id_tamanho, item.id_item,"
        " preco.preco, preco.cbarraspreco, embalagem from estoque"
        " inner join preco on estoque.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " left join consumivel on consumivel.id_precoitem=preco.id_preco"
        " where ((%1) or preco.id like :filtro) and tipo.tipo like :tipo"
        " and tamanho.tamanho like :tamanho order by id_estoque desc limit :limite ")
                      .arg(filtro.sql));
    filtro.aplicar(query);
    query.bindValue(QStringLiteral(":filtro"), QLatin1Char('%') + texto + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":tipo"), QLatin1Char('%') + tipo + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":tamanho"), QLatin1Char('%') + tamanho + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":limite"), limite);
    query.exec();
    model->setQuery(query);
    qCDebug(lcDados) << "LerEstoque " << query.lastError().text() << texto << tipo << tamanho;
}

bool QueryUtility::GravarEstoque(Login *, const QVariantList &idsPreco, const QVariantList &qmins,
                                 const QVariantList &qopts, const QVariantList &quants)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant)"
                                 " values (:idpreco, :qmin, :qopt, :quant)"));
    query.bindValue(QStringLiteral(":idpreco"), idsPreco);
    query.bindValue(QStringLiteral(":qmin"), qmins);
    query.bindValue(QStringLiteral(":qopt"), qopts);
    query.bindValue(QStringLiteral(":quant"), quants);
    return executar(query, "GravarEstoque", true);
}

bool QueryUtility::AtualizarItemEstoque(Login *, int idEstoque, float qmin, float qopt, float quant)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set qmin=:qmin, qopt=:qopt, quant=:quant"
                                 " where id_estoque=:id"));
    query.bindValue(QStringLiteral(":qmin"), decimal(milesimos(qmin)));
    query.bindValue(QStringLiteral(":qopt"), decimal(milesimos(qopt)));
    query.bindValue(QStringLiteral(":quant"), decimal(milesimos(quant)));
    query.bindValue(QStringLiteral(":id"), idEstoque);
    return executar(query, "AtualizarItemEstoque");
}

void QueryUtility::LerQuantEstoque(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_estoque, id_preco, quant from estoque"));
    query.exec();
    model->setQuery(query);
    qCDebug(lcDados) << "LerQuantEstoque " << query.lastError().text();
}

bool QueryUtility::GravarQuantEstoque(int idPreco, float quant)
{
    const qint64 q = milesimos(quant);
    const int somadas = somarEstoque(idPreco, q);
    if (somadas != 0)
        return somadas > 0;

    // No row yet (or 0 added to a row). The insert only happens while the
    // price line still has no row, so a station that inserted it meanwhile wins
    // and this one adds to it.
    QSqlQuery inserir;
    inserir.prepare(QStringLiteral(
        "insert into estoque (id_preco, qmin, qopt, quant) select :idpreco, 0, 0, :quant"
        " from dual where not exists (select 1 from estoque where id_preco=:idpreco2)"));
    inserir.bindValue(QStringLiteral(":idpreco"), idPreco);
    inserir.bindValue(QStringLiteral(":quant"), decimal(q));
    inserir.bindValue(QStringLiteral(":idpreco2"), idPreco);
    if (!inserir.exec()) {
        qCDebug(lcDados) << "GravarQuantEstoque" << inserir.lastError().text();
        return false;
    }
    if (inserir.numRowsAffected() > 0 || q == 0)
        return true;
    return somarEstoque(idPreco, q) > 0;
}

bool QueryUtility::UpdateQuantEstoque(const QVariantList &idsEstoque, const QVariantList &quants)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set quant=:quant where id_estoque=:id"));
    for (int i = 0; i < idsEstoque.size(); ++i) {
        query.bindValue(QStringLiteral(":quant"), quants.value(i));
        query.bindValue(QStringLiteral(":id"), idsEstoque.at(i));
        if (!query.exec())
            return false;
    }
    return true;
}

bool QueryUtility::LerEstoqueCardapio(int idCardapio, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_estoque,preco.id_preco,quant,preco,qmin,qopt,controle from cardapio"
        " left join preco on cardapio.id_preco=preco.id_preco"
        " left join estoque on estoque.id_preco=cardapio.id_preco"
        " where cardapio.id_cardapio=:id "));
    query.bindValue(QStringLiteral(":id"), idCardapio);
    return executarNoModelo(query, model);
}

void QueryUtility::LerStatusEstoque(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select item.item_nome as 'Item', tipo.tipo as 'Categoria', quant as 'Quant',"
        " qopt as 'Quant Ótima', qmin as 'Quant Mínima',"
        " if(quant=0, 'EM FALTA','ESTOQUE') as 'Status' from estoque"
        " inner join preco on estoque.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " where controle=1 order by item_nome asc, tipo asc, quant asc"));
    query.exec();
    model->setQuery(query);
}

bool QueryUtility::atualizaEstoquefromCart(int idCardapio, float quant)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT id_estoque, controle, quant, cardapio.id_preco FROM cardapio"
        " inner join preco on preco.id_preco=cardapio.id_preco"
        " inner JOIN estoque on preco.id_preco=estoque.id_preco"
        " WHERE id_cardapio=:idCardapio order by id_estoque"));
    query.bindValue(QStringLiteral(":idCardapio"), idCardapio);
    const bool lido = query.exec();
    qCDebug(lcDados) << "atualizaEstoquefromCart" << query.lastError().text();
    // Without a stock row the entry is not controlled.
    if (!lido || !query.next() || query.value(1).toInt() == 0)
        return true;
    const int idEstoque = query.value(0).toInt();
    const int idPreco = query.value(3).toInt();
    const qint64 q = milesimos(quant);
    if (q == 0)
        return true;

    // The check is part of the decrease, so two stations selling the last
    // units at once cannot both take them.
    QSqlQuery baixa;
    baixa.prepare(QStringLiteral("update estoque set quant=quant - :qtde"
                                 " WHERE id_estoque=:idEstoque and quant>=:minimo"));
    baixa.bindValue(QStringLiteral(":qtde"), decimal(q));
    baixa.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    baixa.bindValue(QStringLiteral(":minimo"), decimal(q));
    const bool ok = baixa.exec();
    qCDebug(lcDados) << baixa.lastError().text();
    if (!ok || baixa.numRowsAffected() <= 0)
        return false;

    QSqlQuery desligar;
    desligar.prepare(QStringLiteral(
        "update preco set ativo=0 WHERE id_preco=:idPreco and exists"
        " (select 1 from estoque where id_estoque=:idEstoque and quant<=0)"));
    desligar.bindValue(QStringLiteral(":idPreco"), idPreco);
    desligar.bindValue(QStringLiteral(":idEstoque"), idEstoque);
    desligar.exec();
    return true;
}

bool QueryUtility::VerificarEstoqueIngredientes(int idCardapio, float quant, int *nivel,
                                                QList<BaixaIngrediente> *baixas)
{
    int pior = 3;
    QList<BaixaIngrediente> lista;
    QList<qint64> totais;   // thousandths to write off, per entry of lista
    const auto responder = [&](bool resultado) {
        if (nivel)
            *nivel = pior;
        if (baixas)
            *baixas = lista;
        return resultado;
    };

    QSqlQuery preco;
    preco.prepare(QStringLiteral("select id_preco from cardapio where id_cardapio=:idCardapio"));
    preco.bindValue(QStringLiteral(":idCardapio"), idCardapio);
    const int idPreco = (preco.exec() && preco.next()) ? preco.value(0).toInt() : 0;

    QSqlQuery receita;
    receita.prepare(QStringLiteral(
        "select id_relconsumiveis, quant, consumivel.id_consumivel,"
        " consumivel.id_precoitem as idIngr from relacaoconsumiveis"
        " left join preco on relacaoconsumiveis.id_preco=preco.id_preco"
        " left join item on preco.id_item=item.id_item"
        " left join quant_ingrediente on relacaoconsumiveis.id_quantingr=quant_ingrediente.id_quantingr"
        " left join consumivel on quant_ingrediente.id_consumivel=consumivel.id_consumivel"
        " where relacaoconsumiveis.id_preco=:idPreco order by id_relconsumiveis"));
    receita.bindValue(QStringLiteral(":idPreco"), idPreco);
    if (!receita.exec())
        return responder(true);

    while (receita.next()) {
        const double porPorcao = receita.value(1).toDouble();
        QSqlQuery estoque;
        estoque.prepare(QStringLiteral(
            "select id_estoque, qmin, qopt, quant, controle from estoque"
            " where id_preco=:idIngr order by id_estoque limit 1"));
        estoque.bindValue(QStringLiteral(":idIngr"), receita.value(3).toInt());
        if (!estoque.exec() || !estoque.next() || estoque.value(4).toInt() != 1)
            continue;

        const qint64 qmin = milesimos(estoque.value(1).toDouble());
        const qint64 qopt = milesimos(estoque.value(2).toDouble());
        const qint64 saldo = milesimos(estoque.value(3).toDouble());
        BaixaIngrediente baixa;
        baixa.idEstoque = estoque.value(0).toInt();
        baixa.nivel = saldo > qopt ? 3 : (saldo > qmin ? 2 : 1);
        pior = std::min(pior, baixa.nivel);

        int i = 0;
        while (i < lista.size() && lista.at(i).idEstoque != baixa.idEstoque)
            ++i;
        if (i == lista.size()) {
            lista << baixa;
            totais << 0;
        }
        totais[i] += milesimos(porPorcao * double(quant));
        lista[i].quant = double(totais.at(i)) / 1000.0;

        if (saldo < totais.at(i)) {
            lista.append(lista.takeAt(i));
            return responder(false);
        }
    }
    return responder(true);
}

bool QueryUtility::BaixarEstoque(int idEstoque, float quant)
{
    return baixar(idEstoque, milesimos(quant));
}

bool QueryUtility::BaixarEstoqueIngredientes(const QList<BaixaIngrediente> &baixas)
{
    if (baixas.isEmpty())
        return true;
    // All or none: inside the caller's transaction a savepoint undoes this
    // list alone; otherwise the list gets a transaction of its own.
    QSqlDatabase db = QSqlDatabase::database();
    const bool propria = !emTransacao();
    const QString ponto = QStringLiteral("baixa_ingredientes");
    if (propria ? !db.transaction()
                : !executarTexto(QStringLiteral("SAVEPOINT %1").arg(ponto)))
        return false;

    bool ok = true;
    for (const BaixaIngrediente &baixa : baixas) {
        if (!baixar(baixa.idEstoque, milesimos(baixa.quant))) {
            ok = false;
            break;
        }
    }
    if (propria) {
        if (ok && db.commit())
            return true;
        db.rollback();
        return false;
    }
    if (ok)
        return executarTexto(QStringLiteral("RELEASE SAVEPOINT %1").arg(ponto));
    executarTexto(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(ponto));
    return false;
}

QStringList QueryUtility::BaixarEstoquePedido(int idPedido)
{
    QStringList problemas;
    QSqlQuery linhas;
    linhas.prepare(QStringLiteral(
        "SELECT cardapio.id_cardapio, qtde, item_nome FROM pedido_detalhe"
        " INNER join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " INNER join preco on cardapio.id_preco=preco.id_preco"
        " INNER join item on preco.id_item=item.id_item WHERE id_pedido=:idPedido"));
    linhas.bindValue(QStringLiteral(":idPedido"), idPedido);
    if (!linhas.exec())
        return problemas;
    while (linhas.next()) {
        const int idCardapio = linhas.value(0).toInt();
        const float quant = linhas.value(1).toFloat();
        if (!atualizaEstoquefromCart(idCardapio, quant)) {
            problemas << linhas.value(2).toString();
            continue;
        }
        int nivel = 3;
        QList<BaixaIngrediente> baixas;
        if (!VerificarEstoqueIngredientes(idCardapio, quant, &nivel, &baixas)
            || !BaixarEstoqueIngredientes(baixas))
            problemas << QStringLiteral("Ingredientes controlados em Falta no momento");
    }
    return problemas;
}
