#ifndef MUDARMESA_H
#define MUDARMESA_H

#include <QDialog>

class Login;
class QSqlQueryModel;

namespace Ui {
class MudarMesa;
}

// Moves the orders of an open table, with its opening time and guests, to a
// free table; the table left becomes free again.
class MudarMesa : public QDialog
{
    Q_OBJECT

public:
    explicit MudarMesa(QWidget *parent = nullptr);
    ~MudarMesa() override;

    void IniciarTela(Login *login, int idMesa, int numMesa);
    bool TrocarMesa(int idMesaOrigem, int numMesaOrigem, int idMesaDestino,
                    const QString &textoDestino);

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::MudarMesa *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelLivres;
    int idMesa = 0;
    int numMesa = 0;
};

#endif
