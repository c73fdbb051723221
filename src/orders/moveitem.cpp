#include "orders/moveitem.h"
#include "ui_moveitem.h"

#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pedidos.h"
#include "orders/itenspedido.h"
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
        combo->addItem(QStringLiteral("Mesa/Comanda"), 0);
        for (int i = 0; i < modelMesas->rowCount(); ++i)
            combo->addItem(modelMesas->data(modelMesas->index(i, mNumMesa)).toString(),
                           modelMesas->data(modelMesas->index(i, 4)).toString());
    }
}

// ---- Choosing the tables ----

void MoveItem::escolher(int index, bool daEsquerda)
{
    Lado &lado = daEsquerda ? esquerda : direita;
    const Lado &outro = daEsquerda ? direita : esquerda;
    QComboBox *combo = daEsquerda ? ui->comboBox_origem : ui->comboBox_destino;
    QSqlQueryModel *linhas = daEsquerda ? modelEsquerda : modelDireita;
    QTableView *tabela = daEsquerda ? ui->tableView_origem : ui->tableView_destino;
    const int row = index - 1;
    auto dado = [&](int coluna) { return modelMesas->data(modelMesas->index(row, coluna)); };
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
    if (lado.pedido != outro.pedido)
        showMesa(lado.pedido, linhas, tabela);
    else
        desfazer(QStringLiteral("Mesa da DIREITA não pode ser igual à mesa da ESQUERDA"));
}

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
    for (int c = 0; c < model->columnCount(); ++c)
        tabela->setColumnHidden(c, c <= 2 || (c >= 7 && c <= 16));
}

void MoveItem::relerListas()
{
    showMesa(esquerda.pedido, modelEsquerda, ui->tableView_origem);
    showMesa(direita.pedido, modelDireita, ui->tableView_destino);
}

// ---- Moving ----

bool MoveItem::moverItem(int linha, int idOrg, QSqlQueryModel *org, int idDest, QSqlQueryModel *)
{
    const qint64 hora = org->data(org->index(linha, iHora)).toLongLong();
    QSqlQuery query;
    // Only lines still on the source: another station may have moved some.
    query.prepare(QStringLiteral(
        "update pedido_detalhe set pedido_detalhe.id_pedido=:id"
        " where pedido_detalhe.id_pedidodetalhe=:iditem and pedido_detalhe.id_pedido=:origem"));
    for (int i = 0; i < org->rowCount(); ++i) {
        if (org->data(org->index(i, iHora)).toLongLong() != hora)
            continue;
        query.bindValue(QStringLiteral(":id"), idDest);
        query.bindValue(QStringLiteral(":iditem"), org->data(org->index(i, iIdDetalhe)).toInt());
        query.bindValue(QStringLiteral(":origem"), idOrg);
        if (!query.exec()) {
            qCWarning(lcPedidos) << "moverItem" << query.lastError().text();
            return false;
        }
    }
    return true;
}

bool MoveItem::atualizaMesa(int numMesa, int idOrg, QSqlQueryModel *org, int idDest,
                            QSqlQueryModel *dest, int idMesa)
{
    const double totalOrg = arredondarCentavos(calculaTotalPedido(org));
    const double totalDest = arredondarCentavos(calculaTotalPedido(dest));
    // A source with lines left stays open, whatever their value.
    if (org->rowCount() > 0)
        return QueryUtility::UpdatePedido(idOrg, 0, 0, totalOrg, 0, 1, 0, QString(), 0, 0)
            && QueryUtility::UpdatePedido(idDest, 0, 0, totalDest, 0, 1, 0, QString(), 0, 0);
    return QueryUtility::UpdatePedido(idDest, 0, 0, totalDest, 0, 1, 0, QString(), 0, 0)
        && QueryUtility::DeleteIdTable(idMesa, QStringLiteral("mesa"), QStringLiteral("id_mesa"))
        && QueryUtility::DeleteIdTable(idOrg, QStringLiteral("pedido"), QStringLiteral("id_pedido"))
        && QueryUtility::AbrirMesa(numMesa);
}

// Both orders still there, each on an open table whose bill is not closed.
bool MoveItem::validarPedidos(int a, int b)
{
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
    return encontrados == 2;
}

// Moves the group of `linha` (or every line with -1) from one side to the other.
void MoveItem::mover(bool daEsquerda, int linha)
{
    Lado &origem = daEsquerda ? esquerda : direita;
    Lado &destino = daEsquerda ? direita : esquerda;
    QSqlQueryModel *org = daEsquerda ? modelEsquerda : modelDireita;
    QSqlQueryModel *dest = daEsquerda ? modelDireita : modelEsquerda;
    if (origem.pedido == 0 || destino.pedido == 0 || origem.pedido == destino.pedido)
        return;

    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction() && validarPedidos(origem.pedido, destino.pedido);
    if (ok) {
        const int inicio = linha < 0 ? 0 : linha;
        const int fim = linha < 0 ? org->rowCount() : linha + 1;
        for (int i = inicio; ok && i < fim; ++i)
            ok = moverItem(i, origem.pedido, org, destino.pedido, dest);
    }
    if (ok) {
        relerListas();
        ok = atualizaMesa(origem.numMesa, origem.pedido, org, destino.pedido, dest, origem.idMesa)
            && db.commit();
    }
    if (!ok) {
        db.rollback();
        relerListas();
        QMessageBox::information(
            this, kTitulo,
            Conexao::mensagemFalhaGravacao(QStringLiteral("Erro na gravação de dados!!!")));
        return;
    }
    qCInfo(lcPedidos) << "itens movidos" << origem.pedido << destino.pedido;
    relerListas();
}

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
    mover(false, -1);
}
