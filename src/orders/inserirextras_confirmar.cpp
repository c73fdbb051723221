/*
 * Turns the add-ons dialog's item table into cart rows, and removes rows from that table.
 * Confirming first recalculates the group limits and refuses while one is broken, then deletes the
 * cart lines being edited and inserts one row per table row in a single transaction, which
 * ConclusaoVenda ends. The outcome stays in gravacaoSemResposta, tentativa and horaGravada, so
 * that a write left without an answer can be checked later. Removing a row touches only the table
 * and takes orphaned add-ons along with it.
 */
#include "orders/inserirextras.h"
#include "ui_inserirextras.h"

#include "core/globais.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_estoque.h"
#include "fiscal/conclusaovenda.h"
#include "orders/registro.h"
#include "orders/tabelaitem.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

#include <cmath>

namespace {

QString celula(const QTableWidget *tabela, int linha, int coluna)
{
    const QTableWidgetItem *item = tabela->item(linha, coluna);
    return item ? item->text() : QString();
}

QString erroGravacao(const QString &erro)
{
    return QStringLiteral("Erro na gravação de dados:\n%1").arg(erro);
}

} // namespace

void InserirExtras::on_pushButton_ok_clicked()
{
    QueryUtility::GravarAuditoria(QStringLiteral("Inserir Extras pushButton_ok"));
    QTableWidget *tabela = ui->tableWidget_item;
    if (tabela->rowCount() == 0) {
        QMessageBox::critical(this, QStringLiteral("Itens"),
                              QStringLiteral("Nenhum item para adicionar"));
        return;
    }
    // The limits as the table stands now, not as the last refresh saw it.
    CalculaTotalSelecao();
    const QString fora = GrupoForaDosLimites(modelGrupos, tabela);
    if (!fora.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Mínimo itens não selecionados"), fora);
        return;
    }
    if (!minimoPendente.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Itens"),
                              QStringLiteral("Favor selecionar opções obrigatórias!!!"));
        return;
    }
    if (!excedidos.isEmpty()) {
        // Finds the first group in the combo that is over its limit and brings it on screen, so
        // the user lands on the options to correct.
        int k = 0;
        while (k < ui->comboBox_extras->count()
               && !excedidos.contains(ui->comboBox_extras->itemData(k).toInt()))
            ++k;
        if (k < ui->comboBox_extras->count()) {
            ui->comboBox_extras->setCurrentIndex(k);
            MostraItensAdicionais();
            QMessageBox::critical(this, QStringLiteral("Itens"),
                                  QStringLiteral("Seleção de %1 excedidos!!!\nFavor Corrigir!!!")
                                      .arg(ui->comboBox_extras->itemText(k)));
            return;
        }
    }

    // A quantity promotion reached by the last change goes into the first row.
    AplicaPromocaoQuantidade(quantidadeItem(), tabela, ui->label_promocional);
    // From here every path ends in close(), whatever the result of the write.
    timer.stop();

    // Only 1 and 2 raise a warning at the end, so starting at 3 means no message unless the stock
    // check lowers it.
    int nivel = 3;
    QString falha;
    // Cleared before the write, so that the outcome of an earlier attempt is not taken for this
    // one's.
    gravacaoSemResposta = false;
    tentativa.reset();
    horaGravada = 0;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        falha = erroGravacao(db.lastError().text());
    } else {
        falha = gravarLinhas(&nivel);
        if (!falha.isEmpty()) {
            // Also undoes the deletes of gravarLinhas(), so the lines being edited stay in the
            // cart when the new ones can't be written.
            db.rollback();
        } else {
            // The group's attempt is written with it: a commit whose answer
            // is lost is checked by it, never called not saved while it may
            // still land.
            auto conclusao = std::make_shared<ConclusaoVenda>();
            // No db.commit() appears here: concluir() does the commit together with the attempt's
            // key.
            switch (conclusao->concluir(0, {})) {
            case ConclusaoVenda::Gravada:
                break;
            case ConclusaoVenda::Recusada:
                falha = erroGravacao(Conexao::mensagemFalhaGravacao(db.lastError().text()));
                break;
            case ConclusaoVenda::Incerta:
                gravacaoSemResposta = true;
                tentativa = conclusao;
                break;
            }
        }
    }

    // Tested first because falha is empty in this case too, and the branches below would treat the
    // group as saved.
    if (gravacaoSemResposta) {
        // Maybe in the cart: the opener reads it again once the server answers.
        qCWarning(lcPedidos) << "InserirExtras: grupo" << horaGravada << "com gravação incerta";
    } else if (!falha.isEmpty()) {
        qCWarning(lcPedidos) << "InserirExtras: grupo não gravado";
        QueryUtility::GravarAuditoria(falha);
        QMessageBox::critical(this, QStringLiteral("Inserir Item"), falha);
    } else if (nivel == 1) {
        QMessageBox::critical(this, QStringLiteral("Ingrediente"),
                              QStringLiteral("Ingrediente abaixo da mínima"));
    } else if (nivel == 2) {
        QMessageBox::critical(this, QStringLiteral("Ingrediente"),
                              QStringLiteral("Ingrediente abaixo da qtde ótima"));
    }
    close();
}

// Inside the open transaction: replaces the lines being edited by one row per
// row of the item table, all under one new group key. Returns the failure text
// (empty when every statement ran); *nivel gets the ingredient level of the last row.
QString InserirExtras::gravarLinhas(int *nivel)
{
    // Prepared once and run again for each id. The first failure returns its text, and the caller
    // rolls back what was already deleted.
    QSqlQuery apagar;
    apagar.prepare(QStringLiteral("delete from cart where id_cart=:idcart"));
    if (substituir) {
        for (const QVariant &idCart : qAsConst(linhasSubstituir)) {
            apagar.bindValue(QStringLiteral(":idcart"), idCart.toInt());
            if (!apagar.exec())
                return erroGravacao(apagar.lastError().text());
        }
    }

    // Taken after the deletes, so the new group never shares the old key.
    const qint64 hora = QueryUtility::NovaHoraCart(gIdUsuario);
    // Kept in the member before the test, so horaGravada is 0 when no key could be obtained.
    horaGravada = hora;
    if (hora == 0)
        return erroGravacao(QSqlDatabase::database().lastError().text());

    QTableWidget *tabela = ui->tableWidget_item;
    QSqlQuery inserir;
    inserir.prepare(QStringLiteral("%1 %2").arg(
        QStringLiteral("insert into cart (id_usuario,id_cliente,id_endereco,id_cardapio,qde,obs,"
                       "hora,preco,hostname,vendafrac,desconto)"),
        QStringLiteral("values (:id_usuario,:id_cliente,:id_endereco,:id_cardapio,:quantidade,"
                       ":observacao,:timestamp,:preco,:hostname,:vendafrac,:desconto) ")));
    for (int linha = 0; linha < tabela->rowCount(); ++linha) {
        const int idCardapio = celula(tabela, linha, ColunaItem::idCardapio).toInt();
        // The cell text may carry decimals, and the cast drops them: "2.00" gives 2.
        const int quantidade = int(celula(tabela, linha, ColunaItem::quantidade).toDouble());
        QList<QueryUtility::BaixaIngrediente> baixas;
        // Only a check: the stock is written off when the order is saved.
        if (!QueryUtility::VerificarEstoqueIngredientes(idCardapio, quantidade, nivel, &baixas))
            return QStringLiteral("Ingredientes controlados insuficientes para ordem");

        const double preco = celula(tabela, linha, ColunaItem::precoUnitario).toDouble();
        inserir.bindValue(QStringLiteral(":id_usuario"), gIdUsuario);
        inserir.bindValue(QStringLiteral(":id_cliente"), idCliente);
        inserir.bindValue(QStringLiteral(":id_endereco"), idEndereco);
        inserir.bindValue(QStringLiteral(":id_cardapio"), idCardapio);
        inserir.bindValue(QStringLiteral(":quantidade"), quantidade);
        inserir.bindValue(QStringLiteral(":observacao"), celula(tabela, linha, ColunaItem::obs));
        inserir.bindValue(QStringLiteral(":timestamp"), hora);
        // Rounded to whole cents before it is stored: 12.346 becomes 1234.6, then 1235, then
        // 12.35.
        inserir.bindValue(QStringLiteral(":preco"), std::round(preco * 100) / 100);
        inserir.bindValue(QStringLiteral(":hostname"), gHostName);
        inserir.bindValue(QStringLiteral(":vendafrac"), 1);
        // The same percent goes on every row of the group. The price bound above comes from the
        // table, where AtualizaPromocao() has already reduced row 0.
        inserir.bindValue(QStringLiteral(":desconto"), int(desconto));
        if (!inserir.exec())
            return erroGravacao(inserir.lastError().text());
    }
    return QString();
}

// Removes the selected row, then the add-ons left without a main row that offers them. An emptied
// table closes the dialog.
void InserirExtras::on_pushButton_apagar_clicked()
{
    QTableWidget *tabela = ui->tableWidget_item;
    if (linhaSelecionada >= 0 && linhaSelecionada < tabela->rowCount())
        tabela->removeRow(linhaSelecionada);
    // The index no longer points at the same row after the removal, so a new selection is needed
    // before another row can go.
    linhaSelecionada = -1;

    // Add-ons that no main row before them offers go with the removed row.
    QList<int> remover;
    // An add-on depends on the main rows above it. With main A, add-on x, main B, add-on y,
    // removing A leaves x at row 0 with nothing before it, so x goes, while y stays if B offers
    // its group.
    for (int a = 0; a < tabela->rowCount(); ++a) {
        if (linhaPrincipal(a))
            continue;
        const int idMenu = celula(tabela, a, ColunaItem::idMenu).toInt();
        bool oferecido = false;
        for (int m = 0; m < a && !oferecido; ++m) {
            oferecido = linhaPrincipal(m)
                        && QueryUtility::ExisteSubmenu(
                            login, celula(tabela, m, ColunaItem::idCardapio).toInt(), idMenu);
        }
        if (!oferecido)
            remover << celula(tabela, a, ColunaItem::idCardapio).toInt();
    }
    // Ids are collected first and removed afterwards because each removeRow() shifts the rows
    // below. The break takes out one row per collected id, so an add-on collected twice loses two
    // rows.
    for (int id : qAsConst(remover)) {
        for (int linha = 0; linha < tabela->rowCount(); ++linha) {
            if (celula(tabela, linha, ColunaItem::idCardapio).toInt() == id) {
                tabela->removeRow(linha);
                break;
            }
        }
    }
    ui->label_itemselec->setText(QStringLiteral("Seleção"));
    if (tabela->rowCount() == 0)
        close();
}
