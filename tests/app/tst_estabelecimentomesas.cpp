// "Quantidade de Mesas" on the store settings screen: saving the count names
// every table up to it, so the sales screen's check and the tickets of table
// orders find them with no further step.

#include "app/estabelecimento.h"
#include "core/globais.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <memory>

// Each data row seeds defmesa, saves a table count through the real screen with a click on its
// button, then compares the stored tables and the global count with what the row expects.
class TstEstabelecimentoMesas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void mesasNomeadas_data();
    void mesasNomeadas();

private:
    // Opened once in initTestCase and shared by every data row, so init has to empty the tables
    // between rows.
    std::unique_ptr<TestDatabase> m_db;
};

void TstEstabelecimentoMesas::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstEstabelecimentoMesas::init()
{
    QVERIFY(m_db->exec({QStringLiteral("delete from config"), QStringLiteral("delete from loja"),
                        QStringLiteral("delete from defmesa")}));
    // Deleting rows leaves these globals as they were. Two neighbouring rows both save 3 tables,
    // so a gQtdeMesas left at 3 by the first would satisfy the last check of the second.
    gTipoLoja = 0;
    gQtdeMesas = 0;
    gLojaConfig = 0;
}

void TstEstabelecimentoMesas::mesasNomeadas_data()
{
    QTest::addColumn<QString>("antes");   // defmesa rows: "numero=nome/apelido"
    QTest::addColumn<int>("mesas");
    QTest::addColumn<QString>("depois");
    QTest::newRow("loja nova") << "" << 4 << "1=1/1,2=2/2,3=3/3,4=4/4";
    QTest::newRow("mais mesas, nomes dados ficam")
        << "1=1/1,2=Janela/J" << 3 << "1=1/1,2=Janela/J,3=3/3";
    // The highest number already equals the count, yet 2 is missing: adding tables only after the
    // highest one would fail here.
    QTest::newRow("lacuna preenchida") << "1=1/1,3=Bar/B" << 3 << "1=1/1,2=2/2,3=Bar/B";
    // Every table above the count goes, even 5, which has its own name and sits past a gap.
    QTest::newRow("menos mesas") << "1=1/1,2=2/2,3=3/3,5=Fundos/F" << 2 << "1=1/1,2=2/2";
    QTest::newRow("sem mesas") << "1=1/1,2=2/2" << 0 << "";
}

void TstEstabelecimentoMesas::mesasNomeadas()
{
    QFETCH(QString, antes);
    QFETCH(int, mesas);
    QFETCH(QString, depois);
    // SkipEmptyParts makes an empty "antes" seed nothing; otherwise one empty piece would reach
    // c[1], out of range.
    for (const QString &d : antes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "2=Janela/J" becomes 2, Janela and J, so names in the data can't contain a comma, "=" or
        // "/".
        const QStringList c = d.split(QRegularExpression(QStringLiteral("[=/]")));
        QVERIFY(m_db->exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido)"
                                          " values (%1, '%2', '%3')").arg(c[0], c[1], c[2])));
    }
    Estabelecimento tela(nullptr);
    filho<QSpinBox>(&tela, "spinBox_mesas")->setValue(mesas);
    filho<QLineEdit>(&tela, "lineEdit_comanda")->setText(QStringLiteral("100"));
    filho<QLineEdit>(&tela, "lineEdit_couvert")->setText(QStringLiteral("0"));

    ModalDriver driver;
    // The answer is set up before the click, since a modal box opened by the save can hold up
    // mouseClick until it is closed.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_salvar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    // Sorting inside group_concat fixes the text order, and ifnull turns the null of an empty
    // table into the '' that "sem mesas" expects.
    QCOMPARE(m_db->valor(QStringLiteral("select ifnull(group_concat(concat(numero, '=', nummesa, '/',"
                                        " apelido) order by numero), '') from defmesa")).toString(),
             depois);
    QCOMPARE(m_db->contar(QStringLiteral("defmesa")), mesas);
    QCOMPARE(gQtdeMesas, mesas);
}

QTEST_MAIN(TstEstabelecimentoMesas)
#include "tst_estabelecimentomesas.moc"
