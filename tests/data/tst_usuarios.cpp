/*
 * Checks the user, payment mode and card brand queries of QueryUtility against a live test
 * database. One database serves the whole run, and its users are loaded again and its payment
 * tables emptied before each case, so cases can write freely to those. The queries mostly fill a
 * model, which is turned into string lists and compared by column position, so a column moved in a
 * select fails here. Other checks go round QueryUtility and read the tables through the test
 * database's own helpers.
 */
#include "data/queryutility_usuarios.h"
#include "support/testdatabase.h"
#include "support/usuariosfixture.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

namespace {
// One column of every row of a model, as text.
QStringList coluna(const QSqlQueryModel &m, int col)
{
    QStringList l;
    // A null field becomes an empty string here, so callers cannot tell the two apart. An empty
    // result gives an empty list.
    for (int r = 0; r < m.rowCount(); ++r)
        l << m.index(r, col).data().toString();
    return l;
}
}

// QtTest runs the private slots in the order they are declared, and ties a slot to its table of
// rows by the "_data" suffix: renaming one of the two means renaming the other.
class TstUsuarios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void hashSenha();
    void validarSenha_data();
    void validarSenha();
    void lerUsuarios_data();
    void lerUsuarios();
    void listasNaoLevamSenha();
    void destinatariosDeAvisos();
    void lerUsuariobyEmail_data();
    void lerUsuariobyEmail();
    void modosPagamento();
    void bandeiras();
    void bandeiraInativaSaiDaLista();

private:
    // Made in initTestCase() and freed with the test object, which goes before the application
    // object does.
    QScopedPointer<TestDatabase> m_db;
};

// A failure here ends the run: QtTest then skips every case, so none meets a null m_db.
void TstUsuarios::initTestCase()
{
    m_db.reset(new TestDatabase);
    QVERIFY2(m_db->ok(), qPrintable(m_db->erro()));
}

// Runs before each row of a data-driven case too, not only once for each function. When it fails,
// the case it prepares is not run.
void TstUsuarios::init()
{
    QString erro;
    QVERIFY2(carregarUsuariosFicticios(&erro), qPrintable(erro));
    QVERIFY(m_db->exec(QStringList{QStringLiteral("delete from modo_pag"),
                                   QStringLiteral("delete from bandeira_cartaocredito")}));
}

void TstUsuarios::hashSenha()
{
    QCOMPARE(QueryUtility::HashSenha(QStringLiteral("abc")),
             QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The server's md5() of the same UTF-8 text.
    QCOMPARE(QueryUtility::HashSenha(QStringLiteral("café")),
             m_db->valor(QStringLiteral("select md5('café')")).toString());
}

void TstUsuarios::validarSenha_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("aceita");

    QTest::newRow("certa") << 1 << "segredo" << true;
    QTest::newRow("maiúscula difere") << 1 << "Segredo" << false;
    QTest::newRow("senha de outro usuário") << 1 << "gerente1" << false;
    QTest::newRow("vazia em quem tem senha") << 1 << "" << false;
    QTest::newRow("vazia guardada como md5 vazio") << 7 << "" << true;
    // "é" is two bytes in UTF-8 and one in Latin-1, so hashing the text in another encoding gives
    // another digest and refuses this user.
    QTest::newRow("texto UTF-8") << 5 << "café" << true;
    QTest::newRow("usuário inativo") << 4 << "inativo" << false;
    // HashSenha gives lower case hex digits and the comparison minds case, so the right password
    // is refused when the stored digest is in capitals.
    QTest::newRow("hash guardado em maiúsculas") << 6 << "maiusc" << false;
    QTest::newRow("sem usuário") << 0 << "segredo" << false;
    QTest::newRow("aspas não mudam a consulta") << 1 << "' or '1'='1" << false;
}

void TstUsuarios::validarSenha()
{
    // The names and types must be those given to addColumn: they are matched at run time, not by
    // the compiler.
    QFETCH(int, id);
    QFETCH(QString, senha);
    QFETCH(bool, aceita);
    QCOMPARE(QueryUtility::ValidarSenha(id, senha), aceita);
}

void TstUsuarios::lerUsuarios_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("ativo");
    QTest::addColumn<QStringList>("usernames");

    // The mask picks a user who shares at least one bit with it. "eva" holds 5 (1 and 4): 5 & 3 is
    // 1 and 5 & 4 is 4, so she is in this row and the next. "bia" holds 2 and is in this one only.
    // A mask of 0 shares no bit with anyone.
    QTest::newRow("admin ou gerente") << 3 << 1 << QStringList{"ana", "bia", "eva", "fabio"};
    QTest::newRow("caixa, também quem tem outros papéis") << 4 << 1 << QStringList{"caio", "eva"};
    QTest::newRow("gerentes inativos") << 2 << 0 << QStringList{"davi"};
    QTest::newRow("máscara vazia") << 0 << 1 << QStringList{};
    QTest::newRow("garçom, ninguém") << 64 << 1 << QStringList{};
}

void TstUsuarios::lerUsuarios()
{
    QFETCH(int, tipo);
    QFETCH(int, ativo);
    QFETCH(QStringList, usernames);

    QSqlQueryModel m;
    QVERIFY(QueryUtility::LerUsuarios(tipo, &m, ativo));
    QCOMPARE(coluna(m, 0), usernames);   // ordered by full name
    const QSqlRecord r = m.record();
    QCOMPARE(r.count(), 6);
    QCOMPARE(r.fieldName(2), QStringLiteral("id_usuario"));
    QCOMPARE(r.fieldName(3), QStringLiteral("tipo"));
    QCOMPARE(r.fieldName(5), QStringLiteral("email"));
}

// The digest column keeps its place but never reaches a screen's model.
void TstUsuarios::listasNaoLevamSenha()
{
    QSqlQueryModel m;
    // 127 sets the seven low bits, so every role used in these tests matches.
    QVERIFY(QueryUtility::LerUsuarios(127, &m, 1));
    QCOMPARE(m.rowCount(), 6);
    QCOMPARE(m.record().fieldName(4), QStringLiteral("password"));
    // The row count checked above keeps this loop from passing on an empty list.
    for (const QString &s : coluna(m, 4))
        QVERIFY(s.isEmpty());

    // The columns differ from those of LerUsuarios: the username is at 1, not 0. "davi", a manager
    // too, is left out as inactive.
    QVERIFY(QueryUtility::LerUsuariosTipo(2, &m));
    QCOMPARE(m.record().count(), 9);
    QCOMPARE(coluna(m, 1), QStringList{"bia"});
    QCOMPARE(coluna(m, 2), QStringList{"Bia Gerente"});
    QCOMPARE(coluna(m, 6), QStringList{"2"});
    QCOMPARE(coluna(m, 7), QStringList{""});

    QVERIFY(m_db->exec(QStringLiteral("insert into salario (id_user, salario) values (2, 1500)")));
    QVERIFY(QueryUtility::LerUsuariosSalario(&m, 1));
    QCOMPARE(m.rowCount(), 6);
    QCOMPARE(m.record().fieldName(1), QStringLiteral("password"));
    for (const QString &s : coluna(m, 1))
        QVERIFY(s.isEmpty());
    // Were "bia" missing, the index would be -1 and the value read 0, so the comparison below
    // would fail.
    const int linhaBia = coluna(m, 0).indexOf(QStringLiteral("bia"));
    QCOMPARE(m.index(linhaBia, 5).data().toDouble(), 1500.0);
}

void TstUsuarios::destinatariosDeAvisos()
{
    QSqlQueryModel m;
    // Not sorted before comparing, so the order of the query is checked too.
    QVERIFY(QueryUtility::LerContatosUsuarios(3, 1, &m));
    QCOMPARE(coluna(m, 1), (QStringList{"ana", "bia", "eva", "fabio"}));
    QCOMPARE(coluna(m, 3), (QStringList{"1100", "2200", "5500", "6600"}));

    // Managers with a chat id: "eva" (ADMIN|CAIXA) counts, "fabio" has no chat id
    // and the disabled "davi" gets nothing.
    QueryUtility::LerEmailsUsuarios(&m);
    // Sorted here because the check is about who is listed, not in which order.
    QStringList nomes = coluna(m, 0);
    nomes.sort();
    QCOMPARE(nomes, (QStringList{"ana", "bia", "eva"}));

    // Exactly the ADMIN role.
    QVERIFY(QueryUtility::LerGerentes(&m));
    nomes = coluna(m, 1);
    nomes.sort();
    QCOMPARE(nomes, (QStringList{"ana", "fabio"}));
}

void TstUsuarios::lerUsuariobyEmail_data()
{
    QTest::addColumn<qint64>("chat");
    QTest::addColumn<int>("id");
    // The cast is needed: QtTest stops on a value whose type is not the column's, and a bare 111
    // is an int.
    QTest::newRow("admin") << qint64(111) << 1;
    // Chat ids of today exceed 2^31.
    QTest::newRow("chat de 64 bits") << qint64(6123456789) << 6;
    QTest::newRow("gerente não é admin") << qint64(222) << 0;
    QTest::newRow("admin e caixa não é exatamente admin") << qint64(555) << 0;
    QTest::newRow("zero não casa com chat vazio") << qint64(0) << 0;
}

void TstUsuarios::lerUsuariobyEmail()
{
    QFETCH(qint64, chat);
    QFETCH(int, id);
    // Done again for each row, as init() loads the users anew. Cut to 32 bits, 6123456789 would
    // become 1828489493 and find nobody.
    QVERIFY(m_db->exec(QStringLiteral("update usuario set email='6123456789' where id_usuario=6")));
    QCOMPARE(QueryUtility::LerUsuariobyEmail(chat), id);
}

void TstUsuarios::modosPagamento()
{
    // The order column runs against the ids, so a list sorted by id would give DINHEIRO first and
    // fail.
    QVERIFY(m_db->exec(QStringLiteral(
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values "
        "(1,'DINHEIRO',1,2,1),(2,'CARTÃO',2,1,1),(3,'CHEQUE',4,3,0)")));
    QSqlQueryModel m;
    QVERIFY(QueryUtility::LerModosPagamento(1, &m));
    QCOMPARE(coluna(m, 0), (QStringList{"CARTÃO", "DINHEIRO"}));
    QCOMPARE(coluna(m, 2), (QStringList{"2", "1"}));
    QVERIFY(QueryUtility::LerModosPagamento(0, &m));
    QCOMPARE(coluna(m, 0), QStringList{"CHEQUE"});
    QCOMPARE(m.index(0, 1).data().toInt(), 3);
}

void TstUsuarios::bandeiras()
{
    // An id of 0 adds a brand, and any id found by a lookup updates that one.
    QVERIFY(QueryUtility::GravarBandeira(0, QStringLiteral("PIX"), 2, QStringLiteral("pix"), 0));
    QVERIFY(QueryUtility::GravarBandeira(0, QStringLiteral("Mastercard"), 1, QStringLiteral("Mc"), 1.5));
    const int pix = QueryUtility::LerBandeirabyCodigo(QStringLiteral("PIX"));
    const int master = QueryUtility::LerBandeirabyNome(QStringLiteral("Mastercard"));
    QVERIFY(pix > 0);
    QVERIFY(master > 0 && master != pix);
    QCOMPARE(m_db->valor(QStringLiteral("select codigo from bandeira_cartaocredito where id_bandeira=%1")
                             .arg(master)).toString(), QStringLiteral("MC"));
    QCOMPARE(m_db->contar(QStringLiteral("bandeira_cartaocredito"), QStringLiteral("ativo=1")), 2);

    // Update keeps the id; the code goes upper case again.
    QVERIFY(QueryUtility::GravarBandeira(master, QStringLiteral("Master Crédito"), 3,
                                         QStringLiteral("mc_cred"), 2.25));
    QCOMPARE(QueryUtility::LerBandeirabyCodigo(QStringLiteral("MC_CRED")), master);
    QCOMPARE(m_db->valor(QStringLiteral("select taxa from bandeira_cartaocredito where id_bandeira=%1")
                             .arg(master)).toString(), QStringLiteral("2.25"));
    // The old name is gone, so the update changed the row instead of adding another. A lookup that
    // finds nothing gives 0.
    QCOMPARE(QueryUtility::LerBandeirabyNome(QStringLiteral("Mastercard")), 0);
    // Matches "Master Crédito" although the case differs.
    QCOMPARE(QueryUtility::LerBandeirabyNomeLike(QStringLiteral("%crédito%")), master);
    // The pattern is bound as given: no "%", no partial match.
    QCOMPARE(QueryUtility::LerBandeirabyNomeLike(QStringLiteral("Master")), 0);
    QCOMPARE(QueryUtility::LerBandeirabyCodigo(QStringLiteral("ELO")), 0);

    QSqlQueryModel m;
    // Mastercard began at position 1, before PIX at 2; the update moved it to 3, so PIX now leads.
    QVERIFY(QueryUtility::LerBandeiras(1, &m));
    QCOMPARE(coluna(m, 1), (QStringList{"PIX", "Master Crédito"}));   // by position
    QCOMPARE(coluna(m, 4), (QStringList{"PIX", "MC_CRED"}));
}

void TstUsuarios::bandeiraInativaSaiDaLista()
{
    QVERIFY(QueryUtility::GravarBandeira(0, QStringLiteral("Visa"), 1, QStringLiteral("VIS"), 0));
    const int visa = QueryUtility::LerBandeirabyCodigo(QStringLiteral("VIS"));
    QVERIFY(QueryUtility::UpdateBandeiraAtivo(visa, 0));
    QSqlQueryModel m;
    QVERIFY(QueryUtility::LerBandeiras(1, &m));
    // init() emptied the table, so no rows means that Visa itself left the list. The list for 0
    // holds the inactive brands only.
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(QueryUtility::LerBandeiras(0, &m));
    QCOMPARE(coluna(m, 0), QStringList{QString::number(visa)});
    // Lookups by code still find it (imported payments keep their brand).
    QCOMPARE(QueryUtility::LerBandeirabyCodigo(QStringLiteral("VIS")), visa);
}

// Needs no display: the application object made is a QCoreApplication.
QTEST_GUILESS_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
