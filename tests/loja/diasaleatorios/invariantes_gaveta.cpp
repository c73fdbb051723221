// The money in each drawer, followed from what came in and from what each
// box told a cashier to give back (not from the rows the program keeps of
// it), and the checks that read beside it: refunds in a session, the items
// window against the lines, every line's launch time.

#include "diaaleatorio.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_leiturapedidos.h"
#include "support/testdatabase.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

// The cash sessions as they stand: the one of a cashier that covers a
// moment is open since before it, or was signed off after it.
class Sessoes
{
public:
    Sessoes()
    {
        QSqlQuery q(QStringLiteral("select id_fechacaixa, id_usuario, hor_abertura, id_gerente, horario"
                                   " from fechamentocaixa order by id_fechacaixa desc"));
        while (q.next())
            m_sessoes.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong(),
                              q.value(3).toInt() == 0, q.value(4).toLongLong()});
    }
    int de(int idUsuario, qint64 quando) const
    {
        for (const Sessao &s : m_sessoes)
            if (s.usuario == idUsuario && s.abertura <= quando && (s.aberta || s.fim >= quando))
                return s.id;
        return 0;
    }

private:
    struct Sessao { int id; int usuario; qint64 abertura; bool aberta; qint64 fim; };
    QList<Sessao> m_sessoes;
};

} // namespace

int DiaAleatorio::sessaoAberta(int idUsuario, qint64 quando)
{
    QSqlQuery q(QStringLiteral("select id_fechacaixa from fechamentocaixa where id_usuario=%1"
                               " and id_gerente=0%2 order by id_fechacaixa desc limit 1")
                    .arg(idUsuario)
                    .arg(quando < 0 ? QString()
                                    : QStringLiteral(" and hor_abertura<=%1").arg(quando)));
    return q.next() ? q.value(0).toInt() : 0;
}

// Cash that comes in goes into the drawer of the session that takes it; a row
// deleted or rewritten takes nothing out of a drawer (nobody was told to give
// anything back); a row the program hands to another session (a marketplace
// order accepted, money taken with no session open counted in the next) goes
// with it.
void DiaAleatorio::acompanharGavetas()
{
    // A marketplace order's money is nobody's until the store accepts it.
    QSqlQuery q(QStringLiteral("select f.id_formapagto, f.id_caixa, f.valor, f.data,"
                               " coalesce(p.status in (128, 4096) or (p.status=8192 and p.oldstatus"
                               " in (128, 4096)), 0) from formapagto f left join pedido p"
                               " on p.id_pedido=f.id_pedido where f.modopagto=1"));
    const Sessoes sessoes;
    QSet<qint64> vistos;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const int caixa = q.value(1).toInt();
        const qint64 c = centavos(q.value(2).toDouble());
        const qint64 data = q.value(3).toLongLong();
        const bool espera = q.value(4).toBool();
        vistos << id;
        auto it = m_linhasDinheiro.find(id);
        if (it == m_linhasDinheiro.end())
            it = m_linhasDinheiro.insert(id, {0, caixa, data, c, espera, c > 0 && !m_gavetaDoPasso});
        // Whose it is may change with the row or with the sessions (one
        // opened since counts what came in while there was none).
        const int sessao = it->recebido && !espera ? sessoes.de(caixa, data) : 0;
        it->caixa = caixa;
        it->data = data;
        it->espera = espera;
        if (sessao == it->sessao)
            continue;
        if (it->sessao != 0)
            m_gavetas[it->sessao] -= it->centavos;
        it->sessao = sessao;
        if (sessao != 0)
            m_gavetas[sessao] += it->centavos;
    }
    for (auto it = m_linhasDinheiro.begin(); it != m_linhasDinheiro.end();)
        it = vistos.contains(it.key()) ? std::next(it) : m_linhasDinheiro.erase(it);
}

// "R$ 20,00 em dinheiro": what a box told this station's cashier to hand back
// leaves her drawer. "Os R$ 16,54 deste pedido estão com o entregador": the
// cash a courier was to bring in, counted in her drawer since the payment,
// never comes once his debt is cancelled.
void DiaAleatorio::entregarDaGaveta(const QStringList &janelas)
{
    static const QRegularExpression dito(
        QStringLiteral("R\\$ ?([0-9.]+,[0-9]{2}) (?:em dinheiro|deste pedido estão com o entregador)"));
    const int sessao = sessaoAberta(gIdUsuario);
    for (const QString &j : janelas) {
        if (!j.startsWith(QLatin1String("QMessageBox")))
            continue;
        auto it = dito.globalMatch(j);
        while (it.hasNext()) {
            QString valor = it.next().captured(1);
            valor.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            if (sessao != 0)
                m_gavetas[sessao] -= centavos(valor.toDouble());
        }
    }
}

QString DiaAleatorio::conferirDevolucoes()
{
    // A marketplace's refund taken with no session open at the polling
    // station waits (cashier -1, no date) for the next session opened, and
    // goes into it then.
    QSqlQuery q(QStringLiteral(
        "select f.id_formapagto, f.id_pedido, f.valor, f.id_caixa, f.data from formapagto f"
        " join pedido p on p.id_pedido=f.id_pedido"
        " where f.valor<0 and not (f.id_caixa=-1 and f.data=0 and not exists"
        " (select 1 from fechamentocaixa a where a.hor_abertura>=p.cancelamento))"
        " and not exists (select 1 from fechamentocaixa s where"
        " s.id_usuario=f.id_caixa and s.hor_abertura<=f.data and (s.id_gerente=0"
        " or s.horario>=f.data)) limit 1"));
    if (!q.next())
        return QString();
    return QStringLiteral("[caixa:devolução] devolução %1 de %2 do pedido %3 no caixa do usuário %4,"
                          " que não tem sessão às %5")
        .arg(q.value(0).toString(), q.value(2).toString(), q.value(1).toString(), q.value(3).toString(),
             QDateTime::fromSecsSinceEpoch(q.value(4).toLongLong()).toString(QStringLiteral("dd/MM hh:mm")));
}

// The items window ("Itens vendidos") of each day so far: what it sums is
// what the lines of that day's sales charge (each line as written, a
// pizza's parts sharing its price to the cent).
QString DiaAleatorio::conferirItens()
{
    const QDate hoje = Relogio::agora().date();
    for (QDate dia = m_primeiroDia; dia <= hoje; dia = dia.addDays(1)) {
        const qint64 inicio = QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch();
        const qint64 fim = QDateTime(dia.addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1;
        QSqlQueryModel janela;
        QueryUtility::LerItensVendidos(inicio, fim, QString(), &janela);
        int coluna = -1;
        for (int c = 0; c < janela.columnCount(); ++c)
            if (janela.record().fieldName(c) == QLatin1String("result"))
                coluna = c;
        qint64 mostrado = 0;
        for (int r = 0; r < janela.rowCount(); ++r)
            mostrado += centavos(janela.index(r, coluna).data().toDouble());
        QSqlQuery q(QStringLiteral(
            "select coalesce(sum(d.valorItem), 0)"
            " from pedido inner join pedido_detalhe d on d.id_pedido=pedido.id_pedido"
            " inner join cardapio c on c.id_cardapio=d.id_cardapio inner join menu m on"
            " m.id_menu=c.id_menu where pedido.horario>=%1 and pedido.horario<=%2 and (m.tipomenu & 1)"
            " and d.fracao>0 and %3")
                        .arg(inicio)
                        .arg(fim)
                        .arg(QueryUtility::condicaoPedidoVendidoNoDia()));
        if (!q.next())
            return QStringLiteral("[itens] dia %1: as linhas não se leem").arg(dia.toString(QStringLiteral("dd/MM")));
        const qint64 cobrado = centavos(q.value(0).toDouble());
        if (mostrado != cobrado)
            return QStringLiteral("[itens] dia %1: a janela de itens soma %2, as linhas cobram %3")
                .arg(dia.toString(QStringLiteral("dd/MM")), reais(mostrado), reais(cobrado));
    }
    return QString();
}

QString DiaAleatorio::conferirLancamentos()
{
    QSqlQuery q(QStringLiteral("select d.id_pedidodetalhe, d.id_pedido, p.correlationid from pedido_detalhe d"
                               " left join pedido p on p.id_pedido=d.id_pedido"
                               " where coalesce(d.lancamento, 0)=0 limit 1"));
    if (!q.next())
        return QString();
    return QStringLiteral("[linhas:lançamento] linha %1 do pedido %2 (%3) sem hora de lançamento")
        .arg(q.value(0).toString(), q.value(1).toString(),
             q.value(2).toString().isEmpty() ? QStringLiteral("da loja") : q.value(2).toString());
}

// A cashier's money taken on a day he later opened a session is that
// session's or an earlier one's: none is left in no drawer's figures (a bill
// he closed with no session open, change he sent out with a courier).
QString DiaAleatorio::conferirSessoes()
{
    QSqlQuery q;
    const bool lido = q.exec(QStringLiteral(
        "select f.id_formapagto, f.id_pedido, u.username, f.valor, from_unixtime(f.data)"
        " from formapagto f join usuario u on u.id_usuario=f.id_caixa and u.tipo=4"
        " where f.data>0 and f.valor<>0 and exists (select 1 from fechamentocaixa s where"
        " s.id_usuario=f.id_caixa and s.hor_abertura>f.data"
        " and date(from_unixtime(s.hor_abertura))=date(from_unixtime(f.data)))"
        " and not exists (select 1 from fechamentocaixa s where s.id_usuario=f.id_caixa"
        " and f.data>=s.hor_abertura and (s.id_gerente=0 or f.data<=s.horario))"
        " order by f.id_formapagto limit 1"));
    if (!lido)
        return QStringLiteral("[caixa:sessão] leitura: ") + q.lastError().text();
    if (!q.next())
        return QString();
    return QStringLiteral("[caixa:sessão] pagamento %1 do pedido %2 (%3, R$ %4 em %5) fora de toda"
                          " sessão de caixa, e uma sessão aberta depois no mesmo dia")
        .arg(q.value(0).toInt())
        .arg(q.value(1).toInt())
        .arg(q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
}
