/*
 * Drives the Vales window as a user would, through its combo box, buttons and tables, and checks
 * what it shows, writes and queues for printing. Before each test init() restores the salaries,
 * the printer, the logged user and a clock fixed in March 2024, so a test adds just the vales it
 * needs. Answers to modal dialogs are queued on a ModalDriver before the click that opens them,
 * and the test then checks the driver's record along with the database.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "payments/vales.h"
#include "support/estacaologada.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// The middle of a month, so that vales can be seeded on both sides of its bounds; a vale accepted
// in a test must carry this very time.
const QDateTime kAgora(QDate(2024, 3, 15), QTime(10, 0));
// init() gives kCaio a salary of 900 and kBia one of 1000. kGil gets no salary row, which
// semSalario() and salario() depend on.
const int kCaio = 3, kBia = 2, kGil = 7;

qint64 em(int ano, int mes, int dia) { return QDateTime(QDate(ano, mes, dia), QTime(0, 0)).toSecsSinceEpoch(); }

// setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so the
// signal is sent by hand.
void escolher(Vales &t, int idUsuario)
{
    auto *c = filho<QComboBox>(&t, "comboBox_colaborador");
    const int i = c->findData(idUsuario);
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// Each row as its cell texts joined by bars. A cell with no item counts as empty, so a blank row
// of the four columns reads "|||".
QStringList linhas(Vales &t)
{
    auto *tabela = filho<QTableWidget>(&t, "tableWidget_colab");
    QStringList l;
    for (int r = 0; r < tabela->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < tabela->columnCount(); ++c)
            celulas << (tabela->item(r, c) ? tabela->item(r, c)->text() : QString());
        l << celulas.join(QLatin1Char('|'));
    }
    return l;
}

// The day is captured by value because the returned function runs later, once the calendar dialog
// is open. As with the combo box, setting the date does not emit clicked, so that is done here.
std::function<void(QWidget *)> escolherDia(const QDate &dia)
{
    return [dia](QWidget *w) {
        auto *c = w->findChild<QCalendarWidget *>();
        c->setSelectedDate(dia);
        emit c->clicked(dia);
    };
}

} // namespace

class TstVales : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void valeAceitoComRecibo();
    void limite_data();
    void limite();
    void falhaNaGravacao();
    void semSalario();
    void limitesDoMes();
    void mesPassadoUsaEsteMes();
    void semColaborador();
    void mesSemVales();
    void salario();
    void salarioSemColaborador();
    void caixaPedeSenha_data();
    void caixaPedeSenha();
    void apagar();
    void folha();

private:
    std::unique_ptr<Vales> abrir();
    // Presses "Valor", answers the keypad, the question (when `resposta` is
    // given) and `caixas` boxes after it; returns the boxes' titles and texts.
    QString vale(Vales &t, std::function<void(QWidget *)> teclado, int caixas = 0,
                 const QString &resposta = QString());
    void vales(int idUsuario, const QList<QPair<qint64, double>> &lista);
};

void TstVales::initTestCase()
{
    QVERIFY2(abrirEstacaoComEquipe(QStringLiteral("caixa1")), qPrintable(m_estacao->erro()));
}

// Tests change the logged user, the clock's surroundings and the tables, so all of it is set again
// here. The trigger left by falhaNaGravacao() has to go too, or every later insert into vale would
// be refused.
void TstVales::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from vale"), QStringLiteral("delete from salario"),
        QStringLiteral("drop trigger if exists recusa_vale"),
        QStringLiteral("insert into salario (id_user, salario) values (3, 900), (2, 1000)")}));
    QVERIFY(m_estacao->limparImpressao());
    // Printer 4 is the id that valeAceitoComRecibo() expects in the print queue.
    QVERIFY(m_estacao->impressora(4, QStringLiteral("vales"), QStringLiteral("Vales"), 13));
    Relogio::fixar(kAgora);
    gHostName = QStringLiteral("caixa1");
    gIdUsuario = 1;
    gTipoUsuario = 1;
}

// The caller owns the window. Tests that act as another user set gIdUsuario and gTipoUsuario, and
// seed their vales, before calling this.
std::unique_ptr<Vales> TstVales::abrir()
{
    std::unique_ptr<Vales> t(new Vales(nullptr));
    t->show();
    return t;
}

// Pairs are date then amount, the reverse of the column order, hence second before first in the
// arguments. All are recorded as issued by user 1, who appears as Ana Admin in the table. A failed
// QVERIFY leaves just this helper, not the test that called it.
void TstVales::vales(int idUsuario, const QList<QPair<qint64, double>> &lista)
{
    for (const auto &v : lista)
        QVERIFY(m_db->exec(QStringLiteral("insert into vale (id_usuario, id_caixa, valor, data, modo) "
                                          "values (%1, 1, %2, %3, 0)").arg(idUsuario).arg(v.second).arg(v.first)));
}

QString TstVales::vale(Vales &t, std::function<void(QWidget *)> teclado, int caixas,
                       const QString &resposta)
{
    // Every answer must be queued before the click, which does not return while a modal dialog is
    // open. The order is that of the dialogs: keypad, question, then message boxes.
    ModalDriver driver;
    driver.responderDialogo(teclado);
    if (!resposta.isEmpty())
        driver.responderTexto(resposta);
    for (int i = 0; i < caixas; ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_valor"), Qt::LeftButton);
    // On a missing or unexpected dialog the driver's report is returned in place of the texts, so
    // the caller's QCOMPARE fails and shows the reason.
    if (!driver.aguardar() || !driver.ok())
        return driver.relatorio();
    QStringList l;
    // Dialogs recorded without a text are left out, so a keypad that is just closed gives an empty
    // string.
    for (const auto &r : driver.registros())
        if (!r.texto.isEmpty())
            l << r.titulo + QLatin1Char('/') + r.texto;
    return l.join(QLatin1Char('|'));
}

// Caio, logged in as type 4, takes a vale for himself. With 400 and 200 already taken, 300 brings
// him to exactly his salary of 900, which is still allowed.
void TstVales::valeAceitoComRecibo()
{
    ServidorImpressaoTeste servidor(QStringLiteral("caixa1"));
    QVERIFY(servidor.ok());
    gIdUsuario = kCaio;
    gTipoUsuario = 4;
    vales(kCaio, {{em(2024, 3, 1), 400}, {em(2024, 3, 10), 200}});
    auto t = abrir();
    QCOMPARE(t->windowTitle(), QStringLiteral("Vales de Colaboradores"));
    escolher(*t, kCaio);
    QCOMPARE(filho<QLabel>(t.get(), "label_total")->text(), QStringLiteral("Vales: R$600.00"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_salario")->text(), QStringLiteral("R$900.00"));

    QCOMPARE(vale(*t, digitarKeypad("300"), 0, "Sim"),
             QStringLiteral("Vale/Confirma vale de R$ 300,00 para Caio Caixa?"));
    // No seeded vale is of 300, so the amount alone picks out the new row.
    const QString where = QStringLiteral("valor=300");
    // The first two fields are both 3 because Caio is at once the one who receives the vale and
    // the one who issues it.
    QCOMPARE(m_db->valor("select concat(id_usuario,'/',id_caixa,'/',data,'/',modo) from vale where " + where)
                 .toString(), QStringLiteral("3/3/%1/0").arg(kAgora.toSecsSinceEpoch()));
    const int id = m_db->valor("select id_vale from vale where " + where).toInt();
    // The queue row carries the id of the vale in pedido and its time in comanda, so the receipt
    // is tied to the row just written.
    QCOMPARE(m_db->valor("select concat(id_prt,'/',pedido,'/',tipo,'/',comanda) from fila_impressao").toString(),
             QStringLiteral("4/%1/9/%2").arg(id).arg(kAgora.toSecsSinceEpoch()));
    QCOMPARE(filho<QLabel>(t.get(), "label_total")->text(), QStringLiteral("Vales: R$900.00"));
    QCOMPARE(linhas(*t).last(), QStringLiteral("15/03/2024|Caio Caixa|Caio Caixa|300.00"));

    QVERIFY2(servidor.atender(), servidor.recebido().constData());
    // Polls with events running, so that the flag has time to clear after the server has attended
    // to the request.
    QTRY_VERIFY(!gSocketOk);
}

// Within the salary the amount is named before it is written: "1.000,00" on
// the pad stops at 1.00, and "Não" writes nothing.
void TstVales::limite_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("resposta");   // to the question; empty: none asked
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("novos");
    QTest::addColumn<double>("valor");
    // Every case starts with 600 taken out of 900: 300 is the most that fits, and 300.01 would
    // make 900.01.
    const QString excedeu = QStringLiteral("Valor excedeu limite/Usuário excede limites para vales");
    QTest::newRow("exato") << "300" << "Sim" << "Vale/Confirma vale de R$ 300,00 para Caio Caixa?" << 1
                           << 300.0;
    QTest::newRow("um centavo acima") << "300.01" << "" << excedeu << 0 << 0.0;
    // The sign is dropped before the question: -50 is asked about, and written, as 50.
    QTest::newRow("negativo") << "-50" << "Sim" << "Vale/Confirma vale de R$ 50,00 para Caio Caixa?" << 1
                              << 50.0;
    QTest::newRow("teclado fechado") << "" << "" << "" << 0 << 0.0;
    QTest::newRow("1.000,00 recusado") << "1.000,00" << "Não"
                                       << "Vale/Confirma vale de R$ 1,00 para Caio Caixa?" << 0 << 0.0;
}

void TstVales::limite()
{
    QFETCH(QString, teclas);
    QFETCH(QString, resposta);
    QFETCH(QString, mensagem);
    QFETCH(int, novos);
    QFETCH(double, valor);
    vales(kCaio, {{em(2024, 3, 1), 600}});
    auto t = abrir();
    escolher(*t, kCaio);
    // A message box needs an answer just when a text is expected without a question, the refusal
    // over the limit. A closed keypad has neither, so nothing is queued for it.
    const int caixas = resposta.isEmpty() && !mensagem.isEmpty() ? 1 : 0;
    QCOMPARE(vale(*t, teclas.isEmpty() ? fecharDialogo() : digitarKeypad(teclas), caixas, resposta),
             mensagem);
    // The 1 is the seeded vale of 600. Each accepted vale also queues one receipt, and a refused
    // one queues none.
    QCOMPARE(m_db->contar("vale"), 1 + novos);
    QCOMPARE(m_db->contar("fila_impressao"), novos);
    if (novos)
        QCOMPARE(m_db->valor("select valor from vale order by id_vale desc limit 1").toDouble(), valor);
}

// The trigger makes the database itself refuse the insert, so the question is still answered "Sim"
// and the error comes after it. No receipt may be queued for a vale that was not written.
void TstVales::falhaNaGravacao()
{
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa_vale BEFORE INSERT ON vale FOR EACH ROW "
                                      "SIGNAL SQLSTATE '45000'")));
    auto t = abrir();
    escolher(*t, kCaio);
    QCOMPARE(vale(*t, digitarKeypad("10"), 1, "Sim"),
             QStringLiteral("Vale/Confirma vale de R$ 10,00 para Caio Caixa?|"
                            "Vale/Erro na gravação de dados!"));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

// Without a salary row the limit is zero, so even one cent exceeds it.
void TstVales::semSalario()
{
    auto t = abrir();
    escolher(*t, kGil);
    QCOMPARE(vale(*t, digitarKeypad("0.01"), 1), QStringLiteral("Valor excedeu limite/Usuário excede limites para vales"));
    QCOMPARE(m_db->contar("vale"), 0);
}

// The month runs from its first midnight, included, to the next month's, excluded. Of the three
// vales, the one at 1 April 00:00 and the one a second before 1 March stay out, leaving 10.00 in
// the list and in the total.
void TstVales::limitesDoMes()
{
    vales(kCaio, {{em(2024, 3, 1), 10}, {em(2024, 4, 1), 20}, {em(2024, 3, 1) - 1, 40}});
    auto t = abrir();
    escolher(*t, kCaio);
    QCOMPARE(linhas(*t), QStringList{"01/03/2024|Caio Caixa|Ana Admin|10.00"});
    QCOMPARE(filho<QLabel>(t.get(), "label_total")->text(), QStringLiteral("Vales: R$10.00"));
}

// Browsing to another month changes the list but not the limit. Measured against February, 100
// would fit in the free 900; measured against March it makes 950 and is refused.
void TstVales::mesPassadoUsaEsteMes()
{
    vales(kCaio, {{em(2024, 3, 2), 850}});
    auto t = abrir();
    escolher(*t, kCaio);
    {
        // The block ends this driver before vale() sets up its own for the next dialogs.
        ModalDriver driver;
        driver.responderDialogo(escolherDia(QDate(2024, 2, 10)));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_data"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_data")->text(), QStringLiteral("02/2024"));
    QCOMPARE(filho<QLabel>(t.get(), "label_total")->text(), QStringLiteral("Vales: R$0.00"));
    // February shows nothing, yet a vale dated now counts against March's 850.
    QCOMPARE(vale(*t, digitarKeypad("100"), 1), QStringLiteral("Valor excedeu limite/Usuário excede limites para vales"));
    QCOMPARE(m_db->contar("vale"), 1);
}

// Caio is chosen first so that there is a list, a salary and a total to clear; starting from a new
// window, zeros would prove nothing.
void TstVales::semColaborador()
{
    vales(kCaio, {{em(2024, 3, 2), 50}});
    auto t = abrir();
    escolher(*t, kCaio);
    escolher(*t, 0);
    QCOMPARE(linhas(*t), QStringList{"|||"});
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_salario")->text(), QStringLiteral("R$0.00"));
    QCOMPARE(filho<QLabel>(t.get(), "label_total")->text(), QStringLiteral("Vales: R$0.00"));
}

// A month without vales still shows one row of blank cells. A double click on it must not ask for
// a password or offer to delete anything.
void TstVales::mesSemVales()
{
    auto t = abrir();
    escolher(*t, kCaio);
    QCOMPARE(linhas(*t), QStringList{"|||"});
    auto *tabela = filho<QTableWidget>(t.get(), "tableWidget_colab");
    ModalDriver driver;   // no box may appear
    emit tabela->doubleClicked(tabela->model()->index(0, 0));
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
}

// Gil starts without a salary row, so the first amount has to create it and the second has to
// replace it: one row remains, holding 1300.
void TstVales::salario()
{
    auto t = abrir();
    escolher(*t, kGil);
    for (const QString &valor : {QStringLiteral("1200"), QStringLiteral("1300")}) {
        ModalDriver driver;
        driver.responderDialogo(digitarKeypad(valor));
        QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_salario"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(filho<QPushButton>(t.get(), "pushButton_salario")->text(), "R$ " + valor + ".00");
    }
    QCOMPARE(m_db->contar("salario", "id_user=7"), 1);
    QCOMPARE(m_db->valor("select salario from salario where id_user=7").toDouble(), 1300.0);
}

// With nobody chosen the keypad still opens, and the error comes after the amount is typed. The
// count of 2 is the rows from init(), so nothing was added.
void TstVales::salarioSemColaborador()
{
    auto t = abrir();
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad("500"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_salario"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Salário"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!!!"));
    QCOMPARE(m_db->contar("salario"), 2);
}

void TstVales::caixaPedeSenha_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("muda");
    QTest::newRow("senha certa") << "gerente1" << true;
    QTest::newRow("senha errada") << "errada" << false;
}

// A user of type 4 needs Bia's password to change a salary. The amount is typed first and the
// password asked second, which is why record 1 must be the PassWord dialog.
void TstVales::caixaPedeSenha()
{
    QFETCH(QString, senha);
    QFETCH(bool, muda);
    gIdUsuario = kCaio;
    gTipoUsuario = 4;
    auto t = abrir();
    escolher(*t, kBia);
    ModalDriver driver;
    driver.responderDialogo(digitarKeypad("1500"));
    driver.responderDialogo(digitarSenha("bia", senha));
    // Just the refusal shows a message box; an answer queued for the accepted case would be left
    // unused.
    if (!muda)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_salario"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().at(1).classe, QStringLiteral("PassWord"));
    if (!muda) {
        QCOMPARE(driver.titulos().last(), QStringLiteral("Salário"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
    }
    // 1000 is Bia's salary from init(), unchanged after a wrong password.
    QCOMPARE(m_db->valor("select salario from salario where id_user=2").toDouble(), muda ? 1500.0 : 1000.0);
}

// Deleting takes a password and then a confirmation. The wrong password comes first and must stop
// before the question, with both vales kept, so the same row can be tried again with the right
// one.
void TstVales::apagar()
{
    vales(kCaio, {{em(2024, 3, 2), 50}, {em(2024, 3, 3), 60}});
    gIdUsuario = kCaio;
    gTipoUsuario = 4;
    auto t = abrir();
    escolher(*t, kCaio);
    auto *tabela = filho<QTableWidget>(t.get(), "tableWidget_colab");
    {
        ModalDriver driver;
        driver.responderDialogo(digitarSenha("bia", "errada"));
        driver.responder(QMessageBox::Ok);
        emit tabela->doubleClicked(tabela->model()->index(1, 0));
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos().last(), QStringLiteral("Apagar Vale"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
        QCOMPARE(m_db->contar("vale"), 2);
    }
    ModalDriver driver;
    driver.responderDialogo(digitarSenha("bia", "gerente1"));
    driver.responderTexto("Sim");
    // Row 1 is the second vale, of 60, so the one of 50 must be what remains in the table and in
    // the database.
    emit tabela->doubleClicked(tabela->model()->index(1, 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos().last(), QStringLiteral("Confirma apagar vale?"));
    QCOMPARE(m_db->contar("vale"), 1);
    QCOMPARE(m_db->contar("vale", "valor=50"), 1);
    QCOMPARE(linhas(*t).size(), 1);
}

void TstVales::folha()
{
    auto t = abrir();
    // The payroll adds up the salaries set by init(), 900 and 1000.
    QCOMPARE(filho<QLabel>(t.get(), "label_folha")->text(), QStringLiteral("Folha de Pagamento: R$1900.00"));
    auto *view = filho<QTableView>(t.get(), "tableView_folha");
    auto *m = view->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Username"));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Função"));
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Salário (R$)"));
    QVERIFY(view->isColumnHidden(1) && view->isColumnHidden(2) && view->isColumnHidden(6));
    for (int r = 0; r < m->rowCount(); ++r) {
        // Hiding a column affects the view alone and its data can still be read from the model, so
        // column 1 must be empty there as well.
        QVERIFY(m->index(r, 1).data().toString().isEmpty());
        if (m->index(r, 0).data().toString() == QLatin1String("caio"))
            QCOMPARE(view->itemDelegateForColumn(4)->metaObject()->className(), "JobFunctionColumnDelegate");
    }
}

QTEST_MAIN(TstVales)
#include "tst_vales.moc"
