/*
 * Prints who an order is for and how it leaves the shop, on a ContextoTicket filled beforehand.
 * One entry point prints the packing notice; the other chooses between a short customer line for a
 * sector ticket, the local customer's full block and the data of an iFood or Pratolivre order.
 * Imported data comes from the JSON object c.online or, when that is empty, from obsFinal split at
 * ':'. Both imported paths empty obsFinal once they have read it, so whatever needs the raw record
 * must read it before imprimirClienteTicket runs.
 */
#include "ticketpedido.h"

#include "core/texto.h"

#include <QSqlRecord>

namespace {

// Columns of QueryUtility::LerClientePedido.
enum ColunaCliente {
    // Read by position, so the order here must stay that of the query's select list.
    CliNome = 0, CliFone, CliCelular, CliRua, CliNumero, CliBloco, CliApto, CliBairro, CliCidade,
    CliCondominio, CliRuaCondominio, CliNumeroRuaCondominio, CliObs
};

// Compared with userEntrega as exact text: accent and capital letter count.
const QString kBalcao = QStringLiteral("Balcão");
const QString kIfood = QStringLiteral("iFood");
const QString kPratolivre = QStringLiteral("Pratolivre");

// Going through QVariant turns a JSON number into text as well as a string; a missing key or a
// null gives an empty string.
QString membro(const ContextoTicket &c, const char *nome)
{
    return c.online.value(QLatin1String(nome)).toVariant().toString();
}

// Field `i` of the ':' record that imported orders keep in the final observation.
QString campo(const QStringList &registro, int i)
{
    // value() gives an empty string past the end, so a short record reads as blank fields: with
    // five fields, field 7 is empty.
    return registro.value(i);
}

// A row with a blank name counts as no customer, which lets an imported order fall through to its
// own data.
bool temCliente(const ContextoTicket &c)
{
    return c.cliente.rowCount() > 0 && !c.cliente.record(0).value(CliNome).toString().isEmpty();
}

bool expandido(const ContextoTicket &c)
{
    return c.enderecoExpandido.toInt() != 0;
}

// Relies on c.localizador being set already; imprimirPedidoOnline does that before its delivery
// branch gets here.
void imprimirLocalizador(ContextoTicket &c)
{
    if (c.localizador.isEmpty())
        return;
    c.qrCode(c.localizador);
    c.linha(QStringLiteral("Localizador: %1").arg(c.localizador));
}

// Reads row 0 unchecked, so call it only after temCliente() has returned true.
void imprimirClienteLocal(ContextoTicket &c)
{
    const QSqlRecord r = c.cliente.record(0);
    auto v = [&r](int coluna) { return r.value(coluna).toString(); };
    c.avancar(1);
    if (expandido(c))
        c.fonteGrande();
    c.linha(v(CliNome).toUpper());
    c.linha(QStringLiteral("Fone:%1 %2").arg(formatarTelefone(v(CliFone)),
                                             formatarTelefone(v(CliCelular))));
    // A counter pickup prints no address at all, only the notice.
    if (c.userEntrega == kBalcao) {
        c.negrito(true);
        c.linha(QStringLiteral("Retirada no Balcão!!!"));
        c.negrito(false);
    } else {
        c.linha(QStringLiteral("Endereco: %1,%2").arg(v(CliRua), v(CliNumero)));
        // The apartment decides for both: a block without an apartment is not printed.
        if (!v(CliApto).isEmpty())
            c.linha(QStringLiteral("Bloco: %1 apto: %2").arg(v(CliBloco), v(CliApto)));
        c.linha(QStringLiteral("Bairro: %1-%2").arg(v(CliBairro), v(CliCidade)));
        if (!v(CliCondominio).isEmpty()) {
            c.linha(QStringLiteral("Condominio: %1").arg(v(CliCondominio)));
            c.linha(QStringLiteral("Rua ") + v(CliRuaCondominio) + QStringLiteral(", ")
                    + v(CliNumeroRuaCondominio));
        }
    }
    if (!v(CliObs).isEmpty()) {
        c.negrito(true);
        c.linha(QStringLiteral("Obs.: %1").arg(v(CliObs)));
        c.negrito(false);
    }
    if (expandido(c))
        c.fonteNormal();
}

// An imported order: its data from the JSON object or, without one, from the record.
void imprimirPedidoOnline(ContextoTicket &c)
{
    // Split even when the JSON object is present, because the final observation, field 14, is read
    // from the record in both cases.
    const QStringList registro = c.obsFinal.split(QLatin1Char(':'));
    bool entrega = true;
    QString nome, fone, rua, numero, complemento, bairro, cidade, referencia, mesa;
    if (!c.online.isEmpty()) {
        // With JSON, only the exact text DELIVERY means delivery; a missing mode prints as a
        // pickup. Without JSON the default is the opposite: delivery, unless field 8 of an iFood
        // record says PICKUP or TAKEOUT.
        entrega = membro(c, "modo") == QLatin1String("DELIVERY");
        if (c.apelido == kIfood)
            c.localizador = membro(c, "localizer");
        nome = membro(c, "nome_user");
        fone = membro(c, "fone");
        rua = membro(c, "rua");
        numero = membro(c, "numero");
        complemento = membro(c, "complemento");
        bairro = membro(c, "bairro");
        cidade = membro(c, "cidade");
        referencia = membro(c, "referencia");
        mesa = membro(c, "mesa");
    } else {
        if (c.apelido == kIfood) {
            // The size test keeps the localizador already in the context when the record is too
            // short; reading the field directly would blank it.
            if (registro.size() > 9)
                c.localizador = campo(registro, 9);
            if (registro.size() > 8
                && (campo(registro, 8) == QLatin1String("PICKUP")
                    || campo(registro, 8) == QLatin1String("TAKEOUT")))
                entrega = false;
        }
        nome = campo(registro, 0);
        fone = campo(registro, 1);
        rua = campo(registro, 2);
        numero = campo(registro, 3);
        bairro = campo(registro, 4);
        complemento = campo(registro, 5);
        referencia = campo(registro, 6);
        cidade = campo(registro, 7);
    }

    if (expandido(c))
        c.fonteGrande();
    c.avancar(1);
    c.linha(nome);
    c.linha(QStringLiteral("Fone: %1").arg(fone));
    if (entrega) {
        c.linha(QStringLiteral("Endereco: %1,%2").arg(rua, numero));
        if (!complemento.isEmpty())
            c.linha(QStringLiteral("Complemento: %1").arg(complemento));
        c.linha(QStringLiteral("Bairro: %1-%2").arg(bairro, cidade));
        if (!referencia.isEmpty())
            c.linha(QStringLiteral("Referência: %1").arg(referencia));
        imprimirLocalizador(c);
    } else {
        // Only the JSON branch fills mesa, so a pickup read from the record always gets the
        // counter notice.
        c.linha(mesa.isEmpty() ? QStringLiteral("RETIRADA NO BALCÃO") : mesa);
    }
    if (!campo(registro, 14).isEmpty())
        c.linha(QStringLiteral("Obs. Final:%1").arg(campo(registro, 14)));
    if (expandido(c))
        c.fonteNormal();
    // The raw record has been printed field by field; emptied, it cannot show up again as an
    // ordinary observation.
    c.obsFinal.clear();
}

// A sector ticket gets one line with the name instead of the address block. A local order leaves
// obsFinal as it is, while an imported one has it emptied at the end.
void imprimirClienteSetor(ContextoTicket &c)
{
    const bool importado = c.apelido == kIfood || c.apelido == kPratolivre;
    if (!importado) {
        if (temCliente(c)) {
            const QSqlRecord r = c.cliente.record(0);
            c.linha(QStringLiteral("Cliente: %1 %2 %3")
                        .arg(r.value(CliNome).toString(), r.value(CliFone).toString(),
                             r.value(CliCelular).toString()));
        }
        return;
    }
    const QStringList registro = c.obsFinal.split(QLatin1Char(':'));
    const QString nome = c.online.isEmpty() ? campo(registro, 0) : membro(c, "nome_user");
    c.linha(QStringLiteral("Cliente: %1").arg(nome));
    if (c.apelido == kPratolivre && !campo(registro, 13).isEmpty()) {
        c.avancar(1);
        c.negrito(true);
        c.linha(QStringLiteral("Obs. Final:%1").arg(campo(registro, 13)));
        c.negrito(false);
    }
    c.obsFinal.clear();
}

} // namespace

// Packing block of the ticket's header (food store, order packed to go).
void imprimirEmbalagemTicket(ContextoTicket &c)
{
    // The checks run in order of precedence: a local customer, then iFood, then the mode in the
    // JSON object. Each of the first two returns, so an order gets the notices of one case only.
    const bool balcao = c.userEntrega == kBalcao;
    if (temCliente(c)) {
        if (balcao) {
            c.linha(QStringLiteral("Retirada no Balcão!!!"));
            c.linha(QStringLiteral("Embalar para Viagem"));
        } else {
            c.linha(QStringLiteral("DELIVERY!!!"));
        }
        return;
    }
    if (c.apelido == kIfood) {
        const QString mesa = membro(c, "mesa");
        if (mesa.isEmpty()) {
            c.linha(QStringLiteral("Embalar para Viagem"));
            if (balcao)
                c.linha(QStringLiteral("Retirada no Balcão!!!"));
        } else if (balcao) {
            c.linha(mesa);
        }
        return;
    }
    const QString modo = membro(c, "modo");
    if (balcao || modo == QLatin1String("BALCAO")) {
        c.linha(QStringLiteral("Embalar para Viagem"));
        c.linha(QStringLiteral("Retirada no Balcão!!!"));
    }
    if (modo == QLatin1String("DELIVERY"))
        c.linha(QStringLiteral("DELIVERY"));
}

// Who the order is for: the local customer or the imported order's data.
void imprimirClienteTicket(ContextoTicket &c)
{
    // The sector test comes first so that a sector ticket never carries the full block. On the
    // main ticket a local customer wins over the imported data, even for an iFood order.
    if (c.porSetor) {
        imprimirClienteSetor(c);
        return;
    }
    if (temCliente(c))
        imprimirClienteLocal(c);
    else if (c.apelido == kIfood || c.apelido == kPratolivre)
        imprimirPedidoOnline(c);
}
