#ifndef AMBIENTESAT_H
#define AMBIENTESAT_H

#include <QString>

// The production value when gAmbienteSat is exactly "PRODUCAO", else the
// test value.
QString valorAmbienteSat(const QString &producao, const QString &teste);

// Values of the SAT device's test kit, read here only (README: PDV_SAT_TESTE_*).
namespace KitTesteSat {
QString codigoAtivacao();      // 8 digits
QString cnpjSoftwareHouse();   // 14 digits
QString signAC();
QString cnpjEmitente();        // 14 digits, issuer of layout 0.07
QString ieEmitente();          // 12 digits, issuer of layout 0.07
}

#endif
