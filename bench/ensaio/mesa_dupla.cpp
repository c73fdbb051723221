// Two stations on one table, each from its own sales screen's table list:
// one prints the bill ("Imprimir Conta") while the other takes a partial
// payment ("Pagamento Parcial") and then closes the bill. Station B opens
// each table and names it in a file of the run's folder; both wait for each
// other there, then act after a delay of their own that differs per table,
// so that the print falls before, between and after the other's writes.

#include "rodadas.h"

#include "support/vendateste.h"

#include <QTest>

namespace {

QString sinal(const EstacaoEnsaio &e, int mesa, const QString &quem)
{
    return QStringLiteral("%1/mesa2_%2%3").arg(e.comum).arg(mesa).arg(quem);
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

} // namespace

void mesaDupla(EstacaoEnsaio &e, bool imprime, int quantas)
{
    const int limite = 180000;
    for (int mesa = 1; mesa <= quantas && e.duracao.elapsed() < e.limiteMs; ++mesa) {
        int pedido = 0;
        if (imprime) {
            pedido = esperarSinal(sinal(e, mesa, QString()), limite).toInt();
        } else {
            const QString marca = QStringLiteral("ensaio mesa2 %1").arg(mesa);
            for (int vez = 0; pedido <= 0 && vez < 120; ++vez) {
                pedido = abrirMesa(marca, 300 + mesa);
                if (pedido <= 0)
                    QTest::qWait(1000);
            }
            if (pedido > 0)
                escreverSinal(sinal(e, mesa, QString()), QString::number(pedido));
        }
        if (pedido <= 0) {
            e.log->linha(QStringLiteral("MESA2 %1 sem-mesa").arg(mesa));
            return;
        }
        // Both at the table, then each after its own delay.
        escreverSinal(sinal(e, mesa, imprime ? QStringLiteral(".a") : QStringLiteral(".b")), e.host);
        if (esperarSinal(sinal(e, mesa, imprime ? QStringLiteral(".b") : QStringLiteral(".a")), limite).isNull()) {
            e.log->linha(QStringLiteral("MESA2 %1 sem-outra-estacao").arg(mesa));
            return;
        }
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
            // The rest of the bill: taken when the dialog closed without a
            // box; pressed again after a refusal.
            for (int vez = 1; vez <= 3; ++vez) {
                const int antes = e.respostas->textos.size();
                acao(e, QStringLiteral("FECHA"), mesa, pedido, Respondedor::Acao::Fechar,
                     {QStringLiteral("100")}, 0);
                if (e.respostas->ultimoTotal.isEmpty())   // not listed: nothing to close
                    break;
                if (e.respostas->textos.size() == antes) {
                    e.dinheiro += qMax<qint64>(0, centavosDoTexto(e.respostas->ultimoTotal));
                    break;
                }
                QTest::qWait(1000);
            }
        }
        // Both done before the next table.
        escreverSinal(sinal(e, mesa, imprime ? QStringLiteral(".fa") : QStringLiteral(".fb")), e.host);
        esperarSinal(sinal(e, mesa, imprime ? QStringLiteral(".fb") : QStringLiteral(".fa")), limite);
        e.log->linha(QStringLiteral("MESA2 %1 pedido=%2 %3").arg(mesa).arg(pedido).arg(estadoMesa(pedido)));
    }
}
