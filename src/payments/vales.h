#ifndef VALES_H
#define VALES_H

#include <QDateTime>
#include <QDialog>
#include <QModelIndex>
#include <QString>

class GravacaoMovimento;
class Login;
class QSqlQueryModel;

namespace Ui {
class Vales;
}

// Staff vales (advances against the month's salary) with a receipt on print
// place 13, the staff salaries and the payroll.
class Vales : public QDialog
{
    Q_OBJECT

public:
    explicit Vales(Login *conexao, QWidget *parent = nullptr);
    ~Vales() override;
    // Not closed while a vale's save is still unknown.
    void done(int resultado) override;

    // Staff member, vale list and new vales (vales.cpp).
private slots:
    QString nomeuser(int id_user, QSqlQueryModel *users);
    int GravarAdiantamento(int id_usuario, int id_caixa, double valor, int modo, int hora);
    int GravarSalario(int id_salario, int id_user, double novo);
    void on_comboBox_colaborador_activated(int index);
    void on_pushButton_valor_clicked();
    void GestaoBotaoOK();
private:
    // Kept for the form that had a kind selector; no widget calls it.
    void on_comboBox_modo_activated(int index);
    void lerVales();
    void MostrarVales();
    void MostrarFolha();
    // Sum of the staff member's vales in the month that starts at `inicioMes`.
    double valesDoMes(qint64 inicioMes);

    // Printer, month, salary and deletion (vales_acoes.cpp).
private slots:
    void on_comboBox_impressora_activated(int index);
    void on_pushButton_data_clicked();
    void on_pushButton_salario_clicked();
    void on_tableWidget_colab_doubleClicked(const QModelIndex &index);
private:
    // True for ADMIN or GERENTE, or after such a user's password.
    bool senhaGerente(const QString &titulo);

private:
    Ui::Vales *ui;
    Login *conexao;
    GravacaoMovimento *gravacao;
    QSqlQueryModel *modelUsuarios;
    QSqlQueryModel *modelVales;
    QSqlQueryModel *modelImpressoras;
    int idUsuario = 0;
    int idSalario = 0;
    double valorVale = 0;
    double totalVales = 0;
    double salarioColaborador = 0;
    double totalFolha = 0;
    QString impressora;
    QDateTime mes;
};

#endif
