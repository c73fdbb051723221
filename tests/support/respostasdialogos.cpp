/*
 * Drives dialogs from tests by finding their child widgets by object name and then filling or
 * clicking them. Apart from the key presser, the functions touch no widget when called: they
 * return a closure that holds copies of the arguments and acts once it is handed the dialog. The
 * keypad closure turns a number into a string of key codes and passes it to the presser.
 */
#include "respostasdialogos.h"

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

void teclarKeypad(QWidget *teclado, const QString &teclas)
{
    static const QHash<QChar, QString> especiais{
        {QLatin1Char('.'), QStringLiteral("Dot")},  {QLatin1Char(','), QStringLiteral("Comma")},
        {QLatin1Char('B'), QStringLiteral("Back")}, {QLatin1Char('A'), QStringLiteral("AC")},
        {QLatin1Char('N'), QStringLiteral("Return")}, {QLatin1Char('E'), QStringLiteral("Enter")},
    };
    for (const QChar c : teclas) {
        // A digit names its button directly (7 gives pushButtonKey7), the other codes go through
        // the table. A character in neither leaves the bare prefix; a name without a button is
        // warned about and skipped.
        const QString nome = QStringLiteral("pushButtonKey")
                             + (c.isDigit() ? QString(c) : especiais.value(c));
        auto *b = teclado->findChild<QPushButton *>(nome);
        if (!b) {
            qWarning("tecla %s não encontrada", qPrintable(nome));
            continue;
        }
        QTest::mouseClick(b, Qt::LeftButton);
    }
}

std::function<void(QWidget *)> digitarKeypad(const QString &valor)
{
    // For "-12.5" the keys sent are "A12.5NE": the minus is cut from the number and becomes the
    // sign key after the digits.
    return [valor](QWidget *w) {
        QString teclas = QStringLiteral("A");
        QString numero = valor;
        if (numero.startsWith(QLatin1Char('-')))
            numero.remove(0, 1);
        teclas += numero;
        if (valor.startsWith(QLatin1Char('-')))
            teclas += QLatin1Char('N');
        teclas += QLatin1Char('E');
        teclarKeypad(w, teclas);
    };
}

std::function<void(QWidget *)> fecharDialogo()
{
    return [](QWidget *w) {
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    };
}

std::function<void(QWidget *)> digitarSenha(const QString &usuario, const QString &senha)
{
    return [=](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
        // A name that is not in the list gives index -1, which leaves the combo with nothing
        // selected.
        if (combo && !usuario.isEmpty())
            combo->setCurrentIndex(combo->findText(usuario));
        if (auto *campo = w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass")))
            campo->setText(senha);
        if (auto *ok = w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")))
            QTest::mouseClick(ok, Qt::LeftButton);
    };
}

std::function<void(QWidget *)> entrarComo(int funcao, const QString &usuario, const QString &senha)
{
    return [=](QWidget *w) {
        auto *funcoes = w->findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
        const int f = funcoes->findData(funcao);
        funcoes->setCurrentIndex(f);
        // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so it
        // is emitted here. The user is looked up only afterwards, so changes made to the list by
        // directly connected slots are seen.
        emit funcoes->activated(f);
        auto *usuarios = w->findChild<QComboBox *>(QStringLiteral("comboBox_usuario"));
        const int u = usuarios->findText(usuario);
        usuarios->setCurrentIndex(u);
        emit usuarios->activated(u);
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(senha);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")), Qt::LeftButton);
    };
}

std::function<void(QWidget *)> alterarItem(int qtde, const QString &obs)
{
    return [=](QWidget *w) {
        // Zero is a real quantity and is set; the note is replaced in either case, so an empty obs
        // clears it.
        if (qtde >= 0)
            w->findChild<QSpinBox *>(QStringLiteral("spinBox_qtde"))->setValue(qtde);
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_obs"))->setText(obs);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_ok")),
                          Qt::LeftButton);
    };
}
