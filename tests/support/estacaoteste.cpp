#include "estacaoteste.h"

#include "testdatabase.h"

#include "core/relogio.h"
#include "data/configconf.h"

#include <QDir>

EstacaoTeste::EstacaoTeste(const TestDatabase &db, const QString &nomeHost)
    : m_pastaOriginal(QDir::currentPath())
{
    Estacao::definirNomeHost(nomeHost);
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

EstacaoTeste::~EstacaoTeste()
{
    QDir::setCurrent(m_pastaOriginal);
    Estacao::definirNomeHost(QString());
}
