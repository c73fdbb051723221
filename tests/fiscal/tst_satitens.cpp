// The SAT settings screen's "Itens" tab: the price list with its filters,
// loading and saving a classification, the enabling rules, copying and
// deleting classifications and the catalogue check.

#include "core/globais.h"
#include "fiscal/satconfig.h"
#include "support/cardapiovenda.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/satteste.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// A classification of price `idPreco` as stored by the screen.
QString classificacao(int idPreco, int icms, int csosn)
{
    // Callers pass -9999 for a code that is not set, the value the screen itself stores for an
    // empty choice. The fixed values serve as marks: copiar() finds its copies by the NCM, the 'v'
    // and the two rates, while a row saved from the form has vitem12741 empty.
    return QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn,"
                          " cst_pis, perc_pis, valiq_pis, cst_cofins, perc_cofins, valiq_cofins,"
                          " cean, ncm, cfop, vitem12741, trib_fed, trib_est, trib_mun) values"
                          " (%1, 0, %2, 18, %3, 1, 0.0165, 0, 1, 0.076, 0, '789', '21069090',"
                          " '5102', 'v', 13.45, 18, 0)")
        .arg(idPreco)
        .arg(icms)
        .arg(csosn);
}

} // namespace

// Each test works on a fresh screen over a menu loaded again by init(). The helpers stand in for
// the user: carregar() loads a price into the form, escolher() picks a code, selecionar() marks
// cells and clicar() presses a button and returns the boxes it opened. Results are then read from
// the database and from the widgets. A test that writes classifications by SQL must have the list
// read again, by the filter button or by a new screen.
class TstSatItens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void lista();
    void filtros();
    void gravarSemEscolhas();
    void gravarClassificacao();
    void valorInvalido_data();
    void valorInvalido();
    void analiseCombo_data();
    void analiseCombo();
    void ambosCodigosIcms();
    void copiar();
    void copiarSemOrigem();
    void falhasDesfeitas();
    void apagar_data();
    void apagar();
    void checarItens();

private:
    std::unique_ptr<SatConfig> abrir();
    // Looked up on every call because init() and lista() replace the screen, which would leave a
    // stored pointer dangling.
    QTableView *tabela() { return filho<QTableView>(m_tela.get(), "tableView"); }
    int linha(int idPreco);
    void carregar(int idPreco);
    void escolher(const char *combo, const QString &dado);
    void selecionar(int idPreco, int celulas);
    QStringList clicar(const char *botao, const QStringList &respostas);
    template <typename T>
    T *w(const char *nome) { return filho<T>(m_tela.get(), nome); }

    std::unique_ptr<EstacaoSat> m_sat;
    // Declared after m_sat, so it is destroyed first; the screen must not outlive the station it
    // works on.
    std::unique_ptr<SatConfig> m_tela;
};

void TstSatItens::initTestCase()
{
    m_sat.reset(new EstacaoSat);
    QVERIFY2(m_sat->ok(), qPrintable(m_sat->erro()));
}

void TstSatItens::cleanupTestCase()
{
    // The same order as the members' destruction: the screen goes before the station.
    m_tela.reset();
    m_sat.reset();
}

void TstSatItens::init()
{
    QString erro;
    QVERIFY2(carregarCardapioVenda(&erro), qPrintable(erro));
    // These rows set up the edge cases. Price 8 is a second size of item 1, items 8 and 9 hold the
    // same two words in opposite order, and item 10 points to category 99 so that its price 11
    // stays out of the list. The sat_ncm row supplies the tax rates that gravarClassificacao()
    // expects.
    QVERIFY(m_sat->db().exec(QStringList{
        "delete from sat_item", "delete from sat_ncm",
        "insert into tamanho (id_tamanho, tamanho) values (2, 'Broto')",
        "insert into item (id_item, id_tipo, item_nome) values (8, 1, 'Pizza Calabresa Especial'),"
        " (9, 1, 'Calabresa Pizza'), (10, 99, 'Sem Categoria')",
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) values"
        " (8, 1, 2, 108, 25, 1), (9, 8, 1, 109, 55, 1), (10, 9, 1, 110, 52, 1),"
        " (11, 10, 1, 111, 9, 1)",
        "insert into sat_ncm (codigo, descricao, nacionalfederal, estadual, municipal) values"
        " ('21069090', 'preparações', 13.45, 18, 2)"}));
    gHostName = QStringLiteral("caixa-1");
    // Opened last, so that its list already includes the rows above. The new screen is complete
    // before the assignment deletes the one of the previous test.
    m_tela = abrir();
}

std::unique_ptr<SatConfig> TstSatItens::abrir()
{
    ModalDriver driver;
    std::unique_ptr<SatConfig> tela(new SatConfig(nullptr));
    // The lambda absorbs the "return;" of QVERIFY2, which this function's return type does not
    // allow.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    return tela;
}

// Column 1 holds the price id. The row is valid only until the list is sorted, filtered or read
// again, so callers ask for it each time; -1 means the price is not listed.
int TstSatItens::linha(int idPreco)
{
    QAbstractItemModel *m = tabela()->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 1).data().toInt() == idPreco)
            return i;
    return -1;
}

// The signal is emitted directly in place of a mouse event, so the row need not be visible. A
// failed check leaves only this helper and the calling test goes on, as in the other helpers.
void TstSatItens::carregar(int idPreco)
{
    const int l = linha(idPreco);
    QVERIFY(l >= 0);
    emit tabela()->doubleClicked(tabela()->model()->index(l, 2));
}

// setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so the
// signal is sent by hand for the screen to react. A code the combo lacks gives index -1 and fails
// before the signal.
void TstSatItens::escolher(const char *combo, const QString &dado)
{
    auto *c = w<QComboBox>(combo);
    c->setCurrentIndex(c->findData(dado));
    QVERIFY(c->currentIndex() >= 0);
    emit c->activated(c->currentIndex());
}

// Cells are taken from column 2 on, so celulas = 2 marks columns 2 and 3. Select adds to the
// current selection, which lets several calls build up a choice of several prices.
void TstSatItens::selecionar(int idPreco, int celulas)
{
    const int l = linha(idPreco);
    QVERIFY(l >= 0);
    for (int c = 2; c < 2 + celulas; ++c)
        tabela()->selectionModel()->select(tabela()->model()->index(l, c),
                                           QItemSelectionModel::Select);
}

// Clicks `botao` answering a box per entry (a button text, or "" for Ok);
// the boxes' "title: text".
QStringList TstSatItens::clicar(const char *botao, const QStringList &respostas)
{
    // Answers are queued before the click because the boxes are modal: click() returns only after
    // the last one is closed.
    ModalDriver driver;
    for (const QString &r : respostas) {
        if (r.isEmpty())
            driver.responder(QMessageBox::Ok);
        else
            driver.responderTexto(r);
    }
    w<QPushButton>(botao)->click();
    // A lambda again, since this function returns a list. The boxes are returned even after a
    // failure, so the caller's comparison shows what came up.
    [&] { QVERIFY2(driver.ok(), qPrintable(driver.relatorio())); }();
    QStringList caixas;
    for (const ModalDriver::Registro &r : driver.registros())
        caixas << r.titulo + QStringLiteral(": ") + r.texto;
    return caixas;
}

// Every price of a categorised, named item, classified or not, with the
// screen's headers and the rest hidden; the NCM rule paints the rows.
void TstSatItens::lista()
{
    QVERIFY(m_sat->db().exec(classificacao(1, 0, -9999)));
    m_tela = abrir();
    QAbstractItemModel *m = tabela()->model();
    // Price 1 is classified and the others are not, yet all are counted. Of the four prices init()
    // adds, only price 11 is missing.
    QCOMPARE(m->rowCount(), 10);
    QCOMPARE(linha(11), -1);   // item without category
    QStringList visiveis;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!tabela()->isColumnHidden(c))
            visiveis << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(visiveis, (QStringList{"Item", "Categoria", "Tamanho", "CEAN", "NCM", "CFOP"}));
    // Six columns are shown, so sixteen are hidden. The tests address cells by their index among
    // all 22, which breaks if a column is inserted.
    QCOMPARE(m->columnCount(), 22);
    QVERIFY(qobject_cast<NCMSatDelegate *>(tabela()->itemDelegate()));
    // Column 6 is the NCM: filled for the classified price, empty for one without a
    // classification.
    QCOMPARE(m->index(linha(1), 6).data().toString(), QString("21069090"));
    QVERIFY(m->index(linha(2), 6).data().toString().isEmpty());
    QVERIFY(tabela()->isSortingEnabled());
}

void TstSatItens::filtros()
{
    // The filter ignores case but keeps the order of the words, so "Calabresa Pizza" must not
    // match.
    w<QLineEdit>("lineEdit_filtroProdutos")->setText("pizza calabresa");
    w<QPushButton>("pushButton_filtrar")->click();
    QCOMPARE(tabela()->model()->rowCount(), 1);
    QCOMPARE(tabela()->model()->index(0, 2).data().toString(), QString("Pizza Calabresa Especial"));

    // The full list has to come back first, or price 2 would not be there to load.
    w<QLineEdit>("lineEdit_filtroProdutos")->clear();
    w<QPushButton>("pushButton_filtrar")->click();
    carregar(2);
    QCOMPARE(w<QLabel>("label_produto")->text(), QString("Mussarela"));
    // This edit is never saved; the change of category must discard it along with the loaded
    // price.
    w<QLineEdit>("lineEdit_ncm")->setText("123");
    // The choice filters at once, without a click on the filter button.
    escolher("comboBox_filtrartipo", "Bebida");
    QCOMPARE(tabela()->model()->rowCount(), 1);
    QCOMPARE(tabela()->model()->index(0, 2).data().toString(), QString("Refrigerante"));
    QCOMPARE(w<QLabel>("label_produto")->text(), QString("Produto"));
    QVERIFY(w<QLineEdit>("lineEdit_ncm")->text().isEmpty());
    // No price loaded any more: saving asks for one.
    for (const char *c : {"comboBox_icms", "comboBox_origem", "comboBox_piscst", "comboBox_cstcofins"})
        w<QComboBox>(c)->setCurrentIndex(1);
    // The four combos were moved off their first entry so that their own checks pass, which leaves
    // the missing price as the only complaint.
    QCOMPARE(clicar("pushButton_gravar", {""}),
             QStringList{"Item: Favor selecionar um item para preenchimento!"});
}

void TstSatItens::gravarSemEscolhas()
{
    // The checks do not stop at the first failure: one click reports all five, in this order.
    QCOMPARE(clicar("pushButton_gravar", {"", "", "", "", ""}),
             (QStringList{"ICMS: Favor escolher modo Tributação ICMS",
                          "ICMS: Favor escolher origem da Mercadoria", "PIS: Favor preencher PIS",
                          "COFINS: Favor preencher COFINS",
                          "Item: Favor selecionar um item para preenchimento!"}));
    carregar(2);
    escolher("comboBox_icms", "00");
    escolher("comboBox_origem", "0");
    escolher("comboBox_piscst", "01");
    // With a price loaded and three of the four choices made, only COFINS is still missing, and
    // that alone blocks the save.
    QCOMPARE(clicar("pushButton_gravar", {""}), QStringList{"COFINS: Favor preencher COFINS"});
    QCOMPARE(m_sat->db().contar("sat_item"), 0);
}

void TstSatItens::gravarClassificacao()
{
    carregar(2);
    escolher("comboBox_icms", "00");
    escolher("comboBox_origem", "0");
    escolher("comboBox_piscst", "01");
    // One rate is typed with a comma and the other with a point, and the NCM has spaces around it.
    // All three must be stored in their plain form.
    w<QLineEdit>("lineEdit_aliqpercpis")->setText("0,0165");
    escolher("comboBox_cstcofins", "01");
    w<QLineEdit>("lineEdit_aliqperccofins")->setText("0.076");
    w<QLineEdit>("lineEdit_ncm")->setText(" 21069090 ");
    w<QLineEdit>("lineEdit_cfop")->setText("5102");
    QCOMPARE(clicar("pushButton_gravar", {}), QStringList());
    QCOMPARE(m_sat->db().contar("sat_item"), 1);
    // Reads one column of the row saved for price 2. It queries again on each call, so it also
    // sees the update at the end.
    auto valor = [this](const char *coluna) {
        return m_sat->db().valor(QStringLiteral("select %1 from sat_item where id_preco=2")
                                     .arg(QLatin1String(coluna)));
    };
    QCOMPARE(valor("cst_icms").toInt(), 0);
    // No CSOSN was chosen, which is stored as -9999 and not as 0, since 0 is a real code in
    // cst_icms.
    QCOMPARE(valor("csosn").toInt(), -9999);
    QCOMPARE(valor("cst_pis").toInt(), 1);
    QVERIFY(qAbs(valor("perc_pis").toDouble() - 0.0165) < 1e-6);
    QVERIFY(qAbs(valor("perc_cofins").toDouble() - 0.076) < 1e-6);
    QCOMPARE(valor("ncm").toString(), QString("21069090"));
    // Nobody typed these three rates: they come from the sat_ncm row with the same NCM, 13.45, 18
    // and 2.
    QVERIFY(qAbs(valor("trib_fed").toDouble() - 13.45) < 1e-4);
    QVERIFY(qAbs(valor("trib_est").toDouble() - 18) < 1e-4);
    QVERIFY(qAbs(valor("trib_mun").toDouble() - 2) < 1e-4);
    QVERIFY(valor("vitem12741").toString().isEmpty());
    // A successful save empties the form, so the next one needs a price loaded again.
    QCOMPARE(w<QLabel>("label_produto")->text(), QString("Produto"));
    QVERIFY(w<QLineEdit>("lineEdit_ncm")->text().isEmpty());
    QCOMPARE(w<QComboBox>("comboBox_icms")->currentIndex(), 0);

    // The codes are stored as integers, so loading must turn 0 back into the entry "00" and 1 into
    // "01".
    carregar(2);
    QCOMPARE(w<QComboBox>("comboBox_icms")->currentText(), QString("00-Tributada integralmente"));
    QCOMPARE(w<QComboBox>("comboBox_origem")->currentText(), QString("0-Nacional"));
    QCOMPARE(w<QComboBox>("comboBox_piscst")->currentData().toString(), QString("01"));
    QCOMPARE(w<QComboBox>("comboBox_cstcofins")->currentData().toString(), QString("01"));
    QCOMPARE(w<QLineEdit>("lineEdit_cfop")->text(), QString("5102"));
    // Saving again updates the same row.
    w<QLineEdit>("lineEdit_cfop")->setText("5405");
    QCOMPARE(clicar("pushButton_gravar", {}), QStringList());
    QCOMPARE(m_sat->db().contar("sat_item"), 1);
    QCOMPARE(valor("cfop").toString(), QString("5405"));
}

// A rate that is not a number is never stored as 0.
void TstSatItens::valorInvalido_data()
{
    // "1,234.5" holds both separators, so merely turning the comma into a point would leave two
    // points and no number.
    QTest::addColumn<QString>("texto");
    QTest::newRow("letras") << "abc";
    QTest::newRow("dois pontos") << "1.6.5";
    QTest::newRow("milhar com vírgula") << "1,234.5";
    QTest::newRow("só o sinal") << "-";
}

void TstSatItens::valorInvalido()
{
    QFETCH(QString, texto);
    carregar(2);
    escolher("comboBox_icms", "00");
    escolher("comboBox_origem", "0");
    escolher("comboBox_piscst", "01");
    escolher("comboBox_cstcofins", "01");
    w<QLineEdit>("lineEdit_aliqpercpis")->setText(texto);
    QCOMPARE(clicar("pushButton_gravar", {""}), QStringList{"PIS: Valor inválido!"});
    QCOMPARE(m_sat->db().contar("sat_item"), 0);
    // Unlike a successful save, a refused one keeps the price loaded, so the text can be
    // corrected.
    QCOMPARE(w<QLabel>("label_produto")->text(), QString("Mussarela"));
}

void TstSatItens::analiseCombo_data()
{
    // The two flags say which rate fields a code leaves enabled. 03 takes a value, 01 and 05 a
    // percentage, 08 and 49 neither, while 99, 9999 and the empty choice -9999 allow both.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("valor");
    QTest::addColumn<bool>("percentual");
    QTest::newRow("3") << "03" << true << false;
    QTest::newRow("1") << "01" << false << true;
    QTest::newRow("5") << "05" << false << true;
    QTest::newRow("8") << "08" << false << false;
    QTest::newRow("49") << "49" << false << false;
    QTest::newRow("99") << "99" << true << true;
    QTest::newRow("9999") << "9999" << true << true;
    QTest::newRow("nenhum") << "-9999" << true << true;
}

void TstSatItens::analiseCombo()
{
    QFETCH(QString, codigo);
    QFETCH(bool, valor);
    QFETCH(bool, percentual);
    escolher("comboBox_piscst", codigo);
    QCOMPARE(w<QLineEdit>("lineEdit_aliqvalpis")->isEnabled(), valor);
    QCOMPARE(w<QLineEdit>("lineEdit_aliqpercpis")->isEnabled(), percentual);
    // COFINS follows the same table as PIS, so each row checks both pairs of fields.
    escolher("comboBox_cstcofins", codigo);
    QCOMPARE(w<QLineEdit>("lineEdit_aliqvalcofins")->isEnabled(), valor);
    QCOMPARE(w<QLineEdit>("lineEdit_aliqperccofins")->isEnabled(), percentual);
    escolher("comboBox_icms", "40");
    QVERIFY(!w<QLineEdit>("lineEdit_picms")->isEnabled());
    QVERIFY(!w<QComboBox>("comboBox_csosn")->isEnabled());
    // Chosen after 40 on purpose, to show that the field is enabled again and does not stay
    // locked.
    escolher("comboBox_icms", "20");
    QVERIFY(w<QLineEdit>("lineEdit_picms")->isEnabled());
}

void TstSatItens::ambosCodigosIcms()
{
    // Has an ICMS code and a CSOSN at once. Choosing one normally governs the other, so a row with
    // both locks the two combos.
    QVERIFY(m_sat->db().exec(classificacao(3, 0, 102)));
    w<QPushButton>("pushButton_filtrar")->click();
    carregar(3);
    QVERIFY(!w<QComboBox>("comboBox_icms")->isEnabled());
    QVERIFY(!w<QComboBox>("comboBox_csosn")->isEnabled());
    // A locked combo must still show the stored code.
    QCOMPARE(w<QComboBox>("comboBox_csosn")->currentData().toString(), QString("102"));
}

// One classification per selected unclassified price, whatever the number
// of its selected cells; classified prices keep theirs.
void TstSatItens::copiar()
{
    // Price 1 is the source and price 5 has a different code, 60, so an overwrite of price 5 would
    // show.
    QVERIFY(m_sat->db().exec(QStringList{classificacao(1, 0, -9999), classificacao(5, 60, -9999)}));
    w<QPushButton>("pushButton_filtrar")->click();
    carregar(1);
    // Two cells for each price make six selected cells but must give three new rows, not six.
    for (int id : {2, 3, 8})
        selecionar(id, 2);
    selecionar(5, 1);
    // The source itself is selected as well and must not be copied onto itself.
    selecionar(1, 1);
    QCOMPARE(clicar("pushButton_copiar", {}), QStringList());
    // The two rows from the start plus one each for prices 2, 3 and 8.
    QCOMPARE(m_sat->db().contar("sat_item"), 5);
    QCOMPARE(m_sat->db().contar("sat_item", "id_preco in (2, 3, 8) and cst_icms=0 and"
                                            " ncm='21069090' and vitem12741='v' and"
                                            " abs(trib_fed-13.45)<0.001 and abs(trib_est-18)<0.001"),
             3);
    QCOMPARE(m_sat->db().contar("sat_item", "id_preco=5 and cst_icms=60"), 1);
    QCOMPARE(w<QLabel>("label_produto")->text(), QString("Produto"));
}

void TstSatItens::copiarSemOrigem()
{
    // Price 2 is loaded but has no classification, so there is nothing to copy even though the
    // form is filled.
    carregar(2);
    selecionar(3, 2);
    QCOMPARE(clicar("pushButton_copiar", {""}),
             QStringList{"Item: Favor selecionar um item classificado para copiar!"});
    QCOMPARE(m_sat->db().contar("sat_item"), 0);
}

// A copy or a delete the database refuses is shown and writes nothing.
void TstSatItens::falhasDesfeitas()
{
    QVERIFY(m_sat->db().exec(QStringList{classificacao(1, 0, -9999), classificacao(2, 0, -9999),
                                         classificacao(3, 0, -9999)}));
    w<QPushButton>("pushButton_filtrar")->click();
    // The triggers come after the three classifications are stored, since the insert trigger would
    // refuse those too.
    GatilhosFalha falha(m_sat->db());
    QVERIFY(falha.criar("sat_item", "before insert"));
    QVERIFY(falha.criar("sat_item", "before delete"));
    carregar(1);
    selecionar(4, 1);
    selecionar(5, 1);
    QCOMPARE(clicar("pushButton_copiar", {""}), QStringList{"SAT Config: Erro na gravação de dados!"});
    selecionar(2, 1);
    selecionar(3, 1);
    // The failure shows only after the question is confirmed, hence two boxes.
    QCOMPARE(clicar("pushButton_apagar", {"Sim", ""}),
             (QStringList{"Apagar Itens selecionados?: Confirma?",
                          "SAT Config: Erro na gravação de dados!"}));
    // Three rows as at the start: neither a copy for price 4 or 5 was added nor price 2 or 3
    // removed.
    QCOMPARE(m_sat->db().contar("sat_item"), 3);
}

void TstSatItens::apagar_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("restam");
    // Three classifications exist and two of them are selected, so "Sim" leaves one.
    QTest::newRow("Sim") << "Sim" << 1;
    QTest::newRow("Não") << "Não" << 3;
}

void TstSatItens::apagar()
{
    QFETCH(QString, resposta);
    QFETCH(int, restam);
    QVERIFY(m_sat->db().exec(QStringList{classificacao(1, 0, -9999), classificacao(2, 0, -9999),
                                         classificacao(3, 0, -9999)}));
    w<QPushButton>("pushButton_filtrar")->click();
    // Price 3 is loaded but not selected. It must survive, because the delete follows the
    // selection and not the form.
    carregar(3);
    selecionar(1, 3);
    selecionar(2, 1);
    selecionar(4, 1);   // unclassified: nothing to delete
    QCOMPARE(clicar("pushButton_apagar", {resposta}),
             QStringList{"Apagar Itens selecionados?: Confirma?"});
    QCOMPARE(m_sat->db().contar("sat_item"), restam);
    // The form is emptied after either answer.
    QCOMPARE(w<QLabel>("label_produto")->text(), QString("Produto"));
    // The list is checked as well as the table: the NCM of price 1 must be gone after "Sim" and
    // still shown after "Não".
    QCOMPARE(tabela()->model()->index(linha(1), 6).data().toString().isEmpty(), resposta == "Sim");
}

void TstSatItens::checarItens()
{
    QCOMPARE(clicar("pushButton_checaritens", {""}),
             QStringList{"SAT Config: Existem itens que não estão com classificação fiscal"});
    // The rows carry nothing but id_preco, so the check asks only whether a price has a row, not
    // whether its fields are filled.
    QVERIFY(m_sat->db().exec("insert into sat_item (id_preco) select cardapio.id_preco from"
                             " cardapio inner join menu on cardapio.id_menu=menu.id_menu"
                             " where menu.tipomenu=1"));
    QCOMPARE(clicar("pushButton_checaritens", {""}),
             QStringList{"SAT Config: Todos os itens estão com classificação fiscal"});
}

// Makes the application object and runs the slots; the generated file below is needed because the
// class is declared in this .cpp.
QTEST_MAIN(TstSatItens)
#include "tst_satitens.moc"
