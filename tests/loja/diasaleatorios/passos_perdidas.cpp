// Saves that write money played, now and then, through the tests' relay: the
// station's default connection goes to the server through it, and the first
// COMMIT of the save loses its answer (held past the station's checker, or
// on its connection alone), or its connection is cut before or as it goes.
// The cashier does what the screen says: she cancels the order again at her
// station, the next poll takes iFood's event again, she opens the cash
// screen again. Then the save is checked written once or not at all, and
// what she was told to give back against what left her drawer's figures.

#include "diaaleatorio.h"

#include "atendente.h"

#include "cash/caixa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_caixa.h"
#include "online/pedidoonline.h"
#include "support/marketplaceifood.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {

// Longer than the station's checker takes to count the server gone (a
// second's check, a second's greeting): the save's answer comes too late.
const int kRetencaoMs = 4000;
const int kVoltaMs = 20000;

const char *const kPerdas[] = {"resposta retida", "resposta perdida nesta conexão",
                               "conexão cortada antes do COMMIT", "COMMIT perdido no caminho"};

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

qint64 inteiro(const QString &sql)
{
    QSqlQuery q;
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// What the step found wrong itself (a refusal that wrote, ...).
template <class Desfecho>
bool falhou(const Desfecho &d)
{
    return d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1Char('!'));
}

// The screen said the save was lost or held: the cashier tries again.
bool deNovo(const QString &dito)
{
    return dito.contains(QLatin1String("banco de dados")) || dito.contains(QStringLiteral("não foi gravad"))
           || dito.contains(QLatin1String("presos")) || dito.contains(QLatin1String("tente de novo"));
}

bool vivo(int status)
{
    return status > 0 && status != 32 && status != 32384 && status != 128 && status != 4096
           && status != 8192;
}

int statusDoPedido(int idPedido)
{
    return int(inteiro(QStringLiteral("select status from pedido where id_pedido=%1").arg(idPedido)));
}

int idDeMercado(const QString &correlationId)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select id_pedido from pedido where correlationid=:id"));
    q.bindValue(QStringLiteral(":id"), correlationId);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// Written once or not at all: one notice kept with the cancel at most, and
// no more refund rows than rows of money.
QString umaVez(int idPedido)
{
    const qint64 avisos = inteiro(QStringLiteral("select count(*) from aviso_devolucao where id_pedido=%1")
                                      .arg(idPedido));
    const qint64 recebidos = inteiro(QStringLiteral("select count(*) from formapagto where id_pedido=%1"
                                                    " and valor>0").arg(idPedido));
    const qint64 devolvidos = inteiro(QStringLiteral("select count(*) from formapagto where id_pedido=%1"
                                                     " and valor<0").arg(idPedido));
    if (avisos <= 1 && devolvidos <= recebidos)
        return QString();
    return QStringLiteral("[perdida:uma vez] pedido %1: %2 avisos de devolução guardados, %3 devoluções"
                          " de %4 pagamentos")
        .arg(idPedido)
        .arg(avisos)
        .arg(devolvidos)
        .arg(recebidos);
}

} // namespace

// The relay the station's connection goes through while one lives, and the
// loss it plays once armed.
struct DiaAleatorio::Perda {
    int tipo;
    ReleServidor rele;
    std::unique_ptr<ConexaoPeloRele> conexao;

    Perda(int t, const ParametrosConexao &direta) : tipo(t)
    {
        if (rele.ok())
            conexao = std::make_unique<ConexaoPeloRele>(rele, direta);
    }
    bool ok() const { return conexao && conexao->ok(); }
    void armar(const QByteArray &texto = QByteArrayLiteral("COMMIT"))
    {
        perderCommit(rele, PerdaDoCommit(tipo), kRetencaoMs, texto);
    }
    // Waits until the station's checker finds the server answering; what
    // happened, for the step's text.
    QString esperar()
    {
        QElapsedTimer t;
        t.start();
        while (!Conexao::responde() && t.elapsed() < kVoltaMs)
            QTest::qWait(50);
        QString r = QStringLiteral(" [%1%2]").arg(QString::fromUtf8(kPerdas[tipo]),
                                                  commitPerdido(rele) ? QString() : QStringLiteral(", sem COMMIT"));
        if (!Conexao::responde())
            r += QStringLiteral(" [o servidor não voltou em %1 s]").arg(kVoltaMs / 1000);
        return r;
    }
};

DiaAleatorio::Desfecho DiaAleatorio::perderResposta(QString *acao)
{
    const int tipo = sorte(4);
    const int s = sorte(100);
    Perda p(tipo, m_db.parametros());
    if (!p.ok()) {
        *acao = QStringLiteral("resposta perdida: o relé não abriu");
        return Desfecho{Desfecho::Recusado, QStringLiteral("!o relé dos dias não abriu: ")
                                                + (p.conexao ? p.conexao->erro() : QString())};
    }
    if (s < 14)
        return cancelarComPerda(p, 0, acao);
    if (s < 26)
        return cancelarComPerda(p, 1, acao);
    if (s < 38)
        return cancelarComPerda(p, 2, acao);
    if (s < 52)
        return cancelarMercadoComPerda(p, acao);
    if (s < 64)
        return abrirCaixaComPerda(p, acao);
    return salvarComPerda(p, s < 76 ? 0 : s < 90 ? 1 : 2, acao);
}

qint64 DiaAleatorio::dinheiroNaTela()
{
    const int sessao = sessaoAberta(gIdUsuario);
    if (sessao == 0)
        return 0;
    const qint64 abertura =
        inteiro(QStringLiteral("select hor_abertura from fechamentocaixa where id_fechacaixa=%1").arg(sessao));
    bool ok = false;
    const double v = QueryUtility::LerTotalCaixa(1, gIdUsuario, int(abertura), &ok);
    return ok ? centavos(v) : -999999;
}

qint64 DiaAleatorio::ditoEmDinheiro(const QStringList &janelas)
{
    // As the drawers take it (entregarDaGaveta), on a copy of the drawer.
    const int sessao = sessaoAberta(gIdUsuario);
    const qint64 gaveta = m_gavetas.value(sessao);
    entregarDaGaveta(janelas);
    const qint64 dito = gaveta - m_gavetas.value(sessao);
    m_gavetas[sessao] = gaveta;
    return dito;
}

void DiaAleatorio::conferirDito(const QString &oque, qint64 antes, const QStringList &janelas)
{
    const qint64 saiu = antes - dinheiroNaTela();
    const qint64 dito = ditoEmDinheiro(janelas);
    if (saiu == dito || !m_erroPerdida.isEmpty())
        return;
    m_erroPerdida = QStringLiteral("[perdida:dito] %1: saíram %2 em dinheiro das contas do caixa de %3,"
                                   " e as janelas disseram para devolver %4")
                        .arg(oque, reais(saiu), gUsername, reais(dito));
}

QString DiaAleatorio::conferirPerdidas()
{
    QString erro;
    erro.swap(m_erroPerdida);
    return erro;
}

// The store's cancel: 0 in the order viewer, 1 at the order board, 2 at the
// sales screen of money another cashier's session took. Again at the order
// viewer once the board no longer lists it.
DiaAleatorio::Desfecho DiaAleatorio::cancelarComPerda(Perda &p, int caminho, QString *acao)
{
    const qint64 antes = dinheiroNaTela();
    const int ditosAntes = m_ditos.size();
    int idPedido = 0, status = 0;
    Desfecho d;
    if (caminho == 2) {
        p.armar();
        d = cancelarDeOutroCaixa(acao);
        static const QRegularExpression pedido(QStringLiteral("cancela o pedido (\\d+)"));
        idPedido = pedido.match(*acao).captured(1).toInt();
    } else {
        const QList<QPair<int, int>> pedidos = pedidosDoQuadro();
        if (pedidos.isEmpty()) {
            *acao = QStringLiteral("cancela com a resposta perdida: nenhum pedido com dinheiro");
            return Desfecho();
        }
        const auto escolhido = pedidos.at(sorte(pedidos.size()));
        idPedido = escolhido.first;
        status = escolhido.second;
        *acao = QStringLiteral("cancela %1 o pedido %2")
                    .arg(caminho == 1 ? QStringLiteral("no quadro de pedidos") : QStringLiteral("no pedido"))
                    .arg(idPedido);
        p.armar();
        d = caminho == 1 ? cancelarNoQuadro(idPedido, status) : cancelarNaLoja(idPedido);
    }
    *acao += p.esperar();
    if (idPedido == 0)
        return d;
    QStringList vezes;
    // Not known yet is no refusal, whatever it wrote: the cashier cancels again.
    const auto incerto = [](const Desfecho &r) { return r.texto.contains(QStringLiteral("ainda não se sabe")); };
    for (int i = 0; i < 2 && d.tipo != Desfecho::Feito && deNovo(d.texto) && (!falhou(d) || incerto(d)); ++i) {
        const bool quadro = caminho == 1 && statusDoPedido(idPedido) == status;
        d = quadro ? cancelarNoQuadro(idPedido, status) : cancelarNaLoja(idPedido);
        vezes << QStringLiteral("%1 (%2)").arg(quadro ? QStringLiteral("no quadro") : QStringLiteral("no pedido"),
                                               d.tipo == Desfecho::Feito ? QStringLiteral("feito") : d.texto.left(60));
    }
    if (!vezes.isEmpty())
        *acao += QStringLiteral(", e de novo ") + vezes.join(QStringLiteral(", "));
    const QString duas = umaVez(idPedido);
    if (!duas.isEmpty() && m_erroPerdida.isEmpty())
        m_erroPerdida = duas;
    if (d.tipo == Desfecho::Feito && statusDoPedido(idPedido) != 32 && m_erroPerdida.isEmpty())
        m_erroPerdida = QStringLiteral("[perdida:uma vez] pedido %1: o cancelamento foi dito feito, e o"
                                       " pedido está no status %2").arg(idPedido).arg(statusDoPedido(idPedido));
    conferirDito(QStringLiteral("o cancelamento do pedido %1").arg(idPedido), antes, m_ditos.mid(ditosAntes));
    return d;
}

int DiaAleatorio::pedidoMercadoAceito(QString *acao, Desfecho *d)
{
    // Cash taken with no session open is in no drawer's figures.
    if (sessaoAberta(gIdUsuario) == 0) {
        *acao += QStringLiteral("pedido do iFood em dinheiro: o caixa de %1 está fechado").arg(gUsername);
        *d = Desfecho();
        return -1;
    }
    m_mercadoEmDinheiro = true;
    const auto semForcar = qScopeGuard([this] { m_mercadoEmDinheiro = false; });
    *d = novoPedidoMercado(acao);
    if (m_mercado.isEmpty() || !vivo(statusDoPedido(idDeMercado(m_mercado.last().id))))
        return -1;
    // The steps' draws leave it to this one.
    m_mercado.last().desistido = true;
    // Its cash is in the drawer now.
    acompanharGavetas();
    return m_mercado.size() - 1;
}

// iFood's cancel of an accepted order, polled here: the poll whose save
// loses its answer, then the next poll; the cashier opens the incoming orders
// screen after each.
DiaAleatorio::Desfecho DiaAleatorio::cancelarMercadoComPerda(Perda &p, QString *acao)
{
    ligarSatDoMercado();
    const auto desligar = qScopeGuard([this] { desligarSatDoMercado(); });
    QList<int> vivos;
    for (int i = 0; i < m_mercado.size(); ++i)
        if (!m_mercado.at(i).desistido && vivo(statusDoPedido(idDeMercado(m_mercado.at(i).id))))
            vivos << i;
    int i = vivos.isEmpty() ? -1 : vivos.at(sorte(vivos.size()));
    if (i < 0) {
        Desfecho novo;
        i = pedidoMercadoAceito(acao, &novo);
        if (i < 0)
            return novo;
        *acao += QStringLiteral("; ");
    }
    PedidoMercado &m = m_mercado[i];
    const int idPedido = idDeMercado(m.id);
    const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
    const QByteArray e = eventoIfoodPos(evento, QStringLiteral("CANCELLED"), m.id);
    m.eventos << e;
    m_pendentes << qMakePair(evento, e);
    *acao += QStringLiteral("iFood cancela o pedido %1 (%2), sondado com a resposta perdida").arg(m.id).arg(idPedido);
    const qint64 antes = dinheiroNaTela();
    const int ditosAntes = m_ditos.size();
    Desfecho d;
    const auto sondar = [this, &d] {
        Atendente a;
        const QString foto = impressao();
        sondarMercado();
        {
            PedidoOnline tela;
            tela.setDados(nullptr, 0);
            tela.show();
            a.esperar();
        }
        const Desfecho r = desfecho(a, foto, false);
        if (d.tipo != Desfecho::Feito && !falhou(d))
            d = r;
    };
    p.armar();
    sondar();
    *acao += p.esperar();
    // The next ticks, until iFood's event is settled here (a save whose
    // answer was lost is checked while its transaction may still be open).
    int ticks = 0;
    do
        sondar();
    while (++ticks < 4 && vivo(statusDoPedido(idPedido)));
    *acao += QStringLiteral(", sondado de novo %1 vez(es) (status %2)").arg(ticks).arg(statusDoPedido(idPedido));
    const QString duas = umaVez(idPedido);
    if (!duas.isEmpty() && m_erroPerdida.isEmpty())
        m_erroPerdida = duas;
    conferirDito(QStringLiteral("o cancelamento do pedido %1 pelo iFood").arg(idPedido), antes,
                 m_ditos.mid(ditosAntes));
    return d;
}

// An order in cash accepted here, the cashier's session signed off, the order
// cancelled by iFood while none is open here (its refund waits), then the
// cash screen opens a session and lands the refund with the answer lost; the
// cashier opens the screen again as it says.
DiaAleatorio::Desfecho DiaAleatorio::abrirCaixaComPerda(Perda &p, QString *acao)
{
    if (gTipoUsuario != 4) {
        *acao = QStringLiteral("abre o caixa com a resposta perdida: %1 não é caixa").arg(gUsername);
        return Desfecho();
    }
    ligarSatDoMercado();
    const auto desligar = qScopeGuard([this] { desligarSatDoMercado(); });
    Desfecho d;
    const int i = pedidoMercadoAceito(acao, &d);
    if (i < 0)
        return d;
    const int aberta = sessaoAberta(gIdUsuario);
    *acao += aberta != 0 ? QStringLiteral("; %1 assina o caixa").arg(gUsername)
                         : QStringLiteral("; o caixa de %1 já estava fechado").arg(gUsername);
    if (aberta != 0) {
        Atendente a;
        if (!assinarSessao(aberta)) {
            *acao += QStringLiteral("; o caixa de %1 não assinou").arg(gUsername);
            return desfecho(a, impressao(), false);
        }
        m_ditos += a.janelas();
    }
    Relogio::avancar(60 * (1 + sorte(3)));
    const PedidoMercado &m = m_mercado.at(i);
    const int idPedido = idDeMercado(m.id);
    const QString evento = QStringLiteral("ev-%1").arg(++m_eventos);
    const QByteArray e = eventoIfoodPos(evento, QStringLiteral("CANCELLED"), m.id);
    m_mercado[i].eventos << e;
    m_pendentes << qMakePair(evento, e);
    for (int tick = 0; tick < 3 && (tick == 0 || vivo(statusDoPedido(idPedido))); ++tick) {
        Atendente a;
        sondarMercado();
        {
            PedidoOnline tela;
            tela.setDados(nullptr, 0);
            tela.show();
            a.esperar();
        }
        m_ditos += a.janelas();
    }
    Relogio::avancar(60 * (1 + sorte(3)));
    const qint64 esperando = inteiro(QStringLiteral("select count(*) from formapagto where id_caixa=-1"
                                                    " and data=0"));
    *acao += QStringLiteral(", o iFood cancela o pedido %1 (status %2, %3 devolução(ões) à espera),"
                            " e abre o caixa com a resposta perdida")
                 .arg(idPedido)
                 .arg(statusDoPedido(idPedido))
                 .arg(esperando);
    const int ditosAntes = m_ditos.size();
    const auto abrir = [this] {
        Atendente a;
        const QString foto = impressao();
        {
            Caixa tela(nullptr);
            tela.setDados(nullptr, QString());
            tela.show();
            a.esperar();
        }
        return desfecho(a, foto, false);
    };
    // Every refund waiting lands at the opening, this order's and any other
    // a marketplace cancelled while no session was open here.
    QStringList esperam{QString::number(idPedido)};
    {
        QSqlQuery q(QStringLiteral("select distinct id_pedido from formapagto where id_caixa=-1 and data=0"));
        while (q.next())
            if (!esperam.contains(q.value(0).toString()))
                esperam << q.value(0).toString();
    }
    const auto devolvidoEmDinheiro = [&esperam] {
        QSqlQuery q(QStringLiteral("select coalesce(sum(valor), 0) from formapagto where id_pedido in (%1)"
                                   " and id_caixa=%2 and modopagto=1 and valor<0")
                        .arg(esperam.join(QLatin1Char(',')))
                        .arg(gIdUsuario));
        return q.next() ? -centavos(q.value(0).toDouble()) : -1;
    };
    const qint64 devolvidoAntes = devolvidoEmDinheiro();
    p.armar();
    d = abrir();
    *acao += p.esperar();
    const Desfecho outra = abrir();
    if (d.tipo != Desfecho::Feito && !falhou(d))
        d = outra;
    *acao += QStringLiteral(", e abre de novo");
    // What the landing wrote in cash in her session, against what she was told.
    const qint64 saiu = devolvidoEmDinheiro() - devolvidoAntes;
    const qint64 dito = ditoEmDinheiro(m_ditos.mid(ditosAntes));
    if (saiu != dito && m_erroPerdida.isEmpty())
        m_erroPerdida = QStringLiteral("[perdida:dito] a abertura do caixa de %1 lançou %2 de devoluções em"
                                       " dinheiro, e as janelas disseram para devolver %3")
                            .arg(gUsername, reais(saiu), reais(dito));
    for (const QString &id : esperam) {
        const QString duas = umaVez(id.toInt());
        if (!duas.isEmpty() && m_erroPerdida.isEmpty())
            m_erroPerdida = duas;
    }
    return d;
}

// 0: a counter sale; 1: a table's bill (closed, paid in part, charged to an
// account); 2: "Alterar pagamento". The cashier then reads the screens again
// (the step's checks open them).
DiaAleatorio::Desfecho DiaAleatorio::salvarComPerda(Perda &p, int tipo, QString *acao)
{
    const qint64 ultimoPedido = inteiro(QStringLiteral("select coalesce(max(id_pedido), 0) from pedido"));
    const qint64 ultimoPagamento = inteiro(QStringLiteral("select coalesce(max(id_formapagto), 0) from formapagto"));
    const QString total = QStringLiteral("select coalesce(sum(round(valor * 100)), 0) from formapagto");
    const qint64 pagoAntes = inteiro(total);
    // A sale's cart lines are saved before it: its own save is found by the
    // attempt's row written last before its COMMIT (the connection lost there).
    p.armar(tipo == 0 ? QByteArrayLiteral("gravacao_venda") : QByteArrayLiteral("COMMIT"));
    const Desfecho d = tipo == 0 ? venderNoBalcao(acao) : tipo == 1 ? pagarConta(acao) : alterarPagamento(acao);
    *acao += p.esperar();
    QString erro;
    // The store's own orders (iFood's come in with the sales screen's poll).
    const qint64 novos = inteiro(QStringLiteral("select count(*) from pedido where id_pedido>%1 and status<>0"
                                                " and coalesce(correlationid, '')=''").arg(ultimoPedido));
    QSqlQuery dobrados(QStringLiteral("select id_pedido, count(*) from formapagto where id_formapagto>%1"
                                      " group by id_pedido having count(*)>1 limit 1").arg(ultimoPagamento));
    if (tipo == 0 && novos > 1)
        erro = QStringLiteral("uma venda no balcão gravou %1 pedidos").arg(novos);
    else if (tipo == 1 && dobrados.next())
        erro = QStringLiteral("um pagamento gravou %1 linhas no pedido %2")
                   .arg(dobrados.value(1).toString(), dobrados.value(0).toString());
    else if (tipo == 2 && inteiro(total) != pagoAntes)
        erro = QStringLiteral("alterar pagamento mudou o que foi pago de %1 para %2")
                   .arg(reais(pagoAntes), reais(inteiro(total)));
    if (!erro.isEmpty() && m_erroPerdida.isEmpty())
        m_erroPerdida = QStringLiteral("[perdida:uma vez] ") + erro;
    return d;
}
