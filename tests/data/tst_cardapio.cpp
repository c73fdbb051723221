/*
 * Tests the QueryUtility calls for the catalogue, menus, prices and sizes against a test database,
 * checking both what they return and what they write. One TestDatabase serves the whole run, while
 * init() empties the tables, loads the same small set of rows and pins the clock to a Friday
 * before each test run, so a test may add or change rows without disturbing the next. The clock
 * matters because catalogue searches filter by weekday. Expected values in the _data tables are
 * mostly ids and texts from that seed, so a change to a seeded row has to be followed through
 * those tables.
 */
#include "core/relogio.h"
#include "data/queryutility_cardapio.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// 15 March 2024 is a Friday (bit 16), the 17th a Sunday (bit 64).
static const QDate kSexta(2024, 3, 15);
static const QDate kDomingo(2024, 3, 17);

// Qt Test runs the private slots in declaration order. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, with init() called again before each of
// those runs.
class TstCardapio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void buscaCardapio_data();
    void buscaCardapio();
    void buscaColunasPorSecao();
    void buscaLimiteLinhas();
    void menuPorTipo_data();
    void menuPorTipo();

    void idPrecoPorCodigo_data();
    void idPrecoPorCodigo();
    void cardapioPorCodigoTamanho_data();
    void cardapioPorCodigoTamanho();
    void tamanhoPorCodPdv_data();
    void tamanhoPorCodPdv();
    void precoPorCodigoEBarras();
    void lerEAtualizarPreco();

    void uuidPrecos_data();
    void uuidPrecos();
    void uuidTextoLongoLimitado();

private:
    QStringList codigos(const QSqlQueryModel &model) const;
    // Filled in initTestCase() and deleted with the test object, so the database outlives all test
    // slots.
    QScopedPointer<TestDatabase> m_db;
};

void TstCardapio::initTestCase()
{
    m_db.reset(new TestDatabase);
    // A failure here makes Qt Test skip the test slots, which is why they use m_db without
    // checking it for null.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstCardapio::cleanupTestCase()
{
    // The time is pinned through a static call and nothing in this object undoes it on
    // destruction, so it has to be released explicitly.
    Relogio::liberar();
}

void TstCardapio::init()
{
    // buscaCardapio() pins other days, so each run has to start by going back to Friday.
    Relogio::fixar(QDateTime(kSexta, QTime(12, 0)));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from cardapio"), QStringLiteral("delete from preco"),
        QStringLiteral("delete from item"), QStringLiteral("delete from tipo"),
        QStringLiteral("delete from tamanho"), QStringLiteral("delete from menu"),
        QStringLiteral("delete from estoque"),
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1, 'Pizza'), (2, 'Bebida')"),
        // 'G' is shared by two sizes on purpose.
        QStringLiteral("insert into tamanho (id_tamanho, tamanho, codpdv) values"
                       " (1, 'Grande', 'G'), (2, 'Broto', 'B'), (3, 'Lata', 'G')"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia) values"
                       " (1, 'Pizzas', 1, 1, 2), (2, 'Bebidas', 1, 1, 1),"
                       " (3, 'Bordas', 2, 1, 1), (4, 'Sem cebola', 16, 1, 1)"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, item_descricao) values"
                       " (1, 1, 'Pizza Calabresa Especial', 'molho e calabresa'),"
                       " (2, 1, 'Pizza Mussarela', 'queijo derretido'),"
                       " (3, 2, 'Refrigerante Cola', 'gelado'),"
                       " (4, 1, 'Pizza d''Avila', 'da casa'),"
                       " (5, 1, 'Pizza Antiga', 'fora de linha')"),
        // Code 101 is the same product in two sizes; 102 is sold Monday to Thursday only.
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo,"
                       " diasemana, cbarraspreco, uuid) values"
                       " (1, 1, 1, '101', 50.00, 1, 127, '7890001', '-'),"
                       " (2, 1, 2, '101', 30.00, 1, 127, null, '-'),"
                       " (3, 2, 1, '102', 45.00, 1, 15, null, '-'),"
                       " (4, 3, 3, '200', 6.50, 1, 127, '7890200', 'ifood-ja'),"
                       " (5, 4, 1, '103', 55.00, 1, 127, null, '-'),"
                       " (6, 5, 1, '104', 40.00, 0, 127, null, '-')"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values"
                       " (11, 1, 1, 1), (12, 1, 2, 1), (13, 1, 3, 1), (14, 2, 4, 1),"
                       " (15, 1, 5, 1), (16, 1, 6, 1)"),
        QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant, controle) values"
                       " (4, 2, 10, 7, 1)")}));
}

// Returns the id_cardapio of each row in model order, so callers that don't care about order must
// sort. QSqlQueryModel may fetch large results in batches and rowCount() counts only the rows
// fetched so far, which is enough for the short results read here.
QStringList TstCardapio::codigos(const QSqlQueryModel &model) const
{
    QStringList lista;
    for (int i = 0; i < model.rowCount(); ++i)
        lista << model.record(i).value(QStringLiteral("id_cardapio")).toString();
    return lista;
}

// Values in a row must follow the order and types of the columns added here. A secao of 0 searches
// all sections, and the ids in entradas must be in text order because the test sorts what it reads
// before comparing.
void TstCardapio::buscaCardapio_data()
{
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<int>("secao");
    QTest::addColumn<QString>("procura");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("ativo");
    QTest::addColumn<QStringList>("entradas");

    const QStringList vendidosSexta{"11", "12", "14", "15"};
    QTest::newRow("texto vazio: tudo o que se vende hoje")
        << kSexta << 0 << "" << "" << "" << 1 << vendidosSexta;
    QTest::newRow("palavras em qualquer ordem")
        << kSexta << 0 << "especial pizza" << "" << "" << 1 << QStringList{"11", "12"};
    QTest::newRow("palavra que falta no nome")
        << kSexta << 0 << "pizza frango" << "" << "" << 1 << QStringList();
    QTest::newRow("descricao inteira")
        << kSexta << 0 << "molho e calabresa" << "" << "" << 1 << QStringList{"11", "12"};
    // "molho" is not in the product name, and the description holds the two words only in the
    // other order. Words may be shuffled within the name, but the description must contain the
    // text as typed.
    QTest::newRow("palavras fora do nome, texto fora da descricao")
        << kSexta << 0 << "calabresa molho" << "" << "" << 1 << QStringList();
    QTest::newRow("codigo dos dois tamanhos")
        << kSexta << 0 << "101" << "" << "" << 1 << QStringList{"11", "12"};
    QTest::newRow("codigo de barras")
        << kSexta << 0 << "7890001" << "" << "" << 1 << QStringList{"11"};
    QTest::newRow("fora do dia, mesmo com o codigo")
        << kSexta << 0 << "102" << "" << "" << 1 << QStringList();
    QTest::newRow("no dia da semana dele")
        << QDate(2024, 3, 14) << 0 << "102" << "" << "" << 1 << QStringList{"13"};
    QTest::newRow("domingo nao vende a 102")
        << kDomingo << 0 << "mussarela" << "" << "" << 1 << QStringList();
    // Size and category match on part of the name: "brot" finds Broto, and "bebi" in the next row
    // finds Bebida.
    QTest::newRow("tamanho")
        << kSexta << 0 << "101" << "brot" << "" << 1 << QStringList{"12"};
    QTest::newRow("categoria")
        << kSexta << 0 << "" << "" << "bebi" << 1 << QStringList{"14"};
    // With the quote turned into a space, the search is for "d" and "avila", both of which occur
    // in the name of item 4.
    QTest::newRow("aspas viram espaco")
        << kSexta << 0 << "d'avila" << "" << "" << 1 << QStringList{"15"};
    // The text must remain plain search words. No product name has an "x", so the result is empty;
    // if the quotes ended the SQL string, the "or" could let other lines through.
    QTest::newRow("aspas nao mudam o comando")
        << kSexta << 0 << "x' or '1'='1" << "" << "" << 1 << QStringList();
    QTest::newRow("desligados")
        << kSexta << 0 << "" << "" << "" << 0 << QStringList{"16"};
    QTest::newRow("uma secao")
        << kSexta << 2 << "" << "" << "" << 1 << QStringList{"14"};
    QTest::newRow("uma secao com codigo")
        << kSexta << 1 << "101" << "grande" << "pizza" << 1 << QStringList{"11"};
}

void TstCardapio::buscaCardapio()
{
    QFETCH(QDate, dia);
    QFETCH(int, secao);
    QFETCH(QString, procura);
    QFETCH(QString, tamanho);
    QFETCH(QString, tipo);
    QFETCH(int, ativo);
    QFETCH(QStringList, entradas);

    // Replaces the Friday set by init() before the search runs, since the weekday comes from the
    // clock and is not an argument.
    Relogio::fixar(QDateTime(dia, QTime(20, 0)));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(secao, procura, tamanho, tipo, &model, ativo, 50));
    QStringList lidas = codigos(model);
    lidas.sort();   // lines of one code and product have no order among them
    QCOMPARE(lidas, entradas);
}

// The result has 17 columns when all sections are searched and 21 for a single one, the latter
// including the stock figures. Some values are read by position, so inserting or moving a column
// in either query breaks code that reads it the same way.
void TstCardapio::buscaColunasPorSecao()
{
    QSqlQueryModel todas;
    QVERIFY(QueryUtility::LeCardapio(0, QStringLiteral("200"), QString(), QString(), &todas, 1, 50));
    QCOMPARE(todas.columnCount(), 17);
    QCOMPARE(todas.rowCount(), 1);
    QCOMPARE(todas.record(0).value(16).toString(), QStringLiteral("ifood-ja"));

    QSqlQueryModel secao;
    QVERIFY(QueryUtility::LeCardapio(2, QStringLiteral("200"), QString(), QString(), &secao, 1, 50));
    QCOMPARE(secao.columnCount(), 21);
    const QSqlRecord linha = secao.record(0);
    QCOMPARE(linha.value(13).toInt(), 4);   // preco.id_preco
    QCOMPARE(linha.value(14).toString(), QStringLiteral("Bebidas"));
    // The stock row of price 4 has quant 7, qmin 2 and qopt 10; distinct numbers make swapped
    // columns show up.
    QCOMPARE(linha.value(QStringLiteral("Quant")).toDouble(), 7.0);
    QCOMPARE(linha.value(QStringLiteral("Min.")).toDouble(), 2.0);
    QCOMPARE(linha.value(QStringLiteral("Ótima")).toDouble(), 10.0);
    QCOMPARE(linha.value(20).toInt(), 1);
}

// Adds sixty lines of item 2, with prices 100 to 159 and codes 500 to 559. The seeded line of that
// item, code 102, isn't sold on Friday; otherwise it would sort first and raise the full count to
// 61.
void TstCardapio::buscaLimiteLinhas()
{
    QStringList sql;
    for (int i = 0; i < 60; ++i) {
        // No diasemana is given, yet these lines are expected on a Friday, so the test also relies
        // on how a line without an explicit day mask is treated.
        sql << QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo)"
                              " values (%1, 2, 2, '%2', 10, 1)").arg(100 + i).arg(500 + i)
            << QStringLiteral("insert into cardapio (id_menu, id_preco, ativo) values (1, %1, 1)")
                   .arg(100 + i);
    }
    QVERIFY(m_db->exec(sql));

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(0, QStringLiteral("mussarela"), QString(), QString(), &model,
                                     1, 50));
    QCOMPARE(model.rowCount(), 50);
    // Ordered by code: the first fifty codes.
    QCOMPARE(model.record(0).value(1).toString(), QStringLiteral("500"));
    QCOMPARE(model.record(49).value(1).toString(), QStringLiteral("549"));
    // The same search within section 1, with a limit above the sixty matches, shows that the cut
    // to fifty came from the argument.
    QVERIFY(QueryUtility::LeCardapio(1, QStringLiteral("mussarela"), QString(), QString(), &model,
                                     1, 100));
    QCOMPARE(model.rowCount(), 60);
}

// The mask is a sum of tipomenu bits: 18 is 2 + 16 and picks Bordas and Sem cebola, while 31
// covers all the kinds seeded. Bebidas comes before Pizzas because its sequence is 1 against 2,
// although its id is higher.
void TstCardapio::menuPorTipo_data()
{
    QTest::addColumn<int>("mascara");
    QTest::addColumn<QStringList>("secoes");
    // Ordered by kind, then by sequence.
    QTest::newRow("menu") << 1 << QStringList{"Bebidas", "Pizzas"};
    QTest::newRow("todos") << 31 << QStringList{"Bebidas", "Pizzas", "Bordas", "Sem cebola"};
    QTest::newRow("adicional e observacao") << 18 << QStringList{"Bordas", "Sem cebola"};
}

void TstCardapio::menuPorTipo()
{
    QFETCH(int, mascara);
    QFETCH(QStringList, secoes);
    QSqlQueryModel model;
    QueryUtility::LerMenu(&model, mascara);
    QStringList nomes;
    for (int i = 0; i < model.rowCount(); ++i)
        nomes << model.record(i).value(QStringLiteral("itemmenu")).toString();
    QCOMPARE(nomes, secoes);

    // The second lookup must give the same sections in the same order, but here the name is read
    // from column 0.
    QueryUtility::LerMenusbyTipo(nullptr, &model, mascara);
    nomes.clear();
    for (int i = 0; i < model.rowCount(); ++i)
        nomes << model.record(i).value(0).toString();
    QCOMPARE(nomes, secoes);
}

// An idPreco of 0 means no single answer: either the code is unknown or, as with 101 without a
// size, it belongs to two price lines. Code 102 is found although it isn't sold on Friday, so this
// lookup ignores the weekday.
void TstCardapio::idPrecoPorCodigo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("tamanho");   // 0: lookup without size
    QTest::addColumn<int>("idPreco");

    QTest::newRow("codigo de dois tamanhos") << "101" << 0 << 0;
    QTest::newRow("com o tamanho grande") << "101" << 1 << 1;
    QTest::newRow("com o tamanho broto") << "101" << 2 << 2;
    QTest::newRow("tamanho que o codigo nao tem") << "101" << 3 << 0;
    QTest::newRow("codigo unico") << "102" << 0 << 3;
    QTest::newRow("codigo desconhecido") << "999" << 0 << 0;
    QTest::newRow("codigo vazio") << "" << 0 << 0;
    QTest::newRow("codigo vazio com tamanho") << "" << 1 << 0;
}

void TstCardapio::idPrecoPorCodigo()
{
    QFETCH(QString, codigo);
    QFETCH(int, tamanho);
    QFETCH(int, idPreco);
    // A line without a code must not be found by an empty one.
    QVERIFY(m_db->exec(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id)"
                                      " values (50, 2, 1, '')")));
    // The line inserted above has size 1, so it would also answer the lookup with an empty code
    // and size 1.
    const int lido = tamanho ? QueryUtility::LerIdPrecobyTamanho(codigo, tamanho)
                             : QueryUtility::LerIdPreco(codigo);
    QCOMPARE(lido, idPreco);
}

void TstCardapio::cardapioPorCodigoTamanho_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("tamanho");   // -1: lookup without size
    QTest::addColumn<int>("idCardapio");
    QTest::addColumn<int>("tipoMenu");

    QTest::newRow("broto") << "101" << 2 << 12 << 1;
    QTest::newRow("grande") << "101" << 1 << 11 << 1;
    QTest::newRow("sem tamanho: a primeira") << "200" << -1 << 14 << 1;
    QTest::newRow("tamanho errado") << "200" << 1 << 0 << -1;
    QTest::newRow("desconhecido") << "999" << -1 << 0 << -1;
    QTest::newRow("vazio") << "" << -1 << 0 << -1;
    QTest::newRow("vazio com tamanho") << "" << 1 << 0 << -1;
}

void TstCardapio::cardapioPorCodigoTamanho()
{
    QFETCH(QString, codigo);
    QFETCH(int, tamanho);
    QFETCH(int, idCardapio);
    QFETCH(int, tipoMenu);
    // 99 is neither a menu kind nor the -1 expected on failure, so a lookup that leaves the output
    // untouched fails the comparison.
    int tipo = 99;
    const int id = tamanho >= 0
        ? QueryUtility::LerIdCardapiobyCodigoTamanho(codigo, tamanho, &tipo)
        : QueryUtility::LerIdCardapiobyCodigo(codigo, &tipo);
    QCOMPARE(id, idCardapio);
    QCOMPARE(tipo, tipoMenu);
}

void TstCardapio::tamanhoPorCodPdv_data()
{
    QTest::addColumn<QString>("codPdv");
    QTest::addColumn<int>("idTamanho");
    QTest::newRow("unico") << "B" << 2;
    // G belongs to sizes 1 and 3, so the result is 0 and not an arbitrary one of them.
    QTest::newRow("de dois tamanhos") << "G" << 0;
    QTest::newRow("desconhecido") << "X" << 0;
    QTest::newRow("vazio") << "" << 0;
}

void TstCardapio::tamanhoPorCodPdv()
{
    QFETCH(QString, codPdv);
    QFETCH(int, idTamanho);
    // Size 9 is stored without a codpdv, and an empty code must not match it.
    QVERIFY(m_db->exec(QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (9, 'Sem codigo')")));
    QCOMPARE(QueryUtility::LerTamanhobyCodPdv(codPdv), idTamanho);
}

void TstCardapio::precoPorCodigoEBarras()
{
    QSqlQueryModel model;
    // The argument here is a product code, not a barcode, and both sizes come back. The Broto line
    // has a null barcode, which reads as empty text and gives "Broto=".
    QVERIFY(QueryUtility::LerPrecobyCean(QStringLiteral("101"), &model));
    QStringList linhas;
    for (int i = 0; i < model.rowCount(); ++i)
        linhas << model.record(i).value(QStringLiteral("tamanho")).toString() + QLatin1Char('=')
                      + model.record(i).value(QStringLiteral("cbarraspreco")).toString();
    linhas.sort();
    QCOMPARE(linhas, QStringList({"Broto=", "Grande=7890001"}));

    // This lookup takes the code as a number, although the seed writes codes as text.
    QVERIFY(QueryUtility::LerItemCardapiobyCodigo(200, &model));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.record(0).value(0).toInt(), 14);

    int idPreco = -1, idItem = -1, idTamanho = -1, idTipo = -1;
    QVERIFY(QueryUtility::LerIdsPrecobyCodigo(QStringLiteral("200"), &idPreco, &idItem,
                                              &idTamanho, &idTipo));
    QCOMPARE(QList<int>({idPreco, idItem, idTamanho, idTipo}), QList<int>({4, 3, 3, 2}));
    // The variables still hold 4, 3, 3 and 2 from the call before, so the zeros below prove that a
    // failed lookup clears all four outputs.
    QVERIFY(!QueryUtility::LerIdsPrecobyCodigo(QStringLiteral("999"), &idPreco, &idItem,
                                               &idTamanho, &idTipo));
    QCOMPARE(QList<int>({idPreco, idItem, idTamanho, idTipo}), QList<int>({0, 0, 0, 0}));
}

void TstCardapio::lerEAtualizarPreco()
{
    QCOMPARE(QueryUtility::LerPreco(4), 6.5);
    // An unknown price id reads as 0.0, which a caller can't tell from a price that is really
    // zero.
    QCOMPARE(QueryUtility::LerPreco(999), 0.0);
    QVERIFY(QueryUtility::UpdatePreco(4, 7.25, QStringLiteral("7899999")));
    QCOMPARE(QueryUtility::LerPreco(4), 7.25);
    QCOMPARE(m_db->valor(QStringLiteral("select cbarraspreco from preco where id_preco=4")).toString(),
             QStringLiteral("7899999"));

    // The barcode search of the catalogue sees the new barcode.
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LeCardapio(0, QStringLiteral("7899999"), QString(), QString(), &model, 1, 50));
    QCOMPARE(codigos(model), QStringList{"14"});
}

void TstCardapio::uuidPrecos_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QStringList>("uuids");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QStringList>("gravados");   // uuid of price lines 1 to 4, in order

    QTest::newRow("todos encontrados")
        << QStringList{"Calabresa", "Mussarela"} << QStringList{"101", "102"}
        << QStringList{"u-101", "u-102"} << QString()
        << QStringList{"u-101", "u-101", "u-102", "ifood-ja"};
    QTest::newRow("linha que ja tem id fica com ele")
        << QStringList{"Cola"} << QStringList{"200"} << QStringList{"u-200"} << QString()
        << QStringList{"-", "-", "-", "ifood-ja"};
    QTest::newRow("sem codigo e ignorado")
        << QStringList{"Sem codigo", "Mussarela"} << QStringList{"", "102"}
        << QStringList{"u-x", "u-102"} << QString()
        << QStringList{"-", "-", "u-102", "ifood-ja"};
    QTest::newRow("nao encontrados")
        << QStringList{"Pastel", "Calabresa", "Esfiha"} << QStringList{"900", "101", "901"}
        << QStringList{"u-900", "u-101", "u-901"} << QStringLiteral("Erro: 900-Pastel, 901-Esfiha")
        << QStringList{"u-101", "u-101", "-", "ifood-ja"};
    // The text is 49 characters long after the third product and 64 after the fourth, so the first
    // break comes there. The length is not counted afresh for each line, so the fifth entry gets
    // its own break, and its comma starts the new line.
    QTest::newRow("quebra de linha depois de 50 caracteres")
        << QStringList{"Produto 1", "Produto 2", "Produto 3", "Produto 4", "Produto 5"}
        << QStringList{"901", "902", "903", "904", "905"}
        << QStringList{"a", "b", "c", "d", "e"}
        << QStringLiteral("Erro: 901-Produto 1, 902-Produto 2, 903-Produto 3, 904-Produto 4\n"
                          ", 905-Produto 5\n")
        << QStringList{"-", "-", "-", "ifood-ja"};
}

void TstCardapio::uuidPrecos()
{
    QFETCH(QStringList, nomes);
    // This local list hides the codigos() helper of the class inside this function.
    QFETCH(QStringList, codigos);
    QFETCH(QStringList, uuids);
    QFETCH(QString, erro);
    QFETCH(QStringList, gravados);

    QCOMPARE(QueryUtility::GravarUuidPrecos(nomes, codigos, uuids), erro);
    QStringList lidos;
    // A query per id keeps the uuids in the order of the gravados column.
    for (int id = 1; id <= 4; ++id)
        lidos << m_db->valor(QStringLiteral("select uuid from preco where id_preco=%1").arg(id)).toString();
    QCOMPARE(lidos, gravados);
}

// None of the codes 901 to 930 exists, so all thirty products are reported. With line breaks
// counted, the text has 196 characters after the twelfth entry and 213 after the thirteenth, the
// last one named. Entries 13 to 30 each add a break, which gives the 18 at the end.
void TstCardapio::uuidTextoLongoLimitado()
{
    QStringList nomes, codigos, uuids;
    for (int i = 1; i <= 30; ++i) {
        nomes << QStringLiteral("Produto %1").arg(i);
        codigos << QString::number(900 + i);
        uuids << QStringLiteral("u%1").arg(i);
    }
    const QString erro = QueryUtility::GravarUuidPrecos(nomes, codigos, uuids);
    QVERIFY(erro.startsWith(QStringLiteral("Erro: 901-Produto 1, 902-Produto 2")));
    // Entries stop being named past 200 characters; each later one still ends a line.
    QVERIFY(erro.endsWith(QStringLiteral("913-Produto 13") + QString(18, QLatin1Char('\n'))));
    QVERIFY(!erro.contains(QStringLiteral("914-")));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// has to follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstCardapio)
#include "tst_cardapio.moc"
