#ifndef MOSTRARESTOQUE_H
#define MOSTRARESTOQUE_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

namespace Ui {
class MostrarEstoque;
}
class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTimer;

// Stock levels: the stock rows coloured by level, the minimum, optimum and
// current quantity of one row edited at a time (in packages when the line is
// a consumable with a package quantity), and the two settings of the daily
// low-stock alert. The opener calls IniciarTela, runs it modally and destroys it.
class MostrarEstoque : public QDialog
{
    Q_OBJECT

public:
    explicit MostrarEstoque(QWidget *parent = nullptr);
    ~MostrarEstoque() override;

    void IniciarTela(Login *login);

public slots:
    void SearchData();

private slots:
    void on_tableView_estoque_clicked(const QModelIndex &index);
    void on_pushButton_atualizar_clicked();

public slots:
    void AtualizarTela();

private slots:
    void on_comboBox_tipo_activated(int index);
    void on_comboBox_tamanho_activated(int index);
    void on_pushButton_limpar_clicked();
    void on_checkBox_telegramdiario_stateChanged(int estado);
    void on_comboBox_alrtipo_activated(int index);

private:
    void lerAlerta();

    Ui::MostrarEstoque *ui;
    Login *login = nullptr;
    QSqlQueryModel *modelEstoque = nullptr;
    QSortFilterProxyModel *proxyEstoque = nullptr;
    QSqlQueryModel *modelTamanhos = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QTimer *timer = nullptr;
    QString filtroTipo;
    QString filtroTamanho;
    QString filtroTexto;
    int idEstoque = 0;
    int linhaEscolhida = -1;
    double fatorEmbalagem = 1.0;
    QString alertaLigado;     // config tag 31
    QString tipoAlerta;       // config tag 32
};

#endif
