/*
 * Checks the QueryUtility calls that price deliveries and list addresses, streets and
 * condominiums, against a database that initTestCase fills once. All slots share those rows and Qt
 * Test runs the slots in declaration order, so a test that disturbs something later tests read has
 * to put it back before it ends. Each _data slot feeds the slot of the same name one row at a
 * time. Lists come back through a QSqlQueryModel and are read by column position, so the order of
 * the columns is part of what is checked.
 */
#include "data/queryutility_enderecos.h"
#include "support/colunamodelo.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// Customer 1 has three addresses: 10 in neighbourhood 7001 (served), 11 in
// 7002 (priced but switched off), 12 in 7999 (no entrega row); address 10 lies
// inside condominium 1.
class TstEnderecos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void precoFaixaKm_data();
    void precoFaixaKm();
    void semFaixas();
    void faixaComCentavos();
    void listaFaixas();
    void valorEntregaBairro_data();
    void valorEntregaBairro();
    void areaAtiva();
    void enderecoPorBairro();
    void enderecoPorRua();
    void distancias();
    void cidadesEntrega();
    void ruasEntrega_data();
    void ruasEntrega();
    void condominios_data();
    void condominios();
    void ruasCondominio_data();
    void ruasCondominio();

private:
    // Created in initTestCase and kept until the test object goes, so rows written by one slot are
    // still there for the next.
    QScopedPointer<TestDatabase> m_db;
};

namespace {

// Sorts its own copy, so a comparison checks which rows came back and not the order the database
// chose. The ids compared this way are sorted as text, which matches their numeric order only
// because they have equal lengths.
QStringList ordenada(QStringList lista)
{
    lista.sort();
    return lista;
}

} // namespace

void TstEnderecos::initTestCase()
{
    m_db.reset(new TestDatabase);
    // A failure here makes Qt Test skip every other slot, so the tests below need not check the
    // connection again.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    // Loads the streets and neighbourhoods that numbers such as 5001 and 7001 point to in the rows
    // inserted next.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    // The bands go in unsorted (6, 2.3, 3), so a lookup that trusted insertion order would fail. A
    // valor of -1 stands for "no price set". Street 5002 has one row switched off and one on, and
    // address 13 belongs to customer 2, so a list for customer 1 that ignored the customer would
    // show it.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into faixakm (km, preco) values (6, 8), (2.3, 4), (3, 5)"),
        QStringLiteral("insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, ativo, valorred)"
                       " values (1, 7001, 9001, 6.5, 1, 5), (2, 7002, 9001, 7, 0, 0), (3, 7003, 9002, -1, 1, 0)"),
        QStringLiteral("insert into entrega_ruas (id_entregaruas, log_nu_sequencial, valor, ativo, cidade, id_cidade)"
                       " values (1, 5001, 2.5, 1, 'Vila Fictícia', 9001), (2, 5002, -1, 0, 'Vila Fictícia', 9001),"
                       " (3, 5002, -1, 1, 'Vila Fictícia', 9001)"),
        // Condominium 1 at street 5001 (DNE key), 2 at CEP 19990101 (CEP register key).
        QStringLiteral("insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero, valor)"
                       " values (1, 5001, 'Residencial Bosque Verde', '100', 3), (2, 19990101, 'Lago Azul', '50', 4)"),
        QStringLiteral("insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values"
                       " (1, 1, 'Alameda Um'), (2, 1, 'Alameda Dois'), (3, 2, 'Rua das Garças')"),
        QStringLiteral("insert into cliente (id_cliente, nome) values (1, 'Cliente Um')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, bai_nu_sequencial, log_nu_sequencial, id_ruacondo)"
                       " values (10, 1, 'Rua das Acácias', 7001, 5001, 1), (11, 1, 'Rua São João', 7002, 5003, 0),"
                       " (12, 1, 'Travessa do Mirante', 7999, 5004, 0), (13, 2, 'Avenida Brasil', 7001, 5002, 0)"),
    }));
}

// The km of a band is its upper limit, included: a distance takes the price of the smallest band
// that still reaches it. So 2.31 passes the 2.3 band and pays 5 from the 3 km band, and 3.1 pays 8
// from the 6 km band.
void TstEnderecos::precoFaixaKm_data()
{
    QTest::addColumn<double>("km");
    QTest::addColumn<double>("preco");
    QTest::newRow("perto") << 0.5 << 4.0;
    // In single precision 2.3 is stored as about 2.29999995, below the double 2.3. A plain
    // comparison would miss this band and answer 5.
    QTest::newRow("borda nao exata") << 2.3 << 4.0;
    QTest::newRow("logo apos a borda") << 2.31 << 5.0;
    QTest::newRow("borda 3") << 3.0 << 5.0;
    QTest::newRow("3,1") << 3.1 << 8.0;
    QTest::newRow("ultima borda") << 6.0 << 8.0;
    // Past the last band there is no price, and the answer is -1 rather than the highest fee.
    QTest::newRow("apos a ultima") << 6.01 << -1.0;
    QTest::newRow("longe") << 7.0 << -1.0;
}

void TstEnderecos::precoFaixaKm()
{
    QFETCH(double, km);
    QFETCH(double, preco);
    QCOMPARE(QueryUtility::LerPrecoFaixaKm(km), preco);
}

// With no band at all, the lookup must give the same -1 as for a distance out of reach.
void TstEnderecos::semFaixas()
{
    QVERIFY(m_db->exec(QStringLiteral("rename table faixakm to faixakm_guardada")));
    // Copies the column definitions without the rows, so the lookup meets an empty table and not a
    // missing one.
    QVERIFY(m_db->exec(QStringLiteral("create table faixakm like faixakm_guardada")));
    // The price is kept and compared only after the tables are back. A failing QCOMPARE returns at
    // once and would leave faixakm empty for the tests that follow.
    const double preco = QueryUtility::LerPrecoFaixaKm(1);
    QVERIFY(m_db->exec(QStringList{QStringLiteral("drop table faixakm"),
                                   QStringLiteral("rename table faixakm_guardada to faixakm")}));
    QCOMPARE(preco, -1.0);
}

// The bands' columns are single precision: a fee with cents and a band edge
// with decimals come back as written, not as their nearest float.
void TstEnderecos::faixaComCentavos()
{
    QVERIFY(m_db->exec(QStringList{QStringLiteral("rename table faixakm to faixakm_guardada"),
                                   QStringLiteral("create table faixakm like faixakm_guardada"),
                                   QStringLiteral("insert into faixakm (km, preco) values (1.1, 4.1), (2.7, 6.35)")}));
    const double dentro = QueryUtility::LerPrecoFaixaKm(1.1);
    // 1.11 is just past the first edge, so the second band, up to 2.7, must answer.
    const double segunda = QueryUtility::LerPrecoFaixaKm(1.11);
    QVERIFY(m_db->exec(QStringList{QStringLiteral("drop table faixakm"),
                                   QStringLiteral("rename table faixakm_guardada to faixakm")}));
    // QCOMPARE accepts doubles that differ by about one part in 10^12. The nearest float to 4.1 is
    // about 4.0999999, far outside that, so an unrounded value fails.
    QCOMPARE(dentro, 4.1);
    QCOMPARE(segunda, 6.35);
}

void TstEnderecos::listaFaixas()
{
    QSqlQueryModel model;
    QueryUtility::LerFaixaKm(&model);
    QCOMPARE(textosColuna(model, 1).size(), 3);
    // 2.3 was inserted second, so finding it in the first row shows that the list is sorted by
    // distance.
    QCOMPARE(model.index(0, 1).data().toDouble(), 2.3);
    // Prices are compared as text because the list must deliver them with two decimals.
    QCOMPARE(textosColuna(model, 2), QStringList({"4.00", "5.00", "8.00"}));
}

// Price and state are checked together because -1 alone is ambiguous: 7003 has a row with no price
// and 7999 has no row. The state separates them: 3 is switched on without a price, 1 is on with a
// price, and 0 is off or absent.
void TstEnderecos::valorEntregaBairro_data()
{
    QTest::addColumn<int>("bairro");
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("ativo");
    QTest::newRow("servido") << 7001 << 6.5 << 1;
    QTest::newRow("desligado mantem o valor") << 7002 << 7.0 << 0;
    QTest::newRow("sem preco") << 7003 << -1.0 << 3;
    QTest::newRow("nunca incluido") << 7999 << -1.0 << 0;
}

void TstEnderecos::valorEntregaBairro()
{
    QFETCH(int, bairro);
    QFETCH(double, valor);
    QFETCH(int, ativo);
    QCOMPARE(QueryUtility::LerValorEntregaBairro(bairro), valor);
    QCOMPARE(QueryUtility::BairroAtivo(bairro), ativo);
}

// Streets use the same codes as neighbourhoods: 5001 is on with a value, 5002 is on with -1, and
// 5003 has no entrega_ruas row.
void TstEnderecos::areaAtiva()
{
    QCOMPARE(QueryUtility::RuaAtiva(5001), 1);
    QCOMPARE(QueryUtility::RuaAtiva(5002), 3);   // the switched-off row is skipped
    QCOMPARE(QueryUtility::RuaAtiva(5003), 0);
}

void TstEnderecos::enderecoPorBairro()
{
    QSqlQueryModel model;
    QueryUtility::LerEndereco(1, true, &model);
    // Guards the fixed positions read below; a column added in the middle of the query would shift
    // them.
    QCOMPARE(model.columnCount(), 19);
    QCOMPARE(ordenada(textosColuna(model, 0)), QStringList({"10", "11"}));   // 12: neighbourhood not in entrega
    // The row order is not relied on, so each row is recognised by its id before its values are
    // checked.
    for (int i = 0; i < model.rowCount(); ++i) {
        const QSqlRecord linha = model.record(i);
        if (linha.value(0).toInt() == 10) {
            QCOMPARE(linha.value(10).toDouble(), 6.5);
            QCOMPARE(linha.value(13).toInt(), 1);
            QCOMPARE(linha.value(14).toString(), QStringLiteral("Residencial Bosque Verde"));
            QCOMPARE(linha.value(15).toDouble(), 3.0);
            // This is the entrega row's valorred, a separate amount from the 6.5 in column 10.
            QCOMPARE(linha.value(18).toDouble(), 5.0);
        } else {
            QCOMPARE(linha.value(10).toDouble(), 7.0);   // switched off, fee still shown
            // Address 11 has id_ruacondo 0, which matches no condominium street. The address must
            // stay in the list with a null name instead of being dropped.
            QVERIFY(linha.value(14).isNull());
        }
    }
}

void TstEnderecos::enderecoPorRua()
{
    QSqlQueryModel model;
    QueryUtility::LerEndereco(1, false, &model);
    QCOMPARE(model.columnCount(), 19);
    // Listing by street keeps address 12, which the listing by neighbourhood leaves out: having no
    // delivery row here empties the distance but does not remove the address.
    QCOMPARE(ordenada(textosColuna(model, 0)), QStringList({"10", "11", "12"}));
    for (int i = 0; i < model.rowCount(); ++i) {
        const QSqlRecord linha = model.record(i);
        if (linha.value(0).toInt() == 10)
            QCOMPARE(linha.value(10).toDouble(), 2.5);   // distance in km
        else
            QVERIFY(linha.value(10).isNull());
    }
}

void TstEnderecos::distancias()
{
    QVERIFY(QueryUtility::UpdateEntregaRuasValor(5002, 4.2));
    // Both rows of street 5002 change, the switched-off one included, hence 2.
    QCOMPARE(m_db->contar(QStringLiteral("entrega_ruas"), QStringLiteral("log_nu_sequencial=5002 and valor=4.2")), 2);
    QVERIFY(QueryUtility::UpdateEntregaRuasValor(5999, 1.0));   // no such street: still ran

    // An address that never had a distance written holds -1, not 0 or null.
    QCOMPARE(m_db->valor(QStringLiteral("select km from endereco where id_endereco=11")).toDouble(), -1.0);
    QVERIFY(QueryUtility::UpdateEnderecoKm(11, 3.3));
    QCOMPARE(m_db->valor(QStringLiteral("select km from endereco where id_endereco=11")).toDouble(), 3.3);

    QVERIFY(m_db->exec(QStringLiteral("rename table entrega_ruas to entrega_ruas_fora")));
    // Renaming the table away forces the update to fail. The result is held until the table has
    // its name again, so a failed check cannot leave the later tests without entrega_ruas.
    const bool ok = QueryUtility::UpdateEntregaRuasValor(5002, 5.0);
    QVERIFY(m_db->exec(QStringLiteral("rename table entrega_ruas_fora to entrega_ruas")));
    QVERIFY(!ok);

    // Returns street 5002 to the -1 it was seeded with.
    QVERIFY(QueryUtility::UpdateEntregaRuasValor(5002, -1.0));
}

void TstEnderecos::cidadesEntrega()
{
    QSqlQueryModel model;
    QueryUtility::LerCidadesEntrega(&model);
    QCOMPARE(ordenada(textosColuna(model, 0)), QStringList({"Serra Inventada", "Vila Fictícia"}));
    QueryUtility::LerCidadesEntregaV2(&model);
    QCOMPARE(ordenada(textosColuna(model, 1)), QStringList({"9001", "9002"}));
    // This list comes from entrega_ruas alone, so Serra Inventada is absent, and the three rows of
    // Vila Fictícia must give the city once.
    QueryUtility::LerCidadesEntregaRuas(&model);
    QCOMPARE(textosColuna(model, 0), QStringList{"Vila Fictícia"});
}

void TstEnderecos::ruasEntrega_data()
{
    QTest::addColumn<QString>("rua");
    QTest::addColumn<QString>("bairroOuCep");
    QTest::addColumn<int>("cidade");
    QTest::addColumn<QStringList>("ruas");
    // 7002 is switched off: its street 5003 is never listed.
    QTest::newRow("tudo") << "" << "" << 9001 << QStringList({"5001", "5002"});
    QTest::newRow("nome da rua") << "brasil" << "" << 9001 << QStringList{"5002"};
    QTest::newRow("bairro") << "" << "centro" << 9001 << QStringList({"5001", "5002"});
    // The second field takes a neighbourhood name or a piece of a CEP; 0002 fits the CEP of 5002
    // but not 19990001, the one of 5001.
    QTest::newRow("parte do cep") << "" << "0002" << 9001 << QStringList{"5002"};
    QTest::newRow("bairro desligado") << "" << "flores" << 9001 << QStringList{};
    // A neighbourhood that is switched on is listed even when its price is -1.
    QTest::newRow("bairro sem preco") << "" << "" << 9002 << QStringList({"5004", "5005"});
    // The quotes must be searched for as plain text. If they closed the SQL string, "or 1=1" would
    // list every street.
    QTest::newRow("aspas") << "') or 1=1 or ('" << "" << 9001 << QStringList{};
}

void TstEnderecos::ruasEntrega()
{
    QFETCH(QString, rua);
    QFETCH(QString, bairroOuCep);
    QFETCH(int, cidade);
    QFETCH(QStringList, ruas);
    QSqlQueryModel model;
    QueryUtility::LerRuasEntrega(rua, bairroOuCep, cidade, &model);
    QCOMPARE(ordenada(textosColuna(model, 6)), ruas);
    // Column 4 is the fee of neighbourhood 7001, not the 2.5 stored for street 5001. City 9002 is
    // left out because its only fee is -1.
    if (cidade == 9001 && !ruas.isEmpty())
        QCOMPARE(model.index(0, 4).data().toDouble(), 6.5);
}

void TstEnderecos::condominios_data()
{
    QTest::addColumn<QString>("bancoCep");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    // An empty register name must select the DNE register, just as CEPORG does.
    QTest::newRow("DNE todos") << "" << "" << QStringList{"Residencial Bosque Verde"};
    // The words are given in reverse order and still have to find the name.
    QTest::newRow("DNE palavras") << "CEPORG" << "verde bosque" << QStringList{"Residencial Bosque Verde"};
    // Lago Azul exists, but its key belongs to the CEP register, so a DNE search must not find it.
    QTest::newRow("DNE sem acerto") << "CEPORG" << "lago" << QStringList{};
    QTest::newRow("CEP todos") << "CEPNOVO" << "" << QStringList{"Lago Azul"};
    QTest::newRow("CEP aspas") << "CEPNOVO" << "' or ''='" << QStringList{};
}

void TstEnderecos::condominios()
{
    QFETCH(QString, bancoCep);
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    QSqlQueryModel model;
    QueryUtility::LerCondominios(texto, &model, bancoCep);
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(textosColuna(model, 0), nomes);
    // With no rows there is no first record to inspect.
    if (nomes.isEmpty())
        return;
    const QSqlRecord linha = model.record(0);
    const bool dne = bancoCep != QLatin1String("CEPNOVO");
    QCOMPARE(linha.value(3).toString(), dne ? QStringLiteral("Rua das Acácias") : QStringLiteral("São João"));
    QCOMPARE(linha.value(6).toString(), dne ? QStringLiteral("Vila Fictícia") : QStringLiteral("São João"));
    // Condominium 2 stores the CEP itself as its street key, while condominium 1 reaches its CEP
    // through street 5001.
    QCOMPARE(linha.value(8).toString(), dne ? QStringLiteral("19990001") : QStringLiteral("19990101"));
    QCOMPARE(linha.value(9).toInt(), dne ? 7001 : 7002);
}

// Condominium 0 means any condominium. The expected column count, 14 or 8, also shows which
// register's query ran.
void TstEnderecos::ruasCondominio_data()
{
    QTest::addColumn<QString>("bancoCep");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("condominio");
    QTest::addColumn<QStringList>("ruas");
    QTest::addColumn<int>("colunas");
    QTest::newRow("DNE um condominio") << "CEPORG" << "" << 1 << QStringList({"Alameda Dois", "Alameda Um"}) << 14;
    QTest::newRow("DNE rua por nome") << "CEPORG" << "dois" << 1 << QStringList{"Alameda Dois"} << 14;
    // No street contains "bosque", so both rows can only come from a match on the condominium's
    // name.
    QTest::newRow("DNE nome do condominio") << "CEPORG" << "bosque" << 0
                                            << QStringList({"Alameda Dois", "Alameda Um"}) << 14;
    QTest::newRow("DNE qualquer") << "" << "" << 0 << QStringList({"Alameda Dois", "Alameda Um"}) << 14;
    // Condominium 2 is keyed by CEP, so under the DNE register even its own id yields nothing.
    QTest::newRow("DNE outro registro") << "" << "" << 2 << QStringList{} << 14;
    QTest::newRow("CEP qualquer") << "CEPNOVO" << "" << 0 << QStringList{"Rua das Garças"} << 8;
    QTest::newRow("CEP rua por nome") << "CEPNOVO" << "garças" << 0 << QStringList{"Rua das Garças"} << 8;
    QTest::newRow("CEP um condominio") << "CEPNOVO" << "" << 2 << QStringList{"Rua das Garças"} << 8;
    QTest::newRow("CEP aspas") << "CEPNOVO" << "x' or 1=1 or 'a'='a" << 0 << QStringList{} << 8;
}

void TstEnderecos::ruasCondominio()
{
    QFETCH(QString, bancoCep);
    QFETCH(QString, texto);
    QFETCH(int, condominio);
    QFETCH(QStringList, ruas);
    QFETCH(int, colunas);
    QSqlQueryModel model;
    QueryUtility::BuscarRuasCondominio(texto, condominio, &model, bancoCep);
    QCOMPARE(model.columnCount(), colunas);
    QCOMPARE(ordenada(textosColuna(model, 2)), ruas);
}

// Creates a QCoreApplication, so the test runs without a display. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp needs its generated code in the same unit.
QTEST_GUILESS_MAIN(TstEnderecos)
#include "tst_enderecos.moc"
