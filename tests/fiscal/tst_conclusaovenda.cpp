// The end of a sale's save against the database: the attempt's row, the
// coupon, the commit; whatever is refused undoes the sale's writes, and the
// same attempt is never kept twice.

#include "core/globais.h"
#include "fiscal/conclusaovenda.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QTest>

#include <memory>

class TstConclusaoVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void concluir_data();
    void concluir();
    void mesmaTentativaUmaVez();

private:
    // The sale's own write inside a new transaction: an order of `total`.
    int iniciarVenda(double total);

    std::unique_ptr<TestDatabase> m_db;
};

void TstConclusaoVenda::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    gHostName = QStringLiteral("caixa-1");
}

void TstConclusaoVenda::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from pedido", "delete from gravacao_venda"}));
}

int TstConclusaoVenda::iniciarVenda(double total)
{
    if (!QSqlDatabase::database().transaction())
        return 0;
    if (!m_db->exec(QStringLiteral("insert into pedido (total, horario) values (%1, 1)").arg(total)))
        return 0;
    return m_db->valor("select max(id_pedido) from pedido").toInt();
}

void TstConclusaoVenda::concluir_data()
{
    QTest::addColumn<bool>("comCupom");
    QTest::addColumn<bool>("emissaoAceita");
    QTest::addColumn<bool>("tentativaRecusada");   // the attempt's row refused
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("sem cupom") << false << true << false << int(ConclusaoVenda::Gravada)
                               << QStringList();
    QTest::newRow("com cupom") << true << true << false << int(ConclusaoVenda::Gravada)
                               << QStringList();
    // The emission refused (a wrong document): its box is kept for after the rollback.
    QTest::newRow("emissão recusada") << true << false << false << int(ConclusaoVenda::Recusada)
                                      << QStringList{"CPF"};
    // Refused before the device is called.
    QTest::newRow("tentativa recusada") << true << true << true << int(ConclusaoVenda::Recusada)
                                        << QStringList();
}

void TstConclusaoVenda::concluir()
{
    QFETCH(bool, comCupom);
    QFETCH(bool, emissaoAceita);
    QFETCH(bool, tentativaRecusada);
    QFETCH(int, resultado);
    GatilhosFalha gatilhos(*m_db);
    if (tentativaRecusada)
        QVERIFY(gatilhos.criar("gravacao_venda", "before insert"));
    const int idPedido = iniciarVenda(12);
    QVERIFY(idPedido > 0);

    int emissoes = 0;
    ConclusaoVenda::Emissao emissao;
    if (comCupom)
        emissao = [&](CupomEmitido *) {
            ++emissoes;
            // The coupon's step runs inside the transaction: its row is there.
            [&] { QCOMPARE(m_db->contar("gravacao_venda"), 1); }();
            if (!emissaoAceita)
                AvisosCupomAdiados::avisar(nullptr, AvisoCupom{QMessageBox::Critical,
                                                               QStringLiteral("CPF"),
                                                               QStringLiteral("Erro na digitação!")});
            return emissaoAceita;
        };
    ConclusaoVenda conclusao;
    ModalDriver driver;   // no box inside the transaction
    QCOMPARE(int(conclusao.concluir(idPedido, emissao)), resultado);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!Conexao::transacaoAberta());
    QCOMPARE(emissoes, comCupom && !tentativaRecusada ? 1 : 0);
    QCOMPARE(conclusao.cupomRecusado(), comCupom && !emissaoAceita);

    const bool gravada = resultado == ConclusaoVenda::Gravada;
    QCOMPARE(m_db->contar("pedido"), gravada ? 1 : 0);
    QCOMPARE(m_db->valor(QStringLiteral("select id_pedido from gravacao_venda where chave='%1'")
                             .arg(conclusao.chave()))
                 .toInt(),
             gravada ? idPedido : 0);
    QStringList titulos;
    for (const AvisoCupom &aviso : conclusao.avisos())
        titulos << aviso.titulo;
    if (emissoes > 0)
        QTEST(titulos, "avisos");
    else
        QCOMPARE(titulos, QStringList());
}

// The attempt concluded again (a retry of the same save) is refused by its
// key: the second order is undone.
void TstConclusaoVenda::mesmaTentativaUmaVez()
{
    ConclusaoVenda conclusao;
    const int primeiro = iniciarVenda(12);
    QVERIFY(primeiro > 0);
    QCOMPARE(int(conclusao.concluir(primeiro, {})), int(ConclusaoVenda::Gravada));
    const int segundo = iniciarVenda(12);
    QVERIFY(segundo > primeiro);
    QCOMPARE(int(conclusao.concluir(segundo, {})), int(ConclusaoVenda::Recusada));
    QCOMPARE(m_db->valor("select group_concat(id_pedido) from pedido").toString(),
             QString::number(primeiro));
    QCOMPARE(conclusao.verificar(), ConclusaoVenda::Salva);
}

QTEST_MAIN(TstConclusaoVenda)
#include "tst_conclusaovenda.moc"
