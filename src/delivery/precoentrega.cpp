/*
 * Lists delivery fees by neighbourhood and edits one row at a time. The constructor makes sure
 * there is a database connection and shows the list; a search narrows it by name. Activating a row
 * copies it into the fields and keeps its id in idEntrega, which the save then updates. A
 * successful save empties the form, sets idEntrega back to 0 and reads the list again, so a row
 * has to be chosen anew before the next change.
 */
#include "delivery/precoentrega.h"
#include "ui_precoentrega.h"

#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/configconf.h"
#include "delivery/registro.h"
#include "widgets/delegates.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// The session's connection when there is one; otherwise the station's own
// from "config.conf", as a login opens it. Opening another default
// connection over the session's would break its open queries.
void garantirConexao()
{
    // The false keeps the lookup from opening the connection itself; it only asks about its
    // present state.
    if (QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen())
        return;
    const ConfigConf conf = ConfigConf::ler();
    ParametrosConexao p;
    p.host = conf.host;
    p.porta = conf.portaNumero();
    p.usuario = conf.usuario;
    p.senha = conf.senha;
    p.banco = conf.banco;
    QString erro;
    // A failure is only logged. The dialog still opens, and the list query then fails too and
    // leaves the table empty.
    if (!Conexao::abrirPadrao(p, &erro))
        qCWarning(lcEntrega) << "PrecoEntrega: sem conexão" << erro;
}

} // namespace

PrecoEntrega::PrecoEntrega(QWidget *parent)
    : QDialog(parent), ui(new Ui::PrecoEntrega), modelEntrega(new QSqlQueryModel(this))
{
    // Has to come before mostrarLista, whose query runs on the default connection.
    garantirConexao();
    ui->setupUi(this);
    // An empty flag set removes the dialog window type, so with a parent the form is shown inside
    // it as a child widget; without one it is still a window.
    setWindowFlags(Qt::WindowFlags());
    mostrarLista(filtro);
}

PrecoEntrega::~PrecoEntrega()
{
    delete ui;
}

// The text may stand anywhere in the name: "centro" is searched as "%centro%", and an empty text
// becomes "%%", which matches every name. The inner joins leave out a fee whose neighbourhood or
// city is not in the register.
void PrecoEntrega::mostrarLista(const QString &texto)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select entrega.id_entrega, entrega.bai_nu_sequencial, entrega.loc_nu_sequencial,"
        " log_bairro.bai_no, log_localidade.loc_nosub, entrega.valor, entrega.percentual,"
        " entrega.extra from entrega"
        " inner join log_bairro on entrega.bai_nu_sequencial=log_bairro.bai_nu_sequencial"
        " inner join log_localidade on entrega.loc_nu_sequencial=log_localidade.loc_nu_sequencial"
        " where log_bairro.bai_no like :filtro"));
    query.bindValue(QStringLiteral(":filtro"), QString(QLatin1Char('%') + texto + QLatin1Char('%')));
    if (!query.exec()) {
        qCWarning(lcEntrega) << "PrecoEntrega: lista" << query.lastError().text();
        // Without this the rows of the previous search would stay on screen as if they were the
        // result of this one.
        modelEntrega->clear();
    } else {
        modelEntrega->setQuery(query);
    }
    const QStringList titulos = {QStringLiteral("Bairro"), QStringLiteral("Cidade"),
                                 QStringLiteral("Valor (R$)"), QStringLiteral("%"),
                                 QStringLiteral("Taxa Extra (R$)")};
    // The first three columns are ids, so title 0 belongs to column 3 and title 4 to column 7.
    // This runs after setQuery because the model refuses a header for a column it does not have
    // yet.
    for (int c = 0; c < titulos.size(); ++c)
        modelEntrega->setHeaderData(c + 3, Qt::Horizontal, titulos.at(c));
    ui->tableView_entrega->setModel(modelEntrega);
    for (int c = 0; c < 3; ++c)
        ui->tableView_entrega->setColumnHidden(c, true);
    ui->tableView_entrega->resizeColumnsToContents();
    // This method runs for each search, while the delegates are needed only once. Columns 5 and 7
    // are set together, so checking column 5 is enough.
    if (!qobject_cast<NumberFormatDelegate *>(ui->tableView_entrega->itemDelegateForColumn(5))) {
        ui->tableView_entrega->setItemDelegateForColumn(5, new NumberFormatDelegate(ui->tableView_entrega));
        ui->tableView_entrega->setItemDelegateForColumn(7, new NumberFormatDelegate(ui->tableView_entrega));
    }
}

void PrecoEntrega::on_pushButton_procurar_clicked()
{
    filtro = ui->lineEdit_procurabairro->text();
    mostrarLista(filtro);
}

// Only fills the form; nothing is written until the save, which takes the row from idEntrega and
// the values from the fields as they then stand.
void PrecoEntrega::on_tableView_entrega_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int linha = index.row();
    auto celula = [this, linha](int c) { return modelEntrega->index(linha, c).data(); };
    idEntrega = celula(0).toInt();
    ui->label_bairro->setText(celula(3).toString());
    ui->label_cidade->setText(celula(4).toString());
    ui->lineEdit_valor->setText(celula(5).toString());
    ui->lineEdit_percentual->setText(celula(6).toString());
    ui->lineEdit_extra->setText(celula(7).toString());
}

void PrecoEntrega::on_pushButton_gravar_clicked()
{
    // Nothing loaded: there is no row to change.
    if (idEntrega == 0) {
        QMessageBox::critical(this, QStringLiteral("Inserir Valor de Entrega"),
                              QStringLiteral("Bairro não selecionado!"));
        return;
    }
    // Read now for the refresh at the end, which filters by what is in the search box at this
    // moment, even if no search was run with it.
    const QString texto = ui->lineEdit_procurabairro->text();
    // The masks leave blanks where no digit was typed: "5." and ".5" are 5
    // and 0.5, a field left empty is 0.
    bool ok = true;
    // A lone "." becomes "0." and then "0.0", so it reads as 0 as well. The flag ok is shared by
    // the three calls and stays false once one field fails, whatever the later ones give.
    auto numero = [&ok](const QLineEdit *campo) {
        QString texto = campo->text().remove(QLatin1Char(' '));
        if (texto.startsWith(QLatin1Char('.')))
            texto.prepend(QLatin1Char('0'));
        if (texto.endsWith(QLatin1Char('.')))
            texto.append(QLatin1Char('0'));
        bool valido = false;
        const double valor = lerDinheiro(texto.isEmpty() ? QStringLiteral("0") : texto, &valido);
        ok = ok && valido;
        return valor;
    };
    const double valor = numero(ui->lineEdit_valor);
    const double percentual = numero(ui->lineEdit_percentual);
    const double extra = numero(ui->lineEdit_extra);
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega set valor=:valor, percentual=:percentual,"
                                 " extra=:extra where id_entrega=:id_entrega "));
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":percentual"), percentual);
    query.bindValue(QStringLiteral(":extra"), extra);
    query.bindValue(QStringLiteral(":id_entrega"), idEntrega);
    // With an invalid number the update is not run at all, and the operator gets the same message
    // as for a database failure. The form and idEntrega are kept, so the values can be corrected
    // and saved again.
    if (!ok || !query.exec()) {
        qCWarning(lcEntrega) << "PrecoEntrega: gravar" << idEntrega << query.lastError().text();
        QMessageBox::critical(this, QStringLiteral("Inserir Valor de Entrega"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    for (QLabel *l : {ui->label_bairro, ui->label_cidade})
        l->clear();
    for (QLineEdit *e : {ui->lineEdit_valor, ui->lineEdit_percentual, ui->lineEdit_extra})
        e->clear();
    // From here a second click on save ends at the check above instead of writing the emptied
    // fields as zeros.
    idEntrega = 0;
    mostrarLista(texto);
}
