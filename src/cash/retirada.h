#ifndef RETIRADA_H
#define RETIRADA_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class GravacaoMovimento;
class Login;
class QSqlQueryModel;

namespace Ui {
class Retirada;
}

// Withdrawals of a cash session (table `retirada`, kind 1): recorded with a
// receipt on the session's printer, listed from the session start, deleted by
// a double-click.
class Retirada : public QDialog
{
    Q_OBJECT

public:
    explicit Retirada(QWidget *parent = nullptr);
    ~Retirada() override;

    void setDados(Login *conexao, qint64 inicio, int idUsuario, const QString &impressora);
    void LerRetiradas();
    // Not closed while a withdrawal's save is still unknown.
    void done(int resultado) override;

private slots:
    void on_pushButton_nova_clicked();
    void on_tableView_retirada_doubleClicked(const QModelIndex &index);

private:
    // The withdrawal and its receipt, inside the save's transaction.
    bool gravarRetirada(double valor, const QString &descricao);

    Ui::Retirada *ui;
    GravacaoMovimento *gravacao;
    Login *conexao = nullptr;
    qint64 inicio = 0;
    int idUsuario = 0;
    QSqlQueryModel *modelRetiradas = nullptr;
    QString impressora;
};

#endif
