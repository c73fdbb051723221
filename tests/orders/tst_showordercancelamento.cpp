/*
 * Runs the order viewer's cancel and change-payment buttons against a real test database and
 * checks what is written, what the cashier is told and what leaves the station. Before each test,
 * and each data row, init() puts order 500 back as paid with 45,00 in cash at 20:00 and fixes the
 * clock at 21:00 of that day. A test then adjusts the rows or the logged user, reads the order
 * into m_lista through abrir(), queues the dialog answers in a ModalDriver and clicks the button.
 * The checks read the database, the driver's recorded texts and the local servers that stand for
 * Telegram, iFood and printing.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/cancelamentopedido_registro.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_leiturapedidos.h"
#include "fiscal/cupomfiscal.h"
#include "messaging/telegrambot.h"
#include "orders/showorder.h"
#include "support/filho.h"
#include "support/gravacaoconcorrente.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/releservidor.h"
#include "support/satteste.h"
#include "support/servidorimpressao.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QJsonObject>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

namespace {

// Seconds since the epoch for a full hour of 15/03/2026 in local time, the day on which init()
// fixes the clock. as(20) is the hour of the payment and as(21) is the fixed "now".
qint64 as(int hora)
{
    return QDateTime(QDate(2026, 3, 15), QTime(hora, 0)).toSecsSinceEpoch();
}

// The viewer with its calls into other subsystems scripted.
// What the cashier is told when the cancel takes today's 45,00 in cash out.
const QString kDevolver45 =
    QStringLiteral("O cancelamento tirou das contas do caixa os R$ 45,00 recebidos por este "
                   "pedido: devolva-os ao cliente (R$ 45,00 em dinheiro, do caixa).");

// Replaces the two virtual calls that would open the coupon and split dialogs, recording what the
// viewer passes to them. The rest of ShowOrder runs as it is, so the database writes and message
// boxes under test are the real ones.
class ShowOrderTeste : public ShowOrder
{
public:
    QList<int> statusNoCupom;           // pedido.status read when the coupon is cancelled
    // One entry per call of the split, so a list of exactly {45.} also shows that it was asked for
    // once.
    QList<double> totaisDivididos;
    // Answer handed back by dividirPagamento(); a test fills it before clicking the button.
    PagamentoDividido divisao;

protected:
    // Reads the status from the database at the moment of the call instead of keeping the id. A
    // recorded 32 shows that the order was already written as cancelled when its coupon was dealt
    // with.
    void cancelarNotaFiscalPedido(int id, double, const QString &) override
    {
        statusNoCupom << statusAtual(id);
    }
    // The hook runs before the answer is returned, so its write lands after the viewer read the
    // order and before it saves the new payments.
    PagamentoDividido dividirPagamento(double total) override
    {
        totaisDivididos << total;
        if (aoDividir)
            aoDividir();
        return divisao;
    }

public:
    // Another station's work while the split dialog is open.
    std::function<void()> aoDividir;

public:
    // Returns -1 when the query fails or the order does not exist, which cannot be mistaken for
    // the 16 or 32 that the tests expect.
    static int statusAtual(int id)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("select status from pedido where id_pedido=:id"));
        q.bindValue(QStringLiteral(":id"), id);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
};

// Answers a PassWord dialog with a user name and a password.
std::function<void(QWidget *)> senha(const QString &nome, const QString &texto)
{
    // The strings are captured by value because the lambda runs later, once the password dialog is
    // open and the caller's temporaries are gone.
    return [=](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
        combo->setCurrentIndex(combo->findText(nome));
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(texto);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
    };
}

// A payment change needs the session open at the station: user `id`'s, since 9:00.
QString caixaAberto(int id)
{
    // The second arg() fills both %2 places, so horario starts out equal to hor_abertura.
    return QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                          " values (%1, %2, %2, 0)").arg(id).arg(as(9));
}

// Only sets the globals that stand for the logged user; no login dialog or password is involved.
// In these tests roles 1 and 5 cancel directly, role 8 is asked for a manager's password to
// cancel, and role 4 is asked for one to change a payment.
void logar(int id, const QString &nome, int tipo)
{
    gIdUsuario = id;
    gNomeUsuario = nome;
    gTipoUsuario = tipo;
}

// 20.00 in cash and 25.00 by card (brand 3), both by cashier 1.
ShowOrder::PagamentoDividido duasFormas()
{
    // The lists run in parallel: index i of each one describes payment i, so they must all have
    // numPagamentos entries. The values add up to 20 + 25 = 45, the amount order 500 was paid.
    // modoPagto 16 goes to the order itself, while the payment rows carry their own modes 1 and 2.
    ShowOrder::PagamentoDividido d;
    d.numPagamentos = 2;
    d.modoPagto = 16;
    d.valores = {20.0, 25.0};
    d.trocos = {0.0, 0.0};
    d.modos = {1, 2};
    d.bandeiras = {0, 3};
    d.idCaixa = {1, 1};
    d.datas = {as(21), as(21)};
    return d;
}

} // namespace

// QtTest runs the slots in the order they are declared, calling init() before each test function
// and before each row of its _data() table. The members are shared by the whole run, so whatever a
// test changes outside the tables that init() refills stays changed for the next one.
class TstShowOrderCancelamento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void adminCancela();
    void operadorAutorizado();
    void contaDeOutroCaixa_data();
    void contaDeOutroCaixa();
    void recusas_data();
    void recusas();
    void mudouDepoisDaLista();
    void falhaNaGravacao();
    void cupomDepoisDoCommit_data();
    void cupomDepoisDoCommit();
    void respostaPerdida();
    void contatos();
    void ifood_data();
    void ifood();

    void alterarPagamento();
    void alterarPagamentoPeloDialogo();
    void alterarPagamentoFalha();
    void alterarPagamentoRecusado_data();
    void alterarPagamentoRecusado();

    // Last: it loads the sales catalogue and the fiscal store.
    void cupomPeloDialogo();

private:
    // Reads the order into m_lista and starts the viewer on that row. What the viewer knows from
    // the list is therefore fixed here, and later writes to the database are changes made behind
    // its back.
    void abrir(ShowOrder &tela, int idPedido, const QString &impressora = QString());
    // Counts the rows that order 500 has in the given table, which must have an id_pedido column.
    int linhas(const QString &tabela) { return m_db->contar(tabela, QStringLiteral("id_pedido=500")); }
    QScopedPointer<TestDatabase> m_db;
    // A member and not a local of abrir(), because the viewer receives its address and an index
    // into it and goes on being used after abrir() returns.
    QSqlQueryModel m_lista;
    // The managers' notices go through a real bot to the local Bot API.
    QScopedPointer<ServidorTelegram> m_api;
    // Declared after m_api, whose address it was built with: members are destroyed in reverse
    // order, so the bot goes before the server.
    QScopedPointer<Telegram::Bot> m_bot;
};

void TstShowOrderCancelamento::initTestCase()
{
    // The database must exist before the user fixture and the inserts. A QVERIFY that fails here
    // makes QtTest skip the test functions, since none of them can run without this base.
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringLiteral("insert into cliente (id_cliente, nome) values (1,'Ana')")));
    // Order lists with the neighbourhood of the address itself.
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (63,'CEPNOVO')")));
    // The write failure and iFood tests look for their lines in auditoria. cleanupTestCase() turns
    // the flag off again.
    gAuditoria = true;
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    // The last argument makes the bot talk to the local server, where the tests read back the
    // messages that were sent.
    m_bot.reset(new Telegram::Bot(QStringLiteral("tok"), false, 0, 0, nullptr, m_api->url()));
}

void TstShowOrderCancelamento::init()
{
    // 21:00 is one hour after the seeded payment and on the same date, so by default the 45,00
    // counts as taken today. Payments saved during a test are expected to carry this same instant,
    // as(21).
    Relogio::fixar(QDateTime(QDate(2026, 3, 15), QTime(21, 0)));
    // Tests that want the SAT coupon or an iFood token set them after this point; resetting here
    // keeps one test's choice from reaching the next.
    gSatAtivo = 0;
    gIfoodToken.clear();
    m_api->limpar();
    logar(1, QStringLiteral("Ana Admin"), 1);
    // Both write failure tests name their trigger falha_teste, so a single drop clears either one,
    // and it comes first so that the refill is not refused. The figures of order 500 agree with
    // each other: total 50 + delivery 5 - discount 10 = 45, the same amount as its one payment,
    // its transfer and its instalment. The order starts in status 16, and a cancelled one has 32.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop trigger if exists falha_teste"),
        QStringLiteral("delete from pedido"), QStringLiteral("delete from pedido_detalhe"),
        QStringLiteral("delete from formapagto"), QStringLiteral("delete from transferencia"),
        QStringLiteral("delete from parcelamento"), QStringLiteral("delete from auditoria"),
        QStringLiteral("delete from fechamentocaixa"),
        QStringLiteral("insert into pedido (id_pedido, status, pagamento, id_caixa, total, entrega,"
                       " desconto, servico, voucher, horario, user_entrada, nickname, correlationid,"
                       " cpf) values (500,16,1,0,50,5,10,0,0,%1,'maria','','','')")
            .arg(as(20)),
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
                       " values (500,1,1,1,50)"),
        QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira,"
                       " id_caixa, data) values (500,45,0,1,0,1,%1)").arg(as(20)),
        QStringLiteral("insert into transferencia (id_pedido, valor) values (500,45)"),
        QStringLiteral("insert into parcelamento (id_pedido, id_cliente, parcela, data, pago,"
                       " numparcela) values (500,1,45,1,0,1)"),
    }));
}

void TstShowOrderCancelamento::cleanupTestCase()
{
    // Gives the process its real clock back and clears the globals that the tests switch on.
    Relogio::liberar();
    gAuditoria = false;
    gSatAtivo = 0;
}

void TstShowOrderCancelamento::abrir(ShowOrder &tela, int idPedido, const QString &impressora)
{
    // The period from 0:00 to 23:00 covers the 20:00 of order 500, and the same call must find it
    // in status 16 as well as 32, since some tests open an order that is already cancelled.
    // Exactly one row is required because the viewer is started on row 0.
    QueryUtility::LerPedidos(0xFFFF, QString(), QString(), QString(), QString::number(idPedido),
                             255, as(0), as(23), &m_lista, false);
    QCOMPARE(m_lista.rowCount(), 1);
    tela.IniciarTela(nullptr, m_lista.index(0, 0), &m_lista, impressora, QString(),
                     m_bot.data());
}

void TstShowOrderCancelamento::adminCancela()
{
    ShowOrderTeste tela;
    abrir(tela, 500);
    // The answers are queued before the click because the click does not return until the modal
    // boxes are closed. Their order is the order of the boxes: the question, the money to give
    // back, the result.
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The 45,00 taken today leaves the cash figures: the cashier is told to give it back.
    QCOMPARE(driver.textos(), (QStringList{"Cancelar Pedidos.\nConfirma?", kDevolver45, "Pedido cancelado!"}));

    QSqlQuery q(QStringLiteral("select status, user_admin, id_admin from pedido where id_pedido=500"));
    // Status 32 together with the name and id of who authorised the cancel, here the logged
    // administrator himself.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 32);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Ana Admin"));
    QCOMPARE(q.value(2).toInt(), 1);
    // The three money tables lose their rows for the order while its item stays, so a cancelled
    // order still shows what had been asked for.
    QCOMPARE(linhas(QStringLiteral("formapagto")), 0);
    QCOMPARE(linhas(QStringLiteral("transferencia")), 0);
    QCOMPARE(linhas(QStringLiteral("parcelamento")), 0);
    QCOMPARE(linhas(QStringLiteral("pedido_detalhe")), 1);
    // The viewer reports a change, the opposite of what the refusal tests expect after nothing was
    // written.
    QVERIFY(tela.getAlterado());

    // One message for each of the three contacts, all with the same text. The ids are sorted
    // because the order of sending is not part of what is checked.
    QStringList chats;
    for (const ServidorTelegram::Mensagem &e : m_api->mensagens()) {
        chats << e.chatId;
        QCOMPARE(e.texto, QStringLiteral("Pedido Cancelado:500 Data:15/03/2026\n"));
    }
    chats.sort();
    QCOMPARE(chats, (QStringList{"111", "222", "555"}));
    QVERIFY(tela.statusNoCupom.isEmpty());   // no SAT library on this station
}

void TstShowOrderCancelamento::operadorAutorizado()
{
    // Role 8 may not cancel alone, so the viewer opens the password dialog between the question
    // and the message boxes.
    logar(7, QStringLiteral("Gil Operador"), 8);
    // Taken by Gil himself: another cashier's money would need a session
    // open here to be given back from.
    QVERIFY(m_db->exec(QStringLiteral("update formapagto set id_caixa=7")));
    ShowOrderTeste tela;
    abrir(tela, 500);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    // Bia's password authorises the cancel, so the order must keep her name and id 2, and not
    // those of Gil, user 7, who clicked the button.
    driver.responderDialogo(senha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QSqlQuery q(QStringLiteral("select status, user_admin, id_admin from pedido where id_pedido=500"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 32);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Bia Gerente"));
    QCOMPARE(q.value(2).toInt(), 2);
}

// Caio's closed bill (18.98 in cash in his open session) cancelled from the
// order viewer by whoever may cancel: Eva (administrator and cashier), or
// Gil with the manager's password. Caio's money stays in his drawer and the
// refund leaves the canceller's session, told once; with no session open at
// the canceller's station nothing is written and she is told why.
void TstShowOrderCancelamento::contaDeOutroCaixa_data()
{
    // The caixas column joins two figures with a bar: "18.98|-18.98" is Caio's cash untouched and
    // the refund taken from the canceller, which add up to zero. Without a session the pair is
    // "18.98|0.00", since no refund was written.
    QTest::addColumn<int>("usuario");
    QTest::addColumn<bool>("sessao");     // the canceller's session open
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QString>("caixas");  // caio's and the canceller's cash figure
    const QString confirma = QStringLiteral("Cancelar Pedidos.\nConfirma?");
    const QString devolva = QStringLiteral(
        "Devolva ao cliente R$ 18,98 (R$ 18,98 em dinheiro, do caixa).\nOs R$ 18,98 recebidos em"
        " 15/03/2026 no caixa de caio ficam onde foram recebidos; a devolução foi lançada neste caixa"
        " (valor negativo).");
    QTest::newRow("administradora com caixa aberto")
        << 5 << true << QStringList{confirma, devolva, "Pedido cancelado!"} << "18.98|-18.98";
    QTest::newRow("operador com a senha da gerente")
        << 7 << true << QStringList{confirma, devolva, "Pedido cancelado!"} << "18.98|-18.98";
    QTest::newRow("sem caixa aberto na estação")
        << 5 << false
        << QStringList{confirma,
                       "Este pedido tem R$ 18,98 recebidos em 15/03/2026 no caixa de caio. O dinheiro"
                       " de outro caixa fica onde foi recebido e a devolução dele sai do caixa aberto"
                       " de quem cancela, mas não há caixa aberto nesta estação: o cancelamento não foi"
                       " feito.\nAbra o caixa nesta estação e cancele de novo."}
        << "18.98|0.00";
}

void TstShowOrderCancelamento::contaDeOutroCaixa()
{
    QFETCH(int, usuario);
    QFETCH(bool, sessao);
    // The payment is updated without a where clause because init() leaves a single row in
    // formapagto. Caio, user 3, gets his session in every case; the canceller's is added below
    // only when the row asks for it.
    QStringList sqls{"update pedido set id_caixa=3 where id_pedido=500",
                     "update formapagto set valor=18.98, id_caixa=3",
                     QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario,"
                                    " id_gerente) values (3, %1, %1, 0)").arg(as(18))};
    if (sessao)
        sqls << QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario,"
                               " id_gerente) values (%1, %2, %2, 0)").arg(usuario).arg(as(18));
    QVERIFY(m_db->exec(sqls));
    // User 7 is the operator who needs the manager's password; user 5 cancels on her own
    // authority.
    if (usuario == 7)
        logar(7, QStringLiteral("Gil Operador"), 8);
    else
        logar(5, QStringLiteral("Eva Dona"), 5);
    ShowOrderTeste tela;
    abrir(tela, 500);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    if (usuario == 7)
        driver.responderDialogo(senha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    QFETCH(QStringList, textos);
    // Starts at 1 because textos[0] is the question, already answered with "Sim". Three expected
    // texts therefore queue two OKs, and the refusal with two texts queues one.
    for (int i = 1; i < textos.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The driver also records an entry for the password dialog. It comes right after the question,
    // at index 1, and is removed so that both users compare with the same list.
    QStringList vistos = driver.textos();
    if (usuario == 7)
        vistos.removeAt(1);   // the password dialog
    QCOMPARE(vistos, textos);
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=500")).toInt(),
             sessao ? 32 : 16);
    QStringList figuras;
    // Asks for the cash figure of each cashier from 18:00, the opening hour of both sessions,
    // first Caio and then the canceller, in the order of the caixas column.
    for (int caixa : {3, usuario})
        figuras << QString::number(QueryUtility::LerTotalCaixa(1, caixa, int(as(18))), 'f', 2);
    QTEST(figuras.join(QLatin1Char('|')), "caixas");
    // The viewer reports a change exactly when the cancel was written, which here depends only on
    // the session being open.
    QCOMPARE(tela.getAlterado(), sessao);
}

void TstShowOrderCancelamento::recusas_data()
{
    QTest::addColumn<int>("tipo");          // role of the logged user (id 5)
    QTest::addColumn<QString>("resposta");  // to the question
    QTest::addColumn<QString>("senha");     // Bia's password typed; empty: none asked
    QTest::addColumn<int>("caixa");         // pedido.id_caixa
    QTest::addColumn<int>("statusLista");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("diasPago");      // days before today the money was taken

    QTest::newRow("Não") << 1 << "Não" << "" << 0 << 16 << "" << "" << 0;
    // The wrong password stops the cancel after the question: the last box is the refusal, and the
    // checks in recusas() find the order as it was.
    QTest::newRow("senha errada") << 8 << "Sim" << "errada" << 0 << 16 << "Cancelamento de pedido"
                                  << "Senha Incorreta" << 0;
    QTest::newRow("já cancelado na lista") << 1 << "Sim" << "" << 0 << 32 << "Cancelar Pedido"
                                           << "Pedido já está cancelado!" << 0;
    // That day's figures and drawer keep the money: the cashier is told how
    // to give it back.
    QTest::newRow("pago dois dias antes") << 1 << "Sim" << "" << 0 << 16 << "Cancelar Pedido"
                                          << "Este pedido tem R$ 45,00 recebidos em 13/03/2026: "
                                             "cancelá-lo hoje mudaria as contas daquele dia, e o "
                                             "cancelamento não foi feito.\nPara devolver o dinheiro ao cliente, "
                                             "lance uma \"Retirada\" de R$ 45,00 no caixa aberto agora."
                                          << 2;
}

// Every way of refusing a cancel must leave the same traces: the status as it was, the payment and
// the instalment still there, no message to the managers and no change reported. Only the final
// box differs from row to row.
void TstShowOrderCancelamento::recusas()
{
    QFETCH(int, tipo);
    QFETCH(QString, resposta);
    QFETCH(QString, senha);
    QFETCH(int, caixa);
    QFETCH(int, statusLista);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    QFETCH(int, diasPago);
    logar(5, QStringLiteral("Eva Dona"), tipo);
    // Moves the payment back by whole days: with diasPago 2 the time is as(20) - 172800 s, which
    // is 20:00 of 13/03/2026, the date quoted in the expected message. With 0 it stays on today's
    // date.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update pedido set id_caixa=%1, status=%2 where id_pedido=500")
            .arg(caixa)
            .arg(statusLista),
        QStringLiteral("update formapagto set data=%1").arg(as(20) - diasPago * 86400)}));
    ShowOrderTeste tela;
    abrir(tela, 500);
    ModalDriver driver;
    driver.responderTexto(resposta);
    // The :: is needed because the local variable fetched above has the same name as the helper
    // function and hides it.
    if (!senha.isEmpty())
        driver.responderDialogo(::senha(QStringLiteral("bia"), senha));
    // An empty message means that answering the question ends the matter, so no OK is queued and
    // no last box is compared.
    if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (!mensagem.isEmpty()) {
        QCOMPARE(driver.titulos().last(), titulo);
        QCOMPARE(driver.textos().last(), mensagem);
    }
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=500")).toInt(),
             statusLista);
    QCOMPARE(linhas(QStringLiteral("formapagto")), 1);
    QCOMPARE(linhas(QStringLiteral("parcelamento")), 1);
    QVERIFY(!tela.getAlterado());
    QVERIFY(m_api->mensagens().isEmpty());
}

// Another station cancelled the order after the list was read.
void TstShowOrderCancelamento::mudouDepoisDaLista()
{
    logar(5, QStringLiteral("Eva Dona"), 5);
    ShowOrderTeste tela;
    abrir(tela, 500);
    ModalDriver driver;
    // Written after abrir(), so m_lista still says 16 while the database says 32. The refusal can
    // only come from reading the status again when the button is clicked.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set id_caixa=0, status=32 where id_pedido=500")));
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Pedido já está cancelado!"));
    // The payment row is still there: the late cancel must not delete money rows of an order that
    // it did not cancel itself.
    QCOMPARE(linhas(QStringLiteral("formapagto")), 1);
    QVERIFY(!tela.getAlterado());
}

void TstShowOrderCancelamento::falhaNaGravacao()
{
    // The trigger refuses every update on pedido, so the cancel cannot set the status. SQLSTATE
    // 45000 is MySQL's state for errors raised by the user, and its message text is looked for in
    // the audit line below.
    QVERIFY(m_db->exec(QStringLiteral("create trigger falha_teste before update on pedido for each row"
                                      " signal sqlstate '45000' set message_text='pedido travado'")));
    ShowOrderTeste tela;
    abrir(tela, 500);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Cancelar"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    // Payment and transfer both survive along with status 16: either the whole cancel is written
    // or none of it.
    QCOMPARE(linhas(QStringLiteral("formapagto")), 1);
    QCOMPARE(linhas(QStringLiteral("transferencia")), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=500")).toInt(), 16);
    // The audit line holds the database's own message and is there although the cancel was not
    // written, while the cashier sees just the general error.
    QCOMPARE(m_db->contar(QStringLiteral("auditoria"),
                          QStringLiteral("descricao like 'Cancelar Pedido-FinalizarPedido:%pedido travado%'")),
             1);
    QVERIFY(m_api->mensagens().isEmpty());
    QVERIFY(!tela.getAlterado());
}

void TstShowOrderCancelamento::cupomDepoisDoCommit_data()
{
    QTest::addColumn<int>("sat");
    QTest::newRow("SAT ligado") << 1;
    QTest::newRow("sem SAT") << 0;
}

void TstShowOrderCancelamento::cupomDepoisDoCommit()
{
    // With SAT on, the coupon is asked to be cancelled once and finds the order at 32. With it
    // off, the call is not made at all and the list stays empty.
    QFETCH(int, sat);
    gSatAtivo = sat;
    ShowOrderTeste tela;
    abrir(tela, 500);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(tela.statusNoCupom, sat ? QList<int>{32} : QList<int>{});
}

// The cancel's COMMIT answer held past the checker: the cashier is told the
// outcome is unknown, nothing else; her retry finds her cancel written and
// tells it then (what to give back, the coupon, the managers), once.
void TstShowOrderCancelamento::respostaPerdida()
{
    gSatAtivo = 1;
    ShowOrderTeste tela;
    abrir(tela, 500);
    // Declared before the connection that passes through it, so it is destroyed after that
    // connection. The order was already read by abrir() over the direct connection, and only the
    // cancel goes through the relay.
    ReleServidor rele;
    QVERIFY(rele.ok());
    ConexaoPeloRele conexao(rele, m_db->parametros());
    QVERIFY2(conexao.ok(), qPrintable(conexao.erro()));
    rele.segurarAoVer("COMMIT", 8000);
    // Two OKs are queued though the first and third attempts show a single box, so an unmet script
    // is only printed and the caller compares the texts returned. mid(1) drops the question, which
    // is the same each time. QVERIFY cannot stand here, as it expands to a return without a value.
    auto cancelar = [&] {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
        if (!driver.ok())
            qWarning("%s", qPrintable(driver.relatorio()));
        return driver.textos().mid(1);
    };
    // While the outcome is unknown the coupon and the managers must be left alone, since the order
    // may turn out not to be cancelled.
    QCOMPARE(cancelar(), QStringList{textoCancelamentoIncerto()});
    QVERIFY(tela.statusNoCupom.isEmpty());
    QVERIFY(m_api->mensagens().isEmpty());

    // The retry has to wait until the database answers again, otherwise it would test the lost
    // connection and not the cancel it finds written.
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), 20000);
    // The retry gives the same boxes as an ordinary cancel, including the 45,00 to give back,
    // although the payment rows went with the first attempt.
    QCOMPARE(cancelar(), (QStringList{kDevolver45, "Pedido cancelado!"}));
    QCOMPARE(tela.statusNoCupom, QList<int>{32});
    QCOMPARE(m_api->mensagens().size(), 3);
    // A third attempt is refused like any cancelled order. The coupon list still has one entry, so
    // the work that follows a cancel was not repeated.
    QCOMPARE(cancelar(), QStringList{"Pedido já está cancelado!"});
    QCOMPARE(tela.statusNoCupom, QList<int>{32});
    QCOMPARE(linhas(QStringLiteral("formapagto")), 0);
}

void TstShowOrderCancelamento::contatos()
{
    // These are the same three ids that adminCancela() sees receiving the notice, read here
    // directly from the function that picks them.
    QStringList chats = contatosCancelamento();
    chats.sort();
    QCOMPARE(chats, (QStringList{"111", "222", "555"}));
}

void TstShowOrderCancelamento::ifood_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("token");         // empty: iFood refuses the credentials
    QTest::addColumn<bool>("nestaEstacao");     // iFood runs on this station
    QTest::addColumn<int>("resposta");          // iFood's reply to the cancellation
    QTest::addColumn<bool>("pedeAoIfood");
    QTest::addColumn<QString>("naoAvisado");    // audit line when iFood was not told

    // An order counts as iFood's by its nickname or, as in the third row, by its user_entrada
    // alone. The audit line ends with the reason: "falha na chamada" when iFood answered 500, "sem
    // token" when no request could be made.
    QTest::newRow("iFood recusa") << "iFood" << "maria" << "tk1" << true << 500 << true
                                  << "Cancelar Pedido-iFood não avisado:500 ext-9 falha na chamada";
    QTest::newRow("iFood aceita") << "iFood" << "maria" << "tk1" << true << 202 << true << "";
    QTest::newRow("origem IFOOD") << "" << "IFOOD" << "tk1" << true << 500 << true
                                  << "Cancelar Pedido-iFood não avisado:500 ext-9 falha na chamada";
    // The reply is set to 202 in this row and the next, but it is not reached: without a token, or
    // on a station that does not run iFood, the cancellation is not requested.
    QTest::newRow("iFood sem token") << "iFood" << "maria" << "" << true << 202 << false
                                     << "Cancelar Pedido-iFood não avisado:500 ext-9 sem token";
    QTest::newRow("iFood noutra estação") << "iFood" << "maria" << "tk1" << false << 202 << false
                                          << "Cancelar Pedido-iFood não avisado:500 ext-9 sem token";
    // An order from another online service goes neither to iFood nor to the audit, even with a
    // token available and iFood active on this station.
    QTest::newRow("serviço online") << "Pratolivre" << "PRATOLIVRE" << "tk1" << true << 500 << false
                                    << "";
}

void TstShowOrderCancelamento::ifood()
{
    QFETCH(QString, nickname);
    QFETCH(QString, entrada);
    QFETCH(QString, token);
    QFETCH(bool, nestaEstacao);
    QFETCH(int, resposta);
    QFETCH(bool, pedeAoIfood);
    QFETCH(QString, naoAvisado);
    QVERIFY(m_db->exec(QStringLiteral("update pedido set nickname='%1', user_entrada='%2',"
                                      " correlationid='ext-9' where id_pedido=500")
                           .arg(nickname, entrada)));
    // The token comes from the POS API's stand-in, to this station.
    limparGlobaisIfood();
    // The cancellation path registered below starts with v3.0, which goes with this API version.
    // gIfoodHost names the station that runs iFood, and a name other than gHostName makes this
    // station one that must not ask for a token.
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    gIfoodHost = nestaEstacao ? gHostName : QStringLiteral("outra-estacao");
    MarketplaceIfood ifood;
    // An empty token in the row means refused credentials, a 401, rather than a 200 carrying an
    // empty token.
    if (token.isEmpty())
        ifood.pos.rota("POST", "/oauth/token", 401, R"({"error":"invalid_client"})");
    else
        ifood.pos.rota("POST", "/oauth/token", 200, "{\"access_token\":\"" + token.toUtf8() + "\"}");
    // Each request is kept with the order's status when it arrived.
    const QByteArray cancelar("/v3.0/orders/ext-9/statuses/cancellationRequested");
    ifood.pos.rota("POST", cancelar, resposta, "{}");
    QList<QStringList> pedidosIfood;   // code, reason, external id, token; status
    // The number in the signal counts from 1, so request n is at index n - 1. The list is filled
    // while the click is still being handled, which is why the status can be read as it was when
    // the request came in.
    connect(&ifood.pos, &ServidorHttp::recebido, this, [&](int n) {
        const ServidorHttp::Pedido p = ifood.pos.pedidos().at(n - 1);
        // Other requests, such as the one for the token, also arrive here and are passed over.
        if (p.caminho != cancelar)
            return;
        const QJsonObject corpo = MarketplaceIfood::json(p).object();
        // mid(7) removes the seven characters of "Bearer " from the header, leaving "tk1". The
        // external id is written as a constant because the path compared above already contains
        // it. The final status must be 32: the cancel is written locally before iFood is asked.
        pedidosIfood << QStringList{QString::number(corpo.value("cancellationCode").toInt()),
                                    corpo.value("details").toString(), "ext-9",
                                    QString::fromUtf8(p.cabecalhos.value("authorization").mid(7)),
                                    QString::number(ShowOrderTeste::statusAtual(500))};
    });
    ShowOrderTeste tela;
    abrir(tela, 500);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    // A cancel that iFood was not told of has one box more, the one about the portal: three OKs
    // instead of two, besides the question.
    if (!naoAvisado.isEmpty())
        driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The order is cancelled in every row, so a refusal by iFood or a missing token does not undo
    // the local cancel.
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=500")).toInt(), 32);
    if (pedeAoIfood)
        QCOMPARE(pedidosIfood,
                 (QList<QStringList>{{"509", "Dificuldades do restaurante", "ext-9", "tk1", "32"}}));
    else
        QVERIFY(pedidosIfood.isEmpty());
    // Whenever iFood was not told, the portal is named before the local result.
    QStringList textos{"Cancelar Pedidos.\nConfirma?", kDevolver45};
    if (!naoAvisado.isEmpty())
        textos << "Erro ao Cancelar no iFood\nAcessar o Portal iFood e fazer o cancelamento";
    textos << "Pedido cancelado!";
    QCOMPARE(driver.textos(), textos);
    // mid(1) skips the title of the question; the remaining boxes share one title.
    for (const QString &titulo : driver.titulos().mid(1))
        QCOMPARE(titulo, QStringLiteral("Cancelar Pedido"));
    QSqlQuery auditoria(QStringLiteral("select descricao from auditoria where descricao like '%iFood%'"));
    QStringList auditadas;
    while (auditoria.next())
        auditadas << auditoria.value(0).toString();
    // The whole list is compared, so a told order leaves no audit line about iFood and an untold
    // one leaves exactly one.
    QCOMPARE(auditadas, naoAvisado.isEmpty() ? QStringList() : QStringList{naoAvisado});
    // A token is asked for only for an iFood order, on iFood's station.
    QCOMPARE(ifood.pos.pedidosEm("POST", "/oauth/token").size(),
             entrada == "PRATOLIVRE" || !nestaEstacao ? 0 : 1);
    limparGlobaisIfood();
}

void TstShowOrderCancelamento::alterarPagamento()
{
    // The payments are changed by user 1, the one logged by init(), so the open session has to be
    // his.
    QVERIFY(m_db->exec(caixaAberto(1)));
    ShowOrderTeste tela;
    tela.divisao = duasFormas();
    abrir(tela, 500);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterarPagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // The split is asked for 45, what the order was paid, and not for the 50 of its total column.
    QCOMPARE(tela.totaisDivididos, QList<double>{45.});
    QCOMPARE(driver.textos(), QStringList{"Modo de pagamento alterado!"});
    // Two rows in all means that the old payment of 45,00 was replaced and not added to. The
    // second check makes sure that mode and brand stayed with their own amount.
    QCOMPARE(m_db->contar(QStringLiteral("formapagto"), QStringLiteral("id_pedido=500")), 2);
    QCOMPARE(m_db->contar(QStringLiteral("formapagto"),
                          QStringLiteral("id_pedido=500 and valor=25 and modopagto=2 and id_bandeira=3")),
             1);
    // The order takes modoPagto of the split, 16, and neither of the modes of its two rows.
    QCOMPARE(m_db->valor(QStringLiteral("select pagamento from pedido where id_pedido=500")).toInt(), 16);
    QVERIFY(tela.getAlterado());
}

// The viewer itself runs the split dialog: the row the user enters there
// replaces the order's payments.
void TstShowOrderCancelamento::alterarPagamentoPeloDialogo()
{
    QVERIFY(m_db->exec(caixaAberto(1)));
    // Leaves only two payment modes on offer, so the choice in the dialog does not depend on the
    // standard list. The mask is the value by which the combo is searched below: 4 is the cheque.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from modo_pag"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask, ordem, ativo) values"
                       " ('Dinheiro', 1, 1, 1), ('Cheque', 4, 2, 1)")}));
    // ShowOrder itself and not ShowOrderTeste, whose override would answer without opening the
    // dialog.
    ShowOrder tela;
    abrir(tela, 500);
    ModalDriver driver;
    QString classe, total;
    // Runs while the split dialog is open and copies its class and total into locals, as the
    // dialog can no longer be asked after the click returns.
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        total = w->findChild<QLabel *>(QStringLiteral("label_total"))->text();
        auto *modos = w->findChild<QComboBox *>(QStringLiteral("comboBox_modopagto"));
        const int j = modos->findData(4);
        modos->setCurrentIndex(j);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so it is emitted by hand for the dialog to react as it would to the cashier.
        emit modos->activated(j);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_inserir")),
                          Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
    });
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterarPagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QStringLiteral("DividirPagamento"));
    QCOMPARE(total, QStringLiteral("45.00"));
    // The empty first text is the entry of the split dialog, which is not a message box.
    QCOMPARE(driver.textos(), (QStringList{QString(), "Modo de pagamento alterado!"}));
    // The single row expected is 45.00 in mode 4, by cashier 1, dated as(21): the time of the
    // change, not the 20:00 of the payment it replaces.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select group_concat(concat_ws('|', valor, modopagto, id_caixa, data)"
                 " order by valor) from formapagto where id_pedido=500")).toString(),
             QStringLiteral("45.00|4|1|%1").arg(as(21)));
    // With one payment the order takes that payment's own mode, 4; compare the 16 of the split in
    // two.
    QCOMPARE(m_db->valor(QStringLiteral("select pagamento from pedido where id_pedido=500")).toInt(), 4);
    QVERIFY(tela.getAlterado());
}

void TstShowOrderCancelamento::alterarPagamentoFalha()
{
    QVERIFY(m_db->exec(caixaAberto(1)));
    // Refuses only the payment of 25,00 and lets the one of 20,00 through, so the failure hits one
    // part of the change. Exactly one row, of 45,00, must be left, showing that neither the
    // removal of the old payment nor the new 20,00 was kept.
    QVERIFY(m_db->exec(QStringLiteral(
        "create trigger falha_teste before insert on formapagto for each row"
        " if new.valor = 25 then signal sqlstate '45000' set message_text='recusado'; end if")));
    ShowOrderTeste tela;
    tela.divisao = duasFormas();
    abrir(tela, 500);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterarPagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro na gravação de dados!"});
    QCOMPARE(m_db->contar(QStringLiteral("formapagto"), QStringLiteral("id_pedido=500")), 1);
    QCOMPARE(m_db->contar(QStringLiteral("formapagto"), QStringLiteral("id_pedido=500 and valor=45")), 1);
    QCOMPARE(m_db->valor(QStringLiteral("select pagamento from pedido where id_pedido=500")).toInt(), 1);
    QVERIFY(!tela.getAlterado());
}

void TstShowOrderCancelamento::alterarPagamentoRecusado_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pagamentos");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("durante");   // another station's write while the split is open
    // Closing the split without any payment is a way of giving up: no box appears and the old
    // payment stays.
    QTest::newRow("nenhum pagamento") << 1 << 16 << 0 << QStringList{} << QString();
    // "Cancelar" in the password box: a quiet cancel.
    QTest::newRow("caixa sem senha") << 4 << 16 << 1 << QStringList{} << QString();
    QTest::newRow("pedido cancelado") << 1 << 32 << 1 << QStringList{"Pedido já está cancelado!"}
                                      << QString();
    // Split from what was read before the dialog: the order keeps what it has.
    QTest::newRow("cancelado durante a divisão")
        << 1 << 16 << 1 << QStringList{"Pedido já está cancelado!"}
        << "update pedido set status=32 where id_pedido=500";
    // The amount asked is what the order was paid: a payment changed meanwhile.
    QTest::newRow("pagamento alterado durante a divisão")
        << 1 << 16 << 1
        << QStringList{"Pedido alterado em outra estação!\nPagamento do pedido 500 não alterado."}
        << "insert into formapagto (id_pedido, valor, modopagto, id_caixa, data) values (500, 5, 1, 1, 1)";
}

void TstShowOrderCancelamento::alterarPagamentoRecusado()
{
    QFETCH(int, tipo);
    QFETCH(int, status);
    QFETCH(int, pagamentos);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, durante);
    logar(3, QStringLiteral("Caio Caixa"), tipo);
    // The session is opened in every row, so that none of the refusals can come from a closed cash
    // session.
    QVERIFY(m_db->exec(caixaAberto(3)));
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=%1 where id_pedido=500").arg(status)));
    ShowOrderTeste tela;
    // Starts true only when the row has no concurrent write. Otherwise just the hook can set it,
    // so the check at the end proves both that the split was reached and that the other station's
    // write went through.
    bool gravou = durante.isEmpty();
    if (!durante.isEmpty())
        tela.aoDividir = [&] {
            // Started and finished inside the hook, so the other station's change is complete
            // before the split returns its answer to the viewer.
            GravacaoConcorrente outra(*m_db, QStringList{durante});
            gravou = outra.iniciar() && outra.terminar();
        };
    tela.divisao.numPagamentos = pagamentos;
    tela.divisao.modoPagto = 2;
    // Keeps the parallel lists as long as numPagamentos. The payment offered is of 45,00 like the
    // old one but in mode 2, so that a change wrongly saved can be told from the row already
    // there.
    for (int i = 0; i < pagamentos; ++i) {
        tela.divisao.valores << 45.0;
        tela.divisao.trocos << 0.0;
        tela.divisao.modos << 2;
        tela.divisao.bandeiras << 0;
        tela.divisao.idCaixa << 3;
        tela.divisao.datas << as(21);
    }
    abrir(tela, 500);
    ModalDriver driver;
    // Role 4 is asked for a password before the change, and the dialog is closed with its cancel
    // button.
    if (tipo == 4)
        driver.responderDialogo([](QWidget *w) {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_cancelar")),
                              Qt::LeftButton);
        });
    for (int i = 0; i < mensagens.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_alterarPagto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QStringList caixas;   // message boxes only; the password dialog has no text
    for (const QString &t : driver.textos())
        if (!t.isEmpty())
            caixas << t;
    QCOMPARE(caixas, mensagens);
    QVERIFY(gravou);
    // Looks for the original row by amount and mode instead of counting all of them, because in
    // the last case the other station's 5,00 is a second, legitimate row.
    QCOMPARE(m_db->contar(QStringLiteral("formapagto"), QStringLiteral("id_pedido=500 and valor=45"
                                                                       " and modopagto=1")),
             1);
    // Still the mode of the seeded order, 1, and not the 2 that the split offered.
    QCOMPARE(m_db->valor(QStringLiteral("select pagamento from pedido where id_pedido=500")).toInt(), 1);
    QVERIFY(!tela.getAlterado());
}

// The order's coupon, emitted by the standard library (stand-in), is
// cancelled through the coupon dialog when the order is: the cancellation
// document kept, both rows at 0, its receipt queued and the print server told.
void TstShowOrderCancelamento::cupomPeloDialogo()
{
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    ServidorImpressaoTeste servidor(ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa-1"));
    QVERIFY(servidor.ok());
    QVERIFY2(PedidoCupom::carregarImpressoraCupom(servidor.porta(), &erro), qPrintable(erro));
    // init() does not clear these two tables, and the counts below need them to hold nothing but
    // this order's rows.
    QVERIFY(m_db->exec(QStringList{"delete from sat_venda", "delete from fila_impressao"}));
    SatPadraoLocal sat;
    QVERIFY(sat.ok());
    // The station takes the name used by the print server and the printer, and the old one is kept
    // to be put back.
    const QString hostAnterior = gHostName;
    gHostName = QStringLiteral("caixa-1");
    gModoSpooler = 3;
    const QString impressora = QStringLiteral("cupom:caixa-1");
    // A guard because a failing QVERIFY returns at once: the globals are restored on that path
    // too.
    auto restaurar = qScopeGuard([&] {
        gHostName = hostAnterior;
        gModoSpooler = 0;
        ::satOcupado = false;
    });

    // The coupon of the order, as the order save emits it.
    {
        // The block ends this driver before another one is created for the cancel. No answer is
        // queued, so emitting the coupon is expected to ask nothing.
        ModalDriver driver;
        // The buyer's document is given with its punctuation; in the cancellation file it is
        // expected with the digits alone.
        QVERIFY(CupomFiscal::emitirPedido(nullptr, 500, impressora, false,
                                          QStringLiteral("123.456.789-09"), false));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    const QString chave =
        m_db->valor("select nomearquivo from sat_venda where pedido=500 and status=1").toString();
    // A key is "CFe" followed by the 44 digits of the fiscal access key: 3 + 44 = 47 characters.
    // The same text names the XML file.
    QVERIFY2(chave.startsWith(QLatin1String("CFe")) && chave.size() == 47, qPrintable(chave));
    QVERIFY(QFile::exists(QStringLiteral("%1/%2.xml").arg(gDirCupons, chave)));
    // Forgets the calls made by the emission, so the list checked after the click holds only those
    // of the cancel.
    sat.roteiro().limpar();

    // The real viewer, so that the cancel passes through the coupon code which ShowOrderTeste
    // replaces. It is also the one cancel test that gives abrir() a printer.
    ShowOrder tela;
    abrir(tela, 500, impressora);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // No box of the coupon's own: it was cancelled.
    QCOMPARE(driver.textos(), (QStringList{"Cancelar Pedidos.\nConfirma?", kDevolver45, "Pedido cancelado!"}));
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=500").toInt(), 32);

    // One call to the library and no other. The fourth value recorded for it must be the key of
    // the sale just emitted.
    QCOMPARE(sat.roteiro().funcoes(), QStringList{"CancelarUltimaVenda"});
    QCOMPARE(sat.roteiro().chamadas().value(0).value(3), chave);
    // The cancel adds a row of its own beside the sale, and the sale's row goes from status 1 to
    // 0.
    QCOMPARE(m_db->contar("sat_venda", "pedido=500"), 2);
    QCOMPARE(m_db->contar("sat_venda", "pedido=500 and status=0"), 2);
    // The cancellation is found as the order's row whose file is not the sale's, which works
    // because exactly two rows were counted above.
    const QString cancelamento =
        m_db->valor(QStringLiteral("select nomearquivo from sat_venda where pedido=500 and"
                                   " nomearquivo<>'%1'").arg(chave))
            .toString();
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, cancelamento);
    QFile arquivo(caminho);
    QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(caminho));
    QDomDocument doc;
    QVERIFY(doc.setContent(&arquivo));
    // The file is parsed to show that it is the cancellation document and that its chCanc points
    // to the sale, prefix "CFe" included.
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("CFeCanc"));
    QCOMPARE(doc.documentElement().firstChildElement("infCFe").attribute("chCanc"),
             chave);
    // The buyer's document of the sale goes with its cancellation.
    QCOMPARE(doc.documentElement().firstChildElement("infCFe").firstChildElement("dest")
                 .firstChildElement("CPF").text(),
             QStringLiteral("12345678909"));
    // group_concat would join several rows with commas, so this text also proves that a single
    // receipt was queued, and that it is the cancellation's file.
    QCOMPARE(m_db->valor("select group_concat(concat_ws('|', id_prt, tipo, arquivo))"
                         " from fila_impressao where pedido=500").toString(),
             QStringLiteral("7|2|") + caminho);
    // The notice reaches the server through the event loop, possibly after the click has returned,
    // so it is waited for rather than checked at once.
    QTRY_VERIFY(servidor.avisado());
    QCOMPARE(servidor.avisos(), QByteArrayList{"caixa-1:print"});
    QVERIFY(!::satOcupado);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because a class with Q_OBJECT defined in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TstShowOrderCancelamento)
#include "tst_showordercancelamento.moc"
