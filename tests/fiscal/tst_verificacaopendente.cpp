// The tick that settles a save whose commit's answer was lost: nothing is read
// while the station holds an open transaction, the answer comes once, and a
// pending check is asked again until it is known.

#include "core/globais.h"
#include "fiscal/verificacaopendente.h"
#include "support/testdatabase.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(ConclusaoVenda::Verificacao)
Q_DECLARE_METATYPE(std::shared_ptr<ConclusaoVenda>)

class TstVerificacaoPendente : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void resolve_data();
    void resolve();
    void esperaTransacaoAberta();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstVerificacaoPendente::initTestCase()
{
    qRegisterMetaType<ConclusaoVenda::Verificacao>();
    qRegisterMetaType<std::shared_ptr<ConclusaoVenda>>();
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    gHostName = QStringLiteral("caixa-1");
}

void TstVerificacaoPendente::init()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from gravacao_venda")));
}

void TstVerificacaoPendente::resolve_data()
{
    QTest::addColumn<bool>("gravada");
    QTest::newRow("gravada") << true;
    QTest::newRow("não gravada") << false;
}

void TstVerificacaoPendente::resolve()
{
    QFETCH(bool, gravada);
    auto conclusao = std::make_shared<ConclusaoVenda>();
    if (gravada)
        QVERIFY(m_db->exec(QStringLiteral("insert into gravacao_venda (chave, id_pedido) "
                                          "values ('%1', 7)")
                               .arg(conclusao->chave())));
    VerificacaoPendente verificacao(nullptr, 20);
    QSignalSpy resolvida(&verificacao, &VerificacaoPendente::resolvida);
    verificacao.iniciar(conclusao);
    QVERIFY(verificacao.pendente());
    QTRY_COMPARE(resolvida.count(), 1);
    QCOMPARE(resolvida.at(0).at(0).value<ConclusaoVenda::Verificacao>(),
             gravada ? ConclusaoVenda::Salva : ConclusaoVenda::NaoSalva);
    QCOMPARE(resolvida.at(0).at(1).value<std::shared_ptr<ConclusaoVenda>>(), conclusao);
    QVERIFY(!verificacao.pendente());
    // Told once: the tick has stopped.
    QCOMPARE(verificacao.verificarAgora(), ConclusaoVenda::SemResposta);
    QCOMPARE(resolvida.count(), 1);
}

// The station's own transaction is open (a save under way): the attempt is not
// read inside it; it is read at the first tick after its end.
void TstVerificacaoPendente::esperaTransacaoAberta()
{
    auto conclusao = std::make_shared<ConclusaoVenda>();
    VerificacaoPendente verificacao(nullptr, 20);
    QSignalSpy resolvida(&verificacao, &VerificacaoPendente::resolvida);
    QVERIFY(QSqlDatabase::database().transaction());
    verificacao.iniciar(conclusao);
    QCOMPARE(verificacao.verificarAgora(), ConclusaoVenda::SemResposta);
    QTest::qWait(100);   // ticks pass while the transaction is open
    QCOMPARE(resolvida.count(), 0);
    QVERIFY(verificacao.pendente());
    QVERIFY(m_db->exec(QStringLiteral("insert into gravacao_venda (chave, id_pedido) "
                                      "values ('%1', 9)")
                           .arg(conclusao->chave())));
    QVERIFY(QSqlDatabase::database().commit());
    QTRY_COMPARE(resolvida.count(), 1);
    QCOMPARE(resolvida.at(0).at(0).value<ConclusaoVenda::Verificacao>(), ConclusaoVenda::Salva);
}

QTEST_MAIN(TstVerificacaoPendente)
#include "tst_verificacaopendente.moc"
