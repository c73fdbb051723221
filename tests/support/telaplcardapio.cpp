/*
 * Simulates picks and cell selections on the online menu mapping screen, finding rows by displayed
 * text or, for online items, by the id in the model's JSON row. The selection helpers return false
 * when no row matches and leave the selection unchanged.
 */
#include "telaplcardapio.h"

#include "core/qjsontablemodel.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>

namespace TelaPlCardapio {

QByteArray json(const QJsonArray &a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

void ativar(QComboBox *c, const QString &texto)
{
    c->setCurrentIndex(c->findText(texto));
    // Emitted explicitly, since setCurrentIndex() never emits activated and does nothing at all
    // when the entry is already current.
    QMetaObject::invokeMethod(c, "activated", Q_ARG(QString, texto));
}

int linhaCom(QTableView *v, int coluna, const QString &texto)
{
    for (int r = 0; r < v->model()->rowCount(); ++r) {
        if (v->model()->index(r, coluna).data().toString() == texto)
            return r;
    }
    return -1;
}

bool selecionar(QTableView *v, int coluna, const QString &texto, int celula)
{
    const int r = linhaCom(v, coluna, texto);
    if (r < 0)
        return false;
    // Without the Rows flag only this cell is added, and earlier selections stay.
    v->selectionModel()->select(v->model()->index(r, celula), QItemSelectionModel::Select);
    return true;
}

bool selecionarItem(QTableView *v, int id, int celula)
{
    auto *m = qobject_cast<QJsonTableModel *>(v->model());
    // A model of another type makes the cast null, which ends the loop at once and returns false.
    for (int r = 0; m && r < m->rowCount(); ++r) {
        if (m->rowObject(r).value(QStringLiteral("id_precoitem")).toInt() == id) {
            v->selectionModel()->select(m->index(r, celula), QItemSelectionModel::Select);
            return true;
        }
    }
    return false;
}

} // namespace TelaPlCardapio
