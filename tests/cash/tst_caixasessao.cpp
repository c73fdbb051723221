/*
 * Drives the cash screen of a logged-in station against a real test database and checks what it
 * shows, what it writes to fechamentocaixa and which dialogs it raises. Before each test or data
 * row, init() wipes the cash tables and puts the globals and the clock back, so a test inserts
 * just the rows it is about. It then opens the screen through abrir() and queues dialog answers on
 * a ModalDriver before the click that needs them. The last tests compare the screen with the other
 * reports, which must give the same sums from the same payments.
 */
#include "cash/caixa.h"
#include "cash/detalhesdiario.h"
#include "cash/figurascaixa.h"
#include "data/queryutility_caixa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/importacaoifood.h"
#include "ifood/importacaopos.h"
#include "messaging/telegrambot.h"
#include "online/importacaoonline.h"
#include "payments/gestaobandeiras.h"
#include "reports/figurasanalise.h"
#include "support/cardapiofixture.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/pedidosonlinefixture.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// The tests fix the clock here, so times are exact to the second. At 22:00 an hour earlier (21:00)
// is still the same day, while 86400 seconds earlier is the day before; the first-session cases
// depend on that difference.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(22, 0));
// The same instant in seconds, the unit of the horario, hor_abertura and data columns.
const qint64 kAgoraS = kAgora.toSecsSinceEpoch();

// Adds nothing but the inherited constructors, so what the tests exercise is the behaviour of
// Caixa itself.
class CaixaTeste : public Caixa
{
public:
    using Caixa::Caixa;
};

} // namespace

// Qt Test calls init() before each test function and before each row of a _data table, so even
// rows of one table share no cash data. What initTestCase() sets up, such as the users, the card
// brands and the bot, stays for the whole run; a test that changes those tables must cope with its
// own leftovers.
class TstCaixaSessao : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void figurasCalculadas();
    void textoDoDiario();
    void novaSessao();
    void novaSessaoComDevolucaoPendente();
    void inicioAposAssinatura();
    void primeiraSessao_data();
    void primeiraSessao();
    void somasDaSessao();
    void valesDaSessao_data();
    void valesDaSessao();
    void saldoDinheiro_data();
    void saldoDinheiro();
    void contadoGuardado();
    void contadoSoPeloNumero();
    void semSerCaixa();
    void variasSessoes();
    void pedidosAbertos();
    void varejo();
    void senhaDeGerente_data();
    void senhaDeGerente();
    void assinaturaRecusada();
    void assinatura_data();
    void assinatura();
    void assinaturaNoInicio();
    void assinaturaFalha();
    void pagtoEntregadores();
    void vendasPorCategoria();
    void cartaoDeBandeiraDesconhecida_data();
    void cartaoDeBandeiraDesconhecida();
    void pagoOnlineComBandeira_data();
    void pagoOnlineComBandeira();

private:
    // Without an argument, any dialog that appears while the screen opens is a failure. A test
    // that expects one passes its own driver with the answer queued, and checks that driver
    // itself.
    std::unique_ptr<CaixaTeste> abrir(ModalDriver *driver = nullptr);
    void pagamento(int modo, double valor, int bandeira, qint64 data);
    // A card payment of 35.00 of a brand the store does not have, as `origem` writes it.
    void cartaoDesconhecido(const QString &origem, qint64 data);
    // The bot the sales screen hands over, talking to the local Bot API.
    QScopedPointer<ServidorTelegram> m_api;
    // Declared after m_api, so it is destroyed first and the server it talks to outlives it.
    QScopedPointer<Telegram::Bot> m_bot;
};

// Runs once. The two extra users separate the report's recipients: the chat id is read from the
// email column, so user 13 with "777" can receive it and user 12 with a mail address cannot. The
// brand list is replaced by a known one where id 1 is PIX by its code, id 2 is Visa and id 3 has
// no code at all.
void TstCaixaSessao::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, password, ativo) "
                       "values (12,'gui','Gui Admin',1,'gui@loja.com','',1),"
                       "(13,'hans','Hans Admin',1,'777','',1)"),
        QStringLiteral("delete from bandeira_cartaocredito"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, codigo) values "
                       "(1, 'Pix', 'PIX'), (2, 'Visa', 'VIS'), (3, 'Outra', NULL)")}));
    Relogio::fixar(kAgora);
    // The server must be up before the bot is built, because the bot takes its url.
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    m_bot.reset(new Telegram::Bot(QStringLiteral("tok"), false, 0, 0, nullptr, m_api->url()));
}

// Puts back everything a test may have changed. The recusa_assinatura trigger has to be dropped
// here, or the signing tests after assinaturaFalha() would be refused as well. The tag 33 setting
// goes for a similar reason: its absence is one of the cases in assinatura_data(). The new caixa
// row gives cashier 3 an opening amount of 100, the 100.00 found in most expected sums.
void TstCaixaSessao::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from fechamentocaixa"), QStringLiteral("delete from caixa"),
        QStringLiteral("delete from formapagto"), QStringLiteral("delete from retirada"),
        QStringLiteral("delete from pagtoentregador"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from pagtoentregador_pedido"),
        QStringLiteral("delete from vale"),
        QStringLiteral("delete from transferencia"), QStringLiteral("delete from config where tag=33"),
        QStringLiteral("drop trigger if exists recusa_assinatura"),
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 100)")}));
    // Logged in as cashier 3 with user type 4, the type that can open and sign a session. Tests
    // that need another type overwrite gTipoUsuario before they open the screen, and the next
    // init() undoes it.
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gNomeUsuario = QStringLiteral("Caio Caixa");
    gTipoUsuario = 4;
    gTipoLoja = 0;
    gTokenTelegram.clear();
    Relogio::fixar(kAgora);
    m_api->limpar();
}

// Builds the screen, waits for the dialogs of its opening, then hands it the bot and shows it. The
// driver has to exist before the constructor runs, since the screen can raise messages while it is
// being built. A private driver is gone when this returns, so one the caller makes afterwards
// answers the later clicks.
std::unique_ptr<CaixaTeste> TstCaixaSessao::abrir(ModalDriver *driver)
{
    // The newest driver answers: make one only when the caller has none.
    std::unique_ptr<ModalDriver> proprio;
    if (!driver) {
        proprio.reset(new ModalDriver);
        driver = proprio.get();
    }
    std::unique_ptr<CaixaTeste> t(new CaixaTeste(nullptr));
    driver->aguardar();
    // qFail() records the failure but does not leave the function, so the caller still gets a
    // valid screen and no null pointer. A driver given by the caller is not checked here.
    if (proprio && !proprio->ok())
        QTest::qFail(qPrintable(proprio->relatorio()), __FILE__, __LINE__);
    // The bot is passed as a plain pointer and stays owned by the test object. assinatura() calls
    // setDados() again with null to take it away.
    t->setDados(m_bot.data(), QStringLiteral("balcao:caixa1"));
    // Needed by the tests that read isVisible(): children of a window that was not shown report
    // false, whatever the screen decided about them.
    t->show();
    return t;
}

// Writes one payment of cashier 3. In these tests modo 1 is cash, 2 is a card or PIX, told apart
// by the brand, and 32 is money paid online beforehand. A failed QVERIFY in here returns from this
// helper only, not from the test that called it.
void TstCaixaSessao::pagamento(int modo, double valor, int bandeira, qint64 data)
{
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_bandeira, "
                                      "id_caixa, data) values (1, %1, %2, %3, 3, %4)")
                           .arg(modo).arg(valor).arg(bandeira).arg(data)));
}

// Checks the arithmetic without a screen or a database. Each figure builds on the one before, so
// an error in subtotal() would show in the later lines too.
void TstCaixaSessao::figurasCalculadas()
{
    FigurasCaixa f;
    f.abertura = 100;
    f.vendaDinheiro = 250.5;
    f.vendaCartao = 90;
    f.vendaPix = 20;
    f.pagamentos = 30;
    f.retiradas = 50;
    f.trocoEntregadores = -15;
    f.ticketEntregadores = -40;
    f.contadoDinheiro = 270.49;
    // 100 + 250.50 + 90 + 20 = 460.50 in all; less 30 of payments and 50 of withdrawals, 380.50;
    // with the negative -15 and -40 of the couriers added, 325.50.
    QCOMPARE(dinheiro(f.subtotal()), QStringLiteral("460.50"));
    QCOMPARE(dinheiro(f.total()), QStringLiteral("380.50"));
    QCOMPARE(dinheiro(f.saldoParcial()), QStringLiteral("325.50"));
    // Cash only: 100 + 250.50 - 30 - 50 = 270.50. The courier amounts do not enter here. With
    // 270.49 counted, the cash balance is one cent short.
    QCOMPARE(dinheiro(f.dinheiroEsperado()), QStringLiteral("270.50"));
    QCOMPARE(dinheiro(f.saldoDinheiro()), QStringLiteral("-0.01"));
    // Nothing was counted for card or PIX, so each is missing in full. The result adds the three
    // differences: -0.01 - 90 - 20 = -110.01.
    QCOMPARE(dinheiro(f.saldoCartao()), QStringLiteral("-90.00"));
    QCOMPARE(dinheiro(f.resultado()), QStringLiteral("-110.01"));
    // A value that rounds to zero must lose its sign, or a balanced till would read "-0.00".
    QCOMPARE(dinheiro(-0.001), QStringLiteral("0.00"));
    QCOMPARE(dinheiro(1234.5), QStringLiteral("1234.50"));
}

// Pins the whole text sent to the administrators, blank lines included. The card money received
// (75) is an argument of its own and differs from the card sales (80) on purpose, so a mix-up of
// the two would show. Cash is 100 + 250.50 - 50 - 30 = 270.50, the till adds card and PIX to reach
// 370.50, and the sales total leaves out the change: 250.50 + 80 + 20 = 350.50.
void TstCaixaSessao::textoDoDiario()
{
    FigurasCaixa f;
    f.abertura = 100;
    f.vendaDinheiro = 250.5;
    f.vendaCartao = 80;
    f.vendaPix = 20;
    f.pagamentos = 30;
    f.retiradas = 50;
    f.vouchers = 12.5;
    QCOMPARE(textoDiario(f, QStringLiteral("Caio Caixa"), kAgora, 75),
             QStringLiteral("Resultado de vendas: Caio Caixa\n"
                            "Data: 05/03/24 22:00\n\n"
                            "Venda em Cartão: R$80.00\n"
                            "Recebimento em Cartão: R$75.00\n\n"
                            "Recebimento em PIX: R$20.00\n\n"
                            "Troco: R$100.00\n"
                            "Venda em Dinheiro: R$250.50\n"
                            "Retirada em dinheiro: R$50.00\n"
                            "Pagamentos efetuados: R$30.00\n"
                            "Total em Dinheiro: R$270.50\n\n"
                            "Total no caixa: R$370.50\n\n"
                            "Vendas (Cartão Dinheiro Pix)\n"
                            "Total: R$350.50\n\n"
                            "Descontos: R$0.00\n"
                            "Vouchers: R$12.50\n\n"));
}

// With no open session for the cashier, opening the screen inserts one. An open session is a row
// with id_gerente 0 whose horario equals its hor_abertura; the signing tests rely on both marks.
void TstCaixaSessao::novaSessao()
{
    // The screen that opens the session says so.
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QStringLiteral("Abertura de Caixa"));
    QCOMPARE(m_db->contar("fechamentocaixa"), 1);
    QCOMPARE(m_db->valor("select concat(id_usuario,'/',horario,'/',hor_abertura,'/',abertura,'/',id_gerente) "
                         "from fechamentocaixa").toString(),
             QStringLiteral("3/%1/%1/100.00/0").arg(kAgoraS));
    QCOMPARE(textoDe(t.get(), "label_inicio"), QStringLiteral("Vendas desde 05/03/24 22:00hs"));
    QCOMPARE(textoDe(t.get(), "label_name"), QStringLiteral("Caio Caixa"));
    QCOMPARE(textoDe(t.get(), "label_abertura"), QStringLiteral("100.00"));
    QCOMPARE(textoDe(t.get(), "label_dinheiro"), QStringLiteral("0.00"));
    // The first screen is destroyed before the second is built, so what the second shows comes
    // from the database.
    t.reset();
    // Opening it again reuses the open session, to count and close it.
    QCOMPARE(abrir()->windowTitle(), QStringLiteral("Fechamento de Caixa"));
    QCOMPARE(m_db->contar("fechamentocaixa"), 1);
}

// iFood cancelled yesterday's order 700 (58.00 in cash then, cashier 9)
// while no session was open at its station: the refund waited, and the
// session opened now takes it, says so (and the cash to hand back), and
// counts it.
void TstCaixaSessao::novaSessaoComDevolucaoPendente()
{
    // The payment of 58 belongs to cashier 9 and to yesterday, so it must stay out of this
    // session. The refund waits as a row with id_caixa -1 and data 0, which is how the screen
    // recognises it as not yet assigned.
    const qint64 ontem = kAgoraS - 86400;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, horario, cancelamento)"
                       " values (700, 32384, 16, %1, %2)").arg(ontem).arg(kAgoraS - 7200),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_caixa, data) values"
                       " (700, 1, 58, 9, %1), (700, 1, -58, -1, 0)").arg(ontem)}));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    auto t = abrir(&driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Abertura de Caixa"});
    QCOMPARE(driver.textos(),
             QStringList{"Pedido(s) 700 cancelado(s) pelo iFood quando não havia caixa aberto na"
                         " estação: a devolução de R$ 58,00 foi lançada neste caixa agora (valor"
                         " negativo).\nDevolva ao cliente R$ 58,00 em dinheiro, do caixa."});
    // The waiting row itself is updated to cashier 3 and the present second, so it falls inside
    // the new session. The cash label then reads -58.00, the refund alone.
    QCOMPARE(m_db->valor("select concat(id_caixa, '@', data) from formapagto where valor<0").toString(),
             QStringLiteral("3@%1").arg(kAgoraS));
    QCOMPARE(textoDe(t.get(), "label_dinheiro"), QStringLiteral("-58.00"));
    t.reset();
    // Opening the screen again finds nothing waiting.
    QVERIFY(abrir());
}

// A new session starts one second after the last one was signed, so a payment belongs to one
// session and not to two. The 10.00 paid in the signing second t0 stays with the signed session;
// the 20.00 paid at t0 + 1 is the first of the new one, and the label shows 20.00.
void TstCaixaSessao::inicioAposAssinatura()
{
    const qint64 t0 = kAgoraS - 3600;
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, id_gerente) "
                                      "values (3, %1, %2, 3)").arg(t0).arg(t0 - 600)));
    pagamento(1, 10, 0, t0);
    pagamento(1, 20, 0, t0 + 1);
    auto t = abrir();
    QCOMPARE(m_db->valor("select hor_abertura from fechamentocaixa where id_gerente=0").toLongLong(), t0 + 1);
    QCOMPARE(textoDe(t.get(), "label_dinheiro"), QStringLiteral("20.00"));
}

// A cashier who took money before opening his first session: what he took
// that day is his first session's (the drawer he counts holds it); an earlier
// day's, or another cashier's, is not.
void TstCaixaSessao::primeiraSessao_data()
{
    // sql is the row that exists before the first opening, inicio the start the session must get,
    // and dinheiro the cash it must show.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("inicio");
    QTest::addColumn<QString>("dinheiro");
    const qint64 hora = kAgoraS - 3600;
    const qint64 ontem = kAgoraS - 86400;
    const QString pago = QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_caixa, data)"
                                        " values (1, 1, 30, %1, %2)");
    // A payment at 21:00 moves the start back to 21:00 and its 30.00 is counted. The same payment
    // a day earlier, or by cashier 9, leaves the start at 22:00 and the cash at 0.00.
    QTest::newRow("conta fechada antes") << pago.arg(3).arg(hora) << hora << "30.00";
    QTest::newRow("conta de ontem") << pago.arg(3).arg(ontem) << kAgoraS << "0.00";
    QTest::newRow("conta de outro caixa") << pago.arg(9).arg(hora) << kAgoraS << "0.00";
    // Change handed to a courier at 21:30 also pulls the start back, although it is no sale: the
    // cash label stays at 0.00.
    QTest::newRow("troco com o entregador")
        << QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario)"
                          " values (3, 5, 10, 40, %1)").arg(kAgoraS - 1800)
        << kAgoraS - 1800 << "0.00";
}

// Checks the start in three places that must agree: both columns of the row, the text on the
// screen, and the cash that this start lets in.
void TstCaixaSessao::primeiraSessao()
{
    QFETCH(QString, sql);
    QFETCH(qint64, inicio);
    QFETCH(QString, dinheiro);
    QVERIFY(m_db->exec(sql));
    auto t = abrir();
    QCOMPARE(m_db->valor("select concat(horario,'/',hor_abertura) from fechamentocaixa").toString(),
             QStringLiteral("%1/%1").arg(inicio));
    QCOMPARE(textoDe(t.get(), "label_inicio"),
             QStringLiteral("Vendas desde %1hs")
                 .arg(QDateTime::fromSecsSinceEpoch(inicio).toString(QStringLiteral("dd/MM/yy hh:mm"))));
    QCOMPARE(textoDe(t.get(), "label_dinheiro"), dinheiro);
}

// One row of each kind, all in the very second the session starts, which shows that the start is
// inclusive. The 999 paid one second earlier must appear in no label.
void TstCaixaSessao::somasDaSessao()
{
    const qint64 s = kAgoraS - 100;
    // Of the two withdrawals, the 50 of modo 1 counts and the 7 of modo 4 does not, so
    // label_retirada is 50.00 and not 57.00. The transfer brings two figures, its valor of 15 and
    // its total of 40, and both appear as negative amounts.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, %1, %1)").arg(s),
        QStringLiteral("insert into retirada (id_user, valor, data, modo) values (3, 50, %1, 1), (3, 7, %1, 4)").arg(s),
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                       "values (20, 3, 'caio', %1, 30)").arg(s),
        QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario) values "
                       "(3, 1, 15, 40, %1)").arg(s)}));
    pagamento(1, 250.5, 0, s);
    // The brand decides between PIX and card: id 1 goes to the PIX label. Visa 80, the brand
    // without a code 10 and no brand 5 make the 95.00 of the card label.
    pagamento(2, 20, 1, s);
    pagamento(2, 80, 2, s);
    pagamento(2, 10, 3, s);
    pagamento(2, 5, 0, s);         // a card without a brand is a card all the same
    pagamento(1, 999, 0, s - 1);   // before the session
    auto t = abrir();
    QCOMPARE(textoDe(t.get(), "label_dinheiro"), QStringLiteral("250.50"));
    QCOMPARE(textoDe(t.get(), "label_pix"), QStringLiteral("20.00"));
    QCOMPARE(textoDe(t.get(), "label_cartao"), QStringLiteral("95.00"));
    // 100 + 250.50 + 20 + 95 = 465.50; less 50 and 30 it is 385.50; less 15 and 40 for the
    // couriers it is 330.50.
    QCOMPARE(textoDe(t.get(), "label_subtotal"), QStringLiteral("465.50"));
    QCOMPARE(textoDe(t.get(), "label_retirada"), QStringLiteral("50.00"));
    QCOMPARE(textoDe(t.get(), "label_pagtodinheiro"), QStringLiteral("30.00"));
    QCOMPARE(textoDe(t.get(), "label_totalparcial"), QStringLiteral("385.50"));
    QCOMPARE(textoDe(t.get(), "label_total_entrega"), QStringLiteral("-15.00"));
    QCOMPARE(textoDe(t.get(), "label_total_ticket"), QStringLiteral("-40.00"));
    QCOMPARE(textoDe(t.get(), "label_total_entregadores"), QStringLiteral("-55.00"));
    QCOMPARE(textoDe(t.get(), "label_saldo"), QStringLiteral("330.50"));
}

// The base is 100 of opening and 250 of cash sales less a staff payment of 30, which leaves
// 320.00. A vale of 20 that counts raises the payments to 50.00 and lowers the total to 300.00.
// The rows at 0 and -1 seconds mark the edge: the start second belongs to the session and the one
// before does not.
void TstCaixaSessao::valesDaSessao_data()
{
    QTest::addColumn<int>("caixa");        // vale.id_caixa: who wrote it
    QTest::addColumn<int>("depois");       // seconds after the session's start
    QTest::addColumn<QString>("pagos");
    QTest::addColumn<QString>("total");
    QTest::newRow("da caixa, na sessão") << 3 << 10 << "50.00" << "300.00";
    QTest::newRow("da caixa, no início") << 3 << 0 << "50.00" << "300.00";
    QTest::newRow("da caixa, antes da sessão") << 3 << -1 << "30.00" << "320.00";
    QTest::newRow("de quem não tem caixa") << 12 << 10 << "30.00" << "320.00";
}

// A vale the cashier hands during her session leaves her till as a staff
// payment does; one written by somebody without a session leaves none.
void TstCaixaSessao::valesDaSessao()
{
    QFETCH(int, caixa);
    QFETCH(int, depois);
    QFETCH(QString, pagos);
    QFETCH(QString, total);
    const qint64 s = kAgoraS - 100;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, %1, %1)").arg(s),
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                       "values (20, 3, 'caio', %1, 30)").arg(s),
        QStringLiteral("insert into vale (id_usuario, id_caixa, valor, data, modo) values (20, %1, 20, %2, 0)")
            .arg(caixa).arg(s + depois)}));
    // No change is out with a courier here, so the partial total and the final balance must be
    // equal and are compared with the same value.
    pagamento(1, 250, 0, s);
    auto t = abrir();
    QCOMPARE(textoDe(t.get(), "label_pagtodinheiro"), pagos);
    QCOMPARE(textoDe(t.get(), "label_totalparcial"), total);
    QCOMPARE(textoDe(t.get(), "label_saldo"), total);
}

// The expected cash is 100 + 250.50 - 50 - 30 = 270.50. Counting exactly that is green; a single
// cent less is already red, so there is no tolerance.
void TstCaixaSessao::saldoDinheiro_data()
{
    QTest::addColumn<QString>("contado");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("cor");
    QTest::newRow("igual") << "270.5" << "R$0.00" << "green";
    QTest::newRow("um centavo a menos") << "270.49" << "R$-0.01" << "red";
}

void TstCaixaSessao::saldoDinheiro()
{
    QFETCH(QString, contado);
    QFETCH(QString, saldo);
    QFETCH(QString, cor);
    const qint64 s = kAgoraS - 100;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, %1, %1)").arg(s),
        QStringLiteral("insert into retirada (id_user, valor, data, modo) values (3, 50, %1, 1)").arg(s),
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                       "values (20, 3, 'caio', %1, 30)").arg(s)}));
    pagamento(1, 250.5, 0, s);
    auto t = abrir();
    // Made after abrir() has returned, so that this driver is the newest one. The keypad is modal,
    // which is why its answer is queued before the click.
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(contado));
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_totaldinheiro"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    auto *label = filho<QLabel>(t.get(), "label_saldodinheiro");
    QCOMPARE(label->text(), saldo);
    QVERIFY(label->styleSheet().contains(cor));
}

// The counted amount has to survive closing the screen, and saving any count has to refresh the
// sales columns too. The row is changed behind the screen's back with values that the figures
// would not give, to tell what is read from it and what is calculated.
void TstCaixaSessao::contadoGuardado()
{
    {
        auto t = abrir();
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad("150"));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_totaldinheiro"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(filho<QPushButton>(t.get(), "pushButton_totaldinheiro")->text(), QStringLiteral("150.00"));
    }
    QCOMPARE(m_db->valor("select total_dinheiro from fechamentocaixa").toDouble(), 150.0);
    // 1 and 77 match nothing the session holds. The button must show the 1.00 of the row, whereas
    // the 77 must give way to the calculated 12.00 at the next save.
    QVERIFY(m_db->exec("update fechamentocaixa set total_dinheiro=1, venda_dinheiro=77"));
    pagamento(1, 12, 0, kAgoraS);

    auto t = abrir();
    // Reopened: the counted amount is the row's.
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_totaldinheiro")->text(), QStringLiteral("1.00"));
    QVERIFY(m_db->exec("update fechamentocaixa set total_dinheiro=150"));
    t = abrir();
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_totaldinheiro")->text(), QStringLiteral("150.00"));
    // A closed keypad still saves the row with the current figures.
    ModalDriver driver;
    // The keypad is closed without a number, on the card button. The cash sale becomes 12.00, from
    // the payment made after the first count, and the 150.00 counted in cash is left as it was.
    driver.responderDialogo(fecharDialogo());
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_totalcartao"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select venda_dinheiro from fechamentocaixa").toDouble(), 12.0);
    QCOMPARE(m_db->valor("select total_dinheiro from fechamentocaixa").toDouble(), 150.0);
}

// Saving one count writes the others as well, so those must come from the amounts held and not
// from the text on their buttons. Card is counted as 80.50, its button is given an unreadable
// text, and then cash is counted as 10.
void TstCaixaSessao::contadoSoPeloNumero()
{
    auto t = abrir();
    {
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad("80.5"));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_totalcartao"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    // Another amount is saved while the card button shows a text that is no
    // number: the counted card amount is kept as it was counted.
    auto *cartao = filho<QPushButton>(t.get(), "pushButton_totalcartao");
    cartao->setText(QStringLiteral("1a"));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad("10"));
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_totaldinheiro"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 1);   // the keypad, no message
    QCOMPARE(m_db->valor("select total_dinheiro from fechamentocaixa").toDouble(), 10.0);
    QCOMPARE(m_db->valor("select total_cartao from fechamentocaixa").toDouble(), 80.5);
    // The save also repaints the button from the amount held, which replaces the text set above.
    QCOMPARE(cartao->text(), QStringLiteral("80.50"));
}

// User type 6 may look but not run a till: the screen opens with a warning, its money buttons are
// off, and the details button stays on. No session row may appear, since it would be a till nobody
// is responsible for.
void TstCaixaSessao::semSerCaixa()
{
    gTipoUsuario = 6;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    auto t = abrir(&driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Aviso"});
    QCOMPARE(driver.textos(),
             QStringList{"você está logado como ADMIN/GERENTE e não poderá abrir/fechar caixa!"});
    for (const char *b : {"pushButton_totalcartao", "pushButton_totaldinheiro", "pushButton_totalPix",
                          "pushButton_troco", "pushButton_retirada", "pushButton_pagtogarcom"})
        QVERIFY2(!filho<QPushButton>(t.get(), b)->isEnabled(), b);
    QVERIFY(filho<QPushButton>(t.get(), "pushButton_detalhes")->isEnabled());
    QCOMPARE(m_db->contar("fechamentocaixa"), 0);
}

// Two open sessions of the same cashier leave it undecided which one the money belongs to. The
// screen warns, disables the buttons that would change either one, and neither picks a session nor
// adds a third row.
void TstCaixaSessao::variasSessoes()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) "
                                      "values (3, 10, 10), (3, 11, 11)")));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    auto t = abrir(&driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Abertura de Caixa"});
    QCOMPARE(driver.textos(), QStringList{"Existem vários horários de caixa abertos.\n"
                                          "Admin/Gerente deve revisar os caixas pendentes!"});
    for (const char *b : {"pushButton_totalcartao", "pushButton_totaldinheiro", "pushButton_totalPix",
                          "pushButton_retirada", "pushButton_troco", "pushButton_pagtoentregador",
                          "pushButton_pagtogarcom"})
        QVERIFY2(!filho<QPushButton>(t.get(), b)->isEnabled(), b);
    QCOMPARE(m_db->contar("fechamentocaixa"), 2);
}

// The session started 60 seconds ago. Order 1 is unfinished and inside it, order 2 is unfinished
// but one second too old, and order 3 is inside but finished (status 16). Order 1 alone causes the
// warning, as deleting it shows.
void TstCaixaSessao::pedidosAbertos()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, %1, %1)")
            .arg(kAgoraS - 60),
        QStringLiteral("insert into pedido (id_pedido, id_caixa, horario, status) values (1, 3, %1, 1), "
                       "(2, 3, %2, 1), (3, 3, %1, 16)").arg(kAgoraS).arg(kAgoraS - 61)}));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    abrir(&driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pedidos abertos"});
    QCOMPARE(driver.textos(), QStringList{"Existem pedidos não finalizados!"});

    // Only finished orders since the start: no warning.
    QVERIFY(m_db->exec("delete from pedido where id_pedido=1"));
    // A newer driver takes over, and it has no answers queued; an empty record list proves that no
    // dialog appeared.
    ModalDriver nenhum;
    abrir(&nenhum);
    QVERIFY2(nenhum.ok() && nenhum.registros().isEmpty(), qPrintable(nenhum.relatorio()));
}

// In a shop of type 1 the courier and staff payment controls are hidden, but a payment already on
// record still reduces the till: 100 - 30 = 70.00.
void TstCaixaSessao::varejo()
{
    gTipoLoja = 1;
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, "
                                      "horario, valor) values (20, 3, 'caio', %1, 30)").arg(kAgoraS)));
    auto t = abrir();
    QVERIFY(!filho<QLabel>(t.get(), "label_pagtodinheiro")->isVisible());
    QVERIFY(!filho<QLabel>(t.get(), "label_pagamentos")->isVisible());
    QVERIFY(!filho<QPushButton>(t.get(), "pushButton_pagtoentregador")->isVisible());
    QCOMPARE(textoDe(t.get(), "label_totalparcial"), QStringLiteral("70.00"));
}

// The two buttons share the password dialog but not the message for a wrong password, so title and
// text are given per row. tela is the class name of the window that the right password opens.
void TstCaixaSessao::senhaDeGerente_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("tela");
    QTest::newRow("troco") << "pushButton_troco" << "Atualizar Troco" << "Acesso não Permitido"
                           << "AberturaCaixa";
    QTest::newRow("retirada") << "pushButton_retirada" << "Trocar Usuário" << "Senha Incorreta"
                              << "Retirada";
}

// First a wrong password, which must end in a message, then the right one, which must open the
// window. The amounts are changed in the database between the two clicks, so a label with the new
// value proves that the screen reads again after the window closes.
void TstCaixaSessao::senhaDeGerente()
{
    QFETCH(QString, botao);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    QFETCH(QString, tela);
    auto t = abrir();
    {
        ModalDriver driver;
        driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("errada")));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), qPrintable(botao)), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        // The first dialog on record is the password request and the last is the refusal; with two
        // answers queued, nothing else may have opened.
        QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
        QCOMPARE(driver.registros().last().titulo, titulo);
        QCOMPARE(driver.registros().last().texto, mensagem);
    }
    // Changed while the screen was open, read again once the opened screen closes.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("update caixa set valor_abertura=40"),
        QStringLiteral("insert into retirada (id_user, valor, data, modo) values (3, 5, %1, 1)").arg(kAgoraS)}));
    ModalDriver driver;
    driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    QString aberta;
    // Notes which window opened and closes it without touching anything, so the new figures can
    // come from nowhere but the database.
    driver.responderDialogo([&](QWidget *w) {
        aberta = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    QTest::mouseClick(filho<QPushButton>(t.get(), qPrintable(botao)), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(aberta, tela);
    if (tela == QLatin1String("AberturaCaixa"))
        QCOMPARE(textoDe(t.get(), "label_abertura"), QStringLiteral("40.00"));
    else
        QCOMPARE(textoDe(t.get(), "label_retirada"), QStringLiteral("5.00"));
}

// Two ways for a signature not to happen: the user is not a cashier, or the cashier answers no. In
// both the screen stays open.
void TstCaixaSessao::assinaturaRecusada()
{
    {
        gTipoUsuario = 5;
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        auto t = abrir(&driver);
        // Queued after the screen has opened, because the first answer was for the warning that a
        // user of type 5 gets on opening. This one is for the refusal to sign.
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_assinaCaixa"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.registros().last().titulo, QStringLiteral("Assinatura"));
        QCOMPARE(driver.registros().last().texto, QStringLiteral("Somente o Caixa pode assinar"));
        QVERIFY(t->isVisible());
    }
    gTipoUsuario = 4;
    auto t = abrir();
    ModalDriver driver;
    driver.responderTexto("Não");
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_assinaCaixa"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma a assinatura pelo Caixa?"});
    // The row still carries both marks of an open session, so the cancelled question wrote nothing
    // to them.
    QCOMPARE(m_db->contar("fechamentocaixa", "id_gerente=0 and horario=hor_abertura"), 1);
    QVERIFY(t->isVisible());
}

// The report needs all three: a token, the tag 33 setting at "1" and a bot. Each later row removes
// one of them, and "sem ajuste" shows that a missing setting counts as off. The signature itself
// must succeed in all five.
void TstCaixaSessao::assinatura_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("relatorio");
    QTest::addColumn<bool>("comBot");
    QTest::addColumn<bool>("envia");
    QTest::newRow("relatório ligado") << "tok" << "1" << true << true;
    QTest::newRow("sem token") << "" << "1" << true << false;
    QTest::newRow("relatório desligado") << "tok" << "0" << true << false;
    QTest::newRow("sem ajuste") << "tok" << "" << true << false;
    QTest::newRow("sem bot") << "tok" << "1" << false << false;
}

void TstCaixaSessao::assinatura()
{
    QFETCH(QString, token);
    QFETCH(QString, relatorio);
    QFETCH(bool, comBot);
    QFETCH(bool, envia);
    gTokenTelegram = token;
    // An empty value stands for no config row at all; init() has already deleted any older one.
    if (!relatorio.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (33, '%1')").arg(relatorio)));
    // Opened ten minutes ago, so the signing time differs from the start and the ordinary case is
    // tested. assinaturaNoInicio() covers a signature in the starting second.
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) "
                                      "values (3, %1, %1)").arg(kAgoraS - 600)));
    pagamento(1, 250.5, 0, kAgoraS - 10);
    // The session's discounts: 11 at the counter (its 4 of voucher booked
    // inside), 10 on a table charged to the account (its voucher of 6
    // apart); a cancelled order's and another cashier's are not hers.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, id_caixa, id_mesa, status, pagamento, total, desconto,"
        " voucher, horario) values (801, 3, 0, 16, 1, 100, 15, 4, %1),"
        " (802, 3, 5, 16, 64, 100, 10, 6, %1), (803, 3, 0, 32, 1, 50, 7, 0, %1),"
        " (804, 2, 0, 16, 1, 50, 9, 0, %1)").arg(kAgoraS - 300)));
    // abrir() always hands over the bot, so the row without one takes it away again before
    // signing.
    auto t = abrir();
    if (!comBot)
        t->setDados(nullptr, QString());
    ModalDriver driver;
    driver.responderTexto("Sim");
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_assinaCaixa"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(!t->isVisible());
    // Signing puts the cashier's own id and username in the id_gerente and user_gerente columns
    // and moves horario to the signing time. aprovado stays 0, so a signature by the cashier is
    // not an approval.
    QCOMPARE(m_db->valor("select concat(id_gerente,'/',user_gerente,'/',horario,'/',aprovado) "
                         "from fechamentocaixa").toString(),
             QStringLiteral("3/caio/%1/0").arg(kAgoraS));
    // Signed without a count, the session keeps its sales for the daily results.
    QCOMPARE(m_db->valor("select concat(venda_dinheiro,'/',venda_cartao,'/',vendapix)"
                         " from fechamentocaixa").toString(),
             QStringLiteral("250.50/0.00/0"));
    // The signature was checked above for every row; from here on it is about the messages, and
    // nothing may have been sent when one condition is missing.
    if (!envia) {
        QVERIFY(m_api->mensagens().isEmpty());
        return;
    }
    // Administrators with a numeric chat id only: Ana (111) and Hans (777).
    QCOMPARE(m_api->mensagens().size(), 2);
    QList<qlonglong> chats;
    for (const auto &e : m_api->mensagens()) {
        chats << e.chatId.toLongLong();
        QVERIFY(e.texto.startsWith("Resultado de vendas: Caio Caixa\nData: 05/03/24 22:00\n\n"));
        QVERIFY(e.texto.contains("Venda em Dinheiro: R$250.50\n"));
        // Order 801 gives 15 - 4 = 11 and order 802 its full 10, which makes 21.00. Orders 803
        // (status 32) and 804 (cashier 2) would add 7 and 9 if they were let in.
        QVERIFY2(e.texto.contains("Descontos: R$21.00\n"), qPrintable(e.texto));
    }
    // The order in which the administrators are written to is not part of the contract, so the ids
    // are sorted before the comparison.
    std::sort(chats.begin(), chats.end());
    QCOMPARE(chats, (QList<qlonglong>{111, 777}));
}

// The clock is fixed, so the session is opened and signed in the same second. Were horario equal
// to hor_abertura, the row would look unsigned; signing therefore records one second later.
void TstCaixaSessao::assinaturaNoInicio()
{
    auto t = abrir();   // opens a session now
    ModalDriver driver;
    driver.responderTexto("Sim");
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_assinaCaixa"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Signed in the start second: the row still reads as signed, and the next session starts after it.
    QCOMPARE(m_db->valor("select horario - hor_abertura from fechamentocaixa").toInt(), 1);
    t.reset();
    abrir();
    // The signature counts as made at kAgoraS + 1, and the next session starts a second after
    // that, at kAgoraS + 2, even though the clock still reads kAgoraS.
    QCOMPARE(m_db->valor("select hor_abertura from fechamentocaixa where id_gerente=0").toLongLong(),
             kAgoraS + 2);
}

// The trigger refuses any update that sets id_gerente, which makes the signature fail in the
// database while the other updates of the row still work. Token and setting are both on, so the
// missing message shows that the report is sent only once the signature is stored.
void TstCaixaSessao::assinaturaFalha()
{
    gTokenTelegram = QStringLiteral("tok");
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into config (tag, valor) values (33, '1')"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, 5, 5)"),
        QStringLiteral("CREATE TRIGGER recusa_assinatura BEFORE UPDATE ON fechamentocaixa FOR EACH ROW "
                       "IF NEW.id_gerente <> 0 THEN SIGNAL SQLSTATE '45000'; END IF")}));
    auto t = abrir();
    ModalDriver driver;
    // Two answers in order: yes to the confirmation, then the button of the error message.
    driver.responderTexto("Sim");
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_assinaCaixa"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Assinatura"));
    QCOMPARE(driver.registros().last().texto, QStringLiteral("Erro na gravação de dados!"));
    QVERIFY(t->isVisible());
    QVERIFY(m_api->mensagens().isEmpty());
    // The session is still open and can be signed again.
    QCOMPARE(m_db->contar("fechamentocaixa", "id_gerente=0"), 1);
}

// Opens the courier payments from the cash screen. It checks that the dialog gets the start of the
// session, and that the screen reads the payments again when the dialog closes.
void TstCaixaSessao::pagtoEntregadores()
{
    const qint64 s = kAgoraS - 100;
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, %1, %1)").arg(s),
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, password, ativo) "
                       "values (20, 'moto', 'Moto Boy', 16, '', 1)"),
        QStringLiteral("insert into pedido (id_pedido, id_entrega, entrega, status, pagamento, horario) "
                       "values (1, 20, 8, 16, 1, %1), (2, 20, 9, 16, 1, %2)").arg(s + 1).arg(s - 1),
        // The one before the session was paid then.
        QStringLiteral("insert into pagtoentregador_pedido (id_pedido, id_pagtoentregador) values (2, 0)")}));
    auto t = abrir();
    QCOMPARE(textoDe(t.get(), "label_pagtodinheiro"), QStringLiteral("0.00"));
    ModalDriver driver;
    QString aberta;
    QStringList entregas;
    // The dialog runs modally inside the click, so its contents are read here, while it exists.
    // The insert stands for a payment made in it, and the 30.00 on the label afterwards proves the
    // new reading.
    driver.responderDialogo([&](QWidget *w) {
        aberta = QString::fromLatin1(w->metaObject()->className());
        // Set up with the session start: only the order after it (the one
        // before was paid).
        auto *lista = w->findChild<QTableView *>(QStringLiteral("tableView_entregador"));
        // The delivery fee is in column 2. Order 1 (8.00) comes one second after the start and is
        // listed; order 2 (9.00) comes one second before it and was paid, so it is not.
        for (int r = 0; r < lista->model()->rowCount(); ++r)
            entregas << lista->model()->index(r, 2).data().toString();
        m_db->exec(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, "
                                  "horario, valor) values (20, 3, 'caio', %1, 30)").arg(kAgoraS));
        w->close();
    });
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_pagtoentregador"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(aberta, QStringLiteral("PagtoEntregador"));
    QCOMPARE(entregas, QStringList{"8.00"});
    // Read again once the payments dialog closes.
    QCOMPARE(textoDe(t.get(), "label_pagtodinheiro"), QStringLiteral("30.00"));
}

// The sales button opens the real screen on the newest session, modal, gone once closed.
void TstCaixaSessao::vendasPorCategoria()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) "
                                      "values (3, 0, %1)").arg(kAgoraS - 3600)));
    auto t = abrir();
    ModalDriver driver;
    // A QPointer becomes null when its widget is destroyed, which is how the check at the end
    // knows that the window was deleted and not just hidden.
    QPointer<QWidget> aberta;
    QStringList visto;
    // Class, modality and number of rows are noted before the window is closed, since nothing of
    // it can be read afterwards. One row is expected for the single session in the table.
    driver.responderDialogo([&](QWidget *w) {
        aberta = w;
        visto << QString::fromLatin1(w->metaObject()->className())
              << (w->isModal() ? QStringLiteral("modal") : QStringLiteral("não modal"))
              << QString::number(w->findChild<QTableView *>(QStringLiteral("tableView_fechamento"))
                                     ->model()->rowCount());
        w->close();
    });
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_vendas"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{"VendasCategoria", "modal", "1"}));
    QVERIFY(aberta.isNull());
}

namespace {

// "nome=valor;..." of a list of brands and sums, by name.
QString somasPorBandeira(const QAbstractItemModel *m)
{
    // The parts are sorted, so lists that order the brands differently still give the same string,
    // such as "Pix=20.00;Visa=35.00". Column 0 must be the brand and column 1 the sum.
    QStringList l;
    for (int r = 0; r < m->rowCount(); ++r)
        l << QStringLiteral("%1=%2").arg(m->index(r, 0).data().toString(),
                                         dinheiro(m->index(r, 1).data().toDouble()));
    l.sort();
    return l.join(QLatin1Char(';'));
}

} // namespace

// Produces the same 35.00 in five ways. "antigo" and "apagada" write the row directly, with brand
// 0 or with brand 9, which does not exist; the others run a real import, where the brand is chosen
// by the importer. data is used by the direct rows only. A failed check returns from here alone,
// so the caller has to ask whether the test has failed.
void TstCaixaSessao::cartaoDesconhecido(const QString &origem, qint64 data)
{
    if (origem == QLatin1String("antigo") || origem == QLatin1String("apagada")) {
        pagamento(2, 35, origem == QLatin1String("antigo") ? 0 : 9, data);
        return;
    }
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // The importers work with global state, so it is cleared and the two times are set before each
    // import.
    limparGlobaisIfood();
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    if (origem == QLatin1String("merchant")) {
        // 30 of items and 5 of delivery make the 35.00, and "prepaid": false makes it a card taken
        // at the door rather than online money. The other two imports add up to the same amount.
        const QJsonObject p = objetoJson(
            R"({"id":"ped-1","displayId":"1","orderType":"DELIVERY","customer":{"name":"Ana"},)"
            R"("preparationStartDateTime":"2024-03-05T21:55:00.000Z","total":{"subTotal":30,"deliveryFee":5},)"
            R"("payments":{"methods":[{"method":"CREDIT","prepaid":false,"card":{"brand":"AMEX"}}]},"items":[]})");
        QCOMPARE(int(importarPedidoIfood(QJsonDocument(p))), int(GravacaoIfood::Resultado::Gravado));
    } else if (origem == QLatin1String("pos")) {
        // The local service must live through the import, which fetches order pos-1 from the route
        // set here.
        MarketplaceIfood ifood;
        QVERIFY(ifood.ok());
        ifood.pos.rota("GET", "/v3.0/orders/pos-1", 200,
                       R"({"id":"pos-1","shortReference":"7","totalPrice":35,"deliveryFee":5,)"
                       R"("payments":[{"code":"AMX","prepaid":false}],"items":[]})");
        QString token = QStringLiteral("tk");
        QCOMPARE(int(importarPedidoPos(QStringLiteral("pos-1"), &token)),
                 int(GravacaoIfood::Resultado::Gravado));
    } else {
        QJsonObject cabecalho = DocumentoPedidosOnline::cabecalho(9001, "30.00");
        cabecalho.insert("taxa_entrega", "5.00");
        cabecalho.insert("modo_pag", 2);
        cabecalho.insert("codcartao", "AMX");
        DocumentoPedidosOnline d;
        d.pedido(cabecalho, DocumentoPedidosOnline::cliente()).item({"20"});
        QVERIFY(importarPedidosOnline(d.documento()));
    }
    // Accepted and delivered: its money counts.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=16")));
}

// With "Outras" in the store the imports write its id 4, without it they write 0. The last two
// rows are data as it may already lie in the table: brand 0 although "Outras" exists, and an id
// whose brand was deleted.
void TstCaixaSessao::cartaoDeBandeiraDesconhecida_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("comOutras");     // the store has the brand "Outras" (id 4)
    QTest::addColumn<int>("bandeira");       // the card row's brand as written

    QTest::newRow("iFood, API do lojista") << "merchant" << true << 4;
    QTest::newRow("iFood, API do lojista, sem Outras") << "merchant" << false << 0;
    QTest::newRow("iFood, API POS") << "pos" << true << 4;
    QTest::newRow("iFood, API POS, sem Outras") << "pos" << false << 0;
    QTest::newRow("Pratolivre") << "online" << true << 4;
    QTest::newRow("Pratolivre, sem Outras") << "online" << false << 0;
    QTest::newRow("pagamento antigo sem bandeira") << "antigo" << true << 0;
    QTest::newRow("bandeira apagada") << "apagada" << false << 9;
}

// A card of a brand the store does not have counts in every card figure,
// under "Outras": each equals the day's card money (PIX apart).
void TstCaixaSessao::cartaoDeBandeiraDesconhecida()
{
    QFETCH(QString, origem);
    QFETCH(bool, comOutras);
    QFETCH(int, bandeira);
    const qint64 s = kAgoraS - 100;
    // init() does not restore the brands, so the "Outras" of an earlier row is deleted here before
    // this row decides whether to have it.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from bandeira_cartaocredito where id_bandeira=4"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, %1, %1)").arg(s)}));
    if (comOutras)
        QVERIFY(m_db->exec(QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira,"
                                          " ativo, posicao, codigo) values (4, 'Outras', 0, 99, NULL)")));
    pagamento(2, 35, 2, s);   // Visa
    pagamento(2, 20, 1, s);   // PIX
    pagamento(1, 10, 0, s);
    cartaoDesconhecido(origem, s);
    // Stops here when the helper failed, since the sums below would fail for a reason that has
    // nothing to do with them.
    if (QTest::currentTestFailed())
        return;
    // The Visa payment is also 35.00, so it is excluded by its brand to leave the unknown card.
    QCOMPARE(m_db->valor("select id_bandeira from formapagto where valor=35 and id_bandeira<>2").toInt(), bandeira);
    // The reference for the figures below, calculated straight from the payments. The left join
    // keeps cards without a matching brand, and coalesce() keeps brands whose code is NULL; an
    // inner join would lose the 35.00 in the rows where the brand is missing. The result is 35 +
    // 35 = 70.00.
    const QString cartoes = m_db->valor("select format(sum(f.valor), 2) from formapagto f left join"
                                       " bandeira_cartaocredito b on b.id_bandeira=f.id_bandeira"
                                       " where f.modopagto=2 and coalesce(b.codigo,'')<>'PIX'").toString();
    QCOMPARE(cartoes, QStringLiteral("70.00"));
    // Brands without a match must appear under the name "Outras", even when the store has no such
    // brand.
    const QString porBandeira = QStringLiteral("Outras=35.00;Pix=20.00;Visa=35.00");

    // The cash screen.
    {
        // The screen lives in its own block and is closed before the reports are read.
        auto t = abrir();
        QCOMPARE(textoDe(t.get(), "label_cartao"), cartoes);
        QCOMPARE(textoDe(t.get(), "label_pix"), QStringLiteral("20.00"));
    }
    // The sessions list of "Resultados diários".
    const QueryUtility::PeriodoAnalise dia = QueryUtility::periodoAnalise(kAgora.date(), kAgora.date());
    QSqlQueryModel sessoes;
    QueryUtility::LerFechamentosAnalise(dia, QString(), &sessoes);
    QCOMPARE(sessoes.rowCount(), 1);
    // The column is searched for by its heading, so the test does not depend on its position. If
    // it is missing, the failure message lists the headings found.
    int coluna = -1;
    QStringList titulos;
    for (int c = 0; c < sessoes.columnCount(); ++c) {
        titulos << sessoes.headerData(c, Qt::Horizontal).toString();
        if (titulos.last() == QStringLiteral("Venda Cartão (R$)"))
            coluna = c;
    }
    QVERIFY2(coluna >= 0, qPrintable(titulos.join(QLatin1Char('|'))));
    QCOMPARE(sessoes.index(0, coluna).data().toString(), cartoes);
    QCOMPARE(lerResumoDiario(kAgora.date(), kAgora.date(), QString()).caixaCartao, 70.0);
    // The session's details, each payment with its brand.
    {
        DetalhesDiario tela;
        const int sessao = m_db->valor("select max(id_fechacaixa) from fechamentocaixa").toInt();
        tela.setDados(nullptr, 3, sessao, s, s, 0, 0);
        QCOMPARE(textoDe(&tela, "label_totalcartao"), QStringLiteral("Soma Cartão R$") + cartoes);
        // The total above could be right while the brand is left blank, so the brand in column 5
        // is checked for each payment as well.
        const QAbstractItemModel *m = filho<QTableView>(&tela, "tableView_detalhe")->model();
        QStringList marcas;
        for (int r = 0; r < m->rowCount(); ++r)
            marcas << m->index(r, 5).data().toString();
        QVERIFY2(marcas.contains(QStringLiteral("Outras")), qPrintable(marcas.join(',')));
    }
    // The brand screen.
    {
        GestaoBandeiras tela;
        auto *calendario = filho<QCalendarWidget>(&tela, "calendarWidget_inicio");
        // A click on the start date is what makes the screen load its list, so the signal is
        // emitted as a real click would.
        emit calendario->clicked(kAgora.date());
        QCOMPARE(somasPorBandeira(filho<QTableView>(&tela, "tableView")->model()), porBandeira);
    }
    // "Faturamento por cartão".
    QSqlQueryModel modos, bandeiras;
    lerFigurasFaturamento(dia, QueryUtility::FiltroAnalise(), &modos, &bandeiras);
    QCOMPARE(somasPorBandeira(&bandeiras), porBandeira);
}

void TstCaixaSessao::pagoOnlineComBandeira_data()
{
    // figura says which report to read, with the part before the colon as its group, and esperado
    // what it must show. Had the brand alone decided, Visa would be 70.00 and PIX 35.00; the
    // online money is 15 + 35 = 50.00.
    QTest::addColumn<QString>("figura");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("Cartão do caixa") << "caixa:cartao" << "35.00";
    QTest::newRow("PIX do caixa") << "caixa:pix" << "20.00";
    QTest::newRow("sessões do quadro, cartão") << "quadro:cartao" << "35.00";
    QTest::newRow("sessões do quadro, PIX") << "quadro:pix" << "20.00";
    QTest::newRow("sessões de Resultados diários") << "diarios:sessoes" << "35.00|10.00|20.00";
    QTest::newRow("Total Cartão de Resultados diários") << "diarios:total" << "35.00";
    QTest::newRow("Gestão Bandeiras") << "bandeiras" << "Pix=20.00;Visa=35.00";
    QTest::newRow("Faturamento por cartão") << "faturamento" << "Pix=20.00;Visa=35.00";
    QTest::newRow("Online do Faturamento") << "online" << "50.00";
}

// A payment made online beforehand (iFood's prepaid) is online money in every
// figure, whatever brand it carries: the card and PIX figures are the money
// taken at the store, a Visa card at the door (35.00) and a PIX (20.00).
void TstCaixaSessao::pagoOnlineComBandeira()
{
    QFETCH(QString, figura);
    QFETCH(QString, esperado);
    const qint64 s = kAgoraS - 100;
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura)"
                                      " values (3, %1, %1)").arg(s)));
    pagamento(2, 35, 2, s);   // Visa at the door
    pagamento(2, 20, 1, s);   // PIX
    pagamento(1, 10, 0, s);
    // Carries the PIX brand but payment mode 32, so it belongs to the online money and not to the
    // 20.00 of PIX.
    pagamento(32, 15, 1, s);  // paid online by PIX
    // Paid online by a Visa card, as the iFood import writes it: 30.00 + 5.00.
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    limparGlobaisIfood();
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    const QJsonObject p = objetoJson(
        R"({"id":"ped-9","displayId":"9","orderType":"DELIVERY","customer":{"name":"Ana"},)"
        R"("preparationStartDateTime":"2024-03-05T21:55:00.000Z","total":{"subTotal":30,"deliveryFee":5},)"
        R"("payments":{"methods":[{"method":"CREDIT","prepaid":true,"card":{"brand":"Visa"}}]},"items":[]})");
    QCOMPARE(int(importarPedidoIfood(QJsonDocument(p))), int(GravacaoIfood::Resultado::Gravado));
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=16")));
    // Makes sure the import wrote the case under test, a Visa brand on a payment of mode 32.
    // Without this check the figures could be right just because the brand was never stored. The
    // filter on modopagto leaves out the Visa payment at the door, which is also 35.00.
    QCOMPARE(m_db->valor("select concat(modopagto, '@', id_bandeira, '@', valor) from formapagto"
                         " where valor=35 and modopagto<>2").toString(), QStringLiteral("32@2@35.00"));

    const QueryUtility::PeriodoAnalise dia = QueryUtility::periodoAnalise(kAgora.date(), kAgora.date());
    QString lido;
    // Each row reads a single report and leaves its value in lido as text, so one comparison at
    // the end serves them all and a failure names the figure.
    if (figura.startsWith(QLatin1String("caixa:"))) {
        auto t = abrir();
        lido = textoDe(t.get(), figura == QLatin1String("caixa:cartao") ? "label_cartao" : "label_pix");
    } else if (figura.startsWith(QLatin1String("quadro:"))) {
        // The open session's sales as the board's sessions list sums them.
        const bool cartao = figura == QLatin1String("quadro:cartao");
        // The session was inserted without any saved sales, so the expression has to take its sums
        // from the payments. The first argument picks the kind, 3 for card and 2 for PIX, together
        // with the matching column name.
        lido = m_db->valor(QStringLiteral("select format(%1, 2) from fechamentocaixa")
                               .arg(QueryUtility::vendasSessaoSql(cartao ? 3 : 2,
                                                                  cartao ? QStringLiteral("venda_cartao")
                                                                         : QStringLiteral("vendapix"))))
                   .toString();
    } else if (figura == QLatin1String("diarios:sessoes")) {
        QSqlQueryModel sessoes;
        QueryUtility::LerFechamentosAnalise(dia, QString(), &sessoes);
        QStringList colunas;
        // Joins the columns whose heading starts with "Venda ", in the order of the list: card
        // 35.00, cash 10.00 and PIX 20.00. Neither online payment may show up in them.
        for (int c = 0; c < sessoes.columnCount(); ++c)
            if (sessoes.headerData(c, Qt::Horizontal).toString().startsWith(QLatin1String("Venda ")))
                colunas << sessoes.index(0, c).data().toString();
        QCOMPARE(sessoes.rowCount(), 1);
        lido = colunas.join(QLatin1Char('|'));
    } else if (figura == QLatin1String("diarios:total")) {
        lido = dinheiro(lerResumoDiario(kAgora.date(), kAgora.date(), QString()).caixaCartao);
    } else if (figura == QLatin1String("bandeiras")) {
        GestaoBandeiras tela;
        emit filho<QCalendarWidget>(&tela, "calendarWidget_inicio")->clicked(kAgora.date());
        lido = somasPorBandeira(filho<QTableView>(&tela, "tableView")->model());
    } else {
        // Serves both remaining figures, as one call returns the online total and fills the list
        // of brands.
        QSqlQueryModel modos, bandeiras;
        const FigurasFaturamento f =
            lerFigurasFaturamento(dia, QueryUtility::FiltroAnalise(), &modos, &bandeiras);
        lido = figura == QLatin1String("online") ? dinheiro(f.pagtoOnline()) : somasPorBandeira(&bandeiras);
    }
    QCOMPARE(lido, esperado);
}

// The tests create widgets, so a QApplication is needed and this macro provides it. The moc file
// is included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstCaixaSessao)
#include "tst_caixasessao.moc"
