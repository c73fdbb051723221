#ifndef SATCONFIG_H
#define SATCONFIG_H

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>

class Login;
class QComboBox;
class QLineEdit;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;
namespace Telegram {
class Bot;
}
namespace Ui {
class SatConfig;
}

// Settings of this station's SAT device and of the store's fiscal tables, in
// six tabs. Methods by tab: satconfig.cpp (construction, code lists),
// satconfig_sat.cpp ("SAT": station row, switch, layout, environment),
// satconfig_itens.cpp ("Itens"), satconfig_pagamento.cpp ("Modo de
// Pagamento"), satconfig_ibpt.cpp ("IBPT"), satconfig_teste.cpp ("Teste SAT"),
// satconfig_envio.cpp (coupon folders, "Envio de Cupons Fiscais").
class SatConfig : public QDialog
{
    Q_OBJECT

    // The IBPT table and the coupon list of a period (satconfig_ibpt.cpp);
    // they touch no member, so they can be invoked without the screen shown.
private slots:
    bool LerIBPT(QSqlQueryModel *model);
    bool ApagaIBPT();
    bool LerArquivos(int inicio, int fim, QSqlQueryModel *arqs);
    bool GravaIBPT(int init, int step, QStandardItemModel *model);

public:
    explicit SatConfig(Login *login, QWidget *parent = nullptr);
    ~SatConfig() override;

    void setBot(Telegram::Bot *bot);

    // "SAT" tab (satconfig_sat.cpp).
public slots:
    void SatLigado(int modo);
public:
    void LigarSat();
private slots:
    void on_radioButton_sim_clicked();
    void on_radioButton_nao_clicked();
    void on_pushButton_gravarsat_clicked();
    void on_radioButton_007_clicked();
    void on_radioButton_008_clicked();
    void on_radioButton_producao_clicked();
    void on_radioButton_desenvolvimento_clicked();
private:
    void lerLinhaEstacao();
    void mostrarLinhaEstacao();
    bool atualizarAtivo(int ativo);
    // Writes a program-wide setting; the global changes only when it was
    // stored, otherwise the radio buttons go back.
    bool gravarAjuste(int tag, const QString &valor);
    void marcarAjustes();

    // "Itens" tab (satconfig_itens.cpp).
public slots:
    void AtualizarTela();
    void LimparTela();
    void AnaliseCombo();
private slots:
    void on_comboBox_filtrartipo_activated(int index);
    void on_pushButton_filtrar_clicked();
    void on_tableView_doubleClicked(const QModelIndex &index);
    void on_comboBox_icms_activated(int index);
    void on_comboBox_csosn_activated(int index);
    void on_comboBox_piscst_activated(int index);
    void on_comboBox_cstcofins_activated(int index);
    void on_pushButton_gravar_clicked();
    void on_pushButton_copiar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_checaritens_clicked();
private:
    void lerItens();
    bool lerNumero(QLineEdit *campo, const QString &grupo, double *valor);
    QList<int> linhasSelecionadas() const;
    bool gravarEmTransacao(const std::function<bool()> &escrever);

    // "Modo de Pagamento" tab (satconfig_pagamento.cpp).
public slots:
    void AtualizarModoPagto();
    void AtualizarCartoes();
private slots:
    void on_pushButton_clicked();
    void on_pushButton_cred_clicked();

    // "Teste SAT" tab (satconfig_teste.cpp). Each call blocks until the
    // library answers.
private slots:
    void on_pushButton_consultarstatus_clicked();
    void on_pushButton_consultarsat_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_log_clicked();
private:
    QString codigoAtivacaoSat() const;

    // Coupon folders and the monthly package for the accountant
    // (satconfig_envio.cpp).
public:
    // True when "testeescrita.txt" could be written in the folder (it stays).
    bool TestaPermissaoEscritaFolder(QString diretorio);
    void EnvioGravarDir();
    // The monthly package (EnvioCuponsMes) with this screen's accountant
    // address, its boxes over the screen.
    bool EnviarCuponsMes(QDateTime agora);
private slots:
    void on_pushButton_findcupomdir_clicked();
    void on_pushButton_gravardir_clicked();
    void on_pushButton_sendfindcupomdir_clicked();
    void on_pushButton_2_clicked();
    void on_calendarWidget_datacupons_clicked(const QDate &data);
    void on_pushButton_copiarcupons_clicked();

    // "IBPT" tab (satconfig_ibpt.cpp).
private slots:
    void on_pushButton_ibpt_clicked();
    void on_pushButton_csv_clicked();
    void on_pushButton_importar_clicked();

private:
    // Construction (satconfig.cpp).
    void preencherCodigos();
    void preencherCombosPagamento();
    void lerPastasEEmail();

    Ui::SatConfig *ui;
    QSqlQueryModel *modeloItens = nullptr;
    QSqlQueryModel *modeloTipos = nullptr;
    QSqlQueryModel *modeloModosPagto = nullptr;
    QSqlQueryModel *modeloCodigosPagto = nullptr;
    QSqlQueryModel *modeloOperadoras = nullptr;
    QSqlQueryModel *modeloCartoes = nullptr;
    QSqlQueryModel *modeloSatConfig = nullptr;
    QSqlQueryModel *modeloIbpt = nullptr;
    QSortFilterProxyModel *filtroItens = nullptr;
    Login *sessao = nullptr;
    int linhaEditada = -1;
    int idSatConfig = 0;
    QStandardItemModel *modeloCsv = nullptr;
    QString pastaEnvio;
    QString rotuloMes;
    QString textoMes;
    QString emailContador;
    bool mesEscolhido = false;
    qint64 inicioPeriodo = 0;
    qint64 fimPeriodo = 0;
    Telegram::Bot *bot = nullptr;
};

// Puts `combo` on the entry whose data (user role) equals `dado`; none when
// no entry matches.
void selecionarPorDado(QComboBox *combo, const QVariant &dado);

#endif
