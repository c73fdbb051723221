#include "loginteste.h"

#include "app/login.h"
#include "core/cifratexto.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace LoginTeste {

const char *const kEstacao = "caixa-teste";
const QString kVerde = QStringLiteral("QLabel{ background-color: green }");
const QString kVermelho = QStringLiteral("QLabel{ background-color: red }");
const QString kAmarelo = QStringLiteral("QLabel{ background-color: yellow }");

namespace {
const QString kNovaTentativa = QStringLiteral("\nNova tentativa a cada 5 s.");
}

void escreverConfig(const QStringList &linhas)
{
    QFile f(QStringLiteral("config.conf"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    f.write(linhas.join(QLatin1Char('\n')).toUtf8());
}

QStringList linhasConfig(const QString &host, int porta, const QString &usuario,
                         const QString &senha, const QString &banco, const QString &papel)
{
    CifraTexto cifra(CifraTexto::chavePrograma());
    return {host, QString::number(porta), usuario, cifra.cifrar(senha), banco, papel};
}

QString falhaBanco(const QString &motivo)
{
    return QStringLiteral("O Banco de Dados ainda não está operacional.\nAguarde alguns instantes e "
                          "tente novamente.\n\n%1\n\nSe o problema persistir, contate admin.")
        .arg(motivo);
}

QString motivoInacessivel(const QString &host, int porta)
{
    return QStringLiteral("Verifique se o servidor de banco de dados da loja (%1, porta %2) está ligado "
                          "e na rede.\nO login será liberado assim que ele responder.")
        .arg(host)
        .arg(porta);
}

QString motivoRecusado(const QString &host, int porta)
{
    return QStringLiteral("O servidor de banco de dados (%1, porta %2) respondeu, mas recusou o acesso "
                          "desta estação: confira usuário, senha e banco de \"config.conf\".")
        .arg(host)
        .arg(porta);
}

QString rotuloInacessivel(const QString &verifique, const QString &host, int porta)
{
    return verifique
           + QStringLiteral("\nServidor de banco de dados inacessível (%1, porta %2).").arg(host).arg(porta)
           + kNovaTentativa;
}

QString rotuloRecusado(const QString &host, int porta)
{
    return motivoRecusado(host, porta) + kNovaTentativa;
}

QString rotuloSemBanco(const QString &host, int porta)
{
    return QStringLiteral("\"config.conf\" não informa o nome do banco de dados (%1, porta %2).")
               .arg(host)
               .arg(porta)
           + kNovaTentativa;
}

QLabel *rotulo(Login &login, const char *nome) { return login.findChild<QLabel *>(nome); }

void digitar(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    for (const QChar ch : texto) {
        QTest::sendKeyEvent(QTest::Press, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, campo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace LoginTeste
