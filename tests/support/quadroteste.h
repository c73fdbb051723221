#ifndef QUADROTESTE_H
#define QUADROTESTE_H

#include <functional>
#include <memory>

class Pedidos;

// The order board built without a parent and shown, under a modal driver;
// `preparar` runs on it before it shows. A modal out of place fails the
// running test.
std::unique_ptr<Pedidos> abrirQuadro(const std::function<void(Pedidos &)> &preparar = {});

#endif
