/*
 * Builds the plain texts that describe an order, one with its item lines and one with its totals,
 * and the start and destination of the delivery route. Both order texts read the item lines first
 * and take the header from them, or from the order row when there are none. They then choose one
 * delivery block by the order's origin, address and table, and add the payments. Marketplace and
 * online orders bring their delivery data in a colon-separated record or a JSON text instead of
 * the address tables. Everything is read afresh for each call; the constants are the only state
 * shared.
 */
#include "orders/textospedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_pagamentos.h"
#include "core/servicosweb.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Amounts on the tickets: "R$" with no blank.
const QString kReais = QStringLiteral("R$");

// Columns of QueryUtility::LerItensCupom.
enum ColunaCupom {
    cTipoMenu = 1,
    cHora = 2,
    cQtde = 3,
    cNome = 4,
    cTamanho = 6,
    cFracao = 8,
    cDesconto = 11,
    cTotal = 12,
    cEntrega = 13,
    cServico = 16,
    cObsFinal = 20,
    cIdEndereco = 30,
    cNumMesa = 31,
    cDadosUser = 34
};

// Columns of QueryUtility::LerEntregaPedido.
enum ColunaEntrega {
    eNome = 0,
    eFone = 1,
    eCelular = 2,
    eRua = 3,
    eNumero = 4,
    eBairro = 7,
    eCidade = 8,
    eCep = 14,
    eCoord = 15
};

// Columns of QueryUtility::LerRestaurante.
enum ColunaLoja { lEndereco = 1, lNumero = 2, lBairro = 3, lCidade = 4, lEstado = 5, lCoord = 21 };

// Nine places filled by a single arg call. The complement comes before the district here, while
// the colon-separated record holds them the other way round.
const QString kModeloNoveCampos =
    QStringLiteral("%1\nFone: %2\n %3,%4\nComplemento: %5\nBairro: %6\nReferência: %7\n%8 %9");
const QString kRetiradaBalcao = QStringLiteral("*** RETIRADA NO BALCÃO ***");

// What the texts read of the order header.
struct Cabecalho
{
    // The zeros carry meaning: no address and no table reads as an order collected at the counter,
    // which is also what an order that could not be read turns into.
    int idEndereco = 0;
    int numMesa = 0;
    double desconto = 0;
    double entrega = 0;
    double servico = 0;
    // The items alone: delivery, service and discount are kept apart and are added or taken off in
    // montaResumoPedido.
    double total = 0;
    QString dadosUser;
    QString obsfinal;
};

// A row or column outside the model gives an invalid index and so an empty text. That is why
// callers can read row 0 of a result that may have no rows; valor gives 0 in the same case.
QString texto(const QAbstractItemModel &m, int linha, int coluna)
{
    return m.data(m.index(linha, coluna)).toString();
}

double valor(const QAbstractItemModel &m, int linha, int coluna)
{
    return m.data(m.index(linha, coluna)).toDouble();
}

// The header as the lines carry it; from the order row itself when no line
// passed the sector filter.
Cabecalho lerCabecalho(const QSqlQueryModel &itens, int idPedido)
{
    Cabecalho c;
    if (itens.rowCount() > 0) {
        // Header values are repeated on the item lines, so the first line is enough.
        c.idEndereco = itens.data(itens.index(0, cIdEndereco)).toInt();
        c.numMesa = itens.data(itens.index(0, cNumMesa)).toInt();
        c.desconto = valor(itens, 0, cDesconto);
        c.entrega = valor(itens, 0, cEntrega);
        c.servico = valor(itens, 0, cServico);
        c.total = valor(itens, 0, cTotal);
        c.dadosUser = texto(itens, 0, cDadosUser);
        c.obsfinal = texto(itens, 0, cObsFinal);
        return c;
    }
    QSqlQuery query;
    // The left join keeps orders without a table, whose null num_mesa then reads as 0. The fields
    // are taken by position below, so the select list and the reads must change together.
    query.prepare(QStringLiteral(
        "select pedido.id_endereco, mesa.num_mesa, pedido.desconto, pedido.entrega,"
        " pedido.servico, pedido.total, pedido.dadosUser, pedido.obsfinal from pedido"
        " left join mesa on pedido.id_mesa=mesa.id_mesa where pedido.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (query.exec() && query.next()) {
        c.idEndereco = query.value(0).toInt();
        c.numMesa = query.value(1).toInt();
        c.desconto = query.value(2).toDouble();
        c.entrega = query.value(3).toDouble();
        c.servico = query.value(4).toDouble();
        c.total = query.value(5).toDouble();
        c.dadosUser = query.value(6).toString();
        c.obsfinal = query.value(7).toString();
    }
    return c;
}

QString trocaPontos(QString s)
{
    return s.replace(QLatin1Char('.'), QLatin1Char('-'));
}

// A JSON text as an object; empty when it does not parse.
QJsonObject objetoJson(const QString &json)
{
    // A JSON array or plain value also gives an empty object, which montaResumoPedido takes as the
    // sign to use the colon-separated record.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Accepts numbers as well as strings, so a house number sent as 12 or as "12" gives the same text.
// A missing key gives an empty one.
QString campoJson(const QJsonObject &obj, const char *chave)
{
    const QJsonValue v = obj.value(QLatin1String(chave));
    return v.isString() ? v.toString() : v.toVariant().toString();
}

bool ehRetirada(const QString &modo)
{
    return modo == QLatin1String("PICKUP") || modo == QLatin1String("TAKEOUT");
}

// The nine-field template filled from a delivery record; `foneTracos` turns
// the dots of the telephone into dashes.
QString blocoNoveCampos(const QStringList &r, int ultimo, bool foneTracos)
{
    const QString fone = foneTracos ? trocaPontos(campoLista(1, r)) : campoLista(1, r);
    // Field 5 is passed before field 4 to suit the template's order. `ultimo` chooses the field
    // for the ninth place: 12 in the full text, 13 in the summary.
    return kModeloNoveCampos.arg(campoLista(0, r), fone, campoLista(2, r), campoLista(3, r),
                                 campoLista(5, r), campoLista(4, r), campoLista(6, r),
                                 campoLista(7, r), campoLista(ultimo, r));
}

QString linhasEntregaEspecial(const QStringList &r)
{
    QString s;
    // The size is tested before at(), which must not be called past the end; records come in
    // several lengths.
    if (r.size() >= 10 && r.at(9) == QLatin1String("ECONOMIC"))
        s += QStringLiteral("\nEntrega econômica");
    if (r.size() >= 11 && r.at(10) == QLatin1String("IFOOD"))
        s += QStringLiteral("\nEntrega feita pelo iFood");
    return s;
}

bool ehPedidoIntegrado(const QString &nickname)
{
    return nickname == QLatin1String("iFood") || nickname == QLatin1String("Pratolivre");
}

// Delivery block of the full text, from a marketplace or online-service record.
QString registroTextoPedido(const QString &obsfinal)
{
    const QStringList r = obsfinal.split(QLatin1Char(':'));
    if (r.size() < 9)
        return blocoNoveCampos(r, 12, true);
    if (ehRetirada(r.at(8))) {
        const QString rotulo = campoLista(9, r) == QLatin1String("DEFAULT")
            ? kRetiradaBalcao
            : QStringLiteral("*** RETIRADA EM ÁREA ESPECIAL DO ESTABELECIMENTO ***");
        return QStringLiteral("%1\nFone: %2\n%3").arg(r.at(0), r.at(1), rotulo);
    }
    return blocoNoveCampos(r, 12, true) + linhasEntregaEspecial(r);
}

// Lines with the same time form a batch, and a blank line parts one batch from the next: times
// 100, 100, 160 give one gap, before the third line. The first batch gets none because ultimaHora
// starts at 0. This needs lines of equal time to be next to each other.
QString linhasItens(const QSqlQueryModel &itens)
{
    QString s = QStringLiteral("\n\nItens do Pedido\n");
    qint64 ultimaHora = 0;
    for (int i = 0; i < itens.rowCount(); ++i) {
        const qint64 hora = itens.data(itens.index(i, cHora)).toLongLong();
        if (hora != ultimaHora) {
            if (ultimaHora != 0)
                s += QLatin1Char('\n');
            ultimaHora = hora;
        }
        const QString qtde = texto(itens, i, cQtde);
        // Menu type 1 alone shows portion and size: a fraction of 2 prints "1/2", while 0 or 1
        // means a whole one and prints nothing.
        if (itens.data(itens.index(i, cTipoMenu)).toInt() == 1) {
            const int fracao = itens.data(itens.index(i, cFracao)).toInt();
            const QString textoFracao =
                fracao <= 1 ? QString() : QStringLiteral("1/%1").arg(fracao);
            s += QStringLiteral("\n%1 %2 %3 (%4)")
                     .arg(qtde, textoFracao, texto(itens, i, cNome), texto(itens, i, cTamanho));
        } else {
            s += QStringLiteral("\n%1 %2 %3").arg(qtde, QString(), texto(itens, i, cNome));
        }
    }
    return s;
}

QString pagamentosTextoPedido(int idPedido, const Cabecalho &c)
{
    QString s = QStringLiteral("\n\n");
    // The second argument of arg is a minimum width: shorter amounts are padded on the left to 10
    // characters.
    s += QStringLiteral("Entrega:%1\n").arg(dinheiro(c.entrega, kReais), 10);
    s += QStringLiteral("Desconto:%1\n").arg(dinheiro(c.desconto, kReais), 10);
    s += QStringLiteral("\nPagamento >>\n");
    QSqlQueryModel pagtos;
    QueryUtility::LerFormaPagto(idPedido, &pagtos);
    for (int i = 0; i < pagtos.rowCount(); ++i) {
        const double v = valor(pagtos, i, 2);
        const double t = valor(pagtos, i, 3);
        // Column 2 is the amount of the payment and column 3 the cash the customer will hand over:
        // 50.00 for 37.50 gives change of 12.50. Zero in column 3 means no change was asked for.
        const QString troco = t > 0
            ? QStringLiteral("Troco p/ R$") + dinheiro(t) + QStringLiteral(" (R$")
                + dinheiro(t - v) + QLatin1Char(')')
            : QString();
        // Code 32 prints as an online payment, without the names in columns 0 and 1 and without
        // change.
        if (pagtos.data(pagtos.index(i, 4)).toInt() == 32) {
            s += QStringLiteral("\nPagamento Online %1").arg(dinheiro(v, kReais), 6);
        } else {
            s += QStringLiteral("\n%1 %2 %3\n%4")
                     .arg(texto(pagtos, i, 0).leftJustified(10),
                          texto(pagtos, i, 1).leftJustified(10),
                          dinheiro(v, kReais).rightJustified(6), troco);
        }
    }
    return s;
}

// No link gives no line at all, so the label does not stand alone.
QString linhaRota(Login *login, const QString &dadosUser, const QSqlQueryModel &entrega)
{
    const QString link = linkRota(origemRotaLoja(login), montaDestinoRota(dadosUser, &entrega));
    return link.isEmpty() ? QString() : QStringLiteral("\nGoogle Maps ") + link;
}

} // namespace

QString origemRotaLoja(Login *login)
{
    QSqlQueryModel loja;
    QueryUtility::LerRestaurante(login, &loja);
    return origemRota(loja);
}

// The store's coordinates win over its written address, which is the fallback when that column is
// blank.
QString origemRota(const QSqlQueryModel &loja)
{
    const QString coord = texto(loja, 0, lCoord).trimmed();
    if (!coord.isEmpty())
        return coord;
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(texto(loja, 0, lEndereco), texto(loja, 0, lNumero), texto(loja, 0, lBairro),
             texto(loja, 0, lCidade), texto(loja, 0, lEstado));
}

// The tests run from the most specific to the fallback: counter, marketplace record, address
// without a table, table, and counter again when nothing is set. An order with both an address and
// a table is shown as a table order.
QString montaTextoPedido(Login *login, int idPedido, const QString &userEntrega,
                         const QString &nickname, const QString &obsfinal, qint64 horario,
                         bool rota)
{
    QSqlQueryModel itens;
    QueryUtility::LerItensCupom(login, idPedido, &itens, 255);
    const Cabecalho c = lerCabecalho(itens, idPedido);
    // `horario` is in seconds since the epoch and is shown in the station's local time.
    const QString data = QDateTime::fromSecsSinceEpoch(horario).toString(QStringLiteral("dd/MM hh:mm"));
    const QString linhas = linhasItens(itens);

    QSqlQueryModel entrega;   // filled only for a delivery to a customer's address
    QString bloco;
    if (userEntrega == QStringLiteral("Balcão")) {
        bloco = QStringLiteral("Entrega no Balcão");
    } else if (ehPedidoIntegrado(nickname)) {
        bloco = registroTextoPedido(obsfinal);
    } else if (c.idEndereco != 0 && c.numMesa == 0) {
        QueryUtility::LerEntregaPedido(login, idPedido, &entrega);
        bloco = QStringLiteral("%1\nFone: %2\nCelular: %3\n%4, %5\nBairro:%6 - %7\nCEP: %8")
                    .arg(trocaPontos(texto(entrega, 0, eNome)),
                         trocaPontos(texto(entrega, 0, eFone)), texto(entrega, 0, eCelular),
                         texto(entrega, 0, eRua), texto(entrega, 0, eNumero),
                         texto(entrega, 0, eBairro), texto(entrega, 0, eCidade),
                         formatarCep(texto(entrega, 0, eCep)));
    } else if (c.numMesa != 0) {
        bloco = QStringLiteral("Mesa/Comanda: %1").arg(c.numMesa);
    } else {
        bloco = QStringLiteral("Entrega no Balcão");
    }

    const QString pagamentos = pagamentosTextoPedido(idPedido, c);

    // This store type gets the raw order id and neither date nor route; the others see the number
    // given by numeroPedido.
    if (gTipoLoja == 1)
        return QStringLiteral("Pedido: %1\n\n%2%3%4")
            .arg(QString::number(idPedido), bloco, linhas, pagamentos);

    // `entrega` has rows only if the address branch above ran; in the other cases the destination
    // can come from dadosUser alone.
    const QString rotaTexto = rota ? linhaRota(login, c.dadosUser, entrega) : QString();
    // All the pieces go into one arg call, which replaces the places in a single pass. With
    // chained calls, a "%5" typed by a customer in an address would be taken for a place and
    // filled with the wrong piece.
    return QStringLiteral("Pedido: %1\nData: %2hs\n\n%3%4%5\n\n%6")
        .arg(QString::number(numeroPedido(idPedido)), data, bloco, linhas, pagamentos, rotaTexto);
}

// Takes the same arguments as montaTextoPedido but ignores the third and the last. The item lines
// are read for the header alone and are not listed.
QString montaResumoPedido(Login *login, int idPedido, const QString &, const QString &nickname,
                          const QString &obsfinal, qint64)
{
    QSqlQueryModel itens;
    QueryUtility::LerItensCupom(login, idPedido, &itens, 255);
    const Cabecalho c = lerCabecalho(itens, idPedido);
    // With items of 50.00, delivery 8.00, service 5.00 and discount 3.00 the customer pays 60.00.
    const double aPagar = c.total + c.entrega + c.servico - c.desconto;

    QString descricaoPagto;   // payment description of an online order's JSON
    QString bloco;
    if (ehPedidoIntegrado(nickname)) {
        const QStringList r = obsfinal.split(QLatin1Char(':'));
        const QJsonObject obj = objetoJson(c.dadosUser);
        QString obsFinal;
        // The JSON, when there is one, supplies name, address and payment description; of the
        // record only the final note is still used.
        if (!obj.isEmpty()) {
            descricaoPagto = campoJson(obj, "modoPagto");
            obsFinal = campoLista(13, r);
            const QString modo = campoJson(obj, "modo");
            if (modo == QLatin1String("DELIVERY")) {
                bloco = kModeloNoveCampos.arg(
                    campoJson(obj, "nome_user"), campoJson(obj, "fone"), campoJson(obj, "rua"),
                    campoJson(obj, "numero"), campoJson(obj, "complemento"),
                    campoJson(obj, "bairro"), campoJson(obj, "referencia"),
                    campoJson(obj, "cidade"), campoJson(obj, "cep"));
                // A delivery described by the JSON prints no final note; pickups and table orders
                // keep theirs.
                obsFinal.clear();
            } else {
                // The third line tells where the order goes: the counter notice for the two pickup
                // modes, otherwise whatever the JSON has as table.
                const QString terceira = (modo == QLatin1String("TAKEOUT")
                                          || modo == QLatin1String("BALCAO"))
                    ? kRetiradaBalcao
                    : campoJson(obj, "mesa");
                bloco = QStringLiteral("%1\nFone: %2\n%3")
                            .arg(campoJson(obj, "nome_user"), campoJson(obj, "fone"), terceira);
            }
        } else {
            // The note is one position further on than in the JSON case, since field 13 fills the
            // ninth place of the template here.
            obsFinal = campoLista(14, r);
            // The length test has to come first: it is what makes r.at(8) valid in the next
            // condition.
            if (r.size() < 9)
                bloco = blocoNoveCampos(r, 13, false);
            else if (ehRetirada(r.at(8)))
                bloco = QStringLiteral("%1\nFone: %2\n%3").arg(r.at(0), r.at(1), kRetiradaBalcao);
            else
                bloco = blocoNoveCampos(r, 13, false) + linhasEntregaEspecial(r);
        }
        if (!obsFinal.isEmpty())
            bloco += QStringLiteral("\n\nObs. Final: %1").arg(obsFinal);
    } else if (c.idEndereco != 0 && c.numMesa == 0) {
        QSqlQueryModel entrega;
        QueryUtility::LerEntregaPedido(login, idPedido, &entrega);
        bloco = QStringLiteral("**** ENTREGA NO ENDEREÇO ****\n\n")
            + QStringLiteral("%1\nFone: %2       Celular: %3\n%4, %5\nBairro: %6 - %7\nCEP: %8")
                  .arg(texto(entrega, 0, eNome), texto(entrega, 0, eFone),
                       texto(entrega, 0, eCelular), texto(entrega, 0, eRua),
                       texto(entrega, 0, eNumero), texto(entrega, 0, eBairro),
                       texto(entrega, 0, eCidade), formatarCep(texto(entrega, 0, eCep)));
    } else if (c.idEndereco == 0 && c.numMesa == 0) {
        bloco = QStringLiteral("Retirada no Balcão");
        // This is the note of the order header, not the obsfinal argument used for marketplace
        // orders.
        if (!c.obsfinal.isEmpty())
            bloco += QLatin1Char('\n') + c.obsfinal;
    } else {
        // What is left here has a table, with or without an address.
        bloco = QStringLiteral("Mesa/Comanda: %1").arg(c.numMesa);
    }

    QString s = QStringLiteral("\n\nSubTotal: %1\n").arg(dinheiro(c.total, kReais));
    s += QStringLiteral("Entrega: %1\nTaxa de Serviços: %2\nDesconto: %3\n")
             .arg(dinheiro(c.entrega, kReais), dinheiro(c.servico, kReais), dinheiro(c.desconto, kReais));
    s += QStringLiteral("\nTotal: %1").arg(dinheiro(aPagar, kReais));
    s += QStringLiteral("\n\nModo de Pagamento:");
    QSqlQueryModel pagtos;
    QueryUtility::LerFormaPagto(idPedido, &pagtos);
    for (int i = 0; i < pagtos.rowCount(); ++i) {
        const double v = valor(pagtos, i, 2);
        const double t = valor(pagtos, i, 3);
        // Stricter than the full text: 50.00 handed over for 50.00 prints no change here, while
        // there it prints a change of zero.
        const QString troco = (t > 0 && t - v > 0)
            ? QStringLiteral("Troco p/ R$") + dinheiro(t) + QStringLiteral(" (R$")
                + dinheiro(t - v) + QLatin1Char(')')
            : QString();
        // The description from the JSON takes the place of names, amount and change, and comes
        // before the test for code 32.
        if (!descricaoPagto.isEmpty()) {
            s += QLatin1Char('\n') + descricaoPagto;
        } else if (pagtos.data(pagtos.index(i, 4)).toInt() == 32) {
            s += QStringLiteral("\nPagamento Online %1").arg(dinheiro(v, kReais), 6);
        } else {
            // The padding lines the payments up in columns; an empty change still takes its 30
            // characters.
            s += QStringLiteral("\n%1 %2 %3 %4")
                     .arg(texto(pagtos, i, 0).leftJustified(30),
                          texto(pagtos, i, 1).leftJustified(20),
                          dinheiro(v, kReais).rightJustified(10), troco.rightJustified(30));
        }
    }
    return bloco + s;
}

// dadosUser wins over the delivery row whenever it is not empty; the row is not consulted as a
// second try.
QString montaDestinoRota(const QString &dadosUser, const QSqlQueryModel *entrega)
{
    if (!dadosUser.isEmpty()) {
        const QJsonObject obj = objetoJson(dadosUser);
        const QString coord = campoJson(obj, "coord");
        // A "0" stands for no coordinates, and the written address is used instead.
        if (!coord.isEmpty() && coord != QLatin1String("0"))
            return coord.simplified().remove(QLatin1Char(' '));
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(campoJson(obj, "rua").trimmed(), campoJson(obj, "numero").trimmed(),
                 campoJson(obj, "bairro").trimmed(), campoJson(obj, "cidade").trimmed(),
                 campoJson(obj, "cep").trimmed());
    }
    // A null model is allowed, as is one without rows; both give an empty destination.
    if (!entrega || entrega->rowCount() == 0)
        return QString();
    const QString coord = texto(*entrega, 0, eCoord).trimmed();
    if (!coord.isEmpty())
        return coord.simplified().remove(QLatin1Char(' '));
    // Without coordinates the postal code alone is the destination, not the street and number.
    return texto(*entrega, 0, eCep).trimmed();
}
