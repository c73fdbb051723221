/*
 * Adds a street to a condominium, either from the form or directly through GravaRuaCondominio.
 * Both ways end in inserir, which refuses id 0. For the form, setDados has to supply the
 * condominium first.
 */
#include "delivery/ruacondominio.h"
#include "ui_ruacondominio.h"

#include "delivery/registro.h"

#include <QSqlError>
#include <QSqlQuery>

RuaCondominio::RuaCondominio(QWidget *parent) : QDialog(parent), ui(new Ui::RuaCondominio)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

RuaCondominio::~RuaCondominio()
{
    delete ui;
}

void RuaCondominio::setDados(int id, const QString &nome)
{
    idCondominio = id;
    ui->label_nomecondo->setText(nome);
}

bool RuaCondominio::inserir(int id, const QString &rua)
{
    // A street of no condominium would be an orphan row no list shows.
    if (id == 0)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into rua_condominio (id_condominio, nomerua) values (:id, :nomerua)"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":nomerua"), rua);
    if (!query.exec()) {
        qCWarning(lcEntrega) << "rua do condomínio" << id << "não gravada:" << query.lastError().text();
        return false;
    }
    return true;
}

// Takes the condominium from its argument, so it works without setDados and leaves ok unchanged.
bool RuaCondominio::GravaRuaCondominio(int id, QString rua)
{
    return inserir(id, rua);
}

// A blank name keeps the dialog open. Otherwise it closes after the attempt, with the result left
// in ok.
void RuaCondominio::on_pushButton_gravar_clicked()
{
    const QString rua = ui->lineEdit_nomerua->text().trimmed();
    if (rua.isEmpty())
        return;
    ok = inserir(idCondominio, rua);
    close();
}

void RuaCondominio::on_pushButton_cancelar_clicked()
{
    close();
}
