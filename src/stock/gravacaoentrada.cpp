/*
 * Posts goods receipts and stock edits to the database as groups of statements that succeed or
 * fail together. The three posting functions each hand a lambda to emTransacao, which opens a
 * transaction on the default connection, runs the steps joined by && and commits, or rolls back at
 * the first false. The functions that run a single statement open no transaction themselves, so
 * code that combines them must do it inside one. Prices are rounded to cents before they are
 * written.
 */
#include "stock/gravacaoentrada.h"

#include "data/quantidadeestoque.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_entradas.h"
#include "data/queryutility_estoque.h"
#include "stock/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The label and the error text are logged after a success too, so a log line alone does not mean
// that the statement failed; the returned bool tells.
bool executar(QSqlQuery &query, const char *rotulo)
{
    const bool ok = query.exec();
    qCDebug(lcEstoque) << rotulo << query.lastError().text();
    return ok;
}

QVariant centavos(double valor)
{
    return double(qRound64(valor * 100.0)) / 100.0;
}

// Runs `passos` in one transaction on the default connection.
template <typename F>
bool emTransacao(const char *rotulo, F passos)
{
    QSqlDatabase db = QSqlDatabase::database();
    // When the transaction does not start, passos is not run, so nothing has been written and
    // there is nothing to roll back.
    if (!db.transaction()) {
        qCDebug(lcEstoque) << rotulo << db.lastError().text();
        return false;
    }
    // The || skips the commit after a failed step, and a commit that fails itself takes the same
    // way out through rollback().
    if (!passos() || !db.commit()) {
        // The error is read before rollback(), which may set an error of its own on the
        // connection.
        qCDebug(lcEstoque) << rotulo << "desfeito" << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// The sector bits every new catalogue item gets (all sectors).
const char kSetoresItemNovo[] = "255";

} // namespace

// Unlike the two receipt postings, this replaces the stock with l.quantidade instead of adding to
// it, and it leaves the receipt entry alone.
bool GravacaoEntrada::editarEstoque(const LancamentoEntrada &l)
{
    return emTransacao("editarEstoque", [&l] {
        return atualizarItem(l.idItem, l.descricao, l.idTipo, l.cBarras)
               && atualizarPreco(l.idPreco, l.idTamanho, l.codigo, l.precoVenda, l.cBarras)
               && definirEstoque(l.idPreco, l.quantidade);
    });
}

bool GravacaoEntrada::atualizarEntrada(const LancamentoEntrada &l)
{
    // The sum and the comparison use whole thousandths because doubles miss equality: 0.1 + 0.7
    // gives slightly less than 0.8 and the entry would stay pending, while 100 + 700 reaches 800.
    const qint64 lancado = milesimos(l.qtdeIns) + milesimos(l.quantidade);
    // 1 closes the entry, 0 keeps it pending. With 4 received and 2.5 posted before, posting 1.5
    // gives 4000 and closes it; posting 1 gives 3500 and status 0.
    const int status = lancado >= milesimos(l.qtdeEntrada) ? 1 : 0;
    return QueryUtility::UpdateEntrada(l.idEntrada, l.descricao, double(lancado) / 1000.0, status);
}

bool GravacaoEntrada::lancarPrecoExistente(const LancamentoEntrada &l)
{
    // The entry is updated after the stock, and a false from any of the three calls undoes the
    // ones before it.
    return emTransacao("lancarPrecoExistente", [&l] {
        return QueryUtility::GravarQuantEstoque(l.idPreco, l.quantidade)
               && atualizarEntrada(l)
               && QueryUtility::UpdatePreco(l.idPreco, centavos(l.precoVenda).toDouble(), l.cBarras);
    });
}

// The lambda holds the pointer, so an id written to *l by one insert is there for the next: the
// item id feeds the price line, and the price line id feeds the catalogue entry and the stock.
bool GravacaoEntrada::criarPreco(LancamentoEntrada *l)
{
    const LancamentoEntrada antes = *l;
    const bool ok = emTransacao("criarPreco", [l] {
        // An item that already exists is used as it is; its name, category and barcode are not
        // rewritten here.
        if (l->idItem == 0) {
            QSqlQuery item;
            item.prepare(QStringLiteral("insert into item (item_nome, item_descricao, id_tipo, cean)"
                                        " values (:nome, :nome, :id_tipo, :cean)"));
            item.bindValue(QStringLiteral(":nome"), l->descricao);
            item.bindValue(QStringLiteral(":id_tipo"), l->idTipo);
            // cean takes the sector bits, not a barcode; l->cBarras is bound in the price line
            // insert below.
            item.bindValue(QStringLiteral(":cean"), QString::fromLatin1(kSetoresItemNovo));
            if (!executar(item, "criarPreco item"))
                return false;
            // A driver that reports no id gives an invalid QVariant, which toInt() turns into 0.
            // That counts as a failure, since the price line would otherwise point to item 0.
            l->idItem = item.lastInsertId().toInt();
            if (l->idItem == 0)
                return false;
        }
        QSqlQuery preco;
        preco.prepare(QStringLiteral(
            "insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, validade, variavel,"
            " cbarraspreco) values (:iditem, :idtamanho, :id, :preco, 1, 1, 0, 0, :cbarras)"));
        preco.bindValue(QStringLiteral(":iditem"), l->idItem);
        preco.bindValue(QStringLiteral(":idtamanho"), l->idTamanho);
        preco.bindValue(QStringLiteral(":id"), l->codigo);
        preco.bindValue(QStringLiteral(":preco"), centavos(l->precoVenda));
        preco.bindValue(QStringLiteral(":cbarras"), l->cBarras);
        if (!executar(preco, "criarPreco preco"))
            return false;
        l->idPreco = preco.lastInsertId().toInt();
        if (l->idPreco == 0)
            return false;
        QSqlQuery cardapio;
        cardapio.prepare(QStringLiteral("insert into cardapio (id_menu, id_preco, ativo)"
                                        " values (:idmenu, :idpreco, 1)"));
        cardapio.bindValue(QStringLiteral(":idmenu"), l->idMenu);
        cardapio.bindValue(QStringLiteral(":idpreco"), l->idPreco);
        return executar(cardapio, "criarPreco cardapio")
               && QueryUtility::GravarQuantEstoque(l->idPreco, l->quantidade)
               && atualizarEntrada(*l);
    });
    // After a rollback the new ids name rows that do not exist. If idItem kept its value, a second
    // try with the same struct would skip the item insert and tie the price line to a missing
    // item.
    if (!ok) {
        l->idItem = antes.idItem;
        l->idPreco = antes.idPreco;
    }
    return ok;
}

// :nome appears twice in the statement, so one bindValue fills both the name and the description.
// The result says that the update ran, not that a row had this id.
bool GravacaoEntrada::atualizarItem(int idItem, const QString &descricao, int idTipo,
                                    const QString &cBarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update item set item_nome=:nome, item_descricao=:nome,"
                                 " id_tipo=:idTipo, cbarras=:cbarras where id_item=:idItem"));
    query.bindValue(QStringLiteral(":nome"), descricao);
    query.bindValue(QStringLiteral(":idTipo"), idTipo);
    query.bindValue(QStringLiteral(":cbarras"), cBarras);
    query.bindValue(QStringLiteral(":idItem"), idItem);
    return executar(query, "updateItem");
}

// The column id is the text code of the price line and id_preco is its key; only the key selects
// the row.
bool GravacaoEntrada::atualizarPreco(int idPreco, int idTamanho, const QString &codigo,
                                     double venda, const QString &cBarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set id_tamanho=:idTam, id=:id, preco=:preco,"
                                 " cbarraspreco=:cBarras where id_preco=:idPreco"));
    query.bindValue(QStringLiteral(":idTam"), idTamanho);
    query.bindValue(QStringLiteral(":id"), codigo);
    query.bindValue(QStringLiteral(":preco"), centavos(venda));
    query.bindValue(QStringLiteral(":cBarras"), cBarras);
    query.bindValue(QStringLiteral(":idPreco"), idPreco);
    return executar(query, "updatePreco");
}

// This is an update, not an insert: a price line without a row in estoque gets none, and the
// function still returns true.
bool GravacaoEntrada::definirEstoque(int idPreco, double quant)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set quant=:quant where id_preco=:idPreco"));
    query.bindValue(QStringLiteral(":quant"), decimal(milesimos(quant)));
    query.bindValue(QStringLiteral(":idPreco"), idPreco);
    return executar(query, "updateEstoque");
}
