/*
 * Checks the alarm sound from its bytes to the player. gerarWav builds a chime in memory, caminho
 * returns the path of the file to play, writing the chime into the given folder when the shop has
 * no sound of its own, and QMediaPlayer then loads that file. caminho looks for the shop's sound
 * below the current folder, so the tests that call it move to an empty scratch folder first and go
 * back afterwards.
 */
#include "core/somalarme.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TstSomAlarme : public QObject
{
    Q_OBJECT
private slots:
    void wavValido();
    void caminhoGravaUmaVez();
    void somDaLojaTemPreferencia();
    void tocadorCarrega();
};

// A player reads the header: sizes and format must match the samples.
void TstSomAlarme::wavValido()
{
    const QByteArray wav = SomAlarme::gerarWav();
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format block and 8 for the start
    // of the data block. More than 2205 bytes must follow.
    QVERIFY(wav.size() > 44 + 22050 / 10);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QDataStream in(wav);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 tamanho, fmt, taxa, bytesPorSegundo, dados;
    quint16 formato, canais, bloco, bits;
    char marca[4];
    // The four-letter marks are skipped as raw bytes and the numbers read with >>, so the reads
    // must keep the exact order of the header. bloco is read just to reach bits.
    in.readRawData(marca, 4);
    in >> tamanho;
    in.readRawData(marca, 4);
    in.readRawData(marca, 4);
    in >> fmt >> formato >> canais >> taxa >> bytesPorSegundo >> bloco >> bits;
    in.readRawData(marca, 4);
    in >> dados;
    // The RIFF size leaves out the first 8 bytes, the mark and the size field itself.
    QCOMPARE(tamanho, quint32(wav.size() - 8));
    QCOMPARE(fmt, quint32(16));
    QCOMPARE(formato, quint16(1));
    QCOMPARE(canais, quint16(1));
    // One channel of 16 bits makes 2 bytes per sample.
    QCOMPARE(bytesPorSegundo, taxa * 2);
    QCOMPARE(bits, quint16(16));
    QCOMPARE(dados, quint32(wav.size() - 44));
    // Not silence: the chime reaches a fair loudness.
    qint16 maior = 0;
    for (int i = 44; i + 1 < wav.size(); i += 2) {
        // The low byte comes first. The quint8 casts stop a byte from 0x80 up from spreading its
        // sign over the high byte: 0x80 0x3E gives 0x3E80, 16000, where a signed low byte would
        // give -128.
        const qint16 a = qint16(quint8(wav.at(i)) | (quint8(wav.at(i + 1)) << 8));
        maior = qMax<qint16>(maior, qAbs(a));
    }
    QVERIFY(maior > 8000);
}

void TstSomAlarme::caminhoGravaUmaVez()
{
    QTemporaryDir trabalho, cache;
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(trabalho.path()));
    // This subfolder does not exist yet, so caminho has to create it.
    const QString pasta = cache.filePath(QStringLiteral("pdv"));
    const QString arquivo = SomAlarme::caminho(pasta);
    QCOMPARE(arquivo, QDir(pasta).filePath(QStringLiteral("alarme.wav")));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), SomAlarme::gerarWav());
    f.close();

    // A damaged copy is written again.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("lixo");
    f.close();
    QCOMPARE(SomAlarme::caminho(pasta), arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), SomAlarme::gerarWav());
    QDir::setCurrent(antes);
}

void TstSomAlarme::somDaLojaTemPreferencia()
{
    QTemporaryDir trabalho, cache;
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(trabalho.path()));
    QVERIFY(QDir().mkpath(QStringLiteral("sound")));
    QFile proprio(QStringLiteral("sound/fone.mp3"));
    QVERIFY(proprio.open(QIODevice::WriteOnly));
    proprio.write("ID3");
    proprio.close();
    // The expected path is absolute, so it stays right after the current folder changes.
    QCOMPARE(SomAlarme::caminho(cache.path()), QDir::current().absoluteFilePath(QStringLiteral("sound/fone.mp3")));
    // With a sound of the shop's own, no chime is written.
    QVERIFY(!QFile::exists(cache.filePath(QStringLiteral("alarme.wav"))));
    QDir::setCurrent(antes);
}

// The chime loads in the player the program uses: a decoder the scripts did not
// install shows here as an error. Loading needs no sound device.
void TstSomAlarme::tocadorCarrega()
{
    QTemporaryDir trabalho, cache;
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(trabalho.path()));
    const QString arquivo = SomAlarme::caminho(cache.path());
    QDir::setCurrent(antes);
    QVERIFY(!arquivo.isEmpty());
    QMediaPlayer tocador;
    tocador.setMedia(QUrl::fromLocalFile(arquivo));
    // Ends on an error as well, so a missing decoder is reported at once with its text and not as
    // a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(tocador.mediaStatus() == QMediaPlayer::LoadedMedia
                                 || tocador.error() != QMediaPlayer::NoError,
                             20000);
    QVERIFY2(tocador.error() == QMediaPlayer::NoError, qPrintable(tocador.errorString()));
    // 180 ms, 60 ms of silence, 260 ms.
    QTRY_COMPARE(tocador.duration(), qint64(500));
}

QTEST_GUILESS_MAIN(TstSomAlarme)
#include "tst_somalarme.moc"
