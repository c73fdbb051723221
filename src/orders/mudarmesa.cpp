/*
 * Moves everything held by an open table to a free one. IniciarTela fills the chooser with free
 * tables and must run before the Ok slot, which takes the chosen id and calls TrocarMesa after a
 * confirmation. TrocarMesa does the database work in a single transaction: it locks and rechecks
 * both tables, opens the target with the origin's data, moves the orders and then deletes the
 * origin's row.
 */
#include "orders/mudarmesa.h"
#include "ui_mudarmesa.h"

#include "core/globais.h"
#include "data/queryutility_mesas.h"
#include "orders/registro.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

MudarMesa::MudarMesa(QWidget *parent)
    : QDialog(parent), ui(new Ui::MudarMesa), modelLivres(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

MudarMesa::~MudarMesa()
{
    delete ui;
}

// Can be called again on the same dialog, since the chooser is cleared before it is refilled.
void MudarMesa::IniciarTela(Login *l, int id, int numero)
{
    login = l;
    idMesa = id;
    numMesa = numero;
    ui->label_mesaorg->setText(QStringLiteral("Mesa %1").arg(numMesa));
    QueryUtility::LerMesasLivres(login, modelLivres);
    ui->comboBox_mesalivre->clear();
    // The placeholder carries id 0, which the Ok slot reads as "nothing chosen".
    ui->comboBox_mesalivre->addItem(QStringLiteral("Escolher Mesa Livre"), 0);
    for (int i = 0; i < modelLivres->rowCount() && i < gComandaBase; ++i) {
        // Column 1 is the table number shown and column 0 the id kept as item data; numbers from
        // gComandaBase upwards are not offered.
        const int numero = modelLivres->data(modelLivres->index(i, 1)).toInt();
        if (numero < gComandaBase)
            ui->comboBox_mesalivre->addItem(QStringLiteral("Mesa %1").arg(numero),
                                            modelLivres->data(modelLivres->index(i, 0)).toInt());
    }
}

void MudarMesa::on_pushButton_ok_clicked()
{
    // An empty chooser yields an invalid QVariant, which also converts to 0 and is refused here.
    const int destino = ui->comboBox_mesalivre->currentData().toInt();
    if (destino == 0) {
        QMessageBox::information(this, QStringLiteral("Mudança de Mesa"),
                                 QStringLiteral("Favor selecionar nova mesa!"));
        return;
    }
    // Whatever the answer or the outcome, the dialog then closes; only a missing choice keeps it
    // open. The entry's text, such as "Mesa 12", goes along to become the delivery user of the
    // moved orders.
    if (confirmar(QStringLiteral("Mudança de mesa"), QStringLiteral("Confirma mudança de mesa?"))) {
        if (TrocarMesa(idMesa, numMesa, destino, ui->comboBox_mesalivre->currentText()))
            QMessageBox::information(this, QStringLiteral("Mudança de Mesa"),
                                     QStringLiteral("Mudança de mesa confirmada!"));
        else
            QMessageBox::critical(this, QStringLiteral("Mudança de Mesa"),
                                  QStringLiteral("Erro na Mudança de mesa!"));
    }
    close();
}

namespace {

// Reports only statements that fail to run, with `passo` naming the step in the log; a missing row
// or an unexpected value is left for the caller to test.
bool executar(QSqlQuery &query, const char *passo)
{
    if (query.exec())
        return true;
    qCWarning(lcPedidos) << "TrocarMesa" << passo << query.lastError().text();
    return false;
}

} // namespace

// Starts its own transaction on the default connection, so it must not be called inside another
// one. False means the move was not committed.
bool MudarMesa::TrocarMesa(int idOrigem, int numOrigem, int idDestino, const QString &texto)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcPedidos) << "TrocarMesa transaction" << db.lastError().text();
        return false;
    }
    // Every refusal after the transaction starts leaves through here, so the row locks are
    // released and no partial move stays.
    auto falhar = [&db] {
        db.rollback();
        return false;
    };

    // Both tables as they are now, locked: another station may have opened the
    // target or closed the origin since the list was read.
    QSqlQuery origem;
    origem.prepare(QStringLiteral("select abertura_mesa, fechamento_mesa, num_pessoas from mesa"
                                  " where id_mesa=:id for update"));
    origem.bindValue(QStringLiteral(":id"), idOrigem);
    // The origin must still exist, have an opening time and have no closing time: 1700000000 and 0
    // pass, while 0 and 0 means it is not open.
    if (!executar(origem, "origem") || !origem.next() || origem.value(0).toLongLong() <= 0
        || origem.value(1).toLongLong() != 0)
        return falhar();
    const qint64 abertura = origem.value(0).toLongLong();
    const int pessoas = origem.value(2).toInt();

    QSqlQuery destino;
    destino.prepare(QStringLiteral(
        "select abertura_mesa, fechamento_mesa from mesa where id_mesa=:id for update"));
    destino.bindValue(QStringLiteral(":id"), idDestino);
    // The target must still be free, with both times 0.
    if (!executar(destino, "destino") || !destino.next() || destino.value(0).toLongLong() != 0
        || destino.value(1).toLongLong() != 0)
        return falhar();

    // Times of 0 do not prove that the target has no order lines, so these are counted as well; a
    // single one refuses the move.
    QSqlQuery linhas;
    linhas.prepare(QStringLiteral(
        "select count(*) from pedido_detalhe inner join pedido"
        " on pedido_detalhe.id_pedido=pedido.id_pedido where pedido.id_mesa=:id"));
    linhas.bindValue(QStringLiteral(":id"), idDestino);
    if (!executar(linhas, "linhas") || !linhas.next() || linhas.value(0).toInt() != 0)
        return falhar();

    // The target takes over the origin's opening time rather than the current one, so the stay
    // keeps its real start.
    QSqlQuery abrir;
    abrir.prepare(QStringLiteral(
        "update mesa set num_pessoas=:numPessoas, abertura_mesa=:abertura where id_mesa=:idmesa "));
    abrir.bindValue(QStringLiteral(":numPessoas"), pessoas);
    abrir.bindValue(QStringLiteral(":abertura"), abertura);
    abrir.bindValue(QStringLiteral(":idmesa"), idDestino);
    if (!executar(abrir, "abrir"))
        return falhar();

    // Only the target's empty orders go.
    QSqlQuery vazios;
    // With the line count above at 0, this clears all orders of the target, leaving it only those
    // moved in next.
    vazios.prepare(QStringLiteral(
        "delete from pedido where id_mesa=:idmesa and not exists"
        " (select 1 from pedido_detalhe where pedido_detalhe.id_pedido=pedido.id_pedido)"));
    vazios.bindValue(QStringLiteral(":idmesa"), idDestino);
    if (!executar(vazios, "vazios"))
        return falhar();

    // Every order of the origin moves, so none points at the deleted row.
    QSqlQuery mover;
    mover.prepare(QStringLiteral(
        "update pedido set user_entrega=:entrega, id_mesa=:idmesa where id_mesa=:origem"));
    mover.bindValue(QStringLiteral(":entrega"), texto);
    mover.bindValue(QStringLiteral(":idmesa"), idDestino);
    mover.bindValue(QStringLiteral(":origem"), idOrigem);
    // An open table without any order has nothing to move, so zero updated rows also undoes the
    // opening of the target.
    if (!executar(mover, "mover") || mover.numRowsAffected() < 1)
        return falhar();

    // The origin's row goes only after its orders have left it. AbrirMesa receives the table
    // number, as the id no longer exists by then.
    if (!QueryUtility::DeleteIdTable(idOrigem, QStringLiteral("mesa"), QStringLiteral("id_mesa"))
        || !QueryUtility::AbrirMesa(numOrigem))
        return falhar();
    if (!db.commit()) {
        qCWarning(lcPedidos) << "TrocarMesa commit" << db.lastError().text();
        return falhar();
    }
    qCInfo(lcPedidos) << "mesa mudada" << idOrigem << idDestino;
    return true;
}
