#include "servidorimpressao.h"

#include "core/globais.h"

#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

ServidorImpressaoTeste::ServidorImpressaoTeste(const QString &host) : m_host(host)
{
    if (!m_servidor.listen(QHostAddress::LocalHost, 0))
        return;
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into servidores (hostname, ip, porta) values (:host, '127.0.0.1', :porta)"));
    q.bindValue(QStringLiteral(":host"), host);
    q.bindValue(QStringLiteral(":porta"), QString::number(m_servidor.serverPort()));
    m_ok = q.exec();
    gModoSpooler = 3;
}

bool ServidorImpressaoTeste::atender()
{
    if (!QTest::qWaitFor([this] { return m_servidor.hasPendingConnections(); }))
        return false;
    QTcpSocket *conexao = m_servidor.nextPendingConnection();
    const QByteArray aviso = (m_host + QStringLiteral(":print")).toUtf8();
    if (!QTest::qWaitFor([&] { return (m_recebido += conexao->readAll()) == aviso; }))
        return false;
    conexao->write(aviso + ":ok");
    return true;
}
