#ifndef LIGARCARDAPIO_H
#define LIGARCARDAPIO_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class LigarCardapio;
}

// "Pausar Vendas": price lines on sale now and paused ones, one list above the
// other. A press switches the chosen lines off or on in the store's database,
// on iFood and on the online ordering service, at most ten lines at a time.
class LigarCardapio : public QDialog
{
    Q_OBJECT

public:
    explicit LigarCardapio(QWidget *parent = nullptr);
    ~LigarCardapio() override;

    // Must run before the screen's event loop: the timer reads the lists.
    void IniciarTela(Login *login);
    // 0 leaves the online ordering service out of every switch.
    void ConectarBanco(int idLoja);

private slots:
    void on_comboBox_menu_activated(int index);
    void on_comboBox_categoria_activated(const QString &texto);
    void on_pushButton_desligar_clicked();
    void on_pushButton_ligar_clicked();
    void on_tableView_on_doubleClicked(const QModelIndex &index);
    void on_tableView_off_doubleClicked(const QModelIndex &index);
    void on_tableView_on_activated(const QModelIndex &index);
    void SearchItem();
    void MostrarCardapio();

private:
    // A chosen line, read when the press starts.
    struct Linha {
        QString codigo;   // preco.id
        int idPreco = 0;
        QString uuid;
    };

    // ligarcardapio.cpp
    void carregarListas();
    void mostrarLista(QSqlQueryModel *modelo, QSortFilterProxyModel *filtro, QTableView *view);
    // ligarcardapio_troca.cpp
    QList<Linha> linhasEscolhidas(QTableView *view, QSortFilterProxyModel *filtro,
                                  QSqlQueryModel *modelo) const;
    void trocar(bool ligar);

    Ui::LigarCardapio *ui;
    Login *sessao = nullptr;
    QSqlQueryModel *modeloMenus = nullptr;
    QSqlQueryModel *modeloTipos = nullptr;
    QSqlQueryModel *modeloLigados = nullptr;
    QSqlQueryModel *modeloDesligados = nullptr;
    QSortFilterProxyModel *filtroLigados = nullptr;
    QSortFilterProxyModel *filtroDesligados = nullptr;
    int idMenu = 0;
    QString tipoFiltro;
    QString textoFiltro;
    QTimer temporizador;
    QSqlDatabase bancoOnline;
    int idLoja = 0;
    bool ocupado = false;
};

#endif
