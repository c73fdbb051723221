/*
 * Lists stock rows under three filters and lets the user change the quantities of one row at a
 * time. The constructor fills the combo boxes, loads the alert settings and starts a timer;
 * IniciarTela then supplies the login and creates the stock models, and until it runs
 * AtualizarTela does nothing. Timer ticks and combo picks change the filter members and call
 * AtualizarTela, which reads the list again. A click copies a row into the edit fields and
 * remembers its id and package factor, which the update button uses to convert the typed values
 * back and save them in a transaction.
 */
#include "stock/mostrarestoque.h"
#include "ui_mostrarestoque.h"

#include "core/texto.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility.h"
#include "stock/registro.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTimer>

namespace {

const int kLimiteEstoque = 200;
const QString kTituloAtualizar = QStringLiteral("Atualizar Itens");

// A quantity typed with a decimal point; "2,5" is not one.
bool lerQuantidade(const QString &texto, double *valor)
{
    // Empty text does not convert, so a field left blank stops the save instead of being stored as
    // 0.
    bool ok = false;
    *valor = QLocale::c().toDouble(texto.trimmed(), &ok);
    return ok;
}

} // namespace

// The models and the timer have the dialog as parent and go with it. The combo boxes must be
// filled before lerAlerta, which looks up the stored category among their entries.
MostrarEstoque::MostrarEstoque(QWidget *parent) : QDialog(parent), ui(new Ui::MostrarEstoque)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    modelTamanhos = new QSqlQueryModel(this);
    modelTipos = new QSqlQueryModel(this);

    // The first entry is the caption and carries an empty text, the same value filtroTamanho
    // starts with, so picking it removes the filter.
    ui->comboBox_tamanho->addItem(QStringLiteral("Tamanho"), QString());
    QueryUtility::LerTamanhos(modelTamanhos);
    for (int r = 0; r < modelTamanhos->rowCount(); ++r) {
        const QString nome = modelTamanhos->index(r, 0).data().toString();
        ui->comboBox_tamanho->addItem(nome, nome);
    }
    ui->comboBox_tipo->addItem(QStringLiteral("Categoria"), QString());
    // This box carries category ids instead of names because the setting is stored as a number; 0
    // stands for no category chosen.
    ui->comboBox_alrtipo->addItem(QStringLiteral("Categoria"), 0);
    QueryUtility::LerTipos(modelTipos);
    for (int r = 0; r < modelTipos->rowCount(); ++r) {
        const QString nome = modelTipos->index(r, 0).data().toString();
        ui->comboBox_tipo->addItem(nome, nome);
        ui->comboBox_alrtipo->addItem(nome, modelTipos->index(r, 1).data().toInt());
    }
    lerAlerta();

    timer = new QTimer(this);
    // The filter field is polled once a second instead of being read at each keystroke, so a burst
    // of typing costs at most one query per tick.
    connect(timer, &QTimer::timeout, this, &MostrarEstoque::SearchData);
    timer->start(1000);
}

MostrarEstoque::~MostrarEstoque()
{
    delete ui;
}

// The stored state is written back as the check box reports it (a stored "1"
// becomes "2"), as the screen has always done.
void MostrarEstoque::lerAlerta()
{
    QString valor;
    QueryUtility::LerConfig(TagConfig::alertaEstoqueTelegram, &valor);
    // The slot is called directly so that a stored 0 is handled too: setChecked(false) on a box
    // already clear emits no signal. Text that is not a number also counts as 0.
    on_checkBox_telegramdiario_stateChanged(valor.trimmed().toInt());
    QueryUtility::LerConfig(TagConfig::tipoAlertaEstoque, &tipoAlerta);
    // An empty or non-numeric setting becomes 0 and selects the caption entry. An id that is no
    // longer in the list makes findData return -1, which leaves the box without a selection.
    // Setting the index from code does not emit activated, so nothing is written back here.
    ui->comboBox_alrtipo->setCurrentIndex(ui->comboBox_alrtipo->findData(tipoAlerta.trimmed().toInt()));
}

// Call this once, before the dialog is shown: it creates the models that AtualizarTela needs, and
// the login has to be set before the first read.
void MostrarEstoque::IniciarTela(Login *l)
{
    login = l;
    modelEstoque = new QSqlQueryModel(this);
    proxyEstoque = new QSortFilterProxyModel(this);
    ui->tableView_estoque->setItemDelegate(new ColorQuantDelegate(this));
    // A delegate set for a column takes precedence over the one set for the view, so the price
    // column is drawn by NumberFormatDelegate and not by ColorQuantDelegate.
    ui->tableView_estoque->setItemDelegateForColumn(12, new NumberFormatDelegate(this));
    AtualizarTela();
}

void MostrarEstoque::AtualizarTela()
{
    // The timer runs from the constructor on, so a tick with changed text could come before
    // IniciarTela; the text is then already in filtroTexto for the first read.
    if (!modelEstoque)
        return;
    QueryUtility::LerEstoque(login, modelEstoque, filtroTexto, filtroTipo, filtroTamanho,
                             kLimiteEstoque);
    const QList<QPair<int, QString>> titulos = {
        {2, QStringLiteral("ID")},          {3, QStringLiteral("Item")},
        {4, QStringLiteral("Categoria")},   {5, QStringLiteral("Tamanho")},
        {6, QStringLiteral("Q min")},       {7, QStringLiteral("Q ótima")},
        {8, QStringLiteral("Quant. atual")}, {12, QStringLiteral("Preço")},
        {13, QStringLiteral("Codigo\nde barras")}, {14, QStringLiteral("Embalagem")}};
    for (const auto &t : titulos)
        modelEstoque->setHeaderData(t.first, Qt::Horizontal, t.second);
    proxyEstoque->setDynamicSortFilter(true);
    proxyEstoque->setSourceModel(modelEstoque);
    ui->tableView_estoque->setModel(proxyEstoque);
    ui->tableView_estoque->setSortingEnabled(true);
    // Hidden columns remain in the model: column 0 is the stock row id that a click reads.
    for (int coluna : {0, 1, 9, 10, 11, 13})
        ui->tableView_estoque->hideColumn(coluna);
    ui->tableView_estoque->resizeColumnsToContents();
}

// Comparing with the text last used keeps an idle dialog from querying on each tick. The text is
// stored before the read because AtualizarTela takes it from filtroTexto.
void MostrarEstoque::SearchData()
{
    const QString texto = ui->lineEdit_filtro->text();
    if (texto == filtroTexto)
        return;
    filtroTexto = texto;
    AtualizarTela();
}

void MostrarEstoque::on_comboBox_tipo_activated(int)
{
    filtroTipo = ui->comboBox_tipo->currentData().toString();
    AtualizarTela();
}

void MostrarEstoque::on_comboBox_tamanho_activated(int)
{
    filtroTamanho = ui->comboBox_tamanho->currentData().toString();
    AtualizarTela();
}

void MostrarEstoque::on_tableView_estoque_clicked(const QModelIndex &index)
{
    if (!modelEstoque || modelEstoque->rowCount() == 0)
        return;
    // The proxy may have sorted the rows, so the clicked index is mapped back before modelEstoque
    // is read.
    const int linha = proxyEstoque->mapToSource(index).row();
    auto valor = [this, linha](int coluna) { return modelEstoque->index(linha, coluna).data(); };
    // Column 14 is the package quantity. An empty or zero one becomes 1, which avoids a division
    // by zero and leaves the quantities in their own unit. With 12 per package, a stock of 30
    // shows as 2.5, and saving multiplies 2.5 by 12 to get 30 again.
    fatorEmbalagem = valor(14).toDouble();
    if (fatorEmbalagem == 0.0)
        fatorEmbalagem = 1.0;
    ui->label_item->setText(valor(3).toString());
    ui->lineEdit_qmin->setText(numeroTexto(valor(6).toDouble() / fatorEmbalagem, 2));
    ui->lineEdit_qopt->setText(numeroTexto(valor(7).toDouble() / fatorEmbalagem, 2));
    ui->lineEdit_quant->setText(numeroTexto(valor(8).toDouble() / fatorEmbalagem, 2));
    ui->label_embalagem->setText(QStringLiteral("Embalagem: %1 %2")
                                     .arg(numeroTexto(fatorEmbalagem, 2), valor(5).toString()));
    linhaEscolhida = linha;
    // The edit is tied to the row's id, not its position, so a filter change that reloads the list
    // before the save does not move it to another row.
    idEstoque = valor(0).toInt();
}

void MostrarEstoque::on_pushButton_atualizar_clicked()
{
    if (idEstoque == 0) {
        QMessageBox::information(this, kTituloAtualizar, QStringLiteral("Nenhum dado selecionado"));
        return;
    }
    double qmin = 0.0;
    double qopt = 0.0;
    double quant = 0.0;
    // All three fields are checked before the transaction opens, so bad input leaves the database
    // untouched and the typed text in place.
    if (!lerQuantidade(ui->lineEdit_qmin->text(), &qmin)
        || !lerQuantidade(ui->lineEdit_qopt->text(), &qopt)
        || !lerQuantidade(ui->lineEdit_quant->text(), &quant)) {
        QMessageBox::information(this, kTituloAtualizar, QStringLiteral("Erro na entrada de dados"));
        return;
    }
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    // The factor undoes the division made when the row was clicked. On failure the fields and the
    // chosen row are kept, so the user can try again.
    if (!QueryUtility::AtualizarItemEstoque(login, idEstoque, qmin * fatorEmbalagem,
                                            qopt * fatorEmbalagem, quant * fatorEmbalagem)
        || !db.commit()) {
        qCDebug(lcEstoque) << "MostrarEstoque: atualização desfeita" << db.lastError().text();
        db.rollback();
        QMessageBox::critical(this, kTituloAtualizar, Conexao::mensagemFalhaGravacao());
        return;
    }
    on_pushButton_limpar_clicked();
    AtualizarTela();
}

// An idEstoque of 0 is what makes the update button refuse. fatorEmbalagem may keep its old value,
// because the next click sets it before a save is possible again.
void MostrarEstoque::on_pushButton_limpar_clicked()
{
    ui->label_item->setText(QStringLiteral("[item]"));
    ui->lineEdit_qmin->clear();
    ui->lineEdit_qopt->clear();
    ui->lineEdit_quant->clear();
    idEstoque = 0;
    linhaEscolhida = -1;
}

void MostrarEstoque::on_checkBox_telegramdiario_stateChanged(int estado)
{
    alertaLigado = QString::number(estado);
    // Checking the box reports its own state (2) back here first; the text kept
    // is then that one, so a stored "1" is written back as "2".
    ui->checkBox_telegramdiario->setChecked(estado != 0);
    // The member is written, not estado: after a nested call it already holds the newer state, and
    // writing estado would put the old value back.
    QueryUtility::GravarConfig(TagConfig::alertaEstoqueTelegram, alertaLigado);
}

void MostrarEstoque::on_comboBox_alrtipo_activated(int)
{
    tipoAlerta = QString::number(ui->comboBox_alrtipo->currentData().toInt());
    QueryUtility::GravarConfig(TagConfig::tipoAlertaEstoque, tipoAlerta);
}
