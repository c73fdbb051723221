// What the station knows of its fiscal device outlives the program: a sale's
// emission whose answer never came (the program closed or killed during the
// call, in a process of its own) and a late coupon the device did not cancel
// are settled at the next start before any coupon sale; closing waits for
// the device's whole answer, counted from the call's start; a Daruma sale is
// bounded and shown.

#include "core/globais.h"
#include "core/relogio.h"
#include "fiscal/acertosat.h"
#include "fiscal/ambientesat.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cupomfiscal.h"
#include "fiscal/cupomtardio.h"
#include "fiscal/cuponssemvenda.h"
#include "fiscal/esperasatnatela.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/satpadrao.h"
#include "sales/gravacaopedido.h"
#include "pendenciasat/estacaofilha.h"
#include "pendenciasat/tstpendenciasat.h"
#include "support/gravacaopedidoteste.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace GravacaoTeste;

void TstPendenciaSat::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(iniciarBancoCupom(*m_db, &erro), qPrintable(erro));
    QVERIFY(m_estado.isValid());
}

void TstPendenciaSat::init()
{
    QVERIFY(iniciarVenda(*m_db));
    QVERIFY(m_db->exec("delete from sat_venda"));
    m_sat.reset(new SatPadraoLocal);
    QVERIFY(m_sat->ok());
    ::satOcupado = false;
    QVERIFY(GravacaoTeste::pizza(*m_db));
    qputenv("PDV_SAT_LIMITE_S", "1");
    // The device's memory outlives the processes that call it.
    const QString estado = m_estado.filePath(QStringLiteral("%1.json").arg(QTest::currentDataTag()));
    QFile::remove(estado);
    qputenv("PDV_SAT_ESTADO", QFile::encodeName(estado));
}

void TstPendenciaSat::cleanup()
{
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTRY_VERIFY_WITH_TIMEOUT(!ChamadaSat::pendente(), kEsperaMs);
        QTest::qWait(0);
    }
    qunsetenv("PDV_SAT_LIMITE_S");
    qunsetenv("PDV_SAT_LIMITE_ENCERRAR_S");
    qunsetenv("PDV_SAT_ESTADO");
    encerrarVenda();
    m_sat.reset();
}

QMap<QString, DocumentoCupom> TstPendenciaSat::documentos() const
{
    QMap<QString, DocumentoCupom> r;
    for (const QFileInfo &info :
         QDir(m_sat->pastaCupons()).entryInfoList({"*.xml"}, QDir::Files)) {
        QFile arquivo(info.filePath());
        QDomDocument doc;
        if (!arquivo.open(QIODevice::ReadOnly) || !doc.setContent(&arquivo))
            continue;
        r.insert(info.completeBaseName(),
                 DocumentoCupom{doc.documentElement().tagName(),
                           doc.documentElement().firstChildElement("infCFe").attribute("chCanc")});
    }
    return r;
}

QStringList TstPendenciaSat::cuponsValidos() const
{
    const QMap<QString, DocumentoCupom> docs = documentos();
    QStringList cancelados, validos;
    for (const DocumentoCupom &d : docs)
        if (d.raiz == QLatin1String("CFeCanc"))
            cancelados << d.chCanc;
    for (auto it = docs.cbegin(); it != docs.cend(); ++it)
        if (it->raiz == QLatin1String("CFe") && !cancelados.contains(it.key()))
            validos << it.key();
    return validos;
}

QStringList TstPendenciaSat::cuponsGravados() const
{
    QStringList chaves;
    QSqlQuery q(QStringLiteral("select nomearquivo from sat_venda where status=1 order by 1"));
    while (q.next())
        chaves << q.value(0).toString();
    return chaves;
}

GravacaoPedido::Resultado TstPendenciaSat::vender(QStringList *avisos)
{
    ServicosTeste s;
    s.real = true;
    GravacaoPedido g(nullptr, EstacaoFilha::vendaDoCarrinho(), &s);
    const GravacaoPedido::Resultado r = g.gravar();
    if (avisos) {
        for (const AvisoCupom &a : g.avisosCupom())
            *avisos << a.texto;
    }
    return r;
}

bool TstPendenciaSat::vendaEmOutroProcesso(const QString &modo)
{
    return EstacaoFilha::vender(m_db->nome(), m_sat->pastaCupons(), modo, kEsperaMs);
}

void TstPendenciaSat::reinicioAcertaAntesDaVenda_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("cancelamentoRecusado");
    // The device answers long after the sale's limit and the program's close.
    QTest::newRow("fechado durante a chamada") << "fechar" << false;
    QTest::newRow("fechado, cancelamento recusado") << "fechar" << true;
    QTest::newRow("morto durante a chamada") << "morrer" << false;
    // The late coupon came while the program ran, and the device refused its cancel.
    QTest::newRow("cupom tardio, cancelamento recusado") << "tardio" << true;
}

void TstPendenciaSat::reinicioAcertaAntesDaVenda()
{
    QFETCH(QString, modo);
    QFETCH(bool, cancelamentoRecusado);
    const QJsonObject recusa{{"CancelarUltimaVenda",
                              QJsonObject{{"codigo", "07099"}, {"mensagem", "Falha interna"}}}};
    const QString pasta = m_sat->pastaCupons();
    int sessao = -1;
    if (modo == QLatin1String("tardio")) {
        QJsonObject roteiro = recusa;
        roteiro.insert("EnviarDadosVenda", QJsonObject{{"atraso", 1500}});
        QVERIFY(m_sat->roteiro().definir(roteiro));
        QCOMPARE(int(vender()), int(GravacaoPedido::Falhou));
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        driver.responderDialogo([](QWidget *tela) {
            tela->findChild<QPushButton *>("pushButton_fechar")->click();
        });
        {
            Relogio::liberar();
            const auto fixar = qScopeGuard([] { Relogio::fixar(kAgora); });
            QTRY_VERIFY_WITH_TIMEOUT(driver.pendentes() == 0, kEsperaMs);
        }
        QVERIFY(!ChamadaSat::pendente());
    } else {
        QVERIFY(m_sat->roteiro().definir(
            QJsonObject{{"EnviarDadosVenda", QJsonObject{{"atraso", 60000}}}}));
        QVERIFY(vendaEmOutroProcesso(modo));
        const QList<PendenciaSat> registro = PendenciasSat::ler(pasta);
        QCOMPARE(registro.size(), 1);
        QCOMPARE(int(registro.first().tipo), int(PendenciaSat::Emissao));
        QVERIFY(registro.first().valor > 0);
        sessao = registro.first().sessao;
        // The close left no coupon file: nothing but the record tells of it.
        QVERIFY(documentos().isEmpty());
        QVERIFY(m_sat->roteiro().definir(cancelamentoRecusado ? recusa : QJsonObject()));

        // Started again: no coupon sale before it is settled.
        QStringList avisos;
        QCOMPARE(int(vender(&avisos)), int(GravacaoPedido::Falhou));
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().startsWith("A emissão do cupom fiscal da venda do pedido"),
                 qPrintable(avisos.first()));

        // The start (its check of the coupons without a sale) asks the device
        // what it answered to that call; a coupon it did not cancel is listed,
        // with why.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QStringList situacoes;
        if (cancelamentoRecusado)
            driver.responderDialogo([&situacoes](QWidget *tela) {
                auto *tabela = tela->findChild<QTableWidget *>("tableWidget_cupons");
                for (int i = 0; tabela && i < tabela->rowCount(); ++i)
                    situacoes << tabela->item(i, 2)->text();
                tela->findChild<QPushButton *>("pushButton_fechar")->click();
            });
        {
            // The list reads the coupon folder by the files' real times.
            Relogio::liberar();
            const auto fixar = qScopeGuard([] { Relogio::fixar(kAgora); });
            QCOMPARE(CuponsSemVenda::verificar(nullptr), cancelamentoRecusado);
        }
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        if (cancelamentoRecusado) {
            QCOMPARE(situacoes.size(), 1);
            QVERIFY2(situacoes.first().contains("o SAT não o cancelou: 07099"),
                     qPrintable(situacoes.first()));
        }
        QCOMPARE(driver.titulos().value(0), QString(cancelamentoRecusado
                                                        ? "Erro no Cancelamento do Cupom"
                                                        : "Cupom Fiscal"));
        QCOMPARE(driver.titulos().size(), cancelamentoRecusado ? 2 : 1);
        // The device never answered that call: the box says so.
        if (!cancelamentoRecusado) {
            QVERIFY2(driver.textos().value(0).contains("para a venda do pedido ")
                         && driver.textos().value(0).contains("antes da resposta dele"),
                     qPrintable(driver.textos().value(0)));
        }
        const QList<QStringList> chamadas = m_sat->roteiro().chamadas();
        QCOMPARE(chamadas.value(0).value(0), QStringLiteral("ConsultarNumeroSessao"));
        QCOMPARE(chamadas.value(0).value(3), QString::number(sessao));
        QCOMPARE(m_sat->roteiro().funcoes(),
                 (QStringList{"ConsultarNumeroSessao", "CancelarUltimaVenda"}));
    }
    m_sat->roteiro().limpar();

    // The device's coupon is in the coupon folder, cancelled or listed.
    QCOMPARE(cuponsGravados(), QStringList());
    if (cancelamentoRecusado) {
        const QStringList validos = cuponsValidos();
        QCOMPARE(validos.size(), 1);
        const QString chave = validos.first();
        QCOMPARE(PendenciasSat::ler(pasta).size(), 1);
        QCOMPARE(int(PendenciasSat::ler(pasta).first().tipo), int(PendenciaSat::Tardio));
        // Restarted, the device still refusing: still no coupon sale.
        for (int reinicio = 0; reinicio < 2; ++reinicio) {
            QStringList avisos;
            QCOMPARE(int(vender(&avisos)), int(GravacaoPedido::Falhou));
            QCOMPARE(avisos, QStringList{CupomTardio::textoVendaBloqueada(chave)});
            if (reinicio == 1)
                break;
            ModalDriver driver;
            driver.responder(QMessageBox::Ok);
            QVERIFY(!AcertoSat::acertar(nullptr));
            QCOMPARE(driver.titulos(), QStringList{"Erro no Cancelamento do Cupom"});
            QVERIFY2(driver.textos().value(0).contains("Falha interna"),
                     qPrintable(driver.textos().value(0)));
        }
        // The device cancels it at the next start.
        QVERIFY(m_sat->roteiro().definir(QJsonObject()));
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY(AcertoSat::acertar(nullptr));
        QCOMPARE(driver.titulos(), QStringList{"Cupom Fiscal"});
        // The device had answered with that coupon: only its cancellation is new.
        QVERIFY2(driver.textos().value(0).contains("O cupom foi cancelado no SAT")
                     && !driver.textos().value(0).contains("antes da resposta"),
                 qPrintable(driver.textos().value(0)));
    }
    QVERIFY(cuponsValidos().isEmpty());
    QVERIFY(PendenciasSat::ler(pasta).isEmpty());

    // Coupon sales go again: one valid coupon, with its sale.
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));
    QCOMPARE(int(vender()), int(GravacaoPedido::Gravado));
    QCOMPARE(m_db->contar("pedido"), 1);
    QCOMPARE(cuponsGravados().size(), 1);
    QCOMPARE(cuponsValidos(), cuponsGravados());
    QVERIFY(PendenciasSat::ler(pasta).isEmpty());
}

// The station killed while the device cancelled its late coupon: the next
// start learns from the device that it was cancelled.
void TstPendenciaSat::mortoNoCancelamentoTardio()
{
    const QString pasta = m_sat->pastaCupons();
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"EnviarDadosVenda", QJsonObject{{"atraso", 1500}}},
                    {"CancelarUltimaVenda", QJsonObject{{"atraso", 60000}}}}));
    QVERIFY(vendaEmOutroProcesso(QStringLiteral("morrer no cancelamento")));
    QList<PendenciaSat> registro = PendenciasSat::ler(pasta);
    QCOMPARE(registro.size(), 1);
    QCOMPARE(int(registro.first().tipo), int(PendenciaSat::Tardio));
    const QString chave = registro.first().chave;
    QCOMPARE(cuponsValidos(), QStringList{chave});
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));
    m_sat->roteiro().limpar();

    QStringList avisos;
    QCOMPARE(int(vender(&avisos)), int(GravacaoPedido::Falhou));
    QCOMPARE(avisos, QStringList{CupomTardio::textoVendaBloqueada(chave)});
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QVERIFY(AcertoSat::acertar(nullptr));
        QCOMPARE(driver.titulos(), QStringList{"Cupom Fiscal"});
    }
    // Asked, not cancelled twice.
    QCOMPARE(m_sat->roteiro().funcoes(), QStringList{"ConsultarNumeroSessao"});
    QVERIFY(cuponsValidos().isEmpty());
    QVERIFY(PendenciasSat::ler(pasta).isEmpty());
    QCOMPARE(int(vender()), int(GravacaoPedido::Gravado));
    QCOMPARE(cuponsValidos(), cuponsGravados());
}

// The station killed after its coupon was issued in time and before its
// sale's commit: the coupon's record survives, no coupon sale goes before the
// next start has settled it (cancelled while it is still the device's last
// sale), and only then does the next coupon sale go.
void TstPendenciaSat::mortoDepoisDoCupom()
{
    const QString pasta = m_sat->pastaCupons();
    QVERIFY(vendaEmOutroProcesso(QStringLiteral("morrer depois do cupom")));
    QCOMPARE(m_db->contar("pedido"), 0);
    QCOMPARE(cuponsGravados(), QStringList());
    const QStringList emitidos = cuponsValidos();
    QCOMPARE(emitidos.size(), 1);
    const QList<PendenciaSat> registro = PendenciasSat::ler(pasta);
    QCOMPARE(registro.size(), 1);
    QCOMPARE(registro.first().chave, emitidos.first());
    m_sat->roteiro().limpar();

    // Started again: the coupon sale waits for it.
    QStringList avisos;
    QCOMPARE(int(vender(&avisos)), int(GravacaoPedido::Falhou));
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().contains(emitidos.first())
                 && avisos.first().contains("essa venda não está gravada"),
             qPrintable(avisos.first()));
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());

    // The start's check asks the device and cancels it.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    {
        Relogio::liberar();
        const auto fixar = qScopeGuard([] { Relogio::fixar(kAgora); });
        QVERIFY(!CuponsSemVenda::verificar(nullptr));
    }
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Cupom Fiscal"});
    QVERIFY2(driver.textos().value(0).contains("antes de gravá-la")
                 && driver.textos().value(0).contains("O cupom foi cancelado no SAT"),
             qPrintable(driver.textos().value(0)));
    QCOMPARE(m_sat->roteiro().funcoes(),
             (QStringList{"ConsultarNumeroSessao", "CancelarUltimaVenda"}));
    QVERIFY(cuponsValidos().isEmpty());
    QVERIFY(PendenciasSat::ler(pasta).isEmpty());

    // One valid coupon, with its sale; its record gone once the sale is saved.
    QCOMPARE(int(vender()), int(GravacaoPedido::Gravado));
    QCOMPARE(cuponsGravados().size(), 1);
    QCOMPARE(cuponsValidos(), cuponsGravados());
    QVERIFY(PendenciasSat::ler(pasta).isEmpty());
}

// The device answers for its latest sessions whatever their numbers: a
// restart asks it for the emission it never saw answered.
void TstPendenciaSat::sessoesRecentesGuardadas()
{
    const QString codigo = QStringLiteral("90817263");
    for (int s = 100; s < 160; ++s)
        EnviarDadosVenda(s, codigo, QStringLiteral("<CFe/>"));
    const QString ultima = EnviarDadosVenda(10, codigo, QStringLiteral("<CFe/>"));
    QCOMPARE(ConsultarNumeroSessao(11, codigo, 10), ultima);
    QVERIFY(ConsultarNumeroSessao(12, codigo, 159) != ConsultarNumeroSessao(13, codigo, 100));
    QCOMPARE(ConsultarNumeroSessao(14, codigo, 100).section(QLatin1Char('|'), 1, 1),
             QStringLiteral("11003"));
}

// A library without the session query: the cashier is told which coupon to
// look for, and the coupon sales wait until she has checked it.
void TstPendenciaSat::semConsultaDaSessao()
{
    PendenciaSat p;
    p.sessao = 4321;
    p.biblioteca = 2;
    p.pedido = 77;
    p.valor = 40;
    p.momento = kAgora;
    QVERIFY(PendenciasSat::gravar(m_sat->pastaCupons(), p));
    QVERIFY(m_sat->roteiro().definir(
        QJsonObject{{"ConsultarNumeroSessao", QJsonObject{{"resposta", kSatSemBiblioteca}}}}));
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Depois"));
        QVERIFY(!AcertoSat::acertar(nullptr));
        QVERIFY2(driver.textos().value(0).contains(
                     QStringLiteral("emissão do cupom fiscal da venda do pedido 77, de R$ 40,00")),
                 qPrintable(driver.textos().value(0)));
    }
    QCOMPARE(int(vender()), int(GravacaoPedido::Falhou));
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Conferido"));
        QVERIFY(AcertoSat::acertar(nullptr));
    }
    QVERIFY(m_sat->roteiro().definir(QJsonObject()));
    QCOMPARE(int(vender()), int(GravacaoPedido::Gravado));
}

// Started again after the device's 30 minutes: the late coupon can no
// longer be cancelled there; the cashier is told where to, and coupon sales go on.
void TstPendenciaSat::tardioForaDoPrazo()
{
    PendenciaSat p;
    p.tipo = PendenciaSat::Tardio;
    p.sessao = 99;
    p.biblioteca = 2;
    p.pedido = 12;
    p.valor = 58;
    p.momento = kAgora.addSecs(-31 * 60);
    p.emissao = p.momento;
    p.chave = QStringLiteral("CFe35260314200166000166599000040190000011234561");
    p.motivo = QStringLiteral("07099-Erro desconhecido no cancelamento");
    QVERIFY(PendenciasSat::gravar(m_sat->pastaCupons(), p));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QVERIFY(AcertoSat::acertar(nullptr));
    QVERIFY2(driver.textos().value(0).contains("esse prazo passou: cancele-o junto à SEFAZ"),
             qPrintable(driver.textos().value(0)));
    QVERIFY(m_sat->roteiro().funcoes().isEmpty());
    QVERIFY(PendenciasSat::ler(m_sat->pastaCupons()).isEmpty());
    QCOMPARE(int(vender()), int(GravacaoPedido::Gravado));
}

void TstPendenciaSat::darumaLimitadaEMostrada_data()
{
    QTest::addColumn<int>("atrasoMs");
    QTest::addColumn<bool>("gravada");
    QTest::addColumn<bool>("cancelamentoRecusado");
    QTest::newRow("responde a tempo") << 200 << true << false;
    QTest::newRow("passa do limite") << 2500 << false << false;
    QTest::newRow("passa do limite, cancelamento recusado") << 2500 << false << true;
}

void TstPendenciaSat::darumaLimitadaEMostrada()
{
    QFETCH(int, atrasoMs);
    QFETCH(bool, gravada);
    QFETCH(bool, cancelamentoRecusado);
    QTemporaryDir biblioteca;
    QVERIFY(BibliotecasSat::instalar(BibliotecasSat::daruma(), biblioteca.path(),
                                     "libDarumaFramework"));
    qputenv("PDV_SAT_PASTA", QFile::encodeName(biblioteca.path()));
    QVERIFY(localizarBibliotecaSat());
    QCOMPARE(gSatAtivo, 1);
    const QString chave = QStringLiteral("CFe35240114200166000166599000040190000011234561");
    QJsonObject roteiro{{"tCFEncerrar_SAT_Daruma", QJsonObject{{"atraso", atrasoMs}}},
                        {"rInfoEstendida_SAT_Daruma", QJsonObject{{"chave", chave}}}};
    if (cancelamentoRecusado)
        roteiro.insert("tCFeCancelarParametrizado_SAT_Daruma", QJsonObject{{"retorno", -7}});
    QVERIFY(m_sat->roteiro().definir(roteiro));

    QDialog tela;
    tela.resize(600, 400);
    EsperaSatNaTela espera(&tela);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QElapsedTimer relogio;
    relogio.start();
    ServicosTeste s;
    s.real = true;
    GravacaoPedido g(nullptr, EstacaoFilha::vendaDoCarrinho(), &s);
    const GravacaoPedido::Resultado r = g.gravar();
    const qint64 decorrido = relogio.elapsed();
    QCOMPARE(int(r), int(gravada ? GravacaoPedido::Gravado : GravacaoPedido::Falhou));
    QVERIFY(espera.aviso()->isHidden());
    QVERIFY(espera.pinturas() >= 1);
    if (!gravada) {
        // Bounded: the window's thread was back at the limit, the notice
        // having counted the seconds down meanwhile.
        QVERIFY2(decorrido < atrasoMs, qPrintable(QString::number(decorrido)));
        QVERIFY2(espera.pinturas() >= 3, qPrintable(QString::number(espera.pinturas())));
        QCOMPARE(PendenciasSat::ler(m_sat->pastaCupons()).size(), 1);
        // The late coupon is cancelled the moment it comes, and told.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        QTRY_VERIFY_WITH_TIMEOUT(!ChamadaSat::pendente() && driver.pendentes() == 0, kEsperaMs);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QVERIFY(m_sat->roteiro().funcoes().contains("tCFeCancelarParametrizado_SAT_Daruma"));
        QCOMPARE(cuponsGravados(), QStringList());
        if (cancelamentoRecusado) {
            QCOMPARE(driver.titulos(), QStringList{"Erro no Cancelamento do Cupom"});
            QVERIFY2(driver.textos().value(0).contains("Erro de comunicação com o SAT"),
                     qPrintable(driver.textos().value(0)));
            // No coupon sale until the next start has it cancelled.
            QStringList avisos;
            QCOMPARE(int(vender(&avisos)), int(GravacaoPedido::Falhou));
            QCOMPARE(avisos, QStringList{CupomTardio::textoVendaBloqueada(chave)});
            QVERIFY(m_sat->roteiro().definir(
                {{"rInfoEstendida_SAT_Daruma", QJsonObject{{"chave", chave}}}}));
            ModalDriver inicio;
            inicio.responder(QMessageBox::Ok);
            QVERIFY(AcertoSat::acertar(nullptr));
            QCOMPARE(inicio.titulos(), QStringList{"Cupom Fiscal"});
        } else {
            QCOMPARE(driver.titulos(), QStringList{"Cupom Fiscal"});
        }
    } else {
        QCOMPARE(cuponsGravados().size(), 1);
        // The record stays until the sale is seen saved: its commit.
        QVERIFY(PendenciasSat::ler(m_sat->pastaCupons()).isEmpty());
        ModalDriver driver;
        QVERIFY(AcertoSat::acertar(nullptr));
        QVERIFY(driver.titulos().isEmpty());
        QVERIFY(!m_sat->roteiro().funcoes().contains("tCFeCancelarParametrizado_SAT_Daruma"));
    }
    QVERIFY(PendenciasSat::ler(m_sat->pastaCupons()).isEmpty());
    qunsetenv("PDV_SAT_PASTA");
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (EstacaoFilha::eFilha())
        return EstacaoFilha::executar();
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstPendenciaSat teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
