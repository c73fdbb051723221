#ifndef LOGINTESTE_H
#define LOGINTESTE_H

#include <QString>
#include <QStringList>

class Login;
class QLabel;
class QLineEdit;

// What the login window's tests share: the station's "config.conf" and the
// window's texts.
namespace LoginTeste {

extern const char *const kEstacao;
extern const QString kVerde;
extern const QString kVermelho;
extern const QString kAmarelo;

// "config.conf" in the working folder, written line by line as the station keeps it.
void escreverConfig(const QStringList &linhas);
QStringList linhasConfig(const QString &host, int porta, const QString &usuario,
                         const QString &senha, const QString &banco,
                         const QString &papel = QStringLiteral("SERVIDOR"));

// label_db of a station without its database: the store's server does not
// answer (after what to check), it refused the station, no database named.
QString rotuloInacessivel(const QString &verifique, const QString &host, int porta);
QString rotuloRecusado(const QString &host, int porta);
QString rotuloSemBanco(const QString &host, int porta);

QLabel *rotulo(Login &login, const char *nome);
void digitar(QLineEdit *campo, const QString &texto);

} // namespace LoginTeste

#endif
