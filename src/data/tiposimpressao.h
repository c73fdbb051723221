#ifndef TIPOSIMPRESSAO_H
#define TIPOSIMPRESSAO_H

// Codes of printing that the print tables store: fila_impressao.tipo,
// impressoras.fabricante and the sector mask in impressoras.path,
// lugar_prt.cod_botao, and the trigger mode of config tag 40.

#include <QString>

// Printer address kept by the printing screens: the printer's nome_sistema, a
// colon and the host name of the station that chose it. Only the part before
// the first colon finds the printer; with no printer routed it is ":host".
using EnderecoImpressora = QString;

// Job kind of fila_impressao.tipo; the kind is the value with PorSetor cleared.
namespace TipoImpressao {
enum : int {
    Pedido = 0,            // order ticket
    ExtratoSat = 1,        // CF-e sale receipt, XML file in arquivo
    CancelamentoSat = 2,   // CF-e cancellation receipt
    ContaMesa = 3,         // bill ticket of a table
    Comanda = 4,           // comanda ticket (queued with PorSetor)
    Nenhum = 5,            // consumed without output
    PagtoEntregador = 6,   // courier or waiter payment receipt
    AbrirGaveta = 7,       // open the cash drawer
    Parcela = 8,           // instalment payment receipt
    Vale = 9,              // staff vale receipt
    FechamentoCaixa = 10,  // cash-session closing report
    TextoLivre = 11,       // ready text in fila_impressao.texto
    VendasCategoria = 12   // sales by category; kinds above print nothing
};
// The only flag: print one ticket per preparation sector.
constexpr int PorSetor = 0x8000;
constexpr int tipo(int valor) { return valor & ~PorSetor; }
constexpr bool porSetor(int valor) { return (valor & PorSetor) != 0; }
}

// Preparation-sector bits (item.cean, and the mask after the port in impressoras.path).
namespace SetorPreparo {
enum : int {
    Cupom = 1,     // main ticket
    Chapa = 2,
    Cozinha = 4,
    Bebidas = 8
};
inline QString nome(int setor)
{
    switch (setor) {
    case Cupom: return QStringLiteral("Cupom");
    case Chapa: return QStringLiteral("Chapa");
    case Cozinha: return QStringLiteral("Cozinha");
    case Bebidas: return QStringLiteral("Bebidas");
    default: return QString();
    }
}
}

// Printer model index of impressoras.fabricante: selects the command set.
namespace ModeloImpressora {
enum : int {
    Sistema = 0,
    DarumaDR800 = 1,
    DieboldIM453HU = 2,
    Bematech = 3,
    TancaTP650 = 4,
    EpsonGen58mm = 5,
    EpsonTMT20 = 6
};
constexpr int Quantidade = 7;
inline QString nome(int modelo)
{
    static const char *const nomes[Quantidade] = {
        "Sistema", "Daruma DR800", "DieBold IM453HU", "Bematech",
        "Tanca TP-650", "Epson Gen. 58mm", "Epson TM-T20"};
    return modelo >= 0 && modelo < Quantidade ? QString::fromLatin1(nomes[modelo]) : QString();
}
}

// Kind of a non-empty printer port.
namespace TipoPorta {
enum : int {
    Desconhecida = -1,  // the job stays queued
    Serial = 0,
    Arquivo = 1,        // device or file written as a file
    Rede = 2            // IPv4 address, a slash and a TCP port
};
}

// Print places (lugar_prt.cod_botao): each routes one printer combo of one or more screens.
namespace LugarImpressao {
enum : int {
    VendaFinalizada = 1,         // Venda: first printer of a finished sale
    PedidosEntrada = 2,          // Pedidos: Entrada tab
    PedidosPreparo = 3,          // Pedidos: Produção tab
    PedidosEntrega = 4,          // Pedidos: Prontos tab
    PedidosFinal = 5,            // Pedidos: Saiu para Entrega tab
    VendaReimpressaoFinal = 6,   // Venda: reprints from the finished-orders list
    VendaReimpressaoBusca = 7,   // Venda: reprints from the order search, fiscal cancellation
    FechamentoConta = 8,         // bill closing
    PagtoEntregador = 9,         // courier and waiter payment receipts
    PedidoOnline = 10,           // accepted online orders
    Celular = 11,                // printing from phones, first printer
    Parcelas = 12,               // Venda: instalment payment receipts
    Vales = 13,                  // vale receipts
    Mesa = 14,                   // table bill tickets
    Comanda = 15,                // first comanda printer
    Consignado = 16,             // Venda: consignment printouts
    ContaAberta = 17,            // Venda: open-account printouts
    Comanda2 = 18,               // second comanda printer
    VendaReimpressaoBusca2 = 19, // Venda: second printer for reprints from the order search
    VendaFinalizada2 = 20,       // Venda: second printer of a finished sale
    VendaReimpressaoFinal2 = 21, // Venda: second printer for reprints from the finished orders
    Celular2 = 22,               // printing from phones, second printer
    FechamentoCaixa = 23         // cash-session closing reports
};
}

// Print trigger mode (config tag 40, gModoSpooler).
namespace ModoSpooler {
enum : int {
    Tempo = 0,     // the queue is read on every spooler tick
    Evento = 1,    // when the clock reaches gUltimoPrint; a local insert sets it
    Broker = 2,    // as Evento, but only a broker notice sets gUltimoPrint
    Servidor = 3   // after a TCP print notice (gImprimir)
};
inline QString nome(int modo)
{
    switch (modo) {
    case Tempo: return QStringLiteral("Tempo");
    case Evento: return QStringLiteral("Evento");
    case Broker: return QStringLiteral("Broker");
    case Servidor: return QStringLiteral("Servidor");
    default: return QString();
    }
}
}

#endif
