// The two editors of the online menu: an item's complement mask (what OK
// sends, what it reports) and the new-menu form (its labels and the rules
// between its kind flags, nothing sent).

#include "core/qjsontablemodel.h"
#include "online/editonline.h"
#include "online/menuonline.h"
#include "support/filho.h"
#include "support/modaldriver.h"
#include "support/servidorhttp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <memory>

namespace {

// Complement groups: name in column 1, mask in column 2.
std::unique_ptr<QJsonTableModel> grupos(const QList<QPair<QString, QJsonValue>> &lista)
{
    // The order of the keys fixes the column numbers, and index names the JSON field each column
    // reads. The editors expect this order, so a new key belongs at the end.
    QJsonTableModel::Header h;
    for (const char *chave : {"id_menu", "item_menu", "mascara"}) {
        QJsonTableModel::Heading c;
        c.insert(QStringLiteral("title"), QString::fromLatin1(chave));
        c.insert(QStringLiteral("index"), QString::fromLatin1(chave));
        h << c;
    }
    std::unique_ptr<QJsonTableModel> m(new QJsonTableModel(h));
    QJsonArray a;
    int id = 1;
    for (const auto &g : lista)
        a.append(QJsonObject{{"id_menu", id++}, {"item_menu", g.first}, {"mascara", g.second}});
    m->loadArray(a);
    return m;
}

// Returns null when no box has that name. The callers use the result directly, so a renamed box
// stops the test with a crash and not with a message.
QCheckBox *caixa(QWidget *w, const QString &nome)
{
    return w->findChild<QCheckBox *>(nome);
}

// Clicked once the driver's step has returned, so the boxes that follow
// reach the driver.
void clicarOk(QWidget *w, QDialogButtonBox::StandardButton qual)
{
    // Despite the function's name, qual decides which button is pressed. The button is also the
    // context of the timer: if the dialog is gone before the timer fires, the click is dropped.
    QAbstractButton *b = w->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(qual);
    QTimer::singleShot(0, b, &QAbstractButton::click);
}

} // namespace

class TstEditoresOnline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mascaraAbertura();
    void gravarMascara_data();
    void gravarMascara();
    void cancelarMascara();
    void rotulosDoMenu();
    void bandeirasDoMenu_data();
    void bandeirasDoMenu();
    void menuNaoEnvia_data();
    void menuNaoEnvia();

private:
    // A new local server for each data row, so its list of received requests starts empty and the
    // tests can check the exact number.
    std::unique_ptr<ServidorHttp> m_servidor;
};

void TstEditoresOnline::init()
{
    m_servidor.reset(new ServidorHttp);
    QVERIFY(m_servidor->ok());
    // Points the online address to the local server before any editor is created. cleanup() takes
    // it away again.
    qputenv("PDV_ONLINE_URL", m_servidor->url().toUtf8());
}

void TstEditoresOnline::cleanup()
{
    qunsetenv("PDV_ONLINE_URL");
    m_servidor.reset();
}

void TstEditoresOnline::mascaraAbertura()
{
    // The list is declared before the editor, here and in the other tests, so it outlives the
    // editor that was given a plain pointer to it. The masks are bit values: 1 is box 0 and 2 is
    // box 1, even when written as text. Two groups with the same bit share one box, and their
    // names are joined.
    auto lista = grupos({{"Bordas", 1}, {"Molhos", "2"}, {"Extras", 1}});
    EditOnline e;
    // Mask 5 is binary 101, so boxes 0 and 2 start checked and box 1 does not.
    e.setDados(42, 310, "10", "Pizza Calabresa", "Pizza", "Grande", 5, lista.get());
    QCOMPARE(e.findChild<QLabel *>("label_id")->text(), QStringLiteral("10"));
    QCOMPARE(e.findChild<QLabel *>("label_nome")->text(), QStringLiteral("Pizza Calabresa"));
    QCOMPARE(e.findChild<QLabel *>("label_tipo")->text(), QStringLiteral("Pizza"));
    QCOMPARE(e.findChild<QLabel *>("label_tamanho")->text(), QStringLiteral("Grande"));
    QCOMPARE(caixa(&e, "checkBox_ad0")->text(), QStringLiteral("Bordas, Extras"));
    QCOMPARE(caixa(&e, "checkBox_ad1")->text(), QStringLiteral("Molhos"));
    QVERIFY(caixa(&e, "checkBox_ad0")->isChecked());
    QVERIFY(!caixa(&e, "checkBox_ad1")->isChecked());
    // No group carries bit 2: disabled, still checked.
    QCOMPARE(caixa(&e, "checkBox_ad2")->text(), QStringLiteral("2"));
    QVERIFY(!caixa(&e, "checkBox_ad2")->isEnabled());
    QVERIFY(caixa(&e, "checkBox_ad2")->isChecked());
    for (int n = 3; n < 16; ++n) {
        QVERIFY(!caixa(&e, QStringLiteral("checkBox_ad%1").arg(n))->isChecked());
        QVERIFY(!caixa(&e, QStringLiteral("checkBox_ad%1").arg(n))->isEnabled());
    }
    // Bit 2 still counts although its box is disabled. Without it the value would read 1, and
    // saving would drop a bit the user had no way to see or change.
    QCOMPARE(e.getMascara(), 5);
    QVERIFY(!e.getGravado());
}

// Each row gives the starting mask, the boxes clicked and the mask that must be sent. Clearing box
// 0 turns 5 into 4; setting box 1 turns it into 7. OK sends the mask even when nothing was
// changed.
void TstEditoresOnline::gravarMascara_data()
{
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("mascara");
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<int>("enviada");   // -1: nothing sent
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("gravado");
    const QByteArray aceita(R"({"status": true})");
    QTest::newRow("desmarca 0") << 42 << 310 << 5 << QStringList{"checkBox_ad0"} << aceita << 4
                                << "Item atualizado!" << true;
    QTest::newRow("marca 1") << 42 << 310 << 5 << QStringList{"checkBox_ad1"} << aceita << 7
                             << "Item atualizado!" << true;
    QTest::newRow("sem mudança") << 42 << 310 << 5 << QStringList() << aceita << 5 << "Item atualizado!"
                                 << true;
    // 65537 is 65536 + 1. The form has boxes for bits 0 to 15 only, so bit 16 has no box and must
    // come through untouched when box 0 is cleared.
    QTest::newRow("bits altos ficam") << 42 << 310 << 65537 << QStringList{"checkBox_ad0"} << aceita
                                      << 65536 << "Item atualizado!" << true;
    // Seven digits, to show that the item id reaches the server in full and not shortened as a
    // rounded number.
    QTest::newRow("id grande") << 42 << 1000001 << 1 << QStringList() << aceita << 1
                               << "Item atualizado!" << true;
    // The server answers with code 200 but status false. The request was sent with mask 4, yet the
    // change does not count as saved: the body decides, not the HTTP code.
    QTest::newRow("recusada") << 42 << 310 << 5 << QStringList{"checkBox_ad0"}
                              << QByteArray(R"({"status": false})") << 4 << "Erro ao gravar dados!"
                              << false;
    // With item or store 0 the editor shows its message and sends nothing.
    QTest::newRow("item 0") << 42 << 0 << 5 << QStringList() << aceita << -1
                            << "ID pizzaria ou ID item não encontrado!" << false;
    QTest::newRow("loja 0") << 0 << 310 << 5 << QStringList() << aceita << -1
                            << "ID pizzaria ou ID item não encontrado!" << false;
}

void TstEditoresOnline::gravarMascara()
{
    QFETCH(int, loja);
    QFETCH(int, item);
    QFETCH(int, mascara);
    QFETCH(QStringList, cliques);
    QFETCH(QByteArray, resposta);
    QFETCH(int, enviada);
    QFETCH(QString, texto);
    QFETCH(bool, gravado);
    // The path is fixed to store 42 because each row that sends something uses it. The row with
    // store 0 must not get as far as a request.
    m_servidor->rota("PUT", "/itens/editcompl/42", 200, resposta);
    auto lista = grupos({{"Bordas", 1}, {"Molhos", 2}});
    EditOnline e;
    e.setDados(loja, item, "10", "Pizza Calabresa", "Pizza", "Grande", mascara, lista.get());
    ModalDriver driver;
    // exec() blocks, so the answers are queued beforehand in the order the windows appear: first
    // the editor itself, then the message box it opens after OK.
    driver.responderDialogo([&](QWidget *w) {
        for (const QString &c : cliques)
            QTest::mouseClick(caixa(w, c), Qt::LeftButton);
        clicarOk(w, QDialogButtonBox::Ok);
    });
    driver.responder(QMessageBox::Ok);
    e.exec();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos().last(), QStringLiteral("Atualizar Máscara"));
    // The first text recorded belongs to the editor, so it is skipped; what remains must be
    // exactly one message.
    QCOMPARE(driver.textos().mid(1), QStringList{texto});
    // The editor closes as accepted in every row, even when the server refused or nothing was
    // sent. A caller must ask getGravado() to learn whether the mask was stored.
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(e.getGravado(), gravado);
    if (enviada < 0) {
        QVERIFY(m_servidor->pedidos().isEmpty());
        return;
    }
    QCOMPARE(m_servidor->pedidos().size(), 1);
    QCOMPARE(m_servidor->pedidos().first().caminho, QByteArray("/itens/editcompl/42"));
    QCOMPARE(QJsonDocument::fromJson(m_servidor->pedidos().first().corpo).object(),
             (QJsonObject{{"idPrecoItem", item}, {"mascara", enviada}}));
    // After a refusal, too, getMascara() returns the mask that was sent and not the one the editor
    // was opened with.
    QCOMPARE(e.getMascara(), enviada);
}

void TstEditoresOnline::cancelarMascara()
{
    auto lista = grupos({{"Bordas", 1}});
    EditOnline e;
    e.setDados(42, 310, "10", "Pizza", "Pizza", "Grande", 1, lista.get());
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        // A box is changed before Cancel, so there is something to lose: the change must neither
        // be sent nor reported as saved.
        QTest::mouseClick(caixa(w, "checkBox_ad0"), Qt::LeftButton);
        clicarOk(w, QDialogButtonBox::Cancel);
    });
    e.exec();
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(m_servidor->pedidos().isEmpty());
    QVERIFY(!e.getGravado());
}

void TstEditoresOnline::rotulosDoMenu()
{
    auto lista = grupos({{"Bordas", 1}, {"Extras", 1}, {"Bebidas", "4"}});
    MenuOnline m;
    m.setComplementos(lista.get());
    QCOMPARE(m.windowTitle(), QStringLiteral("Menu Online"));
    // This form numbers its boxes with two digits, checkBox_ad00, unlike checkBox_ad0 in the mask
    // editor. As there, equal bits share a label, and the text "4" belongs to box 2.
    QCOMPARE(caixa(&m, "checkBox_ad00")->text(), QStringLiteral("Bordas, Extras"));
    QCOMPARE(caixa(&m, "checkBox_ad02")->text(), QStringLiteral("Bebidas"));
    QVERIFY(caixa(&m, "checkBox_ad00")->isEnabled());
    QVERIFY(caixa(&m, "checkBox_ad02")->isEnabled());
    // Boxes without a group show their own number and are disabled. arg() pads the number with a
    // zero to two digits, so 3 looks for checkBox_ad03.
    for (int n : {1, 3, 4, 9, 15}) {
        QCheckBox *c = caixa(&m, QStringLiteral("checkBox_ad%1").arg(n, 2, 10, QLatin1Char('0')));
        QCOMPARE(c->text(), QString::number(n));
        QVERIFY(!c->isEnabled());
    }
    QVERIFY(caixa(&m, "checkBox_cardapio")->isChecked());
    // The two times a new form starts with cover the whole day.
    QCOMPARE(m.findChild<QTimeEdit *>("timeEdit_fim")->time(), QTime(23, 59, 59));
    QCOMPARE(m.findChild<QTimeEdit *>("timeEdit_ini")->time(), QTime(0, 0));
}

// The form starts with cardapio checked. While it is checked, opcional and adicional may go
// together; unchecking it clears both, and without it each one clears the other. Checking brinde
// clears the other three, and checking any of those clears brinde.
void TstEditoresOnline::bandeirasDoMenu_data()
{
    // Clicks in order; the flags then checked, as "opcional adicional brinde cardapio".
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QString>("marcadas");
    QTest::newRow("abertura") << QStringList() << "cardapio";
    QTest::newRow("com cardápio ambos") << QStringList{"opcional", "adicional"}
                                        << "opcional adicional cardapio";
    QTest::newRow("desmarcar cardápio limpa") << QStringList{"opcional", "adicional", "cardapio"} << "";
    QTest::newRow("sem cardápio exclusivos") << QStringList{"cardapio", "opcional", "adicional"}
                                            << "adicional";
    QTest::newRow("sem cardápio ao contrário") << QStringList{"cardapio", "adicional", "opcional"}
                                              << "opcional";
    QTest::newRow("brinde sozinho") << QStringList{"opcional", "adicional", "brinde"} << "brinde";
    QTest::newRow("cardápio limpa brinde") << QStringList{"brinde", "cardapio"} << "cardapio";
    // Checking brinde has already cleared cardapio, so adicional is left alone at the end.
    QTest::newRow("adicional limpa brinde") << QStringList{"brinde", "adicional"} << "adicional";
    QTest::newRow("opcional limpa brinde") << QStringList{"brinde", "opcional"} << "opcional";
    // Traced step by step: brinde clears cardapio, the click on cardapio brings it back and clears
    // brinde, and opcional is then added beside it.
    QTest::newRow("com cardápio brinde fica") << QStringList{"brinde", "cardapio", "opcional"}
                                              << "opcional cardapio";
}

void TstEditoresOnline::bandeirasDoMenu()
{
    QFETCH(QStringList, cliques);
    QFETCH(QString, marcadas);
    MenuOnline m;
    for (const QString &c : cliques)
        QTest::mouseClick(caixa(&m, QStringLiteral("checkBox_") + c), Qt::LeftButton);
    QStringList lidas;
    // Read in this fixed order and not in the order of the clicks, so the expected texts must list
    // the flags the same way.
    for (const char *c : {"opcional", "adicional", "brinde", "cardapio"}) {
        if (caixa(&m, QStringLiteral("checkBox_") + QLatin1String(c))->isChecked())
            lidas << QString::fromLatin1(c);
    }
    QCOMPARE(lidas.join(QLatin1Char(' ')), marcadas);
}

void TstEditoresOnline::menuNaoEnvia_data()
{
    QTest::addColumn<int>("botao");
    QTest::addColumn<int>("resultado");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
    QTest::newRow("Cancelar") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
}

// The form is filled in before the button is pressed, so the empty request list is not just the
// result of an empty form. OK and Cancel differ only in the result of exec().
void TstEditoresOnline::menuNaoEnvia()
{
    QFETCH(int, botao);
    QFETCH(int, resultado);
    auto lista = grupos({{"Bordas", 1}});
    MenuOnline m;
    m.setComplementos(lista.get());
    ModalDriver driver;
    driver.responderDialogo([&](QWidget *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>("lineEdit"), QStringLiteral("Novo menu"));
        QTest::mouseClick(caixa(w, "checkBox_ad00"), Qt::LeftButton);
        clicarOk(w, QDialogButtonBox::StandardButton(botao));
    });
    QCOMPARE(m.exec(), resultado);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QVERIFY(m_servidor->pedidos().isEmpty());
}

QTEST_MAIN(TstEditoresOnline)
#include "tst_editoresonline.moc"
