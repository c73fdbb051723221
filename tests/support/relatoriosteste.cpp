/*
 * Drives combo boxes, tabs and date buttons of report screens the way a user would, finding the
 * widgets by object name.
 */
#include "relatoriosteste.h"

#include "dialogosteste.h"
#include "modaldriver.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

QStringList itensCombo(QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i) + QLatin1Char('|') + c->itemData(i).toString();
    return r;
}

void escolherItem(QComboBox *c, int indice)
{
    // Setting the index from code does not emit activated, so both forms are sent by hand, after
    // the index is in place.
    c->setCurrentIndex(indice);
    emit c->activated(indice);
    QMetaObject::invokeMethod(c, "activated", Q_ARG(QString, c->currentText()));
}

void escolherDado(QComboBox *c, const QVariant &dado)
{
    const int i = c->findData(dado);
    if (i < 0)
        qWarning("escolherDado: %s sem %s", qPrintable(c->objectName()), qPrintable(dado.toString()));
    escolherItem(c, i);
}

void clicarAba(QWidget *tela, const char *tabWidget, int indice)
{
    auto *abas = tela->findChild<QTabWidget *>(QLatin1String(tabWidget));
    QTabBar *barra = abas ? abas->findChild<QTabBar *>() : nullptr;
    if (!barra) {
        qWarning("clicarAba: %s não encontrado", tabWidget);
        return;
    }
    // tabRect() is in the bar's own coordinates, so the click goes to the bar and not to the tab
    // widget.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
}

bool escolherDataNoBotao(QWidget *tela, const char *botao, const QDate &dia)
{
    auto *b = tela->findChild<QPushButton *>(QLatin1String(botao));
    if (!b) {
        qWarning("escolherDataNoBotao: %s não encontrado", botao);
        return false;
    }
    ModalDriver driver;
    // Scripted before the click, since click() may not return until the picker has closed.
    responderCalendario(driver, dia);
    b->click();
    const bool ok = driver.aguardar() && driver.ok();
    if (!ok)
        qWarning("%s", qPrintable(driver.relatorio()));
    return ok;
}
