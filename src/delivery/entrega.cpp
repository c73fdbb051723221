#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "core/sistema.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/queryutility.h"
#include "delivery/registro.h"
#include "widgets/keypad.h"

#include <QMessageBox>
#include <QSqlQueryModel>

#include <cmath>

Entrega::Entrega(QWidget *parent) : QDialog(parent), ui(new Ui::Entrega)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);

    modelBairrosAtivos = new QSqlQueryModel(this);
    modelBairrosInativos = new QSqlQueryModel(this);
    modelRuasAtivas = new QSqlQueryModel(this);
    modelRuasInativas = new QSqlQueryModel(this);
    modelRuasCidade = new QSqlQueryModel(this);
    modelMediaBairros = new QSqlQueryModel(this);
    modelExtraCondo = new QSqlQueryModel(this);

    percReducao = lerConfigInt(TagConfig::percTaxaReduzida);
    ui->pushButton_redkm->setText(QStringLiteral("%1% (taxa red)").arg(percReducao));
    // The button's name differs from the method's, so it is connected here.
    connect(ui->pushButton_redkm, &QPushButton::clicked, this, &Entrega::on_pushButton_percred_clicked);
}

Entrega::~Entrega()
{
    delete ui;
}

bool Entrega::usarRegistroNovo() const
{
    return usarCepNovo(bdCep);
}

void Entrega::on_pushButton_percred_clicked()
{
    const float lido = lerValor(float(percReducao));
    // Whole percent, cut toward zero; the keypad's value is never negative.
    const int novo = int(std::trunc(std::fmin(lido, 1.0e6f)));
    if (!QueryUtility::GravarConfig(TagConfig::percTaxaReduzida, QString::number(novo))) {
        qCWarning(lcEntrega) << "percentual da taxa reduzida não gravado";
        QMessageBox::critical(this, QStringLiteral("Taxa Reduzida"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    percReducao = novo;
    ui->pushButton_redkm->setText(QStringLiteral("%1% (taxa red)").arg(percReducao));
}
