// Figures read on screens and printouts besides the cash screen: "Pagar
// Garçom" of each open session, the payments printed with an order and what
// a courier collects.

#include "diaaleatorio.h"

#include "cash/pagtogarcom.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "orders/textospedido.h"
#include "support/filho.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>

namespace {

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

} // namespace

// A table's fee is written when its bill closes and belongs to the session
// of the cashier who closed it: that session's "Pagar Garçom" lists every
// payment made on the bill, a partial payment taken before the session
// opened (a sign-off, a cashier switched) as well. Besides the open sessions,
// a session of this station's cashier opened the second before this step
// began sees the bills the step closed (a bill put on an account earns its
// fee in the session that takes the account's payment, and is left out
// here). No bill's fee
// is offered by two sessions, ever, and no session has less than nothing
// left to pay.
QString DiaAleatorio::conferirGarcom()
{
    // Read again only when a session, a closing or a payment changed.
    const QString visto = m_db.valor(QStringLiteral(
        "select concat((select coalesce(max(fechamento_mesa), 0) from mesa), '/',"
        " (select coalesce(group_concat(id_fechacaixa), '') from fechamentocaixa where id_gerente=0), '/',"
        " (select concat(count(*), ':', coalesce(sum(valor), 0)) from formapagto), '/',"
        " (select count(*) from pagtoentregador))")).toString();
    if (visto == m_garcomVisto)
        return QString();
    m_garcomVisto = visto;
    const int id = gIdUsuario;
    const auto devolver = qScopeGuard([id] { gIdUsuario = id; });
    QSqlQuery sessoes(QStringLiteral("select id_fechacaixa, id_usuario, hor_abertura from fechamentocaixa"
                                     " where id_gerente=0 union all select 0, %1, %2 order by 1 desc")
                          .arg(gIdUsuario)
                          .arg(m_inicioPasso - 1));
    while (sessoes.next()) {
        const int idSessao = sessoes.value(0).toInt();
        const int usuario = sessoes.value(1).toInt();
        const qint64 inicio = sessoes.value(2).toLongLong();
        QSqlQuery contas(QStringLiteral(
            "select p.id_pedido, (select coalesce(sum(f.valor), 0) from formapagto f where"
            " f.id_pedido=p.id_pedido) from pedido p join mesa m on m.id_mesa=p.id_mesa where"
            " p.id_mesa<>0 and p.servico>0 and coalesce(p.correlationid, '')='' and p.status=16"
            " and m.fechamento_mesa>%1 and p.id_caixa=%2 and coalesce(p.horario_quitacao, 0)=0 and p.pagamento<>64")
                            .arg(inicio)
                            .arg(usuario));
        QHash<int, qint64> devidas;
        while (contas.next())
            devidas.insert(contas.value(0).toInt(), centavos(contas.value(1).toDouble()));
        gIdUsuario = usuario;
        PagtoGarcom tela;
        tela.setDados(nullptr, int(inicio));
        const QAbstractItemModel *m = filho<QTableView>(&tela, "tableView_pagto")->model();
        QHash<int, qint64> listadas;
        for (int r = 0; m && r < m->rowCount(); ++r)
            listadas[m->index(r, 0).data().toInt()] += centavos(m->index(r, 7).data().toDouble());
        const QString sessao =
            idSessao == 0
                ? QStringLiteral("uma sessão do usuário %1 aberta às %2")
                      .arg(usuario)
                      .arg(QDateTime::fromSecsSinceEpoch(inicio).toString(QStringLiteral("dd/MM hh:mm:ss")))
                : QStringLiteral("sessão %1 (usuário %2)").arg(idSessao).arg(usuario);
        for (auto it = devidas.cbegin(); it != devidas.cend(); ++it)
            if (listadas.value(it.key()) != it.value())
                return QStringLiteral("[garçom] %1: \"Pagar Garçom\" lista %2 em pagamentos da mesa do pedido %3,"
                                      " fechada depois pelo seu caixa, que recebeu %4")
                    .arg(sessao, reais(listadas.value(it.key())))
                    .arg(it.key())
                    .arg(reais(it.value()));
        QString restante = textoDe(&tela, "label_restante");
        restante = restante.mid(restante.indexOf(QStringLiteral("R$")) + 2).remove(QLatin1Char(','));
        if (centavos(restante.trimmed().toDouble()) < 0)
            return QStringLiteral("[garçom:restante] %1: \"Pagar Garçom\" diz \"%2\"")
                .arg(sessao, textoDe(&tela, "label_restante"));
        if (idSessao == 0)
            continue;
        for (auto it = listadas.cbegin(); it != listadas.cend(); ++it) {
            if (it.value() <= 0)
                continue;
            const int antes = m_garcomOferecido.value(it.key(), idSessao);
            if (antes != idSessao)
                return QStringLiteral("[garçom:duas vezes] a taxa do pedido %1 é oferecida pela %2 e foi"
                                      " pela sessão %3")
                    .arg(it.key())
                    .arg(sessao)
                    .arg(antes);
            m_garcomOferecido.insert(it.key(), idSessao);
        }
    }
    return QString();
}

// A payment changed after its day keeps its row beside the row reversing
// it: the order's printed payments are those that stand, each above zero,
// adding up to what it was paid; a courier never collects below zero.
QString DiaAleatorio::conferirImpressos()
{
    static const QRegularExpression valor(QStringLiteral("R\\$(-?[0-9]+\\.[0-9]{2})\\s*$"));
    QSqlQuery q(QStringLiteral(
        "select p.id_pedido, (select coalesce(sum(f.valor), 0) from formapagto f where"
        " f.id_pedido=p.id_pedido) from pedido p where p.status not in (0, 32, 32384) and exists"
        " (select 1 from formapagto e where e.id_pedido=p.id_pedido and e.valor<0)"));
    while (q.next()) {
        const int idPedido = q.value(0).toInt();
        const qint64 pago = centavos(q.value(1).toDouble());
        const QString texto = montaTextoPedido(nullptr, idPedido, QString(), QString(), QString(), 0, false);
        const int inicio = texto.indexOf(QLatin1String("Pagamento >>"));
        if (inicio < 0)
            continue;
        qint64 soma = 0;
        QStringList impressos;
        for (const QString &linha : texto.mid(inicio).split(QLatin1Char('\n'))) {
            const auto r = valor.match(linha);
            if (linha.startsWith(QLatin1String("Troco")) || !r.hasMatch())
                continue;
            const qint64 c = centavos(r.captured(1).toDouble());
            impressos << reais(c);
            soma += c;
            if (c <= 0)
                return QStringLiteral("[impresso] pedido %1: pagamentos impressos %2, pago %3")
                    .arg(idPedido)
                    .arg(impressos.join(QStringLiteral(" ")), reais(pago));
        }
        if (soma != pago)
            return QStringLiteral("[impresso] pedido %1: pagamentos impressos %2, pago %3")
                .arg(idPedido)
                .arg(impressos.join(QStringLiteral(" ")), reais(pago));
    }
    QSqlQuery t(QStringLiteral("select id_pedido, total, valor from transferencia where total<0 or valor<0 limit 1"));
    if (t.next())
        return QStringLiteral("[entregador] pedido %1: o entregador leva %2 e cobra %3")
            .arg(t.value(0).toString(), t.value(2).toString(), t.value(1).toString());
    return QString();
}
