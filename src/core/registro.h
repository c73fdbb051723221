#ifndef REGISTRO_CORE_H
#define REGISTRO_CORE_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.core.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcCore)

// The program's own debug lines (categories "pdv.*") stay off unless
// QT_LOGGING_RULES switches them on, e.g. QT_LOGGING_RULES="pdv.*.debug=true";
// information, warnings and errors always show.
void desligarDepuracaoPadrao();

#endif
