// The sales screen's tables tab actions: editing and deleting a table's
// lines with the real line dialog, and the comanda, table move, item move and
// cashback buttons.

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

#include <QComboBox>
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

// Drives the sales screen against a test database and checks both what is stored and what the
// screen then shows. Tests open the screen, press "pushButton_lermesas" to fill the table list,
// usually click a row, then double-click a line or press a button. The answers to the dialogs are
// queued in a ModalDriver before that last step, and driver.ok() is checked before the results.
// Most work on order 700 of table number 2 (id 70, list row 1), which starts with four lines and a
// total of 66.00. The _data slots feed the test of the same name.
class TstVendaMesasAcoes : public TesteMesasVenda
{
    Q_OBJECT
private slots:
    void alterarItem_data();
    void alterarItem();
    void alterarItemFalha();
    void alterarItemContaFechadaEmCurso();
    void alterarItemPermissao_data();
    void alterarItemPermissao();
    void apagarItem();
    void apagarUltimoItem();
    void comanda();
    void semUmaMesa_data();
    void semUmaMesa();
    void mudarMesa();
    void moverItens();
    void cashback();

private:
    QString linhasPedido();
};

// Puts the lines of order 700 into one string, such as "1:1.000:|5:2.000:gelado", so a single
// compare covers items, quantities and notes. Ordering by id_pedidodetalhe keeps the text stable
// between runs. A line whose obs is null would drop out of the string, since concat gives null and
// group_concat skips nulls.
QString TstVendaMesasAcoes::linhasPedido()
{
    return m_db->valor("select group_concat(concat(id_cardapio, ':', qtde, ':', obs)"
                       " order by id_pedidodetalhe separator '|') from pedido_detalhe"
                       " where id_pedido=700")
        .toString();
}


void TstVendaMesasAcoes::alterarItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("alteracao");   // quantOrg|quantFinal|saldo|idPreco|precoUnit|valorAlt
    QTest::newRow("pizza de dois sabores")
        << "Calabresa" << 2 << "sem cebola"
        << "1:2.000:sem cebola|2:2.000:sem cebola|4:2.000:sem cebola|5:2.000:" << "120.00"
        << "1|2|1|1|40.00|40.00";
    // The border goes from 1 to 3 while the flavours stay at 1: 2 more at 4.00 is 8.00, and 66.00
    // + 8.00 = 74.00.
    QTest::newRow("só a borda") << "Borda Catupiry" << 3 << ""
                                << "1:1.000:|2:1.000:|4:3.000:|5:2.000:" << "74.00"
                                << "1|3|2|4|4.00|8.00";
    // The quantity stays at 2, so the balance and the value are 0 and the total remains 66.00, yet
    // a change record is still expected.
    QTest::newRow("só a observação") << "Refrigerante" << 2 << "gelado"
                                     << "1:1.000:|2:1.000:|4:1.000:|5:2.000:gelado" << "66.00"
                                     << "2|2|0|5|6.00|0.00";
}

// A main item's line takes its whole entry with it, any other line goes
// alone; the change is recorded and the order's total written from its lines,
// what else the bill holds kept.
void TstVendaMesasAcoes::alterarItem()
{
    QFETCH(QString, item);
    QFETCH(int, qtde);
    QFETCH(QString, obs);
    QFETCH(QString, linhas);
    QFETCH(QString, total);
    QFETCH(QString, alteracao);
    auto v = abrir();
    // Gives the bill a payment mark, couvert and service before the edit, so that the later
    // compare can tell values that were kept from values that were reset.
    QVERIFY(m_db->exec("update pedido set pagamento=1, couvert=3, servico=2 where id_pedido=700"));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    const int linha = linhaDoItem(v->modelItensMesa, item);
    QVERIFY(linha >= 0);
    ModalDriver driver;
    // The leading :: is required: inside this class a plain alterarItem would name the test slot,
    // not the helper that fills in the line dialog. The answer is queued first because the dialog
    // runs during the double click.
    driver.responderDialogo(::alterarItem(qtde, obs));
    duploCliqueLinhaMesa(v.get(), linha);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(linhasPedido(), linhas);
    // The total is compared without discount, voucher, service or couvert worked into it; those
    // stay in their own columns. The closing "|" stands for an empty user_caixa: concat_ws keeps
    // empty strings but skips nulls, so a null there would lose the separator and fail the
    // compare.
    QCOMPARE(m_db->valor("select concat_ws('|', total, desconto, voucher, servico, couvert,"
                         " pagamento, status, id_caixa, user_caixa) from pedido"
                         " where id_pedido=700").toString(),
             total + "|2.00|1.50|2.00|3.00|1|1|0|");
    QCOMPARE(m_db->contar("alteracao"), 1);
    QCOMPARE(m_db->valor("select concat_ws('|', quantOrg, quantFinal, saldo, idPreco, precoUnit,"
                         " valorAlt) from alteracao").toString(),
             alteracao);
    // The time is compared to the minute, leaving the seconds out. Both user columns are expected
    // to hold the same user, caio.
    QCOMPARE(m_db->valor("select concat_ws('|', userCaixa, userEntrada, item,"
                         " date_format(dataHora, '%Y-%m-%d %H:%i')) from alteracao").toString(),
             QStringLiteral("caio|caio|%1|2026-03-10 20:00").arg(item));
    // From here on the screen is checked: the list must show the new total in column 5 without
    // another press of the read button, the four lines must still be listed and no comanda may
    // stay selected.
    QCOMPARE(v->modelMesas->index(1, 5).data().toDouble(), total.toDouble());
    QCOMPARE(filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe")->rowCount(), 4);
    QCOMPARE(v->comandaSel, 0);
}

// The order's update fails: lines, order and change record stay as they were.
void TstVendaMesasAcoes::alterarItemFalha()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // The trigger is created after the table has been read, so it can only upset the save. It
    // makes the update of pedido fail, and the checks below then require that no line change or
    // change record outlives that failure.
    QVERIFY(m_f.gatilhos()->criar(QStringLiteral("pedido"), QStringLiteral("before update")));
    ModalDriver driver;
    driver.responderDialogo(::alterarItem(2, QString()));
    driver.responder(QMessageBox::Ok);
    duploCliqueLinhaMesa(v.get(), linhaDoItem(v->modelItensMesa, "Calabresa"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QString("Alterar itens na mesa"));
    QCOMPARE(driver.textos().last(), QString("Erro na gravação de dados!"));
    QCOMPARE(linhasPedido(), QString("1:1.000:|2:1.000:|4:1.000:|5:2.000:"));
    QCOMPARE(m_db->contar("alteracao"), 0);
    QCOMPARE(m_db->valor("select concat_ws('|', total, desconto, voucher) from pedido"
                         " where id_pedido=700").toString(),
             QString("66.00|2.00|1.50"));
}

// Another station closes the bill while the change waits on it: the closed
// bill keeps its lines and what its closing wrote.
void TstVendaMesasAcoes::alterarItemContaFechadaEmCurso()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // Taken through m_db to get the id of that database session, which iniciar() receives so that
    // the other writer can be timed against it.
    const qlonglong sessao = m_db->valor("select connection_id()").toLongLong();
    // The closing runs on the connection passed in, so the query is built on db; a bare QSqlQuery
    // would use the default connection. The && chain makes the closing depend on the bill being
    // locked and still open, and stops at the first statement that fails.
    GravacaoConcorrente outra(*m_db, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        return QueryUtility::TravarContaMesa(700, 70, db) == QueryUtility::ContaMesa::Aberta
               && q.exec("update pedido set status=16, servico=6.6 where id_pedido=700")
               && q.exec("update mesa set fechamento_mesa=5 where id_mesa=70");
    });
    // The other writer must be under way before the double click, or there would be no clash to
    // test. It is ended with terminar() once the dialogs are answered, and before the tables are
    // compared.
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));
    ModalDriver driver;
    driver.responderDialogo(::alterarItem(2, QString()));
    driver.responder(QMessageBox::Ok);
    duploCliqueLinhaMesa(v.get(), linhaDoItem(v->modelItensMesa, "Calabresa"));
    QVERIFY2(driver.aguardar(20000) && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(driver.titulos().last(), QString("Alterar itens na mesa"));
    QCOMPARE(driver.textos().last(),
             QString("A conta desta mesa já foi fechada em outra estação.\nO item não foi "
                     "alterado: nada foi gravado."));
    QCOMPARE(linhasPedido(), QString("1:1.000:|2:1.000:|4:1.000:|5:2.000:"));
    QCOMPARE(m_db->contar("alteracao"), 0);
    // Had the change to quantity 2 gone through, the total would be 120.00. Status 16 and service
    // 6.60 show that the other station's values were not overwritten.
    QCOMPARE(m_db->valor("select concat_ws('|', status, total, servico) from pedido"
                         " where id_pedido=700").toString(),
             QString("16|66.00|6.60"));
}

// Rows with a password expect the password dialog first. Rows without one expect either the line
// dialog straight away or, when altera is false, no dialog at all. The setting is matched by case:
// "SIM" makes the cashier ask for the manager's password, "sim" does not.
void TstVendaMesasAcoes::alterarItemPermissao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("tag48");
    QTest::addColumn<QString>("senha");   // typed by bia, the manager; empty: not asked
    QTest::addColumn<bool>("altera");
    QTest::newRow("caixa com senha do gerente") << 4 << "SIM" << "gerente1" << true;
    QTest::newRow("caixa com senha errada") << 4 << "SIM" << "errada" << false;
    QTest::newRow("caixa, tag em minúsculas") << 4 << "sim" << "" << true;
    QTest::newRow("admin") << 1 << "SIM" << "" << true;
    // 6 is the cashier's 4 plus 2: with both bits set the line dialog opens without a password,
    // even though the setting is "SIM".
    QTest::newRow("gerente e caixa") << 6 << "SIM" << "" << true;
    QTest::newRow("garçom") << 64 << "" << "" << false;
    QTest::newRow("operador") << 8 << "SIM" << "" << false;
}

void TstVendaMesasAcoes::alterarItemPermissao()
{
    QFETCH(int, tipo);
    QFETCH(QString, tag48);
    QFETCH(QString, senha);
    QFETCH(bool, altera);
    auto v = abrir();
    QVERIFY(gravarConfigTeste(*m_db, 48, tag48));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // The user type is changed after the screen is open and the table chosen, so it is the double
    // click that has to look at it.
    gTipoUsuario = tipo;
    ModalDriver driver;
    // The answers are queued in the order the dialogs appear. With the right password that is
    // password, then line dialog; with "errada" it is password, then the OK of the refusal, and
    // the line dialog must not follow.
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
    if (altera)
        driver.responderDialogo(::alterarItem(3, QString()));
    else if (!senha.isEmpty())
        driver.responder(QMessageBox::Ok);
    duploCliqueLinhaMesa(v.get(), linhaDoItem(v->modelItensMesa, "Refrigerante"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!altera && !senha.isEmpty()) {
        QCOMPARE(driver.titulos().last(), QString("Alterar itens na mesa"));
        QCOMPARE(driver.textos().last(), QString("Senha Incorreta"));
    }
    // Refused without a password, as for "garçom" and "operador": the double click is silently
    // ignored, so not even a message box may be on record.
    if (senha.isEmpty() && !altera)
        QVERIFY(driver.registros().isEmpty());
    QCOMPARE(m_db->valor("select qtde from pedido_detalhe where id_pedido=700 and id_cardapio=5")
                 .toDouble(),
             altera ? 3.0 : 2.0);
}

// Quantity 0 asks first; "Não" keeps the line.
void TstVendaMesasAcoes::apagarItem()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    const int linha = linhaDoItem(v->modelItensMesa, "Refrigerante");
    {
        // The block ends the first driver before a second one is created for the "Sim" round. The
        // row number can be used again because "Não" leaves the lines as they were.
        ModalDriver driver;
        driver.responderDialogo(::alterarItem(0, QString()));
        driver.responderTexto(QStringLiteral("Não"));
        duploCliqueLinhaMesa(v.get(), linha);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QString("Apagar item"));
        QCOMPARE(driver.textos().last(), QString("Confirma apagar Refrigerante?"));
    }
    QCOMPARE(linhasPedido(), QString("1:1.000:|2:1.000:|4:1.000:|5:2.000:"));
    QCOMPARE(m_db->contar("alteracao"), 0);

    ModalDriver driver;
    driver.responderDialogo(::alterarItem(0, QString()));
    driver.responderTexto(QStringLiteral("Sim"));
    duploCliqueLinhaMesa(v.get(), linha);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(linhasPedido(), QString("1:1.000:|2:1.000:|4:1.000:"));
    // The deleted line was 2 x 6.00, so 66.00 - 12.00 = 54.00. The change record carries the same
    // amount as a negative balance: 0 - 2 = -2, worth -12.00.
    QCOMPARE(m_db->valor("select total from pedido where id_pedido=700").toDouble(), 54.0);
    QCOMPARE(m_db->valor("select concat_ws('|', quantOrg, quantFinal, saldo, valorAlt)"
                         " from alteracao").toString(),
             QString("2|0|-2|-12.00"));
    // Other lines remain, so the table itself must survive the deletion.
    QCOMPARE(m_db->contar("mesa", "id_mesa=70"), 1);
}

// The table's only line deleted: the table is cleared and its number free again.
void TstVendaMesasAcoes::apagarUltimoItem()
{
    auto v = abrir();
    // Gives order 710, on table number 1 (id 71, list row 0), a single line of 1 x 6.00. As it is
    // written straight to the database, the order's total is set to 6 by hand, and both must be
    // there before the list is read.
    QVERIFY(m_db->exec("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs,"
                       " preco, fracao, comanda, id_usuario) values (710, 5, 3000, 1, '', 6, 1,"
                       " 0, 3)"));
    QVERIFY(m_db->exec("update pedido set total=6 where id_pedido=710"));
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 0);
    ModalDriver driver;
    driver.responderDialogo(::alterarItem(0, QString()));
    driver.responderTexto(QStringLiteral("Sim"));
    // This OK answers the "Mesa Apagada!" notice that follows the confirmation when the last line
    // goes.
    driver.responder(QMessageBox::Ok);
    duploCliqueLinhaMesa(v.get(), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QString("Apagar mesas"));
    QCOMPARE(driver.textos().last(), QString("Mesa Apagada!"));
    QCOMPARE(m_db->contar("mesa", "id_mesa=71"), 0);
    QCOMPARE(m_db->contar("pedido", "id_pedido=710"), 0);
    // Number 1 comes back as a different row: id 71 is gone, and a new table with zero opening and
    // closing times stands in its place, with an order of total 0.
    QCOMPARE(m_db->contar("mesa", "num_mesa=1 and abertura_mesa=0 and fechamento_mesa=0"), 1);
    QCOMPARE(m_db->contar("pedido", "id_mesa=(select id_mesa from mesa where num_mesa=1)"
                                    " and total=0"),
             1);
    // Only table 2 is left in the list, and the selected ids must be 0 so that later actions do
    // not point at the deleted table and order.
    QCOMPARE(v->modelMesas->rowCount(), 1);
    QCOMPARE(v->idMesaSel, 0);
    QCOMPARE(v->idPedidoMesa, 0);
}

// "Comanda" needs a line of a comanda; afterwards the order's total is its
// lines again, its discount and voucher kept.
void TstVendaMesasAcoes::comanda()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    {
        // A table is chosen but no line yet, so the button must answer with the notice instead of
        // opening the dialog.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        clicarBotao(v.get(), "pushButton_comanda");
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Comanda"});
        QCOMPARE(driver.textos(), QStringList{"Selecione mesa e linha da comanda!"});
    }
    auto *vista = filho<QTableWidget>(v.get(), "tableWidget_mesadetalhe");
    // Emits the view's clicked signal directly, without a mouse event, to choose the line whose
    // comanda the dialog should open.
    emit vista->clicked(vista->model()->index(linhaDoItem(v->modelItensMesa, "Refrigerante"), 0));
    // 80 is deliberately not the sum of the lines. The dialog below is closed without doing
    // anything, so finding 66.00 afterwards proves the total was worked out again from the lines.
    QVERIFY(m_db->exec("update pedido set total=80 where id_pedido=700"));
    ModalDriver driver;
    QString mesa, comanda;
    // The labels are copied out while the dialog is open and compared after it has closed, when
    // its widgets may no longer exist.
    driver.responderDialogo([&](QWidget *w) {
        mesa = w->findChild<QLabel *>("label_mesa")->text();
        comanda = w->findChild<QLabel *>("label_comanda")->text();
        w->close();
    });
    clicarBotao(v.get(), "pushButton_comanda");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(mesa, QString("Mesa: 2"));
    QCOMPARE(comanda, QString("Comanda 101"));
    QCOMPARE(v->comandaSel, 0);
    QCOMPARE(m_db->valor("select concat_ws('|', total, desconto, voucher) from pedido"
                         " where id_pedido=700").toString(),
             QString("66.00|2.00|1.50"));
    QCOMPARE(vista->rowCount(), 4);
}

// Both buttons share one test, differing in the title and text of the refusal.
void TstVendaMesasAcoes::semUmaMesa_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("mudar mesa") << "pushButton_mudarmesa" << "Mudar mesa" << "Selecione 1 mesa!";
    QTest::newRow("cashback") << "pushButton_cashbackMesa" << "Reabrir Mesa"
                              << "Selecione somente uma mesa!";
}

// A whole row selected is not one table: the dialog does not open.
void TstVendaMesasAcoes::semUmaMesa()
{
    QFETCH(QString, botao);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    // clicarMesa has already chosen a valid table; selecting the row then widens the selection to
    // several cells. The refusal must therefore come from the selection itself, not from a missing
    // table.
    tabelaMesas(v.get())->selectRow(1);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), qPrintable(botao));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
}

// "Mudar Mesa" takes one chosen table to a free one; the list follows.
void TstVendaMesasAcoes::mudarMesa()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    ModalDriver driver;
    QString origem;
    driver.responderDialogo([&](QWidget *w) {
        origem = w->findChild<QLabel *>("label_mesaorg")->text();
        auto *livres = w->findChild<QComboBox *>("comboBox_mesalivre");
        // findText gives -1 when "Mesa 3" is not offered, which would leave the box with no choice
        // and make the later checks fail.
        livres->setCurrentIndex(livres->findText(QStringLiteral("Mesa 3")));
        // The click on OK is put off until this handler has returned, because it leads to two more
        // message boxes that the driver must answer. Clicking here directly would keep the handler
        // busy while they wait. With w as context, the timer is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, w, [w] {
            QTest::mouseClick(w->findChild<QPushButton *>("pushButton_ok"), Qt::LeftButton);
        });
    });
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicarBotao(v.get(), "pushButton_mudarmesa");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(origem, QString("Mesa 2"));
    QCOMPARE(v->modelMesas->rowCount(), 2);
    // Row 1 now shows number 3 but still order 700: the order moves along with the table, and the
    // list keeps its two rows.
    QCOMPARE(v->modelMesas->index(1, 1).data().toInt(), 3);
    QCOMPARE(v->modelMesas->index(1, 4).data().toInt(), 700);
}

// "Mover Item" runs its dialog to the end before the list is read again.
void TstVendaMesasAcoes::moverItens()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    ModalDriver driver;
    QString classe;
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        // The note is changed while the dialog is open. It can appear in column 8 afterwards only
        // if the list is read again once the dialog has closed; an earlier read would still show
        // the old note.
        m_db->exec("update pedido set obsfinal='Outro' where id_pedido=700");
        w->close();
    });
    clicarBotao(v.get(), "pushButton_moveitem");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QString("MoveItem"));
    QCOMPARE(v->modelMesas->index(1, 8).data().toString(), QString("Outro"));
}

// "CashBack" is for one chosen table, whose number the dialog shows.
void TstVendaMesasAcoes::cashback()
{
    auto v = abrir();
    clicarBotao(v.get(), "pushButton_lermesas");
    clicarMesa(v.get(), 1);
    ModalDriver driver;
    QString titulo;
    driver.responderDialogo([&](QWidget *w) {
        titulo = w->findChild<QLabel *>("label")->text();
        w->close();
    });
    clicarBotao(v.get(), "pushButton_cashbackMesa");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The title must carry the table's number, 2, and not its id, 70.
    QCOMPARE(titulo, QString("Seleção de Clientes para CashBack (Mesa:2)"));
}

// Supplies main() and runs the private slots as tests. The .moc include after it is needed because
// the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstVendaMesasAcoes)
#include "tst_vendamesasacoes.moc"
