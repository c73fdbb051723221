/*
 * Sets up a pizzeria's sales database and sales screen so that benchmark cases can show a cart,
 * list orders, search the menu and save a sale from a known starting state. preparar does the
 * setup once: session globals, a dish with stocked ingredients, printers, the screen, a 30-line
 * display cart and a lasting order for the ticket. Saving is a cycle: encherCarrinhoGravacao fills
 * m_venda from a 20-line cart, then desfazerGravacao checks the order named by m_gravado, deletes
 * it and restores the stock. The SQL builders read values left by these steps, so the steps have
 * to run first.
 */
#include "vendas_loja.h"
#include "comum.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/diasemana.h"
#include "data/queryutility_cart.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>

#include <cmath>

namespace Bench {

namespace {

// Marks the bench's own rows: carts, printers and orders are found again by this name, and
// preparar deletes leftovers carrying it, so no real station may share it.
const QString kEstacao = QStringLiteral("BENCH-VENDA");
// The 20-line sale's cart sits at a station of its own, apart from the grid's.
const QString kEstacaoGravacao = QStringLiteral("BENCH-GRAVACAO");
// Stock each of the dish's two ingredients is reset to; the check in desfazerGravacao is computed
// from it.
const double kEstoqueIngrediente = 1000;

// A sellable menu entry: id is id_cardapio, not id_preco, because the cart table refers to the
// menu row.
struct Entrada {
    int id;
    double preco;
};

// The condition is pasted into the SQL as it stands, so it must be valid against the aliases c and
// p. Ordering by id makes the same database give the same entries on each run.
QVector<Entrada> entradas(const QString &condicao, int quantas)
{
    QVector<Entrada> lista;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select c.id_cardapio, p.preco from cardapio c join preco p"
                               " on c.id_preco=p.id_preco where c.ativo=1 and p.ativo=1 and %1"
                               " order by c.id_cardapio limit %2").arg(condicao).arg(quantas)))
        falhar("pdv_bench", q.lastError().text());
    while (q.next())
        lista << Entrada{q.value(0).toInt(), q.value(1).toDouble()};
    // Too few entries would change the make-up of the carts and make timings incomparable, so a
    // short list is a failure rather than a smaller result.
    if (lista.size() < quantas)
        falhar("pdv_bench", QStringLiteral("cardápio sem entradas bastantes: ") + condicao);
    return lista;
}

// A null or non-numeric value comes back as 0, so callers can't tell it from a real zero.
int inteiro(const QString &sql)
{
    return valor(sql).toInt();
}

// Returns the key generated by the insert, which receita chains into the next table's foreign key.
// The error text keeps the first 200 characters of the statement.
int inserir(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql))
        falhar("pdv_bench", sql.left(200) + QStringLiteral(": ") + q.lastError().text());
    return q.lastInsertId().toInt();
}

// Rounds to whole cents, halves away from zero: 23.625 becomes 2362.5, then 2363, then 23.63.
double centavos(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Finds a widget by its object name at any depth below the screen. Renaming a widget in the form
// therefore shows up here at run time, not when compiling.
template <typename T>
T *filho(QWidget *tela, const char *nome)
{
    T *w = tela->findChild<T *>(QLatin1String(nome));
    if (!w)
        falhar("pdv_bench", QStringLiteral("a tela de vendas não tem ") + QLatin1String(nome));
    return w;
}

} // namespace

TelaVenda::TelaVenda() : Venda(nullptr)
{
    // The status poll runs only with an event loop, and none runs here.
    timer.stop();
}

// Reads the cart of gHostName, so it shows the 30 lines only after preparar has set that global
// and filled the cart. The total comes after the grid is built, and the result is the grid's row
// count, not the model's.
int TelaVenda::montarCarrinho()
{
    QueryUtility::LerCart(gHostName, modelCart);
    auto *grade = filho<QTableWidget>(this, "tableWidget_carrinho_2");
    montaCarrinho(modelCart, grade);
    calculaTotalCarrinho();
    AtualizaTotal(1, filho<QLabel>(this, "label_total_2"), filho<QLabel>(this, "label_valorentrega_2"),
                  filho<QLabel>(this, "label_valor_2"));
    return grade->rowCount();
}

int TelaVenda::pedidosDeHoje()
{
    // click() emits the signal before returning, so directly connected slots have finished and the
    // list's model can be fetched on the next line.
    filho<QPushButton>(this, "pushButton_hoje")->click();
    auto *lista = qobject_cast<QSqlQueryModel *>(filho<QTableView>(this, "tableView_buscapedido")->model());
    // The cast gives null both when the view has no model and when the model is of another kind.
    if (!lista)
        falhar("pdv_bench", QStringLiteral("a lista de pedidos não foi montada"));
    return esvaziar(*lista);
}

int TelaVenda::procurar(const QString &texto)
{
    auto *filtro = filho<QLineEdit>(this, "lineEdit_filtrar_2");
    auto *cardapio = filho<QTableView>(this, "tableView_cardapio_2");
    filtro->setText(texto);
    ProcuraCardapio(cardapio, filho<QComboBox>(this, "comboBox_menu_2"),
                    filho<QComboBox>(this, "comboBox_tipo_2"), filho<QComboBox>(this, "comboBox_tamanho_2"),
                    filtro, filho<QLabel>(this, "label_maxsel_2"));
    // With no match there is no row 0 and the selection stays as it was, so an empty result needs
    // no special case.
    cardapio->selectRow(0);
    return cardapio->model()->rowCount();
}

LojaVendas::LojaVendas(const Contexto &contexto) : m_contexto(contexto), m_agora(contexto.fim)
{
}

LojaVendas::~LojaVendas() = default;

QString LojaVendas::estacao() const
{
    return kEstacao;
}

TelaVenda *LojaVendas::tela()
{
    preparar();
    return m_tela.get();
}

qint64 LojaVendas::inicioHoje() const
{
    return QDateTime(Relogio::agora().date(), QTime(0, 0, 0)).toSecsSinceEpoch();
}

// Last second of the following day, not of the current one: with a clock on 10 March, the range
// from inicioHoje runs from 10 March 00:00:00 to 11 March 23:59:59.
qint64 LojaVendas::fimHoje() const
{
    return QDateTime(Relogio::agora().date().addDays(1), QTime(23, 59, 59)).toSecsSinceEpoch();
}

int LojaVendas::bitDiaSemana() const
{
    // The leading :: picks the free function; without it the name would resolve to this member.
    return ::bitDiaSemana(Relogio::agora().date());
}

void LojaVendas::preparar()
{
    if (m_pronto)
        return;
    // Set before the work, not after: pedidoDoTicket, called below, reaches
    // encherCarrinhoGravacao, which calls preparar again and would otherwise recurse without end.
    m_pronto = true;

    // The cashier of the last payment sells at the counter of a station of the bench.
    gIdUsuario = m_contexto.caixa;
    gUsername = valor(QStringLiteral("select username from usuario where id_usuario=%1")
                          .arg(m_contexto.caixa)).toString();
    gTipoUsuario = 4;
    // montarCarrinho looks the cart up by this global while inserirCarrinho writes it under
    // kEstacao, so the two must agree or the grid stays empty.
    gHostName = kEstacao;
    gApelido = kEstacao;
    gTipoLoja = 0;
    gQtdeMesas = inteiro(QStringLiteral("select count(*) from defmesa"));
    gLojaNome = QStringLiteral("Pizzaria");
    gLojaConfig = 0;
    gSatAtivo = 0;
    gAuditoria = false;
    gModoSpooler = 0;
    gControleCozinha = QStringLiteral("0");
    gNumVias = 2;

    // A message box would wait for a click for ever. The one expected is the
    // opening's notice that the generated items print on the main ticket only.
    m_vigia.setInterval(50);
    // A modal box's exec() runs an event loop of its own, which lets this timer fire even though
    // the bench runs none.
    QObject::connect(&m_vigia, &QTimer::timeout, [] {
        QWidget *janela = QApplication::activeModalWidget();
        if (!janela)
            return;
        auto *caixa = qobject_cast<QMessageBox *>(janela);
        // The text stays empty for a dialog that is not a QMessageBox, so the failure below then
        // identifies it by window title alone.
        const QString texto = caixa ? caixa->text() : QString();
        if (caixa && texto.startsWith(QStringLiteral("Existem itens não configurados para impressão"))) {
            caixa->done(QMessageBox::Ok);
            return;
        }
        falhar("pdv_bench", QStringLiteral("janela inesperada: %1: %2").arg(janela->windowTitle(), texto));
    });
    // Started before the screen is created, since the expected notice appears while it opens.
    m_vigia.start();

    // What a run that stopped half-way left behind.
    apagarPedidos(QStringLiteral("nickname=%1 and horario<>0").arg(literal(kEstacao)));
    executar(QStringLiteral("delete from cart where hostname in (%1, %2)")
                 .arg(literal(kEstacao), literal(kEstacaoGravacao)));

    // A cashier's counter sale goes into their open cash session.
    if (inteiro(QStringLiteral("select count(*) from fechamentocaixa where id_usuario=%1 and id_gerente=0")
                    .arg(m_contexto.caixa)) == 0)
        executar(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, id_gerente)"
                                " values (%1, 0, 0, 0)").arg(m_contexto.caixa));

    // Comes before any cart is filled, because inserirCarrinho puts m_prato and m_precoPrato into
    // the cart and pedidoDoTicket resets stock through m_estoque.
    receita();
    impressoras();
    m_tela.reset(new TelaVenda);
    // The screen empties its user's cart when it opens.
    inserirCarrinho(kEstacao, 30);
    pedidoDoTicket();
}

// A dish whose recipe takes two controlled ingredients, 0.25 and 1 per portion.
void LojaVendas::receita()
{
    const QString codigo = QStringLiteral("BENCH-PRATO");
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select c.id_cardapio from cardapio c join preco p on c.id_preco=p.id_preco"
                               " where p.id=%1").arg(literal(codigo))))
        falhar("pdv_bench", q.lastError().text());
    // The dish is created only when its code is not in preco yet, so repeated runs on one database
    // reuse it instead of adding duplicates.
    if (!q.next()) {
        auto item = [](const QString &nome, const QString &setor) {
            return inserir(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean)"
                                          " values (7, %1, %1, %2)").arg(literal(nome), literal(setor)));
        };
        auto preco = [](int idItem, const QString &id, double valorPreco) {
            return inserir(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo,"
                                          " preco_online) values (%1, 8, %2, %3, 1, %3)")
                               .arg(idItem).arg(literal(id)).arg(valorPreco));
        };
        const int prato = preco(item(QStringLiteral("Filé à Parmegiana"), QStringLiteral("5")), codigo, 48);
        inserir(QStringLiteral("insert into cardapio (id_menu, id_preco, ativo) values (3, %1, 1)").arg(prato));
        const QStringList nomes{QStringLiteral("Arroz"), QStringLiteral("Filé de Frango")};
        const QStringList codigos{QStringLiteral("BENCH-ARROZ"), QStringLiteral("BENCH-FILE")};
        // Each ingredient is a chain of rows, every insert needing the id from an earlier one:
        // item, preco, then estoque and consumivel, then quant_ingrediente, and last
        // relacaoconsumiveis, which ties the amount to the dish's price row.
        for (int i = 0; i < 2; ++i) {
            const int ingrediente = preco(item(nomes.at(i), QString()), codigos.at(i), 0);
            inserir(QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant, controle)"
                                   " values (%1, 1, 2, %2, 1)").arg(ingrediente).arg(kEstoqueIngrediente));
            const int consumivel = inserir(QStringLiteral(
                "insert into consumivel (id_precoitem, embalagem) values (%1, 1)").arg(ingrediente));
            const int quant = inserir(QStringLiteral(
                "insert into quant_ingrediente (id_consumivel, quant) values (%1, %2)")
                                          .arg(consumivel).arg(m_porPorcao[i]));
            inserir(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (%1, %2)")
                        .arg(prato).arg(quant));
        }
    }
    // The ids are read back by code in both cases, so the fields are filled whether the dish was
    // just inserted or already there.
    m_prato = inteiro(QStringLiteral("select c.id_cardapio from cardapio c join preco p"
                                     " on c.id_preco=p.id_preco where p.id=%1").arg(literal(codigo)));
    m_precoPrato = valor(QStringLiteral("select preco from preco where id=%1").arg(literal(codigo))).toDouble();
    const QStringList codigos{QStringLiteral("BENCH-ARROZ"), QStringLiteral("BENCH-FILE")};
    // The order of the codes must match the one used for the inserts: m_estoque[i] pairs with
    // m_porPorcao[i] in baixaIngredientesPura.
    for (int i = 0; i < 2; ++i)
        m_estoque[i] = inteiro(QStringLiteral("select e.id_estoque from estoque e join preco p"
                                              " on e.id_preco=p.id_preco where p.id=%1")
                                   .arg(literal(codigos.at(i))));
    // A run that stopped between saving and undoing leaves stock lowered, and desfazerGravacao
    // compares with an absolute amount.
    executar(QStringLiteral("update estoque set quant=%1 where id_estoque in (%2, %3)")
                 .arg(kEstoqueIngrediente).arg(m_estoque[0]).arg(m_estoque[1]));
}

// The station's counter printer (main ticket) and kitchen printer.
void LojaVendas::impressoras()
{
    // Looks a printer up by nome_sistema and inserts it only if absent. An existing row is reused
    // as it is, so a changed port here does not reach a database already set up.
    auto impressora = [](const QString &nome, const QString &porta) {
        QSqlQuery q;
        if (q.exec(QStringLiteral("select id_impressora from impressoras where nome_sistema=%1")
                       .arg(literal(nome))) && q.next())
            return q.value(0).toInt();
        return inserir(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path,"
                                      " fabricante, modelo) values (%1, %1, %2, %3, 1, 'TM-T20')")
                           .arg(literal(nome), literal(kEstacao), literal(porta)));
    };
    m_balcao = impressora(kEstacao, QStringLiteral("lpt1:1"));
    m_cozinha = impressora(QStringLiteral("BENCH-COZINHA"), QStringLiteral("lpt2:4"));
}

void LojaVendas::apagarPedidos(const QString &condicao)
{
    // The dependent tables pick their rows through this subquery on pedido, so pedido itself must
    // be deleted last; otherwise the subquery would come back empty and leave orphans.
    const QString pedidos = QStringLiteral("(select id_pedido from pedido where %1)").arg(condicao);
    executar(QStringLiteral("delete from pedido_detalhe where id_pedido in ") + pedidos);
    executar(QStringLiteral("delete from formapagto where id_pedido in ") + pedidos);
    executar(QStringLiteral("delete from fila_impressao where pedido in ") + pedidos);
    executar(QStringLiteral("delete from cashback where idPedido in ") + pedidos);
    executar(QStringLiteral("delete from pedido where ") + condicao);
}

// Half-and-half large pizzas with a border, whole medium ones, the dish and
// drinks: 20 lines; 30 with two more pizzas and four more drinks.
void LojaVendas::inserirCarrinho(const QString &estacao, int linhas)
{
    // Twelve large flavours cover the six half-and-half pizzas of the 30-line cart without
    // repeating one; nine drinks do the same for its 5 + 4 drinks. The three borders are reused in
    // turn.
    const QVector<Entrada> grandes = entradas(QStringLiteral("c.id_menu=1 and p.id_tamanho=3"), 12);
    const QVector<Entrada> medias = entradas(QStringLiteral("c.id_menu=1 and p.id_tamanho=2"), 2);
    const QVector<Entrada> bordas = entradas(QStringLiteral("c.id_menu=4"), 3);
    const QVector<Entrada> bebidas = entradas(QStringLiteral("c.id_menu=2"), 9);
    QStringList valores;
    // hora is an offset in seconds added to m_agora; g, b and d are running positions in the lists
    // and carry on across calls, so the second batch continues where the first stopped.
    int hora = 0, g = 0, b = 0, d = 0;
    auto linha = [&](const Entrada &e, const QString &obs) {
        valores << QStringLiteral("(%1, %2, 1, %3, %4, %5, %6, 1)")
                       .arg(gIdUsuario).arg(e.id).arg(literal(obs)).arg(m_agora + hora).arg(e.preco)
                       .arg(literal(estacao));
    };
    auto meiaMeia = [&](int quantas) {
        // hora advances once per pizza, so both halves and the border share one time, while every
        // other product gets its own. In the 20-line cart the pizzas take offsets 0 to 3, the
        // medium ones 4 and 5, the dish 6 and the drinks 7 to 11.
        for (int i = 0; i < quantas; ++i, ++hora) {
            linha(grandes.at(g++ % grandes.size()), i == 0 ? QStringLiteral("sem cebola") : QString());
            linha(grandes.at(g++ % grandes.size()), QString());
            linha(bordas.at(b++ % bordas.size()), QString());
        }
    };
    auto bebida = [&](int quantas) {
        for (int i = 0; i < quantas; ++i, ++hora)
            linha(bebidas.at(d++ % bebidas.size()), QString());
    };
    meiaMeia(4);
    for (const Entrada &e : medias) {
        linha(e, QString());
        ++hora;
    }
    linha(Entrada{m_prato, m_precoPrato}, QStringLiteral("bem passado"));
    ++hora;
    bebida(5);
    if (linhas > 20) {
        meiaMeia(2);
        bebida(4);
    }
    // All lines go in with a single insert, so a failing statement does not depend on which line
    // was reached.
    executar(QStringLiteral("insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco,"
                            " hostname, vendafrac) values ")
             + valores.join(QLatin1Char(',')));
}

// Reads the display cart only, as the other cart has a different hostname. The joins are inner, so
// a line whose product lacks a menu, price, size or type row drops out. gIdUsuario must already be
// set by preparar.
QString LojaVendas::sqlCarrinho() const
{
    return QStringLiteral(
        "select cart.id_cart, cart.id_cardapio, menu.tipomenu, cart.hora, cart.qde, item.item_nome,"
        " tipo.tipo, tamanho.tamanho, cart.obs, cart.preco, preco.id_preco, preco.id,"
        " item.item_descricao, cart.vendafrac, preco.promocao, preco.promoligado from cart"
        " join cardapio on cart.id_cardapio=cardapio.id_cardapio join menu on cardapio.id_menu=menu.id_menu"
        " join preco on cardapio.id_preco=preco.id_preco join item on preco.id_item=item.id_item"
        " join tamanho on tamanho.id_tamanho=preco.id_tamanho join tipo on item.id_tipo=tipo.id_tipo"
        " where cart.id_usuario=%1 and cart.hostname=%2 order by cart.id_cart")
        .arg(gIdUsuario).arg(literal(kEstacao));
}

void LojaVendas::encherCarrinhoGravacao()
{
    preparar();
    inserirCarrinho(kEstacaoGravacao, 20);
    QSqlQueryModel carrinho;
    QueryUtility::LerCart(kEstacaoGravacao, &carrinho);

    DadosVenda &d = m_venda;
    d = DadosVenda();
    d.tela = 1;
    d.prt = kEstacao + QLatin1Char(':') + kEstacao;
    d.prt2 = QStringLiteral("BENCH-COZINHA:") + kEstacao;
    d.temImpressora = true;
    d.modoPagto = 1;
    d.linhas = linhasDoCarrinho(carrinho);
    // Catches lines lost on reading as well as rows left from an earlier fill that was never
    // cleaned up.
    if (d.linhas.size() != 20)
        falhar("pdv_bench", QStringLiteral("o carrinho da venda tem %1 linhas").arg(d.linhas.size()));
    const QVector<int> fracoes = fracoesLinhas(d.linhas);
    // Each line is divided by its fraction and rounded to cents before adding. With a divisor of
    // 2, halves priced 60 and 50 add 30 + 25 = 55.
    double total = 0;
    for (int i = 0; i < d.linhas.size(); ++i)
        total += centavos(d.linhas.at(i).preco * d.linhas.at(i).qde / fracoes.at(i));
    d.valorItens = double(total);
    d.valorTotal = double(total);
    // The customer pays with the next multiple of 50: a total of 412.30 gives ceil(8.246) = 9, so
    // 450. A total of exactly 400 stays 400.
    d.valorPagamento = double(std::ceil(total / 50) * 50);
    // The lists below are parallel, one entry per payment, so their length must equal this count.
    d.numformapagto = 1;
    d.formapagtoValor = {d.valorTotal};
    d.formapagtoTroco = {d.valorPagamento};
    d.formapagtoModo = {1};
    d.formapagtoBandeira = {0};
    d.formapagtoIdCaixa = {gIdUsuario};
    d.formapagtoData = {m_agora};
    // Zero stands for no saved order. The id of the order saved from m_venda has to be stored here
    // before desfazerGravacao can run.
    m_gravado = 0;
}

// Builds one update that lowers both ingredients, each by its own amount through the case
// expression. One portion takes 0.25 from one and 1 from the other. The where clause repeats the
// amounts, so a row with too little stock is left alone instead of going negative.
QString LojaVendas::baixaIngredientesPura() const
{
    double porcoes = 0;
    for (const LinhaVenda &l : m_venda.linhas)
        if (l.idCardapio == m_prato)
            porcoes += l.qde;
    return QStringLiteral("update estoque set quant=quant-case id_estoque when %1 then %3 else %4 end"
                          " where id_estoque in (%1, %2) and quant>=case id_estoque when %1 then %3"
                          " else %4 end")
        .arg(m_estoque[0]).arg(m_estoque[1]).arg(porcoes * m_porPorcao[0]).arg(porcoes * m_porPorcao[1]);
}

void LojaVendas::desfazerGravacao()
{
    if (m_gravado == 0)
        falhar("pdv_bench", QStringLiteral("nada foi gravado"));
    // The counts are taken before the deletes below, which remove the very rows they look at.
    const int linhas = inteiro(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1")
                                   .arg(m_gravado));
    const int jobs = inteiro(QStringLiteral("select count(*) from fila_impressao where pedido=%1")
                                 .arg(m_gravado));
    const double estoque = valor(QStringLiteral("select sum(quant) from estoque where id_estoque in (%1, %2)")
                                     .arg(m_estoque[0]).arg(m_estoque[1])).toDouble();
    // One portion uses 0.25 + 1, so the two stocks must add up to 2000 - 1.25 = 1998.75. That
    // value is exact in binary, which is why a plain comparison is enough.
    if (linhas != 20 || jobs != 4 || estoque != 2 * kEstoqueIngrediente - 1.25)
        falhar("pdv_bench", QStringLiteral("o pedido %1 foi gravado com %2 linhas, %3 impressões"
                                           " e %4 de estoque dos ingredientes")
                                .arg(m_gravado).arg(linhas).arg(jobs).arg(estoque));
    apagarPedidos(QStringLiteral("id_pedido=%1").arg(m_gravado));
    executar(QStringLiteral("update estoque set quant=%1 where id_estoque in (%2, %3)")
                 .arg(kEstoqueIngrediente).arg(m_estoque[0]).arg(m_estoque[1]));
    executar(QStringLiteral("delete from cart where hostname=%1").arg(literal(kEstacaoGravacao)));
    // Makes a second undo without a new save fail instead of checking a deleted order.
    m_gravado = 0;
}

// One 20-line sale saved for good for the ticket, moved out of the year so
// that no list or sum of the other cases counts it.
void LojaVendas::pedidoDoTicket()
{
    QSqlQuery q;
    // An order kept from an earlier run is reused, the lowest id first, so the ticket stays the
    // same between runs.
    if (q.exec(QStringLiteral("select id_pedido from pedido where nickname=%1 and horario=0"
                              " order by id_pedido limit 1").arg(literal(kEstacao))) && q.next()) {
        m_pedidoTicket = q.value(0).toInt();
        return;
    }
    encherCarrinhoGravacao();
    // Declared before gravacao, which holds its address: locals are destroyed in reverse order, so
    // it outlives its user.
    SemServicos servicos;
    GravacaoPedido gravacao(nullptr, m_venda, &servicos);
    if (gravacao.gravar() != GravacaoPedido::Gravado)
        falhar("pdv_bench", QStringLiteral("a gravação do pedido do cupom falhou"));
    m_pedidoTicket = gravacao.idPedido();
    // horario=0 is also the mark that keeps this order: the cleanup in preparar deletes only the
    // station's orders with horario<>0, and the lookup above searches for 0.
    executar(QStringLiteral("update pedido set horario=0, limite=0 where id_pedido=%1").arg(m_pedidoTicket));
    executar(QStringLiteral("update formapagto set data=0 where id_pedido=%1").arg(m_pedidoTicket));
    // The saved sale consumed ingredients and is never undone, so the stock is refilled here for
    // the check in desfazerGravacao to hold on the first measured save.
    executar(QStringLiteral("update estoque set quant=%1 where id_estoque in (%2, %3)")
                 .arg(kEstoqueIngrediente).arg(m_estoque[0]).arg(m_estoque[1]));
}

}
