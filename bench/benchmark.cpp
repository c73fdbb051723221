// Times the data layer's hot paths on a generated store, each against the one
// plain SQL statement that answers the same question.
//
//     pdv_bench <database> [repetitions [case name part]]
//
// For each case: median and 95th percentile of the wall time of a call, the
// number of statements a call sends (the session's "Questions" counter), the
// same for the plain statement, and the ratio of the medians. A case's set-up
// and undoing (its hooks) are neither timed nor counted.

#include "caso.h"
#include "comum.h"

#include "core/relogio.h"
#include "data/atualizacao.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "printing/ticketpedido.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>

using Bench::Caso;
using Bench::esvaziar;
using Bench::executarPuro;
using Bench::perguntas;
using Bench::valor;

namespace {

// Built before main() runs, so its codec is set there. It buffers its text, which is why main()
// flushes after the heading and after each row: a long run then shows every result as soon as it
// is measured.
QTextStream saida(stdout);

// Fixes the program name for the shared routine. Since it does not return, callers carry on after
// the check without an else: contaGrande() reads the new id straight after one.
[[noreturn]] void falhar(const QString &texto)
{
    Bench::falhar("pdv_bench", texto);
}

// The figures of one side of a case. The times are in milliseconds and come from the timed
// repetitions; comandos and linhas come from one separate call made before them.
struct Medida {
    double mediana = 0, p95 = 0;
    qint64 comandos = 0;
    int linhas = 0;
};

// Takes the messages of the schema routine and drops them, so that the timed call does not pay for
// showing them.
class SilencioNotificador : public NotificadorAtualizacao
{
public:
    void informar(const QString &, const QString &) override {}
};

// Nearest rank, without averaging two middle values. With 21 times, p=0.95 gives int(19+0.5)=19,
// the second largest; with 5 times it gives int(3.8+0.5)=4, the largest. The list is taken by
// value because it is sorted here, and it must hold at least one time.
double percentil(QVector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const int i = qBound(0, int(p * (v.size() - 1) + 0.5), v.size() - 1);
    return v.at(i);
}

// Keeps about three significant digits for small times: 3.456 becomes 3.46 and 12.34 becomes 12.3.
QString ms(double v)
{
    return QString::number(v, 'f', v < 10 ? 2 : 1);
}

// A table bill of 300 lines, 100 groups of three of 20 catalogue entries, so
// that many groups repeat and fold. Kept from one run to the next (user "BENCH").
int contaGrande()
{
    QSqlQuery q;
    // A bill found here also means that its printer and queue row were made by an earlier run, so
    // nothing below is inserted twice.
    if (q.exec(QStringLiteral("select id_pedido from pedido where user_entrada='BENCH' limit 1"))
        && q.next())
        return q.value(0).toInt();
    // A horario of 0 lies before every period measured here, so the plain statements that filter
    // orders by time do not pick this bill up.
    if (!q.exec(QStringLiteral("insert into pedido (user_entrada, nickname, status, horario)"
                               " values ('BENCH', 'Mesa', 1, 0)")))
        falhar(q.lastError().text());
    // Must be read before q runs another statement, since the same query object is used for
    // everything that follows.
    const int id = q.lastInsertId().toInt();
    QVector<int> entradas;
    q.exec(QStringLiteral("select id_cardapio from cardapio order by id_cardapio limit 20"));
    while (q.next())
        entradas << q.value(0).toInt();
    if (entradas.isEmpty())
        falhar(QStringLiteral("cardápio vazio"));
    // i / 3 is the group and is stored as hora, so the three lines of a group share one hour. The
    // group picks the first entry and i % 3 the next two: group 0 takes entries 0, 1, 2, group 1
    // takes 1, 2, 3, and group 7 starts again at 0, 1, 2. The index peaks at 6 + 2 = 8; the outer
    // modulo wraps it when the catalogue is shorter than that.
    for (int i = 0; i < 300; ++i) {
        const int entrada = entradas.at((i / 3 % 7 + i % 3) % entradas.size());
        if (!q.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde,"
                                   " preco, fracao) values (%1, %2, %3, 1, 10, 1)")
                        .arg(id).arg(entrada).arg(i / 3)))
            falhar(q.lastError().text());
    }
    // The montarImpressaoPedido case finds the bill through the print queue, so it needs a printer
    // on host BENCH and a queue row pointing to it. The order of the two halves matters: the
    // second takes the printer's id from q before q is run again.
    if (!q.exec(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path,"
                               " fabricante) values ('BENCH', 'BENCH', 'BENCH', 'COM1', 6)"))
        || !q.exec(QStringLiteral("insert into fila_impressao (id_prt, pedido, tipo) values (%1, %2, 3)")
                       .arg(q.lastInsertId().toInt()).arg(id)))
        falhar(q.lastError().text());
    return id;
}

} // namespace

// Opens the database, fixes the clock at the end of the generated data, builds the list of cases
// and prints a Markdown table with one row per case. The clock has to be fixed before the cases
// are built, because one of them puts the weekday in its SQL.
int main(int argc, char **argv)
{
    // The sales cases build the sales screen: widgets, drawn nowhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen when this object is built, so the environment variable above has to
    // be set first.
    QApplication app(argc, argv);
    // The case names and headings hold accented letters, which the locale's own codec might not be
    // able to write.
    saida.setCodec("UTF-8");
    Bench::silenciarDebug();
    const QStringList args = app.arguments();
    if (args.size() < 2)
        falhar(QStringLiteral("uso: pdv_bench <banco> [repetições [parte do nome do caso]]"));
    QString erro;
    // The queries here name no connection and so use the default one; valor() and all that follows
    // depend on this step.
    if (!Conexao::abrirPadrao(Bench::parametros(args.at(1)), &erro))
        falhar(erro);

    const QString tamanho = valor(QStringLiteral("select tamanho from %1").arg(Bench::tabelaMarca)).toString();
    const qint64 fim = valor(QStringLiteral("select fim from %1").arg(Bench::tabelaMarca)).toLongLong();
    // A ceiling, not a fixed count: slow cases are cut below it further down, and a case with its
    // own vezes ignores it.
    int repeticoes = tamanho == QLatin1String("full") ? 21 : (tamanho == QLatin1String("tenth") ? 11 : 5);
    // A missing argument reads as an empty text and so as 0, as does one that is not a number. A
    // count of 1 or 2 is raised to 3.
    if (args.value(2).toInt() > 0)   // 0: the size's default
        repeticoes = qMax(3, args.at(2).toInt());
    // From here on the program's "now" is the last moment of the store, at UTC-3, so that periods
    // counted back from it find data whatever day the benchmark runs.
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(fim, Qt::OffsetFromUTC, -3 * 3600));

    // Goes back 84600 seconds, which is midnight when the store ends at 23:30.
    const qint64 hoje = fim - (23 * 3600 + 30 * 60);
    const qint64 anoAtras = fim - 365LL * 86400;
    // The id_caixa of a payment is matched with caixa.id_usuario on the next line, so it stands
    // for a user. Both reads end the run when they find no row.
    const int caixa = valor(QStringLiteral("select id_caixa from formapagto order by id_formapagto desc limit 1")).toInt();
    const qint64 abertura = valor(QStringLiteral("select data from caixa where id_usuario=%1").arg(caixa)).toLongLong();
    // Bit masks with the 11 and the 8 lowest bits set, so that any status or payment bit in that
    // range passes: a status of 128 gives 128 & 2047 = 128, which is not zero. Orders with
    // pagamento 0 would fail such a test, hence the separate "pagamento=0" in the plain statement.
    const int statusTodos = 2047, pagtoTodos = 255;
    // A database just generated for the consumption log (scripts/bench.sh
    // makes one): that run alone, before anything else writes to it.
    if (qEnvironmentVariableIntValue("PDV_BENCH_BANCO_NOVO") == 1) {
        Bench::consumoEmBancoNovo(saida, Bench::Contexto{hoje, fim, anoAtras, caixa, abertura}, args.at(1));
        return 0;
    }

    // Markers 1 and 2 take the period, 3 and 4 the masks, and 5 the search condition or nothing.
    // The limit of 500 caps the rows of the plain side even over a whole year.
    const QString colunasPedidos = Bench::colunasListaPedidos + QStringLiteral(
        " from pedido left join endereco on pedido.id_endereco=endereco.id_endereco"
        " left join cliente on endereco.id_cliente=cliente.id_cliente"
        " left join mesa on pedido.id_mesa=mesa.id_mesa"
        " where pedido.horario between %1 and %2 and pedido.status & %3"
        " and (pedido.pagamento & %4 or pedido.pagamento=0)%5"
        " order by pedido.id_pedido desc limit 500");
    const QString procura = QStringLiteral("silva");
    // A single arg() fills all five places with '%silva%'.
    const QString condicaoProcura = QStringLiteral(
        " and (pedido.id_pedido like '%1' or endereco.bairro like '%1' or cliente.nome like '%1'"
        " or pedido.obsfinal like '%1' or pedido.correlationid like '%1')")
                                        .arg(QLatin1Char('%') + procura + QLatin1Char('%'));
    // Returns the call to be timed. Everything is captured by copy, the text behind the reference
    // included, because the case runs long after this lambda has returned. Each call builds a new
    // model, so no rows are carried over from the previous one.
    auto pedidos = [=](qint64 inicio, const QString &texto) {
        return [=]() {
            QSqlQueryModel model;
            QueryUtility::LerPedidos(statusTodos, QString(), QString(), QString(), texto, pagtoTodos,
                                     inicio, fim, &model, false);
            return esvaziar(model);
        };
    };
    // The search condition goes in last, so that no later arg() can take its percent signs for
    // markers.
    auto sqlPedidos = [=](qint64 inicio, bool comProcura) {
        return colunasPedidos.arg(inicio).arg(fim).arg(statusTodos).arg(pagtoTodos)
            .arg(comProcura ? condicaoProcura : QString());
    };

    QVector<Caso> casos;
    casos << Caso{QStringLiteral("LerPedidos, um dia"), pedidos(hoje, QString()), sqlPedidos(hoje, false)};
    casos << Caso{QStringLiteral("LerPedidos, um ano"), pedidos(anoAtras, QString()), sqlPedidos(anoAtras, false)};
    casos << Caso{QStringLiteral("LerPedidos, um dia, procura"), pedidos(hoje, procura), sqlPedidos(hoje, true)};
    casos << Caso{QStringLiteral("LerPedidos, um ano, procura"), pedidos(anoAtras, procura), sqlPedidos(anoAtras, true)};
    // The plain side looks for the two words of the name separately, in any order, but for the
    // phone as one text.
    casos << Caso{QStringLiteral("LerClientebyNome \"maria silva\""),
                  []() {
                      QSqlQueryModel model;
                      QueryUtility::LerClientebyNome(nullptr, QStringLiteral("maria silva"), &model);
                      return esvaziar(model);
                  },
                  QStringLiteral("select id_cliente, nome, fone, celular, email, obscliente, rg, cpf, nasc"
                                 " from cliente where (nome like '%maria%' and nome like '%silva%')"
                                 " or fone like '%maria silva%' or celular like '%maria silva%' limit 20")};
    // The customer picker's search as a caller's number is typed digit by
    // digit (one call per key, twice over): the digits of a stored mobile
    // phone, stored with its punctuation.
    const QString digitos = valor(QStringLiteral(
        "select celular_digitos from cliente where id_cliente=(select max(id_cliente) div 2 from cliente)"))
                                .toString();
    // One counter for each side, so that both go through the same prefixes on their own. They are
    // shared pointers because copying the case copies its functions, and the copies must go on
    // with the same count. With 11 digits, calls 0 to 10 search for 1 to 11 digits and call 11
    // starts again at 1.
    auto teclasFone = std::make_shared<int>(0), teclasFonePuro = std::make_shared<int>(0);
    Caso fone{QStringLiteral("LerClientebyNome ao digitar o telefone \"%1\"").arg(digitos),
              [digitos, teclasFone]() {
                  const int n = (*teclasFone)++ % digitos.size() + 1;
                  QSqlQueryModel model;
                  QueryUtility::LerClientebyNome(nullptr, digitos.left(n), &model);
                  return esvaziar(model);
              },
              QString()};
    // The text changes with every call, so the plain side cannot be a fixed sql.
    fone.puro = [digitos, teclasFonePuro]() {
        const QString p = QStringLiteral("'%") + digitos.left((*teclasFonePuro)++ % digitos.size() + 1)
                          + QStringLiteral("%'");
        return executarPuro(QStringLiteral("select id_cliente, nome, fone, celular, email, obscliente, rg,"
                                           " cpf, nasc from cliente where nome like %1"
                                           " or fone_digitos like %1 or celular_digitos like %1"
                                           " limit 20").arg(p));
    };
    // Twice the number of prefixes, whatever the store's size. The warm-up and the counting call
    // use up the first two steps, but a whole number of rounds still times each length exactly
    // twice.
    fone.vezes = 2 * digitos.size();
    casos << fone;
    // The weekday becomes one bit of p.diasemana: Monday is 1 << 0 = 1 and Sunday 1 << 6 = 64. It
    // is worked out once, when the case is built, which is enough because the clock is fixed.
    casos << Caso{QStringLiteral("LeCardapio \"calabresa bacon\", seção"),
                  []() {
                      QSqlQueryModel model;
                      QueryUtility::LeCardapio(1, QStringLiteral("calabresa bacon"), QString(), QString(),
                                               &model, 1, 50);
                      return esvaziar(model);
                  },
                  Bench::colunasCardapioSecao + QStringLiteral(
                      " where c.id_menu=1 and p.ativo=1 and p.diasemana & %1 and ((i.item_nome like '%calabresa%'"
                      " and i.item_nome like '%bacon%') or i.item_descricao like '%calabresa bacon%'"
                      " or p.id like '%calabresa bacon%' or p.cbarraspreco like '%calabresa bacon%')"
                      " order by p.id, i.item_nome, t.tipo limit 50")
                      .arg(1 << (Relogio::agora().date().dayOfWeek() - 1))};
    // The sales-by-item report against its floor: a bare scan that sums the
    // period's order lines. The goal is a ratio of 2 or less.
    auto itensVendidos = [=](qint64 inicio) {
        return [=]() {
            QSqlQueryModel model;
            QueryUtility::LerItensVendidos(inicio, fim, QString(), &model);
            return esvaziar(model);
        };
    };
    // Dividing by fracao counts parts as parts: two lines with qtde 1 and fracao 2 add up to one
    // item. Without a group by, this side returns one row however long the period is.
    auto pisoItens = [=](qint64 inicio) {
        return QStringLiteral("select sum(d.qtde/d.fracao), sum(d.valorItem) from pedido"
                              " join pedido_detalhe d on d.id_pedido=pedido.id_pedido"
                              " where pedido.horario between %1 and %2").arg(inicio).arg(fim);
    };
    casos << Caso{QStringLiteral("LerItensVendidos, um ano"), itensVendidos(anoAtras),
                  pisoItens(anoAtras)};
    casos << Caso{QStringLiteral("LerItensVendidos, um mês"), itensVendidos(fim - 30LL * 86400),
                  pisoItens(fim - 30LL * 86400)};
    // The call hands back no model to count here, so a constant 1 stands as its row count.
    casos << Caso{QStringLiteral("LerTotalCaixa, por modo"),
                  [=]() { QueryUtility::LerTotalCaixa(0, caixa, int(abertura)); return 1; },
                  QStringLiteral("select sum(f.valor) from %1 where f.id_caixa=%2 and f.data>=%3 and %4"
                                 " group by f.modopagto")
                      .arg(Bench::pagamentosContados)
                      .arg(caixa)
                      .arg(abertura)
                      .arg(Bench::condicaoPagamentosContados)};
    // Without the coalesce, a brand whose codigo is null would be dropped, because null != 'PIX'
    // is not true in SQL.
    casos << Caso{QStringLiteral("LerTotalCaixa, cartões"),
                  [=]() { QueryUtility::LerTotalCaixa(3, caixa, int(abertura)); return 1; },
                  QStringLiteral("select sum(f.valor) from %1 join bandeira_cartaocredito b"
                                 " on f.id_bandeira=b.id_bandeira where f.id_caixa=%2 and f.data>=%3"
                                 " and coalesce(b.codigo,'')!='PIX' and %4")
                      .arg(Bench::pagamentosContados)
                      .arg(caixa)
                      .arg(abertura)
                      .arg(Bench::condicaoPagamentosContados)};
    // The answer itself, 0 or 1, appears in the rows column.
    casos << Caso{QStringLiteral("VerificarPedidoIntegracao"),
                  []() { return int(QueryUtility::VerificarPedidoIntegracao()); },
                  QStringLiteral("select exists(select 1 from pedido where status=128 and horario>=%1)")
                      .arg(fim - 86400)};
    // The left join keeps queue rows that belong to no order.
    casos << Caso{QStringLiteral("LerFilaImpressao"),
                  []() {
                      QSqlQueryModel model;
                      QueryUtility::LerFilaImpressao(nullptr, QStringLiteral("COZINHA"), &model);
                      return esvaziar(model);
                  },
                  QStringLiteral("select f.pedido, p.id_endereco, i.path, i.fabricante, f.arquivo, f.tipo,"
                                 " i.nome_sistema, f.nummesa, f.comanda, f.id_filaimpressao, p.nickname, f.texto"
                                 " from fila_impressao f join impressoras i on f.id_prt=i.id_impressora"
                                 " left join pedido p on f.pedido=p.id_pedido where i.hostname='COZINHA'"
                                 " order by f.id_filaimpressao")};
    // Runs even when the filter leaves its case out, and before the totals are printed, so its 300
    // lines are part of the line count in the heading.
    const int conta = contaGrande();
    // Reading the queue is part of the timed call. The rows column shows the line breaks of the
    // finished ticket, not the lines of the bill.
    casos << Caso{QStringLiteral("montarImpressaoPedido, conta de 300 linhas"),
                  []() {
                      QSqlQueryModel fila;
                      QueryUtility::LerFilaImpressao(nullptr, QStringLiteral("BENCH"), &fila);
                      const QByteArray ticket = montarImpressaoPedido(
                          nullptr, 0, &fila, QStringLiteral("Loja"), QStringLiteral("Mesa"), 1,
                          QByteArray(), false, QString(), QString(), QString());
                      return int(ticket.count('\n'));
                  },
                  QStringLiteral("select * from pedido_detalhe where id_pedido=%1 order by hora")
                      .arg(conta)};
    // Measures the check alone. If an update did run, the time would be that of the update and the
    // database would have changed, so the run ends instead.
    casos << Caso{QStringLiteral("AtualizacaoEsquema, banco em dia"),
                  []() {
                      SilencioNotificador silencio;
                      AtualizacaoEsquema rotina(silencio);
                      rotina.executar();
                      if (!rotina.executadas().isEmpty())
                          falhar(QStringLiteral("o banco não estava em dia"));
                      return 0;
                  },
                  QStringLiteral("select numero from atualizacao")};

    const Bench::Contexto contexto{hoje, fim, anoAtras, caixa, abertura};
    // Each group appends to the same list, so the order of these calls is the order of the rows in
    // the table.
    Bench::casosVendas(casos, contexto);
    Bench::casosPrecos(casos, contexto);
    Bench::casosAnalise(casos, contexto);
    Bench::casosTarefas(casos, contexto);

    saida << QStringLiteral("Banco ") << args.at(1) << " (" << tamanho << "): "
          << valor(QStringLiteral("select count(*) from pedido")).toLongLong() << " pedidos, "
          << valor(QStringLiteral("select count(*) from pedido_detalhe")).toLongLong() << " linhas, "
          << valor(QStringLiteral("select count(*) from formapagto")).toLongLong() << " pagamentos, "
          << valor(QStringLiteral("select count(*) from cliente")).toLongLong() << " clientes; "
          << QStringLiteral("até %1 repetições por caso\n\n").arg(repeticoes);
    // Ten columns; the row written at the end of the loop must keep the same number and order.
    saida << QStringLiteral("| caso | vezes | linhas | função: mediana ms | p95 ms | comandos"
                            " | SQL puro: mediana ms | p95 ms | comandos | razão |\n");
    saida << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    saida.flush();

    // Without a third argument this is an empty text, which every name contains, so all cases run.
    const QString filtro = args.value(3);
    for (const Caso &caso : casos) {
        if (!caso.nome.contains(filtro, Qt::CaseInsensitive))
            continue;
        Medida f, p;
        // The reference to caso is good for this turn of the loop only, which is as long as puro
        // lives.
        const std::function<int()> puro =
            caso.puro ? caso.puro : std::function<int()>([&caso]() { return executarPuro(caso.sql); });
        // One call between the case's untimed hooks: its rows, statements and time.
        QElapsedTimer t;
        // The hooks stay outside both the clock and the two counter readings. A null comandos
        // skips the readings, so timed calls send no extra statements. The second reading counts
        // itself, hence the - 1: if the first says 100 and the call sends 3, the second says 104,
        // and 104 - 100 - 1 = 3.
        auto chamar = [&](const std::function<int()> &lado, qint64 *comandos, double *tempo) {
            if (caso.antes)
                caso.antes();
            const qint64 antes = comandos ? perguntas() : 0;
            t.start();
            const int linhas = lado();
            const qint64 ns = t.nsecsElapsed();
            if (comandos)
                *comandos = perguntas() - antes - 1;
            if (caso.depois)
                caso.depois();
            if (tempo)
                *tempo = ns / 1e6;
            return linhas;
        };
        // Warm-up, then the statement count of one call of each.
        double aquecimento = 0, aquecimentoPuro = 0;
        // These two times only set the number of repetitions and do not enter the medians.
        // Warm-ups of 4000 and 1000 ms allow 30000 / 5000 = 6 turns; 500 and 250 ms allow 40, cut
        // to the ceiling. Below 1 ms in all, the sum counts as 1, which avoids dividing by zero.
        chamar(caso.funcao, nullptr, &aquecimento);
        chamar(puro, nullptr, &aquecimentoPuro);
        // Slow cases get fewer repetitions: about half a minute each at most.
        const int vezes = caso.vezes > 0
            ? caso.vezes
            : qBound(3, int(30000 / qMax(1.0, aquecimento + aquecimentoPuro)), repeticoes);
        f.linhas = chamar(caso.funcao, &f.comandos, nullptr);
        p.linhas = chamar(puro, &p.comandos, nullptr);

        QVector<double> tf, tp;
        // The two sides take turns, so that a slow spell of the machine or server weighs on both
        // and disturbs the ratio less.
        for (int i = 0; i < vezes; ++i) {
            double tempo = 0;
            chamar(caso.funcao, nullptr, &tempo);
            tf << tempo;
            chamar(puro, nullptr, &tempo);
            tp << tempo;
        }
        f.mediana = percentil(tf, 0.5);
        f.p95 = percentil(tf, 0.95);
        p.mediana = percentil(tp, 0.5);
        p.p95 = percentil(tp, 0.95);
        // Above 1 the function is slower than plain SQL: 12 ms against 8 ms gives 1.50. A plain
        // median of 0 gives 0 instead of a division by zero.
        const double razao = p.mediana > 0 ? f.mediana / p.mediana : 0;
        saida << "| " << caso.nome << " | " << vezes << " | " << f.linhas << " | " << ms(f.mediana) << " | " << ms(f.p95)
              << " | " << f.comandos << " | " << ms(p.mediana) << " | " << ms(p.p95) << " | "
              << p.comandos << " | " << QString::number(razao, 'f', 2) << " |\n";
        saida.flush();
    }
    return 0;
}
