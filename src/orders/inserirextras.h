#ifndef INSERIREXTRAS_H
#define INSERIREXTRAS_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <memory>

class ConclusaoVenda;

class Login;
class QLabel;
class QSqlQueryModel;
class QTableWidget;

namespace Ui {
class InserirExtras;
}

// Completes an item before it goes into the cart: its entries (one, or the
// flavours of a multi-flavour item), its quantity and the add-ons its option
// groups offer within their limits, with the running price, stock and
// promotion badges and, for the clothing business, a discount. Opened for new
// entries (IniciarTela) or for a group of cart lines (EditarItem); "Ok" writes
// the item table into the cart as one group of lines.
class InserirExtras : public QDialog
{
    Q_OBJECT

public:
    InserirExtras(Login *login, QWidget *parent = nullptr);
    ~InserirExtras() override;

    // inserirextras.cpp
    void setDados(int tela, int idCliente, int idEndereco);
    // `opcoes`: an integer of the opener in which the dialog keeps the options
    // per unit of the group on show (null: the dialog keeps its own).
    void IniciarTela(int *opcoes, const QList<int> &ids, const QList<int> &quantidades,
                     const QStringList &observacoes, QSqlQueryModel *modelGrupos,
                     QSqlQueryModel *modelExtras, bool editar);
    void EditarItem(qint64 hora, int *opcoes, QSqlQueryModel *modelGrupos,
                    QSqlQueryModel *modelExtras);
    // False when the item could not be read (the user was told): the dialog
    // is not to be run then.
    bool pronta() const { return itemLido; }

    // inserirextras_confirmar.cpp
    // After "Ok": the group's commit went out and its answer was lost, so
    // whether its lines are in the cart is known only once the server answers
    // (the user was not told it failed); grupoGravado() is the group's key,
    // and whether its lines are in the cart is known only once its attempt is
    // checked (tentativaIncerta()).
    bool gravacaoIncerta() const { return gravacaoSemResposta; }
    qint64 grupoGravado() const { return horaGravada; }
    std::shared_ptr<ConclusaoVenda> tentativaIncerta() const { return tentativa; }

    // inserirextras_limites.cpp
    // The first option group of the item (in the order of comboBox_extras)
    // whose units fall below its minimum or above its maximum, both per unit of
    // the item; empty when every group is within them. Works on the dialog's
    // list of the groups of every chosen entry; the model is not read.
    QString GrupoForaDosLimites(QSqlQueryModel *modelGrupos, QTableWidget *tabela) const;

    // inserirextras_atualizacao.cpp
    void AplicaPromocaoQuantidade(int quantidade, QTableWidget *tabela, QLabel *selo);

private slots:
    void on_pushButton_ok_clicked();                              // inserirextras_confirmar.cpp
    void on_comboBox_extras_activated(int index);                 // inserirextras.cpp
    void MostraItensAdicionais();                                 // inserirextras.cpp
    void on_tableView_itensextras_doubleClicked(const QModelIndex &index);  // _limites
    void CalculaTotalSelecao();                                   // inserirextras_limites.cpp
    void on_pushButton_cancelar_clicked();                        // inserirextras.cpp
    void on_tableWidget_item_doubleClicked(const QModelIndex &index);       // _atualizacao
    void SearchItem();                                            // inserirextras_atualizacao.cpp
    void on_tableWidget_item_clicked(const QModelIndex &index);   // inserirextras_atualizacao.cpp
    void on_pushButton_apagar_clicked();                          // inserirextras_confirmar.cpp
    void on_tableWidget_item_entered(const QModelIndex &index);   // inserirextras_atualizacao.cpp
    void on_pushButton_desconto_clicked();                        // inserirextras_desconto.cpp
    void AtualizaPromocao();                                      // inserirextras_desconto.cpp
    void on_pushButton_alterarprecodesconto_clicked();            // inserirextras_desconto.cpp
    void on_pushButton_limpardesconto_clicked();                  // inserirextras_desconto.cpp
    void on_checkBox_sizeEnable_clicked(bool checked);            // inserirextras.cpp
    void on_spinBox_sizeExtras_valueChanged(const QString &arg1); // inserirextras.cpp
    void on_tableView_itensextras_clicked(const QModelIndex &index);        // _limites

private:
    // An option group of the item: first-seen limits, keyed by id_menu.
    struct GrupoOpcoes {
        QString nome;
        int idMenu = 0;
        int opcoes = 0;    // options per unit of the item (menu.opcoes)
        int maximo = 0;    // units per unit of the item (submenu.max)
        int minimo = 0;    // menu.minsel
    };

    // inserirextras_atualizacao.cpp
    bool linhaPrincipal(int linha) const;
    double quantidadeLinha(int linha) const;
    int quantidadeItem() const;            // whole quantity of the first row
    double unidadesGrupo(int idMenu) const;
    void mostrarItemSelecionado(int linha);

    // inserirextras_limites.cpp
    bool avaliarDisponibilidade(int linha);   // the add-on model row's badge; false when unavailable

    // inserirextras_desconto.cpp
    bool descontoPermitido();
    void mostrarPrecoDesconto(double preco);

    // inserirextras_confirmar.cpp
    QString gravarLinhas(int *nivel);

    // inserirextras.cpp
    void avisarFalhaLeitura(const QString &oque);

    Ui::InserirExtras *ui;
    Login *login;

    // Set-up (inserirextras.cpp)
    QSqlQueryModel *modelGrupos = nullptr;
    QSqlQueryModel *modelExtras = nullptr;
    QSqlQueryModel *modelEstoque = nullptr;
    int *opcoes = nullptr;
    int opcoesProprias = 0;
    int minimoGrupo = 0;
    int tela = 0;
    int idCliente = 0;
    int idEndereco = 0;
    QList<GrupoOpcoes> grupos;
    QString fonteLista = QStringLiteral("13");
    QString senhaDesconto;
    QString filtro;
    QTimer timer;
    bool itemLido = false;

    // Edit of cart lines
    QVariantList linhasSubstituir;
    QList<int> principais;
    bool substituir = false;
    bool precosDoCart = false;
    qint64 horaGravada = 0;            // the group key of the last "Ok"
    bool gravacaoSemResposta = false;
    std::shared_ptr<ConclusaoVenda> tentativa;   // of the last "Ok" when uncertain

    // Stock, promotion and limits (inserirextras_atualizacao.cpp, _limites)
    double quantEstoque = 0;
    bool controleEstoque = false;
    int quantPromocao = 0;
    int ultimaQuantidade = 1;
    double precoPromocional = 0;
    QString precoAntesPromocao;
    bool emPromocao = false;
    int linhaSelecionada = -1;
    int selecionados = 0;
    bool extraDisponivel = true;
    QSet<int> excedidos;          // id_menu of the groups over their options per unit
    QSet<int> minimoPendente;     // id_menu of the groups below their minimum

    // Discount (inserirextras_desconto.cpp)
    double precoBase = 0;
    double precoCart = 0;
    double desconto = 0;
    double precoDesconto = 0;     // the price label_precodesconto shows, to the cent
    bool tamanhoHabilitado = false;
};

#endif
