#ifndef DETALHESDIARIO_H
#define DETALHESDIARIO_H

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class DetalhesDiario;
}

// One cash session of one cashier: its payments, the card, PIX and cash sums,
// and the session report on the printer of print place 23.
class DetalhesDiario : public QDialog
{
    Q_OBJECT

public:
    explicit DetalhesDiario(QWidget *parent = nullptr);
    ~DetalhesDiario() override;

    void setDados(Login *conexao, int idUsuario, int idFechamento, qint64 abertura,
                  qint64 fechamento, double dinheiro, double cartao);
    // False when the payments could not be read (the user was told): the
    // screen is not to be run then.
    bool pronta() const { return pagamentosLidos; }

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_imprimir_clicked();
    void on_comboBox_admin_activated(int index);

private:
    void somarPagamentos();

    Ui::DetalhesDiario *ui;
    QSqlQueryModel *modelPagamentos = nullptr;
    QSqlQueryModel *modelImpressoras = nullptr;
    int idFechamento = 0;
    int idUsuario = 0;
    bool pagamentosLidos = false;
    Login *conexao = nullptr;
    QString impressora;
};

#endif
