#ifndef ADIANTAMENTO_H
#define ADIANTAMENTO_H

#include <QDialog>

namespace Ui {
class Adiantamento;
}

// Form of a table advance (table, value, confirmation); it has no behaviour.
class Adiantamento : public QDialog
{
    Q_OBJECT

public:
    explicit Adiantamento(QWidget *parent = nullptr);
    ~Adiantamento() override;

private:
    Ui::Adiantamento *ui;
};

#endif
