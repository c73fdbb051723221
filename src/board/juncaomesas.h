#ifndef JUNCAOMESAS_H
#define JUNCAOMESAS_H

// Joining one open table into another, in one transaction on the default
// connection: every line of the source order goes to the destination order,
// the source session is closed and its number freed, the people are added and
// both totals written.

struct JuncaoMesas {
    int idMesaOrigem = 0;
    int idMesaDestino = 0;
};

enum class ResultadoJuncao {
    Juntou,
    SemItens,   // the source order has no lines: nothing changed
    Recusada,   // a table no longer open, the same table, or one order for both
    Falhou      // a write failed: everything rolled back
};

ResultadoJuncao juntarMesas(const JuncaoMesas &juncao);

#endif
