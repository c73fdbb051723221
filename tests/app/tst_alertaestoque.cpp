/*
 * Checks the low-stock alert at two levels: textosAlertaEstoque() on its own, as a formatter of
 * ready-made lines, and EnviarAlertaEstoque() on a real window, with a local server recording the
 * Telegram requests. The second kind has a fixed order: linhasAbaixo() inserts stock, construir()
 * builds the window, criarBot() creates the bot, the request log is emptied, and only then is the
 * alert sent. Settings, clock and token are put back before each test.
 */
#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "stock/alertaestoque.h"
#include "support/estoquefixture.h"
#include "support/modaldriver.h"
#include "support/servidortelegram.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The daily low-stock alert: the managers' chats get the rows of the watched
// category below their optimum, at most 30 lines a message.
class TstAlertaEstoque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void textos_data();
    void textos();
    void trintaEUmaLinhas();
    void trintaLinhas();
    void desligado_data();
    void desligado();
    void semBot();

private:
    std::unique_ptr<Principal> construir();
    void linhasAbaixo(int n);

    TestDatabase *m_db = nullptr;
    QTemporaryDir *m_pasta = nullptr;
    // Working directory at the start, restored before the temporary one is deleted.
    QString m_pastaOriginal;
    ServidorTelegram *m_api = nullptr;
};

void TstAlertaEstoque::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    Estacao::definirNomeHost(QStringLiteral("caixa-alerta"));
    m_pastaOriginal = QDir::currentPath();
    m_pasta = new QTemporaryDir;
    QVERIFY(m_pasta->isValid());
    // The run works inside a temporary directory, so files written by relative path do not land in
    // the caller's folder.
    QVERIFY(QDir::setCurrent(m_pasta->path()));
    m_api = new ServidorTelegram;
    QVERIFY(m_api->ok());
    m_api->definirAmbiente();
}

void TstAlertaEstoque::cleanupTestCase()
{
    delete m_api;
    // Leave the folder before deleting it; Windows refuses to remove the current directory of a
    // process.
    QDir::setCurrent(m_pastaOriginal);
    delete m_pasta;
    delete m_db;
    Estacao::definirNomeHost(QString());
}

void TstAlertaEstoque::init()
{
    QString erro;
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    QVERIFY2(carregarEstoqueFicticio(&erro), qPrintable(erro));
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // Tag 32 holds 4, the id_tipo that linhasAbaixo() gives its items, and a non-zero tag 31
    // switches the alert on. Stock row 2 is removed so that the exact counts below depend on the
    // inserted rows alone.
    QVERIFY(m_db->exec({QStringLiteral("delete from config where tag in (31, 32)"),
                        QStringLiteral("insert into config (tag, valor) values (31, '2'), (32, '4')"),
                        QStringLiteral("delete from estoque where id_estoque=2")}));
    // The date is printed in the message, so the tests need a fixed day: 15/06/2024.
    Relogio::fixar(QDateTime(QDate(2024, 6, 15), QTime(8, 0)));
    gTokenTelegram = QStringLiteral("tok");
    gIdUsuario = 1;
    gTipoUsuario = 1;
    m_api->limpar();
}

void TstAlertaEstoque::cleanup()
{
    Relogio::liberar();
    gTokenTelegram.clear();
}

std::unique_ptr<Principal> TstAlertaEstoque::construir()
{
    ModalDriver driver;
    std::unique_ptr<Principal> p(new Principal);
    // With the timers stopped, no periodic work runs between the steps of a test, and the requests
    // counted come from its own calls.
    EstadoPrincipal(*p).timerSpooler().stop();
    EstadoPrincipal(*p).timerTarefas().stop();
    EstadoPrincipal(*p).timerTx().stop();
    // The lambda gives QVERIFY2 a void function to return from; after a failure the window is
    // still handed back.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    // The start-up reads the store's token from the settings (none here).
    gTokenTelegram = QStringLiteral("tok");
    return p;
}

// `n` rows of category Insumos below their optimum, named "Insumo 01", ...
// and one at its optimum.
void TstAlertaEstoque::linhasAbaixo(int n)
{
    QStringList itens;
    QStringList precos;
    QStringList estoque;
    // Runs to n + 1 because the last row is the one at its optimum.
    for (int i = 1; i <= n + 1; ++i) {
        // The number is padded to two digits: i = 1 gives (101,'Insumo 01','',4,'255').
        itens << QStringLiteral("(%1,'Insumo %2','',4,'255')").arg(100 + i).arg(i, 2, 10, QLatin1Char('0'));
        // Item, price and stock row share one id, 100 + i, so the three tables join without a
        // lookup.
        precos << QStringLiteral("(%1,%1,4,'I%1',1,1)").arg(100 + i);
        // Minimum 1, optimum 5, quantity 2 or 5. A quantity of 2 is above the minimum and must
        // still be reported, which shows that the optimum is the limit. For n = 31, row 31 has 2
        // and row 32 has 5.
        estoque << QStringLiteral("(%1,%1,1,%2,%3)").arg(100 + i).arg(5).arg(i <= n ? 2 : 5);
    }
    // Items go in first, then prices, then stock, since each table refers to the one before it.
    QVERIFY(m_db->exec({QStringLiteral("insert into item (id_item, item_nome, item_descricao, id_tipo, cean)"
                                       " values ") + itens.join(QLatin1Char(',')),
                        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo)"
                                       " values ") + precos.join(QLatin1Char(',')),
                        QStringLiteral("insert into estoque (id_estoque, id_preco, qmin, qopt, quant)"
                                       " values ") + estoque.join(QLatin1Char(','))}));
}

void TstAlertaEstoque::textos_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("partes");
    // No lines means no message at all, not a lone heading. Otherwise the parts are the lines
    // divided by 30, rounded up: 61 lines give 3.
    QTest::newRow("nenhuma") << 0 << 0;
    QTest::newRow("uma") << 1 << 1;
    QTest::newRow("trinta") << 30 << 1;
    QTest::newRow("trinta e uma") << 31 << 2;
    QTest::newRow("sessenta e uma") << 61 << 3;
}

void TstAlertaEstoque::textos()
{
    QFETCH(int, linhas);
    QFETCH(int, partes);
    QList<LinhaAlertaEstoque> l;
    for (int i = 0; i < linhas; ++i)
        l.append({QStringLiteral("Item %1").arg(i + 1), QStringLiteral("1.000"), QStringLiteral("5.000")});
    const QStringList textos = textosAlertaEstoque(l, QDate(2024, 6, 15));
    QCOMPARE(textos.size(), partes);
    // The checks below read the first text, which an empty list does not have.
    if (partes == 0)
        return;
    QVERIFY(textos.first().startsWith(QStringLiteral("Itens com quantidade abaixo do programado\nData: 15/06/2024\n"
                                                     "Item|quant|limite\n1-Item 1 1.000 5.000\n")));
    for (int p = 0; p < partes; ++p) {
        // Each line ends in a line break, and the first part has three more for its heading. With
        // 61 lines the parts hold 30, 30 and 1.
        QCOMPARE(textos.at(p).count(QLatin1Char('\n')) - (p == 0 ? 3 : 0), qMin(30, linhas - 30 * p));
        // Numbering runs on across the parts: the second begins with "31-Item 31 " and has no
        // heading.
        if (p > 0)
            QVERIFY(textos.at(p).startsWith(QStringLiteral("%1-Item %1 ").arg(30 * p + 1)));
    }
}

void TstAlertaEstoque::trintaEUmaLinhas()
{
    linhasAbaixo(31);
    auto p = construir();
    EstadoPrincipal(*p).criarBot();
    QVERIFY(EstadoPrincipal(*p).bot());
    // Drops whatever was requested while the bot was created, so that the count starts at the
    // alert.
    m_api->limpar();
    p->EnviarAlertaEstoque();
    const auto envios = m_api->requisicoes(QStringLiteral("sendMessage"));
    // Ana (111), Bia (222) and Eva (555): active managers with a chat.
    QCOMPARE(envios.size(), 6);
    QStringList chats;
    for (const auto &r : envios) {
        QCOMPARE(r.verbo, QByteArray("POST"));
        chats << r.parametros.value(QStringLiteral("chat_id"));
        // Optional parameters must be left out of the request, not sent empty.
        for (const char *chave : {"parse_mode", "disable_web_page_preview", "reply_to_message_id", "reply_markup"})
            QVERIFY2(!r.parametros.contains(QLatin1String(chave)), chave);
    }
    // A chat gets both of its parts before the next chat is served, so the numbering arrives in
    // order.
    QCOMPARE(chats, (QStringList{"111", "111", "222", "222", "555", "555"}));
    const auto mensagens = m_api->mensagens();
    QVERIFY(mensagens.at(0).texto.startsWith(
        QStringLiteral("Itens com quantidade abaixo do programado\nData: 15/06/2024\nItem|quant|limite\n1-")));
    // Three heading lines and 30 rows; row 31 is alone in the second part.
    QCOMPARE(mensagens.at(0).texto.count(QLatin1Char('\n')), 33);
    QVERIFY(mensagens.at(0).texto.contains(QStringLiteral(" 2.000 5.000\n")));
    QVERIFY(mensagens.at(1).texto.startsWith(QStringLiteral("31-")));
    QCOMPARE(mensagens.at(1).texto.count(QLatin1Char('\n')), 1);
    // The row at its optimum is not listed.
    for (const auto &m : mensagens)
        QVERIFY(!m.texto.contains(QStringLiteral("Insumo 32")));
}

void TstAlertaEstoque::trintaLinhas()
{
    linhasAbaixo(30);
    auto p = construir();
    EstadoPrincipal(*p).criarBot();
    m_api->limpar();
    p->EnviarAlertaEstoque();
    // Exactly 30 rows still fit in one message, so each of the three chats gets one request.
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 3);
}

void TstAlertaEstoque::desligado_data()
{
    QTest::addColumn<QString>("tag31");
    QTest::addColumn<QString>("tag32");
    QTest::newRow("alerta desligado") << "0" << "4";
    QTest::newRow("sem categoria") << "2" << "0";
    QTest::newRow("sem ajustes") << "" << "";
}

void TstAlertaEstoque::desligado()
{
    QFETCH(QString, tag31);
    QFETCH(QString, tag32);
    // Removes the settings made by init(). When tag31 is empty nothing replaces them, which is the
    // case of a store that never saved any.
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag in (31, 32)")));
    if (!tag31.isEmpty()) {
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (31, '%1'), (32, '%2')")
                               .arg(tag31, tag32)));
    }
    linhasAbaixo(3);
    auto p = construir();
    EstadoPrincipal(*p).criarBot();
    m_api->limpar();
    p->EnviarAlertaEstoque();
    // Bot and low stock are both present, so the silence can only come from the settings.
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 0);
}

void TstAlertaEstoque::semBot()
{
    linhasAbaixo(3);
    auto p = construir();
    // criarBot() was not called, so the window has a token but no bot. The alert must then return
    // without sending anything.
    QVERIFY(!EstadoPrincipal(*p).bot());
    p->EnviarAlertaEstoque();
    QCOMPARE(m_api->requisicoes(QStringLiteral("sendMessage")).size(), 0);
}

QTEST_MAIN(TstAlertaEstoque)
#include "tst_alertaestoque.moc"
