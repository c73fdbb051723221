#ifndef REGISTRO_MENSAGENS_H
#define REGISTRO_MENSAGENS_H

#include <QLoggingCategory>

// Diagnostics of this folder; switch them with QT_LOGGING_RULES="pdv.mensagens.debug=false".
Q_DECLARE_LOGGING_CATEGORY(lcMensagens)

#endif
