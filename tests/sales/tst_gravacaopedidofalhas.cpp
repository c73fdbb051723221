// The order save when something goes wrong on the way: a write the server
// refuses, a deadlock or a lock wait against another station, missing stock,
// a coupon that did not start, a dropped connection. Nothing of the sale
// stays, the cashier is told, and the cart waits for the next try.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_config.h"
#include "sales/gravacaopedido.h"
#include "support/estacaoconcorrente.h"
#include "support/gatilhofalha.h"
#include "support/gravacaopedidoteste.h"
#include "support/testdatabase.h"

#include <QTest>

#include <memory>

using namespace GravacaoTeste;

class TstGravacaoPedidoFalhas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void escritaRecusada_data();
    void escritaRecusada();
    void conflitoNaFilaDeImpressao_data();
    void conflitoNaFilaDeImpressao();
    void falhasDesfazemTudo_data();
    void falhasDesfazemTudo();
    void conexaoPerdidaDesfazTudo();

private:
    void pizza() { QVERIFY(GravacaoTeste::pizza(*m_db)); }
    // Nothing of a sale: no order, line, payment, instalment or print job, the
    // stock and the cashback as they were, the cart whole.
    void nadaDaVenda(double estoque);

    std::unique_ptr<TestDatabase> m_db;
};

void TstGravacaoPedidoFalhas::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBanco(*m_db, &erro), qPrintable(erro));
    QVERIFY(m_db->exec("insert into cliente (id_cliente, nome) values (40, 'Ana Lima')"));
}

void TstGravacaoPedidoFalhas::init()
{
    QVERIFY(iniciarVenda(*m_db));
    QVERIFY(m_db->exec(QStringList{"delete from clienteCash", "update preco set ativo=1"}));
}

void TstGravacaoPedidoFalhas::cleanup()
{
    encerrarVenda();
}

void TstGravacaoPedidoFalhas::nadaDaVenda(double estoque)
{
    QCOMPARE(contarTudo(*m_db) - m_db->contar("cashback"), 0);
    QCOMPARE(m_db->contar("cart"), 4);
    QCOMPARE(m_db->valor("select quant from estoque where id_preco=4").toDouble(), estoque);
}

void TstGravacaoPedidoFalhas::escritaRecusada_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::addColumn<int>("tela");
    QTest::addColumn<bool>("cupom");
    QTest::newRow("pedido") << "pedido" << "before insert" << 0 << false;
    QTest::newRow("linha") << "pedido_detalhe" << "before insert" << 0 << false;
    QTest::newRow("pagamento") << "formapagto" << "before insert" << 0 << false;
    QTest::newRow("parcelas do crediário") << "parcelamento" << "before insert" << 4 << false;
    QTest::newRow("baixa de estoque") << "estoque" << "before update" << 0 << false;
    QTest::newRow("item esgotado sai do cardápio") << "preco" << "before update" << 0 << false;
    QTest::newRow("carrinho") << "cart" << "before delete" << 0 << false;
    QTest::newRow("trabalhos de impressão") << "fila_impressao" << "before insert" << 0 << false;
    // The coupon comes after the print jobs: none is emitted.
    QTest::newRow("trabalhos de impressão com SAT ativo")
        << "fila_impressao" << "before insert" << 0 << true;
    QTest::newRow("cashback usado") << "cashback" << "before update" << 0 << false;
    QTest::newRow("cashback ganho") << "cashback" << "before insert" << 0 << false;
    QTest::newRow("clientes do cashback") << "clienteCash" << "before delete" << 0 << false;
    // No table to refuse: the promotion says its write failed.
    QTest::newRow("promoção da mesa") << "" << "" << 2 << false;
}

// A phone sale that writes everything a sale can (cashback spent and earned,
// a controlled border sold down to nothing, both printers), with one write
// refused: the save stops there, undoes the sale and says so; once the
// server takes the write again, the same cart is saved.
void TstGravacaoPedidoFalhas::escritaRecusada()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QFETCH(int, tela);
    QFETCH(bool, cupom);
    QueryUtility::GravarConfig(73, "1");
    QueryUtility::GravarConfig(74, "30");
    QueryUtility::GravarConfig(75, "10");
    QVERIFY(m_db->exec(QStringList{
        QString("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso) values"
                " (40, 900, 3, %1, 0)").arg(kAgora.addDays(-5).toSecsSinceEpoch()),
        "insert into clienteCash (hostname, idPedido, idCliente) values ('caixa-1', 0, 40)",
        "insert into estoque (id_preco, qmin, qopt, quant, controle) values (4, 0, 0, 2, 1)"}));
    pizza();
    DadosVenda d = balcao();
    d.tela = tela;
    d.idCliente = 40;
    d.idEndereco = tela == 0 ? 41 : 0;
    d.valorTotal = 60;
    d.cashback = 3;   // Ana's credit, taken off by the bill
    d.numMesa = tela == 2 ? 3 : 0;
    if (tela == 4) {
        d.modoPagto = 2;
        d.numParcelas = 3;
        d.comEntrada = true;
        d.valorEntrada = 10;
        d.valorParcela = 24;
        d.dataParcela = QDateTime(QDate(2026, 4, 10), QTime(0, 0));
    }
    d.linhas = lerCarrinho();
    ServicosTeste s;
    s.promocao = !tabela.isEmpty();
    gSatAtivo = cupom ? 1 : 0;
    GatilhosFalha gatilhos(*m_db);
    if (!tabela.isEmpty())
        QVERIFY(gatilhos.criar(tabela, momento));

    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QCOMPARE(int(g.falha()), int(GravacaoPedido::ErroBanco));
    QCOMPARE(s.cupons, 0);
    nadaDaVenda(2.0);
    QCOMPARE(m_db->contar("cashback"), 1);
    QCOMPARE(m_db->contar("cashback", "idPedido=900 and dataUso=0"), 1);
    QCOMPARE(m_db->contar("clienteCash"), 1);
    QCOMPARE(m_db->contar("mesa"), 0);
    QCOMPARE(m_db->valor("select ativo from preco where id_preco=4").toInt(), 1);
    QCOMPARE(m_db->contar("auditoria", "descricao like 'FinalizarVenda: %cupom%'"), 0);
    QCOMPARE(Conexao::mensagemFalhaGravacao("padrão"), QStringLiteral("padrão"));

    gatilhos.desfazer();
    s.promocao = true;
    GravacaoPedido outra(nullptr, d, &s);
    QCOMPARE(int(outra.gravar()), int(GravacaoPedido::Gravado));
    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(m_db->contar("pedido_detalhe"), 3);
    // A table's first round prints only the drawer's job.
    QCOMPARE(m_db->contar("fila_impressao"), tela == 2 ? 1 : 2);
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(m_db->valor("select quant from estoque where id_preco=4").toDouble(), 0.0);
}

void TstGravacaoPedidoFalhas::conflitoNaFilaDeImpressao_data()
{
    QTest::addColumn<QString>("pedir");     // what the other station then asks for
    QTest::addColumn<QString>("mensagem");  // a word of what the cashier is told
    // The other station waits on the order row the save wrote: a deadlock.
    QTest::newRow("deadlock") << "select count(*) from pedido for update" << "deadlock";
    // It only holds the queue: the save's wait runs out at once.
    QTest::newRow("espera de bloqueio") << "" << "tempo de espera";
}

// The print jobs' insert meets another station holding the queue (its
// spooler, say): the sale is told as not saved, with the reason, and the cart
// is saved again once the other station is done.
void TstGravacaoPedidoFalhas::conflitoNaFilaDeImpressao()
{
    QFETCH(QString, pedir);
    QFETCH(QString, mensagem);
    QVERIFY(m_db->exec("insert into estoque (id_preco, qmin, qopt, quant, controle) values"
                       " (4, 0, 0, 5, 1)"));
    pizza();
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    if (pedir.isEmpty())
        QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=0"));
    const qlonglong conexao = m_db->valor("select connection_id()").toLongLong();
    EstacaoConcorrente outra(*m_db, "select id_filaimpressao from fila_impressao for update",
                             pedir);
    QVERIFY2(outra.iniciar(conexao), qPrintable(outra.erro()));

    ServicosTeste s;
    GravacaoPedido g(nullptr, d, &s);
    const GravacaoPedido::Resultado r = g.gravar();
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QVERIFY(m_db->exec("set session innodb_lock_wait_timeout=default"));
    QCOMPARE(outra.pedidoAtendido(), !pedir.isEmpty());
    QCOMPARE(int(r), int(GravacaoPedido::Falhou));
    QCOMPARE(int(g.falha()), int(GravacaoPedido::ErroBanco));
    QVERIFY(Conexao::transacaoEmConflito());
    const QString texto = Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados!"));
    QVERIFY2(texto.contains(mensagem) && texto.contains(QStringLiteral("não foi gravada")),
             qPrintable(texto));
    nadaDaVenda(5.0);

    GravacaoPedido outraVez(nullptr, d, &s);
    QCOMPARE(int(outraVez.gravar()), int(GravacaoPedido::Gravado));
    QVERIFY(!Conexao::transacaoEmConflito());
    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(m_db->contar("formapagto"), 1);
    QCOMPARE(m_db->contar("fila_impressao"), 2);
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(m_db->valor("select quant from estoque where id_preco=4").toDouble(), 3.0);
}

void TstGravacaoPedidoFalhas::falhasDesfazemTudo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("falha");
    QTest::newRow("estoque baixo") << "estoque" << int(GravacaoPedido::Ingredientes);
    QTest::newRow("linha recusada") << "linha" << int(GravacaoPedido::ErroBanco);
    QTest::newRow("cupom não iniciado") << "cupom" << int(GravacaoPedido::CupomNaoIniciado);
}

void TstGravacaoPedidoFalhas::falhasDesfazemTudo()
{
    QFETCH(QString, caso);
    QFETCH(int, falha);
    QVERIFY(m_db->exec("insert into estoque (id_preco, qmin, qopt, quant, controle) values"
                       " (4, 0, 0, 5, 1)"));
    if (caso == "estoque")
        QVERIFY(m_db->exec("update estoque set quant=1"));
    if (caso == "linha")
        QVERIFY(m_db->exec("create trigger recusa_detalhe before insert on pedido_detalhe"
                           " for each row if new.id_cardapio = 4 then signal sqlstate '45000'"
                           " set message_text = 'recusado'; end if"));
    ServicosTeste s;
    if (caso == "cupom") {
        gSatAtivo = 1;
        s.cupom = false;
    }
    pizza();
    DadosVenda d = balcao();
    d.temImpressora = true;
    d.linhas = lerCarrinho();
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), 4);
    gSatAtivo = 0;
    QCOMPARE(int(g.falha()), falha);
    QCOMPARE(contarTudo(*m_db), 0);
    QCOMPARE(m_db->contar("cart"), 4);
    QCOMPARE(m_db->valor("select quant from estoque").toDouble(), caso == "estoque" ? 1.0 : 5.0);
    if (caso == "estoque")
        QCOMPARE(g.itensEmFalta(), QStringList{"Borda Catupiry"});
    if (caso == "linha")
        QCOMPARE(m_db->contar("auditoria",
                              "descricao like 'Erro na gravacao de pedido_detalhe:%recusado%'"),
                 1);
}

// The server drops the station's connection in the middle of the save: the
// rest of it does not run elsewhere, nothing of it stays, and the caller can
// tell the user why.
void TstGravacaoPedidoFalhas::conexaoPerdidaDesfazTudo()
{
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("dba"));
    QVERIFY(!outra.isEmpty());
    QVERIFY(m_db->exec("insert into estoque (id_preco, qmin, qopt, quant, controle) values"
                       " (4, 0, 0, 5, 1)"));
    pizza();
    ServicosTeste s;
    s.aoEmitir = [&] { QVERIFY(derrubarConexao(*m_db, outra)); };
    gSatAtivo = 1;
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), 4);
    gSatAtivo = 0;
    QCOMPARE(s.cupons, 1);
    QCOMPARE(int(g.falha()), int(GravacaoPedido::ErroBanco));
    QVERIFY(Conexao::transacaoPerdida());
    QCOMPARE(contarTudo(*m_db), 0);
    QCOMPARE(m_db->contar("cart"), 4);
    QCOMPARE(m_db->valor("select quant from estoque").toDouble(), 5.0);
}

QTEST_MAIN(TstGravacaoPedidoFalhas)
#include "tst_gravacaopedidofalhas.moc"
