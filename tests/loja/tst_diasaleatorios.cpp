// Store days played from seeds (diasaleatorios/diaaleatorio.h): every step
// goes through the program's own saves, and the money is checked after each.
// A failure prints the seed and the steps; the same seed plays them again.
//
//   PDV_DIAS_SEMENTES=500   seeds 1 to 500 instead of the fixed ones
//   PDV_DIAS_SEMENTES=7,42  those seeds
//   PDV_DIAS_PASSOS=80      steps per seed (40)
//   PDV_DIAS_LEVANTAMENTO=1 a break does not stop the seed: the first break
//                           of each rule is told, with its steps
//   PDV_DIAS_HISTORIA=1     each step and each day's figures told as they go

#include "diasaleatorios/diaaleatorio.h"

#include "core/relogio.h"
#include "support/fechamentofixture.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

// The stations keep a zone other than the database server's (UTC in CI, or
// America/Sao_Paulo): every "which day" must be the station's.
const char kFusoEstacao[] = "America/Manaus";

// Seeds run in CI, and seeds of faults found, kept as cases:
//   2   the fee waived at the closing of a bill paid in part, which left it
//       worth less than was paid; at the day's end an account of 41.70 paid
//       in "Abertos" at 45 % off, a discount of 18.765 that a binary product
//       puts just under its half cent
//   11  a line deleted in "Comanda" from a happy-hour bill paid in part, the
//       bill's worth judged by its lines alone; an iFood refund taken with
//       no session open, written in no drawer
//   13  a customer's cancellation request of an accepted iFood order left
//       undecided past a step: the order and its money stay the day's sale;
//       a cancel at the order board of an order whose card payment was
//       changed to cash, once told to give it back by card
//   17  a closing with a discount by rate and a voucher of 100, which once
//       dropped the voucher from the total it charged
//   26  an account order cancelled, then paid in "Abertos"; a cancellation
//       request denied after midnight; an iFood order with iFood's own fee,
//       once counted in the waiters' fee
//   30  a marketplace order cancelled in the store before it was accepted,
//       the cashier told to give back money that never went into a drawer
//   46, 53  between them every kind of step: requests accepted and denied,
//       "Alterar pagamento" in the settlement, an online order on a table,
//       another cashier's money cancelled, events after midnight; 46 an
//       iFood cancel first polled while another station held the order's
//       row, which must come again; in both iFood cancels an accepted
//       order with a coupon, which the device must be asked to cancel
//   47  an iFood order placed before midnight and accepted after it, which
//       moved the closed day's sales
//   97  a cancel and a change of payment of money a cash session signed
//       off was handed over with
//   352 iFood's cancel of a cash order with no session open, the refund
//       landing in the next session opened without telling its cashier the
//       cash to hand back
//   3016 a join sums a table's people to 4, the bill is paid in part, then
//       the "Mesa" dialog asks for 2: the cover would leave the bill below
//       what was paid
//   3241 the cover waived and the bill printed on a bill paid in part whose
//       promotion left it worth less than was paid without the cover
//   4100, 4117 a cash payment changed to card at the other station, then
//       the order cancelled by the cashier who took the cash: the cash told
//       back twice, the card never refunded
//   4009 "Alterar pagamento" whose COMMIT's answer is lost, told not written
//       though written
//   4025 a bill paid in part printed with its COMMIT's answer lost, told not
//       written though written
// and, since pizzas in parts, the edits of a bill paid in part, the waiter
// paid and a second station's stale acceptance came in, each one of these
// also caught, before they were mended, some of: a bill of pizza halves and thirds off its lines by a
// cent or two (every one); the fee of a bill offered by both sessions'
// "Pagar Garçom" (all but 2 and 17); 13 the people count lowered on a bill
// paid in part, worth less than was paid then; 17, 26, 30, 97 an iFood order
// accepted again at the other station from the list it showed before; 46,
// 352 "Abertos" paid at a rate with no discount written in the orders;
// since the retail mode's instalments came in, 11 a sale on credit's
// instalments a cent off the sale, 13 instalments of two orders paid
// together all written on the last one.
const QList<quint32> kSementes{2, 11, 13, 17, 26, 30, 46, 47, 53, 97, 352, 3016, 3241, 4009, 4025, 4100, 4117};
// Played at 80 steps: 5062 a table's bill that folded a pizza of three
// flavours into an earlier pizza of three thirds of one of them, printing
// the flavours it lost as that one and the sum a cent off the lines.
const QList<quint32> kSementesLongas{5062};

QList<quint32> sementes()
{
    const QString pedidas = qEnvironmentVariable("PDV_DIAS_SEMENTES");
    if (pedidas.isEmpty())
        return kSementes;
    QList<quint32> r;
    if (pedidas.contains(QLatin1Char(','))) {
        for (const QString &s : pedidas.split(QLatin1Char(','), Qt::SkipEmptyParts))
            r << s.trimmed().toUInt();
        return r;
    }
    for (quint32 s = 1; s <= pedidas.toUInt(); ++s)
        r << s;
    return r;
}

} // namespace

class TstDiasAleatorios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dias_data();
    void dias();

private:
    std::unique_ptr<GlobaisFechamento> m_globais;
};

void TstDiasAleatorios::initTestCase()
{
    m_globais.reset(new GlobaisFechamento);
}

void TstDiasAleatorios::cleanup()
{
    Relogio::liberar();
}

void TstDiasAleatorios::dias_data()
{
    QTest::addColumn<quint32>("semente");
    QTest::addColumn<int>("passos");
    const int passos = qEnvironmentVariableIntValue("PDV_DIAS_PASSOS") > 0
                           ? qEnvironmentVariableIntValue("PDV_DIAS_PASSOS")
                           : 40;
    for (quint32 s : sementes())
        QTest::newRow(qPrintable(QStringLiteral("semente %1").arg(s))) << s << passos;
    if (qEnvironmentVariableIsEmpty("PDV_DIAS_SEMENTES")) {
        for (quint32 s : kSementesLongas)
            QTest::newRow(qPrintable(QStringLiteral("semente %1, 80 passos").arg(s))) << s << qMax(passos, 80);
    }
}

void TstDiasAleatorios::dias()
{
    QFETCH(quint32, semente);
    QFETCH(int, passos);
    TestDatabase db;
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QString erro;
    QVERIFY2(DiaAleatorio::montarLoja(db, QDateTime(QDate(2026, 3, 10), QTime(17, 30)), &erro),
             qPrintable(erro));
    DiaAleatorio dia(db, semente);
    dia.levantar(qEnvironmentVariableIsSet("PDV_DIAS_LEVANTAMENTO"));
    QString falha;
    const bool ok = dia.jogar(passos, &falha);
    // Line by line: one message would be cut.
    for (const QString &linha : falha.split(QLatin1Char('\n')))
        qInfo("%s", qPrintable(linha));
    if (!ok)
        qInfo("de novo: PDV_DIAS_SEMENTES=%u, (passos %d)", semente, passos);
    QVERIFY2(ok, qPrintable(falha.section(QLatin1Char('\n'), 0, 0)));
}

int main(int argc, char *argv[])
{
    qputenv("TZ", kFusoEstacao);
    tzset();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The program's debug lines would fill the test's message limit, and the
    // steps of a failure are told after them.
    QLoggingCategory::setFilterRules(QStringLiteral("pdv.*.debug=false"));
    QStringList args = app.arguments();
    args << QStringLiteral("-maxwarnings") << QStringLiteral("0");
    TstDiasAleatorios teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, args);
}

#include "tst_diasaleatorios.moc"
