// The two actions of the incoming orders screen: "  Confirma  " and
// "Cancelar". The database work runs in one transaction (confirmacaoonline);
// iFood and the online service are told outside it.

#include "online/pedidoonline.h"
#include "ui_pedidoonline.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "fiscal/cupomfiscal.h"
#include "ifood/cupomcancelado.h"
#include "ifood/statusifood.h"
#include "ifood/token.h"
#include "online/confirmacaoonline.h"
#include "online/pedidosonline.h"
#include "online/registro.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/telas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>

namespace {

const QString kTituloConfirmar = QStringLiteral("Confirmar Pedido");
const QString kTituloCancelar = QStringLiteral("Confirmar/Cancelar");
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!!!");

// The text the service's broker reads: store, order, 1 confirmed / 2 cancelled.
QString mensagemStatus(const QString &idExterno, int status)
{
    // The three-argument arg() fills the places in one pass, so a "%1" inside the order's id is
    // not expanded again. Store 7, order "345" and status 1 give "status:7:345:1".
    return QStringLiteral("status:%1:%2:%3")
        .arg(QString::number(gIdPizzaria), idExterno, QString::number(status));
}

// "mesa" of the stored customer data, as text; empty when there is none.
QString mesaDoCliente(const QString &dadosUser)
{
    const QJsonDocument doc = QJsonDocument::fromJson(dadosUser.toUtf8());
    // Empty or malformed text parses to a null document, which is no object either, so both cases
    // end here as "no table".
    if (!doc.isObject())
        return QString();
    const QJsonValue mesa = doc.object().value(QStringLiteral("mesa"));
    // Going through a variant accepts the table as a number or as text: {"mesa": 12} and {"mesa":
    // "12"} both give "12".
    return mesa.isUndefined() || mesa.isNull() ? QString() : mesa.toVariant().toString();
}

void avisarFaltas(QWidget *tela, const QStringList &faltas)
{
    QString texto;
    for (const QString &f : faltas)
        texto += f + QLatin1Char('\n');
    QMessageBox::critical(tela, QStringLiteral("Itens fora de estoque"), texto);
}

} // namespace

// Scope guard around an action. The constructor marks the dialog busy and turns off its four
// buttons; the destructor puts both back, on early returns too, so an action may leave at any
// point without cleaning up.
class PedidoOnline::Ocupada
{
public:
    explicit Ocupada(PedidoOnline *tela) : m_tela(tela)
    {
        m_tela->ocupada = true;
        for (QWidget *b : botoes()) {
            // States are kept by position, so botoes() must return the same buttons in the same
            // order both times. A button that was already off stays off afterwards.
            m_estados << b->isEnabled();
            b->setEnabled(false);
        }
    }
    ~Ocupada()
    {
        // Message boxes run their own event loop, in which the dialog can be destroyed. The
        // QPointer is null then, and no widget is touched.
        if (!m_tela)
            return;
        const QList<QWidget *> b = botoes();
        for (int i = 0; i < b.size(); ++i)
            b.at(i)->setEnabled(m_estados.at(i));
        m_tela->ocupada = false;
    }

private:
    QList<QWidget *> botoes() const
    {
        Ui::PedidoOnline *ui = m_tela->ui;
        return {ui->pushButton, ui->pushButton_rejeitar, ui->pushButton_atualizar,
                ui->pushButton_fechar};
    }
    QPointer<PedidoOnline> m_tela;
    QList<bool> m_estados;
};

// Refuses in turn a missing choice, a scheduled order before its time and a user who may not
// receive orders, then runs the path of the order's origin. An origin that is neither of the two
// channels runs no path and goes straight to the closing step.
void PedidoOnline::on_pushButton_clicked()
{
    if (pedido.id == 0) {
        QMessageBox::information(this, kTituloConfirmar,
                                 QStringLiteral("Favor selecionar um pedido para confirmação."));
        return;
    }
    // The time is in seconds and the bound is inclusive: an order for 1000 is held at 999 and goes
    // on at 1000. Status IntegrAgend is not held, so that an order for later can be accepted ahead
    // of time.
    if (pedido.status == Agendamento && pedido.horario > Relogio::agoraSegundos()) {
        QMessageBox::information(this, QStringLiteral("Pedido Agendado"),
                                 QStringLiteral("Pedido Agendado. Favor Aguardar horário."));
        return;
    }
    if (!recebePedidos()) {
        QMessageBox::critical(this, QStringLiteral("Enviar Dados"),
                              QStringLiteral("Somente Caixa pode receber pedido online!"));
        return;
    }
    {
        // The inner block ends the guard before encerrarConfirmacao(), which may close the dialog:
        // by then the busy flag is off and the buttons are back.
        Ocupada ocupada(this);
        if (pedido.origem == QLatin1String("IFOOD"))
            confirmarIfood();
        else if (pedido.origem == QLatin1String("PRATOLIVRE"))
            confirmarServico();
    }
    encerrarConfirmacao();
}

// The stock check writes nothing, so that iFood hears of the order before
// anything is kept; the writes follow iFood's acceptance.
void PedidoOnline::confirmarIfood()
{
    // Accepted or cancelled meanwhile at another station: iFood is not told again.
    const QString mudou = mudancaPedidoOnline(pedido.id, pedido.status);
    // An empty text means the order is still as the list showed it. Otherwise the list is reloaded
    // first, so the box stands over current rows.
    if (!mudou.isEmpty()) {
        ShowData(model);
        QMessageBox::information(this, kTituloConfirmar, mudou);
        return;
    }
    // The result replaces the global token, so the next iFood call starts from it.
    gIfoodToken = iFood_getToken(gIfoodToken);
    bool lido = true;
    // An order accepted for later had its stock taken then.
    const QStringList faltas =
        pedido.status == Agendamento ? QStringList() : verificarEstoqueOnline(pedido.id, &lido);
    // The flag tells a failed read from an empty list of shortages; without it a database error
    // would pass for enough stock. It stays true when the check is skipped.
    if (!lido) {
        QMessageBox::critical(this, kTituloConfirmar,
                              Conexao::mensagemFalhaGravacao(kErroGravacao));
        return;
    }
    if (!faltas.isEmpty()) {
        avisarFaltas(this, faltas);
        return;
    }
    // Last point at which nothing has changed on either side: a refusal by iFood leaves the local
    // order as it was.
    if (!iFood_Confirmation(pedido.correlationid, gIfoodToken)) {
        QMessageBox::critical(this, kTituloConfirmar,
                              QStringLiteral("Erro na confirmação do pedido no iFood!"));
        return;
    }
    // Kitchen control comes first and sends the order to Cozinha (2). Without it, IntegrAgend
    // (4096) becomes Agendamento (1024) and the other statuses become Entrada (1). An empty or
    // non-numeric setting counts as 0, that is, off.
    const int novo = gControleCozinha.toInt() != 0 ? Cozinha
                     : pedido.status == IntegrAgend ? Agendamento
                                                    : Entrada;
    // An order accepted for later gets no coupon and no tickets yet. They come when it is
    // confirmed again at its time, now from status Agendamento, which leads to Entrada or Cozinha.
    if (!gravarConfirmacao(novo, QString(), nullptr, nullptr) || novo == Agendamento)
        return;
    // The coupon goes before the tickets, and a failed one holds them back. With gSatAtivo at 0 no
    // coupon is tried and printing follows at once.
    if (gSatAtivo != 0 && !emitirNotaFiscal(pedido.id, pedido.total, impressora, true, pedido.cpf))
        return;
    imprimirVias(pedido.id);
}

// Works in the reverse order of the iFood path: the confirmation is written first and the service
// told afterwards, so a refused write sends nothing. A failure at the service does not undo the
// write; it is only reported at the end.
void PedidoOnline::confirmarServico()
{
    const QString mesa = mesaDoCliente(pedido.dadosUser);
    const int numeroMesa = numeroMesaOnline(mesa);
    int idPedidoMesa = 0;
    qint64 comanda = 0;
    const int novo = gControleCozinha.toInt() != 0 ? Cozinha : Entrada;
    if (!gravarConfirmacao(novo, mesa, &idPedidoMesa, &comanda))
        return;

    // The service's order id is kept as text and sent as a number; text that is not a number
    // becomes 0.
    const bool servicoOk =
        updateOrderStatus(pedido.correlationid.toInt(), 1, infoFinalOnline(pedido.obsfinal));
    // A table order's lines now belong to the table: its bill emits the coupon.
    bool seguir = true;
    // The tickets are queued for idPedidoMesa, the table's order filled in by gravarConfirmacao(),
    // and not for the online order. Each copy is split by sector.
    if (numeroMesa != 0) {
        for (int via = 1; via <= gNumVias; ++via)
            inserirFilaImpressao(login, idPedidoMesa, impressora,
                                 TipoImpressao::Comanda | TipoImpressao::PorSetor, numeroMesa,
                                 comanda, QString());
    } else {
        seguir = gSatAtivo == 0
                 || emitirNotaFiscal(pedido.id, pedido.total, impressora, true, pedido.cpf);
        if (seguir)
            imprimirVias(pedido.id);
    }
    // A coupon that failed leaves seguir false, which holds back both the tickets and the broker
    // message.
    if (seguir)
        gFilaAmqp << mensagemStatus(pedido.correlationid, 1);
    // The box blocks until it is closed, so it comes after the tickets and the message are queued.
    if (!servicoOk)
        QMessageBox::critical(this, kTituloConfirmar,
                              QStringLiteral("Erro na atualização de Pratolivre!!!"));
}

// Writes the confirmation and reloads the list; false (with the box) when
// nothing was kept.
bool PedidoOnline::gravarConfirmacao(int novoStatus, const QString &mesa, int *idPedidoMesa,
                                     qint64 *comanda)
{
    ConfirmacaoOnline c;
    c.idPedido = pedido.id;
    c.novoStatus = novoStatus;
    c.mesa = mesa;
    c.total = pedido.total;
    c.idUsuario = gIdUsuario;
    c.statusVisto = pedido.status;
    const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
    // The list is reloaded for every outcome and before any box, so the cashier reads the message
    // over the current orders.
    ShowData(model);
    switch (r.estado) {
    case ResultadoConfirmacao::Recusado:
        QMessageBox::information(this, kTituloConfirmar, r.recusa);
        return false;
    case ResultadoConfirmacao::Gravado:
        // The outputs are written only on success and may be null; the iFood path passes null for
        // both, as it has no table.
        if (idPedidoMesa)
            *idPedidoMesa = r.idPedidoMesa;
        if (comanda)
            *comanda = r.comanda;
        return true;
    case ResultadoConfirmacao::SemEstoque:
        avisarFaltas(this, r.faltas);
        return false;
    // Leaves the switch for the shared failure box below. With no default, a compiler can warn
    // when a new state is not handled.
    case ResultadoConfirmacao::FalhaGravacao:
        break;
    }
    QMessageBox::critical(this, kTituloConfirmar, Conexao::mensagemFalhaGravacao(kErroGravacao));
    return false;
}

// Copy 1 the order ticket, copy 2 split per sector, further copies whole again.
void PedidoOnline::imprimirVias(int idPedido)
{
    // With gNumVias at 0 nothing is queued, and with 1 there is no sector copy. With 3 the copies
    // are whole, by sector, whole. The two zeros stand where a table order passes its table and
    // comanda.
    for (int via = 1; via <= gNumVias; ++via) {
        const int tipo = via == 2 ? TipoImpressao::Pedido | TipoImpressao::PorSetor
                                  : TipoImpressao::Pedido;
        inserirFilaImpressao(login, idPedido, impressora, tipo, 0, 0, QString());
    }
}

// Runs after every confirmation attempt, refused ones included. It keeps the printer for
// getImpressora(), which callers can read once the dialog has closed, and closes the dialog when
// no order is left.
void PedidoOnline::encerrarConfirmacao()
{
    avisarServidorImpressao(impressora);
    impressoraAvisada = impressora;
    // Back to id 0, so another click on confirm or cancel asks for a choice first.
    pedido = Selecao();
    if (model->rowCount() == 0)
        close();
}

void PedidoOnline::on_pushButton_rejeitar_clicked()
{
    const int codigo = ui->comboBox_motivoCancel->currentData().toInt();
    const QString motivo = ui->lineEdit_motivo->text();
    // Either a listed reason or a written one is enough. iFood receives both the code and the
    // text, the service only the text. A combo without a current entry counts as code 0.
    if (motivo.isEmpty() && codigo == 0) {
        QMessageBox::information(this, QStringLiteral("Cancelar Pedido"),
                                 QStringLiteral("Favor escolher/escrever um motivo para cancelamento"));
        return;
    }
    if (pedido.id == 0) {
        QMessageBox::information(this, kTituloConfirmar,
                                 QStringLiteral("Favor selecionar um pedido para cancelamento."));
        return;
    }
    // Cancellations that began at iFood skip this question: CancRequisitado has its own in
    // cancelarIfood(), and CancIfood only needs the local write.
    if (pedido.status != CancRequisitado && pedido.status != CancIfood
        && !confirmar(QStringLiteral("Confirmação"), QStringLiteral("Confirma cancelar Pedido")))
        return;
    // Accepted or cancelled meanwhile at another station: iFood and the
    // service are not asked to cancel it.
    const QString mudou = mudancaPedidoOnline(pedido.id, pedido.status, false);
    if (!mudou.isEmpty()) {
        QMessageBox::information(this, kTituloCancelar, mudou);
    } else {
        Ocupada ocupada(this);
        if (pedido.origem == QLatin1String("IFOOD"))
            cancelarIfood(codigo, motivo);
        else if (pedido.origem == QLatin1String("PRATOLIVRE"))
            cancelarServico(motivo);
    }
    // The choice and the written reason are dropped whatever the outcome, so a second try starts
    // by picking the order again.
    ShowData(model);
    pedido = Selecao();
    ui->lineEdit_motivo->clear();
}

// The status decides who speaks first. For Integracao iFood is asked before the local write; for a
// customer's request the answer is written first and sent only if it was kept; for CancIfood the
// cancel call is not made.
bool PedidoOnline::cancelarIfood(int codigo, const QString &motivo)
{
    gIfoodToken = iFood_getToken(gIfoodToken);
    if (gIfoodToken.isEmpty())
        return false;
    const QString id = pedido.correlationid;
    switch (pedido.status) {
    case Integracao:
        // iFood must accept first: otherwise it still expects the order.
        if (!iFood_CancellationRequested(codigo, motivo, id, gIfoodToken)) {
            QMessageBox::critical(this, kTituloCancelar,
                                  QStringLiteral("Erro no cancelamento no iFood!!!"));
            return false;
        }
        return gravarCancelamento(Cancelado, true);
    case CancIfood:
        return gravarCancelamento(Cancelado, true);
    case CancRequisitado:
        // Accepting cancels the order and deletes its payments. Denying puts back the status from
        // before the request and keeps them: with oldstatus 2 the order returns to Cozinha.
        if (confirmar(QStringLiteral("Cancelamento pelo iFood"),
                      QStringLiteral("Confirma Cancelamento recebido pelo iFood?"))) {
            if (!gravarCancelamento(Cancelado, true))
                return false;
            iFood_ConsumerCancellationAccepted(id, gIfoodToken);
        } else {
            if (!gravarCancelamento(pedido.oldstatus, false))
                return false;
            iFood_ConsumerCancellationDenied(id, gIfoodToken);
        }
        return true;
    default:
        return false;
    }
}

// The local cancellation comes first, and the service hears of it only once it is kept. The result
// is true even when the service fails, because the order is then cancelled here.
bool PedidoOnline::cancelarServico(const QString &motivo)
{
    if (!gravarCancelamento(Cancelado, true))
        return false;
    // The reason follows the order's final remark after a bar, as in "remark|reason".
    const QString info = infoFinalOnline(pedido.obsfinal) + QLatin1Char('|') + motivo;
    if (!updateOrderStatus(pedido.correlationid.toInt(), 4, info))
        QMessageBox::critical(this, kTituloCancelar,
                              QStringLiteral("Erro no cancelamento no Pratolivre!!!"));
    // The two channels number a cancellation differently: 4 in the service call above, 2 in the
    // broker's message.
    gFilaAmqp << mensagemStatus(pedido.correlationid, 2);
    return true;
}

// Also used to deny a customer's request, where novoStatus is the earlier status and the payments
// stay.
bool PedidoOnline::gravarCancelamento(int novoStatus, bool apagarPagamentos)
{
    CancelamentoOnline c;
    c.idPedido = pedido.id;
    c.novoStatus = novoStatus;
    c.apagarPagamentos = apagarPagamentos;
    c.idUsuario = gIdUsuario;
    c.statusVisto = pedido.status;
    const ResultadoCancelamentoOnline r = cancelarPedidoOnline(c);
    if (r.gravado) {
        // After the commit: what to give back, then the sale's coupon.
        if (!r.aviso.isEmpty())
            QMessageBox::information(this, kTituloCancelar, r.aviso);
        // Being written is not enough here: the coupon is cancelled only when the result also says
        // that the order was cancelled.
        if (r.cancelado)
            cancelarCupomDoPedido(login, pedido.id, impressora,
                                  pedido.origem == QLatin1String("IFOOD") ? QStringLiteral("iFood")
                                                                         : QStringLiteral("Pratolivre"),
                                  this);
        return true;
    }
    // A refusal brings its own text; an empty one means that the write itself failed.
    if (!r.recusa.isEmpty())
        QMessageBox::information(this, kTituloCancelar, r.recusa);
    else
        QMessageBox::critical(this, kTituloCancelar, Conexao::mensagemFalhaGravacao(kErroGravacao));
    return false;
}

// The amount has no name because emitirPedido() is given the order's id and not its total.
bool PedidoOnline::emitirNotaFiscal(int idPedido, double, const EnderecoImpressora &prt,
                                    bool imprimir, const QString &cpf)
{
    return CupomFiscal::emitirPedido(login, idPedido, prt, imprimir, cpf, false);
}
