// The screen's 100 ms status poll: alarms and status labels of the control
// panel, tray notices, the closing sequence, the menu buttons, the uptime
// reminder and the catalogue search as you type.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_cart.h"
#include "ifood/catalogo.h"
#include "online/lojaonline.h"
#include "printing/gerenciadorimpressao.h"
#include "sales/registro.h"
#include "widgets/telas.h"

#include <QApplication>
#include <QSqlQueryModel>

namespace {

const QString kAvailable = QStringLiteral("AVAILABLE");
const qint64 kIntervaloBancoMs = 1000;

QString estiloLabel(const char *fundo, const char *texto)
{
    return QStringLiteral("QLabel { background-color : %1; color : %2; }")
        .arg(QLatin1String(fundo), QLatin1String(texto));
}

QString estiloBotao(const char *fundo)
{
    return QStringLiteral("QPushButton{ background-color: %1 }").arg(QLatin1String(fundo));
}

} // namespace

void Venda::SearchItem()
{
    // On the window's thread every 100 ms: a locked table waits for no one.
    Conexao::SemEsperaDeBloqueio semEspera;
    const QDateTime agora = Relogio::agora();

    // Closing.
    if (estadoFechamento == 1) {
        msgFechando.setWindowTitle(QStringLiteral("Fechando Sistema"));
        msgFechando.setText(QStringLiteral("Fechando Pratolivre. Aguarde..."));
        msgFechando.setStandardButtons(QMessageBox::NoButton);
        msgFechando.setWindowModality(Qt::ApplicationModal);
        msgFechando.show();
        // The call waits in an event loop where further ticks run: the state
        // moves first, and the five seconds count from its end.
        estadoFechamento = 2;
        horaFechamento = QDateTime();
        atualizaStatusApi(gIdPizzaria, 0);
        horaFechamento = Relogio::agora();
    } else if (estadoFechamento == 2 && horaFechamento.isValid()
               && horaFechamento.secsTo(agora) > 4) {
        encerrarAplicacao();
    }

    const int minuto = agora.time().minute();
    const QString textoImpressora =
        QStringLiteral("%1: %2").arg(gImpressoraDesligada, QStringLiteral("Impressora Desligada!!!"));

    checarItensIfood(&checarIfood);

    // Online-service switch.
    if (gOnlineAtivo) {
        ui->pushButton_plivonoff->setText(gOnlineAberto ? QStringLiteral("PLivre-ON")
                                                        : QStringLiteral("PLivre-OFF"));
        ui->pushButton_plivonoff->setStyleSheet(estiloBotao(gOnlineAberto ? "green" : "red"));
    }

    mostrarErros(textoImpressora);
    mostrarPedidosOnline(textoImpressora);
    if (gHostName == gIfoodHost)
        mostrarEstadoIfood(agora);
    decidirBotoesCardapio();

    // Uptime reminder, at most once a minute and one box at a time. A
    // minute seen by a tick run while the box was open stays seen.
    bool minutoRegistrado = false;
    if (minuto != minutoVerificado && minutoVerificado >= 0) {
        minutoVerificado = minuto;
        minutoRegistrado = true;
        if (gInicioPrograma.isValid() && gInicioPrograma.secsTo(agora) > 86399
            && !lembreteAberto) {
            lembreteAberto = true;
            QMessageBox::information(this, QStringLiteral("Reinício"),
                                     QStringLiteral("O sistema está aberto há mais de 24hs.\n"
                                                    "Feche o sistema e entre novamente"));
            lembreteAberto = false;
        }
    }

    // Print server; jobs left queued are never "Ok".
    const QString parada = motivoImpressaoParada();
    if (!gSocketOk && !parada.isEmpty()) {
        ui->label_errotcpserver->setText(parada);
        ui->label_errotcpserver->setStyleSheet(estiloLabel("red", "blue"));
    } else if (!gSocketOk) {
        ui->label_errotcpserver->setText(QStringLiteral("Servidor de Impressão Ok"));
        ui->label_errotcpserver->setStyleSheet(estiloLabel("green", "black"));
    } else {
        avisarBandeja(QStringLiteral("Servidor de Impressão"),
                      QStringLiteral("Erro no servidor de Impressão!!!"), 20);
        ui->label_errotcpserver->setText(QStringLiteral("Erro no Servidor de Impressão!!!"));
        ui->label_errotcpserver->setStyleSheet(estiloLabel("red", "blue"));
    }

    mostrarEstadoBanco();

    if (!minutoRegistrado)
        minutoVerificado = minuto;

    pesquisarAoDigitar();
}

// Whether the server answers, as the station's checker last found it (no
// statement runs here), looked at every second.
// The service page repeats the panel's alarm, shown only while the server is out.
void Venda::mostrarEstadoBanco()
{
    if (verificacaoBanco.isValid() && !verificacaoBanco.hasExpired(kIntervaloBancoMs))
        return;
    verificacaoBanco.start();
    // Gone, or refusing this station (with what to do): red with its sentence.
    const QString alarme = Conexao::alarmeServidor();
    const bool responde = alarme.isEmpty();
    for (QLabel *label : {ui->label_bancodados, ui->label_bancodados_2}) {
        if (responde) {
            label->setText(QStringLiteral("Banco de Dados Ok"));
            label->setStyleSheet(estiloLabel("green", "black"));
        } else {
            label->setText(alarme);
            label->setStyleSheet(estiloLabel("red", "blue"));
        }
    }
    ui->label_bancodados_2->setHidden(responde);
}

// The error label; the lost-connection box comes once per loss. Printing
// stopped for the logged user is said once, on the print line.
void Venda::mostrarErros(const QString &textoImpressora)
{
    QLabel *label = ui->label_msgerror;
    if (gErroImpressora & 1) {
        label->setText(textoImpressora);
        return;
    }
    if (gOnlineDbEstado == 0 && gIfoodEstado == 0) {
        label->clear();
        label->setStyleSheet(estiloLabel("green", "black"));
        return;
    }
    label->setText(QStringLiteral("ERRO PRATOLIVRE!!!"));
    if (gOnlineDbEstado != 2 && gIfoodEstado != 0)
        label->setText(gIfoodEstado == 4 ? QStringLiteral("ERRO PRATOLIVRE!!!")
                                         : QStringLiteral("ERRO IFOOD!!!"));
    label->setStyleSheet(estiloLabel("red", "blue"));
    if (gOnlineDbEstado == 2 && gOnlineErro) {
        gOnlineErro = false;
        QMessageBox::critical(this, QStringLiteral("ERRO!!!!"),
                              QStringLiteral("ERRO - Pratolivre FECHADO!\nVerifique sua Internet!!!"));
    }
}

// New external orders.
void Venda::mostrarPedidosOnline(const QString &textoImpressora)
{
    if (!gPedidoNovo) {
        ui->pushButton_atendonline->setStyleSheet(estiloBotao("green"));
        if (gErroImpressora != 0)
            avisarBandeja(QStringLiteral("Impressora"), textoImpressora, 20);
        ui->label_msgonline->clear();
        ui->label_msgonline->setStyleSheet(estiloLabel("white", "black"));
        return;
    }
    ui->label_msgonline->setText(QStringLiteral("PEDIDO ONLINE!!!"));
    ui->label_msgonline->setStyleSheet(estiloLabel("yellow", "black"));
    if (!(gLojaConfig & 0x20)) {
        avisarBandeja(QStringLiteral("Pedido Online"),
                      QStringLiteral("Chegou pedido online que requer aprovação!"), 20);
        ui->pushButton_atendonline->setStyleSheet(estiloBotao("yellow"));
    }
}

// iFood, on the station that polls it.
void Venda::mostrarEstadoIfood(const QDateTime &agora)
{
    if (!gIfoodAtivo) {
        ui->pushButton_atendonline->setStyleSheet(estiloBotao("green"));
        return;
    }
    if (gStatusIfood != kAvailable) {
        ui->label_ifoodpooling->clear();
        return;
    }
    if (gVersaoApiIfood.toInt() == 4) {
        if (!gIfoodDisponivel || gIfoodEstado != 0) {
            ui->pushButton_atendonline->setStyleSheet(estiloBotao("red"));
            avisarBandeja(QStringLiteral("IFOOD"),
                          QStringLiteral("O IFOOD encontra-se fechado para pedidos ou apresenta "
                                         "erro."),
                          30);
        } else {
            ui->label_ifoodpooling->setText(QStringLiteral("iFood: %1").arg(gIfoodMsgStatus));
        }
    }
    if (gIfoodUltimoPolling > ultimoPollingIfood)
        ultimoPollingIfood = gIfoodUltimoPolling;
    if (gIfoodUltimoPolling.isValid() && gIfoodUltimoPolling.secsTo(agora) > 70)
        avisarBandeja(QStringLiteral("Erro Inesperado"),
                      QStringLiteral("O Sistema sofreu um erro inesperado, provavelmente devido "
                                     "à\nfalhas de internet. Por favor, reinicie o programa e, "
                                     "persistindo\no problema, contacte admin."),
                      20);
}

// The menu buttons, once the store is known to the online service.
void Venda::decidirBotoesCardapio()
{
    if (!((!idPizzariaLido && gIdPizzaria != 0) || gOnlineApiOk))
        return;
    idPizzariaLido = true;
    bool cardapio = true;
    if (gIfoodHost.isEmpty() && gOnlineToken.isEmpty()) {
        ui->pushButton_atendonline->setEnabled(false);
    } else if (gHostName != gIfoodHost && gHostName != gOnlineToken) {
        cardapio = false;
        ui->pushButton_atendonline->setEnabled(false);
    }
    if (gOnlineApiOk)
        cardapio = true;
    ui->pushButton_ativar->setEnabled(cardapio);
    ui->pushButton_alterarcardapio->setEnabled(cardapio);
}

// Search as you type: once per distinct text, after five still ticks.
void Venda::pesquisarAoDigitar()
{
    const QString texto = ui->lineEdit_filtrar_2->text();
    if (texto != filtroAnterior) {
        filtroAnterior = texto;
        contadorFiltro = 0;
        return;
    }
    if (contadorFiltro <= 4)
        ++contadorFiltro;
    if (contadorFiltro <= 4 || texto == filtroPesquisado)
        return;
    filtroPesquisado = texto;
    buscarCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                   ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2);
    ui->tableView_cardapio_2->selectRow(0);

    // Clothing shop: a scanned code that finds one entry goes straight to the cart.
    if (modelCardapio->rowCount() != 1 || gTipoLoja != 1)
        return;
    const int idCardapio = modelCardapio->index(0, 0).data().toInt();
    const double preco = modelCardapio->index(0, 5).data().toDouble();
    if (!QueryUtility::InsertCart(gIdUsuario, idCardapio, 1, QStringLiteral(""), preco, gHostName, true)) {
        qCWarning(lcVendas) << "leitura de código: item não entrou no carrinho" << idCardapio;
        return;
    }
    atualizarCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2,
                      ui->label_valorentrega_2, ui->label_valor_2);
    ui->lineEdit_filtrar_2->clear();
}

// The iFood products without a PDV code, and the codes that match no price,
// once per opening of the screen.
void Venda::checarItensIfood(bool *check)
{
    if (!*check || !gIfoodAtivo || ifoodChkItem == QLatin1String("0")
        || gVersaoApiIfood.toInt() < 4)
        return;
    *check = false;
    QStringList codigos;
    QStringList ids;
    QStringList nomes;
    iFood_getAllProducts(codigos, ids, nomes);
    QMessageBox::critical(this, QStringLiteral("Itens no iFood sem código PDV"),
                          listarSemCodigo(nomes, codigos));
    QMessageBox::critical(this, QStringLiteral("Itens iFood não encontrados local"),
                          QueryUtility::GravarUuidPrecos(nomes, codigos, ids));
}

void Venda::iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes)
{
    ::iFood_getAllProducts(codigos, ids, nomes);
}

void Venda::encerrarAplicacao()
{
    qCInfo(lcVendas) << "fechando o sistema";
    QApplication::quit();
}

void Venda::avisarBandeja(const QString &titulo, const QString &texto, int periodo)
{
    avisoBandeja(trayIcon, titulo, texto, periodo);
}
