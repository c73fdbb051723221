// An item put into the cart of the sales screen while the network between
// station and server (the tests' relay) loses the answers: a line whose
// commit's answer was lost may be in the cart, so the cart is read again once
// the server answers and shown as it is, with no word of a failure; a line
// that really was not saved is still told as such.

#include "data/conexao.h"
#include "orders/vendacodbarras.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));
const int kVoltaMs = 20000;
// Long enough for the station's checker to count the server gone (about 3 s)
// while the statement waits for its answer.
const int kRetencaoMs = 8000;
// A COMMIT this late on its way finds its session ended.
const int kAtrasoMs = 9000;

} // namespace

class TstVendaCarrinhoIncerto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void itemComRespostaPerdida_data();
    void itemComRespostaPerdida();
    void codigoDeBarras_data();
    void codigoDeBarras();

private:
    // Lines in the cart as the server has them, read past the relay.
    int linhasNoServidor();
    QString codigoRefrigerante();

    FixtureVenda m_venda;
    TestDatabase *m_db = nullptr;
    std::unique_ptr<ReleServidor> m_rele;
    QString m_direta;
};

void TstVendaCarrinhoIncerto::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    m_direta = m_db->abrirOutraConexao(QStringLiteral("direta"));
    QVERIFY(!m_direta.isEmpty());
    m_rele.reset(new ReleServidor);
    QVERIFY(m_rele->ok());
    QVERIFY2(Conexao::abrirPadrao(m_rele->parametros(m_db->parametros()), &erro),
             qPrintable(erro));
}

void TstVendaCarrinhoIncerto::cleanupTestCase()
{
    Conexao::abrirPadrao(m_db->parametros());
}

void TstVendaCarrinhoIncerto::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QVERIFY(m_db->exec("delete from cart"));
    m_venda.sessao(kAgora);
}

void TstVendaCarrinhoIncerto::cleanup()
{
    m_venda.limpar();
}

int TstVendaCarrinhoIncerto::linhasNoServidor()
{
    QSqlQuery q(QSqlDatabase::database(m_direta));
    return q.exec("select count(*) from cart") && q.next() ? q.value(0).toInt() : -1;
}

void TstVendaCarrinhoIncerto::itemComRespostaPerdida_data()
{
    QTest::addColumn<QByteArray>("gatilho");   // the statement whose answers are held
    QTest::addColumn<int>("linhas");           // in the cart once the server answers
    QTest::addColumn<bool>("atrasar");         // the statement itself held on its way
    // The commit ran on the server; only its answer was lost.
    QTest::newRow("resposta do COMMIT perdida") << QByteArray("COMMIT") << 1 << false;
    // The insert's answer lost inside the transaction: the server undoes it.
    QTest::newRow("resposta do INSERT perdida")
        << QByteArray("insert into cart (id_usuario,id_cliente") << 0 << false;
    // The COMMIT reaches the server 9 s late: its session is ended before.
    QTest::newRow("COMMIT atrasado 9 s") << QByteArray("COMMIT") << 0 << true;
}

// A soft drink is put into the cart through the add-ons window; once the
// statement passes, the answers stall and the station counts the server gone
// (or the COMMIT itself reaches the server 9 s late, the checker's flow
// passing meanwhile). Once it answers, the screen shows the cart the server
// has; the cashier was told of a failure only when the line is not there, and
// the server never keeps it later: put in again, it is in the cart once.
void TstVendaCarrinhoIncerto::itemComRespostaPerdida()
{
    QFETCH(QByteArray, gatilho);
    QFETCH(int, linhas);
    QFETCH(bool, atrasar);

    auto v = m_venda.tela();
    v->timer.stop();
    v->show();
    auto *secoes = filho<QComboBox>(v.get(), "comboBox_menu_2");
    LojaTeste::ativar(secoes, secoes->findText("Bebidas"));
    const int vistos = m_rele->gatilhos();

    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        QCOMPARE(QString(w->metaObject()->className()), QString("InserirExtras"));
        // After this answer returns, so that the driver meets the box that may follow.
        QTimer::singleShot(0, w, [&, w] {
            if (atrasar)
                m_rele->atrasarAoVer(gatilho, kAtrasoMs);
            else
                m_rele->segurarAoVer(gatilho, kRetencaoMs);
            LojaTeste::confirmarItem()(w);
        });
    });
    if (linhas == 0)
        driver.responder(QMessageBox::Ok);
    QVERIFY(LojaTeste::duploCliqueId(filho<QTableView>(v.get(), "tableView_cardapio_2"), 5));
    const int atrasos = m_rele->atrasos();
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QCOMPARE(m_rele->gatilhos(), vistos + (atrasar ? 0 : 1));
    if (linhas == 1) {
        // Kept, though the station has no answer: it waits to read the cart again.
        QVERIFY(v->carrinhoPendente());
        QCOMPARE(linhasNoServidor(), 1);
    }

    QTRY_VERIFY_WITH_TIMEOUT(!v->carrinhoPendente(), kVoltaMs + kRetencaoMs);
    QTRY_COMPARE_WITH_TIMEOUT(linhasNoServidor(), linhas, kVoltaMs);
    QCOMPARE(m_db->contar("cart"), linhas);
    QCOMPARE(filho<QTableWidget>(v.get(), "tableWidget_carrinho_2")->rowCount(), linhas);
    QCOMPARE(textoDe(v.get(), "label_valor_2"), linhas == 1 ? QString("6.00") : QString("0.00"));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QStringList caixas;
    for (const ModalDriver::Registro &r : driver.registros())
        if (r.classe == QLatin1String("QMessageBox"))
            caixas << r.titulo + QLatin1Char('|') + r.texto;
    if (linhas == 1) {
        QCOMPARE(caixas, QStringList());
    } else {
        QCOMPARE(caixas.size(), 1);
        QVERIFY2(caixas.at(0).startsWith(QStringLiteral("Inserir Item|Erro na gravação de dados"))
                     && caixas.at(0).contains(QStringLiteral("não foi gravada")),
                 qPrintable(caixas.at(0)));
    }
    if (!atrasar)
        return;

    // The late COMMIT reaches the server: nothing more is kept. Put in
    // again, the drink is in the cart once.
    QTRY_VERIFY_WITH_TIMEOUT(m_rele->atrasos() > atrasos, kAtrasoMs + kVoltaMs);
    QCOMPARE(linhasNoServidor(), 0);
    ModalDriver outra;
    outra.responderDialogo(LojaTeste::confirmarItem());
    QVERIFY(LojaTeste::duploCliqueId(filho<QTableView>(v.get(), "tableView_cardapio_2"), 5));
    QVERIFY2(outra.aguardar(kVoltaMs), qPrintable(outra.relatorio()));
    QCOMPARE(linhasNoServidor(), 1);
    QCOMPARE(filho<QTableWidget>(v.get(), "tableWidget_carrinho_2")->rowCount(), 1);
    QVERIFY2(outra.ok(), qPrintable(outra.relatorio()));
}

// price code of the soft drink (entry 5, 6.00), 6.000 in thousandths: one unit.
QString TstVendaCarrinhoIncerto::codigoRefrigerante()
{
    const int codigo = m_db->valor("select preco.id from cardapio join preco"
                                   " on preco.id_preco=cardapio.id_preco where id_cardapio=5")
                           .toInt();
    return QStringLiteral("2%1006000").arg(codigo, 5, 10, QLatin1Char('0'));
}

void TstVendaCarrinhoIncerto::codigoDeBarras_data()
{
    QTest::addColumn<bool>("atrasar");   // the COMMIT held on its way, else its answers
    QTest::addColumn<int>("linhas");     // in the cart once the late bytes passed
    QTest::newRow("COMMIT atrasado 9 s") << true << 0;
    QTest::newRow("resposta do COMMIT retida") << false << 1;
}

// The barcode window's line with its COMMIT late on its way (its session is
// ended before it lands: said not saved, and the server keeps nothing), or
// with its answers stalled (the commit ran: checked once the server answers,
// and shown with no word of a failure). Read again, the code makes one line.
void TstVendaCarrinhoIncerto::codigoDeBarras()
{
    QFETCH(bool, atrasar);
    QFETCH(int, linhas);
    const QString codigo = codigoRefrigerante();

    VendaCodBarras tela;
    tela.show();
    auto ler = [&] {
        filho<QLineEdit>(&tela, "lineEdit_codbarras")->setText(codigo);
        QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_ok"), Qt::LeftButton);
    };
    ModalDriver driver;
    if (linhas == 0)
        driver.responder(QMessageBox::Ok);
    const int atrasos = m_rele->atrasos();
    if (atrasar)
        m_rele->atrasarAoVer("COMMIT", kAtrasoMs);
    else
        m_rele->segurarAoVer("COMMIT", kRetencaoMs);
    ler();
    QTRY_VERIFY_WITH_TIMEOUT(!tela.verificando(), kVoltaMs + kRetencaoMs);
    if (atrasar)
        QTRY_VERIFY_WITH_TIMEOUT(m_rele->atrasos() > atrasos, kAtrasoMs + kVoltaMs);
    QTRY_VERIFY_WITH_TIMEOUT(Conexao::responde(), kVoltaMs);
    QCOMPARE(linhasNoServidor(), linhas);
    QCOMPARE(filho<QTableView>(&tela, "tableView_cart")->model()->rowCount(), linhas);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (linhas == 0) {
        QCOMPARE(driver.titulos(), QStringList{"Código de Barras"});
        QVERIFY2(driver.textos().value(0).contains(QStringLiteral("não foi gravada")),
                 qPrintable(driver.textos().value(0)));
        ler();
    } else {
        QCOMPARE(driver.titulos(), QStringList());
    }
    QCOMPARE(linhasNoServidor(), 1);
    QCOMPARE(filho<QTableView>(&tela, "tableView_cart")->model()->rowCount(), 1);
}

QTEST_MAIN(TstVendaCarrinhoIncerto)
#include "tst_vendacarrinhoincerto.moc"
