#ifndef PROCURAPAUSADA_H
#define PROCURAPAUSADA_H

#include <QString>

// A search field polled by a timer: the search runs on the fifth tick after
// the text stopped changing, and once per distinct text.
struct ProcuraPausada
{
    QString visto;
    QString procurado;
    int quietos = 0;

    // One tick with the field's text; true when `texto` is to be searched now.
    bool tique(const QString &texto)
    {
        if (texto != visto) {
            visto = texto;
            quietos = 0;
            return false;
        }
        if (++quietos < 5 || texto == procurado)
            return false;
        procurado = texto;
        return true;
    }
};

#endif
