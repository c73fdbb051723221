#ifndef TANCA_H
#define TANCA_H

// The Tanca TP-650 receipt library (gBibliotecaTanca), resolved at every call.
// Nothing in the program prints through it.

#include <QString>

// The library's last error text; empty when it cannot be resolved.
QString tpdll_last_error_msg();

// Prints a stored CF-e file through tpdll_imprime_cfe_sat_arq; -100000 when
// that function cannot be resolved.
int ImprimirCF_Tanca(const QString &arquivo, const QString &parametro);

#endif
