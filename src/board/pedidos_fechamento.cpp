// "Fechamento de Caixa": the cash sessions waiting for approval, the figures
// of the chosen one, the couriers' fees and transfers, and the approval.

#include "board/pedidos.h"
#include "ui_pedidos.h"

#include "board/registro.h"
#include "core/dinheiro.h"
#include "core/sistema.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pessoal.h"
#include "messaging/telegrambot.h"
#include "widgets/delegates.h"
#include "widgets/listadesatualizada.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const int kRetiradasCaixa = 3;   // withdrawal kinds that leave the drawer

// Columns of the courier and transfer lists.
enum : int { EntregadorId = 0, EntregadorNome = 1, EntregadorTotal = 2 };
enum : int { TransfNome = 0, TransfValor = 1, TransfId = 2 };

const QString kVermelho = QStringLiteral("QLabel{ background-color: red }");
const QString kVerde = QStringLiteral("QLabel{ background-color: green }");
const QString kSemValor = QStringLiteral("(R$)");

// Reads one cell as a number. A NULL, a row outside the model or text that is not a plain number
// gives 0 without any error, so give it numeric columns, not the ones written by format().
double valorDe(const QSqlQueryModel *model, int linha, int coluna)
{
    return model->index(linha, coluna).data().toDouble();
}

} // namespace

// Fills the model with up to 100 sessions, newest first, in the given approval state and with a
// time strictly after horario; 0 and 0 list the sessions still waiting for approval. The result is
// false when the read fails, and the caller must test it before touching the view.
bool Pedidos::LerFechamentosCaixa(QSqlQueryModel *model, int aprovado, qint64 horario)
{
    // An open session has its sales written only when the cashier counts: its
    // sales so far are summed from its payments.
    const QString pix = QueryUtility::vendasSessaoSql(2, QStringLiteral("vendapix"));
    // The PIX columns as the database writes them, then as numbers for the figures.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select usuario.nome, fechamentocaixa.horario, abertura, total_cartao, %1, "
        "total_dinheiro, %2, usuario.id_usuario, id_fechacaixa, id_gerente, "
        "user_gerente, hor_abertura, format(totalpix, 2), format(%3, 2), "
        "round(totalpix, 2), round(%3, 2) "
        "from fechamentocaixa inner join usuario on fechamentocaixa.id_usuario=usuario.id_usuario "
        "where aprovado=:aprovado and fechamentocaixa.horario>:horario "
        "order by fechamentocaixa.horario desc limit 100")
                      .arg(QueryUtility::vendasSessaoSql(3, QStringLiteral("venda_cartao")),
                           QueryUtility::vendasSessaoSql(1, QStringLiteral("venda_dinheiro")), pix));
    query.bindValue(QStringLiteral(":aprovado"), aprovado);
    query.bindValue(QStringLiteral(":horario"), horario);
    return executarNoModelo(query, model, false, "FechamentoCaixa");
}

// Has to run after the read and after setModel: setHeaderData refuses a column that does not exist
// yet, and the hiding loop takes its column count from the loaded model.
void Pedidos::formatarFechamentos(QTableView *view, const QString &tituloHorario)
{
    auto *model = qobject_cast<QSqlQueryModel *>(view->model());
    if (!model)
        return;
    const QStringList titulos = {QStringLiteral("Caixa"),
                                 tituloHorario,
                                 QStringLiteral("Troco (R$)"),
                                 QStringLiteral("Recebimento\nem cartão (R$)"),
                                 QStringLiteral("Vendas\nem cartão (R$)"),
                                 QStringLiteral("Recebimento\nem dinheiro (R$)"),
                                 QStringLiteral("Vendas\nem dinheiro (R$)")};
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    model->setHeaderData(UserGerente, Qt::Horizontal, QStringLiteral("Gerente"));
    model->setHeaderData(RecebPixTexto, Qt::Horizontal, QStringLiteral("Recebimento\nem Pix (R$)"));
    model->setHeaderData(VendaPixTexto, Qt::Horizontal, QStringLiteral("Vendas\nem Pix (R$)"));

    // The delegate on Horario stands as the sign that all six are installed. Without this test a
    // refresh would create six more, which live as long as the view because it is their parent.
    if (!view->itemDelegateForColumn(Horario)) {
        view->setItemDelegateForColumn(Horario, new DateFormatDelegate(view));
        for (int c = Abertura; c <= VendaDinheiro; ++c)
            view->setItemDelegateForColumn(c, new NumberFormatDelegate(view));
    }
    view->setWordWrap(true);
    // The hidden ids, opening time and numeric PIX copies stay in the model for the click slot.
    // The PIX text columns lie between the two hidden ranges and are the ones shown.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, (c >= IdUsuario && c <= HorAbertura) || c >= RecebPixValor);
}

void Pedidos::on_pushButton_atualizar_clicked()
{
    // A failed read keeps the lists and the chosen session as they were,
    // marked as not current: old rows must not pass for the present.
    if (!LerFechamentosCaixa(modelFechamentos, 0, 0)) {
        fechamentosDesatualizados->falhou();
        QMessageBox::critical(this, QStringLiteral("Fechamento de Caixa"),
                              Conexao::textoErroLeitura(QStringLiteral("os caixas a aprovar")));
        return;
    }
    // The transfers on screen belong to the session chosen before, so they go once the new list is
    // in. Clearing waits until after the early return, which must leave the old screen whole.
    modelTransferencias->clear();
    ui->tableView_fechamentodecaixa->setModel(modelFechamentos);
    formatarFechamentos(ui->tableView_fechamentodecaixa, QStringLiteral("Abertura"));

    const bool entregadores = lerEntregadores();
    LimparValores();
    if (!entregadores) {
        fechamentosDesatualizados->falhou();
        QMessageBox::critical(this, QStringLiteral("Fechamento de Caixa"),
                              Conexao::textoErroLeitura(QStringLiteral("as taxas dos entregadores")));
        return;
    }
    // Reached only when both reads worked, so new sessions are not marked current beside courier
    // fees that failed to load.
    fechamentosDesatualizados->lida();
}

// Sums the delivery fees per courier from the moment inicioDia gives, whatever session is chosen.
// Orders without a courier are left out, and the inner join drops those whose courier has no user
// row. The view is set up even after a failed read; the result tells the caller.
bool Pedidos::lerEntregadores()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido.id_entrega, usuario.nome, sum(pedido.entrega) as total from pedido "
        "inner join usuario on pedido.id_entrega=usuario.id_usuario "
        "where pedido.id_entrega>0 and pedido.horario>:inicio "
        "group by pedido.id_entrega, usuario.nome order by total asc"));
    query.bindValue(QStringLiteral(":inicio"), inicioDia(horaAbertura));
    const bool lido = executarNoModelo(query, modelEntregadores, false, "LerEntregadores");

    modelEntregadores->setHeaderData(EntregadorNome, Qt::Horizontal, QStringLiteral("Entregador"));
    modelEntregadores->setHeaderData(EntregadorTotal, Qt::Horizontal, QStringLiteral("Total (R$)"));
    ui->tableView_entregadores->setModel(modelEntregadores);
    ui->tableView_entregadores->setColumnHidden(EntregadorId, true);
    if (!ui->tableView_entregadores->itemDelegateForColumn(EntregadorTotal))
        ui->tableView_entregadores->setItemDelegateForColumn(
            EntregadorTotal, new NumberFormatDelegate(ui->tableView_entregadores));
    return lido;
}

// Works in two modes. With id_entregador 0 it takes the transfers of the cashier id_caixa;
// otherwise it takes those of that courier, whichever cashier they belong to. The lower bound is
// the parameter horaAbertura, which hides the name lerEntregadores uses, while the upper bound is
// the member fimFechamento that the session click sets before calling here.
void Pedidos::LerTransfEntregadores(int id_entregador, int id_caixa, qlonglong horaAbertura)
{
    QSqlQuery query;
    const QString filtro = id_entregador == 0 ? QStringLiteral("transferencia.id_caixa=:id")
                                              : QStringLiteral("transferencia.id_entrega=:id");
    query.prepare(QStringLiteral(
        "select usuario.nome, sum(transferencia.valor) as total, transferencia.id_entrega "
        "from transferencia inner join usuario on transferencia.id_entrega=usuario.id_usuario "
        "where %1 and transferencia.horario>=:horario and transferencia.horario<=:ate "
        "group by transferencia.id_entrega, usuario.nome order by total asc").arg(filtro));
    // This choice must mirror the one in filtro, since both modes share the :id marker: a cashier
    // id bound to the courier filter would list the wrong transfers.
    query.bindValue(QStringLiteral(":id"), id_entregador == 0 ? id_caixa : id_entregador);
    query.bindValue(QStringLiteral(":horario"), horaAbertura);
    query.bindValue(QStringLiteral(":ate"), fimFechamento);
    executarNoModelo(query, modelTransferencias, false, "LerValorEntrega");

    modelTransferencias->setHeaderData(TransfNome, Qt::Horizontal, QStringLiteral("Entregador"));
    modelTransferencias->setHeaderData(TransfValor, Qt::Horizontal,
                                       QStringLiteral("Transferência (R$)"));
    ui->tableView_transferencia->setModel(modelTransferencias);
    if (!ui->tableView_transferencia->itemDelegateForColumn(TransfValor))
        ui->tableView_transferencia->setItemDelegateForColumn(
            TransfValor, new NumberFormatDelegate(ui->tableView_transferencia));
    ui->tableView_transferencia->setColumnHidden(TransfId, true);
}

double Pedidos::lerSomaDescontos(int idCaixa, qint64 desde, qint64 ate)
{
    // The discounts as the cashier's sign-off text counts them.
    return QueryUtility::LerSomaDescontoCaixa(idCaixa, desde, ate);
}

// Turns the clicked row into the state the rest of the tab works on. The time window is set first
// because the sums and LerTransfEntregadores read by it. Later, on_pushButton_assinatura_clicked
// approves idFechamento, and EnviarResultadoTelegram builds its text from figuras.
void Pedidos::on_tableView_fechamentodecaixa_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int r = index.row();
    const QSqlQueryModel *m = modelFechamentos;
    idCaixa = m->index(r, IdUsuario).data().toInt();
    idFechamento = m->index(r, IdFechamento).data().toInt();
    horarioFechamento = m->index(r, Horario).data().toLongLong();
    aberturaFechamento = m->index(r, HorAbertura).data().toLongLong();
    // The session's own start: once signed, `horario` is the signing time.
    inicioFechamento = aberturaFechamento;
    // Equal times mean the cashier has not signed. With opening 1000 and horario 1000 the session
    // is open and its window runs to 2147483647, so what was recorded so far counts; with horario
    // 5000 the window is 1000 to 5000.
    fimFechamento = horarioFechamento != aberturaFechamento ? horarioFechamento
                                                            : std::numeric_limits<qint32>::max();

    // A fresh object keeps figures of the session clicked before from carrying over.
    figuras = FigurasFechamento();
    figuras.pagamentos =
        QueryUtility::LerSomaPagamentosCaixa(idCaixa, inicioFechamento, fimFechamento);
    figuras.retiradas = QueryUtility::LerSomaRetiradasUsuario(idCaixa, int(inicioFechamento),
                                                              kRetiradasCaixa, fimFechamento);
    figuras.descontos = lerSomaDescontos(idCaixa, inicioFechamento, fimFechamento);
    figuras.vouchers = QueryUtility::LerSomaVoucherCaixa(idCaixa, inicioFechamento, fimFechamento);

    // Courier 0 asks for the cashier mode and replaces whatever a courier click left in the shared
    // model.
    LerTransfEntregadores(0, idCaixa, inicioFechamento);

    figuras.abertura = valorDe(m, r, Abertura);
    figuras.recebCartao = valorDe(m, r, RecebCartao);
    figuras.vendaCartao = valorDe(m, r, VendaCartao);
    figuras.recebDinheiro = valorDe(m, r, RecebDinheiro);
    figuras.vendaDinheiro = valorDe(m, r, VendaDinheiro);
    // Taken from the rounded columns, because the text ones would read as 0 from one thousand up.
    figuras.recebPix = valorDe(m, r, RecebPixValor);
    figuras.vendaPix = valorDe(m, r, VendaPixValor);
    figuras.vendaOnline = 0;
    // An open session's row holds its sales so far, as the list shows them.
    const bool aberta = horarioFechamento == aberturaFechamento;

    const QString nome = m->index(r, Nome).data().toString();
    ui->label_usuario->setText(aberta ? nome + QStringLiteral(" (caixa aberto)") : nome);
    ui->label_pagtos->setText(dinheiro(figuras.pagamentos));
    ui->label_retirada->setText(dinheiro(figuras.retiradas));
    ui->label_vendaPix->setText(dinheiro(figuras.vendaPix));
    ui->label_vendadinheiro->setText(dinheiro(figuras.vendaDinheiro));
    ui->label_vendacartao->setText(dinheiro(figuras.vendaCartao));
    ui->label_vendatotal->setText(dinheiro(figuras.totalVendas()));
    ui->label_vendadescontos->setText(dinheiro(figuras.descontos));
    ui->label_vendaVouchers->setText(dinheiro(figuras.vouchers));
    ui->label_receb_cartao->setText(dinheiro(figuras.recebCartao));
    ui->label_receb_troco->setText(dinheiro(figuras.abertura));
    ui->label_receb_dinheiro->setText(dinheiro(figuras.recebDinheiro));
    ui->label_recebPix->setText(dinheiro(figuras.recebPix));
    if (aberta) {
        // Nothing counted against the sales yet: no result.
        for (QLabel *l : {ui->label_result_dinheiro, ui->label_result_cartao, ui->label_resultPix,
                          ui->label_resultado}) {
            l->setText(kSemValor);
            // A colour left by a signed session clicked earlier would look like a result, so it
            // goes with the text.
            l->setStyleSheet(QString());
        }
    } else {
        mostrarResultado(ui->label_result_dinheiro, figuras.resultadoDinheiro());
        mostrarResultado(ui->label_result_cartao, figuras.resultadoCartao());
        mostrarResultado(ui->label_resultPix, figuras.resultadoPix());
        mostrarResultado(ui->label_resultado, figuras.resultadoFinal());
    }
    qCDebug(lcPainel) << "sessão de caixa escolhida" << idFechamento;
}

void Pedidos::mostrarResultado(QLabel *label, double valor)
{
    label->setText(dinheiro(valor));
    // Zero counts as settled: -0.50 is red, while 0 and 0.50 are green.
    label->setStyleSheet(valor < 0 ? kVermelho : kVerde);
}

// Shows a courier's balance as fees less transfers. Transfers are summed as a negative number:
// fees of 30 and a transfer of 12 show -12 and a balance of 18. The fees cover the courier list's
// own period, the transfers the chosen session's window.
void Pedidos::on_tableView_entregadores_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int r = index.row();
    const int id = modelEntregadores->index(r, EntregadorId).data().toInt();
    const QString nome = modelEntregadores->index(r, EntregadorNome).data().toString();
    const double taxas = valorDe(modelEntregadores, r, EntregadorTotal);

    LerTransfEntregadores(id, 0, inicioFechamento);
    double transferencias = 0;
    // The id test keeps other couriers' money out of the sum should the shared model still hold an
    // earlier list, since LerTransfEntregadores does not report whether its read worked.
    for (int t = 0; t < modelTransferencias->rowCount(); ++t)
        if (modelTransferencias->index(t, TransfId).data().toInt() == id)
            transferencias -= valorDe(modelTransferencias, t, TransfValor);

    ui->label_entregador->setText(nome);
    ui->label_transferencia_entrega->setText(dinheiro(transferencias));
    ui->label_total_entrega->setText(dinheiro(taxas));
    ui->label_saldo_entrega->setText(dinheiro(taxas + transferencias));
}

// The bare "(R$)" stands for no figure, so that nothing chosen is not mistaken for an amount of 0.
void Pedidos::LimparValores()
{
    ui->label_entregador->setText(QStringLiteral("Entregador"));
    ui->label_usuario->setText(QStringLiteral("Caixa"));
    for (QLabel *l : {ui->label_transferencia_entrega, ui->label_total_entrega,
                      ui->label_saldo_entrega, ui->label_vendadinheiro, ui->label_vendacartao,
                      ui->label_vendatotal, ui->label_receb_dinheiro, ui->label_receb_cartao,
                      ui->label_receb_troco, ui->label_result_dinheiro, ui->label_result_cartao})
        l->setText(kSemValor);
}

void Pedidos::on_pushButton_assinatura_clicked()
{
    const QString titulo = QStringLiteral("Assinatura");
    if (modelFechamentos->rowCount() == 0)
        return;
    // A view has no selection model until a model is set on it, so the pointer is tested before
    // use.
    if (!ui->tableView_fechamentodecaixa->selectionModel()
        || !ui->tableView_fechamentodecaixa->selectionModel()->hasSelection()) {
        QMessageBox::information(this, titulo, QStringLiteral("Selecione uma conta para aprovar!"));
        return;
    }
    if (idAprovador == 0) {
        QMessageBox::information(this, titulo, QStringLiteral("User Admin não encontrado!"));
        return;
    }
    // Signing moves horario away from the opening time; while the two are equal there are no
    // counted figures to approve.
    if (horarioFechamento == aberturaFechamento) {
        QMessageBox::information(this, titulo, QStringLiteral("Prestação não assinada pelo caixa!"));
        return;
    }
    if (!confirmar(titulo, QStringLiteral("Confirma a prestação de contas?")))
        return;

    QSqlQuery query;
    query.prepare(QStringLiteral("update fechamentocaixa set aprovado=1 where id_fechacaixa=:idfecha"));
    query.bindValue(QStringLiteral(":idfecha"), idFechamento);
    if (!query.exec()) {
        qCWarning(lcPainel) << "aprovação da sessão" << idFechamento << "falhou"
                            << query.lastError().text();
        QMessageBox::critical(this, titulo, Conexao::mensagemFalhaGravacao());
    } else {
        // Written only after the update succeeded, so the audit trail names no approval that
        // failed to reach the database.
        QueryUtility::GravarAuditoria(QStringLiteral("Caixa aprovado: fechamento %1 por %2 (id %3)")
                                          .arg(idFechamento)
                                          .arg(nomeAprovador)
                                          .arg(idAprovador));
    }
    // Both refreshes run after success and failure alike. An approved session then drops out of
    // the list, which reads aprovado=0.
    on_pushButton_atualizar_clicked();
    on_pushButton_atual_prestacao_clicked();
}

// The amounts come from figuras, while the cashier, time and approver come from the first row of
// the given model. A null or empty model leaves the names blank and the time 0.
void Pedidos::EnviarResultadoTelegram(int, QSqlQueryModel *model)
{
    const QString titulo = QStringLiteral("Relatório de Vendas");
    QString caixa;
    qint64 horario = 0;
    QString aprovador;
    if (model && model->rowCount() > 0) {
        caixa = model->index(0, 0).data().toString();
        horario = model->index(0, 1).data().toLongLong();
        aprovador = model->index(0, 6).data().toString();
    }
    const QString texto = textoResultadoVendas(figuras, caixa, horario, aprovador);

    if (telegramAprovador.isEmpty()) {
        QMessageBox::critical(this, titulo,
                              QStringLiteral("ID Telegram não encontrado para seu usuário!"));
        return;
    }
    // A missing bot goes to the log without a dialog, unlike the missing Telegram id above, which
    // the user is told about.
    if (!bot) {
        qCWarning(lcPainel) << "resultado de vendas sem bot do Telegram";
        return;
    }
    bot->sendMessage(telegramAprovador, texto, false, false, -1, Telegram::GenericReply());
    QMessageBox::information(this, titulo, QStringLiteral("O relatório foi enviado para o seu celular!"));
}
