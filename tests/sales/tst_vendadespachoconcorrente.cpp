// The Delivery/Retirada list read, then another station cancels, pays,
// dispatches or changes one of its orders (before the dispatch or while it
// runs): dispatched from the stale list, that order is left as the other
// station wrote it and the cashier is told which; the other order of the
// same dispatch goes out whole.

#include "core/globais.h"
#include "data/conexao.h"
#include "messaging/telegrambot.h"
#include "orders/textospedido.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/linhasconsulta.h"
#include "support/modaldriver.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Every time in the test falls on this day, so the clock alone tells who wrote a timestamp: orders
// enter at 11:00, the other station writes at 13:00 or 13:05, and the screen's session stands at
// 13:07.
const QDate kHoje(2026, 3, 10);

// Gives the epoch seconds, in local time, that the time columns hold. as(13, 7) is the instant
// init() gives the session, so it is the dispatch time expected on an order that goes out.
qint64 as(int hora, int minuto = 0)
{
    return QDateTime(kHoje, QTime(hora, minuto)).toSecsSinceEpoch();
}

// Scans column 0, which holds the order id, and returns -1 when the order is not listed. Callers
// must test for that before building an index from the result.
int linhaDe(const QAbstractItemModel *m, int id)
{
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toInt() == id)
            return i;
    return -1;
}

// An order as the figures see it: status, total, payment kind, courier,
// courier id, dispatch time, cashier, then the sum of its payments, its
// courier money rows (payment>courier) and its lines.
QString estado(int idPedido)
{
    // concat_ws skips NULL arguments, which would shift the fields after them, so the two
    // subqueries that can come back NULL are coalesced: no payments reads as 0 and no courier rows
    // as an empty field.
    const QStringList t = textosConsulta(
        QStringLiteral(
            "select concat_ws('|', status, total, pagamento, user_entrega, id_entrega,"
            " horario_entrega, user_caixa,"
            " (select coalesce(sum(valor), 0) from formapagto f where f.id_pedido=p.id_pedido),"
            " (select coalesce(group_concat(concat(t.id_formapagto, '>', t.id_entrega)"
            " order by t.id_formapagto), '') from transferencia t where t.id_pedido=p.id_pedido),"
            " (select count(*) from pedido_detalhe d where d.id_pedido=p.id_pedido))"
            " from pedido p where id_pedido=%1")
            .arg(idPedido));
    // A missing order gives "-", which matches no expected state, so a deleted order fails the
    // comparison.
    return t.value(0, QStringLiteral("-"));
}

// Everything stored of order 1002.
QList<QVariantList> guardado()
{
    // Takes whole rows, so it also catches changes that estado() cannot show, such as a line's
    // note, the old status, who cancelled or the installments.
    QList<QVariantList> todas;
    for (const char *sql : {"select * from pedido where id_pedido=1002",
                            "select * from formapagto where id_pedido=1002",
                            "select * from transferencia where id_pedido=1002 order by id_transf",
                            "select * from parcelamento where id_pedido=1002",
                            "select * from pedido_detalhe where id_pedido=1002"})
        todas += linhas(QString::fromLatin1(sql));
    return todas;
}

} // namespace

// A single data-driven test in which each row is one write by the other station. The database, the
// local Telegram server and the bot are built once; the orders are inserted again by init() before
// each row, since every row alters them.
class TstVendaDespachoConcorrente : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outraEstacao_data();
    void outraEstacao();

private:
    FixtureVenda m_venda;
    // Borrowed from m_venda, and set only once its iniciar() has succeeded.
    TestDatabase *m_db = nullptr;
    std::unique_ptr<ServidorTelegram> m_api;
    // Declared after m_api so that it is destroyed first: the bot was built with that server's
    // address.
    std::unique_ptr<Telegram::Bot> m_bot;
};

void TstVendaDespachoConcorrente::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY2(carregarEntregadoresFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{"insert into config (tag, valor) values (63, 'CEPNOVO')",
                                   "delete from defmesa"}));
    // The server has to be up before the bot is created, because the bot takes its url() at
    // construction.
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    m_bot.reset(new Telegram::Bot(QStringLiteral("123:abc"), false, 0, 0, nullptr, m_api->url()));
}

// Order 1002 (kitchen, 70.00 in cash with change for 100) is the one the
// other station touches; 1008 (ready, 40.00 by card, no cashier yet) goes
// out with it.
void TstVendaDespachoConcorrente::init()
{
    // Cash order 1002 carries payment 501, with 100 handed over for 70, so a courier would take 30
    // in change. Order 1008 is paid by card and starts with an empty cashier, which lets the test
    // see the dispatch fill it in.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from pedido_detalhe", "delete from formapagto",
        "delete from transferencia", "delete from parcelamento",
        QStringLiteral(
            "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco,"
            " user_entrada, user_caixa, id_caixa, user_entrega, total, entrega, horario,"
            " nickname, obsfinal, correlationid, cpf) values"
            " (1002, 2, 1, 40, 41, 'caio', 'caio', 3, '', 70, 5, %1, '', 'sem troco', '', ''),"
            " (1008, 4, 2, 40, 41, 'caio', '', 0, '', 40, 4, %1, '', 'casa 2', '', '')")
            .arg(as(11)),
        "insert into formapagto (id_formapagto, id_pedido, valor, troco, modopagto) values"
        " (501, 1002, 70, 100, 1), (503, 1008, 40, 0, 2)",
        "insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago)"
        " values (40, 1002, 1, 10, 0, 0)",
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, obs)"
        " values (1002, 5, 100, 2, 35, 1, ''), (1008, 5, 100, 1, 40, 1, '')"}));
    m_venda.sessao(QDateTime(kHoje, QTime(13, 7)));
    // The same token the bot was built with in initTestCase().
    gTokenTelegram = QStringLiteral("123:abc");
    m_api->limpar();
}

void TstVendaDespachoConcorrente::cleanup()
{
    m_venda.limpar();
    // Qt Test runs cleanup() even after a failed check, so the global token does not outlive the
    // row that set it.
    gTokenTelegram.clear();
}

void TstVendaDespachoConcorrente::outraEstacao_data()
{
    QTest::addColumn<QStringList>("outra");     // the other station's write, one transaction
    QTest::addColumn<bool>("emCurso");          // committed while the dispatch waits on it
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("motivo");        // empty: 1002 goes out too
    QTest::addColumn<QString>("depois");        // estado(1002) once the other station wrote

    // Cancelling removes the payment, courier and installment rows but keeps the order's lines.
    // That is why the expected state ends in a payment sum of 0.00, an empty courier field and
    // still one line.
    const QStringList cancelar{
        "update pedido set oldstatus=status, status=32, user_admin='Bia Gerente', id_admin=2"
        " where id_pedido=1002",
        "delete from formapagto where id_pedido=1002",
        "delete from transferencia where id_pedido=1002",
        "delete from parcelamento where id_pedido=1002"};
    const QString cancelado = QStringLiteral("32|70.00|1||0|0|caio|0.00||1");
    QTest::newRow("cancelado, ao balcão") << cancelar << false << "Balcão"
                                          << "Pedido cancelado em outra estação!" << cancelado;
    QTest::newRow("cancelado durante o despacho")
        << cancelar << true << "moto" << "Pedido cancelado em outra estação!" << cancelado;
    // Status, total and payment sum stay at 2, 70.00 and 70.00; only the payment kind goes from 1
    // to 2, so this row shows that a change of payment alone holds the order back.
    QTest::newRow("pago no cartão")
        << QStringList{QStringLiteral("update pedido set pagamento=2, horario_quitacao=%1"
                                      " where id_pedido=1002").arg(as(13)),
                       "update formapagto set modopagto=2, troco=0 where id_pedido=1002"}
        << false << "moto" << "Pagamento do pedido registrado em outra estação!"
        << "2|70.00|2||0|0|caio|70.00||1";
    // The courier row carries 30, the change for 100 on a bill of 70, and is tied to payment 501.
    // It reads as 501>9 in the state, courier 9 being zeca.
    const QStringList paraZeca{
        QStringLiteral("update pedido set status=8, user_entrega='zeca', id_entrega=9,"
                       " horario_entrega=%1 where id_pedido=1002").arg(as(13, 5)),
        QStringLiteral("insert into transferencia (id_caixa, id_entrega, id_formapagto,"
                       " id_pedido, valor, total, horario) values (3, 9, 501, 1002, 30, 70, %1)")
            .arg(as(13, 5))};
    const QString comZeca = QStringLiteral("8|70.00|1|zeca|9|%1|caio|70.00|501>9|1").arg(as(13, 5));
    QTest::newRow("despachado a outro entregador")
        << paraZeca << false << "moto" << "Pedido já despachado em outra estação!" << comZeca;
    // The same write with the counter as destination: the order must keep status 8 and zeca, not
    // be turned into a counter order with status 1.
    QTest::newRow("despachado durante o despacho")
        << paraZeca << true << "Balcão" << "Pedido já despachado em outra estação!" << comZeca;
    // Sent to the counter, the order has a name in user_entrega but courier id 0 and no courier
    // rows. It must still count as dispatched, although nobody is carrying it.
    QTest::newRow("mandado ao balcão")
        << QStringList{QStringLiteral("update pedido set status=1, user_entrega='Balcão',"
                                      " entrega=0, horario_entrega=%1 where id_pedido=1002")
                           .arg(as(13, 5))}
        << false << "moto" << "Pedido já despachado em outra estação!"
        << QStringLiteral("1|70.00|1|Balcão|0|%1|caio|70.00||1").arg(as(13, 5));
    QTest::newRow("finalizado") << QStringList{"update pedido set status=16 where id_pedido=1002"}
                                << false << "moto" << "Pedido finalizado em outra estação!"
                                << "16|70.00|1||0|0|caio|70.00||1";
    // The new line of 12 takes the total from 70 to 82 and the line count from 1 to 2, while the
    // payment sum stays at 70.00.
    QTest::newRow("item lançado")
        << QStringList{"insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao, obs) values (1002, 5, 200, 1, 12, 1, '')",
                       "update pedido set total=82 where id_pedido=1002"}
        << true << "moto" << "Pedido alterado em outra estação!" << "2|82.00|1||0|0|caio|70.00||2";
    // The total as it was: only a line's note changed.
    QTest::newRow("observação do item")
        << QStringList{"update pedido_detalhe set obs='sem cebola' where id_pedido=1002"} << false
        << "moto" << "Pedido alterado em outra estação!" << "2|70.00|1||0|0|caio|70.00||1";
    // The kitchen moving it on is no reason to hold it back.
    QTest::newRow("pronto na cozinha")
        << QStringList{"update pedido set status=4 where id_pedido=1002"} << true << "moto" << ""
        << QStringLiteral("8|70.00|1|moto|8|%1|caio|70.00|501>8|1").arg(as(13, 7));
}

// Loads the list, lets the other station write, then dispatches both selected orders from the list
// as it was read. The checks afterwards cover the boxes shown, both orders in the database, the
// courier's messages and the refreshed list.
void TstVendaDespachoConcorrente::outraEstacao()
{
    QFETCH(QStringList, outra);
    QFETCH(bool, emCurso);
    QFETCH(QString, destino);
    QFETCH(QString, motivo);
    QFETCH(QString, depois);
    const bool balcao = destino == QStringLiteral("Balcão");

    auto v = m_venda.tela();
    v->bot = m_bot.get();
    // This click reads the list. Whatever the other station writes from here on is unknown to it.
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QTableView *lista = filho<QTableView>(v.get(), "tableView_buscapedido");
    for (int id : {1002, 1008}) {
        const int linha = linhaDe(lista->model(), id);
        QVERIFY(linha >= 0);
        // The plain Select flag adds to the selection; one that clears first would leave only 1008
        // selected.
        lista->selectionModel()->select(lista->model()->index(linha, 0),
                                        QItemSelectionModel::Select);
    }

    GravacaoConcorrente estacao(*m_db, outra);
    const qlonglong sessao = m_db->valor("select connection_id()").toLongLong();
    // Given this connection's id, the other station can commit while the dispatch waits on it.
    // With 0 there is no session to wait for, and its write is finished below, before the dispatch
    // starts.
    QVERIFY2(estacao.iniciar(emCurso ? sessao : 0), qPrintable(estacao.erro()));
    QList<QVariantList> antes;
    if (!emCurso) {
        QVERIFY2(estacao.terminar(), qPrintable(estacao.erro()));
        // Proves that the other station's write really landed before the dispatch, so that the
        // same comparison at the end speaks of the dispatch alone.
        QCOMPARE(estado(1002), depois);
        antes = guardado();
    }

    ModalDriver driver;
    // Answers are scripted before the dispatch because its boxes are modal: the confirmation comes
    // first, then the notice about 1002 if the row expects one.
    driver.responderTexto(QStringLiteral("Sim"));
    bool emTransacao = false;
    if (!motivo.isEmpty())
        driver.responderDialogo([&](QWidget *w) {
            // Read while the box is on the screen, since a transaction left open there would hold
            // its locks until the cashier answered. The value is checked after the dispatch
            // returns.
            emTransacao = Conexao::transacaoAberta();
            auto *caixa = qobject_cast<QMessageBox *>(w);
            // A failing QVERIFY here leaves only the lambda; the test function itself goes on.
            QVERIFY(caixa);
            caixa->button(QMessageBox::Ok)->click();
        });
    auto *combo = filho<QComboBox>(v.get(), "comboBox_entregador");
    combo->setCurrentIndex(combo->findText(destino));
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is raised by hand with the courier's name.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, destino));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(estacao.terminar(), qPrintable(estacao.erro()));

    QStringList textos{QStringLiteral("Entregas para %1\nConfirma?").arg(destino)};
    if (!motivo.isEmpty())
        textos << motivo + QStringLiteral("\nPedido 1002 não despachado.");
    QCOMPARE(driver.textos(), textos);
    // The first title belongs to the confirmation. What remains must be the single notice, or
    // nothing when both orders go out.
    QCOMPARE(driver.titulos().mid(1),
             motivo.isEmpty() ? QStringList() : QStringList{QStringLiteral("Entregador")});
    QVERIFY(!emTransacao);

    // 1002 as the other station left it, or dispatched with the other.
    QCOMPARE(estado(1002), depois);
    // The full rows were saved only when the write came before the dispatch, and they must match
    // only if 1002 was held back.
    if (!emCurso && !motivo.isEmpty())
        QCOMPARE(guardado(), antes);
    // Order 1008 goes out whichever way 1002 went: status 1 at the counter, or status 8 with
    // courier 8 and a courier row for payment 503. Both fill in the cashier and 13:07.
    QCOMPARE(estado(1008), balcao ? QStringLiteral("1|40.00|2|Balcão|0|%1|caio|40.00||1").arg(as(13, 7))
                                  : QStringLiteral("8|40.00|2|moto|8|%1|caio|40.00|503>8|1").arg(as(13, 7)));
    // Going to the counter drops the delivery fee of 4 to zero; with a courier it stays.
    QCOMPARE(m_db->valor("select entrega from pedido where id_pedido=1008").toDouble(),
             balcao ? 0.0 : 4.0);

    // The courier hears of what he takes, and only of that.
    QStringList avisos;
    for (const ServidorTelegram::Mensagem &m : m_api->mensagens())
        avisos << m.texto;
    QStringList esperados;
    // Nobody is notified for the counter, so there the expected list stays empty.
    if (!balcao) {
        if (motivo.isEmpty())
            esperados << montaTextoPedido(nullptr, 1002, QString(), QString(),
                                          QStringLiteral("sem troco"), as(11), true);
        esperados << montaTextoPedido(nullptr, 1008, QString(), QString(),
                                      QStringLiteral("casa 2"), as(11), true);
    }
    // Both lists are sorted because the order in which the messages arrive is not part of the
    // rule.
    avisos.sort();
    esperados.sort();
    QCOMPARE(avisos, esperados);

    // The list shows 1002 as it is now.
    const int linha = linhaDe(v->modelPedidos, 1002);
    // The order may have left the list, which is accepted. If it is still there, column 1 must
    // hold the status, the first field of the expected state: 2 from
    // "2|82.00|1||0|0|caio|70.00||2".
    if (linha >= 0)
        QCOMPARE(v->modelPedidos->index(linha, 1).data().toInt(),
                 depois.section(QLatin1Char('|'), 0, 0).toInt());
}

QTEST_MAIN(TstVendaDespachoConcorrente)
#include "tst_vendadespachoconcorrente.moc"
