#ifndef ESTACAOLOGADA_H
#define ESTACAOLOGADA_H

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class EstacaoTeste;
class Login;
class Principal;
class TestDatabase;

// A station with somebody logged in, for screen tests: a fresh database
// (TestDatabase) and, when asked, this station's host name in gHostName with
// the session globals of a user (gIdUsuario, gUsername, gTipoUsuario), the clock
// pinned, the made-up staff (usuariosfixture.h), the "config.conf" and Login
// the program builds at start, and a second station's connection.
// The clock is let go and the working folder put back at the end.
//
//   EstacaoLogada estacao(QStringLiteral("CAIXA1"));
//   QVERIFY2(estacao.ok(), qPrintable(estacao.erro()));
//   estacao.logar(3, QStringLiteral("caio"), 4);
class EstacaoLogada
{
public:
    explicit EstacaoLogada(const QString &host);
    ~EstacaoLogada();
    EstacaoLogada(const EstacaoLogada &) = delete;
    EstacaoLogada &operator=(const EstacaoLogada &) = delete;

    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    TestDatabase &db() const { return *m_db; }
    QString host() const { return m_host; }

    // The session of user `idUsuario` (login `usuario`) with role `tipo`, on
    // this station; sets gHostName again.
    void logar(int idUsuario, const QString &usuario, int tipo);
    void fixarRelogio(const QDateTime &agora);
    // Replaces the staff with the made-up one; false (with erro()) on failure.
    bool carregarUsuarios();
    // The station's "config.conf" for this database, its host name for the
    // whole program, and the Login built under a modal driver, as at start;
    // nullptr (with erro()) on failure. Built once.
    Login *login();
    // A second connection to the same database, as another station.
    QString outraConexao(const QString &nome = QStringLiteral("outraEstacao"));

    // Printing set anew: the print queue, printers, button routes and print
    // servers emptied, and this station printing on its own (gModoSpooler 0).
    bool limparImpressao();
    // Printer `id` on this station, system name `sistema` shown as `nome`,
    // with print button `botao` routed to it when not 0.
    bool impressora(int id, const QString &sistema, const QString &nome, int botao = 0);

private:
    QString m_host;
    QString m_erro;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<Login> m_login;
};

// Base of a test object on one logged station: abrirEstacao() in its
// initTestCase; the station (and the pinned clock) goes at cleanupTestCase.
class TesteEstacao : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase();

protected:
    // The station `host` with its Login; false when either failed
    // (m_estacao->erro() says why).
    bool abrirEstacao(const QString &host);
    // The station `host` with the made-up staff and no Login; false on failure.
    bool abrirEstacaoComEquipe(const QString &host);
    // abrirEstacao() and a second station's connection to the same database,
    // named in m_outra; false when any of them failed.
    bool abrirEstacaoComOutra(const QString &host);

    std::unique_ptr<EstacaoLogada> m_estacao;
    TestDatabase *m_db = nullptr;
    Login *m_login = nullptr;
    QString m_outra;
};

// The store's globals as the screen tests start from: food service, no tables
// or comandas, no consignment, SAT, kitchen control, spooler, iFood or audit.
void lojaPadrao();

// The main window as the program builds it after a login, under a modal
// driver; `parada`: its timers stopped and the window shown, as the screen tests
// want it. *erro gets the driver's report when a modal was not as expected.
std::unique_ptr<Principal> construirPrincipal(QString *erro, bool parada = true);

#endif
