// Every window opens inside the available area of its screen, title bar
// reachable: a window too big for it keeps its content in a scroll area, a
// small one is only moved; message boxes are wide enough for their titles.

#include "support/modaldriver.h"
#include "widgets/janelanatela.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A store terminal's 1366x768 screen less its taskbar.
const QRect kArea(0, 0, 1366, 728);

// A dialog laid out by a grid: a button and a panel that asks `minimo`.
QWidget *dialogoComLayout(QSize minimo, QSize tamanho)
{
    // Has no parent, so the caller owns it. The grid hands its widgets to the dialog, which
    // deletes them.
    auto *d = new QDialog;
    auto *grade = new QGridLayout(d);
    auto *botao = new QPushButton(QStringLiteral("Gravar"));
    botao->setObjectName(QStringLiteral("botao"));
    auto *painel = new QLabel(QStringLiteral("painel"));
    painel->setObjectName(QStringLiteral("painel"));
    // The panel's minimum becomes part of the layout's, so the dialog cannot simply be shrunk
    // below it; `tamanho` is only the size it starts with.
    painel->setMinimumSize(minimo);
    grade->addWidget(painel, 0, 0);
    grade->addWidget(botao, 1, 0);
    d->resize(tamanho);
    return d;
}

// A form placed by coordinates, of a fixed size, its button at the far corner.
QWidget *dialogoPorCoordenadas()
{
    auto *d = new QDialog;
    auto *rotulo = new QLabel(QStringLiteral("Nome"), d);
    rotulo->setGeometry(20, 20, 200, 24);
    auto *botao = new QPushButton(QStringLiteral("Gravar"), d);
    botao->setObjectName(QStringLiteral("botao"));
    // The button ends at y 890, below the 728 of the area, so it can be reached only by scrolling.
    botao->setGeometry(1150, 860, 100, 30);
    // With no layout, nothing but this fixed size tells how much room the form needs.
    d->setFixedSize(1280, 900);
    return d;
}

// The content hangs on the central widget, not on a layout of the window itself, and is too large
// in both directions.
QWidget *principalGrande()
{
    auto *m = new QMainWindow;
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("central"));
    auto *grade = new QGridLayout(central);
    auto *botao = new QPushButton(QStringLiteral("Gravar"));
    botao->setObjectName(QStringLiteral("botao"));
    botao->setMinimumSize(1400, 1000);
    grade->addWidget(botao);
    m->setCentralWidget(central);
    m->resize(1400, 1000);
    return m;
}

using Fabrica = std::function<QWidget *()>;

// Null when the window was not given a scroll area; the tests read that as "left without
// scrolling". The search goes by object name, so a scroll area with another name is not mistaken
// for it.
QScrollArea *rolagemDe(QWidget *janela)
{
    return janela->findChild<QScrollArea *>(QLatin1String(kRolagemJanela));
}

// The window's frame, as the routine reckons it, lies inside `area`.
bool molduraDentro(QWidget *janela, const QRect &area)
{
    // geometry() leaves out the title bar and borders, so they are added first: a window at y 10
    // under a 30 pixel title bar starts at -20 and is refused.
    return area.contains(janela->geometry().marginsAdded(molduraJanela(janela)));
}

} // namespace

// Lets a factory travel in a test table column. It specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Fabrica)

class TstJanelaNaTela : public QObject
{
    Q_OBJECT
private slots:
    void colocacao_data();
    void colocacao();
    void pequenaCentrada();
    void conteudoContinuaLigado();
    void semBarraHorizontal();
    void deixadasComoEstao_data();
    void deixadasComoEstao();
    void filtroNaTelaDoPrograma();
    void tituloDaCaixa_data();
    void tituloDaCaixa();
};

void TstJanelaNaTela::colocacao_data()
{
    // The rows carry factories, not windows, so a window exists only while its own row runs.
    QTest::addColumn<Fabrica>("fabrica");
    QTest::addColumn<bool>("rola");
    QTest::addColumn<QSize>("tamanho"); // kept as it was; empty: cut to the area

    QTest::newRow("maior que a tela, com layout")
        << Fabrica([] { return dialogoComLayout({1500, 900}, {1600, 950}); }) << true << QSize();
    QTest::newRow("mais alta que a tela")
        << Fabrica([] { return dialogoComLayout({900, 1200}, {950, 1250}); }) << true << QSize();
    QTest::newRow("por coordenadas, tamanho fixo")
        << Fabrica(dialogoPorCoordenadas) << true << QSize();
    QTest::newRow("janela principal") << Fabrica(principalGrande) << true << QSize();
    // Opens larger than the area, but its content needs far less, so shrinking is enough and no
    // scroll area is expected.
    QTest::newRow("tamanho maior, conteúdo cabe")
        << Fabrica([] { return dialogoComLayout({300, 200}, {1600, 1000}); }) << false << QSize();
    QTest::newRow("pequena fora da tela")
        << Fabrica([] {
               // Starts beyond the right and bottom edges; only its position may change, so the
               // size is checked as well.
               QWidget *d = dialogoComLayout({300, 200}, {400, 300});
               d->move(2000, 1500);
               return d;
           })
        << false << QSize(400, 300);
    QTest::newRow("pequena sob o topo")
        << Fabrica([] {
               QWidget *d = dialogoComLayout({300, 200}, {400, 300});
               // At y -20 the top of the window is above the screen, where the title bar could not
               // be grabbed.
               d->move(100, -20);
               return d;
           })
        << false << QSize(400, 300);
}

void TstJanelaNaTela::colocacao()
{
    QFETCH(Fabrica, fabrica);
    QFETCH(bool, rola);
    QFETCH(QSize, tamanho);
    std::unique_ptr<QWidget> janela(fabrica());
    // Called before show(), so the window already appears in its final place.
    ajustarJanelaNaTela(janela.get(), kArea);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));

    QVERIFY2(molduraDentro(janela.get(), kArea),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(janela->x()).arg(janela->y())
                            .arg(janela->width()).arg(janela->height())));
    QCOMPARE(rolagemDe(janela.get()) != nullptr, rola);
    // QSize() is -1x-1 and so not valid, which skips this check for the rows whose size is cut.
    if (tamanho.isValid())
        QCOMPARE(janela->size(), tamanho);
    // The larger of the layout's minimum and the one set by hand. Were it beyond the area, the
    // window would be forced back out of the screen, even if it fits at this moment.
    const QSize minimo = janela->minimumSizeHint().expandedTo(janela->minimumSize());
    QVERIFY(minimo.width() <= kArea.width() && minimo.height() <= kArea.height());
    // Whatever was on the form is still there, and reachable.
    auto *botao = janela->findChild<QPushButton *>(QStringLiteral("botao"));
    QVERIFY(botao);
    if (QScrollArea *rolagem = rolagemDe(janela.get())) {
        rolagem->ensureWidgetVisible(botao);
        // Retried because scrolling and layout settle in the event loop. Some visible part is
        // enough, as the 1400x1000 button never shows whole.
        QTRY_VERIFY(!botao->visibleRegion().isEmpty());
    }
    // Shown again: stays as it is.
    const QRect antes = janela->geometry();
    janela->hide();
    ajustarJanelaNaTela(janela.get(), kArea);
    janela->show();
    QCOMPARE(janela->geometry(), antes);
    // A second call must not wrap the content again: still one scroll area, or none.
    QCOMPARE(janela->findChildren<QScrollArea *>(QLatin1String(kRolagemJanela)).size(), rola ? 1 : 0);
}

void TstJanelaNaTela::pequenaCentrada()
{
    std::unique_ptr<QWidget> janela(dialogoComLayout({300, 200}, {400, 300}));
    ajustarJanelaNaTela(janela.get(), kArea);
    QCOMPARE(janela->size(), QSize(400, 300));
    // The window is centred with its frame, so its inner rectangle is compared with the area less
    // the frame's margins. One pixel of tolerance covers the rounding of whole-number centres.
    const QRect livre = kArea.marginsRemoved(molduraJanela(janela.get()));
    QVERIFY(qAbs(janela->geometry().center().x() - livre.center().x()) <= 1);
    QVERIFY(qAbs(janela->geometry().center().y() - livre.center().y()) <= 1);
}

// The form's widgets keep their connections and their window once moved into
// the scroll area.
void TstJanelaNaTela::conteudoContinuaLigado()
{
    std::unique_ptr<QWidget> janela(dialogoComLayout({1500, 900}, {1600, 950}));
    auto *botao = janela->findChild<QPushButton *>(QStringLiteral("botao"));
    auto *dialogo = static_cast<QDialog *>(janela.get());
    // Connected before the button is moved, since surviving that move is what is tested.
    QObject::connect(botao, &QPushButton::clicked, dialogo, &QDialog::accept);
    QSignalSpy aceito(dialogo, &QDialog::accepted);
    ajustarJanelaNaTela(janela.get(), kArea);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    QCOMPARE(botao->window(), janela.get());
    QVERIFY(rolagemDe(janela.get())->isAncestorOf(botao));
    rolagemDe(janela.get())->ensureWidgetVisible(botao);
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(aceito.count(), 1);
    QCOMPARE(dialogo->result(), int(QDialog::Accepted));
}

// Only too tall: the window is widened by the vertical bar, so the content
// needs no horizontal one.
void TstJanelaNaTela::semBarraHorizontal()
{
    // The window starts no wider than the panel, so a vertical bar taken out of that width would
    // leave the content too narrow and bring up the horizontal one.
    std::unique_ptr<QWidget> janela(dialogoComLayout({900, 1200}, {900, 1200}));
    ajustarJanelaNaTela(janela.get(), kArea);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    QScrollArea *rolagem = rolagemDe(janela.get());
    QVERIFY(rolagem);
    // The bar's range is set by a later layout pass, hence the retry. A maximum of 0 means nothing
    // to scroll.
    QTRY_VERIFY(rolagem->verticalScrollBar()->maximum() > 0);
    QCOMPARE(rolagem->horizontalScrollBar()->maximum(), 0);
}

void TstJanelaNaTela::deixadasComoEstao_data()
{
    QTest::addColumn<Fabrica>("fabrica");
    QTest::newRow("maximizada") << Fabrica([] {
        QWidget *d = dialogoComLayout({1500, 900}, {1600, 950});
        // Sets the state without showing the window, so the routine meets it before it opens.
        d->setWindowState(Qt::WindowMaximized);
        return d;
    });
    QTest::newRow("tela cheia") << Fabrica([] {
        QWidget *d = dialogoComLayout({1500, 900}, {1600, 950});
        d->setWindowState(Qt::WindowFullScreen);
        return d;
    });
    QTest::newRow("menu") << Fabrica([] {
        auto *m = new QMenu;
        m->setMinimumSize(1500, 900);
        m->setGeometry(2000, 2000, 1500, 900);
        return m;
    });
    QTest::newRow("dica") << Fabrica([] {
        auto *l = new QLabel(QStringLiteral("dica"), nullptr, Qt::ToolTip);
        l->setGeometry(-50, -50, 1500, 900);
        return l;
    });
    QTest::newRow("filho") << Fabrica([] {
        // The parent is reachable only through the child; the test picks it up with window().
        auto *filho = new QWidget(new QWidget);
        filho->setGeometry(-50, -50, 1500, 900);
        return filho;
    });
}

void TstJanelaNaTela::deixadasComoEstao()
{
    QFETCH(Fabrica, fabrica);
    QWidget *alvo = fabrica();
    // Owns the top-level window: for the child row that is its parent, which deletes the child
    // too, and for the others it is the widget itself.
    std::unique_ptr<QWidget> janela(alvo->window());
    const QRect antes = alvo->geometry();
    ajustarJanelaNaTela(alvo, kArea);
    QCOMPARE(alvo->geometry(), antes);
    QVERIFY(!rolagemDe(janela.get()));
}

// Installed on the application, the routine places each window as it is
// shown, inside the screen it opens on.
void TstJanelaNaTela::filtroNaTelaDoPrograma()
{
    auto *filtro = new JanelasNaTela(qApp);
    qApp->installEventFilter(filtro);
    // Deleting the filter ends its effect on the application, so later tests run without it. It
    // also detaches from qApp, so it is not deleted twice.
    std::unique_ptr<QObject> remover(filtro);
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    // Sized from the real screen, 200 pixels over in each direction, so the content is too large
    // whatever screen runs the test. The routine is not called here: show() alone must trigger it.
    std::unique_ptr<QWidget> janela(
        dialogoComLayout(tela.size() + QSize(200, 200), tela.size() + QSize(300, 300)));
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    QVERIFY(rolagemDe(janela.get()));
    QVERIFY(molduraDentro(janela.get(), tela));
}

void TstJanelaNaTela::tituloDaCaixa_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("trocar usuário") << "Trocar Usuário" << "Senha Incorreta";
    // The text is shorter than this title, so a box sized by its text alone would be too narrow.
    QTest::newRow("título longo") << "Alterar Taxa Extra do Condomínio e do Bairro" << "Senha Incorreta";
}

// A message box as the screens raise it is wide enough for its title beside
// the title bar's icon and buttons.
void TstJanelaNaTela::tituloDaCaixa()
{
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    auto *filtro = new JanelasNaTela(qApp);
    qApp->installEventFilter(filtro);
    std::unique_ptr<QObject> remover(filtro);
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    const int larguraTitulo = QFontMetrics(fonte).horizontalAdvance(titulo);

    int largura = 0;
    ModalDriver driver;
    // Queued before the box is raised, because critical() does not return until the box is closed.
    // The click on Ok is what lets it return.
    driver.responderDialogo([&](QWidget *caixa) {
        largura = caixa->width();
        static_cast<QMessageBox *>(caixa)->button(QMessageBox::Ok)->click();
    });
    QMessageBox::critical(nullptr, titulo, texto);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // A title 200 pixels wide asks for a box of at least 320.
    QVERIFY2(largura >= larguraTitulo + 120,
             qPrintable(QStringLiteral("caixa %1, título %2").arg(largura).arg(larguraTitulo)));
}

QTEST_MAIN(TstJanelaNaTela)
#include "tst_janelanatela.moc"
