#include "core/globais.h"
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

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--criar-banco") == 0)
        return criarBanco(argc, argv);
    QApplication app(argc, argv);
    gInicioPrograma = QDateTime::currentDateTime();
    return 0;
}
