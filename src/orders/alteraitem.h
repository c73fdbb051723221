#ifndef ALTERAITEM_H
#define ALTERAITEM_H

#include <QDialog>

class Login;
class QSqlQueryModel;

namespace Ui {
class AlteraItem;
}

// Quantity and note of one line of a saved order (a row of a
// QueryUtility::LerItensPedido model). Writes nothing: the opener reads the
// getters after the run; quantity 0 asks the opener to remove the line.
class AlteraItem : public QDialog
{
    Q_OBJECT

public:
    explicit AlteraItem(QWidget *parent = nullptr);
    ~AlteraItem() override;

    void setDados(Login *login, int row, QSqlQueryModel *model);
    int getQtde() const;
    QString getObs() const;

private slots:
    void on_pushButton_cancelar_clicked();
    void on_pushButton_ok_clicked();

private:
    Ui::AlteraItem *ui;
    QSqlQueryModel *model = nullptr;
    int row = 0;
    Login *login = nullptr;
};

#endif
