/*
 * Tests the window that searches for a customer and hands back a customer id and an address id.
 * Each test inserts its rows, opens the window, searches by name and clicks the result, which
 * fills the labels, the addresses and the latest orders. Confirming closes the window and keeps
 * both ids, while cancelling or clearing sets them to 0. The rows have to exist before the search
 * or the constructor reads them. Addresses are listed only if their neighbourhood has a fee row,
 * so the tests use 7001 for a listed address and 7999 for one left out.
 */
#include "core/globais.h"
#include "customers/procurarcliente.h"
#include "support/cardapiofixture.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/ordemnaforma.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Mouse events of an item view go to its viewport, and visualRect is given in viewport
// coordinates, so both must be used together. The cell has to be visible to be hit.
void clicar(QAbstractItemView *view, int linha, int coluna = 0)
{
    const QModelIndex idx = view->model()->index(linha, coluna);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(idx).center());
}

} // namespace

class TstProcurarCliente : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void limiteEProcuraVazia();
    void umEnderecoFecha();
    void cancelarZera();
    void semEnderecoNaoFecha();
    void construtorComIds();
    void pedidosEDetalhe();
    void limparDados();
    void novoPeloSeletor();
    void disposicao();

private:
    // With the default ids of 0 the window opens with no customer chosen.
    std::unique_ptr<ProcurarCliente> abrir(int idCliente = 0, int idEndereco = 0);
    void procurar(ProcurarCliente *tela, const QString &texto);
    int cliente(const QString &nome);
    int endereco(int idCliente, int bairro);
    int pedido(int idCliente, double total);

    std::unique_ptr<TestDatabase> db;
};

void TstProcurarCliente::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
}

void TstProcurarCliente::init()
{
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // Charges by neighbourhood, the setting under which an address without a fee row is left out
    // of the list.
    QVERIFY(definirTaxaPorBairro(true));
    // The deletes come after the fixtures, so each test starts without customers, addresses or
    // orders, whatever was loaded before. Rows that carry a customer id go first.
    QVERIFY(db->exec({QStringLiteral("delete from pedido"), QStringLiteral("delete from endereco"),
                      QStringLiteral("delete from cliente")}));
}

std::unique_ptr<ProcurarCliente> TstProcurarCliente::abrir(int idCliente, int idEndereco)
{
    auto tela = std::make_unique<ProcurarCliente>(nullptr, idCliente, idEndereco, nullptr);
    tela->show();
    return tela;
}

// setText replaces the text of an earlier search, so it can be called again on the same window. If
// the search is expected to open a message box, its answer must be queued beforehand.
void TstProcurarCliente::procurar(ProcurarCliente *tela, const QString &texto)
{
    filho<QLineEdit>(tela, "lineEdit_procurarcliente")->setText(texto);
    QTest::mouseClick(filho<QPushButton>(tela, "pushButton_procurarcliente"), Qt::LeftButton);
}

// Returns the new id, or 0 if the insert fails. Name aside, the customers made here are alike,
// with the same two phone numbers.
int TstProcurarCliente::cliente(const QString &nome)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cliente (nome, fone, celular) values (:n, '(11)3333-4444', '(11)9.8888-7777')"));
    q.bindValue(QStringLiteral(":n"), nome);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// The addresses differ only in customer and neighbourhood id; street, number and the name "Centro"
// stay the same. Returns 0 if the insert fails; otherwise the highest id, which is the row just
// added.
int TstProcurarCliente::endereco(int idCliente, int bairro)
{
    if (!db->exec(QStringLiteral("insert into endereco (id_cliente, rua, numero, bairro, cep, cidade, estado,"
                                 " bai_nu_sequencial, log_nu_sequencial) values (%1, 'Rua das Acácias', '10',"
                                 " 'Centro', '19990001', 'Vila Fictícia', 'SP', %2, 5001)").arg(idCliente).arg(bairro)))
        return 0;
    return db->valor(QStringLiteral("select max(id_endereco) from endereco")).toInt();
}

// The orders share one horario, so the time cannot decide which of them is listed first.
int TstProcurarCliente::pedido(int idCliente, double total)
{
    if (!db->exec(QStringLiteral("insert into pedido (id_cliente, total, horario, status) values (%1, %2, 1700000000, 32)")
                      .arg(idCliente).arg(total)))
        return 0;
    return db->valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
}

void TstProcurarCliente::limiteEProcuraVazia()
{
    // seq_1_to_60 is a MariaDB sequence table; the names run from CLIENTE 1 to CLIENTE 60, and all
    // of them match the search below.
    QVERIFY(db->exec(QStringLiteral("insert into cliente (nome, fone, celular) select concat('CLIENTE ', seq), '', ''"
                                    " from seq_1_to_60")));
    auto tela = abrir();
    QCOMPARE(tela->windowTitle(), QStringLiteral("Procurar Cliente"));
    procurar(tela.get(), QStringLiteral("CLIENTE"));
    auto *lista = filho<QListView>(tela.get(), "listView_procurarcliente");
    // Ten of the 60 matches are cut off.
    QCOMPARE(lista->model()->rowCount(), 50);

    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    procurar(tela.get(), QStringLiteral("NINGUEM"));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Procura de Cliente")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Cliente não cadastrado!")});
    // The failed search also empties the list, so the 50 earlier results can no longer be clicked.
    QCOMPARE(lista->model()->rowCount(), 0);
}

void TstProcurarCliente::umEnderecoFecha()
{
    const int maria = cliente(QStringLiteral("MARIA SILVA"));
    const int end = endereco(maria, 7001);
    endereco(maria, 7999);   // a neighbourhood without a fee row is not listed
    auto tela = abrir();
    procurar(tela.get(), QStringLiteral("MARIA"));
    // One click on the name is enough: with a single address listed, the window takes that address
    // by itself, as the labels and the returned id show.
    clicar(filho<QListView>(tela.get(), "listView_procurarcliente"), 0);
    QCOMPARE(filho<QLabel>(tela.get(), "label_nomecliente")->text(), QStringLiteral("MARIA SILVA"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_celularcliente")->text(), QStringLiteral("(11)9.8888-7777"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_ruacliente")->text(), QStringLiteral("Rua das Acácias, 10"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_bairrocliente")->text(), QStringLiteral("Centro"));
    auto *enderecos = filho<QTableView>(tela.get(), "tableView_endereco");
    QCOMPARE(enderecos->model()->rowCount(), 1);
    QCOMPARE(enderecos->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Rua"));
    QVERIFY(enderecos->isColumnHidden(0) && enderecos->isColumnHidden(12) && !enderecos->isColumnHidden(13));
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_cadastrocliente_2"), Qt::LeftButton);
    // Waits for the window to close, retrying while events are processed, before the ids are read
    // from the hidden window.
    QTRY_VERIFY(!tela->isVisible());
    QCOMPARE(tela->getIdCliente(), maria);
    QCOMPARE(tela->getIdEndereco(), end);
}

void TstProcurarCliente::cancelarZera()
{
    const int maria = cliente(QStringLiteral("MARIA SILVA"));
    endereco(maria, 7001);
    auto tela = abrir();
    procurar(tela.get(), QStringLiteral("MARIA"));
    clicar(filho<QListView>(tela.get(), "listView_procurarcliente"), 0);
    // Makes sure an address had been chosen, so that the 0 below is the work of the cancel button
    // and not the starting value.
    QVERIFY(tela->getIdEndereco() != 0);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_cancelar"), Qt::LeftButton);
    QTRY_VERIFY(!tela->isVisible());
    QCOMPARE(tela->getIdCliente(), 0);
    QCOMPARE(tela->getIdEndereco(), 0);
}

void TstProcurarCliente::semEnderecoNaoFecha()
{
    const int maria = cliente(QStringLiteral("MARIA SILVA"));
    // The customer has an address, but its neighbourhood has no fee row, so for this window there
    // is nothing to choose.
    endereco(maria, 7999);
    auto tela = abrir();
    procurar(tela.get(), QStringLiteral("MARIA"));
    clicar(filho<QListView>(tela.get(), "listView_procurarcliente"), 0);
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_endereco")->model()->rowCount(), 0);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_cadastrocliente_2"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Seleção")});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Favor selecionar endereço!")});
    // After the warning the window stays open, so the user can still pick another customer.
    QVERIFY(tela->isVisible());
}

void TstProcurarCliente::construtorComIds()
{
    const int maria = cliente(QStringLiteral("MARIA SILVA"));
    endereco(maria, 7001);
    // The newer of two addresses with identical text. The labels cannot tell them apart; only the
    // id compared at the end shows which one was taken.
    const int segundo = endereco(maria, 7001);
    pedido(maria, 20);
    // Nothing is searched or clicked here: the customer, both addresses and the order must be
    // loaded from the ids given to the constructor.
    auto tela = abrir(maria, segundo);
    QCOMPARE(filho<QLabel>(tela.get(), "label_nomecliente")->text(), QStringLiteral("MARIA SILVA"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_ruacliente")->text(), QStringLiteral("Rua das Acácias, 10"));
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_endereco")->model()->rowCount(), 2);
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_ultimospedidos")->model()->rowCount(), 1);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_cadastrocliente_2"), Qt::LeftButton);
    QTRY_VERIFY(!tela->isVisible());
    // Confirming without touching the list has to return the address passed in, not the first one
    // listed.
    QCOMPARE(tela->getIdEndereco(), segundo);
}

void TstProcurarCliente::pedidosEDetalhe()
{
    const int maria = cliente(QStringLiteral("MARIA SILVA"));
    endereco(maria, 7001);
    // The totals add up to 100 + 23.45 = 123.45, the sum expected in the label.
    const int primeiro = pedido(maria, 100);
    const int segundo = pedido(maria, 23.45);
    // The first two lines are halves of one pizza, with hora 500 and fracao 2; the third, at 501,
    // is an item of its own.
    QVERIFY(db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao) values"
        " (%1, 1, 500, 1, 'sem cebola', 45, 2), (%1, 3, 500, 1, '', 1234.5, 2), (%1, 6, 501, 1, '', 8, 1)")
                         .arg(segundo)));
    auto tela = abrir();
    procurar(tela.get(), QStringLiteral("MARIA"));
    clicar(filho<QListView>(tela.get(), "listView_procurarcliente"), 0);
    QCOMPARE(filho<QLabel>(tela.get(), "label_totalpedidos")->text(), QStringLiteral("R$ 123.45"));
    auto *pedidos = filho<QTableView>(tela.get(), "tableView_ultimospedidos");
    // With equal times, the order with the higher id comes first.
    QCOMPARE(pedidos->model()->index(0, 0).data().toInt(), segundo);
    QCOMPARE(pedidos->model()->index(1, 0).data().toInt(), primeiro);
    QCOMPARE(pedidos->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));

    clicar(pedidos, 0);
    auto *detalhe = filho<QTableWidget>(tela.get(), "tableWidget_detalhe");
    QCOMPARE(detalhe->rowCount(), 3);
    QCOMPARE(detalhe->columnCount(), 7);
    QCOMPARE(detalhe->horizontalHeaderItem(0)->text(), QStringLiteral("Qde"));
    // A cell without an item reads as empty text, so the blank cells of the second half can be
    // compared without touching a null pointer.
    auto texto = [detalhe](int l, int c) { return detalhe->item(l, c) ? detalhe->item(l, c)->text() : QString(); };
    QVERIFY(!texto(0, 0).isEmpty());
    // The codes 10, 11 and 30 are shown, not the id_cardapio values 1, 3 and 6 stored in the
    // lines.
    QCOMPARE(texto(0, 1), QStringLiteral("10"));
    QCOMPARE(texto(0, 2), QStringLiteral("1/2 Pizza Calabresa"));
    // The note is shown in parentheses. The third line has no note, and the same column shows
    // "Bordas" there.
    QCOMPARE(texto(0, 3), QStringLiteral("(sem cebola)"));
    QCOMPARE(texto(0, 4), QStringLiteral("Grande"));
    // The second half leaves quantity and size blank, because both are already shown on the first
    // half and the two lines make one pizza.
    QCOMPARE(texto(1, 0), QString());
    QCOMPARE(texto(1, 1), QStringLiteral("11"));
    QCOMPARE(texto(1, 2), QStringLiteral("1/2 Pizza Mussarela"));
    QCOMPARE(texto(1, 4), QString());
    QCOMPARE(texto(2, 1), QStringLiteral("30"));
    QCOMPARE(texto(2, 2), QStringLiteral("Borda Catupiry"));
    QCOMPARE(texto(2, 3), QStringLiteral("Bordas"));
}

void TstProcurarCliente::limparDados()
{
    const int maria = cliente(QStringLiteral("MARIA SILVA"));
    endereco(maria, 7001);
    auto tela = abrir();
    procurar(tela.get(), QStringLiteral("MARIA"));
    clicar(filho<QListView>(tela.get(), "listView_procurarcliente"), 0);
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_limparcliente"), Qt::LeftButton);
    // Clearing puts placeholder texts back in the labels instead of leaving them empty.
    QCOMPARE(filho<QLabel>(tela.get(), "label_nomecliente")->text(), QStringLiteral("[nome]"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_ruacliente")->text(), QStringLiteral("[rua]"));
    QCOMPARE(tela->getIdCliente(), 0);
    QCOMPARE(tela->getIdEndereco(), 0);
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_endereco")->model()->rowCount(), 0);
}

void TstProcurarCliente::novoPeloSeletor()
{
    const int maria = cliente(QStringLiteral("MARIA SILVA"));
    const int end = endereco(maria, 7001);
    auto tela = abrir();
    ModalDriver driver;
    // Runs while the dialog opened by the click is on screen. The dialog is reached as a plain
    // QWidget through the names of its children, so renaming one of them, or SearchData, breaks
    // this step. SearchData is called directly on this thread, so the search is done before the
    // closing button is clicked.
    driver.responderDialogo([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_buscacliente"))->setText(QStringLiteral("MARIA"));
        QMetaObject::invokeMethod(w, "SearchData");
        w->findChild<QPushButton *>(QStringLiteral("pushButton_fechar_2"))->click();
    });
    QTest::mouseClick(filho<QPushButton>(tela.get(), "pushButton_cadastrocliente"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The choice made in the dialog comes back to the window, which then lists the address and
    // selects it as it does after a search.
    QCOMPARE(tela->getIdCliente(), maria);
    QCOMPARE(tela->getIdEndereco(), end);
    QCOMPARE(filho<QLabel>(tela.get(), "label_nomecliente")->text(), QStringLiteral("MARIA SILVA"));
    QCOMPARE(filho<QTableView>(tela.get(), "tableView_endereco")->model()->rowCount(), 1);
}

// Laid out, the window keeps the rows and columns it was first drawn in.
void TstProcurarCliente::disposicao()
{
    auto tela = abrir();
    // Without a layout the widgets would keep fixed positions, and the comparison below would say
    // nothing about how they are arranged.
    QVERIFY(tela->layout());
    // The four numbers read as x, y, width and height. For example, listView_procurarcliente ends
    // at 20 + 410 = 430, left of tableView_endereco at 440, and both start at 105, so they share a
    // row. A widget that is moved on purpose needs its entry changed here.
    const PosicoesNaForma antes{
        {QStringLiteral("label_nomecliente"), {20, 10, 380, 22}},
        {QStringLiteral("label_fonecliente"), {410, 12, 180, 18}},
        {QStringLiteral("label_celularcliente"), {600, 12, 180, 18}},
        {QStringLiteral("label_ruacliente"), {20, 40, 380, 18}},
        {QStringLiteral("label_bairrocliente"), {410, 40, 300, 18}},
        {QStringLiteral("pushButton_limparcliente"), {820, 10, 140, 40}},
        {QStringLiteral("pushButton_cadastrocliente_2"), {970, 10, 140, 40}},
        {QStringLiteral("pushButton_cancelar"), {970, 55, 140, 30}},
        {QStringLiteral("lineEdit_procurarcliente"), {20, 70, 300, 26}},
        {QStringLiteral("pushButton_procurarcliente"), {330, 70, 100, 26}},
        {QStringLiteral("listView_procurarcliente"), {20, 105, 410, 200}},
        {QStringLiteral("label_9"), {440, 85, 300, 16}},
        {QStringLiteral("tableView_endereco"), {440, 105, 520, 200}},
        {QStringLiteral("pushButton_cadastrocliente"), {970, 105, 140, 40}},
        {QStringLiteral("label_3"), {20, 315, 150, 16}},
        {QStringLiteral("label_totalpedidos"), {180, 315, 150, 16}},
        {QStringLiteral("tableView_ultimospedidos"), {20, 335, 410, 220}},
        {QStringLiteral("label_8"), {440, 315, 300, 16}},
        {QStringLiteral("tableWidget_detalhe"), {440, 335, 670, 220}},
    };
    // An empty result means that no widgets changed places; otherwise the failure message lists
    // what was found.
    const QStringList trocados = ordemTrocada(tela.get(), antes);
    QVERIFY2(trocados.isEmpty(), qPrintable(trocados.join(QStringLiteral("; "))));
}

QTEST_MAIN(TstProcurarCliente)
#include "tst_procurarcliente.moc"
