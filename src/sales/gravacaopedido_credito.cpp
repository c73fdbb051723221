#include "sales/gravacaopedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_config.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_vouchers.h"
#include "payments/abatimentosconta.h"
#include "sales/registro.h"

#include <QSqlQuery>

// The customer's credit, voucher and instalments an order save writes.

namespace {

QString configTexto(int tag)
{
    QString texto;
    QueryUtility::LerConfig(tag, &texto);
    return texto;
}

// A credit the sale took off that another station spent or changed first.
QString recusaGasto(const QString &oque, double valor)
{
    return QStringLiteral("O %1 de R$%2 do cliente foi usado ou mudou em outra estação.\n"
                          "A venda não foi gravada: nada foi gravado. Feche o pedido de novo.")
        .arg(oque, dinheiro(valor));
}

} // namespace

// The customer's voucher goes with the order: marked used only while still
// unused, so two stations never spend it twice and a sale not kept leaves it.
bool GravacaoPedido::gravarVoucher()
{
    if (m_dados.idVoucher == 0)
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update voucher set uso=:data where idVoucher=:idVoucher and uso=''"));
    query.bindValue(QStringLiteral(":data"),
                    Relogio::agora().toString(QStringLiteral("dd/MM/yy hh:mm")));
    query.bindValue(QStringLiteral(":idVoucher"), m_dados.idVoucher);
    if (!query.exec()) {
        qCDebug(lcVendas) << "voucher" << query.lastError().text();
        return falhar(ErroBanco);
    }
    if (query.numRowsAffected() != 1) {
        qCWarning(lcVendas) << "voucher" << m_dados.idVoucher << "usado ou apagado";
        return falhar(VoucherUsado);
    }
    return true;
}

QString GravacaoPedido::avisoVoucher() const
{
    return m_falha == VoucherUsado ? recusaGasto(QStringLiteral("voucher"), m_dados.voucher)
                                   : QString();
}

QString GravacaoPedido::avisoConta() const
{
    if (m_falha != ContaFechada)
        return QString();
    return QueryUtility::TextoRecusaContaMesa(
        m_conta, QStringLiteral("Os itens não foram lançados na mesa %1: nada foi gravado, eles "
                                "continuam no carrinho.")
                     .arg(m_dados.numMesa));
}

QString GravacaoPedido::avisoCashback() const
{
    return m_falha == CashbackUsado
               ? recusaGasto(QStringLiteral("cashback"),
                             qMax(m_dados.cashbackLido, m_dados.cashback))
               : QString();
}

// Cashback of a counter or phone sale: what the bill took off of the credits
// it read is spent, only while they are still unused and still that amount
// (the rest stays the customer's), and the order earns its share.
bool GravacaoPedido::gravarCashback()
{
    if (m_dados.tela != 0 && m_dados.tela != 1)
        return true;
    const QString ativo = m_inicio.cashback;
    if (ativo.trimmed().toInt() == 0 && centavos(m_dados.cashback) == 0)
        return true;   // off: nothing to spend or earn
    const QString dias = configTexto(74);
    const double percentual = configTexto(75).toDouble();
    QList<int> clientes;
    bool lidos = true;
    if (m_dados.idCliente != 0)
        clientes << m_dados.idCliente;
    else
        clientes = QueryUtility::LerClienteCash(0, ativo, &lidos);
    if (!lidos)
        return falhar(ErroBanco);
    const double lido = qMax(m_dados.cashbackLido, m_dados.cashback);
    switch (QueryUtility::GastarCashback(dias, clientes, ativo, lido, m_dados.cashback, nullptr,
                                         m_idPedido)) {
    case QueryUtility::GastoCashback::Gasto:
        break;
    case QueryUtility::GastoCashback::Mudou:
        return falhar(CashbackUsado);
    case QueryUtility::GastoCashback::Erro:
        return falhar(ErroBanco);
    }
    const double ganho =
        cashbackGanho(percentual, m_dados.valorItens, m_dados.desconto + m_dados.voucher);
    return (QueryUtility::InsertCashback(m_idPedido, ganho, clientes, ativo)
            && QueryUtility::apagarEntradaCash(0, ativo))
           || falhar(ErroBanco);
}

bool GravacaoPedido::gravarParcelas()
{
    const DadosVenda &d = m_dados;
    if (d.tela != 4)
        return true;
    QVariantList pedidos, clientes, parcelas, datas, pagos, numeros, modos;
    // The instalments add up to the plan, rounded once: the last takes what
    // rounding each of the others to the cent left over.
    const int financiadas = d.comEntrada ? d.numParcelas - 1 : d.numParcelas;
    const qint64 plano = centavos((d.comEntrada ? d.valorEntrada : 0) + d.valorParcela * financiadas);
    qint64 lancado = 0;
    int meses = 0;
    for (int k = 1; k <= d.numParcelas; ++k) {
        pedidos << m_idPedido;
        clientes << d.idCliente;
        numeros << k;
        if (k == 1 && d.comEntrada) {
            parcelas << arredondarCentavos(d.valorEntrada);
            lancado += centavos(d.valorEntrada);
            datas << m_agora;
            pagos << 1;
            modos << d.modoPagto;
            continue;
        }
        const qint64 parcela = k == d.numParcelas ? plano - lancado : centavos(d.valorParcela);
        lancado += parcela;
        parcelas << deCentavos(parcela);
        datas << d.dataParcela.addMonths(meses++).toSecsSinceEpoch();
        pagos << 0;
        modos << (k == 1 ? d.modoPagto : 0);
    }
    return QueryUtility::GravaParcelamento(pedidos, clientes, parcelas, datas, pagos, numeros, modos)
           || falhar(ErroBanco);
}
