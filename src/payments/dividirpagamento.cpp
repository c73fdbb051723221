/*
 * Splits a bill into several payments and hands them back as parallel lists. Each insertion moves
 * part of `restante` into a table row, a double click on a row gives it back, and the OK button
 * opens only when nothing remains. The table rows hold the payments until the getters turn them
 * into lists. done() decides whether the split counts, so the getters are to be read after the
 * window has closed, as pedirPagamentoDividido() does.
 */
#include "payments/dividirpagamento.h"
#include "ui_dividirpagamento.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_usuarios.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSqlQueryModel>

namespace {
// Column order of the table; it must match the order of `celulas` in
// on_pushButton_inserir_clicked(). ColModo and ColBandeira hold codes and are hidden.
enum Coluna { ColValor, ColTroco, ColMudanca, ColModo, ColNomeModo, ColBandeira, ColNomeBandeira,
              NumColunas };

} // namespace

DividirPagamento::DividirPagamento(QWidget *parent)
    : QDialog(parent), ui(new Ui::DividirPagamento), modelBandeiras(new QSqlQueryModel),
      modelModos(new QSqlQueryModel)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // The prompt takes index 0, so an index of 0 or less later means that nothing was chosen.
    ui->comboBox_modopagto->addItem(QStringLiteral("Pagamento"), 0);
    if (QueryUtility::LerModosPagamento(1, modelModos))
        preencherCombo(ui->comboBox_modopagto, 0, 2, modelModos);
    ui->comboBox_bandeiras->addItem(QStringLiteral("Bandeiras"), 0);
    if (QueryUtility::LerBandeiras(1, modelBandeiras))
        preencherCombo(ui->comboBox_bandeiras, 1, 0, modelBandeiras);
    ui->comboBox_bandeiras->setEnabled(false);
    ui->pushButton_ok->setEnabled(false);
    // This value divides the total in atualizaDivisao(), so it must not reach zero.
    ui->spinBox_parcelas->setMinimum(1);
}

DividirPagamento::~DividirPagamento()
{
    ui->tableWidget->clear();
    delete modelBandeiras;
    delete modelModos;
    delete ui;
}

// Makes the whole amount the remainder again, so it has to come before the first payment is
// inserted.
void DividirPagamento::setTotal(double valor)
{
    total = restante = valor;
    ui->label_total->setText(dinheiro(total));
    ui->label_restante->setText(dinheiro(restante));
    atualizaDivisao();
}

// The tests for a covered bill compare this text, not the number, so a residue of double
// arithmetic too small to print counts as paid.
QString DividirPagamento::restanteTexto() const
{
    // A remainder a hair below zero prints "-0.00": nothing remains.
    const QString texto = dinheiro(restante);
    return texto == QLatin1String("-0.00") ? QStringLiteral("0.00") : texto;
}

// Any way out before the whole amount is covered (frame, Escape) is a cancel:
// the openers would otherwise record payments that do not cover the bill.
void DividirPagamento::done(int resultado)
{
    // The OK button ends in close(), so it gives a rejected result just like Escape; the dialog's
    // result code cannot tell them apart, and `cancelado` does.
    cancelado = restanteTexto() != QLatin1String("0.00");
    QDialog::done(resultado);
}

int DividirPagamento::getNumPagamentos() const
{
    return cancelado ? 0 : numPagamentos;
}

int DividirPagamento::getModoPagto() const
{
    if (getNumPagamentos() == 0)
        return 0;
    // Several payments share the fixed mode 16; their own modes come from getModos().
    if (numPagamentos > 1)
        return 16;
    return ui->tableWidget->item(0, ColModo)->text().toInt();
}

// Rows are read from top to bottom, so position i in each list is the same payment. An empty brand
// cell converts to 0.
QVariantList DividirPagamento::coluna(int col, QMetaType::Type tipo) const
{
    QVariantList lista;
    if (cancelado)
        return lista;
    for (int i = 0; i < ui->tableWidget->rowCount(); ++i) {
        const QString texto = ui->tableWidget->item(i, col)->text();
        if (tipo == QMetaType::Float)
            lista << QVariant(texto.toDouble());
        else
            lista << QVariant(texto.toInt());
    }
    return lista;
}

QVariantList DividirPagamento::getValores() const
{
    return coluna(ColValor, QMetaType::Float);
}

QVariantList DividirPagamento::getTrocos() const
{
    return coluna(ColTroco, QMetaType::Float);
}

QVariantList DividirPagamento::getModos() const
{
    return coluna(ColModo, QMetaType::Int);
}

QVariantList DividirPagamento::getBandeiras() const
{
    return coluna(ColBandeira, QMetaType::Int);
}

QVariantList DividirPagamento::getIdCaixa() const
{
    QVariantList lista;
    for (int i = 0; i < getNumPagamentos(); ++i)
        lista << QVariant(gIdUsuario);
    return lista;
}

QVariantList DividirPagamento::getDatas() const
{
    QVariantList lista;
    // The clock is read when the result is collected, not when the row was inserted.
    for (int i = 0; i < getNumPagamentos(); ++i)
        lista << QVariant(Relogio::agoraSegundos());
    return lista;
}

void DividirPagamento::on_pushButton_ok_clicked()
{
    close();
}

void DividirPagamento::on_comboBox_modopagto_activated(int)
{
    // Mode 2 is the one that needs a brand; for the others the choice goes back to the prompt, so
    // that no earlier brand lingers.
    if (ui->comboBox_modopagto->currentData().toInt() == 2) {
        ui->comboBox_bandeiras->setEnabled(true);
    } else {
        ui->comboBox_bandeiras->setCurrentIndex(0);
        ui->comboBox_bandeiras->setEnabled(false);
    }
}

void DividirPagamento::on_pushButton_valor_clicked()
{
    alterarValor(&valorDigitado);
    // Zero stands for the whole remainder.
    if (valorDigitado == 0)
        valorDigitado = restante;
    ui->pushButton_valor->setText(QStringLiteral("R$") + dinheiro(valorDigitado));
    if (valorDigitado > restante) {
        valorDigitado = 0;
        ui->pushButton_valor->setText(QStringLiteral("Valor (R$)"));
        QMessageBox::critical(this, QStringLiteral("Valor Incorreto"),
                              QStringLiteral("Valor digitado superior ao restante!"));
    }
}

void DividirPagamento::on_pushButton_troco_clicked()
{
    alterarValor(&trocoDigitado);
    // If no payment value was typed either, this stays 0 and the insertion falls back on the value
    // of the payment.
    if (trocoDigitado == 0)
        trocoDigitado = valorDigitado;
    ui->pushButton_troco->setText(QStringLiteral("R$") + dinheiro(trocoDigitado));
}

void DividirPagamento::on_pushButton_inserir_clicked()
{
    if (ui->comboBox_modopagto->currentIndex() <= 0) {
        QMessageBox::critical(this, QStringLiteral("Valor"),
                              QStringLiteral("Selecionar modo de pagto"));
        return;
    }
    const int modo = ui->comboBox_modopagto->currentData().toInt();
    if (modo == 2 && ui->comboBox_bandeiras->currentIndex() <= 0) {
        QMessageBox::critical(this, QStringLiteral("Valor"), QStringLiteral("Selecionar bandeira"));
        return;
    }
    // With 100.00 to pay and 60.00 typed, 40.00 remains; a second insertion with nothing typed
    // takes those 40.00 and opens the OK button.
    double valor = restante;
    if (valorDigitado != 0) {
        valor = valorDigitado;
        if (valor > restante) {
            QMessageBox::critical(this, QStringLiteral("Valor"),
                                  QStringLiteral("Favor corrigir valor digitado!"));
            return;
        }
    }
    // `troco` is the amount to give change for, not the change itself: 50.00 for a payment of
    // 35.00 gives a `mudanca` of 15.00. When it was not typed it equals the payment, and the
    // change is zero.
    const double troco = trocoDigitado != 0 ? trocoDigitado : valor;
    restante -= valor;
    GerenciarBotoes();

    const QString textoModo = ui->comboBox_modopagto->currentData().toString();
    const QString nomeModo = ui->comboBox_modopagto->currentText();
    QString textoBandeira;
    // Without a brand, the name column repeats the mode and the code stays empty, which coluna()
    // reads as 0.
    QString nomeBandeira = nomeModo;
    if (modo == 2) {
        textoBandeira = ui->comboBox_bandeiras->currentData().toString();
        nomeBandeira = ui->comboBox_bandeiras->currentText();
    }
    const double mudanca = troco - valor;

    QTableWidget *t = ui->tableWidget;
    t->setColumnCount(NumColunas);
    const int linha = t->rowCount();
    t->insertRow(linha);
    const QStringList celulas{dinheiro(valor), dinheiro(troco), dinheiro(mudanca), textoModo,
                              nomeModo, textoBandeira, nomeBandeira};
    for (int c = 0; c < NumColunas; ++c)
        t->setItem(linha, c, new QTableWidgetItem(celulas.at(c)));
    ++numPagamentos;
    ui->label_restante->setText(dinheiro(restante));

    for (int c : {ColValor, ColTroco, ColMudanca}) {
        // The delegate set on the first insertion stays; without this test each insertion would
        // leave three more owned by the dialog.
        if (!t->itemDelegateForColumn(c))
            t->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
    }
    t->setColumnHidden(ColModo, true);
    t->setColumnHidden(ColBandeira, true);
    t->setHorizontalHeaderItem(ColValor, new QTableWidgetItem(QStringLiteral("Valor (R$)")));
    t->setHorizontalHeaderItem(ColTroco, new QTableWidgetItem(QStringLiteral("Troco para (R$)")));
    t->setHorizontalHeaderItem(ColMudanca, new QTableWidgetItem(QStringLiteral("Troco (R$)")));
    t->setHorizontalHeaderItem(ColNomeModo, new QTableWidgetItem(QStringLiteral("Modo Pagto")));
    t->setHorizontalHeaderItem(ColNomeBandeira, new QTableWidgetItem(QStringLiteral("Bandeira")));

    // Typed amounts belong to one payment; left here, they would go into the next one.
    valorDigitado = 0;
    trocoDigitado = 0;
    ui->pushButton_troco->setText(QStringLiteral("Troco (R$)"));
    ui->pushButton_valor->setText(QStringLiteral("Valor (R$)"));
}

void DividirPagamento::on_tableWidget_doubleClicked(const QModelIndex &index)
{
    const int linha = index.row();
    if (linha < 0 || linha >= ui->tableWidget->rowCount())
        return;
    // The value has to be read before removeRow(), which deletes the cell.
    restante += ui->tableWidget->item(linha, ColValor)->text().toDouble();
    ui->label_restante->setText(dinheiro(restante));
    ui->tableWidget->removeRow(linha);
    ui->pushButton_inserir->setEnabled(true);
    --numPagamentos;
    GerenciarBotoes();
}

// Exactly one of the two buttons is enabled: inserting while something remains, OK once nothing
// does. It reads `restante`, so callers change that first.
void DividirPagamento::GerenciarBotoes()
{
    const bool resta = restanteTexto() != QLatin1String("0.00");
    ui->pushButton_inserir->setEnabled(resta);
    ui->pushButton_ok->setEnabled(!resta);
}

void DividirPagamento::on_spinBox_parcelas_valueChanged(int)
{
    atualizaDivisao();
}

void DividirPagamento::atualizaDivisao()
{
    // For display: 100.00 in 3 instalments shows 33.33, and no payment row takes its value from
    // here.
    valorParcela = total / ui->spinBox_parcelas->value();
    ui->label_valortotal->setText(QStringLiteral("R$%1/").arg(dinheiro(total)));
    ui->label_valordividido->setText(QStringLiteral("=R$%1").arg(dinheiro(valorParcela)));
}

PagamentoDividido pedirPagamentoDividido(double total)
{
    DividirPagamento dialogo;
    dialogo.setTotal(total);
    dialogo.setModal(true);
    // exec() returns after done() has set `cancelado`, which the getters depend on. A cancelled
    // split goes back with zero payments and its lists unfilled.
    dialogo.exec();
    PagamentoDividido p;
    p.numPagamentos = dialogo.getNumPagamentos();
    if (p.numPagamentos == 0)
        return p;
    p.modoPagto = dialogo.getModoPagto();
    p.valores = dialogo.getValores();
    p.trocos = dialogo.getTrocos();
    p.modos = dialogo.getModos();
    p.bandeiras = dialogo.getBandeiras();
    p.idCaixa = dialogo.getIdCaixa();
    p.datas = dialogo.getDatas();
    return p;
}

// Copies the lists and the overall mode next to the order and its `pago` value; idCaixa and datas
// are not carried over.
AlteracaoPagamento alteracaoPara(int idPedido, qint64 pago, const PagamentoDividido &p)
{
    AlteracaoPagamento a;
    a.idPedido = idPedido;
    a.pagoLido = pago;
    a.valores = p.valores;
    a.trocos = p.trocos;
    a.modos = p.modos;
    a.bandeiras = p.bandeiras;
    a.modoPagto = p.modoPagto;
    return a;
}
