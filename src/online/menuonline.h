#ifndef MENUONLINE_H
#define MENUONLINE_H

#include <QDialog>

class QJsonTableModel;

namespace Ui {
class MenuOnline;
}

// What an online menu or complement group is made of: name, complement-group
// bits (labelled with the groups that carry them), kind flags, choices, time
// window, order and switch. It keeps its inputs: nothing is sent or read back.
class MenuOnline : public QDialog
{
    Q_OBJECT

public:
    explicit MenuOnline(QWidget *parent = nullptr);
    ~MenuOnline() override;

    void setComplementos(QJsonTableModel *lista);

private slots:
    void on_checkBox_opcional_clicked();
    void on_checkBox_adicional_clicked();
    void on_checkBox_brinde_clicked();
    void on_checkBox_cardapio_clicked();

private:
    Ui::MenuOnline *ui;
    QJsonTableModel *complementos = nullptr;
};

#endif
