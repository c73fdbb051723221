/*
 * Checks the settings kept in the database: values by tag, the default terminal of each station,
 * the restaurant's own row and the station nicknames. The three tables are emptied before each
 * test and data row, so row counts are exact. Most tests write through a QueryUtility function,
 * count rows with plain SQL to see whether it updated or inserted, and read back through the
 * matching function. Others insert rows by hand to set up states such as duplicate tags. The SQL
 * texts use the tag numbers directly and must stay in step with TagConfig.
 */
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

class TstConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void tagGravadaDuasVezesFicaUmaLinha();
    void valoresVoltamComoGravados_data();
    void valoresVoltamComoGravados();
    void tagAusente();
    void linhasRepetidasAntigas();

    void terminalPadraoPorEstacao();
    void terminalPadraoLinhasAntigas();

    void lojaVazia();
    void restaurantePorPosicao();
    void restauranteFalhaDeixaModelo();

    void apelido();
    void apelidoVazioNaoDuplica();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstConfig::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// An empty start matters because the write functions choose between updating and inserting by what
// is already stored.
void TstConfig::init()
{
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from config"),
                                   QStringLiteral("delete from loja"),
                                   QStringLiteral("delete from nickname")}));
}

void TstConfig::tagGravadaDuasVezesFicaUmaLinha()
{
    QVERIFY(QueryUtility::GravarConfig(TagConfig::mensagemTicket, QStringLiteral("Volte sempre")));
    QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=50")), 1);
    // LerConfig returns the id of the row it read. Keeping the id from the first write shows that
    // the second one changed the same row instead of replacing it.
    const int id = m_db->valor(QStringLiteral("select id_config from config where tag=50")).toInt();

    QVERIFY(QueryUtility::GravarConfig(TagConfig::mensagemTicket, QStringLiteral("Obrigado")));
    QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=50")), 1);

    // Filled beforehand so that the comparison fails if LerConfig leaves the output alone.
    QString valor = QStringLiteral("lixo");
    QCOMPARE(QueryUtility::LerConfig(TagConfig::mensagemTicket, &valor), id);
    QCOMPARE(valor, QStringLiteral("Obrigado"));

    // Another tag is a row of its own and leaves this one alone.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::tempoEntrega, QStringLiteral("40")));
    QCOMPARE(m_db->contar(QStringLiteral("config")), 2);
    QCOMPARE(QueryUtility::LerConfig(TagConfig::mensagemTicket, &valor), id);
    QCOMPARE(valor, QStringLiteral("Obrigado"));
}

void TstConfig::valoresVoltamComoGravados_data()
{
    QTest::addColumn<QString>("valor");
    QTest::newRow("aspas") << QStringLiteral("D'Avila \"Pizzas\"");
    QTest::newRow("barra invertida") << QStringLiteral("C:\\cupons\\");
    QTest::newRow("acentos") << QStringLiteral("Telefone:Balcão:Mesas");
    QTest::newRow("vazio") << QString();
    // Must come back in full, so the valor column has to hold at least 255 characters.
    QTest::newRow("255 caracteres") << QString(255, QLatin1Char('x'));
}

void TstConfig::valoresVoltamComoGravados()
{
    QFETCH(QString, valor);
    // The first write creates the row, so the value under test goes through the update. The
    // inserting path is covered by the other tests.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::pastaLog, QStringLiteral("antes")));
    QVERIFY(QueryUtility::GravarConfig(TagConfig::pastaLog, valor));
    QString lido;
    QVERIFY(QueryUtility::LerConfig(TagConfig::pastaLog, &lido) != 0);
    QCOMPARE(lido, valor);
}

// For a tag without a row LerConfig returns 0 and empties the output, so old text in the variable
// cannot be taken for a setting. Another tag is stored first to show that its value is not picked
// up.
void TstConfig::tagAusente()
{
    QVERIFY(QueryUtility::GravarConfig(TagConfig::cashbackDias, QStringLiteral("30")));
    QString valor = QStringLiteral("lixo");
    QCOMPARE(QueryUtility::LerConfig(TagConfig::cashbackPercentual, &valor), 0);
    QVERIFY(valor.isEmpty());
    // A station without a row gets terminal 1.
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA1")), 1);
}

void TstConfig::linhasRepetidasAntigas()
{
    // A database that already holds two rows of a tag: the write goes to the
    // row the reader answers, and no third row appears.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into config (tag, valor) values (40,'0'),(40,'2')")));
    QVERIFY(QueryUtility::GravarConfig(TagConfig::modoImpressao, QStringLiteral("3")));
    // The count stays at 2: the write neither removes the older duplicate nor adds a row.
    QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=40")), 2);
    QString valor;
    QVERIFY(QueryUtility::LerConfig(TagConfig::modoImpressao, &valor) != 0);
    QCOMPARE(valor, QStringLiteral("3"));
}

void TstConfig::terminalPadraoPorEstacao()
{
    QVERIFY(QueryUtility::GravarTerminalPadrao(2, QStringLiteral("CAIXA1")));
    // Each station has a row of its own under tag 23, with the station name and the terminal
    // joined by a colon.
    QCOMPARE(m_db->valor(QStringLiteral("select valor from config where tag=23")).toString(),
             QStringLiteral("CAIXA1:2"));
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA1")), 2);
    // Neither another station nor one whose name starts the same way sees it.
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA2")), 1);
    // "CAIXA" is the beginning of "CAIXA1", so the name must be compared as a whole up to the
    // colon. The next check asks for exact case as well, which many database collations ignore.
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA")), 1);
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("caixa1")), 1);

    // Terminal 0 is a real value. It must be read back as 0 and not be mistaken for a missing row,
    // which gives 1.
    QVERIFY(QueryUtility::GravarTerminalPadrao(0, QStringLiteral("CAIXA2")));
    QVERIFY(QueryUtility::GravarTerminalPadrao(3, QStringLiteral("CAIXA1")));
    // Three writes for two stations leave two rows, since the second write for CAIXA1 updates the
    // first.
    QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=23")), 2);
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA1")), 3);
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA2")), 0);

    // The per-station rows are not the program-wide reading of tag 23.
    QVERIFY(QueryUtility::GravarConfig(TagConfig::tempoBalcao, QStringLiteral("15")));
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA1")), 3);
}

// Rows as they may stand in a database with duplicates: CAIXA1 twice and one entry without a
// colon.
void TstConfig::terminalPadraoLinhasAntigas()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into config (tag, valor) values (23,'CAIXA1:0'),(23,'BALCAO:2'),(23,'CAIXA1:4'),"
        "(23,'SEMMODO')")));
    // The last row of the station counts, for reading and for writing.
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA1")), 4);
    // The station has a row but no terminal in it, which reads as 0, unlike the 1 for a station
    // with no row.
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("SEMMODO")), 0);
    QVERIFY(QueryUtility::GravarTerminalPadrao(1, QStringLiteral("CAIXA1")));
    // Still four rows: the write changed "CAIXA1:4" to terminal 1 and added nothing.
    QCOMPARE(m_db->contar(QStringLiteral("config"), QStringLiteral("tag=23")), 4);
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("CAIXA1")), 1);
    QCOMPARE(QueryUtility::LerTerminalPadrao(QStringLiteral("BALCAO")), 2);
}

// With no row in loja the single-value readers fall back to an empty text and 0. LerRestaurante
// still returns true, because an empty result is not a failure.
void TstConfig::lojaVazia()
{
    QCOMPARE(QueryUtility::LerSite(), QString());
    QCOMPARE(QueryUtility::LerTaxaServico(), 0.0);
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerRestaurante(nullptr, &model));
    QCOMPARE(model.rowCount(), 0);
}

void TstConfig::restaurantePorPosicao()
{
    // The insert names its columns in another order than the reading returns them; cep, for one,
    // comes after facebook here but is seventh below. Values must therefore be matched by the
    // lists that follow.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into loja (id_loja, nome, endereco, numero, bairro, cidade, estado, fone,"
        " inscrest, cnpj, site, facebook, cep, config, hora_abertura, inscrmunicipal, qte_mesas,"
        " imprimecupom, numvias, taxaextra_condo, taxa_servico, coord, valcouvert, ligacouvert)"
        " values (7, 'Pizzaria Teste', 'Rua A', '10', 'Centro', 'Campinas', 'SP', '1932320000',"
        " '123', '00.000.000/0001-00', '123:token', 'fb', '13000-000', 261, '18:00', '456', 12,"
        " 1, 2, 3.50, 10.00, '-22.9,-47.0', '5,00', 1)")));

    // The expected order of the result. Entry i here belongs to entry i of valores, so a new
    // column has to be added to both at the same place.
    const QStringList colunas{
        "nome", "endereco", "numero", "bairro", "cidade", "estado", "cep", "fone", "inscrest",
        "cnpj", "site", "facebook", "id_loja", "config", "hora_abertura", "inscrmunicipal",
        "qte_mesas", "imprimecupom", "numvias", "taxaextra_condo", "taxa_servico", "coord",
        "valcouvert", "ligacouvert"};
    const QVariantList valores{
        "Pizzaria Teste", "Rua A", "10", "Centro", "Campinas", "SP", "13000-000", "1932320000",
        "123", "00.000.000/0001-00", "123:token", "fb", 7, 261, "18:00", "456", 12, 1, 2, 3.5,
        10.0, "-22.9,-47.0", "5,00", 1};

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerRestaurante(nullptr, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), colunas.size());
    for (int i = 0; i < colunas.size(); ++i) {
        QCOMPARE(model.record().fieldName(i), colunas.at(i));
        const QVariant lido = model.index(0, i).data();
        // Decimals are compared as numbers, because 3.50 from the database and 3.5 here can differ
        // as text.
        if (valores.at(i).type() == QVariant::Double)
            QCOMPARE(lido.toDouble(), valores.at(i).toDouble());
        else
            QCOMPARE(lido.toString(), valores.at(i).toString());
    }
    // Column 13 is config. The stored 261 is 256 + 4 + 1, and each of the two flags must have a
    // bit in it.
    QVERIFY(model.index(0, 13).data().toInt() & LojaConfig::entregaPorBairro);
    QVERIFY(model.index(0, 13).data().toInt() & LojaConfig::tamanhoCozinha);

    QCOMPARE(QueryUtility::LerSite(), QStringLiteral("123:token"));
    QCOMPARE(QueryUtility::LerTaxaServico(), 10.0);
}

// When the query fails, LerRestaurante returns false and keeps the rows already in the model,
// whereas LerClientebyNome empties it. LerSite answers an empty text in that case.
void TstConfig::restauranteFalhaDeixaModelo()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into loja (nome) values ('Loja')")));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerRestaurante(nullptr, &model));
    QVERIFY(m_db->exec(QStringLiteral("rename table loja to loja_fora")));
    const bool lido = QueryUtility::LerRestaurante(nullptr, &model);
    const QString site = QueryUtility::LerSite();
    // The table is put back before any result is checked, since a failed check would end the test
    // and leave loja renamed.
    QVERIFY(m_db->exec(QStringLiteral("rename table loja_fora to loja")));
    QVERIFY(!lido);
    QCOMPARE(site, QString());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Loja"));
}

void TstConfig::apelido()
{
    QCOMPARE(QueryUtility::LerApelido(QStringLiteral("CAIXA1")), QString());
    QVERIFY(QueryUtility::GravarApelido(QStringLiteral("Caixa da frente"), QStringLiteral("CAIXA1")));
    QVERIFY(QueryUtility::GravarApelido(QStringLiteral("Cozinha"), QStringLiteral("COZ")));
    // The second write for CAIXA1 replaces its nickname, so three writes give two rows.
    QVERIFY(QueryUtility::GravarApelido(QStringLiteral("Caixa 1"), QStringLiteral("CAIXA1")));
    QCOMPARE(m_db->contar(QStringLiteral("nickname")), 2);
    QCOMPARE(QueryUtility::LerApelido(QStringLiteral("CAIXA1")), QStringLiteral("Caixa 1"));
    QCOMPARE(QueryUtility::LerApelido(QStringLiteral("COZ")), QStringLiteral("Cozinha"));
}

void TstConfig::apelidoVazioNaoDuplica()
{
    // A station whose stored nickname is empty still has its row: it is updated.
    QVERIFY(QueryUtility::GravarApelido(QString(), QStringLiteral("CAIXA1")));
    // LerApelido answers an empty text both for a missing row and for an empty nickname. The
    // choice between update and insert must therefore depend on whether the row exists, not on the
    // text read.
    QVERIFY(QueryUtility::GravarApelido(QStringLiteral("Balcão"), QStringLiteral("CAIXA1")));
    QCOMPARE(m_db->contar(QStringLiteral("nickname"), QStringLiteral("hostname='CAIXA1'")), 1);
    QCOMPARE(QueryUtility::LerApelido(QStringLiteral("CAIXA1")), QStringLiteral("Balcão"));
}

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
