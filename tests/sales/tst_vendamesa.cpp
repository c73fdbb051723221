// The sales screen's table mode with the real table and comanda chooser.

#include "core/globais.h"
#include "core/relogio.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {


// Qt emits activated only for a user's choice, never for setCurrentIndex, so the helper emits it
// by hand. The index changes first, so that a slot reading the combo's current item sees the new
// one.
void escolher(QComboBox *combo, int indice)
{
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
}

} // namespace

class TstVendaMesa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void escolhaDaMesa_data();
    void escolhaDaMesa();

private:
    FixtureVenda m_venda;
    // Borrowed from m_venda and null until initTestCase has run.
    TestDatabase *m_db = nullptr;
};

void TstVendaMesa::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(false, &erro), qPrintable(erro));
    m_db = m_venda.db();
    // Seeded once and shared by both data rows. Table 2 has an open occupancy, id 90, with three
    // people and an order; table 1 has a definition but no occupancy.
    QVERIFY(m_db->exec(QStringList{
        "insert into config (tag, valor) values (26, '100:3')",
        "insert into defmesa (numero, nummesa, apelido) values (1, '1', ''), (2, 'Janela', '')",
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas) "
        "values (90, 2, 1773150000, 0, 3)",
        "insert into pedido (id_mesa, total, status) values (90, 20, 1)"}));
}

void TstVendaMesa::init()
{
    // Runs before each data row, so both start from the same fixed clock. The global count matches
    // the two defmesa rows.
    m_venda.sessao(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    gQtdeMesas = 2;
}

void TstVendaMesa::cleanup()
{
    m_venda.limpar();
}

void TstVendaMesa::escolhaDaMesa_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("indice");
    QTest::addColumn<QString>("nome");     // typed for a comanda
    QTest::addColumn<int>("idMesa");
    QTest::addColumn<int>("pessoas");
    QTest::addColumn<QString>("rotulo");
    // Index 2 is picked in either list. Table 2 brings back its seeded occupancy, 90 with 3
    // people; comanda 101 has none, so the id stays 0 and the count is 1. An empty name leaves the
    // name field untouched.
    QTest::newRow("mesa aberta") << "comboBox_mesa" << 2 << "" << 90 << 3 << "Mesa 2";
    QTest::newRow("comanda livre") << "comboBox_comanda" << 2 << "Bia" << 0 << 1
                                   << "Comanda 101 (Bia)";
}

// The user picks in the chooser and presses "Ok": the sales screen works on
// that number.
void TstVendaMesa::escolhaDaMesa()
{
    QFETCH(QString, lista);
    QFETCH(int, indice);
    QFETCH(QString, nome);
    QFETCH(int, idMesa);
    QFETCH(int, pessoas);
    QFETCH(QString, rotulo);
    QString erro;
    auto v = m_venda.abrir(&erro);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));

    ModalDriver driver;
    QStringList visto;
    // Registered before the mode changes, because that change opens the chooser. The click on "Ok"
    // comes last, once the number and the name are in place.
    driver.responderDialogo([&](QWidget *w) {
        visto << QString::fromLatin1(w->metaObject()->className()) << w->windowTitle();
        escolher(filho<QComboBox>(w, qPrintable(lista)), indice);
        if (!nome.isEmpty())
            filho<QLineEdit>(w, "lineEdit_nome")->setText(nome);
        QTest::mouseClick(filho<QPushButton>(w, "pushButton_ok"), Qt::LeftButton);
    });
    auto *modo = filho<QComboBox>(v.get(), "comboBox_atendimento");
    escolher(modo, modo->findText(QStringLiteral("Mesa")));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Exactly one class and title pair: the chooser came up once.
    QCOMPARE(visto, (QStringList{"Mesa", "Mesa"}));
    QCOMPARE(v->tela, 2);
    QCOMPARE(v->id_mesa, idMesa);
    QCOMPARE(v->num_pessoas, pessoas);
    QCOMPARE(filho<QLabel>(v.get(), "label_nomecliente_3")->text(), rotulo);
    QCOMPARE(v->nomeComanda, nome);
}

QTEST_MAIN(TstVendaMesa)
#include "tst_vendamesa.moc"
