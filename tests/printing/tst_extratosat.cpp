// The CF-e receipt: a sale with document, discount and change, a sale
// without document, a cancellation (files the standard stand-in device
// returned, in cupons/), printer models and HTML, unreadable files, and one
// receipt job through the spooler to a serial printer.

#include "core/globais.h"
#include "data/queryutility_impressao.h"
#include "data/tiposimpressao.h"
#include "printing/comandosimpressora.h"
#include "printing/extratosat.h"
#include "printing/gerenciadorimpressao.h"
#include "support/impressorateste.h"
#include "support/testdatabase.h"

#include <QDomDocument>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The key inside the sale fixture. It is expected in both the barcode and the QR text, so a new
// fixture needs a new key here.
const QString kChave = QStringLiteral("CFe35240114200166000166599001234560000010079191");

// The tail every receipt ends with: feeds, then the cut.
QByteArray fim(int modelo, int linhas)
{
    // The feeds are built first and handed to the cut, which adds its command behind them. The
    // number of feeds depends on the printer model, so the caller gives it.
    return cortarPapel(modelo, avancarLinhas(modelo, linhas, QByteArray(), false), false);
}

} // namespace

class TstExtratoSat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void venda();
    void outroModelo();
    void vendaSemDocumento();
    void cancelamento();
    void html();
    void arquivoIlegivel_data();
    void arquivoIlegivel();
    void formataDataHora_data();
    void formataDataHora();
    void trabalhoNaImpressora();

private:
    // The fixture `nome` copied into the coupon folder; its path there.
    QString cupom(const QString &nome);
    // The QR text of the sale fixture.
    QString qrVenda();

    // One database serves all tests, while the coupon folder below is new for each test and each
    // data row.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_pasta;
};

void TstExtratoSat::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstExtratoSat::init()
{
    // Replacing the object also deletes the previous folder with its files. The global has to
    // follow each time, because a receipt outside the folder it names is refused.
    m_pasta.reset(new QTemporaryDir);
    QVERIFY(m_pasta->isValid());
    gDirCupons = m_pasta->path();
}

void TstExtratoSat::cleanupTestCase()
{
    // The global would otherwise go on naming the last folder, which is deleted together with this
    // object.
    gDirCupons.clear();
    m_db.reset();
}

QString TstExtratoSat::cupom(const QString &nome)
{
    const QString origem = QFINDTESTDATA(QStringLiteral("cupons/") + nome);
    const QString destino = m_pasta->filePath(nome);
    // QFile::copy does not overwrite, so an earlier copy is removed first. A failed copy gives an
    // empty path.
    QFile::remove(destino);
    return QFile::copy(origem, destino) ? destino : QString();
}

QString TstExtratoSat::qrVenda()
{
    QDomDocument doc;
    QFile f(QFINDTESTDATA("cupons/venda.xml"));
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
        return QString();
    // The signature is read from the fixture, while the other fields are fixed text: key, date and
    // time, amount, document. The amount is the discounted one, 42.00 - 2.00 = 40.00. An
    // unreadable fixture gives an empty text.
    const QString assinatura =
        doc.elementsByTagName("assinaturaQRCODE").item(0).toElement().text();
    return kChave + "|20240131094510|40.00|12345678909|" + assinatura;
}

void TstExtratoSat::venda()
{
    // The second argument is 1 for a sale and 2 for a cancellation, the third is the printer
    // model, and the last one chooses HTML.
    const QByteArray b = montarExtratoSat(cupom("venda.xml"), 1, 6, false);
    const QStringList linhas = linhasTicket(b);
    // An item line is 47 characters wide with its amount flush right. This start has 26 characters
    // and the amount 5, so 47 - 26 - 5 = 16 spaces go between them. The second item's start has
    // 41, which leaves a single space.
    const QString item1 = QStringLiteral("1-10 PIZZA 1.0000 X 30.00 ");
    const QString item2 = QStringLiteral("2-105 Refrigerante Guarana 2.0000 X 6.00 ");
    // The amounts hang together: 30.00 + 12.00 = 42.00, less 2.00 gives 40.00, and the total of
    // 50.00 is that plus the 10.00 of change.
    QVERIFY2(contemLinhas(linhas, {
                 "Pizza da Vila", "Pizza da Vila Ltda", "Rua das Flores 12 Vila Nova",
                 "Campinas 13000000", "CNPJ:14200166000166 IE:111111111111", "",
                 "Extrato No. 000001", "Cupom Fiscal Eletronico-SAT", "",
                 "CPF/CNPJ do Consumidor: 12345678909", "", "Cod Descr Qtde*Vl un  Vl ITEM",
                 item1 + QString(47 - item1.size() - 5, QLatin1Char(' ')) + "30.00",
                 item2 + QString(47 - item2.size() - 5, QLatin1Char(' ')) + "12.00", "",
                 "Subtotal R$ 42.00", "Desconto -R$ 2.00", "Total R$ 50.00", "Troco R$ 10.00",
                 "Total com Desconto R$ 40.00", "", "OBSERVACOES DO CONTRIBUINTE:",
                 "Obrigado. Volte Sempre!!!", "Valor aprox. dos tributos: R$ 5.02",
                 "Conforme Lei Fed. 12.741/2012", "",
                 "SAT No. 900123456 - 31/01/2024 - 09:45:10"}),
             qPrintable(mostrarLinhas(linhas)));
    // A sale without a surcharge must not print the label either.
    QVERIFY(!linhas.join('\n').contains(QLatin1String("Acrescimos")));
    QVERIFY(b.startsWith(inicializarImpressora(6, QByteArray(), false)));
    QVERIFY(b.contains(codigoBarras(kChave, 6, QByteArray(), false)));
    // The QR code of the key, time, total, document and signature, then four
    // feeds and the cut.
    QVERIFY(b.endsWith(qrCode(qrVenda(), 6, QByteArray(), false) + fim(6, 4)));
}

void TstExtratoSat::outroModelo()
{
    const QByteArray b = montarExtratoSat(cupom("venda.xml"), 1, 0, false);
    // Model 0 has its own QR commands and takes three feeds before the cut, where model 6 takes
    // four.
    QVERIFY(b.endsWith(qrCode(qrVenda(), 0, QByteArray(), false) + fim(0, 3)));
    QVERIFY(contemLinhas(linhasTicket(b), {"Extrato No. 000001"}));
}

void TstExtratoSat::vendaSemDocumento()
{
    const QByteArray b = montarExtratoSat(cupom("vendasemdocumento.xml"), 1, 6, false);
    const QString texto = linhasTicket(b).join('\n');
    QVERIFY(!texto.contains(QLatin1String("CPF/CNPJ do Consumidor")));
    QVERIFY(!texto.contains(QLatin1String("Desconto")));
    QVERIFY(!texto.contains(QLatin1String("Troco")));
    QVERIFY(texto.contains(QLatin1String("Total R$ 42.00")));
    // Without a document its field stays empty but keeps its place, so two bars meet between the
    // amount and the signature.
    QVERIFY(b.contains("|42.00||"));
}

void TstExtratoSat::cancelamento()
{
    const QByteArray b = montarExtratoSat(cupom("cancelamento.xml"), 2, 6, false);
    const QStringList linhas = linhasTicket(b);
    // An entry starting with "re:" is matched as a pattern, used here for the receipt number and
    // for the date and time after the device number.
    QVERIFY2(contemLinhas(linhas, {"re:^Extrato No\\. \\d{6}$",
                                   "Cupom Fiscal Eletronico-SAT", "Cancelamento",
                                   "Dados do Cupom Fiscal Eletronico Cancelado", "",
                                   "Total R$ 42.00", "re:^SAT No\\. 900123456 - "}),
             qPrintable(mostrarLinhas(linhas)));
    QVERIFY(!linhas.join('\n').contains(QLatin1String("Cod Descr")));
}

void TstExtratoSat::html()
{
    // The store's fancy name with an ampersand, escaped; no printer commands.
    QFile origem(QFINDTESTDATA("cupons/venda.xml"));
    QVERIFY(origem.open(QIODevice::ReadOnly));
    QByteArray xml = origem.readAll();
    // The entity in the XML is read as a plain ampersand, so finding it escaped in the result
    // shows that the HTML side escapes it again.
    xml.replace("<xFant>Pizza da Vila</xFant>", "<xFant>Pizza &amp; Cia</xFant>");
    QFile destino(m_pasta->filePath("html.xml"));
    QVERIFY(destino.open(QIODevice::WriteOnly) && destino.write(xml) == xml.size());
    // Closing flushes the file, which is read again by name on the next line.
    destino.close();
    const QByteArray b = montarExtratoSat(destino.fileName(), 1, 6, true);
    // ESC and GS are the bytes that ESC/POS commands start with.
    QVERIFY(!b.contains('\x1b') && !b.contains('\x1d'));
    QVERIFY(b.contains("<br>"));
    QVERIFY(b.contains("Pizza &amp; Cia"));
    QVERIFY(b.contains("Extrato No. 000001"));
}

void TstExtratoSat::arquivoIlegivel_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("ausente") << "ausente";
    QTest::newRow("não é XML") << "texto";
    QTest::newRow("fora da pasta") << "fora";
    QTest::newRow("não é .xml") << "extensao";
}

void TstExtratoSat::arquivoIlegivel()
{
    QFETCH(QString, caso);
    QTemporaryDir outra;
    // The case "ausente" uses this path as it is; no such file is created.
    QString caminho = m_pasta->filePath("ausente.xml");
    if (caso == QLatin1String("texto")) {
        // The file is closed when f goes out of scope at the end of this block, so the text is on
        // disk before the receipt is built.
        QFile f(m_pasta->filePath("texto.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("isto não é XML <");
        caminho = f.fileName();
    } else if (caso == QLatin1String("fora")) {
        // The content is a good receipt, so its place outside the coupon folder is the only reason
        // for the error.
        caminho = outra.filePath("venda.xml");
        QVERIFY(QFile::copy(QFINDTESTDATA("cupons/venda.xml"), caminho));
        // The same file reached through the coupon folder.
        QVERIFY(QFile::exists(m_pasta->filePath("../" + QFileInfo(outra.path()).fileName()
                                                + "/venda.xml")));
    } else if (caso == QLatin1String("extensao")) {
        // Again a good receipt in the right folder, refused for its extension alone.
        caminho = m_pasta->filePath("venda.txt");
        QVERIFY(QFile::copy(QFINDTESTDATA("cupons/venda.xml"), caminho));
    }
    // The error text comes back in place of the receipt, the same for each cause.
    QCOMPARE(montarExtratoSat(caminho, 1, 6, false), kErroArquivoExtrato.toUtf8());
}

void TstExtratoSat::formataDataHora_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("texto");

    QTest::newRow("completo") << "20240131" << "234559" << "31/01/2024 - 23:45:59";
    // The parts are cut by position and the separators stay: "202401" has year and month but no
    // day, and "23" has neither minutes nor seconds.
    QTest::newRow("curtos") << "202401" << "23" << "/01/2024 - 23::";
    QTest::newRow("vazios") << "" << "" << "// - ::";
}

void TstExtratoSat::formataDataHora()
{
    QFETCH(QString, data);
    QFETCH(QString, hora);
    // The :: is needed because this slot has the same name as the function under test.
    QTEST(::formataDataHora(data, hora), "texto");
}

void TstExtratoSat::trabalhoNaImpressora()
{
    // init leaves the tables alone, so older jobs and printers are removed here; the count at the
    // end relies on it.
    QVERIFY(m_db->exec(QStringList{"delete from fila_impressao", "delete from impressoras"}));
    // The station name must equal the hostname of the printer inserted below for this station to
    // print the job.
    gHostName = QStringLiteral("caixa1");
    gTipoUsuario = 4;
    gTemImpressora = true;
    gModoSpooler = 0;
    gErroImpressora = 0;
    ImpressoraPty pty;
    QVERIFY(pty.ok());
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name,"
                             " hostname, path, fabricante) values (3, 'cupom', 'cupom', 'caixa1',"
                             " :path, 6)"));
    q.bindValue(QStringLiteral(":path"), pty.escravo());
    QVERIFY(q.exec());
    const QString caminho = cupom("venda.xml");
    // The job carries the path of the receipt file, not its content; 3 is the id of the printer
    // just inserted.
    QVERIFY(QueryUtility::InsertFilaImpressao(nullptr, 3, 77, caminho, TipoImpressao::ExtratoSat,
                                              0, 0, QString()));
    // Built by the same function with the printer's model, 6, so this test is about the bytes
    // arriving whole; venda() checks what they say.
    const QByteArray esperado = montarExtratoSat(caminho, 1, 6, false);

    GerenciadorImpressao gerenciador;
    gerenciador.mgrPrinters();
    QCOMPARE(pty.ler(esperado.size()).toHex(' '), esperado.toHex(' '));
    QCOMPARE(m_db->contar("fila_impressao"), 0);
}

QTEST_MAIN(TstExtratoSat)
#include "tst_extratosat.moc"
