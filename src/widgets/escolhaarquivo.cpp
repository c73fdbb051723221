/*
 * Sends each request for a folder or file through one replaceable object. The free functions ask
 * atual() at every call, so a change made with definir() takes effect from the next request on.
 */
#include "widgets/escolhaarquivo.h"

#include <QFileDialog>

namespace {

class DialogosDoSistema : public EscolhaArquivo
{
public:
    QString pasta(QWidget *pai, const QString &titulo, const QString &inicial) override
    {
        // QFileDialog returns a null string on cancel, which satisfies the interface's rule that
        // empty text means cancelled.
        return QFileDialog::getExistingDirectory(pai, titulo, inicial, QFileDialog::ShowDirsOnly);
    }
    QString abrir(QWidget *pai, const QString &titulo, const QString &inicial,
                  const QString &filtro) override
    {
        return QFileDialog::getOpenFileName(pai, titulo, inicial, filtro);
    }
    QString salvar(QWidget *pai, const QString &titulo, const QString &inicial,
                   const QString &filtro) override
    {
        return QFileDialog::getSaveFileName(pai, titulo, inicial, filtro);
    }
};

// Lives as long as the program, so atual() has an object to return even when none was set.
DialogosDoSistema gSistema;
EscolhaArquivo *gAtual = nullptr;

} // namespace

EscolhaArquivo *EscolhaArquivo::atual()
{
    return gAtual ? gAtual : &gSistema;
}

void EscolhaArquivo::definir(EscolhaArquivo *escolha)
{
    // Only the pointer is kept: ownership stays with the caller, who must keep the object alive
    // until another call replaces it.
    gAtual = escolha;
}

QString escolherPasta(QWidget *pai, const QString &titulo, const QString &inicial)
{
    return EscolhaArquivo::atual()->pasta(pai, titulo, inicial);
}

QString escolherArquivoAbrir(QWidget *pai, const QString &titulo, const QString &inicial,
                             const QString &filtro)
{
    return EscolhaArquivo::atual()->abrir(pai, titulo, inicial, filtro);
}

QString escolherArquivoSalvar(QWidget *pai, const QString &titulo, const QString &inicial,
                              const QString &filtro)
{
    return EscolhaArquivo::atual()->salvar(pai, titulo, inicial, filtro);
}
