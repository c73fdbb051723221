// Accounts payable: paying a bill from the 30-day list and the editor of the
// register (due date, amount, repetition, save, delete, clear).

#include "stock/contasapagar.h"
#include "ui_contasapagar.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_geral.h"
#include "stock/contasapagar_vencimento.h"
#include "stock/registro.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kTitulo = QStringLiteral("Contas a pagar");
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados");
}

// Pays the bill of the clicked row: one transaction adds a payment dated today and then closes or
// moves the bill. A monthly bill due 31/01/2024 stays open and becomes due 29/02/2024, while a
// one-off bill is marked paid.
void ContasaPagar::on_tableView_contas_doubleClicked(const QModelIndex &index)
{
    // The index belongs to the sorted proxy, so its row has to be mapped before the source model
    // is read. An index that maps to nothing gives row -1.
    const int linha = proxyContas->mapToSource(index).row();
    if (linha < 0)
        return;
    auto campo = [this, linha](int coluna) { return modelContas->index(linha, coluna).data(); };
    const int id = campo(0).toInt();
    const QDate vence = QDate::fromString(campo(1).toString(), QStringLiteral("dd/MM/yyyy"));
    const QString descricao = campo(2).toString();
    const double valorConta = campo(colunaValor).toDouble();
    // Kept as the raw number read from the table, so that the update below can compare it exactly
    // with what is stored.
    const qint64 vencimentoLido = campo(colunaVencimento).toLongLong();
    // Column 4 arrives as text because ModeloContas translates it, so it is turned back into a
    // number here.
    const int tipo = periodoDoTexto(campo(4).toString());
    const QDate proximo = proximoVencimento(vence, tipo);

    // Asked before the transaction starts, so none stays open while the user decides.
    if (!confirmar(QStringLiteral("Pagamento de conta?"), QStringLiteral("Confirma pagamento?")))
        return;

    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into contaspagas (data, observacao, valor) values (:data, :obs, :valor)"));
    query.bindValue(QStringLiteral(":data"), Relogio::agora().date().toString(QStringLiteral("yyyy-MM-dd")));
    query.bindValue(QStringLiteral(":obs"), descricao);
    query.bindValue(QStringLiteral(":valor"), arredondarCentavos(valorConta));
    bool ok = query.exec();
    qCDebug(lcEstoque) << "pagarConta2" << id << query.lastError().text();
    if (ok) {
        // Only a bill still open with the due date read: another station may
        // have paid it meanwhile.
        query.prepare(QStringLiteral("update contasapagar set pago=:pago, data=:proximo "
                                     "where id_conta=:id and pago=0 and data=:vencimento"));
        // A repeating bill keeps pago at 0 and gets its next date. A one-off bill gets 1, and its
        // date is written back as the same day.
        query.bindValue(QStringLiteral(":pago"), tipo == ContaUnica ? 1 : 0);
        query.bindValue(QStringLiteral(":proximo"), inicioDoDia(proximo));
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":vencimento"), vencimentoLido);
        // No affected row means the bill was paid, moved or deleted after the list was read. That
        // counts as a failure, although the statement itself ran, so the payment just inserted is
        // undone too.
        ok = query.exec() && query.numRowsAffected() == 1;
        qCDebug(lcEstoque) << "atualizarConta" << id << query.lastError().text();
    }
    if (ok)
        ok = db.commit();
    // Covers a failed insert, update or commit. The rollback keeps a payment from being left
    // without its change to the bill.
    if (!ok) {
        db.rollback();
        QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao(kErroGravacao));
    }
    // Read again after success and failure alike: after a clash with another station the list then
    // shows the bill's current state.
    lerContas30Dias();
    MostrarCadastroContas();
}

// Ignores its argument and takes the day from the widget, so it can also be called directly. For 5
// March 2024 the text is "05/03/2024 00:00:00"; parsing it gives local midnight, and its first ten
// characters go to the label.
void ContasaPagar::on_calendarWidget_clicked(const QDate &)
{
    const QDate dia = ui->calendarWidget->selectedDate();
    textoData = QString::asprintf("%02d/%02d/%04d 00:00:00", dia.day(), dia.month(), dia.year());
    vencimento = QDateTime::fromString(textoData, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    ui->label_data->setText(textoData.left(10));
    dataEscolhida = true;
}

void ContasaPagar::on_pushButton_hoje_clicked()
{
    ui->calendarWidget->setSelectedDate(Relogio::agora().date());
    // Setting the date from code does not emit clicked, so the slot is called here to record the
    // choice.
    on_calendarWidget_clicked(ui->calendarWidget->selectedDate());
}

void ContasaPagar::on_pushButton_valor_clicked()
{
    alterarValor(&valor, this);
    ui->pushButton_valor->setText(dinheiro(valor, QStringLiteral("R$")));
}

// Keeps the three buttons and periodo in step, both for a click and for a bill loaded from the
// list. setChecked does not emit clicked, so the radio slots are not entered again.
void ContasaPagar::escolherPeriodo(int p)
{
    ui->radioButton_unico->setChecked(p == ContaUnica);
    ui->radioButton_semanal->setChecked(p == ContaSemanal);
    ui->radioButton_mensal->setChecked(p == ContaMensal);
    periodo = p;
}

void ContasaPagar::on_radioButton_unico_clicked()
{
    escolherPeriodo(ContaUnica);
}

void ContasaPagar::on_radioButton_semanal_clicked()
{
    escolherPeriodo(ContaSemanal);
}

void ContasaPagar::on_radioButton_mensal_clicked()
{
    escolherPeriodo(ContaMensal);
}

// Loads the clicked bill into the editor. From then on idConta is not 0, so saving updates this
// bill and deleting acts on it.
void ContasaPagar::on_tableView_contasapagar_clicked(const QModelIndex &index)
{
    const int linha = proxyCadastro->mapToSource(index).row();
    if (linha < 0)
        return;
    auto campo = [this, linha](int coluna) { return modelCadastro->index(linha, coluna).data(); };
    // The bill brings its own due date, so it can be saved without a click on the calendar.
    dataEscolhida = true;
    vencimento = QDate::fromString(campo(1).toString(), QStringLiteral("dd/MM/yyyy")).startOfDay();
    const QString repeticao = campo(4).toString();
    // A number without a text shows as an empty cell, which periodoDoTexto would read as one-off.
    // The test leaves the editor's repetition as it was in that case.
    if (repeticao == QStringLiteral("Único") || repeticao == QLatin1String("Semanal")
        || repeticao == QLatin1String("Mensal"))
        escolherPeriodo(periodoDoTexto(repeticao));
    idConta = campo(0).toInt();
    ui->lineEdit_nome->setText(campo(2).toString());
    // Taken from the raw column; the formatted one, with its thousands separators, serves for the
    // button text.
    valor = campo(colunaValor).toDouble();
    ui->pushButton_valor->setText(QStringLiteral("R$") + campo(3).toString());
    // An overdue date lies before the calendar's minimum and cannot be selected there. The label
    // and the save use vencimento, which keeps the bill's own day.
    ui->calendarWidget->setSelectedDate(vencimento.date());
    ui->label_data->setText(vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_gravar->setText(QStringLiteral("Atualizar"));
    ui->checkBox_boleto->setChecked(campo(5).toString() == QStringLiteral("Boleto Bancário"));
}

void ContasaPagar::on_pushButton_gravar_clicked()
{
    // Compared in cents, so a fraction that comes to no cents counts as no amount.
    if (centavos(valor) == 0) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Digite um valor para a conta"));
        return;
    }
    // Tested through the flag because vencimento keeps its old value after the editor is cleared.
    if (!dataEscolhida) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Selecione uma Data"));
        return;
    }
    if (ui->lineEdit_nome->text().isEmpty()) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Corrija Descrição da conta"));
        return;
    }
    QSqlQuery query;
    // Both statements use the same placeholder names, so the binds after the branch serve either
    // one; the id is bound for the update alone. The update leaves pago untouched, and a new bill
    // starts open.
    if (idConta != 0) {
        query.prepare(QStringLiteral("update contasapagar set data=:data, observacao=:obs, valor=:valor, "
                                     "periodo=:periodo, modopagto=:modo where id_conta=:id"));
        query.bindValue(QStringLiteral(":id"), idConta);
    } else {
        query.prepare(QStringLiteral("insert into contasapagar (data, observacao, valor, periodo, modopagto, pago) "
                                     "values (:data, :obs, :valor, :periodo, :modo, 0)"));
    }
    query.bindValue(QStringLiteral(":data"), vencimento.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":obs"), ui->lineEdit_nome->text());
    query.bindValue(QStringLiteral(":valor"), arredondarCentavos(valor));
    query.bindValue(QStringLiteral(":periodo"), periodo);
    query.bindValue(QStringLiteral(":modo"), ui->checkBox_boleto->isChecked() ? 1 : 0);
    if (!query.exec()) {
        qCWarning(lcEstoque) << "gravarConta" << idConta << query.lastError().text();
        QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao(kErroGravacao));
        // Leaves before the editor is cleared, so what was typed stays for another try.
        return;
    }
    lerCadastro();
    MostrarCadastroContas();
    // Clearing resets idConta, so the next save makes a new bill and does not overwrite this one.
    on_pushButton_clicked();
}

void ContasaPagar::on_pushButton_2_clicked()
{
    if (idConta == 0) {
        QMessageBox::critical(this, QStringLiteral("Conta não encontrada"), QStringLiteral("Favor Selecionar Conta"));
        return;
    }
    if (confirmar(QStringLiteral("Apagar Conta?"), QStringLiteral("Confirma apagar conta?")))
        QueryUtility::DeleteIdTable(idConta, QStringLiteral("contasapagar"), QStringLiteral("id_conta"));
    // The list is read again and the editor cleared whether or not the deletion was confirmed.
    lerCadastro();
    MostrarCadastroContas();
    on_pushButton_clicked();
}

// Returns the editor to a new bill; saving and deleting also end here.
void ContasaPagar::on_pushButton_clicked()
{
    dataEscolhida = false;
    ui->lineEdit_nome->clear();
    ui->pushButton_valor->setText(QStringLiteral("Valor (R$)"));
    ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    valor = 0;
    idConta = 0;
    // textoData still holds the last day picked on the calendar, so the label goes back to it, but
    // with dataEscolhida off a date has to be picked again before saving.
    ui->label_data->setText(textoData.left(10));
    escolherPeriodo(ContaUnica);
    // This highlights today without emitting clicked, so it does not count as a chosen date.
    ui->calendarWidget->setSelectedDate(Relogio::agora().date());
    ui->checkBox_boleto->setChecked(false);
}
