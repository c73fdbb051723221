/*
 * Assembles the logged station that screen tests run on: the database at construction and, on
 * request, the session globals, the staff, the configuration with its Login, and a second
 * connection. The constructor, carregarUsuarios(), login() and outraConexao() record a failure in
 * m_erro, which nothing clears, so ok() stays false for that station from then on. TesteEstacao
 * owns the station and keeps plain pointers to its database and Login, which are valid only while
 * the station lives.
 */
#include "estacaologada.h"

#include "estacaoteste.h"
#include "modaldriver.h"
#include "testdatabase.h"
#include "usuariosfixture.h"

#include "app/login.h"
#include "app/estadoprincipal.h"
#include "app/principal.h"
#include "core/globais.h"
#include "core/relogio.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTimer>

EstacaoLogada::EstacaoLogada(const QString &host) : m_host(host), m_db(new TestDatabase)
{
    if (!m_db->ok())
        m_erro = m_db->erro();
}

EstacaoLogada::~EstacaoLogada()
{
    // Login goes first, while its working folder and database still exist; m_db is destroyed after
    // this body, with the members.
    m_login.reset();
    m_estacao.reset();
    Relogio::liberar();
}

// Changes only the globals: no Login is built and the user is not looked up in the database.
void EstacaoLogada::logar(int idUsuario, const QString &usuario, int tipo)
{
    gHostName = m_host;
    gIdUsuario = idUsuario;
    gUsername = usuario;
    gTipoUsuario = tipo;
}

void EstacaoLogada::fixarRelogio(const QDateTime &agora)
{
    Relogio::fixar(agora);
}

bool EstacaoLogada::carregarUsuarios()
{
    QString erro;
    if (carregarUsuariosFicticios(&erro))
        return true;
    m_erro = erro;
    return false;
}

Login *EstacaoLogada::login()
{
    if (m_login)
        return m_login.get();
    // Comes before the Login, so that the temporary folder with "config.conf" is already the
    // current one when Login is built.
    m_estacao.reset(new EstacaoTeste(*m_db, m_host));
    if (!m_estacao->ok()) {
        m_erro = QStringLiteral("config.conf da estação");
        return nullptr;
    }
    ModalDriver driver;
    m_login.reset(new Login);
    if (!driver.ok())
        m_erro = driver.relatorio();
    return ok() ? m_login.get() : nullptr;
}

QString EstacaoLogada::outraConexao(const QString &nome)
{
    const QString conexao = m_db->abrirOutraConexao(nome);
    if (conexao.isEmpty())
        m_erro = QStringLiteral("segunda conexão");
    return conexao;
}

void TesteEstacao::cleanupTestCase()
{
    m_estacao.reset();
}

bool TesteEstacao::abrirEstacao(const QString &host)
{
    m_estacao = std::make_unique<EstacaoLogada>(host);
    m_db = &m_estacao->db();
    m_login = m_estacao->login();
    // Covers a null Login as well, since login() returns nullptr only with m_erro set.
    return m_estacao->ok();
}

bool TesteEstacao::abrirEstacaoComEquipe(const QString &host)
{
    m_estacao = std::make_unique<EstacaoLogada>(host);
    m_db = &m_estacao->db();
    return m_estacao->ok() && m_estacao->carregarUsuarios();
}

// Resets just these globals; database rows that hold the same settings are not touched.
void lojaPadrao()
{
    gTipoLoja = 0;
    gQtdeMesas = 0;
    gComandaBase = 0;
    gComandaQtde = 0;
    gConsignacao = false;
    gLojaConfig = 0;
    gSatAtivo = 0;
    gControleCozinha = QStringLiteral("0");
    gModoSpooler = 0;
    gIfoodAtivo = false;
    gAuditoria = false;
}

bool TesteEstacao::abrirEstacaoComOutra(const QString &host)
{
    if (!abrirEstacao(host))
        return false;
    m_outra = m_estacao->outraConexao();
    return !m_outra.isEmpty();
}

bool EstacaoLogada::limparImpressao()
{
    // Set before the deletes, so it holds even when one of them fails.
    gModoSpooler = 0;
    return m_db->exec(QStringList{QStringLiteral("delete from fila_impressao"),
                                  QStringLiteral("delete from impressoras"),
                                  QStringLiteral("delete from lugar_prt"),
                                  QStringLiteral("delete from servidores")});
}

// Works on the default connection and files both rows under m_host. With id 2 and botao 5 it adds
// printer 2 and then the route from button 5 to it; with botao 0 it stops after the printer.
bool EstacaoLogada::impressora(int id, const QString &sistema, const QString &nome, int botao)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name,"
                             " hostname) values (:id, :sistema, :nome, :host)"));
    q.bindValue(QStringLiteral(":id"), id);
    q.bindValue(QStringLiteral(":sistema"), sistema);
    q.bindValue(QStringLiteral(":nome"), nome);
    q.bindValue(QStringLiteral(":host"), m_host);
    if (!q.exec())
        return false;
    if (botao == 0)
        return true;
    // When this insert fails the result is false, but the printer row added above is not taken
    // back here.
    q.prepare(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora)"
                             " values (:botao, :host, :id)"));
    q.bindValue(QStringLiteral(":botao"), botao);
    q.bindValue(QStringLiteral(":host"), m_host);
    q.bindValue(QStringLiteral(":id"), id);
    return q.exec();
}

std::unique_ptr<Principal> construirPrincipal(QString *erro, bool parada)
{
    ModalDriver driver;
    auto p = std::make_unique<Principal>();
    if (parada) {
        // The search is recursive, so timers that belong to child widgets and dialogs stop too.
        for (QTimer *t : p->findChildren<QTimer *>())
            t->stop();
        // Its own tick timers are members, not children.
        EstadoPrincipal estado(*p);
        estado.timerSpooler().stop();
        estado.timerTarefas().stop();
        estado.timerTx().stop();
        p->show();
    }
    // The window is returned even when the driver complains, so the caller has to check *erro,
    // which is written only in that case and must not be null.
    if (!driver.ok())
        *erro = driver.relatorio();
    return p;
}
