#include "catalog/importacaoprecos.h"

#include "catalog/registro.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString chave(const QString &nome)
{
    return nome.toCaseFolded();
}

QString campo(const QStringList &linha, int i)
{
    return linha.value(i);
}

// Texts go to the database as they stand, never as NULL.
QVariant texto(const QString &t)
{
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

// A stock field left empty is the column's default.
QVariant quantidade(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant(0) : QVariant(t);
}

// Name (case folded) to id, the first row of each name in the table's order.
bool lerIds(const QString &sql, QHash<QString, int> *ids, QString *erro)
{
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        *erro = query.lastError().text();
        return false;
    }
    ids->clear();
    while (query.next()) {
        const QString k = chave(query.value(0).toString());
        if (!ids->contains(k))
            ids->insert(k, query.value(1).toInt());
    }
    return true;
}

} // namespace

namespace ArquivoPrecos12 {

bool lerNumeroPonto(const QString &texto, float *valor)
{
    // QString reads in the C locale and refuses a thousands separator.
    bool ok = false;
    const float v = texto.toFloat(&ok);
    if (ok && valor)
        *valor = v;
    return ok;
}

Verificacao verificar(const QList<QStringList> &linhas)
{
    Verificacao v;
    int largura = 0;
    for (const QStringList &l : linhas)
        largura = qMax(largura, l.size());
    if (largura != NumeroCampos) {
        v.falha = Verificacao::Colunas;
        v.campos = largura;
        return v;
    }
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList &l = linhas.at(i);
        v.linha = i + 1;
        if (l.size() < NumeroCampos) {
            v.falha = Verificacao::Colunas;
            v.campos = l.size();
            return v;
        }
        if (!lerNumeroPonto(l.at(Preco), nullptr)) {
            v.falha = Verificacao::Preco;
            return v;
        }
        if (!lerNumeroPonto(l.at(Promocao), nullptr)) {
            v.falha = Verificacao::Promocao;
            return v;
        }
    }
    v.linha = 0;
    return v;
}

QStringList nomesNovos(const QList<QStringList> &linhas, int campo, const QStringList &existentes)
{
    QSet<QString> vistos;
    for (const QString &e : existentes)
        vistos.insert(chave(e));
    QStringList novos;
    for (const QStringList &l : linhas) {
        const QString nome = l.value(campo);
        qCDebug(lcCardapio) << "item " << nome;
        if (vistos.contains(chave(nome)))
            continue;
        vistos.insert(chave(nome));
        novos << nome;
    }
    return novos;
}

} // namespace ArquivoPrecos12

using namespace ArquivoPrecos12;

ImportacaoPrecos::ImportacaoPrecos(const QList<QStringList> &linhas, const QStringList &novosTipos,
                                   const QStringList &novosTamanhos)
    : m_linhas(linhas), m_novosTipos(novosTipos), m_novosTamanhos(novosTamanhos)
{
}

ImportacaoPrecos::Resultado ImportacaoPrecos::importar()
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        m_erro = db.lastError().text();
        qCWarning(lcCardapio) << "importação de preços: transação" << m_erro;
        return FalhaTransacao;
    }
    Resultado r = gravar();
    if (r == Gravado && !db.commit()) {
        m_erro = db.lastError().text();
        qCWarning(lcCardapio) << "importação de preços: commit" << m_erro;
        r = FalhaTransacao;
    }
    if (r != Gravado) {
        db.rollback();
        m_precos = 0;
    }
    return r;
}

bool ImportacaoPrecos::inserirLista(const QString &sql, const QStringList &nomes)
{
    if (nomes.isEmpty())
        return true;
    QSqlQuery query;
    query.prepare(sql);
    QVariantList lista;
    for (const QString &n : nomes)
        lista << texto(n);
    query.bindValue(QStringLiteral(":lista"), lista);
    if (!query.execBatch()) {
        m_erro = query.lastError().text();
        qCWarning(lcCardapio) << "importação de preços:" << m_erro;
        return false;
    }
    return true;
}

ImportacaoPrecos::Resultado ImportacaoPrecos::falhaLinha(int linha, const char *etapa, const QString &erro)
{
    m_linhaFalha = linha;
    m_erro = erro;
    qCWarning(lcCardapio) << etapa << erro;
    return FalhaLinha;
}

ImportacaoPrecos::Resultado ImportacaoPrecos::gravar()
{
    m_precos = 0;
    m_linhaFalha = 0;
    m_erro.clear();
    if (!inserirLista(QStringLiteral("insert into tipo (tipo) values (:lista)"), m_novosTipos))
        return FalhaTipos;
    if (!inserirLista(QStringLiteral("insert into tamanho (tamanho) values (:lista)"), m_novosTamanhos))
        return FalhaTamanhos;

    // The lists as they stand now, the names just written included.
    QHash<QString, int> tipos, tamanhos;
    QString erro;
    if (!lerIds(QStringLiteral("select tipo, id_tipo from tipo"), &tipos, &erro)
        || !lerIds(QStringLiteral("select tamanho, id_tamanho from tamanho"), &tamanhos, &erro))
        return falhaLinha(1, "erro em item ", erro);

    QSqlQuery achaItem, achaPreco, insItem, insPreco, insEstoque;
    achaItem.prepare(QStringLiteral("select id_item from item inner join tipo on item.id_tipo=tipo.id_tipo"
                                    " where (item_nome=:nome) and (tipo.tipo=:tipo) limit 1"));
    achaPreco.prepare(QStringLiteral("select id_preco from preco where id_item=:id_item and"
                                     " id_tamanho=:id_tamanho limit 1"));
    insItem.prepare(QStringLiteral("INSERT INTO item (id_tipo, item_nome, item_descricao, cean)"
                                   " VALUES(:id_tipo, :nome, :descr, :cean)"));
    insPreco.prepare(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, validade,"
                                    " vendafrac, promocao) values (:id_item,:id_tamanho,:id, :preco, 1,"
                                    " :validade, :fracionado, :promocao )"));
    insEstoque.prepare(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant)"
                                      " values (:idpreco, :qmin,:qopt,:quant )"));

    for (int i = 0; i < m_linhas.size(); ++i) {
        const QStringList &l = m_linhas.at(i);
        const int n = i + 1;
        qCDebug(lcCardapio) << "linha " << n << campo(l, Tamanho);
        if (l.size() < NumeroCampos)
            return falhaLinha(n, "erro em item ", QStringLiteral("linha curta"));
        const int idTamanho = tamanhos.value(chave(l.at(Tamanho)));
        if (idTamanho == 0)
            return falhaLinha(n, "erro em preco ", QStringLiteral("tamanho não encontrado"));

        achaItem.bindValue(QStringLiteral(":nome"), texto(l.at(Item)));
        achaItem.bindValue(QStringLiteral(":tipo"), texto(l.at(Tipo)));
        if (!achaItem.exec())
            return falhaLinha(n, "erro em item ", achaItem.lastError().text());
        int idItem = achaItem.next() ? achaItem.value(0).toInt() : 0;
        achaItem.finish();

        if (idItem == 0) {
            const int idTipo = tipos.value(chave(l.at(Tipo)));
            if (idTipo == 0)
                return falhaLinha(n, "erro em item ", QStringLiteral("categoria não encontrada"));
            insItem.bindValue(QStringLiteral(":id_tipo"), idTipo);
            insItem.bindValue(QStringLiteral(":nome"), texto(l.at(Item)));
            insItem.bindValue(QStringLiteral(":descr"), texto(l.at(Descricao)));
            insItem.bindValue(QStringLiteral(":cean"), QStringLiteral("255"));
            if (!insItem.exec())
                return falhaLinha(n, "erro em item ", insItem.lastError().text());
            idItem = insItem.lastInsertId().toInt();
            if (idItem == 0)
                return falhaLinha(n, "erro em item ", QStringLiteral("sem id"));
        } else {
            achaPreco.bindValue(QStringLiteral(":id_item"), idItem);
            achaPreco.bindValue(QStringLiteral(":id_tamanho"), idTamanho);
            if (!achaPreco.exec())
                return falhaLinha(n, "erro em preco ", achaPreco.lastError().text());
            const bool existe = achaPreco.next();
            achaPreco.finish();
            if (existe)
                continue;
        }

        float preco = 0, promocao = 0;
        lerNumeroPonto(l.at(Preco), &preco);
        lerNumeroPonto(l.at(Promocao), &promocao);
        insPreco.bindValue(QStringLiteral(":id_item"), idItem);
        insPreco.bindValue(QStringLiteral(":id_tamanho"), idTamanho);
        insPreco.bindValue(QStringLiteral(":id"), texto(l.at(Codigo)));
        insPreco.bindValue(QStringLiteral(":preco"), preco);
        insPreco.bindValue(QStringLiteral(":validade"), l.at(Validade).toInt());
        insPreco.bindValue(QStringLiteral(":fracionado"), l.at(Fracionado).toInt());
        insPreco.bindValue(QStringLiteral(":promocao"), promocao);
        if (!insPreco.exec())
            return falhaLinha(n, "erro em preco ", insPreco.lastError().text());
        const int idPreco = insPreco.lastInsertId().toInt();
        if (idPreco == 0)
            return falhaLinha(n, "erro em preco ", QStringLiteral("sem id"));

        insEstoque.bindValue(QStringLiteral(":idpreco"), idPreco);
        insEstoque.bindValue(QStringLiteral(":quant"), quantidade(l.at(Quant)));
        insEstoque.bindValue(QStringLiteral(":qmin"), quantidade(l.at(QMin)));
        insEstoque.bindValue(QStringLiteral(":qopt"), quantidade(l.at(QOpt)));
        if (!insEstoque.exec())
            return falhaLinha(n, "erro em preco ", insEstoque.lastError().text());
        ++m_precos;
    }
    return Gravado;
}
