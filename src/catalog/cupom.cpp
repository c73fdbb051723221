/*
 * Dialog that lists the discount coupons and creates, changes or deletes one at a time. The form's
 * state lives partly in the widgets and partly in fields, which the slots keep in step. Choosing a
 * row clears the form and loads the record, OK validates and passes the fields to gravarCupom(),
 * and a successful save or delete reads the table again and clears the form. An idCupom of 0 means
 * a new coupon. Table columns are read by position, so the column order of `cupom` matters
 * throughout.
 */
#include "catalog/cupom.h"
#include "ui_cupom.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "widgets/calendario.h"
#include "widgets/delegates.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <cmath>

namespace {
const QString kTitulo = QStringLiteral("Cupom");

// Today comes from the program's own clock, so each date check in this dialog agrees on the same
// day.
QDate hoje()
{
    return Relogio::agora().date();
}

// Local 00:00 of the day after the last valid day.
qint64 fimValidade(const QDate &ultimoDia)
{
    // With a last valid day of 31 January the stored instant is 1 February 00:00, so the whole of
    // the 31st lies before it. on_tableView_cupons_clicked() takes the day off again when loading.
    return QDateTime(ultimoDia.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
}
} // namespace

Cupom::Cupom(QWidget *parent) : QDialog(parent), ui(new Ui::Cupom)
{
    ui->setupUi(this);
    // Set before any slot runs, as the first-purchase check and the save both read it.
    validade = hoje();
    setWindowFlags(Qt::WindowFlags());
    // The item data, not the visible text, is what goes to the modopag column, so the texts can
    // change without touching stored coupons.
    ui->comboBox_pagamento->addItem(QStringLiteral("Dinheiro"), 1);
    ui->comboBox_pagamento->addItem(QStringLiteral("Cartão"), 2);
    model = new QSqlQueryModel(this);
    // Called directly to take modo from its initial 0 to 2 and to draw the value button. The model
    // must exist before showTabela(), which fills it.
    on_radioButton_fixo_clicked();
    showTabela();
}

Cupom::~Cupom()
{
    delete ui;
}

// Fills the model it is given. If the query fails the model keeps its previous rows, and the
// reason goes to the log.
bool Cupom::lerCupons(QSqlQueryModel *cupons)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from cupom"));
    if (!query.exec()) {
        qCWarning(lcCardapio) << "lerCupons" << query.lastError().text();
        return false;
    }
    cupons->setQuery(query);
    return true;
}

void Cupom::showTabela()
{
    lerCupons(model);
    ui->tableView_cupons->setModel(model);
    const QStringList titulos = {QStringLiteral("Tag"), QStringLiteral("Pagamento"),
                                 QStringLiteral("Dia da Semana"), QStringLiteral("Modo"),
                                 QStringLiteral("Valor"), QStringLiteral("Quant"), QStringLiteral("Validade")};
    // Column 0 is the id, hidden below, so the first title belongs to column 1: "Tag" goes to 1
    // and "Validade" to 7.
    for (int i = 0; i < titulos.size(); ++i)
        model->setHeaderData(i + 1, Qt::Horizontal, titulos.at(i));
    ui->tableView_cupons->hideColumn(0);
    // showTabela() runs again after each save or delete. The delegate on column 2 shows that the
    // set is already installed, so no new ones pile up; the view does not own them, the dialog
    // does as their parent.
    if (!ui->tableView_cupons->itemDelegateForColumn(2)) {
        ui->tableView_cupons->setItemDelegateForColumn(2, new ModoPagtoDelegate(this));
        ui->tableView_cupons->setItemDelegateForColumn(3, new WeekDayDelegate(this));
        ui->tableView_cupons->setItemDelegateForColumn(4, new ModoCupomDelegate(this));
        ui->tableView_cupons->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
        ui->tableView_cupons->setItemDelegateForColumn(6, new QuantCupomDelegate(this));
        ui->tableView_cupons->setItemDelegateForColumn(7, new DateFormatDelegate(this));
    }
    ui->tableView_cupons->resizeColumnsToContents();
    checkIlimitado();
}

void Cupom::mostrarValidade()
{
    ui->pushButton_validade->setText(validade.toString(QStringLiteral("dd/MM/yy")));
}

// The value in percent form; `limitar` refuses more than 100.
void Cupom::mostrarPercentual(bool limitar)
{
    // Exactly 100 is accepted. A value such as 150 falls back to 0, which
    // on_pushButton_ok_clicked() then refuses until a new one is entered.
    if (limitar && valor > 100.0) {
        valor = 0.0;
        QMessageBox::critical(this, kTitulo, QStringLiteral("Favor corrigir o valor do desconto"));
    }
    ui->pushButton_minValor->setText(QString::number(double(valor)) + QLatin1Char('%'));
}

// Serves as a slot and as a plain helper: the constructor and the value keypad call it to set the
// mode and redraw the amount in one step.
void Cupom::on_radioButton_fixo_clicked()
{
    modo = 2;
    ui->radioButton_fixo->setChecked(true);
    ui->pushButton_minValor->setText(QStringLiteral("R$") + dinheiro(valor));
}

void Cupom::on_radioButton_perc_clicked()
{
    modo = 1;
    ui->radioButton_perc->setChecked(true);
    mostrarPercentual(true);
}

void Cupom::on_pushButton_minValor_clicked()
{
    Keypad teclado;
    teclado.setValor(&valor);
    teclado.setModal(true);
    teclado.exec();
    // The redraw depends on the mode, since the same number reads as money or as a percentage.
    // Mode 3 skips on_radioButton_perc_clicked(), which would turn the coupon into mode 1.
    if (modo == 2)
        on_radioButton_fixo_clicked();
    else if (modo == 1)
        on_radioButton_perc_clicked();
    else if (modo == 3)
        mostrarPercentual(true);   // a first-purchase coupon stays one
}

void Cupom::on_pushButton_validade_clicked()
{
    Calendario calendario;
    calendario.setData(0);
    calendario.setModal(true);
    calendario.exec();
    validade = calendario.selectedDate();
    // A day before today is replaced by today with a message; today itself is accepted, as a
    // coupon is valid through its last day.
    if (validade < hoje()) {
        validade = hoje();
        QMessageBox::critical(this, kTitulo, QStringLiteral("Data Inválida!!!"));
    }
    mostrarValidade();
}

// Searches the rows already in the model for mode 3 in column 4. A coupon being edited has an id
// other than 0 and is exempt, otherwise the existing first-purchase coupon would block its own
// change.
bool Cupom::primeiraCompraExistente() const
{
    if (idCupom != 0 || validade < hoje())
        return false;
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->record(i).value(4).toInt() == 3)
            return true;
    }
    return false;
}

void Cupom::on_checkBox_1aCompra_clicked(bool checked)
{
    if (checked && primeiraCompraExistente()) {
        ui->checkBox_1aCompra->setChecked(false);
        QMessageBox::critical(this, kTitulo, QStringLiteral("1a Compra válida e já existente"));
        return;
    }
    // setChecked() does not emit clicked(), so on_radioButton_perc_clicked() does not run and modo
    // has to be assigned by hand below.
    ui->radioButton_perc->setChecked(true);
    ui->checkBox_ilimitado->setChecked(checked);
    on_checkBox_ilimitado_clicked(checked);
    if (checked) {
        modo = 3;
        ui->radioButton_fixo->setEnabled(false);
    } else {
        // Back to what the radio buttons show: a percentage.
        modo = ui->radioButton_fixo->isChecked() ? 2 : 1;
        ui->radioButton_fixo->setEnabled(true);
    }
    ui->checkBox_ilimitado->setEnabled(!checked);
    // No limit check here. When a row is being loaded, valor is still the 0 left by clearing the
    // form; the stored value arrives afterwards.
    mostrarPercentual(false);
    checkIlimitado();
}

// A quantity of -1 stands for unlimited. Removing the tick gives 0, which the OK slot refuses
// until a number is entered.
void Cupom::on_checkBox_ilimitado_clicked(bool checked)
{
    quant = checked ? -1.0 : 0.0;
    ui->pushButton_quantCupom->setEnabled(!checked);
}

// Puts the form into the unlimited state and locks it there. Its callers run it as their last
// step, so it overrides any quantity or enabled state they set just before.
void Cupom::checkIlimitado()
{
    ui->checkBox_ilimitado->setChecked(true);
    ui->checkBox_ilimitado->setEnabled(false);
    ui->pushButton_quantCupom->setEnabled(false);
    quant = -1.0;
}

// Sets or clears one day's bit and leaves the others alone. With var 5 and dia 4, a flag of 0
// gives 1, and any other flag gives 5 again. Qt's check state is 0 when unticked and nonzero when
// ticked, so it can be passed as it is.
int Cupom::setarDiaSemana(int flag, int dia, int var)
{
    return flag ? (var | dia) : (var & ~dia);
}

// Each day owns one bit from 1 for seg to 64 for dom, so seg and qua make 5 and a full week 127.
// stateChanged() also fires when code changes a box, which is how clearing and loading the form
// keep semana right.
void Cupom::on_checkBox_seg_stateChanged(int estado) { semana = setarDiaSemana(estado, 1, semana); }
void Cupom::on_checkBox_ter_stateChanged(int estado) { semana = setarDiaSemana(estado, 2, semana); }
void Cupom::on_checkBox_qua_stateChanged(int estado) { semana = setarDiaSemana(estado, 4, semana); }
void Cupom::on_checkBox_qui_stateChanged(int estado) { semana = setarDiaSemana(estado, 8, semana); }
void Cupom::on_checkBox_sex_stateChanged(int estado) { semana = setarDiaSemana(estado, 16, semana); }
void Cupom::on_checkBox_sab_stateChanged(int estado) { semana = setarDiaSemana(estado, 32, semana); }
void Cupom::on_checkBox_dom_stateChanged(int estado) { semana = setarDiaSemana(estado, 64, semana); }

void Cupom::on_pushButton_quantCupom_clicked()
{
    Keypad teclado;
    teclado.setValor(&quant);
    teclado.setModal(true);
    teclado.exec();
    // Coupons are counted whole: an entry of 3.7 becomes 3, and 0.5 becomes 0 and is refused on
    // OK.
    quant = std::trunc(quant);
    ui->pushButton_quantCupom->setText(QString::number(int(quant)));
}

void Cupom::on_pushButton_cancelar_clicked()
{
    close();
}

// Returns the form to a new, empty coupon. It also runs before a row is loaded and after a save or
// delete, so each field that OK stores has to be reset here.
void Cupom::on_pushButton_clicked()
{
    ui->lineEdit_tag->clear();
    validade = hoje();
    mostrarValidade();
    ui->comboBox_pagamento->setCurrentIndex(0);
    // Unticking a box fires its stateChanged() slot, which removes the bit; semana therefore
    // returns to 0 without being assigned.
    for (QCheckBox *c : {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                         ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom})
        c->setChecked(false);
    ui->checkBox_1aCompra->setChecked(false);
    ui->radioButton_fixo->setChecked(true);
    // The mode follows what the cleared form shows: a fixed amount.
    modo = 2;
    valor = 0.0;
    ui->pushButton_minValor->setText(dinheiro(0, QStringLiteral("R$")));
    quant = 0.0;
    ui->pushButton_quantCupom->setText(QStringLiteral("0"));
    ui->checkBox_ilimitado->setChecked(false);
    ui->checkBox_ilimitado->setEnabled(true);
    ui->pushButton_quantCupom->setEnabled(true);
    ui->radioButton_fixo->setEnabled(true);
    // From here on a save inserts a new row instead of updating the one loaded before.
    idCupom = 0;
    // Has the last word over the quantity lines above: the form ends up unlimited, with quant at
    // -1.
    checkIlimitado();
}

void Cupom::on_tableView_cupons_clicked(const QModelIndex &index)
{
    // Clearing comes first because the code below only ticks day boxes. Without it, days of the
    // previously chosen coupon would stay set.
    on_pushButton_clicked();
    const QSqlRecord r = model->record(index.row());
    // Assigned before the mode is handled: with an id other than 0, primeiraCompraExistente()
    // answers false and a stored first-purchase coupon can be loaded.
    idCupom = r.value(0).toInt();
    ui->lineEdit_tag->setText(r.value(1).toString());
    // Undoes fimValidade(): a stored 1 February 00:00 shows as 31 January, and saving without a
    // change writes the same instant again.
    validade = QDateTime::fromSecsSinceEpoch(r.value(7).toLongLong()).date().addDays(-1);
    mostrarValidade();
    ui->comboBox_pagamento->setCurrentIndex(ui->comboBox_pagamento->findData(r.value(2).toInt()));
    const int m = r.value(4).toInt();
    if (m == 1) {
        ui->radioButton_perc->setChecked(true);
        modo = 1;
    } else if (m == 2) {
        ui->radioButton_fixo->setChecked(true);
        modo = 2;
    } else {
        // Stored modes other than 1 and 2 are taken as first purchase. The slot is called by hand
        // because setChecked() does not trigger it; it sets mode 3 and locks the fixed-amount
        // choice.
        ui->checkBox_1aCompra->setChecked(true);
        on_checkBox_1aCompra_clicked(true);
    }
    // Value and quantity are loaded after the mode, since the first-purchase slot resets quant to
    // -1 and redraws the value button.
    valor = r.value(5).toDouble();
    ui->pushButton_minValor->setText(QStringLiteral("R$") + dinheiro(valor));
    quant = r.value(6).toInt();
    ui->pushButton_quantCupom->setText(QString::number(int(quant)));
    const int dias = r.value(3).toInt();
    QCheckBox *caixas[] = {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                           ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
    for (int i = 0; i < 7; ++i) {
        // The array follows the bit order of the day slots, so bit i belongs to caixas[i]. A
        // stored 5 ticks positions 0 and 2, seg and qua, and their slots rebuild semana.
        if (dias & (1 << i))
            caixas[i]->setChecked(true);
    }
}

void Cupom::on_pushButton_ok_clicked()
{
    // The checks form one chain, so the user sees one reason at a time, in this order. An
    // unlimited coupon passes the last one because its quantity is -1, not 0.
    QString refusa;
    if (ui->checkBox_1aCompra->isChecked() && primeiraCompraExistente())
        refusa = QStringLiteral("1a Compra já existente");
    else if (ui->lineEdit_tag->text().isEmpty())
        refusa = QStringLiteral("Favor preencher o TAG do cupom");
    else if (semana == 0)
        refusa = QStringLiteral("Favor escolher os dias da semana");
    else if (valor == 0.0)
        refusa = QStringLiteral("Favor escolher o valor do desconto");
    else if (int(quant) == 0)
        refusa = QStringLiteral("Favor a quantidade de cupons");
    if (!refusa.isEmpty()) {
        QMessageBox::critical(this, kTitulo, refusa);
        return;
    }
    // The tag is stored in capitals whatever the user typed. On failure the form keeps its
    // contents, so the user can try again.
    if (!gravarCupom(idCupom, ui->lineEdit_tag->text().toUpper(), ui->comboBox_pagamento->currentData().toInt(),
                     semana, modo, valor, int(quant), validade)) {
        QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao());
        return;
    }
    ui->tableView_cupons->setModel(model);
    showTabela();
    on_pushButton_clicked();
}

bool Cupom::gravarCupom(int id, QString tag, int modoPag, int week, int modo, double valor, int quant,
                        QDate validade)
{
    QSqlQuery query;
    // Both statements use the same placeholders except :id, so the shared values are bound once
    // below and only the update needs the id.
    if (id != 0) {
        query.prepare(QStringLiteral("update cupom set tag=:tag, modopag=:modopag, diaSemana=:diasemana,"
                                     " modo=:modo, minValor=:minvalor, quantCupom=:quant, validade=:validade"
                                     " where idCupom=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into cupom (tag, modopag, diaSemana, modo, minValor, quantCupom,"
                                     " validade) values (:tag,:modopag,:diasemana,:modo,:minvalor,:quant,"
                                     ":validade)"));
    }
    query.bindValue(QStringLiteral(":tag"), tag);
    query.bindValue(QStringLiteral(":modopag"), modoPag);
    query.bindValue(QStringLiteral(":diasemana"), week);
    query.bindValue(QStringLiteral(":modo"), modo);
    query.bindValue(QStringLiteral(":minvalor"), dinheiro(valor));
    query.bindValue(QStringLiteral(":quant"), quant);
    // The form's last valid day is stored as the midnight after it, in seconds since the epoch.
    query.bindValue(QStringLiteral(":validade"), fimValidade(validade));
    const bool ok = query.exec();
    if (!ok)
        qCWarning(lcCardapio) << "gravarCupom" << query.lastError().text();
    return ok;
}

// The result tells whether the statement ran, not whether a row was removed: an id that matches
// nothing still gives true.
bool Cupom::apagarCupom(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from cupom where idCupom=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    const bool ok = query.exec();
    qCDebug(lcCardapio) << "apagarCupom" << query.lastError().text();
    return ok;
}

void Cupom::on_pushButton_apagar_clicked()
{
    if (!confirmar(QStringLiteral("Apagar Cupom?"), QStringLiteral("Confirma apagar registro?")))
        return;
    if (!apagarCupom(idCupom)) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Erro para apagar o cupom!"));
        return;
    }
    showTabela();
    // Resets idCupom after the delete. If it kept the old id, the next OK would update a row that
    // no longer exists.
    on_pushButton_clicked();
}
