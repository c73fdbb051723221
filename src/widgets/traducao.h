#ifndef TRADUCAO_H
#define TRADUCAO_H

class QCoreApplication;

// Installs Qt's own Brazilian Portuguese texts (standard buttons "Sim",
// "Não", "Cancelar", the file and print dialogs) in the application. False
// when the translation files are not installed (Debian's qttranslations5-l10n).
bool instalarTraducaoQt(QCoreApplication *app);

// Portuguese (Brazil) as the program's locale: calendars, month and day
// names and the dates that widgets show.
void definirLocalBrasil();

#endif
