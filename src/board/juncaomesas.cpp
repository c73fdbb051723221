#include "board/juncaomesas.h"

#include "board/registro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pedidos.h"
#include "orders/itenspedido.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

struct Sessao {
    int numMesa = 0;
    int pessoas = 0;
    int idPedido = 0;
    bool aberta = false;
};

// Locks the session and its order and reads them; false when the read failed.
bool lerSessao(int idMesa, Sessao *sessao)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select mesa.num_mesa, mesa.num_pessoas, mesa.abertura_mesa, mesa.fechamento_mesa,"
        " pedido.id_pedido from mesa left join pedido on pedido.id_mesa=mesa.id_mesa"
        " where mesa.id_mesa=:id order by pedido.id_pedido limit 1 for update"));
    query.bindValue(QStringLiteral(":id"), idMesa);
    if (!query.exec())
        return false;
    if (query.next()) {
        sessao->numMesa = query.value(0).toInt();
        sessao->pessoas = query.value(1).toInt();
        sessao->aberta = query.value(2).toLongLong() > 0 && query.value(3).toLongLong() == 0;
        sessao->idPedido = query.value(4).toInt();
    }
    return true;
}

bool executar(QSqlQuery &query, const char *passo)
{
    if (query.exec())
        return true;
    qCWarning(lcPainel) << "juntar mesas:" << passo << query.lastError().text();
    return false;
}

ResultadoJuncao juntarNaTransacao(const JuncaoMesas &j)
{
    Sessao origem;
    Sessao destino;
    if (!lerSessao(j.idMesaOrigem, &origem) || !lerSessao(j.idMesaDestino, &destino))
        return ResultadoJuncao::Falhou;
    if (j.idMesaOrigem == j.idMesaDestino || !origem.aberta || !destino.aberta
        || origem.idPedido == 0 || destino.idPedido == 0 || origem.idPedido == destino.idPedido)
        return ResultadoJuncao::Recusada;

    QSqlQuery mover;
    mover.prepare(QStringLiteral(
        "update pedido_detalhe set id_pedido=:destino where id_pedido=:origem"));
    mover.bindValue(QStringLiteral(":destino"), destino.idPedido);
    mover.bindValue(QStringLiteral(":origem"), origem.idPedido);
    if (!executar(mover, "itens"))
        return ResultadoJuncao::Falhou;
    if (mover.numRowsAffected() <= 0)
        return ResultadoJuncao::SemItens;

    qCDebug(lcPainel) << "FechaMesa ind " << j.idMesaOrigem << j.idMesaDestino << 0 << 0;
    if (!QueryUtility::UpdateMesaFechamento(nullptr, j.idMesaOrigem)
        || !QueryUtility::AbrirMesa(origem.numMesa))
        return ResultadoJuncao::Falhou;

    QSqlQuery pessoas;
    pessoas.prepare(QStringLiteral("update mesa set num_pessoas=:pessoas where id_mesa=:idmesa"));
    pessoas.bindValue(QStringLiteral(":pessoas"), origem.pessoas + destino.pessoas);
    pessoas.bindValue(QStringLiteral(":idmesa"), j.idMesaDestino);
    if (!executar(pessoas, "pessoas"))
        return ResultadoJuncao::Falhou;

    QSqlQueryModel linhas;
    QueryUtility::LerItensPedido(destino.idPedido, &linhas);
    lerTodasLinhas(&linhas);
    if (!QueryUtility::gravarTotalPedido(origem.idPedido, 0.0)
        || !QueryUtility::gravarTotalPedido(destino.idPedido, double(calculaTotalPedido(&linhas))))
        return ResultadoJuncao::Falhou;
    return ResultadoJuncao::Juntou;
}

} // namespace

ResultadoJuncao juntarMesas(const JuncaoMesas &juncao)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return ResultadoJuncao::Falhou;
    const ResultadoJuncao resultado = juntarNaTransacao(juncao);
    if (resultado != ResultadoJuncao::Juntou || !db.commit()) {
        db.rollback();
        return resultado == ResultadoJuncao::Juntou ? ResultadoJuncao::Falhou : resultado;
    }
    return resultado;
}
