#ifndef TESTEONLINE_H
#define TESTEONLINE_H

class QAbstractButton;
class QByteArray;

// The online service's connection test as a screen's button runs it: a
// stand-in answering `status` with `corpo` (status 0: an address where nobody
// listens) in PDV_ONLINE_URL, the button clicked, then the box "Pratolivre"
// saying the link is fine when `ok` and the connection error otherwise, and
// one GET of "/orders/teste/" where a server listened. A failure is the
// running test's.
void verificarTesteOnline(QAbstractButton *botao, int status, const QByteArray &corpo, bool ok);

#endif
