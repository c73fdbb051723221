#include "app/instanciaunica.h"
#include "app/login.h"
#include "app/myserver.h"
#include "app/principal.h"
#include "core/registro.h"
#include "core/globais.h"
#include "core/inicioestacao.h"
#include "data/configconf.h"
#include "data/novobanco.h"
#include "fiscal/esperasatnatela.h"
#include "widgets/janelanatela.h"
#include "widgets/marcadores.h"
#include "widgets/traducao.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

// Arguments of the database entries: <host> <porta> <usuario> <banco>, the
// password in PDV_DB_SENHA (never on the command line). False, with the usage
// on stderr, when they do not fit.
bool lerArgumentosBanco(const QStringList &args, ParametrosConexao *p)
{
    if (args.size() != 6) {
        std::fprintf(stderr, "uso: pdv %s <host> <porta> <usuario> <banco>"
                             " (senha do banco em PDV_DB_SENHA)\n",
                     qPrintable(args.value(1)));
        return false;
    }
    p->host = args.at(2);
    p->porta = args.at(3).toInt();
    p->usuario = args.at(4);
    p->banco = args.at(5);
    p->senha = qEnvironmentVariable("PDV_DB_SENHA");
    return true;
}

// pdv --criar-banco: creates a new store database and prints the administrator's
// password, alone, on stdout.
int criarBanco(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ParametrosConexao p;
    if (!lerArgumentosBanco(app.arguments(), &p))
        return 2;
    QString senha;
    QString erro;
    if (!NovoBanco::criar(p, &senha, &erro)) {
        std::fprintf(stderr, "%s\n", erro.toLocal8Bit().constData());
        return 1;
    }
    std::fprintf(stdout, "%s\n", senha.toUtf8().constData());
    return 0;
}

// pdv --gravar-config: writes "config.conf" in the working folder for the server
// station, password enciphered; --gravar-config-cliente, the same for the
// other stations of the store.
int gravarConfig(int argc, char *argv[], bool servidor)
{
    QCoreApplication app(argc, argv);
    ParametrosConexao p;
    if (!lerArgumentosBanco(app.arguments(), &p))
        return 2;
    ConfigConf conf;
    conf.host = p.host;
    conf.porta = QString::number(p.porta);
    conf.usuario = p.usuario;
    conf.senha = p.senha;
    conf.banco = p.banco;
    conf.servidor = servidor;
    if (!conf.gravar()) {
        std::fputs("não foi possível gravar config.conf\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--criar-banco") == 0)
        return criarBanco(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--gravar-config") == 0)
        return gravarConfig(argc, argv, true);
    if (argc > 1 && qstrcmp(argv[1], "--gravar-config-cliente") == 0)
        return gravarConfig(argc, argv, false);

    QApplication app(argc, argv);
    desligarDepuracaoPadrao();
    definirLocalBrasil();
    instalarTraducaoQt(&app);
    instalarOcultarMarcadores(&app);
    instalarJanelasNaTela(&app);
    // A second copy in the same folder would run a second print queue.
    InstanciaUnica instancia(QDir::currentPath());
    if (!instancia.adquirir())
        return 1;
    InicioEstacao::desta().definirQuedaAnterior(instancia.tomadaDeCopiaCaida());
    gInicioPrograma = QDateTime::currentDateTime();
    // A login runs the main window of its session until the user leaves it.
    Login::setAberturaPrincipal([] {
        Principal principal;
        principal.startReceiver();
        principal.setModal(true);
        principal.exec();
        // Its window closed, the session is over and nothing is left on
        // screen: the program ends (a copy left running unseen would keep its
        // print queue and refuse the next start in this folder).
        QCoreApplication::quit();
    });
    Login login(nullptr, Login::kEsperaInicioMs);
    login.show();
    // Declared after the login window, so it is destroyed before it.
    MyServer servidor;
    const bool ouvindo = servidor.iniciar();
    login.mostrarServidorTerminais(ouvindo, servidor.errorString());
    // A station started before its server takes terminal requests once the
    // database has given it its port.
    QObject::connect(&login, &Login::conectado, &servidor, [&login, &servidor] {
        if (!servidor.isListening())
            login.mostrarServidorTerminais(servidor.iniciar(), servidor.errorString());
    });
    const int resultado = app.exec();
    // A coupon the device is still issuing is written before the program ends:
    // waited for until the device's whole answer, counted from the call's
    // start. Closed before that, its record makes the next start settle it.
    aguardarSatAoEncerrar();
    return resultado;
}
