/*
 * Runs the dialog that edits the neighbourhoods and streets of one city. IniciarTela selects the
 * store's state and city, and choosing a city fills both lists, which a timer then keeps in step
 * with the filter text. A click in a list copies the row into the form and sets bairroAtual and
 * ruaAtual, where 0 means "not registered yet". The two save slots use those numbers to choose
 * between insert and update, and each does its writes in one transaction. After a failure they
 * roll back and restore the numbers; after a success they clear the form and read the changed
 * lists again.
 */
#include "delivery/inserirruas.h"
#include "ui_inserirruas.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_ruas.h"
#include "delivery/registro.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {

const int kLimiteBairros = 30;

} // namespace

InserirRuas::InserirRuas(QWidget *parent) : QDialog(parent), ui(new Ui::InserirRuas)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // The models are children of the dialog, so Qt destroys them with it and the destructor does
    // not delete them.
    modelBairros = new QSqlQueryModel(this);
    modelEstados = new QSqlQueryModel(this);
    modelCidades = new QSqlQueryModel(this);
    modelTipos = new QSqlQueryModel(this);
    modelRuas = new QSqlQueryModel(this);
    modelLoja = new QSqlQueryModel(this);

    connect(&timerFiltro, &QTimer::timeout, this, &InserirRuas::spoolerTimeout);
    // The filter is polled once a second instead of on each keystroke, so a word typed quickly
    // costs one read of the lists rather than one per letter.
    timerFiltro.start(1000);
    // Starts the form in insert mode, with both current numbers at 0.
    on_pushButton_limpar_clicked();
}

InserirRuas::~InserirRuas()
{
    // spoolerTimeout reads the filter field through ui, so the timer stops before ui is deleted.
    timerFiltro.stop();
    delete ui;
}

void InserirRuas::IniciarTela(Login *login)
{
    sessao = login;
    // Must come first: row 0 of modelLoja supplies the state code (column 5) and the city name
    // (column 4) looked up below.
    QueryUtility::LerRestaurante(login, modelLoja);

    QueryUtility::LerEstados(modelEstados);
    for (int r = 0; r < modelEstados->rowCount(); ++r)
        ui->comboBox_estado->addItem(modelEstados->index(r, 0).data().toString(),
                                     modelEstados->index(r, 1).data().toString());
    const QString ufLoja = modelLoja->index(0, 5).data().toString();
    // A combo box selects its first item when it is filled. Resetting it to -1 keeps that state
    // from passing for the store's when no code matches.
    ui->comboBox_estado->setCurrentIndex(-1);
    for (int i = 0; i < ui->comboBox_estado->count(); ++i) {
        if (ui->comboBox_estado->itemData(i).toString() == ufLoja) {
            ui->comboBox_estado->setCurrentIndex(i);
            break;
        }
    }

    lertiposlogr(modelTipos);
    ui->comboBox_tipolog->setModel(modelTipos);

    // The cities must be loaded for the selected state before findText can look for the store's
    // city among them.
    QueryUtility::LerCidades(ui->comboBox_estado->currentData().toString(), modelCidades);
    ui->comboBox_cidade->setModel(modelCidades);
    const int cidade = ui->comboBox_cidade->findText(modelLoja->index(0, 4).data().toString(),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->comboBox_cidade->setCurrentIndex(cidade);
    // setCurrentIndex does not emit activated, so the slot is called by hand to load the lists. If
    // the city was not found the index is -1, the model returns empty data, and cidadeAtual
    // becomes 0.
    on_comboBox_cidade_activated(cidade);
    mostrarNumeros();
}

void InserirRuas::mostrarNumeros()
{
    ui->label_bainu->setText(QString::number(bairroAtual));
    ui->label_lognu->setText(QString::number(ruaAtual));
    ui->label_locnu->setText(QString::number(cidadeAtual));
}

bool InserirRuas::perguntar(const QString &titulo, const QString &texto)
{
    timerFiltro.stop();
    const bool sim = confirmar(titulo, texto);
    timerFiltro.start(1000);
    return sim;
}

void InserirRuas::avisar(const QString &titulo, const QString &texto)
{
    // A message box runs its own event loop, in which the timer would go on firing and could
    // reload the lists behind the box. Starting it again afterwards gives a full second before the
    // next check.
    timerFiltro.stop();
    QMessageBox::information(this, titulo, texto);
    timerFiltro.start(1000);
}

// ---------------------------------------------------------------------------
// State, city and the two lists

void InserirRuas::on_comboBox_estado_activated(const QString &)
{
    modelCidades->clear();
    QueryUtility::LerCidades(ui->comboBox_estado->currentData().toString(), modelCidades);
    ui->comboBox_cidade->setModel(modelCidades);
}

void InserirRuas::on_comboBox_cidade_activated(int index)
{
    ui->lineEdit_filtro->clear();
    ufeAtual = modelCidades->index(index, 1).data().toString();
    cidadeAtual = modelCidades->index(index, 2).data().toInt();
    ui->label_locnu->setText(QString::number(cidadeAtual));

    QueryUtility::LerBairros(filtroAtual, cidadeAtual, modelBairros, kLimiteBairros);
    modelBairros->setHeaderData(0, Qt::Horizontal, tr("Bairro"));
    ui->tableView_bairro->setModel(modelBairros);
    // The hidden column holds the neighbourhood number, which on_tableView_bairro_clicked still
    // reads from the model.
    ui->tableView_bairro->setColumnHidden(1, true);

    lerruas(QString(), cidadeAtual, modelRuas);
    modelRuas->setHeaderData(0, Qt::Horizontal, tr("Tipo"));
    modelRuas->setHeaderData(1, Qt::Horizontal, tr("Nome"));
    modelRuas->setHeaderData(2, Qt::Horizontal, tr("Bairro"));
    modelRuas->setHeaderData(3, Qt::Horizontal, tr("CEP"));
    modelRuas->setHeaderData(6, Qt::Horizontal, tr("Valor (R$)"));
    ui->tableView_ruas->setModel(modelRuas);
    // Columns 4 and 5, the street and neighbourhood numbers, are hidden from the user but stay in
    // the model for on_tableView_ruas_clicked.
    ui->tableView_ruas->setColumnHidden(4, true);
    ui->tableView_ruas->setColumnHidden(5, true);
    // Created on the first city and reused for later ones. The view does not take ownership of a
    // delegate, so the dialog is its parent.
    if (!formatoValor)
        formatoValor = new NumberFormatDelegate(this);
    ui->tableView_ruas->setItemDelegateForColumn(6, formatoValor);
}

void InserirRuas::spoolerTimeout()
{
    const QString texto = ui->lineEdit_filtro->text();
    // Without this test every tick would query the database, even with the filter untouched.
    if (texto == filtroAtual)
        return;
    filtroAtual = texto;
    lerruas(filtroAtual, cidadeAtual, modelRuas);
    ui->tableView_ruas->setModel(modelRuas);
    QueryUtility::LerBairros(filtroAtual, cidadeAtual, modelBairros, kLimiteBairros);
}

void InserirRuas::recarregarRuas()
{
    // lerruas leaves the model as it was on failure, so clearing first gives an empty list instead
    // of outdated rows in that case.
    modelRuas->clear();
    lerruas(filtroAtual, cidadeAtual, modelRuas);
    ui->tableView_ruas->setModel(modelRuas);
}

// ---------------------------------------------------------------------------
// Picks

void InserirRuas::on_tableView_bairro_clicked(const QModelIndex &index)
{
    const int r = index.row();
    bairroAtual = modelBairros->index(r, 1).data().toInt();
    ui->label_bainu->setText(QString::number(bairroAtual));
    const QString nome = modelBairros->index(r, 0).data().toString();
    ui->lineEdit_bairro->setText(nome);
    ui->label_bairro->setText(nome);
    ui->pushButton_bairro->setText(QStringLiteral("Atualizar Bairro"));
    // The fee can be typed only while the neighbourhood has no fee row. The result is kept because
    // the street save uses it to decide whether its question mentions the fee.
    bairroComTaxa = LerBairroEntrega(bairroAtual);
    ui->lineEdit_taxaentrega->setEnabled(bairroComTaxa == 0);
}

void InserirRuas::on_tableView_ruas_clicked(const QModelIndex &index)
{
    // Must run before the row is copied, since it zeroes both numbers and empties the fields. It
    // does not touch modelRuas, so the clicked row is still valid. A click on the fee column
    // matches no case and just leaves the form cleared.
    on_pushButton_limpar_clicked();
    const int r = index.row();
    auto coluna = [this, r](int c) { return modelRuas->index(r, c).data(); };
    switch (index.column()) {
    // A click on the neighbourhood takes that alone. With ruaAtual at 0, the next street save
    // inserts a new street there.
    case 2:
        bairroAtual = coluna(5).toInt();
        ruaAtual = 0;
        mostrarNumeros();
        ui->lineEdit_bairro->setText(coluna(2).toString());
        ui->label_bairro->setText(coluna(2).toString());
        ui->lineEdit_taxaentrega->clear();
        ui->pushButton_bairro->setText(QStringLiteral("Atualizar Bairro"));
        break;
    case 0:
    case 1:
    case 3:
        // findText gives -1 for a type missing from the list, which leaves the combo box without a
        // selection.
        ui->comboBox_tipolog->setCurrentIndex(ui->comboBox_tipolog->findText(
            coluna(0).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        ui->label_bairro->setText(coluna(2).toString());
        ui->lineEdit_bairro->setText(coluna(2).toString());
        ruaAtual = coluna(4).toInt();
        bairroAtual = coluna(5).toInt();
        mostrarNumeros();
        ui->lineEdit_rua->setText(coluna(1).toString());
        ui->lineEdit_cep->setText(coluna(3).toString());
        ui->lineEdit_taxaentrega->clear();
        // An existing street is edited without its fee: with the field empty, GravarTaxaEntrega
        // has nothing to write.
        ui->lineEdit_taxaentrega->setEnabled(false);
        ui->pushButton->setText(QStringLiteral("Atualizar Rua"));
        ui->pushButton_bairro->setText(QStringLiteral("Atualizar Bairro"));
        break;
    default:
        break;
    }
}

// Returns the form to insert mode. The city, the state and the filter stay, so several streets of
// one city can be entered in a row.
void InserirRuas::on_pushButton_limpar_clicked()
{
    ui->pushButton->setText(QStringLiteral("Inserir Nova Rua"));
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    ui->lineEdit_cep->clear();
    ui->lineEdit_taxaentrega->clear();
    ui->lineEdit_taxaentrega->setEnabled(true);
    ui->label_bairro->setText(QStringLiteral("Bairro"));
    ui->pushButton_bairro->setText(QStringLiteral("Ins. Novo Bairro"));
    bairroAtual = 0;
    ruaAtual = 0;
    ui->label_bainu->setText(QStringLiteral("0"));
    ui->label_lognu->setText(QStringLiteral("0"));
}

void InserirRuas::on_pushButton_cancelar_clicked()
{
    close();
}

// ---------------------------------------------------------------------------
// Saves

void InserirRuas::on_pushButton_bairro_clicked()
{
    const QString nome = ui->lineEdit_bairro->text();
    if (!perguntar(QStringLiteral("Confirma gravar bairro?"), nome))
        return;

    // Kept for the failure path, because both the name search and LeCodigoBairro can change
    // bairroAtual.
    const int antes = bairroAtual;
    // A typed name that matches a loaded row takes that row's number, so the save becomes an
    // update instead of adding a second neighbourhood with the same name. The match replaces a
    // number picked earlier.
    for (int r = 0; r < modelBairros->rowCount(); ++r) {
        if (textosIguais(modelBairros->index(r, 0).data().toString(), nome)) {
            bairroAtual = modelBairros->index(r, 1).data().toInt();
            qCDebug(lcEntrega) << "achou bairro" << bairroAtual;
            break;
        }
    }

    QSqlDatabase db = QSqlDatabase::database();
    // If the transaction does not start, neither branch runs and control falls to the failure
    // path.
    bool ok = db.transaction();
    if (ok && bairroAtual != 0) {
        ok = GravaBairro(1, bairroAtual, cidadeAtual, nome, ufeAtual);
        qCDebug(lcEntrega) << "GravaBairro atualizado " << ok;
    } else if (ok) {
        // Read inside the transaction, so that the number stays reserved until the commit.
        bairroAtual = LeCodigoBairro();
        ok = GravaBairro(0, bairroAtual, cidadeAtual, nome, ufeAtual);
        qCDebug(lcEntrega) << "GravaBairro novo " << bairroAtual;
        // The new neighbourhood starts with the range 0 and 0, which the street save takes as
        // empty and replaces with the CEP of its first street.
        ok = ok && GravaFaixaBairro(0, bairroAtual, 0, 0);
        qCDebug(lcEntrega) << "GravaFaixaBairro " << bairroAtual;
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        qCDebug(lcEntrega) << "bairro desfeito:" << db.lastError().text();
        db.rollback();
        // A number taken inside the undone transaction does not exist.
        bairroAtual = antes;
        mostrarNumeros();
        avisar(QStringLiteral("Inserir/Editar Bairros"), Conexao::mensagemFalhaGravacao());
        return;
    }

    bairroAtual = 0;
    ruaAtual = 0;
    on_pushButton_limpar_clicked();
    // Both lists are read again, because the street list shows the neighbourhood name too.
    lerruas(filtroAtual, cidadeAtual, modelRuas);
    ui->tableView_ruas->setModel(modelRuas);
    QueryUtility::LerBairros(filtroAtual, cidadeAtual, modelBairros, kLimiteBairros);
}

void InserirRuas::on_pushButton_clicked()
{
    if (bairroAtual == 0) {
        avisar(QStringLiteral("Inserir nova rua"), QStringLiteral("Favor selecionar Bairro!!!"));
        return;
    }
    const QString nomeBairro = ui->label_bairro->text();
    const QString nomeRua = ui->lineEdit_rua->text();
    const QString cep = ui->lineEdit_cep->text();
    const QString tipo = ui->comboBox_tipolog->currentText();
    const QString taxaTexto = ui->lineEdit_taxaentrega->text().trimmed();
    // An empty fee is valid and counts as 0.0 here, a value used for display only. Other text must
    // be accepted by lerDinheiro, which reports through valido.
    bool valido = taxaTexto.isEmpty();
    const double taxaValor = valido ? 0.0 : lerDinheiro(taxaTexto, &valido);
    if (!valido) {
        avisar(QStringLiteral("Inserir/Editar Rua"), QStringLiteral("Erro de digitação no valor!"));
        return;
    }
    const QString taxa = dinheiro(taxaValor);
    // A fee is needed only for a new street of a neighbourhood without a fee row.
    if (taxaTexto.isEmpty() && ruaAtual == 0 && LerBairroEntrega(bairroAtual) == 0) {
        avisar(QStringLiteral("Inserir/Editar Rua"), QStringLiteral("Erro de digitação no valor!"));
        return;
    }
    // Without a street name the save ends silently, before the question and before any write.
    if (nomeRua.isEmpty())
        return;

    const QString pergunta =
        bairroComTaxa != 0
            ? QStringLiteral("%1 %2\n\nBairro %3\n\nCEP %4").arg(tipo, nomeRua, nomeBairro, cep)
            : QStringLiteral("%1 %2\n\nBairro %3\n\nCEP %4\nTaxa de Entrega: R$%5")
                  .arg(tipo, nomeRua, nomeBairro, cep, taxa);
    if (!perguntar(QStringLiteral("Confirma nova rua?"), pergunta))
        return;

    // LeCodigoRua gives ruaAtual a new number before the insert is certain. If that number
    // survived a rollback, the next try would take the update branch for a street that does not
    // exist.
    const int bairroAntes = bairroAtual;
    const int ruaAntes = ruaAtual;
    const int ruaNovaAntes = ruaNova;
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    if (ok && ruaAtual != 0) {
        // ruaNova tells GravarTaxaEntrega whether this save inserted the street, so it must be set
        // before that call.
        ruaNova = 0;
        ok = GravaRua(1, ruaAtual, ufeAtual, cidadeAtual, nomeRua, bairroAtual, cep, tipo);
    } else if (ok) {
        ruaNova = 1;
        ruaAtual = LeCodigoRua();
        ok = GravaRua(0, ruaAtual, ufeAtual, cidadeAtual, nomeRua, bairroAtual, cep, tipo);
    }

    // The neighbourhood's range covers the street's CEP; an empty CEP leaves it alone.
    if (ok && !cep.isEmpty()) {
        // The leading zero drops out here: "01310100" becomes 1310100.
        const int numero = cep.toInt();
        int cepmin = 0, cepmax = 0;
        LeCepFaixaBairro(bairroAtual, &cepmin, &cepmax);
        int novoMin = cepmin, novoMax = cepmax;
        if (cepmin == 0 && cepmax == 0) {
            novoMin = novoMax = numero;   // an empty range starts at the first street
        } else {
            // The range can widen but not shrink. With 1310100 to 1310200, CEP 1311000 moves the
            // upper end to 1311000, while 1310150 changes neither end and so causes no write.
            novoMin = qMin(cepmin, numero);
            novoMax = qMax(cepmax, numero);
        }
        if (novoMin != cepmin || novoMax != cepmax) {
            ok = GravaFaixaBairro(1, bairroAtual, novoMin, novoMax);
            qCDebug(lcEntrega) << "GravaFaixaBairro" << ok << novoMin << novoMax;
        }
    }
    // An empty string stands for "no fee typed", which keeps it apart from a typed fee of zero.
    // The call comes before the commit, so a failed fee write undoes the street as well.
    if (ok)
        ok = GravarTaxaEntrega(taxaTexto.isEmpty() ? QString() : taxa);
    if (ok)
        ok = db.commit();
    if (!ok) {
        qCDebug(lcEntrega) << "rua desfeita:" << db.lastError().text();
        db.rollback();
        // The numbers return to their values from before the save and the form keeps its text, so
        // the user can try again.
        bairroAtual = bairroAntes;
        ruaAtual = ruaAntes;
        ruaNova = ruaNovaAntes;
        mostrarNumeros();
        avisar(QStringLiteral("Inserir/Editar Rua"), Conexao::mensagemFalhaGravacao());
        return;
    }
    qCDebug(lcEntrega) << "rua gravada" << ruaAtual << "nova" << ruaNova;

    on_pushButton_limpar_clicked();
    bairroAtual = 0;
    ruaAtual = 0;
    // A street save changes no neighbourhood name or number, so the neighbourhood list is not read
    // again.
    recarregarRuas();
}

// Returns true when there is nothing to write, because the caller treats false as a failure and
// rolls the whole save back. With fees per neighbourhood, an existing fee row is kept and a typed
// value does not replace it. With fees per street, a row is written only for a street inserted by
// this save.
bool InserirRuas::GravarTaxaEntrega(const QString &entrega)
{
    if (gLojaConfig & LojaConfig::entregaPorBairro) {
        // One fee row per neighbourhood, whichever list it was picked from.
        if (entrega.isEmpty() || LerBairroEntrega(bairroAtual) != 0)
            return true;
        return GravaEntregaBairro(cidadeAtual, bairroAtual, entrega.toDouble());
    }
    if (ruaNova != 1)
        return true;
    // No typed fee: the street is served but unpriced, as every new street.
    return GravaEntregaRua(ruaAtual, entrega.isEmpty() ? -1.0 : entrega.toDouble());
}
