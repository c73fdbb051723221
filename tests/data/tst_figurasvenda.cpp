// Which payments the money figures count: the cash session's totals, its
// summary and payment list, the billing (by kind and by card brand) and the
// daily totals take the payments of sold orders and those that belong to no
// order; an order cancelled or still waiting to be accepted counts in none.

#include "core/relogio.h"
#include "data/queryutility_pagamentos.h"
#include "support/cardapiofixture.h"
#include "support/figurasvenda.h"
#include "support/testdatabase.h"

#include <QSqlQueryModel>
#include <QTest>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(23, 0));
const qint64 kInicio = QDateTime(QDate(2026, 3, 10), QTime(18, 0)).toSecsSinceEpoch();
const qint64 kFim = QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)).toSecsSinceEpoch();
const int kCaixa = 5;

} // namespace

class TstFigurasVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void porStatus_data();
    void porStatus();
    void pagamentoSemPedido();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstFigurasVenda::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira,"
                                      " codigo, taxa) values (1, 'VISA', 'VISA', 0)")));
}

void TstFigurasVenda::init()
{
    Relogio::fixar(kAgora);
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from pedido_detalhe",
                                   "delete from formapagto", "delete from fechamentocaixa"}));
}

void TstFigurasVenda::cleanupTestCase()
{
    Relogio::liberar();
}

void TstFigurasVenda::porStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("conta");
    QTest::addColumn<int>("oldstatus");   // the status before a cancellation request
    QTest::newRow("ENTRADA") << 1 << true << 0;
    QTest::newRow("COZINHA") << 2 << true << 0;
    QTest::newRow("PRONTO") << 4 << true << 0;
    QTest::newRow("SAIU PARA ENTREGA") << 8 << true << 0;
    QTest::newRow("FINALIZADO") << 16 << true << 0;
    QTest::newRow("CONSIGNADO") << 64 << true << 0;
    QTest::newRow("CARNE") << 256 << true << 0;
    QTest::newRow("DEVOLUÇÃO") << 512 << true << 0;
    QTest::newRow("AGENDAMENTO") << 1024 << true << 0;
    QTest::newRow("CANCELADO") << 32 << false << 0;
    QTest::newRow("INTEGRAÇÂO") << 128 << false << 0;
    QTest::newRow("INTEGR AGEND") << 4096 << false << 0;
    // A request still undecided: the sale it was counts, money and all.
    QTest::newRow("CANC. REQ. de uma venda") << 8192 << true << 16;
    QTest::newRow("CANC. REQ. antes do aceite") << 8192 << false << 128;
    QTest::newRow("CANC IFOOD") << 32384 << false << 0;
}

// A can (6.00) paid by card, beside a sold order of 10.00 in cash.
void TstFigurasVenda::porStatus()
{
    QFETCH(int, status);
    QFETCH(bool, conta);
    QFETCH(int, oldstatus);
    const qint64 hora = kInicio + 600;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, horario, total) values"
                       " (70, %1, %3, %2, 6), (71, 16, 0, %2, 10)").arg(status).arg(hora).arg(oldstatus),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao,"
                       " valorItem) values (70, 5, %1, 1, 6, 1, 6), (71, 5, %1, 1, 10, 1, 10)").arg(hora),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, id_caixa, data)"
                       " values (70, 6, 2, 1, %1, %2), (71, 10, 1, 0, %1, %2)").arg(kCaixa).arg(hora)}));

    QCOMPARE(figurasVenda(kCaixa, kInicio, kFim), figurasIguais(conta ? 16 : 10));
    QSqlQueryModel cartoes;
    QueryUtility::LerFaturamentoByCartao(kInicio, kFim, &cartoes);
    QCOMPARE(cartoes.rowCount(), conta ? 1 : 0);
}

// A payment that belongs to no order (none with its id) keeps counting.
void TstFigurasVenda::pagamentoSemPedido()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira,"
                                      " id_caixa, data) values (0, 4, 1, 0, %1, %2), (999, 5, 2, 1, %1, %2)")
                           .arg(kCaixa)
                           .arg(kInicio + 60)));
    QCOMPARE(figurasVenda(kCaixa, kInicio, kFim), QStringLiteral("9.00|9.00|9.00|9.00|9.00|0.00"));
}

QTEST_GUILESS_MAIN(TstFigurasVenda)
#include "tst_figurasvenda.moc"
