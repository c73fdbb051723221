/*
 * Drives the cash-opening screen through its real widgets: a click on a cashier's line, an amount
 * on the keypad, then a "Sim" or "Não" to the question. Results are checked both in the question's
 * text and in the `caixa` table. One database and one fixed clock serve the whole run, while
 * `init` resets the rows before every test and data row. The `alterar` helper carries most of the
 * click-and-answer path, and the sorting test does those steps by hand.
 */
#include "cash/aberturacaixa.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

// The screen must show this as 05/03/2024, and saves must record it in epoch seconds.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(10, 30));

// Clicks the line of the list that shows `nome`; false when no line does.
bool clicarNome(QTableView *view, const QString &nome)
{
    QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 1).data().toString() == nome) {
            // The click goes to the viewport because `visualRect` gives viewport coordinates and
            // item views take their mouse events there.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(m->index(r, 1)).center());
            return true;
        }
    }
    return false;
}

QStringList nomes(QTableView *view)
{
    // Reads the view's own model, so the names come out in the order displayed, after any sorting.
    QStringList l;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        l << view->model()->index(r, 1).data().toString();
    return l;
}

} // namespace

class TstAberturaCaixa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listaSoCaixas();
    void insereDepoisAtualiza();
    void valorGuardado_data();
    void valorGuardado();
    void naoMudaNada_data();
    void naoMudaNada();
    void cliqueSegueOrdenacao();

private:
    // Clicks `nome`, types `teclas` on the keypad (empty: closes it) and answers the question.
    QString alterar(AberturaCaixa &tela, const QString &nome, const QString &valor,
                    const QString &resposta);
    // Created once in `initTestCase` and shared by the tests; freed with the test object.
    QScopedPointer<TestDatabase> m_db;
};

void TstAberturaCaixa::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Freezes the time so that a stored `data` can be compared to the exact second.
    Relogio::fixar(kAgora);
}

void TstAberturaCaixa::cleanupTestCase()
{
    Relogio::liberar();
}

void TstAberturaCaixa::init()
{
    // The station's name, as the program sets it at start: each save records it.
    gHostName = QStringLiteral("caixa1");
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // An empty `caixa` lets the tests count rows exactly. Rui has type 4 but is inactive; Teo has
    // type 12, which contains bit 4 (12 & 4 = 4), so a list filtered by bit mask instead of
    // equality would wrongly show him.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from caixa"),
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, password, ativo) values "
                       "(10,'rui','Rui Inativo',4,'',0),(11,'teo','Teo Duplo',12,'',1)")}));
}

QString TstAberturaCaixa::alterar(AberturaCaixa &tela, const QString &nome, const QString &valor,
                                  const QString &resposta)
{
    ModalDriver driver;
    // Both answers are queued before the click that opens the dialogs, keypad first and question
    // second.
    driver.responderDialogo(valor.isEmpty() ? fecharDialogo() : digitarKeypad(valor));
    driver.responderTexto(resposta);
    auto *view = filho<QTableView>(&tela, "tableView_caixa");
    // Failures come back as text too, so the caller's comparison fails and can show the reason.
    if (!clicarNome(view, nome))
        return QStringLiteral("linha não encontrada");
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    // The last dialog recorded is the question, returned as "title|text", for example "Alterar
    // valor|Caio Caixa\n...".
    return driver.registros().last().titulo + QLatin1Char('|') + driver.registros().last().texto;
}

void TstAberturaCaixa::listaSoCaixas()
{
    AberturaCaixa tela(nullptr);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Abertura de Caixa"));
    QCOMPARE(filho<QLabel>(&tela, "label_datasistema")->text(), QStringLiteral("05/03/2024"));
    auto *view = filho<QTableView>(&tela, "tableView_caixa");
    QStringList l = nomes(view);
    // Sorted here so the check does not depend on the screen's initial order.
    l.sort();
    // Exactly the cashier role, active or not.
    QCOMPARE(l, (QStringList{"Caio Caixa", "Rui Inativo"}));
    QVERIFY(view->isColumnHidden(0) && view->isColumnHidden(4));
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
}

void TstAberturaCaixa::insereDepoisAtualiza()
{
    AberturaCaixa tela(nullptr);
    tela.show();
    // With no row yet for this cashier, the previous amount is blank after "R$ " rather than 0,00.
    QCOMPARE(alterar(tela, "Caio Caixa", "150", "Sim"),
             QStringLiteral("Alterar valor|Caio Caixa\nValor Anterior: R$ \nNovo Valor: R$ 150,00"));
    QCOMPARE(m_db->contar("caixa"), 1);
    QCOMPARE(m_db->valor("select valor_abertura from caixa where id_usuario=3").toDouble(), 150.0);
    QCOMPARE(m_db->valor("select data from caixa where id_usuario=3").toLongLong(),
             kAgora.toSecsSinceEpoch());

    // Moving on one minute makes the second save's time differ from the first, proving that `data`
    // is rewritten too.
    Relogio::avancar(60);
    QCOMPARE(alterar(tela, "Caio Caixa", "200", "Sim"),
             QStringLiteral("Alterar valor|Caio Caixa\nValor Anterior: R$ 150,00\nNovo Valor: R$ 200,00"));
    // Still one row: the second save updates the cashier's line instead of adding another.
    QCOMPARE(m_db->contar("caixa"), 1);
    QCOMPARE(m_db->valor("select valor_abertura from caixa where id_usuario=3").toDouble(), 200.0);
    QCOMPARE(m_db->valor("select data from caixa where id_usuario=3").toLongLong(),
             kAgora.toSecsSinceEpoch() + 60);
    // `init` does not touch the clock, so the extra minute is taken back here for the tests that
    // follow.
    Relogio::fixar(kAgora);
}

void TstAberturaCaixa::valorGuardado_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<double>("guardado");
    QTest::newRow("negativo vira positivo") << "-50" << 50.0;
    QTest::newRow("centavos") << "12.35" << 12.35;
    // A closed keypad offers 0.00, and "Sim" stores it.
    QTest::newRow("teclado fechado") << "" << 0.0;
}

void TstAberturaCaixa::valorGuardado()
{
    QFETCH(QString, teclas);
    QFETCH(double, guardado);
    AberturaCaixa tela(nullptr);
    tela.show();
    // The prefix also rules out the helper's failure texts, such as "linha não encontrada".
    QVERIFY(alterar(tela, "Rui Inativo", teclas, "Sim").startsWith("Alterar valor|"));
    QCOMPARE(m_db->valor("select valor_abertura from caixa where id_usuario=10").toDouble(), guardado);
}

// The question names the amounts as the store reads them: "1.500,00" on the
// pad stops at 1.50 and the question says "R$ 1,50".
void TstAberturaCaixa::naoMudaNada_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("novo");
    QTest::newRow("150") << "150" << "150,00";
    QTest::newRow("1.500,00 no teclado") << "1.500,00" << "1,50";
    // Without the thousands dot the whole amount gets through, unlike the row above.
    QTest::newRow("1500,00") << "1500,00" << "1.500,00";
}

void TstAberturaCaixa::naoMudaNada()
{
    // The time 7 is far from the fixed clock, so even a save that kept the amount would show up in
    // `data`.
    QVERIFY(m_db->exec("insert into caixa (id_usuario, data, valor_abertura) values (3, 7, 1080)"));
    AberturaCaixa tela(nullptr);
    tela.show();
    QFETCH(QString, teclas);
    QFETCH(QString, novo);
    // 1080 in the table must read "1.080,00" as the previous amount, whatever was typed.
    QVERIFY(alterar(tela, "Caio Caixa", teclas, "Não")
                .endsWith("Valor Anterior: R$ 1.080,00\nNovo Valor: R$ " + novo));
    QCOMPARE(m_db->contar("caixa"), 1);
    QCOMPARE(m_db->valor("select valor_abertura from caixa").toDouble(), 1080.0);
    QCOMPARE(m_db->valor("select data from caixa").toInt(), 7);
}

void TstAberturaCaixa::cliqueSegueOrdenacao()
{
    AberturaCaixa tela(nullptr);
    tela.show();
    auto *view = filho<QTableView>(&tela, "tableView_caixa");
    // Descending order puts Rui on row 0, so the click below must resolve to the line displayed
    // there, not to a position in some unsorted list.
    view->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(nomes(view), (QStringList{"Rui Inativo", "Caio Caixa"}));
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad("30"));
    driver.responderTexto("Sim");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(0, 1)).center());
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.registros().last().texto.startsWith("Rui Inativo\n"));
    // Checks the saved id as well as the name in the question: 10 is Rui, 3 is Caio.
    QCOMPARE(m_db->contar("caixa", "id_usuario=10"), 1);
    QCOMPARE(m_db->contar("caixa", "id_usuario=3"), 0);
}

// Supplies `main` with a Qt application object, which the widgets need; the moc include follows
// because the `Q_OBJECT` class is declared in a .cpp.
QTEST_MAIN(TstAberturaCaixa)
#include "tst_aberturacaixa.moc"
