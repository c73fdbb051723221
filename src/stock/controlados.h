#ifndef CONTROLADOS_H
#define CONTROLADOS_H

#include <QDialog>

namespace Ui {
class Controlados;
}
class QSqlQueryModel;

// Read-only list of the controlled stock rows with their levels and whether
// the item ran out. Loaded once, at construction.
class Controlados : public QDialog
{
    Q_OBJECT

public:
    explicit Controlados(QWidget *parent = nullptr);
    ~Controlados() override;

private:
    Ui::Controlados *ui;
    QSqlQueryModel *model = nullptr;
};

#endif
