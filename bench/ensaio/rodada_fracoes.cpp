// A table of pizzas in halves and thirds at awkward prices, the store's
// service fee at 12 %: launched through the order save as the sales screen's
// table mode makes it, closed in cash with a discount through the bill-closing
// dialog from the table list, its receipt and coupon printed. Then what the
// dialog showed, what the printer got and what the rows hold, side by side.

#include "rodadas.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/valorlinhas.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_leiturapedidos.h"
#include "orders/itenspedido.h"
#include "sales/gravacaopedido.h"
#include "support/gravacaopedidoteste.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTest>

namespace {

// One part of a pizza: the menu item and its price. The price stays decimal text because it is
// pasted into the insert as it stands, so no binary rounding touches it before the database reads
// it.
struct Sabor {
    int cardapio;
    const char *preco;
};

// Each round's pizzas: the flavours of one pizza share its entry time.
const QList<QList<Sabor>> kPizzas[] = {
    {{{1, "43.38"}, {2, "33.33"}, {3, "40.23"}}, {{1, "16.95"}, {2, "10.05"}}},
    {{{1, "10.05"}, {1, "10.05"}, {1, "10.05"}}, {{2, "43.38"}, {2, "43.38"}}, {{1, "66.66"}, {2, "16.95"}, {3, "33.33"}}},
    {{{3, "40.23"}, {3, "40.23"}}, {{1, "33.33"}, {2, "33.33"}, {3, "33.33"}}, {{2, "16.95"}, {1, "43.38"}}},
};

// The text of a label found by name, its runs of whitespace made single spaces. "-" when the
// window has no such label, so the log tells an absent label from an empty one.
QString rotulo(QWidget *w, const char *nome)
{
    auto *l = w->findChild<QLabel *>(QLatin1String(nome));
    return l ? l->text().simplified() : QStringLiteral("-");
}

// The pizzas in this station's cart, then launched on the table through the
// order save; its result.
QString lancarPizzas(EstacaoEnsaio &e, int idMesa, int numMesa, const QString &marca, int k)
{
    // The entry time counts in hundredths, which leaves room to number the pizzas inside one
    // second: at second 1000 the base is 100000, the first pizza's lines get 100001 and the
    // second's 100002. The shared value is what keeps the parts of one pizza together.
    const qint64 base = QDateTime::currentSecsSinceEpoch() * 100;
    int g = 0;
    // Rounds count from 1, so round 4 takes the first set again. The 3 has to follow the number of
    // sets in kPizzas.
    for (const QList<Sabor> &pizza : kPizzas[(k - 1) % 3]) {
        ++g;
        // One row for each part, a repeated flavour included: the pizza of three equal parts at
        // 10.05 writes three rows. Each has quantity 1 and the pizza's number of parts in
        // vendafrac, here 3.
        for (const Sabor &s : pizza)
            executar(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname,"
                                    " vendafrac) values (%1, %2, 1, '', %3, %4, '%5', %6)")
                         .arg(e.usuario).arg(s.cardapio).arg(base + g).arg(QLatin1String(s.preco), e.host)
                         .arg(pizza.size()));
    }
    // The lines saved are those read back from the cart by host name, not the constants above, so
    // the reading of the cart is part of what the round tries.
    QSqlQueryModel modelo;
    QueryUtility::LerCart(e.host, &modelo);
    DadosVenda d;
    d.linhas = linhasDoCarrinho(modelo);
    // The cart's total as the screen counts it.
    QVector<LinhaPreco> linhas;
    // One entry for each line, in the same order: the loop below pairs the two lists by index.
    const QVector<int> fracoes = fracoesLinhas(d.linhas);
    for (int i = 0; i < d.linhas.size(); ++i)
        linhas << LinhaPreco{d.linhas.at(i).tipomenu, d.linhas.at(i).hora, d.linhas.at(i).qde, fracoes.at(i),
                             d.linhas.at(i).preco};
    d.tela = 2;
    d.idMesa = idMesa;
    d.numMesa = numMesa;
    d.numPessoas = 2;
    d.nomeComanda = marca;
    // Both totals are the items alone. The fee and the discount enter only later, at the
    // bill-closing dialog.
    d.valorItens = d.valorTotal = deCentavos(centavosTotalLinhas(linhas, (gLojaConfig & 0x2) != 0));
    // Declared ahead of the save, which is handed its address, so that it is destroyed after it.
    GravacaoTeste::ServicosTeste servicos;
    GravacaoPedido gravacao(nullptr, d, &servicos);
    const GravacaoPedido::Resultado r = gravacao.gravar();
    // The cart is read by host name, so lines left by a save that did not go through would join
    // the next round's pizzas and spoil its figures.
    if (r != GravacaoPedido::Gravado)
        executar(QStringLiteral("delete from cart where hostname='%1'").arg(e.host));
    return QStringLiteral("lancamento=%1 linhas=%2 itens=%3").arg(int(r)).arg(d.linhas.size()).arg(d.valorItens, 0, 'f', 2);
}

// What each capture file of the station grew by since `tamanhos`, the
// printer's codes taken out: one text line per printed line.
QStringList papelDesde(const EstacaoEnsaio &e, const QHash<QString, qint64> &tamanhos)
{
    QStringList linhas;
    const QDir dir(e.pasta + QStringLiteral("/captura"));
    for (const QString &nome : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A file that was not there when the sizes were taken gives 0 and is read from its start.
        f.seek(tamanhos.value(nome));
        // The printer's codes carry NULs: the whole of it, not up to the first.
        const QByteArray dados = f.readAll();
        // Latin-1 turns each byte into the one character of the same value, which lets the
        // patterns below name printer codes by their byte values.
        QString texto = QString::fromLatin1(dados.constData(), dados.size());
        // ESC goes with its command letter and one parameter byte below 0x40; GS goes with up to
        // three bytes, but stops at a line end so that two printed lines are not joined. ESC, "a",
        // 0x01 before "Total" leaves "Total".
        texto.remove(QRegularExpression(QStringLiteral("\\x1b[@iEa!pM]?[\\x00-\\x3f]?|\\x1d[^\\r\\n]{0,3}")));
        for (const QString &l : texto.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
            // Whitespace is made plain first: a tab becomes a space there, while the filter after
            // it would delete the tab and run two words together.
            const QString s = l.simplified().remove(QRegularExpression(QStringLiteral("[^\\x20-\\x7e\\xa0-\\xff]")));
            if (!s.isEmpty())
                linhas << nome + QStringLiteral(": ") + s;
        }
    }
    return linhas;
}

// Taken before anything is printed: papelDesde uses these sizes as the offsets where the new paper
// begins, matched by file name in the same folder.
QHash<QString, qint64> tamanhosCaptura(const EstacaoEnsaio &e)
{
    QHash<QString, qint64> t;
    const QDir dir(e.pasta + QStringLiteral("/captura"));
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files))
        t.insert(f.fileName(), f.size());
    return t;
}

// The last amount after `chave` on the paper, in cents (-1: none).
qint64 noPapel(const QStringList &papel, const QString &chave)
{
    qint64 v = -1;
    // The key is escaped because "R$" holds a pattern character. Only characters that are neither
    // digit nor minus may stand between key and amount, so "Total: R$   45,90" gives 4590, and a
    // line with no amount in that form is passed over.
    const QRegularExpression re(QRegularExpression::escape(chave) + QStringLiteral("[^0-9-]*(-?[0-9]+[.,][0-9]{2})"));
    for (const QString &l : papel) {
        const QRegularExpressionMatch m = re.match(l);
        if (m.hasMatch())
            v = centavosDoTexto(m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')));
    }
    return v;
}

// An amount from the database in cents, -1 when nothing was read. It rounds to the nearest cent
// because a product in binary can fall just short: 0.29 * 100 is 28.999..., which cutting would
// make 28.
qint64 centavosSql(const QString &sql)
{
    const QVariant v = valorSql(sql);
    return v.isValid() ? qRound64(v.toDouble() * 100) : -1;
}

// Cents as text for the log, 1695 as "16.95". Any negative amount shows as "?", since -1 stands
// for a figure that was not found.
QString reais(qint64 c)
{
    return c < 0 ? QStringLiteral("?") : QString::number(c / 100.0, 'f', 2);
}

} // namespace

// Runs one table from opening to closing and compares each figure in whole cents, with no
// tolerance. The same bill goes through the dialog twice, to print it and then to close it, and
// the order's rows are read only after both. True when no comparison failed.
bool rodadaFracoes(EstacaoEnsaio &e, int numero)
{
    const MarcaRodada marca(e);
    executar(QStringLiteral("update loja set taxa_servico=12"));
    // A number range for each station: round 2 is table 812 for user 3 and 822 for the other. The
    // ranges stay apart for ten rounds.
    const int num = 800 + 10 * (e.usuario == 3 ? 1 : 2) + numero;
    const QString nome = QStringLiteral("ensaio fracoes %1 %2").arg(e.host).arg(numero);
    const int pedido = abrirMesa(nome, num);
    const int idMesa = valorSql(QStringLiteral("select id_mesa from pedido where id_pedido=%1").arg(pedido)).toInt();
    const QString lancado = lancarPizzas(e, idMesa, num, nome, numero);

    // The bill opened from the table list, 10 % off (the manager's password),
    // the dialog's figures read before the press: first "Imprimir Conta",
    // then the closing in cash with the coupon ticked. The paper of each once
    // the queue printed the order's jobs.
    Respondedor &r = *e.respostas;
    QString tela;
    r.marcarCupom = true;
    // Runs in both passes of the dialog. The discount is pressed first and given 300 ms, so the
    // labels read afterwards already count it; the text is cleared so that it holds one pass only.
    r.antesDeFechar = [&tela](QWidget *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_desconto")), Qt::LeftButton);
        QTest::qWait(300);
        tela.clear();
        // Cutting six characters drops "label_", so label_valor is written as " valor=[...]". The
        // comparisons further down look for exactly this form.
        for (const char *n : {"label_valor", "label_servico", "label_taxadesconto", "label_desconto",
                              "label_total", "label_totalpagar", "label_troco"})
            tela += QStringLiteral(" %1=[%2]").arg(QString::fromLatin1(n).mid(6), rotulo(w, n));
    };
    // One pass through the dialog. The file sizes come before it opens, so that only this pass's
    // printing is returned. The wait for the queue ends after 30 s (60 times 500 ms) even if jobs
    // remain, and the paper is then read as it is.
    auto abrir = [&](Respondedor::Acao acao, const QStringList &teclas, QStringList *papel) {
        r.acao = acao;
        r.teclar(teclas);
        const QHash<QString, qint64> tamanhos = tamanhosCaptura(e);
        const QString resultado = abrirContaNaTela(e, pedido, QStringLiteral("fechada"), QStringLiteral("aberta"));
        for (int i = 0; i < 60 && valorSql(QStringLiteral("select count(*) from fila_impressao where pedido=%1")
                                               .arg(pedido)).toInt() > 0; ++i)
            QTest::qWait(500);
        // Leaves time for the last bytes to reach the capture files after the order's jobs have
        // left the queue.
        QTest::qWait(1500);
        *papel = papelDesde(e, tamanhos);
        return resultado;
    };
    QStringList conta, papel;
    const QString impressa = abrir(Respondedor::Acao::ImprimirConta, {QStringLiteral("10")}, &conta);
    // Copied now, because the closing pass overwrites both the dialog's text and the last total.
    const QString telaConta = tela;
    const QString totalConta = r.ultimoTotal;
    const QString resultado = abrir(Respondedor::Acao::Fechar,
                                    {QStringLiteral("300"), QStringLiteral("10"), QStringLiteral("300")}, &papel);
    // The hook holds a reference to this function's local text, while the responder lives on after
    // the round: left in place, it would write to a variable that is gone.
    r.antesDeFechar = nullptr;
    r.acao = Respondedor::Acao::Fechar;
    r.teclar({QStringLiteral("100")});
    QFile arquivo(e.pasta + QStringLiteral("/papel_fracoes_%1.txt").arg(numero));
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        arquivo.write((QStringLiteral("== Imprimir Conta\n") + conta.join(QLatin1Char('\n'))
                       + QStringLiteral("\n== Fechar Conta\n") + papel.join(QLatin1Char('\n')) + QLatin1Char('\n'))
                          .toUtf8());

    // The rows, the lines' values (the items window's column), the payments.
    const QString linhas = valorSql(QStringLiteral(
        "select group_concat(concat(d.fracao, 'x', d.preco, '=', d.valorItem) order by d.hora, d.id_pedidodetalhe"
        " separator ' ') from pedido_detalhe d where d.id_pedido=%1").arg(pedido)).toString();
    const qint64 somaLinhas = centavosSql(QStringLiteral("select sum(valorItem) from pedido_detalhe where id_pedido=%1").arg(pedido));
    // The items window's own model is built from the same order, and its value column is summed
    // from the displayed text, so a rounding made only for display shows up as a difference.
    QSqlQueryModel itens;
    QueryUtility::LerItensPedido(pedido, &itens);
    QStandardItemModel janela;
    montaDetalhePedido(&itens, &janela);
    qint64 somaJanela = 0;
    for (int i = 0; i < janela.rowCount(); ++i)
        somaJanela += centavosDoTexto(janela.index(i, 5).data().toString());
    const qint64 total = centavosSql(QStringLiteral("select total from pedido where id_pedido=%1").arg(pedido));
    const qint64 servico = centavosSql(QStringLiteral("select servico from pedido where id_pedido=%1").arg(pedido));
    const qint64 desconto = centavosSql(QStringLiteral("select desconto from pedido where id_pedido=%1").arg(pedido));
    const qint64 voucher = centavosSql(QStringLiteral("select voucher from pedido where id_pedido=%1").arg(pedido));
    const qint64 pagos = centavosSql(QStringLiteral("select coalesce(sum(valor), 0) from formapagto where id_pedido=%1").arg(pedido));
    // With items 10000, fee 1200, discount 1000 and no voucher, 10200 cents are due.
    const qint64 aPagar = total + servico - desconto - voucher;
    // Takes what follows the name and cuts it at the first "]". The text is that of the closing
    // pass; the printing pass's figures are only logged.
    const qint64 telaItens = centavosDoTexto(tela.section(QStringLiteral(" valor=["), 1).section(QLatin1Char(']'), 0, 0));
    const qint64 telaServico = centavosDoTexto(tela.section(QStringLiteral(" servico=["), 1).section(QLatin1Char(']'), 0, 0));
    // The space before the name matters: without it the search would stop at "taxadesconto=[",
    // which comes earlier in the text.
    const qint64 telaDesconto = centavosDoTexto(tela.section(QStringLiteral(" desconto=["), 1).section(QLatin1Char(']'), 0, 0));
    const qint64 telaTotal = centavosDoTexto(r.ultimoTotal);
    // The bill's paper (items, fee, discount, due) and the coupon's extract
    // (items less the discount: the fee is no part of the coupon).
    const qint64 contaItens = noPapel(conta, QStringLiteral("Soma dos itens: R$"));
    const qint64 contaServico = noPapel(conta, QStringLiteral("Taxa de servicos: R$"));
    // The minus is part of the key, so the amount comes out positive, as the row's discount does.
    const qint64 contaDesconto = noPapel(conta, QStringLiteral("Desconto: -R$"));
    const qint64 contaTotal = noPapel(conta, QStringLiteral("Total: R$"));
    // Case and colon keep the totals apart: this key matches neither "Subtotal R$" on the extract
    // nor "Total: R$" on the bill.
    const qint64 papelSat = noPapel(papel, QStringLiteral("Total R$"));
    const qint64 papelSubtotal = noPapel(papel, QStringLiteral("Subtotal R$"));
    const int cupons = valorSql(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(pedido)).toInt();
    e.log->linha(QStringLiteral("FRACOES %1 mesa=%2 pedido=%3 %4 conta=%5 %6 linhas: %7").arg(numero).arg(num)
                     .arg(pedido).arg(lancado, impressa, resultado, linhas));
    e.log->linha(QStringLiteral("FRACOES %1 tela da conta impressa:%2 total=[%3]").arg(numero).arg(telaConta, totalConta));
    e.log->linha(QStringLiteral("FRACOES %1 tela do fechamento:%2 total=[%3]").arg(numero).arg(tela, r.ultimoTotal));
    e.log->linha(QStringLiteral("FRACOES %1 linhas: itens=%2 soma-linhas=%3 janela-itens=%4 servico=%5 desconto=%6"
                                " voucher=%7 a-pagar=%8 pagos=%9 cupons=%10")
                     .arg(numero).arg(reais(total), reais(somaLinhas), reais(somaJanela), reais(servico),
                                      reais(desconto), reais(voucher), reais(aPagar), reais(pagos))
                     .arg(cupons));
    e.log->linha(QStringLiteral("FRACOES %1 papel: conta itens=%2 taxa=%3 desconto=%4 total=%5; extrato subtotal=%6"
                                " total=%7 (papel_fracoes_%1.txt) caixas=%8")
                     .arg(numero).arg(reais(contaItens), reais(contaServico), reais(contaDesconto), reais(contaTotal),
                                      reais(papelSubtotal), reais(papelSat), marca.caixas()));
    // Failures are gathered instead of ending the round at the first, so one run shows every
    // comparison that does not hold.
    QStringList falhas;
    if (resultado != QLatin1String("fechada"))
        falhas << QStringLiteral("conta %1").arg(resultado);
    if (!(total == somaLinhas && total == somaJanela && total == telaItens && total == contaItens
          && total == papelSubtotal))
        falhas << QStringLiteral("itens: linhas %1, soma %2, janela %3, tela %4, conta %5, extrato %6")
                      .arg(reais(total), reais(somaLinhas), reais(somaJanela), reais(telaItens), reais(contaItens),
                           reais(papelSubtotal));
    // A fee or discount line missing from the paper reads as -1, so it fails even against a row
    // that holds zero.
    if (servico != telaServico || desconto != telaDesconto || servico != contaServico || desconto != contaDesconto)
        falhas << QStringLiteral("taxa/desconto: linhas %1/%2, tela %3/%4, conta %5/%6")
                      .arg(reais(servico), reais(desconto), reais(telaServico), reais(telaDesconto),
                           reais(contaServico), reais(contaDesconto));
    // The extract is held against items less discount: with the 10000, 1200 and 1000 above, the
    // bill must say 10200 and the extract 9000.
    if (!(aPagar == telaTotal && aPagar == pagos && aPagar == contaTotal && total - desconto == papelSat))
        falhas << QStringLiteral("total: linhas %1, pagos %2, tela %3, conta %4, extrato %5")
                      .arg(reais(aPagar), reais(pagos), reais(telaTotal), reais(contaTotal), reais(papelSat));
    // No valid coupon and a second one for the same order both fail.
    if (cupons != 1)
        falhas << QStringLiteral("cupons %1").arg(cupons);
    e.log->linha(QStringLiteral("FRACOES %1 => %2").arg(numero).arg(
        falhas.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FALHA: ") + falhas.join(QStringLiteral("; "))));
    // Depends on the bill being closed, not on the comparisons: the payments were taken, so the
    // station's drawer model has to count them even in a failed round.
    if (resultado == QLatin1String("fechada"))
        e.dinheiro += pagos;
    return falhas.isEmpty();
}
