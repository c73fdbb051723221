#include "testeonline.h"

#include "modaldriver.h"
#include "servidorhttp.h"

#include <QAbstractButton>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

void verificarTesteOnline(QAbstractButton *botao, int status, const QByteArray &corpo, bool ok)
{
    ServidorHttp servidor;
    QVERIFY(servidor.ok());
    servidor.responder(status, corpo);
    QString url = servidor.url();
    if (status == 0) {
        QTcpServer fechado;
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        url = QStringLiteral("http://127.0.0.1:%1").arg(fechado.serverPort());
    }
    qputenv("PDV_ONLINE_URL", url.toUtf8());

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
    if (status != 0) {
        QCOMPARE(servidor.pedidos().size(), 1);
        QCOMPARE(servidor.pedidos().first().metodo, QByteArray("GET"));
        QCOMPARE(servidor.pedidos().first().caminho, QByteArray("/orders/teste/"));
    }
}
