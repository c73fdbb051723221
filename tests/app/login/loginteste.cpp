/*
 * Gives the login tests a "config.conf" to start from, the label texts they expect and a way to
 * type into a field. The expected texts are written out in full here, so a change of wording in
 * the window needs the same change in these functions.
 */
#include "loginteste.h"

#include "app/login.h"
#include "core/cifratexto.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace LoginTeste {

// The extern declarations in the header give these constants external linkage.
const char *const kEstacao = "caixa-teste";
const QString kVerde = QStringLiteral("QLabel{ background-color: green }");
const QString kVermelho = QStringLiteral("QLabel{ background-color: red }");
const QString kAmarelo = QStringLiteral("QLabel{ background-color: yellow }");

void escreverConfig(const QStringList &linhas)
{
    QFile f(QStringLiteral("config.conf"));
    // A failed QVERIFY leaves this function only; the calling test goes on, marked as failed.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    f.write(linhas.join(QLatin1Char('\n')).toUtf8());
}

QStringList linhasConfig(const QString &host, int porta, const QString &usuario,
                         const QString &senha, const QString &banco, const QString &papel)
{
    // Only the password line is encrypted; the order of the six lines is the file's format.
    CifraTexto cifra(CifraTexto::chavePrograma());
    return {host, QString::number(porta), usuario, cifra.cifrar(senha), banco, papel};
}

QString rotuloInacessivel(const QString &verifique, const QString &host, int porta)
{
    return QStringLiteral("%1: o servidor de banco de dados da loja (%2, porta %3) não responde; o "
                          "login será liberado assim que ele responder (nova tentativa a cada 5 s).")
        .arg(verifique, host)
        .arg(porta);
}

QString rotuloRecusado(const QString &host, int porta)
{
    return QStringLiteral("O servidor de banco de dados (%1, porta %2) respondeu, mas recusou o acesso "
                          "desta estação: confira usuário, senha e banco de \"config.conf\"; nova "
                          "tentativa a cada 5 s.")
        .arg(host)
        .arg(porta);
}

QString rotuloSemBanco(const QString &host, int porta)
{
    return QStringLiteral("\"config.conf\" não informa o nome do banco de dados (%1, porta %2).")
        .arg(host)
        .arg(porta);
}

QLabel *rotulo(Login &login, const char *nome) { return login.findChild<QLabel *>(nome); }

void digitar(QLineEdit *campo, const QString &texto)
{
    // Characters go in one by one at the cursor, after what the field already holds, as key events
    // and not through setText().
    campo->setFocus();
    for (const QChar ch : texto) {
        QTest::sendKeyEvent(QTest::Press, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace LoginTeste
