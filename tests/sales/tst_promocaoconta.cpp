// A table bill's quantity promotion is worked out from its lines and their
// launch times at every change, in the tables tab and in the "Comanda"
// dialog, and by the closing: one that stops applying leaves the bill, a
// happy hour holds for what was launched in it, and the bill's own voucher is
// never overwritten by it. No change leaves the bill worth less than was
// paid, and the closing asks the bill less what was paid.

#include "board/comanda.h"
#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/atualizacao.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "payments/fechamentoconta.h"
#include "sales/promocaoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/mesasvenda.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

#include <memory>

// Table 2 (order 700: discount 2.00 of which 1.50 is its voucher) has two
// drinks at 6.00 on comanda 101; from the 2nd drink on, each costs 3.00 all
// day.
class TstPromocaoConta : public TesteMesasVenda
{
    Q_OBJECT
private slots:
    void bebidas_data();
    void bebidas();
    void happyHour_data();
    void happyHour();
    void acrescimoLancadoAgora_data();
    void acrescimoLancadoAgora();
    void valorDaLinha_data();
    void valorDaLinha();
    void promocaoNaoLida();
    void abaixoDoPago_data();
    void abaixoDoPago();
    void voucherNoFechamento();
    void fechamentoAposParcial_data();
    void fechamentoAposParcial();
    void dispensaComPromocao_data();
    void dispensaComPromocao();
    void contaAbertaNaAtualizacao_data();
    void contaAbertaNaAtualizacao();

private:
    void promocao();
    // Drinks from the 2nd at 3.00 from 18:00 to 20:00; three launched at
    // 19:00, the bill written as their launch wrote it.
    void happyHourDasSete();
    // The drinks of order 700 set to `qtde` (and `obs`) through the tables tab
    // or the dialog.
    void mudarBebidas(VendaTeste *v, bool comanda, int qtde, const QString &obs = QString());
    void mudarBebidas(VendaTeste *v, bool comanda, ModalDriver &driver);
    // total|desconto|voucher|desconto_promocao of order 700.
    QString conta();
    // "Total (R$)" of table 2's closing as the cashier opens it now.
    QString totalNoFechamento();
    // `bebidas` drinks under the all-day promotion, `pago` paid in part.
    void bebidasPagas(int bebidas, double pago);
    qint64 as(const QTime &hora) const
    {
        return QDateTime(kAgoraMesas.date(), hora).toSecsSinceEpoch();
    }
};

void TstPromocaoConta::promocao()
{
    const qint64 dia = QDateTime(kAgoraMesas.date(), QTime(0, 0)).toSecsSinceEpoch();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from promocao"),
        QStringLiteral("insert into promocao (idPreco, nitens, preco, startDate, endDate,"
                       " diaSemana) values (5, 2, 3, %1, %2, 127)")
            .arg(dia)
            .arg(dia + 86399)}));
}

void TstPromocaoConta::mudarBebidas(VendaTeste *v, bool comanda, int qtde, const QString &obs)
{
    ModalDriver driver;
    driver.responderDialogo(::alterarItem(qtde, obs));
    mudarBebidas(v, comanda, driver);
    QCOMPARE(m_db->valor("select qtde from pedido_detalhe where id_pedido=700 and id_cardapio=5"
                         " and comanda=101")
                 .toDouble(),
             double(qtde));
}

void TstPromocaoConta::mudarBebidas(VendaTeste *v, bool comanda, ModalDriver &driver)
{
    if (comanda) {
        QSqlQueryModel mesas;
        QSqlQueryModel itens;
        QueryUtility::LerMesas(nullptr, &mesas, 0);
        QueryUtility::LerItensPedido(700, &itens);
        int linha = -1;
        for (int i = 0; i < mesas.rowCount(); ++i)
            if (mesas.index(i, 4).data().toInt() == 700)
                linha = i;
        QVERIFY(linha >= 0);
        Comanda tela;
        tela.IniciarTela(nullptr, linha, 101, &mesas, &itens);
        auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");
        emit grade->doubleClicked(grade->model()->index(0, 0));
    } else {
        clicarBotao(v, "pushButton_lermesas");
        clicarMesa(v, 1);
        duploCliqueLinhaMesa(v, linhaDoItem(v->modelItensMesa, "Refrigerante"));
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
}

QString TstPromocaoConta::conta()
{
    return m_db
        ->valor("select concat_ws('|', total, desconto, voucher, desconto_promocao) from pedido"
                " where id_pedido=700")
        .toString();
}

QString TstPromocaoConta::totalNoFechamento()
{
    QSqlQueryModel mesas;
    QueryUtility::LerMesas(nullptr, &mesas, 0);
    int linha = -1;
    for (int i = 0; i < mesas.rowCount(); ++i)
        if (mesas.index(i, 4).data().toInt() == 700)
            linha = i;
    if (linha < 0)
        return QStringLiteral("mesa não listada");
    FechamentoTeste d;
    d.IniciarTela(linha, &mesas, TipoFechamento::Mesa, 0, 0, QString(), false);
    d.show();
    return filho<QLabel>(&d, "label_total")->text();
}

void TstPromocaoConta::bebidas_data()
{
    QTest::addColumn<bool>("comanda");
    QTest::newRow("aba de mesas") << false;
    QTest::newRow("Comanda") << true;
}

// 2 -> 3 drinks: 6.00 of promotion beside the bill's own 1.50; -> 1: the
// promotion is gone and the 1.50 stays. The closing charges 60.00 of lines,
// less the 0.50 discount and the 1.50 voucher, plus the 6.00 fee.
void TstPromocaoConta::bebidas()
{
    QFETCH(bool, comanda);
    promocao();
    auto v = abrir();
    mudarBebidas(v.get(), comanda, 3);
    QCOMPARE(conta(), QStringLiteral("72.00|8.00|7.50|6.00"));
    QCOMPARE(totalNoFechamento(), QStringLiteral("71.20"));
    mudarBebidas(v.get(), comanda, 1);
    QCOMPARE(conta(), QStringLiteral("60.00|2.00|1.50|0.00"));
    QCOMPARE(totalNoFechamento(), QStringLiteral("64.00"));
    // The promotion ended: the next change takes its share off, the bill's own stays.
    mudarBebidas(v.get(), comanda, 3);
    QVERIFY(m_db->exec(QStringLiteral("delete from promocao")));
    mudarBebidas(v.get(), comanda, 4);
    QCOMPARE(conta(), QStringLiteral("78.00|2.00|1.50|0.00"));
}

void TstPromocaoConta::happyHour_data()
{
    QTest::addColumn<QTime>("hora");          // of the change (invalid: none)
    QTest::addColumn<bool>("comanda");
    QTest::addColumn<bool>("quarta");         // a fourth drink launched at 20:10
    QTest::addColumn<QString>("esperada");    // total|desconto|voucher|desconto_promocao
    QTest::addColumn<QString>("fechamento");  // "Total (R$)" of the closing at 20:45
    // 72.00 - 0.50 - 1.50 - 6.00 + 7.20
    QTest::newRow("mudança às 19:30") << QTime(19, 30) << false << false
                                      << "72.00|8.00|7.50|6.00" << "71.20";
    QTest::newRow("mudança às 20:30") << QTime(20, 30) << false << false
                                      << "72.00|8.00|7.50|6.00" << "71.20";
    QTest::newRow("mudança às 20:30 na Comanda") << QTime(20, 30) << true << false
                                                 << "72.00|8.00|7.50|6.00" << "71.20";
    QTest::newRow("sem mudança") << QTime() << false << false << "72.00|8.00|7.50|6.00"
                                 << "71.20";
    // The fourth drink is charged in full: 78.00 - 8.00 + 7.80.
    QTest::newRow("quarta bebida às 20:10") << QTime(20, 30) << false << true
                                            << "78.00|8.00|7.50|6.00" << "77.80";
}

// Drinks from the 2nd at 3.00 from 18:00 to 20:00; three launched at 19:00
// left 6.00 off the bill. Whenever the bill is changed or closed, those three
// keep it; a drink launched after 20:00 is not discounted.
void TstPromocaoConta::happyHourDasSete()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from promocao"),
        QStringLiteral("insert into promocao (idPreco, nitens, preco, startDate, endDate,"
                       " diaSemana) values (5, 2, 3, %1, %2, 127)")
            .arg(as(QTime(18, 0)))
            .arg(as(QTime(20, 0))),
        QStringLiteral("update pedido_detalhe set qtde=3, lancamento=%1 where id_pedido=700"
                       " and id_cardapio=5")
            .arg(as(QTime(19, 0))),
        "update pedido set total=72, desconto=8, voucher=7.5, desconto_promocao=6"
        " where id_pedido=700"}));
}

void TstPromocaoConta::happyHour()
{
    QFETCH(QTime, hora);
    QFETCH(bool, comanda);
    QFETCH(bool, quarta);
    QFETCH(QString, esperada);
    QFETCH(QString, fechamento);
    auto v = abrir();
    happyHourDasSete();
    if (quarta)
        QVERIFY(m_db->exec(QStringList{
            QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs,"
                           " preco, fracao, comanda, id_usuario, lancamento) values"
                           " (700, 5, 2000, 1, '', 6, 1, 102, 3, %1)")
                .arg(as(QTime(20, 10))),
            "update pedido set total=78 where id_pedido=700"}));
    if (hora.isValid()) {
        Relogio::fixar(QDateTime(kAgoraMesas.date(), hora));
        mudarBebidas(v.get(), comanda, 3, QStringLiteral("sem gelo"));
    }
    QCOMPARE(conta(), esperada);
    Relogio::fixar(QDateTime(kAgoraMesas.date(), QTime(20, 45)));
    QCOMPARE(totalNoFechamento(), fechamento);
}

void TstPromocaoConta::acrescimoLancadoAgora_data()
{
    QTest::addColumn<bool>("comanda");
    QTest::addColumn<QStringList>("mudancas");   // "hh:mm quantity", in order
    QTest::addColumn<QString>("esperada");       // total|desconto|voucher|desconto_promocao
    QTest::addColumn<QString>("fechamento");     // "Total (R$)" of the closing at 20:45

    const QString tres = QStringLiteral("78.00|8.00|7.50|6.00");
    const QString quatro = QStringLiteral("78.00|11.00|10.50|9.00");
    QTest::newRow("a quarta às 19:30") << false << QStringList{"19:30 4"} << quatro << "74.80";
    // 78.00 - 8.00 + 7.80: the fourth is charged in full.
    QTest::newRow("a quarta às 20:30") << false << QStringList{"20:30 4"} << tres << "77.80";
    QTest::newRow("a quarta às 20:30 na Comanda") << true << QStringList{"20:30 4"} << tres
                                                  << "77.80";
    // A lowering takes back the latest units first.
    QTest::newRow("duas às 20:30, uma tirada às 20:40")
        << false << QStringList{"20:30 5", "20:40 4"} << tres << "77.80";
    QTest::newRow("uma às 19:30 e uma às 20:30, uma tirada às 20:40")
        << true << QStringList{"19:30 4", "20:30 5", "20:40 4"} << quatro << "74.80";
    // 66.00 - 5.00 + 6.60.
    QTest::newRow("uma tirada às 20:30") << false << QStringList{"20:30 2"}
                                         << "66.00|5.00|4.50|3.00" << "67.60";
}

// Raising a line's quantity launches the added units at that moment: after
// the happy hour they are charged in full, whenever the bill is changed or
// closed; within it they take the promotion.
void TstPromocaoConta::acrescimoLancadoAgora()
{
    QFETCH(bool, comanda);
    QFETCH(QStringList, mudancas);
    QFETCH(QString, esperada);
    QFETCH(QString, fechamento);
    auto v = abrir();
    happyHourDasSete();
    for (const QString &m : qAsConst(mudancas)) {
        Relogio::fixar(QDateTime(kAgoraMesas.date(),
                                 QTime::fromString(m.section(QLatin1Char(' '), 0, 0),
                                                   QStringLiteral("hh:mm"))));
        mudarBebidas(v.get(), comanda, m.section(QLatin1Char(' '), 1, 1).toInt());
    }
    QCOMPARE(conta(), esperada);
    Relogio::fixar(QDateTime(kAgoraMesas.date(), QTime(20, 45)));
    QCOMPARE(totalNoFechamento(), fechamento);
    // The next change of another kind keeps each unit's launch.
    mudarBebidas(v.get(), comanda, mudancas.last().section(QLatin1Char(' '), 1, 1).toInt(),
                 QStringLiteral("sem gelo"));
    QCOMPARE(conta(), esperada);
}

void TstPromocaoConta::valorDaLinha_data()
{
    QTest::addColumn<bool>("comanda");
    QTest::newRow("aba de mesas") << false;
    QTest::newRow("Comanda") << true;
}

// The items window counts what the bill charges: the drinks' line, 2 x 6.00
// as written by its launch, raised to 5 and lowered to 1.
void TstPromocaoConta::valorDaLinha()
{
    QFETCH(bool, comanda);
    auto v = abrir();
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set horario=%1 where id_pedido=700")
            .arg(Relogio::agoraSegundos() - 600),
        "update pedido_detalhe set valorItem=12 where id_pedido=700 and id_cardapio=5"}));
    const qint64 inicio = QDateTime(kAgoraMesas.date(), QTime(0, 0)).toSecsSinceEpoch();
    auto janela = [&]() {
        QSqlQueryModel itens;
        QueryUtility::LerItensVendidos(inicio, inicio + 86399, QString(), &itens);
        for (int i = 0; i < itens.rowCount(); ++i)
            if (itens.index(i, 0).data().toString() == QLatin1String("Refrigerante"))
                return QStringLiteral("%1|%2").arg(itens.index(i, 3).data().toDouble())
                    .arg(dinheiro(itens.index(i, 5).data().toDouble()));
        return QStringLiteral("não listado");
    };
    QCOMPARE(janela(), QStringLiteral("2|12.00"));
    mudarBebidas(v.get(), comanda, 5);
    QCOMPARE(janela(), QStringLiteral("5|30.00"));
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 84.0);
    mudarBebidas(v.get(), comanda, 1);
    QCOMPARE(janela(), QStringLiteral("1|6.00"));
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 60.0);
}

// The promotions cannot be read: nothing is written from that (the change
// is undone), the promotion on the bill stays as it was.
void TstPromocaoConta::promocaoNaoLida()
{
    promocao();
    auto v = abrir();
    QVERIFY(m_db->exec(QStringLiteral(
        "update pedido set desconto=8, voucher=7.5, desconto_promocao=6 where id_pedido=700")));
    QVERIFY(m_db->exec(QStringLiteral("alter table promocao rename to promocao_fora")));
    QSqlDatabase db = QSqlDatabase::database();
    QVERIFY(db.transaction());
    const bool gravou = gravarPromocaoConta(700);
    db.rollback();
    QVERIFY(m_db->exec(QStringLiteral("alter table promocao_fora rename to promocao")));
    QVERIFY(!gravou);
    QCOMPARE(conta(), QStringLiteral("66.00|8.00|7.50|6.00"));
}

void TstPromocaoConta::abaixoDoPago_data()
{
    QTest::addColumn<bool>("comanda");
    QTest::addColumn<int>("antes");
    QTest::addColumn<double>("pago");
    QTest::addColumn<int>("depois");
    QTest::addColumn<QString>("texto");
    const QString resto = QStringLiteral(
        " (itens, promoção, voucher, desconto, taxa de serviço e couvert): uma conta não vale "
        "menos que o que já foi pago.\nO item não foi alterado: nada foi gravado.");
    // No drink left: 54.00 - 2.00 + 5.40.
    const QString semBebidas =
        QStringLiteral("Esta conta já tem R$60.00 pagos (pagamento parcial) e ficaria valendo "
                       "R$57.40") + resto;
    // 10 -> 9 drinks: the lines (108.00) still cover 96.00, but the bill, less
    // 24.00 of promotion and 2.00 of its own, with 10.80 of fee, is 92.80.
    const QString noveDeDez =
        QStringLiteral("Esta conta já tem R$96.00 pagos (pagamento parcial) e ficaria valendo "
                       "R$92.80") + resto;
    QTest::newRow("sem bebidas, aba de mesas") << false << 2 << 60.0 << 0 << semBebidas;
    QTest::newRow("sem bebidas, Comanda") << true << 2 << 60.0 << 0 << semBebidas;
    QTest::newRow("10 para 9, aba de mesas") << false << 10 << 96.0 << 9 << noveDeDez;
    QTest::newRow("10 para 9, Comanda") << true << 10 << 96.0 << 9 << noveDeDez;
}

// A change that would leave the bill worth less than was paid in part is
// refused with both amounts and nothing changes (the bill is never left owing
// less than was paid, nor deleted with its payment).
void TstPromocaoConta::abaixoDoPago()
{
    QFETCH(bool, comanda);
    QFETCH(int, antes);
    QFETCH(double, pago);
    QFETCH(int, depois);
    QFETCH(QString, texto);
    auto v = abrir();
    bebidasPagas(antes, pago);
    const QString antesDaMudanca = conta();
    ModalDriver driver;
    driver.responderDialogo(::alterarItem(depois, QString()));
    if (depois == 0)
        driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    mudarBebidas(v.get(), comanda, driver);
    QCOMPARE(driver.titulos().last(), QStringLiteral("Alterar itens na mesa"));
    QCOMPARE(driver.textos().last(), texto);
    QCOMPARE(m_db->valor("select qtde from pedido_detalhe where id_pedido=700 and id_cardapio=5")
                 .toDouble(),
             double(antes));
    QCOMPARE(conta(), antesDaMudanca);
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), 1);
}

// In the closing, the voucher typed is the customer's, beside the 6.00 of
// promotion (never in place of it): 3.00 typed makes 9.00 off the bill.
void TstPromocaoConta::voucherNoFechamento()
{
    promocao();
    auto v = abrir();
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    mudarBebidas(v.get(), false, 3);
    QCOMPARE(conta(), QStringLiteral("72.00|8.00|7.50|6.00"));
    QSqlQueryModel mesas;
    QueryUtility::LerMesas(nullptr, &mesas, 0);
    FechamentoTeste d;
    d.IniciarTela(1, &mesas, TipoFechamento::Mesa, 0, 0, QString(), false);
    d.show();
    QCOMPARE(mesas.index(1, 4).data().toInt(), 700);
    escolherFormaPagamento(&d, 4);
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(QStringLiteral("3")));
    clicarBotao(&d, "pushButton_voucher");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QLabel>(&d, "label_voucher")->text(), QStringLiteral("9.00"));
    // 72.00 - 0.50 - 9.00 + 7.20
    QCOMPARE(filho<QLabel>(&d, "label_total")->text(), QStringLiteral("69.70"));
}

void TstPromocaoConta::bebidasPagas(int bebidas, double pago)
{
    promocao();
    // As their launch left them: 54.00 + 6.00 a drink, 3.00 off each drink
    // from the 2nd, 0.50 of discount and 1.50 of the bill's own voucher.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido_detalhe set qtde=%1 where id_pedido=700 and id_cardapio=5")
            .arg(bebidas),
        QStringLiteral("update pedido set total=%1, desconto=%2, voucher=%3,"
                       " desconto_promocao=%4 where id_pedido=700")
            .arg(54 + 6 * bebidas)
            .arg(2 + 3 * (bebidas - 1))
            .arg(1.5 + 3 * (bebidas - 1))
            .arg(3 * (bebidas - 1)),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira,"
                       " id_caixa, data) values (700, %1, 0, 1, 0, 3, %2)")
            .arg(pago)
            .arg(kAgoraMesas.toSecsSinceEpoch())}));
}

void TstPromocaoConta::fechamentoAposParcial_data()
{
    QTest::addColumn<double>("pago");
    QTest::addColumn<QString>("devido");
    QTest::newRow("60.00 pagos") << 60.0 << "36.40";
    QTest::newRow("90.00 pagos") << 90.0 << "6.40";
    QTest::newRow("96.00 pagos") << 96.0 << "0.40";
}

// A bill of 96.40 paid in part: the closing asks the bill less what was paid
// (the promotion and the voucher are the bill's whatever was paid), and
// "F1 Conta em aberto" leaves that much on the customer's account.
void TstPromocaoConta::fechamentoAposParcial()
{
    QFETCH(double, pago);
    QFETCH(QString, devido);
    auto v = abrir();
    // 114.00 - 27.00 - 0.50 - 1.50 + 11.40
    bebidasPagas(10, pago);
    QCOMPARE(totalNoFechamento(), devido);

    QSqlQueryModel mesas;
    QueryUtility::LerMesas(nullptr, &mesas, 0);
    QCOMPARE(mesas.index(1, 4).data().toInt(), 700);
    FechamentoTeste d;
    d.cliente.idCliente = 1;
    d.cliente.nome = QStringLiteral("Ana Cliente");
    d.IniciarTela(1, &mesas, TipoFechamento::Mesa, 0, 0, QString(), false);
    d.show();
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicarBotao(&d, "pushButton_aberto");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.textos().last().contains(QStringLiteral("Valor: R$") + devido));
    QVERIFY(d.getContaAberto());
    QCOMPARE(m_db->valor(QStringLiteral("select cast(round(%1, 2) as char) from pedido"
                                        " where id_pedido=700")
                             .arg(QueryUtility::devidoNaConta()))
                 .toString(),
             devido);
}

void TstPromocaoConta::dispensaComPromocao_data()
{
    QTest::addColumn<double>("pago");
    QTest::addColumn<QString>("aviso");   // empty: waived
    // Without its fee the bill is 114.00 less 27.00 of promotion at most.
    QTest::newRow("pago além da conta sem taxa")
        << 90.0
        << "Esta conta já tem R$90.00 pagos (pagamento parcial) e ficaria valendo R$87.00 (itens, "
           "promoção, voucher, desconto, taxa de serviço e couvert): uma conta não vale menos que "
           "o que já foi pago.\nA taxa de serviço não foi dispensada.";
    QTest::newRow("pago dentro da conta sem taxa") << 86.0 << "";
}

// The fee waived in the closing of a bill paid in part counts the bill's
// promotion: it is the bill's, not something the cashier takes off.
void TstPromocaoConta::dispensaComPromocao()
{
    QFETCH(double, pago);
    QFETCH(QString, aviso);
    auto v = abrir();
    bebidasPagas(10, pago);
    QSqlQueryModel mesas;
    QueryUtility::LerMesas(nullptr, &mesas, 0);
    QCOMPARE(mesas.index(1, 4).data().toInt(), 700);
    FechamentoTeste d;
    d.IniciarTela(1, &mesas, TipoFechamento::Mesa, 0, 0, QString(), false);
    d.show();
    ModalDriver driver;
    if (!aviso.isEmpty())
        driver.responder(QMessageBox::Ok);
    filho<QCheckBox>(&d, "checkBox_taxaServico")->click();
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().join(QLatin1Char('|')), aviso);
    QCOMPARE(filho<QCheckBox>(&d, "checkBox_taxaServico")->isChecked(), aviso.isEmpty());
}

namespace {

class SemAvisos : public NotificadorAtualizacao
{
public:
    void informar(const QString &, const QString &) override {}
};

} // namespace

void TstPromocaoConta::contaAbertaNaAtualizacao_data()
{
    QTest::addColumn<int>("antes");            // drinks when the schema was upgraded
    QTest::addColumn<QString>("gravado");      // desconto|voucher as the earlier code left them
    QTest::addColumn<int>("depois");           // drinks after the first change
    QTest::addColumn<QString>("esperada");     // total|desconto|voucher|desconto_promocao
    QTest::addColumn<QString>("fechamento");   // "Total (R$)" of the closing
    // 4 drinks: 9.00 of promotion, 78.00 - 9.00 + 7.80.
    QTest::newRow("promoção no voucher")
        << 3 << "0|6" << 4 << "78.00|9.00|9.00|9.00" << "76.80";
    // Printed with its promotion: 0.50 of discount besides it stays.
    QTest::newRow("conta impressa com a promoção")
        << 3 << "6.5|6" << 4 << "78.00|9.50|9.00|9.00" << "76.30";
    // 3 -> 1 drinks left the promotion behind: it leaves at the next change.
    QTest::newRow("promoção que deixou de valer")
        << 1 << "0|6" << 3 << "72.00|6.00|6.00|6.00" << "73.20";
    // The bill's own 1.50 voucher, no promotion on 1 drink: kept beside the new one.
    QTest::newRow("voucher da conta, sem promoção")
        << 1 << "2|1.5" << 3 << "72.00|8.00|7.50|6.00" << "71.20";
}

// A bill open while the schema is upgraded, its promotion (if any) kept in its
// voucher alone: the next change charges the promotion once and keeps the
// bill's own voucher. A closed bill's row is left as it is.
void TstPromocaoConta::contaAbertaNaAtualizacao()
{
    QFETCH(int, antes);
    QFETCH(QString, gravado);
    QFETCH(int, depois);
    QFETCH(QString, esperada);
    QFETCH(QString, fechamento);
    promocao();
    auto v = abrir();
    const QStringList dv = gravado.split(QLatin1Char('|'));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido_detalhe set qtde=%1 where id_pedido=700 and id_cardapio=5")
            .arg(antes),
        QStringLiteral("update pedido set total=%1, desconto=%2, voucher=%3, desconto_promocao=0"
                       " where id_pedido=700")
            .arg(54 + 6 * antes)
            .arg(dv.at(0), dv.at(1)),
        QStringLiteral("update pedido set desconto=0, voucher=6 where id_pedido=730"),
        QStringLiteral("delete from atualizacao where numero>271")}));
    SemAvisos avisos;
    AtualizacaoEsquema rotina(avisos);
    rotina.executar();
    QVERIFY(rotina.falhas().isEmpty());
    QCOMPARE(m_db->valor("select concat_ws('|', desconto, voucher, desconto_promocao) from pedido"
                         " where id_pedido=730")
                 .toString(),
             QStringLiteral("0.00|6.00|0.00"));
    mudarBebidas(v.get(), false, depois);
    QCOMPARE(conta(), esperada);
    QCOMPARE(totalNoFechamento(), fechamento);
}

QTEST_MAIN(TstPromocaoConta)
#include "tst_promocaoconta.moc"
