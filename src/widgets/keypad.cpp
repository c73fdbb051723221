/*
 * Lets the user type a number on an on-screen pad, edited as text and converted only on Enter.
 * Digit and separator keys go through digito() and ponto(), which either change texto and finish
 * in aceitar(), or leave it alone and explain why through recusar(). valor points to the caller's
 * variable and is not owned, so that variable must outlive the pad's use of it. alterarValor() and
 * lerValor() run the whole exchange on a local copy, setting the decimals before the value because
 * setValor() formats with them.
 */
#include "keypad.h"

#include "core/dinheiro.h"
#include "ui_keypad.h"

#include "janela.h"

#include <QApplication>
#include <QShortcut>

#include <cmath>

Keypad::Keypad(QWidget *parent) : QDialog(parent, Qt::WindowFlags()), ui(new Ui::Keypad)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // Keys typed on the keyboard act at once: a button's own shortcut animates
    // its click, and the same key again within that moment is lost ("100"
    // would be read as "10").
    for (QPushButton *tecla : findChildren<QPushButton *>()) {
        const QKeySequence atalho = tecla->shortcut();
        if (atalho.isEmpty())
            continue;
        // The button must lose its shortcut before the QShortcut takes the key: with both holding
        // it, Qt would treat the key as ambiguous and activated() would not fire.
        tecla->setShortcut(QKeySequence());
        connect(new QShortcut(atalho, this), &QShortcut::activated, tecla, &QAbstractButton::click);
    }
    // Enter is the numeric keypad's; Return confirms too.
    connect(new QShortcut(QKeySequence(Qt::Key_Return), this), &QShortcut::activated,
            ui->pushButtonKeyEnter, &QAbstractButton::click);
}

Keypad::~Keypad()
{
    delete ui;
}

void Keypad::setValor(double *v)
{
    valor = v;
    // Zero opens as empty text, so the first digit typed starts the number and does not follow a
    // 0.
    if (!v || *v == 0.0)
        texto.clear();
    else
        texto = casas == 2 ? dinheiro(*v) : QString::number(*v, 'f', casas);
    aceitar();
}

void Keypad::setCasas(int c)
{
    casas = c;
    // Formats the bound value again with the new decimals. Digits typed but not yet confirmed are
    // replaced, so call this before the user starts typing.
    if (valor)
        setValor(valor);
}

void Keypad::setTexto(const QString &t)
{
    // Unlike the keys, this writes to the caller's variable at once; text that is not a number
    // stores 0.
    if (valor)
        *valor = t.toDouble();
    texto = t;
    ShowNumber();
}

QString Keypad::getTexto() const
{
    // A lone "0" is reported as if nothing had been typed.
    return texto == QLatin1String("0") ? QString() : texto;
}

void Keypad::ShowNumber()
{
    ui->lcdNumber->display(texto);
}

int Keypad::posicoes() const
{
    // Display positions in use: the point takes none but the minus sign does, so "-12.50" counts
    // 5.
    return texto.size() - texto.count(QLatin1Char('.'));
}

void Keypad::aceitar()
{
    // An accepted key also removes the warning left by an earlier refusal.
    ui->label_aviso->clear();
    ShowNumber();
}

void Keypad::recusar(const QString &aviso)
{
    QApplication::beep();
    ui->label_aviso->setText(aviso);
}

// A refused separator or decimal of an amount: "1.500,00" typed as the
// receipts write it stops at 1,50, so the pad says how a thousand is typed.
QString Keypad::avisoSeparador(const QString &aviso) const
{
    return casas == 2 ? aviso + QStringLiteral(". Para mil reais digite 1000,00") : aviso;
}

void Keypad::digito(QChar d)
{
    const int separador = texto.indexOf(QLatin1Char('.'));
    // With two decimals, "1.5" has one digit after the point and takes another, while "1.50" has
    // two and refuses. Without a point this test is skipped.
    if (separador >= 0 && texto.size() - separador - 1 >= casas) {
        recusar(avisoSeparador(QStringLiteral("Só %1 casas depois da vírgula").arg(casas)));
        return;
    }
    // Tested before appending, so a digit that does not fit never enters texto.
    if (posicoes() >= ui->lcdNumber->digitCount()) {
        recusar(QStringLiteral("O visor não tem mais lugar"));
        return;
    }
    texto.append(d);
    aceitar();
}

void Keypad::ponto()
{
    if (texto.contains(QLatin1Char('.'))) {
        recusar(avisoSeparador(QStringLiteral("O valor já tem vírgula")));
        return;
    }
    // A separator typed first gets its zero: empty text becomes "0." and "-" becomes "-0.".
    texto.append(texto.isEmpty() || texto == QLatin1String("-") ? QStringLiteral("0.")
                                                                 : QStringLiteral("."));
    aceitar();
}

void Keypad::on_pushButtonKey0_clicked()
{
    // A zero on empty text is ignored, which keeps leading zeros out. Zero itself can still be
    // entered, because Enter reads empty text as 0.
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
    aceitar();
}

void Keypad::on_pushButtonKeyBack_clicked()
{
    // The last remaining character is not removed here; the AC key is what empties the pad.
    if (texto.size() < 2)
        return;
    texto.chop(1);
    // Neither a trailing point nor a bare sign is left behind: "1.5" goes straight to "1", and
    // "-5" to empty text.
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    if (texto == QLatin1String("-"))
        texto.clear();
    aceitar();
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
    if (ok) {
        aceitar();
        accept();   // exec() answers Accepted only for a confirmed value
    } else {
        // A lone "-" cannot be converted and ends here with the pad still open. aceitar() is not
        // used, as it would clear the warning.
        ShowNumber();
        recusar(QStringLiteral("Digite um valor"));
    }
}

void Keypad::on_pushButtonKeyReturn_clicked()
{
    // Flips the sign: "5" becomes "-5" and then "5" again. Adding the minus needs a free position
    // on the display; removing it does not.
    if (texto.startsWith(QLatin1Char('-'))) {
        texto.remove(0, 1);
    } else if (posicoes() >= ui->lcdNumber->digitCount()) {
        recusar(QStringLiteral("O visor não tem mais lugar"));
        return;
    } else {
        texto.prepend(QLatin1Char('-'));
    }
    aceitar();
}

bool alterarValor(double *valor, QWidget *parent, int casas)
{
    // The pad edits this copy, so the caller's variable is written only below, after the sign is
    // dropped. The pointer is read at once and must not be null.
    double local = *valor;
    Keypad teclado(parent);
    teclado.setCasas(casas);
    teclado.setValor(&local);
    teclado.setModal(true);
    teclado.exec();
    // The sign is discarded: -5 typed on the pad counts as 5.
    local = std::fabs(local);
    // The result tells whether the amount changed, not whether Enter was pressed: confirming 12.5
    // over 12.5 returns false.
    if (local == *valor)
        return false;
    *valor = local;
    return true;
}

double lerValor(double inicial, int casas)
{
    double local = inicial;
    Keypad teclado;
    teclado.setCasas(casas);
    teclado.setValor(&local);
    teclado.setModal(true);
    teclado.exec();
    // The answer of exec() is not passed on, so the caller cannot tell from this number whether
    // the user confirmed it. As in alterarValor(), the sign is dropped.
    return std::fabs(local);
}
