/*
 * Runs one order with one item through the print queue and checks the date, reprint and deadline
 * lines of the resulting ticket. The catalogue, table and printer rows are inserted once, while
 * the order, its detail and the queue entry are rebuilt for each data row. Each row stores the
 * order, queues it, reads the queue back as a model, fixes the clock and builds the ticket from
 * that model. The result is compared with lines that must appear and lines that must not.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_impressao.h"
#include "printing/ticketpedido.h"
#include "support/impressorateste.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QtTest>

// The date, reprint and deadline lines of the order ticket.

namespace {

// Must match the hostname of printer 'm6' seeded in initTestCase, since the queue is read for this
// host.
const QString kHost = QStringLiteral("caixa1");

// Local time in March 2026, so em(15, 15, 14, 58) is 15/03/2026 15:14:58.
QDateTime em(int dia, int hora, int minuto, int segundo = 0)
{
    return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto, segundo));
}

} // namespace

class TstTicketReimpressao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void dataELimite_data();
    void dataELimite();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstTicketReimpressao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The ids form a chain: the order detail names cardapio 1, which leads through preco 1 to item
    // 1, Calabresa at 50. Table id 1 carries the number 3, and the two are not interchangeable in
    // dataELimite.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande')"),
        // Main ticket and kitchen.
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values (1,1,'Calabresa','5')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1,1,1,'101',50)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pizzas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1)"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, taxaservico, couvert)"
                       " values (1,3,1,1,1)"),
        QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (3,'Varanda 3','')"),
        QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante)"
                       " values ('m6','m6','caixa1','COM9',6)"),
    }));
}

// Qt Test calls this before each data row. Without the deletes, the next row would insert order
// 101 again and find more than one queue entry.
void TstTicketReimpressao::init()
{
    gHostName = kHost;
    gTipoLoja = 0;
    gLojaConfig = 0;
    gComandaBase = 500;
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from pedido_detalhe"),
                                   QStringLiteral("delete from pedido"),
                                   QStringLiteral("delete from fila_impressao")}));
}

void TstTicketReimpressao::cleanupTestCase()
{
    Relogio::liberar();
}

void TstTicketReimpressao::dataELimite_data()
{
    QTest::addColumn<QDateTime>("horario");   // the order's own time
    QTest::addColumn<int>("espera");          // deadline minus order time, seconds
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("setor");
    QTest::addColumn<QDateTime>("impressao"); // the clock of the printing station
    QTest::addColumn<QDateTime>("pedidaEm");  // reprint asked at; invalid for a new ticket
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QStringList>("ausentes");

    const int cozinha = 0x8000;
    // Default-constructed and therefore invalid, which dataELimite turns into comanda 0.
    const QDateTime nova;
    // Ordered at 15:14:58 and printed at 15:15:01: both lines must keep 15:14.
    QTest::newRow("novo: minuto vira antes da impressao, espera zero")
        << em(15, 15, 14, 58) << 0 << cozinha << 4 << em(15, 15, 15, 1) << nova
        << QStringList{"Data: 15/03 15:14", "Itens Preparo: COZINHA", "...", "++++++++++++",
                       "Horario Limite: 15:14"}
        << QStringList{"Data: 15/03 15:15"};
    QTest::newRow("novo: relogio da impressora adiantado")
        << em(15, 15, 15) << 0 << cozinha << 4 << em(15, 15, 17, 30) << nova
        << QStringList{"Data: 15/03 15:15", "...", "Horario Limite: 15:15"}
        << QStringList{"Data: 15/03 15:17"};
    // The stored deadline is 15:14:10, a minute before the order, yet the ticket must show the
    // order's own 15:15.
    QTest::newRow("novo: espera negativa")
        << em(15, 15, 15, 10) << -60 << cozinha << 4 << em(15, 15, 15, 12) << nova
        << QStringList{"Data: 15/03 15:15", "...", "Horario Limite: 15:15"}
        << QStringList{"Horario Limite: 15:14"};
    QTest::newRow("novo: espera de meia hora")
        << em(15, 15, 15) << 1800 << cozinha << 4 << em(15, 15, 15, 3) << nova
        << QStringList{"Data: 15/03 15:15", "Itens Preparo: COZINHA", "...",
                       "Horario Limite: 15:45"}
        << QStringList{"re:^Reimpressao"};
    // The order keeps its date of 15/03, and the request time goes on a separate line.
    QTest::newRow("reimpressao do cupom")
        << em(15, 15, 15) << 1800 << 0 << 1 << em(16, 21, 10, 30) << em(16, 21, 10, 5)
        << QStringList{"Data: 15/03 15:15", "Reimpressao: 16/03/2026 21:10", "",
                       "Descricao|Qtd X Vl unit(R$)|Vl Item(R$)"}
        << QStringList{"Data: 16/03 21:10"};
    QTest::newRow("reimpressao para a cozinha")
        << em(15, 15, 15) << 1800 << cozinha << 4 << em(16, 21, 10, 30) << em(16, 21, 10, 5)
        << QStringList{"Data: 15/03 15:15", "Reimpressao: 16/03/2026 21:10",
                       "Itens Preparo: COZINHA", "...", "Horario Limite: 15:45"}
        << QStringList{"Data: 16/03 21:10"};
    // A table's bill is dated when it is printed.
    QTest::newRow("conta da mesa")
        << em(15, 15, 15) << 0 << 3 << 1 << em(15, 23, 40) << nova
        << QStringList{"Fechamento de Conta", "Data: 15/03 23:40"}
        << QStringList{"Data: 15/03 15:15", "re:^Reimpressao"};
}

void TstTicketReimpressao::dataELimite()
{
    QFETCH(QDateTime, horario);
    QFETCH(int, espera);
    QFETCH(int, tipo);
    QFETCH(int, setor);
    QFETCH(QDateTime, impressao);
    QFETCH(QDateTime, pedidaEm);
    QFETCH(QStringList, esperado);
    QFETCH(QStringList, ausentes);

    const qint64 h = horario.toSecsSinceEpoch();
    // Tipo 3 is the table's bill, so only that row ties the order to a table.
    const int idMesa = tipo == 3 ? 1 : 0;
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, horario, limite, nickname, user_entrada, id_mesa)"
        " values (101, %1, %2, 'Balcao', 'ana', %3)").arg(h).arg(h + espera).arg(idMesa)));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, obs, comanda)"
        " values (101, 1, %1, 1, 50, 1, '', 0)").arg(h)));

    const int idImpressora = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("m6"));
    // A reprint carries its request time in the comanda argument as epoch seconds, which for March
    // 2026 fit in an int.
    const int comanda = pedidaEm.isValid() ? int(pedidaEm.toSecsSinceEpoch()) : 0;
    // Takes the table number 3 here, whereas pedido above stores the table id 1.
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, idImpressora, 101, QString(), tipo,
                                              idMesa ? 3 : 0, comanda, QString()));
    QSqlQueryModel fila;
    QueryUtility::LerFilaImpressao(nullptr, kHost, &fila);
    QCOMPARE(fila.rowCount(), 1);

    // Has to come before the ticket is built, because the bill row expects this time as its date.
    Relogio::fixar(impressao);
    const QStringList linhas = linhasTicket(montarImpressaoPedido(
        nullptr, 0, &fila, QStringLiteral("Pizzaria Teste"), QStringLiteral("Balcao"), setor,
        QByteArray(), false, QStringLiteral("Rua A, 10"), QStringLiteral("1133334444"), QString()));
    QVERIFY2(contemLinhas(linhas, esperado), qPrintable(mostrarLinhas(linhas)));
    for (const QString &ausente : ausentes) {
        // After "re:" the rest is a regular expression searched for within each line, hence the ^
        // in the data. Other entries must equal a whole line to count as present.
        const bool presente = ausente.startsWith(QLatin1String("re:"))
            ? !linhas.filter(QRegularExpression(ausente.mid(3))).isEmpty()
            : linhas.contains(ausente);
        QVERIFY2(!presente, qPrintable(ausente + mostrarLinhas(linhas)));
    }
}

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstTicketReimpressao)
#include "tst_ticketreimpressao.moc"
