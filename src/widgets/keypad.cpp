#include "keypad.h"

#include "core/dinheiro.h"
#include "ui_keypad.h"

#include "janela.h"

#include <cmath>

Keypad::Keypad(QWidget *parent) : QDialog(parent, Qt::WindowFlags()), ui(new Ui::Keypad)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

Keypad::~Keypad()
{
    delete ui;
}

void Keypad::setValor(double *v)
{
    valor = v;
    texto = (v && *v != 0.0) ? dinheiro(*v) : QString();
    ShowNumber();
}

void Keypad::setTexto(const QString &t)
{
    if (valor)
        *valor = t.toDouble();
    texto = t;
    ShowNumber();
}

QString Keypad::getTexto() const
{
    return texto == QLatin1String("0") ? QString() : texto;
}

void Keypad::ShowNumber()
{
    ui->lcdNumber->display(texto);
}

void Keypad::digito(QChar d)
{
    texto.append(d);
    ShowNumber();
}

// No display refresh here: the point shows with the next key that refreshes.
void Keypad::ponto()
{
    if (texto.contains(QLatin1Char('.')))
        return;
    texto.append(texto.isEmpty() ? QStringLiteral("0.") : QStringLiteral("."));
}

void Keypad::on_pushButtonKey0_clicked()
{
    if (texto.isEmpty())
        return;
    digito(QLatin1Char('0'));
}

void Keypad::on_pushButtonKey1_clicked() { digito(QLatin1Char('1')); }
void Keypad::on_pushButtonKey2_clicked() { digito(QLatin1Char('2')); }
void Keypad::on_pushButtonKey3_clicked() { digito(QLatin1Char('3')); }
void Keypad::on_pushButtonKey4_clicked() { digito(QLatin1Char('4')); }
void Keypad::on_pushButtonKey5_clicked() { digito(QLatin1Char('5')); }
void Keypad::on_pushButtonKey6_clicked() { digito(QLatin1Char('6')); }
void Keypad::on_pushButtonKey7_clicked() { digito(QLatin1Char('7')); }
void Keypad::on_pushButtonKey8_clicked() { digito(QLatin1Char('8')); }
void Keypad::on_pushButtonKey9_clicked() { digito(QLatin1Char('9')); }

void Keypad::on_pushButtonKeyAC_clicked()
{
    texto.clear();
    ShowNumber();
}

void Keypad::on_pushButtonKeyBack_clicked()
{
    if (texto.size() < 2)
        return;
    texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    if (texto == QLatin1String("-"))
        texto.clear();
    ShowNumber();
}

void Keypad::on_pushButtonKeyDot_clicked() { ponto(); }
void Keypad::on_pushButtonKeyComma_clicked() { ponto(); }

void Keypad::on_pushButtonKeyEnter_clicked()
{
    if (texto.isEmpty())
        texto = QStringLiteral("0");
    bool ok = false;
    const double v = texto.toDouble(&ok);   // the point is the decimal separator
    if (valor)
        *valor = ok ? v : 0.0;
    ShowNumber();
    if (ok)
        accept();   // exec() answers Accepted only for a confirmed value
}

void Keypad::on_pushButtonKeyReturn_clicked()
{
    if (texto.startsWith(QLatin1Char('-')))
        texto.remove(0, 1);
    else
        texto.prepend(QLatin1Char('-'));
    ShowNumber();
}

bool alterarValor(double *valor, QWidget *parent)
{
    double local = *valor;
    Keypad teclado(parent);
    teclado.setValor(&local);
    teclado.setModal(true);
    teclado.exec();
    local = std::fabs(local);
    if (local == *valor)
        return false;
    *valor = local;
    return true;
}

double lerValor(double inicial)
{
    double local = inicial;
    Keypad teclado;
    teclado.setValor(&local);
    teclado.setModal(true);
    teclado.exec();
    return std::fabs(local);
}
