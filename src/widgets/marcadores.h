#ifndef MARCADORES_H
#define MARCADORES_H

#include <QObject>

class QCoreApplication;
class QString;

// Texts a form carries in place of a value ("[Cidade]", "[modo pagto]",
// Qt Designer's "TextLabel"): the whole text is one or more bracketed words,
// or "TextLabel".
bool textoMarcador(const QString &texto);

// Watches every label of the application: one still holding a placeholder
// when it is painted shows nothing instead, until its screen puts the value
// there. The forms keep their texts; users never see them.
class OcultarMarcadores : public QObject
{
    Q_OBJECT
public:
    explicit OcultarMarcadores(QObject *parent = nullptr);
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

// Installs the watcher on the application (it is owned by it).
void instalarOcultarMarcadores(QCoreApplication *app);

#endif
