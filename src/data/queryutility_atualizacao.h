#ifndef QUERYUTILITY_ATUALIZACAO_H
#define QUERYUTILITY_ATUALIZACAO_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

    // Runs the numbered upgrade `numero` once per database and records its number in
    // `atualizacao`. True when it ran now (also when its statement failed: it is
    // recorded all the same); false when it ran before or `atualizacao` could not be
    // read. `erro`, when given, receives the driver's message of a failed lookup or
    // statement, or an empty text.
    bool AplicarAtualizacao(int numero, const QString &sql, QString *erro = nullptr);
    // Runs a statement: "<statement> - OK!" on success, an empty text when the error
    // begins with the word "Duplicate", the driver's message otherwise.
    QString ExecutarAtualizacao(const QString &sql);

} // namespace QueryUtility

#endif
