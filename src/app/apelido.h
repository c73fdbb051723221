#ifndef APELIDO_H
#define APELIDO_H

#include <QDialog>

namespace Ui {
class Apelido;
}

// Shows and changes this station's nickname (table `nickname`, one row per
// host). The opener runs it modally and destroys it.
class Apelido : public QDialog
{
    Q_OBJECT

public:
    explicit Apelido(QWidget *parent = nullptr);
    ~Apelido() override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_fechar_clicked();

private:
    Ui::Apelido *ui;
};

#endif
