// The item id check's report and the happy-hour price push dialog, against
// a local stand-in of the online service and the made-up catalogue.

#include "core/globais.h"
#include "online/atualizahh.h"
#include "online/checkid.h"
#include "support/cardapiomontagem.h"
#include "support/filho.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace {

QJsonObject online(const QString &id, const QString &nome)
{
    return {{"id", id}, {"nome_item", nome}};
}

// The report when there is nothing to list. The headings and end marks stay, and the third section
// keeps its extra blank line. relatorio and semLista both compare with this text.
const QString kVazio = QStringLiteral(
    "Itens Online com ID em BRANCO:\n**********FIM**********\n"
    "\nItens Online com ID DUPLICADOS:\n**********FIM**********\n"
    "\nItens Online com ID não encontrado ou definição local incorreta:\n\n**********FIM**********\n");

} // namespace

// The database is filled once and shared by the tests, while the server is new for each of them.
// happyHour rewrites the promocao table, so no other test should count on what it holds.
class TstCheckId : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void relatorio();
    void semLista_data();
    void semLista();
    void formulario();
    void happyHour_data();
    void happyHour();
    void happyHourCancelar();

private:
    QString checar();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServidorHttp> m_servidor;
};

void TstCheckId::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    // A failure in initTestCase stops all the tests, which is wanted here: the expected report
    // quotes names from this catalogue.
    QVERIFY2(carregarCardapioMontagem(&erro), qPrintable(erro));
}

void TstCheckId::init()
{
    m_servidor.reset(new ServidorHttp);
    QVERIFY(m_servidor->ok());
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    // The dialogs are created without a store argument. This global has to be set before a button
    // is pressed, and it gives the 42 at the end of the path.
    gIdPizzaria = 42;
}

void TstCheckId::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    gIdPizzaria = 0;
    m_servidor.reset();
}

// The text is read right after click(), so the check has to finish inside the click. The result is
// a copy and outlives the dialog.
QString TstCheckId::checar()
{
    CheckID c;
    filho<QPushButton>(&c, "pushButton_checarID")->click();
    return filho<QTextBrowser>(&c, "textBrowser_result")->toPlainText();
}

void TstCheckId::relatorio()
{
    // Ids 10 and 12 match and are not reported, even with spaces around the second name. Id 11
    // differs only in letter case, which counts as a difference. The ids "   " and "" are both
    // blank. Id " 20" is a duplicate of "20" once trimmed, but is looked up locally with its space
    // and so is also not found. The apostrophe in 2'1 has to survive the database search.
    const QJsonArray lista{online("10", "Pizza Calabresa"),   online("   ", "Sem ID"),
                           online("11", "PIZZA MUSSARELA"),    online("12", "  Pizza Chocolate "),
                           online("99", "Fantasma"),           online("20", "Coca-Cola"),
                           online("30", "Borda Catupiry"),     online(" 20", "Coca-Cola Lata"),
                           online("30", "Borda Catupiry"),     online("2'1", "<b>X</b>"),
                           online("", "Vazio")};
    m_servidor->rota("GET", "/apps/leritens/42", 200, QJsonDocument(lista).toJson());
    CheckID c;
    filho<QPushButton>(&c, "pushButton_checarID")->click();
    QTextBrowser *texto = filho<QTextBrowser>(&c, "textBrowser_result");
    // All members of a duplicate group are listed, in the order of the online list. Ids are
    // printed untrimmed, which gives the two spaces before the last 20.
    QCOMPARE(texto->toPlainText(),
             QStringLiteral("Itens Online com ID em BRANCO:\n"
                            "Item:Sem ID\n"
                            "Item:Vazio\n"
                            "**********FIM**********\n"
                            "\nItens Online com ID DUPLICADOS:\n"
                            "Item:Coca-Cola 20\n"
                            "Item:Borda Catupiry 30\n"
                            "Item:Coca-Cola Lata  20\n"
                            "Item:Borda Catupiry 30\n"
                            "**********FIM**********\n"
                            "\nItens Online com ID não encontrado ou definição local incorreta:\n\n"
                            "ID Item local: 11\n"
                            "Definição local: Pizza Mussarela\n"
                            "Definição online: PIZZA MUSSARELA\n\n"
                            "Item local não encontrado: 99\n"
                            "Definição online: Fantasma\n\n"
                            "Item local não encontrado:  20\n"
                            "Definição online: Coca-Cola Lata\n\n"
                            "ID Item local: 2'1\n"
                            "Definição local: Suco D'Uva\n"
                            "Definição online: <b>X</b>\n\n"
                            "**********FIM**********\n"));
    // The name contains tags and must be shown as typed. Inserted unescaped, it would turn bold
    // and the tags would vanish from the plain text.
    QVERIFY(texto->toHtml().contains(QStringLiteral("&lt;b&gt;X&lt;/b&gt;")));
    QCOMPARE(m_servidor->pedidosEm("GET", "/apps/leritens/42").size(), 1);
    // Each press asks again and replaces the report.
    m_servidor->rota("GET", "/apps/leritens/42", 200, "[]");
    filho<QPushButton>(&c, "pushButton_checarID")->click();
    QCOMPARE(texto->toPlainText(), kVazio);
    QCOMPARE(m_servidor->pedidosEm("GET", "/apps/leritens/42").size(), 2);
}

void TstCheckId::semLista_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("lista vazia") << 200 << QByteArray("[]");
    QTest::newRow("objeto") << 200 << QByteArray(R"({"status": false})");
    // The body is a list that would be reported, since "x" is not the local name of 10. The empty
    // report shows that the HTTP error discarded it.
    QTest::newRow("erro") << 500 << QByteArray(R"([{"id": "10", "nome_item": "x"}])");
}

void TstCheckId::semLista()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    m_servidor->rota("GET", "/apps/leritens/42", status, corpo);
    QCOMPARE(checar(), kVazio);
}

void TstCheckId::formulario()
{
    CheckID c;
    QCOMPARE(c.windowTitle(), QStringLiteral("Checar ID Local e Online"));
    QCOMPARE(c.size(), QSize(549, 422));
    QCOMPARE(filho<QPushButton>(&c, "pushButton_checarID")->text(), QStringLiteral("Checar ID"));
    // Opening the dialog sends nothing; the list is requested when the button is pressed.
    QVERIFY(m_servidor->pedidos().isEmpty());

    AtualizaHH a;
    QCOMPARE(a.size(), QSize(519, 186));
    QCOMPARE(filho<QLabel>(&a, "label")->text(), QStringLiteral("Atualiza  Pratolivre com valores Promocionais?"));
    QCOMPARE(filho<QLabel>(&a, "label")->font().pointSize(), 14);
    QCOMPARE(filho<QPushButton>(&a, "pushButton_ok")->text(), QStringLiteral("Ok"));
    QCOMPARE(filho<QPushButton>(&a, "pushButton_cancel")->text(), QStringLiteral("Cancelar"));
    QCOMPARE(filho<QProgressBar>(&a, "progressBar")->value(), 0);
}

// barra holds the values the progress bar announces. They follow the position in the list, not the
// number of successes: with three promotions 1/3 gives 33, 2/3 gives 66 and 3/3 gives 100. A
// refused one is skipped, so a refusal in second place gives 33 and 100, and one in last place
// leaves the bar at 66.
void TstCheckId::happyHour_data()
{
    QTest::addColumn<int>("promocoes");
    QTest::addColumn<QList<QByteArray>>("respostas");
    QTest::addColumn<QList<int>>("barra");
    const QByteArray ok(R"({"status": true})");
    const QByteArray nao(R"({"status": false})");
    QTest::newRow("três enviadas") << 3 << QList<QByteArray>{ok} << QList<int>{33, 66, 100};
    QTest::newRow("segunda recusada") << 3 << QList<QByteArray>{ok, nao, ok} << QList<int>{33, 100};
    QTest::newRow("última recusada") << 3 << QList<QByteArray>{ok, ok, nao} << QList<int>{33, 66};
    QTest::newRow("nenhuma") << 0 << QList<QByteArray>{ok} << QList<int>();
}

void TstCheckId::happyHour()
{
    QFETCH(int, promocoes);
    QFETCH(QList<QByteArray>, respostas);
    QFETCH(QList<int>, barra);
    // The database is shared, so promotions from the previous row have to go first.
    QVERIFY(m_db->exec(QStringLiteral("delete from promocao")));
    for (int preco = 1; preco <= promocoes; ++preco)
        QVERIFY(m_db->exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate,"
                                          " endDate, diaSemana, preco) values (%1, 2, 0, 0, 0, 127, 0)")
                               .arg(preco)));
    // A quantity promotion is not a happy hour.
    QVERIFY(m_db->exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate,"
                                      " endDate, diaSemana, preco) values (5, 1, 2, 0, 0, 127, 5)")));
    QList<ServidorHttp::Resposta> lista;
    for (const QByteArray &r : respostas) {
        ServidorHttp::Resposta resposta;
        resposta.corpo = r;
        lista << resposta;
    }
    // Replies are used in order and the last one repeats, so a single ok serves all three
    // promotions.
    m_servidor->rota("PUT", "/itens/pricebypdv", lista);
    AtualizaHH a;
    a.show();
    // Attached just before the click, so values set while the dialog was being built are not
    // counted.
    QSignalSpy valores(filho<QProgressBar>(&a, "progressBar"), &QProgressBar::valueChanged);
    filho<QPushButton>(&a, "pushButton_ok")->click();
    QList<int> vistos;
    for (const QList<QVariant> &v : qAsConst(valores))
        vistos << v.first().toInt();
    QCOMPARE(vistos, barra);
    // A refusal does not end the run: there is one request per happy-hour promotion, and none for
    // the row with price 5.
    QCOMPARE(m_servidor->pedidosEm("PUT", "/itens/pricebypdv").size(), promocoes);
    QCOMPARE(m_servidor->pedidos().size(), promocoes);
    // The dialog closes at the end, even after a refusal or with nothing to send.
    QVERIFY(!a.isVisible());
}

void TstCheckId::happyHourCancelar()
{
    AtualizaHH a;
    a.show();
    filho<QPushButton>(&a, "pushButton_cancel")->click();
    QVERIFY(!a.isVisible());
    // Cancelling closes the dialog without a single request.
    QVERIFY(m_servidor->pedidos().isEmpty());
}

QTEST_MAIN(TstCheckId)
#include "tst_checkid.moc"
