#ifndef INSTANCIAUNICA_H
#define INSTANCIAUNICA_H

#include <QLockFile>
#include <QString>

class QWidget;

// One copy of the program per working folder: a lock file there ("pdv.lock"),
// held while the program runs. A lock left by a copy that ended without
// letting it go (a crash, a power cut) is taken over; a lock held by a
// running copy never is, however old.
class InstanciaUnica
{
public:
    explicit InstanciaUnica(const QString &pasta);

    // True when this copy may run: it holds the lock, or the folder takes no
    // lock file (then nothing is guarded and the copy runs). False, after a
    // box saying so, when another copy already runs in the folder.
    bool adquirir(QWidget *pai = nullptr);
    // After adquirir: the lock this copy holds was left by a copy that did not
    // end normally, and taken over. False on a first start and after a copy
    // that ended normally (it let go of its lock).
    bool tomadaDeCopiaCaida() const { return m_tomada; }

    static QString nomeArquivo() { return QStringLiteral("pdv.lock"); }
    // An unreadable lock file younger than this, seconds, is a copy starting.
    static constexpr int kTravaNovaS = 10;

private:
    QString m_pasta;
    QString m_arquivo;
    QLockFile m_trava;
    bool m_tomada = false;
};

#endif
