/*
 * Exercises the print queue, the printer lookups and the routing of places to printers against a
 * test database, together with the combo box that edits a routing. Printers, the terminal server
 * row and one order are seeded once and shared, while the queue and routing tables, the clock and
 * the globals gUltimoPrint, gModoSpooler and gHostName are reset before each test. A test adds its
 * own queue or routing rows, calls the function and then checks the return value, the tables or
 * the globals. Tests stay independent of their order as long as they leave the seeded rows as they
 * found them.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_impressao.h"
#include "printing/comboimpressoras.h"
#include "data/tiposimpressao.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

// Printers of two stations: "caixa1" drives EPSON and a printer without a
// system name, "cozinha" drives COZ. Only caixa1 has a terminal server row.
class TstImpressao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void insertComImpressoraZeroNaoGrava();
    void insertMoveUltimoPrintConformeModo_data();
    void insertMoveUltimoPrintConformeModo();
    void insertQueFalhaNaoMoveUltimoPrint();
    void filaDaEstacaoEmOrdem();
    void filaDeEstacaoSemImpressora();
    void apagarTrabalho();

    void idPorEndereco_data();
    void idPorEndereco();
    void impressoraDaEstacao();

    void rotearLugar();
    void naoImprimirSemRoteamentoGravaZero();
    void comboRoteiaEDesroteia();
    void comboCadaEstacaoComSeuRoteamento();
    void comboSemImpressoras();

    void servidorDaImpressora_data();
    void servidorDaImpressora();

private:
    int contarRoteamentos(int lugar, const QString &host);

    // Filled in initTestCase rather than in a constructor, so a failed setup shows up as a test
    // failure. The scoped pointer owns the database until the test object is destroyed.
    QScopedPointer<TestDatabase> m_db;
    // Starting value of gUltimoPrint. It differs from m_agora, the frozen clock, so a comparison
    // tells whether an insert moved the time.
    const QDateTime m_antes = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    const QDateTime m_agora = QDateTime(QDate(2024, 5, 10), QTime(19, 30, 15));
};

// Seeds the rows that the tests treat as read-only. Printer 3 has an empty nome_sistema and order
// 500 points to address 42; several expected values below come straight from here. If a check
// fails in this function, Qt Test runs none of the test functions.
void TstImpressao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname,"
                       " path, fabricante, modelo) values"
                       " (1, 'EPSON', 'Balcão', 'caixa1', '/dev/ttyS0:6', 6, 'TM-T20'),"
                       " (2, 'COZ', 'Cozinha', 'cozinha', '192.168.0.9/9100', 3, ''),"
                       " (3, '', 'Sem nome', 'caixa1', '', 0, '')"),
        QStringLiteral("insert into servidores (hostname, ip, porta) values ('caixa1', '127.0.0.1', '4500')"),
        QStringLiteral("insert into pedido (id_pedido, id_endereco, nickname) values (500, 42, 'Balcão 1')"),
    }));
}

// Runs before each test function and before each data row, so a test that changes the mode or the
// station name need not restore it. The impressoras, servidores and pedido tables are not cleared:
// a test that changes them would affect the ones after it.
void TstImpressao::init()
{
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from fila_impressao"),
                                   QStringLiteral("delete from lugar_prt")}));
    // With the clock pinned, the time stored by an insert can be compared for equality instead of
    // within a tolerance.
    Relogio::fixar(m_agora);
    gUltimoPrint = m_antes;
    gModoSpooler = ModoSpooler::Tempo;
    gHostName = QStringLiteral("caixa1");
}

// Gives the clock back, since Relogio::fixar sets state that outlives a single test.
void TstImpressao::cleanupTestCase()
{
    Relogio::liberar();
}

// Counts routing rows for one place and station. It shows whether a save replaced a row or added a
// second one, which LerImpressoraBotao cannot reveal because it returns a single name.
int TstImpressao::contarRoteamentos(int lugar, const QString &host)
{
    return m_db->contar(QStringLiteral("lugar_prt"),
                        QStringLiteral("cod_botao=%1 and hostname='%2'").arg(lugar).arg(host));
}

void TstImpressao::insertComImpressoraZeroNaoGrava()
{
    // Printer id 0 means no printer: the call returns false, leaves the queue empty and does not
    // touch the last print time.
    QVERIFY(!QueryUtility::InsertFilaImpressao(nullptr, 0, 500, QString(), TipoImpressao::Pedido,
                                               0, 0, QString()));
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 0);
    QCOMPARE(gUltimoPrint, m_antes);
}

// Of the four modes, Broker is the one where a stored job leaves gUltimoPrint alone. The row is
// still written in that mode, as the test checks for each of them.
void TstImpressao::insertMoveUltimoPrintConformeModo_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("move");
    QTest::newRow("tempo") << int(ModoSpooler::Tempo) << true;
    QTest::newRow("evento") << int(ModoSpooler::Evento) << true;
    QTest::newRow("broker") << int(ModoSpooler::Broker) << false;
    QTest::newRow("servidor") << int(ModoSpooler::Servidor) << true;
}

void TstImpressao::insertMoveUltimoPrintConformeModo()
{
    QFETCH(int, modo);
    QFETCH(bool, move);
    gModoSpooler = modo;
    // The type is a set of flags: the two or'ed together give 32768 + 4 = 32772, the number
    // expected in the tipo column below.
    const int tipo = TipoImpressao::Comanda | TipoImpressao::PorSetor;
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, 1, 500, QStringLiteral("/tmp/cfe.xml"),
                                              tipo, 7, 1003, QStringLiteral("texto livre")));
    QCOMPARE(gUltimoPrint, move ? m_agora : m_antes);

    // Each argument is matched in its own column with a distinct value, so two swapped arguments,
    // such as table 7 and comanda 1003, give a count of 0.
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao"),
                          QStringLiteral("id_prt=1 and pedido=500 and arquivo='/tmp/cfe.xml'"
                                         " and tipo=32772 and nummesa=7 and comanda=1003"
                                         " and texto='texto livre'")),
             1);
}

void TstImpressao::insertQueFalhaNaoMoveUltimoPrint()
{
    // Evento is a mode that moves the time on success, so an unchanged time afterwards can be put
    // down to the failed insert.
    gModoSpooler = ModoSpooler::Evento;
    // Renaming the table away makes the insert fail in the database itself, after the printer id
    // has been accepted.
    QVERIFY(m_db->exec(QStringLiteral("rename table fila_impressao to fila_guardada")));
    const bool gravou = QueryUtility::InsertFilaImpressao(nullptr, 1, 500, QString(),
                                                          TipoImpressao::Pedido, 0, 0, QString());
    // The table is put back before the result is checked. A failing QVERIFY returns at once and
    // would otherwise leave the later tests without a queue table.
    QVERIFY(m_db->exec(QStringLiteral("rename table fila_guardada to fila_impressao")));
    QVERIFY(!gravou);
    QCOMPARE(gUltimoPrint, m_antes);
}

void TstImpressao::filaDaEstacaoEmOrdem()
{
    // Ids out of printer order; a job of a deleted printer (99) is never read.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into fila_impressao (id_filaimpressao, id_prt, pedido, arquivo, tipo, nummesa,"
        " comanda, texto) values"
        " (30, 3, 0, '', 11, 0, 0, 'retirada'),"
        " (10, 3, 500, '', 0, 0, 0, null),"
        " (15, 2, 500, '', 0, 0, 0, ''),"
        " (20, 1, 500, '', 32768, 4, 0, ''),"
        " (25, 99, 500, '', 0, 0, 0, '')")));
    // A busy kitchen printer makes the database start from the station's printers,
    // which would hand the jobs out printer by printer.
    QStringList cozinha;
    // Ids 1000 to 1399, all for printer 2. The analyze that follows refreshes the table
    // statistics, so the optimizer sees how uneven the queue is.
    for (int i = 0; i < 400; ++i)
        cozinha << QStringLiteral("(%1, 2, 0, 0)").arg(1000 + i);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fila_impressao (id_filaimpressao, id_prt, pedido, tipo) values ")
            + cozinha.join(QLatin1Char(',')),
        QStringLiteral("analyze table fila_impressao, impressoras")}));
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerFilaImpressao(nullptr, QStringLiteral("caixa1"), &model));
    // Jobs 10, 20 and 30 belong to caixa1 through printers 3, 1 and 3. Job 15 and the 400 bulk
    // jobs belong to cozinha, and job 25 has no printer row.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 12);
    auto valor = [&](int linha, int coluna) { return model.index(linha, coluna).data(); };
    // Order is by job id across printers. Going printer by printer would give 20, 10, 30 instead.
    QCOMPARE(valor(0, 9).toInt(), 10);
    QCOMPARE(valor(1, 9).toInt(), 20);
    QCOMPARE(valor(2, 9).toInt(), 30);

    // pedido, id_endereco, path, fabricante, arquivo, tipo, nome_sistema, nummesa,
    // comanda, id_filaimpressao, nickname, texto
    QCOMPARE(valor(1, 0).toInt(), 500);
    QCOMPARE(valor(1, 1).toInt(), 42);
    QCOMPARE(valor(1, 2).toString(), QStringLiteral("/dev/ttyS0:6"));
    QCOMPARE(valor(1, 3).toInt(), 6);
    QCOMPARE(valor(1, 5).toInt(), 32768);
    QCOMPARE(valor(1, 6).toString(), QStringLiteral("EPSON"));
    QCOMPARE(valor(1, 7).toInt(), 4);
    QCOMPARE(valor(1, 10).toString(), QStringLiteral("Balcão 1"));
    // A job without an order has no nickname.
    QVERIFY(valor(2, 10).isNull());
    QCOMPARE(valor(2, 11).toString(), QStringLiteral("retirada"));
}

void TstImpressao::filaDeEstacaoSemImpressora()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into fila_impressao (id_prt, pedido, tipo) values (1, 500, 0)")));
    QSqlQueryModel model;
    // A station without printers is not an error: the read returns true with no rows, even though
    // a job for another station is waiting.
    QVERIFY(QueryUtility::LerFilaImpressao(nullptr, QStringLiteral("balcao9"), &model));
    QCOMPARE(model.rowCount(), 0);
}

void TstImpressao::apagarTrabalho()
{
    // Both jobs share printer and order, so a delete keyed on anything but the job id would remove
    // two rows or the wrong one.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into fila_impressao (id_filaimpressao, id_prt, pedido, tipo) values"
        " (1, 1, 500, 0), (2, 1, 500, 4)")));
    QVERIFY(QueryUtility::DeleteFilaImpressao(nullptr, 1));
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao"), QStringLiteral("id_filaimpressao=2")), 1);
}

void TstImpressao::idPorEndereco_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<int>("id");
    QTest::newRow("nome e host") << "EPSON:caixa1" << 1;
    // The station part is not matched: COZ belongs to cozinha, yet "COZ:caixa1" still finds
    // printer 2. The name is what stands before the first colon, so "EPSON:caixa1:x" gives EPSON.
    QTest::newRow("host de outra estacao") << "COZ:caixa1" << 2;
    QTest::newRow("so o nome") << "COZ" << 2;
    QTest::newRow("mais de um dois-pontos") << "EPSON:caixa1:x" << 1;
    // Printer 3 has an empty system name: an empty name part never finds it.
    QTest::newRow("comeca com dois-pontos") << ":caixa1" << 0;
    QTest::newRow("vazio") << "" << 0;
    QTest::newRow("desconhecida") << "HP:caixa1" << 0;
}

void TstImpressao::idPorEndereco()
{
    QFETCH(QString, endereco);
    QFETCH(int, id);
    QCOMPARE(QueryUtility::LerIdImpressora(nullptr, endereco), id);
    // Both single lookups must agree, with 0 for an address that finds no printer.
    QCOMPARE(QueryUtility::LerIdImpressoraNome(endereco), id);
    // The save's first read finds each of its printers the same way.
    const QStringList enderecos{endereco, QStringLiteral("COZ")};
    // The result keeps one id per address, in the order given. An unknown address stays in the
    // list as 0, as in {0, 2}, and a repeated printer is not merged, as in {2, 2}; callers can
    // therefore match ids to addresses by index.
    QCOMPARE(QueryUtility::LerIdsImpressoras(enderecos), (QList<int>{id, 2}));
    QCOMPARE(QueryUtility::LerInicioVenda(1, 73, enderecos).impressoras, (QList<int>{id, 2}));
}

void TstImpressao::impressoraDaEstacao()
{
    QVERIFY(QueryUtility::ExisteImpressoraHost(QStringLiteral("cozinha")));
    QVERIFY(!QueryUtility::ExisteImpressoraHost(QStringLiteral("balcao9")));
    // This lookup returns the display name from printer_name, "Cozinha", and not the system name
    // "COZ" that LerImpressoraBotao returns.
    QCOMPARE(QueryUtility::LerImpressora(QStringLiteral("cozinha")), QStringLiteral("Cozinha"));
    QCOMPARE(QueryUtility::LerImpressora(QStringLiteral("balcao9")), QString());

    QSqlQueryModel model;
    QueryUtility::LerImpressoras(nullptr, &model);
    QCOMPARE(model.rowCount(), 3);
    // Checked by position, so a reordered select fails here rather than in code that reads the
    // model by index.
    QCOMPARE(model.record().fieldName(1), QStringLiteral("nome_sistema"));
    QCOMPARE(model.record().fieldName(3), QStringLiteral("hostname"));
}

void TstImpressao::rotearLugar()
{
    const QString caixa = QStringLiteral("caixa1");
    QVERIFY(QueryUtility::GravarImpressora(nullptr, LugarImpressao::Mesa, 1, caixa));
    QCOMPARE(QueryUtility::LerImpressoraBotao(LugarImpressao::Mesa, caixa), QStringLiteral("EPSON"));
    // Per station and per place.
    QCOMPARE(QueryUtility::LerImpressoraBotao(LugarImpressao::Mesa, QStringLiteral("cozinha")), QString());
    QCOMPARE(QueryUtility::LerImpressoraBotao(LugarImpressao::Vales, caixa), QString());

    // Saving again for the same place and station replaces the printer, and the count of 1 shows
    // that no second row was added.
    QVERIFY(QueryUtility::GravarImpressora(nullptr, LugarImpressao::Mesa, 2, caixa));
    QCOMPARE(QueryUtility::LerImpressoraBotao(LugarImpressao::Mesa, caixa), QStringLiteral("COZ"));
    QCOMPARE(contarRoteamentos(LugarImpressao::Mesa, caixa), 1);

    // "Não Imprimir" over an existing routing removes it.
    QVERIFY(QueryUtility::GravarImpressora(nullptr, LugarImpressao::Mesa, 0, caixa));
    QCOMPARE(contarRoteamentos(LugarImpressao::Mesa, caixa), 0);
    QCOMPARE(QueryUtility::LerImpressoraBotao(LugarImpressao::Mesa, caixa), QString());

    // A routing to a printer that was deleted reads as no printer.
    QVERIFY(QueryUtility::GravarImpressora(nullptr, LugarImpressao::Vales, 99, caixa));
    QCOMPARE(QueryUtility::LerImpressoraBotao(LugarImpressao::Vales, caixa), QString());
}

void TstImpressao::naoImprimirSemRoteamentoGravaZero()
{
    const QString caixa = QStringLiteral("caixa1");
    // With no routing yet, saving 0 stores a row with id 0, whereas over an existing routing it
    // deletes the row. Both read back as no printer, so code that counts rows must not take a row
    // for a routed printer.
    QVERIFY(QueryUtility::GravarImpressora(nullptr, LugarImpressao::Celular, 0, caixa));
    QCOMPARE(m_db->contar(QStringLiteral("lugar_prt"),
                          QStringLiteral("cod_botao=11 and hostname='caixa1' and id_impressora=0")),
             1);
    QCOMPARE(QueryUtility::LerImpressoraBotao(LugarImpressao::Celular, caixa), QString());
}

void TstImpressao::comboRoteiaEDesroteia()
{
    const int lugar = LugarImpressao::Mesa;
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (14, 'caixa1', 2)")));
    QSqlQueryModel impressoras;
    QueryUtility::LerImpressoras(nullptr, &impressoras);
    QComboBox combo;
    // A leftover item shows that the combo is cleared first: 4 entries are "Não Imprimir" plus the
    // three printers.
    combo.addItem(QStringLiteral("resto de outra carga"));

    // Two different texts are built here. The returned address joins the system name with the
    // current station, "COZ:caixa1", while the item label joins the display name with the
    // printer's own station, "Cozinha:cozinha". The item data holds the printer id as text.
    QCOMPARE(montarComboImpressoras(lugar, &impressoras, &combo), QStringLiteral("COZ:caixa1"));
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QStringLiteral("Não Imprimir"));
    QCOMPARE(combo.itemData(0).toString(), QString());
    QCOMPARE(combo.itemText(1), QStringLiteral("Balcão:caixa1"));
    QCOMPARE(combo.itemData(1).toString(), QStringLiteral("1"));
    QCOMPARE(combo.currentText(), QStringLiteral("Cozinha:cozinha"));
    QCOMPARE(combo.currentData().toString(), QStringLiteral("2"));

    // The user picks "Não Imprimir": the routing goes and the address names no printer.
    combo.show();
    // The combo must be on screen before key events are sent, so that the choice goes through the
    // widget as a user's would.
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QTest::keyClick(&combo, Qt::Key_Home);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(QueryUtility::GravarImpressoraCombo(nullptr, lugar, &combo, gHostName), QString());
    QCOMPARE(contarRoteamentos(lugar, QStringLiteral("caixa1")), 0);
    // Without a routing the address keeps its colon but has no name before it, a form that
    // LerIdImpressora resolves to 0.
    QCOMPARE(montarComboImpressoras(lugar, &impressoras, &combo), QStringLiteral(":caixa1"));
    QCOMPARE(combo.currentIndex(), 0);

    // Then the first printer.
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(QueryUtility::GravarImpressoraCombo(nullptr, lugar, &combo, gHostName), QStringLiteral("1"));
    QCOMPARE(QueryUtility::LerImpressoraBotao(lugar, QStringLiteral("caixa1")), QStringLiteral("EPSON"));
    QCOMPARE(montarComboImpressoras(lugar, &impressoras, &combo), QStringLiteral("EPSON:caixa1"));
    QCOMPARE(combo.currentIndex(), 1);
}

void TstImpressao::comboCadaEstacaoComSeuRoteamento()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values"
        " (8, 'caixa1', 1), (8, 'cozinha', 2)")));
    QSqlQueryModel impressoras;
    QueryUtility::LerImpressoras(nullptr, &impressoras);
    QComboBox combo;

    // The station is read from gHostName at each call, so the same model and combo give another
    // routing once it changes.
    gHostName = QStringLiteral("cozinha");
    QCOMPARE(montarComboImpressoras(LugarImpressao::FechamentoConta, &impressoras, &combo),
             QStringLiteral("COZ:cozinha"));
    QCOMPARE(combo.currentData().toString(), QStringLiteral("2"));

    gHostName = QStringLiteral("caixa1");
    QCOMPARE(montarComboImpressoras(LugarImpressao::FechamentoConta, &impressoras, &combo),
             QStringLiteral("EPSON:caixa1"));
    QCOMPARE(combo.currentData().toString(), QStringLiteral("1"));
}

void TstImpressao::comboSemImpressoras()
{
    // A model with no query behind it has no rows, which leaves "Não Imprimir" as the sole entry
    // and the address without a name.
    QSqlQueryModel vazio;
    QComboBox combo;
    QCOMPARE(montarComboImpressoras(LugarImpressao::Vales, &vazio, &combo), QStringLiteral(":caixa1"));
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.currentText(), QStringLiteral("Não Imprimir"));
}

void TstImpressao::servidorDaImpressora_data()
{
    QTest::addColumn<int>("impressora");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("porta");
    QTest::newRow("estacao com servidor") << 1 << "127.0.0.1" << 4500;
    QTest::newRow("estacao sem servidor") << 2 << "" << 0;
    QTest::newRow("impressora inexistente") << 99 << "" << 0;
}

void TstImpressao::servidorDaImpressora()
{
    QFETCH(int, impressora);
    QFETCH(QString, ip);
    QFETCH(int, porta);
    // Neither expected port is -7, so the check also proves that the output argument is written
    // when no server is found.
    int lida = -7;
    // The server comes from the printer's own station: printer 2 yields none, although the address
    // passed in names caixa1, which has one.
    QCOMPARE(QueryUtility::LerServidorImpressora(impressora, QStringLiteral("caixa1:print"), lida), ip);
    QCOMPARE(lida, porta);
    QCOMPARE(QueryUtility::LerPortaServidor(QStringLiteral("caixa1")), 4500);
    QCOMPARE(QueryUtility::LerPortaServidor(QStringLiteral("cozinha")), 0);
}

// The combo tests need a widget application, which this macro sets up. The moc file has to be
// included because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstImpressao)
#include "tst_impressao.moc"
