#ifndef PRATOLIVRE_H
#define PRATOLIVRE_H

#include <QDialog>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class Pratolivre;
}

// The store's account on the online ordering service (table `pratolivre`,
// first row): user, password, enciphered settings text, switch and the
// station that runs the link. The settings it shows are read-only; changes
// take effect at the next start of the program.
class Pratolivre : public QDialog
{
    Q_OBJECT

public:
    explicit Pratolivre(QWidget *parent = nullptr);
    ~Pratolivre() override;

    void MostrarDados(Login *login);

private slots:
    void on_pushButton_gravar_clicked();
    // Not connected to anything: a save and a delete without questions or boxes.
    bool GravarPratolivr(int id_pratolivre, QString nome, QString pass, QString token, bool ativo,
                         QString host);
    bool apagarPratolivre(int id);
    void on_pushButton_apagar_clicked();

private:
    void mostrarValores(const QString &token);

    Ui::Pratolivre *ui;
    int idPratolivre = -1;
    QSqlQueryModel *model = nullptr;
    Login *login = nullptr;
};

#endif
