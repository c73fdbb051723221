/*
 * Loads a CSV into a table on screen, then writes its rows to the database as customers and
 * addresses. The user reads the file and picks a state and then a city; these choices are kept in
 * uf, cidade and idCidade, which the import uses for every row. The import finds or inserts the
 * customer first, since the address needs the customer's id, and then looks up the street. Rows
 * that fail on the way are gathered as text, and gravarTexto() saves them once the loop is over.
 */
#include "customers/importarclientes.h"
#include "ui_importarclientes.h"

#include "core/relogio.h"
#include "customers/registro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_ruas.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/telas.h"

#include <QDir>
#include <QMessageBox>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTextStream>

ImportarClientes::ImportarClientes(QWidget *parent)
    : QDialog(parent), ui(new Ui::ImportarClientes), modelCsv(new QStandardItemModel(this)),
      modelEstados(new QSqlQueryModel(this)), modelCidades(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    QueryUtility::LerEstados(modelEstados);
    ui->comboBox_estados->addItem(QStringLiteral("Escolha o estado"), QStringLiteral("-"));
    // Column 0 is the text shown and column 1 the value that later becomes uf.
    for (int i = 0; i < modelEstados->rowCount(); ++i)
        ui->comboBox_estados->addItem(modelEstados->index(i, 0).data().toString(),
                                      modelEstados->index(i, 1).data());
}

ImportarClientes::~ImportarClientes()
{
    delete ui;
}

void ImportarClientes::on_pushButton_lercsv_clicked()
{
    const QString arquivo = escolherArquivoAbrir(this, QStringLiteral("Open CSV file"), QDir::currentPath(),
                                                 QStringLiteral("CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    // A cancelled choice has returned above, so the rows on screen stay. clear() drops the headers
    // too, which is why MostrarCSV() sets them after each read.
    modelCsv->clear();
    lerCsv(arquivo, modelCsv);
    MostrarCSV();
}

void ImportarClientes::MostrarCSV()
{
    modelCsv->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Telefone"),
                                         QStringLiteral("Endereço"), QStringLiteral("Número")});
    ui->tableView_lista->setModel(modelCsv);
}

// Refills the cities for the chosen state. activated() comes only from a choice by the user, so
// clearing and filling the city box here does not set off on_comboBox_cidades_activated().
void ImportarClientes::on_comboBox_estados_activated(const QString &)
{
    modelCidades->clear();
    ui->comboBox_cidades->clear();
    uf = ui->comboBox_estados->currentData().toString();
    QueryUtility::LerCidades(uf, modelCidades);
    ui->comboBox_cidades->addItem(QStringLiteral("Escolha a cidade"), QStringLiteral("0"));
    // Column 2 becomes idCidade when the city is picked.
    for (int i = 0; i < modelCidades->rowCount(); ++i)
        ui->comboBox_cidades->addItem(modelCidades->index(i, 0).data().toString(),
                                      modelCidades->index(i, 2).data());
}

void ImportarClientes::on_comboBox_cidades_activated(const QString &arg1)
{
    idCidade = ui->comboBox_cidades->currentData().toInt();
    cidade = arg1;
}

// Handles each row by itself: a failure sends that row to the report and the loop goes on. No
// transaction is opened here, so a customer inserted for a row stays even when its address cannot
// be added.
void ImportarClientes::on_pushButton_importar_clicked()
{
    QList<QString> naoImportadas;
    int clientesNovos = 0;
    int enderecos = 0;
    QSqlQueryModel clientes;
    QSqlQueryModel ruas;
    for (int linha = 0; linha < modelCsv->rowCount(); ++linha) {
        QStringList campos;
        // item() is null where a row has no cell, so reading stops there: a row with only name and
        // phone yields two fields.
        for (int c = 0; c < modelCsv->columnCount() && modelCsv->item(linha, c); ++c)
            campos << modelCsv->item(linha, c)->text();
        // A short row (an empty line too) cannot be placed: it goes to the report as it is.
        if (campos.size() < 4) {
            naoImportadas << campos.join(QStringLiteral("; ")) + QLatin1Char('\n');
            continue;
        }
        const QString nome = campos.at(0);
        const QString fone = campos.at(1);
        const QString rua = campos.at(2);
        const QString numero = campos.at(3);
        // The four-argument arg() fills all places in one pass, so a "%2" inside a name is not
        // replaced.
        const QString linhaTexto = QStringLiteral("%1; %2; %3; %4\n").arg(nome, fone, rua, numero);

        int idCliente = 0;
        QueryUtility::LerClientesbyNomeLimite(nome, &clientes, 20);
        // QSqlQueryModel fetches rows in batches, so rowCount() can fall short until the rest are
        // read.
        lerTodasLinhas(&clientes);
        // The phone is compared as text: "5555-1234" does not match a stored "55551234", and such
        // a row inserts a new customer. The first match ends the loop.
        for (int i = 0; i < clientes.rowCount() && idCliente == 0; ++i)
            if (clientes.index(i, 2).data().toString() == fone)
                idCliente = clientes.index(i, 0).data().toInt();
        if (idCliente == 0) {
            idCliente = inserirCliente(nome, fone);
            if (idCliente == 0) {
                naoImportadas << linhaTexto;
                continue;
            }
            ++clientesNovos;
        }

        QueryUtility::LerRuasEntrega(rua, QString(), idCidade, &ruas);
        lerTodasLinhas(&ruas);
        // With no street or several, the right one is unknown; && keeps inserirEndereco() from
        // running on such a result.
        if (ruas.rowCount() == 1 && inserirEndereco(idCliente, numero, cidade, uf, &ruas) != 0)
            ++enderecos;
        else
            naoImportadas << linhaTexto;
    }
    qCDebug(lcClientes) << "importação: clientes novos" << clientesNovos << "endereços" << enderecos
                        << "sem endereço" << naoImportadas.size();

    // The inserts are done by now, so cancelling the folder choice loses only the text file. The
    // folder is asked for even when the list is empty.
    gravarTexto(naoImportadas);
    QMessageBox::information(
        this, QStringLiteral("Importacao de clientes"),
        QStringLiteral("Importação de clientes concluida!\nClientes novos: %1, endereços incluídos: "
                       "%2, linhas em usuarios.txt: %3")
            .arg(clientesNovos)
            .arg(enderecos)
            .arg(naoImportadas.size()));
}

// Returns the new id, or 0 when the insert fails, which the caller reads as "no customer". The one
// phone of the file fills both fone and celular.
int ImportarClientes::inserirCliente(const QString &nome, const QString &telefone)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into cliente (nome, email, fone, celular, cadastro,"
                                 " obscliente, rg, cpf, nasc)values (:nome, :email, :fone, :celular,"
                                 " :cadastro, :obs, :rg, :cpf, :nasc) "));
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":email"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":fone"), telefone);
    query.bindValue(QStringLiteral(":celular"), telefone);
    query.bindValue(QStringLiteral(":cadastro"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":obs"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":rg"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":cpf"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":nasc"), 0);
    if (!query.exec()) {
        qCWarning(lcClientes) << "inserirCliente" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// `endereco`: the one matched street of QueryUtility::LerRuasEntrega.
int ImportarClientes::inserirEndereco(int id, const QString &numero, const QString &cidadeEnd,
                                      const QString &ufe, QSqlQueryModel *endereco)
{
    // Reads row 0 alone; the caller has checked that there is exactly one.
    auto rua = [endereco](int coluna) { return endereco->index(0, coluna).data(); };
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into endereco (rua, numero, bloco, apto, bairro, cep, cidade, estado, id_cliente,"
        " bai_nu_sequencial, log_nu_sequencial, id_ruacondo, numruacondo, ativo)values (:nomerua,"
        " :numero, :bloco, :apto, :bairro, :cep, :cidade, :estado, :id_cliente, :bai_nu, :log_nu,"
        " :idruacondo, :numruacondo, 1) "));
    // Street, district and CEP come from the matched record and not from the file's spelling; city
    // and state are those picked in the boxes.
    query.bindValue(QStringLiteral(":nomerua"), rua(2).toString());
    query.bindValue(QStringLiteral(":numero"), numero);
    query.bindValue(QStringLiteral(":bloco"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":apto"), QStringLiteral(""));
    query.bindValue(QStringLiteral(":bairro"), rua(3).toString());
    query.bindValue(QStringLiteral(":cep"), rua(7).toString());
    query.bindValue(QStringLiteral(":cidade"), cidadeEnd);
    query.bindValue(QStringLiteral(":estado"), ufe);
    query.bindValue(QStringLiteral(":id_cliente"), id);
    query.bindValue(QStringLiteral(":bai_nu"), rua(5).toInt());
    query.bindValue(QStringLiteral(":log_nu"), rua(6).toInt());
    query.bindValue(QStringLiteral(":idruacondo"), 0);
    query.bindValue(QStringLiteral(":numruacondo"), QStringLiteral(""));
    if (!query.exec()) {
        qCWarning(lcClientes) << "nao inseriru " << query.lastError().text();
        return 0;
    }
    qCDebug(lcClientes) << "inseriru ";
    return query.lastInsertId().toInt();
}

bool ImportarClientes::gravarTexto(const QList<QString> &lista)
{
    const QString pasta = escolherPasta(this, QStringLiteral("Escolha diretório para gravar usuarios.txt"),
                                        QDir::currentPath());
    // A cancelled choice writes nothing.
    if (pasta.isEmpty())
        return false;
    const QString caminho = QDir::toNativeSeparators(pasta + QStringLiteral("/usuarios.txt"));
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an earlier usuarios.txt as it was.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        qCWarning(lcClientes) << " Could not open file for writing";
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Você não tem permissão para gravar o arquivo"));
        return false;
    }
    QTextStream saida(&arquivo);
    for (const QString &linha : lista)
        saida << linha;
    // The stream holds text in its own buffer; without the flush, commit() could close the file
    // before the last lines reach it.
    saida.flush();
    if (!arquivo.commit()) {
        qCWarning(lcClientes) << " Could not open file for writing";
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Você não tem permissão para gravar o arquivo"));
        return false;
    }
    return true;
}
