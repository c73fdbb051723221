// A table's bill across midnight keeps its day through a join or a move of
// all its lines, whichever table goes into which. Table 1 opens at 23:50
// with 46,00 and 20,00 paid in advance; table 2 opens after midnight, with a
// line of its own or none; at 00:30 one goes into the other (joined, or
// "Mover TODOS") and the bill that holds the lines is paid at 01:00. The
// bill counts on day 1, the day the first of its bills was opened, with what
// the advance left unpaid taken out of that day; day 2 shows it as received
// for a sale of another day: the same figures as when every line had been
// launched on table 1. Day 0 (closed) never moves, and with nothing launched
// after midnight day 1 reads as it did at its end.

#include "cifrasdodia/janelasdodia.h"

#include "board/juncaomesas.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "orders/moveitem.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QDate kDia0(2026, 3, 9);

qint64 em(int dia, int hora, int minuto = 0)
{
    return QDateTime(kDia0.addDays(dia), QTime(hora, minuto)).toSecsSinceEpoch();
}

QString mesa(int id, int numero, qint64 abertura)
{
    return QStringLiteral("insert into mesa (id_mesa, num_mesa, num_pessoas, abertura_mesa,"
                          " fechamento_mesa, block, taxaservico, couvert) values"
                          " (%1, %2, 2, %3, 0, 0, 1, 1)")
        .arg(id).arg(numero).arg(abertura);
}

QString pedido(int id, int idMesa, int status, double total, qint64 horario)
{
    return QStringLiteral(
               "insert into pedido (id_pedido, status, pagamento, id_cliente, id_mesa, user_caixa,"
               " user_entrada, id_caixa, total, entrega, desconto, voucher, servico, couvert,"
               " horario, nickname, obsfinal, correlationid, cpf) values (%1, %2, 0, 0, %3, 'caio',"
               " 'caio', 3, %4, 0, 0, 0, 0, 0, %5, '', '', '', '')")
        .arg(id).arg(status).arg(idMesa).arg(total).arg(horario);
}

// A line of the sales catalogue (1 Calabresa 40, 2 Mussarela 50, 5
// Refrigerante 6) launched at `hora`.
QString linha(int idPedido, int idCardapio, double preco, qint64 hora)
{
    return QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                          " fracao, valorItem, lancamento, id_usuario) values"
                          " (%1, %2, %3, 1, %4, 1, %4, %3, 3)")
        .arg(idPedido).arg(idCardapio).arg(hora).arg(preco);
}

QString pagamento(int idPedido, double valor, qint64 data)
{
    return QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, troco, id_bandeira,"
                          " id_caixa, data) values (%1, 1, %2, 0, 0, 3, %3)")
        .arg(idPedido).arg(valor).arg(data);
}

} // namespace

class TstDiaDaConta : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contaGuardaSeuDia_data();
    void contaGuardaSeuDia();

private:
    void momento(int dia, int hora, int minuto);
    void moverTodos(int origem, int destino);
    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<JanelasDoDia> m_janelas;
};

void TstDiaDaConta::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(JanelasDoDia::linhasDaLoja()));
    m_janelas.reset(new JanelasDoDia(&m_venda));
    QVERIFY(m_janelas->ok());
}

void TstDiaDaConta::init()
{
    QVERIFY(m_db->exec(QStringList{"delete from pedido_detalhe", "delete from pedido",
                                   "delete from formapagto", "delete from mesa",
                                   "delete from fechamentocaixa", "delete from caixa"}));
}

void TstDiaDaConta::cleanup()
{
    gTelegramUsuario.clear();
    m_venda.limpar();
}

void TstDiaDaConta::momento(int dia, int hora, int minuto)
{
    m_venda.sessao(QDateTime(kDia0.addDays(dia), QTime(hora, minuto)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
}

// "Mover TODOS os itens para direita" on the items mover, table `origem`
// on the left.
void TstDiaDaConta::moverTodos(int origem, int destino)
{
    MoveItem d;
    d.IniciarTela(nullptr);
    d.show();
    for (const auto &[nome, numero] : {std::pair<const char *, int>{"comboBox_origem", origem},
                                       {"comboBox_destino", destino}}) {
        auto *combo = filho<QComboBox>(&d, nome);
        const int i = combo->findText(QString::number(numero));
        QVERIFY2(i > 0, nome);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    if (origem == 1)
        driver.responder(QMessageBox::Ok);   // the advance goes with the lines
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_moveDireita"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->contar(QStringLiteral("pedido_detalhe"),
                          QStringLiteral("id_pedido=%1").arg(origem * 100)),
             0);
}

void TstDiaDaConta::contaGuardaSeuDia_data()
{
    QTest::addColumn<QString>("como");     // "juntar", "mover" or "" (every line on table 1)
    QTest::addColumn<int>("origem");       // the table that goes into the other
    QTest::addColumn<bool>("linhaNa2");    // table 2 has a line of its own (50,00)
    QTest::newRow("tudo lançado na mesa 1") << QString() << 0 << true;
    for (const QString &como : {QStringLiteral("juntar"), QStringLiteral("mover")}) {
        for (int origem : {1, 2})
            QTest::newRow(qPrintable(QStringLiteral("%1 a mesa %2 na mesa %3")
                                         .arg(como).arg(origem).arg(3 - origem)))
                << como << origem << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 a mesa 1 na mesa 2 sem itens").arg(como)))
            << como << 1 << false;
    }
}

void TstDiaDaConta::contaGuardaSeuDia()
{
    QFETCH(QString, como);
    QFETCH(int, origem);
    QFETCH(bool, linhaNa2);
    const auto ler = [&](int dia, qint64 pago, int vendidos, qint64 naoRecebido, qint64 outros) {
        QStringList lidos = m_janelas->diarios(pago, kDia0.addDays(dia));
        if (!QTest::currentTestFailed())
            lidos << m_janelas->analise(pago, pago, vendidos, naoRecebido, outros, kDia0.addDays(dia));
        return lidos;
    };

    // Day 0: a counter sale of 35,00, closed with its day.
    momento(0, 12, 0);
    QVERIFY(m_db->exec(QStringList{pedido(10, 0, 16, 35, em(0, 12)), pagamento(10, 35, em(0, 12))}));
    momento(0, 23, 59);
    const QStringList dia0 = ler(0, 3500, 1, 0, 0);
    if (QTest::currentTestFailed())
        return;

    // Day 1, 23:50: table 1 with 46,00, 20,00 paid in advance.
    momento(1, 23, 50);
    QVERIFY(m_db->exec(QStringList{mesa(1, 1, em(1, 23, 50)), pedido(100, 1, 1, 46, em(1, 23, 50)),
                                   linha(100, 1, 40, em(1, 23, 50)), linha(100, 5, 6, em(1, 23, 51)),
                                   pagamento(100, 20, em(1, 23, 55))}));
    momento(1, 23, 59);
    const QStringList dia1 = ler(1, 2000, 1, 2600, 0);
    if (QTest::currentTestFailed())
        return;

    // Day 2, 00:10: table 2 opened; its 50,00 launched there, or on table 1.
    momento(2, 0, 10);
    if (como.isEmpty())
        QVERIFY(m_db->exec(QStringList{linha(100, 2, 50, em(2, 0, 10)),
                                       "update pedido set total=96 where id_pedido=100"}));
    else
        QVERIFY(m_db->exec(QStringList{mesa(2, 2, em(2, 0, 10)),
                                       linhaNa2 ? pedido(200, 2, 1, 50, em(2, 0, 10))
                                                : pedido(200, 2, 0, 0, 0)}));
    if (linhaNa2 && !como.isEmpty())
        QVERIFY(m_db->exec(linha(200, 2, 50, em(2, 0, 10))));

    // 00:30: one table into the other.
    momento(2, 0, 30);
    if (como == QLatin1String("juntar")) {
        const ResultadoJuncao r = juntarMesas({origem, 3 - origem});
        QCOMPARE(int(r.estado), int(ResultadoJuncao::Juntou));
    } else if (como == QLatin1String("mover")) {
        moverTodos(origem, 3 - origem);
        if (QTest::currentTestFailed())
            return;
    }

    // 01:00: the bill that holds the lines is paid.
    momento(2, 1, 0);
    const int fica = como.isEmpty() ? 100 : (3 - origem) * 100;
    const qint64 valor = linhaNa2 ? 9600 : 4600;
    QCOMPARE(m_db->valor(QStringLiteral("select round(total*100) from pedido where id_pedido=%1")
                             .arg(fica)).toLongLong(),
             valor);
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set status=16, pagamento=1 where id_pedido=%1").arg(fica),
        QStringLiteral("update mesa set fechamento_mesa=%1, block=1 where id_mesa=%2")
            .arg(em(2, 1)).arg(fica / 100),
        pagamento(fica, (valor - 2000) / 100.0, em(2, 1))}));

    // Read the next day: day 0 as it was; day 1 the whole bill, what the
    // advance left taken out; day 2 that received for another day's sale.
    momento(3, 12, 0);
    QCOMPARE(ler(0, 3500, 1, 0, 0), dia0);
    if (QTest::currentTestFailed())
        return;
    const QStringList dia1Depois = ler(1, 2000, 1, valor - 2000, 0);
    if (QTest::currentTestFailed())
        return;
    if (!linhaNa2)
        QCOMPARE(dia1Depois, dia1);
    ler(2, valor - 2000, 0, 0, valor - 2000);
}

QTEST_MAIN(TstDiaDaConta)
#include "tst_diadaconta.moc"
