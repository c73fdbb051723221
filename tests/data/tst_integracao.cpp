/*
 * Checks how QueryUtility reads and guards the data of the iFood and Prato Livre links: column
 * layout, active stores, which station may run a link, and stored secrets. A second group covers
 * the online route, which must refuse to connect by itself and must leave the store's tables alone
 * when handed an unusable connection. The store's database is opened once and its link and order
 * tables are emptied before each test. The customer data test lazily creates a second database on
 * a named connection, reuses it for its later data rows and leaves its removal to the final
 * cleanup.
 */
#include "core/cifratexto.h"
#include "core/globais.h"
#include "core/segredo.h"
#include "data/queryutility_integracao.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

class TstIntegracao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void ifoodVazio();
    void ifoodDezesseteColunas();
    void lojasAtivas();
    void hostDoLink_data();
    void hostDoLink();
    void segredosDoIfood();
    void contaOnlineGuardaFormatoDoToken();

    void rotaOnlineNuncaConecta();
    void rotaFechadaNaoTocaBancoDaLoja();
    void dadosClienteOnline_data();
    void dadosClienteOnline();

private:
    QScopedPointer<TestDatabase> m_db;
    // Stays empty until dadosClienteOnline creates the second database; cleanupTestCase drops that
    // database only when a name is set.
    QString m_bancoOnline;
};

namespace {
// Creation, lookup and removal of the second connection share this name. Qt's unnamed default
// connection is the store's, so the two cannot be mixed up by omission alone.
const char *const conexaoOnline = "servico_online";
}

void TstIntegracao::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // The station under test. The host checks compare the active rows with this name.
    gHostName = QStringLiteral("caixa1");
}

// Clears the store's tables only. The order table in the second database has the same name but is
// not touched, which is why dadosClienteOnline resets its own status at the end.
void TstIntegracao::init()
{
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from ifood"),
                                   QStringLiteral("delete from ifood_lojas"),
                                   QStringLiteral("delete from pratolivre"),
                                   QStringLiteral("delete from pedido")}));
}

void TstIntegracao::cleanupTestCase()
{
    if (QSqlDatabase::contains(QLatin1String(conexaoOnline))) {
        // The handle is a temporary that is gone by the end of this statement. Qt warns about a
        // connection still in use if a copy is alive when removeDatabase runs.
        QSqlDatabase::database(QLatin1String(conexaoOnline)).close();
        QSqlDatabase::removeDatabase(QLatin1String(conexaoOnline));
    }
    // Dropped through the store's connection, after the connection to that database has been
    // closed.
    if (!m_bancoOnline.isEmpty())
        m_db->exec(QStringLiteral("drop database if exists `%1`").arg(m_bancoOnline));
}

void TstIntegracao::ifoodVazio()
{
    QSqlQueryModel modelo;
    // No account row counts as false, so a caller can tell a missing setup from the return value
    // without looking at the model.
    QVERIFY(!QueryUtility::LerIfood(&modelo));
}

void TstIntegracao::ifoodDezesseteColunas()
{
    // Sixteen columns are given; id_ifood is left for the database to fill and comes back as the
    // first of the seventeen.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into ifood (client_id, client_secret, username, password, merchant_id, hostname,"
        " ativo, nome, round_mode, taxa, authCode, authCodeVerifier, token, tk_expire, rftoken,"
        " rftk_expire) values ('cid', 'sec', 'usr', 'pwd', 'm1', 'caixa1', 1, 'Loja', 2, 12,"
        " 'ac', 'av', 'tk', '2024-05-01 10:00:00', 'rf', '2024-06-01 10:00:00')")));
    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerIfood(&modelo));
    const QStringList nomes{
        "id_ifood", "client_id", "client_secret", "username", "password", "merchant_id",
        "hostname", "ativo", "nome", "round_mode", "taxa", "authCode", "authCodeVerifier",
        "token", "tk_expire", "rftoken", "rftk_expire"};
    // Names and order are both fixed because the model is read by index: 10 is taxa, 14 is
    // tk_expire, and the secrets test reads 2, 4, 13 and 15.
    QCOMPARE(modelo.record().count(), nomes.size());
    for (int i = 0; i < nomes.size(); ++i)
        QCOMPARE(modelo.record().fieldName(i), nomes.at(i));
    QCOMPARE(modelo.rowCount(), 1);
    QCOMPARE(modelo.data(modelo.index(0, 10)).toInt(), 12);
    QCOMPARE(modelo.data(modelo.index(0, 14)).toDateTime(),
             QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
}

void TstIntegracao::lojasAtivas()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into ifood_lojas (name, corporateName, id, ativa) values"
        " ('Centro', 'Pizzaria Ltda', 'aaa-1', 1), ('Bairro', 'Pizzaria Ltda', 'bbb-2', 0),"
        " ('Praia', 'Pizzaria Ltda', 'ccc-3', 1)")));
    QStringList ids = QueryUtility::LerIfoodLojas();
    // Sorted before comparing, so the test does not depend on the order in which the database
    // returns the stores.
    ids.sort();
    QCOMPARE(ids, (QStringList{QStringLiteral("aaa-1"), QStringLiteral("ccc-3")}));
}

void TstIntegracao::hostDoLink_data()
{
    QTest::addColumn<QString>("hosts");   // host:ativo, in insertion order
    QTest::addColumn<bool>("esperado");

    // This station, caixa1, may run the link unless another station is the active one. No active
    // row, or no row at all, therefore gives true.
    QTest::newRow("nenhum ativo") << "caixa2:0 caixa1:0" << true;
    QTest::newRow("sem linhas") << QString() << true;
    QTest::newRow("esta estacao") << "caixa2:0 caixa1:1" << true;
    QTest::newRow("outra estacao") << "caixa2:1 caixa1:0" << false;
}

void TstIntegracao::hostDoLink()
{
    QFETCH(QString, hosts);
    QFETCH(bool, esperado);
    // Skipping empty parts makes the "sem linhas" case insert nothing, instead of one pair without
    // a station, for which partes.at(1) would be out of range.
    for (const QString &par : hosts.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList partes = par.split(QLatin1Char(':'));
        QVERIFY(m_db->exec(QStringLiteral("insert into ifood (hostname, ativo, token, rftoken)"
                                          " values ('%1', %2, '', '')")
                               .arg(partes.at(0), partes.at(1))));
        // The same stations go into both link tables, because the two checks below follow the same
        // rule on separate data.
        QVERIFY(m_db->exec(QStringLiteral("insert into pratolivre (pl_user, pl_pass, token,"
                                          " ativo, hostname) values ('u', 'p', '', %2, '%1')")
                               .arg(partes.at(0), partes.at(1))));
    }
    QCOMPARE(QueryUtility::VerificarHostIfood(), esperado);
    QCOMPARE(QueryUtility::VerificarHostPratolivre(), esperado);

    // With the other station switched off, this one is the only candidate.
    QCOMPARE(QueryUtility::UpdateIfoodAtivo(QStringLiteral("caixa2"), false), false);
    QVERIFY(QueryUtility::VerificarHostIfood());
}

void TstIntegracao::segredosDoIfood()
{
    // One row stored by the current program, one left from before: both read.
    const QString senha = QStringLiteral("s3nh@ifood");
    const QString token = QStringLiteral("eyJhbGciOiJSUzUxMiJ9.payload.assinatura");
    QSqlQuery query;
    // The stored texts are bound rather than pasted into the statement, so their characters need
    // no quoting. A QSqlQuery built without a connection uses the default one, the store's.
    query.prepare(QStringLiteral("insert into ifood (client_secret, password, token, rftoken,"
                                 " hostname) values (:sec, :pwd, :tk, :rf, 'caixa1')"));
    query.bindValue(QStringLiteral(":sec"), Segredo::guardar(QStringLiteral("segredo-cliente")));
    query.bindValue(QStringLiteral(":pwd"), Segredo::guardar(senha));
    query.bindValue(QStringLiteral(":tk"), Segredo::guardar(token));
    query.bindValue(QStringLiteral(":rf"), QString());
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into ifood (client_secret, password, token, rftoken, hostname) values"
        " ('antigo-segredo', 'senhaantiga', 'tokenantigo', 'rfantigo', 'caixa2')")));

    QSqlQueryModel modelo;
    QVERIFY(QueryUtility::LerIfood(&modelo));
    QCOMPARE(modelo.rowCount(), 2);
    const auto campo = [&modelo](int linha, int coluna) {
        return modelo.data(modelo.index(linha, coluna)).toString();
    };
    // Looks at the raw column first: without this, a guardar that stored plain text would still
    // pass the revelar checks that follow.
    QVERIFY(!campo(0, 4).contains(senha));
    QVERIFY(!campo(0, 13).contains(QStringLiteral("payload")));
    QCOMPARE(Segredo::revelar(campo(0, 2)), QStringLiteral("segredo-cliente"));
    QCOMPARE(Segredo::revelar(campo(0, 4)), senha);
    QCOMPARE(Segredo::revelar(campo(0, 13)), token);
    QCOMPARE(Segredo::revelar(campo(0, 15)), QString());

    // A value that was stored in plain text comes back unchanged from revelar, so rows written
    // before the secrets were protected keep working without a migration.
    QCOMPARE(Segredo::revelar(campo(1, 2)), QStringLiteral("antigo-segredo"));
    QCOMPARE(Segredo::revelar(campo(1, 4)), QStringLiteral("senhaantiga"));
    QCOMPARE(Segredo::revelar(campo(1, 13)), QStringLiteral("tokenantigo"));
}

void TstIntegracao::contaOnlineGuardaFormatoDoToken()
{
    // The account row's token has always been a CifraTexto text of ten values;
    // the stored-secret helper reads and writes that same format.
    const QString valores = QStringLiteral("api.exemplo:banco:3306:usr:pwd:7:a:b:c:chaveapi");
    CifraTexto cifra(CifraTexto::chavePrograma());
    const QString tokenAntigo = cifra.cifrar(valores);
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into pratolivre (pl_user, pl_pass, token, ativo, hostname)"
                                 " values ('loja', :pass, :token, 1, 'caixa1')"));
    query.bindValue(QStringLiteral(":pass"), Segredo::guardar(QStringLiteral("senha-online")));
    query.bindValue(QStringLiteral(":token"), tokenAntigo);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QVERIFY(m_db->exec(QStringLiteral("insert into pratolivre (pl_user, pl_pass, token, ativo,"
                                      " hostname) values ('loja2', 'emclaro', '', 0, 'caixa2')")));

    QSqlQueryModel modelo;
    // Gives the model an earlier result of three columns, so the six expected afterwards show that
    // LerPratolivre replaced it.
    modelo.setQuery(QStringLiteral("select 1, 2, 3"));
    QueryUtility::LerPratolivre(&modelo);
    QCOMPARE(modelo.record().count(), 6);
    QCOMPARE(modelo.rowCount(), 2);
    const QString pass = modelo.data(modelo.index(0, 2)).toString();
    QVERIFY(pass != QLatin1String("senha-online"));
    QCOMPARE(Segredo::revelar(pass), QStringLiteral("senha-online"));
    // Compatibility is checked both ways: revelar opens a token written by CifraTexto, and the
    // next line has CifraTexto open a text written by guardar. Changing the format on one side
    // alone breaks one of the two.
    QCOMPARE(Segredo::revelar(modelo.data(modelo.index(0, 3)).toString()), valores);
    QCOMPARE(cifra.decifrar(Segredo::guardar(valores)), valores);
    QCOMPARE(Segredo::revelar(modelo.data(modelo.index(1, 2)).toString()),
             QStringLiteral("emclaro"));
}

void TstIntegracao::rotaOnlineNuncaConecta()
{
    const QStringList antes = QSqlDatabase::connectionNames();
    // Starts at 1 so that the 0 expected below proves the call resets the state.
    gOnlineDbEstado = 1;
    QSqlDatabase conexao;
    // The server, database and login are the working ones of the test, so the refusal cannot be
    // blamed on a failed connection attempt.
    QVERIFY(!QueryUtility::ConectarBancoOnline(TestDatabase::host(), m_db->nome(),
                                               QString::number(TestDatabase::porta()),
                                               TestDatabase::usuario(), TestDatabase::senha(),
                                               conexao));
    QCOMPARE(gOnlineDbEstado, 0);
    QVERIFY(!conexao.isValid());
    QVERIFY(!conexao.isOpen());
    // No connection was registered under a new name either, not even a closed one.
    QCOMPARE(QSqlDatabase::connectionNames(), antes);
}

void TstIntegracao::rotaFechadaNaoTocaBancoDaLoja()
{
    // The store has its own `pedido`: an unopened handle must not reach it.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido (id_pedido, status, obsfinal) values (41, 1, 'loja')")));
    // An invalid handle is dangerous because QSqlQuery falls back to the default connection, which
    // here is the store's. The second handle is that store connection itself, open and holding an
    // order 41, and it has to be refused as well.
    const QList<QSqlDatabase> conexoes{QSqlDatabase(), QSqlDatabase::database()};
    for (const QSqlDatabase &conexao : conexoes) {
        QueryUtility::PL_Aproval(conexao, 41, 16);
        QueryUtility::PL_Cancel(conexao, 41, QStringLiteral("fechado"));
        QSqlQueryModel modelo;
        modelo.setQuery(QStringLiteral("select 1"));
        QVERIFY(!QueryUtility::LerPL_NewOrder(conexao, 7, &modelo));
        // The refused read leaves the caller's model as it was: the single row of "select 1" is
        // still there.
        QCOMPARE(modelo.rowCount(), 1);
        QVERIFY(!QueryUtility::PLivre_UpdatePrice(conexao, 7, QStringLiteral("10"), 5));
        QVERIFY(!QueryUtility::PLivre_ChangeStatus(conexao, {7}, {QStringLiteral("10")}, {0}));
        // A non-empty start value shows that the output is cleared on refusal, so no customer
        // number from an earlier call survives.
        QString cpf = QStringLiteral("x");
        QCOMPARE(QueryUtility::LerPL_DadosCliente(conexao, 7, 41, &cpf), QString());
        QCOMPARE(cpf, QString());
    }
    // Neither the approval with 16 nor the cancellation reached the store's order with the same
    // number.
    QCOMPARE(m_db->valor(QStringLiteral("select status from pedido where id_pedido=41")).toInt(), 1);
    QVERIFY(!QueryUtility::PLivre_UpdatePrice(QSqlDatabase(), 7, QString(), 5));
}

void TstIntegracao::dadosClienteOnline_data()
{
    QTest::addColumn<QString>("apto");
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("complemento");
    QTest::addColumn<QString>("esperado");

    // The result joins name, phone, street, number, district, complement, flat with reference, and
    // city with colons. A complement of "0" is left out, so flat "2" with reference "E" gives
    // "D::APTO 2 E:F".
    QTest::newRow("apartamento e referencia")
        << "2" << "E" << "0" << "A:B:C:1:D::APTO 2 E:F:::";
    // Flat "0" stands for a house and drops the APTO text. An empty flat does not: the next case
    // keeps "APTO" followed by both separating spaces.
    QTest::newRow("casa") << "0" << "" << "fundos" << "A:B:C:1:D:fundos::F:::";
    QTest::newRow("apartamento vazio") << "" << "" << "0" << "A:B:C:1:D::APTO  :F:::";
    // Data that looks like a QString::arg marker must come out untouched. Chained arg calls would
    // replace the "%1" or "%2" that an earlier value brought in.
    QTest::newRow("texto com marcador") << "0" << "%2" << "%1" << "A:B:C:1:D:%1:%2:F:::";
}

// The route's statements against a database laid out as the service's, on a
// connection the test itself opens (the program never opens one).
void TstIntegracao::dadosClienteOnline()
{
    QFETCH(QString, apto);
    QFETCH(QString, referencia);
    QFETCH(QString, complemento);
    QFETCH(QString, esperado);

    // The first data row builds the database and the later ones find the connection already
    // registered, so the tables are created once.
    if (!QSqlDatabase::contains(QLatin1String(conexaoOnline))) {
        // The name is kept before the create statement runs, so the cleanup can drop the database
        // even if a later setup step fails.
        m_bancoOnline = m_db->nome() + QStringLiteral("_online");
        QVERIFY(m_db->exec(QStringLiteral("create database `%1`").arg(m_bancoOnline)));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"),
                                                    QLatin1String(conexaoOnline));
        db.setHostName(TestDatabase::host());
        db.setPort(TestDatabase::porta());
        db.setUserName(TestDatabase::usuario());
        db.setPassword(TestDatabase::senha());
        db.setDatabaseName(m_bancoOnline);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        const QStringList tabelas{
            QStringLiteral("create table usuarios (id_user int primary key, nome_user"
                           " varchar(50), cpf varchar(14))"),
            QStringLiteral("create table endereco (id_endereco int primary key, fone"
                           " varchar(20), nome_endereco varchar(50), rua varchar(50), numero int,"
                           " apto_num varchar(10), bairro varchar(50), complemento varchar(50),"
                           " cidade varchar(50), referencia varchar(50), cep1 varchar(9))"),
            QStringLiteral("create table bandeirascartao (codigo int primary key, descricao"
                           " varchar(30))"),
            QStringLiteral("create table pedido (id_pedido int primary key, id_pizzaria int,"
                           " status int, info_final varchar(100), desconto decimal(10,2),"
                           " id_user int, id_endereco int, codcartao int, valor decimal(10,2),"
                           " taxa_entrega decimal(10,2), modo_pag int, cartao varchar(20),"
                           " troco_txt varchar(20))"),
            QStringLiteral("insert into usuarios values (1, 'A', '12345678909')"),
            QStringLiteral("insert into pedido values (41, 7, 0, '', 0, 1, 1, 0, 50, 5, 1, '', '')")};
        for (const QString &sql : tabelas) {
            // Bound to the new connection on purpose; without the argument these tables would be
            // created in the store's database.
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase online = QSqlDatabase::database(QLatin1String(conexaoOnline));
    QSqlQuery q(online);
    // Only the address varies between data rows, so it is replaced each time, always with id 1, to
    // which order 41 points.
    QVERIFY(q.exec(QStringLiteral("delete from endereco")));
    q.prepare(QStringLiteral("insert into endereco values (1, 'B', 'casa', 'C', 1, :apto, 'D',"
                             " :comp, 'F', :ref, '01001000')"));
    q.bindValue(QStringLiteral(":apto"), apto);
    q.bindValue(QStringLiteral(":comp"), complemento);
    q.bindValue(QStringLiteral(":ref"), referencia);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

    QString cpf;
    QCOMPARE(QueryUtility::LerPL_DadosCliente(online, 7, 41, &cpf), esperado);
    QCOMPARE(cpf, QStringLiteral("12345678909"));
    // The order is looked up together with its store: number 41 belongs to store 7, so asking for
    // it as store 8 gives nothing.
    QCOMPARE(QueryUtility::LerPL_DadosCliente(online, 8, 41, &cpf), QString());

    // The approval reaches the service's order, never the store's.
    QueryUtility::PL_Aproval(online, 41, 2);
    QSqlQuery status(online);
    QVERIFY(status.exec(QStringLiteral("select status from pedido where id_pedido=41")));
    QVERIFY(status.next());
    QCOMPARE(status.value(0).toInt(), 2);
    // Back to the status the order was created with, so the next data row does not start with the
    // 2 it is meant to see written.
    QueryUtility::PL_Aproval(online, 41, 0);
}

// No widgets are used here, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TstIntegracao)
#include "tst_integracao.moc"
