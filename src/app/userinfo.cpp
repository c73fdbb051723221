/*
 * Runs the staff screen: sorted lists of active accounts, inactive accounts and couriers, with a
 * form that adds, edits and deletes accounts and a field for the courier's daily fee. IniciarTela
 * must run before the slots, because it creates the queries, models and proxies they use. A click
 * maps the sorted row back to its model and keeps the chosen ids; the save, delete and fee slots
 * then act on those ids, where 0 means nothing chosen. Roles are bits, so permissions are tested
 * with masks. After a successful write the lists are read from the database again.
 */
#include "app/userinfo.h"
#include "app/registro.h"
#include "ui_userinfo.h"

#include "app/login.h"
#include "core/dinheiro.h"
#include "widgets/delegates.h"
#include "core/globais.h"
#include "widgets/janela.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/queryutility_usuarios.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariantList>
#include <QtDebug>

namespace {

// Columns of the user lists: the table's own order, the password left out.
enum ColunaUsuario { cId, cUsername, cNome, cFone, cEmail, cData, cTipo, cPassword, cAtivo };
// Columns of the couriers list.
enum ColunaEntregador { eIdDiaria, eIdUsuario, eUsername, eNome, eDiaria };

// Each role is one bit, equal to 1 << i for its position in the role combo box; the courier at
// position 4 is 16. Masks can therefore test several roles at once.
constexpr int kAdmin = 1;
constexpr int kGerente = 2;
constexpr int kCaixa = 4;
constexpr int kEntregador = 16;

const QString kTituloErro = QStringLiteral("error::");

// Sorting makes the row on screen differ from the row in the model, so clicks and selections pass
// through here before cells are read. An invalid index gives -1, which the click slots test for.
int linhaOrigem(QSortFilterProxyModel *sort, const QModelIndex &index)
{
    return sort->mapToSource(index).row();
}

} // namespace

Userinfo::Userinfo(QWidget *parent) : QDialog(parent), ui(new Ui::Userinfo)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->tabWidget->setCurrentIndex(0);
}

Userinfo::~Userinfo()
{
    // The queries have no parent and are deleted by hand, while the models and proxies go with the
    // dialog. Both pointers are still null if IniciarTela never ran, and deleting null does
    // nothing.
    delete queryAtivos;
    delete queryInativos;
    delete ui;
}

QSqlDatabase Userinfo::banco() const
{
    // Without a login the default connection serves, so each query of the screen goes through one
    // choice of database.
    return login ? login->db : QSqlDatabase::database();
}

// Meant for a single call: a second one would append the roles to the combo box again and replace
// the query pointers without deleting the old objects.
void Userinfo::IniciarTela(Login *login, Telegram::Bot *bot)
{
    QMessageBox aviso(QMessageBox::NoIcon, QStringLiteral("Abrindo tela de Usuários ...."),
                      QStringLiteral("Abrindo conexão, por favor aguarde..."),
                      QMessageBox::NoButton, this);
    aviso.setWindowModality(Qt::ApplicationModal);
    aviso.show();
    // Painted at once, because the loading below blocks the event loop that would otherwise draw
    // the notice.
    aviso.repaint();

    // Set before the queries are built, since banco() picks the connection from it.
    this->login = login;
    modelAtivos = new QSqlQueryModel(this);
    queryAtivos = new QSqlQuery(banco());
    modelInativos = new QSqlQueryModel(this);
    queryInativos = new QSqlQuery(banco());
    modelEntregadores = new QSqlQueryModel(this);
    proxyAtivos = new QSortFilterProxyModel(this);
    proxyInativos = new QSortFilterProxyModel(this);
    proxyEntregadores = new QSortFilterProxyModel(this);
    MostraUsers();

    // The item data is the role bit, not the position: i = 0 stores 1, i = 2 stores 4 and i = 6
    // stores 64. Code that selects a role therefore uses findData, and saving reads currentData.
    for (int i = 0; i < 7; ++i)
        ui->comboBox_funcao->addItem(gNomeTipoUsuario[i], 1 << i);
    if (gSemUsuarios) {
        // The first account of the store is its administrator.
        ui->comboBox_funcao->setCurrentIndex(ui->comboBox_funcao->findData(kAdmin));
        ui->comboBox_funcao->setEnabled(false);
    } else {
        ui->comboBox_funcao->setCurrentIndex(ui->comboBox_funcao->findData(kCaixa));
    }

    idUsuarioSel = 0;
    // With no bot token the chat id cannot be typed and the bot pointer stays null.
    if (gTokenTelegram.isEmpty()) {
        ui->lineEdit_idtelegram->setEnabled(false);
        ui->label_lbltelegram->hide();
    } else {
        this->bot = bot;
    }

    ui->tabWidget_2->setCurrentWidget(ui->tab_3);
    aviso.close();
}

// Loads one of the two account lists, chosen by ativo (1 or 0). The select must keep the order of
// ColunaUsuario, because cells are later read by those positions. If the query fails, the model
// keeps the rows it had.
void Userinfo::lerLista(QSqlQuery *query, QSqlQueryModel *model, int ativo)
{
    // Digests stay out of screen models: the password column goes as an empty text.
    query->prepare(QStringLiteral(
        "select id_usuario, username, nome, fone, email, data, tipo, '' as password, ativo "
        "from usuario where (nome like :filtro) and ativo=:ativo order by tipo"));
    // The bare wildcard accepts any name except null, which LIKE does not match.
    query->bindValue(QStringLiteral(":filtro"), QStringLiteral("%"));
    query->bindValue(QStringLiteral(":ativo"), ativo);
    if (!query->exec()) {
        qCDebug(lcApp) << "Userinfo: usuarios" << query->lastError().text();
        return;
    }
    model->setQuery(*query);
}

// Lists the couriers with their fee, whether the account is active or not. The left join keeps
// those without a fee row; their id_diariaentregador is null and reads as 0, which
// on_pushButton_ok_clicked takes as a sign to insert.
void Userinfo::lerEntregadores()
{
    QSqlQuery query(banco());
    query.prepare(QStringLiteral(
        "select id_diariaentregador, usuario.id_usuario, username, nome, diaria from usuario "
        "left join diariaentregador on usuario.id_usuario=diariaentregador.id_usuario "
        "where tipo=:tipo"));
    query.bindValue(QStringLiteral(":tipo"), kEntregador);
    if (!query.exec()) {
        qCDebug(lcApp) << "Userinfo: entregadores" << query.lastError().text();
        return;
    }
    modelEntregadores->setQuery(query);
    // Titles are set after setQuery, because the model refuses header data for columns it does not
    // have yet.
    modelEntregadores->setHeaderData(eUsername, Qt::Horizontal, QStringLiteral("UserName"));
    modelEntregadores->setHeaderData(eNome, Qt::Horizontal, QStringLiteral("Nome"));
    modelEntregadores->setHeaderData(eDiaria, Qt::Horizontal, QStringLiteral("Diária (R$)"));
    proxyEntregadores->setDynamicSortFilter(true);
    proxyEntregadores->setSourceModel(modelEntregadores);
    QTableView *view = ui->tableView_entregadores;
    view->setModel(proxyEntregadores);
    view->setSortingEnabled(true);
    view->hideColumn(eIdDiaria);
    view->hideColumn(eIdUsuario);
    // This method runs again after each change, so the delegate is created only the first time.
    if (!view->itemDelegateForColumn(eDiaria))
        view->setItemDelegateForColumn(eDiaria, new NumberFormatDelegate(view));
}

// Rereads all three lists. It follows each account change, as a new role or state can move a row
// from one list to another.
void Userinfo::MostraUsers()
{
    lerLista(queryAtivos, modelAtivos, 1);
    MontaTabela(modelAtivos, ui->tableView_ativo, proxyAtivos);
    lerLista(queryInativos, modelInativos, 0);
    MontaTabela(modelInativos, ui->tableView_inativo, proxyInativos);
    lerEntregadores();
}

// Dresses one account list and puts the sorting proxy between model and view. It expects the model
// to be loaded already, since titles and hidden columns need existing columns. The hidden id
// column stays readable through the model, which is how the slots learn the account.
void Userinfo::MontaTabela(QSqlQueryModel *model, QTableView *table, QSortFilterProxyModel *sort)
{
    model->setHeaderData(cUsername, Qt::Horizontal, QStringLiteral("Usuário"));
    model->setHeaderData(cNome, Qt::Horizontal, QStringLiteral("Nome"));
    model->setHeaderData(cFone, Qt::Horizontal, QStringLiteral("Fone"));
    model->setHeaderData(cEmail, Qt::Horizontal, QStringLiteral("ID Telegram"));
    model->setHeaderData(cData, Qt::Horizontal, QStringLiteral("Data"));
    model->setHeaderData(cTipo, Qt::Horizontal, QStringLiteral("Função"));
    sort->setDynamicSortFilter(true);
    sort->setSourceModel(model);
    table->setModel(sort);
    table->setSortingEnabled(true);
    table->hideColumn(cId);
    table->hideColumn(cPassword);
    table->hideColumn(cAtivo);
    // Both delegates are installed together, so testing one column is enough to avoid new ones at
    // each refresh.
    if (!table->itemDelegateForColumn(cData)) {
        table->setItemDelegateForColumn(cData, new DateFormatDelegate(table));
        table->setItemDelegateForColumn(cTipo, new JobFunctionColumnDelegate(table));
    }
    // Columns fitted to their contents; a list wider than the window scrolls
    // rather than hiding its last columns ("Data", "Função").
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->resizeColumnsToContents();
}

// Copies the clicked account into the form and switches it to editing. The password field is not
// filled, since the model carries only an empty text for it; left blank on saving, it keeps the
// stored password.
void Userinfo::on_tableView_ativo_clicked(QModelIndex index)
{
    const int row = linhaOrigem(proxyAtivos, index);
    if (row < 0)
        return;
    const auto valor = [&](int coluna) { return modelAtivos->index(row, coluna).data(); };
    idUsuarioSel = valor(cId).toInt();
    ui->lineEdit_user->setText(valor(cUsername).toString());
    // The user name is fixed while an existing account is edited.
    ui->lineEdit_user->setEnabled(false);
    ui->lineEdit_idtelegram->setText(valor(cEmail).toString());
    ui->lineEdit_fone->setText(valor(cFone).toString());
    ui->lineEdit_nome->setText(valor(cNome).toString());
    ui->pushButton_save->setText(QStringLiteral("Atualizar"));

    // findData gives -1 for a value that is no single listed role, such as 3, and the combo box
    // then keeps its previous choice.
    const int item = ui->comboBox_funcao->findData(valor(cTipo).toInt());
    if (item >= 0) {
        ui->comboBox_funcao->setCurrentIndex(item);
        tipoUsuarioSel = ui->comboBox_funcao->itemData(item).toInt();
    }

    // On their own account users cannot change the role, delete it or deactivate it: with
    // gIdUsuario 5, choosing account 5 disables all three controls.
    const bool outro = idUsuarioSel != gIdUsuario;
    ui->comboBox_funcao->setEnabled(outro);
    ui->pushButton_delete->setEnabled(outro);
    ui->pushButton_ativo->setEnabled(outro);
}

void Userinfo::on_pushButton_limpar_clicked()
{
    ui->comboBox_funcao->setCurrentIndex(ui->comboBox_funcao->findData(kCaixa));
    // Zero makes the next save an insert instead of an update.
    idUsuarioSel = 0;
    ui->lineEdit_user->clear();
    ui->lineEdit_pass->clear();
    ui->lineEdit_idtelegram->clear();
    ui->lineEdit_fone->clear();
    ui->lineEdit_nome->clear();
    ui->pushButton_save->setText(QStringLiteral("Salvar"));
    ui->comboBox_funcao->setEnabled(true);
    ui->lineEdit_user->setEnabled(true);
}

// Reads the role from the database and not from the list, which may be out of date. A missing row
// also counts as unreadable, and callers must test for a negative result before using masks,
// because -1 has all bits set.
int Userinfo::tipoGravado(int idUsuario) const
{
    QSqlQuery query(banco());
    query.prepare(QStringLiteral("select tipo from usuario where id_usuario=:id"));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

void Userinfo::recusar()
{
    QMessageBox::critical(this, QStringLiteral("Erro!"), QStringLiteral("Operação não permitida!"));
}

// Checks permission first, then that the user name is free, and only then prepares an update or an
// insert according to idUsuarioSel. Values common to both statements are bound at the end.
void Userinfo::on_pushButton_save_clicked()
{
    const QString username = normalizarUsuario(ui->lineEdit_user->text());
    const QString senha = ui->lineEdit_pass->text();
    const int tipo = ui->comboBox_funcao->currentData().toInt();

    // Only an administrator hands out the ADMIN role or touches an ADMIN account.
    if (!(gTipoUsuario & kAdmin)) {
        // A new account counts as role 0 and passes. An account whose role cannot be read gives -1
        // and is refused. A manager (2) saving an account stored as 1 is refused too, even when
        // the form shows another role, since 1 & 1 is not 0.
        const int atual = idUsuarioSel != 0 ? tipoGravado(idUsuarioSel) : 0;
        if ((tipo & kAdmin) || atual < 0 || (atual & kAdmin)) {
            recusar();
            return;
        }
    }

    // The login finds an account by its user name: two accounts may not share one.
    if (!username.isEmpty()) {
        QSqlQuery existe(banco());
        existe.prepare(QStringLiteral(
            "select 1 from usuario where username=:username and id_usuario<>:id limit 1"));
        existe.bindValue(QStringLiteral(":username"), username);
        // Leaves the edited account out of the search, so it does not collide with its own name.
        // For a new account the id is 0.
        existe.bindValue(QStringLiteral(":id"), idUsuarioSel);
        if (!existe.exec()) {
            QMessageBox::critical(this, kTituloErro, existe.lastError().text());
            return;
        }
        if (existe.next()) {
            QMessageBox::critical(this, kTituloErro, QStringLiteral("Usuário já cadastrado!"));
            return;
        }
    }

    QSqlQuery query(banco());
    if (idUsuarioSel != 0) {
        // An empty password on an update means keep the current one, so the column is left out of
        // the statement.
        if (senha.isEmpty()) {
            query.prepare(QStringLiteral(
                "update usuario set username=:username, nome=:nome, email=:email,fone=:fone, "
                "tipo=:tipo where id_usuario=:id_user "));
        } else {
            query.prepare(QStringLiteral(
                "update usuario set username=:username, nome=:nome, email=:email, "
                "password=:password, fone=:fone, tipo=:tipo where id_usuario=:id_user "));
            // Only the digest is bound; the typed password does not reach the table.
            query.bindValue(QStringLiteral(":password"), QueryUtility::HashSenha(senha));
        }
        query.bindValue(QStringLiteral(":id_user"), idUsuarioSel);
    } else {
        // A new account needs all three values, while an update does not repeat this test.
        if (senha.isEmpty() || username.isEmpty() || ui->lineEdit_nome->text().isEmpty()) {
            QMessageBox::critical(this, kTituloErro, QStringLiteral("Entre com user,nome e senha"));
            return;
        }
        query.prepare(QStringLiteral(
            "insert into usuario (username, nome, email, password, fone, tipo, data)"
            "values (:username, :nome, :email, :password, :fone, :tipo, :data)"));
        query.bindValue(QStringLiteral(":password"), QueryUtility::HashSenha(senha));
        query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    }
    query.bindValue(QStringLiteral(":username"), username);
    query.bindValue(QStringLiteral(":nome"), ui->lineEdit_nome->text());
    // Chat ids go as typed: they no longer fit in 32 bits.
    query.bindValue(QStringLiteral(":email"), ui->lineEdit_idtelegram->text());
    query.bindValue(QStringLiteral(":fone"), ui->lineEdit_fone->text());
    query.bindValue(QStringLiteral(":tipo"), tipo);

    ui->pushButton_save->setText(QStringLiteral("Salvar"));
    // The id is already bound to the query, so dropping the selection does not affect the
    // statement run next.
    idUsuarioSel = 0;
    if (query.exec()) {
        MostraUsers();
        on_pushButton_limpar_clicked();
        QMessageBox::information(this, QStringLiteral("Salvar"),
                                 QStringLiteral("Dados inseridos com sucesso!"));
    } else {
        QMessageBox::critical(this, kTituloErro, query.lastError().text());
    }
    ui->lineEdit_user->setEnabled(true);
}

void Userinfo::on_pushButton_delete_clicked()
{
    // The rule is checked on the account that the statement deletes: the one chosen in the list.
    const int tipo = idUsuarioSel != 0 ? tipoGravado(idUsuarioSel) : -1;
    // Refuses when nothing is chosen, for the user's own account, for an unreadable role, and for
    // administrators and managers. The mask is 1 | 2 = 3: role 2 gives 2 and is refused, while
    // cashier 4 gives 0 and goes on. This holds for administrators as well.
    if (idUsuarioSel == 0 || idUsuarioSel == gIdUsuario || tipo < 0
        || (tipo & (kAdmin | kGerente))) {
        recusar();
        return;
    }

    if (QMessageBox::question(this, QStringLiteral("Titulo"), QStringLiteral("Confirma?"),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        QSqlQuery query(banco());
        query.prepare(QStringLiteral("delete from usuario where id_usuario=?"));
        query.addBindValue(idUsuarioSel);
        if (query.exec()) {
            MostraUsers();
            // Also resets idUsuarioSel, so the deleted id is not used again.
            on_pushButton_limpar_clicked();
            QMessageBox::information(this, QStringLiteral("Apagar"),
                                     QStringLiteral("Dados apagados com sucesso!"));
        } else {
            QMessageBox::critical(this, kTituloErro, query.lastError().text());
        }
    }
    ui->lineEdit_user->setEnabled(true);
}

// Sets the active flag on the selected accounts. Rows are collected first and written afterwards,
// so one administrator account in a non-administrator's selection refuses the whole request before
// anything changes.
void Userinfo::alterarAtivo(QTableView *table, QSortFilterProxyModel *sort,
                            QSqlQueryModel *model, int ativo)
{
    const bool admin = gTipoUsuario & kAdmin;
    QVariantList valores, ids;
    // These are cells, not rows, so an account with several selected cells appears several times.
    // That does no harm, as each repetition writes the same value.
    for (const QModelIndex &index : table->selectionModel()->selectedIndexes()) {
        const int row = linhaOrigem(sort, index);
        if (!admin && (model->index(row, cTipo).data().toInt() & kAdmin)) {
            recusar();
            return;
        }
        // execBatch pairs the lists by position, so they must grow together: deactivating accounts
        // 7 and 9 gives 0, 0 and 7, 9.
        valores << ativo;
        ids << model->index(row, cId).data();
    }
    if (ids.isEmpty())
        return;
    // The role guard holds even when the list is older than another station's change.
    QSqlQuery query(banco());
    query.prepare(admin ? QStringLiteral("update usuario set ativo=:ativo where id_usuario=:id_usuario ")
                        : QStringLiteral("update usuario set ativo=:ativo where id_usuario=:id_usuario "
                                         "and (tipo & 1)=0 "));
    query.bindValue(QStringLiteral(":ativo"), valores);
    query.bindValue(QStringLiteral(":id_usuario"), ids);
    if (!query.execBatch())
        qCDebug(lcApp) << "Userinfo: ativo" << query.lastError().text();
    // Read again even after a failure, so the screen shows what the table really holds.
    MostraUsers();
}

void Userinfo::on_pushButton_ativo_clicked()
{
    // Passing 0 moves the selection to the inactive list.
    alterarAtivo(ui->tableView_ativo, proxyAtivos, modelAtivos, 0);
}

void Userinfo::on_pushButton_inativo_clicked()
{
    // Passing 1 brings the selection back to the active list.
    alterarAtivo(ui->tableView_inativo, proxyInativos, modelInativos, 1);
}

void Userinfo::on_tableView_entregadores_clicked(QModelIndex index)
{
    const int row = linhaOrigem(proxyEntregadores, index);
    if (row < 0)
        return;
    const auto valor = [&](int coluna) { return modelEntregadores->index(row, coluna).data(); };
    // A courier without a stored fee has null here, which converts to 0.
    ui->lineEdit_diaria->setText(dinheiro(valor(eDiaria).toDouble()));
    ui->label_entregador->setText(valor(eNome).toString());
    idDiaria = valor(eIdDiaria).toInt();
    idEntregador = valor(eIdUsuario).toInt();
}

// Saves the fee of the courier clicked last. A known fee row is updated by its id; with idDiaria 0
// and idEntregador 12, a row for courier 12 is inserted instead.
void Userinfo::on_pushButton_ok_clicked()
{
    bool numero = false;
    const double diaria = lerDinheiro(ui->lineEdit_diaria->text(), &numero);
    // Stops on text that is not an amount, or when no courier was clicked.
    if (!numero || (idDiaria == 0 && idEntregador == 0))
        return;
    QSqlQuery query(banco());
    if (idDiaria != 0) {
        query.prepare(QStringLiteral(
            "update diariaentregador set diaria=:diaria where id_diariaentregador=:id "));
        query.bindValue(QStringLiteral(":id"), idDiaria);
    } else {
        // One rate per courier: a row written meanwhile (another station) is replaced.
        query.prepare(QStringLiteral(
            "insert into diariaentregador (diaria, id_usuario) values (:diaria, :id_usuario) "
            "on duplicate key update diaria=values(diaria)"));
        query.bindValue(QStringLiteral(":id_usuario"), idEntregador);
    }
    query.bindValue(QStringLiteral(":diaria"), diaria);
    if (!query.exec()) {
        qCDebug(lcApp) << "Userinfo: diaria" << query.lastError().text();
        return;
    }
    lerEntregadores();
    ui->lineEdit_diaria->clear();
    // Both ids are cleared, so pressing the button again without a new click writes nothing.
    idDiaria = 0;
    idEntregador = 0;
}

void Userinfo::task()
{
    if (gTelegramCadastro.isEmpty())
        return;
    // Only the form changes here; the account row gets the chat id when it is saved.
    ui->lineEdit_idtelegram->setText(gTelegramCadastro);
    // The test for 0 keeps an empty selection from matching when gIdUsuario is 0 as well.
    if (idUsuarioSel != 0 && idUsuarioSel == gIdUsuario)
        gTelegramUsuario = gTelegramCadastro;
}
