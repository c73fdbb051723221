#ifndef PEDIDOCUPOM_H
#define PEDIDOCUPOM_H

#include <QList>
#include <QString>
#include <QStringList>

// A store ready for fiscal coupons in the default connection's database, on
// top of the sales catalogue (cardapiovenda.h):
//   loja        CNPJ "1222333000181" (13 digits), IE "111222333444", no IM
//   sat_config  "caixa-1": regime 3, "N", CNPJ "11111111000191", signAC
//               "ASSINATURA-CAIXA-1"; "caixa-2": other values
//   sat_item    prices 1 to 6 classified: origin 0, CST ICMS 00 at 18 %, no
//               CSOSN, PIS 01 at 0.0165, COFINS 01 at 0.076, NCM "21069090",
//               CFOP "5102"; price 7 ("Prato do dia") not classified
//   sat_ncm     "21069090": 13.45 % federal, 18 % state, 2 % municipal
namespace PedidoCupom {

bool carregarLoja(QString *erro = nullptr);
// The same store rows (loja, sat_config, sat_item, sat_ncm) on whatever
// catalogue is there.
bool carregarFiscal(QString *erro = nullptr);
// Only sat_config, sat_item and sat_ncm, the store's row left as it is.
bool carregarSat(QString *erro = nullptr);

// Cash (mode 1, SAT code 1) as the only payment mode, printer 7 "cupom" of
// "caixa-1" ("cupom:caixa-1") and the station's print server on 127.0.0.1
// at `porta`; replaces the rows of those tables.
bool carregarImpressoraCupom(quint16 porta, QString *erro = nullptr);

// One row of pedido_detalhe (`cardapio` is the id of the catalogue entry;
// entry 4, the border, is an extra).
struct Linha
{
    int cardapio = 0;
    qint64 hora = 0;
    QString qtde = QStringLiteral("1");
    QString preco;
    int fracao = 1;
};

// A new order holding the lines; 0 on failure.
int inserirPedido(const QList<Linha> &linhas, const QString &total = QStringLiteral("0"));

}

#endif
