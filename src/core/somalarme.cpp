/*
 * Supplies the alarm's sound file, preferring one found in the working folder and otherwise
 * synthesizing a chime. gerarWav builds the whole WAV in memory from samples made by tom, and
 * caminho puts it on disk when the copy there is absent or differs. The output is the same on each
 * call, which is what makes that comparison work.
 */
#include "core/somalarme.h"
#include "core/registro.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>
#include <QtMath>

namespace {
const int kTaxa = 22050;

// Appends one tone to the samples; 0 Hz gives silence, as the sine stays at 0. The peak of 12000
// keeps within the 16-bit range.
void tom(QVector<qint16> *amostras, double hz, int ms)
{
    const int n = kTaxa * ms / 1000;
    const int rampa = kTaxa / 200;   // 5 ms in and out, so it does not click
    for (int i = 0; i < n; ++i) {
        double envelope = 1.0;
        if (i < rampa)
            envelope = double(i) / rampa;
        else if (n - i < rampa)
            envelope = double(n - i) / rampa;
        amostras->append(qint16(12000 * envelope * qSin(2 * M_PI * hz * i / kTaxa)));
    }
}
}

QByteArray SomAlarme::gerarWav()
{
    QVector<qint16> amostras;
    tom(&amostras, 880, 180);
    tom(&amostras, 0, 60);
    tom(&amostras, 1320, 260);

    // The tones give 3969, 1323 and 5733 samples: 11025 in all, half a second, or 22050 bytes.
    const quint32 bytesDados = quint32(amostras.size()) * 2;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // WAV numbers are little-endian, while QDataStream defaults to big-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    out << quint32(36 + bytesDados);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kTaxa) << quint32(kTaxa * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytesDados;
    for (qint16 a : amostras)
        out << a;
    return wav;
}

QString SomAlarme::caminho(const QString &pasta)
{
    const QString daLoja = QDir::current().absoluteFilePath(QStringLiteral("sound/fone.mp3"));
    if (QFile::exists(daLoja))
        return daLoja;

    const QString destino =
        pasta.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : pasta;
    if (destino.isEmpty() || !QDir().mkpath(destino))
        return QString();
    const QString arquivo = QDir(destino).filePath(QStringLiteral("alarme.wav"));
    const QByteArray wav = gerarWav();
    QFile atual(arquivo);
    // Comparing contents replaces a damaged or outdated copy and spares a good one the rewrite.
    if (atual.open(QIODevice::ReadOnly) && atual.readAll() == wav)
        return arquivo;
    // Closed before the save, because Windows does not replace a file that is held open.
    atual.close();
    QSaveFile novo(arquivo);
    if (!novo.open(QIODevice::WriteOnly) || novo.write(wav) != wav.size() || !novo.commit()) {
        qCWarning(lcCore) << "som do alarme: não foi possível gravar" << arquivo;
        return QString();
    }
    return arquivo;
}
