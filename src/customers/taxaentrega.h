#ifndef TAXAENTREGA_H
#define TAXAENTREGA_H

#include <QString>

struct EnderecoDestino;

// Pricing of a delivery by distance.
struct PrecoKm {
    double precoKm = 0;       // R$ per km (config tag 55)
    double kmMinimo = 0;      // smallest fee in R$ (config tag 65)
    int arredondamento = 0;  // 1: up to the next half real; otherwise the next whole real (tag 66)
};

// Fee of a distance in km: -1 for a negative distance; the band's price when
// there is one (precoFaixa > 0, taken as it is); otherwise km x price, raised
// to the minimum and rounded up. In cents.
double taxaPorDistancia(double km, const PrecoKm &preco, double precoFaixa);

// The parts of a destination address as the distance service writes it
// ("Rua X, 10 - Centro, Cidade - SP, 01310-100, Brasil").
struct EnderecoDestino {
    QString rua, numero, bairro, cidade, estado, cep;
};
EnderecoDestino separarDestino(const QString &destino);

#endif
