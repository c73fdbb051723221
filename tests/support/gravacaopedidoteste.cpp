/*
 * Prepares the database, the session globals and the sale data for tests of the order save.
 * iniciarBanco or iniciarBancoCupom loads the lasting rows once, iniciarVenda clears what a sale
 * writes before each test, and encerrarVenda releases the clock afterwards. ServicosTeste stands
 * in for the promotion and the coupon, counting calls and answering as told.
 */
#include "gravacaopedidoteste.h"

#include "cardapiovenda.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_cart.h"
#include "fiscal/cupomfiscal.h"
#include "pedidocupom.h"
#include "testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

namespace GravacaoTeste {

// The extern declarations in the header give these constants external linkage, which a const at
// namespace scope otherwise lacks.
const QString kEstacao = QStringLiteral("caixa-1");
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));

// Counts the call whatever its outcome. In the scripted case `emitido` is left as it came.
bool ServicosTeste::emitirCupom(int idPedido, const DadosVenda &dados, CupomEmitido *emitido)
{
    ++cupons;
    const bool iniciado = real ? CupomFiscal::emitirPedido(nullptr, idPedido, dados.prt,
                                                           imprimirCupom, dados.cpf, false,
                                                           emitido)
                               : cupom;
    // Runs once the answer is settled, so the hook can disturb the station or the database without
    // changing what the save is told.
    if (aoEmitir)
        aoEmitir();
    return iniciado;
}

bool iniciarBanco(TestDatabase &db, QString *erro)
{
    if (!carregarCardapioVenda(erro))
        return false;
    if (db.exec(QStringList{
            "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
            " fabricante) values (1, 'balcao', 'Balcao', 'caixa-1', 'lpt1:1', 6),"
            " (2, 'cozinha', 'Cozinha', 'cozinha-pc', 'lpt2:6', 6)",
            // The cashier's open session, where the sales' money is counted.
            "insert into fechamentocaixa (id_usuario, hor_abertura, horario, id_gerente)"
            " values (3, 1, 1, 0)"}))
        return true;
    *erro = QStringLiteral("impressoras e caixa não gravados");
    return false;
}

// Adds to iniciarBanco, which therefore must not be called as well. The payment modes are cut down
// to cash with id 1, so that the SAT row can refer to it by that id.
bool iniciarBancoCupom(TestDatabase &db, QString *erro)
{
    if (!iniciarBanco(db, erro) || !PedidoCupom::carregarFiscal(erro))
        return false;
    if (db.exec(QStringList{
            "delete from modo_pag", "delete from sat_modpag",
            "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
            " (1, 'Dinheiro', 1, 1, 1)",
            "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)"}))
        return true;
    *erro = QStringLiteral("modos de pagamento do SAT não gravados");
    return false;
}

// Overwrites the globals without saving them; encerrarVenda resets only the audit and SAT flags
// and the clock.
void prepararEstacao(const QString &estacao)
{
    Relogio::fixar(kAgora);
    gHostName = estacao;
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gTipoUsuario = 4;
    gControleCozinha = QStringLiteral("0");
    gTempoEntrega = 40;
    gTempoBalcao = 15;
    gNumVias = 1;
    gSatAtivo = 0;
    gAuditoria = true;
    gModoSpooler = 0;
}

// Leaves the printers and the cash session of iniciarBanco in place, as they are loaded once per
// test case. Of the settings only four tags go, and the trigger is dropped in case an earlier test
// left it behind.
bool iniciarVenda(TestDatabase &db)
{
    prepararEstacao();
    return db.exec(QStringList{
        "delete from cart", "delete from pedido", "delete from pedido_detalhe",
        "delete from formapagto", "delete from parcelamento", "delete from fila_impressao",
        "delete from auditoria", "delete from estoque", "delete from cashback",
        "delete from mesa", "delete from config where tag in (6, 73, 74, 75)",
        "delete from consumivel", "delete from quant_ingrediente", "delete from relacaoconsumiveis",
        "delete from gravacao_venda", "drop trigger if exists recusa_detalhe"});
}

void encerrarVenda()
{
    Relogio::liberar();
    gAuditoria = false;
    gSatAtivo = 0;
}

// Reads by gHostName, so prepararEstacao or iniciarVenda has to run first.
QVector<LinhaVenda> lerCarrinho()
{
    QSqlQueryModel m;
    QueryUtility::LerCart(gHostName, &m);
    return linhasDoCarrinho(m);
}

// The 58 matches the cart of pizza() with the dearer half setting the price: 50 + 2 x 4.
DadosVenda balcao()
{
    DadosVenda d;
    d.tela = 1;
    d.prt = QStringLiteral("balcao:caixa-1");
    d.prt2 = QStringLiteral("cozinha:caixa-1");
    d.temImpressora = true;
    d.modoPagto = 1;
    d.valorItens = 58;
    d.valorTotal = 58;
    d.numformapagto = 1;
    // The payment lists run in parallel, one entry per payment, and numformapagto gives their
    // length: index 0 is 58 in mode 1, with 100 tendered.
    d.formapagtoValor = {58.0};
    d.formapagtoTroco = {100.0};
    d.formapagtoModo = {1};
    d.formapagtoBandeira = {0};
    d.formapagtoIdCaixa = {3};
    d.formapagtoData = {kAgora.toSecsSinceEpoch()};
    return d;
}

// The first three lines share user 3 and hora 1000. The last has the same hostname but user 7, so
// it shows whether a save keeps to its own user's lines.
bool pizza(TestDatabase &db)
{
    return db.exec(
        "insert into cart (id_usuario, id_cardapio, qde, obs, hora, preco, hostname, vendafrac)"
        " values (3, 1, 1, 'sem cebola', 1000, 40, 'caixa-1', 1),"
        " (3, 2, 1, '', 1000, 50, 'caixa-1', 1), (3, 4, 2, '', 1000, 4, 'caixa-1', 1),"
        " (7, 5, 1, '', 1001, 6, 'caixa-1', 1)");
}

bool derrubarConexao(TestDatabase &db, const QString &outra)
{
    // Asked on the station's own connection, since connection_id() answers for the session that
    // runs it.
    const qlonglong id = db.valor("select connection_id()").toLongLong();
    QSqlQuery kill(QSqlDatabase::database(outra));
    if (!kill.exec(QString("kill %1").arg(id)))
        return false;
    // KILL only marks the session, and the server ends it a little later. Polling the process list
    // for up to 10 seconds keeps the test from going on while the old session may still hold its
    // transaction and locks.
    return QTest::qWaitFor([&] {
        QSqlQuery lista(QSqlDatabase::database(outra));
        lista.exec(QString("select count(*) from information_schema.processlist where id=%1").arg(id));
        return lista.next() && lista.value(0).toInt() == 0;
    }, 10000);
}

// One sum over six tables, so a save that was rolled back completely leaves the figure as it was.
int contarTudo(TestDatabase &db)
{
    return db.contar("pedido") + db.contar("pedido_detalhe") + db.contar("formapagto")
           + db.contar("parcelamento") + db.contar("fila_impressao") + db.contar("cashback");
}

} // namespace GravacaoTeste
