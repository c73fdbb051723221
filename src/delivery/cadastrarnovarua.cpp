/*
 * Builds the street registration dialog in its idle state, with empty models, the street list's
 * headings and both action buttons disabled, and reads into bdCep which register is in use,
 * because the store operations branch on it.
 */
#include "delivery/cadastrarnovarua.h"
#include "ui_cadastrarnovarua.h"

#include "data/configtags.h"
#include "data/queryutility_config.h"

#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

namespace {

QJsonTableModel::Heading coluna(const QString &titulo, const QString &chave)
{
    QJsonTableModel::Heading h;
    h.insert(QStringLiteral("title"), titulo);
    h.insert(QStringLiteral("index"), chave);
    return h;
}

} // namespace

CadastrarNovaRua::CadastrarNovaRua(QWidget *parent) : QDialog(parent), ui(new Ui::CadastrarNovaRua)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    modelEstados = new QSqlQueryModel(this);
    modelLoja = new QSqlQueryModel(this);
    modelCidades = new QSqlQueryModel(this);
    proxyRuas = new QSortFilterProxyModel(this);

    // The headings are filled before modelRuas is built, since its constructor is handed the list.
    cabecalhoRuas << coluna(QStringLiteral("Rua"), QStringLiteral("logradouro"))
                  << coluna(QStringLiteral("Complemento"), QStringLiteral("complemento"))
                  << coluna(QStringLiteral("Bairro"), QStringLiteral("bairro"))
                  << coluna(QStringLiteral("Cidade"), QStringLiteral("localidade"))
                  << coluna(QStringLiteral("CEP"), QStringLiteral("cep"));
    modelRuas = new QJsonTableModel(cabecalhoRuas, this);

    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);

    ui->pushButton_cadastrar->setEnabled(false);
    ui->pushButton_taxa->setEnabled(false);
    ui->lineEdit_cep->setFocusPolicy(Qt::StrongFocus);
}

CadastrarNovaRua::~CadastrarNovaRua()
{
    // Only ui is deleted by hand: the models have the dialog as parent, so Qt deletes them with
    // it.
    delete ui;
}
