/*
 * Saves products with GravacaoProduto::gravar() and reads the item, preco, cardapio and estoque
 * tables to see what the save left there. The input is a DadosProduto whose modo picks a new
 * product, a copy or a change; the answer is a ResultadoProduto with ids on success, or a stage
 * and a message when the save is refused. One database serves the whole run, while init() loads
 * the menu again before each test, so literal ids such as price 5 or item 4 hold whatever ran
 * before. Two builders supply valid input and the tests change the fields they are about.
 */
#include "catalog/gravacaoproduto.h"
#include "support/cardapiofixture.h"
#include "support/cardapiomontagem.h"
#include "support/gatilhofalha.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace CardapioFicticio;

namespace {

DadosProduto novoProduto()
{
    DadosProduto d;
    d.modo = DadosProduto::Novo;
    d.idMenu = MenuPizzas;
    d.idTipo = Pizza;
    d.idTamanho = Grande;
    d.nome = QStringLiteral("Pizza Teste");
    d.descricao = QStringLiteral("Pizza Teste");
    d.codigo = QStringLiteral("100");
    // Slightly below 42.90, so the save has to round: cutting after the second decimal would store
    // 42.89, and novo() expects 42.90.
    d.preco = 42.899999618530273;   // a float's 42.90
    d.diaSemana = 31;
    return d;
}

// Entry 5 as loaded: Coca-Cola, code "20", stock row 5 / 1 / 10.
DadosProduto alteracaoCoca(int idEstoque)
{
    DadosProduto d;
    d.modo = DadosProduto::Alteracao;
    d.idMenu = MenuBebidas;
    d.idTipo = Bebidas;
    d.idTamanho = Lata;
    d.idItem = Coca;
    d.idPreco = 5;
    // The stock row to update; 0 stands for a price line that has none, as in
    // alteracaoSemEstoqueCriaLinha().
    d.idEstoque = idEstoque;
    d.nome = QStringLiteral("Coca-Cola Zero");
    d.descricao = QStringLiteral("Sem açúcar");
    d.codigo = QStringLiteral("21");
    d.preco = 7.5;
    d.promocao = 6;
    d.precoPLivre = 8;
    d.flagPLivre = true;
    d.diaSemana = 3;
    d.quantPromo = 4;
    // All three quantities differ from the loaded 5 / 1 / 10, so a column that the save skips
    // shows up in the comparison.
    d.quant = 4.7;
    d.qmin = 2;
    d.qopt = 12;
    d.controle = true;
    return d;
}

} // namespace

class TstGravacaoProduto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void novo();
    void novoReusaItemDoMesmoNome();
    void novoFalhaDesfazTudo_data();
    void novoFalhaDesfazTudo();
    void recusas_data();
    void recusas();
    void copia();
    void alteracao();
    void alteracaoMantemQuantidadeNaoEditada();
    void alteracaoSemEstoqueCriaLinha();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstGravacaoProduto::initTestCase()
{
    m_db.reset(new TestDatabase);
    // A failure here makes Qt Test skip the test functions, so they can use m_db without checking
    // it again.
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Runs before each data row too; a failed load keeps that test from running on what an earlier
// save left.
void TstGravacaoProduto::init()
{
    QString erro;
    QVERIFY2(carregarCardapioMontagem(&erro), qPrintable(erro));
}

void TstGravacaoProduto::novo()
{
    const ResultadoProduto r = GravacaoProduto::gravar(novoProduto());
    QVERIFY2(r.ok(), qPrintable(r.erro));
    // Both ids must be set on success, since the queries below find the new rows through them.
    QVERIFY(r.idItem > 0 && r.idPreco > 0);
    const QString item = QString::number(r.idItem);
    const QString preco = QString::number(r.idPreco);
    // concat_ws() leaves out nulls together with their separator, so a column left null shortens
    // the text and fails the comparison. The 255 for cean is expected although novoProduto()
    // doesn't set it.
    QCOMPARE(m_db->valor("select concat_ws('|', item_nome, item_descricao, cean, id_tipo) from item where id_item=" + item)
                 .toString(),
             QStringLiteral("Pizza Teste|Pizza Teste|255|1"));
    QCOMPARE(m_db->valor("select concat_ws('|', id, preco, ativo, custo, diasemana, id_tamanho, vendafrac, id_item)"
                         " from preco where id_preco=" + preco).toString(),
             QStringLiteral("100|42.90|1|0|31|1|1|") + item);
    QCOMPARE(m_db->contar("cardapio", "ativo=1 and id_menu=1 and id_preco=" + preco), 1);
    QCOMPARE(m_db->contar("estoque", "id_preco=" + preco), 1);
}

// A name already used: the price line goes onto that item, which stays as it was.
void TstGravacaoProduto::novoReusaItemDoMesmoNome()
{
    DadosProduto d = novoProduto();
    d.nome = QStringLiteral("Pizza Calabresa");
    // Type and description differ from the existing item's: if the save updated the item it found,
    // the last comparison would show it.
    d.idTipo = Bebidas;
    d.descricao = QStringLiteral("outra");
    const int itens = m_db->contar("item");
    const ResultadoProduto r = GravacaoProduto::gravar(d);
    QVERIFY(r.ok());
    QCOMPARE(r.idItem, int(Calabresa));
    QCOMPARE(m_db->contar("item"), itens);
    QCOMPARE(m_db->valor("select concat(item_descricao, id_tipo) from item where id_item=1").toString(),
             QStringLiteral("Calabresa com cebola1"));
}

// Each row names the table that refuses its insert and the stage gravar() must then report.
void TstGravacaoProduto::novoFalhaDesfazTudo_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("etapa");
    QTest::newRow("item") << "item" << int(ResultadoProduto::Item);
    QTest::newRow("preço") << "preco" << int(ResultadoProduto::Preco);
    QTest::newRow("cardápio") << "cardapio" << int(ResultadoProduto::Cardapio);
    QTest::newRow("estoque") << "estoque" << int(ResultadoProduto::Estoque);
}

void TstGravacaoProduto::novoFalhaDesfazTudo()
{
    QFETCH(QString, tabela);
    QFETCH(int, etapa);
    // Counted before the trigger exists. Rows that the save put into other tables before the
    // refusal have to be gone again afterwards.
    const int antes[] = {m_db->contar("item"), m_db->contar("preco"), m_db->contar("cardapio"),
                         m_db->contar("estoque")};
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar(tabela, QStringLiteral("before insert")));
    const ResultadoProduto r = GravacaoProduto::gravar(novoProduto());
    QCOMPARE(int(r.etapa), etapa);
    QVERIFY(!r.erro.isEmpty());
    QCOMPARE(m_db->contar("item"), antes[0]);
    QCOMPARE(m_db->contar("preco"), antes[1]);
    QCOMPARE(m_db->contar("cardapio"), antes[2]);
    QCOMPARE(m_db->contar("estoque"), antes[3]);
    // Equal counts could hide one row removed and another added, so the product is also looked up
    // by name.
    QCOMPARE(m_db->contar("item", "item_nome='Pizza Teste'"), 0);
}

// The same used code gives CodigoExistente for a new product but CodigoInvalido for a copy, and an
// empty code refuses a copy as well.
void TstGravacaoProduto::recusas_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("roupas");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("cbarras");
    QTest::addColumn<int>("etapa");
    QTest::newRow("novo, código de outra linha") << int(DadosProduto::Novo) << false << "20" << ""
                                                 << int(ResultadoProduto::CodigoExistente);
    QTest::newRow("novo, código já repetido") << int(DadosProduto::Novo) << false << "10" << ""
                                              << int(ResultadoProduto::CodigoExistente);
    QTest::newRow("cópia, código usado") << int(DadosProduto::Copia) << false << "10" << ""
                                         << int(ResultadoProduto::CodigoInvalido);
    QTest::newRow("cópia, código vazio") << int(DadosProduto::Copia) << false << "" << ""
                                         << int(ResultadoProduto::CodigoInvalido);
    // Code "10" refuses the plain copy above; with roupas set, the stage reported is the one for
    // the barcode.
    QTest::newRow("cópia de roupa, barras usado") << int(DadosProduto::Copia) << true << "10" << "789"
                                                  << int(ResultadoProduto::BarrasExistente);
}

void TstGravacaoProduto::recusas()
{
    QFETCH(int, modo);
    QFETCH(bool, roupas);
    QFETCH(QString, codigo);
    QFETCH(QString, cbarras);
    QFETCH(int, etapa);
    QVERIFY(m_db->exec(QStringLiteral("update preco set cbarraspreco='789' where id_preco=6")));
    DadosProduto d = novoProduto();
    d.modo = DadosProduto::Modo(modo);
    d.roupas = roupas;
    d.idItem = Calabresa;
    d.codigo = codigo;
    d.cbarras = cbarras;
    const int precos = m_db->contar("preco");
    const ResultadoProduto r = GravacaoProduto::gravar(d);
    QCOMPARE(int(r.etapa), etapa);
    QCOMPARE(m_db->contar("preco"), precos);
}

// A copy adds a price line (with its entry and stock) to the loaded item.
void TstGravacaoProduto::copia()
{
    DadosProduto d = novoProduto();
    d.modo = DadosProduto::Copia;
    d.idItem = Calabresa;
    d.idTamanho = Lata;
    d.codigo = QStringLiteral("13");
    d.quantPromo = 3;
    // This name belongs to no item, so a copy that looked items up by name, as Novo does, would
    // raise the item count. idItem decides instead.
    d.nome = QStringLiteral("não usado");
    const int itens = m_db->contar("item");
    const ResultadoProduto r = GravacaoProduto::gravar(d);
    QVERIFY2(r.ok(), qPrintable(r.erro));
    QCOMPARE(m_db->contar("item"), itens);
    // Calabresa is item 1 and Lata is size 3, hence item 1, size 3, code 13 and quantity 3.
    QCOMPARE(m_db->valor("select concat_ws('|', id_item, id_tamanho, id, quantpromo) from preco where id_preco="
                         + QString::number(r.idPreco)).toString(),
             QStringLiteral("1|3|13|3"));
    QCOMPARE(m_db->contar("cardapio", "id_preco=" + QString::number(r.idPreco)), 1);
    QCOMPARE(m_db->contar("estoque", "id_preco=" + QString::number(r.idPreco)), 1);
}

void TstGravacaoProduto::alteracao()
{
    const int idEstoque = m_db->valor("select id_estoque from estoque where id_preco=5").toInt();
    const ResultadoProduto r = GravacaoProduto::gravar(alteracaoCoca(idEstoque));
    QVERIFY2(r.ok(), qPrintable(r.erro));
    QCOMPARE(m_db->valor("select concat_ws('|', item_nome, item_descricao) from item where id_item=4").toString(),
             QStringLiteral("Coca-Cola Zero|Sem açúcar"));
    // The values come back in the scale of their columns: 7.5 as 7.50, 6 as 6.00, and the true
    // flagPLivre as 1.
    QCOMPARE(m_db->valor("select concat_ws('|', id, preco, promocao, preco_plivre, flag_plivre, diasemana,"
                         " quantpromo) from preco where id_preco=5").toString(),
             QStringLiteral("21|7.50|6.00|8.00|1|3|4"));
    QCOMPARE(m_db->valor("select concat_ws('|', quant, qmin, qopt, controle) from estoque where id_preco=5").toString(),
             QStringLiteral("4.700|2.000|12.000|1"));
}

// A sale on another station between loading and saving is not undone.
void TstGravacaoProduto::alteracaoMantemQuantidadeNaoEditada()
{
    const int idEstoque = m_db->valor("select id_estoque from estoque where id_preco=5").toInt();
    const QString outra = m_db->abrirOutraConexao(QStringLiteral("outra_estacao"));
    QVERIFY(!outra.isEmpty());
    {
        // The block releases the query and its connection handle before the save starts.
        QSqlQuery q(QSqlDatabase::database(outra));
        QVERIFY(q.exec(QStringLiteral("update estoque set quant=3 where id_preco=5")));
    }
    DadosProduto d = alteracaoCoca(idEstoque);
    // With gravarQuant off the 4.7 in d is not written: the row keeps the 3 set by the other
    // connection, while qmin still changes to 2.
    d.gravarQuant = false;
    QVERIFY(GravacaoProduto::gravar(d).ok());
    QCOMPARE(m_db->valor("select concat_ws('|', quant, qmin) from estoque where id_preco=5").toString(),
             QStringLiteral("3.000|2.000"));
}

void TstGravacaoProduto::alteracaoSemEstoqueCriaLinha()
{
    // Stock id 0 with an existing price line, PrecoSuco (id 7): the change has to insert the
    // missing row, as there is none to update.
    DadosProduto d = alteracaoCoca(0);
    d.idPreco = CardapioMontagem::PrecoSuco;
    d.idItem = CardapioMontagem::Suco;
    // The quote would end a string literal if the code were pasted raw into a statement; the save
    // must still succeed.
    d.codigo = QStringLiteral("2'1");
    QVERIFY(GravacaoProduto::gravar(d).ok());
    QCOMPARE(m_db->contar("estoque", "id_preco=7"), 1);
}

QTEST_MAIN(TstGravacaoProduto)
#include "tst_gravacaoproduto.moc"
