/*
 * Lists the payments of one cash session, adds them up by card, PIX and cash, and queues the
 * session report for printing. The caller runs `setDados()` first and shows the dialog only if
 * `pronta()` is true. The payments model feeds both the table and the sums, so hidden columns
 * still count in the totals. The printer picked in the combo is kept in `impressora`, which the
 * print button uses.
 */
#include "cash/detalhesdiario.h"
#include "ui_detalhesdiario.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_impressao.h"
#include "data/tiposimpressao.h"
#include "printing/comboimpressoras.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSqlQueryModel>

namespace {
// Columns of QueryUtility::LerPagamentosFechamento.
const int kColPagamento = 1, kColSessao = 4, kColValor = 6, kColCodigo = 7;
// `MM` is the month and `mm` the minutes; without an AM/PM mark `hh` runs from 00 to 23.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy hh:mm");
}

DetalhesDiario::DetalhesDiario(QWidget *parent) : QDialog(parent), ui(new Ui::DetalhesDiario)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

// The two models are created without a parent, so they are deleted by hand; either may still be
// null when `setDados()` never ran or stopped early, and deleting null does nothing.
DetalhesDiario::~DetalhesDiario()
{
    delete ui;
    delete modelPagamentos;
    delete modelImpressoras;
}

// The two unnamed amounts are ignored: the totals shown come from the payment rows, not from the
// counted values the caller passes.
void DetalhesDiario::setDados(Login *c, int usuario, int fechamento, qint64 abertura,
                              qint64 horaFechamento, double, double)
{
    conexao = c;
    idUsuario = usuario;
    idFechamento = fechamento;
    if (!modelPagamentos)
        modelPagamentos = new QSqlQueryModel;
    pagamentosLidos = QueryUtility::LerPagamentosFechamento(idUsuario, idFechamento,
                                                            modelPagamentos, abertura,
                                                            horaFechamento);
    // Returning here leaves the labels, table and printer combo unfilled, which is why `pronta()`
    // must be checked before running the dialog.
    if (!pagamentosLidos) {
        QMessageBox::critical(this, QStringLiteral("Detalhes de Fechamento"),
                              Conexao::textoErroLeitura(QStringLiteral("os pagamentos do caixa")));
        return;
    }

    ui->label_abertura->setText(
        QStringLiteral("Abertura:%1").arg(QDateTime::fromSecsSinceEpoch(abertura).toString(kFormatoData)));
    // Equal times mean there is no separate closing time to show, as when both arrive as 0.
    if (abertura == horaFechamento)
        ui->label_fechamento->clear();
    else
        ui->label_fechamento->setText(QStringLiteral("Fechamento:%1").arg(
            QDateTime::fromSecsSinceEpoch(horaFechamento).toString(kFormatoData)));

    // The model goes in first because the view has no columns to size or hide until it has one.
    ui->tableView_detalhe->setModel(modelPagamentos);
    ui->tableView_detalhe->resizeColumnsToContents();
    // The view does not take ownership of a delegate, so the dialog is made its parent.
    ui->tableView_detalhe->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
    ui->tableView_detalhe->setColumnHidden(kColSessao, true);
    ui->tableView_detalhe->setColumnHidden(kColValor, true);
    ui->tableView_detalhe->setColumnHidden(kColCodigo, true);

    if (!modelImpressoras)
        modelImpressoras = new QSqlQueryModel;
    QueryUtility::LerImpressoras(conexao, modelImpressoras);
    impressora = montarComboImpressoras(LugarImpressao::FechamentoCaixa, modelImpressoras,
                                        ui->comboBox_admin);
    somarPagamentos();
}

// PIX is the brand whose code is "PIX", compared as the database compares it
// in the cash session screen's sums (letter case ignored).
void DetalhesDiario::somarPagamentos()
{
    SomaDinheiro cartao, pix, especie;
    for (int r = 0; r < modelPagamentos->rowCount(); ++r) {
        const QString tipo = modelPagamentos->index(r, kColPagamento).data().toString();
        const double valor = modelPagamentos->index(r, kColValor).data().toDouble();
        // PIX rows are also of type "Cartão" and are told apart by their code. Card rows of 30
        // (VISA) and 20 (pix) plus 50 in "Dinheiro" give card 30, PIX 20 and cash 50; a row of
        // another type enters none of the sums.
        if (tipo == QStringLiteral("Cartão")) {
            const QString codigo = modelPagamentos->index(r, kColCodigo).data().toString();
            if (codigo.compare(QLatin1String("PIX"), Qt::CaseInsensitive) == 0)
                pix += valor;
            else
                cartao += valor;
        } else if (tipo == QLatin1String("Dinheiro")) {
            especie += valor;
        }
    }
    ui->label_totalcartao->setText(QStringLiteral("Soma Cartão R$") + dinheiro(cartao.total()));
    ui->label_totaldinheiro->setText(QStringLiteral("Dinheiro R$") + dinheiro(especie.total()));
    ui->label_totalPix->setText(QStringLiteral("PIX R$") + dinheiro(pix.total()));
}

void DetalhesDiario::on_pushButton_ok_clicked()
{
    close();
}

// The job is queued before the print server is notified, so it is already there when the server
// looks.
void DetalhesDiario::on_pushButton_imprimir_clicked()
{
    inserirFilaImpressao(conexao, idFechamento, impressora, TipoImpressao::FechamentoCaixa, 0, 0,
                         QString());
    avisarServidorImpressao(impressora);
}

// The choice is saved for this host, then the combo is rebuilt so that `impressora` follows it. Qt
// emits `activated` only for a user's choice, so the rebuild does not call this slot again.
void DetalhesDiario::on_comboBox_admin_activated(int)
{
    QueryUtility::GravarImpressoraCombo(conexao, LugarImpressao::FechamentoCaixa, ui->comboBox_admin,
                                        gHostName);
    impressora = montarComboImpressoras(LugarImpressao::FechamentoCaixa, modelImpressoras,
                                        ui->comboBox_admin);
}
