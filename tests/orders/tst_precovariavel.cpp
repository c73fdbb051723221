/*
 * Tests the dialog that sells an item at a typed price, from the text entered to the row written
 * in cart. The clock is fixed for the whole run and init() empties cart, so the row found after a
 * test is that test's own. Most tests set item 42, fill the fields through digitar(), press OK and
 * then check the table and whether the dialog is still open. An accepted price writes one row and
 * closes it, a refused price writes nothing and keeps it open, and a failed write reports the
 * error and closes it.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "orders/precovariavel.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class TstPrecoVariavel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void precoAceito_data();
    void precoAceito();
    void precoRecusado_data();
    void precoRecusado();
    void molduraNaoGrava();
    void quantidadeEntre1e99();
    void gruposSeguidosTemHorasProprias();
    void falhaNaGravacao();

private:
    void digitar(PrecoVariavel &d, const QString &preco, int qtde, const QString &obs);
    void clicarOk(PrecoVariavel &d);
    QScopedPointer<TestDatabase> m_db;
};

void TstPrecoVariavel::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Time stands still from here until cleanupTestCase(), which gruposSeguidosTemHorasProprias()
    // depends on.
    Relogio::fixar(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
}

void TstPrecoVariavel::cleanupTestCase()
{
    Relogio::liberar();
}

void TstPrecoVariavel::init()
{
    // falhaNaGravacao() leaves its trigger in place. Without this drop, later inserts into cart
    // would fail too.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("drop trigger if exists cart_falha"),
                                   QStringLiteral("delete from cart")}));
    // The user id and station name come back as "3" and "CAIXA1" in the row that precoAceito()
    // expects.
    gIdUsuario = 3;
    gHostName = QStringLiteral("CAIXA1");
}

void TstPrecoVariavel::digitar(PrecoVariavel &d, const QString &preco, int qtde,
                               const QString &obs)
{
    // Typed key by key, so the field handles the price as it would a user's input. The text is
    // added to what is there, so the fields must start empty.
    QTest::keyClicks(filho<QLineEdit>(&d, "lineEdit_preco"), preco);
    filho<QSpinBox>(&d, "spinBox_quant")->setValue(qtde);
    QTest::keyClicks(filho<QLineEdit>(&d, "lineEdit_obs"), obs);
}

void TstPrecoVariavel::clicarOk(PrecoVariavel &d)
{
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_ok"), Qt::LeftButton);
}

void TstPrecoVariavel::precoAceito_data()
{
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("gravado");
    // A single dot is a decimal point, but before a comma it separates thousands: "12.50" stays
    // 12.50 while "1.234,56" becomes 1234.56.
    QTest::newRow("vírgula") << "12,50" << "12.50";
    QTest::newRow("ponto") << "12.50" << "12.50";
    // A typed zero is a valid price; an empty field is refused in precoRecusado().
    QTest::newRow("zero digitado") << "0" << "0.00";
    QTest::newRow("milhar") << "1.234,56" << "1234.56";
    QTest::newRow("com R$") << "R$ 10" << "10.00";
}

void TstPrecoVariavel::precoAceito()
{
    QFETCH(QString, preco);
    QFETCH(QString, gravado);
    PrecoVariavel d;
    d.setItem(42);
    d.show();
    QCOMPARE(d.focusWidget(), filho<QLineEdit>(&d, "lineEdit_preco"));
    digitar(d, preco, 3, QStringLiteral("sem gelo"));
    clicarOk(d);
    QVERIFY(!d.isVisible());
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 1);
    // For "12,50" the row reads "3:0:0:42:3:sem gelo:12.50:CAIXA1:0": user 3, no customer or
    // address, item 42, quantity 3.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws(':', id_usuario, id_cliente, id_endereco, id_cardapio, qde,"
                 " obs, preco, hostname, vendafrac) from cart")).toString(),
             QStringLiteral("3:0:0:42:3:sem gelo:%1:CAIXA1:0").arg(gravado));
    // Not an equality: groups sold in the same second need different values of hora, so the stored
    // one may run ahead of the clock.
    QVERIFY(m_db->valor(QStringLiteral("select hora from cart")).toLongLong()
            >= Relogio::agoraSegundos());
}

void TstPrecoVariavel::precoRecusado_data()
{
    QTest::addColumn<QString>("preco");
    QTest::newRow("dois pontos") << "1.234.56";
    // The group after the dot has two digits instead of three, so it cannot be a thousands
    // separator.
    QTest::newRow("milhar torto") << "12.34,56";
    QTest::newRow("letra") << "10 reais";
    QTest::newRow("vazio") << "";
    QTest::newRow("negativo") << "-3";
    QTest::newRow("não é número") << "1-2";
    QTest::newRow("cifrão") << "$5";
}

void TstPrecoVariavel::precoRecusado()
{
    QFETCH(QString, preco);
    PrecoVariavel d;
    d.setItem(42);
    d.show();
    ModalDriver driver;
    digitar(d, preco, 2, QString());
    clicarOk(d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // No answer was queued and no box may appear: a refusal shows only in the dialog staying open
    // with the typed text unchanged.
    QVERIFY(driver.registros().isEmpty());
    QVERIFY(d.isVisible());
    QCOMPARE(filho<QLineEdit>(&d, "lineEdit_preco")->text(), preco);
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 0);
}

void TstPrecoVariavel::molduraNaoGrava()
{
    PrecoVariavel d;
    d.setItem(42);
    d.show();
    // The price is valid, so the missing row is due to closing by the window frame and not to a
    // refusal.
    digitar(d, QStringLiteral("9,90"), 1, QString());
    d.close();
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 0);
}

void TstPrecoVariavel::quantidadeEntre1e99()
{
    PrecoVariavel d;
    auto *spin = filho<QSpinBox>(&d, "spinBox_quant");
    QCOMPARE(spin->value(), 1);
    // A value outside the range is moved to the nearest limit: 0 becomes 1 and 150 becomes 99.
    spin->setValue(0);
    QCOMPARE(spin->value(), 1);
    spin->setValue(150);
    QCOMPARE(spin->value(), 99);
}

// Two items sold in the same second stay two line groups.
void TstPrecoVariavel::gruposSeguidosTemHorasProprias()
{
    for (int i = 0; i < 2; ++i) {
        // A new dialog for each sale, so the second hora cannot come from a member kept in the
        // first one.
        PrecoVariavel d;
        d.setItem(42);
        d.show();
        digitar(d, QStringLiteral("5"), 1, QString());
        clicarOk(d);
    }
    // With the clock fixed, the two values cannot differ because time has passed; the second has
    // to be moved on purpose.
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct hora) from cart")).toInt(), 2);
}

void TstPrecoVariavel::falhaNaGravacao()
{
    // The signal makes the insert fail inside the server, so the dialog meets a real database
    // error.
    QVERIFY(m_db->exec(QStringLiteral(
        "create trigger cart_falha before insert on cart for each row"
        " signal sqlstate '45000' set message_text='falha'")));
    PrecoVariavel d;
    d.setItem(42);
    d.show();
    digitar(d, QStringLiteral("7"), 1, QString());
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicarOk(d);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Inserir Item"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    // After a failed write the dialog closes, whereas a refused price keeps it open.
    QVERIFY(!d.isVisible());
    QCOMPARE(m_db->contar(QStringLiteral("cart")), 0);
}

QTEST_MAIN(TstPrecoVariavel)
#include "tst_precovariavel.moc"
