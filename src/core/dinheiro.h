#ifndef DINHEIRO_H
#define DINHEIRO_H

// Amounts of money. Held as double, rounded to the cent when shown, written
// or compared; a sum of many amounts is made in whole cents, so it is exact.

#include <QString>
#include <QtGlobal>

// "1234.50": rounded to the cent, two decimals and a point, no grouping;
// `simbolo` ("R$ ", "R$") goes in front where the text shows one.
QString dinheiro(double valor, const QString &simbolo = QString());

// A typed amount, rounded to the cent: "1.234,50" and "1234,5" (a comma for
// the decimals, points only between thousands), "1234.50" (a point for the
// decimals), "12", "-3", " R$ 12,50 ". Anything else ("", "12a", "1.2.3",
// "1,250.00") gives 0 with *valido false.
double lerDinheiro(const QString &texto, bool *valido = nullptr);

// The amount in whole cents, rounded to the nearest (half away from zero).
qint64 centavos(double valor);
double deCentavos(qint64 centavos);
// Two amounts that show the same to the cent.
bool mesmoValor(double a, double b);
// Rounded to the cent.
double arredondarCentavos(double valor);

// Adds amounts cent by cent: a month of rows sums to the exact total.
class SomaDinheiro
{
public:
    void somar(double valor) { m_centavos += centavos(valor); }
    SomaDinheiro &operator+=(double valor)
    {
        somar(valor);
        return *this;
    }
    qint64 emCentavos() const { return m_centavos; }
    double total() const { return deCentavos(m_centavos); }

private:
    qint64 m_centavos = 0;
};

#endif
