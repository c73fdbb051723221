/*
 * Lets the user load a CSV of prices, compares it with the price list handed over by setDados and
 * writes the differences. The read button fills modelCsv, which the import button then compares
 * with modelPrecos. The store's database is written first, in one transaction; only when that
 * succeeds, and gOnlineAberto is set, are the same changes passed on for the online service. Line
 * numbers that the comparison left out are shown to the user before the dialog closes.
 */
#include "catalog/importarpreco.h"
#include "ui_importarpreco.h"

#include "catalog/arquivosprecos.h"
#include "catalog/registro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "widgets/escolhaarquivo.h"
#include "widgets/janela.h"
#include "widgets/telas.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {
const QString kTitulo = QStringLiteral("Atualizar preços");
}

ImportarPreco::ImportarPreco(QWidget *parent)
    : QDialog(parent), ui(new Ui::ImportarPreco), modelCsv(new QStandardItemModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

ImportarPreco::~ImportarPreco()
{
    delete ui;
}

void ImportarPreco::setDados(Login *login, QSqlQueryModel *model)
{
    this->login = login;
    modelPrecos = model;
}

void ImportarPreco::ConectarBanco(int idLoja)
{
    // Only the store id is kept: the service's database is never opened here.
    idLojaOnline = idLoja;
}

void ImportarPreco::on_pushButton_lercsv_clicked()
{
    arquivo = escolherArquivoAbrir(this, QStringLiteral("Abrir CSV file"), QDir::currentPath(),
                                   QStringLiteral("CSV (*.csv)"));
    // Opened just to learn whether it can be read: a cancelled choice or an unreadable file leaves
    // the table as it was.
    QFile teste(arquivo);
    if (arquivo.isEmpty() || !teste.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    teste.close();
    lerCsv(arquivo, modelCsv);
    ArquivosPrecos::titularColunas(
        modelCsv, {QStringLiteral("Índice BD"), QStringLiteral("ID"), QStringLiteral("Item"),
                   QStringLiteral("Descrição"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                   QStringLiteral("Preço (R$)"), QStringLiteral("Preço iFood (R$)")});
    ui->tableView->setModel(modelCsv);
}

void ImportarPreco::on_pushButton_importarcsv_clicked()
{
    if (!confirmar(kTitulo, QStringLiteral("Confirma Atualizar Preços?")))
        return;
    // The lists in the result go together by position: entry k of stores, codes and prices
    // describes one change, so they must not be sorted or filtered separately.
    ArquivosPrecos::Alteracoes a = ArquivosPrecos::comparar(
        ArquivosPrecos::linhasModelo(modelCsv), ArquivosPrecos::lerLista(modelPrecos), idLojaOnline);
    if (!a.ids.isEmpty()) {
        if (AlteraPreco(&a.ids, &a.precos, &a.codigos)) {
            // Counted after the commit, so the editor that reads getAtualizados sees 0 when the
            // transaction was undone.
            atualizados = a.ids.size();
            if (gOnlineAberto)
                PL_AlteraPreco(&dbOnline, &a.lojas, &a.codigos, &a.precos);
        } else {
            atualizados = 0;
            QMessageBox::critical(this, kTitulo, Conexao::mensagemFalhaGravacao());
        }
    }
    // Told apart from the write's outcome: skipped lines are listed even when nothing changed or
    // the write failed.
    if (!a.ignoradas.isEmpty()) {
        QStringList linhas;
        for (int n : qAsConst(a.ignoradas))
            linhas << QString::number(n);
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("Linhas não atualizadas: %1").arg(linhas.join(QStringLiteral(", "))));
    }
    close();
}

void ImportarPreco::on_pushButton_cancelar_clicked()
{
    close();
}

bool ImportarPreco::AlteraPreco(QVariantList *id, QVariantList *preco, QVariantList *sku)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        qCWarning(lcCardapio) << "AlteraPreco" << db.lastError().text();
        return false;
    }
    // The commit is tried only when gravarPrecos succeeded; if either one fails, control falls
    // through to the rollback and no price is kept.
    if (ArquivosPrecos::gravarPrecos(*id, *preco, *sku, nullptr) && db.commit())
        return true;
    db.rollback();
    return false;
}

bool ImportarPreco::PL_AlteraPreco(QSqlDatabase *db, QVariantList *id_pizzaria, QVariantList *sku,
                                   QVariantList *preco)
{
    // These tables are the service's own: on any other connection (a statement
    // on a closed one runs on the store's database) nothing is sent.
    if (!db || !db->isOpen() || db->connectionName() == QLatin1String(QSqlDatabase::defaultConnection)) {
        qCDebug(lcCardapio) << "PL_AlteraPreco: sem conexão com o serviço online";
        return true;
    }
    // execBatch runs the update once per position of the three lists, pairing the first store with
    // the first code and price, and so on. They must therefore have equal lengths.
    QSqlQuery query(*db);
    query.prepare(QStringLiteral("update cardapio inner join precoitem on cardapio.id_precoitem=precoitem.id_precoitem"
                                 " set precoitem.preco=:preco where cardapio.id_pizzaria=:id and precoitem.id=:sku "));
    query.bindValue(QStringLiteral(":id"), *id_pizzaria);
    query.bindValue(QStringLiteral(":preco"), *preco);
    query.bindValue(QStringLiteral(":sku"), *sku);
    query.execBatch();
    qCDebug(lcCardapio) << "PL_AlteraPreco" << query.lastError().text();
    return true;
}
