// The iFood settings screen's immediate switches: the wanted store status, the
// alarm, the API generation and the item check; and the screens it opens.

#include "ifood/ifood.h"
#include "ui_ifood.h"

#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "ifood/categoriamenu.h"
#include "ifood/ifood_lojas.h"
#include "ifood/lojas.h"
#include "ifood/token.h"

#include <QMessageBox>

void iFood::on_pushButton_liga_clicked()
{
    mudarStatus(true);
}

void iFood::on_pushButton_desliga_clicked()
{
    mudarStatus(false);
}

// The wanted status is kept and told even when iFood did not take it: the
// polling follows the tag, and iFood follows the polling.
void iFood::mudarStatus(bool disponivel)
{
    gIfoodToken = iFood_getToken(gIfoodToken);
    iFood_setStatus(gIfoodMerchantId, disponivel, gIfoodToken);
    gStatusIfood = disponivel ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE");
    QueryUtility::GravarConfig(TagConfig::statusIfood, gStatusIfood);
    ui->label_status->setText(gStatusIfood);
    QMessageBox::information(this, QStringLiteral("Status iFood"),
                             QStringLiteral("Em alguns minutos seu STATUS será atualizado pelo iFood"));
}

// Every button stays enabled whatever the status.
void iFood::EnableButtons()
{
    const bool disponivel = gStatusIfood == QLatin1String("AVAILABLE");
    Q_UNUSED(disponivel)
}

void iFood::on_pushButton_play_clicked()
{
    gAlarme = true;
    StatusAlarm();
}

void iFood::on_pushButton_stop_clicked()
{
    gAlarme = false;
    StatusAlarm();
}

void iFood::StatusAlarm()
{
    ui->label_statusalarme->setText(gAlarme ? QStringLiteral("Alarme ON")
                                            : QStringLiteral("Alarme OFF"));
}

void iFood::on_checkBox_v2021_clicked(bool checked)
{
    gVersaoApiIfood = checked ? QStringLiteral("4") : QStringLiteral("3");
    QueryUtility::GravarConfig(TagConfig::versaoApiIfood, gVersaoApiIfood);
}

void iFood::on_checkBox_chkitem_clicked(bool checked)
{
    QueryUtility::GravarConfig(TagConfig::ifoodChkItem,
                               checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void iFood::on_pushButton_ifoodCardapio_clicked()
{
    CategoriaMenu tela;
    tela.setModal(true);
    tela.exec();
}

void iFood::on_pushButton_lerlojas_clicked()
{
    ifood_lojas tela;
    tela.setModal(true);
    tela.exec();
}
