/*
 * Tests the screen that records an old customer debt as an order with monthly instalments, and the
 * two functions that compute its due dates and its booklet text. Those functions are called
 * directly with data rows; the other tests open TelaConta, pick a customer through the search
 * dialog, fill in date, value and count, and press a button. Results are then read from three
 * places: the dialogs recorded by ModalDriver, the rows in pedido and parcelamento, and the texts
 * kept in impressos. init rebuilds the customer, the address, the clock and the user globals
 * before each test, so sales written by one test do not reach the next.
 */
#include "core/globais.h"
#include "core/relogio.h"
#include "customers/cadastrocliente.h"
#include "customers/contaantiga.h"
#include "payments/textosfechamento.h"
#include "support/dialogosteste.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// The screen with its booklet captured instead of printed.
class TelaConta : public CadastroCliente
{
public:
    using CadastroCliente::CadastroCliente;
    // One entry for each booklet the screen tried to print, in order. An empty list proves that
    // nothing was printed.
    QStringList impressos;

protected:
    void imprimirCarne(const QString &texto) override { impressos << texto; }
};

// Seconds since the epoch for local midnight at the start of the day. Expected values follow the
// time zone of the machine, so they must be built here and not written as fixed numbers.
qint64 meiaNoite(int ano, int mes, int dia)
{
    return QDateTime(QDate(ano, mes, dia), QTime(0, 0)).toSecsSinceEpoch();
}

// Selects a cell with a real mouse click. Scrolling comes first because visualRect depends on the
// scroll position, and a row outside the viewport could not be hit.
void clicar(QTableView *view, int linha, int coluna)
{
    const QModelIndex idx = view->model()->index(linha, coluna);
    view->scrollTo(idx);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(idx).center());
}

} // namespace

class TstCadastroCliente : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus _data: the data slot supplies rows,
    // and the test runs once for each, together with init and cleanup.
    void vencimentos_data();
    void vencimentos();
    void formulario();
    void gravarConta();
    void naoNadaGrava();
    void falhaDesfaz();
    void recusas_data();
    void recusas();
    void semClienteLimpa();
    void carne_data();
    void carne();
    void reimpressao();
    void apagarVenda();
    void cores();

private:
    std::unique_ptr<TelaConta> abrir();
    void escolher(TelaConta *tela, const QString &busca);
    void preencher(TelaConta *tela, const QDate &data, const QString &valor, int parcelas);
    int cliente(const QString &nome);
    int endereco(int idCliente);
    // valor is the amount of one instalment, not of the whole sale. Returns idPedido, or 0 when an
    // insert fails.
    int venda(int idCliente, int idPedido, const QList<qint64> &datas, double valor);

    // One connection for the whole class; the tests separate themselves by emptying tables in
    // init.
    std::unique_ptr<TestDatabase> db;
    // Both ids are replaced by init before each test, since the rows behind them are deleted and
    // inserted again.
    int maria = 0;
    int enderecoMaria = 0;
};

void TstCadastroCliente::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    // Streets are loaded once, while the delivery data is loaded again in init for each test.
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstCadastroCliente::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY(definirTaxaPorBairro(true));
    // Goes from the rows that refer to others towards the customer they belong to: instalments,
    // orders, addresses, customers.
    QVERIFY(db->exec({QStringLiteral("delete from parcelamento"), QStringLiteral("delete from pedido"),
                      QStringLiteral("delete from endereco"), QStringLiteral("delete from cliente")}));
    // Dates in the tests are relative to this moment. In cores, 14 January is yesterday and 15
    // January is today, and gravarConta compares stored times with it exactly.
    Relogio::fixar(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    // These globals come back in gravarConta: the user name, id and nickname in the order's
    // columns, and the shop name as the first line of the booklet.
    gUsername = QStringLiteral("caio");
    gIdUsuario = 3;
    gApelido = QStringLiteral("Caixa 1");
    gLojaNome = QStringLiteral("Pizzaria Teste");
    maria = cliente(QStringLiteral("MARIA SILVA"));
    enderecoMaria = endereco(maria);
    // Both helpers return 0 on a failed insert, so a broken setup stops here instead of showing up
    // as a wrong label later.
    QVERIFY(maria > 0 && enderecoMaria > 0);
}

void TstCadastroCliente::cleanup()
{
    Relogio::liberar();
}

std::unique_ptr<TelaConta> TstCadastroCliente::abrir()
{
    auto tela = std::make_unique<TelaConta>(nullptr);
    // The login is set before show, here without any login object.
    tela->SetarLogin(nullptr);
    tela->show();
    return tela;
}

int TstCadastroCliente::cliente(const QString &nome)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cliente (nome, fone, celular, email, obscliente, rg, cpf,"
                             " nasc, cadastro) values (:n, '(11)3333-4444', '(11)9.8888-7777', '',"
                             " '', '', '', 0, 0)"));
    q.bindValue(QStringLiteral(":n"), nome);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

int TstCadastroCliente::endereco(int idCliente)
{
    QSqlQuery q;
    // The street and district given here are the texts that gravarConta expects in the screen's
    // labels after the customer is chosen.
    q.prepare(QStringLiteral("insert into endereco (id_cliente, rua, numero, bloco, apto, bairro, cep,"
                             " cidade, estado, bai_nu_sequencial, log_nu_sequencial, id_ruacondo,"
                             " numruacondo, ativo, coord, km) values (:c, 'Rua das Acácias', '10', '',"
                             " '', 'Centro', '19990001', 'Vila Fictícia', 'SP', 7001, :log, 0, '', 1,"
                             " '', -1)"));
    q.bindValue(QStringLiteral(":c"), idCliente);
    q.bindValue(QStringLiteral(":log"), chaveRua(5001));
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// An account sale written directly: the order and its instalments 1..n.
int TstCadastroCliente::venda(int idCliente, int idPedido, const QList<qint64> &datas, double valor)
{
    QSqlQuery q;
    // The order is written with id_endereco 0, so it names no address of the customer.
    q.prepare(QStringLiteral("insert into pedido (id_pedido, id_cliente, id_endereco, total, horario,"
                             " status, pagamento) values (:p, :c, 0, :t, :h, 1, 1)"));
    q.bindValue(QStringLiteral(":p"), idPedido);
    q.bindValue(QStringLiteral(":c"), idCliente);
    // The total is derived from the instalments: two of 25 give 50, which the reprinted booklet
    // shows as R$50.00.
    q.bindValue(QStringLiteral(":t"), valor * datas.size());
    q.bindValue(QStringLiteral(":h"), Relogio::agoraSegundos());
    if (!q.exec())
        return 0;
    // datas counts from 0 and numparcela from 1, so the date at index 2 belongs to instalment 3.
    // Each row starts unpaid, with pago 0.
    for (int k = 0; k < datas.size(); ++k) {
        QSqlQuery p;
        p.prepare(QStringLiteral("insert into parcelamento (id_cliente, id_pedido, parcela, data,"
                                 " pago, numparcela, modopagto) values (:c, :p, :v, :d, 0, :n, 0)"));
        p.bindValue(QStringLiteral(":c"), idCliente);
        p.bindValue(QStringLiteral(":p"), idPedido);
        p.bindValue(QStringLiteral(":v"), valor);
        p.bindValue(QStringLiteral(":d"), datas.at(k));
        p.bindValue(QStringLiteral(":n"), k + 1);
        if (!p.exec())
            return 0;
    }
    return idPedido;
}

// The customer picker, run by "Procurar", answered with a search and "Pedido".
void TstCadastroCliente::escolher(TelaConta *tela, const QString &busca)
{
    ModalDriver driver;
    // The callback runs while the click below is still waiting inside the dialog, so it must be
    // registered before that click.
    driver.responderDialogo([busca](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(busca);
        // The search is called explicitly, so the result does not depend on which signal of the
        // line edit would start it.
        QMetaObject::invokeMethod(w, "SearchData");
        w->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
    });
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_procurar"), Qt::LeftButton);
    // QVERIFY2 leaves only the function it stands in, and does so with a plain return. That is why
    // the helper has to be void, and why a failure here marks the test as failed but lets the
    // caller run on.
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
}

// Fills in the form. An invalid date or an empty valor leaves that input untouched, which recusas
// uses to leave out one input at a time.
void TstCadastroCliente::preencher(TelaConta *tela, const QDate &data, const QString &valor, int parcelas)
{
    if (data.isValid()) {
        auto *cal = filho<QCalendarWidget>(tela, "calendarWidget");
        cal->setSelectedDate(data);
        // setSelectedDate moves the selection but does not emit clicked, so the signal is sent by
        // hand as if the user had clicked the day.
        emit cal->clicked(data);
    }
    if (!valor.isEmpty()) {
        ModalDriver teclado;
        // The value is entered through the keypad dialog that "alterar" opens; its answers are
        // queued before the click.
        responderKeypad(teclado, valor);
        QTest::mouseClick(filho<QPushButton>(tela, "pushButton_alterar"), Qt::LeftButton);
        QVERIFY2(teclado.aguardar() && teclado.ok(), qPrintable(teclado.relatorio()));
    }
    // The spin box accepts 1 to 99, as formulario checks, and would clamp a count outside that
    // range.
    filho<QSpinBox>(tela, "spinBox_numparcelas")->setValue(parcelas);
}

void TstCadastroCliente::vencimentos_data()
{
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QList<qint64>>("esperado");
    QTest::newRow("uma") << QDate(2024, 3, 10) << 1 << QList<qint64>{meiaNoite(2024, 3, 10)};
    // Shows that each date is counted from the first one. 31 January plus one month is cut to 29
    // February, yet the third date is 31 March; counting on from the previous date would give 29
    // March.
    QTest::newRow("fim do mês") << QDate(2024, 1, 31) << 3
                                << QList<qint64>{meiaNoite(2024, 1, 31), meiaNoite(2024, 2, 29),
                                                 meiaNoite(2024, 3, 31)};
    // The month runs past December: 30 November, 30 December, then 30 January of 2025.
    QTest::newRow("virada do ano") << QDate(2024, 11, 30) << 3
                                   << QList<qint64>{meiaNoite(2024, 11, 30), meiaNoite(2024, 12, 30),
                                                    meiaNoite(2025, 1, 30)};
}

void TstCadastroCliente::vencimentos()
{
    QFETCH(QDate, primeiro);
    QFETCH(int, parcelas);
    QFETCH(QList<qint64>, esperado);
    QCOMPARE(vencimentosConta(primeiro, parcelas), esperado);
}

void TstCadastroCliente::formulario()
{
    auto tela = abrir();
    QCOMPARE(tela->size(), QSize(765, 455));
    QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Cliente"));
    QCOMPARE(filho<QSpinBox>(tela.get(), "spinBox_numparcelas")->minimum(), 1);
    QCOMPARE(filho<QSpinBox>(tela.get(), "spinBox_numparcelas")->maximum(), 99);
    QCOMPARE(filho<QPushButton>(tela.get(), "pushButton_apagar")->text(), QStringLiteral("Apagar Venda"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_3")->text(), QStringLiteral("Clique 2x para impressão do carnê"));
    // The bracketed texts are what the labels hold until a customer is chosen and a value typed. A
    // cancelled search leaves the name label empty instead, as semClienteLimpa checks.
    QCOMPARE(filho<QLabel>(tela.get(), "label_nome")->text(), QStringLiteral("[nome]"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_valor")->text(), QStringLiteral("[R$]"));
}

// Follows a whole entry from the search to the booklet: three instalments of 33.33 from 31
// January, checked in the confirmation, in the order, in the instalments, in the list and in the
// text for printing.
void TstCadastroCliente::gravarConta()
{
    auto tela = abrir();
    escolher(tela.get(), QStringLiteral("MARIA"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_nome")->text(), QStringLiteral("MARIA SILVA"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_endereco")->text(), QStringLiteral("Rua das Acácias"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_bairro")->text(), QStringLiteral("Centro"));
    // The last day of a long month is used on purpose for the test's value: its second due date
    // must appear as 29/02/2024 in the question and also in the stored rows.
    preencher(tela.get(), QDate(2024, 1, 31), QStringLiteral("33.33"), 3);
    QCOMPARE(filho<QLabel>(tela.get(), "label_data")->text(), QStringLiteral("Data: 31/01/2024"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_valor")->text(), QStringLiteral("33.33"));

    ModalDriver driver;
    // The answers follow the order of the boxes: "Sim" to the question, then Ok to the success
    // message.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{QStringLiteral("Confirma Parcelas"),
                                            QStringLiteral("Cadastro de conta antiga")}));
    // The question lists the due dates before anything is stored, so the user can refuse them.
    QCOMPARE(driver.textos().at(0),
             QStringLiteral("Valor da parcela: R$33.33\n\nParcelas restantes: 3\n\n"
                            "Vencimento Parcela 1: 31/01/2024\nVencimento Parcela 2: 29/02/2024\n"
                            "Vencimento Parcela 3: 31/03/2024\n"));
    QCOMPARE(driver.textos().at(1), QStringLiteral("Sucesso na gravação de dados!"));

    QCOMPARE(db->contar(QStringLiteral("pedido")), 1);
    QSqlQuery p(QStringLiteral("select id_pedido, total, status, pagamento, obsfinal, user_entrada,"
                               " id_entrada, nickname, id_cliente, id_endereco, horario, limite,"
                               " id_caixa from pedido"));
    QVERIFY(p.next());
    const int id = p.value(0).toInt();
    // 3 x 33.33 = 99.99. It is compared as text, so extra decimals in the stored total would fail
    // too.
    QCOMPARE(p.value(1).toString(), QStringLiteral("99.99"));
    QCOMPARE(p.value(2).toInt(), 1);
    QCOMPARE(p.value(3).toInt(), 1);
    QCOMPARE(p.value(4).toString(), QStringLiteral("Conta antiga"));
    QCOMPARE(p.value(5).toString(), QStringLiteral("caio"));
    QCOMPARE(p.value(6).toInt(), 3);
    QCOMPARE(p.value(7).toString(), QStringLiteral("Caixa 1"));
    // The order must carry the address found for the chosen customer, not just the customer's id.
    QCOMPARE(p.value(8).toInt(), maria);
    QCOMPARE(p.value(9).toInt(), enderecoMaria);
    // Entry time and limit are both the fixed clock's time, which does not advance between saving
    // and this comparison.
    QCOMPARE(p.value(10).toLongLong(), Relogio::agoraSegundos());
    QCOMPARE(p.value(11).toLongLong(), Relogio::agoraSegundos());
    QCOMPARE(p.value(12).toInt(), 0);

    // Rounding in the query keeps the comparison with 33.33 independent of how the column stores
    // the fraction. The order by makes row k instalment k.
    QSqlQuery parc(QStringLiteral("select numparcela, data, round(parcela, 2), pago, id_pedido, id_cliente,"
                                  " modopagto from parcelamento order by numparcela"));
    const QList<qint64> datas = {meiaNoite(2024, 1, 31), meiaNoite(2024, 2, 29), meiaNoite(2024, 3, 31)};
    for (int k = 1; k <= 3; ++k) {
        QVERIFY(parc.next());
        QCOMPARE(parc.value(0).toInt(), k);
        QCOMPARE(parc.value(1).toLongLong(), datas.at(k - 1));
        QCOMPARE(parc.value(2).toDouble(), 33.33);
        QCOMPARE(parc.value(3).toInt(), 0);
        QCOMPARE(parc.value(4).toInt(), id);
        QCOMPARE(parc.value(5).toInt(), maria);
        QCOMPARE(parc.value(6).toInt(), 0);
    }
    // Nothing follows the third row: no extra instalment was written.
    QVERIFY(!parc.next());

    // The list already shows the new instalments without another search, so it was read again
    // after saving.
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_cliente")->model()->rowCount(), 3);
    QCOMPARE(tela->impressos.size(), 1);
    QVERIFY(tela->impressos.first().startsWith(QStringLiteral("Pizzaria Teste\n\nCliente: MARIA SILVA\n")));
    // The booklet shows the total of the sale and the position of the instalment, here 1/3, with
    // the id that the database gave to the order.
    QVERIFY(tela->impressos.first().contains(
        QStringLiteral("Pedido: %1   Valor: R$99.99    Parcela: 1/3\n\n").arg(id)));
}

void TstCadastroCliente::naoNadaGrava()
{
    auto tela = abrir();
    escolher(tela.get(), QStringLiteral("MARIA"));
    preencher(tela.get(), QDate(2024, 2, 10), QStringLiteral("50"), 2);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // A single title means that neither a success nor an error message followed the refusal.
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Confirma Parcelas")});
    QCOMPARE(db->contar(QStringLiteral("pedido")), 0);
    QCOMPARE(db->contar(QStringLiteral("parcelamento")), 0);
    QVERIFY(tela->impressos.isEmpty());
    // No transaction was left open on the connection.
    QVERIFY(QSqlDatabase::database().transaction());
    // Ends the transaction opened just above as a probe, so that the shared connection is free for
    // the next test.
    QVERIFY(QSqlDatabase::database().rollback());
}

void TstCadastroCliente::falhaDesfaz()
{
    GatilhosFalha gatilho(*db);
    // Inserts into parcelamento are made to fail while those into pedido still work. An order left
    // without instalments would therefore show up in the counts below.
    QVERIFY(gatilho.criar(QStringLiteral("parcelamento"), QStringLiteral("before insert")));
    auto tela = abrir();
    escolher(tela.get(), QStringLiteral("MARIA"));
    preencher(tela.get(), QDate(2024, 2, 10), QStringLiteral("50"), 2);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The first box is the confirmation, so the outcome is read from the last one.
    QCOMPARE(driver.titulos().last(), QStringLiteral("Cadastro de conta antiga"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    // Zero orders is the point of the test: order and instalments are stored together or not at
    // all.
    QCOMPARE(db->contar(QStringLiteral("pedido")), 0);
    QCOMPARE(db->contar(QStringLiteral("parcelamento")), 0);
    QVERIFY(tela->impressos.isEmpty());
}

// Each row leaves out exactly one of the three inputs, so the message can come from that check
// alone.
void TstCadastroCliente::recusas_data()
{
    QTest::addColumn<bool>("comCliente");
    QTest::addColumn<bool>("comData");
    QTest::addColumn<bool>("comValor");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem cliente") << false << true << true << "Cadastro não encontrado"
                                 << "Favor Selecionar Cadastro";
    QTest::newRow("sem data") << true << false << true << "Data não selecionada"
                              << "Favor Selecionar Data de vencimento";
    QTest::newRow("sem valor") << true << true << false << "Valor da Parcela"
                               << "Favor digitar valor da parcela";
}

void TstCadastroCliente::recusas()
{
    QFETCH(bool, comCliente);
    QFETCH(bool, comData);
    QFETCH(bool, comValor);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    auto tela = abrir();
    if (comCliente)
        escolher(tela.get(), QStringLiteral("MARIA"));
    // The calendar shows today selected; only a click sets the due date.
    preencher(tela.get(), comData ? QDate(2024, 2, 10) : QDate(), comValor ? QStringLiteral("10") : QString(), 2);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_ok"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The full lists are compared, so the refusal must be the only box: the confirmation of the
    // instalments is not reached.
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    QCOMPARE(db->contar(QStringLiteral("pedido")), 0);
}

void TstCadastroCliente::semClienteLimpa()
{
    // Gives the list a row to lose; with an empty list the final check would prove nothing.
    venda(maria, 500, {meiaNoite(2024, 2, 1)}, 10);
    auto tela = abrir();
    escolher(tela.get(), QStringLiteral("MARIA"));
    auto *lista = filho<QTableView>(tela.get(), "tableView_cliente");
    QCOMPARE(lista->model()->rowCount(), 1);
    // The picker closed with Escape: no customer.
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_procurar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(filho<QLabel>(tela.get(), "label_nome")->text(), QString());
    QCOMPARE(filho<QLabel>(tela.get(), "label_bairro")->text(), QString());
    // The rows of the previous customer must go along with the labels, or the list would show
    // sales that belong to nobody on the screen.
    QCOMPARE(lista->model()->rowCount(), 0);
}

void TstCadastroCliente::carne_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QList<int>>("pagos");
    QTest::addColumn<QString>("esperado");
    const QString traco = QString(75, QLatin1Char('-'));
    // Builds the expected text of one instalment. The chained arg calls fill the lowest numbered
    // place left: numero goes to %1 and k to %2, then the last call fills %3 and %4 together. The
    // due date has a two-digit year here, unlike the confirmation, which uses four digits.
    auto bloco = [&](const QString &numero, int k, const QString &venc) {
        return QStringLiteral("Cliente: MARIA SILVA\nPedido: %1   Valor: R$99.99    Parcela: %2/3\n\n"
                              "Vencimento: %3\n\nValor/Parcela: R$ 33.33\n\n%4\n\n")
            .arg(numero).arg(k).arg(venc, traco);
    };
    QTest::newRow("todas") << "123456" << QList<int>{0, 0, 0}
                           << QStringLiteral("Loja\n\n") + bloco("123456", 1, "31/01/24")
                                  + bloco("123456", 2, "29/02/24") + bloco("123456", 3, "31/03/24");
    // A paid instalment is skipped but still counted: the booklet begins at 2/3 and not at 1/2.
    QTest::newRow("primeira paga") << "23456" << QList<int>{1, 0, 0}
                                   << QStringLiteral("Loja\n\n") + bloco("23456", 2, "29/02/24")
                                          + bloco("23456", 3, "31/03/24");
    // With nothing left to pay, the text is the shop name and its blank line, not an empty string.
    QTest::newRow("todas pagas") << "23456" << QList<int>{1, 1, 1} << QStringLiteral("Loja\n\n");
}

void TstCadastroCliente::carne()
{
    QFETCH(QString, numero);
    QFETCH(QList<int>, pagos);
    QFETCH(QString, esperado);
    QStandardItemModel parcelas;
    const QList<qint64> datas = {meiaNoite(2024, 1, 31), meiaNoite(2024, 2, 29), meiaNoite(2024, 3, 31)};
    // The column order is what textoCarne relies on: number, value, due date in seconds, paid
    // flag, customer name and total of the sale. The model takes ownership of the items.
    for (int k = 0; k < 3; ++k)
        parcelas.appendRow({new QStandardItem(QString::number(k + 1)), new QStandardItem(QStringLiteral("33.33")),
                            new QStandardItem(QString::number(datas.at(k))),
                            new QStandardItem(QString::number(pagos.at(k))),
                            new QStandardItem(QStringLiteral("MARIA SILVA")),
                            new QStandardItem(QStringLiteral("99.99"))});
    QCOMPARE(textoCarne(QStringLiteral("Loja"), numero, &parcelas), esperado);
}

void TstCadastroCliente::reimpressao()
{
    // Two instalments of 25 under a six-digit order number. The booklet is expected to show 23456,
    // while carne shows that textoCarne prints a six-digit number unchanged, so the number is
    // shortened before it gets there.
    QVERIFY(venda(maria, 123456, {meiaNoite(2024, 1, 31), meiaNoite(2024, 2, 29)}, 25) > 0);
    // The address row of the sale is gone: the booklet still finds the debtor.
    QVERIFY(db->exec(QStringLiteral("update pedido set id_endereco=999999")));
    auto tela = abrir();
    escolher(tela.get(), QStringLiteral("MARIA"));
    auto *lista = filho<QTableView>(tela.get(), "tableView_cliente");
    QCOMPARE(lista->model()->rowCount(), 2);

    // The signal below carries a valid index, yet the screen must refuse. What counts is the
    // selection in the list, not the index of the double click.
    lista->clearSelection();
    ModalDriver nenhum;
    nenhum.responder(QMessageBox::Ok);
    QMetaObject::invokeMethod(lista, "doubleClicked", Q_ARG(QModelIndex, lista->model()->index(0, 1)));
    QVERIFY2(nenhum.aguardar() && nenhum.ok(), qPrintable(nenhum.relatorio()));
    QCOMPARE(nenhum.titulos(), QStringList{QStringLiteral("Impressão de Carnê")});
    QCOMPARE(nenhum.textos(), QStringList{QStringLiteral("Favor Selecionar um Pedido!")});

    // Two selected rows are refused as well, with one message box and nothing printed.
    lista->selectAll();
    ModalDriver varios;
    varios.responder(QMessageBox::Ok);
    QMetaObject::invokeMethod(lista, "doubleClicked", Q_ARG(QModelIndex, lista->model()->index(0, 1)));
    QVERIFY2(varios.aguardar() && varios.ok(), qPrintable(varios.relatorio()));
    QVERIFY(tela->impressos.isEmpty());

    // One selected row is accepted. The click sets the selection, and the signal then starts the
    // printing.
    clicar(lista, 1, 1);
    QMetaObject::invokeMethod(lista, "doubleClicked", Q_ARG(QModelIndex, lista->model()->index(1, 1)));
    QCOMPARE(tela->impressos.size(), 1);
    QVERIFY(tela->impressos.first().contains(QStringLiteral("Pedido: 23456   Valor: R$50.00    Parcela: 2/2")));
    // Reprinting only reads: the two instalments are still there and none was added.
    QCOMPARE(db->contar(QStringLiteral("parcelamento")), 2);
}

void TstCadastroCliente::apagarVenda()
{
    const QList<qint64> datas = {meiaNoite(2024, 2, 1), meiaNoite(2024, 3, 1), meiaNoite(2024, 4, 1)};
    // Two sales with three instalments each and the same due dates give the six rows expected
    // below, with different values to keep them apart.
    venda(maria, 700, datas, 10);
    venda(maria, 701, datas, 20);
    auto tela = abrir();
    escolher(tela.get(), QStringLiteral("MARIA"));
    auto *lista = filho<QTableView>(tela.get(), "tableView_cliente");
    QCOMPARE(lista->model()->rowCount(), 6);
    // Column 3 holds the order number. Both sales share their due dates, so the position of sale
    // 700 is looked up and not assumed. The loop needs such a row to exist, which the count of six
    // before it supports.
    int linha = 0;
    while (lista->model()->index(linha, 3).data().toInt() != 700)
        ++linha;
    clicar(lista, linha, 1);

    // Another station takes the payment of one of them meanwhile.
    const QString outra = db->abrirOutraConexao(QStringLiteral("outra_estacao"));
    // The update goes through a second connection, so the screen's list still shows instalment 3
    // as open when the deletion starts.
    QSqlQuery paga(QSqlDatabase::database(outra));
    QVERIFY(paga.exec(QStringLiteral("update parcelamento set pago=1 where id_pedido=700 and numparcela=3")));

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Apagar")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Confirma apagar venda 700")});
    // Of three instalments the two unpaid ones are gone and the one paid meanwhile stays. The
    // delete therefore checks the payment in the database and not in the list on the screen.
    QCOMPARE(db->contar(QStringLiteral("parcelamento"), QStringLiteral("id_pedido=700")), 1);
    QCOMPARE(db->contar(QStringLiteral("parcelamento"), QStringLiteral("id_pedido=700 and pago=1")), 1);
    QCOMPARE(db->contar(QStringLiteral("parcelamento"), QStringLiteral("id_pedido=701")), 3);
    // The order row must remain, since the paid instalment still refers to it.
    QCOMPARE(db->contar(QStringLiteral("pedido"), QStringLiteral("id_pedido=700")), 1);
    // From six rows to three: sale 701 alone is listed, and the paid instalment of 700 is no
    // longer shown although it exists.
    QCOMPARE(lista->model()->rowCount(), 3);

    // "Não" deletes nothing.
    clicar(lista, 0, 1);
    ModalDriver nao;
    nao.responderTexto(QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(nao.aguardar() && nao.ok(), qPrintable(nao.relatorio()));
    QCOMPARE(db->contar(QStringLiteral("parcelamento"), QStringLiteral("id_pedido=701")), 3);

    // A failing delete keeps every row and says so.
    GatilhosFalha gatilho(*db);
    // From here on, deleting an instalment fails in the database. The row chosen for the "Não"
    // case is not clicked again, so the next press of the button relies on that selection still
    // standing.
    QVERIFY(gatilho.criar(QStringLiteral("parcelamento"), QStringLiteral("before delete")));
    ModalDriver falha;
    falha.responderTexto(QStringLiteral("Sim"));
    falha.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_apagar"), Qt::LeftButton);
    QVERIFY2(falha.aguardar() && falha.ok(), qPrintable(falha.relatorio()));
    // The confirmation comes first, so the error is the last box recorded.
    QCOMPARE(falha.titulos().last(), QStringLiteral("Apagar"));
    QCOMPARE(falha.textos().last(), QStringLiteral("Erro na gravação de dados!"));
    QCOMPARE(db->contar(QStringLiteral("parcelamento"), QStringLiteral("id_pedido=701")), 3);
}

void TstCadastroCliente::cores()
{
    venda(maria, 800, {meiaNoite(2024, 1, 14)}, 10);   // due yesterday
    venda(maria, 801, {meiaNoite(2024, 1, 15)}, 10);   // due today
    auto tela = abrir();
    escolher(tela.get(), QStringLiteral("MARIA"));
    auto *lista = filho<QTableView>(tela.get(), "tableView_cliente");
    QCOMPARE(lista->model()->rowCount(), 2);
    // qobject_cast gives null for any other type, so these lines check the class of each delegate.
    // Columns 0, 4 and 5 have their own delegates, which take precedence over the one set for the
    // whole view.
    QVERIFY(qobject_cast<ColorDeadLineDelegate *>(lista->itemDelegate()));
    QVERIFY(qobject_cast<DateFormatDelegate *>(lista->itemDelegateForColumn(0)));
    QVERIFY(qobject_cast<DateFormatDelegate *>(lista->itemDelegateForColumn(4)));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(lista->itemDelegateForColumn(5)));
    QVERIFY(lista->isColumnHidden(6));
    QVERIFY(!lista->isColumnHidden(7) && !lista->isColumnHidden(8));
    const QStringList titulos = {"Vencimento", "Parcela", "Nome", "Venda", "Data da Venda", "Valor (R$)"};
    // The six visible titles are checked in order, which also fixes the column numbers that other
    // tests use, such as 3 for the sale.
    for (int c = 0; c < titulos.size(); ++c)
        QCOMPARE(lista->model()->headerData(c, Qt::Horizontal).toString(), titulos.at(c));

    // Takes a picture of the list as painted, so the colours are checked as the user would see
    // them and not as model data.
    const QImage imagem = lista->viewport()->grab().toImage();
    // visualRect uses viewport coordinates, the same origin as the picture. The sample lies two
    // pixels inside the top left corner of the cell, away from the grid line and from text further
    // in.
    auto cor = [&](int linha) {
        const QRect r = lista->visualRect(lista->model()->index(linha, 3));
        return imagem.pixelColor(r.left() + 2, r.top() + 2);
    };
    // The row order is not assumed: if sale 800 is not in row 0 it must be in row 1, and 1 - ontem
    // gives the other row.
    const int ontem = lista->model()->index(0, 3).data().toInt() == 800 ? 0 : 1;
    QCOMPARE(cor(ontem), QColor(QStringLiteral("red")));
    // The clock stands at 10:00, so the due time at midnight of the same day has already passed;
    // still, an instalment due today must not be red.
    QCOMPARE(cor(1 - ontem), QColor(QStringLiteral("lightgreen")));
}

// As the test class lives in this .cpp, its moc output is included below it, after the full class
// declaration.
QTEST_MAIN(TstCadastroCliente)
#include "tst_cadastrocliente.moc"
