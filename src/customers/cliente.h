#ifndef CLIENTE_H
#define CLIENTE_H

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class Login;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;

namespace Ui {
class Cliente;
}

// The customer register and customer-and-address picker: the opener runs it
// modally and reads the chosen customer, address and delivery fee through the
// getters (getIdCliente() 0 = no choice).
class Cliente : public QDialog
{
    Q_OBJECT

public:
    explicit Cliente(Login *login, QWidget *parent = nullptr);
    ~Cliente() override;

    void SetValues(const QString &texto, int idCliente, int idEndereco);
    int getIdCliente() const { return idClienteEscolhido; }
    int getIdEndereco() const { return idEnderecoEscolhido; }
    double getTaxaEntrega() const { return taxaEscolhida; }
    QString getNome() const { return nome; }
    QString getCelular() const { return celular; }
    QString getFone() const { return fone; }
    QString getRua() const { return rua; }
    QString getNumero() const { return numero; }
    QString getBairro() const { return bairro; }

    // Nothing on the form calls these two.
    void on_pushButton_cancelar_clicked();
    void on_pushButton_2_clicked();
    // Stores a street's distance; nothing in the program calls it.
    bool updateKm(int logNu, const QString &km);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;

    // cliente_telas.cpp: the voucher screen (tests script it).
    virtual void abrirVoucher(const QString &nomeCliente);
    // cliente_telas.cpp: the incoming online orders screen and the customer ranking.
    void abrirPedidoOnline();
    void abrirRanking();

private slots:
    // cliente.cpp: construction, customer selection, clearing and closing
    void on_pushButton_fechar_clicked();
    void on_tableView_clientes_doubleClicked(const QModelIndex &index);
    void on_tableView_clientes_clicked(const QModelIndex &index);
    void on_tableView_endcadast_clicked(const QModelIndex &index);
    void on_tableView_enderecos_clicked(const QModelIndex &index);
    void on_pushButton_fechar_2_clicked();
    void MostrarClientes();
    void LimparEndereco(bool flag);
    void LimparCliente(bool flag);
    void MostrarEnderecos(bool novo);
    void on_pushButton_calendario_clicked();

    // cliente_busca.cpp: searches as the user types
    void SearchData();
    void Task_SearchCliente(QString *procuranome);
    void Task_SearchAddress(QString *procuraendereco, QString *procurabairro, QString *cep);
    void Task_SearchCondo(QString *procuracondo);
    void LerRuasEntrega(const QString &rua, const QString &bairro, const QString &cep,
                        const QString &bdCep);

    // cliente_endereco.cpp: state, city, street and address selection
    QString montaRua(const QString &rua);
    void on_comboBox_estados_activated(const QString &arg1);
    void on_comboBox_cidade_activated(const QString &arg1);
    void MostrarRuas();
    void SelecionaEndereco(int linha);
    void AtualizaDados();
    void SelLinhaEndereco(int linha);
    void on_pushButton_endereco_clicked();
    bool ChecaEndereco(int linha, QSqlQueryModel *model);
    void on_tableView_condominio_clicked(const QModelIndex &index);
    void MostrarRuasCondominio();
    void on_tableView_condominio_activated(const QModelIndex &index);
    void on_tableView_endcadast_doubleClicked(const QModelIndex &index);
    void on_tableView_enderecos_doubleClicked(const QModelIndex &index);

    // cliente_taxa.cpp: delivery fee, distance lookups, coordinates and map
    double procuraBairro(int bai_nu, const QString &cep);
    bool buscaGoogleMaps(const QString &busca);
    void on_pushButton_coord_clicked();
    void on_pushButton_mapa_clicked();
    void on_pushButton_km_clicked();

    // cliente_gravar.cpp: saving and deleting, phone and CPF entry
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_celular_clicked();
    void on_pushButton_fone_clicked();
    void entradaFone(QString valor, QLineEdit *botao, const QString &msg);
    void entradaCPF(QString *valor, QPushButton *botao, const QString &msg);
    void on_pushButton_cpf_clicked();

    // cliente_telas.cpp: buttons that open other screens
    void on_pushButton_novocondo_clicked();
    void on_pushButton_novarua_clicked();
    void on_pushButton_clicked();
    void on_pushButton_voucher_clicked();
    void on_pushButton_online_clicked();
    void on_pushButton_ranking_clicked();
    void on_pushButton_alterarTaxas_clicked();

private:
    // cliente.cpp
    void lerEnderecos(int idCliente);
    // The register's states, the given one chosen with its served cities
    // and the given city among them (when listed).
    void lerEstadosCidades(const QString &siglaUf, const QString &nomeCidade);
    // Runs the numeric keypad from `inicial`; what it shows at the end ("" for none).
    QString teclado(const QString &inicial);
    void mostrarTaxa();
    double taxaTotal() const;
    // `nasc` as day and month on its label; "dd/mm" when there is none.
    void mostrarAniversario();

    // cliente_busca.cpp
    void procuraClientes(const QString &texto);
    void leruas_rua(const QString &rua, const QString &bairro, const QString &cep);
    void leruas_ruaV2(const QString &rua, const QString &bairro, const QString &cep);
    void leruas_bairro(const QString &rua, const QString &bairro, const QString &cep, int tipoLoja);
    void leruas_bairroV2(const QString &rua, const QString &bairro, const QString &cep,
                         int tipoLoja);
    bool buscaSuspensa() const;
    void pintarCoord();

    // cliente_taxa.cpp
    double regraDistancia(double km) const;
    double somaExtraCondo(int bai_nu, double taxa) const;
    void taxaRuaUnica();
    double taxaRuaEscolhida(double km, int bai_nu, const QString &cepRua, const QString &textoRua);
    void taxaEnderecoSalvo(const QString &kmEndereco, const QString &coordEndereco, int idEnd);
    double consultarDistancia(const QString &destino, bool *recusado = nullptr);
    QString origemLoja(bool semBrancos) const;
    QString chaveDistancia() const;
    void inicioConsulta();
    void fimConsulta();

    Login *login;
    QSqlQueryModel *modelClientes = nullptr;
    QSqlQueryModel *modelEnderecos = nullptr;
    QSqlQueryModel *modelRuasCondominio = nullptr;
    QSqlQueryModel *modelEstados = nullptr;
    QSqlQueryModel *modelCidades = nullptr;
    QSqlQueryModel *modelRuas = nullptr;
    int idCliente = 0;
    int idEndereco = 0;
    QString cidade;
    QString uf;
    QString nomeCondominio = QStringLiteral("");
    int idCidade = 0;
    int baiNu = 0;
    int logNu = 0;
    QSqlQueryModel *modelLoja = nullptr;
    Ui::Cliente *ui;
    int linhaCliente = 0;
    int idCondominio = 0;
    int idRuaCondo = 0;
    int nasc = 0;
    // Base fee of the address (negative: none found) and the condominium
    // extra: shown and handed back as their sum.
    double taxaEntrega = -1.0;
    double taxaExtraCondo = 0.0;
    double precoKm = 0.0;
    double valorRua = -1.0;
    double kmMinimo = 0.0;
    double kmDigitado = -1.0;
    QTimer timer;
    QString procuranome, procuraendereco, procurabairro, procuracondo;
    QString cep;
    QString rg;
    QString cpf;
    QString cpfCadastrado;
    QString coord;
    QString kmTexto;
    QString kmRua;
    int idClienteEscolhido = 0;
    int idEnderecoEscolhido = 0;
    int arredondamento = 0;
    double taxaEscolhida = 0.0;
    bool novoEndereco = false;
    QString nome, celular, fone;
    QString rua, numero, bairro;
    QString bancoCep;

    // A distance lookup is waiting: searches are held and closing waits for it.
    bool consultando = false;
    bool fecharAposConsulta = false;
    bool buscando = false;
    bool pedidoNovoPintado = false;
    bool pedidoNovoConhecido = false;
};

#endif
