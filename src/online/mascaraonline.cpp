/*
 * Reads numbers from the rows of a JSON table model and matches complement groups to bits by their
 * "mascara" value. inteiro feeds nomesDosGrupos, which in turn gives rotularBits its labels;
 * semanaOnline stands apart and converts weekday masks.
 */
#include "online/mascaraonline.h"

#include "core/qjsontablemodel.h"
#include "online/respostaonline.h"

#include <QCheckBox>
#include <QStringList>

namespace MascaraOnline {

int inteiro(const QJsonTableModel *model, int linha, const QString &chave)
{
    if (!model)
        return 0;
    return ApiOnline::inteiro(model->rowObject(linha).value(chave));
}

QString nomesDosGrupos(int mascara, const QJsonTableModel *grupos)
{
    QStringList nomes;
    if (!grupos)
        return QString();
    for (int linha = 0; linha < grupos->rowCount(); ++linha) {
        // One shared bit is enough: a group with mascara 6 is found for 2 and for 4, but not for
        // 1. A group with 0 never matches.
        if (inteiro(grupos, linha, QStringLiteral("mascara")) & mascara)
            nomes << grupos->index(linha, 1).data().toString();
    }
    return nomes.join(QStringLiteral(", "));
}

void rotularBits(const QList<QCheckBox *> &caixas, const QJsonTableModel *grupos)
{
    for (int bit = 0; bit < caixas.size(); ++bit) {
        // The box's position in the list is its bit, so box 3 asks for the groups that carry 8.
        const QString nomes = nomesDosGrupos(1 << bit, grupos);
        if (nomes.isEmpty())
            caixas.at(bit)->setEnabled(false);
        else
            caixas.at(bit)->setText(nomes);
    }
}

int semanaOnline(int diaSemana)
{
    const int domingo = 64;
    // Sunday moves from the top bit to bit 0 and the other days go up by one. Monday and Sunday, 1
    // + 64 = 65, become (1 << 1) | 1 = 3.
    if (diaSemana & domingo)
        return ((diaSemana & ~domingo) << 1) | 1;
    return diaSemana << 1;
}

} // namespace MascaraOnline
