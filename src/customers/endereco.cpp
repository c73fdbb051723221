/*
 * Runs a dialog in which the user finds a customer, picks or fills in an address, and saves or
 * deletes it. Choosing a customer sets idCliente and loads the saved addresses; choosing one of
 * those sets idEndereco, which turns saving into an update. State, city and street are chosen in
 * that order, each step narrowing the next query. The form's fields and labels, plus baiNu and
 * logNu, are what gets written, and an id of 0 means nothing is chosen.
 */
#include "customers/endereco.h"
#include "ui_endereco.h"

#include "customers/cliente.h"
#include "customers/registro.h"
#include "data/filtrosql.h"
#include "data/leituramodelo.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// Builds a LIKE pattern that matches the text anywhere in a value. Empty text gives "%%", which
// matches every value that is not NULL, and a % or _ typed by the user acts as a wildcard.
QString padrao(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

} // namespace

// The models are children of the dialog, so Qt frees them with it; only ui needs the explicit
// delete in the destructor.
Endereco::Endereco(Login *l, QWidget *parent)
    : QDialog(parent), ui(new Ui::Endereco), login(l), modelClientes(new QSqlQueryModel(this)),
      modelEnderecos(new QSqlQueryModel(this)), modelEstados(new QSqlQueryModel(this)),
      modelCidades(new QSqlQueryModel(this)), modelRuas(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    QSqlQuery estados;
    // The column order matters: the combo box shows column 0, the state's name, and
    // on_comboBox_estados_activated reads the abbreviation from column 1.
    estados.prepare(QStringLiteral("select ufe_no, ufe_sg from log_faixa_uf"));
    estados.exec();
    modelEstados->setQuery(estados);
    ui->comboBox_estados->setModel(modelEstados);
    ui->comboBox_estados->setModelColumn(0);
    ui->comboBox_cidade->setModel(modelCidades);
    ui->comboBox_cidade->setModelColumn(0);
    ui->tableView_clientes->setModel(modelClientes);
    ui->tableView_endcadast->setModel(modelEnderecos);
    ui->tableView_enderecos->setModel(modelRuas);
}

Endereco::~Endereco()
{
    delete ui;
}

void Endereco::on_pushButton_procurarcliente_clicked()
{
    const QString texto = ui->lineEdit_procurarcliente->text();
    const FiltroSql fones = filtroFones(texto);
    QSqlQuery query;
    // The phone condition is SQL text inserted at %1, and its values are bound separately by
    // fones.aplicar, which therefore has to run after prepare and before exec.
    query.prepare(QStringLiteral("select id_cliente, cliente.nome, cliente.fone, cliente.celular"
                                 " from cliente where cliente.nome like :procura or %1")
                      .arg(fones.sql));
    query.bindValue(QStringLiteral(":procura"), padrao(texto));
    fones.aplicar(query);
    if (!query.exec())
        qCWarning(lcClientes) << "Endereco: procura de cliente" << query.lastError().text();
    modelClientes->setQuery(query);
    lerTodasLinhas(modelClientes);
    // Only the view hides the id; it stays in the model, where on_tableView_clientes_activated
    // reads it as field 0.
    ui->tableView_clientes->setColumnHidden(0, true);
}

// Another customer: the address chosen for the previous one no longer applies.
void Endereco::on_tableView_clientes_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QSqlRecord r = modelClientes->record(index.row());
    idCliente = r.value(0).toInt();
    // With 0 here the next save inserts an address for this customer instead of overwriting one of
    // the previous customer's, and deleting is refused until an address is picked.
    idEndereco = 0;
    ui->label_nomecliente->setText(r.value(1).toString());
    QSqlQuery query;
    // All columns are fetched in table order, so the handler for this list looks its fields up by
    // name and not by position.
    query.prepare(QStringLiteral("select * from endereco WHERE id_cliente=:id_cliente"));
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    if (!query.exec())
        qCWarning(lcClientes) << "Endereco: endereços" << query.lastError().text();
    modelEnderecos->setQuery(query);
    qCDebug(lcClientes) << "Endereco: cliente" << idCliente;
}

// The saved address as stored, street ids and all.
void Endereco::on_tableView_endcadast_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QSqlRecord r = modelEnderecos->record(index.row());
    ui->lineEdit_rua->setText(r.value(QStringLiteral("rua")).toString());
    ui->lineEdit_numero->setText(r.value(QStringLiteral("numero")).toString());
    ui->lineEdit_numapto->setText(r.value(QStringLiteral("apto")).toString());
    ui->label_cidade->setText(r.value(QStringLiteral("cidade")).toString());
    ui->label_estado->setText(r.value(QStringLiteral("estado")).toString());
    ui->label_bairro->setText(r.value(QStringLiteral("bairro")).toString());
    ui->label_cep->setText(r.value(QStringLiteral("cep")).toString());
    // The two register ids are loaded with the text, so saving after changing only the number or
    // apartment writes the same street ids back.
    baiNu = r.value(QStringLiteral("bai_nu_sequencial")).toInt();
    logNu = r.value(QStringLiteral("log_nu_sequencial")).toInt();
    // From here on, on_pushButton_gravar_clicked updates this row and on_pushButton_apagar_clicked
    // can delete it.
    idEndereco = r.value(QStringLiteral("id_endereco")).toInt();
}

void Endereco::on_comboBox_estados_activated(const QString &arg1)
{
    QSqlQuery query;
    // The combo box passes the state's name, while cities are stored by abbreviation, hence the
    // join. Later code relies on the positions: column 0 is the city name shown and compared,
    // column 2 the id used to find streets.
    query.prepare(QStringLiteral("select log_localidade.loc_nosub, log_localidade.ufe_sg,"
                                 " log_localidade.loc_nu_sequencial from log_localidade"
                                 " inner join log_faixa_uf on log_faixa_uf.ufe_sg=log_localidade.ufe_sg"
                                 " where log_faixa_uf.ufe_no=:ufe"));
    query.bindValue(QStringLiteral(":ufe"), arg1);
    if (!query.exec())
        qCWarning(lcClientes) << "Endereco: cidades" << query.lastError().text();
    modelCidades->setQuery(query);
    const int linha = ui->comboBox_estados->currentIndex();
    cidade = modelEstados->index(linha, 0).data().toString();
    uf = modelEstados->index(linha, 1).data().toString();
    // The id of a city in the former state must not survive, because procuraRuas filters by it;
    // on_comboBox_cidade_activated sets the new one.
    idCidade = 0;
}

void Endereco::on_comboBox_cidade_activated(const QString &arg1)
{
    cidade = arg1;
    // The slot receives only the text, so the id is found by comparing names in the loaded list;
    // the first equal name wins.
    for (int i = 0; i < modelCidades->rowCount(); ++i) {
        if (modelCidades->index(i, 0).data().toString() == arg1) {
            idCidade = modelCidades->index(i, 2).data().toInt();
            break;
        }
    }
    // A null text becomes "%%", so choosing a city lists its streets at once, before anything is
    // typed.
    procuraRuas(QString());
}

void Endereco::on_pushButton_procurar_clicked()
{
    procuraRuas(ui->lineEdit_procurarua->text());
}

void Endereco::procuraRuas(const QString &texto)
{
    QSqlQuery query;
    // The parentheses keep the city condition in force for all three alternatives. SQL binds "and"
    // tighter than "or", so without them a matching street name or postal code would bring in rows
    // from other cities. The inner join leaves out streets whose starting district is not in
    // log_bairro. The five columns are read by position in on_tableView_enderecos_activated.
    query.prepare(QStringLiteral(
        "select log_logradouro.log_nome, log_bairro.bai_no, log_logradouro.cep,"
        " log_bairro.bai_nu_sequencial, log_logradouro.log_nu_sequencial from log_logradouro"
        " inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
        " where log_logradouro.loc_nu_sequencial=:loc_nu and (log_bairro.bai_no like :bairro or"
        " log_logradouro.log_nome like :rua or log_logradouro.cep like :cep)"));
    query.bindValue(QStringLiteral(":loc_nu"), idCidade);
    query.bindValue(QStringLiteral(":rua"), padrao(texto));
    query.bindValue(QStringLiteral(":bairro"), padrao(texto));
    query.bindValue(QStringLiteral(":cep"), padrao(texto));
    if (!query.exec())
        qCWarning(lcClientes) << "Endereco: ruas" << query.lastError().text();
    modelRuas->setQuery(query);
    ui->tableView_enderecos->setModel(modelRuas);
}

// Copies the register's street into the form but leaves idEndereco, the number and the apartment
// alone. After a saved address has been opened, picking a street here and saving therefore moves
// that same row to the new street.
void Endereco::on_tableView_enderecos_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QSqlRecord r = modelRuas->record(index.row());
    ui->lineEdit_rua->setText(r.value(0).toString());
    ui->label_bairro->setText(r.value(1).toString());
    ui->label_cep->setText(r.value(2).toString());
    ui->label_cidade->setText(cidade);
    ui->label_estado->setText(uf);
    baiNu = r.value(3).toInt();
    logNu = r.value(4).toInt();
}

void Endereco::on_pushButton_gravar_clicked()
{
    const QString numero = ui->lineEdit_numero->text();
    if (idCliente == 0) {
        QMessageBox::critical(this, QStringLiteral("Gravar Endereço"),
                              QStringLiteral("Favor selecionar cliente"));
        // With both customer and number missing, the user sees the two messages one after the
        // other; the check further down handles a missing number alone.
        if (numero.isEmpty())
            QMessageBox::critical(this, QStringLiteral("Gravar Endereço"),
                                  QStringLiteral("Favor digitar número do endereço"));
        return;
    }
    if (numero.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Gravar Endereço"),
                              QStringLiteral("Favor digitar número do endereço"));
        return;
    }
    QSqlQuery query;
    // The update does not touch id_cliente, so the address keeps its owner; only the insert binds
    // the customer. Both statements use the same names for the other placeholders, which lets the
    // bindings below serve either one.
    if (idEndereco != 0) {
        query.prepare(QStringLiteral(
            "update endereco set rua=:nomerua, numero=:numero, apto=:apto, bairro=:bairro,"
            " cep=:cep, cidade=:cidade, estado=:estado, bai_nu_sequencial=:bai_nu,"
            " log_nu_sequencial=:log_nu where id_endereco=:id_endereco"));
        query.bindValue(QStringLiteral(":id_endereco"), idEndereco);
    } else {
        query.prepare(QStringLiteral(
            "insert into endereco (rua, numero, apto, bairro, cep, cidade, estado, id_cliente,"
            " bai_nu_sequencial, log_nu_sequencial)values (:nomerua, :numero, :apto, :bairro, :cep,"
            " :cidade, :estado, :id_cliente, :bai_nu, :log_nu)"));
        query.bindValue(QStringLiteral(":id_cliente"), idCliente);
        qCDebug(lcClientes) << "insert";
    }
    query.bindValue(QStringLiteral(":nomerua"), ui->lineEdit_rua->text());
    query.bindValue(QStringLiteral(":numero"), numero);
    query.bindValue(QStringLiteral(":apto"), ui->lineEdit_numapto->text());
    query.bindValue(QStringLiteral(":bairro"), ui->label_bairro->text());
    query.bindValue(QStringLiteral(":cep"), ui->label_cep->text());
    query.bindValue(QStringLiteral(":cidade"), ui->label_cidade->text());
    query.bindValue(QStringLiteral(":estado"), ui->label_estado->text());
    // These are still 0 when neither a saved address nor a register street was picked in this
    // dialog.
    query.bindValue(QStringLiteral(":bai_nu"), baiNu);
    query.bindValue(QStringLiteral(":log_nu"), logNu);
    // The dialog stays open on failure, so what was typed is not lost and can be saved again.
    if (!query.exec()) {
        QMessageBox::critical(this, QStringLiteral("error::"), query.lastError().text());
        return;
    }
    QMessageBox::information(this, QStringLiteral("Editar"), QStringLiteral("Dados alterados com sucesso!"));
    close();
}

void Endereco::on_pushButton_apagar_clicked()
{
    if (idEndereco == 0) {
        QMessageBox::critical(this, QStringLiteral("Apagar Endereço"),
                              QStringLiteral("Favor selecionar endereço!"));
        return;
    }
    QMessageBox pergunta(QMessageBox::Information, QStringLiteral("Apagar Endereço!"),
                         QStringLiteral("Confirma?"), QMessageBox::Yes | QMessageBox::No);
    // Any answer other than Yes keeps the row.
    if (pergunta.exec() != QMessageBox::Yes)
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM endereco where id_endereco=:id_endereco"));
    query.bindValue(QStringLiteral(":id_endereco"), idEndereco);
    if (!query.exec()) {
        QMessageBox::critical(this, QStringLiteral("error::"), query.lastError().text());
        return;
    }
    QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Endereço apagado com sucesso!"));
    // Closing after a successful delete keeps the form from going on with an idEndereco whose row
    // is gone.
    close();
}

// Nothing is read back and the lists stay as they are.
void Endereco::on_pushButton_novocliente_clicked()
{
    Cliente picker(login, nullptr);
    picker.setModal(true);
    picker.exec();
}

void Endereco::on_pushButton_cancelar_clicked()
{
    close();
}
