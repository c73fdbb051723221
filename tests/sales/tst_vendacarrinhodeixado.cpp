// The cart a copy of the program left when it did not end normally: put back
// on the sales screen, with a word, once; after a normal start the cart is
// emptied as always.

#include "core/globais.h"
#include "core/inicioestacao.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
const QString kTitulo = QStringLiteral("Venda não gravada");

QStringList itens(QTableWidget *t)
{
    QStringList nomes;
    for (int i = 0; i < t->rowCount(); ++i)
        nomes << (t->item(i, 2) ? t->item(i, 2)->text() : QString());
    return nomes;
}

} // namespace

class TstVendaCarrinhoDeixado : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura_data();
    void abertura();
    void cadaUsuarioUmaVez();
    void vendaGravadaNaoVolta_data();
    void vendaGravadaNaoVolta();
    void avisoCupomFiscal_data();
    void avisoCupomFiscal();

private:
    // Cashier 3's half-and-half pizza and drink on this station ("caixa-1"),
    // a drink of theirs on another station and user 7's drink on this one.
    void carrinhosDeixados();
    // The screen opened by the session's user; `caixaAviso` is whether the
    // box about the unsaved sale must come (its text is checked). Null, with
    // the test failed, when the boxes were not as expected.
    std::unique_ptr<VendaTeste> abrir(bool caixaAviso);

    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
};

void TstVendaCarrinhoDeixado::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY(m_db->exec(QStringList{
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ativo, ordem) values"
        " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 1, 2)",
        // The cashier's open cash session.
        "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
        " values (3, 1, 1, 0)"}));
}

void TstVendaCarrinhoDeixado::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from cart", "delete from pedido_detalhe",
                                   "delete from formapagto", "delete from pedido where id_mesa=0"}));
    m_venda.sessao(kAgora);
}

void TstVendaCarrinhoDeixado::cleanup()
{
    InicioEstacao::desta().definirQuedaAnterior(false);
    m_venda.limpar();
}

void TstVendaCarrinhoDeixado::carrinhosDeixados()
{
    QVERIFY(m_db->exec(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 1, 1, '', 1000, 40, 'caixa-1', 1), (3, 2, 1, '', 1000, 50, 'caixa-1', 1),"
        " (3, 5, 2, '', 1001, 6, 'caixa-1', 1), (3, 5, 1, '', 1002, 6, 'outra', 1),"
        " (7, 5, 1, '', 1003, 6, 'caixa-1', 1)"));
}

std::unique_ptr<VendaTeste> TstVendaCarrinhoDeixado::abrir(bool caixaAviso)
{
    ModalDriver driver;
    if (caixaAviso)
        driver.responder(QMessageBox::Ok);
    auto v = m_venda.tela(&driver);
    [&] {
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        if (!caixaAviso) {
            QCOMPARE(driver.titulos(), QStringList());
            return;
        }
        QCOMPARE(driver.titulos(), QStringList{kTitulo});
        const QString texto = driver.textos().value(0);
        QVERIFY2(texto.contains(QStringLiteral("não foi gravada"))
                     && texto.contains(QStringLiteral("voltaram ao carrinho")),
                 qPrintable(texto));
    }();
    if (QTest::currentTestFailed())
        return nullptr;
    return v;
}

void TstVendaCarrinhoDeixado::abertura_data()
{
    QTest::addColumn<bool>("queda");
    QTest::addColumn<bool>("deixouAqui");
    QTest::addColumn<QStringList>("itens");

    const QStringList pizza{"1/2 Calabresa", "1/2 Mussarela", "Refrigerante"};
    QTest::newRow("início normal") << false << true << QStringList();
    QTest::newRow("depois de uma queda") << true << true << pizza;
    QTest::newRow("queda sem venda nesta estação") << true << false << QStringList();
}

// The cart of the copy that fell comes back on this station only, with its
// total and a box saying the sale was not saved; a normal start empties it.
// The user's lines on other stations go as always, other users' stay. The
// next opening in the same run empties the cart as always.
void TstVendaCarrinhoDeixado::abertura()
{
    QFETCH(bool, queda);
    QFETCH(bool, deixouAqui);
    QFETCH(QStringList, itens);
    carrinhosDeixados();
    if (!deixouAqui)
        QVERIFY(m_db->exec("delete from cart where id_usuario=3 and hostname='caixa-1'"));
    InicioEstacao::desta().definirQuedaAnterior(queda);

    auto v = abrir(!itens.isEmpty());
    QVERIFY(v);
    QCOMPARE(::itens(v->grade()), itens);
    QCOMPARE(v->valorItens, itens.isEmpty() ? 0.0 : 62.0);
    QCOMPARE(m_db->contar("cart", "id_usuario=3 and hostname='caixa-1'"), itens.isEmpty() ? 0 : 3);
    QCOMPARE(m_db->contar("cart", "id_usuario=3 and hostname<>'caixa-1'"), 0);
    QCOMPARE(m_db->contar("cart", "id_usuario=7"), 1);
    v.reset();

    auto depois = abrir(false);
    QVERIFY(depois);
    QCOMPARE(depois->grade()->rowCount(), 0);
    QCOMPARE(m_db->contar("cart", "id_usuario=3"), 0);
}

// After a fall each user who opens the screen gets back what they left on
// this station, once.
void TstVendaCarrinhoDeixado::cadaUsuarioUmaVez()
{
    carrinhosDeixados();
    InicioEstacao::desta().definirQuedaAnterior(true);
    gIdUsuario = 7;
    auto outro = abrir(true);
    QVERIFY(outro);
    QCOMPARE(::itens(outro->grade()), QStringList{"Refrigerante"});
    outro.reset();

    gIdUsuario = 3;
    auto v = abrir(true);
    QVERIFY(v);
    QCOMPARE(v->grade()->rowCount(), 3);
    v.reset();

    gIdUsuario = 7;
    auto denovo = abrir(false);
    QVERIFY(denovo);
    QCOMPARE(m_db->contar("cart", "id_usuario=7"), 0);
}

void TstVendaCarrinhoDeixado::vendaGravadaNaoVolta_data()
{
    QTest::addColumn<bool>("gravada");
    QTest::newRow("venda gravada") << true;
    QTest::newRow("gravação desfeita") << false;
}

// The station falls after the checkout: a sale that was saved took its cart
// lines with it and nothing comes back; one whose save was undone comes back.
void TstVendaCarrinhoDeixado::vendaGravadaNaoVolta()
{
    QFETCH(bool, gravada);
    {
        auto v = abrir(false);
        QVERIFY(v);
        QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                           " hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
        v->carregarCarrinho();
        Venda::ResultadoFechamento cartao;
        cartao.contaFechada = true;
        cartao.modoPagto = 2;
        cartao.bandeira = 3;
        v->fechamento = cartao;
        GatilhosFalha gatilhos(*m_db);
        if (!gravada)
            QVERIFY(gatilhos.criar("formapagto", "before insert"));
        ModalDriver driver;
        if (!gravada)
            driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"),
                          Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(m_db->contar("pedido", "id_mesa=0"), gravada ? 1 : 0);
    }

    InicioEstacao::desta().definirQuedaAnterior(true);
    auto depois = abrir(!gravada);
    QVERIFY(depois);
    QCOMPARE(::itens(depois->grade()), gravada ? QStringList() : QStringList{"Refrigerante"});
    QCOMPARE(m_db->contar("pedido", "id_mesa=0"), gravada ? 1 : 0);
}

void TstVendaCarrinhoDeixado::avisoCupomFiscal_data()
{
    QTest::addColumn<int>("sat");
    // The screen's own SAT boxes (no fiscal classification, no coupon
    // printer here) come after it.
    QTest::addColumn<QStringList>("titulos");
    QTest::newRow("estação sem SAT") << 0 << QStringList{kTitulo};
    QTest::newRow("estação com SAT")
        << 2 << QStringList{kTitulo, "SAT Config", "Impressão de Cupom Fiscal"};
}

// On a station with a SAT device the box also says that the device may have
// issued the sale's coupon before the fall.
void TstVendaCarrinhoDeixado::avisoCupomFiscal()
{
    QFETCH(int, sat);
    QFETCH(QStringList, titulos);
    carrinhosDeixados();
    InicioEstacao::desta().definirQuedaAnterior(true);
    gSatAtivo = sat;
    ModalDriver driver;
    for (int i = 0; i < titulos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    auto v = m_venda.tela(&driver);
    gSatAtivo = 0;
    QVERIFY(v);
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulos);
    const QString texto = driver.textos().value(0);
    QVERIFY2(texto.contains(QStringLiteral("voltaram ao carrinho")), qPrintable(texto));
    QCOMPARE(texto.contains(QStringLiteral("Um cupom fiscal pode já ter sido emitido para essa "
                                           "venda")),
             sat != 0);
    QCOMPARE(texto.contains(QStringLiteral("cupons sem venda")), sat != 0);
}

QTEST_MAIN(TstVendaCarrinhoDeixado)
#include "tst_vendacarrinhodeixado.moc"
