/*
 * Runs the dialog in which the user finds a condominium, registers a new one and edits its
 * internal streets. A one-second timer compares the two search boxes with the last text searched
 * and reloads a list only after a change. Showing the condominium list also settles the choice: a
 * single match is chosen and its streets are loaded, any other count clears it. The slots that
 * open a box or a nested dialog hold the timer meanwhile. IniciarTela has to run before the user
 * works with the dialog, since it supplies the login, the store's city and the first lists.
 */
#include "delivery/novocondominio.h"
#include "ui_novocondominio.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_enderecos.h"
#include "delivery/condominio.h"
#include "delivery/registro.h"
#include "widgets/delegates.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Holds the search timer while the user answers a box or a nested dialog:
// a tick must not choose or clear a condominium under a save or an edit.
class PausaBusca
{
public:
    // The running state is read before the stop. This makes nested pauses work: an inner one finds
    // the timer stopped and leaves it so, and the outermost one starts it again.
    explicit PausaBusca(QTimer &timer) : m_timer(timer), m_ativo(timer.isActive()) { m_timer.stop(); }
    // Runs on every way out of the slot, early returns included. start() without an argument keeps
    // the interval set before, and a full interval passes before the next tick.
    ~PausaBusca()
    {
        if (m_ativo)
            m_timer.start();
    }
    // A copy would start the timer again when the first of the two ended, while the other still
    // needs the pause.
    PausaBusca(const PausaBusca &) = delete;
    PausaBusca &operator=(const PausaBusca &) = delete;

private:
    // Held by reference, so the timer must outlive the pause; the slots keep theirs on the stack
    // and the timer is a member of the dialog.
    QTimer &m_timer;
    bool m_ativo;
};

} // namespace

NovoCondominio::NovoCondominio(QWidget *parent) : QDialog(parent), ui(new Ui::NovoCondominio)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // The models are children of the dialog, which deletes them; the destructor frees only `ui`.
    modelEstados = new QSqlQueryModel(this);
    modelLoja = new QSqlQueryModel(this);
    modelCidades = new QSqlQueryModel(this);
    modelRuas = new QSqlQueryModel(this);
    modelCondominios = new QSqlQueryModel(this);
    modelRuasCondominio = new QSqlQueryModel(this);

    // Must be known before any list is read: lerEstados, lecidades2 and leruas_bairro use it to
    // pick the address tables.
    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);
    connect(&timer, &QTimer::timeout, this, &NovoCondominio::SearchData);
    // Ticks arrive through the event loop, so none can come while the constructor is still
    // running. With both search boxes empty a tick changes nothing, because the remembered texts
    // start empty too.
    timer.start(1000);
}

NovoCondominio::~NovoCondominio()
{
    timer.stop();
    delete ui;
}

// ---------------------------------------------------------------------------
// Set-up and lists

void NovoCondominio::IniciarTela(Login *login, const QString &filtro)
{
    this->login = login;
    // Row 0 of this model supplies the store's city (column 4) and state (column 5) for the
    // preselection below.
    QueryUtility::LerRestaurante(login, modelLoja);

    lerEstados(bdCep, modelEstados);
    for (int r = 0; r < modelEstados->rowCount(); ++r)
        ui->comboBox_estado->addItem(modelEstados->index(r, 0).data().toString(),
                                     modelEstados->index(r, 1).data().toString());
    const int estado = ui->comboBox_estado->findData(modelLoja->index(0, 5).data().toString(),
                                                     Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // If the store's state is not in the list, the city box is not filled and idCidade stays 0.
    if (estado >= 0) {
        ui->comboBox_estado->setCurrentIndex(estado);
        lecidades2(bdCep, modelCidades);
        for (int r = 0; r < modelCidades->rowCount(); ++r) {
            const QString nome = modelCidades->index(r, 0).data().toString();
            ui->comboBox_cidade->addItem(nome, nome);
        }
        const int cidade = ui->comboBox_cidade->findData(modelLoja->index(0, 4).data().toString(),
                                                         Qt::UserRole,
                                                         Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (cidade >= 0) {
            ui->comboBox_cidade->setCurrentIndex(cidade);
            // The combo index serves as model row here. That holds because the items were added in
            // model order to an empty box; sorting the box or adding an entry in front would pick
            // the wrong city.
            idCidade = modelCidades->index(cidade, 1).data().toInt();
        }
    }

    // Has to come after the city look-up, since leruas_bairro binds idCidade.
    LerRuasEntrega(QString(), QString());
    MostrarRuas();

    modelCondominios->clear();
    // `filtro` is not copied to the search box or to procuraCondominio, so while the box is empty
    // the timer leaves this list alone.
    QueryUtility::LerCondominios(filtro, modelCondominios, bdCep);
    MostrarCondominios();
}

// The only place that sets idCondominio and nomeCondominio, which keeps the two in step.
void NovoCondominio::escolher(int id, const QString &nome)
{
    idCondominio = id;
    // No name without an id: the opener would show a condominium it does not store.
    nomeCondominio = id != 0 ? nome : QString();
}

void NovoCondominio::lerRuasCondominio()
{
    // Id 0 would list the streets of every condominium.
    if (idCondominio != 0)
        QueryUtility::BuscarRuasCondominio(QString(), idCondominio, modelRuasCondominio, bdCep);
    else
        modelRuasCondominio->clear();
    MostrarRuasCondominio();
}

// Replaces the current choice whenever the list is shown again. One match is chosen and its
// streets are read; with no match, or with two or more, the id goes back to 0. A caller that wants
// to keep a choice must make it after this call.
void NovoCondominio::MostrarCondominios()
{
    ui->listView_condominio->setModel(modelCondominios);
    if (modelCondominios->rowCount() == 1) {
        escolher(modelCondominios->index(0, 1).data().toInt(),
                 modelCondominios->index(0, 0).data().toString());
        lerRuasCondominio();
    } else {
        modelRuasCondominio->clear();
        escolher(0, QString());
    }
}

// Call it after each load: titles can be set only for columns the model has at that moment, so on
// a cleared model these calls have no effect.
void NovoCondominio::MostrarRuasCondominio()
{
    modelRuasCondominio->setHeaderData(2, Qt::Horizontal, tr("Rua"), Qt::EditRole);
    modelRuasCondominio->setHeaderData(3, Qt::Horizontal, tr("Condomínio"), Qt::EditRole);
    modelRuasCondominio->setHeaderData(13, Qt::Horizontal, tr("Taxa Extra (R$)"), Qt::EditRole);
    QTableView *tabela = ui->tableView_ruascondo;
    tabela->setModel(modelRuasCondominio);
    // Hidden columns can still be read from the model: column 0 is the street id that
    // on_tableView_ruascondo_clicked takes.
    tabela->setColumnHidden(0, true);
    tabela->setColumnHidden(1, true);
    for (int c = 4; c <= 12; ++c)
        tabela->setColumnHidden(c, true);
    tabela->setWordWrap(true);
    // Created on the first call and used again later. The view does not take ownership of a
    // delegate, so the dialog is its parent.
    if (!formatoRuasCondominio)
        formatoRuasCondominio = new NumberFormatDelegate(this);
    tabela->setItemDelegateForColumn(13, formatoRuasCondominio);
}

// Relies on the column order shared by leruas_rua and leruas_bairro. The hidden columns 0, 1, 5
// and 6 (type, name, neighbourhood number, street key) are the ones SelLinhaEndereco reads.
void NovoCondominio::MostrarRuas()
{
    modelRuas->setHeaderData(2, Qt::Horizontal, tr("Rua"), Qt::EditRole);
    modelRuas->setHeaderData(3, Qt::Horizontal, tr("Bairro"), Qt::EditRole);
    modelRuas->setHeaderData(7, Qt::Horizontal, tr("CEP"), Qt::EditRole);
    modelRuas->setHeaderData(4, Qt::Horizontal, tr("Taxa de\nEntrega"), Qt::EditRole);
    QTableView *tabela = ui->tableView_ruascidade;
    tabela->setModel(modelRuas);
    for (int c : {0, 1, 5, 6})
        tabela->setColumnHidden(c, true);
    tabela->setWordWrap(true);
    if (!formatoRuas)
        formatoRuas = new NumberFormatDelegate(this);
    tabela->setItemDelegateForColumn(4, formatoRuas);
}

// ---------------------------------------------------------------------------
// Searches

void NovoCondominio::SearchData()
{
    qCDebug(lcEntrega) << "NovoCondominio::SearchData";
    // One box serves both searches, so the same string stands for the last street text and the
    // last neighbourhood text.
    Task_SearchAddress(&procuraEndereco, &procuraEndereco);
    Task_SearchCondo(&procuraCondominio);
}

void NovoCondominio::Task_SearchAddress(QString *procuraendereco, QString *procurabairro)
{
    const QString texto = ui->lineEdit_buscarua->text();
    // Without this test the streets would be read again every second. The text is stored before
    // the load, so a failing query is not repeated on each tick either.
    if (texto == *procuraendereco)
        return;
    *procuraendereco = texto;
    *procurabairro = texto;
    LerRuasEntrega(texto, texto);
    MostrarRuas();
}

void NovoCondominio::Task_SearchCondo(QString *nome)
{
    // Compared in capitals, so changing "sol" to "SOL" starts no new search.
    textoCondominio = ui->lineEdit_nomecondominio->text().toUpper();
    if (textoCondominio == *nome)
        return;
    *nome = textoCondominio;
    QueryUtility::LerCondominios(textoCondominio, modelCondominios, bdCep);
    // A changed search text may therefore also change or clear the chosen condominium.
    MostrarCondominios();
}

// ---------------------------------------------------------------------------
// Served street of a new condominium

void NovoCondominio::on_tableView_ruascidade_clicked(const QModelIndex &index)
{
    SelLinhaEndereco(index.row());
}

// The key tested depends on how the store charges: with a fee per neighbourhood it is column 5 and
// `modo` 1, otherwise column 6 and `modo` 0.
void NovoCondominio::SelLinhaEndereco(int linha)
{
    const bool porBairro = gLojaConfig & LojaConfig::entregaPorBairro;
    const int chave = modelRuas->index(linha, porBairro ? 5 : 6).data().toInt();
    // Asks the database again, because the fee may have been switched off since the list was read.
    // A refusal leaves the label and logNu of the earlier choice as they were.
    if (procura_naoentrega(porBairro ? 1 : 0, chave)) {
        PausaBusca pausa(timer);
        QMessageBox::critical(this, QStringLiteral("Endereço não Atendido"),
                              QStringLiteral("Não fazemos entrega nesse endereço!"));
        return;
    }
    ui->label_ruacondo->setText(modelRuas->index(linha, 0).data().toString() + QLatin1Char(' ')
                                + modelRuas->index(linha, 1).data().toString());
    // The street key is stored in both fee modes, because a condominium is saved with its street.
    logNu = modelRuas->index(linha, 6).data().toInt();
}

// ---------------------------------------------------------------------------
// New condominium

int NovoCondominio::GravaCondo(int id_condo, const QString &nome, int log_nu, const QString &numrua,
                               double valor, double extra, double perc)
{
    // This method only inserts, so a call with an existing id is turned away with 0, the same
    // answer as for a failed insert.
    if (id_condo != 0)
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into condominio (log_nu_sequencial, nome_condo, numero, valor,"
                                 " percentual, extra ) values (:log, :nome, :num, :valor, :perc, :extra)"));
    query.bindValue(QStringLiteral(":log"), log_nu);
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":num"), numrua);
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":perc"), perc);
    query.bindValue(QStringLiteral(":extra"), extra);
    if (!query.exec()) {
        qCDebug(lcEntrega) << "GravaCondo" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

void NovoCondominio::on_pushButton_gravar_clicked()
{
    PausaBusca pausa(timer);
    bool ok = false;
    // The three amounts are parsed before anything is looked up or saved. Each parse overwrites
    // `ok`, so it has to be tested before the next one.
    const double valor = lerDinheiro(ui->lineEdit_valorCondo->text(), &ok);
    if (!ok) {
        QMessageBox::critical(this, QStringLiteral("Valor de entrega"), QStringLiteral("Corrija valor!"));
        return;
    }
    const double extra = lerDinheiro(ui->lineEdit_extraCondo->text(), &ok);
    if (!ok) {
        QMessageBox::critical(this, QStringLiteral("Valor de entrega"), QStringLiteral("Corrija valor extra!"));
        return;
    }
    const double perc = ui->lineEdit_PercCondo->text().toDouble(&ok);
    if (!ok) {
        QMessageBox::critical(this, QStringLiteral("Valor de entrega"), QStringLiteral("Corrija percentual!"));
        return;
    }
    const QString nome = ui->lineEdit_nomecondo->text();
    const QString numero = ui->lineEdit_numero->text();
    // Checked before the name is looked up: an empty name matches every condominium.
    if (nome.isEmpty() || logNu == 0 || numero.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Cadastrar Novo Condomínio"),
                                 QStringLiteral("Favor completar o endereço!"));
        return;
    }

    modelRuasCondominio->clear();
    // Lists the condominiums that match the new name, so the user can spot a duplicate before
    // confirming. This replaces the current choice too.
    QueryUtility::LerCondominios(nome, modelCondominios, bdCep);
    MostrarCondominios();
    // The question appears only if something matched; a name without matches is saved directly.
    if (modelCondominios->rowCount() > 0
        && !confirmar(QStringLiteral("Novo Condominio"),
                      QStringLiteral("Confirma Novo Condominio?\nVerifique os condodomínios cadastrados!"))) {
        // After a "no", the name in the search box keeps the matches listed at the next tick.
        ui->lineEdit_nomecondominio->setText(nome);
        return;
    }

    const int id = GravaCondo(0, nome, logNu, numero, valor, extra, perc);
    if (id == 0) {
        QMessageBox::information(this, QStringLiteral("Cadastrar Novo Condomínio"),
                                 Conexao::mensagemFalhaGravacao());
        return;
    }
    qCDebug(lcEntrega) << "condomínio novo" << id;
    escolher(id, nome);
    ui->label_ruacondo->clear();
    ui->lineEdit_nomecondo->clear();
    ui->lineEdit_numero->clear();
    // The next condominium needs a new click on a served street; the check above refuses a logNu
    // of 0.
    logNu = 0;
    ui->lineEdit_nomecondominio->setText(nome);

    // This reload settles the choice anew. If the new condominium is the only match it stays
    // chosen; if other names match too, MostrarCondominios sets the id back to 0 and the user has
    // to pick from the list.
    QueryUtility::LerCondominios(nome, modelCondominios, bdCep);
    MostrarCondominios();
    QueryUtility::BuscarRuasCondominio(nome, idCondominio, modelRuasCondominio, bdCep);
    MostrarRuasCondominio();
}

// ---------------------------------------------------------------------------
// Chosen condominium and its internal streets

void NovoCondominio::on_listView_condominio_clicked(const QModelIndex &index)
{
    escolher(modelCondominios->index(index.row(), 1).data().toInt(),
             modelCondominios->index(index.row(), 0).data().toString());
    lerRuasCondominio();
}

// A nonzero `id_ruacondo` renames that street and ignores `id_condo`; 0 adds a street to the
// condominium. True means that the statement ran, even if the update found no row.
bool NovoCondominio::GravaRuaCondominio(int id_ruacondo, int id_condo, const QString &rua)
{
    QSqlQuery query;
    if (id_ruacondo != 0) {
        query.prepare(QStringLiteral("update rua_condominio set nomerua=:nomerua where id_ruacondo=:idruacondo "));
        query.bindValue(QStringLiteral(":idruacondo"), id_ruacondo);
    } else {
        query.prepare(QStringLiteral("insert into rua_condominio (id_condominio, nomerua) values (:id, :nomerua)"));
        query.bindValue(QStringLiteral(":id"), id_condo);
    }
    query.bindValue(QStringLiteral(":nomerua"), rua);
    const bool ok = query.exec();
    if (!ok)
        qCDebug(lcEntrega) << "GravaRuaCondominio" << query.lastError().text();
    return ok;
}

void NovoCondominio::on_tableView_ruascondo_clicked(const QModelIndex &index)
{
    // From here until on_pushButton_limparrua_clicked the save button renames this street instead
    // of adding one, and its caption says so.
    idRuaCondominio = modelRuasCondominio->index(index.row(), 0).data().toInt();
    ui->lineEdit_ruacondo->setText(modelRuasCondominio->index(index.row(), 2).data().toString());
    ui->pushButton_editruacondo->setText(QStringLiteral("Atualizar"));
}

void NovoCondominio::on_pushButton_limparrua_clicked()
{
    ui->lineEdit_ruacondo->clear();
    idRuaCondominio = 0;
    ui->pushButton_editruacondo->setText(QStringLiteral("Nova rua"));
}

void NovoCondominio::on_pushButton_editruacondo_clicked()
{
    const QString rua = ui->lineEdit_ruacondo->text();
    if (rua.isEmpty())
        return;
    PausaBusca pausa(timer);
    // A street of no condominium would belong to nobody.
    if (idCondominio == 0) {
        QMessageBox::critical(this, QStringLiteral("Nova rua"), QStringLiteral("Favor selecionar um Condo!"));
        return;
    }
    if (!GravaRuaCondominio(idRuaCondominio, idCondominio, rua)) {
        QMessageBox::information(this, QStringLiteral("Nova rua"),
                                 Conexao::mensagemFalhaGravacao());
        return;
    }
    lerRuasCondominio();
    ui->lineEdit_ruacondo->clear();
    // Resets idRuaCondominio as well; otherwise the next name typed would rename the street just
    // saved.
    on_pushButton_limparrua_clicked();
}

void NovoCondominio::on_pushButton_apagar_clicked()
{
    PausaBusca pausa(timer);
    if (!confirmar(QStringLiteral("Apagar Rua"), QStringLiteral("Confirma Apagar Rua?")))
        return;
    if (!QueryUtility::DeleteIdTable(idRuaCondominio, QStringLiteral("rua_condominio"),
                                     QStringLiteral("id_ruacondo"))) {
        QMessageBox::information(this, QStringLiteral("Apagar Rua"),
                                 Conexao::mensagemFalhaGravacao());
        return;
    }
    lerRuasCondominio();
    // The deleted id must not stay in idRuaCondominio, or the next save would try to update a row
    // that is gone.
    on_pushButton_limparrua_clicked();
}

void NovoCondominio::on_pushButton_editarcondominio_clicked()
{
    PausaBusca pausa(timer);
    if (idCondominio == 0) {
        QMessageBox::critical(this, QStringLiteral("Editar Condomínio"),
                              QStringLiteral("Favor selecionar um Condo!"));
        return;
    }
    // Either of the two lowest bits lets the user in without a password: type 5 passes (5 & 3 =
    // 1), type 4 is asked (4 & 3 = 0). A refused password ends the slot with nothing changed.
    if (!(gTipoUsuario & 3)) {
        PassWord senha(0, 3);
        if (!confirmarSenha(senha, this, QStringLiteral("Alterar Taxa Extra")))
            return;
    }

    Condominio cadastro;
    cadastro.IniciarTela(login, idCondominio);
    cadastro.setModal(true);
    cadastro.exec();
    // After a save the register answers id 0 and the saved name: the name finds it again.
    const QString nome = cadastro.getTextoBusca();
    // With id 0 escolher empties nomeCondominio, which is why the search below uses the local
    // `nome`. If that finds one condominium, MostrarCondominios chooses it again.
    escolher(cadastro.getIdCondominio(), nome);

    QueryUtility::LerCondominios(nome, modelCondominios, bdCep);
    MostrarCondominios();
    modelRuasCondominio->clear();
    lerRuasCondominio();
    // Ends any street edit begun before the register was opened, since the street list may now
    // belong to another condominium.
    on_pushButton_limparrua_clicked();
}

void NovoCondominio::on_pushButton_cancelar_clicked()
{
    // A chosen condominium without internal streets keeps the dialog open; with none chosen it
    // closes at once. Closing does not reset the choice, so the opener can still read it.
    if (idCondominio != 0 && modelRuasCondominio->rowCount() == 0) {
        PausaBusca pausa(timer);
        QMessageBox::critical(this, QStringLiteral("Novo Condomínio"),
                              QStringLiteral("Você deve cadastrar uma rua para esse condomínio!"));
        return;
    }
    close();
}
