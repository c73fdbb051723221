#include "widgets/keypad.h"
#include "support/respostasdialogos.h"

#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The keypad takes what its display shows and nothing else: one decimal
// separator, at most two digits after it (three where a quantity asks for
// them), no more digits than the display holds; a refused key says why.

namespace {

QString aviso(const QWidget *teclado)
{
    return teclado->findChild<QLabel *>(QStringLiteral("label_aviso"))->text();
}

double visor(const QWidget *teclado)
{
    return teclado->findChild<QLCDNumber *>(QStringLiteral("lcdNumber"))->value();
}

} // namespace

class TstKeypad : public QObject
{
    Q_OBJECT
private slots:
    void teclas_data();
    void teclas();
    void teclado_data();
    void teclado();
    void casasDoValorInicial_data();
    void casasDoValorInicial();
    void avisoDoMilhar_data();
    void avisoDoMilhar();
};

void TstKeypad::teclas_data()
{
    QTest::addColumn<double>("inicial");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("recusou");   // the last key was refused

    QTest::newRow("1.500 para em 1.50") << 0.0 << 2 << "1.500" << "1.50" << true;
    QTest::newRow("1.500,00 para em 1.50") << 0.0 << 2 << "1.500,00" << "1.50" << true;
    QTest::newRow("1500,00") << 0.0 << 2 << "1500,00" << "1500.00" << false;
    QTest::newRow("1500.5") << 0.0 << 2 << "1500.5" << "1500.5" << false;
    QTest::newRow("segunda vírgula") << 0.0 << 2 << "1,5," << "1.5" << true;
    QTest::newRow("segundo ponto") << 0.0 << 2 << "1.5." << "1.5" << true;
    QTest::newRow("ponto e vírgula") << 0.0 << 2 << "12.," << "12." << true;
    QTest::newRow("recusa some na tecla seguinte") << 0.0 << 2 << "1.500B" << "1.5" << false;
    QTest::newRow("AC depois da recusa") << 0.0 << 2 << "1.500A" << "" << false;
    QTest::newRow("depois do valor com centavos") << 12.5 << 2 << "3" << "12.50" << true;
    QTest::newRow("sinal antes da vírgula") << 0.0 << 2 << "N,5" << "-0.5" << false;
    QTest::newRow("visor cheio") << 0.0 << 2 << "123456789012" << "12345678901" << true;
    QTest::newRow("sinal no visor cheio") << 0.0 << 2 << "12345678901N" << "12345678901" << true;
    QTest::newRow("visor cheio com centavos") << 0.0 << 2 << "123456789,123" << "123456789.12" << true;
    QTest::newRow("quantidade em milésimos") << 0.0 << 3 << "0,125" << "0.125" << false;
    QTest::newRow("quarta casa da quantidade") << 0.0 << 3 << "0,1255" << "0.125" << true;
}

void TstKeypad::teclas()
{
    QFETCH(double, inicial);
    QFETCH(int, casas);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(bool, recusou);

    double valor = inicial;
    Keypad k;
    k.setValor(&valor);
    k.setCasas(casas);
    k.show();
    teclarKeypad(&k, teclas);
    QCOMPARE(k.getTexto(), texto);
    QCOMPARE(visor(&k), texto.toDouble());
    QCOMPARE(aviso(&k).isEmpty(), !recusou);
    QCOMPARE(valor, inicial);   // only Enter writes back
    QVERIFY(k.isVisible());
}

// Typed on the keyboard as fast as it comes, then confirmed with Return or the
// numeric keypad's Enter: what is written is what the display shows.
void TstKeypad::teclado_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("enter");   // the numeric keypad's Enter, else Return
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<double>("valor");

    QTest::newRow("1.500 e Return") << "1.500" << false << "1.50" << 1.5;
    QTest::newRow("1.500,00 e Enter") << "1.500,00" << true << "1.50" << 1.5;
    QTest::newRow("1500,00 e Return") << "1500,00" << false << "1500.00" << 1500.0;
    QTest::newRow("1500.5 e Enter") << "1500.5" << true << "1500.5" << 1500.5;
    QTest::newRow("zeros seguidos") << "1000" << false << "1000" << 1000.0;
    QTest::newRow("segunda vírgula") << "2,5,0" << false << "2.50" << 2.5;
}

void TstKeypad::teclado()
{
    QFETCH(QString, digitado);
    QFETCH(bool, enter);
    QFETCH(QString, mostrado);
    QFETCH(double, valor);

    double v = 9.0;
    Keypad k;
    k.setValor(&v);
    k.show();
    k.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&k));
    QTest::keyClick(&k, Qt::Key_C);
    QTest::keyClicks(&k, digitado);
    QTRY_COMPARE(k.getTexto(), mostrado);
    QCOMPARE(v, 9.0);
    if (enter)
        QTest::keyClick(&k, Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::keyClick(&k, Qt::Key_Return);
    QTRY_VERIFY(!k.isVisible());
    QCOMPARE(k.result(), int(QDialog::Accepted));
    QCOMPARE(v, valor);
}

// The amount an opener hands over shows as it will be taken back.
void TstKeypad::casasDoValorInicial_data()
{
    QTest::addColumn<int>("casas");
    QTest::addColumn<double>("inicial");
    QTest::addColumn<QString>("texto");
    QTest::newRow("dinheiro") << 2 << 12.5 << "12.50";
    QTest::newRow("quantidade") << 3 << 0.125 << "0.125";
}

void TstKeypad::casasDoValorInicial()
{
    QFETCH(int, casas);
    QFETCH(double, inicial);
    QFETCH(QString, texto);
    double v = inicial;
    Keypad k;
    k.setValor(&v);
    k.setCasas(casas);
    QCOMPARE(k.getTexto(), texto);
    k.show();
    QTest::mouseClick(k.findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter")), Qt::LeftButton);
    QCOMPARE(v, inicial);
}

// "1.000,00" typed as a receipt writes it stops at 1.00: the refusal says how
// a thousand is typed. A quantity's refusal, or a full display, has nothing to
// do with thousands of reais.
void TstKeypad::avisoDoMilhar_data()
{
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aviso");
    const QString milhar = QStringLiteral(". Para mil reais digite 1000,00");
    QTest::newRow("1.000,00") << 2 << "1.000,00" << "1.00"
                              << QStringLiteral("Só 2 casas depois da vírgula") + milhar;
    QTest::newRow("1.000,") << 2 << "1.000," << "1.00"
                            << QStringLiteral("O valor já tem vírgula") + milhar;
    QTest::newRow("quantidade") << 3 << "0,1255" << "0.125"
                                << QStringLiteral("Só 3 casas depois da vírgula");
    QTest::newRow("visor cheio") << 2 << "123456789012" << "12345678901"
                                 << QStringLiteral("O visor não tem mais lugar");
}

void TstKeypad::avisoDoMilhar()
{
    QFETCH(int, casas);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(QString, aviso);
    double valor = 0;
    Keypad k;
    k.setValor(&valor);
    k.setCasas(casas);
    k.show();
    teclarKeypad(&k, teclas);
    QCOMPARE(k.getTexto(), texto);
    QCOMPARE(::aviso(&k), aviso);
}

QTEST_MAIN(TstKeypad)
#include "tst_keypad.moc"
