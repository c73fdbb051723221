/*
 * Declares the coupon dialog, which holds the coupon being edited in plain fields beside its
 * widgets. Most slots are connected by Qt through their names, on_<object>_<signal>, when
 * setupUi() runs, so renaming one silently breaks its connection.
 */
#ifndef CUPOM_H
#define CUPOM_H

#include <QDate>
#include <QDialog>
#include <QModelIndex>
#include <QString>

namespace Ui {
class Cupom;
}
class QSqlQueryModel;

// Discount coupons (table `cupom`). Modes: 1 percentage, 2 fixed amount,
// 3 first purchase (a percentage, at most one such coupon).
class Cupom : public QDialog
{
    Q_OBJECT

public:
    explicit Cupom(QWidget *parent = nullptr);
    ~Cupom() override;

private slots:
    void on_pushButton_minValor_clicked();
    void on_pushButton_validade_clicked();
    void on_checkBox_1aCompra_clicked(bool checked);
    void on_checkBox_ilimitado_clicked(bool checked);
    void on_checkBox_dom_stateChanged(int estado);
    void on_checkBox_seg_stateChanged(int estado);
    void on_checkBox_ter_stateChanged(int estado);
    void on_checkBox_qua_stateChanged(int estado);
    void on_checkBox_qui_stateChanged(int estado);
    void on_checkBox_sex_stateChanged(int estado);
    void on_checkBox_sab_stateChanged(int estado);
    void on_pushButton_ok_clicked();
    void on_radioButton_fixo_clicked();
    void on_radioButton_perc_clicked();
    void on_pushButton_clicked();
    void on_pushButton_cancelar_clicked();
    void showTabela();
    int setarDiaSemana(int flag, int dia, int var);
    bool lerCupons(QSqlQueryModel *cupons);
    bool apagarCupom(int id);
    bool gravarCupom(int id, QString tag, int modoPag, int week, int modo, double valor, int quant,
                     QDate validade);
    void on_tableView_cupons_clicked(const QModelIndex &index);
    void on_pushButton_quantCupom_clicked();
    void on_pushButton_apagar_clicked();
    void checkIlimitado();

private:
    void mostrarPercentual(bool limitar);
    bool primeiraCompraExistente() const;
    void mostrarValidade();

    // Owned by the dialog and deleted in the destructor.
    Ui::Cupom *ui;
    double valor = 0.0;
    // The last valid day as the user sees it; the table holds the midnight after it.
    QDate validade;
    int modo = 0;
    // A double because the keypad edits doubles; -1 means unlimited.
    double quant = 0.0;
    // One bit per weekday, 1 for seg up to 64 for dom; 0 cannot be saved.
    int semana = 0;
    // 0 while the form describes a coupon not yet stored.
    int idCupom = 0;
    QSqlQueryModel *model = nullptr;
};

#endif
