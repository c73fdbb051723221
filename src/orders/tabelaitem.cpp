/*
 * Fills the table in which an item and its add-ons are put together, either from catalogue entries
 * read by id or from a catalogue model already loaded. Both entry points find their data first,
 * then append a row through novaLinha, which sets up the columns when the table is empty, and
 * write the cells through definir. The cells themselves are the state: quantity and unit price are
 * read back from their text to work out the line value. Delegates are put on at the end, when the
 * columns exist.
 */
#include "orders/tabelaitem.h"

#include "core/dinheiro.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_promocoes.h"
#include "orders/registro.h"
#include "widgets/delegates.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableWidget>

namespace {

// A quantity in its shortest form ("2", "1.5").
QString formaCurta(double valor)
{
    // Six significant digits at most; trailing zeros are dropped, so 2.0 gives "2" and 1.50 gives
    // "1.5".
    return QString::number(valor, 'g', 6);
}

// An existing cell keeps its item and with it its flags, so a locked cell stays locked when its
// text changes. The table owns the item created here.
void definir(QTableWidget *tabela, int linha, int coluna, const QString &texto)
{
    QTableWidgetItem *item = tabela->item(linha, coluna);
    if (!item)
        tabela->setItem(linha, coluna, new QTableWidgetItem(texto));
    else
        item->setText(texto);
}

double numero(QTableWidget *tabela, int linha, int coluna)
{
    const QTableWidgetItem *item = tabela->item(linha, coluna);
    return item ? item->text().toDouble() : 0.0;
}

// Setting this one flag takes away the others, editable and enabled included, so the user cannot
// type over the cell.
void somenteSelecionavel(QTableWidget *tabela, int linha, int coluna)
{
    if (QTableWidgetItem *item = tabela->item(linha, coluna))
        item->setFlags(Qt::ItemIsSelectable);
}

// A new row at the end; the first row also sets up the columns.
int novaLinha(QTableWidget *tabela)
{
    if (tabela->rowCount() == 0) {
        // clear() drops leftover headers as well. The column count must be set before the titles,
        // because a title for a column that does not exist is ignored.
        tabela->clear();
        tabela->setColumnCount(ColunaItem::total);
        const QList<QPair<int, QString>> titulos{
            {ColunaItem::quantidade, QStringLiteral("Qtde")},
            {ColunaItem::codigo, QStringLiteral("Cod")},
            {ColunaItem::nome, QStringLiteral("Item")},
            {ColunaItem::tipo, QStringLiteral("Tipo")},
            {ColunaItem::precoUnitario, QStringLiteral("Vl Unit")},
            {ColunaItem::valor, QStringLiteral("Vl Item")},
            {ColunaItem::obs, QStringLiteral("Obs")},
        };
        for (const auto &t : titulos)
            tabela->setHorizontalHeaderItem(t.first, new QTableWidgetItem(t.second));
        tabela->insertRow(0);
        // Hidden, not left out: these cells still carry data, and AddItemTableWidget finds an
        // item's row by its idCardapio cell.
        for (int coluna : {ColunaItem::idCardapio, ColunaItem::descricao, ColunaItem::idMenu,
                           ColunaItem::tipoMenu, ColunaItem::tamanho})
            tabela->hideColumn(coluna);
        return 0;
    }
    tabela->setColumnCount(ColunaItem::total);
    const int linha = tabela->rowCount();
    tabela->insertRow(linha);
    return linha;
}

// The view does not take ownership of a column delegate nor delete the one it replaces. Creating
// one only when the type differs keeps repeated fills from piling up delegates until the table
// dies.
template <typename Delegate>
void delegar(QTableWidget *tabela, int coluna)
{
    if (!qobject_cast<Delegate *>(tabela->itemDelegateForColumn(coluna)))
        tabela->setItemDelegateForColumn(coluna, new Delegate(tabela));
}

void formatar(QTableWidget *tabela)
{
    delegar<NumberFormatDelegate>(tabela, ColunaItem::precoUnitario);
    delegar<NumberFormatDelegate>(tabela, ColunaItem::valor);
    delegar<SpinBoxDelegate>(tabela, ColunaItem::quantidade);
    tabela->setWordWrap(true);
}

} // namespace

bool InsertItemTableWidget(const QList<int> &ids, const QList<int> &quantidades,
                           const QStringList &observacoes, QTableWidget *tabela)
{
    qCDebug(lcPedidos) << "InsertItemTableWidget " << ids.size();
    bool lidas = true;
    for (int i = 0; i < ids.size(); ++i) {
        QSqlQueryModel modelo;
        const bool lida = QueryUtility::LerCardapiobyId(ids.at(i), &modelo);
        // The read is done before the and, so an earlier failure does not stop the later ids from
        // being read.
        lidas = lidas && lida;
        if (!lida || modelo.rowCount() == 0) {
            qCWarning(lcPedidos) << "InsertItemTableWidget: entrada" << ids.at(i) << "não lida";
            continue;
        }
        const QSqlRecord r = modelo.record(0);
        double preco = r.value(5).toDouble();
        // The catalogue price goes in and the promotional one may come out in the same variable;
        // it has to happen before the price cells are written.
        QueryUtility::LerPromocaoAtiva(r.value(10).toInt(), &preco);

        const int linha = novaLinha(tabela);
        definir(tabela, linha, ColunaItem::quantidade, QStringLiteral("1"));
        // Column 0 is the quantity, so field n goes to column n + 1: field 0, the id, to column 1
        // and field 5, the price, to column 6. That raw price is replaced just below, so the order
        // of these writes matters.
        for (int campo = 0; campo <= 8; ++campo)
            definir(tabela, linha, campo + 1, r.value(campo).toString());
        definir(tabela, linha, ColunaItem::precoUnitario, dinheiro(preco));
        definir(tabela, linha, ColunaItem::valor, dinheiro(preco));

        // A list shorter than ids is accepted: a missing quantity counts as 1 and a missing
        // observation as empty.
        const int quantidade = quantidades.value(i, 1);
        definir(tabela, linha, ColunaItem::quantidade, QString::number(quantidade));
        // Worked out from the price as the cell shows it, so the line agrees with what is read on
        // screen: 3 x 12.50 gives 37.50.
        definir(tabela, linha, ColunaItem::valor,
                dinheiro(quantidade * numero(tabela, linha, ColunaItem::precoUnitario)));
        somenteSelecionavel(tabela, linha, ColunaItem::precoUnitario);
        somenteSelecionavel(tabela, linha, ColunaItem::codigo);
        definir(tabela, linha, ColunaItem::obs, observacoes.value(i));
    }
    formatar(tabela);
    tabela->resizeColumnsToContents();
    return lidas;
}

// Unlike InsertItemTableWidget this runs no query and looks up no promotion: the unit price is the
// one the model holds.
bool AddItemTableWidget(const QList<int> &ids, QSqlQueryModel *modelo, QTableWidget *tabela)
{
    bool adicionou = false;
    for (int id : ids) {
        int linhaModelo = -1;
        for (int r = 0; r < modelo->rowCount() && linhaModelo < 0; ++r) {
            if (modelo->index(r, 0).data().toInt() == id)
                linhaModelo = r;
        }
        if (linhaModelo < 0) {
            qCWarning(lcPedidos) << "AddItemTableWidget: entrada" << id << "fora da lista";
            adicionou = false;
            continue;
        }
        const QString chave = modelo->index(linhaModelo, 0).data().toString();
        int igual = -1;
        // The search does not stop at the first match, so with the same entry in two rows the
        // lower one gets the unit.
        for (int linha = 0; linha < tabela->rowCount(); ++linha) {
            const QTableWidgetItem *item = tabela->item(linha, ColunaItem::idCardapio);
            if (item && item->text() == chave)
                igual = linha;
        }
        qCDebug(lcPedidos) << "idnovo id " << chave << igual;

        if (igual < 0) {
            const int linha = novaLinha(tabela);
            definir(tabela, linha, ColunaItem::quantidade, QStringLiteral("1"));
            // One field more than in InsertItemTableWidget: field 9 lands in column 10, the line
            // value, and is overwritten below with the unit price, the value of a single unit.
            for (int campo = 0; campo <= 9; ++campo)
                definir(tabela, linha, campo + 1, modelo->index(linhaModelo, campo).data().toString());
            definir(tabela, linha, ColunaItem::obs, QString());
            definir(tabela, linha, ColunaItem::valor,
                    dinheiro(numero(tabela, linha, ColunaItem::precoUnitario)));
            adicionou = true;
        } else {
            // Read as a double so that a fractional quantity survives: 1.5 becomes 2.5, and at
            // 10.00 the line is worth 25.00. The row's observation is left alone.
            const double quantidade = numero(tabela, igual, ColunaItem::quantidade) + 1;
            definir(tabela, igual, ColunaItem::quantidade, formaCurta(quantidade));
            definir(tabela, igual, ColunaItem::valor,
                    dinheiro(quantidade * numero(tabela, igual, ColunaItem::precoUnitario)));
            adicionou = false;
        }
    }
    formatar(tabela);
    // Runs over the whole table, so rows that were there before the call are locked too.
    for (int linha = 0; linha < tabela->rowCount(); ++linha) {
        somenteSelecionavel(tabela, linha, ColunaItem::precoUnitario);
        somenteSelecionavel(tabela, linha, ColunaItem::codigo);
    }
    return adicionou;
}
