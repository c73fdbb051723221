/*
 * Reads a POS-API order into the same Horarios and Linha types that PedidoIfood uses, but from
 * this API's own keys. modo feeds both horarios and obsFinal, so the waiting time and the summary
 * text agree on the kind of order. montarLinhas is the only function that consults the catalogue,
 * and it can refuse the order; the others fall back to defaults. No state is kept between calls.
 */
#include "ifood/pedidopos.h"

#include "core/texto.h"
#include "data/queryutility_cardapio.h"
#include "ifood/registro.h"

#include <QDateTime>

using PedidoIfood::numero;
using PedidoIfood::texto;

namespace {

// Has the same meaning and value as kMenu in the PedidoIfood code, and must change with it.
const int kMenu = 1;

QJsonObject objeto(const QJsonObject &pai, const char *chave)
{
    return pai.value(QLatin1String(chave)).toObject();
}

QString textoDe(const QJsonObject &pai, const char *chave)
{
    return texto(pai.value(QLatin1String(chave)));
}

} // namespace

namespace PedidoPos {

QString modo(const QJsonObject &pedido)
{
    const QString m = textoDe(objeto(pedido, "deliveryMethod"), "mode");
    return m.isEmpty() ? QStringLiteral("DELIVERY") : m;
}

// The whole text must match, with the literal "Z" at the end; a fraction of a second makes it
// unreadable and returns padrao.
qint64 lerHorario(const QString &texto, qint64 padrao)
{
    const QDateTime momento =
        QDateTime::fromString(texto, QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    return momento.isValid() ? momento.toSecsSinceEpoch() : padrao;
}

PedidoIfood::Horarios horarios(const QJsonObject &pedido, qint64 inicioImportacao,
                               int tempoEntrega, int tempoBalcao)
{
    PedidoIfood::Horarios h;
    h.agendado = pedido.value(QLatin1String("scheduled")).toBool(false);
    // In seconds: 40 minutes become 2400.
    const int espera = 60 * (modo(pedido) == QLatin1String("DELIVERY") ? tempoEntrega : tempoBalcao);
    if (h.agendado) {
        h.inicio = lerHorario(textoDe(pedido, "preparationStartDateTime"), inicioImportacao);
        // The fallback builds on h.inicio, so the start must be read first. An order that is not
        // scheduled ignores both times in the document and counts from the import.
        h.limite = lerHorario(textoDe(pedido, "deliveryDateTime"), h.inicio + espera);
    } else {
        h.inicio = inicioImportacao;
        h.limite = inicioImportacao + espera;
    }
    return h;
}

// Takes as fee what the total holds beyond delivery and subtotal: 60 - 8 - 50 gives 2. A negative
// rest gives 0.
double taxaIfood(const QJsonObject &pedido, double totalPreco, double taxaEntrega)
{
    const QJsonValue subTotal = pedido.value(QLatin1String("subTotal"));
    // numero would read a missing subtotal as 0 and turn the whole price into a fee.
    if (subTotal.isUndefined() || subTotal.isNull())
        return 0;
    // Rounding removes tiny floating-point remainders that would otherwise pass as a fee above 0.
    const double taxa = PedidoIfood::centavos(totalPreco - taxaEntrega - numero(subTotal));
    return taxa > 0 ? taxa : 0;
}

// The last payment decides all three values. Prepaid wins over the code; otherwise "DIN" gives 1
// and other codes give 2.
Pagamento pagamento(const QJsonArray &pagamentos)
{
    Pagamento p;
    for (const QJsonValue &v : pagamentos) {
        const QJsonObject pg = v.toObject();
        p.codigo = textoDe(pg, "code");
        if (pg.value(QLatin1String("prepaid")).toBool(false))
            p.modo = 32;
        else
            p.modo = p.codigo == QLatin1String("DIN") ? 1 : 2;
        p.troco = numero(pg.value(QLatin1String("changeFor")));
    }
    return p;
}

QString obsFinal(const QJsonObject &pedido)
{
    const QJsonObject cliente = objeto(pedido, "customer");
    const QJsonObject endereco = objeto(pedido, "deliveryAddress");
    const QJsonObject entrega = objeto(pedido, "deliveryMethod");
    const QString rotulo = QStringLiteral("%1 Pedido iFOOD %2")
                               .arg(textoDe(cliente, "name"), textoDe(pedido, "shortReference"));
    // The order of the fields is the format, and it matches PedidoIfood::obsFinal place by place;
    // the empty last one yields the closing ":".
    const QStringList campos{rotulo, textoDe(cliente, "phone"), textoDe(endereco, "streetName"),
                             textoDe(endereco, "streetNumber"), textoDe(endereco, "neighborhood"),
                             textoDe(endereco, "complement"), textoDe(endereco, "reference"),
                             textoDe(endereco, "city"), modo(pedido),
                             textoDe(objeto(pedido, "localizer"), "id"), textoDe(entrega, "id"),
                             textoDe(entrega, "deliveredBy"), textoDe(endereco, "postalCode"),
                             QString()};
    QStringList limpos;
    // Taken by value because replace changes the text in place.
    for (QString c : campos)
        limpos << c.replace(QLatin1Char(':'), QLatin1Char('-'));
    return somenteLatin1(limpos.join(QLatin1Char(':')));
}

// Builds one group of lines per item, followed by its sub-items, and fills the caller's list only
// when the whole order matched.
bool montarLinhas(const QJsonArray &itens, qint64 inicio, QList<PedidoIfood::Linha> *linhas)
{
    QList<PedidoIfood::Linha> montadas;
    int c = 0;
    qint64 h = inicio;
    for (const QJsonValue &v : itens) {
        const QJsonObject item = v.toObject();
        const QString codigo = textoDe(item, "externalCode");
        int tipoItem = -1;
        const int idItem = QueryUtility::LerIdCardapiobyCodigo(codigo, &tipoItem);
        // Unlike PedidoIfood::montarLinhas, an unknown code is not tried as a size.
        if (idItem == 0 && !codigo.isEmpty())
            return false;
        ++c;
        // From 500, a first item gets 501; one sub-item raises c to 2, so the next item has c = 3
        // and gets 504. Sub-items share their item's hora.
        h += c;
        int fracao = tipoItem == kMenu ? 1 : 0;
        const double qtdeItem = numero(item.value(QLatin1String("quantity")));
        QList<PedidoIfood::Linha> doGrupo;
        if (idItem != 0)
            doGrupo << PedidoIfood::Linha{idItem, h, qtdeItem,
                                          somenteLatin1(textoDe(item, "observations")),
                                          numero(item.value(QLatin1String("price"))), 0};
        for (const QJsonValue &s : item.value(QLatin1String("subItems")).toArray()) {
            const QJsonObject sub = s.toObject();
            int tipoSub = -1;
            const int idSub = QueryUtility::LerIdCardapiobyCodigo(textoDe(sub, "externalCode"), &tipoSub);
            if (idSub == 0)
                return false;
            qCDebug(lcIfood) << "achou  adicional tipomenu>" << tipoSub;
            ++c;
            if (tipoSub == kMenu)
                ++fracao;
            // Sub-item quantities are per unit of the item: 3 on 2 items makes 6.
            doGrupo << PedidoIfood::Linha{idSub, h, numero(sub.value(QLatin1String("quantity"))) * qtdeItem,
                                          textoDe(sub, "observations"),
                                          numero(sub.value(QLatin1String("price"))), 0};
        }
        // Together with the check at the top of the loop, this means that an accepted order has a
        // known, non-empty code on each item.
        if (codigo.isEmpty())
            return false;
        // Waits for the last sub-item, since each one from a main section raises the count shared
        // by the group.
        for (PedidoIfood::Linha &l : doGrupo)
            l.fracao = fracao;
        montadas << doGrupo;
    }
    // With a null pointer the call serves as a check alone.
    if (linhas)
        *linhas = montadas;
    return true;
}

} // namespace PedidoPos
