#ifndef QJSONTABLEMODEL_H
#define QJSONTABLEMODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

// Read-only table over a JSON array of objects. Each header entry names the
// column's title ("title") and the object key it shows ("index").
class QJsonTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    typedef QHash<QString, QString> Heading;
    typedef QVector<Heading> Header;

    explicit QJsonTableModel(const Header &header, QObject *parent = nullptr);
    ~QJsonTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    virtual QJsonObject rowObject(int row) const;

    bool loadDocument(const QJsonDocument &doc);
    bool loadArray(const QJsonArray &array);

private:
    Header m_header;
    QJsonArray m_array;
};

#endif
