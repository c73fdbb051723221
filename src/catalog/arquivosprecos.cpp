/*
 * Moves the price list between the database, its text files and back. lerLista turns the model's
 * rows into PrecoLista records, which the two line functions format for export. On the way back
 * linhasModelo recovers the fields of a parsed file, comparar matches them with the listed
 * records, and gravarPrecos writes the differences. The lists comparar fills are parallel, and
 * gravarPrecos relies on the same index meaning the same price line in each.
 */
#include "catalog/arquivosprecos.h"

#include "catalog/importacaoprecos_sql.h"
#include "catalog/preco.h"
#include "catalog/registro.h"
#include "core/arquivocsv.h"
#include "core/dinheiro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_catalogo.h"

#include <algorithm>

#include <QHash>
#include <QPair>
#include <QVector>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {

// Pads with zeros on the left: 42 in width 6 gives "000042", while a number of seven digits keeps
// all seven.
QString numero(qint64 v, int largura)
{
    return QStringLiteral("%1").arg(v, largura, 10, QLatin1Char('0'));
}

} // namespace

namespace ArquivosPrecos {

QList<PrecoLista> lerLista(QSqlQueryModel *model)
{
    QList<PrecoLista> lista;
    if (!model)
        return lista;
    // QSqlQueryModel may fetch its rows in portions, so the row count below is taken only after
    // this call.
    lerTodasLinhas(model);
    // Straight from the model's query, only the columns wanted: a whole
    // record per row costs more than the list itself.
    QSqlQuery query = model->query();
    const int linhas = model->rowCount();
    lista.reserve(linhas);
    // The model has already moved the query, so reading restarts at row 0. The size test comes
    // before next(), which stops the loop at the counted rows without stepping past them.
    for (bool ok = linhas > 0 && query.seek(0); ok; ok = lista.size() < linhas && query.next()) {
        PrecoLista p;
        p.idPreco = query.value(Preco::ColIdPreco).toInt();
        p.idTamanho = query.value(Preco::ColIdTamanho).toInt();
        p.codigo = query.value(Preco::ColCodigo).toString();
        p.item = query.value(Preco::ColItem).toString();
        p.descricao = query.value(Preco::ColDescricao).toString();
        p.tipo = query.value(Preco::ColTipo).toString();
        p.tamanho = query.value(Preco::ColTamanho).toString();
        p.preco = query.value(Preco::ColPreco).toDouble();
        p.precoOnline = query.value(Preco::ColPrecoOnline).toDouble();
        p.vendaFrac = query.value(Preco::ColVendaFrac).toInt();
        p.validade = query.value(Preco::ColValidade).toInt();
        lista << p;
    }
    return lista;
}

QString linhaPrecoCsv(const PrecoLista &p)
{
    using namespace ArquivoCsv;
    // comparar reads fields 0, 1 and 6 back as id, code and price, so a change of order here must
    // be made there too.
    return linha({QString::number(p.idPreco), entreAspas(p.codigo), textoLivre(p.item),
                  textoLivre(p.descricao), textoLivre(p.tipo), textoLivre(p.tamanho), decimalCsv(p.preco),
                  decimalCsv(p.precoOnline)});
}

// For vendaFrac 1, code "42", price 12.50, validity 3 and name "Queijo" the line is
// "01001000042001250003Queijo".
QString linhaTxItens(const PrecoLista &p)
{
    bool ok = false;
    const int codigo = p.codigo.toInt(&ok);
    // A code that is not a whole number, such as "A12", is written as 000000.
    return QStringLiteral("0100") + QString::number(p.vendaFrac) + numero(ok ? codigo : 0, 6)
           + numero(centavos(p.preco), 6) + numero(p.validade, 3) + p.item.left(25);
}

QList<QStringList> linhasModelo(const QStandardItemModel *model)
{
    QList<QStringList> linhas;
    const int nLinhas = model->rowCount();
    const int nColunas = model->columnCount();
    linhas.reserve(nLinhas);
    for (int r = 0; r < nLinhas; ++r) {
        QStringList campos;
        campos.reserve(nColunas);
        // Cells past the end of a short line have no item in the model. The row is cut after the
        // last cell that has one, so comparar can still tell a line of too few fields; a gap
        // before that point stays as an empty field.
        int usados = 0;
        for (int c = 0; c < nColunas; ++c) {
            const QStandardItem *item = model->item(r, c);
            campos << (item ? item->text() : QString());
            if (item)
                usados = c + 1;
        }
        campos.erase(campos.begin() + usados, campos.end());
        linhas << campos;
    }
    return linhas;
}

void titularColunas(QStandardItemModel *model, const QStringList &titulos)
{
    for (int c = 0; c < qMin(model->columnCount(), titulos.size()); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
}

Alteracoes comparar(const QList<QStringList> &linhas, const QList<PrecoLista> &lista, int idLoja)
{
    // The pointers refer to elements of lista, which must not change while the hash is in use.
    QHash<int, const PrecoLista *> porId;
    porId.reserve(lista.size());
    for (const PrecoLista &p : lista)
        porId.insert(p.idPreco, &p);

    Alteracoes a;
    a.ids.reserve(linhas.size());
    a.precos.reserve(linhas.size());
    a.codigos.reserve(linhas.size());
    a.lojas.reserve(linhas.size());
    // Codes given in this file, by size: the price line that takes each.
    QHash<QPair<int, QString>, int> novosCodigos;
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList &l = linhas.at(i);
        if (l.size() < 7) {
            a.ignoradas << i + 1;
            continue;
        }
        bool idOk = false, precoOk = false;
        const int id = l.at(0).trimmed().toInt(&idOk);
        const double preco = lerDinheiro(l.at(6), &precoOk);
        if (!idOk || !precoOk) {
            a.ignoradas << i + 1;
            continue;
        }
        const PrecoLista *listado = porId.value(id);
        // An id that is not listed is passed over without entering ignoradas.
        if (!listado)
            continue;
        // A null string becomes an empty one, so a blank code travels on as text and not as a
        // null.
        const QString codigo = l.at(1).isNull() ? QStringLiteral("") : l.at(1);
        // Prices are compared in cents, so 12.5 and 12.50 count as equal and rounding noise in a
        // double is no change.
        if (centavos(preco) == centavos(listado->preco) && codigo == listado->codigo)
            continue;
        if (codigo != listado->codigo) {
            // The case is folded, so "ab1" and "AB1" of the same size clash within the file.
            const QPair<int, QString> chave(listado->idTamanho, codigo.toCaseFolded());
            // 0 means that no earlier line took this code. The database cannot show such a clash,
            // since nothing of the file has been written yet; the same id may repeat its own code.
            const int outro = novosCodigos.value(chave);
            if ((outro != 0 && outro != id)
                || QueryUtility::CodigoPrecoEmUso(codigo, listado->idTamanho, id)) {
                a.ignoradas << i + 1;
                continue;
            }
            novosCodigos.insert(chave, id);
        }
        a.ids << id;
        a.precos << preco;
        a.codigos << codigo;
        a.lojas << idLoja;
    }
    return a;
}

bool gravarPrecos(const QVariantList &ids, const QVariantList &precos, const QVariantList &codigos,
                  QString *erro)
{
    // The new values go into a table of the session (in memory: nothing there
    // needs undoing), then one update joins it to the price lines. A line
    // listed twice takes its last values, as when each line was its own update.
    if (ids.isEmpty())
        return true;
    // Sorted by id, then position: the last of each id stays, in list order.
    QVector<QPair<int, int>> porId;
    porId.reserve(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        porId << qMakePair(ids.at(i).toInt(), i);
    std::sort(porId.begin(), porId.end());
    QVector<int> entradas;
    entradas.reserve(porId.size());
    for (int k = 0; k < porId.size(); ++k) {
        // For ids {5, 8, 5} the sorted pairs are (5,0), (5,2), (8,1), and positions 2 and 1 are
        // kept. Without this the table's primary key would refuse the second 5.
        if (k + 1 == porId.size() || porId.at(k + 1).first != porId.at(k).first)
            entradas << porId.at(k).second;
    }
    std::sort(entradas.begin(), entradas.end());
    // The table is in memory (its columns as the price lines' own), so a very
    // long list goes a part at a time.
    const int kPorVez = 20000;
    QString falha;
    QSqlQuery query;
    bool ok = true;
    // 45000 entries go as 20000, 20000 and 5000. A failure ends the loop, but the parts already
    // joined stay in the caller's transaction until it rolls back.
    for (int de = 0; ok && de < entradas.size(); de += kPorVez) {
        LinhasSql valores;
        for (int k = de; k < qMin(de + kPorVez, entradas.size()); ++k) {
            const int i = entradas.at(k);
            valores.novaLinha();
            valores.inteiro(ids.at(i).toInt());
            valores.real(precos.value(i).toDouble());
            valores.codigo(codigos.value(i).toString());
        }
        // Created once per connection, so that the connection's kept statements
        // stay; in memory only where the server lets a memory table hold a part.
        ok = query.exec(QStringLiteral("delete from importacao_precos_valores"));
        if (!ok) {
            const bool memoria = query.exec(QStringLiteral("select @@max_heap_table_size >= 8388608"))
                                 && query.next() && query.value(0).toBool();
            // "limit 0" copies the column types and no rows. The code column preco.id is renamed
            // sku because id is the price line's key here.
            ok = query.exec(QStringLiteral("create temporary table importacao_precos_valores"
                                           " (primary key (id))%1"
                                           " select id_preco as id, preco, id as sku from preco limit 0")
                                .arg(memoria ? QStringLiteral(" engine=memory") : QString()));
        }
        if (!ok)
            falha = query.lastError().text();
        ok = ok && valores.executar(QStringLiteral("insert into importacao_precos_valores (id, preco, sku) values "),
                                    nullptr, &falha);
        // The inner join leaves out an id that has no price line any more; that is not an error.
        if (ok && !query.exec(QStringLiteral("update preco inner join importacao_precos_valores v"
                                             " on preco.id_preco=v.id set preco.preco=v.preco, preco.id=v.sku"))) {
            ok = false;
            falha = query.lastError().text();
        }
    }
    if (!ok) {
        if (erro)
            *erro = falha;
        qCWarning(lcCardapio) << "AlteraPreco" << falha;
    }
    return ok;
}

} // namespace ArquivosPrecos
