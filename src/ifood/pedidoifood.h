#ifndef IFOOD_PEDIDOIFOOD_H
#define IFOOD_PEDIDOIFOOD_H

// The steps that turn an order document of iFood's merchant API into the
// values of a store order, before anything is written: kind, times,
// benefits, payment, the summary text and the delivery data, and the order
// lines matched to the catalogue.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace PedidoIfood {

// Amounts as written: rounded to cents.
double centavos(double valor);
// A JSON value as text; a number in its shortest decimal form (50, 12.5).
QString texto(const QJsonValue &valor);
// A number sent as a number or as a text; 0 when it is neither.
double numero(const QJsonValue &valor);

struct Tipo {
    QString modo;          // "orderType", "DELIVERY" when empty or "DEFAULT"
    QString mesa;          // table text of an "INDOOR" order
    QString userEntrega;   // "Balcão" for "TAKEOUT"
};
Tipo tipo(const QJsonObject &pedido);

// The first 19 characters "yyyy-MM-ddTHH:mm:ss" read as UTC, in epoch
// seconds; `padrao` when missing or unreadable.
qint64 lerHorario(const QString &texto, qint64 padrao);

struct Horarios {
    qint64 inicio = 0;
    qint64 limite = 0;
    bool agendado = false;   // "schedule" holds at least one key
};
// `inicioImportacao` stands in for a missing or unreadable time; waiting
// times in minutes.
Horarios horarios(const QJsonObject &pedido, qint64 inicioImportacao, int tempoEntrega,
                  int tempoBalcao);

struct Beneficios {
    double total = 0;     // sum of the benefits plus the delivery-fee benefit
    double entrega = 0;   // the last "DELIVERY_FEE" benefit
    double ifood = 0;     // share sponsored by iFood
    double loja = 0;      // share sponsored by the merchant
    QString alvos;        // targets, at most 30 characters
};
// `pos`: a POS-API order, whose shares come as an object by sponsor and whose
// item targets read "ITEM (<id>)"; the merchant API lists {"name", "value"}
// shares and writes "ITEM(<id>)".
Beneficios beneficios(const QJsonArray &lista, bool pos = false);

struct Pagamento {
    int modo = 0;
    QString texto = QStringLiteral("DINHEIRO");
    double troco = 0;
    QString bandeira;
};
// The values of the last method stand; `valor` is the order's payment value.
Pagamento pagamento(const QJsonArray &metodos, double valor);

// "%1 Pedido iFOOD %2": customer name and display id.
QString rotuloCliente(const QJsonObject &pedido);
// Fourteen ":"-separated fields ending in ":"; a ":" inside a field becomes
// "-"; characters above U+00FF are left out.
QString obsFinal(const QJsonObject &pedido, const QString &modo);
// The delivery data as compact JSON, keys in alphabetical order.
QString dadosUser(const QJsonObject &pedido, const Tipo &tipo, const QString &textoPagamento);

struct Linha {
    int idCardapio = 0;
    qint64 hora = 0;   // also the line's comanda
    double qtde = 0;
    QString obs;
    double preco = 0;
    int fracao = 0;
};
// Matches every item and option to the catalogue (on the default connection)
// and builds the lines; false at the first one that matches nothing, with no
// line built.
bool montarLinhas(const QJsonArray &itens, qint64 inicio, QList<Linha> *linhas);

} // namespace PedidoIfood

#endif
