#ifndef SMTP_H
#define SMTP_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QSslSocket;

// Sends one e-mail with file attachments to one recipient over SMTP with TLS
// from the first byte (as on port 465) and AUTH LOGIN. The caller creates it
// with `new` and no parent, connects `status` and calls sendMail once; the
// object drives the dialogue by itself, emits `status` once ("Message sent" or
// "Failed to send message") and then deletes itself. Nothing blocks: the
// connection, the encryption and every reply are bounded by `timeout` (ms).
// The server's certificate is checked by the platform's TLS defaults against
// `host`.
class Smtp : public QObject
{
    Q_OBJECT

public:
    Smtp(const QString &user, const QString &pass, const QString &host, int port, int timeout);
    ~Smtp() override;

    // Builds the message (UTF-8 text part, each file as a base64 attachment)
    // and connects. From, to or subject holding a line break, or a file that
    // cannot be read, fail the send before any connection.
    void sendMail(const QString &from, const QString &to, const QString &subject,
                  const QString &body, const QStringList &files = QStringList());

    // Where the dialogue stands: what the client waits for.
    enum State {
        HandShake = 1, Auth = 2, User = 3, Pass = 4, Rcpt = 5, Mail = 6, Data = 7, Init = 8,
        Body = 9, Quit = 10, Close = 11
    };

    // The whole message as it goes after DATA (before the final "\r\n.\r\n"),
    // or an empty array with the reason in *erro. No connection, no box.
    static QByteArray montarMensagem(const QString &from, const QString &to, const QString &subject,
                                     const QString &body, const QStringList &files,
                                     QString *erro = nullptr);

signals:
    void status(const QString &texto);

private slots:
    void stateChanged(QAbstractSocket::SocketState estado);
    void errorReceived(QAbstractSocket::SocketError erro);
    void disconnected();
    void connected();
    void readyRead();

private:
    void enviar(const QByteArray &linha);
    void responder(const QString &codigo);
    // Ends the dialogue: the failed status once, then the box (when there is
    // a text for it), then the object goes.
    void falhar(const QString &textoCaixa = QString());
    // The object goes (once), whatever the server still sends.
    void encerrar();
    void tempoEsgotado();
    void conexaoPerdida();
    // Takes the whole lines received; true once a final reply line came.
    bool lerLinhas();

    QString user;
    QString pass;
    QString host;
    int port;
    int timeout;
    QSslSocket *socket;
    QTimer limite;
    QByteArray message;
    QString from;
    QString rcpt;
    QByteArray recebido;   // reply bytes not yet part of a whole reply
    QString response;      // the lines of the reply being read
    int state = Init;
    bool terminado = false;   // the status was emitted
    bool enviada = false;     // the server accepted the message
    bool apagando = false;
};

#endif
