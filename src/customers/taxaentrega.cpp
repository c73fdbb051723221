/*
 * Works out a delivery fee from a distance and takes a destination address apart. The two jobs are
 * free functions that share no state and work on their arguments alone. The address is cut at the
 * commas, and the number of pieces decides which part each one is; a piece holding two parts is
 * then split at its hyphen.
 */
#include "customers/taxaentrega.h"

#include "core/dinheiro.h"
#include "core/texto.h"

#include <QStringList>

namespace {

// "Cidade - SP" into city and state when it has exactly two pieces.
bool cidadeEstado(const QString &parte, QString *cidade, QString *estado)
{
    const QStringList pedacos = parte.split(QLatin1Char('-'));
    // On false the outputs are untouched, so the caller can store the whole piece instead:
    // "Embu-Guaçu - SP" has three pieces and fails.
    if (pedacos.size() != 2)
        return false;
    *cidade = pedacos.at(0).trimmed();
    *estado = pedacos.at(1).trimmed();
    return true;
}

} // namespace

double taxaPorDistancia(double km, const PrecoKm &preco, double precoFaixa)
{
    if (km < 0)
        return -1;
    double base = double(km) * double(preco.precoKm);
    // The minimum applies before the rounding up: 1.5 km at 2.00 gives 3.00, and a kmMinimo of
    // 5.00 raises it to 5.00.
    if (double(preco.kmMinimo) > base)
        base = preco.kmMinimo;
    const double arredondado = arredondarAcima(preco.arredondamento == 1 ? 0 : 1, arredondarCentavos(base));
    // A band price replaces the computed fee and skips both the minimum and the rounding up.
    return precoFaixa > 0 ? arredondarCentavos(precoFaixa) : arredondarCentavos(arredondado);
}

EnderecoDestino separarDestino(const QString &destino)
{
    EnderecoDestino e;
    const QStringList p = destino.split(QLatin1Char(','));
    auto ruaBairro = [&e](const QString &parte) {
        const QStringList pedacos = parte.split(QLatin1Char('-'));
        if (pedacos.size() == 1) {
            e.rua = parte.trimmed();
        } else {
            e.rua = pedacos.at(0).trimmed();
            e.bairro = pedacos.at(1).trimmed();
        }
    };
    // Five pieces, as in "Rua X, 10 - Centro, Cidade - SP, 01310-100, Brasil", give number 10,
    // district Centro and cep 01310100; the last piece is not read.
    switch (p.size()) {
    case 3:
        if (!cidadeEstado(p.at(1), &e.cidade, &e.estado))
            e.cidade = p.at(1).trimmed();
        ruaBairro(p.at(0));
        break;
    case 4:
        e.cep = QString(p.at(2)).remove(QLatin1Char('-'));
        if (!cidadeEstado(p.at(1), &e.cidade, &e.estado))
            e.estado = p.at(1).trimmed();
        ruaBairro(p.at(0));
        break;
    case 5: {
        e.cep = QString(p.at(3)).remove(QLatin1Char('-'));
        if (!cidadeEstado(p.at(2), &e.cidade, &e.estado))
            e.estado = p.at(2).trimmed();
        e.rua = p.at(0).trimmed();
        if (!cidadeEstado(p.at(1), &e.numero, &e.bairro))
            e.bairro = p.at(1).trimmed();
        break;
    }
    case 6:
        e.cep = QString(p.at(4)).remove(QLatin1Char('-'));
        // Split like the other rows, so the state is the two-letter code.
        if (!cidadeEstado(p.at(3), &e.cidade, &e.estado))
            e.estado = p.at(3).trimmed();
        e.rua = p.at(0).trimmed();
        e.bairro = p.at(2).trimmed();
        break;
    default:
        e.rua = destino.trimmed();
        break;
    }
    // A leading space would count towards the eight characters, so it goes first: " 01310" ends as
    // 01310000.
    e.cep = e.cep.trimmed();
    // A CEP given without its last digits is completed; no CEP stays empty.
    if (!e.cep.isEmpty())
        while (e.cep.size() < 8)
            e.cep += QLatin1Char('0');
    return e;
}
