/*
 * Keeps the replaceable printer functions in one shared object and lists printers through it,
 * falling back to Qt.
 */
#include "impressorassistema.h"

#include <QPrinterInfo>

namespace {

// Created at first use, whatever the initialization order.
ImpressorasSistema &partes()
{
    static ImpressorasSistema instaladas;
    return instaladas;
}

} // namespace

void instalarImpressorasSistema(const ImpressorasSistema &novas)
{
    partes() = novas;
}

void restaurarImpressorasSistema()
{
    partes() = ImpressorasSistema();
}

const ImpressorasSistema &impressorasSistema()
{
    return partes();
}

QStringList nomesImpressorasSistema()
{
    return partes().nomes ? partes().nomes() : QPrinterInfo::availablePrinterNames();
}
