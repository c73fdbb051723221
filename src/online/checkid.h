#ifndef CHECKID_H
#define CHECKID_H

#include <QDialog>

class QPushButton;
class QTextBrowser;

// Checks the online menu's items against the local price lines: items
// without an id, repeated ids, and ids without a local line or whose local
// item name differs. Changes nothing.
class CheckID : public QDialog
{
    Q_OBJECT

public:
    explicit CheckID(QWidget *parent = nullptr);

private slots:
    void on_pushButton_checarID_clicked();

private:
    QTextBrowser *textBrowser_result = nullptr;
    QPushButton *pushButton_checarID = nullptr;
};

#endif
