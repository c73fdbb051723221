// Two stations on one table, each from its own sales screen's table list:
// one prints the bill ("Imprimir Conta") while the other takes a partial
// payment ("Pagamento Parcial") and then closes the bill. Station B opens
// each table and names it in a file of the run's folder; both wait for each
// other there, then act after a delay of their own that differs per table,
// so that the print falls before, between and after the other's writes.

#include "rodadas.h"

#include "board/juncaomesas.h"
#include "data/queryutility_cart.h"
#include "data/conexao.h"
#include "data/queryutility_config.h"
#include "sales/gravacaopedido.h"
#include "support/gravacaopedidoteste.h"
#include "support/vendateste.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

QString sinal(const EstacaoEnsaio &e, int mesa, const QString &quem,
             const QString &rodada = QStringLiteral("mesa2_"))
{
    return QStringLiteral("%1/%2%3%4").arg(e.comum, rodada).arg(mesa).arg(quem);
}

// The table's order as the server holds it: status, total, discount, service
// and the payments' sum and count.
QString estadoMesa(int pedido)
{
    const QVariant v = valorSql(
        QStringLiteral("select concat('status=', p.status, ' total=', p.total, ' desconto=', p.desconto,"
                       " ' servico=', p.servico, ' pagos=', coalesce(sum(f.valor), 0), ' pagamentos=',"
                       " count(f.id_formapagto)) from pedido p left join formapagto f on"
                       " f.id_pedido=p.id_pedido where p.id_pedido=%1 group by p.id_pedido")
            .arg(pedido));
    return v.isValid() ? v.toString() : QStringLiteral("sem-leitura");
}

// One gesture at the table's bill; what the table list says after it.
QString acao(EstacaoEnsaio &e, const QString &nome, int mesa, int pedido, Respondedor::Acao a,
             const QStringList &teclas, int atraso)
{
    const MarcaRodada rodada(e);
    e.respostas->acao = a;
    e.respostas->atrasoMs = atraso;
    e.respostas->teclar(teclas);
    e.respostas->ultimoTotal.clear();
    const QString resultado = abrirContaNaTela(e, pedido, QStringLiteral("fechada"), QStringLiteral("aberta"));
    e.respostas->acao = Respondedor::Acao::Fechar;
    e.respostas->atrasoMs = 0;
    e.log->linha(QStringLiteral("%1 %2 %3 pedido=%4 total=%5 atraso=%6 ms=%7 pausa=%8 depois: %9 caixas=%10")
                     .arg(nome)
                     .arg(mesa)
                     .arg(resultado)
                     .arg(pedido)
                     .arg(e.respostas->ultimoTotal)
                     .arg(atraso)
                     .arg(rodada.ms())
                     .arg(e.pausas->trecho())
                     .arg(estadoMesa(pedido), rodada.caixas()));
    return resultado;
}

// The rest of the bill in cash: taken when the dialog closed without a box;
// pressed again after a refusal (three times at most).
void fecharEmDinheiro(EstacaoEnsaio &e, int mesa, int pedido)
{
    for (int vez = 1; vez <= 3; ++vez) {
        const int antes = e.respostas->textos.size();
        acao(e, QStringLiteral("FECHA"), mesa, pedido, Respondedor::Acao::Fechar,
             {QStringLiteral("100")}, 0);
        if (e.respostas->ultimoTotal.isEmpty())   // not listed: nothing to close
            return;
        if (e.respostas->textos.size() == antes) {
            e.dinheiro += qMax<qint64>(0, centavosDoTexto(e.respostas->ultimoTotal));
            return;
        }
        QTest::qWait(1000);
    }
}

// A waiter's launch of one drink (6.00) on the table, through the order save
// as the sales screen's table mode makes it; its result and failure.
class ServicosLancamento : public ServicosGravacao
{
public:
    bool aplicarPromocao(int) override { return true; }
    bool emitirCupom(int, const DadosVenda &, CupomEmitido *) override { return false; }
};

// A drink of 6.00 put in this station's cart, and the cart's lines as the
// screen hands them over; false when the cart could not be written.
bool bebidaNoCarrinho(EstacaoEnsaio &e, int vez, DadosVenda *d)
{
    QSqlQuery cart;
    cart.prepare(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                                " hostname, vendafrac) values (:u, 5, 1, '', :h, 6.00, :host, 1)"));
    cart.bindValue(QStringLiteral(":u"), e.usuario);
    cart.bindValue(QStringLiteral(":h"), QDateTime::currentSecsSinceEpoch() * 100 + vez);
    cart.bindValue(QStringLiteral(":host"), e.host);
    if (!cart.exec())
        return false;
    QSqlQueryModel modelo;
    QueryUtility::LerCart(e.host, &modelo);
    d->linhas = linhasDoCarrinho(modelo);
    return true;
}

QString lancar(EstacaoEnsaio &e, int idMesa, int numMesa, const QString &marca, int vez)
{
    DadosVenda d;
    if (!bebidaNoCarrinho(e, vez, &d))
        return QStringLiteral("sem-carrinho");
    d.tela = 2;
    d.idMesa = idMesa;
    d.numMesa = numMesa;
    d.numPessoas = 2;
    d.nomeComanda = marca;   // the table's name stays the run's marker
    d.valorItens = d.valorTotal = 6.00 * d.linhas.size();
    ServicosLancamento servicos;
    GravacaoPedido g(nullptr, d, &servicos);
    const GravacaoPedido::Resultado r = g.gravar();
    // A refused launch leaves its lines to no table here.
    if (r != GravacaoPedido::Gravado)
        executar(QStringLiteral("delete from cart where hostname='%1'").arg(e.host));
    return QStringLiteral("%1 falha=%2 linhas=%3").arg(int(r)).arg(int(g.falha())).arg(d.linhas.size());
}

// The waiter at the sales screen after a launch (ENSAIO_COMANDA=1): the
// table clicked in the list (its total checked against its lines), the line
// last launched clicked and its "Comanda" dialog opened and, `abertaMs`
// later, closed. What the
// screen then holds, or why it stopped.
QString comandaNaTela(EstacaoEnsaio &e, int idPedido, int abertaMs)
{
    VendaTeste *v = e.venda;
    QMetaObject::invokeMethod(v, "on_pushButton_lermesas_clicked");
    auto *vista = v->findChild<QTableView *>(QStringLiteral("tableView_mesas"));
    QAbstractItemModel *modelo = vista ? vista->model() : nullptr;
    int linha = -1;
    for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
        if (modelo->index(i, 4).data().toInt() == idPedido)
            linha = i;
    }
    if (linha < 0)
        return QStringLiteral("nao-listada");
    const QModelIndex indice = modelo->index(linha, 1);
    vista->selectionModel()->select(indice, QItemSelectionModel::ClearAndSelect);
    QMetaObject::invokeMethod(v, "on_tableView_mesas_clicked", Q_ARG(QModelIndex, indice));
    const int ultima = v->modelItensMesa->rowCount() - 1;
    if (ultima < 0)
        return QStringLiteral("sem-linhas");
    QMetaObject::invokeMethod(v, "on_tableWidget_mesadetalhe_clicked",
                              Q_ARG(QModelIndex, v->modelItensMesa->index(ultima, 0)));
    const int comanda = v->comandaSel;
    int fechadas = 0;
    // Left open a while: the other station's closing may come meanwhile.
    e.respostas->outro = [&fechadas, abertaMs](QWidget *w) {
        if (!w->inherits("Comanda"))
            return false;
        ++fechadas;
        QTimer::singleShot(abertaMs, w, &QWidget::close);
        return true;
    };
    QMetaObject::invokeMethod(v, "on_pushButton_comanda_clicked");
    e.respostas->outro = nullptr;
    return QStringLiteral("comanda=%1 aberta=%2 lista=%3")
        .arg(comanda)
        .arg(fechadas)
        .arg(v->modelItensMesa->rowCount());
}

// The order's lines against its total, and its payments.
QString linhasMesa(int pedido)
{
    const QVariant v = valorSql(
        QStringLiteral("select concat('linhas=', coalesce(sum(preco*qtde/fracao), 0)) from"
                       " pedido_detalhe where id_pedido=%1").arg(pedido));
    return v.isValid() ? v.toString() : QStringLiteral("sem-leitura");
}

// Both stations at table `mesa` of the round named `nome` ("mesa2"): the
// other station (`primeira` false) opens it, table base + mesa, and hands its
// order over; then each waits for the other. The order's id, or 0 (logged).
int encontrarNaMesa(EstacaoEnsaio &e, int mesa, bool primeira, const QString &nome, int base)
{
    const int limite = 180000;
    const QString rodada = nome + QLatin1Char('_');
    const QString rotulo = nome.toUpper();
    int pedido = 0;
    if (primeira) {
        pedido = esperarSinal(sinal(e, mesa, QString(), rodada), limite).toInt();
    } else {
        const QString marca = QStringLiteral("ensaio %1 %2").arg(nome).arg(mesa);
        for (int vez = 0; pedido <= 0 && vez < 120; ++vez) {
            pedido = abrirMesa(marca, base + mesa);
            if (pedido <= 0)
                QTest::qWait(1000);
        }
        if (pedido > 0)
            escreverSinal(sinal(e, mesa, QString(), rodada), QString::number(pedido));
    }
    if (pedido <= 0) {
        e.log->linha(QStringLiteral("%1 %2 sem-mesa").arg(rotulo).arg(mesa));
        return 0;
    }
    escreverSinal(sinal(e, mesa, primeira ? QStringLiteral(".a") : QStringLiteral(".b"), rodada), e.host);
    if (esperarSinal(sinal(e, mesa, primeira ? QStringLiteral(".b") : QStringLiteral(".a"), rodada), limite)
            .isNull()) {
        e.log->linha(QStringLiteral("%1 %2 sem-outra-estacao").arg(rotulo).arg(mesa));
        return 0;
    }
    return pedido;
}

} // namespace

void mesaLancada(EstacaoEnsaio &e, bool fecha, int quantas)
{
    const int limite = 180000;
    const QString rodada = QStringLiteral("mesa3_");
    for (int mesa = 1; mesa <= quantas && e.duracao.elapsed() < e.limiteMs; ++mesa) {
        const int pedido = encontrarNaMesa(e, mesa, fecha, QStringLiteral("mesa3"), 400);
        if (pedido == 0)
            return;
        if (fecha) {
            // The bill closed in cash after a delay of its own, pressed again
            // after a refusal.
            QTest::qWait((mesa * 733) % 2000);
            for (int vez = 1; vez <= 5; ++vez) {
                const int antes = e.respostas->textos.size();
                acao(e, QStringLiteral("FECHA"), mesa, pedido, Respondedor::Acao::Fechar,
                     {QStringLiteral("100")}, 0);
                if (e.respostas->ultimoTotal.isEmpty())
                    break;
                if (e.respostas->textos.size() == antes) {
                    e.dinheiro += qMax<qint64>(0, centavosDoTexto(e.respostas->ultimoTotal));
                    break;
                }
                QTest::qWait(500);
            }
            escreverSinal(sinal(e, mesa, QStringLiteral(".fa"), rodada), e.host);
        } else {
            const int idMesa =
                valorSql(QStringLiteral("select id_mesa from pedido where id_pedido=%1").arg(pedido)).toInt();
            const bool comandas = qEnvironmentVariableIntValue("ENSAIO_COMANDA") == 1;
            // Launches until the other station is done with the bill.
            for (int vez = 1; vez <= 60 && !QFile::exists(sinal(e, mesa, QStringLiteral(".fa"), rodada)); ++vez) {
                const MarcaRodada marca(e);
                const QString r =
                    lancar(e, idMesa, 400 + mesa, QStringLiteral("ensaio mesa3 %1").arg(mesa), vez);
                e.log->linha(QStringLiteral("LANCA %1 %2 %3 ms=%4 %5").arg(mesa).arg(vez).arg(r).arg(marca.ms())
                                 .arg(estadoMesa(pedido)));
                if (comandas) {
                    const MarcaRodada tela(e);
                    const QString c = comandaNaTela(e, pedido, (mesa * 211 + vez * 97) % 700);
                    e.log->linha(QStringLiteral("COMANDA %1 %2 %3 ms=%4 %5 caixas=%6")
                                     .arg(mesa)
                                     .arg(vez)
                                     .arg(c)
                                     .arg(tela.ms())
                                     .arg(estadoMesa(pedido), tela.caixas()));
                }
                QTest::qWait(100 + (mesa * 137 + vez * 61) % 300);
            }
            esperarSinal(sinal(e, mesa, QStringLiteral(".fa"), rodada), limite);
        }
        e.log->linha(QStringLiteral("MESA3 %1 pedido=%2 %3 %4")
                         .arg(mesa)
                         .arg(pedido)
                         .arg(estadoMesa(pedido), linhasMesa(pedido)));
    }
}

void mesaDupla(EstacaoEnsaio &e, bool imprime, int quantas)
{
    const int limite = 180000;
    for (int mesa = 1; mesa <= quantas && e.duracao.elapsed() < e.limiteMs; ++mesa) {
        const int pedido = encontrarNaMesa(e, mesa, imprime, QStringLiteral("mesa2"), 300);
        if (pedido == 0)
            return;
        if (imprime) {
            acao(e, QStringLiteral("CONTA"), mesa, pedido, Respondedor::Acao::ImprimirConta, {QStringLiteral("100")},
                 (mesa * 733) % 2500);
        } else {
            // The partial payment counts as taken when no box said otherwise.
            const int ditos = e.respostas->textos.size();
            acao(e, QStringLiteral("PARCIAL"), mesa, pedido, Respondedor::Acao::Parcial,
                 {QStringLiteral("100"), QStringLiteral("5")}, (mesa * 397) % 1200);
            if (e.respostas->textos.size() == ditos)
                e.dinheiro += 500;
            fecharEmDinheiro(e, mesa, pedido);
        }
        // Both done before the next table.
        escreverSinal(sinal(e, mesa, imprime ? QStringLiteral(".fa") : QStringLiteral(".fb")), e.host);
        esperarSinal(sinal(e, mesa, imprime ? QStringLiteral(".fb") : QStringLiteral(".fa")), limite);
        e.log->linha(QStringLiteral("MESA2 %1 pedido=%2 %3").arg(mesa).arg(pedido).arg(estadoMesa(pedido)));
    }
}

void mesaCortada(EstacaoEnsaio &e, bool primeira, int quantas)
{
    const int limite = 180000;
    const QString rodada = QStringLiteral("mesa4_");
    for (int mesa = 1; mesa <= quantas && e.duracao.elapsed() < e.limiteMs; ++mesa) {
        const int pedido = encontrarNaMesa(e, mesa, primeira, QStringLiteral("mesa4"), 500);
        if (pedido == 0)
            return;
        if (primeira) {
            // The kept statements emptied: the closing prepares its payment's
            // insert anew, so the cut armed by its text sees it.
            executar(QStringLiteral("set session sql_mode=@@session.sql_mode"));
            // ENSAIO_FECHA1_MS: the cashier presses "Fechar Conta" that long after the dialog opens.
            acao(e, QStringLiteral("FECHA1"), mesa, pedido, Respondedor::Acao::Fechar, {QStringLiteral("100")},
                 qEnvironmentVariableIntValue("ENSAIO_FECHA1_MS"));
            escreverSinal(sinal(e, mesa, QStringLiteral(".fa"), rodada), e.host);
        } else {
            // Once the other station's link was cut in the middle of its
            // closing (the runner writes corte_K), this one closes the same
            // bill, pressed again after a refusal, for 180 s at most.
            if (esperarSinal(QStringLiteral("%1/corte_%2").arg(e.comum).arg(mesa), limite).isNull()) {
                e.log->linha(QStringLiteral("MESA4 %1 sem-corte").arg(mesa));
            }
            QElapsedTimer desdeCorte;
            desdeCorte.start();
            QString r;
            int vezes = 0;
            while (desdeCorte.elapsed() < 180000) {
                ++vezes;
                const int antes = e.respostas->textos.size();
                r = acao(e, QStringLiteral("FECHA2"), mesa, pedido, Respondedor::Acao::Fechar,
                         {QStringLiteral("100")}, 0);
                e.log->linha(QStringLiteral("FECHA2 %1 vez=%2 +%3ms desde o corte resultado=%4 recusas=%5")
                                 .arg(mesa)
                                 .arg(vezes)
                                 .arg(desdeCorte.elapsed())
                                 .arg(r)
                                 .arg(e.respostas->textos.size() - antes));
                if (r != QLatin1String("aberta") && r != QLatin1String("sem-leitura"))
                    break;
                QTest::qWait(1000);
            }
            e.log->linha(QStringLiteral("MESA4 %1 segunda %2 em %3 ms (%4 vezes)")
                             .arg(mesa)
                             .arg(r)
                             .arg(desdeCorte.elapsed())
                             .arg(vezes));
            escreverSinal(sinal(e, mesa, QStringLiteral(".fb"), rodada), e.host);
        }
        esperarSinal(sinal(e, mesa, primeira ? QStringLiteral(".fb") : QStringLiteral(".fa"), rodada), limite);
        e.log->linha(QStringLiteral("MESA4 %1 pedido=%2 %3").arg(mesa).arg(pedido).arg(estadoMesa(pedido)));
    }
}

namespace {

// A counter sale of 6.00 to `cliente`, taking `cashback` off (paid the rest
// in cash), through the order save; its result and failure.
QString venderComCashback(EstacaoEnsaio &e, int cliente, double cashback, int vez)
{
    // One drink each time: a refused attempt's line may still be there.
    executar(QStringLiteral("delete from cart where hostname='%1'").arg(e.host));
    DadosVenda d;
    if (!bebidaNoCarrinho(e, vez, &d))
        return QStringLiteral("sem-carrinho");
    d.tela = 1;
    d.idCliente = cliente;
    d.modoPagto = 1;
    d.valorItens = d.valorTotal = 6.00 * d.linhas.size();
    d.cashback = d.desconto = cashback;
    d.numformapagto = 1;
    d.formapagtoValor = {d.valorTotal - cashback};
    d.formapagtoTroco = {10.0};
    d.formapagtoModo = {1};
    d.formapagtoBandeira = {0};
    d.formapagtoIdCaixa = {e.usuario};
    d.formapagtoData = {QDateTime::currentSecsSinceEpoch()};
    GravacaoTeste::ServicosTeste servicos;
    GravacaoPedido g(nullptr, d, &servicos);
    const GravacaoPedido::Resultado r = g.gravar();
    if (r != GravacaoPedido::Gravado)
        executar(QStringLiteral("delete from cart where hostname='%1'").arg(e.host));
    QString dito = r == GravacaoPedido::Gravado ? QString() : g.avisoCashback();
    if (r != GravacaoPedido::Gravado && dito.isEmpty())
        dito = Conexao::mensagemFalhaGravacao();
    return QStringLiteral("%1 falha=%2 pedido=%3 aviso=[%4]")
        .arg(int(r))
        .arg(int(g.falha()))
        .arg(g.idPedido())
        .arg(dito.replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// The customer's credits: spent and unspent, and the orders that took any off.
QString estadoCashback(int cliente)
{
    const QVariant v = valorSql(
        QStringLiteral("select concat('creditos=', count(*), ' gastos=', sum(dataUso<>0), ' livres=',"
                       " sum(dataUso=0), ' vendas-com-desconto=', (select count(*) from pedido p where"
                       " p.id_cliente=%1 and p.desconto>0)) from cashback where idCliente=%1 and idPedido>=9000")
            .arg(cliente));
    return v.isValid() ? v.toString() : QStringLiteral("sem-leitura");
}

} // namespace

void cashbackCortado(EstacaoEnsaio &e, bool primeira, int quantas)
{
    const int limite = 180000;
    const QString rodada = QStringLiteral("cash_");
    for (int k = 1; k <= quantas && e.duracao.elapsed() < e.limiteMs; ++k) {
        const int cliente = 800 + k;
        if (!primeira) {
            // The cashback on (30 days, 10 %), and the customer's credit of 3.00
            // from five days ago.
            bool ok = QueryUtility::GravarConfig(73, QStringLiteral("1"))
                      && QueryUtility::GravarConfig(74, QStringLiteral("30"))
                      && QueryUtility::GravarConfig(75, QStringLiteral("10"));
            ok = ok && executar(QStringLiteral("insert ignore into cliente (id_cliente, nome) values (%1, 'ensaio cash %2')")
                                    .arg(cliente).arg(k));
            ok = ok && executar(QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao, dataUso)"
                                               " values (%1, %2, 3.00, %3, 0)")
                                    .arg(cliente).arg(9000 + k)
                                    .arg(QDateTime::currentSecsSinceEpoch() - 5 * 86400));
            if (!ok) {
                e.log->linha(QStringLiteral("CASH %1 sem-credito").arg(k));
                return;
            }
            escreverSinal(sinal(e, k, QString(), rodada), QString::number(cliente));
        } else if (esperarSinal(sinal(e, k, QString(), rodada), limite).isNull()) {
            e.log->linha(QStringLiteral("CASH %1 sem-credito").arg(k));
            return;
        }
        escreverSinal(sinal(e, k, primeira ? QStringLiteral(".a") : QStringLiteral(".b"), rodada), e.host);
        if (esperarSinal(sinal(e, k, primeira ? QStringLiteral(".b") : QStringLiteral(".a"), rodada), limite).isNull()) {
            e.log->linha(QStringLiteral("CASH %1 sem-outra-estacao").arg(k));
            return;
        }
        if (primeira) {
            executar(QStringLiteral("set session sql_mode=@@session.sql_mode"));
            const MarcaRodada marca(e);
            const QString r = venderComCashback(e, cliente, 3.00, k);
            e.log->linha(QStringLiteral("CASH1 %1 %2 ms=%3 depois: %4 caixas=%5")
                             .arg(k).arg(r).arg(marca.ms()).arg(estadoCashback(cliente), marca.caixas()));
            escreverSinal(sinal(e, k, QStringLiteral(".fa"), rodada), e.host);
        } else {
            if (esperarSinal(QStringLiteral("%1/corte_%2").arg(e.comum).arg(k), limite).isNull())
                e.log->linha(QStringLiteral("CASH %1 sem-corte").arg(k));
            QElapsedTimer desdeCorte;
            desdeCorte.start();
            QString r;
            int vezes = 0;
            while (desdeCorte.elapsed() < 180000) {
                ++vezes;
                const MarcaRodada marca(e);
                r = venderComCashback(e, cliente, 3.00, 100 + vezes);
                e.log->linha(QStringLiteral("CASH2 %1 vez=%2 +%3ms desde o corte %4 ms=%5 depois: %6")
                                 .arg(k).arg(vezes).arg(desdeCorte.elapsed()).arg(r).arg(marca.ms())
                                 .arg(estadoCashback(cliente)));
                if (r.startsWith(QString::number(int(GravacaoPedido::Gravado)) + QLatin1Char(' ')))
                    break;
                // Spent elsewhere already: the sale would go without it.
                if (r.contains(QStringLiteral("falha=%1 ").arg(int(GravacaoPedido::CashbackUsado))))
                    break;
                QTest::qWait(1000);
            }
            e.log->linha(QStringLiteral("CASH %1 segunda %2 em %3 ms (%4 vezes)")
                             .arg(k).arg(r).arg(desdeCorte.elapsed()).arg(vezes));
            escreverSinal(sinal(e, k, QStringLiteral(".fb"), rodada), e.host);
        }
        esperarSinal(sinal(e, k, primeira ? QStringLiteral(".fb") : QStringLiteral(".fa"), rodada), limite);
        e.log->linha(QStringLiteral("CASH %1 cliente=%2 %3").arg(k).arg(cliente).arg(estadoCashback(cliente)));
    }
}

void mesaJuntada(EstacaoEnsaio &e, bool junta, int quantas)
{
    const int limite = 180000;
    const QString rodada = QStringLiteral("juntar_");
    for (int mesa = 1; mesa <= quantas && e.duracao.elapsed() < e.limiteMs; ++mesa) {
        // est2 opens both tables: K (600+K, the party's first) and 700+K.
        const int origem = encontrarNaMesa(e, mesa, junta, QStringLiteral("juntar"), 600);
        if (origem == 0)
            return;
        const QString marcaDestino = QStringLiteral("ensaio juntar %1 destino").arg(mesa);
        int destino = 0;
        if (junta) {
            destino = esperarSinal(sinal(e, mesa, QStringLiteral(".d"), rodada), limite).toInt();
        } else {
            for (int vez = 0; destino <= 0 && vez < 120; ++vez) {
                destino = abrirMesa(marcaDestino, 700 + mesa);
                if (destino <= 0)
                    QTest::qWait(1000);
            }
            escreverSinal(sinal(e, mesa, QStringLiteral(".d"), rodada), QString::number(destino));
        }
        if (destino <= 0) {
            e.log->linha(QStringLiteral("JUNTAR %1 sem-destino").arg(mesa));
            return;
        }
        if (junta) {
            // Once the party paid part at its table, it is joined into the
            // other and its bill closed there in cash.
            esperarSinal(sinal(e, mesa, QStringLiteral(".p"), rodada), limite);
            const int idOrigem =
                valorSql(QStringLiteral("select id_mesa from pedido where id_pedido=%1").arg(origem)).toInt();
            const int idDestino =
                valorSql(QStringLiteral("select id_mesa from pedido where id_pedido=%1").arg(destino)).toInt();
            const MarcaRodada marca(e);
            const ResultadoJuncao r = juntarMesas({idOrigem, idDestino});
            e.log->linha(QStringLiteral("JUNTA %1 estado=%2 ms=%3 texto=%4 origem: %5 destino: %6")
                             .arg(mesa)
                             .arg(int(r.estado))
                             .arg(marca.ms())
                             .arg(textoJuncao(r).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                  estadoMesa(origem), estadoMesa(destino)));
            escreverSinal(sinal(e, mesa, QStringLiteral(".j"), rodada), e.host);
            fecharEmDinheiro(e, mesa, destino);
        } else {
            const int ditos = e.respostas->textos.size();
            acao(e, QStringLiteral("PARCIAL"), mesa, origem, Respondedor::Acao::Parcial,
                 {QStringLiteral("100"), QStringLiteral("5")}, (mesa * 397) % 1200);
            if (e.respostas->textos.size() == ditos)
                e.dinheiro += 500;
            escreverSinal(sinal(e, mesa, QStringLiteral(".p"), rodada), e.host);
            // The party's old bill, opened before the join and closed after
            // it: refused, saying where its lines went.
            acao(e, QStringLiteral("FECHA-ORIGEM"), mesa, origem, Respondedor::Acao::Fechar,
                 {QStringLiteral("100")}, 2500);
            esperarSinal(sinal(e, mesa, QStringLiteral(".j"), rodada), limite);
        }
        escreverSinal(sinal(e, mesa, junta ? QStringLiteral(".fa") : QStringLiteral(".fb"), rodada), e.host);
        esperarSinal(sinal(e, mesa, junta ? QStringLiteral(".fb") : QStringLiteral(".fa"), rodada), limite);
        e.log->linha(QStringLiteral("JUNTAR %1 origem=%2 %3 destino=%4 %5")
                         .arg(mesa)
                         .arg(origem)
                         .arg(estadoMesa(origem))
                         .arg(destino)
                         .arg(estadoMesa(destino)));
    }
}
