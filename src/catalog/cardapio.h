#ifndef CARDAPIO_H
#define CARDAPIO_H

#include <QDialog>
#include <QModelIndex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Ui {
class Cardapio;
}
class Login;
class QComboBox;
class QJsonDocument;
class QMessageBox;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;
class QTimer;

// The catalogue builder: the entries (`cardapio`) of one menu section and the
// list of every price line, an editing form for the loaded entry, and the
// buttons that open the other catalogue screens. The opener builds it with
// the session's Login, calls ConectarBanco, runs it modally and destroys it.
class Cardapio : public QDialog
{
    Q_OBJECT

public:
    // Columns of the catalogue list (0-26 as shown; 27 the raw online price).
    enum ColunaCardapio {
        CIdCardapio = 0, CCodigo = 1, CNome = 2, CTipo = 3, CTamanho = 4, CPreco = 5, CIdMenu = 6,
        CIdPreco = 7, CDescricao = 8, CIdItem = 9, CVendaFrac = 10, CValidade = 11, CVariavel = 12,
        CCbarras = 13, CIdEstoque = 14, CQuant = 15, CPrecoOnline = 16, CPromocao = 17,
        CPromoLigado = 18, CDiaSemana = 19, CUuid = 20, CPLivreTexto = 21, COnline = 22, CQmin = 23,
        CQopt = 24, CControle = 25, CQuantPromo = 26, CPLivre = 27
    };
    // Columns of the price-line list.
    enum ColunaPreco {
        PIdPreco = 0, PCodigo = 1, PNome = 2, PDescricao = 3, PTipo = 4, PTamanho = 5, PPreco = 6,
        PPrecoOnline = 7, PPromocao = 8, PCbarras = 9, PPromoLigado = 10, PUuid = 11
    };

    explicit Cardapio(Login *login, QWidget *parent = nullptr);
    ~Cardapio() override;

    void ConectarBanco(int idLoja);

    // Lists and form (cardapio.cpp).
    void lercardapio();
    void MostrarCardapio();
    void MostrarPreco();
    void lerTiposTamanhos(QComboBox *tipoPreco, QComboBox *tipoItens, QComboBox *tipo,
                          QComboBox *tamanho, QComboBox *tamanhoItens, QComboBox *tamanhoPreco);
    int proximoCodigo();
    void EditaCampos(bool flag);
    // Kept for the menu list that the form no longer has: nothing connects it.
    void on_listView_menu_activated(const QModelIndex &index);

public slots:
    void FiltrarPreco();
    void FiltrarCardapio();
    void SearchItem();
    void on_pushButton_limpar_clicked();

    // Lists, filters, loading and clearing (cardapio.cpp).
private slots:
    void on_comboBox_menu_activated(int index);
    void on_tableView_menu_clicked(const QModelIndex &index);
    void on_tableView_menu_activated(const QModelIndex &index);
    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_comboBox_tipoitem_itens_activated(const QString &texto);
    void on_comboBox_tamanhoitem_itens_activated(const QString &texto);
    void on_comboBox_tipoitem_preco_activated(const QString &texto);
    void on_comboBox_tamanhoitem_preco_activated(const QString &texto);
    void on_comboBox_tipo_activated(const QString &texto);
    void on_comboBox_tamanho_activated(const QString &texto);
    void on_checkBox_seg_stateChanged(int estado);
    void on_checkBox_ter_stateChanged(int estado);
    void on_checkBox_qua_stateChanged(int estado);
    void on_checkBox_qui_stateChanged(int estado);
    void on_checkBox_sex_stateChanged(int estado);
    void on_checkBox_sab_stateChanged(int estado);
    void on_checkBox_dom_stateChanged(int estado);
    void on_checkBox_todos_clicked(bool checked);
    // The buttons that open other screens (cardapio_telas.cpp).
    void on_pushButton_cadastrarpreco_clicked();
    void on_pushButton_cadastrarproduto_clicked();
    void on_pushButton_cadastrarmenu_clicked();
    void on_pushButton_promocoes_clicked();
    void on_pushButton_configimpressao_clicked();
    void on_pushButton_complementos_clicked();
    void on_pushButton_defMesas_clicked();
    void on_pushButton_checarID_clicked();
    void on_pushButton_ingredientes_clicked();
    void on_pushButton_relacionamento_clicked();
    void on_pushButton_controlados_clicked();

    // Creating, copying, changing and removing products (cardapio_gravacao.cpp).
private slots:
    void on_pushButton_novo_clicked();
    void on_pushButton_copiar_clicked();
    void on_pushButton_sugestao_clicked();
    void on_pushButton_inserircardapio_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_apagarpreco_clicked();
public:
    bool checaItem(int idItem, int idTamanho);

    // Prices, promotion, online and iFood prices, stock levels (cardapio_precos.cpp).
public slots:
    // Nothing connects it: the members' prices saved and sent to the online service.
    void updateOnline();
private slots:
    void on_pushButton_alterarpreco_clicked();
    void on_tableView_menu_doubleClicked(const QModelIndex &index);
    void on_checkBox_promocao_clicked(bool checked);
    void on_pushButton_promocao_clicked();
    void on_checkBox_plivre_clicked(bool checked);
    void on_pushButton_plivre_clicked();
    void on_pushButton_alterarprecoonline_clicked();
    void on_pushButton_ifoodUUID_clicked();
    void on_pushButton_quant_clicked();
    void on_pushButton_qtmin_clicked();
    void on_pushButton_qtotima_clicked();
    void on_pushButton_pratolivre_clicked();
public:
    // The counter price on the keypad; with `saveData` also stored and sent.
    void alterarPreco(bool saveData);
    bool atualizarPreco(int idPreco, double preco, double promocao, bool liga, double pliv, bool flgPL);
    // A stock number as stored: "5", "2.5".
    static QString numeroEstoque(double valor);

protected:
    // The online menu mapping screen (cardapio_telas.cpp).
    void abrirPlCardapio();

    // The iFood client (cardapio_precos.cpp).
    QString iFood_getToken(const QString &token);
    void iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes);
    bool iFood_updatePrice2(const QString &merchantId, const QString &codigo, double preco,
                            const QString &token);
    bool iFood_updatePrice4(const QJsonDocument &corpo, const QString &token);
    void lerMenus();
    void mudarDia(int estado, int bit);
    // Keypad edits (cardapio_precos.cpp); true when the keypad was confirmed.
    bool editarNoTeclado(double *valor, int casas = 2);
    bool editarEstoque(double *valor);

    Ui::Cardapio *ui;
    Login *login = nullptr;
    double precoBalcao = 0;
    double precoOnline = 0;
    double precoPromocao = 0;
    double precoPLivre = 0;
    QSqlQueryModel *modelMenus = nullptr;
    QSqlQueryModel *modelPrecos = nullptr;
    QSqlQueryModel *modelCardapio = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
    QSqlQuery *queryPrecos = nullptr;
    QSqlQuery *queryCardapio = nullptr;
    QSqlQuery *queryTipos = nullptr;
    QSqlQuery *queryTamanhos = nullptr;
    int idMenu = 0;
    int idTipo = 0;
    int idTamanho = 0;
    int idCardapio = 0;
    int idPreco = 0;
    int idItem = 0;
    int idEstoque = 0;
    QString filtroCardapio;
    QString filtroTipo;
    QString filtroTamanho;
    QString filtroPrecos;
    QTimer *timerBusca = nullptr;
    bool modoCopia = false;
    bool promoLigada = false;
    bool flagPLivre = false;
    QString codigo;
    QString uuidIfood;
    QSqlDatabase bancoOnline;
    int idLojaOnline = 0;
    int diaSemana = 127;
    // Stock quantities are decimal (weighed goods).
    double quantEstoque = 0;
    double qtdeMin = 0;
    double qtdeOtima = 0;
    QSortFilterProxyModel *proxyPrecos = nullptr;
    QSortFilterProxyModel *proxyCardapio = nullptr;
    bool operacaoPendente = false;
    // The stock quantity was typed since the entry was loaded (cardapio_gravacao.cpp).
    bool quantEditada = false;
};

#endif
