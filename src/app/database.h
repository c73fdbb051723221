#ifndef DATABASE_H
#define DATABASE_H

#include <QDialog>

namespace Ui {
class DataBase;
}

// Shows and rewrites this station's "config.conf".
class DataBase : public QDialog
{
    Q_OBJECT

public:
    explicit DataBase(QWidget *parent = nullptr);
    // pasta: folder of "config.conf"; empty means the working folder.
    explicit DataBase(const QString &pasta, QWidget *parent = nullptr);
    ~DataBase();

public slots:
    QString getIpAddress();

private slots:
    void on_pushButton_gravar_clicked();
    void on_pushButton_ip_clicked();

private:
    Ui::DataBase *ui;
    QString m_pasta;
};

#endif
