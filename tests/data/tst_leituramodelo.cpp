// A list read on the station's connection always ends: whatever happened to
// its statement (refused with the server gone, a later statement failing on
// the same connection, the connection lost after the read), a model that
// reads all its rows gets the rows it has, or none, and stops asking for more.

#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/reconexao.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

namespace {

const int kAlarmeMs = 8000;
const int kVoltaMs = 15000;
// Far more turns than any list here needs: past it the reading never ends.
const int kVoltasMax = 5000;

// Every row, as the station's lists read them; false when the model still
// offers more after the bound.
bool lerAteOFim(QSqlQueryModel &modelo)
{
    for (int volta = 0; volta < kVoltasMax; ++volta) {
        if (!modelo.canFetchMore())
            return true;
        modelo.fetchMore();
    }
    return false;
}

} // namespace

class TstLeituraModelo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void leituraTermina_data();
    void leituraTermina();

private:
    std::unique_ptr<ReleServidor> m_rele;
    std::unique_ptr<TestDatabase> m_db;
};

void TstLeituraModelo::initTestCase()
{
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringLiteral("create table item_t (id int primary key, pedido int)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into item_t values (1, 7), (2, 7), (3, 7)")));
    QString erro;
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro), qPrintable(erro));
}

void TstLeituraModelo::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
    m_db.reset();
    m_rele.reset();
}

void TstLeituraModelo::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery().exec(QStringLiteral("select 1")), kVoltaMs);
}

void TstLeituraModelo::cleanup()
{
    m_rele->religar();
}

void TstLeituraModelo::leituraTermina_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("linhas");

    // The read itself fails: the model, never given a statement, would
    // offer rows forever.
    QTest::newRow("servidor sumido antes da leitura") << "sumido" << 7 << 0;
    // The client library describes no column while its connection holds an
    // error, a later statement's too: given to a model then, an empty read
    // never ended and one with rows showed no column.
    QTest::newRow("vazia, outra instrução falha depois") << "erro" << 8 << 0;
    QTest::newRow("com linhas, outra instrução falha depois") << "erro" << 7 << 3;
    // The connection is closed under the read (its rows kept in memory).
    QTest::newRow("vazia, servidor some depois") << "perda" << 8 << 0;
    QTest::newRow("com linhas, servidor some depois") << "perda" << 7 << 3;
}

void TstLeituraModelo::leituraTermina()
{
    QFETCH(QString, caso);
    QFETCH(int, pedido);
    QFETCH(int, linhas);

    auto sumir = [this] {
        m_rele->desligar();
        QTRY_VERIFY_WITH_TIMEOUT(!Conexao::responde(), kAlarmeMs);
    };
    QSqlQueryModel modelo;
    QSqlQuery query;
    QVERIFY(query.prepare(QStringLiteral("select id, pedido from item_t where pedido=:pedido order by id")));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    if (caso == QLatin1String("sumido")) {
        sumir();
        QVERIFY(!executarNoModelo(query, &modelo));
        QVERIFY(lerAteOFim(modelo));
        QCOMPARE(modelo.rowCount(), 0);
        QCOMPARE(modelo.lastError().text(), DriverReconexao::erroPerda().text());
        return;
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    // Still alive when the model takes the read, as in a routine that reads,
    // tries something else and then shows what it read.
    QSqlQuery outra;
    if (caso == QLatin1String("erro")) {
        QVERIFY(!outra.exec(QStringLiteral("select nada from tabela_que_nao_existe")));
    } else {
        sumir();
        QVERIFY(!outra.exec(QStringLiteral("select 1")));
    }
    modelo.setQuery(query);
    QVERIFY(lerAteOFim(modelo));
    QCOMPARE(modelo.columnCount(), 2);
    QCOMPARE(modelo.rowCount(), linhas);
    for (int i = 0; i < linhas; ++i)
        QCOMPARE(modelo.data(modelo.index(i, 0)).toInt(), i + 1);
}

QTEST_MAIN(TstLeituraModelo)
#include "tst_leituramodelo.moc"
