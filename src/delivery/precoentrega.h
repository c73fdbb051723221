#ifndef PRECOENTREGA_H
#define PRECOENTREGA_H

#include <QDialog>

namespace Ui {
class PrecoEntrega;
}

// Fee, percentage and extra fee of one served neighbourhood.
class PrecoEntrega : public QDialog
{
    Q_OBJECT

public:
    explicit PrecoEntrega(QWidget *parent = nullptr);
    ~PrecoEntrega() override;

private:
    Ui::PrecoEntrega *ui;
};

#endif
