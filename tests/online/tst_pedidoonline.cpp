// The incoming online orders screen: the waiting list and its colours, the
// chosen order's lines and buttons, reasons, roles, the opening reports, the
// printer of online orders, refresh and closing.

#include "core/globais.h"
#include "core/relogio.h"
#include "ifood/eventoscancelamento.h"
#include "online/pedidoonline.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/pedidosonlinefixture.h"
#include "support/servidorhttp.h"
#include "support/telapedidoonline.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// The same name goes into gHostName and into the hostname columns of the printer tables; the
// screen finds its printer only while they agree.
const QString kEstacao = QStringLiteral("caixa-online");
// init() pins the clock to this instant, so "later" and "yesterday" in the tests are offsets from
// it and the dates in expected texts stay fixed.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(19, 30));

// The offset is in seconds: 3600 is 20:30 the same day, -86400 is 19:30 on 09/03/2026.
qint64 agora(qint64 desvio = 0)
{
    return kAgora.toSecsSinceEpoch() + desvio;
}

// Sets only what the tests vary; the remaining columns keep what the fixture gives them, which
// selecao() relies on.
bool pedido(int id, int status, const QString &origem, qint64 horario, double total = 50.0,
            const QList<QPair<int, int>> &linhas = {})
{
    PedidoEspera p;
    p.id = id;
    p.status = status;
    p.origem = origem;
    p.horario = horario;
    p.total = total;
    p.linhas = linhas;
    return inserirPedidoEspera(p);
}

// Has the view's own delegate paint one cell off screen and reads a pixel near its corner, away
// from the text. The white fill means that a delegate painting no background gives white, which
// matches neither colour the tests expect.
QColor corDaLinha(QTableView *v, int linha)
{
    QImage imagem(80, 24, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QStyleOptionViewItem opcao;
    opcao.rect = imagem.rect();
    // Enabled but not selected, so a highlight cannot cover the row's colour.
    opcao.state = QStyle::State_Enabled;
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&imagem);
        v->itemDelegate()->paint(&painter, opcao, v->model()->index(linha, 2));
    }
    return imagem.pixelColor(1, 1);
}

bool habilitado(QWidget *t, const char *nome)
{
    return filho<QWidget>(t, nome)->isEnabled();
}

} // namespace

// Drives the real screen through its widgets, with a test database, a local HTTP server and a
// pinned clock. The database is made once for the class, while init() empties the order tables and
// resets the globals before each data row. Tables that init() does not touch, such as formapagto,
// fechamentocaixa and cancelonline, keep their rows, so a test that depends on them clears them
// itself. Dialogs block, so a test queues its answers in a ModalDriver before the action that
// opens them, then checks the titles and texts it recorded.
class TstPedidoOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void formulario();
    void lista();
    void estados_data();
    void estados();
    void selecao_data();
    void selecao();
    void doisSelecionados();
    void motivos_data();
    void motivos();
    void papeis_data();
    void papeis();
    void avisos_data();
    void avisos();
    void avisoDevolvido_data();
    void avisoDevolvido();
    void avisoDevolverDoCaixa();
    void pedidoComErro_data();
    void pedidoComErro();
    void impressora();
    void atualizar();
    void fechar_data();
    void fechar();
    void lerCancelamento();

private:
    // The screen built under `driver`, shown.
    std::unique_ptr<PedidoOnline> abrir(ModalDriver &driver);
    // iFood cancels `correlationId`: the screen opened next tells `texto`
    // once, the one opened after it nothing.
    void contadoUmaVez(const QString &correlationId, const QString &texto);
    // For tests that expect the screen to open without a dialog; one that appears fails the test.
    std::unique_ptr<PedidoOnline> abrir();

    // Lives from initTestCase() to cleanupTestCase().
    std::unique_ptr<TestDatabase> m_db;
    // Replaced by init(), so the recorded requests belong to the current row alone.
    std::unique_ptr<ServidorHttp> m_servidor;
};

void TstPedidoOnline::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarPedidosOnlineFicticios(&erro), qPrintable(erro));
    // Pizzas take two flavours.
    QVERIFY(m_db->exec(QStringList{
        "update menu set opcoes=2 where id_menu=1",
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname)"
                       " values (1,'cozinha','Cozinha','%1'),(2,'balcao','Balcao','%1')")
            .arg(kEstacao)}));
    // Has to be set before a screen opens, as the printer rows above are tied to this host.
    gHostName = kEstacao;
}

void TstPedidoOnline::cleanupTestCase()
{
    qunsetenv("PDV_ONLINE_URL");
    m_servidor.reset();
    m_db.reset();
}

void TstPedidoOnline::init()
{
    // Button 10 goes back to printer 1 each time because impressora() moves it to printer 2.
    QVERIFY(m_db->exec(QStringList{
        "delete from pedido", "delete from pedido_detalhe", "delete from lugar_prt",
        QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values (10,'%1',1)")
            .arg(kEstacao)}));
    // The new server is built before the old one is destroyed, so the variable below must be
    // written again with the new address.
    m_servidor.reset(new ServidorHttp);
    QVERIFY(m_servidor->ok());
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
    Relogio::fixar(kAgora);
    // 4 is the CAIXA bit, the role that receives orders; papeis() is the test that changes it.
    gTipoUsuario = 4;
    // Zero means nothing to report. The tests of the opening reports set their own state after
    // this and before opening the screen.
    gIfoodEstado = 0;
    erroIntegracaoPedido = 0;
    gOnlineDbEstado = 0;
    gOnlineHost.clear();
    gVersaoApiIfood.clear();
    gStatusIfood.clear();
    gIfoodDisponivel = false;
    gIfoodMsgStatus.clear();
    gPedidoNovo = false;
    gVerificarPedidos = false;
}

void TstPedidoOnline::cleanup()
{
    Relogio::liberar();
}

// The caller queues the answers in `driver` first, since the reports come up while the screen
// opens. The wait's result is not checked here: the caller looks at driver.ok() and the texts.
std::unique_ptr<PedidoOnline> TstPedidoOnline::abrir(ModalDriver &driver)
{
    std::unique_ptr<PedidoOnline> t(new PedidoOnline);
    t->setDados(nullptr, 0);
    t->show();
    driver.aguardar();
    return t;
}

std::unique_ptr<PedidoOnline> TstPedidoOnline::abrir()
{
    ModalDriver nada;
    auto t = abrir(nada);
    // QVERIFY2 leaves with a bare return, which a function returning a value cannot contain. The
    // lambda absorbs it: the failure is recorded and the screen is still returned.
    [&] { QVERIFY2(nada.ok(), qPrintable(nada.relatorio())); }();
    return t;
}

void TstPedidoOnline::formulario()
{
    auto t = abrir();
    QCOMPARE(filho<QPushButton>(t.get(), "pushButton")->text(), QStringLiteral("  Confirma  "));
    QCOMPARE(filho<QLineEdit>(t.get(), "lineEdit_motivo")->placeholderText(),
             QStringLiteral("Escreva o motivo para o cancelamento aqui"));
    // Nothing is chosen yet, so there is nothing to cancel.
    QVERIFY(!habilitado(t.get(), "pushButton_rejeitar"));
    auto *motivos = filho<QComboBox>(t.get(), "comboBox_motivoCancel");
    QList<int> codigos;
    for (int i = 0; i < motivos->count(); ++i)
        codigos << motivos->itemData(i).toInt();
    // Position and code are not the same thing: there is no 510, so position 8 is 509 and position
    // 9 is 511. Code 0 belongs to the prompt, which is not a reason.
    QCOMPARE(codigos, (QList<int>{0, 502, 503, 504, 505, 506, 507, 508, 509, 511, 512, 513, 801,
                                  803, 805, 817}));
    QCOMPARE(motivos->itemText(0), QStringLiteral("Selecione o motivo do cancelamento!"));
    QCOMPARE(motivos->itemText(2), QStringLiteral("Item indisponível"));
    QCOMPARE(motivos->itemText(14), QStringLiteral("Restaurante sem motoboy"));
    QCOMPARE(motivos->itemText(15), QStringLiteral("Cliente final solicitou o cancelamento do pedido"));
}

// Every waiting status, newest first; CARNE and ENTRADA are not waiting.
void TstPedidoOnline::lista()
{
    QVERIFY(pedido(1, 128, "PRATOLIVRE", agora(-600), 1234.5));
    QVERIFY(pedido(2, 256, "ana", agora(-600)));
    QVERIFY(pedido(3, 512, "IFOOD", agora(-600)));
    QVERIFY(pedido(4, 1024, "IFOOD", agora(3600)));
    QVERIFY(pedido(5, 1024, "PRATOLIVRE", agora(-60)));
    QVERIFY(pedido(6, 4096, "IFOOD", agora(7200)));
    QVERIFY(pedido(7, 8192, "IFOOD", agora(-600)));
    QVERIFY(pedido(8, 32384, "IFOOD", agora(-600)));
    QVERIFY(pedido(9, 1, "PRATOLIVRE", agora(-600)));
    QVERIFY(pedido(10, 2048, "IFOOD", agora(-600)));
    // Raised by hand so that opening has something to clear: the list just read already shows the
    // new orders.
    gPedidoNovo = true;
    auto t = abrir();
    QVERIFY(!gPedidoNovo);
    auto *v = filho<QTableView>(t.get(), "tableView_incoming");
    QList<int> ids;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        ids << v->model()->index(r, 0).data().toInt();
    // The order goes by id, not by delivery time: 6 is due in two hours and 10 was due ten minutes
    // ago, yet 10 comes first. Missing are 2, with status 256, and 9, with status 1.
    QCOMPARE(ids, (QList<int>{10, 8, 7, 6, 5, 4, 3, 1}));

    // Hidden columns stay in the model, so column numbers do not shift and the screen can still
    // read their values.
    QStringList visiveis;
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (!v->isColumnHidden(c))
            visiveis << v->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(visiveis, (QStringList{"Pedido", "Status", "user_entrada", "Total(R$)", "Entrega",
                                    "Horário", "Limite", "Pagto", "Embalagem", "Voucher", "Destino",
                                    "iFood", "Loja", "Couvert"}));
    QVERIFY(v->isColumnHidden(12) && v->isColumnHidden(13));
    QCOMPARE(v->model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Troco"));
    QVERIFY(v->wordWrap());

    const QColor verde("lightgreen"), vermelho("red");
    // Of the orders checked here, status 1024 is the one whose colour depends on the clock: order
    // 5, due a minute ago, is green and order 4, due in an hour, is red. Order 6 has status 4096
    // and is green although it is due in two hours. Rows are looked up by order id, so the sort
    // order does not matter here.
    QCOMPARE(corDaLinha(v, linhaDoPedido(v, 1)), verde);   // INTEGRAÇÂO
    QCOMPARE(corDaLinha(v, linhaDoPedido(v, 5)), verde);   // time come
    QCOMPARE(corDaLinha(v, linhaDoPedido(v, 6)), verde);   // INTEGR AGEND, later
    QCOMPARE(corDaLinha(v, linhaDoPedido(v, 4)), vermelho);   // scheduled, later
}

void TstPedidoOnline::estados_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("disponivel");
    QTest::addColumn<QString>("statusIfood");
    QTest::addColumn<QString>("textoPL");
    QTest::addColumn<QString>("estiloPL");
    QTest::addColumn<QString>("textoIfood");
    QTest::addColumn<QString>("estiloIfood");

    // Style sheets are compared as strings, so even the spaces inside the braces count.
    const QString verde = QStringLiteral("QLabel{ background-color: green }");
    const QString vermelho = QStringLiteral("QLabel{ background-color: red }");
    QTest::newRow("tudo ligado") << "srv.exemplo" << "4" << true << "AVAILABLE"
                                 << "Pratolivre: LIGADO" << verde << "ifood:Loja aberta" << verde;
    // The text follows gStatusIfood, while the colour also needs gIfoodDisponivel: the label still
    // says the shop is open, but in red.
    QTest::newRow("iFood indisponível") << "srv.exemplo" << "4" << false << "AVAILABLE"
                                        << "Pratolivre: LIGADO" << verde << "ifood:Loja aberta"
                                        << vermelho;
    // An empty host is enough to show the service as off. On the iFood side the status decides:
    // UNAVAILABLE gives red even with gIfoodDisponivel true.
    QTest::newRow("tudo desligado") << "" << "4" << true << "UNAVAILABLE" << "Pratolivre: DESLIGADO"
                                    << vermelho << "IFOOD Desligado" << vermelho;
    // With version "2" the iFood label gets its text but no style, where version "4" would paint
    // it red.
    QTest::newRow("outra geração") << "" << "2" << true << "UNAVAILABLE" << "Pratolivre: DESLIGADO"
                                   << vermelho << "IFOOD Desligado" << "";
}

void TstPedidoOnline::estados()
{
    QFETCH(QString, host);
    QFETCH(QString, versao);
    QFETCH(bool, disponivel);
    QFETCH(QString, statusIfood);
    gOnlineHost = host;
    gVersaoApiIfood = versao;
    gIfoodDisponivel = disponivel;
    gStatusIfood = statusIfood;
    // Shown after "ifood:" only in the AVAILABLE rows; the UNAVAILABLE ones expect a fixed text
    // instead.
    gIfoodMsgStatus = QStringLiteral("Loja aberta");
    auto t = abrir();
    auto *pl = filho<QLabel>(t.get(), "label_configPL");
    auto *ifood = filho<QLabel>(t.get(), "label_configIfood");
    // QTEST compares with the named column of the current row, which is why the expected columns
    // are not fetched above.
    QTEST(pl->text(), "textoPL");
    QTEST(pl->styleSheet(), "estiloPL");
    QTEST(ifood->text(), "textoIfood");
    QTEST(ifood->styleSheet(), "estiloIfood");
}

void TstPedidoOnline::selecao_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<qint64>("desvio");       // order time from now
    // The starting state matters because a click may switch the button on, switch it off or leave
    // it alone; the end state by itself would not tell the last case from the others.
    QTest::addColumn<bool>("confirmaAntes");  // "  Confirma  " before the click
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<bool>("motivos");
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<bool>("campo");
    QTest::addColumn<QString>("texto");

    const QString cliente = QStringLiteral("Cliente final solicitou o cancelamento do pedido");
    // The one row where both the cancel button and the free text field come on.
    QTest::newRow("integração do serviço") << 128 << "PRATOLIVRE" << qint64(-60) << false << true
                                           << true << true << true << "";
    // Not due yet, so the click does not enable confirming. Due a minute ago, as in the next row,
    // the same status does.
    QTest::newRow("agendado para depois") << 1024 << "IFOOD" << qint64(3600) << false << false
                                          << true << false << false << "";
    QTest::newRow("agendado na hora") << 1024 << "IFOOD" << qint64(-60) << false << true << true
                                      << false << false << "";
    // The same order as two rows above, but starting enabled and ending enabled: the click leaves
    // the button as it was and does not switch it off.
    QTest::newRow("agendado para depois, já habilitado")
        << 1024 << "IFOOD" << qint64(3600) << true << true << true << false << false << "";
    // Can be confirmed an hour ahead, unlike status 1024, and is the one row where the list of
    // reasons goes off.
    QTest::newRow("integração agendada") << 4096 << "IFOOD" << qint64(3600) << false << true
                                         << false << false << false << "";
    // The button starts on and must end off. The customer's reason is filled in by the click while
    // the field stays disabled, so the cashier can go on to cancel but not edit the text.
    QTest::newRow("cancelamento requisitado") << 8192 << "IFOOD" << qint64(-60) << true << false
                                              << true << true << false << cliente;
    QTest::newRow("cancelado no iFood") << 32384 << "IFOOD" << qint64(-60) << true << false << true
                                        << true << false << cliente;
    QTest::newRow("devolução") << 512 << "ana" << qint64(-60) << false << true << true << false
                               << false << "";
}

// The chosen order's lines, and what its status lets the cashier do.
void TstPedidoOnline::selecao()
{
    QFETCH(int, status);
    QFETCH(QString, origem);
    QFETCH(qint64, desvio);
    QFETCH(bool, confirmaAntes);
    // A half Calabresa with a half Mussarela, and a can.
    QVERIFY(pedido(1, status, origem, agora(desvio), 99.9, {{1, 2}, {3, 2}, {5, 1}}));
    auto t = abrir();
    // Switched off by hand, so a row that expects the field enabled proves that the click did it.
    filho<QLineEdit>(t.get(), "lineEdit_motivo")->setEnabled(false);
    filho<QPushButton>(t.get(), "pushButton")->setEnabled(confirmaAntes);
    // Opening has already cleared the flag; raising it again shows that choosing an order clears
    // it too.
    gPedidoNovo = true;

    // No answer is queued: choosing a single order must not open a dialog.
    ModalDriver nada;
    clicarPedido(filho<QTableView>(t.get(), "tableView_incoming"), 1);
    QVERIFY2(nada.ok(), qPrintable(nada.relatorio()));
    QVERIFY(!gPedidoNovo);
    QCOMPARE(t->selecao().id, 1);
    QCOMPARE(t->selecao().status, status);
    QCOMPARE(t->selecao().origem, origem);
    QCOMPARE(t->selecao().total, 99.9);
    // pedido() sets neither this nor the two fields below; the values come from the fixture and
    // show that the screen copies them from the row.
    QCOMPARE(t->selecao().correlationid, QStringLiteral("9001"));
    QCOMPARE(t->selecao().oldstatus, 128);
    QCOMPARE(t->selecao().obsfinal, QStringLiteral("Ana:1399:Rua X:1"));

    QTEST(habilitado(t.get(), "pushButton"), "confirma");
    QTEST(habilitado(t.get(), "comboBox_motivoCancel"), "motivos");
    QTEST(habilitado(t.get(), "pushButton_rejeitar"), "cancelar");
    QTEST(habilitado(t.get(), "lineEdit_motivo"), "campo");
    QTEST(filho<QLineEdit>(t.get(), "lineEdit_motivo")->text(), "texto");

    QAbstractItemModel *d = filho<QTableView>(t.get(), "tableView_detalhe")->model();
    QStringList titulos, descricoes;
    for (int c = 0; c < d->columnCount(); ++c)
        titulos << d->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < d->rowCount(); ++r)
        descricoes << QStringLiteral("%1|%2|%3").arg(d->index(r, 1).data().toString(),
                                                     d->index(r, 2).data().toString(),
                                                     d->index(r, 3).data().toString());
    QCOMPARE(titulos, (QStringList{"Qtde", "Descrição", "Categoria", "Tamanho", "Obs."}));
    // The pizza lines get "1/2" because initTestCase() gave that menu two options and the order
    // holds two flavours; the can keeps its plain name.
    QCOMPARE(descricoes, (QStringList{"1/2 Pizza Calabresa|Pizzas|Grande",
                                      "1/2 Pizza Mussarela|Pizzas|Grande", "Coca-Cola|Bebidas|Lata"}));
}

void TstPedidoOnline::doisSelecionados()
{
    QVERIFY(pedido(1, 128, "PRATOLIVRE", agora(-60)));
    QVERIFY(pedido(2, 128, "PRATOLIVRE", agora(-60)));
    auto t = abrir();
    auto *v = filho<QTableView>(t.get(), "tableView_incoming");
    // Both rows are put in the selection directly and clicked is emitted by hand below, so the
    // screen sees two selected rows when it handles the click.
    v->selectionModel()->select(v->model()->index(0, 2), QItemSelectionModel::Select);
    v->selectionModel()->select(v->model()->index(1, 2), QItemSelectionModel::Select);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    emit v->clicked(v->model()->index(1, 2));
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Confirmar Pedido"});
    QCOMPARE(driver.textos(), QStringList{"Favor selecionar SOMENTE UM pedido para confirmação."});
    // The refusal leaves no order chosen, so a later confirm has no id to act on.
    QCOMPARE(t->selecao().id, 0);
}

void TstPedidoOnline::motivos_data()
{
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<QString>("texto");
    // The prompt is not a reason, so going back to it disables cancelling again.
    QTest::newRow("primeiro") << 0 << false << "";
    QTest::newRow("outro") << 12 << true << "";
    // Position 6 holds code 507 and fills in its own text, while position 12, code 801, empties
    // the field.
    QTest::newRow("trote") << 6 << true << "Trote";
}

void TstPedidoOnline::motivos()
{
    QFETCH(int, indice);
    auto t = abrir();
    auto *combo = filho<QComboBox>(t.get(), "comboBox_motivoCancel");
    auto *campo = filho<QLineEdit>(t.get(), "lineEdit_motivo");
    auto *cancelar = filho<QPushButton>(t.get(), "pushButton_rejeitar");
    // Text is put in first, so that an empty field afterwards proves it was cleared.
    campo->setText(QStringLiteral("digitado"));
    // Starts as the opposite of what the row expects: enabled for the prompt, disabled for a real
    // reason. A handler that did nothing would fail every row.
    cancelar->setEnabled(indice == 0);
    combo->setCurrentIndex(indice);
    // setCurrentIndex() does not emit activated, which Qt keeps for choices made by the user, so
    // it is invoked by name.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, indice));
    QTEST(cancelar->isEnabled(), "cancelar");
    QTEST(campo->text(), "texto");
}

void TstPedidoOnline::papeis_data()
{
    // The role is a sum of bits: 4 + 8 is a cashier who is also an operator. Receiving needs bit
    // 4, whatever else is set; the printer combo is enabled in the rows holding bit 1 or bit 2.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("recebe");
    QTest::addColumn<bool>("impressora");
    QTest::newRow("caixa") << 4 << true << false;
    QTest::newRow("caixa e operador") << 4 + 8 << true << false;
    QTest::newRow("admin e caixa") << 1 + 4 << true << true;
    QTest::newRow("operador") << 8 << false << false;
    QTest::newRow("gerente") << 2 << false << true;
}

// Only a role holding CAIXA receives orders; the reports wait for one.
void TstPedidoOnline::papeis()
{
    QFETCH(int, tipo);
    QFETCH(bool, recebe);
    gTipoUsuario = tipo;
    // State 7, the blank token report, is left pending to see whether this role is told about it.
    gIfoodEstado = 7;
    QVERIFY(pedido(1, 128, "PRATOLIVRE", agora(-60)));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    auto t = abrir(driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // One dialog either way: the pending report for a cashier, the refusal for the others.
    QCOMPARE(driver.textos(), recebe ? QStringList{"Token iFood em BRANCO"}
                                     : QStringList{"Somente Caixa pode receber pedido online!"});
    if (!recebe)
        QCOMPARE(driver.titulos(), QStringList{"Enviar Dados"});
    // Told means cleared. For the other roles the 7 must survive, or the report would be lost
    // before a cashier opens the screen.
    QCOMPARE(gIfoodEstado, recebe ? 0 : 7);
    QTEST(habilitado(t.get(), "comboBox_prtonline"), "impressora");
    QCOMPARE(habilitado(t.get(), "pushButton"), recebe);
    // Off first, so the click has to enable it. An order with status 128 allows confirming, but
    // the role still has the last word.
    filho<QPushButton>(t.get(), "pushButton")->setEnabled(false);
    clicarPedido(filho<QTableView>(t.get(), "tableView_incoming"), 1);
    QCOMPARE(habilitado(t.get(), "pushButton"), recebe);
    // Cancelling does not depend on the role: the button comes on in each row.
    QVERIFY(habilitado(t.get(), "pushButton_rejeitar"));
}

void TstPedidoOnline::avisos_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("nenhum") << 0 << "" << "";
    // States 1 and 10 open no dialog, yet avisos() expects them to be cleared like the others.
    // State 4 needs an order number and is covered by pedidoComErro().
    QTest::newRow("1") << 1 << "" << "";
    QTest::newRow("10") << 10 << "" << "";
    QTest::newRow("integração iFood") << 2 << "Erro INTEGRAÇÃO iFood"
        << "Erro de integração iFood\nFavor verificar pedido com erro em portal.teste\nFavor aprovar"
           " o(s) pedido(s) recebidos corretante.";
    QTest::newRow("cardápio iFood") << 3 << "Erro ORDER iFood"
        << "Erro de ordem recebida iFood\nO cardápio do iFood, para esse pedido, está incompatível"
           " com o PDV\nFavor verificar o pedido cancelado em portal.teste\ne corrigir o cardápio no"
           " iFood e/ou PDV.\nFavor aprovar o(s) pedido(s) recebidos quer foram recebidos corretamente.";
    // Shares its title with state 2, so only the text tells the two apart.
    QTest::newRow("cancelado pelo iFood") << 5 << "Erro INTEGRAÇÃO iFood"
        << "Pedido cancelado confirmado pelo Ifood\nFavor verificar pedido cancelado em portal.teste"
           "\nFavor aprovar o(s) pedido(s) recebidos corretante.";
    QTest::newRow("token novo") << 6 << "Erro TOKEN iFood" << "Erro na leitura de NOVO Token iFood";
    QTest::newRow("token vazio") << 7 << "Erro TOKEN iFood" << "Token iFood em BRANCO";
    QTest::newRow("token gravação") << 8 << "Erro TOKEN iFood" << "Erro na gravação de Token iFood";
    QTest::newRow("refresh") << 9 << "TOKEN iFood"
        << "Refresh Token perdeu validade. Refazer processo para novo acesso iFood!";
}

void TstPedidoOnline::avisos()
{
    QFETCH(int, estado);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    // Set before opening, because the texts that name the portal are built then. It is unset
    // before the first check, since a failing check returns at once and would leave it set for
    // later tests.
    qputenv("PDV_IFOOD_PORTAL", "portal.teste");
    gIfoodEstado = estado;
    ModalDriver driver;
    // Rows without a title expect silence, so no answer is queued for them.
    if (!titulo.isEmpty())
        driver.responder(QMessageBox::Ok);
    auto t = abrir(driver);
    qunsetenv("PDV_IFOOD_PORTAL");
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), titulo.isEmpty() ? QStringList() : QStringList{titulo});
    QCOMPARE(driver.textos(), texto.isEmpty() ? QStringList() : QStringList{texto});
    QCOMPARE(gIfoodEstado, 0);
    // These reports stay local; telling the service is part of the failed order's case in
    // pedidoComErro().
    QVERIFY(m_servidor->pedidos().isEmpty());
}

// Money of an earlier day that iFood's cancel gives back from this
// station's open session is told once, by the screen, from the cancel's
// plan: the part in cash leaves the drawer, the card's goes back by card.
void TstPedidoOnline::avisoDevolvido_data()
{
    // "20@1" is 20.00 with modopagto 1, which is cash; the 2 in "62.5@2" is a payment the notice
    // sends back by card.
    QTest::addColumn<QStringList>("pagamentos");   // valor@kind, yesterday
    QTest::addColumn<QString>("como");
    QTest::newRow("por cartão") << QStringList{"62.5@2"}
                                << QStringLiteral("R$ 62,50 pela forma em que foram pagos (cartão, PIX…)");
    // 20.00 + 42.50 makes up the order's 62.50, and the notice must name both parts.
    QTest::newRow("parte em dinheiro")
        << QStringList{"20@1", "42.5@2"}
        << QStringLiteral("R$ 20,00 em dinheiro, do caixa e R$ 42,50 pela forma em que foram pagos"
                          " (cartão, PIX…)");
}

void TstPedidoOnline::avisoDevolvido()
{
    QFETCH(QStringList, pagamentos);
    QFETCH(QString, como);
    // The sale is from 19:30 the day before and the session was opened at 18:30 today, so the
    // money came in before this session began. Payments and sessions of earlier tests go first, as
    // init() does not delete them.
    QStringList linhas{
        "delete from formapagto", "delete from fechamentocaixa",
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, horario, total,"
                       " correlationid, user_entrada) values (78, 16, 0, %1, 62.5, 'if-78', 'IFOOD')")
            .arg(agora(-86400)),
        QStringLiteral("insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
                       " values (5, %1, %1, 0)").arg(agora(-3600))};
    for (const QString &p : pagamentos) {
        const QStringList partes = p.split(QLatin1Char('@'));
        // The two-argument arg() fills %1 and %2 in one pass, leaving %3 for the payment time,
        // which is also yesterday.
        linhas << QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, data) values"
                                 " (78, %1, %2, %3)").arg(partes[0], partes[1]).arg(agora(-86400));
    }
    QVERIFY(m_db->exec(linhas));
    const int usuario = gIdUsuario;
    // Matches the id_usuario of the session inserted above, which makes it the current user's
    // session.
    gIdUsuario = 5;
    // Runs however the test ends. Neither the user nor the session is reset by init(), so they
    // would otherwise reach the tests that follow.
    const auto restaurar = qScopeGuard([usuario, this] {
        gIdUsuario = usuario;
        m_db->exec(QStringLiteral("delete from fechamentocaixa"));
    });
    // The whole 62.50 is named as returned and as entered in this session with a negative value,
    // while the original receipt stays on its own day; %1 takes the split by payment form.
    contadoUmaVez(QStringLiteral("if-78"),
                  QStringLiteral("O iFood cancelou o pedido 78.\nDevolva ao cliente R$ 62,50 (%1).\nOs"
                                 " R$ 62,50 recebidos em 09/03/2026 ficam onde foram recebidos; a"
                                 " devolução foi lançada neste caixa (valor negativo).")
                      .arg(como));
}

// A failed check returns only from this helper, so the callers make it their last step.
void TstPedidoOnline::contadoUmaVez(const QString &correlationId, const QString &texto)
{
    // The result is dropped on purpose: notices left over from an earlier test would show up as
    // extra dialogs.
    EventosCancelamento::tomarAvisos();
    // The cancel happens while no screen is open, so its notice has to wait for the next one.
    QVERIFY(EventosCancelamento::cancelamento(nullptr, correlationId));
    {
        // The block destroys the first screen and its driver before the second pair is made.
        ModalDriver driver;
        driver.responder(QMessageBox::Ok);
        auto t = abrir(driver);
        QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
        QCOMPARE(driver.titulos(), QStringList{"Cancelamento iFood"});
        QCOMPARE(driver.textos(), QStringList{texto});
    }
    // No answer is queued this time: showing the notice once must have used it up.
    ModalDriver driver;
    auto t = abrir(driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(driver.textos().isEmpty());
}

// A sale of today in cash that iFood cancels: the cashier is told, once,
// to give back what the drawer holds.
void TstPedidoOnline::avisoDevolverDoCaixa()
{
    // Paid ten minutes ago and in cash, modopagto 1, so the money is from today. Old payments are
    // deleted because avisoDevolvido() leaves its own behind.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("insert into pedido (id_pedido, status, oldstatus, horario, total,"
                       " correlationid, user_entrada) values (77, 1, 0, %1, 30, 'if-77', 'IFOOD')")
            .arg(agora(-600)),
        QStringLiteral("delete from formapagto"),
        QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, data) values"
                       " (77, 30, 1, %1)").arg(agora(-600))}));
    // Unlike the earlier-day case, the receipt itself leaves the accounts, so the text speaks of
    // no negative entry, just of the 30.00 to hand back.
    contadoUmaVez(QStringLiteral("if-77"),
                  QStringLiteral("O iFood cancelou o pedido 77.\nO cancelamento tirou das contas do caixa"
                                 " os R$ 30,00 recebidos por este pedido: devolva-os ao cliente (R$ 30,00"
                                 " em dinheiro, do caixa)."));
}

void TstPedidoOnline::pedidoComErro_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<int>("depois");
    // Both replies come with HTTP 200; the JSON status alone decides whether the number is
    // forgotten.
    QTest::newRow("aceito") << QByteArray(R"({"status":true})") << 0;
    // The number stays at 123, so the order is not lost when the service refuses the report.
    QTest::newRow("recusado") << QByteArray(R"({"status":false})") << 123;
}

// The order the import could not take is reported, and forgotten only once accepted.
void TstPedidoOnline::pedidoComErro()
{
    QFETCH(QByteArray, resposta);
    // State 4 takes its order number from erroIntegracaoPedido, so the two are set together.
    gIfoodEstado = 4;
    erroIntegracaoPedido = 123;
    // A second, separate state: it brings up the Pratolivre dialog after the iFood one, which is
    // why two answers are queued.
    gOnlineDbEstado = 2;
    m_servidor->rota("PUT", "/orders/aproveorder", 200, resposta);
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    auto t = abrir(driver);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), (QStringList{"Erro ORDER iFood", "Erro Pratolivre"}));
    // value() gives an empty string when there is no such entry, so a missing dialog fails the
    // check instead of reading past the list.
    QVERIFY(driver.textos().value(0).endsWith(QStringLiteral("\nNúmero do pedido com erro:123")));
    QCOMPARE(driver.textos().value(1),
             QStringLiteral("Erro de integração Pratolivre\nFavor verificar pedido com erro no site\n"
                            "Favor aprovar o(s) pedido(s) recebidos corretante."));
    QCOMPARE(gIfoodEstado, 0);
    // Filtered by method and path, then counted: the order must be reported exactly once, even
    // though two dialogs were shown.
    const auto pedidos = m_servidor->pedidosEm("PUT", "/orders/aproveorder");
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(pedidos.first().corpo).object(),
             (QJsonObject{{"id_pedido", 123}, {"status", 2}}));
    // gIfoodEstado is cleared in both rows; only this number depends on the reply.
    QTEST(erroIntegracaoPedido, "depois");
}

void TstPedidoOnline::impressora()
{
    auto t = abrir();
    auto *combo = filho<QComboBox>(t.get(), "comboBox_prtonline");
    // Each entry reads printer_name, a colon and the hostname. Printer 1 is current because init()
    // tied button 10 to it.
    QCOMPARE(combo->currentText(), QStringLiteral("Cozinha:") + kEstacao);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Balcao:") + kEstacao));
    // Invoked by name, as in motivos(), but with the text argument: the screen acts on the shown
    // text here, not on the position.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->currentText()));
    // The choice is stored at once, with no confirm step, in the row for button 10 of this
    // station.
    QCOMPARE(m_db->valor(QStringLiteral("select id_impressora from lugar_prt where cod_botao=10"
                                        " and hostname='%1'").arg(kEstacao)).toInt(), 2);
    // Counted after the choice, so a refill that added to the old entries would show up here.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("Balcao:") + kEstacao);
}

// The list again, the service asked, then the closing rule.
void TstPedidoOnline::atualizar()
{
    // Opened while the table is empty, so the order inserted next can reach the list only through
    // the refresh.
    auto t = abrir();
    QVERIFY(pedido(1, 128, "PRATOLIVRE", agora(-60)));
    gPedidoNovo = true;
    ModalDriver driver;
    // One answer for the notice to wait, one for the warning about orders still to be handled.
    driver.responder(QMessageBox::Ok);
    driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_atualizar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    // The screen asks for the check by raising this flag.
    QVERIFY(gVerificarPedidos);
    QVERIFY(!gPedidoNovo);
    QCOMPARE(filho<QTableView>(t.get(), "tableView_incoming")->model()->rowCount(), 1);
    QCOMPARE(driver.titulos(), (QStringList{"Pedidos Pendentes", "Confirmar/Cancelar"}));
    QCOMPARE(driver.textos(),
             (QStringList{"Aguarde alguns segundos para verificação de pedidos pendentes!!!",
                          "Existem pedidos a serem Confirmados ou Cancelados"}));
    // The order with status 128 is still undecided, so the refresh must leave the screen open.
    QVERIFY(t->isVisible());
}

void TstPedidoOnline::fechar_data()
{
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("nenhum pedido") << QList<int>() << true;
    // Scheduled orders alone do not hold the screen open.
    QTest::newRow("só agendados") << QList<int>{1024, 1024} << true;
    // One order of another kind is enough to refuse closing, whatever else is in the list.
    QTest::newRow("uma integração") << QList<int>{1024, 128} << false;
    QTest::newRow("cancelamento requisitado") << QList<int>{8192} << false;
}

// "Fechar" keeps orders from being forgotten; any order left is recalled as the dialog ends.
void TstPedidoOnline::fechar()
{
    QFETCH(QList<int>, status);
    QFETCH(bool, fecha);
    for (int i = 0; i < status.size(); ++i)
        QVERIFY(pedido(i + 1, status.at(i), "IFOOD", agora(3600)));
    auto t = abrir();
    ModalDriver driver;
    // The warning depends on any order being left, the closing on its status: with two scheduled
    // orders the dialog appears and the screen still closes.
    if (!status.isEmpty())
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(t.get(), "pushButton_fechar"), Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.textos(), status.isEmpty()
                                  ? QStringList()
                                  : QStringList{"Existem pedidos a serem Confirmados ou Cancelados"});
    QCOMPARE(t->isVisible(), !fecha);
    // The button goes off along with a successful closing, so it cannot be clicked twice; after a
    // refusal it must remain usable.
    QCOMPARE(habilitado(t.get(), "pushButton_fechar"), !fecha);
    if (fecha)
        QCOMPARE(filho<QPushButton>(t.get(), "pushButton_fechar")->text(), QStringLiteral("Fechando..."));
}

void TstPedidoOnline::lerCancelamento()
{
    // A row of the test's own, with a code that the combo does not have, so the table and the
    // combo can be told apart.
    QVERIFY(m_db->exec("insert into cancelonline (motivo, codigo) values ('Loja em reforma', 999)"));
    auto t = abrir();
    QSqlQueryModel modelo;
    // Called by name through the meta-object, so it must stay known to moc with this exact
    // argument type; otherwise invokeMethod() returns false and the check fails.
    QVERIFY(QMetaObject::invokeMethod(t.get(), "lerCancelamento", Q_ARG(QSqlQueryModel *, &modelo)));
    QCOMPARE(modelo.rowCount(), m_db->contar("cancelonline"));
    QStringList linhas;
    // Column 0 is the reason and column 1 its code, joined as "Loja em reforma:999".
    for (int r = 0; r < modelo.rowCount(); ++r)
        linhas << modelo.index(r, 0).data().toString() + ':' + modelo.index(r, 1).data().toString();
    QVERIFY2(linhas.contains(QStringLiteral("Loja em reforma:999")), qPrintable(linhas.join(',')));
    // The combo keeps its own list.
    QCOMPARE(filho<QComboBox>(t.get(), "comboBox_motivoCancel")->findData(999), -1);
}

QTEST_MAIN(TstPedidoOnline)
#include "tst_pedidoonline.moc"
