/*
 * Follows customer credit from the choice of customers to the closing of a bill, and then the
 * print notice sent through the broker. Cashback writes each choice to clienteCash under station
 * and order; mesa builds a bill with such rows, and atualizar runs the crediting, which spends old
 * credit, stores new credit and clears the choices. These tests judge mainly by the rows left in
 * the database. The notice tests share the gBroker globals, set by usarBroker before notificar
 * fires a notice, and use AvisoBroker::ativos to see when it has ended.
 */
#include "amqp/qamqpclient.h"
#include "app/cadeiabroker.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "payments/avisobroker.h"
#include "payments/cashback.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ouvintebroker.h"
#include "support/portas.h"
#include "support/testbroker.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

namespace {
const QString kHost = QStringLiteral("CAIXA1");

QStringList coluna(QTableView *view, int c)
{
    QStringList l;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        l << view->model()->index(i, c).data().toString();
    return l;
}

// Emitting the signal directly works on a dialog that has not been shown, where a real double
// click would have no row on screen to hit.
void duploClique(QTableView *view, int linha, int coluna)
{
    emit view->doubleClicked(view->model()->index(linha, coluna));
}

// Goes through the meta-object, which calls the slot by name whatever its access. ok stays false
// unless the call is made and returns true.
bool atualizar(FechamentoConta *d)
{
    bool ok = false;
    QMetaObject::invokeMethod(d, "atualizaCashBack", Q_RETURN_ARG(bool, ok));
    return ok;
}
} // namespace

class TstCashback : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void titulo_data();
    void titulo();
    void escolherERemover();
    void procurar_data();
    void procurar();
    void cadastrarAbreSeletor();

    void creditoNoFechamento();
    void impressaEDepoisFechada();
    void desligado();
    void falhaDesfazGasto();

    void avisoBroker();
    void outrosModosNaoPublicam_data();
    void outrosModosNaoPublicam();
    void brokerIndisponivel_data();
    void brokerIndisponivel();

private:
    // A table bill of `valor` whose order gets this station's chosen customers.
    FechamentoTeste *mesa(double valor, const QList<int> &clientes, int *idPedido = nullptr);

    qint64 m_agora = 0;
};

void TstCashback::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 4, 10), QTime(20, 0)), false, &erro),
             qPrintable(erro));
    m_agora = Relogio::agoraSegundos();
}

void TstCashback::init()
{
    // Customer 3 joins the two that the fixture loads, once it has prepared the tables.
    QVERIFY(prepararFechamento(*m_db, 0, kHost));
    QVERIFY(m_db->exec(QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values"
                                      " (3, 'Carla Souza', '1155556666', '11988887777')")));
    // creditoNoFechamento depends on these settings for its 10 % share and for the 40-day-old
    // credit it expects to stay unspent. desligado overrides 73 with 0 to turn crediting off.
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("1")));
    QVERIFY(gravarConfigTeste(*m_db, 74, QStringLiteral("30")));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
}

// The chosen customers are stored before IniciarTela runs, so they are in place when the dialog
// opens. The caller owns the returned dialog and must delete it before m_modelo is replaced, since
// the dialog was given a plain pointer to that model.
FechamentoTeste *TstCashback::mesa(double valor, const QList<int> &clientes, int *idPedido)
{
    m_db->exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas)"
                              " values (5, 1, 2)"));
    const int idMesa = m_db->valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    m_db->exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1, %2, 1)")
                   .arg(idMesa)
                   .arg(valor));
    const int pedido = m_db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
    for (int c : clientes)
        m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                                  " values ('%1', %2, %3)").arg(kHost).arg(pedido).arg(c));
    if (idPedido)
        *idPedido = pedido;
    m_modelo.reset(modeloFixo({{idMesa, 5, 0, 2, pedido, valor, 0.0, "", 0, 0.0}}));
    // The answer may go unused: nothing here waits for a box or checks the driver, so a bill
    // without a balance opens just as well.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);   // a balance, if any, is announced
    auto *d = new FechamentoTeste;
    d->IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    return d;
}

// ---- choosing customers ---------------------------------------------------------

void TstCashback::titulo_data()
{
    QTest::addColumn<int>("mesa");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("mesa") << 5 << "Seleção de Clientes para CashBack (Mesa:5)";
    // Table number 0 stands for a sale without a table.
    QTest::newRow("balcão") << 0 << "Seleção de Clientes para CashBack (Balcão/Deliv)";
}

void TstCashback::titulo()
{
    QFETCH(int, mesa);
    QFETCH(QString, titulo);
    Cashback d;
    d.setDados(nullptr, 40, mesa);
    QCOMPARE(filho<QLabel>(&d, "label")->text(), titulo);
}

void TstCashback::escolherERemover()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into clienteCash (hostname, idPedido, idCliente) values ('OUTRA', 40, 2)")));
    Cashback d;
    d.setDados(nullptr, 40, 5);
    auto *clientes = filho<QTableView>(&d, "tableView_clientes");
    auto *selecao = filho<QTableView>(&d, "tableView_selecao");
    QCOMPARE(selecao->model()->rowCount(), 0);   // the other station's choice is not shown

    filho<QLineEdit>(&d, "lineEdit_cashback")->setText(QStringLiteral("Beto"));
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_pesquisar"), Qt::LeftButton);
    QCOMPARE(coluna(clientes, 0), QStringList{"Beto Cliente"});
    // The two clicks land in different cells of one row, so the choice goes by row, and the second
    // must neither list nor store the customer again.
    duploClique(clientes, 0, 0);
    duploClique(clientes, 0, 1);   // the same customer again adds nothing
    QCOMPARE(coluna(selecao, 1), QStringList{"Beto Cliente"});
    QVERIFY(selecao->isColumnHidden(0));
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"),
                          QStringLiteral("hostname='%1' and idPedido=40 and idCliente=2").arg(kHost)),
             1);

    // Removal is limited to this station: OUTRA chose the same customer for the same order and
    // keeps its row.
    duploClique(selecao, 0, 1);
    QCOMPARE(selecao->model()->rowCount(), 0);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"), QStringLiteral("hostname='%1'").arg(kHost)),
             0);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"), QStringLiteral("hostname='OUTRA'")), 1);

    // Reopened, the dialog shows what this station chose for the order.
    duploClique(clientes, 0, 0);
    // The first dialog is still open and nothing was confirmed, so a choice has to reach the
    // database at the double click itself.
    Cashback outra;
    outra.setDados(nullptr, 40, 5);
    QCOMPARE(coluna(filho<QTableView>(&outra, "tableView_selecao"), 1),
             QStringList{"Beto Cliente"});
}

void TstCashback::procurar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("vazio lista todos por nome")
        << "" << QStringList{"Ana Cliente", "Beto Cliente", "Carla Souza"};
    // Found in the middle of the stored 1155556666, so a part of a number is enough.
    QTest::newRow("telefone") << "5555" << QStringList{"Carla Souza"};
    QTest::newRow("celular") << "99999" << QStringList{"Ana Cliente"};
    QTest::newRow("nome") << "Cliente" << QStringList{"Ana Cliente", "Beto Cliente"};
    // The search must look past the punctuation: (11) 98888-7777 has to match the stored
    // 11988887777.
    QTest::newRow("celular pontuado") << "(11) 98888-7777" << QStringList{"Carla Souza"};
}

void TstCashback::procurar()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    Cashback d;
    d.setDados(nullptr, 0, 0);
    filho<QLineEdit>(&d, "lineEdit_cashback")->setText(texto);
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_pesquisar"), Qt::LeftButton);
    auto *clientes = filho<QTableView>(&d, "tableView_clientes");
    QCOMPARE(coluna(clientes, 0), nomes);
    QVERIFY(clientes->isColumnHidden(3));
}

// "Cadastrar" opens the customer register (the picker) for a new customer.
void TstCashback::cadastrarAbreSeletor()
{
    // Fees by neighbourhood: the picker opens without asking for a map key.
    const int config = gLojaConfig;
    gLojaConfig = LojaConfig::entregaPorBairro;
    Cashback d;
    d.setDados(nullptr, 0, 0);
    d.show();
    ModalDriver driver;
    QString classe;
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        // The key is sent once the picker is active; the class name is taken first, so it is known
        // even if that wait fails.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_cadastrar"), Qt::LeftButton);
    // gLojaConfig is global. Its old value returns right after the click, ahead of the checks,
    // because a failed check leaves the function at once.
    gLojaConfig = config;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QStringLiteral("Cliente"));
}

// ---- crediting ----------------------------------------------------------------------

void TstCashback::creditoNoFechamento()
{
    // 86400 seconds make a day: the 4.00 and 2.00 are one day old and get spent, while the 9.00 is
    // 40 days old and must stay as it is.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso) values"
        " (1, 90, 4.00, %1, 0), (2, 91, 2.00, %1, 0), (1, 92, 9.00, %2, 0)")
                           .arg(m_agora - 86400)
                           .arg(m_agora - 40 * 86400)));
    int pedido = 0;
    QScopedPointer<FechamentoTeste> d(mesa(85, {1, 2}, &pedido));
    // A third customer, chosen for the same order by another station, must not take a share: 7.90
    // / 2 = 3.95, not 7.90 / 3.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into clienteCash (hostname, idPedido, idCliente) values ('OUTRA', %1, 3)")
                           .arg(pedido)));
    QVERIFY(atualizar(d.data()));
    // 10 % of the 79.00 paid for the items (85.00 less the 6.00 of credit
    // spent), shared by the two customers.
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idPedido=%1 and valor=3.95 and dataUso=0 and"
                                         " dataCriacao=%2").arg(pedido).arg(m_agora)),
             2);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idPedido in (90, 91) and dataUso=%1").arg(m_agora)),
             2);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("idPedido=92 and dataUso=0")),
             1);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"),
                          QStringLiteral("hostname='%1' and idPedido=%2").arg(kHost).arg(pedido)),
             0);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash"), QStringLiteral("hostname='OUTRA'")), 1);
}

void TstCashback::impressaEDepoisFechada()
{
    int pedido = 0;
    {
        // The inner scope deletes this dialog before m_modelo is replaced below. 10 % of 80.00 is
        // 8.00, so 4.00 for each customer.
        QScopedPointer<FechamentoTeste> impressa(mesa(80, {1, 2}, &pedido));
        QVERIFY(atualizar(impressa.data()));
    }
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idPedido=%1 and valor=4.00").arg(pedido)), 2);
    // Closed later at 100.00 with no customer chosen any more.
    m_modelo.reset(modeloFixo({{1, 5, 0, 2, pedido, 100.0, 0.0, "", 0, 0.0}}));
    FechamentoTeste fechada;
    fechada.IniciarTela(0, m_modelo.data(), TipoFechamento::Mesa, 0, 0, QString(), false);
    // The order number is what links this crediting to the first one's customers, as clienteCash
    // no longer names them: 10 % of 100.00, shared by two, is 5.00 each.
    QVERIFY(atualizar(&fechada));
    QCOMPARE(m_db->contar(QStringLiteral("cashback"),
                          QStringLiteral("idPedido=%1 and valor=5.00").arg(pedido)), 2);
}

void TstCashback::desligado()
{
    QVERIFY(gravarConfigTeste(*m_db, 73, QStringLiteral("0")));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso) values"
        " (1, 90, 4.00, %1, 0)").arg(m_agora - 86400)));
    int pedido = 0;
    QScopedPointer<FechamentoTeste> d(mesa(85, {1}, &pedido));
    QVERIFY(atualizar(d.data()));
    // One row in total and one unspent: nothing was spent or added, and the customer's choice is
    // kept as well.
    QCOMPARE(m_db->contar(QStringLiteral("cashback")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("dataUso=0")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash")), 1);
}

void TstCashback::falhaDesfazGasto()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso) values"
        " (1, 90, 4.00, %1, 0)").arg(m_agora - 86400)));
    // Customer 99 does not exist: the credit row breaks the foreign key.
    QScopedPointer<FechamentoTeste> d(mesa(85, {1, 99}));
    QSqlDatabase db = QSqlDatabase::database();
    // The test holds the transaction, as a caller would, and learns of the failure from the false
    // return.
    QVERIFY(db.transaction());
    const bool ok = atualizar(d.data());
    // Rolled back before ok is checked, so a failed check there cannot leave the transaction open
    // for the next test.
    QVERIFY(db.rollback());
    QVERIFY(!ok);
    QCOMPARE(m_db->contar(QStringLiteral("cashback"), QStringLiteral("dataUso=0")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("cashback")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("clienteCash")), 2);
}

// ---- the print notice -------------------------------------------------------------------

namespace {
// Points the application at this broker's own vhost. A test that wants a bad login or port must
// change the globals after this call.
void usarBroker(const TestBroker &broker)
{
    gBrokerHost = TestBroker::host();
    gBrokerPorta = QString::number(TestBroker::porta());
    gBrokerVhost = broker.vhost();
    gBrokerUsuario = TestBroker::usuario();
    gBrokerSenha = TestBroker::senha();
}

void notificar(int modo, const QString &impressora)
{
    gModoSpooler = modo;
    auto *d = new FechamentoTeste;
    QMetaObject::invokeMethod(d, "enviaPrintAmqp", Q_ARG(QString, impressora));
    delete d;   // the notice does not depend on the dialog
}
} // namespace

void TstCashback::avisoBroker()
{
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    usarBroker(broker);
    OuvinteBroker ouvinte(broker);
    // The listener has to be ready first, or the notice could go out before anyone hears it.
    QVERIFY(ouvinte.pronto(10000));
    notificar(2, QStringLiteral("EPSON:CAIXA1"));
    QTRY_COMPARE_WITH_TIMEOUT(ouvinte.recebidos, QStringList{"print:EPSON:CAIXA1"}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(AvisoBroker::ativos(), 0, 10000);
    // The listener leaves first, so that an empty connection list shows the notice's own
    // connection has closed too.
    ouvinte.cliente.disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(broker.listar("connections", {"vhost"}).filter(broker.vhost()).isEmpty(),
                             20000);
}

void TstCashback::outrosModosNaoPublicam_data()
{
    QTest::addColumn<int>("modo");
    QTest::newRow("tempo") << 0;
    QTest::newRow("evento") << 1;
    QTest::newRow("servidor") << 3;
}

void TstCashback::outrosModosNaoPublicam()
{
    QFETCH(int, modo);
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    usarBroker(broker);
    OuvinteBroker ouvinte(broker);
    QVERIFY(ouvinte.pronto(10000));
    notificar(modo, QStringLiteral("EPSON:CAIXA1"));
    // Checked right after the call: in these modes no notice is even started.
    QCOMPARE(AvisoBroker::ativos(), 0);
    // A later notice in mode 2 is the only text that arrives.
    notificar(2, QStringLiteral("BEMA:CAIXA2"));
    // This also shows that nothing came earlier: recebidos must hold this text and nothing else,
    // so one from the first call would break the match.
    QTRY_COMPARE_WITH_TIMEOUT(ouvinte.recebidos, QStringList{"print:BEMA:CAIXA2"}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(AvisoBroker::ativos(), 0, 10000);
}

void TstCashback::brokerIndisponivel_data()
{
    QTest::addColumn<bool>("senhaErrada");
    QTest::newRow("broker fora") << false;
    QTest::newRow("conta recusada") << true;
}

void TstCashback::brokerIndisponivel()
{
    QFETCH(bool, senhaErrada);
    if (!TestBroker::disponivel())
        QSKIP(qPrintable(TestBroker::motivoIndisponivel()));
    TestBroker broker;
    QVERIFY2(broker.ok(), qPrintable(broker.erro()));
    usarBroker(broker);
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    // One case keeps the live broker but spoils the password; the other keeps the login but aims
    // at a closed port.
    if (senhaErrada)
        gBrokerSenha = QStringLiteral("nao-e-a-senha");
    else
        gBrokerPorta = QString::number(fechada.porta());
    // A notice that fails must not end the application; the spy exists before the call so that no
    // quit goes uncounted.
    QSignalSpy sair(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
    notificar(2, QStringLiteral("EPSON:CAIXA1"));
    // The notice is pending at once and has to give up by itself within 15 seconds.
    QCOMPARE(AvisoBroker::ativos(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(AvisoBroker::ativos(), 0, 15000);
    QCOMPARE(sair.count(), 0);
}

QTEST_MAIN(TstCashback)
#include "tst_cashback.moc"
