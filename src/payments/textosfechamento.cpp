/*
 * Builds the texts printed when a sale is closed in instalments or when open accounts are paid.
 * textoCarnePedido reads an order's instalments into a local model and hands them to textoCarne,
 * which writes a block for each unpaid one. textoReciboContas is independent of both: it needs no
 * model and returns bytes, passing each line through linhaImpressao.
 */
#include "payments/textosfechamento.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/queryutility_pagamentos.h"
#include "data/leituramodelo.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QSqlQueryModel>

QString textoCarne(const QString &loja, const QString &numeroPedido, QAbstractItemModel *parcelas,
                   int *abertas)
{
    // A QSqlQueryModel may load its rows in batches, so this comes before rowCount(): the last
    // instalment number and the loop both depend on the full count.
    lerTodasLinhas(parcelas);
    const int linhas = parcelas->rowCount();
    auto celula = [parcelas](int linha, int coluna) {
        return parcelas->index(linha, coluna).data();
    };
    // The last row, paid or not, supplies the "of how many" figure, so the rows must come in
    // instalment order. With three instalments and the first one paid, the blocks read 2/3 and 3/3
    // and *abertas becomes 2.
    const QString ultima = linhas > 0 ? celula(linhas - 1, 0).toString() : QString();
    QString texto = QStringLiteral("%1\n\n").arg(loja);
    int blocos = 0;
    for (int i = 0; i < linhas; ++i) {
        // Any non-zero value in column 3 marks the instalment as paid and leaves it out.
        if (celula(i, 3).toInt() != 0)
            continue;
        ++blocos;
        texto += QStringLiteral("Cliente: %1\n").arg(celula(i, 4).toString());
        texto += QStringLiteral("Pedido: %1   Valor: R$%2    Parcela: %3/%4\n\n")
                     .arg(numeroPedido, dinheiro(celula(i, 5).toDouble()), celula(i, 0).toString(),
                          ultima);
        texto += QStringLiteral("Vencimento: %1\n\n")
                     .arg(QDateTime::fromSecsSinceEpoch(celula(i, 2).toLongLong())
                              .toString(QStringLiteral("dd/MM/yy")));
        texto += QStringLiteral("Valor/Parcela: R$ %1\n\n").arg(dinheiro(celula(i, 1).toDouble()));
        texto += QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    }
    if (abertas)
        *abertas = blocos;
    return texto;
}

QString textoCarnePedido(int idPedido, const QString &numeroPedido, int *abertas)
{
    // The model can be local because the returned text keeps no reference to it.
    QSqlQueryModel parcelas;
    QueryUtility::LerParcelasPedido(idPedido, &parcelas);
    return textoCarne(gLojaNome, numeroPedido, &parcelas, abertas);
}

QByteArray textoReciboContas(const QString &loja, double valor, const QDate &dia)
{
    QByteArray texto;
    texto += linhaImpressao(loja);
    texto += linhaImpressao(QString());
    texto += linhaImpressao(
        QStringLiteral("Pagamento efetuado: R$%1").arg(dinheiro(valor)));
    texto += linhaImpressao(QStringLiteral("Data:%1").arg(dia.toString(QStringLiteral("dd/MM/yy"))));
    texto += linhaImpressao(QString());
    return texto;
}
