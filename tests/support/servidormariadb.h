#ifndef SERVIDORMARIADB_H
#define SERVIDORMARIADB_H

#include "data/conexao.h"
#include "portas.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A MariaDB server of the test's own (data folder in a temporary folder, its
// own port and socket), for tests that stop and start the server under a
// running station. The port stays reserved while the object lives, so while
// the server is stopped the station is refused rather than reaching another
// program. It holds one database with an account of its own; the
// server is stopped and its folder removed when the object goes away.
class ServidorMariaDB
{
public:
    ServidorMariaDB();
    ~ServidorMariaDB();
    ServidorMariaDB(const ServidorMariaDB &) = delete;
    ServidorMariaDB &operator=(const ServidorMariaDB &) = delete;

    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }

    // Starts the server on its folder and port; waits until it answers.
    bool iniciar();
    // Stops it and waits for the process to end.
    bool parar();
    // The server's process, for a test that stalls it (SIGSTOP) as a hung disk would.
    qint64 pid() const { return m_processo.processId(); }

    // The station's settings for the database of this server.
    ParametrosConexao parametros() const;
    // Runs SQL as the server's root, through its socket.
    bool sql(const QString &comandos);
    // Copies a database of another server (tables, rows and triggers) into
    // this one's database.
    bool copiar(const ParametrosConexao &origem);

private:
    bool executar(const QString &programa, const QStringList &args, const QByteArray &entrada,
                  int limiteMs);

    QTemporaryDir m_pasta;
    QProcess m_processo;
    PortaReservada m_reserva;
    int m_porta = 0;
    QString m_erro;
};

#endif
