#ifndef RUACONDOMINIO_H
#define RUACONDOMINIO_H

#include <QDialog>
#include <QString>

namespace Ui {
class RuaCondominio;
}

// Adds one internal street to a condominium.
class RuaCondominio : public QDialog
{
    Q_OBJECT

public:
    explicit RuaCondominio(QWidget *parent = nullptr);
    ~RuaCondominio() override;

    // The condominium the street goes to, and its name for the form.
    void setDados(int id, const QString &nome);
    // Whether the last "Gravar" stored the street.
    bool isOk() const { return ok; }

public slots:
    // Inserts the street as given; false without a condominium (id 0) or when
    // the insert fails. Leaves isOk() alone.
    bool GravaRuaCondominio(int id, QString rua);

private slots:
    void on_pushButton_gravar_clicked();
    void on_pushButton_cancelar_clicked();

private:
    bool inserir(int id, const QString &rua);

    Ui::RuaCondominio *ui;
    int idCondominio = 0;
    bool ok = false;
};

#endif
