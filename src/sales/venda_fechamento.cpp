// Checkout, tab switch and customer change.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_enderecos.h"
#include "payments/fechamentoconta.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {

void recusar(QWidget *pai, const QString &texto)
{
    QMessageBox::critical(pai, QStringLiteral("Enviar Dados"), texto);
}

} // namespace

// Who may send an order in the current mode; a refusal shows its box.
bool Venda::podeEnviar()
{
    // Store type 1 ignores tela: only bits 2 and 4 of the role mask count, so a user with 6 passes
    // and one with just 64 is refused.
    if (gTipoLoja == 1) {
        if (gTipoUsuario & (2 | 4))
            return true;
        recusar(this, QStringLiteral("Somente Caixa pode enviar dados para venda!"));
        return false;
    }
    switch (tela) {
    case 2:
        // The table is checked before the role, so a missing table is reported first whoever is at
        // the screen; the role test is then shared with tela 1 through the fallthrough.
        if (num_mesa == 0) {
            recusar(this, QStringLiteral("Favor escolher uma mesa!"));
            return false;
        }
        Q_FALLTHROUGH();
    case 1:
        if (gTipoUsuario & (4 | 64))
            return true;
        recusar(this, QStringLiteral("Somente Caixa e Garçom pode enviar dados!"));
        return false;
    case 0:
        // A chosen address is enough here: without bit 4 the user is refused only while idEndereco
        // is 0.
        if ((gTipoUsuario & 4) || idEndereco != 0)
            return true;
        recusar(this, QStringLiteral("Somente Caixa pode enviar dados para atendimento BALCÃO!"));
        return false;
    default:
        return true;
    }
}

// Runs one checkout from start to end: permission and cart state are checked, the payment members
// are reset, the bill dialog refills them unless tela is 2, and FinalizarVenda receives the lot.
// Only its result 0 resets the screen through vendaGravada().
void Venda::on_pushButton_finalizarcompra_2_clicked()
{
    QueryUtility::GravarAuditoria(
        QStringLiteral("Finalizar Compra on_pushButton_finalizarcompra_2_clicked"));
    // The short circuit matters: podeEnviar() shows its own box, so it is asked only when
    // recusarComIncerta() has not already refused.
    if (recusarComIncerta() || !podeEnviar())
        return;
    // Never charged from a cart whose last read failed: read now, or wait.
    if (carrinhoPendente())
        releituraCarrinho();
    // Tested a second time because the reread may fail too. Leaving here comes before the reset
    // below, so the payment members are still untouched.
    if (carrinhoPendente()) {
        QMessageBox::information(this, QStringLiteral("Carrinho de compras"),
                                 QStringLiteral("O carrinho ainda não pôde ser lido de novo: "
                                                "aguarde a resposta do banco de dados antes de "
                                                "finalizar a venda."));
        return;
    }

    // These lists are parallel: one index describes one payment across all six. They are members
    // and outlive a checkout, so without this reset the appends further down would add to the
    // previous sale's payments. With tela 2 nothing refills them and the order goes out with
    // numformapagto 0.
    formapagto_valor.clear();
    formapagto_troco.clear();
    formapagto_modo.clear();
    formapagto_bandeira.clear();
    formapagto_idcaixa.clear();
    formapagto_data.clear();
    numformapagto = 0;
    modoPagto = 1;
    numParcelas = 1;
    comEntrada = false;
    desconto = 0;
    bandeira = 0;
    valorParcela = 0;
    valorPagamento = 0;
    valorEntrada = 0;
    idVoucher = 0;
    cashback = 0;
    cashbackLido = 0;
    double voucher = 0;

    if (tela != 2) {
        const int modo = ui->comboBox_atendimento->currentData().toInt();
        // Maps the service mode to the kind of bill: 3 gives 4, 4 gives 5, and any other mode,
        // such as 2, gives 3.
        const int tipo = modo == 3 ? 4 : (modo == 4 ? 5 : 3);
        const ResultadoFechamento r =
            abrirFechamentoConta(tipo, valorTotal, idCliente, cpf, imprimirCupom);
        // Taken before the closed test, so a CPF held by the dialog is kept even when the bill is
        // left open.
        cpf = r.cpf;
        if (!r.contaFechada)
            return;
        numParcelas = r.numParcelas;
        modoPagto = r.modoPagto;
        desconto = r.desconto;
        comEntrada = r.comEntrada;
        valorPagamento = r.valorPagamento;
        bandeira = r.bandeira;
        valorParcela = r.valorParcela;
        imprimirCupom = r.imprimirCupom;
        valorEntrada = r.valorEntrada;
        voucher = r.voucher;
        idVoucher = r.idVoucher;
        cashback = r.cashback;
        cashbackLido = r.cashbackLido;
        contaAberto = r.contaAberto;
        dataParcela = r.dataParcela;
        // An account sale takes its customer and address from the bill; otherwise the ones already
        // on the screen stand.
        if (contaAberto) {
            idCliente = r.idCliente;
            idEndereco = r.idEndereco;
        }
        // Mode 16 brings ready-made lists from the bill, possibly with several payments. The count
        // follows the values list, so the other lists must have the same length.
        if (modoPagto == 16) {
            formapagto_valor = r.valores;
            formapagto_troco = r.trocos;
            formapagto_modo = r.modos;
            formapagto_bandeira = r.bandeiras;
            formapagto_data = r.datas;
            formapagto_idcaixa = r.caixas;
            numformapagto = formapagto_valor.size();
        } else {
            numformapagto = 1;
            // Discount and voucher stop at the bill: never a payment below zero.
            const double valor = modo == 4 ? double(valorEntrada)
                                           : qMax(0.0, double(valorTotal) - desconto - voucher);
            // Rounded to whole cents: 47.456 becomes 4745.6, then 4746, then 47.46.
            formapagto_valor << double(std::round(valor * 100.0) / 100.0);
            // This entry takes the amount handed over, not the difference. Dispatch subtracts the
            // value from the stored troco to get the change: 50 against a value of 47 gives 3.
            formapagto_troco << valorPagamento;
            formapagto_modo << modoPagto;
            formapagto_bandeira << bandeira;
            formapagto_idcaixa << gIdUsuario;
            formapagto_data << Relogio::agoraSegundos();
        }
    }

    if (ui->tableWidget_carrinho_2->rowCount() == 0) {
        QMessageBox::information(this, QStringLiteral("Carrinho de compras"),
                                 QStringLiteral("Carrinho de compras vazio!"));
        return;
    }

    const int resultado = FinalizarVenda(
        tela, prtAtendimento, ui->tableWidget_carrinho_2, ui->label_total_2,
        ui->label_valorentrega_2, valorPagamento, ui->label_valor_2, modelSelecao, id_mesa,
        num_mesa, num_pessoas, numformapagto, formapagto_valor, formapagto_troco, formapagto_modo,
        formapagto_bandeira, ui->checkBox_viagem->isChecked(), ui->lineEdit_obsfinal, cpf,
        formapagto_idcaixa, formapagto_data, valorEntrada, voucher, contaAberto, descontoPromocao,
        prtAtendimentoComanda, valorEntregaGratis, ui->checkBox_retirarBalcao->isChecked(),
        &dataParcela);
    // A result other than 0 leaves the customer, address and table in place, so the user can
    // correct the choice and finish again; codes without a case here show no box at this point.
    switch (resultado) {
    case 0:
        vendaGravada();
        break;
    case 1:
        QMessageBox::critical(this, QStringLiteral("Endereço"),
                              QStringLiteral("Favor Selecionar um endereço!"));
        break;
    case 2:
        QMessageBox::critical(this, QStringLiteral("Modo de pagamento"),
                              QStringLiteral("Selecione modo de pagamento!"));
        break;
    case 5:
        QMessageBox::critical(this, QStringLiteral("Erro no parcelamento"),
                              QStringLiteral("Favor selecionar número de parcelas"));
        break;
    default:
        break;
    }
}

namespace {

// The caller must name T, as it cannot be deduced. A variant that does not convert yields T's
// default instead of being dropped, so the result keeps its length and the payment lists stay
// aligned.
template <typename T>
QList<T> lista(const QVariantList &valores)
{
    QList<T> r;
    for (const QVariant &v : valores)
        r << v.value<T>();
    return r;
}

} // namespace

// Runs the bill as a modal dialog and copies its answers into a plain result before the dialog is
// destroyed. The parameters idCliente, cpf and imprimirCupom hide the members of the same names,
// so nothing on the screen changes until the caller applies the result.
Venda::ResultadoFechamento Venda::abrirFechamentoConta(int tipoFechamento, double total,
                                                       int idCliente, const QString &cpf,
                                                       bool imprimirCupom)
{
    // Declared before the dialog so that it is destroyed after it: the dialog is given its
    // address.
    QSqlQueryModel modelo;
    FechamentoConta fechamento(login);
    fechamento.IniciarTela(0, &modelo, tipoFechamento, total, idCliente, cpf, imprimirCupom);
    fechamento.exec();

    ResultadoFechamento r;
    // This flag decides whether the bill was closed; the return value of exec() is not used.
    r.contaFechada = fechamento.getContaFechada();
    r.cpf = fechamento.getCpf();
    // The remaining fields are left unread from the dialog; the caller uses only cpf and
    // contaFechada in this case.
    if (!r.contaFechada)
        return r;
    r.numParcelas = fechamento.getNumParcelas();
    r.modoPagto = fechamento.getModoPagto();
    r.desconto = fechamento.getDesconto();
    r.comEntrada = fechamento.getComEntrada();
    r.valorPagamento = fechamento.getValorPagamento();
    r.bandeira = fechamento.getBandeira();
    r.valorParcela = fechamento.getValorParcela();
    r.imprimirCupom = fechamento.getImprimirCupom();
    r.valorEntrada = fechamento.getValorEntrada();
    r.voucher = fechamento.getVoucher();
    r.idVoucher = fechamento.getIdVoucher();
    r.cashback = fechamento.getCashback();
    r.cashbackLido = fechamento.getCashbackLido();
    r.contaAberto = fechamento.getContaAberto();
    r.dataParcela = fechamento.getDataParcela();
    r.idCliente = fechamento.getIdCliente();
    r.idEndereco = fechamento.getIdEndereco();
    r.valores = lista<double>(fechamento.getFormaPagtoValor());
    r.trocos = lista<double>(fechamento.getFormaPagtoTroco());
    r.modos = lista<int>(fechamento.getFormaPagtoModo());
    r.bandeiras = lista<int>(fechamento.getFormaPagtoBandeira());
    // Dates are read as 64-bit values, matching the seconds appended for a single payment.
    r.datas = lista<qint64>(fechamento.getFormaPagtoData());
    r.caixas = lista<int>(fechamento.getFormaPagtoIdCaixa());
    return r;
}

// The screen ready for the next customer.
void Venda::vendaGravada()
{
    // Cleared because podeEnviar() reads them: a leftover table would satisfy its table check for
    // the next order, and a leftover address would let a user without bit 4 through.
    idCliente = 0;
    idEndereco = 0;
    id_mesa = 0;
    num_mesa = 0;
    nomeComanda.clear();
    ui->lineEdit_filtrar_2->clear();
    ui->checkBox_retirarBalcao->setChecked(false);
    // An equality, not a bit test: only a user whose mask is exactly 64 returns to mode 2, while
    // 68 goes to the default tab.
    if (gTipoUsuario == 64)
        on_comboBox_atendimento_activated(ui->comboBox_atendimento->findData(2));
    else
        SetarTabDefault();
    ui->checkBox_viagem->setChecked(false);
    // The bill may have changed imprimirCupom for this sale, so the configured default is
    // restored. With gSatAtivo at 0 the option is forced off and its box disabled.
    if (gSatAtivo != 0) {
        imprimirCupom = gImprimeCupom;
        ui->checkBox_imprimircupom->setChecked(imprimirCupom);
    } else {
        imprimirCupom = false;
        ui->checkBox_imprimircupom->setChecked(false);
        ui->checkBox_imprimircupom->setEnabled(false);
    }
    if (gTipoLoja == 1)
        ui->checkBox_viagem->setEnabled(false);
    // The count alone is zeroed; the lists are emptied at the start of the next checkout.
    numformapagto = 0;
    // The next bill opens with this member, so it must not carry over to another customer.
    cpf.clear();
}

void Venda::on_tabWidget_2_tabBarClicked(int index)
{
    // The lists are emptied first and only the clicked tab's is read again below. Until the order
    // list is reloaded, dispatch and cancellation refuse because it has no rows.
    for (QSqlQueryModel *m : {modelPedidos, modelFinalizados, modelMesas, modelItensMesa,
                              modelConsignados, modelDetalheConsig, modelCarne, modelPagto,
                              modelClientes, modelContas, modelPedidosAberto})
        m->clear();
    querySelecao->clear();
    // Found by its visible text, so this must match the combo entry exactly; otherwise findText
    // gives -1.
    on_comboBox_atendimento_activated(ui->comboBox_atendimento->findText(QStringLiteral("Balcão")));
    QueryUtility::GravarAuditoria(QStringLiteral("on_tabWidget_2_tabBarClicked: %1").arg(index));
    // The cases are tab positions: reordering the tabs means renumbering them. Positions 4 and 6
    // load nothing here.
    switch (index) {
    case 0:
        if (gTipoUsuario == 4)
            SetarTabDefault();
        break;
    case 1:
        on_pushButton_buscapedido_clicked();
        break;
    case 2:
        on_pushButton_atualfinalizados_clicked();
        break;
    case 3:
        on_pushButton_lermesas_clicked();
        break;
    case 5:
        on_pushButton_carneprocura_clicked();
        break;
    case 7:
        AtualizarCliente();
        break;
    case 8:
        contasAberto();
        break;
    default:
        break;
    }
}

void Venda::on_pushButton_alterarcadastro_clicked()
{
    const EscolhaCliente escolha = abrirCliente(idCliente, idEndereco, true);
    // An id of 0 means no customer came back, and the current customer, address and fee are kept.
    if (escolha.idCliente != 0) {
        idCliente = escolha.idCliente;
        idEndereco = escolha.idEndereco;
        taxaEntrega = escolha.taxaEntrega;
    }
    // Tests the address rather than the choice, so closing the dialog without choosing still
    // refreshes a customer who has one. Without an address the screen returns to the counter, even
    // if a customer was chosen.
    if (idEndereco != 0) {
        QueryUtility::LerDetalhesCliente(idCliente, modelCliente);
        MostrarCliente(idCliente, modelCliente);
        QueryUtility::LerEndereco(idCliente, (gLojaConfig & 0x4) != 0, modelEndereco);
        MostrarEndereco(idEndereco, modelEndereco, taxaEntrega);
        AtualizaUltimosPedidos(idCliente);
        // The fee may have changed with the address, so the totals are worked out again before the
        // labels are updated.
        calculaTotalCarrinho();
        AtualizaTotal(tela, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    } else {
        voltarBalcao();
    }
}
