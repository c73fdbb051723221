#ifndef DEFINICOESMESAS_H
#define DEFINICOESMESAS_H

namespace QueryUtility {

// The names of the dining tables (defmesa), one row per table number 1 to
// the store's count: what the tickets and the table lists show for a table.

    // Names every table from 1 to `quantidade` that has no row by its number
    // (name and nickname), in one statement that checks again that each is
    // still missing; a name given to a table stays. *criadas, when given,
    // gets the rows written.
    bool CompletarDefMesas(int quantidade, int *criadas = nullptr);
    // Drops the rows of the table numbers above `quantidade`.
    bool ApagarDefMesasAcima(int quantidade);

} // namespace QueryUtility

#endif
