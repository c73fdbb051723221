/*
 * Renders each printed report from seeded rows and compares the resulting bytes, control sequences
 * included, with hand-built expectations. Most tests put a job in the print queue, read the queue
 * back into a model and hand one row of it to a rendering function, once for a raw printer and in
 * some cases again as HTML. The last test lets the queue manager do the work and compares the
 * captured file with a direct rendering. One database is seeded at the start and shared by the
 * whole run, so a test that changes a seeded row must put it back. The clock and the globals are
 * set again before each test, because the reports print the current time and the ticket message.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_impressao.h"
#include "printing/comandosimpressora.h"
#include "printing/gerenciadorimpressao.h"
#include "printing/relatoriosimpressao.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Must match the hostname of the seeded printers, since the queue is read back for this host.
const QString kHost = QStringLiteral("caixa1");
// Sunday 15/03/2026 20:00 local time.
const QDateTime kAgora(QDate(2026, 3, 15), QTime(20, 0));
// Bounds of session 1, the signed one. Seeded payments and sales are placed a few seconds either
// side of them, so moving a bound moves rows in or out of the reports.
const qint64 kAbertura = QDateTime(QDate(2026, 3, 15), QTime(8, 30)).toSecsSinceEpoch();
// Earlier than the pinned 20:00, so a report that wrongly used the clock as the end of session 1
// would print a different closing time.
const qint64 kFechamento = QDateTime(QDate(2026, 3, 15), QTime(18, 45)).toSecsSinceEpoch();
// A payment made two hours before the tests' "now".
const QDateTime kPagamento(QDate(2026, 3, 15), QTime(18, 0, 40));
// Session 2 opens after session 1 closes and one hour before the pinned clock, which leaves room
// for a payment inside it and one past "now".
const qint64 kAberturaAberta = QDateTime(QDate(2026, 3, 15), QTime(19, 0)).toSecsSinceEpoch();

// fromHex skips the spaces, so the expected sequences can be written in readable groups.
QByteArray hex(const char *texto) { return QByteArray::fromHex(texto); }
// Line feed first, then carriage return. The order matters because the expected streams are
// compared byte by byte.
const QByteArray kFim = hex("0a0d");

// Encodes as UTF-8 and adds the line end, so a bare kFim between two calls stands for one blank
// line.
QByteArray linha(const QString &texto) { return texto.toUtf8() + kFim; }

using Renderizador = QByteArray (*)(Login *, QSqlQueryModel *, int, const QString &, const QString &, bool);

} // namespace

// Qt Test runs the private slots in declaration order and feeds each slot from the one with the
// same name plus _data, so the two must be renamed together. init() runs before every data row,
// not just once per slot.
class TstRelatoriosImpressao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void fechamentoCaixaModelo6();
    void fechamentoCaixa_data();
    void fechamentoCaixa();
    void recibos_data();
    void recibos();
    void reciboReimpresso_data();
    void reciboReimpresso();
    void lerVendasCategoria_data();
    void lerVendasCategoria();
    void vendasCategoria();
    void pelaFila_data();
    void pelaFila();

private:
    // With html set, modelo is ignored and the "sistema" printer is used. numMesa and comanda are
    // job fields whose meaning depends on the report, so the defaults of zero suit reports that
    // don't need them.
    QByteArray renderizar(Renderizador r, int pedido, int modelo = 6, bool html = false,
                          int numMesa = 0, qint64 comanda = 0);
    // Created in initTestCase() and kept until the test object is destroyed, so rows written by
    // one test are visible to the next.
    QScopedPointer<TestDatabase> m_db;
};

void TstRelatoriosImpressao::initTestCase()
{
    // The database has to exist before the seeding below, and ok() is checked first so that a
    // setup failure shows its own message instead of a failed insert.
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Session 2 has horario equal to hor_abertura, which is how a session not yet signed is
    // recorded; session 1 has two different times. User 7 is inactive, payment 9 has a zero time
    // and order 3000 is a multiple of 1000, each feeding an edge case in a later test. The times
    // come in through arg(), which replaces every occurrence of the lowest marker, so the order of
    // the arg() calls must follow the numbering.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, ativo) values"
                       " (5,'joao','João Caixa',4,1),(6,'maria','Maria Gerente',2,1),"
                       " (7,'ze','Zé Inativo',8,0)"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira) values (1,'VISA')"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask) values ('Dinheiro',1),('Cartão',2)"),
        QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, hor_abertura, horario,"
                       " total_cartao, venda_cartao, total_dinheiro, venda_dinheiro, user_gerente,"
                       " totalpix, vendapix) values"
                       " (1,5,%1,%2,100.5,120,50,55.25,'maria',10,12.5),"
                       " (2,5,%3,%3,0,0,0,0,NULL,0,0)")
            .arg(kAbertura).arg(kFechamento).arg(kAberturaAberta),
        // Payments of cashier 5: three in the signed session, one before it, one in
        // the open session and one after the clock; another cashier's.
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, id_caixa, data)"
                       " values (3000,40,1,0,5,%1+60),(1234,1250,2,1,5,%1+120),(77,15,4,0,5,%1+180),"
                       " (50,9,1,0,5,%1-60),(88,20,32,0,5,%2+60),(89,30,1,0,5,%3+60),(90,11,1,0,6,%1+60)")
            .arg(kAbertura).arg(kAberturaAberta).arg(kAgora.toSecsSinceEpoch()),
        QStringLiteral("insert into cliente (id_cliente, nome) values (1,'Ana')"),
        QStringLiteral("insert into pedido (id_pedido, total) values (12345, 300)"),
        QStringLiteral("insert into parcelamento (id_parcela, id_cliente, id_pedido, numparcela, parcela,"
                       " data, pago, modopagto) values (7,1,12345,1,100,0,1,1)"),
        QStringLiteral("insert into vale (id_vale, id_usuario, id_caixa, data, valor, modo) values"
                       " (3,7,5,%1,50,0),(4,6,5,%1,80.5,1)").arg(kAbertura),
        QStringLiteral("insert into pagtoentregador (id_pagtoentregador, id_entregador, id_caixa,"
                       " user_caixa, horario, valor) values (9,6,5,'joao',0,35.5),"
                       " (10,6,5,'joao',%1,20)").arg(kPagamento.toSecsSinceEpoch()),
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Salgada'),(2,'Refri')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values (1,1,'Calabresa'),(2,2,'Cola')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',50),(2,2,2,'201',6)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2)"),
        // Signed session: a pizza of two halves and three colas, by two cashiers;
        // after its closing, three more halves and a cola. The colas of a
        // cancelled order and of one not yet accepted are no sale.
        QStringLiteral("insert into pedido (id_pedido, status) values"
                       " (1,16),(2,16),(3,4),(4,1),(5,16),(6,32),(7,128)"),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, fracao, id_usuario)"
                       " values (1,1,%1+10,1,2,5),(1,1,%1+10,1,2,5),(2,2,%1+20,2,1,5),(3,2,%1+30,1,1,6),"
                       " (4,1,%2+10,1,2,5),(4,1,%2+10,1,2,5),(4,1,%2+10,1,2,5),(5,2,%2+20,1,1,5),"
                       " (6,2,%1+40,5,1,5),(7,2,%2+30,7,1,5)")
            .arg(kAbertura).arg(kFechamento),
        QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante)"
                       " values ('m6','m6','caixa1','COM9',6),('m3','m3','caixa1','COM9',3),"
                       " ('sistema','sistema','caixa1','',6)"),
    }));
}

void TstRelatoriosImpressao::init()
{
    // Pinned again for each row, so that expected texts such as "15/03/2026 20:00" hold whenever
    // the suite runs.
    Relogio::fixar(kAgora);
    gHostName = kHost;
    // Restores the message after a recibos() row that replaced it; the footers built by the
    // receipt tests expect exactly this text.
    gMensagemTicket = QStringLiteral("Volte sempre");
    gColunasPrtSistema = 0;
    // Leftover jobs would shift the row numbers that the tests use to pick their job from the
    // queue.
    QVERIFY(m_db->exec(QStringLiteral("delete from fila_impressao")));
}

void TstRelatoriosImpressao::cleanupTestCase()
{
    // Gives the real clock back once the last test has run.
    Relogio::liberar();
    gMensagemTicket.clear();
}

// Queues one job, reads it back as the renderer would receive it, renders it and removes it. Going
// through the queue table means the renderer gets the column layout of the real query rather than
// a model made by hand. The job type stays zero because the caller chooses the renderer directly.
QByteArray TstRelatoriosImpressao::renderizar(Renderizador r, int pedido, int modelo, bool html,
                                              int numMesa, qint64 comanda)
{
    // The printer row decides the output dialect: "m6" and "m3" differ in their fabricante value,
    // 6 and 3.
    const int id = QueryUtility::LerIdImpressora(
        nullptr, html ? QStringLiteral("sistema") : QStringLiteral("m%1").arg(modelo));
    // The comanda field carries a time in seconds for the reprint test; a 2026 value, about 1.77
    // thousand million, still fits in an int.
    QueryUtility::InsertFilaImpressao(nullptr, id, pedido, QString(), 0, numMesa, int(comanda),
                                      QString());
    QSqlQueryModel fila;
    QueryUtility::LerFilaImpressao(nullptr, kHost, &fila);
    // The job just inserted is taken from the last row of the queue, which is also row 0 when the
    // queue was empty before.
    const QByteArray saida = r(nullptr, &fila, fila.rowCount() - 1, QStringLiteral("Pizzaria Teste"),
                               QStringLiteral("Balcao"), html);
    // Leaves the queue empty, so a second call within the same test starts from the same state.
    m_db->exec(QStringLiteral("delete from fila_impressao"));
    return saida;
}

void TstRelatoriosImpressao::fechamentoCaixaModelo6()
{
    // Order numbers are cut to their last three digits, with an exact multiple shown as 1000: 3000
    // prints as 1000 and 1234 as 234. The columns are right-aligned to 5, 11, 11 and 16
    // characters, and blank cells keep their padding. Payment mode 4 prints no name. Order 50
    // falls before the opening, 88 and 89 after the closing, and 90 belongs to another cashier, so
    // none of them may appear.
    const QByteArray esperado = hex("1b40 1b4501") + linha("Pizzaria Teste") + hex("1b4502") + kFim
        + linha("Relatorio de Fechamento de Caixa: joao") + kFim
        + linha("Horario de Abertura: 15/03/2026 08:30") + linha("Horario de Fechamento: 15/03/2026 18:45")
        + kFim + linha("Venda em Cartao:R$120.00") + linha("Recebimento em Cartao:R$100.50")
        + linha("Venda em Dinheiro:R$55.25") + linha("Recebimento em Dinheiro:R$50.00")
        + linha("Venda em PIX:R$12.50") + linha("Recebimento em PIX:R$10.00") + kFim
        + linha("Pedido|Modo|Valor(R$)|Bandeira") + kFim
        + linha(" 1000   Dinheiro      40.00                ")
        + linha("  234     Cartao   1,250.00            VISA")
        + linha("   77                 15.00                ")
        + kFim + linha("Aprovado:maria") + linha("Hora da Impressao:15/03/2026 20:00") + kFim + kFim
        + hex("1b69");
    // Compared as spaced hex so that a failure shows the control bytes, which would be invisible
    // in plain text.
    QCOMPARE(renderizar(montarImpressaoFechamentoCaixa, 1).toHex(' '), esperado.toHex(' '));
}

void TstRelatoriosImpressao::fechamentoCaixa_data()
{
    QTest::addColumn<int>("sessao");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QList<QByteArray>>("partes");   // in this order
    QTest::addColumn<QList<QByteArray>>("ausentes");

    // With no signature the report runs up to the clock, so the closing time reads 20:00. Order
    // 88, paid at 19:01, is listed; order 89, paid at 20:01, must not be. "Aprovado:" stays empty
    // because user_gerente is null.
    QTest::newRow("sessao aberta ate agora")
        << 2 << 6 << false
        << QList<QByteArray>{linha("Horario de Abertura: 15/03/2026 19:00"),
                             linha("Horario de Fechamento: 15/03/2026 20:00"),
                             linha("   88     Online      20.00                "),
                             kFim + linha("Aprovado:")}
        << QList<QByteArray>{"   89 "};
    // A missing session still yields a full report with empty fields. Its opening time is zero,
    // and 31/12/1969 21:00 is that instant three hours behind UTC, so this row depends on the
    // local time zone.
    QTest::newRow("sessao desconhecida")
        << 99 << 6 << false
        << QList<QByteArray>{linha("Relatorio de Fechamento de Caixa: "),
                             linha("Horario de Abertura: 31/12/1969 21:00"),
                             linha("Horario de Fechamento: 15/03/2026 20:00"),
                             linha("Pedido|Modo|Valor(R$)|Bandeira") + kFim + kFim + linha("Aprovado:")}
        << QList<QByteArray>{};
    // Model 3 output starts with an extra sequence and has two more line ends before the final
    // bytes than model 6 has.
    QTest::newRow("Bematech")
        << 1 << 3 << false
        << QList<QByteArray>{hex("1df92031 1b40 1b4501"), linha("Hora da Impressao:15/03/2026 20:00")
                                                             + kFim + kFim + hex("0a0d0a0d1b69")}
        << QList<QByteArray>{};
    // In HTML the line ends become <br> and no 1b byte may remain, which shows that every printer
    // sequence was replaced or dropped.
    QTest::newRow("html")
        << 1 << 6 << true
        << QList<QByteArray>{"<strong>Pizzaria Teste<br></strong><br>Relatorio de Fechamento de Caixa: joao<br>",
                             "Venda em Cartao:R$120.00<br>",
                             "  234     Cartao   1,250.00            VISA<br>",
                             "Hora da Impressao:15/03/2026 20:00<br><br><br>"}
        << QList<QByteArray>{hex("1b")};
}

void TstRelatoriosImpressao::fechamentoCaixa()
{
    QFETCH(int, sessao);
    QFETCH(int, modelo);
    QFETCH(bool, html);
    QFETCH(QList<QByteArray>, partes);
    QFETCH(QList<QByteArray>, ausentes);

    // Each part is searched for from the end of the previous one, so the parts must appear in the
    // listed order without overlapping, though other text may lie between them.
    const QByteArray saida = renderizar(montarImpressaoFechamentoCaixa, sessao, modelo, html);
    int desde = 0;
    for (const QByteArray &parte : partes) {
        const int onde = saida.indexOf(parte, desde);
        QVERIFY2(onde >= 0, qPrintable(QString::fromUtf8(parte) + "\n" + saida.toHex(' ')));
        desde = onde + parte.size();
    }
    // The search above accepts text after the last part, so the end of the HTML is checked
    // separately.
    if (html)
        QVERIFY(saida.endsWith("<br><br><br>"));
    // Unlike the parts, these are looked for in the whole output, wherever they might appear.
    for (const QByteArray &ausente : ausentes)
        QVERIFY2(!saida.contains(ausente), ausente.constData());
}

void TstRelatoriosImpressao::recibos_data()
{
    // "fim" only selects the mode: the value "html" asks for HTML and an empty one for raw output.
    // "corpo" is matched against the end of the output, so a row whose body leaves out the header
    // checks only what follows.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QByteArray>("corpo");    // after the store name
    QTest::addColumn<QByteArray>("fim");

    const QByteArray cabecalho = hex("1b40 1b4501") + linha("Pizzaria Teste") + hex("1b4502") + kFim;
    // The shared model 6 ending: a blank line, the ticket message between two alignment sequences,
    // three line ends and the final bytes.
    const QByteArray rodape6 = kFim + hex("1b6131") + linha("Volte sempre") + hex("1b6130") + kFim + kFim + kFim + hex("1b69");
    // The total comes from order 12345 and the rest from instalment 7. The instalment's date is
    // seeded as zero, yet the receipt shows the day of the pinned clock.
    QTest::newRow("parcela")
        << "parcela" << 12345 << 6 << "Volte sempre"
        << cabecalho + linha("Venda: 12345") + linha("Valor total: R$300.00")
               + linha("Valor parcela: R$100.00") + linha("Data pagamento da parcela: 15/03/26")
               + linha("Modo pagamento: Dinheiro") + rodape6
        << QByteArray();
    // With an empty message the text and its own line end vanish, but both alignment sequences are
    // still sent.
    QTest::newRow("parcela sem mensagem, Bematech")
        << "parcela" << 12345 << 3 << ""
        << linha("Modo pagamento: Dinheiro") + kFim + hex("1b6131 1b6130") + kFim + kFim
               + hex("0a0d0a0d1b69")
        << QByteArray();
    // modo 0 gives the "Adiantamento" title. The recipient, user 7, is inactive, so the name is
    // blank. "João" is printed as "Joao", and the ticket message does not appear although it is
    // set.
    QTest::newRow("vale adiantamento")
        << "vale" << 3 << 6 << "Volte sempre"
        << cabecalho + linha("Adiantamento (Vale)") + kFim + linha("Colaborador: ")
               + linha("Data :15/03/2026") + linha("Vale : R$ 50.00") + linha("Caixa : Joao Caixa")
               + kFim + kFim + kFim + kFim + hex("1b69")
        << QByteArray();
    // modo 1 switches the title to "Pagamento". Five line ends come before the final bytes here,
    // against four on model 6.
    QTest::newRow("vale pagamento, Bematech")
        << "vale" << 4 << 3 << "Volte sempre"
        << linha("Pagamento (Vale)") + kFim + linha("Colaborador: Maria Gerente")
               + linha("Data :15/03/2026") + linha("Vale : R$ 80.50") + linha("Caixa : Joao Caixa")
               + kFim + kFim + kFim + hex("0a0d0a0d1b69")
        << QByteArray();
    // An unknown id still prints a receipt: the title line and the date are empty and the value
    // falls back to 0.00, with no error raised.
    QTest::newRow("vale inexistente")
        << "vale" << 404 << 6 << "Volte sempre"
        << cabecalho + kFim + linha("Colaborador: ") + linha("Data :") + linha("Vale : R$ 0.00")
               + linha("Caixa : ") + kFim + kFim + kFim + kFim + hex("1b69")
        << QByteArray();
    // Payment 9 has a zero time, so the date falls back to the clock's 20:00. The job's comanda is
    // zero too, and no reprint line is expected.
    QTest::newRow("pagamento")
        << "entregador" << 9 << 6 << "Volte sempre"
        << cabecalho + linha("Nome: Maria Gerente") + kFim + linha("Valor: R$ 35.50") + kFim
               + linha("Caixa: joao") + linha("Data: 15/03/2026 20:00") + rodape6
        << QByteArray();
    // The same payment as the row above. The alignment sequences have no HTML counterpart, so the
    // message is a plain line here.
    QTest::newRow("pagamento html")
        << "entregador" << 9 << 6 << "Volte sempre"
        << QByteArray("<strong>Pizzaria Teste<br></strong><br>Nome: Maria Gerente<br><br>Valor: R$ 35.50"
                      "<br><br>Caixa: joao<br>Data: 15/03/2026 20:00<br><br>Volte sempre<br>"
                      "<br><br><br>")
        << QByteArray("html");
}

void TstRelatoriosImpressao::recibos()
{
    QFETCH(QString, tipo);
    QFETCH(int, id);
    QFETCH(int, modelo);
    QFETCH(QString, mensagem);
    QFETCH(QByteArray, corpo);
    QFETCH(QByteArray, fim);

    // Set after init() has put the default back, so the change lasts for this row only.
    gMensagemTicket = mensagem;
    const bool html = fim == "html";
    // The three renderers share one signature, which lets a single function pointer serve all the
    // rows.
    Renderizador r = tipo == QLatin1String("parcela") ? montarImpressaoParcela
        : tipo == QLatin1String("vale")               ? montarImpressaoVale
                                                      : montarImpressaoPagtoEntregador;
    // The instalment job carries the order in `pedido` and the instalment in `nummesa`.
    const QByteArray saida = tipo == QLatin1String("parcela") ? renderizar(r, id, modelo, html, 7)
                                                              : renderizar(r, id, modelo, html);
    QVERIFY2(saida.endsWith(corpo), qPrintable(saida.toHex(' ') + "\n" + corpo.toHex(' ')));
}

void TstRelatoriosImpressao::reciboReimpresso_data()
{
    QTest::addColumn<qint64>("pedidoEm");   // the job's moment, in `comanda`
    QTest::addColumn<QByteArray>("linhas");

    // Payment 10 is stored at 18:00:40. The rows place the job before it, well after it, and after
    // it but within the same minute.
    const qint64 pago = kPagamento.toSecsSinceEpoch();
    const QByteArray data = linha("Data: 15/03/2026 18:00");
    // The receipt is asked for before the payment is written.
    QTest::newRow("recibo do pagamento") << pago - 3 << data;
    // A job later than the payment gets a second line with the job's own time, while "Data" keeps
    // the time of the payment.
    QTest::newRow("reimpressao") << kAgora.toSecsSinceEpoch()
                                 << data + linha("Reimpressao: 15/03/2026 20:00");
    // The job is at 18:00:50, ten seconds after the payment. Both lines print 18:00, so the
    // comparison has to use seconds and not the printed text.
    QTest::newRow("reimpressao no mesmo minuto") << pago + 10
                                                 << data + linha("Reimpressao: 15/03/2026 18:00");
}

void TstRelatoriosImpressao::reciboReimpresso()
{
    QFETCH(qint64, pedidoEm);
    QFETCH(QByteArray, linhas);

    // The job's moment travels in comanda, the last argument.
    const QByteArray saida = renderizar(montarImpressaoPagtoEntregador, 10, 6, false, 0, pedidoEm);
    // The tail follows at once: one feed, then the centred message.
    const QByteArray trecho = linha("Caixa: joao") + linhas + kFim + hex("1b6131");
    // The match includes the line before and the bytes after, so an unexpected reprint line in the
    // first row would break it.
    QVERIFY2(saida.contains(trecho), qPrintable(saida.toHex(' ') + "\n" + trecho.toHex(' ')));
}

void TstRelatoriosImpressao::lerVendasCategoria_data()
{
    // Different opening and closing times choose the bounded statement and equal ones the
    // statement without an end. The values 1 and 2 are far from any seeded sale, so using them as
    // limits would give wrong counts.
    QTest::addColumn<int>("sessao");
    QTest::addColumn<qint64>("abertura");
    QTest::addColumn<qint64>("fechamento");
    QTest::addColumn<QStringList>("linhas");

    // Bounded by the session's own row: the times given only choose the statement.
    QTest::newRow("assinada") << 1 << qint64(1) << qint64(2)
                              << QStringList{"Salgada|Grande|1", "Refri|Lata|3"};
    // Without an end the later sales join in: two halves plus three halves make 2.5, and three
    // colas plus one make 4. The five and seven colas of orders 6 and 7 stay out because of their
    // status.
    QTest::newRow("tempos iguais: sem fim") << 1 << qint64(5) << qint64(5)
                                            << QStringList{"Salgada|Grande|2.5", "Refri|Lata|4"};
    // The last seeded sale is at 18:45:30, before session 2 opens at 19:00, so the query succeeds
    // with no rows.
    QTest::newRow("sessao aberta") << 2 << kAberturaAberta << kAberturaAberta << QStringList{};
    QTest::newRow("sessao desconhecida") << 99 << qint64(0) << qint64(0) << QStringList{};
}

void TstRelatoriosImpressao::lerVendasCategoria()
{
    QFETCH(int, sessao);
    QFETCH(qint64, abertura);
    QFETCH(qint64, fechamento);
    QFETCH(QStringList, linhas);

    QSqlQueryModel model;
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class.
    QVERIFY(::lerVendasCategoria(nullptr, sessao, abertura, fechamento, &model));
    QStringList lidas;
    // Each total goes through double and QString::number, so 1 and 1.0 read the same and the check
    // doesn't depend on the column's type.
    for (int r = 0; r < model.rowCount(); ++r)
        lidas << QStringLiteral("%1|%2|%3").arg(model.index(r, 0).data().toString(),
                                                model.index(r, 1).data().toString(),
                                                QString::number(model.index(r, 2).data().toDouble()));
    QCOMPARE(lidas, linhas);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Total"));

    // Also checks the positions the closing query promises: opening time in column 1, closing time
    // in column 2, and the heading of column 3.
    QSqlQueryModel sessaoModel;
    QVERIFY(lerFechamentoCaixa(nullptr, 1, &sessaoModel));
    QCOMPARE(sessaoModel.index(0, 1).data().toLongLong(), kAbertura);
    QCOMPARE(sessaoModel.index(0, 2).data().toLongLong(), kFechamento);
    QCOMPARE(sessaoModel.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data Abertura"));
}

void TstRelatoriosImpressao::vendasCategoria()
{
    // Two jobs for the same session, one per output mode. The raw printer's job is queued first,
    // so row 0 is raw and row 1 is HTML.
    const int id = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("m6"));
    QueryUtility::InsertFilaImpressao(nullptr, id, 1, QString(), 12, 0, 0, QString());
    const int idHtml = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("sistema"));
    QueryUtility::InsertFilaImpressao(nullptr, idHtml, 1, QString(), 12, 0, 0, QString());
    QSqlQueryModel fila;
    QueryUtility::LerFilaImpressao(nullptr, kHost, &fila);
    QCOMPARE(fila.rowCount(), 2);

    // The renderer appends to the bytes it is given, so "antes|" must come out first and
    // unchanged. The body uses bare \n line breaks; kFim appears only in the tail.
    const QByteArray cru = montarImpressaoVendasCategoria(nullptr, &fila, 0, QString(), QString(), 1,
                                                          "antes|", false);
    const QByteArray esperado = QByteArray("antes|") + hex("1b2130 1b4501")
        + QStringLiteral("Relatório por Categoria\nData: 15/03/2026\n\n").toUtf8() + hex("1b4502 1b2102")
        + "Categoria (tamanho):quant.\nSalgada (Grande): 1\nRefri (Lata): 3\n" + kFim + kFim + kFim + kFim
        + hex("1b69");
    QCOMPARE(cru.toHex(' '), esperado.toHex(' '));

    // Row 1 belongs to the "sistema" printer. The empty starting buffer makes the whole result
    // comparable.
    const QByteArray html = montarImpressaoVendasCategoria(nullptr, &fila, 1, QString(), QString(), 1,
                                                           QByteArray(), true);
    const QByteArray esperadoHtml = QStringLiteral(
        "<font size='4'><strong>Relatório por Categoria<br>Data: 15/03/2026<br><br></strong>"
        "<font size='3'>Categoria (tamanho):quant.<br>Salgada (Grande): 1<br>Refri (Lata): 3<br><br><br><br><br>")
        .toUtf8();
    QCOMPARE(QString::fromUtf8(html), QString::fromUtf8(esperadoHtml));

    // An unsigned session counts everything since its opening: 2.5 pizzas round up to 3.
    QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set horario=hor_abertura where id_fechacaixa=1")));
    // Reuses the queue model read earlier; only the session row has changed, and the report picks
    // up the new state from the database.
    const QByteArray aberta = montarImpressaoVendasCategoria(nullptr, &fila, 0, QString(), QString(), 1,
                                                             QByteArray(), false);
    // The closing time is put back before the result is checked, so a failed check cannot leave
    // session 1 open for the tests that follow.
    QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set horario=%1 where id_fechacaixa=1")
                           .arg(kFechamento)));
    QVERIFY2(aberta.contains("Salgada (Grande): 3\nRefri (Lata): 4\n"), aberta.constData());
}

void TstRelatoriosImpressao::pelaFila_data()
{
    // "tipo" is the job type by which the manager picks a renderer, and "copias" how many times
    // the ticket must appear in the captured file.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("numMesa");
    QTest::addColumn<int>("copias");

    QTest::newRow("pagamento de entregador") << 6 << 9 << 0 << 2;
    // As in recibos(), the order goes in pedido and instalment 7 in numMesa.
    QTest::newRow("parcela") << 8 << 12345 << 7 << 1;
    QTest::newRow("vale") << 9 << 3 << 0 << 2;
    QTest::newRow("fechamento de caixa") << 10 << 1 << 0 << 1;
    QTest::newRow("vendas por categoria") << 12 << 1 << 0 << 1;
}

void TstRelatoriosImpressao::pelaFila()
{
    QFETCH(int, tipo);
    QFETCH(int, pedido);
    QFETCH(int, numMesa);
    QFETCH(int, copias);

    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // Points the captured output at a temporary folder that is removed when the test ends. It must
    // be set before the manager runs.
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(pasta.path()));
    // The printer's path, lpt1, becomes the name of the captured file read at the end.
    QVERIFY(m_db->exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname,"
                                      " path, fabricante) values ('arquivo','arquivo','caixa1','lpt1',6)")));
    const int id = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("arquivo"));
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, id, pedido, QString(), tipo, numMesa, 0, QString()));

    // The same job rendered directly: one copy.
    QSqlQueryModel fila;
    // Read before the manager runs, since the manager empties the queue.
    QueryUtility::LerFilaImpressao(nullptr, kHost, &fila);
    QByteArray via;
    // Must agree with the types in pelaFila_data(): any type without a case of its own is rendered
    // as the category report. gLojaNome is passed so that the store name matches what the manager
    // prints.
    switch (tipo) {
    case 6: via = montarImpressaoPagtoEntregador(nullptr, &fila, 0, gLojaNome, QString(), false); break;
    case 8: via = montarImpressaoParcela(nullptr, &fila, 0, gLojaNome, QString(), false); break;
    case 9: via = montarImpressaoVale(nullptr, &fila, 0, gLojaNome, QString(), false); break;
    case 10: via = montarImpressaoFechamentoCaixa(nullptr, &fila, 0, gLojaNome, QString(), false); break;
    default: via = montarImpressaoVendasCategoria(nullptr, &fila, 0, gLojaNome, QString(), 1, {}, false);
    }

    gTipoUsuario = 4;
    gTemImpressora = true;
    GerenciadorImpressao gerenciador;
    // The job must be fully handled when this returns, because the queue count and the file are
    // checked straight away with no event loop in between.
    gerenciador.mgrPrinters();
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 0);
    QFile arquivo(pasta.filePath(QStringLiteral("lpt1")));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    // The copies must follow one another with nothing between them. The pinned clock gives both
    // renderings the same print time, so they can be compared exactly.
    QCOMPARE(arquivo.readAll().toHex(' '), via.repeated(copias).toHex(' '));
    // Each row inserts this printer again, so it is removed to keep the lookup by name down to a
    // single match.
    QVERIFY(m_db->exec(QStringLiteral("delete from impressoras where nome_sistema='arquivo'")));
    qunsetenv("PDV_PASTA_CAPTURA");
}

QTEST_MAIN(TstRelatoriosImpressao)
#include "tst_relatoriosimpressao.moc"
