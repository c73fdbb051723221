/*
 * Sets up a store on a test database and plays it one step at a time from a seed, checking the
 * money after each step. montarLoja() has to come first: it writes the rows and pins the clock
 * that the constructor then reads. For each step, jogar() draws the kind of step, plays the
 * occasional extra steps, enters one of two stations, runs the step and collects what the checks
 * found. Draws go through m_gerador, which points at whichever generator is in use, so adding or
 * moving a draw changes what an existing seed plays. The program's globals and default connection
 * are shared state that entrar() switches along with the station.
 */
#include "diaaleatorio.h"

#include "ifood/eventoscancelamento.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "support/cardapiovenda.h"
#include "support/marketplaceifood.h"
#include "support/servidorhttp.h"
#include "support/fechamentofixture.h"
#include "support/mesasvenda.h"
#include "support/satteste.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTest>

// The three credit settings are written by montarLoja() as configurations 73 to 75. They are
// public so that expected credit can be worked out from the same figures the store was given.
const QString DiaAleatorio::kDiasCredito = QStringLiteral("30");
const QString DiaAleatorio::kCreditoLigado = QStringLiteral("1");
const double DiaAleatorio::kPercentualCredito = 10;
const double DiaAleatorio::kCouvert = 5;

bool DiaAleatorio::montarLoja(TestDatabase &db, const QDateTime &inicio, QString *erro)
{
    if (!carregarCardapioVenda(erro) || !carregarUsuariosFicticios(erro))
        return false;
    if (!prepararMesasVenda(db, QStringLiteral("caixa-1"))) {
        *erro = QStringLiteral("prepararMesasVenda");
        return false;
    }
    Relogio::fixar(inicio);
    const qint64 abertura = inicio.toSecsSinceEpoch();
    // A happy hour on the drinks, from the second at 3.00, from 18:00 to
    // 20:00 on the first two days (one promotion, as a store sets it).
    const qint64 de = QDateTime(inicio.date(), QTime(18, 0)).toSecsSinceEpoch();
    const qint64 ate = QDateTime(inicio.date().addDays(1), QTime(19, 59, 59)).toSecsSinceEpoch();
    // Cashiers 3 and 8 get both a caixa row and a fechamentocaixa row dated at `inicio`, while
    // cashier 9 gets only the caixa row: he starts at neither station. The deletes come before the
    // inserts so that rows already in those tables cannot mix with these.
    const bool ok = db.exec(QStringList{
        // A second cashier for the second station, and a third who takes
        // either over.
        "insert into usuario (id_usuario, username, nome, fone, email, data, tipo, password, ativo)"
        " values (8, 'lia', 'Lia Caixa', '', '', 0, 4, md5('caixa2'), 1),"
        " (9, 'rui', 'Rui Caixa', '', '', 0, 4, md5('caixa3'), 1),"
        // The courier of the marketplace's deliveries.
        " (10, 'moto', 'Moto Boy', '', '', 0, 16, md5('x'), 1),"
        // The waiter paid his share of the fee at "Pagar Garçom".
        " (11, 'wal', 'Wal Garçom', '', '', 0, 64, md5('x'), 1)",
        // The operator's salary, against which the cashiers give vales.
        "delete from salario", "delete from vale", "delete from retirada",
        "insert into salario (id_user, salario) values (7, 3000)",
        // The second station prints its bills where the first does.
        "insert into lugar_prt (cod_botao, hostname, id_impressora) values (8, 'caixa-2', 1)",
        // Live music: a cover per person on every table.
        QStringLiteral("update loja set ligacouvert=1, valcouvert='%1'").arg(kCouvert),
        "delete from promocao",
        QStringLiteral("insert into promocao (idPreco, nitens, preco, startDate, endDate, diaSemana)"
                       " values (5, 2, 3, %1, %2, 127)").arg(de).arg(ate),
        "delete from caixa", "delete from fechamentocaixa", "delete from cashback",
        "delete from clienteCash",
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (3, %1, 100),"
                       " (8, %1, 100), (9, %1, 100)").arg(abertura),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0), (8, %1, %1, 0)").arg(abertura)});
    if (!ok) {
        *erro = QStringLiteral("linhas da loja");
        return false;
    }
    // These globals repeat in memory what the update of `loja` wrote, and the two have to agree:
    // both take kCouvert.
    gCouvertLigado = true;
    gValorCouvert = kCouvert;
    // The chain stops at the first setting that cannot be written, and the result is then false.
    return gravarConfigTeste(db, 22, QStringLiteral("0"))
           && gravarConfigTeste(db, 73, kCreditoLigado) && gravarConfigTeste(db, 74, kDiasCredito)
           && gravarConfigTeste(db, 75, QString::number(kPercentualCredito));
}

// Each generator is seeded from the one seed mixed with a constant, so the whole play can be
// repeated from `semente` alone. Changing a constant changes what every recorded seed plays from
// that generator.
DiaAleatorio::DiaAleatorio(TestDatabase &db, quint32 semente)
    : m_db(db), m_semente(semente), m_sorte(semente), m_sorteCaixa(semente ^ 0x5bd1e995u),
      m_sorteParcial(semente ^ 0x27d4eb2fu), m_sorteMesa(semente ^ 0x165667b1u),
      m_sorteNovo(semente ^ 0x9e3779b9u), m_sorteRepeticao(semente ^ 0x85ebca6bu),
      m_sorteTaxa(semente ^ 0xc2b2ae35u),
      m_sorteTrava(semente ^ 0xc2b2ae35u),
      m_sorteAbertos(semente ^ 0xc2b2ae35u), m_sorteDesconto(semente ^ 0x27d4eb2du),
      m_sorteDesistencia(semente ^ 0x2545f491u),
      m_sorteMeiaNoite(semente ^ 0x68e31da4u), m_sorteMeioCentavo(semente ^ 0xcc9e2d51u),
      m_sorteQuadro(semente ^ 0x1b873593u),
      m_estacoes{{QStringLiteral("caixa-1"), 3, QStringLiteral("caio"), QStringLiteral("Caio Caixa"), 4},
                 {QStringLiteral("caixa-2"), 8, QStringLiteral("lia"), QStringLiteral("Lia Caixa"), 4}},
      m_mesas(new QSqlQueryModel), m_sorteSat(semente ^ 0x3c6ef372u),
      m_sortePerdida(semente ^ 0xa54ff53au),
      m_sorteEntregador(semente ^ 0x8f1bbcdcu)
{
    // Notices an earlier day left untold belong to that day's database.
    EventosCancelamento::tomarAvisos();
    // Taken from the pinned clock, so the object must be built after montarLoja() has set it.
    m_primeiroDia = Relogio::agora().date();
    // The highest line id before any step: lines above it were written during the play. An empty
    // table gives 0 through the coalesce.
    m_ultimaLinha = m_db.valor(QStringLiteral("select coalesce(max(id_pedidodetalhe), 0)"
                                              " from pedido_detalhe")).toLongLong();
    prepararMercado();
    prepararSat();
    escolherTaxaServico();
    m_sorteDuasEstacoes.seed(semente ^ 0x632be59bu);
    m_sortePesado.seed(semente ^ 0x7a6d76e9u);
    prepararDesfeitosB();
    prepararDesfeitosC();
    m_sorteEntregaNaRua.seed(semente ^ 0x3a8f05c5u);
    m_sorteAntesDaSessao.seed(semente ^ 0xb5297a4du);
    m_sorteCesta.seed(semente ^ 0xbb67ae85u);
    prepararVarejo();
    prepararDesfeitosE();
}

// The connection and the flag belong to the process and outlive this object. The default
// connection is opened again on the test database, and only the saborMedia bit is cleared, leaving
// the other store options as they are.
DiaAleatorio::~DiaAleatorio()
{
    Conexao::abrirPadrao(m_db.parametros());
    gLojaConfig &= ~int(LojaConfig::saborMedia);
}

// Gives 0 to n - 1, so `sorte(100) < 8` holds for 8 values in 100. With n of 1 or less it returns
// 0 without drawing, and the generator does not advance.
int DiaAleatorio::sorte(int n)
{
    return n <= 1 ? 0 : int((*m_gerador)() % quint32(n));
}

// Works in whole cents with both ends included: from 1.00 to 1.50 the remainder is taken by 51,
// giving 100 to 150 cents. An empty or reversed range returns `de` and draws nothing.
double DiaAleatorio::centavosSorteados(double de, double ate)
{
    const qint64 a = centavos(de), b = centavos(ate);
    if (b <= a)
        return a / 100.0;
    return (a + qint64((*m_gerador)() % quint32(b - a + 1))) / 100.0;
}

// Each station works on a session of its own on the server, under its own
// host name and cashier.
void DiaAleatorio::entrar(int estacao)
{
    // m_atual starts at -1, so the first call always connects. Staying at the same station keeps
    // its connection and globals untouched.
    if (estacao == m_atual)
        return;
    m_atual = estacao;
    const Estacao &e = m_estacoes[estacao];
    Conexao::abrirPadrao(m_db.parametros());
    gHostName = e.host;
    gIdUsuario = e.idUsuario;
    gUsername = e.usuario;
    gNomeUsuario = e.nome;
    gTipoUsuario = e.tipo;
}

// The window has no parent, so the returned pointer is its only owner and closes it when it goes
// out of scope.
std::unique_ptr<VendaTeste> DiaAleatorio::abrirVenda()
{
    auto v = std::make_unique<VendaTeste>(nullptr);
    v->show();
    return v;
}

// The server returns one row per table with the checksum in the second column, and these are
// joined into one text. Equal texts before and after a step mean these tables kept their contents.
// A failed query gives an empty text.
QString DiaAleatorio::impressao()
{
    // After a lost answer the station reads nothing until the server answers.
    QElapsedTimer volta;
    volta.start();
    // Waits in slices of 50 ms, which keep the event loop running, and goes on after 20 seconds
    // even without an answer.
    while (!Conexao::responde() && volta.elapsed() < 20000)
        QTest::qWait(50);
    QStringList partes;
    QSqlQuery q;
    if (q.exec(QStringLiteral("checksum table pedido, pedido_detalhe, formapagto, cashback, mesa,"
                              " parcelamento, voucher, vale, retirada, fechamentocaixa")))
        while (q.next())
            partes << q.value(1).toString();
    return partes.join(QLatin1Char('/'));
}

void DiaAleatorio::anotar(const QString &acao, const Desfecho &d)
{
    // Indexed by Desfecho::Tipo, so the order must follow that enum: Nada, Feito, Recusado.
    const char *tipos[] = {"nada", "feito", "recusado"};
    QString linha = QStringLiteral("%1 [%2 %3] %4: %5")
                        .arg(m_numero, 3)
                        .arg(m_atual >= 0 ? m_estacoes[m_atual].host : QString(),
                             Relogio::agora().toString(QStringLiteral("dd/MM hh:mm")), acao,
                             QLatin1String(tipos[d.tipo]));
    if (!d.texto.isEmpty())
        linha += QStringLiteral(" (%1)").arg(d.texto);
    m_historia << linha;
}

// Now and then, before a step and with no time passing, an iFood order paid
// in cash is given up by its customer the same day. Its own generator, and
// no step's place taken: the seeds keep every step they had.
QString DiaAleatorio::desistirAntes()
{
    return passoAntes(m_sorteDesistencia, 4, &DiaAleatorio::desistenciaComSat);
}

DiaAleatorio::Desfecho DiaAleatorio::desistenciaComSat(QString *acao)
{
    // The device is switched off only after the step is over, because that call also checks the
    // orders the step cancelled. The outcome is held in `d` meanwhile.
    ligarSatDoMercado();
    const Desfecho d = desistenciaEmDinheiro(acao);
    desligarSatDoMercado();
    return d;
}

bool DiaAleatorio::jogar(int passos, QString *falha)
{
    const bool mostrar = qEnvironmentVariableIsSet("PDV_DIAS_HISTORIA");
    QElapsedTimer tempo;
    tempo.start();
    m_passos = passos;
    for (m_numero = 1; m_numero <= passos; ++m_numero) {
        // The kinds are drawn in turn, each only if the earlier ones failed: 8 % table, 12 % of
        // the remaining 92 % (about 11 %) cash, 30 % of what is left (about 24 %) new, and about
        // 57 % ordinary steps. Because of the short circuit, a generator whose turn is skipped
        // does not advance.
        m_gerador = &m_sorteMesa;
        const bool daMesa = sorte(100) < 8;
        m_gerador = &m_sorteCaixa;
        const bool doCaixa = !daMesa && sorte(100) < 12;
        // The newest steps: from a generator of their own, taking the place
        // of a first-generator step, so older seeds keep the rest of theirs.
        m_gerador = &m_sorteNovo;
        const bool novo = !daMesa && !doCaixa && sorte(100) < 30;
        // Once a day, a table still open from the day before may be joined
        // with one opened after midnight, in place of the step.
        int deOntem = 0;
        // The table is looked for only while today has had no such join. A draw of 60 or more sets
        // deOntem back to 0, and the kind already drawn is played instead.
        if (m_diaJuntado != Relogio::agora().date() && (deOntem = mesaDeOntem()) != 0) {
            m_gerador = &m_sorteMeiaNoite;
            if (sorte(100) >= 60)
                deOntem = 0;
        }
        if (deOntem != 0)
            m_gerador = &m_sorteMeiaNoite;
        else if (daMesa)
            m_gerador = &m_sorteMesa;
        else if (novo)
            m_gerador = &m_sorteNovo;
        else if (!doCaixa)
            m_gerador = &m_sorte;
        // These extras run before the station is chosen and return an empty text when nothing was
        // wrong. Their order is part of what a seed plays, since each meets the database the
        // previous one left.
        const QString recusaAntes = desistirAntes();
        const QString recusaExtras = passosAntes();
        const QString recusaPesado = passoAntes(m_sortePesado, 6, &DiaAleatorio::lancarPesado);
        const QString recusaB = passosDesfeitosB();
        const QString recusaE = passosDesfeitosE();
        const QString recusaD = passosDesfeitosD();
        const QString recusaC = passosDesfeitosC();
        const QString recusaAbertos = abertosNoFim();
        entrar(sorte(2));
        const QDate dia = Relogio::agora().date();
        // Reset after the extras, so that the start time and the boxes kept in m_ditos belong to
        // the main step alone.
        m_inicioPasso = Relogio::agoraSegundos();
        QString acao;
        m_ditos.clear();
        m_gavetaDoPasso = false;
        // The order of the tests is the priority: a join with yesterday's table replaces whatever
        // kind was drawn.
        const Desfecho d = deOntem   ? juntarComMesaDeOntem(deOntem, &acao)
                           : daMesa  ? tirarDaContaPaga(&acao)
                           : doCaixa ? passoDoCaixa(&acao)
                           : novo    ? passoNovo(&acao)
                                     : passo(&acao);
        m_gerador = &m_sorte;
        anotar(acao, d);
        // The money the boxes told the cashier to give back is handed out before the drawers are
        // followed up, and both come before conferir().
        entregarDaGaveta(m_ditos);
        acompanharGavetas();
        // Restarting splits the time in two: this figure covers the extras and the step, and the
        // later restart measures the checks.
        const qint64 passoMs = tempo.restart();
        // When the step moved the clock past midnight, the closed days' figures are recorded
        // before the checks run.
        if (Relogio::agora().date() != dia)
            fotografarDiasEncerrados();
        QStringList erros;
        if (!recusaAntes.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaAntes;
        if (!recusaExtras.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaExtras;
        if (!recusaPesado.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaPesado;
        if (!recusaB.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaB;
        if (!recusaE.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaE;
        if (!recusaD.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaD;
        if (!recusaC.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaC;
        if (!recusaAbertos.isEmpty())
            erros << QStringLiteral("[recusa] ") + recusaAbertos;
        // A refusal is normally a valid outcome. A leading "!" marks one that is a fault, and the
        // mark is removed: "!total" is reported as "[recusa] total".
        if (d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1String("!")))
            erros << QStringLiteral("[recusa] ") + d.texto.mid(1);
        erros += conferir();
        if (mostrar) {
            m_historia.last() += QStringLiteral(" {%1 ms + %2 ms}").arg(passoMs).arg(tempo.restart());
            qInfo("%s", qPrintable(m_historia.last()));
        }
        if (erros.isEmpty())
            continue;
        const QString achado = QStringLiteral("semente %1, passo %2: %3")
                                   .arg(m_semente)
                                   .arg(m_numero)
                                   .arg(erros.join(QStringLiteral("\n  ")));
        // Outside the survey mode the first break ends the play, with the whole history so far in
        // *falha.
        if (!m_levantamento) {
            *falha = achado + QLatin1Char('\n') + m_historia.join(QLatin1Char('\n'));
            return false;
        }
        // Picks out each bracketed rule name, so a text holding "[recusa]" and "[contas:pede]" is
        // filed under both. Only the first break of a rule is kept, with the history up to that
        // step.
        static const QRegularExpression regra(QStringLiteral("\\[[^\\]]+\\]"));
        for (const QString &e : qAsConst(erros)) {
            auto it = regra.globalMatch(e);
            while (it.hasNext()) {
                const QString r = it.next().captured(0);
                if (!m_achados.contains(r))
                    m_achados.insert(r, QStringLiteral("%1 semente %2 passo %3: %4\n%5")
                                            .arg(r)
                                            .arg(m_semente)
                                            .arg(m_numero)
                                            .arg(e, m_historia.join(QLatin1Char('\n'))));
            }
        }
    }
    // Filled only in survey mode. The map is ordered by rule, so the report comes out in rule
    // order, not in the order of the steps.
    if (m_achados.isEmpty())
        return true;
    *falha = QStringList(m_achados.values()).join(QStringLiteral("\n\n"));
    return false;
}
