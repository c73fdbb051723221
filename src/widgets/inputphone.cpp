/*
 * Collects a telephone number from on-screen keys. m_digitos is the one text that is edited; after
 * each edit processa() derives m_formatado from it and mostrar() spreads it over four displays.
 * The constructor calls mostrar() alone, which draws the blank displays.
 */
#include "inputphone.h"
#include "ui_inputphone.h"

namespace {
const int kPosicoes = 11;   // 2 + 1 + 4 + 4 display positions
}

InputPhone::InputPhone(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::InputPhone)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    mostrar();
}

InputPhone::~InputPhone()
{
    delete ui;
}

void InputPhone::setTexto(const QString &texto)
{
    m_digitos.clear();
    for (const QChar c : texto) {
        // An explicit range, since QChar::isDigit() would also let digits of other scripts
        // through. "(11) 9-12" becomes "11912".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            m_digitos += c;
    }
    processa();
}

void InputPhone::processa()
{
    // rightJustified() pads but does not cut, so past 11 digits this text grows while the displays
    // keep showing the last 11.
    m_formatado = m_digitos.rightJustified(kPosicoes, QLatin1Char(' '));
    mostrar();
}

void InputPhone::mostrar()
{
    // Beyond 11 digits the displays show the last 11.
    const QString visivel = m_digitos.rightJustified(kPosicoes, QLatin1Char(' ')).right(kPosicoes);
    // "11912345678" shows as 11, 9, 1234 and 5678; an 8-digit number gets three leading blanks,
    // which leave the first two displays empty.
    ui->lcdNumber_pre_2->display(visivel.mid(0, 2));
    ui->lcdNumber_suf_2->display(visivel.mid(2, 1));
    ui->lcdNumber_pre->display(visivel.mid(3, 4));
    ui->lcdNumber_suf->display(visivel.mid(7, 4));
}

void InputPhone::teclar(QChar digito)
{
    m_digitos += digito;
    processa();
}

void InputPhone::on_pushButton_clicked() { teclar(QLatin1Char('1')); }
void InputPhone::on_pushButton_2_clicked() { teclar(QLatin1Char('2')); }
void InputPhone::on_pushButton_3_clicked() { teclar(QLatin1Char('3')); }
void InputPhone::on_pushButton_4_clicked() { teclar(QLatin1Char('4')); }
// Button names do not follow their digits here: pushButton_6 types 5, pushButton_5 types 6, and 8,
// 9 and 7 type 7, 8 and 9. Go by the argument.
void InputPhone::on_pushButton_6_clicked() { teclar(QLatin1Char('5')); }
void InputPhone::on_pushButton_5_clicked() { teclar(QLatin1Char('6')); }
void InputPhone::on_pushButton_8_clicked() { teclar(QLatin1Char('7')); }
void InputPhone::on_pushButton_9_clicked() { teclar(QLatin1Char('8')); }
void InputPhone::on_pushButton_7_clicked() { teclar(QLatin1Char('9')); }
void InputPhone::on_pushButton_10_clicked() { teclar(QLatin1Char('0')); }

void InputPhone::on_pushButton_back_clicked()
{
    // chop() on an empty string does nothing, so no test is needed.
    m_digitos.chop(1);
    processa();
}

void InputPhone::on_pushButton_11_clicked()
{
    m_digitos.clear();
    processa();
}

void InputPhone::on_pushButton_12_clicked()
{
    // Set only here, so a dialog closed any other way does not count as confirmed.
    m_confirmado = true;
    close();
}
