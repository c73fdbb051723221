#ifndef RELATORIOS_H
#define RELATORIOS_H

#include <QDateTime>
#include <QDialog>
#include <QString>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class Relatorios;
}

// Consumption reports: the menu items sold and the ingredients consumed in a
// period picked on two calendars, written to CSV files or sent to the user's
// Telegram chat; also holds the daily-report flag and the station that
// controls stock and consumption.
class Relatorios : public QDialog
{
    Q_OBJECT

    // Form, period and settings (relatorios.cpp).
public:
    explicit Relatorios(QWidget *parent = nullptr);
    ~Relatorios() override;

    void setConexao(Login *login);
    void setBot(Telegram::Bot *novo);
    Login *getConexao() const { return conexao; }
    Telegram::Bot *getBot() const { return bot; }

private slots:
    void on_calendarWidget_inicio_clicked(const QDate &);
    void on_calendarWidget_final_clicked(const QDate &);
    void AtualizaTela();

    // CSV files and Telegram texts (relatorios_envio.cpp).
    void on_pushButton_csvmenu_clicked();
    void on_pushButton_csvingred_clicked();
    void on_pushButton_celularmenu_clicked();
    void on_pushButton_celularingred_clicked();

    // Settings (relatorios.cpp).
    void on_checkBox_diario_clicked();
    void on_comboBox_host_activated(const QString &texto);

private:
    void preencherHosts();
    void mostrarHostGravado();
    // While a text is being sent the report buttons are off.
    class EnvioEmCurso;

    Ui::Relatorios *ui;
    Login *conexao = nullptr;
    int anoIni = 0, diaIni = 0, mesIni = 0;
    int anoFim = 0, diaFim = 0, mesFim = 0;
    qint64 horaIni = 0, horaFim = 0;
    QSqlQueryModel *modelItens;
    QSqlQueryModel *modelIngredientes;
    QSortFilterProxyModel *proxyItens;
    QSortFilterProxyModel *proxyIngredientes;
    QString hostInicial;
    Telegram::Bot *bot = nullptr;
    QDateTime inicio, fim;
    int diario = 0;
};

#endif
