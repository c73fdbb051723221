/*
 * One dialog holds three tasks, the modes, the brands and the CSV import, which share its widgets
 * and models. Its on_<widget>_<signal> slots are connected by name when setupUi runs, so renaming
 * a slot or its widget on one side alone breaks the link without a compile error. The current ids
 * and the fee carry the choice made in one slot to the slot that later writes it.
 */
#ifndef MODOPAG_H
#define MODOPAG_H

#include <QDialog>
#include <QModelIndex>

class Login;
class QListView;
class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class ModoPag;
}

// Payment modes (`modo_pag`, at most 16), card brands (`bandeira_cartaocredito`
// with iFood code and fee) and the import of new brands from a CSV file.
class ModoPag : public QDialog
{
    Q_OBJECT

public:
    explicit ModoPag(Login *conexao, QWidget *parent = nullptr);
    ~ModoPag() override;

    // Payment modes (modopag.cpp).
private slots:
    void on_pushButton_inativar_clicked();
    void on_pushButton_ativar_clicked();
    void on_listView_modopagativo_clicked(const QModelIndex &index);
    void on_pushButton_novo_clicked();
    void on_pushButton_novo_2_clicked();
private:
    void ShowModos();
    bool AtivarModos(int ativo, QListView *lista, QSqlQueryModel *model);
    // -1 when the count could not be read.
    int quantidadeModos() const;

    // Card brands (modopag_bandeiras.cpp).
private slots:
    void on_pushButton_flagok_clicked();
    void ShowBandeiras();
    void on_pushButton_flagclean_clicked();
    void on_tableView_flag_en_clicked(const QModelIndex &index);
    void on_pushButton_disflag_clicked();
    void on_pushButton_enflag_clicked();
    void on_tableView_flag_dis_clicked(const QModelIndex &index);
    void on_pushButton_apagarbandeira_clicked();
    void on_pushButton_taxa_clicked();
private:
    void erroGravacao();

    // CSV import of brands (modopag_csv.cpp).
private slots:
    void on_pushButton_lerCSV_clicked();
    void MostrarCSV();
    void on_pushButton_importarDados_clicked();
private:
    void compararCSV(QSqlQueryModel *bandeiras, QStandardItemModel *csv);
    bool GravarBandeirasCSV(int ultimaPosicao, QStandardItemModel *csv);

private:
    Ui::ModoPag *ui;
    Login *conexao;
    // 0 while a new mode is being typed; otherwise the id of the mode being edited.
    int idModoPag = 0;
    int idBandeira = 0;
    // 0 until a row of the inactive brands is clicked, and again after it is activated.
    int idBandeiraInativa = 0;
    QSqlQueryModel *modelModosAtivos;
    QSqlQueryModel *modelModosInativos;
    QSqlQueryModel *modelBandeirasAtivas;
    QSqlQueryModel *modelBandeirasInativas;
    QStandardItemModel *modelCSV;
    double taxaBandeira = 0;
};

#endif
