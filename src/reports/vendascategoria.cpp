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

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QSqlRecord>

VendasCategoria::VendasCategoria(QWidget *parent)
    : QDialog(parent), ui(new Ui::VendasCategoria)
{
    ui->setupUi(this);
}

VendasCategoria::~VendasCategoria()
{
    delete ui;
}

void VendasCategoria::setupData(Login *login, const QString &print)
{
    impressora = print;
    conexao = login;
    lerFechamento();
    ui->tableView_fechamento->setModel(modelFechamentos);
    for (int c = 0; c < 3; ++c)
        ui->tableView_fechamento->setColumnHidden(c, true);
    if (!modelCategorias)
        modelCategorias = new QSqlQueryModel(this);
    escolherSessao(0);
}

// The last 60 sessions, newest first.
bool VendasCategoria::lerFechamento()
{
    if (!modelFechamentos)
        modelFechamentos = new QSqlQueryModel(this);
    lerUltimosFechamentos(conexao, 60, modelFechamentos);
    return false;
}

void VendasCategoria::escolherSessao(int linha)
{
    const QSqlRecord r = linha < modelFechamentos->rowCount() ? modelFechamentos->record(linha)
                                                              : QSqlRecord();
    idFechamento = r.value(0).toInt();
    const qint64 abertura = r.value(1).toLongLong();
    const qint64 fechamento = r.value(2).toLongLong();
    dataAbertura = r.value(3).toString();
    horaAbertura = r.value(4).toString();
    ui->label_data->setText(dataAbertura);
    ui->label_hora->setText(horaAbertura);
    lerVendasCategoria(conexao, idFechamento, abertura, fechamento, modelCategorias);
    ui->tableView_totalcategoria->setModel(modelCategorias);
}

void VendasCategoria::on_tableView_fechamento_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        escolherSessao(index.row());
}

void VendasCategoria::on_pushButton_imprimir_clicked()
{
    const QString texto = QStringLiteral("Relatório por Categoria\nData: %1\n")
                              .arg(Relogio::agora().toString(QStringLiteral("dd/MM/yyyy")));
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
    avisarServidorImpressao(prt);
    return false;
}
