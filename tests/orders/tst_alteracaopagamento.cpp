// "Alterar pagamento" in the courier settlement and the order viewer: the
// amount asked is what the order was paid; today's money of the session open
// at this station is rewritten, money of an earlier day, of a signed-off
// session or of another cashier stays where it was counted and is reversed
// now in this station's session beside the new rows; money in another
// cashier's open session, or no session open here, refuses the change with
// what to do.

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/alteracaopagamento.h"
#include "data/conexao.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/acertopedido.h"
#include "orders/showorder.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(ResultadoAlteracao::Estado)
Q_DECLARE_METATYPE(PerdaDoCommit)

namespace {

const QDate kSegunda(2026, 3, 9);

// Monday (dia 0) or Tuesday (dia 1) at that time.
QDateTime em(int dia, int hora, int minuto = 0)
{
    return QDateTime(kSegunda.addDays(dia), QTime(hora, minuto));
}

// The split the test answers: the whole amount by card (brand 3).
PagamentoDividido cartao(double total)
{
    return pagamentoEmCartao(total, 3);
}

class AcertoTeste : public AcertoPedido
{
public:
    QList<double> totais;
    bool responder = true;

protected:
    PagamentoDividido dividirPagamento(double total) override
    {
        totais << total;
        return responder ? cartao(total) : PagamentoDividido();
    }
};

class VisualizadorTeste : public ShowOrder
{
public:
    QList<double> totais;
    bool responder = true;
    // Another station's work while the split is open.
    std::function<void()> aoDividir;

protected:
    PagamentoDividido dividirPagamento(double total) override
    {
        totais << total;
        if (aoDividir)
            aoDividir();
        return responder ? cartao(total) : PagamentoDividido();
    }
};

} // namespace

class TstAlteracaoPagamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void peloDialogo_data();
    void peloDialogo();
    void valorPedido_data();
    void valorPedido();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void divisaoInvalida_data();
    void divisaoInvalida();
    void assinadoDuranteADivisao();
    void respostaPerdida_data();
    void respostaPerdida();
    void outraDivisaoDepoisDaPerdida();

private:
    // Clicks "Alterar pagamento" on order 700 in the settlement (`acerto`)
    // or the viewer; the amounts the split was asked for.
    QList<double> alterar(bool acerto, bool responder = true,
                          const std::function<void()> &aoDividir = {});
    // Tuesday noon: caio's session open since 9:00 took 70,00 in cash at 11:00.
    void pagoHojeEmDinheiro();
    // Tuesday 00:20: caio's session open since Monday 18:00 took 30,00 in
    // cash on Monday 23:30 and 40,00 on Tuesday 00:10.
    void pagoSegundaETerca();
    // Order 700's 70,00 by card.
    static AlteracaoPagamento tudoEmCartao();
    // Order 700's payment rows: "valor@kind@cashier@minutes before now".
    QString pagamentos();
    std::unique_ptr<TestDatabase> m_db;
    QSqlQueryModel m_lista;
    QVariantList m_ids{700};
    QDateTime m_inicio, m_fim;
};

void TstAlteracaoPagamento::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira) values (3, 'Visa')",
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
        " (8, 'moto', 'Moto Boy', 16, md5('x'), 1)"}));
}

void TstAlteracaoPagamento::init()
{
    // Caio at this station, a cashier who may also approve the change.
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = 1 | 4;
    gAuditoria = false;
    // A delivery of Monday 23:30, out with the courier, of caio's.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from fechamentocaixa",
        "delete from transferencia", "delete from gravacao_venda",
        QStringLiteral("insert into pedido (id_pedido, status, pagamento, id_endereco, id_caixa,"
                       " user_caixa, id_entrega, total, entrega, desconto, servico, voucher,"
                       " horario, user_entrada, nickname, correlationid, cpf) values"
                       " (700, 8, 1, 41, 3, 'caio', 8, 65, 5, 0, 0, 0, %1, 'caio', '', '', '')")
            .arg(em(0, 23, 30).toSecsSinceEpoch())}));
    m_inicio = QDateTime(kSegunda, QTime(0, 0));
    m_fim = m_inicio.addDays(2);
}

void TstAlteracaoPagamento::cleanupTestCase()
{
    Relogio::liberar();
}

QList<double> TstAlteracaoPagamento::alterar(bool acerto, bool responder,
                                             const std::function<void()> &aoDividir)
{
    if (acerto) {
        AcertoTeste d;
        d.responder = responder;
        d.setDados(nullptr, 3, 700, &m_ids, &m_inicio, &m_fim);
        auto *t = filho<QTableWidget>(&d, "tableWidget_lista");
        const QModelIndex i = t->model()->index(0, 0);
        t->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
        emit t->clicked(i);
        QTest::mouseClick(filho<QPushButton>(&d, "pushButton_alterapagto"), Qt::LeftButton);
        return d.totais;
    }
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QStringLiteral("700"), 255,
                             m_inicio.toSecsSinceEpoch(), m_fim.toSecsSinceEpoch(), &m_lista, false);
    [&] { QCOMPARE(m_lista.rowCount(), 1); }();
    VisualizadorTeste v;
    v.responder = responder;
    v.aoDividir = aoDividir;
    v.IniciarTela(nullptr, m_lista.index(0, 0), &m_lista, QString(), QString(), nullptr);
    QTest::mouseClick(filho<QPushButton>(&v, "pushButton_alterarPagto"), Qt::LeftButton);
    return v.totais;
}

void TstAlteracaoPagamento::pagoHojeEmDinheiro()
{
    Relogio::fixar(em(1, 12));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0)").arg(em(1, 9).toSecsSinceEpoch()),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values"
                       " (700, 70, 1, 3, %1)").arg(em(1, 11).toSecsSinceEpoch())}));
}

void TstAlteracaoPagamento::pagoSegundaETerca()
{
    Relogio::fixar(em(1, 0, 20));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0)").arg(em(0, 18).toSecsSinceEpoch()),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values"
                       " (700, 30, 1, 3, %1), (700, 40, 1, 3, %2)")
            .arg(em(0, 23, 30).toSecsSinceEpoch())
            .arg(em(1, 0, 10).toSecsSinceEpoch())}));
}

AlteracaoPagamento TstAlteracaoPagamento::tudoEmCartao()
{
    AlteracaoPagamento a;
    a.idPedido = 700;
    a.pagoLido = 7000;
    a.valores = {70.0};
    a.trocos = {0.0};
    a.modos = {2};
    a.bandeiras = {3};
    a.modoPagto = 2;
    return a;
}

QString TstAlteracaoPagamento::pagamentos()
{
    return m_db->valor(QStringLiteral(
                           "select coalesce(group_concat(concat_ws('@', valor, modopagto, id_caixa,"
                           " (%1-data) div 60) order by id_formapagto separator ' '), '')"
                           " from formapagto where id_pedido=700")
                           .arg(Relogio::agoraSegundos()))
        .toString();
}

void TstAlteracaoPagamento::peloDialogo_data()
{
    QTest::addColumn<bool>("acerto");          // the settlement, else the viewer
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QStringList>("sessoes");  // "cashier@opened@signed off (0: open)", epoch
    QTest::addColumn<QStringList>("pagos");    // "valor@kind@cashier@moment", epoch
    QTest::addColumn<QString>("depois");       // pagamentos()
    QTest::addColumn<QString>("aviso");        // what the user is told (part), empty: nothing

    const auto s = [](const QDateTime &d) { return QString::number(d.toSecsSinceEpoch()); };
    const QDateTime madrugada = em(1, 0, 20);
    const QString caioDesdeSegunda = QStringLiteral("3@%1@0").arg(s(em(0, 18)));
    const QString reverso = QStringLiteral("Os R$ 70,00 recebidos em 09/03/2026 ficaram nas contas"
                                           " em que foram contados: o estorno deles e o novo"
                                           " pagamento foram lançados agora, no caixa aberto nesta"
                                           " estação.");
    struct Caso {
        const char *nome;
        QDateTime agora;
        QStringList sessoes, pagos;
        QString depois, aviso;
    };
    const QList<Caso> casos{
        // Monday's 70,00 stays Monday's; Tuesday has the kind change.
        {"pago na segunda às 23:30, trocado à 00:20", madrugada, {caioDesdeSegunda},
         {QStringLiteral("70@1@3@%1").arg(s(em(0, 23, 30)))},
         "70.00@1@3@50 -70.00@1@3@0 70.00@2@3@0", reverso},
        // Taken at noon in a session signed off at 14:00; caio opened again at 15:00.
        {"pago num caixa assinado depois", em(1, 18),
         {QStringLiteral("3@%1@%2").arg(s(em(1, 9)), s(em(1, 14))),
          QStringLiteral("3@%1@0").arg(s(em(1, 15)))},
         {QStringLiteral("70@1@3@%1").arg(s(em(1, 12)))},
         "70.00@1@3@360 -70.00@1@3@0 70.00@2@3@0",
         "Os R$ 70,00 recebidos em 10/03/2026 num caixa já assinado ficaram nas contas"},
        // Today's money of the open session here: rewritten as now.
        {"pago hoje no caixa aberto aqui", madrugada, {caioDesdeSegunda},
         {QStringLiteral("70@1@3@%1").arg(s(em(1, 0, 10)))}, "70.00@2@3@0", QString()},
        {"sem caixa aberto aqui", madrugada, {},
         {QStringLiteral("70@1@3@%1").arg(s(em(0, 23, 30)))}, "70.00@1@3@50",
         "Este pedido tem R$ 70,00 recebidos em 09/03/2026, e o pagamento não foi alterado: o"
         " estorno desse valor e o novo pagamento são lançados no caixa aberto nesta estação, e"
         " não há caixa aberto aqui.\nPara alterar o pagamento, abra o caixa nesta estação (ou"
         " faça-o na estação de um caixa aberto)."},
        {"pago hoje, sem caixa aberto aqui", madrugada, {},
         {QStringLiteral("70@1@3@%1").arg(s(em(1, 0, 10)))}, "70.00@1@3@10",
         "Não há caixa aberto nesta estação para receber o novo pagamento, e o pagamento não foi"
         " alterado."},
        // Eva's session is still open: her drawer holds the money.
        {"no caixa aberto de outro caixa", madrugada,
         {caioDesdeSegunda, QStringLiteral("5@%1@0").arg(s(em(0, 18)))},
         {QStringLiteral("70@1@5@%1").arg(s(em(0, 23, 30)))}, "70.00@1@5@50",
         "Este pedido tem R$ 70,00 recebidos no caixa de eva, que ainda está aberto, e o pagamento"
         " não foi alterado: alterá-lo aqui mudaria as contas daquele caixa.\nPara alterar o"
         " pagamento, faça-o na estação em que o caixa de eva está aberto, ou aqui depois que ele"
         " for assinado."},
        // 30,00 in eva's session signed off at 23:50, 40,00 in caio's since midnight.
        {"pago em partes por dois caixas", madrugada,
         {QStringLiteral("5@%1@%2").arg(s(em(0, 18)), s(em(0, 23, 50))),
          QStringLiteral("3@%1@0").arg(s(em(1, 0)))},
         {QStringLiteral("30@1@5@%1").arg(s(em(0, 23, 30))),
          QStringLiteral("40@2@3@%1").arg(s(em(1, 0, 10)))},
         "30.00@1@5@50 -30.00@1@3@0 70.00@2@3@0",
         "Os R$ 30,00 recebidos em 09/03/2026 num caixa já assinado ficaram nas contas"},
        {"em partes, uma no caixa aberto de outro", madrugada,
         {caioDesdeSegunda, QStringLiteral("5@%1@0").arg(s(em(1, 0)))},
         {QStringLiteral("30@1@5@%1").arg(s(em(1, 0, 5))),
          QStringLiteral("40@2@3@%1").arg(s(em(1, 0, 10)))},
         "30.00@1@5@15 40.00@2@3@10",
         "R$ 30,00 recebidos no caixa de eva, que ainda está aberto, e o pagamento não foi alterado"},
    };
    for (const Caso &c : casos)
        for (bool acerto : {true, false})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                QString::fromUtf8(c.nome), acerto ? QStringLiteral("acerto") : QStringLiteral("pedido"))))
                << acerto << c.agora << c.sessoes << c.pagos << c.depois << c.aviso;
}

void TstAlteracaoPagamento::peloDialogo()
{
    QFETCH(bool, acerto);
    QFETCH(QDateTime, agora);
    QFETCH(QStringList, sessoes);
    QFETCH(QStringList, pagos);
    QFETCH(QString, depois);
    QFETCH(QString, aviso);
    Relogio::fixar(agora);
    QStringList linhas;
    for (const QString &s : sessoes) {
        const QStringList p = s.split(QLatin1Char('@'));
        const bool aberta = p[2] == QLatin1String("0");
        linhas << QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario,"
                                 " id_gerente) values (%1, %2, %3, %4)")
                      .arg(p[0], p[1], aberta ? p[1] : p[2], aberta ? QStringLiteral("0")
                                                                    : QStringLiteral("2"));
    }
    for (const QString &s : pagos) {
        const QStringList p = s.split(QLatin1Char('@'));
        linhas << QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto,"
                                 " id_bandeira, id_caixa, data) values (700, %1, 0, %2, %3, %4, %5)")
                      .arg(p[0], p[1], p[1] == QLatin1String("2") ? QStringLiteral("3")
                                                                  : QStringLiteral("0"),
                           p[2], p[3]);
    }
    QVERIFY(m_db->exec(linhas));
    const bool recusado = aviso.contains(QStringLiteral("não foi alterado"));
    QStringList esperado;   // the start of each box's text
    if (!acerto && !recusado)
        esperado << QStringLiteral("Modo de pagamento alterado!") + (aviso.isEmpty() ? "" : "\n");
    else if (!aviso.isEmpty())
        esperado << QString();
    ModalDriver driver;
    bool emTransacao = false;
    for (int i = 0; i < esperado.size(); ++i)
        driver.responderDialogo([&](QWidget *w) {
            emTransacao = emTransacao || Conexao::transacaoAberta();
            qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
        });
    const QList<double> totais = alterar(acerto);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!emTransacao);
    QCOMPARE(pagamentos(), depois);
    // Refused before the split is asked for; else it asks what was paid.
    QCOMPARE(totais, recusado ? QList<double>() : QList<double>{70.0});
    QCOMPARE(driver.textos().size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) {
        QVERIFY2(driver.textos().at(i).startsWith(esperado.at(i))
                     && driver.textos().at(i).contains(aviso),
                 qPrintable(driver.textos().at(i)));
        QCOMPARE(driver.titulos().at(i), QStringLiteral("Alteração de modo de pagamento"));
    }
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=700").toInt(),
             recusado ? 1 : 2);
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

// What the viewer asks is what the order was paid, whatever its columns: a
// voucher booked inside the discount, a table's cover, a credit.
void TstAlteracaoPagamento::valorPedido_data()
{
    QTest::addColumn<QString>("colunas");   // of order 700
    QTest::addColumn<QList<double>>("pagos");
    QTest::addColumn<double>("pedido");

    QTest::newRow("entrega com voucher de 10,00")
        << "total=50, entrega=5, desconto=10, voucher=10" << QList<double>{45.0} << 45.0;
    QTest::newRow("mesa com couvert de 10,00")
        << "total=66, servico=6.6, couvert=10, id_mesa=4" << QList<double>{50.0, 32.6} << 82.6;
    QTest::newRow("mesa com voucher de 50,00")
        << "total=66, servico=6.6, desconto=50, voucher=50, id_mesa=4" << QList<double>{22.6}
        << 22.6;
    QTest::newRow("crédito gasto no desconto")
        << "total=40, desconto=8" << QList<double>{20.0, 12.0} << 32.0;
}

void TstAlteracaoPagamento::valorPedido()
{
    QFETCH(QString, colunas);
    QFETCH(QList<double>, pagos);
    QFETCH(double, pedido);
    Relogio::fixar(em(1, 12));
    QStringList linhas{
        QStringLiteral("update pedido set entrega=0, %1 where id_pedido=700").arg(colunas),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0)").arg(em(1, 9).toSecsSinceEpoch())};
    for (double v : pagos)
        linhas << QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                                 " values (700, %1, 1, 3, %2)").arg(v).arg(em(1, 11).toSecsSinceEpoch());
    QVERIFY(m_db->exec(linhas));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QCOMPARE(alterar(false), QList<double>{pedido});
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Modo de pagamento alterado!"});
    QCOMPARE(pagamentos(), QStringLiteral("%1@2@3@0").arg(dinheiro(pedido)));
}

// Any write that fails leaves the payments and the order as they were.
void TstAlteracaoPagamento::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("momento");
    QTest::addColumn<QString>("condicao");
    QTest::newRow("estorno") << "formapagto" << "before insert" << "NEW.valor < 0";
    QTest::newRow("novo pagamento") << "formapagto" << "before insert" << "NEW.valor > 0";
    QTest::newRow("apagar o de hoje") << "formapagto" << "before delete" << "1";
    QTest::newRow("modo do pedido") << "pedido" << "before update" << "1";
}

void TstAlteracaoPagamento::falhaDesfazTudo()
{
    QFETCH(QString, tabela);
    QFETCH(QString, momento);
    QFETCH(QString, condicao);
    pagoSegundaETerca();
    const QString antes = pagamentos();
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar(tabela, momento, condicao));
    const AlteracaoPagamento a = tudoEmCartao();
    QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Falhou);
    QCOMPARE(pagamentos(), antes);
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=700").toInt(), 1);
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
    gatilhos.desfazer();
    QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Alterado);
    QCOMPARE(pagamentos(), QStringLiteral("30.00@1@3@50 -30.00@1@3@0 70.00@2@3@0"));
}

// A split that would write a row at or below zero, or another amount than
// what the order was paid, writes nothing.
void TstAlteracaoPagamento::divisaoInvalida_data()
{
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<qint64>("pagoLido");
    QTest::addColumn<ResultadoAlteracao::Estado>("estado");
    QTest::newRow("negativo") << QVariantList{97.4, -27.4} << qint64(7000) << ResultadoAlteracao::Falhou;
    QTest::newRow("zero") << QVariantList{70.0, 0.0} << qint64(7000) << ResultadoAlteracao::Falhou;
    QTest::newRow("outro valor") << QVariantList{60.0, 10.01} << qint64(7000)
                                 << ResultadoAlteracao::Falhou;
    // Split from a read that another station changed since.
    QTest::newRow("pago lido antes") << QVariantList{50.0, 10.0} << qint64(6000)
                                     << ResultadoAlteracao::Mudou;
}

void TstAlteracaoPagamento::divisaoInvalida()
{
    QFETCH(QVariantList, valores);
    QFETCH(qint64, pagoLido);
    pagoHojeEmDinheiro();
    AlteracaoPagamento a;
    a.idPedido = 700;
    a.pagoLido = pagoLido;
    a.valores = valores;
    for (int i = 0; i < valores.size(); ++i) {
        a.trocos << 0.0;
        a.modos << 2;
        a.bandeiras << 3;
    }
    a.modoPagto = 16;
    QTEST(alterarPagamento(a).estado, "estado");
    QCOMPARE(pagamentos(), QStringLiteral("70.00@1@3@60"));
    QVERIFY(!m_db->valor("select @@in_transaction").toBool());
}

// Caio's session signed off at another station while the split is open:
// his money is now a signed-off session's and no session is open here; the
// change is refused then, and nothing is written.
void TstAlteracaoPagamento::assinadoDuranteADivisao()
{
    pagoHojeEmDinheiro();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    const QList<double> totais = alterar(false, true, [this] {
        QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set id_gerente=2, horario=%1")
                               .arg(em(1, 11, 30).toSecsSinceEpoch())));
    });
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(totais, QList<double>{70.0});
    QCOMPARE(driver.textos(),
             QStringList{"Este pedido tem R$ 70,00 recebidos em 10/03/2026 num caixa já assinado, e"
                         " o pagamento não foi alterado: o estorno desse valor e o novo pagamento"
                         " são lançados no caixa aberto nesta estação, e não há caixa aberto"
                         " aqui.\nPara alterar o pagamento, abra o caixa nesta estação (ou faça-o"
                         " na estação de um caixa aberto)."});
    QCOMPARE(pagamentos(), QStringLiteral("70.00@1@3@60"));
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=700").toInt(), 1);
}

QTEST_MAIN(TstAlteracaoPagamento)
void TstAlteracaoPagamento::respostaPerdida_data()
{
    using R = ResultadoAlteracao;
    QTest::addColumn<PerdaDoCommit>("perda");
    QTest::addColumn<R::Estado>("estado");
    // Unknown: said so; the retry finds it written and writes nothing.
    QTest::newRow("resposta retida") << PerdaDoCommit::Retida << R::Incerto;
    // Read back at once: written, the screen moves on.
    QTest::newRow("resposta perdida, servidor respondendo")
        << PerdaDoCommit::SoNestaConexao << R::Alterado;
    // Known not written: the retry writes it.
    QTest::newRow("conexão cortada antes do COMMIT") << PerdaDoCommit::Cortada << R::Falhou;
    QTest::newRow("COMMIT perdido no caminho") << PerdaDoCommit::Perdida << R::Falhou;
}

// 30,00 in cash on Monday and 40,00 on Tuesday changed to card at 00:20 with
// the COMMIT's answer lost: the change is written once whatever the loss, and
// told as written only when it was; the cashier retries unless told written.
void TstAlteracaoPagamento::respostaPerdida()
{
    using R = ResultadoAlteracao;
    QFETCH(PerdaDoCommit, perda);
    QFETCH(R::Estado, estado);
    pagoSegundaETerca();
    const AlteracaoPagamento a = tudoEmCartao();
    {
        ReleServidor rele;
        QVERIFY(rele.ok());
        ConexaoPeloRele conexao(rele, m_db->parametros());
        QVERIFY2(conexao.ok(), qPrintable(conexao.erro()));
        perderCommit(rele, perda, 8000);
        const ResultadoAlteracao r = alterarPagamento(a);
        QCOMPARE(r.estado, estado);
        QVERIFY(commitPerdido(rele));
        QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), 20000);
        if (estado != R::Alterado) {
            const QVariant ultimo = m_db->valor("select max(id_formapagto) from formapagto");
            const ResultadoAlteracao retry = alterarPagamento(a);
            QCOMPARE(retry.estado, R::Alterado);
            QVERIFY(!textoEstornoPagamento(retry.situacao).isEmpty());
            if (estado == R::Incerto)
                QCOMPARE(m_db->valor("select max(id_formapagto) from formapagto"), ultimo);
        }
    }
    QCOMPARE(pagamentos(), QStringLiteral("30.00@1@3@50 -30.00@1@3@0 70.00@2@3@0"));
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=700").toInt(), 2);
    QCOMPARE(m_db->contar("gravacao_venda", "id_pedido=700"), 1);
}

// The change to card left unknown, then found written: the cashier's next
// change asks cash instead, and is written from the rows as they are.
void TstAlteracaoPagamento::outraDivisaoDepoisDaPerdida()
{
    pagoSegundaETerca();
    AlteracaoPagamento a = tudoEmCartao();
    {
        ReleServidor rele;
        QVERIFY(rele.ok());
        ConexaoPeloRele conexao(rele, m_db->parametros());
        QVERIFY2(conexao.ok(), qPrintable(conexao.erro()));
        perderCommit(rele, PerdaDoCommit::Retida, 8000);
        QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Incerto);
        QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), 20000);
    }
    a.modos = {1};
    a.bandeiras = {0};
    a.modoPagto = 1;
    QCOMPARE(alterarPagamento(a).estado, ResultadoAlteracao::Alterado);
    QCOMPARE(pagamentos(), QStringLiteral("30.00@1@3@50 -30.00@1@3@0 70.00@1@3@0"));
    QCOMPARE(m_db->valor("select pagamento from pedido where id_pedido=700").toInt(), 1);
    QCOMPARE(m_db->contar("gravacao_venda", "id_pedido=700"), 2);
}

#include "tst_alteracaopagamento.moc"
