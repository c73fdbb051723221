#ifndef ENSAIO_RODADAS_H
#define ENSAIO_RODADAS_H

// The rounds a trial station plays (bench/ensaio/README.md).

#include "apoio.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <initializer_list>

class QWidget;

int preparar();

// A table's order of 12.00, opened as the waiters' terminal leaves it, once
// per marker: an open whose commit's answer was lost is looked up before it is
// made again. The order's id, 0 when not open (-1: the server did not answer).
int abrirMesa(const QString &marca, int numMesa);
// The table's bill dialog opened from the sales screen's table list, as a
// cashier does (the list read, the table clicked, then double-clicked), the
// responder doing what its `acao` says. Then the order's state read:
// `fechada`/`aberta`, "sem-leitura"; "ja-fechada"/"nao-listada" when the
// table was not listed.
QString abrirContaNaTela(EstacaoEnsaio &e, int idPedido, const QString &fechada, const QString &aberta);

// Counter sales until `quantos` are saved, every third attempt a table's bill
// closed instead; false when the cart could not be written for 600 s.
bool venderComMesas(EstacaoEnsaio &e, int quantos, int *gravadas, int *mesas);
// One attempt at a counter sale; true when saved.
bool venderUmaVez(EstacaoEnsaio &e, int tentativa);
// A start, counter sales and a close of the program (historia.cpp).
int historia(EstacaoEnsaio &e, int vendas);
// One counter sale, tried until saved (at most three attempts).
bool rodadaVenda(EstacaoEnsaio &e, int numero);
// One instalment of this station's ("ensaio <host> carne <numero>") paid
// through the bill-closing dialog of the sales screen's Crediário list.
bool rodadaParcela(EstacaoEnsaio &e, int numero);
// One withdrawal through the cash screen's "Retirada" dialog.
bool rodadaRetirada(EstacaoEnsaio &e, int numero);
// One marketplace order placed on the local iFood stand-in and taken by the
// station's order polling.
bool rodadaIfood(EstacaoEnsaio &e, int numero);
// A bill closed in cash (a table's, or a counter sale), then cancelled from
// the order viewer of the sales screen's "Diários" list, again while the
// screen says it failed (rodada_cancela.cpp).
bool rodadaCancela(EstacaoEnsaio &e, int numero);
// A marketplace order paid in cash at the door, taken by the polling, then
// cancelled by iFood (a CANCELLED event of the stand-in).
bool rodadaIfoodCancela(EstacaoEnsaio &e, int numero);
// One online order on both stations' incoming orders screens: caixa-1
// accepts it, caixa-2 presses "Confirma" from its stale list; round K of
// four (before midnight, onto a table after it, iFood's after it; then the
// list left to its own tick; rodada_aceite.cpp).
bool rodadaAceite2(EstacaoEnsaio &e, int numero);
// A table of pizza halves and thirds at the 12 % fee, closed in cash with a
// discount and printed; the dialog, the paper and the rows compared
// (rodada_fracoes.cpp).
bool rodadaFracoes(EstacaoEnsaio &e, int numero);
// A request to the iFood stand-in's own routes (PDV_IFOOD_URL); its JSON
// object, empty when it did not answer in 5 s.
QJsonObject pedirAoMarketplace(const QByteArray &metodo, const QString &caminho);
// The iFood settings of a cashier station polling the stand-in, and the
// polling's timer (every ENSAIO_IFOOD_MS, 2000 by default).
void ligarPollingIfood(EstacaoEnsaio &e);

// Two stations on one table: `imprime` prints the bill ("Imprimir Conta"),
// the other takes a partial payment and closes it; `quantas` tables.
void mesaDupla(EstacaoEnsaio &e, bool imprime, int quantas);
// Two stations on one table: one (`fecha`) closes the bill in cash after a
// delay of its own, the other launches a drink on it every few hundred ms
// through the order save until the bill is done; `quantas` tables.
void mesaLancada(EstacaoEnsaio &e, bool fecha, int quantas);
// Two stations on one table: the first closes the bill and its link is cut
// in the middle (the runner's cut), then the second closes the same bill
// once the cut is signalled (corte_K in the run's folder), pressed again
// after a refusal; `quantas` tables.
void mesaCortada(EstacaoEnsaio &e, bool primeira, int quantas);
// Two stations selling at the counter to one customer, each spending the
// customer's cashback: the first's link cut in the middle of its save, then
// the second's sale once the cut is signalled; `quantas` customers.
void cashbackCortado(EstacaoEnsaio &e, bool primeira, int quantas);

// Two stations, two tables: the second (`junta` false) opens both, takes a
// partial payment on the first and tries to close that bill after the join;
// the first joins it into the other (juntarMesas) and closes the joined bill
// in cash; `quantas` pairs.
void mesaJuntada(EstacaoEnsaio &e, bool junta, int quantas);

// One step of a night across midnight (virada.cpp, virada.sh), at the
// moment ENSAIO_AGORA gives; 0 when the step is known.
int passoVirada(EstacaoEnsaio &e, const QStringList &args);
// What virada.cpp's steps share with other rounds: labels' texts by name
// ("nome=[texto]"), an order's state with its payment rows, a table opened
// now with its service fee on, and the stand-in's order waited for and found
// in the store.
QString rotulos(QWidget *w, std::initializer_list<const char *> nomes);
QString estadoDoPedido(int pedido);
int abrirMesaAgora(int num, double preco);
bool esperarMarketplace(const QString &id, const std::function<bool()> &feito);
int pedidoExterno(const QString &id);

// One station, two cashiers taking turns: tables with the service fee, the
// waiter and the courier paid, a bill cancelled and a payment changed by the
// other cashier, an iFood request pending and decided (rodada_garcom.cpp).
int rodadaGarcom(EstacaoEnsaio &e);

// The cash screen's figures of this station's session, logged; at the end
// compared with what the station saw done since the start.
struct FigurasTela
{
    bool lidas = false;
    qint64 dinheiro = 0, retiradas = 0;
};
FigurasTela figurasCaixa(EstacaoEnsaio &e, const QString &quando);
// Both stations sign off, iFood cancels an order at caixa-1 (its refund waits
// for a session), then both open their cash screen at the same moment;
// `quantas` rounds. The start of the last session, for the run's cash check.
FigurasTela aberturas(EstacaoEnsaio &e, int quantas);
void conferirCaixa(EstacaoEnsaio &e, const FigurasTela &inicio);

#endif
