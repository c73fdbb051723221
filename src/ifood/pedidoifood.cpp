/*
 * Reads an iFood merchant-API order field by field into plain values and matches its items to the
 * local catalogue. texto and numero sit under nearly all of it: a missing or oddly typed field
 * becomes an empty text or 0 instead of an error. The functions keep no state between calls; their
 * results are meant to be passed on, such as Tipo into dadosUser. Only montarLinhas looks outside
 * the JSON, through QueryUtility, and it is also the one function that can refuse an order.
 */
#include "ifood/pedidoifood.h"

#include "core/dinheiro.h"
#include "core/texto.h"
#include "data/queryutility_cardapio.h"
#include "ifood/registro.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace {

const int kMenu = 1;   // menu.tipomenu of a main section: its lines count as flavours
// Codes for Pagamento::modo. PedidoPos::pagamento writes the same 1, 2 and 32 as literals, so a
// change here must be made there too.
const int kModoDinheiro = 1;
const int kModoCartao = 2;
const int kModoPagoOnline = 32;

// A missing key or a value that is not an object gives an empty object, so nested lookups can be
// chained without checks and end in an empty text.
QJsonObject objeto(const QJsonObject &pai, const char *chave)
{
    return pai.value(QLatin1String(chave)).toObject();
}

QString textoDe(const QJsonObject &pai, const char *chave)
{
    return PedidoIfood::texto(pai.value(QLatin1String(chave)));
}

// A field of the summary text: its own ":" would shift every later field.
QString campo(const QString &valor)
{
    QString c = valor;
    return c.replace(QLatin1Char(':'), QLatin1Char('-'));
}

} // namespace

namespace PedidoIfood {

// Works on whole cents: 7.996 becomes 799.6, rounds to 800 and returns 8. std::round takes halves
// away from zero.
double centavos(double valor)
{
    return std::round(valor * 100.0) / 100.0;
}

// Null, missing, array and object values all end as an empty text, which callers treat as "not
// sent".
QString texto(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    if (valor.isDouble())
        return QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (valor.isBool())
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

double numero(const QJsonValue &valor)
{
    if (valor.isDouble())
        return valor.toDouble();
    bool ok = false;
    const double n = valor.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0.0;
}

Tipo tipo(const QJsonObject &pedido)
{
    Tipo t;
    const QString recebido = textoDe(pedido, "orderType");
    t.modo = recebido.isEmpty() || recebido == QLatin1String("DEFAULT") ? QStringLiteral("DELIVERY")
                                                                        : recebido;
    if (t.modo == QLatin1String("INDOOR")) {
        const QJsonObject indoor = objeto(pedido, "indoor");
        // In "TABLE" mode the table text comes from the observations, otherwise from the "table"
        // field. Orders that are not "INDOOR" leave mesa empty.
        t.mesa = textoDe(indoor, "mode") == QLatin1String("TABLE") ? textoDe(indoor, "observations")
                                                                    : textoDe(indoor, "table");
    }
    if (recebido == QLatin1String("TAKEOUT"))
        t.userEntrega = QStringLiteral("Balcão");
    return t;
}

qint64 lerHorario(const QString &texto, qint64 padrao)
{
    // Cutting at 19 characters drops a fraction of a second and the "Z", which this format would
    // not match.
    QDateTime momento = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!momento.isValid())
        return padrao;
    // fromString yields a local time. This relabels the same clock reading as UTC without shifting
    // it, and must come before the conversion to seconds, or the result would be off by the
    // machine's UTC offset.
    momento.setTimeSpec(Qt::UTC);
    return momento.toSecsSinceEpoch();
}

// Picks the start by order kind, then adds the waiting time in seconds: with a tempoEntrega of 45,
// limite is inicio + 2700. "DINE_IN" is tested before the schedule, so such an order takes its own
// time and tempoBalcao even when agendado is true.
Horarios horarios(const QJsonObject &pedido, qint64 inicioImportacao, int tempoEntrega,
                  int tempoBalcao)
{
    Horarios h;
    const QJsonObject agenda = objeto(pedido, "schedule");
    h.agendado = !agenda.isEmpty();
    const QString recebido = textoDe(pedido, "orderType");
    if (recebido == QLatin1String("DINE_IN")) {
        h.inicio = lerHorario(textoDe(objeto(pedido, "dinein"), "deliveryDateTime"), inicioImportacao);
        h.limite = h.inicio + 60LL * tempoBalcao;
    } else if (h.agendado) {
        h.inicio = lerHorario(textoDe(agenda, "deliveryDateTimeStart"), inicioImportacao);
        h.limite = h.inicio + 60LL * tempoEntrega;
    } else {
        h.inicio = lerHorario(textoDe(pedido, "preparationStartDateTime"), inicioImportacao);
        // Only the literal "DELIVERY" takes tempoEntrega here; other received texts take
        // tempoBalcao.
        h.limite = h.inicio + 60LL * (recebido == QLatin1String("DELIVERY") ? tempoEntrega : tempoBalcao);
    }
    return h;
}

// Adds up the benefits while keeping the delivery-fee part apart. An "ITEM" benefit of 5 and a
// "DELIVERY_FEE" of 4 give entrega 4 and total 9; the sponsors' shares are summed separately and
// do not enter total.
Beneficios beneficios(const QJsonArray &lista, bool pos)
{
    Beneficios b;
    double soma = 0;
    QStringList alvos;
    for (const QJsonValue &v : lista) {
        const QJsonObject beneficio = v.toObject();
        QString alvo = textoDe(beneficio, "target");
        // The full name has 25 characters and would nearly fill the 30 kept in alvos.
        if (alvo == QLatin1String("PROGRESSIVE_DISCOUNT_ITEM"))
            alvo = QStringLiteral("PDITEM");
        if (alvo == QLatin1String("ITEM"))
            alvo += (pos ? QStringLiteral(" (") : QStringLiteral("(")) + textoDe(beneficio, "targetId")
                    + QLatin1Char(')');
        alvos << alvo;
        if (pos) {
            const QJsonObject partes = objeto(beneficio, "sponsorshipValues");
            b.ifood += numero(partes.value(QLatin1String("IFOOD")));
            b.loja += numero(partes.value(QLatin1String("MERCHANT")));
        }
        // For a POS order the same key holds an object, so toArray is empty and this loop adds
        // nothing to the shares already counted above.
        for (const QJsonValue &p : beneficio.value(QLatin1String("sponsorshipValues")).toArray()) {
            const QJsonObject parte = p.toObject();
            const QString nome = textoDe(parte, "name");
            if (nome == QLatin1String("IFOOD"))
                b.ifood += numero(parte.value(QLatin1String("value")));
            else if (nome == QLatin1String("MERCHANT"))
                b.loja += numero(parte.value(QLatin1String("value")));
        }
        const double valor = numero(beneficio.value(QLatin1String("value")));
        if (alvo == QLatin1String("DELIVERY_FEE"))
            b.entrega = valor;
        else
            soma += valor;
    }
    b.total = soma + b.entrega;
    // The cut is by characters, so the last target may be left incomplete.
    b.alvos = alvos.join(QLatin1Char(',')).left(30);
    return b;
}

// Each method overwrites the mode, the card brand and the change of the one before it. With no
// methods the defaults remain: modo 0 and the text "DINHEIRO".
Pagamento pagamento(const QJsonArray &metodos, double valor)
{
    Pagamento p;
    QString troco;
    for (const QJsonValue &v : metodos) {
        const QJsonObject metodo = v.toObject();
        p.bandeira = textoDe(objeto(metodo, "card"), "brand");
        troco = textoDe(objeto(metodo, "cash"), "changeFor");
        const QString tipo = textoDe(metodo, "method");
        if (tipo != QLatin1String("CASH")) {
            // Methods other than "CASH" are written as a card, and those other than "DEBIT" as
            // CRÉDITO. Passing both values in one arg call keeps a "%2" inside the brand from
            // being replaced.
            p.texto = QStringLiteral("CARTÃO %1 %2")
                          .arg(p.bandeira, tipo == QLatin1String("DEBIT") ? QStringLiteral("DÉBITO")
                                                                          : QStringLiteral("CRÉDITO"));
            p.modo = kModoCartao;
        } else {
            // Cash adds to the text already there: for a single cash method, a changeFor of 50 on
            // a value of 37.5 follows "DINHEIRO" with the note for 50 and the difference of 12.5.
            if (!troco.isEmpty())
                p.texto += QStringLiteral(" Troco p/ R$%1,00 (R$%2)")
                               .arg(troco, dinheiro(numero(troco) - valor));
            p.modo = kModoDinheiro;
        }
        // Comes after the card and cash branches because it replaces the text and mode they set;
        // brand and change stay as read.
        if (metodo.value(QLatin1String("prepaid")).toBool(false)) {
            p.texto = QStringLiteral("PAGO ONLINE");
            p.modo = kModoPagoOnline;
        }
    }
    p.troco = numero(troco);
    return p;
}

QString rotuloCliente(const QJsonObject &pedido)
{
    // Both values go in through one arg call, so a "%2" inside a customer's name stays as text.
    return QStringLiteral("%1 Pedido iFOOD %2")
        .arg(textoDe(objeto(pedido, "customer"), "name"), textoDe(pedido, "displayId"));
}

QString obsFinal(const QJsonObject &pedido, const QString &modo)
{
    const QJsonObject cliente = objeto(pedido, "customer");
    const QJsonObject fone = objeto(cliente, "phone");
    const QJsonObject entrega = objeto(pedido, "delivery");
    const QJsonObject endereco = objeto(entrega, "deliveryAddress");
    // Readers can tell these fields only by position, so the empty entries must stay: the eleventh
    // holds the place where PedidoPos::obsFinal writes the delivery method's id, and the last
    // produces the closing ":".
    const QStringList campos{rotuloCliente(pedido), textoDe(fone, "number"),
                             textoDe(endereco, "streetName"), textoDe(endereco, "streetNumber"),
                             textoDe(endereco, "neighborhood"), textoDe(endereco, "complement"),
                             textoDe(endereco, "reference"), textoDe(endereco, "city"), modo,
                             textoDe(fone, "localizer"), QString(), textoDe(entrega, "deliveredBy"),
                             textoDe(endereco, "postalCode"), QString()};
    QStringList limpos;
    // Cleaned before joining, as afterwards the separators would be replaced too: "Rua A: fundos"
    // becomes "Rua A- fundos".
    for (const QString &c : campos)
        limpos << campo(c);
    return somenteLatin1(limpos.join(QLatin1Char(':')));
}

QString dadosUser(const QJsonObject &pedido, const Tipo &tipo, const QString &textoPagamento)
{
    const QJsonObject cliente = objeto(pedido, "customer");
    const QJsonObject fone = objeto(cliente, "phone");
    const QJsonObject endereco = objeto(objeto(pedido, "delivery"), "deliveryAddress");
    const QJsonObject coordenadas = objeto(endereco, "coordinates");
    QJsonObject dados;
    // Values the order does not supply are still inserted as empty texts, so the keys are present
    // in the result.
    dados.insert(QStringLiteral("apto_num"), QString());
    dados.insert(QStringLiteral("bairro"), textoDe(endereco, "neighborhood"));
    dados.insert(QStringLiteral("cep"), textoDe(endereco, "postalCode"));
    dados.insert(QStringLiteral("cidade"), textoDe(endereco, "city"));
    dados.insert(QStringLiteral("complemento"), textoDe(endereco, "complement"));
    // Without coordinates this is a lone ",", not an empty text.
    dados.insert(QStringLiteral("coord"), QStringLiteral("%1,%2").arg(textoDe(coordenadas, "latitude"),
                                                                     textoDe(coordenadas, "longitude")));
    dados.insert(QStringLiteral("cpf"), textoDe(cliente, "documentNumber"));
    dados.insert(QStringLiteral("fone"), textoDe(fone, "number"));
    dados.insert(QStringLiteral("localizer"), textoDe(fone, "localizer"));
    dados.insert(QStringLiteral("mesa"), tipo.mesa);
    dados.insert(QStringLiteral("modo"), tipo.modo);
    dados.insert(QStringLiteral("modoPagto"), textoPagamento);
    dados.insert(QStringLiteral("nome_endereco"), QString());
    dados.insert(QStringLiteral("nome_user"), rotuloCliente(pedido));
    dados.insert(QStringLiteral("numero"), textoDe(endereco, "streetNumber"));
    dados.insert(QStringLiteral("referencia"), textoDe(endereco, "reference"));
    dados.insert(QStringLiteral("rua"), textoDe(endereco, "streetName"));
    // QJsonObject sorts its keys, so the order of the inserts above has no effect on the text.
    return QString::fromUtf8(QJsonDocument(dados).toJson(QJsonDocument::Compact));
}

// Collects the lines in a local list and hands them over at the end, so a refused order leaves the
// caller's list untouched.
bool montarLinhas(const QJsonArray &itens, qint64 inicio, QList<Linha> *linhas)
{
    QList<Linha> montadas;
    int c = 0;
    qint64 h = inicio;
    for (const QJsonValue &v : itens) {
        const QJsonObject item = v.toObject();
        const QString codigo = textoDe(item, "externalCode");
        const QString nota = somenteLatin1(textoDe(item, "observations"));
        const double qtdeItem = numero(item.value(QLatin1String("quantity")));
        const QJsonArray opcoes = item.value(QLatin1String("options")).toArray();
        ++c;
        // Gives each item a later hora than the one before, shared by its options. From 1000, a
        // first item gets 1001; two catalogue options raise c to 3, so the next item has c = 4 and
        // gets 1005.
        h += c;
        QList<Linha> doItem;
        int fracao = 0;
        int tipoMenu = -1;
        const int idItem = QueryUtility::LerIdCardapiobyCodigo(codigo, &tipoMenu);
        // An item with an empty code is accepted through its options alone; one with neither a
        // catalogue match nor options is refused below.
        if (idItem != 0 || codigo.isEmpty()) {
            if (idItem != 0) {
                doItem << Linha{idItem, h, qtdeItem, nota,
                                centavos(numero(item.value(QLatin1String("unitPrice")))), 0};
                fracao = tipoMenu == kMenu ? 1 : 0;
            }
            for (const QJsonValue &o : opcoes) {
                const QJsonObject opcao = o.toObject();
                int tipoOpcao = -1;
                const int idOpcao =
                    QueryUtility::LerIdCardapiobyCodigo(textoDe(opcao, "externalCode"), &tipoOpcao);
                if (idOpcao == 0)
                    return false;
                qCDebug(lcIfood) << "achou  adicional tipomenu>" << tipoOpcao;
                ++c;
                if (tipoOpcao == kMenu)
                    ++fracao;
                // Option quantities are per unit of the item: 2 of an option on 3 items makes 6.
                // The item's note is repeated on the line.
                doItem << Linha{idOpcao, h,
                                numero(opcao.value(QLatin1String("quantity"))) * qtdeItem, nota,
                                centavos(numero(opcao.value(QLatin1String("unitPrice")))), 0};
            }
            if (doItem.isEmpty())
                return false;
        } else {
            // A code that is no catalogue entry is tried as a size. The size makes no line of its
            // own; it narrows the lookup of the options, which become the lines. Two units with
            // three main-section options give three lines of quantity 2 with fracao 3.
            const int idTamanho = QueryUtility::LerTamanhobyCodPdv(codigo);
            if (idTamanho == 0 || opcoes.isEmpty())
                return false;
            for (const QJsonValue &o : opcoes) {
                const QJsonObject opcao = o.toObject();
                int tipoOpcao = -1;
                const int idOpcao = QueryUtility::LerIdCardapiobyCodigoTamanho(
                    textoDe(opcao, "externalCode"), idTamanho, &tipoOpcao);
                if (idOpcao == 0)
                    return false;
                if (tipoOpcao == kMenu)
                    ++fracao;
                doItem << Linha{idOpcao, h, qtdeItem, QString(),
                                centavos(numero(opcao.value(QLatin1String("unitPrice")))), 0};
            }
        }
        // The count is complete only after the last option, so it is written to the item's lines
        // afterwards, extras included.
        for (Linha &l : doItem)
            l.fracao = fracao;
        montadas << doItem;
    }
    // A null pointer is accepted: the call then only tells whether the order can be matched.
    if (linhas)
        *linhas = montadas;
    return true;
}

} // namespace PedidoIfood
