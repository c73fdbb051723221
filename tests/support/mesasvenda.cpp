/*
 * Seeds a fixed scene of tables and orders, and drives the sales screen by emitting its views'
 * signals. The database is created once in iniciar; each test then runs between preparar and
 * limpar, which set and undo the fixed clock and the failing triggers. abrir writes the scene
 * after the screen has been built. The click helpers look the views up by object name on the
 * screen they are given and pass it the same indexes a mouse would.
 */
#include "mesasvenda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "cardapiovenda.h"
#include "usuariosfixture.h"

#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTableWidget>

const QDateTime kAgoraMesas(QDate(2026, 3, 10), QTime(20, 0));

// QVERIFY2 returns from the function on failure, so m_db stays null then. The fixture keeps
// ownership; m_db is only a borrowed pointer.
void TesteMesasVenda::initTestCase()
{
    QString erro;
    QVERIFY2(m_f.iniciar(&erro), qPrintable(erro));
    m_db = m_f.db();
}

void TesteMesasVenda::init()
{
    QVERIFY(m_f.preparar());
}

void TesteMesasVenda::cleanup()
{
    m_f.limpar();
}

std::unique_ptr<VendaTeste> TesteMesasVenda::abrir()
{
    QString erro;
    auto v = m_f.abrir<VendaTeste>(&erro);
    // A failing QVERIFY2 expands to a plain return, which does not compile in a function that
    // returns a pointer. The lambda takes that return, so the failure is recorded and abrir still
    // goes on to return `v`.
    [&] { QVERIFY2(erro.isEmpty(), qPrintable(erro)); }();
    return v;
}

bool prepararMesasVenda(TestDatabase &db, const QString &host)
{
    if (!prepararFechamento(db, 10, host)
        || !db.exec(QStringList{
               "delete from pedido_detalhe", "delete from defmesa", "delete from alteracao",
               "insert into defmesa (numero, nummesa, apelido) values (1, '1', ''),"
               " (2, 'Varanda', ''), (3, '3', '')"}))
        return false;
    // Reached only when the rows are in place; on failure this function leaves the clock and the
    // globals below as they were.
    Relogio::fixar(kAgoraMesas);
    gQtdeMesas = 3;
    gComandaBase = 100;
    gComandaQtde = 0;
    gLojaConfig = 0;
    gAuditoria = false;
    return true;
}

bool semearMesasVenda(TestDatabase &db)
{
    // In seconds: the clock stands at 20:00, so the tables open at 19:00, and the closed occupancy
    // 73 ends 60 seconds later, at 19:01. The first arg() fills each %1 at once, the second fills
    // %2.
    const qint64 abertura = kAgoraMesas.toSecsSinceEpoch() - 3600;
    // The stored 66 of order 700 counts the pizza at its dearer half: 50 + 4 for the border + 2 x
    // 6 for the drinks. The three pizza lines share hora 1000, the drinks have 1001.
    return db.exec(QStringList{
        "delete from mesa", "delete from pedido", "delete from pedido_detalhe",
        QStringLiteral("insert into mesa (id_mesa, num_mesa, abertura_mesa, fechamento_mesa,"
                       " num_pessoas, block) values (71, 1, %1, 0, 2, 1), (70, 2, %1, 0, 3, 0),"
                       " (72, 3, 0, 0, 0, 0), (73, 3, %1, %2, 4, 1)")
            .arg(abertura)
            .arg(abertura + 60),
        "insert into pedido (id_pedido, id_mesa, total, desconto, voucher, obsfinal, cpf,"
        " status) values (710, 71, 0, 0, 0, 'Ana', '', 1), (700, 70, 66, 2, 1.5, 'Bia', '', 1),"
        " (720, 72, 0, 0, 0, '', '', 0), (730, 73, 10, 0, 0, '', '', 16)",
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
        " comanda, id_usuario) values (700, 1, 1000, 1, '', 40, 2, 0, 3),"
        " (700, 2, 1000, 1, '', 50, 2, 0, 3), (700, 4, 1000, 1, '', 4, 1, 0, 3),"
        " (700, 5, 1001, 2, '', 6, 1, 101, 3)"});
}

// `erro` must not be null, as it is written directly when the database fails. The loaders run only
// after the database has opened.
bool FixtureMesasVenda::iniciar(QString *erro)
{
    m_db.reset(new TestDatabase);
    if (!m_db->ok()) {
        *erro = m_db->erro();
        return false;
    }
    m_globais.reset(new GlobaisFechamento);
    return carregarCardapioVenda(erro) && carregarUsuariosFicticios(erro);
}

bool FixtureMesasVenda::preparar()
{
    // limpar has emptied this pointer by now. With an old set still in it, reset() would build the
    // new one before destroying the old.
    m_gatilhos.reset(new GatilhosFalha(*m_db));
    return prepararMesasVenda(*m_db, QStringLiteral("caixa-1"));
}

void FixtureMesasVenda::limpar()
{
    m_gatilhos.reset();
    Relogio::liberar();
    // Put back for the next test, in case this one changed the logged user's type.
    gTipoUsuario = 4;
}

QTableView *tabelaMesas(QWidget *venda)
{
    return venda->findChild<QTableView *>(QStringLiteral("tableView_mesas"));
}

// Changes the selection without emitting clicked, unlike clicarMesa.
void selecionarCelulaMesa(QWidget *venda, int linha)
{
    QTableView *vista = tabelaMesas(venda);
    vista->selectionModel()->select(vista->model()->index(linha, 1),
                                    QItemSelectionModel::ClearAndSelect);
}

void clicarMesa(QWidget *venda, int linha, int coluna)
{
    QTableView *vista = tabelaMesas(venda);
    const QModelIndex i = vista->model()->index(linha, coluna);
    // Selected before the signal goes out, as with a real click, so a slot that reads the
    // selection finds this cell. The emit needs no mouse position or visible row.
    vista->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    emit vista->clicked(i);
}

void duploCliqueMesa(QWidget *venda, int linha)
{
    QTableView *vista = tabelaMesas(venda);
    emit vista->doubleClicked(vista->model()->index(linha, 1));
}

namespace {
QTableWidget *linhasMesa(QWidget *venda)
{
    return venda->findChild<QTableWidget *>(QStringLiteral("tableWidget_mesadetalhe"));
}
} // namespace

void clicarLinhaMesa(QWidget *venda, int linha)
{
    QTableWidget *vista = linhasMesa(venda);
    emit vista->clicked(vista->model()->index(linha, 2));
}

void duploCliqueLinhaMesa(QWidget *venda, int linha)
{
    QTableWidget *vista = linhasMesa(venda);
    emit vista->doubleClicked(vista->model()->index(linha, 2));
}

// Compares the whole name, case included; with duplicates the first row wins.
int linhaDoItem(const QAbstractItemModel *itens, const QString &nome)
{
    for (int i = 0; i < itens->rowCount(); ++i) {
        if (itens->index(i, 4).data().toString() == nome)
            return i;
    }
    return -1;
}
