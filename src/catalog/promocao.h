/*
 * Declares one dialog whose methods are spread over four sources that work on the same members. A
 * click on a happy-hour row leaves its ids and values in those members, the save handler reads
 * them back from there, and a tab switch sets the shared ids to 0. IniciarTela must come before
 * any other use, since the models are null until then. Slots named on_object_signal are connected
 * by name in setupUi, so a slot and its widget have to be renamed together.
 */
#ifndef PROMOCAO_H
#define PROMOCAO_H

#include <QDateTime>
#include <QDialog>
#include <QModelIndex>
#include <QString>

namespace Ui {
class Promocao;
}
class Login;
class QSortFilterProxyModel;
class QPushButton;
class QSqlQueryModel;

// Promotions: quantity promotions, the free-delivery window, happy hours and
// holidays, one tab each. The opener calls IniciarTela, runs it modally and
// destroys it.
class Promocao : public QDialog
{
    Q_OBJECT

public:
    explicit Promocao(QWidget *parent = nullptr);
    ~Promocao() override;

    // Construction, set-up and the tab switch (promocao.cpp).
    void IniciarTela(Login *login);
public slots:
    void AtualizarTipoTamanho();
private slots:
    void on_tabWidget_currentChanged(int index);

    // Quantity promotions (promocao_quantidade.cpp).
public:
    void showPromocao();
    void lerprecos(const QString &filtro, const QString &tipo, const QString &tamanho,
                   QSqlQueryModel *model, int idMenu);
    bool gravarPromo(int idPreco, int idPromocao, const QDateTime &inicio, const QDateTime &fim,
                     int semana, int minimo, double preco);
    bool apagarPromo(int idPreco, int tipo);
private slots:
    void on_comboBox_menu_activated(int index);
    void on_comboBox_tipo_activated(const QString &texto);
    void on_comboBox_tamanho_activated(const QString &texto);
    void on_pushButton_filtrar_clicked();
    void on_tableView_promo_clicked(const QModelIndex &index);
    void on_pushButton_ini_clicked();
    void on_pushButton_fim_clicked();
    void on_pushButton_preco_clicked();
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagarPromo_clicked();

    // Happy hour (promocao_hh.cpp).
public:
    void showHH();
    void lerHappyHour(const QString &filtro, const QString &tipo, const QString &tamanho,
                      QSqlQueryModel *model, int idMenu);
    // An idPromocao of 0 inserts a happy hour for idPreco; any other value updates that promotion
    // and ignores idPreco. False means the query failed.
    bool gravarHH(int idPreco, int idPromocao, const QDateTime &inicio, const QDateTime &fim, int semana);
private slots:
    void on_pushButton_filtrarHH_clicked();
    void on_comboBox_tipoHH_activated(const QString &texto);
    void on_comboBox_tamanhoHH_activated(const QString &texto);
    void on_pushButton_inihh_clicked();
    void on_pushButton_fimhh_clicked();
    void on_pushButton_gravar_hh_clicked();
    void on_tableView_hh_clicked(const QModelIndex &index);
    void on_pushButton_apagarHH_clicked();
    void on_comboBox_menuHH_activated(int index);
    void on_pushButton_copiarHH_clicked();
    void on_pushButton_colarHH_clicked();
    void on_tableView_hh_doubleClicked(const QModelIndex &index);
private:
    // True means a write is still pending and the user has been told so; the caller must return
    // without touching anything.
    bool recusarSeAguardando();
    void aguardar(bool sim);
    void resetarHH();
    void contador(const QString &texto);

    // Free delivery and holidays (promocao_entrega.cpp).
public slots:
    void showFeriado();
private slots:
    void on_checkBox_entrGrseg_stateChanged(int estado);
    void on_checkBox_entrGrter_stateChanged(int estado);
    void on_checkBox_entrGrqua_stateChanged(int estado);
    void on_checkBox_entrGrqui_stateChanged(int estado);
    void on_checkBox_entrGrsex_stateChanged(int estado);
    void on_checkBox_entrGrsab_stateChanged(int estado);
    void on_checkBox_entrGrdom_stateChanged(int estado);
    void on_timeEdit_entrIni_userTimeChanged(const QTime &time);
    void on_timeEdit_entrFim_userTimeChanged(const QTime &time);
    void on_pushButton_entrGratisIni_clicked();
    void on_pushButton_entrGratisFim_clicked();
    void on_pushButton_valEntrGratis_clicked();
    void on_calendarWidget_feriado_clicked(const QDate &date);
    void on_pushButton_inserir_clicked();
    void on_tableView_feriado_doubleClicked(const QModelIndex &index);
private:
    // `bit` is the weight of the day in the mask (1, 2, 4 up to 64), not its position.
    void diaEntrega(int estado, int bit);

private:
    // Shared by the tabs (promocao.cpp).
    void mostrarData(QPushButton *botao, const QString &rotulo, const QDateTime &data);
    QDateTime escolherDia(const QDateTime &atual);
    void escolherInicio(QDateTime *inicio, const QDateTime &fim, QPushButton *botao);
    void escolherFim(const QDateTime &inicio, QDateTime *fim, QPushButton *botao);
    static QDateTime hojeInicio();
    static QDateTime hojeFim();

    // Borrowed from the opener; the destructor does not delete it.
    Login *login = nullptr;
    Ui::Promocao *ui;
    // The models and proxies are created in IniciarTela with the dialog as parent.
    QSqlQueryModel *modelPromocao = nullptr;
    QSqlQueryModel *modelTipo = nullptr;
    QSqlQueryModel *modelTamanho = nullptr;
    QSqlQueryModel *modelHH = nullptr;
    QSqlQueryModel *modelMenu = nullptr;
    QSqlQueryModel *modelFeriado = nullptr;
    // The happy-hour and holiday views show proxies, so a clicked row needs mapToSource before it
    // is looked up in the model.
    QSortFilterProxyModel *proxyPromocao = nullptr;
    QSortFilterProxyModel *proxyHH = nullptr;
    QSortFilterProxyModel *proxyFeriado = nullptr;
    // The filter text last applied, not what is being typed; lerHappyHour matches it against item
    // names and codes.
    QString filtro;
    QString filtroTipo;
    QString filtroTamanho;
    QDateTime inicioPromo;
    QDateTime fimPromo;
    QDateTime inicioEntrega;
    QDateTime fimEntrega;
    QDateTime inicioHH;
    QDateTime fimHH;
    double precoPromo = 0.0;
    double valorEntrega = 10000.0;
    // 0 stands for no promotion here and for no price in idPreco; the happy-hour save refuses to
    // run while idPreco is 0.
    int idPromocao = 0;
    int idPreco = 0;
    // Seven-bit day mask, from 1 for the first day box to 64 for the last; the last two together
    // make 96.
    int diasEntrega = 0;
    int tipoPromo = 0;
    int idMenu = 0;
    // Happy hour (promocao_hh.cpp).
    QString codigoHH;
    double precoHH = 0.0;
    // Happy-hour price of the clicked row. It is kept because updateHappyHour sends the price
    // along with the window, even when only days or hours changed.
    double promocaoHH = 0.0;
    // Days of the clicked row as loaded; saving reads the check boxes instead.
    int diasHH = 0;
    QDateTime inicioCopia;
    QDateTime fimCopia;
    int diasCopia = 0;
    // Set by the copy button and required by paste; a completed paste clears it, a failed local
    // write leaves it set for another try.
    bool copiado = false;
    // Set and cleared through aguardar, which also locks the filter widgets.
    bool aguardando = false;
};

#endif
