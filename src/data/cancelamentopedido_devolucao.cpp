// Refunds of a marketplace's cancel taken at a station with no session open
// wait (cashier -1, no date): they count in no drawer and on no day until
// the next session opened takes them, dated then.

#include "data/cancelamentopedido.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/registro.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const int kDinheiro = 1;
} // namespace

DevolucoesLancadas lancarDevolucoesPendentes(int idUsuario)
{
    DevolucoesLancadas d;
    QSqlDatabase db = QSqlDatabase::database();
    if (idUsuario <= 0 || !db.transaction()) {
        qCWarning(lcDados) << "lancarDevolucoesPendentes: transação recusada" << idUsuario;
        return d;
    }
    const qint64 agora = Relogio::agoraSegundos();
    // The refund rows and the refunds of paid instalments that wait.
    QSqlQuery ler;
    bool ok = true;
    qint64 soma = 0, emDinheiro = 0;
    QStringList ids{QStringLiteral("0")};
    for (const QString &sql :
         {QStringLiteral("select id_pedido, valor, modopagto from formapagto where id_caixa=-1"
                         " and data=0 order by id_formapagto for update"),
          QStringLiteral("select id_pedido, parcela, modopagto from parcelamento where id_caixa=-1"
                         " and pago=1 and data=0 order by id_parcela for update")}) {
        ok = ok && ler.exec(sql);
        while (ok && ler.next()) {
            const int id = ler.value(0).toInt();
            if (!d.pedidos.contains(id)) {
                d.pedidos << id;
                ids << QString::number(id);
            }
            soma -= centavos(ler.value(1).toDouble());
            if (ler.value(2).toInt() == kDinheiro)
                emDinheiro -= centavos(ler.value(1).toDouble());
        }
    }
    for (const QString &sql :
         {QStringLiteral("update formapagto set id_caixa=:caixa, data=:agora where id_caixa=-1 and data=0"),
          QStringLiteral("update parcelamento set id_caixa=:caixa, data=:agora where id_caixa=-1"
                         " and pago=1 and data=0 and id_pedido in (%1)").arg(ids.join(QLatin1Char(',')))}) {
        if (!ok || d.pedidos.isEmpty())
            break;
        QSqlQuery query;
        query.prepare(sql);
        query.bindValue(QStringLiteral(":caixa"), idUsuario);
        query.bindValue(QStringLiteral(":agora"), agora);
        ok = query.exec();
        if (!ok)
            qCWarning(lcDados) << "lancarDevolucoesPendentes" << query.lastError().text();
    }
    if (!ok || !db.commit()) {
        qCWarning(lcDados) << "lancarDevolucoesPendentes: não gravado" << ler.lastError().text()
                           << db.lastError().text();
        db.rollback();
        return DevolucoesLancadas();
    }
    d.ok = true;
    d.valor = deCentavos(soma);
    d.emDinheiro = deCentavos(emDinheiro);
    if (!d.pedidos.isEmpty())
        qCInfo(lcDados) << "devoluções pendentes lançadas no caixa" << idUsuario << d.valor
                        << "pedidos" << d.pedidos;
    return d;
}
