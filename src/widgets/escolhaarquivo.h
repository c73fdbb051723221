#ifndef ESCOLHAARQUIVO_H
#define ESCOLHAARQUIVO_H

#include <QString>

class QWidget;

// Where every screen asks for a folder or a file. The program answers with
// the system's dialogs; another answerer can be put in place (tests do).
// An empty text means the user cancelled.
class EscolhaArquivo
{
public:
    virtual ~EscolhaArquivo() = default;
    virtual QString pasta(QWidget *pai, const QString &titulo, const QString &inicial) = 0;
    virtual QString abrir(QWidget *pai, const QString &titulo, const QString &inicial,
                          const QString &filtro) = 0;
    virtual QString salvar(QWidget *pai, const QString &titulo, const QString &inicial,
                           const QString &filtro) = 0;

    // The answerer in use: the system's dialogs unless another was put in place.
    static EscolhaArquivo *atual();
    // nullptr puts the system's dialogs back.
    static void definir(EscolhaArquivo *escolha);
};

QString escolherPasta(QWidget *pai, const QString &titulo, const QString &inicial);
QString escolherArquivoAbrir(QWidget *pai, const QString &titulo, const QString &inicial,
                             const QString &filtro = QString());
QString escolherArquivoSalvar(QWidget *pai, const QString &titulo, const QString &inicial,
                              const QString &filtro = QString());

#endif
