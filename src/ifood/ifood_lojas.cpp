/*
 * Shows the rows of `ifood_lojas` and lets the user replace them from iFood or switch one between
 * active and inactive. The table is the one source of the list: both actions write there first,
 * and mostrarLista() then reads it again into the model the view shows. A fetch goes from token to
 * store list to gravarLojas(), and a reply that is no list leaves the old rows in place.
 */
#include "ifood/ifood_lojas.h"
#include "ui_ifood_lojas.h"

#include "core/globais.h"
#include "ifood/lojas.h"
#include "ifood/registro.h"
#include "ifood/token.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Positions in kLista's select: Loja is the fourth column, id_ifoodlojas the fifth, so a change
// there must be followed here.
const int kColunaChave = 4;
const int kColunaLoja = 3;

const char *const kLista =
    "select name as Nome, corporateName as Empresa, id as ID, case    when ativa=0 then 'INATIVA'"
    "   when ativa=1 then 'ATIVA'end as 'Loja',id_ifoodlojas from ifood_lojas";

} // namespace

ifood_lojas::ifood_lojas(QWidget *parent) : QDialog(parent), ui(new Ui::ifood_lojas)
{
    ui->setupUi(this);
    model = new QSqlQueryModel(this);
    model->clear();
    lerLojas(model);
    ui->tableView->setModel(model);
    ui->tableView->setColumnHidden(kColunaChave, true);
    ui->tableView->resizeColumnsToContents();
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionResized, ui->tableView,
            &QTableView::resizeRowsToContents);
}

ifood_lojas::~ifood_lojas()
{
    delete ui;
}

void ifood_lojas::mostrarLista()
{
    lerLojas(model);
    // lerLojas() clears the model, columns included, so the key column is hidden anew after each
    // refill.
    ui->tableView->setColumnHidden(kColunaChave, true);
}

void ifood_lojas::on_pushButton_lerlojas_clicked()
{
    gIfoodToken = iFood_getToken(gIfoodToken);
    const RespostaIfood resposta = iFood_lerMerchants(gIfoodToken);
    // An error status with a list in its body is no list of stores either.
    if (resposta.erro != 0 || !gravarLojas(resposta.documento)) {
        QMessageBox::critical(this, QStringLiteral("Ler Lojas"),
                              QStringLiteral("Erro na leitura das lojas do iFood!"));
        return;
    }
    mostrarLista();
}

void ifood_lojas::lerLojas(QSqlQueryModel *lojas)
{
    lojas->clear();
    QSqlQuery query;
    if (query.exec(QLatin1String(kLista)))
        lojas->setQuery(query);
}

bool ifood_lojas::gravarLojas(const QJsonDocument &lojas)
{
    // Only a list of stores replaces the rows: a failed call keeps the ones
    // the polling names.
    if (!lojas.isArray()) {
        qCWarning(lcIfood) << "lojas iFood: resposta sem lista, nada alterado";
        return false;
    }
    // The queries below name no connection and so run on this default one, inside its transaction;
    // the rollback after a failed commit also undoes the delete.
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return false;
    QSqlQuery apagar;
    if (!apagar.exec(QStringLiteral("delete from ifood_lojas where id_ifoodlojas>0"))) {
        qCWarning(lcIfood) << "lojas iFood:" << apagar.lastError().text();
        db.rollback();
        return false;
    }
    QSqlQuery inserir;
    // ativa is not among the columns: a row read anew starts with the table's default, and earlier
    // marks go with the deleted rows.
    inserir.prepare(QStringLiteral(
        "insert into ifood_lojas (name,corporateName,id) values(:name, :corporateName, :id)"));
    for (const QJsonValue &v : lojas.array()) {
        const QJsonObject loja = v.toObject();
        // The "" default makes a missing field an empty text; a plain toString() would bind a
        // null.
        inserir.bindValue(QStringLiteral(":name"), loja.value(QLatin1String("name")).toString(QStringLiteral("")));
        inserir.bindValue(QStringLiteral(":corporateName"),
                          loja.value(QLatin1String("corporateName")).toString(QStringLiteral("")));
        inserir.bindValue(QStringLiteral(":id"), loja.value(QLatin1String("id")).toString(QStringLiteral("")));
        if (!inserir.exec())
            qCWarning(lcIfood) << "lojas iFood: loja deixada de fora" << inserir.lastError().text();
    }
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

void ifood_lojas::alteraLoja(int id, const QString &ativa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update ifood_lojas set ativa=:ativa where id_ifoodlojas=:id"));
    // Flips the shown state: ATIVA writes 0, and other text, such as the empty cell of a row whose
    // ativa is neither 0 nor 1, writes 1.
    query.bindValue(QStringLiteral(":ativa"), ativa == QLatin1String("ATIVA") ? 0 : 1);
    query.bindValue(QStringLiteral(":id"), id);
    query.exec();
}

void ifood_lojas::on_tableView_doubleClicked(const QModelIndex &index)
{
    qCDebug(lcIfood) << "lojas iFood: linha" << index.row();
    const int id = model->index(index.row(), kColunaChave).data().toInt();
    const QString ativa = model->index(index.row(), kColunaLoja).data().toString();
    alteraLoja(id, ativa);
    mostrarLista();
}
