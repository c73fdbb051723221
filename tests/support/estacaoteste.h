#ifndef ESTACAOTESTE_H
#define ESTACAOTESTE_H

#include <QString>
#include <QTemporaryDir>

class TestDatabase;

// A station for tests that build the main window or its Login: a temporary
// working folder, made current, whose "config.conf" points at `db` as the
// server station, and, when given, the station's host name. Both are restored
// at the end.
class EstacaoTeste
{
public:
    explicit EstacaoTeste(const TestDatabase &db, const QString &nomeHost = QString());
    ~EstacaoTeste();
    EstacaoTeste(const EstacaoTeste &) = delete;
    EstacaoTeste &operator=(const EstacaoTeste &) = delete;

    bool ok() const { return m_ok; }
    QString pasta() const { return m_pasta.path(); }

private:
    QTemporaryDir m_pasta;
    QString m_pastaOriginal;
    bool m_hostDefinido = false;
    bool m_ok = false;
};

#endif
