#ifndef QUOTEDPRINTABLE_H
#define QUOTEDPRINTABLE_H

#include <QByteArray>
#include <QObject>
#include <QString>

// The quoted-printable form of MIME for the UTF-8 bytes of a text, without
// its line-length rule (no soft line breaks), and back.
class QuotedPrintable : public QObject
{
    Q_OBJECT

public:
    // Bytes 0x20 to 0x7E except "=" as they are; every other byte as "=XX"
    // (upper-case hexadecimal).
    static QByteArray encode(const QString &input);
    // "=" and two hexadecimal digits (either case) give that byte; anything
    // else, a lone "=" at the end included, is kept. The text ends at a zero
    // byte; an empty result is a null text.
    static QString decode(const QByteArray &input);
};

#endif
