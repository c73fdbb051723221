// The SAT settings screen's IBPT tab (the tax-rate table and its import from
// the IBPT file) and the coupon list of a period.

#include "core/globais.h"
#include "fiscal/satconfig.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextCodec>

#include <memory>

namespace {

// Thirteen column names, in the order linhaIbpt() fills the cells. Some tests put this line first
// in their file and others leave it out, so the import has to cope with both.
const QString kCabecalho = QStringLiteral(
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
    "vigenciainicio;vigenciafim;chave;versao;fonte");

// The index keeps the codes unique: i = 7 gives 21069007. One rate has a decimal comma and the
// next a decimal point, so both spellings go through the import. The description goes in raw, so a
// text with ";" must bring its own quotes, and the caller adds the line end.
QString linhaIbpt(int i, const QString &descricao = QStringLiteral("Produto"))
{
    return QStringLiteral("%1;;0;%2;13,45;15.10;18.00;0;01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT")
        .arg(21069000 + i)
        .arg(descricao);
}

// True only if the whole content was taken. The file is closed on return, before the caller lets
// the screen read it.
bool escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

// The cells have no owner until appendRow() hands them to a model, so the list must not be
// dropped.
QList<QStandardItem *> linhaModelo(const QStringList &celulas)
{
    QList<QStandardItem *> itens;
    for (const QString &c : celulas)
        itens << new QStandardItem(c);
    return itens;
}

} // namespace

// One station with its database serves the whole run, while each test opens its own screen after
// preparing rows and files. QTest calls init() before every test and every data row, so no test
// depends on what another stored.
class TstSatIbpt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void gravaIbptEmLotes();
    void importarArquivo();
    void arquivoLatin1ComFalhas();
    void falhaNoSegundoLote();
    void importarRecusado_data();
    void importarRecusado();
    void lerArquivosDoPeriodo();

private:
    std::unique_ptr<SatConfig> abrir();
    // Reads the file through "Ler CSV" and imports it answering `resposta`.
    void importar(SatConfig *tela, const QString &arquivo, const QString &resposta,
                  const QStringList &caixas = {});

    std::unique_ptr<EstacaoSat> m_sat;
};

void TstSatIbpt::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
}

void TstSatIbpt::cleanupTestCase()
{
    m_sat.reset();
}

void TstSatIbpt::init()
{
    // The tests compare exact row counts, so these tables must start empty.
    QVERIFY(m_sat->db().exec(QStringList{"delete from sat_ncm", "delete from sat_venda",
                                         "delete from pedido", "delete from sat_config"}));
    // These globals outlive a test, so they are set again before the next screen is built.
    gHostName = QStringLiteral("caixa-1");
    gSatAtivo = 0;
}

std::unique_ptr<SatConfig> TstSatIbpt::abrir()
{
    // The driver stands before the constructor runs, to cover boxes opened while the screen is
    // built. No answer is queued because none is expected.
    ModalDriver driver;
    std::unique_ptr<SatConfig> tela(new SatConfig(nullptr));
    // QVERIFY2 leaves by a plain "return;", which does not compile in a function that returns a
    // value, so a lambda takes it. After a failure the test is marked failed, but the screen is
    // still returned.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return tela;
}

void TstSatIbpt::importar(SatConfig *tela, const QString &arquivo, const QString &resposta,
                          const QStringList &caixas)
{
    // The choice must be scripted before the click, since the file dialog opens inside it.
    EscolhaRoteiro escolha({arquivo});
    filho<QPushButton>(tela, "pushButton_csv")->click();
    QCOMPARE(escolha.titulos(), QStringList{"Open CSV file"});
    // Created only after the file is read, so the first box it records is the import question and
    // not something from the reading step.
    ModalDriver driver;
    driver.responderTexto(resposta);
    for (int i = 0; i < caixas.size(); ++i)
        driver.responder(QMessageBox::Ok);
    filho<QPushButton>(tela, "pushButton_importar")->click();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // value(0) yields an empty string when no box came up, so the comparison fails with a message
    // instead of reading past the list.
    QCOMPARE(driver.titulos().value(0), QString("Importar nova tabela"));
    QCOMPARE(driver.textos().value(0), QString("Confirma importar nova tabela IBPT?"));
    // What follows the question must match exactly; with the default empty list, any further box
    // is a failure.
    QCOMPARE(driver.textos().mid(1), caixas);
}

// Ranges are [init, step); a step past the end stops at the last row; ex and
// tipo are numbers (empty is 0).
void TstSatIbpt::gravaIbptEmLotes()
{
    auto tela = abrir();
    QStandardItemModel modelo;
    for (int i = 0; i < 1500; ++i) {
        QStringList celulas = linhaIbpt(i).split(';');
        // Cell 1 is ex: "01" in the first row must be stored as 1, and the empty cell of the
        // others as 0.
        celulas[1] = i == 0 ? QStringLiteral("01") : QString();
        modelo.appendRow(linhaModelo(celulas));
    }
    bool ok = false;
    // The method is called by name through the meta-object, so the argument types here must match
    // its signature or the call returns false. A direct connection runs it at once, which the
    // return value needs.
    QVERIFY(QMetaObject::invokeMethod(tela.get(), "GravaIBPT", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, ok), Q_ARG(int, 0), Q_ARG(int, 1000),
                                      Q_ARG(QStandardItemModel *, &modelo)));
    QVERIFY(ok);
    QCOMPARE(m_sat->db().contar("sat_ncm"), 1000);
    // Only rows 1000 to 1499 exist in this range, so 500 are added. A total of 1500 also shows
    // that a batch does not clear the one before it.
    QVERIFY(QMetaObject::invokeMethod(tela.get(), "GravaIBPT", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, ok), Q_ARG(int, 1000), Q_ARG(int, 2000),
                                      Q_ARG(QStandardItemModel *, &modelo)));
    QVERIFY(ok);
    QCOMPARE(m_sat->db().contar("sat_ncm"), 1500);
    QCOMPARE(m_sat->db().valor("select ex from sat_ncm where codigo='21069000'").toString(),
             QString("1"));
    QCOMPARE(m_sat->db().valor("select ex from sat_ncm where codigo='21069001'").toString(),
             QString("0"));
    // The cell holds "13,45", so this fails if the comma is not read as a decimal separator.
    // Rounding hides the precision of the column.
    QCOMPARE(m_sat->db().valor("select round(nacionalfederal, 2) from sat_ncm where "
                               "codigo='21069001'").toDouble(),
             13.45);
}

// A 2500-row file with its header line: three batches, the bar at 0, 40, 80,
// then 100; quoted cells keep ";" and one quote of each doubled pair.
void TstSatIbpt::importarArquivo()
{
    // The header ends in a bare line feed and the rows in CR LF, so both line ends occur in one
    // file.
    QByteArray texto = kCabecalho.toUtf8() + '\n';
    for (int i = 0; i < 2500; ++i)
        texto += (i == 7 ? linhaIbpt(i, QStringLiteral("\"Pão; \"\"italiano\"\"\""))
                         : linhaIbpt(i)).toUtf8()
                 + "\r\n";
    const QString arquivo = QDir(m_sat->pasta()).filePath("ibpt.csv");
    QVERIFY(escrever(arquivo, texto));

    auto tela = abrir();
    auto *barra = filho<QProgressBar>(tela.get(), "progressBar_import");
    // valueChanged is emitted only on a change, so a bar already at 0 would not report the first
    // 0. The spy comes after this, which keeps the 5 out of its list.
    barra->setValue(5);
    QSignalSpy valores(barra, &QProgressBar::valueChanged);
    importar(tela.get(), arquivo, "Sim");
    QList<int> vistos;
    for (const QList<QVariant> &v : valores)
        vistos << v.value(0).toInt();
    // With 1000 rows a batch, 1000 of 2500 is 40 and 2000 of 2500 is 80.
    QCOMPARE(vistos, (QList<int>{0, 40, 80, 100}));
    QCOMPARE(m_sat->db().contar("sat_ncm"), 2500);
    QCOMPARE(m_sat->db().contar("sat_ncm", "codigo='codigo'"), 0);
    QCOMPARE(m_sat->db().valor("select descricao from sat_ncm where codigo='21069007'").toString(),
             QString("Pão; \"italiano\""));
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_ibpt")->model()->rowCount(), 2500);
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_ibptnovo")->model()->rowCount(), 0);
}

// IBPT files come in Latin-1; a blank last line and a short row do no harm.
void TstSatIbpt::arquivoLatin1ComFalhas()
{
    // The last row has twelve cells instead of thirteen, so its fonte is missing, and the text
    // ends in an empty line.
    const QString texto = kCabecalho + '\n' + linhaIbpt(1, QStringLiteral("\"AÇÚCAR; São\""))
                          + QStringLiteral("\n21069099;;0;Preparações alimentícias;1;2;3;4;a;b;c;d\n\n");
    // Here the accented letters become single bytes that do not form valid UTF-8, so reading the
    // file as UTF-8 would spoil both descriptions.
    QTextCodec *latin1 = QTextCodec::codecForName("ISO-8859-1");
    const QString arquivo = QDir(m_sat->pasta()).filePath("ibpt-latin1.csv");
    QVERIFY(escrever(arquivo, latin1->fromUnicode(texto)));

    auto tela = abrir();
    importar(tela.get(), arquivo, "Sim");
    QCOMPARE(m_sat->db().contar("sat_ncm"), 2);
    QCOMPARE(m_sat->db().valor("select descricao from sat_ncm where codigo='21069001'").toString(),
             QString("AÇÚCAR; São"));
    QCOMPARE(m_sat->db().valor("select descricao from sat_ncm where codigo='21069099'").toString(),
             QString("Preparações alimentícias"));
    // QString treats null and empty as equal, so either NULL or an empty text passes for the
    // missing cell.
    QCOMPARE(m_sat->db().valor("select fonte from sat_ncm where codigo='21069099'").toString(),
             QString());
}

// A failure in the second batch keeps the old table exactly as it was.
void TstSatIbpt::falhaNoSegundoLote()
{
    QVERIFY(m_sat->db().exec("insert into sat_ncm (codigo, descricao, nacionalfederal) values "
                             "('1001', 'antigo 1', 1), ('1002', 'antigo 2', 2)"));
    // Row 1200 has a code of 19 digits instead of 8. It lies in the second batch, so the first
    // thousand rows have already been sent when the database refuses it.
    QByteArray texto;
    for (int i = 0; i < 1500; ++i)
        texto += (i == 1200 ? QStringLiteral("1234567890123456789;;0;longo;1;1;1;1;a;b;c;d;e")
                            : linhaIbpt(i)).toUtf8()
                 + '\n';
    const QString arquivo = QDir(m_sat->pasta()).filePath("ibpt-longo.csv");
    QVERIFY(escrever(arquivo, texto));

    auto tela = abrir();
    importar(tela.get(), arquivo, "Sim", {"Erro na gravação de dados!"});
    // The count shows that nothing of the first batch stayed, and the codes below show that the
    // two rows left are the old ones.
    QCOMPARE(m_sat->db().contar("sat_ncm"), 2);
    QCOMPARE(m_sat->db().contar("sat_ncm", "codigo in ('1001', '1002')"), 2);
    // The file's rows stay on screen for another try.
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_ibptnovo")->model()->rowCount(), 1500);
}

void TstSatIbpt::importarRecusado_data()
{
    QTest::addColumn<bool>("comArquivo");
    QTest::newRow("Não à pergunta") << true;
    QTest::newRow("nenhum arquivo lido") << false;
}

void TstSatIbpt::importarRecusado()
{
    QFETCH(bool, comArquivo);
    QVERIFY(m_sat->db().exec("insert into sat_ncm (codigo, descricao) values ('1001', 'antigo')"));
    auto tela = abrir();
    if (comArquivo) {
        const QString arquivo = QDir(m_sat->pasta()).filePath("ibpt-curto.csv");
        // A single row with neither header nor line end must still count as a file read, or
        // importar() would not meet the question it expects.
        QVERIFY(escrever(arquivo, linhaIbpt(1).toUtf8()));
        importar(tela.get(), arquivo, "Não");
    } else {
        // importar() would read a file first, so this case clicks the button itself. The exact
        // lists show that the message comes instead of the question, not after it.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        filho<QPushButton>(tela.get(), "pushButton_importar")->click();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Importar nova tabela"});
        QCOMPARE(driver.textos(), QStringList{"Nenhum arquivo IBPT lido!"});
    }
    QCOMPARE(m_sat->db().contar("sat_ncm"), 1);
    QCOMPARE(m_sat->db().contar("sat_ncm", "codigo='1001'"), 1);
}

// The period is [start, end): the first second of March in, that of April
// out; cancelled records are listed too.
void TstSatIbpt::lerArquivosDoPeriodo()
{
    // QDateTime without a time zone means local time, so the period runs between local midnights.
    const qint64 marco = QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 abril = QDateTime(QDate(2026, 4, 1), QTime(0, 0)).toSecsSinceEpoch();
    // Order 2 has two records, the cancelled coupon and its cancellation. The second is stamped
    // abril - 1, the last second still inside the period, and order 3 falls exactly on the
    // excluded end.
    QVERIFY(m_sat->db().exec(QStringList{
        "insert into pedido (id_pedido, total, desconto, pagamento) values "
        "(1, 50.00, 5.00, 1), (2, 30.00, 0, 2), (3, 20.00, 0, 1)",
        QStringLiteral("insert into sat_venda (pedido, nomearquivo, status, timestamp) values "
                       "(1, 'CFe-marco', 1, %1), (2, 'CFe-cancelado', 0, %2), "
                       "(2, 'CFe-cancelamento', 0, %3), (3, 'CFe-abril', 1, %4)")
            .arg(marco)
            .arg(marco + 3600)
            .arg(abril - 1)
            .arg(abril)}));
    auto tela = abrir();
    QSqlQueryModel arquivos;
    bool ok = false;
    QVERIFY(QMetaObject::invokeMethod(tela.get(), "LerArquivos", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, ok), Q_ARG(int, int(marco)),
                                      Q_ARG(int, int(abril)),
                                      Q_ARG(QSqlQueryModel *, &arquivos)));
    QVERIFY(ok);
    QStringList chaves;
    for (int i = 0; i < arquivos.rowCount(); ++i)
        chaves << arquivos.index(i, 0).data().toString();
    // Sorting makes the comparison independent of the order in which the query returns the rows.
    chaves.sort();
    QCOMPARE(chaves, (QStringList{"CFe-cancelado", "CFe-cancelamento", "CFe-marco"}));
    QCOMPARE(arquivos.columnCount(), 5);
    // The row is looked up by name for the same reason; the comparison of chaves has already shown
    // that it is there.
    for (int i = 0; i < arquivos.rowCount(); ++i) {
        if (arquivos.index(i, 0).data().toString() == QLatin1String("CFe-marco")) {
            QCOMPARE(arquivos.index(i, 1).data().toLongLong(), marco);
            QCOMPARE(arquivos.index(i, 2).data().toDouble(), 50.0);
            QCOMPARE(arquivos.index(i, 3).data().toDouble(), 5.0);
            QCOMPARE(arquivos.index(i, 4).data().toInt(), 1);
        }
    }
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included here
// for the program to link.
QTEST_MAIN(TstSatIbpt)
#include "tst_satibpt.moc"
