#ifndef VENDA_H
#define VENDA_H

#include "data/tiposimpressao.h"
#include "sales/gravacaopedido.h"
#include "sales/pedidoemcurso.h"
#include "sales/venda_estado.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>

struct CupomEmitido;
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
class Venda : public QDialog,
              protected PedidoEmCurso,
              protected EstadoListasVenda,
              protected ModelosVenda
{
    Q_OBJECT

public:
    // What the customer picker, the table chooser and the bill-closing dialog
    // answer (pedidoemcurso.h).
    using EscolhaCliente = ::EscolhaCliente;
    using EscolhaMesa = ::EscolhaMesa;
    using ResultadoFechamento = ::ResultadoFechamento;

    // Construction, set-up and closing (venda.cpp).
public:
    explicit Venda(Login *login, QWidget *parent = nullptr);
    ~Venda() override;

    void setBot(Telegram::Bot *bot);
    Telegram::Bot *getBot() const { return bot; }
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
    void finalizarConstrucao();
    void prepararUsuario();
    void limitesCalendario();
    void avisosDeAbertura();
    bool impressorasMalConfiguradas();

    // Layout by kind of store, and styles (venda_layout.cpp).
    void layoutVarejo();
    void layoutAlimentacao();
    void montarModosAtendimento();
    void abasDoUsuario();
    void atendimentoInicial();
    void aplicarEstilos();

    // Cart grid, cart sum, promotions, free delivery (venda_carrinho.cpp).
public:
    void montaCarrinho(QSqlQueryModel *model, QTableWidget *tabela);
    void calculaTotalCarrinho();
    void iniciarCarrinho();
    void cart_apagaitem(const QModelIndexList &selecao);
    bool aplicaPromocaoQuantidade(int idPedido);
    void lerEntregaGratis();
    bool itensSemImpressao(QString &itens);
    // True while the cart waits to be read again (a cart write's answer lost,
    // or its read failed with the connection).
    bool carrinhoPendente() const { return releituraCarrinhoPendente; }
private:
    // The cart read again, and shown as it is, once the server answers.
    // `tentativa` (none: null) is the save of lines whose commit's answer was
    // lost: the cart is read once every such attempt is known (its old session
    // over), and the cashier is told of the ones not saved.
    void lerCarrinhoDepois(std::shared_ptr<ConclusaoVenda> tentativa = {});
    void releituraCarrinho();
    QTimer timerCarrinho;
    QList<std::shared_ptr<ConclusaoVenda>> tentativasIncertas;
    int tentativasPerdidas = 0;   // known not saved, not yet told
    bool releituraCarrinhoPendente = false;

    // Menu browsing and cart (venda_cardapio.cpp).
public slots:
    void AtualizaCardapio(QSqlQueryModel *modal, QTableView *tableView);
    int ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                        QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar,
                        QLabel *label_maxsel);
    void InserirItens(int tela, int sabor, int max, int *maxadc, QTableView *tableView,
                      QTableWidget *tableWidget_carrinho, QLabel *label_total,
                      QLabel *label_valorentrega, QLabel *label_valor);
    void ApagaItemCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                           QLabel *label_valorentrega, QLabel *label_valor);
    void LimpaCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                       QLabel *label_valorentrega, QLabel *label_valor);
    void AtualizaTotal(int tela, QLabel *label_total, QLabel *label_valorentrega,
                       QLabel *label_valor);
    void LimparValores(int tela, QLabel *label_valor, QLabel *label_total,
                       QLabel *label_valorentrega, QLineEdit *obsfinal);
    void showcart(QTableWidget *tableWidget_carrinho);
    void limparselecoes(QTableWidget *tableWidget);
    void ApagarItemSelecao(int *maxsel, QTableWidget *tableWidget_selecao);
    void LeituraCodigoBarras(QLineEdit *filtrar);
private slots:
    void on_comboBox_menu_2_activated(const QString &texto);
    void on_comboBox_tamanho_2_activated(const QString &texto);
    void on_comboBox_tipo_2_activated(const QString &texto);
    void on_tableView_cardapio_2_doubleClicked(const QModelIndex &index);
    void on_pushButton_inseriritem_2_clicked();
    void on_pushButton_apagar_2_clicked();
    void on_pushButton_inserir_2_clicked();
    void on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index);
    void on_pushButton_apagaritemcarrinho_2_clicked();
    void on_pushButton_limparcarrinho_2_clicked();
private:
    // Widgets the form does not have: never connected.
    void on_listView_menuadicionais_activated();
    void on_tableWidget_cart_activated();
    void on_tableWidget_cart_clicked(const QModelIndex &index);
    void on_tableView_cart_activated(const QModelIndex &index);
    void buscarCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                        QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar);
    // False when the cart could not be read (it is read again once the server answers).
    bool atualizarCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                           QLabel *label_valorentrega, QLabel *label_valor);

    // Service mode and customer panel (venda_atendimento.cpp).
public slots:
    void LerFichaCliente(int indice);
    void MostrarCliente(int id, QSqlQueryModel *modal);
    void MostrarEndereco(int id, QSqlQueryModel *modal, double entrega);
    void MostrarConsignador(int id, int idendereco, QSqlQueryModel *modal,
                            QSqlQueryModel *endereco);
    void AtualizaUltimosPedidos(int id);
    void AtualizaUltimosPedidos();
    void AtualizarCliente();
private slots:
    void on_comboBox_atendimento_activated(int index);
    void on_checkBox_retirarBalcao_clicked();
public:
    // Sum of every order total of the customer; 0 when none.
    double totalComprasCliente(int idCliente);
private:
    void modoBalcao();
    void modoMesa();
    void modoCliente(int e);
    void voltarBalcao();
    void mesaSemEscolha();

    // Order save (venda_gravacao.cpp).
public slots:
    int FinalizarVenda(int tela, QString prt, QTableWidget *tableWidget_carrinho,
                       QLabel *label_total, QLabel *label_valorentrega, double valorpagamento,
                       QLabel *label_valor, QSqlQueryModel *adicionais, int id_mesa, int num_mesa,
                       int num_pessoas, int numformapagto, QList<double> formapagto_valor,
                       QList<double> formapagto_troco, QList<int> formapagto_modo,
                       QList<int> formapagto_bandeira, bool embalagem, QLineEdit *obsfinal,
                       QString cpf, QList<int> formapagto_idcaixa, QList<qint64> formapagto_data,
                       double valor_entrada, double voucher, bool contaAberto, double desconto_promo,
                       QString prt2, double entregaGratis, bool retirarBalcao,
                       QDateTime *dataParcela);
private slots:
    void on_checkBox_imprimircupom_clicked();
private:
    class Servicos;   // the save's calls, answered through the seams below
    // After a sale, once per choice of printers: the store has printers but
    // none prints this station's sales.
    void avisarSemImpressora();
    bool semImpressoraAvisado = false;

    // A sale whose commit's answer was lost (venda_confirmacao.cpp): kept
    // until the server tells whether it was saved; meanwhile no sale is
    // finalised. Checked every second while the server answers.
public:
    bool vendaIncerta() const { return static_cast<bool>(incerta); }
    // Not closed while a sale's outcome is unknown.
    void done(int resultado) override;
private:
    struct VendaIncerta;
    void aguardarConfirmacao(std::shared_ptr<ServicosGravacao> servicos,
                             std::unique_ptr<GravacaoPedido> gravacao, int tela,
                             bool retirarBalcao);
    // True (and the cashier told) while a sale's outcome is unknown.
    bool recusarComIncerta();
    void verificarVendaIncerta();
    // After a sale kept (at once or once confirmed): the print notices, the
    // booklet, the cart read again and the screen cleared for the next sale.
    struct CamposVenda {
        QTableWidget *carrinho;
        QLabel *total;
        QLabel *entrega;
        QLabel *valor;
        QSqlQueryModel *adicionais;
        QLineEdit *obsfinal;
    };
    void vendaConcluida(const GravacaoPedido &gravacao, int tela, const CamposVenda &campos);
    // A coupon issued for a sale not kept: cancelled, or named for a person to cancel.
    void avisarCupomDesfeito(const GravacaoPedido &gravacao);
    std::shared_ptr<VendaIncerta> incerta;
    QTimer timerConfirmacao;

    // Checkout, tab switch and customer change (venda_fechamento.cpp).
private slots:
    void on_pushButton_finalizarcompra_2_clicked();
    void on_tabWidget_2_tabBarClicked(int index);
    void on_pushButton_alterarcadastro_clicked();
private:
    bool podeEnviar();
    void vendaGravada();

    // Order lists, order detail and printing of listed orders (venda_listas.cpp,
    // venda_listas_impressao.cpp).
public slots:
    void LimparListas();
    void ImprimirPedido(QString impressora, QSqlQueryModel *model, QTableView *tabela, int modo);
private slots:
    void on_pushButton_buscapedido_clicked();
    void on_comboBox_filtrostatus_activated(const QString &texto);
    void on_comboBox_caixa_activated(const QString &texto);
    void on_comboBox_filtroentregador_activated(const QString &texto);
    void on_comboBox_pagamento_activated(const QString &texto);
    void on_pushButton_hoje_clicked();
    void on_tableView_buscapedido_activated(const QModelIndex &index);
    void on_tableView_buscapedido_clicked(const QModelIndex &index);
    void on_tableView_buscapedido_doubleClicked(const QModelIndex &index);
    void on_comboBox_caixa_final_activated(const QString &texto);
    void on_comboBox_filtroentregador_final_activated(const QString &texto);
    void on_comboBox_pagamento_final_activated(const QString &texto);
    void on_comboBox_entradafinal_activated(const QString &texto);
    void on_calendarWidget_final_clicked(const QDate &date);
    void on_pushButton_okdiarios_clicked();
    void on_tableView_finalizados_clicked(const QModelIndex &index);
    void on_tableView_finalizados_doubleClicked(const QModelIndex &index);
    void on_tableView_pedabertos_clicked(const QModelIndex &index);
    void on_tableView_pedabertos_pressed(const QModelIndex &index);
    void on_pushButton_selTudo_clicked();
    void on_pushButton_selLimpar_clicked();
    void on_tableView_pedabertos_doubleClicked(const QModelIndex &index);
    void on_Imprimir_clicked();
    void on_pushButton_pagtovisualizar_clicked();
    void on_pushButton_detalhepedido_clicked();
private:
    void on_pushButton_atualfinalizados_clicked();   // the form has no such button
    void on_calendarWidget_delivery_clicked(const QDate &date);   // nor such a calendar
    void recarregarDelivery();
    void mostrarDetalhePedido(int idPedido, QSqlQueryModel *itens, QTableView *tabela);
    void limparDetalhePedido(QSqlQueryModel *itens, QTableView *tabela);
    void abrirPedido(const QModelIndex &index, QSqlQueryModel *model, QTableView *tabela,
                     const QString &prt, const QString &prt2);
    void somarSelecaoAberto();
    void visualizarPedido(QSqlQueryModel *model, QTableView *tabela, const QString &titulo);
    bool delegatesDelivery = false;
    bool delegatesDiarios = false;

    // Dispatch to a courier or the counter, and cancellation of a listed
    // order (venda_despacho.cpp).
public slots:
    bool CancelarPedido(QSqlQueryModel *listapedido, QTableView *tabela);
    void CancelarCupomFiscal(QModelIndexList *lista, QSqlQueryModel *tabela);
private slots:
    void on_comboBox_entregador_activated(const QString &texto);
private:
    void on_pushButton_entrega_2_clicked();   // the form has no such button

    // Settlement of listed orders and the list's period (venda_acerto.cpp).
private slots:
    void on_pushButton_acertopedido_clicked();
    void on_pushButton_inicio_clicked();
    void on_pushButton_inicio_2_clicked();
protected:
    // Runs the settlement dialog over the picked order ids.
    virtual void abrirAcertoPedido(QVariantList *pedidos);

    // Screens opened over the sales screen (venda_telas.cpp).
private slots:
    void on_pushButton_areaentrega_clicked();

    // Tables tab (venda_mesas.cpp).
public:
    // True when the list showing `total` is to be read again: the stored total
    // disagreed with the lines and was rewritten (with the bill held), or the
    // bill changed or is no longer open.
    bool conferirTotalMesa(double total, int idPedido, QSqlQueryModel *itens);
    // False when nothing was deleted; *recusa, when given, then gets why the
    // bill may not be deleted (empty for a failed write).
    bool apagarMesa(int numMesa, int idMesa, int idPedido, QString *recusa = nullptr);
private slots:
    void on_pushButton_lermesas_clicked();
    void on_tableView_mesas_clicked(const QModelIndex &index);
    void on_tableView_mesas_doubleClicked(const QModelIndex &index);
    void on_tableWidget_mesadetalhe_clicked(const QModelIndex &index);
    void on_tableWidget_mesadetalhe_cellDoubleClicked(int row, int column);
    void on_pushButton_reabrirMesa_clicked();
    void on_pushButton_apagarMesa_clicked();
private:
    void on_pushButton_fecharmesa_clicked();   // the form has no such button
    bool umaMesaSelecionada() const;
    void apagarMesaEscolhida();

    // Tables tab actions (venda_mesas_acoes.cpp).
private slots:
    void on_tableWidget_mesadetalhe_doubleClicked(const QModelIndex &index);
    void on_pushButton_comanda_clicked();
    void on_pushButton_mudarmesa_clicked();
    void on_pushButton_moveitem_clicked();
    void on_pushButton_cashbackMesa_clicked();
private:
    bool regravarPedidoMesa();
    void mostrarItensMesa();

    // Consignment tab (venda_consignados.cpp).
public slots:
    void AtualizaConsignados(int id);
private slots:
    void on_tableView_consignados_clicked(const QModelIndex &index);
    void on_tableView_consignados_doubleClicked(const QModelIndex &index);
    void on_pushButton_delitemconsig_clicked();
    void on_pushButton_prtconsig_clicked();
    void on_pushButton_procurar_clicked();
    void on_tableView_detalheconsig_doubleClicked(const QModelIndex &index);
private:
    void mostrarItensConsignados(int idPedido);
    bool regravarConsignado(int idPedido);
    void concluirConsignado(bool ok, int idPedido);

    // Crediário: open instalments, their payment and the booklet (venda_crediario.cpp).
public slots:
    void mostraParcelas();
    void AtualizaCarne();
private slots:
    void on_pushButton_carneprocura_clicked();
    void on_calendarWidget_crediario_clicked(const QDate &date);
    void on_tableView_carne_clicked(const QModelIndex &index);
    void on_tableView_carne_doubleClicked(const QModelIndex &index);
    void on_pushButton_parcelas_clicked();
    void on_pushButton_prtcarne_clicked();
    void on_comboBox_parcelas_activated(int index);
private:
    void mostrarIntervaloCarne();
    void recarregarCarne();

    // Crediário: paid instalments and their receipts (venda_crediario_pagto.cpp).
public slots:
    void AtualizaPagto();
private slots:
    void on_calendarWidget_pagto_clicked(const QDate &date);
    void on_pushButton_pagto_clicked();
    void on_pushButton_printpagto_clicked();
    void on_tableView_pagto_doubleClicked(const QModelIndex &index);
private:
    bool delegatesPagto = false;

    // Open accounts (venda_abertos.cpp).
public slots:
    void mostraContasAberto(QString str);
    void contasAberto();
private slots:
    void on_tableView_cliente_clicked(const QModelIndex &index);
    void on_tableView_pedabertos_activated(const QModelIndex &index);
    void on_pushButton_selPagamento_clicked();
    void on_pushButton_procuraCliente_clicked();
private:
    bool delegatesContas = false;
    bool delegatesPedidosAberto = false;

    // Status poll, every 100 ms (venda_status.cpp).
public slots:
    void SearchItem();
    void checarItensIfood(bool *check);
private:
    void iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes);
protected:
    // Ends the program once the closing notice has been up five seconds.
    virtual void encerrarAplicacao();
    // Tray notice, shown when the clock's second is a multiple of `periodo`.
    virtual void avisarBandeja(const QString &titulo, const QString &texto, int periodo);
private:
    void mostrarErros(const QString &textoImpressora);
    void mostrarPedidosOnline(const QString &textoImpressora);
    void mostrarEstadoIfood(const QDateTime &agora);
    void decidirBotoesCardapio();
    void pesquisarAoDigitar();
    void mostrarEstadoBanco();
    int minutoVerificado = -1;   // minute of the hour seen by the previous tick
    QElapsedTimer verificacaoBanco;   // since the database was last asked
    bool lembreteAberto = false;   // the uptime reminder is on screen
    QString filtroAnterior;        // filter text at the previous tick
    QString filtroPesquisado;      // filter text of the last search
    int contadorFiltro = 0;        // ticks since the filter text last changed

    // Control panel: waiting times, channel switches, print queue, printer
    // combos and the cash register (venda_painel.cpp).
public slots:
    void habilitaImpressoras();
    void botoesEspera(bool liga);
private slots:
    void on_pushButton_entrega_clicked();
    void on_pushButton_entrega_balcao_clicked();
    void on_pushButton_ifoodonoff_clicked();
    void on_pushButton_plivonoff_clicked();
    void on_pushButton_ligasat_clicked();
    void on_pushButton_teste_clicked();
    void on_pushButton_delFilaPrt_clicked();
    void on_pushButton_printFilaPrt_clicked();
    void on_checkBox_som_clicked(bool checked);
    void on_comboBox_impressoras_2_activated(int index);
    void on_comboBox_impressoras_3_activated(int index);
    void on_comboBox_impressoras_pedidos_activated(int index);
    void on_comboBox_impressora_pedidos_2_activated(int index);
    void on_comboBox_impressora_final_activated(int index);
    void on_comboBox_impressora_final2_activated(int index);
    void on_comboBox_prtconsig_activated(int index);
    void on_comboBox_prtAberto_activated(int index);
    void on_pushButton_caixa_clicked(bool checked);
private:
    void alterarTempoEspera(bool entrega);
    // The station's printers and the printer routed to each place, read
    // again into the panel's combos.
    void montarImpressoras();
    EnderecoImpressora rotearImpressora(int lugar, QComboBox *combo);
    bool localizarBibliotecaSat();
    void iFood_ligarLoja(bool abrir);
    // The iFood client: a valid access token given the current one (empty when
    // none), and the order's dispatch or ready-for-pickup notice (venda_despacho.cpp).
    QString iFood_getToken(const QString &token);
    bool iFood_Dispatch(const QString &idPedido, const QString &token);
    bool iFood_ReadyToDeliver(const QString &idPedido, const QString &token);

    // Online channel buttons (venda_online.cpp).
public:
    void limparListas();
    // No widget bears these names: plain members, so connection by name stays silent.
    void on_pushButton_ifood_clicked();
    void on_pushButton_delivonline_clicked();
private slots:
    void on_pushButton_atendonline_clicked();
    void on_pushButton_ativar_clicked();
private:
    bool servicoOnlinePronto();

    // Navigation and administration buttons (venda_navegacao.cpp).
public:
    // The shell's store-settings and users screens, which this layer cannot
    // build; the main window hands them over before the run.
    void setTelasAplicacao(std::function<void()> estabelecimento,
                           std::function<void()> usuarios);
    // What the station runs by role follows a user switched in on the panel;
    // the main window hands its routine over before the run.
    void setTrocaUsuario(std::function<void()> aoTrocar);
private slots:
    void on_pushButton_historico_clicked();
    void on_pushButton_alterarcardapio_clicked();
    void on_pushButton_sat_clicked();
    void on_pushButton_enviocupons_clicked();
    void on_pushButton_impressoras_clicked();
    void on_pushButton_usuarios_clicked();
    void on_pushButton_trocarusuario_clicked();
    void on_pushButton_analisevendas_clicked();
    void on_pushButton_despesas_clicked();
    void on_pushButton_analisecrediario_clicked();
    void on_pushButton_contasapagar_clicked();
    void on_pushButton_aprovaCaixa_clicked();
    void on_pushButton_config_clicked();
    void on_pushButton_cashback_clicked();
    void on_pushButton_vendascliente_clicked();
    void on_pushButton_controlados_clicked();
private:
    void conferirItensSat();
    // The sales analysis with this session and bot.
    void abrirAnaliseVendas();
    // The expenses screen, for any user.
    void abrirDespesas();
    void abrirSatConfig();
    void relerEstadoSat();
    std::function<void()> telaEstabelecimento;
    std::function<void()> telaUsuarios;
    std::function<void()> aoTrocarUsuario;
protected:
    // The catalogue builder (venda_navegacao.cpp).
    virtual void abrirCardapio(int idLoja);
    // Accounts payable, after its ADMIN check (venda_navegacao.cpp).
    void abrirContasaPagar();
    // The incoming online orders screen (venda_online.cpp).
    void abrirPedidoOnline();
    // The availability switch of the menu's lines (venda_online.cpp).
    void abrirLigarCardapio(int idLoja);

    // The checkout's run of the bill-closing dialog (FechamentoConta) with the
    // closing kind, total, customer, tax number and print-coupon flag of
    // IniciarTela, read back in the checkout's order (venda_fechamento.cpp).
    // Tests may script its outcome in a subclass.
protected:
    virtual ResultadoFechamento abrirFechamentoConta(int tipoFechamento, double total,
                                                     int idCliente, const QString &cpf,
                                                     bool imprimirCupom);

    // Dialogs the screen runs; tests script them in a subclass.
protected:
    // The customer picker (Cliente, in venda_atendimento.cpp), preset with a
    // customer and address when `preencher`; customer 0 is no choice.
    virtual EscolhaCliente abrirCliente(int idCliente, int idEndereco, bool preencher);
    // The table and comanda chooser (Mesa, in venda_mesas.cpp); table number 0 is no choice.
    virtual EscolhaMesa abrirMesa(int numMesa, const QString &nomeComanda);
    // The fiscal coupon of a saved order (venda_gravacao.cpp); false when the
    // emission did not start. `emitido` gets the coupon the device issued.
    virtual bool emitirNotaFiscal(int idPedido, double valor, const QString &prt, bool imprimir,
                                  const QString &cpf, CupomEmitido *emitido);
    // Cancels the order's fiscal coupon (venda_despacho.cpp); the dialog shows
    // its own messages.
    virtual void cancelarNotaFiscal(int idPedido, double valor, const QString &prt,
                                    const QString &cpf);

    // State; the order in hand and its checkout values are PedidoEmCurso's,
    // the settings, list dates, printers and list selections EstadoListasVenda's,
    // the lists' models ModelosVenda's.
protected:
    Ui::Venda *ui;
    Login *login = nullptr;
    Telegram::Bot *bot = nullptr;
    int *idPizzaria = nullptr;
    QTimer timer;
    QSystemTrayIcon *trayIcon = nullptr;
    QAmqpClient *amqpCliente = nullptr;

    int idSatConfig = 0;

    // Closing and the status poll.
    int estadoFechamento = 0;   // 0 open, 1 close asked, 2 closing
    bool idPizzariaLido = false;
    QMessageBox msgFechando;
    QDateTime horaFechamento;
    bool checarIfood = true;

};

#endif
