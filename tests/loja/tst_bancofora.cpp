// A station whose database server goes away under it (stopped, or refusing a
// table's reads): the screens that read say the read failed instead of
// showing an empty list or zero figures, the cash screen opens and writes no
// session unless it read that none is open, the sales panel's database alarm
// follows the connection, and a save lost with the connection says so.

#include "cash/caixa.h"
#include "cash/detalhesdiario.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "orders/inserirextras.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/servidormariadb.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"
#include "widgets/senhausuario.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// The cashier's clock in these tests: 20:00, handed to m_venda.sessao() by init() before each
// test.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(20, 0));
// One hour before kAgora, 19:00, in epoch seconds. The session, the finished order and the payment
// (at kInicio + 60) are dated from it, so they belong to the day and the session that the screens
// read.
const qint64 kInicio = kAgora.toSecsSinceEpoch() - 3600;
// First line of the messages about a failed read when the connection is gone; the tests append a
// line break and what could not be read.
const QString kPerda = QStringLiteral("A conexão com o banco de dados foi perdida.");
// The whole message for a lost save. gravacaoPerdida() compares it in full, so nothing may be
// added before or after it.
const QString kSentenca =
    QStringLiteral("A conexão com o banco de dados foi perdida. A operação não foi gravada.");
// Both styles are compared as exact strings with the label's style sheet, so even a change of
// spacing in the panel makes alarmeDoBanco() fail.
const QString kVerde = QStringLiteral("QLabel { background-color : green; color : black; }");
const QString kVermelho = QStringLiteral("QLabel { background-color : red; color : blue; }");
// Milliseconds, the upper limit for the polling macros that wait on a stopped or restarting
// server. They return as soon as the condition holds, so a quick restart does not cost the full 30
// seconds.
const int kEsperaServidor = 30000;

// The two ways derrubar() can make a read fail. Under the first a write fails too; under the
// second writes still go through, which is what exposes a screen that takes a failed read for an
// empty result.
enum Falha {
    ServidorParado,
    LeituraRecusada   // the server answers, but refuses the reads of one table
};

} // namespace

class TstBancoFora : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void caixaSemLeitura_data();
    void caixaSemLeitura();
    void detalhesSemLeitura();
    void diariosSemLeitura();
    void itemSemLeitura_data();
    void itemSemLeitura();
    void usuariosSemLeitura();
    void fechamentoSemLeitura();
    void alarmeDoBanco();
    void servidorVoltaLogo();
    void gravacaoPerdida_data();
    void gravacaoPerdida();

private:
    // Makes the station's reads of `tabela` fail.
    void derrubar(Falha falha, const QString &tabela = QString());
    // The server back as it was, and the station answered by it again.
    void religar();
    // Starts the server if derrubar() stopped it, and does not touch revoked rights. Tests that
    // watch the station reconnect by itself call this instead of religar(), which runs reads of
    // its own.
    bool ligarServidor();
    int sessaoAberta();

    // Builds the sales screen and the session; it also owns the database object that m_db points
    // to.
    FixtureVenda m_venda;
    // Borrowed from m_venda, so it is not deleted here. Counts made through it to check a test's
    // outcome come after religar(), when the server answers again.
    TestDatabase *m_db = nullptr;
    std::unique_ptr<ServidorMariaDB> m_servidor;
    // True from a successful stop to a successful start, so that ligarServidor() does not try to
    // start a server that is already running.
    bool m_parado = false;
    // Tables whose select right was taken away during the test; religar() grants them back and
    // empties the list.
    QStringList m_recusadas;
};

// The order matters: the copy must exist before the station connects to it, the table list is read
// over that first connection, and the second connection is opened after the rights have changed.
void TstBancoFora::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    // The sales database, copied onto a server of the test's own that it can stop.
    m_servidor.reset(new ServidorMariaDB);
    QVERIFY2(m_servidor->ok(), qPrintable(m_servidor->erro()));
    QVERIFY2(m_servidor->copiar(m_db->parametros()), qPrintable(m_servidor->erro()));
    QVERIFY2(Conexao::abrirPadrao(m_servidor->parametros(), &erro), qPrintable(erro));

    // The station's rights table by table, so that one table's reads can be
    // refused while its writes go on; its next connection has only these.
    QStringList direitos{QStringLiteral("revoke all privileges, grant option from 'pdv'@'127.0.0.1';")};
    // With no connection named, the query uses the default one just opened, so it lists the tables
    // of the copy.
    QSqlQuery tabelas(QStringLiteral("show tables"));
    while (tabelas.next())
        direitos << QStringLiteral("grant all on pdv.`%1` to 'pdv'@'127.0.0.1';")
                        .arg(tabelas.value(0).toString());
    // Guards the script before it is run. A failed "show tables" would leave the revoke as the
    // single entry and strip the station of its rights; more than 50 entries means the revoke plus
    // at least 50 tables.
    QVERIFY(direitos.size() > 50);
    QVERIFY(m_servidor->sql(direitos.join(QLatin1Char('\n'))));
    QVERIFY2(Conexao::abrirPadrao(m_servidor->parametros(), &erro), qPrintable(erro));

    // Known users and payment modes for the tests. Users 3 and 4 are the two names
    // usuariosSemLeitura() expects in the combo, and mode 1 is the "Dinheiro" that
    // detalhesSemLeitura() sees in its total. The deletes come first because the copied data may
    // already hold these ids.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from usuario where id_usuario in (3, 4)"),
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, password, ativo) "
                       "values (3, 'caio', 'Caio Caixa', 4, '', md5('caixa1'), 1), "
                       "(4, 'duda', 'Duda Caixa', 4, '', md5('caixa2'), 1)"),
        QStringLiteral("delete from modo_pag"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask, ativo, ordem) values "
                       "('Dinheiro', 1, 1, 1), ('Cartão', 2, 1, 2)")}));
}

void TstBancoFora::init()
{
    // Runs before every data row too, so each starts without sessions, orders, payments or cart
    // lines. User 3 gets a float of 100, shown as "100.00" once the cash screen can read it.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from fechamentocaixa"), QStringLiteral("delete from caixa"),
        QStringLiteral("delete from formapagto"), QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("delete from pedido"), QStringLiteral("delete from cart"),
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 100)")}));
    m_venda.sessao(kAgora);
    gNomeUsuario = QStringLiteral("Caio Caixa");
}

// Runs after a failed test as well, which is why the server is restored here: the next init()
// needs it for its deletes. When the test has already called religar(), the second call finds
// nothing to start or grant and just checks the connection again.
void TstBancoFora::cleanup()
{
    religar();
    m_venda.limpar();
    gTipoUsuarioTroca = 0;
}

// A failed QVERIFY in this helper returns from the helper alone; the calling test goes on, already
// marked as failed.
void TstBancoFora::derrubar(Falha falha, const QString &tabela)
{
    // A stopped server refuses everything, so `tabela` is not used on this path and may be left
    // empty.
    if (falha == ServidorParado) {
        QVERIFY(m_servidor->parar());
        m_parado = true;
        return;
    }
    // Table rights apply to the open connection at its next statement.
    QVERIFY(m_servidor->sql(
        QStringLiteral("revoke select on pdv.`%1` from 'pdv'@'127.0.0.1';").arg(tabela)));
    // Noted after the revoke went through, so religar() grants back just what was really taken.
    m_recusadas << tabela;
}

// When the start fails, m_parado stays true, so the religar() in cleanup() tries again.
bool TstBancoFora::ligarServidor()
{
    if (m_parado && !m_servidor->iniciar())
        return false;
    m_parado = false;
    return true;
}

void TstBancoFora::religar()
{
    // The server must be up before the grants below can be sent to it.
    QVERIFY2(ligarServidor(), qPrintable(m_servidor->erro()));
    for (const QString &t : qAsConst(m_recusadas))
        QVERIFY(m_servidor->sql(
            QStringLiteral("grant select on pdv.`%1` to 'pdv'@'127.0.0.1';").arg(t)));
    m_recusadas.clear();
    // Back when the station's own reads go through again, however soon the
    // server restarted.
    QTRY_VERIFY_WITH_TIMEOUT(QSqlQuery().exec(QStringLiteral("select 1")), kEsperaServidor);
    QVERIFY(Conexao::responde());
}

// The cashier's open session, started an hour ago with 25.00 counted in cash.
int TstBancoFora::sessaoAberta()
{
    // QString::arg() replaces both %1, so the session's time and its opening time are the same.
    // id_gerente is not given; the tests find the open session by id_gerente=0. Call this before
    // derrubar(), since the insert needs the server.
    m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, "
                              "total_dinheiro) values (3, %1, %1, 25)")
                   .arg(kInicio));
    return m_db->valor("select max(id_fechacaixa) from fechamentocaixa").toInt();
}

void TstBancoFora::caixaSemLeitura_data()
{
    // The enum travels as an int, a type QFETCH knows without registration, and is cast back in
    // the test.
    QTest::addColumn<int>("falha");
    QTest::addColumn<QString>("causa");
    QTest::newRow("servidor parado") << int(ServidorParado) << kPerda;
    // The server still takes the write: a failed read taken for "no open
    // session" would open a second one here.
    QTest::newRow("leitura recusada") << int(LeituraRecusada) << "Erro na leitura de dados!";
}

void TstBancoFora::caixaSemLeitura()
{
    QFETCH(int, falha);
    QFETCH(QString, causa);
    const int sessao = sessaoAberta();
    // The table name matters for the refused read alone; with the server stopped it is ignored.
    derrubar(Falha(falha), QStringLiteral("fechamentocaixa"));
    {
        // The first attempt has its own scope, so its screen and driver are gone before the server
        // returns and the second driver starts with an empty record.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        Caixa tela(nullptr);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Caixa"});
        QCOMPARE(driver.textos(),
                 QStringList{causa + "\nNão foi possível ler o caixa.\nO caixa ficou como estava; "
                                     "tente de novo quando o banco de dados responder."});
        QVERIFY(!tela.pronta());
    }
    religar();
    // Still the one row from sessaoAberta(). A count of 2 would mean the failed read was taken for
    // "no open session" and a second one was written.
    QCOMPARE(m_db->contar("fechamentocaixa"), 1);

    // The server back: the same session, with what was counted in it.
    ModalDriver driver;
    Caixa tela(nullptr);
    // No dialog may appear this time: the read succeeds and there is nothing to report.
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QVERIFY(tela.pronta());
    QCOMPARE(tela.windowTitle(), QStringLiteral("Fechamento de Caixa"));
    QCOMPARE(textoDe(&tela, "label_abertura"), QStringLiteral("100.00"));
    QCOMPARE(textoDe(&tela, "pushButton_totaldinheiro"), QStringLiteral("25.00"));
    QCOMPARE(m_db->contar("fechamentocaixa"), 1);
    // The id proves that the screen took up the earlier session instead of replacing it, and
    // id_gerente=0 that it is still open.
    QCOMPARE(m_db->valor("select id_fechacaixa from fechamentocaixa where id_gerente=0").toInt(), sessao);
}

void TstBancoFora::detalhesSemLeitura()
{
    const int sessao = sessaoAberta();
    // One cash payment of 30 taken by cashier 3 a minute after the session began, so it counts as
    // part of that session.
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, "
                                      "id_bandeira, id_caixa, data) values (1, 1, 30, 0, 3, %1)")
                           .arg(kInicio + 60)));
    derrubar(ServidorParado);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        DetalhesDiario tela;
        tela.setDados(nullptr, 3, sessao, kInicio, kInicio, 0, 0);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Detalhes de Fechamento"});
        QCOMPARE(driver.textos(),
                 QStringList{kPerda + "\nNão foi possível ler os pagamentos do caixa."});
        QVERIFY(!tela.pronta());
    }
    religar();
    DetalhesDiario tela;
    tela.setDados(nullptr, 3, sessao, kInicio, kInicio, 0, 0);
    QVERIFY(tela.pronta());
    // The same arguments as in the failed attempt now give the payment's row and its total, so the
    // earlier failure came from the server and not from the arguments.
    QCOMPARE(filho<QTableView>(&tela, "tableView_detalhe")->model()->rowCount(), 1);
    QCOMPARE(textoDe(&tela, "label_totaldinheiro"), QStringLiteral("Dinheiro R$30.00"));
}

void TstBancoFora::diariosSemLeitura()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (status, pagamento, total, horario, "
                                      "user_entrada, user_caixa, user_entrega) "
                                      "values (16, 1, 12.00, %1, 'caio', 'caio', '')")
                           .arg(kInicio)));
    auto v = m_venda.tela();
    // The screen's timer is stopped so that the click on the button is what reads the database and
    // raises the message. alarmeDoBanco() leaves it running.
    v->timer.stop();
    QTableView *lista = filho<QTableView>(v.get(), "tableView_finalizados");
    // The order is on show before the server stops; otherwise the empty list checked later would
    // prove nothing.
    QCOMPARE(lista->model()->rowCount(), 1);
    QCOMPARE(textoDe(v.get(), "label_finaltotalvalor"), QStringLiteral("R$12.00"));

    derrubar(ServidorParado);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_okdiarios"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Diários"});
        QCOMPARE(driver.textos(), QStringList{kPerda + "\nNão foi possível ler os pedidos."});
    }
    // No day without sales on show: no rows, no totals.
    QCOMPARE(lista->model()->rowCount(), 0);
    // The labels must be blank. "R$0.00" would look like a day that really sold nothing.
    QCOMPARE(textoDe(v.get(), "label_finaltotalvalor"), QString());
    QCOMPARE(textoDe(v.get(), "label_finaltotalpedidos"), QString());

    religar();
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_okdiarios"), Qt::LeftButton);
    QCOMPARE(lista->model()->rowCount(), 1);
    QCOMPARE(textoDe(v.get(), "label_finaltotalvalor"), QStringLiteral("R$12.00"));
}

void TstBancoFora::itemSemLeitura_data()
{
    QTest::addColumn<bool>("carrinho");
    QTest::addColumn<QString>("oque");
    QTest::newRow("item novo") << false << "o item";
    QTest::newRow("item do carrinho") << true << "o item do carrinho";
}

void TstBancoFora::itemSemLeitura()
{
    QFETCH(bool, carrinho);
    QFETCH(QString, oque);
    // A Calabresa in the cart, to be edited.
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, "
                       "vendafrac) values (3, 1, 1, '', 1000, 40, 'caixa-1', 1)"));
    // Opens the dialog the same way in both passes. The cart line is found by its hora, 1000, the
    // value inserted above; a new item is asked for by its menu id, 1.
    auto abrir = [&](InserirExtras &tela, QSqlQueryModel *grupos, QSqlQueryModel *extras) {
        int opcoes = 0;
        tela.setDados(1, 0, 0);
        if (carrinho)
            tela.EditarItem(1000, &opcoes, grupos, extras);
        else
            tela.IniciarTela(&opcoes, {1}, {1}, {QString()}, grupos, extras, false);
    };
    // Handed over by pointer and declared before both dialogs, so they outlive them.
    QSqlQueryModel grupos, extras;
    derrubar(ServidorParado);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        InserirExtras tela(nullptr);
        abrir(tela, &grupos, &extras);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Itens"});
        QCOMPARE(driver.textos(), QStringList{kPerda + "\nNão foi possível ler " + oque + "."});
        QVERIFY(!tela.pronta());
    }
    religar();
    ModalDriver driver;
    InserirExtras tela(nullptr);
    abrir(tela, &grupos, &extras);
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QVERIFY(tela.pronta());
    auto *itens = filho<QTableWidget>(&tela, "tableWidget_item");
    QCOMPARE(itens->rowCount(), 1);
    QCOMPARE(itens->item(0, 3)->text(), QStringLiteral("Calabresa"));
}

void TstBancoFora::usuariosSemLeitura()
{
    // Set before the dialog is built, because its constructor is what reads the users. cleanup()
    // puts it back to 0.
    gTipoUsuarioTroca = 2;   // "Caixa"
    derrubar(ServidorParado);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        SenhaUsuario tela;
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Trocar Usuário"});
        QCOMPARE(driver.textos(), QStringList{kPerda + "\nNão foi possível ler os usuários."});
        // No names are offered after a failed read.
        QCOMPARE(filho<QComboBox>(&tela, "comboBox_usuario")->count(), 0);
    }
    religar();
    ModalDriver driver;
    SenhaUsuario tela;
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    auto *usuarios = filho<QComboBox>(&tela, "comboBox_usuario");
    // The two users inserted by initTestCase(), caio and duda.
    QCOMPARE(usuarios->count(), 2);
    QCOMPARE(usuarios->itemText(0), QStringLiteral("caio"));
}

// The bill-closing dialog of a counter sale reads its printers and payment
// modes: with the server out it says so and is not run; the cart and the
// sale's tax number stay for when the server is back.
void TstBancoFora::fechamentoSemLeitura()
{
    auto v = m_venda.tela();
    v->timer.stop();
    QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, "
                       "hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
    // The line was inserted behind the screen's back, so the screen has to load the cart before it
    // can sell it.
    v->carregarCarrinho();
    v->cpf = QStringLiteral("12345678909");
    derrubar(ServidorParado);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"),
                          Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Pagamento de Conta"});
        QCOMPARE(driver.textos(),
                 QStringList{kPerda + "\nNão foi possível ler as impressoras, as formas de "
                                      "pagamento, a taxa de serviço da loja e as configurações "
                                      "de desconto e cashback.\nA conta não foi fechada: nada "
                                      "foi gravado."});
    }
    // Checked while the server is still out: the screen keeps what it had. The database side is
    // counted after religar().
    QCOMPARE(v->grade()->rowCount(), 1);
    QCOMPARE(v->cpf, QStringLiteral("12345678909"));
    religar();
    QCOMPARE(m_db->contar("cart"), 1);
    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(m_db->contar("formapagto"), 0);
}

// The panel's own timer asks the server; the station's connection comes back
// through it, with no other screen reading in between.
void TstBancoFora::alarmeDoBanco()
{
    auto v = m_venda.tela();
    auto *alarme = filho<QLabel>(v.get(), "label_bancodados");
    // The alarm must be green before the server stops, so that the later change to red is caused
    // by the stop. The timer keeps running here.
    QTRY_COMPARE(alarme->text(), QStringLiteral("Banco de Dados Ok"));
    QCOMPARE(alarme->styleSheet(), kVerde);

    derrubar(ServidorParado);
    QTRY_COMPARE_WITH_TIMEOUT(alarme->text(), QStringLiteral("Sem conexão com o Banco de Dados!!!"),
                              kEsperaServidor);
    // Compared once, without polling: by the time the text has changed, the colour must have
    // changed too.
    QCOMPARE(alarme->styleSheet(), kVermelho);

    // Not religar(), whose "select 1" would use the station's connection and could hide a panel
    // that fails to bring it back by itself.
    QVERIFY2(ligarServidor(), qPrintable(m_servidor->erro()));
    QTRY_COMPARE_WITH_TIMEOUT(alarme->text(), QStringLiteral("Banco de Dados Ok"), kEsperaServidor);
    QCOMPARE(alarme->styleSheet(), kVerde);
}

// A server restarted in a moment, while the station's reopen failed: once the
// station counts it as answering, its statements go through at once.
void TstBancoFora::servidorVoltaLogo()
{
    derrubar(ServidorParado);
    QSqlQuery leitura;
    // This read runs into the stopped server, and falhaPorPerda() must then put the failure down
    // to a lost connection.
    QVERIFY(!leitura.exec(QStringLiteral("select count(*) from pedido")));
    QVERIFY(Conexao::falhaPorPerda());
    QVERIFY2(ligarServidor(), qPrintable(m_servidor->erro()));
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kEsperaServidor);
    // Executed once, without a retry, on the query object that failed before: as soon as
    // responde() says yes, the next statement has to work.
    QVERIFY2(leitura.exec(QStringLiteral("select count(*) from pedido")),
             qPrintable(leitura.lastError().text()));
    QCOMPARE(Conexao::alarmeServidor(), QString());
}

void TstBancoFora::gravacaoPerdida_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("titulo");
    // Each row names a branch of the test and the title of the dialog that must report the loss.
    QTest::newRow("venda no balcão") << "venda" << "Vendas";
    QTest::newRow("valor contado no caixa") << "contado" << "Caixa";
    QTest::newRow("assinatura do caixa") << "assinatura" << "Assinatura";
}

void TstBancoFora::gravacaoPerdida()
{
    QFETCH(QString, operacao);
    QFETCH(QString, titulo);
    sessaoAberta();
    // Declared before the screens, so it is still there to answer while they are being used and
    // closed.
    ModalDriver driver;
    if (operacao == QLatin1String("venda")) {
        auto v = m_venda.tela();
        v->timer.stop();
        QVERIFY(m_db->exec("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, "
                           "hostname, vendafrac) values (3, 5, 2, '', 1000, 6, 'caixa-1', 1)"));
        v->carregarCarrinho();
        // A ready closing result, paid in mode 1. Without it the bill dialog would run and fail on
        // its own reads, as in fechamentoSemLeitura(), and the save of the sale would never be
        // reached.
        Venda::ResultadoFechamento dinheiro;
        dinheiro.contaFechada = true;
        dinheiro.modoPagto = 1;
        v->fechamento = dinheiro;
        derrubar(ServidorParado);
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_finalizarcompra_2"),
                          Qt::LeftButton);
        QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    } else {
        std::unique_ptr<Caixa> caixa;
        {
            // The cash screen has to open while the server is still up, under a driver of its own,
            // so the outer driver records just the dialogs of the save.
            ModalDriver abertura;
            caixa.reset(new Caixa(nullptr));
            QVERIFY(caixa->pronta());
        }
        derrubar(ServidorParado);
        if (operacao == QLatin1String("contado")) {
            // Answers are queued in the order the dialogs come: the keypad with the new amount,
            // then the message about the loss.
            driver.responderDialogo(digitarKeypad(QStringLiteral("80")));
            driver.responder(QMessageBox::Ok);
            QTest::mouseClick(filho<QPushButton>(caixa.get(), "pushButton_totaldinheiro"),
                              Qt::LeftButton);
        } else {
            // The signature asks for confirmation first; the loss shows up after the "Sim".
            driver.responderTexto(QStringLiteral("Sim"));
            driver.responder(QMessageBox::Ok);
            QTest::mouseClick(filho<QPushButton>(caixa.get(), "pushButton_assinaCaixa"),
                              Qt::LeftButton);
        }
        QVERIFY2(driver.aguardar(), qPrintable(driver.relatorio()));
    }
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The last dialog is the one checked, since the keypad or the confirmation may come before it.
    QCOMPARE(driver.registros().last().titulo, titulo);
    QCOMPARE(driver.registros().last().texto, kSentenca);

    religar();
    // Nothing of it was saved; the cart is kept for the sale.
    QCOMPARE(m_db->contar("pedido"), 0);
    // The counter sale had put one line in the cart; the two cash cases put none.
    QCOMPARE(m_db->contar("cart"), operacao == QLatin1String("venda") ? 1 : 0);
    // One open session with 25 in cash: the 80 typed on the keypad was not stored and the
    // signature did not close it.
    QCOMPARE(m_db->contar("fechamentocaixa", "id_gerente=0 and total_dinheiro=25"), 1);
}

QTEST_MAIN(TstBancoFora)
#include "tst_bancofora.moc"
