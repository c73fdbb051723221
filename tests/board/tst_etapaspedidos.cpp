#include "board/pedidos.h"
#include "board/tagshtml.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "printing/impressorassistema.h"
#include "support/cardapiofixture.h"
#include "support/filho.h"
#include "support/gatilhofalha.h"
#include "support/modaldriver.h"
#include "support/quadroteste.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// The fixed present for the tests: 20:05 on 10/12/2026. Dispatch times are compared with this
// exact second, and the day appears in the refund messages, so moving it means changing those
// texts too.
const QDateTime kAgora(QDate(2026, 12, 10), QTime(20, 5));

// The stage lists get statements with the columns their layouts read.
QString consultaAcerto(int status)
{
    // 0 order, 1 and 2 users, 3 neighbourhood, 4 discount, 5 fee, 6 total,
    // 7 payment, 8 change, 9 and 11 times, 12 manager.
    return QStringLiteral("select id_pedido, user_entrada, user_entrega, 'Centro', desconto, "
                          "entrega, total, pagamento, troco, horario, 0, horario, user_admin "
                          "from pedido where status=%1 order by id_pedido").arg(status);
}

// One recorded print call, holding the three arguments the board handed to the printing function.
struct Impressao
{
    QString texto;
    QString impressora;
    // True when the text was sent as HTML rather than as plain text.
    bool html = false;
};

QComboBox *combo(QWidget *tela, const char *nome)
{
    return filho<QComboBox>(tela, nome);
}

// Stage tabs are disabled: their widgets are reached through their signals.
void pressionar(QWidget *tela, const char *botao)
{
    emit filho<QPushButton>(tela, botao)->clicked();
}

// Changing the index in code does not make Qt emit activated, which is reserved for a user's
// choice. The signal is therefore invoked by name with the current text, after the index is set,
// so that a slot reading either one sees the new choice.
void escolherNoCombo(QWidget *tela, const char *nome, int indice)
{
    QComboBox *c = combo(tela, nome);
    c->setCurrentIndex(indice);
    QMetaObject::invokeMethod(c, "activated", Q_ARG(QString, c->currentText()));
}

QTableView *lista(QWidget *tela, const char *nome)
{
    return filho<QTableView>(tela, nome);
}

// Finds the order by the number in column 0 and returns its row in the view's model, or -1 when
// the list does not hold it. Tests also use the -1 to show that an order has left a list.
int linhaDoPedido(QTableView *view, int idPedido)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toInt() == idPedido)
            return r;
    return -1;
}

// Chooses an order the way a click on its row does, but without changing the view's selection;
// actions that read selected rows need selecionarPedidos instead. A failed check leaves only this
// helper, and the calling test goes on to its next line.
void clicarPedido(QWidget *tela, const char *nome, int idPedido)
{
    QTableView *view = lista(tela, nome);
    const int r = linhaDoPedido(view, idPedido);
    QVERIFY2(r >= 0, qPrintable(QStringLiteral("pedido %1 fora da lista").arg(idPedido)));
    emit view->clicked(view->model()->index(r, 0));
}

// Makes the selection exactly the given orders: the old one is cleared first, and each row is then
// added with the Select flag. An empty list leaves nothing selected. No clicked signal is sent.
void selecionarPedidos(QWidget *tela, const char *nome, const QList<int> &ids)
{
    QTableView *view = lista(tela, nome);
    view->clearSelection();
    for (int id : ids) {
        const int r = linhaDoPedido(view, id);
        QVERIFY(r >= 0);
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Reads the first five cells of a row. A cell without an item reads as an empty string, so the
// expectations cannot tell an absent item from a blank one.
QStringList linhaTabela(QTableWidget *tabela, int linha)
{
    QStringList textos;
    for (int c = 0; c < 5; ++c)
        textos << (tabela->item(linha, c) ? tabela->item(linha, c)->text() : QString());
    return textos;
}

// Markup written out by hand, to compare the pages with.
QString linhaHtml(const QStringList &celulas)
{
    QString html = QStringLiteral("<tr>");
    for (const QString &c : celulas)
        html += QStringLiteral("<td>") + c + QStringLiteral("</td>");
    return html + QStringLiteral("</tr>");
}

// Builds the expected first page: the store block from the row that initTestCase() inserts, the
// operator, a blank row, the order's own rows and another blank row. The blank rows hold one empty
// cell, so they differ from a bare <tr></tr>.
QString primeiraPagina(const QStringList &linhasCliente, const QString &operador = QStringLiteral("bia"))
{
    return QStringLiteral("<html><body><table border=\"0\">")
           + linhaHtml({QStringLiteral("Pizzaria &lt;Boa&gt;")}) + linhaHtml({QStringLiteral("Rua Um, 5")})
           + linhaHtml({QStringLiteral("1133")}) + linhaHtml({QStringLiteral("Operador"), operador}) + linhaHtml({""})
           + linhasCliente.join(QString()) + linhaHtml({""})
           + QStringLiteral("</table></body></html>");
}

} // namespace

// Qt Test runs the slots in the order they are declared. A function with a matching _data slot
// runs once per data row, with init() before and cleanup() after each row.
class TstEtapasPedidos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void tags_data();
    void tags();

    void totaisVazios();
    void totais();
    void layouts();
    void detalhe();
    void escolherPedido();
    void cliqueListaVazia();
    void cliente_data();
    void cliente();
    void filtros();

    void paraCozinha();
    void paraCozinhaMovidoAntes();
    void pronto();
    void despacho_data();
    void despacho();
    void finalizar();
    void cancelar_data();
    void cancelar();
    void cancelarFalha();
    void cancelarDevolve_data();
    void cancelarDevolve();

    void paginaPedido_data();
    void paginaPedido();
    void paginaItens_data();
    void paginaItens();
    void imprimir();
    void imprimirSaiu();
    void rotear();
    void semImpressoraInstalada();

private:
    // Returns a board with all six lists filled. Tests that need an empty board construct Pedidos
    // directly.
    std::unique_ptr<Pedidos> abrir();
    // Opened once for the whole class; init() only replaces the orders and the printer routing in
    // it.
    QScopedPointer<TestDatabase> m_db;
    // Every page handed to the printing function since the last init(), oldest first.
    QList<Impressao> m_impressoes;
    // Counts how often a printer had to be chosen by dialog. A routed printer leaves it unchanged.
    int m_dialogos = 0;
    QString m_escolhida;
};

// Loads what the tests share. The store and client names hold < and &, so that escaping shows in
// the pages. The three addresses cover block with flat, block alone and flat alone, because the
// building row of the printout depends on them. Users 8 and 10 supply the courier and the cook
// that the combos offer at index 2 and 1.
void TstEtapasPedidos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, password, ativo) "
                       "values (8,'ed','Ed Entregador',16,'','',1),(10,'ko','Ko Cozinha',32,'','',1)"),
        QStringLiteral("delete from impressoras"),
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) "
                       "values (1,'sys_a','Balcão A','caixa1'),(2,'sys_b','Cozinha B','caixa1')"),
        QStringLiteral("delete from loja"),
        QStringLiteral("insert into loja (nome, endereco, numero, fone, hora_abertura) values "
                       "('Pizzaria <Boa>', 'Rua Um', '5', '1133', '10:00')"),
        QStringLiteral("delete from cliente"), QStringLiteral("delete from endereco"),
        QStringLiteral("insert into cliente (id_cliente, nome, fone, celular) values "
                       "(1, 'Zé & <Cia>', '', '9999'), (2, 'Ana', '3333', '')"),
        QStringLiteral("insert into endereco (id_endereco, id_cliente, rua, numero, bloco, apto, "
                       "bairro, cidade) values (1, 1, 'Rua A', '10', 'B', '12', 'Centro', 'Sampa'),"
                       "(2, 2, 'Rua B', '7', 'C', '', 'Vila', 'Rio'),"
                       "(3, 2, 'Rua C', '1', '', '3', 'Vila', 'Rio')")}));
}

// Rebuilds everything a test may change, so each data row starts from the same thirteen orders.
// Their numbers start with the status: 101 to 103 are in status 1, 3201 is in status 32. Status,
// address, discount and change vary on purpose, and the totals, row counts and pages expected
// further down are worked out from these values.
void TstEtapasPedidos::init()
{
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from pedido"), QStringLiteral("delete from pedido_detalhe"),
        // Only the Produção tab's place has a printer on this station.
        QStringLiteral("delete from lugar_prt"),
        QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values "
                       "(3,'caixa1',2),(2,'caixa2',1)"),
        QStringLiteral(
            "insert into pedido (id_pedido, status, id_endereco, total, entrega, desconto, pagamento, "
            "troco, user_entrada, user_entrega, horario) values "
            "(101, 1, 1, 30, 5, 2.5, 2, NULL, 'caio', '', 1000),"
            "(102, 1, 0, 10, 0, NULL, 3, 50, 'caio', '', 1000),"
            "(103, 1, 3, 1, 1, 7, 1, 0, 'caio', '', 1000),"
            "(201, 2, 2, 20, 4, 0, 1, 0, 'caio', '', 1000),"
            "(202, 2, 2, 15, 4, 0, 1, 0, 'caio', '', 1000),"
            "(401, 4, 1, 30, 6, 0, 1, 0, 'caio', '', 1000),"
            "(402, 4, 0, 12, 0, 0, 1, 0, 'caio', '', 1000),"
            "(403, 4, 2, 18, 8, 0, 1, 0, 'caio', '', 1000),"
            "(801, 8, 1, 22, 5, 0, 2, 0, 'caio', 'ed', 1000),"
            "(802, 8, 2, 19, 4, 0, 1, 0, 'caio', 'ed', 1000),"
            "(1601, 16, 1, 40, 5, 1, 1, 0, 'caio', 'ed', 1000),"
            "(1602, 16, 0, 25.5, 0, 0.5, 2, 0, 'caio', 'Balcão', 1000),"
            "(3201, 32, 0, 12, 0, 0, 1, 0, 'caio', '', 1000)"),
        // 102: one soft drink; 801: one pizza.
        QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, fracao) "
                       "values (102, 5, 500, 2, '', 1), (801, 1, 600, 1, '', 1),"
                       "(401, 3, 700, 1, 'bem assada', 1)")}));
    // The clock and the globals are set here, before any test opens a board. User 2 is bia, a
    // manager; cancelar() switches to another user type when it needs one.
    Relogio::fixar(kAgora);
    gHostName = QStringLiteral("caixa1");
    gIdUsuario = 2;
    gUsername = QStringLiteral("bia");
    gNomeUsuario = QStringLiteral("Bia Gerente");
    gTipoUsuario = 2;
    // All sixteen payment slots are emptied before two are filled. Only the values 1 and 2 then
    // have a name, and order 102, paid with 3, prints "erro" as its payment.
    for (int i = 0; i < 16; ++i) {
        gMascaraModoPag[i] = 0;
        gNomeModoPag[i].clear();
    }
    gMascaraModoPag[0] = 1;
    gNomeModoPag[0] = QStringLiteral("Dinheiro");
    gMascaraModoPag[1] = 2;
    gNomeModoPag[1] = QStringLiteral("Cartão");

    m_impressoes.clear();
    m_dialogos = 0;
    m_escolhida = QStringLiteral("sys_a");
    ImpressorasSistema sistema;
    // Two installed printers, under the same system names as in the table impressoras, so that a
    // route stored by id leads to a name the system knows.
    sistema.nomes = [] { return QStringList{QStringLiteral("sys_a"), QStringLiteral("sys_b")}; };
    // Answers like a user who accepts the dialog. The counter goes up before the answer, so a
    // dialog is counted whatever becomes of the page.
    sistema.escolher = [this](QWidget *) -> std::optional<QString> {
        ++m_dialogos;
        return m_escolhida;
    };
    // Records the page and reports success, so nothing reaches a real printer.
    sistema.imprimir = [this](const QString &texto, const QString &impressora, bool html) {
        m_impressoes << Impressao{texto, impressora, html};
        return true;
    };
    instalarImpressorasSistema(sistema);
}

// The installed functions capture this object and its lists, so the real ones are put back after
// every test.
void TstEtapasPedidos::cleanup()
{
    restaurarImpressorasSistema();
}

// Undoes the fixed time that init() set, once no test needs it.
void TstEtapasPedidos::cleanupTestCase()
{
    Relogio::liberar();
}

// The statements have to be in place before atualizarLista() runs, because the refresh fills each
// list and computes the totals from it or from the database. Stages 1 to 8 share one column
// layout; 16 and 32 use the wider one from consultaAcerto().
std::unique_ptr<Pedidos> TstEtapasPedidos::abrir()
{
    auto t = abrirQuadro();
    for (int status : {1, 2, 4, 8})
        t->modeloEtapa(status)->setQuery(consultaEtapaQuadro(status));
    for (int status : {16, 32})
        t->modeloEtapa(status)->setQuery(consultaAcerto(status));
    for (int status : {1, 2, 4, 8, 16, 32})
        t->atualizarLista(status);
    return t;
}

// ---- Markup ------------------------------------------------------------------

void TstEtapasPedidos::tags_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("atributo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("aberta");
    QTest::addColumn<QString>("completa");
    QTest::newRow("célula") << "td" << "Nome" << "" << "" << "<td>Nome" << "<td>Nome</td>";
    QTest::newRow("linha vazia") << "tr" << "" << "" << "" << "<tr>" << "<tr></tr>";
    QTest::newRow("atributo") << "table" << "" << "border" << "0" << "<table border=\"0\">"
                              << "<table border=\"0\"></table>";
    // A value without an attribute name is dropped: "9" appears nowhere in the result.
    QTest::newRow("valor sem atributo") << "td" << "x" << "" << "9" << "<td>x" << "<td>x</td>";
    // The text is escaped, quotes included, but the tag around it is not. Accented letters stay as
    // they are.
    QTest::newRow("escapa o texto") << "td" << "Zé & <Cia> \"1\"" << "" << ""
                                    << "<td>Zé &amp; &lt;Cia&gt; &quot;1&quot;"
                                    << "<td>Zé &amp; &lt;Cia&gt; &quot;1&quot;</td>";
}

void TstEtapasPedidos::tags()
{
    QFETCH(QString, tag);
    QFETCH(QString, texto);
    QFETCH(QString, atributo);
    QFETCH(QString, valor);
    QFETCH(QString, aberta);
    QFETCH(QString, completa);
    // The same input goes through both builders: abreTag leaves the element open after the text,
    // and montaTag gives that same string plus the closing tag.
    QCOMPARE(abreTag(tag, texto, atributo, valor), aberta);
    QCOMPARE(montaTag(tag, texto, atributo, valor), completa);
    QCOMPARE(fechaTag(tag), QStringLiteral("</%1>").arg(tag));
}

// ---- Lists, totals and detail --------------------------------------------------

void TstEtapasPedidos::totaisVazios()
{
    ModalDriver driver;
    Pedidos t(nullptr);
    for (const char *nome : {"label_vendas", "label_entregas", "label_descontos"})
        QCOMPARE(textoDe(&t, nome), QStringLiteral("R$ 0.00"));
    QCOMPARE(textoDe(&t, "label_total"), QStringLiteral("R$ 0.00"));
    QCOMPARE(textoDe(&t, "label_vendascanceladas"), QStringLiteral("R$ 0.00"));
    for (const char *nome : {"tableView_pedidos", "tableView_preparo", "tableView_entrega",
                             "tableView_final", "tableView_acerto", "tableView_cancelado"})
        QCOMPARE(lista(&t, nome)->model()->rowCount(), 0);
}

void TstEtapasPedidos::totais()
{
    auto t = abrir();
    // Finalizados: sales 40 + 25.5, fees 5 + 0, discounts 1 + 0.5.
    QCOMPARE(textoDe(t.get(), "label_vendas"), QStringLiteral("R$ 65.50"));
    QCOMPARE(textoDe(t.get(), "label_entregas"), QStringLiteral("R$ 5.00"));
    QCOMPARE(textoDe(t.get(), "label_descontos"), QStringLiteral("R$ 1.50"));
    // The total is sales plus fees minus discounts: 65.50 + 5.00 - 1.50 = 69.00.
    QCOMPARE(textoDe(t.get(), "label_total"), QStringLiteral("R$ 69.00"));
    // The cancelled sales come from order 3201 alone and do not enter the total.
    QCOMPARE(textoDe(t.get(), "label_vendascanceladas"), QStringLiteral("R$ 12.00"));

    // Any refresh recomputes both from the database.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=32 where id_pedido=1601")));
    // Refreshing stage 16 takes 1601 out of the sales, 65.50 - 40 = 25.50, but leaves the
    // cancelled label at 12.00. Only the refresh of stage 32 below adds the 40 and shows 52.00.
    t->atualizarLista(16);
    QCOMPARE(textoDe(t.get(), "label_vendas"), QStringLiteral("R$ 25.50"));
    QCOMPARE(textoDe(t.get(), "label_vendascanceladas"), QStringLiteral("R$ 12.00"));
    t->atualizarLista(32);
    QCOMPARE(textoDe(t.get(), "label_vendascanceladas"), QStringLiteral("R$ 52.00"));
    // With 1602 alone: 25.50 + 0 - 0.50 = 25.00.
    QCOMPARE(textoDe(t.get(), "label_total"), QStringLiteral("R$ 25.00"));
}

// Checks titles, hidden columns and delegates by column number for both layouts. Some columns
// carry a title or a delegate although they are hidden, such as 7 and 8 of the entry list, so the
// three lists of expectations do not follow each other.
void TstEtapasPedidos::layouts()
{
    auto t = abrir();
    // Gives the class name of the delegate set for a column, or an empty string when the column
    // has none of its own and the view draws it as usual.
    auto delegate = [](QTableView *v, int c) {
        QAbstractItemDelegate *d = v->itemDelegateForColumn(c);
        return d ? QString::fromLatin1(d->metaObject()->className()) : QString();
    };
    auto titulo = [](QTableView *v, int c) {
        return v->model()->headerData(c, Qt::Horizontal).toString();
    };

    QTableView *entrada = lista(t.get(), "tableView_pedidos");
    QCOMPARE(entrada->model()->rowCount(), 3);
    const QStringList titulos = {"Pedido", "Caixa", "Bairro", "Desconto\n(R$)", "Entrega\n(R$)",
                                 "Total\n(R$)", "Pagamento", "Troco"};
    for (int c = 0; c < titulos.size(); ++c)
        QCOMPARE(titulo(entrada, c), titulos.at(c));
    QCOMPARE(titulo(entrada, 10), QStringLiteral("Horário de\nEntrega"));
    QCOMPARE(titulo(lista(t.get(), "tableView_preparo"), 1), QStringLiteral("Cozinha"));
    QCOMPARE(titulo(lista(t.get(), "tableView_final"), 1), QStringLiteral("Entrega"));
    // Change, time and address id (7 to 9) are hidden but stay in the model, where the board can
    // still read them; dispatch, for one, depends on column 9.
    for (int c = 0; c <= 10; ++c)
        QCOMPARE(entrada->isColumnHidden(c), c >= 7 && c <= 9);
    const QStringList delegates = {"NumeroPedidoDelegate", "", "", "NumberFormatDelegate",
                                   "NumberFormatDelegate", "NumberFormatDelegate",
                                   "ModoPagtoDelegate", "", "TimeFormatDelegate", "",
                                   "ColorDelegate"};
    for (int c = 0; c <= 10; ++c)
        QCOMPARE(delegate(entrada, c), delegates.at(c));

    QTableView *acerto = lista(t.get(), "tableView_acerto");
    QCOMPARE(acerto->model()->rowCount(), 2);
    const QStringList titulosAcerto = {"Pedido", "Entrada", "Entregues", "Bairro",
                                       "Desconto\n(R$)", "Entrega\n(R$)", "Total\n(R$)",
                                       "Pagamento", "Troco"};
    for (int c = 0; c < titulosAcerto.size(); ++c)
        QCOMPARE(titulo(acerto, c), titulosAcerto.at(c));
    QCOMPARE(titulo(acerto, 11), QStringLiteral("Horário de\nEntrega"));
    QCOMPARE(titulo(acerto, 12), QStringLiteral("Gerente"));
    QCOMPARE(titulo(lista(t.get(), "tableView_cancelado"), 2), QStringLiteral("Cancelados"));
    // Here the neighbourhood (3) and the columns 8 to 11 are hidden, while the manager in column
    // 12 shows again after them.
    for (int c = 0; c <= 12; ++c)
        QCOMPARE(acerto->isColumnHidden(c), c == 3 || (c >= 8 && c <= 11));
    const QStringList delegatesAcerto = {"NumeroPedidoDelegate", "", "", "",
                                         "NumberFormatDelegate", "NumberFormatDelegate",
                                         "NumberFormatDelegate", "ModoPagtoDelegate",
                                         "NumberFormatDelegate", "", "", "ColorDelegate", ""};
    for (int c = 0; c <= 12; ++c)
        QCOMPARE(delegate(acerto, c), delegatesAcerto.at(c));
    QVERIFY(acerto->wordWrap());

    // A second layout replaces the delegates and keeps the columns hidden.
    t->atualizarLista(1);
    QCOMPARE(delegate(entrada, 10), QStringLiteral("ColorDelegate"));
    QVERIFY(entrada->isColumnHidden(8));
}

void TstEtapasPedidos::detalhe()
{
    // A pizza of two halves, the first with a note, its crust and a drink.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, hora, qtde, obs, fracao) "
        "values (901, 101, 1, 1000, 1, 'sem cebola', 2), (902, 101, 3, 1000, 1, 'borda fina', 2),"
        "(903, 101, 6, 1000, 1, '', 1), (904, 101, 5, 2000, 2.5, '', 1)")));
    QSqlQueryModel linhas;
    // The detail reads this statement by column position and recognises lines of one item by
    // following each other, so the order by time, menu type and id matters as much as the columns.
    linhas.setQuery(QStringLiteral(
        "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde, item.item_nome,"
        " menu.itemmenu, tamanho.tamanho, pedido_detalhe.obs, pedido_detalhe.fracao"
        " from pedido_detalhe inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where pedido_detalhe.id_pedido=101 order by hora, tipomenu, id_pedidodetalhe"));
    QCOMPARE(linhas.rowCount(), 4);

    ModalDriver driver;
    Pedidos t(nullptr);
    QTableWidget tabela;
    // Starts with more rows than the order has, to show that filling the table also cuts it down,
    // here from 9 to 4.
    tabela.setRowCount(9);
    t.MontaDetalhe(&tabela, &linhas);
    QCOMPARE(tabela.columnCount(), 7);
    QCOMPARE(tabela.rowCount(), 4);
    const QStringList titulos = {"Qde", "ID", "Item", "Tipo", "Tamanho"};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(tabela.horizontalHeaderItem(c)->text(), titulos.at(c));
    // The first line of an item carries quantity, id, note and size. The second half leaves
    // quantity and size blank, and its note "borda fina" does not appear. The crust shows no id
    // either.
    QCOMPARE(linhaTabela(&tabela, 0),
             (QStringList{"1", "10", "1/2 Pizza Calabresa", "(sem cebola)", "Grande"}));
    QCOMPARE(linhaTabela(&tabela, 1), (QStringList{"", "11", "1/2 Pizza Mussarela", "", ""}));
    QCOMPARE(linhaTabela(&tabela, 2), (QStringList{"", "", "Borda Catupiry", "Bordas", ""}));
    // A new item shows its quantity again, and the fraction of 2.5 is kept.
    QCOMPARE(linhaTabela(&tabela, 3), (QStringList{"2.5", "20", "Coca-Cola", "", "Lata"}));

    t.LimpaDetalhe(&tabela);
    QCOMPARE(tabela.rowCount(), 0);
}

// A click fills the detail table that belongs to the clicked list's tab, so three lists are tried
// with three different tables. Order 3201 has no lines and gives an empty table.
void TstEtapasPedidos::escolherPedido()
{
    auto t = abrir();
    auto *detalhe = filho<QTableWidget>(t.get(), "tableWidget_detalhe");
    clicarPedido(t.get(), "tableView_pedidos", 102);
    QCOMPARE(detalhe->rowCount(), 1);
    QCOMPARE(linhaTabela(detalhe, 0), (QStringList{"2", "20", "Coca-Cola", "", "Lata"}));

    clicarPedido(t.get(), "tableView_entrega", 401);
    auto *entrega = filho<QTableWidget>(t.get(), "tableWidget_entrega");
    QCOMPARE(linhaTabela(entrega, 0),
             (QStringList{"1", "11", "Pizza Mussarela", "(bem assada)", "Grande"}));
    clicarPedido(t.get(), "tableView_cancelado", 3201);
    QCOMPARE(filho<QTableWidget>(t.get(), "tableWidget_cancelado")->rowCount(), 0);

}

// A click on an empty Entrada list chooses nothing: "Produção" then moves nothing.
void TstEtapasPedidos::cliqueListaVazia()
{
    ModalDriver driver;
    Pedidos t(nullptr);
    QTableView *entrada = lista(&t, "tableView_pedidos");
    QCOMPARE(entrada->model()->rowCount(), 0);
    // In an empty model index(0, 0) is an invalid index, so the slot receives a click that points
    // at no row. The cook is chosen afterwards so that the absent order is the only thing that can
    // stop the move.
    emit entrada->clicked(entrada->model()->index(0, 0));
    escolherNoCombo(&t, "comboBox_cozinha", 1);
    pressionar(&t, "pushButton_marcarcozinha");
    // Orders 101, 102 and 103 are all still in status 1.
    QCOMPARE(m_db->contar("pedido", "status=1"), 3);
    QVERIFY(driver.ok());
}

void TstEtapasPedidos::cliente_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<QString>("texto");
    QTest::newRow("com endereço") << 101 << "Zé & <Cia>\nFone:  Celular: 9999\nRua A, 10\nBairro:Centro-Sampa";
    // Order 102 has address id 0. The labels and separators of the text remain and only the values
    // are blank.
    QTest::newRow("balcão") << 102 << "\nFone:  Celular: \n, \nBairro:-";
}

void TstEtapasPedidos::cliente()
{
    QFETCH(int, pedido);
    QFETCH(QString, texto);
    auto t = abrir();
    QTableView *view = lista(t.get(), "tableView_pedidos");
    ModalDriver driver;
    // The answer is queued before the double click, so that it is waiting when the message box
    // opens. The text is compared unescaped, unlike in the printed pages.
    driver.responder(QMessageBox::Ok);
    emit view->doubleClicked(view->model()->index(linhaDoPedido(view, pedido), 0));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().size(), 1);
    QCOMPARE(driver.registros().at(0).titulo, QStringLiteral("Cliente"));
    QCOMPARE(driver.registros().at(0).texto, texto);
}

void TstEtapasPedidos::filtros()
{
    auto t = abrir();
    // Both kitchen combos set the one kitchen choice the Entrada action reads.
    escolherNoCombo(t.get(), "comboBox_cozinha_2", 1);
    clicarPedido(t.get(), "tableView_pedidos", 101);
    pressionar(t.get(), "pushButton_marcarcozinha");
    QCOMPARE(m_db->valor("select concat(status, user_cozinha) from pedido where id_pedido=101").toString(),
             QStringLiteral("2ko"));

    escolherNoCombo(t.get(), "comboBox_finalentrada", 1);
    escolherNoCombo(t.get(), "comboBox_pagamento", 1);
    escolherNoCombo(t.get(), "comboBox_final", 1);
    // After the last of the three choices the other two combos stand at 0 again, and the list
    // still holds both finished orders.
    QCOMPARE(combo(t.get(), "comboBox_finalentrada")->currentIndex(), 0);
    QCOMPARE(combo(t.get(), "comboBox_pagamento")->currentIndex(), 0);
    QCOMPARE(lista(t.get(), "tableView_acerto")->model()->rowCount(), 2);
}

// ---- Stage actions ---------------------------------------------------------------

void TstEtapasPedidos::paraCozinha()
{
    auto t = abrir();
    clicarPedido(t.get(), "tableView_pedidos", 101);
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        pressionar(t.get(), "pushButton_marcarcozinha");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.registros().at(0).titulo, QStringLiteral("Erro!"));
        QCOMPARE(driver.registros().at(0).texto, QStringLiteral("Cozinha não selecionado!"));
        QCOMPARE(m_db->valor("select status from pedido where id_pedido=101").toInt(), 1);
    }
    escolherNoCombo(t.get(), "comboBox_cozinha", 1);
    pressionar(t.get(), "pushButton_marcarcozinha");
    QCOMPARE(m_db->valor("select concat(status, '/', user_cozinha) from pedido where id_pedido=101")
                 .toString(), QStringLiteral("2/ko"));
    // The lists are read again, the combo and the detail are back to nothing.
    QCOMPARE(linhaDoPedido(lista(t.get(), "tableView_pedidos"), 101), -1);
    QCOMPARE(combo(t.get(), "comboBox_cozinha")->currentIndex(), 0);
    QCOMPARE(filho<QTableWidget>(t.get(), "tableWidget_detalhe")->rowCount(), 0);
    // Without a new choice a second press (with a cook) moves nothing.
    escolherNoCombo(t.get(), "comboBox_cozinha", 1);
    pressionar(t.get(), "pushButton_marcarcozinha");
    // These are 201 and 202 from the fixture plus 101, so the second press added nothing.
    QCOMPARE(m_db->contar("pedido", "status=2"), 3);
}

void TstEtapasPedidos::paraCozinhaMovidoAntes()
{
    auto t = abrir();
    clicarPedido(t.get(), "tableView_pedidos", 102);
    // Finished meanwhile at another station.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=16 where id_pedido=102")));
    escolherNoCombo(t.get(), "comboBox_cozinha", 1);
    pressionar(t.get(), "pushButton_marcarcozinha");
    QCOMPARE(m_db->valor("select concat(status, '/', user_cozinha) from pedido where id_pedido=102")
                 .toString(), QStringLiteral("16/"));
}

// Covers the button without a choice, the normal step from 2 to 4, and an order whose status
// changed in the database after it was chosen. The second order is clicked anew, after the first
// move has refreshed the lists.
void TstEtapasPedidos::pronto()
{
    auto t = abrir();
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        pressionar(t.get(), "pushButton_marcarcozinha_2");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.registros().at(0).titulo, QStringLiteral("Erro de seleção!"));
        QCOMPARE(driver.registros().at(0).texto, QStringLiteral("Pedido não selecionado!"));
    }
    clicarPedido(t.get(), "tableView_preparo", 201);
    pressionar(t.get(), "pushButton_marcarcozinha_2");
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=201").toInt(), 4);
    QVERIFY(linhaDoPedido(lista(t.get(), "tableView_entrega"), 201) >= 0);

    // Cancelled meanwhile: stays cancelled.
    clicarPedido(t.get(), "tableView_preparo", 202);
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=32 where id_pedido=202")));
    pressionar(t.get(), "pushButton_marcarcozinha_2");
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=202").toInt(), 32);
}

// Each row names a courier choice, the selected orders and the state of all three ready orders
// afterwards, including those that must stay as they were.
void TstEtapasPedidos::despacho_data()
{
    QTest::addColumn<int>("entregador");   // combo index: 0 Retirada, 1 Balcão, 2 ed
    QTest::addColumn<QList<int>>("selecionados");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("esperado");   // 401, 402, 403: status/courier/fee
    const QString intactos = QStringLiteral("4//6.00 4//0.00 4//8.00");
    QTest::newRow("retirada") << 0 << QList<int>{401} << "Erro!|Retirada não selecionado!" << intactos;
    QTest::newRow("sem seleção") << 1 << QList<int>{}
                                 << "Erro de seleção!|Favor selecionar um pedido para entrega!"
                                 << intactos;
    // 402 has no address (column 9 is 0): not dispatched.
    QTest::newRow("balcão") << 1 << QList<int>{401, 402, 403} << ""
                            << "8/Balcão/0.00 4//0.00 8/Balcão/0.00";
    // A courier keeps the fee at 8.00, and the orders that were not selected do not move.
    QTest::newRow("entregador") << 2 << QList<int>{403} << "" << "4//6.00 4//0.00 8/ed/8.00";
}

void TstEtapasPedidos::despacho()
{
    QFETCH(int, entregador);
    QFETCH(QList<int>, selecionados);
    QFETCH(QString, mensagem);
    QFETCH(QString, esperado);
    auto t = abrir();
    escolherNoCombo(t.get(), "comboBox_entrega", entregador);
    selecionarPedidos(t.get(), "tableView_entrega", selecionados);
    ModalDriver driver;
    // Only rows with a message queue an answer; in the others no dialog may open, which the record
    // count of 0 confirms.
    if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    pressionar(t.get(), "pushButton_entrega");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    if (mensagem.isEmpty()) {
        QCOMPARE(driver.registros().size(), 0);
        // Lists read again, courier choice back to "Retirada".
        QCOMPARE(combo(t.get(), "comboBox_entrega")->currentIndex(), 0);
        // The list starts with 801 and 802. Each "8/" in the expected text is one dispatched
        // order, so the counter row gives 2 + 2 = 4.
        QCOMPARE(lista(t.get(), "tableView_final")->model()->rowCount(),
                 2 + esperado.count(QStringLiteral("8/")));
        // The fixture sets no delivery time on 801 and 802, so only orders dispatched in this
        // test, at the fixed time, are counted.
        QCOMPARE(m_db->contar("pedido", QStringLiteral("status=8 and horario_entrega=%1")
                                            .arg(kAgora.toSecsSinceEpoch())),
                 esperado.count(QStringLiteral("8/")));
    } else {
        QCOMPARE(driver.registros().at(0).titulo + "|" + driver.registros().at(0).texto, mensagem);
    }
    QCOMPARE(m_db->valor("select group_concat(concat(status, '/', user_entrega, '/', entrega) "
                         "order by id_pedido separator ' ') from pedido where id_pedido in (401,402,403)")
                 .toString(), esperado);
}

// Works on the rows selected in the list, not on a clicked order. Each selected order is taken by
// its current status: 801 goes on to 16, while 802 stays cancelled, and the refresh then removes
// both from the list.
void TstEtapasPedidos::finalizar()
{
    auto t = abrir();
    {
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        pressionar(t.get(), "pushButton_finalizar");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.registros().at(0).titulo, QStringLiteral("Erro de seleção!"));
        QCOMPARE(driver.registros().at(0).texto,
                 QStringLiteral("Favor selecionar um pedido para entrega!"));
    }
    selecionarPedidos(t.get(), "tableView_final", {801, 802});
    // 802 was cancelled meanwhile.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=32 where id_pedido=802")));
    pressionar(t.get(), "pushButton_finalizar");
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=801").toInt(), 16);
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=802").toInt(), 32);
    QCOMPARE(lista(t.get(), "tableView_final")->model()->rowCount(), 0);
    QCOMPARE(lista(t.get(), "tableView_acerto")->model()->rowCount(), 3);
    // The sales grow by 801 alone: 40 + 25.50 + 22 = 87.50.
    QCOMPARE(textoDe(t.get(), "label_vendas"), QStringLiteral("R$ 87.50"));
}

// User type 2 cancels without a password and type 4 needs one from a manager. The last column
// shows who is recorded: bia herself, or ana, whose password was entered while caio was logged in.
void TstEtapasPedidos::cancelar_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha");      // empty: no password asked
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<bool>("escolhe");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("esperado");   // status/user_admin of 401
    QTest::newRow("gerente") << 2 << "" << true << true << "" << "32/bia";
    QTest::newRow("caixa com senha") << 4 << "segredo" << true << true << "" << "32/ana";
    QTest::newRow("senha errada") << 4 << "errada" << false << true
                                  << "Cancelamento de pedido|Senha Incorreta" << "4/";
    QTest::newRow("não confirmado") << 2 << "" << false << true << "" << "4/";
    QTest::newRow("sem escolha") << 2 << "" << true << false
                                 << "Cancelar Pedidos|Favor selecionar um pedido para cancelar!"
                                 << "4/";
}

void TstEtapasPedidos::cancelar()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, confirma);
    QFETCH(bool, escolhe);
    QFETCH(QString, mensagem);
    QFETCH(QString, esperado);
    // The user has to be set before the board opens. init() restores bia for the next row.
    gTipoUsuario = tipo;
    if (tipo == 4) {
        gIdUsuario = 3;
        gUsername = QStringLiteral("caio");
    }
    auto t = abrir();
    // The order last chosen in any list, here the Prontos one.
    if (escolhe)
        clicarPedido(t.get(), "tableView_entrega", 401);
    ModalDriver driver;
    // Answers are queued in the order the dialogs appear: password, confirmation, message. A wrong
    // password ends the action before the confirmation, so no "Sim" is queued for it. With no
    // order chosen the question still comes first, and the message follows only after "Sim".
    if (!senha.isEmpty())
        driver.responderDialogo(digitarSenha(QStringLiteral("ana"), senha));
    if (senha != QLatin1String("errada"))
        driver.responderTexto(confirma || !escolhe ? QStringLiteral("Sim") : QStringLiteral("Não"));
    if (!mensagem.isEmpty())
        driver.responder(QMessageBox::Ok);
    pressionar(t.get(), "pushButton_cancela");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    if (senha != QLatin1String("errada"))
        QVERIFY(driver.textos().contains(QStringLiteral("Cancelar Pedidos.\nConfirma?")));
    if (!mensagem.isEmpty())
        QCOMPARE(driver.registros().last().titulo + "|" + driver.registros().last().texto, mensagem);
    QCOMPARE(m_db->valor("select concat(status, '/', user_admin) from pedido where id_pedido=401")
                 .toString(), esperado);
    if (esperado.startsWith(QLatin1String("32"))) {
        QCOMPARE(linhaDoPedido(lista(t.get(), "tableView_entrega"), 401), -1);
        QVERIFY(linhaDoPedido(lista(t.get(), "tableView_cancelado"), 401) >= 0);
        // The 30 of order 401 joins the 12 already cancelled.
        QCOMPARE(textoDe(t.get(), "label_vendascanceladas"), QStringLiteral("R$ 42.00"));
    }
    // The manager's password authorises this one action and does not change who is logged in.
    QCOMPARE(gUsername, tipo == 4 ? QStringLiteral("caio") : QStringLiteral("bia"));
}

void TstEtapasPedidos::cancelarFalha()
{
    auto t = abrir();
    clicarPedido(t.get(), "tableView_final", 801);
    GatilhosFalha gatilhos(*m_db);
    // From here on any update of an order fails, while reading still works. The trigger is created
    // after the click, so the order is chosen normally and only the cancellation meets the
    // failure.
    QVERIFY(gatilhos.criar(QStringLiteral("pedido"), QStringLiteral("before update")));
    {
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Sim"));
        driver.responder(QMessageBox::Ok);
        pressionar(t.get(), "pushButton_cancela");
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.registros().last().titulo, QStringLiteral("Cancelar Pedidos"));
        QCOMPARE(driver.registros().last().texto, QStringLiteral("Erro no Cancelamento de pedidos!"));
    }
    // The choice is gone with the failure.
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    pressionar(t.get(), "pushButton_cancela");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().last().texto,
             QStringLiteral("Favor selecionar um pedido para cancelar!"));
    QCOMPARE(m_db->valor("select status from pedido where id_pedido=801").toInt(), 8);
}

// The board's cancel tells what to give back: order 401 paid 30.00 in cash
// at 19:00, in bia's own session or in caio's (which keeps it; bia's session
// gives it back). With no session open at bia's station, caio's money
// cannot be given back here: refused, with the amount, the day and whose.
// A refusal for money of an earlier day names every amount and day.
void TstEtapasPedidos::cancelarDevolve_data()
{
    QTest::addColumn<QStringList>("pagamentos");   // valor@minutes before now@cashier
    QTest::addColumn<bool>("sessaoBia");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("depois");   // status; valor@cashier of each payment

    // Time is given in minutes before 20:05: 65 is 19:00 and 50 is 19:15 on the same day, while
    // 1440 is the day before. Cashier 2 is bia and 3 is caio.
    QTest::newRow("dinheiro do próprio caixa")
        << QStringList{"30@65@2"} << true
        << "O cancelamento tirou das contas do caixa os R$ 30,00 recebidos por este pedido:"
           " devolva-os ao cliente (R$ 30,00 em dinheiro, do caixa)."
        << "32;";
    QTest::newRow("dinheiro do caixa de caio")
        << QStringList{"30@65@3"} << true
        << "Devolva ao cliente R$ 30,00 (R$ 30,00 em dinheiro, do caixa).\nOs R$ 30,00 recebidos em"
           " 10/12/2026 no caixa de caio ficam onde foram recebidos; a devolução foi lançada neste"
           " caixa (valor negativo)."
        << "32;30.00@3 -30.00@2";
    // Both rules in one order: caio's 20.00 stays and is offset by -20.00 in bia's session, while
    // bia's 12.50 is removed. The client gets 20.00 + 12.50 = 32.50.
    QTest::newRow("dinheiro em dois caixas")
        << QStringList{"20@65@3", "12.5@50@2"} << true
        << "Devolva ao cliente R$ 32,50 (R$ 32,50 em dinheiro, do caixa).\nOs R$ 20,00 recebidos em"
           " 10/12/2026 no caixa de caio ficam onde foram recebidos; a devolução foi lançada neste"
           " caixa (valor negativo).\nOs outros R$ 12,50 saíram das contas deste caixa."
        << "32;20.00@3 -20.00@2";
    QTest::newRow("sem caixa aberto na estação")
        << QStringList{"30@65@3"} << false
        << "Este pedido tem R$ 30,00 recebidos em 10/12/2026 no caixa de caio. O dinheiro de outro"
           " caixa fica onde foi recebido e a devolução dele sai do caixa aberto de quem cancela, mas"
           " não há caixa aberto nesta estação: o cancelamento não foi feito.\nAbra o caixa nesta"
           " estação e cancele de novo."
        << "4;30.00@3";
    // One payment from an earlier day is enough to refuse the whole cancellation. Both payments
    // stay, and the amount to withdraw is their sum, 20.00 + 43.62 = 63.62.
    QTest::newRow("pago ontem e hoje")
        << QStringList{"20@1440@2", "43.62@65@2"} << true
        << "Este pedido tem R$ 63,62 recebidos (R$ 20,00 em 09/12/2026 e R$ 43,62 em 10/12/2026):"
           " cancelá-lo hoje mudaria as contas de 09/12/2026, e o cancelamento não foi feito.\nPara"
           " devolver o dinheiro ao cliente, lance uma \"Retirada\" de R$ 63,62 no caixa aberto agora."
        << "4;20.00@2 43.62@2";
}

void TstEtapasPedidos::cancelarDevolve()
{
    QFETCH(QStringList, pagamentos);
    QFETCH(bool, sessaoBia);
    // Sessions open at 17:05, three hours before the fixed time, so payments made at 19:00 and
    // 19:15 fall inside them and the one from the day before does not.
    const qint64 desde = kAgora.addSecs(-3 * 3600).toSecsSinceEpoch();
    // Caio's session is open in every row; bia's is added only when the row asks for it.
    QStringList linhas{
        QStringLiteral("delete from formapagto"), QStringLiteral("delete from fechamentocaixa"),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (3, %1, %1, 0)").arg(desde)};
    for (const QString &p : pagamentos) {
        const QStringList partes = p.split(QLatin1Char('@'));
        // The first arg call fills value and cashier in one go, and the second fills the remaining
        // place with the time in seconds.
        linhas << QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_caixa, data)"
                                 " values (401, %1, 1, %2, %3)")
                      .arg(partes[0], partes[2])
                      .arg(kAgora.addSecs(-60 * partes[1].toLongLong()).toSecsSinceEpoch());
    }
    if (sessaoBia)
        linhas << QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario,"
                                 " id_gerente) values (2, %1, %1, 0)").arg(desde);
    QVERIFY(m_db->exec(linhas));
    auto t = abrir();
    clicarPedido(t.get(), "tableView_entrega", 401);
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    pressionar(t.get(), "pushButton_cancela");
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Cancelar Pedidos"));
    QTEST(driver.registros().last().texto, "mensagem");
    // With no payments left group_concat gives NULL, which would turn the whole concat into NULL;
    // coalesce keeps the text at "32;". Payments are listed by id, so an offsetting entry comes
    // after the payment it offsets.
    QTEST(m_db->valor("select concat(status, ';', coalesce((select group_concat(concat(valor, '@',"
                      " id_caixa) order by id_formapagto separator ' ') from formapagto), ''))"
                      " from pedido where id_pedido=401").toString(),
          "depois");
    // init() does not clear these two tables, so they are emptied here before other tests cancel
    // or print orders.
    QVERIFY(m_db->exec(QStringList{"delete from formapagto", "delete from fechamentocaixa"}));
}

// ---- Printouts ---------------------------------------------------------------------

void TstEtapasPedidos::paginaPedido_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<QString>("servico");   // the order's fee, written before the page is read
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("entrega") << 101 << "0" << QStringList{
        linhaHtml({"Nome", "Zé &amp; &lt;Cia&gt;"}), linhaHtml({"Celular", "9999"}), linhaHtml({"Rua", "Rua A 10"}),
        linhaHtml({"Edifício", "B apto:12"}), linhaHtml({"Desconto R$", "2.50"}), linhaHtml({"Total R$", "32.50"}),
        linhaHtml({"Pagamento", "Cartão"})};
    QTest::newRow("balcão") << 102 << "0" << QStringList{
        linhaHtml({"Rua", " "}), linhaHtml({"Total R$", "10.00"}), linhaHtml({"Pagamento", "erro"}),
        linhaHtml({"Troco para:", "50.00"})};
    // A discount above the charges is not cut off at zero: 1 + 1 - 7 = -5.00.
    QTest::newRow("desconto maior") << 103 << "0" << QStringList{
        linhaHtml({"Nome", "Ana"}), linhaHtml({"Fone", "3333"}), linhaHtml({"Rua", "Rua C 1"}),
        linhaHtml({"Edifício", " apto:3"}), linhaHtml({"Desconto R$", "7.00"}), linhaHtml({"Total R$", "-5.00"}),
        linhaHtml({"Pagamento", "Dinheiro"}), linhaHtml({"Troco para:", "0.00"})};
    // The address has a block but no flat, and the building row is left out.
    QTest::newRow("bloco sem apto") << 201 << "0" << QStringList{
        linhaHtml({"Nome", "Ana"}), linhaHtml({"Fone", "3333"}), linhaHtml({"Rua", "Rua B 7"}),
        linhaHtml({"Desconto R$", "0.00"}), linhaHtml({"Total R$", "24.00"}), linhaHtml({"Pagamento", "Dinheiro"}),
        linhaHtml({"Troco para:", "0.00"})};
    // No order has the number 0. The page is still complete, with a total of 0.00 and a blank
    // payment.
    QTest::newRow("nenhum") << 0 << "0" << QStringList{
        linhaHtml({"Rua", " "}), linhaHtml({"Total R$", "0.00"}), linhaHtml({"Pagamento", ""})};
    // The total is what the order charges: iFood's additional fee, a table's service.
    QTest::newRow("taxa adicional do iFood") << 101 << "3.00" << QStringList{
        linhaHtml({"Nome", "Zé &amp; &lt;Cia&gt;"}), linhaHtml({"Celular", "9999"}), linhaHtml({"Rua", "Rua A 10"}),
        linhaHtml({"Edifício", "B apto:12"}), linhaHtml({"Desconto R$", "2.50"}), linhaHtml({"Total R$", "35.50"}),
        linhaHtml({"Pagamento", "Cartão"})};
    QTest::newRow("taxa de serviço") << 102 << "1.00" << QStringList{
        linhaHtml({"Rua", " "}), linhaHtml({"Total R$", "11.00"}), linhaHtml({"Pagamento", "erro"}),
        linhaHtml({"Troco para:", "50.00"})};
    QTest::newRow("taxa com desconto maior") << 103 << "0.10" << QStringList{
        linhaHtml({"Nome", "Ana"}), linhaHtml({"Fone", "3333"}), linhaHtml({"Rua", "Rua C 1"}),
        linhaHtml({"Edifício", " apto:3"}), linhaHtml({"Desconto R$", "7.00"}), linhaHtml({"Total R$", "-4.90"}),
        linhaHtml({"Pagamento", "Dinheiro"}), linhaHtml({"Troco para:", "0.00"})};
}

void TstEtapasPedidos::paginaPedido()
{
    QFETCH(int, pedido);
    QFETCH(QString, servico);
    QFETCH(QStringList, linhas);
    // For order 0 this matches no row and changes nothing.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set servico=%1 where id_pedido=%2").arg(servico).arg(pedido)));
    QSqlQueryModel modelo;
    QSqlQuery consulta;
    Pedidos::LerPedidoCliente(pedido, &modelo, &consulta);
    // The page is built from this model by position, so the column count is checked before the
    // markup. It must hold for order 0 as well, where no order is found.
    QCOMPARE(modelo.columnCount(), 14);
    QSqlQueryModel loja;
    loja.setQuery(QStringLiteral("select nome, endereco, numero, fone from loja"));
    QCOMPARE(Pedidos::MontaHtmlPedido(QStringLiteral("bia"), &loja, &modelo), primeiraPagina(linhas));
}

void TstEtapasPedidos::paginaItens_data()
{
    QTest::addColumn<QList<QStringList>>("tabela");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("vazia") << QList<QStringList>{} << QStringList{};
    // A filled quantity marks a new item and puts an empty row before it, except at the top of the
    // list. Rows with a blank quantity continue the item above and follow directly. The id column
    // of the table is not printed.
    QTest::newRow("continuações") << QList<QStringList>{
        {"1", "10", "1/2 Calabresa", "(sem cebola)", "Grande"}, {"", "11", "1/2 Mussarela", "", ""},
        {"", "", "Borda", "Bordas", ""}, {"2", "20", "Coca", "", "Lata"}}
        << QStringList{linhaHtml({"1", "1/2 Calabresa", "(sem cebola)", "Grande"}),
                       linhaHtml({"", "1/2 Mussarela", "", ""}), linhaHtml({"", "Borda", "Bordas", ""}),
                       QStringLiteral("<tr></tr>"), linhaHtml({"2", "Coca", "", "Lata"})};
    // The text is escaped and each line break becomes <br/>, which must itself stay unescaped.
    QTest::newRow("duas linhas e marcação") << QList<QStringList>{
        {"1", "9", "Pizza\n(a & b)", "Tipo <1>\nx", "G"}}
        << QStringList{linhaHtml({"1", "Pizza<br/>(a &amp; b)", "Tipo &lt;1&gt;<br/>x", "G"})};
}

void TstEtapasPedidos::paginaItens()
{
    QFETCH(QList<QStringList>, tabela);
    QFETCH(QStringList, linhas);
    // Seven columns, as MontaDetalhe() sets up, although the page uses only four of the first
    // five.
    QTableWidget detalhe(tabela.size(), 7);
    for (int r = 0; r < tabela.size(); ++r)
        for (int c = 0; c < tabela.at(r).size(); ++c)
            if (!tabela.at(r).at(c).isEmpty())   // empty cells without an item
                detalhe.setItem(r, c, new QTableWidgetItem(tabela.at(r).at(c)));
    QCOMPARE(Pedidos::MontaHtmlItens(77, &detalhe),
             QStringLiteral("<html><body>Pedido: 77<table border=\"0\">")
                 + linhaHtml({"QTD", "DESCR", "TIPO", "TAMANHO"}) + linhas.join(QString())
                 + QStringLiteral("</table></body></html>"));
}

// Goes through the ways a printer is found: by dialog when the place has no route, directly when
// it has one, and not at all when the dialog is cancelled. The dialog and page counters are
// running totals, so each block builds on the one before.
void TstEtapasPedidos::imprimir()
{
    auto t = abrir();
    // Entrada: no printer routed here, the print dialog chooses one.
    clicarPedido(t.get(), "tableView_pedidos", 102);
    pressionar(t.get(), "pushButton_imprimirentrada");
    QCOMPARE(m_dialogos, 1);
    QCOMPARE(m_impressoes.size(), 1);
    QCOMPARE(m_impressoes.at(0).impressora, QStringLiteral("sys_a"));
    QVERIFY(m_impressoes.at(0).html);
    // Both pages go out as one text in a single print call, the order first and its items after
    // it, each a complete HTML document.
    QCOMPARE(m_impressoes.at(0).texto,
             primeiraPagina({linhaHtml({"Rua", " "}), linhaHtml({"Total R$", "10.00"}), linhaHtml({"Pagamento", "erro"}),
                           linhaHtml({"Troco para:", "50.00"})})
                 + QStringLiteral("<html><body>Pedido: 102<table border=\"0\">")
                 + linhaHtml({"QTD", "DESCR", "TIPO", "TAMANHO"}) + linhaHtml({"2", "Coca-Cola", "", "Lata"})
                 + QStringLiteral("</table></body></html>"));

    // Produção: straight to the printer routed to its place on this station.
    clicarPedido(t.get(), "tableView_preparo", 201);
    pressionar(t.get(), "pushButton_imprimirpreparo");
    // Still 1: the route of place 3 on caixa1 leads to printer 2, which is sys_b, without a
    // dialog.
    QCOMPARE(m_dialogos, 1);
    QCOMPARE(m_impressoes.size(), 2);
    QCOMPARE(m_impressoes.at(1).impressora, QStringLiteral("sys_b"));
    // The "<" closes the number, so an order such as 2010 would not match.
    QVERIFY(m_impressoes.at(1).texto.contains(QStringLiteral("Pedido: 201<")));

    // Prontos with nothing chosen: the store block and an empty order 0.
    pressionar(t.get(), "pushButton_imprimirentrega");
    QCOMPARE(m_dialogos, 2);
    QCOMPARE(m_impressoes.size(), 3);
    QVERIFY(m_impressoes.at(2).texto.startsWith(
        primeiraPagina({linhaHtml({"Rua", " "}), linhaHtml({"Total R$", "0.00"}), linhaHtml({"Pagamento", ""})})
        + QStringLiteral("<html><body>Pedido: 0<")));

    // A cancelled dialog prints nothing.
    ImpressorasSistema sistema = impressorasSistema();
    sistema.escolher = [this](QWidget *) -> std::optional<QString> {
        ++m_dialogos;
        return std::nullopt;
    };
    instalarImpressorasSistema(sistema);
    pressionar(t.get(), "pushButton_imprimirentrada");
    QCOMPARE(m_dialogos, 3);
    QCOMPARE(m_impressoes.size(), 3);
}

// The "Saiu para Entrega" printout belongs to the order chosen in its own list.
void TstEtapasPedidos::imprimirSaiu()
{
    auto t = abrir();
    clicarPedido(t.get(), "tableView_final", 801);
    clicarPedido(t.get(), "tableView_entrega", 401);
    pressionar(t.get(), "pushButton_imprimirfinal");
    QCOMPARE(m_impressoes.size(), 1);
    const QString texto = m_impressoes.at(0).texto;
    QVERIFY(texto.contains(linhaHtml({"Total R$", "27.00"})));
    QVERIFY(texto.contains(QStringLiteral("Pedido: 801<")));
    QVERIFY(texto.contains(linhaHtml({"1", "Pizza Calabresa", "", "Grande"})));
}

void TstEtapasPedidos::rotear()
{
    auto t = abrir();
    // Place 2 has a route only on caixa2, so on this station its combo starts at 0, without a
    // printer.
    QCOMPARE(combo(t.get(), "comboBox_imprimir_entrada")->currentIndex(), 0);
    escolherNoCombo(t.get(), "comboBox_imprimir_entrada", 1);
    // Index 1 is the first printer, id 1. The choice is stored at once for this station, and the
    // next press prints on sys_a without a dialog, even with no order chosen.
    QCOMPARE(m_db->contar("lugar_prt", "cod_botao=2 and hostname='caixa1' and id_impressora=1"), 1);
    pressionar(t.get(), "pushButton_imprimirentrada");
    QCOMPARE(m_dialogos, 0);
    QCOMPARE(m_impressoes.last().impressora, QStringLiteral("sys_a"));

    // "Sem Impressora" takes the place's printer away; other stations keep theirs.
    escolherNoCombo(t.get(), "comboBox_imprimir_preparo", 0);
    QCOMPARE(m_db->contar("lugar_prt", "cod_botao=3 and hostname='caixa1'"), 0);
    QCOMPARE(m_db->contar("lugar_prt", "hostname='caixa2'"), 1);
    pressionar(t.get(), "pushButton_imprimirpreparo");
    // With its route gone, the production tab falls back to the dialog, which opens here for the
    // first time.
    QCOMPARE(m_dialogos, 1);

    // The next board on this station starts from the routing.
    auto outra = abrir();
    QCOMPARE(combo(outra.get(), "comboBox_imprimir_entrada")->currentIndex(), 1);
    QCOMPARE(combo(outra.get(), "comboBox_imprimir_preparo")->currentIndex(), 0);
}

// With no printer installed, neither the routed place nor the unrouted one prints, and the board
// opens no printer dialog and no message. The empty list is installed before the board is opened.
void TstEtapasPedidos::semImpressoraInstalada()
{
    ImpressorasSistema sistema = impressorasSistema();
    sistema.nomes = [] { return QStringList(); };
    instalarImpressorasSistema(sistema);
    auto t = abrir();
    clicarPedido(t.get(), "tableView_preparo", 201);
    ModalDriver driver;
    pressionar(t.get(), "pushButton_imprimirpreparo");
    pressionar(t.get(), "pushButton_imprimirentrada");
    QVERIFY(driver.ok());
    QCOMPARE(m_dialogos, 0);
    QCOMPARE(m_impressoes.size(), 0);
}

// Supplies the main function with a QApplication, which the widgets need. The generated .moc is
// included after it because the class with Q_OBJECT is defined in a source file instead of a
// header.
QTEST_MAIN(TstEtapasPedidos)
#include "tst_etapaspedidos.moc"
