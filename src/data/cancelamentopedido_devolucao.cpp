// Refunds of a marketplace's cancel taken at a station with no session open
// wait (cashier -1, no date): they count in no drawer and on no day until
// the next session opened takes them, dated then. The landing is a save of
// its own (TentativaGravacao), with what its cashier is told kept beside it
// (aviso_devolucao, no order): a lost answer is told at the next opening,
// once. Rows another session holds are skipped, never waited for: a dead
// station's open landing leaves them to the next opening after its end.

#include "data/cancelamentopedido.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/cancelamentopedido_registro.h"
#include "data/conexao.h"
#include "data/registro.h"
#include "data/tentativagravacao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

const int kDinheiro = 1;

// This station's landing whose commit's answer was lost.
std::optional<TentativaGravacao> &incerta()
{
    static std::optional<TentativaGravacao> t;
    return t;
}

QString lista(const QList<int> &ids)
{
    QStringList texto{QStringLiteral("0")};
    for (int id : ids)
        texto << QString::number(id);
    return texto.join(QLatin1Char(','));
}

// Lands what waits and is free into the open session of `idUsuario`.
TentativaGravacao::Resultado lancar(int idUsuario, bool *nada)
{
    *nada = true;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcDados) << "lancarDevolucoesPendentes: transação recusada" << idUsuario;
        return TentativaGravacao::Recusada;
    }
    const qint64 agora = Relogio::agoraSegundos();
    qint64 soma = 0, emDinheiro = 0;
    QList<int> pedidos, pagamentos, parcelas;
    QSqlQuery ler;
    bool ok = true;
    for (const bool parcela : {false, true}) {
        ok = ok
             && ler.exec(parcela ? QStringLiteral("select id_pedido, parcela, modopagto, id_parcela from"
                                                  " parcelamento where id_caixa=-1 and pago=1 and data=0"
                                                  " order by id_parcela for update skip locked")
                                 : QStringLiteral("select id_pedido, valor, modopagto, id_formapagto"
                                                  " from formapagto where id_caixa=-1 and data=0"
                                                  " order by id_formapagto for update skip locked"));
        while (ok && ler.next()) {
            if (!pedidos.contains(ler.value(0).toInt()))
                pedidos << ler.value(0).toInt();
            soma -= centavos(ler.value(1).toDouble());
            if (ler.value(2).toInt() == kDinheiro)
                emDinheiro -= centavos(ler.value(1).toDouble());
            (parcela ? parcelas : pagamentos) << ler.value(3).toInt();
        }
    }
    if (!ok)
        qCWarning(lcDados) << "lancarDevolucoesPendentes" << ler.lastError().text();
    if (!ok || pedidos.isEmpty()) {
        db.rollback();
        return ok ? TentativaGravacao::Gravada : TentativaGravacao::Recusada;
    }
    *nada = false;
    for (const QString &sql :
         {QStringLiteral("update formapagto set id_caixa=:caixa, data=:agora where id_formapagto in (%1)"
                         " and id_caixa=-1 and data=0").arg(lista(pagamentos)),
          QStringLiteral("update parcelamento set id_caixa=:caixa, data=:agora where id_parcela in (%1)"
                         " and id_caixa=-1 and pago=1 and data=0").arg(lista(parcelas))}) {
        QSqlQuery query;
        query.prepare(sql);
        query.bindValue(QStringLiteral(":caixa"), idUsuario);
        query.bindValue(QStringLiteral(":agora"), agora);
        if (!query.exec()) {
            qCWarning(lcDados) << "lancarDevolucoesPendentes" << query.lastError().text();
            db.rollback();
            return TentativaGravacao::Recusada;
        }
    }
    QJsonArray ids;
    for (int id : pedidos)
        ids.append(id);
    TentativaGravacao tentativa;
    const QJsonObject aviso{{QStringLiteral("valor"), double(soma)},
                            {QStringLiteral("emDinheiro"), double(emDinheiro)},
                            {QStringLiteral("pedidos"), ids}};
    if (!gravarAviso(tentativa.chave(), 0, idUsuario, aviso) || !tentativa.registrar(0)) {
        db.rollback();
        return TentativaGravacao::Recusada;
    }
    const TentativaGravacao::Resultado resultado = tentativa.commit();
    if (resultado == TentativaGravacao::Incerta)
        incerta() = tentativa;
    else if (resultado == TentativaGravacao::Gravada)
        qCInfo(lcDados) << "devoluções pendentes lançadas no caixa" << idUsuario << deCentavos(soma)
                        << "pedidos" << pedidos;
    return resultado;
}

// Every landing into `idUsuario`'s sessions not told yet, taken to be told.
bool tomarLancadas(int idUsuario, DevolucoesLancadas *d)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select chave, plano from aviso_devolucao where id_pedido=0"
                                 " and id_usuario=? and avisado=0 order by horario, chave"));
    query.addBindValue(idUsuario);
    if (!query.exec()) {
        qCWarning(lcDados) << "devoluções lançadas: avisos" << query.lastError().text();
        return false;
    }
    qint64 soma = centavos(d->valor), emDinheiro = centavos(d->emDinheiro);
    while (query.next()) {
        if (!tomarAviso(query.value(0).toString()))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object();
        soma += qint64(o.value(QStringLiteral("valor")).toDouble());
        emDinheiro += qint64(o.value(QStringLiteral("emDinheiro")).toDouble());
        for (const QJsonValue &v : o.value(QStringLiteral("pedidos")).toArray())
            if (!d->pedidos.contains(v.toInt()))
                d->pedidos << v.toInt();
    }
    d->valor = deCentavos(soma);
    d->emDinheiro = deCentavos(emDinheiro);
    return true;
}

} // namespace

DevolucoesLancadas lancarDevolucoesPendentes(int idUsuario, bool sessaoNova)
{
    DevolucoesLancadas d;
    if (idUsuario <= 0)
        return d;
    // A landing of this station left unknown is known first: kept, it is
    // told below; not kept, its refunds land again now.
    // A landing not kept whose refunds were still held by the dead
    // connection's undo lands at the screen's next opening.
    static bool relancar = false;
    bool lancarAgora = sessaoNova || relancar;
    relancar = false;
    if (incerta()) {
        if (!Conexao::responde() || Conexao::emTransacao()) {
            d.incerto = true;
            return d;
        }
        switch (incerta()->verificar()) {
        case TentativaGravacao::SemResposta:
            d.incerto = true;
            return d;
        case TentativaGravacao::NaoSalva:
            lancarAgora = true;
            break;
        case TentativaGravacao::Salva:
            break;
        }
        incerta().reset();
    }
    // A landing found not kept after a lost answer is made once more.
    TentativaGravacao::Resultado r = TentativaGravacao::Gravada;
    for (int vez = 0; lancarAgora && vez < 2; ++vez) {
        bool nada = true;
        r = lancar(idUsuario, &nada);
        if (r == TentativaGravacao::Incerta) {
            d.incerto = true;
            return d;
        }
        if (r == TentativaGravacao::Gravada || !Conexao::commitIncerto())
            break;
        if (nada) {
            relancar = vez > 0;
            break;
        }
    }
    // What landed before (a lost answer found kept) is told even so.
    d.ok = tomarLancadas(idUsuario, &d) && r == TentativaGravacao::Gravada;
    return d;
}

QString textoLancamentoIncerto()
{
    return QStringLiteral("A conexão com o banco de dados caiu enquanto devoluções de pedidos "
                          "cancelados pelo iFood eram lançadas neste caixa, e ainda não se sabe se "
                          "foram gravadas.\nAbra o caixa de novo quando o banco de dados responder: "
                          "será dito o que foi lançado.");
}
