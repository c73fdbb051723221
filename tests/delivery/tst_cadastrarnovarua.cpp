/*
 * Checks CadastrarNovaRua through direct calls to its methods: CEP arithmetic, the distance
 * lookup, the readers and writers of streets, neighbourhoods, CEP ranges and fees, and the layout
 * of its form. The database is filled once and shared, so a test's writes sit in a transaction
 * that is rolled back afterwards; that is why numbers such as the next street, 5006, do not depend
 * on the order of the tests. A fresh local HTTP server answers the distance requests, and its
 * address must be in PDV_ONLINE_URL before the lookup runs. The register and the fee mode are set
 * again before each test because some tests change the register.
 */
#include "core/globais.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/faixacep.h"
#include "support/capturalog.h"
#include "support/entregafixture.h"
#include "support/portas.h"
#include "support/ruasfixture.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <memory>

// addColumn and QFETCH carry values in a QVariant, so the register's type has to be known to the
// metatype system before it can be a column.
Q_DECLARE_METATYPE(RegistroRuas)

namespace {

// A distance reply with one row holding these elements.
QByteArray resposta(const QJsonArray &elementos)
{
    // The outer status is OK whatever the elements say, so a row with a failed element tests how
    // that element is handled and not a refusal of the whole reply.
    QJsonObject obj{{"status", "OK"},
                    {"rows", QJsonArray{QJsonObject{{"elements", elementos}}}}};
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

// The expected distances come from the metres under "value": 4712 gives 4.712 km. The text is only
// the rounded label beside them, "4.7 km" for the same element.
QJsonObject elemento(int metros, const QString &texto)
{
    return QJsonObject{{"status", "OK"},
                       {"distance", QJsonObject{{"text", texto}, {"value", metros}}}};
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each data
// row as well. A slot ending in _data only fills the table of the slot with the same name, so the
// two must be renamed together.
class TstCadastrarNovaRua : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // CEP ranges
    void faixaCep_data();
    void faixaCep();

    // Distance
    void distancia_data();
    void distancia();
    void distanciaSemChaveNoLog();

    // Fee rows
    void entregaPorDistancia_data();
    void entregaPorDistancia();
    void entregaSemPedidoNaTransacao();
    void entregaPorBairro();
    void entregaBairroEAtualizacao();
    void distanciaRua();

    // Street registers
    void numeros();
    void gravaRua();
    void faixaBairro_data();
    void faixaBairro();
    void faixaLocalidade();
    void cep_data();
    void cep();
    void tipoLogradouro();
    void leitores_data();
    void leitores();

    // Form
    void formulario_data();
    void formulario();
    void formularioInicio();

private:
    // One database for the whole run; the tests count on the rollback to find its rows as they
    // were loaded.
    std::unique_ptr<TestDatabase> db;
    // Made anew for each test and data row, so the list of requests starts empty and its size
    // counts one case only.
    std::unique_ptr<ServidorHttp> servidor;
};

// A failure here keeps the tests from running at all, which is better than many misleading errors
// over absent rows. In strict mode a state of three letters is an error; without it the text would
// be cut to the column's width with a warning and the insert would succeed.
void TstCadastrarNovaRua::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY2(db->ok(), qPrintable(db->erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    QVERIFY2(carregarEntregaFicticia(&erro), qPrintable(erro));
    // Forced failures below rely on the strict mode.
    QVERIFY(db->exec(QStringLiteral("set session sql_mode='STRICT_TRANS_TABLES'")));
}

// The register and the fee mode are set before the transaction starts, so they lie outside what
// cleanup() rolls back. A test that needs another register sets it before building its dialog.
void TstCadastrarNovaRua::init()
{
    servidor = std::make_unique<ServidorHttp>();
    QVERIFY(servidor->ok());
    qputenv("PDV_ONLINE_URL", servidor->url().toUtf8());
    QVERIFY(definirRegistro(RegistroRuas::Dne));
    QVERIFY(definirTaxaPorBairro(false));
    // Each test writes inside a transaction that cleanup() undoes.
    QVERIFY(QSqlDatabase::database().transaction());
}

// Runs after a failed check too, so a test that stops half way leaves no rows. The rollback
// reaches uncommitted work only: a commit inside a test, or a MySQL statement that commits by
// itself such as a table change, would let its rows through to the tests that follow.
void TstCadastrarNovaRua::cleanup()
{
    QSqlDatabase::database().rollback();
    qunsetenv("PDV_ONLINE_URL");
    servidor.reset();
}

// ---------------------------------------------------------------------------
// CEP ranges

void TstCadastrarNovaRua::faixaCep_data()
{
    QTest::addColumn<int>("cep");
    QTest::addColumn<int>("radical");
    QTest::addColumn<int>("sufixo");
    // The integer is cut after the fifth of eight digits: 19990199 / 1000 is 19990 and the
    // remainder is 199. CEP 01310-100 is held as 1310100, without its zero, and gives 1310 and
    // 100.
    QTest::newRow("oito dígitos") << 19990199 << 19990 << 199;
    QTest::newRow("zero à esquerda") << 1310100 << 1310 << 100;
    QTest::newRow("sufixo zero") << 39990000 << 39990 << 0;
    QTest::newRow("zero") << 0 << 0 << 0;
}

// Goes both ways, to show that joining undoes splitting. A suffix of zero must not be lost: 39990
// and 0 have to give 39990000 again, not 39990.
void TstCadastrarNovaRua::faixaCep()
{
    QFETCH(int, cep);
    QFETCH(int, radical);
    QFETCH(int, sufixo);
    const PartesCep p = dividirCep(cep);
    QCOMPARE(p.radical, radical);
    QCOMPARE(p.sufixo, sufixo);
    QCOMPARE(juntarCep(radical, sufixo), cep);
}

// ---------------------------------------------------------------------------
// Distance

void TstCadastrarNovaRua::distancia_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    // True sends the lookup to a port that refuses connections; status and corpo then play no
    // part.
    QTest::addColumn<bool>("fechado");
    // A result of -1 means that no distance could be had, whatever the cause. Zero would not do,
    // as it could be read as a real distance.
    QTest::addColumn<double>("km");

    QTest::newRow("4712 m") << 200 << resposta({elemento(4712, "4.7 km")}) << false << 4.712;
    QTest::newRow("950 m") << 200 << resposta({elemento(950, "950 m")}) << false << 0.95;
    // The comma in this text separates thousands. Taken as a decimal comma it would give 1.204 km,
    // while the 1204000 metres give 1204.
    QTest::newRow("1204 km") << 200 << resposta({elemento(1204000, "1,204 km")}) << false << 1204.0;
    QTest::newRow("elemento sem distância")
        << 200 << resposta({QJsonObject{{"status", "ZERO_RESULTS"}}}) << false << -1.0;
    QTest::newRow("NOT_FOUND")
        << 200 << resposta({QJsonObject{{"status", "NOT_FOUND"}}}) << false << -1.0;
    QTest::newRow("sem elementos") << 200 << resposta({}) << false << -1.0;
    QTest::newRow("sem linhas (erro)")
        << 200 << QByteArray(R"({"status":"REQUEST_DENIED","rows":[]})") << false << -1.0;
    // The elements are not added up and the first one does not win: 3000 m followed by 5000 m
    // gives 5.0.
    QTest::newRow("dois elementos: o último")
        << 200 << resposta({elemento(3000, "3 km"), elemento(5000, "5 km")}) << false << 5.0;
    QTest::newRow("corpo vazio") << 200 << QByteArray() << false << -1.0;
    QTest::newRow("não é JSON") << 200 << QByteArray("<html>") << false << -1.0;
    // The body is a good reply for 3 km, so the HTTP status alone has to lead to -1.
    QTest::newRow("erro HTTP") << 500 << resposta({elemento(3000, "3 km")}) << false << -1.0;
    QTest::newRow("porta recusada") << 200 << QByteArray() << true << -1.0;
}

// Checks the number of requests along with the result. One request goes out even when the reply is
// unusable, so a bad reply is not asked for again; with the closed port the local server must see
// none.
void TstCadastrarNovaRua::distancia()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, fechado);
    QFETCH(double, km);

    PortaFechada fechada;
    QVERIFY(fechada.ok());
    // Replaces the address set by init() before the dialog is built, so the row holds whether the
    // address is read at construction or at the lookup.
    if (fechado)
        qputenv("PDV_ONLINE_URL", fechada.url().toUtf8());
    servidor->responder(status, corpo);
    CadastrarNovaRua tela;
    // QCOMPARE allows doubles a small relative difference, so a division such as 4712 / 1000 need
    // not match 4.712 to the last bit.
    QCOMPARE(tela.leDistancia("chave", "Rua das Acácias 1 Centro", "Rua Nova Centro"), km);
    QCOMPARE(servidor->pedidos().size(), fechado ? 0 : 1);
}

// The key has to travel in the request but must not be written to the log. The log is captured
// from before the lookup, so messages from the dialog's construction are looked through too.
void TstCadastrarNovaRua::distanciaSemChaveNoLog()
{
    servidor->responder(200, resposta({elemento(4712, "4.7 km")}));
    CapturaLog log;
    CadastrarNovaRua tela;
    QCOMPARE(tela.leDistancia("chave-secreta-77", "Origem", "Destino"), 4.712);
    QCOMPARE(servidor->pedidos().size(), 1);
    // Shows that the key was really sent; otherwise its absence from the log would prove nothing.
    QVERIFY(servidor->pedidos().first().caminho.contains("chave-secreta-77"));
    // With an empty log the loop below would run zero times and pass without having checked a
    // message.
    QVERIFY(!log.mensagens().isEmpty());
    for (const QString &m : log.mensagens())
        QVERIFY2(!m.contains(QStringLiteral("chave-secreta-77")), qPrintable(m));
}

// ---------------------------------------------------------------------------
// Fee rows

void TstCadastrarNovaRua::entregaPorDistancia_data()
{
    QTest::addColumn<bool>("atende");
    QTest::addColumn<double>("valor");
    QTest::newRow("serviço responde") << true << 3.25;
    // The fee row is written even when the service cannot be reached, with -1 as its distance.
    QTest::newRow("serviço fora") << false << -1.0;
}

// init() left the fee mode on distance, so gravaEntrega fills entrega_ruas and looks the distance
// up itself when the dialog has no answer for that address yet. A service that does not answer
// must not make the save fail: the call still returns true.
void TstCadastrarNovaRua::entregaPorDistancia()
{
    QFETCH(bool, atende);
    QFETCH(double, valor);

    PortaFechada fechada;
    QVERIFY(fechada.ok());
    if (atende)
        servidor->responder(200, resposta({elemento(3250, "3.3 km")}));
    else
        qputenv("PDV_ONLINE_URL", fechada.url().toUtf8());

    CadastrarNovaRua tela;
    // Fee, neighbourhood and city are not used per street.
    QVERIFY(tela.gravaEntrega(0, 5010, 7001, 9001, 9.99, "Loja", "Rua Nova", "chave", true));
    QCOMPARE(db->contar("entrega_ruas", "log_nu_sequencial=5010"), 1);
    QCOMPARE(db->valor("select valor from entrega_ruas where log_nu_sequencial=5010").toDouble(), valor);
    // concat gives NULL as soon as one part is NULL, so a column left unset fails this check as
    // surely as a wrong value does.
    QCOMPARE(db->valor("select concat(ativo, '/', percentual, '/', extra) from entrega_ruas"
                       " where log_nu_sequencial=5010").toString(),
             QStringLiteral("1/0.00/0.00"));
    // The fee handed in, 9.99, belongs to the other fee mode and must not reach the neighbourhood
    // table, even though the last argument was true.
    QCOMPARE(db->contar("entrega", "valor=9.99"), 0);
}

// A distance asked beforehand is kept by the dialog and used by gravaEntrega for the same two
// addresses. This lets a caller do the slow network request first and open its transaction
// afterwards, so rows are not locked while the service is awaited.
void TstCadastrarNovaRua::entregaSemPedidoNaTransacao()
{
    servidor->responder(200, resposta({elemento(4712, "4.7 km")}));
    CadastrarNovaRua tela;
    QCOMPARE(tela.leDistancia("chave", "Loja", "Rua Nova"), 4.712);
    QCOMPARE(servidor->pedidos().size(), 1);

    // Later answers would differ: the one already asked is used.
    servidor->responder(200, resposta({elemento(9000, "9 km")}));
    QVERIFY(tela.gravaEntrega(0, 5011, 0, 0, 0, "Loja", "Rua Nova", "chave", false));
    QCOMPARE(servidor->pedidos().size(), 1);
    // Stored in cents of a km, as every distance.
    QCOMPARE(db->valor("select valor from entrega_ruas where log_nu_sequencial=5011").toDouble(), 4.71);

    // Another destination was never asked: this one goes out.
    QVERIFY(tela.gravaEntrega(0, 5012, 0, 0, 0, "Loja", "Outra Rua", "chave", false));
    // The kept answer holds for its own addresses only. The count rises to 2 and the stored value
    // is the new reply, 9000 m or 9.0 km, instead of the earlier 4.712.
    QCOMPARE(servidor->pedidos().size(), 2);
    QCOMPARE(db->valor("select valor from entrega_ruas where log_nu_sequencial=5012").toDouble(), 9.0);
}

// With 4 as the first argument the fee goes to the neighbourhood, although init() left the fee
// mode on distance. The last argument decides whether a row is written: with false the call
// returns true and changes nothing, with true it inserts one row.
void TstCadastrarNovaRua::entregaPorBairro()
{
    CadastrarNovaRua tela;
    // The fixture already has fee rows, so the checks compare with this count and not with fixed
    // numbers.
    const int antes = db->contar("entrega");
    QVERIFY(tela.gravaEntrega(4, 5010, 7050, 9001, 6.5, "Loja", "Rua", "chave", false));
    QCOMPARE(db->contar("entrega"), antes);
    QCOMPARE(db->contar("entrega_ruas", "log_nu_sequencial=5010"), 0);

    QVERIFY(tela.gravaEntrega(4, 5010, 7050, 9001, 6.5, "Loja", "Rua", "chave", true));
    QCOMPARE(db->contar("entrega"), antes + 1);
    QCOMPARE(db->valor("select concat(loc_nu_sequencial, '/', valor, '/', ativo, '/', percentual,"
                       " '/', extra) from entrega where bai_nu_sequencial=7050").toString(),
             QStringLiteral("9001/6.50/1/0.00/0.00"));
    // A neighbourhood fee needs neither a row for the street nor a distance, so the server must
    // have seen no request.
    QCOMPARE(db->contar("entrega_ruas", "log_nu_sequencial=5010"), 0);
    QCOMPARE(servidor->pedidos().size(), 0);
}

// Inserts a fee and then changes it. The update has to be limited to the neighbourhood given:
// Centro has 7.00 in the fixture and would turn into 5.5 if the condition were lost.
void TstCadastrarNovaRua::entregaBairroEAtualizacao()
{
    CadastrarNovaRua tela;
    QVERIFY(tela.gravaEntrega2(7060, 9001, 4.25));
    QCOMPARE(db->valor("select concat(loc_nu_sequencial, '/', valor, '/', ativo, '/', percentual,"
                       " '/', extra, '/', valorred) from entrega where bai_nu_sequencial=7060")
                 .toString(),
             QStringLiteral("9001/4.25/1/0.00/0.00/0.00"));

    QVERIFY(tela.atualizaEntrega(0, 7060, 5.5));
    QCOMPARE(db->valor("select valor from entrega where bai_nu_sequencial=7060").toDouble(), 5.5);
    // Centro keeps its fee.
    QCOMPARE(db->valor("select valor from entrega where bai_nu_sequencial=7001").toDouble(), 7.0);
}

// A street without a distance reads as -1, and so does 5999, which is above the fixture's last
// street number. Callers thus have one value to test for.
void TstCadastrarNovaRua::distanciaRua()
{
    CadastrarNovaRua tela;
    QCOMPARE(tela.lerDistanciaRua(5001), 2.5);
    QCOMPARE(tela.lerDistanciaRua(5002), -1.0);
    QCOMPARE(tela.lerDistanciaRua(5999), -1.0);
}

// ---------------------------------------------------------------------------
// Street registers

void TstCadastrarNovaRua::numeros()
{
    CadastrarNovaRua tela;
    // The next number is the highest one in the table plus one: 5005 gives 5006 for streets, 7003
    // gives 7004 for neighbourhoods in both registers.
    QCOMPARE(tela.LeCodigoRua(), 5006);
    QCOMPARE(tela.LeCodigoBairro(), 7004);
    QCOMPARE(tela.LeCodigoBairro2(), 7004);

    // Over an empty table the maximum is NULL, and numbering still has to start at 1. These
    // deletes are undone by cleanup().
    QVERIFY(db->exec(QStringList{"delete from log_bairro", "delete from cepbr_bairro",
                                 "delete from log_logradouro"}));
    QCOMPARE(tela.LeCodigoRua(), 1);
    QCOMPARE(tela.LeCodigoBairro2(), 1);
    QCOMPARE(tela.gravaBairro(9001, "Vila Nova", "V Nova", "SP"), 1);
    QCOMPARE(db->valor("select concat(ufe_sg, '/', loc_nu_sequencial, '/', bai_no, '/', bai_no_abrev)"
                       " from log_bairro where bai_nu_sequencial=1").toString(),
             QStringLiteral("SP/9001/Vila Nova/V Nova"));
    // The two registers count separately: the second neighbourhood in log_bairro gets 2, while the
    // first one in cepbr_bairro gets 1.
    QCOMPARE(tela.gravaBairro(9001, "Outro", "Outro", "SP"), 2);
    QCOMPARE(tela.gravaBairro2(9001, "Vila Nova"), 1);
    QCOMPARE(db->valor("select concat(id_cidade, '/', bairro) from cepbr_bairro where id_bairro=1")
                 .toString(),
             QStringLiteral("9001/Vila Nova"));
    // A state of three letters does not fit: nothing written, 0.
    QCOMPARE(tela.gravaBairro(9001, "Erro", "Erro", "XYZ"), 0);
    QCOMPARE(db->contar("log_bairro"), 2);
}

void TstCadastrarNovaRua::gravaRua()
{
    CadastrarNovaRua tela;
    // The CEP is given with its dash and stored as digits only, and a copy of the name is stored
    // without accents: "Pará de Minas" also becomes "Para de Minas".
    const int n = tela.GravaRua("Pará de Minas", "Rua Pará de Minas apto", "apto", "Rua", "SP",
                                "01310-100", 9001, 7001);
    QCOMPARE(n, 5006);
    // concat_ws leaves out NULL parts, so a column that stayed NULL would shorten the text and
    // fail the comparison.
    QCOMPARE(db->valor(QStringLiteral(
                           "select concat_ws('|', ufe_sg, loc_nu_sequencial, log_no, log_nome,"
                           " bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento,"
                           " log_status_tipo_log, ind_uop, ind_gru, log_complemento)"
                           " from log_logradouro where log_nu_sequencial=%1").arg(n))
                 .toString(),
             QStringLiteral("SP|9001|Pará de Minas|Rua Pará de Minas apto|7001|01310100|Rua|"
                            "Para de Minas|S|N|N|apto"));
    QCOMPARE(tela.lerCep("01310-100"), n);

    // A failed insert: 0, nothing written.
    CapturaLog log;
    // The state "XYZ" is what makes the insert fail; the other values would be accepted.
    QCOMPARE(tela.GravaRua("Erro", "Rua Erro", "", "Rua", "XYZ", "19990500", 9001, 7001), 0);
    QCOMPARE(db->contar("log_logradouro", "log_no='Erro'"), 0);
    QVERIFY(log.registrou(QStringLiteral("GravaRua")));

    // The CEP register's street, keyed by the CEP given.
    QVERIFY(tela.gravaRua2("Rua", "Pará de Minas", "não guardado", "01310100", "apto", 9001, 7001));
    // The third argument is not stored: local stays an empty string, which shows as the two bars
    // in a row after "apto".
    QCOMPARE(db->valor("select concat_ws('|', logradouro, tipo_logradouro, complemento, local,"
                       " id_cidade, id_bairro) from cepbr_endereco where cep='01310100'").toString(),
             QStringLiteral("Pará de Minas|Rua|apto||9001|7001"));
    QVERIFY(!tela.gravaRua2("Rua", "Repetida", "", "01310100", "", 9001, 7001));
}

void TstCadastrarNovaRua::faixaBairro_data()
{
    QTest::addColumn<int>("cepmin");
    QTest::addColumn<int>("cepmax");
    QTest::newRow("zero à esquerda e oito dígitos") << 1310100 << 19990199;
    QTest::newRow("um só") << 19990500 << 19990500;
}

void TstCadastrarNovaRua::faixaBairro()
{
    QFETCH(int, cepmin);
    QFETCH(int, cepmax);

    CadastrarNovaRua tela;
    // The reader has to set both values even when it finds no range. Starting from -1 shows that
    // the zeros were written and not merely left over.
    int a = -1, b = -1;
    tela.LeCepFaixaBairro(7099, &a, &b);
    QCOMPARE(a, 0);
    QCOMPARE(b, 0);

    QVERIFY(tela.GravaFaixaBairro(0, 7099, cepmin, cepmin));
    // A new range takes order number 1, and its start is stored in two parts: 1310100 becomes 1310
    // and 100.
    QCOMPARE(db->valor("select concat_ws('/', fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini) from"
                       " log_faixa_bairro where bai_nu_sequencial=7099").toString(),
             QStringLiteral("1/%1/%2").arg(cepmin / 1000).arg(cepmin % 1000));
    // 0 as the first argument inserted the row, 1 changes it. The range grows to cepmax while the
    // count below stays at one row.
    QVERIFY(tela.GravaFaixaBairro(1, 7099, cepmin, cepmax));
    tela.LeCepFaixaBairro(7099, &a, &b);
    QCOMPARE(a, cepmin);
    QCOMPARE(b, cepmax);
    QCOMPARE(db->contar("log_faixa_bairro", "bai_nu_sequencial=7099"), 1);

    // The fixture's Centro: 19990000 to 19990099.
    tela.LeCepFaixaBairro(7001, &a, &b);
    QCOMPARE(a, 19990000);
    QCOMPARE(b, 19990099);
}

// lerFaixaCepLoc works a city's range out from the CEPs of its streets, and gravaFaixaLoc stores a
// range: true inserts the city's row, false changes it.
void TstCadastrarNovaRua::faixaLocalidade()
{
    CadastrarNovaRua tela;
    int a = -1, b = -1;
    // Vila Fictícia: its streets' lowest and highest CEP.
    tela.lerFaixaCepLoc(9001, &a, &b);
    QCOMPARE(a, 19990001);
    QCOMPARE(b, 19990101);

    // A city without streets, and one whose streets have CEP "0" or none.
    tela.lerFaixaCepLoc(9003, &a, &b);
    QCOMPARE(a, 0);
    QCOMPARE(b, 0);
    // Three ways for a street to have no CEP. The range must read 0 to 0 as for a city without
    // streets, so callers see one form of "no range".
    QVERIFY(db->exec(QStringList{
        "insert into log_logradouro (log_nu_sequencial, loc_nu_sequencial, log_no, cep) values"
        " (6001, 9003, 'Sem CEP', '0'), (6002, 9003, 'Vazia', ''), (6003, 9003, 'Nula', null)"}));
    tela.lerFaixaCepLoc(9003, &a, &b);
    QCOMPARE(a, 0);
    QCOMPARE(b, 0);

    // The ends are stored in two parts, as for neighbourhoods: 9990001 gives 9990 and 1, and
    // 39990500 gives 39990 and 500.
    QVERIFY(tela.gravaFaixaLoc(true, 9003, 9990001, 9990001));
    QVERIFY(tela.gravaFaixaLoc(false, 9003, 9990001, 39990500));
    QCOMPARE(db->contar("log_faixa_localidade", "loc_nu_sequencial=9003"), 1);
    QCOMPARE(db->valor("select concat_ws('/', loc_rad1_ini, loc_suf1_ini, loc_rad1_fim, loc_suf1_fim)"
                       " from log_faixa_localidade where loc_nu_sequencial=9003").toString(),
             QStringLiteral("9990/1/39990/500"));
    // Vila Fictícia's row is left alone.
    QCOMPARE(db->valor("select loc_suf1_fim from log_faixa_localidade where loc_nu_sequencial=9001")
                 .toInt(),
             999);
}

void TstCadastrarNovaRua::cep_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::addColumn<QString>("cep");
    // The key depends on the register: the DNE one gives the street's number, the other gives the
    // CEP itself as an integer, so 09990-001 returns 9990001. In both, 0 means not found.
    QTest::addColumn<int>("chave");
    QTest::newRow("dne: traço e zero à esquerda") << RegistroRuas::Dne << "09990-001" << 5005;
    QTest::newRow("dne: oito dígitos") << RegistroRuas::Dne << "19990101" << 5003;
    QTest::newRow("dne: desconhecido") << RegistroRuas::Dne << "19990999" << 0;
    QTest::newRow("dne: não é número") << RegistroRuas::Dne << "abc" << 0;
    QTest::newRow("dne: vazio") << RegistroRuas::Dne << "" << 0;
    QTest::newRow("cep: traço e zero à esquerda") << RegistroRuas::Cep << "09990-001" << 9990001;
    QTest::newRow("cep: oito dígitos") << RegistroRuas::Cep << "19990101" << 19990101;
    // This register compares the CEP as text with its leading zero, so the seven digits match
    // nothing although they are the same number as in the row found above.
    QTest::newRow("cep: sem o zero não acha") << RegistroRuas::Cep << "9990001" << 0;
    QTest::newRow("cep: desconhecido") << RegistroRuas::Cep << "19990999" << 0;
}

void TstCadastrarNovaRua::cep()
{
    QFETCH(RegistroRuas, registro);
    QFETCH(QString, cep);
    QFETCH(int, chave);
    // Has to come before the dialog is built, which is when the register is read.
    QVERIFY(definirRegistro(registro));
    CadastrarNovaRua tela;
    QCOMPARE(tela.lerCep(cep), chave);
}

// A type found in the table comes back as it is; an unknown type and an empty one both give an
// empty text.
void TstCadastrarNovaRua::tipoLogradouro()
{
    CadastrarNovaRua tela;
    QCOMPARE(tela.lerTipoLogr("Rua"), QStringLiteral("Rua"));
    QCOMPARE(tela.lerTipoLogr("Travessa"), QStringLiteral("Travessa"));
    QCOMPARE(tela.lerTipoLogr("Beco"), QString());
    QCOMPARE(tela.lerTipoLogr(""), QString());
}

void TstCadastrarNovaRua::leitores_data()
{
    QTest::addColumn<RegistroRuas>("registro");
    QTest::newRow("dne") << RegistroRuas::Dne;
    QTest::newRow("cep") << RegistroRuas::Cep;
}

// Both registers are held to the same expectations, so the readers must return the same columns in
// the same order whichever tables they use.
void TstCadastrarNovaRua::leitores()
{
    QFETCH(RegistroRuas, registro);
    QVERIFY(definirRegistro(registro));
    // lerEstados and lerCidades are told the register by this argument, while lerBairros uses the
    // one the dialog read for itself; the two have to agree here.
    const QString bdCep = registro == RegistroRuas::Cep ? "CEPNOVO" : "";
    CadastrarNovaRua tela;

    QSqlQueryModel m;
    QVERIFY(tela.lerEstados(bdCep, &m));
    QCOMPARE(m.rowCount(), 2);
    QVERIFY(tela.lerCidades(bdCep, "MG", &m));
    QCOMPARE(m.rowCount(), 2);
    // Adding the two city numbers makes the check hold in either order of the rows.
    QCOMPARE(m.index(0, 2).data().toInt() + m.index(1, 2).data().toInt(), 9002 + 9003);

    // The neighbourhoods follow the register the dialog read at construction.
    QVERIFY(tela.lerBairros("jardim", 9001, &m, 10));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("Jardim das Flores"));
    QCOMPARE(m.index(0, 1).data().toInt(), 7002);
    // An empty text does not narrow the names, and this city has at least Centro and Jardim das
    // Flores, so the single row is due to the limit of 1.
    QVERIFY(tela.lerBairros("", 9001, &m, 1));
    QCOMPARE(m.rowCount(), 1);

    // Cities with neighbourhood fees, always from the DNE register.
    QVERIFY(tela.lerCidades2(&m));
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.columnCount(), 3);
}

// ---------------------------------------------------------------------------
// Form

void TstCadastrarNovaRua::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("colunas");
    QTest::addColumn<int>("pontos");   // -1: the form's own

    struct L {
        const char *nome, *texto;
        int linha, coluna, linhas, colunas, pontos;
    };
    // The list spans rows 2 to 12 (2 + 11 - 1) in columns 0 to 2, and column 3 beside it holds one
    // widget in each of those rows. Adding a row to that column therefore changes the list's span
    // as well.
    const L itens[] = {
        {"label", "Consulta para cadastro de novas ruas", 0, 0, 1, 4, 15},
        {"comboBox_uf", "", 1, 0, 1, 1, -1},
        {"comboBox_cidade", "", 1, 1, 1, 1, -1},
        {"lineEdit_cep", "[CEP ou parte da Rua]", 1, 2, 1, 1, -1},
        {"pushButton_consulta", "Consulta", 1, 3, 1, 1, -1},
        {"tableView_listaRuas", "", 2, 0, 11, 3, -1},
        {"label_rua", "[Rua]", 2, 3, 1, 1, 11},
        {"label_ruaCad", "[status rua]", 3, 3, 1, 1, -1},
        {"label_compl", "[Complemento]", 4, 3, 1, 1, 11},
        {"label_bairro", "[Bairro]", 5, 3, 1, 1, 11},
        {"label_bairroCad", "[status bairro]", 6, 3, 1, 1, -1},
        {"label_taxaEntrega", "[taxa]", 7, 3, 1, 1, 11},
        {"label_cidade", "[Cidade]", 8, 3, 1, 1, 11},
        {"label_cep", "[CEP]", 9, 3, 1, 1, 11},
        {"label_4", "Taxa de Entrega", 10, 3, 1, 1, -1},
        {"pushButton_taxa", "[km]", 11, 3, 1, 1, 12},
        {"pushButton_cadastrar", "Cadastrar Rua", 12, 3, 1, 1, -1},
    };
    for (const L &l : itens)
        QTest::newRow(l.nome) << QString::fromUtf8(l.nome) << QString::fromUtf8(l.texto) << l.linha
                              << l.coluna << l.linhas << l.colunas << l.pontos;
}

// Widgets are looked up by object name, so a rename in the form fails here even when the layout
// stays the same.
void TstCadastrarNovaRua::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, texto);
    QFETCH(int, linha);
    QFETCH(int, coluna);
    QFETCH(int, linhas);
    QFETCH(int, colunas);
    QFETCH(int, pontos);

    CadastrarNovaRua tela;
    auto *grade = tela.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grade);
    QCOMPARE(tela.layout(), grade);
    QWidget *w = tela.findChild<QWidget *>(nome);
    QVERIFY(w);
    const int i = grade->indexOf(w);
    // indexOf gives -1 for a widget outside this layout. The test has to stop then, because r, c,
    // rs and cs have no value until getItemPosition fills them.
    QVERIFY(i >= 0);
    int r, c, rs, cs;
    grade->getItemPosition(i, &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({linha, coluna, linhas, colunas}));

    // The combo boxes match none of these casts, so only their place is checked; for the list view
    // the expected text is not used either.
    if (auto *l = qobject_cast<QLabel *>(w)) {
        QCOMPARE(l->text(), texto);
        QCOMPARE(l->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(l->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    } else if (auto *b = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(b->text(), texto);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(e->placeholderText(), texto);
        QVERIFY(e->isClearButtonEnabled());
        QCOMPARE(e->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(e->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(e->focusPolicy(), Qt::StrongFocus);
    } else if (auto *t = qobject_cast<QTableView *>(w)) {
        QVERIFY(t->horizontalHeader()->stretchLastSection());
    }
    if (pontos > 0)
        QCOMPARE(w->font().pointSize(), pontos);
    if (nome == QLatin1String("pushButton_taxa"))
        QVERIFY(w->font().bold());
    if (nome == QLatin1String("label"))
        QCOMPARE(qobject_cast<QLabel *>(w)->alignment(), Qt::Alignment(Qt::AlignCenter));
}

// Looks at a dialog that was built but not started with IniciarTela. No street is chosen yet, so
// the fee and registration buttons are off and only the search is on.
void TstCadastrarNovaRua::formularioInicio()
{
    CadastrarNovaRua tela;
    QCOMPARE(tela.objectName(), QStringLiteral("CadastrarNovaRua"));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastrar Ruas"));
    QCOMPARE(tela.size(), QSize(870, 426));
    QVERIFY(!tela.findChild<QPushButton *>("pushButton_cadastrar")->isEnabled());
    QVERIFY(!tela.findChild<QPushButton *>("pushButton_taxa")->isEnabled());
    QVERIFY(tela.findChild<QPushButton *>("pushButton_consulta")->isEnabled());

    const QStringList ordem{"lineEdit_cep",        "pushButton_consulta", "pushButton_taxa",
                            "pushButton_cadastrar", "tableView_listaRuas", "comboBox_uf",
                            "comboBox_cidade"};
    QStringList lida;
    QWidget *w = tela.findChild<QWidget *>(ordem.first());
    // The focus chain is a ring that also holds widgets outside the list, so only the listed names
    // are kept, each the first time it is met. The limit of 200 steps ends the walk if one of them
    // is missing.
    for (int passos = 0; w && passos < 200 && lida.size() < ordem.size(); ++passos) {
        if (ordem.contains(w->objectName()) && !lida.contains(w->objectName()))
            lida << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(lida, ordem);
}

QTEST_MAIN(TstCadastrarNovaRua)
#include "tst_cadastrarnovarua.moc"
