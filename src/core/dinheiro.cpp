#include "core/dinheiro.h"

#include "core/texto.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString dinheiro(double valor, const QString &simbolo)
{
    // Rounded to the cent first: 2.675 shows 2.68 as the database keeps it,
    // and a tiny negative rest shows 0.00, not -0.00.
    return simbolo + QString::number(arredondarCentavos(valor), 'f', 2);
}

namespace {

qint64 potenciaDez(int casas)
{
    qint64 fator = 1;
    for (int i = 0; i < casas; ++i)
        fator *= 10;
    return fator;
}

// Rounded half away from zero to `casas` decimals; what rounds to zero has no sign.
qint64 arredondado(double valor, int casas)
{
    return std::llround(valor * double(potenciaDez(casas)));
}

// An integer kept scaled to `casas` decimals as text: digits, a point, no grouping.
QString pontoFixo(qint64 numero, int casas)
{
    const qint64 fator = potenciaDez(casas);
    const qint64 absoluto = numero < 0 ? -numero : numero;
    QString texto = QString::number(absoluto / fator);
    if (casas > 0)
        texto += QLatin1Char('.')
                 + QStringLiteral("%1").arg(absoluto % fator, casas, 10, QLatin1Char('0'));
    return numero < 0 ? QLatin1Char('-') + texto : texto;
}

} // namespace

QString dinheiroLocal(double valor, const QLocale &local)
{
    return local.toString(arredondarCentavos(valor), 'f', 2);
}

QString decimalCsv(double valor, int casas)
{
    return pontoFixo(arredondado(valor, casas), casas);
}

QString valorCsvCurto(double valor)
{
    return semZerosFinais(decimalCsv(valor, 2));
}

QString valorOnline(double valor)
{
    return pontoFixo(centavos(valor), 2);
}

double valorIfood(double valor)
{
    return arredondarCentavos(valor);
}

QString decimalCfe(qint64 escalado, int casas)
{
    return pontoFixo(escalado, casas);
}

namespace {

// A typed decimal in the forms lerDecimal takes; *casas gets the number of
// digits typed after the decimal separator.
double lerDigitado(const QString &texto, bool *valido, int *casas)
{
    static const QRegularExpression virgula(
        QStringLiteral("^-?(\\d+|\\d{1,3}(\\.\\d{3})+),(\\d+)$"));
    static const QRegularExpression ponto(QStringLiteral("^-?\\d+(\\.(\\d+))?$"));
    QString limpo = texto.trimmed();
    if (limpo.startsWith(QLatin1String("R$")))
        limpo = limpo.mid(2).trimmed();
    bool ok = false;
    *casas = 0;
    const QRegularExpressionMatch comVirgula = virgula.match(limpo);
    if (comVirgula.hasMatch()) {
        *casas = comVirgula.capturedLength(3);
        limpo.remove(QLatin1Char('.'));
        limpo.replace(QLatin1Char(','), QLatin1Char('.'));
        ok = true;
    } else {
        const QRegularExpressionMatch comPonto = ponto.match(limpo);
        ok = comPonto.hasMatch();
        *casas = ok ? comPonto.capturedLength(2) : 0;
    }
    const double valor = ok ? limpo.toDouble(&ok) : 0.0;
    ok = ok && std::isfinite(valor);
    if (valido)
        *valido = ok;
    return ok ? valor : 0.0;
}

} // namespace

double lerDinheiro(const QString &texto, bool *valido)
{
    // "1.500" is one thousand five hundred to some and 1,50 to others, and
    // "12,345" has no cent to round to: neither is read.
    int casas = 0;
    bool ok = false;
    const double valor = lerDigitado(texto, &ok, &casas);
    ok = ok && casas <= 2;
    if (valido)
        *valido = ok;
    return ok ? arredondarCentavos(valor) : 0.0;
}

double lerDecimal(const QString &texto, bool *valido)
{
    int casas = 0;
    return lerDigitado(texto, valido, &casas);
}

double lerDecimalArquivo(const QString &texto, bool *valido)
{
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    QString limpo = texto.trimmed();
    bool ok = decimal.match(limpo).hasMatch();
    const double valor = ok ? limpo.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0.0;
    ok = ok && std::isfinite(valor);
    if (valido)
        *valido = ok;
    return ok ? valor : 0.0;
}

qint64 centavos(double valor)
{
    // Rounded, not cut: 0.29 * 100 is 28.999... and must give 29.
    return std::llround(valor * 100.0);
}

double deCentavos(qint64 centavos)
{
    return double(centavos) / 100.0;
}

bool mesmoValor(double a, double b)
{
    return centavos(a) == centavos(b);
}

double arredondarCentavos(double valor)
{
    return deCentavos(centavos(valor));
}

namespace {
// n / d rounded half away from zero (d > 0).
qint64 dividirArredondado(qint64 n, qint64 d)
{
    const qint64 q = (qAbs(n) + d / 2) / d;
    return n < 0 ? -q : q;
}
} // namespace

qint64 centavosPercentual(qint64 base, double percentual)
{
    // The rate in ten-thousandths of a percent: 12.5 is 125000, exactly.
    const qint64 taxa = std::llround(percentual * 10000.0);
    return dividirArredondado(base * taxa, 1000000);
}

double valorPercentual(double valor, double percentual)
{
    return deCentavos(centavosPercentual(centavos(valor), percentual));
}

double valorLinha(double preco, double qtde, int fracao)
{
    if (fracao <= 0)
        return 0;
    const qint64 milesimos = std::llround(qtde * 1000.0);
    return deCentavos(dividirArredondado(centavos(preco) * milesimos, 1000LL * fracao));
}
