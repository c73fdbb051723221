/*
 * Searches customers by name into two tables, those that can be chosen and those already blocked,
 * and adds or removes blocks. SetarDados must come first, since it creates the models and runs the
 * first search. A double click on a customer sets idEscolhido and enables the block button, which
 * then needs a reason before it inserts the row. A double click on a blocked customer asks for a
 * password if the user's type requires one, then deletes the blocks. Both changes end in a new
 * search, which also forgets the choice.
 */
#include "customers/bloqueioclientes.h"
#include "ui_bloqueioclientes.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "customers/registro.h"
#include "data/conexao.h"
#include "data/queryutility_clientes.h"
#include "widgets/delegates.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

BloqueioClientes::BloqueioClientes(QWidget *parent) : QDialog(parent), ui(new Ui::BloqueioClientes)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // Nobody is chosen yet; the button is enabled by a double click on a customer.
    ui->pushButton_bloquear->setEnabled(false);
}

BloqueioClientes::~BloqueioClientes()
{
    delete ui;
    // These objects have no parent, so they are freed here, the proxy before the model it reads.
    // They are still null if SetarDados was never called, which delete accepts.
    delete proxy;
    delete modelUsuarios;
    delete modelBloqueados;
}

void BloqueioClientes::SetarDados(Login *login, const QString &texto)
{
    this->login = login;
    ui->lineEdit_procura->setText(texto);
    modelUsuarios = new QSqlQueryModel;
    modelBloqueados = new QSqlQueryModel;
    proxy = new QSortFilterProxyModel;
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(modelUsuarios);
    on_pushButton_buscar_clicked();
}

// Keeps the id and the button together: 0 means nobody is chosen, and then the button is off.
void BloqueioClientes::nenhumEscolhido()
{
    idEscolhido = 0;
    ui->pushButton_bloquear->setEnabled(false);
}

void BloqueioClientes::on_pushButton_buscar_clicked()
{
    // The models exist only after SetarDados, and the search button can be pressed before that.
    if (!modelUsuarios)
        return;
    procura = ui->lineEdit_procura->text();
    QueryUtility::LerClientebyNome(login, procura, modelUsuarios);
    // The empty titles at 0 and 5 mark the two columns hidden below; they hold the places so that
    // each other title sits at its column number.
    const QStringList titulos = {QString(), QStringLiteral("Nome"), QStringLiteral("Fone"),
                                 QStringLiteral("Celular"), QStringLiteral("E-mail"), QString(),
                                 QStringLiteral("RG"), QStringLiteral("CPF"), QStringLiteral("Nascimento")};
    for (int c = 1; c < titulos.size(); ++c)
        if (!titulos.at(c).isEmpty())
            modelUsuarios->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    ui->tableView_usuarios->setModel(proxy);
    ui->tableView_usuarios->setSortingEnabled(true);
    ui->tableView_usuarios->hideColumn(0);
    ui->tableView_usuarios->hideColumn(5);

    QueryUtility::LerBloqueadobyNome(login, procura, modelBloqueados);
    modelBloqueados->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    modelBloqueados->setHeaderData(2, Qt::Horizontal, QStringLiteral("Fone"));
    modelBloqueados->setHeaderData(3, Qt::Horizontal, QStringLiteral("Celular"));
    modelBloqueados->setHeaderData(9, Qt::Horizontal, QStringLiteral("Data"));
    modelBloqueados->setHeaderData(10, Qt::Horizontal, QStringLiteral("Motivo"));
    modelBloqueados->setHeaderData(11, Qt::Horizontal, QStringLiteral("Usuário"));
    ui->tableView_bloqueados->setModel(modelBloqueados);
    // The delegate is made on the first search and kept for later ones.
    if (!ui->tableView_bloqueados->itemDelegateForColumn(9))
        ui->tableView_bloqueados->setItemDelegateForColumn(9, new DateFormatDelegate(ui->tableView_bloqueados));
    // Column 0 is hidden but still read: it is the customer id used to find and lift blocks.
    for (int c : {0, 4, 5, 6, 7, 8, 12})
        ui->tableView_bloqueados->hideColumn(c);
    // A new search may no longer list the chosen customer, so the choice is dropped rather than
    // left pointing at someone not on screen.
    nenhumEscolhido();
}

void BloqueioClientes::on_tableView_usuarios_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The table can be sorted, so the view's row is mapped to the model's row before the id and
    // name are read.
    const int linha = proxy->mapToSource(index).row();
    idEscolhido = modelUsuarios->index(linha, 0).data().toInt();
    ui->label_bloquear->setText(QStringLiteral("Bloquear %1?").arg(modelUsuarios->index(linha, 1).data().toString()));
    ui->pushButton_bloquear->setEnabled(true);
    // A quick look through the blocks already loaded. A match undoes the choice made just above,
    // so the button cannot be used for this customer.
    for (int i = 0; i < modelBloqueados->rowCount(); ++i) {
        if (modelBloqueados->index(i, 0).data().toInt() == idEscolhido) {
            nenhumEscolhido();
            ui->label_bloquear->setText(QStringLiteral("Usuários Bloqueados"));
            QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Cliente já está bloqueado!"));
            return;
        }
    }
}

void BloqueioClientes::on_pushButton_bloquear_clicked()
{
    // The cheap checks on the form come before the database is asked, and each one leaves the
    // choice in place so the user can correct the form and try again.
    if (idEscolhido == 0) {
        QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Escolha o cliente!"));
        return;
    }
    if (ui->lineEdit_motivo->text().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Escreva o motivo!"));
        return;
    }
    // The list shows at most 20 blocks: the database says whether this one is blocked.
    if (QueryUtility::VerificarBloqueado(idEscolhido)) {
        nenhumEscolhido();
        ui->label_bloquear->setText(QStringLiteral("Usuários Bloqueados"));
        QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Cliente já está bloqueado!"));
        return;
    }
    if (!bloquearCliente(idEscolhido, gIdUsuario, ui->lineEdit_motivo->text())) {
        QMessageBox::critical(this, QStringLiteral("Bloquear"), Conexao::mensagemFalhaGravacao());
        return;
    }
    on_pushButton_buscar_clicked();
    ui->pushButton_bloquear->setEnabled(false);
    ui->lineEdit_motivo->clear();
    ui->label_bloquear->setText(QStringLiteral("Usuários Bloqueados"));
}

bool BloqueioClientes::bloquearCliente(int idCliente, int idUser, const QString &motivo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO bloqueados (idCliente, data, motivo, usuario) VALUES"
                                 " (:idCliente, :data, :motivo, :usuario)"));
    query.bindValue(QStringLiteral(":idCliente"), idCliente);
    query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    // The reason is cut to its first 255 characters: of a text of 300, the last 45 are dropped.
    query.bindValue(QStringLiteral(":motivo"), motivo.left(255));
    query.bindValue(QStringLiteral(":usuario"), idUser);
    const bool ok = query.exec();
    qCDebug(lcClientes) << "bloquearCliente" << idCliente << query.lastError().text();
    return ok;
}

void BloqueioClientes::on_tableView_bloqueados_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // This table shows its model directly, without a proxy, so the view's row is already the
    // model's row.
    const int idCliente = modelBloqueados->index(index.row(), 0).data().toInt();
    // The test looks at the two lowest bits of the user type: 1, 2 and 3 pass, while 4, binary
    // 100, gives 0 and the password is asked for.
    if (!(gTipoUsuario & 3)) {
        PassWord senha(0, 3);
        if (!confirmarSenha(senha, this, QStringLiteral("Trocar Usuário")))
            return;
    }
    if (!confirmar(QStringLiteral("Apagar"), QStringLiteral("Confirma desbloquear cliente?")))
        return;
    // Every block of the customer goes: one left would keep them blocked.
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from bloqueados where idCliente=:id"));
    query.bindValue(QStringLiteral(":id"), idCliente);
    if (!query.exec()) {
        qCWarning(lcClientes) << "desbloquear" << query.lastError().text();
        QMessageBox::critical(this, QStringLiteral("Apagar"), Conexao::mensagemFalhaGravacao());
    }
    // The search runs after a failure too, so the table shows what the database really holds.
    on_pushButton_buscar_clicked();
}
