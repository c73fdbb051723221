// Happy hour: the third tab of the promotions screen. Local writes come
// first; the online service hears of them afterwards, one call per row.

#include "catalog/promocao.h"
#include "ui_promocao.h"

#include "catalog/happyhourlote.h"
#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/filtrosql.h"
#include "data/leituramodelo.h"
#include "online/itensonline.h"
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

// Columns 0-15 as staff see them; 16 and 17 are the raw amounts that every
// reader uses (the formatted ones carry a thousands separator).
enum ColunaHH {
    ColIdPreco = 0, ColCodigo = 4, ColItem = 5, ColPrecoTexto = 8, ColHHTexto = 9, ColInicio = 11,
    ColFim = 12, ColDias = 13, ColIdPromocao = 14, ColTipoPromo = 15, ColPreco = 16, ColPromocao = 17
};

const QString kErroOnline = QStringLiteral("Erro na atualização do site online!");

// The position in this list is the bit of the day: box i stands for 1 << i in diaSemana.
// Reordering the boxes would change the meaning of the stored masks.
QList<QCheckBox *> caixasDias(Ui::Promocao *ui)
{
    return {ui->checkBox_seg_hh, ui->checkBox_ter_hh, ui->checkBox_qua_hh, ui->checkBox_qui_hh,
            ui->checkBox_sex_hh, ui->checkBox_sab_hh, ui->checkBox_dom_hh};
}

// No store account on the service: nothing to send, the change stays local.
bool semConta()
{
    if (gIdPizzaria != 0)
        return false;
    qCDebug(lcCardapio) << "happy hour: sem conta no serviço online";
    return true;
}

} // namespace

void Promocao::showHH()
{
    // Reads the list again from the database with the current menu and the three filters. The
    // write handlers call it to show what was really stored.
    idMenu = ui->comboBox_menuHH->currentData().toInt();
    lerHappyHour(filtro, filtroTipo, filtroTamanho, modelHH, idMenu);
    const QMap<int, QString> titulos = {{4, QStringLiteral("ID")},          {5, QStringLiteral("Item")},
                                        {6, QStringLiteral("Tipo")},        {7, QStringLiteral("Tamanho")},
                                        {8, QStringLiteral("Preço (R$)")},  {9, QStringLiteral("Happy Hour (R$)")},
                                        {11, QStringLiteral("Hora Início")}, {12, QStringLiteral("Hora Final")},
                                        {13, QStringLiteral("Dias Semana")}};
    // Done after the query has run, because the model refuses a header for a column it does not
    // have yet. The columns without a title here are the ones hidden below.
    for (auto it = titulos.cbegin(); it != titulos.cend(); ++it)
        modelHH->setHeaderData(it.key(), Qt::Horizontal, it.value());
    proxyHH->setDynamicSortFilter(true);
    proxyHH->setSourceModel(modelHH);
    ui->tableView_hh->resizeColumnsToContents();
    ui->tableView_hh->setSortingEnabled(true);
    ui->tableView_hh->setModel(proxyHH);
    ui->tableView_hh->setWordWrap(true);
    // showHH runs after each filter change and save. Without this test each run would add three
    // more delegates that live as long as the dialog.
    if (!ui->tableView_hh->itemDelegateForColumn(ColInicio)) {
        ui->tableView_hh->setItemDelegateForColumn(ColInicio, new DateFormatDelegate(this));
        ui->tableView_hh->setItemDelegateForColumn(ColFim, new DateFormatDelegate(this));
        ui->tableView_hh->setItemDelegateForColumn(ColDias, new WeekDayDelegate(this));
    }
    // Hiding affects the view alone; the click handlers still read the ids and raw prices from the
    // model's record.
    for (int c : {0, 1, 2, 3, 10, int(ColIdPromocao), int(ColTipoPromo), int(ColPreco), int(ColPromocao)})
        ui->tableView_hh->hideColumn(c);
}

void Promocao::lerHappyHour(const QString &filtro, const QString &tipo, const QString &tamanho,
                            QSqlQueryModel *model, int idMenu)
{
    // montarFiltro returns a piece of SQL that takes the place of %1. Its own values are bound by
    // aplicar, which has to follow prepare because the placeholders do not exist before it.
    const FiltroSql nome = montarFiltro(filtro, QStringLiteral("item.item_nome"));
    QSqlQuery query;
    // The kind goes into the join: an entry whose price has only a quantity
    // promotion is listed too, so it can get a happy hour.
    query.prepare(QStringLiteral(
        "SELECT preco.id_preco, preco.id_item, tipo.id_tipo, preco.id_tamanho, preco.id, item.item_nome,"
        " tipo.tipo, tamanho.tamanho, format(preco.preco,2),format(preco.promocao,2), item.item_descricao,"
        " promocao.startDate,promocao.endDate, promocao.diaSemana, promocao.idPromocao, promocao.tipoPromo,"
        " preco.preco, preco.promocao"
        " FROM cardapio inner join preco on cardapio.id_preco=preco.id_preco"
        " INNER JOIN item ON preco.id_item=item.id_item INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
        " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho"
        " LEFT JOIN promocao on promocao.idPreco=preco.id_preco and promocao.tipoPromo=2"
        " WHERE (( (%1 or preco.id like :filtrar2) and tamanho.tamanho like :filtrar4)"
        " and tipo.tipo like :filtrar3 ) and cardapio.id_menu=:idMenu ")
                      .arg(nome.sql));
    nome.aplicar(query);
    // A null QString would be bound as SQL NULL, and LIKE NULL matches nothing, hence the
    // replacement. No wildcards are added here, so the code must match as a whole: "12" finds code
    // 12 but not 112.
    query.bindValue(QStringLiteral(":filtrar2"), filtro.isNull() ? QStringLiteral("") : filtro);
    // Type and size are matched anywhere in the name, unlike the code above.
    query.bindValue(QStringLiteral(":filtrar3"), QLatin1Char('%') + tipo + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":filtrar4"), QLatin1Char('%') + tamanho + QLatin1Char('%'));
    query.bindValue(QStringLiteral(":idMenu"), idMenu);
    // A failed read is logged and showHH carries on with whatever the model then holds.
    if (!executarSempreNoModelo(query, model))
        qCWarning(lcCardapio) << "lerhappyhour" << query.lastError().text();
}

bool Promocao::gravarHH(int idPreco, int idPromocao, const QDateTime &inicio, const QDateTime &fim, int semana)
{
    QSqlQuery query;
    // An entry without a happy hour comes out of the left join with a null idPromocao, which toInt
    // turns into 0, and so takes the insert branch.
    if (idPromocao != 0) {
        query.prepare(QStringLiteral("update promocao set startDate=:start, endDate=:end, diaSemana=:semana"
                                     " where idPromocao=:idPromocao "));
        query.bindValue(QStringLiteral(":idPromocao"), idPromocao);
    } else {
        // The kind 2 has to agree with the join in lerHappyHour, or the new row would not be
        // listed. The price here is 0.0 because the happy-hour price is kept in preco.promocao.
        query.prepare(QStringLiteral("insert into promocao (idPreco, startDate, endDate, diaSemana, preco,"
                                     " tipoPromo) values(:idPreco,:start,:end,:semana,0.0,2)"));
        query.bindValue(QStringLiteral(":idPreco"), idPreco);
    }
    // Both ends are stored as seconds since the epoch, and the row click reads them back the same
    // way.
    query.bindValue(QStringLiteral(":start"), inicio.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":end"), fim.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":semana"), semana);
    const bool ok = query.exec();
    if (!ok)
        qCWarning(lcCardapio) << "gravarHH " << idPreco << query.lastError().text();
    return ok;
}

bool Promocao::recusarSeAguardando()
{
    if (!aguardando)
        return false;
    QMessageBox::information(this, QStringLiteral("Aguarde"), QStringLiteral("Aguarde...aguardando resposta!!!"));
    return true;
}

// While a write waits for the service nothing may move the rows under it.
void Promocao::aguardar(bool sim)
{
    // Save, paste and delete stay enabled and turn the user away through recusarSeAguardando.
    // After aguardar(true), each way out of a handler must call aguardar(false), or the tab stays
    // locked.
    aguardando = sim;
    for (QWidget *w : std::initializer_list<QWidget *>{ui->pushButton_filtrarHH, ui->lineEdit_filtrarHH,
                                                        ui->comboBox_menuHH, ui->comboBox_tipoHH,
                                                        ui->comboBox_tamanhoHH})
        w->setEnabled(!sim);
}

void Promocao::contador(const QString &texto)
{
    // An empty text also removes the yellow background, so this call both shows and clears the
    // counter.
    ui->label_contador->setText(texto);
    ui->label_contador->setStyleSheet(texto.isEmpty() ? QStringLiteral("QLabel{ background-color: transparent }")
                                                      : QStringLiteral("QLabel{ background-color: yellow }"));
}

void Promocao::on_pushButton_filtrarHH_clicked()
{
    filtro = ui->lineEdit_filtrarHH->text();
    showHH();
}

void Promocao::on_comboBox_menuHH_activated(int)
{
    // Changing the menu also applies the text typed in the filter field, whereas the type and size
    // boxes keep the text last applied.
    on_pushButton_filtrarHH_clicked();
}

void Promocao::on_comboBox_tipoHH_activated(const QString &)
{
    filtroTipo = ui->comboBox_tipoHH->currentData().toString();
    showHH();
}

void Promocao::on_comboBox_tamanhoHH_activated(const QString &)
{
    filtroTamanho = ui->comboBox_tamanhoHH->currentData().toString();
    showHH();
}

void Promocao::on_pushButton_copiarHH_clicked()
{
    // Works from the members as the last row click, date choice or save left them, not from the
    // time fields and day boxes on screen.
    inicioCopia = inicioHH;
    fimCopia = fimHH;
    diasCopia = diasHH;
    copiado = true;
}

void Promocao::on_tableView_hh_clicked(const QModelIndex &index)
{
    // The index belongs to the sorted proxy; the record must come from the matching row of the
    // model.
    const QSqlRecord r = modelHH->record(proxyHH->mapToSource(index).row());
    idPreco = r.value(ColIdPreco).toInt();
    idPromocao = r.value(ColIdPromocao).toInt();
    codigoHH = r.value(ColCodigo).toString();
    precoHH = r.value(ColPreco).toDouble();
    promocaoHH = r.value(ColPromocao).toDouble();
    qCDebug(lcCardapio) << "idPromocao " << idPromocao;
    ui->label_itemHH->setText(r.value(ColItem).toString());
    // With no happy hour yet, the window starts and ends at the present moment and no day is
    // ticked. The user then sets it, and saving inserts a row.
    if (idPromocao != 0) {
        diasHH = r.value(ColDias).toInt();
        inicioHH = QDateTime::fromSecsSinceEpoch(r.value(ColInicio).toLongLong());
        fimHH = QDateTime::fromSecsSinceEpoch(r.value(ColFim).toLongLong());
    } else {
        inicioHH = Relogio::agora();
        fimHH = inicioHH;
        diasHH = 0;
    }
    mostrarData(ui->pushButton_inihh, QStringLiteral("Data Inicial: "), inicioHH);
    mostrarData(ui->pushButton_fimhh, QStringLiteral("Data Final: "), fimHH);
    const QList<QCheckBox *> caixas = caixasDias(ui);
    // A mask of 65 (64 + 1) ticks the last and the first box.
    for (int i = 0; i < caixas.size(); ++i)
        caixas.at(i)->setChecked(diasHH & (1 << i));
    // Seconds are dropped: an end of 23:59:59 shows as 23:59:00, and saving takes its times from
    // these fields.
    ui->timeEdit_ini->setTime(QTime(inicioHH.time().hour(), inicioHH.time().minute()));
    ui->timeEdit_fim->setTime(QTime(fimHH.time().hour(), fimHH.time().minute()));
}

void Promocao::on_pushButton_inihh_clicked()
{
    escolherInicio(&inicioHH, fimHH, ui->pushButton_inihh);
}

void Promocao::on_pushButton_fimhh_clicked()
{
    escolherFim(inicioHH, &fimHH, ui->pushButton_fimhh);
}

void Promocao::resetarHH()
{
    // With codigoHH empty and idPreco at 0, the next save is refused until a row is clicked again.
    // This keeps a second press of the button from writing to the previous item.
    codigoHH.clear();
    idPreco = 0;
    idPromocao = 0;
    tipoPromo = 0;
    // Paste and delete work on the view's selection and not on idPreco, so that is dropped as
    // well.
    ui->tableView_hh->clearSelection();
    ui->label_itemHH->setText(QStringLiteral("[item selec.]"));
    inicioHH = hojeInicio();
    fimHH = hojeFim();
    mostrarData(ui->pushButton_inihh, QStringLiteral("Data Inicial: "), inicioHH);
    mostrarData(ui->pushButton_fimhh, QStringLiteral("Data Final: "), fimHH);
    for (QCheckBox *c : caixasDias(ui))
        c->setChecked(false);
    ui->timeEdit_ini->setTime(QTime(0, 0, 0));
    ui->timeEdit_fim->setTime(QTime(23, 59, 59));
}

void Promocao::on_pushButton_gravar_hh_clicked()
{
    // Builds the mask from the boxes as they are now; ticking the first and third gives 1 + 4 = 5.
    int dias = 0;
    const QList<QCheckBox *> caixas = caixasDias(ui);
    for (int i = 0; i < caixas.size(); ++i) {
        if (caixas.at(i)->isChecked())
            dias |= 1 << i;
    }
    qCDebug(lcCardapio) << "Dia Semana " << dias;
    if (recusarSeAguardando())
        return;
    if (idPreco == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Favor Selecionar Item!"));
        return;
    }
    // The date buttons set only the day, with 00:00 or 23:59:59. The hours from the time fields
    // are merged in here, just before the write.
    inicioHH.setTime(ui->timeEdit_ini->time());
    fimHH.setTime(ui->timeEdit_fim->time());
    aguardar(true);
    // A failed local write stops here: the service is not called and the chosen item stays, so the
    // user can try again.
    if (!gravarHH(idPreco, idPromocao, inicioHH, fimHH, dias)) {
        aguardar(false);
        QMessageBox::critical(this, QStringLiteral("Erro"), Conexao::mensagemFalhaGravacao());
        return;
    }
    // The list shows the local result before the service answers. The call below uses the members,
    // which reloading does not change.
    showHH();
    // False both without a store account and when the service call fails; the local row is already
    // written in either case. The && keeps the call from being made without an account.
    const bool ok = !semConta()
        && updateHappyHour(gIdPizzaria, codigoHH, inicioHH.toSecsSinceEpoch(), fimHH.toSecsSinceEpoch(),
                           promocaoHH, dias);
    aguardar(false);
    if (ok)
        QMessageBox::information(this, QStringLiteral("Salvar Dados"), QStringLiteral("Gravação de dados Ok!"));
    else
        QMessageBox::critical(this, QStringLiteral("Erro"), kErroOnline);
    // Runs whether or not the service confirmed, since the local save is done.
    resetarHH();
}

void Promocao::on_tableView_hh_doubleClicked(const QModelIndex &index)
{
    const QSqlRecord r = modelHH->record(proxyHH->mapToSource(index).row());
    const double atual = r.value(ColPromocao).toDouble();
    if (recusarSeAguardando())
        return;
    // The price can be edited only on entries that already have a happy hour; the others need a
    // window saved first.
    if (r.value(ColIdPromocao).toInt() == 0) {
        QMessageBox::information(this, QStringLiteral("Erro"), QStringLiteral("Item não participa da promoção!!!"));
        return;
    }
    // The index is from the proxy, but sorting moves rows and not columns, so the column number
    // can be compared directly.
    if (index.column() != ColHHTexto) {
        QMessageBox::information(this, QStringLiteral("Erro"),
                                 QStringLiteral("Clique na coluna do valor de Happy Hour para alterar!!!"));
        return;
    }
    idPreco = r.value(ColIdPreco).toInt();
    codigoHH = r.value(ColCodigo).toString();
    // The keypad edits a copy, so `atual` remains available to tell whether anything changed.
    double novo = atual;
    Keypad teclado;
    teclado.setValor(&novo);
    teclado.setModal(true);
    teclado.exec();
    // Rounds to whole cents: 12.346 becomes 1235 and then 12.35.
    novo = double(qRound64(double(novo) * 100.0) / 100.0);
    // qFuzzyCompare is relative and unreliable next to zero, so both sides are shifted by 1. An
    // unchanged price leaves before anything is locked or written.
    if (qFuzzyCompare(novo + 1.0, atual + 1.0))
        return;

    aguardar(true);
    QSqlQuery query;
    // The amount belongs to the price row and not to the promotion, so the window and days are
    // untouched.
    query.prepare(QStringLiteral("update preco set promocao=:preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":preco"), dinheiro(novo));
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!query.exec()) {
        aguardar(false);
        qCWarning(lcCardapio) << "happy hour: preço" << idPreco << query.lastError().text();
        QMessageBox::critical(
            this, QStringLiteral("Erro"),
            Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados!!!")));
        return;
    }
    showHH();
    // As in the save handler, a missing account and a refused call both end in the online error,
    // with the local price already changed.
    const bool ok = !semConta() && updatePriceHH(gIdPizzaria, codigoHH, novo);
    aguardar(false);
    if (ok)
        QMessageBox::information(this, QStringLiteral("Salvar Dados"), QStringLiteral("Gravação de dados Ok!"));
    else
        QMessageBox::critical(this, QStringLiteral("Erro"), kErroOnline);
}

// The selected rows, each once, as they are now.
static QList<LinhaHappyHour> linhasSelecionadas(QTableView *view, QSortFilterProxyModel *proxy,
                                                QSqlQueryModel *model)
{
    QList<LinhaHappyHour> linhas;
    // selectedIndexes returns one index per selected cell, so a row selected across nine visible
    // columns comes up nine times. Model rows already taken are skipped, which keeps later writes
    // to one per item.
    QList<int> vistas;
    // A view has no selection model until it is given a model; the result is then an empty list.
    const QModelIndexList indices = view->selectionModel() ? view->selectionModel()->selectedIndexes()
                                                           : QModelIndexList();
    for (const QModelIndex &index : indices) {
        const int row = proxy->mapToSource(index).row();
        if (vistas.contains(row))
            continue;
        vistas << row;
        const QSqlRecord r = model->record(row);
        LinhaHappyHour l;
        // The values are copied out, so the list stays valid when showHH reloads the model.
        l.idPreco = r.value(ColIdPreco).toInt();
        l.codigo = r.value(ColCodigo).toString();
        l.preco = r.value(ColPreco).toDouble();
        l.promocao = r.value(ColPromocao).toDouble();
        linhas << l;
    }
    return linhas;
}

void Promocao::on_pushButton_colarHH_clicked()
{
    if (recusarSeAguardando())
        return;
    if (!copiado) {
        QMessageBox::information(this, QStringLiteral("ERRO"), QStringLiteral("Selecione antes de copiar!!!"));
        return;
    }
    // The rows are taken before the question is asked, so the ones selected at the press of the
    // button are the ones written.
    const QList<LinhaHappyHour> linhas = linhasSelecionadas(ui->tableView_hh, proxyHH, modelHH);
    if (linhas.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    if (!confirmar(QStringLiteral("Confirme"), QStringLiteral("Colar nos itens selecionados?"))) {
        showHH();
        return;
    }
    aguardar(true);
    QString erro;
    // The local write covers the whole list in one call. If it fails, no row is sent to the
    // service and the copied window is kept for another try.
    if (!HappyHourLote::colar(linhas, inicioCopia, fimCopia, diasCopia, &erro)) {
        qCWarning(lcCardapio) << "copiarPromo" << erro;
        aguardar(false);
        showHH();
        QMessageBox::critical(this, QStringLiteral("Erro"), Conexao::mensagemFalhaGravacao());
        return;
    }
    bool confirmados = true;
    // Asked once, outside the loop, so a missing account is logged once and not for each row.
    const bool conta = !semConta();
    ui->progressBar->show();
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaHappyHour &l = linhas.at(i);
        // With four rows the bar shows 0, 25, 50 and 75, then is hidden. The list is not empty
        // here, so the division is valid.
        ui->progressBar->setValue(i * 100 / linhas.size());
        contador(QStringLiteral("Copiando %1 de %2").arg(i + 1).arg(linhas.size()));
        // One failed call does not stop the loop; the remaining rows are still sent and a single
        // error is shown at the end. The window and days come from the copy, but the price is each
        // row's own.
        if (!conta || !updateHappyHour(gIdPizzaria, l.codigo, inicioCopia.toSecsSinceEpoch(),
                                       fimCopia.toSecsSinceEpoch(), double(l.promocao), diasCopia))
            confirmados = false;
    }
    ui->progressBar->hide();
    contador(QString());
    // Reports the local write, which has succeeded by now; a service failure follows as a separate
    // message.
    QMessageBox::information(this, QStringLiteral("Gravação de Dados"), QStringLiteral("Gravação de Dados Ok!!!"));
    // A copy serves for one paste: with copiado false, the next paste asks for a new copy first.
    inicioCopia = Relogio::agora();
    fimCopia = inicioCopia;
    diasCopia = 0;
    copiado = false;
    showHH();
    if (!confirmados)
        QMessageBox::critical(this, QStringLiteral("Erro"), kErroOnline);
    aguardar(false);
    contador(QString());
}

void Promocao::on_pushButton_apagarHH_clicked()
{
    const QList<LinhaHappyHour> linhas = linhasSelecionadas(ui->tableView_hh, proxyHH, modelHH);
    if (linhas.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    if (recusarSeAguardando())
        return;
    if (!confirmar(QStringLiteral("Confirme"), QStringLiteral("Apagar seleção de itens?")))
        return;
    aguardar(true);
    QString erro;
    // Same order as paste: the local change comes first, and if it fails the service hears
    // nothing.
    if (!HappyHourLote::apagar(linhas, &erro)) {
        qCWarning(lcCardapio) << "apagar happy hour" << erro;
        aguardar(false);
        showHH();
        QMessageBox::critical(this, QStringLiteral("Erro"), Conexao::mensagemFalhaGravacao());
        return;
    }
    bool confirmados = true;
    const bool conta = !semConta();
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaHappyHour &l = linhas.at(i);
        // A row without a price id is not sent and does not count as a failure.
        if (l.idPreco == 0)
            continue;
        contador(QStringLiteral("Apagando %1 de %2...").arg(i + 1).arg(linhas.size()));
        // Sends the row's regular price, where save and paste send the happy-hour one. 256 sets
        // none of the seven day bits, which run from 1 to 64.
        if (!conta || !updateHappyHour(gIdPizzaria, l.codigo, 10, 10, double(l.preco), 256))
            confirmados = false;
    }
    // The list is read again even if some calls failed, because the local deletion is already
    // done.
    showHH();
    if (confirmados)
        QMessageBox::information(this, QStringLiteral("Apagar Dados"), QStringLiteral("Os Dados foram apagados!!!"));
    else
        QMessageBox::critical(this, QStringLiteral("Erro"), kErroOnline);
    aguardar(false);
    contador(QString());
}
