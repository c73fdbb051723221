#include "app/login.h"
#include "core/globais.h"
#include "data/configconf.h"
#include "data/novobanco.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// pdv --criar-banco host porta usuario banco  (database password in PDV_DB_SENHA)
// Creates a new store database and prints the administrator's password, alone, on stdout.
int criarBanco(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fputs("uso: pdv --criar-banco <host> <porta> <usuario> <banco>"
                   " (senha do banco em PDV_DB_SENHA)\n", stderr);
        return 2;
    }
    ParametrosConexao p;
    p.host = args.at(2);
    p.porta = args.at(3).toInt();
    p.usuario = args.at(4);
    p.banco = args.at(5);
    p.senha = qEnvironmentVariable("PDV_DB_SENHA");
    QString senha;
    QString erro;
    if (!NovoBanco::criar(p, &senha, &erro)) {
        std::fprintf(stderr, "%s\n", erro.toLocal8Bit().constData());
        return 1;
    }
    std::fprintf(stdout, "%s\n", senha.toUtf8().constData());
    return 0;
}

// pdv --gravar-config host porta usuario banco  (database password in PDV_DB_SENHA)
// Writes "config.conf" in the working folder for the server station, password enciphered.
int gravarConfig(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fputs("uso: pdv --gravar-config <host> <porta> <usuario> <banco>"
                   " (senha do banco em PDV_DB_SENHA)\n", stderr);
        return 2;
    }
    ConfigConf conf;
    conf.host = args.at(2);
    conf.porta = args.at(3);
    conf.usuario = args.at(4);
    conf.banco = args.at(5);
    conf.senha = qEnvironmentVariable("PDV_DB_SENHA");
    conf.servidor = true;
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
        return gravarConfig(argc, argv);

    QApplication app(argc, argv);
    gInicioPrograma = QDateTime::currentDateTime();
    Login login;
    login.show();
    return app.exec();
}
