/*
 * Checks the two small dialogs that take a note and a quantity for an order line. Values go in
 * through the setters, are changed through the widgets, and are read back through the getters once
 * the dialog has closed. The quantity tests show values outside the range being brought to the
 * nearest limit.
 */
#include "orders/inseriritem.h"
#include "orders/insobscart.h"
#include "support/filho.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class TstDialogosLinha : public QObject
{
    Q_OBJECT
private slots:
    void obsCartQuantidade_data();
    void obsCartQuantidade();
    void obsCartFechaPorQualquerBotao_data();
    void obsCartFechaPorQualquerBotao();
    void inserirItemQuantidade_data();
    void inserirItemQuantidade();
    void inserirItemDescricaoEFechar_data();
    void inserirItemDescricaoEFechar();
};

// The quantity is held between 1 and 10: 15 comes back as 10, 0 comes back as 1, and 4 is left
// alone.
void TstDialogosLinha::obsCartQuantidade_data()
{
    QTest::addColumn<int>("definida");
    QTest::addColumn<int>("lida");
    QTest::newRow("acima de 10") << 15 << 10;
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("no meio") << 4 << 4;
}

void TstDialogosLinha::obsCartQuantidade()
{
    QFETCH(int, definida);
    QFETCH(int, lida);
    InsObsCart d;
    d.setQtde(definida);
    QCOMPARE(d.getQtde(), lida);
}

void TstDialogosLinha::obsCartFechaPorQualquerBotao_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("ok") << "pushButton_obs";
    QTest::newRow("cancelar") << "pushButton_cancelar";
}

// Both buttons close the dialog and keep what was typed, so cancelling does not restore the
// earlier note. The typed text lands after the text from setObs(), giving "sem gelo e limao".
void TstDialogosLinha::obsCartFechaPorQualquerBotao()
{
    QFETCH(QString, botao);
    InsObsCart d;
    d.setObs(QStringLiteral("sem gelo"));
    d.setQtde(3);
    d.show();
    QTest::keyClicks(filho<QLineEdit>(&d, "lineEdit_obs"), QStringLiteral(" e limao"));
    QTest::mouseClick(filho<QPushButton>(&d, qPrintable(botao)), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.getObs(), QStringLiteral("sem gelo e limao"));
    QCOMPARE(d.getQtde(), 3);
}

// Here the upper limit is 99, so 150 comes back as 99. The -1 row never calls setQtde() and shows
// that a new dialog starts at 1.
void TstDialogosLinha::inserirItemQuantidade_data()
{
    QTest::addColumn<int>("definida");   // -1: not set
    QTest::addColumn<int>("lida");
    QTest::newRow("sem definir") << -1 << 1;
    QTest::newRow("acima de 99") << 150 << 99;
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("no meio") << 12 << 12;
}

void TstDialogosLinha::inserirItemQuantidade()
{
    QFETCH(int, definida);
    QFETCH(int, lida);
    InserirItem d;
    if (definida >= 0)
        d.setQtde(definida);
    QCOMPARE(d.getQtde(), lida);
}

// The dialog can be left by its button or by the window frame, and both ways must keep the edits.
void TstDialogosLinha::inserirItemDescricaoEFechar_data()
{
    QTest::addColumn<bool>("pelaMoldura");
    QTest::newRow("ok") << false;
    QTest::newRow("moldura") << true;
}

void TstDialogosLinha::inserirItemDescricaoEFechar()
{
    QFETCH(bool, pelaMoldura);
    InserirItem d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Inserir Item no carrinho"));
    d.setDescricao(QStringLiteral("Pizza grande"));
    QCOMPARE(filho<QLabel>(&d, "label_descricao")->text(), QStringLiteral("Pizza grande"));
    d.setObs(QStringLiteral("bem"));
    d.show();
    QTest::keyClicks(filho<QLineEdit>(&d, "lineEdit_inseriritem"), QStringLiteral(" assada"));
    filho<QSpinBox>(&d, "spinBox_inseriritem")->setValue(4);
    // close() takes the same path as the close button of the window frame, which a test cannot
    // click.
    if (pelaMoldura)
        d.close();
    else
        QTest::mouseClick(filho<QPushButton>(&d, "pushButton_inseriritem"), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.getObs(), QStringLiteral("bem assada"));
    QCOMPARE(d.getQtde(), 4);
}

QTEST_MAIN(TstDialogosLinha)
#include "tst_dialogoslinha.moc"
