/*
 * Drives the MoveItem dialog as a user would and then reads the database to see what moved. A test
 * opens the dialog, picks an order on each side, and double-clicks a line to move its group or
 * presses a button to move everything. Expected message boxes are queued in a ModalDriver before
 * the action that opens them, because the action does not return until they are answered. init
 * rebuilds tables, orders and lines before each test, so the fixed ids and totals in the checks
 * hold from the start; the catalogue is inserted once. A second connection plays another station
 * changing data while the dialog is open.
 */
#include "app/login.h"
#include "core/globais.h"
#include "orders/moveitem.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Which of the dialog's two sides a helper acts on: Esquerda is the "origem" widgets and Direita
// the "destino" ones. The names of the widgets do not fix the direction of a move, as lines can go
// either way.
enum Lado { Esquerda, Direita };

} // namespace

class TstMoveItem : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void escolhaDasMesas();
    void mesaFechada_data();
    void mesaFechada();
    void mesmaMesaNosDoisLados();
    void duploCliqueMoveOGrupo();
    void duploCliqueParaEsquerda();
    void ultimoGrupoLiberaAMesa();
    void origemSoComLinhasSemValorFicaAberta();
    void moverTodos_data();
    void moverTodos();
    void semMesaNumLadoNadaMuda();
    void pedidoRemovidoPorMovimentoAnterior();
    void linhaLevadaPorOutraEstacaoFica();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();

private:
    void escolher(MoveItem &d, Lado lado, const QString &mesa);
    void duploClique(MoveItem &d, Lado lado, int linha);
    QTableView *tabela(MoveItem &d, Lado lado);
    QString linhasDe(int idPedido);
    QString pedido(int idPedido);
    QString estado();
};

// Fills the catalogue that init leaves alone. Menu 3 is of kind 4 and its only entry costs 0,
// which gives the tests lines that belong to a group but are worth nothing.
void TstMoveItem::initTestCase()
{
    QVERIFY2(abrirEstacaoComOutra(QStringLiteral("CAIXA1")), qPrintable(m_estacao->erro()));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1,1,'Calabresa'),(2,1,'Mussarela'),(3,1,'Borda'),(4,1,'Suco'),"
                       " (5,1,'Sem cebola')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',40),(2,2,1,'102',50),(3,3,1,'301',5),(4,4,1,'201',6),"
                       " (5,5,1,'900',0)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pizzas',1),(2,'Bordas',2),(3,'Observações',4)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,1,2),(3,2,3),(4,1,4),(5,3,5)"),
    }));
}

// Also runs before each data row. The triggers go first, since falhaDesfazTudo leaves one behind:
// it would make later moves fail, and two of its rows create one under the same name. Totals agree
// with the lines, so results can be worked out by hand: order 10 is 40 + 5 + 0 + 2 x 6 = 57. Only
// order 10 has a discount, service, voucher and the like, which shows whether a move carries them
// along.
void TstMoveItem::init()
{
    gComandaBase = 100;
    gLojaConfig = 0;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop trigger if exists falha_pedido"),
        QStringLiteral("drop trigger if exists falha_detalhe"),
        QStringLiteral("delete from pedido_detalhe"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from mesa"),
        // 5: a pizza with edge and note at 100, two juices at 200; 6: a pizza at 300;
        // 7: bill closed; 8: a juice at 400 and a free note at 500; 9: free.
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa,"
                       " num_pessoas, block) values (1,5,1000,0,2,0),(2,6,1100,0,3,0),"
                       " (3,7,1200,0,2,1),(4,8,1300,0,1,0),(5,9,0,0,0,0)"),
        QStringLiteral("insert into pedido (id_pedido, id_mesa, total, status, desconto, servico,"
                       " voucher, couvert, pagamento) values (10,1,57,2,3,4,1,2,1),"
                       " (11,2,50,1,0,0,0,0,0),(12,3,40,1,0,0,0,0,0),(13,4,6,1,0,0,0,0,0),"
                       " (14,5,0,0,0,0,0,0,0)"),
        QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio,"
                       " hora, qtde, preco, fracao) values (1,10,1,100,1,40,1),(2,10,3,100,1,5,1),"
                       " (3,10,5,100,1,0,1),(4,10,4,200,2,6,1),(5,11,2,300,1,50,1),"
                       " (6,12,1,350,1,40,1),(7,13,4,400,1,6,1),(8,13,5,500,1,0,1)"),
    }));
}

QTableView *TstMoveItem::tabela(MoveItem &d, Lado lado)
{
    return filho<QTableView>(&d, lado == Esquerda ? "tableView_origem" : "tableView_destino");
}

// Picks a table by its visible number. Setting the index from code does not emit activated, which
// Qt sends only for a user's choice, so it is emitted here by hand.
void TstMoveItem::escolher(MoveItem &d, Lado lado, const QString &mesa)
{
    auto *combo = filho<QComboBox>(&d, lado == Esquerda ? "comboBox_origem" : "comboBox_destino");
    const int i = combo->findText(mesa);
    QVERIFY2(i >= 0, qPrintable(mesa));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Sends the signal directly with an index in the given row, so the row needs no scrolling into
// view and no mouse position. The row counts from 0 in the grid as it is loaded at that moment.
void TstMoveItem::duploClique(MoveItem &d, Lado lado, int linha)
{
    QTableView *t = tabela(d, lado);
    emit t->doubleClicked(t->model()->index(linha, 4));
}

// Ids of the order's lines, sorted so that the text can be compared whole. An order without lines
// gives an empty string, because group_concat over no rows is null.
QString TstMoveItem::linhasDe(int idPedido)
{
    return m_db->valor(QStringLiteral("select group_concat(id_pedidodetalhe order by"
                                      " id_pedidodetalhe) from pedido_detalhe where id_pedido=%1")
                           .arg(idPedido)).toString();
}

// total:status:desconto:servico:voucher:couvert:pagamento
QString TstMoveItem::pedido(int idPedido)
{
    return m_db->valor(QStringLiteral("select concat_ws(':', total, status, desconto, servico,"
                                      " voucher, couvert, pagamento) from pedido where id_pedido=%1")
                           .arg(idPedido)).toString();
}

// A snapshot of tables, orders and lines as one text, taken before and after an action that must
// change nothing. It covers only the fields listed: a table's fechamento_mesa and block are not
// among them, nor are a line's quantity and price.
QString TstMoveItem::estado()
{
    return m_db->valor(QStringLiteral("select group_concat(concat_ws(':', id_mesa, num_mesa,"
                                      " abertura_mesa) order by id_mesa) from mesa")).toString()
        + QLatin1Char('|')
        + m_db->valor(QStringLiteral("select group_concat(concat_ws(':', id_pedido, id_mesa,"
                                     " total, status, desconto) order by id_pedido) from pedido"))
              .toString()
        + QLatin1Char('|')
        + m_db->valor(QStringLiteral("select group_concat(concat_ws(':', id_pedidodetalhe,"
                                     " id_pedido) order by id_pedidodetalhe) from pedido_detalhe"))
              .toString();
}

void TstMoveItem::escolhaDasMesas()
{
    MoveItem d;
    d.IniciarTela(m_login);
    QCOMPARE(d.windowTitle(), QStringLiteral("Mover Itens entre Mesas"));
    QVERIFY(d.windowFlags().testFlag(Qt::Window));
    QVERIFY(d.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    QVERIFY(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    for (const char *nome : {"comboBox_origem", "comboBox_destino"}) {
        auto *combo = filho<QComboBox>(&d, nome);
        QStringList textos;
        QStringList dados;
        for (int i = 0; i < combo->count(); ++i) {
            textos << combo->itemText(i);
            dados << combo->itemData(i).toString();
        }
        // Table 9 is free and is left out, although it has an order of its own. Table 7 is listed
        // even with its bill closed, and is refused only when chosen. Each entry carries its order
        // id as data, and the first entry carries 0 for no choice.
        QCOMPARE(textos, (QStringList{"Mesa/Comanda", "5", "6", "7", "8"}));
        QCOMPARE(dados, (QStringList{"0", "10", "11", "12", "13"}));
    }

    d.show();
    escolher(d, Esquerda, QStringLiteral("5"));
    QTableView *t = tabela(d, Esquerda);
    // The free note counts as a line: three at time 100 and one at 200.
    QCOMPARE(t->model()->rowCount(), 4);
    QStringList visiveis;
    for (int c = 0; c < t->model()->columnCount(); ++c)
        if (!t->isColumnHidden(c))
            visiveis << t->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(visiveis, (QStringList{"Qtde", "Nome", "Menu", "Tamanho", "Garçom"}));
}

void TstMoveItem::mesaFechada_data()
{
    // The side goes through an int column and is cast back to Lado in the test.
    QTest::addColumn<int>("lado");
    QTest::newRow("esquerda") << int(Esquerda);
    QTest::newRow("direita") << int(Direita);
}

// Table 7 has block set but no closing time, so block alone is enough for the refusal. Afterwards
// the chooser is back on its first entry and the grid is empty, so a refused table cannot take
// part in a move.
void TstMoveItem::mesaFechada()
{
    QFETCH(int, lado);
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    escolher(d, Lado(lado), QStringLiteral("7"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Mover Itens"});
    QCOMPARE(driver.textos(), QStringList{"Mesa já está fechada"});
    auto *combo = filho<QComboBox>(&d, lado == Esquerda ? "comboBox_origem" : "comboBox_destino");
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(tabela(d, Lado(lado))->model()->rowCount(), 0);
}

void TstMoveItem::mesmaMesaNosDoisLados()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Direita, QStringLiteral("6"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    escolher(d, Esquerda, QStringLiteral("6"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(),
             QStringList{"Mesa da DIREITA não pode ser igual à mesa da ESQUERDA"});
    // Only the side just chosen is reset.
    QCOMPARE(filho<QComboBox>(&d, "comboBox_origem")->currentIndex(), 0);
    QCOMPARE(tabela(d, Esquerda)->model()->rowCount(), 0);
    QCOMPARE(filho<QComboBox>(&d, "comboBox_destino")->currentText(), QStringLiteral("6"));
    QCOMPARE(tabela(d, Direita)->model()->rowCount(), 1);

    // "Mesa/Comanda" on both sides is the same non-choice.
    driver.responder(QMessageBox::Ok);
    // The left side was reset to "Mesa/Comanda" by the refusal above, so choosing it on the right
    // makes both sides equal again. The driver keeps its earlier records, hence two texts below.
    escolher(d, Direita, QStringLiteral("Mesa/Comanda"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().size(), 2);
    QCOMPARE(driver.textos().last(),
             QStringLiteral("Mesa da DIREITA não pode ser igual à mesa da ESQUERDA"));
}

void TstMoveItem::duploCliqueMoveOGrupo()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("5"));
    escolher(d, Direita, QStringLiteral("6"));
    ModalDriver driver;
    // The observation line of the first group: the whole group goes.
    duploClique(d, Esquerda, 2);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Moving one group asks nothing and reports nothing.
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(linhasDe(10), QStringLiteral("4"));
    QCOMPARE(linhasDe(11), QStringLiteral("1,2,3,5"));
    QCOMPARE(pedido(10), QStringLiteral("12.00:2:3.00:4.00:1.00:2.00:1"));
    QCOMPARE(pedido(11), QStringLiteral("95.00:1:0.00:0.00:0.00:0.00:0"));
    QCOMPARE(tabela(d, Esquerda)->model()->rowCount(), 1);
    QCOMPARE(tabela(d, Direita)->model()->rowCount(), 4);
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("id_mesa=1")), 1);
}

// The grid that is clicked is the source, so a double click on the right moves lines to the left.
// The two juices are worth 12: 57 becomes 45 and 6 becomes 18.
void TstMoveItem::duploCliqueParaEsquerda()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("8"));
    escolher(d, Direita, QStringLiteral("5"));
    duploClique(d, Direita, 3);   // the juices at 200
    QCOMPARE(linhasDe(10), QStringLiteral("1,2,3"));
    QCOMPARE(linhasDe(13), QStringLiteral("4,7,8"));
    QCOMPARE(pedido(10), QStringLiteral("45.00:2:3.00:4.00:1.00:2.00:1"));
    QCOMPARE(pedido(13), QStringLiteral("18.00:1:0.00:0.00:0.00:0.00:0"));
}

// Order 11 has a single line, so moving it empties the order. Its table and order rows are
// deleted, and a new pair takes their place under the same table number but with other ids, so
// look such a table up by num_mesa. The target's total is 57 + 50 = 107.
void TstMoveItem::ultimoGrupoLiberaAMesa()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("6"));
    escolher(d, Direita, QStringLiteral("5"));
    duploClique(d, Esquerda, 0);
    QCOMPARE(linhasDe(10), QStringLiteral("1,2,3,4,5"));
    // Only the total is the move's: the bill keeps its discount, voucher and the rest.
    QCOMPARE(pedido(10), QStringLiteral("107.00:2:3.00:4.00:1.00:2.00:1"));
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("id_mesa=2")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=11")), 0);
    // Table 6 is free again, with an empty order of its own.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select concat_ws(':', count(*), sum(abertura_mesa), sum(fechamento_mesa))"
                 " from mesa where num_mesa=6")).toString(),
             QStringLiteral("1:0:0"));
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select count(*) from pedido inner join mesa on pedido.id_mesa=mesa.id_mesa"
                 " where mesa.num_mesa=6")).toInt(), 1);
    QCOMPARE(tabela(d, Esquerda)->model()->rowCount(), 0);
}

void TstMoveItem::origemSoComLinhasSemValorFicaAberta()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("8"));
    escolher(d, Direita, QStringLiteral("6"));
    duploClique(d, Esquerda, 0);   // the juice; the free note stays
    QCOMPARE(linhasDe(13), QStringLiteral("8"));
    QCOMPARE(pedido(13), QStringLiteral("0.00:1:0.00:0.00:0.00:0.00:0"));
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("id_mesa=4")), 1);
    QCOMPARE(linhasDe(11), QStringLiteral("5,7"));
    // No line points at an order that does not exist.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select count(*) from pedido_detalhe left join pedido on"
                 " pedido_detalhe.id_pedido=pedido.id_pedido where pedido.id_pedido is null"))
                 .toInt(), 0);
}

void TstMoveItem::moverTodos_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QString>("resposta");
    QTest::newRow("direita, sim") << "pushButton_moveDireita"
                                  << "Confirma mover TODOS itens da esquerda para a direita?"
                                  << "Sim";
    QTest::newRow("direita, não") << "pushButton_moveDireita"
                                  << "Confirma mover TODOS itens da esquerda para a direita?"
                                  << "Não";
    QTest::newRow("esquerda, sim") << "pushButton_moveEsquerda"
                                   << "Confirma mover TODOS itens da direita para a esquerda?"
                                   << "Sim";
}

// Moves all the lines in one step after a question, in both directions and with both answers. The
// target ends at 50 + 57 = 107 and keeps its own status and zero discount, so nothing of the
// emptied order but its lines is carried over.
void TstMoveItem::moverTodos()
{
    QFETCH(QString, botao);
    QFETCH(QString, pergunta);
    QFETCH(QString, resposta);
    const bool paraDireita = botao == QLatin1String("pushButton_moveDireita");
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    // The source is table 5 either way.
    escolher(d, paraDireita ? Esquerda : Direita, QStringLiteral("5"));
    escolher(d, paraDireita ? Direita : Esquerda, QStringLiteral("6"));
    const QString antes = estado();
    ModalDriver driver;
    // The answer is matched by the button's text, "Sim" or "Não".
    driver.responderTexto(resposta);
    QTest::mouseClick(filho<QPushButton>(&d, qPrintable(botao)), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Mover Mesa"});
    QCOMPARE(driver.textos(), QStringList{pergunta});
    if (resposta == QStringLiteral("Não")) {
        QCOMPARE(estado(), antes);
        return;
    }
    QCOMPARE(linhasDe(11), QStringLiteral("1,2,3,4,5"));
    QCOMPARE(pedido(11), QStringLiteral("107.00:1:0.00:0.00:0.00:0.00:0"));
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("id_mesa=1")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=10")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("mesa"),
                          QStringLiteral("num_mesa=5 and abertura_mesa=0 and fechamento_mesa=0")),
             1);
}

// With only the left side chosen, a double click and both buttons must do nothing. No answer is
// queued and the driver must record no box, so not even the question for moving everything may
// appear.
void TstMoveItem::semMesaNumLadoNadaMuda()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("5"));
    const QString antes = estado();
    ModalDriver driver;
    duploClique(d, Esquerda, 0);
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_moveDireita"), Qt::LeftButton);
    QTest::mouseClick(filho<QPushButton>(&d, "pushButton_moveEsquerda"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(estado(), antes);
}

// A table freed by a move stays in the choosers with its old order id.
void TstMoveItem::pedidoRemovidoPorMovimentoAnterior()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("6"));
    escolher(d, Direita, QStringLiteral("8"));
    duploClique(d, Esquerda, 0);   // table 6 emptied and freed
    QCOMPARE(m_db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=11")), 0);
    // Taken after the first move, so the comparison below covers only the refused one.
    const QString antes = estado();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // The left chooser still holds order 11, which no longer exists. The move has to notice this
    // from the database and refuse, since the lines would otherwise be given to a missing order.
    duploClique(d, Direita, 0);    // back towards the removed order
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(),
             QStringList{"Mesa 6: A conta desta mesa foi apagada ou passada para outra mesa em "
                         "outra estação.\nNada foi movido."});
    QCOMPARE(estado(), antes);
}

// Only lines still on the source order move.
void TstMoveItem::linhaLevadaPorOutraEstacaoFica()
{
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("5"));
    escolher(d, Direita, QStringLiteral("6"));
    QSqlQuery outra(QSqlDatabase::database(m_outra));
    QVERIFY(outra.exec(QStringLiteral("update pedido_detalhe set id_pedido=13"
                                      " where id_pedidodetalhe=2")));
    duploClique(d, Esquerda, 0);
    QCOMPARE(linhasDe(11), QStringLiteral("1,3,5"));
    QCOMPARE(linhasDe(13), QStringLiteral("2,7,8"));
    QCOMPARE(linhasDe(10), QStringLiteral("4"));
}

// Each row breaks the same move, the group at time 100 from table 5 to table 6, at a different
// point. The first three use a trigger whose signal makes one update fail: a line of the group,
// the target's total or the source's total. The last two let another station print or close a bill
// first, and expect a message that says so instead of the general save error.
void TstMoveItem::falhaDesfazTudo_data()
{
    QTest::addColumn<QString>("gatilho");
    QTest::addColumn<QString>("outraEstacao");
    QTest::addColumn<QString>("texto");
    const QString falha = QStringLiteral("Erro na gravação de dados!!!");
    QTest::newRow("linha do grupo")
        << "create trigger falha_detalhe before update on pedido_detalhe for each row begin"
           " if new.id_pedidodetalhe=3 then signal sqlstate '45000' set message_text='falha';"
           " end if; end"
        << QString() << falha;
    QTest::newRow("total do destino")
        << "create trigger falha_pedido before update on pedido for each row begin"
           " if new.id_pedido=11 then signal sqlstate '45000' set message_text='falha'; end if;"
           " end"
        << QString() << falha;
    QTest::newRow("total da origem")
        << "create trigger falha_pedido before update on pedido for each row begin"
           " if new.id_pedido=10 then signal sqlstate '45000' set message_text='falha'; end if;"
           " end"
        << QString() << falha;
    // The target is table 6 (id_mesa 2), so the check has to cover both tables and not just the
    // source.
    QTest::newRow("conta do destino impressa por outra estação")
        << QString() << "update mesa set block=1 where id_mesa=2"
        << "A conta de uma das mesas foi impressa ou fechada em outra estação.\nNada foi movido.";
    QTest::newRow("origem fechada por outra estação")
        << QString() << "update mesa set fechamento_mesa=5000 where id_mesa=1"
        << "Mesa 5: A conta desta mesa já foi fechada em outra estação.\nNada foi movido.";
}

void TstMoveItem::falhaDesfazTudo()
{
    QFETCH(QString, gatilho);
    QFETCH(QString, outraEstacao);
    QFETCH(QString, texto);
    MoveItem d;
    d.IniciarTela(m_login);
    d.show();
    escolher(d, Esquerda, QStringLiteral("5"));
    escolher(d, Direita, QStringLiteral("6"));
    if (!gatilho.isEmpty())
        QVERIFY(m_db->exec(gatilho));
    if (!outraEstacao.isEmpty()) {
        QSqlQuery outra(QSqlDatabase::database(m_outra));
        QVERIFY(outra.exec(outraEstacao));
    }
    // Taken after the trigger and the other station's change are in place, so a difference at the
    // end can only come from the move itself.
    const QString antes = estado();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    duploClique(d, Esquerda, 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Mover Itens"});
    QCOMPARE(driver.textos(), QStringList{texto});
    QCOMPARE(estado(), antes);
    // The grids must also still show the lines as they were: four on the left, one on the right.
    QCOMPARE(tabela(d, Esquerda)->model()->rowCount(), 4);
    QCOMPARE(tabela(d, Direita)->model()->rowCount(), 1);
}

// TstMoveItem is declared in this .cpp, so its moc output has to be included below the class.
QTEST_MAIN(TstMoveItem)
#include "tst_moveitem.moc"
