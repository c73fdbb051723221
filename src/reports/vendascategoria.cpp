/*
 * Shows the sales per category of one cash session and queues that report for printing.
 * setupData() has to run first: it stores the connection and the printer, creates the models and
 * opens the first session of the list. A double click on another session goes through the same
 * escolherSessao(), which loads the figures and remembers the session's id. The print button works
 * from that remembered id, not from the row selected in the list.
 */
#include "reports/vendascategoria.h"
#include "ui_vendascategoria.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_impressao.h"
#include "data/tiposimpressao.h"
#include "printing/relatoriosimpressao.h"
#include "printing/saidaimpressao.h"
#include "reports/registro.h"
#include "widgets/listadesatualizada.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QSqlRecord>

VendasCategoria::VendasCategoria(QWidget *parent)
    : QDialog(parent), ui(new Ui::VendasCategoria)
{
    ui->setupUi(this);
    // Needs the label, which exists only after setupUi().
    desatualizada.reset(new ListaDesatualizada(ui->label_desatualizada));
}

// `ui` holds just the pointers; the widgets belong to the dialog and go with it. The destructor
// stays in this file because the unique_ptr needs the full ListaDesatualizada type, which the
// header only declares.
VendasCategoria::~VendasCategoria()
{
    delete ui;
}

void VendasCategoria::setupData(Login *login, const QString &print)
{
    impressora = print;
    conexao = login;
    // Created once and reused, so calling setupData() again does not pile up models under the
    // dialog.
    if (!modelCategorias)
        modelCategorias = new QSqlQueryModel(this);
    ui->tableView_totalcategoria->setModel(modelCategorias);
    ui->label_data->clear();
    ui->label_hora->clear();
    const bool lido = lerFechamento();
    ui->tableView_fechamento->setModel(modelFechamentos);
    // The first three columns serve only escolherSessao(), which takes the session's id and the
    // two numbers for the sales query from them. They are hidden after setModel(), as the view has
    // no columns to hide before it.
    for (int c = 0; c < 3; ++c)
        ui->tableView_fechamento->setColumnHidden(c, true);
    // Headers such as "Data Fechamento" whole.
    ui->tableView_fechamento->resizeColumnsToContents();
    if (!lido) {
        // An empty list would read as a store without cash sessions.
        desatualizada->falhou();
        avisarFalhaLeitura(QStringLiteral("as sessões de caixa"));
        return;
    }
    escolherSessao(0);
}

// The last 60 sessions, newest first. False when they could not be read.
bool VendasCategoria::lerFechamento()
{
    if (!modelFechamentos)
        modelFechamentos = new QSqlQueryModel(this);
    return lerUltimosFechamentos(conexao, 60, modelFechamentos);
}

void VendasCategoria::escolherSessao(int linha)
{
    // With no such row the empty record gives id 0 and empty texts, so an empty list passes
    // through the code below as "no session".
    const QSqlRecord r = linha < modelFechamentos->rowCount() ? modelFechamentos->record(linha)
                                                              : QSqlRecord();
    const int id = r.value(0).toInt();
    if (id != 0 && !lerVendasCategoria(conexao, id, r.value(1).toLongLong(),
                                       r.value(2).toLongLong(), modelCategorias)) {
        // Leaves before the id and the labels change, so the print button still refers to the
        // session whose labels are on screen.
        desatualizada->falhou();
        avisarFalhaLeitura(QStringLiteral("as vendas por categoria"));
        return;
    }
    // No query ran for id 0, so the figures of an earlier session have to be cleared here.
    if (id == 0)
        modelCategorias->clear();
    ui->tableView_totalcategoria->resizeColumnsToContents();
    idFechamento = id;
    dataAbertura = r.value(3).toString();
    horaAbertura = r.value(4).toString();
    ui->label_data->setText(dataAbertura);
    ui->label_hora->setText(horaAbertura);
    desatualizada->lida();
}

void VendasCategoria::avisarFalhaLeitura(const QString &oque)
{
    qCWarning(lcRelatorios) << "Total por Categoria: leitura falhou:" << oque;
    QMessageBox::critical(this, QStringLiteral("Total por Categoria"),
                          Conexao::textoErroLeitura(oque));
}

void VendasCategoria::on_tableView_fechamento_doubleClicked(const QModelIndex &index)
{
    // The view shows modelFechamentos directly, without a sorting proxy, so the view's row is also
    // the model's row.
    if (index.isValid())
        escolherSessao(index.row());
}

void VendasCategoria::on_pushButton_imprimir_clicked()
{
    const QString texto = QStringLiteral("Relatório por Categoria\nData: %1\n")
                              .arg(Relogio::agora().toString(QStringLiteral("dd/MM/yyyy")));
    // The id is 0 until a session has been loaded, and then nothing is queued.
    imprimirRelatorioCategoria(impressora, TipoImpressao::VendasCategoria, idFechamento);
    qCDebug(lcRelatorios) << texto;
}

// Queues the report for the printer of `prt` and, in trigger mode 3, tells the
// print server. Nothing is queued for no session or an unknown printer.
bool VendasCategoria::imprimirRelatorioCategoria(const QString &prt, int modo, int idSessao)
{
    if (idSessao == 0)
        return false;
    const QString titulo = QStringLiteral("Imprimir");
    const int idImpressora = QueryUtility::LerIdImpressora(conexao, prt);
    if (idImpressora == 0) {
        QMessageBox::warning(this, titulo, QStringLiteral("Impressora não encontrada!"));
        return false;
    }
    if (!QueryUtility::InsertFilaImpressao(conexao, idImpressora, idSessao, QString(), modo, 0, 0,
                                           QString())) {
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
        return false;
    }
    // Reached only once the job is in the queue, so the server is not told about a job that was
    // not stored.
    avisarServidorImpressao(prt);
    return false;
}
