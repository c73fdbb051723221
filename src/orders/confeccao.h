#ifndef CONFECCAO_H
#define CONFECCAO_H

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class Login;
class QComboBox;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QTableView;
class QTableWidget;

namespace Ui {
class Confeccao;
}

// The reduced counter screen: a catalogue search, a bag where the flavours
// of one item are gathered, and the cart of this station and user, in counter
// ("Balcão") or telephone ("Telefone") mode. Items go into the cart through
// the add-ons chooser; the screen itself saves no order. Opening it empties
// the logged user's cart on every station.
class Confeccao : public QDialog
{
    Q_OBJECT

public:
    explicit Confeccao(QWidget *parent = nullptr);
    ~Confeccao() override;

    // confeccao.cpp
    void setConexao(Login *login);

    // confeccao_carrinho.cpp: cart grid, cart sum and deletion of cart rows
    void montaCarrinho(QSqlQueryModel *model, QTableWidget *tabela);
    void calculaTotalCarrinho();
    void cart_apagaitem(const QModelIndexList &selecao);
    void showcart(QTableWidget *tabela);

    // confeccao_carrinho.cpp: the two deletions behind F11 and F12
    void ApagaItemCarrinho(int tela, QTableWidget *tabela, QLabel *label_total,
                           QLabel *label_desconto, QLabel *label_valorentrega,
                           QLabel *label_troco, QLabel *label_valor, QLabel *label_bandeira);
    void LimpaCarrinho(int tela, QTableWidget *tabela, QLabel *label_total,
                       QLabel *label_desconto, QLabel *label_valorentrega, QLabel *label_troco,
                       QLabel *label_valor, QLabel *label_bandeira);

private slots:
    // confeccao.cpp: catalogue, bag and cart line edit
    void SearchItem();
    void on_pushButton_inserir_2_clicked();
    void on_tableView_cardapio_2_doubleClicked(const QModelIndex &index);
    void on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index);

    // confeccao_carrinho.cpp
    void on_pushButton_apagaritemcarrinho_2_clicked();
    void on_pushButton_limparcarrinho_2_clicked();

    // confeccao.cpp: service mode and customer
    void on_comboBox_atendimento_activated(int index);
    void on_pushButton_alterarcadastro_clicked();

private:
    // confeccao.cpp
    int ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                        QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar);
    void PreencheFiltro(QComboBox *combo, QSqlQueryModel *model, int coluna);
    void AtualizaCardapio(QSqlQueryModel *model, QTableView *tableView);
    void InserirItens(int tela, int maxSelecao, QTableView *tableView,
                      QTableWidget *tableWidget_selecao, QTableWidget *tableWidget_carrinho,
                      QLabel *label_total, QLabel *label_desconto, QLabel *label_valorentrega,
                      QLabel *label_troco, QLabel *label_valor, QLabel *label_bandeira);
    // Re-reads the cart, rebuilds the grid, the sum and the value labels.
    void atualizarCarrinho(int tela, QTableWidget *tabela, QLabel *label_total,
                           QLabel *label_desconto, QLabel *label_valorentrega,
                           QLabel *label_troco, QLabel *label_valor, QLabel *label_bandeira);
    void atualizarCarrinho();

    // confeccao.cpp: customer, address and value labels
    void MostrarCliente(int id, QSqlQueryModel *model);
    void MostrarEndereco(int id, QSqlQueryModel *model);
    void AtualizaTotal(int tela, QLabel *label_total, QLabel *label_desconto,
                       QLabel *label_valorentrega, QLabel *label_troco, QLabel *label_valor,
                       QLabel *label_bandeira);
    void AtualizaTotal();
    // Takes the picker's choice, if any; false (and back to counter) without an address.
    bool aplicarEscolha(int idEscolhido, int idEnderecoEscolhido);
    void lerCliente();
    void modoBalcao();

    Ui::Confeccao *ui;
    Login *login = nullptr;

    QSqlQueryModel *listaMenus = nullptr;
    QSqlQueryModel *listaCardapio = nullptr;
    QSqlQueryModel *carrinho = nullptr;
    QSqlQueryModel *grupos = nullptr;
    QSqlQueryModel *extras = nullptr;
    QSqlQueryModel *dadosCliente = nullptr;
    QSqlQueryModel *enderecos = nullptr;
    QTimer timer;

    int tela = 1;
    int id_cliente = 0;
    int id_endereco = 0;
    double totalCarrinho = 0;
    double valorEntrega = 0;
    QString ultimoFiltro;
    int maxSelecao = 0;
};

#endif
