#ifndef ABERTURACAIXA_H
#define ABERTURACAIXA_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class GravacaoMovimento;
class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class AberturaCaixa;
}

// Opening cash of each cashier (table `caixa`, one row per cashier): a click
// on a line asks the new amount on the keypad and writes it after a question.
class AberturaCaixa : public QDialog
{
    Q_OBJECT

public:
    explicit AberturaCaixa(Login *conexao, QWidget *parent = nullptr);
    ~AberturaCaixa() override;

    void MostraCaixas();
    // Saves the amount of the cashier on `linha` (a box tells a failure).
    void GravarCaixa(double valor, int linha, QSqlQueryModel *model);
    // Not closed while a save is still unknown.
    void done(int resultado) override;

private slots:
    void on_tableView_caixa_clicked(const QModelIndex &index);

private:
    void lerCaixas();
    void atualizarLista();
    // The cashier's row, inside the save's transaction.
    static bool escreverCaixa(double valor, int idCaixa, int idUsuario);

    Ui::AberturaCaixa *ui;
    GravacaoMovimento *gravacao;
    QSqlQueryModel *modelCaixas;
    QSortFilterProxyModel *proxy;
    QString hoje;
    int linhaSelecionada = 0;
};

#endif
