// The sales screen's control panel: waiting times, the online-service, iFood
// and SAT switches, the connection test, the print queue, the alarm sound,
// the printer combos and the cash register.

#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/bibliotecasat.h"
#include "sales/venda.h"
#include "support/estacaoteste.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/satteste.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"
#include "support/testeonline.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// Only chaveIfood uses this constant. The SQL in the SAT, printer and cash tests spells 'caixa-1'
// out, so a change here does not reach it.
const QString kEstacao = QStringLiteral("caixa-1");
// Compared with styleSheet() as a whole string, so even a changed space in the screen's style
// fails the tests.
const QString kVerde = QStringLiteral("QPushButton{ background-color: green }");
const QString kVermelho = QStringLiteral("QPushButton{ background-color: red }");


QPushButton *botao(QWidget *v, const char *nome) { return filho<QPushButton>(v, nome); }

// Reads a setting back from the database, to check what the screen stored and not just what it
// shows. Tag 1 holds the delivery wait in minutes, 4 the counter's and 12 the iFood status.
QString config(TestDatabase &db, int tag)
{
    return db.valor(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString();
}

} // namespace

// Each test opens a fresh screen on a shared database, queues the answers to the dialogs it
// expects, clicks one control and then compares the dialogs seen with the globals, the tables and
// the button's look. The answers must be queued before the click, because a modal dialog keeps
// mouseClick from returning until something closes it. The screen talks to the tests mostly
// through globals, so init and cleanup put these back around every data row.
class TstVendaPainel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tempoEspera_data();
    void tempoEspera();
    void chaveOnline();
    void chaveIfood();
    void ligarSat_data();
    void ligarSat();
    void desligarSat_data();
    void desligarSat();
    void testeConexao_data();
    void testeConexao();
    void apagarFila_data();
    void apagarFila();
    void imprimirFilaESom();
    void combosImpressoras_data();
    void combosImpressoras();
    void impressorasPorFuncao_data();
    void impressorasPorFuncao();
    void caixa_data();
    void caixa();

private:
    // Gives the test the only ownership of the screen, which is destroyed when the test function
    // returns, before cleanup runs.
    std::unique_ptr<VendaTeste> abrir();

    FixtureVenda m_venda;
    // Not owned: it belongs to m_venda and is set once in initTestCase.
    TestDatabase *m_db = nullptr;
    // The screen is given this field's address, so a test can change the store's id after the
    // screen is open.
    int m_idPizzaria = 0;
};

// Runs once. The database must be up before the made-up users are loaded, as the password tests
// log in as one of them, bia.
void TstVendaPainel::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(false, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstVendaPainel::init()
{
    // Empties what the tests write, so that rows and counts start from nothing. Config tags 1 and
    // 4 come back as 30 and 15, two different values that show which of the two a click changed;
    // tag 12 stays absent until chaveIfood's click writes it.
    QVERIFY(m_db->exec(QStringList{
        "delete from cart", "delete from sat_config", "delete from fila_impressao",
        "delete from impressoras", "delete from lugar_prt", "delete from auditoria",
        "delete from fechamentocaixa", "delete from config where tag in (1, 4, 12)",
        "insert into config (tag, valor) values (1, '30'), (4, '15')"}));
    m_venda.sessao(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));
    // Everything starts off or at zero, so a test that needs a switch on has to set it itself,
    // after this point.
    gOnlineAtivo = false;
    gOnlineAberto = false;
    gOnlineStatusPedido = 0;
    gErroImpressora = 0;
    gSocketOk = false;
    gImprimir = false;
    gAlarme = false;
    m_idPizzaria = 0;
}

// Qt Test calls this after each row even when a check failed and left the test early, so the user
// type, the flags and the server address are restored here and not at the end of the tests.
void TstVendaPainel::cleanup()
{
    m_venda.limpar();
    gTipoUsuario = 4;
    gImprimir = false;
    gAlarme = false;
    qunsetenv("PDV_ONLINE_URL");
}

std::unique_ptr<VendaTeste> TstVendaPainel::abrir()
{
    auto v = m_venda.tela();
    // With the timer stopped, what a test sees comes from its own clicks and not from a tick that
    // falls between them.
    v->timer.stop();
    v->setIdPizzaria(&m_idPizzaria);
    return v;
}

// aceito is the online service's answer and caixas lists the message boxes expected, each as
// title|text, in order. In the refused rows minutos still equals the number typed: a refusal
// brings a warning but the new time is kept.
void TstVendaPainel::tempoEspera_data()
{
    QTest::addColumn<bool>("entrega");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("idPizzaria");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<bool>("ifood");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QStringList>("caixas");

    QTest::newRow("entrega, aceito") << true << "40" << 9 << true << false << 40 << QStringList();
    QTest::newRow("entrega, recusado, com iFood")
        << true << "40" << 9 << false << true << 40
        << QStringList{"Tempo de Espera|Erro para atualizar Pratolivre",
                       "iFood|Acesse o Portal iFood e atualize o tempo para entrega"};
    // Store id 0 stands for no online store: the time is saved and no request goes out.
    QTest::newRow("entrega sem loja online") << true << "25" << 0 << false << false << 25
                                             << QStringList();
    // Tells rounding from truncation: 12.6 must become 13, not 12.
    QTest::newRow("entrega em minutos inteiros")
        << true << "12.6" << 9 << true << false << 13 << QStringList();
    QTest::newRow("balcão, aceito") << false << "20" << 9 << true << false << 20 << QStringList();
    QTest::newRow("balcão, recusado, com iFood")
        << false << "20" << 9 << false << true << 20
        << QStringList{"Tempo para retirada|Erro para atualizar Pratolivre",
                       "iFood|Acesse o Portal iFood e atualize o tempo para retirada "};
}

void TstVendaPainel::tempoEspera()
{
    QFETCH(bool, entrega);
    QFETCH(QString, digitado);
    QFETCH(int, idPizzaria);
    QFETCH(bool, aceito);
    QFETCH(bool, ifood);
    QFETCH(int, minutos);
    QFETCH(QStringList, caixas);
    ServidorHttp online;
    QVERIFY(online.ok());
    const QByteArray caminho = entrega ? "/merchants/wait" : "/merchants/takeoff";
    // Only the route of the place under test is registered. The HTTP status is 200 in both cases,
    // so a refusal is told by the body alone.
    online.rota("PUT", caminho, 200, aceito ? R"({"status": true})" : R"({"status": false})");
    qputenv("PDV_ONLINE_URL", online.url().toUtf8());
    auto v = abrir();
    QCOMPARE(botao(v.get(), "pushButton_entrega")->text(), QString("Delivery:30 min"));
    // Reaches the open screen through the pointer handed over in abrir().
    m_idPizzaria = idPizzaria;
    gIfoodAtivo = ifood;

    ModalDriver driver;
    // Answers are used in the order queued: first the keypad that takes the number, then one Ok
    // for each expected box.
    driver.responderDialogo(digitarKeypad(digitado));
    for (int i = 0; i < caixas.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(botao(v.get(), entrega ? "pushButton_entrega" : "pushButton_entrega_balcao"),
                      Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The driver records the keypad as well, so only the QMessageBox entries are kept for the
    // comparison with caixas.
    QStringList vistas;
    for (const ModalDriver::Registro &r : driver.registros())
        if (r.classe == QLatin1String("QMessageBox"))
            vistas << r.titulo + QLatin1Char('|') + r.texto;
    QCOMPARE(vistas, caixas);

    QCOMPARE(config(*m_db, entrega ? 1 : 4), QString::number(minutos));
    // The other place's time must stay as init left it: a delivery change leaves tag 4 at 15, a
    // counter change leaves tag 1 at 30.
    QCOMPARE(config(*m_db, entrega ? 4 : 1), QString(entrega ? "15" : "30"));
    QCOMPARE(entrega ? gTempoEntrega : gTempoBalcao, minutos);
    QCOMPARE(botao(v.get(), "pushButton_entrega")->text(),
             QStringLiteral("Delivery:%1 min").arg(entrega ? minutos : 30));
    QCOMPARE(botao(v.get(), "pushButton_entrega_balcao")->text(),
             QStringLiteral("Balcão:%1 min").arg(entrega ? 15 : minutos));
    // With a store there must be exactly one request, and its body names the field by place:
    // {"id": 9, "espera": 40} for delivery, {"id": 9, "takeoff": 20} for the counter. The literal
    // 9 matches the id in all rows that have a store.
    if (idPizzaria == 0) {
        QVERIFY(online.pedidos().isEmpty());
    } else {
        QCOMPARE(online.pedidos().size(), 1);
        QCOMPARE(online.pedidos().first().metodo, QByteArray("PUT"));
        QCOMPARE(online.pedidos().first().caminho, caminho);
        QCOMPARE(QJsonDocument::fromJson(online.pedidos().first().corpo).object(),
                 (QJsonObject{{"id", 9}, {entrega ? "espera" : "takeoff", minutos}}));
    }
    // Neither button may be left disabled once the change is over, whatever the service answered.
    QVERIFY(botao(v.get(), "pushButton_entrega")->isEnabled());
    QVERIFY(botao(v.get(), "pushButton_entrega_balcao")->isEnabled());
}

// The first click comes while gOnlineAtivo is false, from init, and must change nothing. Once the
// service is on, each click flips gOnlineAberto and leaves a request in gOnlineStatusPedido: 1
// after closing, 2 after opening.
void TstVendaPainel::chaveOnline()
{
    auto v = abrir();
    gOnlineStatusPedido = 0;
    QPushButton *chave = botao(v.get(), "pushButton_plivonoff");
    const QString textoAntes = chave->text();
    // Has no answers queued: it is there to prove at the end that none of the three clicks opened
    // a dialog.
    ModalDriver nada;
    QTest::mouseClick(chave, Qt::LeftButton);
    QCOMPARE(gOnlineStatusPedido, 0);
    QCOMPARE(chave->text(), textoAntes);

    gOnlineAtivo = true;
    gOnlineAberto = true;
    QTest::mouseClick(chave, Qt::LeftButton);
    QCOMPARE(gOnlineStatusPedido, 1);
    QVERIFY(!gOnlineAberto);
    QCOMPARE(chave->text(), QString("PLivre-OFF"));
    QCOMPARE(chave->styleSheet(), kVermelho);
    QTest::mouseClick(chave, Qt::LeftButton);
    QCOMPARE(gOnlineStatusPedido, 2);
    QVERIFY(gOnlineAberto);
    QCOMPARE(chave->text(), QString("PLivre-ON"));
    QCOMPARE(chave->styleSheet(), kVerde);
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    QVERIFY(nada.registros().isEmpty());
}

// Clicks the iFood switch twice against a fake marketplace and follows the status through the
// global, config tag 12, the request body and the button's colour.
void TstVendaPainel::chaveIfood()
{
    // Cleared at both ends, since init does not reset the iFood globals and the values set here
    // would reach the tests that follow.
    limparGlobaisIfood();
    gIfoodAtivo = true;
    // Makes this station the one named as the iFood host.
    gIfoodHost = kEstacao;
    gIfoodMerchantId = QStringLiteral("loja-9");
    gVersaoApiIfood = QStringLiteral("3");
    gStatusIfood = QStringLiteral("AVAILABLE");
    MarketplaceIfood ifood;
    ifood.pos.rota("POST", "/oauth/token", 200, R"({"access_token":"tk-pos"})");
    ifood.pos.rota("PUT", "/v1.0/merchants/loja-9/statuses", 200, "");
    auto v = abrir();
    QPushButton *chave = botao(v.get(), "pushButton_ifoodonoff");
    // The order matters: the status starts as AVAILABLE, so the first click has to close the store
    // and the second to open it again.
    for (const bool abrirLoja : {false, true}) {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(chave, Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Status iFood"});
        QCOMPARE(driver.textos(),
                 QStringList{"Em alguns minutos seu STATUS será atualizado pelo iFood"});
        const QString status = abrirLoja ? QStringLiteral("AVAILABLE")
                                         : QStringLiteral("UNAVAILABLE");
        QCOMPARE(gStatusIfood, status);
        QCOMPARE(config(*m_db, 12), status);
        const QList<ServidorHttp::Pedido> puts =
            ifood.pos.pedidosEm("PUT", "/v1.0/merchants/loja-9/statuses");
        // The fake server keeps every request, so the count grows by one a click: 1 after closing,
        // 2 after opening. That is why the last one is examined.
        QCOMPARE(puts.size(), abrirLoja ? 2 : 1);
        QCOMPARE(MarketplaceIfood::json(puts.last()).object().value("status").toString(), status);
        // The token is the one the fake /oauth/token route handed out, which proves the screen
        // logged in before it sent the status.
        QCOMPARE(puts.last().cabecalhos.value("authorization"), QByteArray("bearer tk-pos"));
        QCOMPARE(chave->text(), QString("iFood"));
        QCOMPARE(chave->styleSheet(), abrirLoja ? kVerde : kVermelho);
    }

    // With iFood switched off the button only turns itself off.
    gIfoodAtivo = false;
    ModalDriver nada;
    QTest::mouseClick(chave, Qt::LeftButton);
    QVERIFY(nada.registros().isEmpty());
    QVERIFY(!chave->isEnabled());
    QCOMPARE(chave->styleSheet(), kVermelho);
    // Still the two requests from the loop: the click with iFood off sent nothing.
    QCOMPARE(ifood.pos.pedidosEm("PUT", "/v1.0/merchants/loja-9/statuses").size(), 2);
    limparGlobaisIfood();
}

void TstVendaPainel::ligarSat_data()
{
    // Serves twice: 2 installs the standard library and is also the gSatAtivo expected after the
    // click, while 0 installs none and expects 0.
    QTest::addColumn<int>("biblioteca");
    QTest::addColumn<bool>("comConfig");

    QTest::newRow("biblioteca padrão") << 2 << true;
    QTest::newRow("sem biblioteca") << 0 << true;
    QTest::newRow("estação sem SAT") << 2 << false;
}

// Switching on stores the device on and takes the kind of the library found
// in the station's folder; without one the device stays off in memory and the
// button red.
void TstVendaPainel::ligarSat()
{
    QFETCH(int, biblioteca);
    QFETCH(bool, comConfig);
    EstacaoTeste estacao(*m_db);
    QVERIFY(estacao.ok());
    if (biblioteca == 2)
        QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), estacao.pasta(), "libsat"));
    // Emptied first, so that a file name found after the click can only come from that click.
    gBibliotecaSat.setFileName(QString());
    if (comConfig)
        QVERIFY(m_db->exec("insert into sat_config (id_satconfig, hostname, ativo) values"
                           " (5, 'caixa-1', 0), (6, 'outra', 0)"));
    auto v = abrir();
    // The screen picks its row by host name: 5 is this station's. Row 6, of another station, must
    // still be off after the click.
    QCOMPARE(v->idSatConfig, comConfig ? 5 : 0);
    QPushButton *sat = botao(v.get(), "pushButton_ligasat");
    QCOMPARE(sat->styleSheet(), kVermelho);

    ModalDriver driver;
    if (comConfig && biblioteca == 0)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(sat, Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // A station without a row in sat_config gets no dialog and the click ends before any library
    // is searched for.
    if (!comConfig) {
        QVERIFY(gBibliotecaSat.fileName().isEmpty());   // not looked for
        QCOMPARE(gSatAtivo, 0);
        return;
    }
    // Stored as on even when no library was found; only gSatAtivo and the button's colour tell the
    // two cases apart.
    QCOMPARE(m_db->valor("select ativo from sat_config where id_satconfig=5").toInt(), 1);
    QCOMPARE(m_db->valor("select ativo from sat_config where id_satconfig=6").toInt(), 0);
    QCOMPARE(gSatAtivo, biblioteca);
    QCOMPARE(sat->text(), QString("S@T"));
    if (biblioteca == 0) {
        QCOMPARE(driver.titulos(), QStringList{"AVISO - BIBLIOTECA"});
        QCOMPARE(driver.textos(), QStringList{"A Biblioteca SAT não foi encontrada "});
        QCOMPARE(sat->styleSheet(), kVermelho);
        QVERIFY(gBibliotecaSat.fileName().isEmpty());
    } else {
        QCOMPARE(sat->styleSheet(), kVerde);
        // Both sides are made canonical because the same folder can be reached by different paths,
        // through a symbolic link for instance. arquivoBibliotecaSat supplies the file name as the
        // code under test expects it.
        QCOMPARE(QFileInfo(gBibliotecaSat.fileName()).canonicalFilePath(),
                 QFileInfo(QDir(estacao.pasta()).filePath(QFileInfo(arquivoBibliotecaSat("libsat")).fileName())).canonicalFilePath());
    }
}

// A manager (2) goes straight to the question, a cashier (4) has to give a manager's password
// first. With a wrong password the question never comes, hence the empty resposta.
void TstVendaPainel::desligarSat_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha");      // bia's, when asked
    QTest::addColumn<QString>("resposta");   // to the question; empty: not asked
    QTest::addColumn<bool>("desliga");

    QTest::newRow("gerente confirma") << 2 << "" << "Sim" << true;
    QTest::newRow("gerente desiste") << 2 << "" << "Não" << false;
    QTest::newRow("caixa com senha do gerente") << 4 << "gerente1" << "Sim" << true;
    QTest::newRow("caixa com senha errada") << 4 << "errada" << "" << false;
}

void TstVendaPainel::desligarSat()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(QString, resposta);
    QFETCH(bool, desliga);
    QVERIFY(m_db->exec("insert into sat_config (id_satconfig, hostname, ativo) values"
                       " (5, 'caixa-1', 1)"));
    auto v = abrir();
    QPushButton *sat = botao(v.get(), "pushButton_ligasat");
    // Puts the screen by hand in the state of a device switched on, colour and global included, so
    // that no library is needed and an unchanged state can be recognised later.
    sat->setStyleSheet(kVerde);
    gSatAtivo = 2;
    gTipoUsuario = tipo;

    ModalDriver driver;
    // Same order as on the screen: the password dialog, if any, comes before the question. With a
    // wrong password the Ok closes the "Senha Incorreta" box instead.
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
    if (resposta.isEmpty())
        driver.responder(QMessageBox::Ok);
    else
        driver.responderTexto(resposta);
    QTest::mouseClick(sat, Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (resposta.isEmpty()) {
        QCOMPARE(driver.textos().last(), QString("Senha Incorreta"));
        QVERIFY(!driver.titulos().contains("Confirma Desligar SAT?"));
    } else {
        QCOMPARE(driver.titulos().last(), QString("Confirma Desligar SAT?"));
        QVERIFY(driver.textos().last().startsWith(
            "O desligamento do SAT deve ser feito somente em caso de problemas técnicos"));
    }
    // Database, memory and button must agree: all three go off together, or all three stay as they
    // were.
    QCOMPARE(m_db->valor("select ativo from sat_config where id_satconfig=5").toInt(),
             desliga ? 0 : 1);
    QCOMPARE(gSatAtivo, desliga ? 0 : 2);
    QCOMPARE(sat->styleSheet(), desliga ? kVermelho : kVerde);
}

// Success takes both a 200 and a true status in the body: a 200 with false fails, and so does a
// 500 whose body says true.
void TstVendaPainel::testeConexao_data()
{
    QTest::addColumn<int>("status");   // 0: nobody listens
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("ok");

    QTest::newRow("servidor responde") << 200 << QByteArray("{\"status\": true}") << true;
    QTest::newRow("status falso") << 200 << QByteArray("{\"status\": false}") << false;
    QTest::newRow("erro do servidor") << 500 << QByteArray("{\"status\": true}") << false;
    QTest::newRow("sem servidor") << 0 << QByteArray() << false;
}

void TstVendaPainel::testeConexao()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    auto v = abrir();
    verificarTesteOnline(botao(v.get(), "pushButton_teste"), status, corpo, ok);
}

// The same password rule as in desligarSat, with one more box at the end when the queue really is
// erased.
void TstVendaPainel::apagarFila_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha");      // bia's, when asked
    QTest::addColumn<QString>("resposta");   // empty: the question is not reached
    QTest::addColumn<bool>("apaga");

    QTest::newRow("gerente") << 2 << "" << "Sim" << true;
    QTest::newRow("gerente desiste") << 2 << "" << "Não" << false;
    QTest::newRow("caixa com senha do gerente") << 4 << "gerente1" << "Sim" << true;
    QTest::newRow("caixa com senha errada") << 4 << "errada" << "" << false;
}

// Every station's jobs go, and the printer and print-server alarms clear.
void TstVendaPainel::apagarFila()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(QString, resposta);
    QFETCH(bool, apaga);
    // Three jobs on three printers, one of them of another type, so a delete narrowed by printer
    // or type would leave a row behind.
    QVERIFY(m_db->exec("insert into fila_impressao (id_prt, pedido, tipo) values"
                       " (1, 10, 0), (2, 11, 0), (3, 12, 7)"));
    auto v = abrir();
    gTipoUsuario = tipo;
    // Starts at values that differ from those expected after erasing, 2 and false, so an untouched
    // alarm shows in the rows that give up.
    gErroImpressora = 3;
    gSocketOk = true;

    ModalDriver driver;
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
    if (resposta.isEmpty()) {
        driver.responder(QMessageBox::Ok);
    } else {
        driver.responderTexto(resposta);
        if (apaga)
            driver.responder(QMessageBox::Ok);
    }
    QTest::mouseClick(botao(v.get(), "pushButton_delFilaPrt"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!resposta.isEmpty()) {
        QVERIFY(driver.textos().contains(
            "Apagar TODA a Fila de impressão?\nEssa operação não poderá ser desfeita!"));
    } else {
        QCOMPARE(driver.textos().last(), QString("Senha Incorreta"));
    }
    if (apaga) {
        QCOMPARE(driver.titulos().last(), QString("Impressoras"));
        QCOMPARE(driver.textos().last(), QString("Fila de impressão foi apagada!"));
    }
    QCOMPARE(m_db->contar("fila_impressao"), apaga ? 0 : 3);
    QCOMPARE(gErroImpressora, apaga ? 2 : 3);
    QCOMPARE(gSocketOk, !apaga);
}

void TstVendaPainel::imprimirFilaESom()
{
    auto v = abrir();
    // init leaves this false; it has to be true here for the click's reset to be visible.
    gSocketOk = true;
    QTest::mouseClick(botao(v.get(), "pushButton_printFilaPrt"), Qt::LeftButton);
    QVERIFY(gImprimir);
    QVERIFY(!gSocketOk);

    // Two clicks, because one alone would not show that the box also turns the alarm off.
    auto *som = filho<QCheckBox>(v.get(), "checkBox_som");
    QTest::mouseClick(som, Qt::LeftButton);
    QVERIFY(gAlarme);
    QTest::mouseClick(som, Qt::LeftButton);
    QVERIFY(!gAlarme);
}

// Ties each combo to the place code it writes in lugar_prt. The codes are keys of the membros
// table in combosImpressoras too, so a new row needs an entry there, or the lookup gives a null
// pointer.
void TstVendaPainel::combosImpressoras_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("lugar");

    QTest::newRow("atendimento") << "comboBox_impressoras_2" << 1;
    QTest::newRow("atendimento, comanda") << "comboBox_impressoras_3" << 20;
    QTest::newRow("delivery") << "comboBox_impressoras_pedidos" << 7;
    QTest::newRow("delivery, comanda") << "comboBox_impressora_pedidos_2" << 19;
    QTest::newRow("diários") << "comboBox_impressora_final" << 6;
    QTest::newRow("diários, comanda") << "comboBox_impressora_final2" << 21;
    QTest::newRow("consignação") << "comboBox_prtconsig" << 16;
    QTest::newRow("abertos") << "comboBox_prtAberto" << 17;
}

// A printer chosen routes the place for this station only and becomes the
// place's address; "Não Imprimir" routes it nowhere.
void TstVendaPainel::combosImpressoras()
{
    QFETCH(QString, combo);
    QFETCH(int, lugar);
    // The other station already routes this place to printer 1. That row must neither show up on
    // this station's screen nor change when this station chooses printer 2.
    QVERIFY(m_db->exec(QStringList{
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
        " fabricante) values (1, 'cozinha', 'Cozinha', 'caixa-1', 'lpt1:1', 6),"
        " (2, 'balcao', 'Balcao', 'caixa-1', 'lpt2:1', 6)",
        QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values"
                       " (%1, 'outra', 1)").arg(lugar)}));
    auto v = abrir();
    gTipoUsuario = 2;
    v->habilitaImpressoras();
    auto *c = v->findChild<QComboBox *>(combo);
    QVERIFY(c);
    // Pointers into the screen, so the test reads the current value after each choice; they hold
    // only while v lives.
    const QHash<int, const QString *> membros{
        {1, &v->prtAtendimento},     {20, &v->prtAtendimentoComanda}, {7, &v->prtDelivery},
        {19, &v->prtDeliveryComanda}, {6, &v->prtDiarios},           {21, &v->prtDiariosComanda},
        {16, &v->prtConsignado},     {17, &v->prtAberto}};
    const QString *membro = membros.value(lugar);
    // Without a route of its own the address is an empty printer name followed by the host.
    QCOMPARE(*membro, QString(":caixa-1"));

    const int balcao = c->findText(QStringLiteral("Balcao:caixa-1"));
    // Index 0 is "Não Imprimir", so a real printer must come after it; findText gives -1 when the
    // name is missing.
    QVERIFY(balcao > 0);
    c->setCurrentIndex(balcao);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    emit c->activated(balcao);
    const QString rota = QStringLiteral("cod_botao=%1 and hostname='caixa-1'").arg(lugar);
    QCOMPARE(m_db->valor("select id_impressora from lugar_prt where " + rota).toInt(), 2);
    QCOMPARE(m_db->contar("lugar_prt", QStringLiteral("cod_botao=%1 and hostname='outra'"
                                                      " and id_impressora=1").arg(lugar)),
             1);
    // The address uses nome_sistema ("balcao") while the combo shows printer_name ("Balcao"); the
    // capital letter tells them apart.
    QCOMPARE(*membro, QString("balcao:caixa-1"));
    QCOMPARE(c->currentText(), QString("Balcao:caixa-1"));

    c->setCurrentIndex(0);
    emit c->activated(0);
    QCOMPARE(m_db->valor("select id_impressora from lugar_prt where " + rota).toInt(), 0);
    QCOMPARE(*membro, QString(":caixa-1"));
    QCOMPARE(c->currentText(), QString("Não Imprimir"));
}

// Type 5 joins admin (1) and cashier (4): the admin part is enough to enable the combos, although
// 4 alone is not.
void TstVendaPainel::impressorasPorFuncao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("habilitadas");

    QTest::newRow("admin") << 1 << true;
    QTest::newRow("gerente") << 2 << true;
    QTest::newRow("caixa") << 4 << false;
    QTest::newRow("admin e caixa") << 5 << true;
    QTest::newRow("garçom") << 64 << false;
}

void TstVendaPainel::impressorasPorFuncao()
{
    QFETCH(int, tipo);
    QFETCH(bool, habilitadas);
    auto v = abrir();
    auto *consig = filho<QComboBox>(v.get(), "comboBox_prtconsig");
    // Disabled beforehand to show that habilitaImpressoras leaves this combo alone: it must still
    // be disabled at the end, even for an admin.
    consig->setEnabled(false);
    gTipoUsuario = tipo;
    gUsername = QStringLiteral("bia");
    v->habilitaImpressoras();
    // Checks WA_ForceDisabled, which records that the widget itself was disabled, because
    // isEnabled() is also false when merely a parent is disabled.
    for (const char *nome :
         {"comboBox_impressoras_2", "comboBox_impressoras_pedidos", "comboBox_impressora_final",
          "comboBox_parcelas", "comboBox_prtAberto", "comboBox_impressoras_3",
          "comboBox_impressora_pedidos_2", "comboBox_impressora_final2"})
        QVERIFY2(!filho<QComboBox>(v.get(), nome)->testAttribute(Qt::WA_ForceDisabled)
                     == habilitadas,
                 nome);
    QVERIFY(consig->testAttribute(Qt::WA_ForceDisabled));
    QCOMPARE(filho<QLabel>(v.get(), "label_userid")->text(), QString("bia"));
}

// Only the cashier without an open session is asked to confirm; an open session or the
// administrator type goes straight to the cash screen.
void TstVendaPainel::caixa_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("sessaoAberta");
    QTest::addColumn<QString>("resposta");   // empty: no question
    QTest::addColumn<bool>("abre");

    QTest::newRow("caixa sem sessão, confirma") << 4 << false << "Sim" << true;
    QTest::newRow("caixa sem sessão, desiste") << 4 << false << "Não" << false;
    QTest::newRow("caixa com sessão aberta") << 4 << true << "" << true;
    QTest::newRow("administrador") << 1 << false << "" << true;
}

void TstVendaPainel::caixa()
{
    QFETCH(int, tipo);
    QFETCH(bool, sessaoAberta);
    QFETCH(QString, resposta);
    QFETCH(bool, abre);
    // An open session for user 3. 1773140000 is 10:53:20 UTC on 10 March 2026, the date init gives
    // the session.
    if (sessaoAberta)
        QVERIFY(m_db->exec("insert into fechamentocaixa (id_usuario, horario, hor_abertura,"
                           " id_gerente) values (3, 1773140000, 1773140000, 0)"));
    // Switched on so that opening the cash screen leaves the audit entry counted at the end.
    gAuditoria = true;
    auto v = abrir();
    gTipoUsuario = tipo;

    // Up to three answers, queued in the order the dialogs come: the question, the notice to
    // managers, then the cash screen itself.
    ModalDriver driver;
    if (!resposta.isEmpty())
        driver.responderTexto(resposta);
    if (abre && tipo != 4)
        driver.responder(QMessageBox::Ok);   // the cash screen's notice to managers
    // Filled from inside the click, while the cash screen is open. It stays empty when no such
    // screen appears, which is what the refusal row expects.
    QString aberta;
    if (abre)
        driver.responderDialogo([&aberta](QWidget *w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            QVERIFY(w->isModal());
            QVERIFY(!w->parentWidget());
            // Closes the cash screen; until then its modal loop would keep mouseClick from
            // returning.
            qobject_cast<QDialog *>(w)->reject();
        });
    QTest::mouseClick(botao(v.get(), "pushButton_caixa"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    gAuditoria = false;
    if (!resposta.isEmpty()) {
        QCOMPARE(driver.titulos().first(), QString("Abertura de novo caixa"));
        QCOMPARE(driver.textos().first(), QString("Confirma abertura de Caixa?"));
    } else {
        QVERIFY(!driver.titulos().contains("Abertura de novo caixa"));
    }
    QCOMPARE(aberta, abre ? QString("Caixa") : QString());
    // init empties auditoria, so the count is 1 only if this click opened the screen, and a
    // refusal must leave no entry.
    QCOMPARE(m_db->contar("auditoria", "descricao='on_pushButton_caixa_clicked - mostrando tela"
                                       " abertura caixa'"),
             abre ? 1 : 0);
}

// Builds the main function with a QApplication, which the widgets need. The .moc include after it
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstVendaPainel)
#include "tst_vendapainel.moc"
