/*
 * Exercises the stock form against a database whose stock is reloaded before each test. A row is
 * chosen by its stock id through clicarLinha(), the quantities are typed into the line edits, and
 * the update button writes them; the results are read back from the estoque and config tables, not
 * just from the widgets. IniciarTela() comes before any use of the stock table, while the alert
 * settings are already loaded and saved by the constructor. Only the colour test shows the window,
 * because it reads pixels.
 */
#include "data/configtags.h"
#include "stock/mostrarestoque.h"
#include "support/capturalog.h"
#include "support/colunamodelo.h"
#include "support/estoquefixture.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Stock levels: rows coloured by level, one row's quantities edited in
// packages, the alert's two settings.
class TstMostrarEstoque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void formulario();
    void escolhaEmEmbalagens();
    void semConsumivelFator1();
    void errosAoAtualizar_data();
    void errosAoAtualizar();
    void cores_data();
    void cores();
    void configuracoesDoAlerta();
    void filtroDeTexto();

private:
    static void clicarLinha(MostrarEstoque &t, int idEstoque);
    QString config(int tag);

    // Shared by all tests and created in initTestCase(); init() puts the data back, so the
    // connection can stay open for the whole run.
    QScopedPointer<TestDatabase> m_db;
};

void TstMostrarEstoque::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

void TstMostrarEstoque::init()
{
    QString erro;
    QVERIFY2(carregarEstoqueFicticio(&erro), qPrintable(erro));
    // Building the form can write tag 31, so both alert settings are removed here to keep one
    // test's values out of the next.
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag in (31, 32)")));
}

// Reads the stored text from the table itself, so a check sees what the form saved and not what it
// displays.
QString TstMostrarEstoque::config(int tag)
{
    return m_db->valor(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString();
}

void TstMostrarEstoque::clicarLinha(MostrarEstoque &t, int idEstoque)
{
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    // Column 0 holds the stock ids. An id that isn't listed gives -1, and the check below then
    // returns before the row is used.
    const int linha = colunaInt(*view->model(), 0).indexOf(idEstoque);
    QVERIFY(linha >= 0);
    // Emitting the signal directly needs no visible window or cell position, unlike a simulated
    // mouse click.
    emit view->clicked(view->model()->index(linha, 3));
}

void TstMostrarEstoque::formulario()
{
    MostrarEstoque t;
    t.IniciarTela(nullptr);
    QCOMPARE(t.windowTitle(), QStringLiteral("Itens Controlados"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_filtro")->placeholderText(), QStringLiteral("Código ou descrição"));
    QCOMPARE(filho<QLabel>(&t, "label_embalagem")->text(), QStringLiteral("Embalagem:"));
    QCOMPARE(filho<QCheckBox>(&t, "checkBox_telegramdiario")->text(),
             QStringLiteral("Habilitar envio de alarmes diários via Telegram"));
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    // The lists are compared in order, so this also fixes that item 2 is shown before item 1.
    QCOMPARE(colunaInt(*view->model(), 0), (QList<int>{2, 1}));
    QCOMPARE(view->model()->headerData(14, Qt::Horizontal).toString(), QStringLiteral("Embalagem"));
    QVERIFY(view->isColumnHidden(13));
    QVERIFY(!view->isColumnHidden(14));
    // Entry 0 of each combo box serves as its caption; configuracoesDoAlerta() shows that choosing
    // it for the alert type stores 0.
    QCOMPARE(filho<QComboBox>(&t, "comboBox_alrtipo")->itemText(0), QStringLiteral("Categoria"));
    QCOMPARE(filho<QComboBox>(&t, "comboBox_tamanho")->itemText(0), QStringLiteral("Tamanho"));
}

void TstMostrarEstoque::escolhaEmEmbalagens()
{
    MostrarEstoque t;
    t.IniciarTela(nullptr);
    clicarLinha(t, 2);   // flour: package 12, 24 in stock, min 5, optimum 30
    QCOMPARE(filho<QLabel>(&t, "label_item")->text(), QStringLiteral("Farinha de trigo"));
    // The fields show packages while the table keeps units: 24 / 12 = 2.00 in stock and 30 / 12 =
    // 2.50 as the optimum.
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_quant")->text(), QStringLiteral("2.00"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_qopt")->text(), QStringLiteral("2.50"));
    QCOMPARE(filho<QLabel>(&t, "label_embalagem")->text(), QStringLiteral("Embalagem: 12.00 Kg"));
    // Saving multiplies back by the package of 12: 3 becomes 36 and the minimum of 0.5 becomes 6.
    // The optimum is left alone and must return as 2.50 x 12 = 30.
    filho<QLineEdit>(&t, "lineEdit_quant")->setText(QStringLiteral("3"));
    filho<QLineEdit>(&t, "lineEdit_qmin")->setText(QStringLiteral("0.5"));
    // The first save has no answer queued, as it should raise no message; the answer added further
    // down is for the second click.
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_atualizar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', qmin, qopt, quant) from estoque"
                                        " where id_estoque=2")).toString(),
             QStringLiteral("6.000|30.000|36.000"));
    QCOMPARE(filho<QLabel>(&t, "label_item")->text(), QStringLiteral("[item]"));
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_quant")->text(), QString());
    // Saved and cleared: no row is chosen any more.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_atualizar"), Qt::LeftButton);
    QCOMPARE(driver.textos(), QStringList{"Nenhum dado selecionado"});
}

void TstMostrarEstoque::semConsumivelFator1()
{
    MostrarEstoque t;
    t.IniciarTela(nullptr);
    // This item's package is 1.00, so quantities pass through unchanged: 10 in stock reads 10.00,
    // and 2.5 typed is stored as 2.5.
    clicarLinha(t, 1);
    QCOMPARE(filho<QLineEdit>(&t, "lineEdit_quant")->text(), QStringLiteral("10.00"));
    QCOMPARE(filho<QLabel>(&t, "label_embalagem")->text(), QStringLiteral("Embalagem: 1.00 Grande"));
    filho<QLineEdit>(&t, "lineEdit_quant")->setText(QStringLiteral("2.5"));
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_atualizar"), Qt::LeftButton);
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_estoque=1")).toDouble(), 2.5);
}

void TstMostrarEstoque::errosAoAtualizar_data()
{
    // The first column is a key that errosAoAtualizar() branches on to set up the failure; the
    // second is the message expected for it.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("texto");
    QTest::newRow("vírgula") << "virgula" << "Erro na entrada de dados";
    QTest::newRow("sem linha") << "semlinha" << "Nenhum dado selecionado";
    QTest::newRow("depois de Limpar") << "limpar" << "Nenhum dado selecionado";
    QTest::newRow("recusado") << "gatilho" << "Erro na gravação de dados!";
}

void TstMostrarEstoque::errosAoAtualizar()
{
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    GatilhosFalha gatilhos(*m_db);
    // Makes the database refuse the update, so the input is valid and the error comes from the
    // write itself.
    if (caso == QLatin1String("gatilho"))
        QVERIFY(gatilhos.criar(QStringLiteral("estoque"), QStringLiteral("before update")));
    MostrarEstoque t;
    t.IniciarTela(nullptr);
    if (caso != QLatin1String("semlinha"))
        clicarLinha(t, 1);
    // A row was chosen just above, so this case proves that clearing the form also forgets the
    // row: the message is the same as when none was ever chosen.
    if (caso == QLatin1String("limpar"))
        QTest::mouseClick(filho<QPushButton>(&t, "pushButton_limpar"), Qt::LeftButton);
    // Typed after the clearing, so the field isn't blank when the button is pressed. Only the
    // comma case has a bad number; in the others 4 is valid and the refusal must have another
    // cause.
    filho<QLineEdit>(&t, "lineEdit_quant")->setText(caso == QLatin1String("virgula") ? QStringLiteral("2,5")
                                                                                    : QStringLiteral("4"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&t, "pushButton_atualizar"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Atualizar Itens"});
    QCOMPARE(driver.textos(), QStringList{texto});
    // Whatever the cause, the stock keeps the 10 it was loaded with.
    QCOMPARE(m_db->valor(QStringLiteral("select quant from estoque where id_estoque=1")).toDouble(), 10.0);
    // After bad input or a refused write the row stays chosen and can be saved again; the other
    // two cases have no row to keep.
    if (caso == QLatin1String("virgula") || caso == QLatin1String("gatilho"))
        QCOMPARE(filho<QLabel>(&t, "label_item")->text(), QStringLiteral("Pizza Calabresa"));
}

// A level has to be passed, not just reached: with minimum 2 and optimum 5, a stock of 6 is green,
// 5 is still yellow and 2 is already red. With everything at zero the stock is not above its
// minimum, so it is red.
void TstMostrarEstoque::cores_data()
{
    QTest::addColumn<double>("qmin");
    QTest::addColumn<double>("qopt");
    QTest::addColumn<double>("quant");
    QTest::addColumn<QString>("cor");
    QTest::newRow("acima da ótima") << 2.0 << 5.0 << 6.0 << "lightgreen";
    QTest::newRow("igual à ótima") << 2.0 << 5.0 << 5.0 << "yellow";
    QTest::newRow("entre mínima e ótima") << 2.0 << 5.0 << 3.0 << "yellow";
    QTest::newRow("igual à mínima") << 2.0 << 5.0 << 2.0 << "red";
    QTest::newRow("tudo zero") << 0.0 << 0.0 << 0.0 << "red";
}

void TstMostrarEstoque::cores()
{
    QFETCH(double, qmin);
    QFETCH(double, qopt);
    QFETCH(double, quant);
    QFETCH(QString, cor);
    // Done before the form loads its rows. arg() writes a double with a decimal point whatever the
    // locale, which SQL needs.
    QVERIFY(m_db->exec(QStringLiteral("update estoque set qmin=%1, qopt=%2, quant=%3 where id_estoque=1")
                           .arg(qmin).arg(qopt).arg(quant)));
    MostrarEstoque t;
    t.IniciarTela(nullptr);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    const int linha = colunaInt(*view->model(), 0).indexOf(1);
    // The viewport is grabbed, not the whole view, so that the rectangles from visualRect() fit
    // the image without an offset for the headers.
    const QImage imagem = view->viewport()->grab().toImage();
    // Two columns far apart, to show that the colour isn't limited to a single cell.
    for (int coluna : {3, 8}) {
        const QRect r = view->visualRect(view->model()->index(linha, coluna));
        // One pixel in from the corner lies on the background; the middle of the cell could hit
        // the text.
        QCOMPARE(imagem.pixelColor(r.topLeft() + QPoint(1, 1)), QColor(cor));
    }
}

void TstMostrarEstoque::configuracoesDoAlerta()
{
    QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (31, '1'), (32, '4')")));
    {
        // The inner block destroys this form before the settings are changed again, so the second
        // one starts from the new values.
        MostrarEstoque t;
        auto *caixa = filho<QCheckBox>(&t, "checkBox_telegramdiario");
        QVERIFY(caixa->isChecked());
        // The stored 1 counts as checked, and building the form has rewritten it as 2. The values
        // 2 and 0 are those of Qt::Checked and Qt::Unchecked.
        QCOMPARE(config(TagConfig::alertaEstoqueTelegram), QStringLiteral("2"));
        QCOMPARE(filho<QComboBox>(&t, "comboBox_alrtipo")->currentText(), QStringLiteral("Insumos"));
        QTest::mouseClick(caixa, Qt::LeftButton);
        QVERIFY(!caixa->isChecked());
        QCOMPARE(config(TagConfig::alertaEstoqueTelegram), QStringLiteral("0"));
        QTest::mouseClick(caixa, Qt::LeftButton);
        QCOMPARE(config(TagConfig::alertaEstoqueTelegram), QStringLiteral("2"));
        auto *tipo = filho<QComboBox>(&t, "comboBox_alrtipo");
        // The setting keeps the category's id, 3 for this one, and not its text.
        LojaTeste::ativar(tipo, tipo->findText(QStringLiteral("Bebidas")));
        QCOMPARE(config(TagConfig::tipoAlertaEstoque), QStringLiteral("3"));
        LojaTeste::ativar(tipo, 0);
        QCOMPARE(config(TagConfig::tipoAlertaEstoque), QStringLiteral("0"));
    }
    // An id that names no category selects nothing; a missing tag 31 is written "0".
    QVERIFY(m_db->exec(QStringLiteral("update config set valor='99' where tag=32")));
    QVERIFY(m_db->exec(QStringLiteral("delete from config where tag=31")));
    MostrarEstoque t;
    QCOMPARE(filho<QComboBox>(&t, "comboBox_alrtipo")->currentIndex(), -1);
    QVERIFY(!filho<QCheckBox>(&t, "checkBox_telegramdiario")->isChecked());
    QCOMPARE(config(TagConfig::alertaEstoqueTelegram), QStringLiteral("0"));
}

void TstMostrarEstoque::filtroDeTexto()
{
    MostrarEstoque t;
    t.IniciarTela(nullptr);
    auto *view = filho<QTableView>(&t, "tableView_estoque");
    // Created after the first load, so that the reads counted below come from the filter.
    CapturaLog log;
    filho<QLineEdit>(&t, "lineEdit_filtro")->setText(QStringLiteral("farinha"));
    // The filter is applied by a poll some time after the text changes, so the comparison is
    // retried while events are processed.
    QTRY_COMPARE(colunaInt(*view->model(), 0), QList<int>{2});
    // Counts the reads of the stock by the log messages that begin with LerEstoque.
    auto leituras = [&log] {
        int n = 0;
        for (const QString &m : log.mensagens())
            n += m.startsWith(QLatin1String("LerEstoque")) ? 1 : 0;
        return n;
    };
    // The base for the comparison below; at least one read must have been logged, or an unchanged
    // count would prove nothing.
    const int depois = leituras();
    QVERIFY(depois >= 1);
    // The same text: the poll reads nothing.
    t.SearchData();
    t.SearchData();
    QCOMPARE(leituras(), depois);
    // A code finds its row too.
    filho<QLineEdit>(&t, "lineEdit_filtro")->setText(QStringLiteral("10"));
    // Calling the poll directly applies the new text at once, so a plain comparison is enough
    // here.
    t.SearchData();
    QCOMPARE(colunaInt(*view->model(), 0), QList<int>{1});
}

QTEST_MAIN(TstMostrarEstoque)
#include "tst_mostrarestoque.moc"
