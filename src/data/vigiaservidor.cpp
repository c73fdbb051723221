#include "data/vigiaservidor.h"
#include "data/conexaopropria.h"
#include "data/registro.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <mysql.h>
#include <sys/socket.h>

VigiaServidor::VigiaServidor(const QString &host, int porta, const QString &usuario,
                             const QString &senha, QObject *parent)
    : QThread(parent), m_host(host), m_porta(porta), m_usuario(usuario), m_senha(senha)
{
}

VigiaServidor::~VigiaServidor()
{
    parar();
}

void VigiaServidor::parar()
{
    {
        QMutexLocker trava(&m_mutex);
        m_parar = true;
        m_acordar.wakeAll();
    }
    wait();
}

void VigiaServidor::publicarSocket(int fd)
{
    QMutexLocker trava(&m_mutex);
    m_socket = fd;
}

void VigiaServidor::retirarSocket()
{
    QMutexLocker trava(&m_mutex);
    m_socket = -1;
}

int VigiaServidor::socketDe(const QSqlDriver *driver)
{
    const QVariant h = driver ? driver->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "MYSQL*") != 0)
        return -1;
    MYSQL *mysql = *static_cast<MYSQL *const *>(h.constData());
    return mysql ? int(mysql_get_socket(mysql)) : -1;
}

namespace {

bool selectUm(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select 1"));
}

} // namespace

QSqlDatabase VigiaServidor::conexao(int limiteS) const
{
    QSqlDatabase db = ConexaoPropria(QStringLiteral("QMYSQL"));
    db.setHostName(m_host);
    db.setPort(m_porta > 0 ? m_porta : -1);
    db.setUserName(m_usuario);
    db.setPassword(m_senha);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%1")
                             .arg(limiteS));
    return db;
}

bool VigiaServidor::verificar(QSqlDatabase &db, QSqlDatabase &sonda)
{
    if (db.isOpen()) {
        if (selectUm(db))
            return true;
        db.close();
    }
    // Its own connection may have been dropped (a restart, a KILL, the idle
    // limit) on a server that answers: only a new one tells.
    bool responde = sonda.open();
    if (!responde) {
        // Refused by the server itself (too many connections, a password
        // changed): it answers.
        bool ok = false;
        const int codigo = sonda.lastError().nativeErrorCode().toInt(&ok);
        responde = ok && codigo > 0 && codigo < 2000;
    }
    sonda.close();
    if (responde)
        db.open();
    return responde;
}

void VigiaServidor::registrar(bool responde)
{
    if (!responde && m_responde.load()) {
        qCWarning(lcDados) << "servidor do banco não responde";
        m_responde.store(false);
        m_quedas.fetch_add(1);
    } else if (responde && !m_responde.load()) {
        qCInfo(lcDados) << "servidor do banco responde de novo";
        m_responde.store(true);
    }
    if (responde)
        return;
    QMutexLocker trava(&m_mutex);
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

void VigiaServidor::run()
{
    // Out of the named list: the station's connection may be removed from it,
    // its lock held, while this thread is asked to end.
    QSqlDatabase db = conexao(kLimiteS);
    QSqlDatabase sonda = conexao(kLimiteSondaS);
    QMutexLocker trava(&m_mutex);
    while (!m_parar) {
        trava.unlock();
        registrar(verificar(db, sonda));
        trava.relock();
        if (!m_parar)
            m_acordar.wait(&m_mutex, kIntervaloMs);
    }
    trava.unlock();
    db.close();
}
