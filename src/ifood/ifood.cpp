// The iFood settings screen: opening from the first `ifood` row and saving it.

#include "ifood/ifood.h"
#include "ui_ifood.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_integracao.h"
#include "ifood/registro.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Columns of "select * from ifood".
enum ColunaIfood {
    // Cells are read by these positions, so they must match the table's own column order: a column
    // put in the middle of `ifood` shifts what carregar() reads. Position 8 is not read here.
    colId = 0,
    colClientId = 1,
    colClientSecret = 2,
    colUsername = 3,
    colPassword = 4,
    colMerchantId = 5,
    colHostname = 6,
    colAtivo = 7,
    colRoundMode = 9,
    colTaxa = 10
};

} // namespace

iFood::iFood(QWidget *parent) : QDialog(parent), ui(new Ui::iFood)
{
    ui->setupUi(this);
    model = new QSqlQueryModel(this);
    carregar();
}

iFood::~iFood()
{
    delete ui;
}

// Needs the model already created. When no row is read, idIfood stays 0, which later makes
// gravarLinha() insert instead of update; the settings kept by tag are read in both cases.
void iFood::carregar()
{
    ui->label_hostname->setText(gHostName);
    if (QueryUtility::LerIfood(model)) {
        auto celula = [this](int coluna) { return model->index(0, coluna).data(); };
        idIfood = celula(colId).toInt();
        ui->lineEdit_clientid->setText(celula(colClientId).toString());
        // The two secrets are stored through Segredo::guardar() in gravarLinha(), so they have to
        // be turned back here before they are shown; otherwise the next save would pass the stored
        // form through it again.
        ui->lineEdit_clientsecret->setText(Segredo::revelar(celula(colClientSecret).toString()));
        ui->lineEdit_username->setText(celula(colUsername).toString());
        ui->lineEdit_password->setText(Segredo::revelar(celula(colPassword).toString()));
        ui->lineEdit_merchantid->setText(celula(colMerchantId).toString());
        ui->checkBox_ativo->setChecked(celula(colAtivo).toInt() != 0);
        ui->lineEdit_conveniencia->setText(celula(colTaxa).toString());
        // These two come from the session's globals, not from the row just read.
        ui->lineEdit_authCode->setText(gIfoodAuthCode);
        ui->lineEdit_authCodeVerifier->setText(gIfoodAuthVerifier);
        // Anything but 0 counts as 1: a stored 2 selects the second button. arredonda is set by
        // hand because setChecked() does not emit clicked(), so the two radio slots do not run
        // here.
        arredonda = celula(colRoundMode).toInt() == 0 ? 0 : 1;
        (arredonda == 0 ? ui->radioButton_10 : ui->radioButton_50)->setChecked(true);
        // A row of no station offers no empty choice: this one is the only one then.
        const QString host = celula(colHostname).toString();
        if (!host.isEmpty() && host != gHostName)
            ui->comboBox_hostname->addItem(host);
        ui->label_status->setText(gStatusIfood);
    }
    ui->comboBox_hostname->addItem(gHostName);

    QString chkItem;
    QueryUtility::LerConfig(TagConfig::ifoodChkItem, &chkItem);
    ui->checkBox_chkitem->setChecked(!chkItem.isEmpty() && chkItem != QLatin1String("0"));

    QueryUtility::LerConfig(TagConfig::versaoApiIfood, &gVersaoApiIfood);
    // Text that is no number converts to 0 and so leaves the box clear, as the "3" written by
    // on_checkBox_v2021_clicked() does.
    ui->checkBox_v2021->setChecked(gVersaoApiIfood.toInt() == 4);

    StatusAlarm();
}

void iFood::on_radioButton_10_clicked()
{
    arredonda = 0;
}

void iFood::on_radioButton_50_clicked()
{
    arredonda = 1;
}

// A field of blanks is no value: it would be stored empty.
bool iFood::camposCompletos() const
{
    // Just the credentials and the store id are required; commission, authorisation code and
    // verifier may stay empty. The trimming matches lerGlobais(), which keeps the trimmed text.
    for (const QLineEdit *campo : {ui->lineEdit_clientid, ui->lineEdit_clientsecret,
                                   ui->lineEdit_username, ui->lineEdit_password,
                                   ui->lineEdit_merchantid}) {
        if (campo->text().trimmed().isEmpty())
            return false;
    }
    return true;
}

// Must run before gravarLinha(), which binds these globals and does not look at the fields.
void iFood::lerGlobais()
{
    gIfoodAtivo = ui->checkBox_ativo->isChecked();
    gIfoodClientId = ui->lineEdit_clientid->text().trimmed();
    gIfoodClientSecret = ui->lineEdit_clientsecret->text().trimmed();
    gIfoodUsuario = ui->lineEdit_username->text().trimmed();
    gIfoodSenha = ui->lineEdit_password->text().trimmed();
    gIfoodMerchantId = ui->lineEdit_merchantid->text().trimmed();
    gIfoodAuthCode = ui->lineEdit_authCode->text().trimmed();
    gIfoodAuthVerifier = ui->lineEdit_authCodeVerifier->text().trimmed();
    // Text that is not a whole number gives 0: "12" is kept as 12, while "12,5" or an empty field
    // becomes 0.
    gIfoodTaxa = ui->lineEdit_conveniencia->text().trimmed().toInt();
    gIfoodArredonda = arredonda;
    gIfoodHost = ui->comboBox_hostname->currentText().trimmed();
}

void iFood::on_pushButton_salvar_clicked()
{
    if (!camposCompletos()) {
        QMessageBox::critical(this, QStringLiteral("Formuário iFood"),
                              QStringLiteral("Favor completar formulário!"));
        return;
    }
    // With no row, or a row of no station, this is empty and nothing is asked.
    const QString hostLinha = model->index(0, colHostname).data().toString();
    if (!hostLinha.isEmpty() && hostLinha != gHostName
        && !confirmar(QStringLiteral("Trocar Hostname"),
                      QStringLiteral("Quer trocar [%1] por [%2]").arg(hostLinha, gHostName)))
        return;

    // The session follows the new settings whether or not the row is written.
    lerGlobais();
    QString erro;
    if (!gravarLinha(&erro)) {
        qCWarning(lcIfood) << "iFood: configuração não gravada" << erro;
        QMessageBox::critical(this, QStringLiteral("Configuração iFood"),
                              Conexao::mensagemFalhaGravacao());
    }
}

// Both statements use the same placeholder names, so one block of binds serves them; the key is
// bound apart, as the insert has no :id_ifood. A placeholder added to the shared block has to
// appear in both.
bool iFood::gravarLinha(QString *erro)
{
    QSqlQuery query;
    if (idIfood != 0) {
        // token and rftoken are left out, so saving the settings keeps the tokens already stored;
        // a new row starts them as a single blank.
        query.prepare(QStringLiteral(
            "update ifood  set client_id=:client_id, client_secret=:client_secret,"
            " username=:username, password=:password, merchant_id=:merchant_id,"
            " hostname=:hostname, ativo=:ativo, round_mode=:round, taxa=:taxa,"
            " authCode=:authCode,authCodeVerifier=:authCodeVerifier where id_ifood=:id_ifood"));
        query.bindValue(QStringLiteral(":id_ifood"), idIfood);
    } else {
        query.prepare(QStringLiteral(
            "insert into ifood (client_id, client_secret, username, password, merchant_id,"
            " hostname, ativo, round_mode, taxa, authCode, authCodeVerifier, token, rftoken)"
            " values (:client_id, :client_secret, :username, :password, :merchant_id,"
            " :hostname, :ativo, :round, :taxa, :authCode, :authCodeVerifier, ' ', ' ')"));
    }
    query.bindValue(QStringLiteral(":client_id"), gIfoodClientId);
    query.bindValue(QStringLiteral(":client_secret"), Segredo::guardar(gIfoodClientSecret));
    query.bindValue(QStringLiteral(":username"), gIfoodUsuario);
    query.bindValue(QStringLiteral(":password"), Segredo::guardar(gIfoodSenha));
    query.bindValue(QStringLiteral(":merchant_id"), gIfoodMerchantId);
    query.bindValue(QStringLiteral(":hostname"), gIfoodHost);
    query.bindValue(QStringLiteral(":ativo"), gIfoodAtivo ? 1 : 0);
    query.bindValue(QStringLiteral(":round"), gIfoodArredonda);
    query.bindValue(QStringLiteral(":taxa"), gIfoodTaxa);
    query.bindValue(QStringLiteral(":authCode"), gIfoodAuthCode);
    query.bindValue(QStringLiteral(":authCodeVerifier"), gIfoodAuthVerifier);
    // On failure idIfood is left as it was, so a refused insert is tried as an insert again at the
    // next save.
    if (!query.exec()) {
        *erro = query.lastError().text();
        return false;
    }
    // The next save updates the row just made instead of adding another.
    if (idIfood == 0)
        idIfood = query.lastInsertId().toInt();
    return true;
}
