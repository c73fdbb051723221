// Online orders accepted for a table, as the table's printed bill shows them:
// each order's products stay apart from the other order's, every line with
// its amount, the amounts adding up to the items' sum.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_mesas.h"
#include "data/tiposimpressao.h"
#include "online/confirmacaoonline.h"
#include "online/importacaoonline.h"
#include "printing/ticketpedido.h"
#include "support/impressorateste.h"
#include "support/pedidosonlinefixture.h"
#include "support/testdatabase.h"

#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

namespace {

using Item = DocumentoPedidosOnline::Item;

// Must equal the hostname of the printer row written in initTestCase(), because the print queue is
// read by host.
const QString kHost = QStringLiteral("caixa1");
const QDateTime kAgora(QDate(2026, 3, 10), QTime(19, 30));
const int kMesa = 5;

// The usual test customer plus the table, written as a JSON number. Both orders of a test use it,
// so they ask for the same table.
QJsonObject clienteDaMesa()
{
    QJsonObject cliente = DocumentoPedidosOnline::cliente();
    cliente.insert("mesa", kMesa);
    return cliente;
}

} // namespace

class TstContaMesaOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void doisPedidos_data();
    void doisPedidos();

private:
    // Accepts the imported order with this external number for the table. Returns false if the
    // order is not found or the acceptance is not recorded. idPedidoMesa is written in either case
    // and must not be null.
    bool aceitar(const QString &correlationId, int *idPedidoMesa);
    // Prints the bill of the given table order into memory and returns its lines. An empty list
    // means that some step on the way failed.
    QStringList conta(int idPedidoMesa);

    std::unique_ptr<TestDatabase> m_db;
};

void TstContaMesaOnline::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
    // The printer must exist before a bill can be queued: conta() finds it by the name m6, and the
    // queue is then read for the host caixa1.
    QVERIFY(m_db->exec(QStringList{
        "insert into loja (id_loja, nome) values (1,'Pizzaria')",
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante)"
        " values ('m6','m6','caixa1','COM9',6)"}));
    gHostName = kHost;
    gTipoLoja = 0;
}

void TstContaMesaOnline::cleanupTestCase()
{
    m_db.reset();
}

void TstContaMesaOnline::init()
{
    // Stock control is switched off for all products, so no acceptance here can be refused for
    // lack of stock. The print queue is emptied as well, because conta() accepts only a queue with
    // exactly one row.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from pedido_detalhe", "delete from formapagto",
        "delete from transferencia", "delete from mesa", "delete from defmesa",
        "delete from fila_impressao", "update estoque set controle=0, quant=100"}));
    QVERIFY(m_db->exec(QStringLiteral("insert into defmesa (numero, nummesa, apelido)"
                                      " values (%1, '%1', '%1')").arg(kMesa)));
    // Opened before the orders arrive. Both acceptances then find the same open order to put their
    // lines on.
    QVERIFY(QueryUtility::AbrirMesa(kMesa));
    Relogio::fixar(kAgora);
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    // Global state of the integration, cleared so that a failure in one row cannot reach the next;
    // doisPedidos() checks gIfoodEstado again after the import.
    gIfoodEstado = 0;
    erroIntegracaoPedido = 0;
}

void TstContaMesaOnline::cleanup()
{
    Relogio::liberar();
}

bool TstContaMesaOnline::aceitar(const QString &correlationId, int *idPedidoMesa)
{
    ConfirmacaoOnline c;
    // An order that is not there reads as id 0, which the return value below turns into a failure.
    c.idPedido = m_db->valor(QStringLiteral("select id_pedido from pedido where correlationid='%1'")
                                 .arg(correlationId))
                     .toInt();
    // Takes the total the import stored instead of a fixed number, as the data rows have different
    // sums.
    c.total = m_db->valor(QStringLiteral("select total from pedido where id_pedido=%1").arg(c.idPedido))
                  .toDouble();
    c.statusVisto = 128;
    c.novoStatus = 1;
    c.mesa = QString::number(kMesa);
    c.idUsuario = 3;
    const ResultadoConfirmacao r = gravarConfirmacaoOnline(c);
    *idPedidoMesa = r.idPedidoMesa;
    return c.idPedido > 0 && r.estado == ResultadoConfirmacao::Gravado;
}

QStringList TstContaMesaOnline::conta(int idPedidoMesa)
{
    const int idImpressora = QueryUtility::LerIdImpressora(nullptr, QStringLiteral("m6"));
    if (!QueryUtility::InsertFilaImpressao(nullptr, idImpressora, idPedidoMesa, QString(),
                                           TipoImpressao::ContaMesa, kMesa, 0, QString()))
        return {};
    // Exactly one row must be waiting. With more than one, the ticket built from the model could
    // belong to another bill.
    QSqlQueryModel fila;
    if (!QueryUtility::LerFilaImpressao(nullptr, kHost, &fila) || fila.rowCount() != 1)
        return {};
    QByteArray saida;
    const bool lido = montarTicketPedido(nullptr, 0, &fila, QStringLiteral("Pizzaria"),
                                         fila.index(0, 10).data().toString(), 1, &saida, false,
                                         QStringLiteral("Rua A, 10"), QStringLiteral("1133334444"),
                                         QString());
    // Clears the queue before the result is returned, whether or not the ticket could be built, so
    // the job does not wait for a later call.
    m_db->exec(QStringLiteral("delete from fila_impressao"));
    return lido ? linhasTicket(saida) : QStringList();
}

void TstContaMesaOnline::doisPedidos_data()
{
    // Items of the first and of the second order: price code, "time", tipo.
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<bool>("juntos");    // both orders in one document
    QTest::addColumn<int>("pizzas");     // printed "1/2" flavour lines
    QTest::addColumn<QString>("soma");   // the items' sum

    // Each case runs twice, with the orders in two documents and together in one, since the
    // grouping must hold in both.
    for (bool juntos : {false, true}) {
        const char *modo = juntos ? ", um documento" : "";
        QTest::addRow("lata e lata%s", modo) << "20:1" << "20:1" << juntos << 0 << "12.00";
        // The pizza counts once, at its dearer flavour: 45.00 and not 45.00 plus 35.00. With the
        // two cans at 6.00 the sum is 57.00. Its two flavours give the 2 printed "1/2" lines.
        QTest::addRow("pizza e lata%s", modo) << "10:1,12:1,20:2" << "20:1" << juntos << 2 << "57.00";
        QTest::addRow("lata e pizza%s", modo) << "20:1" << "10:1,12:1" << juntos << 2 << "51.00";
        // Two pizzas of 45.00 make 90.00, with four flavour lines. The shared time 1 would be
        // enough to mix them if the orders were not kept apart.
        QTest::addRow("pizza e pizza%s", modo) << "10:1,12:1" << "10:1,11:1" << juntos << 4 << "90.00";
        QTest::addRow("duas latas e pizza%s", modo)
            << "20:1,20:2" << "20:1,10:2,12:2" << juntos << 2 << "63.00";
    }
}

// Two orders of the online service for the same table, both accepted: the
// bill prints each product once with its amount, a pizza's flavours together.
void TstContaMesaOnline::doisPedidos()
{
    QFETCH(QString, primeiro);
    QFETCH(QString, segundo);
    QFETCH(bool, juntos);
    QFETCH(int, pizzas);
    QFETCH(QString, soma);

    const auto itens = [](DocumentoPedidosOnline &d, const QString &lista) {
        // Turns the list into items: code 20 costs 6.00, code 10 costs 45.00 and the other codes
        // 35.00. The sums in the data table rest on these prices.
        for (const QString &i : lista.split(',')) {
            const QStringList partes = i.split(':');
            const QString preco = partes.at(0) == QLatin1String("20") ? QStringLiteral("6.00")
                : partes.at(0) == QLatin1String("10")                 ? QStringLiteral("45.00")
                                                                      : QStringLiteral("35.00");
            d.item(Item(partes.at(0), partes.at(1).toInt(), 0, 1, preco));
        }
    };
    DocumentoPedidosOnline d;
    d.pedido(DocumentoPedidosOnline::cabecalho(9001, "0.00"), clienteDaMesa());
    itens(d, primeiro);
    DocumentoPedidosOnline e;
    // A reference, not a copy: with juntos the second order is added to the first document, and e
    // stays empty and is not imported. Otherwise it goes into e and reaches the import as a
    // document of its own.
    DocumentoPedidosOnline &outro = juntos ? d : e;
    outro.pedido(DocumentoPedidosOnline::cabecalho(9002, "0.00"), clienteDaMesa());
    itens(outro, segundo);
    QVERIFY(importarPedidosOnline(d.documento()));
    if (!juntos)
        QVERIFY(importarPedidosOnline(e.documento()));
    QCOMPARE(gIfoodEstado, 0);

    int idPrimeiro = 0;
    int idSegundo = 0;
    QVERIFY(aceitar(QStringLiteral("9001"), &idPrimeiro));
    QVERIFY(aceitar(QStringLiteral("9002"), &idSegundo));
    QVERIFY(idPrimeiro > 0);
    // Equal ids show that the second acceptance added to the table's open order and did not start
    // another one.
    QCOMPARE(idSegundo, idPrimeiro);

    const QStringList linhas = conta(idPrimeiro);
    QVERIFY(!linhas.isEmpty());
    const QString mostradas = mostrarLinhas(linhas);

    // Every product's line ends with its quantity, unit and amount.
    static const QRegularExpression comValor(QStringLiteral("^(.*\\S)\\s+[0-9.]+x[0-9.]+\\s+([0-9.]+)$"));
    static const QRegularExpression somaItens(QStringLiteral("Soma dos itens:\\s*R\\$\\s*([0-9.]+)"));
    double impresso = 0;
    QString somaImpressa;
    int fracoes = 0;
    for (const QString &bruta : linhas) {
        const QString l = bruta.trimmed();
        const QRegularExpressionMatch s = somaItens.match(l);
        if (s.hasMatch())
            somaImpressa = s.captured(1);
        // Counted before the amount is looked for, because the loop goes on to the next line as
        // soon as an amount is found, and a flavour line may carry one.
        if (l.startsWith(QLatin1String("1/2 ")))
            ++fracoes;
        const QRegularExpressionMatch m = comValor.match(l);
        if (m.hasMatch()) {
            impresso += m.captured(2).toDouble();
            continue;
        }
        // A product's name with nothing after it: a line that lost its amount.
        QVERIFY2(!(l.contains(QLatin1String("Coca-Cola")) || l == QLatin1String("Refrigerante")),
                 qPrintable(QStringLiteral("linha sem valor: %1\n%2").arg(l, mostradas)));
    }
    // If the ticket has no sum line, somaImpressa is still empty and the comparison fails. The
    // whole ticket is shown as the message.
    QVERIFY2(somaImpressa == soma, qPrintable(mostradas));
    // The added amounts are turned into text with two decimals, so that small binary rounding
    // errors in the double do not matter.
    QVERIFY2(QString::number(impresso, 'f', 2) == soma, qPrintable(mostradas));
    QVERIFY2(fracoes == pizzas, qPrintable(mostradas));
}

QTEST_MAIN(TstContaMesaOnline)
#include "tst_contamesaonline.moc"
