#include "core/registro.h"

Q_LOGGING_CATEGORY(lcCore, "pdv.core")

void desligarDepuracaoPadrao()
{
    // Rules set here weigh less than QT_LOGGING_RULES, which still decides.
    QLoggingCategory::setFilterRules(QStringLiteral("pdv.*.debug=false"));
}
