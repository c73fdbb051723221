#ifndef IMPORTARCLIENTES_H
#define IMPORTARCLIENTES_H

#include <QDialog>
#include <QList>
#include <QString>

class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class ImportarClientes;
}

// Imports customers from a ";"-separated file (name; phone; street; number):
// each row finds or creates its customer and gets an address when its street
// matches exactly one served street of the chosen city (DNE register); the
// rows left without an address go to "usuarios.txt".
class ImportarClientes : public QDialog
{
    Q_OBJECT

public:
    explicit ImportarClientes(QWidget *parent = nullptr);
    ~ImportarClientes() override;

private slots:
    void on_pushButton_lercsv_clicked();
    void MostrarCSV();
    void on_comboBox_estados_activated(const QString &arg1);
    void on_comboBox_cidades_activated(const QString &arg1);
    void on_pushButton_importar_clicked();

private:
    int inserirCliente(const QString &nome, const QString &telefone);
    int inserirEndereco(int id, const QString &numero, const QString &cidade, const QString &ufe,
                        QSqlQueryModel *endereco);
    bool gravarTexto(const QList<QString> &lista);

    Ui::ImportarClientes *ui;
    QStandardItemModel *modelCsv;
    QSqlQueryModel *modelEstados;
    QSqlQueryModel *modelCidades;
    QString uf;
    QString cidade;
    int idCidade = 0;
};

#endif
