/*
 * Checks the state, city, district and street queries of QueryUtility against made-up places that
 * initTestCase() loads once for the whole run. A data row carries a value for config tag 63;
 * gravarBancoCep() stores it, cepNovo() reads it back, and the answer picks either the V2 query or
 * its older counterpart. init() removes the tag's row beforehand, so one case's choice does not
 * carry into the next. Results land in a QSqlQueryModel and are compared by column position. The
 * last two tests name their queries directly and do not depend on the tag.
 */
#include "core/sistema.h"
#include "data/configsistema.h"
#include "data/queryutility_ruas.h"
#include "support/colunamodelo.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// Both registers hold the same made-up places, so each case runs against the
// register that config tag 63 selects, the way the screens choose it.
class TstRuas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void estadosECidades_data();
    void estadosECidades();
    void bairros_data();
    void bairros();
    void ruas_data();
    void ruas();
    void logradouroCep();
    void ruasPorNomeNoRegistroCep();

private:
    void gravarBancoCep(const QString &valor);

    // Created in initTestCase() and shared by the tests, so a row added outside config stays for
    // those that run later.
    QScopedPointer<TestDatabase> m_db;
};

namespace {

// Call it after gravarBancoCep(): until then init() has left tag 63 without a row, and the answer
// is the one for no configuration.
bool cepNovo()
{
    return usarCepNovo(lerConfigTexto(63));
}

} // namespace

void TstRuas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

// Qt Test runs this before each data row as well, so "sem configuracao" really finds no row for
// the tag.
void TstRuas::init()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag=63")));
}

// Null and empty are different cases: null stores nothing, empty stores a row whose text is empty.
// The plain insert counts on init() having deleted the previous row.
void TstRuas::gravarBancoCep(const QString &valor)
{
    if (!valor.isNull())
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (63, '%1')").arg(valor)));
}

void TstRuas::estadosECidades_data()
{
    // Null: no row for tag 63 at all.
    QTest::addColumn<QString>("bancoCep");
    QTest::newRow("sem configuracao") << QString();
    // The literal becomes an empty QString that is not null, so a row is written; it must still
    // select the older queries.
    QTest::newRow("vazio") << "";
    QTest::newRow("CEPORG") << "CEPORG";
    QTest::newRow("CEPNOVO") << "CEPNOVO";
}

void TstRuas::estadosECidades()
{
    QFETCH(QString, bancoCep);
    gravarBancoCep(bancoCep);
    const bool novo = cepNovo();
    QCOMPARE(novo, bancoCep == QLatin1String("CEPNOVO"));
    // Tell the registers apart: the DNE one gets a state the other lacks.
    QVERIFY(m_db->exec(QStringLiteral("delete from log_faixa_uf where ufe_sg='RJ'")));
    // The delete above lets this insert repeat for each of the four data rows, since init() clears
    // nothing but the config row.
    QVERIFY(m_db->exec(QStringLiteral("insert into log_faixa_uf values ('RJ', 'Rio de Janeiro')")));

    QSqlQueryModel estados;
    QVERIFY(novo ? QueryUtility::LerEstadosV2(&estados) : QueryUtility::LerEstados(&estados));
    QStringList ufs = textosColuna(estados, 1);
    ufs.sort();
    // With CEPNOVO the list stays MG and SP although RJ was just added, which shows that the V2
    // query does not read log_faixa_uf.
    QCOMPARE(ufs, novo ? QStringList({"MG", "SP"}) : QStringList({"MG", "RJ", "SP"}));

    QSqlQueryModel cidades;
    QVERIFY(novo ? QueryUtility::LerCidadesV2(QStringLiteral("MG"), &cidades)
                 : QueryUtility::LerCidades(QStringLiteral("MG"), &cidades));
    QCOMPARE(cidades.columnCount(), 3);
    QStringList nomes = textosColuna(cidades, 0);
    nomes.sort();
    QCOMPARE(nomes, QStringList({"Lagoa Serena", "Serra Inventada"}));
    QCOMPARE(textosColuna(cidades, 1), QStringList({"MG", "MG"}));

    QSqlQueryModel cidadesUf;
    if (novo)
        QueryUtility::LerCidadesUfV2(QStringLiteral("SP"), &cidadesUf);
    else
        QueryUtility::LerCidadesUf(QStringLiteral("SP"), &cidadesUf);
    QCOMPARE(cidadesUf.columnCount(), 2);
    // Column 0 is the city's name and column 1 its key, the same 9001 that bairros() and ruas()
    // pass as the city.
    QCOMPARE(textosColuna(cidadesUf, 0), QStringList{"Vila Fictícia"});
    QCOMPARE(textosColuna(cidadesUf, 1), QStringList{"9001"});

    // Pasted into the SQL, this text would close the literal and make the condition true for every
    // row. Taken as a value it matches no state, so the reused model must drop from two rows to
    // none.
    QVERIFY(novo ? QueryUtility::LerCidadesV2(QStringLiteral("' or ''='"), &cidades)
                 : QueryUtility::LerCidades(QStringLiteral("' or ''='"), &cidades));
    QCOMPARE(cidades.rowCount(), 0);
}

void TstRuas::bairros_data()
{
    QTest::addColumn<QString>("bancoCep");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cidade");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QStringList>("esperados");
    for (const QString &banco : {QStringLiteral("CEPORG"), QStringLiteral("CEPNOVO")}) {
        const QByteArray b = banco.toLatin1();
        QTest::newRow(b + " vazio em ordem") << banco << "" << 9001 << 5000
                                             << QStringList({"Centro", "Jardim das Flores"});
        // The limit applies after the ordering: of Centro and Jardim das Flores, the first one is
        // kept.
        QTest::newRow(b + " limite") << banco << "" << 9001 << 1 << QStringList{"Centro"};
        // Each typed word is matched by itself, so "flores jardim" finds Jardim das Flores.
        QTest::newRow(b + " palavras fora de ordem") << banco << "flores jardim" << 9001 << 30
                                                     << QStringList{"Jardim das Flores"};
        QTest::newRow(b + " outra cidade") << banco << "centro" << 9002 << 30 << QStringList{};
        QTest::newRow(b + " cidade sem bairros") << banco << "" << 9003 << 30 << QStringList{};
        QTest::newRow(b + " aspas") << banco << "x' or 1=1 or 'a'='a" << 9001 << 30 << QStringList{};
    }
}

void TstRuas::bairros()
{
    QFETCH(QString, bancoCep);
    QFETCH(QString, texto);
    QFETCH(int, cidade);
    QFETCH(int, limite);
    QFETCH(QStringList, esperados);
    gravarBancoCep(bancoCep);

    QSqlQueryModel model;
    QVERIFY(cepNovo() ? QueryUtility::LerBairrosV2(texto, cidade, &model, limite)
                      : QueryUtility::LerBairros(texto, cidade, &model, limite));
    // Compared without sorting, because the order of the districts is part of what the query
    // promises.
    QCOMPARE(textosColuna(model, 0), esperados);
}

void TstRuas::ruas_data()
{
    QTest::addColumn<QString>("bancoCep");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cidade");
    QTest::addColumn<QStringList>("ceps");
    for (const QString &banco : {QString(), QStringLiteral("CEPNOVO")}) {
        // A null value has no text to name the row with, so that register gets its own label.
        const QByteArray b = banco.isNull() ? QByteArray("DNE") : QByteArray("CEP");
        QTest::newRow(b + " nome da rua") << banco << "Brasil" << 9001 << QStringList{"19990002"};
        // The text is matched against the district too: "centro" also brings 19990002, the street
        // that "Brasil" finds by name.
        QTest::newRow(b + " bairro") << banco << "centro" << 9001
                                     << QStringList({"19990001", "19990002"});
        // The digits may sit anywhere in the CEP: 19990101 contains 9010 from its fourth digit on.
        QTest::newRow(b + " parte do cep") << banco << "9010" << 9001 << QStringList{"19990101"};
        QTest::newRow(b + " outra cidade") << banco << "Brasil" << 9002 << QStringList{};
        QTest::newRow(b + " aspas") << banco << "' or 1=1 -- " << 9001 << QStringList{};
    }
}

void TstRuas::ruas()
{
    QFETCH(QString, bancoCep);
    QFETCH(QString, texto);
    QFETCH(int, cidade);
    QFETCH(QStringList, ceps);
    gravarBancoCep(bancoCep);

    QSqlQueryModel model;
    const bool novo = cepNovo();
    QVERIFY(novo ? QueryUtility::lerRuasV2(texto, cidade, &model)
                 : QueryUtility::LerRuas(texto, cidade, &model));
    QStringList achados = textosColuna(model, 3);
    achados.sort();
    QCOMPARE(achados, ceps);
    QCOMPARE(model.columnCount(), novo ? 9 : 7);
    if (!ceps.isEmpty()) {
        // Street key: the sequence key in the DNE register, the CEP in the other.
        const QSqlRecord linha = model.record(0);
        const QString cep = linha.value(3).toString();
        // With CEPNOVO the key is the CEP read as a number, so 19990002 stays 19990002. Otherwise
        // it must agree with LerLogradouroCep(), which turns 19990101 into 5003.
        const int chave = novo ? cep.toInt()
                               : QueryUtility::LerLogradouroCep(cep.toInt());
        QCOMPARE(linha.value(4).toInt(), chave);
    }
}

void TstRuas::logradouroCep()
{
    QCOMPARE(QueryUtility::LerLogradouroCep(19990101), 5003);
    QCOMPARE(QueryUtility::LerLogradouroCep(9990001), 5005);   // stored as "09990001"
    // Zero is the answer for a CEP that has no street, in both variants.
    QCOMPARE(QueryUtility::LerLogradouroCep(19990999), 0);
    QCOMPARE(QueryUtility::LerLogradouroCepV2(QStringLiteral("19990101")), 19990101);
    // The V2 lookup takes text, so the leading zero takes part in the search; the int it returns
    // drops it.
    QCOMPARE(QueryUtility::LerLogradouroCepV2(QStringLiteral("09990001")), 9990001);
    QCOMPARE(QueryUtility::LerLogradouroCepV2(QStringLiteral("19990999")), 0);
    QCOMPARE(QueryUtility::LerLogradouroCepV2(QStringLiteral("' or ''='")), 0);
}

void TstRuas::ruasPorNomeNoRegistroCep()
{
    // The street's own name finds it in the CEP register too, in its own city only.
    QSqlQueryModel model;
    QVERIFY(QueryUtility::lerRuasV2(QStringLiteral("Pedras"), 9002, &model));
    QCOMPARE(textosColuna(model, 1), QStringList{"das Pedras"});
    QCOMPARE(textosColuna(model, 6), QStringList{"Serra Inventada"});
    QCOMPARE(textosColuna(model, 7), QStringList{"MG"});
    QCOMPARE(textosColuna(model, 8), QStringList{"9002"});
    QVERIFY(QueryUtility::lerRuasV2(QStringLiteral("Pedras"), 9001, &model));
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TstRuas)
#include "tst_ruas.moc"
