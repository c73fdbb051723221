/*
 * Tests price files in both directions: a twelve-field file imported by ImportacaoPrecos, and an
 * eight-field file that ArquivosPrecos writes, compares with the price list and saves.
 * importarEListar() runs an import in a transaction, lists the rows and rolls back, so that the
 * batch and the line-by-line way start from the same tables. Some tests change session variables
 * or drop session tables; they restore these before comparing results, since a failed check leaves
 * the function at once. init() reloads the fixture before each test.
 */
#include "catalog/arquivosprecos.h"
#include "catalog/importacaoprecos.h"
#include "core/arquivocsv.h"
#include "support/cardapiofixture.h"
#include "support/testdatabase.h"
#include "widgets/telas.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using ArquivosPrecos::PrecoLista;

namespace {

// Empty parts are kept, so a line ending in ";;;;0" still has its twelve fields, and an empty text
// becomes a line with one empty field.
QList<QStringList> linhas(const QStringList &texto)
{
    QList<QStringList> l;
    for (const QString &t : texto)
        l << t.split(QLatin1Char(';'));
    return l;
}

// The fixture's price lines as the editor lists them.
QList<PrecoLista> listaFicticia()
{
    // Prices 1 and 2 share code "10" in sizes 1 and 2. The cases of comparar() build on this: a
    // code may repeat across sizes but not within one.
    auto p = [](int id, int tam, const QString &cod, double preco) {
        PrecoLista l;
        l.idPreco = id;
        l.idTamanho = tam;
        l.codigo = cod;
        l.preco = preco;
        return l;
    };
    return {p(1, 1, "10", 45), p(2, 2, "10", 30), p(3, 1, "11", 1234.5), p(4, 2, "12", 35),
            p(5, 3, "20", 6), p(6, 1, "30", 8)};
}

// The sample that linhaCsv() and linhaTxItens() vary one or more fields of, and that
// csvVoltaIgual() writes to a file.
PrecoLista exemplo()
{
    PrecoLista p;
    p.idPreco = 7;
    p.codigo = QStringLiteral("12");
    p.item = QStringLiteral("Pizza");
    p.descricao = QStringLiteral("Desc");
    p.tipo = QStringLiteral("Pizzas");
    p.tamanho = QStringLiteral("Grande");
    p.preco = 12.5;
    p.precoOnline = 0;
    p.vendaFrac = 1;
    p.validade = 3;
    return p;
}

} // namespace

class TstImportacaoPrecos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void nomesNovos();
    void importar();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void loteIgualLinhaALinha_data();
    void loteIgualLinhaALinha();
    void loteComIdsEspacados();
    void loteComTabelaDaSessaoCheia();

    void linhaCsv_data();
    void linhaCsv();
    void linhaTxItens_data();
    void linhaTxItens();
    void arquivosCodificados();
    void csvVoltaIgual();

    void comparar_data();
    void comparar();
    void gravarPrecos();

private:
    QList<int> contagens();
    // linhaALinha picks the line-by-line way, which serves as the reference for the batch;
    // comandos receives the number of statements the import sent.
    QStringList importarEListar(const QList<QStringList> &l, const QStringList &tipos,
                                const QStringList &tamanhos, bool linhaALinha, int *comandos);
    QScopedPointer<TestDatabase> m_db;
};

void TstImportacaoPrecos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstImportacaoPrecos::init()
{
    // Triggers outlive the test that made them and could refuse the fixture's own inserts, so they
    // are dropped before it is loaded.
    QVERIFY(m_db->exec({QStringLiteral("DROP TRIGGER IF EXISTS recusa"),
                        QStringLiteral("DROP TRIGGER IF EXISTS recusa_tamanho")}));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
}

// Row counts of five tables an import writes to, in a fixed order, so that two calls can be
// compared as lists.
QList<int> TstImportacaoPrecos::contagens()
{
    QList<int> l;
    for (const char *t : {"tipo", "tamanho", "item", "preco", "estoque"})
        l << m_db->contar(QLatin1String(t));
    return l;
}

void TstImportacaoPrecos::nomesNovos()
{
    // Names are compared without regard to case and the first spelling is kept: "Doces" and
    // "doces" give one new type, and "PIZZA" counts as the known "Pizza". A type called "Tipo" is
    // a name like the others and isn't dropped as a heading.
    const QList<QStringList> l = linhas({"1;A;d;Doces;Família", "2;B;d;doces;Grande", "3;C;d;Tipo;GRANDE",
                                         "4;D;d;PIZZA;família"});
    QCOMPARE(ArquivoPrecos12::nomesNovos(l, ArquivoPrecos12::Tipo, {"Pizza", "Bebidas"}),
             (QStringList{"Doces", "Tipo"}));
    QCOMPARE(ArquivoPrecos12::nomesNovos(l, ArquivoPrecos12::Tamanho, {"Grande"}), QStringList{"Família"});
}

void TstImportacaoPrecos::importar()
{
    // The fields are code, item, description, type, size, preco, validade, vendafrac, quant, qmin,
    // qopt and promocao, in this order. Type and size match whatever their case, as "salgadas" and
    // "GRANDE" in the last line show.
    const QList<QStringList> l = linhas({
        "50;Pizza Atum;Atum e cebola;Salgadas;Família;60.00;2;1;5;1;3;55.00",
        "51;Pizza Mussarela;Outra;Pizza;Broto;25.5;0;0;;;;0",
        "52;Pizza Calabresa;x;pizza;grande;99;9;1;1;1;1;0",   // item 1 has Grande: nothing
        "53;Pizza Atum;;salgadas;GRANDE;40;0;1;0.5;0;0;0",    // the item of line 1
    });
    ImportacaoPrecos imp(l, {"Salgadas"}, {"Família"});
    QCOMPARE(imp.importar(), ImportacaoPrecos::Gravado);
    QCOMPARE(imp.precosGravados(), 3);
    QCOMPARE(m_db->contar("tipo", "tipo='Salgadas'"), 1);
    QCOMPARE(m_db->contar("tamanho", "tamanho='Família'"), 1);
    const int idTipo = m_db->valor("select id_tipo from tipo where tipo='Salgadas'").toInt();
    QCOMPARE(m_db->valor("select concat(id_tipo, '/', item_descricao, '/', cean) from item"
                         " where item_nome='Pizza Atum'").toString(),
             QStringLiteral("%1/Atum e cebola/255").arg(idTipo));
    QCOMPARE(m_db->contar("item", "item_nome='Pizza Atum'"), 1);
    // The joins check the links as well as the values: a wrong size or a missing stock row would
    // give an empty text.
    QCOMPARE(m_db->valor("select concat(p.preco, '/', p.promocao, '/', p.validade, '/', p.vendafrac, '/',"
                         " e.quant, '/', e.qmin, '/', e.qopt) from preco p join estoque e on e.id_preco=p.id_preco"
                         " join tamanho t on t.id_tamanho=p.id_tamanho where p.id='50' and t.tamanho='Família'")
                 .toString(),
             QStringLiteral("60.00/55.00/2/1/5.000/1.000/3.000"));
    // An existing item: its description stays; empty stock fields are 0.
    QCOMPARE(m_db->valor("select item_descricao from item where id_item=2").toString(), QStringLiteral("Queijo mussarela"));
    QCOMPARE(m_db->valor("select concat(p.id_item, '/', p.id_tamanho, '/', p.preco, '/', p.vendafrac, '/', e.quant,"
                         " '/', e.qmin) from preco p join estoque e on e.id_preco=p.id_preco where p.id='51'")
                 .toString(),
             QStringLiteral("2/2/25.50/0/0.000/0.000"));
    QCOMPARE(m_db->contar("preco", "id='52'"), 0);
    QCOMPARE(m_db->valor("select preco from preco where id_preco=1").toDouble(), 45.0);
    QCOMPARE(m_db->valor("select count(*) from preco p join item i on i.id_item=p.id_item"
                         " where p.id='53' and i.item_nome='Pizza Atum' and p.id_tamanho=1").toInt(), 1);
}

// A trigger is given as table, colon and condition, where the condition 1 refuses each insert into
// that table. File lines count from 1; 0 goes with a failure to create types or sizes, which
// belongs to no line.
void TstImportacaoPrecos::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("gatilho");   // table and condition of a refusing trigger; empty: none
    QTest::addColumn<QString>("estoque");   // quantity field of line 2
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("linha");
    QTest::newRow("tipos") << "tipo:1" << "1" << int(ImportacaoPrecos::FalhaTipos) << 0;
    QTest::newRow("tamanhos") << "tamanho:1" << "1" << int(ImportacaoPrecos::FalhaTamanhos) << 0;
    QTest::newRow("item") << "item:NEW.item_nome='Pizza Nova'" << "1" << int(ImportacaoPrecos::FalhaLinha) << 2;
    QTest::newRow("preço") << "preco:NEW.id='61'" << "1" << int(ImportacaoPrecos::FalhaLinha) << 2;
    QTest::newRow("estoque recusado") << "estoque:NEW.quant=13" << "13" << int(ImportacaoPrecos::FalhaLinha) << 2;
    // No trigger here: the text "abc" as a quantity has to stop the import by itself.
    QTest::newRow("estoque não numérico") << "" << "abc" << int(ImportacaoPrecos::FalhaLinha) << 2;
}

void TstImportacaoPrecos::falhaDesfazTudo()
{
    QFETCH(QString, gatilho);
    QFETCH(QString, estoque);
    QFETCH(int, resultado);
    QFETCH(int, linha);
    if (!gatilho.isEmpty()) {
        // Split at the colon, so a condition must not contain one.
        const QStringList g = gatilho.split(QLatin1Char(':'));
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON %1 FOR EACH ROW IF %2 THEN"
                                          " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF")
                               .arg(g.at(0), g.at(1))));
    }
    const QList<int> antes = contagens();
    const QList<QStringList> l = linhas({"60;Pizza Atum;d;Salgadas;Família;10;0;1;1;1;1;0",
                                         "61;Pizza Nova;d;Salgadas;Broto;10;0;1;" + estoque + ";1;1;0"});
    ImportacaoPrecos imp(l, {"Salgadas"}, {"Família"});
    QCOMPARE(int(imp.importar()), resultado);
    QCOMPARE(imp.linhaFalha(), linha);
    QCOMPARE(contagens(), antes);
    QCOMPARE(imp.precosGravados(), 0);
}

// The rows the import wrote, in the order it wrote them (ids left out: the
// counters move on after a rollback), with the statements it sent.
QStringList TstImportacaoPrecos::importarEListar(const QList<QStringList> &l, const QStringList &tipos,
                                                 const QStringList &tamanhos, bool linhaALinha,
                                                 int *comandos)
{
    // The highest ids before the import; rows with greater ids are the ones it added.
    const int antesItem = m_db->valor("select coalesce(max(id_item), 0) from item").toInt();
    const int antesPreco = m_db->valor("select coalesce(max(id_preco), 0) from preco").toInt();
    // Reads the session's statement counter. A reading counts itself, which is why one is taken
    // off the difference: 100 at the first reading and 111 at the second mean ten statements sent
    // by the import.
    auto questoes = [] {
        QSqlQuery q;
        q.exec(QStringLiteral("show session status like 'Questions'"));
        return q.next() ? q.value(1).toInt() : -1;
    };
    QSqlDatabase::database().transaction();
    ImportacaoPrecos imp(l, tipos, tamanhos);
    imp.setLinhaALinha(linhaALinha);
    const int antes = questoes();
    // gravar() writes within the transaction opened above, so the rows can be read until the
    // rollback below, even those written before a line that failed.
    const ImportacaoPrecos::Resultado r = imp.gravar();
    *comandos = questoes() - antes - 1;
    // The first entry holds result, failed line and price count, so two runs that end differently
    // never compare as equal.
    QStringList rows{QStringLiteral("resultado %1 linha %2 precos %3")
                         .arg(int(r)).arg(imp.linhaFalha()).arg(imp.precosGravados())};
    QSqlQuery q;
    q.exec(QStringLiteral("select concat_ws('|', t.tipo, i.item_nome, i.item_descricao, i.cean) from item i"
                          " join tipo t on t.id_tipo=i.id_tipo where i.id_item>%1 order by i.id_item")
               .arg(antesItem));
    while (q.next())
        rows << q.value(0).toString();
    // i.id_item>%1 gives 1 for an item made by this import and 0 for one that was there, which
    // tells them apart without showing an id. The inner join on estoque drops a price without a
    // stock row, so a lost stock row appears as a missing entry.
    q.exec(QStringLiteral("select concat_ws('|', i.item_nome, i.id_item>%1, t.tamanho, p.id, p.preco, p.ativo,"
                          " p.validade, p.vendafrac, p.promocao, e.qmin, e.qopt, e.quant) from preco p"
                          " join item i on i.id_item=p.id_item join tamanho t on t.id_tamanho=p.id_tamanho"
                          " join estoque e on e.id_preco=p.id_preco where p.id_preco>%2 order by p.id_preco")
               .arg(antesItem).arg(antesPreco));
    while (q.next())
        rows << q.value(0).toString();
    // Without this the second run would meet the items and prices of the first and skip lines that
    // the first had written.
    QSqlDatabase::database().rollback();
    return rows;
}

void TstImportacaoPrecos::loteIgualLinhaALinha_data()
{
    QTest::addColumn<QStringList>("arquivo");
    QTest::addColumn<QStringList>("tipos");
    QTest::addColumn<QStringList>("tamanhos");
    QTest::newRow("novos, repetidos e existentes") << QStringList{
        "50;Pizza Atum;Atum;Salgadas;Família;60.00;2;1;5;1;3;55.00",
        "51;Pizza Mussarela;Outra;Pizza;Broto;25.5;0;0;;;;0",
        "52;Pizza Calabresa;x;pizza;grande;99;9;1;1;1;1;0",
        "53;PIZZA ATUM;;salgadas;GRANDE;40;0;1;0.5;0;0;0",
        "54;Pizza Atum ;y;Salgadas;Família;41;0;1;0;0;0;0",
        "55;Pizza Atum;z;Salgadas;Broto;42;0;0;0;0;0;0",
        "56;Pizza Mussarela;;PIZZA;broto;43;0;0;0;0;0;0"} << QStringList{"Salgadas"} << QStringList{"Família"};
    // One item name under two types, so the batch has to settle which item a line belongs to just
    // as the line-by-line way does.
    QTest::newRow("mesmo nome, outra categoria") << QStringList{
        "60;Suco;Laranja;Bebidas;Grande;8;0;0;0;0;0;0",
        "61;Suco;Laranja;Doces;Grande;9;0;0;0;0;0;0",
        "62;Suco;Uva;bebidas;Broto;7;0;0;0;0;0;0"} << QStringList{"Bebidas", "Doces"} << QStringList{};
    // A new item spelt alike on several lines and differently (case, accent,
    // trailing blank) in between: one item, whichever spelling comes first.
    QTest::newRow("grafias repetidas") << QStringList{
        "80;Calzone;a;Novas;Broto;8;0;0;0;0;0;0",
        "81;CALZONÉ;b;novas;Grande;9;0;0;0;0;0;0",
        "82;Calzone;c;Novas;Família;10;0;0;0;0;0;0",
        "83;Calzone ;d;NOVAS;Broto;11;0;0;0;0;0;0",
        "84;Calzoné;e;Novas;Broto;12;0;0;0;0;0;0",
        "85;Calzone;f;Novas;Grande;13;0;0;0;0;0;0"} << QStringList{"Novas"} << QStringList{"Família"};
    // Numbers and codes as a file may give them: some go into the statement's
    // text, the others are bound; the rows must not tell which.
    QTest::newRow("valores variados") << QStringList{
        "A1;Pastel;a;Novas;Broto;10.005;3;1;1.2345;007;-3;0.125",
        "x'y;Pastel Doce;b;Novas;Broto;2.675;0;0; 5;5 ;1e2;1.005",
        ";Pastel Vegano;c;Novas;Broto;0.1;0;0;.5;5.;-0;0",
        "Código ç;Pastel Duplo;d;Novas;Broto;99999999.99;0;0;+1;0009.5000;-0.0;0"} << QStringList{"Novas"} << QStringList{};
    QTest::newRow("falha no meio") << QStringList{
        "70;Nova;a;Pizza;Grande;8;0;0;0;0;0;0",
        "71;Outra;b;Pizza;Inexistente;9;0;0;0;0;0;0"} << QStringList{} << QStringList{};
}

void TstImportacaoPrecos::loteIgualLinhaALinha()
{
    QFETCH(QStringList, arquivo);
    QFETCH(QStringList, tipos);
    QFETCH(QStringList, tamanhos);
    int comandosLote = 0, comandosLinha = 0;
    const QStringList lote = importarEListar(linhas(arquivo), tipos, tamanhos, false, &comandosLote);
    const QStringList linhaALinha = importarEListar(linhas(arquivo), tipos, tamanhos, true, &comandosLinha);
    QCOMPARE(lote, linhaALinha);
    // More than the summary entry must be listed, or two runs that wrote nothing would pass as
    // equal.
    QVERIFY(lote.size() > 1);
    // The limit doesn't grow with the number of lines: the first data row has seven lines, one new
    // type and one new size, and may use 14 + 1 + 1 = 16 statements. A failed import is exempt.
    if (lote.first().startsWith(QStringLiteral("resultado %1").arg(int(ImportacaoPrecos::Gravado))))
        QVERIFY2(comandosLote <= 14 + tipos.size() + tamanhos.size(),
                 qPrintable(QString::number(comandosLote)));
}

// A server that hands out ids two apart (several masters): the rows still
// go to the items they belong to.
void TstImportacaoPrecos::loteComIdsEspacados()
{
    const QList<QStringList> l = linhas({"90;Esfiha;a;Novas;Broto;8;0;0;0;0;0;0",
                                         "91;Kibe;b;Novas;Broto;9;0;0;0;0;0;0",
                                         "92;Esfiha;c;Novas;Grande;10;0;0;0;0;0;0"});
    int comandos = 0;
    // This run comes first, with ids one apart, and sets the rows to expect.
    const QStringList linhaALinha = importarEListar(l, {"Novas"}, {}, true, &comandos);
    // New items may now get ids such as 11 and 13. A batch that took the first id and counted on
    // by one would look for the second item at 12.
    QVERIFY(m_db->exec(QStringLiteral("set session auto_increment_increment=2")));
    const QStringList lote = importarEListar(l, {"Novas"}, {}, false, &comandos);
    // Put back before the comparison, because a failing one returns at once and would leave the
    // setting to later tests.
    QVERIFY(m_db->exec(QStringLiteral("set session auto_increment_increment=1")));
    QCOMPARE(lote, linhaALinha);
}

// The session's table of lines made on a server that allows only a few rows
// in memory: it fills, and the file still goes in as line by line.
void TstImportacaoPrecos::loteComTabelaDaSessaoCheia()
{
    QStringList arquivo;
    // arg() replaces both %1 in one call, so i = 7 gives "7;Item 7;...": sixty lines with sixty
    // different items.
    for (int i = 0; i < 60; ++i)
        arquivo << QStringLiteral("%1;Item %1;d;Novas;Broto;8;0;0;0;0;0;0").arg(i);
    int comandos = 0;
    const QStringList linhaALinha = importarEListar(linhas(arquivo), {"Novas"}, {}, true, &comandos);
    // A memory table takes its size limit when it is created, so one left by an earlier import
    // would keep the larger limit and not fill.
    QVERIFY(m_db->exec(QStringLiteral("drop temporary table if exists importacao_precos_arquivo")));
    QVERIFY(m_db->exec(QStringLiteral("set session max_heap_table_size=16384")));
    const QStringList lote = importarEListar(linhas(arquivo), {"Novas"}, {}, false, &comandos);
    // Dropped again so that the next import creates the table under the default limit restored
    // below.
    QVERIFY(m_db->exec(QStringLiteral("drop temporary table if exists importacao_precos_arquivo")));
    QVERIFY(m_db->exec(QStringLiteral("set session max_heap_table_size=default")));
    QCOMPARE(lote, linhaALinha);
}

void TstImportacaoPrecos::linhaCsv_data()
{
    QTest::addColumn<QString>("campo");   // which field changes
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("linha");
    QTest::newRow("exemplo") << "" << "" << "7;\"12\";Pizza;Desc;Pizzas;Grande;12.50;0.00";
    // The separator turns into a blank and the blank after it stays, hence the two in the expected
    // name.
    QTest::newRow("ponto e vírgula no nome") << "item" << "Pizza; Grande"
                                             << "7;\"12\";Pizza  Grande;Desc;Pizzas;Grande;12.50;0.00";
    // The carriage return, the line feed and the semicolon become one blank each, so the text
    // reads "a  b c".
    QTest::newRow("quebras na descrição") << "descricao" << "a\r\nb;c"
                                          << "7;\"12\";Pizza;a  b c;Pizzas;Grande;12.50;0.00";
    // The code is set in quotes and a quote inside it is doubled. In the next row the quote in the
    // size is doubled too, but without quotes around the field.
    QTest::newRow("aspas no código") << "codigo" << "1\"2" << "7;\"1\"\"2\";Pizza;Desc;Pizzas;Grande;12.50;0.00";
    QTest::newRow("aspas no tamanho") << "tamanho" << "8\"" << "7;\"12\";Pizza;Desc;Pizzas;8\"\";12.50;0.00";
    QTest::newRow("milhar sem separador") << "preco" << "1234.5"
                                          << "7;\"12\";Pizza;Desc;Pizzas;Grande;1234.50;0.00";
    QTest::newRow("iFood") << "online" << "9.9" << "7;\"12\";Pizza;Desc;Pizzas;Grande;12.50;9.90";
}

void TstImportacaoPrecos::linhaCsv()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, linha);
    // With an empty campo no branch applies and the sample is written unchanged.
    PrecoLista p = exemplo();
    if (campo == "item")
        p.item = valor;
    else if (campo == "descricao")
        p.descricao = valor;
    else if (campo == "codigo")
        p.codigo = valor;
    else if (campo == "tamanho")
        p.tamanho = valor;
    else if (campo == "preco")
        p.preco = valor.toDouble();
    else if (campo == "online")
        p.precoOnline = valor.toDouble();
    QCOMPARE(ArquivosPrecos::linhaPrecoCsv(p), linha);
}

void TstImportacaoPrecos::linhaTxItens_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<double>("preco");
    QTest::addColumn<int>("validade");
    QTest::addColumn<int>("vendaFrac");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("linha");
    const QString trinta = QStringLiteral("Pizza Calabresa Grande Especia");
    // After 0100 come the vendaFrac flag, the code padded to 6 digits, the price in cents padded
    // to 6, validade padded to 3 and the name cut to 25 characters. As a double, 1.15 * 100 lies
    // just below 115, so the cents have to be rounded; truncating would give 000114.
    QTest::newRow("nome de 30") << "12" << 1.15 << 3 << 1 << trinta
                                << "0100" "1" "000012" "000115" "003" + trinta.left(25);
    // A code that isn't a number goes out as six zeros.
    QTest::newRow("código com letra") << "12A" << 1.15 << 3 << 1 << "X" << "0100" "1" "000000" "000115" "003" "X";
    // The widths are minimums: 10000.00 is 1000000 in cents and takes seven digits. In the next
    // row code 1234567 and validade 1000 also go out in full.
    QTest::newRow("dez mil inteiro") << "7" << 10000.0 << 0 << 0 << "Y" << "0100" "0" "000007" "1000000" "000" "Y";
    QTest::newRow("código longo") << "1234567" << 0.5 << 1000 << 1 << "Z" << "0100" "1" "1234567" "000050" "1000" "Z";
}

void TstImportacaoPrecos::linhaTxItens()
{
    QFETCH(QString, codigo);
    QFETCH(double, preco);
    QFETCH(int, validade);
    QFETCH(int, vendaFrac);
    QFETCH(QString, nome);
    QFETCH(QString, linha);
    PrecoLista p = exemplo();
    p.codigo = codigo;
    p.preco = preco;
    p.validade = validade;
    p.vendaFrac = vendaFrac;
    p.item = nome;
    QCOMPARE(ArquivosPrecos::linhaTxItens(p), linha);
}

void TstImportacaoPrecos::arquivosCodificados()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList l = {QStringLiteral("Açaí"), QStringLiteral("b")};
    ArquivoCsv::Formato windows1252;
    windows1252.codificacao = "Windows-1252";
    // Without a Formato the text is written as UTF-8 with no byte order mark. In both files the
    // last line ends in \r\n like the others.
    QVERIFY(ArquivoCsv::gravar(dir.filePath("u.csv"), l));
    QVERIFY(ArquivoCsv::gravar(dir.filePath("w.txt"), l, windows1252));
    QFile u(dir.filePath("u.csv")), w(dir.filePath("w.txt"));
    QVERIFY(u.open(QIODevice::ReadOnly) && w.open(QIODevice::ReadOnly));
    // The letter after \xa7 is written as \x61 because a plain "a" is a hex digit and would be
    // read as part of the escape.
    QCOMPARE(u.readAll(), QByteArray("A\xc3\xa7\x61\xc3\xad\r\nb\r\n"));
    QCOMPARE(w.readAll(), QByteArray("A\xe7\x61\xed\r\nb\r\n"));
    // The folder "nada" doesn't exist; gravar() has to return false and not create it.
    QVERIFY(!ArquivoCsv::gravar(dir.filePath("nada/u.csv"), l));
}

// What the editor writes reads back as the same eight fields.
void TstImportacaoPrecos::csvVoltaIgual()
{
    // Quotes, a separator and a line break in one entry. Written raw, the break in the size would
    // split the entry in two, and the size check on the rows read back would fail.
    PrecoLista p = exemplo();
    p.codigo = QStringLiteral("1\"2");
    p.item = QStringLiteral("Pizza \"8\"; especial");
    p.descricao = QStringLiteral("\"");
    p.tamanho = QStringLiteral("Grande\nFamília");
    PrecoLista q = exemplo();
    q.idPreco = 8;
    q.codigo = QStringLiteral("a;b");
    q.preco = 3;
    QTemporaryDir dir;
    QVERIFY(ArquivoCsv::gravar(dir.filePath("preco.csv"),
                               {ArquivosPrecos::linhaPrecoCsv(p), ArquivosPrecos::linhaPrecoCsv(q)}));
    QStandardItemModel model;
    lerCsv(dir.filePath("preco.csv"), &model);
    const QList<QStringList> l = ArquivosPrecos::linhasModelo(&model);
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.at(0).size(), 8);
    QCOMPARE(l.at(0).at(1), QStringLiteral("1\"2"));
    // The quotes come back as they were, but the semicolon became a blank on writing. In the code
    // of the second entry it survives, since that field is quoted.
    QCOMPARE(l.at(0).at(2), QStringLiteral("Pizza \"8\"  especial"));
    QCOMPARE(l.at(0).at(6), QStringLiteral("12.50"));
    QCOMPARE(l.at(1), (QStringList{"8", "a;b", "Pizza", "Desc", "Pizzas", "Grande", "3.00", "0.00"}));
}

void TstImportacaoPrecos::comparar_data()
{
    QTest::addColumn<QStringList>("arquivo");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QList<int>>("ignoradas");
    using L = QList<int>;
    // The file's 1234.50 equals the listed 1234.5, as prices are compared by value.
    QTest::newRow("sem mudança") << QStringList{"1;10;a;b;c;d;45.00;0.00", "3;11;a;b;c;d;1234.50;0"}
                                 << L{} << QStringList{} << L{};
    // Seven fields are enough, and a decimal comma is accepted.
    QTest::newRow("vírgula decimal igual") << QStringList{"1;10;a;b;c;d;45,00"} << L{} << QStringList{} << L{};
    QTest::newRow("preço") << QStringList{"2;10;a;b;c;d;31"} << L{2} << QStringList{"10"} << L{};
    QTest::newRow("só o código") << QStringList{"1;99;a;b;c;d;45"} << L{1} << QStringList{"99"} << L{};
    // Code 20 belongs to price 5 in size 3, so price 1 in size 1 may take it. Code 11 in the next
    // row belongs to price 3, also size 1, and that line is ignored.
    QTest::newRow("código de outro tamanho") << QStringList{"1;20;a;b;c;d;45"} << L{1} << QStringList{"20"} << L{};
    QTest::newRow("código de outra linha no tamanho") << QStringList{"1;11;a;b;c;d;45"} << L{} << QStringList{}
                                                      << L{1};
    // Both prices have size 1 and code 77 isn't in the list, so the second line clashes with what
    // the first one just took.
    QTest::newRow("mesmo código novo duas vezes") << QStringList{"1;77;a;b;c;d;45", "3;77;a;b;c;d;1234.5"}
                                                  << L{1} << QStringList{"77"} << L{2};
    // An id that isn't in the list is passed over without being reported as ignored.
    QTest::newRow("id fora da lista") << QStringList{"99;10;a;b;c;d;1"} << L{} << QStringList{} << L{};
    QTest::newRow("linhas ilegíveis") << QStringList{"1;10;a;b;c;d", "", "x;10;a;b;c;d;1", "2;10;a;b;c;d;1,234.00",
                                                     "4;12;a;b;c;d;36"}
                                      << L{4} << QStringList{"12"} << L{1, 2, 3, 4};
    // Both changes stay, in file order; gravarPrecos() then lets the last one win.
    QTest::newRow("mesmo id duas vezes") << QStringList{"5;20;a;b;c;d;7", "5;20;a;b;c;d;8"} << L{5, 5}
                                         << QStringList{"20", "20"} << L{};
}

void TstImportacaoPrecos::comparar()
{
    QFETCH(QStringList, arquivo);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, codigos);
    QFETCH(QList<int>, ignoradas);
    // The 4 is passed through: it comes back in lojas once for each change.
    const ArquivosPrecos::Alteracoes a = ArquivosPrecos::comparar(linhas(arquivo), listaFicticia(), 4);
    QList<int> obtidos;
    for (const QVariant &v : a.ids)
        obtidos << v.toInt();
    QStringList cods;
    for (const QVariant &v : a.codigos)
        cods << v.toString();
    QCOMPARE(obtidos, ids);
    QCOMPARE(cods, codigos);
    QCOMPARE(a.ignoradas, ignoradas);
    // ids, precos, codigos and lojas run in parallel, entry i of each describing one change, so
    // their lengths must agree.
    QCOMPARE(a.precos.size(), ids.size());
    for (const QVariant &v : a.lojas)
        QCOMPARE(v.toInt(), 4);
    QCOMPARE(a.lojas.size(), ids.size());
}

void TstImportacaoPrecos::gravarPrecos()
{
    QString erro;
    QVERIFY(ArquivosPrecos::gravarPrecos({1, 4}, {13.0, 2.5}, {"10", "A1"}, &erro));
    QCOMPARE(m_db->valor("select group_concat(id_preco, ':', id, ':', preco order by id_preco) from preco"
                         " where id_preco in (1,4)").toString(),
             QStringLiteral("1:10:13.00,4:A1:2.50"));
    // A line listed twice takes its last values; an id that is not there changes nothing.
    const int antes = m_db->contar("preco");
    QVERIFY(ArquivosPrecos::gravarPrecos({2, 3, 2, 999}, {7.0, 8.25, 9.5, 1.0}, {"a", "b", "c", "d"}, &erro));
    QCOMPARE(m_db->valor("select group_concat(id_preco, ':', id, ':', preco order by id_preco) from preco"
                         " where id_preco in (2,3)").toString(),
             QStringLiteral("2:c:9.50,3:b:8.25"));
    QCOMPARE(m_db->contar("preco"), antes);
    // Id 999 carried code "d", which must not turn up in a new row or in another one.
    QCOMPARE(m_db->contar("preco", "id='d'"), 0);
    // A long list (longer than one part of the session table) still ends
    // with its last line written; ids that are not there change nothing.
    QVariantList muitos, precosMuitos, codigosMuitos;
    // Ids from 100000 up match no row of the fixture. Price 1 goes in after these 45000, so it is
    // the one that would be lost if the last part weren't sent.
    for (int i = 0; i < 45000; ++i) {
        muitos << 100000 + i;
        precosMuitos << 1.0;
        codigosMuitos << QStringLiteral("L%1").arg(i);
    }
    muitos << 1;
    precosMuitos << 77.0;
    codigosMuitos << QStringLiteral("Z9");
    QVERIFY2(ArquivosPrecos::gravarPrecos(muitos, precosMuitos, codigosMuitos, &erro), qPrintable(erro));
    QCOMPARE(m_db->valor("select concat(id, ':', preco) from preco where id_preco=1").toString(),
             QStringLiteral("Z9:77.00"));
    QCOMPARE(m_db->contar("preco"), antes);
    // The same list on a server that lets a memory table hold only a few rows.
    QVERIFY(m_db->exec(QStringLiteral("drop temporary table if exists importacao_precos_valores")));
    QVERIFY(m_db->exec(QStringLiteral("set session max_heap_table_size=16384")));
    // Another price than in the run before, or the 77.00 left by it would pass for a successful
    // save.
    precosMuitos.last() = 78.0;
    // Kept in a variable so that the session is restored before a failure is reported.
    const bool pequeno = ArquivosPrecos::gravarPrecos(muitos, precosMuitos, codigosMuitos, &erro);
    QVERIFY(m_db->exec(QStringLiteral("drop temporary table if exists importacao_precos_valores")));
    QVERIFY(m_db->exec(QStringLiteral("set session max_heap_table_size=default")));
    QVERIFY2(pequeno, qPrintable(erro));
    QCOMPARE(m_db->valor("select concat(id, ':', preco) from preco where id_preco=1").toString(),
             QStringLiteral("Z9:78.00"));
    // A code with a quote and a price no double holds exactly: the row gets
    // what a bound value gives it.
    QVERIFY(ArquivosPrecos::gravarPrecos({5}, {2.675}, {"x'y; --"}, &erro));
    // As a double, 2.675 lies just below its decimal value, so rounding to two places depends on
    // how the number reaches the server. Price 6 gets the same values through placeholders and is
    // the reference for price 5.
    QSqlQuery q;
    QVERIFY(q.prepare(QStringLiteral("update preco set preco=?, id=? where id_preco=6")));
    q.addBindValue(2.675);
    q.addBindValue(QStringLiteral("x'y; --"));
    QVERIFY(q.exec());
    QCOMPARE(m_db->valor("select concat(id, '|', preco) from preco where id_preco=5").toString(),
             m_db->valor("select concat(id, '|', preco) from preco where id_preco=6").toString());
    // Codes of letters, digits, "-", "_", "." and "/" go into the statement's
    // text, beside one that is bound.
    QVERIFY2(ArquivosPrecos::gravarPrecos({3, 4}, {3.5, 4.0}, {"P-10_a.b/2", "Q:1?"}, &erro), qPrintable(erro));
    // The colon and question mark in "Q:1?" look like placeholders and have to arrive as plain
    // characters.
    QCOMPARE(m_db->valor("select group_concat(id_preco, '|', id, '|', preco order by id_preco) from preco"
                         " where id_preco in (3,4)").toString(),
             QStringLiteral("3|P-10_a.b/2|3.50,4|Q:1?|4.00"));
    // Refuses updates, so the save must return false and pass on the server's message, which
    // contains the trigger's text.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON preco FOR EACH ROW"
                                      " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")));
    QVERIFY(!ArquivosPrecos::gravarPrecos({2}, {1.0}, {"x"}, &erro));
    QVERIFY(erro.contains(QStringLiteral("recusado")));
}

QTEST_MAIN(TstImportacaoPrecos)
#include "tst_importacaoprecos.moc"
