/*
 * Puts a loopback listener in `servidores` as a host's print server and picks out the connections
 * that open with the station's notice. Both constructors build the listener and the prefix
 * "<estacao>:print" the same way; one then adds the row and switches gModoSpooler.
 */
#include "servidorimpressao.h"

#include "core/globais.h"

#include <QSqlQuery>

ServidorImpressaoTeste::ServidorImpressaoTeste(const QString &host, const QString &estacao)
    : ServidorImpressaoTeste(SemRegistro(), estacao.isEmpty() ? host : estacao)
{
    // && skips the insert when the listener did not open, so no row points at a dead port.
    m_ok = m_ok && registrar(host);
    gModoSpooler = 3;
}

ServidorImpressaoTeste::ServidorImpressaoTeste(SemRegistro, const QString &estacao)
    : m_aviso((estacao + QStringLiteral(":print")).toUtf8()), m_ok(m_escuta.ok())
{
}

bool ServidorImpressaoTeste::registrar(const QString &host)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into servidores (hostname, ip, porta) values (:host, '127.0.0.1', :porta)"));
    q.bindValue(QStringLiteral(":host"), host);
    q.bindValue(QStringLiteral(":porta"), QString::number(porta()));
    return q.exec();
}

bool ServidorImpressaoTeste::avisado()
{
    return !avisos().isEmpty();
}

QByteArrayList ServidorImpressaoTeste::avisos()
{
    QByteArrayList deste;
    for (const QByteArray &dados : m_escuta.dados())
        if (dados.startsWith(m_aviso))
            deste << dados;
    return deste;
}

bool ServidorImpressaoTeste::atender()
{
    return m_escuta.aguardar(m_aviso, m_aviso + ":ok");
}
