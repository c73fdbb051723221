/*
 * Opens the order board for a test and writes the queries its lists read, the stage query being
 * the general one with a status condition.
 */
#include "quadroteste.h"

#include "modaldriver.h"

#include "board/pedidos.h"

#include <QTest>

std::unique_ptr<Pedidos> abrirQuadro(const std::function<void(Pedidos &)> &preparar)
{
    // Created before the board, so it is there during construction, `preparar` and show().
    ModalDriver driver;
    std::unique_ptr<Pedidos> t(new Pedidos(nullptr));
    if (preparar)
        preparar(*t);
    t->show();
    driver.aguardar(50);
    // qFail() records the failure and returns, so the caller still gets the board.
    if (!driver.ok())
        QTest::qFail(qPrintable(driver.relatorio()), __FILE__, __LINE__);
    return t;
}

QString consultaListaQuadro(const QString &onde)
{
    // 0 order, 1 user, 2 neighbourhood, 3 discount, 4 fee, 5 total, 6 payment,
    // 7 change, 8 and 10 times, 9 "may be dispatched" (has an address).
    return QStringLiteral("select id_pedido, user_entrada, 'Centro', desconto, entrega, total, "
                          "pagamento, troco, horario, id_endereco, horario from pedido "
                          "where %1 order by id_pedido").arg(onde);
}

QString consultaEtapaQuadro(int status)
{
    return consultaListaQuadro(QStringLiteral("status=%1").arg(status));
}
