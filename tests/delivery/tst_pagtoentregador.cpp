/*
 * Drives the courier payment screen PagtoEntregador through real clicks against a test database
 * with a fixed clock, and checks calcularAcertoEntregador() and percentualRepasse() directly.
 * init() rebuilds the same small session before each case, and most expected amounts trace back to
 * it: Ana's two deliveries, her daily rate and the 80% share. A screen test adds its own rows,
 * opens the screen with abrir() or acertoAna(), picks a courier, presses the payment button and
 * then reads labels and tables back. The helpers return the text of the boxes that appeared, so an
 * unexpected box shows up as a failed comparison. Rows must be in place before the screen reads
 * them, and box answers must be queued before the click that opens the box.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "data/atualizacao.h"
#include "data/cancelamentopedido.h"
#include "data/requisicaocancelamento.h"
#include "delivery/acertoentregador.h"
#include "delivery/pagtoentregador.h"
#include "support/cabenatela.h"
#include "support/colunamodelo.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/ordemnaforma.h"
#include "support/respostasdialogos.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// The constants below build on each other and are initialised from top to bottom, so this one has
// to stay first. The session runs from kInicio, 18:00, to now, 22:00, which leaves room for rows
// just before and just after its start.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(22, 0));
const qint64 kAgoraS = kAgora.toSecsSinceEpoch();
const qint64 kInicio = kAgoraS - 4 * 3600;
// The ids written by initTestCase(). The last two share the same display name, so only the id can
// tell which of them a row belongs to.
const int kAna = 10, kMariana = 11, kZe1 = 12, kZe2 = 13;
// 64,40 comes from init(): 10.00 plus 10.00 less 20% is 18.00, 80% of that is 14.40, and the daily
// rate adds 50.00. A change to any of those seeds must be carried over here.
const QString kPerguntaAna =
    QStringLiteral("Pagamento de Entregador?/Confirma pagamento de R$ 64,40 a Ana Moto?");

bool pagavel(QWidget *t) { return filho<QPushButton>(t, "pushButton_pagamento")->isEnabled(); }

// Swallows the notices of AtualizacaoEsquema, so an upgrade run inside a test reports only through
// falhas().
class SemMensagens : public NotificadorAtualizacao
{
public:
    void informar(const QString &, const QString &) override {}
};

// The payment form as first drawn.
struct LinhaForma {
    // g is read only by ordem(), as a relative position; formulario() checks the other fields. In
    // pontos, 0 means the widget has the same point size as the form itself.
    const char *nome, *classe;
    QRect g;
    const char *texto;
    int pontos;
    bool negrito;
};
// Each row becomes one case of formulario_data(), named after the widget, and one entry of the
// position list in ordem(). A widget added to the form needs a row here to be covered by either.
const LinhaForma kForma[] = {
    {"label_2", "QLabel", {20, 30, 151, 16}, "Entregadores", 0, false},
    {"tableView_entregador", "QTableView", {20, 50, 321, 191}, "", 0, false},
    {"label", "QLabel", {20, 250, 151, 16}, "Pendências", 0, false},
    {"tableView_transf", "QTableView", {20, 271, 321, 171}, "", 0, false},
    {"label_5", "QLabel", {20, 450, 591, 16},
     "(o valor da entrega dos pedidos feitos pelo IFood tem descontado sua taxa de comissão)  ", 0, false},
    {"label_usuario", "QLabel", {350, 20, 211, 21}, "[Usuário]", 12, false},
    {"label_valor", "QLabel", {570, 20, 101, 21}, "[R$]", 12, false},
    {"tableView_entregas", "QTableView", {350, 50, 321, 192}, "", 0, false},
    {"label_3", "QLabel", {350, 250, 161, 16}, "Pagamentos Efetuados", 0, false},
    {"label_4", "QLabel", {530, 250, 141, 20}, "[clique 2x p/ imprimir]", 0, false},
    {"tableView_pagamento", "QTableView", {350, 270, 321, 171}, "", 0, false},
    {"pushButton_ok", "QPushButton", {740, 20, 131, 41}, "Ok", 0, false},
    {"pushButton_pagamento", "QPushButton", {740, 70, 131, 41}, "Pagamento", 0, false},
    {"comboBox_impressoras", "QComboBox", {690, 120, 181, 22}, "", 0, false},
    {"label_numentregas", "QLabel", {680, 150, 101, 21}, "Entregas:", 0, false},
    {"label_totalbruto", "QLabel", {680, 170, 191, 31}, "[R$]", 12, false},
    {"label_totalliquido", "QLabel", {680, 210, 191, 31}, "[R$]", 12, true},
    {"label_repasse", "QLabel", {680, 280, 191, 31}, "[repasse]", 14, false},
    {"label_ifood", "QLabel", {680, 330, 191, 31}, "[ifood]", 14, false},
};

} // namespace

// QTest columns and QFETCH carry values through QVariant, which needs this type registered. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<EntregaAcerto>)

class TstPagtoEntregador : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before each data row, not just once per function, so rows of the same
    // test do not see each other's payments. The _data functions run earlier and cannot rely on
    // what it sets up.
    void init();

    void acerto_data();
    void acerto();
    void repasse_data();
    void repasse();
    void formulario_data();
    void formulario();
    void ordem();
    void construcao_data();
    void construcao();
    void listas();
    void escolher_data();
    void escolher();
    void pagar_data();
    // Shares its name with the helper below. Qt Test runs only private slots without arguments, so
    // the helper, declared outside the slots section, is not taken for a test.
    void pagar();
    void pendencias();
    void jaPago();
    void falhaNaGravacao();
    void reimprimir_data();
    void reimprimir();
    void trocarImpressora_data();
    void trocarImpressora();
    void mesmoNome();
    void diariaDuplicada();
    void cancelamentoPedido_data();
    void cancelamentoPedido();
    void entregaPagaEmOutraEstacao();
    void entregasAntesDaAtualizacao();

private:
    void pedido(int id, int entregador, double taxa, const QString &entrada, int status,
                qint64 horario);
    void abrir(PagtoEntregador &tela);
    // Clicks the courier's row; returns the texts of the boxes shown ("" when none).
    QString escolherEntregador(PagtoEntregador &tela, int id, bool comAviso = false);
    // Presses "Pagamento" and answers the question; extra boxes are answered with Ok.
    QString pagar(PagtoEntregador &tela, const QString &resposta, int caixasExtras = 0);
    // The screen of a session opened at `inicio`, Ana chosen: "Entregas: n/valor",
    // or "não listada".
    QString acertoAna(qint64 inicio, PagtoEntregador &tela);
};

void TstPagtoEntregador::initTestCase()
{
    // 'caixa1' is also the host name that trocarImpressora() looks up in lugar_prt and that the
    // print server in pagar() is built with, so the three must agree.
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    // The fixture's admin is also "ana": couriers are told apart by id, never by name.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values "
        "(10,'ana','Ana Moto',16,'',1),(11,'mariana','Mariana Moto',16,'',1),"
        "(12,'ze','Zé Moto',16,'',1),(13,'zeca','Zé Moto',16,'',1)")));
}

void TstPagtoEntregador::init()
{
    // Only Ana gets a daily rate, so every other courier's amount is purely the share of the fees.
    // The row with tag 59 holds the share as text; construcao() replaces or removes it to reach
    // the fallback.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido"), QStringLiteral("delete from pagtoentregador"),
        QStringLiteral("delete from pagtoentregador_pedido"),
        QStringLiteral("delete from transferencia"), QStringLiteral("delete from diariaentregador"),
        QStringLiteral("delete from config where tag=59"),
        QStringLiteral("insert into config (tag, valor) values (59, '80')"),
        QStringLiteral("insert into diariaentregador (id_usuario, diaria) values (10, 50)")}));
    QVERIFY(m_estacao->limparImpressao());
    // The last argument is what trocarImpressora() later finds as cod_botao=9 in lugar_prt.
    // Printer 8 gets none, so a new screen starts on "Recibo", index 1 of the combo.
    QVERIFY(m_estacao->impressora(7, QStringLiteral("recibo"), QStringLiteral("Recibo"), 9));
    QVERIFY(m_estacao->impressora(8, QStringLiteral("cozinha"), QStringLiteral("Cozinha")));
    // These values come back in the saved payment as id_caixa 3 and user_caixa 'caio'. The 4 is
    // the user type, which some tests override through gTipoUsuario before building the screen.
    m_estacao->logar(3, QStringLiteral("caio"), 4);
    gIfoodTaxa = 20;
    // Fixing the clock again undoes the five seconds that the pagar() helper adds and the jumps
    // made by cancelamentoPedido(), so saved times can be compared to the second.
    Relogio::fixar(kAgora);

    // Ana's session: two fees of 10.00, one of them an iFood order.
    pedido(1, kAna, 10, QStringLiteral("caio"), 16, kInicio + 60);
    // Statuses 1 and 16 both count as deliveries to be paid. The upper-case IFOOD is what triggers
    // the 20% deduction; escolher() shows that lower case does not.
    pedido(2, kAna, 10, QStringLiteral("IFOOD"), 1, kInicio + 120);
    // Not hers to be paid: paid before the start, cancelled, still on the road, Mariana's.
    pedido(3, kAna, 10, QStringLiteral("caio"), 16, kInicio - 60);
    // The age of order 3 is not enough to keep it out: an older delivery without a row here is
    // still offered in a later session, as cancelamentoPedido() shows. The 0 marks it as settled
    // without pointing to a payment row.
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador_pedido (id_pedido, id_pagtoentregador)"
                                      " values (3, 0)")));
    // Orders 4 and 5 are not payable but still enter the fee column of the courier list, which
    // therefore shows 40.00 for Ana while her gross is 18.00.
    pedido(4, kAna, 10, QStringLiteral("caio"), 32, kInicio + 60);
    pedido(5, kAna, 10, QStringLiteral("caio"), 8, kInicio + 60);
    pedido(6, kMariana, 7, QStringLiteral("caio"), 16, kInicio + 60);
}

void TstPagtoEntregador::pedido(int id, int entregador, double taxa, const QString &entrada,
                                int status, qint64 horario)
{
    // A failing QVERIFY in a helper returns from the helper only: the failure is recorded, but the
    // calling test goes on without the order. The final 1 fills the pagamento column.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, id_entrega, entrega, user_entrada, "
                                      "status, pagamento, horario) values (%1, %2, %3, '%4', %5, 1, %6)")
                           .arg(id).arg(entregador).arg(taxa).arg(entrada).arg(status).arg(horario)));
}

void TstPagtoEntregador::abrir(PagtoEntregador &tela)
{
    // The session start is passed before the screen is shown. Showing it is needed too, because
    // escolherEntregador() clicks at coordinates taken from the laid-out table.
    tela.LerValorEntrega(nullptr, kInicio);
    tela.show();
}

QString TstPagtoEntregador::escolherEntregador(PagtoEntregador &tela, int id, bool comAviso)
{
    auto *view = filho<QTableView>(&tela, "tableView_entregador");
    // Column 0 holds the id and is hidden on the screen. Searching it, and not the name, is what
    // lets mesmoNome() choose between two equal names.
    const int linha = colunaInt(*view->model(), 0).indexOf(id);
    // Returned as text and not raised as a failure, because an absent courier is the expected
    // result in some rows of cancelamentoPedido().
    if (linha < 0)
        return QStringLiteral("entregador não listado");
    // The driver and its answers must exist before the click: a modal box holds mouseClick() in
    // its own event loop, so nothing after the click runs until the box is closed.
    ModalDriver driver;
    if (comAviso)
        driver.responder(QMessageBox::Ok);
    // The click goes to column 1 because a hidden column has no visible rectangle to aim at.
    const QPoint ponto = view->visualRect(view->model()->index(linha, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    // Without boxes the list is empty and the join gives "", the value callers compare with to say
    // that the choice raised no warning.
    return driver.textos().join(QLatin1Char('|'));
}

QString TstPagtoEntregador::pagar(PagtoEntregador &tela, const QString &resposta, int caixasExtras)
{
    ModalDriver driver;
    // Runs while the question is open. Moving the clock here separates two moments that would
    // otherwise be equal: pagar() expects kAgoraS on the receipt and kAgoraS + 5 in the payment
    // row.
    driver.responderDialogo([resposta](QWidget *w) {
        // The receipt keeps the time noted before the question; the row its own.
        Relogio::avancar(5);
        // Button texts may carry the & of a keyboard shortcut, so it is removed before comparing:
        // "&Sim" has to match "Sim".
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->text().remove(QLatin1Char('&')) == resposta) {
                b->click();
                return;
            }
    });
    // Answers are used in the order they are queued, so the question comes first and these follow
    // for the error boxes after it.
    for (int i = 0; i < caixasExtras; ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_pagamento"), Qt::LeftButton);
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    // Each box becomes "title/text" and boxes are joined with '|', so one comparison covers the
    // wording, the number and the order of the boxes. kPerguntaAna is written in this format.
    QStringList l;
    for (const ModalDriver::Registro &r : driver.registros())
        l << r.titulo + QLatin1Char('/') + r.texto;
    return l.join(QLatin1Char('|'));
}

void TstPagtoEntregador::acerto_data()
{
    QTest::addColumn<QVector<EntregaAcerto>>("entregas");
    QTest::addColumn<int>("taxaIfood");
    QTest::addColumn<int>("repasse");
    QTest::addColumn<qint64>("diaria");
    QTest::addColumn<qint64>("transferencias");
    // All amounts are whole cents, 1000 being 10.00, and the two rates are whole percentages.
    QTest::addColumn<QList<qint64>>("esperado");   // bruto, liquido, aPagar, saldo

    // 1000 plus 1000 less 20% gives 1800 gross; 80% of it is 1440 net; the daily 5000 makes 6440
    // to pay. The deduction applies only to the entry flagged true.
    const QVector<EntregaAcerto> duas{{1000, false}, {1000, true}};
    QTest::newRow("uma do iFood") << duas << 20 << 80 << qint64(5000) << qint64(0)
                                  << QList<qint64>{1800, 1440, 6440, 6440};
    // Transfers leave the amount to pay alone and reduce only the balance: 6440 - 3500 = 2940.
    QTest::newRow("transferências só no saldo") << duas << 20 << 80 << qint64(5000) << qint64(3500)
                                                << QList<qint64>{1800, 1440, 6440, 2940};
    QTest::newRow("diária acima de mil") << duas << 20 << 80 << qint64(125000) << qint64(0)
                                         << QList<qint64>{1800, 1440, 126440, 126440};
    // The daily rate is owed even with no delivery, so the amount to pay is 5000 and not zero.
    QTest::newRow("sem entregas") << QVector<EntregaAcerto>{} << 20 << 80 << qint64(5000) << qint64(0)
                                  << QList<qint64>{0, 0, 5000, 5000};
    // 3.33 less 15% is 2.8305; 33% of that is 0.934065: each figure rounded once.
    QTest::newRow("arredondamento") << QVector<EntregaAcerto>{{333, true}} << 15 << 33 << qint64(0)
                                    << qint64(0) << QList<qint64>{283, 93, 93, 93};
    // Thirty fees of 0.05 less 10%: the rounded share of the sum, not the sum of rounded shares.
    QTest::newRow("muitas pequenas") << QVector<EntregaAcerto>(30, {5, true}) << 10 << 100 << qint64(0)
                                     << qint64(0) << QList<qint64>{135, 135, 135, 135};
    // The balance is not cut off at zero: 2000 owed against 2500 in transfers gives -500.
    QTest::newRow("saldo negativo") << duas << 0 << 100 << qint64(0) << qint64(2500)
                                    << QList<qint64>{2000, 2000, 2000, -500};
}

void TstPagtoEntregador::acerto()
{
    QFETCH(QVector<EntregaAcerto>, entregas);
    QFETCH(int, taxaIfood);
    QFETCH(int, repasse);
    QFETCH(qint64, diaria);
    QFETCH(qint64, transferencias);
    QFETCH(QList<qint64>, esperado);
    // For the thirty small fees, 5 cents less 10% is 4.5, and thirty of them make 135. Rounding
    // each one first would give 150 or 120, which is what that row guards against.
    const AcertoEntregador a =
        calcularAcertoEntregador(entregas, taxaIfood, repasse, diaria, transferencias);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    QCOMPARE((QList<qint64>{a.bruto, a.liquido, a.aPagar, a.saldo}), esperado);
}

void TstPagtoEntregador::repasse_data()
{
    // Only a positive whole number is taken as the percentage. Empty text, zero, a negative, a
    // decimal and letters all fall back to 100, which leaves the courier's fees uncut.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("percentual");
    QTest::newRow("inteiro") << "80" << 80;
    QTest::newRow("vazio") << "" << 100;
    QTest::newRow("zero") << "0" << 100;
    QTest::newRow("negativo") << "-5" << 100;
    QTest::newRow("decimal") << "12.5" << 100;
    QTest::newRow("letras") << "abc" << 100;
}

void TstPagtoEntregador::repasse()
{
    QFETCH(QString, texto);
    QFETCH(int, percentual);
    QCOMPARE(percentualRepasse(texto), percentual);
}

void TstPagtoEntregador::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("pontos");   // 0: the form's default
    QTest::addColumn<bool>("negrito");

    // Names and classes are plain ASCII, but the captions contain accents and must be decoded as
    // UTF-8, or "Pendências" would not match.
    for (const LinhaForma &l : kForma)
        QTest::newRow(l.nome) << QString::fromLatin1(l.nome) << QString::fromLatin1(l.classe)
                              << QString::fromUtf8(l.texto) << l.pontos << l.negrito;
}

void TstPagtoEntregador::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    QFETCH(int, pontos);
    QFETCH(bool, negrito);

    PagtoEntregador tela;
    QCOMPARE(tela.objectName(), QStringLiteral("PagtoEntregador"));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Pagamento a Entregadores"));
    QCOMPARE(tela.size(), QSize(890, 480));
    // Only the presence of a layout is checked here. With a layout in charge the drawn rectangles
    // no longer hold as absolute positions, so ordem() compares the arrangement instead.
    QVERIFY(tela.layout());

    QWidget *w = tela.findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), classe);
    // Each widget must sit directly on the form; wrapping some in a frame or group box would break
    // this even if they looked the same.
    QCOMPARE(w->parentWidget(), static_cast<QWidget *>(&tela));
    QCOMPARE(w->font().pointSize(), pontos ? pontos : tela.font().pointSize());
    QCOMPARE(w->font().bold(), negrito);
    // The constructor replaces the placeholder captions of these two labels with the current
    // rates, so their text is left to construcao().
    const bool dinamico = nome == QLatin1String("label_repasse") || nome == QLatin1String("label_ifood");
    if (auto *b = qobject_cast<QPushButton *>(w))
        QCOMPARE(b->text(), texto);
    else if (auto *l = qobject_cast<QLabel *>(w); l && !dinamico)
        QCOMPARE(l->text(), texto);
    // The courier table is the only one whose last column is not stretched to fill the width.
    if (auto *v = qobject_cast<QTableView *>(w))
        QCOMPARE(v->horizontalHeader()->stretchLastSection(), nome != QLatin1String("tableView_entregador"));
}

// Laid out, the form keeps the rows and columns it was drawn in.
void TstPagtoEntregador::ordem()
{
    PagtoEntregador tela;
    QVERIFY(CabeNaTela::mostrar(&tela));
    // Pairs each widget name with its drawn rectangle. ordemTrocada() returns a description of
    // what changed places, and an empty list means that the arrangement was kept.
    PosicoesNaForma antes;
    for (const LinhaForma &l : kForma)
        antes << qMakePair(QString::fromLatin1(l.nome), l.g);
    const QStringList trocados = ordemTrocada(&tela, antes);
    QVERIFY2(trocados.isEmpty(), qPrintable(trocados.join(QStringLiteral("; "))));
}

void TstPagtoEntregador::construcao_data()
{
    QTest::addColumn<QString>("repasse");   // "-": no row
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<bool>("combo");
    // Types 1 and 5 may use the printer combo directly; types 2 and 4 find it disabled. An empty
    // value, "0" and a missing row all end in the 100% caption.
    QTest::newRow("caixa") << "80" << 4 << "Repasse Loja: 80%" << false;
    QTest::newRow("administrador") << "80" << 1 << "Repasse Loja: 80%" << true;
    QTest::newRow("administrador e caixa") << "0" << 5 << "Repasse Loja: 100%" << true;
    QTest::newRow("gerente") << "" << 2 << "Repasse Loja: 100%" << false;
    QTest::newRow("sem ajuste") << "-" << 4 << "Repasse Loja: 100%" << false;
}

void TstPagtoEntregador::construcao()
{
    QFETCH(QString, repasse);
    QFETCH(int, tipo);
    QFETCH(QString, legenda);
    QFETCH(bool, combo);
    // init() has already stored 80, so that row goes first; with "-" nothing replaces it, which is
    // the missing-row case.
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag=59")));
    if (repasse != QLatin1String("-"))
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (59, '%1')").arg(repasse)));
    // Set before the constructor runs, since the state of the combo is read right after
    // construction, without opening a session.
    gTipoUsuario = tipo;
    PagtoEntregador tela;
    QCOMPARE(textoDe(&tela, "label_repasse"), legenda);
    QCOMPARE(textoDe(&tela, "label_ifood"), QStringLiteral("Taxa iFood: 20%"));
    QVERIFY(!pagavel(&tela));
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_impressoras")->isEnabled(), combo);
}

void TstPagtoEntregador::listas()
{
    // The rows sit on both sides of the start: those at kInicio count and those one second earlier
    // do not. Mariana keeps two transfers, 5 + 1 and 30 + 2, Ana's falls outside, and of the two
    // payments only the one to courier 12 remains.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario) values "
                       "(3, 11, 5, 30, %1), (3, 11, 1, 2, %2), (3, 10, 9, 9, %3)")
            .arg(kInicio).arg(kInicio + 10).arg(kInicio - 1),
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                       "values (12, 3, 'caio', %1, 20), (13, 3, 'caio', %2, 30)").arg(kInicio).arg(kInicio - 1)}));
    PagtoEntregador tela;
    abrir(tela);

    auto *combo = filho<QComboBox>(&tela, "comboBox_impressoras");
    QStringList entradas;
    for (int i = 0; i < combo->count(); ++i)
        entradas << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    // The first entry carries no printer id, hence nothing after its equals sign; the others carry
    // the id that ends up in id_prt of the print queue.
    QCOMPARE(entradas, (QStringList{"Não Imprimir=", "Recibo=7", "Cozinha=8"}));
    QCOMPARE(combo->currentIndex(), 1);

    auto *entregadores = filho<QTableView>(&tela, "tableView_entregador");
    QVERIFY(entregadores->isColumnHidden(0));
    // Couriers without orders in the session are not listed, which is why neither Zé appears here.
    QCOMPARE(textosColuna(*entregadores->model(), 1), (QStringList{"Ana Moto", "Mariana Moto"}));
    // The fee column sums every order after the start, whatever its status.
    QCOMPARE(textosColuna(*entregadores->model(), 2), (QStringList{"40.00", "7.00"}));
    QCOMPARE(entregadores->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Diária"));

    auto *transf = filho<QTableView>(&tela, "tableView_transf");
    // Transfers are grouped by courier, so Mariana's two rows become one with 6.00 and 32.00.
    QCOMPARE(transf->model()->rowCount(), 1);
    QCOMPARE(transf->model()->index(0, 1).data().toDouble(), 6.0);
    QCOMPARE(transf->model()->index(0, 2).data().toDouble(), 32.0);
    QCOMPARE(transf->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Total Entregas\n(R$)"));
    QVERIFY(transf->isColumnHidden(3));

    auto *pagos = filho<QTableView>(&tela, "tableView_pagamento");
    QCOMPARE(textosColuna(*pagos->model(), 2), QStringList{"Zé Moto"});
    QCOMPARE(pagos->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valor(R$)"));
    for (int c : {0, 1, 5, 6})
        QVERIFY(pagos->isColumnHidden(c));
}

void TstPagtoEntregador::escolher_data()
{
    QTest::addColumn<QString>("diaria");   // "-": no row
    QTest::addColumn<QString>("valor");
    // The net fees are 14.40 in all three rows, so the expected value is the daily rate plus
    // 14.40. The label writes 1264.40 without a thousands separator, unlike the question in
    // pagar_data().
    QTest::newRow("diária 50") << "50" << "R$64.40";
    QTest::newRow("diária acima de mil") << "1250" << "R$1264.40";
    QTest::newRow("sem diária") << "-" << "R$14.40";
}

void TstPagtoEntregador::escolher()
{
    QFETCH(QString, diaria);
    QFETCH(QString, valor);
    // The seeded rate is removed first, because a second row for the same courier is refused by
    // the unique key that diariaDuplicada() checks.
    QVERIFY(m_db->exec(QStringLiteral("delete from diariaentregador")));
    if (diaria != QLatin1String("-"))
        QVERIFY(m_db->exec(QStringLiteral("insert into diariaentregador (id_usuario, diaria) values (10, %1)")
                               .arg(diaria)));
    // An order taken by "ifood" in lower case is no iFood order; it is also Mariana's.
    pedido(7, kMariana, 10, QStringLiteral("ifood"), 16, kInicio + 60);
    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QCOMPARE(textoDe(&tela, "label_numentregas"), QStringLiteral("Entregas: 2"));
    QCOMPARE(textoDe(&tela, "label_totalbruto"), QStringLiteral("Total bruto:R$18.00"));
    QCOMPARE(textoDe(&tela, "label_totalliquido"), QStringLiteral("Total líquido:R$14.40"));
    QCOMPARE(textoDe(&tela, "label_usuario"), QStringLiteral("Ana Moto"));
    QCOMPARE(textoDe(&tela, "label_valor"), valor);
    QVERIFY(pagavel(&tela));

    auto *entregas = filho<QTableView>(&tela, "tableView_entregas");
    // Newest order first. Orders 3, 4 and 5 are also Ana's but do not appear, being settled,
    // cancelled or still on the road.
    QCOMPARE(colunaInt(*entregas->model(), 0), (QList<int>{2, 1}));
    const QStringList titulos{"Pedido", "Entrada", "Entrega\n(R$)", "", "Situação"};
    for (int c = 0; c < entregas->model()->columnCount(); ++c) {
        // Column 3 is the only hidden one among those with a title entry; its empty title just
        // keeps the list aligned with the column numbers.
        QCOMPARE(!entregas->isColumnHidden(c), c < 3 || c == 4);
        if (c < 3 || c == 4)
            QCOMPARE(entregas->model()->headerData(c, Qt::Horizontal).toString(), titulos.at(c));
    }

    // Choosing another courier must replace every figure. Mariana has 7 + 10 = 17.00 with no
    // deduction, 80% of it is 13.60, and no daily rate is left over from Ana.
    QCOMPARE(escolherEntregador(tela, kMariana), QString());
    QCOMPARE(textoDe(&tela, "label_numentregas"), QStringLiteral("Entregas: 2"));
    QCOMPARE(textoDe(&tela, "label_totalbruto"), QStringLiteral("Total bruto:R$17.00"));
    QCOMPARE(textoDe(&tela, "label_valor"), QStringLiteral("R$13.60"));
}

// The amount is named as the store reads it before anything is written.
void TstPagtoEntregador::pagar_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("diaria");
    QTest::addColumn<QString>("nomeado");   // in the question
    QTest::addColumn<QString>("gravado");
    // The question uses a decimal comma and a thousands point, while the database gets the plain
    // number. The 1000 rows expose a mix-up: 1000 + 14.40 is "1.014,40" on the screen and 1014.40
    // when stored.
    QTest::newRow("sim") << "Sim" << 50 << "R$ 64,40" << "64.40";
    QTest::newRow("não") << "Não" << 50 << "R$ 64,40" << "";
    QTest::newRow("milhar sim") << "Sim" << 1000 << "R$ 1.014,40" << "1014.40";
    QTest::newRow("milhar não") << "Não" << 1000 << "R$ 1.014,40" << "";
}

void TstPagtoEntregador::pagar()
{
    QFETCH(QString, resposta);
    QFETCH(int, diaria);
    QFETCH(QString, nomeado);
    QFETCH(QString, gravado);
    const bool sim = resposta == QLatin1String("Sim");
    QVERIFY(m_db->exec(QStringLiteral("update diariaentregador set diaria=%1 where id_usuario=10").arg(diaria)));
    // Created before the payment so that it is already there when the screen announces the print
    // job.
    ServidorImpressaoTeste servidor(QStringLiteral("caixa1"));
    QVERIFY(servidor.ok());

    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QCOMPARE(pagar(tela, resposta),
             "Pagamento de Entregador?/Confirma pagamento de " + nomeado + " a Ana Moto?");
    // A refusal must leave no trace: no payment, no print job, no notice to the server, and the
    // button still enabled for another try.
    if (!sim) {
        QCOMPARE(m_db->contar("pagtoentregador"), 0);
        QCOMPARE(m_db->contar("fila_impressao"), 0);
        QVERIFY(pagavel(&tela));
        QVERIFY(!servidor.avisado());
        return;
    }
    QCOMPARE(m_db->contar("pagtoentregador"), 1);
    const int id = m_db->valor("select id_pagtoentregador from pagtoentregador").toInt();
    // The time is kAgoraS + 5 because the clock moved while the question was open, so the row is
    // stamped after the answer and not when the button was pressed.
    QCOMPARE(m_db->valor("select concat(id_entregador,'/',id_caixa,'/',user_caixa,'/',horario,'/',"
                         "round(valor,2)) from pagtoentregador").toString(),
             QStringLiteral("10/3/caio/%1/%2").arg(kAgoraS + 5).arg(gravado));
    // The job carries printer 7 and the id of the new payment in the pedido column. Its comanda
    // keeps the time from before the question, five seconds earlier than the payment row.
    QCOMPARE(m_db->valor("select concat(id_prt,'/',pedido,'/',tipo,'/',comanda) from fila_impressao").toString(),
             QStringLiteral("7/%1/6/%2").arg(id).arg(kAgoraS));
    // The payments table is refreshed by the payment itself, without choosing the courier again or
    // reopening the screen.
    QCOMPARE(textosColuna(*filho<QTableView>(&tela, "tableView_pagamento")->model(), 2),
             QStringList{"Ana Moto"});
    QVERIFY(!pagavel(&tela));

    QVERIFY2(servidor.atender(), servidor.recebido().constData());
    // QTRY_VERIFY keeps processing events while it waits, so the exchange with the print server
    // can end before the server object goes out of scope.
    QTRY_VERIFY(!gSocketOk);
}

void TstPagtoEntregador::pendencias()
{
    // Ana's 5 + 30 leaves a pending balance. Mariana's row holds zeros, which separates having
    // transfer rows from owing something.
    QVERIFY(m_db->exec(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, horario) "
                                      "values (3, 10, 5, 30, %1), (3, 11, 0, 0, %1)").arg(kInicio + 30)));
    PagtoEntregador tela;
    abrir(tela);
    // Mariana's transfers sum to nothing: she can be paid.
    QCOMPARE(escolherEntregador(tela, kMariana), QString());
    QVERIFY(pagavel(&tela));
    // Ana right after: the button follows her, not the previous choice.
    QCOMPARE(escolherEntregador(tela, kAna, true), QStringLiteral("Pendências em aberto!"));
    // 64.40 less the 35.00 in transfers. The label shows the balance here, not the amount to pay.
    QCOMPARE(textoDe(&tela, "label_valor"), QStringLiteral("R$29.40"));
    QVERIFY(!pagavel(&tela));
}

void TstPagtoEntregador::jaPago()
{
    // No delivery is linked to this payment, so Ana's orders still look unpaid. The payment row
    // inside the session is enough by itself to block a second one.
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, "
                                      "horario, valor) values (10, 3, 'caio', %1, 64.4)").arg(kInicio + 30)));
    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(escolherEntregador(tela, kMariana), QString());
    QVERIFY(pagavel(&tela));
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QVERIFY(!pagavel(&tela));
}

void TstPagtoEntregador::falhaNaGravacao()
{
    GatilhosFalha gatilhos(*m_db);
    // The trigger makes the insert of the payment row fail, which forces the error path after the
    // cashier has already answered yes.
    QVERIFY(gatilhos.criar(QStringLiteral("pagtoentregador"), QStringLiteral("before insert")));
    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QCOMPARE(pagar(tela, QStringLiteral("Sim"), 1),
             kPerguntaAna + QStringLiteral("|"
                            "Pagamento de entregador/Erro na gravação de dados!"));
    // A failed write must not leave a receipt queued for a payment that does not exist, and the
    // button stays enabled so the cashier can try again.
    QCOMPARE(m_db->contar("pagtoentregador"), 0);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    QVERIFY(pagavel(&tela));
}

void TstPagtoEntregador::reimprimir_data()
{
    QTest::addColumn<bool>("roteada");
    QTest::newRow("impressora de recibos") << true;
    QTest::newRow("não imprimir") << false;
}

void TstPagtoEntregador::reimprimir()
{
    QFETCH(bool, roteada);
    if (!roteada)
        QVERIFY(m_db->exec(QStringLiteral("delete from lugar_prt")));
    // The id is given explicitly so that 41 can be recognised in the print queue, and the courier
    // is not Ana, who stays free to be paid later in the test.
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador (id_pagtoentregador, id_entregador, "
                                      "id_caixa, user_caixa, horario, valor) values "
                                      "(41, 12, 3, 'caio', %1, 20)").arg(kInicio + 30)));
    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_impressoras")->currentIndex(), roteada ? 1 : 0);
    auto *view = filho<QTableView>(&tela, "tableView_pagamento");
    const QPoint ponto = view->visualRect(view->model()->index(0, 2)).center();
    // An item view treats a double click as a mere press unless the same cell was pressed just
    // before, so a single click goes first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    if (!roteada) {
        QCOMPARE(m_db->contar("fila_impressao"), 0);
        // Paying queues nothing either.
        QCOMPARE(escolherEntregador(tela, kAna), QString());
        QCOMPARE(pagar(tela, QStringLiteral("Sim")), kPerguntaAna);
        // The seeded payment 41 plus Ana's: the payment is saved as usual even though no receipt
        // is queued.
        QCOMPARE(m_db->contar("pagtoentregador"), 2);
        QCOMPARE(m_db->contar("fila_impressao"), 0);
        return;
    }
    // A reprint carries the current time, not the 18:00:30 at which the payment was saved.
    QCOMPARE(m_db->valor("select concat(id_prt,'/',pedido,'/',tipo,'/',comanda) from fila_impressao").toString(),
             QStringLiteral("7/41/6/%1").arg(kAgoraS));
}

void TstPagtoEntregador::trocarImpressora_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha");   // empty: not asked
    QTest::addColumn<bool>("trocou");
    // Type 4 needs a manager's password to change the printer and type 2 does not. The combo is
    // disabled for both.
    QTest::newRow("caixa com senha errada") << 4 << "errada" << false;
    QTest::newRow("caixa com senha da gerente") << 4 << "gerente1" << true;
    QTest::newRow("gerente") << 2 << "" << true;
}

void TstPagtoEntregador::trocarImpressora()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, trocou);
    gTipoUsuario = tipo;
    PagtoEntregador tela;
    abrir(tela);
    auto *combo = filho<QComboBox>(&tela, "comboBox_impressoras");
    // Setting the index in code does not emit activated(), so up to this point nothing has been
    // asked or saved.
    combo->setCurrentIndex(2);
    {
        // The driver is confined to this block because the helpers further down create their own.
        // The password answer is queued before the Ok for the error box, in the order they appear.
        ModalDriver driver;
        if (!senha.isEmpty())
            driver.responderDialogo(digitarSenha(QStringLiteral("bia"), senha));
        if (!trocou)
            driver.responder(QMessageBox::Ok);
        // The combo is disabled for these users: the slot is invoked directly.
        QVERIFY(QMetaObject::invokeMethod(&tela, "on_comboBox_impressoras_activated",
                                          Q_ARG(QString, combo->currentText())));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        if (!trocou) {
            QCOMPARE(driver.registros().last().titulo, QStringLiteral("Trocar Usuário"));
            QCOMPARE(driver.registros().last().texto, QStringLiteral("Senha Incorreta"));
        }
    }
    // After a wrong password the combo must go back to index 1; otherwise it would show a printer
    // other than the one in force.
    QCOMPARE(combo->currentIndex(), trocou ? 2 : 1);
    // The choice is stored for the station, not only held by the open screen: 8 replaces 7, and a
    // refused change leaves the 7 alone.
    QCOMPARE(m_db->valor("select group_concat(id_impressora) from lugar_prt "
                         "where cod_botao=9 and hostname='caixa1'").toString(),
             QString::fromLatin1(trocou ? "8" : "7"));

    // The next receipt goes to the printer in force.
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QCOMPARE(pagar(tela, QStringLiteral("Sim")), kPerguntaAna);
    QCOMPARE(m_db->valor("select id_prt from fila_impressao").toInt(), trocou ? 8 : 7);
}

void TstPagtoEntregador::mesmoNome()
{
    pedido(8, kZe1, 5, QStringLiteral("caio"), 16, kInicio + 60);
    pedido(9, kZe2, 6, QStringLiteral("caio"), 16, kInicio + 60);
    pedido(10, kZe2, 6, QStringLiteral("caio"), 16, kInicio + 70);
    PagtoEntregador tela;
    abrir(tela);
    auto *entregadores = filho<QTableView>(&tela, "tableView_entregador");
    QCOMPARE(textosColuna(*entregadores->model(), 1),
             (QStringList{"Ana Moto", "Mariana Moto", "Zé Moto", "Zé Moto"}));
    QCOMPARE(textosColuna(*entregadores->model(), 2), (QStringList{"40.00", "7.00", "5.00", "12.00"}));

    // Picks the second of the equal names by id: 6 + 6 = 12.00, and 80% is 9.60. The saved id 13
    // below proves that the payment did not go to the namesake.
    QCOMPARE(escolherEntregador(tela, kZe2), QString());
    QCOMPARE(textoDe(&tela, "label_valor"), QStringLiteral("R$9.60"));
    QCOMPARE(pagar(tela, QStringLiteral("Sim")),
             QStringLiteral("Pagamento de Entregador?/Confirma pagamento de R$ 9,60 a Zé Moto?"));
    QCOMPARE(m_db->valor("select concat(id_entregador,'/',round(valor,2)) from pagtoentregador").toString(),
             QStringLiteral("13/9.60"));
    // The other Zé is still to be paid.
    QCOMPARE(escolherEntregador(tela, kZe1), QString());
    QCOMPARE(textoDe(&tela, "label_valor"), QStringLiteral("R$4.00"));
    QVERIFY(pagavel(&tela));
}

QTEST_MAIN(TstPagtoEntregador)
// A database from before the one-rate-per-courier key, where a courier's
// rate was saved twice: the upgrade keeps one row, and the courier is paid
// his fees and his rate once.
void TstPagtoEntregador::diariaDuplicada()
{
    // Dropping the index lets the second rate in, and removing the records of steps 215 and 216
    // makes the upgrade run them again.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("alter table diariaentregador drop index diaria_usuario"),
        QStringLiteral("insert into diariaentregador (id_usuario, diaria) values (10, 50)"),
        QStringLiteral("delete from atualizacao where numero in (215, 216)")}));
    QCOMPARE(m_db->contar("diariaentregador", "id_usuario=10"), 2);
    SemMensagens mudo;
    AtualizacaoEsquema rotina(mudo);
    rotina.executar();
    QVERIFY2(rotina.falhas().isEmpty(), qPrintable(QStringList(rotina.falhas().values()).join(QLatin1Char('|'))));
    QCOMPARE(m_db->contar("diariaentregador", "id_usuario=10"), 1);
    // The insert must now fail: the upgrade put the unique key back, which later tests also depend
    // on because the database is shared.
    QVERIFY(!m_db->exec(QStringLiteral("insert into diariaentregador (id_usuario, diaria) values (10, 60)")));

    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QCOMPARE(pagar(tela, QStringLiteral("Sim")), kPerguntaAna);
    // Counting the duplicated rate twice would have given 114.40.
    QCOMPARE(m_db->valor("select round(valor,2) from pagtoentregador where id_entregador=10").toDouble(),
             64.4);
}

QString TstPagtoEntregador::acertoAna(qint64 inicio, PagtoEntregador &tela)
{
    tela.LerValorEntrega(nullptr, inicio);
    tela.show();
    // No box is expected here, so a warning or an unlisted courier comes back as text and takes
    // the place of the figures.
    const QString aviso = escolherEntregador(tela, kAna);
    if (!aviso.isEmpty())
        return aviso;
    return textoDe(&tela, "label_numentregas") + QLatin1Char('/') + textoDe(&tela, "label_valor");
}

// Ana's delivery 20 (6.00) has a customer's cancellation request pending when
// she is paid: it is shown as such and left out (her 64.40 pays orders 1 and
// 2). Decided later, a denied request makes it payable at the next session's
// payment, once; an accepted one is a cancelled order, never paid. An order
// iFood cancelled (CANC IFOOD) is never paid either.
void TstPagtoEntregador::cancelamentoPedido_data()
{
    QTest::addColumn<QString>("decisao");
    QTest::addColumn<QString>("seguinte");   // the next session's screen for Ana
    QTest::addColumn<QString>("pago");       // what that session paid her
    // Denied, the 6.00 fee gives 4.80 plus the 50.00 daily rate. Still pending, it counts for
    // nothing, but Ana remains listed and is owed the daily rate. Accepted, she has nothing to be
    // listed for.
    QTest::newRow("negado") << "negado" << "Entregas: 1/R$54.80" << "54.80";
    QTest::newRow("aceito") << "aceito" << "entregador não listado" << "";
    QTest::newRow("ainda pendente") << "" << "Entregas: 0/R$50.00" << "50.00";
}

void TstPagtoEntregador::cancelamentoPedido()
{
    QFETCH(QString, decisao);
    QFETCH(QString, seguinte);
    QFETCH(QString, pago);
    pedido(20, kAna, 6, QStringLiteral("caio"), 8192, kInicio + 300);
    pedido(21, kAna, 9, QStringLiteral("IFOOD"), 32384, kInicio + 400);
    QVERIFY(m_db->exec(QStringLiteral("update pedido set oldstatus=16 where id_pedido=20")));
    {
        PagtoEntregador tela;
        // Order 20 appears in the table below but not in this count, and order 21 appears in
        // neither.
        QCOMPARE(acertoAna(kInicio, tela), QStringLiteral("Entregas: 2/R$64.40"));
        auto *entregas = filho<QTableView>(&tela, "tableView_entregas");
        QCOMPARE(colunaInt(*entregas->model(), 0), (QList<int>{20, 2, 1}));
        QCOMPARE(entregas->model()->index(0, 4).data().toString(),
                 QStringLiteral("Cancelamento solicitado: paga quando decidido"));
        QCOMPARE(entregas->model()->index(1, 4).data().toString(), QString());
        QCOMPARE(pagar(tela, QStringLiteral("Sim")), kPerguntaAna);
        // The condition above zero leaves out order 3, which init() records with payment 0.
        QCOMPARE(m_db->valor("select group_concat(id_pedido order by id_pedido)"
                             " from pagtoentregador_pedido where id_pagtoentregador>0").toString(),
                 QStringLiteral("1,2"));
    }

    Relogio::fixar(kAgora.addSecs(600));
    if (decisao == QLatin1String("negado")) {
        QCOMPARE(RequisicaoCancelamento::negar(20, 3), RequisicaoCancelamento::Desfecho::Gravado);
    } else if (decisao == QLatin1String("aceito")) {
        CancelamentoPedido c;
        c.idPedido = 20;
        c.idCaixaDevolucao = 3;
        QCOMPARE(cancelarPedido(c).estado, ResultadoCancelamento::Cancelado);
    }
    // Paid once this session: the decision waits for the next one.
    {
        // Reopens the same session after the decision. A denied request raises the count to 1, yet
        // the button stays disabled, because Ana already has a payment in this session.
        PagtoEntregador tela;
        QCOMPARE(acertoAna(kInicio, tela).section(QLatin1Char('/'), 0, 0),
                 decisao == QLatin1String("negado") ? QStringLiteral("Entregas: 1")
                 : QStringLiteral("Entregas: 0"));
        QVERIFY(!pagavel(&tela));
    }

    // The next session starts at 23:00 and the clock stands at midnight, so the payment made at
    // 22:00:05 falls before it and no longer blocks Ana.
    const qint64 inicio2 = kAgoraS + 3600;
    Relogio::fixar(kAgora.addSecs(7200));
    PagtoEntregador tela;
    QCOMPARE(acertoAna(inicio2, tela), seguinte);
    if (pago.isEmpty())
        return;
    QCOMPARE(pagar(tela, QStringLiteral("Sim")),
             QStringLiteral("Pagamento de Entregador?/Confirma pagamento de R$ %1 a Ana Moto?")
                 .arg(QString(pago).replace(QLatin1Char('.'), QLatin1Char(','))));
    // Filtering by the new session's start singles out the second payment, as the first is older.
    QCOMPARE(m_db->valor(QStringLiteral("select format(valor,2) from pagtoentregador where horario>%1")
                             .arg(inicio2)).toString(), pago);
    // Paid now, never offered again.
    Relogio::fixar(kAgora.addSecs(3 * 3600));
    PagtoEntregador depois;
    // A third session, opened one minute before the clock. The denied order is now linked to a
    // payment and gone, while the one still pending keeps Ana listed at 0 deliveries.
    QCOMPARE(acertoAna(kAgoraS + 3 * 3600 - 60, depois),
             decisao == QLatin1String("negado") ? QStringLiteral("entregador não listado")
                                                : QStringLiteral("Entregas: 0/R$50.00"));
}

// Another station paid one of the deliveries shown (a session of another
// cashier) between the reading and the payment: nothing is written and the
// cashier is told to choose the courier again.
void TstPagtoEntregador::entregaPagaEmOutraEstacao()
{
    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    // Order 1 gets settled after the screen has read it. Payment 77 has no row of its own, so the
    // count of payments can still be expected to be zero.
    QVERIFY(m_db->exec(QStringLiteral("insert into pagtoentregador_pedido (id_pedido, id_pagtoentregador)"
                                      " values (1, 77)")));
    QCOMPARE(pagar(tela, QStringLiteral("Sim"), 1),
             kPerguntaAna + QStringLiteral("|Pagamento de entregador/As entregas de Ana Moto mudaram "
                                           "desde que foram lidas (alguma já foi paga em outra estação "
                                           "ou mudou de situação), e o pagamento não foi gravado. "
                                           "Escolha o entregador de novo para ver o que falta pagar."));
    QCOMPARE(m_db->contar("pagtoentregador"), 0);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    // The figures on the screen are out of date, so unlike in falhaNaGravacao() the button is
    // disabled until the courier is chosen again. The new reading finds only order 2.
    QVERIFY(!pagavel(&tela));
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QCOMPARE(textoDe(&tela, "label_numentregas"), QStringLiteral("Entregas: 1"));
}

// A database from before the deliveries were recorded with their payment:
// the upgrade takes as paid those their courier was paid after and those no
// open session holds; the open session's others stay to be paid.
void TstPagtoEntregador::entregasAntesDaAtualizacao()
{
    // Takes the database back to before the link table: table dropped, steps 325 and 326 marked as
    // not run, and a single session opened at kInicio. Mariana's payment comes 40 seconds after
    // her order 6.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop table pagtoentregador_pedido"),
        QStringLiteral("delete from atualizacao where numero in (325, 326)"),
        QStringLiteral("delete from fechamentocaixa"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, id_gerente)"
                       " values (3, %1, %1, 0)").arg(kInicio),
        QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor)"
                       " values (11, 3, 'caio', %1, 5.6)").arg(kInicio + 100)}));
    // The server's clock at the station's.
    QVERIFY(m_db->exec(QStringLiteral("set timestamp=%1").arg(kAgoraS)));
    // In MySQL this setting freezes the connection's own clock. The guard restores it even when a
    // QVERIFY below returns early, since the connection is shared.
    auto relogio = qScopeGuard([this] { m_db->exec(QStringLiteral("set timestamp=default")); });
    SemMensagens mudo;
    AtualizacaoEsquema rotina(mudo);
    rotina.executar();
    QVERIFY2(rotina.falhas().isEmpty(), qPrintable(QStringList(rotina.falhas().values()).join(QLatin1Char('|'))));
    // 3 before the session; 6 Mariana's, paid at 18:01:40.
    QCOMPARE(m_db->valor("select group_concat(concat(id_pedido, ':', id_pagtoentregador) order by id_pedido)"
                         " from pagtoentregador_pedido").toString(),
             QStringLiteral("3:0,6:0"));
    // Orders 1 and 2 belong to the open session and were not marked, so Ana is still owed the full
    // 64.40.
    PagtoEntregador tela;
    abrir(tela);
    QCOMPARE(escolherEntregador(tela, kAna), QString());
    QCOMPARE(textoDe(&tela, "label_numentregas"), QStringLiteral("Entregas: 2"));
    QCOMPARE(pagar(tela, QStringLiteral("Sim")), kPerguntaAna);
}

#include "tst_pagtoentregador.moc"
