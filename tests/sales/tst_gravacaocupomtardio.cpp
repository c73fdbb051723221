// A counter sale whose fiscal device (the standard stand-in library) answers
// near the sale's limit: the coupon it issues after the limit is dealt with
// the moment it comes, before any other call reaches the device, so that
// after every retry the device holds one valid coupon per saved sale; other
// calls wait their turn; the screen shows the wait and drops what is typed
// during it.

#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/ambientesat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cupomfiscal.h"
#include "fiscal/cupomtardio.h"
#include "fiscal/esperasatnatela.h"
#include "fiscal/satpadrao.h"
#include "sales/gravacaopedido.h"
#include "support/gravacaopedidoteste.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace GravacaoTeste;

namespace {

// Long enough for the late answer's cancellation on a loaded machine.
const int kEsperaTardiaMs = 20000;

struct Documento
{
    QString raiz;      // "CFe", "CFeCanc"
    QString chCanc;    // of a cancellation
    QString numero;    // nCFe
    QString valor;     // vCFe
};

} // namespace

class TstGravacaoCupomTardio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void respostaPertoDoLimite_data();
    void respostaPertoDoLimite();
    void outraChamadaEsperaAVez();
    void encerrarAguardaChamada();
    void teclasDuranteAEspera();

private:
    DadosVenda venda() const;
    // The coupon folder's documents by file name.
    QMap<QString, Documento> documentos() const;
    // The sale coupons no cancellation names: the ones the device holds.
    QStringList cuponsValidos() const;
    QStringList cuponsGravados() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SatPadraoLocal> m_sat;
};

void TstGravacaoCupomTardio::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBancoCupom(*m_db, &erro), qPrintable(erro));
}

void TstGravacaoCupomTardio::init()
{
    QVERIFY(iniciarVenda(*m_db));
    QVERIFY(m_db->exec("delete from sat_venda"));
    m_sat.reset(new SatPadraoLocal);
    QVERIFY(m_sat->ok());
    ::satOcupado = false;
    CupomTardio::limpar();
    QVERIFY(GravacaoTeste::pizza(*m_db));
    qputenv("PDV_SAT_LIMITE_S", "1");
}

void TstGravacaoCupomTardio::cleanup()
{
    // A box a failed case left unanswered (a late coupon's notice) is closed.
    ModalDriver restantes;
    // Nothing of this case may still run on the device in the next.
    QTRY_VERIFY_WITH_TIMEOUT(!ChamadaSat::pendente(), kEsperaTardiaMs);
    qunsetenv("PDV_SAT_LIMITE_S");
    encerrarVenda();
    m_sat.reset();
    CupomTardio::limpar();
}

DadosVenda TstGravacaoCupomTardio::venda() const
{
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    return d;
}

QMap<QString, Documento> TstGravacaoCupomTardio::documentos() const
{
    QMap<QString, Documento> r;
    for (const QFileInfo &info : QDir(m_sat->pastaCupons()).entryInfoList(QDir::Files)) {
        QFile arquivo(info.filePath());
        QDomDocument doc;
        if (!arquivo.open(QIODevice::ReadOnly) || !doc.setContent(&arquivo))
            continue;
        const QDomElement inf = doc.documentElement().firstChildElement("infCFe");
        r.insert(info.completeBaseName(),
                 Documento{doc.documentElement().tagName(), inf.attribute("chCanc"),
                           inf.firstChildElement("ide").firstChildElement("nCFe").text(),
                           inf.firstChildElement("total").firstChildElement("vCFe").text()});
    }
    return r;
}

QStringList TstGravacaoCupomTardio::cuponsValidos() const
{
    const QMap<QString, Documento> docs = documentos();
    QStringList cancelados;
    for (const Documento &d : docs)
        if (d.raiz == QLatin1String("CFeCanc"))
            cancelados << d.chCanc;
    QStringList validos;
    for (auto it = docs.cbegin(); it != docs.cend(); ++it)
        if (it->raiz == QLatin1String("CFe") && !cancelados.contains(it.key()))
            validos << it.key();
    return validos;
}

QStringList TstGravacaoCupomTardio::cuponsGravados() const
{
    QStringList chaves;
    QSqlQuery q(QStringLiteral("select nomearquivo from sat_venda where status=1 order by 1"));
    while (q.next())
        chaves << q.value(0).toString();
    return chaves;
}

void TstGravacaoCupomTardio::respostaPertoDoLimite_data()
{
    QTest::addColumn<int>("atrasoMs");              // of the device's sale, limit 1 s
    QTest::addColumn<int>("salva");                 // 1 kept, 0 undone, -1 either
    QTest::addColumn<bool>("cancelamentoRecusado");
    QTest::newRow("antes do limite") << 600 << 1 << false;
    QTest::newRow("no limite") << 1000 << -1 << false;
    QTest::newRow("depois do limite") << 1500 << 0 << false;
    QTest::newRow("depois do limite, cancelamento recusado") << 1500 << 0 << true;
}

// Whatever the answer's time, a sale is kept with its coupon or nothing is
// kept and its late coupon is cancelled on the device before anything else
// (the cashier told its number and amount); where the device refuses that
// cancellation the cashier is told, "Cupons sem venda" opens, and no coupon
// sale goes until it is cancelled. After the retry the device holds one
// valid coupon for the one saved sale.
void TstGravacaoCupomTardio::respostaPertoDoLimite()
{
    QFETCH(int, atrasoMs);
    QFETCH(int, salva);
    QFETCH(bool, cancelamentoRecusado);
    QJsonObject roteiro{{"EnviarDadosVenda", QJsonObject{{"atraso", atrasoMs}}}};
    if (cancelamentoRecusado)
        roteiro.insert("CancelarUltimaVenda",
                       QJsonObject{{"codigo", "07099"}, {"mensagem", "Falha interna"}});
    QVERIFY(m_sat->roteiro().definir(roteiro));

    ServicosTeste s;
    s.real = true;
    GravacaoPedido primeira(nullptr, venda(), &s);
    const GravacaoPedido::Resultado resultado = primeira.gravar();
    QVERIFY(resultado == GravacaoPedido::Gravado || resultado == GravacaoPedido::Falhou);
    const bool gravada = resultado == GravacaoPedido::Gravado;
    if (salva >= 0)
        QCOMPARE(int(gravada), salva);

    if (!gravada) {
        // The late coupon, dealt with on the call's thread, then told.
        QStringList lista;
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        if (cancelamentoRecusado)
            driver.responderDialogo([&lista](QWidget *tela) {
                auto *tabela = tela->findChild<QTableWidget *>("tableWidget_cupons");
                for (int i = 0; tabela && i < tabela->rowCount(); ++i)
                    lista << tabela->item(i, 0)->text();
                tela->findChild<QPushButton *>("pushButton_fechar")->click();
            });
        {
            // The list reads the coupon folder by the files' real times.
            Relogio::liberar();
            const auto fixar = qScopeGuard([] { Relogio::fixar(kAgora); });
            QTRY_VERIFY_WITH_TIMEOUT(driver.pendentes() == 0, kEsperaTardiaMs);
        }
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(m_sat->roteiro().funcoes(),
                 (QStringList{"EnviarDadosVenda", "CancelarUltimaVenda"}));
        const QMap<QString, Documento> docs = documentos();
        QString chave;
        for (auto it = docs.cbegin(); it != docs.cend(); ++it)
            if (it->raiz == QLatin1String("CFe"))
                chave = it.key();
        QVERIFY(!chave.isEmpty());
        const Documento cupom = docs.value(chave);
        const QString valor = QString(cupom.valor).replace('.', ',');
        if (!cancelamentoRecusado) {
            QCOMPARE(driver.textos().value(0),
                     QStringLiteral("O SAT respondeu depois do limite e emitiu o cupom fiscal nº "
                                    "%1, de R$ %2, para a venda que não foi gravada. O cupom foi "
                                    "cancelado no SAT: finalize a venda de novo, se ainda for o "
                                    "caso.")
                         .arg(cupom.numero, valor));
            QVERIFY(cuponsValidos().isEmpty());
        } else {
            QCOMPARE(driver.titulos().value(0), QStringLiteral("Erro no Cancelamento do Cupom"));
            QCOMPARE(driver.textos().value(0),
                     QStringLiteral("O SAT respondeu depois do limite e emitiu o cupom fiscal nº "
                                    "%1, de R$ %2 (%3), para a venda que não foi gravada, e não o "
                                    "cancelou:\n07099-Erro desconhecido no cancelamento\nFalha "
                                    "interna\nCancele-o em \"Cupons sem venda\": até lá, esta "
                                    "estação não emite cupom fiscal.")
                         .arg(cupom.numero, valor, chave));
            QCOMPARE(lista, QStringList{chave});

            // No coupon sale while it stands.
            GravacaoPedido recusada(nullptr, venda(), &s);
            QCOMPARE(int(recusada.gravar()), int(GravacaoPedido::Falhou));
            QCOMPARE(int(recusada.falha()), int(GravacaoPedido::CupomNaoIniciado));
            QStringList avisos;
            for (const AvisoCupom &a : recusada.avisosCupom())
                avisos << a.texto;
            QCOMPARE(avisos, QStringList{CupomTardio::textoVendaBloqueada(chave)});
            QCOMPARE(m_sat->roteiro().funcoes().size(), 2);

            // Cancelled from the list: coupon sales go again.
            QVERIFY(m_sat->roteiro().definir(QJsonObject()));
            CupomFiscal fiscal(nullptr);
            QString motivo;
            QVERIFY2(CupomFiscal::cancelarEmitido(fiscal.emitidoSemPedido(chave, QString()),
                                                  &motivo),
                     qPrintable(motivo));
            QVERIFY(CupomTardio::porCancelar().isEmpty());
        }
        QCOMPARE(contarTudo(*m_db) + m_db->contar("sat_venda"), 0);
        QCOMPARE(m_db->contar("cart"), 4);

        // The cashier saves the cart again.
        QVERIFY(m_sat->roteiro().definir(QJsonObject()));
        GravacaoPedido segunda(nullptr, venda(), &s);
        QCOMPARE(int(segunda.gravar()), int(GravacaoPedido::Gravado));
    }
    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(cuponsGravados().size(), 1);
    QCOMPARE(cuponsValidos(), cuponsGravados());
}

// While a sale's call given up on still runs, a coupon sale is refused with
// how long it may take, and a status query waits for its turn: it reaches
// the device only after the late coupon was cancelled there (the device,
// which serves one call at a time, would refuse it otherwise).
void TstGravacaoCupomTardio::outraChamadaEsperaAVez()
{
    qputenv("PDV_SAT_LIMITE_S", "2");
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"EnviarDadosVenda", QJsonObject{{"atraso", 3000}}}}));
    ServicosTeste s;
    s.real = true;
    GravacaoPedido g(nullptr, venda(), &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QVERIFY(ChamadaSat::pendente());

    {
        ModalDriver ocupado;
        ocupado.responder(QMessageBox::Ok);
        QVERIFY(!CupomFiscal::emitirPedido(nullptr, 1, EnderecoImpressora(), false, QString(),
                                           false));
        QCOMPARE(ocupado.textos(),
                 QStringList{"SAT ocupado: o SAT ainda não terminou uma chamada anterior, que "
                             "passou do limite de 2 segundos. Isso pode levar até mais 2 "
                             "segundos; tente de novo depois."});
    }

    const RespostaSat status =
        lerRespostaSat(ConsultarStatusOperacional(7, KitTesteSat::codigoAtivacao()));
    QCOMPARE(status.codigo, 10000);
    QCOMPARE(m_sat->roteiro().funcoes(),
             (QStringList{"EnviarDadosVenda", "CancelarUltimaVenda", "ConsultarStatusOperacional"}));
    for (const QStringList &chamada : m_sat->roteiro().chamadas())
        QVERIFY(!chamada.contains(QStringLiteral("ocupado")));

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTRY_VERIFY_WITH_TIMEOUT(driver.pendentes() == 0, kEsperaTardiaMs);
    QCOMPARE(driver.titulos(), QStringList{"Cupom Fiscal"});
    QVERIFY(cuponsValidos().isEmpty());
}

// Closing the program while a call given up on still runs waits for it: the
// late coupon is written and cancelled before the end.
void TstGravacaoCupomTardio::encerrarAguardaChamada()
{
    qputenv("PDV_SAT_LIMITE_S", "1");
    // The device answers the sale only once the closing waits for it.
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString liberar = pasta.filePath(QStringLiteral("liberar"));
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"EnviarDadosVenda", QJsonObject{{"aguardar", liberar}}}}));
    ServicosTeste s;
    s.real = true;
    GravacaoPedido g(nullptr, venda(), &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QVERIFY(ChamadaSat::pendente());
    QVERIFY(documentos().isEmpty());

    bool aguardando = false;
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (w->objectName() == QLatin1String("label_encerrandoSat") && w->isVisible()) {
                aguardando = true;
                vigia.stop();
                QFile arquivo(liberar);
                QVERIFY(arquivo.open(QIODevice::WriteOnly));
            }
        }
    });
    vigia.start(10);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QVERIFY(aguardarSatAoEncerrar());
    QVERIFY(aguardando);
    QStringList raizes;
    for (const Documento &d : documentos())
        raizes << d.raiz;
    raizes.sort();
    QCOMPARE(raizes, (QStringList{"CFe", "CFeCanc"}));
    QVERIFY(cuponsValidos().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(driver.pendentes() == 0, kEsperaTardiaMs);
}

// While the window's thread waits on the device the screen says so, with
// the limit; keys typed meanwhile (text, and an Escape that would close the
// screen) are dropped when the wait ends; typing works again after it.
void TstGravacaoCupomTardio::teclasDuranteAEspera()
{
    qputenv("PDV_SAT_LIMITE_S", "5");
    QDialog tela;
    auto *campo = new QLineEdit(&tela);
    (new QVBoxLayout(&tela))->addWidget(campo);
    tela.resize(600, 400);
    EsperaSatNaTela espera(&tela);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));

    QString avisoNaEspera;
    bool avisoVisivel = false;
    QString resposta;
    // The window's thread is blocked in the wait while the call runs.
    QVERIFY(ChamadaSat::executar(
        [&] {
            avisoVisivel = espera.aviso()->isVisible();
            avisoNaEspera = espera.aviso()->text();
            for (const Qt::Key tecla : {Qt::Key_A, Qt::Key_B})
                QCoreApplication::postEvent(
                    campo, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier,
                                         QKeySequence(tecla).toString().toLower()));
            QCoreApplication::postEvent(&tela,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                      Qt::NoModifier));
            return QStringLiteral("respondido");
        },
        &resposta, {}));
    QCOMPARE(resposta, QStringLiteral("respondido"));
    QVERIFY(avisoVisivel);
    QCOMPARE(avisoNaEspera, QStringLiteral("Aguardando o SAT (cupom fiscal): até 5 segundos.\n"
                                           "Não digite nada até ele responder."));
    QTRY_VERIFY(!espera.descartando());
    QVERIFY(espera.aviso()->isHidden());
    QCOMPARE(campo->text(), QString());
    QVERIFY(tela.isVisible());
    QTest::keyClicks(campo, QStringLiteral("ok"));
    QCOMPARE(campo->text(), QStringLiteral("ok"));
}

QTEST_MAIN(TstGravacaoCupomTardio)
#include "tst_gravacaocupomtardio.moc"
