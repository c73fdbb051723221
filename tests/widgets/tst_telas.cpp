/*
 * Runs the screen helpers and the SQL filter builder against real widgets, real files and a real
 * table, and compares what comes out with data rows. The table pessoa is filled once, before the
 * other tests, and the filter and combo tests only read it, so their expected ids depend on its
 * exact rows. CSV tests write bytes to a temporary folder, load them into a model and flatten the
 * model to lists of strings. Several slots share a name with the function they test, so calls to
 * the function carry a leading ::, without which the name would resolve to the slot.
 */
#include "data/filtrosql.h"
#include "widgets/telas.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using Linhas = QList<QStringList>;
// Lets a test data column carry a whole expected table, one inner list per row and one string per
// cell.
Q_DECLARE_METATYPE(Linhas)

class TstTelas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void confirmar_data();
    void confirmar();

    void montarFiltro_data();
    void montarFiltro();
    void doisFiltrosNaMesmaConsulta();

    void lerCsv_data();
    void lerCsv();
    void lerCsvCodificacao_data();
    void lerCsvCodificacao();
    void lerCsvAcrescentaSemLevarRestos();
    void lerCsvArquivoAusente();

    void preencherCombo();
    void existeTextoModelo();
    void selecionados();
    void selecaoUmaColuna();

private:
    static Linhas linhasDoModelo(const QStandardItemModel &model);
    QStringList procurar(const QString &texto);
    // Set up in initTestCase. The queries below name no connection, so they run on Qt's default
    // one.
    QScopedPointer<TestDatabase> m_db;
    // The folder and the CSV files in it are removed when the test object is destroyed.
    QTemporaryDir m_pasta;
};

// QTest calls this once before the other slots, and a failure here keeps them from running.
void TstTelas::initTestCase()
{
    QVERIFY(m_pasta.isValid());
    m_db.reset(new TestDatabase(TestDatabase::Vazio));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The names cover the special cases of the filter: swapped word order (1 and 2), a quote (4),
    // a backslash (5), a percent sign (6), an underscore (8), a vertical bar (9) and a null name
    // (10). Changing a row changes the ids expected in montarFiltro_data.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("create table pessoa (id int not null primary key, nome varchar(80),"
                       " bairro varchar(80)) engine=InnoDB default charset=utf8mb4"),
        QStringLiteral("insert into pessoa values"
                       " (1, 'Ana Maria Souza', 'Centro'),"
                       " (2, 'Maria Ana Lima', 'Cambuí'),"
                       " (3, 'Ana Paula', 'Centro'),"
                       " (4, 'Pedro D''Avila', 'Taquaral'),"
                       " (5, 'Rua C:\\\\temp', 'Centro'),"
                       " (6, 'Desconto 50% off', 'Centro'),"
                       " (7, 'Desconto 50 reais', 'Centro'),"
                       " (8, 'Joana_Silva', 'Guanabara'),"
                       " (9, 'Conta | Mesa', 'Centro'),"
                       " (10, NULL, 'Centro')")}));
    // Four backslashes in the C++ source are two in the SQL, which the server must store as one.
    // The backslash searches mean nothing unless this holds.
    QCOMPARE(m_db->valor(QStringLiteral("select nome from pessoa where id=5")).toString(),
             QStringLiteral("Rua C:\\temp"));
}

void TstTelas::confirmar_data()
{
    QTest::addColumn<int>("modo");   // 0 Sim, 1 Não, 2 Escape, 3 window closed
    QTest::addColumn<bool>("esperado");
    QTest::newRow("Sim") << 0 << true;
    QTest::newRow("Não") << 1 << false;
    QTest::newRow("Escape") << 2 << false;
    QTest::newRow("fechada") << 3 << false;
}

// The reply is handed to the driver before the question is asked, because the call does not return
// until its box has been answered.
void TstTelas::confirmar()
{
    QFETCH(int, modo);
    QFETCH(bool, esperado);
    ModalDriver driver;
    QStringList botoes;
    // Sorted so that the comparison at the end does not depend on the order in which the box lists
    // its buttons.
    auto anotarBotoes = [&botoes](QWidget *w) {
        for (QAbstractButton *b : qobject_cast<QMessageBox *>(w)->buttons())
            botoes << b->text();
        botoes.sort();
    };
    switch (modo) {
    case 0:
    case 1:
        driver.responderDialogo([&, modo](QWidget *w) {
            anotarBotoes(w);
            for (QAbstractButton *b : qobject_cast<QMessageBox *>(w)->buttons()) {
                if (b->text() == (modo == 0 ? QStringLiteral("Sim") : QStringLiteral("Não")))
                    b->click();
            }
        });
        break;
    // QMessageBox obeys Escape and the window's close only when it can tell which button stands
    // for them, so this case and the next also check that "Não" has that part.
    case 2:
        driver.responderDialogo([&](QWidget *w) {
            anotarBotoes(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        break;
    default:
        driver.responderDialogo([&](QWidget *w) {
            anotarBotoes(w);
            w->close();
        });
    }
    const bool resposta = ::confirmar(QStringLiteral("Fechar Sistema"),
                                      QStringLiteral("Confirma sair do sistema?"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(resposta, esperado);
    // Whole lists are compared, so exactly one title and one text must have been recorded.
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Fechar Sistema")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Confirma sair do sistema?")});
    QCOMPARE(botoes, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
}

// Returns the matching ids in ascending order. An SQL error comes back as a single "erro: " entry,
// so the caller's comparison fails and shows the server's message.
QStringList TstTelas::procurar(const QString &texto)
{
    const FiltroSql filtro = ::montarFiltro(texto, QStringLiteral("pessoa.nome"));
    // The user's text never reaches the statement text.
    for (const QString &palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Words of one or two characters are skipped, since something like "or" could stand in the
        // statement by itself. The lambda is there because QVERIFY2 leaves with a bare return,
        // which a function returning a list cannot contain; a failure is recorded, but the search
        // goes on.
        if (palavra.size() > 2)
            [&] { QVERIFY2(!filtro.sql.contains(palavra), qPrintable(filtro.sql)); }();
    }
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("select id from pessoa where (%1) order by id").arg(filtro.sql)))
        return {QStringLiteral("erro: ") + query.lastError().text()};
    // The values are bound after prepare(), which is what finds the placeholders they go to.
    filtro.aplicar(query);
    if (!query.exec())
        return {QStringLiteral("erro: ") + query.lastError().text()};
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

// Words are matched in any order, ignoring case, and all must occur: "ana maria" finds rows 1 and
// 2 but not 3, "Ana Paula".
void TstTelas::montarFiltro_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("duas palavras") << "ana maria" << QStringList{"1", "2"};
    QTest::newRow("ordem inversa") << "maria ana" << QStringList{"1", "2"};
    QTest::newRow("blancos a mais") << "  ana   paula " << QStringList{"3"};
    QTest::newRow("aspa separa") << "d'avila" << QStringList{"4"};
    // A lone quote acts like empty text; searched literally, it would find only row 4. Both list
    // nine of the ten rows, since the null name of row 10 does not match even an empty filter.
    QTest::newRow("aspa sozinha") << "'" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("vazio") << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("barra invertida") << "c:\\temp" << QStringList{"5"};
    // The backslash is searched as itself: row 5 ends in "temp" with nothing after it, so there is
    // no match, while a lone backslash does find that row.
    QTest::newRow("barra no fim") << "temp\\" << QStringList{};
    QTest::newRow("barra sozinha") << "\\" << QStringList{"5"};
    QTest::newRow("percentual curinga") << "desconto 50%reais" << QStringList{"7"};
    // The percent sign stays a wildcard, so row 7, "Desconto 50 reais", matches too. Taken
    // literally it would leave only row 6.
    QTest::newRow("percentual") << "50%" << QStringList{"6", "7"};
    QTest::newRow("sublinhado curinga") << "joana_silva" << QStringList{"8"};
    // The underscore stands for any one character: "Ana" matches in rows 1 to 3 and "Joana" in row
    // 8.
    QTest::newRow("sublinhado") << "a_a" << QStringList{"1", "2", "3", "8"};
    QTest::newRow("barra vertical") << "|" << QStringList{"9"};
    // Read as SQL, this condition would be true for every row; as plain words to look for, it
    // finds none.
    QTest::newRow("injecao") << "x') or 1=1 -- " << QStringList{};
    QTest::newRow("injecao com barra") << "\\' or 1=1 #" << QStringList{};
    QTest::newRow("sem resultado") << "ana pedro" << QStringList{};
}

void TstTelas::montarFiltro()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, ids);
    QCOMPARE(procurar(texto), ids);
    // Whatever the text held, the table must still have its ten rows.
    QCOMPARE(m_db->contar(QStringLiteral("pessoa")), 10);
}

// Two filters and a separate :id share one statement, each filter built with its own third
// argument. "ana" gives 1, 2, 3 and 8, "cent" in bairro keeps 1 and 3, and excluding id 3 leaves
// 1.
void TstTelas::doisFiltrosNaMesmaConsulta()
{
    const FiltroSql rua = ::montarFiltro(QStringLiteral("ana"), QStringLiteral("nome"),
                                         QStringLiteral("rua"));
    const FiltroSql bairro = ::montarFiltro(QStringLiteral("cent"), QStringLiteral("bairro"),
                                            QStringLiteral("bairro"));
    QSqlQuery query;
    // The two-argument arg() fills both places in one pass, so a percent sequence inside the first
    // filter's SQL is not replaced by the second.
    QVERIFY(query.prepare(QStringLiteral("select id from pessoa where (%1) and (%2) and id<>:id"
                                         " order by id")
                              .arg(rua.sql, bairro.sql)));
    rua.aplicar(query);
    bairro.aplicar(query);
    query.bindValue(QStringLiteral(":id"), 3);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    QCOMPARE(ids, QStringList{QStringLiteral("1")});
}

// Cells without an item are skipped, so a row shorter than the model's width compares with just
// its own cells: "c" under "a;b" gives {"c"}. A cell that exists but is empty still counts as "".
Linhas TstTelas::linhasDoModelo(const QStandardItemModel &model)
{
    Linhas linhas;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList linha;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QStandardItem *item = model.item(r, c);
            if (item)
                linha << item->text();
        }
        linhas << linha;
    }
    return linhas;
}

void TstTelas::lerCsv_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<Linhas>("esperado");
    QTest::newRow("simples") << QByteArray("a;b;c\n1;\"x;y\";3\n")
                             << Linhas{{"a", "b", "c"}, {"1", "x;y", "3"}};
    QTest::newRow("aspas dobradas") << QByteArray("\"He said \"\"hi\"\"\";ab\"\"c\n")
                                    << Linhas{{"He said \"hi\"", "ab\"c"}};
    QTest::newRow("quebra dentro de aspas") << QByteArray("1;\"linha 1\nlinha 2\";x\n2;y;z\n")
                                            << Linhas{{"1", "linha 1\nlinha 2", "x"}, {"2", "y", "z"}};
    // Quotes enclose a field only when they open it and close it right before a separator or the
    // end; otherwise they stay as text, as in "a"b. A doubled quote becomes one, even in an
    // unquoted field: x"" gives x".
    QTest::newRow("duas aspas") << QByteArray("\"a\";\"\";a\"b\";\"a\"b;x\"\";\"\"x;\"\"\"\"\n")
                                << Linhas{{"a", "", "a\"b\"", "\"a\"b", "x\"", "\"x", "\""}};
    // Inside quotes, CRLF is kept as a single line feed.
    QTest::newRow("CRLF") << QByteArray("a;b\r\n\"c\r\nd\";e\r\n")
                          << Linhas{{"a", "b"}, {"c\nd", "e"}};
    QTest::newRow("sem quebra final") << QByteArray("a;b\nc;d") << Linhas{{"a", "b"}, {"c", "d"}};
    // A final separator opens one more, empty cell, with or without a line break after it.
    QTest::newRow("termina em ;") << QByteArray("a;b\nc;d;") << Linhas{{"a", "b"}, {"c", "d", ""}};
    QTest::newRow("termina em ; com quebra") << QByteArray("c;d;\n") << Linhas{{"c", "d", ""}};
    // A quote left open takes everything up to the end of the file, separators included.
    QTest::newRow("aspas nao fechadas") << QByteArray("a;b\nc;\"d;e")
                                        << Linhas{{"a", "b"}, {"c", "d;e"}};
    QTest::newRow("aspas fechadas no fim") << QByteArray("c;\"d;e\"") << Linhas{{"c", "d;e"}};
    // An empty line is a row with one empty cell, yet the line break ending the last line adds no
    // row.
    QTest::newRow("linha vazia") << QByteArray("a\n\nb\n") << Linhas{{"a"}, {""}, {"b"}};
    QTest::newRow("um caractere") << QByteArray("x") << Linhas{{"x"}};
    QTest::newRow("vazio") << QByteArray() << Linhas{};
    // The literal is split before "car" because a hex escape would otherwise swallow the "c" and
    // "a" as further digits.
    QTest::newRow("utf8") << QByteArray("Balc\xc3\xa3o;P\xc3\xa3o de a\xc3\xa7\xc3\xba" "car\n")
                          << Linhas{{QStringLiteral("Balcão"), QStringLiteral("Pão de açúcar")}};
    // The lengths are given because a QByteArray built from a plain literal would stop at the zero
    // byte. Reading is expected to end there: "c" is kept and "d;e" dropped.
    QTest::newRow("byte zero") << QByteArray("a;b\nc", 5) + QByteArray("\0d;e\n", 5)
                               << Linhas{{"a", "b"}, {"c"}};
}

void TstTelas::lerCsv()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(Linhas, esperado);
    const QString caminho = m_pasta.filePath(QStringLiteral("%1.csv").arg(QTest::currentDataTag()));
    QFile f(caminho);
    // Opened without text mode, so the line endings reach the disk exactly as the data row has
    // them.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    // Closed first, so that buffered bytes are on disk when the reader opens the file.
    f.close();
    QStandardItemModel model;
    ::lerCsv(caminho, &model);
    QCOMPARE(linhasDoModelo(model), esperado);
}

void TstTelas::lerCsvCodificacao_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("codificacao");
    QTest::addColumn<QString>("esperado");
    const QByteArray utf8("P\xc3\xa3o; A\xc3\x87\xc3\x9a" "CAR");
    const QByteArray latin1("P\xe3o; A\xc7\xda" "CAR");
    const int automatica = int(CodificacaoCsv::Automatica);
    QTest::newRow("automática, UTF-8") << utf8 << automatica << QStringLiteral("Pão| AÇÚCAR");
    QTest::newRow("automática, Latin-1") << latin1 << automatica << QStringLiteral("Pão| AÇÚCAR");
    QTest::newRow("Latin-1") << latin1 << int(CodificacaoCsv::Latin1) << QStringLiteral("Pão| AÇÚCAR");
    // Each of the three accented Latin-1 bytes is invalid as UTF-8 here and turns into one
    // replacement character.
    QTest::newRow("UTF-8 por padrão, Latin-1 perde acentos")
        << latin1 << int(CodificacaoCsv::Utf8) << QStringLiteral("P\ufffdo| A\ufffd\ufffdCAR");
}

// IBPT files come in Latin-1; the automatic choice keeps their accents and
// still reads UTF-8 files as UTF-8.
void TstTelas::lerCsvCodificacao()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, codificacao);
    QFETCH(QString, esperado);
    const QString caminho = m_pasta.filePath(QStringLiteral("codificacao.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    QStandardItemModel model;
    ::lerCsv(caminho, &model, CodificacaoCsv(codificacao));
    // The bar shows where the cells were split, and the blank after the separator must survive.
    // value(0) gives an empty list if nothing was read, so the test fails instead of indexing past
    // the end.
    QCOMPARE(linhasDoModelo(model).value(0).join('|'), esperado);
}

// The first file ends inside an open quote. Had that state been carried over, "2;x" would continue
// "aberto" instead of starting a row. The row already in the model must stay on top, as reading
// appends.
void TstTelas::lerCsvAcrescentaSemLevarRestos()
{
    const QString a = m_pasta.filePath(QStringLiteral("a.csv"));
    const QString b = m_pasta.filePath(QStringLiteral("b.csv"));
    QFile fa(a), fb(b);
    QVERIFY(fa.open(QIODevice::WriteOnly) && fb.open(QIODevice::WriteOnly));
    fa.write("1;\"aberto");
    fb.write("2;x\n");
    fa.close();
    fb.close();
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("cabeçalho")));
    ::lerCsv(a, &model);
    ::lerCsv(b, &model);
    QCOMPARE(linhasDoModelo(model), (Linhas{{"cabeçalho"}, {"1", "aberto"}, {"2", "x"}}));
}

// A file that cannot be opened leaves the model's rows as they were.
void TstTelas::lerCsvArquivoAusente()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("antes")));
    ::lerCsv(m_pasta.filePath(QStringLiteral("nao_existe.csv")), &model);
    QCOMPARE(linhasDoModelo(model), Linhas{{"antes"}});
}

// Column 1 supplies the text and column 0 the data, added after the entry already there: one plus
// three rows makes four. The ids must stay integers rather than become text.
void TstTelas::preencherCombo()
{
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select id, nome from pessoa where id<4 order by id desc"));
    QVERIFY(!model.lastError().isValid());
    QComboBox combo;
    combo.addItem(QStringLiteral("Entregadores"), 0);
    ::preencherCombo(&combo, 1, 0, &model);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QStringLiteral("Entregadores"));
    QCOMPARE(combo.itemText(1), QStringLiteral("Ana Paula"));
    QCOMPARE(combo.itemData(1).type(), QVariant::Int);
    QCOMPARE(combo.itemData(1).toInt(), 3);
    QCOMPARE(combo.itemText(3), QStringLiteral("Ana Maria Souza"));
    QCOMPARE(combo.itemData(3).toInt(), 1);
}

void TstTelas::existeTextoModelo()
{
    QStandardItemModel model;
    QVERIFY(!::existeTextoModelo(QStringLiteral("CAIXA1"), &model));
    model.appendRow({new QStandardItem("1"), new QStandardItem("Cupom"), new QStandardItem("3"),
                     new QStandardItem("CAIXA2")});
    // "CAIXA1" in the first three columns and "CAIXA10" in the fourth must not count: only the
    // whole text of the fourth column does.
    model.appendRow({new QStandardItem("CAIXA1"), new QStandardItem("CAIXA1"),
                     new QStandardItem("CAIXA1"), new QStandardItem("CAIXA10")});
    QVERIFY(!::existeTextoModelo(QStringLiteral("CAIXA1"), &model));
    model.appendRow({new QStandardItem("2"), new QStandardItem("Cozinha"), new QStandardItem("0"),
                     new QStandardItem("CAIXA1")});
    QVERIFY(::existeTextoModelo(QStringLiteral("CAIXA1"), &model));
}

// The third column holds bits, and a row is named when it shares a bit with the number asked for.
// For 4, Bordas (5 = 4+1) and Extras (4) match, Molhos (2) does not; 0 matches nothing.
void TstTelas::selecionados()
{
    QStandardItemModel model;
    model.appendRow({new QStandardItem("10"), new QStandardItem("Bordas"), new QStandardItem("5")});
    model.appendRow({new QStandardItem("11"), new QStandardItem("Molhos"), new QStandardItem("2")});
    model.appendRow({new QStandardItem("12"), new QStandardItem("Extras"), new QStandardItem("4")});
    QCOMPARE(::nomesSelecionados(4, &model), QStringLiteral("Bordas, Extras"));
    QCOMPARE(::nomesSelecionados(2, &model), QStringLiteral("Molhos"));
    QCOMPARE(::nomesSelecionados(8, &model), QString());
    QCOMPARE(::nomesSelecionados(0, &model), QString());

    // These calls build on each other. A match sets the text and enables the button even though
    // false is passed; with no match the earlier text stays and the last argument decides whether
    // the button is enabled.
    QPushButton botao(QStringLiteral("Adicional 1"));
    ::mostrarSelecionados(&botao, 1, &model, false);
    QCOMPARE(botao.text(), QStringLiteral("Bordas"));
    QVERIFY(botao.isEnabled());
    ::mostrarSelecionados(&botao, 8, &model, false);
    QCOMPARE(botao.text(), QStringLiteral("Bordas"));
    QVERIFY(!botao.isEnabled());
    ::mostrarSelecionados(&botao, 8, &model, true);
    QVERIFY(botao.isEnabled());
}

// Cells are picked in columns 1, 0, 1 and 2, in that order, and just the two in column 1 may
// remain, so the column kept is not simply the leftmost.
void TstTelas::selecaoUmaColuna()
{
    QStandardItemModel model(4, 3);
    QTableView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QItemSelectionModel *sm = view.selectionModel();
    sm->select(model.index(1, 1), QItemSelectionModel::Select);
    sm->select(model.index(0, 0), QItemSelectionModel::Select);
    sm->select(model.index(2, 1), QItemSelectionModel::Select);
    sm->select(model.index(3, 2), QItemSelectionModel::Select);
    ::selecaoUmaColuna(&view);
    QModelIndexList restantes = sm->selectedIndexes();
    // The selection model promises no order for its indexes, so they are sorted by row and column
    // before comparing.
    std::sort(restantes.begin(), restantes.end());
    QCOMPARE(restantes, (QModelIndexList{model.index(1, 1), model.index(2, 1)}));
}

QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
