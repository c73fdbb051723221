/*
 * Reads and writes user accounts, payment modes and card brands, with SQL that binds its values by
 * name. List functions hand their prepared query to executarNoModelo, which works on the caller's
 * model, while lookups of a single id go through ApoioConsulta::primeiroValor and toInt. The three
 * brand lookups share one local helper and differ in their where clause. No state is kept here
 * between calls, so the functions can be called in whatever order the caller needs.
 */
#include "data/queryutility_usuarios.h"
#include "data/registro.h"
#include "data/leituramodelo.h"
#include "data/queryutility_apoio.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Brand id found by a statement with one placeholder ":valor".
int idBandeira(const QString &sql, const QString &valor)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":valor"), valor);
    // A result that is not a number becomes 0, the id that GravarBandeira takes for a brand not
    // stored yet.
    return ApoioConsulta::primeiroValor(query, nullptr).toInt();
}

} // namespace

QString QueryUtility::HashSenha(const QString &senha)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool QueryUtility::ValidarSenha(int idUsuario, const QString &senha)
{
    // binary: the column's collation ignores case, the digest comparison must not.
    QSqlQuery query;
    // The ativo test is part of the match, so a disabled user is refused even with the right
    // password.
    query.prepare(QStringLiteral("select id_usuario from usuario where id_usuario=:index "
                                 "and binary password=:senha and ativo=1"));
    query.bindValue(QStringLiteral(":index"), idUsuario);
    query.bindValue(QStringLiteral(":senha"), HashSenha(senha));
    // A failed statement is logged and gives the same false as a wrong password; the caller cannot
    // tell them apart.
    if (!query.exec()) {
        qCDebug(lcDados) << "ValidarSenha" << query.lastError().text();
        return false;
    }
    return query.next();
}

// `tipo` is a bit mask and a user is listed when one bit is shared: 3 finds users of tipo 1, 2 and
// 3 but not 4, and 0 finds nobody.
bool QueryUtility::LerUsuarios(int tipo, QSqlQueryModel *model, int ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select username, nome, id_usuario, tipo, '' as password, email "
                                 "from usuario where ativo=:ativo and tipo & :tipo "
                                 "order by nome asc "));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    query.bindValue(QStringLiteral(":tipo"), tipo);
    return executarNoModelo(query, model, false, "LerUsuarios");
}

bool QueryUtility::LerUsuariosTipo(int tipo, QSqlQueryModel *model)
{
    // The columns of the table, in its order.
    QSqlQuery query;
    // The empty password text keeps the column's place, so ativo stays at index 8 for a reader
    // that goes by position. There is no order by, so the row order is the server's.
    query.prepare(QStringLiteral("select id_usuario, username, nome, fone, email, data, tipo, "
                                 "'' as password, ativo from usuario "
                                 "where tipo & :tipo and ativo=1"));
    query.bindValue(QStringLiteral(":tipo"), tipo);
    return executarNoModelo(query, model, false, "LerUsuariosTipo");
}

bool QueryUtility::LerUsuariosSalario(QSqlQueryModel *model, int ativo)
{
    QSqlQuery query;
    // The left join keeps users without a salary row, with salario and id_salario null; a user
    // with two salary rows is listed twice. The bare ativo works while salario has no column of
    // that name.
    query.prepare(QStringLiteral(
        "select username, '' as password, id_usuario, nome, tipo, salario, id_salario "
        "from usuario left join salario on usuario.id_usuario=salario.id_user "
        "where ativo=:ativo order by tipo asc, username asc"));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    return executarNoModelo(query, model, false, "LerUsuariosSalario");
}

// `tipo` and `ativo` are both int and stand side by side, so swapping them still compiles;
// LerUsuarios has the model between them.
bool QueryUtility::LerContatosUsuarios(int tipo, int ativo, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_usuario, username, nome, fone, email from usuario  "
                                 "where tipo & :tipo and ativo=:ativo "));
    query.bindValue(QStringLiteral(":tipo"), tipo);
    query.bindValue(QStringLiteral(":ativo"), ativo);
    return executarNoModelo(query, model);
}

void QueryUtility::LerEmailsUsuarios(QSqlQueryModel *model)
{
    QSqlQuery query;
    // Disabled accounts get no notices or reports.
    query.prepare(QStringLiteral("select username, email from usuario "
                                 "where email!=:email and tipo & :tipo and ativo=1 "));
    query.bindValue(QStringLiteral(":email"), QStringLiteral(""));
    // As a mask, 3 takes in the users of tipo 1, 2 and 3.
    query.bindValue(QStringLiteral(":tipo"), 3);
    executarNoModelo(query, model);
}

bool QueryUtility::LerGerentes(QSqlQueryModel *model)
{
    QSqlQuery query;
    // An exact comparison, unlike the masks above: a user of tipo 3 shares bit 1 but is not listed
    // here.
    query.prepare(QStringLiteral("select nome, username, email from usuario "
                                 "where tipo=1 and ativo=1"));
    return executarNoModelo(query, model);
}

// Takes a chat id, not an address: the id is looked up in the email column, among active users of
// tipo 1.
int QueryUtility::LerUsuariobyEmail(qint64 chatId)
{
    // Bound as text: a number compared with the text column would match the empty chat id to 0.
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_usuario from usuario "
                                 "where email=:id and tipo=1 and ativo=1 "));
    query.bindValue(QStringLiteral(":id"), QString::number(chatId));
    return ApoioConsulta::primeiroValor(query, nullptr).toInt();
}

bool QueryUtility::LerModosPagamento(int ativo, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Modes with an equal ordem come in no fixed order between them.
    query.prepare(QStringLiteral("select modo_pagamento, id_modopag, mask, ordem from modo_pag "
                                 "where ativo=:ativo order by ordem"));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    return executarNoModelo(query, model);
}

bool QueryUtility::LerBandeiras(int ativo, QSqlQueryModel *model)
{
    QSqlQuery query;
    // With "select *" the model's columns follow the table's definition, so a column added to or
    // moved in the table shifts what readers by position get.
    query.prepare(QStringLiteral("select * from bandeira_cartaocredito where ativo=:ativo "
                                 "order by posicao asc"));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    return executarNoModelo(query, model, false, "LerBandeiras");
}

bool QueryUtility::GravarBandeira(int idBandeira, const QString &nome, int posicao,
                                  const QString &codigo, double taxa)
{
    QSqlQuery query;
    // Id 0 inserts a new brand, already active; another id updates that row and leaves its ativo
    // alone, which UpdateBandeiraAtivo changes.
    if (idBandeira == 0) {
        query.prepare(QStringLiteral(
            "insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, codigo, taxa) "
            "values (:nome, :ativo, :posicao, :codigo, :taxa) "));
        query.bindValue(QStringLiteral(":ativo"), 1);
    } else {
        query.prepare(QStringLiteral(
            "update bandeira_cartaocredito set nomebandeira=:nome, posicao=:posicao, "
            "codigo=:codigo, taxa=:taxa where id_bandeira=:id"));
        query.bindValue(QStringLiteral(":id"), idBandeira);
    }
    // The values common to both statements are bound after the branch because prepare starts a new
    // set of bindings.
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":posicao"), posicao);
    // Stored in upper case: "abc" is written "ABC". LerBandeirabyCodigo binds its text as given,
    // so a match in another case is up to the column's collation.
    query.bindValue(QStringLiteral(":codigo"), codigo.toUpper());
    query.bindValue(QStringLiteral(":taxa"), taxa);
    // Success means that the statement ran: an update whose id matches no row also returns true.
    if (!query.exec()) {
        qCDebug(lcDados) << "GravarBandeira" << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::UpdateBandeiraAtivo(int idBandeira, int ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update bandeira_cartaocredito set ativo=:ativo "
                                 "where id_bandeira=:id"));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    query.bindValue(QStringLiteral(":id"), idBandeira);
    if (!query.exec()) {
        qCDebug(lcDados) << "UpdateBandeiraAtivo" << query.lastError().text();
        return false;
    }
    return true;
}

int QueryUtility::LerBandeirabyNome(const QString &nome)
{
    // Disabled brands are found too, and among brands of the same name the server picks which one
    // is returned.
    return idBandeira(QStringLiteral("SELECT id_bandeira from bandeira_cartaocredito "
                                     "where nomebandeira=:valor limit 1 "), nome);
}

int QueryUtility::LerBandeirabyNomeLike(const QString &padrao)
{
    // The caller adds any "%".
    return idBandeira(QStringLiteral("SELECT id_bandeira from bandeira_cartaocredito "
                                     "where nomebandeira like :valor limit 1 "), padrao);
}

int QueryUtility::LerBandeirabyCodigo(const QString &codigo)
{
    return idBandeira(QStringLiteral("SELECT id_bandeira from bandeira_cartaocredito "
                                     "where codigo=:valor limit 1 "), codigo);
}

int QueryUtility::BandeiraImportada(int modo, int idBandeira)
{
    // With `modo` 2 and id 7 the answer is 7; with `modo` 1 and id 0 it stays 0; with `modo` 2 and
    // id 0 the lookup below runs. The parameter hides the local helper of the same name, so that
    // helper cannot be called by its plain name here.
    if (modo != 2 || idBandeira > 0)
        return idBandeira;
    return LerBandeirabyNome(QStringLiteral("Outras"));
}
