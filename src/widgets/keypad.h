#ifndef KEYPAD_H
#define KEYPAD_H

#include <QDialog>
#include <QString>

namespace Ui {
class Keypad;
}

// On-screen numeric keypad. It edits a number of its opener: call setValor
// first; Enter (the key, or Enter/Return on the keyboard) writes the typed
// value through that pointer and accepts, so exec() answers Accepted only for
// a confirmed value. It takes one decimal separator and at most `casas`
// digits after it (2, money, unless setCasas says otherwise): a key it
// refuses beeps and says why on the pad, so it never takes an amount other
// than the one it shows. An amount's refused separator or third decimal also
// says how a thousand is typed ("1000,00", no thousands separator).
class Keypad : public QDialog
{
    Q_OBJECT

public:
    explicit Keypad(QWidget *parent = nullptr);
    ~Keypad() override;

    void setValor(double *valor);
    // Digits allowed after the separator: 3 for quantities kept in thousandths.
    void setCasas(int casas);
    void setTexto(const QString &texto);
    QString getTexto() const;

private slots:
    void on_pushButtonKey0_clicked();
    void on_pushButtonKey1_clicked();

public slots:
    void ShowNumber();

private slots:
    void on_pushButtonKey2_clicked();
    void on_pushButtonKey3_clicked();
    void on_pushButtonKey4_clicked();
    void on_pushButtonKey5_clicked();
    void on_pushButtonKey6_clicked();
    void on_pushButtonKey7_clicked();
    void on_pushButtonKey8_clicked();
    void on_pushButtonKey9_clicked();
    void on_pushButtonKeyAC_clicked();
    void on_pushButtonKeyBack_clicked();
    void on_pushButtonKeyDot_clicked();
    void on_pushButtonKeyComma_clicked();
    void on_pushButtonKeyEnter_clicked();
    void on_pushButtonKeyReturn_clicked();

private:
    void digito(QChar d);
    void ponto();
    // Positions of the display that `texto` takes (the point takes none).
    int posicoes() const;
    void aceitar();
    void recusar(const QString &aviso);
    QString avisoSeparador(const QString &aviso) const;

    Ui::Keypad *ui;
    QString texto;
    double *valor = nullptr;
    int casas = 2;
};

// Edits *valor on a keypad; the result is kept as its absolute value. True when it changed.
bool alterarValor(double *valor, QWidget *parent = nullptr, int casas = 2);
// Reads a value on a keypad starting from `inicial`; returns its absolute value.
double lerValor(double inicial, int casas = 2);

#endif
