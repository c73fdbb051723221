/*
 * Runs the cashier's screen: it finds where the session starts, resumes the open session or
 * creates one, and shows sales, withdrawals, payments and balances. The constructor fixes the
 * order: inicioCaixa comes first because the sums start from it, lerFiguras then fills the
 * members, and MostraCaixa only displays them. A failed read stops the opening before a session is
 * written. Later refreshes go through atualizarFiguras, which closes the screen if the figures
 * cannot be read.
 */
#include "cash/caixa.h"
#include "ui_caixa.h"

#include "cash/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pessoal.h"
#include "fiscal/cuponssemvenda.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {
const int kTipoCaixa = 4;           // a cashier is exactly CAIXA here
const int kRetiradasCaixa = 3;      // withdrawal kinds counted in the session
// The bits 1 + 2 + 4 + 8 + 1024, tested with & in avisarPedidosAbertos, so any one of these states
// is enough.
const int kPedidosAbertos = 1039;   // ENTRADA, COZINHA, PRONTO, SAIU, AGENDAMENTO
}

// Every early return below leaves telaPronta unset. The destructor runs after those returns too,
// so the members it deletes are created before the first of them.
Caixa::Caixa(Login *c, QWidget *parent) : QDialog(parent), ui(new Ui::Caixa), conexao(c)
{
    ui->setupUi(this);
    limparFlagsJanela(this);

    // Opening goes on for other users, who may still see the figures, but the type is tested again
    // before a session is created or refunds are settled.
    if (gTipoUsuario != kTipoCaixa) {
        QMessageBox::information(this, QStringLiteral("Aviso"),
                                 QStringLiteral("você está logado como ADMIN/GERENTE e não poderá "
                                                "abrir/fechar caixa!"));
        for (QPushButton *b : {ui->pushButton_totalcartao, ui->pushButton_totaldinheiro,
                               ui->pushButton_totalPix, ui->pushButton_troco,
                               ui->pushButton_retirada, ui->pushButton_pagtogarcom})
            b->setEnabled(false);
    }

    modelFechamento = new QSqlQueryModel;
    modelEntregadores = new QSqlQueryModel;
    // Nothing is opened or written unless the session was read: a failed read
    // is no "no open session".
    bool inicioLido = false;
    bool sessaoLida = false;
    // The open session is looked for only once the start is known. If the first read fails,
    // sessaoLida stays false and the test further down catches both failures.
    inicioCaixa = lerInicioCaixa(&inicioLido);
    if (inicioLido)
        idFechamento = QueryUtility::LerFechamentoAberto(gIdUsuario, modelFechamento, &sessaoLida);
    if (sessaoLida && modelFechamento->rowCount() > 1) {
        // Two stations opened a session at once: a manager sorts them out first.
        QMessageBox::information(this, QStringLiteral("Abertura de Caixa"),
                                 QStringLiteral("Existem vários horários de caixa abertos.\n"
                                                "Admin/Gerente deve revisar os caixas pendentes!"));
        inicioCaixa = -1;
        for (QPushButton *b : {ui->pushButton_totalcartao, ui->pushButton_totaldinheiro,
                               ui->pushButton_totalPix, ui->pushButton_retirada,
                               ui->pushButton_troco, ui->pushButton_pagtoentregador,
                               ui->pushButton_pagtogarcom})
            b->setEnabled(false);
        qCWarning(lcCaixa) << "sessões abertas" << modelFechamento->rowCount() << "usuário"
                           << gIdUsuario;
    }
    // lerFiguras runs only when the session was read, and it must come before a new session is
    // saved, as it supplies the valorAbertura stored there.
    if (!sessaoLida || !lerFiguras()) {
        // Not read is not "none open": say the session was left alone.
        avisarFalhaLeitura(QStringLiteral("O caixa ficou como estava; tente de novo quando o "
                                          "banco de dados responder."));
        return;
    }

    // Taken now because idFechamento is no longer 0 once a session has been created, and the
    // settling of refunds below needs to know which case it was.
    const bool sessaoNova = idFechamento == 0;
    if (idFechamento != 0) {
        // A resumed session brings back the amounts already counted, so the cashier continues from
        // them. A new session has no row to take them from.
        const QSqlRecord linha = modelFechamento->record(0);
        totalCartao = arredondarCentavos(linha.value(QStringLiteral("total_cartao")).toDouble());
        totalDinheiro = arredondarCentavos(linha.value(QStringLiteral("total_dinheiro")).toDouble());
        totalPix = arredondarCentavos(linha.value(QStringLiteral("totalpix")).toDouble());
    } else if (gTipoUsuario == kTipoCaixa) {
        if (!QueryUtility::GravarFechamentoCaixa(0, gIdUsuario, valorAbertura, 0, 0, 0, 0,
                                                 inicioCaixa, 0, 0)) {
            qCWarning(lcCaixa) << "nova sessão não gravada, usuário" << gIdUsuario;
            QMessageBox::critical(this, QStringLiteral("Abertura de Caixa"),
                                  Conexao::mensagemFalhaGravacao());
            return;
        }
        // Read back to get the new row's id and to refill modelFechamento. Its row count is tested
        // again below, so a second session opened meanwhile by another station keeps refunds from
        // being settled here.
        idFechamento = QueryUtility::LerFechamentoAberto(gIdUsuario, modelFechamento, &sessaoLida);
        if (!sessaoLida || idFechamento == 0) {
            avisarFalhaLeitura();
            return;
        }
        // This opening started the session.
        setWindowTitle(QStringLiteral("Abertura de Caixa"));
    }
    // A marketplace's refund that found no session open lands in the next
    // session opened (what another station holds waits for the one after),
    // and what landed is told once, a lost answer's too: settled whenever
    // the screen opens.
    if (gTipoUsuario == kTipoCaixa && idFechamento != 0 && modelFechamento->rowCount() == 1) {
        const DevolucoesLancadas d = lancarDevolucoesPendentes(gIdUsuario, sessaoNova);
        const QString devolucoes = d.incerto ? textoLancamentoIncerto() : textoDevolucoesLancadas(d);
        if (!devolucoes.isEmpty()) {
            // The figures were read before the refunds landed, so they are read again before being
            // shown. With an uncertain outcome the message is given without that second read.
            if (!d.incerto && !lerFiguras()) {
                avisarFalhaLeitura();
                return;
            }
            QMessageBox::information(this, QStringLiteral("Abertura de Caixa"), devolucoes);
        }
    }
    // Reached only when every read and write the opening depends on has succeeded.
    telaPronta = true;

    qCDebug(lcCaixa) << "LerValorEntrega" << inicioCaixa;
    MostraCaixa();
    avisarPedidosAbertos();
    CuponsSemVenda::verificar(this);

    ui->label_inicio->setText(QStringLiteral("Vendas desde %1hs").arg(
        QDateTime::fromSecsSinceEpoch(inicioCaixa).toString(QStringLiteral("dd/MM/yy hh:mm"))));
    if (gTipoLoja == 1) {
        ui->label_pagtodinheiro->hide();
        ui->label_pagamentos->hide();
        ui->pushButton_pagtoentregador->hide();
    }
}

Caixa::~Caixa()
{
    delete ui;
    delete modelEntregadores;
    delete modelFechamento;
}

// The bot is only kept as a pointer; the destructor does not delete it, so its owner has to keep
// it alive while this window uses it.
void Caixa::setDados(Telegram::Bot *b, const QString &prt)
{
    bot = b;
    impressora = prt;
}

// The session starts where the newest one ended: at its start while it is
// unsigned, one second after its sign-off once signed. A first session starts
// now, or at the cashier's first money of the day taken before it (a bill he
// closed, change he sent out with a courier): no session held it, and its
// cash is in the drawer he counts.
int Caixa::lerInicioCaixa(bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select horario,hor_abertura from fechamentocaixa  where fechamentocaixa.id_usuario=:id "
        "order by id_fechacaixa desc limit 1 "));
    query.bindValue(QStringLiteral(":id"), gIdUsuario);
    *ok = query.exec();
    if (!*ok) {
        qCWarning(lcCaixa) << "início do caixa" << query.lastError().text();
        return 0;
    }
    if (!query.next())
        return lerInicioPrimeiraSessao(ok);
    const qint64 horario = query.value(0).toLongLong();
    // Equal times mean an unsigned session: horario and hor_abertura both 1000 give 1000. Signed
    // at 5000, the next starts at 5001, so a movement in the second of the sign-off is not counted
    // in two sessions.
    return int(horario == query.value(1).toLongLong() ? horario : horario + 1);
}

// Takes the earliest of the day's first payment, its first transfer and now. With now at 50000, a
// payment at 42000 and a transfer at 45000, the session starts at 42000; with neither, at 50000.
int Caixa::lerInicioPrimeiraSessao(bool *ok)
{
    const qint64 agora = Relogio::agoraSegundos();
    // Local midnight, so money taken on an earlier day does not pull the start back.
    const qint64 hoje = QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch();
    QSqlQuery query;
    // min() over no rows is null, and coalesce puts the present time in its place so that least()
    // compares numbers only. Each use of a value has its own placeholder, since repeating a named
    // one does not work with every Qt driver.
    query.prepare(QStringLiteral(
        "select least(coalesce((select min(data) from formapagto where id_caixa=:id and data>=:hoje"
        " and data<=:agora), :agora1), coalesce((select min(horario) from transferencia where"
        " id_caixa=:id2 and horario>=:hoje2 and horario<=:agora2), :agora3))"));
    query.bindValue(QStringLiteral(":id"), gIdUsuario);
    query.bindValue(QStringLiteral(":id2"), gIdUsuario);
    query.bindValue(QStringLiteral(":hoje"), hoje);
    query.bindValue(QStringLiteral(":hoje2"), hoje);
    query.bindValue(QStringLiteral(":agora"), agora);
    query.bindValue(QStringLiteral(":agora1"), agora);
    query.bindValue(QStringLiteral(":agora2"), agora);
    query.bindValue(QStringLiteral(":agora3"), agora);
    *ok = query.exec() && query.next();
    if (!*ok) {
        qCWarning(lcCaixa) << "início do primeiro caixa" << query.lastError().text();
        return 0;
    }
    return int(query.value(0).toLongLong());
}

// Sums per courier what this cashier sent out since the session began. The conditions on
// transferencia also discard the empty rows of the left join, so couriers without a transfer do
// not appear. The model is replaced only when the query succeeded.
bool Caixa::lerTransferencias()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select usuario.nome, sum(transferencia.valor) as troco, sum(transferencia.total) as total "
        "from usuario left join transferencia on transferencia.id_entrega=usuario.id_usuario "
        "where transferencia.horario >= :horario and transferencia.id_caixa=:idcaixa "
        "group by usuario.nome order by total asc"));
    query.bindValue(QStringLiteral(":horario"), inicioCaixa);
    query.bindValue(QStringLiteral(":idcaixa"), gIdUsuario);
    if (!query.exec()) {
        qCWarning(lcCaixa) << "transferências" << query.lastError().text();
        return false;
    }
    modelEntregadores->setQuery(query);
    return true;
}

// All or nothing: the values go to locals, each with its own flag, and reach the members only when
// every read worked. A failure therefore leaves the previous figures whole instead of mixing old
// and new.
bool Caixa::lerFiguras()
{
    // The largest 32-bit number of seconds serves as an end that is never reached, so these sums
    // run from the start of the session onwards.
    const qint64 semFim = std::numeric_limits<qint32>::max();
    bool ok[8] = {};
    const double abertura = QueryUtility::LerAberturaCaixa(gIdUsuario, &ok[0]);
    const double retiradas = QueryUtility::LerSomaRetiradasUsuario(gIdUsuario, inicioCaixa,
                                                                   kRetiradasCaixa, semFim, &ok[1]);
    const double pagamentos =
        QueryUtility::LerSomaPagamentosCaixa(gIdUsuario, inicioCaixa, semFim, &ok[2]);
    const double vouchers =
        QueryUtility::LerSomaVoucherCaixa(gIdUsuario, inicioCaixa, semFim, &ok[3]);
    // The first argument picks the kind of payment: 1 cash, 2 Pix, 3 card.
    const double especie = QueryUtility::LerTotalCaixa(1, gIdUsuario, inicioCaixa, &ok[4]);
    const double pix = QueryUtility::LerTotalCaixa(2, gIdUsuario, inicioCaixa, &ok[5]);
    const double cartao = QueryUtility::LerTotalCaixa(3, gIdUsuario, inicioCaixa, &ok[6]);
    const double descontos =
        QueryUtility::LerSomaDescontoCaixa(gIdUsuario, inicioCaixa, semFim, &ok[7]);
    // The couriers are read last, and only if all eight sums succeeded, because that read replaces
    // the model at once. A failed sum thus keeps the courier list that belongs to the figures
    // still held.
    if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok) || !lerTransferencias())
        return false;
    valorAbertura = abertura;
    totalRetiradas = retiradas;
    totalPagamentos = pagamentos;
    totalVouchers = vouchers;
    totalDescontos = descontos;
    vendaDinheiro = especie;
    vendaPix = pix;
    vendaCartao = cartao;
    return true;
}

// After a failed read the screen is closed rather than left showing old figures that might be
// taken for current ones.
void Caixa::atualizarFiguras()
{
    if (lerFiguras()) {
        MostraCaixa();
        return;
    }
    avisarFalhaLeitura();
    reject();
}

void Caixa::avisarFalhaLeitura(const QString &complemento)
{
    QString texto = Conexao::textoErroLeitura(QStringLiteral("o caixa"));
    if (!complemento.isEmpty())
        texto += QLatin1Char('\n') + complemento;
    QMessageBox::critical(this, QStringLiteral("Caixa"), texto);
}

// Only a notice: one row is enough to answer the question, hence the limit, and a failed read is
// logged without stopping the opening.
void Caixa::avisarPedidosAbertos()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_pedido from pedido where id_caixa=:id and pedido.horario >= :horario and "
        "( status & :status ) limit 1"));
    query.bindValue(QStringLiteral(":id"), gIdUsuario);
    query.bindValue(QStringLiteral(":horario"), inicioCaixa);
    query.bindValue(QStringLiteral(":status"), kPedidosAbertos);
    if (query.exec() && query.next())
        QMessageBox::information(this, QStringLiteral("Pedidos abertos"),
                                 QStringLiteral("Existem pedidos não finalizados!"));
    else if (query.lastError().isValid())
        qCWarning(lcCaixa) << "LerPedidosAbertos" << query.lastError().text();
}

// Bundles the members for the calculations in FigurasCaixa. The two courier sums are worked out in
// MostraCaixa, so a copy taken before its loop has run would carry old values.
FigurasCaixa Caixa::figuras() const
{
    FigurasCaixa f;
    f.abertura = valorAbertura;
    f.vendaDinheiro = vendaDinheiro;
    f.vendaCartao = vendaCartao;
    f.vendaPix = vendaPix;
    f.pagamentos = totalPagamentos;
    f.retiradas = totalRetiradas;
    f.vouchers = totalVouchers;
    f.descontos = totalDescontos;
    f.trocoEntregadores = trocoEntregadores;
    f.ticketEntregadores = ticketEntregadores;
    f.contadoDinheiro = totalDinheiro;
    f.contadoCartao = totalCartao;
    f.contadoPix = totalPix;
    return f;
}

// A balance of exactly zero counts as good and is shown in green.
void Caixa::mostrarSaldo(QLabel *label, double valor)
{
    label->setText(QStringLiteral("R$") + dinheiro(valor));
    label->setStyleSheet(valor >= 0 ? QStringLiteral("QLabel{ background-color: green }")
                                    : QStringLiteral("QLabel{ background-color: red }"));
}

void Caixa::MostraCaixa()
{
    // Started from zero on each call, because this runs again at every refresh and would otherwise
    // add to the previous result. The sums are negative, as the money has left the drawer: change
    // of 20 and 30 gives -50.
    trocoEntregadores = 0;
    ticketEntregadores = 0;
    for (int r = 0; r < modelEntregadores->rowCount(); ++r) {
        trocoEntregadores -= modelEntregadores->index(r, 1).data().toDouble();
        ticketEntregadores -= modelEntregadores->index(r, 2).data().toDouble();
    }

    modelEntregadores->setHeaderData(0, Qt::Horizontal, QStringLiteral("Entregador"));
    modelEntregadores->setHeaderData(1, Qt::Horizontal, QStringLiteral("Troco (R$)"));
    modelEntregadores->setHeaderData(2, Qt::Horizontal, QStringLiteral("Ticket (R$)"));
    ui->tableView_entrega->setModel(modelEntregadores);
    ui->tableView_entrega->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    ui->tableView_entrega->setItemDelegateForColumn(2, new NumberFormatDelegate(this));

    // Taken after the loop so that it includes the courier sums just computed.
    const FigurasCaixa f = figuras();
    ui->label_abertura->setText(dinheiro(valorAbertura));
    ui->label_dinheiro->setText(dinheiro(vendaDinheiro));
    ui->label_cartao->setText(dinheiro(vendaCartao));
    ui->label_pix->setText(dinheiro(vendaPix));
    ui->label_subtotal->setText(dinheiro(f.subtotal()));
    ui->label_pagtodinheiro->setText(dinheiro(totalPagamentos));
    ui->label_retirada->setText(dinheiro(totalRetiradas));
    ui->label_totalparcial->setText(dinheiro(f.total()));
    ui->label_totalVouchers->setText(dinheiro(totalVouchers));
    ui->label_total_entrega->setText(dinheiro(trocoEntregadores));
    ui->label_total_ticket->setText(dinheiro(ticketEntregadores));
    ui->label_total_entregadores->setText(dinheiro(double(trocoEntregadores) + ticketEntregadores));
    ui->label_saldo->setText(dinheiro(f.saldoParcial()));
    ui->label_name->setText(gNomeUsuario);

    ui->pushButton_totaldinheiro->setText(dinheiro(f.contadoDinheiro));
    ui->pushButton_totalcartao->setText(dinheiro(f.contadoCartao));
    ui->pushButton_totalPix->setText(dinheiro(f.contadoPix));

    // Each kind of payment gets its own coloured balance, so a shortage in cash stays visible even
    // when the overall result is positive.
    mostrarSaldo(ui->label_saldodinheiro, f.saldoDinheiro());
    mostrarSaldo(ui->label_saldocartao, f.saldoCartao());
    mostrarSaldo(ui->label_saldoPix, f.saldoPix());
    mostrarSaldo(ui->label_resultado, f.resultado());
}
