/*
 * Shows the items of one tab (comanda) of a table's order, queues its printing and lets staff
 * change or delete an item. IniciarTela supplies the ids and loads modelComanda, which the other
 * methods read by row. A double click goes through the password check, then editarItem asks the
 * questions, and gravarItem writes within one transaction. After each attempt to write, the items
 * are read again, so the screen follows the database.
 */
#include "board/comanda.h"
#include "ui_comanda.h"

#include "board/passagemconta.h"
#include "board/registro.h"
#include "board/totalmesa.h"
#include "core/globais.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pedidos.h"
#include "data/tiposimpressao.h"
#include "orders/alteraitem.h"
#include "orders/itenspedido.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "sales/promocaoconta.h"
#include "widgets/janela.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {

// Columns of QueryUtility::LerItensPedidoComanda.
enum Coluna : int { TipoMenu = 1, Qtde = 3, ItemNome = 4, Obs = 7, IdDetalhe = 10 };
// Columns of QueryUtility::LerMesas.
enum ColunaMesa : int { IdMesa = 0, NumMesa = 1, IdPedido = 4 };

const int kMenu = 1;   // TipoMenu of a main item

} // namespace

Comanda::Comanda(QWidget *parent)
    : QDialog(parent), ui(new Ui::Comanda), modelComanda(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // Both printer names depend on this station's host name, so they are read once here and turned
    // into ids only when printing.
    prtComanda1 = QueryUtility::LerImpressoraBotao(LugarImpressao::Comanda, gHostName);
    prtComanda2 = QueryUtility::LerImpressoraBotao(LugarImpressao::Comanda2, gHostName);
    limparFlagsJanela(this);
}

Comanda::~Comanda()
{
    delete ui;
}

// Takes the table's ids from row linhaMesa of mesas, which must be a valid row of that list. The
// two models passed in belong to the caller; only modelComanda is owned here.
void Comanda::IniciarTela(Login *l, int linhaMesa, int comanda, QSqlQueryModel *mesas,
                          QSqlQueryModel *itensPedido)
{
    login = l;
    modelMesas = mesas;
    modelItensPedido = itensPedido;
    numComanda = comanda;
    numMesa = mesas->index(linhaMesa, NumMesa).data().toInt();
    idMesa = mesas->index(linhaMesa, IdMesa).data().toInt();
    idPedido = mesas->index(linhaMesa, IdPedido).data().toInt();
    // Needs idPedido and numComanda, so it follows their assignment and comes before mostrarItens.
    QueryUtility::LerItensPedidoComanda(idPedido, numComanda, modelComanda);
    ui->label_mesa->setText(QStringLiteral("Mesa: %1").arg(numMesa));
    mostrarItens();
    ui->label_comanda->setText(QStringLiteral("Comanda %1").arg(numComanda));
}

void Comanda::mostrarItens()
{
    montaItensPedido(0, modelComanda, ui->tableWidget_comanda);
    ui->tableWidget_comanda->hideColumn(5);
    ui->tableWidget_comanda->hideColumn(6);
    ui->tableWidget_comanda->resizeColumnsToContents();
}

// Queues one job per printer id that impressorasSetores returns and counts those accepted. The
// user is told of success when at least one was queued, and warned when none was.
void Comanda::on_pushButton_clicked()
{
    const int tipo = TipoImpressao::Comanda | TipoImpressao::PorSetor;
    const int id1 = QueryUtility::LerIdImpressora(login, prtComanda1);
    const int id2 = QueryUtility::LerIdImpressora(login, prtComanda2);
    int enviados = 0;
    for (int id : impressorasSetores(id1, id2)) {
        // Each printer queued for gets its own notice: they may sit on different stations.
        const QString &prt = id == id1 ? prtComanda1 : prtComanda2;
        // The print server is notified only after the job is in the queue, so the notice does not
        // precede the job it announces.
        if (QueryUtility::InsertFilaImpressao(login, id, idPedido, QString(), tipo, numMesa,
                                              numComanda, QString())) {
            avisarServidorImpressao(prt);
            ++enviados;
        }
    }
    qCDebug(lcPainel) << "comanda" << numComanda << "pedido" << idPedido << "trabalhos" << enviados;
    if (enviados > 0)
        QMessageBox::information(this, QStringLiteral("Impressão"),
                                 QStringLiteral("Dados enviados para as impressoras!"));
    else
        QMessageBox::warning(this, QStringLiteral("Impressão"),
                             QStringLiteral("Nenhuma impressora de comanda definida nesta estação!"));
}

void Comanda::on_tableWidget_comanda_doubleClicked(const QModelIndex &index)
{
    if (!modelItensPedido || modelItensPedido->rowCount() == 0)
        return;
    // The mask 3 covers role bits 1 and 2, whose holders skip the password. A user with role 4
    // gives 4 & 3 = 0 and must confirm, but only if the setting is SIM.
    if ((gTipoUsuario & 3) == 0 && lerConfigTexto(TagConfig::mesaComSenha) == QLatin1String("SIM")) {
        PassWord senha(0, 3);
        if (!confirmarSenha(senha, this, QStringLiteral("Alterar itens na mesa")))
            return;
    }

    // The row of the widget is used directly as a row of modelComanda, so both must keep the same
    // order.
    editarItem(index.row());
    ui->tableWidget_comanda->hideColumn(5);
    ui->tableWidget_comanda->hideColumn(6);
    ui->tableWidget_comanda->resizeColumnsToContents();
}

// Decides what to change and asks for confirmation; gravarItem does the writing. A main item can
// get a new quantity or note, while any other item can only be deleted. Returns true only when the
// change was committed.
bool Comanda::editarItem(int linha)
{
    if (linha < 0 || linha >= modelComanda->rowCount())
        return false;
    auto celula = [&](int coluna) { return modelComanda->index(linha, coluna).data(); };
    const QString titulo = QStringLiteral("Apagar item");
    const QString pergunta = QStringLiteral("Confirma apagar %1?").arg(celula(ItemNome).toString());

    // Asked before the bill is held: no dialog inside its transaction.
    if (celula(TipoMenu).toInt() == kMenu) {
        AlteraItem dialogo;
        dialogo.setDados(login, linha, modelComanda);
        dialogo.exec();
        const int qtde = dialogo.getQtde();
        const QString obs = dialogo.getObs();
        // Equal values mean there is nothing to write. With a stored quantity of 2, getting back 2
        // and the same note ends here, 3 is saved without a question, and 0 asks first because it
        // removes the item.
        if (qtde == celula(Qtde).toInt() && obs == celula(Obs).toString())
            return false;
        if (qtde == 0 && !confirmar(titulo, pergunta))
            return false;
        return gravarItem(linha, true, qtde, obs);
    }
    if (!confirmar(titulo, pergunta))
        return false;
    return gravarItem(linha, false, 0, QString());
}

// Writes the change, totals and promotion as one unit. Each step runs only if ok is still true, so
// the first failure skips the rest and leads to the rollback.
bool Comanda::gravarItem(int linha, bool grupo, int qtde, const QString &obs)
{
    QSqlDatabase db = QSqlDatabase::database();
    QueryUtility::ContaMesa conta = QueryUtility::ContaMesa::Aberta;
    bool ok = db.transaction();
    if (ok) {
        // The bill is locked before any line changes, and anything but an open bill stops the
        // work. The state is kept to choose the error text.
        conta = QueryUtility::TravarContaMesa(idPedido, idMesa);
        ok = conta == QueryUtility::ContaMesa::Aberta;
    }
    if (grupo)
        ok = ok && QueryUtility::UpdateDetalhesGrupo(linha, modelComanda, qtde, obs);
    else
        ok = ok
             && QueryUtility::DeleteIdTable(modelComanda->index(linha, IdDetalhe).data().toInt(),
                                            QStringLiteral("pedido_detalhe"),
                                            QStringLiteral("id_pedidodetalhe"));
    // These come after the item change and in the same transaction, so they work on the new lines
    // and are undone with them.
    ok = ok && gravarTotalDasLinhas(idPedido) && gravarPromocaoConta(idPedido);
    // What was paid in part stays covered by the bill.
    double pago = 0, valor = 0;
    bool lido = true;
    // A false result can mean too little value or a failed read, and lido tells them apart. If 50
    // was paid and the remaining items are worth 42, the change is rolled back and the message
    // shows both amounts.
    const bool cobre = ok && contaCobrePago(idPedido, &pago, &valor, &lido);
    const bool abaixoDoPago = ok && lido && !cobre;
    ok = cobre && db.commit();
    if (!ok) {
        qCWarning(lcPainel) << "comanda" << numComanda << "pedido" << idPedido
                            << "item não gravado, conta" << int(conta) << db.lastError().text();
        // Rolled back before the message box, so the transaction does not stay open while the user
        // reads.
        db.rollback();
        QMessageBox::critical(
            this, QStringLiteral("Alterar itens na mesa"),
            abaixoDoPago ? textoPagoAlemDosItens(
                               pago, valor,
                               QStringLiteral("O item não foi alterado: nada foi gravado."))
                         : textoItemMesaNaoAlterado(conta));
    }
    // What the order holds now, changed or not.
    modelComanda->clear();
    // Reloaded only now, because the steps above still needed row linha of the old contents.
    QueryUtility::LerItensPedidoComanda(idPedido, numComanda, modelComanda);
    montaItensPedido(0, modelComanda, ui->tableWidget_comanda);
    return ok;
}
