#ifndef DINHEIRO_H
#define DINHEIRO_H

// Amounts of money. Held as double, rounded to the cent when shown, written
// or compared; a sum of many amounts is made in whole cents, so it is exact.

#include <QString>
#include <QtGlobal>

class QLocale;

// "1234.50": rounded to the cent, two decimals and a point, no grouping;
// `simbolo` ("R$ ", "R$") goes in front where the text shows one.
QString dinheiro(double valor, const QString &simbolo = QString());
// The same amount in the locale a list's view gives its cells ("1.234,50" in
// Brazilian Portuguese): the money columns of tables.
QString dinheiroLocal(double valor, const QLocale &local);

// Numbers as files and peers take them, one routine per format: a change to
// what the screens show never reaches a stored file or a peer.
// CSV files: rounded to `casas` decimals, a point, no grouping ("1234.50").
QString decimalCsv(double valor, int casas = 2);
// The paid bills' CSV: the amount to the cent without trailing zeros
// ("12.5", "12", "12345.67").
QString valorCsvCurto(double valor);
// The online service's JSON: an amount as text, "1234.50".
QString valorOnline(double valor);
// iFood's JSON: an amount as a number, rounded to the cent.
double valorIfood(double valor);
// CF-e XML: a number kept scaled to `casas` decimals as fixed-point text
// (1050 at 2 places is "10.50", -5 is "-0.05", 25000 at 4 is "2.5000").
QString decimalCfe(qint64 escalado, int casas);

// A typed amount: "1.234,50" and "1234,5" (a comma for the decimals, points
// only between thousands), "1234.50" (a point for the decimals), "12", "-3",
// " R$ 12,50 ". At most two decimals: "1.500" and "12,345" are refused, as is
// anything else ("", "12a", "1.2.3", "1,250.00"): 0 with *valido false.
double lerDinheiro(const QString &texto, bool *valido = nullptr);

// A decimal typed by the user (a distance, a percentage, a rate, a quantity):
// the forms lerDinheiro takes with any number of decimals, not rounded
// ("2,375" gives 2.375, "1.500" gives 1.5).
double lerDecimal(const QString &texto, bool *valido = nullptr);
// A decimal of a data file (an NF-e XML, the IBPT table): "1.65", or a comma
// in place of the point ("1,65"); no thousands. Anything else gives 0 with
// *valido false.
double lerDecimalArquivo(const QString &texto, bool *valido = nullptr);

// The amount in whole cents, rounded to the nearest (half away from zero).
qint64 centavos(double valor);
double deCentavos(qint64 centavos);
// Two amounts that show the same to the cent.
bool mesmoValor(double a, double b);
// Rounded to the cent.
double arredondarCentavos(double valor);

// `percentual` % of `base` cents, in cents: the exact product (the rate taken
// to four decimals), rounded half away from zero once. The one rule of a rate
// on a bill (the service fee, a discount by rate): 10 % of 10.05 is 1.01.
qint64 centavosPercentual(qint64 base, double percentual);
// The same of an amount in reais (itself taken to the cent).
double valorPercentual(double valor, double percentual);

// What an order line is worth: `preco` x `qtde` / `fracao`, worked exactly
// (the price to the cent, the quantity to the thousandth) and rounded half
// away from zero; 0 with no fraction.
double valorLinha(double preco, double qtde, int fracao);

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
