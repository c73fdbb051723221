#ifndef ROTAMAPA_H
#define ROTAMAPA_H

#include <QString>

// Base address of the web map service: PDV_MAPA_URL when set (without a final
// "/"), otherwise the public service.
QString enderecoMapa();

// Directions page from `origem` to `destino`: the base address, "/maps/dir/",
// then origin and destination, each percent-encoded as one path segment.
QString linkRota(const QString &origem, const QString &destino);

#endif
