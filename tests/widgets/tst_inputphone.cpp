/*
 * Types a phone number into the on-screen keypad by clicking its buttons, then compares the plain
 * text, the formatted text and the four displays. Each test builds its own window, so nothing
 * carries over between them. One helper presses the keys and another reads the displays back as a
 * single string, which lets a whole number be checked in one comparison.
 */
#include "widgets/inputphone.h"

#include <QLCDNumber>
#include <QPushButton>
#include <QTest>

class TstInputPhone : public QObject
{
    Q_OBJECT
private slots:
    void formulario();
    void digitarNumero();
    void apagarELimpar();
    void okFechaEConfirma();

private:
    static void digitar(InputPhone &tela, const QString &numero);
    static QString visor(InputPhone &tela);
};

// The keys' object names do not follow their digits.
void TstInputPhone::digitar(InputPhone &tela, const QString &numero)
{
    // Indexed by digit: 0 gives pushButton_10, 5 gives pushButton_6 and 7 gives pushButton_8.
    static const char *const nomes[] = {"pushButton_10", "pushButton",   "pushButton_2", "pushButton_3",
                                        "pushButton_4",  "pushButton_6", "pushButton_5", "pushButton_8",
                                        "pushButton_9",  "pushButton_7"};
    for (const QChar c : numero) {
        // digitValue() is -1 for a character that is no digit, which would index before the table,
        // so `numero` must hold digits only.
        auto *tecla = tela.findChild<QPushButton *>(QLatin1String(nomes[c.digitValue()]));
        QVERIFY(tecla);
        QCOMPARE(tecla->text(), QString(c));
        QTest::mouseClick(tecla, Qt::LeftButton);
    }
}

// The four displays as whole numbers, "-" for a blank one (no zeros in these numbers).
QString TstInputPhone::visor(InputPhone &tela)
{
    QStringList partes;
    for (const char *nome : {"lcdNumber_pre_2", "lcdNumber_suf_2", "lcdNumber_pre", "lcdNumber_suf"}) {
        auto *lcd = tela.findChild<QLCDNumber *>(QLatin1String(nome));
        // The text returned matches no expected reading, so the comparison fails and names the
        // missing display.
        if (!lcd)
            return QStringLiteral("sem %1").arg(QLatin1String(nome));
        partes << (lcd->intValue() == 0 ? QStringLiteral("-") : QString::number(lcd->intValue()));
    }
    return partes.join(QLatin1Char(' '));
}

void TstInputPhone::formulario()
{
    InputPhone tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Telefone"));
    const QList<QPair<const char *, const char *>> teclas = {
        {"pushButton_back", "Back"}, {"pushButton_11", "Limpar"}, {"pushButton_12", "Ok"}};
    for (const auto &t : teclas) {
        auto *b = tela.findChild<QPushButton *>(QLatin1String(t.first));
        QVERIFY(b);
        QCOMPARE(b->text(), QLatin1String(t.second));
    }
    QCOMPARE(tela.getTexto(), QString());
    QCOMPARE(tela.getFormatado(), QString());
}

void TstInputPhone::digitarNumero()
{
    InputPhone tela;
    tela.show();
    digitar(tela, QStringLiteral("119"));
    QCOMPARE(tela.getTexto(), QStringLiteral("119"));
    // Short numbers are padded on the left to 11 characters: 8 spaces and 3 digits here.
    QCOMPARE(tela.getFormatado(), QStringLiteral("        119"));
    digitar(tela, QStringLiteral("87654321"));
    QCOMPARE(tela.getTexto(), QStringLiteral("11987654321"));
    QCOMPARE(tela.getFormatado(), QStringLiteral("11987654321"));
    QCOMPARE(visor(tela), QStringLiteral("11 9 8765 4321"));
    // A twelfth digit is kept, and the formatted text grows with it instead of being cut to 11.
    digitar(tela, QStringLiteral("0"));
    QCOMPARE(tela.getTexto(), QStringLiteral("119876543210"));
    QCOMPARE(tela.getFormatado(), tela.getTexto());
}

void TstInputPhone::apagarELimpar()
{
    InputPhone tela;
    tela.show();
    auto *back = tela.findChild<QPushButton *>(QStringLiteral("pushButton_back"));
    auto *limpar = tela.findChild<QPushButton *>(QStringLiteral("pushButton_11"));
    QVERIFY(back && limpar);
    QTest::mouseClick(back, Qt::LeftButton);   // nothing to remove
    QCOMPARE(tela.getTexto(), QString());
    digitar(tela, QStringLiteral("1133334444"));
    // The displays fill from the right, so ten digits leave one place for the area code: 1, 1,
    // 3333, 4444.
    QCOMPARE(visor(tela), QStringLiteral("1 1 3333 4444"));
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(tela.getTexto(), QStringLiteral("113333444"));
    QCOMPARE(visor(tela), QStringLiteral("- 1 1333 3444"));
    QTest::mouseClick(limpar, Qt::LeftButton);
    QCOMPARE(tela.getTexto(), QString());
    // After clearing, the formatted text is 11 spaces, while a window just built gives an empty
    // one.
    QCOMPARE(tela.getFormatado(), QString(11, QLatin1Char(' ')));
    QCOMPARE(visor(tela), QStringLiteral("- - - -"));
    digitar(tela, QStringLiteral("5"));
    QCOMPARE(tela.getTexto(), QStringLiteral("5"));
}

void TstInputPhone::okFechaEConfirma()
{
    InputPhone tela;
    // Only the digits of the given text are kept.
    tela.setTexto(QStringLiteral("(11) 9 8765-4321"));
    QCOMPARE(tela.getTexto(), QStringLiteral("11987654321"));
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QVERIFY(!tela.confirmado());
    QTest::mouseClick(tela.findChild<QPushButton *>(QStringLiteral("pushButton_12")), Qt::LeftButton);
    QVERIFY(tela.confirmado());
    // Ok hides the window but the object lives on, so the number can still be read afterwards.
    QVERIFY(!tela.isVisible());
    QCOMPARE(tela.getTexto(), QStringLiteral("11987654321"));
}

QTEST_MAIN(TstInputPhone)
#include "tst_inputphone.moc"
