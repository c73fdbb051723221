#include "caso.h"

namespace Bench {

void casosPrecos(QVector<Caso> &, const Contexto &)
{
}

}
