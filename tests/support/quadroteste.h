#ifndef QUADROTESTE_H
#define QUADROTESTE_H

#include <QString>

#include <functional>
#include <memory>

class Pedidos;

// The order board built without a parent and shown, under a modal driver;
// `preparar` runs on it before it shows. A modal out of place fails the
// running test.
std::unique_ptr<Pedidos> abrirQuadro(const std::function<void(Pedidos &)> &preparar = {});

// What a stage list (status 1, 2, 4 or 8) of the board is given to read: the
// orders of that status (or those `onde` picks), in the columns it lays out.
QString consultaEtapaQuadro(int status);
QString consultaListaQuadro(const QString &onde);

#endif
