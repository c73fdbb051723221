/*
 * Enters a temporary folder, then saves the test database's connection settings with gravar();
 * m_ok stays false if either step fails.
 */
#include "pastaestacao.h"
#include "testdatabase.h"

#include "data/configconf.h"

#include <QDir>

PastaEstacao::PastaEstacao(const TestDatabase &db) : m_anterior(QDir::currentPath())
{
    if (!m_pasta.isValid() || !QDir::setCurrent(m_pasta.path()))
        return;
    ConfigConf conf;
    conf.host = TestDatabase::host();
    conf.porta = QString::number(TestDatabase::porta());
    conf.usuario = TestDatabase::usuario();
    conf.senha = TestDatabase::senha();
    conf.banco = db.nome();
    conf.servidor = true;
    m_ok = conf.gravar();
}

PastaEstacao::~PastaEstacao()
{
    // Runs before the members are destroyed, so the process has left the folder when QTemporaryDir
    // removes it.
    QDir::setCurrent(m_anterior);
}
