// The iFood stores screen: the list, "Ler Lojas" against the stand-in, and
// the double click that marks a store active or inactive.

#include "core/globais.h"
#include "ifood/ifood_lojas.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QByteArray kMerchants = "/merchant/v1.0/merchants";

// Flattens the first four columns into one string per row, so a whole table compares in one
// QCOMPARE. It reads the display text, which is how the state is checked as "ATIVA" or "INATIVA"
// rather than as a number.
QStringList linhas(QTableView *t)
{
    QStringList l;
    const QAbstractItemModel *m = t->model();
    for (int r = 0; r < m->rowCount(); ++r)
        l << QStringLiteral("%1|%2|%3|%4")
                 .arg(m->index(r, 0).data().toString(), m->index(r, 1).data().toString(),
                      m->index(r, 2).data().toString(), m->index(r, 3).data().toString());
    return l;
}

} // namespace

class TstIfoodLojas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura();
    void lerLojas();
    void listaVazia();
    void leituraRecusada_data();
    void leituraRecusada();
    void alternarLoja();

private:
    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
};

void TstIfoodLojas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstIfoodLojas::init()
{
    // The ids m-0 and m-9 differ from those lerLojas receives, so a row left over from here would
    // show. The ativa value 2 is neither 0 nor 1, which is the case abertura and alternarLoja
    // need.
    QVERIFY(m_db->exec(QStringList{
        "delete from ifood_lojas",
        "insert into ifood_lojas (name, corporateName, id, ativa) values"
        " ('Antiga', 'Antiga Ltda', 'm-0', 0), ('Velha', 'Velha SA', 'm-9', 2)"}));
    limparGlobaisIfood();
    // The merchant API, with a token in memory still valid.
    gVersaoApiIfood = QStringLiteral("4");
    gIfoodToken = QStringLiteral("tk");
    gIfoodTokenValidade = QDateTime::currentDateTime().addSecs(3600);
    m_ifood.reset(new MarketplaceIfood);
}

void TstIfoodLojas::cleanup()
{
    m_ifood.reset();
    limparGlobaisIfood();
}

void TstIfoodLojas::abertura()
{
    ifood_lojas tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Lojas iFood"));
    QTableView *t = filho<QTableView>(&tela, "tableView");
    // ativa 0 reads "INATIVA", while 2 leaves the fourth column empty.
    QCOMPARE(linhas(t), (QStringList{"Antiga|Antiga Ltda|m-0|INATIVA", "Velha|Velha SA|m-9|"}));
    QVERIFY(t->isColumnHidden(4));
    QCOMPARE(t->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Loja"));
    // Opening the screen reads the local table and sends no request.
    QCOMPARE(m_ifood->total(), 0);
}

void TstIfoodLojas::lerLojas()
{
    m_ifood->merchant.rota("GET", kMerchants, 200,
                           R"([{"id":"m-1","name":"Centro","corporateName":"Pizza Centro Ltda"},)"
                           R"({"id":"m-2","name":"Bairro","corporateName":"Pizza Bairro Ltda"},)"
                           R"({"id":"m-3","name":"Praia","corporateName":"Pizza Praia Ltda","extra":1}])");
    ifood_lojas tela;
    // The driver must exist before the click, because a modal box would block inside mouseClick
    // until something closed it.
    ModalDriver driver;

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_lerlojas"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());
    // Three and not five: the answer replaces the two seeded stores instead of being added to
    // them.
    QCOMPARE(m_db->contar("ifood_lojas"), 3);
    // The answer carries no state field, so stores just read start as active.
    QCOMPARE(m_db->contar("ifood_lojas", "ativa=1"), 3);
    QCOMPARE(linhas(filho<QTableView>(&tela, "tableView")),
             (QStringList{"Centro|Pizza Centro Ltda|m-1|ATIVA", "Bairro|Pizza Bairro Ltda|m-2|ATIVA",
                          "Praia|Pizza Praia Ltda|m-3|ATIVA"}));
    QCOMPARE(m_ifood->merchant.pedidosEm("GET", kMerchants).last().cabecalhos.value("authorization"),
             QByteArray("bearer tk"));
}

// An empty array with status 200 is a successful read, so the seeded stores go. The same "[]" with
// status 500 keeps them, as leituraRecusada checks.
void TstIfoodLojas::listaVazia()
{
    m_ifood->merchant.rota("GET", kMerchants, 200, "[]");
    ifood_lojas tela;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_lerlojas"), Qt::LeftButton);
    QCOMPARE(m_db->contar("ifood_lojas"), 0);
    QCOMPARE(filho<QTableView>(&tela, "tableView")->model()->rowCount(), 0);
}

void TstIfoodLojas::leituraRecusada_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    // The body alone would pass as an empty list; the status is what refuses it.
    QTest::newRow("500") << 500 << QByteArray("[]");
    // Here the status is good, but the body is an object where a list is expected.
    QTest::newRow("objeto de erro") << 200 << QByteArray(R"({"error":"x"})");
    QTest::newRow("corpo vazio") << 200 << QByteArray();
}

// A failed read keeps the stores the polling names, and says so.
void TstIfoodLojas::leituraRecusada()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    m_ifood->merchant.rota("GET", kMerchants, status, corpo);
    ifood_lojas tela;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);

    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_lerlojas"), Qt::LeftButton);

    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Ler Lojas"});
    QCOMPARE(driver.textos(), QStringList{"Erro na leitura das lojas do iFood!"});
    // Both seeded rows survive, so the old list may not be deleted before the answer proves
    // usable.
    QCOMPARE(m_db->contar("ifood_lojas"), 2);
    QCOMPARE(filho<QTableView>(&tela, "tableView")->model()->rowCount(), 2);
}

void TstIfoodLojas::alternarLoja()
{
    ifood_lojas tela;
    QTableView *t = filho<QTableView>(&tela, "tableView");
    // Emits the view's signal directly, with no need for a shown window or cell position. The
    // index is built again on each call, so a model refreshed by the previous toggle does not
    // leave a stale one.
    auto duplo = [t](int linha) { emit t->doubleClicked(t->model()->index(linha, 1)); };

    duplo(0);
    QCOMPARE(linhas(t).at(0), QStringLiteral("Antiga|Antiga Ltda|m-0|ATIVA"));
    // The refresh after a toggle must not bring column 4 back into view.
    QVERIFY(t->isColumnHidden(4));
    duplo(0);
    QCOMPARE(linhas(t).at(0), QStringLiteral("Antiga|Antiga Ltda|m-0|INATIVA"));
    // The toggle takes 0 to 1 and 1 to 0, and the odd value 2 goes to 1 as well.
    duplo(1);
    QCOMPARE(m_db->valor("select ativa from ifood_lojas where id='m-9'").toInt(), 1);
    QCOMPARE(linhas(t).at(1), QStringLiteral("Velha|Velha SA|m-9|ATIVA"));
}

QTEST_MAIN(TstIfoodLojas)
#include "tst_ifoodlojas.moc"
