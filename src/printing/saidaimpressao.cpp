/*
 * Carries finished print output out of the program: to an operating-system printer, to a device or
 * capture file, or as a short notice to another station over TCP. tipoPortaImpressora sorts a port
 * name into network, serial or file. For files, abrirArquivoImpressora yields a descriptor that
 * must go to exactly one of gravarArquivoImpressora or fecharArquivoImpressora, since both close
 * it. Notices share the global gSocket, and gSocketOk records how the last one stands: set when it
 * is sent or there is no usable address, and cleared by the answer on a socket created here.
 */
#include "saidaimpressao.h"
#include "printing/registro.h"

#include "printing/impressorassistema.h"

#include "core/globais.h"
#include "core/sistema.h"
#include "data/queryutility_impressao.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

int tipoPortaImpressora(const QString &porta)
{
    const QString texto = porta.toLower();
    // Three dots are enough for a network port: "a.b.c.d/9100" splits into "a", "b", "c" and
    // "d/9100". This test comes before the slash test, which would otherwise see two parts and
    // report a serial port.
    if (texto.split(QLatin1Char('.')).size() == 4)
        return TipoPorta::Rede;
    const QStringList partes = texto.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    qCDebug(lcImpressao) << partes;
    if (partes.size() < 2) {
        if (portaSerial(texto))
            return TipoPorta::Serial;
        const QString inicio = texto.left(3);
        if (inicio == QLatin1String("usb") || inicio == QLatin1String("lpt"))
            return TipoPorta::Arquivo;
        return TipoPorta::Desconhecida;
    }
    // Empty parts are kept, so an absolute path starts with one: "/dev/usb/lp0" gives "", "dev",
    // "usb", "lp0", and index 2 is "usb". "/dev/ttyS0" has "ttys0" there and counts as serial, as
    // does a text with just one slash.
    return partes.size() > 2 && partes.at(2) == QLatin1String("usb") ? TipoPorta::Arquivo
                                                                       : TipoPorta::Serial;
}

bool imprimirTexto(const QString &texto, const QString &impressora, bool html, QWidget *parent)
{
    const QStringList instaladas = nomesImpressorasSistema();
    if (instaladas.isEmpty())
        return false;
    const ImpressorasSistema &sistema = impressorasSistema();
    // When the system table supplies its own print function, it replaces the whole QPrinter path
    // below. An empty name then goes to its chooser; having no chooser, or getting no choice, ends
    // the call with false.
    if (sistema.imprimir) {
        QString nome = impressora;
        if (nome.isEmpty()) {
            const std::optional<QString> escolhida =
                sistema.escolher ? sistema.escolher(parent) : std::nullopt;
            if (!escolhida)
                return false;
            nome = *escolhida;
        } else if (!instaladas.contains(nome)) {
            return false;
        }
        return sistema.imprimir(texto, nome, html);
    }

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setFullPage(true);
    printer.setResolution(96);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The sheet is used edge to edge with no printer margin, so the document margin set below is
    // the only one.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    if (impressora.isEmpty()) {
        QPrintDialog dialogo(&printer, parent);
        dialogo.setWindowTitle(QStringLiteral("Imprimir Nota"));
        if (dialogo.exec() != QDialog::Accepted)
            return false;
    } else {
        if (!instaladas.contains(impressora)) {
            qCWarning(lcImpressao) << "impressora do sistema nao instalada" << impressora;
            return false;
        }
        printer.setPrinterName(impressora);
    }

    QTextDocument documento;
    // Giving the document the sheet's size in pixels makes it break pages to fit. A4 at 96 dpi is
    // about 794 by 1123 pixels (210 / 25.4 * 96 and 297 / 25.4 * 96).
    documento.setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    documento.setDocumentMargin(14.173228346456694);   // 5 mm in points
    if (html)
        documento.setHtml(texto);
    else
        documento.setPlainText(texto);
    documento.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

bool enviarTextoSocket(QTcpSocket *socket, const QString &ip, quint16 porta, const QString &texto)
{
    // peerName() is the name given to connectToHost, so comparing it with `ip` tells whether the
    // open or pending connection already leads to the right station.
    if (socket->state() != QAbstractSocket::UnconnectedState
        && (socket->peerName() != ip || socket->peerPort() != porta)) {
        // An earlier notice to another station gets a short chance to leave first.
        if (socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(1000);
        // Drops the old connection at once, along with anything still unsent. The socket is then
        // unconnected, which lets the next test open the new connection.
        socket->abort();
    }
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->connectToHost(ip, porta, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    QTextStream saida(socket);
    // The text only enters the socket's write buffer here, which works while the connection is
    // still being made.
    saida << texto;
    saida.flush();
    // Flushing a socket that is still connecting makes it fail; the bytes leave
    // on their own once the connection is up.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->flush();
    return true;
}

namespace {

// The main window creates gSocket and handles the answer itself; a station
// without it gets a socket here that does the same.
QTcpSocket *socketAviso()
{
    // Created once and owned by the application object. Any answer, whatever it says, clears
    // gSocketOk and closes the connection, so the next notice connects afresh.
    if (!gSocket) {
        gSocket = new QTcpSocket(QCoreApplication::instance());
        QObject::connect(gSocket, &QTcpSocket::readyRead, gSocket, [] {
            gSocket->readAll();
            gSocketOk = false;
            gSocket->close();
        });
    }
    return gSocket;
}

} // namespace

void avisarServidorImpressao(const EnderecoImpressora &endereco)
{
    if (gModoSpooler != ModoSpooler::Servidor)
        return;
    const int idImpressora = QueryUtility::LerIdImpressoraNome(endereco);
    if (idImpressora == 0)
        return;
    const QString aviso = QStringLiteral("%1:%2").arg(gHostName, QStringLiteral("print"));
    int porta = 0;
    const QString ip = QueryUtility::LerServidorImpressora(idImpressora, aviso, porta);
    // With no address, or a port outside 1 to 65535, nothing is sent and gSocketOk is set just as
    // after a sent notice.
    if (ip.isEmpty() || porta <= 0 || porta > 65535) {
        gSocketOk = true;
        return;
    }
    gSocketOk = enviarTextoSocket(socketAviso(), ip, static_cast<quint16>(porta), aviso);
}

QString pastaCapturaImpressao()
{
    return qEnvironmentVariable("PDV_PASTA_CAPTURA");
}

namespace {

const int kPrazoDispositivoMs = 5000;

// The added slash keeps sibling folders out: with folder "/x/cap", "/x/cap/a" is inside but
// "/x/capture" is not.
bool dentroDaPasta(const QString &caminho, const QString &pasta)
{
    return caminho == pasta || caminho.startsWith(pasta + QLatin1Char('/'));
}

// Opens a regular file in the capture folder, creating it if needed, or returns -1. With the
// folder "/x/cap", port "usb001" becomes "/x/cap/usb001"; an absolute port must already point into
// the folder.
int abrirArquivoCaptura(const QString &porta)
{
    const QString pasta = pastaCapturaImpressao();
    if (pasta.isEmpty())
        return -1;
    const QString pastaReal = QFileInfo(pasta).canonicalFilePath();
    if (pastaReal.isEmpty() || !QFileInfo(pastaReal).isDir())
        return -1;
    const QFileInfo alvo(QDir::isAbsolutePath(porta) ? porta : pasta + QLatin1Char('/') + porta);
    // Only the parent is resolved through links, since the file itself may not exist yet. A parent
    // that does not exist resolves to an empty path and is refused, so subfolders are not created
    // here.
    const QString paiReal = QFileInfo(alvo.absolutePath()).canonicalFilePath();
    if (paiReal.isEmpty() || !dentroDaPasta(paiReal, pastaReal) || alvo.fileName().isEmpty())
        return -1;
    const QByteArray caminho = QFile::encodeName(paiReal + QLatin1Char('/') + alvo.fileName());
    // O_NOFOLLOW: a link placed in the folder cannot lead the bytes elsewhere.
    const int fd = ::open(caminho.constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat estado;
    // Checked on the open descriptor, so the answer is about the very file that will be written; a
    // device or pipe of that name is closed again.
    if (::fstat(fd, &estado) != 0 || !S_ISREG(estado.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int abrirArquivoImpressora(const QString &porta)
{
    // Refuses a ".." path component before any path is looked at; a name that merely contains two
    // dots, such as "a..b", passes.
    if (porta.isEmpty() || porta.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return -1;
    if (QDir::isAbsolutePath(porta)) {
        struct stat estado;
        const QByteArray caminho = QFile::encodeName(porta);
        if (::stat(caminho.constData(), &estado) == 0 && S_ISCHR(estado.st_mode)) {
            // O_NONBLOCK makes a busy device answer EAGAIN instead of holding the program, which
            // is what the timed wait in gravarArquivoImpressora depends on. O_NOCTTY keeps a
            // terminal device from becoming the controlling terminal.
            const int fd = ::open(caminho.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0)
                return -1;
            // The path could name something else by the time it is opened after stat, so the type
            // is checked again on the descriptor.
            if (::fstat(fd, &estado) != 0 || !S_ISCHR(estado.st_mode)) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
    }
    // Reached by relative ports and by absolute paths that are not a character device; these are
    // accepted only as files of the capture folder.
    return abrirArquivoCaptura(porta);
}

bool gravarArquivoImpressora(int fd, const QByteArray &dados)
{
    // One deadline for the whole job, consulted only when the device takes no bytes. If earlier
    // waits used 3 of the 5 seconds, the next one gets at most 2.
    const QDeadlineTimer prazo(kPrazoDispositivoMs);
    bool ok = true;
    const char *ponteiro = dados.constData();
    qint64 resta = dados.size();
    while (ok && resta > 0) {
        const ssize_t escritos = ::write(fd, ponteiro, size_t(resta));
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A device that takes no bytes for this long is off or stuck.
            struct pollfd espera = {fd, POLLOUT, 0};
            const int restante = int(prazo.remainingTime());
            if (restante > 0 && ::poll(&espera, 1, restante) > 0)
                continue;
            ok = false;
            break;
        }
        if (escritos <= 0) {
            ok = false;
            break;
        }
        // A write may take only part of the data: if 400 of 1000 bytes went, the next round starts
        // at byte 400 with 600 left.
        ponteiro += escritos;
        resta -= escritos;
    }
    // The close stands first so that it also runs after a failed write; with the operands swapped,
    // && would skip it and leak the descriptor.
    return fecharArquivoImpressora(fd) && ok;
}

bool fecharArquivoImpressora(int fd)
{
    return ::close(fd) == 0;
}
