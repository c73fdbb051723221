// The evening's stock settings on their screens: the ingredients' section,
// the controlled items' levels, the consumables, the dish's recipe and the
// supplier.

#include "configuracaonoite.h"
#include "gestosnoite.h"

#include "catalog/cardapio.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/lojadodia.h"
#include "support/modaldriver.h"
#include "support/telacardapio.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace GestosNoite;

namespace ConfiguracaoNoite {

namespace {

// One controlled item: the section and code that find its entry on the screen, then the levels as
// they are typed on the keypad, hence text rather than numbers.
struct Nivel
{
    const char *secao;
    const char *codigo;
    // Given in the order they are typed; the check in niveisDeEstoque reads them back as minimum,
    // optimum, quantity.
    const char *quant, *minima, *otima;
};

// The can, and the dish's two ingredients.
const Nivel kNiveis[] = {{"Bebidas", "301", "24", "2", "10"},
                         {"Insumos", "901", "5", "1", "2"},
                         {"Insumos", "902", "10", "2", "5"}};

} // namespace

// Runs before niveisDeEstoque, which picks the section created here by its name. A failed check
// inside the lambda leaves only the lambda, so the query below still runs and reports what was
// stored.
void secaoInsumos(QWidget *janela)
{
    pelaJanela(janela, "pushButton_cadastrarmenu", [](QWidget *tela) {
        filho<QRadioButton>(tela, "radioButton_ingredientes")->click();
        escrever(tela, "lineEdit_menu", QStringLiteral("Insumos"));
        escrever(tela, "lineEdit_maxsel", QStringLiteral("1"));
        escrever(tela, "lineEdit_sequencia", QStringLiteral("5"));
        // An empty list means that saving raised no message box.
        QCOMPARE(apertar(tela, "pushButton_novo"), QStringList());
    });
    // The count and the type share one string, so a duplicate section or a wrong type fails the
    // same comparison.
    QCOMPARE(valor("select concat_ws('|', count(*), tipomenu) from menu where itemmenu='Insumos'"),
             QStringLiteral("1|8"));
}

// Needs the "Insumos" section to exist. The price lines are moved into it first, because the loop
// then looks for 901 and 902 there.
void niveisDeEstoque(QWidget *janela)
{
    pelaJanela(janela, "pushButton_montarcardapio", [](QWidget *tela) {
        // The ingredients' price lines go into their section.
        TelaCardapio::escolherMenu(tela, QStringLiteral("Insumos"));
        // Drops any earlier selection so that the rows picked next are the ones inserted.
        TelaCardapio::precos(tela)->clearSelection();
        QVERIFY(TelaCardapio::selecionar(TelaCardapio::precos(tela), Cardapio::PCodigo, {"901", "902"}));
        QCOMPARE(apertar(tela, "pushButton_inserircardapio", {"Ok"}),
                 QStringList{"Itens gravados com sucesso!"});
        // Each controlled entry: quantity, minimum and optimum on the keypad, control on.
        for (const Nivel &n : kNiveis) {
            TelaCardapio::escolherMenu(tela, QString::fromUtf8(n.secao));
            // Opens the entry whose levels the three keypad buttons below then set; the code is
            // the failure message, to tell which item was missing.
            QVERIFY2(TelaCardapio::clicarEntrada(tela, QString::fromLatin1(n.codigo)), n.codigo);
            apertar(tela, "pushButton_quant", [&](ModalDriver &d) { responderKeypad(d, n.quant); });
            apertar(tela, "pushButton_qtmin", [&](ModalDriver &d) { responderKeypad(d, n.minima); });
            apertar(tela, "pushButton_qtotima", [&](ModalDriver &d) { responderKeypad(d, n.otima); });
            auto *controle = filho<QAbstractButton>(tela, "checkBox_controle");
            // click() toggles, so control must start off; on an entry already controlled the same
            // click would switch it off.
            QVERIFY(controle && !controle->isChecked());
            controle->click();
            QCOMPARE(apertar(tela, "pushButton_novo"), QStringList());
        }
    });
    QCOMPARE(valor("select group_concat(concat_ws('|', id_preco, qmin, qopt, quant, controle)"
                   " order by id_preco separator ';') from estoque"),
             QStringLiteral("8|2.000|10.000|24.000|1;10|1.000|2.000|5.000|1;11|2.000|5.000|10.000|1"));
}

// Expects the two ingredients, and nothing else, in the list of items: selectAll takes whatever is
// there, so the row count is checked first.
void consumiveis(QWidget *janela)
{
    pelaJanela(janela, "pushButton_consumiveis", [](QWidget *tela) {
        auto *itens = filho<QTableView>(tela, "tableView_itens");
        QVERIFY(itens);
        QCOMPARE(itens->model()->rowCount(), 2);
        itens->selectAll();
        QCOMPARE(apertar(tela, "pushButton_ok"), QStringList());
        // One package of each holds one unit of stock.
        auto *lista = filho<QTableView>(tela, "tableView_consumiveis");
        for (const QString &nome : {QStringLiteral("Arroz"), QStringLiteral("Filé")})
            duploClique(lista, 2, nome, [](ModalDriver &d) { responderKeypad(d, QStringLiteral("1")); });
    });
    QCOMPARE(valor("select group_concat(concat_ws('|', id_precoitem, embalagem) order by id_precoitem)"
                   " from consumivel"),
             QStringLiteral("10|1.000,11|1.000"));
}

void receita(QWidget *janela)
{
    pelaJanela(janela, "pushButton_relacionaritens", [](QWidget *tela) {
        auto *produtos = filho<QTableView>(tela, "tableView_produtos");
        auto *ingredientes = filho<QTableView>(tela, "tableView_ingredientes");
        QVERIFY(produtos && ingredientes);
        clicarLinha(produtos, 2, QStringLiteral("Parmegiana"));
        // How much of each goes into one dish.
        duploClique(ingredientes, 3, QStringLiteral("Arroz"),
                    [](ModalDriver &d) { responderKeypad(d, QStringLiteral("0.25")); });
        duploClique(ingredientes, 3, QStringLiteral("Filé"),
                    [](ModalDriver &d) { responderKeypad(d, QStringLiteral("1")); });
        // The dish is made current again after the keypads, before the two are related.
        clicarLinha(produtos, 2, QStringLiteral("Parmegiana"));
        clicarLinha(ingredientes, 3, QStringLiteral("Arroz"));
        // Comes after clicarLinha, which sets the current row and can narrow the selection to it;
        // both ingredients must be selected when the button is pressed.
        ingredientes->selectAll();
        QCOMPARE(apertar(tela, "pushButton_relacionar"), QStringList());
    });
    // One row per ingredient of the dish: 9|10|0.250 is 0.25 of rice, 9|11|1.000 one steak.
    QCOMPARE(valor("select group_concat(concat_ws('|', r.id_preco, c.id_precoitem, q.quant)"
                   " order by c.id_precoitem) from relacaoconsumiveis r"
                   " join quant_ingrediente q on q.id_quantingr=r.id_quantingr"
                   " join consumivel c on c.id_consumivel=q.id_consumivel"),
             QStringLiteral("9|10|0.250,9|11|1.000"));
}

// Needs the wholesaler already in the customer register, where LojaDaNoite::montar writes it; the
// search finds it by part of its name.
void fornecedor(QWidget *janela)
{
    pelaJanela(janela, "pushButton_cadastroendereco_2", [](QWidget *tela) {
        escrever(tela, "lineEdit_procura", QStringLiteral("Atacado"));
        apertar(tela, "pushButton_procurar");
        clicarLinha(filho<QTableView>(tela, "tableView_clientes"), 1, QStringLiteral("Atacado do Bairro"));
        escrever(tela, "lineEdit_cnpj", QStringLiteral("12345678000199"));
        escrever(tela, "lineEdit_inscr_est", QStringLiteral("110042490114"));
        QCOMPARE(apertar(tela, "pushButton"), QStringList());
    });
    // The join takes the name from the customer row, which proves that the supplier is tied to the
    // existing customer.
    QCOMPARE(valor("select concat_ws('|', count(*), c.nome, f.cnpj, f.insc_est) from fornecedor f"
                   " join cliente c on c.id_cliente=f.id_cliente"),
             QStringLiteral("1|Atacado do Bairro|12345678000199|110042490114"));
}

} // namespace ConfiguracaoNoite
