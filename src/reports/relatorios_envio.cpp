// The consumption reports' CSV files and Telegram texts.

#include "reports/relatorios.h"
#include "ui_relatorios.h"

#include "core/globais.h"
#include "messaging/envioempartes.h"
#include "reports/gravacaocsv.h"
#include "reports/textosconsumo.h"
#include "widgets/botoesdesligados.h"

#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

const QString kTitulo = QStringLiteral("Relatório de Faturamento");
const QString kLegendaPasta = QStringLiteral("Procurando diretório para gravar itensvendidos.csv");
// Day and month without separators, fit for a file name: 5 to 12 March gives "0503_1203".
const QString kDiaMes = QStringLiteral("ddMM");

} // namespace

// The bot waits for each reply in a loop that still delivers clicks.
class Relatorios::EnvioEmCurso : public BotoesDesligados
{
public:
    // Covers the CSV buttons as well as the two that send, so no other report can be started from
    // a click delivered during the wait.
    explicit EnvioEmCurso(Ui::Relatorios *ui)
        : BotoesDesligados({ui->pushButton_celularmenu, ui->pushButton_celularingred,
                            ui->pushButton_csvmenu, ui->pushButton_csvingred})
    {
    }
};

void Relatorios::on_pushButton_csvmenu_clicked()
{
    // Both functions run before gravarEmPasta returns, so capturing this is enough. The result is
    // not needed here, as the user has already been told.
    GravacaoCsv::gravarEmPasta(
        this, kLegendaPasta,
        [this](const QString &pasta) {
            return QStringLiteral("%1/consumoitemmenu_%2_%3.csv")
                .arg(pasta, inicio.toString(kDiaMes), fim.toString(kDiaMes));
        },
        [this] { return linhasCsvItensConsumo(modelItens, inicio, fim); });
}

void Relatorios::on_pushButton_csvingred_clicked()
{
    // Same path as the items file, with the rows taken from the ingredients model.
    GravacaoCsv::gravarEmPasta(
        this, kLegendaPasta,
        [this](const QString &pasta) {
            return QStringLiteral("%1/consumoingredientes_%2_%3.csv")
                .arg(pasta, inicio.toString(kDiaMes), fim.toString(kDiaMes));
        },
        [this] { return linhasCsvIngredientesConsumo(modelIngredientes, inicio, fim); });
}

void Relatorios::on_pushButton_celularmenu_clicked()
{
    // Without a chat or a bot nothing is built or sent; the user gets the same message as for a
    // failed sending.
    if (gTelegramUsuario.isEmpty() || !bot) {
        QMessageBox::critical(this, kTitulo, QStringLiteral("Erro no envio do relatório para o seu celular!"));
        return;
    }
    // Lives until the method returns, so it also spans the closing message.
    EnvioEmCurso emCurso(ui);
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    montarTextoItensConsumo(modelItens, inicio, fim, envio);
    envio.enviar();
    // One failed part is enough to report the whole sending as failed.
    if (envio.falhas() > 0)
        QMessageBox::critical(this, kTitulo, QStringLiteral("Erro no envio do relatório para o seu celular!"));
    else
        QMessageBox::information(this, kTitulo, QStringLiteral("O relatório foi enviado para o seu celular!"));
}

void Relatorios::on_pushButton_celularingred_clicked()
{
    // The inner block ends the guard before the message box opens, so the flag has to be declared
    // outside it. The bot and the chat are passed on unchecked; the returned flag alone picks the
    // message.
    bool enviado = false;
    {
        EnvioEmCurso emCurso(ui);
        enviado = enviarRelatorioIngredientes(conexao, inicio, fim, bot, gTelegramUsuario);
    }
    if (enviado)
        QMessageBox::information(this, kTitulo, QStringLiteral("O relatório foi enviado para o seu celular!"));
    else
        QMessageBox::critical(this, kTitulo, QStringLiteral("Erro no envio do relatório para o seu celular!"));
}
