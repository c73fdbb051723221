#ifndef SERVIDORSMTP_H
#define SERVIDORSMTP_H

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QMap>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QSslSocket;

// A mail server stand-in on 127.0.0.1 at a free port, with TLS from the first
// byte on the throw-away test certificate (IP:127.0.0.1, DNS:localhost). It
// records every command line and the DATA bytes and answers each step of the
// dialogue from a script: by default a good server with multi-line 250 replies.
// Clients trust it after confiarCertificado().
class ServidorSmtp : public QTcpServer
{
    Q_OBJECT
public:
    // The steps answered, in the order of the dialogue.
    enum Passo { Saudacao, Ehlo1, Ehlo2, AuthLogin, Usuario, Senha, MailFrom, RcptTo, Data,
                 Mensagem, Quit };

    explicit ServidorSmtp(QObject *parent = nullptr);
    ~ServidorSmtp() override;

    bool ok() const { return isListening() && !m_certificado.isNull(); }
    quint16 porta() const { return serverPort(); }

    // The reply of a step ("\r\n" ends each line), instead of the default.
    void responder(Passo passo, const QByteArray &resposta);
    // Multi-line replies go in two writes, the second a moment later.
    void setDividir(bool dividir) { m_dividir = dividir; }
    // The connection is taken but never greeted.
    void setSaudar(bool saudar) { m_saudar = saudar; }

    QStringList comandos() const { return m_comandos; }   // lines, without CR LF
    QByteArray dados() const { return m_dados; }          // after DATA, up to "\r\n.\r\n" included
    int conexoes() const { return m_conexoes; }
    // Command lines that came while the second half of a divided reply was
    // still to be written: a client that acted on a partial reply.
    int adiantados() const { return m_adiantados; }

    // Adds the test certificate to the CA list of the default TLS
    // configuration (for every socket created afterwards).
    static void confiarCertificado();
    static QSslCertificate certificado();
    static QString caminhoCertificado();
    static QString caminhoChave();

signals:
    void comandoRecebido(const QString &linha);

protected:
    void incomingConnection(qintptr descritor) override;

private:
    void ler();
    void enviar(Passo passo);

    QSslCertificate m_certificado;
    QSslKey m_chave;
    QMap<Passo, QByteArray> m_respostas;
    bool m_dividir = false;
    bool m_saudar = true;
    QPointer<QSslSocket> m_socket;
    QByteArray m_buffer;
    bool m_lendoDados = false;
    int m_ehlos = 0;
    int m_passoAuth = 0;   // lines after AUTH LOGIN: user, then password
    QStringList m_comandos;
    QByteArray m_dados;
    int m_conexoes = 0;
    bool m_pendente = false;
    int m_adiantados = 0;
};

// Debian's aiosmtpd (python3-aiosmtpd) as a real mail server on 127.0.0.1 at a
// free port, with TLS from the first byte on the test certificate and AUTH
// LOGIN for one account; each message it accepts is stored in a folder of its
// own. The process ends with the object.
class ServidorAiosmtpd
{
public:
    ServidorAiosmtpd(const QString &usuario, const QString &senha);
    ~ServidorAiosmtpd();
    ServidorAiosmtpd(const ServidorAiosmtpd &) = delete;
    ServidorAiosmtpd &operator=(const ServidorAiosmtpd &) = delete;

    bool ok() const { return m_porta != 0; }
    QString erro() const { return m_erro; }
    quint16 porta() const { return m_porta; }
    // Messages stored so far.
    int mensagens() const;
    // Sender ("de") and recipients ("para") of message n (from 1).
    QJsonObject envelope(int n) const;
    // Message n as Python's e-mail parser reads it: "assunto" (decoded),
    // "texto", "anexos" ([{"nome", "conteudo" in base64}]).
    QJsonObject ler(int n, QString *erro = nullptr) const;

private:
    QProcess *m_processo;
    QTemporaryDir m_pasta;
    quint16 m_porta = 0;
    QString m_erro;
};

#endif
