#include "data/vigiaservidor.h"
#include "data/conexaopropria.h"
#include "data/registro.h"
#include "data/sondaservidor.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <mysql.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

VigiaServidor::VigiaServidor(const QString &host, int porta, const QString &usuario,
                             const QString &senha, QObject *parent)
    : QThread(parent), m_host(host), m_porta(porta), m_usuario(usuario), m_senha(senha)
{
}

VigiaServidor::~VigiaServidor()
{
    parar();
    retirarSocket();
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

void VigiaServidor::fecharDuplicata()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_sessao = 0;
    m_identidade = IdentidadeSessao();
}

void VigiaServidor::encerrarSocket()
{
    // Shut once: the duplicate goes with it, the connection's own descriptor
    // stays with its driver until that closes it. The caller counts the loss
    // first, so that the station, woken by the shut, reopens on a count that
    // includes it.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
    fecharDuplicata();
}

void VigiaServidor::publicarSocket(int fd, qulonglong sessao)
{
    QMutexLocker trava(&m_mutex);
    fecharDuplicata();
    if (fd >= 0)
        m_socket = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    m_sessao = m_socket >= 0 ? sessao : 0;
    m_identidade.id = m_sessao;
}

void VigiaServidor::identificarSessao(const IdentidadeSessao &identidade)
{
    QMutexLocker trava(&m_mutex);
    if (m_sessao != 0 && identidade.id == m_sessao)
        m_identidade = identidade;
}

void VigiaServidor::retirarSocket()
{
    QMutexLocker trava(&m_mutex);
    fecharDuplicata();
}

QString VigiaServidor::textoAlarme(Estado estado)
{
    switch (estado) {
    case Responde:
        return QString();
    case Bloqueado:
        return QStringLiteral("Banco de Dados bloqueou esta estação (FLUSH HOSTS no servidor)!!!");
    case Recusado:
        return QStringLiteral("Banco de Dados recusou esta estação!!!");
    case Sumido:
        break;
    }
    return QStringLiteral("Sem conexão com o Banco de Dados!!!");
}

VigiaServidor::Estado VigiaServidor::estadoDoErro(int codigo)
{
    switch (codigo) {
    case 1129:   // host blocked after too many broken connections
        return Bloqueado;
    case 1040:   // too many connections
    case 1044:   // access denied to the database
    case 1045:   // access denied (user or password)
    case 1049:   // unknown database
    case 1130:   // host not allowed to connect
    case 1203:   // the user's connections used up
    case 1226:   // a user resource used up
        return Recusado;
    default:
        return Sumido;
    }
}

void VigiaServidor::informarFalhaAbertura(int codigo)
{
    const Estado estado = estadoDoErro(codigo);
    if (estado == Sumido)
        return;
    if (m_estado.exchange(estado) != estado)
        qCWarning(lcDados) << "servidor do banco recusa a estação:" << codigo;
}

namespace {

MYSQL *mysqlDe(const QSqlDriver *driver)
{
    const QVariant h = driver ? driver->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "MYSQL*") != 0)
        return nullptr;
    return *static_cast<MYSQL *const *>(h.constData());
}

} // namespace

int VigiaServidor::socketDe(const QSqlDriver *driver)
{
    MYSQL *mysql = mysqlDe(driver);
    return mysql ? int(mysql_get_socket(mysql)) : -1;
}

qulonglong VigiaServidor::sessaoDe(const QSqlDriver *driver)
{
    MYSQL *mysql = mysqlDe(driver);
    return mysql ? qulonglong(mysql_thread_id(mysql)) : 0;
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
    limitarEntrada(db, limiteS, limiteS);
    return db;
}

void VigiaServidor::limitarEntrada(QSqlDatabase &db, int entradaS, int limiteS)
{
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(entradaS)
                             .arg(limiteS));
}

VigiaServidor::Estado VigiaServidor::verificar(QSqlDatabase &db, SondaServidor &sonda)
{
    // A refusal ends only when a new connection gets in: the checker's own
    // may well be older than it.
    const Estado atual = estado();
    if (db.isOpen() && (atual == Responde || atual == Sumido)) {
        if (selectUm(db))
            return Responde;
        db.close();
    }
    // Its own connection may have been dropped (a restart, a KILL, the idle
    // limit) on a server that answers: only a new one tells.
    switch (sonda.avancar(kEsperaSondaMs)) {
    case SondaServidor::Respondeu:
        if (!db.isOpen()) {
            // The connect limit bounds the whole sign-in, and one given up
            // while the server is still at it counts on the server as an
            // aborted connection: a server slow to let the new connection
            // in (busy, or just back from a stall) gets as long again, up to
            // its own limit for a sign-in.
            const qint64 entradaMs = 2 * sonda.duracaoMs() + 1000 * kLimiteS;
            limitarEntrada(db, int(qBound<qint64>(kLimiteS, (entradaMs + 999) / 1000, kLimiteEntradaS)),
                           kLimiteS);
            if (db.open())
                QSqlQuery(db).exec(QStringLiteral("SET SESSION wait_timeout=%1").arg(kInatividadeS));
            else
                qCWarning(lcDados) << "vigia: conexão própria não abriu" << db.lastError().nativeErrorCode();
        }
        return Responde;
    case SondaServidor::Recusou:
        return estadoDoErro(sonda.codigo());
    case SondaServidor::Pendente:
    case SondaServidor::Falhou:
        break;
    }
    return Sumido;
}

void VigiaServidor::registrar(Estado estado)
{
    const Estado antes = Estado(m_estado.exchange(estado));
    if (estado == Sumido && antes != Sumido) {
        qCWarning(lcDados) << "servidor do banco não responde";
        m_quedas.fetch_add(1);
    } else if (estado == Responde && antes != Responde) {
        qCInfo(lcDados) << "servidor do banco responde de novo";
    } else if (estado != antes) {
        qCWarning(lcDados) << "servidor do banco recusa a estação";
    }
    if (estado != Sumido)
        return;
    QMutexLocker trava(&m_mutex);
    encerrarSocket();
}

void VigiaServidor::run()
{
    // Out of the named list: the station's connection may be removed from it,
    // its lock held, while this thread is asked to end.
    QSqlDatabase db = conexao(kLimiteS);
    SondaServidor sonda(m_host, m_porta, m_usuario, m_senha);
    QMutexLocker trava(&m_mutex);
    while (!m_parar) {
        trava.unlock();
        const quint64 numero = m_verificacoes.fetch_add(1) + 1;
        const Estado estado = verificar(db, sonda);
        if (estado == Responde)
            m_respondeuNa.store(numero);
        m_conectada.store(db.isOpen());
        registrar(estado);
        if (estado == Responde && db.isOpen()) {
            vigiarEspera(db);
            encerrarAbandonadas(db);
        } else {
            m_silencio = Silencio();
        }
        trava.relock();
        if (!m_parar)
            m_acordar.wait(&m_mutex, estado == Responde ? kIntervaloMs : kPausaFalhaMs);
    }
    trava.unlock();
    db.close();
}
