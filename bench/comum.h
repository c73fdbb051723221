#ifndef BENCH_COMUM_H
#define BENCH_COMUM_H

#include "data/conexao.h"

#include <QDateTime>
#include <QString>

// What the generator and the benchmark share: the server settings, the sizes and
// the fixed "now" of a generated store.
namespace Bench {

struct Tamanho {
    QString nome;
    int pedidos;
    int clientes;
    int enderecos;
    int precos;
    int dias;
};

// "full", "tenth" or "smoke"; false for any other name.
bool tamanhoPorNome(const QString &nome, Tamanho *t);

// Server from PDV_TEST_DB_* (the defaults of the tests), database `banco`.
ParametrosConexao parametros(const QString &banco);

// The generated year ends at this moment (local time of the store, UTC-3); the
// benchmark pins the program's clock to it so that "today" is the busy last day.
QDateTime fimDoAno();

// Drops the data layer's debug lines (warnings still go to stderr).
void silenciarDebug();

// Writes "<programa>: <texto>" to stderr and ends the process with status 1.
[[noreturn]] void falhar(const char *programa, const QString &texto);

// Table that the generator creates last: a database without it is incomplete.
extern const char *const tabelaMarca;

}

#endif
