#ifndef PEDIDOEMCURSO_H
#define PEDIDOEMCURSO_H

// The order the sales screen is building, and what its dialogs answer into it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the customer picker and the table chooser answer.
struct EscolhaCliente {
    int idCliente = 0;
    int idEndereco = 0;
    double taxaEntrega = 0;
};
struct EscolhaMesa {
    int idMesa = 0;
    int pessoas = 0;
    int numMesa = 0;
    QString nome;
};
// What the bill-closing dialog answers; contaFechada false when the bill
// was not closed (only the tax number typed there counts then).
struct ResultadoFechamento {
    bool contaFechada = false;
    QString cpf;
    int numParcelas = 1;
    int modoPagto = 1;
    double desconto = 0;
    bool comEntrada = false;
    double valorPagamento = 0;
    int bandeira = 0;
    double valorParcela = 0;
    bool imprimirCupom = false;
    double valorEntrada = 0;
    double voucher = 0;
    int idVoucher = 0;   // the customer's voucher the sale spends (0: none)
    double cashback = 0;   // the customers' cashback taken off (part of desconto)
    double cashbackLido = 0;   // their credit as the bill read it (cashback of it came off)
    bool contaAberto = false;
    QDateTime dataParcela;
    int idCliente = 0;
    int idEndereco = 0;
    QList<double> valores;
    QList<double> trocos;
    QList<int> modos;
    QList<int> bandeiras;
    QList<qint64> datas;
    QList<int> caixas;
};

// The sales screen's order in hand: kept as Venda's own members through
// inheritance, so the screen's files and its tests read them by name.
struct PedidoEmCurso {
    // Order being built.
    int tela = 0;
    int idCliente = 0;
    int idEndereco = 0;
    double taxaEntrega = 0;
    double taxaEntregaCliente = 0;
    double valorEntregaGratis = 0;
    double valorItens = 0;
    double desconto = 0;
    double valorTotal = 0;
    double descontoPromocao = 0;
    bool imprimirCupom = false;
    int maxSabores = 0;

    // Checkout values.
    int numParcelas = 1;
    int modoPagto = 0;
    double valorPagamento = 0;
    int bandeira = 0;
    int numformapagto = 0;
    bool comEntrada = false;
    bool contaAberto = false;
    QString descricaoPagto;
    QString cpf;
    double valorParcela = 0;
    double valorEntrada = 0;
    int idVoucher = 0;   // marked used by the sale's save
    double cashback = 0;   // the cashback the bill took off, spent by the sale's save
    double cashbackLido = 0;   // the credit the bill read, of which `cashback` came off
    QDateTime dataParcela;
    QList<double> formapagto_valor;
    QList<double> formapagto_troco;
    QList<int> formapagto_modo;
    QList<int> formapagto_bandeira;
    QList<int> formapagto_idcaixa;
    QList<qint64> formapagto_data;
    int id_mesa = 0;
    int num_mesa = 0;
    int num_pessoas = 0;

    // Flavours of the item being built (venda_cardapio.cpp).
    QList<int> idsSabores;
    QStringList nomesSabores;
    int horaItemCarrinho = 0;
};

#endif
