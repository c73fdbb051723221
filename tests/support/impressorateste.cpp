/*
 * Plays the receiving end of a serial printer and turns the captured bytes into text that a test
 * can compare. The constructor opens the pseudo-terminal, ler and lerTudo collect bytes from its
 * master side, linhasTicket strips the printer commands, and contemLinhas looks for a passage in
 * the lines that remain. If the terminal cannot be set up, ok() is false and reads come back
 * empty.
 */
#include "impressorateste.h"

#include <QDeadlineTimer>
#include <QList>
#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

ImpressoraPty::ImpressoraPty()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    // Returning here leaves m_escravo empty, which is what ok() tests; a descriptor already opened
    // is still closed by the destructor.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    termios modo;
    tcgetattr(m_master, &modo);
    // Raw mode stops echo and newline translation, which would otherwise alter the command bytes.
    cfmakeraw(&modo);
    tcsetattr(m_master, TCSANOW, &modo);
    m_escravo = QString::fromLocal8Bit(ptsname(m_master));
}

ImpressoraPty::~ImpressoraPty()
{
    if (m_master >= 0)
        ::close(m_master);
}

QByteArray ImpressoraPty::ler(int tamanho, int silencioMs)
{
    QByteArray lidos;
    while (m_master >= 0 && lidos.size() < tamanho) {
        pollfd espera = {m_master, POLLIN, 0};
        // The wait restarts with each block, so silencioMs limits the silence between blocks, not
        // the whole read.
        if (::poll(&espera, 1, silencioMs) <= 0)
            break;
        char bloco[512];
        // A block may go past tamanho, so the result can be longer than asked.
        const ssize_t n = ::read(m_master, bloco, sizeof bloco);
        if (n <= 0)
            break;
        lidos.append(bloco, int(n));
    }
    return lidos;
}

QByteArray ImpressoraPty::lerTudo(int silencioMs)
{
    return ler(INT_MAX, silencioMs);
}

QStringList linhasTicket(const QByteArray &bytes)
{
    QByteArray texto;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == 0x1B && i + 1 < bytes.size()) {
            const char cmd = bytes.at(i + 1);
            // The loop's own ++i passes the last byte: ESC @ takes two bytes, while ESC a 1 takes
            // three.
            i += (cmd == '@' || cmd == 'i') ? 1 : 2;
            continue;
        }
        if (c == 0x1D && bytes.mid(i, 3) == QByteArray("\x1d(k", 3) && i + 4 < bytes.size()) {
            // The length is low byte first: 3 and 0 mean 3 data bytes, so 8 bytes are passed in
            // all.
            const int tamanho = quint8(bytes.at(i + 3)) | (quint8(bytes.at(i + 4)) << 8);
            i += 4 + tamanho;
            continue;
        }
        texto.append(c);
    }
    texto.replace("\n\r", "\n");
    QStringList linhas = QString::fromUtf8(texto).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

namespace {

bool confere(const QString &linha, const QString &esperada)
{
    // The pattern is not anchored, so it may match part of the line unless it has ^ and $.
    if (esperada.startsWith(QLatin1String("re:")))
        return QRegularExpression(esperada.mid(3)).match(linha).hasMatch();
    return linha == esperada;
}

} // namespace

bool contemLinhas(const QStringList &linhas, const QStringList &trecho)
{
    QList<QStringList> partes{{}};
    for (const QString &t : trecho) {
        if (t == QLatin1String("..."))
            partes.append(QStringList());
        else
            partes.last().append(t);
    }
    int inicio = 0;
    for (const QStringList &parte : partes) {
        bool achou = false;
        for (int i = inicio; i + parte.size() <= linhas.size() && !achou; ++i) {
            bool igual = true;
            for (int j = 0; j < parte.size() && igual; ++j)
                igual = confere(linhas.at(i + j), parte.at(j));
            if (igual) {
                achou = true;
                // Taking the earliest match leaves the most lines for later parts: in A, B, C, the
                // passage A, "...", C matches at 0, then searches from 1.
                inicio = i + parte.size();
            }
        }
        if (!achou)
            return false;
    }
    return true;
}

QString mostrarLinhas(const QStringList &linhas)
{
    return QStringLiteral("\n  ") + linhas.join(QStringLiteral("|\n  "));
}
