#include "catalog/importacaoprecos.h"

#include "catalog/importacaoprecos_sql.h"
#include "catalog/registro.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>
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

bool lerNumeroPonto(const QString &texto, double *valor)
{
    // QString reads in the C locale and refuses a thousands separator.
    bool ok = false;
    const double v = texto.toDouble(&ok);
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
    QSet<QString> grafias;   // spellings already decided: most lines repeat one
    for (const QStringList &l : linhas) {
        const QString nome = l.value(campo);
        qCDebug(lcCardapio) << "item " << nome;
        if (grafias.contains(nome))
            continue;
        grafias.insert(nome);
        const QString k = chave(nome);
        if (vistos.contains(k))
            continue;
        vistos.insert(k);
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

    // The whole file in a few statements; a failing line or a refused write is
    // replayed line by line from the savepoint, so the failure names its line.
    QSqlQuery ponto;
    if (m_linhaALinha || !ponto.exec(QStringLiteral("savepoint importacao_precos")))
        return gravarLinhaALinha(tipos, tamanhos);
    if (gravarEmLote(tipos, tamanhos))
        return Gravado;
    m_precos = 0;
    m_linhaFalha = 0;
    if (!ponto.exec(QStringLiteral("rollback to savepoint importacao_precos"))) {
        m_erro = ponto.lastError().text();
        return falhaLinha(1, "erro em item ", m_erro);
    }
    return gravarLinhaALinha(tipos, tamanhos);
}

ImportacaoPrecos::Resultado ImportacaoPrecos::gravarLinhaALinha(const QHash<QString, int> &tipos,
                                                                 const QHash<QString, int> &tamanhos)
{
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

        double preco = 0, promocao = 0;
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

namespace {

// The file's lines for the look-ups, a table of the session. In memory: it is
// written and read inside the import's transaction but never needs undoing.
// Its widths are the catalogue's; a longer name is left to the line-by-line path.
const int kLarguraNome = 150;
const int kLarguraTipo = 100;

bool prepararTabelaLinhas(QSqlQuery &query)
{
    // Created once per connection: a table created on every import would make
    // the connection prepare its kept statements again.
    if (query.exec(QStringLiteral("delete from importacao_precos_arquivo")))
        return true;
    return query.exec(QStringLiteral("create temporary table importacao_precos_arquivo"
                                     " (n int not null primary key, nome varchar(%1) not null,"
                                     " tipo varchar(%2) not null, key (nome, tipo))"
                                     " engine=memory default charset=utf8mb4")
                          .arg(kLarguraNome)
                          .arg(kLarguraTipo));
}

} // namespace

// Reads what the file's lines find in the catalogue (items by name and
// category, compared by the server as the line-by-line path compares them),
// decides every line in memory in file order, then writes items, price lines
// and stock rows a batch each. False, with nothing kept, when a line fails or
// a write is refused.
bool ImportacaoPrecos::gravarEmLote(const QHash<QString, int> &tipos,
                                    const QHash<QString, int> &tamanhos)
{
    for (const QStringList &l : qAsConst(m_linhas)) {
        if (campo(l, Item).size() > kLarguraNome || campo(l, Tipo).size() > kLarguraTipo)
            return false;
    }
    QSqlQuery query;
    query.setForwardOnly(true);
    // The ids of a multi-row insert follow one another only when the server
    // hands them out a statement at a time and one apart.
    if (!query.exec(QStringLiteral("select @@innodb_autoinc_lock_mode, @@auto_increment_increment"))
        || !query.next() || query.value(0).toInt() == 2 || query.value(1).toInt() != 1
        || !prepararTabelaLinhas(query))
        return false;
    // One row per name and category as the file spells them, under its first
    // line: lines spelt alike find the same item, and the server groups the
    // spellings it takes as equal (case, accents, trailing blanks).
    QHash<QPair<QString, QString>, int> primeiraGrafia;
    QVector<int> grafia(m_linhas.size());   // line index -> first line of its spelling
    LinhasSql linhasArquivo;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QPair<QString, QString> k(texto(campo(m_linhas.at(i), Item)).toString(),
                                        texto(campo(m_linhas.at(i), Tipo)).toString());
        const auto achada = primeiraGrafia.constFind(k);
        if (achada != primeiraGrafia.constEnd()) {
            grafia[i] = achada.value();
            continue;
        }
        primeiraGrafia.insert(k, i + 1);
        grafia[i] = i + 1;
        linhasArquivo.novaLinha();
        linhasArquivo.inteiro(i + 1);
        linhasArquivo.texto(k.first);
        linhasArquivo.texto(k.second);
    }
    QString erro;
    if (!linhasArquivo.executar(QStringLiteral("insert into importacao_precos_arquivo (n, nome, tipo) values "),
                                nullptr, &erro))
        return false;

    QHash<int, int> itemDaLinha;   // spelling's line -> item already in the catalogue
    if (!query.exec(QStringLiteral("select t.n, min(item.id_item) from importacao_precos_arquivo t"
                                   " inner join tipo on tipo.tipo=t.tipo"
                                   " inner join item on item.id_tipo=tipo.id_tipo and item.item_nome=t.nome"
                                   " group by t.n")))
        return false;
    QStringList achados;
    while (query.next()) {
        itemDaLinha.insert(query.value(0).toInt(), query.value(1).toInt());
        achados << QString::number(query.value(1).toInt());
    }
    QHash<int, int> lider;   // spelling's line -> first line of the same item name and category
    if (!query.exec(QStringLiteral("select n, min(n) over (partition by nome, tipo)"
                                   " from importacao_precos_arquivo")))
        return false;
    while (query.next())
        lider.insert(query.value(0).toInt(), query.value(1).toInt());
    // Sizes that the found items already have; new items are keyed by -(k + 1).
    QSet<QPair<int, int>> precos;
    if (!achados.isEmpty()) {
        achados.removeDuplicates();
        if (!query.exec(QStringLiteral("select id_item, id_tamanho from preco where id_item in (%1)")
                            .arg(achados.join(QLatin1Char(',')))))
            return false;
        while (query.next())
            precos.insert(qMakePair(query.value(0).toInt(), query.value(1).toInt()));
    }

    LinhasSql itensNovos;
    QHash<int, int> itemNovoDoLider;   // leader line -> index in itensNovos
    struct PrecoNovo
    {
        int item;   // an id, or -(k + 1) for itensNovos[k]
        int linha;
        int idTamanho;
    };
    QVector<PrecoNovo> precosNovos;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QStringList &l = m_linhas.at(i);
        // A line that fails is left to the line-by-line path, which names it
        // after writing what comes before it, as it always has.
        if (l.size() < NumeroCampos)
            return false;
        const int idTamanho = tamanhos.value(chave(l.at(Tamanho)));
        if (idTamanho == 0)
            return false;
        const int primeiro = lider.value(grafia.at(i));
        int item = itemDaLinha.value(grafia.at(i));
        bool novo = false;
        if (item == 0 && itemNovoDoLider.contains(primeiro))
            item = -(itemNovoDoLider.value(primeiro) + 1);
        if (item == 0) {
            const int idTipo = tipos.value(chave(l.at(Tipo)));
            if (idTipo == 0)
                return false;
            itemNovoDoLider.insert(primeiro, itensNovos.linhas());
            itensNovos.novaLinha();
            itensNovos.inteiro(idTipo);
            itensNovos.texto(l.at(Item));
            itensNovos.texto(l.at(Descricao));
            itensNovos.texto(QStringLiteral("255"));
            item = -itensNovos.linhas();
            novo = true;
        }
        const QPair<int, int> chavePreco = qMakePair(item, idTamanho);
        if (!novo && precos.contains(chavePreco))
            continue;
        precos.insert(chavePreco);
        precosNovos << PrecoNovo{item, i, idTamanho};
    }

    QVector<int> idsItens, idsPrecos;
    if (!itensNovos.executar(QStringLiteral("INSERT INTO item (id_tipo, item_nome, item_descricao, cean) VALUES "),
                             &idsItens, &erro))
        return false;
    LinhasSql linhasPreco, linhasEstoque;
    for (const PrecoNovo &p : qAsConst(precosNovos)) {
        const QStringList &l = m_linhas.at(p.linha);
        double preco = 0, promocao = 0;
        lerNumeroPonto(l.at(Preco), &preco);
        lerNumeroPonto(l.at(Promocao), &promocao);
        linhasPreco.novaLinha();
        linhasPreco.inteiro(p.item > 0 ? p.item : idsItens.at(-p.item - 1));
        linhasPreco.inteiro(p.idTamanho);
        linhasPreco.codigo(l.at(Codigo));
        linhasPreco.real(preco);
        linhasPreco.inteiro(1);
        linhasPreco.inteiro(l.at(Validade).toInt());
        linhasPreco.inteiro(l.at(Fracionado).toInt());
        linhasPreco.real(promocao);
    }
    if (!linhasPreco.executar(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, validade,"
                                             " vendafrac, promocao) values "),
                              &idsPrecos, &erro))
        return false;
    for (int k = 0; k < precosNovos.size(); ++k) {
        const QStringList &l = m_linhas.at(precosNovos.at(k).linha);
        linhasEstoque.novaLinha();
        linhasEstoque.inteiro(idsPrecos.at(k));
        for (const int c : {QMin, QOpt, Quant}) {
            if (l.at(c).trimmed().isEmpty())
                linhasEstoque.inteiro(0);
            else
                linhasEstoque.decimal(l.at(c));
        }
    }
    if (!linhasEstoque.executar(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant) values "),
                                nullptr, &erro))
        return false;
    m_precos = precosNovos.size();
    return true;
}
