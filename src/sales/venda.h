#ifndef VENDA_H
#define VENDA_H

#include "data/tiposimpressao.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTimer>

class Login;
class QAmqpClient;
class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;
class QSystemTrayIcon;
class QTableView;
class QTableWidget;

namespace Telegram {
class Bot;
}

namespace Ui {
class Venda;
}

// The sales screen: counter, telephone, table, comanda, consignment and
// instalment orders are built in this station's cart and saved from here; the
// day's order lists, the tables, the accounts and a control panel hang off
// its tabs. Opened by the main window only, one modal run per opening.
class Venda : public QDialog
{
    Q_OBJECT

    // Construction, set-up and closing (venda.cpp).
public:
    explicit Venda(Login *login, QWidget *parent = nullptr);
    ~Venda() override;

    void setBot(Telegram::Bot *bot);
    void setIdPizzaria(int *id);
public slots:
    void ContasSemanaCelular();
    void ShowUser(QLabel *label_userid, QLabel *label_status);
    void AtualizaConfig();
    void SetarTabDefault(int tab);
    void SetarTabDefault();
private slots:
    void on_pushButton_fechar_clicked();
private:
    void verificarMesas();
    void lerConfiguracoes();
    void montarCombosUsuarios();
    void montarCombosPagamento();
    void verificarSat();
    void layoutVarejo();
    void layoutAlimentacao();
    void finalizarConstrucao();
    void verificarImpressoras();
    void aplicarEstilos();

    // Cart grid, cart sum, promotions, free delivery (venda_carrinho.cpp).
public:
    void montaCarrinho(QSqlQueryModel *model, QTableWidget *tabela);
    void calculaTotalCarrinho();
    void cart_apagaitem(const QModelIndexList &selecao);
    void aplicaPromocaoQuantidade(int idPedido);
    void lerEntregaGratis();
    bool itensSemImpressao(QString &itens);

    // Menu browsing and cart (venda_cardapio.cpp).
public slots:
    void AtualizaCardapio(QSqlQueryModel *modal, QTableView *tableView);
    int ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                        QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar,
                        QLabel *label_maxsel);
    void AtualizaTotal(int tela, QLabel *label_total, QLabel *label_valorentrega,
                       QLabel *label_valor);

    // Service mode and customer panel (venda_atendimento.cpp).
private slots:
    void on_comboBox_atendimento_activated(int index);

    // Order lists (venda_listas.cpp).
private slots:
    void on_calendarWidget_final_clicked(const QDate &date);

    // Crediário (venda_crediario.cpp).
public slots:
    void mostraParcelas();

    // Status poll and control panel (venda_painel.cpp).
public slots:
    void habilitaImpressoras();
    void SearchItem();

    // Calls into parts of the system this build does not hold yet; tests
    // script them in a subclass (venda_pendentes.cpp).
protected:

    // State.
protected:
    Ui::Venda *ui;
    Login *login = nullptr;
    Telegram::Bot *bot = nullptr;
    int *idPizzaria = nullptr;
    QTimer timer;
    QSystemTrayIcon *trayIcon = nullptr;
    QAmqpClient *amqpCliente = nullptr;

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
    int idSatConfig = 0;

    // Order being built.
    int tela = 0;
    int idCliente = 0;
    int idEndereco = 0;
    float taxaEntrega = 0;
    float taxaEntregaCliente = 0;
    float valorEntregaGratis = 0;
    float valorItens = 0;
    float desconto = 0;
    float valorTotal = 0;
    float descontoPromocao = 0;
    bool imprimirCupom = false;
    int maxSabores = 0;

    // Settings read at construction.
    float precoKm = 0;
    int percTaxaReduzida = 0;
    QString configComandaTexto;
    QString cashbackAtivoTexto;
    QString ifoodChkItem;
    float valorMinEntregaGratis = 0;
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

    // Closing and the status poll.
    int estadoFechamento = 0;   // 0 open, 1 close asked, 2 closing
    bool idPizzariaLido = false;
    QMessageBox msgFechando;
    QDateTime horaFechamento;
    bool checarIfood = true;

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

    // Checkout values.
    int numParcelas = 1;
    int modoPagto = 0;
    float valorPagamento = 0;
    int bandeira = 0;
    int numformapagto = 0;
    bool comEntrada = false;
    bool contaAberto = false;
    QString descricaoPagto;
    QString cpf;
    float valorParcela = 0;
    float valorEntrada = 0;
    QDateTime dataParcela;
    QList<float> formapagto_valor;
    QList<float> formapagto_troco;
    QList<int> formapagto_modo;
    QList<int> formapagto_bandeira;
    QList<int> formapagto_idcaixa;
    QList<qint64> formapagto_data;
    int id_mesa = 0;
    int num_mesa = 0;
    int num_pessoas = 0;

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
    float totaisPedidos = 0;
    float totaisFinalizados = 0;
    float valorSelecaoAberto = 0;
    QString correlationidDelivery;
    int atendimentoAnterior = -1;
    QString nomeComanda;
    float valorConsignado = 0;
    float totalCliente = 0;
};

#endif
