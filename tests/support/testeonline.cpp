/*
 * Clicks a connection-test button against a scripted HTTP server or a closed port, then checks the
 * box shown and the request received.
 */
#include "testeonline.h"

#include "modaldriver.h"
#include "portas.h"
#include "servidorhttp.h"

#include <QAbstractButton>
#include <QTest>

void verificarTesteOnline(QAbstractButton *botao, int status, const QByteArray &corpo, bool ok)
{
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    servidor.responder(status, corpo);
    PortaFechada fechada;
    QVERIFY(fechada.ok());
    qputenv("PDV_ONLINE_URL", (status == 0 ? fechada.url() : servidor.url()).toUtf8());

    // The Ok is scripted before the click, because the box can open while click() is still
    // running.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    botao->click();
    QVERIFY(driver.aguardar(15000));
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Pratolivre"});
    QCOMPARE(driver.textos(),
             QStringList{ok ? QStringLiteral("Comunicação com servidor está OK")
                            : QStringLiteral("Erro! Verifique sua configuração ou sua conexão "
                                             "com internet")});
    // With status 0 the URL named the closed port, so servidor has no request to compare.
    if (status != 0) {
        QCOMPARE(servidor.pedidos().size(), 1);
        QCOMPARE(servidor.pedidos().first().metodo, QByteArray("GET"));
        QCOMPARE(servidor.pedidos().first().caminho, QByteArray("/orders/teste/"));
    }
}
