// Settlement of a cashier's picked delivery orders: the payment list, the
// summary of the current order, the payment change and the finishing run.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/conexao.h"
#include "orders/acertopedido.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/gravacaoconcorrente.h"
#include "support/linhasconsulta.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The day all the orders are built around. The clock is fixed to it in init, so the results do not
// depend on when the tests run.
const QDate kHoje(2026, 3, 10);
const QString kOutra = QStringLiteral("outra-acerto");

// Seconds since the epoch for a full hour in local time, the form in which horario and data are
// stored. as(11) is 11:00 on kHoje, and as(0, kHoje.addDays(1)) is the midnight that ends it.
qint64 as(int hora, const QDate &dia = kHoje)
{
    return QDateTime(dia, QTime(hora, 0)).toSecsSinceEpoch();
}

// Reads through the second connection, so a change the dialog has not committed yet is not seen.
// Returns -1 when the query fails or no row matches. The column name is put into the text because
// a bound value cannot stand for a name.
int statusVisto(const QString &coluna, const QVariant &valor)
{
    QSqlQuery q(QSqlDatabase::database(kOutra));
    q.prepare(QStringLiteral("select status from pedido where %1=:v").arg(coluna));
    q.bindValue(QStringLiteral(":v"), valor);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Replaces the split dialog with an answer prepared by the test. A test fills divisao before
// clicking, and totais shows both the amount passed and, when it is empty, that the split was
// never asked for.
class AcertoTeste : public AcertoPedido
{
public:
    QList<double> totais;    // what the split dialog was given
    PagamentoDividido divisao;

protected:
    PagamentoDividido dividirPagamento(double total) override
    {
        totais << total;
        return divisao;
    }
};

// iFood's POS API on the stand-in, handing `token` to this station (none when
// empty); each status report is recorded as "<status> <token> <order id>
// <the order's committed status when it arrived>".
class IfoodAcerto
{
public:
    explicit IfoodAcerto(const QString &token)
    {
        // Must come before the assignments below, which it would otherwise wipe. gHostName is read
        // here too, so init has to have set it already.
        limparGlobaisIfood();
        gVersaoApiIfood = QStringLiteral("3");
        gIfoodAtivo = true;
        gIfoodHost = gHostName;
        // With an empty token the login is refused with 401, which lets a test see what the
        // settlement does when no token can be had.
        if (token.isEmpty())
            ifood.pos.rota("POST", "/oauth/token", 401, R"({"error":"invalid_client"})");
        else
            ifood.pos.rota("POST", "/oauth/token", 200, "{\"access_token\":\"" + token.toUtf8() + "\"}");
        // Only ifd-3 has a status route here. A test that expects or wants to catch a report on
        // another order adds its own, as finalizarPedidoDaLojaOnline does.
        ifood.pos.rota("POST", "/v1.0/orders/ifd-3/statuses/delivery", 200, "");
        QObject::connect(&ifood.pos, &ServidorHttp::recebido, [this](int n) {
            // The signal passes a count that starts at 1, while the list of requests starts at 0.
            const ServidorHttp::Pedido p = ifood.pos.pedidos().at(n - 1);
            // The leading slash gives an empty first part: "/v1.0/orders/ifd-3/statuses/delivery"
            // splits into "", "v1.0", "orders", "ifd-3", "statuses" and "delivery". So index 3 is
            // the order id and 5 the status. The size is tested before index 4 is read, and the
            // login path, with three parts, is dropped here.
            const QList<QByteArray> partes = p.caminho.split('/');
            if (partes.size() < 6 || partes.at(4) != "statuses")
                return;
            // mid(7) cuts "Bearer " off the header and leaves the token. The status is read from
            // the second connection at the moment the request arrives, so 16 in the record proves
            // that the order was committed before the marketplace was told.
            chamadas << QStringLiteral("%1 %2 %3 %4")
                            .arg(QString::fromUtf8(partes.at(5)),
                                 QString::fromUtf8(p.cabecalhos.value("authorization").mid(7)),
                                 QString::fromUtf8(partes.at(3)))
                            .arg(statusVisto(QStringLiteral("correlationid"), QString::fromUtf8(partes.at(3))));
        });
    }
    // The iFood settings are globals, so they are cleared again here; otherwise the next test
    // would still find iFood active.
    ~IfoodAcerto() { limparGlobaisIfood(); }

    MarketplaceIfood ifood;
    QStringList chamadas;
};

// A cell without an item reads as "<nulo>", which keeps it apart from a cell whose item has empty
// text.
QStringList textosLinha(QTableWidget *t, int linha)
{
    QStringList l;
    for (int c = 0; c < t->columnCount(); ++c)
        l << (t->item(linha, c) ? t->item(linha, c)->text() : QStringLiteral("<nulo>"));
    return l;
}

// Sorted by text, so the expected lists do not depend on the order in which the dialog fills its
// rows. For 1001 the payment of "20" therefore comes before the one of "50".
QList<QStringList> textosLista(QTableWidget *t)
{
    QList<QStringList> l;
    for (int r = 0; r < t->rowCount(); ++r)
        l << textosLinha(t, r);
    std::sort(l.begin(), l.end());
    return l;
}

// ocorrencia counts from 0 and picks among the rows of one order, which has a row per payment. It
// is lowered only when the id matches, since && skips it otherwise: with 1, the first matching row
// makes it 0 and the second is returned. Gives -1 when there are too few matches.
int linhaDe(QTableWidget *t, int id, int ocorrencia = 0)
{
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->text().toInt() == id && ocorrencia-- == 0)
            return r;
    return -1;
}

// Selecting a cell from code does not emit clicked, so the signal is sent by hand after the
// selection is in place. ClearAndSelect leaves this one cell selected, which the payment change
// requires.
void clicar(AcertoPedido *d, int linha, int coluna = 0)
{
    auto *t = filho<QTableWidget>(d, "tableWidget_lista");
    const QModelIndex i = t->model()->index(linha, coluna);
    t->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    emit t->clicked(i);
}

} // namespace

// init rebuilds the orders, payments, transfers and globals before every test and data row, so a
// test may finish, cancel or break them freely.
class TstAcertoPedido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void lista();
    void linhaAtual_data();
    void linhaAtual();
    void semPedidosAbertos();
    void finalizar_data();
    void finalizar();
    void finalizarComFalha();
    void finalizarPedidoDaLojaOnline();
    void finalizarComPedidoDeCancelamento();
    void alterarPagtoRecusas_data();
    void alterarPagtoRecusas();
    void alterarPagto();
    void alterarPagtoComFalha();
    void outraEstacao_data();
    void outraEstacao();

private:
    std::unique_ptr<AcertoTeste> abrir(const QVariantList &ids, int atual = 0);

    std::unique_ptr<TestDatabase> m_db;
    // Members rather than locals because setDados receives their addresses: they have to outlive
    // the dialog that a test holds.
    QVariantList m_ids;
    QDateTime m_inicio, m_fim;
};

void TstAcertoPedido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    // The made-up users come first, then the courier 8 and the card brand 3 that the orders and
    // payments refer to; the list shows their names, "Moto Boy" and "Visa".
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
        " (8, 'moto', 'Moto Boy', 16, md5('x'), 1)",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira) values (3, 'Visa')"}));
    // Opened once for the whole run. statusVisto looks it up by name, and without it would return
    // -1 for every order.
    QVERIFY(!m_db->abrirOutraConexao(kOutra).isEmpty());
}

void TstAcertoPedido::init()
{
    // 1001 delivered by Moto Boy, two payments taken in caio's open session; 1002 at the counter, no payment;
    // 1003 an iFood order not dispatched; 1004 at the period's end; 1005
    // another cashier's; 1006 already finished.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from transferencia",
        QStringLiteral(
            "insert into pedido (id_pedido, status, pagamento, id_endereco, id_caixa,"
            " user_caixa, id_entrega, total, horario, correlationid, user_entrada) values"
            " (1001, 8, 16, 41, 3, 'caio', 8, 70, %1, '', 'caio'),"
            " (1002, 1, 0, 0, 3, 'caio', 0, 15, %1, '', 'caio'),"
            " (1003, 1, 32, 41, 3, 'caio', 0, 30, %2, 'ifd-3', 'IFOOD'),"
            " (1004, 8, 1, 41, 3, 'caio', 8, 10, %3, '', 'caio'),"
            " (1005, 8, 1, 41, 2, 'bia', 8, 10, %1, 'ifd-5', 'IFOOD'),"
            " (1006, 16, 1, 41, 3, 'ana', 8, 10, %1, '', 'caio')")
            .arg(as(11))
            .arg(as(0))
            .arg(as(0, kHoje.addDays(1))),
        QStringLiteral("insert into formapagto (id_formapagto, id_pedido, valor, troco, modopagto,"
                       " id_bandeira, id_caixa, data) values (501, 1001, 50, 100, 1, 0, 3, %1),"
                       " (502, 1001, 20, 0, 2, 3, 3, %1), (503, 1003, 30, 0, 32, 0, 0, %2),"
                       " (504, 1005, 10, 0, 1, 0, 2, %1)")
            .arg(as(11))
            .arg(as(0)),
        // Caio's session, open since 9:00.
        "delete from fechamentocaixa",
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0)").arg(as(9)),
        "insert into transferencia (id_transf, id_caixa, id_entrega, id_formapagto, id_pedido,"
        " valor, total, horario) values (71, 3, 8, 501, 1001, 50, 50, 1),"
        " (72, 3, 8, 502, 1001, 0, 20, 1), (73, 2, 8, 504, 1005, 0, 10, 1)"}));
    // Six in the evening falls inside the period and after both the session's opening at 9:00 and
    // the payments at 11:00.
    Relogio::fixar(QDateTime(kHoje, QTime(18, 0)));
    // These are globals that the tests change: finalizarComFalha turns on the audit and sets a log
    // folder, and finalizar leaves a token behind. Setting them all here keeps one test from
    // steering the next.
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = 4;
    gHostName = QStringLiteral("caixa-1");
    gAuditoria = false;
    gPastaLog.clear();
    gIfoodToken.clear();
    // The period includes its start and excludes its end. semPedidosAbertos moves both dates, so
    // they are set anew each time.
    m_inicio = QDateTime(kHoje, QTime(0, 0));
    m_fim = QDateTime(kHoje.addDays(1), QTime(0, 0));
}

// The 3 passed on is caio's till, matching id_caixa in the orders. With atual left at 0 no order
// is current until a row is clicked. ids is copied to m_ids first, because the argument may be a
// temporary that is gone after the call.
std::unique_ptr<AcertoTeste> TstAcertoPedido::abrir(const QVariantList &ids, int atual)
{
    m_ids = ids;
    std::unique_ptr<AcertoTeste> d(new AcertoTeste);
    d->setDados(nullptr, 3, atual, &m_ids, &m_inicio, &m_fim);
    d->show();
    return d;
}

void TstAcertoPedido::lista()
{
    // Seven ids go in and three orders come out: 1004 is past the period, 1005 belongs to another
    // till, 1006 is already finished and 9999 does not exist.
    auto d = abrir({1001, 1002, 1003, 1004, 1005, 1006, 9999}, 1001);
    QCOMPARE(d->windowTitle(), QStringLiteral("Acerto de Pedidos"));
    auto *t = filho<QTableWidget>(d.get(), "tableWidget_lista");
    QCOMPARE(t->columnCount(), 11);
    // Payment kind 64 stands for an order without payments; 1004 sits at the
    // period's exclusive end.
    const QList<QStringList> esperado{
        {"1001", "20", "0", "0", "2", "Visa", "72", "41", "8", "", "Moto Boy"},
        {"1001", "50", "100", "50", "1", "", "71", "41", "8", "", "Moto Boy"},
        {"1002", "", "", "", "64", "", "", "0", "0", "", ""},
        {"1003", "30", "0", "", "32", "", "", "41", "0", "ifd-3", ""},
    };
    // Column 3 follows the transfer: 50 and 0 for the payments of 1001, the valor of transfers 71
    // and 72. Order 1003 has a payment but no transfer, so its columns 3 and 6 are empty. 1002 has
    // no payment and still gets one row.
    const QList<QStringList> vistas = textosLista(t);
    QCOMPARE(vistas.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i)
        QCOMPARE(vistas.at(i), esperado.at(i));
    QStringList cabecalhos;
    for (int c : {0, 1, 2, 3, 4, 5, 10})
        cabecalhos << t->horizontalHeaderItem(c)->text();
    QCOMPARE(cabecalhos, (QStringList{"Pedido", "Valor (R$)", "Troco\npara (R$)", "Troco (R$)",
                                      "Pagamento", "Bandeira", "Entregador"}));
    // Columns 6 to 9 hold the transfer id, the address id, the courier id and the marketplace's
    // order id; they are kept in the table but hidden from the user.
    for (int c = 0; c < 11; ++c)
        QCOMPARE(t->isColumnHidden(c), c >= 6 && c <= 9);
    // Shown with the order number, the payment kind's name and money formats.
    const QModelIndex celula = t->model()->index(linhaDe(t, 1002), 0);
    QCOMPARE(t->itemDelegateForColumn(0)->metaObject()->className(), "NumeroPedidoDelegate");
    QCOMPARE(t->itemDelegateForColumn(4)->metaObject()->className(), "ModoPagtoDelegate");
    QCOMPARE(t->itemDelegateForColumn(1)->metaObject()->className(), "NumberFormatDelegate");
    QVERIFY(celula.isValid());
    // The order handed in is summed though no row was clicked.
    QCOMPARE(textoDe(d.get(), "label_pedido"), QStringLiteral("Pedido 1"));
    QCOMPARE(textoDe(d.get(), "label_valor"), QStringLiteral("70.00"));
    QCOMPARE(textoDe(d.get(), "label_troco"), QStringLiteral("50.00"));
}

void TstAcertoPedido::linhaAtual_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("ocorrencia");
    QTest::addColumn<QString>("entregador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("troco");

    // Occurrence 1 clicks the second row of the order; the summary must still add up both payments
    // and not just the clicked one.
    QTest::newRow("entregue, duas formas") << 1001 << 1 << "Moto Boy" << "70.00" << "50.00";
    // Neither 1002 nor 1003 has a courier. 1002 has no address (0) and is shown as a counter sale,
    // while 1003 has address 41 and is reported as not yet sent out.
    QTest::newRow("balcão") << 1002 << 0 << "Balcão" << "0.00" << "0.00";
    QTest::newRow("sem entregador") << 1003 << 0 << "Não saiu para entrega!!!" << "30.00"
                                    << "0.00";
}

void TstAcertoPedido::linhaAtual()
{
    QFETCH(int, id);
    QFETCH(int, ocorrencia);
    QFETCH(QString, entregador);
    QFETCH(QString, valor);
    QFETCH(QString, troco);
    auto d = abrir({1001, 1002, 1003});
    QCOMPARE(textoDe(d.get(), "label_pedido"), QStringLiteral("Pedido Indefinido"));
    auto *t = filho<QTableWidget>(d.get(), "tableWidget_lista");
    // Clicked in column 2 to show that the summary follows the row, whichever cell is hit.
    clicar(d.get(), linhaDe(t, id, ocorrencia), 2);
    QCOMPARE(textoDe(d.get(), "label_pedido"), QStringLiteral("Pedido %1").arg(id % 1000));
    QCOMPARE(textoDe(d.get(), "label_entregador"), entregador);
    QCOMPARE(textoDe(d.get(), "label_valor"), valor);
    QCOMPARE(textoDe(d.get(), "label_troco"), troco);
}

void TstAcertoPedido::semPedidosAbertos()
{
    // Moves the period to 15 March, so order 1001, taken on the 10th, drops out although its id is
    // still handed in.
    m_inicio = m_inicio.addDays(5);
    m_fim = m_fim.addDays(5);
    auto d = abrir({1001}, 1001);
    QCOMPARE(filho<QTableWidget>(d.get(), "tableWidget_lista")->rowCount(), 0);
    // The bracketed texts are what the labels show with an empty list; naming 1001 as the current
    // order does not change them.
    QCOMPARE((QStringList{textoDe(d.get(), "label_pedido"), textoDe(d.get(), "label_entregador"),
                          textoDe(d.get(), "label_valor"), textoDe(d.get(), "label_troco")}),
             (QStringList{"[Pedido]", "[Entregador]", "[valor R$]", "[R$]"}));
    ModalDriver driver;
    // One answer for each of the two clicks below. Both buttons stop with the same message, and
    // neither asks for a confirmation first.
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_finalizar"), Qt::LeftButton);
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_alterapagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{QStringLiteral("Alterar modo de pagamento"), QStringLiteral("Alterar modo de pagamento")}));
    QCOMPARE(driver.textos(), (QStringList{QStringLiteral("Vocẽ não possui pedidos abertos!"), QStringLiteral("Vocẽ não possui pedidos abertos!")}));
    QCOMPARE(statusVisto(QStringLiteral("id_pedido"), 1001), 8);
}

void TstAcertoPedido::finalizar_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QStringList>("chamadas");

    // The trailing 16 is the order's status as another connection saw it when the report arrived,
    // so the report has to come after the commit.
    QTest::newRow("com token") << "tk" << QStringList{"delivery tk ifd-3 16"};
    // Without a token no report is sent, but the orders must be finished just the same; finalizar
    // checks the same rows in both cases.
    QTest::newRow("sem token") << "" << QStringList{};
}

void TstAcertoPedido::finalizar()
{
    QFETCH(QString, token);
    QFETCH(QStringList, chamadas);
    // Another cashier's order, a finished one and an id picked twice.
    IfoodAcerto ifood(token);
    auto d = abrir({1003, 1001, 1005, 1006, 1002, 1001});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_finalizar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Finalizar Pedido"});
    QCOMPARE(driver.textos(), QStringList{"Confirma?"});

    // 1005 stays with bia and keeps status 8, and 1006 keeps ana as its user, so a finished order
    // is not taken over by whoever runs the settlement. 1004 was not picked and is unchanged.
    QCOMPARE(linhas("select id_pedido, status, user_caixa, id_caixa from pedido order by id_pedido"),
             (QList<QVariantList>{{1001, 16, "caio", 3},
                                  {1002, 16, "caio", 3},
                                  {1003, 16, "caio", 3},
                                  {1004, 8, "caio", 3},
                                  {1005, 8, "bia", 2},
                                  {1006, 16, "ana", 3}}));
    // Finishing 1001 removes its transfers 71 and 72. Transfer 73 belongs to 1005, which was
    // refused, so it remains.
    QCOMPARE(linhas("select id_transf from transferencia"), (QList<QVariantList>{{73}}));
    // The payments are kept; finishing clears transfers only.
    QCOMPARE(m_db->contar("formapagto"), 4);
    QCOMPARE(ifood.chamadas, chamadas);
    // The token obtained during the run stays in the global; after a refused login it is still
    // empty.
    QCOMPARE(gIfoodToken, token);
    // The label holds the last order processed, with its full id. 1002 fits the picked order: 1005
    // and 1006 are left out, and the second 1001 is not run again.
    QCOMPARE(textoDe(d.get(), "label_pedidoprocessado"), QStringLiteral("Pedido 1002 : OK"));
    QVERIFY(!d->isVisible());
}

// An online-shop order delivered by the same courier is finished like the
// others, but the marketplace hears only of its own order.
void TstAcertoPedido::finalizarPedidoDaLojaOnline()
{
    // Like an iFood order it has a correlationid, so that alone does not tell the two apart;
    // user_entrada is PRATOLIVRE here and IFOOD on 1003.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, id_endereco, id_caixa, user_caixa,"
        " id_entrega, total, horario, correlationid, user_entrada) values"
        " (1007, 8, 1, 41, 3, 'caio', 8, 55, %1, '9001', 'PRATOLIVRE')").arg(as(12))));
    IfoodAcerto ifood(QStringLiteral("tk"));
    // Gives a report on 9001 a route that would answer it, so a wrong one would be accepted and
    // then show up in chamadas.
    ifood.ifood.pos.rota("POST", "/v1.0/orders/9001/statuses/delivery", 200, "");
    auto d = abrir({1007, 1003});
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_finalizar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(linhas("select id_pedido, status from pedido where id_pedido in (1003, 1007)"
                    " order by id_pedido"),
             (QList<QVariantList>{{1003, 16}, {1007, 16}}));
    // Both orders reached status 16 above, but a single report is recorded, the one for ifd-3.
    QCOMPARE(ifood.chamadas, QStringList{"delivery tk ifd-3 16"});
}

// A delivery whose customer asked to cancel, the request still waiting:
// the courier hands in the 46.00 he collected all the same. The settlement
// lists it and finishes it as the order it was, the request still waiting;
// accepted later, its 46.00 is in the drawer and given back from it.
void TstAcertoPedido::finalizarComPedidoDeCancelamento()
{
    // Status 8192 marks the waiting request and oldstatus keeps the 8 the order had before it. The
    // transfer's valor of 54 is the change, 100 - 46.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, pagamento, id_endereco, id_caixa,"
                       " user_caixa, id_entrega, total, horario, correlationid, user_entrada) values"
                       " (1008, 8192, 8, 1, 41, 3, 'caio', 8, 46, %1, '', 'caio')").arg(as(11)),
        QStringLiteral("insert into formapagto (id_formapagto, id_pedido, valor, troco, modopagto,"
                       " id_bandeira, id_caixa, data) values (505, 1008, 46, 100, 1, 0, 3, %1)").arg(as(11)),
        "insert into transferencia (id_transf, id_caixa, id_entrega, id_formapagto, id_pedido,"
        " valor, total, horario) values (74, 3, 8, 505, 1008, 54, 46, 1)"}));
    auto d = abrir({1008});
    QCOMPARE(filho<QTableWidget>(d.get(), "tableWidget_lista")->rowCount(), 1);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_finalizar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma?"});
    // The finishing is written to oldstatus, from 8 to 16, while status stays at 8192. Writing 16
    // to status instead would lose the waiting request.
    QCOMPARE(linhas("select status, oldstatus from pedido where id_pedido=1008"),
             (QList<QVariantList>{{8192, 16}}));
    // The courier's transfer is cleared as for any finished order.
    QCOMPARE(m_db->contar("transferencia", "id_pedido=1008"), 0);

    // Accepts the request after the settlement, on the row as the dialog left it.
    CancelamentoPedido c;
    c.idPedido = 1008;
    const ResultadoCancelamento r = cancelarPedido(c);
    QCOMPARE(r.estado, ResultadoCancelamento::Cancelado);
    // The 46,00 is payment 505, taken in cash at caio's till. The text must name it as money that
    // left the till's accounts and has to be returned from the drawer.
    QCOMPARE(textoDevolverHoje(r),
             QStringLiteral("O cancelamento tirou das contas do caixa os R$ 46,00 recebidos por este"
                            " pedido: devolva-os ao cliente (R$ 46,00 em dinheiro, do caixa)."));
}

void TstAcertoPedido::finalizarComFalha()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // Both traces of a failure are switched on, the audit table and the log file. The log goes to
    // a temporary folder that is removed with this test, and init resets both globals.
    gAuditoria = true;
    gPastaLog = pasta.path();
    QVERIFY(m_db->exec(QStringLiteral("delete from auditoria")));
    IfoodAcerto ifood(QStringLiteral("tk"));
    auto d = abrir({1001, 1003});
    // Takes every column of every order after the dialog is open, so the later comparison covers
    // just what the click did.
    const QList<QVariantList> antes = linhas("select * from pedido order by id_pedido");
    GatilhosFalha gatilhos(*m_db);
    // Refuses each update of pedido, so both picked orders fail in the database and not in the
    // dialog's own checks.
    QVERIFY(gatilhos.criar(QStringLiteral("pedido"), QStringLiteral("before update")));
    ModalDriver driver;
    // One Sim for the question and a single Ok, although two orders fail: the errors are told to
    // the user once, after the question.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_finalizar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Entrega"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));

    QCOMPARE(linhas("select * from pedido order by id_pedido"), antes);
    // The transfers of 1001 must survive as well: an order that could not be finished keeps all
    // three rows in place.
    QCOMPARE(m_db->contar("transferencia"), 3);
    // No report goes out for 1003, whose change was not committed; the marketplace would otherwise
    // take it as sent.
    QCOMPARE(ifood.chamadas, QStringList{});
    // The run went on past the first failure; the list was built again.
    QCOMPARE(textoDe(d.get(), "label_pedidoprocessado"), QStringLiteral("Pedido 1003 : OK"));
    // Two payment rows for 1001 and one for 1003, all still open for another attempt.
    QCOMPARE(filho<QTableWidget>(d.get(), "tableWidget_lista")->rowCount(), 3);
    QVERIFY(d->isVisible());
    QFile log(pasta.filePath(QStringLiteral("caixa-1.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString registro = QString::fromUtf8(log.readAll());
    // One entry per failed order, in a file named after the station, unlike the single message on
    // screen.
    QCOMPARE(registro.count(QStringLiteral("caixa-1 FinalizarPedido AcertoPedido:")), 2);
    // Written after the rollback, the audit rows outlive it.
    QCOMPARE(m_db->contar("auditoria", "descricao like 'FinalizarPedido AcertoPedido:%'"), 2);
}

void TstAcertoPedido::alterarPagtoRecusas_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("celulas");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("sem pagamento") << 1002 << 1 << "Pagamento em aberto não pode ser alterado";
    // Both cells lie in the same row, so just one order is involved, and it is still refused: the
    // check goes by selected cells.
    QTest::newRow("duas células") << 1001 << 2 << "Selecione um pedido somente";
    QTest::newRow("nada selecionado") << 1001 << 0 << "Pedido não selecionado";
}

void TstAcertoPedido::alterarPagtoRecusas()
{
    QFETCH(int, id);
    QFETCH(int, celulas);
    QFETCH(QString, mensagem);
    auto d = abrir({1001, 1002, 1003});
    auto *t = filho<QTableWidget>(d.get(), "tableWidget_lista");
    // The click makes the order current and then the selection is replaced by the number of cells
    // under test. In the row with 0 cells an order is current but nothing is selected, and that is
    // enough to refuse.
    clicar(d.get(), linhaDe(t, id));
    t->selectionModel()->clear();
    for (int c = 0; c < celulas; ++c)
        t->selectionModel()->select(t->model()->index(linhaDe(t, id), c),
                                    QItemSelectionModel::Select);
    const QList<QVariantList> antes = linhas("select * from formapagto order by id_formapagto");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_alterapagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Alterar modo de pagamento"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    // The refusal comes before the split dialog, so dividirPagamento was not called.
    QVERIFY(d->totais.isEmpty());
    QCOMPARE(linhas("select * from formapagto order by id_formapagto"), antes);
}

void TstAcertoPedido::alterarPagto()
{
    auto d = abrir({1001, 1003});
    auto *t = filho<QTableWidget>(d.get(), "tableWidget_lista");
    // Clicks the second payment of 1001; the split must still be given the order's full 70, not
    // that row's amount.
    clicar(d.get(), linhaDe(t, 1001, 1), 1);
    // The lists run in parallel, one position per payment: 40 in mode 1 with change for 50, then
    // 30 in mode 2 on brand 3. modoPagto is the value for the order itself and modos those of its
    // payments.
    d->divisao.numPagamentos = 2;
    d->divisao.modoPagto = 16;
    d->divisao.valores = {40.0, 30.0};
    d->divisao.trocos = {50.0, 0.0};
    d->divisao.modos = {1, 2};
    d->divisao.bandeiras = {0, 3};
    d->divisao.idCaixa = {3, 3};
    d->divisao.datas = {as(17), as(17)};
    // No answer is queued, because a change that succeeds shows no message.
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_alterapagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d->totais, QList<double>{70.});
    // Sorted by valor since the new payments get ids the test does not know. The old 50 and 20 are
    // gone, replaced and not added to.
    QCOMPARE(linhas("select valor, troco, modopagto, id_bandeira from formapagto"
                    " where id_pedido=1001 order by valor"),
             (QList<QVariantList>{{30.0, 0.0, 2, 3}, {40.0, 50.0, 1, 0}}));
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=1001").toInt(), 16);
    QCOMPARE(m_db->contar("formapagto", "id_pedido=1003"), 1);
    // Transfers stay; the list shows the new payments.
    QCOMPARE(m_db->contar("transferencia", "id_pedido=1001"), 2);
    QStringList valores;
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->text() == QLatin1String("1001"))
            valores << t->item(r, 1)->text();
    // Sorted because the order of the rows in the table is not fixed; the texts of 1003 were left
    // out above.
    std::sort(valores.begin(), valores.end());
    QCOMPARE(valores, (QStringList{"30", "40"}));
    QVERIFY(d->isVisible());
}

void TstAcertoPedido::alterarPagtoComFalha()
{
    auto d = abrir({1001});
    auto *t = filho<QTableWidget>(d.get(), "tableWidget_lista");
    clicar(d.get(), linhaDe(t, 1001));
    d->divisao.numPagamentos = 1;
    // Differs from the 16 stored in the order, so if pagamento were changed despite the failure,
    // the last check would show it.
    d->divisao.modoPagto = 1;
    d->divisao.valores = {70.0};
    d->divisao.trocos = {70.0};
    d->divisao.modos = {1};
    d->divisao.bandeiras = {0};
    d->divisao.idCaixa = {3};
    d->divisao.datas = {as(17)};
    const QList<QVariantList> antes = linhas("select * from formapagto order by id_formapagto");
    GatilhosFalha gatilhos(*m_db);
    // Only inserts are refused, so removing the old payments could still succeed before the
    // failure. The comparison below therefore needs both 501 and 502 to be back, which takes a
    // rollback of the whole change.
    QVERIFY(gatilhos.criar(QStringLiteral("formapagto"), QStringLiteral("before insert")));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(d.get(), "pushButton_alterapagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Alteração de modo de pagamento"});
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(linhas("select * from formapagto order by id_formapagto"), antes);
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=1001").toInt(), 16);
}

// Pairs two kinds of outside change, a cancellation and a raised total, with the finishing and the
// payment change. emCurso says whether the other write is already committed before the click or is
// still open when the dialog reaches the order.
void TstAcertoPedido::outraEstacao_data()
{
    QTest::addColumn<QStringList>("outra");   // the other station's write on 1001
    QTest::addColumn<bool>("emCurso");        // committed while this station waits on it
    QTest::addColumn<bool>("finalizar");      // else the payment change
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("depois");      // 1001: status|total|pagamento|sum of payments

    // Removes the payments and transfers along with the status change, so the expected row reads
    // 32|70.00|16|0.00: total and pagamento stay and the payments sum to 0.
    const QStringList cancelar{
        "update pedido set oldstatus=status, status=32 where id_pedido=1001",
        "delete from formapagto where id_pedido=1001",
        "delete from transferencia where id_pedido=1001"};
    // Raises the total from 70 to 82 and payment 501 from 50 to 62. With the untouched 20 the sum
    // is again 82, so the order is consistent but no longer the one the dialog listed.
    const QStringList lancar{"update pedido set total=82 where id_pedido=1001",
                             "update formapagto set valor=62 where id_formapagto=501"};
    QTest::newRow("cancelado, finalizar") << cancelar << false << true
                                          << "Pedido cancelado em outra estação!\nPedido 1001 não finalizado."
                                          << "32|70.00|16|0.00";
    QTest::newRow("cancelado durante a finalização")
        << cancelar << true << true
        << "Pedido cancelado em outra estação!\nPedido 1001 não finalizado." << "32|70.00|16|0.00";
    QTest::newRow("item lançado, finalizar")
        << lancar << false << true << "Pedido alterado em outra estação!\nPedido 1001 não finalizado."
        << "8|82.00|16|82.00";
    QTest::newRow("cancelado, novo pagamento")
        << cancelar << true << false
        << "Pedido cancelado em outra estação!\nPagamento do pedido 1001 não alterado."
        << "32|70.00|16|0.00";
    QTest::newRow("item lançado, novo pagamento")
        << lancar << false << false
        << "Pedido alterado em outra estação!\nPagamento do pedido 1001 não alterado."
        << "8|82.00|16|82.00";
}

// The dialog's list read, another station changes order 1001: finishing or
// paying it anew from that list leaves it as the other station wrote it and
// says why; 1003, finished in the same run, goes as it would alone.
void TstAcertoPedido::outraEstacao()
{
    QFETCH(QStringList, outra);
    QFETCH(bool, emCurso);
    QFETCH(bool, finalizar);
    QFETCH(QString, motivo);
    QFETCH(QString, depois);
    auto d = abrir({1001, 1003});
    auto *t = filho<QTableWidget>(d.get(), "tableWidget_lista");
    clicar(d.get(), linhaDe(t, 1001));
    // A split that suits the old total of 70. If it were written after all, pagamento would become
    // 2 and the payments would sum to 70.00, and neither appears in the expected rows.
    d->divisao.numPagamentos = 1;
    d->divisao.modoPagto = 2;
    d->divisao.valores = {70.0};
    d->divisao.trocos = {0.0};
    d->divisao.modos = {2};
    d->divisao.bandeiras = {3};
    d->divisao.idCaixa = {3};
    d->divisao.datas = {as(17)};

    GravacaoConcorrente estacao(*m_db, outra);
    // Id of this station's database session. It tells the other writer whose wait to look for, so
    // that it commits while the dialog is held up; 0 is passed when there is no wait to look for.
    const qlonglong sessao = m_db->valor("select connection_id()").toLongLong();
    QVERIFY2(estacao.iniciar(emCurso ? sessao : 0), qPrintable(estacao.erro()));
    // Here the other write is finished before the click, so the dialog meets committed data that
    // differs from its list.
    if (!emCurso)
        QVERIFY2(estacao.terminar(), qPrintable(estacao.erro()));
    ModalDriver driver;
    if (finalizar)
        driver.responderTexto(QStringLiteral("Sim"));
    // Starts as true so that the check below also fails if the message never appears and the
    // handler does not run.
    bool emTransacao = true;
    driver.responderDialogo([&](QWidget *w) {
        // Asked while the message is on screen. A transaction still open then would keep its row
        // locks until the user presses Ok and hold up the other stations.
        emTransacao = Conexao::transacaoAberta();
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    // The same setup serves both buttons. Finishing asks its question first, which is why Sim is
    // queued for it alone, ahead of the handler for the message.
    QTest::mouseClick(filho<QPushButton>(d.get(), finalizar ? "pushButton_finalizar"
                                                            : "pushButton_alterapagto"),
                      Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(estacao.terminar(), qPrintable(estacao.erro()));
    QCOMPARE(driver.textos().last(), motivo);
    QVERIFY(!emTransacao);

    // Puts the order and the sum of its payments into one text to compare with depois. coalesce is
    // needed because sum over no rows gives null, and concat_ws would leave that part out instead
    // of writing 0.00.
    QCOMPARE(textosConsulta("select concat_ws('|', status, total, pagamento, (select"
                            " coalesce(sum(valor), 0) from formapagto f where"
                            " f.id_pedido=p.id_pedido)) from pedido p where id_pedido=1001"),
             QStringList{depois});
    // The cancellation deleted both transfers itself. After a raised total they must still be
    // there, since the refused finishing may not remove them.
    QCOMPARE(m_db->contar("transferencia", "id_pedido=1001"), depois.startsWith("32") ? 0 : 2);
    // When finishing, 1003 reaches 16 although 1001 was refused just before it. A payment change
    // on 1001 leaves 1003 at its original 1.
    QCOMPARE(statusVisto(QStringLiteral("id_pedido"), 1003), finalizar ? 16 : 1);
    QCOMPARE(m_db->contar("formapagto", "id_pedido=1003"), 1);
}

QTEST_MAIN(TstAcertoPedido)
#include "tst_acertopedido.moc"
