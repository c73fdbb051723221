#include "core/dinheiro.h"

#include <QRegularExpression>

#include <cmath>

QString dinheiro(double valor, const QString &simbolo)
{
    // Rounded to the cent first: 2.675 shows 2.68 as the database keeps it,
    // and a tiny negative rest shows 0.00, not -0.00.
    return simbolo + QString::number(arredondarCentavos(valor), 'f', 2);
}

double lerDinheiro(const QString &texto, bool *valido)
{
    static const QRegularExpression virgula(
        QStringLiteral("^-?(\\d+|\\d{1,3}(\\.\\d{3})+),\\d+$"));
    static const QRegularExpression ponto(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    QString limpo = texto.trimmed();
    if (limpo.startsWith(QLatin1String("R$")))
        limpo = limpo.mid(2).trimmed();
    bool ok = false;
    if (virgula.match(limpo).hasMatch()) {
        limpo.remove(QLatin1Char('.'));
        limpo.replace(QLatin1Char(','), QLatin1Char('.'));
        ok = true;
    } else {
        ok = ponto.match(limpo).hasMatch();
    }
    const double valor = ok ? limpo.toDouble(&ok) : 0.0;
    ok = ok && std::isfinite(valor);
    if (valido)
        *valido = ok;
    return ok ? arredondarCentavos(valor) : 0.0;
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
