/*
 * Shows a JSON array of objects as a flat, read-only table. The header given at construction fixes
 * the columns, and each load replaces all rows inside a model reset; data then finds a cell by
 * taking the row's object and looking up the column's key.
 */
#include "core/qjsontablemodel.h"

QJsonTableModel::QJsonTableModel(const Header &header, QObject *parent)
    : QAbstractTableModel(parent), m_header(header)
{
}

QJsonTableModel::~QJsonTableModel() = default;

int QJsonTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_array.size();
}

int QJsonTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant QJsonTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= m_header.size())
        return QVariant();
    // rowObject is virtual, so an override also changes what the cells show.
    const QJsonObject objeto = rowObject(index.row());
    const QString chave = m_header.at(index.column()).value(QStringLiteral("index"));
    if (!objeto.contains(chave))
        return QVariant();
    const QJsonValue valor = objeto.value(chave);
    if (valor.isString())
        return valor.toString();
    // Six significant digits: 1234567 shows as 1.23457e+06.
    if (valor.isDouble())
        return QString::number(valor.toDouble(), 'g', 6);
    // Booleans, nulls and nested values leave the cell blank.
    return QVariant();
}

QVariant QJsonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_header.size())
        return QVariant();
    return m_header.at(section).value(QStringLiteral("title"));
}

QJsonObject QJsonTableModel::rowObject(int row) const
{
    if (row < 0 || row >= m_array.size())
        return QJsonObject();
    return m_array.at(row).toObject();
}

bool QJsonTableModel::loadDocument(const QJsonDocument &doc)
{
    // A document that holds no array gives an empty one, which clears the table.
    return loadArray(doc.array());
}

bool QJsonTableModel::loadArray(const QJsonArray &array)
{
    beginResetModel();
    m_array = array;
    endResetModel();
    return true;
}
