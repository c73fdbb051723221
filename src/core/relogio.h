#ifndef RELOGIO_H
#define RELOGIO_H

#include <QDateTime>

// The program's "now". Code that depends on the time of day reads it here, so
// tests can pin the clock.
namespace Relogio {
QDateTime agora();
qint64 agoraSegundos();          // Unix epoch seconds
void fixar(const QDateTime &momento);   // tests only
void avancar(qint64 segundos);          // tests only; needs a fixed clock
void liberar();                          // back to the system clock
}

// The station's host name, the key of every per-station row. Tests may play
// another station by overriding it.
namespace Estacao {
QString nomeHostSistema();
void definirNomeHost(const QString &nome);   // tests only; empty = system name
}

#endif
