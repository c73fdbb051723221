/*
 * Merges equal item groups in the model, in place. Rows with the same time form a group; when a
 * later group has the same value and price id as an earlier one, its quantity moves to the earlier
 * row and its own becomes 0. inteiro() rejects a quantity of 0, so a merged row is not taken
 * again.
 */
#include "fiscal/analisaitenspedido.h"

#include "fiscal/documentocfe.h"
#include "fiscal/documentocfe_apoio.h"
#include "fiscal/registro.h"

#include <QAbstractItemModel>

using DocumentoCfeApoio::valor;

namespace {

// Columns of LerItensCupom.
enum Coluna { CHora = 2, CQtde = 3, CFracao = 8, CIdPreco = 9 };

qint64 hora(const QAbstractItemModel *m, int linha)
{
    return valor(m, linha, CHora).toLongLong();
}

// One flavour (a count of 0 is one, as in the line rule) and something sold.
bool inteiro(const QAbstractItemModel *m, int linha)
{
    const int fracao = valor(m, linha, CFracao).toInt();
    return fracao <= 1 && fracao >= 0 && valor(m, linha, CQtde).toDouble() > 0;
}

} // namespace

int AnalisaItensPedido(QAbstractItemModel *itens)
{
    qCDebug(lcSat) << "AnalisaItensPedido";
    const int linhas = itens->rowCount();
    bool aberto = false;   // no group taken yet: a first group may have time 0
    qint64 ultimo = 0;
    for (int l = 0; l < linhas - 1; ++l) {
        const qint64 g = hora(itens, l);
        if ((aberto && g == ultimo) || !inteiro(itens, l))
            continue;
        aberto = true;
        ultimo = g;
        // Taken once, before quantities are added to row l, so later groups are compared with the
        // original value and not with the growing sum.
        const qint64 primeiro = DocumentoCfe::valorGrupo(g, itens);
        qCDebug(lcSat) << "preco1 " << l << primeiro;
        qint64 atual = g;
        for (int m = l + 1; m < linhas; ++m) {
            const qint64 h = hora(itens, m);
            // Only the first qualifying row of each run of equal times is compared, which relies
            // on a group's rows being adjacent.
            if (h == atual || !inteiro(itens, m))
                continue;
            atual = h;
            const qint64 segundo = DocumentoCfe::valorGrupo(h, itens);
            qCDebug(lcSat) << "preco2 " << m << segundo;
            if (segundo != primeiro
                || valor(itens, l, CIdPreco).toInt() != valor(itens, m, CIdPreco).toInt())
                continue;
            // Row l is read again at each match, so the sum builds up: quantities 1, 2 and 1
            // become 3, then 4, leaving 4, 0 and 0.
            const double soma = valor(itens, l, CQtde).toDouble() + valor(itens, m, CQtde).toDouble();
            itens->setData(itens->index(l, CQtde), soma);
            itens->setData(itens->index(m, CQtde), 0.0);
            qCDebug(lcSat) << "achou iguais" << valor(itens, m, CQtde).toDouble();
        }
    }
    // The last row's index, not the number of merges; -1 for an empty model, where neither loop
    // runs.
    return linhas - 1;
}
