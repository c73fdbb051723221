// One day's money as every window shows it: the cash session screen, the
// daily results, the sales screen's "Diários" and the sales analysis's order
// sums and billing. Each window's lines add up to its own total, every total
// is what the day's orders were paid, and the cash the session expects is
// what the drawer holds.

#include "cash/caixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "reports/analisevendas.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

const QDate kHoje(2026, 3, 10);

qint64 as(int hora, int minuto = 0)
{
    return QDateTime(kHoje, QTime(hora, minuto)).toSecsSinceEpoch();
}

// The amounts of a label, in cents, in the order shown ("R$ 12.50",
// "Total Dinheiro R$12.50", "+ Entregas R$8.00 + Serviços R$4.25").
QList<qint64> centavosEm(const QString &texto)
{
    QList<qint64> valores;
    static const QRegularExpression numero(QStringLiteral("-?[0-9]+\\.[0-9]{2}"));
    auto it = numero.globalMatch(texto);
    while (it.hasNext())
        valores << qRound64(it.next().captured().toDouble() * 100);
    return valores;
}

qint64 centavosDe(QWidget *tela, const char *nome)
{
    const QList<qint64> v = centavosEm(textoDe(tela, nome));
    return v.size() == 1 ? v.first() : -999999;
}

qint64 soma(const QList<qint64> &v)
{
    qint64 s = 0;
    for (qint64 c : v)
        s += c;
    return s;
}

// One happening of the day: the rows the screens write for it, what its order
// was paid (in cents) and the cash it puts into the drawer or takes out.
struct Evento {
    QStringList linhas;
    qint64 pago = 0;
    qint64 gaveta = 0;
};

QMap<QString, Evento> eventosDoDia()
{
    QMap<QString, Evento> e;
    const QString pedido = QStringLiteral(
        "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco, id_mesa,"
        " user_entrada, user_caixa, id_caixa, user_entrega, total, entrega, desconto, servico,"
        " couvert, horario, horario_quitacao, nickname, obsfinal, correlationid, cpf) values"
        " (%1, %2, %3, %4, %5, %6, 'caio', 'caio', 3, '%7', %8, %9, %10, %11, %12, %13, %14,"
        " '', '', '', '')");
    const QString pagamento = QStringLiteral(
        "insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira, id_caixa, data)"
        " values (%1, %2, %3, %4, %5, 3, %6)");
    // A counter sale paid by card.
    e[QStringLiteral("balcão")] = {
        {pedido.arg(2001).arg(16).arg(2).arg(0).arg(0).arg(0).arg(QString()).arg(35).arg(0)
             .arg(0).arg(0).arg(0).arg(as(10)).arg(0),
         pagamento.arg(2001).arg(2).arg(35).arg(0).arg(901).arg(as(10))},
        3500, 0};
    // Table 5: 42,50 with its 10 % fee and a cover charge of 10,00, paid with 60,00.
    e[QStringLiteral("mesa com taxa")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (55, 5, 2, %1, %2, 1, 1, 1)").arg(as(11)).arg(as(12)),
         pedido.arg(2002).arg(16).arg(1).arg(0).arg(0).arg(55).arg(QStringLiteral("Mesa 5"))
             .arg(42.5).arg(0).arg(0).arg(4.25).arg(10).arg(as(11)).arg(0),
         pagamento.arg(2002).arg(1).arg(56.75).arg(60).arg(0).arg(as(12))},
        5675, 5675};
    // Table 6: its fee waived and 2,00 off.
    e[QStringLiteral("mesa sem taxa")] = {
        {QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                        " fechamento_mesa, block, taxaservico, couvert) values"
                        " (66, 6, 3, %1, %2, 1, 0, 0)").arg(as(11)).arg(as(13)),
         pedido.arg(2003).arg(16).arg(1).arg(0).arg(0).arg(66).arg(QStringLiteral("Mesa 6"))
             .arg(30).arg(0).arg(2).arg(0).arg(0).arg(as(11)).arg(0),
         pagamento.arg(2003).arg(1).arg(28).arg(28).arg(0).arg(as(13))},
        2800, 2800};
    // A delivery with its fee of 8,00, delivered and settled.
    e[QStringLiteral("entrega com taxa")] = {
        {pedido.arg(2004).arg(16).arg(1).arg(40).arg(41).arg(0).arg(QStringLiteral("moto"))
             .arg(30).arg(8).arg(0).arg(0).arg(0).arg(as(14)).arg(0),
         pagamento.arg(2004).arg(1).arg(38).arg(50).arg(0).arg(as(14))},
        3800, 3800};
    // The cashier's vale to a staff member; the manager's, with no cash
    // session, leaves no till.
    e[QStringLiteral("vale")] = {
        {QStringLiteral("insert into vale (id_usuario, id_caixa, valor, data, modo) values"
                        " (7, 3, 20, %1, 0), (7, 2, 15, %1, 0)").arg(as(15))},
        0, -2000};
    e[QStringLiteral("retirada")] = {
        {QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values"
                        " (3, 30, %1, 1, 'banco')").arg(as(15, 30))},
        0, -3000};
    e[QStringLiteral("garçom")] = {
        {QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa,"
                        " horario, valor) values (9, 3, 'caio', %1, 25)").arg(as(16))},
        0, -2500};
    // A delivery put on an open account and paid at the counter with 20,00
    // (change given there), still to go out.
    e[QStringLiteral("entrega paga")] = {
        {pedido.arg(2005).arg(2).arg(1).arg(40).arg(41).arg(0).arg(QString()).arg(14).arg(0)
             .arg(0).arg(0).arg(0).arg(as(16, 30)).arg(as(17)),
         pagamento.arg(2005).arg(1).arg(14).arg(20).arg(0).arg(as(17))},
        1400, 1400};
    return e;
}

} // namespace

class TstCifrasDoDia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void todasAsJanelas_data();
    void todasAsJanelas();

private:
    void despachar();
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
};

void TstCifrasDoDia::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(alinharFusoDaSessao());
    QVERIFY(m_db->exec(QStringList{
        "insert into usuario (id_usuario, username, nome, email, tipo, password, ativo) values"
        " (8, 'moto', 'Moto Boy', '', 16, md5('x'), 1),"
        " (9, 'gabi', 'Gabi Garçom', '', 64, md5('x'), 1)",
        "insert into cliente (id_cliente, nome) values (40, 'Ana Lima')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro')",
        "insert into config (tag, valor) values (63, 'CEPNOVO')",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa, codigo) values"
        " (901, 'Visa', 2, NULL)",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values"
        " ('DINHEIRO',1,1,1),('CARTÃO',2,2,1)",
        "delete from defmesa"}));
}

void TstCifrasDoDia::init()
{
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from mesa", "delete from vale",
        "delete from retirada", "delete from pagtoentregador", "delete from transferencia",
        "delete from fechamentocaixa", "delete from caixa",
        // Caio's session, opened at 9:00 with 200,00 in the drawer.
        "insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 200)",
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura,"
                       " id_gerente, user_gerente) values (3, %1, %1, 200, 0, '')")
            .arg(as(9))}));
    m_venda.sessao(QDateTime(kHoje, QTime(18, 0)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
}

void TstCifrasDoDia::cleanup()
{
    m_venda.limpar();
}

// The paid delivery goes out with the courier from the sales screen.
void TstCifrasDoDia::despachar()
{
    auto v = m_venda.tela();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    QTableView *lista = filho<QTableView>(v.get(), "tableView_buscapedido");
    int linha = -1;
    for (int r = 0; r < lista->model()->rowCount(); ++r)
        if (lista->model()->index(r, 0).data().toInt() == 2005)
            linha = r;
    QVERIFY(linha >= 0);
    lista->selectionModel()->select(lista->model()->index(linha, 0), QItemSelectionModel::Select);
    auto *combo = filho<QComboBox>(v.get(), "comboBox_entregador");
    const int i = combo->findText(QStringLiteral("moto"));
    QVERIFY(i > 0);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    combo->setCurrentIndex(i);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(i)));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=2005").toInt(), 8);
}

void TstCifrasDoDia::todasAsJanelas_data()
{
    QTest::addColumn<QStringList>("eventos");
    const QStringList todos = eventosDoDia().keys();
    for (const QString &e : todos)
        QTest::newRow(qPrintable(e)) << QStringList{e};
    QTest::newRow("o dia inteiro") << todos;
}

void TstCifrasDoDia::todasAsJanelas()
{
    QFETCH(QStringList, eventos);
    const QMap<QString, Evento> dia = eventosDoDia();
    qint64 pago = 0;
    qint64 gaveta = 20000;
    for (const QString &nome : eventos) {
        QVERIFY(m_db->exec(dia.value(nome).linhas));
        pago += dia.value(nome).pago;
        gaveta += dia.value(nome).gaveta;
    }
    if (eventos.contains(QStringLiteral("entrega paga"))) {
        despachar();
        if (QTest::currentTestFailed())
            return;
        // Paid already: no change and nothing to collect goes with the courier.
        QCOMPARE(m_db->contar("transferencia"), 0);
    }

    {   // The cash screen: the day's sales, its own lines, the drawer.
        ModalDriver driver;
        if (eventos.contains(QStringLiteral("entrega paga")))
            driver.responder(QMessageBox::Ok);   // the order still out
        Caixa caixa(nullptr);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(centavosDe(&caixa, "label_dinheiro") + centavosDe(&caixa, "label_cartao")
                     + centavosDe(&caixa, "label_pix"),
                 pago);
        QCOMPARE(centavosDe(&caixa, "label_abertura") + pago, centavosDe(&caixa, "label_subtotal"));
        QCOMPARE(centavosDe(&caixa, "label_subtotal") - centavosDe(&caixa, "label_pagtodinheiro")
                     - centavosDe(&caixa, "label_retirada"),
                 centavosDe(&caixa, "label_totalparcial"));
        QCOMPARE(centavosDe(&caixa, "label_total_entregadores"), 0);
        QCOMPARE(centavosDe(&caixa, "label_saldo"), centavosDe(&caixa, "label_totalparcial"));
        // The cash the session expects in the drawer.
        QCOMPARE(centavosDe(&caixa, "label_abertura") + centavosDe(&caixa, "label_dinheiro")
                     - centavosDe(&caixa, "label_pagtodinheiro")
                     - centavosDe(&caixa, "label_retirada"),
                 gaveta);
    }

    {   // "Diários": the values' total with what it leaves out beside it;
        // the totals block adds up to what was paid.
        auto v = m_venda.tela();
        QCOMPARE(centavosDe(v.get(), "label_finaltotalpedidos"), pago);
        QCOMPARE(centavosDe(v.get(), "label_finaltotalvalor")
                     + centavosDe(v.get(), "label_finaltotalentrega")
                     + centavosDe(v.get(), "label_finaltaxaservico")
                     + centavosDe(v.get(), "label_couvert")
                     - centavosDe(v.get(), "label_finaltotaldesconto"),
                 pago);
        // The discount comes off the values' total shown at the top.
        QCOMPARE(centavosDe(v.get(), "label_total")
                     + soma(centavosEm(textoDe(v.get(), "label_entregasdia")))
                     - centavosDe(v.get(), "label_finaltotaldesconto"),
                 pago);
    }

    ModalDriver driver;
    std::unique_ptr<AnaliseVendas> analise(new AnaliseVendas(nullptr));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    analise->show();
    QVERIFY(QTest::qWaitForWindowExposed(analise.get()));
    QWidget *a = analise.get();
    // "Resultado do intervalo": the period's and the selection's lines.
    QCOMPARE(centavosDe(a, "label_total_diario") - centavosDe(a, "label_total_desconto")
                 + centavosDe(a, "label_total_entregas") + centavosDe(a, "label_total_servicos")
                 + centavosDe(a, "label_total_couvert"),
             pago);
    QCOMPARE(centavosDe(a, "label_total_selecao") - centavosDe(a, "label_total_desconto_sel")
                 + centavosDe(a, "label_total_entrega_sel")
                 + centavosDe(a, "label_total_servico_sel")
                 + centavosDe(a, "label_total_couvert_sel"),
             pago);
    // "Resultados diários".
    clicarAba(a, "tabWidget", 1);
    QCOMPARE(centavosDe(a, "label_totalDinheiro") + centavosDe(a, "label_totalCartao"), pago);
    // "Faturamento": its lines add up to its sub-total, the payments.
    clicarAba(a, "tabWidget", 3);
    QCOMPARE(centavosDe(a, "label_totalfaturamento"), pago);
    QCOMPARE(centavosDe(a, "label_totalvendas") - centavosDe(a, "label_totaldesconto")
                 + centavosDe(a, "label_totalentregas") + centavosDe(a, "label_totalservicos")
                 + centavosDe(a, "label_totalcouvert"),
             pago);
}

QTEST_MAIN(TstCifrasDoDia)
#include "tst_cifrasdodia.moc"
