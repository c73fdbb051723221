// The coupon of an order and its screen with the standard SAT library
// (stand-in): set-up and coupon state, the emit button's checks, emission
// with its file, row and receipt job, refusals, printing and cancellation.

#include "core/globais.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/cupomfiscal.h"
#include "fiscal/emitirnotafiscal.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/servidorimpressao.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Printer name, colon, station. The station part is the one m_servidor answers for.
const QString kImpressora = QStringLiteral("cupom:caixa-1");

// A file that cannot be opened gives a null string, so the caller notices when the text does not
// parse as XML.
QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstEmissaoCupom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void estados_data();
    void estados();
    void rotuloPedido();
    void documentoInvalido();
    void ocupado();
    void semBiblioteca();
    void emissao();
    void documentoComNulEChaveEstranha();
    void recusa();
    void semClassificacao();
    void pastaIndefinida();
    void impressao_data();
    void impressao();
    void impressoraDesconhecida();
    void cancelamento();
    void cancelamentoRecusado();
    void cancelamentoSemStatus();
    void cancelamentoNao();
    void cancelamentoSemArquivo();
    void pelasTelas();

private:
    // One order of a drink, its coupon emitted; its key.
    QString emitirPedido(int *idPedido, bool imprimir = false);
    QStringList chamadas(const QString &funcao) const;
    void historico(int idPedido, const QList<int> &status);

    std::unique_ptr<EstacaoSat> m_sat;
    // Handed to prepararEmissao before each test; recusa counts on finding the coupon folder
    // empty.
    std::unique_ptr<QTemporaryDir> m_cupons;
    // The coupon printer's station; what it got counts from init on (the
    // station keeps its connection open between notices).
    ServidorImpressaoTeste m_servidor{ServidorImpressaoTeste::SemRegistro(), QStringLiteral("caixa-1")};
};

void TstEmissaoCupom::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
    // The library goes into the station's folder, so the station has to exist first. It is
    // installed once; what the device answers is set by the single tests through roteiro().
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::padrao(), m_sat->pasta(), "libsat"));
    QVERIFY(m_servidor.ok());
}

void TstEmissaoCupom::init()
{
    QString erro;
    QVERIFY2(PedidoCupom::carregarLoja(&erro), qPrintable(erro));
    QVERIFY2(PedidoCupom::carregarImpressoraCupom(m_servidor.porta(), &erro),
             qPrintable(erro));
    // Several tests count the rows of these tables without naming an order, so rows left by an
    // earlier test would be counted too.
    QVERIFY(m_sat->db().exec(QStringList{"delete from sat_venda", "delete from fila_impressao"}));
    // semBiblioteca and pastaIndefinida leave gSatAtivo and gDirCupons changed, and cleanup does
    // not restore them; the tests that follow rely on this call.
    QVERIFY(m_sat->prepararEmissao(m_cupons));
    // Tests that expect a notice at the print server set this to 3 themselves.
    gModoSpooler = 0;
    // Every test waits for the notices it causes: none is left to arrive.
    m_servidor.limpar();
}

// Runs after a failed test too. A busy flag left by ocupado would otherwise stop the later
// emissions at the busy message.
void TstEmissaoCupom::cleanup()
{
    ::satOcupado = false;
    gModoSpooler = 0;
}

void TstEmissaoCupom::cleanupTestCase()
{
    gSatAtivo = 0;
    gDirCupons.clear();
    gAmbienteSat.clear();
    m_sat.reset();
}

// Gives the first recorded call of a function, or an empty list if the device was not asked.
// Element 0 is the function's name, and the tests read the arguments from index 2 on. Since the
// first match wins, a test that repeats a function must clear the record in between.
QStringList TstEmissaoCupom::chamadas(const QString &funcao) const
{
    for (const QStringList &c : m_sat->roteiro().chamadas()) {
        if (c.value(0) == funcao)
            return c;
    }
    return QStringList();
}

// Writes coupon rows without a device call or a file, named CFe1, CFe2 and so on in the order
// given. The statuses 0, 0, 1 thus stand for a sale, its cancellation and a new sale, with CFe3
// the newest.
void TstEmissaoCupom::historico(int idPedido, const QList<int> &status)
{
    int n = 0;
    for (int s : status)
        QVERIFY(m_sat->db().exec(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data,"
                                                " status, timestamp) values (%1, 'CFe%2', '', %3,"
                                                " 0)")
                                     .arg(idPedido)
                                     .arg(++n)
                                     .arg(s)));
}

// Emits through CupomFiscal without the dialog and returns the key of the order's newest row, or
// an empty string if none was written. By default no receipt is queued, so a test can count the
// jobs of a later cancellation alone.
QString TstEmissaoCupom::emitirPedido(int *idPedido, bool imprimir)
{
    *idPedido = PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    m_sat->db().exec(
        QStringLiteral("update pedido set pagamento=1 where id_pedido=%1").arg(*idPedido));
    ModalDriver driver;
    CupomFiscal cupom(nullptr);
    cupom.setPedido(*idPedido);
    cupom.setImpressora(kImpressora);
    cupom.setImprimir(imprimir);
    cupom.setAvisarServidor(false);
    // QVERIFY leaves its function with a plain return, which does not compile where a QString is
    // due; the lambda returns void. A failed check ends only the lambda, so the query below still
    // runs.
    [&] {
        QVERIFY(cupom.aceitarDocumento(QString()));
        QVERIFY(cupom.emitir());
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY(cupom.estado() == CupomFiscal::Estado::Emitido);
    }();
    return m_sat->db()
        .valor(QStringLiteral("select nomearquivo from sat_venda where pedido=%1 order by"
                              " id_satvenda desc limit 1")
                   .arg(*idPedido))
        .toString();
}

void TstEmissaoCupom::estados_data()
{
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("emitir");      // document field and "Ok"
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<bool>("imprimir");
    QTest::addColumn<int>("estado");
    // The states travel as int, which QTest can store and print without registering the enum.
    const int nao = int(CupomFiscal::Estado::NaoEmitido);
    const int emitido = int(CupomFiscal::Estado::Emitido);
    const int cancelado = int(CupomFiscal::Estado::Cancelado);

    // Without coupon rows the order may be emitted, but there is nothing to cancel or print.
    QTest::newRow("sem cupom") << QList<int>() << "Status do Cupom: NÃO EMITIDO!" << true
                               << false << false << nao;
    QTest::newRow("emitido") << QList<int>{1} << "Status do Cupom: EMITIDO!" << false << true
                             << true << emitido;
    // A cancellation leaves two rows with status 0, the sale's and its own. The order may then be
    // emitted again, and the cancellation receipt can still be printed.
    QTest::newRow("cancelado") << QList<int>{0, 0} << "Status do Cupom: CANCELADO!" << true
                               << false << true << cancelado;
    // The newest row decides: the two older zeros no longer matter once a row with 1 follows.
    QTest::newRow("reemitido") << QList<int>{0, 0, 1} << "Status do Cupom: EMITIDO!" << false
                               << true << true << emitido;
    // A single row with 0 is enough for the cancelled state.
    QTest::newRow("cancelado pelo Daruma") << QList<int>{0} << "Status do Cupom: CANCELADO!"
                                           << true << false << true << cancelado;
}

void TstEmissaoCupom::estados()
{
    QFETCH(QList<int>, status);
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    historico(id, status);
    EmitirNotaFiscal dlg(nullptr);
    // The sixth argument is false, so the dialog shows the state and waits; true makes setPedido
    // emit at once. The document is trimmed here but not yet checked, which is why 123 can stand
    // in the field.
    dlg.setPedido(id, 6.0, kImpressora, true, QStringLiteral(" 123 "), false, true);
    QTEST(filho<QLabel>(&dlg, "label_status")->text(), "texto");
    QTEST(filho<QLineEdit>(&dlg, "lineEdit_cpf")->isEnabled(), "emitir");
    QTEST(filho<QPushButton>(&dlg, "pushButton")->isEnabled(), "emitir");
    QTEST(filho<QPushButton>(&dlg, "pushButton_cancelar")->isEnabled(), "cancelar");
    QTEST(filho<QPushButton>(&dlg, "pushButton_imprimir")->isEnabled(), "imprimir");
    QCOMPARE(filho<QLineEdit>(&dlg, "lineEdit_cpf")->text(), QStringLiteral("123"));
    QVERIFY(filho<QCheckBox>(&dlg, "checkBox_imprimir")->isChecked());
    QVERIFY(!dlg.getEmitir());
    // A CupomFiscal of its own must read the same state from the rows as the dialog shows.
    CupomFiscal cupom(nullptr);
    cupom.setPedido(id);
    QTEST(int(cupom.estado()), "estado");
}

void TstEmissaoCupom::rotuloPedido()
{
    EmitirNotaFiscal dlg(nullptr);
    // The label does not show the id itself: 2000 appears as 1000. The value is written with a
    // point and two decimals, 35.5 giving 35.50.
    dlg.setPedido(2000, 35.5, kImpressora, false, QString(), false, true);
    QCOMPARE(filho<QLabel>(&dlg, "label_pedido")->text(),
             QStringLiteral("Pedido:1000   Valor:R$35.50"));
    QVERIFY(!filho<QCheckBox>(&dlg, "checkBox_imprimir")->isChecked());
    // A large amount keeps its cents (in single precision it read 1234567.88).
    dlg.setPedido(2000, 1234567.89, kImpressora, false, QString(), false, true);
    QCOMPARE(filho<QLabel>(&dlg, "label_pedido")->text(),
             QStringLiteral("Pedido:1000   Valor:R$1234567.89"));
}

void TstEmissaoCupom::documentoInvalido()
{
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QStringLiteral("123"), false, true);
    dlg.show();
    ModalDriver driver;
    // The answer is queued before the click, because the message box runs its own event loop and
    // mouseClick returns only after it has closed.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&dlg, "pushButton"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"CPF"});
    QCOMPARE(driver.textos(), QStringList{"Erro na digitação!"});
    // A wrong document keeps the window open for another try: no type is settled, getEmitir stays
    // false and the device is not called.
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.getEmitir());
    QCOMPARE(dlg.getTipoDocumento(), 0);
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
}

void TstEmissaoCupom::ocupado()
{
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    ::satOcupado = true;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    // With emission at once the busy message comes from within setPedido, so its answer must
    // already be queued.
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), true, true);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"SAT"});
    QCOMPARE(driver.textos(), QStringList{"SAT Ocupado!"});
    QVERIFY(!dlg.getEmitir());
    // The flag belongs to whoever is using the device. A refused emission has to leave it set, or
    // another caller could start in the middle of that use; cleanup clears it.
    QVERIFY(::satOcupado);
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
}

void TstEmissaoCupom::semBiblioteca()
{
    // No device library: an empty document is a CPF, the emission fails.
    gSatAtivo = 0;
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), true, true);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro na emissão de Cupom Fiscal!!!"});
    // getEmitir says that the document was accepted and the emission tried, not that a coupon
    // exists: here it is true with no row in sat_venda.
    QVERIFY(dlg.getEmitir());
    QCOMPARE(dlg.getTipoDocumento(), 2);
    // The failing path must leave the flag free as well, or the next emission would be refused as
    // busy.
    QVERIFY(!::satOcupado);
    QCOMPARE(m_sat->db().contar("sat_venda"), 0);
}

void TstEmissaoCupom::emissao()
{
    gModoSpooler = 3;
    const int id = PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    QVERIFY(m_sat->db().exec(
        QStringLiteral("update pedido set pagamento=1 where id_pedido=%1").arg(id)));
    ModalDriver driver;
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 12.0, kImpressora, true, QString(), true, true);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(dlg.getEmitir());

    const QStringList envio = chamadas(QStringLiteral("EnviarDadosVenda"));
    QCOMPARE(envio.size(), 4);
    QCOMPARE(envio.at(2), QStringLiteral("90817263"));
    // The text sent must equal one generated again from the order, without the declaration. The
    // generator therefore has to give the same text each time while the rows are unchanged.
    QCOMPARE(envio.at(3), dlg.GerarXmlVenda008(true, id));

    QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(id)),
             1);
    const QString chave = m_sat->db()
                              .valor(QStringLiteral("select nomearquivo from sat_venda where"
                                                    " pedido=%1").arg(id))
                              .toString();
    // The key is CFe followed by 44 characters, 47 in all. It names the row, the file and the
    // coupon's Id attribute alike.
    QVERIFY2(chave.startsWith(QLatin1String("CFe")) && chave.size() == 47, qPrintable(chave));
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, chave);
    QDomDocument cupom;
    QVERIFY(cupom.setContent(lerArquivo(caminho)));
    QCOMPARE(cupom.documentElement().firstChildElement("infCFe").attribute("Id"), chave);
    // Printer id 7, job type 1 for a sale receipt (2 is a cancellation) and the path of the saved
    // file.
    QCOMPARE(m_sat->db()
                 .valor(QStringLiteral("select concat(id_prt, '|', tipo, '|', arquivo)"
                                       " from fila_impressao where pedido=%1").arg(id))
                 .toString(),
             QStringLiteral("7|1|") + caminho);
    // The notice arrives over a connection, so the check repeats while events are processed.
    // Comparing the whole list also shows that there is exactly one.
    QTRY_COMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
}

void TstEmissaoCupom::documentoComNulEChaveEstranha()
{
    // The device is told to answer with a key that holds path characters and with a NUL in the
    // document.
    QJsonObject venda{{"id", "../x"}, {"nulNoDocumento", true}};
    QVERIFY(m_sat->roteiro().definir(QJsonObject{{"EnviarDadosVenda", venda}}));
    int id = 0;
    // The two dots and the slash of ../x each become an underscore, giving ___x. The key becomes a
    // file name, and unchanged it would point outside the coupon folder.
    QCOMPARE(emitirPedido(&id), QStringLiteral("___x"));
    const QString texto = lerArquivo(gDirCupons + QStringLiteral("/___x.xml"));
    QDomDocument cupom;
    // NUL is not allowed in XML, so the saved text parses only if it was taken out.
    QVERIFY2(cupom.setContent(texto), qPrintable(texto.right(40)));
    QVERIFY(!texto.contains(QChar(0)));
    QVERIFY(!QFile::exists(QDir(gDirCupons).absoluteFilePath("../x.xml")));
    QCOMPARE(m_sat->db().contar("fila_impressao"), 0);
}

void TstEmissaoCupom::recusa()
{
    QJsonObject venda{{"codigo", "06010"}, {"mensagem", "Rejeicao: item invalido"}};
    QVERIFY(m_sat->roteiro().definir(QJsonObject{{"EnviarDadosVenda", venda}}));
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    ModalDriver driver;
    // Two boxes are expected, in this order: the device's refusal with its code and text, then the
    // general emission error.
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, true, QString(), true, true);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Erro em EnviarDadosVenda", "Cupom Fiscal"}));
    QCOMPARE(driver.textos(),
             (QStringList{"06010-Erro de validação do conteúdo\nRejeicao: item invalido",
                          "Erro na emissão de Cupom Fiscal!!!"}));
    // A refusal leaves nothing behind: no row, no file, and no job although printing was asked
    // for.
    QCOMPARE(m_sat->db().contar("sat_venda"), 0);
    QCOMPARE(m_sat->db().contar("fila_impressao"), 0);
    QCOMPARE(QDir(gDirCupons).entryList(QDir::Files), QStringList());
}

void TstEmissaoCupom::semClassificacao()
{
    // Price 7 has no classification, so the request comes out empty and the emission ends before
    // the device is called. Only the general message appears.
    const int id = PedidoCupom::inserirPedido({{7, 10, "1", "12.00", 1}});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 12.0, kImpressora, false, QString(), true, true);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Erro na emissão de Cupom Fiscal!!!"});
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
}

void TstEmissaoCupom::pastaIndefinida()
{
    // The folder is checked before the device is called. If the sale were issued first, there
    // would be nowhere to save its document.
    gDirCupons = m_cupons->path() + QStringLiteral("/nao-existe");
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), true, true);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), (QStringList{"Diretório para gravação de cupons indefinido!",
                                           "Erro na emissão de Cupom Fiscal!!!"}));
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
    QCOMPARE(m_sat->db().contar("sat_venda"), 0);
}

void TstEmissaoCupom::impressao_data()
{
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("tipo");

    // The newest row is the one printed, and the job type follows its status: 1 for the sale CFe3,
    // 2 for the cancellation CFe2.
    QTest::newRow("reemitido") << QList<int>{0, 0, 1} << "CFe3" << 1;
    QTest::newRow("cancelado") << QList<int>{0, 0} << "CFe2" << 2;
}

void TstEmissaoCupom::impressao()
{
    QFETCH(QList<int>, status);
    gModoSpooler = 3;
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    // Only rows are written, not files: queueing takes the name from the row and does not need the
    // document to exist. The device is not asked either.
    historico(id, status);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), false, true);
    dlg.show();
    QTest::mouseClick(filho<QPushButton>(&dlg, "pushButton_imprimir"), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QFETCH(QString, arquivo);
    QFETCH(int, tipo);
    QCOMPARE(m_sat->db()
                 .valor(QStringLiteral("select concat(tipo, '|', arquivo) from fila_impressao"
                                       " where pedido=%1").arg(id))
                 .toString(),
             QStringLiteral("%1|%2/%3.xml").arg(tipo).arg(gDirCupons, arquivo));
    QTRY_COMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
}

void TstEmissaoCupom::impressoraDesconhecida()
{
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    historico(id, {1});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, QStringLiteral("outra:caixa-1"), false, QString(), false, true);
    // The printer is looked up by its full name. An unknown one ends in a message that quotes it,
    // and no job is queued.
    dlg.ImprimirCupomFiscal(id, QStringLiteral("outra:caixa-1"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(),
             QStringList{"Impressora do cupom fiscal não encontrada: outra:caixa-1"});
    QCOMPARE(m_sat->db().contar("fila_impressao"), 0);
}

void TstEmissaoCupom::cancelamento()
{
    int id = 0;
    const QString chave = emitirPedido(&id);
    QVERIFY(!chave.isEmpty());
    m_sat->roteiro().limpar();
    gModoSpooler = 3;

    CupomFiscal cupom(nullptr);
    cupom.setPedido(id);
    cupom.setImpressora(kImpressora);
    cupom.setAvisarServidor(false);
    QCOMPARE(cupom.cancelar(), 0);
    QVERIFY(cupom.estado() == CupomFiscal::Estado::Cancelado);

    // Index 3 is the key of the sale to cancel and index 4 the request, which must equal what
    // cancelamento gives for the same key.
    const QStringList chamada = chamadas(QStringLiteral("CancelarUltimaVenda"));
    QCOMPARE(chamada.size(), 5);
    QCOMPARE(chamada.at(2), QStringLiteral("90817263"));
    QCOMPARE(chamada.at(3), chave);
    QCOMPARE(chamada.at(4), cupom.cancelamento(true, chave));
    // Two rows now: the sale's, changed from 1 to 0, and the cancellation's, which has a key and a
    // file of its own. The query below finds it as the row whose name differs from the sale's.
    QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("pedido=%1 and status=0").arg(id)),
             2);
    const QString cancelamento =
        m_sat->db()
            .valor(QStringLiteral("select nomearquivo from sat_venda where pedido=%1 and"
                                  " nomearquivo<>'%2'").arg(id).arg(chave))
            .toString();
    const QString caminho = QStringLiteral("%1/%2.xml").arg(gDirCupons, cancelamento);
    QDomDocument doc;
    QVERIFY(doc.setContent(lerArquivo(caminho)));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("CFeCanc"));
    QVERIFY(QFile::exists(QStringLiteral("%1/%2.xml").arg(gDirCupons, chave)));
    // The job is queued though setImprimir was not called, and it names the cancellation's file,
    // not the sale's.
    QCOMPARE(m_sat->db()
                 .valor(QStringLiteral("select concat(tipo, '|', arquivo) from fila_impressao"
                                       " where pedido=%1").arg(id))
                 .toString(),
             QStringLiteral("2|") + caminho);
    // Told whatever the notice flag.
    QTRY_COMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
    QVERIFY(!::satOcupado);
}

void TstEmissaoCupom::cancelamentoRecusado()
{
    int id = 0;
    emitirPedido(&id);
    QJsonObject canc{{"codigo", "07002"}, {"mensagem", "Cupom nao encontrado"}};
    // Set after the emission, so that only the cancellation is refused.
    QVERIFY(m_sat->roteiro().definir(QJsonObject{{"CancelarUltimaVenda", canc}}));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 12.0, kImpressora, false, QString(), false, true);
    // 0 does not mean cancelled: it comes back after a refusal by the device as well as after
    // success. The rows tell the result, and here the sale keeps status 1.
    QCOMPARE(dlg.Cancelar(id, kImpressora), 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro no Cancelamento do Cupom"});
    QCOMPARE(driver.textos(), QStringList{"07002-Cupom inválido\nCupom nao encontrado"});
    QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(id)),
             1);
    QCOMPARE(m_sat->db().contar("sat_venda"), 1);
    QCOMPARE(m_sat->db().contar("fila_impressao"), 0);
}

// The device cancelled, but the coupon rows refuse status 0: the box says
// so instead of the coupon still looking emitted without a word.
void TstEmissaoCupom::cancelamentoSemStatus()
{
    int id = 0;
    const QString chave = emitirPedido(&id);
    GatilhosFalha gatilhos(m_sat->db());
    // The trigger makes updates of sat_venda fail but not inserts, so the cancellation can add its
    // row while the sale's change to 0 is refused. It comes after the emission, which must go
    // through undisturbed.
    QVERIFY(gatilhos.criar(QStringLiteral("sat_venda"), QStringLiteral("before update")));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    CupomFiscal cupom(nullptr);
    cupom.setPedido(id);
    cupom.setImpressora(kImpressora);
    const int resposta = cupom.cancelar();
    // Removed before the first check, since a failing check returns from the test at once.
    gatilhos.desfazer();
    QCOMPARE(resposta, 0);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Erro no Cancelamento do Cupom"});
    QCOMPARE(driver.textos(),
             QStringList{"Cupom " + chave + " cancelado, mas não registrado! Avise o administrador."});
    // The cancellation itself is kept: its row and its receipt job.
    QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("pedido=%1").arg(id)), 2);
    QCOMPARE(m_sat->db().contar("fila_impressao", "tipo=2"), 1);
    QVERIFY(!::satOcupado);
}

void TstEmissaoCupom::cancelamentoNao()
{
    int id = 0;
    emitirPedido(&id);
    // The emission above has recorded calls; unless they are cleared, the check below that no
    // function was called would fail.
    m_sat->roteiro().limpar();
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 12.0, kImpressora, false, QString(), false, true);
    dlg.show();
    ModalDriver driver;
    // Picks the button by its caption. A no closes the window too, but the device is not called
    // and the sale keeps its status.
    driver.responderTexto(QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(&dlg, "pushButton_cancelar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Confirma cancelamento de Cupom Fiscal?"});
    QVERIFY(!dlg.isVisible());
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
    QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("status=1")), 1);
}

void TstEmissaoCupom::cancelamentoSemArquivo()
{
    const int id = PedidoCupom::inserirPedido({{5, 10, "1", "6.00", 1}});
    historico(id, {1});
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    EmitirNotaFiscal dlg(nullptr);
    dlg.setPedido(id, 6.0, kImpressora, false, QString(), false, true);
    // historico wrote a row but no file, and the cancellation needs the sale's saved document. -1
    // marks that it ended before the device was asked, whereas a refusal by the device gives 0.
    QCOMPARE(dlg.Cancelar(id, kImpressora), -1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Arquivo do cupom não encontrado: %1/CFe1.xml")
                                              .arg(gDirCupons)});
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
    QVERIFY(!::satOcupado);
}

void TstEmissaoCupom::pelasTelas()
{
    // What the order save, the bill closing and the online orders call, with
    // no window: the coupon at once, its receipt queued, no notice (they
    // notify after their commit); then the order viewer's and the sales
    // screen's cancellation.
    gModoSpooler = 3;
    const int id = PedidoCupom::inserirPedido({{5, 10, "2", "6.00", 1}}, QStringLiteral("12.00"));
    QVERIFY(m_sat->db().exec(
        QStringLiteral("update pedido set pagamento=1 where id_pedido=%1").arg(id)));
    {
        ModalDriver driver;
        // The document comes with blanks around it and punctuation inside; the request must hold
        // the eleven digits alone.
        QVERIFY(CupomFiscal::emitirPedido(nullptr, id, kImpressora, true,
                                          QStringLiteral(" 123.456.789-09 "), false));
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(id)),
             1);
    QCOMPARE(m_sat->db().contar("fila_impressao", "tipo=1"), 1);
    // Element 3 is the request text. If the call is absent, value gives an empty string and the
    // check fails.
    QVERIFY(chamadas(QStringLiteral("EnviarDadosVenda"))
                .value(3)
                .contains(QLatin1String("<CPF>12345678909</CPF>")));

    // No answer is queued here: the question whether to cancel belongs to the dialog's button, not
    // to this call.
    CupomFiscal::cancelarPedido(nullptr, id, kImpressora);
    QCOMPARE(m_sat->db().contar("sat_venda", QStringLiteral("pedido=%1 and status=0").arg(id)),
             2);
    QCOMPARE(m_sat->db().contar("fila_impressao", "tipo=2"), 1);
    // Only the cancellation told the print server.
    QTRY_COMPARE(m_servidor.avisos(), QByteArrayList{"caixa-1:print"});
}

// Supplies main and creates the application object before the test object, as the dialogs and the
// message boxes need one.
QTEST_MAIN(TstEmissaoCupom)
#include "tst_emissaocupom.moc"
