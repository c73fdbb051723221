// The iFood item editor: a store item taken into the fields, the SKU document
// sent for a creation and for a change, and what the opener gets back.

#include "core/globais.h"
#include "ifood/ifoodedititem.h"
#include "support/cardapiofixture.h"
#include "support/cardapioifood.h"
#include "support/escolharoteiro.h"
#include "support/filho.h"
#include "support/lojateste.h"
#include "support/marketplaceifood.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using CardapioIfood::skuEnviado;

namespace {

const char *const kDias[] = {"checkBox_dom_2", "checkBox_seg_2", "checkBox_ter_2", "checkBox_qua_2",
                             "checkBox_qui_2", "checkBox_sex_2", "checkBox_sab_2"};

// The item is looked up only after the menu has been activated, so findText sees the list as that
// menu left it. findText gives -1 for a text that is not there, so both names must match the
// fixture exactly, accents and case included.
void escolher(IfoodEditItem &editor, const QString &menu, const QString &item)
{
    auto *menus = filho<QComboBox>(&editor, "comboBox_itemMenu");
    LojaTeste::ativar(menus, menus->findText(menu));
    auto *itens = filho<QComboBox>(&editor, "comboBox_filtroItem");
    LojaTeste::ativar(itens, itens->findText(item));
}

// Gives object names rather than a count, so a failed comparison shows which checkbox differs.
QStringList diasMarcados(IfoodEditItem &editor)
{
    QStringList l;
    for (const char *nome : kDias) {
        if (filho<QCheckBox>(&editor, nome)->isChecked())
            l << QString::fromLatin1(nome);
    }
    return l;
}

QStringList todosOsDias()
{
    QStringList l;
    for (const char *nome : kDias)
        l << QString::fromLatin1(nome);
    return l;
}

// Presses the send button, answering the box it may raise; each box as
// "title: text", or "inesperado" when the driver was not satisfied.
QStringList enviar(IfoodEditItem &editor, bool comCaixa)
{
    // The driver has to exist, with its answer queued, before the click: a modal box would
    // otherwise keep mouseClick from returning.
    ModalDriver driver;
    if (comCaixa)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(filho<QPushButton>(&editor, "pushButton_item"), Qt::LeftButton);
    QStringList caixas;
    for (const ModalDriver::Registro &r : driver.registros())
        caixas << r.titulo + QStringLiteral(": ") + r.texto;
    // The extra entry makes the list differ from what a test expects, so the caller's single
    // QCOMPARE checks the texts and the driver's verdict together.
    if (!driver.ok())
        caixas << QStringLiteral("inesperado");
    return caixas;
}

QString texto(IfoodEditItem &editor, const char *nome)
{
    return filho<QLineEdit>(&editor, nome)->text();
}

} // namespace

// The database and the photo are made once and shared by the whole run, while the fake marketplace
// is rebuilt around each test and each data row. Counts such as total() being 0 or pedidos()
// having one entry therefore speak of that row alone.
class TstIfoodEditItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void escolhaDoItem();
    void nadaEnviado_data();
    void nadaEnviado();
    void criacao_data();
    void criacao();
    void alteracao_data();
    void alteracao();
    void umEnvioPorToque();

private:
    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<MarketplaceIfood> m_ifood;
    // Deleted with its contents when the test object goes, so the path in m_foto stays valid
    // through every test.
    QTemporaryDir m_pasta;
    QString m_foto;
};

void TstIfoodEditItem::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarCardapioFicticio(&erro), qPrintable(erro));
    // One decimal on purpose of the checks below: the editor must show 12.5 as "12.50" and send it
    // that way.
    QVERIFY(m_db->exec(QStringLiteral("update preco set preco=12.5 where id_preco=4")));
    QVERIFY(m_pasta.isValid());
    m_foto = m_pasta.filePath(QStringLiteral("pizza.jpg"));
    QFile f(m_foto);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length is given by hand: four bytes, the six characters of " jpeg " and two closing
    // bytes make 12. The QFile destructor flushes and closes at the end of this function, before a
    // test can pick the photo.
    f.write(QByteArray("\xff\xd8\xff\xe0 jpeg \xff\xd9", 12));
}

void TstIfoodEditItem::init()
{
    CardapioIfood::estacaoIfoodPos();
    m_ifood.reset(new MarketplaceIfood);
    QVERIFY(m_ifood->ok());
}

// Qt Test calls this even after a failed check has left the test early, so the globals a row
// changed, such as gIfoodHost, do not depend on the test reaching its end.
void TstIfoodEditItem::cleanup()
{
    m_ifood.reset();
    limparGlobaisIfood();
}

void TstIfoodEditItem::escolhaDoItem()
{
    IfoodEditItem editor;
    editor.show();
    QCOMPARE(editor.windowTitle(), QStringLiteral("Item iFood"));
    QVERIFY(texto(editor, "lineEdit_id_2").isEmpty());
    QVERIFY(texto(editor, "lineEdit_nomeItem_2").isEmpty());
    // The code and the original price are closed to typing; they change through the item choice
    // and the promotion checkbox.
    QVERIFY(!filho<QLineEdit>(&editor, "lineEdit_id_2")->isEnabled());
    QVERIFY(!filho<QLineEdit>(&editor, "lineEdit_precoOriginal_2")->isEnabled());
    QCOMPARE(filho<QComboBox>(&editor, "comboBox_disponivel_2")->currentText(), QStringLiteral("Disponível"));

    escolher(editor, QStringLiteral("Pizzas"), QStringLiteral("Pizza Chocolate"));

    QCOMPARE(texto(editor, "lineEdit_id_2"), QStringLiteral("12"));
    QCOMPARE(texto(editor, "lineEdit_nomeItem_2"), QStringLiteral("Pizza Chocolate"));
    QCOMPARE(texto(editor, "lineEdit_descricaoItem_2"), QStringLiteral("Chocolate ao leite"));
    QCOMPARE(texto(editor, "lineEdit_precoPreco_2"), QStringLiteral("12.50"));
    QCOMPARE(diasMarcados(editor), todosOsDias());

    // "Promoção" keeps the price as the original; another item then only
    // changes the price.
    filho<QCheckBox>(&editor, "checkBox_promocaoPreco_2")->click();
    QCOMPARE(texto(editor, "lineEdit_precoOriginal_2"), QStringLiteral("12.50"));
    QVERIFY(texto(editor, "lineEdit_precoPreco_2").isEmpty());
    escolher(editor, QStringLiteral("Pizzas"), QStringLiteral("Pizza Mussarela"));
    // The new item's price lands in the price field alone: 1234.50 there, while the original still
    // holds the 12.50 of the item chosen before.
    QCOMPARE(texto(editor, "lineEdit_precoPreco_2"), QStringLiteral("1234.50"));
    QCOMPARE(texto(editor, "lineEdit_precoOriginal_2"), QStringLiteral("12.50"));
    // Unticking moves the original back over the price, so 12.50 replaces 1234.50 although Pizza
    // Mussarela is the item now chosen.
    filho<QCheckBox>(&editor, "checkBox_promocaoPreco_2")->click();
    QCOMPARE(texto(editor, "lineEdit_precoPreco_2"), QStringLiteral("12.50"));
    QVERIFY(texto(editor, "lineEdit_precoOriginal_2").isEmpty());
    // Choosing items and switching the promotion is local work; no request has gone out.
    QCOMPARE(m_ifood->total(), 0);
}

// The first two rows stop at the empty code and leave the window open for the user to choose an
// item. The last two have code 12, get past that check, fail on the station and close the window.
void TstIfoodEditItem::nadaEnviado_data()
{
    QTest::addColumn<bool>("alteracao");
    QTest::addColumn<bool>("escolhido");
    QTest::addColumn<bool>("foraDaEstacao");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<bool>("aberto");
    QTest::newRow("nenhum item escolhido") << false << false << false << "ID Vazio!!!" << true;
    // A change with "escolhido" false means the item is loaded and then cleared with the button,
    // which leaves the code empty.
    QTest::newRow("limpo na alteração") << true << false << false << "ID Vazio!!!" << true;
    // Off the iFood station the user is told, and no code goes back for a link.
    QTest::newRow("criação fora da estação iFood")
        << false << true << true << "Erro no iFood para criação do item" << false;
    QTest::newRow("alteração fora da estação iFood")
        << true << true << true << "Erro no iFood para edição do item" << false;
}

void TstIfoodEditItem::nadaEnviado()
{
    QFETCH(bool, alteracao);
    QFETCH(bool, escolhido);
    QFETCH(bool, foraDaEstacao);
    QFETCH(QString, caixa);
    QFETCH(bool, aberto);
    // Set before the editor is built, over the station that init() put in place.
    if (foraDaEstacao)
        gIfoodHost = QStringLiteral("outra-estacao");
    IfoodEditItem editor;
    if (alteracao) {
        // Price, hours and group can stay empty because these rows must end before a document is
        // sent.
        editor.MostrarItem(QStringLiteral("12"), QStringLiteral("Pizza Chocolate"), QString(),
                           QStringLiteral("1"), QJsonObject(), QJsonObject(), QJsonArray(), QString());
    } else if (escolhido) {
        escolher(editor, QStringLiteral("Pizzas"), QStringLiteral("Pizza Chocolate"));
    }
    // Clearing turns the change into a new item: the button reads "Novo" and the press below takes
    // the same empty-code path as the first row.
    if (alteracao && !escolhido) {
        QTest::mouseClick(filho<QPushButton>(&editor, "pushButton_limparItem"), Qt::LeftButton);
        QCOMPARE(filho<QPushButton>(&editor, "pushButton_item")->text(), QStringLiteral("Novo"));
        QVERIFY(!filho<QComboBox>(&editor, "comboBox_filtroItem")->isEnabled());
    }
    editor.show();

    QCOMPARE(enviar(editor, true), QStringList{"Editar item: " + caixa});

    QCOMPARE(m_ifood->total(), 0);
    QCOMPARE(editor.isVisible(), aberto);
    // An opener reading an empty code has nothing to link, whether the window stayed open or
    // closed.
    QVERIFY(editor.getId().isEmpty());
    QVERIFY(editor.getOrdem().isEmpty());
}

// "dias" are the boxes left ticked, "promocao" is the promotional price typed (empty for none),
// and an empty "caixa" means that no box may appear.
void TstIfoodEditItem::criacao_data()
{
    QTest::addColumn<QStringList>("dias");
    QTest::addColumn<QString>("promocao");
    QTest::addColumn<bool>("foto");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("esperado");
    QTest::addColumn<QString>("caixa");

    // Ends in a comma and leaves the object open; each row adds its schedules and price and the
    // closing brace.
    const QByteArray inicio = R"({"merchantId":"m-1","availability":"AVAILABLE","name":"Pizza Chocolate",)"
                              R"("description":"Chocolate ao leite","order":"7","externalCode":"12",)";
    QTest::newRow("segunda e sexta")
        << QStringList{"checkBox_seg_2", "checkBox_sex_2"} << QString() << false << 201
        << inicio + R"("schedules":[{"dayOfWeek":"MONDAY"},{"dayOfWeek":"FRIDAY"}],)"
                    R"("price":{"promotional":false,"value":"12.50"}})"
        << QString();
    QTest::newRow("promoção; a foto não vai na criação")
        << todosOsDias() << QStringLiteral("9.90") << true << 201
        << inicio + R"("schedules":[{"dayOfWeek":"SUNDAY"},{"dayOfWeek":"MONDAY"},{"dayOfWeek":"TUESDAY"},)"
                    R"({"dayOfWeek":"WEDNESDAY"},{"dayOfWeek":"THURSDAY"},{"dayOfWeek":"FRIDAY"},)"
                    R"({"dayOfWeek":"SATURDAY"}],)"
                    R"("price":{"promotional":true,"originalValue":"12.50","value":"9.90"}})"
        << QString();
    // With no day ticked the list is still sent, as an empty array.
    QTest::newRow("nenhum dia") << QStringList() << QString() << false << 201
                                << inicio + R"("schedules":[],"price":{"promotional":false,"value":"12.50"}})"
                                << QString();
    // Refused: said, and the code still handed back for the opener's link.
    QTest::newRow("recusado") << QStringList{"checkBox_dom_2"} << QString() << false << 500
                              << inicio + R"("schedules":[{"dayOfWeek":"SUNDAY"}],)"
                                          R"("price":{"promotional":false,"value":"12.50"}})"
                              << QStringLiteral("Erro no iFood para criação do item");
}

void TstIfoodEditItem::criacao()
{
    QFETCH(QStringList, dias);
    QFETCH(QString, promocao);
    QFETCH(bool, foto);
    QFETCH(int, status);
    QFETCH(QByteArray, esperado);
    QFETCH(QString, caixa);
    // The row's status is the server's answer: 201 accepts the item, 500 refuses it.
    m_ifood->pos.rota("POST", "/v1.0/skus", status, "{}");
    // Must be alive before the photo button is pressed, since it supplies the file the dialog
    // would ask for. Rows without a photo leave it unused.
    EscolhaRoteiro escolha({m_foto});

    IfoodEditItem editor;
    editor.setDados(QStringLiteral("C1"), QStringLiteral("Pizzas"));
    editor.show();
    QCOMPARE(filho<QLabel>(&editor, "label_nomeItem")->text(), QStringLiteral("C1 Pizzas"));
    escolher(editor, QStringLiteral("Pizzas"), QStringLiteral("Pizza Chocolate"));
    // Choosing the item ticked all seven days, so this loop must follow it and unticks the
    // unwanted ones: for "segunda e sexta" it clicks five boxes.
    for (const char *nome : kDias) {
        if (!dias.contains(QLatin1String(nome)))
            filho<QCheckBox>(&editor, nome)->click();
    }
    QTest::keyClicks(filho<QLineEdit>(&editor, "lineEdit_ordem_2"), QStringLiteral("7"));
    // The checkbox comes first: it moves 12.50 to the original and empties the price. Typed before
    // that, 9.90 would be added to the text already in the field.
    if (!promocao.isEmpty()) {
        filho<QCheckBox>(&editor, "checkBox_promocaoPreco_2")->click();
        QTest::keyClicks(filho<QLineEdit>(&editor, "lineEdit_precoPreco_2"), promocao);
    }
    if (foto) {
        QTest::mouseClick(filho<QPushButton>(&editor, "pushButton_foto"), Qt::LeftButton);
        QCOMPARE(escolha.titulos(), QStringList{"Abrir Jpeg file"});
    }

    QCOMPARE(enviar(editor, !caixa.isEmpty()),
             caixa.isEmpty() ? QStringList() : QStringList{"Editar item: " + caixa});

    const QList<ServidorHttp::Pedido> pedidos = m_ifood->pos.pedidos();
    // Also guards the first() calls below, which need a non-empty list; QCOMPARE leaves the test
    // when it fails.
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.first().metodo, QByteArray("POST"));
    QCOMPARE(pedidos.first().caminho, QByteArray("/v1.0/skus"));
    QCOMPARE(pedidos.first().cabecalhos.value("authorization"), QByteArray("bearer tk-pos"));
    // One part even in the row that picked a photo: a creation carries the document alone.
    QCOMPARE(ServidorHttp::partes(pedidos.first()).size(), 1);
    // Both sides are parsed objects, so key order and spacing do not count, but the order of the
    // days in the array does.
    QCOMPARE(skuEnviado(pedidos.first()), objetoJson(esperado));
    // These three hold for the 500 row too: the editor closes and hands back the code and the
    // order after a refusal.
    QCOMPARE(editor.getId(), QStringLiteral("12"));
    QCOMPARE(editor.getOrdem(), QStringLiteral("7"));
    QVERIFY(!editor.isVisible());
}

// An empty "grupo" sends the change to /v1.0/skus/30; with "G" the same item is addressed as an
// option, under /v1.0/option_groups/G/skus/30.
void TstIfoodEditItem::alteracao_data()
{
    QTest::addColumn<QString>("grupo");
    // The price arrives as a JSON number and leaves as text with two decimals: 12.5 becomes
    // "12.50" and 8 becomes "8.00". A missing "promotional" counts as false.
    QTest::addColumn<QByteArray>("sku");
    QTest::addColumn<QByteArray>("horarios");
    QTest::addColumn<bool>("foto");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("caminho");
    QTest::addColumn<QByteArray>("esperado");
    QTest::addColumn<QString>("caixa");

    // Has no opening brace, unlike the start used for creations; the rows put "{" in front.
    const QByteArray comum = R"("merchantId":"m-1","name":"Borda Catupiry","description":"Recheada",)"
                             R"("order":"3","externalCode":"30",)";
    // What is expected when the item comes with an empty list of hours: all seven days, not none.
    const QByteArray semana = R"("schedules":[{"dayOfWeek":"SUNDAY"},{"dayOfWeek":"MONDAY"},)"
                              R"({"dayOfWeek":"TUESDAY"},{"dayOfWeek":"WEDNESDAY"},{"dayOfWeek":"THURSDAY"},)"
                              R"({"dayOfWeek":"FRIDAY"},{"dayOfWeek":"SATURDAY"}],)";
    // Opening hours come back as days only.
    QTest::newRow("item")
        << QString() << QByteArray(R"({"availability":"UNAVAILABLE","price":{"value":12.5}})")
        << QByteArray(R"([{"dayOfWeek":"MONDAY","beginHour":"10:00","endHour":"15:00"},)"
                      R"({"dayOfWeek":"SATURDAY","beginHour":"18:00","endHour":"23:00"}])")
        << false << 200 << QByteArray("/v1.0/skus/30")
        << "{" + comum + R"("availability":"UNAVAILABLE","schedules":[{"dayOfWeek":"MONDAY"},)"
                         R"({"dayOfWeek":"SATURDAY"}],"price":{"promotional":false,"value":"12.50"}})"
        << QString();
    QTest::newRow("opção em promoção, com foto")
        << QStringLiteral("G")
        << QByteArray(R"({"availability":"AVAILABLE","price":{"value":9.9,"promotional":true,"originalValue":12.5}})")
        << QByteArray("[]") << true << 200 << QByteArray("/v1.0/option_groups/G/skus/30")
        << "{" + comum + R"("availability":"AVAILABLE",)" + semana
               + R"("price":{"promotional":true,"originalValue":"12.50","value":"9.90"}})"
        << QString();
    // Lower-case "available" is not taken as AVAILABLE and goes out as null; with no price in the
    // item, the value sent is "0.00".
    QTest::newRow("disponibilidade em minúsculas")
        << QString() << QByteArray(R"({"availability":"available"})") << QByteArray("[]") << false
        << 200 << QByteArray("/v1.0/skus/30")
        << "{" + comum + R"("availability":null,)" + semana
               + R"("price":{"promotional":false,"value":"0.00"}})"
        << QString();
    QTest::newRow("recusada")
        << QStringLiteral("G") << QByteArray(R"({"availability":"AVAILABLE","price":{"value":8}})")
        << QByteArray(R"([{"dayOfWeek":"SUNDAY"}])") << true << 500
        << QByteArray("/v1.0/option_groups/G/skus/30")
        << "{" + comum + R"("availability":"AVAILABLE","schedules":[{"dayOfWeek":"SUNDAY"}],)"
                         R"("price":{"promotional":false,"value":"8.00"}})"
        << QStringLiteral("Erro no iFood para edição do item");
}

void TstIfoodEditItem::alteracao()
{
    QFETCH(QString, grupo);
    QFETCH(QByteArray, sku);
    QFETCH(QByteArray, horarios);
    QFETCH(bool, foto);
    QFETCH(int, status);
    QFETCH(QByteArray, caminho);
    QFETCH(QByteArray, esperado);
    QFETCH(QString, caixa);
    m_ifood->pos.rota("PATCH", caminho, status, "{}");
    EscolhaRoteiro escolha({m_foto});
    // In the row without a price, value() below gives an undefined QJsonValue, which is how that
    // case reaches the editor.
    const QJsonObject objeto = objetoJson(sku);

    IfoodEditItem editor;
    editor.MostrarItem(QStringLiteral("30"), QStringLiteral("Borda Catupiry"), QStringLiteral("Recheada"),
                       QStringLiteral("3"), objeto, objeto.value(QLatin1String("price")),
                       QJsonDocument::fromJson(horarios).array(), grupo);
    editor.show();
    QCOMPARE(filho<QPushButton>(&editor, "pushButton_item")->text(), QStringLiteral("ALTERAR"));
    QCOMPARE(filho<QLabel>(&editor, "label_nomeItem")->text(), QStringLiteral("30 Borda Catupiry"));
    // The item is fixed during a change, so its code 30 and the path built from it cannot drift to
    // another item.
    QVERIFY(!filho<QComboBox>(&editor, "comboBox_itemMenu")->isEnabled());
    QVERIFY(!filho<QComboBox>(&editor, "comboBox_filtroItem")->isEnabled());
    if (foto)
        QTest::mouseClick(filho<QPushButton>(&editor, "pushButton_foto"), Qt::LeftButton);

    QCOMPARE(enviar(editor, !caixa.isEmpty()),
             caixa.isEmpty() ? QStringList() : QStringList{"Editar item: " + caixa});

    const QList<ServidorHttp::Pedido> pedidos = m_ifood->pos.pedidos();
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.first().metodo, QByteArray("PATCH"));
    QCOMPARE(pedidos.first().caminho, caminho);
    QCOMPARE(skuEnviado(pedidos.first()), objetoJson(esperado));
    const QList<ServidorHttp::Parte> partes = ServidorHttp::partes(pedidos.first());
    // Unlike a creation, a change sends the chosen photo, as a second part named "file" after the
    // document, and it does so in the refused row as well.
    QCOMPARE(partes.size(), foto ? 2 : 1);
    if (foto)
        QCOMPARE(partes.last().nome, QByteArray("file"));
    // A change hands back no code even when it succeeds, which sets it apart from a creation for
    // the opener.
    QVERIFY(editor.getId().isEmpty());
    QVERIFY(editor.getOrdem().isEmpty());
    QVERIFY(!editor.isVisible());
}

// While the reply is awaited the button is off: a second press sends nothing.
void TstIfoodEditItem::umEnvioPorToque()
{
    ServidorHttp::Resposta retida;
    retida.status = 201;
    retida.corpo = "{}";
    // A delay of -1 keeps the reply back until liberar() is called.
    retida.atrasoMs = -1;
    m_ifood->pos.rota("POST", "/v1.0/skus", {retida});
    IfoodEditItem editor;
    escolher(editor, QStringLiteral("Pizzas"), QStringLiteral("Pizza Chocolate"));
    editor.show();
    // This local name hides the enviar() helper, so the presses here go straight to the button.
    auto *enviar = filho<QPushButton>(&editor, "pushButton_item");
    // Acts while the reply is held: the send waits inside the first press.
    bool desligado = false;
    // The press below does not return until the reply comes, so the second press has to come from
    // a timer that fires during that wait.
    QTimer vigia;
    vigia.setInterval(5);
    connect(&vigia, &QTimer::timeout, this, [&] {
        // Looks again every 5 ms until the server holds exactly one reply, which proves the first
        // request has arrived.
        if (m_ifood->pos.retidas() != 1)
            return;
        // Stopped first so the steps below run once. The button's state is read before the second
        // press, and the reply is released last, as that ends the wait.
        vigia.stop();
        desligado = !enviar->isEnabled();
        QTest::mouseClick(enviar, Qt::LeftButton);
        m_ifood->pos.liberar();
    });
    vigia.start();

    QTest::mouseClick(enviar, Qt::LeftButton);

    // It starts as false, so this also fails if the timer never found a held reply.
    QVERIFY(desligado);
    QVERIFY(!editor.isVisible());
    QCOMPARE(m_ifood->pos.pedidos().size(), 1);
    QCOMPARE(editor.getId(), QStringLiteral("12"));
}

// The Q_OBJECT class is defined in this .cpp, so the moc output is included after it; without that
// include its meta-object would be undefined at link time.
QTEST_MAIN(TstIfoodEditItem)
#include "tst_ifoodedititem.moc"
