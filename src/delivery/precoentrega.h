#ifndef PRECOENTREGA_H
#define PRECOENTREGA_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class PrecoEntrega;
}

// Fee, percentage and extra fee of one served neighbourhood (DNE register),
// active or switched off.
class PrecoEntrega : public QDialog
{
    Q_OBJECT

public:
    explicit PrecoEntrega(QWidget *parent = nullptr);
    ~PrecoEntrega() override;

private slots:
    void on_pushButton_procurar_clicked();
    void on_tableView_entrega_activated(const QModelIndex &index);
    void on_pushButton_gravar_clicked();

private:
    void mostrarLista(const QString &texto);

    Ui::PrecoEntrega *ui;
    QSqlQueryModel *modelEntrega;
    QString filtro;
    int idEntrega = 0;
};

#endif
