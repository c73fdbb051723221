#include "app/instanciaunica.h"

#include "app/registro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QtDebug>

InstanciaUnica::InstanciaUnica(const QString &pasta)
    : m_pasta(QDir::toNativeSeparators(pasta)),
      m_arquivo(QDir(pasta).filePath(nomeArquivo())),
      m_trava(m_arquivo)
{
    // A running copy keeps its lock for as long as it runs, days included:
    // only a lock whose process is gone is stale.
    m_trava.setStaleLockTime(0);
}

bool InstanciaUnica::adquirir(QWidget *pai)
{
    // A copy that ends normally removes its lock file; one found here and
    // still taken is the lock of a copy that is gone.
    const bool deixada = QFileInfo::exists(m_arquivo);
    if (m_trava.tryLock(0)) {
        m_tomada = deixada;
        if (m_tomada)
            qCWarning(lcApp) << "instância única: a cópia anterior não terminou normalmente;"
                                " trava retomada em" << m_pasta;
        return true;
    }
    if (m_trava.error() != QLockFile::LockFailedError) {
        qCWarning(lcApp) << "instância única: sem arquivo de trava em" << m_pasta
                         << "erro" << int(m_trava.error());
        return true;
    }
    qint64 pid = 0;
    QString host, programa;
    // A running copy writes who it is just after it creates the file: one
    // that cannot be read was cut short by a power cut at a copy's start,
    // unless it is new (another copy starting this very moment).
    const QDateTime criada = QFileInfo(m_arquivo).lastModified();
    const bool nova = criada.isValid()
                      && qAbs(criada.secsTo(QDateTime::currentDateTime())) < kTravaNovaS;
    if (!m_trava.getLockInfo(&pid, &host, &programa) && !nova && QFile::remove(m_arquivo)
        && m_trava.tryLock(0)) {
        m_tomada = true;
        qCWarning(lcApp) << "instância única: arquivo de trava ilegível retomado em" << m_pasta;
        return true;
    }
    qCWarning(lcApp) << "instância única: já em execução nesta pasta, pid" << pid;
    QMessageBox::warning(pai, QStringLiteral("Programa já aberto"),
                         QStringLiteral("O programa já está aberto nesta estação (pasta %1).\n\n"
                                        "Use a janela que já está aberta: esta segunda cópia "
                                        "será fechada.")
                             .arg(m_pasta));
    return false;
}
