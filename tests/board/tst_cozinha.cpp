/*
 * Follows orders through the kitchen display, Cozinha, and the dispatch window, FinalizarPedido,
 * checking the widgets and the status stored in pedido. An order waits in the kitchen with status
 * 2, becomes 4 when ready and leaves as 8 with an address or 16 without one; 32 is cancelled.
 * Tests insert orders through pedido() before the window loads them, then answer its boxes with a
 * ModalDriver armed before the click. A second connection named "outra" plays another station that
 * changes an order behind the window's back. The menu is loaded once, while orders and settings
 * are emptied before each test.
 */
#include "board/cozinha.h"
#include "board/finalizarpedido.h"
#include "core/globais.h"
#include "data/configtags.h"
#include "support/cardapiofixture.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "widgets/delegates.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

// Texts of a view's rows, cells joined by "|".
QStringList linhas(QTableView *view)
{
    QStringList lista;
    // A view without a model gives an empty list. Hidden columns are included, so an empty row of
    // four columns reads "|||".
    const QAbstractItemModel *m = view->model();
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < m->columnCount(); ++c)
            celulas << m->index(r, c).data().toString();
        lista << celulas.join(QLatin1Char('|'));
    }
    return lista;
}

// Reads the model's own text, before a delegate formats it, so the ids come back as the model
// gives them.
QStringList coluna0(QAbstractItemModel *m)
{
    QStringList ids;
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->index(r, 0).data().toString();
    return ids;
}

// A click that goes through the window system, as a user's does: a window
// blocked by another one's modality does not get it.
void clicarNaJanela(QWidget *botao)
{
    // The click goes to the native window, in window coordinates; sent straight to the widget it
    // would get past modality. The window must have been shown, or windowHandle() may be null.
    QWidget *janela = botao->window();
    QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      botao->mapTo(janela, botao->rect().center()));
}

} // namespace

// The tests share one menu that init() does not restore, so a test that changed it would affect
// those after it.
class TstCozinha : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fila();
    void detalhes_data();
    void detalhes();
    void colunas_data();
    void colunas();
    void ajustes_data();
    void ajustes();
    void pronto_data();
    void pronto();
    void prontoSemEscolha();
    void prontoCanceladoNoMeio();

    void despachoEscolhaAutomatica();
    void finalizar_data();
    void finalizar();
    void finalizarSemEscolha();
    void finalizadoEmOutraEstacao();

    void janelasJuntas();

private:
    // An order with its status, nickname, address and lines
    // ("cardapio:hora:qtde:fracao:obs").
    void pedido(int id, int status, const QString &apelido, int idEndereco,
                const QStringList &itens);

    QScopedPointer<TestDatabase> m_db;
};

void TstCozinha::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // Pizzas and borders go to the kitchen, drinks do not.
    QVERIFY(m_db->exec(QStringLiteral("update menu set cozinha=if(id_menu=%1, 0, 1)")
                           .arg(int(CardapioFicticio::MenuBebidas))));
    // Opened once here and looked up by name in the tests where another station intervenes.
    QVERIFY(!m_db->abrirOutraConexao(QStringLiteral("outra")).isEmpty());
}

void TstCozinha::init()
{
    // With config empty a screen starts from its default font, height and line limit, unless the
    // test stores a value.
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from pedido"),
                                   QStringLiteral("delete from pedido_detalhe"),
                                   QStringLiteral("delete from config")}));
    // Turns the shop's options off; detalhes() sets the one that adds sizes.
    gLojaConfig = 0;
}

void TstCozinha::pedido(int id, int status, const QString &apelido, int idEndereco,
                        const QStringList &itens)
{
    // A failing QVERIFY only leaves this helper: the test is marked as failed but its body goes
    // on. Texts are spliced into the SQL, so they must not contain quotes. limite grows with the
    // id, which gives different orders different limits.
    QVERIFY(m_db->exec(QStringLiteral("insert into pedido (id_pedido, status, nickname,"
                                      " id_endereco, limite) values (%1, %2, '%3', %4, %5)")
                           .arg(id)
                           .arg(status)
                           .arg(apelido)
                           .arg(idEndereco)
                           .arg(1773170000 + id)));
    for (const QString &item : itens) {
        const QStringList c = item.split(QLatin1Char(':'));
        // The first four parts are required; value(4) gives an empty note when the fifth is left
        // out. "1:100:1:2" is item 1, hora 100, qtde 1, fracao 2 and no note.
        QVERIFY(m_db->exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio,"
                                          " hora, qtde, fracao, obs) values (%1,%2,%3,%4,%5,'%6')")
                               .arg(id)
                               .arg(c.at(0), c.at(1), c.at(2), c.at(3), c.value(4))));
    }
}

void TstCozinha::fila()
{
    // Inserted as 30, 12, 20 and expected as 20, 30, 12: grouped by nickname, then ascending.
    // Neither insertion order nor plain id order would give that.
    pedido(30, 2, QStringLiteral("balcao"), 0, {});
    pedido(12, 2, QStringLiteral("mesa"), 0, {});
    pedido(20, 2, QStringLiteral("balcao"), 0, {});
    // Ready and cancelled orders, which must stay out of the queue.
    pedido(15, 4, QStringLiteral("balcao"), 0, {});
    pedido(16, 32, QStringLiteral("balcao"), 0, {});
    Cozinha tela;
    auto *fila = filho<QTableView>(&tela, "tableView_filaentrada");
    QCOMPARE(coluna0(fila->model()), (QStringList{"20", "30", "12"}));
    QStringList titulos;
    for (int c = 0; c < 4; ++c) {
        titulos << fila->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY(!fila->isColumnHidden(c));
    }
    QCOMPARE(titulos, (QStringList{"Pedido", "Limite", "Origem", "endereco"}));
    QVERIFY(qobject_cast<NumeroPedidoDelegate *>(fila->itemDelegateForColumn(0)));
    QVERIFY(qobject_cast<HourFormatDelegate *>(fila->itemDelegateForColumn(1)));
    QCOMPARE(filho<QLabel>(&tela, "label_pronto")->text(), QStringLiteral("--"));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cozinha"));
}

// Two half flavours (the first with a note), an add-on with a note of its
// own, a drink not for the kitchen; then a whole pizza; then an order of
// drinks only.
void TstCozinha::detalhes_data()
{
    QTest::addColumn<int>("lojaConfig");
    QTest::addColumn<QStringList>("esperado");
    // Order 1234 shows as 234, and fracao 2 puts "1/2" before the name. A note gets a row of its
    // own under its item, but the add-on's note "extra" is not shown and its number cell stays
    // blank. Three orders give three blank rows: the one holding only drinks adds just its blank
    // row.
    QTest::newRow("sem tamanho") << 0
        << QStringList{"234|1|1/2 Pizza Calabresa|balcao", "|obs|(sem cebola)|",
                       "234|1|1/2 Pizza Mussarela|balcao", "|1| Borda Catupiry|balcao", "|||",
                       "235|2| Pizza Calabresa|balcao", "|||", "|||"};
    // The option appends the size to the pizza and border names; the note row is unchanged.
    QTest::newRow("com tamanho") << int(LojaConfig::tamanhoCozinha)
        << QStringList{"234|1|1/2 Pizza Calabresa, Grande|balcao", "|obs|(sem cebola)|",
                       "234|1|1/2 Pizza Mussarela, Grande|balcao", "|1| Borda Catupiry, Grande|balcao",
                       "|||", "235|2| Pizza Calabresa, Grande|balcao", "|||", "|||"};
}

void TstCozinha::detalhes()
{
    QFETCH(int, lojaConfig);
    QFETCH(QStringList, esperado);
    gLojaConfig = lojaConfig;
    pedido(1234, 2, QStringLiteral("balcao"), 0,
           {"1:100:1:2:sem cebola", "3:101:1:2", "6:101:1:1:extra", "5:102:1:1"});
    pedido(1235, 2, QStringLiteral("balcao"), 0, {"1:200:2:1"});
    pedido(1236, 2, QStringLiteral("balcao"), 0, {"5:300:3:1"});
    Cozinha tela;
    auto *esquerda = filho<QTableView>(&tela, "tableView_pedido");
    QCOMPARE(linhas(esquerda), esperado);
    QStringList titulos;
    for (int c = 0; c < 4; ++c)
        titulos << esquerda->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Pedido", "Qde", "Detalhe do Pedido", "Origem"}));
    // The origin is filled in the model but hidden in both halves, which is why linhas() still
    // returns it.
    QVERIFY(esquerda->isColumnHidden(3));
    QVERIFY(filho<QTableView>(&tela, "tableView_pedido_2nd")->isColumnHidden(3));
    // Eight rows fit under the default limit of 20, so nothing spills to the right.
    QCOMPARE(filho<QTableView>(&tela, "tableView_pedido_2nd")->model()->rowCount(), 0);
}

// 25 rows: the left column takes the maximum, the right one the rest, even
// in the middle of an order.
void TstCozinha::colunas_data()
{
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("esquerda");
    QTest::addColumn<int>("direita");
    // The first order takes 11 lines and a blank, the second 12 and a blank, 25 in all. With 20 on
    // the left the second order is cut after 8 lines, leaving 4 lines and its blank on the right.
    QTest::newRow("20") << 20 << 20 << 5;
    QTest::newRow("zero") << 0 << 0 << 25;
    QTest::newRow("acima do total") << 40 << 25 << 0;
}

void TstCozinha::colunas()
{
    QFETCH(int, maximo);
    QFETCH(int, esquerda);
    QFETCH(int, direita);
    QStringList itens;
    for (int i = 0; i < 11; ++i)
        itens << QStringLiteral("1:%1:1:1").arg(100 + i);
    pedido(1, 2, QStringLiteral("a"), 0, itens);
    itens.clear();
    for (int i = 0; i < 12; ++i)
        itens << QStringLiteral("2:%1:1:1").arg(200 + i);
    pedido(2, 2, QStringLiteral("a"), 0, itens);

    Cozinha tela;
    auto *spin = filho<QSpinBox>(&tela, "spinBox_maxlines");
    // setValue() clamps to the spin box's range, so 0 and 40 must lie within it for these rows to
    // pass.
    spin->setValue(maximo);
    // Emitted by hand because setValue() does not send it, and the screen redistributes and stores
    // on this signal.
    emit spin->editingFinished();
    QCOMPARE(filho<QTableView>(&tela, "tableView_pedido")->model()->rowCount(), esquerda);
    QCOMPARE(filho<QTableView>(&tela, "tableView_pedido_2nd")->model()->rowCount(), direita);
    QCOMPARE(m_db->valor(QStringLiteral("select valor from config where tag=7")).toString(),
             QString::number(maximo));
}

// What a setting reads as at the next opening, and what the spin box writes.
void TstCozinha::ajustes_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<int>("lido");
    QTest::newRow("fonte 18") << int(TagConfig::cozinhaTamanhoFonte) << "spinBox_fontsize" << "18" << 18;
    // A stored font of 0 is unusable and reads as the default, 30.
    QTest::newRow("fonte 0") << int(TagConfig::cozinhaTamanhoFonte) << "spinBox_fontsize" << "0" << 30;
    // Text that is not a number also falls back to the default.
    QTest::newRow("altura texto") << int(TagConfig::cozinhaAlturaLinha) << "spinBox_lineheight" << "alta" << 30;
    QTest::newRow("altura 44") << int(TagConfig::cozinhaAlturaLinha) << "spinBox_lineheight" << "44" << 44;
    // An empty value here means that no row is stored at all, so the default limit is read.
    QTest::newRow("linhas vazio") << int(TagConfig::cozinhaMaxLinhas) << "spinBox_maxlines" << "" << 20;
    QTest::newRow("linhas 12") << int(TagConfig::cozinhaMaxLinhas) << "spinBox_maxlines" << "12" << 12;
}

void TstCozinha::ajustes()
{
    QFETCH(int, tag);
    QFETCH(QString, spin);
    QFETCH(QString, guardado);
    QFETCH(int, lido);
    if (!guardado.isEmpty())
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (%1, '%2')")
                               .arg(tag)
                               .arg(guardado)));
    // Rows are never lower than the font: a small one lets the height show.
    if (tag == TagConfig::cozinhaAlturaLinha)
        QVERIFY(m_db->exec(QStringLiteral("insert into config (tag, valor) values (%1, '8')")
                               .arg(int(TagConfig::cozinhaTamanhoFonte))));
    {
        // The block destroys this screen before the next one opens, so the second one has to get
        // its value from the database.
        Cozinha tela;
        auto *caixa = filho<QSpinBox>(&tela, qPrintable(spin));
        QCOMPARE(caixa->value(), lido);
        // The setting must reach the tables, not just the spin box: the font is checked on the
        // left one, the height on the right one.
        if (tag == TagConfig::cozinhaTamanhoFonte) {
            const QFont fonte = filho<QTableView>(&tela, "tableView_pedido")->font();
            QCOMPARE(fonte.family(), QStringLiteral("Andika"));
            QCOMPARE(fonte.pointSize(), lido);
        } else if (tag == TagConfig::cozinhaAlturaLinha) {
            QCOMPARE(filho<QTableView>(&tela, "tableView_pedido_2nd")
                         ->verticalHeader()->defaultSectionSize(),
                     lido);
        }
        // One more than what was read, so the stored value has to change: 18 becomes 19, and an
        // unreadable "alta" is replaced by 31.
        caixa->setValue(lido + 1);
        emit caixa->editingFinished();
    }
    // Covers both ways of saving, as the row may exist already or, for "linhas vazio", has to be
    // created.
    QCOMPARE(m_db->valor(QStringLiteral("select valor from config where tag=%1").arg(tag)).toString(),
             QString::number(lido + 1));
    Cozinha tela;
    QCOMPARE(filho<QSpinBox>(&tela, qPrintable(spin))->value(), lido + 1);
}

void TstCozinha::pronto_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("status");
    QTest::newRow("sim") << "Sim" << 4;
    QTest::newRow("não") << "Não" << 2;
}

void TstCozinha::pronto()
{
    QFETCH(QString, resposta);
    QFETCH(int, status);
    pedido(10, 2, QStringLiteral("a"), 0, {"1:100:1:1"});
    pedido(11, 2, QStringLiteral("a"), 0, {"2:100:1:1"});
    Cozinha tela;
    auto *fila = filho<QTableView>(&tela, "tableView_filaentrada");
    // Clicked in column 2 to show that the order is taken from the row, whichever cell was hit.
    emit fila->doubleClicked(fila->model()->index(1, 2));
    auto *rotulo = filho<QLabel>(&tela, "label_pronto");
    QCOMPARE(rotulo->text(), QStringLiteral("11"));
    // A refresh reloads the queue and must keep the choice, or the order would be lost between the
    // double-click and "Pronto".
    tela.SearchData();
    // value(0) gives an invalid index with row -1 when nothing is selected, so a lost selection
    // fails the comparison instead of crashing.
    QCOMPARE(fila->selectionModel()->selectedRows().value(0).row(), 1);

    ModalDriver driver;
    driver.responderTexto(resposta);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_pronto"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pedido Pronto"});
    QCOMPARE(driver.textos(), QStringList{"Confirma Pedido Pronto?"});
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=11")).toInt(),
             status);
    // Order 10 was not chosen and must stay in the kitchen whatever the answer.
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=10")).toInt(), 2);
    // After "Sim" the order leaves the queue and the choice is cleared; after "Não" both stay, so
    // the button can be pressed again.
    if (status == 4) {
        QCOMPARE(coluna0(fila->model()), QStringList{"10"});
        QCOMPARE(rotulo->text(), QStringLiteral("--"));
        QVERIFY(fila->selectionModel()->selectedRows().isEmpty());
    } else {
        QCOMPARE(coluna0(fila->model()), (QStringList{"10", "11"}));
        QCOMPARE(rotulo->text(), QStringLiteral("11"));
    }
}

void TstCozinha::prontoSemEscolha()
{
    pedido(10, 2, QStringLiteral("a"), 0, {"1:100:1:1"});
    Cozinha tela;
    ModalDriver driver;
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_pronto"), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // No answer is queued because no box may appear: without a chosen order the button does
    // nothing.
    QVERIFY(driver.registros().isEmpty());
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=10")).toInt(), 2);
}

// Another station cancels the chosen order before "Pronto": it stays cancelled.
void TstCozinha::prontoCanceladoNoMeio()
{
    pedido(10, 2, QStringLiteral("a"), 0, {"1:100:1:1"});
    pedido(11, 2, QStringLiteral("a"), 0, {"2:100:1:1"});
    Cozinha tela;
    auto *fila = filho<QTableView>(&tela, "tableView_filaentrada");
    emit fila->doubleClicked(fila->model()->index(0, 0));
    QSqlQuery outra(QSqlDatabase::database(QStringLiteral("outra")));
    // The window still lists order 10 after this, so only a look at the stored status when saving
    // can notice the cancellation.
    QVERIFY(outra.exec(QStringLiteral("update pedido set status=32 where id_pedido=10")));

    ModalDriver driver;
    // Answers are used in order: "Sim" for the question, then Ok for the notice that the order has
    // left.
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&tela, "pushButton_pronto"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Pedido Pronto", "Pedido Pronto"}));
    QCOMPARE(driver.textos().last(), QStringLiteral("O pedido já não está na cozinha."));
    // Writing 4 without a condition would bring a cancelled order back as ready.
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=10")).toInt(), 32);
    // Order 11 alone remains, which shows that the queue was reloaded after the refusal too.
    QCOMPARE(coluna0(fila->model()), QStringList{"11"});
    QCOMPARE(filho<QLabel>(&tela, "label_pronto")->text(), QStringLiteral("--"));
}

// A lone ready order is chosen at a tick; two wait for a double-click.
void TstCozinha::despachoEscolhaAutomatica()
{
    pedido(40, 4, QStringLiteral("a"), 0, {"1:100:1:1:sem cebola", "6:100:1:1"});
    pedido(41, 2, QStringLiteral("a"), 0, {"2:100:1:1"});
    FinalizarPedido janela;
    QCOMPARE(janela.windowTitle(), QStringLiteral("Finalizar Pedido"));
    auto *rotulo = filho<QLabel>(&janela, "label_idpedido");
    auto *detalhe = filho<QTableView>(&janela, "tableView_detalhe");
    // The constructor loads nothing: label and list stay empty until the first SearchData() or
    // AtualizarTabela().
    QCOMPARE(rotulo->text(), QStringLiteral("----"));
    QCOMPARE(filho<QTableView>(&janela, "tableView_lista")->model()->rowCount(), 0);

    janela.SearchData();
    QCOMPARE(rotulo->text(), QStringLiteral("40"));
    // One row per order line: unlike in the kitchen, the note does not take a row of its own.
    QCOMPARE(detalhe->model()->rowCount(), 2);
    QStringList visiveis;
    // Collects the headers of the visible columns, so hiding or moving one shows up in the names
    // or in the count.
    for (int c = 0; c < detalhe->model()->columnCount(); ++c)
        if (!detalhe->isColumnHidden(c))
            visiveis << detalhe->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(visiveis.mid(0, 5), (QStringList{"Qtde", "Descrição", "Categoria", "Tamanho", "Obs."}));
    QCOMPARE(visiveis.size(), 11);

    FinalizarPedido outra;
    // Now 40 and 41 are both ready, so this window may not pick one by itself.
    QVERIFY(m_db->exec(QStringLiteral("update pedido set status=4 where id_pedido=41")));
    outra.AtualizarTabela();
    QCOMPARE(filho<QLabel>(&outra, "label_idpedido")->text(), QStringLiteral("----"));
    auto *lista = filho<QTableView>(&outra, "tableView_lista");
    QCOMPARE(lista->model()->rowCount(), 2);
    // Row 1 is order 41, the second one, so a choice that stayed on the first row would be caught.
    emit lista->doubleClicked(lista->model()->index(1, 0));
    QCOMPARE(filho<QLabel>(&outra, "label_idpedido")->text(), QStringLiteral("41"));
}

void TstCozinha::finalizar_data()
{
    QTest::addColumn<int>("idEndereco");
    QTest::addColumn<int>("status");
    // The address decides the final status: 7 sends the order out for delivery, 0 hands it over at
    // the counter.
    QTest::newRow("entrega") << 7 << 8;
    QTest::newRow("balcão") << 0 << 16;
}

void TstCozinha::finalizar()
{
    QFETCH(int, idEndereco);
    QFETCH(int, status);
    pedido(50, 4, QStringLiteral("a"), idEndereco, {"1:100:1:1"});
    FinalizarPedido janela;
    // The order is alone in the list, so this call also chooses it and no double-click is needed.
    janela.AtualizarTabela();
    QCOMPARE(filho<QLabel>(&janela, "label_idpedido")->text(), QStringLiteral("50"));

    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    QTest::mouseClick(filho<QPushButton>(&janela, "pushButton_finalizar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pedido Finalizado"});
    QCOMPARE(driver.textos(), QStringList{"Confirma Finalizar Pedido?"});
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=50")).toInt(),
             status);
    // Finishing empties the details and the list and sets the label to "--", not to the "----" it
    // opens with.
    QCOMPARE(filho<QTableView>(&janela, "tableView_detalhe")->model()->rowCount(), 0);
    QCOMPARE(filho<QTableView>(&janela, "tableView_lista")->model()->rowCount(), 0);
    QCOMPARE(filho<QLabel>(&janela, "label_idpedido")->text(), QStringLiteral("--"));
}

void TstCozinha::finalizarSemEscolha()
{
    FinalizarPedido janela;
    ModalDriver driver;
    // Unlike "Pronto" in the kitchen, this button warns when no order is chosen, so one answer is
    // needed.
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&janela, "pushButton_finalizar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Finalizar Pedido"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar um pedido para finalizar!"});
}

// Finished meanwhile at another station: not moved again ("Não" first writes nothing).
void TstCozinha::finalizadoEmOutraEstacao()
{
    pedido(60, 4, QStringLiteral("a"), 7, {"1:100:1:1"});
    FinalizarPedido janela;
    janela.AtualizarTabela();
    {
        // The driver lives only in this block, so its answers and records do not mix with those of
        // the second click.
        ModalDriver driver;
        driver.responderTexto(QStringLiteral("Não"));
        QTest::mouseClick(filho<QPushButton>(&janela, "pushButton_finalizar"), Qt::LeftButton);
        QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=60")).toInt(), 4);
    }
    QSqlQuery outra(QSqlDatabase::database(QStringLiteral("outra")));
    // The address would lead this window to write 8, so a 16 left at the end proves that it wrote
    // nothing.
    QVERIFY(outra.exec(QStringLiteral("update pedido set status=16 where id_pedido=60")));
    ModalDriver driver;
    driver.responderTexto(QStringLiteral("Sim"));
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&janela, "pushButton_finalizar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // Only the last box is compared, as the confirmation question comes before the notice.
    QCOMPARE(driver.titulos().last(), QStringLiteral("Finalizar Pedido"));
    QCOMPARE(driver.textos().last(), QStringLiteral("O pedido já não está pronto."));
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=60")).toInt(), 16);
    QCOMPARE(filho<QLabel>(&janela, "label_idpedido")->text(), QStringLiteral("--"));
}

// While the kitchen display runs modally, its dispatch window beside it takes
// clicks too; both go when the run ends, timers with them.
void TstCozinha::janelasJuntas()
{
    // QPointer turns null when its object is deleted, which lets the end of the test check that
    // both windows are gone.
    QPointer<Cozinha> tela(new Cozinha);
    QPointer<FinalizarPedido> despacho(tela->finalizarPedido());
    QVERIFY(despacho);
    QCOMPARE(despacho->windowModality(), Qt::NonModal);

    // The results are kept in flags and checked after exec(), because a failing QVERIFY inside the
    // lambda would leave the lambda only.
    bool despachoVisivel = false;
    bool despachoRespondeu = false;
    bool cozinhaRespondeu = false;
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(tela.data()));
        despachoVisivel = despacho->isVisible();
        // The dispatch window is clicked first, while the modal run is still on; closing the
        // kitchen would end that run and prove nothing.
        clicarNaJanela(filho<QPushButton>(despacho, "pushButton_cancelar"));
        despachoRespondeu = !despacho->isVisible();
        clicarNaJanela(filho<QPushButton>(tela, "pushButton"));
        cozinhaRespondeu = !tela->isVisible();
        // Closes the kitchen by code when the click did not arrive, so that exec() returns and the
        // test fails instead of hanging.
        if (tela->isVisible())
            tela->reject();
    });
    tela->setModal(true);
    tela->exec();
    // Deleting the kitchen must take the dispatch window with it, as the last two checks confirm.
    delete tela.data();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(despachoVisivel);
    QVERIFY(despachoRespondeu);
    QVERIFY(cozinhaRespondeu);
    QVERIFY(!tela);
    QVERIFY(!despacho);
}

// Supplies main() with a QApplication for the windows; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstCozinha)
#include "tst_cozinha.moc"
