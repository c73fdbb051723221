/*
 * Creates a store's database and fills it with the tables and first rows it needs. criar works
 * over two connections: a named one to the server, with no database selected, which checks,
 * creates or drops the database, and the default one, opened on the new database for the tables,
 * the administrator and the payment modes. prepararBanco must come first because the default
 * connection needs an existing database, and its `criado` flag decides whether a later failure may
 * drop it. The server connection stays open until the end so that it can do that drop.
 */
#include "novobanco.h"

#include "core/relogio.h"
#include "esquema.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A name of its own keeps this connection apart from the default one, which the table and row
// steps use.
const char *const kConexaoServidor = "pdv_novobanco";
const int kTamanhoSenha = 12;

// A database name cannot be a bound value, so prepararBanco and apagarBanco put it into the
// statement text; this check has to run before either. An empty name or one such as "loja-1" is
// refused.
bool nomeBancoValido(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(nome).hasMatch();
}

// No look-alike characters: the password is read off a terminal and typed by hand.
QString gerarSenha()
{
    // The alphabet leaves out l, o, I, O, 0 and 1, which leaves 56 characters; bounded(56) gives
    // an index from 0 to 55.
    static const QString alfabeto =
        QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString senha;
    for (int i = 0; i < kTamanhoSenha; ++i)
        senha += alfabeto.at(QRandomGenerator::system()->bounded(alfabeto.size()));
    return senha;
}

// Callers may pass no `erro`, so messages are written through here instead of straight to the
// pointer.
void definirErro(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// Creates the database when missing. *criado tells whether this call created it.
bool prepararBanco(const ParametrosConexao &p, bool *criado, QString *erro)
{
    *criado = false;
    // The connection is registered even when a later step fails, so the caller has to call
    // fecharServidor whatever this returns.
    QSqlDatabase servidor = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"),
                                                      QLatin1String(kConexaoServidor));
    // Connecting with the name of a database that does not exist yet would be refused, so a copy
    // without it is used.
    ParametrosConexao semBanco = p;
    semBanco.banco.clear();
    Conexao::aplicarParametros(servidor, semBanco);
    if (!servidor.open()) {
        definirErro(erro, QStringLiteral("Erro para conexão com o servidor: ") + servidor.lastError().text());
        return false;
    }
    QSqlQuery q(servidor);
    q.prepare(QStringLiteral("select count(*) from information_schema.schemata where schema_name=:banco"));
    q.bindValue(QStringLiteral(":banco"), p.banco);
    if (!q.exec() || !q.next()) {
        definirErro(erro, q.lastError().text());
        return false;
    }
    if (q.value(0).toInt() == 0) {
        // The name was checked to be a plain identifier before it went into the text.
        if (!q.exec(QStringLiteral("create database `%1` character set utf8mb4").arg(p.banco))) {
            definirErro(erro, QStringLiteral("Erro ao criar o banco: ") + q.lastError().text());
            return false;
        }
        *criado = true;
        // From here on a failure may drop the database. One that already existed and was empty
        // leaves `criado` false and is never dropped.
        return true;
    }
    // Views are listed in information_schema.tables too, so a database holding just a view also
    // counts as not empty.
    q.prepare(QStringLiteral("select count(*) from information_schema.tables where table_schema=:banco"));
    q.bindValue(QStringLiteral(":banco"), p.banco);
    if (!q.exec() || !q.next()) {
        definirErro(erro, q.lastError().text());
        return false;
    }
    if (q.value(0).toInt() != 0) {
        definirErro(erro, QStringLiteral("O banco %1 já existe e não está vazio.").arg(p.banco));
        return false;
    }
    return true;
}

// Needs the server connection still registered and open, hence before fecharServidor; the false
// keeps database() from opening it again. The result is ignored: criar is already failing and
// reports the first error.
void apagarBanco(const QString &banco)
{
    QSqlDatabase servidor = QSqlDatabase::database(QLatin1String(kConexaoServidor), false);
    if (servidor.isOpen()) {
        QSqlQuery q(servidor);
        q.exec(QStringLiteral("drop database if exists `%1`").arg(banco));
    }
}

void fecharServidor()
{
    {
        // The handle lives in an inner block because removeDatabase warns that the connection is
        // still in use while a QSqlDatabase copy of it exists.
        QSqlDatabase servidor = QSqlDatabase::database(QLatin1String(kConexaoServidor), false);
        if (servidor.isValid())
            servidor.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kConexaoServidor));
}

// Runs on the default connection, so criarNoBanco must have opened it and created the `usuario`
// table.
bool criarAdmin(const QString &senha, QString *erro)
{
    QSqlQuery q;   // default connection
    q.prepare(QStringLiteral(
        "insert into usuario (username, nome, email, password, fone, tipo, data, ativo)"
        " values (:username, :nome, :email, :password, :fone, :tipo, :data, :ativo)"));
    q.bindValue(QStringLiteral(":username"), NovoBanco::usuarioAdmin());
    q.bindValue(QStringLiteral(":nome"), QStringLiteral("Administrador"));
    q.bindValue(QStringLiteral(":email"), QString());
    q.bindValue(QStringLiteral(":password"),
                QString::fromLatin1(QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Md5).toHex()));
    q.bindValue(QStringLiteral(":fone"), QString());
    q.bindValue(QStringLiteral(":tipo"), 1);   // ADMIN
    q.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    q.bindValue(QStringLiteral(":ativo"), 1);
    if (!q.exec()) {
        definirErro(erro, QStringLiteral("Erro ao criar o administrador: ") + q.lastError().text());
        return false;
    }
    return true;
}

// What a store needs to take its first payments, editable in "Modos de
// pagamento": cash and card, and PIX as the card brand whose code is "PIX"
// (the cash count and the reports tell PIX apart by that code).
bool criarModosPagamento(QString *erro)
{
    QSqlQuery q;
    // The && stops at the first failed insert, so lastError() below belongs to the statement that
    // failed.
    const bool ok =
        q.exec(QStringLiteral("insert into modo_pag (modo_pagamento, mask, ordem, ativo) values"
                              " ('Dinheiro', 1, 1, 1), ('Cartão', 2, 2, 1)"))
        && q.exec(QStringLiteral("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao,"
                                 " codigo) values ('PIX', 1, 1, 'PIX'), ('Crédito', 1, 2, NULL),"
                                 " ('Débito', 1, 3, NULL)"));
    if (!ok)
        definirErro(erro, QStringLiteral("Erro ao criar os modos de pagamento: ") + q.lastError().text());
    return ok;
}

bool criarNoBanco(const ParametrosConexao &p, QString *senhaGerada, QString *erro)
{
    // Each step's reason is collected here and gets its prefix afterwards, which also works when
    // the caller passed no `erro`.
    QString motivo;
    if (!Conexao::abrirPadrao(p, &motivo)) {
        definirErro(erro, QStringLiteral("Erro para conexão de DataBase: ") + motivo);
        return false;
    }
    if (!Esquema::criarTabelasBase(&motivo)) {
        definirErro(erro, QStringLiteral("Erro ao criar as tabelas: ") + motivo);
        return false;
    }
    if (!Esquema::atualizarSemJanela(&motivo)) {
        definirErro(erro, QStringLiteral("Erro na atualização de tabelas: ") + motivo);
        return false;
    }
    // The rows come after the upgrades, when the tables have their current columns. The password
    // is handed out only once all the inserts have worked, so a failed call never returns one.
    const QString senha = gerarSenha();
    if (!criarAdmin(senha, erro) || !criarModosPagamento(erro))
        return false;
    if (senhaGerada)
        *senhaGerada = senha;
    return true;
}

} // namespace

QString NovoBanco::usuarioAdmin()
{
    return QStringLiteral("admin");
}

bool NovoBanco::criar(const ParametrosConexao &p, QString *senhaGerada, QString *erro)
{
    // Refused before any connection is registered, so this return has nothing to close.
    if (!nomeBancoValido(p.banco)) {
        definirErro(erro, QStringLiteral("Nome de banco inválido: use letras, dígitos e _."));
        return false;
    }
    bool criado = false;
    bool ok = prepararBanco(p, &criado, erro);
    if (ok) {
        ok = criarNoBanco(p, senhaGerada, erro);
        if (!ok && criado) {
            // The default connection is closed before its database is dropped through the other
            // one.
            Conexao::fecharPadrao();
            apagarBanco(p.banco);
        }
    }
    fecharServidor();
    return ok;
}
