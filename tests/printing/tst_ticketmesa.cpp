// The line that names the table on the tickets of a table order (each
// sector's ticket of a round, the bill): the table's name from defmesa, and
// its number when the table has no name.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_impressao.h"
#include "data/tiposimpressao.h"
#include "printing/ticketpedido.h"
#include "support/impressorateste.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QtTest>

namespace {

const QString kHost = QStringLiteral("caixa1");
// Local time, used both for the frozen clock and for the order's stored hours.
const QDateTime kAgora(QDate(2026, 3, 15), QTime(20, 0));
const int kPedido = 300;
// Equals 23:00 UTC on 15 March 2026, which is kAgora where local time runs three hours behind UTC.
const int kRodada = 1773615600;   // the round's comanda: the time it was sent

} // namespace

// Each data row queues one print job for the same order, renders it and looks for the table line;
// only the defmesa row, the print type and the sector change between rows.
class TstTicketMesa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nomeDaMesa_data();
    void nomeDaMesa();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstTicketMesa::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Order 300 points to mesa row 30, whose num_mesa is 6, so a ticket showing 30 would have
    // printed the row id instead of the table number. The single item carries sectors 1 + 4 = 5,
    // which gives both the bill and the kitchen ticket a line to print.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande')"),
        // The receipt and the kitchen.
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values"
                       " (1,1,'Calabresa','5')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',50.00)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values (1,'Pizzas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1)"),
        QStringLiteral("insert into loja (id_loja, nome) values (1,'Pizzaria')"),
        QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path,"
                       " fabricante) values ('m6','m6','caixa1','COM9',6)"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, num_pessoas)"
                       " values (30, 6, %1, 2)").arg(kAgora.toSecsSinceEpoch() - 3600),
        QStringLiteral("insert into pedido (id_pedido, id_mesa, nickname, user_entrada, horario,"
                       " limite, status) values (%1, 30, 'Balcao', 'ana', %2, %2, 1)")
            .arg(kPedido)
            .arg(kAgora.toSecsSinceEpoch()),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, obs, comanda) values (%1, 1, 1000, 1, 50, 1, '', %2)")
            .arg(kPedido)
            .arg(kRodada)}));
    Relogio::fixar(kAgora);
    // Must match the hostname stored for printer m6, since nomeDaMesa() reads the queue by host.
    gHostName = kHost;
    gTipoLoja = 0;
    gComandaBase = 100;
}

void TstTicketMesa::cleanupTestCase()
{
    Relogio::liberar();
}

void TstTicketMesa::nomeDaMesa_data()
{
    // A null QString and an empty one are different cases here: null leaves defmesa without a row,
    // while "" stores a row whose name is blank. Both must fall back to the number.
    QTest::addColumn<QString>("definicao");   // defmesa of table 6: its name; null: no row
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("setor");
    QTest::addColumn<QString>("esperado");

    const int cozinha = TipoImpressao::Comanda | TipoImpressao::PorSetor;
    QTest::newRow("cozinha, mesa com nome") << "Varanda" << cozinha << 4 << "Balcao Mesa: Varanda";
    QTest::newRow("cozinha, mesa numerada") << "6" << cozinha << 4 << "Balcao Mesa: 6";
    QTest::newRow("cozinha, mesa sem definição") << QString() << cozinha << 4 << "Balcao Mesa: 6";
    QTest::newRow("cozinha, nome apagado") << "" << cozinha << 4 << "Balcao Mesa: 6";
    QTest::newRow("conta, mesa sem definição")
        << QString() << int(TipoImpressao::ContaMesa) << 1 << "Balcao Mesa: 6";
}

void TstTicketMesa::nomeDaMesa()
{
    QFETCH(QString, definicao);
    QFETCH(int, tipo);
    QFETCH(int, setor);
    QFETCH(QString, esperado);

    // The entry inserted for the previous data row is still in the table and would name table 6 in
    // the rows that expect no definition.
    QVERIFY(m_db->exec(QStringLiteral("delete from defmesa")));
    if (!definicao.isNull())
        QVERIFY(m_db->exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido)"
                                          " values (6, '%1', '')").arg(definicao)));
    const int idImpressora = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("m6"));
    // The type may carry the PorSetor flag as well, so it is reduced with tipo() before the
    // comparison. The bill is queued with comanda 0, meaning no single round.
    const int comanda = TipoImpressao::tipo(tipo) == TipoImpressao::Comanda ? kRodada : 0;
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, idImpressora, kPedido, QString(), tipo, 6,
                                              comanda, QString()));
    QSqlQueryModel fila;
    QVERIFY(QueryUtility::LerFilaImpressao(nullptr, kHost, &fila));
    // The ticket is built from queue row 0, so the job queued above has to be the only one.
    QCOMPARE(fila.rowCount(), 1);
    QByteArray saida;
    const bool lido = montarTicketPedido(nullptr, 0, &fila, QStringLiteral("Pizzaria"),
                                         fila.index(0, 10).data().toString(), setor, &saida, false,
                                         QStringLiteral("Rua A, 10"), QStringLiteral("1133334444"),
                                         QString());
    // Emptied before the result is checked: a failed QVERIFY leaves the function at once, and a
    // leftover job would then break the row count of the next data row.
    QVERIFY(m_db->exec(QStringLiteral("delete from fila_impressao")));
    QVERIFY(lido);

    const QStringList linhas = linhasTicket(saida);
    // The item after the table line proves that the ticket has content and is not just a header.
    QVERIFY2(contemLinhas(linhas, {esperado, "...", "re:Calabresa"}),
             qPrintable(mostrarLinhas(linhas)));
}

QTEST_MAIN(TstTicketMesa)
#include "tst_ticketmesa.moc"
