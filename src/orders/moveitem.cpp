/*
 * Moves lines between the orders of two tables, shown side by side. Choosing a table fills that
 * side's Lado and grid, and a double click or one of the two buttons then calls mover(). The move,
 * the check that both bills are still open and the cleanup of an emptied source table share one
 * transaction, so they are kept or undone together. Both grids are read again after every attempt,
 * and a refusal is explained by textoRecusa().
 */
#include "orders/moveitem.h"
#include "ui_moveitem.h"

#include "board/passagemconta.h"
#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "orders/registro.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
namespace {

// Columns of QueryUtility::LerMesas.
enum ColunaMesas { mIdMesa = 0, mNumMesa = 1, mConta = 10 };
// Columns of QueryUtility::LerItensPedido.
enum ColunaItens { iHora = 2, iIdDetalhe = 10 };

const QString kTitulo = QStringLiteral("Mover Itens");

} // namespace

// The models have the dialog as parent and go with it, while ui is not a QObject and is deleted in
// the destructor.
MoveItem::MoveItem(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::MoveItem),
      modelMesas(new QSqlQueryModel(this)),
      modelEsquerda(new QSqlQueryModel(this)),
      modelDireita(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    ui->tableView_origem->setModel(modelEsquerda);
    ui->tableView_destino->setModel(modelDireita);
}

MoveItem::~MoveItem()
{
    delete ui;
}

void MoveItem::IniciarTela(Login *l)
{
    login = l;
    QueryUtility::LerMesas(login, modelMesas, 0);
    for (QComboBox *combo : {ui->comboBox_origem, ui->comboBox_destino}) {
        combo->clear();
        // This first entry carries order 0, meaning no table chosen, and makes each combo index
        // one more than its row in modelMesas.
        combo->addItem(QStringLiteral("Mesa/Comanda"), 0);
        // The data of each entry is column 4 of the table list, which escolher() reads back as the
        // order id.
        for (int i = 0; i < modelMesas->rowCount(); ++i)
            combo->addItem(modelMesas->data(modelMesas->index(i, mNumMesa)).toString(),
                           modelMesas->data(modelMesas->index(i, 4)).toString());
    }
}

// ---- Choosing the tables ----

void MoveItem::escolher(int index, bool daEsquerda)
{
    // References to the members, so what is set here is what mover() later reads.
    Lado &lado = daEsquerda ? esquerda : direita;
    const Lado &outro = daEsquerda ? direita : esquerda;
    QComboBox *combo = daEsquerda ? ui->comboBox_origem : ui->comboBox_destino;
    QSqlQueryModel *linhas = daEsquerda ? modelEsquerda : modelDireita;
    QTableView *tabela = daEsquerda ? ui->tableView_origem : ui->tableView_destino;
    // Combo index 3 is row 2 of modelMesas, because of the placeholder at index 0.
    const int row = index - 1;
    auto dado = [&](int coluna) { return modelMesas->data(modelMesas->index(row, coluna)); };
    // Clears the side's data, combo and grid together, so that a refused choice leaves no order
    // behind that mover() could still use.
    auto desfazer = [&](const QString &texto) {
        lado = Lado();
        combo->setCurrentIndex(0);
        linhas->clear();
        QMessageBox::information(this, kTitulo, texto);
    };

    if (dado(mConta).toString() == QLatin1String("FECHADA")) {
        desfazer(QStringLiteral("Mesa já está fechada"));
        return;
    }
    lado.pedido = combo->itemData(index).toInt();
    lado.idMesa = dado(mIdMesa).toInt();
    lado.numMesa = dado(mNumMesa).toInt();
    // Compared by order, since moving lines from an order to itself would have no meaning.
    if (lado.pedido != outro.pedido)
        showMesa(lado.pedido, linhas, tabela);
    else
        desfazer(QStringLiteral("Mesa da DIREITA não pode ser igual à mesa da ESQUERDA"));
}

// activated comes only from the user's own choice, so the setCurrentIndex(0) in escolher() does
// not call this again.
void MoveItem::on_comboBox_origem_activated(int index)
{
    escolher(index, true);
}

void MoveItem::on_comboBox_destino_activated(int index)
{
    escolher(index, false);
}

void MoveItem::showMesa(int id, QSqlQueryModel *model, QTableView *tabela)
{
    QueryUtility::LerItensPedido(id, model);
    tabela->setModel(model);
    // Leaves columns 3 to 6 and those from 17 on in view. The hidden ones are still in the model,
    // where grupoDaLinha() reads the entry time and the line id.
    for (int c = 0; c < model->columnCount(); ++c)
        tabela->setColumnHidden(c, c <= 2 || (c >= 7 && c <= 16));
}

void MoveItem::relerListas()
{
    showMesa(esquerda.pedido, modelEsquerda, ui->tableView_origem);
    showMesa(direita.pedido, modelDireita, ui->tableView_destino);
}

// ---- Moving ----

QList<int> MoveItem::grupoDaLinha(QSqlQueryModel *org, int linha) const
{
    // Lines with the same entry time form one group and move together, so a split item is not
    // separated. If three lines have time 1000 and one has 1005, a double click on any of the
    // three gives three ids.
    const qint64 hora = org->data(org->index(linha, iHora)).toLongLong();
    QList<int> ids;
    for (int i = 0; i < org->rowCount(); ++i) {
        if (org->data(org->index(i, iHora)).toLongLong() == hora)
            ids << org->data(org->index(i, iIdDetalhe)).toInt();
    }
    return ids;
}

bool MoveItem::atualizaMesa(int numMesa, int idOrg, int idMesa)
{
    // Runs inside the transaction of mover(). The table is reopened only if its empty bill could
    // be deleted, and false from either call makes the caller roll back.
    return QueryUtility::ApagarContaVazia(idMesa, idOrg) && QueryUtility::AbrirMesa(numMesa);
}

// Both orders still there, each on an open table whose bill is not printed.
bool MoveItem::validarPedidos(int a, int b)
{
    // "for update" holds the rows it finds until the transaction ends, so no other station can
    // change them between this check and the commit. It has to run inside an open transaction.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido.id_pedido from pedido inner join mesa on pedido.id_mesa=mesa.id_mesa"
        " where pedido.id_pedido in (:a, :b) and mesa.abertura_mesa>0"
        " and mesa.fechamento_mesa=0 and coalesce(mesa.block, 0)<>1 for update"));
    query.bindValue(QStringLiteral(":a"), a);
    query.bindValue(QStringLiteral(":b"), b);
    if (!query.exec()) {
        qCWarning(lcPedidos) << "validarPedidos" << query.lastError().text();
        return false;
    }
    int encontrados = 0;
    while (query.next())
        ++encontrados;
    // Each order that still qualifies gives one row, so fewer than 2 means that at least one of
    // them is gone, closed or blocked.
    return encontrados == 2;
}

// Moves the group of `linha` (or every line with -1) from one side to the other.
void MoveItem::mover(bool daEsquerda, int linha)
{
    Lado &origem = daEsquerda ? esquerda : direita;
    Lado &destino = daEsquerda ? direita : esquerda;
    QSqlQueryModel *org = daEsquerda ? modelEsquerda : modelDireita;
    if (origem.pedido == 0 || destino.pedido == 0 || origem.pedido == destino.pedido)
        return;

    PassagemConta p;
    p.idPedidoOrigem = origem.pedido;
    p.idMesaOrigem = origem.idMesa;
    p.idPedidoDestino = destino.pedido;
    p.idMesaDestino = destino.idMesa;
    // With -1 the list stays empty, which stands for the whole order.
    if (linha >= 0)
        p.linhas = grupoDaLinha(org, linha);

    QSqlDatabase db = QSqlDatabase::database();
    ResultadoPassagem r;
    // Tells a bill printed or closed meanwhile from the other refusals, because r still says Feita
    // in that case.
    bool impressa = false;
    bool ok = db.transaction();
    if (ok) {
        r = passarItensConta(p);
        ok = r.estado == ResultadoPassagem::Feita;
    }
    // Held by then: a bill printed meanwhile takes no line and gives none.
    if (ok && !validarPedidos(origem.pedido, destino.pedido)) {
        impressa = true;
        ok = false;
    }
    // The emptied source table is cleaned up before the commit, so a failure there also undoes the
    // move. The && chain skips the commit after any earlier failure.
    ok = ok && (!r.origemVazia || atualizaMesa(origem.numMesa, origem.pedido, origem.idMesa))
         && db.commit();
    if (!ok) {
        // The rollback comes before the lists are read, so the grids show the lines back in their
        // places.
        db.rollback();
        relerListas();
        // There was nothing left to move, and the refreshed grids already show it, so no message
        // is given.
        if (r.estado == ResultadoPassagem::SemItens)
            return;
        QMessageBox::information(this, kTitulo, textoRecusa(r, impressa, origem, destino));
        return;
    }
    qCInfo(lcPedidos) << "itens movidos" << origem.pedido << destino.pedido;
    relerListas();
    // Above 0 when the source's partial payment went along with its lines, and the user must know
    // which bill now counts it.
    if (r.pagoPassado > 0)
        QMessageBox::information(
            this, kTitulo,
            QStringLiteral("Todos os itens da mesa %1 passaram para a mesa %2: o pagamento "
                           "parcial de R$%3 feito na mesa %1 passa a contar como já pago na "
                           "conta da mesa %2.")
                .arg(origem.numMesa)
                .arg(destino.numMesa)
                .arg(dinheiro(r.pagoPassado)));
}

QString MoveItem::textoRecusa(const ResultadoPassagem &r, bool impressa, const Lado &origem,
                              const Lado &destino) const
{
    const QString nada = QStringLiteral("Nada foi movido.");
    // Tested before r.estado, which is Feita here and would fall into the generic write error.
    if (impressa)
        return QStringLiteral("A conta de uma das mesas foi impressa ou fechada em outra "
                              "estação.\n")
               + nada;
    switch (r.estado) {
    case ResultadoPassagem::ContaRecusada:
        return QStringLiteral("Mesa %1: ").arg(r.naOrigem ? origem.numMesa : destino.numMesa)
               + QueryUtility::TextoRecusaContaMesa(r.conta, nada);
    // A bill may not be worth less than what was already paid on it: with R$50 paid, items worth
    // R$30 are not enough. naOrigem tells which table is short, and pagoOrigem and valorFica are
    // that table's figures in both messages.
    case ResultadoPassagem::PagoAlemDosItens:
        if (!r.naOrigem)
            return QStringLiteral("A conta da mesa %1 ficaria com R$%2 pagos (pagamento "
                                  "parcial) e valendo R$%3: uma conta não vale menos que o que "
                                  "já foi pago. %4")
                .arg(destino.numMesa)
                .arg(dinheiro(r.pagoOrigem), dinheiro(r.valorFica), nada);
        // Each arg() call fills the lowest place markers still left: the source table takes %1,
        // the three texts %2 to %4, and the destination table %5. Changing the order of the calls
        // would swap the values.
        return QStringLiteral("A mesa %1 já tem R$%2 pagos (pagamento parcial) e a conta que "
                              "ficaria nela vale R$%3: %4\nMova todos os itens da mesa %1 (o "
                              "pagamento vai junto para a mesa %5) ou deixe nela itens que "
                              "cubram o que foi pago.")
            .arg(origem.numMesa)
            .arg(dinheiro(r.pagoOrigem), dinheiro(r.valorFica), nada)
            .arg(destino.numMesa);
    default:
        return Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados!!!"));
    }
}

// Moves the whole group of the clicked line without asking, unlike the buttons, which move
// everything.
void MoveItem::on_tableView_origem_doubleClicked(const QModelIndex &index)
{
    mover(true, index.row());
}

void MoveItem::on_tableView_destino_doubleClicked(const QModelIndex &index)
{
    mover(false, index.row());
}

void MoveItem::on_pushButton_moveDireita_clicked()
{
    // mover() makes the same test, but doing it here avoids asking for a confirmation that would
    // lead to nothing.
    if (esquerda.pedido == 0 || direita.pedido == 0)
        return;
    if (!confirmar(QStringLiteral("Mover Mesa"),
                   QStringLiteral("Confirma mover TODOS itens da esquerda para a direita?")))
        return;
    mover(true, -1);
}

void MoveItem::on_pushButton_moveEsquerda_clicked()
{
    if (esquerda.pedido == 0 || direita.pedido == 0)
        return;
    if (!confirmar(QStringLiteral("Mover Mesa"),
                   QStringLiteral("Confirma mover TODOS itens da direita para a esquerda?")))
        return;
    // -1 in place of a row moves every line of the right side.
    mover(false, -1);
}
