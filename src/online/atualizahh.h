#ifndef ATUALIZAHH_H
#define ATUALIZAHH_H

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;

// Sends the price in force of every happy-hour item to the online service,
// one at a time, with a progress bar. Nothing opens it.
class AtualizaHH : public QDialog
{
    Q_OBJECT

public:
    explicit AtualizaHH(QWidget *parent = nullptr);

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    QLabel *label = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *pushButton_ok = nullptr;
    QPushButton *pushButton_cancel = nullptr;
    QSqlQueryModel *model = nullptr;
};

#endif
