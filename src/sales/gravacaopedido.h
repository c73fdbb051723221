#ifndef GRAVACAOPEDIDO_H
#define GRAVACAOPEDIDO_H

// Turns this station's cart into an order: the order row (or the table's open
// order, or a chosen consignment order), the customer's voucher, cashback,
// order lines, instalments, payments, stock, the cart's removal, the print
// jobs and, last of all, the fiscal coupon, in one transaction on the default
// connection. No widget and no message box: the outcome says what went wrong
// and the caller shows it.

#include "data/queryutility_impressao.h"
#include "data/queryutility_mesas.h"
#include "data/tiposimpressao.h"
#include "fiscal/conclusaovenda.h"
#include "fiscal/cupomemitido.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Login;
class QSqlQueryModel;

// One cart row as the save needs it.
struct LinhaVenda {
    int idCart = 0;
    int idCardapio = 0;
    int tipomenu = 0;
    qint64 hora = 0;
    double qde = 0;
    QString obs;
    double preco = 0;
    QString nome;
};

// Everything one save reads.
struct DadosVenda {
    int tela = 1;                 // 0 Telefone, 1 Balcão, 2 Mesa, 3 Consignação, 4 Crediário
    EnderecoImpressora prt;
    EnderecoImpressora prt2;
    double valorPagamento = 0;     // amount tendered, saved as troco
    int idMesa = 0;
    int numMesa = 0;
    int numPessoas = 0;
    int numformapagto = 0;
    QVariantList formapagtoValor, formapagtoTroco, formapagtoModo, formapagtoBandeira,
        formapagtoIdCaixa, formapagtoData;
    bool embalagem = false;
    QString obsfinal;
    QString cpf;
    double valorEntrada = 0;
    double voucher = 0;
    // The customer's voucher the sale spends (0: none): marked used with the
    // order, and only while it is still unused.
    int idVoucher = 0;
    // The customers' cashback the bill-closing took off (part of `desconto`):
    // the save spends those credits with the order, only while they are still
    // unused and still this amount.
    double cashback = 0;
    // Their credit as the bill read it (0: `cashback`, all of it came off):
    // the save spends `cashback` of it, only while it is still this amount.
    double cashbackLido = 0;
    bool contaAberto = false;
    double descontoPromo = 0;
    double entregaGratis = 0;
    bool retirarBalcao = false;
    QDateTime dataParcela;
    int idCliente = 0;
    int idEndereco = 0;
    int modoPagto = 0;
    int numParcelas = 1;
    bool comEntrada = false;
    double valorParcela = 0;
    double desconto = 0;
    double valorTotal = 0;
    double valorItens = 0;
    double taxaEntrega = 0;
    bool imprimirCupom = false;
    bool temImpressora = false;
    int idPedidoConsig = 0;
    double valorConsignado = 0;
    QString nomeComanda;
    QVector<LinhaVenda> linhas;
};

// The save's calls into other parts of the system, answered by the screen.
class ServicosGravacao
{
public:
    virtual ~ServicosGravacao() = default;
    // Quantity promotions of a table order; false when its write failed.
    virtual bool aplicarPromocao(int idPedido) = 0;
    // Starts the fiscal coupon; false when the emission did not start.
    // `emitido` gets the coupon the device issued (none: left empty).
    virtual bool emitirCupom(int idPedido, const DadosVenda &dados, CupomEmitido *emitido) = 0;
};

class GravacaoPedido
{
public:
    enum Resultado {
        Gravado = 0,
        SemEndereco = 1,
        SemModoPagamento = 2,
        Falhou = 4,
        SemParcelas = 5,
        // The commit's answer was lost and the server does not answer yet:
        // whether the sale was kept is read by verificar() once it does.
        Incerto = 6
    };
    enum Falha {
        Nenhuma,
        SemMesa,          // a table order without a table number
        Ingredientes,     // controlled ingredients or stock too low (itensEmFalta)
        ErroBanco,        // a statement or the commit failed
        CupomNaoIniciado, // the fiscal coupon did not start (its own message was shown)
        SemCaixa,         // a cashier's paid sale with no open cash session of theirs
        VoucherUsado,     // the sale's voucher was used or removed meanwhile (avisoVoucher)
        CashbackUsado,    // the cashback taken off was spent or changed meanwhile (avisoCashback)
        ContaFechada      // the table's bill was closed, or held, by another station (avisoConta)
    };

    GravacaoPedido(Login *login, const DadosVenda &dados, ServicosGravacao *servicos);

    Resultado gravar();

    int idPedido() const { return m_idPedido; }
    Falha falha() const { return m_falha; }
    QStringList itensEmFalta() const { return m_itensEmFalta; }
    // The delivery fee after the save (0 for an order picked up at the counter).
    double taxaEntrega() const { return m_dados.taxaEntrega; }
    // A coupon issued for a sale then undone (its commit refused) is
    // cancelled on the device; its key, and whether that worked.
    QString cupomDesfeito() const { return m_conclusao.cupom().chave; }
    bool cupomCancelado() const { return m_conclusao.cupomCancelado(); }
    // What the cashier is told of that coupon; empty when there was none.
    QString avisoCupom() const { return m_conclusao.avisoCupom(); }
    // What the cashier is told of a sale refused for its voucher (VoucherUsado).
    QString avisoVoucher() const;
    // What the waiter is told of a launch refused for its table's bill (ContaFechada).
    QString avisoConta() const;
    // What the cashier is told of a sale refused for its cashback (CashbackUsado).
    QString avisoCashback() const;
    // The coupon code's boxes, kept during the transaction: shown by the caller.
    QList<AvisoCupom> avisosCupom() const { return m_conclusao.avisos(); }
    // The save's attempt: its key, and its coupon while the outcome is unknown.
    const ConclusaoVenda &conclusao() const { return m_conclusao; }
    // After Incerto, with the server answering: Gravado (the print server
    // told), Falhou (its coupon cancelled), or Incerto still.
    Resultado verificar();

private:
    // Payments in this cashier's name go into their open cash session.
    bool recebeNoCaixa() const;
    // Table, consignment, open-account and crediário sales without an entry
    // pay nothing now.
    bool semPagamentos() const;
    bool gravarPedido();
    bool gravarVoucher();
    bool gravarCashback();
    bool gravarParcelas();
    bool gravarPagamentos();
    bool gravarLinhas();
    bool baixarEstoque();
    bool apagarCart();
    bool filaImpressao(bool gaveta);
    bool comCupom() const;
    void auditarCupomDesfeito();
    // The sale kept: the print server is told.
    void concluida();
    bool falhar(Falha falha);

    Login *m_login;
    DadosVenda m_dados;
    ServicosGravacao *m_servicos;
    qint64 m_agora = 0;
    int m_idPedido = 0;
    Falha m_falha = Nenhuma;
    QStringList m_itensEmFalta;
    qint64 m_primeiraLinha = 0;   // id of this save's first order line
    ConclusaoVenda m_conclusao;   // the coupon and the commit
    QString m_auditoria;   // written once the transaction is undone
    QueryUtility::InicioVenda m_inicio;   // read before the transaction
    QueryUtility::ContaMesa m_conta = QueryUtility::ContaMesa::Aberta;   // the table's bill, held
};

// Fraction of each line of the cart: for a flavour row the number of flavour
// rows of its item, 1 for any other row.
QVector<int> fracoesLinhas(const QVector<LinhaVenda> &linhas);

// The lines of the cart as `LerCart` lists them (every row fetched).
QVector<LinhaVenda> linhasDoCarrinho(QSqlQueryModel &carrinho);

#endif
