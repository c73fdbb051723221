#ifndef DIAALEATORIO_H
#define DIAALEATORIO_H

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <random>

class Atendente;
class Comanda;
class MarketplaceIfood;
class QJsonArray;
class QAbstractItemModel;
class ServidorHttp;
class FechamentoConta;
class FechamentoTeste;
class QSqlQueryModel;
class SatPadraoLocal;
class TestDatabase;
class VendaTeste;

// Store days played from a seed through the program's own saves: counter
// sales, table launches and changes, partial payments, bills printed, closed
// or charged to an account, accounts paid, joins, moves, cancels and deleted
// tables, at two stations, with the clock moved across midnight. After every
// step the money is checked: each open bill asks what it owes, each
// customer's credit is what paid orders earned less what was spent, every
// payment stands on its own order, and every window of every day adds up to
// that day's payments and stays as it was once the day is over. The same
// seed plays the same steps.
class DiaAleatorio
{
public:
    // The store's rows written on a fresh database: the sales catalogue, two
    // cashiers with their cash sessions, tables, a happy hour on the drinks,
    // the customers' credit at 10 %. The clock is pinned at `inicio`.
    static bool montarLoja(TestDatabase &db, const QDateTime &inicio, QString *erro);

    DiaAleatorio(TestDatabase &db, quint32 semente);
    ~DiaAleatorio();

    // Plays `passos` steps; false (with the seed, the steps so far and what
    // broke in *falha) at the first step that breaks the money.
    bool jogar(int passos, QString *falha);
    // With `levantamento`, a break does not stop the play: the first break of
    // each rule is kept with its step (for finding every fault a seed meets).
    void levantar(bool levantamento) { m_levantamento = levantamento; }

    // What each station's cash session and each customer's credit are taken as.
    static const QString kDiasCredito;
    static const QString kCreditoLigado;
    static const double kPercentualCredito;
    // The cover per person the store charges on tables.
    static const double kCouvert;

private:
    // The cashiers who may work a station.
    struct Estacao {
        QString host;
        int idUsuario;
        QString usuario;
        QString nome;
        int tipo;
    };
    // What a step did: nothing to do (no table open, ...), done, or refused
    // by the program (a lock, a rule) with what it said.
    struct Desfecho {
        enum Tipo { Nada, Feito, Recusado } tipo = Nada;
        QString texto;
    };

    // ---- diaaleatorio.cpp
    int sorte(int n);
    double centavosSorteados(double de, double ate);
    void entrar(int estacao);
    std::unique_ptr<VendaTeste> abrirVenda();
    // The rows of money, to tell that a refused step wrote nothing.
    QString impressao();
    void anotar(const QString &acao, const Desfecho &d);

    // ---- passos.cpp
    Desfecho passo(QString *acao);
    Desfecho venderNoBalcao(QString *acao);
    Desfecho lancarNaMesa(QString *acao);
    Desfecho alterarLinha(QString *acao);
    // With `maiorParte`, a partial payment of most of what the bill asks.
    Desfecho pagarConta(QString *acao, bool maiorParte = false);
    // With `meioCentavo`, a discount by rate that falls on half a cent of the
    // accounts whenever one does.
    Desfecho pagarAbertos(QString *acao, bool meioCentavo = false);
    Desfecho juntarOuMover(QString *acao);
    // Table `origem` joined into `destino` (or all its lines moved there in
    // "Mover TODOS"), both in `abertas` (mesasAbertas()).
    Desfecho juntarMesasAbertas(const QMap<int, int> &abertas, int origem, int destino,
                                bool juntar, QString *acao);
    Desfecho juntarOuMoverTudo(const QMap<int, int> &abertas, int origem, int destino,
                                bool juntar, QString *acao);
    qint64 diaDoPedido(int idPedido);
    Desfecho cancelar(QString *acao);
    Desfecho apagarMesa(QString *acao);
    Desfecho moverRelogio(QString *acao);
    // The steps drawn from the second generator (passos_caixa.cpp).
    Desfecho passoDoCaixa(QString *acao);
    // The cashier's session: opened by the cash screen when none is open,
    // else signed off.
    Desfecho sessaoDeCaixa(QString *acao);
    // Signs the station cashier's open session `aberta` off on the cash
    // screen; true when it was signed.
    bool assinarSessao(int aberta);
    // "Retirada" and "Vale" at the station, in the cash screen's dialogs.
    Desfecho retirada(QString *acao);
    Desfecho vale(QString *acao);
    // "Trocar Usuário" at the station: the cashier free of both stations
    // takes it over, the one leaving signing off first or not.
    Desfecho trocarCaixa(QString *acao);
    // A line of a table changed or deleted in "Comanda".
    Desfecho alterarNaComanda(QString *acao);

    // ---- passos_mesa.cpp
    // A party that paid part of its bill asks for an item off: one fewer of
    // a line (a drink first), in the tables tab or in "Comanda".
    Desfecho tirarDaContaPaga(QString *acao);
    // After midnight, a table opened the day before still open: the bill
    // number of one (a paid one first), or 0.
    int mesaDeOntem();
    // A table opened now and joined with table `deOntem` (either into the
    // other, by a join or "Mover TODOS"): the closed day must not move.
    Desfecho juntarComMesaDeOntem(int deOntem, QString *acao);
    // What the cashier does in the closing before choosing how it is paid: a
    // voucher, a discount, the fee or the cover waived, or nothing; said in
    // the step's text.
    // Before most of a bill is paid, the cover is waived half the time.
    QString abaterNaConta(FechamentoConta *d, Atendente &a, bool maiorParte);
    // Each line of the cart: `linhas` lines of the catalogue.
    QString encherCarrinho(int linhas);
    // The open tables as the program lists them (number -> row of `m_mesas`).
    QMap<int, int> mesasAbertas();
    std::unique_ptr<FechamentoTeste> abrirConta(int numMesa);
    // The sales screen with table `mesa` clicked in its tables tab; null when
    // the tab does not list it.
    std::unique_ptr<VendaTeste> abrirMesaNaVenda(int mesa);
    // "Comanda" `comanda` of the open table on row `linhaMesa` of `m_mesas`.
    std::unique_ptr<Comanda> abrirComanda(int linhaMesa, int idPedido, qint64 comanda);
    Desfecho desfecho(Atendente &a, const QString &antes, bool feito);
    // The cart launched on table `mesa` from the sales screen `v`.
    Desfecho lancarCarrinho(int mesa, Atendente &a, VendaTeste *v);
    // The order cancelled here as the order viewer does, by the manager.
    Desfecho cancelarNaLoja(int idPedido);

    // ---- passos_quadro.cpp: the store's cancel from the order board.
    // Now and then (a generator of its own), when the cancel step's order
    // `idPedido` holds money of an open session, the cancel is made at the
    // order board, on an order of that kind it chooses: true with it in
    // *noQuadro and its status in *status.
    bool cancelarPeloQuadro(int idPedido, int *noQuadro, int *status);
    QList<QPair<int, int>> pedidosDoQuadro();
    Desfecho cancelarNoQuadro(int idPedido, int status);

    // ---- passos_novos.cpp: the steps drawn from the fourth generator.
    Desfecho passoNovo(QString *acao);
    // A cancel at this station of an order whose money another cashier's
    // open session took.
    Desfecho cancelarDeOutroCaixa(QString *acao);
    // "Alterar pagamento" in the order viewer or the courier settlement: the
    // order's money changed to the other kind, at the amount the screen asks.
    Desfecho alterarPagamento(QString *acao);
    // A table's closing with a rate discount and a voucher, or launched in
    // awkward cents, the fee on: what it shows, writes and prints.
    Desfecho fecharComDescontoEVoucher(QString *acao);
    Desfecho lancarCentavos(QString *acao);
    qint64 precoCentavosDificeis(int mesa, int qtde, qint64 sorteado);
    // An order of the online service for a table, accepted onto its bill.
    Desfecho pedidoOnlineNaMesa(QString *acao);
    // The closing of table `mesa` as shown, then written and printed; the
    // first figure that differs, said as a fault ("!...").
    // `aberta`: the closing already open (with what was typed in it).
    Desfecho fecharConferindo(int mesa, const QString &antes, Atendente &a, QString *acao,
                              std::unique_ptr<FechamentoTeste> aberta = nullptr);

    // "Abertos": the closing's figures as shown, and a discount by rate on
    // the accounts from a generator of its own (0: none).
    struct FechamentoAbertos {
        int taxa = 0;
        qint64 valor = -1, desconto = -1, total = -1;
        QHash<QString, qint64> descontosAntes;   // each order's `desconto` before
    };
    // ---- passos_meiocentavo.cpp
    // The rate drawn for `devido` cents of accounts: now and then (a
    // generator of its own) one on which the discount falls on half a cent.
    int taxaNosAbertos(qint64 devido, bool meioCentavo);
    // Before the day's last step, the customers pay their accounts in
    // "Abertos" with such a discount; what it found wrong, if so.
    QString abertosNoFim();
    // What the selected orders of "Abertos" owe, in cents, as the closing adds them.
    static qint64 devidoNosAbertos(QAbstractItemModel *contas, const QStringList &pedidos);
    // ---- passos_novos.cpp
    void prepararAbertos(Atendente &a, int modo, FechamentoAbertos *visto);
    qint64 pagoNosPedidos(const QStringList &pedidos);
    QHash<QString, qint64> descontosDosPedidos(const QStringList &pedidos);
    // The discount is the rate of the accounts taken to the cent once, and
    // what was taken is the accounts less it, as shown.
    Desfecho conferirAbertos(const Desfecho &d, const QStringList &pedidos, qint64 pagoAntes,
                             const FechamentoAbertos &visto);

    // A line raised in the tables tab: its units added must be launched at
    // the raise, kept apart from its first ones.
    struct Subida {
        qint64 idLinha = 0;
        double antes = 0, depois = 0;
        qint64 quando = 0;
    };
    Subida subidaDaLinha(QAbstractItemModel *itens, int linha, int nova);
    Desfecho conferirSubida(const Desfecho &d, const Subida &s);

    // ---- passos_mercado.cpp: iFood's orders and events, through the stand-in.
    Desfecho passoDoMercado(QString *acao);
    void prepararMercado();
    // One poll: the events iFood still holds unacknowledged, with `mais`.
    void sondarMercado(const QList<QByteArray> &mais = {});
    Desfecho novoPedidoMercado(QString *acao);
    Desfecho eventoMercado(QString *acao, const QString &codigo);
    // `alvo`: that order only; `resposta`: 1 accepts the customer's request,
    // 0 denies it, -1 draws.
    Desfecho decidirNaTela(QString *acao, bool aceitarPedido, const QString &alvo = QString(),
                           int resposta = -1);
    // An order paid in cash at the door, accepted, then given up by its
    // customer and the request accepted the same day.
    Desfecho desistenciaEmDinheiro(QString *acao);
    // Plays it now and then before a step; what it refused wrongly, if so.
    QString desistirAntes();
    Desfecho desistenciaComSat(QString *acao);
    // Delivered again, an event of a marketplace order leaves its status and
    // money as they are.
    QString conferirRepeticao();
    // An order whose cancel iFood no longer sends (acknowledged) is cancelled.
    QString conferirCanceladosMercado();
    // One poll while another station's transaction holds the order's row
    // past the lock wait, then one once it is free; false when the row could
    // not be held.
    bool sondarComLinhaPresa(int idPedido, const QList<QByteArray> &mais);

    // ---- passos_taxa.cpp: iFood's orders with its own fee, through the
    // merchant API, and the waiters' fee each marketplace step leaves alone.
    void prepararMerchant();
    struct PedidoMercado;
    QByteArray pedidoMerchant(const PedidoMercado &m, const QJsonArray &itensPos, double total);
    void receberPeloMerchant(const QByteArray &evento);
    // Each open session's "Pagar Garçom" total.
    QString taxasDosGarcons();
    Desfecho passoDoMercadoConferido(QString *acao);
    QString conferirGarcons();

    // ---- invariantes_cupom.cpp: the fiscal device (the stand-in library),
    // on in most seeds while a marketplace step plays, so that iFood's orders
    // accepted at the screen get their coupon and its cancels deal with it.
    void prepararSat();
    // Around a marketplace step: the device on, and the orders the step
    // cancelled checked once it is over.
    void ligarSatDoMercado();
    // `ditos`: boxes of the step already handed to a drawer (m_ditos holds
    // the rest).
    void desligarSatDoMercado(const QStringList &ditos = QStringList());
    // Every order a marketplace step cancelled with a standing coupon: the
    // device was asked to cancel it (so it stands only where the device
    // refused) and a box told the cashier its key; no live order's coupon is
    // cancelled.
    QString conferirCupons();

    // ---- invariantes_gaveta.cpp
    // The money each open session's drawer holds, from what came in and what
    // each box told its cashier to give back; against its cash screen.
    void acompanharGavetas();
    void entregarDaGaveta(const QStringList &janelas);
    int sessaoAberta(int idUsuario, qint64 quando = -1);
    // A refund row lands in a cashier's session.
    QString conferirDevolucoes();
    // The items window of each day = the lines its bills charge.
    QString conferirItens();
    // Every line keeps its launch time.
    QString conferirLancamentos();

    // ---- invariantes_impressos.cpp
    // "Pagar Garçom" of each open session, and of one of each closing cashier
    // opened just before the step: a table bill its cashier closed since it
    // opened counts every payment made on it, one taken before included; a
    // bill another cashier closed counts none.
    QString conferirGarcom();
    QString m_garcomVisto;   // the sessions, closings and payments it last read
    QHash<int, int> m_garcomOferecido;   // order -> the session whose screen offered its fee
    qint64 m_inicioPasso = 0;   // the clock when the step began
    // The payments printed with a standing order are the money it holds
    // (none below zero, adding up to its payments), and what a courier
    // collects of it is never below zero.
    QString conferirImpressos();
    // ---- invariantes_papel.cpp
    // The ticket or bill printed for each order changed since the last look
    // (its items, their sum, iFood's fee) and the board's customer page,
    // against the order's rows.
    QString conferirPapel();
    QHash<int, quint32> m_papelVisto;   // order -> its rows as last read
    // A line of a decimal quantity (a weighed item) launched on a table.
    Desfecho lancarPesado(QString *acao);
    std::mt19937 m_sortePesado;
    // ---- invariantes_analise.cpp
    // "Resultados diários" of the days so far, by every cashier: the totals
    // above the cash sessions' list are the sums of its columns (read every
    // fifth step and at the last: the window is slow to open).
    QString conferirResultadosDiarios();

    // ---- passos_extras.cpp: steps played now and then before a step, with
    // no time passing, each from a generator of its own.
    // Plays `passo` when `gerador` draws below `porCento`; what it found
    // wrong, if so.
    QString passoAntes(std::mt19937 &gerador, int porCento, Desfecho (DiaAleatorio::*passo)(QString *));
    QString passosAntes();
    // The findings of stories played before a step, joined; their history
    // lines since `antes` told as they go (PDV_DIAS_HISTORIA), like the day's steps.
    QString achadosAntes(int antes, const QStringList &achados);
    // A pizza (or two) in halves or thirds of one flavour at an awkward
    // price, launched on a table, which then closes half the time.
    Desfecho lancarFracoes(QString *acao);
    // A table paid in part: its people count lowered in the "Mesa" dialog,
    // or its cover or fee waived in the closing and the bill printed.
    Desfecho editarContaPaga(QString *acao);
    // "Pagar Garçom" of the cashier's open session: the waiter paid what is
    // left, or part of it.
    Desfecho pagarGarcom(QString *acao);
    // ---- passos_estacoes.cpp
    // A waiting iFood order accepted at one station, then at the other from
    // the incoming orders screen it had open before: refused, nothing written.
    Desfecho aceitarDeDuasTelas(QString *acao);
    // iFood's cancel of an accepted order polled at one station, then (its
    // acknowledgment not yet at iFood) at the other: told and written once.
    Desfecho cancelarEmDuasEstacoes(QString *acao);
    // The store's fee: 10 %, or 12 % in some seeds.
    void escolherTaxaServico();

    // ---- passos_estacoes2.cpp
    // One of the two below, played now and then before a step.
    Desfecho deDuasEstacoes(QString *acao);
    // The store's cancel of an order at one station while the other changes
    // its payment or closes its table: one written, then the other pressed
    // on a screen opened before it (now and then first tried while the
    // first's save holds the order's row): refused with what happened and
    // nothing written, or written on top soundly; never a cancelled order's
    // payment or bill written.
    Desfecho cancelarContraOutraEstacao(QString *acao);
    // An order of the online service, for a table or delivered, accepted on
    // two incoming orders screens opened before either acceptance, now and
    // then across midnight: accepted once, its stock taken once, one coupon
    // (none for a table), its money on the acceptance's day.
    Desfecho aceitarOnlineDeDuasTelas(QString *acao);
    // ---- passos_varejo.cpp: the retail mode's "Crediário" in the same days,
    // played now and then before a step from a generator of its own.
    void prepararVarejo();
    Desfecho passoDoVarejo(QString *acao);
    // A sale on "Crediário" to the retail customer, with or without an entry
    // paid at the closing.
    Desfecho venderNoCrediario(QString *acao);
    // Open instalments paid from the "Crediário" list in the closing dialog,
    // one double-clicked or several at once.
    Desfecho pagarParcelas(QString *acao);
    // Such an order cancelled by its own cashier or the other, the same day
    // or later; what was told checked at once.
    Desfecho cancelarCrediario(QString *acao);
    QHash<int, qint64> dinheiroDasSessoes();
    QString conferirDito(int idPedido, qint64 dinheiroDoPedido, const QHash<int, qint64> &antes,
                         const QStringList &ditos);
    // Each instalment counted once, and what the last cancel told.
    QString conferirCrediario();
    // ---- passos_perdidas.cpp: now and then a save that writes money runs
    // through the tests' relay, its COMMIT's answer held past the station's
    // checker or lost on its connection, or the connection cut before or as
    // the COMMIT goes: a cancel in each of its paths, iFood's cancel polled,
    // a session's opening that lands refunds waiting for it, a counter sale,
    // a table's closing or partial payment, a change of payment. The cashier
    // then does what the screen says (cancels again, polls again, opens the
    // cash screen again) and the save is checked written once or not at
    // all, and what she was told to give back against her drawer's figures.
    Desfecho perderResposta(QString *acao);
    struct Perda;
    Desfecho cancelarComPerda(Perda &p, int caminho, QString *acao);
    Desfecho cancelarMercadoComPerda(Perda &p, QString *acao);
    Desfecho abrirCaixaComPerda(Perda &p, QString *acao);
    Desfecho salvarComPerda(Perda &p, int tipo, QString *acao);
    // An iFood order in cash accepted at this station now: its index in
    // m_mercado, or -1 (*d: how its step went).
    int pedidoMercadoAceito(QString *acao, Desfecho *d);
    // The cash of the station cashier's open session on her screen (0: none).
    qint64 dinheiroNaTela();
    // The cash the boxes `janelas` told her to give back, as her drawer takes it.
    qint64 ditoEmDinheiro(const QStringList &janelas);
    // The told against what left her drawer's figures since `antes`.
    void conferirDito(const QString &oque, qint64 antes, const QStringList &janelas);
    // What the lost answers broke, kept for the step's checks.
    QString conferirPerdidas();
    // ---- passos_entregador.cpp: iFood's deliveries with their fee, paid at
    // the door, sent out with the courier, settled and the courier paid at
    // his payment screen; now and then before a step (a generator of its own).
    Desfecho passoDoEntregador(QString *acao);
    Desfecho pedidoComEntrega(QString *acao);
    QStringList minhasEntregas() const;
    Desfecho despacharEntrega(QString *acao);
    Desfecho acertarEntrega(QString *acao);
    Desfecho naVenda(int idPedido, bool despachar, QString *acao);
    Desfecho pedirCancelamentoDaEntrega(QString *acao);
    Desfecho decidirCancelamentoDaEntrega(QString *acao);
    Desfecho pagarEntregador(QString *acao);
    // ---- passos_desfeitos_a.cpp, before a step (generators of their own):
    // a delivery in cash cancelled while its courier holds the money; a
    // bill closed in cash with no session open, cancelled once one is.
    Desfecho cancelarEntregaNaRua(QString *acao);
    Desfecho cancelarPagoSemSessao(QString *acao);
    std::mt19937 m_sorteEntregaNaRua, m_sorteAntesDaSessao;
    // ---- invariantes_entregador.cpp
    QString conferirEntregador();
    QString conferirEntregas();
    QString conferirCobrados();
    QString conferirCartoes();

    // ---- passos_desfeitos_b.cpp: a delivery settled while its customer's
    // cancellation request waits, and a waiver on a happy-hour bill paid all
    // but a few coins; each now and then before a step, from its own generator.
    void prepararDesfeitosB();
    QString passosDesfeitosB();
    int entregaNaRua(int idPedido);
    Desfecho acertarComPedidoDeCancelamento(QString *acao);
    Desfecho dispensarNaHappyHour(QString *acao);
    QString conferirAcerto();
    std::mt19937 m_sorteAcerto, m_sorteHappyHour;
    QString m_acertoVisto;

    // ---- passos_desfeitos_e.cpp: a coupon sale whose station dies between
    // the coupon and the COMMIT, and a coupon for an order already saved,
    // each followed by the station's restart; the SAT records they leave.
    void prepararDesfeitosE();
    QString passosDesfeitosE();
    Desfecho morrerDepoisDoCupom(QString *acao);
    Desfecho cupomDePedidoSalvo(QString *acao);
    QString reiniciarEstacao(bool morta);
    void conferirReinicio(const QStringList &emitidos, const QString &oque);
    QString conferirRegistrosSat();
    std::mt19937 m_sorteMorteSat, m_sorteCupomSalvo;
    QString m_erroRegistroSat;
    // ---- passos_desfeitos_d.cpp: both stations launch to one table in the
    // same second, the first's cart held while the second saves its own; each
    // launch keeps its own group on the bill. Now and then before a step.
    QString passosDesfeitosD();
    Desfecho cestasNoMesmoSegundo(QString *acao);
    struct CestaLancada;
    QString conferirCestas(int mesa, const QList<CestaLancada> &lancadas);
    std::mt19937 m_sorteCesta;
    // ---- passos_desfeitos_c.cpp: a pizza of different flavours on a table,
    // its bill printed, in stores at the average or the dearest flavour.
    void prepararDesfeitosC();
    QString passosDesfeitosC();
    Desfecho pizzaDeSabores(QString *acao);
    std::mt19937 m_sorteMedia;

    // ---- invariantes.cpp
    // What breaks the money now, each text led by its rule ("[contas:pede] ...").
    QStringList conferir();
    QString conferirContas();
    // Every table bill closed and paid: its payments are what it came to.
    QString conferirFechadas();
    QString conferirCredito();
    QString conferirPagamentos();
    QString conferirDias();
    // Each open session's cash screen: its cash, withdrawals and vales, and
    // the drawer it expects.
    QString conferirTelasDeCaixa();
    // No cashier's money of a day left out of every session he opened that day.
    QString conferirSessoes();
    // Each window's figure of the day `dia`; *erro gets what does not add up
    // to the payments dated that day.
    QString figurasDoDia(VendaTeste *v, const QDate &dia, QString *erro);
    // The promotion the bill's lines earn by the launch times the program
    // keeps; *erro when a line launched by a step keeps another time.
    double promocaoDevida(int idPedido, QString *erro);
    void registrarLancamentos(qint64 desde);
    void fotografarDiasEncerrados();

    TestDatabase &m_db;
    quint32 m_semente;
    std::mt19937 m_sorte;
    // The steps the first stories did not have draw from a generator of
    // their own, so that an older seed still plays its older steps.
    std::mt19937 m_sorteCaixa;
    std::mt19937 m_sorteParcial;
    std::mt19937 m_sorteMesa;
    std::mt19937 m_sorteNovo;
    std::mt19937 m_sorteRepeticao;
    std::mt19937 m_sorteTaxa;
    // Whether another station holds a marketplace order's row while its event
    // is written.
    std::mt19937 m_sorteTrava;
    std::mt19937 m_sorteAbertos;
    std::mt19937 m_sorteDesconto;
    std::mt19937 m_sorteDesistencia;
    std::mt19937 m_sorteMeiaNoite;
    std::mt19937 m_sorteMeioCentavo;
    std::mt19937 m_sorteQuadro;
    std::mt19937 m_sorteFracoes;
    std::mt19937 m_sorteEdicao;
    std::mt19937 m_sorteTaxaServico;
    std::mt19937 m_sorteGarcom;
    std::mt19937 m_sorteEstacoes;
    std::mt19937 m_sorteSondagem;
    QDate m_diaJuntado;   // the day a table of the day before was last joined
    std::mt19937 *m_gerador = &m_sorte;
    Estacao m_estacoes[2];
    int m_atual = -1;
    int m_numero = 0;
    int m_passos = 0;
    bool m_levantamento = false;
    QMap<QString, QString> m_achados;   // rule -> its first break
    QStringList m_historia;
    std::unique_ptr<QSqlQueryModel> m_mesas;
    std::unique_ptr<QSqlQueryModel> m_itensComanda;   // the lines "Comanda" was given
    // Order lines by id -> launch time, as the steps launched them (-1: a
    // line some other step wrote).
    QHash<qint64, qint64> m_lancamentos;
    qint64 m_ultimaLinha = 0;
    // Units added to a line by a raise, by id -> the step's time.
    QHash<qint64, qint64> m_acrescimos;
    qint64 m_ultimoAcrescimo = 0;
    QDate m_primeiroDia;
    // The day's figures as read when the day was over.
    QMap<QDate, QString> m_fotos;
    // Signed-off cash sessions' payments as their details read at the sign-off.
    QMap<int, qint64> m_sessoes;

    // Drawers: cash rows as last seen (id -> session, cents), and what each
    // open session's drawer took in besides its opening.
    struct LinhaDinheiro {
        int sessao;        // the session whose drawer counts it (0: none)
        int caixa;
        qint64 data;
        qint64 centavos;
        bool espera;       // a marketplace order not accepted yet
        bool recebido;     // money that came in (not a refund, not a change of payment)
    };
    QHash<qint64, LinhaDinheiro> m_linhasDinheiro;
    QHash<int, qint64> m_gavetas;
    // A step that sets the drawer itself (a change of payment): new rows are
    // not counted again.
    bool m_gavetaDoPasso = false;
    QStringList m_ditos;   // what the boxes of the step said, for the drawers

    // The marketplace.
    std::unique_ptr<MarketplaceIfood> m_ifood;
    std::unique_ptr<ServidorHttp> m_online;
    struct PedidoMercado {
        QString id;
        bool dinheiro = true;
        double taxa = 0;   // iFood's fee: the order came through the merchant API
        QByteArray json;
        QList<QByteArray> eventos;   // delivered so far
        bool desistido = false;   // given up before a step: the steps' draws leave it out
    };
    QList<PedidoMercado> m_mercado;
    QList<QPair<QString, QByteArray>> m_pendentes;   // events not acknowledged
    int m_eventos = 0;
    int m_acksVistos = 0;
    QString m_outraEstacao;   // the connection that holds an order's row
    int m_pedidosOnline = 0;
    bool m_mercadoEmDinheiro = false;   // the next order: in cash, no fee, accepted
    QByteArray m_eventoMerchant;   // what the merchant API's next poll delivers
    QString m_erroGarcons;

    // The fiscal device: whether this seed has it, from a generator of its own.
    std::mt19937 m_sorteSat;
    std::unique_ptr<SatPadraoLocal> m_sat;
    int m_satLigado = 0;   // marketplace steps inside one another
    QHash<int, int> m_statusAntesDoMercado;   // iFood's orders by id -> status
    QHash<int, QString> m_cuponsAntesDoMercado;   // the standing coupons' keys
    qint64 m_ultimoCupom = 0;   // the last coupon row when the step began
    QString m_erroCupons;

    // The steps of passos_estacoes2.cpp.
    std::mt19937 m_sorteDuasEstacoes;
    // The retail mode's steps: their generator, and what the last cancel
    // told wrongly.
    std::mt19937 m_sorteVarejo;
    QString m_erroVarejo;
    // ---- passos_perdidas.cpp
    std::mt19937 m_sortePerdida;
    QString m_erroPerdida;
    // ---- passos_entregador.cpp
    std::mt19937 m_sorteEntregador;
    // The deliveries' iFood orders by iFood's id: what the customer was
    // charged, and the change asked for (0: none).
    struct Cobranca {
        qint64 cobrado;
        qint64 trocoPara;
    };
    QHash<QString, Cobranca> m_cobrancas;
    QHash<int, int> m_entregasPagas;   // order -> the courier payment that paid its delivery
    QString m_erroEntregador;
    QString m_entregasVistas, m_cartoesVistos;   // what the checks last read
};

#endif
