#ifndef IMPRESSORATESTE_H
#define IMPRESSORATESTE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// A serial printer for tests: a pseudo-terminal pair in raw mode. The program
// opens escravo() as its printer port; the test reads what it wrote from the
// master side.
class ImpressoraPty
{
public:
    ImpressoraPty();
    ~ImpressoraPty();
    ImpressoraPty(const ImpressoraPty &) = delete;
    ImpressoraPty &operator=(const ImpressoraPty &) = delete;

    bool ok() const { return !m_escravo.isEmpty(); }
    QString escravo() const { return m_escravo; }

    // Reads until `tamanho` bytes came or nothing came for `silencioMs`.
    QByteArray ler(int tamanho, int silencioMs = 5000);
    // Everything written so far: reads until the line is quiet for `silencioMs`.
    QByteArray lerTudo(int silencioMs = 300);

private:
    int m_master = -1;
    QString m_escravo;
};

// Text lines of raw ESC/POS output: commands taken out, line ends and line
// feeds split lines; feeds give empty lines.
QStringList linhasTicket(const QByteArray &bytes);

// Whether `trecho` stands in `linhas` as consecutive lines, in order; "..." in
// `trecho` lets any number of lines pass, and an entry starting with "re:" is a
// regular expression the line must match.
bool contemLinhas(const QStringList &linhas, const QStringList &trecho);

// The lines, one per row, for a failure message.
QString mostrarLinhas(const QStringList &linhas);

#endif
