#ifndef NOVOCONDOMINIO_H
#define NOVOCONDOMINIO_H

#include <QDialog>
#include <QString>
#include <QTimer>

class Login;
class NumberFormatDelegate;
class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class NovoCondominio;
}

// The condominium chooser of the customer's address: picks a condominium,
// registers a new one on a served street, keeps its internal streets and
// opens the condominium register. The opener reads getIdCondominio (0 =
// none) and getNomeCondominio after the run.
class NovoCondominio : public QDialog
{
    Q_OBJECT

public:
    explicit NovoCondominio(QWidget *parent = nullptr);
    ~NovoCondominio() override;

    // novocondominio.cpp
    // Set-up, once: the store's state and city, every served street and the
    // condominiums whose name holds `filtro` (a single one is chosen).
    void IniciarTela(Login *login, const QString &filtro);
    int getIdCondominio() const { return idCondominio; }
    // Empty whenever no condominium is chosen.
    QString getNomeCondominio() const { return nomeCondominio; }

    // novocondominio_ruas.cpp: the readers. Street rows: 0 type, 1 name,
    // 2 name shown, 3 neighbourhood, 4 fee, 5 neighbourhood number, 6 street
    // key, 7 CEP.
    void LerRuasEntrega(const QString &rua, const QString &bairro);
    // Active served streets (fee per street, DNE register), at most 500.
    bool leruas_rua(const QString &filtro, const QString &bairro, QSqlQueryModel *model);
    // Streets of neighbourhoods with a fee row (fee per neighbourhood).
    void leruas_bairro(const QString &filtro, const QString &bairro, QSqlQueryModel *model,
                       const QString &bdCep);
    // True when the neighbourhood (modo != 0) or street (modo 0) is not served.
    bool procura_naoentrega(int modo, int bai_nu);
    bool lerEstados(const QString &bdCep, QSqlQueryModel *model);
    // Cities with served areas: 0 name, 1 number.
    void lecidades2(const QString &bdCep, QSqlQueryModel *model);
    // Cities of a state (DNE register): 0 name, 1 number.
    bool lecidades(const QString &ufe, QSqlQueryModel *model);

    // novocondominio.cpp: store operations. New condominium id, 0 when id_condo
    // is not 0 or the insert failed.
    int GravaCondo(int id_condo, const QString &nome, int log_nu, const QString &numrua, double valor,
                   double extra, double perc);
    bool GravaRuaCondominio(int id_ruacondo, int id_condo, const QString &rua);

private slots:
    void on_pushButton_gravar_clicked();
    void on_pushButton_cancelar_clicked();
    void on_tableView_ruascidade_clicked(const QModelIndex &index);
    void on_listView_condominio_clicked(const QModelIndex &index);
    void on_tableView_ruascondo_clicked(const QModelIndex &index);
    void on_pushButton_editruacondo_clicked();
    void on_pushButton_limparrua_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_editarcondominio_clicked();
    void SearchData();

private:
    void Task_SearchAddress(QString *procuraendereco, QString *procurabairro);
    void Task_SearchCondo(QString *nome);
    void SelLinhaEndereco(int linha);
    void MostrarCondominios();
    void MostrarRuasCondominio();
    void MostrarRuas();
    void escolher(int id, const QString &nome);
    void lerRuasCondominio();

private:
    Ui::NovoCondominio *ui;
    Login *login = nullptr;   // not owned

    QSqlQueryModel *modelEstados = nullptr;
    QSqlQueryModel *modelLoja = nullptr;
    QSqlQueryModel *modelCidades = nullptr;
    QSqlQueryModel *modelRuas = nullptr;
    QSqlQueryModel *modelCondominios = nullptr;
    QSqlQueryModel *modelRuasCondominio = nullptr;
    NumberFormatDelegate *formatoRuas = nullptr;
    NumberFormatDelegate *formatoRuasCondominio = nullptr;

    QString bdCep;                 // config tag 63
    int idCondominio = 0;          // chosen condominium, 0 = none
    QString nomeCondominio;
    int logNu = 0;                 // street key of the last served street chosen
    int idCidade = 0;              // the store's city
    int idRuaCondominio = 0;       // internal street being edited, 0 = a new one
    QString procuraEndereco;       // last street search
    QString procuraCondominio;     // last condominium search
    QString textoCondominio;       // current condominium search
    QTimer timer{this};
};

#endif
