#ifndef VENDA_ESTADO_H
#define VENDA_ESTADO_H

// The sales screen's settings, list dates, printers of each place and list
// selections, and the models of its lists: kept as Venda's own members
// through inheritance, so the screen's files and its tests read them by name.

#include "data/tiposimpressao.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;

struct EstadoListasVenda {
    // Settings read at construction.
    double precoKm = 0;
    int percTaxaReduzida = 0;
    QString configComandaTexto;
    QString cashbackAtivoTexto;
    QString ifoodChkItem;
    double valorMinEntregaGratis = 0;
    bool entregaGratisAtiva = false;
    bool temImpressora = false;
    bool imprimeCupomFiscal = false;
    bool itensSemSat = false;

    // Dates of the lists.
    qint64 inicioDia = 0;
    qint64 fimDia = 0;
    QDate dataFinal;
    QDateTime dataInicio;
    QDateTime dataFim;
    QDateTime dataCalendario;
    QDateTime ultimoPollingIfood;

    // Printer address of each print place of the screen.
    EnderecoImpressora prtAtendimento;          // place 1
    EnderecoImpressora prtAtendimentoComanda;   // place 20
    EnderecoImpressora prtDelivery;             // place 7
    EnderecoImpressora prtDeliveryComanda;      // place 19
    EnderecoImpressora prtDiarios;              // place 6
    EnderecoImpressora prtDiariosComanda;       // place 21
    EnderecoImpressora prtCarne;                // place 12
    EnderecoImpressora prtConsignado;           // place 16
    EnderecoImpressora prtAberto;               // place 17

    // List selections, totals and texts.
    int idPedidoDelivery = 0;
    int idPedidoFinalizado = 0;
    int idPedidoAberto = 0;
    int idPedidoConsig = 0;
    int idMesaSel = 0;
    int idPedidoMesa = 0;
    int linhaMesa = 0;
    int comandaSel = 0;
    int idClienteAberto = 0;
    double totaisPedidos[4] = {};       // discounts, fees, values, total
    double totaisFinalizados[5] = {};   // discounts, fees, values, total, cover charges
    double valorSelecaoAberto = 0;
    QString correlationidDelivery;
    int atendimentoAnterior = -1;
    QString nomeComanda;
    double valorConsignado = 0;
    double totalCliente = 0;
};

// The models and queries behind the screen's lists and combos, made at
// construction (venda.cpp) and freed with the screen (venda_layout.cpp).
struct ModelosVenda {
    QSortFilterProxyModel *proxyCardapio = nullptr;
    QSortFilterProxyModel *proxyContas = nullptr;
    QSqlQueryModel *modelMenus = nullptr;
    QSqlQueryModel *modelCardapio = nullptr;
    QSqlQueryModel *modelAdicionais = nullptr;
    QSqlQueryModel *modelSelecao = nullptr;
    QSqlQuery *querySelecao = nullptr;
    QSqlQuery *queryAux = nullptr;
    QSqlQueryModel *modelCart = nullptr;
    QSqlQueryModel *modelCliente = nullptr;
    QSqlQueryModel *modelEndereco = nullptr;
    QSqlQueryModel *modelConsignador = nullptr;
    QSqlQueryModel *modelImpressoras = nullptr;
    QSqlQueryModel *modelUsuarios = nullptr;
    QSqlQueryModel *modelModosPagto = nullptr;
    QSqlQueryModel *modelTiposTamanhos = nullptr;
    QSqlQueryModel *modelSatConfig = nullptr;
    QSqlQueryModel *modelLoja = nullptr;
    QSqlQueryModel *modelPedidos = nullptr;
    QSqlQueryModel *modelDetalheDelivery = nullptr;
    QSqlQueryModel *modelFinalizados = nullptr;
    QSqlQueryModel *modelDetalheFinalizado = nullptr;
    QSqlQueryModel *modelMesas = nullptr;
    QSqlQueryModel *modelItensMesa = nullptr;
    QSqlQueryModel *modelConsignados = nullptr;
    QSqlQueryModel *modelDetalheConsig = nullptr;
    QSqlQueryModel *modelCarne = nullptr;
    QSqlQueryModel *modelPagto = nullptr;
    QSqlQueryModel *modelClientes = nullptr;
    QSqlQueryModel *modelContas = nullptr;
    QSqlQueryModel *modelPedidosAberto = nullptr;
    QSqlQueryModel *modelDetalheAberto = nullptr;
};

#endif
