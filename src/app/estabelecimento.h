#ifndef ESTABELECIMENTO_H
#define ESTABELECIMENTO_H

#include <QDialog>
#include <QHash>
#include <QModelIndex>
#include <QSqlDatabase>
#include <QString>

class Login;
class QKeyEvent;
class QLineEdit;
class QSqlQuery;
class QSqlQueryModel;

namespace Ui {
class Estabelecimento;
}

// Store settings: the `loja` row, its option bits, the comanda numbering, the
// sales-mode names and cashback (written together by "Salvar"), and the
// program-wide options of table `config`, each written as soon as it changes.
class Estabelecimento : public QDialog
{
    Q_OBJECT

public:
    // A null login uses the default connection.
    explicit Estabelecimento(Login *login, QWidget *parent = nullptr);
    ~Estabelecimento() override;

    void MostrarTipo(int tipo);
    void BuscarRuas(int idCidade, const QString &procura);

protected:
    // Escape on a combo or a list (closing its choices) leaves the dialog,
    // and what was typed in it, open.
    void keyPressEvent(QKeyEvent *evento) override;

private slots:
    // Store row and address lookup.
    void on_comboBox_estados_activated(const QString &arg1);
    void on_comboBox_cidades_activated(const QString &arg1);
    void on_pushButton_procurar_clicked();
    void on_tableView_activated(const QModelIndex &index);
    void on_pushButton_salvar_clicked();
    void on_pushButton_cancelar_clicked();
    void on_radioButton_entregavalor_clicked();
    void on_radioButton_entregaperc_clicked();
    void on_radioButton_mult_maior_clicked();
    void on_radioButton_mult_media_clicked();
    void on_radioButton_rua_clicked();
    void on_radioButton_bairro_clicked();
    void on_checkBox_obsTam_clicked();
    void on_checkBox_expand_clicked();
    void on_checkBox_notifOnline_clicked();
    void on_checkBox_imprimirtamanho_clicked();
    void on_checkBox_imprimircupomfiscal_clicked();
    void on_spinBox_viasrecibo_editingFinished();

    // Options written at once.
    void on_radioButton_nao_clicked();
    void on_radioButton_sim_clicked();
    void on_radioButton_alimentacao_clicked();
    void on_radioButton_confeccao_clicked();
    void on_radioButton_codbarrasnao_clicked();
    void on_radioButton_codbarrassim_clicked();
    void on_spinBox_parcelas_editingFinished();
    void on_radioButton_consignao_clicked();
    void on_radioButton_consigsim_clicked();
    void on_radioButton_descontosenha_nao_clicked();
    void on_radioButton_descontosenha_sim_clicked();
    void on_comboBox_termpadrao_activated(int index);
    void on_checkBox_justif_stateChanged(int arg1);
    void on_radioButton_perc_clicked();
    void on_radioButton_real_clicked();
    void on_checkBox_endexpandido_stateChanged(int arg1);
    void on_checkBox_prtidcozinha_stateChanged(int arg1);
    void on_radioButton_mesasenha_nao_clicked();
    void on_radioButton_mesasenha_sim_clicked();
    void on_radioButton_contaAberto_nao_clicked();
    void on_radioButton_contaAberto_sim_clicked();
    void on_checkBox_categoria_stateChanged(int arg1);
    void on_checkBox_cfiscaltaxaEntr_clicked(bool checked);
    void on_spinBox_repasse_valueChanged(int arg1);
    void on_spinBox_admcartao_valueChanged(int arg1);
    void on_radioButton_bdOriginal_clicked();
    void on_radioButton_bdNovo_clicked();
    void on_checkBox_prtQtde_stateChanged(int arg1);
    void on_radioButton_arred5_clicked();
    void on_radioButton_arred0_clicked();
    void on_checkBox_beep_clicked(bool checked);

private:
    // Opening.
    void mostrarLoja();
    void mostrarOpcoes();
    void mostrarComandaVenda();
    void mostrarCashback();
    void mostrarTerminalPadrao();

    // Options: write a tag; on refusal tell the user and show the stored value again.
    bool gravarOpcao(int tag, const QString &valor);
    void mostrarOpcao(int tag, bool silencioso);
    void gravarCaixa(int tag, bool marcado, const QString &ligado, const QString &desligado);
    void mudarBit(int bit, bool ligar);

    // Save.
    struct Taxas {
        double couvert = 0;
        double servico = 0;
        double extraCondominio = 0;
    };
    // A rate, or an amount in reais when `emReais` (read as money); empty is 0.
    bool lerTaxaDigitada(QLineEdit *campo, const QString &titulo, const QString &erro, double *valor,
                         bool emReais = false);
    bool gravarLoja(const QString &hora, const Taxas &taxas);
    bool gravarTagsLoja(const QString &comanda);
    void lerLoja();
    void mostrarFalhaSalvar(const QString &erro);
    // Opens the page of the tool box that holds the field and focuses it.
    void irParaCampo(QWidget *campo);

    QSqlDatabase banco() const;
    void procurarRuas(const QString &procura);

    Ui::Estabelecimento *ui;
    Login *login;
    QSqlQueryModel *modelLoja;
    QSqlQueryModel *modelEstados;
    QSqlQueryModel *modelCidades;
    QSqlQueryModel *modelRuas;
    QSqlQuery *queryLoja;
    QSqlQuery *queryRuas;
    int configLoja = 0;
    QString bdCep;
    QString nomeEstado;
    QString siglaUf;
    QString nomeCidade;
    int idCidade = 0;
    QString textoProcura;
    // Text last read or written per option tag (what a refused write goes back to).
    QHash<int, QString> valores;
};

#endif
