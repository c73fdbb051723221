/*
 * Checks the tickets printed for an order, as raw printer bytes, as text lines and as HTML. A test
 * writes an order into a test database with pedido() and linha(), and renderizar() queues a print
 * job, reads the queue back and returns what montarImpressaoPedido() produced for it. The
 * catalogue, tables, clients and printers are inserted once in initTestCase() and shared, while
 * init() puts the program's globals, the settings and the queue back to a known state before each
 * test and data row. Within a test, pedido() has to come before linha() because it deletes the
 * order's old lines. One test skips renderizar() and lets GerenciadorImpressao print to a captured
 * file.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "printing/comandosimpressora.h"
#include "printing/gerenciadorimpressao.h"
#include "printing/ticketpedido.h"
#include "support/impressorateste.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The same text appears as hostname in the printers and in the cashback rows, so changing it here
// alone would leave the queue and those lookups without a match.
const QString kHost = QStringLiteral("caixa1");
// Sunday 15/03/2026 20:00 local time.
const QDateTime kAgora(QDate(2026, 3, 15), QTime(20, 0));

// Seconds since the epoch for kAgora. The number depends on the machine's time zone, but the
// tickets are expected to show 20:00 in any zone because kAgora is local time.
qint64 agora() { return kAgora.toSecsSinceEpoch(); }

// fromHex() skips characters that are not hex digits, so the spaces in the literals only separate
// the commands for the reader.
QByteArray hex(const char *texto) { return QByteArray::fromHex(texto); }

} // namespace

// Qt Test runs the private slots without parameters in the order they are declared, and feeds each
// test from the slot of the same name ending in _data. The helpers sit outside the slots section,
// so they are not picked up as tests.
class TstTicketPedido : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void balcaoBytesModelo6();
    void fimPorModelo_data();
    void fimPorModelo();
    void totais_data();
    void totais();
    void pagamentos_data();
    void pagamentos();
    void itens_data();
    void itens();
    void gruposIguais_data();
    void gruposIguais();
    void saborRepetidoNaoJunta_data();
    void saborRepetidoNaoJunta();
    void setoresNumaSoEntrega();
    void itemSemSetorSoNoCupom();
    void html();

    void cliente_data();
    void cliente();
    void enderecoExpandido();
    void clienteHtmlEscapado();

private:
    void pedidoCliente(int id, const QString &apelido, int idEndereco, const QString &userEntrega,
                       int embalagem, const QString &dadosUser, const QString &obsfinal);
    // The defaults describe a plain ticket on model 6: printer bytes rather than HTML, no table
    // and no comanda.
    QByteArray renderizar(int pedido, int tipo, int setor, int modelo = 6, bool html = false,
                          int numMesa = 0, int comanda = 0);
    void pedido(int id, const QString &colunas, const QString &valores);
    // Lines of one order that share hora form one group on the ticket: the flavours of a pizza and
    // its extras. fracao is the number of parts the pizza is split into, so 2 marks a half;
    // comanda 0 means the line belongs to no round.
    void linha(int pedido, int cardapio, qint64 hora, double qtde, double preco, int fracao = 1,
               const QString &obs = QString(), int comanda = 0);
    void config(int tag, const QString &valor);

    // Created in initTestCase() and held until the test object is destroyed, so it outlives
    // cleanupTestCase().
    QScopedPointer<TestDatabase> m_db;
};

// Inserts the data that tests share. Tests that change any of it, such as the cover flag of table
// 4 or the extra printer, put it back themselves.
void TstTicketPedido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The ids line up: cardapio N points to preco N, which points to item N, for 1 to 10. A test
    // that adds cardapio 7 therefore orders item 7, Bacon. Sector values add up: '5' is 1 + 4, '9'
    // is 1 + 8 and '3' is 1 + 2. The '0', the empty text and the NULL are three separate cases,
    // used by itemSemSetorSoNoCupom(). In mesa, taxaservico 1 and couvert 1 both mean exempt.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas'),(2,'Bebidas'),(3,'Lanches')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')"),
        // Sectors in item.cean: 1 main ticket, 2 griddle, 4 kitchen, 8 drinks.
        QStringLiteral("insert into item (id_item, id_tipo, item_nome, cean) values"
                       " (1,1,'Calabresa','5'),(2,1,'Mussarela','5'),(3,2,'Refrigerante','9'),"
                       " (4,1,'Borda Catupiry',''),(5,3,'Hambúrguer','3'),(6,2,'Guardanapo','0'),"
                       " (7,1,'Bacon','5'),(8,2,'Sachê','1'),(9,2,'Água','9'),(10,2,'Copo',NULL)"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',50.00),(2,2,1,'102',40.00),(3,3,2,'201',6.00),"
                       " (4,4,1,'301',8.00),(5,5,1,'401',25.00),(6,6,2,'501',0),"
                       " (7,7,1,'302',4.00),(8,8,2,'502',0),(9,9,2,'202',3.00),(10,10,2,'503',1.00)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pizzas',1),(2,'Bebidas',1),(3,'Adicionais',2),(4,'Lanches',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,1,2),(3,2,3),(4,3,4),(5,4,5),(6,2,6),(7,3,7),(8,2,8),(9,2,9),"
                       " (10,2,10)"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask) values"
                       " ('Dinheiro',1),('Cartao',2),('PAGO ONLINE',32),('Consignado',8)"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira) values (1,'VISA')"),
        QStringLiteral("insert into loja (id_loja, nome, taxa_servico) values (1,'Pizzaria',10)"),
        // Table 3 serves with service charge and no cover; table 4 is exempt from
        // service and pays the cover.
        QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, taxaservico, couvert)"
                       " values (1,3,4,0,1),(2,4,2,1,0),(3,5,1,0,1)"),
        QStringLiteral("insert into defmesa (numero, nummesa, apelido) values"
                       " (3,'Varanda 3',''),(4,'Salao 4',''),(5,'Bar',  '')"),
        QStringLiteral("insert into cliente (id_cliente, nome) values (1,'Ana'),(2,'Beto'),(3,'Caio')"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular, obscliente) values"
                       " (10,'João Silva','1133334444','11987654321','Portão azul'),"
                       " (11,'Maria','1133335555','',NULL),(12,'<b>Zé & Cia','','',NULL)"),
        QStringLiteral("insert into condominio (id_condominio, nome_condo) values (1,'Jardins')"),
        QStringLiteral("insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values"
                       " (1,1,'Interna')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto,"
                       " bairro, cidade, id_ruacondo, numruacondo) values"
                       " (10,10,'Rua das Flores','12','A','3','Centro','Santos',1,'7'),"
                       " (11,11,'Rua B','5','B','','Vila','Santos',0,''),"
                       " (12,12,'Rua C','9','','','Porto','Santos',0,'')"),
    }));
    QSqlQuery query;
    // The names m1, m3 and m6 carry the model number stored in fabricante, which lets renderizar()
    // build the name from its modelo argument. The printer called sistema is the one used for
    // HTML.
    QVERIFY(query.exec(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values"
        " ('m1','m1','caixa1','COM9',1),('m3','m3','caixa1','COM9',3),"
        " ('m6','m6','caixa1','COM9',6),('sistema','sistema','caixa1','',6)")));
}

// Runs before every data row too, not just once per test function, so a row that sets gTipoLoja,
// gLojaConfig or a setting cannot affect the next one.
void TstTicketPedido::init()
{
    Relogio::fixar(kAgora);
    gHostName = kHost;
    gTipoLoja = 0;
    gLojaConfig = 0;
    // The comanda ticket in totais() uses number 501, just above this base.
    gComandaBase = 500;
    // Charged per person: the two people at table 4 give the R$ 10.00 cover expected in totais().
    gValorCouvert = 5;
    // The tests of the closing bytes look for this text as the last printed line.
    gMensagemTicket = QStringLiteral("Volte sempre");
    gColunasPrtSistema = 0;
    // Orders stay in the database between tests; pedido() clears an order's rows when its id is
    // used again.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from config"),
                                   QStringLiteral("delete from fila_impressao")}));
}

// Releases the clock fixed by init() and drops the message, both of which live outside the test
// object.
void TstTicketPedido::cleanupTestCase()
{
    Relogio::liberar();
    gMensagemTicket.clear();
}

// Replaces order id with a new one that has no lines and no payments. colunas and valores are
// pasted into the SQL after the fixed columns, so they must list the same number of entries in the
// same order, with text values already quoted.
void TstTicketPedido::pedido(int id, const QString &colunas, const QString &valores)
{
    // Removes what an earlier data row left under the same id; otherwise its items would be added
    // to the new sums.
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido_detalhe where id_pedido=%1").arg(id)));
    QVERIFY(m_db->exec(QStringLiteral("delete from formapagto where id_pedido=%1").arg(id)));
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido where id_pedido=%1").arg(id)));
    // The limit is 30 minutes after the order, which is where the "Horario Limite: 20:30" of the
    // sector tickets comes from. valores is filled in last, so a percent sign inside it cannot be
    // taken for a placeholder.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, horario, limite%1) values (%2, %3, %4%5)")
                           .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
                           .arg(id)
                           .arg(agora())
                           .arg(agora() + 1800)
                           .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores)));
}

// Adds one line to an order that pedido() has already created. The price is the one passed here
// and need not match the catalogue, which is how the half-cent cases get prices such as 10.05.
void TstTicketPedido::linha(int pedido, int cardapio, qint64 hora, double qtde, double preco,
                            int fracao, const QString &obs, int comanda)
{
    QSqlQuery query;
    // Bound values keep the observation text free of SQL quoting and pass decimal quantities such
    // as 2.5 as numbers.
    query.prepare(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, obs, comanda)"
        " values (:p, :c, :h, :q, :v, :f, :o, :m)"));
    query.bindValue(QStringLiteral(":p"), pedido);
    query.bindValue(QStringLiteral(":c"), cardapio);
    query.bindValue(QStringLiteral(":h"), hora);
    query.bindValue(QStringLiteral(":q"), qtde);
    query.bindValue(QStringLiteral(":v"), preco);
    query.bindValue(QStringLiteral(":f"), fracao);
    query.bindValue(QStringLiteral(":o"), obs);
    query.bindValue(QStringLiteral(":m"), comanda);
    QVERIFY(query.exec());
}

// Stores a setting through the program's own writer. It lasts until init() empties the config
// table, so it also applies to later renders in the same test.
void TstTicketPedido::config(int tag, const QString &valor)
{
    QVERIFY(QueryUtility::GravarConfig(tag, valor));
}

// Prints one order the way the queue does and returns only the bytes of that job. QVERIFY cannot
// be used in a function that returns a value, so a failure comes back as a short text that then
// fails the caller's comparison.
QByteArray TstTicketPedido::renderizar(int pedido, int tipo, int setor, int modelo, bool html,
                                       int numMesa, int comanda)
{
    // Any model passed here needs a printer row named m plus its number; for HTML the model is
    // ignored when choosing the printer.
    const int idImpressora = QueryUtility::LerIdImpressora(
        nullptr, html ? QStringLiteral("sistema") : QStringLiteral("m%1").arg(modelo));
    if (!QueryUtility::InsertFilaImpressao(nullptr, idImpressora, pedido, QString(), tipo, numMesa,
                                           comanda, QString()))
        return "falha ao enfileirar";
    QSqlQueryModel fila;
    QueryUtility::LerFilaImpressao(nullptr, kHost, &fila);
    // The job just queued is taken as the last row of the queue. Column 10 of that row holds the
    // nickname used in the header.
    const int linhaFila = fila.rowCount() - 1;
    const QString apelido = fila.index(linhaFila, 10).data().toString();
    // "antes|" stands for output already collected from an earlier job. The call must append to
    // it, since several tickets can go out in one delivery.
    const QByteArray saida = montarImpressaoPedido(
        nullptr, linhaFila, &fila, QStringLiteral("Pizzaria Teste"), apelido, setor, "antes|",
        html, QStringLiteral("Rua A, 10"), QStringLiteral("1133334444"),
        QStringLiteral("12345678000195"));
    // Some tests render twice in one function, where init() does not step in, so the queue is
    // emptied here.
    m_db->exec(QStringLiteral("delete from fila_impressao"));
    if (!saida.startsWith("antes|"))
        return "saida anterior perdida";
    // Cuts off the six characters of "antes|", leaving an empty array when the ticket added
    // nothing.
    return saida.mid(6);
}

// Fixes the whole receipt byte for byte, including the commands between the texts. A change to any
// line, blank line or command on model 6 shows up here, while the other tests compare text lines
// or fragments.
void TstTicketPedido::balcaoBytesModelo6()
{
    // The total matches the lines below: 1 x 50.00 plus 2 x 6.00 is 62.00.
    pedido(101, QStringLiteral("nickname, user_entrada, pagamento, total"),
           QStringLiteral("'Balcao', 'ana', 1, 62"));
    linha(101, 1, 1000, 1, 50);
    linha(101, 3, 2000, 2, 6);
    // Paid in full in cash with troco 0, so the payment line shows no change.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into formapagto (id_pedido, valor, modopagto, troco) values (101, 62, 1, 0)")));

    // Lines end in line feed and then carriage return, in that order. The one exception is the
    // break between the nickname and the order number, which is a bare line feed.
    const QByteArray fimLinha = hex("0a0d");
    // The 14 digits passed as 12345678000195 come out as 12.345.678/0001-95, and the date drops
    // the year. Each item has a blank line before it.
    QByteArray esperado = hex("1b40 1b4501") + "Pizzaria Teste" + fimLinha + "Rua A, 10" + fimLinha
        + "Fone: 1133334444" + fimLinha + "CNPJ: 12.345.678/0001-95" + fimLinha + fimLinha
        + hex("1b2130") + "Balcao\nPedido: 101" + fimLinha + "Data: 15/03 20:00" + fimLinha
        + hex("1b4502 1b2102")
        + hex("1b4501 1b4502 1b2110")               // no sector title on the main ticket
        + hex("1b4501 1b4502 1b2100") + fimLinha    // empty final observation
        + "Descricao|Qtd X Vl unit(R$)|Vl Item(R$)" + fimLinha
        + fimLinha + "Calabresa 1x50.00 50.00" + fimLinha
        + fimLinha + "Refrigerante 2x6.00 12.00" + fimLinha
        + hex("1b2110") + fimLinha
        + "Soma dos itens: R$ 62.00" + fimLinha + "Sub-Total: R$ 62.00" + fimLinha
        + hex("1b2130 1b4501") + "Total: R$ 62.00" + fimLinha + hex("1b4502 1b2102")
        + hex("1b4501") + "Dinheiro R$62.00" + fimLinha + hex("1b4502")
        + hex("1b2100") + "Entrada :ana" + fimLinha
        + fimLinha + hex("1b6131") + "Volte sempre" + fimLinha + hex("1b6130") + fimLinha + fimLinha
        + fimLinha + hex("1b69");
    // Both sides are turned into spaced hex so that a failure shows readable bytes instead of
    // control characters.
    QCOMPARE(renderizar(101, 0, 1).toHex(' '), esperado.toHex(' '));

    // The beep follows the cut.
    config(70, QStringLiteral("1"));
    QCOMPARE(renderizar(101, 0, 1).toHex(' '),
             (esperado + hex("1b2841040030 01030a")).toHex(' '));
}

// One row per printer model, with the bytes that must open and close the ticket. Only the two ends
// are compared, because the middle is covered for model 6 by balcaoBytesModelo6().
void TstTicketPedido::fimPorModelo_data()
{
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QByteArray>("inicio");
    QTest::addColumn<QByteArray>("fim");

    // The store's own message is the last line before the feeds and the cut.
    const QByteArray rodape = "Volte sempre";
    QTest::newRow("Epson TM-T20") << 6 << hex("1b40 1b4501")
                                  << rodape + hex("0a0d 1b6130 0a0d 0a0d 0a0d 1b69");
    QTest::newRow("Bematech") << 3 << hex("1df92031 1b40 1b4501")
                              << rodape + hex("0a0d 1b6130 0a0d 0a0d 0a0d0a0d1b69");
    QTest::newRow("Daruma") << 1 << hex("1b40 1b45")
                            << rodape + hex("0a0d 1b6a30 1b660102 1b6601011b6d");
}

void TstTicketPedido::fimPorModelo()
{
    QFETCH(int, modelo);
    QFETCH(QByteArray, inicio);
    QFETCH(QByteArray, fim);

    // No payment is stored, so the ticket goes from the totals to the closing lines without a
    // payment line.
    pedido(102, QStringLiteral("nickname, user_entrada"), QStringLiteral("'Balcao', 'ana'"));
    linha(102, 1, 1000, 1, 50);
    const QByteArray saida = renderizar(102, 0, 1, modelo);
    // On failure the first 12 bytes are shown, enough to cover the longest opening sequence.
    QVERIFY2(saida.startsWith(inicio), saida.left(12).toHex(' ').constData());
    // Shows four bytes more than the expected ending, so that a shifted or extra byte can be seen.
    QVERIFY2(saida.endsWith(fim), saida.right(fim.size() + 4).toHex(' ').constData());
}

// The id chooses the order that totais() builds, so a new id needs a matching case there. Type 0
// is the receipt, 3 the bill of a table and 4 a comanda.
void TstTicketPedido::totais_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("numMesa");
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QStringList>("esperado");   // consecutive lines
    QTest::addColumn<QStringList>("ausentes");

    // Two lines of 50.00 give 100.00. The store's 10 % service adds 10.00, and 110.00 split among
    // the four people at table 3 is 27.50. That line is right-justified to 47 columns. Table 3 is
    // exempt from the cover, so no cover line may appear, not even with zero.
    QTest::newRow("conta com servico por divisor e por pessoa")
        << 201 << 3 << 3 << 0
        << QStringList{"Mesa Mesa: Varanda 3", "Fechamento de Conta", "Data: 15/03 20:00", "...",
                       "Soma dos itens: R$ 100.00", "Taxa de servicos: R$ 10.00",
                             "Sub-Total: R$ 110.00", "Total: R$ 110.00", "", "Num. pessoas: 4",
                             QStringLiteral("Total/pessoa: R$ 27.50").rightJustified(47, ' '),
                             "Entrada :ana"}
        << QStringList{"Couvert Artistico: R$ 0.00"};
    // Table 4 pays no service but pays the cover: 2 people x 5.00 is 10.00, so the subtotal is
    // 110.00. The 30.00 already paid comes off afterwards, leaving 80.00. The head count line
    // belongs to neither case and must be missing.
    QTest::newRow("conta isenta com couvert e antecipado")
        << 202 << 3 << 4 << 0
        << QStringList{"Soma dos itens: R$ 100.00", "Couvert Artistico: R$ 10.00",
                       "Sub-Total: R$ 110.00", "Pagto Antecipado: R$30.00", "Total: R$ 80.00",
                       "Dinheiro R$30.00"}
        << QStringList{"Taxa de servicos: R$ 10.00", "Num. pessoas: 2"};
    // The delivery fee enters the subtotal and the discount comes off after it: 100.00 + 7.50 is
    // 107.50, less 5.00 is 102.50.
    QTest::newRow("entrega e desconto")
        << 203 << 0 << 0 << 0
        << QStringList{"Soma dos itens: R$ 100.00", "Entrega: R$ 7.50", "Sub-Total: R$ 107.50",
                       "Desconto: -R$ 5.00", "Total: R$ 102.50"}
        << QStringList{"Taxa de servicos: R$ 10.00"};
    // A comanda ticket lists what was ordered and shows no money totals. The order's nickname is
    // itself "Comanda", which is why the word appears twice in the header.
    QTest::newRow("comanda sem somas")
        << 204 << 4 << 501 << 0
        << QStringList{"Comanda Comanda: 501", "Data: 15/03 20:00"}
        << QStringList{"Soma dos itens: R$ 50.00", "Sub-Total: R$ 50.00", "Total: R$ 50.00"};
    // The same order number is shown as 1000 in a food store and as 2000 in retail (gTipoLoja 1).
    // The payment terms line is for retail only.
    QTest::newRow("pedido 2000 na alimentacao") << 2000 << 0 << 0 << 0
                                                << QStringList{"Balcao", "Pedido: 1000"}
                                                << QStringList{"Pagamento a vista"};
    QTest::newRow("pedido 2000 no varejo") << 2000 << 0 << 0 << 1
                                           << QStringList{"Balcao", "Pedido: 2000"}
                                           << QStringList{};
    QTest::newRow("varejo a vista") << 2000 << 0 << 0 << 1
                                    << QStringList{"Entrada :ana", "Pagamento a vista"}
                                    << QStringList{};
    // Three instalments, none of them paid, read as "3X sem entrada".
    QTest::newRow("varejo sem entrada") << 2001 << 0 << 0 << 1
                                        << QStringList{"Entrada :ana", "Pagamento: 3X sem entrada"}
                                        << QStringList{};
    // Two instalments of which the first is already paid read as "2X com entrada": the paid one is
    // the down payment and still counts in the 2.
    QTest::newRow("varejo com entrada") << 2002 << 0 << 0 << 1
                                        << QStringList{"Entrada :ana", "Pagamento: 2X com entrada"}
                                        << QStringList{};
    // The order's pagamento is 8, the mask stored for Consignado in modo_pag, and that replaces
    // the payment terms.
    QTest::newRow("varejo consignado") << 2003 << 0 << 0 << 1
                                       << QStringList{"Entrada :ana", "Itens Consignados"}
                                       << QStringList{"Pagamento a vista"};
    // Each client's remainder is the share per person less their own cashback. The bill of 110.00
    // for four people gives 27.50 each, so Ana with 5.00 owes 22.50 and Beto with 2.50 owes 25.00.
    // Beto is inserted first in totais(), yet Ana is expected first.
    QTest::newRow("cashback dividido") << 205 << 3 << 3 << 0
                                       << QStringList{"CashBack", "Ana:R$5.00 - Restante:R$22.50",
                                                      "Beto:R$2.50 - Restante:R$25.00"}
                                       << QStringList{};
    // The fee to the cent as the closing shows and writes it: half a cent
    // goes up (10 % of 10.05 is 1.005, of 2.85 is 0.285).
    QTest::newRow("servico de meio centavo 10.05")
        << 207 << 3 << 3 << 0
        << QStringList{"Soma dos itens: R$ 10.05", "Taxa de servicos: R$ 1.01",
                       "Sub-Total: R$ 11.06", "Total: R$ 11.06"}
        << QStringList{};
    // The rounded fee is what enters the total: 2.85 + 0.29 is 3.14.
    QTest::newRow("servico de meio centavo 2.85")
        << 208 << 3 << 3 << 0
        << QStringList{"Soma dos itens: R$ 2.85", "Taxa de servicos: R$ 0.29",
                       "Sub-Total: R$ 3.14", "Total: R$ 3.14"}
        << QStringList{};
    // iFood's own fee is part of what the customer pays: the slip's total is
    // what the courier collects.
    QTest::newRow("ifood com taxa")
        << 209 << 0 << 0 << 0
        << QStringList{"Soma dos itens: R$ 100.00", "Entrega: R$ 5.00", "Taxa iFood: R$ 3.00",
                       "Sub-Total: R$ 108.00", "Total: R$ 108.00"}
        << QStringList{};
    // With a single client linked to the order there is nothing to divide, so the block is left
    // out even though the settings are on.
    QTest::newRow("cashback de um cliente so") << 206 << 3 << 3 << 0 << QStringList{"Total: R$ 110.00"}
                                               << QStringList{"CashBack"};
}

// Builds the order that belongs to the row's id, adds the extra rows that case needs, and compares
// the printed lines.
void TstTicketPedido::totais()
{
    QFETCH(int, id);
    QFETCH(int, tipo);
    QFETCH(int, numMesa);
    QFETCH(int, tipoLoja);
    QFETCH(QStringList, esperado);
    QFETCH(QStringList, ausentes);

    gTipoLoja = tipoLoja;
    const QString base = QStringLiteral("nickname, user_entrada, id_mesa, entrega, desconto, pagamento");
    // Only the comanda ticket filters by round, and there the number travels as both table number
    // and comanda.
    const int comanda = tipo == 4 ? numMesa : 0;
    switch (id) {
    case 201: pedido(id, base, QStringLiteral("'Mesa', 'ana', 1, 0, 0, 0")); break;
    case 202: pedido(id, base, QStringLiteral("'Mesa', 'ana', 2, 0, 0, 1")); break;
    case 203: pedido(id, base, QStringLiteral("'Tele', 'ana', 0, 7.5, 5, 0")); break;
    case 204: pedido(id, base, QStringLiteral("'Comanda', 'ana', 3, 0, 0, 0")); break;
    case 205:
    case 206:
    case 207:
    case 208: pedido(id, base, QStringLiteral("'Mesa', 'ana', 1, 0, 0, 0")); break;
    case 2003: pedido(id, base, QStringLiteral("'Balcao', 'ana', 0, 0, 0, 8")); break;
    case 209:
        // The 3 goes to the extra servico column and is the R$ 3.00 printed as the iFood fee.
        pedido(id, base + QStringLiteral(", servico"), QStringLiteral("'iFood', 'IFOOD', 0, 5, 0, 1, 3"));
        break;
    default: pedido(id, base, QStringLiteral("'Balcao', 'ana', 0, 0, 0, 0")); break;
    }
    // The half-cent cases need a single line with an exact price; the other orders start from
    // 50.00.
    if (id == 207 || id == 208) {
        linha(id, 1, 1000, 1, id == 207 ? 10.05 : 2.85, 1, QString(), comanda);
    } else {
        linha(id, 1, 1000, 1, 50, 1, QString(), comanda);
        // A second line brings the other orders to 100.00. The comanda case keeps one line, which
        // carries comanda 501 like the job.
        if (id != 204)
            linha(id, 1, 2000, 1, 50, 1, QString(), 0);
    }
    // This is the amount that the bill takes off as paid in advance.
    if (id == 202)
        QVERIFY(m_db->exec(QStringLiteral(
            "insert into formapagto (id_pedido, valor, modopagto, troco) values (202, 30, 1, 0)")));
    if (id == 2001 || id == 2002) {
        // pedido() does not clear instalments, so leftovers from an earlier run of the same id
        // would raise the count.
        QVERIFY(m_db->exec(QStringLiteral("delete from parcelamento where id_pedido=%1").arg(id)));
        const int n = id == 2001 ? 3 : 2;
        for (int i = 0; i < n; ++i)
            QVERIFY(m_db->exec(QStringLiteral("insert into parcelamento (id_cliente, id_pedido,"
                                              " numparcela, parcela, data, pago) values (1, %1, %2, 10, 0, %3)")
                                   .arg(id).arg(i + 1).arg(id == 2002 && i == 0 ? 1 : 0)));
    }
    if (id == 205 || id == 206) {
        // Both settings are needed for the cashback block, and init() removes them again before
        // the next row.
        config(73, QStringLiteral("1"));
        config(74, QStringLiteral("30"));
        // Cases 205 and 206 both fill these tables, and nothing else empties them. The credits
        // date from one day before the fixed clock and have dataUso 0, meaning not used yet.
        QVERIFY(m_db->exec(QStringList{
            QStringLiteral("delete from clienteCash"), QStringLiteral("delete from cashback"),
            QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                           " values (2, 1, 2.5, %1, 0), (1, 1, 5, %1, 0)").arg(agora() - 86400)}));
        QVERIFY(m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                                          " values ('caixa1', %1, 2)").arg(id)));
        // The second client is the only difference between 205, which shows the block, and 206,
        // which does not.
        if (id == 205)
            QVERIFY(m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                                              " values ('caixa1', %1, 1)").arg(id)));
    }

    const QStringList linhas = linhasTicket(renderizar(id, tipo, 1, 6, false, numMesa, comanda));
    QVERIFY2(contemLinhas(linhas, esperado), qPrintable(mostrarLinhas(linhas)));
    // Compares whole lines, so an entry in ausentes must be written exactly as it would print;
    // part of a line would pass unnoticed.
    for (const QString &ausente : ausentes)
        QVERIFY2(!linhas.contains(ausente), qPrintable(ausente + mostrarLinhas(linhas)));
}

// Every row prints the bill of the same 100.00 order at table 4 and changes only the payments and
// the online data.
void TstTicketPedido::pagamentos_data()
{
    QTest::addColumn<QString>("pagamentos");   // (valor, modopagto, id_bandeira, troco) rows
    QTest::addColumn<QString>("dadosUser");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QStringList>("ausentes");

    // The troco column holds the note the customer hands over, not the change: 50.00 for a payment
    // of 40.00 gives the 10.00 in brackets.
    QTest::newRow("dinheiro com troco") << "(40, 1, 0, 50)" << ""
                                        << QStringList{"Dinheiro R$40.00 Troco p/ R$50.00 (R$10.00)"}
                                        << QStringList{};
    // The card brand takes the place of the payment mode's name, and the troco of 100 is ignored
    // because it is not cash.
    QTest::newRow("cartao com bandeira") << "(60, 2, 1, 100)" << ""
                                         << QStringList{"VISA R$60.00", "Entrada :ana"}
                                         << QStringList{};
    // A bill: the online payment is not prepaid at the counter.
    QTest::newRow("pago online fora do antecipado")
        << "(20, 32, 0, 0), (10, 1, 0, 0)" << ""
        // Rows come in no set order; both lines are checked below.
        << QStringList{"Pagto Antecipado: R$10.00", "Total: R$ 90.00", "...", "Entrada :ana"}
        << QStringList{};
    // A payment mode named in the online data replaces the stored payments altogether: neither the
    // cash line nor the deduction appears, and the total stays at 100.00.
    QTest::newRow("modo do pedido online") << "(10, 1, 0, 0)"
                                           << "{\"modoPagto\":\"Pago no app\"}"
                                           << QStringList{"Total: R$ 100.00", "...", "Pago no app"}
                                           << QStringList{"Dinheiro R$10.00", "Pagto Antecipado: R$10.00"};
    // Valid JSON that is an array, not an object, counts as no online data, so the stored payment
    // prints as usual.
    QTest::newRow("dados online invalidos") << "(10, 1, 0, 0)" << "[1, 2]"
                                            << QStringList{"Dinheiro R$10.00"} << QStringList{};
}

void TstTicketPedido::pagamentos()
{
    QFETCH(QString, pagamentos);
    QFETCH(QString, dadosUser);
    QFETCH(QStringList, esperado);
    QFETCH(QStringList, ausentes);

    QSqlQuery query;
    pedido(301, QStringLiteral("nickname, user_entrada, id_mesa"), QStringLiteral("'Mesa', 'ana', 2"));
    // The online data is JSON full of quotes, so it is bound instead of being pasted into the SQL
    // by pedido().
    query.prepare(QStringLiteral("update pedido set dadosUser=:d where id_pedido=301"));
    query.bindValue(QStringLiteral(":d"), dadosUser);
    QVERIFY(query.exec());
    linha(301, 1, 1000, 2, 50);
    // Puts the order id in front of each group: "(40, 1, 0, 50)" becomes "(301, 40, 1, 0, 50)".
    // replace() changes the local string itself, and the test for ", 32," further down still works
    // on the result.
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto,"
                                      " id_bandeira, troco) values %1")
                           .arg(pagamentos.replace(QLatin1String("("), QLatin1String("(301, ")))));
    // Table 4 is exempt from service and its one person pays no cover here.
    QVERIFY(m_db->exec(QStringLiteral("update mesa set couvert=1 where id_mesa=2")));
    const QStringList linhas = linhasTicket(renderizar(301, 3, 1, 6, false, 4));
    // Restored before the checks, because a failed check leaves the function and the cover of
    // table 4 is needed by totais().
    QVERIFY(m_db->exec(QStringLiteral("update mesa set couvert=0 where id_mesa=2")));
    QVERIFY2(contemLinhas(linhas, esperado), qPrintable(mostrarLinhas(linhas)));
    for (const QString &ausente : ausentes)
        QVERIFY2(!linhas.contains(ausente), qPrintable(ausente + mostrarLinhas(linhas)));
    // Both payments have to be printed, though only the cash one was taken off the total.
    if (pagamentos.contains(QLatin1String(", 32,"))) {
        QVERIFY(linhas.contains(QStringLiteral("Pagamento Online: R$ 20.00")));
        QVERIFY(linhas.contains(QStringLiteral("Dinheiro R$10.00")));
    }
}

// caso names the set of lines that itens() inserts. The other columns choose the ticket and the
// settings under which the same lines are printed.
void TstTicketPedido::itens_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("porSetor");
    QTest::addColumn<int>("setor");
    QTest::addColumn<int>("lojaConfig");
    QTest::addColumn<int>("tipoLoja");
    QTest::addColumn<QStringList>("configs");   // "tag=valor"
    QTest::addColumn<QStringList>("esperado");

    const QStringList nenhuma;
    // Two halves at 50.00 and 40.00 are one pizza charged at the dearer price. Only the first half
    // shows quantity and price, and the pattern accepts either flavour there because their order
    // is not fixed.
    QTest::newRow("sabores pelo mais caro")
        << "sabores" << false << 1 << 0 << 0 << nenhuma
        << QStringList{"", "re:^1/2 (Calabresa|Mussarela) 1x50.00 50.00$",
                       "re:^1/2 (Calabresa|Mussarela)$", "", "Soma dos itens: R$ 50.00"};
    // Flag 0x2 in the store settings charges the average instead: (50.00 + 40.00) / 2 is 45.00.
    QTest::newRow("sabores pela media")
        << "sabores" << false << 1 << 0x2 << 0 << nenhuma
        << QStringList{"", "re:^1/2 (Calabresa|Mussarela) 1x45.00 45.00$",
                       "re:^1/2 (Calabresa|Mussarela)$", "", "Soma dos itens: R$ 45.00"};
    // The observation is stored on the Bacon line but prints after the whole group.
    QTest::newRow("tamanho e observacao no cupom")
        << "adicional" << false << 1 << 0x8 << 0 << QStringList{"57=1"}
        << QStringList{"", "Calabresa(Grande) 1x50.00 50.00", "*)Bacon(Grande) (Pizzas) 1x4.00 4.00",
                       "Obs.:(bem passado)"};
    // The average of 40.00 and 45.01 is 42.505, and the half cent goes up to 42.51, in the item
    // line and in the sum alike.
    QTest::newRow("media de meio centavo")
        << "meio centavo" << false << 1 << 0x2 << 0 << nenhuma
        << QStringList{"", "re:^1/2 (Calabresa|Mussarela) 1x42.51 42.51$",
                       "re:^1/2 (Calabresa|Mussarela)$", "", "Soma dos itens: R$ 42.51"};
    // The price on a half is that of the whole pizza, so two halves at 10.05 cost 10.05. Halving
    // each and rounding 5.025 to 5.03 would give 10.06.
    QTest::newRow("metades de 10.05")
        << "metades" << false << 1 << 0 << 0 << nenhuma
        << QStringList{"", "re:^1/2 (Calabresa|Mussarela) 1x10.05 10.05$",
                       "re:^1/2 (Calabresa|Mussarela)$", "", "Soma dos itens: R$ 10.05"};
    // Charged by its real quantity, as the bill counts it.
    QTest::newRow("quantidade decimal")
        << "decimal" << false << 1 << 0 << 0 << nenhuma
        << QStringList{"", "Refrigerante 2.5x6.00 15.00", "", "Soma dos itens: R$ 15.00"};
    // An extra shares the hora of its pizza, gets the "*)" mark and is charged on its own line:
    // 50.00 + 4.00 is 54.00. The empty brackets hold the category when setting 57 is on, as in the
    // row with the size.
    QTest::newRow("adicional no cupom")
        << "adicional" << false << 1 << 0 << 0 << nenhuma
        << QStringList{"", "Calabresa 1x50.00 50.00", "*)Bacon () 1x4.00 4.00", "",
                       "Soma dos itens: R$ 54.00"};
    // An item without a price prints just its name, with no quantity and no zero amount. The
    // trailing space is part of the line, and the accent of Sachê is dropped.
    QTest::newRow("valor zero so o nome")
        << "zero" << false << 1 << 0 << 0 << nenhuma
        << QStringList{"", "Sache ", "", "Soma dos itens: R$ 0.00"};
    // Kitchen is sector 4. The drink of the same order has sectors 1 + 8 and so is missing. Each
    // group ends in a row of plus signs, and the extra is indented under its pizza.
    QTest::newRow("setor com linhas de quantidade")
        << "setor" << true << 4 << 0 << 0 << nenhuma
        << QStringList{"Itens Preparo: COZINHA", "", "Qtde|Categ|Tam|Descricao (Obs)", "",
                       "Qtde:1 ", "Calabresa ", " 1 Bacon", "++++++++++++", "Qtde:2 ",
                       "Mussarela (sem cebola)", "++++++++++++", "Horario Limite: 20:30",
                       "Entrada :ana"};
    QTest::newRow("setor com categoria e tamanho")
        << "setor" << true << 4 << 0x100 << 0 << QStringList{"57=1"}
        << QStringList{"", "Qtde:1 Pizzas Tam:Grande", "Calabresa ", " 1 Bacon", "++++++++++++",
                       "Qtde:2 Pizzas Tam:Grande", "Mussarela (sem cebola)"};
    // Setting 64 with the value Linha moves the quantity from its own line to the start of the
    // item line.
    QTest::newRow("setor quantidade na linha")
        << "setor" << true << 4 << 0 << 0 << QStringList{"64=Linha"}
        << QStringList{"", "1 Calabresa  ", " 1 Bacon", "++++++++++++", "2 Mussarela  (sem cebola)",
                       "++++++++++++"};
    QTest::newRow("setor quantidade na linha com tamanho")
        << "setor" << true << 4 << 0x100 << 0 << QStringList{"64=Linha"}
        << QStringList{"", "1 Calabresa  Grande ", " 1 Bacon", "++++++++++++",
                       "2 Mussarela  Grande (sem cebola)"};
    // The code in brackets is the id column of preco: 101 for Calabresa and 302 for Bacon. The
    // extra's line is pushed to the right edge of 47 columns.
    QTest::newRow("setor com codigo e adicionais justificados")
        << "setor" << true << 4 << 0 << 0 << QStringList{"24=1", "28=1"}
        << QStringList{"Qtde|Categ|Tam|Descricao (Obs)(Cod)", "", "Qtde:1 ", "Calabresa  (101)",
                       QStringLiteral(" 1 Bacon (302)").rightJustified(47, ' '), "++++++++++++"};
    // The title of this sector starts with a small letter, and the comparison depends on it.
    QTest::newRow("setor bebidas")
        << "setor" << true << 8 << 0 << 0 << nenhuma
        << QStringList{"itens Preparo: BEBIDAS", "", "Qtde|Categ|Tam|Descricao (Obs)", "",
                       "Qtde:1 ", "Agua ", "++++++++++++"};
    // Retail puts the quantity line on the receipt as well, and the observation comes after the
    // priced line.
    QTest::newRow("varejo com observacao")
        << "varejo" << false << 1 << 0 << 1 << nenhuma
        << QStringList{"", "Qtde:1 ", "Refrigerante 1x6.00 6.00", "Obs.:(gelado)"};
}

void TstTicketPedido::itens()
{
    QFETCH(QString, caso);
    QFETCH(bool, porSetor);
    QFETCH(int, setor);
    QFETCH(int, lojaConfig);
    QFETCH(int, tipoLoja);
    QFETCH(QStringList, configs);
    QFETCH(QStringList, esperado);

    gLojaConfig = lojaConfig;
    gTipoLoja = tipoLoja;
    // The tag is what stands before the first equals sign and the value is everything after it.
    for (const QString &c : configs)
        config(c.section(QLatin1Char('='), 0, 0).toInt(), c.section(QLatin1Char('='), 1));

    pedido(401, QStringLiteral("nickname, user_entrada"), QStringLiteral("'Balcao', 'ana'"));
    if (caso == QLatin1String("sabores")) {
        // The same hora makes the two halves one pizza.
        linha(401, 1, 1000, 1, 50, 2);
        linha(401, 2, 1000, 1, 40, 2);
    } else if (caso == QLatin1String("adicional")) {
        linha(401, 1, 1000, 1, 50);
        linha(401, 7, 1000, 1, 4, 1, QStringLiteral("bem passado"));
    } else if (caso == QLatin1String("metades")) {
        linha(401, 1, 1000, 1, 10.05, 2);
        linha(401, 2, 1000, 1, 10.05, 2);
    } else if (caso == QLatin1String("meio centavo")) {
        linha(401, 1, 1000, 1, 40, 2);
        linha(401, 2, 1000, 1, 45.01, 2);
    } else if (caso == QLatin1String("decimal")) {
        linha(401, 3, 1000, 2.5, 6);
    } else if (caso == QLatin1String("zero")) {
        linha(401, 8, 1000, 1, 0);
    } else if (caso == QLatin1String("setor")) {
        // Three groups: Calabresa with Bacon at 1000, two Mussarela at 2000 and the water at 3000.
        // The kitchen must print the first two and the drinks sector the last.
        linha(401, 1, 1000, 1, 50);
        linha(401, 7, 1000, 1, 4);
        linha(401, 2, 2000, 2, 40, 1, QStringLiteral("sem cebola"));
        linha(401, 9, 3000, 1, 3);
    } else if (caso == QLatin1String("varejo")) {
        linha(401, 3, 1000, 1, 6, 1, QStringLiteral("gelado"));
    }

    const QStringList linhas =
        linhasTicket(renderizar(401, porSetor ? 0x8000 : 0, setor));
    QVERIFY2(contemLinhas(linhas, esperado), qPrintable(mostrarLinhas(linhas)));
}

// vezesCalabresa is the number of printed lines that start with the Calabresa half: 1 when the two
// groups were joined and 2 when they stayed apart.
void TstTicketPedido::gruposIguais_data()
{
    QTest::addColumn<QString>("obsBorda2");
    QTest::addColumn<bool>("bordaDupla");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<int>("vezesCalabresa");

    // Each group: a two-flavour pizza and its edge.
    QTest::newRow("grupos iguais num so") << "" << false
                                          << QStringList{"", "re:^1/2 (Calabresa|Mussarela) 2x50.00 100.00$",
                                                         "re:^1/2 (Calabresa|Mussarela)$",
                                                         "*)Borda Catupiry () 2x8.00 16.00", "",
                                                         "Soma dos itens: R$ 116.00"}
                                          << 1;
    // The groups differ only in the observation on the edge of the second one, and that is enough
    // to keep them apart.
    QTest::newRow("observacao diferente no adicional") << "sem sal" << false
                                                       << QStringList{"", "re:^1/2 \\w+ 1x50.00 50.00$"}
                                                       << 2;
    // The same extra twice inside a group prevents joining even though both groups are identical.
    QTest::newRow("mesma linha duas vezes nunca junta") << "" << true
                                                        << QStringList{"", "re:^1/2 \\w+ 1x50.00 50.00$"}
                                                        << 2;
}

// Orders the same pizza at two different hours and checks the printed receipt first, then the
// functions that decide whether to join the groups.
void TstTicketPedido::gruposIguais()
{
    QFETCH(QString, obsBorda2);
    QFETCH(bool, bordaDupla);
    QFETCH(QStringList, esperado);
    QFETCH(int, vezesCalabresa);

    pedido(402, QStringLiteral("nickname, user_entrada"), QStringLiteral("'Balcao', 'ana'"));
    for (qint64 hora : {1000, 2000}) {
        linha(402, 1, hora, 1, 50, 2);
        linha(402, 2, hora, 1, 40, 2);
        // Only the group at 2000 takes the observation from the row; the first one stays without
        // any.
        linha(402, 4, hora, 1, 8, 1, hora == 2000 ? obsBorda2 : QString());
        if (bordaDupla) {
            linha(402, 4, hora, 1, 8);
        }
    }
    const QStringList linhas = linhasTicket(renderizar(402, 0, 1));
    QVERIFY2(contemLinhas(linhas, esperado), qPrintable(mostrarLinhas(linhas)));
    int vezes = 0;
    // The flavours print in no set order, but each printed pizza has exactly one Calabresa half,
    // so counting them counts the pizzas.
    for (const QString &l : linhas)
        vezes += l.startsWith(QLatin1String("1/2 Calabresa")) ? 1 : 0;
    QCOMPARE(vezes, vezesCalabresa);

    // The group functions over the same lines.
    QSqlQueryModel itens;
    // Reads the receipt's lines, sector 1, as the grouping functions expect them.
    QVERIFY(QueryUtility::LerItensCupom(nullptr, 402, &itens, 1));
    const QVector<LinhaTicket> lidas = lerLinhasTicket(itens);
    // Two halves and an edge are 3 lines; the second edge makes it 4.
    QCOMPARE(contarItem(1000, lidas), bordaDupla ? 4 : 3);
    // Ties the function's answer to what was printed: the groups are equal exactly when the
    // Calabresa half came out once.
    QCOMPARE(itensIguais(1000, 2000, lidas), vezesCalabresa == 1);
    QVERIFY(!itensIguais(2000, 1000, lidas));   // pairs only count forwards
}

// Two pizzas of two halves each, given as the cardapio numbers of their flavours.
void TstTicketPedido::saborRepetidoNaoJunta_data()
{
    // Two halves-pizzas (cardápio 1 Calabresa 50.00, 2 Mussarela 40.00).
    QTest::addColumn<QVector<int>>("primeira");
    QTest::addColumn<QVector<int>>("segunda");
    QTest::addColumn<bool>("iguais");
    QTest::addColumn<QString>("soma");

    // Looking up each flavour of the first pizza in the second would find Mussarela both times and
    // call them equal, and the Calabresa half would vanish. The sum must be 40.00 + 50.00.
    QTest::newRow("inteira de mussarela em metades, depois meia calabresa")
        << QVector<int>{2, 2} << QVector<int>{1, 2} << false << "Soma dos itens: R$ 90.00";
    // The same pair turned round, so that the comparison is checked from the other side as well.
    QTest::newRow("meia calabresa, depois inteira de mussarela em metades")
        << QVector<int>{1, 2} << QVector<int>{2, 2} << false << "Soma dos itens: R$ 90.00";
    // The order of the halves does not matter: both pizzas cost 50.00, and joined they make
    // 100.00.
    QTest::newRow("os mesmos sabores em outra ordem juntam")
        << QVector<int>{1, 2} << QVector<int>{2, 1} << true << "Soma dos itens: R$ 100.00";
}

void TstTicketPedido::saborRepetidoNaoJunta()
{
    QFETCH(QVector<int>, primeira);
    QFETCH(QVector<int>, segunda);
    QFETCH(bool, iguais);
    QFETCH(QString, soma);

    // Matches the catalogue prices, so the dearer half decides: 50.00 with Calabresa and 40.00
    // without it.
    const QHash<int, double> precos{{1, 50}, {2, 40}};
    pedido(403, QStringLiteral("nickname, user_entrada"), QStringLiteral("'Balcao', 'ana'"));
    for (int c : primeira)
        linha(403, c, 1000, 1, precos.value(c), 2);
    for (int c : segunda)
        linha(403, c, 2000, 1, precos.value(c), 2);

    QSqlQueryModel itens;
    QVERIFY(QueryUtility::LerItensCupom(nullptr, 403, &itens, 1));
    QCOMPARE(itensIguais(1000, 2000, lerLinhasTicket(itens)), iguais);

    // Every flavour ordered is on the ticket, and the sum is the two pizzas'.
    const QStringList linhas = linhasTicket(renderizar(403, 0, 1));
    // One line is expected in every row: either a single pizza has the flavour, or the two were
    // joined into one line.
    int calabresas = 0;
    for (const QString &l : linhas)
        calabresas += l.startsWith(QLatin1String("1/2 Calabresa")) ? 1 : 0;
    QVERIFY2(calabresas == 1, qPrintable(mostrarLinhas(linhas)));
    QVERIFY2(linhas.contains(soma), qPrintable(mostrarLinhas(linhas)));
    // The kitchen must make every half. {2,2} and {1,2} are four halves, one Calabresa and three
    // Mussarela, so a wrongly joined group would leave one out.
    if (!iguais) {
        const QStringList cozinha = linhasTicket(renderizar(403, 0x8000, 4));
        QVERIFY2(cozinha.filter(QStringLiteral("1/2 Calabresa")).size() == 1, qPrintable(mostrarLinhas(cozinha)));
        QVERIFY2(cozinha.filter(QStringLiteral("1/2 Mussarela")).size() == 3, qPrintable(mostrarLinhas(cozinha)));
    }
}

// Sends one sector job through the real queue manager and reads what reached the port. The two
// sectors must leave as separate tickets within the same output.
void TstTicketPedido::setoresNumaSoEntrega()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // Makes the printing code write to a file in this folder. It has to be set before
    // mgrPrinters() runs.
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(pasta.path()));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante)"
        " values ('cozinha','cozinha','caixa1','lpt1:14',6)")));
    pedido(501, QStringLiteral("nickname, user_entrada"), QStringLiteral("'Balcao', 'ana'"));
    // Sectors 1 + 2: the griddle is the only preparation sector of this item.
    linha(501, 5, 1000, 1, 25);   // griddle
    linha(501, 1, 2000, 1, 50);   // kitchen
    const int idImpressora = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("cozinha"));
    // A single job covers all the sectors; no sector is named in it.
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, idImpressora, 501, QString(), 0x8000, 0, 0,
                                              QString()));
    // Set before the manager runs, which depends on the kind of user and on this station having a
    // printer.
    gTipoUsuario = 4;
    gTemImpressora = true;

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    // The manager has to take the job off the queue once it is printed.
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 0);
    // The file is named after the part of the printer's path before the colon.
    QFile arquivo(pasta.filePath(QStringLiteral("lpt1")));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    const QStringList linhas = linhasTicket(bytes);
    QVERIFY2(contemLinhas(linhas, {"Itens Preparo: CHAPA", "", "Qtde|Categ|Tam|Descricao (Obs)", "",
                             "Qtde:1 ", "Hamburguer ", "++++++++++++", "Horario Limite: 20:30"}),
             qPrintable(mostrarLinhas(linhas)));
    QVERIFY2(contemLinhas(linhas, {"Itens Preparo: COZINHA", "", "Qtde|Categ|Tam|Descricao (Obs)", "",
                             "Qtde:1 ", "Calabresa ", "++++++++++++", "Horario Limite: 20:30"}),
             qPrintable(mostrarLinhas(linhas)));
    // Griddle is sector 2 and kitchen is sector 4, and the tickets come out in that order.
    QVERIFY(linhas.indexOf("Itens Preparo: CHAPA") < linhas.indexOf("Itens Preparo: COZINHA"));
    // Nothing in the order belongs to the drinks sector, so it must not get a ticket.
    QVERIFY(!linhas.contains("itens Preparo: BEBIDAS"));
    QCOMPARE(bytes.count(QByteArray::fromHex("1b69")), 2);   // two tickets, two cuts
    QVERIFY(!linhas.contains("Pizzaria Teste"));             // no store header on sector tickets
    // The printer and the environment variable would otherwise stay in place for the tests that
    // follow.
    QVERIFY(m_db->exec(QStringLiteral("delete from impressoras where nome_sistema='cozinha'")));
    qunsetenv("PDV_PASTA_CAPTURA");
}

// Separates an item with no sectors, NULL or empty, which is on the receipt alone, from an item
// with sector 0, which prints nowhere.
void TstTicketPedido::itemSemSetorSoNoCupom()
{
    pedido(502, QStringLiteral("nickname, user_entrada"), QStringLiteral("'Balcao', 'ana'"));
    linha(502, 1, 1000, 1, 50);
    linha(502, 10, 2000, 1, 1);  // no sectors stored
    linha(502, 4, 3000, 1, 8);   // empty sectors
    linha(502, 6, 4000, 1, 0);   // explicit 0: nowhere

    QStringList linhas = linhasTicket(renderizar(502, 0, 1));
    // 50.00 + 1.00 + 8.00 is 59.00. The napkin costs 0, so the sum would not reveal it, and its
    // name is searched for separately.
    QVERIFY2(contemLinhas(linhas, {"Copo 1x1.00 1.00", "", "Borda Catupiry 1x8.00 8.00", "",
                             "Soma dos itens: R$ 59.00"}),
             qPrintable(mostrarLinhas(linhas)));
    // The lines are joined so that the name is found anywhere in a line, not just as a whole line.
    QVERIFY(!linhas.join(' ').contains("Guardanapo"));
    for (int setor : {2, 4, 8}) {
        linhas = linhasTicket(renderizar(502, 0x8000, setor));
        QVERIFY(!linhas.join(' ').contains("Borda"));
        QVERIFY(!linhas.join(' ').contains("Copo"));
        QVERIFY(!linhas.join(' ').contains("Guardanapo"));
    }
    // A sector without items adds nothing.
    QCOMPARE(renderizar(502, 0x8000, 2), QByteArray());
}

// The HTML ticket carries the same texts as the printed one, with <br> in place of line ends.
void TstTicketPedido::html()
{
    pedido(601, QStringLiteral("nickname, user_entrada, entrega"), QStringLiteral("'Tele', 'ana', 7.5"));
    linha(601, 1, 1000, 1, 50);
    linha(601, 3, 2000, 2, 6);
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into formapagto (id_pedido, valor, modopagto, troco) values (601, 40, 1, 50)")));
    const QByteArray saida = renderizar(601, 0, 1, 6, true);
    // No control byte may be left, neither a printer command nor a line break. The cast matters
    // where char is signed: the bytes of an accented letter in UTF-8 would otherwise be negative
    // and fail the comparison.
    for (const char c : saida)
        QVERIFY2(quint8(c) >= 0x20, saida.constData());
    const QString texto = QString::fromUtf8(saida);
    // The total is 62.00 + 7.50 = 69.50, and the change is worked out from the note of 50.00 as on
    // paper.
    for (const char *parte : {"Tele<br>Pedido: 601<br>", "Calabresa 1x50.00 50.00<br>",
                              "Refrigerante 2x6.00 12.00<br>", "Soma dos itens: R$ 62.00<br>",
                              "Entrega: R$ 7.50<br>", "Total: R$ 69.50<br>",
                              "Dinheiro R$40.00 Troco p/ R$50.00 (R$10.00)<br>",
                              "Entrada :ana<br>", "Volte sempre<br>"})
        QVERIFY2(texto.contains(QLatin1String(parte)), parte);
}

// Creates an order with customer data and one Calabresa. It goes through pedido() first and then
// updates the row with bound values, because online data and observations contain quotes and
// colons.
void TstTicketPedido::pedidoCliente(int id, const QString &apelido, int idEndereco,
                                    const QString &userEntrega, int embalagem,
                                    const QString &dadosUser, const QString &obsfinal)
{
    pedido(id, QStringLiteral("user_entrada"), QStringLiteral("'ana'"));
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set nickname=:n, id_endereco=:e, user_entrega=:u, embalagem=:m,"
        " dadosUser=:d, obsfinal=:o where id_pedido=:id"));
    query.bindValue(QStringLiteral(":n"), apelido);
    query.bindValue(QStringLiteral(":e"), idEndereco);
    query.bindValue(QStringLiteral(":u"), userEntrega);
    query.bindValue(QStringLiteral(":m"), embalagem);
    // Empty text is stored as NULL, so the rows with "" test an order where the column was not
    // filled.
    query.bindValue(QStringLiteral(":d"), dadosUser.isEmpty() ? QVariant(QVariant::String) : dadosUser);
    query.bindValue(QStringLiteral(":o"), obsfinal.isEmpty() ? QVariant(QVariant::String) : obsfinal);
    query.bindValue(QStringLiteral(":id"), id);
    QVERIFY(query.exec());
    // Calabresa belongs to sectors 1 and 4, so the same order gives both a receipt and a kitchen
    // ticket.
    linha(id, 1, 1000, 1, 50);
}

// The customer can come from the client tables through idEndereco, from the JSON in dadosUser, or
// from a colon-separated record in obsfinal. The rows check which source is used and that raw
// records do not leak onto the ticket.
void TstTicketPedido::cliente_data()
{
    QTest::addColumn<QString>("apelido");
    QTest::addColumn<int>("idEndereco");
    QTest::addColumn<QString>("userEntrega");
    QTest::addColumn<int>("embalagem");
    QTest::addColumn<QString>("dadosUser");
    QTest::addColumn<QString>("obsfinal");
    QTest::addColumn<bool>("porSetor");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QStringList>("ausentes");

    // Stored as 1133334444 and 11987654321: ten digits split 4-4 after the area code, and eleven
    // get a dot after the leading 9.
    const QString fones = QStringLiteral("Fone:(11)3333-4444 (11)9.8765-4321");
    const QString jsonEntrega = QStringLiteral(
        "{\"modo\":\"DELIVERY\",\"localizer\":\"12345678\",\"nome_user\":\"Carlos\","
        "\"fone\":\"0800\",\"rua\":\"Av Brasil\",\"numero\":\"100\",\"bairro\":\"Centro\","
        "\"cidade\":\"Santos\"}");
    // Fields in order: name, phone, street, number, district, complement, reference, city, mode
    // and locator.
    const QString registroIfood =
        QStringLiteral("Carlos:0800:Av Brasil:100:Centro:Apto 1:Perto:Santos:TAKEOUT:LOC99");
    const QString jsonOnline = QStringLiteral(
        "{\"modo\":\"DELIVERY\",\"nome_user\":\"Ana\",\"fone\":\"139\",\"rua\":\"Rua X\","
        "\"numero\":\"1\",\"complemento\":\"Casa 2\",\"bairro\":\"B\",\"cidade\":\"C\","
        "\"referencia\":\"Padaria\"}");
    // Counting from zero, n13 is field 13, printed on sector tickets, and "obs quatorze" is field
    // 14, printed on the receipt.
    const QString registroOnline = QStringLiteral("a:b:c:d:e:f:g:h:i:j:k:l:m:n13:obs quatorze");

    // The name prints in capitals without accents, and the gated community adds its own street and
    // number after the normal address.
    QTest::newRow("cliente em condominio")
        << "Tele" << 10 << "moto1" << 0 << "" << "sem cebola" << false
        << QStringList{"Data: 15/03 20:00", "", "JOAO SILVA", fones, "Endereco: Rua das Flores,12",
                       "Bloco: A apto: 3", "Bairro: Centro-Santos", "Condominio: Jardins",
                       "Rua Interna, 7", "Obs.: Portao azul", "sem cebola", ""}
        << QStringList{};
    // Address 11 has a block but no apartment, and then the whole block line is left out. The
    // missing second phone becomes a dash.
    QTest::newRow("cliente sem apartamento")
        << "Tele" << 11 << "moto1" << 0 << "" << "" << false
        << QStringList{"", "MARIA", "Fone:(11)3333-5555 -", "Endereco: Rua B,5", "Bairro: Vila-Santos", "",
                       "Descricao|Qtd X Vl unit(R$)|Vl Item(R$)"}
        << QStringList{"Bloco: B apto: "};
    // With Balcão as the courier the customer collects the order, so the address gives way to the
    // pickup notice. The client's own note still prints.
    QTest::newRow("cliente retira no balcao")
        << "Tele" << 10 << "Balcão" << 0 << "" << "" << false
        << QStringList{"JOAO SILVA", fones, "Retirada no Balcao!!!", "Obs.: Portao azul"}
        << QStringList{"Endereco: Rua das Flores,12"};
    QTest::newRow("ifood entrega com localizador")
        << "iFood" << 0 << "" << 0 << jsonEntrega << "" << false
        << QStringList{"", "Carlos", "Fone: 0800", "Endereco: Av Brasil,100", "Bairro: Centro-Santos",
                       "", "Localizador: 12345678", ""}
        << QStringList{};
    // A pickup prints neither address nor locator, although the data contains one.
    QTest::newRow("ifood retirada")
        << "iFood" << 0 << "" << 0 << "{\"modo\":\"TAKEOUT\",\"localizer\":\"1\",\"nome_user\":\"Carlos\"}"
        << "" << false << QStringList{"Carlos", "Fone: ", "RETIRADA NO BALCAO", ""}
        << QStringList{"Localizador: 1"};
    // The table named in the data takes the place of the address.
    QTest::newRow("ifood na mesa")
        << "iFood" << 0 << "" << 0 << "{\"modo\":\"INDOOR\",\"mesa\":\"Mesa 5\",\"nome_user\":\"Carlos\"}"
        << "" << false << QStringList{"Carlos", "Fone: ", "Mesa 5", ""} << QStringList{};
    // Without JSON the record in obsfinal supplies the name, phone and mode. TAKEOUT in it
    // suppresses the locator LOC99.
    QTest::newRow("ifood pelo registro, retirada")
        << "iFood" << 0 << "" << 0 << "" << registroIfood << false
        << QStringList{"", "Carlos", "Fone: 0800", "RETIRADA NO BALCAO", ""}
        << QStringList{"Localizador: LOC99", registroIfood};
    // When both sources exist, the customer comes from the JSON and only one field of the record
    // is used, as the final observation.
    QTest::newRow("servico online com complemento e referencia")
        << "Pratolivre" << 0 << "" << 0 << jsonOnline << registroOnline << false
        << QStringList{"", "Ana", "Fone: 139", "Endereco: Rua X,1", "Complemento: Casa 2", "Bairro: B-C",
                       "Referencia: Padaria", "Obs. Final:obs quatorze", "",
                       "Descricao|Qtd X Vl unit(R$)|Vl Item(R$)"}
        << QStringList{registroOnline};
    // An online order without any data still prints the block, with its labels left blank.
    QTest::newRow("importado sem dados")
        << "Pratolivre" << 0 << "" << 0 << "" << "" << false
        << QStringList{"Data: 15/03 20:00", "", "Fone: ", "Endereco: ,", "Bairro: -", ""}
        << QStringList{};
    // The array is ignored and the short record is read instead: two fields give name and phone,
    // and the missing ones stay empty.
    QTest::newRow("dados online que nao sao objeto")
        << "Pratolivre" << 0 << "" << 0 << "[\"x\"]" << "Bia:55" << false
        << QStringList{"", "Bia", "Fone: 55", "Endereco: ,"} << QStringList{};
    // For an ordinary order obsfinal is plain text and prints as it is, with no customer block.
    QTest::newRow("outro pedido sem cliente")
        << "Balcao" << 0 << "" << 0 << "" << "sem sal" << false
        << QStringList{"Data: 15/03 20:00", "sem sal", ""} << QStringList{"Fone: "};

    // Packing block, inside the large header.
    QTest::newRow("embalar: cliente no balcao")
        << "Tele" << 10 << "Balcão" << 1 << "" << "" << false
        << QStringList{"Pedido: 701", "Retirada no Balcao!!!", "Embalar para Viagem", "Data: 15/03 20:00"}
        << QStringList{};
    QTest::newRow("embalar: cliente com entregador")
        << "Tele" << 10 << "moto1" << 1 << "" << "" << false
        << QStringList{"Pedido: 701", "DELIVERY!!!", "Data: 15/03 20:00"} << QStringList{};
    QTest::newRow("embalar: ifood sem mesa")
        << "iFood" << 0 << "" << 1 << jsonEntrega << "" << false
        << QStringList{"Pedido: 701", "Embalar para Viagem", "Data: 15/03 20:00"} << QStringList{};
    // The table wins over the counter: neither the pickup nor the packing notice is expected next
    // to "Mesa 5".
    QTest::newRow("embalar: ifood na mesa, balcao")
        << "iFood" << 0 << "Balcão" << 1 << "{\"mesa\":\"Mesa 5\"}" << "" << false
        << QStringList{"Pedido: 701", "Mesa 5", "Data: 15/03 20:00"} << QStringList{};
    // Online orders print the word alone, whereas the local client with a courier gets
    // "DELIVERY!!!".
    QTest::newRow("embalar: online entrega")
        << "Pratolivre" << 0 << "" << 1 << jsonOnline << "" << false
        << QStringList{"Pedido: 701", "DELIVERY", "Data: 15/03 20:00"} << QStringList{};
    QTest::newRow("embalar: online balcao")
        << "Pratolivre" << 0 << "" << 1 << "{\"modo\":\"BALCAO\"}" << "" << false
        << QStringList{"Pedido: 701", "Embalar para Viagem", "Retirada no Balcao!!!", "Data: 15/03 20:00"}
        << QStringList{};

    // Sector tickets.
    QTest::newRow("setor: cliente local")
        << "Tele" << 10 << "moto1" << 0 << "" << "sem cebola" << true
        << QStringList{"Itens Preparo: COZINHA", "Cliente: Joao Silva 1133334444 11987654321",
                       "sem cebola", ""}
        << QStringList{};
    QTest::newRow("setor: servico online")
        << "Pratolivre" << 0 << "" << 0 << jsonOnline << registroOnline << true
        << QStringList{"Itens Preparo: COZINHA", "Cliente: Ana", "", "Obs. Final:n13", "",
                       "Qtde|Categ|Tam|Descricao (Obs)"}
        << QStringList{registroOnline};
    // No JSON here, so the name comes from the first field of the record, which itself must not
    // appear.
    QTest::newRow("setor: ifood")
        << "iFood" << 0 << "" << 0 << "" << registroIfood << true
        << QStringList{"Itens Preparo: COZINHA", "Cliente: Carlos", "", "Qtde|Categ|Tam|Descricao (Obs)"}
        << QStringList{registroIfood};
    QTest::newRow("setor: sem cliente")
        << "Balcao" << 0 << "" << 0 << "" << "" << true
        << QStringList{"Itens Preparo: COZINHA", "", "Qtde|Categ|Tam|Descricao (Obs)"}
        << QStringList{};
}

// Renders the row's order either as the kitchen ticket or as the receipt and checks the lines, the
// absent lines and the QR code.
void TstTicketPedido::cliente()
{
    QFETCH(QString, apelido);
    QFETCH(int, idEndereco);
    QFETCH(QString, userEntrega);
    QFETCH(int, embalagem);
    QFETCH(QString, dadosUser);
    QFETCH(QString, obsfinal);
    QFETCH(bool, porSetor);
    QFETCH(QStringList, esperado);
    QFETCH(QStringList, ausentes);

    pedidoCliente(701, apelido, idEndereco, userEntrega, embalagem, dadosUser, obsfinal);
    const QByteArray saida = renderizar(701, porSetor ? 0x8000 : 0, porSetor ? 4 : 1);
    const QStringList linhas = linhasTicket(saida);
    QVERIFY2(contemLinhas(linhas, esperado), qPrintable(mostrarLinhas(linhas)));
    for (const QString &ausente : ausentes)
        QVERIFY2(!linhas.contains(ausente), qPrintable(ausente + mostrarLinhas(linhas)));
    // The locator's QR code (model 6 store command) only for a delivery with a locator.
    const bool comQr = linhas.contains(QStringLiteral("Localizador: 12345678"));
    // The length byte 0b is 11: the three bytes 315030 plus the eight digits of the locator. A
    // locator of another length would need a different byte here.
    QCOMPARE(saida.contains(hex("1d286b0b00315030") + "12345678"), comQr);
    // Looks for the start of any QR command, so that a ticket without a locator may not contain
    // even an unfinished one.
    QCOMPARE(saida.contains(hex("1d286b")), comQr);
}

// Setting 27 prints the customer block in the large type of the header. The text is the same as
// without it, so the commands around the block are compared instead.
void TstTicketPedido::enderecoExpandido()
{
    config(27, QStringLiteral("1"));
    pedidoCliente(702, QStringLiteral("Tele"), 10, QStringLiteral("moto1"), 0, QString(), QString());
    const QByteArray saida = renderizar(702, 0, 1);
    const QByteArray fim = hex("0a0d");
    // 1b2130 is the command that opens the header in balcaoBytesModelo6(); here it must stand
    // right before the name.
    QVERIFY2(saida.contains(fim + hex("1b2130") + "JOAO SILVA" + fim), saida.toHex(' ').constData());
    // The normal type has to return after the last customer line, or the items below would print
    // large too.
    QVERIFY2(saida.contains("Obs.: Portao azul" + fim + hex("1b4502 1b2102")),
             saida.toHex(' ').constData());
}

// Client 12 is stored as "<b>Zé & Cia". Capitals and accents are dealt with before the escaping;
// the other way round the entity would come out as "&LT;".
void TstTicketPedido::clienteHtmlEscapado()
{
    pedidoCliente(703, QStringLiteral("Tele"), 12, QStringLiteral("moto1"), 0, QString(), QString());
    const QString texto = QString::fromUtf8(renderizar(703, 0, 1, 6, true));
    QVERIFY2(texto.contains(QLatin1String("&lt;B&gt;ZE &amp; CIA<br>")), qPrintable(texto));
    // The tag from the stored name must not reach the page as markup.
    QVERIFY(!texto.contains(QLatin1String("<b>")));
    QVERIFY(texto.contains(QLatin1String("Endereco: Rua C,9<br>")));
    QVERIFY(texto.contains(QLatin1String("Entrada :ana<br>")));
}

// The .moc include after this line supplies the meta-object code for a class with Q_OBJECT
// declared in a .cpp file; without it the program does not link.
QTEST_MAIN(TstTicketPedido)
#include "tst_ticketpedido.moc"
