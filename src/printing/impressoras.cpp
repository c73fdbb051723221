/*
 * Registers, edits, detects and deletes the printers kept in the table impressoras. Rows are read
 * into m_impressoras and copied from there to the table widget, so a change goes to the database
 * first and comes back through lerImpressoras and MostrarImpressoras. A click on a row keeps its
 * index and id; while the index is -1, saving inserts a printer instead of updating one. The
 * sector check boxes are stored as a number after a colon in the path. Each change ends in
 * impressorasMudaram, which refreshes the routing combos.
 */
#include "impressoras.h"
#include "ui_impressoras.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/tiposimpressao.h"
#include "printing/impressorassistema.h"
#include "printing/registro.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Columns of the printer model, as the table shows them.
enum ColunaImpressora {
    // The order is that of the select in lerImpressoras, since the same index addresses the query
    // record and the table widget. A column added to one must be added to the other in the same
    // place.
    ColNomeSistema = 0, ColPrinterName, ColId, ColHost, ColPath, ColFabricante, ColModelo,
    ColGaveta, ColunasImpressora
};

const QString kTituloAtualizar = QStringLiteral("Atualizar Impressoras");
const QString kTituloApagar = QStringLiteral("Apagar Impressora");

} // namespace

Impressoras::Impressoras(QWidget *parent)
    : QDialog(parent), ui(new Ui::Impressoras)
{
    // Must come first: it creates the fields the next two calls fill and connects the on_... slots
    // by name.
    ui->setupUi(this);
    atualizaServers();
    lerLarguraSistema();
}

Impressoras::~Impressoras()
{
    delete ui;
}

// Takes the login the routing code needs, so it has to run before the combos are used. The
// printers are read before they are shown, because MostrarImpressoras draws from the model alone.
void Impressoras::IniciarTela(Login *login)
{
    m_login = login;
    lerImpressoras();
    MostrarImpressoras();

    ui->comboBox_modelo->clear();
    // Items are added in number order, so an item's index equals its data. Saving stores the data
    // in fabricante, and a click restores it as an index.
    for (int modelo = 0; modelo < ModeloImpressora::Quantidade; ++modelo)
        ui->comboBox_modelo->addItem(ModeloImpressora::nome(modelo), modelo);

    iniciarRoteamento();
    ui->tabWidget->setCurrentWidget(ui->tab_1);

    // In retail the sector boxes are hidden and "Cupom" is locked on. A disabled box still counts
    // as checked in mascaraSetores.
    if (gTipoLoja == 1) {
        ui->checkBox_chapa->hide();
        ui->checkBox_cozinha->hide();
        ui->checkBox_bebidas->hide();
        ui->checkBox_principal->setChecked(true);
        ui->checkBox_principal->setEnabled(false);
    }
}

void Impressoras::lerImpressoras()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select nome_sistema, printer_name, id_impressora, hostname, path,"
                                 " fabricante, modelo, gaveta from impressoras"));
    executarSempreNoModelo(query, &m_impressoras);
    // QSqlQueryModel can fetch rows in batches, and the loops over this model trust rowCount() to
    // cover the whole result.
    lerTodasLinhas(&m_impressoras);
}

// Redraws the table from m_impressoras without querying; call lerImpressoras first to show fresh
// data. The text fields are emptied as well, but the check boxes are left to limparSetores.
void Impressoras::MostrarImpressoras()
{
    QTableWidget *tabela = ui->tableWidget_impressoras;
    tabela->clear();
    tabela->setRowCount(m_impressoras.rowCount());
    tabela->setColumnCount(ColunasImpressora);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Nome Sistema"), QStringLiteral("Impressora"),
                                       QString(), QStringLiteral("Host Name"),
                                       QStringLiteral("Caminho"), QString(),
                                       QStringLiteral("Modelo"), QStringLiteral("Gaveta")});
    // The two columns are hidden rather than left out, which keeps the table's column numbers
    // equal to the enum.
    tabela->setColumnHidden(ColId, true);
    tabela->setColumnHidden(ColFabricante, true);
    for (int linha = 0; linha < m_impressoras.rowCount(); ++linha) {
        const QSqlRecord r = m_impressoras.record(linha);
        for (int coluna = 0; coluna < ColunasImpressora; ++coluna) {
            // The id is blanked in the table and read from the model when needed. The fabricante
            // text is kept although hidden, because a click reads it back from the cell.
            QString texto = r.value(coluna).toString();
            if (coluna == ColId)
                texto.clear();
            else if (coluna == ColGaveta)
                texto = r.value(coluna).toInt() != 0 ? QStringLiteral("Sim") : QStringLiteral("Não");
            // The table widget takes ownership of the item; clear() deletes it at the next redraw.
            tabela->setItem(linha, coluna, new QTableWidgetItem(texto));
        }
    }
    tabela->resizeColumnsToContents();
    ui->lineEdit_printername->clear();
    ui->lineEdit_hostname->clear();
    ui->lineEdit_path->clear();
    ui->comboBox_modelo->setCurrentIndex(0);
}

// Loads the selected row into the form and marks it for the next save or delete. With several
// cells selected, the last one visited decides; with none, the form stays as it was.
void Impressoras::on_tableWidget_impressoras_clicked(const QModelIndex &)
{
    QTableWidget *tabela = ui->tableWidget_impressoras;
    const QModelIndexList selecao = tabela->selectionModel()->selectedIndexes();
    for (const QModelIndex &celula : selecao) {
        const int linha = celula.row();
        m_linhaSelecionada = linha;
        auto texto = [tabela, linha](int coluna) {
            const QTableWidgetItem *item = tabela->item(linha, coluna);
            return item ? item->text() : QString();
        };
        ui->lineEdit_printername->setText(texto(ColPrinterName));
        ui->lineEdit_hostname->setText(texto(ColHost));
        // The stored path is "device:mask": "COM1:3" gives the device "COM1" and the mask 3. A
        // path without a colon, such as a detected printer's empty one, counts as "Cupom" only.
        const QStringList caminho = texto(ColPath).split(QLatin1Char(':'));
        ui->lineEdit_path->setText(caminho.value(0));
        const int mascara = caminho.size() >= 2 ? caminho.at(1).toInt() : SetorPreparo::Cupom;
        ui->comboBox_modelo->setCurrentIndex(texto(ColFabricante).toInt());
        // The drawer flag comes from the model, since the table cell holds "Sim" or "Não" instead
        // of the number.
        const QSqlRecord r = m_impressoras.record(linha);
        m_impressoraSelecionada = r.value(ColId).toInt();
        ui->checkBox_gaveta->setChecked(r.value(ColGaveta).toInt() != 0);
        ui->checkBox_principal->setChecked(mascara & SetorPreparo::Cupom);
        ui->checkBox_chapa->setChecked(mascara & SetorPreparo::Chapa);
        ui->checkBox_cozinha->setChecked(mascara & SetorPreparo::Cozinha);
        ui->checkBox_bebidas->setChecked(mascara & SetorPreparo::Bebidas);
    }
}

// Joins the checked sectors into one bit mask, the reverse of the decoding done on a row click. No
// box checked gives 0.
int Impressoras::mascaraSetores() const
{
    return (ui->checkBox_principal->isChecked() ? SetorPreparo::Cupom : 0)
        | (ui->checkBox_chapa->isChecked() ? SetorPreparo::Chapa : 0)
        | (ui->checkBox_cozinha->isChecked() ? SetorPreparo::Cozinha : 0)
        | (ui->checkBox_bebidas->isChecked() ? SetorPreparo::Bebidas : 0);
}

void Impressoras::limparSetores()
{
    ui->checkBox_gaveta->setChecked(false);
    // In retail the locked "Cupom" box stays checked: every printer prints the main ticket.
    ui->checkBox_principal->setChecked(gTipoLoja == 1);
    ui->checkBox_chapa->setChecked(false);
    ui->checkBox_cozinha->setChecked(false);
    ui->checkBox_bebidas->setChecked(false);
}

// Looks for an exact nome_sistema match in the rows last read, so callers reread the model first
// to see recent inserts.
bool Impressoras::nomeRegistrado(const QString &nome) const
{
    for (int linha = 0; linha < m_impressoras.rowCount(); ++linha) {
        if (m_impressoras.record(linha).value(ColNomeSistema).toString() == nome)
            return true;
    }
    return false;
}

void Impressoras::on_pushButton_salvar_clicked()
{
    const QString nome = ui->lineEdit_printername->text();
    // A new printer needs a name because it also becomes nome_sistema.
    if (m_linhaSelecionada < 0 && nome.isEmpty()) {
        QMessageBox::critical(this, kTituloAtualizar, QStringLiteral("Nenhuma impressora selecionada"));
        return;
    }
    // The mask is joined to the device here and split off again on a click: "COM1" with mask 3 is
    // stored as "COM1:3".
    const QString path = QStringLiteral("%1:%2").arg(ui->lineEdit_path->text()).arg(mascaraSetores());
    const int indice = ui->comboBox_modelo->currentData().toInt();
    const QString modelo = ui->comboBox_modelo->currentText();
    const bool gaveta = ui->checkBox_gaveta->isChecked();

    bool ok = false;
    if (m_linhaSelecionada >= 0) {
        if (QTableWidgetItem *item = ui->tableWidget_impressoras->item(m_linhaSelecionada, ColPrinterName))
            item->setText(nome);
        QSqlQuery query;
        // nome_sistema is left out on purpose of the update: jobs find their printer by it, so
        // editing changes just the displayed name.
        query.prepare(QStringLiteral(
            "update impressoras set printer_name=:nome, hostname=:host, path=:path,"
            " fabricante=:indice, modelo=:modelo, gaveta=:gaveta where id_impressora=:id "));
        query.bindValue(QStringLiteral(":nome"), nome);
        query.bindValue(QStringLiteral(":host"), ui->lineEdit_hostname->text());
        query.bindValue(QStringLiteral(":path"), path);
        query.bindValue(QStringLiteral(":indice"), indice);
        query.bindValue(QStringLiteral(":modelo"), modelo);
        query.bindValue(QStringLiteral(":gaveta"), gaveta ? 1 : 0);
        query.bindValue(QStringLiteral(":id"), m_impressoraSelecionada);
        ok = query.exec();
    } else {
        // Jobs find their printer by nome_sistema: a second printer of the same
        // name would never get a job.
        lerImpressoras();
        if (nomeRegistrado(nome)) {
            QMessageBox::critical(this, kTituloAtualizar,
                                  QStringLiteral("Já existe uma impressora com este nome!"));
            return;
        }
        ok = InserirImpressora(nome, ui->lineEdit_hostname->text(), path, indice, modelo, gaveta);
    }
    // A failed write is reported, and the form is still reset and the table reread, so the screen
    // shows what the database holds.
    if (!ok) {
        qCWarning(lcImpressao) << "falha ao gravar impressora" << m_impressoraSelecionada;
        QMessageBox::critical(this, kTituloAtualizar, Conexao::mensagemFalhaGravacao());
    }
    // Back to insert mode: without a new click, the next save adds a printer.
    m_linhaSelecionada = -1;
    limparSetores();
    lerImpressoras();
    MostrarImpressoras();
    impressorasMudaram();
}

// Inserts one row and returns whether the statement ran; reporting and rereading the model are up
// to the caller. The one bound :nome fills both nome_sistema and printer_name, which can differ
// after a later edit.
bool Impressoras::InserirImpressora(const QString &nome, const QString &host, const QString &path,
                                    int indice, const QString &modelo, bool gaveta)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "INSERT INTO impressoras (nome_sistema, printer_name, hostname, path, fabricante, modelo,"
        " gaveta) VALUES(:nome, :nome, :host, :path, :indice, :modelo, :gaveta)"));
    // Empty texts are stored empty, not NULL.
    auto texto = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    query.bindValue(QStringLiteral(":nome"), texto(nome));
    query.bindValue(QStringLiteral(":host"), texto(host));
    query.bindValue(QStringLiteral(":path"), texto(path));
    query.bindValue(QStringLiteral(":indice"), indice);
    query.bindValue(QStringLiteral(":gaveta"), gaveta ? 1 : 0);
    query.bindValue(QStringLiteral(":modelo"), texto(modelo));
    return query.exec();
}

// Registers under this host the system printers whose names are not in the table yet. They get an
// empty path, which the print worker takes as a system printer. A failed insert is logged and the
// loop goes on with the next name.
void Impressoras::on_pushButton_detectar_clicked()
{
    lerImpressoras();
    const QStringList nomes = nomesImpressorasSistema();
    for (const QString &nome : nomes) {
        if (nomeRegistrado(nome))
            continue;
        if (!InserirImpressora(nome, gHostName, QString(), 0, QString(), false))
            qCWarning(lcImpressao) << "falha ao registrar impressora detectada";
        // Reread after each insert so that a name listed twice is found by nomeRegistrado the
        // second time and skipped.
        lerImpressoras();
    }
    m_linhaSelecionada = -1;
    MostrarImpressoras();
    impressorasMudaram();
}

// Deletes the selected printer after confirmation. The result is kept while the screen is
// refreshed, so the error box appears over an up-to-date table.
void Impressoras::on_pushButton_detectar_2_clicked()
{
    if (m_linhaSelecionada < 0) {
        QMessageBox::critical(this, kTituloApagar, QStringLiteral("Nenhuma impressora selecionada"));
        return;
    }
    if (!confirmar(kTituloApagar, QStringLiteral("Confirma apagar impressora selecionada?")))
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from impressoras where id_impressora=:id "));
    query.bindValue(QStringLiteral(":id"), m_impressoraSelecionada);
    const bool ok = query.exec();
    lerImpressoras();
    // Only the row index is reset; the id stays and is still valid for the log message below.
    m_linhaSelecionada = -1;
    limparSetores();
    MostrarImpressoras();
    impressorasMudaram();
    if (!ok) {
        qCWarning(lcImpressao) << "falha ao apagar impressora" << m_impressoraSelecionada;
        QMessageBox::critical(this, kTituloApagar, Conexao::mensagemFalhaGravacao());
    }
}

// Fills the field only; the host name is stored when the printer is saved.
void Impressoras::on_pushButton_cadHost_clicked()
{
    ui->lineEdit_hostname->setText(gHostName);
}
