// A customer's credit across a table's life: the bill printed with her
// picked, part of her credit spent at the counter, then the bill changed,
// joined, deleted, closed or cancelled (its lines, printed, are not moved),
// here or at another station at the same moment. After every step the credit
// the sales screen reads is what paid orders that stand earned minus what came
// off bills that stand, and no payment sits on an order gone or emptied.

#include "board/juncaomesas.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_vouchers.h"
#include "orders/moveitem.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/mesasvenda.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
// Stored as setting 74, as kLigado is as setting 73, and also passed to the cashback calls, so the
// screens and the test's own reads work under the same values.
const QString kDias = QStringLiteral("30");
const QString kLigado = QStringLiteral("1");
// The SQL in devido(), in the "credito" step and in the set-up spells this id as a literal 1, so
// changing it here alone would make the reads and the expected sums disagree.
const int kCliente = 1;
const int kBalcao = 900;   // the counter sale that spends

// What another station commits on order 700 (table 2, occupancy 70), or on
// order 600, the one that earned the credit, the row held first.
QStringList outraEstacao(const QString &acao)
{
    // Goes first in each list below, so the other station already holds the order's row when this
    // station's step reaches it.
    const QString trava =
        QStringLiteral("select status from pedido where id_pedido=%1 for update");
    // Writes no cashback row. The 13.4 expected after "apaga/fecha!" therefore needs the bill's
    // 6.40 to be in cashback already; devido() starts counting it when the status turns 16.
    if (acao == QLatin1String("fecha"))
        return {trava.arg(700), "update pedido set status=16, pagamento=1 where id_pedido=700",
                "update mesa set fechamento_mesa=unix_timestamp() where id_mesa=70",
                "insert into formapagto (id_pedido, valor, troco, modopagto)"
                " values (700, 62.5, 0, 1)"};
    // Leaves order 700 with no lines and a total of 0, which is what the payment check in
    // vidaDaMesa() calls emptied. A close that went through after this would leave a payment
    // there.
    if (acao == QLatin1String("junta"))
        return {trava.arg(700), trava.arg(710),
                "update pedido_detalhe set id_pedido=710 where id_pedido=700",
                "update pedido set total=0, id_pedido_destino=710 where id_pedido=700",
                "update pedido set total=66 where id_pedido=710",
                "update mesa set fechamento_mesa=unix_timestamp() where id_mesa=70"};
    // Removes the credit rows order 700 earned or used before the order itself. Those of order 600
    // stay, so the customer keeps her 7.00.
    if (acao == QLatin1String("apaga"))
        return {trava.arg(700), "delete from cashback where idPedido=700 or idPedidoUso=700",
                "delete from pedido_detalhe where id_pedido=700",
                "delete from pedido where id_pedido=700", "delete from mesa where id_mesa=70"};
    // Only the status changes; lines, total and occupancy stay. The payment check would not notice
    // a close that slipped through here, so the refusal itself has to be tested in conta().
    if (acao == QLatin1String("cancela"))
        return {trava.arg(700), "update pedido set status=32, oldstatus=1 where id_pedido=700"};
    // the earner cancelled
    return {trava.arg(600), "update pedido set status=32, oldstatus=16 where id_pedido=600",
            "delete from cashback where idPedido=600 and dataUso=0"};
}
} // namespace

class TstCreditoMesa : public TesteMesasVenda
{
    Q_OBJECT
private slots:
    void vidaDaMesa_data();
    void vidaDaMesa();

private:
    // Runs one step; `outra` (may be empty) is what the other station
    // commits while the step waits on its lock. False with *erro on a fault.
    bool passo(VendaTeste *v, const QString &acao, const QString &outra, bool recusado,
               QString *erro);
    // The bill of the table numbered `numMesa`, from the open tables' list.
    std::unique_ptr<FechamentoTeste> abrirConta(int numMesa);
    bool conta(int numMesa, const char *botao, const QStringList &outra, bool recusado,
               QString *erro);
    bool moverTudo(bool recusado, QString *erro);
    // The other station's write, its row held until this one waits on it.
    std::unique_ptr<GravacaoConcorrente> iniciarOutra(const QStringList &escrita, QString *erro);
    double soma(const QString &sql) { return m_db->valor(sql).toDouble(); }
    // Earned by paid orders that stand minus what came off bills that stand.
    double devido();

    // The bill receives a raw pointer to this model, so it is a member that outlives the bill; the
    // next abrirConta() replaces it, after conta() has destroyed the previous bill.
    std::unique_ptr<QSqlQueryModel> m_lista;
};

// Works the credit out from the rows alone, as a second opinion on the sales screen's reading.
// After "gasta 3" it is 10.00 earned by order 600 minus 3.00 used on order 900, so 7.00. The inner
// joins drop rows whose order was deleted.
double TstCreditoMesa::devido()
{
    const double ganho = soma(QStringLiteral(
        "select coalesce(sum(c.valor), 0) from cashback c join pedido p on"
        " p.id_pedido=c.idPedido where c.idCliente=1 and p.status=16"));
    // A use counts on an order of any status but 32, while an earning needs status 16. Cancelling
    // order 900 thus gives the 3.00 back, and cancelling order 600 takes its 10.00 away.
    const double usado = soma(QStringLiteral(
        "select coalesce(sum(c.valor), 0) from cashback c join pedido p on"
        " p.id_pedido=c.idPedidoUso where c.idCliente=1 and c.dataUso<>0 and p.status<>32"));
    // Rounded to whole cents, since a sum such as 10 + 6.4 - 3 need not come out as exactly 13.4
    // in floating point.
    return centavos(ganho - usado) / 100.0;
}

std::unique_ptr<GravacaoConcorrente> TstCreditoMesa::iniciarOutra(const QStringList &escrita,
                                                                 QString *erro)
{
    // A step with no rival gets a null pointer, so callers test the pointer before terminar(). A
    // failed start still returns an object, which is why they look at *erro and not at the pointer
    // to detect it.
    if (escrita.isEmpty())
        return nullptr;
    auto estacao = std::make_unique<GravacaoConcorrente>(*m_db, escrita);
    // The rival is given this connection's id, so it can tell when this very connection is the one
    // waiting on its lock.
    if (!estacao->iniciar(m_db->valor(QStringLiteral("select connection_id()")).toLongLong()))
        *erro = estacao->erro();
    return estacao;
}

// Returns null when the table is not among the open ones. The bill is opened by its row in the
// list, not by its table number, so the number in column 1 is searched for first.
std::unique_ptr<FechamentoTeste> TstCreditoMesa::abrirConta(int numMesa)
{
    m_lista.reset(new QSqlQueryModel);
    QueryUtility::LerMesas(nullptr, m_lista.get(), 0);
    for (int i = 0; i < m_lista->rowCount(); ++i) {
        if (m_lista->index(i, 1).data().toInt() != numMesa)
            continue;
        auto d = std::make_unique<FechamentoTeste>();
        d->IniciarTela(i, m_lista.get(), TipoFechamento::Mesa, 0, 0, QString(), false);
        d->show();
        return d;
    }
    return nullptr;
}

// Prints or closes a bill through its real buttons. *erro must come in empty, because the result
// is judged by whether it is still empty at the end.
bool TstCreditoMesa::conta(int numMesa, const char *botao, const QStringList &outra,
                           bool recusado, QString *erro)
{
    ModalDriver driver;
    std::unique_ptr<FechamentoTeste> d = abrirConta(numMesa);
    if (!d) {
        *erro = QStringLiteral("mesa %1 não listada").arg(numMesa);
        return false;
    }
    escolherFormaPagamento(d.get(), 4);
    // Started only after the bill is open and its payment chosen, so the screen holds what it read
    // before the rival's commit. Started earlier, the rival would not catch a bill already on
    // screen.
    std::unique_ptr<GravacaoConcorrente> estacao = iniciarOutra(outra, erro);
    if (!erro->isEmpty())
        return false;
    // The answer is queued before the click, since a modal box keeps the click from returning
    // until it is closed.
    if (recusado)
        driver.responder(QMessageBox::Ok);
    clicarBotao(d.get(), botao);
    const bool ok = driver.aguardar() && driver.ok();
    // The rival's own failure is reported first, because the screen's outcome means nothing if the
    // other write did not go through. A close must end closed exactly when no refusal was
    // expected; QByteArray makes the name comparison one of text, not of pointers.
    if (estacao && !estacao->terminar())
        *erro = estacao->erro();
    else if (!ok)
        *erro = driver.relatorio();
    else if (botao == QByteArray("pushButton_fecharconta") && d->getContaFechada() == recusado)
        *erro = QStringLiteral("fechada: %1").arg(d->getContaFechada());
    return erro->isEmpty();
}

// With a refusal expected, the function ends in the first turn of the loop: picking table 2 as the
// origin must raise the "already closed" box, and neither the destination nor the move button is
// touched.
bool TstCreditoMesa::moverTudo(bool recusado, QString *erro)
{
    MoveItem d;
    d.IniciarTela(nullptr);
    d.show();
    ModalDriver driver;
    if (recusado)   // a printed bill is not picked to move from
        driver.responder(QMessageBox::Ok);
    for (const char *nome : {"comboBox_origem", "comboBox_destino"}) {
        auto *combo = filho<QComboBox>(&d, nome);
        const int i = combo->findText(nome == QByteArray("comboBox_origem") ? "2" : "1");
        if (i < 0) {
            *erro = QStringLiteral("%1 sem a mesa").arg(nome);
            return false;
        }
        combo->setCurrentIndex(i);
        // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is
        // emitted by hand for the screen to react.
        emit combo->activated(i);
        if (recusado) {
            if (!driver.aguardar() || driver.textos() != QStringList{"Mesa já está fechada"})
                *erro = driver.relatorio() + driver.textos().join(QLatin1Char('|'));
            return erro->isEmpty();
        }
    }
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_moveDireita"), Qt::LeftButton);
    if (!driver.aguardar() || !driver.ok())
        *erro = driver.relatorio();
    return erro->isEmpty();
}

// Splits the step at spaces, as "gasta 3" into a name and an amount. The rival in `outra` takes
// part only in printing, closing, joining, deleting and cancelling; the other steps ignore it.
bool TstCreditoMesa::passo(VendaTeste *v, const QString &acao, const QString &outra,
                           bool recusado, QString *erro)
{
    const QStringList escrita = outra.isEmpty() ? QStringList() : outraEstacao(outra);
    const QStringList p = acao.split(QLatin1Char(' '));
    if (p[0] == "imprime")
        return conta(2, "pushButton_imprimirrecibo", escrita, recusado, erro);
    // Without a number the table is 2, the one with order 700; "fecha 1" closes the table that
    // took the joined lines.
    if (p[0] == "fecha")
        return conta(p.value(1, "2").toInt(), "pushButton_fecharconta", escrita, recusado, erro);
    // dataUso 0 marks the amount as unspent. Order 600 needs its own row with status 16, or
    // devido() would not count the 10.00.
    if (p[0] == "credito")   // a counter sale paid earlier earned 10.00
        return m_db->exec(QStringList{
            "insert into pedido (id_pedido, total, status) values (600, 100, 16)",
            QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao,"
                           " dataUso) values (1, 600, 10, %1, 0)")
                .arg(Relogio::agoraSegundos() - 3600)});
    // Reads the credit first and hands that reading to the spending call, as a sale would. Any
    // failure rolls back, so no transaction stays open for the next step.
    if (p[0] == "gasta") {
        QSqlDatabase db = QSqlDatabase::database();
        const double lido = QueryUtility::LerValorCashback(kDias, {kCliente}, kLigado);
        if (!db.transaction())
            return false;
        const auto g = QueryUtility::GastarCashback(kDias, {kCliente}, kLigado, lido,
                                                    p[1].toDouble(), nullptr, kBalcao);
        if (g != QueryUtility::GastoCashback::Gasto || !db.commit()) {
            db.rollback();
            *erro = QStringLiteral("gasto: %1 lido %2").arg(int(g)).arg(lido);
            return false;
        }
        return true;
    }
    // The total is updated by hand along with the lines: 66 - 4 = 62 or 66 + 6 = 72. Less the
    // 2.00, closing must earn 6.00 or 7.00, not the 6.40 of the printed bill.
    if (p[0] == "muda")   // the border taken off, or a drink added
        return m_db->exec(
            p[1] == "-" ? QStringList{"delete from pedido_detalhe where id_pedido=700 and"
                                      " id_cardapio=4",
                                      "update pedido set total=62 where id_pedido=700"}
                        : QStringList{"insert into pedido_detalhe (id_pedido, id_cardapio, hora,"
                                      " qtde, obs, preco, fracao, comanda, id_usuario) values"
                                      " (700, 5, 1002, 1, '', 6, 1, 0, 3)",
                                      "update pedido set total=72 where id_pedido=700"});
    if (p[0] == "move")
        return moverTudo(recusado, erro);

    std::unique_ptr<GravacaoConcorrente> estacao = iniciarOutra(escrita, erro);
    if (!erro->isEmpty())
        return false;
    bool feito = false;
    // The two numbers are occupancies, not table numbers or orders. A refusal's text becomes the
    // error only when the step should have succeeded.
    if (p[0] == "junta") {
        const ResultadoJuncao r = juntarMesas({70, 71});
        feito = r.estado == ResultadoJuncao::Juntou;
        if (!feito && !recusado)
            *erro = textoJuncao(r);
    } else if (p[0] == "apaga") {
        QString recusa;
        feito = v->apagarMesa(2, 70, 700, &recusa);
        if (!feito && !recusado)
            *erro = recusa;
    } else if (p[0] == "cancela") {
        CancelamentoPedido c;
        c.idPedido = p[1].toInt();
        const ResultadoCancelamento r = cancelarPedido(c);
        feito = r.estado == ResultadoCancelamento::Cancelado;
    } else {
        *erro = QStringLiteral("passo desconhecido");
    }
    // The rival is finished whatever this station's outcome, so its commit is in the database
    // before the credit is read.
    if (estacao && !estacao->terminar())
        *erro = estacao->erro();
    // Equal flags mean a step done that should have been refused, or refused when it should have
    // been done. For a cancellation, which fills in no text above, this is the only report.
    if (erro->isEmpty() && feito == recusado)
        *erro = QStringLiteral("feito: %1").arg(feito);
    return erro->isEmpty();
}

void TstCreditoMesa::vidaDaMesa_data()
{
    // Steps "ação[/ação da outra estação][!]=crédito": "!" the step refused;
    // the credit is what customer 1 can spend after it. The bill (order 700,
    // 66.00 less its 2.00 of discount and voucher) is printed with her picked
    // and no credit; order 600 then earns her 10.00, of which the counter sale
    // spends 3.00. Closed, the bill earns 10 % of what was paid for its items.
    QTest::addColumn<QStringList>("passos");
    // Common start of the cases: 10.00 earned less 3.00 spent leaves the 7.00 that the later
    // numbers build on.
    const QStringList inicio{"imprime=0", "credito=10", "gasta 3=7"};
    QTest::newRow("tirado um item e fechada")
        << inicio + QStringList{"muda -=7", "fecha=13", "cancela 700=7"};
    // 7 + 7.00 from a bill of 70.00 gives 14; cancelling the counter sale then returns its 3.00,
    // giving 17.
    QTest::newRow("lançado um item e fechada")
        << inicio + QStringList{"muda +=7", "fecha=14", "cancela 900=17"};
    // The joined bill closes on the other table's order, and the customer was picked on order 700,
    // so her credit stays at 7.
    QTest::newRow("juntada e fechada na outra mesa")
        << inicio + QStringList{"junta=7", "fecha 1=7"};
    QTest::newRow("itens não movidos de uma conta impressa")
        << inicio + QStringList{"move!=7", "fecha=13.4"};
    QTest::newRow("apagada, venda do balcão cancelada")
        << inicio + QStringList{"apaga=7", "cancela 900=10"};
    // 7 + 6.40 = 13.4; cancelling the bill takes the 6.40 back, and cancelling the counter sale
    // returns 3.00, ending at the full 10.
    QTest::newRow("fechada, cancelada, venda do balcão cancelada")
        << inicio + QStringList{"fecha=13.4", "cancela 700=7", "cancela 900=10"};
    // Another station at the same moment.
    QTest::newRow("apagada enquanto fechada na outra estação")
        << inicio + QStringList{"apaga/fecha!=13.4", "cancela 700=7"};
    QTest::newRow("apagada enquanto cancelada na outra estação")
        << inicio + QStringList{"apaga/cancela!=7", "cancela 900=10"};
    QTest::newRow("fechada enquanto apagada na outra estação")
        << inicio + QStringList{"fecha/apaga!=7"};
    QTest::newRow("fechada enquanto juntada na outra estação")
        << inicio + QStringList{"fecha/junta!=7", "fecha 1=7"};
    QTest::newRow("fechada enquanto cancelada na outra estação")
        << inicio + QStringList{"fecha/cancela!=7"};
    QTest::newRow("juntada enquanto fechada na outra estação")
        << inicio + QStringList{"junta/fecha!=13.4"};
    // The 3.00 goes back to an order that no longer stands, so nothing is left to spend. The rival
    // deletes only the unspent rows of order 600.
    QTest::newRow("venda do balcão cancelada enquanto a que ganhou é cancelada")
        << inicio + QStringList{"cancela 900/ganhador=0"};
}

void TstCreditoMesa::vidaDaMesa()
{
    QFETCH(QStringList, passos);
    auto v = abrir();
    QVERIFY(v);
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    QVERIFY(gravarConfigTeste(*m_db, 73, kLigado));
    QVERIFY(gravarConfigTeste(*m_db, 74, kDias));
    QVERIFY(gravarConfigTeste(*m_db, 75, QStringLiteral("10")));
    // The clienteCash row ties customer 1 to order 700 for this station's host name, which is how
    // she comes to be picked before the first print.
    QVERIFY(m_db->exec(QStringList{
        "delete from cashback", "delete from clienteCash", "delete from formapagto",
        "insert into cliente (id_cliente, nome) values (1, 'Ana Cliente')"
        " on duplicate key update nome=nome",
        QStringLiteral("insert into pedido (id_pedido, total, status) values (%1, 10, 16)")
            .arg(kBalcao),
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values"
                       " ('%1', 700, 1)").arg(gHostName)}));
    for (const QString &item : qAsConst(passos)) {
        QString acao = item.section(QLatin1Char('='), 0, 0);
        const double credito = item.section(QLatin1Char('='), 1).toDouble();
        // The mark ends the whole action, after the rival's name: "apaga/fecha!=13.4" is the
        // deletion refused, with 13.4 as the credit. It is read before being removed.
        const bool recusado = acao.endsWith(QLatin1Char('!'));
        acao.remove(QLatin1Char('!'));
        QString erro;
        QVERIFY2(passo(v.get(), acao.section(QLatin1Char('/'), 0, 0),
                       acao.section(QLatin1Char('/'), 1), recusado, &erro),
                 qPrintable(item + QStringLiteral(": ") + erro));
        const double lido = QueryUtility::LerValorCashback(kDias, {kCliente}, kLigado);
        QVERIFY2(lido == QueryUtility::LerSaldoCashback(kDias, {kCliente}, kLigado)
                             .value(kCliente).valor,
                 qPrintable(item));
        // The reading is held against the rows here and against the case's own number below, so an
        // error shared by the reading and the rows still shows.
        QVERIFY2(centavos(lido) == centavos(devido()),
                 qPrintable(QStringLiteral("%1: lido %2, devido %3").arg(item).arg(lido)
                                .arg(devido())));
        QVERIFY2(centavos(lido) == centavos(credito),
                 qPrintable(QStringLiteral("%1: lido %2").arg(item).arg(lido)));
        // The left join finds payments whose order is gone. A total of 0 counts as emptied only
        // when no lines remain either.
        QVERIFY2(m_db->valor(QStringLiteral(
                              "select count(*) from formapagto f left join pedido p on"
                              " p.id_pedido=f.id_pedido where p.id_pedido is null or"
                              " (p.total=0 and not exists (select 1 from pedido_detalhe d"
                              " where d.id_pedido=f.id_pedido))"))
                         .toInt()
                     == 0,
                 qPrintable(item));
    }
}

// Creates the QApplication that the widgets need. The moc file is included because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TstCreditoMesa)
#include "tst_creditomesa.moc"
