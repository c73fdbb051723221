// Rates that fall on half a cent: the discount by rate on the accounts paid
// in "Abertos", on an amount where the rate's exact product ends in half a
// cent (and, where one does, where the product in binary floating point
// falls just short of it, as 83.25 * 10 / 100 gives 8.324999...), in some
// of the steps that pay them and at the end of every day.

#include "diaaleatorio.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "payments/fechamentoconta.h"

#include <QAbstractItemModel>
#include <QScopeGuard>

namespace {

// The rates from `de` to `ate` on which `base` cents fall on half a cent;
// those the binary product misses first.
QList<int> taxasNoMeioCentavo(qint64 base, int de, int ate)
{
    QList<int> exatas, errantes;
    for (int taxa = de; base > 0 && taxa <= ate; ++taxa) {
        if ((base * taxa) % 100 != 50)
            continue;
        if (centavos(base / 100.0 * taxa / 100) != (base * taxa + 50) / 100)
            errantes << taxa;
        else
            exatas << taxa;
    }
    return errantes.isEmpty() ? exatas : errantes;
}

} // namespace

int DiaAleatorio::taxaNosAbertos(qint64 devido, bool meioCentavo)
{
    std::mt19937 *gerador = m_gerador;
    int taxa = 0;
    if (!meioCentavo) {
        m_gerador = &m_sorteAbertos;
        taxa = sorte(3) == 0 ? 5 + sorte(20) : 0;
    }
    // A step that gives a discount gives, now and then, one of those.
    m_gerador = &m_sorteMeioCentavo;
    if (meioCentavo || (taxa > 0 && sorte(3) != 0)) {
        const QList<int> meio = taxasNoMeioCentavo(devido, 5, 50);
        if (!meio.isEmpty())
            taxa = meio.at(sorte(meio.size()));
    }
    m_gerador = gerador;
    return taxa;
}

qint64 DiaAleatorio::devidoNosAbertos(QAbstractItemModel *contas, const QStringList &pedidos)
{
    namespace C = ColunaFechamento::Contas;
    qint64 devido = 0;
    for (int r = 0; r < contas->rowCount(); ++r) {
        if (!pedidos.contains(contas->index(r, C::IdPedido).data().toString()))
            continue;
        auto campo = [&](int coluna) { return centavos(contas->index(r, coluna).data().toDouble()); };
        devido += campo(C::Total) + campo(C::Servico) + campo(C::Entrega) - campo(C::Pago)
                  - campo(C::Voucher) - campo(C::Desconto);
    }
    return devido;
}

QString DiaAleatorio::abertosNoFim()
{
    if (m_numero != m_passos)
        return QString();
    std::mt19937 *gerador = m_gerador;
    m_gerador = &m_sorteMeioCentavo;
    const auto devolver = qScopeGuard([this, gerador] { m_gerador = gerador; });
    QStringList achados;
    // One customer at a time, as they come to the counter.
    for (int vez = 0; vez < 2; ++vez) {
        entrar(sorte(2));
        m_inicioPasso = Relogio::agoraSegundos();
        m_ditos.clear();
        m_gavetaDoPasso = false;
        QString acao;
        const Desfecho d = pagarAbertos(&acao, true);
        anotar(acao, d);
        entregarDaGaveta(m_ditos);
        acompanharGavetas();
        m_ditos.clear();
        if (d.tipo == Desfecho::Recusado && d.texto.startsWith(QLatin1Char('!')))
            achados << d.texto.mid(1);
        if (d.tipo == Desfecho::Nada)
            break;
    }
    return achados.join(QStringLiteral("; "));
}
