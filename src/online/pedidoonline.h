#ifndef PEDIDOONLINE_H
#define PEDIDOONLINE_H

#include "data/tiposimpressao.h"

#include <QDialog>
#include <QString>

class Login;
class QModelIndex;
class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class PedidoOnline;
}

// The orders waiting from the online channels (iFood and the online ordering
// service): the list, the lines of the chosen order, the cancellation reason,
// the printer of online orders. Opened modally by the sales and customer screens.
class PedidoOnline : public QDialog
{
    Q_OBJECT

public:
    // The order last clicked in the list, as its row holds it; id 0: none.
    struct Selecao {
        int id = 0;
        int status = 0;
        int oldstatus = 0;
        qint64 horario = 0;
        QString correlationid;
        QString cpf;
        QString origem;   // user_entrada: "IFOOD", "PRATOLIVRE" or a user name
        double total = 0;
        QString obsfinal;
        QString dadosUser;
    };

    explicit PedidoOnline(QWidget *parent = nullptr);
    ~PedidoOnline() override;

    void setDados(Login *login, int opcao);
    // The printer address the last confirmation handed to the print server.
    EnderecoImpressora getImpressora() const { return impressoraAvisada; }
    const Selecao &selecao() const { return pedido; }

    // The dialog ends here, whatever closed it; with orders left the cashier is reminded.
    void done(int resultado) override;

private slots:
    void ShowData(QSqlQueryModel *model);
    // pedidoonline_acoes.cpp
    void on_pushButton_clicked();
    void on_tableView_incoming_clicked(const QModelIndex &index);
    void on_comboBox_prtonline_activated(const QString &texto);
    // pedidoonline_acoes.cpp
    void on_pushButton_rejeitar_clicked();
    void on_pushButton_atualizar_clicked();
    void on_pushButton_fechar_clicked();
    // Not connected to anything: the reasons of table `cancelonline`.
    void lerCancelamento(QSqlQueryModel *model);
    void on_comboBox_motivoCancel_activated(int index);
    // The list again at each tick of its timer, as other stations and the
    // imports left it: an order chosen that left it, or changed, is no longer
    // chosen.
    void atualizarLista();

protected:
    // ---- pedidoonline_acoes.cpp: the fiscal coupon, emitted at once (tests
    // script it) ----
    virtual bool emitirNotaFiscal(int idPedido, double valor, const EnderecoImpressora &prt,
                                  bool imprimir, const QString &cpf);

private:
    // Order statuses this screen reads and writes.
    enum : int {
        Entrada = 1, Cozinha = 2, Cancelado = 32, Integracao = 128, Agendamento = 1024,
        IntegrAgend = 4096, CancRequisitado = 8192, CancIfood = 32384
    };

    // ---- pedidoonline.cpp ----
    // Receiving orders is the cashier's right (a combined role holds it too).
    static bool recebePedidos();
    void preencherMotivos();
    void mostrarEstados();
    void lerLista(QSqlQueryModel *m);
    void montarDetalhes();
    void ajustarBotoes();
    bool podeFechar() const;
    // ---- pedidoonline_avisos.cpp ----
    void avisarIntegracoes();
    // ---- pedidoonline_acoes.cpp ----
    void confirmarIfood();
    void confirmarServico();
    bool gravarConfirmacao(int novoStatus, const QString &mesa, int *idPedidoMesa,
                           qint64 *comanda);
    void imprimirVias(int idPedido);
    void encerrarConfirmacao();
    bool cancelarIfood(int codigo, const QString &motivo);
    bool cancelarServico(const QString &motivo);
    bool gravarCancelamento(int novoStatus, bool apagarPagamentos);
    // While an action waits on a call its buttons are off and the dialog stays.
    class Ocupada;
    bool ocupada = false;

    Ui::PedidoOnline *ui;
    Login *login = nullptr;
    int opcao = 0;
    QSqlQueryModel *model = nullptr;
    QSqlQueryModel *modelItens = nullptr;
    QSqlQueryModel *modelImpressoras = nullptr;
    QStandardItemModel *modelDetalhe = nullptr;
    EnderecoImpressora impressora;
    EnderecoImpressora impressoraAvisada;
    Selecao pedido;
};

#endif
