#ifndef QUERYUTILITY_USUARIOS_H
#define QUERYUTILITY_USUARIOS_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Users. Passwords are the lower-case hex MD5 of the UTF-8 text; lists that
// feed screens carry an empty text in the password column.
QString HashSenha(const QString &senha);
// True when the user is active and `senha` is that user's password.
bool ValidarSenha(int idUsuario, const QString &senha);
bool LerUsuarios(int tipo, QSqlQueryModel *model, int ativo);
bool LerUsuariosTipo(int tipo, QSqlQueryModel *model);
bool LerUsuariosSalario(QSqlQueryModel *model, int ativo);
bool LerContatosUsuarios(int tipo, int ativo, QSqlQueryModel *model);
void LerEmailsUsuarios(QSqlQueryModel *model);
bool LerGerentes(QSqlQueryModel *model);
int LerUsuariobyEmail(qint64 chatId);

// Payment modes and card brands.
bool LerModosPagamento(int ativo, QSqlQueryModel *model);
bool LerBandeiras(int ativo, QSqlQueryModel *model);
bool GravarBandeira(int idBandeira, const QString &nome, int posicao,
                           const QString &codigo, double taxa);
bool UpdateBandeiraAtivo(int idBandeira, int ativo);
int LerBandeirabyNome(const QString &nome);
int LerBandeirabyNomeLike(const QString &padrao);
int LerBandeirabyCodigo(const QString &codigo);
// The brand an imported payment is written with: a card (`modo` 2) whose
// brand the store does not have goes under the store's brand "Outras" (0
// when it has none: the card figures show it as "Outras" all the same); any
// other payment keeps `idBandeira`.
int BandeiraImportada(int modo, int idBandeira);

} // namespace QueryUtility

#endif
