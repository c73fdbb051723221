/*
 * Maps a coupon key to a file name of the same length, character by character.
 */
#include "fiscal/nomearquivocupom.h"

QString nomeArquivoCupom(const QString &chave)
{
    QString nome = chave;
    for (QChar &c : nome) {
        const ushort u = c.unicode();
        // Plain ASCII ranges, so an accented letter becomes "_" too.
        const bool permitido = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
                               || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!permitido)
            c = QLatin1Char('_');
    }
    return nome;
}
