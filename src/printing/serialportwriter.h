#ifndef SERIALPORTWRITER_H
#define SERIALPORTWRITER_H

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTextStream>
#include <QTimer>

// Writes one job's bytes to an open serial port and keeps a result code:
// 0 written (or confirmed), 1 timed out, 2 write error, 3 refused, 4 short write.
class SerialPortWriter : public QObject
{
    Q_OBJECT

public:
    explicit SerialPortWriter(QSerialPort *serialPort, QObject *parent = nullptr);

    void write(const QByteArray &writeData);
    int status() const { return m_status; }
    // Waits at most `ms` for the port to hand every byte of the last write to
    // the device; false (status 1 on a timeout) when it did not.
    bool aguardarEnvio(int ms);

public slots:
    void handleBytesWritten(qint64 bytes);
    void handleTimeout();
    void handleError(QSerialPort::SerialPortError error);

private:
    QSerialPort *m_serialPort = nullptr;
    QByteArray m_writeData;
    QTextStream m_standardOutput;
    qint64 m_bytesWritten = 0;
    QTimer m_timer;
    int m_status = 0;
};

#endif
