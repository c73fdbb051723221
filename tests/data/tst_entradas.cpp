/*
 * Checks the life of a goods receipt: GravarEntrada creates it or alters it, LerEntrada lists the
 * ones still pending, and UpdateEntrada notes the amount received and can post the receipt, which
 * takes it off the list. GravarEntrada answers with a text that is empty on success, so the tests
 * compare it with QString(). The table is emptied before each test and each data row, which lets
 * the checks read entrada without a where clause: the row found is the one just written.
 */
#include "data/queryutility_entradas.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

class TstEntradas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this by name before every test function and again before every data row.
    void init();

    void entradaPendenteLancadaEmDuasEtapas();
    void valoresFiscaisGuardamDecimais_data();
    void valoresFiscaisGuardamDecimais();
    void aliquotasEValoresVaoParaSuasColunas();
    void notaFiscal_data();
    void notaFiscal();
    void alteracaoNaoTocaDadosFiscais();
    void falhaDevolveMensagemDoBanco();
    void quantidadesDecimais_data();
    void quantidadesDecimais();
    void procura_data();
    void procura();

private:
    QString gravarNova(const QString &descricao, double qtde, const QString &pisPerc = QString(),
                       const QString &pisValor = QString(), const QString &cofinsPerc = QString(),
                       const QString &cofinsValor = QString(),
                       const QString &nota = QStringLiteral("1"));
    // The default column, 3, holds the description, the value most checks compare.
    QStringList listar(const QString &procura, int coluna = 3);
    QScopedPointer<TestDatabase> m_db;
};

void TstEntradas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstEntradas::init()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from entrada")));
}

// The id 0 passed on asks for a new receipt. Codes and cost are fixed, so a test names only the
// values it is about, and the answer of GravarEntrada is handed back untouched for the caller to
// judge.
QString TstEntradas::gravarNova(const QString &descricao, double qtde, const QString &pisPerc,
                                const QString &pisValor, const QString &cofinsPerc,
                                const QString &cofinsValor, const QString &nota)
{
    return QueryUtility::GravarEntrada(0, 1750000000, nota, QStringLiteral("7891000100103"),
                                       descricao, 12.5, qtde, QStringLiteral("04061010"),
                                       QStringLiteral("5102"), QStringLiteral("102"),
                                       QStringLiteral("0"), QStringLiteral("1"), pisPerc,
                                       pisValor, QStringLiteral("1"), cofinsPerc, cofinsValor);
}

QStringList TstEntradas::listar(const QString &procura, int coluna)
{
    QSqlQueryModel model;
    // QVERIFY leaves the function with a bare return, which does not compile where a QStringList
    // must be returned, so the lambda gives it a void function to leave. A failure is still
    // recorded, and listar then goes on with what the model holds.
    [&] { QVERIFY(QueryUtility::LerEntrada(procura, &model)); }();
    QStringList lista;
    // Rows are taken in query order and not sorted, so callers also check the order of the list.
    for (int r = 0; r < model.rowCount(); ++r)
        lista << model.data(model.index(r, coluna)).toString();
    return lista;
}

void TstEntradas::entradaPendenteLancadaEmDuasEtapas()
{
    QCOMPARE(gravarNova(QStringLiteral("Queijo prato"), 10), QString());
    const int id = m_db->valor(QStringLiteral("select id_entrada from entrada")).toInt();
    QVERIFY(id > 0);

    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerEntrada(QString(), &model));
    QCOMPARE(model.rowCount(), 1);
    // Pins the column count, since the values below are read by position.
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(model.data(model.index(0, 0)).toInt(), id);
    QCOMPARE(model.data(model.index(0, 6)).toInt(), 10);   // qtde
    QCOMPARE(model.data(model.index(0, 7)).toInt(), 0);    // entrada
    QCOMPARE(model.data(model.index(0, 8)).toInt(), 0);    // qtde_ins

    // The final 0 stores 4 of the 10 units as received but leaves the receipt pending, so it must
    // still be listed.
    QVERIFY(QueryUtility::UpdateEntrada(id, QStringLiteral("Queijo prato"), 4, 0));
    QCOMPARE(listar(QString(), 8), QStringList{QStringLiteral("4")});

    // The final 1 posts the receipt: it leaves the pending list but stays in the table, with the
    // new description.
    QVERIFY(QueryUtility::UpdateEntrada(id, QStringLiteral("Queijo prato fatiado"), 10, 1));
    QVERIFY(listar(QString()).isEmpty());
    // Joining the columns into one text checks them in a single comparison and shows the three
    // stored decimals.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(entrada, '|', qtde_ins, '|', descricao)"
                                        " from entrada")).toString(),
             QStringLiteral("1|10.000|Queijo prato fatiado"));
}

// Tax texts may use a point or a comma as decimal mark and are kept to four decimals. Text that is
// not a number becomes 0 instead of stopping the entry.
void TstEntradas::valoresFiscaisGuardamDecimais_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("ponto") << "1.65" << "1.6500";
    QTest::newRow("virgula") << "7,6" << "7.6000";
    QTest::newRow("inteiro") << "12" << "12.0000";
    QTest::newRow("quatro casas") << "0.0165" << "0.0165";
    QTest::newRow("vazio") << "" << "0.0000";
    QTest::newRow("texto") << "isento" << "0.0000";
    // A thousands point together with a comma is not accepted as a number: the result is 0, not
    // 1234.5.
    QTest::newRow("milhar e virgula") << "1.234,5" << "0.0000";
}

void TstEntradas::valoresFiscaisGuardamDecimais()
{
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    QCOMPARE(gravarNova(QStringLiteral("Farinha"), 1, texto, texto, texto, texto), QString());
    // concat_ws skips nulls, so a column left null would shorten the text and fail the comparison.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', pisperc, pisvaliq, cofinsperc,"
                                        " cofinsvaliq) from entrada")).toString(),
             QStringList({guardado, guardado, guardado, guardado}).join(QLatin1Char('|')));
}

void TstEntradas::aliquotasEValoresVaoParaSuasColunas()
{
    // The four tax figures all differ, so two swapped columns would show, which the test above
    // cannot notice because it sends the same text to all of them.
    QCOMPARE(gravarNova(QStringLiteral("Farinha"), 1, QStringLiteral("1.65"),
                        QStringLiteral("0.33"), QStringLiteral("7.6"), QStringLiteral("1.52")),
             QString());
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws('|', pisperc, pisvaliq, cofinsperc, cofinsvaliq, csosn, orig,"
                 " piscst, cofinscst, ncm, cfop, custo, data, entrada, qtde_ins) from entrada"))
                 .toString(),
             QStringLiteral("1.6500|0.3300|7.6000|1.5200|102|0|1|1|04061010|5102|12.5|1750000000|0|0.000"));
}

void TstEntradas::notaFiscal_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("guardado");
    QTest::newRow("numero") << "123456" << 123456;
    // A number with a point is not cut down to 12; the whole text is refused and 0 is stored.
    QTest::newRow("com ponto") << "12.3" << 0;
    QTest::newRow("vazio") << "" << 0;
}

void TstEntradas::notaFiscal()
{
    QFETCH(QString, texto);
    QFETCH(int, guardado);
    QCOMPARE(gravarNova(QStringLiteral("Farinha"), 1, {}, {}, {}, {}, texto), QString());
    QCOMPARE(m_db->valor(QStringLiteral("select notafiscal from entrada")).toInt(), guardado);
}

void TstEntradas::alteracaoNaoTocaDadosFiscais()
{
    QCOMPARE(gravarNova(QStringLiteral("Farinha"), 3, QStringLiteral("1.65")), QString());
    const int id = m_db->valor(QStringLiteral("select id_entrada from entrada")).toInt();
    // With an existing id the call alters that row. The "x" and "9" arguments are markers: they
    // must not reach the columns checked below.
    QCOMPARE(QueryUtility::GravarEntrada(id, 1760000000, QStringLiteral("77"),
                                         QStringLiteral("123"), QStringLiteral("Farinha fina"),
                                         3.25, 8, QStringLiteral("x"), QStringLiteral("x"),
                                         QStringLiteral("9"), QStringLiteral("9"),
                                         QStringLiteral("9"), QStringLiteral("9"),
                                         QStringLiteral("9"), QStringLiteral("9"),
                                         QStringLiteral("9"), QStringLiteral("9")),
             QString());
    // Date, invoice, barcode, description, cost and quantity take the new values, while ncm, csosn
    // and pisperc keep the first ones and the receipt stays pending.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws('|', data, notafiscal, cean, descricao, custo, qtde, ncm,"
                 " csosn, pisperc, entrada) from entrada")).toString(),
             QStringLiteral("1760000000|77|123|Farinha fina|3.25|8.000|04061010|102|1.6500|0"));
}

void TstEntradas::falhaDevolveMensagemDoBanco()
{
    // A description of 300 letters has to be refused with a message, not shortened and stored.
    const QString erro = gravarNova(QString(300, QLatin1Char('a')), 1);
    QVERIFY(!erro.isEmpty());
    QCOMPARE(m_db->contar(QStringLiteral("entrada")), 0);
}

void TstEntradas::quantidadesDecimais_data()
{
    QTest::addColumn<double>("qtde");
    QTest::addColumn<QString>("guardada");
    QTest::newRow("inteira") << 10.0 << "10.000";
    QTest::newRow("pesada") << 2.5 << "2.500";
    // 0.1f widened to double is about 0.1000000015; stored to thousandths it must be 0.100 again.
    QTest::newRow("ruído do float") << double(0.1f) << "0.100";
    QTest::newRow("além dos milésimos") << 1.0004 << "1.000";
}

// Weighed goods keep their fraction, received and posted, to thousandths.
void TstEntradas::quantidadesDecimais()
{
    QFETCH(double, qtde);
    QFETCH(QString, guardada);
    QCOMPARE(gravarNova(QStringLiteral("Queijo"), qtde), QString());
    // Cast to text so that the number of decimals is compared too, which a numeric comparison
    // would hide.
    QCOMPARE(m_db->valor(QStringLiteral("select cast(qtde as char) from entrada")).toString(), guardada);
    const int id = m_db->valor(QStringLiteral("select id_entrada from entrada")).toInt();
    // The same quantity goes through the second writer, so qtde and qtde_ins have to round alike.
    QVERIFY(QueryUtility::UpdateEntrada(id, QStringLiteral("Queijo"), qtde, 0));
    QCOMPARE(m_db->valor(QStringLiteral("select cast(qtde_ins as char) from entrada")).toString(), guardada);
}

void TstEntradas::procura_data()
{
    QTest::addColumn<QString>("procura");
    QTest::addColumn<QStringList>("esperado");
    const QString queijo = QStringLiteral("Queijo mussarela fatiado");
    const QString bufala = QStringLiteral("Mussarela de bufala");
    const QString presunto = QStringLiteral("Presunto cozido");
    // An empty search lists every pending receipt, sorted by description.
    QTest::newRow("vazia") << QString() << QStringList{bufala, presunto, queijo};
    // The words match in any order and need not be adjacent: "mussarela" stands between them.
    QTest::newRow("duas palavras") << "fatiado queijo" << QStringList{queijo};
    QTest::newRow("uma palavra") << "mussarela" << QStringList{bufala, queijo};
    // Part of a barcode is enough: 78910002 begins 7891000200204 but not 7891000300305.
    QTest::newRow("codigo") << "78910002" << QStringList{presunto};
    // The quote separates two words here, so the search finds the same receipt as "fatiado
    // queijo".
    QTest::newRow("aspas") << "queijo'fatiado" << QStringList{queijo};
    QTest::newRow("lancada nao aparece") << "calabresa" << QStringList();
}

void TstEntradas::procura()
{
    QFETCH(QString, procura);
    QFETCH(QStringList, esperado);
    // Inserted again for each data row, because init has just emptied the table. The null barcode
    // checks that a receipt without one is still found by its description, and Calabresa is
    // already posted.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into entrada (descricao, cean, qtde, entrada) values"
                       " ('Queijo mussarela fatiado', '7891000300305', 5, 0),"
                       " ('Presunto cozido', '7891000200204', 5, 0),"
                       " ('Mussarela de bufala', null, 5, 0),"
                       " ('Calabresa', '7891000400406', 5, 1)")}));
    QCOMPARE(listar(procura), esperado);
}

QTEST_GUILESS_MAIN(TstEntradas)
#include "tst_entradas.moc"
