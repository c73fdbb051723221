/*
 * Maintains stock levels, package units, consumables and recipes. A dish's price line reaches its
 * ingredients through relacaoconsumiveis, then quant_ingrediente, then consumivel, whose
 * id_precoitem is itself a price line with its own estoque row; most recipe queries walk this
 * chain. Stock is changed either by writing an absolute level or, in GravarQuantEstoque, by adding
 * a difference. Inserts check for an existing row in the same statement, because several stations
 * share the database. Writers report success as a bool, and none of them opens a transaction.
 */
#include "data/queryutility_estoque.h"
#include "data/registro.h"

#include "data/filtrosql.h"
#include "leituramodelo.h"
#include "data/queryutility_apoio.h"
#include "data/quantidadeestoque.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Runs a prepared statement (a batch when asked); a failure writes its debug line.
bool executar(QSqlQuery &query, const char *tag = nullptr, bool lote = false)
{
    // In batch mode each bound value is a list and the lists must have the same length; one row is
    // written per position. Rows written before a failing one are not taken back here.
    if (lote ? query.execBatch() : query.exec())
        return true;
    if (tag)
        qCDebug(lcDados) << tag << query.lastError().text();
    else
        qCDebug(lcDados) << query.lastError().text();
    return false;
}

// Adds to the first stock row of the price line; rows changed, -1 on failure.
int somarEstoque(int idPreco, qint64 quant)
{
    QSqlQuery query;
    // The addition happens inside the statement, so two stations adding at once do not overwrite
    // each other's result. Ordering and limiting to one row keeps a price line with several stock
    // rows from being credited more than once. A negative quantity subtracts.
    query.prepare(QStringLiteral("update estoque set quant=quant+:quant where id_preco=:id"
                                 " order by id_estoque limit 1"));
    query.bindValue(QStringLiteral(":quant"), decimal(quant));
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!query.exec()) {
        qCDebug(lcDados) << "GravarQuantEstoque" << query.lastError().text();
        return -1;
    }
    // MySQL by default counts rows whose content changed, so adding 0 to an existing row also
    // gives 0. GravarQuantEstoque has to allow for both meanings.
    return query.numRowsAffected();
}

// Has no where clause, so it can be run as it is or extended with one, as LerConsumiveis does. The
// inner joins leave out a consumable whose price line, item or size no longer exists.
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

// The id is the last column, after the four fields that GravarEstTam writes.
bool QueryUtility::LerTamanhosUnidade(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select nome_unidade, qtde_pac, unidade, unidstr, id_esttam from est_tam"));
    return executarNoModelo(query, model, false, "");
}

// Id 0 inserts, another id updates that row. An update whose id matches nothing still returns
// true, as only execution is checked.
bool QueryUtility::GravarEstTam(Login *, int id, const QString &nome, double qtdePacote,
                                int unidade, const QString &unidadeTexto)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral(
            "update est_tam set nome_unidade=:nome, qtde_pac=:qtde, unidade=:unid,"
            " unidstr=:unidstr where id_esttam=:id"));
        // Bound inside the branch because the insert has no :id marker; the four markers below are
        // common to both statements.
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

// The two lists are parallel: position i of embalagens belongs to position i of idsPreco. Packages
// are bound as given, without the rounding to thousandths that UpdateConsumivelEmbalagem applies.
// True does not tell whether some lines were skipped.
bool QueryUtility::InsertConsumiveis(Login *, const QVariantList &idsPreco,
                                     const QVariantList &embalagens)
{
    QSqlQuery query;
    // A price line is one consumable: a line another station added meanwhile is skipped.
    query.prepare(QStringLiteral(
        "insert into consumivel (id_precoitem, embalagem) select :id, :qtde from dual"
        " where not exists (select 1 from consumivel where id_precoitem=:id2)"));
    query.bindValue(QStringLiteral(":id"), idsPreco);
    query.bindValue(QStringLiteral(":qtde"), embalagens);
    // The id is needed twice in the statement, and each place has its own marker, so the same list
    // is bound to both.
    query.bindValue(QStringLiteral(":id2"), idsPreco);
    return executar(query, nullptr, true);
}

bool QueryUtility::UpdateConsumivelEmbalagem(Login *, int idConsumivel, double embalagem)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update consumivel set embalagem=:qtde where id_consumivel=:id"));
    query.bindValue(QStringLiteral(":qtde"), decimal(milesimos(embalagem)));
    query.bindValue(QStringLiteral(":id"), idConsumivel);
    return executar(query);
}

// Gives one row per stored recipe quantity, not per consumable. A consumable used in amounts of
// 0.2 and 0.3 appears twice, and one without any quantity appears once with null id_quantingr and
// quant.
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

// Two columns are called id_preco: column 1 is the ingredient's own price line and column 9 the
// dish whose recipe is read. Read them by position, and keep the order when editing, because
// GravaRelIngredientes takes this same layout. The inner joins drop a recipe line whose chain is
// broken at any link.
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
    // Left joins keep a recipe line whose quantity or consumable is gone, with null product
    // fields, whereas LerIngredientes drops it. id_preco is the dish, while produto and tamanho
    // describe the ingredient.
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

// Gives one row per ingredient of the menu entry, with the stock level as quant and the recipe
// amount as total. preco is joined through the consumable, so the price is the ingredient's, not
// the dish's. An entry without a recipe still yields one row with the ingredient fields null.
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

// Here preco is joined through the menu entry, so item_nome and preco describe the dish, unlike in
// LerIngredientesCardapio. Two columns are called quant: column 6 is the recipe amount and column
// 7 the stock level. A cart line repeats for each ingredient, with the same qde each time, so
// summing qde over the rows counts it more than once.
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
// Returns false in every case, so a caller can log, fill in the message and leave with one return
// statement. erro is optional and may be null.
bool falhaApagarEstoque(const QSqlQuery &query, QString *erro)
{
    ApoioConsulta::registrarFalha(query, "DeleteEstoquePreco");
    if (erro)
        *erro = query.lastError().text();
    return false;
}
}

// Removes the stock rows, then each consumable built on the price line, its recipe quantities and
// the recipe lines using them. For a line with consumable 3 and quantities 11 and 12, both
// quantities go, along with every dish's recipe line that refers to them. Deletes done before a
// failure remain unless the caller has opened a transaction. A price line with nothing attached
// returns true.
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
        // The id is copied out before the delete, since the inner steps still need it once the
        // consumable row is gone.
        const int idCons = consumiveis.value(0).toInt();
        QSqlQuery apagar;
        apagar.prepare(QStringLiteral("DELETE FROM consumivel where id_consumivel=:idCons"));
        apagar.bindValue(QStringLiteral(":idCons"), idCons);
        if (!apagar.exec())
            return falhaApagarEstoque(apagar, erro);

        // A separate query object is needed because apagar runs other statements while this result
        // is still being walked.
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
            // Preparing again reuses the object for another statement. The recipe lines are found
            // by idQuant alone, so this step does not depend on the quantity row deleted just
            // before.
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
    // The %1 text brings its own markers, which aplicar fills; the four fixed ones are bound
    // separately below.
    filtro.aplicar(query);
    query.bindValue(QStringLiteral(":filtro"), QLatin1Char('%') + texto + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":tipo"), QLatin1Char('%') + tipo + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":tamanho"), QLatin1Char('%') + tamanho + QLatin1Char('%'));
    // Rows are sorted by id_estoque downwards, so the limit keeps the most recently numbered stock
    // rows and cuts the older ones.
    query.bindValue(QStringLiteral(":limite"), limite);
    query.exec();
    model->setQuery(query);
    qCDebug(lcDados) << "LerEstoque " << query.lastError().text() << texto << tipo << tamanho;
}

// All four lists are parallel and must have the same length. A skipped line keeps its old levels
// and the call still returns true, so this cannot be used to change existing stock. Quantities are
// bound as given, without rounding.
bool QueryUtility::GravarEstoque(Login *, const QVariantList &idsPreco, const QVariantList &qmins,
                                 const QVariantList &qopts, const QVariantList &quants)
{
    QSqlQuery query;
    // One stock row per price line: a line that has one (added meanwhile by
    // another station, or twice in the batch) is skipped.
    query.prepare(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant)"
                                 " select :idpreco, :qmin, :qopt, :quant from dual where not exists"
                                 " (select 1 from estoque where id_preco=:idpreco2)"));
    query.bindValue(QStringLiteral(":idpreco"), idsPreco);
    query.bindValue(QStringLiteral(":idpreco2"), idsPreco);
    query.bindValue(QStringLiteral(":qmin"), qmins);
    query.bindValue(QStringLiteral(":qopt"), qopts);
    query.bindValue(QStringLiteral(":quant"), quants);
    return executar(query, "GravarEstoque", true);
}

// Writes absolute levels, which replace whatever the row holds at that moment. To record a
// movement, use GravarQuantEstoque, which adds to the current level.
bool QueryUtility::AtualizarItemEstoque(Login *, int idEstoque, double qmin, double qopt, double quant)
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

// Returns every stock row without order or filter; a failure shows only in the debug line and in
// the model's lastError().
void QueryUtility::LerQuantEstoque(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_estoque, id_preco, quant from estoque"));
    query.exec();
    model->setQuery(query);
    qCDebug(lcDados) << "LerQuantEstoque " << query.lastError().text();
}

// Adds quant to the price line's stock and creates the row if there is none. With 2.5 and no row,
// the update changes 0 rows, the insert stores 2.5 and the result is true. If the row already
// holds 4, the update alone makes it 6.5 and the insert is never reached.
bool QueryUtility::GravarQuantEstoque(int idPreco, double quant)
{
    const qint64 q = milesimos(quant);
    const int somadas = somarEstoque(idPreco, q);
    // -1 is a database failure and returns false, a positive count is done, and only 0 goes on to
    // the insert.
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
    // With q at 0 there is nothing left to add, whether the insert created a row or found one.
    // Without this test, adding 0 to an existing row would go on to the last update, change 0 rows
    // and be reported as a failure.
    if (inserir.numRowsAffected() > 0 || q == 0)
        return true;
    // Reached when a row exists although the first update found none, so another station inserted
    // it in between. The quantity has not been counted yet and is added now.
    return somarEstoque(idPreco, q) > 0;
}

// Writes absolute levels row by row and stops at the first failure, leaving the earlier rows
// updated. An empty id list returns true without touching the database.
bool QueryUtility::UpdateQuantEstoque(const QVariantList &idsEstoque, const QVariantList &quants)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set quant=:quant where id_estoque=:id"));
    for (int i = 0; i < idsEstoque.size(); ++i) {
        // value(i) gives an invalid QVariant past the end of the list, which is bound as null, so
        // quants must be at least as long as idsEstoque.
        query.bindValue(QStringLiteral(":quant"), quants.value(i));
        query.bindValue(QStringLiteral(":id"), idsEstoque.at(i));
        if (!query.exec())
            return false;
    }
    return true;
}

// Reads the stock of the menu entry's own price line, while LerIngredientesCardapio reads that of
// its ingredients. Without a stock row, id_estoque, quant, qmin and qopt come back null; an
// unknown menu id gives no rows.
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

// The column aliases become the model's default header texts, so renaming one changes what a view
// shows. Only rows with controle=1 are listed. The status compares quant with 0 and not with the
// minimum: 0 gives EM FALTA, while 1 gives ESTOQUE even if qmin is 5.
void QueryUtility::LerStatusEstoque(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select item.item_nome as 'Item', tipo.tipo as 'Categoria', quant as 'Quant',"
        " qopt as 'Quant Ótima', qmin as 'Quant Mínima',"
        " if(quant<=0, 'EM FALTA','ESTOQUE') as 'Status' from estoque"
        " inner join preco on estoque.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " where controle=1 order by item_nome asc, tipo asc, quant asc"));
    query.exec();
    model->setQuery(query);
}
