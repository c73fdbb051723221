#ifndef DARUMASAT_H
#define DARUMASAT_H

// The Daruma SAT framework, one wrapper per function, named after it. Each
// resolves its function in gBibliotecaSat at every call and answers its
// result, or -100000 without calling anything when it cannot be resolved.
// Texts go as UTF-8; raw C texts are passed on unchanged.

#include <QString>

class QWidget;

constexpr int kDarumaSemFuncao = -100000;
// Answered without calling when another call still runs on the device.
constexpr int kDarumaOcupado = -100001;

int tEnviarXML_SAT_Daruma(const QString &caminho);
int regRetornarValor_SAT_Daruma(const char *chave, char *valor, int tamanho);
int regAlterarValor_SAT_Daruma(const char *chave, const QString &valor);
int aCFAbrir_SAT_Daruma(const QString &documento, const char *nome, const char *endereco);
int aCFConfImposto_SAT_Daruma(const char *grupo, const QString &valores);
int aCFVenderCompleto_SAT_Daruma(const QString &a1, const QString &a2, const QString &a3,
                                 const QString &a4, const QString &a5, const QString &a6,
                                 const QString &a7, const QString &a8, const QString &a9,
                                 const QString &a10, const QString &a11);
int aCFValorLeiImposto_SAT_Daruma(const QString &valor);
int aCFTotalizar_SAT_Daruma(const char *tipo, const QString &valor);
int aCFEfetuarPagamento_SAT_Daruma(const QString &forma, const QString &valor,
                                   const QString &codigo);
int tCFeCancelarParametrizado_SAT_Daruma(const QString &documento, const QString &chave);
int tCFEncerrar_SAT_Daruma(const char *codigo, const char *mensagem);
int tCFeCancelar_SAT_Daruma();
int tCFeEnviar_SAT_Daruma(const QString &xml);
// The two reads hand the framework a zero-filled buffer of 1024 bytes and
// give back its text up to the first NUL.
int rConsultarStatusEspecifico_SAT_Daruma(const char *indice, QString *resposta);
int rVerificarComunicacao_SAT_Daruma();
int rInfoEstendida_SAT_Daruma(const QString &indice, QString *resposta);
int iImprimirCFe_SAT_Daruma(const QString &caminho, const char *parametro);

// Shows the text of a framework return code in an information box titled
// `titulo`; codes without a text (1, -100000, ...) show nothing.
void MensagemRetornoDaruma(QWidget *pai, int codigo, const QString &titulo);
// The text of a return code; empty when it has none.
QString textoRetornoDaruma(int codigo);

#endif
