// The five reports of the sales analysis sent to the logged user's Telegram
// chat: what the screen shows, cut into messages of 30 rows.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/globais.h"
#include "messaging/envioempartes.h"
#include "reports/textosanalise.h"
#include "widgets/botoesdesligados.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSqlQueryModel>

namespace {

const QString kErroEnvio = QStringLiteral("Erro no envio do relatório para o seu celular!");
const QString kEnviado = QStringLiteral("O relatório foi enviado para o seu celular!");

// The title block, then the rows counted for the cut into parts; the rest
// goes last.
void enviarEmLinhas(Telegram::EnvioEmPartes &envio, const TextoEmLinhas &texto)
{
    envio.acrescentar(texto.titulo);
    for (int i = 0; i < texto.linhas.size(); ++i)
        envio.linha(i, texto.linhas.at(i));
    envio.enviar();
}

} // namespace

// The bot waits for each reply in a loop that still delivers clicks: the
// report buttons stay off until the run has told the user its outcome.
class AnaliseVendas::EnvioEmCurso : public BotoesDesligados
{
public:
    explicit EnvioEmCurso(Ui::AnaliseVendas *ui)
        : BotoesDesligados({ui->pushButton_diariotelegram, ui->pushButton_senditens,
                            ui->pushButton_sendfaturamento, ui->pushButton_vendasCelular,
                            ui->pushButton_naoVendasCelular})
    {
    }
};

// Without a Telegram id or a bot nothing is sent: the box says so.
bool AnaliseVendas::podeEnviar(const QString &titulo, const QString &semTelegram)
{
    if (gTelegramUsuario.isEmpty()) {
        QMessageBox::critical(this, titulo, semTelegram);
        return false;
    }
    if (!bot) {
        QMessageBox::critical(this, titulo, kErroEnvio);
        return false;
    }
    return true;
}

// A piece the Bot API refused makes the whole report a failure.
void AnaliseVendas::concluirEnvio(const Telegram::EnvioEmPartes &envio, const QString &titulo,
                                  bool anunciar)
{
    if (envio.falhas() > 0)
        QMessageBox::critical(this, titulo, kErroEnvio);
    else if (anunciar)
        QMessageBox::information(this, titulo, kEnviado);
}

void AnaliseVendas::on_pushButton_diariotelegram_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Vendas");
    if (!podeEnviar(titulo, kErroEnvio))
        return;
    EnvioEmCurso emCurso(ui);
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    envio.acrescentar(textoResultadoDiario(resumo, dataInicial.date(), dataFinal.date(), gTipoLoja == 1));
    envio.enviar();
    concluirEnvio(envio, titulo, true);
}

void AnaliseVendas::on_pushButton_senditens_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    const QVector<ItemVendido> itens = itensVendidos(modelItensVendidos);
    if (itens.isEmpty() || !podeEnviar(titulo, kErroEnvio))
        return;
    EnvioEmCurso emCurso(ui);
    const TextoEmLinhas texto = textoItensTelegram(itens, dataInicial.date(), dataFinal.date());
    textoRelatorio = texto.titulo;
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    enviarEmLinhas(envio, texto);
    concluirEnvio(envio, titulo, true);
}

void AnaliseVendas::on_pushButton_sendfaturamento_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    if (!podeEnviar(titulo, QStringLiteral("Usuário não possui TelegramID cadastrado!")))
        return;
    EnvioEmCurso emCurso(ui);
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    envio.acrescentar(textoFaturamento(faturamento, medias, dataInicial.date(), dataFinal.date()));
    envio.enviar();
    // The withdrawals count their own pieces.
    enviarEmLinhas(envio, textoRetiradas(retiradasDoModelo(modelRetiradas)));
    concluirEnvio(envio, titulo, true);
}

void AnaliseVendas::on_pushButton_vendasCelular_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Vendas");
    if (modelUltimoAno->rowCount() == 0 || !podeEnviar(titulo, kErroEnvio))
        return;
    EnvioEmCurso emCurso(ui);
    const TextoEmLinhas texto = textoUltimoAno(vendasDoModelo(modelUltimoAno));
    textoRelatorio = texto.titulo;
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    enviarEmLinhas(envio, texto);
    concluirEnvio(envio, titulo, false);
}

void AnaliseVendas::on_pushButton_naoVendasCelular_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    if (modelNaoVendidos->rowCount() == 0 || !podeEnviar(titulo, kErroEnvio))
        return;
    EnvioEmCurso emCurso(ui);
    const TextoEmLinhas texto = textoNaoVendidos(naoVendidosDoModelo(modelNaoVendidos));
    textoRelatorio = texto.titulo;
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    enviarEmLinhas(envio, texto);
    concluirEnvio(envio, titulo, false);
}
