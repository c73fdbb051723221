// The order save against the database: what each kind of sale writes (its
// failures: tst_gravacaopedidofalhas).

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_config.h"
#include "payments/textosfechamento.h"
#include "sales/gravacaopedido.h"
#include "support/gravacaopedidoteste.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlQueryModel>
#include <QTest>

#include <memory>

using namespace GravacaoTeste;

// Saves sales through GravacaoPedido::gravar against a real test database and then reads the
// tables back. A typical test fills the cart, takes a ready DadosVenda from balcao(), changes the
// fields its case is about, saves, and compares the rows written with expected values. The
// functions ending in _data supply the rows that the test of the same name fetches with QFETCH.
// All tests share one database connection and a set of global settings, so the order of setup,
// save, restoring a global and checking matters. Refused sales are checked from the other side:
// nothing written and the cart still full.
class TstGravacaoPedido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recusasAntesDeGravar_data();
    void recusasAntesDeGravar();
    void semCaixaAberto_data();
    void semCaixaAberto();
    void vendaBalcao_data();
    void vendaBalcao();
    void telefoneParaEntrega();
    void telefoneRetiradaNoBalcao();
    void limiteNuncaAntesDoPedido();
    void linhaForaDoCarrinho();
    void crediario_data();
    void crediario();
    void mesaComPedidoAberto();
    void mesaSemNumero();
    void vias_data();
    void vias();
    void cupomIniciadoGrava();
    void itemPesado();
    void receita_data();
    void receita();
    void linhasSemComandoProprio();
    void linhasGravadas();
    void cashback();
    void fracoes();

private:
    void pizza();
    GravacaoPedido::Resultado gravar(DadosVenda d, ServicosTeste *s = nullptr,
                                     int *idPedido = nullptr);
    int contarTudo();

    // Created once in initTestCase and shared by all tests, so rows left by one test would be seen
    // by the next unless init or cleanup clears them. Several checks count whole tables without
    // filtering by order and depend on that.
    std::unique_ptr<TestDatabase> m_db;
};

// The connection is verified before iniciarBanco uses it. A failure here makes Qt Test skip the
// test functions, so a missing database is reported once with its own error text.
void TstGravacaoPedido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBanco(*m_db, &erro), qPrintable(erro));
}

// Qt Test calls this before each test function and again before each data row, so a row starts
// from a fresh sale and not from what the previous row saved.
void TstGravacaoPedido::init()
{
    QVERIFY(iniciarVenda(*m_db));
}

void TstGravacaoPedido::cleanup()
{
    encerrarVenda();
}

// Hides the support function of the same name inside the class, hence the qualified call. QVERIFY
// returns only from this helper: on failure the test is marked failed but the caller goes on to
// its own checks. The cart it leaves has four rows, three of user 3 and one of user 7.
void TstGravacaoPedido::pizza()
{
    QVERIFY(GravacaoTeste::pizza(*m_db));
}

// Takes the sale by value and fills its lines from the cart as it is now, so callers set the other
// fields only and their own copy keeps its lines. The GravacaoPedido dies on return: a test that
// needs falha(), itensEmFalta() or lines read earlier has to build its own.
GravacaoPedido::Resultado TstGravacaoPedido::gravar(DadosVenda d, ServicosTeste *s, int *idPedido)
{
    // Stands in when the caller passes no services object. A test that wants to look at the
    // recorded calls afterwards passes its own.
    ServicosTeste proprio;
    d.linhas = lerCarrinho();
    GravacaoPedido g(nullptr, d, s ? s : &proprio);
    const GravacaoPedido::Resultado r = g.gravar();
    if (idPedido)
        *idPedido = g.idPedido();
    return r;
}

// The cart is not part of this count: refused sales expect 0 here while the cart still holds its
// rows.
int TstGravacaoPedido::contarTudo()
{
    return GravacaoTeste::contarTudo(*m_db);
}

// The last column is the numeric Resultado. Screen 0 is the phone, 1 the counter and 4 the
// instalment sale, as the row names tell. The instalment row has an address and a payment, so only
// the single instalment with a down payment is left to refuse.
void TstGravacaoPedido::recusasAntesDeGravar_data()
{
    QTest::addColumn<int>("tela");
    QTest::addColumn<int>("endereco");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<int>("resultado");
    QTest::newRow("telefone sem endereço") << 0 << 0 << 1 << 1 << false << 1;
    QTest::newRow("crediário de uma parcela com entrada") << 4 << 5 << 1 << 1 << true << 5;
    QTest::newRow("balcão sem pagamento") << 1 << 0 << 0 << 1 << false << 2;
}

void TstGravacaoPedido::recusasAntesDeGravar()
{
    QFETCH(int, tela);
    QFETCH(int, endereco);
    QFETCH(int, modo);
    QFETCH(int, parcelas);
    QFETCH(bool, entrada);
    QFETCH(int, resultado);
    pizza();
    DadosVenda d = balcao();
    d.tela = tela;
    d.idEndereco = endereco;
    d.modoPagto = modo;
    d.numParcelas = parcelas;
    d.comEntrada = entrada;
    QCOMPARE(int(gravar(d)), resultado);
    // A refusal must leave no trace: no sale rows, no FinalizarVenda audit entry, and all four
    // cart rows still there, including the one of the other user.
    QCOMPARE(contarTudo(), 0);
    QCOMPARE(m_db->contar("auditoria", "descricao='FinalizarVenda'"), 0);
    QCOMPARE(m_db->contar("cart"), 4);
}

// The user type is a set of bits: 4 | 64 is a cashier who is also a waiter and is held to the same
// rule as a plain cashier. The table and administrator rows show who may save without a session.
void TstGravacaoPedido::semCaixaAberto_data()
{
    QTest::addColumn<QString>("sessao");   // the cashier's session rows
    QTest::addColumn<int>("tipoUsuario");
    QTest::addColumn<int>("tela");
    QTest::addColumn<bool>("gravado");
    const QString nenhuma;
    // Values in the order id_usuario, hor_abertura, horario, id_gerente. This session belongs to
    // the right user but is already signed, so it must count as not open.
    const QString assinada = QStringLiteral("(3, 1, 5, 1)");
    QTest::newRow("caixa sem sessão") << nenhuma << 4 << 1 << false;
    QTest::newRow("caixa com a sessão assinada") << assinada << 4 << 1 << false;
    QTest::newRow("caixa e garçom sem sessão") << nenhuma << (4 | 64) << 1 << false;
    QTest::newRow("caixa sem sessão, telefone") << nenhuma << 4 << 0 << false;
    QTest::newRow("caixa sem sessão, mesa") << nenhuma << 4 << 2 << true;
    QTest::newRow("administrador sem sessão") << nenhuma << 1 << 1 << true;
}

// A cashier's paid sale goes into their open cash session: with none open the
// save refuses before writing anything, and the cart waits for the opening.
void TstGravacaoPedido::semCaixaAberto()
{
    QFETCH(QString, sessao);
    QFETCH(int, tipoUsuario);
    QFETCH(int, tela);
    QFETCH(bool, gravado);
    // Removes the session that the other tests rely on, so that the data row alone decides what
    // the cashier has.
    QVERIFY(m_db->exec("delete from fechamentocaixa"));
    if (!sessao.isEmpty())
        QVERIFY(m_db->exec("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                           " values " + sessao));
    gTipoUsuario = tipoUsuario;
    pizza();
    DadosVenda d = balcao();
    d.tela = tela;
    // The phone needs an address and the table needs a number. Without them the save would be
    // refused for that reason and the session rule would go untested.
    d.idEndereco = tela == 0 ? 5 : 0;
    d.numMesa = tela == 2 ? 4 : 0;
    d.linhas = lerCarrinho();
    ServicosTeste s;
    GravacaoPedido g(nullptr, d, &s);
    const GravacaoPedido::Resultado r = g.gravar();
    // The open session of user 3 is put back before the first check on the result, because a
    // failing QCOMPARE leaves the function at once and the early return below does too.
    QVERIFY(m_db->exec("delete from fechamentocaixa"));
    QVERIFY(m_db->exec("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, 1, 1, 0)"));
    if (gravado) {
        QCOMPARE(int(r), int(GravacaoPedido::Gravado));
        QCOMPARE(m_db->contar("pedido"), 1);
        return;
    }
    QCOMPARE(int(r), int(GravacaoPedido::Falhou));
    // Falhou alone does not tell why the save stopped; falha() separates the missing session from
    // a database error or a missing table.
    QCOMPARE(int(g.falha()), int(GravacaoPedido::SemCaixa));
    QCOMPARE(contarTudo(), 0);
    QCOMPARE(m_db->contar("cart"), 4);
}

// The kitchen control setting decides the status of a paid counter sale: 16 when it is off, 2 when
// it is on.
void TstGravacaoPedido::vendaBalcao_data()
{
    QTest::addColumn<QString>("cozinha");
    QTest::addColumn<int>("status");
    QTest::newRow("finalizado") << "0" << 16;
    QTest::newRow("controle de cozinha") << "1" << 2;
}

void TstGravacaoPedido::vendaBalcao()
{
    QFETCH(QString, cozinha);
    QFETCH(int, status);
    gControleCozinha = cozinha;
    pizza();
    int id = 0;
    QCOMPARE(int(gravar(balcao(), nullptr, &id)), 0);
    QVERIFY(id > 0);
    QSqlQuery p(QString("select status, user_entrega, id_caixa, user_caixa, total, troco,"
                        " pagamento, horario, limite from pedido where id_pedido=%1").arg(id));
    QVERIFY(p.next());
    QCOMPARE(p.value(0).toInt(), status);
    QCOMPARE(p.value(1).toString(), QString("Balcão"));
    QCOMPARE(p.value(2).toInt(), 3);
    QCOMPARE(p.value(3).toString(), QString("caio"));
    QCOMPARE(p.value(4).toDouble(), 58.0);
    // The clock is fixed at kAgora, so times can be compared exactly. The counter deadline is 15
    // minutes later, 900 seconds.
    QCOMPARE(p.value(7).toLongLong(), kAgora.toSecsSinceEpoch());
    QCOMPARE(p.value(8).toLongLong(), kAgora.toSecsSinceEpoch() + 15 * 60);

    QSqlQuery l(QString("select id_cardapio, fracao, valorItem, comanda, qtde from pedido_detalhe"
                        " where id_pedido=%1 order by id_pedidodetalhe").arg(id));
    // The fields are id_cardapio, fracao, valorItem, whether comanda equals the fixed clock ("1"
    // if so), and qtde. Comparing the time to a flag keeps the expected list readable.
    QList<QStringList> linhas;
    while (l.next())
        linhas << QStringList{l.value(0).toString(), l.value(1).toString(),
                              QString::number(l.value(2).toDouble()),
                              QString::number(l.value(3).toLongLong() == kAgora.toSecsSinceEpoch()),
                              QString::number(l.value(4).toDouble())};
    // Each half its share of the pizza's price (the dearest flavour's, 50):
    // the lines add up to the sale's 58.
    QCOMPARE(linhas, (QList<QStringList>{{"1", "2", "25", "1", "1"},
                                          {"2", "2", "25", "1", "1"},
                                          {"4", "1", "8", "1", "2"}}));
    // One payment row for the full 58, with the 100 in its troco column.
    QCOMPARE(m_db->contar("formapagto", QString("id_pedido=%1 and valor=58 and troco=100"
                                                " and modopagto=1").arg(id)),
             1);
    // Only the lines of the selling user leave the cart. User 7's line must survive, or one till
    // would wipe the sale another is still entering.
    QCOMPARE(m_db->contar("cart", "id_usuario=3"), 0);
    QCOMPARE(m_db->contar("cart", "id_usuario=7"), 1);
    QCOMPARE(m_db->contar("fila_impressao", "tipo=7"), 1);
    QCOMPARE(m_db->contar("fila_impressao", "tipo=0"), 1);
}

// A delivery order waits for its courier with an empty one, which the order
// lists' filters match (a NULL one kept it out of the delivery list).
void TstGravacaoPedido::telefoneParaEntrega()
{
    // The same cart as the counter sale, but with a delivery address: the order stays at status 1
    // instead of going straight to 16, and the fee of 6 is stored in entrega.
    pizza();
    DadosVenda d = balcao();
    d.tela = 0;
    d.idCliente = 40;
    d.idEndereco = 41;
    d.taxaEntrega = 6;
    int id = 0;
    QCOMPARE(int(gravar(d, nullptr, &id)), 0);
    QCOMPARE(m_db->contar("pedido", QString("id_pedido=%1 and user_entrega='' and status=1"
                                            " and entrega=6").arg(id)),
             1);
}

// A phone order that the customer collects. It keeps status 1 and no cashier like an order still
// to be paid, but takes the counter's name and its 15-minute deadline.
void TstGravacaoPedido::telefoneRetiradaNoBalcao()
{
    pizza();
    DadosVenda d = balcao();
    d.tela = 0;
    d.idCliente = 40;
    d.idEndereco = 41;
    // The fee and the free-delivery amount are both 6 on purpose. With collection neither may
    // reach the order: entrega must be 0, and the 6 must not turn up as a discount either.
    d.taxaEntrega = 6;
    d.entregaGratis = 6;
    d.retirarBalcao = true;
    int id = 0;
    QCOMPARE(int(gravar(d, nullptr, &id)), 0);
    QSqlQuery p(QString("select entrega, user_entrega, limite, status, desconto, id_caixa"
                        " from pedido where id_pedido=%1").arg(id));
    QVERIFY(p.next());
    QCOMPARE(p.value(0).toDouble(), 0.0);
    QCOMPARE(p.value(1).toString(), QString("Balcão"));
    QCOMPARE(p.value(2).toLongLong(), kAgora.toSecsSinceEpoch() + 15 * 60);
    QCOMPARE(p.value(3).toInt(), 1);
    QCOMPARE(p.value(4).toDouble(), 0.0);
    QCOMPARE(p.value(5).toInt(), 0);
}

// A negative waiting time in the settings: the deadline is the order's own time.
void TstGravacaoPedido::limiteNuncaAntesDoPedido()
{
    pizza();
    const int antes = gTempoBalcao;
    gTempoBalcao = -10;
    int id = 0;
    const int resultado = int(gravar(balcao(), nullptr, &id));
    // Restored before the first check, since a failing QCOMPARE returns from the function and
    // would leave the negative time set.
    gTempoBalcao = antes;
    QCOMPARE(resultado, 0);
    QSqlQuery p(QString("select horario, limite from pedido where id_pedido=%1").arg(id));
    QVERIFY(p.next());
    QCOMPARE(p.value(1).toLongLong(), p.value(0).toLongLong());
}

// A line read for the sale that is no longer in the cart: nothing is sold.
void TstGravacaoPedido::linhaForaDoCarrinho()
{
    pizza();
    DadosVenda d = balcao();
    // The lines are read before the row is deleted and the save is built by hand; the gravar
    // helper would read the cart again and never see the stale line.
    d.linhas = lerCarrinho();
    QVERIFY(d.linhas.size() > 1);
    QVERIFY(m_db->exec(QString("delete from cart where id_cart=%1").arg(d.linhas.last().idCart)));
    // Counted after the deletion, so the comparison below covers only what the failed save did.
    // The cart has to keep its remaining lines, not just the order tables stay empty.
    const int antes = contarTudo();
    const int carrinho = m_db->contar("cart");
    ServicosTeste servicos;
    GravacaoPedido g(nullptr, d, &servicos);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QCOMPARE(int(g.falha()), int(GravacaoPedido::ErroBanco));
    QCOMPARE(contarTudo(), antes);
    QCOMPARE(m_db->contar("cart"), carrinho);
}

// An expected instalment is written as "number amount date paid modopagto". A down payment is row
// 1, dated now and paid; the others fall due monthly from 10 April 2026. Only row 1 carries
// modopagto 2. With 10 down the rows are 10, 24 and 24, which add up to 58.
void TstGravacaoPedido::crediario_data()
{
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<double>("valorEntrada");
    QTest::addColumn<double>("valorParcela");
    QTest::addColumn<QStringList>("parcelas");
    QTest::addColumn<int>("pagamentos");
    const qint64 agora = kAgora.toSecsSinceEpoch();
    const QDateTime primeira(QDate(2026, 4, 10), QTime(0, 0));
    // Due dates are local midnight in epoch seconds, built the same way as dataParcela in the
    // test, so both sides follow the time zone of the machine.
    auto dia = [](const QDateTime &d) { return QString::number(d.toSecsSinceEpoch()); };
    QTest::newRow("com entrada")
        << true << 10.0 << 24.0
        << QStringList{QString("1 10 %1 1 2").arg(agora), QString("2 24 %1 0 0").arg(dia(primeira)),
                       QString("3 24 %1 0 0").arg(dia(primeira.addMonths(1)))}
        << 1;
    QTest::newRow("sem entrada")
        << false << 0.0 << 24.0
        << QStringList{QString("1 24 %1 0 2").arg(dia(primeira)),
                       QString("2 24 %1 0 0").arg(dia(primeira.addMonths(1))),
                       QString("3 24 %1 0 0").arg(dia(primeira.addMonths(2)))}
        << 0;
    // 24.00 with 7.90 down in 4: 3 of 5.3667, the last taking the cent
    // rounding left (7.90 + 5.37 + 5.37 + 5.36 = 24.00, not 24.01).
    QTest::newRow("parcelas que não se dividem no centavo")
        << true << 7.90 << (24.0 - 7.90) / 3
        << QStringList{QString("1 7.9 %1 1 2").arg(agora), QString("2 5.37 %1 0 0").arg(dia(primeira)),
                       QString("3 5.37 %1 0 0").arg(dia(primeira.addMonths(1))),
                       QString("4 5.36 %1 0 0").arg(dia(primeira.addMonths(2)))}
        << 1;
    // 100.00 in 3 with nothing down: 33.33, 33.33 and 33.34.
    QTest::newRow("sem entrada, em terços")
        << false << 0.0 << 100.0 / 3
        << QStringList{QString("1 33.33 %1 0 2").arg(dia(primeira)),
                       QString("2 33.33 %1 0 0").arg(dia(primeira.addMonths(1))),
                       QString("3 33.34 %1 0 0").arg(dia(primeira.addMonths(2)))}
        << 0;
}

void TstGravacaoPedido::crediario()
{
    QFETCH(bool, entrada);
    QFETCH(double, valorEntrada);
    QFETCH(double, valorParcela);
    QFETCH(QStringList, parcelas);
    QFETCH(int, pagamentos);
    // The customer may already exist from an earlier data row, so the insert falls back to an
    // update instead of failing on the duplicate key.
    QVERIFY(m_db->exec("insert into cliente (id_cliente, nome) values (40, 'Ana Lima')"
                       " on duplicate key update nome='Ana Lima'"));
    pizza();
    DadosVenda d = balcao();
    d.tela = 4;
    d.idCliente = 40;
    d.modoPagto = 2;
    // The count includes the down payment: 7.90 down plus three instalments is a sale in 4, which
    // is why the amount to divide goes over 3.
    d.numParcelas = parcelas.size();
    d.comEntrada = entrada;
    d.valorEntrada = valorEntrada;
    d.valorParcela = valorParcela;
    d.dataParcela = QDateTime(QDate(2026, 4, 10), QTime(0, 0));
    int id = 0;
    QCOMPARE(int(gravar(d, nullptr, &id)), 0);
    QSqlQuery q(QString("select numparcela, parcela, data, pago, modopagto from parcelamento"
                        " where id_pedido=%1 and id_cliente=40 order by numparcela").arg(id));
    // arg() writes a double without trailing zeros, so 24.00 reads "24" and 7.90 reads "7.9", as
    // in the expected lists.
    QStringList vistas;
    while (q.next())
        vistas << QString("%1 %2 %3 %4 %5").arg(q.value(0).toInt()).arg(q.value(1).toDouble())
                      .arg(q.value(2).toLongLong()).arg(q.value(3).toInt()).arg(q.value(4).toInt());
    QCOMPARE(vistas, parcelas);
    // Only money received now makes a payment row: one with a down payment, none without.
    QCOMPARE(m_db->contar("formapagto"), pagamentos);
    QCOMPARE(m_db->valor(QString("select status from pedido where id_pedido=%1").arg(id)).toInt(),
             16);

    const QString texto = textoCarnePedido(id, QString::number(id).right(5));
    QVERIFY(texto.startsWith(gLojaNome + "\n\n"));
    // The down payment is already paid and gets no slip, so three rows with 10 down give two
    // slips. The numbering still counts it, and the last slip reads 3/3.
    QCOMPARE(texto.count("Cliente: Ana Lima\n"), parcelas.size() - (entrada ? 1 : 0));
    QVERIFY(texto.contains(QString("Parcela: %1/%1\n\n").arg(parcelas.size())));
    QVERIFY(texto.contains("Vencimento: 10/04/26\n\n"));
    // The other rows have amounts that differ by a cent between slips, so the fixed amount is
    // checked only where the instalment is exactly 24.
    if (valorParcela == 24.0)
        QVERIFY(texto.contains("Valor/Parcela: R$ 24.00\n\n" + QString(75, '-') + "\n\n"));
}

// Table 7 already has an open occupancy (90) and an empty order (500). The save has to fill that
// order instead of creating one, and a second send has to add to it.
void TstGravacaoPedido::mesaComPedidoAberto()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa) values (90, 7, 0, 0)",
        "insert into pedido (id_pedido, id_mesa, status, total, horario, limite)"
        " values (500, 90, 0, 0, 0, 0)"}));
    pizza();
    ServicosTeste s;
    DadosVenda d = balcao();
    d.tela = 2;
    d.numMesa = 7;
    d.numPessoas = 4;
    // A table order is paid later, so no payment mode is valid here, while the counter is refused
    // for it. No formapagto row may appear.
    d.modoPagto = 0;
    d.nomeComanda = QStringLiteral("Ana");
    QCOMPARE(int(gravar(d, &s)), 0);
    // The promotions service is asked once, with the existing order's number and not a new one.
    QCOMPARE(s.promocoes, QList<int>{500});
    const QString leitura("select status, user_entrada, user_entrega, total, obsfinal, horario,"
                          " limite from pedido where id_pedido=500");
    QSqlQuery p(leitura);
    QVERIFY(p.next());
    QCOMPARE(p.value(0).toInt(), 1);
    QCOMPARE(p.value(1).toString(), QString("caio"));
    QCOMPARE(p.value(2).toString(), QString("Mesa 7"));
    QCOMPARE(p.value(3).toDouble(), 58.0);
    QCOMPARE(p.value(4).toString(), QString("Ana"));
    QCOMPARE(p.value(5).toLongLong(), kAgora.toSecsSinceEpoch());
    // A table order has no waiting time added: its deadline equals its own time.
    QCOMPARE(p.value(6).toLongLong(), kAgora.toSecsSinceEpoch());
    QCOMPARE(m_db->valor("select num_pessoas from mesa where id_mesa=90").toInt(), 4);
    QCOMPARE(m_db->contar("formapagto"), 0);
    QCOMPARE(m_db->contar("pedido"), 1);

    // A second send adds to the same order, which keeps who took it and when.
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                       " hostname, vendafrac) values (3, 5, 1, '', 2000, 6, 'caixa-1', 1)"));
    // Clock, user and tab name all change before the second send, so a value that is kept can be
    // told from one that is written again.
    Relogio::fixar(kAgora.addSecs(600));
    gUsername = QStringLiteral("maria");
    d.valorItens = 6;
    d.nomeComanda = QStringLiteral("Ana e Bia");
    QCOMPARE(int(gravar(d, &s)), 0);
    QSqlQuery p2(leitura);
    QVERIFY(p2.next());
    QCOMPARE(p2.value(1).toString(), QString("caio"));
    // 58 from the first send plus the 6 of the new line. The tab name is replaced, while the user
    // and the time stay those of the first send.
    QCOMPARE(p2.value(3).toDouble(), 64.0);
    QCOMPARE(p2.value(4).toString(), QString("Ana e Bia"));
    QCOMPARE(p2.value(5).toLongLong(), kAgora.toSecsSinceEpoch());
    QCOMPARE(m_db->contar("pedido"), 1);
    // Three lines from the first send and one from the second. The first send emptied this user's
    // cart, so its lines are not sold twice.
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=500"), 4);
}

void TstGravacaoPedido::mesaSemNumero()
{
    pizza();
    DadosVenda d = balcao();
    d.tela = 2;
    int id = 0;
    ServicosTeste s;
    // Read once and used for both saves. That works because the refused save leaves the cart rows
    // in place, so the same lines are still valid for the second.
    d.linhas = lerCarrinho();
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), 4);
    QCOMPARE(g.falha(), GravacaoPedido::SemMesa);
    QCOMPARE(contarTudo(), 0);
    Q_UNUSED(id);

    // A number without an occupancy row gets one.
    d.numMesa = 3;
    GravacaoPedido g2(nullptr, d, &s);
    QCOMPARE(int(g2.gravar()), 0);
    const int idMesa = m_db->valor("select id_mesa from mesa where num_mesa=3").toInt();
    QVERIFY(idMesa > 0);
    // The order must point to the occupancy row just created for table 3, not merely carry the
    // number.
    QCOMPARE(m_db->valor(QString("select id_mesa from pedido where id_pedido=%1").arg(g2.idPedido()))
                 .toInt(),
             idMesa);
}

// The receipt, then the sectors' tickets on each of the two printers; one
// printer in both places prints them once per copy.
void TstGravacaoPedido::vias_data()
{
    QTest::addColumn<int>("tela");
    QTest::addColumn<int>("vias");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<QStringList>("trabalhos");
    QTest::newRow("duas impressoras") << 1 << 2 << "cozinha:caixa-1"
                                      << QStringList{"1:0", "1:7", "1:32768", "2:32768"};
    QTest::newRow("a mesma nas duas") << 1 << 2 << "balcao:caixa-1"
                                      << QStringList{"1:0", "1:7", "1:32768"};
    QTest::newRow("sem a segunda") << 1 << 2 << "" << QStringList{"1:0", "1:7", "1:32768"};
    QTest::newRow("três vias, a mesma nas duas")
        << 1 << 3 << "balcao:caixa-1" << QStringList{"1:0", "1:7", "1:32768", "1:32768"};
    QTest::newRow("uma via") << 1 << 1 << "cozinha:caixa-1" << QStringList{"1:0", "1:7"};
    QTest::newRow("mesa, duas impressoras")
        << 2 << 2 << "cozinha:caixa-1" << QStringList{"1:7", "1:32772", "2:32772"};
    QTest::newRow("mesa, a mesma nas duas")
        << 2 << 2 << "balcao:caixa-1" << QStringList{"1:7", "1:32772"};
}

void TstGravacaoPedido::vias()
{
    QFETCH(int, tela);
    QFETCH(int, vias);
    QFETCH(QString, segunda);
    QFETCH(QStringList, trabalhos);
    gNumVias = vias;
    pizza();
    DadosVenda d = balcao();
    d.tela = tela;
    d.numMesa = tela == 2 ? 3 : 0;
    d.prt2 = segunda;
    QCOMPARE(int(gravar(d)), 0);
    // Sorted by printer and type, so the expected lists say which jobs exist but not the order
    // they were queued in.
    QSqlQuery q("select id_prt, tipo from fila_impressao order by id_prt, tipo");
    QStringList jobs;
    while (q.next())
        jobs << QString("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    QCOMPARE(jobs, trabalhos);
}

// A coupon that started is enough: the order is saved.
void TstGravacaoPedido::cupomIniciadoGrava()
{
    gSatAtivo = 1;
    pizza();
    // The same services object serves both sales, so its coupon count adds up: 1 after the counter
    // sale, and still 1 after the table order.
    ServicosTeste s;
    QCOMPARE(int(gravar(balcao(), &s)), 0);
    gSatAtivo = 0;
    QCOMPARE(s.cupons, 1);
    QCOMPARE(m_db->contar("pedido"), 1);

    // A table order never asks for one.
    gSatAtivo = 1;
    // The first sale emptied the cart of this user, so the table order needs a line of its own.
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                       " hostname, vendafrac) values (3, 5, 1, '', 2000, 6, 'caixa-1', 1)"));
    DadosVenda d = balcao();
    d.tela = 2;
    d.numMesa = 2;
    QCOMPARE(int(gravar(d, &s)), 0);
    gSatAtivo = 0;
    QCOMPARE(s.cupons, 1);
}

// A weighed line holds the price per unit and a fractional quantity: 0.35 at 30 gives 10.50 in
// valorItem. The stock falls by the same fraction, from 2 to 1.65.
void TstGravacaoPedido::itemPesado()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into estoque (id_preco, qmin, qopt, quant, controle) values (6, 0, 0, 2, 1)",
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 6, 0.35, '', 1000, 30, 'caixa-1', 0)"}));
    DadosVenda d = balcao();
    d.valorItens = 10.5;
    int id = 0;
    QCOMPARE(int(gravar(d, nullptr, &id)), 0);
    QSqlQuery l(QString("select qtde, valorItem from pedido_detalhe where id_pedido=%1").arg(id));
    QVERIFY(l.next());
    QCOMPARE(l.value(0).toDouble(), 0.35);
    QCOMPARE(l.value(1).toDouble(), 10.5);
    QCOMPARE(m_db->valor("select quant from estoque").toDouble(), 1.65);
}

// Two pizzas need 2 x 0.25 = 0.5 of cheese. With 5.0 in stock 4.5 is left. With 0.4 one pizza
// would pass but two do not, so the need has to be summed over the quantity before it is compared.
void TstGravacaoPedido::receita_data()
{
    QTest::addColumn<double>("queijo");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<double>("sobra");
    QTest::newRow("ingrediente bastante") << 5.0 << 0 << 4.5;
    QTest::newRow("ingrediente em falta") << 0.4 << 4 << 0.4;
}

// Two Portuguesas take a quarter of cheese each; the drinks beside them have
// no recipe and controlled stock of their own.
void TstGravacaoPedido::receita()
{
    QFETCH(double, queijo);
    QFETCH(int, resultado);
    QFETCH(double, sobra);
    // The recipe is a chain: item 3 points to ingredient quantity 1, which takes 0.25 of
    // consumable 1, which is stocked as item 6. The drinks, item 5, stand before and after the
    // pizza, so a shortage is found among lines that could be sold.
    QVERIFY(m_db->exec(QStringList{
        QString("insert into estoque (id_preco, qmin, qopt, quant, controle) values"
                " (6, 0, 0, %1, 1), (5, 0, 0, 10, 1)").arg(queijo),
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 6, 1)",
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 0.25)",
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (3, 1)",
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 5, 1, '', 999, 6, 'caixa-1', 1), (3, 3, 2, '', 1000, 45, 'caixa-1', 1),"
        " (3, 5, 2, '', 1001, 6, 'caixa-1', 1)"}));
    ServicosTeste s;
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), resultado);
    QCOMPARE(m_db->valor("select quant from estoque where id_preco=6").toDouble(), sobra);
    if (resultado == 0) {
        // Both drink lines are taken from the stock: 10 - 1 - 2 = 7.
        QCOMPARE(m_db->valor("select quant from estoque where id_preco=5").toDouble(), 7.0);
        QCOMPARE(m_db->contar("pedido_detalhe"), 3);
        QCOMPARE(m_db->contar("cart"), 0);
        return;
    }
    QCOMPARE(g.falha(), GravacaoPedido::Ingredientes);
    // The list names the dish that cannot be made, not the ingredient that ran out.
    QCOMPARE(g.itensEmFalta(), QStringList{"Portuguesa"});
    QCOMPARE(contarTudo(), 0);
    QCOMPARE(m_db->contar("cart"), 3);
    // The drinks' stock must be back at, or still at, 10: a shortage on one line may not leave the
    // others deducted.
    QCOMPARE(m_db->valor("select quant from estoque where id_preco=5").toDouble(), 10.0);
}

// A sale of many plain lines sends the server no more statements than a sale
// of one: the lines, their stock check and the cart go in one statement each.
void TstGravacaoPedido::linhasSemComandoProprio()
{
    QVERIFY(m_db->exec("insert into estoque (id_preco, qmin, qopt, quant, controle) values"
                       " (1, 0, 0, 100, 0)"));
    // The session counter covers this connection only. The reading is itself a statement and is
    // counted, but it adds the same to both measurements, so the difference between them is
    // unaffected.
    auto perguntas = [] {
        QSqlQuery q("show session status like 'Questions'");
        return q.next() ? q.value(1).toLongLong() : -1;
    };
    QList<qint64> comandos;
    for (int linhas : {1, 12}) {
        QVERIFY(m_db->exec("delete from cart"));
        // Lines alternate between item 1, which has a stock row with control off, and item 5,
        // which has none. The hora differs on each line, so no two lines look like parts of one
        // pizza.
        for (int i = 0; i < linhas; ++i)
            QVERIFY(m_db->exec(QString("insert into cart (id_usuario, id_cardapio, qde, obs, hora,"
                                       " preco, hostname, vendafrac) values (3, %1, 1, '', %2, 6,"
                                       " 'caixa-1', 1)").arg(i % 2 ? 5 : 1).arg(1000 + i)));
        ServicosTeste s;
        DadosVenda d = balcao();
        d.linhas = lerCarrinho();
        GravacaoPedido g(nullptr, d, &s);
        // Taken right before the save, after the cart was read, so that only the statements of
        // gravar() are counted.
        const qint64 antes = perguntas();
        QCOMPARE(int(g.gravar()), 0);
        comandos << perguntas() - antes;
        QCOMPARE(m_db->contar("pedido_detalhe", QString("id_pedido=%1").arg(g.idPedido())), linhas);
    }
    // Compares the two sales with each other and not with a fixed number, so a new statement per
    // sale is allowed while one per line makes the test fail.
    QCOMPARE(comandos.at(1), comandos.at(0));
}

// Every row a counter sale with a recipe, a controlled drink and two copies
// writes, column by column (ids and the clock left out where they move).
void TstGravacaoPedido::linhasGravadas()
{
    gNumVias = 2;
    QVERIFY(m_db->exec(QStringList{
        "insert into estoque (id_estoque, id_preco, qmin, qopt, quant, controle) values"
        " (70, 6, 0, 0, 2, 1), (71, 5, 0, 0, 3, 1), (72, 1, 0, 0, 9, 0)",
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 6, 1)",
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 0.25)",
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (3, 1)",
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 5, 1, '', 999, 6, 'caixa-1', 1), (3, 3, 2, 'bem assada', 1000, 45, 'caixa-1', 1),"
        " (3, 5, 2, '', 1001, 6, 'caixa-1', 1), (3, 1, 1, '', 1002, 40, 'caixa-1', 1)"}));
    int id = 0;
    QCOMPARE(int(gravar(balcao(), nullptr, &id)), 0);
    // Turns a query into text, with "|" between columns and a line per row. toString() gives an
    // empty text for NULL as well as for an empty string, so the two cannot be told apart here.
    auto linhas = [](const QString &sql) {
        QSqlQuery q(sql);
        QStringList l;
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString();
            l << campos.join(QLatin1Char('|'));
        }
        return l.join(QLatin1Char('\n'));
    };
    // The blocks are the order, its lines, the payment, the print queue, the stock, the items'
    // active flags and the cart count, separated by "--". The print queue is read by id, so this
    // also fixes the order in which jobs are queued.
    const QString tudo = QStringList{
        linhas(QString("select user_caixa, user_entrega, id_endereco, desconto, entrega, total, pagamento,"
                       " troco, status, id_cliente, id_mesa, id_caixa, embalagem, obsfinal, user_entrada,"
                       " id_entrada, voucher, merchantvalor from pedido where id_pedido=%1").arg(id)),
        linhas(QString("select id_cardapio, hora, qtde, obs, preco, fracao, id_usuario, valorItem"
                       " from pedido_detalhe where id_pedido=%1 order by id_pedidodetalhe").arg(id)),
        linhas(QString("select valor, troco, modopagto, id_bandeira, id_caixa from formapagto"
                       " where id_pedido=%1").arg(id)),
        linhas("select id_prt, arquivo, tipo, nummesa, texto from fila_impressao order by id_filaimpressao"),
        linhas("select id_estoque, quant from estoque order by id_estoque"),
        linhas("select id_preco, ativo from preco where id_preco in (1, 3, 5, 6) order by id_preco"),
        QString::number(m_db->contar("cart"))}.join(QStringLiteral("\n--\n"));
    // The total of 58 comes from balcao(), while the lines add up to 6 + 90 + 12 + 40 = 148: the
    // save stores the total it is given. Stock 70 loses 2 x 0.25 and ends at 1.5; stock 71 loses 1
    // + 2 and ends at 0, which turns item 5 inactive; stock 72 has control off and stays at 9.
    const QString esperado = QStringList{
        QStringLiteral("caio|Balcão|0|0|0|58|1|0|16|0|0|3|0||caio|3|0|0"),
        QStringLiteral("--"),
        QStringLiteral("5|999|1||6|1|3|6"),
        QStringLiteral("3|1000|2|bem assada|45|1|3|90"),
        QStringLiteral("5|1001|2||6|1|3|12"),
        QStringLiteral("1|1002|1||40|1|3|40"),
        QStringLiteral("--"),
        QStringLiteral("58|100|1|0|3"),
        QStringLiteral("--"),
        QStringLiteral("1||7|0|"),
        QStringLiteral("1||0|0|"),
        QStringLiteral("1||32768|0|"),
        QStringLiteral("2||32768|0|"),
        QStringLiteral("--"),
        QStringLiteral("70|1.5"),
        QStringLiteral("71|0"),
        QStringLiteral("72|9"),
        QStringLiteral("--"),
        QStringLiteral("1|1"),
        QStringLiteral("3|1"),
        QStringLiteral("5|0"),
        QStringLiteral("6|1"),
        QStringLiteral("--"),
        QStringLiteral("0")}.join(QLatin1Char('\n'));
    QCOMPARE(tudo, esperado);
}

// Covers both sides of the credit in one sale: the old one of 3 is marked as spent and a new one
// is created for this order.
void TstGravacaoPedido::cashback()
{
    QueryUtility::GravarConfig(73, "1");
    QueryUtility::GravarConfig(74, "30");
    QueryUtility::GravarConfig(75, "10");
    // The old credit is five days old on the fixed clock, and dataUso 0 marks it as unspent.
    const qint64 antes = kAgora.addDays(-5).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QString("insert into cashback (idCliente, idPedido, valor, dataCriacao,"
                               " dataUso) values (40, 1, 3, %1, 0)").arg(antes)));
    pizza();
    DadosVenda d = balcao();
    d.tela = 0;
    d.idCliente = 40;
    d.idEndereco = 41;
    d.valorTotal = 60;
    // The same 3 is given in both fields because the discount already contains it. Taken off
    // twice, the base would be 52 and not 58 - 3 = 55.
    d.cashback = 3;   // taken off by the bill, inside its discount
    d.desconto = 3;
    int id = 0;
    QCOMPARE(int(gravar(d, nullptr, &id)), 0);
    QCOMPARE(m_db->contar("cashback", "idPedido=1 and dataUso>0"), 1);
    // 10 % of the 55.00 paid for the items: the delivery fee and the credit
    // spent earn none.
    QCOMPARE(m_db->valor(QString("select valor from cashback where idPedido=%1 and dataUso=0")
                             .arg(id)).toDouble(),
             5.5);
}

// Lines with the same hora and tipomenu are parts of one item, and each part gets the number of
// parts. Three lines at hora 5 give 3, 3, 3; the line of type 2 at the same hora stays whole with
// 1, so hora alone does not join lines.
void TstGravacaoPedido::fracoes()
{
    auto l = [](int tipomenu, qint64 hora) {
        LinhaVenda x;
        x.tipomenu = tipomenu;
        x.hora = hora;
        return x;
    };
    QCOMPARE(fracoesLinhas({l(1, 5), l(1, 5), l(1, 5), l(2, 5), l(1, 6), l(2, 6), l(1, 7),
                            l(1, 7)}),
             (QVector<int>{3, 3, 3, 1, 1, 1, 2, 2}));
}

// The test class is declared in this .cpp, so its moc output has to be included here, after the
// class, for the Q_OBJECT code to be compiled.
QTEST_MAIN(TstGravacaoPedido)
#include "tst_gravacaopedido.moc"
