#ifndef CONDOMINIO_H
#define CONDOMINIO_H

#include <QDialog>
#include <QSqlQuery>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class Condominio;
}

// The condominium register: condominiums served by the store, each on a
// street of the configured street register (bdCep, config tag 63), with their
// own fee, percentage and extra fee.
class Condominio : public QDialog
{
    Q_OBJECT

public:
    explicit Condominio(QWidget *parent = nullptr);
    ~Condominio() override;

    // condominio_lista.cpp
    // Refills the list: the condominium of `id`, or with id 0 those whose name
    // holds every word of `filtro`. Columns: 0 id, 1 name, 2 street, 3 number,
    // 4 neighbourhood, 5 fee, 6 percentage, 7 extra, 8 street key. Only
    // condominiums whose street is in the configured register are listed; a
    // failed statement leaves the list empty (the error goes to the log).
    void listaCondominios(int id, const QString &filtro);

    const QSqlQueryModel *modeloLista() const { return modelCondominio; }

private:
    Ui::Condominio *ui;

    QString bdCep;                 // config tag 63
    QSqlQuery queryCondominio;     // runs the list
    QSqlQueryModel *modelCondominio = nullptr;
    int idCondominio = 0;          // current condominium, 0 = none
};

#endif
