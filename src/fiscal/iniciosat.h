#ifndef INICIOSAT_H
#define INICIOSAT_H

class Login;
class QDateTime;
class QWidget;

// What the main window's start-up asks of the fiscal device code.
namespace InicioSat {

// Loads this station's SAT device library and sets gSatAtivo to its kind;
// its warnings are parented to `pai`.
void carregarBiblioteca(QWidget *pai);

// Packs last month's CF-e files and mails them to the accountant
// (EnvioCuponsMes); true when the package was made.
bool enviarCuponsMes(Login *login, const QDateTime &agora);

}

#endif
