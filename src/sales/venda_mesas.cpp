// Tables tab: the open tables, the chosen table's lines, reopening, clearing
// and the bill of a table.

#include "sales/venda.h"
#include "ui_venda.h"

#include "board/mesa.h"
#include "board/totalmesa.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_vouchers.h"
#include "orders/itenspedido.h"
#include "payments/fechamentoconta.h"
#include "sales/registro.h"
#include "widgets/delegates.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {

// Columns of the open-tables list (QueryUtility::LerMesas).
enum ColunaMesa { mIdMesa = 0, mNumMesa = 1, mAbertura = 2, mPessoas = 3, mIdPedido = 4,
                  mTotal = 5, mDesconto = 6, mCpf = 7, mNome = 8, mVoucher = 9 };

template <typename D>
void delegateUnico(QAbstractItemView *vista, int coluna, QObject *dono)
{
    if (!qobject_cast<D *>(vista->itemDelegateForColumn(coluna)))
        vista->setItemDelegateForColumn(coluna, new D(qobject_cast<QWidget *>(dono)));
}

} // namespace

// True when exactly one cell of the tables list is selected.
bool Venda::umaMesaSelecionada() const
{
    const QItemSelectionModel *selecao = ui->tableView_mesas->selectionModel();
    return selecao && selecao->selectedIndexes().size() == 1;
}

void Venda::on_pushButton_lermesas_clicked()
{
    ui->tableWidget_mesadetalhe->clear();
    ui->tableWidget_mesadetalhe->setRowCount(0);
    QueryUtility::LerMesas(login, modelMesas, 0);
    modelMesas->setHeaderData(mNumMesa, Qt::Horizontal, QStringLiteral("Mesa"));
    modelMesas->setHeaderData(mAbertura, Qt::Horizontal, QStringLiteral("Abertura"));
    modelMesas->setHeaderData(mPessoas, Qt::Horizontal, QStringLiteral("Pessoas"));
    modelMesas->setHeaderData(mTotal, Qt::Horizontal, QStringLiteral("Total\n(R$)"));
    modelMesas->setHeaderData(mDesconto, Qt::Horizontal, QStringLiteral("Desconto\n(R$)"));
    modelMesas->setHeaderData(mNome, Qt::Horizontal, QStringLiteral("Nome"));
    modelMesas->setHeaderData(mVoucher, Qt::Horizontal, QStringLiteral("Voucher"));
    QTableView *vista = ui->tableView_mesas;
    vista->setModel(modelMesas);
    for (int c : {mNumMesa, mAbertura, mPessoas, mTotal, mCpf, mNome})
        vista->resizeColumnToContents(c);
    for (int c : {mIdMesa, mIdPedido, mCpf})
        vista->hideColumn(c);
    delegateUnico<HourFormatDelegate>(vista, mAbertura, this);
    for (int c : {mTotal, mDesconto, mVoucher})
        delegateUnico<NumberFormatDelegate>(vista, c, this);
    vista->resizeColumnsToContents();
}

void Venda::on_tableView_mesas_clicked(const QModelIndex &index)
{
    if (modelMesas->rowCount() == 0)
        return;
    linhaMesa = index.row();
    idPedidoMesa = modelMesas->index(linhaMesa, mIdPedido).data().toInt();
    comandaSel = 0;
    idMesaSel = modelMesas->index(linhaMesa, mIdMesa).data().toInt();
    QueryUtility::LerItensPedido(idPedidoMesa, modelItensMesa);
    if (conferirTotalMesa(modelMesas->index(linhaMesa, mTotal).data().toDouble(), idPedidoMesa,
                          modelItensMesa))
        on_pushButton_lermesas_clicked();
    montaItensPedido(0, modelItensMesa, ui->tableWidget_mesadetalhe);
}

void Venda::on_tableWidget_mesadetalhe_clicked(const QModelIndex &index)
{
    comandaSel = modelItensMesa->index(index.row(), 9).data().toInt();
}

void Venda::on_tableWidget_mesadetalhe_cellDoubleClicked(int, int)
{
}

void Venda::on_pushButton_fecharmesa_clicked()
{
}

void Venda::on_pushButton_reabrirMesa_clicked()
{
    if (!umaMesaSelecionada()) {
        QMessageBox::information(this, QStringLiteral("Reabrir Mesa"),
                                 QStringLiteral("Selecione somente uma mesa!"));
        return;
    }
    if (!confirmar(QStringLiteral("Reabrir Mesa"), QStringLiteral("Confirma?")))
        return;
    const int idMesa = modelMesas->index(linhaMesa, mIdMesa).data().toInt();
    const int idPedido = modelMesas->index(linhaMesa, mIdPedido).data().toInt();
    // The bill held as its closing holds it: a bill closed meanwhile keeps
    // what its closing wrote.
    QSqlDatabase db = QSqlDatabase::database();
    QueryUtility::ContaMesa conta = QueryUtility::ContaMesa::Aberta;
    bool ok = db.transaction();
    if (ok && idPedido != 0) {
        conta = QueryUtility::TravarContaMesa(idPedido, idMesa);
        ok = conta == QueryUtility::ContaMesa::Aberta;
    }
    if (!(ok && QueryUtility::UpdateMesa(idMesa, 0, 0, 0) && db.commit())) {
        db.rollback();
        qCWarning(lcVendas) << "mesa" << idMesa << "não reaberta, conta" << int(conta);
        const QString naoFeito = QStringLiteral("A mesa não foi reaberta: nada foi gravado.");
        QMessageBox::critical(this, QStringLiteral("Reabrir Mesa"),
                              conta == QueryUtility::ContaMesa::Aberta
                                  ? Conexao::mensagemFalhaGravacao()
                                  : QueryUtility::TextoRecusaContaMesa(conta, naoFeito));
    }
    on_pushButton_lermesas_clicked();
}

void Venda::on_pushButton_apagarMesa_clicked()
{
    if (!(gTipoUsuario & (1 | 2 | 4)))
        return;
    QString comSenha;
    QueryUtility::LerConfig(TagConfig::mesaComSenha, &comSenha);
    if (comSenha == QLatin1String("SIM") && !verificarPermissao({1, 2}, 0, this)) {
        QMessageBox::critical(this, QStringLiteral("Apagar mesa"),
                              QStringLiteral("Senha Incorreta ou Usuário não permitido"));
        return;
    }
    // A table already cleared is no longer a choice.
    if (!umaMesaSelecionada() || idMesaSel == 0) {
        QMessageBox::information(this, QStringLiteral("Apagar mesas"),
                                 QStringLiteral("Selecione somente uma mesa!"));
        return;
    }
    if (!confirmar(QStringLiteral("Apagar Mesa"), QStringLiteral("Confirma Apagar mesa?")))
        return;
    apagarMesaEscolhida();
}

// Clears the chosen table (its number from the row last clicked) and says so.
void Venda::apagarMesaEscolhida()
{
    const int numMesa = modelMesas->index(linhaMesa, mNumMesa).data().toInt();
    QString recusa;
    if (apagarMesa(numMesa, idMesaSel, idPedidoMesa, &recusa)) {
        on_pushButton_lermesas_clicked();
        QMessageBox::information(this, QStringLiteral("Apagar mesas"),
                                 QStringLiteral("Mesa Apagada!"));
        idPedidoMesa = 0;
        idMesaSel = 0;
    } else {
        QMessageBox::critical(this, QStringLiteral("Apagar mesas"),
                              recusa.isEmpty() ? QStringLiteral("Erro ao apagar Mesa!") : recusa);
        on_pushButton_lermesas_clicked();
    }
}

void Venda::on_tableView_mesas_doubleClicked(const QModelIndex &index)
{
    if (modelMesas->rowCount() == 0)
        on_pushButton_lermesas_clicked();
    if (!umaMesaSelecionada()) {
        if (modelMesas->rowCount() > 0)
            QMessageBox::information(this, QStringLiteral("Fechar conta"),
                                     QStringLiteral("Favor Selecionar uma mesa!"));
        else
            QMessageBox::information(this, QStringLiteral("Fechar Mesas"),
                                     QStringLiteral("Não temos mesas com conta em aberto!"));
        return;
    }
    if (conferirTotalMesa(modelMesas->index(index.row(), mTotal).data().toDouble(), idPedidoMesa,
                          modelItensMesa)) {
        on_pushButton_lermesas_clicked();
        QMessageBox::information(this, QStringLiteral("Fechar Mesas"),
                                 QStringLiteral("Valores Atualizados!"));
        return;
    }
    FechamentoConta fechamento(login);
    fechamento.IniciarTela(linhaMesa, modelMesas, TipoFechamento::Mesa, 0, 0, QString(), false);
    fechamento.exec();
    if (fechamento.getContaFechada())
        on_pushButton_lermesas_clicked();
    QueryUtility::LerMesas(login, modelMesas, 0);
}

// The total of a table's order against the value of its lines, both read
// with the bill held (as its closing holds it): a difference in cents
// rewrites the total, and nothing else; a bill closed or cancelled meanwhile
// is left as it is. `itens` gets the lines as they now stand. True when the
// list showing `total` is to be read again (the total rewritten, another
// station's change, or the bill no longer open).
bool Venda::conferirTotalMesa(double total, int idPedido, QSqlQueryModel *itens)
{
    bool mudou = false;
    double agora = total;
    const QueryUtility::ContaMesa conta =
        corrigirTotalContaMesa(idPedido, idMesaSel, &mudou, &agora);
    if (itens)
        QueryUtility::LerItensPedido(idPedido, itens);
    qCDebug(lcVendas) << "conferirTotalMesa" << dinheiro(total) << dinheiro(agora) << int(conta);
    switch (conta) {
    case QueryUtility::ContaMesa::Aberta:
        return mudou || centavos(total) != centavos(agora);
    case QueryUtility::ContaMesa::NaoLida:
    case QueryUtility::ContaMesa::Ocupada:
        return false;   // nothing known: the closing checks the bill again
    default:
        return true;
    }
}

namespace {

// Payment rows of the order (partial payments, advances, instalments, courier
// money): *pago gets what its payments add up to.
bool lerPagamentosConta(int idPedido, int *linhas, double *pago)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select (select count(*) from formapagto where id_pedido=:a)"
        " + (select count(*) from parcelamento where id_pedido=:b)"
        " + (select count(*) from transferencia where id_pedido=:c),"
        " (select coalesce(sum(valor), 0) from formapagto where id_pedido=:d)"));
    for (const char *nome : {":a", ":b", ":c", ":d"})
        query.bindValue(QLatin1String(nome), idPedido);
    if (!query.exec() || !query.next()) {
        qCWarning(lcVendas) << "apagarMesa: pagamentos" << idPedido << query.lastError().text();
        return false;
    }
    *linhas = query.value(0).toInt();
    *pago = query.value(1).toDouble();
    return true;
}

} // namespace

// Deletes the occupancy, its order and the order's lines and gives the number
// a fresh, unopened occupancy, all or nothing. The bill is held first, as its
// closing holds it: one closed, cancelled, moved or paid in any part (here or
// at another station meanwhile) is left as it is.
bool Venda::apagarMesa(int numMesa, int idMesa, int idPedido, QString *recusa)
{
    const QString naoFeito = QStringLiteral("A mesa não foi apagada: nada foi gravado.");
    if (recusa)
        recusa->clear();
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCDebug(lcVendas) << "apagarMesa" << db.lastError().text();
        return false;
    }
    auto recusar = [&](const QString &texto) {
        db.rollback();
        qCInfo(lcVendas) << "apagarMesa: recusada, mesa" << idMesa << "pedido" << idPedido;
        if (recusa)
            *recusa = texto;
        return false;
    };
    if (idPedido > 0) {
        const QueryUtility::ContaMesa conta = QueryUtility::TravarContaMesa(idPedido, idMesa);
        if (conta != QueryUtility::ContaMesa::Aberta)
            return recusar(QueryUtility::TextoRecusaContaMesa(conta, naoFeito));
        // Read after the lock, as the transaction's first plain read: what
        // another station paid before it let the bill go is seen here.
        int linhas = 0;
        double pago = 0;
        if (!lerPagamentosConta(idPedido, &linhas, &pago))
            return recusar(
                Conexao::textoErroLeitura(QStringLiteral("os pagamentos da conta"))
                + QLatin1Char('\n') + naoFeito);
        if (linhas > 0)
            return recusar(QStringLiteral("Esta conta já tem pagamento (R$ %1, parcial ou "
                                          "antecipado): uma conta com pagamento não é apagada.\n")
                               .arg(dinheiro(pago))
                           + naoFeito);
    }
    // A bill printed earned no credit yet: whatever it holds goes with the
    // order, and what it spent goes back.
    QueryUtility::CashbackDesfeito desfeito;
    if (QueryUtility::DesfazerCashback(idPedido, &desfeito)
        && QueryUtility::DeleteIdTable(idMesa, QStringLiteral("mesa"), QStringLiteral("id_mesa"))
        && (idPedido <= 0
            || QueryUtility::DeleteIdTable(idPedido, QStringLiteral("pedido_detalhe"),
                                           QStringLiteral("id_pedido")))
        && QueryUtility::DeleteIdTable(idPedido, QStringLiteral("pedido"),
                                       QStringLiteral("id_pedido"))
        && QueryUtility::AbrirMesa(numMesa) && db.commit()) {
        const QString aviso = QueryUtility::TextoCashbackDesfeito(desfeito);
        if (!aviso.isEmpty())
            QMessageBox::information(this, QStringLiteral("Apagar mesas"), aviso);
        return true;
    }
    db.rollback();
    qCDebug(lcVendas) << "apagarMesa: desfeito, mesa" << idMesa;
    return false;
}

Venda::EscolhaMesa Venda::abrirMesa(int numMesa, const QString &nomeComanda)
{
    Mesa dialogo(login, numMesa, nomeComanda);
    dialogo.setModal(true);
    dialogo.exec();
    EscolhaMesa escolha;
    escolha.idMesa = dialogo.getIdMesa();
    escolha.pessoas = dialogo.getPessoas();
    escolha.numMesa = dialogo.getNumMesa();
    escolha.nome = dialogo.getNome();
    return escolha;
}
