/*
 * Sets up and drives the incoming online orders screen. prepararEstacaoOnline() empties the
 * tables, starts a local order service and resets the globals; inserirPedidoEspera() then writes
 * orders straight into the database; agirNaTela() picks one on the screen and presses a button
 * with simulated mouse events. The preparation has to come first because it deletes all orders.
 * Inserts use the default connection, which must already be open.
 */
#include "telapedidoonline.h"

#include "core/globais.h"
#include "online/pedidoonline.h"
#include "support/filho.h"
#include "support/marketplaceifood.h"
#include "support/servidorhttp.h"
#include "support/testdatabase.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

bool inserirPedidoEspera(const PedidoEspera &p)
{
    QSqlQuery q;
    // The single :h value fills both horario and limite.
    q.prepare("insert into pedido (id_pedido, status, user_entrada, horario, limite, total,"
              " correlationid, obsfinal, dadosUser, oldstatus, cpf)"
              " values (:id, :st, :orig, :h, :h, :t, :corr, :obs, :dados, :old, :cpf)");
    q.bindValue(":id", p.id);
    q.bindValue(":st", p.status);
    q.bindValue(":orig", p.origem);
    q.bindValue(":h", p.horario);
    q.bindValue(":t", p.total);
    // An order with id 12 and no correlationid gets "9012".
    q.bindValue(":corr", p.correlationid.isEmpty() ? QString::number(p.id + 9000) : p.correlationid);
    q.bindValue(":obs", p.obsfinal);
    q.bindValue(":dados", p.dadosUser);
    q.bindValue(":old", p.oldstatus);
    q.bindValue(":cpf", p.cpf);
    if (!q.exec()) {
        qWarning() << "inserirPedidoEspera" << q.lastError().text();
        return false;
    }
    // Each pair becomes one line of quantity 1 and price 10, with the pair's first number as
    // id_cardapio and the second as fracao. No transaction is opened here, so a failing line does
    // not undo the order row.
    for (const auto &l : p.linhas) {
        QSqlQuery d;
        d.prepare("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao,"
                  " comanda) values (:id, :c, :h, 1, '', 10, :f, 77)");
        d.bindValue(":id", p.id);
        d.bindValue(":c", l.first);
        d.bindValue(":h", p.horario);
        d.bindValue(":f", l.second);
        if (!d.exec()) {
            qWarning() << "inserirPedidoEspera" << d.lastError().text();
            return false;
        }
    }
    return true;
}

int linhaDoPedido(QTableView *lista, int idPedido)
{
    for (int r = 0; r < lista->model()->rowCount(); ++r)
        if (lista->model()->index(r, 0).data().toInt() == idPedido)
            return r;
    return -1;
}

void clicarPedido(QTableView *lista, int idPedido)
{
    const QModelIndex i = lista->model()->index(linhaDoPedido(lista, idPedido), 2);
    // visualRect() is in viewport coordinates, so the row must be scrolled into sight for the
    // click to hit it.
    lista->scrollTo(i);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(i).center());
}

void agirNaTela(PedidoOnline *tela, int idPedido, const char *botao, ModalDriver &driver)
{
    clicarPedido(filho<QTableView>(tela, "tableView_incoming"), idPedido);
    // On failure QCOMPARE returns from this helper only: the button is not pressed, but the
    // calling test goes on unless it checks for the failure itself.
    QCOMPARE(tela->selecao().id, idPedido);
    auto *b = filho<QPushButton>(tela, botao);
    // A disabled button ignores mouse clicks. Enabling it here bypasses the screen's own rule, so
    // a passing call does not show that the user could have pressed it.
    b->setEnabled(true);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY2(driver.aguardar() && driver.ok(), qPrintable(driver.relatorio()));
}

bool prepararEstacaoOnline(TestDatabase &db, const QString &estacao,
                           std::unique_ptr<ServidorHttp> &servidor)
{
    // These run before the service is replaced, so a failing statement leaves `servidor` and the
    // globals as they were.
    if (!db.exec(QStringList{
            "delete from pedido", "delete from pedido_detalhe", "delete from formapagto",
            "delete from transferencia", "delete from fila_impressao", "delete from mesa",
            "delete from defmesa", "delete from lugar_prt",
            "update estoque set controle=1, quant=10 where id_estoque=1",
            QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora)"
                           " values (10,'%1',1)").arg(estacao)}))
        return false;
    servidor.reset(new ServidorHttp);
    if (!servidor->ok())
        return false;
    // The variable belongs to the whole process and stays set after the service goes; each
    // preparation overwrites it with the new address.
    qputenv("PDV_ONLINE_URL", servidor->url().toUtf8());
    servidor->rota("PUT", "/orders/orderstatus", 200, R"({"status":true})");
    limparGlobaisIfood();
    gTipoUsuario = 4;
    gIdUsuario = 3;
    gUsername = QStringLiteral("caio");
    gIdPizzaria = 42;
    gNumVias = 2;
    gSatAtivo = 0;
    gControleCozinha = QStringLiteral("0");
    gFilaAmqp.clear();
    erroIntegracaoPedido = 0;
    gOnlineDbEstado = 0;
    return true;
}
