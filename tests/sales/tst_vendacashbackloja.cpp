// A customer's credit over an evening at the store, through the real sales
// screen and bill dialogs: her table's bill printed (nothing hers yet), a
// counter sale, the table closed, the counter sale cancelled. What the
// counter's bill tells the cashier she has is, each time, what her paid bills
// that stand earned minus what came off her bills.

#include "core/globais.h"
#include "data/queryutility_mesas.h"
#include "sales/venda.h"
#include "support/fechamentofixture.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"
#include "widgets/cancelamentotela.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(20, 0));
const int kAna = 40;

// Cheque, then `botao` once this answer is over (a box it raises meets the driver).
void pagarComCheque(QWidget *w, const char *botao)
{
    escolherFormaPagamento(w, 4);
    const QString nome = QString::fromLatin1(botao);
    QTimer::singleShot(0, w, [w, nome] {
        QTest::mouseClick(w->findChild<QPushButton *>(nome), Qt::LeftButton);
    });
}

} // namespace

class TstVendaCashbackLoja : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void creditoDaClienteNaNoite();

private:
    // Table 1's bill opened from the open tables, paid by cheque, `botao` pressed.
    bool contaDaMesa(const char *botao, QString *relatorio);
    // The counter's bill for the cart of 12.00, Ana picked: what its credit box
    // says (none expected unless `credito`); the bill is closed by cheque when
    // `fechar`, else left.
    QString contaDoBalcao(VendaTeste *v, bool fechar, bool credito, QString *relatorio);
    double livre()
    {
        return m_db->valor(QStringLiteral("select coalesce(sum(valor), 0) from cashback where"
                                          " idCliente=%1 and dataUso=0").arg(kAna))
            .toDouble();
    }

    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<QSqlQueryModel> m_mesas;
};

void TstVendaCashbackLoja::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY(m_db->exec(QStringList{
        "insert into cliente (id_cliente, nome, fone, celular) values (40, 'Ana Lima', '1', '2')",
        "insert into defmesa (numero, nummesa, apelido) values (1, 1, ''), (2, 2, '')",
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ativo, ordem) values"
        " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 1, 2), ('Cheque', 4, 1, 3)",
        "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente) values"
        " (3, 1, 1, 0)",
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values"
        " (9, 'EPSON', 'Epson', 'CAIXA1')",
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (8, 'caixa-1', 9)"}));
    // No service fee; cashback on, 30 days, 10 %.
    const QList<QPair<int, QString>> tags{{22, "0"}, {73, "1"}, {74, "30"}, {75, "10"}};
    for (const auto &tag : tags)
        QVERIFY(gravarConfigTeste(*m_db, tag.first, tag.second));
    m_venda.sessao(kAgora);
    gQtdeMesas = 2;
}

void TstVendaCashbackLoja::cleanupTestCase()
{
    m_venda.limpar();
}

bool TstVendaCashbackLoja::contaDaMesa(const char *botao, QString *relatorio)
{
    m_mesas.reset(new QSqlQueryModel);
    QueryUtility::LerMesas(nullptr, m_mesas.get(), 0);
    ModalDriver driver;
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(0, m_mesas.get(), TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    pagarComCheque(d.get(), botao);
    const bool ok = QTest::qWaitFor([&d] { return !d->isVisible(); }) && driver.ok();
    *relatorio = driver.relatorio();
    return ok;
}

QString TstVendaCashbackLoja::contaDoBalcao(VendaTeste *v, bool fechar, bool credito,
                                            QString *relatorio)
{
    m_db->exec(QStringList{
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)",
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values"
                       " ('caixa-1', 0, %1)").arg(kAna)});
    v->carregarCarrinho();
    ModalDriver driver;
    if (credito)
        driver.responder(QMessageBox::Ok);   // the credit she has
    driver.responderDialogo([fechar](QWidget *w) {
        if (fechar)
            pagarComCheque(w, "pushButton_fecharconta");
        else
            QTimer::singleShot(0, w, [w] { qobject_cast<QDialog *>(w)->reject(); });
    });
    if (fechar)
        driver.responder(QMessageBox::Ok);   // no sales printer at this station
    QTest::mouseClick(v->findChild<QPushButton *>("pushButton_finalizarcompra_2"),
                      Qt::LeftButton);
    const bool ok = driver.aguardar() && driver.ok();
    *relatorio = driver.relatorio() + driver.textos().join(QLatin1Char('|'));
    if (!ok)
        return QStringLiteral("falhou");
    if (!fechar)
        m_db->exec(QStringList{"delete from cart", "delete from clienteCash"});
    return credito ? driver.textos().value(0) : QString();
}

void TstVendaCashbackLoja::creditoDaClienteNaNoite()
{
    auto v = m_venda.tela();
    v->fechamento.reset();   // the real bill-closing dialog
    v->cliente = Venda::EscolhaCliente();
    v->mesa = Venda::EscolhaMesa();

    // Table 1, a bill of 150 with Ana picked: "Imprimir conta" shows what the
    // bill will earn; none of it is hers to spend yet.
    const int pedidoMesa = abrirContaMesaTeste(*m_db, 1, 150);
    QVERIFY(pedidoMesa > 0);
    QVERIFY(m_db->exec(QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente)"
                                      " values ('caixa-1', %1, %2)").arg(pedidoMesa).arg(kAna)));
    QString relatorio;
    QVERIFY2(contaDaMesa("pushButton_imprimirrecibo", &relatorio), qPrintable(relatorio));
    QCOMPARE(livre(), 15.0);
    QVERIFY2(contaDoBalcao(v.get(), false, false, &relatorio).isEmpty(), qPrintable(relatorio));

    // A counter sale of 12.00, paid in full, earns 1.20.
    QVERIFY2(contaDoBalcao(v.get(), true, false, &relatorio).isEmpty(), qPrintable(relatorio));
    const int pedidoBalcao = m_db->valor("select max(id_pedido) from pedido where id_mesa=0").toInt();
    QVERIFY(pedidoBalcao > pedidoMesa);
    QCOMPARE(m_db->valor(QStringLiteral("select sum(valor) from formapagto where id_pedido=%1")
                             .arg(pedidoBalcao)).toDouble(),
             12.0);

    // The table closed: its 15.00 is hers now.
    QVERIFY2(contaDaMesa("pushButton_fecharconta", &relatorio), qPrintable(relatorio));
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=%1")
                             .arg(pedidoMesa)).toInt(),
             16);
    QCOMPARE(contaDoBalcao(v.get(), false, true, &relatorio),
             QStringLiteral("CashBack no valor de R$16.20"));

    // The counter sale cancelled: the 1.20 it earned goes.
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY(cancelarPedidoDaLoja(v.get(), pedidoBalcao, 1, QStringLiteral("bia")));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.textos(),
                 QStringList{"O cancelamento tirou das contas do caixa os R$ 12,00 recebidos por "
                             "este pedido: devolva-os ao cliente (R$ 12,00 pela forma em que foram "
                             "pagos (cartão, PIX…))."});
    }
    QCOMPARE(contaDoBalcao(v.get(), false, true, &relatorio),
             QStringLiteral("CashBack no valor de R$15.00"));
    QCOMPARE(livre(), 15.0);
}

QTEST_MAIN(TstVendaCashbackLoja)
#include "tst_vendacashbackloja.moc"
