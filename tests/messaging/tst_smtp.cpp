// The mail client against the local mail server stand-in (TLS on the trusted
// test certificate) and against Debian's aiosmtpd; the quoted-printable codec.

#include "messaging/quotedprintable.h"
#include "messaging/smtp.h"
#include "support/capturalog.h"
#include "support/modaldriver.h"
#include "support/portas.h"
#include "support/servidorsmtp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sends real messages through the mail client and compares three things: the status texts it
// emits, the message boxes it opens and what the server recorded. Most slots go through enviar(),
// which creates a client, waits for it to delete itself and returns its statuses; a ModalDriver
// prepared beforehand answers the boxes. Each slot, and each data row, gets a new local server
// from init(), so commands and connection counts start from zero. Trust in the test certificate is
// set for the whole process, and a slot that changes it has to put it back. The quoted-printable
// slots need no server and call the codec directly.
const QString kUsuario = QStringLiteral("loja@exemplo.com.br");
const QString kSenha = QStringLiteral("s3nh@-do-email");
// The statuses are compared as whole lists, so a client that reported twice, or both success and
// failure, would fail the test.
const QString kEnviada = QStringLiteral("Message sent");
const QString kFalhou = QStringLiteral("Failed to send message");

// Repeatable binary content: the same arguments give the same bytes, so a test can build the
// expected value again. With seed 1 it begins 1, 38, 75. As 37 is odd, any 256 bytes in a row hold
// every byte value once, zero and line breaks included.
QByteArray bytes(int n, int semente)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char((i * 37 + semente) & 0xff);
    return b;
}

} // namespace

class TstSmtp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void dialogo_data();
    void dialogo();
    void dadosDaMensagem();
    void mensagemMontada_data();
    void mensagemMontada();
    void senhaRecusada();
    void semResposta_data();
    void semResposta();
    void anexoIlegivel_data();
    void anexoIlegivel();
    void quebraDeLinha_data();
    void quebraDeLinha();
    void segredosForaDoLog();
    void servidorReal();

    void quotedPrintableCodifica_data();
    void quotedPrintableCodifica();
    void quotedPrintableDecodifica_data();
    void quotedPrintableDecodifica();

private:
    // Creates the client for the stand-in, sends and waits until it is gone.
    QStringList enviar(quint16 porta, const QString &assunto, const QString &corpo,
                       const QStringList &arquivos, const QString &de = QStringLiteral("a@x"),
                       const QString &para = QStringLiteral("b@y"), int limite = 10000,
                       const QString &senha = kSenha);
    // Writes a file below m_pasta, creating its subfolders, and returns its full path, or an empty
    // string if it could not be opened or fully written.
    QString arquivo(const QString &nome, const QByteArray &conteudo);

    QSslConfiguration m_semTeste;   // the platform's trust, without the test certificate
    // One folder for all the slots; a file written again under the same name replaces the earlier
    // one.
    QTemporaryDir m_pasta;
    std::unique_ptr<ServidorSmtp> m_servidor;
};

void TstSmtp::initTestCase()
{
    // Must be read before the next line, which adds the test certificate to what is trusted;
    // semResposta uses this copy to take that trust away.
    m_semTeste = QSslConfiguration::defaultConfiguration();
    ServidorSmtp::confiarCertificado();
    QVERIFY(m_pasta.isValid());
}

void TstSmtp::init()
{
    // Replaces the server of the slot before, with its recorded commands, data and prepared
    // replies.
    m_servidor = std::make_unique<ServidorSmtp>();
    QVERIFY(m_servidor->ok());
}

QStringList TstSmtp::enviar(quint16 porta, const QString &assunto, const QString &corpo,
                            const QStringList &arquivos, const QString &de, const QString &para,
                            int limite, const QString &senha)
{
    // Never deleted here: the client has to delete itself when it ends, and the QPointer turning
    // null is how that is seen.
    auto *smtp = new Smtp(kUsuario, senha, QStringLiteral("127.0.0.1"), porta, limite);
    QPointer<Smtp> vivo(smtp);
    // Connected before sendMail, so that a status emitted during the call itself is caught as
    // well.
    QSignalSpy status(smtp, &Smtp::status);
    smtp->sendMail(de, para, assunto, corpo, arquivos);
    // Gone once the dialogue is over, however it ended.
    if (!QTest::qWaitFor([&] { return vivo.isNull(); }, limite + 10000))
        return {QStringLiteral("o cliente não terminou")};
    // The spy holds its own copies of the signal arguments, so they can be read after the client
    // is gone.
    QStringList textos;
    for (const QList<QVariant> &s : qAsConst(status))
        textos << s.value(0).toString();
    return textos;
}

QString TstSmtp::arquivo(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = m_pasta.filePath(nome);
    // QFile does not create folders, and names such as "pasta/cupons.bin" need one.
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        return QString();
    return caminho;
}

void TstSmtp::dialogo_data()
{
    QTest::addColumn<bool>("dividir");
    QTest::newRow("respostas inteiras") << false;
    QTest::newRow("respostas em duas partes") << true;
}

// Multi-line replies, whole or in two writes: the client answers each only
// once its final line came.
void TstSmtp::dialogo()
{
    QFETCH(bool, dividir);
    m_servidor->setDividir(dividir);
    const QStringList status = enviar(m_servidor->porta(), QStringLiteral("Cupons"),
                                      QStringLiteral("Segue."), {});
    QCOMPARE(status, QStringList{kEnviada});
    // The whole dialogue in order. User and password go as two separate base64 lines after AUTH
    // LOGIN, and QUIT comes only after the message data.
    QCOMPARE(m_servidor->comandos(),
             (QStringList{"EHLO localhost", "EHLO localhost", "AUTH LOGIN",
                          QString::fromLatin1(kUsuario.toUtf8().toBase64()),
                          QString::fromLatin1(kSenha.toUtf8().toBase64()), "MAIL FROM:<a@x>",
                          "RCPT TO:<b@y>", "DATA", "QUIT"}));
    // A line holding a single dot is what ends the data in SMTP.
    QVERIFY(m_servidor->dados().endsWith("\r\n.\r\n"));
    QCOMPARE(m_servidor->adiantados(), 0);
}

// Compares the bytes the server received with the expected message: headers, body text and two
// attachments, one of which has quotes in its name.
void TstSmtp::dadosDaMensagem()
{
    const QString a = arquivo(QStringLiteral("pasta/cupons.bin"), bytes(57, 1));
    const QString b = arquivo(QStringLiteral("outra/notas \"v2\".zip"), bytes(100, 2));
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    const QStringList status = enviar(m_servidor->porta(), QStringLiteral("Cupons de março"),
                                      QStringLiteral("Linha 1\n.\n.oculta\nfim"), {a, b});
    QCOMPARE(status, QStringList{kEnviada});
    const QByteArray dados = m_servidor->dados();
    // The accented subject goes as a base64 UTF-8 encoded word. In the body each \n becomes CR LF,
    // and a line that begins with a dot gets a second one: "." is sent as ".." and ".oculta" as
    // "..oculta". Without that, the lone dot would end the message early.
    const QByteArray inicio =
        "To: b@y\r\nFrom: a@x\r\nSubject: =?UTF-8?B?" + QByteArray("Cupons de março").toBase64()
        + "?=\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=frontier\r\n\r\n"
          "--frontier\r\nContent-Type: text/plain; charset=UTF-8\r\n"
          "Content-Transfer-Encoding: 8bit\r\n\r\nLinha 1\r\n..\r\n..oculta\r\nfim\r\n\r\n";
    QVERIFY2(dados.startsWith(inicio), dados.left(400).constData());
    // 57 bytes make 57 / 3 * 4 = 76 base64 characters, exactly one full line, so this catches an
    // extra empty line at the limit. Only the file name is sent, without its folder.
    const QByteArray anexoA =
        "--frontier\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"cupons.bin\";\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" + bytes(57, 1).toBase64() + "\r\n";
    QCOMPARE(bytes(57, 1).toBase64().size(), 76);
    QVERIFY2(dados.contains(anexoA), dados.constData());
    const QByteArray b64 = bytes(100, 2).toBase64();
    // 100 bytes make 136 characters, cut into lines of 76 and 60. The quotes in the file name are
    // escaped with a backslash so that they do not end the quoted value.
    const QByteArray anexoB =
        "Content-Disposition: attachment; filename=\"notas \\\"v2\\\".zip\";\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" + b64.left(76) + "\r\n" + b64.mid(76) + "\r\n";
    QCOMPARE(b64.mid(76).size(), 60);
    QVERIFY2(dados.contains(anexoB), dados.constData());
    QVERIFY(dados.endsWith("--frontier--\r\n\r\n.\r\n"));
}

void TstSmtp::mensagemMontada_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<int>("anexos");
    QTest::newRow("sem anexos") << QStringList{} << 0;
    QTest::newRow("mesmo nome em duas pastas") << QStringList{"a/x.txt", "b/x.txt"} << 2;
}

// Checks the assembled message alone, without sending it.
void TstSmtp::mensagemMontada()
{
    QFETCH(QStringList, nomes);
    QFETCH(int, anexos);
    QStringList caminhos;
    for (const QString &n : nomes)
        caminhos << arquivo(n, n.toUtf8());
    const QByteArray m = Smtp::montarMensagem(QStringLiteral("a@x"), QStringLiteral("b@y"),
                                              QStringLiteral("s"), QStringLiteral("corpo"), caminhos);
    // One boundary for the body and one for each attachment. The closing boundary is not counted,
    // as it has two more hyphens before its line end.
    QCOMPARE(m.count("\r\n--frontier\r\n"), 1 + anexos);
    // Both paths end in x.txt, and both attachments must be kept under that same name.
    QCOMPARE(m.count("filename=\"x.txt\""), anexos);
    QVERIFY(m.endsWith("\r\n--frontier--\r\n"));
    if (anexos == 0)
        QVERIFY(m.endsWith("\r\n\r\ncorpo\r\n\r\n--frontier--\r\n"));
}

void TstSmtp::senhaRecusada()
{
    // Replaces the server's answer to the password; the rest of the dialogue stays as usual.
    m_servidor->responder(ServidorSmtp::Senha, "535 5.7.8 Authentication credentials invalid\r\n");
    ModalDriver driver;
    // The box is modal and opens while enviar() waits, so its answer must be ready before the
    // call.
    driver.responder(QMessageBox::Ok);
    const QStringList status = enviar(m_servidor->porta(), QStringLiteral("s"), QStringLiteral("c"), {});
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Envio de e-mail"});
    // The box shows the server's reply without its line end.
    QCOMPARE(driver.textos(),
             QStringList{"Resposta inesperada do servidor de e-mail:\n\n"
                         "535 5.7.8 Authentication credentials invalid"});
    QCOMPARE(status, QStringList{kFalhou});
    // After the refusal the client must not go on to the message.
    for (const QString &c : m_servidor->comandos())
        QVERIFY2(!c.startsWith(QLatin1String("MAIL FROM")), qPrintable(c));
}

void TstSmtp::semResposta_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("ninguém escuta") << 0;
    QTest::newRow("servidor que não saúda") << 1;
    QTest::newRow("certificado sem confiança") << 2;
}

// Each fails within the time limit, once, without a box, and the object goes.
void TstSmtp::semResposta()
{
    QFETCH(int, caso);
    quint16 porta = m_servidor->porta();
    // Used only by the first case, as a port where no one listens.
    PortaFechada fechada;
    if (caso == 0) {
        QVERIFY(fechada.ok());
        porta = fechada.porta();
    } else if (caso == 1) {
        m_servidor->setSaudar(false);
    } else {
        // Back to the platform's trust, under which the test certificate is not accepted. Set
        // before enviar() creates the client.
        QSslConfiguration::setDefaultConfiguration(m_semTeste);
    }
    ModalDriver driver;
    QElapsedTimer relogio;
    relogio.start();
    const QStringList status = enviar(porta, QStringLiteral("s"), QStringLiteral("c"), {},
                                      QStringLiteral("a@x"), QStringLiteral("b@y"), 1500);
    const qint64 levou = relogio.elapsed();
    // Restored before the first check: a failed QCOMPARE leaves the function at once, and the
    // slots after it would then run without the trust they need.
    ServidorSmtp::confiarCertificado();
    QCOMPARE(status, QStringList{kFalhou});
    // The client gets 1500 ms, and 5 more seconds are allowed for a slow machine. That is still
    // below the 11.5 seconds enviar() would wait.
    QVERIFY2(levou < 1500 + 5000, qPrintable(QString::number(levou)));
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    // Not even EHLO may arrive: with an untrusted certificate the client has to stop before its
    // first command.
    QVERIFY(m_servidor->comandos().isEmpty());
}

void TstSmtp::anexoIlegivel_data()
{
    QTest::addColumn<bool>("pasta");
    QTest::newRow("arquivo que não existe") << false;
    QTest::newRow("pasta no lugar do arquivo") << true;
}

void TstSmtp::anexoIlegivel()
{
    QFETCH(bool, pasta);
    const QString bom = arquivo(QStringLiteral("bom.txt"), "ok");
    // The folder exists but cannot be opened as a file, so it must fail just like the missing
    // path.
    const QString ruim = pasta ? m_pasta.path() : m_pasta.filePath(QStringLiteral("falta.zip"));
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    // One good file and one bad: the message must not go with only the good one.
    const QStringList status =
        enviar(m_servidor->porta(), QStringLiteral("s"), QStringLiteral("c"), {bom, ruim});
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(driver.titulos(), QStringList{"Envio de e-mail"});
    QCOMPARE(driver.textos(), QStringList{QStringLiteral("Não foi possível abrir o arquivo\n\n") + ruim});
    QCOMPARE(status, QStringList{kFalhou});
    // No connection at all, so the attachments have to be read before the client connects.
    QCOMPARE(m_servidor->conexoes(), 0);
}

// A line break in the subject would begin a new header line, and one in an address would end the
// SMTP command and begin another. The last row has a lone \n at the end, so it is not only CR LF
// that must be refused.
void TstSmtp::quebraDeLinha_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("assunto");
    QTest::newRow("assunto") << "a@x" << "b@y" << "Cupons\r\nBcc: c@z";
    QTest::newRow("remetente") << "a@x>\r\nRCPT TO:<c@z" << "b@y" << "s";
    QTest::newRow("destinatário") << "a@x" << "b@y\n" << "s";
}

void TstSmtp::quebraDeLinha()
{
    QFETCH(QString, de);
    QFETCH(QString, para);
    QFETCH(QString, assunto);
    ModalDriver driver;
    const QStringList status =
        enviar(m_servidor->porta(), assunto, QStringLiteral("c"), {}, de, para);
    // Refused without a box and before any connection, unlike the unreadable attachment, which
    // tells the user.
    QCOMPARE(status, QStringList{kFalhou});
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QCOMPARE(m_servidor->conexoes(), 0);
}

void TstSmtp::segredosForaDoLog()
{
    // Turns on the debug messages of the pdv categories, so that the most detailed log is the one
    // searched.
    QLoggingCategory::setFilterRules(QStringLiteral("pdv.*.debug=true"));
    CapturaLog log;
    const QStringList status = enviar(m_servidor->porta(), QStringLiteral("s"), QStringLiteral("c"), {},
                                      QStringLiteral("remetente@loja"), QStringLiteral("contador@escritorio"));
    // Reset before the checks, since a failed one would leave the function with the filter still
    // on.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(status, QStringList{kEnviada});
    // Without this an empty log would pass the loop below with nothing compared.
    QVERIFY(!log.mensagens().isEmpty());
    // The login sends user and password in base64, which is easily turned back, so both forms are
    // looked for.
    const QStringList segredos = {kSenha, kUsuario, QString::fromLatin1(kSenha.toUtf8().toBase64()),
                                  QString::fromLatin1(kUsuario.toUtf8().toBase64()),
                                  QStringLiteral("remetente@loja"), QStringLiteral("contador@escritorio")};
    for (const QString &m : log.mensagens())
        for (const QString &s : segredos)
            QVERIFY2(!m.contains(s), qPrintable(m));
}

// Debian's aiosmtpd stores the message; Python's e-mail parser reads it back.
void TstSmtp::servidorReal()
{
    ServidorAiosmtpd real(kUsuario, kSenha);
    QVERIFY2(real.ok(), qPrintable(real.erro()));
    // Long enough to hold every byte value and to fill many base64 lines.
    const QByteArray zip = bytes(5000, 7);
    const QString a = arquivo(QStringLiteral("real/cupons_032026.zip"), zip);
    const QString b = arquivo(QStringLiteral("real/relação março.txt"), "linha\r\n.\r\nfim");
    const QStringList status = enviar(real.porta(), QStringLiteral("Cupons de março"),
                                      QStringLiteral("Segue o arquivo do mês.\n.\nAtenciosamente"), {a, b},
                                      QStringLiteral("loja@exemplo.com.br"),
                                      QStringLiteral("contador@exemplo.com.br"));
    QCOMPARE(status, QStringList{kEnviada});
    QCOMPARE(real.mensagens(), 1);
    const QJsonObject envelope = real.envelope(1);
    QCOMPARE(envelope.value(QStringLiteral("de")).toString(), QStringLiteral("loja@exemplo.com.br"));
    QCOMPARE(envelope.value(QStringLiteral("para")).toArray(),
             QJsonArray{QStringLiteral("contador@exemplo.com.br")});
    QString erro;
    const QJsonObject lida = real.ler(1, &erro);
    QVERIFY2(!lida.isEmpty(), qPrintable(erro));
    QCOMPARE(lida.value(QStringLiteral("assunto")).toString(), QStringLiteral("Cupons de março"));
    // The message adds line breaks after the body, and mail lines end in CR LF, so both are evened
    // out before comparing. The lone dot in the middle must arrive as a single dot again.
    QCOMPARE(lida.value(QStringLiteral("texto")).toString().trimmed().replace(QStringLiteral("\r\n"),
                                                                           QStringLiteral("\n")),
             QStringLiteral("Segue o arquivo do mês.\n.\nAtenciosamente"));
    const QJsonArray anexos = lida.value(QStringLiteral("anexos")).toArray();
    QCOMPARE(anexos.size(), 2);
    QCOMPARE(anexos.at(0)[QStringLiteral("nome")].toString(), QStringLiteral("cupons_032026.zip"));
    QCOMPARE(QByteArray::fromBase64(anexos.at(0)[QStringLiteral("conteudo")].toString().toLatin1()), zip);
    QCOMPARE(anexos.at(1)[QStringLiteral("nome")].toString(), QStringLiteral("relação março.txt"));
    // The attachment keeps its CR LF and its lone dot byte for byte, as it travels in base64.
    QCOMPARE(QByteArray::fromBase64(anexos.at(1)[QStringLiteral("conteudo")].toString().toLatin1()),
             QByteArray("linha\r\n.\r\nfim"));

    // A wrong password: refused there, the failed status here.
    ModalDriver driver;
    driver.responder(QMessageBox::Ok);
    const QStringList recusado = enviar(real.porta(), QStringLiteral("s"), QStringLiteral("c"), {},
                                        QStringLiteral("a@x"), QStringLiteral("b@y"), 10000,
                                        QStringLiteral("errada"));
    QCOMPARE(recusado, QStringList{kFalhou});
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Only the reply code is looked for, as the rest of the wording is the server's own. value(0)
    // gives an empty string, not a crash, if no box came.
    QVERIFY2(driver.textos().value(0).contains(QStringLiteral("535")), qPrintable(driver.relatorio()));
    // Still the one message from before: the refused attempt stored nothing.
    QCOMPARE(real.mensagens(), 1);
}

// Tabs and line breaks are encoded too, and an accented letter becomes one group for each UTF-8
// byte. A space at the end stays as it is, and 200 characters stay on one line with no soft break.
void TstSmtp::quotedPrintableCodifica_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("codificado");
    QTest::newRow("igual") << "a=b" << QByteArray("a=3Db");
    QTest::newRow("tabulação") << "\t" << QByteArray("=09");
    QTest::newRow("CR LF") << "\r\n" << QByteArray("=0D=0A");
    QTest::newRow("acento") << "é" << QByteArray("=C3=A9");
    QTest::newRow("espaço no fim") << "a " << QByteArray("a ");
    QTest::newRow("vazio") << "" << QByteArray("");
    const QString longa(200, QLatin1Char('x'));
    QTest::newRow("linha longa") << longa << longa.toLatin1();
}

void TstSmtp::quotedPrintableCodifica()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, codificado);
    QCOMPARE(QuotedPrintable::encode(texto), codificado);
}

// Hex digits count in either case. An "=" not followed by two of them is left as text, which is
// why a soft break ("=\r\n") also stays. A decoded zero byte ends the result: "ab=00cd" gives
// "ab".
void TstSmtp::quotedPrintableDecodifica_data()
{
    QTest::addColumn<QByteArray>("codificado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("=3D") << QByteArray("=3D") << "=";
    QTest::newRow("=3d") << QByteArray("=3d") << "=";
    QTest::newRow("acento") << QByteArray("caf=C3=A9") << "café";
    QTest::newRow("não hexadecimal") << QByteArray("=G1") << "=G1";
    QTest::newRow("quebra suave mantida") << QByteArray("a=\r\nb") << "a=\r\nb";
    QTest::newRow("= no fim") << QByteArray("ab=") << "ab=";
    QTest::newRow("= penúltimo") << QByteArray("ab=4") << "ab=4";
    QTest::newRow("=00 termina") << QByteArray("ab=00cd") << "ab";
}

void TstSmtp::quotedPrintableDecodifica()
{
    QFETCH(QByteArray, codificado);
    QFETCH(QString, texto);
    QCOMPARE(QuotedPrintable::decode(codificado), texto);
    // Null input must give a null string, not merely an empty one; QCOMPARE against an empty
    // string would not tell the two apart.
    QVERIFY(QuotedPrintable::decode(QByteArray()).isNull());
}

QTEST_MAIN(TstSmtp)
#include "tst_smtp.moc"
