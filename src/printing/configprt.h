#ifndef CONFIGPRT_H
#define CONFIGPRT_H

#include <QDialog>
#include <QSqlQueryModel>
#include <QTimer>

namespace Ui {
class ConfigPrt;
}

// Sets the preparation sectors (item.cean) of the menu's items: of the items
// selected in the list of one menu section, or of every item.
class ConfigPrt : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigPrt(QWidget *parent = nullptr);
    ~ConfigPrt() override;

    void lerItens();
    void mostrarItens();
    void atualizarItens();

public slots:
    // Applies the search text once it changed (the timer's handler).
    void verificarFiltro();

private slots:
    void on_comboBox_menu_activated(int index);
    void on_comboBox_tipo_activated(int index);
    void on_comboBox_tamanho_activated(int index);
    void on_pushButton_impressora_clicked();
    void on_pushButton_allitens_clicked();

private:
    int setoresMarcados() const;
    void gravado(bool ok);

    Ui::ConfigPrt *ui;
    int m_idMenu = 0;
    QString m_filtro;
    QString m_filtroTipo;
    QString m_filtroTamanho;
    QSqlQueryModel m_menus;
    QSqlQueryModel m_itens;
    QSqlQueryModel m_tipos;
    QSqlQueryModel m_tamanhos;
    QTimer m_timer;
};

#endif
