/*
 * Tests the screen that details a cashier's session: which payments it lists, what it adds up and
 * what its print button queues. Before each test the tables are emptied and one session row is
 * inserted for user 3, whose id every test passes to setDados together with the opening and
 * closing times. Payments are written straight to the database before setDados runs, and the
 * results are read back from the screen's widgets or from the print queue. The clock is fixed once
 * for the whole run, because the list of an open session ends at the current time.
 */
#include "cash/detalhesdiario.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
const QDateTime kAgora(QDate(2024, 3, 5), QTime(22, 0));
const qint64 kAbre = QDateTime(QDate(2024, 3, 5), QTime(18, 0)).toSecsSinceEpoch();
// Falls an hour before the fixed clock, so the closed-session test can tell a list that ends at
// the closing from one that ends now.
const qint64 kFecha = QDateTime(QDate(2024, 3, 5), QTime(21, 0)).toSecsSinceEpoch();
}

class TstDetalhesDiario : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void sessaoAberta();
    void sessaoFechada();
    void somas();
    void imprimir();
    void naoImprimir();

private:
    void pagamento(int pedido, int modo, double valor, int bandeira, qint64 data, int caixa = 3);
    QStringList pedidos(DetalhesDiario &tela);
    // Read again by init() for each test, since the session row is deleted and inserted anew.
    int m_sessao = 0;
};

void TstDetalhesDiario::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    // The brands set name against code: 2 has only the code PIX, 3 only the name, and 4 has both
    // in lower case. This lets somas() show which column decides.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from bandeira_cartaocredito"),
        QStringLiteral("insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao, codigo) values "
                       "(1, 'Visa', 1, 1, 'VIS'), (2, 'Pagamento Instantâneo', 1, 2, 'PIX'), "
                       "(3, 'PIX', 1, 3, NULL), (4, 'pix', 1, 4, 'pix')")}));
    Relogio::fixar(kAgora);
}

void TstDetalhesDiario::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from formapagto"), QStringLiteral("delete from fechamentocaixa"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (3, %1, %1)")
            .arg(kAbre)}));
    QVERIFY(m_estacao->limparImpressao());
    // Registered again for each test because naoImprimir() expects the row for button 23 to be
    // gone once it has run.
    QVERIFY(m_estacao->impressora(5, QStringLiteral("relat"), QStringLiteral("Relatórios"), 23));
    // The table was just emptied, so the highest id is that of the row inserted above.
    m_sessao = m_db->valor("select max(id_fechacaixa) from fechamentocaixa").toInt();
    gHostName = QStringLiteral("caixa1");
}

void TstDetalhesDiario::pagamento(int pedido, int modo, double valor, int bandeira, qint64 data,
                                  int caixa)
{
    // A failed QVERIFY here returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(m_db->exec(QStringLiteral("insert into formapagto (id_pedido, modopagto, valor, id_bandeira, "
                                      "id_caixa, data) values (%1, %2, %3, %4, %5, %6)")
                           .arg(pedido).arg(modo).arg(valor).arg(bandeira).arg(caixa).arg(data)));
}

QStringList TstDetalhesDiario::pedidos(DetalhesDiario &tela)
{
    auto *m = filho<QTableView>(&tela, "tableView_detalhe")->model();
    QStringList l;
    for (int r = 0; r < m->rowCount(); ++r)
        l << m->index(r, 0).data().toString();
    // Makes the comparison independent of the order of the rows. The ids sort as text, so "10"
    // would come before "2"; the tests use single digits.
    l.sort();
    return l;
}

void TstDetalhesDiario::sessaoAberta()
{
    // Payments 1 to 4 sit on both sides of each limit: one second before the opening is out, the
    // opening itself and the current second are in, one second later is out.
    pagamento(1, 1, 10, 0, kAbre - 1);
    pagamento(2, 1, 10, 0, kAbre);
    pagamento(3, 1, 10, 0, kAgora.toSecsSinceEpoch());
    pagamento(4, 1, 10, 0, kAgora.toSecsSinceEpoch() + 1);
    // Its time is inside the session, so only the cashier's id can keep it off the list.
    pagamento(5, 1, 10, 0, kAbre + 5, 2);   // another cashier
    DetalhesDiario tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Detalhes de Fechamento"));
    // A closing time equal to the opening one stands for a session still open: the list runs up to
    // the clock and the closing label stays empty.
    tela.setDados(nullptr, 3, m_sessao, kAbre, kAbre, 0, 0);
    QCOMPARE(pedidos(tela), (QStringList{"2", "3"}));
    QCOMPARE(filho<QLabel>(&tela, "label_abertura")->text(), QStringLiteral("Abertura:05/03/2024 18:00"));
    QVERIFY(filho<QLabel>(&tela, "label_fechamento")->text().isEmpty());
    auto *view = filho<QTableView>(&tela, "tableView_detalhe");
    QVERIFY(view->isColumnHidden(4) && view->isColumnHidden(6) && view->isColumnHidden(7));
    QVERIFY(!view->isColumnHidden(5));
}

void TstDetalhesDiario::sessaoFechada()
{
    pagamento(1, 1, 10, 0, kAbre - 1);
    pagamento(2, 1, 10, 0, kAbre);
    pagamento(3, 1, 10, 0, kFecha);
    // Still earlier than the fixed clock, so it is left out only if the closing time is the limit.
    pagamento(4, 1, 10, 0, kFecha + 1);
    DetalhesDiario tela;
    tela.setDados(nullptr, 3, m_sessao, kAbre, kFecha, 0, 0);
    QCOMPARE(pedidos(tela), (QStringList{"2", "3"}));
    QCOMPARE(filho<QLabel>(&tela, "label_fechamento")->text(), QStringLiteral("Fechamento:05/03/2024 21:00"));
}

void TstDetalhesDiario::somas()
{
    pagamento(1, 2, 1234.5, 1, kAbre + 1);   // card, grouped thousands when formatted
    pagamento(2, 2, 20, 2, kAbre + 2);       // the brand coded PIX
    pagamento(3, 2, 7, 3, kAbre + 3);        // named PIX, coded otherwise: card
    pagamento(4, 2, 3, 4, kAbre + 4);        // coded "pix": PIX, as the cash screen's sums count it
    pagamento(5, 2, 2, 0, kAbre + 5);        // card without brand
    pagamento(6, 1, 1500.25, 0, kAbre + 6);  // cash
    pagamento(7, 32, 40, 0, kAbre + 7);      // online: listed, summed nowhere
    pagamento(8, 4, 9, 0, kAbre + 8);        // cheque: listed, no kind, summed nowhere
    DetalhesDiario tela;
    tela.setDados(nullptr, 3, m_sessao, kAbre, kAbre, 0, 0);
    QCOMPARE(pedidos(tela).size(), 8);
    // Card is 1234.50 + 7 + 2 = 1243.50 and PIX is 20 + 3 = 23.00. The 40 and the 9 enter none of
    // the three sums, though their rows are listed.
    QCOMPARE(filho<QLabel>(&tela, "label_totalcartao")->text(), QStringLiteral("Soma Cartão R$1243.50"));
    QCOMPARE(filho<QLabel>(&tela, "label_totalPix")->text(), QStringLiteral("PIX R$23.00"));
    QCOMPARE(filho<QLabel>(&tela, "label_totaldinheiro")->text(), QStringLiteral("Dinheiro R$1500.25"));
}

void TstDetalhesDiario::imprimir()
{
    DetalhesDiario tela;
    tela.setDados(nullptr, 3, m_sessao, kAbre, kAbre, 0, 0);
    tela.show();
    QCOMPARE(filho<QComboBox>(&tela, "comboBox_admin")->currentText(), QStringLiteral("Relatórios:caixa1"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_imprimir"), Qt::LeftButton);
    QCOMPARE(m_db->contar("fila_impressao"), 1);
    // The queued job carries the printer's id and, in its pedido column, the session's id: session
    // 7 would give "5/7/10".
    QCOMPARE(m_db->valor("select concat(id_prt,'/',pedido,'/',tipo) from fila_impressao").toString(),
             QStringLiteral("5/%1/10").arg(m_sessao));
}

void TstDetalhesDiario::naoImprimir()
{
    DetalhesDiario tela;
    tela.setDados(nullptr, 3, m_sessao, kAbre, kAbre, 0, 0);
    tela.show();
    auto *combo = filho<QComboBox>(&tela, "comboBox_admin");
    combo->setCurrentIndex(combo->findText("Não Imprimir"));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    emit combo->activated(combo->currentIndex());
    QCOMPARE(m_db->contar("lugar_prt", "cod_botao=23 and hostname='caixa1'"), 0);
    // Also catches a missing entry: findText() would return -1, leaving the combo with no
    // selection and an empty text.
    QCOMPARE(combo->currentText(), QStringLiteral("Não Imprimir"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_imprimir"), Qt::LeftButton);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

QTEST_MAIN(TstDetalhesDiario)
#include "tst_detalhesdiario.moc"
