#ifndef RESPOSTASDIALOGOS_H
#define RESPOSTASDIALOGOS_H

#include <QString>
#include <QWidget>
#include <functional>

// Answers for ModalDriver::responderDialogo that fill the shared dialogs.

// Presses keys of a Keypad: digits, "." and "," as they are; B Back, A AC,
// N +/- (sign), E Enter.
void teclarKeypad(QWidget *teclado, const QString &teclas);
// Clears the keypad, types `valor` (a leading "-" uses the sign key) and
// presses Enter.
std::function<void(QWidget *)> digitarKeypad(const QString &valor);
// Closes any dialog without confirming (the keypad's value stays as it was).
std::function<void(QWidget *)> fecharDialogo();
// Picks `usuario` in a PassWord dialog (when given), types `senha`, presses Ok.
std::function<void(QWidget *)> digitarSenha(const QString &usuario, const QString &senha);
// Answers the user prompt (SenhaUsuario): the role of value `funcao`, the
// user `usuario` and `senha`, then Ok.
std::function<void(QWidget *)> entrarComo(int funcao, const QString &usuario, const QString &senha);
// Sets the quantity (a negative one: left as shown) and note of an order line
// dialog (AlteraItem) and presses Ok.
std::function<void(QWidget *)> alterarItem(int qtde, const QString &obs);

#endif
