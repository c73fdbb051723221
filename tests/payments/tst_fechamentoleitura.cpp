// The bill-closing dialog when the lists it offers cannot be read: the
// cashier is told why, nothing is offered to choose from, the dialog is not
// run and nothing is written.

#include "core/globais.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
}

class TstFechamentoLeitura : public TesteFechamento
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaIlegivel_data();
    void listaIlegivel();

private:
    QString m_renomeada;
};

void TstFechamentoLeitura::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 5, 20), QTime(15, 0)), false, &erro),
             qPrintable(erro));
}

void TstFechamentoLeitura::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
}

void TstFechamentoLeitura::cleanup()
{
    if (!m_renomeada.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("rename table %1_fora to %1").arg(m_renomeada)));
    m_renomeada.clear();
}

void TstFechamentoLeitura::listaIlegivel_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("oque");
    QTest::addColumn<int>("tipo");

    QTest::newRow("formas de pagamento, venda")
        << "modo_pag" << "as formas de pagamento" << int(TipoFechamento::Venda);
    QTest::newRow("formas de pagamento, mesa")
        << "modo_pag" << "as formas de pagamento" << int(TipoFechamento::Mesa);
    QTest::newRow("impressoras, venda")
        << "impressoras" << "as impressoras" << int(TipoFechamento::Venda);
    QTest::newRow("impressoras, parcelas")
        << "impressoras" << "as impressoras" << int(TipoFechamento::Parcelas);
}

void TstFechamentoLeitura::listaIlegivel()
{
    QFETCH(QString, tabela);
    QFETCH(QString, oque);
    QFETCH(int, tipo);

    // An open table with its order, and two instalments of an order.
    QVERIFY(m_db->exec(QStringList{
        "insert into mesa (num_mesa, abertura_mesa, num_pessoas) values (7, 1, 2)",
        "insert into pedido (id_mesa, total, status) values ((select max(id_mesa) from mesa), 80, 1)"}));
    const int idMesa = m_db->valor("select max(id_mesa) from mesa").toInt();
    const int idPedido = m_db->valor("select max(id_pedido) from pedido").toInt();
    if (tipo == TipoFechamento::Mesa)
        m_modelo.reset(modeloFixo({{idMesa, 7, 0, 2, idPedido, 80.0, 0.0, QString(), 0, 0.0}}));
    else
        m_modelo.reset(modeloFixo({{0, 1, 0, idPedido, 0, 40.0, 11}, {0, 2, 0, idPedido, 0, 40.0, 12}}));

    QVERIFY(m_db->exec(QStringLiteral("rename table %1 to %1_fora").arg(tabela)));
    m_renomeada = tabela;

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    {
        FechamentoTeste tela;
        QVERIFY(!tela.pronta());
        // Nothing to choose, nothing to confirm.
        QCOMPARE(filho<QComboBox>(&tela, "comboBox_modopagamento")->count(), 0);
        QVERIFY(!filho<QPushButton>(&tela, "pushButton_fecharconta")->isEnabled());

        if (tipo == TipoFechamento::Parcelas)
            tela.IniciarPagtoParcelas({m_modelo->index(0, 0), m_modelo->index(1, 0)},
                                      m_modelo.data(), tipo);
        else
            tela.IniciarTela(0, m_modelo.data(), tipo, 80, 0, QStringLiteral("12345678909"), false);
        // Not run: the driver would have met the dialog as a modal it did not expect.
        QCOMPARE(tela.exec(), int(QDialog::Rejected));
        QVERIFY(!tela.getContaFechada());
        // The sale's tax number goes back to the sale as it came.
        if (tipo == TipoFechamento::Venda)
            QCOMPARE(tela.getCpf(), QStringLiteral("12345678909"));
    }
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pagamento de Conta"});
    QCOMPARE(driver.textos(),
             QStringList{"Erro na leitura de dados!\nNão foi possível ler " + oque
                         + ".\nA conta não foi fechada: nada foi gravado."});

    cleanup();
    QCOMPARE(m_db->contar("formapagto"), 0);
    QCOMPARE(m_db->contar("mesa"), 1);
    QCOMPARE(m_db->contar("pedido", "status=1 and total=80"), 1);
    QCOMPARE(m_db->contar("parcelamento"), 0);
}

QTEST_MAIN(TstFechamentoLeitura)
#include "tst_fechamentoleitura.moc"
