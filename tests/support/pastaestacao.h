#ifndef PASTAESTACAO_H
#define PASTAESTACAO_H

#include <QString>
#include <QTemporaryDir>

class TestDatabase;

// A temporary working folder whose "config.conf" points at the test database,
// as the folder of a station that logs into it (the Login, and so the main
// window, read it). The previous working folder comes back at the end.
class PastaEstacao
{
public:
    explicit PastaEstacao(const TestDatabase &db);
    ~PastaEstacao();
    PastaEstacao(const PastaEstacao &) = delete;
    PastaEstacao &operator=(const PastaEstacao &) = delete;

    bool ok() const { return m_ok; }
    QString caminho() const { return m_pasta.path(); }

private:
    QTemporaryDir m_pasta;
    QString m_anterior;
    bool m_ok = false;
};

#endif
