/*
 * Measures whether windows fit a small desktop screen and whether texts fit their widgets.
 * Findings come back as readable lines, and an empty list means that everything fits. A window has
 * to go through mostrar before textosCortados, which skips invisible widgets and compares widths
 * that settle only once the layout has run.
 */
#include "support/cabenatela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

namespace CabeNaTela {

// Works out at 1350×698.
const QSize kArea(1366 - 16, 768 - 40 - 30);

namespace {

QString tamanho(const QSize &s)
{
    return QStringLiteral("%1×%2").arg(s.width()).arg(s.height());
}

// Measures line by line and returns the widest, because a text with line breaks needs only the
// room of its longest line.
int larguraDoTexto(const QFontMetrics &fm, const QString &texto)
{
    int largura = 0;
    for (const QString &linha : texto.split(QLatin1Char('\n')))
        largura = qMax(largura, fm.horizontalAdvance(linha));
    return largura;
}

QString nome(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

} // namespace

// The initialiser saves the current font before the body replaces it; the destructor puts it back.
FonteDeMesa::FonteDeMesa() : m_anterior(QApplication::font())
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

FonteDeMesa::~FonteDeMesa()
{
    QApplication::setFont(m_anterior);
}

QStringList foraDaArea(QWidget *janela)
{
    QStringList fora;
    // One dimension over the limit is enough: 1351×600 is reported, 1350×698 is not.
    const auto conferir = [&](const QString &oque, const QSize &s) {
        if (s.width() > kArea.width() || s.height() > kArea.height())
            fora << QStringLiteral("%1 %2: %3 > %4")
                        .arg(nome(janela), oque, tamanho(s), tamanho(kArea));
    };
    conferir(QStringLiteral("tamanho inicial"), janela->size());
    // A widget without a layout may have an invalid size hint of -1; expandedTo takes the larger
    // value per dimension, so an explicit minimum still counts.
    conferir(QStringLiteral("mínimo"), janela->minimumSizeHint().expandedTo(janela->minimumSize()));
    return fora;
}

bool mostrar(QWidget *janela)
{
    // Taken before show(), since the platform may resize the window to suit its own screen.
    const QSize inicial = janela->size();
    janela->show();
    if (!QTest::qWaitForWindowExposed(janela))
        return false;
    janela->resize(inicial);
    // Laying out one level can post new requests for the widgets inside it, so one pass may not
    // settle nested layouts.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    return true;
}

QStringList textosCortados(QWidget *raiz)
{
    QStringList cortados;
    const auto registrar = [&](const QWidget *w, const QString &texto, int precisa, int tem) {
        if (precisa > tem)
            cortados << QStringLiteral("%1 \"%2\": %3 > %4").arg(nome(w), texto).arg(precisa).arg(tem);
    };
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // A wrapping label can break its lines, and rich text would be measured with its tags.
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
                continue;
            registrar(l, l->text(), larguraDoTexto(l->fontMetrics(), l->text()),
                      l->contentsRect().width() - 2 * l->margin());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // The size hint includes room for the frame, icon or check mark, which the text width
            // alone would miss.
            if (!b->text().isEmpty())
                registrar(b, b->text(), b->sizeHint().width(), b->width());
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            // Two average characters are added as room around the title.
            if (!g->title().isEmpty())
                registrar(g, g->title(),
                          larguraDoTexto(g->fontMetrics(), g->title()) + 2 * g->fontMetrics().averageCharWidth(),
                          g->width());
        }
    }
    return cortados;
}

QStringList titulosCortados(QHeaderView *cabecalho)
{
    QStringList cortados;
    if (!cabecalho->model())
        return cortados;
    const int margem = cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
    // The index is logical, as are those of headerData and sectionSize, so moved sections still
    // match their titles.
    for (int i = 0; i < cabecalho->count(); ++i) {
        if (cabecalho->isSectionHidden(i))
            continue;
        const QString titulo =
            cabecalho->model()->headerData(i, cabecalho->orientation()).toString();
        const int precisa = larguraDoTexto(cabecalho->fontMetrics(), titulo) + 2 * margem;
        if (precisa > cabecalho->sectionSize(i))
            cortados << QStringLiteral("%1 \"%2\": %3 > %4")
                            .arg(i)
                            .arg(titulo)
                            .arg(precisa)
                            .arg(cabecalho->sectionSize(i));
    }
    return cortados;
}

}
