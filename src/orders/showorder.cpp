/*
 * Shows one order picked from a list and offers to print it, issue its fiscal note, open the
 * returns dialog or show its route. IniciarTela must run first: it keeps the caller's list model
 * and row, from which colunaLinha serves the header values, and loads the items and delivery data
 * into the dialog's own models. Amounts are read from the database when needed, not from the list.
 * Printing only queues jobs and then notifies the print servers.
 */
#include "orders/showorder.h"
#include "ui_showorder.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "fiscal/emitirnotafiscal.h"
#include "orders/devolucao.h"
#include "orders/itenspedido.h"
#include "orders/registro.h"
#include "core/servicosweb.h"
#include "orders/textospedido.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QUrl>

namespace {

// Columns of QueryUtility::LerPedidos.
enum ColunaPedidos {
    // These are zero-based positions with gaps, so a column inserted in that query shifts the
    // later ones: one added at position 10 would move the nickname from 18 to 19, where pCpf
    // points now.
    pId = 0,
    pStatus = 1,
    pUserEntrada = 2,
    pUserEntrega = 4,
    pHorario = 8,
    pNickname = 18,
    pCpf = 19,
    pObsFinal = 21,
    pIdCliente = 22,
    pDadosUser = 31
};

// Compared for equality, not as a bit: a status of 1025 would not count as scheduled.
const int kAgendado = 1024;

} // namespace

// The models have the dialog as parent and are destroyed with it, which is why the destructor
// deletes only `ui`.
ShowOrder::ShowOrder(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::ShowOrder),
      modelItens(new QSqlQueryModel(this)),
      modelEntrega(new QSqlQueryModel(this)),
      modelLoja(new QSqlQueryModel(this)),
      modelGrade(new QStandardItemModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QueryUtility::LerRestaurante(login, modelLoja);
}

ShowOrder::~ShowOrder()
{
    delete ui;
}

// The list model stays the caller's and must outlive the dialog's use of it. Login, index and
// model are stored first because colunaLinha and the queries below depend on them.
void ShowOrder::IniciarTela(Login *l, const QModelIndex &i, QSqlQueryModel *m, const QString &p1,
                            const QString &p2, Telegram::Bot *b)
{
    login = l;
    index = i;
    model = m;
    prt = p1;
    prt2 = p2;
    bot = b;
    ui->pushButton_relerpedido->setEnabled(false);
    idPedido = colunaLinha(pId).toInt();
    QueryUtility::LerItensPedido(idPedido, modelItens);
    // Client id 0 means that there is no client, so no delivery data is read and modelEntrega is
    // left as it is.
    if (colunaLinha(pIdCliente).toInt() != 0)
        QueryUtility::LerEntregaPedido(login, idPedido, modelEntrega);
    const QString entrada = colunaLinha(pUserEntrada).toString();
    qCDebug(lcPedidos) << "ShowOrder" << idPedido << entrada;
    // Reading the order again is offered only for orders entered by this user name.
    if (entrada == QLatin1String("PRATOLIVRE"))
        ui->pushButton_relerpedido->setEnabled(true);
    MostrarPedido();
}

// Looks the value up by row number at each call, so the list must keep this order in the same row
// while the dialog is open. Without a model it gives an invalid QVariant, which callers see as 0
// or empty text.
QVariant ShowOrder::colunaLinha(int coluna) const
{
    if (!model)
        return QVariant();
    return model->data(model->index(index.row(), coluna));
}

// With `bloquear` the row is locked until the transaction ends, so the caller must already have
// one open for the lock to last. `lido` is set only once a row was read, which tells a failed read
// from an order whose amounts are all zero.
ShowOrder::ValoresPedido ShowOrder::lerValoresPedido(bool bloquear) const
{
    ValoresPedido v;
    QSqlQuery query;
    query.prepare(QStringLiteral("select total, entrega, servico, desconto, voucher, status,"
                                 " id_caixa from pedido where id_pedido=:id")
                  + (bloquear ? QStringLiteral(" for update") : QString()));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!query.exec() || !query.next()) {
        qCWarning(lcPedidos) << "lerValoresPedido" << idPedido << query.lastError().text();
        return v;
    }
    v.lido = true;
    v.total = query.value(0).toDouble();
    v.entrega = query.value(1).toDouble();
    v.servico = query.value(2).toDouble();
    v.desconto = query.value(3).toDouble();
    v.voucher = query.value(4).toDouble();
    v.status = query.value(5).toInt();
    v.idCaixa = query.value(6).toInt();
    return v;
}

// Needs idPedido and modelItens already loaded by IniciarTela; with no model or an empty list the
// screen is left untouched.
void ShowOrder::MostrarPedido()
{
    if (!model || model->rowCount() == 0)
        return;
    montaDetalhePedido(modelItens, modelGrade);
    ui->tableView_detalhe->setModel(modelGrade);
    ui->label_pedido->setText(QStringLiteral("Pedido: ") + QString::number(numeroPedido(idPedido)));
    const qint64 horario = colunaLinha(pHorario).toLongLong();
    ui->label_data->setText(
        QDateTime::fromSecsSinceEpoch(horario).toString(QStringLiteral("dd/MM/yy hh:mm")));
    // Plain text: the summary carries customer data, never markup.
    ui->textBrowser_dados->setPlainText(
        montaResumoPedido(login, idPedido, colunaLinha(pUserEntrega).toString(),
                          colunaLinha(pNickname).toString(), colunaLinha(pObsFinal).toString(),
                          horario));
}

// ---- Printing ----

// A reprint: the job carries the moment it was asked for, which the ticket shows
// beside the order's own time.
bool ShowOrder::enfileirar(int idImpressora, int tipo)
{
    return QueryUtility::InsertFilaImpressao(login, idImpressora, idPedido, QString(), tipo, 0,
                                             int(Relogio::agoraSegundos()), QString());
}

// The job is always for idPedido; `m` and `row` serve only to check the status, so they must point
// at that same order. False covers a scheduled order, an unknown printer and a failed insert
// alike.
bool ShowOrder::ImprimirPedido(const QString &endereco, int row, QSqlQueryModel *m, int tipo)
{
    const int idImpressora = QueryUtility::LerIdImpressora(login, endereco);
    if (m->data(m->index(row, pStatus)).toInt() == kAgendado)
        return false;
    if (idImpressora == 0 || !enfileirar(idImpressora, tipo))
        return false;
    // The server is told only after the job is in the queue, so that it finds something to print.
    avisarServidorImpressao(endereco);
    return true;
}

void ShowOrder::on_pushButton_prtPedido_clicked()
{
    if (!model)
        return;
    if (prt.isEmpty() || QueryUtility::LerIdImpressora(login, prt) == 0) {
        pedirImpressora(true, false);
        return;
    }
    // ImprimirPedido would refuse a scheduled order too, but its plain false would be shown as a
    // write failure; testing here gives the user the real reason.
    if (colunaLinha(pStatus).toInt() == kAgendado) {
        QMessageBox::information(
            this, QStringLiteral("Imprimir Pedido"),
            QStringLiteral("Pedidos Agendados não podem ser impressos antes do horário de preparo!"));
        return;
    }
    if (!ImprimirPedido(prt, index.row(), model, TipoImpressao::Pedido))
        QMessageBox::critical(this, QStringLiteral("Imprimir Pedido"),
                              Conexao::mensagemFalhaGravacao());
}

// Needs both printers chosen and known; an id of 0 marks the missing one, and the request names
// just the boxes still to fill.
void ShowOrder::on_pushButton_prtComanda_clicked()
{
    if (!model)
        return;
    const int id1 = prt.isEmpty() ? 0 : QueryUtility::LerIdImpressora(login, prt);
    const int id2 = prt2.isEmpty() ? 0 : QueryUtility::LerIdImpressora(login, prt2);
    if (id1 == 0 || id2 == 0) {
        pedirImpressora(id1 == 0, id2 == 0);
        return;
    }
    if (colunaLinha(pStatus).toInt() == kAgendado) {
        QMessageBox::information(
            this, QStringLiteral("Imprimir Pedido"),
            QStringLiteral("Pedidos Agendados não podem ser impressos antes do horário de preparo!"));
        return;
    }
    // Every job or none; the stations hear of them once they are in.
    const QList<int> setores = impressorasSetores(id1, id2);
    QSqlDatabase db = QSqlDatabase::database();
    const int tipo = TipoImpressao::Pedido | TipoImpressao::PorSetor;
    // `ok` chains the steps: if the transaction does not start or one insert fails, the remaining
    // inserts and the commit are skipped and the rollback drops what was queued.
    bool ok = db.transaction();
    for (int id : setores)
        ok = ok && enfileirar(id, tipo);
    ok = ok && db.commit();
    if (!ok) {
        db.rollback();
        QMessageBox::critical(this, QStringLiteral("Imprimir Pedido"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    avisarServidorImpressao(prt);
    // A single id in the list means that one printer takes the whole job, so the second address
    // has nothing to be told.
    if (setores.size() > 1)
        avisarServidorImpressao(prt2);
}

// The flags say which printer is missing. The directions are added only when the settings page has
// a name and ExisteImpressoraHost accepts this host; otherwise just the short request is shown.
void ShowOrder::pedirImpressora(bool primeira, bool segunda)
{
    QString texto = QStringLiteral("Favor Selecionar Impressora!");
    if (!paginaImpressoras.isEmpty() && QueryUtility::ExisteImpressoraHost(gHostName)) {
        QStringList caixas;
        if (primeira)
            caixas << QStringLiteral("\"Cupom+Comanda\"");
        if (segunda)
            caixas << QStringLiteral("\"Comanda\"");
        // With both missing, %1 becomes "Cupom+Comanda" e "Comanda". Both values go in one arg
        // call, so a percent sign in the page name is not taken for another placeholder.
        texto += QStringLiteral("\n\nEscolha a impressora em %1 na página \"%2\" das impressoras do "
                                "\"Painel de Controle\" da tela de vendas (quem escolhe é um "
                                "usuário ADMIN ou GERENTE).")
                     .arg(caixas.join(QStringLiteral(" e ")), paginaImpressoras);
        if (segunda)
            texto += QStringLiteral("\n\"F2 Imprimir Comanda\" usa as duas caixas: com uma "
                                    "impressora só, escolha-a nas duas (cada pedido sai uma vez).");
    }
    QMessageBox::information(this, QStringLiteral("Imprimir"), texto);
}

// ---- Fiscal coupon, returns and map ----

void ShowOrder::on_pushButton_cupomFiscal_clicked()
{
    if (!model || model->rowCount() == 0)
        return;
    // The total comes fresh from the order's row, as the list may have been read before the last
    // change; no lock is taken because nothing is written here.
    const ValoresPedido v = lerValoresPedido(false);
    emitirNotaFiscalPedido(idPedido, v.total, colunaLinha(pCpf).toString());
}

void ShowOrder::on_pushButton_5_clicked()
{
    Devolucao devolucao;
    devolucao.setConexao(login);
    devolucao.exec();
}

void ShowOrder::on_pushButton_mapa_clicked()
{
    // The destination is built from the customer data in the list row and the delivery data, which
    // is loaded only for orders with a client.
    const QString destino = montaDestinoRota(colunaLinha(pDadosUser).toString(), modelEntrega);
    const QString link = linkRota(origemRota(*modelLoja), destino);
    // linkRota has already percent-encoded both endpoints, so strict parsing takes the address as
    // it stands instead of trying to repair it.
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

void ShowOrder::startClient()
{
}

// Removes all payment entries of the order. True means the statement ran, even if there were none;
// it joins a transaction the caller has open on the default connection.
bool ShowOrder::ApagaFormaPagto(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from formapagto where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return query.exec();
}

// The fiscal note receives the first printer, `prt`, the one also used for the order ticket.
void ShowOrder::emitirNotaFiscalPedido(int id, double total, const QString &cpf)
{
    EmitirNotaFiscal::abrir(login, id, total, prt, cpf);
}
