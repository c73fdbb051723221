#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_pedidos.h"
#include "data/conexao.h"
#include "fiscal/conclusaovenda.h"
#include "fiscal/cupomfiscal.h"
#include "payments/registro.h"
#include "payments/textosfechamento.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {
QSqlDatabase sessao()
{
    return QSqlDatabase::database();
}

void desfazer()
{
    sessao().rollback();
}

// A closing whose transaction did not begin writes nothing: each statement
// would be saved on its own.
bool iniciar()
{
    if (sessao().transaction())
        return true;
    qCWarning(lcPagamentos) << "fechamento: transação recusada" << sessao().lastError().text();
    return false;
}
} // namespace

void FechamentoConta::encerrar()
{
    avisarServidorImpressao(impressora);
}

void FechamentoConta::agendarFechamento()
{
    timerFechar.start(500);
}

// The voucher is spent by the sale: its save marks it used, with the order,
// so a sale that is not kept leaves it to the customer.
void FechamentoConta::fechaVoucher(int id)
{
    voucherGasto = id;
    qCDebug(lcPagamentos) << "fechaVoucher" << id;
}

void FechamentoConta::on_pushButton_fecharconta_clicked()
{
    if (!ui->radioButton_comEntrada->isChecked() && !ui->radioButton_semEntrada->isChecked()) {
        QMessageBox::critical(this, QStringLiteral("Modo de Pagamento"),
                              QStringLiteral("Favor Selecionar Entrada!"));
        return;
    }
    if (ui->comboBox_modopagamento->currentData().toInt() == 0 && comEntrada) {
        QMessageBox::critical(this, QStringLiteral("Modo de Pagamento"),
                              QStringLiteral("Favor Selecionar modo de pagamento!"));
        return;
    }
    const QString documento = ui->lineEdit_cpf->text();
    if (!documento.isEmpty() && !validarCpf(documento) && !validarCnpj(documento)) {
        QMessageBox::critical(this, QStringLiteral("CPF"),
                              QStringLiteral("Erro na digitação de CPF/CNPJ!"));
        return;
    }
    cpf = documento;
    if (diasAtraso >= 1 && percentual == 0 && tipoFechamento == TipoFechamento::Parcela) {
        QMessageBox::information(this, QStringLiteral("Multa"),
                                 QStringLiteral("Entre com o valor da multa por atraso"));
        return;
    }
    // A consignment account with no kind chosen is stored as carnê (128).
    const int modoConsignado = modoPagto == 0 ? 128 : modoPagto;
    if (tipoFechamento == TipoFechamento::Consignado && modoConsignado == 128 && numParcelas == 1
        && !comEntrada) {
        QMessageBox::information(this, QStringLiteral("Parcelas"),
                                 QStringLiteral("Entre com o número de parcelas"));
        return;
    }

    switch (tipoFechamento) {
    case TipoFechamento::Mesa:
        fecharMesa();
        return;
    case TipoFechamento::Consignado:
        fecharConsignado();
        return;
    case TipoFechamento::Parcela:
        fecharParcela();
        return;
    case TipoFechamento::Parcelas:
        fecharParcelas();
        return;
    case TipoFechamento::Contas:
        fecharContas();
        return;
    case TipoFechamento::Venda:
    case TipoFechamento::VendaConsignado:
    case TipoFechamento::VendaCrediario:
        if (tipoFechamento == TipoFechamento::Venda && idVoucher != 0) {
            if (!conferirVoucher())
                return;
            fechaVoucher(idVoucher);
        }
        contaFechada = true;
        agendarFechamento();
        encerrar();
        return;
    default:
        encerrar();
        return;
    }
}

void FechamentoConta::fecharMesa()
{
    if (fechamentoIncerto)
        return;   // its button is off until the last closing is known
    if (parcialIncerto())
        return;
    if (!iniciar()) {
        encerrar();
        return;
    }
    if (!conferirLeituras())
        return;
    const int pagamento =
        antecipado > 0 ? 16 : ui->comboBox_modopagamento->currentData().toInt();
    const bool ok =
        QueryUtility::UpdatePedido(idPedido, desconto, servico - servicoDispensado, valor,
                                   pagamento, 16, gIdUsuario, gUsername, voucher, couvert)
        && QueryUtility::UpdateMesaFechamento(login, idMesa)
        && (QueryUtility::AbrirMesa(numMesa), true)   // fails harmlessly when already open
        && QueryUtility::UpdateMesa(idMesa, 1, semTaxaServico, semCouvert) && atualizaCashBack()
        && QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto, formapagto_valor,
                                         formapagto_troco, formapagto_modo, formapagto_bandeira,
                                         formapagto_idcaixa, formapagto_data);
    if (!ok) {
        qCWarning(lcPagamentos) << "fechamento da mesa desfeito, pedido" << idPedido;
        desfazer();
        encerrar();
        return;
    }
    // The coupon last, then the commit (ConclusaoVenda).
    ConclusaoVenda::Emissao emissao;
    if (gSatAtivo != 0 && valor > 0) {
        const QString documento = ui->lineEdit_cpf->text();
        emissao = [this, documento](CupomEmitido *emitido) {
            return emitirCupomFiscal(idPedido, valor, impressora, imprimirCupom, documento, emitido);
        };
    }
    auto conclusao = std::make_shared<ConclusaoVenda>();
    const ConclusaoVenda::Resultado resultado = conclusao->concluir(idPedido, emissao);
    // The coupon's boxes, kept while the transaction was open.
    AvisosCupomAdiados::mostrar(this, conclusao->avisos());
    switch (resultado) {
    case ConclusaoVenda::Gravada:
        mesaFechada();
        return;
    case ConclusaoVenda::Incerta:
        aguardarConfirmacao(conclusao);
        return;
    case ConclusaoVenda::Recusada:
        qCWarning(lcPagamentos) << "fechamento da mesa desfeito, pedido" << idPedido;
        if (!conclusao->cupomRecusado())
            avisarMesaNaoFechada(*conclusao);
        encerrar();
        return;
    }
}

void FechamentoConta::mesaFechada()
{
    if (gSatAtivo != 0 && valor > 0 && imprimirCupom)
        avisarServidorImpressao(impressora);   // the coupon's receipt, now committed
    contaFechada = true;
    ui->pushButton_fecharconta->setEnabled(false);
    agendarFechamento();
}

void FechamentoConta::avisarMesaNaoFechada(const ConclusaoVenda &conclusao)
{
    QMessageBox::critical(this, QStringLiteral("Fechamento de Conta"),
                          Conexao::mensagemFalhaGravacao(
                              QStringLiteral("Erro na gravação de dados! A conta da mesa não foi "
                                             "fechada.")));
    const QString aviso = conclusao.avisoCupom();
    if (conclusao.cupomCancelado())
        QMessageBox::information(this, QStringLiteral("Cupom Fiscal"), aviso);
    else if (!aviso.isEmpty())
        QMessageBox::critical(this, QStringLiteral("Erro no Cancelamento do Cupom"), aviso);
}

void FechamentoConta::fecharConsignado()
{
    QSqlDatabase db = sessao();
    if (!iniciar()) {
        encerrar();
        return;
    }
    const int status = numParcelas < 2 ? 16 : 256;
    if (modoPagto == 0)
        modoPagto = 128;
    if (!QueryUtility::UpdatePedido(idPedido, desconto, servico, totalPagar, modoPagto, status,
                                    gIdUsuario, gUsername, voucher, 0)) {
        desfazer();
        encerrar();
        return;
    }
    QVariantList pedidos, clientes, parcelas, datas, pagos, numeros, modos;
    const int dado = ui->comboBox_modopagamento->currentData().toInt();
    const bool pagoAgora = dado == 1 || dado == 2 || dado == 16;
    // The down payment is paid now: its row is dated now and, on a carnê
    // plan, takes the plan's down payment so the rows add up to the bill.
    const double entrada = (!pagoAgora && dado == 128) ? entradaPlano : valorEntrada;
    QDateTime data;
    for (int i = 0; i < numParcelas; ++i) {
        if (i == 0)
            data = comEntrada ? Relogio::agora() : dataParcela;
        else if (i == 1 && comEntrada)
            data = dataParcela;
        else
            data = data.addMonths(1);
        pedidos << idPedido;
        clientes << idCliente;
        parcelas << ((i == 0 && comEntrada) ? entrada : valorParcela);
        datas << data.toSecsSinceEpoch();
        pagos << ((i == 0 && comEntrada) ? 1 : 0);
        numeros << i + 1;
        modos << (i == 0 ? modoPagto : 0);
    }
    bool ok = true;
    if (pagoAgora) {
        ok = QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto, formapagto_valor,
                                           formapagto_troco, formapagto_modo, formapagto_bandeira,
                                           formapagto_idcaixa, formapagto_data);
    } else {
        qCDebug(lcPagamentos) << "consignado pago por" << dado;
        if (comEntrada) {
            umPagamento(entrada, 0, formapagto_modo.value(0, modoPagto).toInt(), bandeira,
                        Relogio::agoraSegundos());
            ok = QueryUtility::GravaFormaPagto(login, idPedido, 1, formapagto_valor,
                                               formapagto_troco, formapagto_modo,
                                               formapagto_bandeira, formapagto_idcaixa,
                                               formapagto_data);
        }
    }
    if (!ok || !QueryUtility::GravaParcelamento(pedidos, clientes, parcelas, datas, pagos, numeros,
                                                modos)) {
        desfazer();
        encerrar();
        return;
    }
    bool filaFalhou = false;
    inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::Pedido, 0, 0, QString(),
                         &filaFalhou);
    if (filaFalhou || !db.commit()) {
        desfazer();
        encerrar();
        return;
    }
    int abertas = 0;
    const QString texto = textoCarnePedido(idPedido, QString::number(idPedido).right(5), &abertas);
    if (abertas > 0)
        imprimirTexto(texto, QString(), false, this);
    enviaPrintAmqp(impressora);
    agendarFechamento();
    encerrar();
}

void FechamentoConta::fecharParcela()
{
    const qint64 horaPagamento = Relogio::agoraSegundos();
    QSqlDatabase db = sessao();
    auto falhou = [this]() {
        QMessageBox::critical(this, QStringLiteral("Pagto de Carnê"),
                              QStringLiteral("Erro no pagamento de Carnê"));
        desfazer();
        encerrar();
    };
    if (!iniciar()) {
        falhou();
        return;
    }
    if (!QueryUtility::UpdateParcela(idParcela, 1, totalPagar, modoPagto, gIdUsuario)) {
        falhou();
        return;
    }
    if (modoPagto != 16) {
        umPagamento(totalPagar, valorPagamento, modoPagto, bandeira, Relogio::agoraSegundos());
        numFormaPagto = 1;
    }
    if (!QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto, formapagto_valor,
                                       formapagto_troco, formapagto_modo, formapagto_bandeira,
                                       formapagto_idcaixa, formapagto_data)) {
        falhou();
        return;
    }
    bool filaFalhou = false;
    inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::Parcela, idParcela,
                         horaPagamento, QString(), &filaFalhou);
    if (filaFalhou || !db.commit()) {
        falhou();
        return;
    }
    enviaPrintAmqp(impressora);
    QMessageBox::information(this, QStringLiteral("Pagto de Carnê"),
                             QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    agendarFechamento();
    encerrar();
}

void FechamentoConta::fecharParcelas()
{
    namespace C = ColunaFechamento::Parcelas;
    const qint64 horaPagamento = Relogio::agoraSegundos();
    QSqlDatabase db = sessao();
    bool ok = iniciar();
    for (int k = 0; ok && k < linhas.size(); ++k) {
        const int r = linhas.at(k).row();
        valor = modelLista->index(r, C::Valor).data().toDouble();
        idPedido = modelLista->index(r, C::IdPedido).data().toInt();
        idParcela = modelLista->index(r, C::IdParcela).data().toInt();
        const double pago = valor * (100 + percentual) / 100;
        ok = QueryUtility::UpdateParcela(idParcela, 1, pago, modoPagto, gIdUsuario);
        bool filaFalhou = false;
        if (ok)
            inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::Parcela, idParcela,
                                 horaPagamento, QString(), &filaFalhou);
        ok = ok && !filaFalhou;
    }
    if (ok) {
        if (modoPagto != 16) {
            umPagamento(totalPagar, valorPagamento, modoPagto, bandeira, Relogio::agoraSegundos());
            numFormaPagto = 1;
        }
        ok = QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto, formapagto_valor,
                                           formapagto_troco, formapagto_modo, formapagto_bandeira,
                                           formapagto_idcaixa, formapagto_data);
    }
    if (ok && db.commit()) {
        QMessageBox::information(this, QStringLiteral("Pagto de Carnê"),
                                 QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    } else {
        desfazer();
        QMessageBox::critical(this, QStringLiteral("Pagto de Carnê"),
                              QStringLiteral("Erro no pagamento de Carnê"));
    }
    enviaPrintAmqp(impressora);
    agendarFechamento();
    encerrar();
}

void FechamentoConta::fecharContas()
{
    namespace C = ColunaFechamento::Contas;
    QSqlDatabase db = sessao();
    const bool iniciada = iniciar();
    bool ok = iniciada;
    int anterior = 0;
    for (const QModelIndex &indice : qAsConst(linhas)) {
        if (!iniciada)
            break;
        const int pedido = modelLista->index(indice.row(), C::IdPedido).data().toInt();
        if (pedido != anterior) {
            idPedido = pedido;
            if (!QueryUtility::UpdatePedidoPagamentoCaixa(idPedido, gIdUsuario, gUsername,
                                                          modoPagto))
                ok = false;
        }
        anterior = pedido;
    }
    ok = ok
         && QueryUtility::GravaFormaPagto(login, idPedido, numFormaPagto, formapagto_valor,
                                          formapagto_troco, formapagto_modo, formapagto_bandeira,
                                          formapagto_idcaixa, formapagto_data);
    if (ok) {
        const QByteArray recibo = textoReciboContas(gLojaNome, valor, Relogio::agora().date());
        bool filaFalhou = false;
        inserirFilaImpressao(login, idPedido, impressora, TipoImpressao::TextoLivre, numMesa, 0,
                             QString::fromUtf8(recibo), &filaFalhou);
        ok = !filaFalhou && db.commit();
    }
    if (!ok) {
        desfazer();
        QMessageBox::critical(this, QStringLiteral("Pagto de Conta"),
                              QStringLiteral("Erro no pagamento de Conta"));
        encerrar();
        return;
    }
    contaFechada = true;
    enviaPrintAmqp(impressora);
    agendarFechamento();
    encerrar();
}

// The closing holds its transaction around the emission: the print server
// is told after the commit (fecharMesa).
bool FechamentoConta::emitirCupomFiscal(int idPedido, double,
                                        const EnderecoImpressora &endereco, bool imprimir,
                                        const QString &documento, CupomEmitido *emitido)
{
    return CupomFiscal::emitirPedido(login, idPedido, endereco, imprimir, documento, false,
                                     emitido);
}
