// Two stories of the fiscal device's records (PendenciasSat), in the seeds
// that have the device, each now and then before a step from a generator of
// its own:
// - a counter sale with its coupon whose station dies once the device issued
//   the coupon, before the sale's COMMIT: the sale's save (GravacaoPedido, as
//   the sales screen runs it) is left there, its connection closed without
//   the COMMIT (the server undoes the sale), and the station is started
//   again: its start settles what it recorded (CuponsSemVenda::verificar, as
//   Principal runs it) before any other coupon sale;
// - a coupon printed for an order already saved (the order's coupon screen),
//   then the station started again the same way.
// And the rules of the records: after a restart's settlement every coupon
// the device holds as issued has its sale saved with it; at every step no
// saved sale's coupon is cancelled by the device (a settlement cancels
// without a row) and no record is left for a coupon whose sale is saved.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "fiscal/cuponsemverificacao.h"
#include "fiscal/cuponssemvenda.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/pendenciasat.h"
#include "orders/linhacarrinho.h"
#include "sales/gravacaopedido.h"
#include "support/gravacaopedidoteste.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {

// The station's end, thrown once the device issued the sale's coupon: nothing
// of the save runs after it.
struct MorteDaEstacao {};

// The coupon folder's documents: key -> the key it cancels ("" for a sale's coupon).
QHash<QString, QString> documentos(const QString &pasta)
{
    QHash<QString, QString> r;
    for (const QFileInfo &info : QDir(pasta).entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile arquivo(info.filePath());
        QDomDocument doc;
        if (!arquivo.open(QIODevice::ReadOnly) || !doc.setContent(&arquivo))
            continue;
        const QDomElement raiz = doc.documentElement();
        if (raiz.tagName() == QLatin1String("CFe"))
            r.insert(info.completeBaseName(), QString());
        else if (raiz.tagName() == QLatin1String("CFeCanc"))
            r.insert(info.completeBaseName(), raiz.firstChildElement(QStringLiteral("infCFe"))
                                                  .attribute(QStringLiteral("chCanc")));
    }
    return r;
}

QSet<QString> cancelados(const QHash<QString, QString> &docs)
{
    QSet<QString> r;
    for (const QString &c : docs)
        if (!c.isEmpty())
            r << c;
    return r;
}

// Sale coupons of `docs` not in `antes`.
QStringList novosCupons(const QHash<QString, QString> &docs, const QHash<QString, QString> &antes)
{
    QStringList r;
    for (auto it = docs.cbegin(); it != docs.cend(); ++it)
        if (it.value().isEmpty() && !antes.contains(it.key()))
            r << it.key();
    r.sort();
    return r;
}

// The coupon rows of `chave` (its sale saved with it), -1 when unread.
int linhasDoCupom(const QString &chave)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select count(*) from sat_venda where nomearquivo=:c"));
    q.bindValue(QStringLiteral(":c"), chave);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

void DiaAleatorio::prepararDesfeitosE()
{
    m_sorteMorteSat.seed(m_semente ^ 0xd3a2646cu);
    m_sorteCupomSalvo.seed(m_semente ^ 0xfd7046c5u);
}

QString DiaAleatorio::passosDesfeitosE()
{
    const int antes = m_historia.size();
    // Each drawn in turn, then the findings.
    const QString a = passoAntes(m_sorteMorteSat, 8, &DiaAleatorio::morrerDepoisDoCupom);
    const QString b = passoAntes(m_sorteCupomSalvo, 8, &DiaAleatorio::cupomDePedidoSalvo);
    return achadosAntes(antes, {a, b});
}

// The station started again: a new connection (the old one, and what it held
// open, gone with the process) and its start's settlement of the device's
// records, the boxes answered; what they said.
QString DiaAleatorio::reiniciarEstacao(bool morta)
{
    const int estacao = m_atual;
    if (morta) {
        // What a new process does not carry.
        Conexao::fecharPadrao();
        ::satOcupado = false;
    }
    m_atual = -1;
    entrar(estacao);
    gDirCupons = m_sat->pastaCupons();
    Atendente a;
    CuponsSemVenda::verificar(nullptr);
    a.esperar();
    return a.janelas().join(QStringLiteral(" | "));
}

// After a restart's settlement: every coupon issued in the story (`emitidos`)
// that the device still holds has its sale saved, and no record is left.
void DiaAleatorio::conferirReinicio(const QStringList &emitidos, const QString &oque)
{
    const QHash<QString, QString> docs = documentos(m_sat->pastaCupons());
    const QSet<QString> canc = cancelados(docs);
    QStringList erros;
    for (const QString &chave : emitidos)
        if (!canc.contains(chave) && linhasDoCupom(chave) == 0)
            erros << QStringLiteral("o cupom %1 continua emitido no SAT sem a sua venda").arg(chave);
    const QList<PendenciaSat> registros = PendenciasSat::ler(m_sat->pastaCupons());
    for (const PendenciaSat &p : registros)
        erros << QStringLiteral("ficou o registro do pedido %1 (cupom %2)")
                     .arg(p.pedido)
                     .arg(p.chave.isEmpty() ? QStringLiteral("sem chave") : p.chave);
    if (!erros.isEmpty() && m_erroRegistroSat.isEmpty())
        m_erroRegistroSat = QStringLiteral("[cupom:registro] depois do reinício (%1): %2")
                                .arg(oque, erros.join(QStringLiteral("; ")));
}

DiaAleatorio::Desfecho DiaAleatorio::morrerDepoisDoCupom(QString *acao)
{
    Desfecho d;
    *acao = QStringLiteral("venda de balcão com cupom, estação morta antes do COMMIT");
    if (!m_sat || sessaoAberta(gIdUsuario) == 0) {
        *acao += QStringLiteral(": sem SAT ou sem caixa aberto");
        return d;
    }
    {
        QSqlQuery c;
        c.prepare(QStringLiteral("select count(*) from cart where hostname=:h"));
        c.bindValue(QStringLiteral(":h"), gHostName);
        if (!c.exec() || !c.next() || c.value(0).toInt() != 0) {
            *acao += QStringLiteral(": carrinho ocupado");
            return d;
        }
    }
    ligarSatDoMercado();
    const auto desligar = qScopeGuard([this] { desligarSatDoMercado(); });
    const QHash<QString, QString> antes = documentos(m_sat->pastaCupons());
    const int qtde = 1 + sorte(3);
    const double preco = sorte(2) == 0 ? 6 : 40;
    const int item = preco == 6 ? 5 : 1;
    if (LinhaCarrinho::inserir(item, qtde, QString(), preco, nullptr) != ConclusaoVenda::Gravada) {
        *acao += QStringLiteral(": carrinho não gravado");
        return d;
    }
    const auto limparCarrinho = [] {
        QSqlQuery q;
        q.prepare(QStringLiteral("delete from cart where hostname=:h"));
        q.bindValue(QStringLiteral(":h"), gHostName);
        q.exec();
    };
    const double total = qtde * preco;
    DadosVenda v;
    v.tela = 1;
    v.modoPagto = 1;
    v.valorItens = total;
    v.valorTotal = total;
    v.numformapagto = 1;
    v.formapagtoValor = {total};
    v.formapagtoTroco = {total};
    v.formapagtoModo = {1};
    v.formapagtoBandeira = {0};
    v.formapagtoIdCaixa = {gIdUsuario};
    v.formapagtoData = {Relogio::agoraSegundos()};
    v.linhas = GravacaoTeste::lerCarrinho();
    GravacaoTeste::ServicosTeste s;
    s.real = true;
    const QString pasta = m_sat->pastaCupons();
    s.aoEmitir = [pasta, antes] {
        if (!novosCupons(documentos(pasta), antes).isEmpty())
            throw MorteDaEstacao();
    };
    *acao = QStringLiteral("%1 vende %2 x %3 no balcão com cupom")
                .arg(gUsername)
                .arg(qtde)
                .arg(preco, 0, 'f', 2);
    bool morta = false;
    {
        Atendente a;
        GravacaoPedido g(nullptr, v, &s);
        try {
            const GravacaoPedido::Resultado r = g.gravar();
            *acao += QStringLiteral(": gravação %1 sem morrer (%2)")
                         .arg(int(r))
                         .arg(a.janelas().join(QStringLiteral(" | ")));
        } catch (const MorteDaEstacao &) {
            morta = true;
        }
    }
    const QStringList emitidos = novosCupons(documentos(pasta), antes);
    if (!morta) {
        limparCarrinho();
        d.tipo = Desfecho::Feito;
        return d;
    }
    *acao += QStringLiteral(", cupom %1 emitido, a estação morre antes do COMMIT; reiniciada: %2")
                 .arg(emitidos.join(QLatin1Char(',')), reiniciarEstacao(true));
    // The cashier gives the sale up.
    limparCarrinho();
    conferirReinicio(emitidos, QStringLiteral("estação morta entre o cupom e o COMMIT"));
    d.tipo = Desfecho::Feito;
    return d;
}

DiaAleatorio::Desfecho DiaAleatorio::cupomDePedidoSalvo(QString *acao)
{
    Desfecho d;
    *acao = QStringLiteral("cupom de um pedido já gravado, estação reiniciada");
    if (!m_sat)
        return d;
    // A live counter sale of today, paid, without a coupon.
    QSqlQuery q(QStringLiteral("select p.id_pedido, (select sum(f.valor) from formapagto f where"
                               " f.id_pedido=p.id_pedido) from pedido p where p.status not in (32, 32384)"
                               " and coalesce(p.correlationid, '')='' and coalesce(p.id_mesa, 0)=0"
                               " and coalesce(p.id_entrega, 0)=0 and p.horario>=%1 and not exists (select 1"
                               " from sat_venda s where s.pedido=p.id_pedido) and (select sum(f.valor)"
                               " from formapagto f where f.id_pedido=p.id_pedido)>0 order by p.id_pedido")
                    .arg(QDateTime(Relogio::agora().date(), QTime(0, 0)).toSecsSinceEpoch()));
    QList<QPair<int, double>> pedidos;
    while (q.next())
        pedidos << qMakePair(q.value(0).toInt(), q.value(1).toDouble());
    if (pedidos.isEmpty()) {
        *acao += QStringLiteral(": nenhum pedido sem cupom");
        return d;
    }
    const auto pedido = pedidos.at(sorte(pedidos.size()));
    ligarSatDoMercado();
    const auto desligar = qScopeGuard([this] { desligarSatDoMercado(); });
    const QString pasta = m_sat->pastaCupons();
    const QHash<QString, QString> antes = documentos(pasta);
    {
        Atendente a;
        EmitirNotaFiscal tela(nullptr);
        tela.setPedido(pedido.first, pedido.second, QString(), false, QString(), true, false);
        a.esperar();
        *acao = QStringLiteral("%1 emite o cupom do pedido %2 (%3)")
                    .arg(gUsername)
                    .arg(pedido.first)
                    .arg(a.janelas().join(QStringLiteral(" | ")));
    }
    const QStringList emitidos = novosCupons(documentos(pasta), antes);
    *acao += QStringLiteral(": cupom %1").arg(emitidos.join(QLatin1Char(',')));
    // Its sale was saved before it: no record stays for it.
    QStringList erros;
    for (const PendenciaSat &p : PendenciasSat::ler(pasta))
        if (p.pedido == pedido.first || emitidos.contains(p.chave))
            erros << QStringLiteral("o registro do cupom %1 do pedido %2 ficou depois da emissão")
                         .arg(p.chave.isEmpty() ? QStringLiteral("sem chave") : p.chave)
                         .arg(p.pedido);
    if (!erros.isEmpty() && m_erroRegistroSat.isEmpty())
        m_erroRegistroSat = QStringLiteral("[cupom:registro] cupom de um pedido já gravado: ")
                            + erros.join(QStringLiteral("; "));
    *acao += QStringLiteral("; reiniciada: %1").arg(reiniciarEstacao(false));
    conferirReinicio(emitidos, QStringLiteral("cupom de um pedido já gravado"));
    // Its coupon stands with its sale.
    const QSet<QString> canc = cancelados(documentos(pasta));
    for (const QString &chave : emitidos)
        if (canc.contains(chave) && m_erroRegistroSat.isEmpty())
            m_erroRegistroSat = QStringLiteral("[cupom:registro] o cupom %1 do pedido já gravado %2"
                                               " foi cancelado no reinício")
                                    .arg(chave)
                                    .arg(pedido.first);
    d.tipo = emitidos.isEmpty() ? Desfecho::Nada : Desfecho::Feito;
    return d;
}

QString DiaAleatorio::conferirRegistrosSat()
{
    QString erro;
    erro.swap(m_erroRegistroSat);
    if (!m_sat)
        return erro;
    QStringList erros;
    // No record left for a coupon whose sale is saved (one whose commit is
    // still being checked aside).
    for (const PendenciaSat &p : PendenciasSat::ler(m_sat->pastaCupons()))
        if (!p.chave.isEmpty() && !CuponsEmVerificacao::contem(p.chave) && linhasDoCupom(p.chave) > 0)
            erros << QStringLiteral("ficou o registro do cupom %1 do pedido %2, com a venda gravada")
                         .arg(p.chave)
                         .arg(p.pedido);
    // No saved sale's coupon cancelled on the device while its row stands.
    const QSet<QString> canc = cancelados(documentos(m_sat->pastaCupons()));
    QSqlQuery q(QStringLiteral("select s.pedido, s.nomearquivo from sat_venda s join pedido p on"
                               " p.id_pedido=s.pedido where s.status=1 and p.status not in (32, 32384)"));
    while (q.next())
        if (canc.contains(q.value(1).toString()))
            erros << QStringLiteral("o cupom %1 do pedido %2, de pé com a venda, foi cancelado no SAT")
                         .arg(q.value(1).toString(), q.value(0).toString());
    if (!erros.isEmpty())
        erro += (erro.isEmpty() ? QString() : QStringLiteral("\n  ")) + QStringLiteral("[cupom:registro] ")
                + erros.join(QStringLiteral("; "));
    return erro;
}
