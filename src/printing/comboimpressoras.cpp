/*
 * Rebuilds the combo box from the printer model and, in the same pass over the rows, looks for the
 * entry that matches this station's stored route.
 */
#include "printing/comboimpressoras.h"

#include "core/globais.h"
#include "data/leituramodelo.h"
#include "data/queryutility_impressao.h"

#include <QAbstractItemModel>
#include <QComboBox>

EnderecoImpressora montarComboImpressoras(int lugar, QAbstractItemModel *impressoras,
                                          QComboBox *combo)
{
    const QString roteada = QueryUtility::LerImpressoraBotao(lugar, gHostName);

    combo->clear();
    combo->addItem(QStringLiteral("Não Imprimir"), QString(""));

    int indice = 0;
    // A query model hands out its rows in blocks; the combo needs every printer.
    lerTodasLinhas(impressoras);
    const int linhas = impressoras ? impressoras->rowCount() : 0;
    for (int linha = 0; linha < linhas; ++linha) {
        auto coluna = [&](int c) { return impressoras->index(linha, c).data(); };
        combo->addItem(QStringLiteral("%1:%2").arg(coluna(2).toString(), coluna(3).toString()),
                       QString::number(coluna(0).toInt()));
        // "Não Imprimir" holds index 0, so model row 2 is combo entry 3. Without a route or a
        // match the index stays 0; if several rows match, the last one wins.
        if (!roteada.isEmpty() && coluna(1).toString() == roteada)
            indice = linha + 1;
    }
    combo->setCurrentIndex(indice);

    return QStringLiteral("%1:%2").arg(roteada, gHostName);
}
