/*
 * Drives the iFood catalogue screen and its item editor the way a user would, with real mouse and
 * key events, and reads back what the views show and what the test server received. The helpers on
 * views work in the row order of the model set on the view, so a row found by linhaVisivel can go
 * straight to clicarLinha. criarItem and enviarItem only build functions; their work happens
 * later, when the editor is open and is passed to them.
 */
#include "cardapioifood.h"

#include "filho.h"
#include "lojateste.h"
#include "marketplaceifood.h"

#include "core/globais.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace CardapioIfood {

// Clearing has to come first, or values left by an earlier test would mix with the ones set here.
// gIfoodHost is copied from gHostName because this station counts as the iFood one when the two
// names match.
void estacaoIfoodPos()
{
    limparGlobaisIfood();
    gHostName = QStringLiteral("caixa-ifood");
    gIfoodHost = gHostName;
    gIfoodAtivo = true;
    gIfoodToken = QStringLiteral("tk-pos");
    gIfoodTokenEstado = 3600;
    gIfoodMerchantId = QStringLiteral("m-1");
}

// A cell without data becomes an empty string and keeps its place, so three columns with an empty
// middle one read "a||c". The view must already have a model.
QStringList linhas(QTableView *view)
{
    QStringList l;
    const QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList c;
        for (int col = 0; col < m->columnCount(); ++col)
            c << m->index(r, col).data().toString();
        l << c.join(QLatin1Char('|'));
    }
    return l;
}

QStringList cabecalhos(QTableView *view)
{
    QStringList l;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        l << view->model()->headerData(c, Qt::Horizontal).toString();
    return l;
}

QStringList rotas(const ServidorHttp &servidor)
{
    QStringList l;
    for (const ServidorHttp::Pedido &p : servidor.pedidos())
        l << QString::fromUtf8(p.metodo + ' ' + p.caminho);
    return l;
}

// The text goes in as key presses and not through setText, so validators and the textEdited signal
// act as they do for a user. A character the field refuses is therefore missing from the result.
void digitar(QWidget *tela, const char *nome, const QString &texto)
{
    auto *campo = filho<QLineEdit>(tela, nome);
    campo->clear();
    QTest::keyClicks(campo, texto);
}

// The comparison is exact and the first match wins when several rows hold the same text. A view
// without a model gives -1, like a text that is not found.
int linhaVisivel(QTableView *view, int coluna, const QString &texto)
{
    const QAbstractItemModel *m = view->model();
    for (int r = 0; m && r < m->rowCount(); ++r) {
        if (m->index(r, coluna).data().toString() == texto)
            return r;
    }
    return -1;
}

bool clicarLinha(QTableView *view, int linha, bool duplo)
{
    // This also refuses the -1 that linhaVisivel returns, so the two calls can be chained without
    // a check in between.
    if (linha < 0 || linha >= view->model()->rowCount())
        return false;
    // visualRect is in viewport coordinates, which is why the events go to the viewport and not to
    // the view. The click lands in column 0.
    const QPoint ponto = view->visualRect(view->model()->index(linha, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    if (duplo)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    return true;
}

// Aims at the middle of the section: one that starts at x 100 and is 60 wide is clicked at x 130.
// sectionViewportPosition already takes horizontal scrolling into account.
void clicarCabecalho(QTableView *view, int coluna)
{
    QHeaderView *h = view->horizontalHeader();
    const QPoint ponto(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2,
                       h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
}

namespace {

void enviarNaFila(QWidget *editor)
{
    QPushButton *enviar = editor->findChild<QPushButton *>(QStringLiteral("pushButton_item"));
    // The zero timer lets the calling answer function return before the click happens. Passing the
    // button as context drops the click if the button is destroyed first.
    QTimer::singleShot(0, enviar, [enviar] { QTest::mouseClick(enviar, Qt::LeftButton); });
}

} // namespace

std::function<void(QWidget *)> criarItem(const QString &menu, const QString &item,
                                         const QString &ordem)
{
    // The texts are captured by value because this runs after criarItem has returned. The item is
    // looked up only once the menu has been activated, so findText searches the list as that
    // choice left it.
    return [=](QWidget *editor) {
        auto *menus = editor->findChild<QComboBox *>(QStringLiteral("comboBox_itemMenu"));
        LojaTeste::ativar(menus, menus->findText(menu));
        auto *itens = editor->findChild<QComboBox *>(QStringLiteral("comboBox_filtroItem"));
        LojaTeste::ativar(itens, itens->findText(item));
        auto *campoOrdem = editor->findChild<QLineEdit *>(QStringLiteral("lineEdit_ordem_2"));
        campoOrdem->clear();
        QTest::keyClicks(campoOrdem, ordem);
        enviarNaFila(editor);
    };
}

std::function<void(QWidget *)> enviarItem(QMap<QString, QString> *campos)
{
    // Only the pointer is captured, so the map must still exist when the editor opens. The fields
    // are read before the click is queued and show the editor as it was before sending.
    return [=](QWidget *editor) {
        if (campos) {
            for (QLineEdit *e : editor->findChildren<QLineEdit *>()) {
                // The prefix keeps out line edits that Qt creates inside other widgets, such as
                // the one in a spin box, which findChildren also returns.
                if (e->objectName().startsWith(QLatin1String("lineEdit_"))) {
                    campos->insert(e->objectName(), e->text());
                    campos->insert(QStringLiteral("enabled:") + e->objectName(),
                                   e->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
                }
            }
            for (QCheckBox *c : editor->findChildren<QCheckBox *>())
                campos->insert(c->objectName(), c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            for (QComboBox *c : editor->findChildren<QComboBox *>()) {
                campos->insert(c->objectName(), c->currentText());
                campos->insert(QStringLiteral("enabled:") + c->objectName(),
                               c->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
            }
            campos->insert(QStringLiteral("label_nomeItem"),
                           editor->findChild<QLabel *>(QStringLiteral("label_nomeItem"))->text());
            campos->insert(QStringLiteral("pushButton_item"),
                           editor->findChild<QPushButton *>(QStringLiteral("pushButton_item"))->text());
        }
        enviarNaFila(editor);
    };
}

// The first part named "sku" decides. A request without one, or one whose body is not a JSON
// object, gives an empty object.
QJsonObject skuEnviado(const ServidorHttp::Pedido &pedido)
{
    for (const ServidorHttp::Parte &p : ServidorHttp::partes(pedido)) {
        if (p.nome == "sku")
            return QJsonDocument::fromJson(p.corpo).object();
    }
    return QJsonObject();
}

} // namespace CardapioIfood
