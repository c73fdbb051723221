/*
 * Adds two benchmark cases to the list: importing a catalogue of new items and re-importing
 * preco.csv with changed prices. The setup reads the store's price list once, derives both CSV
 * files from it and writes them to a temporary folder that the cases share. A case then reads its
 * file back, checks or compares the rows, and writes them through desfeito, which returns the row
 * count after rolling back. That rollback is what lets a case run again on the same file. Errors
 * found on the way end the process through falhar.
 */
#include "caso.h"
#include "comum.h"

#include "catalog/arquivosprecos.h"
#include "catalog/importacaoprecos.h"
#include "core/arquivocsv.h"
#include "core/dinheiro.h"
#include "widgets/telas.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

// The price files at the generator's size. Each case writes inside a
// transaction that it rolls back, so the store stays as generated (only the
// tables' auto-increment counters move on); the plain statement writes the
// same number of rows into a temporary table of the session.
namespace Bench {

namespace {

// The price list editor's list, every line, its columns in the editor's order.
const char *const kListaPrecos =
    "SELECT preco.id_preco, preco.id_item, tipo.id_tipo, preco.id_tamanho, preco.id, item.item_nome,"
    " tipo.tipo, tamanho.tamanho, format(preco.preco,2), item.item_descricao, preco.vendafrac,"
    " preco.validade, preco.preco_online, format(preco.promocao,2), preco.preco, preco.promocao"
    " FROM preco INNER JOIN item ON preco.id_item=item.id_item INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
    " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho";

// Runs in the setup and again inside the timed re-import, so the comparison sees the store's
// current prices. The inner joins leave out a price line whose item, type or size is missing.
QList<ArquivosPrecos::PrecoLista> listaPrecos()
{
    QSqlQueryModel model;
    model.setQuery(QString::fromLatin1(kListaPrecos));
    // setQuery returns nothing, so the model's lastError is where a failed statement shows.
    if (model.lastError().isValid())
        falhar("pdv_bench", model.lastError().text());
    return ArquivosPrecos::lerLista(&model);
}

// Runs gravar between transaction and rollback on the default connection and returns the count
// gravar gave. Only writes made on that connection are undone, and gravar must not commit or run
// DDL, which in MySQL would end the transaction early.
template <typename F>
int desfeito(F gravar)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        falhar("pdv_bench", db.lastError().text());
    const int linhas = gravar();
    db.rollback();
    return linhas;
}

QList<QStringList> lerArquivo(const QString &caminho)
{
    QStandardItemModel model;
    lerCsv(caminho, &model);
    return ArquivosPrecos::linhasModelo(&model);
}

QStringList nomes(const QString &sql)
{
    QSqlQuery q;
    QStringList l;
    if (!q.exec(sql))
        falhar("pdv_bench", q.lastError().text());
    while (q.next())
        l << q.value(0).toString();
    return l;
}

} // namespace

void casosPrecos(QVector<Caso> &casos, const Contexto &)
{
    // QTemporaryDir deletes its folder when destroyed, so the cases capture this pointer to keep
    // the files on disk after the function returns.
    auto pasta = std::make_shared<QTemporaryDir>();
    if (!pasta->isValid())
        falhar("pdv_bench", QStringLiteral("pasta temporária"));
    const QList<ArquivosPrecos::PrecoLista> lista = listaPrecos();

    // A new catalogue of as many lines as the store has: every line a new
    // item of a new category, in the store's sizes.
    QStringList doze, reimportacao;
    for (const ArquivosPrecos::PrecoLista &p : lista) {
        // Twelve fields: price 42 of item X and type Y gives code N42, item "X Nova" and type "Y
        // Novos". The constants after the price match the plain statement's validade 0, vendafrac
        // 1, quant 10, qmin 1 and promocao 0.
        doze << QStringList{QStringLiteral("N%1").arg(p.idPreco), p.item + QStringLiteral(" Nova"),
                            p.descricao, p.tipo + QStringLiteral(" Novos"), p.tamanho,
                            dinheiro(p.preco), QStringLiteral("0"), QStringLiteral("1"),
                            QStringLiteral("10"), QStringLiteral("1"), QString(), QStringLiteral("0.00")}
                    .join(QLatin1Char(';'));
        // A copy, since p is const; 32.00 becomes 32.50, the same half unit that the plain
        // statement adds.
        ArquivosPrecos::PrecoLista alterado = p;
        alterado.preco += 0.5;
        reimportacao << ArquivosPrecos::linhaPrecoCsv(alterado);
    }
    const QString arquivoDoze = pasta->filePath(QStringLiteral("importacao.csv"));
    const QString arquivoPreco = pasta->filePath(QStringLiteral("preco.csv"));
    if (!ArquivoCsv::gravar(arquivoDoze, doze) || !ArquivoCsv::gravar(arquivoPreco, reimportacao))
        falhar("pdv_bench", QStringLiteral("arquivos de preços"));

    const QString todos = QString::number(lista.size());
    casos << Caso{QStringLiteral("Importação de preços (12 campos), %1 linhas novas").arg(todos),
                  [pasta, arquivoDoze]() {
                      const QList<QStringList> linhas = lerArquivo(arquivoDoze);
                      if (!ArquivoPrecos12::verificar(linhas).ok())
                          falhar("pdv_bench", QStringLiteral("arquivo de 12 campos recusado"));
                      // The names are read from the store before the transaction opens. Types in
                      // the file carry the suffix, while the sizes are copied from the store's own
                      // list.
                      const QStringList tipos = ArquivoPrecos12::nomesNovos(
                          linhas, ArquivoPrecos12::Tipo, nomes(QStringLiteral("select tipo from tipo")));
                      const QStringList tamanhos = ArquivoPrecos12::nomesNovos(
                          linhas, ArquivoPrecos12::Tamanho, nomes(QStringLiteral("select tamanho from tamanho")));
                      // The lambda may capture by reference because desfeito calls it before
                      // returning.
                      return desfeito([&]() {
                          ImportacaoPrecos importacao(linhas, tipos, tamanhos);
                          if (importacao.gravar() != ImportacaoPrecos::Gravado)
                              falhar("pdv_bench", QStringLiteral("importação: linha %1: %2")
                                                      .arg(importacao.linhaFalha())
                                                      .arg(importacao.erro()));
                          return importacao.precosGravados();
                      });
                  },
                  QStringLiteral("create or replace temporary table bench_importacao as"
                                 " select concat('N', p.id_preco) as id, concat(i.item_nome, ' Nova') as item,"
                                 " i.item_descricao, concat(t.tipo, ' Novos') as tipo, tm.tamanho, p.preco,"
                                 " 0 as validade, 1 as vendafrac, 10 as quant, 1 as qmin, 0 as qopt, 0 as promocao"
                                 " from preco p join item i on p.id_item=i.id_item join tipo t on i.id_tipo=t.id_tipo"
                                 " join tamanho tm on p.id_tamanho=tm.id_tamanho")};

    casos << Caso{QStringLiteral("Reimportação de preco.csv, %1 preços alterados").arg(todos),
                  [pasta, arquivoPreco]() {
                      const QList<QStringList> linhas = lerArquivo(arquivoPreco);
                      // listaPrecos is read again on each run, so its cost is part of the measured
                      // time.
                      const ArquivosPrecos::Alteracoes a = ArquivosPrecos::comparar(linhas, listaPrecos(), 0);
                      return desfeito([&]() {
                          QString erro;
                          if (!ArquivosPrecos::gravarPrecos(a.ids, a.precos, a.codigos, &erro))
                              falhar("pdv_bench", QStringLiteral("reimportação: ") + erro);
                          return a.ids.size();
                      });
                  },
                  QStringLiteral("create or replace temporary table bench_reimportacao as"
                                 " select p.id_preco, p.preco + 0.50 as preco, p.id from preco p"
                                 " join item i on p.id_item=i.id_item join tipo t on i.id_tipo=t.id_tipo"
                                 " join tamanho tm on p.id_tamanho=tm.id_tamanho")};
}

}
