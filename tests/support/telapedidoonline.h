#ifndef TELAPEDIDOONLINE_H
#define TELAPEDIDOONLINE_H

#include "support/modaldriver.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTest>

#include <memory>

class PedidoOnline;
class QTableView;
class ServidorHttp;
class TestDatabase;

// A waiting online order as the import or the iFood intake leaves it, with
// its lines (cardapio entry, flavour fraction); oldstatus 128.
struct PedidoEspera {
    int id = 0;
    int status = 128;
    QString origem = QStringLiteral("PRATOLIVRE");
    qint64 horario = 0;
    double total = 50;
    QString correlationid;   // empty: the id plus 9000
    QString obsfinal = QStringLiteral("Ana:1399:Rua X:1");
    QString dadosUser = QStringLiteral("{}");
    QString cpf = QStringLiteral("123");
    int oldstatus = 128;
    QList<QPair<int, int>> linhas;
};
bool inserirPedidoEspera(const PedidoEspera &p);

// Row of the order in the incoming orders list, or -1.
int linhaDoPedido(QTableView *lista, int idPedido);
// Clicks the order's row in the incoming orders list (the view must be shown).
void clicarPedido(QTableView *lista, int idPedido);
// Clicks the order's row on the screen, then the button (enabled first); the
// driver answers what follows. A failure is the running test's.
void agirNaTela(PedidoOnline *tela, int idPedido, const char *botao, ModalDriver &driver);

// A cashier's station receiving online orders, from a clean slate: no
// orders, lines, payments, print jobs or tables; 10 of item 1's controlled
// stock; print place 10 of `estacao` routed to printer 1; the online service
// a new stand-in in `servidor` accepting every status change; CAIXA user 3
// "caio", store 42, two copies, no SAT, kitchen control off, empty outbox, no
// integration error, iFood's globals cleared. False when a step failed.
bool prepararEstacaoOnline(TestDatabase &db, const QString &estacao,
                           std::unique_ptr<ServidorHttp> &servidor);

// The incoming orders screen (or a subclass) opened as the sales screen
// opens it; a box at opening fails the running test.
template <typename T>
std::unique_ptr<T> abrirTelaPedidoOnline()
{
    ModalDriver nada;
    std::unique_ptr<T> t(new T);
    t->setDados(nullptr, 0);
    t->show();
    [&] { QVERIFY2(nada.ok(), qPrintable(nada.relatorio())); }();
    return t;
}

#endif
