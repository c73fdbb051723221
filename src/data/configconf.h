#ifndef CONFIGCONF_H
#define CONFIGCONF_H

#include <QString>

// The station's connection settings, "config.conf": six lines (host, port,
// user, enciphered password, database name, "SERVIDOR" or "CLIENTE").
// The file is looked up in a given folder; an empty folder means the working
// folder (the file opened by its bare name).
struct ConfigConf
{
    QString host;
    QString porta;      // as written; empty means the driver's default port
    QString usuario;
    QString senha;      // deciphered; never log it
    QString banco;
    bool servidor = false;
    // Set by ler: the file opened, holds its five first lines, a valid port
    // (or none) and a password that deciphers intact under the program's key.
    bool integro = false;

    // Port for QSqlDatabase::setPort: empty or not a number gives 0 (driver default).
    int portaNumero() const;

    static QString nomeArquivo();
    static QString caminho(const QString &pasta = QString());

    // Reads the file. Missing lines read as empty; a missing or unreadable file
    // gives every field empty (ok, when given, tells whether it opened).
    static ConfigConf ler(const QString &pasta = QString(), bool *ok = nullptr);

    // Rewrites the file, readable by its owner only, with the password
    // enciphered. False when the file could not be opened or written.
    bool gravar(const QString &pasta = QString()) const;
};

#endif
