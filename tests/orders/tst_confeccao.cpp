// The reduced counter screen: its form, the opening, the catalogue search, the
// bag that feeds the add-ons chooser and the edit of a cart line. The cart
// grid and its deletions are in confeccao/carrinho.inc, the service modes and
// the customer in confeccao/atendimento.inc.

#include "app/login.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "orders/confeccao.h"
#include "orders/confeccao_cliente.h"
#include "orders/inserirextras.h"
#include "support/capturalog.h"
#include "support/entregafixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/testeextras.h"
#include "widgets/delegates.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A row of a table widget, its cells joined by "|" (a missing cell as "-").
QString linha(QTableWidget *tabela, int r)
{
    QStringList celulas;
    for (int c = 0; c < tabela->columnCount(); ++c) {
        const QTableWidgetItem *item = tabela->item(r, c);
        celulas << (item ? item->text() : QStringLiteral("-"));
    }
    return celulas.join(QLatin1Char('|'));
}

// A column without a header item gives an empty string, so a position in the list is still the
// column number.
QStringList cabecalhos(QTableWidget *tabela)
{
    QStringList l;
    for (int c = 0; c < tabela->columnCount(); ++c) {
        const QTableWidgetItem *item = tabela->horizontalHeaderItem(c);
        l << (item ? item->text() : QString());
    }
    return l;
}

// The catalogue entries of the cart, in cart order.
QList<int> entradasNoCart()
{
    // Reads the rows of every user and station, not only those of the logged user. That lets
    // aberturaEsvaziaOCarrinho see the row of user 2 that must survive.
    QList<int> l;
    QSqlQuery q(QStringLiteral("select id_cardapio from cart order by id_cart"));
    while (q.next())
        l << q.value(0).toInt();
    return l;
}

// Selects the row of an entry in the add-ons chooser's list and double-clicks it.
bool duploCliqueExtra(QWidget *escolhedor, int idCardapio)
{
    // The signal is emitted directly, without a mouse event. A missing list ends the loop at once,
    // so both a missing list and an unknown entry come back as false, and the caller has to check
    // the result.
    auto *lista = filho<QTableView>(escolhedor, "tableView_itensextras");
    for (int r = 0; lista && r < lista->model()->rowCount(); ++r) {
        if (lista->model()->index(r, 0).data().toInt() == idCardapio) {
            emit lista->doubleClicked(lista->model()->index(r, 2));
            return true;
        }
    }
    return false;
}

// Takes the name from column 3. A missing cell gives an empty name, so the length of the list
// still equals the number of rows; without the table the list is empty.
QStringList nomesNoEscolhedor(QWidget *escolhedor)
{
    QStringList nomes;
    auto *tabela = filho<QTableWidget>(escolhedor, "tableWidget_item");
    for (int r = 0; tabela && r < tabela->rowCount(); ++r)
        nomes << (tabela->item(r, 3) ? tabela->item(r, 3)->text() : QString());
    return nomes;
}

// Whether `w` is one of the items of its parent's layout, at any depth.
bool noLayout(const QWidget *w)
{
    // A std::function, because the lambda calls itself by name. An item that holds a widget or a
    // spacer returns a null layout, which the loop condition turns into false. A button in a row
    // layout inside a column layout is found on the second level of the recursion.
    const std::function<bool(const QLayout *)> contem = [&](const QLayout *layout) {
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == w || contem(item->layout()))
                return true;
        }
        return false;
    };
    // A widget without a parent has no layout to be searched in and gives false.
    return w->parentWidget() && contem(w->parentWidget()->layout());
}

} // namespace

// Qt Test runs the slots in the order they are declared here, with init and cleanup around each
// test and around each row of its data. Moving a slot therefore changes what has run before it.
// The fixture members used throughout, such as m_db, m_login and m_c, come from the base class.
class TstConfeccao : public TesteExtras
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Form, opening and catalogue
    void formulario_data();
    void formulario();
    void atalhos_data();
    void atalhos();
    void aberturaEsvaziaOCarrinho();
    void buscaNoCatalogo_data();
    void buscaNoCatalogo();

    // Bag, chooser and line edit
    void sacolaAbreOEscolhedor();
    void sacolaRecusa_data();
    void sacolaRecusa();
    void editarLinha_data();
    void editarLinha();

    // Cart grid, sum and deletions (confeccao/carrinho.inc)
    void gradeESoma_data();
    void gradeESoma();
    void apagar_data();
    void apagar();
    void apagarSemSelecao();
    void limparCarrinho_data();
    void limparCarrinho();
    void falhaDesfazAsDuasExclusoes();

    // Service mode and customer (confeccao/atendimento.inc)
    void taxaDoTelefone_data();
    void taxaDoTelefone();
    void telefoneSemEscolha_data();
    void telefoneSemEscolha();
    void alterarCadastro_data();
    void alterarCadastro();
    void seletorDeClientes();

    // Last: the main window it builds re-opens the session's database.
    void abertaPeloPrincipal();

private:
    std::unique_ptr<Confeccao> abrir();
    // Clicks the catalogue row of an entry; with `duplo` also double-clicks it.
    void escolher(Confeccao *tela, int idCardapio, bool duplo = true);
    // One cart row of the logged user on this station.
    void noCart(int idCardapio, qint64 hora, double qde, double preco,
                const QString &obs = QString(), int vendafrac = 1, int usuario = 1,
                const QString &host = QStringLiteral("CAIXA1"));
    // Has the screen re-read the cart: a one-flavour item goes into the bag
    // and the chooser it opens is closed without a choice.
    void recarregar(Confeccao *tela);
    // carrinho.inc
    int entrada(const QString &nome) const;
    void itemComAdicionais(Confeccao *tela);
    // atendimento.inc
    int criarCliente(const QString &nome);
    int criarEndereco(int idCliente, const QString &bloco, int idRuaCondo);

};

void TstConfeccao::initTestCase()
{
    QString erro;
    // When this check fails Qt Test runs none of the test functions. The station name is the same
    // as noCart's default host, so rows added without a host belong to this station.
    QVERIFY2(abrirEstacaoExtras(QStringLiteral("CAIXA1"), true, &erro), qPrintable(erro));
}

void TstConfeccao::init()
{
    QVERIFY(sessaoExtras());
    QString erro;
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    // The trigger is listed ahead of the deletes so that one left on the table can't act on them.
    // The rest puts back what a test may have changed: an empty cart, no customers or addresses,
    // the fee of one street and two config tags. A row of test data can then count on seeing only
    // what it adds itself.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop trigger if exists cart_falha_delete"), QStringLiteral("delete from cart"),
        QStringLiteral("delete from cliente"), QStringLiteral("delete from endereco"),
        QStringLiteral("update entrega_ruas set valor=4.00 where log_nu_sequencial=5001"),
        QStringLiteral("delete from config where tag in (22, 72)")}));
    gTaxaExtraCondo = 2.5;
}

void TstConfeccao::cleanup()
{
    // The function returns a reference to a shared hook, so a test can put its own customer
    // chooser there. Restoring it here, and not at the end of the test, also covers a test that
    // stops at a failed check.
    escolherClienteConfeccao() = abrirClienteConfeccao;
    gLojaConfig = 0;
}

// The connection is set before the screen is shown. Opening also empties the user's cart, so rows
// that a test wants to keep must be added after this call, and rows that should vanish before it.
// The caller owns the screen, which is destroyed with the pointer.
std::unique_ptr<Confeccao> TstConfeccao::abrir()
{
    auto tela = std::make_unique<Confeccao>();
    tela->setConexao(m_login);
    tela->show();
    return tela;
}

// Finds the row by the entry id in column 0, then clicks the cell in column 2. A failed check
// returns only from this helper, and the calling test runs on although it is already marked as
// failed.
void TstConfeccao::escolher(Confeccao *tela, int idCardapio, bool duplo)
{
    auto *view = filho<QTableView>(tela, "tableView_cardapio_2");
    QAbstractItemModel *m = view->model();
    int r = 0;
    while (r < m->rowCount() && m->index(r, 0).data().toInt() != idCardapio)
        ++r;
    QVERIFY2(r < m->rowCount(), "entrada fora do catálogo");
    const QModelIndex i = m->index(r, 2);
    // The click goes to a point inside the viewport. For a row that is scrolled out of view
    // visualRect lies outside it and the click would hit nothing.
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(i).center());
    QVERIFY(view->selectionModel()->isSelected(i));
    // A dialog opened by the double-click runs inside this emit, and the call returns only after
    // it is closed. The ModalDriver with the reply must therefore exist before escolher is called.
    if (duplo)
        emit view->doubleClicked(i);
}

// Writes straight to the table, with customer and address 0, and an open screen isn't told about
// it. A test that wants the row in the grid calls recarregar afterwards. Rows with the same `hora`
// belong together, as editarLinha relies on.
void TstConfeccao::noCart(int idCardapio, qint64 hora, double qde, double preco, const QString &obs,
                          int vendafrac, int usuario, const QString &host)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde,"
                             " obs, hora, preco, hostname, vendafrac) values (:u, 0, 0, :c, :q, :o, :h,"
                             " :p, :host, :v)"));
    q.bindValue(QStringLiteral(":u"), usuario);
    q.bindValue(QStringLiteral(":c"), idCardapio);
    q.bindValue(QStringLiteral(":q"), qde);
    // The default argument is a null QString, which would be bound as SQL NULL, so it is turned
    // into an empty string.
    q.bindValue(QStringLiteral(":o"), obs.isNull() ? QStringLiteral("") : obs);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), host);
    q.bindValue(QStringLiteral(":v"), vendafrac);
    QVERIFY(q.exec());
}

void TstConfeccao::recarregar(Confeccao *tela)
{
    // Needs the pizzas section to take a single flavour, as editarLinha arranges with opcoes=1
    // before it opens the screen. With two flavours the item would only wait in the bag and no
    // chooser would come. The list taken here proves at the end that the rejected chooser left the
    // cart as it was.
    const QList<int> antes = entradasNoCart();
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) {
        QVERIFY(qobject_cast<InserirExtras *>(w));
        static_cast<QDialog *>(w)->reject();
    });
    escolher(tela, m_c.calabresa);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(entradasNoCart(), antes);
}

// Form, opening and catalogue ------------------------------------------------------

void TstConfeccao::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");
    struct W { const char *nome, *classe, *texto; };
    // The texts are what the widgets show once the screen is open, not only in the form. Rows with
    // an empty text mean different things for labels and for other widgets, see the check in
    // formulario.
    const W linhas[] = {
        {"groupBox_17", "QGroupBox", "Modo de Atendimento"},
        {"comboBox_atendimento", "QComboBox", ""},
        {"groupBox_6", "QGroupBox", "Dados do Atendimento"},
        {"label_nomecliente_3", "QLabel", "[nome]"},
        {"label_celularcliente_3", "QLabel", "[celular]"},
        {"label_fonecliente_3", "QLabel", "[fone]"},
        {"pushButton_alterarcadastro", "QPushButton", "Alterar\nCadastro"},
        {"label_ruacliente_3", "QLabel", "[rua]"},
        {"label_bairrocliente_3", "QLabel", ""},
        {"label_condominiocliente", "QLabel", ""},
        {"label_obscliente", "QLabel", ""},
        {"groupBox", "QGroupBox", "Operador"},
        {"label_userid", "QLabel", "[user]"},
        {"pushButton_caixa", "QPushButton", "Caixa"},
        {"label_funcao", "QLabel", "[status]"},
        {"groupBox_14", "QGroupBox", "Produtos"},
        {"comboBox_menu_2", "QComboBox", ""},
        {"groupBox_2", "QGroupBox", "Filtrar por:"},
        {"comboBox_tamanho_2", "QComboBox", ""},
        {"comboBox_tipo_2", "QComboBox", ""},
        {"groupBox_8", "QGroupBox", "Fechamento"},
        {"pushButton_desconto_2", "QPushButton", "Desconto R$"},
        {"comboBox_modopagamento_2", "QComboBox", ""},
        {"label_nomebandeira", "QLabel", "[modo pagto]"},
        {"groupBox_7", "QGroupBox", "Valores da Compra"},
        {"label_23", "QLabel", "Pagamento (R$)"},
        {"label_pagamento_2", "QLabel", "0,00"},
        {"label_21", "QLabel", "Entrega(R$)"},
        {"label_31", "QLabel", "Valor (R$)"},
        {"label_15", "QLabel", "Desconto(R$)"},
        {"label_22", "QLabel", "Total(R$)"},
        {"label_24", "QLabel", "Troco(R$)"},
        {"checkBox_viagem", "QCheckBox", "Embalar para Viagem"},
        {"checkBox_imprimircupom", "QCheckBox", "Imprimir Cupom Fiscal"},
        {"pushButton_finalizarcompra_2", "QPushButton", "F7 Enviar Dados"},
        {"comboBox_impressoras_2", "QComboBox", ""},
        {"groupBox_13", "QGroupBox", "Carrinho de Compras"},
        {"tableWidget_carrinho_2", "QTableWidget", ""},
        {"pushButton_apagaritemcarrinho_2", "QPushButton", "F11 Apagar\nitem"},
        {"pushButton_limparcarrinho_2", "QPushButton", "F12 Limpar\nCarrinho"},
        {"groupBox_15", "QGroupBox", "Catálogo"},
        {"pushButton_inserir_2", "QPushButton", "?"},
        {"lineEdit_filtrar_2", "QLineEdit", "Nome, código ou ingrediente"},
        {"tableView_cardapio_2", "QTableView", ""},
        {"groupBox_16", "QGroupBox", "Sacola"},
        {"pushButton_inseriritem_2", "QPushButton", "F9 Inserir"},
        {"pushButton_apagar_2", "QPushButton", "F10 Apagar"},
        {"tableWidget_selecao_2", "QTableWidget", ""},
        // The other pages: nothing on them is used, they only exist.
        {"pushButton_entrega_2", "QPushButton", "Entrega"},
        {"label_hora_2", "QLabel", "Última atualização:"},
        {"label_totalentrega", "QLabel", "R$"},
        {"pushButton_cancela", "QPushButton", "Cancelar\nPedido"},
        {"tableView_buscapedido", "QTableView", ""},
        {"pushButton_formapagto", "QPushButton", "Alterar Forma de Pagto"},
        {"calendarWidget_final", "QCalendarWidget", ""},
        {"label_inicio", "QLabel", "TextLabel"},
        {"tableWidget_mesadetalhe", "QTableWidget", ""},
        {"pushButton_juntarmesas", "QPushButton", "Juntar Mesas"},
    };
    // Object and class names are plain ASCII, while the texts hold accents and must be read as
    // UTF-8.
    for (const W &w : linhas)
        QTest::newRow(w.nome) << QString::fromLatin1(w.nome) << QString::fromLatin1(w.classe)
                              << QString::fromUtf8(w.texto);
}

void TstConfeccao::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    auto tela = abrir();
    // Looked up by name alone, so that a widget of the wrong class fails in the comparison of
    // class names and not as missing. The comparison is exact: a subclass doesn't pass.
    QWidget *w = tela->findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), classe);
    // A label is compared even when the expected text is empty, so label_obscliente must be blank.
    // For other widgets an empty text means no check, as with comboBox_atendimento.
    if (!texto.isEmpty() || qobject_cast<QLabel *>(w))
        QCOMPARE(textoDe(w), texto);
    // Every widget sits in its parent's layout, which sizes it to its text.
    QVERIFY2(noLayout(w), qPrintable(nome));

    QCOMPARE(tela->windowTitle(), QStringLiteral("Confecção"));
    QVERIFY(!tela->parentWidget());
    auto *abas = filho<QTabWidget>(tela.get(), "tabWidget_2");
    QStringList paginas;
    // Joining object name and title, as in "tab_5=Atendimento", lets one comparison pin the number
    // of pages, their order, names and titles.
    for (int i = 0; i < abas->count(); ++i)
        paginas << abas->widget(i)->objectName() + QLatin1Char('=') + abas->tabText(i);
    QCOMPARE(paginas, (QStringList{"tab_5=Atendimento", "tab_2=Delivery", "tab_3=Finalizados",
                                   "tab=Mesas"}));
    QCOMPARE(abas->currentIndex(), 0);
    QCOMPARE(filho<QLineEdit>(tela.get(), "lineEdit_filtrar_2")->toolTip(),
             QStringLiteral("<html><head/><body><p>Digite parte do nome ou algum ingrediente</p></body></html>"));
    const QFont total = filho<QLabel>(tela.get(), "label_total_2")->font();
    QCOMPARE(total.pointSize(), 12);
    QVERIFY(total.bold());
}

void TstConfeccao::atalhos_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("selecionado");   // a catalogue row selected first
    // A flat list in pairs, so two strings stand for one message box. An empty list says that the
    // key clicks its button without a box opening.
    QTest::addColumn<QStringList>("caixas");  // title, text of each box
    QTest::newRow("F7") << int(Qt::Key_F7) << "pushButton_finalizarcompra_2" << false << QStringList();
    QTest::newRow("F9") << int(Qt::Key_F9) << "pushButton_inseriritem_2" << false << QStringList();
    QTest::newRow("F10") << int(Qt::Key_F10) << "pushButton_apagar_2" << false << QStringList();
    QTest::newRow("F11") << int(Qt::Key_F11) << "pushButton_apagaritemcarrinho_2" << false
                         << QStringList{"Seleção", "Nenhum item selecionado"};
    QTest::newRow("F12") << int(Qt::Key_F12) << "pushButton_limparcarrinho_2" << false
                         << QStringList{"Limpar Carrinho", "Confirma?"};
    // This row and the next send the same key and differ only in the selection: with an entry
    // selected its details appear, without one nothing does.
    QTest::newRow("? com entrada") << int(Qt::Key_Question) << "pushButton_inserir_2" << true
                                   << QStringList{"Informações do item", "CALABRESA\nde CALABRESA"};
    QTest::newRow("? sem entrada") << int(Qt::Key_Question) << "pushButton_inserir_2" << false
                                   << QStringList();
}

void TstConfeccao::atalhos()
{
    QFETCH(int, tecla);
    QFETCH(QString, botao);
    QFETCH(bool, selecionado);
    QFETCH(QStringList, caixas);
    auto tela = abrir();
    // Shortcuts only react in the active window; a key sent earlier would be lost.
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    // Without the double-click the entry is selected but doesn't go into the bag. The other branch
    // clears the selection, since a row left selected would turn "? sem entrada" into the case
    // before it.
    if (selecionado)
        escolher(tela.get(), m_c.calabresa, false);
    else
        filho<QTableView>(tela.get(), "tableView_cardapio_2")->clearSelection();
    // The focus goes to a button because a text field would take the question mark as typed text
    // and the shortcut would not fire.
    filho<QPushButton>(tela.get(), "pushButton_caixa")->setFocus();
    auto *b = tela->findChild<QPushButton *>(botao);
    QSignalSpy cliques(b, &QPushButton::clicked);

    ModalDriver driver;
    // Steps over the pairs and queues one reply for each title, in the order the boxes should
    // appear. For F12 the list has two strings, so the loop runs once and answers the confirmation
    // with "Não"; the other boxes get Ok.
    for (int i = 0; i < caixas.size(); i += 2) {
        if (caixas.at(i) == QLatin1String("Limpar Carrinho"))
            driver.responderTexto(QStringLiteral("Não"));
        else
            driver.responder(QMessageBox::Ok);
    }
    QTest::keyClick(tela.get(), Qt::Key(tecla));
    // A shortcut clicks its button a moment later; the slot has run once the click is seen.
    QTRY_COMPARE(cliques.count(), 1);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Rebuilt in the same flat form as the expected list, so a single comparison covers the number
    // of boxes, their order, titles and texts.
    QStringList vistas;
    for (const ModalDriver::Registro &r : driver.registros())
        vistas << r.titulo << r.texto;
    QCOMPARE(vistas, caixas);
    // Nothing of the other widgets moved.
    QCOMPARE(filho<QLabel>(tela.get(), "label_userid")->text(), QStringLiteral("[user]"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_funcao")->text(), QStringLiteral("[status]"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_pagamento_2")->text(), QStringLiteral("0,00"));
    QCOMPARE(entradasNoCart(), QList<int>());
}

void TstConfeccao::aberturaEsvaziaOCarrinho()
{
    // Three rows that differ in owner and station: user 1 here, user 1 on another station, user 2
    // here. Opening clears by user whatever the station, so the first two go and only the
    // marguerita of user 2 stays.
    noCart(m_c.calabresa, 100, 1, 30);
    noCart(m_c.portuguesa, 100, 1, 40, QString(), 1, 1, QStringLiteral("OUTRA"));
    noCart(m_c.marguerita, 100, 1, 32, QString(), 1, 2);
    auto tela = abrir();

    QCOMPARE(m_db->contar(QStringLiteral("cart"), QStringLiteral("id_usuario=1")), 0);
    QCOMPARE(entradasNoCart(), QList<int>{m_c.marguerita});
    auto *grade = filho<QTableWidget>(tela.get(), "tableWidget_carrinho_2");
    QCOMPARE(grade->rowCount(), 0);
    QCOMPARE(cabecalhos(grade), (QStringList{"Qde", "Código", "Item", "Tipo", "Tamanho", "Obs.",
                                             "Valor Unit.", "Valor Item"}));
    for (const char *valor : {"label_pagamento_2", "label_valorentrega_2", "label_valor_2",
                              "label_desconto_2", "label_total_2", "label_troco_2"})
        QCOMPARE(filho<QLabel>(tela.get(), valor)->text(), QStringLiteral("0,00"));

    auto *atendimento = filho<QComboBox>(tela.get(), "comboBox_atendimento");
    QCOMPARE(atendimento->count(), 2);
    QCOMPARE(atendimento->itemText(1), QStringLiteral("Telefone"));
    QCOMPARE(atendimento->currentText(), QStringLiteral("Balcão"));
    QVERIFY(filho<QPushButton>(tela.get(), "pushButton_alterarcadastro")->isEnabled());

    // Sections of kind Menu only; the catalogue of the first, with its filters.
    auto *menus = filho<QComboBox>(tela.get(), "comboBox_menu_2");
    QCOMPARE(menus->count(), 1);
    QCOMPARE(menus->currentText(), QStringLiteral("Pizzas"));
    QCOMPARE(menus->currentData().toInt(), m_c.pizzas);
    auto *tipos = filho<QComboBox>(tela.get(), "comboBox_tipo_2");
    // The first entry is the heading "Tipos", not a type, so one real type makes a count of 2. The
    // sizes below follow the same pattern, with the first real one at index 1.
    QCOMPARE(tipos->itemText(0), QStringLiteral("Tipos"));
    QCOMPARE(tipos->itemText(1), QStringLiteral("PIZZAS"));
    QCOMPARE(tipos->count(), 2);
    auto *tamanhos = filho<QComboBox>(tela.get(), "comboBox_tamanho_2");
    QCOMPARE(tamanhos->count(), 2);
    QCOMPARE(tamanhos->itemData(1).toString(), QStringLiteral("GRANDE"));

    auto *view = filho<QTableView>(tela.get(), "tableView_cardapio_2");
    QCOMPARE(view->model()->rowCount(), 3);
    QStringList visiveis;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            visiveis << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    // Only the first four visible columns are pinned; further visible columns wouldn't fail the
    // test.
    QCOMPARE(visiveis.mid(0, 4), (QStringList{"Cod.", "Item", "Preço", "Tamanho"}));
    QCOMPARE(view->model()->index(0, 2).data().toString(), QStringLiteral("CALABRESA"));
}

void TstConfeccao::buscaNoCatalogo_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("primeira");
    QTest::newRow("ativas de hoje") << "calabresa" << 1 << "CALABRESA";
    QTest::newRow("código") << "102" << 1 << "PORTUGUESA";
    // The test adds 105 entries with this name, and the search has to stop at 100.
    QTest::newRow("no máximo 100") << "esfiha" << 100 << "ESFIHA AB";
}

void TstConfeccao::buscaNoCatalogo()
{
    QFETCH(QString, filtro);
    QFETCH(int, linhas);
    QFETCH(QString, primeira);
    // The inserts below build on each other: items first, then prices chosen by item name, then
    // catalogue entries chosen by the price mark 'X'. The pattern 'CALABRESA %' has a space, so
    // the fixture's own CALABRESA gets no second price. Names come from the sequence number: 1
    // gives 'A' and 'B', hence ESFIHA AB, and 105 gives 105 div 26 = 4 and 105 mod 26 = 1, hence
    // ESFIHA EB. In the day mask 127 has seven bits set, 1 only one.
    const int tipo = m_db->valor(QStringLiteral("select id_tipo from tipo where tipo='PIZZAS'")).toInt();
    const int tamanho = m_db->valor(QStringLiteral("select id_tamanho from tamanho where tamanho='GRANDE'")).toInt();
    // An inactive line, a line sold on Mondays only and 105 more entries
    // (named "ESFIHA AB" to "ESFIHA EB", no digit a code search would match).
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into item (id_tipo, item_nome, item_descricao) values"
                       " (%1, 'CALABRESA INATIVA', ''), (%1, 'CALABRESA DE SEGUNDA', '')").arg(tipo),
        QStringLiteral("insert into item (id_tipo, item_nome, item_descricao) select %1,"
                       " concat('ESFIHA ', char(65 + seq div 26, 65 + seq mod 26)), ''"
                       " from seq_1_to_105").arg(tipo),
        QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, diasemana)"
                       " select id_item, %1, 'X', 10,"
                       " item_nome <> 'CALABRESA INATIVA', 1,"
                       " if(item_nome = 'CALABRESA DE SEGUNDA', 1, 127) from item"
                       " where item_nome like 'ESFIHA%' or item_nome like 'CALABRESA %'").arg(tamanho),
        QStringLiteral("insert into cardapio (id_menu, id_preco, ativo) select %1, id_preco, 1 from preco"
                       " where id='X'").arg(m_c.pizzas)}));
    auto tela = abrir();
    auto *view = filho<QTableView>(tela.get(), "tableView_cardapio_2");
    // The limit holds without a filter too: the 3 entries of the fixture and the 105 new ones make
    // at least 108 on sale.
    QCOMPARE(view->model()->rowCount(), 100);

    filho<QLineEdit>(tela.get(), "lineEdit_filtrar_2")->setText(filtro);
    // The list may change some time after setText, so the check is repeated until it holds. Count
    // and first name have to be tested together: for "esfiha" the unfiltered list already has 100
    // rows, and the count alone would pass before the search had run.
    QTRY_VERIFY(view->model()->rowCount() == linhas
                && view->model()->index(0, 2).data().toString() == primeira);
    QVERIFY(view->selectionModel()->isRowSelected(0, QModelIndex()));
    // The filters are not refilled by a search.
    QCOMPARE(filho<QComboBox>(tela.get(), "comboBox_tipo_2")->count(), 2);
}

void TstConfeccao::abertaPeloPrincipal()
{
    QString erro;
    // This and the globals below have to be set before the main window is built, so that its
    // constructor starts from known values.
    QVERIFY2(m_db->apontarConfigConf(&erro), qPrintable(erro));
    gTipoUsuario = 8;
    gPedirUsuario = false;
    gPrimeiroSpooler = false;
    gTokenTelegram.clear();
    std::unique_ptr<Principal> principal;
    {
        // No reply is queued, as building the window isn't meant to ask anything. The block ends
        // this driver before the second one is set up.
        ModalDriver driver;
        principal.reset(new Principal);
        // Stopped so that no timer of the main window fires while the modal screen runs its own
        // event loop.
        for (QTimer *t : principal->findChildren<QTimer *>())
            t->stop();
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    // The row belongs to user 1, so the screen must open for the same user for its clearing to
    // reach it. It is added after the window is built and has to be gone while the screen is open.
    gIdUsuario = 1;
    noCart(m_c.calabresa, 100, 1, 30);

    QString classe;
    bool semPai = false;
    bool modal = false;
    // Starts at -1 so that a reply that never ran can't be mistaken for an empty cart.
    int noCartDurante = -1;
    ModalDriver driver;
    // The reply only records and closes. A failed check inside the lambda would return before
    // reject and leave the dialog open, so the comparisons wait until the slot has come back.
    driver.responderDialogo([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        semPai = !w->parentWidget();
        modal = w->isModal();
        noCartDurante = m_db->contar(QStringLiteral("cart"));
        static_cast<QDialog *>(w)->reject();
    });
    principal->on_pushButton_confeccao_clicked();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(classe, QStringLiteral("Confeccao"));
    QVERIFY(semPai);
    QVERIFY(modal);
    QCOMPARE(noCartDurante, 0);
    QVERIFY(principal->findChildren<Confeccao *>().isEmpty());
}

// Bag, chooser and line edit ---------------------------------------------------------

void TstConfeccao::sacolaAbreOEscolhedor()
{
    auto tela = abrir();
    auto *sacola = filho<QTableWidget>(tela.get(), "tableWidget_selecao_2");
    auto *grade = filho<QTableWidget>(tela.get(), "tableWidget_carrinho_2");
    {
        // The first flavour opens nothing, hence a driver without replies: the item waits in the
        // bag and the cart stays empty. Only the second flavour, chosen further down, completes
        // the pizza and brings up the chooser.
        ModalDriver driver;
        escolher(tela.get(), m_c.calabresa);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    }
    QCOMPARE(sacola->rowCount(), 1);
    QCOMPARE(sacola->item(0, 3)->text(), QStringLiteral("CALABRESA"));
    QCOMPARE(grade->rowCount(), 0);
    QCOMPARE(entradasNoCart(), QList<int>());

    QStringList noEscolhedor;
    QWidget *pai = nullptr;
    ModalDriver driver;
    // Both flavours are already listed when the chooser opens. The reply adds one extra and
    // confirms, which is what writes to the cart; the parent is kept for the comparison after the
    // dialog has closed.
    driver.responderDialogo([&](QWidget *w) {
        noEscolhedor = nomesNoEscolhedor(w);
        pai = w->parentWidget();
        QVERIFY(duploCliqueExtra(w, m_c.catupiry));
        QTest::mouseClick(filho<QPushButton>(w, "pushButton_ok"), Qt::LeftButton);
    });
    escolher(tela.get(), m_c.portuguesa);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(noEscolhedor, (QStringList{"CALABRESA", "PORTUGUESA"}));
    QCOMPARE(pai, tela.get());

    QCOMPARE(sacola->rowCount(), 0);
    QCOMPARE(entradasNoCart(), (QList<int>{m_c.calabresa, m_c.portuguesa, m_c.catupiry}));
    QCOMPARE(grade->rowCount(), 3);
    // Two halves make one item. The first line carries quantity, type, size and the price of 40,
    // the second only its name, so the price counts once. With the extra at 5 the sum is 40 + 5 =
    // 45.00.
    QCOMPARE(linha(grade, 0), QStringLiteral("1.000|101|1/2 CALABRESA|PIZZAS|GRANDE||40|40"));
    QCOMPARE(linha(grade, 1), QStringLiteral("||1/2 PORTUGUESA|||||"));
    QCOMPARE(linha(grade, 2), QStringLiteral("1.000|201|CATUPIRY|EXTRAS|||5|5"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_valor_2")->text(), QStringLiteral("45.00"));
    QCOMPARE(filho<QLabel>(tela.get(), "label_total_2")->text(), QStringLiteral("45.00"));
}

void TstConfeccao::sacolaRecusa_data()
{
    QTest::addColumn<bool>("fracionada");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("já na sacola") << false << "Seleção" << "Máximo de seleção";
    QTest::newRow("venda fracionada") << true << "Inserir Item" << "Item com venda fracionada";
}

void TstConfeccao::sacolaRecusa()
{
    QFETCH(bool, fracionada);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    // A vendafrac of 0 is what makes an entry count as "venda fracionada" here, and 1 is the
    // ordinary case. The update runs for both rows but matters only to the one that picks the
    // marguerita, and it comes before the screen loads its catalogue.
    QVERIFY(m_db->exec(QStringLiteral("update preco set vendafrac=0 where id_preco=%1")
                           .arg(m_c.precoMarguerita)));
    auto tela = abrir();
    auto *sacola = filho<QTableWidget>(tela.get(), "tableWidget_selecao_2");
    escolher(tela.get(), m_c.calabresa);
    QCOMPARE(sacola->rowCount(), 1);

    // Created after the first item is in the bag, so the titles and texts it records belong to the
    // refusal alone.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    escolher(tela.get(), fracionada ? m_c.marguerita : m_c.calabresa);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{titulo});
    QCOMPARE(driver.textos(), QStringList{texto});
    QCOMPARE(sacola->rowCount(), 1);
    QCOMPARE(sacola->item(0, 1)->text(), QString::number(m_c.calabresa));
    // The refused second click mustn't raise the quantity either: it stays at 1 and doesn't become
    // 2.
    QCOMPARE(sacola->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(entradasNoCart(), QList<int>());
}

void TstConfeccao::editarLinha_data()
{
    QTest::addColumn<int>("vendafrac");
    // Also selects the case: an empty list means that a message box refuses the edit, a filled one
    // names what the chooser must show.
    QTest::addColumn<QStringList>("noEscolhedor");
    QTest::newRow("venda fracionada") << 0 << QStringList();
    QTest::newRow("grupo do escolhedor") << 1 << QStringList{"CALABRESA", "CATUPIRY"};
}

void TstConfeccao::editarLinha()
{
    QFETCH(int, vendafrac);
    QFETCH(QStringList, noEscolhedor);
    // Set before the screen is opened, so that one flavour is enough for recarregar to get its
    // chooser.
    QVERIFY(m_db->exec(QStringLiteral("update menu set opcoes=1 where id_menu=%1").arg(m_c.pizzas)));
    auto tela = abrir();
    // The rows go in after opening, which would have deleted them. Calabresa and catupiry share
    // hora 200 and form one group, while the portuguesa at 100 stands alone. Editing the calabresa
    // must therefore load CALABRESA and CATUPIRY and leave PORTUGUESA out.
    noCart(m_c.portuguesa, 100, 1, 40);
    noCart(m_c.calabresa, 200, 1, 30, QString(), vendafrac);
    noCart(m_c.catupiry, 200, 1, 5, QString(), vendafrac);
    recarregar(tela.get());
    auto *grade = filho<QTableWidget>(tela.get(), "tableWidget_carrinho_2");
    QCOMPARE(grade->rowCount(), 3);

    QStringList vistos;
    ModalDriver driver;
    if (noEscolhedor.isEmpty()) {
        driver.responder(QMessageBox::Ok);
    } else {
        driver.responderDialogo([&vistos](QWidget *w) {
            vistos = nomesNoEscolhedor(w);
            static_cast<QDialog *>(w)->reject();
        });
    }
    // Row 1 is the calabresa, second in cart order after the portuguesa.
    emit grade->doubleClicked(grade->model()->index(1, 2));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    if (noEscolhedor.isEmpty()) {
        QCOMPARE(driver.titulos(), QStringList{QStringLiteral("Editar item")});
        QCOMPARE(driver.textos(),
                 QStringList{QStringLiteral("Item com venda fracionada não permite edição")});
    } else {
        QCOMPARE(vistos, noEscolhedor);
    }
    // Neither the refusal nor a chooser closed without a choice may lose or reorder a row; an edit
    // that removed the group before the user confirmed would show up here.
    QCOMPARE(grade->rowCount(), 3);
    QCOMPARE(entradasNoCart(), (QList<int>{m_c.portuguesa, m_c.calabresa, m_c.catupiry}));
}

#include "confeccao/carrinho.inc"
#include "confeccao/atendimento.inc"

// The two .inc files above define methods of the class, so they must come after its declaration.
// The moc file is included for the same reason: a Q_OBJECT class declared in a .cpp needs its
// generated code in the same unit.
QTEST_MAIN(TstConfeccao)
#include "tst_confeccao.moc"
