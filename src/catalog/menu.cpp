/*
 * Edits the rows of table `menu` through one form and a table widget. lerMenus loads the model,
 * MostraMenu copies it into the widget, and the click and delete slots find a record by its row
 * number, so the two calls belong together in that order. idMenu links the form to the database:
 * zero makes the next save insert, another value makes it update that row. The kind slots set
 * which fields can be typed in, and the save applies the fixed limits of some kinds again by
 * itself.
 */
#include "catalog/menu.h"
#include "ui_menu.h"

#include "catalog/registro.h"
#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "widgets/calendario.h"
#include "widgets/janela.h"

#include <QCheckBox>
#include <QDateTime>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
// Position is the bit number in the weekday mask: SEG is bit 0 (value 1), DOM is bit 6 (value 64).
// The check box arrays below follow the same order.
const char *const kSiglas[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};

// The kinds are powers of two. A number outside the five is shown as it stands rather than hidden.
QString textoTipo(int tipo)
{
    switch (tipo) {
    case 1: return QStringLiteral("Menu");
    case 2: return QStringLiteral("Adicional");
    case 4: return QStringLiteral("Opcional");
    case 8: return QStringLiteral("Ingredientes");
    case 16: return QStringLiteral("Observação");
    default: return QString::number(tipo);
    }
}

// Dates are stored as seconds since 1970 and read in the computer's local time zone, so the day
// shown depends on that zone.
QDate dataLocal(qint64 epoch)
{
    return QDateTime::fromSecsSinceEpoch(epoch).date();
}

// Also in local time, to match dataLocal. The final date is stored as the start of its day, not
// its end.
qint64 meiaNoite(const QDate &data)
{
    return QDateTime(data, QTime(0, 0)).toSecsSinceEpoch();
}

} // namespace

Menu::Menu(QWidget *parent) : QDialog(parent), ui(new Ui::Menu)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

Menu::~Menu()
{
    delete ui;
}

// The model must exist before lerMenus uses it, and the rows must be loaded before MostraMenu
// copies them. The last call empties the form, ready for a new entry.
void Menu::IniciarTela(Login *login)
{
    this->login = login;
    model = new QSqlQueryModel(this);
    lerMenus();
    MostraMenu();
    on_pushButton_atualizar_clicked();
}

void Menu::lerMenus()
{
    // 31 is 1+2+4+8+16, the sum of the five kinds.
    QueryUtility::LerMenu(model, 31);
}

// 5 is 1+4 and gives "SEG QUA"; 0 gives an empty text. Bits above the seventh are ignored.
QString Menu::diaSemana(int num)
{
    QStringList dias;
    for (int i = 0; i < 7; ++i) {
        if (num & (1 << i))
            dias << QLatin1String(kSiglas[i]);
    }
    return dias.join(QLatin1Char(' '));
}

void Menu::MostraMenu()
{
    // clear() also removes the header labels, which is why they are set again on each call.
    ui->tableWidget_menu->clear();
    ui->tableWidget_menu->setRowCount(model->rowCount());
    ui->tableWidget_menu->setColumnCount(9);
    ui->tableWidget_menu->setHorizontalHeaderLabels(
        {QStringLiteral("Nome Menu"), QStringLiteral("Tipo Menu"), QStringLiteral("Seleções"),
         QStringLiteral("Ordem"), QStringLiteral("Mínimo"), QStringLiteral("Cozinha"),
         QStringLiteral("Início"), QStringLiteral("Final"), QStringLiteral("Dias Semana")});
    for (int i = 0; i < model->rowCount(); ++i) {
        const QSqlRecord r = model->record(i);
        // Columns 1 to 9 of the record, in the order of the headers. Column 0, the id, is left
        // out; the other slots fetch it from the model by row.
        const QStringList textos = {
            r.value(1).toString(),
            textoTipo(r.value(2).toInt()),
            r.value(3).toString(),
            r.value(4).toString(),
            r.value(5).toString(),
            r.value(6).toString(),
            dataLocal(r.value(7).toLongLong()).toString(kFormatoData),
            dataLocal(r.value(8).toLongLong()).toString(kFormatoData),
            diaSemana(r.value(9).toInt()),
        };
        // The table widget takes ownership of the items and deletes them when they are replaced or
        // cleared.
        for (int c = 0; c < textos.size(); ++c)
            ui->tableWidget_menu->setItem(i, c, new QTableWidgetItem(textos.at(c)));
    }
    ui->tableWidget_menu->resizeColumnsToContents();
}

// Turns the checked button into the number stored in `tipomenu`; 0 means that none is checked,
// which the save refuses.
int Menu::tipoEscolhido() const
{
    if (ui->radioButton_menu->isChecked())
        return 1;
    if (ui->radioButton_adicional->isChecked())
        return 2;
    if (ui->radioButton_opcional->isChecked())
        return 4;
    if (ui->radioButton_ingredientes->isChecked())
        return 8;
    if (ui->radioButton_observacao->isChecked())
        return 16;
    return 0;
}

// The buttons only display the dates; a save takes them from dataInicio and dataFinal, so this
// must follow each change to those.
void Menu::mostrarDatas()
{
    ui->pushButton_inicio->setText(dataInicio.toString(kFormatoData));
    ui->pushButton_final->setText(dataFinal.toString(kFormatoData));
}

void Menu::on_pushButton_novo_clicked()
{
    const QCheckBox *dias[] = {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                               ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
    int mascara = 0;
    // Monday and Wednesday checked give 1+4 = 5, the inverse of what the row click does with the
    // mask.
    for (int i = 0; i < 7; ++i) {
        if (dias[i]->isChecked())
            mascara |= 1 << i;
    }
    const int tipo = tipoEscolhido();
    const QString nome = ui->lineEdit_menu->text();
    // Ingredientes (8) may be saved without a name; the other kinds need one. The same message
    // appears for a missing kind and for a missing name.
    if (!(tipo == 8 || (tipo != 0 && !nome.isEmpty()))) {
        QMessageBox::critical(this, QStringLiteral("Selecionar tipo"), QStringLiteral("Favor selecionar um tipo!"));
        return;
    }
    QString textoMax = ui->lineEdit_maxsel->text();
    // An empty maximum counts as 1, whereas an empty minimum or order becomes 0, which is what
    // toInt gives for text it can't read.
    if (textoMax.isEmpty())
        textoMax = QStringLiteral("1");

    QSqlQuery query;
    // Both statements use the same names for the shared values, so one set of binds below serves
    // either. The id is bound here because the insert has no such marker.
    if (idMenu != 0) {
        query.prepare(QStringLiteral("update menu set tipomenu=:tipomenu, itemmenu=:itemmenu, opcoes=:opcoes,"
                                     " sequencia=:sequencia, minsel=:minsel, cozinha=:cozinha, inicio=:inicio,"
                                     " final=:final, diasemana=:diasemana where id_menu=:id_menu"));
        query.bindValue(QStringLiteral(":id_menu"), idMenu);
    } else {
        query.prepare(QStringLiteral("insert into menu (itemmenu, tipomenu, opcoes, sequencia, minsel,"
                                     " cozinha,inicio,final,diasemana) values (:itemmenu, :tipomenu, :opcoes,"
                                     " :sequencia, :minsel, :cozinha,:inicio,:final,:diasemana)"));
    }
    int minimo = ui->lineEdit_minsel->text().toInt();
    maxSel = textoMax.toInt();
    // The limits are forced here whatever the fields hold: Opcional is always exactly one choice.
    // For Ingredientes only the minimum is forced, and the maximum still comes from the field,
    // which its kind slot fills with 1.
    if (tipo == 4) {
        maxSel = 1;
        minimo = 1;
        ui->lineEdit_minsel->setEnabled(true);
        ui->lineEdit_maxsel->setEnabled(true);
    } else if (tipo == 8) {
        minimo = 1;
    }
    query.bindValue(QStringLiteral(":inicio"), meiaNoite(dataInicio));
    query.bindValue(QStringLiteral(":final"), meiaNoite(dataFinal));
    query.bindValue(QStringLiteral(":diasemana"), mascara);
    query.bindValue(QStringLiteral(":tipomenu"), tipo);
    // A null QString would be bound as SQL NULL; this stores an empty text, as can happen for
    // Ingredientes.
    query.bindValue(QStringLiteral(":itemmenu"), nome.isNull() ? QStringLiteral("") : nome);
    query.bindValue(QStringLiteral(":opcoes"), maxSel);
    query.bindValue(QStringLiteral(":sequencia"), ui->lineEdit_sequencia->text().toInt());
    query.bindValue(QStringLiteral(":minsel"), minimo);
    query.bindValue(QStringLiteral(":cozinha"), ui->checkBox_cozinha->isChecked() ? 1 : 0);
    const bool ok = query.exec();
    if (!ok) {
        qCWarning(lcCardapio) << "Menu: gravar seção" << idMenu << query.lastError().text();
        QMessageBox::critical(this, QStringLiteral("Menus"), Conexao::mensagemFalhaGravacao());
    }
    // The list is read again even after a failed save. In that case idMenu also stays, so pressing
    // the button again targets the same row.
    lerMenus();
    MostraMenu();
    // A refused save keeps what was typed.
    if (ok)
        on_pushButton_atualizar_clicked();
}

void Menu::on_pushButton_atualizar_clicked()
{
    ui->lineEdit_menu->clear();
    ui->lineEdit_maxsel->clear();
    ui->lineEdit_minsel->clear();
    ui->lineEdit_sequencia->clear();
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->radioButton_menu->setChecked(true);
    // From here on the next save inserts. Leaving the old id would overwrite the row last clicked.
    idMenu = 0;
    ui->checkBox_cozinha->setChecked(false);
    ui->lineEdit_minsel->setEnabled(true);
    ui->lineEdit_maxsel->setEnabled(true);
    ui->lineEdit_sequencia->setEnabled(true);
    for (QCheckBox *c : {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                         ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom})
        c->setChecked(true);
    // Wide dates and the seven days checked: a new entry is unrestricted until the user narrows
    // it.
    dataInicio = QDate(2017, 1, 1);
    dataFinal = QDate(2050, 12, 31);
    mostrarDatas();
}

void Menu::on_pushButton_apagar_clicked()
{
    // No is the default button, and any answer other than Yes leaves the rows alone.
    if (QMessageBox::information(this, QStringLiteral("Apagar Menu!"), QStringLiteral("Confirma?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // One id per selected row, however many of its cells are selected.
    QVariantList ids;
    const QModelIndexList selecionados = ui->tableWidget_menu->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selecionados) {
        const QVariant id = model->record(index.row()).value(0);
        if (!ids.contains(id))
            ids << id;
    }
    if (!ids.isEmpty()) {
        QSqlQuery query;
        query.prepare(QStringLiteral("delete from menu where id_menu=:id_menu"));
        // Binding a list makes execBatch run the delete once for each id in it.
        query.bindValue(QStringLiteral(":id_menu"), ids);
        if (!query.execBatch()) {
            qCWarning(lcCardapio) << "Menu: apagar seções" << query.lastError().text();
            QMessageBox::critical(this, QStringLiteral("Menus"), Conexao::mensagemFalhaGravacao());
        }
    }
    // Runs after a failure too. The form is reset because the row it was editing may be among
    // those deleted.
    lerMenus();
    MostraMenu();
    on_pushButton_atualizar_clicked();
}

void Menu::on_tableWidget_menu_clicked(const QModelIndex &index)
{
    const QSqlRecord r = model->record(index.row());
    // Turns the form to editing: the next save updates this row.
    idMenu = r.value(0).toInt();
    ui->lineEdit_menu->setText(r.value(1).toString());
    ui->lineEdit_maxsel->setText(r.value(3).toString());
    ui->lineEdit_sequencia->setText(r.value(4).toString());
    ui->lineEdit_minsel->setText(r.value(5).toString());
    ui->checkBox_cozinha->setChecked(r.value(6).toInt() != 0);
    // Must come after the texts and the kitchen box are filled: for kinds 4 and 8 the slot
    // replaces the stored limits with fixed ones, and for 8 it also unticks the box. Run earlier,
    // those values would be overwritten by the record's.
    switch (r.value(2).toInt()) {
    case 1: on_radioButton_menu_clicked(); break;
    case 2: on_radioButton_adicional_clicked(); break;
    case 4: on_radioButton_opcional_clicked(); break;
    case 8: on_radioButton_ingredientes_clicked(); break;
    case 16: on_radioButton_observacao_clicked(); break;
    default: break;
    }
    dataInicio = dataLocal(r.value(7).toLongLong());
    dataFinal = dataLocal(r.value(8).toLongLong());
    mostrarDatas();
    const int mascara = r.value(9).toInt();
    QCheckBox *dias[] = {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                         ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
    // A stored mask of 5 checks Monday and Wednesday and unchecks the other days.
    for (int i = 0; i < 7; ++i)
        dias[i]->setChecked(mascara & (1 << i));
    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
}

// Kinds Menu, Adicional and Observação take the typed limits.
void Menu::on_radioButton_menu_clicked()
{
    // Checked explicitly because the slot is also called from code, where no click has selected
    // the button.
    ui->radioButton_menu->setChecked(true);
    ui->lineEdit_maxsel->setEnabled(true);
    ui->lineEdit_minsel->setEnabled(true);
    ui->lineEdit_sequencia->setEnabled(true);
    ui->checkBox_cozinha->setEnabled(true);
}

void Menu::on_radioButton_adicional_clicked()
{
    // Borrows the enabling of the fields, which also checks the Menu button; the kind's own button
    // has to be checked afterwards to be the one that remains selected.
    on_radioButton_menu_clicked();
    ui->radioButton_adicional->setChecked(true);
}

void Menu::on_radioButton_observacao_clicked()
{
    on_radioButton_menu_clicked();
    ui->radioButton_observacao->setChecked(true);
}

// Shows the one-and-one limits and locks them, in line with what the save writes for kind 4.
void Menu::on_radioButton_opcional_clicked()
{
    ui->radioButton_opcional->setChecked(true);
    ui->lineEdit_minsel->setText(QStringLiteral("1"));
    ui->lineEdit_maxsel->setText(QStringLiteral("1"));
    ui->lineEdit_minsel->setEnabled(false);
    ui->lineEdit_maxsel->setEnabled(false);
    ui->lineEdit_sequencia->setEnabled(true);
    ui->checkBox_cozinha->setEnabled(true);
}

// Everything but the name, the dates and the weekdays is fixed here: limits 1 and 1, order 99,
// kitchen off. The texts are set as well as locked because the save reads the fields even when
// they are disabled.
void Menu::on_radioButton_ingredientes_clicked()
{
    ui->radioButton_ingredientes->setChecked(true);
    ui->lineEdit_maxsel->setText(QStringLiteral("1"));
    ui->lineEdit_minsel->setText(QStringLiteral("1"));
    ui->lineEdit_sequencia->setText(QStringLiteral("99"));
    ui->lineEdit_maxsel->setEnabled(false);
    ui->lineEdit_minsel->setEnabled(false);
    ui->lineEdit_sequencia->setEnabled(false);
    ui->checkBox_cozinha->setChecked(false);
    ui->checkBox_cozinha->setEnabled(false);
}

// Opens the calendar on the current date and waits for it to close. The date is read from it
// afterwards, while the local dialog object still exists.
QDate Menu::escolherData(const QDate &atual)
{
    Calendario calendario(this);
    calendario.setData(meiaNoite(atual));
    calendario.exec();
    return calendario.selectedDate();
}

void Menu::on_pushButton_inicio_clicked()
{
    dataInicio = escolherData(dataInicio);
    mostrarDatas();
}

void Menu::on_pushButton_final_clicked()
{
    dataFinal = escolherData(dataFinal);
    mostrarDatas();
}
