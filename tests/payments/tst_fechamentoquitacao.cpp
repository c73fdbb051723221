// The closing of an instalment, several instalments, a consignment or an
// open account, driven on the real dialog over the tests' relay:
// - its commit's answer lost (the server's answers held once the COMMIT
//   passed, long enough for the station to count the server gone): the
//   cashier is told it is not known yet, the same closing is refused and the
//   dialog does not close; once the server answers, one payment, told once;
// - a second station that read the same bill before the first paid: it
//   writes nothing and says who paid it and when.

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kHost = QStringLiteral("CAIXA1");
const QDateTime kAgora(QDate(2026, 1, 31), QTime(11, 30));
const int kVoltaMs = 20000;
// Long enough for the station's checker to count the server gone (about 3 s)
// while the commit waits for its answer.
const int kRetencaoMs = 8000;

bool fechamentoAgendado(QWidget *tela)
{
    auto *timer = tela->findChild<QTimer *>(QStringLiteral("timerFechar"));
    return timer && timer->isActive();
}

} // namespace

class TstFechamentoQuitacao : public TesteFechamento
{
    Q_OBJECT
public:
    ~TstFechamentoQuitacao() override;

private slots:
    void initTestCase();
    void init();

    void quitacao_data();
    void quitacao();

private:
    // The rows of a bill of kind `tipo` still to be paid, and the list the
    // dialog is opened on.
    void semear(int tipo);
    // A dialog opened on that list, paid by cheque.
    FechamentoTeste *abrir(int tipo);
    void respostaPerdida(int tipo);
    void segundaEstacao(int tipo);

    std::unique_ptr<ReleServidor> m_rele;
};

TstFechamentoQuitacao::~TstFechamentoQuitacao()
{
    // Off the relay before it goes.
    if (m_db)
        Conexao::abrirPadrao(m_db->parametros());
}

void TstFechamentoQuitacao::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(kAgora, false, &erro), qPrintable(erro));
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro),
             qPrintable(erro));
}

void TstFechamentoQuitacao::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    Relogio::fixar(kAgora);
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(m_db->exec(QStringList{
        "delete from gravacao_venda", "delete from usuario where id_usuario in (3, 4)",
        "insert into usuario (id_usuario, username, nome) values (3, 'caio', 'Caio'),"
        " (4, 'bia', 'Bia')"}));
}

void TstFechamentoQuitacao::semear(int tipo)
{
    const qint64 vencimento = kAgora.addDays(10).toSecsSinceEpoch();
    switch (tipo) {
    case TipoFechamento::Parcela:
        QVERIFY(m_db->exec(QStringList{
            "insert into pedido (id_pedido, id_cliente, total, status) values (3001, 1, 150, 256)",
            "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
            " numparcela, modopagto) values (31, 1, 3001, 50, 1000, 0, 2, 0)"}));
        m_modelo.reset(modeloFixo({{vencimento, 2, 0, 3001, 0, 50.0, 31}}));
        break;
    case TipoFechamento::Parcelas:
        QVERIFY(m_db->exec(QStringList{
            "insert into pedido (id_pedido, id_cliente, total, status) values (4001, 1, 90, 256)",
            "insert into parcelamento (id_parcela, id_cliente, id_pedido, parcela, data, pago,"
            " numparcela, modopagto) values (41, 1, 4001, 30, 1000, 0, 1, 0),"
            " (42, 1, 4001, 30, 2000, 0, 2, 0)"}));
        m_modelo.reset(modeloFixo({{vencimento, 1, 0, 4001, 0, 30.0, 41},
                                   {vencimento, 2, 0, 4001, 0, 30.0, 42}}));
        break;
    case TipoFechamento::Consignado:
        QVERIFY(m_db->exec("insert into pedido (id_pedido, id_cliente, total, status, pagamento,"
                           " horario) values (2001, 1, 120, 1, 8, 1000)"));
        m_modelo.reset(modeloFixo({{2001, 1000, 0, 120.0, 0.0, 1}}));
        break;
    case TipoFechamento::Contas:
        QVERIFY(m_db->exec("insert into pedido (id_pedido, id_cliente, total, status, pagamento)"
                           " values (5001, 1, 40, 16, 64)"));
        m_modelo.reset(modeloFixo({{5001, 40.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
        break;
    }
}

FechamentoTeste *TstFechamentoQuitacao::abrir(int tipo)
{
    auto *d = new FechamentoTeste;
    if (tipo == TipoFechamento::Parcelas)
        d->IniciarPagtoParcelas({m_modelo->index(0, 0), m_modelo->index(1, 0)}, m_modelo.data(),
                                tipo);
    else if (tipo == TipoFechamento::Contas)
        d->IniciarPagtoContas({m_modelo->index(0, 0)}, m_modelo.data());
    else
        d->IniciarTela(0, m_modelo.data(), tipo, 0, 0, QString(), false);
    d->show();
    escolherFormaPagamento(d, 4);
    return d;
}

void TstFechamentoQuitacao::quitacao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("perdida");   // the commit's answer lost; else a second station
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("gravada");   // what the cashier is told once it is known
    QTest::addColumn<QString>("jaPaga");
    QTest::addColumn<QString>("paga");   // table|condition of the rows paid
    QTest::addColumn<int>("pagas");
    QTest::addColumn<int>("filas");   // print jobs of the closing

    const QString carne = QStringLiteral("Pagto de Carnê");
    const QString parcelaPaga = QStringLiteral("Pagamento de parcela finalizado com sucesso!");
    const QString quem = QStringLiteral(" já paga por caio em 31/01/2026 11:30: nada foi gravado.");
    struct Tipo {
        const char *nome;
        int tipo;
        QString titulo, gravada, jaPaga, paga;
        int pagas, filas;
    };
    const QList<Tipo> tipos{
        {"parcela", TipoFechamento::Parcela, carne, parcelaPaga,
         QStringLiteral("Parcela do pedido 3001") + quem,
         QStringLiteral("parcelamento|pago=1 and id_caixa=3 and data=%1"), 1, 1},
        {"parcelas", TipoFechamento::Parcelas, carne, parcelaPaga,
         QStringLiteral("Parcela do pedido 4001") + quem,
         QStringLiteral("parcelamento|pago=1 and id_caixa=3 and data=%1"), 2, 2},
        {"consignado", TipoFechamento::Consignado, QStringLiteral("Venda Consignada"),
         QStringLiteral("O pagamento da venda consignada foi gravado."),
         QStringLiteral("Venda consignada 2001") + quem,
         QStringLiteral("pedido|pagamento=4 and status=16 and user_caixa='caio'"
                        " and horario_quitacao=%1"),
         1, 1},
        {"contas", TipoFechamento::Contas, QStringLiteral("Pagto de Conta"),
         QStringLiteral("O pagamento de Conta foi gravado."),
         QStringLiteral("Conta do pedido 5001") + quem,
         QStringLiteral("pedido|pagamento=4 and user_caixa='caio' and horario_quitacao=%1"), 1,
         1},
    };
    for (const Tipo &t : tipos) {
        for (const bool perdida : {true, false}) {
            QTest::addRow("%s, %s", t.nome, perdida ? "resposta perdida" : "segunda estação")
                << t.tipo << perdida << t.titulo << t.gravada << t.jaPaga
                << t.paga.arg(kAgora.toSecsSinceEpoch()) << t.pagas << t.filas;
        }
    }
}

void TstFechamentoQuitacao::quitacao()
{
    QFETCH(int, tipo);
    QFETCH(bool, perdida);
    QFETCH(QString, paga);
    QFETCH(int, pagas);
    QFETCH(int, filas);
    semear(tipo);
    if (perdida)
        respostaPerdida(tipo);
    else
        segundaEstacao(tipo);
    if (QTest::currentTestFailed())
        return;
    // Paid once, by the first closing.
    const QStringList tabela = paga.split(QLatin1Char('|'));
    QCOMPARE(m_db->contar(tabela.at(0), tabela.at(1)), pagas);
    QCOMPARE(m_db->contar("formapagto"), 1);
    QCOMPARE(m_db->contar("gravacao_venda"), 1);
    QCOMPARE(m_db->contar("fila_impressao"), filas);
}

void TstFechamentoQuitacao::respostaPerdida(int tipo)
{
    QFETCH(QString, titulo);
    QFETCH(QString, gravada);
    QScopedPointer<FechamentoTeste> d(abrir(tipo));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    const int commits = m_rele->gatilhos();
    m_rele->segurarAoVer("COMMIT", kRetencaoMs);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QCOMPARE(m_rele->gatilhos(), commits + 1);
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QVERIFY2(driver.textos().value(0).contains(QStringLiteral("verificando se ele foi gravado")),
             qPrintable(driver.textos().value(0)));

    // Not known yet: the same closing is refused, and the dialog stays.
    driver.responder(QMessageBox::Ok);
    clicarBotao(d.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    driver.responder(QMessageBox::Ok);
    d->reject();
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    const QString ainda =
        QStringLiteral("Ainda não se sabe se o pagamento foi gravado: aguarde a resposta do banco "
                       "de dados.");
    QCOMPARE(driver.textos().mid(1), (QStringList{ainda, ainda}));
    QVERIFY(d->isVisible());
    QVERIFY(!fechamentoAgendado(d.data()));

    // The server answers: kept, told once, the dialog closes.
    driver.responder(QMessageBox::Ok);
    QVERIFY2(driver.aguardar(kVoltaMs + kRetencaoMs), qPrintable(driver.relatorio()));
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().mid(3), QStringList{gravada});
    QCOMPARE(driver.titulos().last(), titulo);
    QCOMPARE(d->getContaFechada(), tipo == TipoFechamento::Contas);
}

void TstFechamentoQuitacao::segundaEstacao(int tipo)
{
    QFETCH(QString, titulo);
    QFETCH(QString, jaPaga);
    // Both stations read the bill before either paid.
    QScopedPointer<FechamentoTeste> primeira(abrir(tipo));
    QScopedPointer<FechamentoTeste> segunda(abrir(tipo));

    ModalDriver driver;
    const bool avisaParcela = tipo == TipoFechamento::Parcela || tipo == TipoFechamento::Parcelas;
    if (avisaParcela)
        driver.responder(QMessageBox::Ok);
    clicarBotao(primeira.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QTRY_VERIFY_WITH_TIMEOUT(!primeira->isVisible(), 2000);

    // An hour later, another cashier at the second station.
    Relogio::fixar(kAgora.addSecs(3600));
    gIdUsuario = 4;
    gUsername = QStringLiteral("bia");
    driver.responder(QMessageBox::Ok);
    clicarBotao(segunda.data(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), titulo);
    QCOMPARE(driver.textos().last(), jaPaga);
    QCOMPARE(driver.caixasDeMensagem(), avisaParcela ? 2 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(!segunda->isVisible(), 2000);
    QVERIFY(!segunda->getContaFechada());
}

QTEST_MAIN(TstFechamentoQuitacao)
#include "tst_fechamentoquitacao.moc"
