#ifndef TELAPEDIDOONLINE_H
#define TELAPEDIDOONLINE_H

#include <QList>
#include <QPair>
#include <QString>

class ModalDriver;
class PedidoOnline;
class QTableView;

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

#endif
