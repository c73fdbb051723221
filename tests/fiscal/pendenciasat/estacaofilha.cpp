#include "estacaofilha.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "fiscal/bibliotecasat.h"
#include "fiscal/esperasatnatela.h"
#include "fiscal/pendenciasat.h"
#include "support/gravacaopedidoteste.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <unistd.h>

using namespace GravacaoTeste;

namespace {

// The station run as a process of its own: the database's name, the coupon
// folder and what it does once its sale was given up ("fechar": the close's
// wait, then the end; "morrer": waits to be killed).
const char kBancoFilho[] = "PDV_TESTE_PENDENCIA_BANCO";
const char kCuponsFilho[] = "PDV_TESTE_PENDENCIA_CUPONS";
const char kModoFilho[] = "PDV_TESTE_PENDENCIA_MODO";

} // namespace

DadosVenda EstacaoFilha::vendaDoCarrinho()
{
    DadosVenda d = balcao();
    d.linhas = lerCarrinho();
    return d;
}

bool EstacaoFilha::eFilha()
{
    return !qEnvironmentVariable(kBancoFilho).isEmpty();
}

int EstacaoFilha::executar()
{
    QTextStream saida(stdout);
    QString erro;
    if (!Conexao::abrirPadrao(TestDatabase::parametrosDe(qEnvironmentVariable(kBancoFilho)),
                              &erro)) {
        saida << "conexão: " << erro << "\n";
        return 2;
    }
    prepararEstacao();
    gDirCupons = qEnvironmentVariable(kCuponsFilho);
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    gVersaoCfe = QStringLiteral("0.08");
    if (!localizarBibliotecaSat() || gSatAtivo != 2) {
        saida << "biblioteca\n";
        return 2;
    }
    ServicosTeste s;
    s.real = true;
    if (qEnvironmentVariable(kModoFilho) == QLatin1String("morrer depois do cupom")) {
        // The coupon issued in time, the sale's transaction still open.
        s.aoEmitir = [&saida] {
            saida << "cupom emitido\n";
            saida.flush();
            QThread::sleep(120);
        };
    }
    GravacaoPedido g(nullptr, vendaDoCarrinho(), &s);
    saida << "venda " << int(g.gravar()) << "\n";
    saida.flush();
    if (qEnvironmentVariable(kModoFilho) == QLatin1String("fechar")) {
        saida << "livre " << int(aguardarSatAoEncerrar()) << "\n";
        saida.flush();
        // The program's end with the device's call still running.
        _exit(0);
    }
    QThread::sleep(120);
    return 3;
}

bool EstacaoFilha::vender(const QString &banco, const QString &pasta, const QString &modo,
                          int esperaMs)
{
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(kBancoFilho), banco);
    ambiente.insert(QString::fromLatin1(kCuponsFilho), pasta);
    ambiente.insert(QString::fromLatin1(kModoFilho), modo);
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("PDV_SAT_LIMITE_ENCERRAR_S"), QStringLiteral("2"));
    filho.setProcessEnvironment(ambiente);
    filho.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!filho.waitForStarted())
        return false;
    const QString estado = qEnvironmentVariable("PDV_SAT_ESTADO");
    QByteArray lido;
    // Killed once the device has the sale, before its answer; once the
    // device has cancelled the late coupon, before that answer; or once the
    // coupon was issued, before the sale's commit.
    const auto pronto = [&] {
        if (modo == QLatin1String("morrer depois do cupom")) {
            lido += filho.readAllStandardOutput();
            return lido.contains("cupom emitido");
        }
        QFile arquivo(estado);
        if (!arquivo.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject dispositivo = QJsonDocument::fromJson(arquivo.readAll()).object();
        const QList<PendenciaSat> registro = PendenciasSat::ler(pasta);
        if (registro.isEmpty())
            return false;
        if (modo == QLatin1String("morrer"))
            return true;
        const int cancelamento = registro.first().sessaoCancelamento;
        return cancelamento > 0
               && dispositivo.value("sessoes").toObject().contains(QString::number(cancelamento));
    };
    if (modo.startsWith(QLatin1String("morrer"))) {
        if (!QTest::qWaitFor(pronto, esperaMs))
            return false;
        filho.kill();
    }
    if (!filho.waitForFinished(esperaMs))
        return false;
    const QString saida = QString::fromUtf8(lido + filho.readAllStandardOutput());
    qInfo().noquote() << "estação filha:" << saida.simplified();
    if (modo.startsWith(QLatin1String("morrer")))
        return filho.exitStatus() == QProcess::CrashExit;
    return saida.contains(QStringLiteral("venda %1").arg(int(GravacaoPedido::Falhou)))
           && saida.contains(QStringLiteral("livre 0"));
}
