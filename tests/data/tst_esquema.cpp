/*
 * Checks the database structure in two stages: the base tables that Esquema creates, and the
 * result once AtualizacaoEsquema has run every upgrade. One table of column names serves both,
 * whole for the upgraded database and cut short for the base. Data-driven tests share a database
 * through compartilhado, which rebuilds it only when another content is asked for, while tests
 * that need their own release the shared one first. The order of the slots matters for speed:
 * atualizacoesSemErro upgrades the shared base database, and the tests after it reuse the result.
 */
#include "data/atualizacao.h"
#include "data/esquema.h"
#include "support/ruasfixture.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Base tables (no upgrade creates them) and the first columns of the tables
// that screens read by position; the upgrades append the rest.
class TstEsquema : public QObject
{
    Q_OBJECT
private slots:
    void carregaEmModoEstrito();
    void segundaCargaFalhaComMensagem();
    void ordemDasColunasBase_data();
    void ordemDasColunasBase();
    void atualizacoesSemErro();
    void ordemDasColunasAposAtualizacoes_data();
    void ordemDasColunasAposAtualizacoes();
    void chavesDasAtualizacoes_data();
    void chavesDasAtualizacoes();
    void linhasDeReferencia();
    void gravacaoParcialEmModoEstrito_data();
    void gravacaoParcialEmModoEstrito();
    void ruasFicticias();

private:
    void tabelaDeColunas();
    // One database shared by the rows of a data-driven test; only one
    // TestDatabase may hold the default connection at a time.
    TestDatabase &compartilhado(TestDatabase::Conteudo conteudo);

    // Null until compartilhado is first called, and again after a test releases it to open a
    // database of its own.
    QScopedPointer<TestDatabase> m_db;
    // Tells what m_db holds now. The two must change together, or compartilhado would hand out a
    // database with the wrong structure.
    TestDatabase::Conteudo m_conteudo = TestDatabase::Vazio;
};

namespace {

// In strict mode MySQL rejects a bad or missing value instead of adjusting it with a warning. The
// setting belongs to the session, so it has to be given again for each new connection.
const char *kModoEstrito =
    "set session sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'";

// Reads the names from an empty result, since "limit 0" returns the columns without rows. If the
// table does not exist the list is empty, and the caller's comparison fails and shows it.
QStringList colunas(const QString &tabela)
{
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select * from `%1` limit 0").arg(tabela)))
        return {};
    QStringList nomes;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        nomes << r.fieldName(i);
    return nomes;
}

// Splits a text at its spaces. The long lists below are adjacent literals that the compiler joins,
// so each continued piece starts with a space; without it two names would merge into one.
QStringList lista(const char *texto)
{
    return QString::fromLatin1(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The upgrade routine needs somewhere to report to. This drops the messages, because the tests
// read the outcome from the routine itself.
class NotificadorMudo : public NotificadorAtualizacao
{
public:
    void informar(const QString &, const QString &) override {}
};

} // namespace

// Returns the shared database, building it on first use or when the content differs. The reference
// holds only until the next rebuild or release, so callers fetch it anew in each data row and
// check ok() themselves.
TestDatabase &TstEsquema::compartilhado(TestDatabase::Conteudo conteudo)
{
    if (!m_db || m_conteudo != conteudo) {
        // The old database must be gone before the new one is constructed. The next line alone
        // would build the new one first, and two would hold the default connection at once.
        m_db.reset();
        m_db.reset(new TestDatabase(conteudo));
        m_conteudo = conteudo;
    }
    return *m_db;
}

void TstEsquema::carregaEmModoEstrito()
{
    // Frees the default connection for the local database below.
    m_db.reset();
    TestDatabase db(TestDatabase::Vazio);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    // Set before the tables are created, so a definition that strict mode refuses fails here.
    QVERIFY(db.exec(QString::fromLatin1(kModoEstrito)));
    QString erro;
    QVERIFY2(Esquema::criarTabelasBase(&erro), qPrintable(erro));

    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral(
        "select table_name, engine from information_schema.tables where table_schema=database()")));
    QStringList tabelas;
    while (q.next()) {
        tabelas << q.value(0).toString();
        // InnoDB is required because the upgrades add foreign keys, which some other engines
        // accept and silently ignore.
        QCOMPARE(q.value(1).toString(), QStringLiteral("InnoDB"));
    }
    tabelas.sort();
    // The complete list of base tables. Both sides are sorted and compared whole, so an extra
    // table fails just as a missing one does, and a new base table has to be added here.
    QStringList esperadas = lista(
        "config loja nickname pedido pedido_detalhe cart mesa menu cardapio submenu preco item tipo"
        " tamanho usuario modo_pag bandeira_cartaocredito sat_item sat_ncm sat_codmodopag sat_modpag"
        " sat_cred_cartao sat_cartoes sat_config sat_venda cliente endereco entrega entrega_ruas"
        " condominio rua_condominio formapagto estoque est_tam consumivel quant_ingrediente"
        " relacaoconsumiveis fornecedor contasapagar cancelonline relatorio_itens"
        " relatorio_ingredientes caixa fechamentocaixa transferencia fila_impressao impressoras"
        " lugar_prt");
    esperadas.sort();
    QCOMPARE(tabelas, esperadas);
}

void TstEsquema::segundaCargaFalhaComMensagem()
{
    m_db.reset();
    // The base tables already exist in this database, so the call below is a second load.
    TestDatabase db(TestDatabase::SomenteBase);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QString erro;
    QVERIFY(!Esquema::criarTabelasBase(&erro));
    QVERIFY2(erro.contains(QLatin1String("already exists")), qPrintable(erro));
    // Nothing was touched: the reference rows are still there once.
    QCOMPARE(db.contar(QStringLiteral("cancelonline")), 15);
}

// Table, the columns in order once every upgrade ran, and how many of them the
// base creates.
void TstEsquema::tabelaDeColunas()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QStringList>("todas");
    QTest::addColumn<int>("base");

    QTest::newRow("usuario") << "usuario"
        << lista("id_usuario username nome fone email data tipo password ativo") << 9;
    // The base creates the first five columns, up to sequencia; the upgrades append the other
    // five, from minsel on. The number must count exactly the names that come before the first
    // appended one.
    QTest::newRow("menu") << "menu"
        << lista("id_menu itemmenu tipomenu opcoes sequencia minsel cozinha inicio final diasemana") << 5;
    QTest::newRow("bandeira_cartaocredito") << "bandeira_cartaocredito"
        << lista("id_bandeira nomebandeira ativo posicao codigo taxa") << 4;
    QTest::newRow("sat_config") << "sat_config"
        << lista("id_satconfig regtribissqn indratissqn cnpj_sh sign_ac codativacao ativo hostname") << 6;
    QTest::newRow("sat_venda") << "sat_venda"
        << lista("id_satvenda pedido nomearquivo data status timestamp") << 6;
    QTest::newRow("fechamentocaixa") << "fechamentocaixa"
        << lista("id_fechacaixa id_usuario horario abertura total_cartao venda_cartao total_dinheiro"
                 " venda_dinheiro id_gerente user_gerente hor_abertura aprovado totalpix vendapix") << 8;
    QTest::newRow("formapagto") << "formapagto"
        << lista("id_formapagto id_pedido valor modopagto id_bandeira troco id_caixa data comprpix") << 6;
    QTest::newRow("impressoras") << "impressoras"
        << lista("id_impressora nome_sistema printer_name hostname path fabricante modelo gaveta") << 7;
    QTest::newRow("lugar_prt") << "lugar_prt"
        << lista("id_lugarprt cod_botao hostname id_impressora") << 4;
    QTest::newRow("cliente") << "cliente"
        << lista("id_cliente nome email fone celular cadastro obscliente rg cpf nasc fone_digitos"
                 " celular_digitos") << 7;
    // Fifteen columns reach up to ativo; coord and km are appended by upgrades.
    QTest::newRow("endereco") << "endereco"
        << lista("id_endereco id_cliente rua numero bloco apto bairro cidade estado cep"
                 " bai_nu_sequencial log_nu_sequencial id_ruacondo numruacondo ativo coord km") << 15;
    QTest::newRow("loja") << "loja"
        << lista("id_loja nome endereco numero bairro cidade estado fone inscrest cnpj site facebook"
                 " cep config hora_abertura inscrmunicipal qte_mesas imprimecupom numvias"
                 " taxaextra_condo taxa_servico coord valcouvert ligacouvert") << 21;
    QTest::newRow("sat_codmodopag") << "sat_codmodopag"
        << lista("id_codmodopag descricao codigo") << 3;
    QTest::newRow("sat_cred_cartao") << "sat_cred_cartao"
        << lista("id_satcred descricao cnpj codcred") << 4;
    // The base part ends at horario_entrega, the 25th name, and nickname is the first column an
    // upgrade adds. Moving a name in this list changes the position that screens reading the table
    // depend on.
    QTest::newRow("pedido") << "pedido"
        << lista("id_pedido user_caixa user_entrega user_cozinha id_endereco desconto entrega total"
                 " horario pagamento troco status limite id_cliente user_admin id_mesa servico"
                 " id_caixa id_entrega embalagem obsfinal id_admin user_entrada id_entrada"
                 " horario_entrega nickname cpf correlationid voucher target ifoodvalor"
                 " merchantvalor oldstatus dadosUser couvert horario_quitacao desconto_promocao"
                 " id_pedido_destino cancelamento aceite desconto_quitacao") << 25;
    QTest::newRow("cart") << "cart"
        << lista("id_cart id_usuario id_cliente id_endereco id_cardapio qde obs hora preco hostname"
                 " vendafrac desconto") << 9;
    QTest::newRow("preco") << "preco"
        << lista("id_preco id_item id_tamanho id preco ativo vendafrac validade variavel custo"
                 " cbarraspreco preco_online promocao promoligado diasemana uuid preco_plivre"
                 " flag_plivre quantpromo") << 6;
    QTest::newRow("contasapagar") << "contasapagar"
        << lista("id_conta data observacao valor pago periodo modopagto") << 5;
}

void TstEsquema::ordemDasColunasBase_data() { tabelaDeColunas(); }

void TstEsquema::ordemDasColunasBase()
{
    QFETCH(QString, tabela);
    QFETCH(QStringList, todas);
    QFETCH(int, base);
    TestDatabase &db = compartilhado(TestDatabase::SomenteBase);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    // Keeps only the base part of the list; for menu this leaves id_menu to sequencia. A column
    // that belongs to an upgrade but already sits in the base would fail here.
    QCOMPARE(colunas(tabela), todas.mid(0, base));
}

void TstEsquema::ordemDasColunasAposAtualizacoes_data()
{
    tabelaDeColunas();
    // Tables the upgrades create, read by position as well.
    QTest::newRow("cupom") << "cupom"
        << lista("idCupom tag modoPag diaSemana modo minValor quantCupom validade") << 0;
    QTest::newRow("vale") << "vale" << lista("id_vale id_usuario id_caixa data valor modo") << 0;
}

void TstEsquema::ordemDasColunasAposAtualizacoes()
{
    QFETCH(QString, tabela);
    QFETCH(QStringList, todas);
    TestDatabase &db = compartilhado(TestDatabase::Completo);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    // Whole lists are compared, so a changed order, an extra column or a missing one all fail.
    QCOMPARE(colunas(tabela), todas);
}

// Every upgrade finds the base as it expects (32 skips the column 24 already
// added). The upgraded database then serves the tests that follow.
void TstEsquema::atualizacoesSemErro()
{
    // Starts from the base alone, so that the upgrades run here, under the test's eye, and not
    // while the database is being built.
    TestDatabase &db = compartilhado(TestDatabase::SomenteBase);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    NotificadorMudo notificador;
    AtualizacaoEsquema rotina(notificador);
    rotina.executar();
    // A read error is checked apart from the failed upgrades, so that an empty list of failures is
    // not taken for success when the routine could not read what it needed.
    QVERIFY2(rotina.erroLeitura().isEmpty(), qPrintable(rotina.erroLeitura()));
    // Comparing the keys with an empty list, rather than testing for emptiness, makes a failure
    // print details of what failed.
    QCOMPARE(rotina.falhas().keys(), QList<int>{});
    // The unnumbered statements that give keys to the tables they create.
    QCOMPARE(db.valor(QStringLiteral(
                 "select count(*) from information_schema.table_constraints"
                 " where table_schema=database() and constraint_type='PRIMARY KEY' and table_name in"
                 " ('diariaentregador','pagtoentregador','atualizacao','ifood')")).toInt(),
             4);
    // Relabels the database that was just upgraded. Without this the next test would throw it away
    // and build another, and a later request for the base alone would receive an upgraded one.
    m_conteudo = TestDatabase::Completo;
}

// The upgrades add foreign keys and indexes to base tables; each needs the
// base key as a signed int(11) and the base column in place.
void TstEsquema::chavesDasAtualizacoes_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("restricao");
    QTest::addColumn<QString>("referenciada");

    QTest::newRow("diariaentregador") << "diariaentregador" << "diariaentregador_ibfk_1" << "usuario";
    QTest::newRow("parcelamento cliente") << "parcelamento" << "parcelamento_ibfk_1" << "cliente";
    // InnoDB names unnamed foreign keys by table and running number, so the suffix 2 means the
    // second key of parcelamento. Adding keys in another order would change these names.
    QTest::newRow("parcelamento pedido") << "parcelamento" << "parcelamento_ibfk_2" << "pedido";
    QTest::newRow("calendario") << "calendario" << "calendario_ibfk_1" << "contasapagar";
    QTest::newRow("salario") << "salario" << "salario_ibfk_1" << "usuario";
    QTest::newRow("adiantamento") << "adiantamento" << "adiantamento_ibfk_1" << "mesa";
    QTest::newRow("promocao") << "promocao" << "promocao_ibfk_1" << "preco";
    QTest::newRow("despesas") << "despesas" << "despesas_ibfk_1" << "itemdespesa";
    QTest::newRow("judicial") << "judicial" << "judicial_ibfk_1" << "cliente";
    QTest::newRow("alteracao") << "alteracao" << "alteracao_ibfk_1" << "preco";
    QTest::newRow("cashback") << "cashback" << "cashback_ibfk_1" << "cliente";
}

void TstEsquema::chavesDasAtualizacoes()
{
    QFETCH(QString, tabela);
    QFETCH(QString, restricao);
    QFETCH(QString, referenciada);
    TestDatabase &db = compartilhado(TestDatabase::Completo);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    // Returns the table the key points to. If the constraint does not exist the value is null,
    // which reads as an empty text and fails the comparison.
    QCOMPARE(db.valor(QStringLiteral(
                 "select referenced_table_name from information_schema.referential_constraints"
                 " where constraint_schema=database() and table_name='%1' and constraint_name='%2'")
                          .arg(tabela, restricao)).toString(),
             referenciada);
}

void TstEsquema::linhasDeReferencia()
{
    m_db.reset();
    TestDatabase db(TestDatabase::SomenteBase);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QCOMPARE(db.contar(QStringLiteral("cancelonline")), 15);
    QCOMPARE(db.valor(QStringLiteral("select motivo from cancelonline where codigo=817")).toString(),
             QStringLiteral("Cliente final solicitou o cancelamento do pedido"));
    // The accent in the expected text also shows that the reference rows keep their encoding when
    // loaded.
    QCOMPARE(db.valor(QStringLiteral("select motivo from cancelonline where codigo=503")).toString(),
             QStringLiteral("Item indisponível"));
    QCOMPARE(db.valor(QStringLiteral("select descricao from sat_codmodopag where codigo='17'")).toString(),
             QStringLiteral("Pagamento Instantâneo (PIX)"));
    // The codes are quoted because they are texts: '01' has a leading zero that a number would
    // lose.
    QCOMPARE(db.contar(QStringLiteral("sat_codmodopag"), QStringLiteral("codigo in ('01','03','04','99')")), 4);
    QCOMPARE(db.valor(QStringLiteral("select descricao from sat_cred_cartao where codcred='012'")).toString(),
             QStringLiteral("Cielo S/A"));
    QCOMPARE(db.contar(QStringLiteral("sat_cred_cartao"), QStringLiteral("codcred='999'")), 1);
}

// Writers name only some columns and may bind null texts: every column the
// base creates must take that under the strict sql_mode.
void TstEsquema::gravacaoParcialEmModoEstrito_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("pedido") << "insert into pedido (status, horario) values (1, 1700000000)";
    // Naming a column with NULL is a different case from leaving it out: the first needs a column
    // that accepts null, the second one that has a default or accepts null.
    QTest::newRow("pedido texto nulo") << "insert into pedido (user_caixa, obsfinal) values (NULL, NULL)";
    // Leaves out id_cliente, id_endereco and obs, so each of them must manage without a value.
    QTest::newRow("cart") << "insert into cart (id_usuario, id_cardapio, qde, hora, preco)"
                             " values (1, 2, 1, 1700000000, 10.5)";
    QTest::newRow("usuario") << "insert into usuario (username, nome, email, password, fone, tipo, data)"
                                " values ('ana', 'Ana', NULL, 'x', NULL, 1, 1700000000)";
    QTest::newRow("mesa") << "insert into mesa (num_mesa) values (3)";
    QTest::newRow("fila_impressao") << "insert into fila_impressao (id_prt, pedido, arquivo, tipo)"
                                       " values (1, 2, NULL, 4)";
    QTest::newRow("loja") << "insert into loja (nome) values ('Loja')";
    QTest::newRow("sat_ncm") << "insert into sat_ncm (codigo, descricao) values ('01012100', NULL)";
}

void TstEsquema::gravacaoParcialEmModoEstrito()
{
    QFETCH(QString, sql);
    TestDatabase &db = compartilhado(TestDatabase::SomenteBase);
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    // Repeated for every data row, because the shared database may have been built just now with a
    // new session.
    QVERIFY(db.exec(QString::fromLatin1(kModoEstrito)));
    // Only acceptance matters here. The rows stay in the shared database, so these inserts must
    // not depend on an empty table.
    QVERIFY(db.exec(sql));
}

void TstEsquema::ruasFicticias()
{
    m_db.reset();
    TestDatabase db;   // the upgrades create the register tables
    QVERIFY2(db.ok(), qPrintable(db.erro()));
    QString erro;
    QVERIFY2(carregarRuasFicticias(&erro), qPrintable(erro));
    // Follows a street from its CEP to its neighbourhood through the first register, which proves
    // that the fixture's keys agree between the two tables.
    QCOMPARE(db.valor(QStringLiteral(
                 "select log_bairro.bai_no from log_logradouro inner join log_bairro"
                 " on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
                 " where log_logradouro.cep='19990101'")).toString(),
             QStringLiteral("Jardim das Flores"));
    // Does the same in the other register, the cepbr tables, from an address to its city.
    QCOMPARE(db.valor(QStringLiteral(
                 "select cepbr_cidade.cidade from cepbr_endereco inner join cepbr_cidade"
                 " on cepbr_endereco.id_cidade=cepbr_cidade.id_cidade where cep='39990001'")).toString(),
             QStringLiteral("Serra Inventada"));
    // log_faixa_bairro is read by position: range columns third to sixth.
    QCOMPARE(colunas(QStringLiteral("log_faixa_bairro")),
             lista("bai_nu_sequencial fcb_nu_ordem fcb_rad_ini fcb_suf_ini fcb_rad_fim fcb_suf_fim"));
}

// No window is needed, so a QCoreApplication is enough for these database checks.
QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
