#ifndef SERVICOSWEB_H
#define SERVICOSWEB_H

#include <QString>

// Base addresses of the public web services the delivery screens use, each
// read here only. Only http and https count; anything else gives the empty
// text (not configured).

// Route-map web site (PDV_MAPA_URL), without a trailing "/".
QString urlMapa();
// Directions page from `origem` to `destino` on that site: "/maps/dir/", then
// origin and destination, each percent-encoded as one path segment; the empty
// text when the site is not configured.
QString linkRota(const QString &origem, const QString &destino);
// Postal-code lookup service (PDV_CEP_URL), without a trailing "/".
QString urlConsultaCep();

#endif
