// The customer's voucher spent by a counter or phone sale: marked used by the
// sale's own save, with the order, and only while it is still unused. A save
// that is refused leaves it to the customer; a voucher another station spent
// meanwhile refuses the whole sale.

#include "core/globais.h"
#include "data/conexao.h"
#include "sales/gravacaopedido.h"
#include "support/estacaoconcorrente.h"
#include "support/gatilhofalha.h"
#include "support/gravacaopedidoteste.h"
#include "support/testdatabase.h"

#include <QTest>

#include <memory>

using namespace GravacaoTeste;

namespace {

// kAgora as the voucher stores its use.
const QString kUsoAgora = QStringLiteral("10/03/26 12:00");
const QString kUsoOutra = QStringLiteral("10/03/26 11:58");

} // namespace

class TstGravacaoPedidoVoucher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void voucherComAVenda_data();
    void voucherComAVenda();

private:
    QString uso(int idVoucher);

    std::unique_ptr<TestDatabase> m_db;
    QString m_outra;
};

void TstGravacaoPedidoVoucher::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBanco(*m_db, &erro), qPrintable(erro));
    QVERIFY(m_db->exec("insert into cliente (id_cliente, nome) values (40, 'Ana Lima')"));
    m_outra = m_db->abrirOutraConexao(QStringLiteral("dba"));
    QVERIFY(!m_outra.isEmpty());
}

void TstGravacaoPedidoVoucher::init()
{
    QVERIFY(iniciarVenda(*m_db));
    // Customer 40 has two vouchers: the sale spends the first.
    QVERIFY(m_db->exec(QStringList{
        "delete from voucher",
        "insert into voucher (idVoucher, idCliente, data, uso, valor, usuario) values"
        " (61, 40, '01/03/26 10:00', '', 10.00, 1), (62, 40, '02/03/26 10:00', '', 5.00, 1)",
        "insert into estoque (id_preco, qmin, qopt, quant, controle) values (4, 0, 0, 5, 1)"}));
    QVERIFY(GravacaoTeste::pizza(*m_db));
}

void TstGravacaoPedidoVoucher::cleanup()
{
    encerrarVenda();
    m_db->exec("set session innodb_lock_wait_timeout=default");
}

QString TstGravacaoPedidoVoucher::uso(int idVoucher)
{
    return m_db->valor(QStringLiteral("select uso from voucher where idVoucher=%1").arg(idVoucher))
        .toString();
}

void TstGravacaoPedidoVoucher::voucherComAVenda_data()
{
    QTest::addColumn<int>("tela");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("falha");          // of the first save (Nenhuma: saved)
    QTest::addColumn<QString>("usoDepois");  // the voucher's `uso` after it
    QTest::addColumn<bool>("gravaDepois");   // the same sale saved on the next try

    const int nenhuma = GravacaoPedido::Nenhuma;
    const int banco = GravacaoPedido::ErroBanco;
    QTest::newRow("balcão gravado") << 1 << "" << nenhuma << kUsoAgora << false;
    QTest::newRow("telefone gravado") << 0 << "" << nenhuma << kUsoAgora << false;
    QTest::newRow("linha recusada") << 1 << "linha" << banco << "" << true;
    QTest::newRow("impressão recusada") << 1 << "fila" << banco << "" << true;
    QTest::newRow("cupom recusado") << 1 << "cupom" << int(GravacaoPedido::CupomNaoIniciado)
                                    << "" << true;
    QTest::newRow("conexão perdida") << 1 << "queda" << banco << "" << true;
    QTest::newRow("voucher preso em outra estação") << 1 << "bloqueio" << banco << "" << true;
    QTest::newRow("usado em outra estação") << 1 << "usado" << int(GravacaoPedido::VoucherUsado)
                                            << kUsoOutra << false;
    QTest::newRow("apagado em outra estação") << 0 << "apagado"
                                              << int(GravacaoPedido::VoucherUsado) << "-"
                                              << false;
}

// A sale of 58 with the customer's voucher of 10: saved, the voucher is
// marked used with the order; refused on the way, nothing of the sale stays
// and the voucher is still the customer's, spent by the next try; spent (or
// removed) by another station since the bill was closed, the sale is refused
// whole with the sentence the cashier is shown.
void TstGravacaoPedidoVoucher::voucherComAVenda()
{
    QFETCH(int, tela);
    QFETCH(QString, caso);
    QFETCH(int, falha);
    QFETCH(QString, usoDepois);
    QFETCH(bool, gravaDepois);

    DadosVenda d = balcao();
    d.tela = tela;
    d.idCliente = 40;
    d.idEndereco = tela == 0 ? 41 : 0;
    d.voucher = 10;
    d.idVoucher = 61;
    d.formapagtoValor = {48.0};
    d.linhas = lerCarrinho();

    ServicosTeste s;
    GatilhosFalha gatilhos(*m_db);
    std::unique_ptr<EstacaoConcorrente> outra;
    if (caso == "linha")
        QVERIFY(gatilhos.criar("pedido_detalhe", "before insert"));
    else if (caso == "fila")
        QVERIFY(gatilhos.criar("fila_impressao", "before insert"));
    else if (caso == "cupom")
        s.cupom = false;
    else if (caso == "queda")
        s.aoEmitir = [&] { QVERIFY(derrubarConexao(*m_db, m_outra)); };
    else if (caso == "usado")
        QVERIFY(m_db->exec(QStringLiteral("update voucher set uso='%1' where idVoucher=61")
                               .arg(kUsoOutra)));
    else if (caso == "apagado")
        QVERIFY(m_db->exec("delete from voucher where idVoucher=61"));
    if (caso == "bloqueio") {
        QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=0"));
        outra.reset(new EstacaoConcorrente(*m_db, "select uso from voucher where idVoucher=61"
                                                  " for update"));
        QVERIFY2(outra->iniciar(m_db->valor("select connection_id()").toLongLong()),
                 qPrintable(outra->erro()));
    }
    gSatAtivo = caso == "cupom" || caso == "queda" ? 1 : 0;

    GravacaoPedido g(nullptr, d, &s);
    const GravacaoPedido::Resultado r = g.gravar();
    if (outra)
        QVERIFY2(outra->terminar(), qPrintable(outra->erro()));
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=default"));
    gSatAtivo = 0;
    gatilhos.desfazer();
    s.aoEmitir = nullptr;
    s.cupom = true;

    QCOMPARE(int(g.falha()), falha);
    QCOMPARE(uso(61), usoDepois == "-" ? QString() : usoDepois);
    QCOMPARE(m_db->contar("voucher", "idVoucher=61"), usoDepois == "-" ? 0 : 1);
    QCOMPARE(uso(62), QString());   // the customer's other voucher is left alone
    if (falha == GravacaoPedido::Nenhuma) {
        QCOMPARE(int(r), int(GravacaoPedido::Gravado));
        QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', voucher, desconto, id_cliente)"
                                            " from pedido where id_pedido=%1")
                                 .arg(g.idPedido()))
                     .toString(),
                 QStringLiteral("10.00|10.00|40"));
        QCOMPARE(m_db->contar("cart"), 1);
        QVERIFY(g.avisoVoucher().isEmpty());
        return;
    }

    QCOMPARE(int(r), int(GravacaoPedido::Falhou));
    QCOMPARE(contarTudo(*m_db), 0);
    QCOMPARE(m_db->contar("cart"), 4);
    QCOMPARE(m_db->valor("select quant from estoque where id_preco=4").toDouble(), 5.0);
    if (falha == GravacaoPedido::VoucherUsado)
        QCOMPARE(g.avisoVoucher(),
                 QStringLiteral("O voucher de R$10.00 do cliente foi usado ou mudou em outra "
                                "estação.\nA venda não foi gravada: nada foi gravado. Feche o "
                                "pedido de novo."));
    else
        QVERIFY(g.avisoVoucher().isEmpty());

    // The next try: the same sale spends the voucher once the cause is gone;
    // a voucher spent elsewhere refuses it again.
    GravacaoPedido outraVez(nullptr, d, &s);
    const GravacaoPedido::Resultado denovo = outraVez.gravar();
    if (gravaDepois) {
        QCOMPARE(int(denovo), int(GravacaoPedido::Gravado));
        QCOMPARE(uso(61), kUsoAgora);
        QCOMPARE(m_db->contar("pedido"), 1);
        QCOMPARE(m_db->contar("cart"), 1);
    } else {
        QCOMPARE(int(denovo), int(GravacaoPedido::Falhou));
        QCOMPARE(int(outraVez.falha()), int(GravacaoPedido::VoucherUsado));
        QCOMPARE(contarTudo(*m_db), 0);
        QCOMPARE(uso(61), usoDepois == "-" ? QString() : usoDepois);
    }
}

QTEST_MAIN(TstGravacaoPedidoVoucher)
#include "tst_gravacaopedidovoucher.moc"
