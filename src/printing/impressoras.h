#ifndef IMPRESSORAS_H
#define IMPRESSORAS_H

#include <QDialog>
#include <QModelIndex>
#include <QSqlQueryModel>

class Login;

namespace Ui {
class Impressoras;
}

// The printers of every station (tab "Cadastro"), this station's print places,
// the print trigger mode and the local broker ("Impressoras"), the line width of
// operating-system printers ("Drivers") and the stations' print servers
// ("Servidores").
class Impressoras : public QDialog
{
    Q_OBJECT

public:
    explicit Impressoras(QWidget *parent = nullptr);
    ~Impressoras() override;

    void IniciarTela(Login *login);

    // Printers (impressoras.cpp).
    void MostrarImpressoras();
    bool InserirImpressora(const QString &nome, const QString &host, const QString &path,
                           int indice, const QString &modelo, bool gaveta);

private slots:
    void on_tableWidget_impressoras_clicked(const QModelIndex &index);
    void on_pushButton_salvar_clicked();
    void on_pushButton_detectar_clicked();
    void on_pushButton_detectar_2_clicked();
    void on_pushButton_cadHost_clicked();

    // Print places, trigger mode, broker and line width (impressoras_roteamento.cpp).
    void on_comboBox_celular_activated(const QString &);
    void on_comboBox_celular2_activated(const QString &);
    void on_comboBox_prtcomanda_activated(int);
    void on_comboBox_prtcomanda_2_activated(const QString &);
    void on_comboBox_admin_activated(const QString &);
    void on_comboBox_vendas_activated(int);
    void on_comboBox_vendas2_activated(int);
    void on_radioButton_tempo_clicked();
    void on_radioButton_evento_clicked();
    void on_radioButton_broker_clicked();
    void on_radioButton_server_clicked();
    void on_pushButton_save_clicked();
    void on_spinBox_prtsys_valueChanged(const QString &valor);

    // Print servers (impressoras_servidores.cpp).
public slots:
    void atualizaServers();
    void cleanServer();
private slots:
    void on_tableView_servidores_clicked(const QModelIndex &index);
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_hostname_clicked();
    void on_pushButton_ip_clicked();

private:
    // impressoras.cpp
    void lerImpressoras();
    void limparSetores();
    int mascaraSetores() const;
    bool nomeRegistrado(const QString &nome) const;

    // impressoras_roteamento.cpp
    void montarCombos();
    void gravarLugar(int lugar);
    // After a printer was added, changed or removed: the station's printing
    // flag and the routing combos follow at once.
    void impressorasMudaram();
    void iniciarRoteamento();
    void selecionarModo(int modo);
    void lerLarguraSistema();

    Ui::Impressoras *ui;
    Login *m_login = nullptr;
    QSqlQueryModel m_impressoras;
    QSqlQueryModel m_comboImpressoras;
    QSqlQueryModel m_servidores;
    int m_linhaSelecionada = -1;
    int m_impressoraSelecionada = 0;
    int m_servidorSelecionado = 0;
};

#endif
