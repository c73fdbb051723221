// Order save: the checkout hands the cart and the payment over here.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_config.h"
#include "fiscal/cupomfiscal.h"
#include "payments/textosfechamento.h"
#include "printing/saidaimpressao.h"
#include "sales/gravacaopedido.h"

#include <QSqlQueryModel>

namespace {

// Saves the current sale. FinalizarVenda copies the checkout's arguments and the window's own
// fields into one DadosVenda, has GravacaoPedido write it, and turns the result into messages or a
// refreshed cart. During the save, GravacaoPedido calls back into the window through Servicos for
// the promotion and the coupon, so the window has to outlive both. An uncertain result hands the
// two objects on to aguardarConfirmacao, a failure shows its cause, and vendaConcluida runs here
// for a confirmed save, taking over the final delivery fee before it reloads the cart and clears
// the entry fields.
QVariantList variantes(const QList<double> &lista)
{
    QVariantList r;
    for (double x : lista)
        r << x;
    return r;
}

// Serves the int and qint64 lists; a QList<double> picks the plain overload above, which wins over
// a template on an exact match. Order and length are kept, so an index means the same payment in
// the copy as in the list passed in, and an empty list stays empty.
template <typename T>
QVariantList variantes(const QList<T> &lista)
{
    QVariantList r;
    for (const T &x : lista)
        r << QVariant::fromValue(x);
    return r;
}

} // namespace

// The save's calls into the screen: the quantity promotion and the coupon's seam.
class Venda::Servicos : public ServicosGravacao
{
public:
    // Keeps a plain pointer and owns nothing: the window must live as long as the save may call
    // back.
    explicit Servicos(Venda *venda) : v(venda) {}
    bool aplicarPromocao(int idPedido) override { return v->aplicaPromocaoQuantidade(idPedido); }
    // Takes its values from the DadosVenda it is given, not from the window's fields, so the
    // coupon follows what was gathered for this save even if the screen has changed since.
    bool emitirCupom(int idPedido, const DadosVenda &dados, CupomEmitido *emitido) override
    {
        return v->emitirNotaFiscal(idPedido, dados.valorItens, dados.prt, dados.imprimirCupom,
                                   dados.cpf, emitido);
    }

private:
    Venda *v;
};

// Returns a GravacaoPedido::Resultado as an int. The steps depend on their order: gather the data,
// refuse if an uncertain save stands in the way, save, show the coupon's messages, then branch on
// the result.
int Venda::FinalizarVenda(int tela, QString prt, QTableWidget *tableWidget_carrinho,
                          QLabel *label_total, QLabel *label_valorentrega, double valorpagamento,
                          QLabel *label_valor, QSqlQueryModel *adicionais, int id_mesa,
                          int num_mesa, int num_pessoas, int numformapagto,
                          QList<double> formapagto_valor, QList<double> formapagto_troco,
                          QList<int> formapagto_modo, QList<int> formapagto_bandeira,
                          bool embalagem, QLineEdit *obsfinal, QString cpf,
                          QList<int> formapagto_idcaixa, QList<qint64> formapagto_data,
                          double valor_entrada, double voucher, bool contaAberto,
                          double desconto_promo, QString prt2, double entregaGratis,
                          bool retirarBalcao, QDateTime *dataParcela)
{
    QueryUtility::LerConfig(73, &cashbackAtivoTexto);

    DadosVenda d;
    d.tela = tela;
    d.prt = prt;
    d.prt2 = prt2;
    d.valorPagamento = valorpagamento;
    d.idMesa = id_mesa;
    d.numMesa = num_mesa;
    d.numPessoas = num_pessoas;
    d.numformapagto = numformapagto;
    d.formapagtoValor = variantes(formapagto_valor);
    d.formapagtoTroco = variantes(formapagto_troco);
    d.formapagtoModo = variantes(formapagto_modo);
    d.formapagtoBandeira = variantes(formapagto_bandeira);
    d.formapagtoIdCaixa = variantes(formapagto_idcaixa);
    d.formapagtoData = variantes(formapagto_data);
    d.embalagem = embalagem;
    // obsfinal is read without a check, so the caller must pass a real field; dataParcela below
    // may be null.
    d.obsfinal = obsfinal->text();
    d.cpf = cpf;
    d.valorEntrada = valor_entrada;
    d.voucher = voucher;
    d.idVoucher = idVoucher;
    d.cashback = cashback;
    d.cashbackLido = cashbackLido;
    d.contaAberto = contaAberto;
    d.descontoPromo = desconto_promo;
    d.entregaGratis = entregaGratis;
    d.retirarBalcao = retirarBalcao;
    // Without a date the save gets an invalid QDateTime instead of a pointer it would have to
    // test.
    d.dataParcela = dataParcela ? *dataParcela : QDateTime();
    d.idCliente = idCliente;
    d.idEndereco = idEndereco;
    d.modoPagto = modoPagto;
    d.numParcelas = numParcelas;
    d.comEntrada = comEntrada;
    d.valorParcela = valorParcela;
    d.desconto = desconto;
    d.valorTotal = valorTotal;
    d.valorItens = valorItens;
    d.taxaEntrega = taxaEntrega;
    d.imprimirCupom = imprimirCupom;
    d.temImpressora = temImpressora;
    d.idPedidoConsig = idPedidoConsig;
    d.valorConsignado = valorConsignado;
    d.nomeComanda = nomeComanda;
    // The lines come from modelCart, not from the table widget, which is only passed on to be
    // redrawn after the save.
    d.linhas = linhasDoCarrinho(*modelCart);

    // Leaves before a GravacaoPedido exists, so a refusal writes nothing here and skips the
    // messages of the switch below.
    if (recusarComIncerta())
        return GravacaoPedido::Falhou;

    // GravacaoPedido gets only the raw pointer from servicos.get(). Declared first, servicos is
    // destroyed last, and as a shared pointer it can go along with the save when that outlives
    // this method.
    auto servicos = std::make_shared<Servicos>(this);
    auto gravacao = std::make_unique<GravacaoPedido>(login, d, servicos.get());
    const GravacaoPedido::Resultado resultado = gravacao->gravar();
    // The coupon's boxes, kept while the transaction was open.
    AvisosCupomAdiados::mostrar(this, gravacao->avisosCupom());
    // Neither saved nor failed: the cart is not reloaded and no error is shown. The save is moved
    // away together with the services it points to, so gravacao is empty afterwards and the method
    // must return at once.
    if (resultado == GravacaoPedido::Incerto) {
        aguardarConfirmacao(servicos, std::move(gravacao), tela, retirarBalcao);
        return resultado;
    }
    if (resultado == GravacaoPedido::Falhou) {
        switch (gravacao->falha()) {
        case GravacaoPedido::SemMesa:
            QMessageBox::critical(this, QStringLiteral("Mesa"),
                                  QStringLiteral("Favor Selecionar uma mesa!"));
            break;
        case GravacaoPedido::Ingredientes: {
            // The general message comes first; the list of missing items follows in a second box
            // only if there are names, one per line.
            QMessageBox::critical(this, QStringLiteral("Ingredientes"),
                                  QStringLiteral("Falta de ingredientes controlados"));
            QString lista;
            for (const QString &nome : gravacao->itensEmFalta())
                lista += QStringLiteral("%1\n").arg(nome);
            if (!lista.isEmpty())
                QMessageBox::critical(this, QStringLiteral("Itens fora de estoque"), lista);
            break;
        }
        case GravacaoPedido::SemCaixa:
            QMessageBox::critical(this, QStringLiteral("Caixa"),
                                  QStringLiteral("Nenhum caixa aberto para este usuário: a venda "
                                                 "não foi gravada.\nAbra o caixa pelo botão "
                                                 "\"Caixa\" (Painel de Controle) e finalize a "
                                                 "venda de novo."));
            break;
        case GravacaoPedido::VoucherUsado:
            QMessageBox::critical(this, QStringLiteral("Vendas"), gravacao->avisoVoucher());
            break;
        case GravacaoPedido::CashbackUsado:
            QMessageBox::critical(this, QStringLiteral("Vendas"), gravacao->avisoCashback());
            break;
        case GravacaoPedido::ContaFechada:
            QMessageBox::critical(this, QStringLiteral("Mesa"), gravacao->avisoConta());
            break;
        case GravacaoPedido::ErroBanco:
            QMessageBox::critical(this, QStringLiteral("Vendas"),
                                  Conexao::mensagemFalhaGravacao(
                                      QStringLiteral("Erro na gravação de dados!")));
            break;
        default:
            break;   // the fiscal code has shown its own message
        }
        // Runs for each failure cause, also for those the switch has no message for, since a
        // coupon may have been involved whatever stopped the save.
        avisarCupomDesfeito(*gravacao);
        if (retirarBalcao)
            taxaEntrega = 0;
        return resultado;
    }
    // Only a confirmed save may go on to clear the screen; with another result the user keeps what
    // was typed.
    if (resultado != GravacaoPedido::Gravado)
        return resultado;
    // The fields are given by position. Three of them are QLabel pointers, so two swapped labels
    // would still compile and show up only as wrong texts.
    vendaConcluida(*gravacao, tela, {tableWidget_carrinho, label_total, label_valorentrega,
                                     label_valor, adicionais, obsfinal});
    return resultado;
}

void Venda::vendaConcluida(const GravacaoPedido &gravacao, int tela, const CamposVenda &campos)
{
    // The fee the save ended with replaces the window's before the cart is totalled again.
    taxaEntrega = gravacao.taxaEntrega();
    avisarSemImpressora();
    // The second argument is the last five digits of the order number: 1234567 gives "34567",
    // while 42 stays "42".
    if (tela == 4)
        imprimirTexto(textoCarnePedido(gravacao.idPedido(),
                                       QString::number(gravacao.idPedido()).right(5)),
                      QString(), false, this);

    // The cart is read again for this station, then drawn, then totalled: the table is built from
    // modelCart, so the reload has to come first.
    QueryUtility::LerCart(gHostName, modelCart);
    montaCarrinho(modelCart, campos.carrinho);
    calculaTotalCarrinho();
    // adicionais may be null, when the caller has no such list to empty.
    if (campos.adicionais)
        campos.adicionais->clear();
    LimparValores(tela, campos.valor, campos.total, campos.entrega, campos.obsfinal);
}

// Three outcomes: a cancelled coupon is told as information, a text without a cancellation is told
// as an error, and no text means there is nothing to tell.
void Venda::avisarCupomDesfeito(const GravacaoPedido &gravacao)
{
    const QString avisoCupom = gravacao.avisoCupom();
    if (gravacao.cupomCancelado())
        QMessageBox::information(this, QStringLiteral("Cupom Fiscal"), avisoCupom);
    else if (!avisoCupom.isEmpty())
        QMessageBox::critical(this, QStringLiteral("Erro no Cancelamento do Cupom"), avisoCupom);
}

// Shown once per window at most. A list of one entry or none leaves nothing to choose, and an
// index above 0 in either list means that a printer has been chosen.
void Venda::avisarSemImpressora()
{
    if (semImpressoraAvisado || ui->comboBox_impressoras_2->count() <= 1
        || ui->comboBox_impressoras_2->currentIndex() > 0
        || ui->comboBox_impressoras_3->currentIndex() > 0)
        return;
    // Set before the box opens, because the box runs its own event loop and another sale's end
    // could otherwise open a second one.
    semImpressoraAvisado = true;
    QMessageBox::information(
        this, QStringLiteral("Impressora"),
        QStringLiteral("Nenhuma impressora escolhida para as vendas desta estação: as vendas "
                       "não imprimem recibo nem pedido da cozinha.\nEscolha a impressora em "
                       "\"Impressoras\" (aba Impressoras, \"Vendas desta estação\") na tela "
                       "principal, ou no Painel de Controle desta tela."));
}

void Venda::on_checkBox_imprimircupom_clicked()
{
    // Flips the field instead of reading the box, so the two must start out equal; setting one
    // from code means setting the other as well.
    imprimirCupom = !imprimirCupom;
}

// The order save holds its transaction around the emission and tells the
// print server after its commit.
bool Venda::emitirNotaFiscal(int idPedido, double, const QString &prt, bool imprimir,
                             const QString &cpf, CupomEmitido *emitido)
{
    return CupomFiscal::emitirPedido(login, idPedido, prt, imprimir, cpf, false, emitido);
}
