#ifndef BIBLIOTECASAT_H
#define BIBLIOTECASAT_H

#include <QString>

class QWidget;

// Which device library this station uses. The files are looked for in the
// working folder, or in the folder named by PDV_SAT_PASTA; the handles get the
// absolute path of the file found, so exactly that file is loaded.

// The path tried for a library base name ("libsat", "libDarumaFramework"):
// "./<base>.so" on Debian and Linux Mint, "<base>.dll" elsewhere.
QString arquivoBibliotecaSat(const QString &base);

// Points gBibliotecaSat at the Daruma framework (gSatAtivo 1, then checks the
// link) or else the standard library (2); without either shows
// "A Biblioteca SAT não foi encontrada " and changes nothing.
void CarregarBibliotecaSat(QWidget *pai);

// The same choice, silent and without calling the library; false when no
// file is there (nothing changed).
bool localizarBibliotecaSat();

// Points gBibliotecaTanca at "libtp650/libtpdll" (gTpLibEstado 3); true
// at once when already chosen.
bool carregarBibliotecaTanca();

#endif
