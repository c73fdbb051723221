// Start-up settings of the main window: what its constructor copies from
// `config`, `loja` and the station rows into the session globals.
#include "app/principal.h"
#include "app/registro.h"
#include "ui_principal.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/segredo.h"
#include "core/sistema.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_integracao.h"
#include "data/queryutility_sat.h"
#include "fiscal/iniciosat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTcpSocket>
#include <QtDebug>

namespace {

// Store row columns, in the order QueryUtility::LerRestaurante selects them.
enum ColunaLoja {
    lojaNome = 0,
    lojaEndereco = 1,
    lojaNumero = 2,
    lojaFone = 7,
    lojaCnpj = 9,
    lojaConfig = 13,
    lojaQtdeMesas = 16,
    lojaImprimeCupom = 17,
    lojaNumVias = 18,
    lojaTaxaExtraCondo = 19,
    lojaValCouvert = 22,
    lojaLigaCouvert = 23
};

// Columns of "select * from ifood".
enum ColunaIfood {
    ifoodClientId = 1,
    ifoodClientSecret = 2,
    ifoodUsername = 3,
    ifoodPassword = 4,
    ifoodMerchantId = 5,
    ifoodHostname = 6,
    ifoodAtivo = 7,
    ifoodRoundMode = 9,
    ifoodTaxa = 10,
    ifoodAuthCode = 11,
    ifoodAuthVerifier = 12
};

QVariant celula(const QSqlQueryModel &model, int coluna)
{
    return model.index(0, coluna).data();
}

const char *const kFormatoMes = "yyyy-MM";

} // namespace

// Start-up: station, audit, print trigger, CF-e layout.
void Principal::lerConfiguracoesIniciais()
{
    gHostName = Estacao::nomeHostSistema();
    ui->label_hostname->setText(gHostName);
    gTemImpressora = QueryUtility::ExisteImpressoraHost(gHostName);

    gAuditoria = lerConfigInt(TagConfig::auditoriaAtiva) != 0;
    ui->checkBox_auditoria->setChecked(gAuditoria);
    QueryUtility::LerConfig(TagConfig::pastaLog, &gPastaLog);
    if (!gPastaLog.isEmpty())
        ui->pushButton_logAuditoria->setText(gPastaLog);
    QueryUtility::LerConfig(TagConfig::versaoApiIfood, &gVersaoApiIfood);
    QueryUtility::GravarAuditoria(QStringLiteral("Start"));

    const QString colunas = lerConfigTexto(TagConfig::colunasPrtSistema);
    if (!colunas.isEmpty())
        gColunasPrtSistema = colunas.toInt();

    lerModoSpooler();

    QString valor;
    if (QueryUtility::LerConfig(TagConfig::versaoLayoutCfe, &valor) != 0 && !valor.isEmpty())
        gVersaoCfe = valor;
    if (QueryUtility::LerConfig(TagConfig::ambienteSat, &valor) != 0 && !valor.isEmpty())
        gAmbienteSat = valor;
}

void Principal::lerModoSpooler()
{
    gModoSpooler = lerConfigInt(TagConfig::modoImpressao);
    switch (gModoSpooler) {
    case 0: ui->label_modoSpooler->setText(QStringLiteral("Spooler->Tempo")); break;
    case 1: ui->label_modoSpooler->setText(QStringLiteral("Spooler->Evento")); break;
    case 2: ui->label_modoSpooler->setText(QStringLiteral("Spooler->Broker")); break;
    case 3: ui->label_modoSpooler->setText(QStringLiteral("Spooler->Servidor")); break;
    default: break;
    }

    // The cashier's station tells the print server when it queued a job; the
    // server's reply ends each exchange.
    if (gModoSpooler == 3 && gTipoUsuario == 4) {
        QTcpSocket *socket = new QTcpSocket(this);
        gSocket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [socket]() {
            gSocketOk = false;
            socket->close();
        }, Qt::DirectConnection);
    }
}

// The store row, the bot token, business type and nickname.
void Principal::lerLoja()
{
    lerDadosLoja();
    gTokenTelegram = QueryUtility::LerSite();

    gTipoLoja = lerConfigInt(TagConfig::tipoLoja);
    gApelido = QueryUtility::LerApelido(gHostName);
    ui->label_nickname->setText(gApelido);
}

// What the station keeps of the store row: read at the login and at every
// user switch, so a change saved in this run shows to the next user. A failed
// read keeps what the station has.
void Principal::lerDadosLoja()
{
    if (!QueryUtility::LerRestaurante(&login, modelLoja)) {
        qCWarning(lcApp) << "Principal: loja não lida";
        return;
    }
    gQtdeMesas = celula(*modelLoja, lojaQtdeMesas).toInt();
    gImprimeCupom = celula(*modelLoja, lojaImprimeCupom).toInt() != 0;
    // At least one copy: without a store row (or with the 0 an older save
    // stored) a sale would queue no ticket at all.
    gNumVias = qMax(1, celula(*modelLoja, lojaNumVias).toInt());
    gLojaNome = celula(*modelLoja, lojaNome).toString();
    gLojaEndereco = QStringLiteral("%1,%2").arg(celula(*modelLoja, lojaEndereco).toString(),
                                                celula(*modelLoja, lojaNumero).toString());
    gLojaFone = celula(*modelLoja, lojaFone).toString();
    gLojaCnpj = celula(*modelLoja, lojaCnpj).toString();
    ui->label_nomerestaurante->setText(gLojaNome);
    // The option bits and charges.
    gLojaConfig = celula(*modelLoja, lojaConfig).toInt();
    gTaxaExtraCondo = celula(*modelLoja, lojaTaxaExtraCondo).toDouble();
    gValorCouvert = celula(*modelLoja, lojaValCouvert).toDouble();
    gCouvertLigado = celula(*modelLoja, lojaLigaCouvert).toInt() != 0;
}

// The fiscal device library, for a station whose SAT is on.
void Principal::iniciarSat()
{
    gSatAtivo = 0;
    if (QueryUtility::LerSatAtivo(gHostName))
        InicioSat::carregarBiblioteca(this);
    ui->label_sat->clear();
    QueryUtility::LerConfig(TagConfig::dirCupons, &gDirCupons);
}

bool Principal::envioCuponsDevido(const QString &diaAnterior, const QString &mesAnterior,
                                  const QDateTime &agora)
{
    // The month of the last run decides; without it (stores that never ran this
    // version) only a day of the month smaller than the last start shows a new month.
    if (!mesAnterior.isEmpty())
        return mesAnterior != agora.toString(QLatin1String(kFormatoMes));
    return diaAnterior.isEmpty() || agora.date().day() < diaAnterior.toInt();
}

// Last month's coupons go to the accountant at the first start of a
// month on a station with SAT settings.
void Principal::envioMensalCupons()
{
    if (!QueryUtility::ExisteSatConfig(gHostName))
        return;
    const QDateTime agora = Relogio::agora();
    const QString dia = lerConfigTexto(TagConfig::diaExportacaoSat);
    const QString mes = lerConfigTexto(TagConfig::mesExportacaoSat);
    // The month is marked only once its package was made: a station whose
    // folder or address is missing asks again at the next start (the day is
    // not stored either, or the day rule would take it for done).
    if (envioCuponsDevido(dia, mes, agora)) {
        if (!InicioSat::enviarCuponsMes(&login, agora))
            return;
        QueryUtility::GravarConfig(TagConfig::mesExportacaoSat,
                                   agora.toString(QLatin1String(kFormatoMes)));
    }
    QueryUtility::GravarConfig(TagConfig::diaExportacaoSat, QString::number(agora.date().day()));
}

// Names and masks of the active payment modes, at most 16.
void Principal::lerModosPagamento()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select modo_pagamento, mask from modo_pag where ativo=1 "))) {
        qCDebug(lcApp) << "Principal: modo_pag" << query.lastError().text();
        return;
    }
    int i = 0;
    for (; i < 16 && query.next(); ++i) {
        gNomeModoPag[i] = query.value(0).toString();
        gMascaraModoPag[i] = query.value(1).toInt();
    }
    for (; i < 16; ++i) {
        gNomeModoPag[i].clear();
        gMascaraModoPag[i] = 0;
    }
}

// Food service: the iFood link settings and the wanted iFood status.
void Principal::lerIfood()
{
    QSqlQueryModel model;
    // A table without rows still counts as read: the settings become empty.
    const bool lido = QueryUtility::LerIfood(&model) || model.query().isActive();
    gIfoodProximoPolling = Relogio::agora();
    if (!lido)
        return;

    gIfoodAtivo = celula(model, ifoodAtivo).toInt() != 0;
    gIfoodClientId = celula(model, ifoodClientId).toString();
    gIfoodClientSecret = Segredo::revelar(celula(model, ifoodClientSecret).toString());
    gIfoodUsuario = celula(model, ifoodUsername).toString();
    gIfoodSenha = Segredo::revelar(celula(model, ifoodPassword).toString());
    gIfoodMerchantId = celula(model, ifoodMerchantId).toString();
    gIfoodHost = celula(model, ifoodHostname).toString();
    gIfoodTaxa = celula(model, ifoodTaxa).toInt();
    gIfoodArredonda = celula(model, ifoodRoundMode).toInt();
    gIfoodAuthCode = celula(model, ifoodAuthCode).toString();
    gIfoodAuthVerifier = celula(model, ifoodAuthVerifier).toString();

    QueryUtility::LerConfig(TagConfig::statusIfood, &gStatusIfood);
    if (gStatusIfood.isEmpty()) {
        gStatusIfood = QString::fromUtf8(TagConfig::padraoStatusIfood);
        QueryUtility::GravarConfig(TagConfig::statusIfood, gStatusIfood);
    }
}

// What the business type and the stock settings change on the form.
void Principal::ajustarTipoLoja()
{
    if (gTipoLoja == 0) {
        lerIfood();
        StatusAlarm();
    } else if (gTipoLoja == 1) {
        ui->pushButton_cozinha->hide();
        ui->pushButton_qtdeinsumos->hide();
        ui->pushButton_relacionaritens->hide();
        ui->pushButton_consumiveis->hide();
        ui->pushButton_montarcardapio->setText(QStringLiteral("Montar Catálogo"));
        ui->tabWidget->setTabText(2, QStringLiteral("Configurar Catálogo"));
    }

    gConsignacao = lerConfigTexto(TagConfig::consignacao) == QLatin1String("1");
    QueryUtility::LerConfig(TagConfig::hostEstoque, &gHostEstoque);

    ui->pushButton_qtdeinsumos->hide();
    ui->pushButton_mostrarcontrolados->hide();
    ui->pushButton_definirestoque->hide();
    ui->pushButton_cozinha->setEnabled(false);
}
