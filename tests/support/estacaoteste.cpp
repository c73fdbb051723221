/*
 * Moves the whole process into a temporary folder and writes the configuration there. The current
 * folder is shared by the process, so overlapping stations must end in reverse order.
 */
#include "estacaoteste.h"

#include "testdatabase.h"

#include "core/relogio.h"

#include <QDir>

EstacaoTeste::EstacaoTeste(const TestDatabase &db, const QString &nomeHost)
    : m_pastaOriginal(QDir::currentPath()), m_hostDefinido(!nomeHost.isEmpty())
{
    if (m_hostDefinido)
        Estacao::definirNomeHost(nomeHost);
    if (!m_pasta.isValid() || !QDir::setCurrent(m_pasta.path()))
        return;
    m_ok = db.gravarConfigConf();
}

EstacaoTeste::~EstacaoTeste()
{
    // Done before the members go, since QTemporaryDir then deletes the folder.
    QDir::setCurrent(m_pastaOriginal);
    if (m_hostDefinido)
        Estacao::definirNomeHost(QString());
}
