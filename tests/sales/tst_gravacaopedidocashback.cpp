// The customers' cashback taken off a counter or phone sale: the sale's own
// save spends exactly the credits the bill read, with the order, and only
// while they are still unused and still that amount. Two sales of the same
// customer whose bills were read before either was saved spend the credit
// once: the second is refused whole and, read again, saved without it. A sale
// spending a customer's credit holds that credit only: another station's
// sales for any customer are saved while it waits on its device.

#include "core/globais.h"
#include "data/queryutility_config.h"
#include "data/queryutility_vouchers.h"
#include "sales/gravacaopedido.h"
#include "support/modaldriver.h"
#include "widgets/cancelamentotela.h"
#include "support/estacaoconcorrente.h"
#include "support/gravacaopedidoteste.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace GravacaoTeste;

namespace {

const QString kDias = QStringLiteral("30");
const QString kLigado = QStringLiteral("1");
// Names the database of the sales the test program makes as another station.
const char kOutraEstacao[] = "PDV_TESTE_VENDAS_OUTRA_ESTACAO";
// That station's cashier, with an open cash session of her own.
const int kOutraCaixa = 9;

// The other station (a process of its own, "caixa-2"): a sale of 6 to each
// of customers 3, 5 and 6, each earning its cashback; one line per sale on
// the output: "<customer> <order>", or what failed.
int venderEmOutraEstacao(const QString &banco)
{
    QTextStream saida(stdout);
    ParametrosConexao p;
    p.host = TestDatabase::host();
    p.porta = TestDatabase::porta();
    p.usuario = TestDatabase::usuario();
    p.senha = TestDatabase::senha();
    p.banco = banco;
    QString erro;
    if (!Conexao::abrirPadrao(p, &erro)) {
        saida << "conexão: " << erro << "\n";
        return 2;
    }
    prepararEstacao(QStringLiteral("caixa-2"));
    gIdUsuario = kOutraCaixa;
    ServicosTeste servicos;
    for (int cliente : {3, 5, 6}) {
        QSqlQuery carrinho;
        if (!carrinho.exec(QStringLiteral(
                "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname,"
                " vendafrac) values (%1, 5, 1, '', 1000, 6, 'caixa-2', 1)").arg(kOutraCaixa))) {
            saida << cliente << " carrinho: " << carrinho.lastError().text() << "\n";
            return 1;
        }
        DadosVenda d = balcao();
        d.idCliente = cliente;
        d.linhas = lerCarrinho();
        d.valorItens = d.valorTotal = 6;
        d.formapagtoValor = {6.0};
        d.formapagtoTroco = {10.0};
        d.formapagtoIdCaixa = {kOutraCaixa};
        GravacaoPedido venda(nullptr, d, &servicos);
        if (venda.gravar() != GravacaoPedido::Gravado) {
            saida << cliente << " falhou " << int(venda.falha()) << ": "
                  << Conexao::mensagemFalhaGravacao() << "\n";
            return 1;
        }
        saida << cliente << ' ' << venda.idPedido() << "\n";
        saida.flush();
    }
    return 0;
}

} // namespace

class TstGravacaoPedidoCashback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cashbackComAVenda_data();
    void cashbackComAVenda();
    void ganhoSobreOPago_data();
    void ganhoSobreOPago();
    void outrosClientesNaoEsperam();
    void vendaCanceladaDesfazCashback_data();
    void vendaCanceladaDesfazCashback();

private:
    // A sale of 58 for customer 40 (0: the customers picked on the station)
    // taking `cashback` off, of the lines in the cart now.
    DadosVenda venda(int tela, int idCliente, double cashback);
    // Everything a sale writes, and the cart.
    int linhas() { return contarTudo(*m_db) + m_db->contar("cart"); }
    double gasto() { return m_db->valor("select coalesce(sum(valor), 0) from cashback"
                                        " where dataUso<>0").toDouble(); }

    std::unique_ptr<TestDatabase> m_db;
};

void TstGravacaoPedidoCashback::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBanco(*m_db, &erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome) values (40, 'Ana Lima'), (41, 'Beto Reis'),"
        " (3, 'Caio Dias'), (5, 'Eva Melo'), (6, 'Fabio Nunes'), (8, 'Hugo Paz')",
        QString("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                " values (%1, 1, 1, 0)").arg(kOutraCaixa)}));
}

void TstGravacaoPedidoCashback::init()
{
    QVERIFY(iniciarVenda(*m_db));
    QVERIFY(QueryUtility::GravarConfig(73, kLigado));
    QVERIFY(QueryUtility::GravarConfig(74, kDias));
    QVERIFY(QueryUtility::GravarConfig(75, "10"));
    // Ana's credit of 3.00 from five days ago; Beto's of 1.50.
    const qint64 antes = kAgora.addDays(-5).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        "delete from clienteCash",
        QString("insert into cashback (idCashback, idCliente, idPedido, valor, dataCriacao,"
                " dataUso) values (1, 40, 901, 3.00, %1, 0), (2, 41, 902, 1.50, %1, 0)")
            .arg(antes)}));
    QVERIFY(GravacaoTeste::pizza(*m_db));
}

void TstGravacaoPedidoCashback::cleanup()
{
    encerrarVenda();
    m_db->exec("set session innodb_lock_wait_timeout=default");
}

DadosVenda TstGravacaoPedidoCashback::venda(int tela, int idCliente, double cashback)
{
    DadosVenda d = balcao();
    d.tela = tela;
    d.idCliente = idCliente;
    d.idEndereco = tela == 0 ? 41 : 0;
    d.cashback = cashback;
    d.desconto = cashback;
    d.formapagtoValor = {58.0 - cashback};
    d.linhas = lerCarrinho();
    return d;
}

void TstGravacaoPedidoCashback::cashbackComAVenda_data()
{
    QTest::addColumn<int>("tela");
    QTest::addColumn<int>("idCliente");    // 0: Ana and Beto picked on the station
    QTest::addColumn<QString>("caso");      // what happens between the bill's read and the save
    QTest::addColumn<int>("falha");         // of the save (Nenhuma: saved)
    QTest::addColumn<double>("lido");       // what the bill read and took off

    const int nenhuma = GravacaoPedido::Nenhuma;
    const int usado = GravacaoPedido::CashbackUsado;
    QTest::newRow("balcão") << 1 << 40 << "" << nenhuma << 3.0;
    QTest::newRow("telefone") << 0 << 40 << "" << nenhuma << 3.0;
    QTest::newRow("clientes escolhidos") << 1 << 0 << "" << nenhuma << 4.5;
    // Read before the credit existed: nothing taken off, nothing spent.
    QTest::newRow("nada lido") << 1 << 40 << "zero" << nenhuma << 0.0;
    QTest::newRow("outra venda gastou antes") << 1 << 40 << "venda" << usado << 3.0;
    QTest::newRow("outra venda por telefone gastou antes") << 0 << 40 << "venda" << usado << 3.0;
    QTest::newRow("outra estação gastou o de um cliente") << 1 << 0 << "gasto 41" << usado
                                                          << 4.5;
    QTest::newRow("crédito lançado em outra estação") << 1 << 40 << "lançado" << usado << 3.0;
    QTest::newRow("crédito preso em outra estação") << 1 << 40 << "preso"
                                                    << int(GravacaoPedido::ErroBanco) << 3.0;
}

// The bill of a sale is read; something may happen before the save; the save
// spends what the bill took off or is refused with nothing of it written and
// the cart kept. Refused, the sale read again is saved: over every sale kept,
// the credits spent are what was taken off.
void TstGravacaoPedidoCashback::cashbackComAVenda()
{
    QFETCH(int, tela);
    QFETCH(int, idCliente);
    QFETCH(QString, caso);
    QFETCH(int, falha);
    QFETCH(double, lido);

    QList<int> clientes{idCliente};
    if (idCliente == 0) {
        QVERIFY(m_db->exec("insert into clienteCash (hostname, idPedido, idCliente) values"
                           " ('caixa-1', 0, 40), ('caixa-1', 0, 41)"));
        clientes = {40, 41};
    }
    if (caso != "zero")
        QCOMPARE(QueryUtility::LerValorCashback(kDias, clientes, kLigado), lido);
    double descontado = 0;   // taken off by the sales kept

    ServicosTeste s;
    std::unique_ptr<EstacaoConcorrente> outra;
    if (caso == "venda") {
        // Another sale of the same customer, whose bill read the same credit, is saved first.
        GravacaoPedido primeira(nullptr, venda(tela, idCliente, lido), &s);
        QCOMPARE(int(primeira.gravar()), int(GravacaoPedido::Gravado));
        descontado += lido;
        QVERIFY(GravacaoTeste::pizza(*m_db));
    } else if (caso == "gasto 41") {
        QVERIFY(m_db->exec("update cashback set dataUso=100 where idCashback=2"));
        descontado += 1.5;
    } else if (caso == "lançado") {
        QVERIFY(m_db->exec(QString("insert into cashback (idCliente, idPedido, valor,"
                                   " dataCriacao, dataUso) values (40, 909, 2.00, %1, 0)")
                               .arg(kAgora.toSecsSinceEpoch())));
    } else if (caso == "preso") {
        QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=0"));
        outra.reset(new EstacaoConcorrente(*m_db, "select valor from cashback where idCashback=1"
                                                  " for update"));
        QVERIFY2(outra->iniciar(m_db->valor("select connection_id()").toLongLong()),
                 qPrintable(outra->erro()));
    }

    const DadosVenda d = venda(tela, idCliente, lido);
    const int antes = linhas();
    GravacaoPedido g(nullptr, d, &s);
    const GravacaoPedido::Resultado r = g.gravar();
    if (outra)
        QVERIFY2(outra->terminar(), qPrintable(outra->erro()));
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=default"));

    QCOMPARE(int(g.falha()), falha);
    if (falha == GravacaoPedido::Nenhuma) {
        QCOMPARE(int(r), int(GravacaoPedido::Gravado));
        descontado += lido;
        QCOMPARE(gasto(), descontado);
        // The credits the bill read are spent now; a credit not read stays.
        QCOMPARE(m_db->contar("cashback", QString("dataUso=%1").arg(kAgora.toSecsSinceEpoch())),
                 caso == "zero" ? 0 : clientes.size());
        // The order earns its share of what was paid for it, among its
        // customers: the credit spent earns none.
        QCOMPARE(m_db->valor(QString("select cast(sum(valor) as char) from cashback where"
                                     " idPedido=%1 and dataUso=0").arg(g.idPedido()))
                     .toString(),
                 QString::number((58.0 - lido) / 10, 'f', 2));
        QCOMPARE(m_db->contar("clienteCash"), 0);
        QVERIFY(g.avisoCashback().isEmpty());
        return;
    }

    // Refused whole: nothing of the sale, the credits as they were, the cart kept.
    QCOMPARE(int(r), int(GravacaoPedido::Falhou));
    QCOMPARE(linhas(), antes);
    QCOMPARE(gasto(), descontado);
    QCOMPARE(m_db->contar("clienteCash"), idCliente == 0 ? 2 : 0);
    if (falha == GravacaoPedido::CashbackUsado)
        QCOMPARE(g.avisoCashback(),
                 QStringLiteral("O cashback de R$%1 do cliente foi usado ou mudou em outra "
                                "estação.\nA venda não foi gravada: nada foi gravado. Feche o "
                                "pedido de novo.")
                     .arg(lido, 0, 'f', 2));
    else
        QVERIFY(g.avisoCashback().isEmpty());
    QVERIFY(g.avisoVoucher().isEmpty());

    // Closed again: the bill reads what is left now, and the sale spends that.
    const double denovo = QueryUtility::LerValorCashback(kDias, clientes, kLigado);
    GravacaoPedido outraVez(nullptr, venda(tela, idCliente, denovo), &s);
    QCOMPARE(int(outraVez.gravar()), int(GravacaoPedido::Gravado));
    descontado += denovo;
    QCOMPARE(gasto(), descontado);
    QCOMPARE(m_db->contar("clienteCash"), 0);
    // Every credit of its customers from before the sales is spent, once.
    QStringList ids;
    for (int c : clientes)
        ids << QString::number(c);
    QCOMPARE(m_db->contar("cashback", QString("idPedido>900 and dataUso=0 and idCliente in (%1)")
                                          .arg(ids.join(','))),
             0);
}

void TstGravacaoPedidoCashback::ganhoSobreOPago_data()
{
    QTest::addColumn<int>("tela");
    QTest::addColumn<bool>("contaAberto");
    QTest::addColumn<double>("entrega");
    QTest::newRow("balcão") << 1 << false << 0.0;
    QTest::newRow("na conta do cliente") << 1 << true << 0.0;
    // The delivery fee earns none.
    QTest::newRow("entrega") << 0 << false << 7.0;
}

// Items of 40.00 less a 10.00 voucher, at 10 %: the sale earns 3.00, paid now
// or put on the customer's account.
void TstGravacaoPedidoCashback::ganhoSobreOPago()
{
    QFETCH(int, tela);
    QFETCH(bool, contaAberto);
    QFETCH(double, entrega);
    DadosVenda d = venda(tela, 40, 0);
    d.valorItens = 40;
    d.taxaEntrega = entrega;
    d.valorTotal = 40 + entrega;
    d.voucher = 10;
    d.formapagtoValor = {30.0 + entrega};
    d.contaAberto = contaAberto;
    if (contaAberto)
        d.modoPagto = 64;
    ServicosTeste s;
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Gravado));
    QCOMPARE(m_db->valor(QString("select cast(sum(valor) as char) from cashback where"
                                 " idPedido=%1 and dataUso=0").arg(g.idPedido()))
                 .toString(),
             QStringLiteral("3.00"));
}

// Customer 5 spends 6.00 of her credits (4.00 and 6.00) on a sale whose
// device answers only once another station has sold to customers 3, 5 and 6:
// those sales are saved at once, their credits beside hers, though her sale
// holds what it wrote until its commit. Customer 8 is picked at a third station.
void TstGravacaoPedidoCashback::outrosClientesNaoEsperam()
{
    const qint64 antes = kAgora.addDays(-5).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        "delete from cashback", "delete from clienteCash",
        QString("insert into cashback (idCashback, idCliente, idPedido, valor, dataCriacao,"
                " dataUso) values (11, 3, 903, 2.00, %1, 0), (12, 5, 905, 4.00, %1, 0),"
                " (13, 5, 906, 6.00, %2, 0), (14, 8, 908, 1.00, %1, 0)")
            .arg(antes)
            .arg(antes + 60),
        "insert into clienteCash (hostname, idPedido, idCliente) values ('caixa-3', 0, 8)"}));

    ServicosTeste s;
    gSatAtivo = 1;   // the coupon, the last step before the commit
    QProcess outra;
    outra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(kOutraEstacao), m_db->nome());
    outra.setProcessEnvironment(ambiente);
    bool terminou = false;
    s.aoEmitir = [&] {
        // The device answers once the other station is done (or gave up).
        outra.start(QCoreApplication::applicationFilePath(), QStringList());
        terminou = outra.waitForFinished(120000);
    };
    DadosVenda d = venda(1, 5, 6.0);
    d.cashbackLido = 10;
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Gravado));
    QCOMPARE(s.cupons, 1);

    QVERIFY(terminou);
    const QStringList linhas =
        QString::fromUtf8(outra.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(outra.exitCode() == 0, qPrintable(linhas.join('\n')));
    QCOMPARE(linhas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const int cliente = QList<int>{3, 5, 6}.at(i);
        QCOMPARE(linhas.at(i).section(' ', 0, 0).toInt(), cliente);
        // Each sale of the other station earned its customer's credit.
        QCOMPARE(m_db->contar("cashback", QString("idPedido=%1 and idCliente=%2 and dataUso=0"
                                                  " and valor=0.60")
                                              .arg(linhas.at(i).section(' ', 1, 1))
                                              .arg(cliente)),
                 1);
    }
    // Customer 5 spent what came off her bill, the older credit first; the
    // rest of the newer stays hers, with its date.
    QCOMPARE(m_db->valor("select sum(valor) from cashback where idCliente=5 and idPedido>900"
                         " and dataUso<>0").toDouble(), 6.0);
    QCOMPARE(m_db->valor(QString("select concat_ws('|', idPedido, valor, dataCriacao) from cashback"
                                 " where idCliente=5 and idPedido>900 and dataUso=0"))
                 .toString(),
             QString("906|4.00|%1").arg(antes + 60));
    QCOMPARE(m_db->contar("cashback", "idCliente in (3, 8) and idPedido>900 and dataUso=0"), 2);
    QCOMPARE(m_db->contar("clienteCash", "hostname='caixa-3'"), 1);
}

void TstGravacaoPedidoCashback::vendaCanceladaDesfazCashback_data()
{
    QTest::addColumn<double>("usadoFora");   // of the 5.50 earned, spent at another sale
    QTest::addColumn<bool>("ganhadorPago");  // order 901, that earned her 3.00, stands paid
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("cancelada") << 0.0 << true << QStringList{};
    QTest::newRow("parte do ganho já usada")
        << 2.0 << true
        << QStringList{"O cliente já usou R$ 2.00 do cashback ganho com este pedido: esse valor "
                       "não foi retirado."};
    QTest::newRow("crédito de um pedido que já não existe")
        << 0.0 << false
        << QStringList{"R$ 3.00 do cashback usado neste pedido não voltou para o cliente: foi "
                       "ganho com um pedido cancelado ou apagado."};
}

// Ana's counter sale of 58 takes her 3.00 off and earns 5.50 (10 % of the
// 55.00 paid for it); the store
// cancels it: the 3.00 is hers again, unspent with its date (while the order
// that earned it stands), and what the sale earned goes, but for what she
// already spent of it; the cashier is told what was not set right.
void TstGravacaoPedidoCashback::vendaCanceladaDesfazCashback()
{
    QFETCH(double, usadoFora);
    QFETCH(bool, ganhadorPago);
    QFETCH(QStringList, avisos);
    const qint64 antes = kAgora.addDays(-5).toSecsSinceEpoch();
    // Sales numbered from 1 again: order 901 of a row before does not push
    // this one onto the numbers of the credits' orders.
    QVERIFY(m_db->exec("alter table pedido auto_increment=1"));
    ServicosTeste s;
    GravacaoPedido g(nullptr, venda(1, 40, 3.0), &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Gravado));
    const int id = g.idPedido();
    if (ganhadorPago)
        QVERIFY(m_db->exec("insert into pedido (id_pedido, total, status) values (901, 30, 16)"));
    QCOMPARE(QueryUtility::LerValorCashback(kDias, {40}, kLigado), 5.5);
    if (usadoFora > 0) {
        QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(db.transaction());
        QCOMPARE(QueryUtility::GastarCashback(kDias, {40}, kLigado, 5.5, usadoFora, nullptr,
                                              id + 1),
                 QueryUtility::GastoCashback::Gasto);
        QVERIFY(db.commit());
    }

    ModalDriver driver;
    // The sale's 55,00 in cash goes back to the customer first.
    avisos.prepend(QStringLiteral("O cancelamento tirou das contas do caixa os R$ 55,00 recebidos "
                                  "por este pedido: devolva-os ao cliente (R$ 55,00 em dinheiro, "
                                  "do caixa)."));
    for (int i = 0; i < avisos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QVERIFY(cancelarPedidoDaLoja(nullptr, id, 1, QStringLiteral("bia")));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), avisos);
    QCOMPARE(m_db->valor(QString("select status from pedido where id_pedido=%1").arg(id)).toInt(),
             32);
    // Her 3.00, unspent again with its date and its order; none from an
    // order no longer there.
    QCOMPARE(QueryUtility::LerValorCashback(kDias, {40}, kLigado), ganhadorPago ? 3.0 : 0.0);
    QCOMPARE(m_db->contar("cashback", QString("idCashback=1 and dataUso=0 and valor=3.00 and"
                                              " dataCriacao=%1 and idPedido=901").arg(antes)),
             ganhadorPago ? 1 : 0);
    QCOMPARE(m_db->contar("cashback", "idPedido=901"), ganhadorPago ? 1 : 0);
    // Of what the sale earned, only what was spent elsewhere is left, spent.
    QCOMPARE(m_db->contar("cashback", QString("idPedido=%1 and dataUso=0").arg(id)), 0);
    QCOMPARE(m_db->valor(QString("select coalesce(sum(valor), 0) from cashback where"
                                 " idPedido=%1").arg(id)).toDouble(),
             usadoFora);
    // Beto's credit is not touched.
    QCOMPARE(m_db->contar("cashback", "idCashback=2 and dataUso=0 and valor=1.50"), 1);
}

int main(int argc, char *argv[])
{
    const QString banco = qEnvironmentVariable(kOutraEstacao);
    if (!banco.isEmpty()) {
        QCoreApplication app(argc, argv);
        return venderEmOutraEstacao(banco);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstGravacaoPedidoCashback teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_gravacaopedidocashback.moc"
