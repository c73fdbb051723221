/*
 * Turns text into quoted-printable bytes and back, working on its UTF-8 form byte by byte. Both
 * directions are static and keep no state.
 */
#include "messaging/quotedprintable.h"

QByteArray QuotedPrintable::encode(const QString &input)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = input.toUtf8();
    QByteArray saida;
    saida.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b <= 0x7e && b != '=') {
            saida += c;
        } else {
            // "ã" is the bytes C3 A3 and becomes "=C3=A3"; "=" itself becomes "=3D", so that
            // `decode` can tell it from an escape.
            saida += '=';
            saida += hex[b >> 4];
            saida += hex[b & 0x0f];
        }
    }
    return saida;
}

QString QuotedPrintable::decode(const QByteArray &input)
{
    QByteArray saida;
    for (int i = 0; i < input.size(); ++i) {
        // An escape needs two bytes after the "=", so "=4" at the end of the input is copied as it
        // stands.
        if (input.at(i) == '=' && i + 2 < input.size()) {
            // The two bytes as text, up to a zero byte.
            const QString digitos = QString::fromUtf8(input.mid(i + 1, 2).constData());
            bool ok = false;
            const uint valor = digitos.toUInt(&ok, 16);
            if (ok)
                saida += char(valor);
            else
                saida += '=' + digitos.toUtf8();
            i += 2;
        } else {
            saida += input.at(i);
        }
    }
    if (saida.isEmpty())
        return QString();
    return QString::fromUtf8(saida.constData());
}
