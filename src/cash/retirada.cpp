/*
 * Shows the withdrawals of a cash session and lets the user add or delete them. setDados() has to
 * come first, as it creates the model that LerRetiradas() fills and sets the user and printer the
 * other methods use. A new withdrawal goes from the keypad through a confirmation to
 * gravarRetirada(), which runs inside the transaction of the save object. The print server is
 * alerted and the list read again only once that save is known to be kept.
 */
#include "cash/retirada.h"
#include "ui_retirada.h"

#include "cash/gravacaomovimento.h"
#include "cash/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/queryutility_pessoal.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QSqlQueryModel>

namespace {
const int kModoCaixa = 1;   // withdrawals recorded at the cash register
}

// The save object has this dialog as its parent, so Qt deletes it and the destructor does not.
Retirada::Retirada(QWidget *parent)
    : QDialog(parent), ui(new Ui::Retirada),
      gravacao(new GravacaoMovimento(this, {QStringLiteral("Retirada"), QStringLiteral("a retirada")}))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
}

Retirada::~Retirada()
{
    // The model has no parent and is deleted by hand; it is still null, which delete accepts, if
    // setDados() never ran.
    delete ui;
    delete modelRetiradas;
}

void Retirada::setDados(Login *c, qint64 i, int id, const QString &prt)
{
    conexao = c;
    inicio = i;
    idUsuario = id;
    impressora = prt;
    // Created once, so a later setDados() call refills the model the view already shows.
    if (!modelRetiradas)
        modelRetiradas = new QSqlQueryModel;
    LerRetiradas();
}

void Retirada::LerRetiradas()
{
    QueryUtility::LerRetirada(idUsuario, int(inicio), modelRetiradas, kModoCaixa);
    modelRetiradas->setHeaderData(1, Qt::Horizontal, QStringLiteral("Hora"));
    modelRetiradas->setHeaderData(2, Qt::Horizontal, QStringLiteral("Nome"));
    modelRetiradas->setHeaderData(3, Qt::Horizontal, QStringLiteral("Descrição"));
    modelRetiradas->setHeaderData(4, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    ui->tableView_retirada->setModel(modelRetiradas);
    ui->tableView_retirada->setItemDelegateForColumn(1, new FormatHourColumn(this));
    ui->tableView_retirada->setItemDelegateForColumn(4, new NumberFormatDelegate(this));
    // Column 0 holds the row's id: hidden from the user, but read by the deletion.
    ui->tableView_retirada->setColumnHidden(0, true);
}

void Retirada::on_pushButton_nova_clicked()
{
    if (gravacao->recusar())
        return;
    double valor = 0;
    Keypad teclado;
    teclado.setValor(&valor);
    teclado.setModal(true);
    teclado.exec();
    // Written as a negation so that NaN is refused along with zero and negative amounts.
    if (!(valor > 0))
        return;
    // The pad stops "1.000,00" at 1.00: the amount is named before it is written.
    if (!confirmar(QStringLiteral("Retirada"),
                   QStringLiteral("Retirar %1 do caixa?").arg(textoReais(valor))))
        return;

    // Not kept: no receipt, and the description stays for another try.
    const QString descricao = ui->lineEdit_obs->text();
    // Amount and description are copied, so the row and the receipt carry the same values. The
    // refusal text is left unset, which gives the usual failure message.
    gravacao->gravar([this, valor, descricao](QString *) { return gravarRetirada(valor, descricao); },
                     [this] {
                         // Done after the commit, when other connections can see the queued
                         // receipt. It may run long after this slot has returned, so it captures
                         // only the dialog.
                         avisarServidorImpressao(impressora);
                         ui->lineEdit_obs->clear();
                         LerRetiradas();
                     });
}

bool Retirada::gravarRetirada(double valor, const QString &descricao)
{
    // Either false answer here rolls back the transaction, so a withdrawal is not kept without its
    // queued receipt.
    if (!QueryUtility::inserirRetirada(idUsuario, descricao, valor, kModoCaixa))
        return false;
    QString texto;
    texto += gLojaNome + QStringLiteral("\r\n");
    texto += QStringLiteral("\r\n");
    texto += QStringLiteral("Retirada: R$%1\r\n").arg(dinheiro(valor));
    texto += QStringLiteral("Obs: %1\r\n").arg(descricao);
    texto += QStringLiteral("Data:%1\r\n").arg(Relogio::agora().toString(QStringLiteral("dd/MM/yy")));
    texto += QStringLiteral("\r\n");
    bool falhou = false;
    inserirFilaImpressao(conexao, 0, impressora, TipoImpressao::TextoLivre, 0, 0, texto, &falhou);
    return !falhou;
}

void Retirada::done(int resultado)
{
    // Esc, the window's close button and accept all pass through done(), so this one test covers
    // them.
    if (gravacao->recusar())
        return;
    QDialog::done(resultado);
}

void Retirada::on_tableView_retirada_doubleClicked(const QModelIndex &index)
{
    if (!confirmar(QStringLiteral("Retirada de Valores do Caixa"),
                   QStringLiteral("Confirma apagar retirada?")))
        return;
    const int id = modelRetiradas->index(index.row(), 0).data().toInt();
    if (!QueryUtility::DeleteRetirada(id))
        qCWarning(lcCaixa) << "DeleteRetirada falhou" << id;
    // Read again even after a failed deletion, so the list shows what the table holds.
    LerRetiradas();
}
