#include "sales/baixavenda.h"

#include "data/quantidadeestoque.h"
#include "sales/registro.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <tuple>

struct BaixaEstoqueVenda::Parcela
{
    bool receita = false;   // an ingredient of the line's recipe; else the line's own stock
    int linha = 0;          // id_pedidodetalhe: lines come in the order they were sold
    int idCardapio = 0;
    int idEstoque = 0;      // the first stock row of the ingredient or entry; 0 when none
    int controle = 0;
    qint64 saldo = 0;       // thousandths, as read
    double porcao = 0;      // ingredient per portion
    double qtde = 0;
    int idPreco = 0;
};

namespace {

// The stock rows of each ingredient and entry; the first of each (the stock
// screens pick it) is kept in memory, where the parts are also put in order:
// a subquery per line for the first row, and the server's sort, cost more.
const char *const kLeitura =
    "select 1, d.id_pedidodetalhe, d.id_cardapio, e.id_estoque, e.controle, e.quant,"
    " coalesce(qi.quant, 0), d.qtde, 0, r.id_relconsumiveis from pedido_detalhe d"
    " inner join cardapio c on c.id_cardapio=d.id_cardapio"
    " inner join relacaoconsumiveis r on r.id_preco=c.id_preco"
    " left join quant_ingrediente qi on qi.id_quantingr=r.id_quantingr"
    " left join consumivel co on co.id_consumivel=qi.id_consumivel"
    " left join estoque e on e.id_preco=coalesce(co.id_precoitem, 0)"
    " where d.id_pedido=%1 and d.id_pedidodetalhe>=%2"
    " union all "
    "select 0, d.id_pedidodetalhe, d.id_cardapio, e.id_estoque, e.controle, e.quant,"
    " 0, d.qtde, c.id_preco, 0 from pedido_detalhe d"
    " inner join cardapio c on c.id_cardapio=d.id_cardapio"
    " inner join preco p on p.id_preco=c.id_preco"
    " inner join estoque e on e.id_preco=c.id_preco"
    " where d.id_pedido=%1 and d.id_pedidodetalhe>=%2";

// "(select 1 as a, 2 as b union all select 3, 4 ...)": the pairs as a table.
QString pares(const QVector<QPair<QString, QString>> &valores, const char *a, const char *b)
{
    QStringList selects;
    for (const auto &v : valores)
        selects << (selects.isEmpty() ? QStringLiteral("select %1 as %3, %2 as %4")
                                            .arg(v.first, v.second, QLatin1String(a), QLatin1String(b))
                                      : QStringLiteral("select %1, %2").arg(v.first, v.second));
    return QLatin1Char('(') + selects.join(QStringLiteral(" union all ")) + QLatin1Char(')');
}

} // namespace

BaixaEstoqueVenda::BaixaEstoqueVenda(int idPedido, qint64 primeiraLinha, const QHash<int, QString> &nomes)
    : m_idPedido(idPedido), m_primeiraLinha(primeiraLinha), m_nomes(nomes)
{
}

bool BaixaEstoqueVenda::ler(QList<Parcela> *parcelas)
{
    QSqlQuery query;
    query.setForwardOnly(true);
    // Numbers only: sent as text, one round trip instead of three.
    if (!query.exec(QString::fromLatin1(kLeitura).arg(m_idPedido).arg(m_primeiraLinha))) {
        m_erro = query.lastError().text();
        qCWarning(lcVendas) << "baixa de estoque: leitura" << m_erro;
        return false;
    }
    // Recipes first, then each line's own stock; line by line, recipe rows in
    // their order; of an ingredient's or entry's stock rows, the first.
    QMap<std::tuple<int, int, int>, Parcela> ordem;
    while (query.next()) {
        Parcela p;
        p.receita = query.value(0).toInt() == 1;
        p.linha = query.value(1).toInt();
        p.idCardapio = query.value(2).toInt();
        p.idEstoque = query.value(3).toInt();
        p.controle = query.value(4).toInt();
        p.saldo = milesimos(query.value(5).toDouble());
        p.porcao = query.value(6).toDouble();
        p.qtde = query.value(7).toDouble();
        p.idPreco = query.value(8).toInt();
        const auto chave = std::make_tuple(p.receita ? 0 : 1, p.linha, query.value(9).toInt());
        const auto it = ordem.constFind(chave);
        if (it == ordem.constEnd() || p.idEstoque < it->idEstoque)
            ordem.insert(chave, p);
    }
    *parcelas = ordem.values();
    return true;
}

void BaixaEstoqueVenda::nomear(const QString &nome)
{
    if (!m_faltas.contains(nome))
        m_faltas << nome;
}

BaixaEstoqueVenda::Resultado BaixaEstoqueVenda::baixar()
{
    m_faltas.clear();
    QList<Parcela> parcelas;
    if (!ler(&parcelas))
        return ErroBanco;

    // Each line in turn against what the lines before it left: the recipes
    // of all lines first, then each line's own stock.
    QHash<int, qint64> saldo;                 // stock row -> thousandths left
    QMap<int, qint64> baixas;                 // stock row -> thousandths taken
    QVector<QPair<int, int>> desligar;        // (entry's price line, its stock row)
    for (const Parcela &p : qAsConst(parcelas))
        if (p.idEstoque != 0 && !saldo.contains(p.idEstoque))
            saldo.insert(p.idEstoque, p.saldo);

    for (int i = 0; i < parcelas.size();) {
        const int linha = parcelas.at(i).linha;
        const bool receita = parcelas.at(i).receita;
        int fim = i;
        while (fim < parcelas.size() && parcelas.at(fim).linha == linha
               && parcelas.at(fim).receita == receita)
            ++fim;
        const Parcela &primeira = parcelas.at(i);
        if (receita) {
            QMap<int, qint64> linhaBaixas;
            bool falta = false;
            for (int k = i; k < fim && !falta; ++k) {
                const Parcela &p = parcelas.at(k);
                if (p.idEstoque == 0 || p.controle != 1)
                    continue;
                linhaBaixas[p.idEstoque] += milesimos(p.porcao * p.qtde);
                falta = saldo.value(p.idEstoque) < linhaBaixas.value(p.idEstoque);
            }
            if (falta) {
                nomear(m_nomes.value(primeira.idCardapio));
            } else {
                for (auto it = linhaBaixas.cbegin(); it != linhaBaixas.cend(); ++it) {
                    saldo[it.key()] -= it.value();
                    baixas[it.key()] += it.value();
                }
            }
        } else if (primeira.controle != 0) {
            const qint64 q = milesimos(primeira.qtde);
            if (q != 0) {
                if (saldo.value(primeira.idEstoque) < q) {
                    nomear(m_nomes.value(primeira.idCardapio));
                } else {
                    saldo[primeira.idEstoque] -= q;
                    baixas[primeira.idEstoque] += q;
                    desligar << qMakePair(primeira.idPreco, primeira.idEstoque);
                }
            }
        }
        i = fim;
    }
    if (!m_faltas.isEmpty())
        return Faltou;

    // Rows taken to nothing are left out (nothing to write).
    for (auto it = baixas.begin(); it != baixas.end();) {
        if (it.value() == 0)
            it = baixas.erase(it);
        else
            ++it;
    }
    if (baixas.isEmpty())
        return Baixado;

    // One statement on the stock table alone: the quantity each row loses by its id.
    QStringList ids, casos;
    for (auto it = baixas.cbegin(); it != baixas.cend(); ++it) {
        ids << QString::number(it.key());
        casos << QStringLiteral(" when %1 then %2")
                     .arg(it.key())
                     .arg(QString::number(double(it.value()) / 1000.0, 'f', 3));
    }
    const QString tirado = QStringLiteral("case id_estoque%1 end").arg(casos.join(QString()));
    QSqlQuery baixa;
    const QString sql = QStringLiteral("update estoque set quant=quant-%1 where id_estoque in (%2)"
                                       " and quant>=%1")
                            .arg(tirado, ids.join(QLatin1Char(',')));
    if (!baixa.exec(sql)) {
        m_erro = baixa.lastError().text();
        qCWarning(lcVendas) << "baixa de estoque" << m_erro;
        return ErroBanco;
    }
    if (baixa.numRowsAffected() != baixas.size()) {
        // Another station took stock after the read: the order fails and the
        // caller rolls back; the lines that touch those rows are named.
        qCDebug(lcVendas) << "baixa de estoque: linhas" << baixa.numRowsAffected() << "de" << baixas.size();
        for (const Parcela &p : qAsConst(parcelas))
            if (baixas.contains(p.idEstoque))
                nomear(m_nomes.value(p.idCardapio));
        return Faltou;
    }

    // An entry sold to nothing leaves the menu.
    if (!desligar.isEmpty()) {
        QVector<QPair<QString, QString>> paresFora;
        for (const auto &d : qAsConst(desligar))
            paresFora << qMakePair(QString::number(d.first), QString::number(d.second));
        QSqlQuery fora;
        const QString sqlFora = QStringLiteral("update preco inner join %1 v on preco.id_preco=v.p"
                                               " inner join estoque on estoque.id_estoque=v.e"
                                               " set preco.ativo=0 where estoque.quant<=0")
                                    .arg(pares(paresFora, "p", "e"));
        if (!fora.exec(sqlFora)) {
            m_erro = fora.lastError().text();
            qCWarning(lcVendas) << "baixa de estoque: item esgotado" << m_erro;
            return ErroBanco;
        }
    }
    return Baixado;
}
