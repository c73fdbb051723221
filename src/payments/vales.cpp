/*
 * Records salary advances ("vales") for staff and shows them beside the payroll. The constructor
 * loads the users once, and that model then feeds the payroll tab, the combo box and the name
 * lookups. Choosing a collaborator sets idUsuario and the salary and lists the advances for the
 * month in mes. A new advance goes from the keypad through the salary limit and a confirmation,
 * and is then written together with its print queue entry by way of gravacao. The list is read
 * again afterwards, so the table follows the database.
 */
#include "payments/vales.h"
#include "ui_vales.h"

#include "cash/gravacaomovimento.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_pessoal.h"
#include "data/queryutility_usuarios.h"
#include "data/tiposimpressao.h"
#include "payments/registro.h"
#include "printing/comboimpressoras.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {
// Columns of QueryUtility::LerUsuariosSalario and LerAdiantamentoUsuarios.
enum { UsuNome = 3, UsuId = 2, UsuSalario = 5, UsuIdSalario = 6 };
enum { ValeId = 0, ValeUsuario = 1, ValeCaixa = 2, ValeData = 3, ValeValor = 4 };

// Midnight, local time, on the first day of the month: any moment of 17 May gives 1 May 00:00.
QDateTime inicioDoMes(const QDate &dia)
{
    return QDateTime(QDate(dia.year(), dia.month(), 1), QTime(0, 0));
}

} // namespace

Vales::Vales(Login *c, QWidget *parent)
    : QDialog(parent), ui(new Ui::Vales), conexao(c),
      gravacao(new GravacaoMovimento(this, {QStringLiteral("Vale"), QStringLiteral("o vale"), false})),
      modelUsuarios(new QSqlQueryModel),
      modelVales(new QSqlQueryModel), modelImpressoras(new QSqlQueryModel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // Has to be set before lerVales can run, since mes is the month it asks for.
    mes = inicioDoMes(Relogio::agora().date());
    ui->pushButton_data->setText(mes.toString(QStringLiteral("MM/yyyy")));

    QueryUtility::LerUsuariosSalario(modelUsuarios, 1);
    QueryUtility::LerImpressoras(conexao, modelImpressoras);
    // This prompt takes entry 0 with id 0, so the user in model row r sits at combo entry r + 1.
    // on_comboBox_colaborador_activated relies on that shift, and on_pushButton_valor_clicked on
    // the id 0.
    ui->comboBox_colaborador->addItem(QStringLiteral("Escolha o Colaborador"), 0);
    SomaDinheiro folha;
    for (int r = 0; r < modelUsuarios->rowCount(); ++r) {
        ui->comboBox_colaborador->addItem(modelUsuarios->index(r, UsuNome).data().toString(),
                                          modelUsuarios->index(r, UsuId).data().toInt());
        folha += modelUsuarios->index(r, UsuSalario).data().toDouble();
    }
    totalFolha = folha.total();
    ui->label_folha->setText(QStringLiteral("Folha de Pagamento: R$") + dinheiro(totalFolha));
    impressora = montarComboImpressoras(LugarImpressao::Vales, modelImpressoras,
                                        ui->comboBox_impressora);
    MostrarFolha();
    ui->tabWidget->setCurrentIndex(0);
}

Vales::~Vales()
{
    delete ui;
    // The three models were created without a parent, so nothing else deletes them.
    delete modelUsuarios;
    delete modelVales;
    delete modelImpressoras;
}

// Searches the rows in order and returns the first name whose id matches, or an empty string when
// the id is not in the list, for example a user that the query did not bring.
QString Vales::nomeuser(int id_user, QSqlQueryModel *users)
{
    for (int r = 0; r < users->rowCount(); ++r)
        if (users->index(r, UsuId).data().toInt() == id_user)
            return users->index(r, UsuNome).data().toString();
    return QString();
}

void Vales::lerVales()
{
    QueryUtility::LerAdiantamentoUsuarios(idUsuario, int(mes.toSecsSinceEpoch()), modelVales);
    MostrarVales();
}

// Rebuilds the table from modelVales and recomputes totalVales, which valesDoMes also uses when
// its own query fails.
void Vales::MostrarVales()
{
    ui->tableWidget_colab->setRowCount(0);
    // One row is inserted up front and the loop adds rows only from the second vale on, so a month
    // without vales shows a single blank row.
    ui->tableWidget_colab->insertRow(0);
    ui->tableWidget_colab->setColumnCount(4);
    ui->tableWidget_colab->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Colaborador"),
                                                      QStringLiteral("Gerente"), QStringLiteral("Valor (R$)")});
    totalVales = 0;
    for (int r = 0; r < modelVales->rowCount(); ++r) {
        if (r > 0)
            ui->tableWidget_colab->insertRow(r);
        const QDateTime data =
            QDateTime::fromSecsSinceEpoch(modelVales->index(r, ValeData).data().toLongLong());
        const double valor = modelVales->index(r, ValeValor).data().toDouble();
        const QStringList celulas{
            data.toString(QStringLiteral("dd/MM/yyyy")),
            nomeuser(modelVales->index(r, ValeUsuario).data().toInt(), modelUsuarios),
            nomeuser(modelVales->index(r, ValeCaixa).data().toInt(), modelUsuarios),
            dinheiro(valor)};
        for (int c = 0; c < celulas.size(); ++c)
            ui->tableWidget_colab->setItem(r, c, new QTableWidgetItem(celulas[c]));
        totalVales += valor;
    }
    ui->pushButton_salario->setText(dinheiro(salarioColaborador));
    ui->label_total->setText(QStringLiteral("Vales: R$") + dinheiro(totalVales));
}

void Vales::MostrarFolha()
{
    modelUsuarios->setHeaderData(0, Qt::Horizontal, QStringLiteral("Username"));
    modelUsuarios->setHeaderData(3, Qt::Horizontal, QStringLiteral("Nome"));
    modelUsuarios->setHeaderData(4, Qt::Horizontal, QStringLiteral("Função"));
    modelUsuarios->setHeaderData(5, Qt::Horizontal, QStringLiteral("Salário (R$)"));
    ui->tableView_folha->setModel(modelUsuarios);
    ui->tableView_folha->setItemDelegateForColumn(4, new JobFunctionColumnDelegate(this));
    ui->tableView_folha->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
    // Hidden columns stay in the model: the ids in 2 and 6 are still read from there by the combo
    // box and the name lookup.
    ui->tableView_folha->setColumnHidden(1, true);
    ui->tableView_folha->setColumnHidden(2, true);
    ui->tableView_folha->setColumnHidden(6, true);
    ui->tableView_folha->resizeColumnToContents(3);
}

void Vales::on_comboBox_colaborador_activated(int index)
{
    idUsuario = ui->comboBox_colaborador->itemData(index).toInt();
    lerVales();
    if (index > 0) {
        // Entry 0 is the prompt, so the model row is one less than the combo index: entry 3 is row
        // 2.
        salarioColaborador = modelUsuarios->index(index - 1, UsuSalario).data().toDouble();
        idSalario = modelUsuarios->index(index - 1, UsuIdSalario).data().toInt();
    } else {
        salarioColaborador = 0;
        idSalario = 0;
    }
    // lerVales has already written the button through MostrarVales, but with the salary of the
    // previous choice, so it is written again now that the new one is known.
    ui->pushButton_salario->setText(QStringLiteral("R$") + dinheiro(salarioColaborador));
}

// Adds up the chosen collaborator's vales for the month starting at inicioMes, using a model of
// its own so that the list on screen and totalVales stay untouched. If the query fails, the total
// of the list on screen is returned.
double Vales::valesDoMes(qint64 inicioMes)
{
    QSqlQueryModel vales;
    if (!QueryUtility::LerAdiantamentoUsuarios(idUsuario, int(inicioMes), &vales))
        return totalVales;
    SomaDinheiro total;
    for (int r = 0; r < vales.rowCount(); ++r)
        total += vales.index(r, ValeValor).data().toDouble();
    return total.total();
}

void Vales::on_pushButton_valor_clicked()
{
    if (gravacao->recusar())
        return;
    if (idUsuario == 0) {
        QMessageBox::critical(this, QStringLiteral("Escolha o Colaborador"),
                              QStringLiteral("Escolha um Colaborador"));
        return;
    }
    // The keypad edits a local copy through the pointer, so leaving it without accepting does not
    // alter valorVale.
    double valor = valorVale;
    Keypad teclado;
    teclado.setValor(&valor);
    teclado.setModal(true);
    // Only a confirmed amount records a vale.
    if (teclado.exec() != QDialog::Accepted)
        return;
    // A minus sign is dropped, so the limit check and the stored vale both work on a positive
    // amount.
    valorVale = std::fabs(valor);

    // The new vale is dated now: it counts against this month's vales,
    // whatever month the list shows.
    const qint64 agora = Relogio::agoraSegundos();
    const double doMes = valesDoMes(inicioDoMes(Relogio::agora().date()).toSecsSinceEpoch());
    // Compared in whole cents, so a floating-point remainder cannot refuse an exact fit. With a
    // salary of 1000.00 and 700.00 already taken, 300.00 passes and 300.01 is refused.
    if (centavos(double(valorVale) + doMes) > centavos(salarioColaborador)) {
        QMessageBox::critical(this, QStringLiteral("Valor excedeu limite"),
                              QStringLiteral("Usuário excede limites para vales"));
        return;
    }
    // The pad stops "1.000,00" at 1.00: the amount is named before it is written.
    if (!confirmar(QStringLiteral("Vale"),
                   QStringLiteral("Confirma vale de %1 para %2?")
                       .arg(textoReais(valorVale), ui->comboBox_colaborador->currentText())))
        return;
    // The collaborator and the amount are copied into the lambda, so what is written is what the
    // user confirmed, even if the members change before it runs.
    const int idColaborador = idUsuario;
    const double quantia = valorVale;
    // Succeeds only when both the vale and its print queue entry were written. The queue entry
    // needs the id of the new vale, hence the order, and both carry the same time.
    const auto escrever = [this, idColaborador, quantia, agora](QString *) {
        const int idVale = GravarAdiantamento(idColaborador, gIdUsuario, quantia, 0, int(agora));
        if (idVale == 0)
            return false;
        bool falhou = false;
        inserirFilaImpressao(conexao, idVale, impressora, TipoImpressao::Vale, 0, agora, QString(),
                             &falhou);
        return !falhou;
    };
    // Both callbacks read the list again, so the table and totalVales come from the stored rows
    // and not from an adjustment made here.
    gravacao->gravar(escrever,
                     [this] {
                         avisarServidorImpressao(impressora);
                         lerVales();
                     },
                     [this] { lerVales(); });
}

// QDialog sends accept, reject and the closing of a visible window through done(), so this one
// check keeps the dialog open whenever gravacao refuses.
void Vales::done(int resultado)
{
    if (gravacao->recusar())
        return;
    QDialog::done(resultado);
}

// Returns the id of the new row, or 0 when the insert fails; the caller treats 0 as failure. hora
// is in seconds since the epoch.
int Vales::GravarAdiantamento(int id_usuario, int id_caixa, double valor, int modo, int hora)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into vale (id_usuario, id_caixa, valor, data, modo) "
                                 "values (:id_usuario, :id_caixa, :valor, :data, :modo)"));
    query.bindValue(QStringLiteral(":id_usuario"), id_usuario);
    query.bindValue(QStringLiteral(":id_caixa"), id_caixa);
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":data"), hora);
    query.bindValue(QStringLiteral(":modo"), modo);
    if (!query.exec()) {
        qCWarning(lcPagamentos) << "GravarAdiantamento" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// Returns 0 on success and 1 on failure, the opposite sense of GravarAdiantamento, where 0 means
// failure.
int Vales::GravarSalario(int id_salario, int id_user, double novo)
{
    QSqlQuery query;
    // id_salario only chooses between update and insert; the update itself finds the row by user.
    // Both statements use the same two placeholders, so the binds below serve either.
    if (id_salario != 0)
        query.prepare(QStringLiteral("update salario set salario=:salario where id_user=:id_user "));
    else
        query.prepare(QStringLiteral("insert into salario (id_user, salario) values (:id_user, :salario)"));
    query.bindValue(QStringLiteral(":id_user"), id_user);
    query.bindValue(QStringLiteral(":salario"), novo);
    if (!query.exec()) {
        qCWarning(lcPagamentos) << "GravarSalario" << query.lastError().text();
        return 1;
    }
    // The row just inserted is the one later changes in this visit update.
    if (id_salario == 0)
        idSalario = query.lastInsertId().toInt();
    return 0;
}

void Vales::GestaoBotaoOK()
{
}

void Vales::on_comboBox_modo_activated(int)
{
}
