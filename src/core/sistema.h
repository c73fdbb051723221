#ifndef SISTEMA_H
#define SISTEMA_H

// Business day, dates, files and the host system.
// Settings by tag are in data/configsistema.h, the tray notice in widgets/telas.h.

#include <QDateTime>
#include <QString>

// Business day and dates ("now" comes from Relogio).
qint64 inicioDia(const QString &horaAbertura);   // epoch seconds of the business day's start
bool jaPassou(const QDateTime &momento);
bool dataPassou(const QString &dataHora, const QString &formato);
QString nomeDiaSemana(int dia);                   // 1 Monday .. 7 Sunday

bool usarCepNovo(const QString &bancoCep);

// Operating system, files and network.
bool arquivoExiste(const QString &caminho);
bool portaSerial(const QString &caminho);
int sistemaOperacional();                          // 2 windows, 1 debian/mint, 0 other
// Empties a folder (not its hidden entries), if podeLimparPasta allows it.
// False when the folder was refused or an entry could not be removed.
bool limparPasta(const QString &pasta);
// False for an empty path, a missing folder, the root, the home folder, the
// program's folder and any folder that holds one of them.
bool podeLimparPasta(const QString &pasta);
QString lerIpLocal();
// "localhost", a loopback address or one of this machine's own addresses.
bool enderecoDestaMaquina(const QString &host);

#endif
