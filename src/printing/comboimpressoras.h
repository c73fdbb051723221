#ifndef COMBOIMPRESSORAS_H
#define COMBOIMPRESSORAS_H

#include "data/tiposimpressao.h"

class QAbstractItemModel;
class QComboBox;

// Fills a printer combo for a print place from the rows of
// QueryUtility::LerImpressoras (id_impressora, nome_sistema, printer_name,
// hostname as the first four columns): "Não Imprimir" with empty data, then one
// "printer_name:hostname" entry per printer with its id as text. Preselects the
// printer this station routes the place to and returns its address
// ("nome_sistema:gHostName", or ":gHostName" when none is routed).
EnderecoImpressora montarComboImpressoras(int lugar, QAbstractItemModel *impressoras,
                                          QComboBox *combo);

#endif
