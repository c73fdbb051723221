#include "cash/pagtogarcom.h"
#include "ui_pagtogarcom.h"

#include "cash/gravacaomovimento.h"
#include "cash/registro.h"
#include "cash/taxagarcom.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_pessoal.h"
#include "data/tiposimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

const int kTipoGarcom = 64;
// An account not paid yet: its fee is earned by the session that takes it.
const int kCaderno = 64;
const QString kTitulo = QStringLiteral("Pagar Garçom");

// Raw amounts ride in hidden columns after the shown ones: the formatted texts
// group thousands ("1,234.50") and do not read back as numbers.
const int kColTotal = 5, kColServico = 6, kColPagto = 7, kColConta = 8;   // fee payments
const int kColValorPago = 6;                                // waiter payments

} // namespace

PagtoGarcom::PagtoGarcom(QWidget *parent)
    : QDialog(parent), ui(new Ui::PagtoGarcom),
      gravacao(new GravacaoMovimento(this, {kTitulo, QStringLiteral("o pagamento"), false})),
      modelPagtoGarcom(new QSqlQueryModel),
      modelTaxas(new QSqlQueryModel), modelGarcons(new QSqlQueryModel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);

    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT nome, id_usuario from usuario where ativo=1 and tipo=:tipo  "));
    query.bindValue(QStringLiteral(":tipo"), kTipoGarcom);
    executarNoModelo(query, modelGarcons, false, "PagtoGarcom garçons");
    ui->comboBox_garcom->addItem(QStringLiteral("Escolha o garçom"), 0);
    preencherCombo(ui->comboBox_garcom, 0, 1, modelGarcons);

    QString taxa;
    QueryUtility::LerConfig(TagConfig::taxaCartao, &taxa);
    taxaCartao = taxaCartaoConfig(taxa);
    ui->label_taxacartao->setText(QStringLiteral("Taxa adm. de Cartão:%1%").arg(taxaCartao));
}

PagtoGarcom::~PagtoGarcom()
{
    delete ui;
    delete modelPagtoGarcom;
    delete modelTaxas;
    delete modelGarcons;
}

void PagtoGarcom::setDados(Login *c, int inicioCaixa, int caixa)
{
    conexao = c;
    idCaixa = caixa >= 0 ? caixa : gIdUsuario;
    inicio = QDateTime::fromSecsSinceEpoch(inicioCaixa);
    ui->label_abertura->setText(QStringLiteral("Abertura de caixa: %1")
                                    .arg(inicio.toString(QStringLiteral("dd/MM/yy hh:mm"))));
    impressora = QueryUtility::LerImpressoraBotao(LugarImpressao::PagtoEntregador, gHostName);

    totalTaxa = 0;
    QSqlQuery query;
    // A bill's fee belongs to the session whose cashier closed it: the
    // table's closing, or the payment of the account it was put on. All its
    // payment rows count there, wherever and whenever they were taken, a
    // change's reversal and new rows and a cancel's refund too; another
    // session that holds some of them counts none. Each bill's fee counts
    // as collected: its share of a payment is taken from what the bill came
    // to, so a discount or voucher on the items never shrinks it. An order
    // of a marketplace or the online service (its external id) has no
    // waiters: its fee is the marketplace's. A closing counts from the
    // session's first second, as the session's money does: one taken after
    // a sign-off, with no session open, is the next session's.
    query.prepare(QStringLiteral(
                      "SELECT pedido.id_pedido as Pedido, if(formapagto.modopagto=1,'DINHEIRO','CARTÃO') as Modo, "
                      "format(total,2) as 'Total (R$)', format(servico,2) as 'Serviços (R$)', "
                      "format(formapagto.valor,2) as 'Pagto (R$)', total, servico, formapagto.valor, "
                      "greatest(pedido.total+pedido.servico+pedido.entrega+pedido.couvert-%1,"
                      " (select sum(todos.valor) from formapagto todos"
                      " where todos.id_pedido=pedido.id_pedido)) as conta "
                      "from pedido INNER join formapagto on pedido.id_pedido=formapagto.id_pedido "
                      "left join mesa on mesa.id_mesa=pedido.id_mesa and pedido.id_mesa<>0 "
                      "WHERE servico>0 and coalesce(pedido.correlationid,'')='' and pedido.id_caixa=:caixa"
                      " and not (pedido.pagamento=%2 and coalesce(pedido.horario_quitacao,0)=0)"
                      " and (case when coalesce(pedido.horario_quitacao,0)>0 then pedido.horario_quitacao"
                      " when coalesce(pedido.id_mesa,0)<>0 then coalesce(mesa.fechamento_mesa,0)"
                      " else pedido.horario end)>=:horario "
                      "order by pedido.id_pedido, formapagto.id_formapagto")
                      .arg(QueryUtility::descontoDoPedido())
                      .arg(kCaderno));
    query.bindValue(QStringLiteral(":caixa"), idCaixa);
    query.bindValue(QStringLiteral(":horario"), inicioCaixa);
    executarNoModelo(query, modelTaxas, false, "PagtoGarcom taxas");
    for (int r = 0; r < modelTaxas->rowCount(); ++r) {
        const bool cartao =
            modelTaxas->index(r, 1).data().toString() != QLatin1String("DINHEIRO");
        totalTaxa += parcelaTaxaServico(modelTaxas->index(r, kColServico).data().toDouble(),
                                        modelTaxas->index(r, kColPagto).data().toDouble(),
                                        modelTaxas->index(r, kColConta).data().toDouble(),
                                        cartao, taxaCartao);
    }
    qCDebug(lcCaixa) << "PagtoGarcom: pagamentos com taxa" << modelTaxas->rowCount();
    MostraPagamentos();
}

void PagtoGarcom::MostraPagamentos()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_usuario,username as UserName,nome as Nome, pagtoentregador.user_caixa as Caixa, "
        "from_unixtime(pagtoentregador.horario,'%H:%i %d/%m/%y') as Horário, "
        "format(pagtoentregador.valor,2) as 'Valor (R$)', pagtoentregador.valor "
        "from usuario left join pagtoentregador on usuario.id_usuario=pagtoentregador.id_entregador "
        "where ativo=1 and tipo=64 and pagtoentregador.horario>:horario"
        " and pagtoentregador.id_caixa=:caixa"));
    query.bindValue(QStringLiteral(":horario"), inicio.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":caixa"), idCaixa);
    executarNoModelo(query, modelPagtoGarcom, false, "PagtoGarcom pagamentos");

    ui->tableView_garcom->setModel(modelPagtoGarcom);
    ui->tableView_garcom->setColumnHidden(0, true);
    ui->tableView_garcom->setColumnHidden(1, true);
    ui->tableView_garcom->setColumnHidden(kColValorPago, true);
    ui->tableView_garcom->resizeColumnsToContents();

    // A bill cancelled after its fee was paid out leaves the session owing
    // nothing, never a debt against its other bills.
    restante = totalTaxa;
    for (int r = 0; r < modelPagtoGarcom->rowCount(); ++r)
        restante -= modelPagtoGarcom->index(r, kColValorPago).data().toDouble();
    restante = qMax(0.0, restante);
    ui->label_restante->setText(QStringLiteral("Restante a pagar: R$ %1").arg(dinheiro(restante)));

    ui->tableView_pagto->setModel(modelTaxas);
    for (int c = kColTotal; c <= kColConta; ++c)
        ui->tableView_pagto->setColumnHidden(c, true);
    ui->tableView_pagto->resizeColumnsToContents();
    ui->label_totalPagto->setText(QStringLiteral("Total Taxa (líquido): R$%1").arg(dinheiro(totalTaxa)));
}

bool PagtoGarcom::garcomJaPago(int id) const
{
    for (int r = 0; r < modelPagtoGarcom->rowCount(); ++r)
        if (modelPagtoGarcom->index(r, 0).data().toInt() == id)
            return true;
    return false;
}

void PagtoGarcom::on_comboBox_garcom_activated(int index)
{
    if (gravacao->recusar())
        return;
    idGarcom = ui->comboBox_garcom->itemData(index).toInt();
    if (idGarcom == 0)
        return;
    if (garcomJaPago(idGarcom)) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Pagamento já foi efetuado!!!"));
        return;
    }
    if (centavos(restante) <= 0) {
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("A taxa de serviço do dia já foi paga!!!"));
        return;
    }
    const qint64 momento = Relogio::agoraSegundos();
    double valor = 0;
    Keypad teclado;
    teclado.setValor(&valor);
    teclado.setModal(true);
    teclado.exec();
    if (centavos(valor) <= 0) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Valor não pode ser 0!!!"));
        return;
    }
    if (centavos(valor) > centavos(restante)) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Valor superior ao restante do dia!!!"));
        return;
    }
    if (!confirmar(QStringLiteral("Pagamento Garçom"),
                   QStringLiteral("Confirma pagamento de %1 a %2?")
                       .arg(textoReais(valor), ui->comboBox_garcom->itemText(index))))
        return;
    pagar(idGarcom, ui->comboBox_garcom->itemText(index), valor, momento);
}

void PagtoGarcom::pagar(int idPago, const QString &nome, double valor, qint64 momento)
{
    const auto pagarGarcom = [this, idPago, valor](QuemPagou *feito) {
        const int id = GravarPagamento(idPago, valor, gIdUsuario, gUsername);
        *feito = pagoAntes;
        return id;
    };
    gravacao->gravar(escritaPagamento(pagarGarcom, nome, conexao, impressora, momento),
                     [this] {
                         MostraPagamentos();
                         avisarServidorImpressao(impressora);
                         idGarcom = 0;
                     },
                     [this] { MostraPagamentos(); });
}

int PagtoGarcom::GravarPagamento(int idGarcom, double valor, int idCaixa, const QString &userCaixa)
{
    pagoAntes = QuemPagou();
    if (!(valor > 0) || idGarcom == 0)
        return 0;
    // Once per session: after its start, of its cashier, as the list of
    // payments reads it.
    const int id = QueryUtility::inserirPagtoUnico(idGarcom, idCaixa, userCaixa, valor,
                                                   inicio.toSecsSinceEpoch() + 1, &pagoAntes,
                                                   true);
    if (id == 0)
        qCWarning(lcCaixa) << "GravarPagamento: garçom" << idGarcom << "não pago, anterior"
                           << pagoAntes.horario;
    return id;
}

void PagtoGarcom::done(int resultado)
{
    if (gravacao->recusar())
        return;
    QDialog::done(resultado);
}
