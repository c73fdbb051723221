/*
 * Turns JSON text into Qt variants and back. ler runs a recursive-descent reader, Leitor, whose
 * methods share one position in the text and one ok flag that they only ever lower. escrever walks
 * a variant through escreverValor, which recurses by way of the map and list writers and appends
 * to one byte array. A failure at any depth gives up the whole result, leaving an invalid variant
 * or empty output. Date formats and indentation are process-wide, so they must be set before the
 * write they should affect.
 */
#include "core/jsontexto.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantHash>
#include <cmath>

namespace {

// An empty format selects Qt's default text for that type.
QString gFormatoDataHora;
QString gFormatoData;
bool gIndentado = false;

// ---- reading ----

class Leitor
{
public:
    explicit Leitor(const QString &texto) : t(texto) {}

    // Chooses the parser from the first character after blanks and leaves i just past the value
    // read. ok must come in true, since nothing here raises it again.
    QVariant valor(bool &ok)
    {
        pularEspacos();
        if (i >= t.size()) {
            ok = false;
            return QVariant();
        }
        const QChar c = t.at(i);
        if (c == QLatin1Char('{'))
            return objeto(ok);
        if (c == QLatin1Char('['))
            return lista(ok);
        if (c == QLatin1Char('"'))
            return texto(ok);
        if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return numero(ok);
        // The words are tried in turn; a failed try leaves i where it was, so the next one starts
        // at the same character.
        if (literal(QLatin1String("true")))
            return true;
        if (literal(QLatin1String("false")))
            return false;
        // An invalid variant stands both for null and for a failure, so callers must test ok and
        // not the result.
        if (literal(QLatin1String("null")))
            return QVariant();
        ok = false;
        return QVariant();
    }

private:
    // Held by reference: the string given to the constructor must outlive the reader.
    const QString &t;
    // Index of the next unread UTF-16 unit.
    int i = 0;

    void pularEspacos()
    {
        while (i < t.size()) {
            const QChar c = t.at(i);
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                && c != QLatin1Char('\r'))
                break;
            ++i;
        }
    }

    bool literal(QLatin1String palavra)
    {
        if (t.size() - i < palavra.size() || t.midRef(i, palavra.size()) != palavra)
            return false;
        i += palavra.size();
        return true;
    }

    // Skips blanks and stray commas (leading or repeated ones pass); true when
    // the object or list ends here. A text that ends inside one was cut short.
    bool fimDoBloco(QLatin1Char fecha, bool &ok)
    {
        for (;;) {
            pularEspacos();
            if (i >= t.size()) {
                // Returning true with ok lowered ends the caller's loop, and its last line then
                // drops the partial map or list.
                ok = false;
                return true;
            }
            if (t.at(i) == QLatin1Char(',')) {
                ++i;
                continue;
            }
            if (t.at(i) == fecha) {
                ++i;
                return true;
            }
            return false;
        }
    }

    QVariant objeto(bool &ok)
    {
        ++i;
        QVariantMap mapa;
        while (!fimDoBloco(QLatin1Char('}'), ok)) {
            // Keys must be quoted, and texto expects i to stand on the opening quote.
            if (t.at(i) != QLatin1Char('"')) {
                ok = false;
                return QVariant();
            }
            const QString chave = texto(ok).toString();
            if (!ok)
                return QVariant();
            pularEspacos();
            if (i >= t.size() || t.at(i) != QLatin1Char(':')) {
                ok = false;
                return QVariant();
            }
            ++i;
            const QVariant v = valor(ok);
            if (!ok)
                return QVariant();
            // insert replaces an existing entry, so the last duplicate wins: {"a":1,"a":2} gives a
            // = 2.
            mapa.insert(chave, v);
        }
        // ok is false here only when the text ended before the closing brace; other failures have
        // already returned.
        return ok ? QVariant(mapa) : QVariant();
    }

    QVariant lista(bool &ok)
    {
        ++i;
        QVariantList itens;
        while (!fimDoBloco(QLatin1Char(']'), ok)) {
            const QVariant v = valor(ok);
            if (!ok)
                return QVariant();
            itens.append(v);
        }
        return ok ? QVariant(itens) : QVariant();
    }

    // Starts on the opening quote and ends past the closing one, resolving escapes on the way. Raw
    // line breaks and other control characters inside the quotes are kept as they are.
    QVariant texto(bool &ok)
    {
        ++i;
        QString s;
        while (i < t.size()) {
            const QChar c = t.at(i++);
            if (c == QLatin1Char('"'))
                return s;
            if (c != QLatin1Char('\\')) {
                s.append(c);
                continue;
            }
            // A backslash as the very last character leaves the loop and ends as an unterminated
            // text.
            if (i >= t.size())
                break;
            const QChar e = t.at(i++);
            switch (e.unicode()) {
            case '"': s.append(QLatin1Char('"')); break;
            case '/': s.append(QLatin1Char('/')); break;
            case '\\': s.append(QLatin1Char('\\')); break;
            case 'b': s.append(QLatin1Char('\b')); break;
            case 'f': s.append(QLatin1Char('\f')); break;
            case 'n': s.append(QLatin1Char('\n')); break;
            case 'r': s.append(QLatin1Char('\r')); break;
            case 't': s.append(QLatin1Char('\t')); break;
            case 'u': {
                if (t.size() - i < 4) {
                    ok = false;
                    return QVariant();
                }
                bool hexa = false;
                const ushort unidade = t.midRef(i, 4).toUShort(&hexa, 16);
                if (!hexa) {
                    ok = false;
                    return QVariant();
                }
                s.append(QChar(unidade));
                i += 4;
                break;
            }
            default:
                break;   // unknown escape: both characters are dropped
            }
        }
        // Reached only when the text ran out before a closing quote.
        ok = false;
        return QVariant();
    }

    // Takes the longest run of number characters and lets its spelling choose the variant's type,
    // so callers may get a double, a signed or unsigned integer of 32 or 64 bits, or text. 1.5
    // gives a double, -5 an int and 12 a uint.
    QVariant numero(bool &ok)
    {
        static const QString permitidos = QStringLiteral("0123456789+-.eE");
        const int inicio = i;
        while (i < t.size() && permitidos.contains(t.at(i)))
            ++i;
        const QString run = t.mid(inicio, i - inicio);
        bool conv = false;
        // Only a point makes a double: 1.5e3 gives 1500.0. A run with a point that does not
        // convert, such as 1.2.3, fails the whole read.
        if (run.contains(QLatin1Char('.'))) {
            const double d = run.toDouble(&conv);
            if (!conv) {
                ok = false;
                return QVariant();
            }
            return d;
        }
        // The narrow type is tried first and the 64-bit one only when it overflows: -3000000000
        // does not fit an int and becomes a qlonglong.
        if (run.startsWith(QLatin1Char('-'))) {
            const int n = run.toInt(&conv);
            if (conv)
                return n;
            const qlonglong ll = run.toLongLong(&conv);
            if (conv)
                return ll;
        } else {
            // Without a sign the limit is 4294967295, so 3000000000 is still a uint while
            // 5000000000 becomes a qulonglong. Integers too large for 64 bits fall through and
            // keep their digits as text.
            const uint n = run.toUInt(&conv);
            if (conv)
                return n;
            const qulonglong ull = run.toULongLong(&conv);
            if (conv)
                return ull;
        }
        return run;   // e.g. an exponent without a point
    }
};

// ---- writing ----

QByteArray escaparTexto(const QString &s)
{
    QString r;
    r.reserve(s.size() + 2);
    r.append(QLatin1Char('"'));
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\': r.append(QLatin1String("\\\\")); break;
        case '"': r.append(QLatin1String("\\\"")); break;
        case '\b': r.append(QLatin1String("\\b")); break;
        case '\f': r.append(QLatin1String("\\f")); break;
        case '\n': r.append(QLatin1String("\\n")); break;
        case '\r': r.append(QLatin1String("\\r")); break;
        case '\t': r.append(QLatin1String("\\t")); break;
        default:
            // Other control characters are not allowed raw in JSON.
            if (c.unicode() < 0x20)
                r.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            else
                r.append(c);
        }
    }
    r.append(QLatin1Char('"'));
    return r.toUtf8();
}

// Four spaces per level, so level 2 gives eight; empty in compact output, which lets the writers
// call it unconditionally.
QByteArray recuo(int nivel)
{
    return gIndentado ? QByteArray(4 * nivel, ' ') : QByteArray();
}

// Declared ahead because the map and list writers call it for their elements, and it calls them.
bool escreverValor(const QVariant &v, int nivel, QByteArray &saida);

// Serves both QVariantMap and QVariantHash. On false, saida keeps what was already appended;
// escrever discards it.
template <typename Mapa>
bool escreverMapa(const Mapa &mapa, int nivel, QByteArray &saida)
{
    const QByteArray quebra = gIndentado ? QByteArray("\n") : QByteArray();
    QStringList chaves = mapa.keys();
    // The order is case-sensitive by character code, so "Z" comes before "a".
    chaves.sort();   // hashes too, so the output does not depend on hashing
    saida += '{';
    saida += quebra;
    bool primeiro = true;
    for (const QString &chave : qAsConst(chaves)) {
        if (!primeiro) {
            saida += ',';
            saida += quebra;
        }
        primeiro = false;
        saida += recuo(nivel + 1);
        saida += escaparTexto(chave);
        saida += gIndentado ? ": " : ":";
        if (!escreverValor(mapa.value(chave), nivel + 1, saida))
            return false;
    }
    saida += quebra;
    saida += recuo(nivel);
    saida += '}';
    return true;
}

bool escreverLista(const QVariantList &lista, int nivel, QByteArray &saida)
{
    // Without this case an indented empty list would have a blank line between its brackets.
    if (lista.isEmpty()) {
        saida += "[]";
        return true;
    }
    const QByteArray quebra = gIndentado ? QByteArray("\n") : QByteArray();
    saida += '[';
    saida += quebra;
    for (int k = 0; k < lista.size(); ++k) {
        if (k > 0) {
            saida += ',';
            saida += quebra;
        }
        saida += recuo(nivel + 1);
        if (!escreverValor(lista.at(k), nivel + 1, saida))
            return false;
    }
    saida += quebra;
    saida += recuo(nivel);
    saida += ']';
    return true;
}

bool escreverValor(const QVariant &v, int nivel, QByteArray &saida)
{
    // Only an invalid variant is null. A variant holding a null QString is valid and is written as
    // an empty text.
    if (!v.isValid()) {
        saida += "null";
        return true;
    }
    switch (v.userType()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return escreverLista(v.toList(), nivel, saida);
    case QMetaType::QVariantMap:
        return escreverMapa(v.toMap(), nivel, saida);
    case QMetaType::QVariantHash:
        return escreverMapa(v.toHash(), nivel, saida);
    case QMetaType::QString:
        saida += escaparTexto(v.toString());
        return true;
    case QMetaType::QByteArray:
        saida += escaparTexto(QString::fromUtf8(v.toByteArray()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON has no spelling for NaN or infinity, so one such number makes the whole write fail.
        if (!std::isfinite(d))
            return false;
        // Six significant digits are kept: 1234.567 is written as 1234.57.
        QByteArray n = QByteArray::number(d, 'g', 6);
        // A whole number would lose its point, and numero would read it back as an integer; 5.0 is
        // therefore written as 5.0 and not 5.
        if (!n.contains('.') && !n.contains('e'))
            n += ".0";
        saida += n;
        return true;
    }
    case QMetaType::Bool:
        saida += v.toBool() ? "true" : "false";
        return true;
    // Unsigned types go through their own conversion because values above the signed 64-bit
    // maximum would turn negative in the case below.
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
        saida += QByteArray::number(v.toULongLong());
        return true;
    // The character types count as integers here: a char 'A' is written as 65.
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
        saida += QByteArray::number(v.toLongLong());
        return true;
    case QMetaType::QDateTime:
        saida += escaparTexto(gFormatoDataHora.isEmpty()
                                  ? v.toDateTime().toString()
                                  : v.toDateTime().toString(gFormatoDataHora));
        return true;
    case QMetaType::QDate:
        saida += escaparTexto(gFormatoData.isEmpty() ? v.toDate().toString()
                                                     : v.toDate().toString(gFormatoData));
        return true;
    default:
        // Other types, such as QTime, are written as quoted text if Qt can convert them to a
        // string; a type without that conversion fails the write.
        if (!v.canConvert<QString>())
            return false;
        saida += escaparTexto(v.toString());
        return true;
    }
}

} // namespace

QVariant JsonTexto::ler(const QString &json, bool *sucesso)
{
    // Starts true because the reader only lowers it; a null text skips the reader and so succeeds.
    bool ok = true;
    QVariant resultado;
    if (!json.isNull()) {
        Leitor leitor(json);
        resultado = leitor.valor(ok);
        if (!ok)
            resultado = QVariant();
    }
    if (sucesso)
        *sucesso = ok;
    return resultado;
}

QByteArray JsonTexto::escrever(const QVariant &valor, bool *sucesso)
{
    QByteArray saida;
    const bool ok = escreverValor(valor, 0, saida);
    // The writers may have appended half a document before failing, and callers must not receive
    // it.
    if (!ok)
        saida.clear();
    if (sucesso)
        *sucesso = ok;
    return saida;
}

QString JsonTexto::escreverTexto(const QVariant &valor, bool *sucesso)
{
    // A local flag is needed because sucesso may be null while the result still depends on the
    // outcome.
    bool ok = false;
    const QByteArray bytes = escrever(valor, &ok);
    if (sucesso)
        *sucesso = ok;
    if (!ok)
        return QString();
    // Reading up to the terminating zero takes the whole text, since escaparTexto writes U+0000 as
    // an escape and no raw zero byte reaches the output.
    return QString::fromUtf8(bytes.constData());
}

void JsonTexto::definirFormatoDataHora(const QString &formato) { gFormatoDataHora = formato; }
QString JsonTexto::formatoDataHora() { return gFormatoDataHora; }
void JsonTexto::definirFormatoData(const QString &formato) { gFormatoData = formato; }
QString JsonTexto::formatoData() { return gFormatoData; }
void JsonTexto::definirIndentado(bool indentado) { gIndentado = indentado; }
bool JsonTexto::indentado() { return gIndentado; }

// Works on a copy of the map and stores it back. A variant that cannot convert to a map, such as
// an invalid one, is replaced by a new map holding only this key.
void JsonTexto::inserir(QVariant &objeto, const QString &chave, const QVariant &valor)
{
    QVariantMap mapa = objeto.canConvert<QVariantMap>() ? objeto.toMap() : QVariantMap();
    mapa.insert(chave, valor);
    objeto = mapa;
}

// Same copy and store back as inserir; an invalid variant becomes a list of one item.
void JsonTexto::acrescentar(QVariant &lista, const QVariant &valor)
{
    QVariantList itens = lista.canConvert<QVariantList>() ? lista.toList() : QVariantList();
    itens.append(valor);
    lista = itens;
}

// Qt containers share their data until one side changes, so copying a large base is cheap.
std::unique_ptr<QVariantMap> JsonTexto::novoObjeto(const QVariantMap *base)
{
    return std::make_unique<QVariantMap>(base ? *base : QVariantMap());
}

std::unique_ptr<QVariantList> JsonTexto::novaLista(const QVariantList *base)
{
    return std::make_unique<QVariantList>(base ? *base : QVariantList());
}
