// Dispatch of listed orders to a courier or to the counter, and the
// cancellation of a listed order.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/estornopagamento.h"
#include "data/queryutility_leiturapedidos.h"
#include "fiscal/cupomfiscal.h"
#include "ifood/statusifood.h"
#include "ifood/token.h"
#include "online/pedidosonline.h"
#include "orders/showorder.h"
#include "messaging/telegrambot.h"
#include "orders/textospedido.h"
#include "sales/registro.h"
#include "sales/registrosentrega.h"
#include "widgets/cancelamentotela.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Columns of QueryUtility::LerPedidos read here.
enum ColunaPedidos {
    pId = 0,
    pStatus = 1,
    pUserEntrada = 2,
    pUserCaixa = 3,
    pUserEntrega = 4,
    pEntrega = 6,
    pHorarioEntrega = 7,
    pHorario = 8,
    pPagamento = 14,
    pIdCaixa = 16,
    pIdEndereco = 17,
    pNickname = 18,
    pCpf = 19,
    pCorrelationId = 20,
    pObsFinal = 21,
    pDadosUser = 31
};

const int kSaiuParaEntrega = 8;
const int kEntrada = 1;
const int kAgendado = 1024;
const QString kBalcao = QStringLiteral("Balcão");
// Payment kinds taken at the door: cash, card (PIX too) and cheque.
const QString kPagtosNaPorta = QStringLiteral("1,2,4");

// Rows of the selected cells, each once, in selection order.
QList<int> linhasDaSelecao(const QModelIndexList &selecao)
{
    QList<int> linhas;
    for (const QModelIndex &i : selecao)
        if (!linhas.contains(i.row()))
            linhas << i.row();
    return linhas;
}

// A Telegram chat id as stored in usuario.email: a 64-bit number other than 0.
QString chatValido(const QVariant &email)
{
    bool ok = false;
    const qint64 chat = email.toString().trimmed().toLongLong(&ok);
    return ok && chat != 0 ? QString::number(chat) : QString();
}

// What the peers hear of one dispatched order, sent only after the commit.
struct AvisoDespacho
{
    int idPedido = 0;
    QString chat;            // courier's Telegram chat; empty: no message
    QString texto;
    QString correlationId;
    QString modoIfood;       // iFood delivery mode; empty: not an iFood order
    QString infoFinal;
    bool online = false;     // an order of the online ordering service
};

// An order of the selection left out of the dispatch, and why.
struct Recusa
{
    int idPedido = 0;
    QString motivo;
};

// The order of a list row as the list showed it.
PedidoListado pedidoListado(const QAbstractItemModel *m, int linha)
{
    auto campo = [m, linha](int coluna) { return m->index(linha, coluna).data(); };
    PedidoListado p;
    p.idPedido = campo(pId).toInt();
    p.status = campo(pStatus).toInt();
    p.pagamento = campo(pPagamento).toInt();
    p.userCaixa = campo(pUserCaixa).toString();
    p.idCaixa = campo(pIdCaixa).toInt();
    p.userEntrega = campo(pUserEntrega).toString();
    p.horarioEntrega = campo(pHorarioEntrega).toLongLong();
    p.idEndereco = campo(pIdEndereco).toInt();
    p.total = campo(QueryUtility::ColTotalValor).toDouble();
    p.entrega = campo(QueryUtility::ColEntregaValor).toDouble();
    p.desconto = campo(QueryUtility::ColDescontoValor).toDouble();
    p.voucher = campo(QueryUtility::ColVoucherValor).toDouble();
    p.servico = campo(QueryUtility::ColServicoValor).toDouble();
    p.couvert = campo(QueryUtility::ColCouvertValor).toDouble();
    p.linhas = campo(QueryUtility::ColLinhasPedido).toString();
    return p;
}

} // namespace

// ---- Dispatch ----

void Venda::on_comboBox_entregador_activated(const QString &)
{
    on_pushButton_entrega_2_clicked();
}

void Venda::on_pushButton_entrega_2_clicked()
{
    // Any role that holds CAIXA may dispatch.
    if (!(gTipoUsuario & 4)) {
        QMessageBox::critical(this, QStringLiteral("Seleção"),
                              QStringLiteral("Somente CAIXA pode fazer essa atribuição!"));
        return;
    }
    QItemSelectionModel *selecao = ui->tableView_buscapedido->selectionModel();
    if (modelPedidos->rowCount() == 0 || !selecao || selecao->selectedIndexes().isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Seleção"),
                              QStringLiteral("Nenhum pedido Selecionado"));
        return;
    }
    QComboBox *combo = ui->comboBox_entregador;
    if (combo->currentIndex() == 0) {
        QMessageBox::critical(this, QStringLiteral("Entrega"),
                              QStringLiteral("Favor selecionar modo de entrega!"));
        return;
    }
    const QString destino = combo->currentText();
    // The combo holds user names; the courier's id comes from the user list.
    int idEntregador = 0;
    if (destino != kBalcao) {
        const int colUsername = modelUsuarios->record().indexOf(QStringLiteral("username"));
        for (int u = 0; u < modelUsuarios->rowCount(); ++u)
            if (modelUsuarios->index(u, colUsername).data().toString() == destino) {
                idEntregador = modelUsuarios->index(u, 0).data().toInt();
                break;
            }
    }
    if (!confirmar(QStringLiteral("Sair para entrega"),
                   QStringLiteral("Entregas para %1\nConfirma?").arg(destino)))
        return;

    // Every refusal is known from the list before the transaction begins,
    // and told after it ends: no box while rows are held.
    QList<int> aDespachar;
    QList<Recusa> recusas;
    for (int linha : linhasDaSelecao(selecao->selectedIndexes())) {
        const QStringList campos =
            modelPedidos->index(linha, pObsFinal).data().toString().split(QLatin1Char(':'));
        const int idPedido = modelPedidos->index(linha, pId).data().toInt();
        if (modelPedidos->index(linha, pUserEntrega).data().toString() == kBalcao
            && destino != kBalcao) {
            // Nothing of the run is dispatched.
            QMessageBox::critical(this, QStringLiteral("Entrega"),
                                  QStringLiteral("Pedido para retirada em balcão"));
            return;
        }
        const bool retirada = campos.size() > 8 && campos.at(8) == QLatin1String("PICKUP");
        if (retirada && destino != kBalcao) {
            recusas << Recusa{idPedido, QStringLiteral("Pedido para retirada no Balcão!")};
            continue;
        }
        if (modelPedidos->index(linha, pStatus).data().toInt() == kAgendado)
            continue;
        const QString userCaixa = modelPedidos->index(linha, pUserCaixa).data().toString();
        if (!userCaixa.isEmpty() && userCaixa != gUsername) {
            recusas << Recusa{idPedido,
                              QStringLiteral("Você não é o caixa responsável por esse pedido!")};
            continue;
        }
        aDespachar << linha;
    }
    const auto contarRecusas = [this, &recusas] {
        for (const Recusa &r : qAsConst(recusas))
            QMessageBox::critical(this, QStringLiteral("Entregador"),
                                  QStringLiteral("%1\nPedido %2 não despachado.")
                                      .arg(r.motivo)
                                      .arg(r.idPedido));
    };

    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcVendas) << "despacho: transação" << db.lastError().text();
        QMessageBox::information(this, QStringLiteral("Entrega"),
                                 Conexao::mensagemFalhaGravacao());
        combo->setCurrentIndex(0);
        return;
    }
    const QDateTime agora = Relogio::agora();
    const qint64 segundos = agora.toSecsSinceEpoch();

    // Each order as it is now, held until the commit: one cancelled, paid,
    // dispatched or changed since the list was read is left as it is.
    QList<PedidoListado> listados;
    for (int linha : qAsConst(aDespachar))
        listados << pedidoListado(modelPedidos, linha);
    QHash<int, EstadoListado> estados;
    bool falhou = !compararComAgora(listados, &estados);
    bool mudaram = false;

    QVariantList ids, status, users, horas, valores, entregadores, caixas, usersCaixa, enderecos;
    QVariantList tIdFormapagto, tIdEntrega, tIdCaixa, tIdPedido, tValor, tTotal, tHorario;
    // What the peers hear of, sent only after the commit.
    QList<AvisoDespacho> avisos;

    auto campo = [this](int linha, int coluna) {
        return modelPedidos->index(linha, coluna).data();
    };
    for (int linha : (falhou ? QList<int>() : aDespachar)) {
        const int idPedido = campo(linha, pId).toInt();
        const EstadoListado estado = estados.value(idPedido, EstadoListado::Excluido);
        if (estado != EstadoListado::Igual) {
            recusas << Recusa{idPedido, motivoEstadoListado(estado)};
            mudaram = true;
            continue;
        }
        const QString userEntrega = campo(linha, pUserEntrega).toString();
        const QString obsfinal = campo(linha, pObsFinal).toString();
        const QStringList campos = obsfinal.split(QLatin1Char(':'));

        const bool balcao = idEntregador == 0;
        ids << idPedido;
        status << (balcao ? kEntrada : kSaiuParaEntrega);
        users << (balcao ? kBalcao : destino);
        // horario_entrega holds epoch seconds, as every reader of it expects.
        horas << segundos;
        // The fee as stored: the list only shows it formatted.
        valores << (balcao ? 0.0 : campo(linha, QueryUtility::ColEntregaValor).toDouble());
        entregadores << idEntregador;
        caixas << gIdUsuario;
        usersCaixa << gUsername;
        enderecos << campo(linha, pIdEndereco).toInt();

        QSqlQuery apagar;
        apagar.prepare(QStringLiteral("delete from transferencia where id_pedido=:id"));
        apagar.bindValue(QStringLiteral(":id"), idPedido);
        if (!apagar.exec()) {
            qCWarning(lcVendas) << "despacho: transferências do pedido" << idPedido
                                << apagar.lastError().text();
            falhou = true;
            break;
        }

        // The courier collects only what is paid at the door (cash, card or
        // PIX, cheque): what was paid online, charged to an account or settled
        // at the store since goes with no change and nothing to collect, nor
        // does a payment changed after its day (its row and the reversal).
        QSqlQuery pagamentos;
        pagamentos.prepare(QStringLiteral(
            "select formapagto.* from formapagto inner join pedido"
            " on pedido.id_pedido=formapagto.id_pedido where formapagto.id_pedido=:id"
            " and coalesce(pedido.horario_quitacao,0)=0 and formapagto.modopagto in (%1)"
            " and %2 lock in share mode")
                               .arg(kPagtosNaPorta, condicaoPagamentoEmPe(QStringLiteral("formapagto"))));
        pagamentos.bindValue(QStringLiteral(":id"), idPedido);
        // Without its payments the courier would be asked for nothing: the
        // dispatch is not made.
        if (!pagamentos.exec()) {
            qCWarning(lcVendas) << "despacho: pagamentos do pedido" << idPedido
                                << pagamentos.lastError().text();
            falhou = true;
            break;
        }
        if (!balcao) {
            while (pagamentos.next()) {
                const QSqlRecord r = pagamentos.record();
                const double valor = arredondarCentavos(r.value(QStringLiteral("valor")).toDouble());
                const double troco = arredondarCentavos(r.value(QStringLiteral("troco")).toDouble());
                tIdFormapagto << r.value(QStringLiteral("id_formapagto"));
                tIdEntrega << idEntregador;
                tIdCaixa << gIdUsuario;
                tIdPedido << idPedido;
                tValor << (troco > valor ? arredondarCentavos(troco - valor) : 0.0);
                tTotal << valor;
                tHorario << segundos;
            }
        }

        AvisoDespacho aviso;
        aviso.idPedido = idPedido;
        if (!gTokenTelegram.isEmpty()) {
            for (int u = 0; u < modelUsuarios->rowCount(); ++u) {
                if (modelUsuarios->index(u, 0).data().toInt() != idEntregador)
                    continue;
                aviso.chat = chatValido(modelUsuarios->index(u, 4).data());
                break;
            }
            if (!aviso.chat.isEmpty())
                aviso.texto = montaTextoPedido(login, idPedido, userEntrega,
                                               campo(linha, pNickname).toString(), obsfinal,
                                               campo(linha, pHorario).toLongLong(), true);
        }
        correlationidDelivery = campo(linha, pCorrelationId).toString();
        aviso.correlationId = correlationidDelivery;
        if (!aviso.correlationId.isEmpty()) {
            const QString entrada = campo(linha, pUserEntrada).toString();
            if (entrada == QLatin1String("IFOOD")) {
                const QJsonObject dados =
                    QJsonDocument::fromJson(campo(linha, pDadosUser).toString().toUtf8()).object();
                if (!dados.isEmpty())
                    aviso.modoIfood = dados.value(QStringLiteral("modo")).toVariant().toString();
                else
                    // Both importers write the mode as field 8 of the summary.
                    aviso.modoIfood = campos.size() > 8 ? campos.at(8) : QStringLiteral("DELIVERY");
            } else if (entrada == QLatin1String("PRATOLIVRE")) {
                aviso.online = true;
                aviso.infoFinal = campoLista(13, campos);
            }
        }
        avisos << aviso;
    }

    bool gravado = !falhou
        && GravarStatusPedido(ids, status, users, horas, valores, entregadores, caixas,
                              usersCaixa, enderecos)
        && GravaTransf(tIdFormapagto, tIdEntrega, tIdCaixa, tIdPedido, tValor, tTotal, tHorario);
    if (gravado && !db.commit()) {
        qCWarning(lcVendas) << "despacho: commit" << db.lastError().text();
        gravado = false;
    }
    if (!gravado) {
        db.rollback();
        contarRecusas();
        QMessageBox::information(this, QStringLiteral("Entrega"),
                                 Conexao::mensagemFalhaGravacao());
        combo->setCurrentIndex(0);
        // The list shows the orders as they are now.
        if (mudaram)
            on_pushButton_buscapedido_clicked();
        return;
    }
    contarRecusas();
    qCInfo(lcVendas) << "despacho" << ids.size() << "pedido(s) para entregador" << idEntregador;

    bool onlineOk = true;
    for (const AvisoDespacho &a : qAsConst(avisos)) {
        if (!a.texto.isEmpty() && bot && !bot->sendMessage(a.chat, a.texto))
            qCWarning(lcVendas) << "despacho: aviso ao entregador não enviado, pedido" << a.idPedido;
        if (!a.modoIfood.isEmpty()) {
            gIfoodToken = iFood_getToken(gIfoodToken);
            if (!gIfoodToken.isEmpty()) {
                if (a.modoIfood == QLatin1String("DELIVERY"))
                    iFood_Dispatch(a.correlationId, gIfoodToken);
                else
                    iFood_ReadyToDeliver(a.correlationId, gIfoodToken);
            }
        }
        if (a.online) {
            gFilaAmqp << QStringLiteral("status:%1:%2:%3")
                             .arg(QString::number(gIdPizzaria), a.correlationId, QStringLiteral("3"));
            onlineOk = updateOrderStatus(a.correlationId.toInt(), 3, a.infoFinal);
        }
    }
    on_pushButton_buscapedido_clicked();
    if (!onlineOk)
        QMessageBox::critical(this, QStringLiteral("Entregador"),
                              QStringLiteral("Erro na comunicação com Pratolivre!!"));
}

// ---- Cancellation ----

bool Venda::CancelarPedido(QSqlQueryModel *listapedido, QTableView *tabela)
{
    QModelIndexList selecao =
        tabela->selectionModel() ? tabela->selectionModel()->selectedIndexes() : QModelIndexList();
    if (listapedido->rowCount() == 0) {
        QMessageBox::critical(this, QStringLiteral("Seleção"),
                              QStringLiteral("Nenhum pedido encontrado"));
        return false;
    }
    if (selecao.size() != 1) {
        QMessageBox::information(this, QStringLiteral("Entrega"),
                                 QStringLiteral("Selecione um pedido para cancelar!"));
        return false;
    }
    if (!confirmar(QStringLiteral("Cancelar Pedidos"), QStringLiteral("Cancelar Pedidos.\nConfirma?")))
        return false;

    // A manager authorises alone; anyone else needs a manager's password.
    QString nomeAdmin = gNomeUsuario;
    int idAdmin = gIdUsuario;
    if (!(gTipoUsuario & 3)) {
        PassWord senha(0, 3, this);
        if (!confirmarSenha(senha, this, QStringLiteral("Cancelamento de pedido")))
            return false;
        nomeAdmin = senha.getNome();
        idAdmin = senha.getIdUsuario();
    }

    const int linha = selecao.first().row();
    const int idPedido = listapedido->index(linha, pId).data().toInt();
    // The cashier rule on the row as it is now.
    if (!cancelarPedidoDaLoja(this, idPedido, idAdmin, nomeAdmin))
        return false;
    const QString aviso = avisoCancelamento(idPedido);

    // After the commit: the fiscal device never runs under row locks.
    CancelarCupomFiscal(&selecao, listapedido);
    on_pushButton_buscapedido_clicked();
    if (bot) {
        for (const QString &chat : contatosCancelamento())
            if (!bot->sendMessage(chat, aviso))
                qCWarning(lcVendas) << "cancelamento: aviso não enviado, pedido" << idPedido;
    }
    return true;
}

void Venda::CancelarCupomFiscal(QModelIndexList *lista, QSqlQueryModel *tabela)
{
    if (gSatAtivo == 0)
        return;
    qCDebug(lcVendas) << "cupom fiscal 2 ";
    for (const QModelIndex &i : qAsConst(*lista)) {
        const int idPedido = tabela->index(i.row(), pId).data().toInt();
        const double valor = tabela->index(i.row(), QueryUtility::ColTotalValor).data().toDouble();
        qCDebug(lcVendas) << "Cancelar " << idPedido << valor;
        cancelarNotaFiscal(idPedido, double(valor), prtDelivery,
                           tabela->index(i.row(), pCpf).data().toString());
    }
}

QString Venda::iFood_getToken(const QString &token)
{
    return ::iFood_getToken(token);
}

bool Venda::iFood_Dispatch(const QString &idPedido, const QString &token)
{
    return ::iFood_Dispatch(idPedido, token);
}

bool Venda::iFood_ReadyToDeliver(const QString &idPedido, const QString &token)
{
    return ::iFood_ReadyToDeliver(idPedido, token);
}

void Venda::cancelarNotaFiscal(int idPedido, double, const QString &prt, const QString &)
{
    CupomFiscal::cancelarPedido(login, idPedido, prt);
}
