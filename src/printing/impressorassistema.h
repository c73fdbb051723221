#ifndef IMPRESSORASSISTEMA_H
#define IMPRESSORASSISTEMA_H

// The operating system's printers as this program sees them: the names of the
// installed printers, the printer the print dialog "Imprimir Nota" returns and
// the printing itself. Each part can be replaced (tests do; the program never
// does); a part left empty works as the system does.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

struct ImpressorasSistema
{
    // Names of the installed printers.
    std::function<QStringList()> nomes;
    // The printer chosen in the print dialog; nullopt when it was cancelled.
    std::function<std::optional<QString>(QWidget *parent)> escolher;
    // Receives what would be printed; true when it was printed.
    std::function<bool(const QString &texto, const QString &impressora, bool html)> imprimir;
};

// Replaces the parts given; restaurarImpressorasSistema goes back to the system's.
void instalarImpressorasSistema(const ImpressorasSistema &partes);
void restaurarImpressorasSistema();
const ImpressorasSistema &impressorasSistema();

// Names of the installed printers (the replacement's, or QPrinterInfo's).
QStringList nomesImpressorasSistema();

#endif
