/*
 * Presents the lines of an order and works out their value, reading the query model by column
 * position. montaItensPedido() fills the short list, where the flavours of one entry are grouped
 * under its first line. The detail grid and the order's total both take line values from
 * centavosLinhasPedido(), which hands all lines together to the shared billing rule.
 */
#include "orders/itenspedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/valorlinhas.h"
#include "orders/registro.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableWidget>

namespace {

// Positions in the select that fills the model, so a change in its column order must be repeated
// here. The gaps are columns this code does not read.
enum Coluna {
    cCodigo = 0,
    cTipoMenu = 1,
    cHora = 2,
    cQtde = 3,
    cNome = 4,
    cMenu = 5,
    cTamanho = 6,
    cObs = 7,
    cFracao = 8,
    cComanda = 9,
    cPreco = 11,
    cOpcoes = 15,
    cGarcom = 17
};

QVariant dado(const QAbstractItemModel *m, int linha, int coluna)
{
    return m->data(m->index(linha, coluna));
}

// celulas may be shorter than the table: value(c) gives an empty text past its end, so each column
// still gets an item. The table owns the items.
void adicionarLinha(QTableWidget *tabela, const QStringList &celulas)
{
    const int linha = tabela->rowCount();
    tabela->insertRow(linha);
    for (int c = 0; c < tabela->columnCount(); ++c)
        tabela->setItem(linha, c, new QTableWidgetItem(celulas.value(c)));
}

} // namespace

int montaItensPedido(int comanda, const QAbstractItemModel *itens, QTableWidget *tabela)
{
    tabela->setRowCount(0);
    tabela->setColumnCount(7);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Qde"), QStringLiteral("ID"),
                                       QStringLiteral("Item"), QStringLiteral("Tipo"),
                                       QStringLiteral("Tamanho"), QStringLiteral("Horário"),
                                       QStringLiteral("Usuário")});
    int ultimaListada = 0;
    qint64 ultimaHora = 0;
    int k = 0;
    for (int i = 0; itens && i < itens->rowCount(); ++i) {
        if (comanda != 0 && dado(itens, i, cComanda).toInt() != comanda)
            continue;
        // Counts the lines of an entry and goes back to 1 when a main line brings a new entry
        // time. For two halves entered together, the first has k 1 and shows quantity, size, time
        // and user. The second has k 2 and shows only its code and name.
        ++k;
        const qint64 hora = dado(itens, i, cHora).toLongLong();
        const QString qtde = dado(itens, i, cQtde).toString();
        if (dado(itens, i, cTipoMenu).toInt() == 1) {
            if (hora != ultimaHora) {
                ultimaHora = hora;
                k = 1;
            }
            const int fracao = dado(itens, i, cFracao).toInt();
            QString nome = dado(itens, i, cNome).toString();
            // A half has fraction 2 and is listed as "1/2" before its name, while a whole item
            // keeps the plain name.
            if (fracao > 1)
                nome = QStringLiteral("1/%1 %2").arg(QString::number(fracao), nome);
            const QString obs = dado(itens, i, cObs).toString();
            if (!obs.isEmpty())
                nome = QStringLiteral("%1\n(%2)").arg(nome, obs);
            const QString codigo = dado(itens, i, cCodigo).toString();
            if (k == 1)
                adicionarLinha(tabela, {qtde, codigo, nome, dado(itens, i, cMenu).toString(),
                                        dado(itens, i, cTamanho).toString(),
                                        QString::number(hora),
                                        dado(itens, i, cGarcom).toString()});
            else
                adicionarLinha(tabela, {QString(), codigo, nome});
        } else {
            // An add-on shows its quantity, name and menu. Its ID, size, time and user cells stay
            // empty.
            adicionarLinha(tabela, {qtde, QString(), dado(itens, i, cNome).toString(),
                                    dado(itens, i, cMenu).toString()});
        }
        ultimaListada = int(hora);
    }
    // The table may be filled many times, so the delegate is created only when column 5 has none
    // yet. The cell itself holds the raw entry time.
    auto *delegate = qobject_cast<HourFormatDelegate *>(tabela->itemDelegateForColumn(5));
    if (!delegate)
        tabela->setItemDelegateForColumn(5, new HourFormatDelegate(tabela));
    // Done after filling, because an observation adds a second text line to its item.
    tabela->resizeRowsToContents();
    for (int c : {0, 1, 3, 4, 6})
        tabela->resizeColumnToContents(c);
    tabela->setColumnWidth(2, tabela->width() / 3);
    return ultimaListada;
}

// Gives one value per line, in the order of the model, so callers can match them by row. Bit 0x2
// of gLojaConfig selects the flavour rule, and a null model gives an empty list.
QVector<qint64> centavosLinhasPedido(const QAbstractItemModel *itens)
{
    QVector<LinhaPreco> linhas;
    for (int i = 0; itens && i < itens->rowCount(); ++i) {
        LinhaPreco l;
        l.tipoMenu = dado(itens, i, cTipoMenu).toInt();
        l.hora = dado(itens, i, cHora).toLongLong();
        l.qtde = dado(itens, i, cQtde).toDouble();
        l.fracao = dado(itens, i, cFracao).toInt();
        l.preco = dado(itens, i, cPreco).toDouble();
        linhas << l;
    }
    return centavosLinhas(linhas, (gLojaConfig & 0x2) != 0);
}

double calculaTotalPedido(const QAbstractItemModel *itens)
{
    SomaDinheiro total;
    // Adds values already rounded to cents, so the total does not gather fractions of a cent from
    // the lines.
    for (qint64 valor : centavosLinhasPedido(itens))
        total += deCentavos(valor);
    qCDebug(lcPedidos) << "total das linhas" << total.total();
    return total.total();
}

void montaDetalhePedido(const QAbstractItemModel *itens, QStandardItemModel *grade)
{
    // clear() drops the headers along with the rows, so they are set again each time.
    grade->clear();
    grade->setHorizontalHeaderLabels(
        {QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
         QStringLiteral("Tamanho"), QStringLiteral("Obs."), QStringLiteral("Preço (R$)")});
    // Worked out once for the whole order, since a flavour's share depends on the other lines of
    // its item.
    const QVector<qint64> valores = centavosLinhasPedido(itens);
    // Unlike the functions above, this one needs a model that is not null.
    for (int i = 0; i < itens->rowCount(); ++i) {
        // Flavours only in a main-menu section that allows two or more.
        const QString fracao =
            dado(itens, i, cOpcoes).toInt() >= 2 && dado(itens, i, cTipoMenu).toInt() == 1
            ? dado(itens, i, cFracao).toString()
            : QStringLiteral("1");
        const QString nome = dado(itens, i, cNome).toString();
        const QString descricao =
            fracao == QLatin1String("1") ? nome : QStringLiteral("1/%1 %2").arg(fracao, nome);
        // A flavour shows its share of its item's price, as the bill counts
        // it: the column adds up to the bill's lines.
        const double preco = fracao == QLatin1String("1")
                                 ? valorLinha(dado(itens, i, cPreco).toDouble(),
                                              dado(itens, i, cQtde).toDouble(), 1)
                                 : deCentavos(valores.value(i));
        grade->appendRow({new QStandardItem(dado(itens, i, cQtde).toString()),
                          new QStandardItem(descricao),
                          new QStandardItem(dado(itens, i, cMenu).toString()),
                          new QStandardItem(dado(itens, i, cTamanho).toString()),
                          new QStandardItem(dado(itens, i, cObs).toString()),
                          new QStandardItem(dinheiro(preco))});
    }
}
