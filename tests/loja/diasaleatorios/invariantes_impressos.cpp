// Figures read on screens and printouts besides the cash screen: "Pagar
// Garçom" of each open session, the payments printed with an order and what
// a courier collects.

#include "diaaleatorio.h"

#include "cash/pagtogarcom.h"
#include "core/dinheiro.h"
#include "orders/textospedido.h"
#include "support/filho.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>

namespace {

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

} // namespace

// A table's fee is written when its bill closes, and belongs to the session
// of the cashier who closed it (or paid the account it was put on): that
// session's screen lists every payment of that bill, a partial payment taken
// before the session opened (a sign-off, a cashier switched) and a later
// change's or cancel's rows at another station as well; no other session's
// screen lists any of it. Besides the open sessions, a session of each
// closing cashier opened the second before this step began sees the bills
// the step closed.
QString DiaAleatorio::conferirGarcom()
{
    // Read again only when a session, a closing or a payment changed.
    const QString visto = m_db.valor(QStringLiteral(
        "select concat((select coalesce(max(fechamento_mesa), 0) from mesa), '/',"
        " (select coalesce(max(horario_quitacao), 0) from pedido), '/',"
        " (select coalesce(group_concat(id_fechacaixa), '') from fechamentocaixa where id_gerente=0), '/',"
        " (select concat(count(*), ':', coalesce(sum(valor), 0)) from formapagto))")).toString();
    if (visto == m_garcomVisto)
        return QString();
    m_garcomVisto = visto;
    const QString fechamento = QStringLiteral(
        "(case when coalesce(p.horario_quitacao, 0)>0 then p.horario_quitacao else m.fechamento_mesa end)");
    QSqlQuery sessoes(QStringLiteral("select id_fechacaixa, id_usuario, hor_abertura from fechamentocaixa"
                                     " where id_gerente=0 union all select distinct 0, p.id_caixa, %1"
                                     " from pedido p join mesa m on m.id_mesa=p.id_mesa where p.servico>0"
                                     " and %2>%1 order by 1 desc, 2")
                          .arg(m_inicioPasso - 1)
                          .arg(fechamento));
    while (sessoes.next()) {
        const int caixa = sessoes.value(1).toInt();
        const qint64 inicio = sessoes.value(2).toLongLong();
        QSqlQuery contas(QStringLiteral(
            "select p.id_pedido, (select coalesce(sum(f.valor), 0) from formapagto f where"
            " f.id_pedido=p.id_pedido) from pedido p join mesa m on m.id_mesa=p.id_mesa where"
            " p.id_mesa<>0 and p.servico>0 and coalesce(p.correlationid, '')='' and p.status=16"
            " and p.id_caixa=%2 and %3>%1").arg(inicio).arg(caixa).arg(fechamento));
        QHash<int, qint64> devidas;
        while (contas.next())
            devidas.insert(contas.value(0).toInt(), centavos(contas.value(1).toDouble()));
        PagtoGarcom tela;
        tela.setDados(nullptr, int(inicio), caixa);
        const QAbstractItemModel *m = filho<QTableView>(&tela, "tableView_pagto")->model();
        QHash<int, qint64> listadas;
        for (int r = 0; m && r < m->rowCount(); ++r)
            listadas[m->index(r, 0).data().toInt()] += centavos(m->index(r, 7).data().toDouble());
        const QString sessao =
            sessoes.value(0).toInt() == 0
                ? QStringLiteral("uma sessão do usuário %1 aberta às %2")
                      .arg(caixa)
                      .arg(QDateTime::fromSecsSinceEpoch(inicio).toString(QStringLiteral("dd/MM hh:mm:ss")))
                : QStringLiteral("sessão %1 (usuário %2)").arg(sessoes.value(0).toString()).arg(caixa);
        for (auto it = devidas.cbegin(); it != devidas.cend(); ++it)
            if (listadas.value(it.key()) != it.value())
                return QStringLiteral("[garçom] %1: \"Pagar Garçom\" lista %2 em pagamentos da mesa do pedido %3,"
                                      " fechada depois, que recebeu %4")
                    .arg(sessao, reais(listadas.value(it.key())))
                    .arg(it.key())
                    .arg(reais(it.value()));
        for (auto it = listadas.cbegin(); it != listadas.cend(); ++it)
            if (m_db.valor(QStringLiteral("select id_caixa from pedido where id_pedido=%1").arg(it.key()))
                    .toInt() != caixa)
                return QStringLiteral("[garçom] %1: \"Pagar Garçom\" lista %2 da mesa do pedido %3,"
                                      " fechada por outro caixa")
                    .arg(sessao, reais(it.value()))
                    .arg(it.key());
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
