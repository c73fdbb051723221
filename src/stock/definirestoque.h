#ifndef DEFINIRESTOQUE_H
#define DEFINIRESTOQUE_H

#include <QDialog>
#include <QString>

namespace Ui {
class DefinirEstoque;
}
class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

// Which price lines keep stock: every price line on the left, the stock rows
// on the right; ">>" adds stock rows, "<<" deletes them. The opener calls
// IniciarTela, runs it modally and destroys it.
class DefinirEstoque : public QDialog
{
    Q_OBJECT

public:
    explicit DefinirEstoque(QWidget *parent = nullptr);
    ~DefinirEstoque() override;

    void IniciarTela(Login *login);

public slots:
    void AtualizarTela();

private slots:
    void on_comboBox_tipo_activated(const QString &texto);
    void on_comboBox_tamanho_activated(const QString &texto);
    void on_pushButton_filtro_clicked();
    void on_pushButton_inserir_clicked();
    void on_pushButton_apagar_clicked();

private:
    void filtrar();
    void lerEstoque();

    Ui::DefinirEstoque *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelProdutos = nullptr;
    QSqlQueryModel *modelEstoque = nullptr;
    QSortFilterProxyModel *proxyProdutos = nullptr;
    QSortFilterProxyModel *proxyEstoque = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
};

#endif
