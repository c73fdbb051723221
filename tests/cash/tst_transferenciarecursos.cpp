/*
 * Exercises the TransferenciaRecursos screen, where a cashier hands money to a delivery person or
 * takes it back, and ends with one check of the Adiantamento screen. The tests pick an operation
 * and a person, type an amount, press the button and compare the question, the stored row, the
 * balance and the list. gravar() runs that sequence when exactly one question is expected; tests
 * that expect another kind of box use the ModalDriver themselves. init() empties the transfer
 * table, sets the store to open at 18:00 and fixes the clock at 20:00, so rows seeded at 19:00
 * belong to the current business day.
 */
#include "cash/adiantamento.h"
#include "cash/transferenciarecursos.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
const QDate kHoje(2024, 3, 5);
// The id given to Hugo Moto in initTestCase(). He is entry 1 of the delivery combo, which is why
// the tests pass 1 as `entregador`.
const int kHugo = 8;

// Selects an entry as a user would. setCurrentIndex() alone does not emit activated(), which Qt
// reserves for user choices, so the signal is emitted by hand for the screen to react.
void escolher(QWidget *t, const char *combo, int indice)
{
    auto *c = filho<QComboBox>(t, combo);
    c->setCurrentIndex(indice);
    emit c->activated(indice);
}

// Epoch seconds of a local date and time, the form in which `horario` is stored.
qint64 em(const QDate &d, const QTime &h) { return QDateTime(d, h).toSecsSinceEpoch(); }
}

class TstTransferenciaRecursos : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void entregadores();
    void devolucao();
    void leitura_data();
    void leitura();
    void perguntaAntes_data();
    void perguntaAntes();
    void recusas_data();
    void recusas();
    void diaComercial_data();
    void diaComercial();
    void entregadoresEsvazia();
    void falhaNaGravacao();
    void adiantamentoSemAcao();

private:
    // Fills the screen, presses the button and answers the question; returns
    // the texts of the boxes.
    QString gravar(TransferenciaRecursos &t, int operacao, int entregador, const QString &valor,
                   const QString &resposta = QStringLiteral("Sim"));
};

void TstTransferenciaRecursos::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    // Two active people of different types, 16 and 20, and one inactive person of type 16. The
    // first two must appear in the combo and the last must not. init() leaves these rows alone, so
    // they serve all the tests.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values "
        "(8,'hugo','Hugo Moto',16,'',1),(9,'ivo','Ivo Caixa Moto',20,'',1),(10,'jo','Jo Parado',16,'',0)")));
}

void TstTransferenciaRecursos::init()
{
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from transferencia"),
                                   QStringLiteral("drop trigger if exists recusa_transf"),
                                   QStringLiteral("update loja set hora_abertura='18:00'")}));
    // The update above changes nothing when the table is empty, so a row is inserted to guarantee
    // an opening time.
    if (m_db->contar("loja") == 0)
        QVERIFY(m_db->exec("insert into loja (hora_abertura) values ('18:00')"));
    Relogio::fixar(QDateTime(kHoje, QTime(20, 0)));
    // The station's name, as the program sets it at start: each save records it.
    gHostName = QStringLiteral("caixa1");
    gIdUsuario = 3;
}

QString TstTransferenciaRecursos::gravar(TransferenciaRecursos &t, int operacao, int entregador,
                                         const QString &valor, const QString &resposta)
{
    escolher(&t, "comboBox_operacao", operacao);
    escolher(&t, "comboBox_entregador", entregador);
    filho<QLineEdit>(&t, "lineEdit")->setText(valor);
    ModalDriver driver;   // the question, and no other box
    driver.responderTexto(resposta);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton"), Qt::LeftButton);
    // Exactly one box titled "Transferência" must have appeared. Anything else returns the
    // driver's report, which makes the caller's comparison fail with the details.
    if (!driver.aguardar() || !driver.ok() || driver.titulos() != QStringList{"Transferência"})
        return driver.relatorio();
    return driver.textos().join(QLatin1Char('|'));
}

void TstTransferenciaRecursos::entregadores()
{
    TransferenciaRecursos t;
    auto *c = filho<QComboBox>(&t, "comboBox_entregador");
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    // Entry 0 is a heading and not a person, so real people start at index 1.
    QCOMPARE(l, (QStringList{"Entregadores", "Hugo Moto", "Ivo Caixa Moto"}));
    QCOMPARE(c->itemData(1).toInt(), kHugo);
    auto *op = filho<QComboBox>(&t, "comboBox_operacao");
    QCOMPARE(op->itemText(2), QStringLiteral("Devolução de "));
}

void TstTransferenciaRecursos::devolucao()
{
    // `valor` and `total` differ on purpose: the balance expected below is 50 - 20 = 30, which
    // would be 60 if `total` were summed.
    QVERIFY(m_db->exec(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, total, id_pedido, horario) "
                                      "values (3, 8, 50, 80, 12, %1)").arg(em(kHoje, QTime(19, 0)))));
    TransferenciaRecursos t;
    t.show();
    QCOMPARE(gravar(t, 2, 1, "20"), QStringLiteral("Receber R$ 20,00 de Hugo Moto?"));
    // A return is stored as a negative amount, with id_pedido 0 to tell it from the seeded row of
    // order 12. This query must run before the later calls to gravar(), while a single row has
    // id_pedido 0.
    QCOMPARE(m_db->valor("select concat(id_caixa,'/',id_entrega,'/',valor,'/',horario) from transferencia "
                         "where id_pedido=0").toString(),
             QStringLiteral("3/8/-20.00/%1").arg(em(kHoje, QTime(20, 0))));
    QCOMPARE(filho<QLabel>(&t, "label_saldo")->text(), QStringLiteral("30.00"));
    auto *view = filho<QTableView>(&t, "tableView_detalhe");
    QCOMPARE(view->model()->rowCount(), 2);
    QVERIFY(view->isColumnHidden(0) && view->isColumnHidden(1) && view->isColumnHidden(2));
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QCOMPARE(view->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Horário"));
    // The amount stays in the field after a save, unlike the description on the Retirada screen.
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit")->text(), QStringLiteral("20"));

    // Negative and zero amounts are accepted here once confirmed. The balance goes from 30 to 25
    // and then stays, and four rows remain: the seeded one, -20, -5 and 0.
    QCOMPARE(gravar(t, 1, 1, "-5"), QStringLiteral("Transferir R$ -5,00 para Hugo Moto?"));
    QCOMPARE(gravar(t, 1, 1, "0"), QStringLiteral("Transferir R$ 0,00 para Hugo Moto?"));
    QCOMPARE(filho<QLabel>(&t, "label_saldo")->text(), QStringLiteral("25.00"));
    QCOMPARE(m_db->contar("transferencia"), 4);
}

// The amount as the cashier types it, with a comma or a point for the cents.
void TstTransferenciaRecursos::leitura_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("nomeado");   // in the question
    QTest::newRow("vírgula") << "1,5" << "1.50" << "R$ 1,50";
    // With a comma present, the points before it only group thousands: 1.500,00 is 1500.00.
    // Without a comma, a point can mark the cents, as in 1500.5 below.
    QTest::newRow("milhar com centavos") << "1.500,00" << "1500.00" << "R$ 1.500,00";
    QTest::newRow("milhar sem ponto") << "1500,00" << "1500.00" << "R$ 1.500,00";
    QTest::newRow("ponto decimal") << "1500.5" << "1500.50" << "R$ 1.500,50";
    QTest::newRow("com R$") << "R$ 12,34" << "12.34" << "R$ 12,34";
}

void TstTransferenciaRecursos::leitura()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QFETCH(QString, nomeado);
    TransferenciaRecursos t;
    t.show();
    QCOMPARE(gravar(t, 1, 1, digitado), "Transferir " + nomeado + " para Hugo Moto?");
    // The table starts empty, so group_concat returns the single stored amount, and the balance
    // must equal it.
    QCOMPARE(m_db->valor("select group_concat(valor) from transferencia").toString(), gravado);
    QCOMPARE(filho<QLabel>(&t, "label_saldo")->text(), gravado);
}

// The amount is named before it is written; "Não" writes nothing.
void TstTransferenciaRecursos::perguntaAntes_data()
{
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QString>("gravado");   // empty: nothing written
    QTest::newRow("transferência recusada") << 1 << "Não" << "Transferir R$ 1.000,00 para Hugo Moto?" << "";
    QTest::newRow("transferência aceita") << 1 << "Sim" << "Transferir R$ 1.000,00 para Hugo Moto?"
                                          << "1000.00";
    // For a return the question names the positive amount and only the stored value is negative:
    // R$ 1.000,00 is written as -1000.00.
    QTest::newRow("devolução recusada") << 2 << "Não" << "Receber R$ 1.000,00 de Hugo Moto?" << "";
    QTest::newRow("devolução aceita") << 2 << "Sim" << "Receber R$ 1.000,00 de Hugo Moto?" << "-1000.00";
}

void TstTransferenciaRecursos::perguntaAntes()
{
    QFETCH(int, operacao);
    QFETCH(QString, resposta);
    QFETCH(QString, pergunta);
    QFETCH(QString, gravado);
    TransferenciaRecursos t;
    t.show();
    QCOMPARE(gravar(t, operacao, 1, "1.000,00", resposta), pergunta);
    QCOMPARE(m_db->valor("select group_concat(valor) from transferencia").toString(), gravado);
    // After a refusal the balance is that of an empty table, 0.00; otherwise it equals the only
    // row, sign included.
    QCOMPARE(filho<QLabel>(&t, "label_saldo")->text(),
             gravado.isEmpty() ? QStringLiteral("0.00") : gravado);
}

void TstTransferenciaRecursos::recusas_data()
{
    QTest::addColumn<int>("operacao");
    QTest::addColumn<int>("entregador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    // One thousand five hundred to some, 1,50 to others: not read.
    QTest::newRow("milhar sem centavos") << 1 << 1 << "1.500" << "Corrija valor digitado!";
    QTest::newRow("três casas") << 1 << 1 << "12,345" << "Corrija valor digitado!";
    QTest::newRow("letras") << 1 << 1 << "12a" << "Corrija valor digitado!";
    QTest::newRow("vazio") << 1 << 1 << "" << "Corrija valor digitado!";
    // A missing person and a missing operation give the same message, although the amount 5 is
    // valid in both rows.
    QTest::newRow("sem entregador") << 1 << 0 << "5" << "Selecione operação e/ou entregador!";
    QTest::newRow("sem operação") << 0 << 1 << "5" << "Selecione operação e/ou entregador!";
}

void TstTransferenciaRecursos::recusas()
{
    QFETCH(int, operacao);
    QFETCH(int, entregador);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    TransferenciaRecursos t;
    t.show();
    escolher(&t, "comboBox_operacao", operacao);
    escolher(&t, "comboBox_entregador", entregador);
    filho<QLineEdit>(&t, "lineEdit")->setText(valor);
    // A refusal is a box closed with OK and not a question, so gravar() does not fit. Since the
    // only title and text are compared, the test also proves that no question was asked.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Transferência"});
    QCOMPARE(driver.textos(), QStringList{mensagem});
    QCOMPARE(m_db->contar("transferencia"), 0);
}

void TstTransferenciaRecursos::diaComercial_data()
{
    QTest::addColumn<QTime>("agora");
    QTest::addColumn<QStringList>("valores");
    // Rows at 17:59 and 18:30 yesterday and at 18:30 today; the store opens at 18:00.
    QTest::newRow("antes da abertura") << QTime(10, 0) << QStringList{"1.00", "2.00"};
    QTest::newRow("depois da abertura") << QTime(19, 0) << QStringList{"2.00"};
    // The opening minute already belongs to the new day. The 18:30 row is listed although the
    // clock says 18:00, so the period has a start but no upper limit at the present time.
    QTest::newRow("no minuto da abertura") << QTime(18, 0) << QStringList{"2.00"};
}

void TstTransferenciaRecursos::diaComercial()
{
    QFETCH(QTime, agora);
    QFETCH(QStringList, valores);
    // The amounts 1, 2, 4 and 8 are all different, so the list shows exactly which rows were
    // picked. The 8 has the same time and person as the 2 but belongs to cashier 2, and must never
    // appear for cashier 3.
    QVERIFY(m_db->exec(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, horario) values "
                                      "(3, 8, 1, %1), (3, 8, 2, %2), (3, 8, 4, %3), (2, 8, 8, %2)")
                           .arg(em(kHoje.addDays(-1), QTime(18, 30)))
                           .arg(em(kHoje, QTime(18, 30)))
                           .arg(em(kHoje.addDays(-1), QTime(17, 59)))));
    // Replaces the 20:00 set by init(). It comes before the screen is built, so the screen cannot
    // pick up the earlier time.
    Relogio::fixar(QDateTime(kHoje, agora));
    TransferenciaRecursos t;
    escolher(&t, "comboBox_entregador", 1);
    auto *model = filho<QTableView>(&t, "tableView_detalhe")->model();
    QStringList lidos;
    for (int r = 0; r < model->rowCount(); ++r)
        lidos << QString::number(model->index(r, 3).data().toDouble(), 'f', 2);
    QCOMPARE(lidos, valores);
}

void TstTransferenciaRecursos::entregadoresEsvazia()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, horario) values "
                                      "(3, 8, 1, %1)").arg(em(kHoje, QTime(19, 0)))));
    TransferenciaRecursos t;
    escolher(&t, "comboBox_entregador", 1);
    auto *view = filho<QTableView>(&t, "tableView_detalhe");
    QCOMPARE(view->model()->rowCount(), 1);
    // Going back to the heading must clear the previous person's rows and not leave them on view.
    escolher(&t, "comboBox_entregador", 0);
    QCOMPARE(view->model()->rowCount(), 0);
}

void TstTransferenciaRecursos::falhaNaGravacao()
{
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_transf BEFORE INSERT ON transferencia "
                                      "FOR EACH ROW SIGNAL SQLSTATE '45000'")));
    TransferenciaRecursos t;
    t.show();
    escolher(&t, "comboBox_operacao", 1);
    escolher(&t, "comboBox_entregador", 1);
    filho<QLineEdit>(&t, "lineEdit")->setText("5");
    // Two boxes are expected, the question and then the error, so the answers are queued here in
    // that order; gravar() allows for only one box.
    ModalDriver driver;
    driver.responderTexto("Sim");
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(),
             (QStringList{"Transferir R$ 5,00 para Hugo Moto?", "Erro na gravação de dados!"}));
}

void TstTransferenciaRecursos::adiantamentoSemAcao()
{
    Adiantamento a;
    a.show();
    ModalDriver driver;
    // No answers are queued. Both buttons must leave the window open and raise no box, which the
    // empty list of records confirms.
    QTest::mouseClick(filho<QPushButton>(&a, "pushButton"), Qt::LeftButton);
    QTest::mouseClick(filho<QPushButton>(&a, "pushButton_2"), Qt::LeftButton);
    QVERIFY(a.isVisible());
    QVERIFY(driver.ok() && driver.registros().isEmpty());
    QCOMPARE(filho<QPushButton>(&a, "pushButton")->text(), QStringLiteral("Valor"));
}

QTEST_MAIN(TstTransferenciaRecursos)
#include "tst_transferenciarecursos.moc"
