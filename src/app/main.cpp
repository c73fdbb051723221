#include "core/globais.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    gInicioPrograma = QDateTime::currentDateTime();
    return 0;
}
