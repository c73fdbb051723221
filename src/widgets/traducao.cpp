/*
 * Puts Qt's own texts and the default locale in Brazilian Portuguese.
 */
#include "widgets/traducao.h"
#include "widgets/registro.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

bool instalarTraducaoQt(QCoreApplication *app)
{
    const QString pasta = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    auto *traducao = new QTranslator(app);
    // The second catalogue is tried only when the first fails to load.
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), pasta)
        || traducao->load(QStringLiteral("qt_pt_BR"), pasta)) {
        app->installTranslator(traducao);
        return true;
    }
    // Otherwise the unused translator would stay with its parent until the application ends.
    delete traducao;
    qCWarning(lcTelas) << "traduções do Qt não encontradas em" << pasta;
    return false;
}

void definirLocalBrasil()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}
