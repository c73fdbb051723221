#ifndef IFOOD_EDITITEM_H
#define IFOOD_EDITITEM_H

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class QCheckBox;
class QSqlQueryModel;

namespace Ui {
class IfoodEditItem;
}

// One iFood SKU, an item of a category or an option of a complement group,
// created from one of the store's own items (its product code becomes the
// SKU's external code) or changed as iFood holds it. Speaks the POS API.
class IfoodEditItem : public QDialog
{
    Q_OBJECT

public:
    explicit IfoodEditItem(QWidget *parent = nullptr);
    ~IfoodEditItem() override;

    // Creation: heading with the code and name of the category or group the
    // new SKU goes to.
    void setDados(const QString &codigo, const QString &nome);
    // Change of an existing SKU or option (grupo: the option's group code,
    // empty for an item).
    void MostrarItem(const QString &codigo, const QString &nome, const QString &descricao,
                     const QString &ordem, const QJsonValue &sku, const QJsonValue &preco,
                     const QJsonArray &horarios, const QString &grupo);
    // After the run: code and order of the SKU sent for creation; empty
    // otherwise, and then the opener links nothing.
    QString getId() const { return idEnviado; }
    QString getOrdem() const { return ordemEnviada; }

private slots:
    void on_comboBox_itemMenu_activated(int indice);
    void on_comboBox_filtroItem_activated(int indice);
    void on_checkBox_promocaoPreco_2_clicked(bool marcado);
    void on_pushButton_foto_clicked();
    void on_pushButton_limparItem_clicked();
    void on_pushButton_item_clicked();

private:
    QList<QCheckBox *> caixasDias() const;
    // The SKU document of the fields, without its external code.
    QJsonObject documentoSku() const;
    void enviar(const QString &codigo);

    Ui::IfoodEditItem *ui;
    QString cabecalhoCodigo;
    QString cabecalhoNome;
    QString idEnviado;
    QString ordemEnviada;
    QString arquivoFoto;
    QString codigoGrupo;
    bool alterando = false;
    QSqlQueryModel *menusLocais;
    QSqlQueryModel *itensLocais;
};

#endif
