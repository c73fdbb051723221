/*
 * Fills the form with the state list and a starting city, and on Ok turns the typed fields into a
 * JSON object for the caller to read after the dialog closes. The constructor stores each state's
 * abbreviation as item data behind its name, so the Ok handler takes both from one selection. The
 * results are members written only after every check has passed, just before accept(); until then
 * rua() and estado() give empty values.
 */
#include "delivery/ruadigitada.h"
#include "ui_ruadigitada.h"

#include <QMessageBox>
#include <QRegularExpression>

QList<QPair<QString, QString>> RuaDigitada::estados()
{
    // Built once, on the first call. This is also the order of the combo box: alphabetical by
    // name, so AP (Amapá) comes before AM (Amazonas).
    static const QList<QPair<QString, QString>> lista{
        {QStringLiteral("AC"), QStringLiteral("Acre")},
        {QStringLiteral("AL"), QStringLiteral("Alagoas")},
        {QStringLiteral("AP"), QStringLiteral("Amapá")},
        {QStringLiteral("AM"), QStringLiteral("Amazonas")},
        {QStringLiteral("BA"), QStringLiteral("Bahia")},
        {QStringLiteral("CE"), QStringLiteral("Ceará")},
        {QStringLiteral("DF"), QStringLiteral("Distrito Federal")},
        {QStringLiteral("ES"), QStringLiteral("Espírito Santo")},
        {QStringLiteral("GO"), QStringLiteral("Goiás")},
        {QStringLiteral("MA"), QStringLiteral("Maranhão")},
        {QStringLiteral("MT"), QStringLiteral("Mato Grosso")},
        {QStringLiteral("MS"), QStringLiteral("Mato Grosso do Sul")},
        {QStringLiteral("MG"), QStringLiteral("Minas Gerais")},
        {QStringLiteral("PA"), QStringLiteral("Pará")},
        {QStringLiteral("PB"), QStringLiteral("Paraíba")},
        {QStringLiteral("PR"), QStringLiteral("Paraná")},
        {QStringLiteral("PE"), QStringLiteral("Pernambuco")},
        {QStringLiteral("PI"), QStringLiteral("Piauí")},
        {QStringLiteral("RJ"), QStringLiteral("Rio de Janeiro")},
        {QStringLiteral("RN"), QStringLiteral("Rio Grande do Norte")},
        {QStringLiteral("RS"), QStringLiteral("Rio Grande do Sul")},
        {QStringLiteral("RO"), QStringLiteral("Rondônia")},
        {QStringLiteral("RR"), QStringLiteral("Roraima")},
        {QStringLiteral("SC"), QStringLiteral("Santa Catarina")},
        {QStringLiteral("SP"), QStringLiteral("São Paulo")},
        {QStringLiteral("SE"), QStringLiteral("Sergipe")},
        {QStringLiteral("TO"), QStringLiteral("Tocantins")}};
    return lista;
}

RuaDigitada::RuaDigitada(const QString &cidade, const QString &uf, QWidget *parent)
    : QDialog(parent), ui(new Ui::RuaDigitada)
{
    ui->setupUi(this);
    for (const auto &e : estados())
        ui->comboBox_uf->addItem(e.second, e.first);
    // findData gives -1 for an abbreviation not in the list, and index -1 clears the selection,
    // which the Ok handler then refuses.
    ui->comboBox_uf->setCurrentIndex(ui->comboBox_uf->findData(uf));
    ui->lineEdit_cidade->setText(cidade);
}

RuaDigitada::~RuaDigitada()
{
    delete ui;
}

void RuaDigitada::on_pushButton_ok_clicked()
{
    // simplified() trims the ends and collapses inner runs of blanks, so a field holding only
    // spaces counts as empty in the checks below.
    const QString cidade = ui->lineEdit_cidade->text().simplified();
    const QString rua = ui->lineEdit_rua->text().simplified();
    const QString bairro = ui->lineEdit_bairro->text().simplified();
    QString cep = ui->lineEdit_cep->text();
    // Punctuation and spaces are dropped before counting: "01310-100" and "01310 100" both become
    // the eight digits "01310100".
    cep.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    QString erro;
    // Only the first failed check is reported, in this order, so the user corrects one field at a
    // time.
    if (ui->comboBox_uf->currentIndex() < 0)
        erro = QStringLiteral("Escolha o estado da rua.");
    else if (cidade.isEmpty())
        erro = QStringLiteral("Digite a cidade da rua.");
    else if (rua.isEmpty())
        erro = QStringLiteral("Digite o nome da rua (com o tipo: Rua, Avenida, ...).");
    else if (bairro.isEmpty())
        erro = QStringLiteral("Digite o bairro da rua.");
    else if (cep.size() != 8)
        erro = QStringLiteral("O CEP deve ter 8 dígitos.");
    if (!erro.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Digitar Rua"), erro);
        // The dialog stays open with the typed text, and the result members keep what they held.
        return;
    }
    m_estado = ui->comboBox_uf->currentText();
    // The complement is the one field taken unchecked, so it may be empty. The CEP gets its hyphen
    // back here: "01310100" is stored as "01310-100".
    m_rua = QJsonObject{{QStringLiteral("logradouro"), rua},
                        {QStringLiteral("complemento"), ui->lineEdit_complemento->text().simplified()},
                        {QStringLiteral("bairro"), bairro},
                        {QStringLiteral("localidade"), cidade},
                        {QStringLiteral("uf"), ui->comboBox_uf->currentData().toString()},
                        {QStringLiteral("cep"), cep.left(5) + QLatin1Char('-') + cep.mid(5)}};
    accept();
}

void RuaDigitada::on_pushButton_cancelar_clicked()
{
    reject();
}
