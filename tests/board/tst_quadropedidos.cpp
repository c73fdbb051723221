#include "board/figurasfechamento.h"
#include "board/pedidos.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "messaging/telegrambot.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/quadroteste.h"
#include "support/respostasdialogos.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The store's day starts at 10:00; "now" is 20:00.
const QDate kHoje(2026, 12, 10);
// init() fixes the clock here again before each test, so a test may move it forward without
// affecting the next one.
const QDateTime kAgora(kHoje, QTime(20, 0));

// Builds epoch seconds from a local date and time, the form in which the seeded rows hold their
// moments. The same conversion serves seeds and expectations, so the tests do not depend on the
// machine's time zone.
qint64 hora(const QDate &dia, int h, int m = 0)
{
    return QDateTime(dia, QTime(h, m)).toSecsSinceEpoch();
}

// Session 1 (Caio) opened at 10:30 and signed at 18:30.
const qint64 kAbertura = hora(kHoje, 10, 30);
// Eight hours after the opening. Seeds placed at kAbertura plus one to three hours fall inside the
// session; those at kAbertura minus one or two hours fall on the same date but before it.
const qint64 kAssinatura = hora(kHoje, 18, 30);

// Returns the style sheet text, which is how the tests see whether a result label was painted red,
// green or not at all.
QString estilo(QWidget *tela, const char *nome)
{
    return filho<QLabel>(tela, nome)->styleSheet();
}

// Reads the whole combo in order, so a comparison also catches extra, missing or reordered
// entries. With dados set it returns the hidden item data as text, so a numeric id 3 comes back as
// "3" and an entry without data as an empty string.
QStringList itens(QComboBox *combo, bool dados = false)
{
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << (dados ? combo->itemData(i).toString() : combo->itemText(i));
    return lista;
}

// Looks the table up by object name at the call, and callers may keep the pointer while the board
// reloads. They still go through view->model() for data, so a replaced model is picked up.
QTableView *tabela(QWidget *tela, const char *nome)
{
    return filho<QTableView>(tela, nome);
}

// Reads from the model, not from the screen, so hidden columns such as the session id in column 8
// are readable too. An index outside the model yields an invalid QVariant, which converts to 0 or
// an empty string.
QVariant celula(QTableView *view, int linha, int coluna)
{
    return view->model()->index(linha, coluna).data();
}

// Counts the rows of the complete result. QSqlQueryModel can load a long result in blocks, in
// which case rowCount() tells only what has been fetched so far; the loop pulls the rest first. A
// view without a model counts as 0, which is what the tables hold before their first load.
int linhas(QTableView *view)
{
    auto *m = qobject_cast<QSqlQueryModel *>(view->model());
    while (m && m->canFetchMore())
        m->fetchMore();
    return view->model() ? view->model()->rowCount() : 0;
}

// Selects a row the way a user does, with a real mouse click. A hidden column has an empty
// rectangle, so the click aims at the first visible one, and it goes to the viewport because
// visualRect() is in viewport coordinates. The row must exist and the table needs a visible
// column.
void clicar(QTableView *view, int linha)
{
    int coluna = 0;
    while (view->isColumnHidden(coluna))
        ++coluna;
    const QRect r = view->visualRect(view->model()->index(linha, coluna));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// Presses a button by object name. A disabled button ignores the click, so a test that expects a
// reaction must first bring the board into a state where the button is enabled.
void clicar(QWidget *tela, const char *botao)
{
    QTest::mouseClick(filho<QPushButton>(tela, botao), Qt::LeftButton);
}

} // namespace

// Qt Test runs the private slots in the order of declaration and treats some names specially:
// initTestCase() and cleanupTestCase() frame the run, init() precedes every test and every data
// row, and a slot ending in _data supplies the rows of its namesake. Tests must not rely on what
// an earlier one left in the database.
class TstQuadroPedidos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void figuras_data();
    void figuras();
    void textoResultado();

    void construcao_data();
    void construcao();
    void combos();
    void abrirComoGerente();
    void abrirSenhaErrada();
    void abrirComSenhaDeGerente();

    void atualizar();
    void atualizarSemLeitura();
    void escolherSessao();
    void entregadorAntesDaSessao();
    void sessaoSeguinteNaoConta();
    void sessaoAberta();
    void aprovacaoRecusada_data();
    void aprovacaoRecusada();
    void aprovacao();
    void aprovacaoFalha();
    void resultadoTelegram();

    void historico();
    void historicoSemLeitura();
    void historicoLimite();
    void detalheDaSessao();

private:
    // The defaults describe the manager, user 2, with a chat id; aprovacaoRecusada() passes 0 for
    // "no approver" and resultadoTelegram() an empty chat id. The caller owns the board, which
    // closes with the test's scope.
    std::unique_ptr<Pedidos> abrir(int idAprovador = 2, const QString &telegram = QStringLiteral("222"));
    // Members are destroyed in reverse order of declaration: the bot goes first, then the server
    // whose address it was given, then the database.
    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<ServidorTelegram> m_api;
    QScopedPointer<Telegram::Bot> m_bot;
};

// Seeds what stays the same for the whole run: users, payment modes, printers and the store's
// opening hour. Rows that tests change belong in init() instead.
void TstQuadroPedidos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // The user type is a sum of role bits: 4 cashier, 16 courier and 32 cook, so 20 is a cashier
    // who also delivers. The other rows each carry a case for combos(): a payment mode and a
    // cashier that are inactive, an order of modes that differs from insertion order, and two
    // printers sharing the system name sys_b.
    QVERIFY(m_db->exec(QStringList{
        // A courier, a cashier who also delivers, a cook and an inactive cashier.
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, password, ativo) values "
                       "(8,'ed','Ed Entregador',16,'','',1),(9,'fe','Fe Mista',20,'','',1),"
                       "(10,'ko','Ko Cozinha',32,'','',1),(11,'lia','Lia Caixa',4,'','',0)"),
        QStringLiteral("delete from modo_pag"),
        QStringLiteral("insert into modo_pag (modo_pagamento, mask, ordem, ativo) values "
                       "('Dinheiro', 1, 2, 1), ('Cartão', 2, 1, 1), ('Cheque', 64, 3, 0), ('Pix', 128, 4, 1)"),
        QStringLiteral("delete from impressoras"), QStringLiteral("delete from lugar_prt"),
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values "
                       "(1,'sys_a','Balcão A','caixa1'),(2,'sys_b','Cozinha B','caixa1'),"
                       "(3,'sys_b','Cozinha C','caixa2')"),
        // Place 3 routed on this station, place 4 only on another one.
        QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values "
                       "(3,'caixa1',2),(4,'caixa2',1)"),
        QStringLiteral("delete from loja"),
        QStringLiteral("insert into loja (hora_abertura) values ('10:00')")}));
    // The server has to be listening before the bot is built, because the bot receives the
    // server's URL in its constructor and sends there.
    m_api.reset(new ServidorTelegram);
    QVERIFY(m_api->ok());
    m_bot.reset(new Telegram::Bot(QStringLiteral("tok"), false, 0, 0, nullptr, m_api->url()));
}

// Gives the clock back after the last test; until then init() keeps it fixed.
void TstQuadroPedidos::cleanupTestCase()
{
    Relogio::liberar();
}

// Rebuilds the day from nothing. Tests approve sessions, add rows and move the clock, and the
// figures asserted elsewhere hold only for exactly these rows.
void TstQuadroPedidos::init()
{
    const QDate ontem = kHoje.addDays(-1);
    const qint64 h = 3600;
    // Session 1 (10:30 to 18:30) is signed and waits for approval. Session 2 is open: its closing
    // time equals its opening, 11:30, and its id_gerente is 0. Sessions 3, 4 and 5 are approved,
    // signed yesterday at 18:00 and today at 02:00 and 03:00. Withdrawals, courier payments,
    // orders and transfers each come with at least one row that must be left out, because of its
    // time, its kind or its cashier.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from fechamentocaixa"), QStringLiteral("delete from pedido"),
        QStringLiteral("delete from retirada"), QStringLiteral("delete from pagtoentregador"),
        QStringLiteral("delete from transferencia"), QStringLiteral("delete from formapagto"),
        QStringLiteral("delete from auditoria"), QStringLiteral("delete from vale"),
        QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, hor_abertura, horario, "
                       "abertura, total_cartao, venda_cartao, total_dinheiro, venda_dinheiro, totalpix, "
                       "vendapix, id_gerente, user_gerente, aprovado) values "
                       "(1, 3, %1, %2, 100, 210, 210, 400, 350, 1234.56, 1000, 3, 'caio', 0),"
                       "(2, 5, %3, %3, 50, 0, 0, 80, 30, 0, 0, 0, NULL, 0),"
                       "(3, 3, %4, %5, 10, 0, 0, 0, 0, 0, 0, 3, 'caio', 1),"
                       "(4, 3, %6, %7, 20, 0, 0, 0, 0, 0, 0, 3, 'caio', 1),"
                       "(5, 5, %7, %8, 30, 0, 0, 0, 0, 0, 0, 5, 'eva', 1)")
            .arg(kAbertura).arg(kAssinatura).arg(kAbertura + h)
            .arg(hora(ontem, 10)).arg(hora(ontem, 18))
            .arg(hora(kHoje, 1)).arg(hora(kHoje, 2)).arg(hora(kHoje, 3)),
        // Withdrawals: one during the session, one before it, one of a kind
        // that does not leave the drawer.
        QStringLiteral("insert into retirada (id_user, valor, data, modo) values "
                       "(3, 20, %1, 1), (3, 5, %2, 1), (3, 7, %1, 4)")
            .arg(kAbertura + h).arg(kAbertura - h),
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                       "values (8, 3, 'caio', %1, 15), (8, 3, 'caio', %2, 60)")
            .arg(kAbertura + 2 * h).arg(kAbertura - 2 * h),
        QStringLiteral("insert into pedido (id_pedido, id_caixa, id_entrega, entrega, desconto, voucher, "
                       "horario, status) values "
                       "(1, 3, 8, 5, 12.5, 10, %1, 16), (2, 3, 8, 7, 1, 0, %2, 16),"
                       "(3, 5, 9, 3, 0, 0, %1, 16), (4, 3, 8, 50, 50, 20, %3, 16)")
            .arg(kAbertura + h).arg(kAbertura + 3 * h).arg(hora(ontem, 12)),
        QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, horario) values "
                       "(3, 8, 30, %1), (3, 8, -10, %2), (3, 9, 5, %1), (5, 8, 40, %1), (3, 8, 100, %3)")
            .arg(kAbertura + h).arg(kAbertura + 2 * h).arg(kAbertura - 2 * h),
        // Payments of Caio: one inside session 4 (01:00 to 02:00), one outside.
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_bandeira, id_caixa, data) "
                       "values (1, 1, 12.5, 0, 3, %1), (2, 1, 99, 0, 3, %2)")
            .arg(hora(kHoje, 1, 30)).arg(kAbertura + h)}));
    // The clock is set before any board exists, since the board takes its calendar limits and the
    // time of its first reading from it while opening.
    Relogio::fixar(kAgora);
    // The station name decides which printer routes apply. Of the two seeded in lugar_prt only
    // place 3 belongs to caixa1, which combos() relies on.
    gHostName = QStringLiteral("caixa1");
    // The default login is the manager, type 2. For that type the approval button starts disabled,
    // so tests that approve switch gTipoUsuario to 4 before opening the board.
    gIdUsuario = 2;
    gUsername = QStringLiteral("bia");
    gNomeUsuario = QStringLiteral("Bia Gerente");
    gTipoUsuario = 2;
    gTipoLoja = 0;
    // The approval tests count rows in auditoria, both after a success and after a refusal, so
    // auditing is on for all of them.
    gAuditoria = true;
    gPastaLog.clear();
    // The server is shared by the whole run, and resultadoTelegram() checks exact message counts,
    // so it starts each test empty.
    m_api->limpar();
}

// Hands the approver straight to the board through setDados(). This skips the password dialog of
// abrirPedidos(), so even a cashier's board opens here without a queued answer, and the approver
// is independent of the logged-in user.
std::unique_ptr<Pedidos> TstQuadroPedidos::abrir(int idAprovador, const QString &telegram)
{
    return abrirQuadro([&](Pedidos &t) {
        t.setDados(m_bot.data(), idAprovador, QStringLiteral("Bia Gerente"), telegram);
    });
}

// ---- Figures ----------------------------------------------------------------

void TstQuadroPedidos::figuras_data()
{
    QTest::addColumn<double>("recebido");
    QTest::addColumn<double>("vendido");
    QTest::addColumn<double>("abertura");
    QTest::addColumn<double>("pagamentos");
    QTest::addColumn<double>("retiradas");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<bool>("negativo");
    // The drawer should hold sales plus opening change, minus payments and withdrawals: 350 + 100
    // - 15 - 20 = 415. Counting 500 leaves 85 over, 400 is 15 short, and 415 is exact.
    QTest::newRow("sobra") << 500.0 << 350.0 << 100.0 << 15.0 << 20.0 << "85.00" << false;
    QTest::newRow("falta") << 400.0 << 350.0 << 100.0 << 15.0 << 20.0 << "-15.00" << true;
    QTest::newRow("exato") << 415.0 << 350.0 << 100.0 << 15.0 << 20.0 << "0.00" << false;
    // 0.3 - (0.1 + 0.2) is not zero in binary floating point.
    QTest::newRow("exato em centavos") << 0.3 << 0.1 << 0.2 << 0.0 << 0.0 << "0.00" << false;
    // One real cent, 0.29 against 0.30, must survive the rounding that turns the previous row into
    // zero. Together the two rows pin rounding to cents, neither coarser nor absent.
    QTest::newRow("um centavo a menos") << 0.29 << 0.1 << 0.2 << 0.0 << 0.0 << "-0.01" << true;
}

// Feeds the inputs directly into the figures, with no board or database query involved, so a wrong
// formula shows up here apart from a wrong query.
void TstQuadroPedidos::figuras()
{
    QFETCH(double, recebido);
    QFETCH(double, vendido);
    QFETCH(double, abertura);
    QFETCH(double, pagamentos);
    QFETCH(double, retiradas);
    QFETCH(QString, resultado);
    QFETCH(bool, negativo);
    FigurasFechamento f;
    f.recebDinheiro = recebido;
    f.vendaDinheiro = vendido;
    f.abertura = abertura;
    f.pagamentos = pagamentos;
    f.retiradas = retiradas;
    QCOMPARE(dinheiro(f.resultadoDinheiro()), resultado);
    // Tests the number as well as its text. An unrounded result of about -0.00000000000000006
    // could print as zero and still count as negative, which would turn an exact drawer into a
    // shortage.
    QCOMPARE(f.resultadoDinheiro() < 0, negativo);
    // Card and Pix are left untouched, so they must contribute nothing and the final result has to
    // equal the cash result.
    QCOMPARE(f.resultadoFinal(), f.resultadoDinheiro());
}

// Compares the complete sign-off text, including blank lines and line ends, so a change of a
// single character in the layout fails. Card received differs from card sold here, unlike in the
// seeded session, to give the card result a value of its own.
void TstQuadroPedidos::textoResultado()
{
    FigurasFechamento f;
    f.abertura = 100;
    f.vendaCartao = 210;
    f.recebCartao = 200;
    f.vendaDinheiro = 350;
    f.recebDinheiro = 400;
    f.retiradas = 20;
    f.pagamentos = 15;
    f.vendaPix = 1000;
    f.recebPix = 1234.56;
    f.descontos = 3.5;
    f.vouchers = 10;
    // Expected cash is 100 + 350 - 20 - 15 = 415, and adding the 200 received by card gives 615 in
    // the till. The sales total is 210 + 350 = 560; the 1000 of Pix sales is not in it. Results
    // are 400 - 415 = -15 for cash, 200 - 210 = -10 for card and 1234.56 - 1000 = 234.56 for Pix.
    // Pix has no line of its own in this text but enters the final result: -15 - 10 + 234.56 =
    // 209.56.
    const QString esperado = QStringLiteral(
        "Resultado de vendas: Caio Caixa\n"
        "Data: 10/12/26 18:30\n"
        "Venda em Cartão: R$210.00\n"
        "Recebimento em Cartão: R$200.00\n\n"
        "Troco: R$100.00\n"
        "Venda em Dinheiro: R$350.00\n"
        "Retirada em dinheiro: R$20.00\n"
        "Pagamentos efetuados: R$15.00\n"
        "Total em Dinheiro: R$415.00\n\n"
        "Total no caixa: R$615.00\n\n"
        "Venda Online: R$0.00\n\n"
        "Vendas (Cartão Dinheiro Online)\n"
        "Total: R$560.00\n\n"
        "Descontos: R$3.50\n"
        "Vouchers: R$10.00\n\n"
        "Resultado do dia:\n"
        "Resultado em Dinheiro: R$-15.00\n"
        "Resultado em Cartão: R$-10.00\n"
        "Resultado final: R$209.56\n"
        "\nAprovado por Bia Gerente");
    // The date line is made from the signing time passed here, 18:30, and not from the fixed
    // clock, which stands at 20:00.
    QCOMPARE(textoResultadoVendas(f, QStringLiteral("Caio Caixa"), kAssinatura,
                                  QStringLiteral("Bia Gerente")),
             esperado);
}

// ---- Construction and opening ------------------------------------------------

void TstQuadroPedidos::construcao_data()
{
    // Type 5 is administrator plus cashier, 1 + 4. It must behave like the administrator, so a
    // test of the cashier bit alone would wrongly enable approval in the last row.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("aprovacao");
    QTest::newRow("gerente") << 2 << false;
    QTest::newRow("admin") << 1 << false;
    QTest::newRow("caixa") << 4 << true;
    QTest::newRow("admin e caixa") << 5 << false;
}

void TstQuadroPedidos::construcao()
{
    QFETCH(int, tipo);
    QFETCH(bool, aprovacao);
    // The type has to be set after init(), which resets it to 2, and before abrir(), because the
    // expected button state is checked on the freshly opened board.
    gTipoUsuario = tipo;
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QStringLiteral("Pedidos"));
    auto *abas = filho<QTabWidget>(t.get(), "tabWidget");
    QCOMPARE(abas->count(), 8);
    QCOMPARE(abas->currentIndex(), 0);
    QCOMPARE(abas->tabText(0), QStringLiteral("Fechamento de Caixa"));
    QCOMPARE(abas->tabText(1), QStringLiteral("Prestação de Contas"));
    const QStringList etapas = {"Entrada", "Produção", "Prontos", "Saiu para Entrega",
                                "Finalizados", "Cancelados"};
    // Only the two cash tabs can be used. The six order stages follow them, so tab i carries the
    // stage i - 2: tab 2 is "Entrada" and tab 7 is "Cancelados".
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(abas->isTabEnabled(i), i < 2);
        if (i >= 2)
            QCOMPARE(abas->tabText(i), etapas.at(i - 2));
    }
    // The button is enabled for a plain cashier only. That user reaches the board with a manager's
    // password, as abrirComSenhaDeGerente() shows, and signs in the manager's name.
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_assinatura")->isEnabled(), aprovacao);
    // The review list waits for "Atualizar".
    QCOMPARE(linhas(tabela(t.get(), "tableView_fechamentodecaixa")), 0);
    QCOMPARE(textoDe(t.get(), "label_usuario"), QStringLiteral("Caixa"));
    QCOMPARE(textoDe(t.get(), "label_resultado"), QStringLiteral("(R$)"));
    QCOMPARE(textoDe(t.get(), "label_total"), QStringLiteral("R$ 0.00"));
}

// Checks both the text and the item data of the combos, since the two differ: the text is for the
// user, the data is the value behind the choice.
void TstQuadroPedidos::combos()
{
    auto t = abrir();
    auto *pagamento = filho<QComboBox>(t.get(), "comboBox_pagamento");
    // The modes follow their ordem column, so "Cartão" (1) precedes "Dinheiro" (2) although it was
    // inserted later, and the inactive "Cheque" is absent.
    QCOMPARE(itens(pagamento), (QStringList{"Pagamento", "Vários", "Cartão", "Dinheiro", "Pix"}));
    // The first entry stands for every listed mode, its mask being the sum of the others: 16 + 2 +
    // 1 + 128 = 147. The inactive mode's 64 is not part of it.
    QCOMPARE(itens(pagamento, true), (QStringList{"147", "16", "2", "1", "128"}));

    // Exact roles: Fe (CAIXA and ENTREGADOR) and Eva (ADMIN and CAIXA) are in no list.
    QCOMPARE(itens(filho<QComboBox>(t.get(), "comboBox_entrega")),
             (QStringList{"Retirada", "Balcão", "ed"}));
    // "Retirada" carries empty data while the other entries repeat their text, so code reading the
    // data can tell that no courier was chosen.
    QCOMPARE(itens(filho<QComboBox>(t.get(), "comboBox_entrega"), true),
             (QStringList{"", "Balcão", "ed"}));
    QCOMPARE(itens(filho<QComboBox>(t.get(), "comboBox_final")),
             (QStringList{"Entrega", "Balcão", "ed"}));
    // Of the users with the cashier bit only user 3 is listed: user 11 has exactly that role but
    // is inactive. Here the item data is the numeric user id, not the username as in the courier
    // list.
    QCOMPARE(itens(filho<QComboBox>(t.get(), "comboBox_finalentrada")),
             (QStringList{"Caixa", "caio"}));
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_finalentrada")->itemData(1), QVariant(3));
    for (const char *nome : {"comboBox_cozinha", "comboBox_cozinha_2"})
        QCOMPARE(itens(filho<QComboBox>(t.get(), nome)), (QStringList{"Todos", "ko"}));

    // Printers are listed by their display name with the id as data, and the entry for no printer
    // holds 0. Printers of other stations appear as well, as the third one belongs to caixa2.
    const QStringList impressoras = {"Sem Impressora", "Balcão A", "Cozinha B", "Cozinha C"};
    for (const char *nome : {"comboBox_imprimir_entrada", "comboBox_imprimir_preparo",
                             "comboBox_imprimir_entrega", "comboBox_imprimir_final"}) {
        QCOMPARE(itens(filho<QComboBox>(t.get(), nome)), impressoras);
        QCOMPARE(itens(filho<QComboBox>(t.get(), nome), true), (QStringList{"0", "1", "2", "3"}));
    }
    // The routed system name matches two printers: the last one is chosen.
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_imprimir_preparo")->currentIndex(), 3);
    // These two places have no route on this station. Place 4 is routed, but only for caixa2, so
    // picking up another station's route would move one of them off index 0.
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_imprimir_entrada")->currentIndex(), 0);
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_imprimir_entrega")->currentIndex(), 0);
}

// Goes through the regular entry point. A manager needs no password, so exactly one modal window,
// the board itself, may be recorded.
void TstQuadroPedidos::abrirComoGerente()
{
    ModalDriver driver;
    // Starts at the opposite of the expected value, as does aba with -1, so the test also fails if
    // the callback never runs.
    bool habilitado = true;
    int aba = -1;
    QString classe;
    // The board blocks inside abrirPedidos(), so it must be inspected from this callback. The
    // values are copied out because the widget cannot be relied on after it closes, and the
    // close() lets abrirPedidos() return.
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        habilitado = filho<QPushButton>(w, "pushButton_assinatura")->isEnabled();
        aba = filho<QTabWidget>(w, "tabWidget")->currentIndex();
        w->close();
    });
    abrirPedidos(nullptr, m_bot.data());
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QStringLiteral("Pedidos"));
    QCOMPARE(aba, 0);
    QVERIFY(!habilitado);
    QCOMPARE(driver.registros().size(), 1);
}

// A cashier who fails the password check gets a message and no board.
void TstQuadroPedidos::abrirSenhaErrada()
{
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = 4;
    ModalDriver driver;
    driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("errada")));
    // Answers are used in the order in which they are queued: the password dialog first, then the
    // message about the wrong password.
    driver.responder(QMessageBox::Ok);
    abrirPedidos(nullptr, m_bot.data());
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Two windows, the password dialog and the message, leave no room for a third: this is the
    // proof that the board did not open.
    QCOMPARE(driver.registros().size(), 2);
    QCOMPARE(driver.registros().at(0).classe, QStringLiteral("PassWord"));
    QCOMPARE(driver.registros().at(1).titulo, QStringLiteral("Admin"));
    QCOMPARE(driver.registros().at(1).texto, QStringLiteral("Senha Incorreta"));
}

// A cashier opens the board with a manager's password: the manager approves,
// the cashier stays logged in.
void TstQuadroPedidos::abrirComSenhaDeGerente()
{
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gNomeUsuario = QStringLiteral("Caio Caixa");
    gTipoUsuario = 4;
    ModalDriver driver;
    // This answers the password dialog; the board's own callback has to be queued after it.
    driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    bool habilitado = false;
    driver.responderDialogo([&](QWidget *w) {
        // Read before the approval starts, because the state of interest is the one the board
        // opens with.
        habilitado = filho<QPushButton>(w, "pushButton_assinatura")->isEnabled();
        // Approve from the board's own loop, so the driver answers the question.
        QTimer::singleShot(0, w, [w] {
            // The order matters: the list is empty until "Atualizar", the approval needs a chosen
            // session, and the board may close only after the signature click has returned. Row 0
            // is session 1, the newest.
            clicar(w, "pushButton_atualizar");
            clicar(tabela(w, "tableView_fechamentodecaixa"), 0);
            clicar(w, "pushButton_assinatura");
            w->close();
        });
    });
    // Third in the queue, since the question appears while the board is still open.
    driver.responderTexto(QStringLiteral("Sim"));
    abrirPedidos(nullptr, m_bot.data());
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(habilitado);
    // The question was opened from inside the running board, so it is the last window recorded.
    QCOMPARE(driver.registros().last().texto, QStringLiteral("Confirma a prestação de contas?"));
    QCOMPARE(m_db->valor("select aprovado from fechamentocaixa where id_fechacaixa=1").toInt(), 1);
    // The audit entry must name the approver whose password was typed, user 2, although user 3 is
    // the one logged in.
    QCOMPARE(m_db->contar("auditoria", "descricao like '%fechamento 1 por Bia Gerente (id 2)%'"), 1);
    // Checking another user's password must leave the login globals alone; otherwise later work at
    // the till would be booked to the manager.
    QCOMPARE(gUsername, QStringLiteral("caio"));
    QCOMPARE(gIdUsuario, 3);
    QCOMPARE(gTipoUsuario, 4);
}

// ---- Cash closing review ------------------------------------------------------

void TstQuadroPedidos::atualizar()
{
    // Runs as the manager: loading the lists does not depend on being allowed to approve.
    auto t = abrir();
    clicar(t.get(), "pushButton_atualizar");
    QTableView *sessoes = tabela(t.get(), "tableView_fechamentodecaixa");
    // Sessions 1 and 2 are the only seeded ones with aprovado 0. Approved sessions belong to the
    // history on the other tab.
    QCOMPARE(linhas(sessoes), 2);
    // Newest first: Caio's signed session, then Eva's open one.
    QCOMPARE(celula(sessoes, 0, 0).toString(), QStringLiteral("Caio Caixa"));
    QCOMPARE(celula(sessoes, 1, 0).toString(), QStringLiteral("Eva Dona"));
    // In the table Pix arrives as text with a thousands separator, so it is compared as a string.
    // The labels filled from the same session show 1234.56 without the separator.
    QCOMPARE(celula(sessoes, 0, 12).toString(), QStringLiteral("1,234.56"));
    QCOMPARE(celula(sessoes, 0, 13).toString(), QStringLiteral("1,000.00"));
    const QStringList titulos = {"Caixa", "Abertura", "Troco (R$)", "Recebimento\nem cartão (R$)",
                                 "Vendas\nem cartão (R$)", "Recebimento\nem dinheiro (R$)",
                                 "Vendas\nem dinheiro (R$)"};
    for (int c = 0; c < titulos.size(); ++c)
        QCOMPARE(sessoes->model()->headerData(c, Qt::Horizontal).toString(), titulos.at(c));
    QCOMPARE(sessoes->model()->headerData(12, Qt::Horizontal).toString(),
             QStringLiteral("Recebimento\nem Pix (R$)"));
    // Columns 7 to 11 and from 14 on are working data kept out of sight. Other tests still read
    // them through the model: column 8 is the session id and column 15 the Pix sales as a number.
    for (int c = 0; c < sessoes->model()->columnCount(); ++c)
        QCOMPARE(sessoes->isColumnHidden(c), (c >= 7 && c <= 11) || c >= 14);
    QVERIFY(sessoes->wordWrap());

    // Fees of the business day (from 10:00), lowest first; yesterday's order is out.
    QTableView *entregadores = tabela(t.get(), "tableView_entregadores");
    // Courier 8 has orders 1 and 2 in the day, 5 + 7 = 12, and courier 9 has order 3 with 3.
    // Yesterday's fee of 50 would lift the first sum to 62 if the start of the day were ignored.
    QCOMPARE(linhas(entregadores), 2);
    QCOMPARE(celula(entregadores, 0, 1).toString(), QStringLiteral("Fe Mista"));
    QCOMPARE(celula(entregadores, 0, 2).toDouble(), 3.0);
    QCOMPARE(celula(entregadores, 1, 1).toString(), QStringLiteral("Ed Entregador"));
    QCOMPARE(celula(entregadores, 1, 2).toDouble(), 12.0);
    QVERIFY(entregadores->isColumnHidden(0));
    QCOMPARE(entregadores->model()->headerData(2, Qt::Horizontal).toString(),
             QStringLiteral("Total (R$)"));
}

// "Atualizar" when the sessions cannot be read: it says so, and the lists and
// the chosen session stay as they were, marked with the time of their read.
void TstQuadroPedidos::atualizarSemLeitura()
{
    auto t = abrir();
    auto *aviso = filho<QLabel>(t.get(), "label_desatualizada");
    clicar(t.get(), "pushButton_atualizar");
    QVERIFY(!aviso->isVisible());
    QTableView *sessoes = tabela(t.get(), "tableView_fechamentodecaixa");
    clicar(sessoes, 0);
    // Moves the clock to 20:15 so that the time of the last good reading, 20:00, can be told apart
    // from the time of the failed one.
    Relogio::fixar(kAgora.addSecs(15 * 60));

    // Renaming the table makes the query fail while the connection and the other tables keep
    // working, which limits the fault to the reading of the sessions.
    QVERIFY(m_db->exec("rename table fechamentocaixa to fechamentocaixa_fora"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_atualizar");
    // Restored before the checks, not after them: a failing QVERIFY returns at once and would
    // leave the following tests without the table.
    QVERIFY(m_db->exec("rename table fechamentocaixa_fora to fechamentocaixa"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Fechamento de Caixa"});
    QCOMPARE(driver.textos(),
             QStringList{"Erro na leitura de dados!\nNão foi possível ler os caixas a aprovar."});
    // The failed reading must not empty or half replace anything: both lists, and the name of the
    // chosen session, are still those of 20:00.
    QCOMPARE(linhas(sessoes), 2);
    QCOMPARE(celula(sessoes, 0, 0).toString(), QStringLiteral("Caio Caixa"));
    QCOMPARE(linhas(tabela(t.get(), "tableView_entregadores")), 2);
    QCOMPARE(textoDe(t.get(), "label_usuario"), QStringLiteral("Caio Caixa"));
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), QStringLiteral("Lista de 20:00, não atualizada."));

    // A successful reading removes the notice again, so it describes the latest attempt and not
    // the history of the board.
    clicar(t.get(), "pushButton_atualizar");
    QVERIFY(!aviso->isVisible());
    QCOMPARE(linhas(sessoes), 2);
}

void TstQuadroPedidos::escolherSessao()
{
    // A counter sale books its voucher inside its discount (order 1: 2.50
    // off and a voucher of 10.00); a cancelled one gave nothing. Both as the
    // cashier's sign-off text shows them.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, id_caixa, id_entrega, entrega, desconto, voucher, horario,"
        " status) values (6, 3, 0, 0, 7, 3, %1, 32)").arg(kAbertura + 1800)));
    // The cancelled order must be in place before the lists are read. It lies at 11:00, inside
    // session 1, so only its status can keep it out of the sums.
    auto t = abrir();
    clicar(t.get(), "pushButton_atualizar");
    clicar(tabela(t.get(), "tableView_fechamentodecaixa"), 0);

    // Sales total 1000 + 350 + 210 = 1560, Pix included. Discounts exclude the voucher part:
    // (12.50 - 10) + (1 - 0) = 3.50. Cash is 400 - (350 + 100 - 15 - 20) = -15, card 210 - 210 = 0
    // and Pix 234.56, which add up to 219.56. The payment of 60, the withdrawal of 5 and the one
    // of kind 4 are all left out.
    const QList<QPair<const char *, QString>> esperados = {
        {"label_usuario", "Caio Caixa"},
        // Paid and withdrawn after opening and before signing; earlier ones are out.
        {"label_pagtos", "15.00"},
        {"label_retirada", "20.00"},
        {"label_vendaPix", "1000.00"},
        {"label_vendadinheiro", "350.00"},
        {"label_vendacartao", "210.00"},
        {"label_vendatotal", "1560.00"},
        {"label_vendadescontos", "3.50"},
        {"label_vendaVouchers", "10.00"},
        {"label_receb_cartao", "210.00"},
        {"label_receb_troco", "100.00"},
        {"label_receb_dinheiro", "400.00"},
        {"label_recebPix", "1234.56"},
        {"label_result_dinheiro", "-15.00"},
        {"label_result_cartao", "0.00"},
        {"label_resultPix", "234.56"},
        {"label_resultado", "219.56"}};
    for (const auto &e : esperados)
        QCOMPARE(textoDe(t.get(), e.first), e.second);
    // The colour follows the sign of the result. Zero counts as good, as the card label shows:
    // 0.00 is green, and only a shortage turns red.
    const QString vermelho = QStringLiteral("QLabel{ background-color: red }");
    const QString verde = QStringLiteral("QLabel{ background-color: green }");
    QCOMPARE(estilo(t.get(), "label_result_dinheiro"), vermelho);
    QCOMPARE(estilo(t.get(), "label_result_cartao"), verde);
    QCOMPARE(estilo(t.get(), "label_resultPix"), verde);
    QCOMPARE(estilo(t.get(), "label_resultado"), verde);

    // This cashier's transfers since opening, per courier, lowest first.
    QTableView *transf = tabela(t.get(), "tableView_transferencia");
    // For courier 8 the sum is 30 - 10 = 20. The 100 was moved at 08:30, before the opening, and
    // the 40 went through the cashier of session 2, so neither appears.
    QCOMPARE(linhas(transf), 2);
    QCOMPARE(celula(transf, 0, 0).toString(), QStringLiteral("Fe Mista"));
    QCOMPARE(celula(transf, 0, 1).toDouble(), 5.0);
    QCOMPARE(celula(transf, 1, 0).toString(), QStringLiteral("Ed Entregador"));
    QCOMPARE(celula(transf, 1, 1).toDouble(), 20.0);
    // The hidden column holds the courier's id, which entregadorAntesDaSessao() reads.
    QVERIFY(transf->isColumnHidden(2));

    // The courier's transfers since that session's opening, whichever cashier.
    clicar(tabela(t.get(), "tableView_entregadores"), 1);
    QCOMPARE(textoDe(t.get(), "label_entregador"), QStringLiteral("Ed Entregador"));
    // The courier's fees of 12 stand against 30 - 10 + 40 = 60 handed over since 10:30, now
    // including the other cashier's 40. The transfer is shown as a deduction, so the balance is 12
    // - 60 = -48.
    QCOMPARE(textoDe(t.get(), "label_total_entrega"), QStringLiteral("12.00"));
    QCOMPARE(textoDe(t.get(), "label_transferencia_entrega"), QStringLiteral("-60.00"));
    QCOMPARE(textoDe(t.get(), "label_saldo_entrega"), QStringLiteral("-48.00"));

    // A reload clears part of the labels and keeps the rest.
    clicar(t.get(), "pushButton_atualizar");
    // The reload drops the chosen session, so the transfer list that depended on it is emptied as
    // well.
    QCOMPARE(linhas(transf), 0);
    for (const char *nome : {"label_vendadinheiro", "label_vendacartao", "label_vendatotal",
                             "label_receb_dinheiro", "label_receb_cartao", "label_receb_troco",
                             "label_result_dinheiro", "label_result_cartao", "label_total_entrega",
                             "label_transferencia_entrega", "label_saldo_entrega"})
        QCOMPARE(textoDe(t.get(), nome), QStringLiteral("(R$)"));
    QCOMPARE(textoDe(t.get(), "label_usuario"), QStringLiteral("Caixa"));
    QCOMPARE(textoDe(t.get(), "label_entregador"), QStringLiteral("Entregador"));
    // These labels and the red colour keep the values of the session chosen before. They therefore
    // do not tell whether a session is selected; label_usuario does.
    QCOMPARE(textoDe(t.get(), "label_resultPix"), QStringLiteral("234.56"));
    QCOMPARE(textoDe(t.get(), "label_resultado"), QStringLiteral("219.56"));
    QCOMPARE(textoDe(t.get(), "label_retirada"), QStringLiteral("20.00"));
    QCOMPARE(estilo(t.get(), "label_result_dinheiro"), vermelho);
}

void TstQuadroPedidos::entregadorAntesDaSessao()
{
    // No session is chosen in this test, so there is no opening time to limit the transfers and
    // the 100 from 08:30 counts too.
    auto t = abrir();
    clicar(t.get(), "pushButton_atualizar");
    clicar(tabela(t.get(), "tableView_entregadores"), 1);
    // Every transfer of the courier: 30 - 10 + 40 + 100.
    QCOMPARE(textoDe(t.get(), "label_transferencia_entrega"), QStringLiteral("-160.00"));
    // Fees of 12 less the 160 in transfers give -148. The fees stay those of the business day;
    // only the range of the transfers differs from the case with a chosen session.
    QCOMPARE(textoDe(t.get(), "label_saldo_entrega"), QStringLiteral("-148.00"));
    QTableView *transf = tabela(t.get(), "tableView_transferencia");
    // Without a session the transfer table shows the clicked courier alone, identified by the id
    // in the hidden column.
    QCOMPARE(linhas(transf), 1);
    QCOMPARE(celula(transf, 0, 2).toInt(), 8);
}

// The cashier's next session, opened after the reviewed one was signed: its
// withdrawal, courier payment, vale, discount, voucher and transfer are its own.
void TstQuadroPedidos::sessaoSeguinteNaoConta()
{
    // Opens half an hour after session 1 was signed and an hour before the fixed "now", so the
    // rows added at 19:30 belong to this session by time alone; the cashier is the same.
    const qint64 seguinte = hora(kHoje, 19);
    // Session 6 is marked as open like session 2, with equal opening and closing times. Each added
    // amount differs from the ones in init(), so a row counted in the wrong session changes the
    // total visibly.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into fechamentocaixa (id_fechacaixa, id_usuario, hor_abertura, horario, "
                       "abertura, total_cartao, venda_cartao, total_dinheiro, venda_dinheiro, totalpix, "
                       "vendapix, id_gerente, user_gerente, aprovado) values "
                       "(6, 3, %1, %1, 40, 0, 0, 0, 0, 0, 0, 0, NULL, 0)").arg(seguinte),
        QStringLiteral("insert into retirada (id_user, valor, data, modo) values (3, 9, %1, 1)")
            .arg(seguinte + 1800),
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                       "values (8, 3, 'caio', %1, 4)").arg(seguinte + 1800),
        QStringLiteral("insert into pedido (id_pedido, id_caixa, id_entrega, entrega, desconto, voucher, "
                       "horario, status) values (5, 3, 8, 0, 14, 8, %1, 16)").arg(seguinte + 1800),
        QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, horario) values "
                       "(3, 9, 11, %1)").arg(seguinte + 1800),
        // Vales Caio handed in each session count among its payments; one
        // before the first session and the manager's do not.
        QStringLiteral("insert into vale (id_usuario, id_caixa, valor, data, modo) values "
                       "(7, 3, 2, %1, 0), (7, 3, 3, %2, 0), (7, 2, 50, %1, 0), (7, 3, 70, %3, 0)")
            .arg(kAbertura + 7200).arg(seguinte + 1800).arg(kAbertura - 7200)}));
    auto t = abrir();
    clicar(t.get(), "pushButton_atualizar");
    QTableView *sessoes = tabela(t.get(), "tableView_fechamentodecaixa");
    // Finds a session by the id in hidden column 8, so the test does not depend on how the three
    // pending sessions are sorted. It returns -1 when the id is not listed, which must be checked
    // before clicking.
    auto linhaDa = [&](int id) {
        for (int r = 0; r < linhas(sessoes); ++r)
            if (celula(sessoes, r, 8).toInt() == id)
                return r;
        return -1;
    };
    QTableView *transf = tabela(t.get(), "tableView_transferencia");
    // Session 1 pays 15 plus a vale of 2, giving 17; session 6 pays 4 plus 3, giving 7. The
    // discount of session 6 is 14 - 8 = 6, its voucher part being shown apart. The last field is
    // the transfer sum of courier 9.
    struct Esperado { int sessao; const char *pagtos, *retirada, *descontos, *vouchers; double fe; };
    // The signed session ends at its signing; the open one runs until now.
    for (const Esperado &e : {Esperado{1, "17.00", "20.00", "3.50", "10.00", 5},
                              Esperado{6, "7.00", "9.00", "6.00", "8.00", 11}}) {
        const int linha = linhaDa(e.sessao);
        QVERIFY(linha >= 0);
        clicar(sessoes, linha);
        QCOMPARE(textoDe(t.get(), "label_pagtos"), QString::fromLatin1(e.pagtos));
        QCOMPARE(textoDe(t.get(), "label_retirada"), QString::fromLatin1(e.retirada));
        QCOMPARE(textoDe(t.get(), "label_vendadescontos"), QString::fromLatin1(e.descontos));
        QCOMPARE(textoDe(t.get(), "label_vendaVouchers"), QString::fromLatin1(e.vouchers));
        QCOMPARE(celula(transf, 0, 0).toString(), QStringLiteral("Fe Mista"));
        // Session 1 must show 5 and session 6 must show 11. A missing upper limit would give 16 in
        // session 1, and a missing lower limit would give 16 in session 6.
        QCOMPARE(celula(transf, 0, 1).toDouble(), e.fe);
    }
}

// Eva's session is open: its sales so far come from its payments (the row
// holds what her last count wrote), and the review says it is open; a signed
// session chosen next shows its own figures and results again.
void TstQuadroPedidos::sessaoAberta()
{
    // Session 2 opened at 11:30. The payments below are placed a minute or two around that moment
    // to test the lower limit closely.
    const qint64 abertura = kAbertura + 3600;
    // Cash is 40 + 25.50 = 65.50; the 99 was paid a minute before the opening and is out. The two
    // card payments differ only in their card brand: the one whose code is PIX counts as Pix (12),
    // the other as card (30). init() does not clear the brand table, so earlier copies of these
    // two rows are deleted first.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from bandeira_cartaocredito where id_bandeira in (91, 92)"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao, codigo)"
                       " values (91, 'VISA', 1, 1, ''), (92, 'PIX', 1, 2, 'PIX')"),
        QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_bandeira, id_caixa, data) values"
                       " (3, 1, 40, 0, 5, %1), (3, 1, 25.5, 0, 5, %2), (3, 2, 30, 91, 5, %1),"
                       " (3, 2, 12, 92, 5, %2), (3, 1, 99, 0, 5, %3)")
            .arg(abertura + 60).arg(abertura + 120).arg(abertura - 60)}));
    auto t = abrir();
    clicar(t.get(), "pushButton_atualizar");
    QTableView *sessoes = tabela(t.get(), "tableView_fechamentodecaixa");
    QCOMPARE(celula(sessoes, 1, 8).toInt(), 2);
    // The list's row holds the same sales so far: card, cash (two sales), PIX
    // as text and as a number; the signed session keeps what its count wrote.
    QCOMPARE(celula(sessoes, 1, 4).toDouble(), 30.0);
    QCOMPARE(celula(sessoes, 1, 6).toDouble(), 65.5);
    QCOMPARE(celula(sessoes, 1, 13).toString(), QStringLiteral("12.00"));
    QCOMPARE(celula(sessoes, 1, 15).toDouble(), 12.0);
    // Only the sales are worked out from the payments. The amount received is still the 80 stored
    // in the row, because no later count exists.
    QCOMPARE(celula(sessoes, 1, 5).toDouble(), 80.0);
    QCOMPARE(celula(sessoes, 0, 4).toDouble(), 210.0);
    QCOMPARE(celula(sessoes, 0, 6).toDouble(), 350.0);
    QCOMPARE(celula(sessoes, 0, 13).toString(), QStringLiteral("1,000.00"));
    clicar(sessoes, 1);
    // The total is 65.50 + 30 + 12 = 107.50. The result labels keep their placeholder: until the
    // cashier has counted and signed, a difference would mean nothing.
    const QList<QPair<const char *, QString>> esperados = {
        {"label_usuario", "Eva Dona (caixa aberto)"},
        {"label_vendadinheiro", "65.50"},
        {"label_vendacartao", "30.00"},
        {"label_vendaPix", "12.00"},
        {"label_vendatotal", "107.50"},
        {"label_receb_troco", "50.00"},
        {"label_receb_dinheiro", "80.00"},
        {"label_result_dinheiro", "(R$)"},
        {"label_result_cartao", "(R$)"},
        {"label_resultPix", "(R$)"},
        {"label_resultado", "(R$)"}};
    for (const auto &e : esperados)
        QCOMPARE(textoDe(t.get(), e.first), e.second);
    // Without a result there is no colour either; an empty style sheet is neither green nor red.
    QCOMPARE(estilo(t.get(), "label_resultado"), QString());

    // Going from an open to a signed session must bring back the stored sales and the results, so
    // the state for open sessions may not stick to the labels.
    clicar(sessoes, 0);
    QCOMPARE(textoDe(t.get(), "label_usuario"), QStringLiteral("Caio Caixa"));
    QCOMPARE(textoDe(t.get(), "label_vendadinheiro"), QStringLiteral("350.00"));
    QCOMPARE(textoDe(t.get(), "label_resultado"), QStringLiteral("219.56"));
    QCOMPARE(estilo(t.get(), "label_resultado"), QStringLiteral("QLabel{ background-color: green }"));
}

void TstQuadroPedidos::aprovacaoRecusada_data()
{
    // One row for each reason to refuse. A linha of -1 chooses no session, an aprovador of 0 means
    // that there is no approver, and an empty mensagem means that no window may appear at all.
    QTest::addColumn<bool>("atualizar");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("aprovador");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("lista vazia") << false << -1 << 2 << QString();
    QTest::newRow("sem escolha") << true << -1 << 2 << "Selecione uma conta para aprovar!";
    QTest::newRow("sem aprovador") << true << 0 << 0 << "User Admin não encontrado!";
    // Row 1 of the list is session 2, which is still open and so cannot be approved.
    QTest::newRow("não assinada") << true << 1 << 2 << "Prestação não assinada pelo caixa!";
    QTest::newRow("não confirmada") << true << 0 << 2 << "Confirma a prestação de contas?";
}

void TstQuadroPedidos::aprovacaoRecusada()
{
    QFETCH(bool, atualizar);
    QFETCH(int, linha);
    QFETCH(int, aprovador);
    QFETCH(QString, mensagem);
    auto t = abrir(aprovador);
    // init() logs in a manager, for whom the button is disabled. Enabling it by hand lets the
    // click reach the checks behind the button.
    t->findChild<QPushButton *>(QStringLiteral("pushButton_assinatura"))->setEnabled(true);
    if (atualizar)
        clicar(t.get(), "pushButton_atualizar");
    if (linha >= 0)
        clicar(tabela(t.get(), "tableView_fechamentodecaixa"), linha);
    ModalDriver driver;
    // The confirmation is a question and is answered with "Não"; the other messages are plain
    // notices closed with Ok. For the empty list nothing is queued.
    if (mensagem.startsWith(QLatin1String("Confirma")))
        driver.responderTexto(QStringLiteral("Não"));
    else if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_assinatura");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    if (mensagem.isEmpty()) {
        // Leaves time for a window that would open late, since an immediate count of zero would
        // prove little.
        QTest::qWait(30);
        QCOMPARE(driver.registros().size(), 0);
    } else {
        QCOMPARE(driver.registros().size(), 1);
        QCOMPARE(driver.registros().at(0).titulo, QStringLiteral("Assinatura"));
        QCOMPARE(driver.registros().at(0).texto, mensagem);
    }
    // Whatever the reason for refusing, both sessions are still pending and nothing was audited.
    QCOMPARE(m_db->contar("fechamentocaixa", "aprovado=0"), 2);
    QCOMPARE(m_db->contar("auditoria"), 0);
}

void TstQuadroPedidos::aprovacao()
{
    // As a cashier, so that the approval button is enabled by the board itself and not by the
    // test.
    gTipoUsuario = 4;
    auto t = abrir();
    // History of the day before: session 3 and today's two.
    emit filho<QCalendarWidget>(t.get(), "calendarWidget")->clicked(kHoje.addDays(-1));
    QTableView *historico = tabela(t.get(), "tableView_caixasemanal");
    // Filled before the approval, so that the growth to four rows below can come only from the
    // board refreshing the history by itself.
    QCOMPARE(linhas(historico), 3);
    clicar(t.get(), "pushButton_atualizar");
    clicar(tabela(t.get(), "tableView_fechamentodecaixa"), 0);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(t.get(), "pushButton_assinatura");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor("select aprovado from fechamentocaixa where id_fechacaixa=1").toInt(), 1);
    // Only the flag changes.
    QCOMPARE(m_db->valor("select concat(id_gerente,'/',user_gerente,'/',horario) from fechamentocaixa "
                         "where id_fechacaixa=1").toString(),
             QStringLiteral("3/caio/%1").arg(kAssinatura));
    QCOMPARE(m_db->contar("auditoria", "descricao like '%fechamento 1 por Bia Gerente (id 2)%'"), 1);
    QTableView *sessoes = tabela(t.get(), "tableView_fechamentodecaixa");
    // The approved session has left the pending list and session 2 remains, now in row 0.
    QCOMPARE(linhas(sessoes), 1);
    QCOMPARE(celula(sessoes, 0, 8).toInt(), 2);
    // Session 1 moves into the history, still limited to the date picked earlier. It was signed at
    // 18:30, later than the others, and so comes first.
    QCOMPARE(linhas(historico), 4);
    QCOMPARE(celula(historico, 0, 8).toInt(), 1);
}

void TstQuadroPedidos::aprovacaoFalha()
{
    GatilhosFalha gatilhos(*m_db);
    // The trigger strikes on update only. The lists can still be read, and the failure happens
    // exactly when the approval flag is written.
    QVERIFY(gatilhos.criar(QStringLiteral("fechamentocaixa"), QStringLiteral("before update")));
    gTipoUsuario = 4;
    auto t = abrir();
    clicar(t.get(), "pushButton_atualizar");
    clicar(tabela(t.get(), "tableView_fechamentodecaixa"), 0);
    ModalDriver driver;
    // Two windows in a row: the confirmation, then the error notice that the failed update brings.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_assinatura");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Assinatura"));
    QCOMPARE(driver.registros().last().texto, QStringLiteral("Erro na gravação de dados!"));
    // After the failure the board must match the database: the session is still listed and
    // pending, and no audit row claims an approval.
    QCOMPARE(linhas(tabela(t.get(), "tableView_fechamentodecaixa")), 2);
    QCOMPARE(m_db->contar("fechamentocaixa", "aprovado=0"), 2);
    QCOMPARE(m_db->contar("auditoria"), 0);
}

void TstQuadroPedidos::resultadoTelegram()
{
    // A hand-made summary row: the cashier's name first, the signing time second and the approver
    // last. Its amounts are zeros, so real amounts in the message cannot have come from here.
    QSqlQueryModel resumo;
    resumo.setQuery(QStringLiteral("select 'Caio Caixa', %1, 0, 0, 0, 0, 'Bia Gerente'").arg(kAssinatura));
    {
        // An empty chat id must end in a notice and leave the server without any message. The
        // inner scope closes this board before the next one opens.
        auto t = abrir(2, QString());
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        t->EnviarResultadoTelegram(1, &resumo);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.registros().at(0).titulo, QStringLiteral("Relatório de Vendas"));
        QCOMPARE(driver.registros().at(0).texto,
                 QStringLiteral("ID Telegram não encontrado para seu usuário!"));
        QVERIFY(m_api->mensagens().isEmpty());
    }
    // A session is chosen first because the message has to carry its figures: the -15.00 checked
    // below is the cash result of session 1, whereas the summary holds only zeros.
    auto t = abrir(2, QStringLiteral("222"));
    clicar(t.get(), "pushButton_atualizar");
    clicar(tabela(t.get(), "tableView_fechamentodecaixa"), 0);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    t->EnviarResultadoTelegram(1, &resumo);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().at(0).texto, QStringLiteral("O relatório foi enviado para o seu celular!"));
    // Exactly one message, addressed to the approver's chat id given to abrir().
    QCOMPARE(m_api->mensagens().size(), 1);
    QCOMPARE(m_api->mensagens().at(0).chatId, QStringLiteral("222"));
    const QString mensagem = m_api->mensagens().at(0).texto;
    // Checks the start, one figure and the end; the complete layout is covered by
    // textoResultado().
    QVERIFY2(mensagem.startsWith(QStringLiteral("Resultado de vendas: Caio Caixa\nData: 10/12/26 18:30\n")),
             qPrintable(mensagem));
    QVERIFY(mensagem.contains(QStringLiteral("Resultado em Dinheiro: R$-15.00\n")));
    QVERIFY(mensagem.endsWith(QStringLiteral("\nAprovado por Bia Gerente")));
}

// ---- Cash closing history -----------------------------------------------------

void TstQuadroPedidos::historico()
{
    auto t = abrir();
    // The history counts from midnight, unlike the courier fees, which count from the store's
    // opening hour.
    QCOMPARE(textoDe(t.get(), "label_inicio"), QStringLiteral("Desde: 10/12/2026 00:00:00"));
    auto *calendario = filho<QCalendarWidget>(t.get(), "calendarWidget");
    // The calendar offers the last thirty days up to the fixed today, which opens selected.
    QCOMPARE(calendario->minimumDate(), kHoje.addDays(-30));
    QCOMPARE(calendario->maximumDate(), kHoje);
    QCOMPARE(calendario->selectedDate(), kHoje);

    // Approved and signed since today's midnight, newest first.
    QTableView *historico = tabela(t.get(), "tableView_caixasemanal");
    // Sessions 4 and 5 were signed at 02:00 and 03:00, before the store's opening hour, and must
    // still be listed. Session 1 was signed today as well but is not approved.
    QCOMPARE(linhas(historico), 2);
    QCOMPARE(celula(historico, 0, 8).toInt(), 5);
    QCOMPARE(celula(historico, 1, 8).toInt(), 4);
    QCOMPARE(historico->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Fechamento"));
    for (int c = 0; c < historico->model()->columnCount(); ++c)
        QCOMPARE(historico->isColumnHidden(c), (c >= 7 && c <= 11) || c >= 14);

    // The signal is emitted directly, because setting the selected date from code would not emit
    // clicked().
    emit calendario->clicked(kHoje.addDays(-1));
    QCOMPARE(textoDe(t.get(), "label_inicio"), QStringLiteral("Desde: 09/12/2026 00:00:00"));
    // Going back one day adds session 3, signed yesterday at 18:00. Being the oldest, it takes the
    // last row.
    QCOMPARE(linhas(historico), 3);
    QCOMPARE(celula(historico, 2, 8).toInt(), 3);

    // Approved meanwhile elsewhere: listed on "Atualizar".
    QVERIFY(m_db->exec(QStringLiteral("update fechamentocaixa set aprovado=1 where id_fechacaixa=1")));
    clicar(t.get(), "pushButton_atual_prestacao");
    QCOMPARE(linhas(historico), 4);
    QCOMPARE(celula(historico, 0, 8).toInt(), 1);
}

// "Atualizar" of "Prestação de Contas" when the sessions cannot be read: it
// says so and keeps the list, marked with the time of its read.
void TstQuadroPedidos::historicoSemLeitura()
{
    // The history is read while the board opens, at 20:00, so a list is present without pressing
    // anything.
    auto t = abrir();
    QTableView *historico = tabela(t.get(), "tableView_caixasemanal");
    QCOMPARE(linhas(historico), 2);
    auto *aviso = filho<QLabel>(t.get(), "label_prestacaoDesatualizada");
    // Uses isHidden() and not isVisible(): the label sits on a tab that is not in front, so
    // isVisible() would be false even when the notice has been switched on.
    QVERIFY(aviso->isHidden());
    Relogio::fixar(kAgora.addSecs(5 * 60));

    QVERIFY(m_db->exec("rename table fechamentocaixa to fechamentocaixa_fora"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    clicar(t.get(), "pushButton_atual_prestacao");
    // Put back before the checks, so that a failing one cannot leave the next test without its
    // table.
    QVERIFY(m_db->exec("rename table fechamentocaixa_fora to fechamentocaixa"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Prestação de Contas"});
    QCOMPARE(driver.textos(),
             QStringList{"Erro na leitura de dados!\nNão foi possível ler os caixas aprovados."});
    QCOMPARE(linhas(historico), 2);
    QCOMPARE(celula(historico, 0, 8).toInt(), 5);
    QVERIFY(!aviso->isHidden());
    // The clock already stands at 20:05, so the text proves that the notice gives the time of the
    // last good reading.
    QCOMPARE(aviso->text(), QStringLiteral("Lista de 20:00, não atualizada."));

    clicar(t.get(), "pushButton_atual_prestacao");
    QVERIFY(aviso->isHidden());
}

void TstQuadroPedidos::historicoLimite()
{
    QStringList valores;
    // The 105 sessions are one second apart from 04:00 on, later than sessions 4 and 5, so 107
    // qualify and these two rank last.
    for (int i = 0; i < 105; ++i)
        valores << QStringLiteral("(3, %1, %1, 1)").arg(hora(kHoje, 4) + i);
    QVERIFY(m_db->exec(QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, "
                                      "aprovado) values ")
                       + valores.join(QLatin1Char(','))));
    auto t = abrir();
    QTableView *historico = tabela(t.get(), "tableView_caixasemanal");
    // The list stops at 100 rows. Newest first, it runs from i = 104 in row 0 down to i = 5 in row
    // 99, so the oldest are the ones cut off.
    QCOMPARE(linhas(historico), 100);
    QCOMPARE(celula(historico, 0, 1).toLongLong(), hora(kHoje, 4) + 104);
    QCOMPARE(celula(historico, 99, 1).toLongLong(), hora(kHoje, 4) + 5);
}

void TstQuadroPedidos::detalheDaSessao()
{
    // The history opens with session 5 in row 0 and session 4 in row 1; the id is checked first so
    // that the right session is opened below.
    auto t = abrir();
    QTableView *historico = tabela(t.get(), "tableView_caixasemanal");
    QCOMPARE(celula(historico, 1, 8).toInt(), 4);
    ModalDriver driver;
    QString classe, abertura, fechamento;
    int pagamentos = -1;
    QVariant sessao, caixa;
    // The detail window is modal and exists only while this callback runs, so everything needed is
    // copied before close().
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        abertura = textoDe(w, "label_abertura");
        fechamento = textoDe(w, "label_fechamento");
        QTableView *detalhe = tabela(w, "tableView_detalhe");
        pagamentos = linhas(detalhe);
        sessao = celula(detalhe, 0, 4);
        caixa = celula(detalhe, 0, 3);
        w->close();
    });
    // Emitted directly with the index of session 4. The call returns once the driver has closed
    // the detail window.
    emit historico->doubleClicked(historico->model()->index(1, 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QStringLiteral("DetalhesDiario"));
    // The window shows the limits of the chosen session, 01:00 and 02:00, and its payments are
    // filtered by them: the 12.50 from 01:30 is in, the 99 from 11:30 is not, although the cashier
    // is the same.
    QCOMPARE(abertura, QStringLiteral("Abertura:10/12/2026 01:00"));
    QCOMPARE(fechamento, QStringLiteral("Fechamento:10/12/2026 02:00"));
    // Caio's payment inside the session only.
    QCOMPARE(pagamentos, 1);
    QCOMPARE(sessao.toInt(), 4);
    QCOMPARE(caixa.toString(), QStringLiteral("caio"));
}

// Supplies main() with the application object that widgets need. The moc file is included
// afterwards because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TstQuadroPedidos)
#include "tst_quadropedidos.moc"
