// Upkeep of the served neighbourhoods and streets on the delivery-area
// screen: serving them from the street register, deleting them, switching
// them off and on (neighbourhoods also on the online service) and the
// distance of a picked street. Selections count rows, not cells.

#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "delivery/registro.h"
#include "online/entregaonline.h"
#include "widgets/keypad.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>

namespace {

// The rows with a selected cell, each once, in row order; through the view's
// sorting proxy when it has one.
QList<int> linhasSelecionadas(QTableView *tabela, QSortFilterProxyModel *proxy = nullptr)
{
    // A set folds the cells of one row into one entry: selected cells (2,0), (2,3) and (0,1) come
    // back as rows 0 and 2.
    QSet<int> linhas;
    // A view that has no selection model gives an empty list, the same answer as no selection.
    if (tabela->selectionModel()) {
        // In a sorted view the indexes belong to the proxy, and the callers read the source model.
        // The first row on screen may be source row 7, so it has to be mapped back.
        for (const QModelIndex &i : tabela->selectionModel()->selectedIndexes())
            linhas.insert(proxy ? proxy->mapToSource(i).row() : i.row());
    }
    // An index the proxy can't map comes back invalid, with row -1. It is dropped here so that
    // callers only see real rows.
    linhas.remove(-1);
    QList<int> lista = linhas.values();
    std::sort(lista.begin(), lista.end());
    return lista;
}

void erroGravacao(QWidget *pai, const QString &titulo)
{
    QMessageBox::critical(pai, titulo, Conexao::mensagemFalhaGravacao());
}

} // namespace

// One statement per id, all in one transaction.
bool Entrega::apagarIds(const QString &sql, const QVariantList &ids)
{
    // Serves neighbourhoods and streets alike. The statement must hold exactly one positional
    // placeholder, which takes the id.
    QSqlDatabase db = QSqlDatabase::database();
    // Nothing is deleted without a transaction, because a failure halfway would then leave part of
    // the selection gone.
    if (!db.transaction()) {
        qCDebug(lcEntrega) << "apagaentrega" << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    query.prepare(sql);
    // The whole list is bound to the single placeholder and execBatch runs the statement once per
    // element: ids 4 and 9 give two deletes.
    query.addBindValue(ids);
    // The commit is tried only after the whole batch has succeeded; a failure of either one ends
    // in the rollback.
    if (!query.execBatch() || !db.commit()) {
        qCDebug(lcEntrega) << "apagaentrega" << query.lastError().text() << db.lastError().text();
        db.rollback();
        return false;
    }
    // This counts ids, not deleted rows: an id that is no longer in the table deletes nothing and
    // still counts as success.
    qCDebug(lcEntrega) << "apagaentrega" << ids.size();
    return true;
}

// ---------------------------------------------------------------------------
// Neighbourhoods

void Entrega::on_pushButton_inserirbairros_clicked()
{
    // These rows belong to modelBairrosCidade. The reload just below fills modelBairrosAtivos, so
    // the row numbers stay usable in the loop.
    const QList<int> linhas = linhasSelecionadas(ui->tableView_bairros);
    qCDebug(lcEntrega) << "tableview entrega" << linhas.size();
    filtroBairro = ui->lineEdit_procurabairro->text();
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    MostraAtendido();
    if (linhas.isEmpty())
        return;

    // A neighbourhood with any row (switched off, or not listed by the
    // search) is served already: the user switches it on instead.
    QSqlDatabase db = QSqlDatabase::database();
    // One flag runs through the start, each insert and the commit. The first failure stops the
    // loop and leads to the rollback.
    bool ok = db.transaction();
    QSqlQuery query(db);
    // The select yields one row or none, so a neighbourhood already present inserts nothing and
    // still counts as success. Its key appears twice in the statement and is bound under two
    // names.
    query.prepare(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, percentual, extra,"
                                 " ativo) select :bai_nu, :loc_nu, -1, 0, 0.0, 1 from dual where not exists"
                                 " (select 1 from entrega where bai_nu_sequencial=:bai_nu2)"));
    for (int linha : linhas) {
        if (!ok)
            break;
        // Column 1 is hidden in the table but holds the neighbourhood key.
        const int bairro = modelBairrosCidade->index(linha, 1).data().toInt();
        query.bindValue(QStringLiteral(":bai_nu"), bairro);
        query.bindValue(QStringLiteral(":loc_nu"), idCidade);
        query.bindValue(QStringLiteral(":bai_nu2"), bairro);
        ok = query.exec();
    }
    ok = ok && db.commit();
    if (!ok) {
        qCWarning(lcEntrega) << "inserir bairros" << query.lastError().text() << db.lastError().text();
        // Inserts that had already gone through are undone too: if the third of three fails, none
        // of them stays.
        db.rollback();
        erroGravacao(this, QStringLiteral("Inserir Bairros"));
    }
    // Read again after success and failure alike, so the list shows what the database really
    // holds.
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    MostraAtendido();
}

void Entrega::on_pushButton_apagar_clicked()
{
    // This table shows modelBairrosAtivos without a proxy, so its row numbers are already model
    // rows.
    const QList<int> linhas = linhasSelecionadas(ui->tableView_entrega);
    qCDebug(lcEntrega) << "apagar bairros" << linhas.size();
    if (linhas.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Seleção"), QStringLiteral("Nenhum item selecionado"));
        return;
    }
    QVariantList ids;
    for (int linha : linhas)
        ids << modelBairrosAtivos->index(linha, 0).data().toInt();
    if (!apagarIds(QStringLiteral("delete from entrega where id_entrega=?"), ids)) {
        erroGravacao(this, QStringLiteral("Apagar Seleção"));
        return;
    }
    filtroBairro = ui->lineEdit_procurabairro->text();
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    MostraAtendido();
    // The price table shows the same model, so its columns are set up again after the reload.
    MostraPrecoEntrega();
}

void Entrega::on_pushButton_desligar_clicked()
{
    mudarStatusBairros(false);
}

void Entrega::on_pushButton_ligar_clicked()
{
    mudarStatusBairros(true);
}

// The local change is committed first; the online service then hears of
// each neighbourhood, and its failures are told once.
void Entrega::mudarStatusBairros(bool ligar)
{
    // Switching on works from the inactive list and switching off from the active one. Model and
    // table must be chosen as a pair, since row numbers of one mean nothing in the other.
    QSqlQueryModel *origem = ligar ? modelBairrosInativos : modelBairrosAtivos;
    QTableView *tabela = ligar ? ui->tableView_entregabairrodesl : ui->tableView_precoentrega;
    if (origem->rowCount() == 0)
        return;
    // The three lists run in parallel: position n is the same neighbourhood in each. They are
    // filled before the reload, which replaces the rows the selection refers to.
    QVariantList ids, status;
    QStringList nomes;
    for (int linha : linhasSelecionadas(tabela)) {
        ids << origem->index(linha, 0).data();
        status << (ligar ? 1 : 0);
        // The online service is told the name, not the local id.
        nomes << origem->index(linha, 3).data().toString();
    }
    if (!gravaStatusBairros(ids, status)) {
        erroGravacao(this, QStringLiteral("Bairros"));
        return;
    }
    // A switched neighbourhood leaves one list and enters the other, so both are read again.
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    leentregabairros(filtroBairro, 0, modelBairrosInativos);
    MostraAtendido();

    if (gIdPizzaria == 0)
        return;   // no online service: nothing to tell
    int falhas = 0;
    {
        // SearchItem does nothing while esperas is above zero. The inner block ends this object's
        // life before the message boxes open.
        Espera espera(esperas);
        for (const QString &nome : qAsConst(nomes)) {
            // A failure is counted and the loop goes on: with three names and one failure the
            // other two are still sent, and the local change stays.
            if (!statusBairro(gIdPizzaria, nome, ligar ? QStringLiteral("ON") : QStringLiteral("OFF")))
                ++falhas;
        }
    }
    qCDebug(lcEntrega) << "statusBairro" << nomes.size() << "falhas" << falhas;
    if (falhas == 0)
        QMessageBox::information(this, QStringLiteral("Bairros"), QStringLiteral("Status Atualizado!"));
    else
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na atualização do site online!"));
}

// ---------------------------------------------------------------------------
// Streets

void Entrega::on_pushButton_inserirruas_clicked()
{
    if (modelRuasCidade->rowCount() == 0)
        return;
    QVariantList chaves;
    QSqlQuery existe;
    // The check ignores ativo, so a street that is switched off also counts as already in the
    // area.
    existe.prepare(QStringLiteral("select 1 from entrega_ruas where log_nu_sequencial=:log_nu limit 1"));
    for (int linha : linhasSelecionadas(ui->tableView_ruascidade)) {
        const int chave = modelRuasCidade->index(linha, 4).data().toInt();
        existe.bindValue(QStringLiteral(":log_nu"), chave);
        if (!existe.exec())
            qCDebug(lcEntrega) << "InserirRuas" << existe.lastError().text();
        if (existe.next()) {
            // Only this street is skipped, with a message of its own; the rest of the selection
            // goes on.
            QMessageBox::information(this, QStringLiteral("Inserir Rua"), QStringLiteral("Rua já estava na área de entrega!"));
            continue;
        }
        chaves << chave;
    }
    if (chaves.isEmpty())
        return;
    const bool ok = insereRuasEntrega(chaves, modelRuasCidade);
    // Both lists are read again before the result is tested, so they match the database after a
    // failure as well.
    leentregaruas(textoProcuraRua, ruaAtiva, modelRuasAtivas);
    leentregaruas(textoProcuraRua, 0, modelRuasInativas);
    MostraRuas();
    if (!ok) {
        erroGravacao(this, QStringLiteral("Inserir Rua"));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Inserir Rua"),
                             QStringLiteral("Rua Inserida. Favor preencher taxa de entrega!"));
}

void Entrega::on_pushButton_apagarruas_clicked()
{
    // Unlike tableView_ruas, this table is attached to the model itself, so no proxy is passed.
    const QList<int> linhas = linhasSelecionadas(ui->tableView_ruasatendidas);
    if (linhas.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Seleção"), QStringLiteral("Nenhum item selecionado"));
        return;
    }
    QVariantList ids;
    for (int linha : linhas)
        ids << modelRuasAtivas->index(linha, 0).data().toInt();
    if (!apagarIds(QStringLiteral("delete from entrega_ruas where id_entregaruas=?"), ids)) {
        erroGravacao(this, QStringLiteral("Apagar Seleção"));
        return;
    }
    filtroRua = ui->lineEdit_procurarua->text();
    leentregaruas(filtroRua, ruaAtiva, modelRuasAtivas);
    leentregaruas(filtroRua, 0, modelRuasInativas);
    MostraRuas();
}

void Entrega::on_pushButton_desligarrua_clicked()
{
    mudarStatusRuas(false);
}

void Entrega::on_pushButton_ligarrua_clicked()
{
    mudarStatusRuas(true);
}

void Entrega::mudarStatusRuas(bool ligar)
{
    QSqlQueryModel *origem = ligar ? modelRuasInativas : modelRuasAtivas;
    if (origem->rowCount() == 0)
        return;
    QTableView *tabela = ligar ? ui->tableView_ruasdesl : ui->tableView_ruas;
    // Both street tables can be sorted by the user, each through its own proxy. With the wrong
    // proxy, or none, the ids would come from other streets.
    QSortFilterProxyModel *proxy = ligar ? proxyRuasInativas : proxyRuasAtivas;
    QVariantList ids, status;
    for (int linha : linhasSelecionadas(tabela, proxy)) {
        ids << origem->index(linha, 0).data();
        status << (ligar ? 1 : 0);
    }
    if (!gravaStatusRuas(ids, status)) {
        erroGravacao(this, QStringLiteral("Ruas"));
        return;
    }
    leentregaruas(filtroRua, 1, modelRuasAtivas);
    leentregaruas(filtroRua, 0, modelRuasInativas);
    MostraRuas();
    QMessageBox::information(this, QStringLiteral("Ruas"), QStringLiteral("Status Atualizado!"));
}

// Types a new value for a column of the picked street; false when nothing changed.
bool Entrega::alterarRuaEscolhida(const char *coluna, double atual)
{
    double valor = atual;
    if (!alterarValor(&valor, this))
        return false;
    // The id is zero again after each reset of the pick, so every edit needs a fresh click on a
    // street.
    if (idEntregaRua == 0) {
        QMessageBox::information(this, QStringLiteral("Valor"), QStringLiteral("Selecionar Rua!"));
        return false;
    }
    QSqlQuery query;
    // A column name can't be a bound value, so it is put into the text of the statement. Pass only
    // fixed names, as both callers do.
    query.prepare(QStringLiteral("update entrega_ruas set %1=:valor, ativo=:status where id_entregaruas=:id ")
                      .arg(QLatin1String(coluna)));
    query.bindValue(QStringLiteral(":valor"), dinheiro(valor));
    // ruaAtiva was read from the clicked row, so writing it back keeps the street's status.
    query.bindValue(QStringLiteral(":status"), ruaAtiva);
    query.bindValue(QStringLiteral(":id"), idEntregaRua);
    if (!query.exec()) {
        qCWarning(lcEntrega) << "entrega_ruas" << coluna << idEntregaRua << query.lastError().text();
        erroGravacao(this, QStringLiteral("Valor"));
        return false;
    }
    leentregaruas(filtroRua, ruaAtiva, modelRuasAtivas);
    MostraRuas();
    // Clears the pick once the new value is saved, so a second edit can't reach the same street by
    // accident.
    on_pushButton_atualizarrua_2_clicked();
    return true;
}

void Entrega::on_pushButton_atualizarrua_clicked()
{
    // The column valor holds the distance for streets, which is why kmRua is the starting value.
    alterarRuaEscolhida("valor", kmRua);
}

void Entrega::on_pushButton_atualizarruared_clicked()
{
    alterarRuaEscolhida("valorred", taxaReduzidaRua);
}
