/*
 * Checks the Entrada and retirartamref forms, set up on bare dialogs so that only what the form
 * itself defines is present, and ShowItens, which lists the price lines of a query and hands back
 * the chosen one. The picker tests follow one path: LerPrecobyCean fills a model for code "10",
 * setDados gives it to the dialog, and the getters are read after the dialog is closed or a row is
 * double-clicked. init reloads the menu and adds the third price line with that code.
 */
#include "stock/showitens.h"
#include "support/cardapiofixture.h"
#include "support/colunamodelo.h"
#include "support/filho.h"
#include "support/testdatabase.h"
#include "ui_entrada.h"
#include "ui_retirartamref.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTest>

#include "data/queryutility_cardapio.h"

// The goods receipt's two forms on plain dialogs, and the price-line picker.
class TstShowItens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void formularioEntrada();
    void formularioRetirarTamanho();
    void titulosEColunas();
    void fechadoSemEscolha();
    void duploCliqueNaSegundaLinha_data();
    void duploCliqueNaSegundaLinha();

private:
    QScopedPointer<TestDatabase> m_db;
};

void TstShowItens::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstShowItens::init()
{
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // A third line with code "10", priced 12.5, barcode NULL.
    QVERIFY(m_db->exec(QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo,"
                                      " cbarraspreco) values (8,5,3,'10',12.5,1,NULL)")));
    QVERIFY(m_db->exec(QStringLiteral("update preco set cbarraspreco='7891' where id_preco=2")));
}

void TstShowItens::formularioEntrada()
{
    QDialog d;
    Ui::Entrada ui;
    ui.setupUi(&d);
    QCOMPARE(d.objectName(), QStringLiteral("Entrada"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Entrada de Dados"));
    // The combo boxes must start empty, as the form defines no entries for them. Checking the
    // count of six as well keeps the loop from passing with no combo boxes found.
    for (QComboBox *c : d.findChildren<QComboBox *>())
        QCOMPARE(c->count(), 0);
    QCOMPARE(d.findChildren<QComboBox *>().size(), 6);
    // Texts in both form tests are compared exactly, capitals and accents included, so a caption
    // changed in a form has to be changed here as well.
    const QList<QPair<QLineEdit *, QString>> campos = {
        {ui.lineEdit_codigo, "Código"},
        {ui.lineEdit_cbarras, "código de barras"},
        {ui.lineEdit_descricao_2, "descrição"},
        {ui.lineEdit_notaFiscal, "filtrar busca nos itens da Nota Fiscal"},
        {ui.lineEdit_filtroNovosItens, "Filtrar itens do Estoque"}};
    for (const auto &c : campos) {
        QCOMPARE(c.first->placeholderText(), c.second);
        QVERIFY(c.first->text().isEmpty());
        QVERIFY(c.first->isClearButtonEnabled());
    }
    QVERIFY(!ui.checkBox_filtrarNF->isChecked());
    QCOMPARE(ui.checkBox_filtrarNF->text(), QStringLiteral("Filtrar NF e Estoque"));
    QCOMPARE(ui.pushButton_ajuste->text(), QStringLiteral("Ok"));
    QCOMPARE(ui.pushButton_ajuste_2->text(), QStringLiteral("Nota Fiscal XML"));
    QCOMPARE(ui.pushButton_ajuste_3->text(), QStringLiteral("Apagar item"));
    QCOMPARE(ui.pushButton_retirarTam->text(), QStringLiteral("Retirar TAM de Ref."));
    QCOMPARE(ui.pushButton_ajuste_3->font().pointSize(), 12);
    QCOMPARE(ui.lineEdit_notaFiscal->font().pointSize(), 11);
    QCOMPARE(ui.pushButton_qtde->text(), QStringLiteral("[qtde]"));
    QCOMPARE(ui.pushButton_venda->text(), QStringLiteral("Venda (R$)"));
    QCOMPARE(ui.label_precocusto->text(), QStringLiteral("custa"));
    QCOMPARE(ui.label_precocusto_2->text(), QStringLiteral("Custo"));
    QCOMPARE(ui.label_precovenda->text(), QStringLiteral("Venda (R$)"));
    QCOMPARE(ui.label_precovenda_2->text(), QStringLiteral("Qtde"));
    QCOMPARE(ui.label_precocusto_3->text(), QStringLiteral("Novos Itens Controlados"));
    QCOMPARE(ui.label_2->text(), QStringLiteral("Cod. Barras"));
    QCOMPARE(ui.label->text(), QStringLiteral("Ref."));
    QCOMPARE(ui.frame_2->frameShadow(), QFrame::Raised);
    QVERIFY(ui.tableView_entrada->horizontalHeader()->stretchLastSection());
    QVERIFY(ui.tableView_estoque->horizontalHeader()->stretchLastSection());
}

void TstShowItens::formularioRetirarTamanho()
{
    QDialog d;
    Ui::retirartamref ui;
    ui.setupUi(&d);
    QCOMPARE(d.windowTitle(), QStringLiteral("Retirar TAM do código de referência"));
    QCOMPARE(ui.pushButton_cancela->text(), QStringLiteral("Cancela"));
    QCOMPARE(ui.pushButton_confirma->text(), QStringLiteral("Confima"));
    QCOMPARE(ui.label->text(), QStringLiteral("Código Original com Tamanho"));
    QVERIFY(ui.label->font().bold());
    QCOMPARE(ui.label_2->text(), QStringLiteral("Código sem Tamanho"));
    QCOMPARE(ui.label_codOrig->text(), QStringLiteral("[cod. ref. original]"));
    QCOMPARE(ui.label_codAlterado->text(), QStringLiteral("[cód. alterado]"));
    QCOMPARE(ui.spinBox->maximum(), 99);
    QCOMPARE(ui.spinBox->font().pointSize(), 14);
}

void TstShowItens::titulosEColunas()
{
    // Declared before the dialog, so it is destroyed after it and the view does not outlive its
    // model.
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerPrecobyCean(QStringLiteral("10"), &model));
    ShowItens s;
    s.setDados(&model);
    auto *view = filho<QTableView>(&s, "tableView_preco");
    QStringList visiveis;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            visiveis << model.headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(visiveis, (QStringList{"Código", "Item", "Descrição", "Categoria", "Tamanho", "Preço (R$)"}));
    // The price column shows two decimals.
    QCOMPARE(view->itemDelegateForColumn(10)->metaObject()->className(), "NumberFormatDelegate");
    // A view does not take ownership of its column delegates, so the dialog has to be the parent
    // for the delegate to be freed with it.
    QVERIFY(view->itemDelegateForColumn(10)->parent() == &s);
}

void TstShowItens::fechadoSemEscolha()
{
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerPrecobyCean(QStringLiteral("10"), &model));
    QCOMPARE(model.rowCount(), 3);
    ShowItens s;
    s.setDados(&model);
    s.show();
    s.close();
    // The first row's item, category, description and price.
    QCOMPARE(s.getIdItem(), model.index(0, 3).data().toInt());
    QCOMPARE(s.getIdTipo(), model.index(0, 1).data().toInt());
    QCOMPARE(s.getDescricao(), model.index(0, 6).data().toString());
    QCOMPARE(s.getPreco(), model.index(0, 10).data().toDouble());
    // Rules out a pass in which both sides of the item comparison are 0. Price line, size and
    // barcode stay unset without a double click, so a getIdPreco() of 0 means that no row was
    // chosen, even though item and price are filled.
    QVERIFY(s.getIdItem() != 0);
    QCOMPARE(s.getIdPreco(), 0);
    QCOMPARE(s.getIdTamanho(), 0);
    QCOMPARE(s.getCBarras(), QString());
}

void TstShowItens::duploCliqueNaSegundaLinha_data()
{
    QTest::addColumn<int>("idPreco");
    QTest::addColumn<int>("idItem");
    QTest::addColumn<int>("idTipo");
    QTest::addColumn<int>("idTamanho");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("cbarras");
    QTest::addColumn<double>("preco");
    QTest::newRow("linha 2") << 2 << 1 << 1 << 2 << "Calabresa com cebola" << "7891" << 30.0;
    // A NULL barcode comes back as empty text. QCOMPARE treats a null and an empty QString as
    // equal, so either would pass.
    QTest::newRow("código de barras nulo") << 8 << 5 << 1 << 3 << "Borda recheada" << "" << 12.5;
}

void TstShowItens::duploCliqueNaSegundaLinha()
{
    QFETCH(int, idPreco);
    QFETCH(int, idItem);
    QFETCH(int, idTipo);
    QFETCH(int, idTamanho);
    QFETCH(QString, descricao);
    QFETCH(QString, cbarras);
    QFETCH(double, preco);
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerPrecobyCean(QStringLiteral("10"), &model));
    ShowItens s;
    s.setDados(&model);
    s.show();
    auto *view = filho<QTableView>(&s, "tableView_preco");
    // The row is found by its price line id in column 0, so the test does not depend on the order
    // in which the query returns the three lines.
    const int linha = colunaInt(model, 0).indexOf(idPreco);
    QVERIFY(linha >= 0);
    // The click lands on column 5, yet the getters must return values from other columns of that
    // row, such as the price line id.
    emit view->doubleClicked(model.index(linha, 5));
    // Direct slots have run by the time emit returns, so the dialog must already be hidden here,
    // with no waiting.
    QVERIFY(!s.isVisible());
    QCOMPARE(s.getIdPreco(), idPreco);
    QCOMPARE(s.getIdItem(), idItem);
    QCOMPARE(s.getIdTipo(), idTipo);
    QCOMPARE(s.getIdTamanho(), idTamanho);
    QCOMPARE(s.getDescricao(), descricao);
    QCOMPARE(s.getCBarras(), cbarras);
    QCOMPARE(s.getPreco(), preco);
}

QTEST_MAIN(TstShowItens)
#include "tst_showitens.moc"
