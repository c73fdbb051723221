#ifndef PEDIDOS_H
#define PEDIDOS_H

#include "board/figurasfechamento.h"

#include <QDate>
#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <limits>
#include <memory>

class ListaDesatualizada;
class Login;
class QLabel;
class QMessageBox;
class QAbstractItemDelegate;
class QComboBox;
class QSqlQuery;
class QSqlQueryModel;
class QTableView;
class QTableWidget;

namespace Telegram {
class Bot;
}

namespace Ui {
class Pedidos;
}

// The order board: the review and approval of the cashiers' cash sessions and
// of the couriers' money ("Fechamento de Caixa"), the approved sessions
// ("Prestação de Contas"), and six order-stage tabs, disabled on construction.
class Pedidos : public QDialog
{
    Q_OBJECT

public:
    explicit Pedidos(Login *login, QWidget *parent = nullptr);
    ~Pedidos() override;

    // The bot and the supervisor who approves sessions (id 0 and empty texts
    // when the logged user is a manager himself).
    void setDados(Telegram::Bot *bot, int idAprovador, QString nomeAprovador,
                  QString telegramAprovador);

    // Construction (pedidos.cpp).
private:
    void preencherPagamentos();
    void preencherUsuarios();
    void preencherImpressoras();

    // Stage lists (pedidos_listas.cpp).
public:
    // The list model of a stage (status 1, 2, 4, 8, 16 or 32); nullptr for others.
    QSqlQueryModel *modeloEtapa(int status) const;
    // Reads the list again (with the statement its model holds, if any), lays
    // it out and recomputes the totals of "Finalizados" and "Cancelados".
    void mostrapedidos(QSqlQueryModel *model, QTableView *view, QString lista, int status);
    // mostrapedidos with the model, view and caption of the stage's list.
    void atualizarLista(int status);
    void MontaTabelaPedidos(QSqlQueryModel *model, QTableView *view, QString lista);
    void MontaTabelaAcerto(QSqlQueryModel *model, QTableView *view, QString lista);
    // The lines of an order (QueryUtility::LerItensPedido) as the stage tabs show them.
    void MontaDetalhe(QTableWidget *tabela, QSqlQueryModel *linhas);
    void LimpaDetalhe(QTableWidget *tabela);
    // "Cliente" box with the customer and address of the order in that row.
    void MostraCliente(int linha, QSqlQueryModel *lista);
private slots:
    void on_tableView_pedidos_clicked(const QModelIndex &index);
    void on_tableView_preparo_clicked(const QModelIndex &index);
    void on_tableView_entrega_clicked(const QModelIndex &index);
    void on_tableView_final_clicked(const QModelIndex &index);
    void on_tableView_cancelado_clicked(const QModelIndex &index);
    void on_tableView_pedidos_doubleClicked(const QModelIndex &index);
    void on_tableView_preparo_doubleClicked(const QModelIndex &index);
    void on_tableView_entrega_doubleClicked(const QModelIndex &index);
    void on_tableView_final_doubleClicked(const QModelIndex &index);
    void on_tableView_entrega_activated(const QModelIndex &index);
    void on_tableView_final_activated(const QModelIndex &index);
    void on_comboBox_cozinha_activated(const QString &texto);
    void on_comboBox_cozinha_2_activated(const QString &texto);
    void on_comboBox_entrega_activated(const QString &texto);
    void on_comboBox_final_activated(const QString &texto);
    void on_comboBox_pagamento_activated(const QString &texto);
private:
    void trocarDelegate(QTableView *view, int coluna, QAbstractItemDelegate *delegate);
    void mostrarItens(int idPedido, QSqlQueryModel *itens, QTableWidget *tabela);

    // Stage actions (pedidos_acoes.cpp).
private slots:
    void on_pushButton_marcarcozinha_clicked();
    void on_pushButton_marcarcozinha_2_clicked();
    void on_pushButton_entrega_clicked();
    void on_pushButton_finalizar_clicked();
    void on_pushButton_cancela_clicked();

    // Printouts (pedidos_impressao.cpp).
public:
    // Customer, address and amounts of an order (14 columns) into the model.
    static void LerPedidoCliente(int idPedido, QSqlQueryModel *model, QSqlQuery *query);
    // First page: the store, the operator, the customer and the amounts.
    static QString MontaHtmlPedido(QString usuario, QSqlQueryModel *loja, QSqlQueryModel *pedido);
    // Second page: the lines of a detail table.
    static QString MontaHtmlItens(int idPedido, QTableWidget *detalhe);
private slots:
    void on_comboBox_imprimir_entrada_activated(const QString &texto);
    void on_comboBox_imprimir_preparo_activated(const QString &texto);
    void on_comboBox_imprimir_entrega_activated(const QString &texto);
    void on_comboBox_imprimir_final_activated(const QString &texto);
    void on_pushButton_imprimirentrada_clicked();
    void on_pushButton_imprimirpreparo_clicked();
    void on_pushButton_imprimirentrega_clicked();
    void on_pushButton_imprimirfinal_clicked();
private:
    // Routes the place to the combo's printer on this station; the routed system name.
    QString rotearImpressora(int lugar, QComboBox *combo);
    void imprimirPedido(int idPedido, QTableWidget *detalhe, const QString &impressora);

    // Cash closing review (pedidos_fechamento.cpp).
public:
    // Columns of LerFechamentosCaixa; the PIX amounts come twice: as the
    // database's text (shown) and as numbers (hidden, for the figures).
    enum ColunaFechamento : int {
        Nome = 0, Horario, Abertura, RecebCartao, VendaCartao, RecebDinheiro, VendaDinheiro,
        IdUsuario, IdFechamento, IdGerente, UserGerente, HorAbertura, RecebPixTexto,
        VendaPixTexto, RecebPixValor, VendaPixValor
    };
    // Sessions with `aprovado` = `aprovado` whose `horario` is after `horario`,
    // newest first, at most 100; the model keeps its rows when the query fails.
    bool LerFechamentosCaixa(QSqlQueryModel *model, int aprovado, qint64 horario);
    void LerTransfEntregadores(int id_entregador, int id_caixa, qlonglong horaAbertura);
    void LimparValores();
    // The chosen session's result as a Telegram message to the approver.
    void EnviarResultadoTelegram(int id_fechacaixa, QSqlQueryModel *model);
private slots:
    void on_pushButton_atualizar_clicked();
    void on_tableView_fechamentodecaixa_clicked(const QModelIndex &index);
    void on_tableView_entregadores_clicked(const QModelIndex &index);
    void on_pushButton_assinatura_clicked();
private:
    // False when the couriers' fees could not be read (the list keeps its rows).
    bool lerEntregadores();
    void formatarFechamentos(QTableView *view, const QString &tituloHorario);
    double lerSomaDescontos(int idCaixa, qint64 desde, qint64 ate);
    void mostrarResultado(QLabel *label, double valor);

    // Cash closing history (pedidos_prestacao.cpp).
private slots:
    void on_calendarWidget_clicked(const QDate &date);
    void on_pushButton_atual_prestacao_clicked();
    void on_tableView_caixasemanal_doubleClicked(const QModelIndex &index);

    // State.
private:
    Ui::Pedidos *ui;
    Login *login;
    QMessageBox *aviso = nullptr;
    Telegram::Bot *bot = nullptr;
    int idAprovador = 0;
    QString nomeAprovador;
    QString telegramAprovador;
    QString horaAbertura;
    int mascaraPagamento = 16;

    // Stage lists: one per status, and the lines of the chosen order.
    QSqlQueryModel *modelEntrada = nullptr;
    QSqlQueryModel *modelProducao = nullptr;
    QSqlQueryModel *modelProntos = nullptr;
    QSqlQueryModel *modelSaiu = nullptr;
    QSqlQueryModel *modelFinalizados = nullptr;
    QSqlQueryModel *modelCancelados = nullptr;
    QSqlQueryModel *modelItensEntrada = nullptr;
    QSqlQueryModel *modelItensProducao = nullptr;
    QSqlQueryModel *modelItensProntos = nullptr;
    QSqlQueryModel *modelItensSaiu = nullptr;
    QSqlQueryModel *modelItensCancelados = nullptr;
    QSqlQueryModel *modelUsuarios = nullptr;
    QSqlQueryModel *modelImpressoras = nullptr;

    // Order and filter choices of the stage tabs (0 or empty: none).
    int idPedidoEntrada = 0;
    int idPedidoProducao = 0;
    int idPedidoProntos = 0;
    int idPedidoAtual = 0;
    int idPedidoSaiu = 0;   // chosen in the "Saiu para Entrega" list, for its printout
    bool pedidoEntradaEscolhido = false;
    QString usuarioCozinha;
    QString entregador;
    QString escolhaFinal;

    // System names of the printers routed to print places 2 to 5 on this station.
    QString impressoraEntrada;
    QString impressoraPreparo;
    QString impressoraEntrega;
    QString impressoraFinal;

    // Totals of the "Finalizados" and "Cancelados" tabs.
    double totalVendas = 0;
    double totalEntregas = 0;
    double totalDescontos = 0;
    double totalCancelados = 0;

    // Cash closing review: the lists and the session last chosen.
    QSqlQueryModel *modelFechamentos = nullptr;
    QSqlQueryModel *modelEntregadores = nullptr;
    QSqlQueryModel *modelTransferencias = nullptr;
    int idFechamento = 0;
    int idCaixa = 0;
    qint64 horarioFechamento = 0;
    qint64 aberturaFechamento = 0;
    qint64 inicioFechamento = 0;
    // The session's close (its signing), or no end while it is still open:
    // the next session of the same cashier is not counted.
    qint64 fimFechamento = std::numeric_limits<qint32>::max();
    FigurasFechamento figuras;
    // Marks the sessions and couriers of the last "Atualizar" that worked.
    std::unique_ptr<ListaDesatualizada> fechamentosDesatualizados;

    // Cash closing history; the mark of its last read that worked.
    QSqlQueryModel *modelPrestacao = nullptr;
    std::unique_ptr<ListaDesatualizada> prestacaoDesatualizada;
    QString inicioPrestacao;
    qint64 inicioPrestacaoSegundos = 0;
};

// Opens the board for the logged user: a user without manager rights needs a
// manager's password first, and that manager approves the sessions. The
// board runs modally and is destroyed afterwards. `fechar`, when given, is
// closed once the password is confirmed, before the board opens.
void abrirPedidos(Login *login, Telegram::Bot *bot, QWidget *fechar = nullptr);

#endif
