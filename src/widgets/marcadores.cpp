/*
 * Blanks labels that still hold a placeholder when they are painted, through an event filter on
 * the application object, which sees the events of its widgets.
 */
#include "widgets/marcadores.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>

bool textoMarcador(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\[[^\\[\\]\\n]*\\]\\s*)+$"));
    return texto == QLatin1String("TextLabel") || re.match(texto).hasMatch();
}

OcultarMarcadores::OcultarMarcadores(QObject *parent) : QObject(parent)
{
}

bool OcultarMarcadores::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Paint) {
        auto *label = qobject_cast<QLabel *>(objeto);
        if (label && !label->text().isEmpty() && textoMarcador(label->text()))
            label->clear();
    }
    // The paint event goes on, so the label draws itself already empty.
    return false;
}

void instalarOcultarMarcadores(QCoreApplication *app)
{
    app->installEventFilter(new OcultarMarcadores(app));
}
