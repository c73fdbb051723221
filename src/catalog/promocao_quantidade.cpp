// Quantity promotions: the first tab of the promotions screen.

#include "catalog/promocao.h"
#include "ui_promocao.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/filtrosql.h"
#include "data/leituramodelo.h"
#include "widgets/delegates.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Positions in the select list of lerprecos, which must change together with it: the handlers read
// records by these numbers. Columns 4 to 14 are the ones shown in the table.
enum ColunaPromo {
    ColIdPreco = 0, ColCodigo = 4, ColItem = 5, ColPreco = 8, ColNItens = 10, ColInicio = 11,
    ColFim = 12, ColPromo = 13, ColDias = 14, ColIdPromocao = 15, ColTipoPromo = 16
};

// The position in this list is the bit number in diaSemana: seg is bit 0, dom is bit 6. Monday and
// Wednesday together give 1 + 4 = 5. Loading and saving share this order, so changing it would
// give the stored masks another meaning.
QList<QCheckBox *> caixasDias(Ui::Promocao *ui)
{
    return {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
            ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
}

} // namespace

// Reruns the query with the stored filters and then dresses the table, so it serves both the first
// display and each refresh. The query must come first, because QSqlQueryModel refuses header data
// for columns it does not have yet.
void Promocao::showPromocao()
{
    idMenu = ui->comboBox_menu->currentData().toInt();
    lerprecos(filtro, filtroTipo, filtroTamanho, modelPromocao, idMenu);
    const QStringList titulos = {QStringLiteral("ID"), QStringLiteral("Item"), QStringLiteral("Tipo"),
                                 QStringLiteral("Tamanho"), QStringLiteral("Preço (R$)"),
                                 QStringLiteral("Descrição"), QStringLiteral("Num.Mínimo"),
                                 QStringLiteral("Início"), QStringLiteral("Fim"),
                                 QStringLiteral("Promoção (R$)"), QStringLiteral("Dias Semana")};
    // The titles follow the select order without gaps: the first goes to column 4, the eleventh to
    // 4 + 10 = 14, which is ColDias.
    for (int i = 0; i < titulos.size(); ++i)
        modelPromocao->setHeaderData(ColCodigo + i, Qt::Horizontal, titulos.at(i));
    proxyPromocao->setDynamicSortFilter(true);
    proxyPromocao->setSourceModel(modelPromocao);
    ui->tableView_promo->resizeColumnsToContents();
    ui->tableView_promo->setSortingEnabled(true);
    ui->tableView_promo->setModel(proxyPromocao);
    ui->tableView_promo->setWordWrap(true);
    // The delegates are installed on the first call only. They belong to this widget, so creating
    // them on every refresh would pile up unused objects until it is destroyed.
    if (!ui->tableView_promo->itemDelegateForColumn(ColPreco)) {
        ui->tableView_promo->setItemDelegateForColumn(ColPreco, new NumberFormatDelegate(this));
        ui->tableView_promo->setItemDelegateForColumn(ColPromo, new NumberFormatDelegate(this));
        ui->tableView_promo->setItemDelegateForColumn(ColInicio, new DateFormatDelegate(this));
        ui->tableView_promo->setItemDelegateForColumn(ColFim, new DateFormatDelegate(this));
        ui->tableView_promo->setItemDelegateForColumn(ColDias, new WeekDayDelegate(this));
    }
    // Hidden in the view only. The ids stay in the model, where the click handler reads them.
    for (int c : {0, 1, 2, 3, int(ColIdPromocao), int(ColTipoPromo)})
        ui->tableView_promo->hideColumn(c);
}

// Lists the entries of one menu that pass the name or id, type and size filters. The left join
// keeps prices without a promotion, with NULL in the promotion columns; a price with two
// promotions of kind 1 appears twice. A failed query is only logged.
void Promocao::lerprecos(const QString &filtro, const QString &tipo, const QString &tamanho,
                         QSqlQueryModel *model, int idMenu)
{
    // The condition's text replaces %1 before prepare, and the values follow through aplicar
    // afterwards, since preparing a query discards earlier bindings.
    const FiltroSql nome = montarFiltro(filtro, QStringLiteral("item.item_nome"));
    QSqlQuery query;
    // The kind goes into the join: entries without a quantity promotion are
    // listed once, whatever other promotions their price has.
    query.prepare(QStringLiteral(
        "SELECT preco.id_preco, preco.id_item, tipo.id_tipo, preco.id_tamanho, preco.id, item.item_nome,"
        " tipo.tipo, tamanho.tamanho, preco.preco, item.item_descricao, promocao.nitens,"
        " promocao.startDate, promocao.endDate, promocao.preco, promocao.diaSemana, promocao.idPromocao,"
        " promocao.tipoPromo FROM cardapio inner join preco on cardapio.id_preco=preco.id_preco"
        " INNER JOIN item ON preco.id_item=item.id_item INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
        " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho"
        " LEFT JOIN promocao on promocao.idPreco=preco.id_preco and promocao.tipoPromo=1"
        " WHERE (( (%1 or preco.id like :filtrar2) and tamanho.tamanho like :filtrar4)"
        " and tipo.tipo like :filtrar3 ) and cardapio.id_menu=:idMenu ")
                      .arg(nome.sql));
    nome.aplicar(query);
    // Bound without added wildcards, so a typed 12 finds the id 12 but not 123. A null QString
    // would be sent as SQL NULL, which LIKE never matches.
    query.bindValue(QStringLiteral(":filtrar2"), filtro.isNull() ? QStringLiteral("") : filtro);
    query.bindValue(QStringLiteral(":filtrar3"), QLatin1Char('%') + tipo + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":filtrar4"), QLatin1Char('%') + tamanho + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":idMenu"), idMenu);
    if (!executarSempreNoModelo(query, model))
        qCWarning(lcCardapio) << "lerprecos" << query.lastError().text();
}

// An idPromocao of 0 means the price has no promotion yet and leads to an insert with kind 1. Any
// other value updates that row and leaves its price and kind alone, so idPreco then serves only
// the log. The caller tells the user about a false result.
bool Promocao::gravarPromo(int idPreco, int idPromocao, const QDateTime &inicio, const QDateTime &fim,
                           int semana, int minimo, double preco)
{
    QSqlQuery query;
    if (idPromocao != 0) {
        query.prepare(QStringLiteral("update promocao set nItens=:nItens, startDate=:start, endDate=:end,"
                                     " diaSemana=:semana, preco=:preco where idPromocao=:idPromocao "));
        query.bindValue(QStringLiteral(":idPromocao"), idPromocao);
    } else {
        query.prepare(QStringLiteral("insert into promocao (idPreco, nItens, startDate, endDate, diaSemana,"
                                     " preco, tipoPromo) values(:idPreco,:nItens,:start,:end,:semana,:preco,1)"));
        query.bindValue(QStringLiteral(":idPreco"), idPreco);
    }
    query.bindValue(QStringLiteral(":nItens"), minimo);
    // Both moments are stored as whole seconds since the epoch; the click handler converts them
    // back with fromSecsSinceEpoch.
    query.bindValue(QStringLiteral(":start"), inicio.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":end"), fim.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":semana"), semana);
    query.bindValue(QStringLiteral(":preco"), dinheiro(preco));
    const bool ok = query.exec();
    if (!ok)
        qCWarning(lcCardapio) << "gravarPromo" << idPreco << query.lastError().text();
    return ok;
}

// Deletes by price and kind rather than by promotion id, so one call can remove several rows.
// Finding no row still counts as success, as does an idPreco of 0, which runs no query.
bool Promocao::apagarPromo(int idPreco, int tipo)
{
    if (idPreco == 0)
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from promocao where idPreco=:id and tipoPromo=:tipo"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    query.bindValue(QStringLiteral(":tipo"), tipo);
    const bool ok = query.exec();
    if (!ok)
        qCWarning(lcCardapio) << "apagarPromo" << idPreco << query.lastError().text();
    return ok;
}

// Goes through the filter button's handler so that text typed but not yet applied counts too. The
// new menu itself is read in showPromocao.
void Promocao::on_comboBox_menu_activated(int)
{
    on_pushButton_filtrar_clicked();
}

// The type and size handlers redraw with the text stored here, so later typing has no effect on
// them until this handler runs again.
void Promocao::on_pushButton_filtrar_clicked()
{
    filtro = ui->lineEdit_filtrar->text();
    showPromocao();
}

void Promocao::on_comboBox_tipo_activated(const QString &)
{
    filtroTipo = ui->comboBox_tipo->currentData().toString();
    showPromocao();
}

void Promocao::on_comboBox_tamanho_activated(const QString &)
{
    filtroTamanho = ui->comboBox_tamanho->currentData().toString();
    showPromocao();
}

// Makes the clicked row the target of the save and delete buttons. The view shows the sorted
// proxy, so the row must be mapped back before the record is read.
void Promocao::on_tableView_promo_clicked(const QModelIndex &index)
{
    const QSqlRecord r = modelPromocao->record(proxyPromocao->mapToSource(index).row());
    idPreco = r.value(ColIdPreco).toInt();
    idPromocao = r.value(ColIdPromocao).toInt();
    tipoPromo = r.value(ColTipoPromo).toInt();
    ui->label_item->setText(r.value(ColItem).toString());
    // A NULL promotion id reads as 0. The editor fields then keep their present values, and saving
    // inserts a promotion for this price.
    if (idPromocao == 0)
        return;
    ui->spinBox->setValue(r.value(ColNItens).toInt());
    inicioPromo = QDateTime::fromSecsSinceEpoch(r.value(ColInicio).toLongLong());
    fimPromo = QDateTime::fromSecsSinceEpoch(r.value(ColFim).toLongLong());
    mostrarData(ui->pushButton_ini, QStringLiteral("Data Inicial: "), inicioPromo);
    mostrarData(ui->pushButton_fim, QStringLiteral("Data Final: "), fimPromo);
    ui->timeEdit_promoIni->setTime(inicioPromo.time());
    ui->timeEdit_promoFim->setTime(fimPromo.time());
    precoPromo = r.value(ColPromo).toDouble();
    ui->pushButton_preco->setText(QStringLiteral("R$ %1").arg(dinheiro(precoPromo)));
    const int dias = r.value(ColDias).toInt();
    const QList<QCheckBox *> caixas = caixasDias(ui);
    // A mask of 5, binary 101, ticks seg and qua and clears the other five boxes.
    for (int i = 0; i < caixas.size(); ++i)
        caixas.at(i)->setChecked(dias & (1 << i));
    qCDebug(lcCardapio) << "idPromocao " << idPromocao;
}

void Promocao::on_pushButton_ini_clicked()
{
    escolherInicio(&inicioPromo, fimPromo, ui->pushButton_ini);
}

void Promocao::on_pushButton_fim_clicked()
{
    escolherFim(inicioPromo, &fimPromo, ui->pushButton_fim);
}

void Promocao::on_pushButton_preco_clicked()
{
    Keypad teclado;
    teclado.setValor(&precoPromo);
    teclado.setModal(true);
    teclado.exec();
    ui->pushButton_preco->setText(QStringLiteral("R$ %1").arg(dinheiro(precoPromo)));
}

// Collects the editor's values and saves them for the selected price. After a failure the editor
// stays as it was, so the user can try again without retyping.
void Promocao::on_pushButton_gravar_clicked()
{
    const int minimo = ui->spinBox->value();
    // The date buttons supply the day and the time edits the hour; they are joined only here, just
    // before saving.
    inicioPromo.setTime(ui->timeEdit_promoIni->time());
    fimPromo.setTime(ui->timeEdit_promoFim->time());
    int dias = 0;
    const QList<QCheckBox *> caixas = caixasDias(ui);
    for (int i = 0; i < caixas.size(); ++i) {
        if (caixas.at(i)->isChecked())
            dias |= 1 << i;
    }
    qCDebug(lcCardapio) << "Dia Semana " << dias;
    if (idPreco == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Favor Selecionar Item!"));
        return;
    }
    if (!gravarPromo(idPreco, idPromocao, inicioPromo, fimPromo, dias, minimo, precoPromo)) {
        QMessageBox::critical(this, QStringLiteral("Erro"), Conexao::mensagemFalhaGravacao());
        return;
    }
    showPromocao();
    // Back to no selection: without this, a second press would write again instead of stopping at
    // the check for an item.
    idPreco = 0;
    idPromocao = 0;
    precoPromo = 0.0;
    ui->tableView_promo->clearSelection();
    ui->label_item->setText(QStringLiteral("[item selec.]"));
    inicioPromo = hojeInicio();
    fimPromo = hojeFim();
    mostrarData(ui->pushButton_ini, QStringLiteral("Data Inicial: "), inicioPromo);
    mostrarData(ui->pushButton_fim, QStringLiteral("Data Final: "), fimPromo);
    ui->pushButton_preco->setText(dinheiro(0, QStringLiteral("R$ ")));
    for (QCheckBox *c : caixas)
        c->setChecked(false);
    ui->spinBox->setValue(0);
}

void Promocao::on_pushButton_apagarPromo_clicked()
{
    // A row without a promotion has a NULL kind, which reads as 0 and is turned away here.
    if (tipoPromo != 1) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na seleção de promoção!"));
        return;
    }
    if (!confirmar(QStringLiteral("Confirme"), QStringLiteral("Apagar item em promoção?")))
        return;
    // Every quantity promotion of the price goes; the next save inserts again.
    if (apagarPromo(idPreco, 1)) {
        // With the old id kept, the next save would update a row that no longer exists, change
        // nothing and still report success. idPreco stays set, so the price remains selected.
        idPromocao = 0;
        tipoPromo = 0;
    }
    showPromocao();
}
