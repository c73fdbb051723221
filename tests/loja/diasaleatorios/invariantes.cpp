#include "diaaleatorio.h"

#include "atendente.h"

#include "cash/caixa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_vouchers.h"
#include "reports/figurasanalise.h"
#include "support/fechamentofixture.h"
#include "support/filho.h"
#include "support/relatoriosteste.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {

const int kDrinque = 5;   // the happy hour's drink (cardapio and preco)

qint64 somaSql(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return -999999;
    return centavos(q.value(0).toDouble());
}

qint64 somaModelo(QSqlQueryModel &m, int coluna)
{
    while (m.canFetchMore())
        m.fetchMore();
    qint64 c = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        c += centavos(m.index(r, coluna).data().toDouble());
    return c;
}

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

// Money of a marketplace order the store has not accepted yet is in no
// figure until it is.
// (A customer's request on one not accepted yet keeps it so.)
#define EM_ESPERA(p) "(" p ".status in (128, 4096) or (" p ".status=8192 and " p ".oldstatus in (128, 4096)))"
const char kAceito[] = " and id_pedido not in (select e.id_pedido from pedido e where " EM_ESPERA("e") ")";
const char kAceitoF[] = " and f.id_pedido not in (select e.id_pedido from pedido e where " EM_ESPERA("e") ")";

qint64 inicioDoDia(const QDate &d)
{
    return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
}

} // namespace

void DiaAleatorio::registrarLancamentos(qint64 desde)
{
    // New rows by id since the last step, each with the time it should keep.
    const auto registrar = [](const QString &sql, qint64 *ultimo, QHash<qint64, qint64> *tempos,
                              qint64 quando) {
        QSqlQuery q;
        q.prepare(sql);
        q.bindValue(QStringLiteral(":ultimo"), *ultimo);
        if (!q.exec())
            return;
        while (q.next()) {
            tempos->insert(q.value(0).toLongLong(), quando);
            *ultimo = qMax(*ultimo, q.value(0).toLongLong());
        }
    };
    registrar(QStringLiteral("select id_pedidodetalhe from pedido_detalhe where id_pedidodetalhe>:ultimo"),
              &m_ultimaLinha, &m_lancamentos, desde);
    // A raise of a line launches its added units at the step that raised it.
    registrar(QStringLiteral("select id_acrescimo from pedido_detalhe_acrescimo where id_acrescimo>:ultimo"),
              &m_ultimoAcrescimo, &m_acrescimos, Relogio::agoraSegundos());
}

double DiaAleatorio::promocaoDevida(int idPedido, QString *erro)
{
    // Per quantity promotion: the drinks launched within its dates and hours
    // together, from the n-th one at the promotion's price.
    QSqlQuery promocoes(QStringLiteral("select startDate, endDate, nitens, preco from promocao"
                                       " where idPreco=%1").arg(kDrinque));
    struct Janela { QDateTime de, ate; int n; double preco; double qtde = 0; };
    QVector<Janela> janelas;
    while (promocoes.next())
        janelas.append({QDateTime::fromSecsSinceEpoch(promocoes.value(0).toLongLong()),
                        QDateTime::fromSecsSinceEpoch(promocoes.value(1).toLongLong()),
                        promocoes.value(2).toInt(), promocoes.value(3).toDouble()});
    // Each line's launch time as the program keeps it, carried by a move or
    // a join; the lines launched by a step carry that step's time. The units
    // a raise added count at the raise (its own row), the rest at the line's
    // launch.
    QSqlQuery linhas(QStringLiteral(
        "select d.id_pedidodetalhe, d.qtde - coalesce((select sum(a.qtde) from pedido_detalhe_acrescimo a"
        " where a.id_pedidodetalhe=d.id_pedidodetalhe), 0), d.lancamento, 0 from pedido_detalhe d"
        " where d.id_pedido=%1 and d.id_cardapio=%2 union all select a.id_acrescimo, a.qtde,"
        " a.lancamento, 1 from pedido_detalhe_acrescimo a join pedido_detalhe d on"
        " d.id_pedidodetalhe=a.id_pedidodetalhe where d.id_pedido=%1 and d.id_cardapio=%2")
                         .arg(idPedido)
                         .arg(kDrinque));
    while (linhas.next()) {
        const qint64 id = linhas.value(0).toLongLong();
        const double qtde = linhas.value(1).toDouble();
        const bool acrescimo = linhas.value(3).toInt() != 0;
        qint64 quando = linhas.value(2).toLongLong();
        const qint64 esperado = (acrescimo ? m_acrescimos : m_lancamentos).value(id, -1);
        if (esperado >= 0 && quando != esperado) {
            *erro = QStringLiteral("[contas:lançamento] %1 %2 (pedido %3) lançado às %4 guarda %5")
                        .arg(acrescimo ? QStringLiteral("acréscimo") : QStringLiteral("linha"))
                        .arg(id)
                        .arg(idPedido)
                        .arg(QDateTime::fromSecsSinceEpoch(esperado).toString(QStringLiteral("dd/MM hh:mm")),
                             QDateTime::fromSecsSinceEpoch(quando).toString(QStringLiteral("dd/MM hh:mm")));
            return 0;
        }
        // A lowering takes back the latest raises first: what was added
        // never exceeds the line.
        if (qtde < -0.0005) {
            *erro = QStringLiteral("[contas:lançamento] linha %1 (pedido %2): acréscimos além da linha")
                        .arg(id)
                        .arg(idPedido);
            return 0;
        }
        // A line whose launch was never kept is judged now.
        if (quando <= 0)
            quando = Relogio::agoraSegundos();
        const QDateTime momento = QDateTime::fromSecsSinceEpoch(quando);
        for (Janela &j : janelas)
            if (momento >= j.de && momento <= j.ate && momento.time() >= j.de.time()
                && momento.time() <= j.ate.time())
                j.qtde += qtde;
    }
    // A drink under two promotions takes the better one.
    double promocao = 0;
    for (const Janela &j : janelas)
        if (j.qtde >= j.n)
            promocao = qMax(promocao, (std::trunc(j.qtde) - j.n + 1) * (6.0 - j.preco));
    return promocao;
}

QStringList DiaAleatorio::conferir()
{
    QStringList erros;
    for (QString (DiaAleatorio::*regra)() : {&DiaAleatorio::conferirPagamentos,
                                              &DiaAleatorio::conferirContas,
                                              &DiaAleatorio::conferirCredito,
                                              &DiaAleatorio::conferirDias,
                                              &DiaAleatorio::conferirTelasDeCaixa,
                                              &DiaAleatorio::conferirSessoes,
                                              &DiaAleatorio::conferirDevolucoes,
                                              &DiaAleatorio::conferirItens,
                                              &DiaAleatorio::conferirLancamentos,
                                              &DiaAleatorio::conferirGarcom,
                                              &DiaAleatorio::conferirImpressos,
                                              &DiaAleatorio::conferirPapel,
                                              &DiaAleatorio::conferirRepeticao,
                                              &DiaAleatorio::conferirCanceladosMercado,
                                              &DiaAleatorio::conferirGarcons,
                                              &DiaAleatorio::conferirCupons,
                                              &DiaAleatorio::conferirRegistrosSat,
                                              &DiaAleatorio::conferirCrediario,
                                              &DiaAleatorio::conferirPerdidas,
                                              &DiaAleatorio::conferirEntregador,
                                              &DiaAleatorio::conferirAcerto,
                                              &DiaAleatorio::conferirResultadosDiarios}) {
        const QString erro = (this->*regra)();
        if (!erro.isEmpty())
            erros << erro;
    }
    return erros;
}

// Every open bill: its closing asks lines - promotion + fee - paid, never
// below zero, and the bill is never worth less than was paid on it.
QString DiaAleatorio::conferirContas()
{
    const double taxa = m_db.valor(QStringLiteral("select taxa_servico from loja limit 1")).toDouble();
    const QMap<int, int> abertas = mesasAbertas();
    for (auto it = abertas.cbegin(); it != abertas.cend(); ++it) {
        const int idPedido = m_mesas->index(it.value(), 4).data().toInt();
        QString erroLancamento;
        const double promocao = promocaoDevida(idPedido, &erroLancamento);
        if (!erroLancamento.isEmpty())
            return erroLancamento;
        const qint64 linhas = somaSql(QStringLiteral(
            "select coalesce(sum(valorItem), 0) from pedido_detalhe"
            " where id_pedido=%1").arg(idPedido));
        const qint64 pago = somaSql(QStringLiteral(
            "select coalesce(sum(valor), 0) from formapagto where id_pedido=%1").arg(idPedido));
        // The fee and the cover unless the bill waived them; what else the
        // bill keeps taken off besides the promotion.
        QSqlQuery mesa(QStringLiteral("select coalesce(m.taxaservico, 0), coalesce(m.couvert, 0),"
                                      " coalesce(m.num_pessoas, 0), greatest(0, coalesce(p.desconto, 0)"
                                      " - coalesce(p.desconto_promocao, 0)) from mesa m, pedido p"
                                      " where m.id_mesa=%1 and p.id_pedido=%2")
                           .arg(m_mesas->index(it.value(), 0).data().toInt())
                           .arg(idPedido));
        if (!mesa.next())
            return QStringLiteral("[contas:abre] mesa %1: a mesa não se lê").arg(it.key());
        const qint64 taxaServico = mesa.value(0).toInt() != 0 ? 0 : qRound64(linhas * taxa / 100.0);
        const qint64 couvert = mesa.value(1).toInt() != 0 || !gCouvertLigado
                                   ? 0
                                   : centavos(mesa.value(2).toInt() * gValorCouvert);
        const qint64 abatido = centavos(mesa.value(3).toDouble());
        const qint64 vale = qMax<qint64>(0, linhas - centavos(promocao) - abatido) + taxaServico + couvert;
        if (vale < pago)
            return QStringLiteral("[contas:vale] mesa %1 (pedido %2): a conta vale %3 (linhas %4, promoção %5,"
                                  " abatido %6, serviço %7, couvert %8) e foram pagos %9")
                .arg(it.key())
                .arg(idPedido)
                .arg(reais(vale), reais(linhas), QString::number(promocao, 'f', 2), reais(abatido),
                     reais(taxaServico), reais(couvert), reais(pago));
        Atendente a;
        std::unique_ptr<FechamentoTeste> d = abrirConta(it.key());
        if (!d || !d->pronta())
            return QStringLiteral("[contas:abre] mesa %1: a conta não abre (%2)")
                .arg(it.key())
                .arg(a.janelas().join(QStringLiteral(" / ")));
        const qint64 pedido = centavos(textoDe(d.get(), "label_total").toDouble());
        const qint64 devido = qMax<qint64>(0, vale - pago);
        if (pedido != devido)
            return QStringLiteral("[contas:pede] mesa %1 (pedido %2): o fechamento pede %3, devido %4 (linhas %5,"
                                  " promoção %6, abatido %7, serviço %8, couvert %9, pago %10)")
                .arg(it.key())
                .arg(idPedido)
                .arg(reais(pedido), reais(devido), reais(linhas), QString::number(promocao, 'f', 2),
                     reais(abatido), reais(taxaServico), reais(couvert), reais(pago));
    }
    return conferirFechadas();
}

QString DiaAleatorio::conferirFechadas()
{
    // Closed as paid (not charged to an account): what came in is what the
    // bill came to, neither less nor more, to the cent; and the items it
    // charged are its lines, each worth what it shows (a pizza's parts too).
    QSqlQuery q(QStringLiteral("select p.id_pedido, %1, (select coalesce(sum(f.valor), 0) from formapagto f"
                               " where f.id_pedido=p.id_pedido), p.total, (select coalesce(sum(d.valorItem), 0)"
                               " from pedido_detalhe d where d.id_pedido=p.id_pedido)"
                               " from pedido p where p.status=16 and coalesce(p.id_mesa, 0)<>0 and not %2")
                    .arg(QueryUtility::valorDaVenda(QStringLiteral("p")),
                         QueryUtility::condicaoVendaAPrazo(QStringLiteral("p"))));
    while (q.next()) {
        const qint64 conta = centavos(q.value(1).toDouble());
        const qint64 pago = centavos(q.value(2).toDouble());
        if (conta != pago)
            return QStringLiteral("[contas:fechada] pedido %1 fechado: a conta veio a %2 e foram pagos %3")
                .arg(q.value(0).toString(), reais(conta), reais(pago));
        const qint64 itens = centavos(q.value(3).toDouble());
        const qint64 linhas = centavos(q.value(4).toDouble());
        if (itens != linhas)
            return QStringLiteral("[contas:linhas] pedido %1 fechado: cobrou %2 de itens, e as suas linhas"
                                  " valem %3")
                .arg(q.value(0).toString(), reais(itens), reais(linhas));
    }
    return QString();
}

// Each customer's credit: what paid orders that stand earned less what was
// spent of it, never below zero, never more than the share of what those
// orders paid.
QString DiaAleatorio::conferirCredito()
{
    for (int cliente = 1; cliente <= 2; ++cliente) {
        const qint64 lido = centavos(
            QueryUtility::LerValorCashback(kDiasCredito, {cliente}, kCreditoLigado));
        // A credit spent elsewhere before its earner was cancelled stays spent
        // (the cashier was told): only standing earners count, both ways.
        const qint64 ganho = somaSql(QStringLiteral(
            "select coalesce(sum(c.valor), 0) from cashback c join pedido p on"
            " p.id_pedido=c.idPedido where c.idCliente=%1 and p.status=16").arg(cliente));
        const qint64 usado = somaSql(QStringLiteral(
            "select coalesce(sum(c.valor), 0) from cashback c join pedido p on"
            " p.id_pedido=c.idPedido where c.idCliente=%1 and p.status=16 and c.dataUso<>0")
                                         .arg(cliente));
        // A bill put on the account counts as paid for its credit: what it
        // charged to the account (its items less what was taken off) stands
        // for the money; a discount given when the account is paid later
        // ("Abertos") is on the debt, not on the sale, and takes no credit back:
        // it is the order's discount, kept apart in desconto_quitacao too.
        const QString pagoPorPedido = QStringLiteral(
            "select p.id_pedido, greatest((select coalesce(sum(f.valor), 0) from formapagto f"
            " where f.id_pedido=p.id_pedido)+p.desconto_quitacao,"
            " if(p.pagamento=64 or coalesce(p.horario_quitacao, 0)>0,"
            " greatest(0, p.total-coalesce(p.desconto, 0)+p.desconto_quitacao), 0)) as pago"
            " from pedido p"
            " where p.status=16 and p.id_pedido in (select c.idPedido from cashback c"
            " where c.idCliente=%1)").arg(cliente);
        const qint64 pagoNosPedidos =
            somaSql(QStringLiteral("select coalesce(sum(pago), 0) from (%1) t").arg(pagoPorPedido));
        // Each order's share rounds on its own.
        const qint64 teto = somaSql(QStringLiteral("select coalesce(sum(round(pago*%2/100, 2)), 0)"
                                                   " from (%1) t")
                                        .arg(pagoPorPedido)
                                        .arg(kPercentualCredito))
                            - usado;
        if (lido < 0 || ganho - usado < 0)
            return QStringLiteral("[crédito:negativo] cliente %1 abaixo de zero: lido %2, ganho %3, usado %4")
                .arg(cliente)
                .arg(reais(lido), reais(ganho), reais(usado));
        if (lido != ganho - usado)
            return QStringLiteral("[crédito:lido] cliente %1: lido %2, ganho em pedidos pagos %3 menos"
                                  " usado %4")
                .arg(cliente)
                .arg(reais(lido), reais(ganho), reais(usado));
        if (lido > teto + 1)
            return QStringLiteral("[crédito:teto] cliente %1: %2 a gastar, mais que %3 % do pago nos"
                                  " seus pedidos (%4) menos o usado (%5)")
                .arg(cliente)
                .arg(reais(lido))
                .arg(kPercentualCredito)
                .arg(reais(pagoNosPedidos), reais(usado));
    }
    // Each paid order earned the rate of what was paid for its items (after
    // promotion, discount, voucher and credit spent, not the account's
    // settlement); fees earn none.
    QSqlQuery q(QStringLiteral(
        "select p.id_pedido, p.total, coalesce(p.desconto, 0)-p.desconto_quitacao, sum(c.valor)"
        " from pedido p join cashback c on c.idPedido=p.id_pedido where p.status=16"
        " group by p.id_pedido, p.total, p.desconto, p.desconto_quitacao"));
    while (q.next()) {
        const qint64 base = qMax<qint64>(0, centavos(q.value(1).toDouble())
                                                - centavos(q.value(2).toDouble()));
        const qint64 devido = qRound64(base * kPercentualCredito / 100.0);
        const qint64 ganho = centavos(q.value(3).toDouble());
        if (qAbs(ganho - devido) > 1)
            return QStringLiteral("[crédito:base] pedido %1 ganhou %2, devido %3 (%4 %% de itens %5"
                                  " menos abatido %6)")
                .arg(q.value(0).toString(), reais(ganho), reais(devido))
                .arg(kPercentualCredito)
                .arg(reais(centavos(q.value(1).toDouble())), reais(centavos(q.value(2).toDouble())));
    }
    return QString();
}

// Every payment row of money stands on an order that stands, holds its lines
// and was not emptied into another; an account order paid holds its own. A
// cancelled order keeps only money another drawer (or day) holds, each kind
// given back by a refund row.
QString DiaAleatorio::conferirPagamentos()
{
    QSqlQuery q(QStringLiteral(
        "select f.id_formapagto, f.id_pedido, f.valor, coalesce(p.status, -1),"
        " coalesce(p.id_pedido_destino, 0) from formapagto f left join pedido p on"
        " p.id_pedido=f.id_pedido where f.id_pedido<>0 and f.valor<>0 and (p.id_pedido is null"
        " or (p.status=32 and exists (select 1 from formapagto t where t.id_pedido=p.id_pedido"
        " group by t.modopagto, t.id_bandeira having round(sum(t.valor), 2)<>0))"
        " or coalesce(p.id_pedido_destino, 0)<>0 or (not exists (select 1 from pedido_detalhe d"
        " where d.id_pedido=f.id_pedido)"
        // A table's cover is worth paying with no item left.
        " and coalesce(p.couvert, 0)=0 and not exists (select 1 from mesa m where"
        " m.id_mesa=p.id_mesa and coalesce(m.couvert, 0)=0 and m.num_pessoas>0)))"));
    if (q.next())
        return QStringLiteral("[pagamentos] pagamento %1 de %2 no pedido %3, que não está de pé (status %4,"
                              " destino %5)")
            .arg(q.value(0).toString(), q.value(2).toString(), q.value(1).toString(),
                 q.value(3).toString(), q.value(4).toString());
    // An account order paid (in "Abertos", alone or with others) holds its
    // own payments: some, when it owed anything, and never more than its
    // items and fees. Accounts paid together with less than they owed (a
    // discount) are served in the list's order, so the last may get nothing.
    const QString grupo = QStringLiteral(
        "g.status=16 and g.horario_quitacao=p.horario_quitacao and g.id_cliente<=>p.id_cliente");
    QSqlQuery contas(QStringLiteral(
        "select p.id_pedido, p.total, coalesce(p.desconto, 0), (select coalesce(sum(f.valor), 0)"
        " from formapagto f where f.id_pedido=p.id_pedido) as pago, p.total+coalesce(p.entrega, 0)"
        "+coalesce(p.servico, 0)+coalesce(p.couvert, 0) as teto,"
        " (select coalesce(sum(f.valor), 0) from formapagto f join pedido g on g.id_pedido=f.id_pedido"
        " where %1) < (select sum(g.total+coalesce(g.entrega, 0)+coalesce(g.servico, 0)"
        "+coalesce(g.couvert, 0)-coalesce(g.desconto, 0)) from pedido g where %1)"
        " as aquem from pedido p where p.status=16 and coalesce(p.horario_quitacao, 0)>0").arg(grupo));
    while (contas.next()) {
        const qint64 devido = centavos(contas.value(1).toDouble()) - centavos(contas.value(2).toDouble());
        const qint64 pago = centavos(contas.value(3).toDouble());
        const bool aquem = contas.value(5).toBool();
        if ((devido > 0 && pago <= 0 && !(pago == 0 && aquem)) || pago > centavos(contas.value(4).toDouble()))
            return QStringLiteral("[pagamentos:conta] pedido %1 pago na conta tem %2 em pagamentos"
                                  " (itens %3, abatido %4, com taxas %5)")
                .arg(contas.value(0).toString(), reais(pago), reais(centavos(contas.value(1).toDouble())),
                     reais(centavos(contas.value(2).toDouble())),
                     reais(centavos(contas.value(4).toDouble())));
    }
    return QString();
}

QString DiaAleatorio::figurasDoDia(VendaTeste *v, const QDate &dia, QString *erro)
{
    const qint64 inicio = inicioDoDia(dia), fim = inicioDoDia(dia.addDays(1)) - 1;
    const qint64 pagos = somaSql(QStringLiteral(
        "select coalesce(sum(valor), 0) from formapagto where data between %1 and %2%3")
                                     .arg(inicio)
                                     .arg(fim)
                                     .arg(QLatin1String(kAceito)));
    const qint64 cartao = somaSql(QStringLiteral(
        "select coalesce(sum(valor), 0) from formapagto where modopagto=2 and data between %1"
        " and %2%3").arg(inicio).arg(fim).arg(QLatin1String(kAceito)));
    QStringList figuras, erros;
    auto figura = [&](const QString &nome, qint64 valor, qint64 esperado) {
        figuras << nome + QLatin1Char('=') + reais(valor);
        if (valor != esperado)
            erros << QStringLiteral("[dia:%1] %2 (esperado %3)").arg(nome, reais(valor), reais(esperado));
    };

    // "Diários": the whole day, then by each cashier, who add up to it.
    auto *calendario = filho<QCalendarWidget>(v, "calendarWidget_final");
    calendario->setSelectedDate(dia);
    emit calendario->clicked(dia);
    auto *caixas = filho<QComboBox>(v, "comboBox_caixa_final");
    qint64 somaCaixas = 0;
    for (const QString &caixa :
         {QString(), QStringLiteral("caio"), QStringLiteral("lia"), QStringLiteral("rui")}) {
        escolherDado(caixas, caixa);
        QString t = textoDe(v, "label_finaltotalpedidos");
        const qint64 valor = centavos(t.remove(QStringLiteral("R$")).toDouble());
        if (caixa.isEmpty()) {
            figura(QStringLiteral("Diários"), valor, pagos);
        } else {
            figuras << QStringLiteral("Diários %1=%2").arg(caixa, reais(valor));
            somaCaixas += valor;
        }
    }
    escolherItem(caixas, 0);
    figura(QStringLiteral("Diários por caixa"), somaCaixas, pagos);

    const QueryUtility::PeriodoAnalise p = QueryUtility::periodoAnalise(dia, dia);
    QSqlQueryModel modos, bandeiras;
    const FigurasFaturamento f =
        lerFigurasFaturamento(p, QueryUtility::FiltroAnalise(), &modos, &bandeiras);
    figura(QStringLiteral("Resultado do intervalo"), centavos(f.periodo.dinheiro()), pagos);
    figura(QStringLiteral("Faturamento"), centavos(f.faturamento()), pagos);
    // The orders counted are the day's that stand and hold lines, or are
    // still an open table's bill, or were closed (a bill emptied and closed
    // at 0.00): a bill emptied into another by a join or a move is no sale.
    // An order cancelled after its day stays that day's, as it stood (an
    // open table's bill even with no line left). Not
    // kept with the day's figures: a later join takes an open bill of the
    // day out.
    QStringList contasAbertas{QStringLiteral("0")};
    const QMap<int, int> abertas = mesasAbertas();
    for (int linha : abertas)
        contasAbertas << m_mesas->index(linha, 4).data().toString();
    const int vendidos = m_db.valor(QStringLiteral(
        "select count(*) from pedido p where p.horario between %1 and %2 and ((p.status not in"
        " (0, 32, 32384, 128, 4096) and not " EM_ESPERA("p") " and (p.id_pedido in (%3) or p.status=16 or exists (select 1 from"
        " pedido_detalhe d where d.id_pedido=p.id_pedido))) or (p.status in (32, 32384) and p.cancelamento>%2"
        " and p.oldstatus not in (0, 32, 32384, 128, 4096) and (p.oldstatus=16 or exists (select 1 from"
        " pedido_detalhe d where d.id_pedido=p.id_pedido) or (coalesce(p.id_mesa, 0)<>0"
        " and coalesce(p.id_pedido_destino, 0)=0))))")
                                        .arg(inicio)
                                        .arg(fim)
                                        .arg(contasAbertas.join(QLatin1Char(','))))
                             .toInt();
    if (f.periodo.pedidos != vendidos)
        erros << QStringLiteral("[dia:pedidos] Resultado do intervalo conta %1 pedidos, de pé com"
                                " linhas %2").arg(f.periodo.pedidos).arg(vendidos);
    const ResumoDiario r = lerResumoDiario(dia, dia, QString());
    qint64 semana = 0;
    for (double s : r.semana)
        semana += centavos(s);
    figura(QStringLiteral("Resultados diários"), semana, pagos);
    // Its list of the cash sessions' sales (cash, card and PIX, the cheques
    // apart, and what was paid online whatever its brand) by the day the
    // money was taken.
    QSqlQueryModel fechamentos;
    QueryUtility::LerFechamentosAnalise(p, QString(), &fechamentos);
    int colunaTotal = -1;
    for (int c = 0; c < fechamentos.columnCount(); ++c)
        if (fechamentos.headerData(c, Qt::Horizontal).toString() == QLatin1String("Total (R$)"))
            colunaTotal = c;
    qint64 vendasDeCaixa = 0;
    for (int r = 0; r < fechamentos.rowCount() && colunaTotal >= 0; ++r)
        vendasDeCaixa += centavos(fechamentos.index(r, colunaTotal).data().toString()
                                      .remove(QLatin1Char(',')).toDouble());
    figura(QStringLiteral("Fechamentos diários"), vendasDeCaixa,
           somaSql(QStringLiteral("select coalesce(sum(f.valor), 0) from formapagto f left join"
                                  " bandeira_cartaocredito b on b.id_bandeira=f.id_bandeira"
                                  " where f.data between %1 and %2 and (f.modopagto in (1, 2)"
                                  " or (b.id_bandeira is not null and f.modopagto<>32))%3").arg(inicio).arg(fim)
                                      .arg(QLatin1String(kAceitoF))));
    QSqlQueryModel marcas;
    QueryUtility::LerTotalBandeiras(int(inicio), int(fim), &marcas);
    figura(QStringLiteral("Bandeiras"), somaModelo(marcas, 1), cartao);
    if (erro)
        *erro = erros.join(QStringLiteral("; "));
    return figuras.join(QStringLiteral(", "));
}

// Every day so far adds up to its payments in every window, a day over reads
// as it did when it ended, and each open cash session shows its payments.
QString DiaAleatorio::conferirDias()
{
    Atendente a;
    auto v = abrirVenda();
    const QDate hoje = Relogio::agora().date();
    for (QDate dia = m_primeiroDia; dia <= hoje; dia = dia.addDays(1)) {
        QString erro;
        const QString figuras = figurasDoDia(v.get(), dia, &erro);
        if (qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA"))
            qInfo("    %s: %s", qPrintable(dia.toString(QStringLiteral("dd/MM"))), qPrintable(figuras));
        if (!erro.isEmpty())
            return QStringLiteral("dia %1: %2").arg(dia.toString(QStringLiteral("dd/MM")), erro);
        if (m_fotos.contains(dia) && m_fotos.value(dia) != figuras)
            return QStringLiteral("[mudou] dia %1 mudou depois de encerrado: era %2; agora %3")
                .arg(dia.toString(QStringLiteral("dd/MM")), m_fotos.value(dia), figuras);
    }
    QSqlQuery sessoes(QStringLiteral("select id_usuario, hor_abertura from fechamentocaixa"
                                     " where id_gerente=0"));
    while (sessoes.next()) {
        const int caixa = sessoes.value(0).toInt();
        const qint64 desde = sessoes.value(1).toLongLong();
        QSqlQueryModel resumo;
        QueryUtility::LerResumoCaixa(caixa, &resumo, int(desde));
        const qint64 tela = somaModelo(resumo, 2);
        const qint64 pagos = somaSql(QStringLiteral(
            "select coalesce(sum(valor), 0) from formapagto where id_caixa=%1 and data>=%2%3")
                                         .arg(caixa)
                                         .arg(desde)
                                         .arg(QLatin1String(kAceito)));
        if (tela != pagos)
            return QStringLiteral("[caixa] caixa do usuário %1: a tela soma %2, os pagamentos %3")
                .arg(caixa)
                .arg(reais(tela), reais(pagos));
    }
    // A signed-off session's details read as they did at its sign-off.
    for (auto it = m_sessoes.cbegin(); it != m_sessoes.cend(); ++it) {
        QSqlQuery q(QStringLiteral("select id_usuario, hor_abertura, horario from fechamentocaixa"
                                   " where id_fechacaixa=%1").arg(it.key()));
        QSqlQueryModel pagamentos;
        if (q.next())
            QueryUtility::LerPagamentosFechamento(q.value(0).toInt(), it.key(), &pagamentos,
                                                  q.value(1).toLongLong(), q.value(2).toLongLong());
        const qint64 agora = somaModelo(pagamentos, 6);
        if (agora != it.value())
            return QStringLiteral("[sessão] sessão de caixa %1, assinada com %2, lê agora %3")
                .arg(it.key())
                .arg(reais(it.value()), reais(agora));
    }
    return QString();
}

// Each open session's cash screen, as its cashier opens it: the cash taken
// is the session's cash payments (a withdrawal or a vale is no sale), the
// withdrawals and vales are those given in it, and the drawer expects the
// opening and the cash taken less both.
QString DiaAleatorio::conferirTelasDeCaixa()
{
    struct Sessao { int usuario; qint64 desde; qint64 abertura; qint64 contado; int id; };
    QList<Sessao> sessoes;
    QSqlQuery q(QStringLiteral(
        "select f.id_usuario, f.hor_abertura, coalesce(c.valor_abertura, 0),"
        " coalesce(f.total_dinheiro, 0), f.id_fechacaixa from fechamentocaixa f left join caixa c on"
        " c.id_usuario=f.id_usuario where f.id_gerente=0"));
    while (q.next())
        sessoes.append({q.value(0).toInt(), q.value(1).toLongLong(), centavos(q.value(2).toDouble()),
                        centavos(q.value(3).toDouble()), q.value(4).toInt()});
    const int id = gIdUsuario, tipo = gTipoUsuario;
    const QString usuario = gUsername, nome = gNomeUsuario;
    QString erro;
    for (const Sessao &s : qAsConst(sessoes)) {
        const qint64 dinheiroPago = somaSql(QStringLiteral(
            "select coalesce(sum(valor), 0) from formapagto where id_caixa=%1 and data>=%2"
            " and modopagto=1%3").arg(s.usuario).arg(s.desde).arg(QLatin1String(kAceito)));
        const qint64 retiradas = somaSql(QStringLiteral(
            "select coalesce(sum(valor), 0) from retirada where id_user=%1 and data>=%2"
            " and modo & 3").arg(s.usuario).arg(s.desde));
        // Vales, and what the waiters were paid of the fee.
        const qint64 vales = somaSql(QStringLiteral(
            "select (select coalesce(sum(round(valor, 2)), 0) from vale where id_caixa=%1 and data>=%2)"
            " + (select coalesce(sum(round(valor, 2)), 0) from pagtoentregador where id_caixa=%1"
            " and horario>=%2)")
                                         .arg(s.usuario)
                                         .arg(s.desde));
        // Every card payment of the session, whatever its brand.
        const qint64 cartaoPago = somaSql(QStringLiteral(
            "select coalesce(sum(valor), 0) from formapagto where id_caixa=%1 and data>=%2"
            " and modopagto=2%3").arg(s.usuario).arg(s.desde).arg(QLatin1String(kAceito)));
        const qint64 gaveta = s.abertura + dinheiroPago - retiradas - vales;
        gIdUsuario = s.usuario;
        gTipoUsuario = 4;
        Atendente a;
        Caixa tela(nullptr);
        const auto rotulo = [&tela](const char *nome) {
            QString t = textoDe(&tela, nome);
            return centavos(t.remove(QStringLiteral("R$")).trimmed().toDouble());
        };
        const qint64 tDinheiro = rotulo("label_dinheiro"), tRetirada = rotulo("label_retirada"),
                     tVales = rotulo("label_pagtodinheiro"), tSaldo = rotulo("label_saldodinheiro");
        if (tDinheiro != dinheiroPago || tRetirada != retiradas || tVales != vales
            || tSaldo != s.contado - gaveta) {
            erro = QStringLiteral("[caixa:tela] caixa do usuário %1: dinheiro %2 (pago %3), retirada %4"
                                  " (dadas %5), pagamentos %6 (vales %7), saldo em dinheiro %8"
                                  " (contado %9 menos a gaveta %10)")
                       .arg(s.usuario)
                       .arg(reais(tDinheiro), reais(dinheiroPago), reais(tRetirada), reais(retiradas),
                            reais(tVales), reais(vales), reais(tSaldo), reais(s.contado))
                       .arg(reais(gaveta));
            break;
        }
        if (rotulo("label_cartao") != cartaoPago) {
            erro = QStringLiteral("[caixa:cartão] caixa do usuário %1: a tela mostra %2 em cartão, os"
                                  " pagamentos em cartão da sessão somam %3")
                       .arg(s.usuario)
                       .arg(reais(rotulo("label_cartao")), reais(cartaoPago));
            break;
        }
        // The drawer holds what came in and was not handed back as told: the
        // screen's cash is that, whatever rows the program wrote or deleted.
        const qint64 naGaveta = m_gavetas.value(s.id);
        if (tDinheiro != naGaveta) {
            erro = QStringLiteral("[caixa:gaveta] caixa do usuário %1 (sessão %2): a tela mostra %3 em"
                                  " dinheiro, a gaveta tem %4 (abertura, retiradas e vales à parte)")
                       .arg(s.usuario)
                       .arg(s.id)
                       .arg(reais(tDinheiro), reais(naGaveta));
            break;
        }
    }
    gIdUsuario = id;
    gTipoUsuario = tipo;
    gUsername = usuario;
    gNomeUsuario = nome;
    return erro;
}

void DiaAleatorio::fotografarDiasEncerrados()
{
    Atendente a;
    auto v = abrirVenda();
    const QDate hoje = Relogio::agora().date();
    for (QDate dia = m_primeiroDia; dia < hoje; dia = dia.addDays(1))
        if (!m_fotos.contains(dia))
            m_fotos.insert(dia, figurasDoDia(v.get(), dia, nullptr));
}
