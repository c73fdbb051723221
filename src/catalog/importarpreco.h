#ifndef IMPORTARPRECO_H
#define IMPORTARPRECO_H

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace Ui {
class ImportarPreco;
}
class Login;
class QSqlQueryModel;
class QStandardItemModel;

// Reads back an edited "preco.csv" and writes the changed prices and codes of
// the price lines that the editor lists. The editor calls setDados and
// ConectarBanco, runs it modally and then reads getAtualizados.
class ImportarPreco : public QDialog
{
    Q_OBJECT

public:
    explicit ImportarPreco(QWidget *parent = nullptr);
    ~ImportarPreco() override;

    void setDados(Login *login, QSqlQueryModel *model);
    void ConectarBanco(int idLoja);
    // Price lines written by the import.
    int getAtualizados() const { return atualizados; }

public slots:
    bool AlteraPreco(QVariantList *id, QVariantList *preco, QVariantList *sku);
    bool PL_AlteraPreco(QSqlDatabase *db, QVariantList *id_pizzaria, QVariantList *sku, QVariantList *preco);

private slots:
    void on_pushButton_lercsv_clicked();
    void on_pushButton_importarcsv_clicked();
    void on_pushButton_cancelar_clicked();

private:
    Ui::ImportarPreco *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelPrecos = nullptr;
    QStandardItemModel *modelCsv;
    QString arquivo;
    int atualizados = 0;
    // The online service's database: this system never opens it.
    QSqlDatabase dbOnline;
    int idLojaOnline = 0;
};

#endif
