#ifndef REGRASCARRINHO_H
#define REGRASCARRINHO_H

// Pricing rules of the cart, without widgets or database: item groups and the
// multi-flavour price, quantity promotions and the free-delivery window.

#include <QDateTime>
#include <QTime>
#include <QVector>

// One cart row as the rules see it.
struct LinhaCarrinho {
    int tipomenu = 0;     // 1: a flavour (main line) of its item
    qint64 hora = 0;      // group key: the rows of one item share it
    double qde = 0;
    double preco = 0;
};

// The flavour group that starts at `inicio`: the run of following rows with
// the same `hora` and tipomenu 1.
struct GrupoSabores {
    int quantidade = 0;   // N, the number of flavours
    double maior = 0;     // dearest flavour
    double soma = 0;
    // Price of the item: the dearest flavour, or the average with `media`.
    double preco(bool media) const { return media && quantidade > 0 ? soma / quantidade : maior; }
};
GrupoSabores grupoSabores(const QVector<LinhaCarrinho> &linhas, int inicio);

// Whether row `i` opens a new flavour group (a main line whose key differs
// from the previous row's group).
bool iniciaGrupo(const QVector<LinhaCarrinho> &linhas, int i);

// Sum of the cart: each item at its group price times the quantity of its
// first flavour row, plus price times quantity of every other row, each
// rounded to the cent as the sale's lines are written.
double totalCarrinho(const QVector<LinhaCarrinho> &linhas, bool media);

// Quantity promotion on a price line.
struct PromocaoQuantidade {
    int idPreco = 0;
    int nitens = 0;
    double preco = 0;
    QTime inicio;     // daily window, both ends included
    QTime fim;
    QDateTime de;     // first and last moment it runs (invalid: no bound)
    QDateTime ate;
    int dias = 127;   // weekday bits, 1 Monday ... 64 Sunday
};

// Whether the promotion runs at `momento`: between its start and end, on one
// of its weekdays and inside its daily window.
bool promocaoVigente(const PromocaoQuantidade &p, const QDateTime &momento);

// An order's quantity on a price line, at its unit price.
struct LinhaPromocao {
    int idPreco = 0;
    double quantidade = 0;
    double preco = 0;
};

// Discount of the order's lines under the promotions in force at `hora`:
// sum of full values minus sum of promoted values. *aplicou tells whether any
// promotion applied. A line under two promotions takes the lower value.
double descontoPromocoes(const QVector<LinhaPromocao> &linhas,
                         const QVector<PromocaoQuantidade> &promocoes, const QTime &hora,
                         bool *aplicou);

// An order line with the moment it was launched.
struct LinhaLancada {
    int idPreco = 0;
    double quantidade = 0;
    double preco = 0;
    QDateTime lancamento;
};

// Discount of an order's lines under its quantity promotions, each promotion
// counting only the lines launched while it ran (a line launched outside its
// hours is neither counted nor discounted), whenever this is worked out. On a
// price line under two promotions the larger discount holds.
double descontoPromocoesLancadas(const QVector<LinhaLancada> &linhas,
                                 const QVector<PromocaoQuantidade> &promocoes);

// Whether free delivery is in force at `agora`: the date inside [inicio, fim],
// the time of day inside the daily window of their times, and today's bit
// (Monday 1 ... Sunday 64) in `mascara`.
bool entregaGratisVigente(const QDateTime &inicio, const QDateTime &fim, int mascara,
                          const QDateTime &agora);

#endif
