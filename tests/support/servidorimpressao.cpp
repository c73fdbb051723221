#include "servidorimpressao.h"

#include "core/globais.h"

#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

ServidorImpressaoTeste::ServidorImpressaoTeste(const QString &host)
    : m_aviso((host + QStringLiteral(":print")).toUtf8())
{
    QObject::connect(&m_servidor, &QTcpServer::newConnection, &m_servidor, [this] { aceitar(); });
    if (!m_servidor.listen(QHostAddress::LocalHost, 0))
        return;
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into servidores (hostname, ip, porta) values (:host, '127.0.0.1', :porta)"));
    q.bindValue(QStringLiteral(":host"), host);
    q.bindValue(QStringLiteral(":porta"), QString::number(m_servidor.serverPort()));
    m_ok = q.exec();
    gModoSpooler = 3;
}

void ServidorImpressaoTeste::aceitar()
{
    while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
        const int i = m_conexoes.size();
        m_conexoes << Conexao{socket, socket->readAll()};
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, i] { m_conexoes[i].dados += m_conexoes[i].socket->readAll(); });
    }
}

QTcpSocket *ServidorImpressaoTeste::conexaoAvisou(bool soAviso) const
{
    for (const Conexao &c : m_conexoes)
        if (soAviso ? c.dados == m_aviso : c.dados.startsWith(m_aviso))
            return c.socket;
    return nullptr;
}

bool ServidorImpressaoTeste::atender()
{
    QTcpSocket *conexao = nullptr;
    if (!QTest::qWaitFor([&] { return (conexao = conexaoAvisou(true)) != nullptr; }))
        return false;
    conexao->write(m_aviso + ":ok");
    return true;
}

QByteArray ServidorImpressaoTeste::recebido() const
{
    QByteArrayList partes;
    for (const Conexao &c : m_conexoes)
        partes << c.dados;
    return partes.join('\n');
}
