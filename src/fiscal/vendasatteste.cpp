/*
 * Builds the CF-e sale request of a stored order as a test, working in integer cents.
 * testarVendaSat loads four query models and passes them to montarXmlVendaSat, which walks the
 * item rows, prices each group through itemDaLinha, gathers the totals and writes the elements in
 * document order. Many model columns are read by bare position, so a change to a query's column
 * order must be followed here. The finished text serves only for its logged length, while a fixed
 * sample goes on to enviarVendaTeste.
 */
#include "fiscal/vendasatteste.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/segredo.h"
#include "core/xmljson.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_sat.h"
#include "fiscal/ambientesat.h"
#include "fiscal/documentocfe.h"
#include "fiscal/documentocfe_apoio.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"

#include <QRandomGenerator>
#include <QSqlQueryModel>

using namespace DocumentoCfeApoio;

namespace {

// One item: the group of contiguous rows sharing the opening row's time
// value. Unit price (cents = numerador / fracao): the flavour price (average
// with loja.config bit 0x2, else the dearest) plus the other rows' prices.
struct ItemModelo
{
    int linha = 0;
    // In ten-thousandths: a quantity of 1.5 is 15000.
    qint64 quantidade = 0;
    // Kept apart from fracao so that the item's value is divided, and rounded, only once.
    qint64 numerador = 0;
    qint64 fracao = 1;
};

// Expects `inicio` to be a group's first row and the rows to be ordered so that a group stays
// together: the loop stops at the first different time value. The quantity comes from the opening
// row alone.
ItemModelo itemDaLinha(const QAbstractItemModel *linhas, int inicio)
{
    ItemModelo item;
    item.linha = inicio;
    item.quantidade = escala(valor(linhas, inicio, CQtde), 10000);
    const qint64 hora = valor(linhas, inicio, CHora).toLongLong();
    qint64 soma = 0, maior = 0, outros = 0;
    for (int i = inicio; i < linhas->rowCount() && valor(linhas, i, CHora).toLongLong() == hora;
         ++i) {
        const qint64 preco = centavos(valor(linhas, i, CPreco));
        if (valor(linhas, i, CTipoMenu).toInt() == 1) {
            const int f = valor(linhas, i, CFracao).toInt();
            // A missing, zero or negative fraction counts as 1, which keeps the later divisions
            // away from zero. When the flavour rows differ, the last one's fraction stands.
            item.fracao = f > 0 ? f : 1;
            soma += preco;
            maior = qMax(maior, preco);
        } else {
            outros += preco;
        }
        qCDebug(lcSat) << "linha" << i << "sabores" << soma << "outros" << outros << "preco"
                       << preco;
    }
    if (gLojaConfig & LojaConfig::saborMedia) {
        // The extras are multiplied by fracao because the whole sum is divided by it later.
        // Flavours of 40.00 and 50.00 with fraction 2 and an extra of 5.00 give 9000 + 2 * 500 =
        // 10000, and 10000 / 2 is 5000 cents.
        item.numerador = soma + item.fracao * outros;
    } else {
        // The same rows give 5000 + 500 = 5500 cents here. The price is already whole, so fracao
        // goes back to 1.
        item.numerador = maior + outros;
        item.fracao = 1;
    }
    return item;
}

// The fixed sample sale of the test (layout 0.07, test kit's identification).
QString vendaExemplo()
{
    // One arg() call fills all four places at once, so a "%1" inside an inserted text would not be
    // replaced in turn. The single item and the payment are both 39.50 and must stay equal if the
    // sample is edited.
    return QStringLiteral(
               "<CFe><infCFe versaoDadosEnt='0.07'><ide><CNPJ>%1</CNPJ><signAC>%2</signAC>"
               "<numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>%3</CNPJ><IE>%4</IE>"
               "<cRegTribISSQN>1</cRegTribISSQN><indRatISSQN>N</indRatISSQN></emit><dest/>"
               "<det nItem='001'><prod><cProd>1007</cProd><xProd>PIZZA DE TESTE</xProd>"
               "<NCM>21069029</NCM><CFOP>5101</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
               "<vUnCom>39.50</vUnCom><indRegra>A</indRegra></prod><imposto><ICMS><ICMSSN102>"
               "<Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST>"
               "</PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS></imposto>"
               "</det><total><vCFeLei12741>4.42</vCFeLei12741></total><pgto><MP><cMP>99</cMP>"
               "<vMP>39.50</vMP><cAdmC>003</cAdmC></MP></pgto><infAdic><infCpl>Obrigado. Volte"
               " Sempre!!!</infCpl></infAdic></infCFe></CFe>")
        .arg(KitTesteSat::cnpjSoftwareHouse(), KitTesteSat::signAC(),
             KitTesteSat::cnpjEmitente(), KitTesteSat::ieEmitente());
}

} // namespace

// Takes the header data from row 0 of the order, store and SAT models, and the items from every
// row of modeloItens. The unnamed int has no effect on the document.
QString montarXmlVendaSat(Login *login, int semDeclaracao, int, const QString &documento,
                          int tipoDocumento, QSqlQueryModel *modeloPedido,
                          QSqlQueryModel *modeloItens, QSqlQueryModel *modeloLoja,
                          QSqlQueryModel *modeloSat)
{
    QDomDocument doc;
    QDomElement cfe = doc.createElement(QStringLiteral("CFe"));
    // Any non-zero value leaves the declaration out. It is appended before the root because
    // children are written in the order they were added.
    if (semDeclaracao == 0)
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    doc.appendChild(cfe);
    QDomElement infCFe = criarElemento(doc, cfe, QStringLiteral("infCFe"), QString(),
                                       QStringLiteral("versaoDadosEnt"), QStringLiteral("0.07"));

    QDomElement ide = criarElemento(doc, infCFe, QStringLiteral("ide"), QString());
    // This CNPJ is the software house's, from the SAT settings row; the store's own goes into the
    // emit group.
    criarElemento(doc, ide, QStringLiteral("CNPJ"), valor(modeloSat, 0, 3).toString());
    criarElemento(doc, ide, QStringLiteral("signAC"), valor(modeloSat, 0, 4).toString());
    criarElemento(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));

    QDomElement emit_ = criarElemento(doc, infCFe, QStringLiteral("emit"), QString());
    // A CNPJ has 14 digits, so a shorter value gets its leading zeros back: 13 digits gain one
    // zero.
    criarElemento(doc, emit_, QStringLiteral("CNPJ"),
                  valor(modeloLoja, 0, 9).toString().rightJustified(14, QLatin1Char('0')));
    criarElemento(doc, emit_, QStringLiteral("IE"), valor(modeloLoja, 0, 8).toString());
    const QString im = valor(modeloLoja, 0, 15).toString();
    // The municipal registration is optional: without one the element is left out rather than
    // written empty.
    if (!im.isEmpty())
        criarElemento(doc, emit_, QStringLiteral("IM"), im);
    elementoComTexto(doc, emit_, QStringLiteral("cRegTribISSQN"),
                     valor(modeloSat, 0, 1).toString());
    elementoComTexto(doc, emit_, QStringLiteral("indRatISSQN"),
                     valor(modeloSat, 0, 2).toString());

    grupoDestinatario(doc, infCFe, documento, tipoDocumento);

    TotaisCupom totais;
    int numero = 0;
    bool aberto = false;
    qint64 ultimaHora = 0;
    QSqlQueryModel classificacao;
    for (int i = 0; i < modeloItens->rowCount(); ++i) {
        const qint64 hora = valor(modeloItens, i, CHora).toLongLong();
        // Only a row of type 1 with a new time value opens an item; itemDaLinha has already
        // counted the others of its group. Times 100, 100, 100, 200 with types 1, 1, 2, 1 open
        // items at rows 0 and 3. `aberto` covers a first row whose time is 0, equal to the
        // starting ultimaHora.
        if (valor(modeloItens, i, CTipoMenu).toInt() != 1 || (aberto && hora == ultimaHora))
            continue;
        aberto = true;
        ultimaHora = hora;
        const ItemModelo item = itemDaLinha(modeloItens, i);
        // The divisor removes both the quantity's scale and the fraction. A quantity of 15000 with
        // numerador 10000 and fracao 2 gives 150000000 / 20000 = 7500 cents, that is 1.5 times
        // 50.00.
        const qint64 valorItem = dividir(item.quantidade * item.numerador, 10000 * item.fracao);
        totais.itens += valorItem;

        // One model is reused for every item, so the previous item's classification is dropped
        // first. The opening row's price id selects the new one, and it holds for the whole group.
        classificacao.clear();
        QueryUtility::LerSatItembyPreco(login, valor(modeloItens, i, CIdPreco).toInt(),
                                        &classificacao);
        QDomElement det = criarElemento(doc, infCFe, QStringLiteral("det"), QString(),
                                        QStringLiteral("nItem"), QString::number(++numero));
        grupoProduto(doc, det, &classificacao, valor(modeloItens, i, CCodigo).toString(),
                     valor(modeloItens, i, CNome).toString(), item.quantidade,
                     dividir(item.numerador, item.fracao));
        somarImpostos(totais, &classificacao, valorItem);
        QDomElement imposto = criarElemento(doc, det, QStringLiteral("imposto"), QString());
        grupoIcms(doc, imposto, &classificacao, 4);
        gruposPisCofins(doc, imposto, &classificacao, centavos(valor(modeloItens, i, CPreco)),
                        item.quantidade);
    }

    QDomElement total = elementoSemTexto(doc, infCFe, QStringLiteral("total"));
    total.appendChild(doc.createTextNode(QString()));
    const qint64 desconto = centavos(valor(modeloPedido, 0, 1));
    // With a zero discount the DescAcrEntr group is left out altogether.
    if (desconto > 0) {
        QDomElement d = criarElemento(doc, total, QStringLiteral("DescAcrEntr"), QString());
        criarElemento(doc, d, QStringLiteral("vDescSubtot"), decimalCfe(desconto, 2));
    }
    // Must come after the item loop, since somarImpostos builds up this figure item by item.
    elementoComTexto(doc, total, QStringLiteral("vCFeLei12741"),
                     decimalCfe(totais.impostosCentavos(), 2));

    QDomElement pgto = elementoSemTexto(doc, infCFe, QStringLiteral("pgto"));
    QDomElement mp = elementoSemTexto(doc, pgto, QStringLiteral("MP"));
    elementoComTexto(doc, mp, QStringLiteral("cMP"), zeros(valor(modeloPedido, 0, 3).toInt(), 2));
    // The payment is the order's stored total, not the sum of the items. The debug line below puts
    // both side by side for comparison.
    const qint64 totalPedido = centavos(valor(modeloPedido, 0, 0));
    elementoComTexto(doc, mp, QStringLiteral("vMP"), decimalCfe(totalPedido, 2));
    qCDebug(lcSat) << "total " << decimalCfe(totais.itens, 2) << decimalCfe(totalPedido, 2);
    const int credenciadora = valor(modeloPedido, 0, 4).toInt();
    // An operator of 0 means none, and cAdmC is left out.
    if (credenciadora != 0)
        elementoComTexto(doc, mp, QStringLiteral("cAdmC"), zeros(credenciadora, 3));

    grupoInfAdic(doc, infCFe, totais);
    return doc.toString(1);
}

// The result is a constant 0 and says nothing about the sale; what the test shows is in the debug
// output.
int testarVendaSat(Login *login, int idPedido, const QString &documento, int tipoDocumento)
{
    QSqlQueryModel pedido, itens, loja, sat;
    QueryUtility::LerPedidoSat(login, idPedido, &pedido);
    QueryUtility::LerItensCupom(login, idPedido, &itens, 255);
    QueryUtility::LerRestaurante(login, &loja);
    // Called for the model alone; the row id it returns is not needed here. Column 5 supplies the
    // activation code below.
    QueryUtility::LerSatConfig(login, gHostName, &sat);
    // The 1 asks for a document without the XML declaration.
    const QString montado = montarXmlVendaSat(login, 1, idPedido, documento, tipoDocumento,
                                              &pedido, &itens, &loja, &sat);
    qCDebug(lcSat) << "venda de teste pedido" << idPedido << "tamanho" << montado.size();
    // The built request is not sent: the sample sale goes to the empty hand-off.
    const QString codigo = valorAmbienteSat(Segredo::revelar(valor(&sat, 0, 5).toString()),
                                            KitTesteSat::codigoAtivacao());
    // The upper bound is exclusive, so the number lies between 0 and 65535 and fits the 16 bits of
    // a call number.
    enviarVendaTeste(int(QRandomGenerator::global()->bounded(65536)), codigo, vendaExemplo());
    return 0;
}
