#include "delivery/ruadigitada.h"
#include "ui_ruadigitada.h"

#include <QMessageBox>
#include <QRegularExpression>

RuaDigitada::RuaDigitada(const QString &cidade, const QString &uf, QWidget *parent)
    : QDialog(parent), ui(new Ui::RuaDigitada), m_cidade(cidade), m_uf(uf)
{
    ui->setupUi(this);
    ui->label_cidade->setText(QStringLiteral("%1 - %2").arg(cidade, uf));
}

RuaDigitada::~RuaDigitada()
{
    delete ui;
}

void RuaDigitada::on_pushButton_ok_clicked()
{
    const QString rua = ui->lineEdit_rua->text().simplified();
    const QString bairro = ui->lineEdit_bairro->text().simplified();
    QString cep = ui->lineEdit_cep->text();
    cep.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    QString erro;
    if (rua.isEmpty())
        erro = QStringLiteral("Digite o nome da rua (com o tipo: Rua, Avenida, ...).");
    else if (bairro.isEmpty())
        erro = QStringLiteral("Digite o bairro da rua.");
    else if (cep.size() != 8)
        erro = QStringLiteral("O CEP deve ter 8 dígitos.");
    if (!erro.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Digitar Rua"), erro);
        return;
    }
    m_rua = QJsonObject{{QStringLiteral("logradouro"), rua},
                        {QStringLiteral("complemento"), ui->lineEdit_complemento->text().simplified()},
                        {QStringLiteral("bairro"), bairro},
                        {QStringLiteral("localidade"), m_cidade},
                        {QStringLiteral("uf"), m_uf},
                        {QStringLiteral("cep"), cep.left(5) + QLatin1Char('-') + cep.mid(5)}};
    accept();
}

void RuaDigitada::on_pushButton_cancelar_clicked()
{
    reject();
}
