/*
 * Drives the keypad, password, user switch, calendar and text dialogs through their child widgets,
 * found by object name, then checks the result, the window's visibility and the global user data.
 * For calls that block in a modal dialog, the answer is queued in a ModalDriver beforehand and
 * driver.ok() is checked afterwards. The fictitious users are loaded once, while init logs Caio in
 * again before each test, because a successful switch overwrites those globals. Renaming a child
 * widget in a dialog breaks the lookups here.
 */
#include "widgets/calendario.h"
#include "widgets/digitarvalor.h"
#include "core/globais.h"
#include "widgets/keypad.h"
#include "widgets/lerstring.h"
#include "widgets/password.h"
#include "core/relogio.h"
#include "widgets/senhausuario.h"
#include "support/modaldriver.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHash>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Names the missing button in the log before the null pointer goes back to the caller, since the
// click that follows would not say which one was wanted.
QPushButton *botao(QWidget *w, const QString &nome)
{
    auto *b = w->findChild<QPushButton *>(nome);
    if (!b)
        qWarning("botão %s não encontrado", qPrintable(nome));
    return b;
}

// Presses keypad keys: digits, "." and "," as they are; B Back, A AC, N +/-, E Enter.
void teclar(QWidget *teclado, const QString &teclas)
{
    // The table ties each letter to the end of a button's object name. The sign key's button is
    // named "Return", so N maps to that and E to the real Enter.
    static const QHash<QChar, QString> especiais{
        {QLatin1Char('.'), QStringLiteral("Dot")},  {QLatin1Char(','), QStringLiteral("Comma")},
        {QLatin1Char('B'), QStringLiteral("Back")}, {QLatin1Char('A'), QStringLiteral("AC")},
        {QLatin1Char('N'), QStringLiteral("Return")}, {QLatin1Char('E'), QStringLiteral("Enter")},
    };
    for (const QChar c : teclas) {
        // A digit is its own suffix, as in pushButtonKey5. A letter missing from the table gives
        // an empty suffix.
        const QString tecla = c.isDigit() ? QString(c) : especiais.value(c);
        QTest::mouseClick(botao(teclado, QStringLiteral("pushButtonKey") + tecla), Qt::LeftButton);
    }
}

// Keeps the list's order, so the comparisons check the sorting as well as the names.
QStringList itens(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Answers a PassWord dialog: picks `usuario` (when given), types `senha`, presses Ok;
// or presses Cancelar when `cancelar`. Records the names it listed.
// How a PassWord dialog is left: "Ok", "Cancelar" or the title bar's X.
enum SaidaSenha { SaiOk, SaiCancelar, SaiX };

// The returned function runs later, from inside the dialog, so it copies its arguments. Only the
// pointer in listados is copied: the list it points to must outlive the dialog.
std::function<void(QWidget *)> responderSenha(const QString &usuario, const QString &senha,
                                              int saida, QStringList *listados)
{
    return [=](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
        // Recorded before any of the exits, so a cancelled dialog also shows whom it listed.
        if (listados && combo)
            *listados = itens(combo);
        if (saida == SaiCancelar) {
            QTest::mouseClick(botao(w, QStringLiteral("pushButton_cancelar")), Qt::LeftButton);
            return;
        }
        if (saida == SaiX) {
            w->close();
            return;
        }
        // For a name that is not listed, findText gives -1 and the choice is cleared, leaving
        // nobody selected.
        if (combo && !usuario.isEmpty())
            combo->setCurrentIndex(combo->findText(usuario));
        w->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(senha);
        QTest::mouseClick(botao(w, QStringLiteral("pushButton_ok")), Qt::LeftButton);
    };
}

} // namespace

class TstDialogos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keypadTeclas_data();
    void keypadTeclas();
    void keypadEnter_data();
    void keypadEnter();
    void keypadAtalhos();
    void keypadTextoZero();
    void keypadComPaiContinuaJanela();
    void alterarValor_data();
    void alterarValor();
    void lerValorDevolveAbsoluto();

    void passwordConfirma();
    void passwordCancelar();
    void verificarPermissao_data();
    void verificarPermissao();

    void senhaUsuarioPrimeiraAbertura();
    void senhaUsuarioLembraFuncao();
    void senhaUsuarioTroca_data();
    void senhaUsuarioTroca();
    void senhaUsuarioSetFuncoes();
    void retornoNaoConfirma_data();
    void retornoNaoConfirma();

    void calendarioData();
    void calendarioIntervalo();
    void calendarioCliqueFecha();
    void lerString();
    void digitarValor_data();
    void digitarValor();

private:
    // Kept for the whole run: the dialogs need the users, and senhaUsuarioTroca reads its expected
    // values from here.
    QScopedPointer<TestDatabase> m_db;
};

// A failure here stops the whole run, so no test goes on with missing users.
void TstDialogos::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
}

void TstDialogos::init()
{
    // Logged in: Caio, cashier.
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gNomeUsuario = QStringLiteral("Caio Caixa");
    gTipoUsuario = 4;
    gTelegramUsuario = QStringLiteral("333");
    // SenhaUsuario opens on the role at this index, and some tests leave another one behind.
    gTipoUsuarioTroca = 0;
}

void TstDialogos::cleanup()
{
    // Only calendarioData pins the clock, but a failed check would leave that test before it could
    // release the clock itself.
    Relogio::liberar();
}

// --- Keypad -----------------------------------------------------------------

void TstDialogos::keypadTeclas_data()
{
    // Four columns: the value loaded, the keys pressed, the text held afterwards and the number on
    // the display.
    QTest::addColumn<double>("inicial");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("mostrado");

    QTest::newRow("zero mostra vazio") << 0.0 << "" << "" << 0.0;
    QTest::newRow("valor com duas casas") << 12.5 << "" << "12.50" << 12.5;
    // 12.5 is loaded as "12.50", which already has two decimals, so the 3 is refused. AC has to
    // come first, as in the next row.
    QTest::newRow("terceira casa depois do valor") << 12.5 << "3" << "12.50" << 12.5;
    QTest::newRow("AC antes de digitar") << 12.5 << "A3" << "3" << 3.0;
    // A zero is not stored while the text is empty, but is kept after another digit, as the next
    // row shows.
    QTest::newRow("zero à esquerda ignorado") << 0.0 << "00" << "" << 0.0;
    QTest::newRow("zero depois de dígito") << 0.0 << "10" << "10" << 10.0;
    QTest::newRow("ponto no vazio vira 0.") << 0.0 << ".5" << "0.5" << 0.5;
    QTest::newRow("vírgula é ponto") << 0.0 << "1,5" << "1.5" << 1.5;
    // Comma and point are the same key to the text. After the first one, both the comma and the
    // last point are dropped, which leaves 1.23.
    QTest::newRow("segundo ponto ignorado") << 0.0 << "1.2,3." << "1.23" << 1.23;
    QTest::newRow("ponto não atualiza o visor") << 0.0 << "12." << "12." << 12.0;
    // Removing the 5 would leave "12.", so the point goes with it.
    QTest::newRow("back leva o ponto junto") << 0.0 << "12.5B" << "12" << 12.0;
    // Removing the 5 of "-5" would leave a bare sign, so the text is emptied.
    QTest::newRow("back no negativo esvazia") << 0.0 << "5NB" << "" << 0.0;
    // Back keeps the last digit; AC is the key that empties the text.
    QTest::newRow("back num dígito só") << 0.0 << "7B" << "7" << 7.0;
    QTest::newRow("+/- duas vezes") << 0.0 << "42NN" << "42" << 42.0;
    // A sign alone is accepted as the start of a negative number and counts as 0 on the display.
    QTest::newRow("+/- no vazio") << 0.0 << "N" << "-" << 0.0;
    QTest::newRow("+/- num valor") << 3.0 << "N" << "-3.00" << -3.0;
}

void TstDialogos::keypadTeclas()
{
    QFETCH(double, inicial);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(double, mostrado);

    double valor = inicial;
    Keypad k;
    // The keypad takes the address, so the variable is declared before it and outlives it.
    k.setValor(&valor);
    k.show();
    teclar(&k, teclas);
    QCOMPARE(k.getTexto(), texto);
    QCOMPARE(k.findChild<QLCDNumber *>(QStringLiteral("lcdNumber"))->value(), mostrado);
    QCOMPARE(valor, inicial);   // only Enter writes back
    QVERIFY(k.isVisible());
}

void TstDialogos::keypadEnter_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("fecha");

    // The rows start with A because the loaded 9.00 already has both decimals and would refuse new
    // digits.
    QTest::newRow("vazio grava zero") << "AE" << 0.0 << true;
    QTest::newRow("decimal") << "A12.5E" << 12.5 << true;
    QTest::newRow("negativo") << "A5NE" << -5.0 << true;
    QTest::newRow("ponto final") << "A7.E" << 7.0 << true;
    // A lone sign is not a number: zero is written, but the dialog is not accepted and stays on
    // screen.
    QTest::newRow("só o sinal grava zero e fica aberto") << "ANE" << 0.0 << false;
}

void TstDialogos::keypadEnter()
{
    QFETCH(QString, teclas);
    QFETCH(double, valor);
    QFETCH(bool, fecha);

    // A start value that no row expects, so a missing write shows up.
    double v = 9.0;
    Keypad k;
    k.setValor(&v);
    k.show();
    teclar(&k, teclas);
    QCOMPARE(v, valor);
    QCOMPARE(k.isVisible(), !fecha);
    // Closing alone is not enough: the result must be Accepted exactly when the window closes.
    QCOMPARE(k.result() == QDialog::Accepted, fecha);
}

void TstDialogos::keypadAtalhos()
{
    double v = 0.0;
    Keypad k;
    k.setValor(&v);
    k.show();
    k.activateWindow();
    // Keyboard shortcuts reach only the active window, so the test waits for it before typing.
    QVERIFY(QTest::qWaitForWindowActive(&k));
    QString esperado;
    for (const char c : {'1', ',', '5', '9'}) {
        QTest::keyClick(&k, c);
        // The expected text grows key by key, "1", "1.", "1.5", "1.59", with the typed comma
        // turned into a point.
        esperado += c == ',' ? '.' : c;
        QTRY_COMPARE(k.getTexto(), esperado);
    }
    QTest::keyClick(&k, Qt::Key_Backspace);
    QTRY_COMPARE(k.getTexto(), QStringLiteral("1.5"));
    // C does what the AC button does.
    QTest::keyClick(&k, Qt::Key_C);
    QTRY_COMPARE(k.getTexto(), QString());
    QTest::keyClick(&k, '.');
    QTRY_COMPARE(k.getTexto(), QStringLiteral("0."));
    QTest::keyClick(&k, Qt::Key_C);
    QTRY_COMPARE(k.getTexto(), QString());
    QTest::keyClick(&k, Qt::Key_8);
    QTRY_COMPARE(k.getTexto(), QStringLiteral("8"));
    // The modifier makes this the Enter of the numeric pad. It must write the 8 and close the
    // window.
    QTest::keyClick(&k, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(!k.isVisible());
    QCOMPARE(v, 8.0);
}

void TstDialogos::keypadTextoZero()
{
    double v = 4.0;
    Keypad k;
    k.setValor(&v);
    k.setTexto(QStringLiteral("0"));
    // setTexto writes through to the variable at once, without Enter, and a zero leaves the text
    // empty.
    QCOMPARE(v, 0.0);
    QCOMPARE(k.getTexto(), QString());
    k.setTexto(QStringLiteral("11987654321"));
    // Longer digit strings stay as given: no decimals are added, and the eleven digits do not pass
    // through a 32-bit number.
    QCOMPARE(k.getTexto(), QStringLiteral("11987654321"));
    k.setTexto(QStringLiteral("abc"));
    // Text that is not a number leaves zero in the variable.
    QCOMPARE(v, 0.0);
}

// Opened over a screen it must still be a window of its own, or exec() would
// show it inside the screen and never become modal.
void TstDialogos::keypadComPaiContinuaJanela()
{
    QWidget tela;
    Keypad k(&tela);
    QVERIFY(k.isWindow());
    Keypad solto;
    QVERIFY(solto.isWindow());
}

void TstDialogos::alterarValor_data()
{
    QTest::addColumn<double>("inicial");
    QTest::addColumn<QString>("teclas");   // empty: the window is closed
    QTest::addColumn<bool>("mudou");
    QTest::addColumn<double>("final");

    // The function always leaves a positive amount and reports whether it differs from the one
    // passed in. Closing at once turns -5 into 5, which counts as a change, while 5 stays 5 and
    // does not.
    QTest::newRow("negativo fechado sem digitar") << -5.0 << "" << true << 5.0;
    QTest::newRow("positivo fechado sem digitar") << 5.0 << "" << false << 5.0;
    // Confirming with Enter is no change by itself: the amounts are compared.
    QTest::newRow("mesmo valor digitado") << 5.0 << "A5E" << false << 5.0;
    QTest::newRow("novo valor") << 5.0 << "A7.25E" << true << 7.25;
    // 3 and the sign key give -3, stored as 3.
    QTest::newRow("negativo digitado vira positivo") << 5.0 << "A3NE" << true << 3.0;
}

void TstDialogos::alterarValor()
{
    QFETCH(double, inicial);
    QFETCH(QString, teclas);
    QFETCH(bool, mudou);
    QFETCH(double, final);

    QWidget tela;
    ModalDriver driver;
    QString titulo;
    // Queued before the call, which blocks until the dialog closes. The captured title and keys
    // are locals that live past that point.
    driver.responderDialogo([&](QWidget *w) {
        titulo = w->windowTitle();
        if (teclas.isEmpty())
            w->close();
        else
            teclar(w, teclas);
    });
    double v = inicial;
    // The leading :: is needed because the test method of the same name hides the function.
    QCOMPARE(::alterarValor(&v, &tela), mudou);
    QCOMPARE(v, final);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(titulo, QStringLiteral("Entrada de Valores"));
}

void TstDialogos::lerValorDevolveAbsoluto()
{
    ModalDriver driver;
    driver.responderDialogo([](QWidget *w) { teclar(w, QStringLiteral("N")); w->close(); });
    // Closing without Enter leaves the value as it was; the result is its absolute value.
    QCOMPARE(lerValor(-2.5), 2.5);
    driver.responderDialogo([](QWidget *w) { teclar(w, QStringLiteral("A2.5NE")); });
    // Enter stores -2.5 and the function returns it without the sign.
    QCOMPARE(lerValor(1.0), 2.5);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
}

// --- PassWord and verificarPermissao -----------------------------------------

void TstDialogos::passwordConfirma()
{
    // 3 is a mask of the role bits 1 and 2, so users holding either are listed. Eva has type 5 = 1
    // + 4 and gets in through the 1.
    PassWord p(0, 3);
    p.show();
    auto *combo = p.findChild<QComboBox *>(QStringLiteral("comboBox_user"));
    QCOMPARE(itens(combo), (QStringList{"ana", "bia", "eva", "fabio"}));
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Gerente"));
    combo->setCurrentIndex(2);
    // Each entry carries the user's id as its data; the position in the list, 2 here, is not the
    // id.
    QCOMPARE(combo->currentData().toInt(), 5);
    // A password with an accent, so that the encoding used before it is compared matters.
    p.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("café"));
    QTest::mouseClick(botao(&p, QStringLiteral("pushButton_ok")), Qt::LeftButton);
    QVERIFY(!p.isVisible());
    QVERIFY(p.isOk());
    QCOMPARE(p.getIdUsuario(), 5);
    QCOMPARE(p.getUsuario(), QStringLiteral("eva"));
    QCOMPARE(p.getNome(), QStringLiteral("Eva Dona"));
    // The role bits 1 + 4; that it equals the id checked above is a coincidence of the test data.
    QCOMPARE(p.getTipo(), 5);
    QCOMPARE(p.getIdTelegram(), QStringLiteral("555"));
}

void TstDialogos::passwordCancelar()
{
    PassWord p(0, 3);
    p.show();
    p.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("segredo"));
    QTest::mouseClick(botao(&p, QStringLiteral("pushButton_cancelar")), Qt::LeftButton);
    QVERIFY(!p.isVisible());
    QVERIFY(!p.isOk());
    // After a cancel the getters stay at zero and empty, even though a user was selected and a
    // password typed.
    QCOMPARE(p.getIdUsuario(), 0);
    QCOMPARE(p.getNome(), QString());
}

void TstDialogos::verificarPermissao_data()
{
    // The last five columns tell what happens next: how the box is left, the answer, the warning,
    // the names listed and the Telegram id. The two login columns are only used when the box is
    // left by Ok.
    QTest::addColumn<int>("logado");          // role of the logged user
    QTest::addColumn<QList<int>>("funcoes");
    QTest::addColumn<bool>("abrePassWord");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("saida");
    QTest::addColumn<bool>("permite");
    QTest::addColumn<bool>("avisa");          // "Senha Incorreta" shown
    QTest::addColumn<QStringList>("listados");
    QTest::addColumn<QString>("telegram");    // gTelegramUsuario afterwards

    const QList<int> gerencia{1, 2};
    const QStringList gerentes{"ana", "bia", "eva", "fabio"};
    // Role 2 is in the accepted list, so no dialog may open. None is queued, and the list of names
    // stays empty.
    QTest::newRow("gerente logado passa direto")
        << 2 << gerencia << false << "" << "" << int(SaiOk) << true << false << QStringList() << "333";
    // The manager only authorises and does not log in, yet her Telegram id replaces the global
    // one: 222 in place of Caio's 333.
    QTest::newRow("caixa com senha certa de gerente")
        << 4 << gerencia << true << "bia" << "gerente1" << int(SaiOk) << true << false << gerentes
        << "222";
    QTest::newRow("caixa com senha errada")
        << 4 << gerencia << true << "bia" << "segredo" << int(SaiOk) << false << true << gerentes
        << "333";
    // davi is not among the names listed for role 2, so the choice ends up empty and Ok is refused
    // like a wrong password.
    QTest::newRow("gerente inativo não autoriza")
        << 4 << QList<int>{2} << true << "davi" << "inativo" << int(SaiOk) << false << true
        << QStringList{"bia"} << "333";
    // Leaving the box is a quiet cancel, not a wrong password.
    QTest::newRow("cancelar")
        << 4 << gerencia << true << "" << "" << int(SaiCancelar) << false << false << gerentes
        << "333";
    // The right name and password are given, but responderSenha closes the window before using
    // them, so nothing may be authorised.
    QTest::newRow("fechar pelo X")
        << 4 << gerencia << true << "bia" << "gerente1" << int(SaiX) << false << false << gerentes
        << "333";
    // No roles means nobody can authorise. It must not be read as no restriction, which would list
    // all the users.
    QTest::newRow("lista vazia não lista ninguém")
        << 4 << QList<int>() << true << "" << "" << int(SaiOk) << false << true << QStringList()
        << "333";
}

void TstDialogos::verificarPermissao()
{
    QFETCH(int, logado);
    QFETCH(QList<int>, funcoes);
    QFETCH(bool, abrePassWord);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(int, saida);
    QFETCH(bool, permite);
    QFETCH(bool, avisa);
    QFETCH(QStringList, listados);
    QFETCH(QString, telegram);

    // Replaces the role set by init; the other user data stay Caio's.
    gTipoUsuario = logado;
    QWidget tela;
    ModalDriver driver;
    QStringList vistos;
    // The driver's answers are queued in the order of the windows: first the password box, then
    // the warning that a refusal opens.
    if (abrePassWord)
        driver.responderDialogo(responderSenha(usuario, senha, saida, &vistos));
    if (avisa)
        driver.responder(QMessageBox::Ok);

    QCOMPARE(::verificarPermissao(funcoes, 7, &tela), permite);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(vistos, listados);
    if (abrePassWord)
        QCOMPARE(driver.registros().first().classe, QStringLiteral("PassWord"));
    // Cancelling and closing with the X expect zero here, which sets them apart from a wrong
    // password.
    QCOMPARE(driver.caixasDeMensagem(), avisa ? 1 : 0);
    if (avisa) {
        QCOMPARE(driver.titulos().last(), QStringLiteral("Trocar Usuário"));
        QCOMPARE(driver.textos().last(), QStringLiteral("Senha Incorreta"));
    }
    QCOMPARE(gTelegramUsuario, telegram);
    // The logged user stays the logged user.
    QCOMPARE(gIdUsuario, 3);
    QCOMPARE(gUsername, QStringLiteral("caio"));
    QCOMPARE(gNomeUsuario, QStringLiteral("Caio Caixa"));
    // Compared with the row's role and not with init's 4, because the test changed it above.
    QCOMPARE(gTipoUsuario, logado);
}

// --- SenhaUsuario ----------------------------------------------------------

void TstDialogos::senhaUsuarioPrimeiraAbertura()
{
    SenhaUsuario s;
    auto *funcao = s.findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
    QCOMPARE(itens(funcao), (QStringList{"Admin", "Gerente", "Caixa", "Operador", "Garçom",
                                          "Cozinha", "Entrega"}));
    QList<int> bits;
    for (int i = 0; i < funcao->count(); ++i)
        bits << funcao->itemData(i).toInt();
    // The list order is not the numeric order: 64 comes before 32 and 16. A role must therefore be
    // read from the item's data and never worked out from its position.
    QCOMPARE(bits, (QList<int>{1, 2, 4, 8, 64, 32, 16}));
    QCOMPARE(funcao->currentIndex(), 0);
    // The first role, Admin, is bit 1, so Eva, with type 5, is listed beside the others.
    QCOMPARE(itens(s.findChild<QComboBox *>(QStringLiteral("comboBox_usuario"))),
             (QStringList{"ana", "eva", "fabio"}));
}

void TstDialogos::senhaUsuarioLembraFuncao()
{
    {
        SenhaUsuario s;
        s.show();
        auto *funcao = s.findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
        funcao->setCurrentIndex(2);
        // A change made in code does not send activated, which Qt keeps for choices made by the
        // user, so the test sends it itself.
        emit funcao->activated(2);
        // Bit 4 matches Caio, with type 4, and Eva, with 4 + 1.
        QCOMPARE(itens(s.findChild<QComboBox *>(QStringLiteral("comboBox_usuario"))),
                 (QStringList{"caio", "eva"}));
        funcao->setCurrentIndex(5);
        emit funcao->activated(5);   // Cozinha: nobody
        QCOMPARE(s.findChild<QComboBox *>(QStringLiteral("comboBox_usuario"))->count(), 0);
        s.close();
    }
    // What is remembered is the position in the list, 5 for Cozinha, and not its bit, 32.
    QCOMPARE(gTipoUsuarioTroca, 5);
    QCOMPARE(gIdUsuario, 3);
    // A second window has only the global to learn the earlier choice from.
    SenhaUsuario outra;
    QCOMPARE(outra.findChild<QComboBox *>(QStringLiteral("comboBox_funcao"))->currentText(),
             QStringLiteral("Cozinha"));
}

void TstDialogos::senhaUsuarioTroca_data()
{
    QTest::addColumn<int>("funcao");     // index in the role list
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("troca");

    QTest::newRow("gerente com senha certa") << 1 << "bia" << "gerente1" << true;
    QTest::newRow("senha UTF-8") << 2 << "eva" << "café" << true;
    // The right password without its last character.
    QTest::newRow("senha errada") << 1 << "bia" << "gerente" << false;
    // This password is right for bia, so it shows that the check is tied to the chosen user.
    QTest::newRow("senha de outro") << 0 << "ana" << "gerente1" << false;
    // The stored hash is in capitals and the comparison respects case, so even the right password
    // is refused.
    QTest::newRow("hash em maiúsculas nunca casa") << 0 << "fabio" << "maiusc" << false;
    // With nobody to choose, Ok neither logs in nor warns, and the window stays.
    QTest::newRow("função sem usuários") << 5 << "" << "" << false;
}

void TstDialogos::senhaUsuarioTroca()
{
    QFETCH(int, funcao);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, troca);

    // Set before the window is built, which then opens on that role: 1 is Gerente and 2 is Caixa.
    gTipoUsuarioTroca = funcao;
    SenhaUsuario s;
    s.show();
    auto *lista = s.findChild<QComboBox *>(QStringLiteral("comboBox_usuario"));
    if (!usuario.isEmpty()) {
        const int i = lista->findText(usuario);
        // Without this, a user missing from the list could pass for a refused password.
        QVERIFY(i >= 0);
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }
    auto *campoSenha = s.findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"));
    campoSenha->setText(senha);
    // A password refused for a listed user is said, and typed again.
    const bool recusada = !troca && !usuario.isEmpty();
    ModalDriver driver;
    if (recusada)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(botao(&s, QStringLiteral("pushButton_ok")), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    // Both lists are compared whole, so an extra message fails the test too.
    QCOMPARE(driver.titulos(), recusada ? QStringList{"Trocar Usuário"} : QStringList());
    QCOMPARE(driver.textos(), recusada ? QStringList{"Senha Incorreta"} : QStringList());
    // The refused password is cleared so that it can be typed again from scratch.
    if (recusada)
        QVERIFY(campoSenha->text().isEmpty());

    QCOMPARE(s.isVisible(), !troca);
    if (troca) {
        // The expected data are read back from the table by name, so the rows above need only the
        // username and password.
        const int id = m_db->valor(QStringLiteral("select id_usuario from usuario where username='%1'")
                                       .arg(usuario)).toInt();
        QCOMPARE(gUsername, usuario);
        QCOMPARE(gIdUsuario, id);
        QCOMPARE(gNomeUsuario, m_db->valor(QStringLiteral("select nome from usuario where id_usuario=%1")
                                               .arg(id)).toString());
        QCOMPARE(gTipoUsuario, m_db->valor(QStringLiteral("select tipo from usuario where id_usuario=%1")
                                               .arg(id)).toInt());
        // The Telegram id is kept in the email column.
        QCOMPARE(gTelegramUsuario, m_db->valor(QStringLiteral("select email from usuario where id_usuario=%1")
                                                   .arg(id)).toString());
    } else {
        // A refusal must leave all the user data as init set them.
        QCOMPARE(gUsername, QStringLiteral("caio"));
        QCOMPARE(gIdUsuario, 3);
        QCOMPARE(gNomeUsuario, QStringLiteral("Caio Caixa"));
        QCOMPARE(gTipoUsuario, 4);
        QCOMPARE(gTelegramUsuario, QStringLiteral("333"));
    }
}

void TstDialogos::senhaUsuarioSetFuncoes()
{
    SenhaUsuario s;
    // 3 is two bits together and not a role of the list, so it is dropped; the others keep the
    // order given and not the usual one.
    s.setFuncoes({4, 3, 64, 1});
    auto *funcao = s.findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
    QCOMPARE(itens(funcao), (QStringList{"Caixa", "Garçom", "Admin"}));
    // With the 3 gone, position 1 holds Garçom, so the data must move along with the name.
    QCOMPARE(funcao->itemData(1).toInt(), 64);
}

void TstDialogos::retornoNaoConfirma_data()
{
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("combo");
    // The field that should hold the focus after Return.
    QTest::addColumn<QString>("proximo");
    QTest::newRow("Trocar Usuário, Função") << "SenhaUsuario" << "comboBox_funcao" << "comboBox_usuario";
    QTest::newRow("Trocar Usuário, nome") << "SenhaUsuario" << "comboBox_usuario" << "lineEdit_senha";
    QTest::newRow("senha de gerente, nome") << "PassWord" << "comboBox_user" << "lineEdit_pass";
}

// Return in a choice picks it and moves on: it does not press "Ok" (no
// "Senha Incorreta", nobody logged in, the window stays).
void TstDialogos::retornoNaoConfirma()
{
    QFETCH(QString, dialogo);
    QFETCH(QString, combo);
    QFETCH(QString, proximo);
    std::unique_ptr<QDialog> d;
    if (dialogo == QLatin1String("SenhaUsuario"))
        d.reset(new SenhaUsuario);
    else
        d.reset(new PassWord(0, 3));
    d->show();
    // A widget only gets keyboard focus in an active window.
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    auto *escolha = d->findChild<QComboBox *>(combo);
    escolha->setFocus();
    QTRY_VERIFY(escolha->hasFocus());

    // Nothing is queued: an empty record at the end shows that no message box opened.
    ModalDriver driver;
    // Return and the numeric pad's Enter are different keys in Qt, and a dialog's default button
    // answers to both.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // The first key has already moved the focus on, so it is brought back for the second one.
        escolha->setFocus();
        QTest::keyClick(escolha, Qt::Key(tecla));
        QCoreApplication::processEvents();
    }
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QVERIFY(d->isVisible());
    QCOMPARE(QApplication::focusWidget(), d->findChild<QWidget *>(proximo));
    QCOMPARE(gIdUsuario, 3);
    // Only PassWord has recusada; for SenhaUsuario the cast gives null and the check is passed
    // over.
    if (auto *p = qobject_cast<PassWord *>(d.get()))
        QVERIFY(!p->recusada());
    // The same with the list open, the key coming to the window as the
    // system sends it: the list closes on the key's shortcut check, and the
    // key itself then reaches the dialog's focus widget.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        escolha->setFocus();
        escolha->showPopup();
        // Waits for the list to be really open, or the key would repeat the closed case above.
        QTRY_VERIFY(escolha->view()->isVisible());
        QTest::keyClick(d->windowHandle(), Qt::Key(tecla));
        QTRY_VERIFY(!escolha->view()->isVisible());
        QCoreApplication::processEvents();
    }
    QVERIFY2(driver.ok() && driver.registros().isEmpty(), qPrintable(driver.relatorio()));
    QVERIFY(d->isVisible());
    QCOMPARE(gIdUsuario, 3);
    if (auto *p = qobject_cast<PassWord *>(d.get()))
        QVERIFY(!p->recusada());
}

// --- Calendario, LerString, DigitarValor -----------------------------------

void TstDialogos::calendarioData()
{
    const QDate dia(2024, 3, 10);
    // A date far from the others used here, so a result taken from the clock is easy to tell.
    Relogio::fixar(QDateTime(QDate(2023, 7, 1), QTime(9, 0)));
    Calendario c;
    // Zero stands for no date and opens on today by the pinned clock, not on 1970.
    c.setData(0);
    QCOMPARE(c.getDate(), QDate(2023, 7, 1));

    c.setData(QDateTime(dia, QTime(15, 30)).toSecsSinceEpoch());
    QCOMPARE(c.getDate(), dia);
    QCOMPARE(c.selectedDate(), dia);
    // The time of day is dropped: 15:30 goes in and midnight of the same day comes out.
    QCOMPARE(c.getData(), QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch());

    c.setDate(QDate(2024, 12, 31));
    QCOMPARE(c.getData(), QDateTime(QDate(2024, 12, 31), QTime(0, 0)).toSecsSinceEpoch());
}

void TstDialogos::calendarioIntervalo()
{
    Calendario c;
    c.setIntervalo(QDate(2024, 1, 1), QDate(2024, 1, 31));
    c.setDate(QDate(2024, 1, 15));
    // One date after the range and, below, one before it. The checks ask only that the result
    // stays inside, not which day is chosen.
    c.setDate(QDate(2024, 3, 1));
    QVERIFY(c.getDate() >= QDate(2024, 1, 1) && c.getDate() <= QDate(2024, 1, 31));
    c.setDate(QDate(2023, 6, 1));
    QVERIFY(c.getDate() >= QDate(2024, 1, 1) && c.getDate() <= QDate(2024, 1, 31));
}

void TstDialogos::calendarioCliqueFecha()
{
    Calendario c;
    c.show();
    auto *cal = c.findChild<QCalendarWidget *>(QStringLiteral("calendarWidget"));
    cal->setSelectedDate(QDate(2024, 5, 20));
    // Selecting a date in code does not send clicked, so the signal is sent by hand. The click,
    // not the selection, is what closes the window.
    emit cal->clicked(QDate(2024, 5, 20));
    QVERIFY(!c.isVisible());
    QCOMPARE(c.getDate(), QDate(2024, 5, 20));
}

void TstDialogos::lerString()
{
    {
        LerString l;
        QCOMPARE(l.findChild<QLabel *>(QStringLiteral("label_msg"))->text(), QStringLiteral("[mensagem]"));
        // Prompt, starting text and placeholder, in that order.
        l.setMensagem(QStringLiteral("Digite o endereço"), QStringLiteral("Rua A"),
                      QStringLiteral("rua, número"));
        auto *campo = l.findChild<QLineEdit *>(QStringLiteral("lineEdit_str"));
        QCOMPARE(l.findChild<QLabel *>(QStringLiteral("label_msg"))->text(), QStringLiteral("Digite o endereço"));
        QCOMPARE(campo->placeholderText(), QStringLiteral("rua, número"));
        l.show();
        // The keys land after the text already there: "Rua A" and ", 10" give "Rua A, 10".
        QTest::keyClicks(campo, QStringLiteral(", 10"));
        QTest::mouseClick(botao(&l, QStringLiteral("pushButton_ok")), Qt::LeftButton);
        QVERIFY(!l.isVisible());
        QVERIFY(l.isOk());
        QCOMPARE(l.getTexto(), QStringLiteral("Rua A, 10"));
    }
    {
        // Closed without Ok: nothing typed comes back.
        LerString l;
        l.show();
        QTest::keyClicks(l.findChild<QLineEdit *>(QStringLiteral("lineEdit_str")), QStringLiteral("abc"));
        l.close();
        QVERIFY(!l.isOk());
        QCOMPARE(l.getTexto(), QString());
    }
    {
        // Ok on an empty field is a valid answer. The text is empty here as it is after closing,
        // so a caller needs isOk to tell them apart.
        LerString l;
        l.show();
        QTest::mouseClick(botao(&l, QStringLiteral("pushButton_ok")), Qt::LeftButton);
        QVERIFY(l.isOk());
        QCOMPARE(l.getTexto(), QString());
    }
}

void TstDialogos::digitarValor_data()
{
    QTest::addColumn<QString>("digitado");   // replaces the line edit's text
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<double>("valor");

    // As every money field reads: an amount it cannot read for sure is refused.
    QTest::newRow("decimal com ponto") << "12.5" << true << 12.5;
    QTest::newRow("negativo") << "-3" << true << -3.0;
    QTest::newRow("vírgula") << "12,5" << true << 12.5;
    // With both separators present there is no doubt: the point groups thousands and the comma
    // marks the cents.
    QTest::newRow("milhar com centavos") << "1.500,00" << true << 1500.0;
    QTest::newRow("milhar sem ponto") << "1500,5" << true << 1500.5;
    // Three digits after the only separator could be thousands or decimals, so the amount is
    // refused and not guessed. The next row is the same case with a comma.
    QTest::newRow("milhar sem centavos") << "1.500" << false << 0.0;
    QTest::newRow("três casas") << "1,505" << false << 0.0;
    QTest::newRow("texto") << "abc" << false << 0.0;
    QTest::newRow("vazio") << "" << false << 0.0;
}

void TstDialogos::digitarValor()
{
    QFETCH(QString, digitado);
    QFETCH(bool, aceita);
    QFETCH(double, valor);

    DigitarValor d;
    d.setValor(3.0);
    auto *campo = d.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // The field starts with a point and two decimals, though a comma may be typed.
    QCOMPARE(campo->text(), QStringLiteral("3.00"));
    d.show();
    campo->clear();
    QTest::keyClicks(campo, digitado);

    ModalDriver driver;
    // Only a refusal opens a message box, so an answer is queued just for those rows.
    if (!aceita)
        driver.responder(QMessageBox::Ok);
    QTest::mouseClick(botao(&d, QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY2(driver.ok(), qPrintable(driver.relatorio()));
    QCOMPARE(d.isOk(), aceita);
    QCOMPARE(d.isVisible(), !aceita);
    // After a refusal the value is 0, not the 3.0 loaded at the start.
    QCOMPARE(d.getValor(), valor);
    if (!aceita) {
        QCOMPARE(driver.titulos(), QStringList{"Entrada de Valor"});
        QCOMPARE(driver.textos(), QStringList{"Favor corrigir valor digitado"});
    }
}

QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
