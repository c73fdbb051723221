#include "quadroteste.h"

#include "modaldriver.h"

#include "board/pedidos.h"

#include <QTest>

std::unique_ptr<Pedidos> abrirQuadro(const std::function<void(Pedidos &)> &preparar)
{
    ModalDriver driver;
    std::unique_ptr<Pedidos> t(new Pedidos(nullptr));
    if (preparar)
        preparar(*t);
    t->show();
    driver.aguardar(50);
    if (!driver.ok())
        QTest::qFail(qPrintable(driver.relatorio()), __FILE__, __LINE__);
    return t;
}
