/*
 * Works out what a courier is due, records the payment and queues its receipt. LerValorEntrega has
 * to run first, as it stores the connection and the session start the lists are read with.
 * Choosing a courier reads the unpaid deliveries and leaves their ids in aPagar and the sums in
 * acerto. The pay button copies both into a write that goes through gravarPagamento, where the
 * deliveries are checked again in the database, because another station may have changed them
 * meanwhile. The payments list is then read again, since it helps decide whether the button may be
 * used.
 */
#include "delivery/pagtoentregador.h"
#include "ui_pagtoentregador.h"

#include "cash/gravacaomovimento.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_pessoal.h"
#include "data/tiposimpressao.h"
#include "delivery/registro.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/delegates.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>

namespace {

const QString kTitulo = QStringLiteral("Pagamento de entregador");
// ENTRADA, COZINHA, PRONTO, FINALIZADO, CONSIGNADO, CARNE: each one alone, as
// a mask would also take CANC IFOOD (32384 has CARNE's bit).
const QString kPagavel = QStringLiteral("pedido.status in (1,2,4,16,64,256)");
// A customer's cancellation request on such an order, not decided yet: its
// delivery is paid once the request is denied (an accepted one is a
// cancelled order, whose fee goes back to the customer and is never paid).
const QString kPendente =
    QStringLiteral("(pedido.status=8192 and pedido.oldstatus in (1,2,4,16,64,256))");
// Not yet paid by any payment, of any session.
const QString kNaoPago = QStringLiteral(
    "not exists (select 1 from pagtoentregador_pedido pago where pago.id_pedido=pedido.id_pedido)");
// A bit mask on pedido.pagamento: an order qualifies when any of the low eight bits is set, or
// when the column is 0. A value of 256 gives 256 & 255 = 0 without being 0 itself, so it is left
// out.
const int kPagamentos = 255;
// Masks tested against gTipoUsuario. A test with 3 passes when either of its two bits is set, so a
// type of 2 passes kGerente but not kAdmin.
const int kAdmin = 1, kGerente = 3;

// Courier list: id, name, fees, daily rate, user name (shown as the database
// formats them), then the raw daily rate.
enum { EntId = 0, EntNome = 1, EntDiaria = 3, EntUsername = 4, EntDiariaValor = 5 };
// Transfer totals: name, sum of valor, sum of total, user id.
enum { TrfValor = 1, TrfTotal = 2, TrfId = 3 };
// Payments made.
enum { PagUsuario = 0, PagIdPagamento = 6 };
// The chosen courier's orders: number, taker, fee as text, raw fee, what
// holds it back, whether a request is pending.
enum { PedId = 0, PedEntrada = 1, PedTaxa = 2, PedTaxaValor = 3, PedSituacao = 4, PedPendente = 5 };

// A view does not take ownership of a column delegate, so the view is also made its parent and
// frees it.
template <typename Delegado>
void usarDelegado(QTableView *view, int coluna)
{
    view->setItemDelegateForColumn(coluna, new Delegado(view));
}

} // namespace

// The models are children of the dialog and are freed with it, which leaves only ui to the
// destructor. No list is read here, because the connection and the session start arrive later,
// with LerValorEntrega.
PagtoEntregador::PagtoEntregador(QWidget *parent)
    : QDialog(parent), ui(new Ui::PagtoEntregador),
      gravacao(new GravacaoMovimento(this, {kTitulo, QStringLiteral("o pagamento"), false})),
      modelEntregadores(new QSqlQueryModel(this)),
      modelTransferencias(new QSqlQueryModel(this)), modelPagamentos(new QSqlQueryModel(this)),
      modelImpressoras(new QSqlQueryModel(this)), modelEntregas(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // Off until a courier is chosen, as there is no settlement to pay before that.
    ui->pushButton_pagamento->setEnabled(false);
    ui->comboBox_impressoras->setEnabled((gTipoUsuario & kAdmin) != 0);

    // Read once per dialog: the settlements made here use this percentage, even if the setting
    // changes while the dialog is open.
    QString texto;
    QueryUtility::LerConfig(TagConfig::percRepasse, &texto);
    repasse = percentualRepasse(texto);
    ui->label_ifood->setText(QStringLiteral("Taxa iFood: %1%").arg(gIfoodTaxa));
    ui->label_repasse->setText(QStringLiteral("Repasse Loja: %1%").arg(repasse));
}

PagtoEntregador::~PagtoEntregador()
{
    delete ui;
}

// The two fields are stored before anything is read: the printer combo needs conexao and the three
// lists filter by inicio. The transfers and payments must be in their models before a courier is
// clicked, as the click handler searches them without querying again.
void PagtoEntregador::LerValorEntrega(Login *login, qint64 inicioCaixa)
{
    conexao = login;
    inicio = inicioCaixa;
    montarComboImpressoras();
    lerEntregadores();
    lerTransferencias();
    lerPagamentos();
}

// Entry 0 of the combo is the no-printing choice, so a printer on model row r sits at combo index
// r + 1: row 2 becomes index 3. Model column 2 is the text shown, column 0 the entry's data, and
// column 1 the name compared with the saved printer.
void PagtoEntregador::montarComboImpressoras()
{
    QueryUtility::LerImpressoras(conexao, modelImpressoras);
    // rowCount() of a QSqlQueryModel may cover only the rows fetched so far, and the loop below
    // has to see the whole list.
    lerTodasLinhas(modelImpressoras);
    impressora = QueryUtility::LerImpressoraBotao(LugarImpressao::PagtoEntregador, gHostName);

    QComboBox *combo = ui->comboBox_impressoras;
    combo->clear();
    combo->addItem(QStringLiteral("Não Imprimir"), QString());
    int indice = 0;
    for (int r = 0; r < modelImpressoras->rowCount(); ++r) {
        combo->addItem(modelImpressoras->index(r, 2).data().toString(),
                       modelImpressoras->index(r, 0).data().toString());
        if (!impressora.isEmpty() && modelImpressoras->index(r, 1).data().toString() == impressora)
            indice = r + 1;
    }
    combo->setCurrentIndex(indice);
    indiceImpressora = indice;
}

// An order made in the session brings its courier in whatever its status, paid or not; an older
// one does so only while unpaid and either payable or pending. The fees column sums all of these,
// so it can differ from the amount worked out after a click. The left joins keep a courier who has
// no daily rate, with NULL in that column.
void PagtoEntregador::lerEntregadores()
{
    // Grouped by courier id: two couriers of the same name are two rows. Those
    // with a delivery not paid yet from before the session are listed too.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido.id_entrega, usuario.nome as Usuário, format(sum(pedido.entrega),2) as Entregas, "
        "format(diaria,2) as Diária, usuario.username as UserName, diaria from pedido "
        "left join usuario on pedido.id_entrega=usuario.id_usuario "
        "left join diariaentregador on diariaentregador.id_usuario=usuario.id_usuario "
        "where pedido.id_entrega>0 and (pedido.horario>:inicio or (%1 and (%2 or %3)"
        " and (pedido.pagamento & :pagto or pedido.pagamento=0))) "
        "group by pedido.id_entrega order by usuario.nome asc, pedido.id_entrega asc")
                      .arg(kNaoPago, kPagavel, kPendente));
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":pagto"), kPagamentos);
    executarSempreNoModelo(query, modelEntregadores, true);
    if (query.lastError().isValid())
        qCWarning(lcEntrega) << "LerValorEntrega entregadores" << query.lastError().text();

    ui->tableView_entregador->setModel(modelEntregadores);
    // Hidden, not dropped from the query: the click handler reads the courier's id and the raw
    // daily rate from these columns.
    ui->tableView_entregador->setColumnHidden(EntId, true);
    ui->tableView_entregador->setColumnHidden(EntDiariaValor, true);
}

// One row per courier with transfers since the session start. A courier without any has no row
// here, which the click handler takes as nothing pending.
void PagtoEntregador::lerTransferencias()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select usuario.nome, sum(transferencia.valor), sum(transferencia.total), usuario.id_usuario "
        "from transferencia inner join usuario on transferencia.id_entrega=usuario.id_usuario "
        "where transferencia.horario >= :horario group by usuario.id_usuario order by total asc"));
    query.bindValue(QStringLiteral(":horario"), inicio);
    executarSempreNoModelo(query, modelTransferencias, true);
    if (query.lastError().isValid())
        qCWarning(lcEntrega) << "LerValorEntrega" << query.lastError().text();

    modelTransferencias->setHeaderData(0, Qt::Horizontal, QStringLiteral("Usuário"));
    modelTransferencias->setHeaderData(1, Qt::Horizontal, QStringLiteral("Total Entregas\n(R$)"));
    modelTransferencias->setHeaderData(2, Qt::Horizontal, QStringLiteral("Total Ticket\n(R$)"));
    QTableView *view = ui->tableView_transf;
    view->setModel(modelTransferencias);
    usarDelegado<NumberFormatDelegate>(view, TrfValor);
    usarDelegado<NumberFormatDelegate>(view, TrfTotal);
    view->setColumnHidden(TrfId, true);
    view->resizeColumnsToContents();
}

// Besides filling the table, this model is what pagoNaLista searches, so it has to be read again
// after a payment for the new row to count.
void PagtoEntregador::lerPagamentos()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select usuario.id_usuario, pagtoentregador.id_caixa, usuario.nome, valor, user_caixa,        "
        "id_entregador, id_pagtoentregador from pagtoentregador inner join usuario "
        "on pagtoentregador.id_entregador=usuario.id_usuario "
        "where pagtoentregador.horario >= :horario order by usuario.nome asc "));
    query.bindValue(QStringLiteral(":horario"), inicio);
    executarSempreNoModelo(query, modelPagamentos, true);
    if (query.lastError().isValid())
        qCWarning(lcEntrega) << "LerValorEntrega" << query.lastError().text();
    lerTodasLinhas(modelPagamentos);

    modelPagamentos->setHeaderData(2, Qt::Horizontal, QStringLiteral("Usuário"));
    modelPagamentos->setHeaderData(3, Qt::Horizontal, QStringLiteral("Valor(R$)"));
    modelPagamentos->setHeaderData(4, Qt::Horizontal, QStringLiteral("Caixa"));
    QTableView *view = ui->tableView_pagamento;
    view->setModel(modelPagamentos);
    // Leaves the courier's name, the amount and the cashier in view. Column 0 stays in the model
    // for pagoNaLista and column 6 for reprinting a receipt.
    for (int c : {0, 1, 5, 6})
        view->setColumnHidden(c, true);
    usarDelegado<NumberFormatDelegate>(view, 3);
}

void PagtoEntregador::lerEntregas()
{
    // By courier id, every delivery not paid yet, whenever it was made: one
    // left out of an earlier payment is paid now. A name match would also
    // take other couriers' orders, and a row cap would drop some from the sum.
    QSqlQuery query;
    // The pending condition is used twice: it lets such orders into the list, and as the last
    // column it gives 1 or 0, by which the click handler shows them but leaves them out of the
    // payment.
    query.prepare(QStringLiteral(
        "select pedido.id_pedido, pedido.user_entrada, format(pedido.entrega,2), pedido.entrega, "
        "if(%1, 'Cancelamento solicitado: paga quando decidido', ''), %1 "
        "from pedido where pedido.id_entrega=:id and (%2 or %1) and %3 "
        "and (pedido.pagamento & :pagto or pedido.pagamento=0) "
        "and pedido.horario<=:fim order by pedido.id_pedido desc")
                      .arg(kPendente, kPagavel, kNaoPago));
    query.bindValue(QStringLiteral(":id"), idEntregador);
    query.bindValue(QStringLiteral(":pagto"), kPagamentos);
    // Orders dated later than the moment of reading are left out.
    query.bindValue(QStringLiteral(":fim"), Relogio::agoraSegundos());
    executarSempreNoModelo(query, modelEntregas, true);
    if (query.lastError().isValid())
        qCWarning(lcEntrega) << "PagtoEntregador entregas" << query.lastError().text();
    // The settlement is summed from this model, so a row not fetched yet would be missing from the
    // amount and from the ids to pay.
    lerTodasLinhas(modelEntregas);

    modelEntregas->setHeaderData(0, Qt::Horizontal, QStringLiteral("Pedido"));
    modelEntregas->setHeaderData(PedEntrada, Qt::Horizontal, QStringLiteral("Entrada"));
    modelEntregas->setHeaderData(PedTaxa, Qt::Horizontal, QStringLiteral("Entrega\n(R$)"));
    modelEntregas->setHeaderData(PedSituacao, Qt::Horizontal, QStringLiteral("Situação"));
    QTableView *view = ui->tableView_entregas;
    view->setModel(modelEntregas);
    usarDelegado<NumeroPedidoDelegate>(view, 0);
    usarDelegado<NumberFormatDelegate>(view, PedTaxa);
    view->setColumnHidden(PedTaxaValor, true);
    view->setColumnHidden(PedPendente, true);
}

// Rebuilds the whole settlement for the clicked row. The id is stored before lerEntregas runs,
// because that query binds it, and aPagar is emptied so that no delivery of the courier chosen
// before is carried over.
void PagtoEntregador::on_tableView_entregador_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int linha = index.row();
    auto celula = [&](int c) { return modelEntregadores->index(linha, c).data(); };
    idEntregador = celula(EntId).toInt();
    // Taken from the raw column because the formatted one may hold a thousands separator:
    // "1,234.50" does not convert to a number and would give 0. A NULL rate converts to 0. From
    // here on sums are kept in whole cents, which avoids the rounding errors of adding doubles.
    const qint64 diaria = centavos(celula(EntDiariaValor).toDouble());
    qCDebug(lcEntrega) << "PagtoEntregador: entregador" << idEntregador;

    qint64 transferencias = 0;
    bool pendente = false;
    for (int r = 0; r < modelTransferencias->rowCount(); ++r) {
        if (modelTransferencias->index(r, TrfId).data().toInt() != idEntregador)
            continue;
        const qint64 valor = centavos(modelTransferencias->index(r, TrfValor).data().toDouble());
        const qint64 total = centavos(modelTransferencias->index(r, TrfTotal).data().toDouble());
        transferencias = valor + total;
        // Each sum is tested by itself, as the two could cancel out: 500 and -500 cents add up to
        // 0 but are still open.
        pendente = valor != 0 || total != 0;
    }

    lerEntregas();
    QVector<EntregaAcerto> entregas;
    aPagar.clear();
    // The ids and the fees are collected in the same pass, so the amount worked out and the
    // deliveries later marked as paid are the same set. A change that skips a row for one must
    // skip it for the other.
    for (int r = 0; r < modelEntregas->rowCount(); ++r) {
        if (modelEntregas->index(r, PedPendente).data().toInt() != 0)
            continue;
        aPagar << modelEntregas->index(r, PedId).data().toInt();
        EntregaAcerto e;
        e.taxa = centavos(modelEntregas->index(r, PedTaxaValor).data().toDouble());
        // An exact, case-sensitive match: an order taken under any other spelling is settled as
        // not being from iFood.
        e.ifood = modelEntregas->index(r, PedEntrada).data().toString() == QLatin1String("IFOOD");
        entregas << e;
    }
    acerto = calcularAcertoEntregador(entregas, gIfoodTaxa, repasse, diaria, transferencias);

    ui->label_numentregas->setText(QStringLiteral("Entregas: %1").arg(entregas.size()));
    ui->label_totalbruto->setText(QStringLiteral("Total bruto:R$%1").arg(dinheiro(deCentavos(acerto.bruto))));
    ui->label_totalliquido->setText(
        QStringLiteral("Total líquido:R$%1").arg(dinheiro(deCentavos(acerto.liquido))));
    ui->label_usuario->setText(celula(EntNome).toString());
    // The label shows acerto.saldo, while the payment records acerto.aPagar. Both come from the
    // one calculation above.
    ui->label_valor->setText(QStringLiteral("R$") + dinheiro(deCentavos(acerto.saldo)));

    // Pending transfers keep the button off: a payment records the share and
    // the daily rate, not what the courier still owes.
    ui->pushButton_pagamento->setEnabled(!pendente && !pagoNaLista(idEntregador));
    if (pendente)
        QMessageBox::information(this, kTitulo, QStringLiteral("Pendências em aberto!"));
}

// Searches the list as last read, without a query. A payment made at another station since then is
// not seen here; inserirPagtoUnico reports that one when the payment is written.
bool PagtoEntregador::pagoNaLista(int idPago) const
{
    for (int r = 0; r < modelPagamentos->rowCount(); ++r)
        if (modelPagamentos->index(r, PagUsuario).data().toInt() == idPago)
            return true;
    return false;
}

void PagtoEntregador::on_pushButton_pagamento_clicked()
{
    if (gravacao->recusar())
        return;
    const qint64 momento = Relogio::agoraSegundos();
    // Taken before the question is asked, so the amount the operator confirms is the amount
    // written.
    const double valor = deCentavos(acerto.aPagar);
    const QString nome = ui->label_usuario->text();
    if (!confirmar(QStringLiteral("Pagamento de Entregador?"),
                   QStringLiteral("Confirma pagamento de %1 a %2?").arg(textoReais(valor), nome)))
        return;
    // Copies, because choosing another courier changes idEntregador and aPagar. The lambdas below
    // hold these, so the write stays with the courier and deliveries that were confirmed.
    const int idPago = idEntregador;
    const QVector<int> entregas = aPagar;
    // Passes on the id from gravarPagamento, 0 meaning not paid, and hands out pagoAntes, which
    // tells of the earlier payment when that was the reason.
    const auto pagarEntregador = [this, idPago, valor, entregas](QuemPagou *feito) {
        const int id = gravarPagamento(idPago, valor, entregas);
        *feito = pagoAntes;
        return id;
    };
    const EscritaMovimento escrita =
        escritaPagamento(pagarEntregador, nome, conexao, impressora, momento);
    const auto escrever = [this, escrita, nome](QString *recusa) {
        // Cleared at the start of each run, as the member keeps its value between payments and an
        // old true would put the wrong reason on a later failure. gravarPagamento sets it again
        // when the count of deliveries does not match.
        entregasMudaram = false;
        const bool ok = escrita(recusa);
        if (!ok && entregasMudaram)
            *recusa = QStringLiteral("As entregas de %1 mudaram desde que foram lidas (alguma já "
                                     "foi paga em outra estação ou mudou de situação), e o "
                                     "pagamento não foi gravado. Escolha o entregador de novo "
                                     "para ver o que falta pagar.")
                          .arg(nome);
        return ok;
    };
    // Paid, here or (refused) by another station: the button goes off for
    // this courier while still chosen.
    const auto atualizar = [this, idPago] {
        // The list is read before pagoNaLista is asked, or the row just written would not be
        // found. The test on the id leaves the button alone when another courier has been chosen
        // since.
        lerPagamentos();
        if (idEntregador == idPago && (pagoNaLista(idPago) || entregasMudaram))
            ui->pushButton_pagamento->setEnabled(false);
    };
    // Both callbacks refresh the list and the button, but only the first also notifies the print
    // server.
    gravacao->gravar(escrever,
                     [this, atualizar] {
                         atualizar();
                         avisarServidorImpressao(impressora);
                     },
                     atualizar);
}

// Writes the payment row first, since the delivery rows need its id, and then ties the deliveries
// to it. A return of 0 after that first insert relies on the caller's transaction to undo what was
// already written.
int PagtoEntregador::gravarPagamento(int idEntregadorPago, double valor,
                                     const QVector<int> &entregas)
{
    // Once per session, from its start on.
    const int id = QueryUtility::inserirPagtoUnico(idEntregadorPago, gIdUsuario, gUsername, valor,
                                                   inicio, &pagoAntes);
    // No new row, so the deliveries must not be touched. pagoAntes was handed to the insert to
    // carry the earlier payment.
    if (id == 0) {
        qCWarning(lcEntrega) << "gravarPagamento: entregador" << idEntregadorPago
                             << "não pago, anterior" << pagoAntes.horario;
        return 0;
    }
    // The deliveries it pays, each only while still the courier's, payable and
    // unpaid: the courier's row lock queues another station's payment to him.
    if (entregas.isEmpty())
        return id;
    // An SQL list cannot be bound to a single placeholder, so the ids are written into the text.
    // They are integers, so only digits get there: 12 and 15 become "12,15".
    QStringList ids;
    for (int e : entregas)
        ids << QString::number(e);
    QSqlQuery query;
    // Selecting from pedido repeats the conditions at the moment of writing, so an order that went
    // to another courier, was paid or left the payable statuses simply yields no row. An order
    // whose cancellation was requested after the list was read drops out this way too.
    query.prepare(QStringLiteral(
                      "insert into pagtoentregador_pedido (id_pedido, id_pagtoentregador) "
                      "select pedido.id_pedido, :pagamento from pedido where pedido.id_pedido in (%1)"
                      " and pedido.id_entrega=:entregador and %2 and %3")
                      .arg(ids.join(QLatin1Char(',')), kPagavel, kNaoPago));
    query.bindValue(QStringLiteral(":pagamento"), id);
    query.bindValue(QStringLiteral(":entregador"), idEntregadorPago);
    if (!query.exec()) {
        qCWarning(lcEntrega) << "gravarPagamento: entregas" << query.lastError().text();
        return 0;
    }
    // The amount was worked out for the full set, so a partial match must fail as a whole. With
    // three deliveries, one of them paid elsewhere meanwhile, two rows are inserted, 2 differs
    // from 3, and nothing is to be kept.
    if (query.numRowsAffected() != entregas.size()) {
        qCWarning(lcEntrega) << "gravarPagamento: entregas mudaram" << idEntregadorPago
                             << query.numRowsAffected() << entregas.size();
        entregasMudaram = true;
        return 0;
    }
    return id;
}

// The job is put in the queue before the print server is notified, so that it is there to be
// found. It goes to the printer selected now, which need not be the one used when the payment was
// made.
void PagtoEntregador::imprimirRecibo(int idPagamento, qint64 momento)
{
    inserirFilaImpressao(conexao, idPagamento, impressora, TipoImpressao::PagtoEntregador, 0, momento,
                         QString());
    avisarServidorImpressao(impressora);
}

// Queues the receipt of an existing payment again. The payment itself is not changed, and the job
// carries the current time, not the payment's.
void PagtoEntregador::on_tableView_pagamento_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    imprimirRecibo(modelPagamentos->index(index.row(), PagIdPagamento).data().toInt(),
                   Relogio::agoraSegundos());
}

void PagtoEntregador::on_comboBox_impressoras_activated(const QString &)
{
    if ((gTipoUsuario & kGerente) == 0) {
        PassWord senha(0, kGerente);
        senha.setModal(true);
        senha.exec();
        if (!senha.isOk()) {
            ui->comboBox_impressoras->setCurrentIndex(indiceImpressora);
            if (senha.recusada())
                QMessageBox::critical(this, QStringLiteral("Trocar Usuário"),
                                      QStringLiteral("Senha Incorreta"));
            return;
        }
    }
    QueryUtility::GravarImpressoraCombo(conexao, LugarImpressao::PagtoEntregador,
                                        ui->comboBox_impressoras, gHostName);
    // Undoes the offset of the no-printing entry: index 3 is model row 2, and index 0 gives -1,
    // which leaves the printer name empty. Column 1 is the same name montarComboImpressoras
    // compares with.
    const int linha = ui->comboBox_impressoras->currentIndex() - 1;
    impressora = linha >= 0 ? modelImpressoras->index(linha, 1).data().toString() : QString();
}

// The escape key and the window's close button reach this through reject(), so refusing here
// covers them as well as the OK button.
void PagtoEntregador::done(int resultado)
{
    if (gravacao->recusar())
        return;
    QDialog::done(resultado);
}

void PagtoEntregador::on_pushButton_ok_clicked()
{
    close();
}
