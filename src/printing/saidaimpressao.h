#ifndef SAIDAIMPRESSAO_H
#define SAIDAIMPRESSAO_H

// The ways out of the program for a rendered print job, and the print notice
// of trigger mode 3.

#include "data/tiposimpressao.h"

#include <QByteArray>
#include <QString>

class QTcpSocket;
class QWidget;

// TipoPorta of a non-empty printer port: 2 "a.b.c.d/port", 0 a serial port
// (COMn, /dev/ttyS0), 1 a device or file (LPT1, usb001, /dev/usb/lp0), -1 unknown.
int tipoPortaImpressora(const QString &porta);

// Prints on an installed operating-system printer (A4, 96 dpi, no margins), as
// HTML or plain text. An empty name asks for a printer ("Imprimir Nota"). False
// when nothing went to a printer: none installed, the named one is not, or the
// dialog was cancelled.
bool imprimirTexto(const QString &texto, const QString &impressora, bool html,
                   QWidget *parent = nullptr);

// Sends a text over the socket to ip:porta without waiting for the connection;
// a socket still open to the same place is reused. Always true.
bool enviarTextoSocket(QTcpSocket *socket, const QString &ip, quint16 porta,
                       const QString &texto);

// In trigger mode 3 tells the station that drives the printer of `endereco`
// (its `servidores` row) that a job is waiting: "<gHostName>:print" on gSocket.
void avisarServidorImpressao(const EnderecoImpressora &endereco);

// Device-file road. Folder where files named as printer ports are written
// (PDV_PASTA_CAPTURA; empty when not set).
QString pastaCapturaImpressao();
// Opens a port for writing: an existing character device, or a regular file inside
// the capture folder (a relative port is taken from there; written at its end).
// Anything else, and any ".." part, is refused. A descriptor, or -1.
int abrirArquivoImpressora(const QString &porta);
// Writes everything and closes the descriptor; false if either failed.
bool gravarArquivoImpressora(int fd, const QByteArray &dados);
// Closes without writing; false if the close failed.
bool fecharArquivoImpressora(int fd);

#endif
