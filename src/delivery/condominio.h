#ifndef CONDOMINIO_H
#define CONDOMINIO_H

#include <QDialog>
#include <QSqlQuery>
#include <QString>

class Login;
class NumberFormatDelegate;
class QModelIndex;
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

    // condominio_tela.cpp
    // Set-up of the condominium chooser: lists the condominium of `id` alone.
    void IniciarTela(Login *login, int id);
    // Read back by the opener: the last search text or the name last clicked
    // (after a save, the saved name), and the condominium loaded (or the one of
    // IniciarTela; after a save the saved one; 0 after a delete).
    QString getTextoBusca() const { return textoBusca; }
    int getIdCondominio() const { return idCondominio; }
    // The form has no close button of its own: closes, asking first when a
    // loaded condominium was not saved.
    void on_pushButton_fechar_clicked();
    // Lists by the search text when it changed since the last search.
    void SearchData();

private slots:
    void on_pushButton_gravar_clicked();
    void on_tableView_condominio_activated(const QModelIndex &index);
    void on_pushButton_apagar_clicked();
    void on_tableView_condominio_clicked(const QModelIndex &index);
    void MostraCondominio();
    void on_pushButton_mostrartodos_clicked();
    void Clear();
    void on_pushButton_procurar_clicked();

private:
    // Empties the form after a save or a delete.
    void descarregar();

    Ui::Condominio *ui;

    QString bdCep;                 // config tag 63
    QSqlQuery queryCondominio;     // runs the list
    QSqlQueryModel *modelCondominio = nullptr;
    int idCondominio = 0;          // current condominium, 0 = none
    Login *login = nullptr;        // not owned; only kept
    QString textoBusca;
    int idRua = 0;                 // street key of the loaded condominium
    bool editando = false;
    bool gravado = false;
    NumberFormatDelegate *formatoValor = nullptr;
};

#endif
