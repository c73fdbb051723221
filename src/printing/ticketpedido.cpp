/*
 * Renders order tickets, table bills and comandas, either as a full receipt with prices or as a
 * preparation ticket for one sector. montarTicketPedido drives it: preparar reads nearly
 * everything into a ContextoTicket, then header, customer, items, totals and closing are printed
 * from that context in paper order. The context also holds the output buffer and its member
 * functions append to it, so fonts, bold and double height stay on across functions until switched
 * off. Failed reads are counted for the whole run, and the caller's buffer is replaced only when
 * there were none.
 */
#include "ticketpedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_vouchers.h"
#include "data/tiposimpressao.h"
#include "printing/comandosimpressora.h"
#include "printing/filaimpressao.h"
#include "printing/registro.h"

#include <QJsonDocument>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Columns of QueryUtility::LerFormaPagto.
enum ColunaPagto { PagtoNome = 0, PagtoBandeira = 1, PagtoValor = 2, PagtoTroco = 3, PagtoModo = 4 };
// The PagtoModo value of payments made online, which are shown on the ticket but kept out of the
// prepaid sum.
const int kPagoOnline = 32;
const int kConsignado = 8;

// Returns an empty string when LerConfig fills nothing in. Callers compare the text with "1" or
// convert it to a number, so an empty setting reads as off.
QString config(int tag)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}

// Text that is malformed, empty or not a JSON object gives an empty object, so looking up a key
// yields an empty string rather than an error.
QJsonObject objetoJson(const QVariant &valor)
{
    const QJsonDocument doc = QJsonDocument::fromJson(valor.toString().toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

void montarTextoPagamento(ContextoTicket &c)
{
    // A payment mode in the online order's data replaces the payment rows altogether, and nothing
    // then counts as paid in advance.
    const QString modoOnline = c.online.value(QStringLiteral("modoPagto")).toString();
    if (!modoOnline.isEmpty()) {
        c.textoPagamento = modoOnline;
        c.pagoAntecipado = 0;
        return;
    }
    for (int i = 0; i < c.pagamentos.rowCount(); ++i) {
        const QSqlRecord r = c.pagamentos.record(i);
        const double valor = r.value(PagtoValor).toDouble();
        // The text brings its own leading line feed, and `continue` skips the sum, so an online
        // payment does not lower the total of a table bill.
        if (r.value(PagtoModo).toInt() == kPagoOnline) {
            c.textoPagamento += QStringLiteral("\nPagamento Online: R$ %1").arg(dinheiro(valor));
            continue;
        }
        c.pagoAntecipado += valor;
        if (i > 0)
            c.textoPagamento += QLatin1Char('\n');
        const QString nome = r.value(PagtoNome).toString();
        // Card payments show the card brand in place of the name and skip the change calculation.
        if (nome == QLatin1String("Cartao")) {
            c.textoPagamento += QStringLiteral("%1 R$%2").arg(r.value(PagtoBandeira).toString(),
                                                              dinheiro(valor));
            continue;
        }
        const double troco = r.value(PagtoTroco).toDouble();
        // PagtoTroco is the amount the customer will hand over, not the change. For 80 paid with
        // 100 the line shows 80, 100 and a change of 20; a value of 0, or the exact amount, gives
        // the short form.
        const double diferenca = troco - valor;
        if (diferenca > 0)
            c.textoPagamento += QStringLiteral("%1 R$%2 Troco p/ R$%3 (R$%4)")
                                    .arg(nome, dinheiro(valor), dinheiro(troco),
                                         dinheiro(diferenca));
        else
            c.textoPagamento += QStringLiteral("%1 R$%2").arg(nome, dinheiro(valor));
    }
}

// Chooses the wording from the number of instalments and whether the first one is paid. Three with
// the first paid give "3X com entrada", three with it open "3X sem entrada", and a single paid
// one, or none at all, "Pagamento a vista".
QString textoParcelas(int idPedido)
{
    QSqlQueryModel parcelas;
    QueryUtility::LerParcelasPedido(idPedido, &parcelas);
    const int n = parcelas.rowCount();
    if (n == 0)
        return QStringLiteral("Pagamento a vista");
    const bool primeiraPaga = parcelas.index(0, 3).data().toBool();
    if (!primeiraPaga)
        return QStringLiteral("Pagamento: %1X sem entrada").arg(n);
    if (n > 1)
        return QStringLiteral("Pagamento: %1X com entrada").arg(n);
    return QStringLiteral("Pagamento a vista");
}

// Returns false when there is nothing to print.
bool preparar(ContextoTicket &c, const QSqlRecord &job)
{
    c.modelo = job.value(ColunaFila::Fabricante).toInt();
    const int tipo = job.value(ColunaFila::Tipo).toInt();
    c.tipo = TipoImpressao::tipo(tipo);
    c.porSetor = TipoImpressao::porSetor(tipo);
    c.idPedido = job.value(ColunaFila::Pedido).toInt();
    c.numMesa = job.value(ColunaFila::NumMesa).toInt();
    c.comanda = job.value(ColunaFila::Comanda).toInt();

    // The job kind decides which items are read; a kind other than these three prints nothing. The
    // bill also reads whether its service charge is waived, which imprimirTotais needs.
    switch (c.tipo) {
    case TipoImpressao::Pedido:
        QueryUtility::LerItensCupom(c.login, c.idPedido, &c.itens, c.setor);
        break;
    case TipoImpressao::ContaMesa:
        c.semTaxaServico = QueryUtility::LerTaxaServicoPedido(c.idPedido);
        QueryUtility::LerItensCupom(c.login, c.idPedido, &c.itens, c.setor);
        break;
    case TipoImpressao::Comanda:
        QueryUtility::LerItensComanda(c.login, c.idPedido, c.comanda, &c.itens, c.setor);
        break;
    default:
        return false;
    }
    // Must come before rowCount() and lerLinhasTicket, because the model may have loaded only the
    // first batch of a long order.
    lerTodasLinhas(&c.itens);
    if (c.itens.rowCount() == 0)
        return false;
    c.linhas = lerLinhasTicket(c.itens);

    // Food stores show the number that numeroPedido derives from the id; other stores show the id
    // itself.
    c.numeroPedidoTexto = QString::number(c.lojaAlimentacao() ? numeroPedido(c.idPedido)
                                                              : c.idPedido);
    c.justificarAdicionais = config(TagConfig::justificarAdicionais);
    c.enderecoExpandido = config(TagConfig::enderecoExpandido);
    c.imprimirIdCozinha = config(TagConfig::imprimirIdCozinha);
    c.imprimirCategoria = config(TagConfig::imprimirCategoria);
    c.qtdeNaLinha = config(TagConfig::qtdeNaLinha);
    c.bip = config(TagConfig::sinalSonoro) == QLatin1String("1");

    // Values of the order as a whole are taken from the first item row, which is there because an
    // empty list has already returned.
    const QSqlRecord r0 = c.itens.record(0);
    QueryUtility::LerFormaPagto(c.idPedido, &c.pagamentos);
    c.online = objetoJson(r0.value(ColunaItemTicket::DadosUser));
    montarTextoPagamento(c);
    if (gTipoLoja == 1)
        c.textoParcelas = textoParcelas(c.idPedido);

    QueryUtility::LerClientePedido(c.login, c.idPedido, &c.cliente);
    // An order ticket shows the order's own time, read from the same clock as its
    // deadline, whenever and wherever it is printed; a bill or comanda, the moment of printing.
    const qint64 horario = r0.value(ColunaItemTicket::Horario).toLongLong();
    const bool doPedido = c.tipo == TipoImpressao::Pedido && horario > 0;
    const QDateTime data = doPedido ? QDateTime::fromSecsSinceEpoch(horario) : Relogio::agora();
    c.dataTexto = QStringLiteral("%1/%2 %3:%4")
                      .arg(data.toString(QStringLiteral("dd")), data.toString(QStringLiteral("MM")),
                           data.toString(QStringLiteral("hh")), data.toString(QStringLiteral("mm")));
    // A reprinted order ticket carries the moment it was asked for in `comanda`.
    if (c.tipo == TipoImpressao::Pedido && c.comanda > 0)
        c.reimpressao = QDateTime::fromSecsSinceEpoch(c.comanda);
    // A waiting time of zero or less never puts the deadline before the order.
    qint64 limite = r0.value(ColunaItemTicket::Limite).toLongLong();
    // An order placed at 1000 with a stored deadline of 940 gets 1000; one with 2800 keeps 2800.
    if (horario > 0)
        limite = qMax(limite, horario);
    c.limite = QDateTime::fromSecsSinceEpoch(limite);
    c.entrega = r0.value(ColunaItemTicket::Entrega).toDouble();
    c.desconto = r0.value(ColunaItemTicket::Desconto).toDouble();
    c.pessoas = r0.value(ColunaItemTicket::NumPessoas).toInt();
    // Zero when the table is exempt, otherwise charged per person: 4 people at 5.00 make 20.00.
    c.couvert = r0.value(ColunaItemTicket::SemCouvertMesa).toInt() != 0
        ? 0.0
        : c.pessoas * double(gValorCouvert);
    c.bitsPagamento = r0.value(ColunaItemTicket::Pagamento).toInt();
    c.entradaPor = r0.value(ColunaItemTicket::UserEntrada).toString();
    if (c.entradaPor == QLatin1String("IFOOD"))
        c.taxaIfood = r0.value(ColunaItemTicket::Servico).toDouble();
    c.userEntrega = r0.value(ColunaItemTicket::UserEntrega).toString();
    c.embalagem = r0.value(ColunaItemTicket::Embalagem).toInt() != 0;
    c.obsFinal = r0.value(ColunaItemTicket::ObsFinal).toString();
    return true;
}

// The table's name; a table without one (no row in defmesa, or a name
// cleared) is named by its number, so that no ticket leaves its table out.
QString nomeMesa(const ContextoTicket &c)
{
    // The name is tested trimmed, so one made of blanks counts as missing, but printed as stored.
    // Without a name the item row's number is used, and the job's own number when that is zero:
    // row 0 and job 12 print "12".
    const QSqlRecord r0 = c.itens.record(0);
    const QString nome = r0.value(ColunaItemTicket::NomeMesa).toString();
    if (!nome.trimmed().isEmpty())
        return nome;
    const int numero = r0.value(ColunaItemTicket::NumMesa).toInt();
    return QString::number(numero > 0 ? numero : c.numMesa);
}

void imprimirCabecalho(ContextoTicket &c, const QString &nomeLoja, const QString &endereco,
                       const QString &fone, const QString &cnpj)
{
    c.saida = inicializarImpressora(c.modelo, c.saida, c.html);
    c.negrito(true);
    // Only the customer's receipt carries the store's data; sector tickets start straight with the
    // table or order.
    if (c.setor == SetorPreparo::Cupom) {
        c.linha(nomeLoja);
        c.linha(endereco);
        c.linha(QStringLiteral("Fone: ") + fone);
        if (!cnpj.isEmpty())
            c.linha(QStringLiteral("CNPJ: ") + formatarCpfCnpj(cnpj, false));
        c.avancar(1);
    }
    c.fonteGrande();
    if (c.numMesa > 0) {
        // Numbers from gComandaBase upwards are comandas, those below are tables. With a base of
        // 500, 512 prints as "Comanda: 512" and 12 under its table name.
        if (c.numMesa >= gComandaBase)
            c.linha(QStringLiteral("%1 Comanda: %2").arg(c.apelido, QString::number(c.numMesa)));
        else
            c.linha(QStringLiteral("%1 Mesa: %2").arg(c.apelido, nomeMesa(c)));
        if (c.tipo == TipoImpressao::ContaMesa)
            c.linha(QStringLiteral("Fechamento de Conta"));
    } else {
        c.linha(QStringLiteral("%1\nPedido: %2").arg(c.apelido, c.numeroPedidoTexto));
    }
    if (c.lojaAlimentacao() && c.embalagem)
        imprimirEmbalagemTicket(c);
    c.linha(QStringLiteral("Data: ") + c.dataTexto);
    c.negrito(false);
    c.fonteNormal();
    if (c.reimpressao.isValid())
        c.linha(QStringLiteral("Reimpressão: %1")
                    .arg(c.reimpressao.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));

    if (c.lojaAlimentacao()) {
        c.negrito(true);
        switch (c.setor) {
        case SetorPreparo::Chapa: c.linha(QStringLiteral("Itens Preparo: CHAPA")); break;
        case SetorPreparo::Cozinha: c.linha(QStringLiteral("Itens Preparo: COZINHA")); break;
        case SetorPreparo::Bebidas: c.linha(QStringLiteral("itens Preparo: BEBIDAS")); break;
        default: break;
        }
        c.negrito(false);
        // Left on when this function returns, so that the customer block and the final note print
        // tall in food stores; montarTicketPedido switches it off before the items.
        c.alturaDupla(true);
    }
}

// `devido` is what one person owes if the bill was split, otherwise the whole total. For each
// customer the line shows the balance and the rest: with 30 owed and a balance of 5, 25 remains.
void imprimirCashback(ContextoTicket &c, double devido)
{
    const QString ativo = config(TagConfig::cashbackAtivo);
    const QString dias = config(TagConfig::cashbackDias);
    const QList<int> clientes = QueryUtility::LerClienteCash(c.idPedido, ativo);
    // Printed only for a shared order: at least two cashback customers and more than one person.
    if (clientes.size() < 2 || c.pessoas <= 1)
        return;
    c.linha(QStringLiteral("CashBack"));
    QList<QueryUtility::SaldoCashback> saldos =
        QueryUtility::LerSaldoCashback(dias, clientes, ativo).values();
    // Sorting by name gives the lines a fixed order that does not depend on how the returned
    // container arranges its values.
    std::stable_sort(saldos.begin(), saldos.end(),
                     [](const QueryUtility::SaldoCashback &a,
                        const QueryUtility::SaldoCashback &b) { return a.nome < b.nome; });
    for (const QueryUtility::SaldoCashback &saldo : saldos)
        c.linha(QStringLiteral("%1:R$%2 - Restante:R$%3")
                    .arg(saldo.nome, dinheiro(saldo.valor), dinheiro(devido - saldo.valor)));
}

// Keeps a running sum, so the order of the blocks fixes what each figure includes. For a table
// bill with items of 100, service of 10, couvert of 20 and a discount of 5, Sub-Total is 130 and
// Total is 125; split among 4 people that is 31.25 each. Call it after the items have been
// printed, as montarTicketPedido does.
void imprimirTotais(ContextoTicket &c)
{
    // A comanda prints its surcharges and discount but no item sum, sub-total or total, and
    // returns before the payment part.
    const bool comSoma = c.tipo == TipoImpressao::Pedido || c.tipo == TipoImpressao::ContaMesa;
    double soma = c.somaItens;
    c.avancar(1);
    if (comSoma)
        c.linha(QStringLiteral("Soma dos itens: R$ %1").arg(dinheiro(soma)));
    if (c.tipo == TipoImpressao::ContaMesa && !c.semTaxaServico) {
        const double percentual = QueryUtility::LerTaxaServico();
        if (percentual > 0) {
            // Worked out on the items alone; couvert, delivery and the iFood fee are added
            // afterwards and carry no service charge.
            const double servico = valorPercentual(soma, percentual);
            if (servico > 0) {
                c.linha(QStringLiteral("Taxa de servicos: R$ %1").arg(dinheiro(servico)));
                soma += servico;
            }
        }
    }
    if (c.couvert > 0) {
        c.linha(QStringLiteral("Couvert Artistico: R$ %1").arg(dinheiro(c.couvert)));
        soma += c.couvert;
    }
    if (c.entrega > 0) {
        c.linha(QStringLiteral("Entrega: R$ %1").arg(dinheiro(c.entrega)));
        soma += c.entrega;
    }
    if (c.taxaIfood > 0) {
        c.linha(QStringLiteral("Taxa iFood: R$ %1").arg(dinheiro(c.taxaIfood)));
        soma += c.taxaIfood;
    }
    if (comSoma)
        c.linha(QStringLiteral("Sub-Total: R$ %1").arg(dinheiro(soma)));
    if (c.desconto > 0) {
        c.linha(QStringLiteral("Desconto: -R$ %1").arg(dinheiro(c.desconto)));
        soma -= c.desconto;
    }
    if (!comSoma)
        return;
    // Only a table bill deducts earlier payments. An order ticket keeps the full total and lists
    // its payments below it.
    if (c.tipo == TipoImpressao::ContaMesa && c.pagoAntecipado > 0) {
        c.linha(QStringLiteral("Pagto Antecipado: R$%1").arg(dinheiro(c.pagoAntecipado)));
        soma -= c.pagoAntecipado;
    }
    c.fonteGrande();
    c.negrito(true);
    c.linha(QStringLiteral("Total: R$ %1").arg(dinheiro(soma)));
    c.negrito(false);
    c.fonteNormal();
    double devido = soma;
    // The split is left out once something has been paid in advance, because an equal share of the
    // remainder would not show who has already paid.
    if (c.tipo == TipoImpressao::ContaMesa && c.pessoas > 1 && c.pagoAntecipado == 0) {
        c.avancar(1);
        c.linha(QStringLiteral("Num. pessoas: %1").arg(c.pessoas));
        devido = soma / c.pessoas;
        // Padded on the left to 47 characters, which puts the amount at the right of the line.
        c.linha(QStringLiteral("Total/pessoa: R$ %1")
                    .arg(dinheiro(devido))
                    .rightJustified(47, QLatin1Char(' ')));
    }
    imprimirCashback(c, devido);
}

void imprimirFinal(ContextoTicket &c)
{
    // Ends the double height that montarTicketPedido switched on after the items.
    if (c.lojaAlimentacao())
        c.alturaDupla(false);
    c.linha(QStringLiteral("Entrada :") + c.entradaPor);
    if (!c.lojaAlimentacao())
        c.linha(c.bitsPagamento == kConsignado ? QStringLiteral("Itens Consignados")
                                               : c.textoParcelas);
    c.avancar(1);
    c.alinhar(1);
    if (!gMensagemTicket.isEmpty())
        c.linha(gMensagemTicket);
    c.alinhar(0);
    // The EpsonTMT20 gets one more feed than the other models before its cut.
    c.avancar(c.modelo == ModeloImpressora::EpsonTMT20 ? 3 : 2);
    c.saida = cortarPapel(c.modelo, c.saida, c.html);
    // The beep follows the cut, so it sounds once the ticket is complete.
    if (c.bip)
        c.saida = acionarBip(c.modelo, c.saida, c.html);
}

} // namespace

bool ContextoTicket::lojaAlimentacao() const { return gTipoLoja == 0; }
void ContextoTicket::linha(const QString &texto)
{
    // On the printer path the text goes out in one piece with its line feeds, as the header's
    // apelido and order number do. Only HTML needs the splitting below.
    if (!html || !texto.contains(QLatin1Char('\n'))) {
        saida = imprimirLinha(texto, modelo, saida, html);
        return;
    }
    // A page breaks lines only where told: each part of a text with line feeds
    // is a line of its own.
    const QStringList partes = texto.split(QLatin1Char('\n'));
    // An empty part stands for a blank line: "A\n\nB" becomes A, a bare "<br>" and B.
    for (const QString &parte : partes)
        saida = parte.isEmpty() ? saida + "<br>" : imprimirLinha(parte, modelo, saida, html);
}
void ContextoTicket::avancar(int n) { saida = avancarLinhas(modelo, n, saida, html); }
void ContextoTicket::negrito(bool ligar)
{
    saida = ligar ? negritoLiga(modelo, saida, html) : negritoDesliga(modelo, saida, html);
}
void ContextoTicket::italico(bool ligar)
{
    saida = ligar ? italicoLiga(modelo, saida, html) : italicoDesliga(modelo, saida, html);
}
// The leading :: selects the free function of the same name, which the member would otherwise
// hide. The same holds for fonteNormal, alturaDupla and qrCode.
void ContextoTicket::fonteGrande() { saida = ::fonteGrande(modelo, saida, html); }
void ContextoTicket::fonteNormal() { saida = ::fonteNormal(modelo, saida, html); }
void ContextoTicket::alturaDupla(bool ligar) { saida = ::alturaDupla(modelo, saida, ligar, html); }
void ContextoTicket::alinhar(int justificacao)
{
    saida = alinhamento(modelo, saida, justificacao, html);
}
void ContextoTicket::qrCode(const QString &texto) { saida = ::qrCode(texto, modelo, saida, html); }

QByteArray montarImpressaoPedido(Login *login, int linha, QSqlQueryModel *fila,
                                 const QString &nomeLoja, const QString &apelido, int setor,
                                 QByteArray saida, bool html, const QString &endereco,
                                 const QString &fone, const QString &cnpj)
{
    // The success flag is dropped here: after a failed read, or with nothing to print, the caller
    // gets back the bytes it passed in. Use montarTicketPedido directly to tell these cases apart.
    montarTicketPedido(login, linha, fila, nomeLoja, apelido, setor, &saida, html, endereco, fone,
                       cnpj);
    return saida;
}

bool montarTicketPedido(Login *login, int linha, QSqlQueryModel *fila, const QString &nomeLoja,
                        const QString &apelido, int setor, QByteArray *saida, bool html,
                        const QString &endereco, const QString &fone, const QString &cnpj)
{
    // Every read of the ticket (items, payments, customer, settings): after
    // one failed, an empty list says nothing and a ticket would lack a part.
    const ContagemFalhas falhas;
    ContextoTicket c;
    c.login = login;
    c.setor = setor;
    c.html = html;
    c.apelido = apelido;
    c.saida = *saida;
    // Nothing to print is not a failure: the result is true and *saida stays as it was. It is
    // false only if a read failed along the way, since an empty item list proves nothing then.
    if (!fila || !preparar(c, fila->record(linha)))
        return !falhas.houveFalha();

    imprimirCabecalho(c, nomeLoja, endereco, fone, cnpj);
    imprimirClienteTicket(c);
    c.negrito(true);
    c.linha(c.obsFinal);
    c.negrito(false);
    // Pairs with the double height left on by imprimirCabecalho, so the column heading and items
    // start at normal height.
    if (c.lojaAlimentacao())
        c.alturaDupla(false);
    c.avancar(1);

    // Sector tickets list quantity, category and size without prices; the full receipt shows the
    // unit and item values.
    if (!c.porSetor)
        c.linha(QStringLiteral("Descricao|Qtd X Vl unit(R$)|Vl Item(R$)"));
    else if (c.imprimirIdCozinha.toInt() == 1)
        c.linha(QStringLiteral("Qtde|Categ|Tam|Descricao (Obs)(Cod)"));
    else
        c.linha(QStringLiteral("Qtde|Categ|Tam|Descricao (Obs)"));
    // Only the bit for expanded items is tested. It enlarges the items of sector tickets, while
    // receipts with prices keep the normal font.
    const bool expandidos = (gLojaConfig & LojaConfig::itensExpandidos) != 0;
    if (expandidos && c.porSetor)
        c.fonteGrande();
    imprimirItensTicket(c);
    if (expandidos)
        c.fonteNormal();
    // On again for the totals or the deadline; imprimirFinal switches it off.
    if (c.lojaAlimentacao())
        c.alturaDupla(true);

    // A sector ticket ends with a divider and, for an order, the time it must be ready. Totals and
    // payments belong to the full receipt only.
    if (c.porSetor) {
        c.linha(QStringLiteral("++++++++++++"));
        if (c.tipo == TipoImpressao::Pedido)
            c.linha(QStringLiteral("Horário Limite: %1").arg(c.limite.toString(QStringLiteral("hh:mm"))));
    } else {
        imprimirTotais(c);
        if (!c.textoPagamento.isEmpty()) {
            c.negrito(true);
            c.linha(c.textoPagamento);
            c.negrito(false);
        }
    }
    imprimirFinal(c);
    // Checked again because printing also reads, for example the service rate and cashback
    // balances. A ticket with a part missing is discarded here and never reaches *saida.
    if (falhas.houveFalha())
        return false;
    *saida = c.saida;
    return true;
}
