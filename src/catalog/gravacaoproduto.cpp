/*
 * Saves a product across the item, preco, cardapio and estoque tables as one transaction, so
 * either the whole product is stored or nothing is. gravar() builds a short-lived worker that
 * chooses between a new product, a copy and a change. Each step returns false at the first problem
 * after recording its stage and error in the result, and that false travels up to executar(),
 * which rolls back. The queries use the default connection, the same one that holds the
 * transaction.
 */
#include "catalog/gravacaoproduto.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "data/queryutility_catalogo.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// Stock keeps three decimals, so 0.12345 is stored as 0.123.
double milesimos(double valor)
{
    return std::round(valor * 1000.0) / 1000.0;
}

// Carries the input and the result through one save, so the steps need to return only true or
// false. Meant for a single executar(), as the result is not reset between runs.
class Gravacao
{
public:
    explicit Gravacao(const DadosProduto &d) : d(d) {}

    // Opens the transaction, runs one of the three paths and then commits or rolls back. If the
    // transaction cannot start, nothing is attempted.
    ResultadoProduto executar()
    {
        QSqlDatabase db = QSqlDatabase::database();
        if (!db.transaction())
            return falha(ResultadoProduto::Transacao, db.lastError().text());
        // Starts as false, so a mode that matches no case ends in a rollback rather than an empty
        // commit.
        bool ok = false;
        switch (d.modo) {
        case DadosProduto::Novo:
            ok = novo();
            break;
        case DadosProduto::Copia:
            ok = copia();
            break;
        case DadosProduto::Alteracao:
            ok = alteracao();
            break;
        }
        // A commit can fail although each statement succeeded. It is reported as a transaction
        // error and treated like any other failure.
        if (ok && !db.commit()) {
            r.etapa = ResultadoProduto::Transacao;
            r.erro = db.lastError().text();
            ok = false;
        }
        if (!ok) {
            // Ids recorded before the failing step stay in the result and may name rows that no
            // longer exist after this, so the caller has to look at the stage before using them.
            db.rollback();
            qCWarning(lcCardapio) << "gravação de produto desfeita, etapa" << int(r.etapa);
        }
        return r;
    }

private:
    ResultadoProduto falha(ResultadoProduto::Etapa etapa, const QString &erro)
    {
        r.etapa = etapa;
        r.erro = erro;
        return r;
    }

    // For refusals by rule, where the database reported no error: the error text stays empty and
    // only the stage explains the outcome. falhou() is the counterpart for a failed query.
    bool recusar(ResultadoProduto::Etapa etapa)
    {
        falha(etapa, QString());
        return false;
    }

    bool falhou(ResultadoProduto::Etapa etapa, const QSqlQuery &q)
    {
        falha(etapa, q.lastError().text());
        return false;
    }

    // The insert's id; 0 counts as failure.
    bool inserir(QSqlQuery &q, ResultadoProduto::Etapa etapa, int *id)
    {
        if (!q.exec())
            return falhou(etapa, q);
        *id = q.lastInsertId().toInt();
        // A zero id makes the || call recusar(), which records the stage and returns false. Later
        // rows refer to this id, so going on with 0 would leave them pointing nowhere.
        return *id != 0 || recusar(etapa);
    }

    // Binds the values the insert and update statements for preco have in common. Columns used by
    // only some of them, such as :quantpromo, are bound by the caller afterwards.
    void bindPreco(QSqlQuery &q, int idItem)
    {
        q.bindValue(QStringLiteral(":id_item"), idItem);
        q.bindValue(QStringLiteral(":id_tamanho"), d.idTamanho);
        q.bindValue(QStringLiteral(":id"), d.codigo);
        q.bindValue(QStringLiteral(":preco"), arredondarCentavos(d.preco));
        // The column has the opposite sense of the field: a product sold in fractions stores 0,
        // any other stores 1.
        q.bindValue(QStringLiteral(":vendafrac"), d.fracionado ? 0 : 1);
        q.bindValue(QStringLiteral(":validade"), 0);
        q.bindValue(QStringLiteral(":variavel"), d.variavel ? 1 : 0);
        q.bindValue(QStringLiteral(":cbarras"), d.cbarras);
        q.bindValue(QStringLiteral(":diasemana"), d.diaSemana);
    }

    bool inserirCardapio(int idPreco)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO cardapio (id_menu, id_preco, ativo) VALUES(:id_menu, :id_preco, 1)"));
        q.bindValue(QStringLiteral(":id_menu"), d.idMenu);
        q.bindValue(QStringLiteral(":id_preco"), idPreco);
        // The new id is not needed by any later step; it is fetched only so that inserir() can
        // check it.
        int id = 0;
        return inserir(q, ResultadoProduto::Cardapio, &id);
    }

    bool inserirEstoque(int idPreco)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO estoque (id_preco, qmin, qopt, quant, controle)"
                                 " VALUES(:id_preco, :qmin, :qopt, :quant, :controle)"));
        q.bindValue(QStringLiteral(":id_preco"), idPreco);
        q.bindValue(QStringLiteral(":qmin"), milesimos(d.qmin));
        q.bindValue(QStringLiteral(":qopt"), milesimos(d.qopt));
        q.bindValue(QStringLiteral(":quant"), milesimos(d.quant));
        q.bindValue(QStringLiteral(":controle"), d.controle ? 1 : 0);
        int id = 0;
        return inserir(q, ResultadoProduto::Estoque, &id);
    }

    bool novo()
    {
        // Checked before the first insert, so a code already in use ends the save with nothing to
        // undo.
        if (QueryUtility::CodigoPrecoEmUso(d.codigo, 0))
            return recusar(ResultadoProduto::CodigoExistente);

        QSqlQuery busca;
        // An item with the same name is reused, so one product can have several price rows, for
        // instance one per size. Only the name is compared: the type and description of the
        // existing item stay as they are.
        busca.prepare(QStringLiteral("select id_item from item where item_nome=:nome limit 1"));
        busca.bindValue(QStringLiteral(":nome"), d.nome);
        if (!busca.exec())
            return falhou(ResultadoProduto::Item, busca);
        int idItem = 0;
        if (busca.next()) {
            idItem = busca.value(0).toInt();
        } else {
            QSqlQuery item;
            item.prepare(QStringLiteral("INSERT INTO item (id_tipo, item_nome, item_descricao, cean, cbarras)"
                                        " VALUES(:id_tipo, :nome, :descr, :cean, :cbarras)"));
            item.bindValue(QStringLiteral(":id_tipo"), d.idTipo);
            item.bindValue(QStringLiteral(":nome"), d.nome);
            item.bindValue(QStringLiteral(":descr"), d.descricao);
            item.bindValue(QStringLiteral(":cean"), QStringLiteral("255"));
            item.bindValue(QStringLiteral(":cbarras"), d.cbarras);
            if (!inserir(item, ResultadoProduto::Item, &idItem))
                return false;
        }
        // The insert path has already refused 0, so this catches a found row whose id does not
        // convert to a usable number.
        if (idItem == 0)
            return recusar(ResultadoProduto::Item);
        r.idItem = idItem;

        QSqlQuery preco;
        preco.prepare(QStringLiteral(
            "insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, validade, variavel, custo,"
            " cbarraspreco,diasemana) values (:id_item,:id_tamanho,:id, :preco, 1, :vendafrac, :validade,"
            " :variavel, 0, :cbarras,:diasemana)"));
        bindPreco(preco, idItem);
        if (!inserir(preco, ResultadoProduto::Preco, &r.idPreco))
            return false;
        // The && keeps the order and stops at the first failure: without a menu entry no stock row
        // is tried, and the stage recorded is that of the step that failed.
        return inserirCardapio(r.idPreco) && inserirEstoque(r.idPreco);
    }

    bool copia()
    {
        // Clothing is told apart by barcode, so the copy's barcode must not be on any price row
        // yet. Other products need a code that is filled in and not in use.
        if (d.roupas) {
            QSqlQuery q;
            q.prepare(QStringLiteral("select id_preco from preco where cbarraspreco=:cbarras"));
            q.bindValue(QStringLiteral(":cbarras"), d.cbarras);
            if (!q.exec())
                return falhou(ResultadoProduto::BarrasExistente, q);
            if (q.next())
                return recusar(ResultadoProduto::BarrasExistente);
        } else if (d.codigo.isEmpty() || QueryUtility::CodigoPrecoEmUso(d.codigo, 0)) {
            return recusar(ResultadoProduto::CodigoInvalido);
        }

        QSqlQuery preco;
        preco.prepare(QStringLiteral(
            "insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, validade, variavel, custo,"
            " cbarraspreco,diasemana, quantpromo) values (:id_item,:id_tamanho,:id, :preco, 1, :vendafrac,"
            " :validade, :variavel, 0, :cbarras,:diasemana, :quantpromo)"));
        // The copy hangs a new price row on the existing item, so name, type and description are
        // shared with the original. It gets its own menu entry and stock row below.
        bindPreco(preco, d.idItem);
        preco.bindValue(QStringLiteral(":quantpromo"), d.quantPromo);
        r.idItem = d.idItem;
        if (!inserir(preco, ResultadoProduto::Preco, &r.idPreco))
            return false;
        return inserirCardapio(r.idPreco) && inserirEstoque(r.idPreco);
    }

    // Updates the item first, then the price row, then the stock. The item's fields are shared by
    // all its price rows, so a new name shows on each of them.
    bool alteracao()
    {
        QSqlQuery item;
        item.prepare(QStringLiteral("UPDATE item set id_tipo=:id_tipo, item_nome=:nome, item_descricao=:descr"
                                    " where id_item=:id_item"));
        item.bindValue(QStringLiteral(":id_tipo"), d.idTipo);
        item.bindValue(QStringLiteral(":nome"), d.nome);
        item.bindValue(QStringLiteral(":descr"), d.descricao);
        item.bindValue(QStringLiteral(":id_item"), d.idItem);
        if (!item.exec())
            return falhou(ResultadoProduto::Item, item);

        QSqlQuery preco;
        preco.prepare(QStringLiteral(
            "UPDATE preco set id=:id, id_tamanho=:id_tamanho, preco=:preco, vendafrac=:vendafrac,"
            " validade=:validade, variavel=:variavel, cbarraspreco=:cbarras,diasemana=:diasemana,"
            " promocao=:promocao,  preco_plivre=:preco_plivre, flag_plivre=:flag_plivre,"
            "promoligado=:promo_ligado, quantpromo=:quantpromo where id_preco=:id_preco"));
        bindPreco(preco, d.idItem);
        preco.bindValue(QStringLiteral(":promocao"), arredondarCentavos(d.promocao));
        preco.bindValue(QStringLiteral(":preco_plivre"), arredondarCentavos(d.precoPLivre));
        preco.bindValue(QStringLiteral(":flag_plivre"), d.flagPLivre ? 1 : 0);
        preco.bindValue(QStringLiteral(":promo_ligado"), d.promoLigada ? 1 : 0);
        preco.bindValue(QStringLiteral(":quantpromo"), d.quantPromo);
        preco.bindValue(QStringLiteral(":id_preco"), d.idPreco);
        if (!preco.exec())
            return falhou(ResultadoProduto::Preco, preco);
        r.idItem = d.idItem;
        r.idPreco = d.idPreco;

        // A stock id of 0 means the product has no stock row yet, so one is created. The insert
        // writes the quantity whatever gravarQuant says, as there is no earlier value to keep.
        if (d.idEstoque == 0)
            return inserirEstoque(d.idPreco);
        QSqlQuery estoque;
        // The quantity column enters the statement only when gravarQuant is set. Otherwise the
        // stored level stays as it is, and sales booked since the screen was opened are not
        // overwritten. The binding below follows the same condition, so placeholder and value
        // match.
        estoque.prepare(QStringLiteral("update estoque set %1qmin=:qmin, qopt=:qopt, controle=:controle"
                                       " where id_preco=:id_preco")
                            .arg(d.gravarQuant ? QStringLiteral("quant=:quant, ") : QString()));
        if (d.gravarQuant)
            estoque.bindValue(QStringLiteral(":quant"), milesimos(d.quant));
        estoque.bindValue(QStringLiteral(":qmin"), milesimos(d.qmin));
        estoque.bindValue(QStringLiteral(":qopt"), milesimos(d.qopt));
        estoque.bindValue(QStringLiteral(":controle"), d.controle ? 1 : 0);
        estoque.bindValue(QStringLiteral(":id_preco"), d.idPreco);
        if (!estoque.exec())
            return falhou(ResultadoProduto::Estoque, estoque);
        return true;
    }

    // A reference, not a copy: the caller's data has to outlive this object. gravar() ensures that
    // by using the object within a single expression.
    const DadosProduto &d;
    ResultadoProduto r;
};

} // namespace

namespace GravacaoProduto {

ResultadoProduto gravar(const DadosProduto &dados)
{
    return Gravacao(dados).executar();
}

} // namespace GravacaoProduto
