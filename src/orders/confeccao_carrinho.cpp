// Cart grid, cart sum and the deletion of cart rows of the reduced counter screen.

#include "orders/confeccao.h"
#include "ui_confeccao.h"

#include "core/globais.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_cart.h"
#include "orders/registro.h"
#include "sales/regrascarrinho.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {

// Columns of QueryUtility::LerCart.
enum ColunaCart {
    CIdCart = 0, CTipoMenu = 2, CHora = 3, CQde = 4, CNome = 5, CTipo = 6, CTamanho = 7,
    CObs = 8, CPreco = 9, CCodigo = 11
};

// Copies the cart rows in model order, so position i here is row i of the model and of the grid;
// montaCarrinho and cart_apagaitem depend on that.
QVector<LinhaCarrinho> linhasDoCarrinho(QSqlQueryModel *model)
{
    // rowCount may report just the rows fetched so far, so the loading comes before it is used.
    lerTodasLinhas(model);
    QVector<LinhaCarrinho> linhas;
    linhas.reserve(model->rowCount());
    for (int i = 0; i < model->rowCount(); ++i) {
        LinhaCarrinho l;
        l.tipomenu = model->index(i, CTipoMenu).data().toInt();
        l.hora = model->index(i, CHora).data().toLongLong();
        l.qde = model->index(i, CQde).data().toDouble();
        l.preco = model->index(i, CPreco).data().toDouble();
        linhas << l;
    }
    return linhas;
}

// Up to six significant digits, no trailing zeros.
QString geral(double valor)
{
    return QStringLiteral("%1").arg(valor);
}

// Both the grid and the sum take this flag from here, so a line's price and the total follow the
// same rule.
bool media()
{
    return (gLojaConfig & LojaConfig::saborMedia) != 0;
}

} // namespace

void Confeccao::montaCarrinho(QSqlQueryModel *model, QTableWidget *tabela)
{
    const QVector<LinhaCarrinho> linhas = linhasDoCarrinho(model);
    // clear() drops the headers as well, and labels are applied just to existing columns, so the
    // column count comes before them.
    tabela->clear();
    tabela->setRowCount(linhas.size());
    tabela->setColumnCount(8);
    tabela->setHorizontalHeaderLabels(
        {QStringLiteral("Qde"), QStringLiteral("Código"), QStringLiteral("Item"),
         QStringLiteral("Tipo"), QStringLiteral("Tamanho"), QStringLiteral("Obs."),
         QStringLiteral("Valor Unit."), QStringLiteral("Valor Item")});

    auto texto = [model](int linha, int coluna) { return model->index(linha, coluna).data().toString(); };
    // Kept across iterations: the first row of a group computes it and the following flavours
    // reuse its count.
    GrupoSabores grupo;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCarrinho &l = linhas.at(i);
        QVector<QString> celulas(8);
        // In a group of two flavours both names get the prefix 1/2, but quantity, code, size and
        // prices go to the first row alone, so the group is priced once. A group price of 40 at
        // quantity 2 shows 40 and 80.
        if (l.tipomenu == 1) {
            const bool primeira = iniciaGrupo(linhas, i);
            if (primeira)
                grupo = grupoSabores(linhas, i);
            celulas[2] = grupo.quantidade > 1
                             ? QStringLiteral("1/%1 ").arg(grupo.quantidade) + texto(i, CNome)
                             : texto(i, CNome);
            celulas[5] = texto(i, CObs);
            if (primeira) {
                const double unitario = grupo.preco(media());
                celulas[0] = QString::number(l.qde, 'f', 3);
                celulas[1] = texto(i, CCodigo);
                celulas[3] = texto(i, CTipo);
                celulas[4] = texto(i, CTamanho);
                celulas[6] = geral(unitario);
                celulas[7] = geral(unitario * l.qde);
            }
        } else {
            // An add-on's observation is not shown; its value is at its real
            // quantity, as the sum charges it.
            celulas[0] = QString::number(l.qde, 'f', 3);
            celulas[1] = texto(i, CCodigo);
            celulas[2] = texto(i, CNome);
            celulas[3] = texto(i, CTipo);
            celulas[6] = geral(l.preco);
            celulas[7] = geral(l.preco * l.qde);
        }
        for (int c = 0; c < celulas.size(); ++c)
            tabela->setItem(i, c, new QTableWidgetItem(celulas.at(c)));
    }
    for (int c : {6, 7}) {
        if (!qobject_cast<NumberFormatDelegate *>(tabela->itemDelegateForColumn(c)))
            tabela->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
    }
    tabela->resizeColumnsToContents();
}

void Confeccao::calculaTotalCarrinho()
{
    // The :: is needed because the member totalCarrinho hides the function of that name. The sum
    // uses carrinho as last read, so a change in the database needs LerCart first.
    totalCarrinho = double(::totalCarrinho(linhasDoCarrinho(carrinho), media()));
}

// Redraws from the rows already loaded, with no query and no change to the sum.
void Confeccao::showcart(QTableWidget *tabela)
{
    montaCarrinho(carrinho, tabela);
}

// The selected rows and the add-on rows left without their item go in one
// transaction, so a failure never leaves add-ons without their item.
void Confeccao::cart_apagaitem(const QModelIndexList &selecao)
{
    QVariantList ids;
    QSet<int> linhas;
    for (const QModelIndex &indice : selecao) {
        // The selection has an index per cell, so a fully selected row arrives eight times and
        // must give one id.
        if (linhas.contains(indice.row()))
            continue;
        linhas << indice.row();
        ids << carrinho->index(indice.row(), CIdCart).data();
    }

    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery query(db);
    // Serves both deletions with the statement prepared below, so it must not run before prepare.
    // An empty list is a success with nothing executed, which is the case when no add-on is
    // orphaned.
    auto apagar = [&query](const QVariantList &lista) {
        query.bindValue(QStringLiteral(":id_cart"), lista);
        return lista.isEmpty() || query.execBatch();
    };
    // Reads the cart again after the rollback so that carrinho shows the rows the database kept.
    // The caller passes the error text in, taken before the rollback could replace it.
    auto falhou = [&](const QString &erro) {
        qCDebug(lcPedidos) << "erro " << erro;
        db.rollback();
        QueryUtility::LerCart(gHostName, carrinho);
    };

    if (!db.transaction()) {
        falhou(db.lastError().text());
        return;
    }
    query.prepare(QStringLiteral("delete from cart where id_cart=:id_cart"));
    if (!apagar(ids)) {
        falhou(query.lastError().text());
        return;
    }

    // A run of one `hora` that no longer starts with its item is orphaned.
    QueryUtility::LerCart(gHostName, carrinho);
    const QVector<LinhaCarrinho> restantes = linhasDoCarrinho(carrinho);
    QVariantList orfas;
    qint64 ultima = 0;
    bool orfa = false;
    // Relies on the rows of one hora being adjacent with the item first. If hora 10 is left with
    // add-ons alone, its run starts with a tipomenu other than 1 and its rows are deleted; if one
    // of two flavours remains, the run still starts with 1 and stays. ultima starts at 0, so hora
    // values have to differ from 0.
    for (int i = 0; i < restantes.size(); ++i) {
        if (restantes.at(i).hora != ultima) {
            ultima = restantes.at(i).hora;
            orfa = restantes.at(i).tipomenu != 1;
        }
        if (orfa)
            orfas << carrinho->index(i, CIdCart).data();
    }
    if (!apagar(orfas)) {
        falhou(query.lastError().text());
        return;
    }
    if (!db.commit()) {
        falhou(db.lastError().text());
        return;
    }
    QueryUtility::LerCart(gHostName, carrinho);
}

void Confeccao::ApagaItemCarrinho(int tela, QTableWidget *tabela, QLabel *label_total,
                                  QLabel *label_desconto, QLabel *label_valorentrega,
                                  QLabel *label_troco, QLabel *label_valor,
                                  QLabel *label_bandeira)
{
    const QModelIndexList selecao = tabela->selectionModel()->selectedIndexes();
    qCDebug(lcPedidos) << "Confeccao: células selecionadas" << selecao.size();
    if (selecao.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Seleção"),
                              QStringLiteral("Nenhum item selecionado"));
        return;
    }
    // No result comes back; the refresh below follows success and failure alike and shows what the
    // database holds.
    cart_apagaitem(selecao);
    atualizarCarrinho(tela, tabela, label_total, label_desconto, label_valorentrega, label_troco,
                      label_valor, label_bandeira);
}

void Confeccao::LimpaCarrinho(int tela, QTableWidget *tabela, QLabel *label_total,
                              QLabel *label_desconto, QLabel *label_valorentrega,
                              QLabel *label_troco, QLabel *label_valor, QLabel *label_bandeira)
{
    // Selects first so the user sees what will go; a refusal undoes the selection. On an empty
    // cart a confirmed clearing ends in the message about no selected item.
    tabela->selectAll();
    if (!confirmar(QStringLiteral("Limpar Carrinho"), QStringLiteral("Confirma?"))) {
        tabela->clearSelection();
        return;
    }
    ApagaItemCarrinho(tela, tabela, label_total, label_desconto, label_valorentrega, label_troco,
                      label_valor, label_bandeira);
}

void Confeccao::on_pushButton_apagaritemcarrinho_2_clicked()
{
    ApagaItemCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_desconto_2,
                      ui->label_valorentrega_2, ui->label_troco_2, ui->label_valor_2,
                      ui->label_nomebandeira);
}

void Confeccao::on_pushButton_limparcarrinho_2_clicked()
{
    LimpaCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_desconto_2,
                  ui->label_valorentrega_2, ui->label_troco_2, ui->label_valor_2,
                  ui->label_nomebandeira);
}
