#ifndef LERSTRING_H
#define LERSTRING_H

#include <QDialog>
#include <QString>

namespace Ui {
class LerString;
}

// One line of text under a message; only Ok hands the text back.
class LerString : public QDialog
{
    Q_OBJECT

public:
    explicit LerString(QWidget *parent = nullptr);
    ~LerString() override;

    void setMensagem(const QString &mensagem, const QString &inicial, const QString &placeholder);
    QString getTexto() const { return text; }
    bool isOk() const { return ok; }

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::LerString *ui;
    bool ok = false;
    QString text;
};

#endif
