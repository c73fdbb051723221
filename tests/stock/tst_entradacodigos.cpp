/*
 * Checks the removal of one dot-separated part of a code at three levels: the text rule in
 * cutField, the retirartamref dialog that previews it, and the button on Entrada that applies it
 * to the listed entries. The tests of the button filter the list or pick an entry, queue the
 * dialog answers, click, and then read the codes from the database. The update routines are called
 * directly by name, and triggers make the database refuse writes so that error reporting and
 * rollback can be seen.
 */
#include "stock/entrada.h"
#include "stock/retirartamref.h"
#include "support/colunamodelo.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

// Reference codes without their size part, and the row routines of the
// goods receipt.
class TstEntradaCodigos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void cutField_data();
    void cutField();
    void dialogoRetirarTamanho();
    void retirarSemEntradas();
    void retirarSemCodigoEscolhido();
    void retirarNaListaFiltrada();
    void retirarFalhaDesfazTudo();
    void retirarDuasVezes();
    void updateItem();
    void updateEstoque();
    void rotinasFalham_data();
    void rotinasFalham();

private:
    static void escolherEntrada(Entrada &t, const QString &codigo);
    static void filtrar(Entrada &t, const QString &texto, int linhas);
    QString codigo(int id);

    QScopedPointer<TestDatabase> m_db;
};

void TstEntradaCodigos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Entries 7 and 8 join five pending ones, making seven listed, four of which match "caneta": 1, 2,
// 7 and 8. They add a pen code in lower case and one without a dot.
void TstEntradaCodigos::init()
{
    QString erro;
    QVERIFY2(carregarEstoqueFicticio(&erro), qPrintable(erro));
    // Pens of one supplier, one code without a size part.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into entrada (id_entrada, data, notafiscal, descricao, cean, custo, qtde, entrada, qtde_ins)"
        " values (7,1718460000,1234,'Caneta verde','can.vd.02',2,5,0,0),"
        " (8,1718460000,1234,'Caneta lilás','CANLIL',2,5,0,0)")));
}

QString TstEntradaCodigos::codigo(int id)
{
    // Reads the table and not the view, so it shows what was really saved.
    return m_db->valor(QStringLiteral("select cean from entrada where id_entrada=%1").arg(id)).toString();
}

// Picks an entry with a single click, where loading it into the form takes a double click. Column
// 4 holds the code, and the match is exact, including case.
void TstEntradaCodigos::escolherEntrada(Entrada &t, const QString &codigo)
{
    auto *view = filho<QTableView>(&t, "tableView_entrada");
    const int linha = textosColuna(*view->model(), 4).indexOf(codigo);
    QVERIFY(linha >= 0);
    emit view->clicked(view->model()->index(linha, 3));
}

// Waits for the filter to take effect by row count alone. Use a text whose count differs from the
// seven unfiltered rows, or the wait ends before the list has changed.
void TstEntradaCodigos::filtrar(Entrada &t, const QString &texto, int linhas)
{
    filho<QLineEdit>(&t, "lineEdit_notaFiscal")->setText(texto);
    QTRY_COMPARE(filho<QTableView>(&t, "tableView_entrada")->model()->rowCount(), linhas);
}

// Parts count from 1. The expected values fit one rule: a dot goes before a part only when
// something already stands in the result. So "A..B" without part 1 gives "B", since the empty part
// leaves nothing to separate, while without part 3 it gives "A.". Part 0 or a part past the end
// leaves the code as it is, and removing the only part leaves an empty text.
void TstEntradaCodigos::cutField_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("parte");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("ABC.M.01 sem 2") << "ABC.M.01" << 2 << "ABC.01";
    QTest::newRow("ABC.M.01 sem 1") << "ABC.M.01" << 1 << "M.01";
    QTest::newRow("ABC.M.01 sem 3") << "ABC.M.01" << 3 << "ABC.M";
    QTest::newRow("0 não muda, nem a caixa") << "abc.m" << 0 << "abc.m";
    QTest::newRow("parte além do fim") << "ABC.M" << 4 << "ABC.M";
    QTest::newRow("A..B sem 1") << "A..B" << 1 << "B";
    QTest::newRow(".X.Y sem 2") << ".X.Y" << 2 << "Y";
    QTest::newRow("A..B sem 3") << "A..B" << 3 << "A.";
    QTest::newRow("CAM12.P.AZUL sem 2") << "CAM12.P.AZUL" << 2 << "CAM12.AZUL";
    QTest::newRow(".P.AZUL sem 2") << ".P.AZUL" << 2 << "AZUL";
    QTest::newRow("sem ponto") << "CANLIL" << 1 << "";
}

void TstEntradaCodigos::cutField()
{
    QFETCH(QString, codigo);
    QFETCH(int, parte);
    QFETCH(QString, resultado);
    Entrada t;
    QString obtido;
    // Calls by name through the meta-object, so cutField must stay invokable with these argument
    // types in this order; otherwise invokeMethod returns false.
    QVERIFY(QMetaObject::invokeMethod(&t, "cutField", Q_RETURN_ARG(QString, obtido), Q_ARG(int, parte),
                                      Q_ARG(QString, codigo)));
    QCOMPARE(obtido, resultado);
}

void TstEntradaCodigos::dialogoRetirarTamanho()
{
    {
        retirartamref d;
        d.setCodigo(QStringLiteral("CAM12.P.AZUL"));
        auto *spin = filho<QSpinBox>(&d, "spinBox");
        QVERIFY(spin->isEnabled());
        // The highest choice equals the number of parts: CAM12, P and AZUL make 3.
        QCOMPARE(spin->maximum(), 3);
        QCOMPARE(filho<QLabel>(&d, "label_codOrig")->text(), QStringLiteral("CAM12.P.AZUL"));
        spin->setValue(2);
        QCOMPARE(filho<QLabel>(&d, "label_codAlterado")->text(), QStringLiteral("CAM12.AZUL"));
        // 0 stands for removing nothing, so the preview returns to the original code.
        spin->setValue(0);
        QCOMPARE(filho<QLabel>(&d, "label_codAlterado")->text(), QStringLiteral("CAM12.P.AZUL"));
        spin->setValue(1);
        QTest::mouseClick(filho<QPushButton>(&d, "pushButton_confirma"), Qt::LeftButton);
        QCOMPARE(d.getCampo(), 1);
    }
    {
        retirartamref d;
        d.setCodigo(QStringLiteral("CANLIL"));
        // With a single part there is nothing to take out; the choice is locked and confirming
        // yields 0.
        QVERIFY(!filho<QSpinBox>(&d, "spinBox")->isEnabled());
        QTest::mouseClick(filho<QPushButton>(&d, "pushButton_confirma"), Qt::LeftButton);
        QCOMPARE(d.getCampo(), 0);
    }
    {
        retirartamref d;
        // Shown first, because a dialog that was never shown is not visible either and the check
        // after cancelling would prove nothing.
        d.show();
        d.setCodigo(QStringLiteral("A.B.C"));
        filho<QSpinBox>(&d, "spinBox")->setValue(2);
        QTest::mouseClick(filho<QPushButton>(&d, "pushButton_cancela"), Qt::LeftButton);
        QVERIFY(!d.isVisible());
        // Cancelling discards the 2 set above and reports 0, the value for no change.
        QCOMPARE(d.getCampo(), 0);
    }
}

// No code is chosen here either, so the message also shows that the empty list is checked before
// the choice.
void TstEntradaCodigos::retirarSemEntradas()
{
    Entrada t;
    filtrar(t, QStringLiteral("nada disso"), 0);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_retirarTam"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Leitura de XML"});
    QCOMPARE(driver.textos(), QStringList{"Favor efetuar a leitura de Notas Fiscais!"});
}

void TstEntradaCodigos::retirarSemCodigoEscolhido()
{
    Entrada t;
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_retirarTam"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Leitura de XML"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar um código de referência"});
}

// Answers the size dialog with `parte`, then the question with `resposta`.
static void responderRetirada(ModalDriver &driver, int parte, const QString &resposta,
                              QString *exemplo = nullptr)
{
    // The lambda runs only when the dialog opens, after this function has returned, so both values
    // are captured by copy. The text exemplo points to must live until the click is over.
    driver.responderDialogo([parte, exemplo](QWidget *w) {
        if (exemplo)
            *exemplo = w->findChild<QLabel *>(QStringLiteral("label_codOrig"))->text();
        w->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(parte);
        w->findChild<QPushButton *>(QStringLiteral("pushButton_confirma"))->click();
    });
    driver.responderTexto(resposta);
}

// The picked entry only supplies the example in the dialog; the chosen part is removed from every
// listed entry. With part 2, CAN.AZ.01 becomes CAN.01, CAN.PR becomes CAN and can.vd.02 becomes
// CAN.02.
void TstEntradaCodigos::retirarNaListaFiltrada()
{
    Entrada t;
    filtrar(t, QStringLiteral("caneta"), 4);
    escolherEntrada(t, QStringLiteral("CAN.AZ.01"));
    ModalDriver driver;
    QString exemplo;
    responderRetirada(driver, 2, QStringLiteral("Sim"), &exemplo);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_retirarTam"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(exemplo, QStringLiteral("CAN.AZ.01"));
    QCOMPARE(driver.titulos(), (QStringList{"Retirar TAM do código de referência",
                                            "Retirar Tamanho de referência", "Alteração"}));
    // The first text belongs to the size dialog and is skipped; the other two are the question and
    // the result.
    QCOMPARE(driver.textos().mid(1), (QStringList{"Confirma retirar o tamanho do código de referência?",
                                                  "Códigos Alterados"}));
    QCOMPARE(codigo(1), QStringLiteral("CAN.01"));
    QCOMPARE(codigo(2), QStringLiteral("CAN"));
    QCOMPARE(codigo(7), QStringLiteral("CAN.02"));   // upper-cased
    QCOMPARE(codigo(8), QStringLiteral("CANLIL"));   // one part: kept
    // Not listed: unchanged.
    QCOMPARE(codigo(3), QStringLiteral("LAP.01"));
    QCOMPARE(codigo(5), QStringLiteral("f1"));
    QCOMPARE(codigo(6), QStringLiteral("CAN.OLD"));
    // The list shows the new codes.
    QVERIFY(textosColuna(*filho<QTableView>(&t, "tableView_entrada")->model(), 4)
                .contains(QStringLiteral("CAN.02")));
}

void TstEntradaCodigos::retirarFalhaDesfazTudo()
{
    // Only entry 7 is refused. The others could have been written, so finding 1 and 2 unchanged
    // shows that the rows are saved all together or not at all.
    GatilhosFalha gatilhos(*m_db);
    QVERIFY(gatilhos.criar(QStringLiteral("entrada"), QStringLiteral("before update"),
                           QStringLiteral("OLD.id_entrada = 7")));
    Entrada t;
    filtrar(t, QStringLiteral("caneta"), 4);
    escolherEntrada(t, QStringLiteral("CAN.PR"));
    ModalDriver driver;
    responderRetirada(driver, 2, QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_retirarTam"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Alteração"));
    QCOMPARE(driver.textos().last(), QStringLiteral("Erro na operação!!!!"));
    QCOMPARE(codigo(1), QStringLiteral("CAN.AZ.01"));
    QCOMPARE(codigo(2), QStringLiteral("CAN.PR"));
    QCOMPARE(codigo(7), QStringLiteral("can.vd.02"));
    QCOMPARE(codigo(8), QStringLiteral("CANLIL"));
}

// Removes part 2 twice: A.B.C becomes A.C, then A. Each round looks up the code just saved in the
// view, so the list must have been reloaded after the round before.
void TstEntradaCodigos::retirarDuasVezes()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from entrada where id_entrada<>7")));
    QVERIFY(m_db->exec(QStringLiteral("update entrada set cean='A.B.C' where id_entrada=7")));
    Entrada t;
    for (const QString &esperado : {QStringLiteral("A.C"), QStringLiteral("A")}) {
        escolherEntrada(t, codigo(7));
        ModalDriver driver;
        responderRetirada(driver, 2, QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        QTest::mouseClick(filho<QPushButton>(&t, "pushButton_retirarTam"), Qt::LeftButton);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(codigo(7), esperado);
    }
    // "Não" at the question changes nothing.
    escolherEntrada(t, QStringLiteral("A"));
    // Written behind the form's back after the pick: any update by the form would replace X.Y. No
    // third answer is queued, as no result message is expected after "Não".
    QVERIFY(m_db->exec(QStringLiteral("update entrada set cean='X.Y' where id_entrada=7")));
    ModalDriver driver;
    responderRetirada(driver, 1, QStringLiteral("Não"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_retirarTam"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(codigo(7), QStringLiteral("X.Y"));
}

void TstEntradaCodigos::updateItem()
{
    Entrada t;
    bool ok = false;
    QVERIFY(QMetaObject::invokeMethod(&t, "updateItem", Q_RETURN_ARG(bool, ok), Q_ARG(int, 6),
                                      Q_ARG(QString, QStringLiteral("Farinha especial")), Q_ARG(int, 1),
                                      Q_ARG(QString, QStringLiteral("CAM12.AZUL")),
                                      Q_ARG(QString, QStringLiteral("555"))));
    QVERIFY(ok);
    // concat_ws joins the columns so that one comparison covers them all. The name passed in is
    // stored both as the item's name and as its description.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', item_nome, item_descricao, id_tipo, cean,"
                                        " cbarras) from item where id_item=6")).toString(),
             QStringLiteral("Farinha especial|Farinha especial|1|255|555"));
}

void TstEntradaCodigos::updateEstoque()
{
    Entrada t;
    bool ok = false;
    QVERIFY(QMetaObject::invokeMethod(&t, "updateEstoque", Q_RETURN_ARG(bool, ok), Q_ARG(int, 7),
                                      Q_ARG(double, 4.0)));
    QVERIFY(ok);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=7")).toDouble(), 4.0);
    // The second call replaces the quantity: 2.5 is expected, not 4.0 + 2.5 = 6.5.
    QVERIFY(QMetaObject::invokeMethod(&t, "updateEstoque", Q_RETURN_ARG(bool, ok), Q_ARG(int, 7),
                                      Q_ARG(double, 2.5)));
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_preco=7")).toDouble(), 2.5);
    QVERIFY(QMetaObject::invokeMethod(&t, "updatePreco", Q_RETURN_ARG(bool, ok), Q_ARG(int, 7),
                                      Q_ARG(int, 1), Q_ARG(QString, QStringLiteral("F2")),
                                      Q_ARG(double, 19.999), Q_ARG(QString, QStringLiteral("1"))));
    QVERIFY(ok);
    // The price is kept with two decimals, so 19.999 is read back as 20.00.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', id_tamanho, id, preco, cbarraspreco)"
                                        " from preco where id_preco=7")).toString(),
             QStringLiteral("1|F2|20.00|1"));
}

void TstEntradaCodigos::rotinasFalham_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::newRow("item") << "item";
    QTest::newRow("preco") << "preco";
    QTest::newRow("estoque") << "estoque";
}

void TstEntradaCodigos::rotinasFalham()
{
    QFETCH(QString, tabela);
    GatilhosFalha gatilhos(*m_db);
    // Without a row condition, unlike in retirarFalhaDesfazTudo; each data row blocks the table
    // written by the routine it calls.
    QVERIFY(gatilhos.criar(tabela, QStringLiteral("before update")));
    Entrada t;
    // Starts as true, so a false at the end can only have come from the routine. The QVERIFY
    // around each call checks just that the routine was found and run.
    bool ok = true;
    if (tabela == QLatin1String("item")) {
        QVERIFY(QMetaObject::invokeMethod(&t, "updateItem", Q_RETURN_ARG(bool, ok), Q_ARG(int, 6),
                                          Q_ARG(QString, QStringLiteral("X")), Q_ARG(int, 1),
                                          Q_ARG(QString, QString()), Q_ARG(QString, QString())));
    } else if (tabela == QLatin1String("preco")) {
        QVERIFY(QMetaObject::invokeMethod(&t, "updatePreco", Q_RETURN_ARG(bool, ok), Q_ARG(int, 7),
                                          Q_ARG(int, 1), Q_ARG(QString, QStringLiteral("F2")),
                                          Q_ARG(double, 1.0), Q_ARG(QString, QString())));
    } else {
        QVERIFY(QMetaObject::invokeMethod(&t, "updateEstoque", Q_RETURN_ARG(bool, ok), Q_ARG(int, 7),
                                          Q_ARG(double, 4.0)));
    }
    QVERIFY(!ok);
}

// Gives this file its own main(), so it builds as a program separate from the other test.
QTEST_MAIN(TstEntradaCodigos)
#include "tst_entradacodigos.moc"
