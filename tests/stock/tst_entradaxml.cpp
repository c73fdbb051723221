/*
 * Follows an XML invoice from the file chooser on the goods receipt screen to the rows of entrada,
 * and checks that a document is stored whole or not at all. Each test writes its document to a
 * temporary directory with gravar(), queues the answers to the message boxes and calls importar(),
 * which scripts the file choice and clicks the button. Results are read from the boxes shown and
 * from the table, which holds six entries after each init(). The clock is fixed for the whole
 * class, so stored times and the dates in the questions are predictable.
 */
#include "entradaxml/notasxml.h"
#include "core/relogio.h"
#include "data/atualizacao.h"
#include "stock/entrada.h"
#include "support/colunamodelo.h"
#include "support/escolharoteiro.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// A supplier's XML document becomes pending entries.
class TstEntradaXml : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void nfeDeTresItens();
    void cfeSemNumero();
    void semItens();
    void arquivosRuins_data();
    void arquivosRuins();
    void escolhaCancelada();
    void itemRecusadoDesfazTudo_data();
    void itemRecusadoDesfazTudo();
    void notaRepetida_data();
    void notaRepetida();
    void atualizacaoDeixaEntradasAntigasSemEmitente();

private:
    QString gravar(const QString &nome, const QByteArray &conteudo);
    void importar(Entrada &t, const QString &caminho, ModalDriver &driver);
    // The text shown after a successful import, shared by the tests because they compare the whole
    // message.
    static const QString kSucesso;

    QScopedPointer<TestDatabase> m_db;
    QTemporaryDir m_dir;
    // The moment the application is made to see as now; notaRepetida() steps one day back from it
    // and returns.
    const QDateTime m_agora = QDateTime(QDate(2024, 6, 15), QTime(14, 30));
};

const QString TstEntradaXml::kSucesso = QStringLiteral(
    "Sucesso na leitura de Nota Fiscal XML!\nVerifique se o tamanho dos itens está no código de"
    " referência CEAN");

void TstEntradaXml::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_dir.isValid());
    // Fixed once for all tests. A test that moves the clock has to set it back to m_agora itself,
    // since init() renews only the data.
    Relogio::fixar(m_agora);
}

void TstEntradaXml::cleanupTestCase()
{
    Relogio::liberar();
}

void TstEntradaXml::init()
{
    QString erro;
    QVERIFY2(carregarEstoqueFicticio(&erro), qPrintable(erro));
}

QString TstEntradaXml::gravar(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = m_dir.filePath(nome);
    QFile f(caminho);
    // WriteOnly truncates, so a name can be used twice in one test. The file is closed when f goes
    // out of scope at the return, which puts the bytes on disk before the import opens the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        qWarning("não gravou %s", qPrintable(caminho));
    return caminho;
}

void TstEntradaXml::importar(Entrada &t, const QString &caminho, ModalDriver &driver)
{
    // Has to exist before the click and stay alive through it, since the chooser is opened while
    // the click is handled. An empty path stands for a cancelled choice.
    EscolhaRoteiro escolha({caminho});
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_ajuste_2"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Checked on each import, also for a cancelled or unreadable file: the chooser opens exactly
    // once.
    QCOMPARE(escolha.titulos(), QStringList{"Abrir arquivo XML"});
}

void TstEntradaXml::nfeDeTresItens()
{
    Entrada t;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    importar(t, gravar(QStringLiteral("nfe.xml"), NotasXml::nfe()), driver);
    QCOMPARE(driver.titulos(), QStringList{"Leitura de XML"});
    QCOMPARE(driver.textos(), QStringList{kSucesso});

    QSqlQuery q;
    // Ordered by key, so the rows come in the order in which the items were stored. The last
    // column, data, is at position 17 and is compared apart from the 17 values listed below.
    QVERIFY(q.exec(QStringLiteral(
        "select notafiscal, cean, descricao, round(custo, 2), qtde, ncm, cfop, csosn, orig, piscst,"
        " pisperc, pisvaliq, cofinscst, cofinsperc, cofinsvaliq, qtde_ins, entrada, data"
        " from entrada where notafiscal=4567 order by id_entrada")));
    // The tax amounts fit cost times quantity times rate. First item: 12.34 * 2.5 = 30.85, of
    // which 1.65% is 0.51 and 7.6% is 2.34. Both final zeros say that nothing has been posted yet.
    const QList<QStringList> esperado = {
        {"4567", "CAM12.P.AZUL", "Camiseta azul P", "12.34", "2.5", "61091000", "5102", "102", "0", "1",
         "1.65", "0.51", "1", "7.6", "2.34", "0", "0"},
        {"4567", "CAM12.M.AZUL", "Camiseta azul M", "12.34", "3", "61091000", "5102", "500", "2", "7",
         "0", "0", "7", "0", "0", "0", "0"},
        {"4567", "LAP.01", "Lápis grafite", "0.99", "10", "96091000", "5405", "0", "1", "99", "0.65",
         "0.06", "99", "3", "0.3", "0", "0"}};
    for (const QStringList &linha : esperado) {
        QVERIFY(q.next());
        QStringList lido;
        for (int c = 0; c < linha.size(); ++c) {
            const QVariant v = q.value(c);
            // Numeric columns pass through double so that trailing zeros do not matter: 2.500
            // compares as 2.5. Text columns are taken as they are.
            lido << (v.type() == QVariant::String ? v.toString() : QString::number(v.toDouble()));
        }
        QCOMPARE(lido, linha);
        QCOMPARE(q.value(17).toLongLong(), m_agora.toSecsSinceEpoch());
    }
    // No fourth row: the document gives one entry for each of its three items.
    QVERIFY(!q.next());
    // The issuer's CNPJ, not the buyer's.
    QCOMPARE(m_db->contar(QStringLiteral("entrada"), QStringLiteral("cnpj_emitente='12345678000199'")), 3);
    // Listed on the screen at once.
    const QStringList listadas = textosColuna(*filho<QTableView>(&t, "tableView_entrada")->model(), 4);
    QVERIFY(listadas.contains(QStringLiteral("CAM12.P.AZUL")));
    QVERIFY(listadas.contains(QStringLiteral("LAP.01")));
    // The table now has 6 + 3 = 9 rows and the screen lists 8, so one row is expected to stay off
    // the list.
    QCOMPARE(listadas.size(), 8);
}

void TstEntradaXml::cfeSemNumero()
{
    Entrada t;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    importar(t, gravar(QStringLiteral("cfe.xml"), NotasXml::cfe()), driver);
    QCOMPARE(driver.textos(), QStringList{kSucesso});
    // Without a number in the document the entry gets 0, which is why a repeat cannot be
    // recognised by number.
    QCOMPARE(m_db->valor(QStringLiteral("select notafiscal from entrada where cean='CAF.500'")).toInt(), 0);
    QCOMPARE(m_db->valor(QStringLiteral("select qtde from entrada where cean='CAF.500'")).toDouble(), 1.0);
    QCOMPARE(m_db->valor(QStringLiteral("select csosn from entrada where cean='CAF.500'")).toInt(), 102);
    // A second CF-e is never taken for a repeated document.
    driver.responder(QMessageBox::Ok);
    importar(t, gravar(QStringLiteral("cfe.xml"), NotasXml::cfe()), driver);
    QCOMPARE(m_db->contar(QStringLiteral("entrada"), QStringLiteral("cean='CAF.500'")), 2);
}

void TstEntradaXml::semItens()
{
    Entrada t;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    importar(t, gravar(QStringLiteral("vazia.xml"), NotasXml::semItens()), driver);
    // A document without items still counts as read: the success message appears and the table
    // keeps its six rows.
    QCOMPARE(driver.textos(), QStringList{kSucesso});
    QCOMPARE(m_db->contar(QStringLiteral("entrada")), 6);
}

void TstEntradaXml::arquivosRuins_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("malformado") << true << "Leitura de Arquivo" << "Falha na leitura de arquivo!";
    QTest::newRow("não abre") << false << "Abertura Arquivo" << "Erro na abertura de arquivo!";
}

void TstEntradaXml::arquivosRuins()
{
    QFETCH(bool, existe);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    // The second path lies in a directory that was never created, so opening must fail; the first
    // file opens but cannot be parsed. The two failures have their own title and text.
    const QString caminho = existe ? gravar(QStringLiteral("ruim.xml"), NotasXml::malformado())
                                   : m_dir.filePath(QStringLiteral("nao/existe.xml"));
    Entrada t;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    importar(t, caminho, driver);
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    QCOMPARE(m_db->contar(QStringLiteral("entrada")), 6);
}

void TstEntradaXml::escolhaCancelada()
{
    Entrada t;
    ModalDriver driver;
    importar(t, QString(), driver);
    // Cancelling is not an error: no box is shown and nothing is stored.
    QCOMPARE(driver.registros().size(), 0);
    QCOMPARE(m_db->contar(QStringLiteral("entrada")), 6);
}

// An item the database refuses: nothing of the document is kept, and one box
// says so, with the item (counted from 1) and the reason on one line.
void TstEntradaXml::itemRecusadoDesfazTudo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("segundo item") << "CAM12.M.AZUL" << "Item 2 (Camiseta azul M) recusado: falha";
    QTest::newRow("terceiro item") << "LAP.01" << "Item 3 (Lápis grafite) recusado: falha";
}

void TstEntradaXml::itemRecusadoDesfazTudo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, motivo);
    GatilhosFalha gatilhos(*m_db);
    // The condition limits the trigger to one item, so those before it are accepted first. With
    // LAP.01 two rows have already gone in when the third is refused, and both must disappear.
    QVERIFY(gatilhos.criar(QStringLiteral("entrada"), QStringLiteral("before insert"),
                           QStringLiteral("NEW.cean = '%1'").arg(codigo)));
    Entrada t;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    importar(t, gravar(QStringLiteral("nfe.xml"), NotasXml::nfe()), driver);
    QCOMPARE(driver.titulos(), QStringList{"Leitura de XML"});
    const QString texto = driver.textos().value(0);
    // Compared by its beginning, because the reason passed on from the database may continue after
    // "falha".
    QVERIFY2(texto.startsWith(QStringLiteral("Nota Fiscal não importada: nenhum item foi gravado.\n") + motivo),
             qPrintable(texto));
    // The one line break stands between the two sentences, so the database's reason has to be
    // brought onto a single line.
    QCOMPARE(texto.count(QLatin1Char('\n')), 1);
    QCOMPARE(m_db->contar(QStringLiteral("entrada"), QStringLiteral("notafiscal=4567")), 0);
    QCOMPARE(m_db->contar(QStringLiteral("entrada")), 6);
}

// A document is the same when its number and its issuer are; entries kept
// before the issuer was match by number alone.
void TstEntradaXml::notaRepetida_data()
{
    QTest::addColumn<QByteArray>("primeira");   // imported the day before; empty: none
    QTest::addColumn<QByteArray>("segunda");
    QTest::addColumn<QString>("pergunta");      // empty: none asked
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("nota");
    QTest::addColumn<int>("linhas");            // entries of the number afterwards
    QTest::addColumn<int>("daSegunda");         // of them, with the second document's issuer

    const QByteArray exemplo = NotasXml::nfe();
    const QByteArray outro = NotasXml::nfe("4567", "98765432000110", "Atacado Outro");
    const QString repetida = QStringLiteral(
        "Nota Fiscal 4567 de Distribuidora Exemplo (CNPJ 12.345.678/0001-99) já importada em"
        " 14/06/2024. Importar novamente?");
    // Each import stores three entries. Answering "Não" leaves 3; "Sim" gives 3 + 3 = 6, all from
    // the same issuer; another issuer with the same number is stored without a question, giving 6
    // rows of which 3 are the second's.
    QTest::newRow("a mesma, não") << exemplo << exemplo << repetida << "Não" << "4567" << 3 << 3;
    QTest::newRow("a mesma, sim") << exemplo << exemplo << repetida << "Sim" << "4567" << 6 << 6;
    QTest::newRow("outro fornecedor, mesmo número") << exemplo << outro << "" << "" << "4567" << 6 << 3;

    // Number 777 is on three entries of the store's, kept without an issuer.
    const QByteArray antiga = NotasXml::nfe("777", "12345678000199", "Distribuidora Exemplo");
    const QString semEmitente = QStringLiteral(
        "Nota Fiscal 777 já importada em 15/06/2024, sem fornecedor registrado. Importar novamente?");
    // The three old rows have no issuer, so they count in linhas but not in daSegunda: 3 and 0
    // after "Não", 6 and 3 after "Sim".
    QTest::newRow("entradas de antes, não") << QByteArray() << antiga << semEmitente << "Não" << "777"
                                            << 3 << 0;
    QTest::newRow("entradas de antes, sim") << QByteArray() << antiga << semEmitente << "Sim" << "777"
                                            << 6 << 3;
    // A document without an issuer cannot tell: by number.
    const QByteArray anonima = NotasXml::nfe("4567", "", "");
    // The second document names no issuer, so the last count falls back to the first document's
    // issuer and finds its three rows.
    QTest::newRow("sem emitente") << exemplo << anonima
                                  << "Nota Fiscal 4567 já importada em 14/06/2024, sem fornecedor"
                                     " registrado. Importar novamente?"
                                  << "Não" << "4567" << 3 << 3;
}

void TstEntradaXml::notaRepetida()
{
    QFETCH(QByteArray, primeira);
    QFETCH(QByteArray, segunda);
    QFETCH(QString, pergunta);
    QFETCH(QString, resposta);
    QFETCH(QString, nota);
    QFETCH(int, linhas);
    QFETCH(int, daSegunda);
    Entrada t;
    if (!primeira.isEmpty()) {
        // The first import happens a day earlier, so the date in the question must come from the
        // stored entries and not from the current clock.
        Relogio::fixar(m_agora.addDays(-1));
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        importar(t, gravar(QStringLiteral("primeira.xml"), primeira), driver);
        QCOMPARE(driver.textos(), QStringList{kSucesso});
        Relogio::fixar(m_agora);
    }

    ModalDriver driver;
    // The driver answers in order, so the reply to the question is queued before the Ok for the
    // success box. After "Não" no success box follows; an empty resposta means no question, but
    // the import still goes ahead.
    if (!pergunta.isEmpty())
        driver.responderTexto(resposta);
    if (resposta != QStringLiteral("Não"))
        driver.responder(QMessageBox::Ok);
    importar(t, gravar(QStringLiteral("segunda.xml"), segunda), driver);
    QStringList esperado;
    if (!pergunta.isEmpty())
        esperado << pergunta;
    if (resposta != QStringLiteral("Não"))
        esperado << kSucesso;
    QCOMPARE(driver.textos(), esperado);
    QCOMPARE(driver.titulos().size(), esperado.size());
    for (const QString &titulo : driver.titulos())
        QCOMPARE(titulo, QStringLiteral("Leitura de XML"));

    const QString doNumero = QStringLiteral("notafiscal=%1").arg(nota);
    QCOMPARE(m_db->contar(QStringLiteral("entrada"), doNumero), linhas);
    // The issuer to count is picked by looking for the other supplier's CNPJ in the document
    // itself; anything else is counted under the example's issuer.
    const QString emitente = QString::fromUtf8(segunda).contains(QLatin1String("98765432000110"))
                                 ? QStringLiteral("98765432000110")
                                 : QStringLiteral("12345678000199");
    QCOMPARE(m_db->contar(QStringLiteral("entrada"),
                          doNumero + QStringLiteral(" and cnpj_emitente='%1'").arg(emitente)),
             daSegunda);
}

// The upgrade adds the issuer's column to a store's entries and leaves the
// old ones without it.
void TstEntradaXml::atualizacaoDeixaEntradasAntigasSemEmitente()
{
    // The number is found by searching the list for the column's name, so the test does not depend
    // on the position of that upgrade; if several mention it, the last one is taken.
    int numero = 0;
    for (const AtualizacaoEsquema::Atualizacao &a : AtualizacaoEsquema::lista())
        if (a.sql.contains(QLatin1String("cnpj_emitente")))
            numero = a.numero;
    QVERIFY(numero > 0);
    // Puts the table back to its state before the upgrade. The record in atualizacao has to go
    // too, or the routine would take the upgrade as done and the column would stay missing.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("alter table entrada drop key nota_emitente, drop column cnpj_emitente"),
        QStringLiteral("delete from atualizacao where numero=%1").arg(numero)}));

    // A notifier that swallows its messages, so the routine can run without showing anything.
    struct : NotificadorAtualizacao {
        void informar(const QString &, const QString &) override {}
    } silencioso;
    AtualizacaoEsquema rotina(silencioso);
    rotina.executar();
    // Only the upgrade whose record was deleted may run; the others are still recorded as done.
    QCOMPARE(rotina.executadas(), QList<int>{numero});
    QVERIFY(rotina.falhas().isEmpty());
    // All six fixture entries must survive the upgrade with null in the new column, which is the
    // state that makes notaRepetida() match old entries by number alone.
    QCOMPARE(m_db->contar(QStringLiteral("entrada"), QStringLiteral("cnpj_emitente is null")), 6);
}

QTEST_MAIN(TstEntradaXml)
#include "tst_entradaxml.moc"
