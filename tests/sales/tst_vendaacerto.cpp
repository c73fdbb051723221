// The settlement button of the Delivery/Retirada list and the buttons that
// choose the list's period, on the sales screen.

#include "core/globais.h"
#include "core/relogio.h"
#include "sales/venda.h"
#include "support/cardapiovenda.h"
#include "support/dialogosteste.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"
#include "support/vendateste.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// The session clock, the order times and the calendar picks are offsets from this day, but
// periodo_data spells its dates out as text ("11/03/2026"), so a new day here needs those strings
// changed too.
const QDate kHoje(2026, 3, 10);

// QDateTime without a zone means local time, so the stored second count moves with the machine's
// time zone. hora must be 0 to 23, or the QTime is invalid.
qint64 as(const QDate &dia, int hora)
{
    return QDateTime(dia, QTime(hora, 0)).toSecsSinceEpoch();
}


// Column 0 holds the order id. Gives the first matching row, or -1 if the id is not listed.
int linhaDe(const QAbstractItemModel *m, int id)
{
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toInt() == id)
            return i;
    return -1;
}

// Selects the first celulas cells of each order's row. Select adds to what is already selected, so
// cells pile up in the order of pedidos, and that order shows in the ids the settlement receives.
// On an unlisted id QVERIFY2 records the failure but returns from this helper alone; the calling
// test carries on.
void selecionar(VendaTeste *v, const QList<int> &pedidos, int celulas)
{
    QTableView *lista = filho<QTableView>(v, "tableView_buscapedido");
    lista->selectionModel()->clear();
    for (int id : pedidos) {
        const int linha = linhaDe(lista->model(), id);
        QVERIFY2(linha >= 0, qPrintable(QString::number(id)));
        for (int c = 0; c < celulas; ++c)
            lista->selectionModel()->select(lista->model()->index(linha, c),
                                            QItemSelectionModel::Select);
    }
}

// Sorted, so that comparisons check which orders are listed and not the order the model returns
// them in.
QList<int> listados(VendaTeste *v)
{
    QList<int> ids;
    for (int r = 0; r < v->modelPedidos->rowCount(); ++r)
        ids << v->modelPedidos->index(r, 0).data().toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// People and addresses are loaded once, while the orders are rewritten before every test row. A
// test changes the data first, then calls abrir(), which fills the list, then queues its dialog
// answers, and clicks last, because the dialogs open while the click is still running.
class TstVendaAcerto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acerto_data();
    void acerto();
    void listaVazia();
    void abreAcerto();
    void periodo_data();
    void periodo();

private:
    std::unique_ptr<VendaTeste> abrir();

    FixtureVenda m_venda;
    // Borrowed from m_venda and not deleted here; null until initTestCase() has run.
    TestDatabase *m_db = nullptr;
};

void TstVendaAcerto::initTestCase()
{
    QString erro;
    QVERIFY2(m_venda.iniciar(true, &erro), qPrintable(erro));
    m_db = m_venda.db();
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    // These rows last for the whole run, as init() does not clear their tables. The orders refer
    // to them: client 40, address 41 and delivery user 8, 'moto'.
    QVERIFY(m_db->exec(QStringList{
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
        " (8, 'moto', 'Moto Boy', 16, md5('x'), 1)",
        "insert into cliente (id_cliente, nome) values (40, 'Ana Lima')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro) values"
        " (41, 40, 'Rua X', '12', 'Centro')",
        "insert into config (tag, valor) values (63, 'CEPNOVO')", "delete from defmesa"}));
}

// Every arg() call fills the lowest marker left, wherever it occurs: the first puts today 11:00
// into four orders, the next two put tomorrow and yesterday 10:00 into 1008 and 1009.
void TstVendaAcerto::init()
{
    // 1002 and 1007 this cashier's, 1004 another's, 1005 scheduled; 1008
    // tomorrow and 1009 yesterday.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from formapagto", "delete from transferencia",
        "delete from cart",
        QStringLiteral(
            "insert into pedido (id_pedido, status, pagamento, id_cliente, id_endereco,"
            " user_entrada, user_caixa, id_caixa, user_entrega, id_entrega, total, horario)"
            " values (1002, 8, 1, 40, 41, 'caio', 'caio', 3, 'moto', 8, 70, %1),"
            " (1004, 1, 1, 40, 41, 'caio', 'bia', 2, '', 0, 30, %1),"
            " (1005, 1024, 1, 40, 41, 'caio', 'caio', 3, '', 0, 40, %1),"
            " (1007, 1, 1, 40, 41, 'caio', 'caio', 3, '', 0, 20, %1),"
            " (1008, 1, 1, 40, 41, 'caio', 'caio', 3, '', 0, 20, %2),"
            " (1009, 1, 1, 40, 41, 'caio', 'caio', 3, '', 0, 20, %3)")
            .arg(as(kHoje, 11))
            .arg(as(kHoje.addDays(1), 10))
            .arg(as(kHoje.addDays(-1), 10)),
        "insert into formapagto (id_pedido, valor, troco, modopagto) values (1002, 70, 100, 1)"}));
    // The clock stands at 13:07 on kHoje, after today's orders at 11:00 and before 1008.
    m_venda.sessao(QDateTime(kHoje, QTime(13, 7)));
    gNomeUsuario = QStringLiteral("Caio Caixa");
    gIfoodToken.clear();
}

void TstVendaAcerto::cleanup()
{
    m_venda.limpar();
}

// Clicking the search button loads the list, so rows a test wants to see, or to be gone, must be
// written before this call.
std::unique_ptr<VendaTeste> TstVendaAcerto::abrir()
{
    auto v = m_venda.tela();
    v->acertoReal = false;   // the settlement runs only where a test asks for it
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_buscapedido"), Qt::LeftButton);
    return v;
}

void TstVendaAcerto::acerto_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QList<int>>("pedidos");
    QTest::addColumn<int>("celulas");
    QTest::addColumn<QStringList>("mensagens");
    // One inner list per settlement run, holding the ids it was given. An empty outer list
    // therefore means the settlement did not run, and {{1002}} means it ran once with one order.
    QTest::addColumn<QList<QVariantList>>("acertos");

    const QString alguns = QStringLiteral("Alguns pedidos selecionados não podem ser finalizados,\n"
                                          "pois não tem caixa responsável");
    // Differs from the other text in its first words and also in its closing full stop; the
    // comparison is exact.
    const QString nenhum = QStringLiteral("Os pedidos selecionados não podem ser finalizados,\n"
                                          "pois não tem caixa responsável.");
    QTest::newRow("gerente") << 2 << QList<int>{1002} << 1
                             << QStringList{"Você não tem permissão!"} << QList<QVariantList>{};
    QTest::newRow("sem seleção") << 4 << QList<int>{} << 1
                                 << QStringList{"Nenhum pedido Selecionado"}
                                 << QList<QVariantList>{};
    QTest::newRow("só recusados") << 4 << QList<int>{1004, 1005} << 1 << QStringList{nenhum}
                                  << QList<QVariantList>{};
    // 1004 belongs to cashier 'bia' and 1005 has the scheduled status 1024, so both drop out with
    // one warning, and the settlement still runs with 1002.
    QTest::newRow("próprio, de outro caixa e agendado")
        << 4 << QList<int>{1004, 1002, 1005} << 1 << QStringList{alguns}
        << QList<QVariantList>{{1002}};
    // A role that holds CAIXA passes; several cells of a row give its id once.
    QTest::newRow("admin e caixa, três células") << 5 << QList<int>{1007, 1002} << 3
                                                 << QStringList{}
                                                 << QList<QVariantList>{{1007, 1002}};
}

void TstVendaAcerto::acerto()
{
    QFETCH(int, tipo);
    QFETCH(QList<int>, pedidos);
    QFETCH(int, celulas);
    QFETCH(QStringList, mensagens);
    QFETCH(QList<QVariantList>, acertos);
    auto v = abrir();
    // Set after the screen is open, so this type is the one in force when the button is clicked.
    gTipoUsuario = tipo;
    selecionar(v.get(), pedidos, celulas);
    ModalDriver driver;
    // One Ok for each expected message, queued before the click that opens them.
    for (int i = 0; i < mensagens.size(); ++i)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_acertopedido"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Each box carries the same title, so the expected list is just as long as the messages, and
    // empty when none is expected.
    QStringList titulos;
    for (int i = 0; i < mensagens.size(); ++i)
        titulos << QStringLiteral("Seleção");
    QCOMPARE(driver.titulos(), titulos);
    QCOMPARE(driver.textos(), mensagens);
    QCOMPARE(v->acertos, acertos);
}

// An empty list has its own message, apart from the "Nenhum pedido Selecionado" of a filled list
// without a selection. The orders go before abrir(), since its click loads the list.
void TstVendaAcerto::listaVazia()
{
    QVERIFY(m_db->exec(QStringLiteral("delete from pedido")));
    auto v = abrir();
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_acertopedido"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), QStringList{"Nenhum pedido para selecionar"});
    QVERIFY(v->acertos.isEmpty());
}

void TstVendaAcerto::abreAcerto()
{
    auto v = abrir();
    v->acertoReal = true;
    selecionar(v.get(), {1002}, 1);
    // Declared before the driver, which holds a lambda with a reference to it, so it outlives the
    // driver.
    QStringList visto;
    ModalDriver driver;
    driver.responderDialogo([&visto](QWidget *w) {
        visto << w->metaObject()->className() << w->windowTitle();
        auto *t = w->findChild<QTableWidget *>(QStringLiteral("tableWidget_lista"));
        // Without the table the loop ends at once, and the comparison below fails instead of a
        // null pointer being read.
        for (int r = 0; t && r < t->rowCount(); ++r)
            visto << t->item(r, 0)->text() + QLatin1Char(' ') + t->item(r, 1)->text();
        // Ends the dialog, so that the click that opened it can return.
        w->close();
    });
    QTest::mouseClick(filho<QPushButton>(v.get(), "pushButton_acertopedido"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(visto, (QStringList{"AcertoPedido", "Acerto de Pedidos", "1002 70"}));
}

void TstVendaAcerto::periodo_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QDate>("escolhida");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("textoBotao");
    QTest::addColumn<QList<int>>("listados");

    // The list opens on a period from the 10th that takes in the 11th. Picking the 15th as start
    // lies past the end, so after the message the start becomes the 11th and 1008 alone remains.
    QTest::newRow("início depois do fim")
        << "pushButton_inicio" << kHoje.addDays(5)
        << QStringList{"Data início", "Data de início maior que a final!"}
        << "Início: 11/03/2026" << QList<int>{1008};
    QTest::newRow("início na véspera") << "pushButton_inicio" << kHoje.addDays(-1)
                                       << QStringList{} << "Início: 09/03/2026"
                                       << QList<int>{1002, 1004, 1005, 1007, 1008, 1009};
    // Picking the 7th as end lies before the start, so the end becomes the 10th and tomorrow's
    // 1008 drops out.
    QTest::newRow("final antes do início")
        << "pushButton_inicio_2" << kHoje.addDays(-3)
        << QStringList{"Data final", "Data final menor que a inicial!"}
        << "Final: 10/03/2026" << QList<int>{1002, 1004, 1005, 1007};
}

void TstVendaAcerto::periodo()
{
    QFETCH(QString, botao);
    QFETCH(QDate, escolhida);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, textoBotao);
    QFETCH(QList<int>, listados);
    auto v = abrir();
    // The fetched variable hides the function of the same name, hence the "::". This first check
    // fixes the starting period: yesterday's 1009 is not in it.
    QCOMPARE(::listados(v.get()), (QList<int>{1002, 1004, 1005, 1007, 1008}));
    ModalDriver driver;
    // Answers are queued in the order the dialogs appear: the calendar, then the message about the
    // date.
    responderCalendario(driver, escolhida);
    if (!mensagens.isEmpty())
        driver.responder(QMessageBox::Ok);
    auto *b = v->findChild<QPushButton *>(botao);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QStringList vistas;
    // Entries without text are skipped, which leaves title and text pairs to compare with
    // mensagens.
    for (const ModalDriver::Registro &r : driver.registros())
        if (!r.texto.isEmpty())
            vistas << r.titulo << r.texto;
    QCOMPARE(vistas, mensagens);
    QCOMPARE(b->text(), textoBotao);
    QCOMPARE(::listados(v.get()), listados);
}

QTEST_MAIN(TstVendaAcerto)
#include "tst_vendaacerto.moc"
