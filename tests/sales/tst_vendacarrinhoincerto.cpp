// An item put into the cart of the sales screen while the network between
// station and server (the tests' relay) loses the answers: a line whose
// commit's answer was lost may be in the cart, so the cart is read again once
// the server answers and shown as it is, with no word of a failure; a line
// that really was not saved is still told as such.

#include "data/conexao.h"
#include "sales/venda.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/modaldriver.h"
#include "support/releservidor.h"
#include "support/testdatabase.h"
#include "support/vendateste.h"

#include <QComboBox>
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

private:
    // Lines in the cart as the server has them, read past the relay.
    int linhasNoServidor();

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
    // The commit ran on the server; only its answer was lost.
    QTest::newRow("resposta do COMMIT perdida") << QByteArray("COMMIT") << 1;
    // The insert's answer lost inside the transaction: the server undoes it.
    QTest::newRow("resposta do INSERT perdida")
        << QByteArray("insert into cart (id_usuario,id_cliente") << 0;
}

// A soft drink is put into the cart through the add-ons window; once the
// statement passes, the answers stall and the station counts the server gone.
// Once it answers, the screen shows the cart the server has; the cashier was
// told of a failure only when the line is not there.
void TstVendaCarrinhoIncerto::itemComRespostaPerdida()
{
    QFETCH(QByteArray, gatilho);
    QFETCH(int, linhas);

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
            m_rele->segurarAoVer(gatilho, kRetencaoMs);
            LojaTeste::confirmarItem()(w);
        });
    });
    if (linhas == 0)
        driver.responder(QMessageBox::Ok);
    QVERIFY(LojaTeste::duploCliqueId(filho<QTableView>(v.get(), "tableView_cardapio_2"), 5));
    QVERIFY2(driver.aguardar(kVoltaMs), qPrintable(driver.relatorio()));
    QCOMPARE(m_rele->gatilhos(), vistos + 1);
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
}

QTEST_MAIN(TstVendaCarrinhoIncerto)
#include "tst_vendacarrinhoincerto.moc"
