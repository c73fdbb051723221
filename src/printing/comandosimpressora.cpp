/*
 * Translates receipt operations into the control bytes of each supported printer model, or into
 * HTML. Nothing is sent from here: the buffer is passed by value, so a caller must hand the result
 * of one call to the next or lose what was added. Styles and alignment take effect in the printer
 * and last until another command changes them, so the reset comes first and each style needs its
 * closing call. In raw mode a model without a case leaves the buffer as it was, except that the
 * reset and the text lines do not depend on a case. The barcode and QR builders wrap their own
 * data in the feed and alignment functions.
 */
#include "comandosimpressora.h"
#include "printing/registro.h"

#include "core/globais.h"
#include "core/texto.h"
#include "data/tiposimpressao.h"

#include <QDebug>

namespace {

using namespace ModeloImpressora;

// Appends byte by byte, so a 0x00 argument stays in the data; a C string would end there. Values
// computed at run time need a cast to unsigned char, since a braced list rejects narrowing.
QByteArray bytes(std::initializer_list<unsigned char> lista)
{
    QByteArray resultado;
    resultado.reserve(int(lista.size()));
    for (unsigned char c : lista)
        resultado.append(char(c));
    return resultado;
}

// Line end of the raw printers: line feed before carriage return.
const QByteArray kFimLinha = bytes({0x0A, 0x0D});

QByteArray repetir(const QByteArray &parte, int vezes)
{
    return vezes > 0 ? parte.repeated(vezes) : QByteArray();
}

// Length as the two little-endian bytes of the GS ( k and Daruma QR commands.
QByteArray baixoAlto(int valor)
{
    // For example 300 is 0x012C and gives 2C 01. Two bytes hold lengths up to 65535.
    return bytes({static_cast<unsigned char>(valor & 0xFF),
                  static_cast<unsigned char>((valor >> 8) & 0xFF)});
}

// Sends the ESC p pulse twice, for connector pin '0' and then '1', so the drawer opens whichever
// of the two it is wired to.
QByteArray gavetaEscPos()
{
    return bytes({0x1B, 0x70, 0x30, 0x8C, 0x8C, 0x1B, 0x70, 0x31, 0x8C, 0x8C});
}

} // namespace

QByteArray inicializarImpressora(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer;
    // The Bematech has to be in ESC/POS mode before the ESC @ reset and all that follows, since
    // its other commands here are written for that set. ESC @ clears earlier formatting, so this
    // call belongs ahead of any style.
    if (modelo == Bematech)
        buffer = modoEscPos(buffer);
    return buffer + bytes({0x1B, 0x40});
}

QByteArray modoEscPos(QByteArray buffer)
{
    return buffer + bytes({0x1D, 0xF9, 0x20, 0x31});
}

QByteArray imprimirLinha(const QString &texto, int, QByteArray buffer, bool html)
{
    // Empty text adds no line end either; a blank line has to come from avancarLinhas.
    if (texto.isEmpty())
        return buffer;
    // UTF-8 spends two bytes on an accented letter, which a printer with a single-byte code page
    // would show as two characters.
    const QString linha = removerAcentos(texto);
    if (!html)
        return buffer + linha.toUtf8() + kFimLinha;

    // Breaks go between runs of gColunasPrtSistema characters, never at the end;
    // each run is escaped so that the text never turns into markup.
    const int largura = gColunasPrtSistema;
    QString resultado;
    if (largura <= 0) {
        resultado = linha.toHtmlEscaped();
    } else {
        // With a width of 48, a text of 100 characters is cut at 0, 48 and 96, which puts two
        // breaks inside it. Cutting comes before escaping, so an entity is never split and its
        // extra characters do not count towards the width.
        for (int inicio = 0; inicio < linha.size(); inicio += largura) {
            if (inicio > 0)
                resultado += QLatin1String("<br>");
            resultado += linha.mid(inicio, largura).toHtmlEscaped();
        }
    }
    return buffer + resultado.toUtf8() + "<br>";
}

QByteArray avancarLinhas(int modelo, int linhas, QByteArray buffer, bool html)
{
    if (html)
        return buffer + repetir("<br>", linhas);
    switch (modelo) {
    // The Daruma and Tanca commands carry the count in one byte, so linhas must lie between 0 and
    // 255; 256 would be sent as 0. The models below repeat the line end instead, and there zero or
    // a negative count adds nothing.
    case DarumaDR800:
        return buffer + bytes({0x1B, 0x66, 0x01, static_cast<unsigned char>(linhas)});
    case TancaTP650:
        return buffer + bytes({0x1B, 0x64, static_cast<unsigned char>(linhas)});
    case DieboldIM453HU:
    case Bematech:
    case EpsonGen58mm:
    case EpsonTMT20:
        return buffer + repetir(kFimLinha, linhas);
    default:
        return buffer;
    }
}

// Daruma, Tanca and Bematech get a short feed ahead of the cut command, because the cutter sits
// above the print head and the last lines would otherwise stay inside the printer.
QByteArray cortarPapel(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer;
    switch (modelo) {
    case DarumaDR800: return buffer + bytes({0x1B, 0x66, 0x01, 0x01, 0x1B, 0x6D});
    case DieboldIM453HU: return buffer + bytes({0x11});
    case Bematech: return buffer + bytes({0x0A, 0x0D, 0x0A, 0x0D, 0x1B, 0x69});
    case TancaTP650: return buffer + bytes({0x1B, 0x64, 0x02, 0x1B, 0x6D});
    case EpsonGen58mm: return buffer + bytes({0x1D, 0x56, 0x42, 0xFF});
    case EpsonTMT20: return buffer + bytes({0x1B, 0x69});
    default: return buffer;
    }
}

// Daruma and Diebold have separate commands for on and off (ESC E and ESC F), while the others use
// ESC E with an argument. negritoDesliga must keep the same grouping.
QByteArray negritoLiga(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer + "<strong>";
    switch (modelo) {
    case DarumaDR800:
    case DieboldIM453HU:
        return buffer + bytes({0x1B, 0x45});
    case Bematech:
    case TancaTP650:
    case EpsonGen58mm:
    case EpsonTMT20:
        return buffer + bytes({0x1B, 0x45, 0x01});
    default:
        return buffer;
    }
}

QByteArray negritoDesliga(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer + "</strong>";
    switch (modelo) {
    case DarumaDR800:
    case DieboldIM453HU:
        return buffer + bytes({0x1B, 0x46});
    case Bematech:
    case TancaTP650:
    case EpsonGen58mm:
    case EpsonTMT20:
        // ESC E looks only at the lowest bit of its argument, so 0x02 switches bold off just as
        // 0x00 would.
        return buffer + bytes({0x1B, 0x45, 0x02});
    default:
        return buffer;
    }
}

// The ESC ! argument is a set of bits: 0x30 is double height (0x10) plus double width (0x20), and
// the Tanca's 0x38 adds bold (0x08).
QByteArray fonteGrande(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer + "<font size='4'>";
    switch (modelo) {
    case DarumaDR800: return buffer + bytes({0x0E});
    case DieboldIM453HU: return buffer + bytes({0x1B, 0x5D, 0x31});
    case TancaTP650: return buffer + bytes({0x1B, 0x21, 0x38});
    case Bematech:
    case EpsonGen58mm:
    case EpsonTMT20:
        return buffer + bytes({0x1B, 0x21, 0x30});
    default:
        return buffer;
    }
}

QByteArray fonteNormal(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer + "<font size='3'>";
    switch (modelo) {
    case DarumaDR800: return buffer + bytes({0x14});
    case DieboldIM453HU: return buffer + bytes({0x1B, 0x5D, 0x30});
    // 0x02 has none of the bits 0x08, 0x10 and 0x20 that fonteGrande sets, so size and bold from
    // there end together.
    case Bematech:
    case TancaTP650:
    case EpsonGen58mm:
    case EpsonTMT20:
        return buffer + bytes({0x1B, 0x21, 0x02});
    default:
        return buffer;
    }
}

QByteArray italicoLiga(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer + "<i>";
    // Raw italics exist for the Daruma only; on other models the text simply prints upright.
    return modelo == DarumaDR800 ? buffer + bytes({0x1B, 0x34, 0x01}) : buffer;
}

QByteArray italicoDesliga(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer + "</i>";
    return modelo == DarumaDR800 ? buffer + bytes({0x1B, 0x34, 0x00}) : buffer;
}

QByteArray alinhamento(int modelo, QByteArray buffer, int justificacao, bool html)
{
    if (html)
        return buffer;
    // Some models take the justification as a number and some as an ASCII digit: for 2 the Tanca
    // gets 0x02, while Daruma, Bematech and EpsonTMT20 get 0x32.
    const auto n = static_cast<unsigned char>(justificacao);
    const auto digito = static_cast<unsigned char>(0x30 + justificacao);
    switch (modelo) {
    case DarumaDR800: return buffer + bytes({0x1B, 0x6A, digito});
    case Bematech:
    case EpsonTMT20:
        return buffer + bytes({0x1B, 0x61, digito});
    case TancaTP650: return buffer + bytes({0x1B, 0x61, n});
    case EpsonGen58mm: return buffer + bytes({0x1B, 0x61, 0x01});
    default: return buffer;
    }
}

QByteArray abrirGaveta(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer;
    switch (modelo) {
    case DarumaDR800: return buffer + bytes({0x1B, 0x70});
    case TancaTP650: return buffer + bytes({0x10, 0x04, 0x01});
    case Bematech:
    case EpsonGen58mm:
    case EpsonTMT20:
        return buffer + gavetaEscPos();
    default:
        return buffer;
    }
}

QByteArray acionarBip(int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer;
    switch (modelo) {
    case DarumaDR800: return buffer + bytes({0x07});
    // The 0x04 0x00 after ESC ( A is a low-byte-first length for the four bytes behind it. A
    // longer or shorter argument list needs a new length, here and in the EpsonTMT20 case.
    case Bematech: return buffer + bytes({0x1B, 0x28, 0x41, 0x04, 0x00, 0x01, 0x64, 0x00, 0x01});
    case TancaTP650: return buffer + bytes({0x1B, 0x42, 0x01, 0x02});
    case EpsonTMT20: return buffer + bytes({0x1B, 0x28, 0x41, 0x04, 0x00, 0x30, 0x01, 0x03, 0x0A});
    default: return buffer;
    }
}

// ESC ! replaces the whole mode byte, so on the ESC/POS models switching double height on or off
// also ends the double width left by fonteGrande.
QByteArray alturaDupla(int modelo, QByteArray buffer, bool ligar, bool html)
{
    if (html)
        return buffer;
    switch (modelo) {
    case DarumaDR800:
    case Bematech:
    case EpsonGen58mm:
    case EpsonTMT20:
        return buffer + bytes({0x1B, 0x21, static_cast<unsigned char>(ligar ? 0x10 : 0x00)});
    default:
        return buffer;
    }
}

QByteArray alturaDuplaDaruma(int modelo, QByteArray buffer, bool ligar, bool html)
{
    if (html || modelo != DarumaDR800)
        return buffer;
    return buffer + bytes({0x1B, 0x21, static_cast<unsigned char>(ligar ? 0x10 : 0x00)});
}

// Same command as alturaDuplaDaruma with another bit. Neither call ever sends both bits, and the
// off form of both is the same 0x00.
QByteArray larguraDuplaDaruma(int modelo, QByteArray buffer, bool ligar, bool html)
{
    if (html || modelo != DarumaDR800)
        return buffer;
    return buffer + bytes({0x1B, 0x21, static_cast<unsigned char>(ligar ? 0x20 : 0x00)});
}

QByteArray codigoBarras(const QString &codigo, int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer;
    // "ABC123456" leaves "123456"; a code of three characters or fewer leaves no data. The length
    // travels in a single byte, so the uncut data must stay below 256 bytes, and below 254 for the
    // Tanca, which adds two.
    const QString dados = codigo.mid(3);
    const QByteArray d = dados.toUtf8();
    // Length bytes count the bytes that follow them.
    const auto m = static_cast<unsigned char>(d.size());

    buffer = avancarLinhas(modelo, 1, buffer, false);
    buffer = alinhamento(modelo, buffer, 1, false);
    switch (modelo) {
    case DarumaDR800:
        // This command has no length byte: the closing 0x00 marks the end of the data.
        buffer += bytes({0x1B, 0x62, 0x05, 0x00, 0x00, 0x01}) + d + bytes({0x00});
        break;
    case DieboldIM453HU:
        buffer += bytes({0x1B, 0x7C, 0x33, 0x50, 0x01, 0x01, m}) + d;
        break;
    case Bematech:
        buffer += bytes({0x1D, 0x77, 0x02, 0x1D, 0x68, 0x64, 0x1D, 0x6B, 0x49, m}) + d;
        break;
    case TancaTP650:
        // 0x7B 0x42 is "{B", the CODE128 code set selector. It counts as data, so 44 characters
        // are announced as 46.
        buffer += bytes({0x1D, 0x77, 0x02, 0x1D, 0x68, 0x64, 0x1D, 0x6B, 0x49,
                         static_cast<unsigned char>(m + 2), 0x7B, 0x42}) + d;
        break;
    case EpsonGen58mm: {
        // Cut to 30 characters first and measured afterwards, so the length byte matches what is
        // really sent.
        const QByteArray corte = dados.left(30).toUtf8();
        buffer += bytes({0x1D, 0x68, 0x50, 0x1D, 0x77, 0x01, 0x1D, 0x48, 0x02, 0x1D, 0x6B, 0x48,
                         static_cast<unsigned char>(corte.size())}) + corte;
        break;
    }
    case EpsonTMT20: {
        // The "{A" selector is part of s and of its size: 20 plain characters give a length of 22.
        const QByteArray s = "{A" + dados.left(20).toUtf8();
        qCDebug(lcImpressao) << "codigo barras epson " << s.size() << s;
        buffer += bytes({0x1D, 0x77, 0x02, 0x1D, 0x68, 0x64, 0x1D, 0x48, 0x02, 0x1D, 0x6B, 0x49,
                         static_cast<unsigned char>(s.size())}) + s;
        break;
    }
    default:
        break;
    }
    return alinhamento(modelo, buffer, 0, false);
}

QByteArray qrCode(const QString &texto, int modelo, QByteArray buffer, bool html)
{
    if (html)
        return buffer;
    const QByteArray t = texto.toUtf8();
    // Counts UTF-8 bytes, not characters, because the printer reads that many bytes as data.
    const int c = t.size();

    buffer = avancarLinhas(modelo, 1, buffer, false);
    buffer = alinhamento(modelo, buffer, 1, false);
    switch (modelo) {
    case DarumaDR800:
        // The length covers the two parameter bytes 04 4D as well as the text, hence c + 2.
        buffer += bytes({0x1B, 0x81}) + baixoAlto(c + 2) + bytes({0x04, 0x4D}) + t;
        break;
    case Bematech:
    case TancaTP650:
    case EpsonTMT20: {
        // Counts the text plus the three bytes 31 50 30 in front of it. A text of 11 bytes gives
        // 14 and the module size 5; from 12 bytes on the size drops to 2, which keeps longer codes
        // narrow enough for the paper.
        const int l = c + 3;
        const unsigned char modulo = l > 14 ? 0x02 : 0x05;
        // Error correction level: 0x30 is L, the lowest, for Bematech, 0x31 is M for EpsonTMT20
        // and 0x33 is H, the highest, for Tanca.
        const unsigned char correcao = modelo == Bematech ? 0x30 : modelo == TancaTP650 ? 0x33 : 0x31;
        // The order matters: model, module size and correction are set first, then the text is
        // stored in the printer, and only the last command prints what was stored. The fixed 03 00
        // and 04 00 are lengths as well.
        buffer += bytes({0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00});
        buffer += bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, modulo});
        buffer += bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, correcao});
        buffer += bytes({0x1D, 0x28, 0x6B}) + baixoAlto(l) + bytes({0x31, 0x50, 0x30}) + t;
        buffer += bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
        break;
    }
    default:
        break;
    }
    return alinhamento(modelo, buffer, 0, false);
}
