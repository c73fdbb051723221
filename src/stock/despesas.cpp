/*
 * Runs the expense dialog, which combines an item list, the bookings of one day and a report over
 * a period. Clicks in the lists load ids and values into members, "Ok", "Novo" and "Apagar" hand
 * those members to the read and write routines, and a successful write reads the affected list
 * again and calls limpar. An id of 0 means nothing is chosen, which also decides between inserting
 * and updating. The day of the bookings and the period of the report are independent of each
 * other.
 */
#include "stock/despesas.h"
#include "ui_despesas.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSqlQueryModel>


Despesas::Despesas(QWidget *parent)
    : QDialog(parent), ui(new Ui::Despesas)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The models are children of the dialog and go with it, which is why the destructor deletes
    // just the form.
    modelItens = new QSqlQueryModel(this);
    modelDespesas = new QSqlQueryModel(this);
    modelRelatorio = new QSqlQueryModel(this);
    // The dates must be set before the lists are filled below, because showDespesas and showReport
    // pass pointers to them.
    dataDespesa = Relogio::agora().date();
    inicio = dataDespesa;
    fim = dataDespesa;
    ui->pushButton_data->setText(dataDespesa.toString(QStringLiteral("dd/MM/yy")));
    ui->label_item->clear();
    showItens();
    showDespesas();
    showReport();
}

Despesas::~Despesas()
{
    delete ui;
}

void Despesas::showItens()
{
    lerItens(filtro, modelItens);
    ui->tableView_itens->setModel(modelItens);
    // The id column is hidden in the view but stays in the model, where the click slots read it
    // from column 0.
    ui->tableView_itens->hideColumn(0);
}

void Despesas::showDespesas()
{
    lerDespesas(&dataDespesa, modelDespesas);
    ui->tableView_despesas->setModel(modelDespesas);
    ui->tableView_despesas->hideColumn(0);
}

void Despesas::showReport()
{
    lerIntervalo(&inicio, &fim, modelRelatorio, agrupado ? 1 : 0);
    // The total is added up from the model just read, so it has to follow lerIntervalo and matches
    // the rows on screen.
    ui->label_despesa->setText(QStringLiteral("Despesas: R$") + dinheiro(somaDespesas(modelRelatorio)));
    ui->tableView_relatorio->setModel(modelRelatorio);
    ui->tableView_relatorio->hideColumn(0);
    // In the grouped report the date is that of a group's first booking, so the column is hidden;
    // passing the flag also brings it back in the daily report.
    ui->tableView_relatorio->setColumnHidden(1, agrupado);
}

void Despesas::erroGravacao()
{
    QMessageBox::critical(this, QStringLiteral("Erro"), Conexao::mensagemFalhaGravacao());
}

void Despesas::on_pushButton_filtrar_clicked()
{
    filtro = ui->lineEdit_filtrar->text();
    showItens();
}

void Despesas::on_tableView_itens_clicked(const QModelIndex &index)
{
    // Remembering the id turns the next press of the "Novo" button into a rename of this item,
    // hence the new caption "Atualizar".
    idItem = modelItens->index(index.row(), 0).data().toInt();
    ui->lineEdit_novo->setText(modelItens->index(index.row(), 1).data().toString());
    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
}

void Despesas::on_pushButton_novo_clicked()
{
    const QString texto = ui->lineEdit_novo->text();
    if (texto.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Cadastrar"), QStringLiteral("Item com Descrição vazia"));
        return;
    }
    // With idItem 0 this adds an item, otherwise it renames the one clicked.
    if (!cadastrarItem(idItem, texto)) {
        erroGravacao();
        return;
    }
    ui->lineEdit_novo->clear();
    showItens();
    limpar();
}

void Despesas::mostrarItem()
{
    ui->label_item->setText(textoItem);
}

void Despesas::on_tableView_itens_doubleClicked(const QModelIndex &index)
{
    idItem = modelItens->index(index.row(), 0).data().toInt();
    const QString descricao = modelItens->index(index.row(), 1).data().toString();
    // The keypad writes into quant through the pointer, so the label text is built afterwards.
    alterarValor(&quant, this);
    textoItem = QStringLiteral("%1 qtde: %2").arg(descricao, numeroTexto(quant, 2));
    mostrarItem();
}

void Despesas::on_pushButton_preco_clicked()
{
    alterarValor(&valor, this);
    // Rounded before it is shown, so the button displays the same cents that inserirDespesa
    // stores.
    valor = arredondarCentavos(valor);
    ui->pushButton_preco->setText(QStringLiteral("R$") + dinheiro(valor));
}

// dataDespesa is both the day listed and the day the next "Ok" writes, so choosing another day
// while a booking is loaded moves that booking there.
void Despesas::on_pushButton_data_clicked()
{
    Calendario calendario(this);
    calendario.setData(QDateTime(dataDespesa, QTime(0, 0)).toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    dataDespesa = calendario.getDate();
    ui->pushButton_data->setText(dataDespesa.toString(QStringLiteral("dd/MM/yy")));
    showDespesas();
}

void Despesas::on_pushButton_ok_clicked()
{
    if (valor <= 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Digite o valor da despesa!!!"));
        return;
    }
    // A new booking needs its item: the database would refuse item 0 and the
    // typed expense would be lost without a word.
    if (idDespesa == 0 && idItem == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Selecione o item da despesa!!!"));
        return;
    }
    // limpar leaves quant at 0, so nothing is written until a quantity has been entered.
    if (quant <= 0)
        return;
    // A loaded booking (idDespesa not 0) is updated and keeps its item; otherwise a new one is
    // inserted for idItem.
    if (!inserirDespesa(idDespesa, idItem, quant, &dataDespesa, valor)) {
        erroGravacao();
        return;
    }
    showDespesas();
    limpar();
}

void Despesas::on_tableView_despesas_clicked(const QModelIndex &index)
{
    // Kept apart from idDespesa so that a single click marks a booking for deletion without making
    // the next "Ok" overwrite it.
    idDespesaMarcada = modelDespesas->index(index.row(), 0).data().toInt();
}

void Despesas::on_tableView_despesas_doubleClicked(const QModelIndex &index)
{
    const int linha = index.row();
    idDespesa = modelDespesas->index(linha, 0).data().toInt();
    idDespesaMarcada = idDespesa;
    const QString descricao = modelDespesas->index(linha, 2).data().toString();
    quant = modelDespesas->index(linha, 3).data().toDouble();
    // The stored amount, not the formatted "1,234.50" of the list.
    QString texto = modelDespesas->index(linha, 4).data().toString();
    valor = arredondarCentavos(texto.remove(QLatin1Char(',')).toDouble());
    alterarValor(&quant, this);
    textoItem = QStringLiteral("%1 qtde: %2").arg(descricao, numeroTexto(quant, 2));
    mostrarItem();
    ui->pushButton_preco->setText(QStringLiteral("R$") + dinheiro(valor));
}

void Despesas::on_pushButton_apagar_clicked()
{
    if (idDespesaMarcada == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Selecione uma despesa para apagar!!!"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar"), QStringLiteral("Confirma apagar despesa?")))
        return;
    if (!apagarDespesa(idDespesaMarcada)) {
        erroGravacao();
        return;
    }
    showDespesas();
    limpar();
}

void Despesas::on_pushButton_clicked()
{
    limpar();
}

// Returns the form to the state for a new booking: with the ids at 0, the next "Ok" inserts and
// "Apagar" asks for a selection. The chosen day, the item filter and the report period are kept.
void Despesas::limpar()
{
    idItem = 0;
    idDespesa = 0;
    idDespesaMarcada = 0;
    quant = 0;
    valor = 0;
    textoItem.clear();
    ui->lineEdit_novo->clear();
    ui->label_item->clear();
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->pushButton_preco->setText(QStringLiteral("R$"));
    ui->pushButton_ok->setText(QStringLiteral("Ok"));
}

// Keeps inicio no later than fim. With fim on the 10th, a click on the 15th sets inicio to the
// 10th, and the report then covers that single day.
void Despesas::on_calendarWidget_inicio_clicked(const QDate &date)
{
    if (date > fim) {
        inicio = fim;
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Data Inválida (maior que final)!!!"));
    } else {
        inicio = date;
    }
    showReport();
}

// The mirror case: a final date before inicio is replaced by inicio, so the range passed to
// lerIntervalo is never reversed.
void Despesas::on_calendarWidget_final_clicked(const QDate &date)
{
    if (date < inicio) {
        fim = inicio;
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Data Inválida (menor que inicial)!!!"));
    } else {
        fim = date;
    }
    showReport();
}

void Despesas::on_pushButton_diario_clicked()
{
    // The button names the grouping now in force, not the one a press would switch to.
    agrupado = !agrupado;
    ui->pushButton_diario->setText(agrupado ? QStringLiteral("Agrupado") : QStringLiteral("Diário"));
    showReport();
}
