#include "widgets/janelanatela.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

const char *const kRolagemJanela = "rolagemJanela";

namespace {

// Frame of a window the window manager has not decorated yet: borders and a
// title bar as tall as the usual ones.
const QMargins kMolduraPadrao(8, 34, 8, 8);
// Room a title bar takes beside its text: the window's icon and its buttons.
const int kBotoesTitulo = 160;

bool ocultoDeProposito(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_Hidden) && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

bool tratavel(const QWidget *janela)
{
    if (!janela || !janela->isWindow())
        return false;
    const Qt::WindowType tipo = janela->windowType();
    if (tipo != Qt::Window && tipo != Qt::Dialog && tipo != Qt::Widget)
        return false;
    return !(janela->windowState()
             & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

} // namespace

QMargins molduraJanela(const QWidget *janela)
{
    if (janela->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    if (const QWindow *w = janela->windowHandle()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull())
            return m;
    }
    return kMolduraPadrao;
}

namespace {

// The screen a window opens on: its parent's; one placed by the program,
// where it was placed; any other, where the mouse is, as a dialog would.
QRect areaDaTela(const QWidget *janela)
{
    const QWidget *pai = janela->parentWidget() ? janela->parentWidget()->window() : nullptr;
    QScreen *tela = nullptr;
    if (pai)
        tela = pai->screen();
    else if (janela->testAttribute(Qt::WA_Moved))
        tela = QGuiApplication::screenAt(janela->geometry().center());
    else
        tela = QGuiApplication::screenAt(QCursor::pos());
    if (!tela)
        tela = janela->screen();
    if (!tela)
        tela = QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect();
}

// Smallest size the window's content can take: its layout's, or for a form
// placed by coordinates, as far as its children reach; never less than the
// minimum it was given.
QSize minimoConteudo(const QWidget *janela)
{
    QSize minimo = janela->minimumSize();
    if (const QLayout *layout = janela->layout())
        return minimo.expandedTo(layout->totalMinimumSize());
    QRect alcance;
    for (const QWidget *filho : janela->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!filho->isWindow() && !ocultoDeProposito(filho))
            alcance |= filho->geometry();
    }
    if (alcance.isValid())
        minimo = minimo.expandedTo(QSize(alcance.right() + 1, alcance.bottom() + 1));
    return minimo;
}

// A dialog's widgets and layout move into a content widget of the scroll area.
void envolverConteudo(QWidget *janela, QScrollArea *rolagem, const QSize &minimo)
{
    const QList<QWidget *> filhos =
        janela->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("conteudoJanela"));
    if (QLayout *layout = janela->layout()) {
        // A minimum of the form's own beyond its layout's goes with the content;
        // the layout's own is left to grow with what its widgets show.
        const QSize doLayout = layout->totalMinimumSize();
        const QSize proprio = janela->minimumSize();
        if (proprio.width() > doLayout.width())
            conteudo->setMinimumWidth(proprio.width());
        if (proprio.height() > doLayout.height())
            conteudo->setMinimumHeight(proprio.height());
        conteudo->setLayout(layout); // takes the layout's widgets along
    } else {
        conteudo->setMinimumSize(minimo);
    }
    for (QWidget *filho : filhos) {
        if (!filho->isWindow() && filho->parentWidget() == janela)
            filho->setParent(conteudo); // keeps its place and whether it was hidden
    }
    conteudo->setMaximumSize(janela->maximumSize());
    rolagem->setWidget(conteudo);
    auto *layout = new QVBoxLayout(janela);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rolagem);
}

// Moves the window's content, widgets and layout as they are, into a scroll
// area that fills the window.
void envolver(QWidget *janela, const QSize &minimo)
{
    auto *rolagem = new QScrollArea;
    rolagem->setObjectName(QLatin1String(kRolagemJanela));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);

    if (auto *principal = qobject_cast<QMainWindow *>(janela)) {
        QWidget *central = principal->takeCentralWidget();
        if (!central) {
            delete rolagem;
            return;
        }
        rolagem->setWidget(central);
        principal->setCentralWidget(rolagem);
    } else {
        envolverConteudo(janela, rolagem, minimo);
    }
    // The window's minimum is now its scroll area's.
    janela->setMinimumSize(0, 0);
    janela->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    janela->layout()->activate();
    if (janela->isVisible())
        rolagem->show();
}

// A message box sizes itself to its text when shown; its text is given the
// width the title bar needs, so the title is not cut.
void alargarParaTitulo(QMessageBox *caixa, int larguraMaxima)
{
    QLayout *layout = caixa->layout();
    auto *texto = caixa->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!layout || !texto)
        return;
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    const int necessaria = qMin(QFontMetrics(fonte).horizontalAdvance(caixa->windowTitle())
                                    + kBotoesTitulo,
                                larguraMaxima);
    const int falta = necessaria - layout->totalMinimumSize().width();
    if (falta > 0)
        texto->setMinimumWidth(qMax(texto->minimumWidth(), texto->minimumSizeHint().width()) + falta);
}

} // namespace

void ajustarJanelaNaTela(QWidget *janela, const QRect &areaDada)
{
    if (!tratavel(janela))
        return;
    const QRect area = areaDada.isValid() ? areaDada : areaDaTela(janela);
    if (!area.isValid())
        return;
    const QRect livre = area.marginsRemoved(molduraJanela(janela));
    if (auto *caixa = qobject_cast<QMessageBox *>(janela)) {
        // It sizes and places itself when shown, inside the screen.
        alargarParaTitulo(caixa, livre.width());
        return;
    }
    // The minimum a layout gives its window, as it has it once shown.
    if (QLayout *layout = janela->layout())
        layout->activate();

    QSize tamanho = janela->size();
    if (!janela->testAttribute(Qt::WA_Resized) && !janela->isVisible())
        tamanho = janela->sizeHint();
    tamanho = tamanho.expandedTo(janela->minimumSize());
    if (!janela->findChild<QScrollArea *>(QLatin1String(kRolagemJanela), Qt::FindDirectChildrenOnly)) {
        const QSize minimo = minimoConteudo(janela);
        if (minimo.width() > livre.width() || minimo.height() > livre.height()) {
            envolver(janela, minimo);
            // The scroll bar of one direction takes room from the other.
            const int barra = janela->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, janela);
            tamanho = tamanho.expandedTo(minimo);
            if (minimo.height() > livre.height())
                tamanho.rwidth() += barra;
            if (minimo.width() > livre.width())
                tamanho.rheight() += barra;
        }
    }
    tamanho = tamanho.boundedTo(livre.size()).expandedTo(janela->minimumSize());

    QRect geometria(QPoint(), tamanho);
    const QWidget *pai = janela->parentWidget() ? janela->parentWidget()->window() : nullptr;
    if (janela->testAttribute(Qt::WA_Moved))
        geometria.moveTopLeft(janela->geometry().topLeft());
    else if (pai && pai->isVisible())
        geometria.moveCenter(pai->geometry().center());
    else
        geometria.moveCenter(livre.center());
    geometria.moveLeft(qBound(livre.left(), geometria.left(), livre.right() - geometria.width() + 1));
    geometria.moveTop(qBound(livre.top(), geometria.top(), livre.bottom() - geometria.height() + 1));
    if (geometria != janela->geometry())
        janela->setGeometry(geometria);
}

JanelasNaTela::JanelasNaTela(QObject *parent) : QObject(parent)
{
}

bool JanelasNaTela::eventFilter(QObject *objeto, QEvent *evento)
{
    // Before the window's own showEvent, so a dialog is placed before it
    // would centre itself.
    if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
        auto *janela = static_cast<QWidget *>(objeto);
        if (janela->isWindow() && !evento->spontaneous())
            ajustarJanelaNaTela(janela);
    }
    return false;
}

void instalarJanelasNaTela(QCoreApplication *app)
{
    app->installEventFilter(new JanelasNaTela(app));
}
