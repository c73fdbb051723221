#ifndef SOMALARME_H
#define SOMALARME_H

#include <QByteArray>
#include <QString>

namespace SomAlarme {
// A short two-tone chime as a WAV file (PCM 16-bit mono, 22050 Hz): the
// program's own alarm sound.
QByteArray gerarWav();

// The sound file the new-order alarm plays: "sound/fone.mp3" of the working
// folder when the store put one there, otherwise the program's own chime,
// written once to the user's cache folder (`pasta` overrides that folder).
// Empty when neither can be had.
QString caminho(const QString &pasta = QString());
}

#endif
