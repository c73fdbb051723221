#ifndef TEXTO_H
#define TEXTO_H

// Text and number routines shared by screens, tickets and integrations.
// No state, no database; bad input gives the neutral value noted per routine.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Accents and comparison.
QString removerAcentos(const QString &texto);
bool textosIguais(const QString &a, const QString &b);
// A login name as accounts store it: lower case, no accents, no blanks.
QString normalizarUsuario(const QString &texto);

// Numbers and decimal texts (typed amounts: lerDinheiro in dinheiro.h).
// Digits of a code (a barcode, a CEP, an RG) with any comma made a point;
// *valido is false when the text holds a letter or more than one point.
QString validarNumero(bool *valido, const QString &texto);
QString numeroTexto(double valor, int decimais);
// A number's text with its decimals' trailing zeros dropped, and the point
// when none is left ("12.50" is "12.5", "12.000" is "12"); a text without a
// point is left as it is.
QString semZerosFinais(QString numero);
QString valorTexto(double valor);                     // dinheiro(valor)
// inteiro != 0: up to the next whole number; 0: up to the next half.
double arredondarAcima(int inteiro, double valor);
double arredondarMeio(double valor, bool paraMeio);
int numeroPedido(int idPedido);                         // 1 to 1000

// Bits.
int ligarBit(int ligar, int bit, int valor);
int setarBit(int ligar, int bit, int valor);

// Character filters and encodings.
QString somenteLatin1(const QString &texto);
QString somenteNumeros(const QString &texto);
QString codificarUrl(const QString &texto);
QByteArray linhaImpressao(const QString &texto);
QString aspasTexto(const QString &texto);

// Brazilian formats and validation.
QString formatarCpfCnpj(const QString &digitos, bool cpf);
QString formatarTelefone(const QString &texto);
QString formatarCep(const QString &texto);
bool validarCpf(const QString &texto);
bool validarCnpj(const QString &texto);
bool validarEmail(const QString &texto);

// Lists, fields and layout.
QString alinharDireita(const QString &texto, const QString &linhaBase, int largura);
QString campoLista(int indice, const QStringList &lista);   // empty when out of range
QString textoSe(int condicao, const QString &texto);
QString segundoCampo(const QString &texto);
bool segundosCamposDiferentes(const QString &a, const QString &b);
QString listarSemCodigo(const QStringList &nomes, const QStringList &codigos);

#endif
