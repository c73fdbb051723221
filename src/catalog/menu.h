#ifndef MENU_H
#define MENU_H

#include <QDate>
#include <QDialog>
#include <QModelIndex>

namespace Ui {
class Menu;
}
class Login;
class QSqlQueryModel;

// Catalogue sections (kind Menu) and the choice groups that go with an entry
// (Adicional, Opcional, Ingredientes, Observação): table `menu`.
class Menu : public QDialog
{
    Q_OBJECT

public:
    explicit Menu(QWidget *parent = nullptr);
    ~Menu() override;

    void IniciarTela(Login *login);
    void MostraMenu();
    // Short names of the weekdays of the mask, Monday first, separated by blanks.
    static QString diaSemana(int num);

private slots:
    void on_pushButton_novo_clicked();
    void on_pushButton_atualizar_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableWidget_menu_clicked(const QModelIndex &index);
    void on_radioButton_menu_clicked();
    void on_radioButton_adicional_clicked();
    void on_radioButton_opcional_clicked();
    void on_radioButton_ingredientes_clicked();
    void on_radioButton_observacao_clicked();
    void on_pushButton_inicio_clicked();
    void on_pushButton_final_clicked();

private:
    void lerMenus();
    int tipoEscolhido() const;
    void mostrarDatas();
    QDate escolherData(const QDate &atual);

    Ui::Menu *ui;
    Login *login = nullptr;
    QSqlQueryModel *model = nullptr;
    int idMenu = 0;
    int maxSel = 0;
    QDate dataInicio;
    QDate dataFinal;
};

#endif
