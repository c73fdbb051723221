// One online order on two stations' incoming orders screens: caixa-1 accepts
// it, then caixa-2 presses "  Confirma  " on it from its list, still as it
// was before (never refreshed); before midnight, and placed before midnight
// but accepted after it (onto a table, or iFood's). The stations keep in step
// through files in the run's folder (aceite2_K_*); a last round leaves
// caixa-2's list to its own tick instead. Each round's clock is
// pinned at its moments (Relogio), both stations on the same script.

#include "rodadas.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_mesas.h"
#include "online/pedidoonline.h"
#include "support/satteste.h"
#include "support/servidorhttp.h"
#include "support/telapedidoonline.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

struct CasoAceite {
    const char *nome;
    const char *origem;
    QTime colocado;          // on DIA
    int diaA; QTime horaA;   // caixa-1's acceptance (days after DIA)
    int diaB; QTime horaB;   // caixa-2's press
    bool mesa;               // for table 5, opened at 00:01 of the day after
    bool esperar = false;    // caixa-2 does not press: its list's own tick drops the order
};

const CasoAceite kCasos[] = {
    {"antes-da-meia-noite", "PRATOLIVRE", QTime(23, 40), 0, QTime(23, 45), 0, QTime(23, 50), false},
    {"mesa-depois-da-meia-noite", "PRATOLIVRE", QTime(23, 58), 1, QTime(0, 5), 1, QTime(0, 10), true},
    {"ifood-depois-da-meia-noite", "IFOOD", QTime(23, 55), 1, QTime(0, 2), 1, QTime(0, 3), false},
    {"lista-segue", "PRATOLIVRE", QTime(23, 30), 0, QTime(23, 35), 0, QTime(23, 36), false, true},
};

const int kMesa = 5;

QDate dia(int n)
{
    const QDate d = QDate::fromString(qEnvironmentVariable("ENSAIO_DIA"), Qt::ISODate);
    return (d.isValid() ? d : QDate(2026, 12, 14)).addDays(n);
}

void fixar(int n, const QTime &hora)
{
    Relogio::fixar(QDateTime(dia(n), hora));
}

// "orders/sales/payments" of a day, as the sales analysis reads them.
QString figurasDia(int n)
{
    const QueryUtility::PeriodoAnalise p = QueryUtility::periodoAnalise(dia(n), dia(n));
    const QueryUtility::TotaisAnalise t = QueryUtility::LerTotaisAnalise(p);
    bool ok = false;
    const double pagos = QueryUtility::LerPagamentosPeriodo(p, &ok);
    if (!t.lido || !ok)
        return QStringLiteral("nao-lido");
    return QStringLiteral("%1/%2/%3").arg(t.pedidos).arg(t.total, 0, 'f', 2).arg(pagos, 0, 'f', 2);
}

QString figuras()
{
    return QStringLiteral("dia0=%1 dia1=%2").arg(figurasDia(0), figurasDia(1));
}

// What an acceptance writes: status and taker, the payments' time and
// cashier, the drink's stock, the coupons standing (and all), print jobs.
QString rastro(int pedido)
{
    const QVariant v = valorSql(QStringLiteral(
        "select concat('status=', coalesce((select concat(p.status, ' entrada=', coalesce(u.username, p.id_entrada),"
        " ' aceite=', coalesce(from_unixtime(nullif(p.aceite, 0), '%d/%m %H:%i'), '-'), ' horario=',"
        " from_unixtime(p.horario, '%d/%m %H:%i'), ' total=', p.total) from pedido p left join usuario u on"
        " u.id_usuario=p.id_entrada where p.id_pedido=%1), 'apagado'),"
        " ' pagamentos=', coalesce((select group_concat(concat(valor, '@', from_unixtime(data, '%d/%m %H:%i'), '/',"
        " id_caixa)) from formapagto where id_pedido=%1), ''),"
        " ' estoque=', (select cast(quant as signed) from estoque where id_preco=5 and controle=1 order by"
        " id_estoque limit 1),"
        " ' cupons=', (select count(*) from sat_venda where pedido=%1 and status=1),"
        " '/', (select count(*) from sat_venda where pedido=%1),"
        " ' fila=', (select count(*) from fila_impressao where pedido=%1))").arg(pedido));
    return v.isValid() ? v.toString() : QStringLiteral("sem-leitura");
}

int estoque()
{
    return valorSql(QStringLiteral("select cast(quant as signed) from estoque where id_preco=5 and controle=1"
                                   " order by id_estoque limit 1")).toInt();
}

int cuponsValidos(int pedido)
{
    return valorSql(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(pedido)).toInt();
}

int emissoes(EstacaoEnsaio &e)
{
    return e.sat->roteiro().funcoes().count(QStringLiteral("EnviarDadosVenda"));
}

// The online service's stand-in of this station (PDV_ONLINE_URL), on its own
// loopback, accepting every status change.
ServidorHttp &servicoOnline()
{
    static ServidorHttp *s = [] {
        auto *n = new ServidorHttp(qApp);
        n->rota("PUT", "/orders/orderstatus", 200, R"({"status":true})");
        qputenv("PDV_ONLINE_URL", n->url().toUtf8());
        return n;
    }();
    return *s;
}

int avisosServico()
{
    return servicoOnline().pedidosEm("PUT", "/orders/orderstatus").size();
}

// The store's side, once, by caixa-1: the accepted online orders printed on
// each station's counter printer, the drink's stock controlled (10), table 5.
void prepararLoja()
{
    for (const QString &s : {
             QStringLiteral("delete from lugar_prt where cod_botao=10"),
             QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (10, 'caixa-1', 11),"
                            " (10, 'caixa-2', 12)"),
             QStringLiteral("delete from estoque where id_preco=5"),
             QStringLiteral("insert into estoque (id_preco, quant, controle) values (5, 10, 1)"),
             QStringLiteral("delete from defmesa where numero=%1").arg(kMesa),
             QStringLiteral("insert into defmesa (numero, nummesa, apelido) values (%1, '%1', '%1')").arg(kMesa)})
        executar(s);
}

void prepararEstacao(EstacaoEnsaio &e)
{
    servicoOnline();
    gIdPizzaria = 42;
    gControleCozinha = QStringLiteral("0");
    gNumVias = 1;
    // iFood's merchant API on the station's stand-in (marketplace.py): a token
    // valid for a day, no polling (the order is put in the store below).
    gIfoodAtivo = true;
    gVersaoApiIfood = QStringLiteral("4");
    gIfoodHost = gHostName;
    gIfoodClientId = QStringLiteral("ensaio");
    gIfoodToken = QStringLiteral("tk-ensaio");
    gIfoodTokenValidade = QDateTime(dia(7), QTime(0, 0));
    gIfoodRefreshValidade = QDateTime(dia(14), QTime(0, 0));
    e.log->linha(QStringLiteral("ACEITE2 estacao servico=%1 ifood=%2 sat=%3")
                     .arg(servicoOnline().url(), qEnvironmentVariable("PDV_IFOOD_URL")).arg(gSatAtivo));
}

// The waiting order as the import (or the iFood intake) leaves it: two drinks
// of 10.00, 20.00 paid in cash, its payment in no session yet.
bool colocarPedido(const CasoAceite &c, int id, const QString &externo)
{
    PedidoEspera p;
    p.id = id;
    p.origem = QLatin1String(c.origem);
    p.horario = Relogio::agoraSegundos();
    p.total = 20;
    p.correlationid = externo;
    p.cpf = QString();
    p.dadosUser = c.mesa ? QStringLiteral("{\"mesa\":%1}").arg(kMesa) : QStringLiteral("{\"mesa\":0}");
    p.linhas = {{5, 1}, {5, 1}};
    return inserirPedidoEspera(p)
           && executar(QStringLiteral("update pedido set pagamento=1 where id_pedido=%1").arg(id))
           && executar(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                                      " values (%1, 20, 1, 0, %2)").arg(id).arg(p.horario));
}

// Table 5 opened now by a waiter (one person), its order dated now.
int abrirMesaCinco()
{
    if (!QueryUtility::AbrirMesa(kMesa))
        return 0;
    const int idMesa = QueryUtility::LerIdMesaAberta(kMesa);
    const int conta = QueryUtility::LerPedidoMesa(idMesa);
    const qint64 agora = Relogio::agoraSegundos();
    executar(QStringLiteral("update mesa set abertura_mesa=%1, num_pessoas=1 where id_mesa=%2").arg(agora).arg(idMesa));
    executar(QStringLiteral("update pedido set horario=%1, limite=%1 where id_pedido=%2").arg(agora).arg(conta));
    return conta;
}

std::unique_ptr<PedidoOnline> abrirTela()
{
    std::unique_ptr<PedidoOnline> t(new PedidoOnline);
    t->setDados(nullptr, 0);
    t->show();
    QTest::qWait(200);
    return t;
}

QTableView *lista(PedidoOnline *t)
{
    return t->findChild<QTableView *>(QStringLiteral("tableView_incoming"));
}

// The order's row clicked, then "  Confirma  " (the screen's own enabling of
// it is what the cashier sees; pressed as she does). The boxes answered by
// the station's responder.
void confirmarNaTela(PedidoOnline *t, int id)
{
    if (t->selecao().id != id)
        clicarPedido(lista(t), id);
    auto *b = t->findChild<QPushButton *>(QStringLiteral("pushButton"));
    b->setEnabled(true);
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::qWait(300);
}

QString sinal(const EstacaoEnsaio &e, int k, const char *nome)
{
    return QStringLiteral("%1/aceite2_%2_%3").arg(e.comum).arg(k).arg(QLatin1String(nome));
}

// caixa-1: places the order, accepts it, waits for caixa-2's press, then
// checks the round (and closes table 5's bill in cash for its coupon).
bool primeira(EstacaoEnsaio &e, int k, const CasoAceite &c)
{
    const int id = 7000 + 10 * k;
    const QString externo = QStringLiteral("aceite2-%1").arg(k);
    if (k == 1)
        prepararLoja();
    fixar(0, c.colocado);
    if (QLatin1String(c.origem) == QLatin1String("IFOOD"))
        pedirAoMarketplace("POST", QStringLiteral("/ensaio/pedido?id=%1&evento=0").arg(externo));
    const bool colocado = colocarPedido(c, id, QLatin1String(c.origem) == QLatin1String("IFOOD")
                                                   ? externo : QString::number(id + 9000));
    const int estoqueAntes = estoque();
    const QString antes = figuras();
    e.log->linha(QStringLiteral("ACEITE2 %1 %2 colocado=%3 pedido=%4 %5 %6")
                     .arg(k).arg(QLatin1String(c.nome)).arg(colocado).arg(id).arg(antes, rastro(id)));
    int conta = 0;
    if (c.mesa) {
        fixar(1, QTime(0, 1));
        conta = abrirMesaCinco();
        e.log->linha(QStringLiteral("ACEITE2 %1 mesa %2 aberta conta=%3 %4").arg(k).arg(kMesa).arg(conta)
                         .arg(rastro(conta)));
    }
    escreverSinal(sinal(e, k, "pedido"), QString::number(id));
    auto tela = abrirTela();
    const bool listado = linhaDoPedido(lista(tela.get()), id) >= 0;
    if (esperarSinal(sinal(e, k, "lista2"), 60000).isNull()) {
        e.log->linha(QStringLiteral("ACEITE2 %1 FALHA caixa-2 não listou o pedido").arg(k));
        return false;
    }
    fixar(c.diaA, c.horaA);
    const MarcaRodada marca(e);
    const int sat0 = emissoes(e), servico0 = avisosServico();
    confirmarNaTela(tela.get(), id);
    const QString depoisDeA = figuras();
    const int estoqueA = estoque();
    const int cuponsA = cuponsValidos(id);
    e.log->linha(QStringLiteral("ACEITE2 %1 A listado=%2 agora=%3 emissoes=%4 servico=%5 %6 %7 caixas=%8")
                     .arg(k).arg(listado).arg(Relogio::agora().toString(QStringLiteral("dd/MM hh:mm")))
                     .arg(emissoes(e) - sat0).arg(avisosServico() - servico0)
                     .arg(depoisDeA, rastro(id), marca.caixas()));
    escreverSinal(sinal(e, k, "aceito"), depoisDeA);
    const QString fimB = esperarSinal(sinal(e, k, "fim"), 120000);
    const QString depoisDeB = figuras();
    e.log->linha(QStringLiteral("ACEITE2 %1 depois de B %2 %3 caixa-2: %4").arg(k).arg(depoisDeB, rastro(id), fimB));

    // The round's verdict: one acceptance's worth of everything.
    QStringList falhas;
    const bool antesDaMeiaNoite = c.diaA == 0;
    if (depoisDeB != depoisDeA)
        falhas << QStringLiteral("figuras mudaram com a segunda (%1 -> %2)").arg(depoisDeA, depoisDeB);
    if (!antesDaMeiaNoite && figurasDia(0) != antes.section(QLatin1Char(' '), 0, 0).mid(5))
        falhas << QStringLiteral("dia0 mudou (%1 -> %2)").arg(antes, depoisDeB);
    if (estoqueAntes - estoqueA != 2 || estoque() != estoqueA)
        falhas << QStringLiteral("estoque %1 -> %2 -> %3").arg(estoqueAntes).arg(estoqueA).arg(estoque());
    if (!c.mesa && (cuponsA != 1 || cuponsValidos(id) != 1))
        falhas << QStringLiteral("cupons do pedido %1 -> %2").arg(cuponsA).arg(cuponsValidos(id));
    if (!fimB.contains(QStringLiteral("emissoes=0 ")) || !fimB.contains(QStringLiteral("servico=0 "))
        || !fimB.contains(QStringLiteral("marketplace=0 ")))
        falhas << QStringLiteral("a segunda emitiu ou avisou");
    if (c.esperar ? !fimB.contains(QStringLiteral("saiu-da-lista=1"))
                  : !fimB.contains(c.mesa ? QStringLiteral("não está mais à espera")
                                          : QStringLiteral("já aceito por caio às %1")
                                                .arg(c.horaA.toString(QStringLiteral("hh:mm")))))
        falhas << QStringLiteral("a segunda não foi recusada com o que aconteceu");
    if (c.mesa) {
        // The table's bill closed in cash from the table list: its coupon.
        fixar(1, QTime(0, 20));
        Respondedor &r = *e.respostas;
        r.teclar({QStringLiteral("100")});
        const QString fechada = abrirContaNaTela(e, conta, QStringLiteral("fechada"), QStringLiteral("aberta"));
        r.teclar({QStringLiteral("100")});
        e.log->linha(QStringLiteral("ACEITE2 %1 conta da mesa %2 %3 total-tela=%4 %5 %6").arg(k).arg(conta)
                         .arg(fechada, r.ultimoTotal, rastro(conta), figuras()));
        if (cuponsValidos(conta) != 1 || cuponsValidos(id) != 0)
            falhas << QStringLiteral("cupons da mesa %1, do pedido %2").arg(cuponsValidos(conta)).arg(cuponsValidos(id));
        if (figurasDia(0) != antes.section(QLatin1Char(' '), 0, 0).mid(5))
            falhas << QStringLiteral("dia0 mudou com a conta da mesa");
    }
    e.log->linha(QStringLiteral("ACEITE2 %1 %2 => %3").arg(k).arg(QLatin1String(c.nome),
                 falhas.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FALHA: ") + falhas.join(QStringLiteral("; "))));
    Relogio::liberar();
    return falhas.isEmpty();
}

// caixa-2: its screen open on the order, chosen, then "  Confirma  " pressed
// once caixa-1 accepted it, the list still as it was.
bool segunda(EstacaoEnsaio &e, int k, const CasoAceite &c)
{
    const int id = esperarSinal(sinal(e, k, "pedido"), 120000).toInt();
    if (id == 0)
        return false;
    fixar(c.diaA, c.horaA.addSecs(-60));
    auto tela = abrirTela();
    clicarPedido(lista(tela.get()), id);
    const bool escolhido = tela->selecao().id == id;
    escreverSinal(sinal(e, k, "lista2"), QString::number(escolhido));
    if (esperarSinal(sinal(e, k, "aceito"), 120000).isNull())
        return false;
    fixar(c.diaB, c.horaB);
    const bool velha = linhaDoPedido(lista(tela.get()), id) >= 0 && tela->selecao().id == id;
    const QString antes = figuras();
    const int sat0 = emissoes(e), servico0 = avisosServico();
    const QJsonObject mkt0 = pedirAoMarketplace("GET", QStringLiteral("/ensaio/pedido?id=aceite2-%1").arg(k));
    const MarcaRodada marca(e);
    if (c.esperar) {
        // Nothing pressed: the screen's own tick (15 s) reads the list again.
        QElapsedTimer espera;
        espera.start();
        while (espera.elapsed() < 30000 && linhaDoPedido(lista(tela.get()), id) >= 0)
            QTest::qWait(200);
        const QString linha = QStringLiteral("lista-velha=%1 saiu-da-lista=%2 em=%3ms escolhido-depois=%4 emissoes=%5"
                                             " servico=%6 marketplace=0 caixas=%7")
                                  .arg(velha).arg(linhaDoPedido(lista(tela.get()), id) < 0).arg(espera.elapsed())
                                  .arg(tela->selecao().id).arg(emissoes(e) - sat0).arg(avisosServico() - servico0)
                                  .arg(marca.caixas());
        e.log->linha(QStringLiteral("ACEITE2 %1 B %2").arg(k).arg(linha));
        escreverSinal(sinal(e, k, "fim"), linha);
        Relogio::liberar();
        return linhaDoPedido(lista(tela.get()), id) < 0;
    }
    confirmarNaTela(tela.get(), id);
    const QJsonObject mkt = pedirAoMarketplace("GET", QStringLiteral("/ensaio/pedido?id=aceite2-%1").arg(k));
    const QString linha =
        QStringLiteral("escolhido=%1 lista-velha=%2 emissoes=%3 servico=%4 marketplace=%5 antes: %6 depois: %7"
                       " ainda-listado=%8 %9 caixas=%10")
            .arg(escolhido).arg(velha).arg(emissoes(e) - sat0).arg(avisosServico() - servico0)
            .arg(mkt.value(QLatin1String("aceites")).toInt() - mkt0.value(QLatin1String("aceites")).toInt())
            .arg(antes, figuras())
            .arg(linhaDoPedido(lista(tela.get()), id) >= 0)
            .arg(rastro(id), marca.caixas());
    e.log->linha(QStringLiteral("ACEITE2 %1 B %2").arg(k).arg(linha));
    escreverSinal(sinal(e, k, "fim"), linha);
    Relogio::liberar();
    return marca.ditos().size() == 1;
}

} // namespace

bool rodadaAceite2(EstacaoEnsaio &e, int numero)
{
    const int n = int(sizeof(kCasos) / sizeof(kCasos[0]));
    if (numero > n)
        return false;
    if (numero == 1)
        prepararEstacao(e);
    const CasoAceite &c = kCasos[numero - 1];
    return e.usuario == 3 ? primeira(e, numero, c) : segunda(e, numero, c);
}
