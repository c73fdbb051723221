/*
 * Drives a settings screen through child widgets found by object name, and turns a missing widget,
 * entry or row into a failure of the running test. Both forms of apertar end in the scripted one,
 * which queues the answers, clicks and then waits for the driver. The table helpers find their row
 * with linhaCom and emit the view's signals directly, without mouse events. valor reads back from
 * the database what a screen stored.
 */
#include "gestosnoite.h"

#include "support/filho.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace GestosNoite {

void escrever(QWidget *tela, const char *campo, const QString &texto)
{
    auto *l = filho<QLineEdit>(tela, campo);
    QVERIFY(l);
    l->clear();
    QTest::keyClicks(l, texto);
}

void escolherDado(QWidget *tela, const char *combo, const QVariant &dado)
{
    auto *c = filho<QComboBox>(tela, combo);
    QVERIFY(c);
    const int i = c->findData(dado);
    QVERIFY2(i >= 0, combo);
    LojaTeste::ativar(c, i);
}

void escolherTexto(QWidget *tela, const char *combo, const QString &texto)
{
    auto *c = filho<QComboBox>(tela, combo);
    QVERIFY(c);
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    LojaTeste::ativar(c, i);
}

QStringList apertar(QWidget *tela, const char *botao, const QStringList &respostas)
{
    return apertar(tela, botao, [&](ModalDriver &driver) {
        for (const QString &r : respostas) {
            if (r == QLatin1String("Ok"))
                driver.responder(QMessageBox::Ok);
            else
                driver.responderTexto(r);
        }
    });
}

QStringList apertar(QWidget *tela, const char *botao, const std::function<void(ModalDriver &)> &roteiro)
{
    ModalDriver driver;
    // Answers are queued before the click, because a modal box runs its own event loop inside
    // click() and would block there.
    roteiro(driver);
    auto *b = filho<QAbstractButton>(tela, botao);
    // QVERIFY returns without a value, which this function's return type forbids, so it sits in a
    // lambda. The lambda alone is left on failure, hence the separate test of b before the click.
    [&] { QVERIFY(b); }();
    if (b)
        b->click();
    driver.aguardar();
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return driver.textos();
}

// Compares the whole shown text, case included, and gives the first match when several rows are
// equal.
int linhaCom(QTableView *view, int coluna, const QString &texto)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, coluna).data().toString() == texto)
            return r;
    return -1;
}

void clicarLinha(QTableView *view, int coluna, const QString &texto)
{
    const int r = linhaCom(view, coluna, texto);
    QVERIFY2(r >= 0, qPrintable(texto));
    const QModelIndex i = view->model()->index(r, coluna);
    view->setCurrentIndex(i);
    emit view->clicked(i);
}

void duploClique(QTableView *view, int coluna, const QString &texto,
                 const std::function<void(ModalDriver &)> &roteiro)
{
    const int r = linhaCom(view, coluna, texto);
    QVERIFY2(r >= 0, qPrintable(texto));
    ModalDriver driver;
    roteiro(driver);
    emit view->doubleClicked(view->model()->index(r, coluna));
    driver.aguardar();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

QString valor(const char *sql)
{
    QSqlQuery q;
    // A failed query and one without rows both give the error text in angle brackets, so the
    // caller's comparison fails and shows the reason.
    if (!q.exec(QString::fromUtf8(sql)) || !q.next())
        return QStringLiteral("<%1>").arg(q.lastError().text());
    return q.value(0).toString();
}

} // namespace GestosNoite
