// The fiscal device in the store days: the stand-in library, as the program
// loads the real one. It is on while a marketplace step plays (the iFood
// orders accepted at the incoming orders screen get their coupon there, and
// iFood's cancels and the store's answer to a customer's request deal with
// it); the other steps play as they always did, without it.

#include "diaaleatorio.h"

#include "core/globais.h"
#include "support/fechamentofixture.h"
#include "support/pedidocupom.h"
#include "support/satteste.h"
#include "support/testdatabase.h"

#include <QSqlQuery>

namespace {

bool cancelado(int status)
{
    return status == 32 || status == 32384;
}

// iFood's orders of the days (their correlation ids are "mk-…"): id -> status.
QHash<int, int> statusDoMercado()
{
    QHash<int, int> r;
    QSqlQuery q(QStringLiteral("select id_pedido, status from pedido where correlationid like 'mk-%'"));
    while (q.next())
        r.insert(q.value(0).toInt(), q.value(1).toInt());
    return r;
}

// The standing coupon of each order that has one (a row at 1): id -> key.
QHash<int, QString> cuponsDePe()
{
    QHash<int, QString> r;
    QSqlQuery q(QStringLiteral("select pedido, nomearquivo from sat_venda where status=1"
                               " order by id_satvenda"));
    while (q.next())
        r.insert(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// The first coupon row of each order written after row `desde` (its sale's
// coupon; a cancel writes the cancellation's after it): id -> key.
QHash<int, QString> cuponsDesde(qint64 desde)
{
    QHash<int, QString> r;
    QSqlQuery q(QStringLiteral("select pedido, nomearquivo from sat_venda where id_satvenda>%1"
                               " order by id_satvenda desc").arg(desde));
    while (q.next())
        r.insert(q.value(0).toInt(), q.value(1).toString());
    return r;
}

} // namespace

void DiaAleatorio::prepararSat()
{
    // Three seeds in four have the device (the others keep the path without it).
    if (m_sorteSat() % 4 == 0)
        return;
    m_sat = std::make_unique<SatPadraoLocal>();
    gSatAtivo = 0;
    QString erro;
    // The coupon folder is the store's setting: the sales screen reads it again.
    const bool ok = m_sat->ok() && PedidoCupom::carregarSat(&erro)
                    && gravarConfigTeste(m_db, 3, m_sat->pastaCupons())
                    && m_db.exec(QStringList{
                        "update loja set inscrest='111222333444', cnpj='1222333000181',"
                        " inscrmunicipal=''",
                        "delete from sat_modpag",
                        "insert into sat_modpag (id_modopag, id_satcodmodpag) select id_modopag, 1"
                        " from modo_pag where mask=1"});
    if (!ok) {
        qWarning("dias: SAT não preparado: %s", qPrintable(erro));
        m_erroCupons = QStringLiteral("[cupom:sat] o SAT dos dias não foi preparado: ") + erro;
        m_sat.reset();
    }
}

void DiaAleatorio::ligarSatDoMercado()
{
    if (!m_sat || m_satLigado++ > 0)
        return;
    gSatAtivo = 2;
    m_statusAntesDoMercado = statusDoMercado();
    m_cuponsAntesDoMercado = cuponsDePe();
    m_ultimoCupom = m_db.valor(QStringLiteral("select coalesce(max(id_satvenda), 0) from sat_venda"))
                        .toLongLong();
}

void DiaAleatorio::desligarSatDoMercado(const QStringList &jaDitos)
{
    if (!m_sat || --m_satLigado > 0)
        return;
    gSatAtivo = 0;
    QSet<QString> pedidos;   // the keys the device was asked to cancel
    for (const QStringList &c : m_sat->roteiro().chamadas())
        if (c.value(0) == QLatin1String("CancelarUltimaVenda"))
            pedidos << c.value(3);
    const QString ditos = (jaDitos + m_ditos).join(QLatin1Char('\n'));
    const QHash<int, QString> dePe = cuponsDePe();
    const QHash<int, QString> novos = cuponsDesde(m_ultimoCupom);
    const QHash<int, int> depois = statusDoMercado();
    QStringList erros;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
        // Standing when the step began, or issued during it (an order
        // accepted and cancelled in one step).
        const QString chave = m_cuponsAntesDoMercado.value(it.key(), novos.value(it.key()));
        if (chave.isEmpty() || !cancelado(it.value())
            || cancelado(m_statusAntesDoMercado.value(it.key())))
            continue;
        const bool valido = dePe.value(it.key()) == chave;
        if (valido && !pedidos.contains(chave))
            erros << QStringLiteral("pedido %1: o cupom %2 continua válido e o SAT não foi chamado")
                         .arg(it.key())
                         .arg(chave);
        else if (!ditos.contains(chave))
            erros << QStringLiteral("pedido %1: nenhuma janela disse ao caixa o cupom %2 (%3)")
                         .arg(it.key())
                         .arg(chave, valido ? QStringLiteral("válido") : QStringLiteral("cancelado"));
    }
    if (!erros.isEmpty() && m_erroCupons.isEmpty())
        m_erroCupons = QStringLiteral("[cupom:mercado] pedido cancelado pelo iFood com cupom: ")
                       + erros.join(QStringLiteral("; "));
}

QString DiaAleatorio::conferirCupons()
{
    QString erro;
    erro.swap(m_erroCupons);
    if (!m_sat)
        return erro;
    QStringList vivos;
    QSqlQuery q(QStringLiteral("select s.pedido, p.status, s.nomearquivo from sat_venda s join pedido p"
                               " on p.id_pedido=s.pedido where s.status<>1 and p.status not in (32, 32384)"
                               " and s.id_satvenda=(select max(u.id_satvenda) from sat_venda u"
                               " where u.pedido=s.pedido)"));
    while (q.next())
        vivos << QStringLiteral("pedido %1 (status %2): cupom %3")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    if (!vivos.isEmpty())
        erro += (erro.isEmpty() ? QString() : QStringLiteral("\n  "))
                + QStringLiteral("[cupom:vivo] o cupom de um pedido de pé foi cancelado: ")
                + vivos.join(QStringLiteral("; "));
    return erro;
}
