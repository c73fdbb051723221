#ifndef SEGREDO_H
#define SEGREDO_H

#include <QString>

// Secrets kept in the shared database (marketplace and online-service
// credentials and tokens, the SAT activation code) are stored enciphered with
// CifraTexto under the program's key. Rows written before that hold the text
// as typed; reading gives such a value back unchanged, so they keep working
// until they are written again.
namespace Segredo {

// The stored form of a secret; an empty text stays empty ("no value").
QString guardar(const QString &texto);

// The secret behind a stored value: the deciphered text, or the stored text
// itself when it is not one of our ciphertexts.
QString revelar(const QString &guardado);

// Whether a stored value is one of our ciphertexts (a checked one: version 3
// with an integrity field that matches).
bool cifrado(const QString &guardado);

}

#endif
