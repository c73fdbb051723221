#include "caso.h"

namespace Bench {

void casosVendas(QVector<Caso> &, const Contexto &)
{
}

}
