#ifndef INSERIRRUAS_H
#define INSERIRRUAS_H

#include <QDialog>
#include <QString>
#include <QTimer>

class Login;
class NumberFormatDelegate;
class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class InserirRuas;
}

// Upkeep of the DNE street register (log_* tables, whatever config tag 63
// says): the neighbourhoods and streets of one city, their CEP ranges, and
// the delivery fee of a new neighbourhood or street. Nothing in the program
// opens it yet: construct, IniciarTela, run modally.
class InserirRuas : public QDialog
{
    Q_OBJECT

public:
    explicit InserirRuas(QWidget *parent = nullptr);
    ~InserirRuas() override;

    // inserirruas.cpp: set-up, once, before the run: the store's state and city.
    void IniciarTela(Login *login);

    // inserirruas_dados.cpp: store operations on the default connection. None
    // opens a transaction or shows a box; the saves run them in theirs.
    void lertiposlogr(QSqlQueryModel *model);
    // Neighbourhoods of a city whose name holds every word (no row limit).
    void lerbairros(int loc_nu, const QString &filtro, QSqlQueryModel *model);
    // At most 50 streets of the city whose name or neighbourhood holds every
    // word, or whose CEP holds the text: 0 type, 1 name, 2 neighbourhood,
    // 3 CEP, 4 street number, 5 neighbourhood number, 6 fee (null without a
    // fee row). A failure leaves the model as it was.
    bool lerruas(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model);
    // modo 0 inserts, anything else renames (state and city stay).
    bool GravaBairro(int modo, int bai_nu, int loc_nu, const QString &Bairro, const QString &ufe);
    // modo 0 inserts, anything else updates name, CEP and type only.
    bool GravaRua(int modo, int log_nu, const QString &ufe, int loc_nu, const QString &rua, int bai_nu,
                  const QString &cep, const QString &tipo);
    // Largest number + 1, 1 on an empty table; the maximum is read "for
    // update", so a second station saving at once waits for this one.
    int LeCodigoBairro();
    int LeCodigoRua();
    // Lowest and highest CEP of the neighbourhood's streets; 0 and 0 for none.
    void LeCepMinMaxBairro(int bai_nu, int *cepmin, int *cepmax);
    // The neighbourhood's CEP range; 0 and 0 without a range row.
    void LeCepFaixaBairro(int bai_nu, int *cepmin, int *cepmax);
    bool GravaFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax);
    bool GravaEntregaRua(int log_nu, double valor);
    // 1 when the neighbourhood has a fee row, else 0.
    int LerBairroEntrega(int bairro);
    bool GravaEntregaBairro(int loc_nu, int bai_nu, double valor);

    // inserirruas.cpp: the screen
private slots:
    void on_pushButton_cancelar_clicked();
    void on_pushButton_clicked();
    void on_comboBox_estado_activated(const QString &texto);
    void on_comboBox_cidade_activated(int index);
    void spoolerTimeout();
    void on_tableView_ruas_clicked(const QModelIndex &index);
    void on_pushButton_limpar_clicked();
    void on_pushButton_bairro_clicked();
    void on_tableView_bairro_clicked(const QModelIndex &index);

private:
    // The fee row of a street save, inside its transaction; `entrega` is the
    // typed fee with two decimals, empty when none was typed.
    bool GravarTaxaEntrega(const QString &entrega);
    void mostrarNumeros();
    void recarregarRuas();
    // The filter timer waits while the user answers a box.
    bool perguntar(const QString &titulo, const QString &texto);
    void avisar(const QString &titulo, const QString &texto);

    Ui::InserirRuas *ui;
    QTimer timerFiltro{this};
    int cidadeAtual = 0;
    QString ufeAtual;
    int bairroAtual = 0;
    int ruaAtual = 0;
    QString filtroAtual;
    int bairroComTaxa = 0;
    int ruaNova = 0;
    Login *sessao = nullptr;   // not owned

    QSqlQueryModel *modelBairros = nullptr;
    QSqlQueryModel *modelEstados = nullptr;
    QSqlQueryModel *modelCidades = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelRuas = nullptr;
    QSqlQueryModel *modelLoja = nullptr;
    NumberFormatDelegate *formatoValor = nullptr;
};

#endif
