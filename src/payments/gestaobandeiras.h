/*
 * Declares the dialog whose two calendar slots each set one bound of the period and then refresh
 * the table.
 */
#ifndef GESTAOBANDEIRAS_H
#define GESTAOBANDEIRAS_H

#include <QDate>
#include <QDialog>

class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class GestaoBandeiras;
}

// Card payments per brand for the orders of a period chosen on two calendars.
class GestaoBandeiras : public QDialog
{
    Q_OBJECT

public:
    explicit GestaoBandeiras(QWidget *parent = nullptr);
    ~GestaoBandeiras() override;

private slots:
    void on_calendarWidget_inicio_clicked(const QDate &date);
    void on_calendarWidget_final_clicked(const QDate &date);
    void AtualizaTela();

private:
    Ui::GestaoBandeiras *ui;
    int anoInicio = 0, mesInicio = 0, diaInicio = 0;
    int anoFinal = 0, mesFinal = 0, diaFinal = 0;
    // Epoch seconds, both inclusive: the first second of the start day and the last second of the
    // final day.
    qint64 inicio = 0;
    qint64 final = 0;
    // Created without a parent and owned here; the destructor deletes both.
    QSqlQueryModel *modelTotais;
    QSortFilterProxyModel *proxy;
};

#endif
