/*
 * Drives the comanda screen through Qt Test against a real test database and checks both what the
 * screen shows and what it leaves in the tables. The catalogue is loaded once, while table 7, its
 * order 10 and the global settings are rebuilt before every test and data row. A test opens the
 * screen on comanda 101, queues its answers to the coming dialogs in a ModalDriver, then
 * double-clicks a line or presses the print button. It then waits for the driver and compares
 * dialog texts, order lines and the bill's fields. The concurrency test adds a second database
 * session, and the printing test adds two local print servers.
 */
#include "board/comanda.h"
#include "core/globais.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "data/tiposimpressao.h"
#include "orders/itenspedido.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/modaldriver.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>

namespace {

// Used as this station's name in gHostName, as the hostname of the printer routing rows and as the
// prefix of the expected print notice, so the three have to stay equal.
const QString kHost = QStringLiteral("caixa1");
const int kHora = 1773170000;   // entry time of the pizza and its add-ons

// Answers AlteraItem with this quantity and note ("Ok").
std::function<void(QWidget *)> alterar(int qtde, const QString &obs)
{
    // Captures by copy, because the driver calls the function after alterar has returned and its
    // parameters are gone.
    return [=](QWidget *w) {
        // A QSpinBox clamps to its range, so the quantity 0 used by quantidadeZero gets through
        // only while the dialog's minimum allows it.
        filho<QSpinBox>(w, "spinBox_qtde")->setValue(qtde);
        filho<QLineEdit>(w, "lineEdit_obs")->setText(obs);
        QTest::mouseClick(filho<QPushButton>(w, "pushButton_ok"), Qt::LeftButton);
    };
}

// Leaves a dialog without accepting it. The cast is unchecked, so it may be given only to a widget
// that is a QDialog.
void fechar(QWidget *w)
{
    static_cast<QDialog *>(w)->reject();
}

} // namespace

// Qt Test runs the private slots in declaration order, calling init before each one and again
// before each row of its _data partner. The tests therefore don't depend on what an earlier one
// left behind.
class TstComanda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void iniciarTela();
    void imprimir_data();
    void imprimir();
    void alterarGrupo();
    void quantidadeZero_data();
    void quantidadeZero();
    void apagarAdicional();
    void semMudanca();
    void contaFechada_data();
    void contaFechada();
    void senha_data();
    void senha();

private:
    // The comanda screen on comanda 101 of table 7.
    void abrir(Comanda &tela);
    // qtde|obs of every line of the order, by id.
    QStringList linhas();
    QString pedido();

    // Declared before the models so that it is destroyed after them. The models are members
    // because the screen receives pointers to them and they have to outlive each local Comanda.
    QScopedPointer<TestDatabase> m_db;
    QSqlQueryModel m_mesas;
    QSqlQueryModel m_itens;
};

void TstComanda::initTestCase()
{
    // A failed check in this slot makes Qt Test skip the test functions, so none of them runs
    // without a database or catalogue.
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The unit prices behind the expected totals are 40 for Calabresa, 5 for Borda, 4 for Bacon
    // and 6 for Refrigerante. Borda and Bacon are on the add-on menu, with tipomenu 2, and the
    // other two are on menus with tipomenu 1.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into tipo (id_tipo, tipo) values (1,'Pizzas')"),
        QStringLiteral("insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata')"),
        QStringLiteral("insert into item (id_item, id_tipo, item_nome) values"
                       " (1,1,'Calabresa'),(2,1,'Borda'),(3,1,'Bacon'),(4,1,'Refrigerante')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco) values"
                       " (1,1,1,'101',40),(2,2,1,'301',5),(3,3,1,'302',4),(4,4,2,'201',6)"),
        QStringLiteral("insert into menu (id_menu, itemmenu, tipomenu) values"
                       " (1,'Pizzas',1),(2,'Adicionais',2),(3,'Bebidas',1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco) values"
                       " (1,1,1),(2,2,2),(3,2,3),(4,3,4)")}));
}

void TstComanda::init()
{
    // The stored total of 999 deliberately disagrees with the lines, which add up to 40 + 5 + 4 +
    // 2 x 6 = 61. A total still at 999 thus proves that nothing was written, and another value
    // that it was recalculated. The first arg call fills the three %1 marks with the time shared
    // by the pizza and its add-ons; the second gives the drink a time 60 seconds later.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from mesa"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from pedido_detalhe"), QStringLiteral("delete from config"),
        QStringLiteral("delete from impressoras"), QStringLiteral("delete from lugar_prt"),
        QStringLiteral("delete from servidores"), QStringLiteral("delete from fila_impressao"),
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, num_pessoas) "
                       "values (1, 7, 1773160000, 2)"),
        // The bill already holds a discount, service, voucher and cover.
        QStringLiteral("insert into pedido (id_pedido, id_mesa, total, desconto, servico, voucher,"
                       " couvert, user_caixa, id_caixa, status, obsfinal) values"
                       " (10, 1, 999, 3, 5.5, 2, 8, 'ana', 4, 2, 'Joao')"),
        // Comanda 101: a pizza with two add-ons; comanda 102: a drink.
        QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio,"
                       " hora, qtde, preco, fracao, comanda, obs) values"
                       " (1,10,1,%1,1,40,1,101,'sem cebola'),(2,10,2,%1,1,5,1,101,''),"
                       " (3,10,3,%1,1,4,1,101,''),(4,10,4,%2,2,6,1,102,'')")
            .arg(kHora)
            .arg(kHora + 60)}));
    // These globals outlive a test: imprimir switches the spooler mode and senha the user type, so
    // they are put back here for the next test or row.
    gHostName = kHost;
    gTipoUsuario = 1;
    gModoSpooler = ModoSpooler::Tempo;
    gLojaConfig = 0;
}

void TstComanda::abrir(Comanda &tela)
{
    // Both models are filled again on each call, after init has rebuilt the rows. The item model
    // covers the whole order, drink included, and the screen itself narrows it down to comanda
    // 101.
    QueryUtility::LerMesas(nullptr, &m_mesas, 0);
    QueryUtility::LerItensPedido(10, &m_itens);
    tela.IniciarTela(nullptr, 0, 101, &m_mesas, &m_itens);
}

QStringList TstComanda::linhas()
{
    // Each entry has the form id:qtde:obs, for example 1:1:sem cebola. The table is read without a
    // filter, so the drink of comanda 102 also appears, as 4:2:, and a change that reached the
    // wrong comanda would show.
    QStringList lista;
    QSqlQuery query(QStringLiteral(
        "select id_pedidodetalhe, qtde, obs from pedido_detalhe order by id_pedidodetalhe"));
    while (query.next())
        lista << QStringLiteral("%1:%2:%3").arg(query.value(0).toInt()).arg(query.value(1).toInt())
                     .arg(query.value(2).toString());
    return lista;
}

// total, then what the bill holds besides it.
QString TstComanda::pedido()
{
    QSqlQuery query(QStringLiteral(
        "select total, desconto, servico, voucher, couvert, user_caixa, id_caixa, status, obsfinal"
        " from pedido where id_pedido=10"));
    // A missing order gives an empty string, which makes the caller's comparison fail instead of
    // reading from an invalid row.
    if (!query.next())
        return {};
    QStringList campos;
    // The first five columns are amounts and get two decimals, so 5.5 becomes 5.50 whatever
    // numeric type the database returns. The other four are compared as plain text.
    for (int i = 0; i < 9; ++i)
        campos << (i < 5 ? QString::number(query.value(i).toDouble(), 'f', 2)
                         : query.value(i).toString());
    return campos.join(QLatin1Char('|'));
}

void TstComanda::iniciarTela()
{
    Comanda tela;
    abrir(tela);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Itens da Comanda"));
    QCOMPARE(filho<QLabel>(&tela, "label_mesa")->text(), QStringLiteral("Mesa: 7"));
    QCOMPARE(filho<QLabel>(&tela, "label_comanda")->text(), QStringLiteral("Comanda 101"));
    auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");
    // The order has four lines, but the drink belongs to comanda 102, so three are shown.
    QCOMPARE(grade->rowCount(), 3);
    // The note is shown under the item name, in parentheses, within the same cell.
    QCOMPARE(grade->item(0, 2)->text(), QStringLiteral("Calabresa\n(sem cebola)"));
    QVERIFY(grade->isColumnHidden(5));
    QVERIFY(grade->isColumnHidden(6));
}

// Comanda tickets on this station's two comanda printers, each printer's
// station told in trigger mode 3; one printer in both places prints once.
void TstComanda::imprimir_data()
{
    QTest::addColumn<int>("lugar15");   // printer routed there, 0 none
    QTest::addColumn<int>("lugar18");
    QTest::newRow("as duas") << 1 << 2;
    QTest::newRow("só a primeira") << 1 << 0;
    QTest::newRow("só a segunda") << 0 << 2;
    QTest::newRow("a mesma nas duas") << 1 << 1;
    QTest::newRow("nenhuma") << 0 << 0;
}

void TstComanda::imprimir()
{
    QFETCH(int, lugar15);
    QFETCH(int, lugar18);
    ServidorImpressaoTeste cozinha(QStringLiteral("st1"), kHost);
    ServidorImpressaoTeste bar(QStringLiteral("st2"), kHost);
    QVERIFY(cozinha.ok() && bar.ok());
    QVERIFY(m_db->exec(
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname,"
                       " path) values (1, 'cozinha', 'Cozinha', 'st1', 'COM3'),"
                       " (2, 'bar', 'Bar', 'st2', 'COM4')")));
    // The first number of each pair is the button code a printer is routed to. A printer of 0 adds
    // no row, so that place has no printer defined.
    for (auto lugar : {qMakePair(15, lugar15), qMakePair(18, lugar18)})
        if (lugar.second != 0)
            QVERIFY(m_db->exec(QStringLiteral("insert into lugar_prt (cod_botao, hostname,"
                                              " id_impressora) values (%1, '%2', %3)")
                                   .arg(lugar.first)
                                   .arg(kHost)
                                   .arg(lugar.second)));
    // Overrides the mode set by init, before the screen is opened, so that the print servers are
    // notified.
    gModoSpooler = ModoSpooler::Servidor;

    Comanda tela;
    abrir(tela);
    ModalDriver driver;
    // The answer is registered before the click, since the message box opens as a result of it.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Impressão"});
    const bool alguma = lugar15 != 0 || lugar18 != 0;
    QCOMPARE(driver.textos(), QStringList{alguma ? "Dados enviados para as impressoras!"
                                                 : "Nenhuma impressora de comanda definida nesta estação!"});

    // Going through the printer ids rather than the places lists a printer once even when both
    // places use it: 1 and 1 gives just "1". The ascending ids also match the query's order.
    QStringList esperados;
    for (int id : {1, 2})
        if (lugar15 == id || lugar18 == id)
            esperados << QString::number(id);
    QStringList trabalhos;
    QSqlQuery fila(QStringLiteral("select id_prt from fila_impressao where tipo=32772 and pedido=10"
                                  " and nummesa=7 and comanda=101 order by id_prt"));
    while (fila.next())
        trabalhos << fila.value(0).toString();
    QCOMPARE(trabalhos, esperados);
    // The query above sees only jobs with the expected type, order, table and comanda. Counting
    // the whole table catches an extra job with other values.
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), esperados.size());
    const QByteArray aviso = (kHost + QStringLiteral(":print")).toUtf8();
    for (ServidorImpressaoTeste *servidor : {&cozinha, &bar}) {
        if (!esperados.contains(servidor == &cozinha ? "1" : "2"))
            continue;
        // The notice arrives through the event loop, so the comparison is retried until it holds
        // or times out. The list must hold exactly one caixa1:print.
        QTRY_COMPARE(servidor->avisos(), QByteArrayList{aviso});
    }
}

// A main item changes with its add-ons; only the order's total is written.
void TstComanda::alterarGrupo()
{
    Comanda tela;
    abrir(tela);
    auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");
    ModalDriver driver;
    driver.responderDialogo(alterar(3, QStringLiteral("bem passada")));
    // Emitting the signal directly avoids having to show the window and aim at a cell. Row 0 is
    // the pizza.
    emit grade->doubleClicked(grade->model()->index(0, 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().first().classe, QStringLiteral("AlteraItem"));
    // The add-ons take over the note as well as the quantity, although theirs was empty. The drink
    // is left alone.
    QCOMPARE(linhas(), (QStringList{"1:3:bem passada", "2:3:bem passada", "3:3:bem passada",
                                    "4:2:"}));

    QSqlQueryModel todas;
    QueryUtility::LerItensPedido(10, &todas);
    const QString total = QString::number(double(calculaTotalPedido(&todas)), 'f', 2);
    // Three of each in the group give 3 x (40 + 5 + 4) = 147, and the drink adds 12. Discount,
    // service, voucher and cover are not part of this figure.
    QCOMPARE(total, QStringLiteral("159.00"));
    QCOMPARE(pedido(), total + QStringLiteral("|3.00|5.50|2.00|8.00|ana|4|2|Joao"));
    QCOMPARE(grade->item(0, 0)->text().toDouble(), 3.0);
}

void TstComanda::quantidadeZero_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QStringList>("depois");
    // Refusing leaves even the pizza's quantity at 1: the zero typed in the dialog is not stored.
    // Accepting removes the add-ons along with the pizza.
    QTest::newRow("não") << "Não" << QStringList{"1:1:sem cebola", "2:1:", "3:1:", "4:2:"};
    QTest::newRow("sim") << "Sim" << QStringList{"4:2:"};
}

void TstComanda::quantidadeZero()
{
    QFETCH(QString, resposta);
    QFETCH(QStringList, depois);
    Comanda tela;
    abrir(tela);
    auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");
    ModalDriver driver;
    // Two dialogs follow each other here: the edit dialog receives the zero, then the confirmation
    // is answered by its button text.
    driver.responderDialogo(alterar(0, QStringLiteral("sem cebola")));
    driver.responderTexto(resposta);
    emit grade->doubleClicked(grade->model()->index(0, 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Apagar item"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Confirma apagar Calabresa?"));
    QCOMPARE(linhas(), depois);
    QCOMPARE(grade->rowCount(), resposta == QLatin1String("Sim") ? 0 : 3);
    // The total is written only when a line went.
    QCOMPARE(pedido().section(QLatin1Char('|'), 0, 0),
             resposta == QLatin1String("Sim") ? QStringLiteral("12.00") : QStringLiteral("999.00"));
}

void TstComanda::apagarAdicional()
{
    Comanda tela;
    abrir(tela);
    auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    // Row 2 is the Bacon add-on. It goes straight to the delete question without the edit dialog,
    // so a single text is expected.
    emit grade->doubleClicked(grade->model()->index(2, 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma apagar Bacon?"});
    QCOMPARE(linhas(), (QStringList{"1:1:sem cebola", "2:1:", "4:2:"}));
    QCOMPARE(grade->rowCount(), 2);
    // Without the Bacon at 4, the rest is 40 + 5 + 12 = 57.
    QCOMPARE(pedido().section(QLatin1Char('|'), 0, 0), QStringLiteral("57.00"));
}

void TstComanda::semMudanca()
{
    Comanda tela;
    abrir(tela);
    auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");
    ModalDriver driver;
    driver.responderDialogo(fechar);
    emit grade->doubleClicked(grade->model()->index(0, 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(linhas(), (QStringList{"1:1:sem cebola", "2:1:", "3:1:", "4:2:"}));
    // The total staying at 999.00 shows that closing the dialog doesn't even trigger a
    // recalculation.
    QCOMPARE(pedido(), QStringLiteral("999.00|3.00|5.50|2.00|8.00|ana|4|2|Joao"));
}

// Another station closes (or cancels) the bill, before the change or while
// it is being written: the change is refused and the bill keeps what its
// closing wrote, its lines and total too.
void TstComanda::contaFechada_data()
{
    QTest::addColumn<bool>("grupo");    // the pizza to 2, else the add-on deleted
    QTest::addColumn<bool>("emCurso");  // the closing meets the change's write
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("texto");

    const QString fechada = QStringLiteral("A conta desta mesa já foi fechada em outra estação.");
    const QString naoFeito = QStringLiteral("\nO item não foi alterado: nada foi gravado.");
    QTest::newRow("fechada antes, grupo") << true << false << 16 << fechada + naoFeito;
    QTest::newRow("fechada em curso, grupo") << true << true << 16 << fechada + naoFeito;
    QTest::newRow("fechada em curso, adicional") << false << true << 16 << fechada + naoFeito;
    QTest::newRow("cancelada, adicional")
        << false << false << 32
        << QStringLiteral("A conta desta mesa foi cancelada em outra estação.") + naoFeito;
}

void TstComanda::contaFechada()
{
    QFETCH(bool, grupo);
    QFETCH(bool, emCurso);
    QFETCH(int, status);
    QFETCH(QString, texto);
    Comanda tela;
    abrir(tela);
    auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");

    // Identifies the test's own database session, so that the concurrent write can be timed
    // against it. Rows where the closing comes first pass 0 instead.
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();
    GravacaoConcorrente outra(*m_db, [=](QSqlDatabase &db) {
        // The query has to be bound to the connection handed in. Without it, the default
        // connection would be used and there would be no second session.
        QSqlQuery q(db);
        // The updates run only if the bill is still open for this session. The service of 9.9
        // differs from the 5.5 set by init, so the final check can tell that the closing's value
        // survived. Only status 16 also stamps the table's closing time; the cancelling row stops
        // after the first update.
        return QueryUtility::TravarContaMesa(10, 1, db) == QueryUtility::ContaMesa::Aberta
               && q.exec(QStringLiteral("update pedido set status=%1, servico=9.9 where"
                                        " id_pedido=10").arg(status))
               && (status != 16
                   || q.exec(QStringLiteral("update mesa set fechamento_mesa=1773170500 where"
                                            " id_mesa=1")));
    });
    QVERIFY2(outra.iniciar(emCurso ? sessao : 0), qPrintable(outra.erro()));

    ModalDriver driver;
    if (grupo)
        driver.responderDialogo(alterar(2, QStringLiteral("sem cebola")));
    else
        driver.responderTexto(QStringLiteral("Sim"));
    // Answers the refusal message, which comes after the edit dialog or the delete question.
    driver.responder(QMessageBox::Ok);
    emit grade->doubleClicked(grade->model()->index(grupo ? 0 : 2, 0));
    // The limit is set explicitly to 20 seconds, because the change may have to wait for the other
    // session's write.
    QVERIFY2(driver.aguardar(20000) && driver.ok(), qPrintable(driver.relatorio()));
    // The other session has to be finished, and its success confirmed, before the tables are read
    // below.
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Alterar itens na mesa"));
    QCOMPARE(driver.textos().last(), texto);
    QCOMPARE(linhas(), (QStringList{"1:1:sem cebola", "2:1:", "3:1:", "4:2:"}));
    QCOMPARE(grade->rowCount(), 3);
    QCOMPARE(pedido(), QStringLiteral("999.00|3.00|9.90|2.00|8.00|ana|4|%1|Joao").arg(status));
}

// Tag 48 "SIM" asks a user without manager rights for a manager's password.
void TstComanda::senha_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("pede");
    QTest::addColumn<bool>("errada");   // a wrong password typed, else the box closed
    QTest::newRow("caixa com SIM, senha errada") << "SIM" << 4 << true << true;
    QTest::newRow("caixa com SIM, senha fechada") << "SIM" << 4 << true << false;
    QTest::newRow("admin com SIM") << "SIM" << 1 << false << false;
    // 66 is 64 + 2, two roles held in one value. A check that compared the type for equality with
    // a single role would wrongly ask this user for the password.
    QTest::newRow("gerente e garçom com SIM") << "SIM" << 66 << false << false;
    QTest::newRow("caixa com NAO") << "NAO" << 4 << false << false;
}

void TstComanda::senha()
{
    QFETCH(QString, config);
    QFETCH(int, tipo);
    QFETCH(bool, pede);
    QFETCH(bool, errada);
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (48, '%1')").arg(config)));
    gTipoUsuario = tipo;
    Comanda tela;
    abrir(tela);
    auto *grade = filho<QTableWidget>(&tela, "tableWidget_comanda");
    ModalDriver driver;
    // The handler below fills this list by reference, which works because the driver finishes
    // within this function. The class names recorded show which dialog opened first.
    QStringList vistos;
    // A wrong password is said; a box closed without one is a quiet cancel.
    driver.responderDialogo([&](QWidget *w) {
        vistos << QString::fromLatin1(w->metaObject()->className());
        if (errada) {
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("errada"));
            w->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        } else if (pede) {
            fechar(w);   // no password given
        } else {
            alterar(2, QString())(w);
        }
    });
    // A message box is expected only after a wrong password, and the count of boxes below confirms
    // that closing the password dialog shows none.
    if (errada)
        driver.responder(QMessageBox::Ok);
    emit grade->doubleClicked(grade->model()->index(0, 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    if (pede) {
        QCOMPARE(vistos, QStringList{"PassWord"});
        QCOMPARE(driver.caixasDeMensagem(), errada ? 1 : 0);
        if (errada) {
            QCOMPARE(driver.titulos().last(), QStringLiteral("Alterar itens na mesa"));
            QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
        }
        QCOMPARE(linhas(), (QStringList{"1:1:sem cebola", "2:1:", "3:1:", "4:2:"}));
    } else {
        QCOMPARE(vistos, QStringList{"AlteraItem"});
        // The edit was made with an empty note, so the pizza loses its "sem cebola" while the
        // group goes to quantity 2.
        QCOMPARE(linhas(), (QStringList{"1:2:", "2:2:", "3:2:", "4:2:"}));
    }
}

// Supplies a main function with a QApplication, which the widgets need. The moc output is included
// afterwards because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstComanda)
#include "tst_comanda.moc"
