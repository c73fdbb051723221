/*
 * Offers two mail servers for tests: one scripted inside the test process, one real, run as a
 * Python child process. In the first, ler() cuts the incoming bytes into lines or a DATA block,
 * works out the step and has enviar() write the scripted or default reply. Its dialogue state
 * belongs to the newest connection, while the recorded commands and counters run on across
 * connections. The second learns its port from the child's output, and its messages are read back
 * from files in a temporary folder.
 */
#include "servidorsmtp.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace {

// Empty when the file can't be opened. For the certificate this gives a null QSslCertificate,
// which makes ok() false.
QByteArray lerArquivo(const char *caminho)
{
    QFile f(QString::fromLocal8Bit(caminho));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray respostaPadrao(ServidorSmtp::Passo passo)
{
    switch (passo) {
    case ServidorSmtp::Saudacao: return "220 localhost ESMTP teste\r\n";
    // "250-" marks a line with more to follow and "250 " the last one. With three lines, this is
    // the default reply that setDividir() splits.
    case ServidorSmtp::Ehlo1:
    case ServidorSmtp::Ehlo2: return "250-localhost\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n";
    case ServidorSmtp::AuthLogin: return "334 VXNlcm5hbWU6\r\n";
    case ServidorSmtp::Usuario: return "334 UGFzc3dvcmQ6\r\n";
    case ServidorSmtp::Senha: return "235 2.7.0 Authentication successful\r\n";
    case ServidorSmtp::MailFrom: return "250 2.1.0 Ok\r\n";
    case ServidorSmtp::RcptTo: return "250 2.1.5 Ok\r\n";
    case ServidorSmtp::Data: return "354 End data with <CR><LF>.<CR><LF>\r\n";
    case ServidorSmtp::Mensagem: return "250 2.0.0 Ok: queued\r\n";
    case ServidorSmtp::Quit: return "221 2.0.0 Bye\r\n";
    }
    return QByteArray();
}

} // namespace

ServidorSmtp::ServidorSmtp(QObject *parent)
    : QTcpServer(parent), m_certificado(lerArquivo(PDV_SMTP_CERT), QSsl::Pem),
      m_chave(lerArquivo(PDV_SMTP_KEY), QSsl::Rsa, QSsl::Pem)
{
    // Port 0 lets the system pick a free one, which porta() then reports.
    listen(QHostAddress::LocalHost, 0);
}

ServidorSmtp::~ServidorSmtp() = default;

QString ServidorSmtp::caminhoCertificado()
{
    return QString::fromLocal8Bit(PDV_SMTP_CERT);
}

QString ServidorSmtp::caminhoChave()
{
    return QString::fromLocal8Bit(PDV_SMTP_KEY);
}

QSslCertificate ServidorSmtp::certificado()
{
    return QSslCertificate(lerArquivo(PDV_SMTP_CERT), QSsl::Pem);
}

void ServidorSmtp::confiarCertificado()
{
    // The default configuration comes as a copy, so the changed one has to be set back to take
    // effect. It holds for the whole process.
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.addCaCertificate(certificado());
    QSslConfiguration::setDefaultConfiguration(c);
}

// Stays in force each time the step comes up, on later connections too, until replaced. An empty
// reply leaves the client without an answer.
void ServidorSmtp::responder(Passo passo, const QByteArray &resposta)
{
    m_respostas.insert(passo, resposta);
}

// Takes the connection over from QTcpServer as a TLS socket; it is not queued, so
// nextPendingConnection() does not return it. A new connection takes the place of the one before
// in m_socket and starts the dialogue afresh.
void ServidorSmtp::incomingConnection(qintptr descritor)
{
    ++m_conexoes;
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
        delete socket;
        return;
    }
    m_socket = socket;
    m_buffer.clear();
    m_lendoDados = false;
    m_ehlos = 0;
    m_passoAuth = 0;
    // Certificate and key must be in place before startServerEncryption() begins the handshake.
    socket->setLocalCertificate(m_certificado);
    socket->setPrivateKey(m_chave);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // The greeting waits for the end of the handshake, as TLS comes first here and there is no
    // STARTTLS step.
    connect(socket, &QSslSocket::encrypted, this, [this] {
        if (m_saudar)
            enviar(Saudacao);
    });
    connect(socket, &QSslSocket::readyRead, this, &ServidorSmtp::ler);
    // Once the socket is deleted, the QPointer in m_socket becomes null, which enviar() and ler()
    // check.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

void ServidorSmtp::enviar(Passo passo)
{
    if (!m_socket)
        return;
    const QByteArray resposta = m_respostas.value(passo, respostaPadrao(passo));
    if (m_dividir && resposta.count('\n') > 1) {
        // The second half a moment later, so that it comes in a read of its own.
        const int meio = resposta.size() / 2;
        // The cut may fall inside a line. The default EHLO reply has 45 bytes, so the first 22 go
        // now, ending in "250-AUT", and "H LOGIN" starts the rest.
        m_socket->write(resposta.left(meio));
        m_socket->flush();
        m_pendente = true;
        // Holds on to this very socket: the rest must not go to a newer connection in m_socket,
        // nor to a socket deleted within the 50 ms.
        QPointer<QSslSocket> socket = m_socket;
        const QByteArray resto = resposta.mid(meio);
        QTimer::singleShot(50, this, [this, socket, resto] {
            m_pendente = false;
            if (socket)
                socket->write(resto);
        });
    } else {
        m_socket->write(resposta);
    }
    // disconnectFromHost() first sends what is already waiting to be written, then closes.
    if (passo == Quit)
        m_socket->disconnectFromHost();
}

// One read may bring part of a line or several lines. What is incomplete stays in m_buffer for the
// next readyRead, and the loop handles all that is complete.
void ServidorSmtp::ler()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    while (true) {
        if (m_lendoDados) {
            const int fim = m_buffer.indexOf("\r\n.\r\n");
            if (fim < 0)
                return;
            // The 5 bytes are the end mark itself. With "A\r\n.\r\nQUIT\r\n" fim is 1, so m_dados
            // gets 6 bytes and QUIT stays in the buffer as the next command. Doubled leading dots
            // are kept as sent.
            m_dados = m_buffer.left(fim + 5);
            m_buffer.remove(0, fim + 5);
            m_lendoDados = false;
            enviar(Mensagem);
            continue;
        }
        const int fim = m_buffer.indexOf("\r\n");
        if (fim < 0)
            return;
        const QString linha = QString::fromUtf8(m_buffer.left(fim));
        m_buffer.remove(0, fim + 2);
        m_comandos << linha;
        if (m_pendente)
            ++m_adiantados;
        // Emitted before the reply is chosen, so a directly connected slot can still change it
        // with responder().
        emit comandoRecebido(linha);
        const QString maiuscula = linha.toUpper();
        // Tested before the commands, because the two lines after AUTH LOGIN are credentials
        // whatever they look like. They are not checked: by default each account is accepted.
        if (m_passoAuth == 1) {
            m_passoAuth = 2;
            enviar(Usuario);
        } else if (m_passoAuth == 2) {
            m_passoAuth = 0;
            enviar(Senha);
        } else if (maiuscula.startsWith(QLatin1String("EHLO"))) {
            // The first EHLO of a connection gets Ehlo1 and each later one Ehlo2, so the two can
            // be scripted apart.
            enviar(m_ehlos++ == 0 ? Ehlo1 : Ehlo2);
        } else if (maiuscula == QLatin1String("AUTH LOGIN")) {
            m_passoAuth = 1;
            enviar(AuthLogin);
        } else if (maiuscula.startsWith(QLatin1String("MAIL FROM:"))) {
            enviar(MailFrom);
        } else if (maiuscula.startsWith(QLatin1String("RCPT TO:"))) {
            enviar(RcptTo);
        } else if (maiuscula == QLatin1String("DATA")) {
            // Set before going round the loop again, so that bytes already in the buffer are taken
            // as message text and not as commands.
            m_lendoDados = true;
            enviar(Data);
        } else if (maiuscula == QLatin1String("QUIT")) {
            enviar(Quit);
            return;
        } else if (m_socket) {
            m_socket->write("500 5.5.2 Error: command not recognized\r\n");
        }
    }
}

// ---- ServidorAiosmtpd ----------------------------------------------------------

namespace {
const QString kPython = QStringLiteral("/usr/bin/python3");   // Debian's, with python3-aiosmtpd
// Milliseconds, for each wait on its own: while reading the port, the time starts again with each
// piece of output.
const int kEspera = 20000;
}

ServidorAiosmtpd::ServidorAiosmtpd(const QString &usuario, const QString &senha)
    : m_processo(new QProcess)
{
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("pasta temporária");
        return;
    }
    // Keeps warnings on the error channel out of the line that carries the port.
    m_processo->setProcessChannelMode(QProcess::SeparateChannels);
    m_processo->start(kPython, {QString::fromLocal8Bit(PDV_AIOSMTPD), QStringLiteral("servir"),
                                ServidorSmtp::caminhoCertificado(), ServidorSmtp::caminhoChave(),
                                usuario, senha, m_pasta.path()});
    if (!m_processo->waitForStarted(kEspera)) {
        m_erro = m_processo->errorString();
        return;
    }
    // The port, on a line of its own, once it listens.
    QByteArray saida;
    while (!saida.contains('\n') && m_processo->waitForReadyRead(kEspera))
        saida += m_processo->readAllStandardOutput();
    // "45123\n" gives 45123. No output, or anything but a number, gives 0, which ok() takes as
    // failure; the child's error output then says why.
    m_porta = quint16(saida.trimmed().toUInt());
    if (m_porta == 0)
        m_erro = QString::fromLocal8Bit(m_processo->readAllStandardError());
}

ServidorAiosmtpd::~ServidorAiosmtpd()
{
    // Nothing needs a clean stop here. The wait makes sure the child no longer writes to the
    // folder when m_pasta removes it afterwards.
    m_processo->kill();
    m_processo->waitForFinished(kEspera);
    delete m_processo;
}

int ServidorAiosmtpd::mensagens() const
{
    return QDir(m_pasta.path()).entryList({QStringLiteral("*.eml")}, QDir::Files).size();
}

// Read from "<n>.json" next to the message; an empty object when there is no such file.
QJsonObject ServidorAiosmtpd::envelope(int n) const
{
    QFile f(m_pasta.filePath(QStringLiteral("%1.json").arg(n)));
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Starts a second, short-lived Python process on "<n>.eml" and blocks until it ends. On failure
// the result is empty and *erro, if given, gets its error output; on success *erro is left as it
// was.
QJsonObject ServidorAiosmtpd::ler(int n, QString *erro) const
{
    QProcess leitor;
    leitor.start(kPython, {QString::fromLocal8Bit(PDV_AIOSMTPD), QStringLiteral("ler"),
                           m_pasta.filePath(QStringLiteral("%1.eml").arg(n))});
    if (!leitor.waitForFinished(kEspera) || leitor.exitCode() != 0) {
        if (erro)
            *erro = QString::fromLocal8Bit(leitor.readAllStandardError());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(leitor.readAllStandardOutput()).object();
}
