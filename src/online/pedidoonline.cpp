// The incoming online orders screen: opening, the list, the chosen order's
// lines, the reason and printer choices, refresh and closing.

#include "online/pedidoonline.h"
#include "ui_pedidoonline.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "online/registro.h"
#include "printing/comboimpressoras.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QApplication>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Every waiting status: INTEGRAÇÂO, DEVOLUÇÃO, AGENDAMENTO, 2048, INTEGR AGEND,
// CANC. REQ., 16384.
const int kStatusPendentes = 32384;
const int kTodosPagamentos = 65535;

// How often the list follows the other stations and the imports (ms).
const int kIntervaloLista = 15000;

// Both codes must exist in kMotivos: the combo is searched and compared by these values.
const int kMotivoOutro = 801;
const int kMotivoCliente = 817;

// Columns of QueryUtility::LerPedidos.
enum ColunaLista {
    // These are positions in the query result, not names: a column added or moved in that query
    // shifts the values here, and with them the titles, delegates and fields read on a click.
    lId = 0, lStatus = 1, lOrigem = 2, lTotal = 5, lEntrega = 6, lHorario = 8, lLimite = 9,
    lTroco = 12, lDesconto = 13, lPagto = 14, lEmbalagem = 15, lCpf = 19, lCorrelation = 20,
    lObsFinal = 21, lVoucher = 25, lDestino = 26, lIfood = 27, lLoja = 28, lOldStatus = 29,
    lDadosUser = 31, lCouvert = 32
};

// Columns of QueryUtility::LerItensPedido.
enum ColunaItens {
    iTipoMenu = 1, iQtde = 3, iNome = 4, iMenu = 5, iTamanho = 6, iObs = 7, iFracao = 8,
    iOpcoes = 15
};

struct Motivo {
    int codigo;
    const char *texto;
};

// The prompt must stay first, because on_comboBox_motivoCancel_activated takes index 0 as no
// reason chosen. The order of the others is free, since they are found by code.
const Motivo kMotivos[] = {
    {0, "Selecione o motivo do cancelamento!"},
    {502, "Pedido em duplicidade"},
    {503, "Item indisponível"},
    {504, "Restaurante sem motoboy"},
    {505, "Cardápio desatualizado"},
    {506, "Pedido fora da área de entrega"},
    {507, "Trote"},
    {508, "Fora do horário do delivery"},
    {509, "Dificuldades do restaurante"},
    {511, "Área de risco"},
    {512, "Restaurante abrirá mais tarde"},
    {513, "Restaurante fechou mais cedo"},
    {801, "Outro (descrição obrigatória)"},
    {803, "Menu não disponível"},
    {805, "Restaurante sem motoboy"},
    {817, "Cliente final solicitou o cancelamento do pedido"},
};

} // namespace

// Tests one bit of the user type: 4 and 5 may receive orders, 3 may not.
bool PedidoOnline::recebePedidos()
{
    return (gTipoUsuario & 4) != 0;
}

// The three query models and modelDetalhe must exist before ShowData runs, as it fills the first
// and empties the item models. The user check comes last, so a user who may not receive orders
// still sees the list.
PedidoOnline::PedidoOnline(QWidget *parent) : QDialog(parent), ui(new Ui::PedidoOnline)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    model = new QSqlQueryModel(this);
    modelItens = new QSqlQueryModel(this);
    modelImpressoras = new QSqlQueryModel(this);
    ui->pushButton_rejeitar->setEnabled(false);

    preencherMotivos();

    modelDetalhe = new QStandardItemModel(0, 5, this);
    QTableView *lista = ui->tableView_incoming;
    // A column's own delegate takes precedence over the one set for the whole view, so
    // ScheduleDelegate below draws the remaining columns. The view does not take ownership of its
    // delegates.
    lista->setItemDelegateForColumn(lId, new NumeroPedidoDelegate(this));
    lista->setItemDelegateForColumn(lStatus, new StatusFormatDelegate(this));
    for (int c : {lTotal, lEntrega, lTroco, lDesconto, lVoucher, lIfood, lLoja})
        lista->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
    lista->setItemDelegateForColumn(lHorario, new FormatHourColumn(this));
    lista->setItemDelegateForColumn(lLimite, new FormatHourColumn(this));
    lista->setItemDelegateForColumn(lPagto, new ModoPagtoDelegate(this));
    lista->setItemDelegateForColumn(lEmbalagem, new EmbalagemColumDelegate(this));
    lista->setItemDelegate(new ScheduleDelegate(this, lHorario, lStatus));
    lista->setWordWrap(true);
    ShowData(model);
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer_lista"));
    connect(timer, &QTimer::timeout, this, &PedidoOnline::atualizarLista);
    // Started after the first read. The timer is a child of the dialog and ends with it.
    timer->start(kIntervaloLista);

    mostrarEstados();

    QueryUtility::LerImpressoras(login, modelImpressoras);
    impressora = montarComboImpressoras(LugarImpressao::PedidoOnline, modelImpressoras,
                                        ui->comboBox_prtonline);
    // The printer choice needs bit 1 or 2 of the user type: type 4 alone may receive orders but
    // not change the printer, while type 5 may do both.
    if ((gTipoUsuario & 3) == 0)
        ui->comboBox_prtonline->setEnabled(false);

    // Returning here also skips avisarIntegracoes. ajustarBotoes repeats the same test on each
    // click, so choosing an order does not turn the button back on.
    if (!recebePedidos()) {
        ui->pushButton->setEnabled(false);
        QMessageBox::critical(this, QStringLiteral("Enviar Dados"),
                              QStringLiteral("Somente Caixa pode receber pedido online!"));
        return;
    }
    avisarIntegracoes();
}

PedidoOnline::~PedidoOnline()
{
    delete ui;
}

// `login` goes to the printer queries; `opcao` matters in ajustarBotoes, where 0 preselects the
// reason for a requested cancellation.
void PedidoOnline::setDados(Login *l, int o)
{
    login = l;
    opcao = o;
}

void PedidoOnline::preencherMotivos()
{
    // The code is stored as item data, which lets the other methods find a reason without relying
    // on its position.
    for (const Motivo &m : kMotivos)
        ui->comboBox_motivoCancel->addItem(QString::fromUtf8(m.texto), m.codigo);
}

void PedidoOnline::mostrarEstados()
{
    if (!gOnlineHost.isEmpty()) {
        ui->label_configPL->setText(QStringLiteral("Pratolivre: LIGADO"));
        ui->label_configPL->setStyleSheet(QStringLiteral("QLabel{ background-color: green }"));
    } else {
        ui->label_configPL->setText(QStringLiteral("Pratolivre: DESLIGADO"));
        ui->label_configPL->setStyleSheet(QStringLiteral("QLabel{ background-color: red }"));
    }
    const bool disponivel = gStatusIfood == QLatin1String("AVAILABLE");
    // The colour is set for API version 4 alone and needs both the flag and the AVAILABLE status
    // to be green. The text below follows the status in all versions, so "ifood:..." may stand on
    // red.
    if (gVersaoApiIfood.toInt() == 4)
        ui->label_configIfood->setStyleSheet(gIfoodDisponivel && disponivel
                                                 ? QStringLiteral("QLabel{ background-color: green }")
                                                 : QStringLiteral("QLabel{ background-color: red }"));
    ui->label_configIfood->setText(disponivel ? QStringLiteral("ifood:%1").arg(gIfoodMsgStatus)
                                              : QStringLiteral("IFOOD Desligado"));
}

// Full refresh: reads the list and empties both item models. The timer uses lerLista directly so
// that the chosen order's lines stay on screen.
void PedidoOnline::ShowData(QSqlQueryModel *m)
{
    lerLista(m);
    gPedidoNovo = false;
    modelItens->clear();
    // Removing the rows keeps the columns and their titles, which clear() would drop.
    modelDetalhe->removeRows(0, modelDetalhe->rowCount());
}

void PedidoOnline::lerLista(QSqlQueryModel *m)
{
    // The upper time bound is now plus 86400 seconds, one day ahead.
    QueryUtility::LerPedidos(kStatusPendentes, QString(), QString(), QString(), QString(),
                             kTodosPagamentos, 0, Relogio::agoraSegundos() + 86400, m, false);
    QTableView *lista = ui->tableView_incoming;
    // setModel gives the view a new selection model, so it is called just when the model really
    // changes and not on each timer read.
    if (lista->model() != m)
        lista->setModel(m);

    const QList<QPair<int, const char *>> titulos{
        {lId, "Pedido"}, {lStatus, "Status"}, {lOrigem, "user_entrada"}, {lTotal, "Total(R$)"},
        {lEntrega, "Entrega"}, {lHorario, "Horário"}, {lLimite, "Limite"}, {lTroco, "Troco"},
        {lDesconto, "Desconto"}, {lPagto, "Pagto"}, {lEmbalagem, "Embalagem"},
        {lVoucher, "Voucher"}, {lDestino, "Destino"}, {lIfood, "iFood"}, {lLoja, "Loja"},
        {lCouvert, "Couvert"}};
    // Must follow the read: QSqlQueryModel refuses a title for a column it does not have yet.
    for (const auto &t : titulos)
        m->setHeaderData(t.first, Qt::Horizontal, QString::fromUtf8(t.second));
    const QList<int> visiveis{lId, lStatus, lOrigem, lTotal, lEntrega, lHorario, lLimite,
                              lPagto, lEmbalagem, lVoucher, lDestino, lIfood, lLoja, lCouvert};
    // Goes by the columns really present, so a new one stays hidden until it is added to visiveis.
    // Troco and Desconto have titles and delegates but are not shown.
    for (int c = 0; c < m->columnCount(); ++c)
        lista->setColumnHidden(c, !visiveis.contains(c));
}

void PedidoOnline::atualizarLista()
{
    // Not while an action or one of its boxes waits, nor inside a transaction.
    QWidget *modal = QApplication::activeModalWidget();
    // When this dialog runs modally it is itself the active modal widget, hence the comparison
    // with `this`; another modal widget on top stops the refresh. The skipped read is simply left
    // to the next tick.
    if (ocupada || (modal && modal != this) || Conexao::emTransacao())
        return;
    lerLista(model);
    // Id 0 means no order is chosen, so there is nothing to compare.
    if (pedido.id == 0)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        // Looked up by id, as the order may have moved to another row since the click.
        if (model->index(r, lId).data().toInt() != pedido.id)
            continue;
        if (model->index(r, lStatus).data().toInt() == pedido.status) {
            // The new read resets the model and loses the highlight, so the row is selected again.
            // selectRow does not emit clicked: details and buttons stay as they were.
            ui->tableView_incoming->selectRow(r);
            return;
        }
        // Same id with another status counts as gone, just like an order no longer listed: the
        // choice was made on a state that no longer holds.
        break;
    }
    qCInfo(lcOnline) << "pedido" << pedido.id << "mudou noutra estação: fora da escolha";
    // Forgets the order so that its old status is not kept as the current choice.
    pedido = Selecao();
    modelItens->clear();
    modelDetalhe->removeRows(0, modelDetalhe->rowCount());
}

void PedidoOnline::on_tableView_incoming_clicked(const QModelIndex &index)
{
    const QString titulo = QStringLiteral("Confirmar Pedido");
    if (model->rowCount() == 0) {
        QMessageBox::information(this, titulo,
                                 QStringLiteral("Favor selecionar um pedido para confirmação."));
        return;
    }
    if (ui->tableView_incoming->selectionModel()->selectedIndexes().size() > 1) {
        QMessageBox::information(this, titulo,
                                 QStringLiteral("Favor selecionar SOMENTE UM pedido para confirmação."));
        return;
    }
    gPedidoNovo = false;
    const auto campo = [this, &index](int coluna) {
        return model->index(index.row(), coluna).data();
    };
    // The row is copied into `pedido`, because the model is read again every 15 seconds and its
    // rows may move. atualizarLista later compares this stored status with the new one.
    pedido.id = campo(lId).toInt();
    pedido.status = campo(lStatus).toInt();
    pedido.origem = campo(lOrigem).toString();
    // The amount comes from ColTotalValor, not from the lTotal column that the list shows.
    pedido.total = campo(QueryUtility::ColTotalValor).toDouble();
    pedido.horario = campo(lHorario).toLongLong();
    pedido.cpf = campo(lCpf).toString();
    pedido.correlationid = campo(lCorrelation).toString();
    pedido.obsfinal = campo(lObsFinal).toString();
    pedido.oldstatus = campo(lOldStatus).toInt();
    pedido.dadosUser = campo(lDadosUser).toString();

    // Both calls read `pedido`, so they come after its fields are filled.
    montarDetalhes();
    ajustarBotoes();
}

void PedidoOnline::montarDetalhes()
{
    QueryUtility::LerItensPedido(pedido.id, modelItens);
    // clear() also drops columns and titles, which is why both are set again before the rows are
    // added.
    modelDetalhe->clear();
    modelDetalhe->setColumnCount(5);
    modelDetalhe->setHorizontalHeaderLabels(
        {QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
         QStringLiteral("Tamanho"), QStringLiteral("Obs.")});
    for (int r = 0; r < modelItens->rowCount(); ++r) {
        const auto campo = [this, r](int coluna) { return modelItens->index(r, coluna).data(); };
        QString descricao = campo(iNome).toString();
        const QString fracao = campo(iFracao).toString();
        // A part of a divided item gets its fraction in front: fraction "2" of "Calabresa" reads
        // "1/2 Calabresa". It takes more than one option and menu type 1; fraction "1" is a whole
        // item and keeps its plain name.
        if (campo(iOpcoes).toInt() > 1 && campo(iTipoMenu).toInt() == 1
            && fracao != QLatin1String("1"))
            descricao = QStringLiteral("1/%1 %2").arg(fracao, descricao);
        modelDetalhe->appendRow({new QStandardItem(campo(iQtde).toString()),
                                 new QStandardItem(descricao),
                                 new QStandardItem(campo(iMenu).toString()),
                                 new QStandardItem(campo(iTamanho).toString()),
                                 new QStandardItem(campo(iObs).toString())});
    }
    ui->tableView_detalhe->setModel(modelDetalhe);
}

// Only a cashier's click enables "  Confirma  ".
void PedidoOnline::ajustarBotoes()
{
    const bool caixa = recebePedidos();
    switch (pedido.status) {
    case Integracao:
        ui->pushButton->setEnabled(caixa);
        ui->comboBox_motivoCancel->setEnabled(true);
        ui->pushButton_rejeitar->setEnabled(true);
        // For orders of this origin the reason text can also be edited.
        if (pedido.origem == QLatin1String("PRATOLIVRE"))
            ui->lineEdit_motivo->setEnabled(true);
        break;
    case Agendamento:
        // The scheduled second itself already counts as due.
        if (pedido.horario <= Relogio::agoraSegundos())
            ui->pushButton->setEnabled(caixa);
        break;
    case IntegrAgend:
        // A cashier may confirm this status, but no cancellation reason can be picked for it.
        ui->pushButton->setEnabled(caixa);
        ui->comboBox_motivoCancel->setEnabled(false);
        break;
    case CancRequisitado:
    case CancIfood:
        // Both cancellation statuses share this branch: an order being cancelled is not to be
        // confirmed.
        ui->pushButton->setEnabled(false);
        if (opcao == 0) {
            // Searched by code, so the entry may move within kMotivos.
            const int i = ui->comboBox_motivoCancel->findData(kMotivoCliente);
            ui->comboBox_motivoCancel->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, so the slot is called by hand; it enables
            // the reject button and fills in the reason text.
            on_comboBox_motivoCancel_activated(i);
        }
        break;
    default:
        ui->pushButton->setEnabled(caixa);
        break;
    }
}

void PedidoOnline::on_comboBox_motivoCancel_activated(int index)
{
    // 0 is the prompt and -1 an empty combo: neither is a reason, so rejecting is switched off.
    if (index <= 0) {
        ui->pushButton_rejeitar->setEnabled(false);
        ui->lineEdit_motivo->clear();
        return;
    }
    ui->pushButton_rejeitar->setEnabled(true);
    // Reason 801 needs the user's own words, so the field is emptied for typing. Others copy their
    // text: choosing 507 puts "Trote" in the field.
    if (ui->comboBox_motivoCancel->itemData(index).toInt() == kMotivoOutro)
        ui->lineEdit_motivo->clear();
    else
        ui->lineEdit_motivo->setText(ui->comboBox_motivoCancel->itemText(index));
}

void PedidoOnline::on_comboBox_prtonline_activated(const QString &)
{
    // Saves the choice under this machine's host name first, then rebuilds the combo, so
    // `impressora` comes from the same path as at opening.
    QueryUtility::GravarImpressoraCombo(login, LugarImpressao::PedidoOnline,
                                        ui->comboBox_prtonline, gHostName);
    impressora = montarComboImpressoras(LugarImpressao::PedidoOnline, modelImpressoras,
                                        ui->comboBox_prtonline);
}

void PedidoOnline::on_pushButton_atualizar_clicked()
{
    ShowData(model);
    // Nothing is fetched here; the global flag asks for the check. It is raised before the box
    // opens, so it is already set while the user reads the message.
    gVerificarPedidos = true;
    QMessageBox::information(this, QStringLiteral("Pedidos Pendentes"),
                             QStringLiteral("Aguarde alguns segundos para verificação de pedidos"
                                            " pendentes!!!"));
    // Goes through the same test as the close button, so the screen stays open while a listed
    // order still needs an answer.
    on_pushButton_fechar_clicked();
}

// Only scheduled orders may be left waiting.
bool PedidoOnline::podeFechar() const
{
    // Judges the list as last read, without a new query. An empty list may close; a single order
    // in another status is enough to refuse.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, lStatus).data().toInt() != Agendamento)
            return false;
    return true;
}

void PedidoOnline::on_pushButton_fechar_clicked()
{
    if (!podeFechar()) {
        QMessageBox::critical(this, QStringLiteral("Confirmar/Cancelar"),
                              QStringLiteral("Existem pedidos a serem Confirmados ou Cancelados"));
        return;
    }
    // Closing a visible QDialog goes through reject() to done(), so the `ocupada` test there
    // applies to this button too.
    close();
    ui->pushButton_fechar->setEnabled(false);
    ui->pushButton_fechar->setText(QStringLiteral("Fechando..."));
}

void PedidoOnline::done(int resultado)
{
    // Esc, the window's close button and close() all end in done(), which makes this the one place
    // that keeps the dialog open while an action runs.
    if (ocupada)
        return;
    // The dialog closes first and the reminder follows, so it does not hold the closing back. It
    // counts all listed rows, including the scheduled orders that podeFechar lets pass.
    QDialog::done(resultado);
    if (model->rowCount() > 0)
        QMessageBox::critical(this, QStringLiteral("Confirmar/Cancelar"),
                              QStringLiteral("Existem pedidos a serem Confirmados ou Cancelados"));
}

// Fills the caller's model with the reason text in column 0 and its code in column 1. This
// screen's own combo does not use it: preencherMotivos takes the reasons from kMotivos.
void PedidoOnline::lerCancelamento(QSqlQueryModel *m)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select motivo, codigo from cancelonline"));
    executarNoModelo(query, m, false, "lerCancelamento");
}
