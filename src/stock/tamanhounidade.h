#ifndef TAMANHOUNIDADE_H
#define TAMANHOUNIDADE_H

#include <QDialog>
#include <QModelIndex>
#include <QVariantList>

namespace Ui {
class TamanhoUnidade;
}
class Login;
class QSqlQueryModel;

// Package units for stock (table `est_tam`): a name, how much one package
// holds and in which unit. The opener calls IniciarTela, runs it modally and
// destroys it.
class TamanhoUnidade : public QDialog
{
    Q_OBJECT

public:
    explicit TamanhoUnidade(QWidget *parent = nullptr);
    ~TamanhoUnidade() override;

    void IniciarTela(Login *login);

public slots:
    void AtualizaTela();

private slots:
    void on_pushButton_ok_clicked();
    void on_tableView_unidades_clicked(const QModelIndex &index);
    void on_pushButton_apagar_clicked();
    void on_pushButton_cancelar_clicked();
    // Deletes the units of the list one by one, stopping at the first failure.
    bool DeleteListIdTable(QVariantList *id);

private:
    void falhaGravacao();

    Ui::TamanhoUnidade *ui;
    Login *login = nullptr;
    QSqlQueryModel *model = nullptr;
    int idEstTam = 0;
};

#endif
