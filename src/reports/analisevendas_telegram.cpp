// The five reports of the sales analysis sent to the logged user's Telegram
// chat: what the screen shows, cut into messages of 30 rows.

#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "messaging/envioempartes.h"
#include "reports/curvaabc.h"
#include "widgets/botoesdesligados.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSqlQueryModel>

namespace {

const QString kErroEnvio = QStringLiteral("Erro no envio do relatório para o seu celular!");
const QString kEnviado = QStringLiteral("O relatório foi enviado para o seu celular!");

QString numeroLinha(int i)
{
    return QString::number(i + 1).rightJustified(3, QLatin1Char(' '));
}

QString celula(const QSqlQueryModel *m, int linha, int coluna)
{
    return m->index(linha, coluna).data().toString();
}

double valorCelula(const QSqlQueryModel *m, int linha, int coluna)
{
    return m->index(linha, coluna).data().toDouble();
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
    const bool vestuario = gTipoLoja == 1;
    QString texto = QStringLiteral("Resultado de vendas\n");
    texto += QStringLiteral("Período: %1 até %2\n\n")
                 .arg(dataInicial.toString(QStringLiteral("dd/MM")),
                      dataFinal.toString(QStringLiteral("dd/MM")));
    texto += vestuario ? QStringLiteral("Data|Dinheiro|Cartão|Carnê|Total\n")
                       : QStringLiteral("Data|Dinheiro|Cartão|Total|S@T\n");
    texto += QStringLiteral("\nTotal das vendas no período\n");
    texto += QStringLiteral("Total Dinheiro: R$ %1\n").arg(dinheiro(totalDinheiro));
    texto += QStringLiteral("Total Cartão: R$ %1\n").arg(dinheiro(totalCartao));
    if (vestuario)
        texto += QStringLiteral("Total Carnê: R$ %1\n").arg(dinheiro(totalCarne));
    texto += QStringLiteral("Total (Período): R$ %1\n\n").arg(dinheiro(totalVendas));
    texto += QStringLiteral("Total S@T: R$ %1\n").arg(dinheiro(totalSat));

    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    envio.acrescentar(texto);
    envio.enviar();
    concluirEnvio(envio, titulo, true);
}

void AnaliseVendas::on_pushButton_senditens_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    QVector<double> valores;
    totalItens = 0;
    for (int i = 0; i < modelItensVendidos->rowCount(); ++i) {
        valores << valorCelula(modelItensVendidos, i, 5);
        totalItens += valores.last();
    }
    if (valores.isEmpty() || !podeEnviar(titulo, kErroEnvio))
        return;
    EnvioEmCurso emCurso(ui);

    textoRelatorio = QStringLiteral("Relatório de itens vendidos no período\n")
        + QStringLiteral("De %1 a %2\n").arg(dataInicial.toString(QStringLiteral("dd/MM/yy")),
                                             dataFinal.toString(QStringLiteral("dd/MM/yy")))
        + QStringLiteral("Faturamento: R$%1\n\n").arg(dinheiro(totalItens))
        + QStringLiteral("Item|Nome|Tam|Qtde|Total(R$)|%|ABC\n");
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    envio.acrescentar(textoRelatorio);
    const QVector<LinhaAbc> curva = curvaAbc(valores);
    const QVector<QChar> letras = letrasAbcTelegram(curva);
    for (int i = 0; i < curva.size(); ++i) {
        const QString linha = QStringLiteral("%1;%2;%3;%4;%5;R$%6;%7%\n")
                                  .arg(numeroLinha(i) + letras.at(i),
                                       celula(modelItensVendidos, i, 0),
                                       celula(modelItensVendidos, i, 1),
                                       celula(modelItensVendidos, i, 2),
                                       celula(modelItensVendidos, i, 3), dinheiro(valores.at(i)),
                                       dinheiro(curva.at(i).percentual));
        envio.linha(i, linha);
    }
    envio.enviar();
    concluirEnvio(envio, titulo, true);
}

QString AnaliseVendas::textoFaturamento()
{
    double subTotal = 0;
    for (int i = 0; i < modelFaturamento->rowCount(); ++i)
        subTotal += valorCelula(modelFaturamento, i, 1);
    const auto reais = [](double v) { return QStringLiteral("R$") + dinheiro(v); };

    QString t = QStringLiteral("Faturamento\n");
    t += QStringLiteral("Período: %1 até %2\n\n")
             .arg(dataInicial.toString(QStringLiteral("dd/MM")),
                  dataFinal.toString(QStringLiteral("dd/MM")));
    t += QStringLiteral("Total Vendas: ") + reais(totalVendas) + QLatin1Char('\n');
    t += QStringLiteral("Total Desconto: ") + reais(totalDescontoSelecao) + QLatin1Char('\n');
    t += QStringLiteral("Total Entregas: ") + reais(totalEntregaSelecao) + QLatin1Char('\n');
    t += QStringLiteral("Sub-Total: ") + reais(subTotal) + QLatin1Char('\n');
    t += QStringLiteral("Descontos iFood: ") + reais(descontoIfood) + QLatin1Char('\n');
    t += QStringLiteral("Despesas: ") + reais(totalDespesas) + QLatin1Char('\n');
    t += QStringLiteral("Contas pagas: ") + reais(contasPagas) + QLatin1Char('\n');
    t += QStringLiteral("Total Faturamento: ")
        + reais(subTotal + descontoIfood - totalDespesas - contasPagas) + QLatin1Char('\n');
    t += QStringLiteral("\niFood\n");
    t += QStringLiteral("Pagamento Online: ") + reais(pagtoOnline) + QLatin1Char('\n');
    t += QStringLiteral("Descontos: ") + reais(descontoIfood) + QLatin1Char('\n');
    t += QStringLiteral("Total: ") + reais(totalIfood) + QLatin1Char('\n');
    t += QStringLiteral("\nPagamentos\n");
    for (int i = 0; i < modelFaturamento->rowCount(); ++i)
        t += nomeModoPagto(modelFaturamento->index(i, 0).data().toInt()).leftJustified(20)
            + QLatin1Char(' ') + reais(valorCelula(modelFaturamento, i, 1)) + QLatin1Char('\n');
    t += QStringLiteral("\nBandeiras\n");
    for (int i = 0; i < modelFaturamentoCartao->rowCount(); ++i)
        t += celula(modelFaturamentoCartao, i, 0).leftJustified(20) + QLatin1Char(' ')
            + reais(valorCelula(modelFaturamentoCartao, i, 1)) + QLatin1Char('\n');
    t += QStringLiteral("\nInformações\n");
    t += QStringLiteral("Ticket Médio (fone): %1 (%2 pedidos)\n")
             .arg(reais(medias.mediaFone()))
             .arg(medias.fone);
    t += QStringLiteral("Ticket Médio (mesa): %1 (%2 pessoas em %3 ocorrências)\n")
             .arg(reais(medias.mediaMesa()))
             .arg(medias.pessoasMesa)
             .arg(medias.mesa);
    t += QStringLiteral("Ticket Médio (comanda): %1 (%2 ocorrências)\n")
             .arg(reais(medias.mediaComanda()))
             .arg(medias.comanda);
    t += QStringLiteral("Média Geral: %1 (%2 ocorrências)\n")
             .arg(reais(medias.mediaGeral()))
             .arg(medias.geral);
    t += QStringLiteral("Total Pessoas: %1\n").arg(medias.pessoas());
    return t;
}

void AnaliseVendas::on_pushButton_sendfaturamento_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    if (!podeEnviar(titulo, QStringLiteral("Usuário não possui TelegramID cadastrado!")))
        return;
    EnvioEmCurso emCurso(ui);
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    envio.acrescentar(textoFaturamento());
    envio.enviar();
    // The withdrawals count their own pieces.
    for (int k = 0; k < modelRetiradas->rowCount(); ++k) {
        if (k == 0)
            envio.acrescentar(QStringLiteral("\nRetiradas\n"));
        const QDateTime quando =
            QDateTime::fromSecsSinceEpoch(modelRetiradas->index(k, 0).data().toLongLong());
        envio.linha(k, QStringLiteral("%1 %2 R$ %3 %4\n")
                           .arg(quando.toString(QStringLiteral("dd/MM/yy hh:mm")),
                                celula(modelRetiradas, k, 1).rightJustified(20),
                                dinheiro(valorCelula(modelRetiradas, k, 2)),
                                celula(modelRetiradas, k, 3)));
    }
    envio.enviar();
    concluirEnvio(envio, titulo, true);
}

void AnaliseVendas::on_pushButton_vendasCelular_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Vendas");
    if (modelUltimoAno->rowCount() == 0 || !podeEnviar(titulo, kErroEnvio))
        return;
    EnvioEmCurso emCurso(ui);
    textoRelatorio = QStringLiteral("Relatório de Vendas (12 meses)\n")
        + QStringLiteral("Item|Nome|Menu|Preço(R$)|Qtde\n");
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    envio.acrescentar(textoRelatorio);
    for (int i = 0; i < modelUltimoAno->rowCount(); ++i)
        envio.linha(i, QStringLiteral("%1;%2;%3;R$%4;%5\n")
                           .arg(numeroLinha(i), celula(modelUltimoAno, i, 0),
                                celula(modelUltimoAno, i, 1),
                                dinheiro(valorCelula(modelUltimoAno, i, 3)),
                                celula(modelUltimoAno, i, 2)));
    envio.enviar();
    concluirEnvio(envio, titulo, false);
}

void AnaliseVendas::on_pushButton_naoVendasCelular_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    if (modelNaoVendidos->rowCount() == 0 || !podeEnviar(titulo, kErroEnvio))
        return;
    EnvioEmCurso emCurso(ui);
    textoRelatorio = QStringLiteral("Relatório de itens não vendidos\n")
        + QStringLiteral("Item|Nome|Menu|Preço(R$)\n");
    Telegram::EnvioEmPartes envio(bot, gTelegramUsuario);
    envio.acrescentar(textoRelatorio);
    for (int i = 0; i < modelNaoVendidos->rowCount(); ++i)
        envio.linha(i, QStringLiteral("%1;%2;%3;R$%4\n")
                           .arg(numeroLinha(i), celula(modelNaoVendidos, i, 0),
                                celula(modelNaoVendidos, i, 1),
                                dinheiro(valorCelula(modelNaoVendidos, i, 2))));
    envio.enviar();
    concluirEnvio(envio, titulo, false);
}
