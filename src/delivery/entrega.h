#ifndef ENTREGA_H
#define ENTREGA_H

#include <QDialog>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QVariantList>

class Login;
class NumberFormatDelegate;
class QCloseEvent;
class QComboBox;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class Entrega;
}

// The delivery-area screen: served neighbourhoods and streets with their fees,
// price per km and distance bands, the delivery shifts, condominium extras.
// Which street register its statements read (DNE log_* or CEP cepbr_*) follows
// bdCep, config tag 63, chosen again at every call.
class Entrega : public QDialog
{
    Q_OBJECT

public:
    explicit Entrega(QWidget *parent = nullptr);
    ~Entrega() override;

    // entrega_tela.cpp: loads the lists and chooses the tabs of the store's
    // fee mode. Call once, before the screen is run.
    void IniciarTela(Login *login);

    // entrega_dados.cpp: store operations. They show no message box; the
    // slots decide what the user sees.
    //
    // The four batch updates take lists of equal length (element n of every
    // list belongs to the n-th row) and run the whole batch in one transaction
    // of their own on the default connection: all rows change or none.
    // Unequal lists or a value that is no number run nothing and give false;
    // empty lists run nothing and give true.
    bool gravaStatusRuas(const QVariantList &ids, const QVariantList &status);
    bool gravaStatusBairros(const QVariantList &ids, const QVariantList &status);
    bool atualizaPrecosBairros(const QVariantList &ids, const QVariantList &valores,
                               const QVariantList &percentuais, const QVariantList &extras,
                               const QVariantList &reduzidos);
    bool atualizaPrecosRuas(const QVariantList &ids, const QVariantList &valores,
                            const QVariantList &reduzidos);
    // Serves the streets of these keys (column 4 of the city street list that
    // lerRuasCidade fills), with no value yet (-1), in one transaction: false
    // and nothing inserted when an insert fails. Unknown keys, keys listed
    // twice and streets that already have a row are passed over.
    bool insereRuasEntrega(const QVariantList &chaves, QSqlQueryModel *ruasCidade);
    // Served streets of a status whose name or neighbourhood holds the filter:
    // 0 id, 1 street, 2 neighbourhood, 3 city, 4 value (km), 5 active, 6 street
    // key, 7 reduced value, 8 state, 9 street type, 10 street name,
    // 11 neighbourhood number. On failure the model keeps its rows (false).
    bool leentregaruas(const QString &filtro, int status, QSqlQueryModel *model);
    // Served neighbourhoods of a status whose name holds every word of the
    // filter, or whose fee holds the whole filter: 0 id, 1 neighbourhood
    // number, 2 city number, 3 neighbourhood, 4 city, 5 fee, 6 percentage,
    // 7 extra, 8 reduced fee. After a failure the model shows no rows.
    void leentregabairros(const QString &filtro, int status, QSqlQueryModel *model);
    // Average, minimum and maximum value of the active served streets per
    // neighbourhood (texts with two decimals, only shown).
    void lerMediasBairros(QSqlQueryModel *model);
    // The neighbourhood price sheet: fee, percentage and extra of these
    // entrega rows, in one transaction. On failure *erro gets the database's text.
    bool atualizaTaxasBairros(const QVariantList &ids, const QVariantList &valores,
                              const QVariantList &percentuais, const QVariantList &extras,
                              QString *erro = nullptr);
    // The street price sheet, in one transaction: a street already served
    // gets the new value, another one a new served row with it.
    bool gravaRuasPlanilha(const QVariantList &chaves, const QVariantList &valores, QString *erro = nullptr);
    // Condominium extra per neighbourhood: 0 neighbourhood number, 1 name, 2 extra (text).
    void lerExtraCondo(QSqlQueryModel *model);
    // The city's streets from the configured street register.
    void lerRuasCidade(const QString &filtro, int idCidade, QSqlQueryModel *model);

private:
    // entrega.cpp: construction and the reduced-fee percentage
    void on_pushButton_percred_clicked();   // pushButton_redkm's click
    bool usarRegistroNovo() const;
    bool porBairro() const;                 // fee per neighbourhood (loja option)

    // entrega_tela.cpp: states and cities, the lists, the searches, the
    // neighbourhood fee edit and the street pick
private slots:
    void on_comboBox_estados_activated(const QString &texto);
    void on_comboBox_cidade_activated(const QString &nome);
    void on_comboBox_ruas_estados_activated(const QString &texto);
    void on_comboBox_ruas_cidade_activated(int indice);
    void on_tableView_bairros_activated(const QModelIndex &indice);
    void on_tableView_bairros_clicked(const QModelIndex &indice);
    void SearchItem();
    void on_tableView_precoentrega_clicked(const QModelIndex &indice);
    void on_pushButton_gravar_clicked();
    void on_tableView_ruas_clicked(const QModelIndex &indice);
    void on_pushButton_atualizarrua_2_clicked();
private:
    void MostraAtendido();
    void MostraPrecoEntrega();
    void MostraRuas();
    void mostraRuasCidade();
    // The neighbourhood search of tab 0; no button of that name, SearchItem runs it.
    void on_pushButton_procurar_clicked();
    void lerCidadesEstado(const QString &uf);
    void lerBairrosCidade(int limite);
    void lerRuasAtendidas(const QString &filtro);
    void escolherEstadoLoja(QComboBox *estados);
    void escolherCidadeLoja(QComboBox *cidades);
    // True while a box, a keypad or a network call is waited on: the search
    // timer must not reload a list under it.
    bool aguardando() const;
    // Keeps the search timer off while it lives (a network call is waited on).
    class Espera
    {
    public:
        explicit Espera(int &contador) : m_contador(contador) { ++m_contador; }
        ~Espera() { --m_contador; }
        Espera(const Espera &) = delete;
        Espera &operator=(const Espera &) = delete;

    private:
        int &m_contador;
    };

    // entrega_turnos.cpp: tab "Turnos", the two delivery shifts and the fee
    // kind of every weekday and shift (config tags 45 and 46)
private slots:
    void on_timeEdit_startTurno1_userTimeChanged(const QTime &hora);
    void on_timeEdit_endTurno1_userTimeChanged(const QTime &hora);
    void on_timeEdit_startTurno2_userTimeChanged(const QTime &hora);
    void on_timeEdit_endTurno2_userTimeChanged(const QTime &hora);
    void on_radioButton_segNormal_clicked();
    void on_radioButton_segRed_clicked();
    void on_radioButton_segNormal_2_clicked();
    void on_radioButton_segRed_2_clicked();
    void on_radioButton_terNormal_clicked();
    void on_radioButton_terRed_clicked();
    void on_radioButton_terNormal_2_clicked();
    void on_radioButton_terRed_2_clicked();
    void on_radioButton_quaNormal_clicked();
    void on_radioButton_quaRed_clicked();
    void on_radioButton_quaNormal_2_clicked();
    void on_radioButton_quaRed_2_clicked();
    void on_radioButton_quiNormal_clicked();
    void on_radioButton_quiRed_clicked();
    void on_radioButton_quiNormal_2_clicked();
    void on_radioButton_quiRed_2_clicked();
    void on_radioButton_sexNormal_clicked();
    void on_radioButton_sexRed_clicked();
    void on_radioButton_sexNormal_2_clicked();
    void on_radioButton_sexRed_2_clicked();
    void on_radioButton_sabNormal_clicked();
    void on_radioButton_sabRed_clicked();
    void on_radioButton_sabNormal_2_clicked();
    void on_radioButton_sabRed_2_clicked();
    void on_radioButton_domNormal_clicked();
    void on_radioButton_domRed_clicked();
    void on_radioButton_domNormal_2_clicked();
    void on_radioButton_domRed_2_clicked();
    void on_pushButton_salvar_clicked();
private:
    void lerTurnos();       // last step of IniciarTela
    void atualizaTela();
    bool checkShift();
    // checkShift; with `avisar` false a shift 2 that is off is set up without
    // a word (the screen's opening: nobody asked about shift 2).
    bool conferirTurnos(bool avisar);
    void enTurno2(bool habilitar);
    void marcarTaxa(int posicao, const char *tipo);

    // entrega_manutencao.cpp: serving, deleting and switching neighbourhoods
    // and streets; the distance or reduced fee of the picked street
private slots:
    void on_pushButton_inserirbairros_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_desligar_clicked();
    void on_pushButton_ligar_clicked();
    void on_pushButton_inserirruas_clicked();
    void on_pushButton_apagarruas_clicked();
    void on_pushButton_desligarrua_clicked();
    void on_pushButton_ligarrua_clicked();
    void on_pushButton_atualizarrua_clicked();
public:
    // No widget of the form runs it: the reduced fee of the picked street.
    void on_pushButton_atualizarruared_clicked();
private:
    void mudarStatusBairros(bool ligar);
    void mudarStatusRuas(bool ligar);
    bool alterarRuaEscolhida(const char *coluna, double atual);
    bool apagarIds(const QString &sql, const QVariantList &ids);

    // entrega_distancia.cpp: tab "Distância" (price per km, minimum, distance
    // bands, condominium extras), the figures of tab "Configuração" and the
    // distance refresh of the served streets
protected:
    // Closing waits for a running distance refresh to end.
    void reject() override;
    void closeEvent(QCloseEvent *evento) override;
private slots:
    void on_pushButton_googlemaps_clicked();
    void on_pushButton_precokm_clicked();
    void on_pushButton_kmminimo_clicked();
    void on_pushButton_km_clicked();
    void on_pushButton_precokm_2_clicked();
    void on_pushButton_faixakm_clicked();
    void on_tableView_faixakm_clicked(const QModelIndex &indice);
    void on_pushButton_apagafaixakm_clicked();
    void on_pushButton_limpar_2_clicked();
    void on_comboBox_ruas_estados_2_activated(const QString &texto);
    void on_comboBox_ruas_cidade_2_activated(int indice);
    void on_tableView_bairros_2_doubleClicked(const QModelIndex &indice);
    void on_tableView_extrabairros_doubleClicked(const QModelIndex &indice);
    void on_pushButton_delbairro_clicked();
    void on_tabWidget_currentChanged(int indice);
private:
    void mostrarMediasBairros();
    bool gravarValorConfig(int tag, double valor, const QString &titulo);

    // entrega_csv.cpp: price sheets, "precoentrega.csv" and the search of
    // tab "Alterar Preços de Bairros". Files and folders are asked through
    // EscolhaArquivo (widgets/escolhaarquivo.h).
private slots:
    void on_pushButton_csv_clicked();
    void on_pushButton_importar_clicked();
    void on_pushButton_limpar_clicked();
    void on_pushButton_uploadruas_clicked();
    void on_pushButton_importarruas_clicked();
    void on_pushButton_limparruas_clicked();
    void on_pushButton_exportacsv_clicked();
    void on_pushButton_importacsv_clicked();
    void on_pushButton_exportarcsvruas_clicked();
    void on_pushButton_importarcsvruas_clicked();
    void on_pushButton_procurar_2_clicked();
private:
    void MostrarCSV();
    void MostrarCSVRuas();
    bool ChecarItensCSV();
    bool ChecarItensCSVRuas();
    bool gravarPrecoEntrega(const QStringList &linhas);
    bool abrirPrecoEntrega(int campos, QStandardItemModel *planilha);

    Ui::Entrega *ui;

    // Lists of the screen, owned by the dialog.
    QSqlQueryModel *modelBairrosAtivos = nullptr;
    QSqlQueryModel *modelBairrosInativos = nullptr;
    QSqlQueryModel *modelRuasAtivas = nullptr;
    QSqlQueryModel *modelRuasInativas = nullptr;
    QSqlQueryModel *modelRuasCidade = nullptr;
    QSqlQueryModel *modelMediaBairros = nullptr;
    QSqlQueryModel *modelExtraCondo = nullptr;
    // Runs the served-neighbourhood lists (leentregabairros).
    QSqlQuery queryEntrega;

    QSqlQueryModel *modelLoja = nullptr;            // loja: 4 city, 5 state
    QSqlQueryModel *modelBairrosExtra = nullptr;
    QSqlQueryModel *modelEstados = nullptr;         // 0 name, 1 abbreviation
    QSqlQueryModel *modelCidades = nullptr;         // 0 name, 1 state, 2 number; all three city boxes
    QSqlQueryModel *modelBairrosCidade = nullptr;   // 0 name, 1 number
    QSqlQueryModel *modelFaixaKm = nullptr;
    QStandardItemModel *modelCsv = nullptr;
    QStandardItemModel *modelCsvRuas = nullptr;
    QSortFilterProxyModel *proxyMediaBairros = nullptr;
    QSortFilterProxyModel *proxyRuasAtivas = nullptr;
    QSortFilterProxyModel *proxyRuasInativas = nullptr;
    NumberFormatDelegate *formatoValor = nullptr;

    Login *login = nullptr;   // not owned
    QTimer timerBusca{this};  // runs SearchItem every second
    int esperas = 0;          // > 0 while a network call is waited on
    bool calculando = false;  // the distance refresh is running

    QString cidade;
    QString uf;
    QString filtroBairro;
    QString filtroRua;
    QString textoProcuraRua;
    QString textoProcuraBairro;
    QString textoProcuraPreco;
    int idCidade = 0;
    int idEntrega = 0;        // neighbourhood in the fee edit; 0 none
    int ruaAtiva = 0;
    int idEntregaRua = 0;     // street picked in tableView_ruas; 0 none
    double kmRua = 0;
    double taxaReduzidaRua = 0;
    double valorKm = 0;        // config tag 55
    double valorMinimo = 0;    // config tag 65
    double kmFaixa = 0;
    double precoFaixa = 0;
    int idFaixa = 0;

    // Shifts as read and as edited (entrega_turnos.cpp); taxaTurno holds the
    // fourteen fee kinds, "1" normal or "2" reduced, Monday shift 1 first.
    QString textoConfig;
    QStringList listaTurnos;
    QStringList listaTaxaTurno;
    QStringList taxaTurno;
    QTime inicioTurno1;
    QTime fimTurno1;
    QTime inicioTurno2;
    QTime fimTurno2;

    QString bdCep;          // config tag 63
    int percReducao = 0;    // config tag 56, reduced-fee percentage
};

// Runs the screen as the sales screen and the customer picker open it: no
// parent, set up with the session, modal, destroyed when it closes.
void abrirTelaEntrega(Login *login);

#endif
