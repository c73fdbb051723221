/*
 * Records money passed to couriers and handed back by them as signed rows of `transferencia`, and
 * shows the balance with the chosen courier. The confirm button checks the selection and the
 * amount, asks, and then has GravaTransf() run inside the transaction of the save object.
 * AtualizaTela() follows both endings: it reads the rows again through LerTransf() and adds up
 * their amounts. A return is stored as a negative amount, so a plain sum gives the balance.
 */
#include "cash/transferenciarecursos.h"
#include "ui_transferenciarecursos.h"

#include "cash/gravacaomovimento.h"
#include "cash/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "data/configsistema.h"
#include "data/queryutility_usuarios.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const int kEntregador = 16;
const QString kTitulo = QStringLiteral("Transferência");
}

TransferenciaRecursos::TransferenciaRecursos(QWidget *parent)
    : QDialog(parent), ui(new Ui::TransferenciaRecursos),
      gravacao(new GravacaoMovimento(this, {kTitulo, QStringLiteral("a transferência")})),
      modelEntregadores(new QSqlQueryModel), modelTransferencias(new QSqlQueryModel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    QueryUtility::LerUsuariosTipo(kEntregador, modelEntregadores);
    // Entry 0 is only a prompt, which is why the slots accept an index above 0 as a real choice.
    ui->comboBox_entregador->addItem(QStringLiteral("Entregadores"), 0);
    // Column 2 is the name, column 0 the user id.
    preencherCombo(ui->comboBox_entregador, 2, 0, modelEntregadores);
    ui->comboBox_operacao->addItem(QStringLiteral("Selecione Operação"), 0);
    ui->comboBox_operacao->addItem(QStringLiteral("Transferência para"), 1);
    // The data value 2 is what on_pushButton_clicked() tests to store the amount as negative.
    ui->comboBox_operacao->addItem(QStringLiteral("Devolução de "), 2);
}

TransferenciaRecursos::~TransferenciaRecursos()
{
    delete ui;
    delete modelEntregadores;
    delete modelTransferencias;
}

// Columns by name in the order the list shows them: the key, cashier and
// courier (hidden), the amount and the time, then the dispatch's columns.
bool TransferenciaRecursos::LerTransf(int idcaixa, int identrega, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The column order matters: AtualizaTela() sets headers, delegates and hidden columns by
    // position and sums column 3.
    query.prepare(QStringLiteral(
        "select id_transf, id_caixa, id_entrega, valor, horario, total, id_pedido, id_formapagto "
        "from transferencia where id_caixa=:idcaixa and id_entrega=:identrega and horario>=:horario"));
    query.bindValue(QStringLiteral(":idcaixa"), idcaixa);
    query.bindValue(QStringLiteral(":identrega"), identrega);
    // The lower time limit is worked out at each read, not kept from when the dialog was opened.
    query.bindValue(QStringLiteral(":horario"), inicioDia(lerHoraAbertura()));
    if (!query.exec()) {
        qCWarning(lcCaixa) << "LerTransf" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

bool TransferenciaRecursos::GravaTransf(int idcaixa, int identrega, double valor)
{
    // Uses the default connection, the one gravarMovimento() opened the transaction on, so this
    // insert is undone with it. The key and the dispatch's columns are not given and are left to
    // the table's defaults.
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, horario) "
                                 "values (:idcaixa, :identrega, :valor, :horario)"));
    query.bindValue(QStringLiteral(":idcaixa"), idcaixa);
    query.bindValue(QStringLiteral(":identrega"), identrega);
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":horario"), Relogio::agoraSegundos());
    if (!query.exec()) {
        qCWarning(lcCaixa) << "GravaTransf" << query.lastError().text();
        return false;
    }
    // True lets the save go on to its commit; the row is not final yet.
    return true;
}

void TransferenciaRecursos::done(int resultado)
{
    if (gravacao->recusar())
        return;
    QDialog::done(resultado);
}

void TransferenciaRecursos::on_pushButton_2_clicked()
{
    // close() on a visible dialog ends in done(), so this button is also held back while a save is
    // unknown.
    close();
}

void TransferenciaRecursos::AtualizaTela()
{
    const int entregador = ui->comboBox_entregador->currentData().toInt();
    // Reads with the same cashier id that the save writes, so a new transfer appears in the list.
    LerTransf(gIdUsuario, entregador, modelTransferencias);
    ui->tableView_detalhe->setModel(modelTransferencias);
    modelTransferencias->setHeaderData(3, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modelTransferencias->setHeaderData(4, Qt::Horizontal, QStringLiteral("Horário"));
    ui->tableView_detalhe->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
    ui->tableView_detalhe->setItemDelegateForColumn(4, new DateFormatDelegate(this));
    for (int c = 0; c < 3; ++c)
        ui->tableView_detalhe->setColumnHidden(c, true);
    ui->tableView_detalhe->resizeColumnsToContents();
    SomaDinheiro saldo;
    // Transferring 100.00 and getting 30.00 back leaves rows of 100 and -30, and a balance of
    // 70.00.
    for (int r = 0; r < modelTransferencias->rowCount(); ++r)
        saldo += modelTransferencias->index(r, 3).data().toDouble();
    ui->label_saldo->setText(dinheiro(saldo.total()));
}

void TransferenciaRecursos::on_comboBox_entregador_activated(int index)
{
    if (index > 0)
        AtualizaTela();
    else
        modelTransferencias->clear();
}

void TransferenciaRecursos::on_pushButton_clicked()
{
    if (gravacao->recusar())
        return;
    // The test also covers -1, the index of a combo box with nothing selected.
    if (ui->comboBox_entregador->currentIndex() <= 0 || ui->comboBox_operacao->currentIndex() <= 0) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Selecione operação e/ou entregador!"));
        return;
    }
    bool ok = false;
    double valor = lerDinheiro(ui->lineEdit->text(), &ok);
    if (!ok) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Corrija valor digitado!"));
        return;
    }
    const QString entregador = ui->comboBox_entregador->currentText();
    const bool devolucao = ui->comboBox_operacao->currentData().toInt() == 2;
    // The question is put while the amount still has the sign typed; the direction is told by the
    // wording alone.
    const QString pergunta = devolucao ? QStringLiteral("Receber %1 de %2?")
                                       : QStringLiteral("Transferir %1 para %2?");
    if (!confirmar(kTitulo, pergunta.arg(textoReais(valor), entregador)))
        return;
    // Turned only after the confirmation, and before the lambda below copies it.
    if (devolucao)
        valor = -valor;
    const int idEntrega = ui->comboBox_entregador->currentData().toInt();
    // Serves both endings, so the list is read again whether or not the row was kept. It uses the
    // courier selected when it runs, which after a delayed check may not be the one saved.
    const auto atualizar = [this] { AtualizaTela(); };
    // Courier and amount are copied, so later changes on the screen do not affect the write. No
    // refusal text is set, so a failed insert gives the usual message.
    gravacao->gravar([this, idEntrega, valor](QString *) {
        return GravaTransf(gIdUsuario, idEntrega, valor);
    }, atualizar, atualizar);
}
