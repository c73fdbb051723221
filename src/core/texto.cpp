/*
 * Converts, formats and checks texts and numbers without keeping any state between calls. The
 * routines are independent for the most part, with a few built on others: comparison and login
 * names rest on removerAcentos, and telephone formatting on somenteNumeros. The CPF and CNPJ
 * checks share one path, from padded digits to weighted sums to two check digits, and differ in
 * length and weights. Formatters do not validate, so a text of unexpected length comes back plain
 * or partly filled.
 */
#include "texto.h"
#include "core/dinheiro.h"
#include "core/registro.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>
#include <QVector>

#include <cmath>

// Works on the listed precomposed letters; others, such as "ü" and "ñ", pass through unchanged.
QString removerAcentos(const QString &texto)
{
    // Order matters: both cedillas become a lower-case "c".
    static const QVector<QPair<QRegularExpression, QString>> trocas = {
        {QRegularExpression(QStringLiteral("[ÁÀÂÃ]")), QStringLiteral("A")},
        {QRegularExpression(QStringLiteral("[ÉÈÊẼ]")), QStringLiteral("E")},
        {QRegularExpression(QStringLiteral("[ÍÌÎĨ]")), QStringLiteral("I")},
        {QRegularExpression(QStringLiteral("[ÓÒÔÕ]")), QStringLiteral("O")},
        {QRegularExpression(QStringLiteral("[ÚÙÛŨ]")), QStringLiteral("U")},
        {QRegularExpression(QStringLiteral("[áàâã]")), QStringLiteral("a")},
        {QRegularExpression(QStringLiteral("[éèêẽ]")), QStringLiteral("e")},
        {QRegularExpression(QStringLiteral("[íìîĩ]")), QStringLiteral("i")},
        {QRegularExpression(QStringLiteral("[óòõô]")), QStringLiteral("o")},
        {QRegularExpression(QStringLiteral("[úùũû]")), QStringLiteral("u")},
        {QRegularExpression(QStringLiteral("[Çç]")), QStringLiteral("c")},
    };
    QString resultado = texto;
    for (const auto &troca : trocas)
        resultado.replace(troca.first, troca.second);
    return resultado;
}

bool textosIguais(const QString &a, const QString &b)
{
    return removerAcentos(a.toUpper()) == removerAcentos(b.toUpper());
}

QString normalizarUsuario(const QString &texto)
{
    // simplified turns tabs and line breaks into plain spaces, which the last step then removes: "
    // Caixa  Três " becomes "caixatres".
    return removerAcentos(texto.toLower()).simplified().remove(QLatin1Char(' '));
}

QString validarNumero(bool *valido, const QString &texto)
{
    QString resultado = texto;
    // The comma is converted before the points are counted, so "12,5" becomes a valid "12.5" while
    // "1.234,50" becomes "1.234.50" and is refused. The converted text is returned in both cases,
    // and `valido` may be null.
    resultado.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = resultado.count(QLatin1Char('.')) <= 1;
    for (const QChar c : resultado) {
        if (c.isLetter())
            ok = false;
    }
    if (valido)
        *valido = ok;
    return resultado;
}

QString numeroTexto(double valor, int decimais)
{
    return QString::number(valor, 'f', decimais);
}

QString semZerosFinais(QString numero)
{
    // Without this exit, the zeros of a whole number would be cut and "100" would become "1".
    if (!numero.contains(QLatin1Char('.')))
        return numero;
    while (numero.endsWith(QLatin1Char('0')))
        numero.chop(1);
    if (numero.endsWith(QLatin1Char('.')))
        numero.chop(1);
    return numero;
}

QString valorTexto(double valor)
{
    return dinheiro(valor);
}

double arredondarAcima(int inteiro, double valor)
{
    // floor keeps the fraction from 0 up to but not including 1, for negative values too: -1.3
    // gives -2 and 0.7. So 2.25 rises to 3 with `inteiro` and to 2.5 without it, and -1.3 rises to
    // -1 either way.
    const double inteira = std::floor(valor);
    const double fracao = valor - inteira;
    if (fracao == 0.0)
        return valor;
    if (inteiro)
        return inteira + 1.0;
    if (fracao == 0.5)
        return valor;
    return fracao < 0.5 ? inteira + 0.5 : inteira + 1.0;
}

// Without `paraMeio` the value is rounded to one decimal. With it, the nearest half is taken and
// both borders belong to the half: 2.24 gives 2, 2.25 and 2.75 give 2.5, and 2.76 gives 3.
double arredondarMeio(double valor, bool paraMeio)
{
    if (!paraMeio)
        return std::round(valor * 10.0) / 10.0;
    qCDebug(lcCore) << "arredondarMeio" << valor;
    const double inteira = std::floor(valor);
    const double fracao = valor - inteira;
    if (fracao > 0.75)
        return inteira + 1.0;
    if (fracao >= 0.25)
        return inteira + 0.5;
    return inteira;
}

int numeroPedido(int idPedido)
{
    // The number cycles without ever showing 0: for positive ids, 1999 gives 999, 2000 gives 1000
    // and 2001 gives 1.
    const int numero = idPedido % 1000;
    return numero == 0 ? 1000 : numero;
}

// `bit` is a mask, not a position: clearing 4 in 5 leaves 1, and setting 4 in 1 gives 5.
int ligarBit(int ligar, int bit, int valor)
{
    return ligar ? (valor | bit) : (valor & ~bit);
}

int setarBit(int ligar, int bit, int valor)
{
    return ligarBit(ligar, bit, valor);
}

QString somenteLatin1(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        // Characters above U+00FF are dropped, not replaced, so "€ 5" becomes " 5" and the text
        // can get shorter.
        if (c.unicode() < 256)
            resultado.append(c);
    }
    return resultado;
}

QString somenteNumeros(const QString &texto)
{
    // The two ranges cover the printable ASCII characters on either side of the digits. "(11)
    // 3456-7890" becomes "1134567890"; accented letters and control characters are outside the
    // ranges and stay.
    static const QRegularExpression simbolos(QStringLiteral("[ -/:-~]"));
    QString resultado = texto;
    return resultado.remove(simbolos);
}

QString codificarUrl(const QString &texto)
{
    if (texto.isEmpty())
        return QString();
    // "/" is encoded as well, as "%2F", so a street name holding one cannot split the path that
    // linkRota builds.
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

QByteArray linhaImpressao(const QString &texto)
{
    return texto.toUtf8() + "\r\n";
}

QString aspasTexto(const QString &texto)
{
    QString resultado = QLatin1Char('"') + texto + QLatin1Char('"');
    return resultado.replace(QLatin1Char('\\'), QStringLiteral("ç"));
}

QString formatarCpfCnpj(const QString &digitos, bool cpf)
{
    // The length must fit the kind asked for, or the text is returned as it came. "12345678909"
    // becomes "123.456.789-09".
    if (cpf && digitos.size() == 11)
        return QStringLiteral("%1.%2.%3-%4")
            .arg(digitos.mid(0, 3), digitos.mid(3, 3), digitos.mid(6, 3), digitos.mid(9, 2));
    // "12345678000195" becomes "12.345.678/0001-95".
    if (!cpf && digitos.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(digitos.mid(0, 2), digitos.mid(2, 3), digitos.mid(5, 3), digitos.mid(8, 4),
                 digitos.mid(12, 2));
    return digitos;
}

QString formatarTelefone(const QString &texto)
{
    const QString numeros = somenteNumeros(texto.trimmed());
    const int n = numeros.size();
    // The last four digits go after the hyphen and up to four before it; the clamps keep positions
    // from going negative on short input. "123456" gives "12-3456", ten digits give
    // "(11)3456-7890" and eleven give "(11)9.3456-7890".
    const int inicioD = qMax(0, n - 8);
    const QString p = numeros.mid(qMax(0, n - 4));
    const QString d = numeros.mid(inicioD, qMax(0, n - 4 - inicioD));
    if (n <= 9) {
        const QString prefixo = n == 9 ? numeros.left(1) + QLatin1Char('.') : QString();
        return QStringLiteral("%1%2-%3").arg(prefixo, d, p);
    }
    if (n == 10)
        return QStringLiteral("(%1)%2-%3").arg(numeros.left(2), d, p);
    const QString ddd = n == 11 ? numeros.left(2) : QString();
    return QStringLiteral("(%1)%2.%3-%4").arg(ddd, numeros.mid(n - 9, 1), d, p);
}

QString formatarCep(const QString &texto)
{
    // The padding guarantees that position 5 exists for the hyphen. "01310100" becomes
    // "01310-100".
    return texto.leftJustified(5, QLatin1Char(' ')).insert(5, QLatin1Char('-'));
}

namespace {

// Digits of a tax number, left-padded with zeros; a non-digit counts as 0.
QVector<int> digitosDocumento(const QString &texto, int tamanho)
{
    // Padding restores leading zeros lost when the number was kept as a number, and guarantees the
    // positions conferirDigitos indexes. Punctuation is not skipped but takes a place as 0, so
    // callers must pass bare digits.
    const QString preenchido = texto.trimmed().rightJustified(tamanho, QLatin1Char('0'));
    QVector<int> digitos;
    digitos.reserve(preenchido.size());
    for (const QChar c : preenchido) {
        const ushort u = c.unicode();
        digitos.append(u >= '0' && u <= '9' ? u - '0' : 0);
    }
    return digitos;
}

int digitoVerificador(int soma)
{
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both map to 0. A
    // sum of 255 leaves 2 and gives 9.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Checks the two check digits at positions `quantos` and `quantos + 1`.
bool conferirDigitos(const QVector<int> &digitos, const QVector<int> &pesos1,
                     const QVector<int> &pesos2)
{
    // `pesos2` must be as long as `pesos1`, and `digitos` at least two longer.
    const int quantos = pesos1.size();
    int s1 = 0;
    int s2 = 0;
    for (int i = 0; i < quantos; ++i) {
        s1 += digitos[i] * pesos1[i];
        s2 += digitos[i] * pesos2[i];
    }
    const int c1 = digitoVerificador(s1);
    if (digitos[quantos] != c1)
        return false;
    // The first check digit enters the second sum with weight 2. For "12345678909" the sums are
    // 210, giving 0, and 255 + 0, giving 9, so both digits match.
    return digitos[quantos + 1] == digitoVerificador(s2 + 2 * c1);
}

} // namespace

bool validarCpf(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return true;
    static const QVector<int> pesos1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const QVector<int> pesos2 = {11, 10, 9, 8, 7, 6, 5, 4, 3};
    return conferirDigitos(digitosDocumento(texto, 11), pesos1, pesos2);
}

bool validarCnpj(const QString &texto)
{
    static const QVector<int> pesos1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const QVector<int> pesos2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    // A blank text needs no case of its own: padded to fourteen zeros, its sums are 0 and both
    // check digits agree.
    return conferirDigitos(digitosDocumento(texto, 14), pesos1, pesos2);
}

bool validarEmail(const QString &texto)
{
    static const QRegularExpression email(
        QRegularExpression::anchoredPattern(
            QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b")),
        QRegularExpression::CaseInsensitiveOption);
    return email.match(texto).hasMatch();
}

QString alinharDireita(const QString &texto, const QString &linhaBase, int largura)
{
    // The padding fills what `linhaBase` leaves of the width: "Total" and "5,00" at width 10 give
    // "Total 5,00". A text too long for the rest is not cut, and the line grows past the width.
    return linhaBase + texto.rightJustified(largura - linhaBase.size(), QLatin1Char(' '));
}

QString campoLista(int indice, const QStringList &lista)
{
    return lista.value(indice);
}

QString textoSe(int condicao, const QString &texto)
{
    return condicao ? texto : QString();
}

QString segundoCampo(const QString &texto)
{
    // "a:b:c" gives "b", and a text without a colon gives the empty text.
    return texto.split(QLatin1Char(':')).value(1);
}

bool segundosCamposDiferentes(const QString &a, const QString &b)
{
    const QString campoA = segundoCampo(a);
    const QString campoB = segundoCampo(b);
    // A missing field counts as unknown rather than different, so both must be present.
    return !campoA.isEmpty() && !campoB.isEmpty() && campoA != campoB;
}

QString listarSemCodigo(const QStringList &nomes, const QStringList &codigos)
{
    // A name past the end of the code list has no code either.
    QString lista;
    // Needed because the first name without a code may stand at any index, so `i` cannot decide on
    // the comma.
    bool primeiro = true;
    for (int i = 0; i < nomes.size(); ++i) {
        if (!codigos.value(i).isEmpty())
            continue;
        lista += primeiro ? nomes[i] : QStringLiteral(", ") + nomes[i];
        primeiro = false;
        if (i % 10 == 0)
            lista += QLatin1Char('\n');
    }
    return lista;
}
