// The store's cancel from the order board: the board opened as the program
// opens it (a cashier types a manager's password), the order clicked in a
// stage list, and the board's "Cancelar" pressed. What the board tells the
// cashier to give back leaves her drawer, as with the order viewer's.

#include "diaaleatorio.h"

#include "atendente.h"

#include "board/pedidos.h"
#include "core/globais.h"
#include "support/filho.h"
#include "support/quadroteste.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"

#include <algorithm>

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const int kGerente = 3;   // ADMIN or GERENTE
const int kSaiuParaEntrega = 8;

// The stage lists whose click chooses the board's order.
const char *listaDaEtapa(int status)
{
    switch (status) {
    case 1: return "tableView_pedidos";
    case 2: return "tableView_preparo";
    case 4: return "tableView_entrega";
    case 8: return "tableView_final";
    }
    return nullptr;
}

} // namespace

// Orders standing with money an open session took.
QList<QPair<int, int>> DiaAleatorio::pedidosDoQuadro()
{
    QSqlQuery q(QStringLiteral(
        "select distinct p.id_pedido, p.status from pedido p join formapagto f on"
        " f.id_pedido=p.id_pedido join fechamentocaixa s on s.id_usuario=f.id_caixa and"
        " s.id_gerente=0 and f.data>=s.hor_abertura where p.status not in (0, 32, 128, 4096,"
        " 8192, 32384) and f.valor>0 order by p.id_pedido"));
    QList<QPair<int, int>> pedidos;
    while (q.next())
        pedidos << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    return pedidos;
}

bool DiaAleatorio::cancelarPeloQuadro(int idPedido, int *noQuadro, int *status)
{
    std::mt19937 *gerador = m_gerador;
    m_gerador = &m_sorteQuadro;
    const auto devolver = qScopeGuard([this, gerador] { m_gerador = gerador; });
    if (sorte(100) >= 50)
        return false;
    const QList<QPair<int, int>> pedidos = pedidosDoQuadro();
    const bool comDinheiro = std::any_of(pedidos.cbegin(), pedidos.cend(),
                                         [idPedido](const QPair<int, int> &p) { return p.first == idPedido; });
    if (!comDinheiro)
        return false;
    const auto escolhido = pedidos.at(sorte(pedidos.size()));
    *noQuadro = escolhido.first;
    *status = escolhido.second;
    return true;
}

DiaAleatorio::Desfecho DiaAleatorio::cancelarNoQuadro(int idPedido, int status)
{
    Atendente a;
    const QString antes = impressao();
    const bool gerente = (gTipoUsuario & kGerente) != 0;
    // A cashier opens the board with a manager's password, and its cancel
    // asks for one again.
    if (!gerente)
        a.quando(QStringLiteral("PassWord"), digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    bool listado = false;
    a.quando(QStringLiteral("Pedidos"), [&](QWidget *w) {
        auto *quadro = static_cast<Pedidos *>(w);
        // The stage lists read what they are given. An order of a stage
        // before "Finalizados" is chosen in its own list; a finished one (that
        // list chooses nothing) in "Saiu para Entrega", where the board
        // chose it before finishing it.
        const int lista = listaDaEtapa(status) ? status : kSaiuParaEntrega;
        quadro->modeloEtapa(lista)->setQuery(
            lista == status ? consultaEtapaQuadro(status)
                            : consultaListaQuadro(QStringLiteral("id_pedido=%1").arg(idPedido)));
        quadro->atualizarLista(lista);
        auto *tabela = filho<QTableView>(w, listaDaEtapa(lista));
        for (int r = 0; r < tabela->model()->rowCount() && !listado; ++r) {
            const QModelIndex i = tabela->model()->index(r, 0);
            if (i.data().toInt() != idPedido)
                continue;
            listado = true;
            emit tabela->clicked(i);
            // Its tab is disabled: the button's slot, as a click runs it.
            QMetaObject::invokeMethod(quadro, "on_pushButton_cancela_clicked");
        }
        quadro->reject();
    });
    if (!gerente)
        a.quando(QStringLiteral("PassWord"), digitarSenha(QStringLiteral("bia"), QStringLiteral("gerente1")));
    abrirPedidos(nullptr, nullptr, nullptr);
    const bool feito = m_db.valor(QStringLiteral("select status from pedido where id_pedido=%1")
                                      .arg(idPedido)).toInt() == 32;
    Desfecho d = desfecho(a, antes, feito);
    if (!listado) {
        d.tipo = Desfecho::Recusado;
        d.texto = QStringLiteral("!o quadro não listou o pedido %1").arg(idPedido);
    } else if (!feito && impressao() != antes) {
        d.tipo = Desfecho::Recusado;
        d.texto.prepend(QStringLiteral("!cancelamento recusado gravou: "));
    }
    return d;
}
