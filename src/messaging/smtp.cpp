/*
 * Builds a MIME message and delivers it through an SMTP dialogue driven by socket signals.
 * `sendMail` prepares the whole message before connecting; from then on `readyRead` gathers
 * replies and `responder` checks each code against `state`, sends the next command and moves the
 * state on. One timer, restarted with each command, limits every wait. Errors, lost connections
 * and timeouts meet in `falhar`, and both outcomes finish in `encerrar`, which deletes the object.
 * The flags `terminado`, `enviada` and `apagando` keep late signals from reporting or deleting
 * twice.
 */
#include "messaging/smtp.h"

#include "messaging/registro.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSslSocket>
#include <QUrl>

namespace {

const QString kTituloCaixa = QStringLiteral("Envio de e-mail");
const int kLinhaBase64 = 76;
// Bytes of UTF-8 text per encoded word: 60 base64 characters, inside the
// 75 that a word may take.
const int kBytesPalavra = 45;

bool temQuebra(const QString &texto)
{
    return texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n'));
}

bool soAscii(const QString &texto)
{
    // Control characters count as not plain too, so a tab sends the text down the encoded path; an
    // empty text is plain.
    for (QChar c : texto) {
        if (c.unicode() > 0x7e || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// The subject as written: as it is in plain ASCII, otherwise as UTF-8
// encoded words of whole characters, folded onto continuation lines.
QString assuntoCodificado(const QString &assunto)
{
    if (soAscii(assunto))
        return assunto;
    QStringList palavras;
    QByteArray bytes;
    auto fechar = [&]() {
        if (!bytes.isEmpty())
            palavras << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(bytes.toBase64())
                            + QStringLiteral("?=");
        bytes.clear();
    };
    for (int i = 0; i < assunto.size(); ++i) {
        // A surrogate pair stays in one word.
        const int n = assunto.at(i).isHighSurrogate() && i + 1 < assunto.size() ? 2 : 1;
        const QByteArray caractere = assunto.mid(i, n).toUtf8();
        // Fifteen "€" of 3 bytes fill a word's 45 bytes exactly; the sixteenth closes it and opens
        // another.
        if (bytes.size() + caractere.size() > kBytesPalavra)
            fechar();
        bytes += caractere;
        i += n - 1;
    }
    fechar();
    // The blank after the line feed marks a continuation line; without it the next word would be
    // read as a new header. Mail readers drop this break between encoded words.
    return palavras.join(QStringLiteral("\n "));
}

// The attachment's name parameter: quoted, or in the RFC 2231 form when the
// name is not plain ASCII.
QString parametroNome(const QString &nome)
{
    if (soAscii(nome)) {
        QString escapado = nome;
        // Backslashes go first: done after the quotes, this would double the ones just added and
        // leave the quote unescaped.
        escapado.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escapado.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QStringLiteral("filename=\"%1\"").arg(escapado);
    }
    // The listed characters may stand unencoded in this form; "ação.pdf" becomes
    // "a%C3%A7%C3%A3o.pdf".
    return QStringLiteral("filename*=UTF-8''")
           + QString::fromLatin1(QUrl::toPercentEncoding(nome, "!#$&+^`{}|~"));
}

QByteArray base64EmLinhas(const QByteArray &dados)
{
    const QByteArray b64 = dados.toBase64();
    QByteArray saida;
    // 57 bytes give one full line of 76 characters; 58 give 80, a full line and one of 4. An empty
    // file gives no line.
    for (int i = 0; i < b64.size(); i += kLinhaBase64)
        saida += b64.mid(i, kLinhaBase64) + '\n';
    return saida;
}

// A final reply line: the code, then a blank or nothing.
bool linhaFinal(const QByteArray &linha)
{
    const QByteArray texto = linha.trimmed();
    // "250 OK" and "250" end a reply, while "250-SIZE" announces more lines.
    return texto.size() >= 3 && (texto.size() == 3 || texto.at(3) == ' ');
}

} // namespace

Smtp::Smtp(const QString &user, const QString &pass, const QString &host, int port, int timeout)
    : user(user), pass(pass), host(host), port(port), timeout(timeout), socket(new QSslSocket(this))
{
    connect(socket, &QSslSocket::readyRead, this, &Smtp::readyRead);
    connect(socket, &QSslSocket::connected, this, &Smtp::connected);
    connect(socket, &QSslSocket::errorOccurred, this, &Smtp::errorReceived);
    connect(socket, &QSslSocket::stateChanged, this, &Smtp::stateChanged);
    connect(socket, &QSslSocket::disconnected, this, &Smtp::disconnected);
    // The limit covers one wait, not the whole send: it starts again with each command.
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, this, &Smtp::tempoEsgotado);
}

Smtp::~Smtp() = default;

QByteArray Smtp::montarMensagem(const QString &from, const QString &to, const QString &subject,
                                const QString &body, const QStringList &files, QString *erro)
{
    QByteArray texto;
    texto += "To: " + to.toUtf8() + '\n';
    texto += "From: " + from.toUtf8() + '\n';
    texto += "Subject: " + assuntoCodificado(subject).toUtf8() + '\n';
    texto += "MIME-Version: 1.0\n";
    texto += "Content-Type: multipart/mixed; boundary=frontier\n\n";
    texto += "--frontier\n";
    texto += "Content-Type: text/plain; charset=UTF-8\n";
    texto += "Content-Transfer-Encoding: 8bit\n\n";
    QString corpo = body;
    // The loop at the end puts a CR before every line feed, so a CR already there would come out
    // doubled.
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto += corpo.toUtf8() + "\n\n";
    if (files.isEmpty())
        qCDebug(lcMensagens) << "Smtp: sem anexos";
    else
        qCDebug(lcMensagens) << "Smtp: anexos" << files.size();
    for (const QString &caminho : files) {
        const QFileInfo info(caminho);
        QFile arquivo(caminho);
        // A missing file fails the send as an unreadable one does: the mail
        // must not leave without it.
        if (!info.isFile() || !arquivo.open(QIODevice::ReadOnly)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível abrir o arquivo\n\n") + caminho;
            // Empty can only mean failure, since a built message has at least its headers;
            // `sendMail` relies on this.
            return QByteArray();
        }
        texto += "--frontier\n";
        texto += "Content-Type: application/octet-stream\n";
        texto += "Content-Disposition: attachment; " + parametroNome(info.fileName()).toUtf8() + ";\n";
        texto += "Content-Transfer-Encoding: base64\n\n";
        texto += base64EmLinhas(arquivo.readAll());
    }
    texto += "--frontier--\n";

    // Line feeds become CR LF; a line that begins with "." gets another.
    QByteArray saida;
    saida.reserve(texto.size() + texto.size() / 32);
    bool inicioLinha = true;
    for (const char c : qAsConst(texto)) {
        // "a\n.b\n" leaves as "a\r\n..b\r\n", and the server takes the extra dot off. A line of a
        // single "." would otherwise end the message early.
        if (inicioLinha && c == '.')
            saida += '.';
        if (c == '\n')
            saida += '\r';
        saida += c;
        inicioLinha = c == '\n';
    }
    return saida;
}

void Smtp::sendMail(const QString &from, const QString &to, const QString &subject,
                    const QString &body, const QStringList &files)
{
    // A line break would add headers or commands of the caller's text.
    if (temQuebra(from) || temQuebra(to) || temQuebra(subject)) {
        qCWarning(lcMensagens) << "Smtp: endereço ou assunto com quebra de linha";
        // This failure, like that of an unreadable file, emits `status` before `sendMail` returns,
        // so the signal must be connected beforehand.
        falhar();
        return;
    }
    QString erro;
    message = montarMensagem(from, to, subject, body, files, &erro);
    if (message.isEmpty()) {
        qCWarning(lcMensagens) << "Smtp: anexo ilegível";
        falhar(erro);
        return;
    }
    this->from = from;
    rcpt = to;
    // The server speaks first: the dialogue waits for its 220 greeting before sending anything.
    state = Init;
    qCDebug(lcMensagens) << "Smtp: conectando";
    socket->connectToHostEncrypted(host, quint16(port));
    // This first limit spans the connection, the TLS handshake and the greeting.
    limite.start(timeout);
}

void Smtp::stateChanged(QAbstractSocket::SocketState estado)
{
    qCDebug(lcMensagens) << "Smtp: stateChanged" << estado;
}

void Smtp::errorReceived(QAbstractSocket::SocketError erro)
{
    qCDebug(lcMensagens) << "Smtp: error" << erro << socket->errorString();
    conexaoPerdida();
}

void Smtp::disconnected()
{
    qCDebug(lcMensagens) << "Smtp: disconnected";
    conexaoPerdida();
}

// Before the message was accepted the send failed; after it, the dialogue is over.
void Smtp::conexaoPerdida()
{
    // One loss can arrive both as an error and as a disconnection; the flags make the second
    // harmless. After a failure neither branch runs, because `falhar` calls `encerrar` itself once
    // its box is closed.
    if (!terminado)
        falhar();
    else if (enviada)
        encerrar();
}

void Smtp::connected()
{
    qCDebug(lcMensagens) << "Smtp: connected";
}

bool Smtp::lerLinhas()
{
    // An incomplete line stays in `recebido` until the rest arrives, and the lines of an
    // unfinished reply stay in `response`.
    recebido += socket->readAll();
    while (true) {
        const int fim = recebido.indexOf('\n');
        if (fim < 0)
            return false;
        const QByteArray linha = recebido.left(fim + 1);
        recebido.remove(0, fim + 1);
        response += QString::fromUtf8(linha).remove(QLatin1Char('\r'));
        if (linhaFinal(linha))
            return true;
    }
}

void Smtp::readyRead()
{
    if (state == Close) {
        // After the message was accepted the reply to QUIT ends the object;
        // after a failure nothing received matters any more.
        socket->readAll();
        if (enviada)
            encerrar();
        return;
    }
    // One signal may bring several replies, and bytes already taken from the socket raise no new
    // signal, so the loop runs until no whole reply is left.
    while (state != Close && lerLinhas()) {
        // The last line decides: "250-a" followed by "250 b" gives "250".
        const QString ultima = response.trimmed().section(QLatin1Char('\n'), -1).trimmed();
        const QString codigo = ultima.left(3);
        qCDebug(lcMensagens) << "Smtp: resposta" << codigo << "no estado" << state;
        responder(codigo);
        // Cleared only now, because `responder` shows the reply's text when the code is
        // unexpected.
        response.clear();
    }
}

void Smtp::enviar(const QByteArray &linha)
{
    socket->write(linha + "\r\n");
    socket->flush();
    limite.start(timeout);
}

void Smtp::responder(const QString &codigo)
{
    // Each state is paired with the code that answers the previous command: in `User` the 334
    // answers AUTH LOGIN, and only then does the user name go out.
    static const QHash<int, QString> esperado = {
        {Init, QStringLiteral("220")}, {HandShake, QStringLiteral("250")},
        {Auth, QStringLiteral("250")}, {User, QStringLiteral("334")},
        {Pass, QStringLiteral("334")}, {Mail, QStringLiteral("235")},
        {Rcpt, QStringLiteral("250")}, {Data, QStringLiteral("250")},
        {Body, QStringLiteral("354")}, {Quit, QStringLiteral("250")}};
    if (codigo != esperado.value(state)) {
        qCWarning(lcMensagens) << "Smtp: resposta inesperada" << codigo << "no estado" << state;
        falhar(QStringLiteral("Resposta inesperada do servidor de e-mail:\n\n") + response.trimmed());
        return;
    }
    switch (state) {
    case Init:
        enviar("EHLO localhost");
        state = HandShake;
        break;
    case HandShake:
        // The connection is encrypted from the first byte: the greeting only
        // arrives once it is.
        enviar("EHLO localhost");
        state = Auth;
        break;
    case Auth:
        qCDebug(lcMensagens) << "Smtp: Auth";
        enviar("AUTH LOGIN");
        state = User;
        break;
    case User:
        qCDebug(lcMensagens) << "Smtp: Username";
        // AUTH LOGIN carries the user name and the password as one base64 line each; base64 hides
        // nothing, the TLS connection does.
        enviar(user.toUtf8().toBase64());
        state = Pass;
        break;
    case Pass:
        qCDebug(lcMensagens) << "Smtp: Pass";
        enviar(pass.toUtf8().toBase64());
        state = Mail;
        break;
    case Mail:
        qCDebug(lcMensagens) << "Smtp: MAIL FROM";
        enviar("MAIL FROM:<" + from.toUtf8() + '>');
        state = Rcpt;
        break;
    case Rcpt:
        qCDebug(lcMensagens) << "Smtp: RCPT TO";
        enviar("RCPT TO:<" + rcpt.toUtf8() + '>');
        state = Data;
        break;
    case Data:
        enviar("DATA");
        state = Body;
        break;
    case Body:
        // Written directly, as `montarMensagem` has already set the line ends and doubled the
        // dots. `enviar` then adds the closing CR LF "." CR LF, and the limit it starts spans the
        // upload as well as the reply.
        socket->write(message);
        enviar("\r\n.");
        state = Quit;
        break;
    case Quit:
        enviar("QUIT");
        state = Close;
        // The 250 received here means the server has taken the message, so success is reported
        // without waiting for the reply to QUIT. With both flags set before the signal, a later
        // loss or timeout only ends the object.
        enviada = true;
        terminado = true;
        qCInfo(lcMensagens) << "Smtp: mensagem enviada";
        emit status(tr("Message sent"));
        break;
    default:
        break;
    }
}

void Smtp::falhar(const QString &textoCaixa)
{
    if (terminado)
        return;
    // Set before `abort`, which can emit `disconnected` at once and come back here through
    // `conexaoPerdida`.
    terminado = true;
    state = Close;
    limite.stop();
    qCWarning(lcMensagens) << "Smtp: envio falhou";
    emit status(tr("Failed to send message"));
    socket->abort();
    // The box holds this call until the user closes it, so the status goes out before it and the
    // deletion comes after.
    if (!textoCaixa.isEmpty())
        QMessageBox::warning(nullptr, kTituloCaixa, textoCaixa);
    encerrar();
}

void Smtp::encerrar()
{
    if (apagando)
        return;
    apagando = true;
    limite.stop();
    // Deletion waits for the event loop, since this runs inside signals of the socket or the timer
    // that the object owns.
    deleteLater();
}

void Smtp::tempoEsgotado()
{
    qCDebug(lcMensagens) << "Smtp: tempo esgotado no estado" << state;
    // Once the message is accepted only the reply to QUIT can be late, and that is no failure.
    if (terminado)
        encerrar();
    else
        falhar();
}
