/*
 * Sends one job at a time to a serial port and tracks its result in m_status. write hands the
 * bytes to the port's buffer and starts a 5 second timer; after that either the port's signals
 * update the status from the event loop, or aguardarEnvio blocks until the buffer is empty.
 * Messages about the outcome go to standard output. The port is only borrowed: it must already be
 * open and outlive the writer's use of it.
 */
#include "serialportwriter.h"
#include "printing/registro.h"

#include <QDebug>
#include <QDeadlineTimer>

#include <cstdio>

SerialPortWriter::SerialPortWriter(QSerialPort *serialPort, QObject *parent)
    : QObject(parent), m_serialPort(serialPort), m_standardOutput(stdout, QIODevice::ReadWrite)
{
    m_timer.setSingleShot(true);
    connect(m_serialPort, &QSerialPort::bytesWritten, this, &SerialPortWriter::handleBytesWritten);
    connect(m_serialPort, &QSerialPort::errorOccurred, this, &SerialPortWriter::handleError);
    connect(&m_timer, &QTimer::timeout, this, &SerialPortWriter::handleTimeout);
}

void SerialPortWriter::write(const QByteArray &writeData)
{
    // The job is kept because handleBytesWritten compares its size with the bytes confirmed. The
    // status and the count start again with each call, so begin a new job only after the previous
    // one has ended.
    m_writeData = writeData;
    m_status = 0;
    m_bytesWritten = 0;

    const qint64 bytesWritten = m_serialPort->write(writeData);
    if (bytesWritten == -1) {
        m_standardOutput << tr("Failed to write the data to port %1, error: %2")
                                .arg(m_serialPort->portName(), m_serialPort->errorString())
                         << Qt::endl;
        m_status = 3;
    } else if (bytesWritten != m_writeData.size()) {
        m_standardOutput << tr("Failed to write all the data to port %1, error: %2")
                                .arg(m_serialPort->portName(), m_serialPort->errorString())
                         << Qt::endl;
        m_status = 4;
    }
    qCDebug(lcImpressao) << " SerialPortWriter::write";
    m_timer.start(5000);
}

bool SerialPortWriter::aguardarEnvio(int ms)
{
    // The port emits bytesWritten only from the event loop; bytes that have left
    // its buffer were taken by the device driver, which is what it confirms.
    const QDeadlineTimer prazo(ms);
    while (m_status == 0 && m_serialPort->bytesToWrite() > 0 && !prazo.hasExpired()) {
        // Each wait receives only the time left, so all rounds together stay within `ms`: of 3000
        // ms, a first wait of 1200 leaves 1800 for the next.
        if (!m_serialPort->waitForBytesWritten(int(prazo.remainingTime())))
            break;
    }
    // Bytes left over with no error reported count as a timeout. A status already set by an error
    // is kept, and the result is false either way.
    if (m_status == 0 && m_serialPort->bytesToWrite() > 0)
        handleTimeout();
    return m_status == 0 && m_serialPort->bytesToWrite() == 0;
}

void SerialPortWriter::handleBytesWritten(qint64 bytes)
{
    // The port may confirm a job in pieces: for 300 bytes, a first signal of 200 changes nothing
    // and a second of 100 completes it and stops the timer.
    m_bytesWritten += bytes;
    if (m_bytesWritten == m_writeData.size()) {
        m_bytesWritten = 0;
        m_timer.stop();
        m_standardOutput << tr("Data successfully sent to port %1").arg(m_serialPort->portName())
                         << Qt::endl;
        m_status = 0;
    }
}

void SerialPortWriter::handleTimeout()
{
    m_status = 1;
    m_standardOutput << tr("Operation timed out for port %1, error: %2")
                            .arg(m_serialPort->portName(), m_serialPort->errorString())
                     << Qt::endl;
}

void SerialPortWriter::handleError(QSerialPort::SerialPortError error)
{
    // Only write errors change the status; other errors the port reports are ignored here.
    if (error == QSerialPort::WriteError) {
        m_status = 2;
        m_standardOutput << tr("An I/O error occurred while writing the data to port %1, error: %2")
                                .arg(m_serialPort->portName(), m_serialPort->errorString())
                         << Qt::endl;
    }
}
