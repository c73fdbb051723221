#ifndef BOARD_REGISTRO_H
#define BOARD_REGISTRO_H

#include <QLoggingCategory>

// Diagnostics of the order board, the kitchen and the table screens: ids and counts only.
Q_DECLARE_LOGGING_CATEGORY(lcPainel)

#endif
