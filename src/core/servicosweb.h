#ifndef SERVICOSWEB_H
#define SERVICOSWEB_H

#include <QString>

// Base addresses of the public web services the delivery screens use, each
// read here only. Only http and https count; anything else gives the empty
// text (not configured).

// Route-map web site (PDV_MAPA_URL), without a trailing "/".
QString urlMapa();
// Postal-code lookup service (PDV_CEP_URL), without a trailing "/".
QString urlConsultaCep();

#endif
