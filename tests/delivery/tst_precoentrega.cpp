/*
 * Drives the delivery price screen through its widgets and checks what comes of it both in the
 * list on screen and in the table entrega. The database and its streets are set up once for the
 * run, while the delivery rows are loaded before every test, so the prices one test records don't
 * reach the next. Widgets are reached by object name and neighbourhoods by model column 3, so a
 * change to either in the screen has to be followed here.
 */
#include "delivery/precoentrega.h"
#include "support/entregafixture.h"
#include "support/estacaoteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Sorted, so the comparisons hold whatever order the list shows its rows in.
QStringList bairros(QTableView *view)
{
    QStringList l;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        l << view->model()->index(i, 3).data().toString();
    l.sort();
    return l;
}

// Exact match, first row found; -1 when the neighbourhood isn't listed, which would give the
// caller an invalid index.
int linhaDe(QTableView *view, const QString &bairro)
{
    for (int i = 0; i < view->model()->rowCount(); ++i)
        if (view->model()->index(i, 3).data().toString() == bairro)
            return i;
    return -1;
}

} // namespace

class TstPrecoEntrega : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void listaEProcura();
    void gravar_data();
    void gravar();
    void gravarSemBairro();
    void conexaoDaSessao();
    void semConexaoAbreAPropria();

private:
    std::unique_ptr<TestDatabase> db;
};

void TstPrecoEntrega::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstPrecoEntrega::init()
{
    QString erro;
    // Qt Test runs this before each data row too: all four rows of gravar start from the same
    // prices, and gravarSemBairro can count on 7.0 for 7001.
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
}

void TstPrecoEntrega::listaEProcura()
{
    PrecoEntrega tela;
    tela.show();
    auto *lista = filho<QTableView>(&tela, "tableView_entrega");
    // Switched-off neighbourhoods too.
    QCOMPARE(bairros(lista), (QStringList{"Alto da Colina", "Centro", "Jardim das Flores"}));
    QCOMPARE(lista->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    QCOMPARE(lista->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Taxa Extra (R$)"));
    // Hidden columns still count in the model, so indexes 3, 5 and 7 don't shift.
    QVERIFY(lista->isColumnHidden(0) && lista->isColumnHidden(2) && !lista->isColumnHidden(3));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(lista->itemDelegateForColumn(5)));
    // A piece from the middle of the name, so a search by prefix alone would fail here.
    filho<QLineEdit>(&tela, "lineEdit_procurabairro")->setText(QStringLiteral("das Flo"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_procurar"), Qt::LeftButton);
    QCOMPARE(bairros(lista), QStringList{"Jardim das Flores"});
}

void TstPrecoEntrega::gravar_data()
{
    // Typed into the masked fields ("000.00", "00", "000.00").
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("com centavos") << "7.50" << "10" << "1.00" << "7.50|10.00|1.00";
    QTest::newRow("sem centavos") << "5" << "3" << "12" << "5.00|3.00|12.00";
    // The typed point jumps to the decimals of the mask: ".5" is recorded as 0.50 and ".05" as
    // 0.05. Blank fields count as zero.
    QTest::newRow("só centavos") << ".5" << "" << ".05" << "0.50|0.00|0.05";
    QTest::newRow("vazios") << "" << "" << "" << "0.00|0.00|0.00";
}

void TstPrecoEntrega::gravar()
{
    QFETCH(QString, valor);
    QFETCH(QString, percentual);
    QFETCH(QString, extra);
    QFETCH(QString, gravado);
    PrecoEntrega tela;
    tela.show();
    auto *lista = filho<QTableView>(&tela, "tableView_entrega");
    const int linha = linhaDe(lista, QStringLiteral("Centro"));
    // Emits the view's signal directly, without depending on which click or key activates a row on
    // the platform. The labels checked next show that the choice arrived.
    QMetaObject::invokeMethod(lista, "activated", Q_ARG(QModelIndex, lista->model()->index(linha, 3)));
    QCOMPARE(filho<QLabel>(&tela, "label_bairro")->text(), QStringLiteral("Centro"));
    QCOMPARE(filho<QLabel>(&tela, "label_cidade")->text(), QStringLiteral("Vila Fictícia"));
    auto digitar = [&tela](const char *nome, const QString &texto) {
        auto *e = filho<QLineEdit>(&tela, nome);
        e->selectAll();
        e->del();
        // A masked field takes keys from the cursor on, so typing has to start at its first
        // position.
        e->setCursorPosition(0);
        QTest::keyClicks(e, texto);
    };
    digitar("lineEdit_valor", valor);
    digitar("lineEdit_percentual", percentual);
    digitar("lineEdit_extra", extra);
    // The list comes back with the text now in the search box.
    filho<QLineEdit>(&tela, "lineEdit_procurabairro")->setText(QStringLiteral("Cent"));
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_gravar"), Qt::LeftButton);
    QCOMPARE(db->valor(QStringLiteral("select concat_ws('|', valor, percentual, extra) from entrega"
                                      " where bai_nu_sequencial=7001")).toString(),
             gravado);
    // Another neighbourhood's price stays at 9.0: only the chosen one is written.
    QCOMPARE(db->valor(QStringLiteral("select valor from entrega where bai_nu_sequencial=7003")).toDouble(), 9.0);
    // Recording also clears the choice.
    QCOMPARE(filho<QLabel>(&tela, "label_bairro")->text(), QString());
    QCOMPARE(bairros(lista), QStringList{"Centro"});
}

void TstPrecoEntrega::gravarSemBairro()
{
    PrecoEntrega tela;
    tela.show();
    ModalDriver driver;
    // Set before the click, because the message box holds the click until it is answered.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_gravar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Inserir Valor de Entrega")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Bairro não selecionado!")});
    QCOMPARE(db->valor(QStringLiteral("select valor from entrega where bai_nu_sequencial=7001")).toDouble(), 7.0);
}

// The session's connection stays as it was.
void TstPrecoEntrega::conexaoDaSessao()
{
    QSqlQuery antes;
    // Prepared before the screen exists and executed after it is destroyed, so closing or
    // replacing the connection in between would make exec fail.
    QVERIFY(antes.prepare(QStringLiteral("select count(*) from entrega")));
    {
        PrecoEntrega tela;
        tela.show();
    }
    QVERIFY(antes.exec());
    QVERIFY(antes.next());
    QCOMPARE(antes.value(0).toInt(), 3);
}

// Without a session, the station's own connection from "config.conf".
void TstPrecoEntrega::semConexaoAbreAPropria()
{
    EstacaoTeste estacao(*db);
    QVERIFY(estacao.ok());
    // Closed before the screen is built, so that it finds no open connection; the default one must
    // be open again afterwards.
    QSqlDatabase::database().close();
    PrecoEntrega tela;
    tela.show();
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(filho<QTableView>(&tela, "tableView_entrega")->model()->rowCount(), 3);
}

QTEST_MAIN(TstPrecoEntrega)
#include "tst_precoentrega.moc"
