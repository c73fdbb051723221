/*
 * Builds the delivery-area dialog and keeps the reduced-fee percentage. The constructor reads the
 * configuration figures, creates the models and proxies, ties the three city boxes to one model
 * and starts the search timer; the main lists are left for IniciarTela, which has to be called
 * afterwards. Two small predicates tell the other methods which street register and which fee mode
 * apply.
 */
#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "data/conexao.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_enderecos.h"
#include "delivery/registro.h"
#include "widgets/delegates.h"
#include "widgets/keypad.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

#include <cmath>

Entrega::Entrega(QWidget *parent) : QDialog(parent), ui(new Ui::Entrega)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);
    // Two shifts on seven weekdays give fourteen places; each starts as "1", the normal fee, so
    // positions 0 to 13 exist before the stored shifts are read.
    for (int p = 0; p < 14; ++p)
        taxaTurno << QStringLiteral("1");

    modelBairrosAtivos = new QSqlQueryModel(this);
    modelBairrosInativos = new QSqlQueryModel(this);
    modelRuasAtivas = new QSqlQueryModel(this);
    modelRuasInativas = new QSqlQueryModel(this);
    modelRuasCidade = new QSqlQueryModel(this);
    modelMediaBairros = new QSqlQueryModel(this);
    modelExtraCondo = new QSqlQueryModel(this);
    modelLoja = new QSqlQueryModel(this);
    modelBairrosExtra = new QSqlQueryModel(this);
    modelEstados = new QSqlQueryModel(this);
    modelCidades = new QSqlQueryModel(this);
    modelBairrosCidade = new QSqlQueryModel(this);
    modelFaixaKm = new QSqlQueryModel(this);
    modelCsv = new QStandardItemModel(this);
    modelCsvRuas = new QStandardItemModel(this);
    proxyMediaBairros = new QSortFilterProxyModel(this);
    proxyRuasAtivas = new QSortFilterProxyModel(this);
    proxyRuasInativas = new QSortFilterProxyModel(this);
    // The models, proxies and this delegate all take the dialog as parent, which is why the
    // destructor deletes only ui.
    formatoValor = new NumberFormatDelegate(this);

    // One city list behind the three city boxes: a state chosen in any of
    // the three state boxes changes all of them.
    for (QComboBox *cidades : {ui->comboBox_cidade, ui->comboBox_ruas_cidade, ui->comboBox_ruas_cidade_2})
        cidades->setModel(modelCidades);

    // Filled and set on the view before column 0 is hidden, since a view can hide only a column it
    // already has.
    lerExtraCondo(modelExtraCondo);
    ui->tableView_extrabairros->setModel(modelExtraCondo);
    ui->tableView_extrabairros->hideColumn(0);
    ui->tableView_bairros_2->setWordWrap(false);
    // Row heights are fitted again whenever a column is resized.
    for (QTableView *tabela : {ui->tableView_bairros_2, ui->tableView_extrabairros})
        connect(tabela->horizontalHeader(), &QHeaderView::sectionResized, tabela, &QTableView::resizeRowsToContents);

    timerBusca.setObjectName(QStringLiteral("timerBusca"));
    connect(&timerBusca, &QTimer::timeout, this, &Entrega::SearchItem);
    // The ticks arrive through the event loop, the first one a second from now, so SearchItem
    // never runs inside this constructor.
    timerBusca.start(1000);

    valorKm = lerConfigFloat(TagConfig::precoKm);
    ui->pushButton_precokm->setText(QStringLiteral("R$%1/Km").arg(dinheiro(valorKm)));
    valorMinimo = lerConfigFloat(TagConfig::kmMinimo);
    ui->pushButton_kmminimo->setText(QStringLiteral("R$%1 (min)").arg(dinheiro(valorMinimo)));
    percReducao = lerConfigInt(TagConfig::percTaxaReduzida);
    ui->pushButton_redkm->setText(QStringLiteral("%1% (taxa red)").arg(percReducao));
    // The button's name differs from the method's, so it is connected here.
    connect(ui->pushButton_redkm, &QPushButton::clicked, this, &Entrega::on_pushButton_percred_clicked);

    // User names are not unique: the name "admin" alone grants nothing.
    const bool administrador = gUsername == QLatin1String("admin") && (gTipoUsuario & 1);
    ui->pushButton_googlemaps->setEnabled(administrador);

    QueryUtility::LerFaixaKm(modelFaixaKm);
    ui->tableView_faixakm->setModel(modelFaixaKm);
    ui->tableView_faixakm->hideColumn(0);
}

Entrega::~Entrega()
{
    delete ui;
}

bool Entrega::usarRegistroNovo() const
{
    return usarCepNovo(bdCep);
}

bool Entrega::porBairro() const
{
    // The bit test becomes a bool through the return type: any nonzero result is true.
    return gLojaConfig & LojaConfig::entregaPorBairro;
}

void Entrega::on_pushButton_percred_clicked()
{
    // The cap of one million applied below keeps the conversion to int in range: 12.9 is stored as
    // 12, and 5000000000 as 1000000.
    const double lido = lerValor(double(percReducao));
    // Whole percent, cut toward zero; the keypad's value is never negative.
    const int novo = int(std::trunc(std::fmin(lido, 1.0e6)));
    // Stored first; percReducao and the button change only after the write succeeds, so on failure
    // the screen goes on showing the percentage in use.
    if (!QueryUtility::GravarConfig(TagConfig::percTaxaReduzida, QString::number(novo))) {
        qCWarning(lcEntrega) << "percentual da taxa reduzida não gravado";
        QMessageBox::critical(this, QStringLiteral("Taxa Reduzida"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    percReducao = novo;
    ui->pushButton_redkm->setText(QStringLiteral("%1% (taxa red)").arg(percReducao));
}
