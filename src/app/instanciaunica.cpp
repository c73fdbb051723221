#include "app/instanciaunica.h"

#include "app/registro.h"

#include <QDir>
#include <QMessageBox>
#include <QtDebug>

InstanciaUnica::InstanciaUnica(const QString &pasta)
    : m_pasta(QDir::toNativeSeparators(pasta)), m_trava(QDir(pasta).filePath(nomeArquivo()))
{
    // A running copy keeps its lock for as long as it runs, days included:
    // only a lock whose process is gone is stale.
    m_trava.setStaleLockTime(0);
}

bool InstanciaUnica::adquirir(QWidget *pai)
{
    if (m_trava.tryLock(0))
        return true;
    if (m_trava.error() != QLockFile::LockFailedError) {
        qCWarning(lcApp) << "instância única: sem arquivo de trava em" << m_pasta
                         << "erro" << int(m_trava.error());
        return true;
    }
    qint64 pid = 0;
    QString host, programa;
    m_trava.getLockInfo(&pid, &host, &programa);
    qCWarning(lcApp) << "instância única: já em execução nesta pasta, pid" << pid;
    QMessageBox::warning(pai, QStringLiteral("Programa já aberto"),
                         QStringLiteral("O programa já está aberto nesta estação (pasta %1).\n\n"
                                        "Use a janela que já está aberta: esta segunda cópia "
                                        "será fechada.")
                             .arg(m_pasta));
    return false;
}
