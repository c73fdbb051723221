/*
 * Edits a set of on/off choices, held as the bits of one integer, through sixteen check boxes.
 * setDados must run before the dialog is shown: it loads the item, labels and ticks the boxes and
 * takes the mask as the working copy. Each click then changes one bit of that copy, and OK sends
 * the copy, not the state of the boxes, to the service.
 */
#include "online/editonline.h"
#include "ui_editonline.h"

#include "online/itensonline.h"
#include "online/mascaraonline.h"
#include "online/registro.h"

#include <QMessageBox>

EditOnline::EditOnline(QWidget *parent) : QDialog(parent), ui(new Ui::EditOnline)
{
    ui->setupUi(this);
    // With no flags the dialog loses its own window type, so when it has a parent it is shown
    // inside it as a child widget.
    setWindowFlags(Qt::WindowFlags());
}

EditOnline::~EditOnline()
{
    delete ui;
}

// A box's place in this list is its bit number. setDados ticks by position and the click slots
// pass the same number by hand, so both must keep one order.
QList<QCheckBox *> EditOnline::caixas() const
{
    return {ui->checkBox_ad0,  ui->checkBox_ad1,  ui->checkBox_ad2,  ui->checkBox_ad3,
            ui->checkBox_ad4,  ui->checkBox_ad5,  ui->checkBox_ad6,  ui->checkBox_ad7,
            ui->checkBox_ad8,  ui->checkBox_ad9,  ui->checkBox_ad10, ui->checkBox_ad11,
            ui->checkBox_ad12, ui->checkBox_ad13, ui->checkBox_ad14, ui->checkBox_ad15};
}

void EditOnline::setDados(int loja, int idPrecoItem, const QString &cod, const QString &nomeItem,
                          const QString &tipoItem, const QString &tamanhoItem, int mascara,
                          QJsonTableModel *lista)
{
    idLoja = loja;
    idItem = idPrecoItem;
    codigo = cod;
    nome = nomeItem;
    tipo = tipoItem;
    tamanho = tamanhoItem;
    mascaraRecebida = mascara;
    grupos = lista;
    ui->label_id->setText(codigo);
    ui->label_nome->setText(nome);
    ui->label_tamanho->setText(tamanho);
    ui->label_tipo->setText(tipo);
    const QList<QCheckBox *> lista16 = caixas();
    MascaraOnline::rotularBits(lista16, grupos);
    // setChecked does not emit clicked, so the slots stay out of this.
    for (int bit = 0; bit < lista16.size(); ++bit)
        lista16.at(bit)->setChecked(mascara & (1 << bit));
    // Taken whole, not rebuilt from the boxes, so bits without a box survive: 65541 (65536 + 5)
    // ticks boxes 0 and 2, and unticking box 0 leaves 65540.
    mascaraEditada = mascara;
}

void EditOnline::marcar(int bit, bool checked)
{
    if (checked)
        mascaraEditada |= (1 << bit);
    else
        mascaraEditada &= ~(1 << bit);
}

void EditOnline::on_buttonBox_accepted()
{
    const QString titulo = QStringLiteral("Atualizar Máscara");
    // With either id at 0 nothing is sent and gravado keeps its value.
    if (idItem == 0 || idLoja == 0) {
        QMessageBox::information(this, titulo, QStringLiteral("ID pizzaria ou ID item não encontrado!"));
    } else if (editComplemento(idLoja, idItem, mascaraEditada)) {
        QMessageBox::information(this, titulo, QStringLiteral("Item atualizado!"));
        gravado = true;
    } else {
        QMessageBox::information(this, titulo, QStringLiteral("Erro ao gravar dados!"));
    }
    qCDebug(lcOnline) << "EditOnline mascara" << mascaraEditada;
}

// setupUi connects these slots by their names: a box renamed in the form without its slot would
// still tick, but its bit would not change.
void EditOnline::on_checkBox_ad0_clicked(bool checked) { marcar(0, checked); }
void EditOnline::on_checkBox_ad1_clicked(bool checked) { marcar(1, checked); }
void EditOnline::on_checkBox_ad2_clicked(bool checked) { marcar(2, checked); }
void EditOnline::on_checkBox_ad3_clicked(bool checked) { marcar(3, checked); }
void EditOnline::on_checkBox_ad4_clicked(bool checked) { marcar(4, checked); }
void EditOnline::on_checkBox_ad5_clicked(bool checked) { marcar(5, checked); }
void EditOnline::on_checkBox_ad6_clicked(bool checked) { marcar(6, checked); }
void EditOnline::on_checkBox_ad7_clicked(bool checked) { marcar(7, checked); }
void EditOnline::on_checkBox_ad8_clicked(bool checked) { marcar(8, checked); }
void EditOnline::on_checkBox_ad9_clicked(bool checked) { marcar(9, checked); }
void EditOnline::on_checkBox_ad10_clicked(bool checked) { marcar(10, checked); }
void EditOnline::on_checkBox_ad11_clicked(bool checked) { marcar(11, checked); }
void EditOnline::on_checkBox_ad12_clicked(bool checked) { marcar(12, checked); }
void EditOnline::on_checkBox_ad13_clicked(bool checked) { marcar(13, checked); }
void EditOnline::on_checkBox_ad14_clicked(bool checked) { marcar(14, checked); }
void EditOnline::on_checkBox_ad15_clicked(bool checked) { marcar(15, checked); }
