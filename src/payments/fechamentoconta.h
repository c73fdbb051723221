#ifndef FECHAMENTOCONTA_H
#define FECHAMENTOCONTA_H

#include "data/quitacao.h"
#include "data/tiposimpressao.h"
#include "payments/abatimentosconta.h"
#include "fiscal/cupomemitido.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QVariantList>

#include <functional>
#include <memory>

class ConclusaoVenda;
class VerificacaoPendente;

class Login;
class QCheckBox;
class QSqlQueryModel;
struct EntradaTotais;

namespace Ui {
class FechamentoConta;
}

// Closing kinds of the bill-closing dialog (FechamentoConta::tipoFechamento).
namespace TipoFechamento {
enum : int {
    Mesa = 0,            // a table's bill
    Consignado = 1,      // a consignment account paid now
    Parcela = 2,         // one instalment
    Venda = 3,           // a sale at the counter or for delivery
    VendaConsignado = 4, // a sale as consignment
    VendaCrediario = 5,  // a sale on credit
    Parcelas = 6,        // several instalments
    Contas = 7           // several open-account orders
};
}

// Columns of the opener's models that the set-up reads. The sales screen's
// lists must deliver them at these positions.
namespace ColunaFechamento {
namespace Mesas {   // kind 0: one row per open table
enum : int { IdMesa = 0, NumMesa = 1, Pessoas = 3, IdPedido = 4, Total = 5, Desconto = 6,
             Cpf = 7, Voucher = 9 };
}
namespace Consignados {   // kind 1
enum : int { IdPedido = 0, Horario = 1, Total = 3, Desconto = 4, IdCliente = 5 };
}
namespace Parcelas {   // kinds 2 and 6
enum : int { Vencimento = 0, NumParcela = 1, IdPedido = 3, Valor = 5, IdParcela = 6 };
}
namespace Contas {   // kind 7: open orders of one customer
enum : int { IdPedido = 0, Total = 1, Pago = 6, Voucher = 7, Desconto = 8, Servico = 9,
             Entrega = 10 };
}
}

// The customer chosen for an open account (id 0: none).
struct ClienteEscolhido
{
    int idCliente = 0;
    int idEndereco = 0;
    QString nome;
    QString fone;
    QString celular;
    QString rua;
    QString numero;
    QString bairro;
};

// Settles a bill: works out the amount due for the closing kind, takes one
// payment or a split, sets up instalments and either writes the settlement
// itself (tables, consignment accounts, instalments, open accounts) or hands
// the payment back to the sales screen through the getters (sale kinds).
class FechamentoConta : public QDialog
{
    Q_OBJECT

public:
    explicit FechamentoConta(Login *login, QWidget *parent = nullptr);
    ~FechamentoConta() override;

    // ---- fechamentoconta_inicio.cpp
    void IniciarTela(int linha, QSqlQueryModel *model, int tipo, double total, int idCliente,
                     const QString &cpf, bool imprimirCupom);
    void IniciarPagtoParcelas(const QModelIndexList &indices, QSqlQueryModel *model, int tipo);
    void IniciarPagtoContas(const QModelIndexList &indices, QSqlQueryModel *model);

    // ---- fechamentoconta.cpp: results read by the opener after the run
    // False when something the dialog offers or charges from could not be
    // read (the printers, the payment modes, the settings, or at IniciarTela
    // the bill's payments, waivers, cashback or voucher): the cashier was
    // told, and exec() returns Rejected without showing the dialog.
    bool pronta() const { return listasLidas; }
    bool getContaFechada() const { return contaFechada; }
    int getNumParcelas() const { return numParcelas; }
    int getModoPagto() const { return modoPagto; }
    QString getDescricaoPagto() const { return descricaoPagto; }
    int getBandeira() const { return bandeira; }
    QString getCpf();
    double getValorPagamento() const { return valorPagamento; }
    // ---- fechamentoconta_desconto.cpp: what came off the bill (abatimentos()).
    double getDesconto() const;
    double getVoucher() const;
    // The customer's voucher the sale spends (0: none); the sale's save marks
    // it used.
    int getIdVoucher() const { return voucherGasto; }
    // The customers' cashback taken off a sale (part of getDesconto()); the
    // sale's save spends it.
    double getCashback() const;
    // Their credit as read at the opening; what of it did not come off stays theirs.
    double getCashbackLido() const { return valorCashback; }
    double getValorParcela() const { return valorParcela; }
    bool getComEntrada() const { return comEntrada; }
    bool getImprimirCupom() const { return imprimirCupom; }
    double getValorEntrada() const { return valorEntrada; }
    bool getContaAberto() const { return contaAberto; }
    int getIdEndereco() const { return idEndereco; }
    int getIdCliente() const { return idCliente; }
    QDateTime getDataParcela() const { return dataParcela; }
    QVariantList getFormaPagtoValor() const { return formapagto_valor; }
    QVariantList getFormaPagtoTroco() const { return formapagto_troco; }
    QVariantList getFormaPagtoModo() const { return formapagto_modo; }
    QVariantList getFormaPagtoBandeira() const { return formapagto_bandeira; }
    QVariantList getFormaPagtoIdCaixa() const { return formapagto_idcaixa; }
    QVariantList getFormaPagtoData() const { return formapagto_data; }

public slots:
    // ---- fechamentoconta.cpp
    int exec() override;
    // ---- fechamentoconta_cashback.cpp
    void sendMessage(const QString &msg);

private slots:
    // ---- fechamentoconta_pagamento.cpp
    double calcParcela();
    // ---- fechamentoconta_cashback.cpp
    void localClientConnected();
    void localExchangeDeclared();
    void enviaPrintAmqp(const QString &prt);
    // ---- fechamentoconta_fechar.cpp
    void fechaVoucher(int idVoucher);
    // ---- fechamentoconta.cpp
    void on_comboBox_impressoras_activated(const QString &texto);
    // ---- fechamentoconta_desconto.cpp
    void on_pushButton_desconto_clicked();
    // ---- fechamentoconta_totais.cpp
    void AtualizaValores();
    // ---- fechamentoconta_aberto.cpp
    void on_pushButton_imprimirrecibo_clicked();
    // ---- fechamentoconta_fechar.cpp
    void on_pushButton_fecharconta_clicked();
    // ---- fechamentoconta.cpp
    void on_checkBox_imprimircupom_clicked();
    // ---- fechamentoconta_pagamento.cpp
    void ComboMdPagto();
    void on_comboBox_modopagamento_activated(int index);
    // ---- fechamentoconta.cpp
    void CloseAll();
    // ---- fechamentoconta_desconto.cpp
    void on_pushButton_voucher_clicked();
    // ---- fechamentoconta_pagamento.cpp
    void on_spinBox_parcelas_valueChanged(int valor);
    void on_radioButton_comEntrada_clicked();
    void on_radioButton_semEntrada_clicked();
    void on_pushButton_entrada_clicked();
    // ---- fechamentoconta_aberto.cpp
    void on_pushButton_aberto_clicked();
    // ---- fechamentoconta_desconto.cpp
    void on_pushButton_cupom_clicked();
    // ---- fechamentoconta_parcial.cpp
    void on_pushButton_pagtoParcial_clicked();
    // ---- fechamentoconta_aberto.cpp
    void on_pushButton_imprParcial_clicked();
    // ---- fechamentoconta.cpp
    void on_checkBox_taxaServico_clicked(bool checked);
    // ---- fechamentoconta_pagamento.cpp
    void on_pushButton_dataParcela_clicked();
    // ---- fechamentoconta.cpp
    void on_checkBox_couvert_clicked(bool checked);
    // ---- fechamentoconta_cashback.cpp
    bool atualizaCashBack();

protected:
    // ---- fechamentoconta_fechar.cpp: the fiscal coupon of a table's bill,
    // emitted at once; true once the emission was started (tests script it).
    // `emitido` gets the coupon the device issued (none: left empty).
    virtual bool emitirCupomFiscal(int idPedido, double valor, const EnderecoImpressora &impressora,
                                   bool imprimir, const QString &documento,
                                   CupomEmitido *emitido);
    // ---- fechamentoconta_aberto.cpp: the customer picker for an open account
    // (tests script it to keep the picker shut).
    virtual ClienteEscolhido escolherClienteConta();

private:
    // ---- fechamentoconta.cpp
    bool lerListas();
    // Tells the cashier what could not be read and keeps the dialog from running;
    // `titulo` and `naoFeito` name the write refused ("A conta não foi fechada: ...").
    void recusarLeitura(const QStringList &naoLidas,
                        const QString &titulo = QStringLiteral("Pagamento de Conta"),
                        const QString &naoFeito = QStringLiteral(
                            "A conta não foi fechada: nada foi gravado."));
    void umPagamento(double valor, double troco, int modo, int idBandeira, qint64 data);
    void limparPagamentos();
    // A manager's password (roles 3); a wrong one shows "Senha Incorreta".
    bool pedirSenhaGerente(const QString &titulo);
    // ---- fechamentoconta_desconto.cpp
    // pedirSenhaGerente when a cashier grants a discount (tag 22).
    bool senhaGerente(const QString &titulo);
    // The customer's voucher let go once the bill's voucher amount is no
    // longer its whole amount.
    void soltarVoucherCliente();
    // What comes off the bill, none of it past what the bill owes: the
    // discount, the voucher and the part of the customers' credit that the
    // discount holds (a sale: the voucher before the credit, whose rest stays
    // the customer's; a table's bill: the voucher after them, up to what is
    // left).
    AbatimentosConta abatimentos() const;
    // The discount written on the order: the credit's part that came off included.
    double descontoNaConta() const { return abatimentos().descontoTotal(); }
    // A fee or cover waived on a bill paid in part: refused (the box
    // unticked, the cashier told) when the bill, `conta` once waived, would be
    // worth less than was paid.
    bool dispensaCobrePago(QCheckBox *caixa, double conta, const QString &titulo,
                           const QString &naoFeito);
    // The items less the bill's promotion, never below zero.
    double itensSemPromocao() const;
    // Inside a write on a table's bill, once conferirLeituras found it as
    // read: a waiver ticked in this dialog that would leave the bill worth
    // less than was paid on it rolls the write back, is unticked and told
    // (false).
    bool dispensasCobremPago(const QString &titulo, const QString &naoFeito);
    // A sale's customer voucher, or any voucher on a table's bill, larger
    // than what it pays: the cashier is told that its rest is not kept and
    // uses it so or takes it off (false: taken off, the bill shown again and
    // nothing closed).
    bool voucherAceito();
    // ---- fechamentoconta_pagamento.cpp
    double basePagamento() const;
    void mostrarDataParcela();
    // The cash tendered, typed on the keypad; an amount below the bill is
    // refused and `valorPagamento` goes back to `anterior`, except on a
    // table's bill, which keeps it (dinheiroCobreConta).
    void lerPagamentoDinheiro(double anterior);
    // False (the cashier told what is still owed) while the cash tendered
    // is below what is due: the bill is not closed as paid in full.
    bool dinheiroCobreConta();
    // ---- fechamentoconta_totais.cpp
    EntradaTotais entradaTotais() const;
    // `falta`, when given: what is still owed, told too.
    void avisarPagamentoInferior(double falta = 0);
    // ---- fechamentoconta_fechar.cpp
    void fecharMesa();
    void fecharConsignado();
    void fecharParcela();
    void fecharParcelas();
    void fecharContas();
    // What the closing took off the orders paid together, written into their
    // discounts; *devidos gets what each then owes.
    bool abaterContas(const QVector<int> &pedidos, QVector<qint64> *devidos);
    bool gravarPagamentosContas(const QVector<int> &pedidos, const QVector<qint64> &devidos);
    void encerrar();   // *end*
    void agendarFechamento();   // *close* without the notice
    // The table's bill kept: the coupon's receipt told, the dialog closed.
    void mesaFechada();
    // ---- fechamentoconta_confirmacao.cpp: a table's bill whose commit's
    // answer was lost, kept (the button off) until the server tells whether
    // it was saved.
    void aguardarConfirmacao(std::shared_ptr<ConclusaoVenda> conclusao);
    // Not closed while the closing's outcome is unknown.
    void done(int resultado) override;
    // True while the table's closing is unknown.
    bool mesaPendente() const;
    void mesaVerificada(bool salva, const ConclusaoVenda &conclusao);
    // The bill not kept: the cashier told, with its coupon's fate.
    void avisarMesaNaoFechada(const ConclusaoVenda &conclusao);
    VerificacaoPendente *verificacaoMesa = nullptr;
    // ---- fechamentoconta_quitacao.cpp: the closing of a consignment,
    // instalments or open accounts ends through ConclusaoVenda (its attempt's
    // key written with it). A commit whose answer was lost stays pending (the
    // same closing refused, the dialog kept open) until the server tells
    // whether it was kept; a payment another station made first is refused.
    // With every write done: the commit, then what follows it.
    void concluirQuitacao();
    // True (the cashier told) while the last closing's outcome is unknown.
    bool recusarQuitacaoPendente();
    // Feita: true. Otherwise rolls back and tells the cashier (another
    // station first: who and when, and the dialog closes).
    bool quitacaoSegue(Quitacao resultado);
    // What follows a kept closing of this kind (`verificada`: known only now).
    void quitacaoGravada(bool verificada);
    // The closing not kept (rolled back): this kind's failure.
    void quitacaoRecusada();
    void quitacaoVerificada(bool salva);
    VerificacaoPendente *verificacaoQuitacao = nullptr;
    // ---- fechamentoconta_parcial.cpp: a partial payment whose commit's
    // answer was lost is checked at each tick until the server tells; until
    // then no write on the bill is made from this dialog and it stays open.
    // True (the cashier told) while it is unknown.
    bool parcialIncerto();
    void parcialResolvido(int verificacao);
    void parcialGravado();
    VerificacaoPendente *parcialPendente = nullptr;
    double valorParcialPendente = 0;
    // ---- fechamentoconta_confirmacao.cpp: the bill's save that moves no
    // money (charged to an account, printed), ended as a sale's save in the
    // dialog's open transaction. False when not kept (rolled back: the caller
    // tells). Written: `gravada` runs now; unknown: checked at each tick, the
    // dialog left open, then `gravada` runs, or the cashier is told
    // `naoGravada` and may do it again.
    bool concluirConta(const QString &titulo, const QString &naoGravada,
                       const std::function<void()> &gravada);
    // True (the cashier told) while such a save is unknown.
    bool contaIncerta();
    void contaResolvida(bool salva);
    VerificacaoPendente *contaPendente = nullptr;
    std::function<void()> aoGravarConta;
    QString tituloConta, contaNaoGravada;
    // ---- fechamentoconta_aberto.cpp: the bill printer of this station;
    // false (the cashier told what to set) when there is none.
    bool impressoraContaEscolhida();
    // ---- fechamentoconta_cashback.cpp
    double percentualCashback() const;
    // Spends what of the customers' credit came off the bill (cashbackMudou
    // set when another station spent or changed it).
    bool gastarCashback();
    // The last atualizaCashBack() found the credits spent or changed by
    // another station; what the cashier is told then.
    bool cashbackMudou = false;
    QString textoCashbackMudou(const QString &oque) const;
    // ---- fechamentoconta_conferencia.cpp
    // First thing inside the transaction of a write on a table's bill (the
    // closing, an open account, a partial payment, the printed bill): holds
    // the bill until the transaction ends (QueryUtility::TravarContaMesa),
    // then reads again what it was charged from at the opening (the order's
    // lines and what they are worth, not only its stored total; paid amount,
    // waived fee and cover charge, the customers' cashback). A bill closed,
    // held by another station past the lock limit, or changed, and a failed
    // read: rolled back, the cashier
    // told (`titulo`, `naoFeito`), false; nothing is written. The dialog
    // closes unless the bill was only held or only its total and lines
    // changed: then it shows the bill as it now is (mostrarContaAtual).
    bool conferirLeituras(const QString &titulo = QStringLiteral("Pagamento de Conta"),
                          const QString &naoFeito = QStringLiteral(
                              "A conta não foi fechada: nada foi gravado."));
    // A sale's voucher, read again before it is spent: false (the cashier
    // told, the dialog closed) when it is gone, changed or cannot be read.
    bool conferirVoucher();
    // ---- fechamentoconta_itens.cpp: what is on a table's bill (its total
    // and lines), read at the opening and again with the bill held.
    // The lines as they are now; false when the read failed.
    bool lerItensConta();
    // The bill as another station left it (its total `total`, its lines as
    // read, their promotion `promocao`): shown as it now is, the service
    // worked out again, and the discount and payment given in this dialog for
    // the old total undone.
    void mostrarContaAtual(double total, int linhas, qint64 assinatura, double promocao);
    int linhasLidas = 0;
    qint64 assinaturaLida = 0;
    double descontoAbertura = 0;

    QString textoImpressao;
    Ui::FechamentoConta *ui;
    Login *login;
    EnderecoImpressora impressora;
    QSqlQueryModel *modelImpressoras;
    QSqlQueryModel *modelModoPag;
    QSqlQueryModel *modelLista = nullptr;
    int idMesa = 0;
    int idPedido = 0;
    int pessoas = 0;
    int numMesa = 0;
    int idCliente = 0;
    double valor = 0;
    double percentual = 0;
    double desconto = 0;
    double valorPagamento = 0;
    double servico = 0;
    double couvert = 0;
    bool imprimirCupom = false;
    bool listasLidas = false;
    bool contaFechada = false;
    bool comEntrada = true;
    QVariantList formapagto_valor;
    QVariantList formapagto_modo;
    QVariantList formapagto_bandeira;
    QVariantList formapagto_troco;
    QVariantList formapagto_data;
    QVariantList formapagto_idcaixa;
    int numFormaPagto = 0;
    int bandeira = 0;
    int idParcela = 0;
    QString descricaoPagto;
    QString cpf;
    int tipoFechamento = 0;
    int modoPagto = 0;
    int numParcelas = 0;
    int vencimento = 0;
    int diasAtraso = 0;
    double totalPagar = 0;
    double valorParcela = 0;
    double valorEntrada = 0;
    double valorBase = 0;
    double voucher = 0;
    // A table bill's quantity promotion, inside `voucher`: what the cashier
    // types or a coupon gives is the voucher besides it.
    double promocaoConta = 0;
    int exigeSenhaDesconto = 1;
    QModelIndexList linhas;
    int tipoDesconto = 0;
    QDateTime dataPedido;
    QDateTime dataParcela;
    QTimer timerFechar;
    bool contaAberto = false;
    int idEndereco = 0;
    int idVoucher = 0;
    int voucherGasto = 0;   // idVoucher once the sale's closing spends it (fechaVoucher)
    int semTaxaServico = 0;
    int semCouvert = 0;
    double antecipado = 0;
    // The waivers read at the opening (the check boxes may add one since).
    bool taxaDispensadaLida = false;
    bool couvertDispensadoLido = false;
    double voucherLido = 0;   // the sale's voucher (idVoucher) as read
    double servicoDispensado = 0;
    QList<int> clientesCashback;
    QString cashbackAtivoTexto = QStringLiteral("0");
    double valorCashback = 0;
    QString cashbackDiasTexto;
    QString cashbackPercTexto;
    QString cashbackLigado;
    double taxaServico = 0;
    // The down payment of a confirmed carnê plan; the consignment closing
    // writes its first instalment from it.
    double entradaPlano = 0;
};

#endif
