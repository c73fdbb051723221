#ifndef JUNCAOMESAS_H
#define JUNCAOMESAS_H

#include "data/queryutility_mesas.h"

// Joining one open table into another, in one transaction on the default
// connection, both bills held (passarItensConta): every line of the source
// order goes to the destination order with what was paid on it, the source
// order names the one that took them, the source session is closed and its
// number freed, the people are added and both totals written.

struct JuncaoMesas {
    int idMesaOrigem = 0;
    int idMesaDestino = 0;
};

struct ResultadoJuncao {
    enum Estado {
        Juntou,
        SemItens,   // the source order has no lines: nothing changed
        Recusada,   // the same table, a table no longer open, or a bill refused (`conta`)
        // The joined bill would be worth less than was paid on both (a
        // quantity promotion that the lines together reach): nothing changed.
        AbaixoDoPago,
        Falhou      // a write failed: everything rolled back
    };
    Estado estado = Falhou;
    // Recusada: the refused bill's state (Aberta: a table not open) and number.
    QueryUtility::ContaMesa conta = QueryUtility::ContaMesa::Aberta;
    int numMesaRecusada = 0;
    int numMesaOrigem = 0;
    int numMesaDestino = 0;
    double pagoPassado = 0;   // Juntou: paid on the source, now the destination's
    double pago = 0;          // AbaixoDoPago: paid on both bills
    double valor = 0;         // AbaixoDoPago: what the joined bill would be worth
};

ResultadoJuncao juntarMesas(const JuncaoMesas &juncao);

// What the user is told of a join (empty for SemItens).
QString textoJuncao(const ResultadoJuncao &r);

#endif
