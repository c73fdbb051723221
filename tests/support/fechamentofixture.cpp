/*
 * Sets up what a bill-closing test needs and drives the dialog's widgets. abrirFechamento creates
 * the database, saves the session globals and pins the clock. After that prepararFechamento can
 * empty the tables, seed them and overwrite the globals, and the other helpers add settings, open
 * accounts and credits. Globals are process-wide, so the saved copy has to exist before the first
 * helper changes them; cleanupTestCase puts them back.
 */
#include "fechamentofixture.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "testdatabase.h"
#include "usuariosfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSqlQuery>
#include <QTest>
#include <QStringList>

// Copies the globals as they are at this moment, so the object has to be built before a test
// changes them.
GlobaisFechamento::GlobaisFechamento()
    : m_tipoUsuario(gTipoUsuario), m_tipoLoja(gTipoLoja), m_satAtivo(gSatAtivo),
      m_idUsuario(gIdUsuario), m_modoSpooler(gModoSpooler), m_couvertLigado(gCouvertLigado),
      m_consignacao(gConsignacao), m_imprimeCupom(gImprimeCupom), m_valorCouvert(gValorCouvert),
      m_username(gUsername), m_hostName(gHostName), m_lojaNome(gLojaNome)
{
}

// Writes back each value the constructor copied, whatever was assigned in between. Two of these
// alive at once restore properly only when destroyed in reverse order of creation.
GlobaisFechamento::~GlobaisFechamento()
{
    gTipoUsuario = m_tipoUsuario;
    gTipoLoja = m_tipoLoja;
    gSatAtivo = m_satAtivo;
    gIdUsuario = m_idUsuario;
    gModoSpooler = m_modoSpooler;
    gCouvertLigado = m_couvertLigado;
    gConsignacao = m_consignacao;
    gImprimeCupom = m_imprimeCupom;
    gValorCouvert = m_valorCouvert;
    gUsername = m_username;
    gHostName = m_hostName;
    gLojaNome = m_lojaNome;
}

// Turns the rows into one SELECT of literals per row, joined by UNION ALL, and lets the server
// evaluate it, since a QSqlQueryModel takes its rows from a query. The row {1, "D'Ouro",
// QVariant()} becomes: select 1 as c0, 'D''Ouro' as c1, NULL as c2. With no `pai` the caller owns
// the model.
QSqlQueryModel *modeloFixo(const QList<QVariantList> &linhas, QObject *pai)
{
    auto *model = new QSqlQueryModel(pai);
    QStringList selects;
    for (const QVariantList &linha : linhas) {
        QStringList colunas;
        for (int c = 0; c < linha.size(); ++c) {
            const QVariant &v = linha.at(c);
            QString literal;
            // Strings are tested before null, so a null QString becomes '' and not NULL; an
            // untyped QVariant() gives NULL.
            if (v.type() == QVariant::String)
                literal = QStringLiteral("'%1'").arg(v.toString().replace(QLatin1Char('\''),
                                                                          QStringLiteral("''")));
            else if (v.isNull())
                literal = QStringLiteral("NULL");
            else
                literal = v.toString();
            colunas << QStringLiteral("%1 as c%2").arg(literal).arg(c);
        }
        selects << QStringLiteral("select ") + colunas.join(QStringLiteral(", "));
    }
    // UNION ALL keeps equal rows, which a plain UNION would merge. An empty list leaves no
    // statement to run, and the model has no rows.
    QSqlQuery query;
    query.exec(selects.join(QStringLiteral(" union all ")));
    model->setQuery(query);
    return model;
}

// Each table is emptied before its rows go in, so the fixed ids can be inserted again when several
// tests seed the same database.
bool semearFechamento(TestDatabase &db, double taxaServico, const QString &host)
{
    return db.exec(QStringList{
        "delete from modo_pag",
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values ('Dinheiro', 1, 1, 1),"
        " ('Cartão', 2, 2, 1), ('Cheque', 4, 3, 1), ('Consignação', 8, 4, 1),"
        " ('Carnê', 128, 5, 1), ('Caderno', 64, 6, 0)",
        "delete from bandeira_cartaocredito",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao) values"
        " (1, 'VISA', 1, 1), (2, 'MASTER', 1, 2)",
        "delete from loja",
        QStringLiteral("insert into loja (nome, taxa_servico) values ('Loja Teste', %1)")
            .arg(taxaServico),
        "delete from impressoras",
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname) values"
        " (1, 'EPSON', 'Epson', 'CAIXA1')",
        "delete from lugar_prt",
        QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values"
                       " (8, '%1', 1)").arg(host),
        "delete from cliente",
        "insert into cliente (id_cliente, nome, fone, celular) values"
        " (1, 'Ana Cliente', '1133334444', '11999990000'), (2, 'Beto Cliente', '1122223333', '')",
    });
}

// The database goes first: when a statement fails the globals are still untouched. They are not
// saved here; putting them back is left to a GlobaisFechamento built earlier, as abrirFechamento
// does.
bool prepararFechamento(TestDatabase &db, double taxaServico, const QString &host)
{
    if (!semearFechamento(db, taxaServico, host)
        || !db.exec(QStringList{"delete from config", "delete from mesa", "delete from pedido",
                                "delete from formapagto", "delete from parcelamento",
                                "delete from fila_impressao", "delete from voucher",
                                "delete from cupom", "delete from cashback",
                                "delete from clienteCash", "delete from servidores"}))
        return false;
    gHostName = host;
    gTipoUsuario = 4;
    gTipoLoja = 0;
    gSatAtivo = 0;
    gCouvertLigado = false;
    gValorCouvert = 0;
    gConsignacao = true;
    gImprimeCupom = false;
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gLojaNome = QStringLiteral("Loja Teste");
    gModoSpooler = 0;
    return true;
}

// Deleting first leaves one row for the tag whether or not it was set before.
bool gravarConfigTeste(TestDatabase &db, int tag, const QString &valor)
{
    return db.exec(QStringList{
        QStringLiteral("delete from config where tag=%1").arg(tag),
        QStringLiteral("insert into config (tag, valor) values (%1, '%2')").arg(tag).arg(valor)});
}

// Writes the occupancy first because the order row refers to it by id.
int abrirContaMesaTeste(TestDatabase &db, int numMesa, double total, int *idMesa)
{
    if (!db.exec(QStringLiteral("insert into mesa (num_mesa, abertura_mesa, num_pessoas)"
                                " values (%1, 1, 2)").arg(numMesa)))
        return 0;
    // The highest id is taken as that of the row just inserted, which holds while ids grow and
    // nobody else is writing to the table.
    const int mesa = db.valor(QStringLiteral("select max(id_mesa) from mesa")).toInt();
    // Handed out before the order is written, so the caller has the occupancy's id even when the
    // result is 0 because the order failed.
    if (idMesa)
        *idMesa = mesa;
    if (!db.exec(QStringLiteral("insert into pedido (id_mesa, total, status) values (%1, %2, 1)")
                     .arg(mesa)
                     .arg(total)))
        return 0;
    return db.valor(QStringLiteral("select max(id_pedido) from pedido")).toInt();
}

// Customer 1 is the one semearFechamento inserts. The credit's creation time comes from Relogio,
// the clock abrirFechamento pins, and not from the server's clock.
bool creditoNaContaTeste(TestDatabase &db, const QString &host, int idPedido, double credito)
{
    return db.exec(QStringList{
        QStringLiteral("insert into clienteCash (hostname, idPedido, idCliente) values"
                       " ('%1', %2, 1)").arg(host).arg(idPedido),
        QStringLiteral("insert into cashback (idCliente, idPedido, valor, dataCriacao,"
                       " dataUso) values (1, 50, %1, %2, 0)")
            .arg(credito)
            .arg(Relogio::agoraSegundos() - 3600)});
}

void escolherFormaPagamento(QWidget *tela, int dado)
{
    auto *combo = tela->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
    // A missing combo and a missing entry both end as -1 and share the warning below.
    const int i = combo ? combo->findData(dado) : -1;
    if (i < 0) {
        qWarning("forma de pagamento %d não encontrada", dado);
        return;
    }
    // setCurrentIndex does not emit activated(), which Qt keeps for a choice made by the user, so
    // it is emitted by hand for the slots tied to it.
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// The click goes through Qt's mouse events, so a disabled button does not react, just as for the
// cashier.
void clicarBotao(QWidget *tela, const char *nome)
{
    auto *b = tela->findChild<QAbstractButton *>(QLatin1String(nome));
    if (!b) {
        qWarning("botão %s não encontrado", nome);
        return;
    }
    QTest::mouseClick(b, Qt::LeftButton);
}

// Defined here because the header only forward-declares TestDatabase, and QScopedPointer needs the
// complete type to delete it.
TesteFechamento::~TesteFechamento() = default;

// `erro` must not be null. A failure returns before the globals are saved or the clock is pinned,
// so only the database may be left to release.
bool TesteFechamento::abrirFechamento(const QDateTime &agora, bool equipe, QString *erro)
{
    m_db.reset(new TestDatabase);
    if (!m_db->ok()) {
        *erro = m_db->erro();
        return false;
    }
    if (equipe && !carregarUsuariosFicticios(erro))
        return false;
    m_globais.reset(new GlobaisFechamento);
    Relogio::fixar(agora);
    return true;
}

// The model goes while m_db is still alive, since it holds a query on that database. m_db itself
// is released with the test object.
void TesteFechamento::cleanupTestCase()
{
    m_modelo.reset();
    m_globais.reset();
    Relogio::liberar();
}
