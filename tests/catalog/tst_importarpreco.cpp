/*
 * Drives the price-import screen through its buttons against a test database, checking what it
 * reads from CSV files and what it writes to the price lines. Before each test the fixture is
 * loaded again and an editor screen is built, whose list supplies the import screen's data. File
 * choices are queued in a scripted chooser and message-box answers in a modal driver, so both have
 * to be queued before the click that needs them. Results are checked through the update count, the
 * boxes shown, the screen's visibility and direct queries on the database.
 */
#include "catalog/importarpreco.h"
#include "catalog/preco.h"
#include "core/globais.h"
#include "support/capturalog.h"
#include "support/cardapiofixture.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void clicar(QWidget *tela, const char *nome)
{
    // The press and release go through Qt's event handling, so the screen reacts as it would to a
    // user; the button is found by its object name.
    QTest::mouseClick(filho<QPushButton>(tela, nome), Qt::LeftButton);
}

// The fixture's price lines as exported, with line 1's price and code given.
QByteArray exportado(const QByteArray &precoUm = "45.00", const QByteArray &codigoUm = "10")
{
    return "1;\"" + codigoUm + "\";Pizza Calabresa;Calabresa com cebola;Pizza;Grande;" + precoUm + ";0.00\r\n"
           "2;\"10\";Pizza Calabresa;Calabresa com cebola;Pizza;Broto;30.00;0.00\r\n"
           "3;\"11\";Pizza Mussarela;Queijo mussarela;Pizza;Grande;1234.50;0.00\r\n"
           "4;\"12\";Pizza Chocolate;Chocolate ao leite;Pizzas Doces;Broto;35.00;0.00\r\n";
}

} // namespace

class TstImportarPreco : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tela();
    void lerArquivos();
    void naoConfirmado();
    void semArquivo();
    void linhasNaoAtualizadas();
    void falhaNaGravacao();
    void servicoOnline();

private:
    std::unique_ptr<ImportarPreco> abrir();
    QString arquivo(const QString &nome, const QByteArray &bytes);
    QString linhaUm();
    QStringList importar(ImportarPreco &t, const QByteArray &conteudo, int avisos);

    QScopedPointer<TestDatabase> m_db;
    QTemporaryDir m_dir;
    // Holds the list model that abrir() passes to the import screen, so it must outlive that
    // screen. Each test's screen is a local and is gone before cleanup() resets this.
    std::unique_ptr<Preco> m_editor;
    std::unique_ptr<EscolhaRoteiro> m_escolha;   // answers "Abrir CSV file"
};

void TstImportarPreco::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QVERIFY(m_dir.isValid());
}

void TstImportarPreco::init()
{
    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS recusa")));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    gOnlineAberto = false;
    // The editor whose list the screen reads.
    m_editor.reset(new Preco);
    m_editor->IniciarTela(nullptr);
    m_escolha = std::make_unique<EscolhaRoteiro>();
}

void TstImportarPreco::cleanup()
{
    // The titles are copied before the chooser is destroyed. It is null when init() stopped at a
    // failed check, hence the test for it.
    const QStringList titulos = m_escolha ? m_escolha->titulos() : QStringList();
    m_escolha.reset();
    m_editor.reset();
    gOnlineAberto = false;
    // Checked last because a failing QCOMPARE returns from the function at once, which would skip
    // the resets above.
    for (const QString &titulo : titulos)
        QCOMPARE(titulo, QStringLiteral("Abrir CSV file"));
}

std::unique_ptr<ImportarPreco> TstImportarPreco::abrir()
{
    // The editor's table shows a sorting proxy, while the import screen takes the query model
    // beneath it, so the proxy has to be unwrapped first.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(
        filho<QTableView>(m_editor.get(), "tableView_precos")->model());
    auto t = std::make_unique<ImportarPreco>();
    t->setDados(nullptr, qobject_cast<QSqlQueryModel *>(proxy->sourceModel()));
    // The same store number appears in servicoOnline(), as the default of id_pizzaria and in the
    // list given to PL_AlteraPreco.
    t->ConectarBanco(7);
    t->show();
    return t;
}

QString TstImportarPreco::arquivo(const QString &nome, const QByteArray &bytes)
{
    const QString caminho = m_dir.filePath(nome);
    QFile f(caminho);
    // Truncating lets a test reuse a file name. A failed open or a short write gives an empty
    // path. On success the file is closed when f goes out of scope, so its bytes are flushed
    // before the screen reads it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return caminho;
}

QString TstImportarPreco::linhaUm()
{
    return m_db->valor("select concat(id, ':', preco) from preco where id_preco=1").toString();
}

// Reads the file and imports it, answering "Sim" and then OK to `avisos` boxes;
// the boxes after the question as "title: text" (the driver's report when it
// was not answered as scripted).
QStringList TstImportarPreco::importar(ImportarPreco &t, const QByteArray &conteudo, int avisos)
{
    m_escolha->responder(arquivo(QStringLiteral("a.csv"), conteudo));
    clicar(&t, "pushButton_lercsv");
    // Created only after the file has been read, so its records start with the boxes of the import
    // itself. The answers are queued before the click because the boxes open while that click is
    // being handled.
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    for (int i = 0; i < avisos; ++i)
        driver.responder(QMessageBox::Ok);
    clicar(&t, "pushButton_importarcsv");
    if (!driver.ok())
        return {driver.relatorio()};
    QStringList textos;
    // Record 0 is the confirmation question, so the list starts at 1 and is empty when nothing
    // followed the question.
    for (int i = 1; i < driver.registros().size(); ++i)
        textos << driver.registros().at(i).titulo + QStringLiteral(": ") + driver.registros().at(i).texto;
    return textos;
}

void TstImportarPreco::tela()
{
    auto t = abrir();
    QCOMPARE(t->objectName(), QStringLiteral("ImportarPreco"));
    QCOMPARE(t->windowTitle(), QStringLiteral("Importar Preços"));
    QCOMPARE(filho<QLabel>(t.get(), "label")->text(), QStringLiteral("Importar Preços CSV"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_lercsv")->text(), QStringLiteral("Ler Arquivo CSV"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_importarcsv")->text(), QStringLiteral("Importar CSV"));
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton_cancelar")->text(), QStringLiteral("Cancelar"));
    clicar(t.get(), "pushButton_cancelar");
    QVERIFY(!t->isVisible());
    QCOMPARE(t->getAtualizados(), 0);
}

// Every read adds its rows; a file that does not open adds nothing.
void TstImportarPreco::lerArquivos()
{
    auto t = abrir();
    // Four reads are queued: a full export, a missing file, an empty path and a one-line file.
    // They give 4 + 0 + 0 + 1 = 5 rows.
    m_escolha->responder(arquivo("a.csv", exportado("13.00")));
    m_escolha->responder(m_dir.filePath("nao_existe.csv"));
    m_escolha->responder(QString());
    m_escolha->responder(arquivo("b.csv", "4;\"12\";x;x;x;x;36.00;0.00\r\n"));
    for (int i = 0; i < 4; ++i)
        clicar(t.get(), "pushButton_lercsv");
    auto *view = filho<QTableView>(t.get(), "tableView");
    QCOMPARE(view->model()->rowCount(), 5);
    const QStringList titulos = {"Índice BD", "ID", "Item", "Descrição", "Tipo", "Tamanho", "Preço (R$)",
                                 "Preço iFood (R$)"};
    for (int c = 0; c < titulos.size(); ++c)
        QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), titulos.at(c));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(t.get(), "pushButton_importarcsv");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(t->getAtualizados(), 2);
    QCOMPARE(linhaUm(), QStringLiteral("10:13.00"));
    QCOMPARE(m_db->valor("select preco from preco where id_preco=4").toDouble(), 36.0);
    QVERIFY(!t->isVisible());
}

// Answering "Não" leaves the screen open and the database untouched, unlike the confirmed imports,
// which close it.
void TstImportarPreco::naoConfirmado()
{
    auto t = abrir();
    m_escolha->responder(arquivo("a.csv", exportado("13.00")));
    clicar(t.get(), "pushButton_lercsv");
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Não"));
    clicar(t.get(), "pushButton_importarcsv");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Atualizar preços"});
    QCOMPARE(driver.textos(), QStringList{"Confirma Atualizar Preços?"});
    QVERIFY(t->isVisible());
    QCOMPARE(t->getAtualizados(), 0);
    QCOMPARE(linhaUm(), QStringLiteral("10:45.00"));
}

// With no rows read the question is still asked, but it is the only box: after "Sim" the screen
// closes with a count of zero.
void TstImportarPreco::semArquivo()
{
    auto t = abrir();
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    clicar(t.get(), "pushButton_importarcsv");
    QVERIFY2(driver.ok() && driver.caixasDeMensagem() == 1, qPrintable(driver.relatorio()));
    QVERIFY(!t->isVisible());
    QCOMPARE(t->getAtualizados(), 0);
}

// Lines that cannot be read, or whose new code another line of the size has,
// are listed; the rest are written.
void TstImportarPreco::linhasNaoAtualizadas()
{
    auto t = abrir();
    QCOMPARE(importar(*t,
                      exportado("13,00") + "\r\n" + "3;\"10\";x;x;x;x;1234.50;0\r\n" + "2;\"10\";x;x;x;x;3O.00;0\r\n"
                          + "x;\"10\"\r\n" + "4;\"A1\";x;x;x;x;35;0\r\n",
                      1),
             QStringList{"Atualizar preços: Linhas não atualizadas: 5, 6, 7, 8"});
    QCOMPARE(t->getAtualizados(), 2);
    QCOMPARE(m_db->valor("select group_concat(id_preco, ':', id, ':', preco order by id_preco) from preco"
                         " where id_preco <= 4").toString(),
             QStringLiteral("1:10:13.00,2:10:30.00,3:11:1234.50,4:A1:35.00"));
}

void TstImportarPreco::falhaNaGravacao()
{
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON preco FOR EACH ROW"
                                      " IF NEW.id_preco=4 THEN SIGNAL SQLSTATE '45000'"
                                      " SET MESSAGE_TEXT = 'recusado'; END IF")));
    auto t = abrir();
    QCOMPARE(importar(*t, exportado("13.00") + "4;\"12\";x;x;x;x;99.00;0\r\n", 1),
             QStringList{"Atualizar preços: Erro na gravação de dados!"});
    QCOMPARE(t->getAtualizados(), 0);
    QCOMPARE(linhaUm(), QStringLiteral("10:45.00"));
    QVERIFY(!t->isVisible());
}

// With the store open on the service, its statement never runs on the store's
// database, which here has tables of the same names that it would change.
void TstImportarPreco::servicoOnline()
{
    // These tables and columns give the online statement something to match on the local database:
    // an item with code 10, price 45.00 and store 7. If it ran here, the price would change and
    // the later check would catch it.
    QVERIFY(m_db->exec({QStringLiteral("create table precoitem (id_precoitem int primary key,"
                                       " preco decimal(10,2), id varchar(30))"),
                        QStringLiteral("insert into precoitem values (1, 45.00, '10')"),
                        QStringLiteral("alter table cardapio add id_precoitem int default 1,"
                                       " add id_pizzaria int default 7")}));
    gOnlineAberto = true;
    CapturaLog log;
    auto t = abrir();
    // No box follows the question in this mode, so zero notices are scripted and the list must be
    // empty. The local price line is still updated, and the online call shows up in the log.
    QCOMPARE(importar(*t, exportado("13.00"), 0), QStringList{});
    QCOMPARE(t->getAtualizados(), 1);
    QCOMPARE(linhaUm(), QStringLiteral("10:13.00"));
    QVERIFY(log.registrou(QStringLiteral("PL_AlteraPreco")));

    // Not even the default connection handed in directly.
    QSqlDatabase padrao = QSqlDatabase::database();
    // One entry per list: store 7, code 10, price 20.00. The call must return true and yet leave
    // precoitem at 45.00.
    QVariantList lojas{7}, codigos{"10"}, precos{20.0};
    QVERIFY(t->PL_AlteraPreco(&padrao, &lojas, &codigos, &precos));
    QCOMPARE(m_db->valor("select preco from precoitem").toDouble(), 45.0);
    // Puts the schema back, since the tests share one database and the added table and columns
    // belong to this test alone.
    QVERIFY(m_db->exec({QStringLiteral("drop table precoitem"),
                        QStringLiteral("alter table cardapio drop id_precoitem, drop id_pizzaria")}));
}

QTEST_MAIN(TstImportarPreco)
#include "tst_importarpreco.moc"
