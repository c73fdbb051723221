// A table's bill between stations: the waiter's station launches drinks on
// table 2 (one launch committed, one in flight) while this station clicks the
// table or closes its "Comanda" dialog, and another cashier's bill dialog
// closes the bill. Every write of the total holds the bill as the closing
// does, and the closing charges the lines: payments are the lines plus
// service. The "Comanda" dialog closed over a bill closed elsewhere leaves it
// closed and paid.

#include "data/queryutility_mesas.h"
#include "payments/fechamentoconta.h"
#include "support/fechamentofixture.h"
#include "support/gravacaoconcorrente.h"
#include "support/mesasvenda.h"
#include "support/modaldriver.h"
#include "support/vendateste.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

namespace {

// What this station does while the second launch is in flight. A click or
// a closed "Comanda" dialog writes the total only where it disagrees with the
// lines: before the launch a write that did not hold the bill left it at
// 90.00 against 96.00 of lines.
enum Acao {
    Clique,        // clicks the table in the list, which still shows 66.00
    Comanda,       // opens and closes the "Comanda" dialog of comanda 101
    TotalVelho     // none: the total was left behind at 96.00 before the dialog opened
};

// The waiter's launch of `qtde` drinks at 6.00 on table 2, written as the
// sales screen writes it: the bill held, its total added to.
GravacaoConcorrente::Gravar lancar(int qtde, int hora)
{
    return [=](QSqlDatabase &db) {
        double total = 0;
        QSqlQuery q(db);
        return QueryUtility::TravarTotalContaMesa(700, 70, &total, db)
                   == QueryUtility::ContaMesa::Aberta
               && q.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora,"
                                        " qtde, obs, preco, fracao, comanda, id_usuario) values"
                                        " (700, 5, %1, %2, '', 6, 1, 101, 3)")
                             .arg(hora)
                             .arg(qtde))
               && q.exec(QStringLiteral("update pedido set total=%1 where id_pedido=700")
                             .arg(total + qtde * 6.0, 0, 'f', 2));
    };
}

} // namespace

class TstVendaMesasConcorrente : public TesteMesasVenda
{
    Q_OBJECT
private slots:
    void lancamentoEmCurso_data();
    void lancamentoEmCurso();
    void comandaSobreContaFechada();
    void cliqueSemEsperarConta();

private:
    // Another cashier's bill dialog on table 2 as the list now has it.
    std::unique_ptr<FechamentoTeste> abrirConta(QSqlQueryModel *lista);
    // status|total|discount|voucher|service|payment kind|cashier, then the
    // sum of the payments and the count of lines.
    QString pedido();
};

std::unique_ptr<FechamentoTeste> TstVendaMesasConcorrente::abrirConta(QSqlQueryModel *lista)
{
    QueryUtility::LerMesas(nullptr, lista, 0);
    int linha = -1;
    for (int r = 0; r < lista->rowCount(); ++r) {
        if (lista->index(r, ColunaFechamento::Mesas::NumMesa).data().toInt() == 2)
            linha = r;
    }
    auto d = std::make_unique<FechamentoTeste>();
    d->IniciarTela(linha, lista, TipoFechamento::Mesa, 0, 0, QString(), false);
    d->show();
    return d;
}

QString TstVendaMesasConcorrente::pedido()
{
    return m_db
        ->valor("select concat_ws('|', status, total, desconto, voucher, servico, pagamento,"
                " id_caixa, (select coalesce(sum(valor), 0) from formapagto f where"
                " f.id_pedido=p.id_pedido), (select count(*) from pedido_detalhe d where"
                " d.id_pedido=p.id_pedido)) from pedido p where id_pedido=700")
        .toString();
}

void TstVendaMesasConcorrente::lancamentoEmCurso_data()
{
    QTest::addColumn<int>("acao");
    QTest::addColumn<QString>("antes");   // the total the dialog charged from

    QTest::newRow("clique na mesa") << int(Clique) << "66.00";
    QTest::newRow("comanda fechada") << int(Comanda) << "66.00";
    QTest::newRow("total deixado para trás") << int(TotalVelho) << "96.00";
}

// A bill of 66.00 (fee 10 %): 30.00 committed, 12.00 in flight.
void TstVendaMesasConcorrente::lancamentoEmCurso()
{
    QFETCH(int, acao);
    QFETCH(QString, antes);

    auto v = abrir();
    QVERIFY(m_db->exec("update pedido set desconto=0, voucher=0 where id_pedido=700"));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    clicarLinhaMesa(v.get(), linhaDoItem(v->modelItensMesa, "Refrigerante"));
    QCOMPARE(v->comandaSel, 101);

    QSqlQueryModel lista;
    std::unique_ptr<FechamentoTeste> d;
    if (acao != TotalVelho)
        d = abrirConta(&lista);

    GravacaoConcorrente primeira(*m_db, lancar(5, 2000));
    QVERIFY2(primeira.iniciar() && primeira.terminar(), qPrintable(primeira.erro()));
    if (acao != TotalVelho)
        QVERIFY(m_db->exec("update pedido set total=90 where id_pedido=700"));
    const qlonglong sessao = m_db->valor("select connection_id()").toLongLong();
    GravacaoConcorrente segunda(*m_db, lancar(2, 2001));
    QVERIFY2(segunda.iniciar(acao == TotalVelho ? 0 : sessao), qPrintable(segunda.erro()));
    ModalDriver driver;
    switch (acao) {
    case Clique:
        clicarMesa(v.get(), 1);
        break;
    case Comanda:
        driver.responderDialogo([](QWidget *w) { w->close(); });
        clicarBotao(v.get(), "pushButton_comanda");
        break;
    default:
        // A write that did not hold the bill left the total behind its lines.
        QVERIFY(m_db->exec("update pedido set total=96 where id_pedido=700"));
        d = abrirConta(&lista);
        break;
    }
    QVERIFY2(driver.aguardar(20000) && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(segunda.terminar(), qPrintable(segunda.erro()));
    QCOMPARE(pedido(), acao == TotalVelho ? QString("1|96.00|0.00|0.00|0.00|0|0|0.00|6")
                                          : QString("1|108.00|0.00|0.00|0.00|0|0|0.00|6"));

    // The bill dialog charged from what it read: refused once with the
    // lines' figures, then closed on them.
    ModalDriver fechamento;
    fechamento.responder(QMessageBox::Ok);
    escolherFormaPagamento(d.get(), 4);
    clicarBotao(d.get(), "pushButton_fecharconta");
    QVERIFY2(fechamento.aguardar() && fechamento.ok(), qPrintable(fechamento.relatorio()));
    QCOMPARE(fechamento.textos(),
             QStringList{QStringLiteral("Outra estação lançou itens nesta conta: o total passou "
                                        "de R$%1 para R$108.00.\nA conta não foi fechada: nada "
                                        "foi gravado. A tela mostra a conta como está agora: "
                                        "confira-a e escolha a forma de pagamento de novo.")
                             .arg(antes)});
    escolherFormaPagamento(d.get(), 4);
    clicarBotao(d.get(), "pushButton_fecharconta");
    QTRY_VERIFY_WITH_TIMEOUT(d->getContaFechada(), 5000);
    QVERIFY2(fechamento.ok(), qPrintable(fechamento.relatorio()));
    QCOMPARE(pedido(), QString("16|108.00|0.00|0.00|10.80|4|3|118.80|6"));
}

// Another station closes and is paid for the bill while this station's
// "Comanda" dialog is open: closing the dialog leaves the bill as it was
// closed, its service fee and payment kept.
void TstVendaMesasConcorrente::comandaSobreContaFechada()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    clicarLinhaMesa(v.get(), linhaDoItem(v->modelItensMesa, "Refrigerante"));
    const QString fechado = QStringLiteral("16|66.00|2.00|1.50|6.60|1|3|72.60|4");
    QString durante;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        GravacaoConcorrente outra(*m_db, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            return QueryUtility::TravarContaMesa(700, 70, db) == QueryUtility::ContaMesa::Aberta
                   && q.exec("update pedido set status=16, servico=6.6, pagamento=1, id_caixa=3,"
                             " user_caixa='caio' where id_pedido=700")
                   && q.exec("insert into formapagto (id_pedido, valor, modopagto) values"
                             " (700, 72.60, 1)")
                   && q.exec("update mesa set fechamento_mesa=5, block=1 where id_mesa=70");
        });
        if (outra.iniciar() && outra.terminar())
            durante = pedido();
        w->close();
    });
    clicarBotao(v.get(), "pushButton_comanda");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(durante, fechado);
    QCOMPARE(pedido(), fechado);
    QCOMPARE(m_db->valor("select fechamento_mesa from mesa where id_mesa=70").toInt(), 5);
}

// Another station holds the bill (its closing in the fiscal device's pause):
// a click on the table, whose total agrees with its lines, writes nothing and
// so never waits on it. The list shows the bill as last committed.
void TstVendaMesasConcorrente::cliqueSemEsperarConta()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    GravacaoConcorrente lancamento(*m_db, lancar(5, 2000));
    QVERIFY2(lancamento.iniciar() && lancamento.terminar(), qPrintable(lancamento.erro()));
    const QString nome = m_db->abrirOutraConexao(QStringLiteral("conta_presa"));
    QVERIFY(!nome.isEmpty());
    {
        QSqlDatabase outra = QSqlDatabase::database(nome);
        QVERIFY(outra.transaction());
        QCOMPARE(QueryUtility::TravarContaMesa(700, 70, outra), QueryUtility::ContaMesa::Aberta);
        QCOMPARE(v->modelMesas->index(1, 5).data().toDouble(), 66.0);
        clicarMesa(v.get(), 1);
        QCOMPARE(v->modelMesas->index(1, 5).data().toDouble(), 96.0);
        QCOMPARE(pedido(), QString("1|96.00|2.00|1.50|0.00|0|0|0.00|5"));
        outra.rollback();
    }
    QSqlDatabase::removeDatabase(nome);
}

QTEST_MAIN(TstVendaMesasConcorrente)
#include "tst_vendamesasconcorrente.moc"
