#ifndef PRECOVARIAVEL_H
#define PRECOVARIAVEL_H

#include <QDialog>

namespace Ui {
class PrecoVariavel;
}

// A menu entry priced at the moment of sale: "Ok" with a valid price writes
// one cart row for this station and user, then closes.
class PrecoVariavel : public QDialog
{
    Q_OBJECT

public:
    explicit PrecoVariavel(QWidget *parent = nullptr);
    ~PrecoVariavel() override;

    void setItem(int idCardapio);

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::PrecoVariavel *ui;
    int idCardapio = 0;
};

#endif
