#ifndef REGISTRO_PRINTING_H
#define REGISTRO_PRINTING_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.impressao.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcImpressao)

#endif
