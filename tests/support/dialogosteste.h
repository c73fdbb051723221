#ifndef DIALOGOSTESTE_H
#define DIALOGOSTESTE_H

#include <QDate>
#include <QString>

class ModalDriver;
struct PagamentoDividido;

// Scripted answers for the shared input dialogs, queued on a ModalDriver.

// Next modal: a Calendario; picks `data` with a click (which closes it).
void responderCalendario(ModalDriver &driver, const QDate &data);
// Next modal: a Keypad; clears it, presses the keys of `texto` (digits and
// "." or ",") and Enter. An empty text presses only Enter.
void responderKeypad(ModalDriver &driver, const QString &texto);
// Next modal of any kind: closed without an answer.
void fecharDialogo(ModalDriver &driver);
// The split dialog's answer (dividirPagamento): the whole amount by card of
// `bandeira`, in this user's session, now.
PagamentoDividido pagamentoEmCartao(double total, int bandeira);

#endif
