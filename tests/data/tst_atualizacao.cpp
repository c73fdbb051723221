/*
 * Runs the schema upgrade routine on temporary databases and checks what it leaves behind: tables,
 * keys, recorded numbers, message boxes and recalculated values. The first slot upgrades one base
 * database and saves the messages, the executed numbers and the failures, which the following
 * tests examine. Later tests undo part of the schema and delete the matching rows of
 * `atualizacao`, so that the routine has those upgrades to run again. Qt Test calls the slots in
 * declaration order, and the shared database is dropped once the tests with databases of their own
 * begin. The last tests start the program itself to create a database and inspect the result over
 * a separate connection.
 */
#include "data/atualizacao.h"
#include "data/queryutility_atualizacao.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Records each message with the highest upgrade number recorded when it came:
// a numbered upgrade's box follows the insert of its number, so that number
// tells which upgrade showed it (-1: before `atualizacao` existed).
class Registrador : public NotificadorAtualizacao
{
public:
    // One box as the routine asked for it, with the state of `atualizacao` at that moment.
    struct Mensagem {
        QString titulo;
        QString texto;
        // -1 when the table could not be read, 0 when it was there but empty, otherwise the
        // highest number in it.
        int ultimoNumero;
    };
    // Kept in order of arrival, which the tests of the box sequence depend on.
    QList<Mensagem> mensagens;

    // Reads over the default connection while the upgrade is still running. The number identifies
    // the upgrade only on a first run: when a low number runs again over higher records, the
    // maximum stays at the higher one.
    void informar(const QString &titulo, const QString &texto) override
    {
        QSqlQuery q;
        int ultimo = -1;
        // max() over an empty table is NULL; turning it into 0 keeps an empty table apart from the
        // -1 of a missing one.
        if (q.exec(QStringLiteral("select coalesce(max(numero), 0) from atualizacao")) && q.next())
            ultimo = q.value(0).toInt();
        mensagens << Mensagem{titulo, texto, ultimo};
    }
};

// Returns each row of a query as one text with its fields joined by '|', so that whole results can
// be compared as string lists.
QStringList linhas(const QString &sql)
{
    QStringList r;
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        // A failed query gives a marker line instead of an empty list, so it cannot pass for a
        // query that found no rows.
        return {QStringLiteral("<erro>")};
    }
    const int colunas = q.record().count();
    while (q.next()) {
        QStringList campos;
        // NULL is written out because toString() would make it look the same as an empty text, and
        // a column default can be either.
        for (int i = 0; i < colunas; ++i)
            campos << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        r << campos.join(QLatin1Char('|'));
    }
    return r;
}

// Everything the upgrades can change: columns, keys, foreign keys and recorded numbers.
QStringList retratoEsquema()
{
    // Every query has a fixed order, so two snapshots of the same schema are equal line by line.
    // Including id_atualizacao also reveals a record that was deleted and inserted again under the
    // same number.
    return linhas(QStringLiteral(
               "select table_name, ordinal_position, column_name, column_type, is_nullable,"
               " column_default, extra from information_schema.columns where table_schema=database()"
               " order by table_name, ordinal_position"))
           + linhas(QStringLiteral(
               "select table_name, index_name, seq_in_index, column_name from information_schema.statistics"
               " where table_schema=database() order by table_name, index_name, seq_in_index"))
           + linhas(QStringLiteral(
               "select constraint_name, table_name from information_schema.referential_constraints"
               " where constraint_schema=database() order by constraint_name"))
           + linhas(QStringLiteral("select id_atualizacao, numero from atualizacao order by id_atualizacao"));
}

// Gives the digest in lower-case hex over the UTF-8 bytes, the form in which the login check below
// compares `usuario.password`.
QString md5Hex(const QString &texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

// An int, like the list sizes it is compared with: QCOMPARE wants the same type on both sides.
const int kSemMensagem = 0;

} // namespace

// The order of the slots is part of the design. Tests that tamper with the shared database delete
// the records of the upgrades concerned and let the routine bring the schema forward again,
// because later tests start from an upgraded schema. A new test that needs m_db has to be declared
// before atualizacaoQueFalhaFicaRegistrada, which releases it.
class TstAtualizacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void listaContinua();
    void numerosRegistradosUmaVez();
    void tabelasCriadas_data();
    void tabelasCriadas();
    void chavesEstrangeiras_data();
    void chavesEstrangeiras();
    void falhasNoBancoNovo();
    void mensagens_data();
    void mensagens();
    void mensagensSoDasRegrasDaTabela();
    void mensagensDasFasesBeG();
    void valorItemRecalculado();
    void contaIfoodSemTokens();
    void segundaExecucaoNaoMudaNada();
    void bancoEmDiaLeAtualizacaoUmaVez();
    void bancoComAtualizacoesFaltando();
    void registrosDeRuasDeUmaLojaAntiga();
    void codigoDePrecoMantemLargura_data();
    void codigoDePrecoMantemLargura();
    void quantidadesDeEntradaDecimais();
    void indicesDasLinhasDoPedido_data();
    void indicesDasLinhasDoPedido();
    // From here on each test makes its own database.
    void atualizacaoQueFalhaFicaRegistrada();

    // These three work on the nearly empty database that prepararBancoVazio resets for each of
    // them.
    void executarAtualizacao();
    void aplicarAtualizacaoUmaVez();
    void aplicarAtualizacaoSemTabela();

    // From here the program runs as a separate process, on databases that it creates or refuses to
    // create.
    void criarBancoPelaLinhaDeComando();
    void criarBancoRecusado_data();
    void criarBancoRecusado();

private:
    bool prepararBancoVazio();

    // The upgraded database shared by the first tests; null once a test that makes its own
    // database has released it.
    QScopedPointer<TestDatabase> m_db;
    // Made on the first call of prepararBancoVazio and then kept. It may exist only after m_db is
    // gone, since both would use the default connection.
    QScopedPointer<TestDatabase> m_vazio;
    // Holds the boxes of the initTestCase run alone; tests that run the routine again use a
    // recorder of their own.
    Registrador m_registro;
    // The numbers in the order they ran, copied from the first run.
    QList<int> m_executadas;
    // Keyed by upgrade number; the tests look at the keys only.
    QMap<int, QString> m_falhas;
};

// If a check fails here, Qt Test runs none of the test functions, so they can count on an upgraded
// database and filled members.
void TstAtualizacao::initTestCase()
{
    m_db.reset(new TestDatabase(TestDatabase::SomenteBase));
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
    // Order lines that exist before the value column is added.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, qtde, preco, fracao) values (1, 3, 10.00, 2), (1, 2, 7.50, 0),"
        " (1, 1, 4.00, 1)")));
    // The routine object lives only in this function, hence the copies of its results into the
    // members below.
    AtualizacaoEsquema rotina(m_registro);
    QVERIFY(rotina.executar());
    m_executadas = rotina.executadas();
    m_falhas = rotina.falhas();
    QVERIFY2(rotina.erroLeitura().isEmpty(), qPrintable(rotina.erroLeitura()));
}

void TstAtualizacao::listaContinua()
{
    // 1 to 197 without a gap; later blocks may skip numbers but stay ascending.
    const auto &lista = AtualizacaoEsquema::lista();
    // Checked first because the loop expects numbers 1 to 197 at positions 0 to 196; a shorter
    // list would otherwise pass.
    QVERIFY(lista.size() >= 197);
    for (int i = 0; i < lista.size(); ++i) {
        // Position 0 holds number 1 and position 196 holds 197. The other branch starts at
        // position 197, so the look back at i - 1 stays inside the list.
        if (i < 197)
            QCOMPARE(lista.at(i).numero, i + 1);
        else
            QVERIFY(lista.at(i).numero > lista.at(i - 1).numero);
        // Trimmed, so a statement made of blanks alone counts as missing too.
        QVERIFY(!lista.at(i).sql.trimmed().isEmpty());
    }
}

void TstAtualizacao::numerosRegistradosUmaVez()
{
    // Each expected line is the number and its count, such as "32|1". A number recorded twice
    // would read "32|2", and one never recorded would be absent.
    QStringList esperado;
    QList<int> numeros;
    for (const auto &a : AtualizacaoEsquema::lista()) {
        esperado << QStringLiteral("%1|1").arg(a.numero);
        numeros << a.numero;
    }
    QCOMPARE(linhas(QStringLiteral("select numero, count(*) from atualizacao group by numero order by numero")),
             esperado);
    // The base database starts with no records, so the first run must have executed the whole
    // list, in list order.
    QCOMPARE(m_executadas, numeros);
}

void TstAtualizacao::tabelasCriadas_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("charset");
    // Table name and the character set its default collation belongs to. The names are written in
    // the exact case the server must keep.
    const QList<QPair<const char *, const char *>> tabelas = {
        {"diariaentregador", "latin1"}, {"pagtoentregador", "latin1"}, {"atualizacao", "utf8"},
        {"ifood", "utf8"}, {"perc_venda", "utf8"}, {"entrada", "utf8"}, {"parcelamento", "utf8"},
        {"vale", "utf8"}, {"retirada", "utf8"}, {"calendario", "utf8"}, {"salario", "utf8"},
        {"pratolivre", "latin1"}, {"auditoria", "latin1"}, {"cupom", "utf8"}, {"adiantamento", "latin1"},
        {"promocao", "latin1"}, {"bloqueados", "latin1"}, {"voucher", "latin1"}, {"faixakm", "latin1"},
        {"extracondo", "latin1"}, {"servidores", "latin1"}, {"feriado", "latin1"},
        {"itemdespesa", "latin1"}, {"despesas", "latin1"}, {"judicial", "latin1"}, {"defmesa", "utf8"},
        {"alteracao", "utf8"}, {"contaspagas", "utf8"}, {"ifood_lojas", "latin1"},
        {"clienteCash", "latin1"}, {"cashback", "latin1"},
    };
    // Guards the table itself: a row dropped by mistake would otherwise just mean one test less.
    QCOMPARE(tabelas.size(), 31);
    for (const auto &t : tabelas)
        QTest::newRow(t.first) << QString::fromLatin1(t.first) << QString::fromLatin1(t.second);
}

void TstAtualizacao::tabelasCriadas()
{
    QFETCH(QString, tabela);
    QFETCH(QString, charset);
    QSqlQuery q;
    // Compared byte for byte: `clienteCash` keeps its capital C.
    q.prepare(QStringLiteral(
        "select t.engine, c.character_set_name from information_schema.tables t"
        " join information_schema.collation_character_set_applicability c"
        " on c.collation_name=t.table_collation"
        " where t.table_schema=database() and binary t.table_name=:tabela"));
    q.bindValue(QStringLiteral(":tabela"), tabela);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // A table that exists under another spelling, such as `clientecash`, gives no row and fails
    // here.
    QVERIFY2(q.next(), qPrintable(tabela));
    QCOMPARE(q.value(0).toString(), QStringLiteral("InnoDB"));
    // Compared by prefix because newer servers report the character set utf8 as utf8mb3.
    QVERIFY2(q.value(1).toString().startsWith(charset), qPrintable(q.value(1).toString()));
    // Every one gets an auto-increment primary key.
    q.prepare(QStringLiteral(
        "select count(*) from information_schema.columns where table_schema=database()"
        " and binary table_name=:tabela and column_key='PRI' and extra like '%auto_increment%'"));
    q.bindValue(QStringLiteral(":tabela"), tabela);
    QVERIFY(q.exec() && q.next());
    // Exactly one: a key without auto-increment gives 0, and a missing key gives 0 as well.
    QCOMPARE(q.value(0).toInt(), 1);
}

void TstAtualizacao::chavesEstrangeiras_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    // The fields are constraint, table, column, referenced table and referenced column. The loop
    // uses the first field as the row name and adds the delete and update rules, so the salary row
    // ends as "salario_ibfk_1|salario|id_user|usuario|id_usuario|CASCADE|CASCADE".
    const QStringList chaves = {
        "diariaentregador_ibfk_1|diariaentregador|id_usuario|usuario|id_usuario",
        "parcelamento_ibfk_1|parcelamento|id_cliente|cliente|id_cliente",
        "parcelamento_ibfk_2|parcelamento|id_pedido|pedido|id_pedido",
        "calendario_ibfk_1|calendario|id_conta|contasapagar|id_conta",
        "salario_ibfk_1|salario|id_user|usuario|id_usuario",
        "adiantamento_ibfk_1|adiantamento|id_mesa|mesa|id_mesa",
        "promocao_ibfk_1|promocao|idPreco|preco|id_preco",
        "despesas_ibfk_1|despesas|idItem|itemdespesa|idItem",
        "judicial_ibfk_1|judicial|idCliente|cliente|id_cliente",
        "alteracao_ibfk_1|alteracao|idPreco|preco|id_preco",
        "cashback_ibfk_1|cashback|idCliente|cliente|id_cliente",
    };
    for (const QString &c : chaves)
        QTest::newRow(qPrintable(c.section(QLatin1Char('|'), 0, 0))) << c.section(QLatin1Char('|'), 0, 0)
                                                                    << c + QStringLiteral("|CASCADE|CASCADE");
}

void TstAtualizacao::chavesEstrangeiras()
{
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    // Two queries, each bound to this schema: a join of the two views makes
    // the server open every database's tables and wait on other tests' locks.
    QSqlQuery k;
    // The view also lists primary and unique keys; only foreign keys have a referenced table, so
    // the last condition leaves the others out.
    k.prepare(QStringLiteral(
        "select constraint_name, table_name, column_name, referenced_table_name, referenced_column_name"
        " from information_schema.key_column_usage"
        " where table_schema=database() and constraint_name=:nome and referenced_table_name is not null"));
    k.bindValue(QStringLiteral(":nome"), nome);
    QVERIFY2(k.exec(), qPrintable(k.lastError().text()));
    QVERIFY2(k.next(), qPrintable(nome));
    QStringList campos;
    for (int i = 0; i < 5; ++i)
        campos << k.value(i).toString();
    // A second row would mean a key over more than one column, or the same constraint name on
    // another table.
    QVERIFY(!k.next());
    QSqlQuery r;
    r.prepare(QStringLiteral(
        "select delete_rule, update_rule from information_schema.referential_constraints"
        " where constraint_schema=database() and table_name=:tabela and constraint_name=:nome"));
    // The table name comes from the first query's answer, so both queries speak of the same
    // constraint.
    r.bindValue(QStringLiteral(":tabela"), campos.at(1));
    r.bindValue(QStringLiteral(":nome"), nome);
    QVERIFY2(r.exec(), qPrintable(r.lastError().text()));
    QVERIFY2(r.next(), qPrintable(nome));
    // Adding the two rules completes the seven fields that the expected text has.
    campos << r.value(0).toString() << r.value(1).toString();
    QVERIFY(!r.next());
    QCOMPARE(campos.join(QLatin1Char('|')), esperado);
}

void TstAtualizacao::falhasNoBancoNovo()
{
    // Upgrade 32 adds `entrada.qtde_ins` that 24 added already: it skips the
    // column quietly. Nothing may fail on a new database.
    QCOMPARE(m_falhas.keys(), QList<int>{});
}

// An empty title means that the upgrade must show no box. The texts are compared in full, so odd
// spacing is part of the expectation, such as the two blanks before the arrow in 6 and before
// "default" in 32.
void TstAtualizacao::mensagens_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    const QString padrao = QStringLiteral("Atualização de tabelas");
    QTest::newRow("1") << 1 << QString() << QString();
    QTest::newRow("3") << 3 << QString() << QString();
    QTest::newRow("4") << 4 << padrao << QStringLiteral("sucesso add cpf -> tabela pedido");
    QTest::newRow("5") << 5 << padrao << QStringLiteral("sucesso add hostname -> tabela sat_config");
    QTest::newRow("6") << 6 << padrao
                       << QStringLiteral("sucesso MODIFY COLUMN id varchar(6) NULL  -> tabela preco");
    QTest::newRow("7") << 7 << padrao
                       << QStringLiteral("ALTER TABLE diariaentregador MODIFY id_diariaentregador int(11) NOT NULL AUTO_INCREMENT");
    QTest::newRow("26") << 26 << padrao << QStringLiteral("ALTER TABLE preco add custo float default 0");
    // Not all upgrades use the common title: 28 and 30 have this one, while 59, 66 and 69 carry a
    // name of their own.
    QTest::newRow("28") << 28 << QStringLiteral("ok tabela!!!!")
                        << QStringLiteral("ALTER TABLE `parcelamento` ADD PRIMARY KEY (`id_parcela`), ADD KEY `id_pedido` (`id_pedido`), ADD KEY `id_cliente` (`id_cliente`);");
    QTest::newRow("30") << 30 << QStringLiteral("ok tabela!!!!")
                        << QStringLiteral("ALTER TABLE `parcelamento` ADD CONSTRAINT `parcelamento_ibfk_2` FOREIGN KEY (`id_pedido`) REFERENCES `pedido` (`id_pedido`) ON DELETE CASCADE ON UPDATE CASCADE,ADD CONSTRAINT `parcelamento_ibfk_1` FOREIGN KEY (`id_cliente`) REFERENCES `cliente` (`id_cliente`) ON DELETE CASCADE ON UPDATE CASCADE;");
    QTest::newRow("31") << 31 << padrao << QStringLiteral("ALTER TABLE preco CHANGE id id varchar(30) null");
    QTest::newRow("32") << 32 << padrao
                        << QStringLiteral("ALTER TABLE entrada add column if not exists qtde_ins int  default 0");
    QTest::newRow("44") << 44 << QString() << QString();
    QTest::newRow("46") << 46 << padrao
                        << QStringLiteral("ALTER TABLE `vale` MODIFY `id_vale` int(11) NOT NULL AUTO_INCREMENT;");
    QTest::newRow("50") << 50 << QString() << QString();
    QTest::newRow("54") << 54 << QString() << QString();
    QTest::newRow("59") << 59 << QStringLiteral("salario")
                        << QStringLiteral("CREATE TABLE IF NOT EXISTS `salario` ( `id_salario` int(11) NOT NULL, "
                                          "`id_user` int(11) NOT NULL, `salario` decimal(10,2) NOT NULL ) "
                                          "ENGINE=InnoDB DEFAULT CHARSET=utf8;");
    QTest::newRow("60") << 60 << padrao
                        << QStringLiteral("ALTER TABLE `salario` ADD PRIMARY KEY (`id_salario`), ADD KEY `id_user` (`id_user`);");
    QTest::newRow("66") << 66 << QStringLiteral("pratolivre")
                        << QStringLiteral("ALTER TABLE `pratolivre` MODIFY `id_pratolivre` int(11) NOT NULL AUTO_INCREMENT, AUTO_INCREMENT=2;");
    QTest::newRow("67") << 67 << padrao << QStringLiteral("ALTER TABLE fechamentocaixa add hor_abertura int default 0");
    QTest::newRow("69") << 69 << QStringLiteral("Auditoria")
                        << QStringLiteral("ALTER TABLE `auditoria` ADD PRIMARY KEY (`id_auditoria`);");
    QTest::newRow("78") << 78 << padrao << QStringLiteral("ALTER TABLE preco add promoligado int(11) default 0");
    QTest::newRow("79") << 79 << QString() << QString();
    // Numbers above 78 stand for the silent part of the list; the test of the whole sequence below
    // covers the rest of it.
    QTest::newRow("192") << 192 << QString() << QString();
    QTest::newRow("193") << 193 << QString() << QString();
}

void TstAtualizacao::mensagens()
{
    QFETCH(int, numero);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QList<Registrador::Mensagem> doNumero;
    // Picks the boxes that came while this number was the highest recorded, which is how a box is
    // matched to its upgrade.
    for (const auto &m : qAsConst(m_registro.mensagens)) {
        if (m.ultimoNumero == numero)
            doNumero << m;
    }
    // The text column is not looked at for a silent upgrade; only the absence of boxes counts.
    if (titulo.isEmpty()) {
        QCOMPARE(doNumero.size(), kSemMensagem);
        return;
    }
    // 5's box is followed by the two of phase G, before 6 runs.
    QCOMPARE(doNumero.size(), numero == 5 ? 3 : 1);
    // The upgrade's own box comes first. For 5, the other two are checked by mensagensDasFasesBeG.
    QCOMPARE(doNumero.first().titulo, titulo);
    QCOMPARE(doNumero.first().texto, texto);
}

void TstAtualizacao::mensagensSoDasRegrasDaTabela()
{
    // 4 to 78 show a box, except 44, 45, 49, 50 and 54; 5 is followed by the two of phase G.
    QList<int> esperado;
    // 75 numbers less the five silent ones leave 70 boxes expected.
    for (int n = 4; n <= 78; ++n) {
        if (n != 44 && n != 45 && n != 49 && n != 50 && n != 54)
            esperado << n;
    }
    QList<int> numerados;
    for (const auto &m : qAsConst(m_registro.mensagens)) {
        // Leaves out the boxes that came before `atualizacao` existed, recorded with -1.
        if (m.ultimoNumero > 0)
            numerados << m.ultimoNumero;
    }
    // 5 is in the list three times in a row. Each call removes one occurrence, so two calls leave
    // the single 5 that the expected list has, in its place.
    numerados.removeOne(5);   // the two boxes of phase G come after 5's
    numerados.removeOne(5);
    // As whole lists are compared, this also proves that the boxes came in ascending order and
    // that none came after 78.
    QCOMPARE(numerados, esperado);
}

void TstAtualizacao::mensagensDasFasesBeG()
{
    QStringList antes;   // before `atualizacao` existed: phase B
    QStringList aposCinco;
    for (const auto &m : qAsConst(m_registro.mensagens)) {
        // The value -1 separates the unnumbered first phase from everything after the table was
        // created.
        if (m.ultimoNumero == -1)
            antes << m.titulo + QLatin1Char('|') + m.texto;
        else if (m.ultimoNumero == 5)
            aposCinco << m.titulo + QLatin1Char('|') + m.texto;
    }
    const QString t = QStringLiteral("Atualização de tabelas|");
    // The order matters as well as the texts: both lists keep the sequence in which the boxes were
    // shown.
    QCOMPARE(antes, QStringList({
        t + "ALTER TABLE cart add hostname varchar(50) default ' ' - OK!",
        t + "ALTER TABLE sat_config add ativo int default 0 - OK!",
        t + "ALTER TABLE menu add minsel int default 0 - OK!",
        t + "ALTER TABLE menu add cozinha int default 0 - OK!",
        t + "ALTER TABLE preco add vendafrac int default 1 - OK!",
        t + "ALTER TABLE cart add vendafrac int default 1 - OK!",
        t + "ALTER TABLE preco add validade int default 0 - OK!",
        t + "ALTER TABLE impressoras add gaveta int default 0 - OK!",
    }));
    // Upgrade 5's own message leads, followed by the two that have no number of their own.
    QCOMPARE(aposCinco, QStringList({
        t + "sucesso add hostname -> tabela sat_config",
        t + "ALTER TABLE pedido add correlationid varchar(25) default NULL - OK!",
        t + "ALTER TABLE bandeira_cartaocredito add codigo varchar(20) default NULL - OK!",
    }));
}

// Uses the three order lines inserted before the first run. The value is quantity times price
// divided by fraction: 3 x 10.00 / 2 = 15.00 and 1 x 4.00 / 1 = 4.00. The line with fraction 0
// stays at 0.00, which also keeps the division away from zero.
void TstAtualizacao::valorItemRecalculado()
{
    // Only lines with a fraction above 0 get a value; the others keep the default.
    QCOMPARE(linhas(QStringLiteral("select fracao, cast(valorItem as char) from pedido_detalhe order by id_pedidodetalhe")),
             QStringList({"2|15.00", "0|0.00", "1|4.00"}));
}

void TstAtualizacao::contaIfoodSemTokens()
{
    // A new account row names no token until it is authorised.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into ifood (client_id, client_secret, hostname, ativo) values ('cid', 'sec', 'caixa1', 1)")));
    // Both columns have to default to NULL; an empty text in either would give a count of 0.
    QCOMPARE(m_db->valor(QStringLiteral("select count(*) from ifood where token is null and rftoken is null")).toInt(), 1);
    // The rows are removed again because the database is shared with the tests that follow.
    QVERIFY(m_db->exec(QStringLiteral("delete from ifood")));
    // Two rows without an id get distinct keys (the keys are auto-increment).
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into clienteCash (hostname, idPedido, idCliente) values ('caixa1', 0, 1), ('caixa1', 0, 2)")));
    // Both rows came from one insert without a key value, so two distinct keys show that the
    // server numbered them.
    QCOMPARE(m_db->valor(QStringLiteral("select count(distinct idClienteCash) from clienteCash")).toInt(), 2);
    QVERIFY(m_db->exec(QStringLiteral("delete from clienteCash")));
    // Upgrade 6 speaks of varchar(6) and 31 of varchar(30); after the full run the wider one must
    // be in force.
    QCOMPARE(m_db->valor(QStringLiteral(
        "select character_maximum_length from information_schema.columns where table_schema=database()"
        " and table_name='preco' and column_name='id'")).toInt(), 30);
}

void TstAtualizacao::segundaExecucaoNaoMudaNada()
{
    const QStringList antes = retratoEsquema();
    // A failed query adds just one "<erro>" line, so two broken snapshots could be equal. The size
    // shows that real rows were read.
    QVERIFY(antes.size() > 100);
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    QVERIFY(rotina.executar());
    QVERIFY(rotina.erroLeitura().isEmpty());
    QCOMPARE(rotina.executadas(), QList<int>());
    QCOMPARE(registro.mensagens.size(), kSemMensagem);
    // Equal snapshots mean no column, key or record changed, including the ids of the records in
    // `atualizacao`.
    QCOMPARE(retratoEsquema(), antes);
}

void TstAtualizacao::bancoEmDiaLeAtualizacaoUmaVez()
{
    // Every station runs the routine at every start: on an up-to-date database
    // it must not look each number up on its own.
    auto perguntas = []() {
        QSqlQuery q;
        // The status row is name and value, so the count is in column 1. It belongs to the
        // session, which is why the lambda asks over the default connection, the one under test.
        return q.exec(QStringLiteral("show session status like 'Questions'")) && q.next()
                   ? q.value(1).toInt() : -1;
    };
    const int antes = perguntas();
    // Stops here if the counter could not be read, as the -1 would distort the difference below.
    QVERIFY(antes >= 0);
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    rotina.executar();
    QCOMPARE(rotina.executadas(), QList<int>());
    // The second reading counts itself, hence the 1 taken off: with 500 before and 513 after, the
    // routine sent 12 statements.
    const int comandos = perguntas() - antes - 1;
    // With at least 197 upgrades in the list, one lookup per number could not stay below this
    // bound.
    QVERIFY2(comandos < 40, qPrintable(QString::number(comandos)));
}

void TstAtualizacao::atualizacaoQueFalhaFicaRegistrada()
{
    m_db.reset();   // one test database at a time: it owns the default connection
    // A base whose `pedido` already has `cpf`: upgrade 4 fails, is recorded once,
    // still shows its box, and the later upgrades run regardless.
    TestDatabase db(TestDatabase::SomenteBase);
    // This database is a local object, so it goes away with the function and frees the default
    // connection for the next test.
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    // Puts the column in place first, so that the statement of upgrade 4 meets a duplicate.
    QVERIFY(db.exec(QStringLiteral("alter table pedido add cpf varchar(15) default ' '")));
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    rotina.executar();
    // Only 4 may fail; a second key here would mean that the prepared column upset another
    // upgrade.
    QCOMPARE(rotina.falhas().keys(), QList<int>({4}));
    QCOMPARE(db.contar(QStringLiteral("atualizacao"), QStringLiteral("numero=4")), 1);
    // The total equals the list, so the upgrades after the failed one were recorded as well.
    QCOMPARE(db.contar(QStringLiteral("atualizacao")), AtualizacaoEsquema::lista().size());
    int caixasDo4 = 0;
    for (const auto &m : qAsConst(registro.mensagens)) {
        // The recorder sees 4 as the maximum only between the insert of 4 and the insert of 5, so
        // this finds the box of the failed upgrade.
        if (m.ultimoNumero == 4) {
            ++caixasDo4;
            QCOMPARE(m.texto, QStringLiteral("sucesso add cpf -> tabela pedido"));
        }
    }
    // Without this count the loop would also pass if the box had never come.
    QCOMPARE(caixasDo4, 1);

    Registrador denovo;
    AtualizacaoEsquema segunda(denovo);
    // The record alone decides: 4 is not tried again, although its statement failed.
    segunda.executar();
    QCOMPARE(segunda.executadas(), QList<int>());
}

void TstAtualizacao::bancoComAtualizacoesFaltando()
{
    // A database that stopped at an older release runs only what it lacks, in order.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from atualizacao where numero in (189, 192)"),
        QStringLiteral("alter table formapagto drop column comprpix"),
        QStringLiteral("alter table preco drop column quantpromo"),
    }));
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    rotina.executar();
    // The rest of the list is still recorded and must not run; the two missing numbers come in
    // ascending order.
    QCOMPARE(rotina.executadas(), QList<int>({189, 192}));
    QVERIFY(rotina.falhas().isEmpty());
    // Both numbers are above 78, so they run without a box.
    QCOMPARE(registro.mensagens.size(), kSemMensagem);
    // One for each dropped column, so 2 means that both are back.
    QCOMPARE(m_db->valor(QStringLiteral(
        "select count(*) from information_schema.columns where table_schema=database()"
        " and ((table_name='formapagto' and column_name='comprpix')"
        " or (table_name='preco' and column_name='quantpromo'))")).toInt(), 2);
}

// An older store: one that loaded the DNE register keeps it as loaded; the
// registers it lacks are created empty.
void TstAtualizacao::registrosDeRuasDeUmaLojaAntiga()
{
    // The table is rebuilt with a column bai_no_extra and one row, which serve as marks: if the
    // upgrade replaced the table, they would be gone. `cepbr_endereco` stays dropped, to be
    // created anew.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("drop table log_bairro"), QStringLiteral("drop table cepbr_endereco"),
        QStringLiteral("create table log_bairro (bai_nu_sequencial int primary key, ufe_sg varchar(2),"
                       " loc_nu_sequencial int, bai_no varchar(72), bai_no_abrev varchar(36),"
                       " bai_no_extra varchar(10))"),
        QStringLiteral("insert into log_bairro values (1, 'SP', 2, 'Centro', 'Centro', 'x')"),
        QStringLiteral("delete from atualizacao where numero between 204 and 214"),
    }));
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    rotina.executar();
    // 204 to 214 are eleven numbers, and each one has to run again.
    QCOMPARE(rotina.executadas().size(), 11);
    // The other street tables still exist at this point, so running their upgrades over existing
    // tables must not count as a failure.
    QVERIFY(rotina.falhas().isEmpty());
    // "Centro" and "x" joined: both the row and the extra column survived.
    QCOMPARE(m_db->valor(QStringLiteral("select concat(bai_no, bai_no_extra) from log_bairro")).toString(),
             QStringLiteral("Centrox"));
    QCOMPARE(m_db->contar(QStringLiteral("cepbr_endereco")), 0);
}

void TstAtualizacao::codigoDePrecoMantemLargura_data()
{
    QTest::addColumn<QString>("apagados");   // rows of `atualizacao` lost
    // The range holds 6, which concerns a width of 6 characters, while the record of 31, which
    // widens to 30, is left alone and so does not run again. A narrowing by 6 would therefore not
    // be undone by 31.
    QTest::newRow("banco de uma versao antiga") << "numero between 2 and 11 or numero=201";
    QTest::newRow("registros iniciais perdidos") << "numero between 2 and 11";
}

// A database whose first records were lost runs those upgrades again; the
// price code must keep its width all the same.
void TstAtualizacao::codigoDePrecoMantemLargura()
{
    QFETCH(QString, apagados);
    const QString tipo = QStringLiteral(
        "select column_type from information_schema.columns where table_schema=database()"
        " and table_name='preco' and column_name='id'");
    // Confirms the starting width, so that the same check after the run means that it was kept.
    QCOMPARE(m_db->valor(tipo).toString(), QStringLiteral("varchar(30)"));

    // The code AB12 would fit in six characters too, so the stored data would not stop the server
    // from narrowing the column.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from preco"),
        QStringLiteral("insert into preco (id_item, id_tamanho, id, preco) values (1, 1, 'AB12', 5.00)"),
        QStringLiteral("delete from atualizacao where ") + apagados,
    }));
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    rotina.executar();
    // Without 6 having run, an unchanged width would prove nothing.
    QVERIFY(rotina.executadas().contains(6));
    // 201 must run in the row that deletes its record and stay out in the other, where the record
    // remains.
    QCOMPARE(rotina.executadas().contains(201), apagados.contains(QLatin1String("201")));
    QCOMPARE(m_db->valor(tipo).toString(), QStringLiteral("varchar(30)"));
    // The code must stay optional as well: a column modified without stating this could change on
    // that point too.
    QCOMPARE(m_db->valor(QStringLiteral(
                 "select is_nullable from information_schema.columns where table_schema=database()"
                 " and table_name='preco' and column_name='id'")).toString(), QStringLiteral("YES"));
    // Twelve characters do not fit in a column of six: the server would refuse the code or cut it,
    // and reading it back shows either.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into preco (id_item, id_tamanho, id, preco) values (1, 1, 'ABCDEF123456', 7.00)")));
    QCOMPARE(m_db->valor(QStringLiteral("select id from preco where preco=7.00")).toString(),
             QStringLiteral("ABCDEF123456"));
    // Leaves the price table empty for the next data row and the later tests.
    QVERIFY(m_db->exec(QStringLiteral("delete from preco")));
}

// Goods received by weight: the quantities of `entrada` take decimals, and an
// older database keeps the quantities it holds.
void TstAtualizacao::quantidadesDeEntradaDecimais()
{
    // Ordered by column name, so the first type is that of qtde and the second that of qtde_ins.
    const QString tipos = QStringLiteral(
        "select group_concat(column_type order by column_name) from information_schema.columns"
        " where table_schema=database() and table_name='entrada' and column_name in ('qtde', 'qtde_ins')");
    QCOMPARE(m_db->valor(tipos).toString(), QStringLiteral("decimal(12,3),decimal(12,3)"));

    // Takes both columns back to whole numbers before the row is inserted, so 10 and 4 are stored
    // as integers and have to pass through the conversion.
    QVERIFY(m_db->exec(QStringList{
        QStringLiteral("delete from entrada"),
        QStringLiteral("alter table entrada modify qtde int(11) default null, modify qtde_ins int(11) default 0"),
        QStringLiteral("insert into entrada (descricao, qtde, qtde_ins) values ('Farinha', 10, 4)"),
        QStringLiteral("delete from atualizacao where numero=219"),
    }));
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    rotina.executar();
    // Only the upgrade whose record was deleted may run.
    QCOMPARE(rotina.executadas(), QList<int>{219});
    QVERIFY(rotina.falhas().isEmpty());
    QCOMPARE(m_db->valor(tipos).toString(), QStringLiteral("decimal(12,3),decimal(12,3)"));
    // Three decimals are added and the amounts stay the same: 10 becomes 10.000 and 4 becomes
    // 4.000.
    QCOMPARE(m_db->valor(QStringLiteral("select concat_ws('|', qtde, qtde_ins) from entrada")).toString(),
             QStringLiteral("10.000|4.000"));
    QVERIFY(m_db->exec(QStringLiteral("delete from entrada")));
}

// The order lines keep the covering index on the order and lose the plain
// one, whichever of the two a store had.
void TstAtualizacao::indicesDasLinhasDoPedido_data()
{
    // Statements that turn the finished schema, which has just the covering index, into the
    // starting point of the row.
    QTest::addColumn<QStringList>("antes");
    QTest::newRow("os dois") << QStringList{
        QStringLiteral("alter table pedido_detalhe add key id_pedido (id_pedido)")};
    // Adding and dropping in one statement means that the order column is never without an index.
    QTest::newRow("só o simples") << QStringList{
        QStringLiteral("alter table pedido_detalhe add key id_pedido (id_pedido), drop key pedido_itens")};
    // Nothing to alter: the upgrade meets the schema it is meant to produce and must still not
    // fail.
    QTest::newRow("só o coberto") << QStringList();
}

void TstAtualizacao::indicesDasLinhasDoPedido()
{
    QFETCH(QStringList, antes);
    // Writes one "index:column" pair per indexed column, in key order. The expected text thus
    // fixes the column order of pedido_itens, which begins with id_pedido, and has no entry for an
    // index named id_pedido.
    const QString indices = QStringLiteral(
        "select group_concat(concat(index_name, ':', column_name) order by index_name, seq_in_index)"
        " from information_schema.statistics where table_schema=database() and table_name='pedido_detalhe'");
    const QString esperado = QStringLiteral(
        "id_cardapio:id_cardapio,pedido_itens:id_pedido,pedido_itens:id_cardapio,pedido_itens:qtde,"
        "pedido_itens:fracao,pedido_itens:preco,pedido_itens:valorItem,PRIMARY:id_pedidodetalhe");
    // Each data row begins from the result of the one before, so this check also catches a row
    // that left the schema altered.
    QCOMPARE(m_db->valor(indices).toString(), esperado);
    // The preparation and the removal of the record go together, so that 220 runs even when there
    // is nothing to alter.
    QVERIFY(m_db->exec(antes + QStringList{QStringLiteral("delete from atualizacao where numero=220")}));
    Registrador registro;
    AtualizacaoEsquema rotina(registro);
    rotina.executar();
    QCOMPARE(rotina.executadas(), QList<int>{220});
    QVERIFY(rotina.falhas().isEmpty());
    QCOMPARE(m_db->valor(indices).toString(), esperado);
}

// The query-level tests share one database holding only a sample table.
bool TstAtualizacao::prepararBancoVazio()
{
    // The database is made on the first call only; later calls go straight to the reset below.
    if (!m_vazio) {
        m_db.reset();   // one test database at a time: it owns the default connection
        m_vazio.reset(new TestDatabase(TestDatabase::Vazio));
        if (!m_vazio->ok())
            return false;
    }
    // Drops `atualizacao` without making it again: a test that needs it creates it, and one test
    // depends on its absence. `amostra` comes back empty, with no key on id.
    return m_vazio->exec(QStringList{
        QStringLiteral("drop table if exists atualizacao"),
        QStringLiteral("drop table if exists amostra"),
        QStringLiteral("create table amostra (id int not null) engine=InnoDB"),
    });
}

void TstAtualizacao::executarAtualizacao()
{
    QVERIFY(prepararBancoVazio());
    // Kept in a variable because the same text is run twice and also forms the expected answer.
    const QString add = QStringLiteral("ALTER TABLE amostra add nome varchar(10) default ''");
    QCOMPARE(QueryUtility::ExecutarAtualizacao(add), add + QStringLiteral(" - OK!"));
    // The answer has three forms: the statement with " - OK!" when it ran, an empty text when the
    // column or key was there already, and the error for anything else.
    QCOMPARE(QueryUtility::ExecutarAtualizacao(add), QString());   // Duplicate column
    // The last six characters are the whole " - OK!" ending, blanks included.
    QCOMPARE(QueryUtility::ExecutarAtualizacao(QStringLiteral("ALTER TABLE amostra ADD KEY nome (nome)")).right(6),
             QStringLiteral(" - OK!"));
    QCOMPARE(QueryUtility::ExecutarAtualizacao(QStringLiteral("ALTER TABLE amostra ADD KEY nome (nome)")),
             QString());   // Duplicate key name
    const QString erro = QueryUtility::ExecutarAtualizacao(QStringLiteral("ALTER TABLE inexistente add x int"));
    // The table name shows that the message is about this failure, and the missing "OK!" that it
    // cannot be mistaken for success.
    QVERIFY2(erro.contains(QLatin1String("inexistente")) && !erro.contains(QLatin1String("OK!")), qPrintable(erro));
}

void TstAtualizacao::aplicarAtualizacaoUmaVez()
{
    QVERIFY(prepararBancoVazio());
    TestDatabase &db = *m_vazio;
    // Needed here because prepararBancoVazio has just dropped the table in which the numbers are
    // recorded.
    QVERIFY(db.exec(QStringLiteral("create table atualizacao (id_atualizacao int not null auto_increment"
                                   " primary key, numero int not null) engine=InnoDB")));
    const QString insere = QStringLiteral("insert into amostra (id) values (1)");
    // Starts with some text, so the empty value after the call shows that the function clears it.
    QString erro = QStringLiteral("x");
    QVERIFY(QueryUtility::AplicarAtualizacao(900, insere, &erro));
    QVERIFY(erro.isEmpty());
    // False with an empty error means already recorded; true means that the statement was tried in
    // this call.
    QVERIFY(!QueryUtility::AplicarAtualizacao(900, insere, &erro));
    QVERIFY(erro.isEmpty());
    // `amostra` has no unique key, so a second insert would succeed and be counted here.
    QCOMPARE(db.contar(QStringLiteral("amostra")), 1);
    QCOMPARE(db.contar(QStringLiteral("atualizacao"), QStringLiteral("numero=900")), 1);

    // A failed statement is recorded as run and not tried again.
    QVERIFY(QueryUtility::AplicarAtualizacao(901, QStringLiteral("alter table inexistente add x int"), &erro));
    // The call returned true in spite of the error: the result says that the upgrade was tried,
    // and the text says how it went.
    QVERIFY(!erro.isEmpty());
    QCOMPARE(db.contar(QStringLiteral("atualizacao"), QStringLiteral("numero=901")), 1);
    QVERIFY(!QueryUtility::AplicarAtualizacao(901, QStringLiteral("alter table inexistente add x int")));
    // 900 and 901, once each, although both were applied twice.
    QCOMPARE(db.contar(QStringLiteral("atualizacao")), 2);
}

void TstAtualizacao::aplicarAtualizacaoSemTabela()
{
    // `atualizacao` unreadable: nothing runs, nothing is recorded, no box; tried again next time.
    QVERIFY(prepararBancoVazio());
    TestDatabase &db = *m_vazio;
    QString erro;
    // False again, but this time with an error text, which sets it apart from a number that is
    // already recorded.
    QVERIFY(!QueryUtility::AplicarAtualizacao(1, QStringLiteral("insert into amostra (id) values (1)"), &erro));
    QVERIFY(!erro.isEmpty());
    // The insert itself is valid, so an empty table shows that it was held back and did not fail
    // by itself.
    QCOMPARE(db.contar(QStringLiteral("amostra")), 0);
}

namespace {

// Found relative to the test's own executable, not to the working directory, so the test can be
// started from anywhere.
QString programa()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../pdv")).absoluteFilePath();
}

// What one run of the program left: exit code and both output streams.
struct Saida {
    // Stays at -1 if the program does not start or does not end in time, which matches neither of
    // the codes 0 and 1 that the tests expect.
    int codigo = -1;
    QString out;
    QString err;
};

// Runs the program with --criar-banco and waits for it to end.
Saida criarBanco(const QString &banco)
{
    QProcess p;
    // Begins with a copy of the current environment, because the one set on the process replaces
    // the inherited one entirely.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes in by the environment and not with the arguments, where a process listing
    // would show it.
    env.insert(QStringLiteral("PDV_DB_SENHA"), TestDatabase::senha());
    p.setProcessEnvironment(env);
    // The arguments go as a list, without a shell, so a name with blanks or a backtick reaches the
    // program as a single argument and unchanged.
    p.start(programa(), {QStringLiteral("--criar-banco"), TestDatabase::host(),
                         QString::number(TestDatabase::porta()), TestDatabase::usuario(), banco});
    Saida s;
    // Up to five minutes, since a full run creates the base and applies the whole list. On a
    // timeout, the destructor of QProcess kills the program.
    if (!p.waitForFinished(300000))
        return s;
    s.codigo = p.exitCode();
    // Read as UTF-8 because the messages have accents that the tests look for.
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// A connection of its own to the server, to look at and drop what the program made.
class Servidor
{
public:
    // With no name given, no database is selected, which allows connecting when the one in
    // question should not exist. The connection name is fixed, so only one object of this class
    // may be alive at a time.
    explicit Servidor(const QString &banco = QString())
    {
        // This handle ends with the constructor; the connection stays registered under its name
        // until the destructor removes it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome());
        db.setHostName(TestDatabase::host());
        db.setPort(TestDatabase::porta());
        db.setUserName(TestDatabase::usuario());
        db.setPassword(TestDatabase::senha());
        db.setDatabaseName(banco);
        m_ok = db.open();
    }
    ~Servidor()
    {
        { QSqlDatabase::database(nome(), false).close(); }
        // Comes after the inner block has released its handle, since Qt warns when a connection is
        // removed while still in use. Queries made on db() must be gone by then too, so they are
        // declared after the object.
        QSqlDatabase::removeDatabase(nome());
    }
    bool ok() const { return m_ok; }
    // The false keeps Qt from trying to open the connection here; callers see the state that the
    // constructor left.
    QSqlDatabase db() const { return QSqlDatabase::database(nome(), false); }
    // A query that fails also gives false, so ok() has to be checked before an absence is
    // believed.
    bool existe(const QString &banco)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select count(*) from information_schema.schemata where schema_name=:b"));
        q.bindValue(QStringLiteral(":b"), banco);
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }
    // An identifier cannot be a bound value, so the name is put between backticks in the text. It
    // is meant for names from nomeBancoNovo, made of letters, digits and underscores.
    void apagar(const QString &banco)
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("drop database if exists `%1`").arg(banco));
    }

private:
    static QString nome() { return QStringLiteral("tst_servidor"); }
    bool m_ok = false;
};

// Joins the process id and 24 random bits as six hex digits, so that test programs running side by
// side do not meet: process 4321 with the value 0xabc gives pdvt_novo_4321_000abc.
QString nomeBancoNovo()
{
    return QStringLiteral("pdvt_novo_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

void TstAtualizacao::criarBancoPelaLinhaDeComando()
{
    // Names the missing program at once instead of failing later with exit code -1.
    QVERIFY2(QFileInfo::exists(programa()), qPrintable(programa()));
    const QString banco = nomeBancoNovo();
    // Has to run before the connection below, which selects the new database and cannot open
    // without it.
    const Saida s = criarBanco(banco);
    {
        Servidor servidor(banco);
        QVERIFY(servidor.ok());
        // Drops the database even when a check leaves the function early. It is declared after the
        // connection and so runs before that is closed.
        auto limpar = qScopeGuard([&] { servidor.apagar(banco); });
        // Checked after the guard is set, so that a half-made database is dropped too. Only the
        // end of the log is shown.
        QVERIFY2(s.codigo == 0, qPrintable(s.err.right(2000)));
        // Only the password, on one line.
        const QStringList saida = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The empty part after the final line break is skipped, so a single line counts as 1.
        QCOMPARE(saida.size(), 1);
        const QString senha = saida.first().trimmed();
        QVERIFY(senha.size() >= 10);
        // The password must not show up in the log, which goes to the error stream.
        QVERIFY(!s.err.contains(senha));

        // Looks for an active user with this name and the MD5 of the attempt, and returns its
        // tipo, or -1 if there is none.
        auto entrar = [&](const QString &usuario, const QString &tentativa) {
            QSqlQuery q(servidor.db());
            q.prepare(QStringLiteral("select username, tipo, id_usuario, nome, email from usuario"
                                     " where username=? and password=? and ativo=1"));
            q.addBindValue(usuario);
            q.addBindValue(md5Hex(tentativa));
            return q.exec() && q.next() ? q.value(1).toInt() : -1;
        };
        QCOMPARE(entrar(QStringLiteral("admin"), senha), 1);   // ADMIN
        // The counterpart with one character too many shows that the password really decides the
        // result.
        QCOMPARE(entrar(QStringLiteral("admin"), senha + QLatin1Char('x')), -1);
        QSqlQuery q(servidor.db());
        QVERIFY(q.exec(QStringLiteral("select count(*), count(distinct numero), max(numero) from atualizacao")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), AtualizacaoEsquema::lista().size());
        // Total and distinct count both equal the list: no number is missing and none is recorded
        // twice.
        QCOMPARE(q.value(1).toInt(), AtualizacaoEsquema::lista().size());
        // Nothing in the new store's log looks like a failed set-up.
        QVERIFY2(!s.err.contains(QStringLiteral("Duplicate column")), qPrintable(s.err.right(2000)));
        // Both street registers are there, empty, for the street screens to fill.
        for (const char *tabela : {"log_faixa_uf", "log_localidade", "log_bairro", "log_logradouro",
                                   "log_faixa_bairro", "log_faixa_localidade", "log_tipo_logr",
                                   "cepbr_estado", "cepbr_cidade", "cepbr_bairro", "cepbr_endereco"}) {
            // A missing table fails on exec and is reported by its name.
            QVERIFY2(q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))) && q.next(),
                     tabela);
            QCOMPARE(q.value(0).toInt(), 0);
        }
        // Cash and card to sell with, and PIX as the cash count knows it.
        QVERIFY(q.exec(QStringLiteral("select group_concat(concat(modo_pagamento, '/', mask)"
                                      " order by ordem) from modo_pag where ativo=1")));
        QVERIFY(q.next());
        // Name and mask of the active payment modes, in the order of the column ordem.
        QCOMPARE(q.value(0).toString(), QStringLiteral("Dinheiro/1,Cartão/2"));
        QVERIFY(q.exec(QStringLiteral("select count(*) from bandeira_cartaocredito"
                                      " where codigo='PIX' and ativo=1")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);

        // Run again on the same name: refused, the store's data stays.
        const Saida denovo = criarBanco(banco);
        // The database now has tables, so the second run must end with 1 and print no password.
        QCOMPARE(denovo.codigo, 1);
        QVERIFY(denovo.out.isEmpty());
        QVERIFY2(denovo.err.contains(QStringLiteral("não está vazio")), qPrintable(denovo.err));
        // The first password still works, so the refused run did not touch the user.
        QCOMPARE(entrar(QStringLiteral("admin"), senha), 1);
    }
}

void TstAtualizacao::criarBancoRecusado_data()
{
    QTest::addColumn<QString>("banco");
    // A backtick would end a quoted identifier, and the dot in the next row separates database
    // from table, so neither can be part of a plain name.
    QTest::newRow("crase") << "pdvt_x`; drop database mysql; --";
    QTest::newRow("ponto") << "pdvt.x";
    QTest::newRow("vazio") << "";
}

void TstAtualizacao::criarBancoRecusado()
{
    QFETCH(QString, banco);
    const Saida s = criarBanco(banco);
    // 1 and not -1: the program did start, and it was the one to refuse the name.
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.out.isEmpty());
    // Connects without selecting a database, as none should have been made.
    Servidor servidor;
    QVERIFY(servidor.ok());
    QVERIFY(!servidor.existe(banco));
}

// Needs no display: the boxes go to the recorder instead of the screen, so a core application is
// enough.
QTEST_GUILESS_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
