#ifndef INPUTPHONE_H
#define INPUTPHONE_H

#include <QDialog>

namespace Ui {
class InputPhone;
}

// On-screen keypad for a telephone number: area code, the leading digit of a
// mobile number and two groups of four. The opener runs it modally and then
// reads the digits with getTexto(); confirmado() tells whether "Ok" ended it.
class InputPhone : public QDialog
{
    Q_OBJECT

public:
    explicit InputPhone(QWidget *parent = nullptr);
    ~InputPhone() override;

    void setTexto(const QString &texto);   // keeps only the digits
    QString getTexto() const { return m_digitos; }
    // The digits right-aligned to 11 positions (empty until a key acts).
    QString getFormatado() const { return m_formatado; }
    bool confirmado() const { return m_confirmado; }

private slots:
    void on_pushButton_clicked();
    void processa();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_6_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_8_clicked();
    void on_pushButton_9_clicked();
    void on_pushButton_7_clicked();
    void on_pushButton_10_clicked();
    void on_pushButton_back_clicked();
    void on_pushButton_11_clicked();
    void on_pushButton_12_clicked();

private:
    void teclar(QChar digito);
    void mostrar();

    Ui::InputPhone *ui;
    QString m_digitos;
    QString m_formatado;
    bool m_confirmado = false;
};

#endif
