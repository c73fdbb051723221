// What was paid on a table's bill follows its lines: after a partial payment,
// a join or a move of every line passes it to the bill that takes them (whose
// closing shows it as already paid), a move of some lines leaves it while the
// lines left cover it, and the party pays its lines and service once. Another
// station's closing, launch or payment meeting a join: done once or refused,
// never both.

#include "board/juncaomesas.h"
#include "data/queryutility_mesas.h"
#include "orders/moveitem.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
const QString kHost = QStringLiteral("CAIXA1");
} // namespace

// Table 1 (occupancy 10, order 100) open with no line yet; table 2 (20, order
// 200, "Varanda") with a dish at 60.00 and a drink at 6.00: 66.00 + 6.60 fee.
class TstJuncaoPagamentos : public TesteFechamento
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before all cases, and init() again before each test function and each
    // of its data rows.
    void initTestCase();
    void init();

    void pagoUmaVez_data();
    void pagoUmaVez();
    void ficariaAbaixoDoPago();
    void mesaSemTaxa_data();
    void mesaSemTaxa();
    void outraEstacao_data();
    void outraEstacao();
    void fechamentoDaMesaJuntada();

private:
    // Null when the table isn't in the list, so callers test the pointer before using it.
    std::unique_ptr<FechamentoTeste> abrirConta(int numMesa);
    // F3 with `valor` by cheque on the bill of table `numMesa`.
    void pagarParte(int numMesa, const QString &valor);
    // Closes the bill by cheque: "já pago|total" as the dialog showed them.
    QString fechar(int numMesa);
    // `textos`, when given, gets the boxes' texts.
    void moverItens(const QString &origem, const QString &destino, int linha,
                    QStringList *textos = nullptr);
    // Line ids of an order in ascending order, as in "1,2"; empty when the order has none.
    QString linhasDe(int idPedido);
    // Sum of the payment rows matching `condicao`, a raw SQL condition without "where"; with none
    // given it sums the whole table.
    double pago(const QString &condicao = QString());
    // Payment rows whose order is gone or has no line.
    int pagamentosSemConta();
};

void TstJuncaoPagamentos::initTestCase()
{
    QString erro;
    QVERIFY2(abrirFechamento(QDateTime(QDate(2026, 3, 10), QTime(21, 0)), false, &erro),
             qPrintable(erro));
    // The menu is written once, since init() clears only tables, orders and their lines. The lines
    // refer to it by id_cardapio: 1 leads to the dish at 60, 2 to the drink at 6.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pratos')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Único')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1,1,'Prato'),(2,1,'Refrigerante')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',60),(2,2,1,'201',6)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pratos',1),(2,'Bebidas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,2,2)")}));
}

// Each data row starts from the same two open tables, so a row may close, join or empty them
// without affecting the next.
void TstJuncaoPagamentos::init()
{
    QVERIFY(prepararFechamento(*m_db, 10, kHost));
    QVERIFY(gravarConfigTeste(*m_db, 22, QStringLiteral("0")));
    // The order's total holds the lines alone, 60 + 6 = 66; the 10% fee comes on top of it in the
    // figures expected below. Order 200 is stored with the total that matches its two lines.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido_detalhe"), QStringLiteral("delete from mesa"),
        QStringLiteral("delete from pedido"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa,"
                       " num_pessoas) values (10, 1, 1773180000, 0, 2), (20, 2, 1773180000, 0, 3)"),
        QStringLiteral("insert into pedido (id_pedido, id_mesa, total, status) values"
                       " (100, 10, 0, 1), (200, 20, 66, 1)"),
        QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio,"
                       " hora, qtde, preco, fracao) values (1, 200, 1, 1773180100, 1, 60, 1),"
                       " (2, 200, 2, 1773180200, 1, 6, 1)")}));
}

std::unique_ptr<FechamentoTeste> TstJuncaoPagamentos::abrirConta(int numMesa)
{
    // m_modelo takes over the new list and lets go of the one from the previous call, so a dialog
    // returned earlier must not count on its list after this runs again.
    auto *lista = new QSqlQueryModel;
    m_modelo.reset(lista);
    QueryUtility::LerMesas(nullptr, lista, 0);
    int linha = -1;
    // The dialog is opened by row, not by table number, so the row is looked up through column 1,
    // which holds the number.
    for (int i = 0; i < lista->rowCount(); ++i)
        if (lista->index(i, 1).data().toInt() == numMesa)
            linha = i;
    if (linha < 0)
        return nullptr;
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(linha, lista, TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    return d;
}

void TstJuncaoPagamentos::pagarParte(int numMesa, const QString &valor)
{
    std::unique_ptr<FechamentoTeste> d = abrirConta(numMesa);
    // A failed check here returns only from this helper: the calling test is marked as failed but
    // goes on to its next statement.
    QVERIFY(d);
    escolherFormaPagamento(d.get(), 4);
    ModalDriver driver;
    // The answer is queued before the click, because a modal dialog opened by the click runs its
    // own event loop and would leave no chance to queue it afterwards.
    driver.responderDialogo(digitarKeypad(valor));
    clicarBotao(d.get(), "pushButton_pagtoParcial");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // A partial payment makes the dialog close by itself while the bill stays open, which is why
    // the closed flag must still be false once the window is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
    QVERIFY(!d->getContaFechada());
}

// Returns text instead of checking, because QVERIFY expands to a bare return and can't be used in
// a function with a result. Any failure comes back as a message, which then differs from the
// expected "já pago|total" and shows up in the caller's comparison.
QString TstJuncaoPagamentos::fechar(int numMesa)
{
    std::unique_ptr<FechamentoTeste> d = abrirConta(numMesa);
    if (!d)
        return QStringLiteral("mesa %1 não listada").arg(numMesa);
    // Read before the closing is confirmed, so these are the amounts the cashier sees. The second
    // is what is left to pay: 72.60 with 30.00 already paid gives "30.00|42.60".
    const QString figuras = filho<QLabel>(d.get(), "label_valAntecip")->text() + QLatin1Char('|')
                            + filho<QLabel>(d.get(), "label_total")->text();
    escolherFormaPagamento(d.get(), 4);
    ModalDriver driver;
    clicarBotao(d.get(), "pushButton_fecharconta");
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    return d->getContaFechada() ? figuras : QStringLiteral("não fechada: ") + figuras;
}

// A negative `linha` moves every line through the button; otherwise the line in that row, counted
// from 0, is moved by a double click.
void TstJuncaoPagamentos::moverItens(const QString &origem, const QString &destino, int linha,
                                     QStringList *textos)
{
    MoveItem d;
    d.IniciarTela(nullptr);
    d.show();
    // The check inside leaves only this lambda, so a table missing from the combo marks the test
    // as failed but the move is still attempted.
    auto escolher = [&d](const char *nome, const QString &mesa) {
        auto *combo = filho<QComboBox>(&d, nome);
        const int i = combo->findText(mesa);
        QVERIFY2(i >= 0, qPrintable(mesa));
        combo->setCurrentIndex(i);
        // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the
        // user, so it is emitted by hand for the dialog to react as it would to a click.
        emit combo->activated(i);
    };
    escolher("comboBox_origem", origem);
    escolher("comboBox_destino", destino);
    ModalDriver driver;
    if (linha < 0) {
        // Moving everything raises two boxes: a question answered "Sim", then one with the
        // outcome, answered Ok. The move of a single line queues no answer, so it suits only moves
        // expected to pass without a box.
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&d, "pushButton_moveDireita"), Qt::LeftButton);
    } else {
        QTableView *t = filho<QTableView>(&d, "tableView_origem");
        emit t->doubleClicked(t->model()->index(linha, 4));
    }
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    if (textos)
        *textos = driver.textos();
}

QString TstJuncaoPagamentos::linhasDe(int idPedido)
{
    // group_concat gives NULL for an order without lines, which turns into the empty string the
    // tests compare with QString().
    return m_db
        ->valor(QStringLiteral("select group_concat(id_pedidodetalhe order by id_pedidodetalhe)"
                               " from pedido_detalhe where id_pedido=%1")
                    .arg(idPedido))
        .toString();
}

double TstJuncaoPagamentos::pago(const QString &condicao)
{
    // coalesce turns the NULL that sum() gives over no rows into 0.
    return m_db
        ->valor(QStringLiteral("select coalesce(sum(valor), 0) from formapagto")
                + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao))
        .toDouble();
}

int TstJuncaoPagamentos::pagamentosSemConta()
{
    // The left join keeps payments whose order was deleted. The second condition catches an order
    // that still exists but lost its lines while the payment stayed behind.
    return m_db
        ->valor(QStringLiteral(
            "select count(*) from formapagto f left join pedido p on p.id_pedido=f.id_pedido"
            " where p.id_pedido is null or not exists (select 1 from pedido_detalhe d"
            " where d.id_pedido=f.id_pedido)"))
        .toInt();
}

void TstJuncaoPagamentos::pagoUmaVez_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QStringList>("contas");   // "mesa:já pago|total" of each closing, in order
    // 60.00 + 6.00 plus the 6.60 fee is 72.60; less the 30.00 already paid, 42.60 is left. Joining
    // and moving every line must give the same bill.
    QTest::newRow("juntar") << "juntar" << QStringList{"1:30.00|42.60"};
    QTest::newRow("mover todos os itens") << "todos" << QStringList{"1:30.00|42.60"};
    // Table 2 keeps the dish: 60.00 + 6.00 fee - 30.00 paid = 36.00. Table 1 gets the drink: 6.00
    // + 0.60 = 6.60 with nothing paid. Together, 30.00 + 36.00 + 6.60 = 72.60 again.
    QTest::newRow("mover a bebida") << "bebida" << QStringList{"2:30.00|36.00", "1:0.00|6.60"};
}

// 30.00 paid by F3 at table 2, then its lines go to table 1: the party pays
// 72.60 in all, and no payment is left on an order gone or without lines.
void TstJuncaoPagamentos::pagoUmaVez()
{
    QFETCH(QString, como);
    QFETCH(QStringList, contas);
    pagarParte(2, QStringLiteral("30"));
    QCOMPARE(pago(QStringLiteral("id_pedido=200")), 30.0);

    if (como == QLatin1String("juntar")) {
        // The join takes occupancy ids, not table numbers: 20 is table 2 and 10 is table 1, whose
        // order 100 receives the lines.
        const ResultadoJuncao r = juntarMesas({20, 10});
        QCOMPARE(int(r.estado), int(ResultadoJuncao::Juntou));
        QCOMPARE(textoJuncao(r),
                 QStringLiteral("Mesa 2 juntada à mesa 1: os itens estão na conta da mesa 1.\nO "
                                "pagamento parcial de R$30.00 feito na mesa 2 passa a contar "
                                "como já pago na conta da mesa 1."));
        // The joined order stays, owing nothing, naming the one that took its lines.
        QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', total, id_pedido_destino)"
                                            " from pedido where id_pedido=200")).toString(),
                 QStringLiteral("0.00|100"));
    } else {
        // Row 1 is the second line of the bill, the drink; -1 moves them all.
        moverItens(QStringLiteral("2"), QStringLiteral("1"), como == QLatin1String("todos") ? -1 : 1);
    }
    // Checked before any closing too, so a payment left behind by the move itself is noticed at
    // once and not only through the closing figures.
    QCOMPARE(pagamentosSemConta(), 0);
    for (const QString &conta : contas) {
        const int mesa = conta.section(QLatin1Char(':'), 0, 0).toInt();
        QCOMPARE(fechar(mesa), conta.section(QLatin1Char(':'), 1));
    }
    // Counts the partial payment and the closings of every bill, so a payment lost or charged
    // twice in the passage shows here whichever order it ended on.
    QCOMPARE(pago(), 72.6);
    QCOMPARE(pagamentosSemConta(), 0);
}

// Taking the dish would leave a bill of 6.60 (the drink and its fee) that has
// 30.00 paid: refused with why, nothing moved.
void TstJuncaoPagamentos::ficariaAbaixoDoPago()
{
    pagarParte(2, QStringLiteral("30"));
    // The dialog is driven here and not through moverItens(), which queues no answer for a single
    // line and doesn't hand back the box titles.
    MoveItem d;
    d.IniciarTela(nullptr);
    d.show();
    for (const char *nome : {"comboBox_origem", "comboBox_destino"}) {
        auto *combo = filho<QComboBox>(&d, nome);
        // Compared as QByteArray so that the characters count; comparing two const char pointers
        // would compare addresses.
        const int i = combo->findText(nome == QByteArray("comboBox_origem") ? "2" : "1");
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTableView *t = filho<QTableView>(&d, "tableView_origem");
    // Row 0 is the dish. Without it 6.00 + 0.60 = 6.60 would stay at table 2, below the 30.00 paid
    // there.
    emit t->doubleClicked(t->model()->index(0, 4));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Mover Itens"});
    QCOMPARE(driver.textos(),
             QStringList{"A mesa 2 já tem R$30.00 pagos (pagamento parcial) e a conta que "
                         "ficaria nela vale R$6.60: Nada foi movido.\nMova todos os itens da "
                         "mesa 2 (o pagamento vai junto para a mesa 1) ou deixe nela itens que "
                         "cubram o que foi pago."});
    // Both orders are checked, since a line could have been added to one without leaving the
    // other.
    QCOMPARE(linhasDe(200), QStringLiteral("1,2"));
    QCOMPARE(linhasDe(100), QString());
    QCOMPARE(pago(QStringLiteral("id_pedido=200")), 30.0);
}

void TstJuncaoPagamentos::mesaSemTaxa_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("texto");
    QTest::newRow("juntar") << "juntar"
                            << "Mesas não podem ser juntadas!\nAs mesas 2 e 1 já têm R$70.00 pagos "
                               "(pagamento parcial) e a conta juntada ficaria valendo R$66.00: uma "
                               "conta não vale menos que o que já foi pago.\nAs mesas não foram "
                               "juntadas: nada foi gravado.";
    QTest::newRow("mover todos os itens")
        << "todos"
        << "A conta da mesa 1 ficaria com R$70.00 pagos (pagamento parcial) e valendo R$66.00: "
           "uma conta não vale menos que o que já foi pago. Nada foi movido.";
}

// 70.00 paid at table 2 (72.60 with its fee); table 1's fee is waived, so its
// bill with those lines would be 66.00: refused with both amounts, nothing
// moved, the payment where it was.
void TstJuncaoPagamentos::mesaSemTaxa()
{
    QFETCH(QString, como);
    QFETCH(QString, texto);
    pagarParte(2, QStringLiteral("70"));
    // Only the receiving table loses the fee, so the payment fits the bill it was made on and
    // stops fitting only when the lines change tables.
    QVERIFY(m_db->exec(QStringLiteral("update mesa set taxaservico=1 where id_mesa=10")));
    if (como == QLatin1String("juntar")) {
        const ResultadoJuncao r = juntarMesas({20, 10});
        QCOMPARE(int(r.estado), int(ResultadoJuncao::AbaixoDoPago));
        QCOMPARE(textoJuncao(r), texto);
    } else {
        QStringList textos;
        moverItens(QStringLiteral("2"), QStringLiteral("1"), -1, &textos);
        // The last box holds the refusal, after the question. value() gives an empty string for a
        // position outside the list, so an early failure in moverItens() ends in a failed
        // comparison and not in a crash.
        QCOMPARE(textos.value(textos.size() - 1), texto);
    }
    QCOMPARE(linhasDe(200), QStringLiteral("1,2"));
    QCOMPARE(linhasDe(100), QString());
    QCOMPARE(pago(QStringLiteral("id_pedido=200")), 70.0);
    // Zero means the occupancy is still open; a closing stores a time here.
    QCOMPARE(m_db->valor(QStringLiteral("select fechamento_mesa from mesa where id_mesa=20"))
                 .toLongLong(),
             0LL);
}

void TstJuncaoPagamentos::outraEstacao_data()
{
    // Split at each semicolon before running, so no statement may contain one inside a text.
    QTest::addColumn<QString>("escrita");   // what the other station commits, the bill held
    QTest::addColumn<int>("idMesa");
    QTest::addColumn<int>("idPedido");
    QTest::addColumn<bool>("juntou");
    QTest::addColumn<double>("pagoNaMesa1");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("linhas");       // of the bill that has them after
    QTest::addColumn<QString>("fechamento");   // table 1's closing, when joined
    const QString naoFeito = QStringLiteral("\nAs mesas não foram juntadas: nada foi gravado.");
    // Refused, so the lines stay on order 200 and the 30.00 with them: nothing is paid on order
    // 100 and table 1 isn't closed afterwards.
    QTest::newRow("fecha a mesa 1")
        << "update pedido set status=16 where id_pedido=100;"
           "update mesa set fechamento_mesa=1773183000 where id_mesa=10"
        << 10 << 100 << false << 0.0
        << "Mesas não podem ser juntadas!\nMesa 1: A conta desta mesa já foi fechada em outra "
           "estação." + naoFeito
        << "1,2" << "";
    // 42.60 on top of the 30.00 already paid settles the whole 72.60, and the bill is closed in
    // the same write. The join must not take lines from a bill that is already settled.
    QTest::newRow("fecha a mesa 2 com o resto pago")
        << "insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa,"
           " data) values (200, 42.6, 0, 1, 0, 3, 1773183000);"
           "update pedido set status=16 where id_pedido=200;"
           "update mesa set fechamento_mesa=1773183000 where id_mesa=20"
        << 20 << 200 << false << 0.0
        << "Mesas não podem ser juntadas!\nMesa 2: A conta desta mesa já foi fechada em outra "
           "estação." + naoFeito
        << "1,2" << "";
    // The payment made during the wait has to travel too: 30.00 + 10.00 = 40.00, which leaves
    // 72.60 - 40.00 = 32.60 to pay.
    QTest::newRow("paga mais 10.00 na mesa 2")
        << "insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa,"
           " data) values (200, 10, 0, 1, 0, 3, 1773183000)"
        << 20 << 200 << true << 40.0
        << "Mesa 2 juntada à mesa 1: os itens estão na conta da mesa 1.\nO pagamento parcial de "
           "R$40.00 feito na mesa 2 passa a contar como já pago na conta da mesa 1."
        << "1,2" << "40.00|32.60";
    // 72.00 + 7.20 - 30.00
    QTest::newRow("lança 6.00 na mesa 1")
        << "insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora, qtde,"
           " preco, fracao) values (3, 100, 2, 1773183000, 1, 6, 1);"
           "update pedido set total=6 where id_pedido=100"
        << 10 << 100 << true << 30.0
        << "Mesa 2 juntada à mesa 1: os itens estão na conta da mesa 1.\nO pagamento parcial de "
           "R$30.00 feito na mesa 2 passa a contar como já pago na conta da mesa 1."
        << "1,2,3" << "30.00|49.20";
}

// The other station holds one of the bills when the join reaches it and
// commits once the join waits: the join then sees what it wrote.
void TstJuncaoPagamentos::outraEstacao()
{
    QFETCH(QString, escrita);
    QFETCH(int, idMesa);
    QFETCH(int, idPedido);
    QFETCH(bool, juntou);
    QFETCH(double, pagoNaMesa1);
    QFETCH(QString, texto);
    QFETCH(QString, linhas);
    QFETCH(QString, fechamento);
    pagarParte(2, QStringLiteral("30"));

    // The id of this test's own database session, handed to iniciar() so the other writer can tell
    // it apart.
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();
    // Works on the connection it is given, not on m_db, with copies of the row's values. It first
    // takes the bill as a station would and gives up unless it is open; a false result makes the
    // case fail as a broken setup.
    GravacaoConcorrente outra(*m_db, [=](QSqlDatabase &db) {
        if (QueryUtility::TravarContaMesa(idPedido, idMesa, db) != QueryUtility::ContaMesa::Aberta)
            return false;
        QSqlQuery q(db);
        for (const QString &sql : escrita.split(QLatin1Char(';')))
            if (!q.exec(sql))
                return false;
        return true;
    });
    // The writer must already hold the bill before the join starts, otherwise the two wouldn't
    // meet.
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));
    const ResultadoJuncao r = juntarMesas({20, 10});
    // Checked before the join's result, so a failure of the other writer isn't mistaken for a
    // wrong answer from the join.
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(textoJuncao(r), texto);
    QCOMPARE(r.estado == ResultadoJuncao::Juntou, juntou);
    // The lines end on order 100 after a join and remain on order 200 after a refusal.
    QCOMPARE(linhasDe(juntou ? 100 : 200), linhas);
    QCOMPARE(pago(QStringLiteral("id_pedido=100")), pagoNaMesa1);
    QCOMPARE(pagamentosSemConta(), 0);
    // Closing table 1 shows that the joined bill charges what the other station wrote as well.
    if (juntou)
        QCOMPARE(fechar(1), fechamento);
}

// A closing opened on table 2 before it was joined into table 1 says so, not
// that the bill was closed elsewhere, and writes nothing.
void TstJuncaoPagamentos::fechamentoDaMesaJuntada()
{
    pagarParte(2, QStringLiteral("30"));
    // Opened before the join on purpose: the dialog keeps showing a bill that loses its lines
    // while it is on screen.
    std::unique_ptr<FechamentoTeste> d = abrirConta(2);
    QVERIFY(d);
    QCOMPARE(juntarMesas({20, 10}).estado, ResultadoJuncao::Juntou);
    escolherFormaPagamento(d.get(), 4);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicarBotao(d.get(), "pushButton_fecharconta");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!d->getContaFechada());
    const QString texto = driver.textos().join(QLatin1Char('\n'));
    QVERIFY2(texto.contains(QStringLiteral("A conta desta mesa foi juntada à mesa 1: os itens e "
                                           "o que já foi pago estão na conta dela.")),
             qPrintable(texto));
    // Both messages are about a bill that can no longer be closed here, but this one would send
    // the cashier looking for a closing that never happened.
    QVERIFY2(!texto.contains(QStringLiteral("fechada em outra estação")), qPrintable(texto));
    // The total shows that the refused closing added no payment; the next check shows that the
    // 30.00 is on table 1's order.
    QCOMPARE(pago(), 30.0);
    QCOMPARE(pago(QStringLiteral("id_pedido=100")), 30.0);
}

// Creates the application and runs the private slots as tests. The .moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstJuncaoPagamentos)
#include "tst_juncaopagamentos.moc"
