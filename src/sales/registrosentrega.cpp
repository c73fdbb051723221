#include "sales/registrosentrega.h"

#include "data/queryutility_auditoria.h"

#include <QSqlError>
#include <QSqlQuery>

#include <initializer_list>

namespace {

// Every list as long as the counting one: a longer list would leave entries
// unwritten, a shorter one could not be read.
bool mesmoTamanho(int n, std::initializer_list<const QVariantList *> listas)
{
    for (const QVariantList *l : listas)
        if (l->size() != n)
            return false;
    return true;
}

} // namespace

bool GravarStatusPedido(const QVariantList &id, const QVariantList &status,
                        const QVariantList &user, const QVariantList &hora,
                        const QVariantList &valor, const QVariantList &identrega,
                        const QVariantList &idcaixa, const QVariantList &usercaixa,
                        const QVariantList &endereco)
{
    const QString prefixo = QStringLiteral("GravarStatusPedido - Entrega:");
    const int n = id.size();
    if (n == 0)
        return false;
    if (!mesmoTamanho(n, {&status, &user, &hora, &valor, &identrega, &idcaixa, &usercaixa,
                          &endereco})) {
        QueryUtility::GravarAuditoria(prefixo + QStringLiteral("listas de tamanhos diferentes"));
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update pedido set status=:status, user_entrega=:user, horario_entrega=:hora, "
        "entrega=:valor, id_entrega=:identrega, id_caixa=:idcaixa, user_caixa=:usercaixa, "
        "id_endereco=:endereco where id_pedido=:id"));
    for (int i = 0; i < n; ++i) {
        query.bindValue(QStringLiteral(":id"), id.at(i));
        query.bindValue(QStringLiteral(":status"), status.at(i));
        query.bindValue(QStringLiteral(":user"), user.at(i));
        query.bindValue(QStringLiteral(":hora"), hora.at(i));
        query.bindValue(QStringLiteral(":valor"), valor.at(i));
        query.bindValue(QStringLiteral(":identrega"), identrega.at(i));
        query.bindValue(QStringLiteral(":idcaixa"), idcaixa.at(i));
        query.bindValue(QStringLiteral(":usercaixa"), usercaixa.at(i));
        query.bindValue(QStringLiteral(":endereco"), endereco.at(i));
        if (!query.exec()) {
            QueryUtility::GravarAuditoria(prefixo + query.lastError().text());
            return false;
        }
    }
    return true;
}

bool GravaTransf(const QVariantList &idformapagto, const QVariantList &identrega,
                 const QVariantList &idcaixa, const QVariantList &idpedido,
                 const QVariantList &valor, const QVariantList &total,
                 const QVariantList &horario)
{
    const QString prefixo = QStringLiteral("GravaTransf(venda):");
    if (idformapagto.isEmpty())
        return true;
    const int n = idcaixa.size();
    if (n == 0)
        return false;
    if (!mesmoTamanho(n, {&idformapagto, &identrega, &idpedido, &valor, &total, &horario})) {
        QueryUtility::GravarAuditoria(prefixo + QStringLiteral("listas de tamanhos diferentes"));
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into transferencia (id_caixa, id_entrega,id_formapagto, id_pedido, valor, "
        "total, horario ) values (:idcaixa, :identrega,:idformapagto, :idpedido, :valor, "
        ":total, :horario) "));
    for (int i = 0; i < n; ++i) {
        query.bindValue(QStringLiteral(":idcaixa"), idcaixa.at(i));
        query.bindValue(QStringLiteral(":identrega"), identrega.at(i));
        query.bindValue(QStringLiteral(":idformapagto"), idformapagto.at(i));
        query.bindValue(QStringLiteral(":idpedido"), idpedido.at(i));
        query.bindValue(QStringLiteral(":valor"), valor.at(i));
        query.bindValue(QStringLiteral(":total"), total.at(i));
        query.bindValue(QStringLiteral(":horario"), horario.at(i));
        if (!query.exec()) {
            QueryUtility::GravarAuditoria(prefixo + query.lastError().text());
            return false;
        }
    }
    return true;
}
