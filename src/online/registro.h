#ifndef ONLINE_REGISTRO_H
#define ONLINE_REGISTRO_H

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOnline)

#endif
