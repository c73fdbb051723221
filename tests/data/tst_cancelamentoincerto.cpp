// Saves that give money back whose COMMIT's answer is lost (held past the
// station's checker, lost on that connection alone, the connection cut
// before it, the COMMIT never reaching the server): the store's cancel and
// the landing of refunds that waited for a session. Whatever the loss, the
// money moves once and the cashier is told once what left her drawer's
// figures, from the plan the save wrote; a retry at another station tells
// nothing; rows another session holds never make a landing wait.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/cancelamentopedido_registro.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "support/estacaoconcorrente.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(21, 0));
const qint64 kAbertura = QDateTime(QDate(2026, 3, 10), QTime(18, 0)).toSecsSinceEpoch();
const int kVoltaMs = 20000;
// Long enough for the station's checker to count the server gone.
const int kRetencaoMs = 8000;

enum Perda {
    Retida,       // the answer held: the server looks gone meanwhile
    SoNestaConexao, // the answer lost on that connection, the server answering
    Cortada,      // the connection cut before the COMMIT reached the server
    Perdida       // the COMMIT lost on the way, its transaction left open
};

void perder(ReleServidor &rele, int perda)
{
    switch (perda) {
    case Retida:
        rele.segurarAoVer("COMMIT", kRetencaoMs);
        break;
    case SoNestaConexao:
        rele.segurarAoVer("COMMIT", kRetencaoMs, false);
        break;
    case Cortada:
        rele.cortarAntes("COMMIT");
        break;
    case Perdida:
        rele.perderAoVer("COMMIT");
        break;
    }
}

const QString kDevolver = QStringLiteral(
    "O cancelamento tirou das contas do caixa os R$ 60,00 recebidos por este pedido: devolva-os ao"
    " cliente (R$ 60,00 em dinheiro, do caixa).");
const QString kLancadas = QStringLiteral(
    "Pedido(s) 700 cancelado(s) pelo iFood quando não havia caixa aberto na estação: a devolução de"
    " R$ 58,00 foi lançada neste caixa agora (valor negativo).\nDevolva ao cliente R$ 58,00 em"
    " dinheiro, do caixa.");

} // namespace

Q_DECLARE_METATYPE(ResultadoCancelamento::Estado)

class TstCancelamentoIncerto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelamentoDaLoja_data();
    void cancelamentoDaLoja();
    void outraEstacao();
    void lancamento_data();
    void lancamento();
    void lancamentoComLinhasPresas();

private:
    // Order 600 of cashier 5, 60.00 in cash at 19:00 in her open session.
    void pedido();
    // Order 700, 58.00 in cash yesterday, cancelled by iFood while no session
    // was open: its refund waits.
    void devolucaoEsperando();
    // The cash of cashier `caixa`'s session, as her screen counts it.
    double dinheiro(int caixa = 5);
    // Sends the default connection through a new relay.
    bool peloRele();

    QScopedPointer<TestDatabase> m_db;
    std::unique_ptr<ReleServidor> m_rele;
    std::unique_ptr<ConexaoPeloRele> m_conexao;
};

void TstCancelamentoIncerto::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_db->exec(QStringList{"insert into usuario (id_usuario, username, nome, tipo) values"
                                   " (5, 'bia', 'Bia Caixa', 4), (6, 'caio', 'Caio Caixa', 4)"}));
}

void TstCancelamentoIncerto::init()
{
    Relogio::fixar(kAgora);
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from fechamentocaixa",
        "delete from aviso_devolucao", "delete from gravacao_venda",
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (5, %1, %1, 0), (6, %1, %1, 0)").arg(kAbertura)}));
    gIdUsuario = 5;
    gHostName = QStringLiteral("caixa-1");
}

void TstCancelamentoIncerto::cleanup()
{
    m_conexao.reset();
    m_rele.reset();
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    gIdUsuario = 0;
}

void TstCancelamentoIncerto::pedido()
{
    const qint64 venda = kAgora.addSecs(-7200).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, id_caixa, horario)"
                       " values (600, 16, 0, 5, %1)").arg(venda),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                       " values (600, 60, 1, 5, %1)").arg(venda)}));
}

void TstCancelamentoIncerto::devolucaoEsperando()
{
    const qint64 ontem = kAgora.addDays(-1).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, horario, cancelamento)"
                       " values (700, 32384, 16, %1, %2)").arg(ontem).arg(kAbertura - 600),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_caixa, data) values"
                       " (700, 1, 58, 9, %1), (700, 1, -58, -1, 0)").arg(ontem)}));
}

double TstCancelamentoIncerto::dinheiro(int caixa)
{
    bool ok = false;
    const double v = QueryUtility::LerTotalCaixa(1, caixa, int(kAbertura), &ok);
    return ok ? v : -999;
}

bool TstCancelamentoIncerto::peloRele()
{
    m_rele.reset(new ReleServidor);
    if (!m_rele->ok())
        return false;
    m_conexao.reset(new ConexaoPeloRele(*m_rele, m_db->parametros()));
    return m_conexao->ok();
}

void TstCancelamentoIncerto::cancelamentoDaLoja_data()
{
    using R = ResultadoCancelamento;
    QTest::addColumn<int>("perda");
    QTest::addColumn<R::Estado>("primeiro");
    QTest::addColumn<R::Estado>("segundo");   // the cashier's retry
    // Unknown: she is told so, and her retry tells what the cancel wrote.
    QTest::newRow("resposta retida") << int(Retida) << R::Incerto << R::Cancelado;
    // Read back at once: told then; the retry finds it done and told.
    QTest::newRow("resposta perdida, servidor respondendo") << int(SoNestaConexao) << R::Cancelado
                                                            << R::JaCancelado;
    // Known not written: the retry cancels.
    QTest::newRow("conexão cortada antes do COMMIT") << int(Cortada) << R::Falhou << R::Cancelado;
    QTest::newRow("COMMIT perdido no caminho") << int(Perdida) << R::Falhou << R::Cancelado;
}

// The cashier cancels her own order of 60.00 in cash; she retries after any
// answer but a done cancel, then once more.
void TstCancelamentoIncerto::cancelamentoDaLoja()
{
    using R = ResultadoCancelamento;
    QFETCH(int, perda);
    pedido();
    QCOMPARE(dinheiro(), 60.0);
    QVERIFY(peloRele());
    perder(*m_rele, perda);

    QStringList avisos;
    CancelamentoPedido c;
    c.idPedido = 600;
    auto cancelar = [&] {
        const ResultadoCancelamento r = cancelarPedido(c);
        if (r.estado == R::Cancelado)
            avisos << textoDevolverHoje(r);
        return r.estado;
    };
    QTEST(cancelar(), "primeiro");
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QTEST(cancelar(), "segundo");
    QCOMPARE(cancelar(), R::JaCancelado);

    // Told once, what left her drawer's figures.
    QCOMPARE(avisos, QStringList{kDevolver});
    QCOMPARE(dinheiro(), 0.0);
    QCOMPARE(m_db->valor("select concat(status, '|', oldstatus) from pedido").toString(),
             QStringLiteral("32|16"));
    QCOMPARE(m_db->contar("formapagto"), 0);
    QCOMPARE(m_db->contar("aviso_devolucao", "id_pedido=600 and avisado=1 and estacao='caixa-1'"), 1);
    QCOMPARE(m_db->contar("aviso_devolucao"), 1);
}

// Station caixa-2's cancel loses its answer; the order is then cancelled at
// caixa-1, which finds it done and tells nothing; caixa-2's retry tells it.
void TstCancelamentoIncerto::outraEstacao()
{
    using R = ResultadoCancelamento;
    pedido();
    QVERIFY(peloRele());
    m_rele->segurarAoVer("COMMIT", kRetencaoMs);
    CancelamentoPedido c;
    c.idPedido = 600;
    gHostName = QStringLiteral("caixa-2");
    QCOMPARE(cancelarPedido(c).estado, R::Incerto);
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);

    gHostName = QStringLiteral("caixa-1");
    const ResultadoCancelamento outra = cancelarPedido(c);
    QCOMPARE(outra.estado, R::JaCancelado);
    QVERIFY(textoDevolverHoje(outra).isEmpty());

    gHostName = QStringLiteral("caixa-2");
    const ResultadoCancelamento propria = cancelarPedido(c);
    QCOMPARE(propria.estado, R::Cancelado);
    QCOMPARE(textoDevolverHoje(propria), kDevolver);
    QCOMPARE(cancelarPedido(c).estado, R::JaCancelado);
    QCOMPARE(dinheiro(), 0.0);
}

void TstCancelamentoIncerto::lancamento_data()
{
    QTest::addColumn<int>("perda");
    QTest::addColumn<bool>("incerto");   // the first opening is told the outcome is unknown
    QTest::newRow("resposta retida") << int(Retida) << true;
    QTest::newRow("resposta perdida, servidor respondendo") << int(SoNestaConexao) << false;
    QTest::newRow("conexão cortada antes do COMMIT") << int(Cortada) << false;
    QTest::newRow("COMMIT perdido no caminho") << int(Perdida) << false;
}

// iFood's refund of 58.00 in cash waited for a session; cashier 5's screen
// lands it with the COMMIT's answer lost, then opens again twice.
void TstCancelamentoIncerto::lancamento()
{
    QFETCH(int, perda);
    QFETCH(bool, incerto);
    devolucaoEsperando();
    QVERIFY(peloRele());
    perder(*m_rele, perda);

    QStringList avisos;
    auto abrir = [&](bool sessaoNova) {
        const DevolucoesLancadas d = lancarDevolucoesPendentes(5, sessaoNova);
        const QString texto = textoDevolucoesLancadas(d);
        if (!texto.isEmpty())
            avisos << texto;
        return d.incerto;
    };
    QCOMPARE(abrir(true), incerto);
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    // Her screen opened again, on the same session.
    QVERIFY(!abrir(false));
    QVERIFY(!abrir(false));

    QCOMPARE(avisos, QStringList{kLancadas});
    QCOMPARE(m_db->valor("select group_concat(concat(id_caixa, '@', data)) from formapagto"
                         " where valor<0").toString(),
             QStringLiteral("5@%1").arg(kAgora.toSecsSinceEpoch()));
    QCOMPARE(dinheiro(), -58.0);
    QCOMPARE(m_db->contar("aviso_devolucao", "id_pedido=0 and id_usuario=5 and avisado=1"), 1);
    QCOMPARE(m_db->contar("aviso_devolucao"), 1);
}

// Another station's open landing (or a dead one's) holds the waiting row:
// this opening neither waits nor fails, and lands nothing; the next opening
// after that transaction's end lands it, in its own session, told once.
void TstCancelamentoIncerto::lancamentoComLinhasPresas()
{
    devolucaoEsperando();
    // A wait on the row would run out and fail the landing.
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=1"));
    const qlonglong sessao = m_db->valor("select connection_id()").toLongLong();
    EstacaoConcorrente outra(*m_db, QStringLiteral("select * from formapagto where id_caixa=-1 for update"));
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));
    const DevolucoesLancadas presa = lancarDevolucoesPendentes(5);
    QVERIFY(presa.ok);
    QVERIFY(!presa.incerto);
    QVERIFY(textoDevolucoesLancadas(presa).isEmpty());
    QVERIFY(outra.terminar());
    QCOMPARE(m_db->contar("formapagto", "id_caixa=-1"), 1);

    gIdUsuario = 6;
    const DevolucoesLancadas d = lancarDevolucoesPendentes(6);
    QVERIFY(d.ok);
    QCOMPARE(textoDevolucoesLancadas(d), kLancadas);
    QCOMPARE(dinheiro(6), -58.0);
    QCOMPARE(dinheiro(5), 0.0);
    QVERIFY(textoDevolucoesLancadas(lancarDevolucoesPendentes(6)).isEmpty());
    QVERIFY(textoDevolucoesLancadas(lancarDevolucoesPendentes(5)).isEmpty());
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=default"));
}

QTEST_MAIN(TstCancelamentoIncerto)
#include "tst_cancelamentoincerto.moc"
