// Every window of the program, built as it opens, fits a store terminal's
// 1366x768 screen: its smallest size fits the available area, it opens with
// its frame inside it, whole (only a few large ones scroll, and never
// sideways), and cuts no label or box title.

#include "app/apelido.h"
#include "app/database.h"
#include "app/estabelecimento.h"
#include "app/login.h"
#include "app/principal.h"
#include "app/userinfo.h"
#include "board/comanda.h"
#include "board/configmesas.h"
#include "board/cozinha.h"
#include "board/finalizarpedido.h"
#include "board/juntarmesas.h"
#include "board/mesa.h"
#include "board/pedidos.h"
#include "cash/aberturacaixa.h"
#include "cash/adiantamento.h"
#include "cash/caixa.h"
#include "cash/detalhesdiario.h"
#include "cash/pagtogarcom.h"
#include "cash/retirada.h"
#include "cash/transferenciarecursos.h"
#include "catalog/cardapio.h"
#include "catalog/cupom.h"
#include "catalog/importarpreco.h"
#include "catalog/menu.h"
#include "catalog/percvenda.h"
#include "catalog/preco.h"
#include "catalog/produto.h"
#include "catalog/promocao.h"
#include "catalog/submenu.h"
#include "customers/analisecredito.h"
#include "customers/bloqueioclientes.h"
#include "customers/cadastrocliente.h"
#include "customers/cliente.h"
#include "customers/endereco.h"
#include "customers/historico.h"
#include "customers/importarclientes.h"
#include "customers/procurarcliente.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/condominio.h"
#include "delivery/entrega.h"
#include "delivery/inserirruas.h"
#include "delivery/novocondominio.h"
#include "delivery/pagtoentregador.h"
#include "delivery/precoentrega.h"
#include "delivery/ruacondominio.h"
#include "delivery/ruadigitada.h"
#include "fiscal/cuponssemvenda.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satconfig.h"
#include "ifood/categoriamenu.h"
#include "ifood/ifood.h"
#include "ifood/ifood_lojas.h"
#include "ifood/ifoodedititem.h"
#include "ifood/ligarcardapio.h"
#include "online/atualizahh.h"
#include "online/checkid.h"
#include "online/editonline.h"
#include "online/menuonline.h"
#include "online/pedidoonline.h"
#include "online/plcardapio.h"
#include "online/pratolivre.h"
#include "orders/acertopedido.h"
#include "orders/alteraitem.h"
#include "orders/confeccao.h"
#include "orders/devolucao.h"
#include "orders/inserirextras.h"
#include "orders/inseriritem.h"
#include "orders/insobscart.h"
#include "orders/moveitem.h"
#include "orders/mudarmesa.h"
#include "orders/precovariavel.h"
#include "orders/showorder.h"
#include "orders/vendacodbarras.h"
#include "payments/cashback.h"
#include "payments/dividirpagamento.h"
#include "payments/escolhebandeira.h"
#include "payments/fechamentoconta.h"
#include "payments/gestaobandeiras.h"
#include "payments/modopag.h"
#include "payments/mostraantecipado.h"
#include "payments/parcelas.h"
#include "payments/vales.h"
#include "payments/voucher.h"
#include "printing/configprt.h"
#include "printing/impressoras.h"
#include "reports/analisevendas.h"
#include "reports/ranking.h"
#include "reports/relatorios.h"
#include "reports/vendascategoria.h"
#include "sales/venda.h"
#include "stock/consumivel.h"
#include "stock/contasapagar.h"
#include "stock/controlados.h"
#include "stock/definirestoque.h"
#include "stock/despesas.h"
#include "stock/entrada.h"
#include "stock/fornecedor.h"
#include "stock/mostrarestoque.h"
#include "stock/relacionaritensconsumo.h"
#include "stock/retirartamref.h"
#include "stock/showitens.h"
#include "stock/tamanhounidade.h"
#include "widgets/calendario.h"
#include "widgets/digitarvalor.h"
#include "widgets/inputphone.h"
#include "widgets/keypad.h"
#include "widgets/lerstring.h"
#include "widgets/password.h"
#include "widgets/senhausuario.h"
#include "support/cabenatela.h"
#include "support/abas.h"
#include "support/estacaologada.h"
#include "support/modaldriver.h"
#include "support/respostasdialogos.h"
#include "support/testdatabase.h"
#include "support/portas.h"
#include "widgets/janelanatela.h"

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// A store terminal's 1366x768 screen less its taskbar.
const QRect kArea(0, 0, 1366, 728);

using Fabrica = std::function<QWidget *(Login *)>;

// #C turns the class name into the table key, so the name shown for a test row is the one that
// looks up its factory. This form ignores the login it is given; the other passes it to the
// constructor.
#define SEM_ARGUMENTOS(C) {#C, [](Login *) -> QWidget * { return new C; }}
#define COM_LOGIN(C) {#C, [](Login *l) -> QWidget * { return new C(l); }}

// Every QDialog and QMainWindow of the program, with the least its
// constructor takes.
const std::map<QString, Fabrica> &janelas()
{
    // Built once, on first use, and holds factories only, so no window exists until one is asked
    // for. The entries written out by hand are those whose construction takes something other than
    // nothing or the login alone, such as the table number and name of Mesa. A new window gets
    // both the size and the text tests just by being added here.
    static const std::map<QString, Fabrica> todas{
    SEM_ARGUMENTOS(Apelido),
    SEM_ARGUMENTOS(DataBase),
    COM_LOGIN(Estabelecimento),
    SEM_ARGUMENTOS(Login),
    {"Principal", [](Login *) -> QWidget * { QString erro; return construirPrincipal(&erro).release(); }},
    SEM_ARGUMENTOS(Userinfo),
    SEM_ARGUMENTOS(Comanda),
    SEM_ARGUMENTOS(ConfigMesas),
    SEM_ARGUMENTOS(Cozinha),
    SEM_ARGUMENTOS(FinalizarPedido),
    SEM_ARGUMENTOS(JuntarMesas),
    {"Mesa", [](Login *l) -> QWidget * { return new Mesa(l, 1, QStringLiteral("Mesa 1")); }},
    COM_LOGIN(Pedidos),
    COM_LOGIN(AberturaCaixa),
    SEM_ARGUMENTOS(Adiantamento),
    COM_LOGIN(Caixa),
    SEM_ARGUMENTOS(DetalhesDiario),
    SEM_ARGUMENTOS(PagtoGarcom),
    SEM_ARGUMENTOS(Retirada),
    SEM_ARGUMENTOS(TransferenciaRecursos),
    COM_LOGIN(Cardapio),
    SEM_ARGUMENTOS(Cupom),
    SEM_ARGUMENTOS(ImportarPreco),
    SEM_ARGUMENTOS(Menu),
    SEM_ARGUMENTOS(PercVenda),
    SEM_ARGUMENTOS(Preco),
    SEM_ARGUMENTOS(Produto),
    SEM_ARGUMENTOS(Promocao),
    SEM_ARGUMENTOS(Submenu),
    SEM_ARGUMENTOS(AnaliseCredito),
    SEM_ARGUMENTOS(BloqueioClientes),
    SEM_ARGUMENTOS(CadastroCliente),
    COM_LOGIN(Cliente),
    COM_LOGIN(Endereco),
    SEM_ARGUMENTOS(Historico),
    SEM_ARGUMENTOS(ImportarClientes),
    {"ProcurarCliente", [](Login *l) -> QWidget * { return new ProcurarCliente(l, 0, 0); }},
    SEM_ARGUMENTOS(CadastrarNovaRua),
    SEM_ARGUMENTOS(Condominio),
    SEM_ARGUMENTOS(Entrega),
    SEM_ARGUMENTOS(InserirRuas),
    SEM_ARGUMENTOS(NovoCondominio),
    SEM_ARGUMENTOS(PagtoEntregador),
    SEM_ARGUMENTOS(PrecoEntrega),
    SEM_ARGUMENTOS(RuaCondominio),
    {"RuaDigitada", [](Login *) -> QWidget * { return new RuaDigitada(QStringLiteral("São Paulo"), QStringLiteral("SP")); }},
    COM_LOGIN(EmitirNotaFiscal),
    COM_LOGIN(SatConfig),
    SEM_ARGUMENTOS(CuponsSemVenda),
    SEM_ARGUMENTOS(CategoriaMenu),
    SEM_ARGUMENTOS(iFood),
    SEM_ARGUMENTOS(ifood_lojas),
    SEM_ARGUMENTOS(IfoodEditItem),
    SEM_ARGUMENTOS(LigarCardapio),
    SEM_ARGUMENTOS(AtualizaHH),
    SEM_ARGUMENTOS(CheckID),
    SEM_ARGUMENTOS(EditOnline),
    SEM_ARGUMENTOS(MenuOnline),
    SEM_ARGUMENTOS(PedidoOnline),
    SEM_ARGUMENTOS(PlCardapio),
    SEM_ARGUMENTOS(Pratolivre),
    SEM_ARGUMENTOS(AcertoPedido),
    SEM_ARGUMENTOS(AlteraItem),
    SEM_ARGUMENTOS(Confeccao),
    SEM_ARGUMENTOS(Devolucao),
    COM_LOGIN(InserirExtras),
    SEM_ARGUMENTOS(InserirItem),
    SEM_ARGUMENTOS(InsObsCart),
    SEM_ARGUMENTOS(MoveItem),
    SEM_ARGUMENTOS(MudarMesa),
    SEM_ARGUMENTOS(PrecoVariavel),
    SEM_ARGUMENTOS(ShowOrder),
    SEM_ARGUMENTOS(VendaCodBarras),
    SEM_ARGUMENTOS(Cashback),
    SEM_ARGUMENTOS(DividirPagamento),
    SEM_ARGUMENTOS(EscolheBandeira),
    COM_LOGIN(FechamentoConta),
    SEM_ARGUMENTOS(GestaoBandeiras),
    COM_LOGIN(ModoPag),
    SEM_ARGUMENTOS(MostraAntecipado),
    SEM_ARGUMENTOS(Parcelas),
    COM_LOGIN(Vales),
    SEM_ARGUMENTOS(Voucher),
    SEM_ARGUMENTOS(ConfigPrt),
    SEM_ARGUMENTOS(Impressoras),
    COM_LOGIN(AnaliseVendas),
    SEM_ARGUMENTOS(Ranking),
    SEM_ARGUMENTOS(Relatorios),
    SEM_ARGUMENTOS(VendasCategoria),
    COM_LOGIN(Venda),
    SEM_ARGUMENTOS(Consumivel),
    SEM_ARGUMENTOS(ContasaPagar),
    SEM_ARGUMENTOS(Controlados),
    SEM_ARGUMENTOS(DefinirEstoque),
    SEM_ARGUMENTOS(Despesas),
    SEM_ARGUMENTOS(Entrada),
    SEM_ARGUMENTOS(Fornecedor),
    SEM_ARGUMENTOS(MostrarEstoque),
    SEM_ARGUMENTOS(RelacionarItensConsumo),
    SEM_ARGUMENTOS(retirartamref),
    SEM_ARGUMENTOS(ShowItens),
    SEM_ARGUMENTOS(TamanhoUnidade),
    SEM_ARGUMENTOS(Calendario),
    SEM_ARGUMENTOS(DigitarValor),
    SEM_ARGUMENTOS(InputPhone),
    SEM_ARGUMENTOS(Keypad),
    SEM_ARGUMENTOS(LerString),
    {"PassWord", [](Login *) -> QWidget * { return new PassWord(0, 3); }},
    SEM_ARGUMENTOS(SenhaUsuario),
    };
    return todas;
}

// Lets the layouts of every nesting level take in what changed: each level
// asks for its own pass.
void assentarLayouts()
{
    // One pass can post requests for the next level, so a single one would leave inner widgets at
    // their old sizes. Eight passes settle up to eight such steps; deeper nesting would need more.
    // Only layout requests are delivered, and other queued events stay where they are.
    for (int nivel = 0; nivel < 8; ++nivel)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Labels and box titles smaller than their text, on every page of the
// window's tab widgets.
QStringList textosCortados(QWidget *janela)
{
    QStringList cortados;
    // Run through percorrerAbas so that the pages of tab widgets are measured too. Layouts are
    // settled first, since a page just brought forward may still have its old geometry.
    auto varrer = [&] {
        assentarLayouts();
        for (QWidget *w : janela->findChildren<QWidget *>()) {
            auto *rotulo = qobject_cast<QLabel *>(w);
            auto *caixa = qobject_cast<QGroupBox *>(w);
            // A label that wraps is left out because it can trade width for height, so its minimum
            // hint does not tell whether text is lost. Empty labels and untitled boxes have
            // nothing to cut.
            const bool comTexto = (rotulo && !rotulo->text().isEmpty() && !rotulo->wordWrap())
                                  || (caixa && !caixa->title().isEmpty());
            // isVisibleTo leaves out widgets hidden inside the window, such as those on a page not
            // in front. A horizontal policy of Ignored means the widget has given up asking for
            // the width of its text, so being narrower is accepted.
            if (!comTexto || !w->isVisibleTo(janela)
                || w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
                continue;
            // The least room the widget asks for its text. A label 80 wide that needs 95 is
            // reported as "80x20 < 95x20", with its name and text.
            const QSize precisa = w->minimumSizeHint();
            if (w->width() < precisa.width() || w->height() < precisa.height())
                cortados << QStringLiteral("%1 \"%2\" %3x%4 < %5x%6")
                                .arg(w->objectName(), rotulo ? rotulo->text() : caixa->title())
                                .arg(w->width()).arg(w->height())
                                .arg(precisa.width()).arg(precisa.height());
        }
    };
    percorrerAbas(janela, varrer);
    // Widgets outside the tabs are measured again for each page, so the same fault can be listed
    // more than once.
    cortados.removeDuplicates();
    return cortados;
}

// Windows whose content is larger than the screen and scrolls there: the
// menu builder (1353 wide). Every other window opens whole, without scroll
// bars.
const QStringList kPodemRolar{QStringLiteral("Cardapio")};

} // namespace

// The tests share one station, opened and logged in by initTestCase, and the login, database and
// station come from the base class. Two of them run once per entry of the window table; the other
// two look at a single screen each. A test that changes the logged user has to put the
// administrator back, since later tests build their windows with that same login.
class TstJanelas : public TesteEstacao
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cabeNaTela_data();
    void cabeNaTela();
    void textosInteiros_data();
    void textosInteiros();
    void tituloSenhaIncorreta();
    void listaDeUsuariosInteira();

private:
    // The window of `classe` as it opens, placed by the routine on a
    // 1366x768 screen and shown.
    std::unique_ptr<QWidget> abrir(const QString &classe);

    // The windows are measured in a store desktop's font.
    CabeNaTela::FonteDeMesa m_fonte;
    // A member, not a local of initTestCase, because the environment goes on naming this folder
    // while the windows are tested and it is removed when the object dies.
    QTemporaryDir m_semSat;
    // Its address stands in for six online services, so it has to last as long as the tests.
    PortaFechada m_servicos;
};

void TstJanelas::initTestCase()
{
    // No window reaches a service outside this machine, nor a device library.
    QVERIFY(m_servicos.ok() && m_semSat.isValid());
    // Set before the station is opened and before a window is built, so that code reading the
    // variables at either moment finds these values.
    for (const char *nome : {"PDV_ONLINE_URL", "PDV_MAPA_URL", "PDV_CEP_URL", "PDV_IFOOD_URL",
                             "PDV_IFOOD_POS_URL", "PDV_TELEGRAM_URL"})
        qputenv(nome, m_servicos.url().toUtf8());
    qputenv("PDV_SAT_PASTA", m_semSat.path().toUtf8());
    // The base class reports failure by returning false; the station's own error text goes into
    // the test output.
    QVERIFY2(abrirEstacao(QStringLiteral("caixa-janelas")), qPrintable(m_estacao->erro()));
    QVERIFY(m_estacao->carregarUsuarios());
    // The user the windows are built with, unless a test logs in another.
    m_estacao->logar(1, QStringLiteral("admin"), 1);
}

// Returns null when the window does not show up in time, so callers check the result before
// measuring. The caller owns the window.
std::unique_ptr<QWidget> TstJanelas::abrir(const QString &classe)
{
    // Boxes a window raises as it opens (an empty store) are closed unanswered.
    ModalDriver driver;
    // The driver is declared first because a constructor may already raise a box, which would
    // otherwise hold the test waiting for an answer. at() throws on a name missing from the table,
    // so `classe` must be one of its keys.
    std::unique_ptr<QWidget> janela(janelas().at(classe)(m_login));
    // Placed before it is shown; done the other way round, the first geometry would be the
    // unadjusted one.
    ajustarJanelaNaTela(janela.get(), kArea);
    janela->show();
    if (!QTest::qWaitForWindowExposed(janela.get()))
        return nullptr;
    // Sizes read before this could still be those from before the last layout pass.
    assentarLayouts();
    return janela;
}

void TstJanelas::cabeNaTela_data()
{
    QTest::addColumn<QString>("classe");
    // The class name serves as row name and as data, so one window can be run alone by its name.
    // The map is sorted, which keeps the rows in a steady order.
    for (const auto &janela : janelas())
        QTest::newRow(qPrintable(janela.first)) << janela.first;
}

void TstJanelas::cabeNaTela()
{
    QFETCH(QString, classe);
    std::unique_ptr<QWidget> janela = abrir(classe);
    QVERIFY(janela);

    // Faults are gathered and reported together, so one run shows all that is wrong with a window,
    // not just the first problem.
    QStringList faltas;
    // The room left for the window's inside. With a 30 pixel title bar and no other border, a
    // minimum height of 698 passes and 699 fails.
    const QRect livre = kArea.marginsRemoved(molduraJanela(janela.get()));
    const QSize minimo = janela->minimumSizeHint().expandedTo(janela->minimumSize());
    if (minimo.width() > livre.width() || minimo.height() > livre.height())
        faltas << QStringLiteral("tamanho mínimo %1x%2").arg(minimo.width()).arg(minimo.height());
    // Maximised and full-screen windows fill the real screen of the machine running the test,
    // which need not match kArea, so their position is not compared with it.
    const bool inteira = janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (!inteira && !kArea.contains(janela->geometry().marginsAdded(molduraJanela(janela.get()))))
        faltas << QStringLiteral("aberta em %1,%2 %3x%4 (moldura fora da tela)")
                      .arg(janela->x()).arg(janela->y())
                      .arg(janela->width()).arg(janela->height());
    // The scroll area is there only when the routine found the content too large, so finding it is
    // itself a fault, except for the windows listed in kPodemRolar.
    if (auto *rolagem = janela->findChild<QScrollArea *>(QLatin1String(kRolagemJanela))) {
        if (!kPodemRolar.contains(classe))
            faltas << QStringLiteral("rola: conteúdo de %1x%2")
                          .arg(rolagem->widget()->minimumSizeHint().width())
                          .arg(rolagem->widget()->minimumSizeHint().height());
        // Checked for the listed windows too: they may scroll down, but not sideways.
        if (rolagem->horizontalScrollBar()->maximum() > 0)
            faltas << QStringLiteral("barra de rolagem horizontal (conteúdo %1 de largura)")
                          .arg(rolagem->widget()->minimumSizeHint().width());
    }
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QStringLiteral("; "))));
}

void TstJanelas::textosInteiros_data()
{
    // The same rows as the size test, so both cover the same windows.
    cabeNaTela_data();
}

void TstJanelas::textosInteiros()
{
    QFETCH(QString, classe);
    ModalDriver driver; // a page may raise a box as it is shown
    std::unique_ptr<QWidget> janela = abrir(classe);
    QVERIFY(janela);
    const QStringList cortados = textosCortados(janela.get());
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QStringLiteral("; "))));
}

// The cash screen's withdrawal asks a manager's password; a wrong one is told
// in a box titled "Trocar Usuário", wide enough to show that title.
void TstJanelas::tituloSenhaIncorreta()
{
    // Installed as the program does it, because the message box is raised by the screen itself and
    // the test has no chance to place it by hand.
    auto *filtro = new JanelasNaTela(qApp);
    qApp->installEventFilter(filtro);
    std::unique_ptr<QObject> remover(filtro);
    // Gives user 3, logged in just below, an opened cash register with 100 in it before the screen
    // is built.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into caixa (id_usuario, data, valor_abertura) values (3, 0, 100)")));
    m_estacao->logar(3, QStringLiteral("caio"), 4);
    std::unique_ptr<Caixa> caixa;
    {
        // This driver covers only the construction of the screen. The one used for the withdrawal
        // is separate, so its records hold just the dialogs that follow the click.
        ModalDriver driver;
        caixa.reset(new Caixa(m_login));
    }
    caixa->show();

    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    const int larguraTitulo = QFontMetrics(fonte).horizontalAdvance(QStringLiteral("Trocar Usuário"));
    // Stays 0 if the box never comes up, and the width check then fails too.
    int largura = 0;
    ModalDriver driver;
    // Answers are queued in the order the dialogs appear: first the password dialog, filled in
    // with a wrong password, then the box that reports it. Both must be in place before the click
    // that starts the sequence.
    driver.responderDialogo(digitarSenha(QStringLiteral("bia"), QStringLiteral("errada")));
    driver.responderDialogo([&](QWidget *caixaMensagem) {
        largura = caixaMensagem->width();
        static_cast<QMessageBox *>(caixaMensagem)->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(caixa->findChild<QPushButton *>(QStringLiteral("pushButton_retirada")),
                      Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Done ahead of the comparisons below, because a failing one leaves the method at once and the
    // next tests would run as user 3.
    m_estacao->logar(1, QStringLiteral("admin"), 1);
    // The last record is the message box, since the password dialog came before it.
    QCOMPARE(driver.registros().last().titulo, QStringLiteral("Trocar Usuário"));
    QCOMPARE(driver.registros().last().texto, QStringLiteral("Senha Incorreta"));
    // The same margin as in the message box test: the title's width in the bold title bar font,
    // plus 120 pixels.
    QVERIFY2(largura >= larguraTitulo + 120,
             qPrintable(QStringLiteral("caixa %1, título %2").arg(largura).arg(larguraTitulo)));
}

// "Colaboradores" at 1366x768: every column of the user list can be seen,
// "Data" and "Função" after "ID Telegram" included (by scrolling when the
// list is wider than its box).
void TstJanelas::listaDeUsuariosInteira()
{
    // Long values in one row make the columns wide, so the list is tested when it is likeliest to
    // overflow its box.
    QVERIFY(m_db->exec(QStringLiteral(
        "update usuario set nome='Maria Aparecida dos Santos Oliveira', fone='(11)9.8765-4321',"
        " email='1234567890' where id_usuario=3")));
    Userinfo janela;
    // Called before the window is placed and shown, so the list already has its model and columns
    // when the widths are read.
    janela.IniciarTela(m_login, nullptr);
    ajustarJanelaNaTela(&janela, kArea);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    assentarLayouts();
    auto *lista = janela.findChild<QTableView *>(QStringLiteral("tableView_ativo"));
    // With no rows the column widths would say nothing about real data.
    QVERIFY(lista->model() && lista->model()->rowCount() > 0);
    int largura = 0;
    QStringList titulos;
    for (int c = 0; c < lista->model()->columnCount(); ++c) {
        // Hidden columns take no room and are not meant to be seen, so neither their width nor
        // their title counts.
        if (lista->isColumnHidden(c))
            continue;
        largura += lista->columnWidth(c);
        titulos << lista->model()->headerData(c, Qt::Horizontal).toString();
    }
    // Compares from "ID Telegram" to the end, so the three titles must be the last visible ones,
    // in this order. The columns before them are left free.
    QCOMPARE(titulos.mid(titulos.indexOf(QStringLiteral("ID Telegram"))),
             (QStringList{"ID Telegram", "Data", "Função"}));
    // Either is enough: columns adding up to 900 in a 940 pixel viewport fit, while in an 800
    // pixel one they must scroll.
    const bool cabe = largura <= lista->viewport()->width();
    // The policy is checked as well as the range, because a bar that is always off can have a
    // range and still give the user nothing to drag.
    const bool rola = lista->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
        && lista->horizontalScrollBar()->maximum() > 0;
    QVERIFY2(cabe || rola, qPrintable(QStringLiteral("colunas %1, lista %2")
                                          .arg(largura).arg(lista->viewport()->width())));
}

QTEST_MAIN(TstJanelas)
#include "tst_janelas.moc"
