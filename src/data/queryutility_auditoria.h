#ifndef QUERYUTILITY_AUDITORIA_H
#define QUERYUTILITY_AUDITORIA_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

    // Audit trail: with gAuditoria on, a row in `auditoria` and, when gPastaLog
    // is set, the line "dd/MM/yy HH:mm host text" in "<gPastaLog>/<gHostName>.log".
    // With keepAlive set it only makes one database exchange (insert and delete
    // of a row), whatever gAuditoria says, and writes no file line.
    // Never reports a failure: an audit must not stop the audited action.
    void GravarAuditoria(const QString &texto, bool keepAlive = false);

} // namespace QueryUtility

#endif
