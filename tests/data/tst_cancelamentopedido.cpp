// The one cancellation of an order, whoever cancels it: its payments, courier
// money and instalments go with the status change in one transaction, or
// nothing changes. Money an earlier day or a signed-off session counted
// stays there: the marketplace's cancel gives it back now.

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/alteracaopagamento.h"
#include "data/cancelamentopedido.h"
#include "data/queryutility_caixa.h"
#include "support/gatilhofalha.h"
#include "support/testdatabase.h"

#include <QLocale>
#include <QSqlQueryModel>
#include <QTest>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(21, 0));

} // namespace

Q_DECLARE_METATYPE(ResultadoCancelamento::Estado)

class TstCancelamentoPedido : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void cancelar_data();
    void cancelar();
    void devolverSoOQueFoiVendido_data();
    void devolverSoOQueFoiVendido();
    void quemCancela_data();
    void quemCancela();
    void pedidoInexistente();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void pelaIdExterna_data();
    void pelaIdExterna();
    void pagoEmOutroDia_data();
    void pagoEmOutroDia();
    void devolvidoPeloMarketplace_data();
    void devolvidoPeloMarketplace();
    void devolucaoPendente();
    void devolvidoEmDinheiro();
    void parcelaPendente();
    void dinheiroDeOutroCaixa_data();
    void dinheiroDeOutroCaixa();
    void parcelasPagas_data();
    void parcelasPagas();
    void comEntregador_data();
    void comEntregador();
    void mesaAbertaLiberada();
    void pagamentoAlteradoCancelado_data();
    void pagamentoAlteradoCancelado();

private:
    // Order 500 (FINALIZADO unless told, cashier 0, external id "ext-5",
    // taken `horasAtras` ago) with a payment, a courier transfer and an instalment.
    void pedido(int status = 16, int idCaixa = 0, int horasAtras = 1);
    // status|oldstatus|payments|transfers|instalments of order 500.
    QString estado();
    // Every payment row, valor@minutes before `agora`@cashier@kind ("-": no date).
    QString linhasPagamento(qint64 agora);
    // Ana's and bia's cash|other figures since `desde`, as the cash screen reads them.
    static QString figuras(qint64 desde);

    QScopedPointer<TestDatabase> m_db;
};

void TstCancelamentoPedido::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringList{"insert into cliente (id_cliente, nome) values (1, 'Ana')",
                                   "insert into usuario (id_usuario, username, nome, tipo) values"
                                   " (3, 'ana', 'Ana Caixa', 4), (5, 'bia', 'Bia Caixa', 4)",
                                   "delete from bandeira_cartaocredito",
                                   "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, codigo)"
                                   " values (2, 'Visa', 'VIS')"}));
}

void TstCancelamentoPedido::init()
{
    Relogio::fixar(kAgora);
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from formapagto",
                                   "delete from transferencia", "delete from parcelamento",
                                   "delete from fechamentocaixa", "delete from cashback",
                                   "delete from auditoria", "delete from mesa"}));
    gIdUsuario = 0;
}

void TstCancelamentoPedido::cleanupTestCase()
{
    Relogio::liberar();
}

void TstCancelamentoPedido::pedido(int status, int idCaixa, int horasAtras)
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario, correlationid,"
                       " user_admin, id_admin, id_entrada) values (500, %1, 0, %2, %3, 'ext-5', 'antes',"
                       " 0, 0)")
            .arg(status)
            .arg(idCaixa)
            .arg(kAgora.addSecs(-3600 * horasAtras).toSecsSinceEpoch()),
        "insert into formapagto (id_pedido, valor, modopagto, id_caixa) values (500, 45, 1, 5)",
        "insert into transferencia (id_pedido, valor) values (500, 5)",
        "insert into parcelamento (id_pedido, id_cliente, parcela, data, pago, numparcela)"
        " values (500, 1, 45, 1, 0, 1)"}));
}

QString TstCancelamentoPedido::estado()
{
    return m_db->valor("select concat_ws('|', (select concat(status, '|', oldstatus) from pedido"
                       " where id_pedido=500), (select count(*) from formapagto where id_pedido=500),"
                       " (select count(*) from transferencia where id_pedido=500),"
                       " (select count(*) from parcelamento where id_pedido=500))")
        .toString();
}

void TstCancelamentoPedido::cancelar_data()
{
    QTest::addColumn<int>("status");       // of the order before
    QTest::addColumn<int>("caixaPedido");  // its id_caixa
    QTest::addColumn<int>("novo");
    QTest::addColumn<ResultadoCancelamento::Estado>("resultado");
    QTest::addColumn<QString>("depois");

    using R = ResultadoCancelamento;
    QTest::newRow("pela loja, pedido sem caixa") << 16 << 0 << 32 << R::Cancelado << "32|16|0|0|0";
    QTest::newRow("pela loja, pedido do caixa") << 1 << 5 << 32 << R::Cancelado << "32|1|0|0|0";
    // Who may cancel is the caller's check: another cashier's order is
    // cancelled as any.
    QTest::newRow("pela loja, pedido de outro caixa") << 16 << 3 << 32 << R::Cancelado
                                                       << "32|16|0|0|0";
    QTest::newRow("pelo marketplace, pedido de um caixa") << 1 << 3 << 32384 << R::Cancelado
                                                          << "32384|1|0|0|0";
    QTest::newRow("pelo marketplace, à espera de aceite") << 128 << 0 << 32384 << R::Cancelado
                                                          << "32384|128|0|0|0";
    // The status before the request (oldstatus) stays the order's.
    QTest::newRow("pedido de cancelamento aceito") << 8192 << 0 << 32 << R::Cancelado
                                                   << "32|0|0|0|0";
    QTest::newRow("cancelado pelo marketplace, fechado na loja") << 32384 << 0 << 32 << R::Cancelado
                                                                 << "32|32384|0|0|0";
    QTest::newRow("já cancelado") << 32 << 0 << 32 << R::JaCancelado << "32|0|1|1|1";
    QTest::newRow("já cancelado, pelo marketplace") << 32 << 0 << 32384 << R::JaCancelado
                                                    << "32|0|1|1|1";
    QTest::newRow("evento repetido do marketplace") << 32384 << 0 << 32384 << R::JaCancelado
                                                    << "32384|0|1|1|1";
}

void TstCancelamentoPedido::cancelar()
{
    QFETCH(int, status);
    QFETCH(int, caixaPedido);
    QFETCH(int, novo);
    pedido(status, caixaPedido);
    CancelamentoPedido c;
    c.idPedido = 500;
    c.status = novo;
    const ResultadoCancelamento r = cancelarPedido(c);
    QTEST(r.estado, "resultado");
    QVERIFY(r.erro.isEmpty());
    QTEST(estado(), "depois");
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

void TstCancelamentoPedido::devolverSoOQueFoiVendido_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("devolver");
    QTest::newRow("vendido") << 16 << true;
    QTest::newRow("à espera de aceite") << 128 << false;
}

// The store's cancel of an order the figures never counted (a marketplace
// order not accepted yet) tells nobody to give its payment back: it never
// went into a drawer.
void TstCancelamentoPedido::devolverSoOQueFoiVendido()
{
    QFETCH(int, status);
    QFETCH(bool, devolver);
    pedido(status, 0);
    CancelamentoPedido c;
    c.idPedido = 500;
    const ResultadoCancelamento r = cancelarPedido(c);
    QCOMPARE(r.estado, ResultadoCancelamento::Cancelado);
    QCOMPARE(centavos(r.apagadoHoje), devolver ? 4500 : 0);
    QCOMPARE(textoDevolverHoje(r).isEmpty(), !devolver);
}

void TstCancelamentoPedido::quemCancela_data()
{
    QTest::addColumn<bool>("comAdmin");
    QTest::addColumn<int>("entrada");
    QTest::addColumn<QString>("depois");   // user_admin|id_admin|id_entrada
    QTest::newRow("gerente da loja") << true << -1 << "Bia Gerente|2|0";
    QTest::newRow("caixa da loja online") << false << 3 << "antes|0|3";
    QTest::newRow("marketplace") << false << -1 << "antes|0|0";
}

void TstCancelamentoPedido::quemCancela()
{
    QFETCH(bool, comAdmin);
    QFETCH(int, entrada);
    pedido();
    CancelamentoPedido c;
    c.idPedido = 500;
    c.comAdmin = comAdmin;
    c.nomeAdmin = QStringLiteral("Bia Gerente");
    c.idAdmin = 2;
    c.idEntrada = entrada;
    QCOMPARE(cancelarPedido(c).estado, ResultadoCancelamento::Cancelado);
    QTEST(m_db->valor("select concat_ws('|', user_admin, id_admin, id_entrada) from pedido"
                      " where id_pedido=500").toString(),
          "depois");
}

void TstCancelamentoPedido::pedidoInexistente()
{
    pedido();
    CancelamentoPedido c;
    c.idPedido = 501;
    QCOMPARE(cancelarPedido(c).estado, ResultadoCancelamento::NaoEncontrado);
    QCOMPARE(estado(), QStringLiteral("16|0|1|1|1"));
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

void TstCancelamentoPedido::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::addColumn<bool>("comErro");   // the driver's text comes back (the status change failed)
    QTest::newRow("pagamento") << "formapagto" << "before delete" << false;
    QTest::newRow("transferência") << "transferencia" << "before delete" << false;
    QTest::newRow("parcela") << "parcelamento" << "before delete" << false;
    QTest::newRow("status") << "pedido" << "before update" << true;
    // An open table's bill: the table freed with it, or nothing.
    QTest::newRow("mesa liberada") << "mesa" << "before insert" << false;
}

void TstCancelamentoPedido::falhaDesfazTudo()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QFETCH(bool, comErro);
    pedido();
    QVERIFY(m_db->exec(QStringList{
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
        " values (40, 4, 1, 0, 2)",
        "update pedido set id_mesa=40 where id_pedido=500"}));
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar(tabela, momento));
    CancelamentoPedido c;
    c.idPedido = 500;
    const ResultadoCancelamento r = cancelarPedido(c);
    QCOMPARE(r.estado, ResultadoCancelamento::Falhou);
    QCOMPARE(r.erro.contains(QLatin1String("falha")), comErro);
    QCOMPARE(estado(), QStringLiteral("16|0|1|1|1"));
    QCOMPARE(m_db->valor("select concat(count(*), '|', max(fechamento_mesa)) from mesa").toString(),
             QStringLiteral("1|0"));
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

void TstCancelamentoPedido::pelaIdExterna_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("horasAtras");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("depois");
    QTest::newRow("de hoje") << 1 << 1 << "ext-5" << true << "32384|1|0|0|0";
    // Left as it is, and no failure: iFood's events of older orders are ignored.
    QTest::newRow("de mais de um dia") << 16 << 25 << "ext-5" << true << "16|0|1|1|1";
    // Never accepted: no day counts it, and it must not be accepted later.
    QTest::newRow("à espera há mais de um dia") << 128 << 50 << "ext-5" << true << "32384|128|0|0|0";
    QTest::newRow("desconhecido") << 1 << 1 << "ext-0" << false << "1|0|1|1|1";
    QTest::newRow("já cancelado") << 32 << 1 << "ext-5" << false << "32|0|1|1|1";
}

void TstCancelamentoPedido::pelaIdExterna()
{
    QFETCH(int, status);
    QFETCH(int, horasAtras);
    QFETCH(QString, id);
    pedido(status, 0, horasAtras);
    QTEST(cancelarPedidoExterno(id, 32384), "resultado");
    QTEST(estado(), "depois");
}

// Money taken before the cancel's day stays where that day counted it (its
// figures, its drawer): the cancel is refused with the amount and the day,
// and nothing is written. Money of the cancel's own day goes with it.
void TstCancelamentoPedido::pagoEmOutroDia_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("novo");
    QTest::addColumn<QStringList>("pagamentos");   // "valor@minutes before 21:00 of today[@kind]"
    QTest::addColumn<ResultadoCancelamento::Estado>("resultado");
    QTest::addColumn<QString>("depois");           // status|oldstatus|payments
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<bool>("assinado");   // cashier 5 signed off half an hour ago

    using R = ResultadoCancelamento;
    const int ontem = 24 * 60;
    QTest::newRow("pago anteontem, cancelado hoje") << 16 << 32 << QStringList{QStringLiteral("50@%1").arg(2 * ontem)}
                                                    << R::PagoEmDiaAnterior << "16|0|1"
                                                    << "R$ 50,00 recebidos em 08/03/2026" << false;
    QTest::newRow("pago ontem às 23:59") << 1 << 32 << QStringList{QStringLiteral("30.5@%1").arg(21 * 60 + 1)}
                                            << R::PagoEmDiaAnterior << "1|0|1"
                                            << "R$ 30,50 recebidos em 09/03/2026" << false;
    QTest::newRow("pago à meia-noite de hoje") << 1 << 32 << QStringList{QStringLiteral("30@%1").arg(21 * 60)}
                                               << R::Cancelado << "32|1|0" << "" << false;
    // Every amount and day of the order's money is named, today's too.
    QTest::newRow("parte ontem, parte hoje")
        << 16 << 32 << QStringList{QStringLiteral("20@%1").arg(ontem), QStringLiteral("43.62@60")}
        << R::PagoEmDiaAnterior << "16|0|2"
        << "Este pedido tem R$ 63,62 recebidos (R$ 20,00 em 09/03/2026 e R$ 43,62 em 10/03/2026):"
           " cancelá-lo hoje mudaria as contas de 09/03/2026, e o cancelamento não foi feito.\nPara"
           " devolver o dinheiro ao cliente, lance uma \"Retirada\" de R$ 63,62 no caixa aberto agora."
        << false;
    QTest::newRow("pago hoje") << 16 << 32 << QStringList{"45@60", "5@10"} << R::Cancelado << "32|16|0" << "" << false;
    // What the customer gets back is told by the way it was paid: the cash
    // out of the drawer, the card's by the card.
    QTest::newRow("dois dias, dinheiro e cartão")
        << 16 << 32 << QStringList{QStringLiteral("20@%1").arg(2 * ontem), QStringLiteral("64.7@%1@2").arg(ontem)}
        << R::PagoEmDiaAnterior << "16|0|2"
        << "Este pedido tem R$ 84,70 recebidos (R$ 20,00 em 08/03/2026 e R$ 64,70 em 09/03/2026):"
           " cancelá-lo hoje mudaria as contas daqueles dias, e o cancelamento não foi feito.\nPara devolver o dinheiro ao cliente,"
           " lance uma \"Retirada\" de R$ 20,00 no caixa aberto agora (o que foi pago em dinheiro) e"
           " estorne R$ 64,70 pela forma em que foram pagos (cartão, PIX…)."
        << false;
    QTest::newRow("pago ontem no cartão")
        << 16 << 32 << QStringList{QStringLiteral("30@%1@2").arg(ontem)} << R::PagoEmDiaAnterior << "16|0|1"
        << "R$ 30,00 recebidos em 09/03/2026: cancelá-lo hoje mudaria as contas daquele dia, e o"
           " cancelamento não foi feito.\nPara devolver o dinheiro ao cliente, estorne R$ 30,00 pela"
           " forma em que foram pagos (cartão, PIX…), sem \"Retirada\" do caixa."
        << false;
    // The marketplace's cancel cannot be refused: the order leaves the
    // kitchen, and the amount is told for the audit trail.
    QTest::newRow("pelo marketplace, pago ontem") << 1 << 32384 << QStringList{QStringLiteral("60@%1").arg(ontem)}
                                                  << R::Cancelado << "32384|1|2"
                                                  << "R$ 60,00 recebidos em 09/03/2026" << false;
    // Never counted by any day: its money goes with it.
    QTest::newRow("online à espera de aceite, pago ontem")
        << 128 << 32 << QStringList{QStringLiteral("60@%1").arg(ontem)} << R::Cancelado << "32|128|0" << "" << false;
    // Money of today in a session signed off since went with its drawer.
    QTest::newRow("pago hoje num caixa assinado")
        << 16 << 32 << QStringList{"45@60", "5@10"} << R::PagoEmDiaAnterior << "16|0|2"
        << "R$ 50,00 recebidos (R$ 45,00 em 10/03/2026 num caixa já assinado e R$ 5,00 em"
           " 10/03/2026): cancelá-lo mudaria as contas de um caixa já assinado" << true;
}

void TstCancelamentoPedido::pagoEmOutroDia()
{
    QFETCH(int, status);
    QFETCH(int, novo);
    QFETCH(QStringList, pagamentos);
    QFETCH(bool, assinado);
    if (assinado)
        QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario,"
                                          " id_gerente) values (5, %1, %2, 1)")
                               .arg(kAgora.addSecs(-5 * 3600).toSecsSinceEpoch())
                               .arg(kAgora.addSecs(-30 * 60).toSecsSinceEpoch())));
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario)"
                                      " values (500, %1, 0, 0, %2)")
                           .arg(status)
                           .arg(kAgora.addDays(-3).toSecsSinceEpoch())));
    for (const QString &p : pagamentos) {
        const QStringList partes = p.split(QLatin1Char('@'));
        QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                                          " values (500, %1, %3, 5, %2)")
                               .arg(partes[0])
                               .arg(kAgora.addSecs(-60 * partes[1].toLongLong()).toSecsSinceEpoch())
                               .arg(partes.value(2, QStringLiteral("1")))));
    }
    const QString antes = m_db->valor("select group_concat(concat(valor, '@', data) order by id_formapagto)"
                                      " from formapagto").toString();
    CancelamentoPedido c;
    c.idPedido = 500;
    c.status = novo;
    c.recusarPagoAntes = novo != 32384;
    const ResultadoCancelamento r = cancelarPedido(c);
    QTEST(r.estado, "resultado");
    QTEST(m_db->valor("select concat(status, '|', oldstatus, '|', (select count(*) from formapagto))"
                      " from pedido where id_pedido=500").toString(),
          "depois");
    QFETCH(QString, aviso);
    if (!aviso.isEmpty()) {
        const QString texto = textoPagoEmDiaAnterior(r);
        QVERIFY2(texto.contains(aviso), qPrintable(texto));
    }
    if (r.estado == ResultadoCancelamento::PagoEmDiaAnterior) {
        QCOMPARE(m_db->valor("select group_concat(concat(valor, '@', data) order by id_formapagto)"
                             " from formapagto").toString(),
                 antes);
        QVERIFY(textoPagoEmDiaAnterior(r).contains(QLatin1String("\"Retirada\"")));
    }
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

// Order "ext-5" of 23:30 yesterday, cancelled by the marketplace now (21:00):
// the money of yesterday, or of a session signed off since, stays where it
// was counted and a negative row of its kind gives it back now, in the
// session open at this station; today's open money goes with the order as
// always, and its courier money with it. The credit it earned goes, what it
// spent comes back. The store closing the cancel later changes no money.
void TstCancelamentoPedido::devolvidoPeloMarketplace_data()
{
    QTest::addColumn<QStringList>("pagamentos");   // valor@minutes before now@cashier
    QTest::addColumn<bool>("caixaAberto");          // station user 8 has a session open
    QTest::addColumn<QString>("depois");            // valor@minutes before now@cashier@kind@brand
    QTest::addColumn<double>("devolvido");
    QTest::addColumn<int>("transferencias");

    QTest::newRow("pago ontem, caixa aberto na estação")
        << QStringList{"60@1290@5", "15@60@8"} << true
        << "60.00@1290@5@2@7 -60.00@0@8@2@7" << 60.0 << 1;
    // The refund waits for the next session opened (devolucaoPendente):
    // nothing is told now of a session it is not in.
    QTest::newRow("pago ontem, nenhum caixa aberto")
        << QStringList{"60@1290@5"} << false << "60.00@1290@5@2@7 -60.00@-@-1@2@7" << 0.0 << 1;
    // Cashier 5 signed off half an hour ago; the 5.00 of after the sign-off
    // is cashier 5's money too, not this station's.
    QTest::newRow("pago hoje num caixa assinado")
        << QStringList{"45@60@5", "5@10@5"} << true
        << "45.00@60@5@2@7 5.00@10@5@2@7 -45.00@0@8@2@7 -5.00@0@8@2@7" << 50.0 << 2;
    QTest::newRow("pago hoje, caixa aberto") << QStringList{"45@60@8"} << true << "" << 0.0 << 0;
}

void TstCancelamentoPedido::devolvidoPeloMarketplace()
{
    QFETCH(QStringList, pagamentos);
    QFETCH(bool, caixaAberto);
    const qint64 agora = kAgora.toSecsSinceEpoch();
    QStringList linhas{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario, correlationid,"
                       " id_cliente) values (500, 1, 0, 0, %1, 'ext-5', 1)")
            .arg(agora - 1290 * 60),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (5, %1, %2, 1)").arg(agora - 5 * 3600).arg(agora - 30 * 60),
        // Earned by 500 and not spent; spent on 500, earned by order 400.
        "insert into pedido (id_pedido, status, horario) values (400, 16, 1)",
        "insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso, idPedidoUso)"
        " values (1, 500, 3, 1, 0, 0), (1, 400, 7, 1, 2, 500)"};
    if (caixaAberto)
        linhas << QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                                 " values (8, %1, %1, 0)").arg(agora - 3600);
    for (const QString &p : pagamentos) {
        const QStringList partes = p.split(QLatin1Char('@'));
        linhas << QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, id_caixa,"
                                 " data) values (500, %1, 2, 7, %2, %3)")
                      .arg(partes[0], partes[2])
                      .arg(agora - 60 * partes[1].toLongLong())
               << "insert into transferencia (id_pedido, id_formapagto, valor) values (500, last_insert_id(), 1)";
    }
    QVERIFY(m_db->exec(linhas));
    gIdUsuario = 8;
    gAuditoria = true;
    ResultadoCancelamento plano;
    QVERIFY(cancelarPedidoExterno(QStringLiteral("ext-5"), 32384, &plano));
    const double devolvidoAgora = plano.devolucaoPendente ? 0 : plano.devolvido;
    gAuditoria = false;
    gIdUsuario = 0;
    const QString linhasPagamento = QStringLiteral(
        "select coalesce(group_concat(concat_ws('@', valor, if(data=0, '-', (%1-data) div 60), id_caixa,"
        " modopagto, id_bandeira) order by id_formapagto separator ' '), '') from formapagto").arg(agora);
    QTEST(m_db->valor(linhasPagamento).toString(), "depois");
    QTEST(m_db->contar("transferencia"), "transferencias");
    QCOMPARE(m_db->valor("select concat_ws('|', status, oldstatus, cancelamento) from pedido where id_pedido=500").toString(),
             QStringLiteral("32384|1|%1").arg(agora));
    QCOMPARE(m_db->valor("select group_concat(concat(idPedido, '@', idPedidoUso)) from cashback").toString(),
             QStringLiteral("400@0"));
    QFETCH(double, devolvido);
    QCOMPARE(devolvidoAgora, devolvido);
    QCOMPARE(m_db->contar("auditoria", "descricao like 'Cancelamento externo:500 %'"),
             m_db->valor(linhasPagamento).toString().contains(QLatin1String(" -")) ? 1 : 0);
    if (devolvido > 0)
        QVERIFY(m_db->valor("select descricao from auditoria").toString().contains(
            QStringLiteral("R$ %1").arg(dinheiro(devolvido))));

    // The store closes the marketplace's cancel the next day.
    Relogio::fixar(kAgora.addDays(1));
    CancelamentoPedido c;
    c.idPedido = 500;
    QCOMPARE(cancelarPedido(c).estado, ResultadoCancelamento::Cancelado);
    Relogio::fixar(kAgora);
    QTEST(m_db->valor(linhasPagamento).toString(), "depois");
    QCOMPARE(m_db->valor("select concat_ws('|', status, oldstatus, cancelamento) from pedido where id_pedido=500").toString(),
             QStringLiteral("32|1|%1").arg(agora));
}

// iFood cancels at 21:00 yesterday's order (58.00 by card and 20.00 in cash
// paid yesterday) at a station with no session open: the refund is in no
// drawer and on no day until the next session opened takes it, dated then,
// and its cashier is told, with the cash she hands back; a second opening
// finds nothing.
void TstCancelamentoPedido::devolucaoPendente()
{
    const qint64 ontem = kAgora.addDays(-1).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario, correlationid)"
                       " values (500, 16, 0, 0, %1, 'ext-5')").arg(ontem),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                       " values (500, 58, 32, 3, %1), (500, 20, 1, 3, %1)").arg(ontem)}));
    gIdUsuario = 8;
    gAuditoria = true;
    ResultadoCancelamento plano;
    QVERIFY(cancelarPedidoExterno(QStringLiteral("ext-5"), 32384, &plano));
    gAuditoria = false;
    QVERIFY(plano.devolucaoPendente);
    // Nothing is told now of a session it is not in.
    QCOMPARE(textoDevolverHoje(plano), QString());
    const QString linhas = QStringLiteral("select group_concat(concat_ws('@', valor, data, id_caixa)"
                                          " order by id_formapagto separator ' ') from formapagto");
    QCOMPARE(m_db->valor(linhas).toString(), QStringLiteral("58.00@%1@3 20.00@%1@3 -58.00@0@-1 -20.00@0@-1").arg(ontem));
    QCOMPARE(m_db->contar("auditoria", "descricao like '%R$ 78.00 devolvido à espera do próximo caixa aberto'"),
             1);

    // Cashier 5 opens a session the next morning.
    const QDateTime abertura = kAgora.addSecs(11 * 3600);
    Relogio::fixar(abertura);
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario,"
                                      " id_gerente) values (5, %1, %1, 0)")
                           .arg(abertura.toSecsSinceEpoch() - 60)));
    const DevolucoesLancadas d = lancarDevolucoesPendentes(5);
    QVERIFY(d.ok);
    QCOMPARE(d.valor, 78.0);
    QCOMPARE(d.emDinheiro, 20.0);
    QCOMPARE(d.pedidos, QList<int>{500});
    QCOMPARE(textoDevolucoesLancadas(d),
             QStringLiteral("Pedido(s) 500 cancelado(s) pelo iFood quando não havia caixa aberto na"
                            " estação: a devolução de R$ 78,00 foi lançada neste caixa agora (valor"
                            " negativo).\nDevolva ao cliente R$ 20,00 em dinheiro, do caixa."));
    QCOMPARE(m_db->valor(linhas).toString(),
             QStringLiteral("58.00@%1@3 20.00@%1@3 -58.00@%2@5 -20.00@%2@5")
                 .arg(ontem)
                 .arg(abertura.toSecsSinceEpoch()));
    // In the session's figures from now on (the first kind read is cash).
    QCOMPARE(QueryUtility::LerTotalCaixa(0, 5, abertura.toSecsSinceEpoch() - 60), -20.0);
    const DevolucoesLancadas outra = lancarDevolucoesPendentes(5);
    QVERIFY(outra.ok);
    QVERIFY(outra.pedidos.isEmpty());
    QVERIFY(textoDevolucoesLancadas(outra).isEmpty());
}

// iFood cancels yesterday's order, paid by an instalment of 30.00 in cash at
// the closing dialog (its paid mark and its payment row), at a station with
// no session open: the payment row's refund waits like any, the instalment
// stays paid, and the next session opened takes the refund and tells its
// cash, once.
void TstCancelamentoPedido::parcelaPendente()
{
    const qint64 ontem = kAgora.addDays(-1).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario, correlationid)"
                       " values (500, 16, 0, 0, %1, 'ext-5')").arg(ontem),
        QStringLiteral("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela, data, pago,"
                       " modopagto, id_caixa) values (1, 500, 1, 30, %1, 1, 1, 3)").arg(ontem),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                       " values (500, 30, 1, 3, %1)").arg(ontem)}));
    gIdUsuario = 8;
    QVERIFY(cancelarPedidoExterno(QStringLiteral("ext-5"), 32384));
    const QString parcelas = QStringLiteral("select group_concat(concat_ws('@', round(parcela, 2), data,"
                                            " id_caixa) order by id_parcela separator ' ') from parcelamento");
    const QString pagamentos = QStringLiteral("select group_concat(concat_ws('@', valor, data, id_caixa)"
                                              " order by id_formapagto separator ' ') from formapagto");
    QCOMPARE(m_db->valor(parcelas).toString(), QStringLiteral("30.00@%1@3").arg(ontem));
    QCOMPARE(m_db->valor(pagamentos).toString(), QStringLiteral("30.00@%1@3 -30.00@0@-1").arg(ontem));

    const QDateTime abertura = kAgora.addSecs(11 * 3600);
    Relogio::fixar(abertura);
    const DevolucoesLancadas d = lancarDevolucoesPendentes(5);
    gIdUsuario = 0;
    QVERIFY(d.ok);
    QCOMPARE(d.pedidos, QList<int>{500});
    QCOMPARE(d.valor, 30.0);
    QCOMPARE(d.emDinheiro, 30.0);
    QCOMPARE(m_db->valor(parcelas).toString(), QStringLiteral("30.00@%1@3").arg(ontem));
    QCOMPARE(m_db->valor(pagamentos).toString(),
             QStringLiteral("30.00@%1@3 -30.00@%2@5").arg(ontem).arg(abertura.toSecsSinceEpoch()));
}

// iFood cancels yesterday's order (58.00 paid online, 20.00 in cash) at a
// station whose session is open: both are given back from it, the cash part
// is what the cashier hands back from the drawer.
void TstCancelamentoPedido::devolvidoEmDinheiro()
{
    const qint64 ontem = kAgora.addDays(-1).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario, correlationid)"
                       " values (500, 16, 0, 0, %1, 'ext-5')").arg(ontem),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                       " values (500, 58, 32, 3, %1), (500, 20, 1, 3, %1)").arg(ontem),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (8, %1, %1, 0)").arg(kAgora.toSecsSinceEpoch() - 3600)}));
    gIdUsuario = 8;
    ResultadoCancelamento plano;
    QVERIFY(cancelarPedidoExterno(QStringLiteral("ext-5"), 32384, &plano));
    gIdUsuario = 0;
    QCOMPARE(plano.devolvido, 78.0);
    QCOMPARE(plano.devolvidoEmDinheiro, 20.0);
    QCOMPARE(plano.devolvidoOnline, 58.0);
    // The part paid online is iFood's to give back: the drawer gives the cash.
    QCOMPARE(textoDevolverHoje(plano),
             QStringLiteral("Devolva ao cliente R$ 20,00 (R$ 20,00 em dinheiro, do caixa).\nOs R$ 78,00"
                            " recebidos em 09/03/2026 no caixa de ana ficam onde foram recebidos; a"
                            " devolução foi lançada neste caixa (valor negativo).\nOs R$ 58,00 pagos"
                            " online voltam ao cliente por quem os recebeu (iFood ou loja online): nada"
                            " sai do caixa por eles."));
    QCOMPARE(m_db->valor("select group_concat(concat_ws('@', valor, modopagto, id_caixa) order by"
                         " id_formapagto separator ' ') from formapagto").toString(),
             QStringLiteral("58.00@32@3 20.00@1@3 -58.00@32@8 -20.00@1@8"));
}

// Table 4's bill (open, so pedido.id_caixa 0) cancelled at cashier 5's
// station (bia), sessions of ana (3) and bia (5) open since 18:00: money
// taken today in ana's session stays there and bia's session gives it back
// (a negative row of its kind, now); bia's own money leaves her figures as
// before. With no session open at bia's station the cancel is refused and
// nothing changes. Each drawer's cash figure as the cash screen reads it.
QString TstCancelamentoPedido::linhasPagamento(qint64 agora)
{
    return m_db->valor(QStringLiteral("select coalesce(group_concat(concat_ws('@', valor, if(data=0, '-',"
                                      " (%1-data) div 60), id_caixa, modopagto) order by id_formapagto"
                                      " separator ' '), '') from formapagto")
                           .arg(agora))
        .toString();
}

QString TstCancelamentoPedido::figuras(qint64 desde)
{
    QStringList figuras;
    for (int caixa : {3, 5})
        for (int tipo : {1, 3})
            figuras << QString::number(QueryUtility::LerTotalCaixa(tipo, caixa, desde), 'f', 2);
    return figuras.join(QLatin1Char('|'));
}

void TstCancelamentoPedido::dinheiroDeOutroCaixa_data()
{
    QTest::addColumn<QStringList>("pagamentos");   // valor@minutes before now@cashier@kind
    QTest::addColumn<bool>("sessaoBia");
    QTest::addColumn<ResultadoCancelamento::Estado>("resultado");
    QTest::addColumn<QString>("depois");            // valor@minutes before now@cashier@kind
    QTest::addColumn<QString>("caixas");            // ana's and bia's cash and other figures
    QTest::addColumn<QString>("aviso");

    using R = ResultadoCancelamento;
    QTest::newRow("20,00 em dinheiro no caixa de ana")
        << QStringList{"20@60@3@1"} << true << R::Cancelado << "20.00@60@3@1 -20.00@0@5@1"
        << "20.00|0.00|-20.00|0.00"
        << "Devolva ao cliente R$ 20,00 (R$ 20,00 em dinheiro, do caixa).\nOs R$ 20,00 recebidos em"
           " 10/03/2026 no caixa de ana ficam onde foram recebidos; a devolução foi lançada neste"
           " caixa (valor negativo).";
    QTest::newRow("dinheiro em dois caixas")
        << QStringList{"20@60@3@1", "12.5@50@3@2", "30@30@5@2"} << true << R::Cancelado
        << "20.00@60@3@1 12.50@50@3@2 -20.00@0@5@1 -12.50@0@5@2" << "20.00|12.50|-20.00|-12.50"
        << "Devolva ao cliente R$ 62,50 (R$ 20,00 em dinheiro, do caixa e R$ 42,50 pela forma em que"
           " foram pagos (cartão, PIX…)).\nOs R$ 32,50 recebidos em 10/03/2026 no caixa de ana ficam"
           " onde foram recebidos; a devolução foi lançada neste caixa (valor negativo).\nOs outros"
           " R$ 30,00 saíram das contas deste caixa.";
    // A card payment changed to cash: the card and its reversal stay where
    // each was counted. What the order holds is that cash, given back from
    // the drawer.
    QTest::newRow("cartão de ana trocado por dinheiro de bia")
        << QStringList{"33.28@90@3@2", "-33.28@60@5@2", "33.28@60@5@1"} << true << R::Cancelado
        << "33.28@90@3@2 -33.28@60@5@2" << "0.00|33.28|0.00|-33.28"
        << "O cancelamento tirou das contas do caixa os R$ 33,28 recebidos por este pedido:"
           " devolva-os ao cliente (R$ 33,28 em dinheiro, do caixa).";
    QTest::newRow("cartão de bia trocado por dinheiro de ana")
        << QStringList{"33.28@90@5@2", "-33.28@60@3@2", "33.28@60@3@1"} << true << R::Cancelado
        << "33.28@90@5@2 -33.28@60@3@2 33.28@60@3@1 -33.28@0@5@1" << "33.28|-33.28|-33.28|33.28"
        << "Devolva ao cliente R$ 33,28 (R$ 33,28 em dinheiro, do caixa).\nOs R$ 33,28 recebidos em"
           " 10/03/2026 no caixa de ana ficam onde foram recebidos; a devolução foi lançada neste"
           " caixa (valor negativo).";
    QTest::newRow("só dinheiro do próprio caixa")
        << QStringList{"45@60@5@1"} << true << R::Cancelado << "" << "0.00|0.00|0.00|0.00"
        << "O cancelamento tirou das contas do caixa os R$ 45,00 recebidos por este pedido:"
           " devolva-os ao cliente (R$ 45,00 em dinheiro, do caixa).";
    // bia's own cash taken before her session opened (a bill closed with no
    // session open) was never in this drawer's figures: it stays, and the
    // refund row gives it back from the open session.
    QTest::newRow("dinheiro do próprio caixa antes da sessão")
        << QStringList{"45@240@5@1", "10@30@5@1"} << true << R::Cancelado << "45.00@240@5@1 -45.00@0@5@1"
        << "0.00|0.00|-45.00|0.00"
        << "Devolva ao cliente R$ 55,00 (R$ 55,00 em dinheiro, do caixa).\nOs R$ 45,00 recebidos em"
           " 10/03/2026 ficam onde foram recebidos; a devolução foi lançada neste caixa (valor"
           " negativo).\nOs outros R$ 10,00 saíram das contas deste caixa.";
    QTest::newRow("nenhum caixa aberto na estação")
        << QStringList{"20@60@3@1", "30@30@5@2"} << false << R::SemCaixaAberto
        << "20.00@60@3@1 30.00@30@5@2" << "20.00|0.00|0.00|30.00"
        << "Este pedido tem R$ 50,00 recebidos (R$ 20,00 em 10/03/2026 no caixa de ana e R$ 30,00 em"
           " 10/03/2026). O dinheiro de outro caixa fica onde foi recebido e a devolução dele sai do"
           " caixa aberto de quem cancela, mas não há caixa aberto nesta estação: o cancelamento não"
           " foi feito.\nAbra o caixa nesta estação e cancele de novo.";
}

void TstCancelamentoPedido::dinheiroDeOutroCaixa()
{
    QFETCH(QStringList, pagamentos);
    QFETCH(bool, sessaoBia);
    const qint64 agora = kAgora.toSecsSinceEpoch();
    const qint64 desde = agora - 3 * 3600;
    QStringList linhas{
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
        " values (40, 4, 1, 0, 2)",
        QStringLiteral("insert into pedido (id_pedido, id_mesa, status, oldstatus, id_caixa, horario)"
                       " values (500, 40, 1, 0, 0, %1)").arg(agora - 7200),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0)").arg(desde)};
    if (sessaoBia)
        linhas << QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario,"
                                 " id_gerente) values (5, %1, %1, 0)").arg(desde);
    for (const QString &p : pagamentos) {
        const QStringList partes = p.split(QLatin1Char('@'));
        linhas << QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira,"
                                 " id_caixa, data) values (500, %1, %2, %3, %4, %5)")
                      .arg(partes[0], partes[3], partes[3] == QLatin1String("2") ? "2" : "0", partes[2])
                      .arg(agora - 60 * partes[1].toLongLong());
    }
    QVERIFY(m_db->exec(linhas));
    const QString antes = m_db->valor("select count(*) from mesa").toString();
    gIdUsuario = 5;
    CancelamentoPedido c;
    c.idPedido = 500;
    const ResultadoCancelamento r = cancelarPedido(c);
    QTEST(r.estado, "resultado");
    QTEST(linhasPagamento(agora), "depois");
    QTEST(figuras(desde), "caixas");
    QFETCH(QString, aviso);
    QCOMPARE(r.estado == ResultadoCancelamento::Cancelado ? textoDevolverHoje(r) : textoPagoEmDiaAnterior(r),
             aviso);
    if (r.estado != ResultadoCancelamento::Cancelado) {
        QCOMPARE(m_db->valor("select status from pedido where id_pedido=500").toInt(), 1);
        QCOMPARE(m_db->valor("select count(*) from mesa").toString(), antes);
    }
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

// An order sold on instalments, some paid at the closing dialog: each paid
// instalment has its paid mark and the payment row the dialog wrote, and
// its money is that payment row, counted once. Another cashier's stays in
// her session and one refund row gives it back from the canceller's; the
// canceller's own goes and is told; an earlier day's refuses the store's
// cancel. A sale on credit's entry (its instalment row of no cashier) counts
// the same way. The unpaid ones go with the order. What the canceller is
// told equals what left her drawer's figures, as the cash screen reads them.
void TstCancelamentoPedido::parcelasPagas_data()
{
    QTest::addColumn<QStringList>("parcelas");    // valor@minutes before now@cashier@kind[@entry]
    QTest::addColumn<ResultadoCancelamento::Estado>("resultado");
    QTest::addColumn<QString>("pagamentos");      // payment rows left: valor@minutes@cashier@kind
    QTest::addColumn<QString>("depois");          // instalments left: valor@minutes@cashier@paid
    QTest::addColumn<QString>("caixas");          // ana's and bia's cash|card in the cash screen
    QTest::addColumn<QString>("aviso");

    using R = ResultadoCancelamento;
    QTest::newRow("parcela de hoje no caixa de ana")
        << QStringList{"50@60@3@1"} << R::Cancelado << "50.00@60@3@1 -50.00@0@5@1" << "50@60@3@1"
        << "50.00|0.00|-50.00|0.00"
        << "Devolva ao cliente R$ 50,00 (R$ 50,00 em dinheiro, do caixa).\nOs R$ 50,00 recebidos em"
           " 10/03/2026 no caixa de ana ficam onde foram recebidos; a devolução foi lançada neste"
           " caixa (valor negativo).";
    QTest::newRow("parcela de hoje no próprio caixa")
        << QStringList{"50@60@5@1"} << R::Cancelado << "" << "" << "0.00|0.00|0.00|0.00"
        << "O cancelamento tirou das contas do caixa os R$ 50,00 recebidos por este pedido:"
           " devolva-os ao cliente (R$ 50,00 em dinheiro, do caixa).";
    QTest::newRow("parcelas de ana e do próprio caixa")
        << QStringList{"30@90@3@1", "20@30@5@2"} << R::Cancelado << "30.00@90@3@1 -30.00@0@5@1"
        << "30@90@3@1" << "30.00|0.00|-30.00|0.00"
        << "Devolva ao cliente R$ 50,00 (R$ 30,00 em dinheiro, do caixa e R$ 20,00 pela forma em que"
           " foram pagos (cartão, PIX…)).\nOs R$ 30,00 recebidos em 10/03/2026 no caixa de ana ficam"
           " onde foram recebidos; a devolução foi lançada neste caixa (valor negativo).\nOs outros"
           " R$ 20,00 saíram das contas deste caixa.";
    QTest::newRow("entrada da venda a prazo no caixa de ana")
        << QStringList{"20@60@3@1@entrada"} << R::Cancelado << "20.00@60@3@1 -20.00@0@5@1" << ""
        << "20.00|0.00|-20.00|0.00"
        << "Devolva ao cliente R$ 20,00 (R$ 20,00 em dinheiro, do caixa).\nOs R$ 20,00 recebidos em"
           " 10/03/2026 no caixa de ana ficam onde foram recebidos; a devolução foi lançada neste"
           " caixa (valor negativo).";
    QTest::newRow("parcela de ontem")
        << QStringList{QStringLiteral("50@%1@5@1").arg(24 * 60)} << R::PagoEmDiaAnterior
        << QStringLiteral("50.00@%1@5@1").arg(24 * 60)
        << QStringLiteral("30@-@0@0 50@%1@5@1").arg(24 * 60) << "0.00|0.00|0.00|0.00"
        << "Este pedido tem R$ 50,00 recebidos em 09/03/2026: cancelá-lo hoje mudaria as contas daquele"
           " dia, e o cancelamento não foi feito.\nPara devolver o dinheiro ao cliente, lance uma"
           " \"Retirada\" de R$ 50,00 no caixa aberto agora.";
}

void TstCancelamentoPedido::parcelasPagas()
{
    QFETCH(QStringList, parcelas);
    const qint64 agora = kAgora.toSecsSinceEpoch();
    const qint64 desde = agora - 3 * 3600;
    QStringList linhas{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario)"
                       " values (500, 16, 0, 0, %1)").arg(agora - 3 * 86400),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0), (5, %1, %1, 0)").arg(desde),
        "insert into parcelamento (id_pedido, id_cliente, parcela, data, pago, numparcela)"
        " values (500, 1, 30, 0, 0, 9)"};
    int numero = 0;
    for (const QString &p : parcelas) {
        const QStringList partes = p.split(QLatin1Char('@'));
        const qint64 data = agora - 60 * partes[1].toLongLong();
        // The paid mark as the closing writes it (a sale on credit's entry
        // names no cashier), and the payment row beside it.
        linhas << QStringLiteral("insert into parcelamento (id_pedido, id_cliente, parcela, data, pago,"
                                 " numparcela, modopagto, id_caixa) values (500, 1, %1, %2, 1, %3, %4, %5)")
                      .arg(partes[0])
                      .arg(data)
                      .arg(++numero)
                      .arg(partes[3], partes.size() > 4 ? QStringLiteral("0") : partes[2])
               << QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira,"
                                 " id_caixa, data) values (500, %1, %2, %3, %4, %5)")
                      .arg(partes[0], partes[3], partes[3] == QLatin1String("2") ? "2" : "0", partes[2])
                      .arg(data);
    }
    QVERIFY(m_db->exec(linhas));
    auto figuras = [desde] {
        QStringList f;
        for (int caixa : {3, 5})
            for (int tipo : {1, 3})
                f << QString::number(QueryUtility::LerTotalCaixa(tipo, caixa, desde), 'f', 2);
        return f;
    };
    const QStringList antes = figuras();
    gIdUsuario = 5;
    CancelamentoPedido c;
    c.idPedido = 500;
    c.recusarPagoAntes = true;
    const ResultadoCancelamento r = cancelarPedido(c);
    QTEST(r.estado, "resultado");
    QTEST(m_db->valor(QStringLiteral(
                          "select coalesce(group_concat(concat_ws('@', valor, (%1-data) div 60, id_caixa,"
                          " modopagto) order by id_formapagto separator ' '), '') from formapagto")
                          .arg(agora))
              .toString(),
          "pagamentos");
    QTEST(m_db->valor(QStringLiteral(
                          "select coalesce(group_concat(concat_ws('@', parcela, if(data>0, (%1-data) div 60,"
                          " '-'), coalesce(id_caixa, 0), pago) order by id_parcela separator ' '), '')"
                          " from parcelamento")
                          .arg(agora))
              .toString(),
          "depois");
    const QStringList depois = figuras();
    QTEST(depois.join(QLatin1Char('|')), "caixas");
    QFETCH(QString, aviso);
    const QString texto = r.estado == ResultadoCancelamento::Cancelado ? textoDevolverHoje(r)
                                                                       : textoPagoEmDiaAnterior(r);
    QCOMPARE(texto, aviso);
    // Told once, and what bia is told in cash and by card is what left her
    // drawer's figures.
    if (r.estado == ResultadoCancelamento::Cancelado) {
        const qint64 dinheiro = centavos(antes[2].toDouble()) - centavos(depois[2].toDouble());
        const qint64 cartao = centavos(antes[3].toDouble()) - centavos(depois[3].toDouble());
        const QString emDinheiro = QStringLiteral("R$ %1 em dinheiro, do caixa")
                                       .arg(dinheiroLocal(deCentavos(dinheiro),
                                                          QLocale(QLocale::Portuguese, QLocale::Brazil)));
        QCOMPARE(texto.count(emDinheiro), dinheiro > 0 ? 1 : 0);
        QCOMPARE(texto.count(QStringLiteral("pela forma em que foram pagos")), cartao > 0 ? 1 : 0);
    }
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

// A delivery of 46.00 in cash taken in bia's session, gone out with courier
// joao carrying 54.00 of change for a 100.00 note: while he still owes it
// (his transfer stands) the cancel cancels his debt, and nothing leaves the
// drawer but the change he brings back; once he has handed the money in
// (his transfer settled), it is in the drawer and given back from it. Bia's
// cash figure and the couriers' change and collection on her cash screen.
void TstCancelamentoPedido::comEntregador_data()
{
    QTest::addColumn<bool>("naRua");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("com o entregador")
        << true
        << "Os R$ 46,00 deste pedido estão com o entregador joao: a cobrança dele foi cancelada e nada"
           " sai do caixa por eles; se ele já os recebeu, devolve-os ao cliente.\nO troco de R$ 54,00"
           " que o entregador levou volta ao caixa.";
    QTest::newRow("acertado com o entregador")
        << false
        << "O cancelamento tirou das contas do caixa os R$ 46,00 recebidos por este pedido: devolva-os"
           " ao cliente (R$ 46,00 em dinheiro, do caixa).";
}

void TstCancelamentoPedido::comEntregador()
{
    QFETCH(bool, naRua);
    const qint64 agora = kAgora.toSecsSinceEpoch();
    const qint64 desde = agora - 3 * 3600;
    QStringList linhas{
        "insert ignore into usuario (id_usuario, username, nome, tipo) values (9, 'joao', 'João', 16)",
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario, id_entrega)"
                       " values (500, 8, 0, 5, %1, 9)").arg(agora - 3600),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (5, %1, %1, 0)").arg(desde),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa,"
                       " data) values (500, 46, 100, 1, 0, 5, %1)").arg(agora - 3600)};
    if (naRua)
        linhas << QStringLiteral("insert into transferencia (id_caixa, id_entrega, id_formapagto, id_pedido,"
                                 " valor, total, horario) values (5, 9, last_insert_id(), 500, 54, 46, %1)")
                      .arg(agora - 1800);
    QVERIFY(m_db->exec(linhas));
    auto tela = [desde] { return QString::number(QueryUtility::LerTotalCaixa(1, 5, desde), 'f', 2); };
    auto entregadores = [this, desde] {
        return m_db->valor(QStringLiteral("select concat(coalesce(sum(valor),0), '|', coalesce(sum(total),0))"
                                          " from transferencia where id_caixa=5 and horario>=%1")
                               .arg(desde))
            .toString();
    };
    QCOMPARE(entregadores(), naRua ? QStringLiteral("54.00|46.00") : QStringLiteral("0.00|0.00"));
    QCOMPARE(tela(), QStringLiteral("46.00"));
    gIdUsuario = 5;
    CancelamentoPedido c;
    c.idPedido = 500;
    const ResultadoCancelamento r = cancelarPedido(c);
    gIdUsuario = 0;
    QCOMPARE(r.estado, ResultadoCancelamento::Cancelado);
    QFETCH(QString, aviso);
    QCOMPARE(textoDevolverHoje(r), aviso);
    // The order's 46.00 leaves the cash figure; with the courier's debt and
    // change gone too, the screen expects the drawer to hold what it held
    // before the delivery went out.
    QCOMPARE(tela(), QStringLiteral("0.00"));
    QCOMPARE(entregadores(), QStringLiteral("0.00|0.00"));
}

// An open table's bill cancelled (from the order viewer) leaves the table
// free for the next party, not stuck on a cancelled bill; a table already
// closed is left as it was.
void TstCancelamentoPedido::mesaAbertaLiberada()
{
    QVERIFY(m_db->exec(QStringList{
        "insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa, num_pessoas)"
        " values (40, 4, 1, 0, 2), (41, 5, 1, 99, 2)",
        "insert into pedido (id_pedido, id_mesa, status, oldstatus, id_caixa, total)"
        " values (600, 40, 1, 0, 0, 30), (601, 41, 16, 0, 0, 20)"}));
    for (int id : {600, 601}) {
        CancelamentoPedido c;
        c.idPedido = id;
        QCOMPARE(cancelarPedido(c).estado, ResultadoCancelamento::Cancelado);
    }
    QCOMPARE(m_db->valor("select fechamento_mesa from mesa where id_mesa=40").toLongLong(),
             kAgora.toSecsSinceEpoch());
    QCOMPARE(m_db->valor("select fechamento_mesa from mesa where id_mesa=41").toInt(), 99);
    // Table 4 open again on a fresh, empty bill; table 5 not opened.
    QCOMPARE(m_db->valor("select concat(count(*), '|', min(p.status), '|', min(p.total)) from mesa m"
                         " join pedido p on p.id_mesa=m.id_mesa where m.num_mesa=4"
                         " and m.fechamento_mesa=0").toString(),
             QStringLiteral("1|0|0.00"));
    QCOMPARE(m_db->valor("select count(*) from mesa where num_mesa=5").toInt(), 1);
}


// Ana's R$ 23,04 in cash, taken with no session of hers open, changed to
// card at bia's station an hour later: bia's session reverses the cash (she
// handed it back) and takes the card. The cash and its reversal add up to
// nothing wherever each stands; the card is the order's money. Cancelled by
// ana, by bia or by iFood, today or the day after: what the canceller is
// told is what left her figures, each drawer's cash figure what it holds, no
// earlier day moved.
void TstCancelamentoPedido::pagamentoAlteradoCancelado_data()
{
    QTest::addColumn<int>("ontem");        // 1: paid and changed yesterday, 2: only paid
    QTest::addColumn<int>("quem");         // the canceller
    QTest::addColumn<bool>("sessaoAna");   // ana opened a session half an hour ago
    QTest::addColumn<int>("status");       // 32384: iFood's cancel
    QTest::addColumn<ResultadoCancelamento::Estado>("resultado");
    QTest::addColumn<QString>("depois");   // valor@minutes before now@cashier@kind, "-": no date
    QTest::addColumn<QString>("caixas");   // today's figures: ana's cash|other, bia's cash|other
    QTest::addColumn<QString>("aviso");

    using R = ResultadoCancelamento;
    const QString alterado = QStringLiteral("23.04@90@3@1 -23.04@60@5@1 23.04@60@5@2");
    const QString daBia = QStringLiteral(
        "\nOs R$ 23,04 recebidos em %1 no caixa de bia ficam onde foram recebidos; a devolução foi"
        " lançada neste caixa (valor negativo).");
    const QString cartao = QStringLiteral("Devolva ao cliente R$ 23,04 (R$ 23,04 pela forma em que"
                                          " foram pagos (cartão, PIX…)).");
    QTest::newRow("por ana, sem caixa aberto")
        << 0 << 3 << false << 32 << R::SemCaixaAberto << alterado << "23.04|0.00|-23.04|23.04"
        << "Este pedido tem R$ 23,04 recebidos em 10/03/2026 no caixa de bia. O dinheiro de outro"
           " caixa fica onde foi recebido e a devolução dele sai do caixa aberto de quem cancela, mas"
           " não há caixa aberto nesta estação: o cancelamento não foi feito.\nAbra o caixa nesta"
           " estação e cancele de novo.";
    QTest::newRow("por ana, com caixa aberto")
        << 0 << 3 << true << 32 << R::Cancelado << alterado + " -23.04@0@3@2"
        << "23.04|-23.04|-23.04|23.04" << cartao + daBia.arg("10/03/2026");
    QTest::newRow("por bia, que o alterou")
        << 0 << 5 << false << 32 << R::Cancelado << "23.04@90@3@1 -23.04@60@5@1"
        << "23.04|0.00|-23.04|0.00"
        << "O cancelamento tirou das contas do caixa os R$ 23,04 recebidos por este pedido:"
           " devolva-os ao cliente (R$ 23,04 pela forma em que foram pagos (cartão, PIX…)).";
    QTest::newRow("pelo iFood, sem caixa aberto")
        << 0 << 3 << false << 32384 << R::Cancelado << alterado + " -23.04@-@-1@2"
        << "23.04|0.00|-23.04|23.04" << "";
    QTest::newRow("no dia seguinte, pela loja")
        << 1 << 3 << true << 32 << R::PagoEmDiaAnterior
        << "23.04@1530@3@1 -23.04@1500@5@1 23.04@1500@5@2" << "0.00|0.00|0.00|0.00"
        << "Este pedido tem R$ 23,04 recebidos em 09/03/2026: cancelá-lo hoje mudaria as contas"
           " daquele dia, e o cancelamento não foi feito.\nPara devolver o dinheiro ao cliente,"
           " estorne R$ 23,04 pela forma em que foram pagos (cartão, PIX…), sem \"Retirada\" do"
           " caixa.";
    QTest::newRow("no dia seguinte, pelo iFood")
        << 1 << 3 << true << 32384 << R::Cancelado
        << "23.04@1530@3@1 -23.04@1500@5@1 23.04@1500@5@2 -23.04@0@3@2" << "0.00|-23.04|0.00|0.00"
        << cartao + daBia.arg("09/03/2026");
    // Yesterday's cash was handed back at the change: no earlier day's money
    // stands, the store's cancel goes through.
    QTest::newRow("pago ontem, mudado hoje, pela loja")
        << 2 << 3 << true << 32 << R::Cancelado
        << "23.04@1530@3@1 -23.04@60@5@1 23.04@60@5@2 -23.04@0@3@2" << "0.00|-23.04|-23.04|23.04"
        << cartao + daBia.arg("10/03/2026");
}

void TstCancelamentoPedido::pagamentoAlteradoCancelado()
{
    QFETCH(int, ontem);
    QFETCH(int, quem);
    QFETCH(bool, sessaoAna);
    QFETCH(int, status);
    const QDateTime pago = kAgora.addSecs(-90 * 60).addDays(ontem ? -1 : 0);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario)"
                       " values (500, 16, 0, 3, %1)").arg(pago.toSecsSinceEpoch()),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                       " values (500, 23.04, 1, 3, %1)").arg(pago.toSecsSinceEpoch()),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (5, %1, %1, 0)").arg(pago.addSecs(-3600).toSecsSinceEpoch())}));
    Relogio::fixar(kAgora.addSecs(-60 * 60).addDays(ontem == 1 ? -1 : 0));
    AlteracaoPagamento a;
    a.idPedido = 500;
    a.pagoLido = 2304;
    a.valores = {23.04};
    a.trocos = {0};
    a.modos = {2};
    a.bandeiras = {2};
    a.modoPagto = 2;
    a.idCaixa = 5;
    QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Alterado);
    Relogio::fixar(kAgora);
    const qint64 agora = kAgora.toSecsSinceEpoch();
    if (sessaoAna)
        QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura,"
                                          " horario, id_gerente) values (3, %1, %1, 0)")
                               .arg(agora - 1800)));
    CancelamentoPedido c;
    c.idPedido = 500;
    c.status = status;
    c.recusarPagoAntes = status != 32384;
    c.idCaixaDevolucao = quem;
    const ResultadoCancelamento r = cancelarPedido(c);
    QTEST(r.estado, "resultado");
    QTEST(linhasPagamento(agora), "depois");
    QTEST(figuras(agora - 3 * 3600), "caixas");
    QTEST(r.estado == ResultadoCancelamento::Cancelado ? textoDevolverHoje(r) : textoPagoEmDiaAnterior(r),
          "aviso");
    // A refund that waited lands in the next session opened, told there:
    // by the card, nothing out of the drawer.
    if (r.devolucaoPendente) {
        QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura,"
                                          " horario, id_gerente) values (3, %1, %1, 0)")
                               .arg(agora)));
        const DevolucoesLancadas d = lancarDevolucoesPendentes(3);
        QVERIFY(d.ok);
        QCOMPARE(d.valor, 23.04);
        QCOMPARE(d.emDinheiro, 0.0);
        QCOMPARE(figuras(agora - 3 * 3600), QStringLiteral("23.04|-23.04|-23.04|23.04"));
    }
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}
QTEST_GUILESS_MAIN(TstCancelamentoPedido)
#include "tst_cancelamentopedido.moc"
