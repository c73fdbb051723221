#ifndef JUNTARMESAS_H
#define JUNTARMESAS_H

#include <QDialog>
#include <QList>

class Login;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class JuntarMesas;
}

// Two open tables side by side; ">>" joins the left one into the right one,
// "<<" the right one into the left one (juntarMesas).
class JuntarMesas : public QDialog
{
    Q_OBJECT

public:
    explicit JuntarMesas(QWidget *parent = nullptr);
    ~JuntarMesas() override;

    // Two rows of `mesas` (QueryUtility::LerMesas columns): left, then right.
    void setDados(Login *login, const QList<int> &linhas, QSqlQueryModel *mesas);
    void FormatarTabela(QTableView *tabela);

private slots:
    void on_pushButton_transf_ed_clicked();
    void on_pushButton_transf_de_clicked();
    void on_pushButton_fechar_clicked();

private:
    void juntar(int linhaOrigem, int linhaDestino);
    void lerItens();

    Ui::JuntarMesas *ui;
    Login *login = nullptr;
    int linhaDireita = -1;
    int linhaEsquerda = -1;
    QSqlQueryModel *modelDireita;
    QSqlQueryModel *modelEsquerda;
    QSqlQueryModel *modelMesas = nullptr;
};

#endif
