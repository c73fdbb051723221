#include "payments/textosfechamento.h"

#include "core/texto.h"

#include <QAbstractItemModel>
#include <QDateTime>

namespace {

QString montarCarne(const QString &loja, const QString &pedido, QAbstractItemModel *parcelas,
                    int *blocos)
{
    while (parcelas->canFetchMore(QModelIndex()))
        parcelas->fetchMore(QModelIndex());
    const int linhas = parcelas->rowCount();
    auto celula = [parcelas](int linha, int coluna) {
        return parcelas->index(linha, coluna).data();
    };
    const QString ultima = linhas > 0 ? celula(linhas - 1, 0).toString() : QString();
    QString texto = QStringLiteral("%1\n\n").arg(loja);
    *blocos = 0;
    for (int i = 0; i < linhas; ++i) {
        if (celula(i, 3).toInt() != 0)
            continue;
        ++*blocos;
        texto += QStringLiteral("Cliente: %1\n").arg(celula(i, 4).toString());
        texto += QStringLiteral("Pedido: %1   Valor: R$%2    Parcela: %3/%4\n\n")
                     .arg(pedido, QString::number(celula(i, 5).toFloat(), 'f', 2),
                          celula(i, 0).toString(), ultima);
        texto += QStringLiteral("Vencimento: %1\n\n")
                     .arg(QDateTime::fromSecsSinceEpoch(celula(i, 2).toLongLong())
                              .toString(QStringLiteral("dd/MM/yy")));
        texto += QStringLiteral("Valor/Parcela: R$ %1\n\n")
                     .arg(QString::number(celula(i, 1).toFloat(), 'f', 2));
        texto += QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    }
    return texto;
}

} // namespace

QString textoCarne(const QString &loja, int idPedido, QAbstractItemModel *parcelas)
{
    int blocos = 0;
    const QString texto = montarCarne(loja, QString::number(idPedido).right(5), parcelas, &blocos);
    return blocos > 0 ? texto : QString();
}

QString textoCarne(const QString &loja, const QString &numeroPedido, QAbstractItemModel *parcelas)
{
    int blocos = 0;
    return montarCarne(loja, numeroPedido, parcelas, &blocos);
}

QByteArray textoReciboContas(const QString &loja, float valor, const QDate &dia)
{
    QByteArray texto;
    texto += linhaImpressao(loja);
    texto += linhaImpressao(QString());
    texto += linhaImpressao(
        QStringLiteral("Pagamento efetuado: R$%1").arg(QString::number(valor, 'f', 2)));
    texto += linhaImpressao(QStringLiteral("Data:%1").arg(dia.toString(QStringLiteral("dd/MM/yy"))));
    texto += linhaImpressao(QString());
    return texto;
}
