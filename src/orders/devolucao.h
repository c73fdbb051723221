#ifndef DEVOLUCAO_H
#define DEVOLUCAO_H

#include <QDialog>

class Login;
class QModelIndex;
class QSqlQueryModel;
class QTimer;

namespace Ui {
class Devolucao;
}

// Goods brought back: the user finds the catalogue entry, sets the pieces and
// presses "Devolver" (see gravarDevolucao). Stays open for further returns.
class Devolucao : public QDialog
{
    Q_OBJECT

public:
    explicit Devolucao(QWidget *parent = nullptr);
    ~Devolucao() override;

    void setConexao(Login *login);

private slots:
    void on_pushButton_clicked();
    void SearchItem();
    void AtualizaCardapio();
    void on_comboBox_menu_activated(int);
    void on_comboBox_tipo_activated(int);
    void on_comboBox_tamanho_activated(int);
    void on_pushButton_troca_clicked();
    void on_tableView_troca_clicked(const QModelIndex &index);

private:
    Ui::Devolucao *ui;
    QString textoBusca;
    QTimer *timer;
    int linhaSelecionada = -1;
    Login *login = nullptr;
    QSqlQueryModel *modelTamanhos;
    QSqlQueryModel *modelTipos;
    QSqlQueryModel *modelCardapio;
    QSqlQueryModel *modelMenu;
};

#endif
