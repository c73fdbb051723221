/*
 * Drives the dialog that picks a table or comanda, shows its session, changes the number of people
 * and prints the bill. A test writes sessions with abrir, builds the dialog with a number to
 * preselect and then checks widgets, getters, message boxes and database rows. The lists are read
 * while the dialog is built, so rows and globals must be in place first; writing to the database
 * afterwards plays another station whose change the dialog has not seen. init clears the tables,
 * resets the globals and fixes the clock, on which the expected times depend.
 */
#include "board/configcomanda.h"
#include "board/mesa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/tiposimpressao.h"
#include "data/queryutility_mesas.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/modaldriver.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The station under test: init puts it in gHostName, the printer route is stored under it, and the
// print notice starts with it.
const QString kHost = QStringLiteral("caixa1");

QDateTime momento(int h, int m, int s)
{
    return QDateTime(QDate(2026, 12, 10), QTime(h, m, s));
}

QStringList itens(QComboBox *combo)
{
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << combo->itemText(i);
    return lista;
}

// Chooses an entry the way the user does: current item, then the activation.
void escolher(QComboBox *combo, int indice)
{
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user; without
    // the second line a slot connected to activated would not run.
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
}

} // namespace

// The tests share one database and the program's globals. init and cleanup reset what the tests
// have in common; the couvert globals are not among it, so the test that changes them restores
// them itself.
class TstMesa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listas();
    void configComanda_data();
    void configComanda();
    void faixasDasListas_data();
    void faixasDasListas();
    void sessaoAberta();
    void emFechamento_data();
    void emFechamento();
    void mesaLivre();
    void comanda();
    void numeroZero();
    void okPessoas_data();
    void okPessoas();
    void pessoasNaContaPaga_data();
    void pessoasNaContaPaga();
    void imprimir();
    void imprimirSemImpressora();
    void imprimirSemSessao();
    void imprimirContaFechadaEmCurso();
    void impressoraPorPermissao_data();
    void impressoraPorPermissao();
    void escolherImpressora();

private:
    // An opened table or comanda: its session and its order. Returns id_mesa.
    int abrir(int numero, int pessoas, const QDateTime &abertura, double total,
              const QString &obsfinal = QString(), int block = 0);
    int idPedido(int idMesa);
    // The bill printer of this station (place 14) on a printer of `host`.
    void rotearImpressora(const QString &host);

    QScopedPointer<TestDatabase> m_db;
};

void TstMesa::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstMesa::init()
{
    // Tag 26 holds the first comanda and their quantity: "101:2" gives 101 and 102. Only tables 3
    // and 4 get a definition, so the tests can compare numbers with and without a name. Tables
    // used by a single test, such as loja or pedido_detalhe, are not cleared here.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from mesa"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from defmesa"), QStringLiteral("delete from config"),
        QStringLiteral("delete from impressoras"), QStringLiteral("delete from lugar_prt"),
        QStringLiteral("delete from servidores"), QStringLiteral("delete from fila_impressao"),
        QStringLiteral("insert into config (tag, valor) values (26, '101:2')"),
        QStringLiteral("insert into defmesa (numero, nummesa, apelido) "
                       "values (3, 'Varanda', 'V'), (4, 'Quatro', '4')")}));
    gHostName = kHost;
    gTipoUsuario = 1;
    gQtdeMesas = 5;
    gModoSpooler = ModoSpooler::Tempo;
    Relogio::fixar(momento(20, 17, 59));
}

void TstMesa::cleanup()
{
    // Qt Test runs cleanup after a failed test too, so a fixed clock or the Servidor mode of one
    // test does not reach the next.
    Relogio::liberar();
    gModoSpooler = ModoSpooler::Tempo;
}

// Returns 0 when either insert fails, so callers can wrap the call in QVERIFY. Closing time 0
// makes the session open and block 1 marks its bill as closing. The total is simply stored, with
// no order lines behind it; a test that needs lines has to add them.
int TstMesa::abrir(int numero, int pessoas, const QDateTime &abertura, double total,
                   const QString &obsfinal, int block)
{
    QSqlQuery mesa;
    mesa.prepare(QStringLiteral(
        "insert into mesa (num_mesa, abertura_mesa, fechamento_mesa, num_pessoas, block) "
        "values (:num, :abertura, 0, :pessoas, :block)"));
    mesa.bindValue(QStringLiteral(":num"), numero);
    mesa.bindValue(QStringLiteral(":abertura"), abertura.toSecsSinceEpoch());
    mesa.bindValue(QStringLiteral(":pessoas"), pessoas);
    mesa.bindValue(QStringLiteral(":block"), block);
    if (!mesa.exec())
        return 0;
    const int id = mesa.lastInsertId().toInt();
    QSqlQuery pedido;
    pedido.prepare(QStringLiteral(
        "insert into pedido (id_mesa, total, obsfinal, status) values (:id, :total, :obs, 1)"));
    pedido.bindValue(QStringLiteral(":id"), id);
    pedido.bindValue(QStringLiteral(":total"), total);
    pedido.bindValue(QStringLiteral(":obs"), obsfinal);
    return pedido.exec() ? id : 0;
}

// Relies on abrir having made a single order for the session.
int TstMesa::idPedido(int idMesa)
{
    return m_db->valor(QStringLiteral("select id_pedido from pedido where id_mesa=%1").arg(idMesa))
        .toInt();
}

// Two rows are needed: the printer, which belongs to `host`, and the route from place 14 of kHost
// to it. max(id_impressora) finds the printer just added, since init empties the table and ids
// grow.
void TstMesa::rotearImpressora(const QString &host)
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) "
        "values ('contas', 'Contas', '%1', 'COM3', 6)").arg(host)));
    const int id = m_db->valor(QStringLiteral("select max(id_impressora) from impressoras")).toInt();
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (14, '%1', %2)")
                           .arg(kHost).arg(id)));
}

// Every state a number can be in, from one fixture.
void TstMesa::listas()
{
    // An open table shows its defined name and a free one its number: 3 becomes "Mesa Varanda
    // (ABERTA)", while 4, also defined, stays "Mesa 4 (livre)". Table 5 is open without a
    // definition, so the place of its name stays empty. In an open comanda the order's obsfinal
    // gives the name after the number.
    const QDateTime abertura = momento(19, 5, 0);
    QVERIFY(abrir(3, 2, abertura, 30));
    QVERIFY(abrir(5, 1, abertura, 8));   // no definition
    QVERIFY(abrir(101, 1, abertura, 10, QStringLiteral("Joao")));
    // Neither a closed session nor a prepared one is open.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into mesa (num_mesa, abertura_mesa, fechamento_mesa, num_pessoas) "
                       "values (4, 100, 200, 2), (4, 0, 0, 0), (102, 0, 0, 0)")}));

    {
        Mesa tela(nullptr, 0, QString());
        QCOMPARE(itens(filho<QComboBox>(&tela, "comboBox_mesa")),
                 (QStringList{"Escolher Mesa", "Mesa 1 (livre)", "Mesa 2 (livre)",
                              "Mesa Varanda (ABERTA)", "Mesa 4 (livre)", "Mesa  (ABERTA)"}));
        QCOMPARE(itens(filho<QComboBox>(&tela, "comboBox_comanda")),
                 (QStringList{"Escolher Comanda", "101-Joao (ABERTA)", "Comanda 102 LIVRE"}));
        QCOMPARE(filho<QComboBox>(&tela, "comboBox_mesa")->itemData(3).toInt(), 3);
        QCOMPARE(filho<QComboBox>(&tela, "comboBox_comanda")->itemData(2).toInt(), 102);
    }

    // block=1 alone turns ABERTA into FECHADA; fechamento_mesa is still 0, so the session itself
    // goes on.
    QVERIFY(m_db->exec(QStringLiteral("update mesa set block=1 where num_mesa=3")));
    Mesa tela(nullptr, 0, QString());
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_mesa")->itemText(3),
             QStringLiteral("Mesa Varanda (FECHADA)"));
}

void TstMesa::configComanda_data()
{
    // valor is the text of the setting, base and qtde the globals expected after it is applied. A
    // missing quantity and text that is no number both come out as 0.
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("qtde");
    QTest::newRow("dois campos") << "100:50" << 100 << 50;
    QTest::newRow("vazio mantém") << "" << 7 << 3;
    QTest::newRow("sem quantidade") << "200" << 200 << 0;
    QTest::newRow("não numérico") << "abc:x" << 0 << 0;
}

void TstMesa::configComanda()
{
    QFETCH(QString, valor);
    QFETCH(int, base);
    QFETCH(int, qtde);
    // Starting values that no row's text spells out, so the row expecting 7 and 3 passes only if
    // the call leaves both globals alone.
    gComandaBase = 7;
    gComandaQtde = 3;
    aplicarConfigComanda(valor);
    QCOMPARE(gComandaBase, base);
    QCOMPARE(gComandaQtde, qtde);
}

void TstMesa::faixasDasListas_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("mesas");
    QTest::addColumn<QStringList>("pontas");   // first and last table, first and last comanda
    // Base 100 with quantity 50 ends at 100 + 50 - 1 = 149. With no tables the only entry is the
    // prompt, so it stands for both the first and the last table.
    QTest::newRow("100:50") << "100:50" << 2
                            << QStringList{"Mesa 1 (livre)", "Mesa 2 (livre)",
                                           "Comanda 100 LIVRE", "Comanda 149 LIVRE"};
    QTest::newRow("sem mesas") << "100:1" << 0
                               << QStringList{"Escolher Mesa", "Escolher Mesa",
                                              "Comanda 100 LIVRE", "Comanda 100 LIVRE"};
}

void TstMesa::faixasDasListas()
{
    QFETCH(QString, config);
    QFETCH(int, mesas);
    QFETCH(QStringList, pontas);
    // Has to come before the dialog is built, which takes the comanda range from this row.
    QVERIFY(m_db->exec(QStringLiteral("update config set valor='%1' where tag=26").arg(config)));
    gQtdeMesas = mesas;
    Mesa tela(nullptr, 0, QString());
    auto *mesa = filho<QComboBox>(&tela, "comboBox_mesa");
    auto *comanda = filho<QComboBox>(&tela, "comboBox_comanda");
    QCOMPARE(mesa->count(), mesas + 1);
    // qMin(1, mesas) turns the first table's index into 0 when there are none; index 1 would be
    // past the end.
    QCOMPARE((QStringList{mesa->itemText(qMin(1, mesas)), mesa->itemText(mesas),
                          comanda->itemText(1), comanda->itemText(comanda->count() - 1)}),
             pontas);
    QCOMPARE(comanda->findData(gComandaBase + gComandaQtde), -1);
}

// An open table preselected by the sales screen; then the choice dropped.
void TstMesa::sessaoAberta()
{
    const int id = abrir(3, 4, momento(19, 5, 0), 12.5);
    QVERIFY(id);
    // The name handed in has no use for a table, whose name field is disabled. Number 3 selects
    // entry 3, and the label shows that number although the table is defined as "Varanda".
    Mesa tela(nullptr, 3, QStringLiteral("ignorado"));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_mesa")->currentIndex(), 3);
    QCOMPARE(textoDe(&tela, "label_mesa"), QStringLiteral("Mesa 3"));
    QCOMPARE(textoDe(&tela, "label_horario"), QStringLiteral("19:05"));
    // From 19:05:00 to the fixed 20:17:59 is 72 minutes and 59 seconds; whole minutes are shown,
    // not rounded up to 73.
    QCOMPARE(textoDe(&tela, "label_permanencia"), QStringLiteral("72 min"));
    QCOMPARE(textoDe(&tela, "label_despesas"), QStringLiteral("R$12.50"));
    QCOMPARE(filho<QSpinBox>(&tela, "spinBox_pessoas")->value(), 4);
    QVERIFY(filho<QSpinBox>(&tela, "spinBox_pessoas")->isEnabled());
    QVERIFY(!filho<QLineEdit>(&tela, "lineEdit_nome")->isEnabled());
    QVERIFY(filho<QPushButton>(&tela, "pushButton_imprimir")->isEnabled());
    QCOMPARE(tela.getIdMesa(), id);
    QCOMPARE(tela.getNumMesa(), 3);
    QCOMPARE(tela.getPessoas(), 4);

    // Entry 0 drops the choice: the time becomes the current one, people go back to 1, and the id
    // and number getters both answer 0. The print button must go off with it, as there is no bill
    // to print.
    escolher(filho<QComboBox>(&tela, "comboBox_mesa"), 0);
    QCOMPARE(textoDe(&tela, "label_horario"), QStringLiteral("20:17"));
    QCOMPARE(textoDe(&tela, "label_permanencia"), QString());
    QCOMPARE(textoDe(&tela, "label_despesas"), QStringLiteral("R$0.00"));
    QCOMPARE(filho<QSpinBox>(&tela, "spinBox_pessoas")->value(), 1);
    QVERIFY(!filho<QPushButton>(&tela, "pushButton_imprimir")->isEnabled());
    QCOMPARE(tela.getIdMesa(), 0);
    QCOMPARE(tela.getNumMesa(), 0);
}

// A session whose bill is being closed cannot be chosen.
void TstMesa::emFechamento_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("mesa") << 3 << "comboBox_mesa" << "Conta em Fechamento";
    QTest::newRow("comanda") << 101 << "comboBox_comanda" << "Comanda em Fechamento";
}

void TstMesa::emFechamento()
{
    QFETCH(int, numero);
    QFETCH(QString, combo);
    QFETCH(QString, aviso);
    QVERIFY(abrir(numero, 2, momento(19, 5, 0), 20, QStringLiteral("Ana"), 1));
    Mesa tela(nullptr, 0, QString());
    auto *lista = filho<QComboBox>(&tela, qPrintable(combo));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // findData serves both combos, where the number sits at different indices: table 3 at 3,
    // comanda 101 at 1. The warning has to be answered inside this call, so the driver is prepared
    // first and checked without aguardar.
    escolher(lista, lista->findData(numero));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Fechamento de Conta"});
    QCOMPARE(driver.textos(), QStringList{aviso});
    QCOMPARE(lista->currentIndex(), 0);
    QCOMPARE(textoDe(&tela, "label_despesas"), QStringLiteral("R$0.00"));
    QVERIFY(!filho<QPushButton>(&tela, "pushButton_imprimir")->isEnabled());
    QCOMPARE(tela.getIdMesa(), 0);
    QCOMPARE(tela.getNumMesa(), 0);
}

void TstMesa::mesaLivre()
{
    // Starts on an open comanda, so that picking a table has a name and a selection of the other
    // combo to clear.
    QVERIFY(abrir(101, 1, momento(19, 5, 0), 10, QStringLiteral("Joao")));
    Mesa tela(nullptr, 101, QStringLiteral("Joao"));
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_nome")->text(), QStringLiteral("Joao"));

    escolher(filho<QComboBox>(&tela, "comboBox_mesa"), 4);
    auto *pessoas = filho<QSpinBox>(&tela, "spinBox_pessoas");
    QCOMPARE(pessoas->value(), 1);
    QVERIFY(pessoas->isEnabled());
    QCOMPARE(textoDe(&tela, "label_mesa"), QString());
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_comanda")->currentIndex(), 0);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_nome")->text(), QString());
    QVERIFY(!filho<QLineEdit>(&tela, "lineEdit_nome")->isEnabled());
    // A free table has no session yet: the id is 0 while number and people are given, and that
    // pair tells it from no choice at all, where the number is 0 too.
    pessoas->setValue(6);
    QCOMPARE(tela.getIdMesa(), 0);
    QCOMPARE(tela.getNumMesa(), 4);
    QCOMPARE(tela.getPessoas(), 6);
}

void TstMesa::comanda()
{
    const int id = abrir(101, 1, momento(19, 5, 0), 10, QStringLiteral("Joao"));
    Mesa tela(nullptr, 101, QStringLiteral("nome da venda"));
    auto *nome = filho<QLineEdit>(&tela, "lineEdit_nome");
    auto *pessoas = filho<QSpinBox>(&tela, "spinBox_pessoas");
    // The order's name replaces the one handed in.
    QCOMPARE(nome->text(), QStringLiteral("Joao"));
    QCOMPARE(textoDe(&tela, "label_comanda"), QStringLiteral("Comanda 101"));
    QCOMPARE(textoDe(&tela, "label_despesas"), QStringLiteral("R$10.00"));
    QCOMPARE(tela.getIdMesa(), id);
    QCOMPARE(tela.getNumMesa(), 101);

    // Index 2 is comanda 102, which is free. Comandas reverse the rule for tables: the name can be
    // typed and people stay fixed at 1. The old name must be gone before the new one is typed, or
    // keyClicks would add to it.
    escolher(filho<QComboBox>(&tela, "comboBox_comanda"), 2);
    QVERIFY(nome->isEnabled());
    QCOMPARE(nome->text(), QString());
    QVERIFY(!pessoas->isEnabled());
    QCOMPARE(pessoas->value(), 1);
    QCOMPARE(textoDe(&tela, "label_comanda"), QStringLiteral("Comanda 102"));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_mesa")->currentIndex(), 0);
    QTest::keyClicks(nome, QStringLiteral("Maria"));
    QCOMPARE(tela.getIdMesa(), 0);
    QCOMPARE(tela.getNumMesa(), 102);
    QCOMPARE(tela.getNome(), QStringLiteral("Maria"));
}

void TstMesa::numeroZero()
{
    // Table 3 is open only to show that number 0 does not fall onto an existing session; the
    // dialog starts as it does after the choice is dropped.
    QVERIFY(abrir(3, 2, momento(19, 5, 0), 30));
    Mesa tela(nullptr, 0, QString());
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_mesa")->currentIndex(), 0);
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_comanda")->currentIndex(), 0);
    QCOMPARE(textoDe(&tela, "label_horario"), QStringLiteral("20:17"));
    QCOMPARE(textoDe(&tela, "label_despesas"), QStringLiteral("R$0.00"));
    QCOMPARE(filho<QSpinBox>(&tela, "spinBox_pessoas")->value(), 1);
    QCOMPARE(tela.getIdMesa(), 0);
    QCOMPARE(tela.getNumMesa(), 0);
}

// "Ok" writes the people count only when the user changed it: another station's
// count stays when nothing was changed here.
void TstMesa::okPessoas_data()
{
    QTest::addColumn<int>("escolhido");
    QTest::addColumn<int>("gravado");
    QTest::newRow("mudou") << 6 << 6;
    QTest::newRow("igual") << 4 << 9;
}

void TstMesa::okPessoas()
{
    QFETCH(int, escolhido);
    QFETCH(int, gravado);
    const int id = abrir(3, 4, momento(19, 5, 0), 12.5);
    Mesa tela(nullptr, 3, QString());
    // Shown first, so that being invisible after the click means that "Ok" closed it.
    tela.show();
    // Another station writes 9 after the dialog read 4. Choosing 6 is a change against 4 and
    // overwrites the 9; choosing 4 is none, so the 9 stays, and getPessoas still answers the
    // dialog's own 4.
    QVERIFY(m_db->exec(QStringLiteral("update mesa set num_pessoas=9 where id_mesa=%1").arg(id)));
    filho<QSpinBox>(&tela, "spinBox_pessoas")->setValue(escolhido);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_ok"), Qt::LeftButton);
    QVERIFY(!tela.isVisible());
    QCOMPARE(m_db->valor(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(id))
                 .toInt(),
             gravado);
    QCOMPARE(tela.getIdMesa(), id);
    QCOMPARE(tela.getPessoas(), escolhido);
}

// A bill of 97.00 + 10 % fee + 5.00 of cover a person, for 4, paid 118.60 in
// part: fewer people take the cover down, never below what was paid.
void TstMesa::pessoasNaContaPaga_data()
{
    // 97.00 and the 10 % fee make 106.70; each person adds 5.00. For 2 that is 116.70, below the
    // 118.60 paid, so it is refused; for 3 it is 121.70 and for 6 it is 136.70, both enough.
    QTest::addColumn<int>("escolhido");
    QTest::addColumn<int>("gravado");
    QTest::addColumn<QString>("aviso");   // empty: written and closed
    QTest::newRow("para 2: abaixo do pago")
        << 2 << 4
        << "Esta conta já tem R$118.60 pagos (pagamento parcial) e ficaria valendo R$116.70 "
           "(itens, promoção, voucher, desconto, taxa de serviço e couvert): uma conta não vale "
           "menos que o que já foi pago.\nO número de pessoas não foi alterado: nada foi gravado.";
    QTest::newRow("para 3: cobre o pago") << 3 << 3 << "";
    QTest::newRow("para 6") << 6 << 6 << "";
}

void TstMesa::pessoasNaContaPaga()
{
    QFETCH(int, escolhido);
    QFETCH(int, gravado);
    QFETCH(QString, aviso);
    // Saved because init does not reset these two. They are put back right after the click and
    // before the checks that follow it, since a failing check leaves the test at once.
    const bool couvertLigado = gCouvertLigado;
    const double valorCouvert = gValorCouvert;
    gCouvertLigado = true;
    gValorCouvert = 5;
    const int id = abrir(3, 4, momento(19, 5, 0), 97);
    // These tables are not emptied by init, and this test runs once per data row with fixed ids,
    // so the old rows have to go first. The inserts then run from tipo up to cardapio, as each row
    // names ids inserted before it. The order line carries the same 97 as the total given to
    // abrir, so line and total agree.
    QVERIFY(m_db->exec(QStringList{
        "delete from loja", "insert into loja (nome, taxa_servico) values ('Loja', 10)",
        "delete from cardapio", "delete from menu", "delete from preco", "delete from item",
        "delete from tamanho", "delete from tipo", "delete from pedido_detalhe",
        "delete from formapagto",
        "insert into tipo (id_tipo, tipo) values (1, 'Pratos')",
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Único')",
        "insert into item (id_item, id_tipo, item_nome) values (1, 1, 'Prato')",
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, '101', 97)",
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pratos', 1)",
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1, 1, 1)",
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco,"
                       " fracao) values (%1, 1, %2, 1, 97, 1)")
            .arg(idPedido(id))
            .arg(momento(19, 6, 0).toSecsSinceEpoch()),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, data)"
                       " values (%1, 118.60, 0, 1, %2)")
            .arg(idPedido(id))
            .arg(momento(19, 30, 0).toSecsSinceEpoch())}));
    Mesa tela(nullptr, 3, QString());
    tela.show();
    filho<QSpinBox>(&tela, "spinBox_pessoas")->setValue(escolhido);
    ModalDriver driver;
    if (!aviso.isEmpty())
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_ok"), Qt::LeftButton);
    gCouvertLigado = couvertLigado;
    gValorCouvert = valorCouvert;
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().join(QLatin1Char('|')), aviso);
    QCOMPARE(m_db->valor(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(id))
                 .toInt(),
             gravado);
    // Refused, the dialog stays on the table with its count as it stands.
    QCOMPARE(tela.isVisible(), !aviso.isEmpty());
    // Refused, the 2 typed into the spin box does not survive: getPessoas answers the stored 4
    // again.
    QCOMPARE(tela.getPessoas(), aviso.isEmpty() ? escolhido : gravado);
    QCOMPARE(tela.getIdMesa(), id);
}

// The bill of an open table in trigger mode 3: one job, the notice to the
// printer's station, and the table marked as closing.
void TstMesa::imprimir()
{
    ServidorImpressaoTeste servidor(QStringLiteral("balcao"), kHost);
    QVERIFY(servidor.ok());
    rotearImpressora(QStringLiteral("balcao"));
    gModoSpooler = ModoSpooler::Servidor;
    const int id = abrir(3, 4, momento(19, 5, 0), 12.5);
    // Both flags start at 1, so finding 0 at the end shows that printing cleared them.
    QVERIFY(m_db->exec(QStringLiteral("update mesa set taxaservico=1, couvert=1 where id_mesa=%1")
                           .arg(id)));

    Mesa tela(nullptr, 3, QString());
    tela.show();
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_imprimir"), Qt::LeftButton);

    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao"),
                          QStringLiteral("tipo=3 and nummesa=3 and comanda=0 and pedido=%1")
                              .arg(idPedido(id))),
             1);
    // The notice arrives through the event loop, so the check is repeated until it comes or times
    // out. It reads "caixa1:print": the station that asked, not the one with the printer.
    QTRY_COMPARE(servidor.avisos(), QByteArrayList{(kHost + QStringLiteral(":print")).toUtf8()});

    QCOMPARE(m_db->contar(QStringLiteral("mesa"),
                          QStringLiteral("id_mesa=%1 and block=1 and taxaservico=0 and couvert=0")
                              .arg(id)),
             1);
    // The same dialog updates the entry in its list and then drops the choice, so the closing
    // table cannot be edited from here.
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_mesa")->itemText(3),
             QStringLiteral("Mesa Varanda (FECHADA)"));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_mesa")->currentIndex(), 0);
    QCOMPARE(tela.getIdMesa(), 0);

    // Nothing is chosen any more: "Ok" leaves the people as they were.
    filho<QSpinBox>(&tela, "spinBox_pessoas")->setValue(2);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_ok"), Qt::LeftButton);
    QCOMPARE(m_db->valor(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(id))
                 .toInt(),
             4);
}

void TstMesa::imprimirSemImpressora()
{
    // A printer exists, but this station routes no bills to it.
    rotearImpressora(QStringLiteral("balcao"));
    // The route now belongs to another station; the printer itself still exists, which shows that
    // only the route counts.
    QVERIFY(m_db->exec(QStringLiteral("update lugar_prt set hostname='outra'")));
    const int id = abrir(3, 4, momento(19, 5, 0), 12.5);
    Mesa tela(nullptr, 3, QString());
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_prtmesa")->currentText(),
             QStringLiteral("Não Imprimir"));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_imprimir"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().first().classe, QStringLiteral("QMessageBox"));
    QCOMPARE(driver.titulos(), QStringList{"Imprimir Conta/Mesa"});
    QCOMPARE(driver.textos(),
             QStringList{"Conta não impressa: nenhuma impressora de contas definida nesta estação!"});
    // No job is queued, yet the table is marked as closing all the same.
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("id_mesa=%1 and block=1").arg(id)),
             1);
}

// Another station closed the table after the list was read.
void TstMesa::imprimirSemSessao()
{
    rotearImpressora(QStringLiteral("balcao"));
    const int id = abrir(3, 4, momento(19, 5, 0), 12.5);
    Mesa tela(nullptr, 3, QString());
    // Written after the dialog was built, which still has table 3 selected. A printer is routed,
    // so the missing session is the only reason left to refuse.
    QVERIFY(m_db->exec(QStringLiteral("update mesa set fechamento_mesa=5 where id_mesa=%1").arg(id)));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_imprimir"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Imprimir Conta/Mesa"});
    QCOMPARE(driver.textos(), QStringList{"Mesa não tem comandas em aberto"});
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("block=1")), 0);
}

// Another station closes the bill while the print waits on it: nothing is
// printed or marked on the closed bill.
void TstMesa::imprimirContaFechadaEmCurso()
{
    rotearImpressora(QStringLiteral("balcao"));
    const int id = abrir(3, 4, momento(19, 5, 0), 12.5);
    const int pedido = idPedido(id);
    Mesa tela(nullptr, 3, QString());
    const qlonglong sessao = m_db->valor(QStringLiteral("select connection_id()")).toLongLong();
    // Works on the connection it is passed, not on the test's. It takes the lock on the bill first
    // and goes on only if the bill is still open; && stops at the first failed step, so the two
    // updates are not tried on a bill that is already closed. The ids are captured by value.
    GravacaoConcorrente outra(*m_db, [id, pedido](QSqlDatabase &db) {
        QSqlQuery q(db);
        return QueryUtility::TravarContaMesa(pedido, id, db) == QueryUtility::ContaMesa::Aberta
               && q.exec(QStringLiteral("update pedido set status=16 where id_pedido=%1")
                             .arg(pedido))
               && q.exec(QStringLiteral("update mesa set fechamento_mesa=5 where id_mesa=%1")
                             .arg(id));
    });
    QVERIFY2(outra.iniciar(sessao), qPrintable(outra.erro()));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_imprimir"), Qt::LeftButton);
    // The longer limit leaves room for the print to wait on the other writer. terminar comes
    // before the database checks, so they read what that writer left.
    QVERIFY2(driver.aguardar(20000) && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY2(outra.terminar(), qPrintable(outra.erro()));
    QCOMPARE(driver.titulos(), QStringList{"Imprimir Conta/Mesa"});
    QCOMPARE(driver.textos(),
             QStringList{"A conta desta mesa já foi fechada em outra estação.\nA conta não foi "
                         "impressa: nada foi gravado."});
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("mesa"), QStringLiteral("block=1")), 0);
}

void TstMesa::impressoraPorPermissao_data()
{
    // The types add up as bits: 66 is 64 + 2. A garçom alone, 64, may not choose the printer, so
    // it is the 2 that allows it, and holding the other role as well does not take it away.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("admin") << 1 << true;
    QTest::newRow("gerente e garçom") << 66 << true;
    QTest::newRow("caixa") << 4 << false;
    QTest::newRow("garçom") << 64 << false;
}

void TstMesa::impressoraPorPermissao()
{
    QFETCH(int, tipo);
    QFETCH(bool, habilitado);
    gTipoUsuario = tipo;
    Mesa tela(nullptr, 0, QString());
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_prtmesa")->isEnabled(), habilitado);
}

// Choosing the bill printer routes place 14 of this station and prints there.
void TstMesa::escolherImpressora()
{
    rotearImpressora(QStringLiteral("balcao"));
    QVERIFY(m_db->exec(QStringLiteral("delete from lugar_prt")));
    const int idImpressora =
        m_db->valor(QStringLiteral("select id_impressora from impressoras")).toInt();
    const int id = abrir(3, 4, momento(19, 5, 0), 12.5);
    Mesa tela(nullptr, 3, QString());
    auto *combo = filho<QComboBox>(&tela, "comboBox_prtmesa");
    QCOMPARE(itens(combo), (QStringList{"Não Imprimir", "Contas:balcao"}));
    QCOMPARE(combo->currentIndex(), 0);

    // The choice is stored at once as the route of place 14, with no "Ok" needed, and the print
    // right after must already use it.
    escolher(combo, 1);
    QCOMPARE(m_db->contar(QStringLiteral("lugar_prt"),
                          QStringLiteral("cod_botao=14 and hostname='%1' and id_impressora=%2")
                              .arg(kHost).arg(idImpressora)),
             1);
    QCOMPARE(combo->currentIndex(), 1);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_imprimir"), Qt::LeftButton);
    QCOMPARE(m_db->contar(QStringLiteral("fila_impressao"),
                          QStringLiteral("id_prt=%1 and pedido=%2").arg(idImpressora).arg(idPedido(id))),
             1);
}

QTEST_MAIN(TstMesa)
#include "tst_mesa.moc"
