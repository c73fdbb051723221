// The order save with the fiscal coupon on this station's SAT (the standard
// stand-in library): the coupon is its last step, so a write refused before
// it emits nothing, and a commit refused after it cancels the coupon on the
// device, or names it when the device will not cancel it.

#include "core/globais.h"
#include "data/conexao.h"
#include "data/vigiaservidor.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cupomfiscal.h"
#include "fiscal/pendenciasat.h"
#include "sales/gravacaopedido.h"
#include "support/gatilhofalha.h"
#include "support/gravacaopedidoteste.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace GravacaoTeste;

class TstGravacaoPedidoCupom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filaRecusadaNaoEmiteCupom();
    void emitidoEGravado();
    void dispositivoDemorado();
    void dispositivoSemResposta();
    void impressoraDoCupomDepoisDoCommit();
    void commitRecusado_data();
    void commitRecusado();
    void commitRecusadoDaruma_data();
    void commitRecusadoDaruma();
    void recusadaNaoImprime_data();
    void recusadaNaoImprime();

private:
    // The cart as a counter sale with the customer's CPF.
    static DadosVenda vendaComCpf();
    // The emission runs for real and the connection is lost right after it.
    void quedaAposCupom(ServicosTeste *s);
    // The documents in the coupon folder: root tag ("CFe", "CFeCanc") by file
    // name without its suffix.
    QMap<QString, QString> documentosNaPasta() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SatPadraoLocal> m_sat;
    QString m_outra;
};

void TstGravacaoPedidoCupom::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBancoCupom(*m_db, &erro), qPrintable(erro));
    m_outra = m_db->abrirOutraConexao(QStringLiteral("dba"));
    QVERIFY(!m_outra.isEmpty());
}

void TstGravacaoPedidoCupom::init()
{
    QVERIFY(iniciarVenda(*m_db));
    QVERIFY(m_db->exec("delete from sat_venda"));
    m_sat.reset(new SatPadraoLocal);
    QVERIFY(m_sat->ok());
    ::satOcupado = false;
    QVERIFY(GravacaoTeste::pizza(*m_db));
}

void TstGravacaoPedidoCupom::cleanup()
{
    encerrarVenda();
    m_sat.reset();
    ::satOcupado = false;
}

DadosVenda TstGravacaoPedidoCupom::vendaComCpf()
{
    DadosVenda d = balcao();
    d.cpf = QStringLiteral("529.982.247-25");
    d.linhas = lerCarrinho();
    return d;
}

void TstGravacaoPedidoCupom::quedaAposCupom(ServicosTeste *s)
{
    s->real = true;
    s->aoEmitir = [this] { QVERIFY(derrubarConexao(*m_db, m_outra)); };
}

QMap<QString, QString> TstGravacaoPedidoCupom::documentosNaPasta() const
{
    QMap<QString, QString> documentos;
    const QDir pasta(m_sat->pastaCupons());
    for (const QFileInfo &info : pasta.entryInfoList(QDir::Files)) {
        QFile arquivo(info.filePath());
        QDomDocument doc;
        if (arquivo.open(QIODevice::ReadOnly) && doc.setContent(&arquivo))
            documentos.insert(info.completeBaseName(), doc.documentElement().tagName());
    }
    return documentos;
}

// The print jobs go before the coupon: when their write is refused the
// device is never called, and nothing of the sale stays.
void TstGravacaoPedidoCupom::filaRecusadaNaoEmiteCupom()
{
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar("fila_impressao", "before insert"));
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    ServicosTeste s;
    s.real = true;
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QCOMPARE(int(g.falha()), int(GravacaoPedido::ErroBanco));
    QCOMPARE(s.cupons, 0);
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList());
    QVERIFY(documentosNaPasta().isEmpty());
    QCOMPARE(contarTudo(*m_db) + m_db->contar("sat_venda"), 0);
    QCOMPARE(m_db->contar("cart"), 4);
    QVERIFY(g.avisoCupom().isEmpty());
}

// The coupon's record joins the sale's transaction and is committed with it,
// after the print jobs.
void TstGravacaoPedidoCupom::emitidoEGravado()
{
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    ServicosTeste s;
    s.real = true;
    s.aoEmitir = [&] {
        // The tickets are queued already when the device is called.
        QCOMPARE(m_db->contar("fila_impressao"), 2);
    };
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Gravado));
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
    const QMap<QString, QString> documentos = documentosNaPasta();
    QCOMPARE(QStringList(documentos.values()), QStringList{"CFe"});
    QCOMPARE(m_db->valor(QString("select nomearquivo from sat_venda where pedido=%1 and status=1")
                             .arg(g.idPedido()))
                 .toString(),
             documentos.firstKey());
    QVERIFY(g.cupomDesfeito().isEmpty());
    QVERIFY(g.avisoCupom().isEmpty());
}

// The device answers long after the server's bound for an idle transaction
// (2 s here): the sale waits for it, the bound raised for the device's call
// by its limit only, and is kept once, with its coupon, and no box.
void TstGravacaoPedidoCupom::dispositivoDemorado()
{
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"EnviarDadosVenda", QJsonObject{{"atraso", 5000}}}}));
    QVERIFY(QSqlQuery().exec(QStringLiteral("SET SESSION idle_transaction_timeout=2")));
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    ServicosTeste s;
    s.real = true;
    int limiteNaChamada = 0;
    s.aoEmitir = [&] {
        limiteNaChamada =
            m_db->valor("select @@session.idle_transaction_timeout").toInt();
    };
    ModalDriver driver;
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Gravado));
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QVERIFY(g.avisosCupom().isEmpty());
    // A station that died during the call would free its rows once the
    // device's limit and the usual bound had passed.
    QCOMPARE(limiteNaChamada, ChamadaSat::limiteS() + VigiaServidor::kTransacaoOciosaS);
    QSqlQuery depois;
    QVERIFY(depois.exec(QStringLiteral("select @@session.idle_transaction_timeout")) && depois.next());
    QCOMPARE(depois.value(0).toInt(), VigiaServidor::kTransacaoOciosaS);
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"EnviarDadosVenda"});
    QCOMPARE(m_db->contar("pedido", QStringLiteral("id_pedido=%1").arg(g.idPedido())), 1);
    const QMap<QString, QString> documentos = documentosNaPasta();
    QCOMPARE(QStringList(documentos.values()), QStringList{"CFe"});
    QCOMPARE(m_db->valor(QString("select group_concat(nomearquivo) from sat_venda where status=1"))
                 .toString(),
             documentos.firstKey());
}

// The device does not answer within the sale's limit: nothing is kept and
// the cashier is told; the device counts as busy (how long it may take told)
// until its late coupon has come and been cancelled on it.
void TstGravacaoPedidoCupom::dispositivoSemResposta()
{
    qputenv("PDV_SAT_LIMITE_S", "1");
    const auto limite = qScopeGuard([] { qunsetenv("PDV_SAT_LIMITE_S"); });
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"EnviarDadosVenda", QJsonObject{{"atraso", 3000}}}}));
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    ServicosTeste s;
    s.real = true;
    ModalDriver driver;
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QCOMPARE(int(g.falha()), int(GravacaoPedido::CupomNaoIniciado));
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QStringList textos;
    for (const AvisoCupom &aviso : g.avisosCupom())
        textos << aviso.texto;
    QCOMPARE(textos.value(0),
             QStringLiteral("O SAT não respondeu em 1 segundos: nada foi gravado. Se o SAT ainda "
                            "emitir o cupom, ele será cancelado no SAT assim que chegar, e você "
                            "será avisado."));
    QCOMPARE(contarTudo(*m_db) + m_db->contar("sat_venda"), 0);
    QCOMPARE(m_db->contar("cart"), 4);
    QVERIFY(g.cupomDesfeito().isEmpty());

    QVERIFY(ChamadaSat::pendente());
    ModalDriver ocupado;
    ocupado.responder(QMessageBox::Ok);
    QVERIFY(!CupomFiscal::emitirPedido(nullptr, 1, EnderecoImpressora(), false, QString(), false));
    QCOMPARE(ocupado.textos(), QStringList{ChamadaSat::textoOcupado()});
    ocupado.responder(QMessageBox::Ok);   // the late coupon, cancelled
    QTRY_VERIFY_WITH_TIMEOUT(!ChamadaSat::pendente() && ocupado.pendentes() == 0, 20000);
    QVERIFY2(ocupado.ok(), qPrintable(ocupado.relatorio()));
    QCOMPARE(ocupado.titulos().value(1), QStringLiteral("Cupom Fiscal"));
    QStringList raizes = documentosNaPasta().values();
    raizes.sort();
    QCOMPARE(raizes, (QStringList{"CFe", "CFeCanc"}));
    QCOMPARE(m_db->contar("sat_venda"), 0);
}

// The coupon's receipt printer is unknown: the sale is kept with its coupon,
// and the notice is kept for after the commit, as the coupon's other boxes.
void TstGravacaoPedidoCupom::impressoraDoCupomDepoisDoCommit()
{
    DadosVenda d = balcao();
    d.prt = QStringLiteral("outra:caixa-1");
    d.linhas = lerCarrinho();
    ServicosTeste s;
    s.real = true;
    s.imprimirCupom = true;
    ModalDriver driver;
    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Gravado));
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QStringList textos;
    for (const AvisoCupom &aviso : g.avisosCupom())
        textos << aviso.titulo + QLatin1Char('|') + aviso.texto;
    QCOMPARE(textos,
             QStringList{"Cupom Fiscal|Impressora do cupom fiscal não encontrada: outra:caixa-1"});
    QCOMPARE(m_db->contar("sat_venda", QStringLiteral("pedido=%1 and status=1").arg(g.idPedido())),
             1);
    QCOMPARE(m_db->contar("fila_impressao", "tipo=1"), 0);
}

void TstGravacaoPedidoCupom::commitRecusado_data()
{
    QTest::addColumn<QByteArray>("roteiro");   // of the stand-in, JSON
    QTest::addColumn<QStringList>("chamadas");
    QTest::addColumn<bool>("cancelado");
    QTest::addColumn<QStringList>("documentos");   // root tags in the coupon folder
    QTest::addColumn<QStringList>("caixas");       // boxes of the emission, kept
    QTest::addColumn<QString>("aviso");            // "%1": the coupon's key

    QTest::newRow("cancelado no SAT")
        << QByteArray("{}") << QStringList{"EnviarDadosVenda", "CancelarUltimaVenda"} << true
        << QStringList{"CFe", "CFeCanc"} << QStringList()
        << "A venda não foi gravada e o cupom fiscal %1, emitido para ela, foi cancelado no SAT.";
    QTest::newRow("cancelamento recusado")
        << QByteArray(R"({"CancelarUltimaVenda":{"codigo":"07099","mensagem":"Falha interna"}})")
        << QStringList{"EnviarDadosVenda", "CancelarUltimaVenda"} << false
        << QStringList{"CFe"} << QStringList()
        << "A venda não foi gravada, mas o cupom fiscal %1, emitido para ela, não foi cancelado"
           " no SAT:\n07099-Erro desconhecido no cancelamento\nFalha interna\nCancele o cupom %1"
           " no SAT antes da próxima venda, ou avise o administrador.";
    // The device refused the sale: there is no coupon to cancel.
    QTest::newRow("cupom recusado")
        << QByteArray(R"({"EnviarDadosVenda":{"codigo":"06010","mensagem":"Rejeicao"}})")
        << QStringList{"EnviarDadosVenda"} << false << QStringList()
        << QStringList{"Erro em EnviarDadosVenda", "Cupom Fiscal"} << QString();
}

// The connection is lost once the coupon is out: the commit is refused,
// nothing of the sale stays, and the coupon is cancelled on the device
// (without the database), or named for a person to cancel.
void TstGravacaoPedidoCupom::commitRecusado()
{
    QFETCH(QByteArray, roteiro);
    QFETCH(QStringList, chamadas);
    QFETCH(bool, cancelado);
    QFETCH(QStringList, caixas);
    QFETCH(QString, aviso);
    QFETCH(QStringList, documentos);
    QVERIFY(m_sat->roteiro().definir(QJsonDocument::fromJson(roteiro).object()));
    const DadosVenda d = vendaComCpf();
    ServicosTeste s;
    quedaAposCupom(&s);
    // No box while the transaction is open: the emission's boxes are kept
    // for the caller.
    ModalDriver driver;

    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList());
    QStringList titulos;
    for (const AvisoCupom &aviso : g.avisosCupom())
        titulos << aviso.titulo;
    QCOMPARE(titulos, caixas);
    QCOMPARE(int(g.falha()), int(GravacaoPedido::ErroBanco));
    QVERIFY(Conexao::transacaoPerdida());
    QVERIFY(!::satOcupado);
    QCOMPARE(m_sat->roteiro().funcoes(), chamadas);
    QCOMPARE(g.cupomCancelado(), cancelado);

    const QMap<QString, QString> pasta = documentosNaPasta();
    QStringList raizes = pasta.values();
    raizes.sort();
    QCOMPARE(raizes, documentos);
    const QString chave = pasta.key(QStringLiteral("CFe"));
    QCOMPARE(g.cupomDesfeito(), chave);
    QCOMPARE(g.avisoCupom(), aviso.isEmpty() ? QString() : aviso.arg(chave));
    if (chamadas.size() > 1) {
        // The coupon just issued, by its key, with its cancellation request.
        const QStringList cancelamento = m_sat->roteiro().chamadas().at(1);
        QCOMPARE(cancelamento.value(3), chave);
        QVERIFY(cancelamento.value(4).contains(QStringLiteral("chCanc=\"%1\"").arg(chave)));
    }

    QCOMPARE(contarTudo(*m_db) + m_db->contar("sat_venda"), 0);
    QCOMPARE(m_db->contar("cart"), 4);

    // A coupon left standing without its sale keeps its record: no coupon
    // sale here until it is settled (cancelled, or at the next start).
    const QList<PendenciaSat> registro = PendenciasSat::ler(m_sat->pastaCupons());
    if (chave.isEmpty() || cancelado) {
        QVERIFY(registro.isEmpty());
        QVERIFY(PendenciasSat::textoBloqueio(m_sat->pastaCupons()).isEmpty());
    } else {
        QCOMPARE(registro.size(), 1);
        QCOMPARE(registro.first().chave, chave);
        QVERIFY(PendenciasSat::textoBloqueio(m_sat->pastaCupons()).contains(chave));
    }
}

void TstGravacaoPedidoCupom::commitRecusadoDaruma_data()
{
    QTest::addColumn<int>("retorno");   // of the framework's cancellation
    QTest::addColumn<QString>("aviso");
    QTest::newRow("cancelado") << 1
                               << "A venda não foi gravada e o cupom fiscal CFe123, emitido para"
                                  " ela, foi cancelado no SAT.";
    QTest::newRow("recusado")
        << -130
        << "A venda não foi gravada, mas o cupom fiscal CFe123, emitido para ela, não foi"
           " cancelado no SAT:\nCFe já Aberto\nCancele o cupom CFe123 no SAT antes da próxima"
           " venda, ou avise o administrador.";
}

// The same through the Daruma framework: its cancellation by the key and the
// customer's document, as the coupon was opened with.
void TstGravacaoPedidoCupom::commitRecusadoDaruma()
{
    QFETCH(int, retorno);
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::daruma(),
                                     qEnvironmentVariable("PDV_SAT_PASTA"), "libDarumaFramework"));
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 1);
    QVERIFY(m_sat->roteiro().definir(QJsonObject{
        {"rInfoEstendida_SAT_Daruma", QJsonObject{{"chave", "CFe123"}}},
        {"tCFeCancelarParametrizado_SAT_Daruma", QJsonObject{{"retorno", retorno}}}}));
    const DadosVenda d = vendaComCpf();
    ServicosTeste s;
    quedaAposCupom(&s);

    GravacaoPedido g(nullptr, d, &s);
    QCOMPARE(int(g.gravar()), int(GravacaoPedido::Falhou));
    QCOMPARE(m_sat->roteiro().chamadas().constLast(),
             (QStringList{"tCFeCancelarParametrizado_SAT_Daruma", "52998224725", "CFe123"}));
    QCOMPARE(g.cupomDesfeito(), QStringLiteral("CFe123"));
    QCOMPARE(g.cupomCancelado(), retorno == 1);
    QTEST(g.avisoCupom(), "aviso");
    QCOMPARE(contarTudo(*m_db) + m_db->contar("sat_venda"), 0);
}

void TstGravacaoPedidoCupom::recusadaNaoImprime_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("ocupado");         // the device busy with another emission
    QTest::addColumn<QByteArray>("roteiro");   // of the stand-in, JSON
    QTest::addColumn<bool>("gravado");
    QTest::addColumn<QStringList>("caixas");
    QTest::newRow("CPF inválido") << "123" << false << QByteArray("{}") << false
                                  << QStringList{"CPF"};
    QTest::newRow("SAT ocupado") << "" << true << QByteArray("{}") << false << QStringList{"SAT"};
    // The emission started and the device refused it: the sale is kept
    // without its coupon, and printed once, after its commit.
    QTest::newRow("recusado pelo SAT")
        << "" << false << QByteArray(R"({"EnviarDadosVenda":{"codigo":"06010","mensagem":"Rejeicao"}})")
        << true << QStringList{"Erro em EnviarDadosVenda", "Cupom Fiscal"};
}

// A pass of the cashier station's print queue while the coupon step runs
// inside the sale's transaction (a timer's tick), and one while each of its
// boxes is up: a sale refused there prints nothing, opens no drawer and
// leaves no job.
void TstGravacaoPedidoCupom::recusadaNaoImprime()
{
    QFETCH(QString, cpf);
    QFETCH(bool, ocupado);
    QFETCH(QByteArray, roteiro);
    QFETCH(bool, gravado);
    QFETCH(QStringList, caixas);
    QVERIFY(m_sat->roteiro().definir(QJsonDocument::fromJson(roteiro).object()));
    QTemporaryDir captura;
    QVERIFY(captura.isValid());
    qputenv("PDV_PASTA_CAPTURA", QFile::encodeName(captura.path()));
    const auto restaurar = qScopeGuard([t = gTemImpressora] {
        qunsetenv("PDV_PASTA_CAPTURA");
        gTemImpressora = t;
        ::satOcupado = false;
    });
    gTemImpressora = true;
    LojaTeste::CapturaImpressora balcao(captura.path(), QStringLiteral("lpt1"));

    DadosVenda d = GravacaoTeste::balcao();
    d.cpf = cpf;
    d.linhas = lerCarrinho();
    ServicosTeste s;
    s.real = true;
    bool passouNaEmissao = false;
    s.aoEmitir = [&] {
        LojaTeste::imprimirFila(kEstacao);
        passouNaEmissao = true;
    };
    ::satOcupado = ocupado;
    GravacaoPedido g(nullptr, d, &s);
    {
        ModalDriver semCaixas;
        QCOMPARE(int(g.gravar()), int(gravado ? GravacaoPedido::Gravado : GravacaoPedido::Falhou));
        QVERIFY2(semCaixas.ok(), qPrintable(semCaixas.relatorio()));
    }
    QVERIFY(passouNaEmissao);
    ::satOcupado = false;

    ModalDriver driver;
    for (int i = 0; i < caixas.size(); ++i)
        driver.responderDialogo([](QWidget *caixa) {
            LojaTeste::imprimirFila(kEstacao);
            qobject_cast<QMessageBox *>(caixa)->button(QMessageBox::Ok)->click();
        });
    AvisosCupomAdiados::mostrar(nullptr, g.avisosCupom());
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), caixas);
    LojaTeste::imprimirFila(kEstacao);

    const QByteArray impresso = balcao.novo();
    const QByteArray gaveta("\x1b\x70\x30");
    QCOMPARE(m_db->contar("fila_impressao", "id_prt=1"), 0);
    if (!gravado) {
        QCOMPARE(impresso, QByteArray());
        QCOMPARE(contarTudo(*m_db) + m_db->contar("sat_venda") + m_db->contar("gravacao_venda"), 0);
        QCOMPARE(m_db->contar("cart"), 4);
        return;
    }
    // Printed once: one drawer pulse.
    QCOMPARE(impresso.count(gaveta), 1);
    QCOMPARE(m_db->contar("pedido"), 1);
}

QTEST_MAIN(TstGravacaoPedidoCupom)
#include "tst_gravacaopedidocupom.moc"
