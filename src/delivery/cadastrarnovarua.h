#ifndef CADASTRARNOVARUA_H
#define CADASTRARNOVARUA_H

#include "core/qjsontablemodel.h"

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QString>

class Login;
class QCloseEvent;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class CadastrarNovaRua;
}

// Registers the streets (and their neighbourhoods) that customers' addresses
// need but the street register lacks, found by CEP or name on the postal-code
// service, with the fee row that makes them deliverable. The register in use
// (DNE log_* or CEP cepbr_*) follows bdCep, config tag 63.
class CadastrarNovaRua : public QDialog
{
    Q_OBJECT

public:
    explicit CadastrarNovaRua(QWidget *parent = nullptr);
    ~CadastrarNovaRua() override;

    // cadastrarnovarua_tela.cpp: set-up, called once before the run. A
    // non-empty street text is looked up at once; the city is chosen by its
    // exact name.
    void IniciarTela(Login *login, const QString &rua, const QString &cidade);
    // State (abbreviation) and city of the last street registered in this
    // run; empty when none was.
    QString ufCadastrada() const { return m_ufCadastrada; }
    QString cidadeCadastrada() const { return m_cidadeCadastrada; }

    // cadastrarnovarua_dados.cpp: store operations. Each is one statement (or
    // a pair) on the default connection; none opens a transaction or shows a
    // box: the registration runs them inside its own transaction.
    //
    // Readers
    bool lerEstados(const QString &bdCep, QSqlQueryModel *model);
    bool lerCidades(const QString &bdCep, const QString &estado, QSqlQueryModel *model);
    // Cities with neighbourhood fees, from the DNE register: name, state, number.
    bool lerCidades2(QSqlQueryModel *model);
    bool lerBairros(const QString &filtro, int loc_nu_sequencial, QSqlQueryModel *model, int lim);
    // Street key of a CEP ("-" ignored), 0 when not registered: the DNE
    // street number, or the CEP as a number in the CEP register.
    int lerCep(const QString &cep);
    // `tipo` when log_tipo_logr knows it, else "".
    QString lerTipoLogr(const QString &tipo);

    // Number of the city in the register in use, the state and the city
    // added when missing (the city found by name within the state); 0 on
    // failure.
    int gravaCidade(const QString &ufe, const QString &nomeEstado, const QString &nomeCidade);

    // Next numbers: largest + 1 (1 on an empty table). The maximum is read
    // "for update", so inside a transaction a second station registering at
    // the same time waits for this one instead of taking the same number.
    int LeCodigoRua();
    int LeCodigoBairro();
    int LeCodigoBairro2();

    // DNE register. New numbers as above; 0 / false on failure.
    int gravaBairro(int loc_nu, const QString &Bairro, const QString &bairroAbrev, const QString &ufe);
    int GravaRua(const QString &log_no, const QString &log_nome, const QString &log_compl,
                 const QString &log_tipo, const QString &ufe, const QString &cep, int loc_nu,
                 int bai_nu);
    // modo 0 inserts the neighbourhood's range row, otherwise updates it.
    bool GravaFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax);
    // 0 and 0 without a range row (false).
    bool LeCepFaixaBairro(int bai_nu, int *cepmin, int *cepmax);
    // insert true inserts the city's range row, false updates it.
    bool gravaFaixaLoc(bool insert, int loc_nu, int cepMin, int cepMax);
    // Lowest and highest positive CEP of the city's streets; 0 and 0 for none.
    void lerFaixaCepLoc(int loc_nu, int *cepmin, int *cepmax);

    // CEP register.
    int gravaBairro2(int loc_nu, const QString &Bairro);
    // `cep` as given (the caller removes the dash); `log_no` is not stored.
    bool gravaRua2(const QString &tipoRua, const QString &rua, const QString &log_no,
                   const QString &cep, const QString &log_compl, int loc_nu_sequencial,
                   int bai_nu_seq);

    // Fee rows. modo != 0 (fee per neighbourhood): an entrega row for a new
    // neighbourhood only (true and nothing written otherwise). modo 0 (per
    // street distance): an entrega_ruas row with the distance origem ->
    // destino in km, -1 when the service gave none; a distance already asked
    // with leDistancia is used as it is, so nothing is sent from inside the
    // caller's transaction.
    bool gravaEntrega(int modo, int log_nu, int bai_nu, int loc_nu, double valor,
                      const QString &origem, const QString &destino, const QString &api,
                      bool novoBairro);
    bool gravaEntrega2(int bai_nu, int loc_nu, double valor);
    bool atualizaEntrega(int modo, int bai_nu, double valor);
    // Stored distance (or value) of a served street; -1 without a row.
    double lerDistanciaRua(int log_nu);

    // Road distance org -> dest in km from the online service, -1 when it
    // gave none. Asks every time and keeps the answer for gravaEntrega.
    double leDistancia(const QString &api, const QString &org, const QString &dest);

    // cadastrarnovarua_tela.cpp: the lookup, the street pick, the fee button
    // and the registration
private slots:
    void on_pushButton_consulta_clicked();
    // The street typed by hand (no lookup), in any state and city: these
    // enter the register when missing; listed as a lookup would list it.
    void on_pushButton_digitar_clicked();
    void on_tableView_listaRuas_clicked(const QModelIndex &index);
    void on_comboBox_uf_activated(int index);
    void on_comboBox_cidade_activated(int index);
    void on_pushButton_taxa_clicked();
    void on_pushButton_cadastrar_clicked();
    void showRuas();
    void limparCampos();

protected:
    // A lookup or a registration that waits keeps the dialog open until it ends.
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    bool porBairro() const;   // fee per neighbourhood (loja option)
    void cadastrarDne();
    void cadastrarCep();
    // Runs the lookup of the text in lineEdit_cep into listaRuas; false and
    // a box when the service failed.
    bool consultar(const QStringList &partes);
    void ocupar(bool ocupado);
    // Enables the two action buttons (as far as no wait is running).
    void liberarBotoes(bool cadastrar, bool botaoTaxa);
    QString enderecoLoja() const;
    void preencherEstados();
    // Both combos re-read, the given state and city chosen.
    void escolherCidade(const QString &siglaUf, int numeroCidade);
    // gravaCidade in a transaction of its own.
    int registrarCidade(const QString &siglaUf, const QString &nomeEstado, const QString &nomeCidade);
    void listarDeNovo();

    Ui::CadastrarNovaRua *ui;

    QSqlQueryModel *modelEstados = nullptr;   // 0 name, 1 abbreviation
    QSqlQueryModel *modelLoja = nullptr;      // loja (LerRestaurante)
    Login *login = nullptr;                   // not owned
    QSqlQueryModel *modelCidades = nullptr;   // 0 name, 2 number
    QJsonArray listaRuas;                     // street objects of the last lookup
    QJsonObject ruaDigitada;                  // the typed street listed; empty after a lookup
    QString bdCep;                            // config tag 63
    QJsonTableModel::Header cabecalhoRuas;
    QJsonTableModel *modelRuas = nullptr;
    QSortFilterProxyModel *proxyRuas = nullptr;

    QString cidade;        // chosen city
    QString estado;        // chosen state's name
    QString uf;            // chosen state
    QString cep;           // the search text without "-", then the picked CEP
    QString logradouro;    // picked street
    QString rua;           // "logradouro complemento"
    QString bairro;
    QString complemento;
    int idCidade = 0;
    int idBairro = 0;      // picked street's neighbourhood; 0 = new
    int idRua = 0;         // picked street's key; 0 = new
    double taxa = 0;        // fee (per neighbourhood) or distance (per street)
    bool taxaDigitada = false;   // the fee button passed its password step
    int esperas = 0;             // > 0 while the service or a save is waited on
    bool fecharDepois = false;   // closing was asked meanwhile
    bool cadastrarLiberado = false;
    bool taxaLiberada = false;

    QString m_ufCadastrada;
    QString m_cidadeCadastrada;

    // Distances asked, by (origin, destination), for this dialog's life.
    QHash<QPair<QString, QString>, double> distancias;
};

#endif
