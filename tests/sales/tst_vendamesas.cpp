// The sales screen's tables tab: the open tables, a table's lines, the total
// check, reopening, clearing and the bill of a table with the real dialog.

#include "core/globais.h"
#include "data/queryutility_mesas.h"
#include "sales/venda.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/mesasvenda.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/vendateste.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

// Most tests follow the same path: abrir() gives the screen, "Ler Mesas" fills modelMesas, and a
// click on a row chooses the table. The checks rely on two open tables: row 0 is table 1,
// occupancy 71, with its bill printed; row 1 is table 2, occupancy 70, whose order 700 has four
// lines worth 66. Reading must come before clicking, since the rows exist only after it.
class TstVendaMesas : public TesteMesasVenda
{
    Q_OBJECT
private slots:
    void lista();
    void escolhaDaMesa();
    void conferirTotal_data();
    void conferirTotal();
    void fecharConta();
    void fecharContaSemEscolha();
    void reabrir();
    void reabrirContaFechadaEmCurso();
    void apagar_data();
    void apagar();
    void apagarFalha();
};

// "Ler Mesas": open tables only, in number order, with the bill state and the
// table's name; the ids and the tax number hidden.
void TstVendaMesas::lista()
{
    auto v = abrir();
    auto *detalhe = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    // A stale row is planted in the detail grid, so that the checks at the end prove that reading
    // the tables empties it.
    detalhe->setRowCount(2);
    detalhe->setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
    clicarBotao(v.get(), "pushButton_lermesas");
    QSqlQueryModel *m = v->modelMesas;
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 1).data().toInt(), 1);
    QCOMPARE(m->index(0, 8).data().toString(), QString("Ana"));
    // FECHADA here means that the bill is printed, not that the table is closed: a closed table
    // would not be in the list at all.
    QCOMPARE(m->index(0, 10).data().toString(), QString("FECHADA"));
    QCOMPARE(m->index(1, 1).data().toInt(), 2);
    QCOMPARE(m->index(1, 3).data().toInt(), 3);
    QCOMPARE(m->index(1, 5).data().toDouble(), 66.0);
    QCOMPARE(m->index(1, 9).data().toDouble(), 1.5);
    QCOMPARE(m->index(1, 10).data().toString(), QString("ABERTA"));
    QCOMPARE(m->index(1, 11).data().toString(), QString("Varanda"));
    const QStringList titulos{"Mesa", "Abertura", "Pessoas", "Total\n(R$)", "Desconto\n(R$)",
                              "Nome", "Voucher"};
    // Paired by position with titulos: colunas[3] is 5, so model column 5 must be headed
    // "Total\n(R$)". Both lists have to change together.
    const QList<int> colunas{1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < colunas.size(); ++i)
        QCOMPARE(m->headerData(colunas[i], Qt::Horizontal).toString(), titulos[i]);
    for (int c : {0, 4, 7})
        QVERIFY(tabelaMesas(v.get())->isColumnHidden(c));
    QCOMPARE(detalhe->rowCount(), 0);
    QVERIFY(!detalhe->item(0, 0));
}

// A click on a table keeps its row and ids and draws its lines; a click on a
// line takes its comanda.
void TstVendaMesas::escolhaDaMesa()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    // A leftover comanda, so that the 0 expected below shows that the click on a table resets it.
    v->comandaSel = 7;
    clicarMesa(v.get(), 1);
    QCOMPARE(v->linhaMesa, 1);
    QCOMPARE(v->idMesaSel, 70);
    QCOMPARE(v->idPedidoMesa, 700);
    QCOMPARE(v->comandaSel, 0);
    auto *detalhe = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    QCOMPARE(detalhe->rowCount(), 4);
    // The first line is one half of a split pizza, so its text starts with the fraction.
    QVERIFY(detalhe->item(0, 2)->text().startsWith(QLatin1String("1/2 ")));
    // The split pizza is worth its dearest flavour once: the stored 66 stands.
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 66.0);

    auto *vista = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    emit vista->clicked(vista->model()->index(3, 2));
    QCOMPARE(v->comandaSel, 101);
    emit vista->clicked(vista->model()->index(0, 2));
    QCOMPARE(v->comandaSel, 0);
}

void TstVendaMesas::conferirTotal_data()
{
    QTest::addColumn<double>("gravado");
    QTest::addColumn<bool>("corrigido");
    // The lines are worth 66. One cent either way already counts as a difference, so there is no
    // tolerance to hide behind; 106 is 40 too much, the price of the flavours that the rule leaves
    // out.
    QTest::newRow("igual") << 66.0 << false;
    QTest::newRow("um centavo acima") << 66.01 << true;
    QTest::newRow("um centavo abaixo") << 65.99 << true;
    QTest::newRow("soma das linhas") << 106.0 << true;   // every flavour at full price
}

// The stored total against the value of the lines by the order-total rule.
void TstVendaMesas::conferirTotal()
{
    QFETCH(double, gravado);
    QFETCH(bool, corrigido);
    auto v = abrir();
    // Written before the list is read, so the model carries the wrong total when the table is
    // clicked. The number is formatted with two decimals and a point, 66.01 for instance, as SQL
    // needs.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=%1 where id_pedido=700")
                           .arg(gravado, 0, 'f', 2)));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 66.0);
    // The list was read again when the click corrected the total.
    QCOMPARE(v->modelMesas->index(1, 5).data().toDouble(), 66.0);

    // The click has already put the total right, so the wrong value is stored again to test the
    // method by itself. Its result tells whether it had to correct: false for 66.00, true for
    // 66.01.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set total=%1 where id_pedido=700")
                           .arg(gravado, 0, 'f', 2)));
    QCOMPARE(v->conferirTotalMesa(double(gravado), 700, v->modelItensMesa), corrigido);
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(),
             corrigido ? 66.0 : gravado);
}

// A total changed elsewhere: the first double-click puts it right, the next
// opens the bill, which the cashier closes with a cheque.
void TstVendaMesas::fecharConta()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // Changed after the click, because a click would correct it at once. Reading the list again
    // then shows 99 without touching the order, and the difference is left for the double-click to
    // find.
    QVERIFY(m_db->exec("update pedido set total=99 where id_pedido=700"));
    clicarBotao(v.get(), "pushButton_lermesas");
    // Selecting a single index leaves exactly one cell chosen, which the double-click demands.
    tabelaMesas(v.get())->selectionModel()->select(v->modelMesas->index(1, 1),
                                             QItemSelectionModel::ClearAndSelect);
    {
        // This driver has its own block, so its titles and texts cover the first double-click only
        // and it is gone before the next driver is made.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        duploCliqueMesa(v.get(), 1);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Fechar Mesas"});
        QCOMPARE(driver.textos(), QStringList{"Valores Atualizados!"});
    }
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 66.0);

    // The cell is chosen again instead of counting on the selection to outlast the correction.
    tabelaMesas(v.get())->selectionModel()->select(v->modelMesas->index(1, 1),
                                             QItemSelectionModel::ClearAndSelect);
    ModalDriver driver;
    QString classe, mesa;
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        mesa = w->findChild<QLabel *>("label_nummesa")->text();
        escolherFormaPagamento(w, 4);
        // The zero timer puts the click off until this handler has returned and the event loop
        // runs again. With w as its context, the timer is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, w, [w] { clicarBotao(w, "pushButton_fecharconta"); });
    });
    duploCliqueMesa(v.get(), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QString("FechamentoConta"));
    QCOMPARE(mesa, QString("2"));
    // Closing shows in both records: the order takes status 16 and the occupancy gets a closing
    // time above 0. The table then leaves the list, so only table 1 remains.
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=700").toInt(), 16);
    QVERIFY(m_db->valor("select fechamento_mesa from mesa where id_mesa=70").toLongLong() > 0);
    QCOMPARE(v->modelMesas->rowCount(), 1);
    QCOMPARE(v->modelMesas->index(0, 1).data().toInt(), 1);
}

// The double-click needs exactly one chosen cell, and tables to close.
void TstVendaMesas::fecharContaSemEscolha()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // Selecting the whole row chooses several cells of the same table, so the rule of one cell
    // fails although only one table is meant.
    tabelaMesas(v.get())->selectRow(1);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        duploCliqueMesa(v.get(), 1);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Fechar conta"});
        QCOMPARE(driver.textos(), QStringList{"Favor Selecionar uma mesa!"});
    }
    // Every open table is closed in the database and the model is emptied, so there is nothing to
    // bill on either side. No row is left to double-click, hence the signal with an invalid index.
    QVERIFY(m_db->exec("update mesa set fechamento_mesa=1 where abertura_mesa>0"));
    v->modelMesas->clear();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    emit tabelaMesas(v.get())->doubleClicked(QModelIndex());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Fechar Mesas"});
    QCOMPARE(driver.textos(), QStringList{"Não temos mesas com conta em aberto!"});
}

// "Reabrir Mesa" opens a printed bill again, for one chosen table only.
void TstVendaMesas::reabrir()
{
    auto v = abrir();
    // Both flags are raised first, so that "0|0|0" at the end proves that reopening resets them
    // along with block.
    QVERIFY(m_db->exec("update mesa set taxaservico=1, couvert=1 where id_mesa=71"));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 0);
    tabelaMesas(v.get())->selectRow(0);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicarBotao(v.get(), "pushButton_reabrirMesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Reabrir Mesa"});
        QCOMPARE(driver.textos(), QStringList{"Selecione somente uma mesa!"});
    }
    QCOMPARE(m_db->valor("select block from mesa where id_mesa=71").toInt(), 1);

    // The click replaces the row selection with one that the button accepts, so this time the
    // question is reached. Answering "Não" must leave block at 1.
    clicarMesa(v.get(), 0);
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Não"));
        clicarBotao(v.get(), "pushButton_reabrirMesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_db->valor("select block from mesa where id_mesa=71").toInt(), 1);

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicarBotao(v.get(), "pushButton_reabrirMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma?"});
    QCOMPARE(m_db->valor("select concat_ws('|', block, taxaservico, couvert) from mesa"
                         " where id_mesa=71").toString(),
             QString("0|0|0"));
    // The list shows the new state without another press of "Ler Mesas".
    QCOMPARE(v->modelMesas->index(0, 10).data().toString(), QString("ABERTA"));
}

// Another station closes the printed bill while "Reabrir Mesa" waits on it:
// the closed bill keeps what its closing wrote.
void TstVendaMesas::reabrirContaFechadaEmCurso()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 0);
    const int pedido = m_db->valor("select id_pedido from pedido where id_mesa=71").toInt();
    // connection_id() answers for the connection that runs the query, so this number identifies
    // the session of m_db to the concurrent writer.
    const qlonglong sessao = m_db->valor("select connection_id()").toLongLong();
    // The other station works on the connection it is handed, not on m_db. It must first lock the
    // bill and find it open; the && chain stops at the first step that fails and returns false.
    // The order id is captured by value.
    GravacaoConcorrente outra(*m_db, [pedido](QSqlDatabase &db) {
        QSqlQuery q(db);
        return QueryUtility::TravarContaMesa(pedido, 71, db) == QueryUtility::ContaMesa::Aberta
               && q.exec(QStringLiteral("update pedido set status=16 where id_pedido=%1")
                             .arg(pedido))
               && q.exec("update mesa set fechamento_mesa=5, taxaservico=1 where id_mesa=71");
    });
    // Started before the button is pressed, so that the other station gets to the bill first.
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));

    ModalDriver driver;
    // Two answers in the order the boxes come: the confirmation, then the notice that the table
    // was not reopened.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), "pushButton_reabrirMesa");
    // Up to 20 seconds, as the reopening has to wait for the other station's write.
    QVERIFY2(driver.aguardar(20000) && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Reabrir Mesa"));
    QCOMPARE(driver.textos().last(),
             QStringLiteral("A conta desta mesa já foi fechada em outra estação.\nA mesa não foi "
                            "reaberta: nada foi gravado."));
    // What the other station wrote stands: service flag 1 and closing time 5, with block still 1.
    // A reopening would have set the first two to 0.
    QCOMPARE(m_db->valor("select concat_ws('|', block, taxaservico, fechamento_mesa) from mesa"
                         " where id_mesa=71").toString(),
             QString("1|1|5"));
}

void TstVendaMesas::apagar_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("tag48");
    QTest::addColumn<QString>("senha");   // typed by bia, the manager; empty: not asked
    QTest::addColumn<bool>("apaga");
    QTest::addColumn<QStringList>("caixas");   // boxes before the confirmation
    // The password is asked of a cashier, type 4, only when the tag is exactly "SIM"; "sim" and an
    // empty tag go straight to the confirmation. Type 5 is 1 + 4, admin and cashier together, and
    // the admin part spares the password. Types 64 and 16 are refused without any box.
    QTest::newRow("admin sem senha") << 1 << "SIM" << "" << true << QStringList{};
    QTest::newRow("caixa com senha do gerente") << 4 << "SIM" << "gerente1" << true
                                                << QStringList{};
    // A wrong password brings two notices, one after the other, and no confirmation follows.
    QTest::newRow("caixa com senha errada")
        << 4 << "SIM" << "errada" << false
        << QStringList{"Senha Incorreta", "Senha Incorreta ou Usuário não permitido"};
    QTest::newRow("caixa, tag em minúsculas") << 4 << "sim" << "" << true << QStringList{};
    QTest::newRow("caixa sem tag") << 4 << "" << "" << true << QStringList{};
    QTest::newRow("admin e caixa") << 5 << "SIM" << "" << true << QStringList{};
    QTest::newRow("garçom") << 64 << "" << "" << false << QStringList{};
    QTest::newRow("entregador") << 16 << "SIM" << "" << false << QStringList{};
}

// "Apagar Mesa": who may, the manager's password, and the table cleared and
// given a fresh unopened occupancy; a second press has no table left.
void TstVendaMesas::apagar()
{
    QFETCH(int, tipo);
    QFETCH(QString, tag48);
    QFETCH(QString, senha);
    QFETCH(bool, apaga);
    QFETCH(QStringList, caixas);
    auto v = abrir();
    QVERIFY(gravarConfigTeste(*m_db, 48, tag48));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // Set once the screen is open and the table chosen, just before the button that depends on it
    // is pressed.
    gTipoUsuario = tipo;
    {
        ModalDriver driver;
        // Answers are registered in the order the dialogs appear: password, refusal notices,
        // confirmation, result. For the waiter nothing is registered and the list of texts must
        // come out empty.
        if (!senha.isEmpty())
            driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
        for (int i = 0; i < caixas.size(); ++i)
            driver.responder(QMessageBox::Ok);
        if (apaga) {
            driver.responderTexto(QStringLiteral("Sim"));
            driver.responder(QMessageBox::Ok);
        }
        clicarBotao(v.get(), "pushButton_apagarMesa");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QStringList textos = caixas;
        if (apaga)
            textos << "Confirma Apagar mesa?" << "Mesa Apagada!";
        QStringList vistos = driver.textos();
        vistos.removeAll(QString());   // the password dialog
        QCOMPARE(vistos, textos);
    }
    QCOMPARE(m_db->contar("mesa", "id_mesa=70"), apaga ? 0 : 1);
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), apaga ? 0 : 1);
    // The order's lines go with it: none is left without its order.
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=700"), apaga ? 0 : 4);
    // The fresh occupancy of table 2 has no opening time, so it is not an open table and the list
    // falls from two rows to one.
    QCOMPARE(v->modelMesas->rowCount(), apaga ? 1 : 2);
    if (!apaga)
        return;
    QCOMPARE(m_db->contar("mesa", "num_mesa=2 and abertura_mesa=0 and fechamento_mesa=0"), 1);
    // The subquery has to give a single value, so this also relies on table 2 having one occupancy
    // row and no leftover of the old one.
    QCOMPARE(m_db->contar("pedido", "id_mesa=(select id_mesa from mesa where num_mesa=2)"
                                    " and total=0 and status=0"),
             1);
    QCOMPARE(v->idMesaSel, 0);
    QCOMPARE(v->idPedidoMesa, 0);

    // Pressed again with a cell still selected but the table gone: nothing else
    // is cleared or reopened.
    gTipoUsuario = 1;
    // Row 0 is now table 1. The cell is selected through the selection model, without a click, so
    // idMesaSel stays 0 and the press must be refused instead of clearing table 1.
    tabelaMesas(v.get())->selectionModel()->select(v->modelMesas->index(0, 1),
                                             QItemSelectionModel::ClearAndSelect);
    // Counted before the press, to show that it neither removes nor adds an occupancy.
    const int linhas = m_db->contar("mesa");
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), "pushButton_apagarMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Apagar mesas"});
    QCOMPARE(driver.textos(), QStringList{"Selecione somente uma mesa!"});
    QCOMPARE(m_db->contar("mesa"), linhas);
    QCOMPARE(m_db->contar("mesa", "id_mesa=71"), 1);
}

// Clearing is all or nothing.
void TstVendaMesas::apagarFalha()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // The trigger makes any insert into pedido fail. Clearing needs one for the order of the fresh
    // occupancy, so the operation breaks partway and has to undo the rest.
    QVERIFY(m_f.gatilhos()->criar(QStringLiteral("pedido"), QStringLiteral("before insert")));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), "pushButton_apagarMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QString("Erro ao apagar Mesa!"));
    QCOMPARE(driver.titulos().last(), QString("Apagar mesas"));
    QCOMPARE(m_db->contar("mesa", "id_mesa=70"), 1);
    QCOMPARE(m_db->contar("pedido", "id_pedido=700"), 1);
    QCOMPARE(m_db->contar("pedido_detalhe", "id_pedido=700"), 4);
    // One row for table 2 means that the old occupancy is back and no fresh one was left beside
    // it.
    QCOMPARE(m_db->contar("mesa", "num_mesa=2"), 1);
    // The selection also survives, whereas a successful clearing sets it to 0.
    QCOMPARE(v->idMesaSel, 70);
}

QTEST_MAIN(TstVendaMesas)
#include "tst_vendamesas.moc"
