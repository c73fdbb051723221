/*
 * Drives the Retirada screen the way a cashier would and checks what reaches the database, the
 * print queue and the screen itself. init() puts the table, the printer and the global session
 * values back to a known state before each test or data row, and abrir() opens the screen for user
 * 3 from a given start time. Answers to the keypad and the message boxes are queued on a
 * ModalDriver before the click that opens them, because a modal dialog holds up that click until
 * it closes. The clock is fixed at kAgora, so stored times and the printed date can be compared
 * exactly.
 */
#include "cash/retirada.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {
const QDateTime kAgora(QDate(2024, 3, 5), QTime(10, 30));
// The same name follows the colon in kImpressora and is repeated as a literal in initTestCase()
// and in the print server of registraComRecibo(); change them together.
const QString kHost = QStringLiteral("caixa1");
const QString kImpressora = QStringLiteral("balcao:caixa1");
}

class TstRetirada : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void registraComRecibo();
    void perguntaAntes_data();
    void perguntaAntes();
    void nadaRegistrado_data();
    void nadaRegistrado();
    void listaDaSessao();
    void apagar_data();
    void apagar();
    void falhaNaGravacao();

private:
    void abrir(Retirada &tela, qint64 inicio);
    // Presses "Retirada", answers the keypad and, when `resposta` is given,
    // the question; returns the texts of the boxes.
    QString retirar(Retirada &tela, std::function<void(QWidget *)> teclado,
                    const QString &resposta = QString(), bool comErro = false);
    // Start of the cashier's session in epoch seconds; the list includes a withdrawal made in
    // exactly this second.
    qint64 m_inicio = 0;
};

void TstRetirada::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
    Relogio::fixar(kAgora);
    // One hour before the fixed clock, 09:30, so a withdrawal saved at 10:30 falls inside the
    // session and shows in the list.
    m_inicio = kAgora.toSecsSinceEpoch() - 3600;
}

void TstRetirada::init()
{
    // The trigger is dropped here and not in falhaNaGravacao(), because a failed check leaves that
    // test at once; a surviving trigger would refuse the inserts of the next tests.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from retirada"),
        QStringLiteral("drop trigger if exists recusa_retirada")}));
    QVERIFY(m_estacao->limparImpressao());
    QVERIFY(m_estacao->impressora(1, QStringLiteral("balcao"), QStringLiteral("Balcão")));
    gHostName = kHost;
    gLojaNome = QStringLiteral("Pizzaria S");
    // Must match the user passed to setDados() in abrir() and the id_user of the rows the tests
    // expect to see.
    gIdUsuario = 3;
}

void TstRetirada::abrir(Retirada &tela, qint64 inicio)
{
    tela.setDados(nullptr, inicio, 3, kImpressora);
    tela.show();
}

QString TstRetirada::retirar(Retirada &tela, std::function<void(QWidget *)> teclado,
                             const QString &resposta, bool comErro)
{
    ModalDriver driver;
    // Answers are queued in the order the dialogs appear: keypad, question, then the error box.
    // Leaving `resposta` empty states that no question is expected.
    driver.responderDialogo(teclado);
    if (!resposta.isEmpty())
        driver.responderTexto(resposta);
    if (comErro)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_nova"), Qt::LeftButton);
    // On an unexpected or missing dialog the driver's report is returned in place of the texts, so
    // the caller's QCOMPARE fails and prints it.
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    QStringList textos = driver.textos();
    textos.removeAll(QString());   // the keypad has no text
    return textos.join(QLatin1Char('|'));
}

void TstRetirada::registraComRecibo()
{
    ServidorImpressaoTeste servidor(QStringLiteral("caixa1"));
    QVERIFY(servidor.ok());

    Retirada tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Retirada do Caixa"));
    abrir(tela, m_inicio);
    filho<QLineEdit>(&tela, "lineEdit_obs")->setText("D");
    QCOMPARE(retirar(tela, digitarKeypad("50"), "Sim"), QStringLiteral("Retirar R$ 50,00 do caixa?"));

    QCOMPARE(m_db->contar("retirada"), 1);
    // Joining the columns lets one comparison cover the user, the amount, modo, the description
    // and the time, which is the fixed clock in seconds.
    QCOMPARE(m_db->valor("select concat(id_user,'/',valor,'/',modo,'/',descricao,'/',data) from retirada")
                 .toString(),
             QStringLiteral("3/50.00/1/D/%1").arg(kAgora.toSecsSinceEpoch()));
    QCOMPARE(m_db->contar("fila_impressao"), 1);
    QCOMPARE(m_db->valor("select tipo from fila_impressao").toInt(), 11);
    // The receipt writes the amount with a point, R$50.00, whereas the question writes R$ 50,00;
    // the date comes from the fixed clock.
    QCOMPARE(m_db->valor("select texto from fila_impressao").toString(),
             QStringLiteral("Pizzaria S\r\n\r\nRetirada: R$50.00\r\nObs: D\r\nData:05/03/24\r\n\r\n"));
    QVERIFY(filho<QLineEdit>(&tela, "lineEdit_obs")->text().isEmpty());
    QCOMPARE(filho<QTableView>(&tela, "tableView_retirada")->model()->rowCount(), 1);

    QVERIFY2(servidor.atender(), servidor.recebido().constData());
    // The flag changes only as events are processed, so QTRY_VERIFY keeps the event loop running
    // and retries until it is false or the wait times out.
    QTRY_VERIFY(!gSocketOk);
}

// The pad stops "1.000,00" at 1.00; the amount is named before anything is
// written, and "Não" writes nothing: no row, no receipt, the description kept.
void TstRetirada::perguntaAntes_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QString>("gravado");   // empty: nothing written
    QTest::newRow("1.000,00 recusado") << "1.000,00" << "Não" << "Retirar R$ 1,00 do caixa?" << "";
    QTest::newRow("1.000,00 aceito") << "1.000,00" << "Sim" << "Retirar R$ 1,00 do caixa?" << "1.00";
    // Without the thousands point the keys do reach a thousand: 1000,00 is asked as R$ 1.000,00
    // and stored as 1000.00.
    QTest::newRow("1000,00 recusado") << "1000,00" << "Não" << "Retirar R$ 1.000,00 do caixa?" << "";
    QTest::newRow("1000,00 aceito") << "1000,00" << "Sim" << "Retirar R$ 1.000,00 do caixa?"
                                    << "1000.00";
}

void TstRetirada::perguntaAntes()
{
    QFETCH(QString, teclas);
    QFETCH(QString, resposta);
    QFETCH(QString, pergunta);
    QFETCH(QString, gravado);
    Retirada tela;
    abrir(tela, m_inicio);
    filho<QLineEdit>(&tela, "lineEdit_obs")->setText("D");
    // The driver is used directly here because retirar() returns only the texts, and the title of
    // the question is checked too.
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad(teclas));
    driver.responderTexto(resposta);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_nova"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Retirada"));
    QCOMPARE(driver.registros().last().texto, pergunta);
    // group_concat over no rows gives NULL, which reads as an empty string and so matches the
    // empty `gravado` of a refused row.
    QCOMPARE(m_db->valor("select group_concat(valor) from retirada").toString(), gravado);
    QCOMPARE(m_db->contar("fila_impressao"), gravado.isEmpty() ? 0 : 1);
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_obs")->text(),
             gravado.isEmpty() ? QStringLiteral("D") : QString());
}

void TstRetirada::nadaRegistrado_data()
{
    QTest::addColumn<QString>("valor");
    QTest::newRow("zero") << "0";
    QTest::newRow("negativo") << "-5";
    QTest::newRow("teclado fechado") << "";
}

void TstRetirada::nadaRegistrado()
{
    QFETCH(QString, valor);
    Retirada tela;
    abrir(tela, m_inicio);
    filho<QLineEdit>(&tela, "lineEdit_obs")->setText("D");
    // Only the keypad is answered. The result must be empty, since the text of any message box
    // would show up in it: zero, a negative amount and a closed keypad all end silently.
    QCOMPARE(retirar(tela, valor.isEmpty() ? fecharDialogo() : digitarKeypad(valor)), QString());
    QCOMPARE(m_db->contar("retirada"), 0);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

void TstRetirada::listaDaSessao()
{
    // Each row tests one condition of the list: 'antes' is one second too early, 'no início' sits
    // on the limit, 'outro modo' has modo 2 and 'outro caixa' belongs to user 2. Modo 3 is listed
    // like modo 1. 'meio' is inserted last but timed at +50, before 'depois' at +100, so the
    // expected order proves sorting by time and not by insertion.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into retirada (id_user, valor, data, modo, descricao) values "
        "(3, 1, %1, 1, 'antes'), (3, 2, %2, 1, 'no início'), (3, 3, %3, 3, 'depois'), "
        "(3, 4, %3, 2, 'outro modo'), (2, 5, %3, 1, 'outro caixa'), (3, 6, %4, 1, 'meio')")
                           .arg(m_inicio - 1).arg(m_inicio).arg(m_inicio + 100).arg(m_inicio + 50)));
    Retirada tela;
    abrir(tela, m_inicio);
    auto *view = filho<QTableView>(&tela, "tableView_retirada");
    QStringList descricoes;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        descricoes << view->model()->index(r, 3).data().toString();
    QCOMPARE(descricoes, (QStringList{"no início", "meio", "depois"}));
    QVERIFY(view->isColumnHidden(0));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Hora"));
    QCOMPARE(view->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
}

void TstRetirada::apagar_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("restam");
    QTest::newRow("sim") << "Sim" << 1;
    QTest::newRow("não") << "Não" << 2;
}

void TstRetirada::apagar()
{
    QFETCH(QString, resposta);
    QFETCH(int, restam);
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into retirada (id_user, valor, data, modo, descricao) values "
        "(3, 1, %1, 1, 'a'), (3, 2, %2, 1, 'b')").arg(m_inicio).arg(m_inicio + 1)));
    Retirada tela;
    abrir(tela, m_inicio);
    auto *view = filho<QTableView>(&tela, "tableView_retirada");
    ModalDriver driver;
    driver.responderTexto(resposta);
    // Row 1 is 'b', the later of the two. Aiming at the second row shows that the clicked row is
    // deleted and not simply the first; 'a' must survive either answer.
    const QPoint ponto = view->visualRect(view->model()->index(1, 2)).center();
    // An item view accepts a double click only on the item that was last pressed, so a plain click
    // goes first. Both go to the viewport, whose coordinates visualRect() uses.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Retirada de Valores do Caixa"});
    QCOMPARE(driver.textos(), QStringList{"Confirma apagar retirada?"});
    QCOMPARE(m_db->contar("retirada"), restam);
    QCOMPARE(m_db->contar("retirada", "descricao='a'"), 1);
    QCOMPARE(view->model()->rowCount(), restam);
}

void TstRetirada::falhaNaGravacao()
{
    // SIGNAL makes the server reject each insert, which produces a write error while the
    // connection and the table stay usable for the checks below.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_retirada BEFORE INSERT ON retirada "
                                      "FOR EACH ROW SIGNAL SQLSTATE '45000'")));
    Retirada tela;
    abrir(tela, m_inicio);
    filho<QLineEdit>(&tela, "lineEdit_obs")->setText("D");
    QCOMPARE(retirar(tela, digitarKeypad("50"), "Sim", true),
             QStringLiteral("Retirar R$ 50,00 do caixa?|Erro na gravação de dados!"));
    QCOMPARE(m_db->contar("retirada"), 0);
    QCOMPARE(m_db->contar("fila_impressao"), 0);
    // The description survives a failed save, as it does a "Não", so the cashier need not type it
    // again; only a successful save clears it.
    QCOMPARE(filho<QLineEdit>(&tela, "lineEdit_obs")->text(), QStringLiteral("D"));
}

QTEST_MAIN(TstRetirada)
#include "tst_retirada.moc"
