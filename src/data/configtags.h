#ifndef CONFIGTAGS_H
#define CONFIGTAGS_H

// Numbers of the settings kept in table `config` (QueryUtility::LerConfig and
// QueryUtility::GravarConfig), the defaults that apply when a tag is missing or
// empty, and the option bits of `loja.config` (gLojaConfig).

namespace TagConfig {
enum : int {
    tempoEntrega = 1,          // minutes; empty = 0
    dirCupons = 3,             // folder of the CF-e XML files
    tempoBalcao = 4,           // minutes; empty = 0
    pastaEnvioCfe = 5,         // folder where the month's CF-e files are gathered
    controleCozinha = 6,       // "1" / "0"
    cozinhaMaxLinhas = 7,
    cozinhaAlturaLinha = 8,
    cozinhaTamanhoFonte = 9,
    tipoLoja = 10,             // "0" food service, "1" clothing
    vendaCodBarras = 11,       // "0" / "1"
    statusIfood = 12,          // "AVAILABLE" / "UNAVAILABLE"
    maxParcelas = 13,
    diaExportacaoSat = 20,     // day of the month
    consignacao = 21,          // "1" / "0"
    descontoComSenha = 22,     // "1" / "0"
    terminalPadrao = 23,       // one row per station: "host:mode"
    justificarAdicionais = 24, // "1" / "0"
    modoDesconto = 25,         // "0" percent, "1" value
    configComanda = 26,        // "first:count"
    enderecoExpandido = 27,    // "1" / "0"
    imprimirIdCozinha = 28,    // "1" / "0"
    gerenteContas = 30,
    alertaEstoqueTelegram = 31, // "1" / "0"
    tipoAlertaEstoque = 32,    // tipo.id_tipo
    relatorioDiario = 33,      // "1" / "0"
    emailContador = 34,
    brokerHost = 35,           // empty = no local broker
    brokerVhost = 36,
    brokerUsuario = 37,
    brokerSenha = 38,
    brokerPorta = 39,
    modoImpressao = 40,        // ModoSpooler "0" to "3"
    auditoriaAtiva = 41,       // any integer but 0 is on
    pastaLog = 42,             // empty = no log file
    versaoLayoutCfe = 43,      // "0.07" / "0.08"
    ambienteSat = 44,          // "PRODUCAO" / "DESENVOLVIMENTO"
    turnosEntrega = 45,
    taxaPorTurno = 46,
    hostEstoque = 47,
    mesaComSenha = 48,         // "SIM" / "NAO"
    contaEmAberto = 49,        // "SIM" / "NAO"
    mensagemTicket = 50,
    entregaGratisValor = 51,
    entregaGratisInicio = 52,  // "dd/MM/yyyy hh:mm"
    entregaGratisFim = 53,     // "dd/MM/yyyy hh:mm"
    entregaGratisDias = 54,    // DiaSemana bits
    precoKm = 55,
    percTaxaReduzida = 56,
    imprimirCategoria = 57,    // "1" / "0"
    cupomFiscalComTaxa = 58,   // "1" / "0"
    percRepasse = 59,
    taxaCartao = 60,
    bancoCep = 63,             // "CEPORG" / "CEPNOVO"; empty = the log_* tables
    qtdeNaLinha = 64,          // "Linha" when on, empty when off
    kmMinimo = 65,
    arredondamento = 66,       // "1" to X.5 or X.0, "0" to X.0
    versaoApiIfood = 67,       // "4" / "3"
    nomesAtendimento = 68,     // "%1:%2:%3"
    ifoodChkItem = 69,         // "1" / "0"
    sinalSonoro = 70,          // "1" / "0"
    colunasPrtSistema = 71,
    fonteExtras = 72,          // empty = "13"
    cashbackAtivo = 73,        // "1" / "0"
    cashbackDias = 74,
    cashbackPercentual = 75,
    mesExportacaoSat = 76,     // "yyyy-MM" of the last monthly coupon mailing
    diaAlertaEstoque = 77,     // "yyyy-MM-dd" of the last daily low-stock alert (":3,7": those managers only)
    diaConsumoEstoque = 78,    // "yyyy-MM-dd" of the last daily consumption log run
    marcaConsumoEstoque = 79,  // id_pedidodetalhe after which the consumption run reads
    posicaoConsumoEstoque = 80 // id_pedidodetalhe through which the consumption pass in
                               // progress has gone; empty when none is
};

// Values that stand for a missing or empty tag (UTF-8 literals).
constexpr int padraoTerminal = 1;   // tag 23 of a station without a row
constexpr const char *padraoStatusIfood = "AVAILABLE";
constexpr const char *padraoTurnosEntrega = "00:00-23:59-00:00-00:00";
constexpr const char *padraoTaxaPorTurno = "1:1:1:1:1:1:1:1:1:1:1:1:1:1";
constexpr const char *padraoNomesAtendimento = "Telefone:Balcão:Mesas";
constexpr const char *padraoFonteExtras = "13";
constexpr const char *bancoCepOriginal = "CEPORG";
constexpr const char *bancoCepNovo = "CEPNOVO";
}

// Option bits of `loja.config`, copied into gLojaConfig at start-up.
namespace LojaConfig {
enum : int {
    entregaPercentual = 0x1,    // delivery fee as a percentage (clear: a value)
    saborMedia = 0x2,           // multi-flavour line at the average (clear: the dearest)
    entregaPorBairro = 0x4,     // fee by neighbourhood (clear: by the street's distance)
    obsTamanhoTicket = 0x8,     // size and observation on the order ticket
    itensExpandidos = 0x10,     // order items expanded on tickets
    semAvisoOnline = 0x20,      // no tray notice for online orders awaiting approval
    tamanhoCozinha = 0x100      // size on the kitchen ticket
};
}

#endif
