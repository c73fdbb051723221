/*
 * Prepares the bill-closing dialog, decides whether it may run, and keeps the state that the steps
 * of a closing share. The constructor reads the lists and figures first; listasLidas records
 * whether that worked, and exec() refuses to show the dialog when it did not. Payments are held in
 * six parallel lists, replaced whole for a single payment. The fee and cover boxes change
 * servicoDispensado and couvert, then call AtualizaValores. A waiver is checked against what was
 * already paid both when its box is ticked and inside the write on the bill.
 */
#include "payments/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "board/passagemconta.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_usuarios.h"
#include "payments/registro.h"
#include "printing/comboimpressoras.h"
#include "widgets/janela.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <cmath>

namespace {
void mostrar(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->show();
}

void esconder(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->hide();
}
} // namespace

FechamentoConta::FechamentoConta(Login *l, QWidget *parent)
    : QDialog(parent), ui(new Ui::FechamentoConta), login(l),
      modelImpressoras(new QSqlQueryModel(this)), modelModoPag(new QSqlQueryModel(this))
{
    dataParcela = Relogio::agora();
    ui->setupUi(this);
    limparFlagsJanela(this);

    // The timer is a member, not a heap object: it is destroyed before the QObject base deletes
    // its children, so having the dialog as parent causes no double delete.
    timerFechar.setParent(this);
    timerFechar.setObjectName(QStringLiteral("timerFechar"));
    timerFechar.setSingleShot(true);
    connect(&timerFechar, &QTimer::timeout, this, &FechamentoConta::CloseAll);

    // Must come before the set-up below, which uses modelModoPag and taxaServico. After a failed
    // read the widgets stay half prepared, which is harmless because exec() then returns Rejected.
    if (!lerListas())
        return;
    impressora = montarComboImpressoras(LugarImpressao::FechamentoConta, modelImpressoras,
                                        ui->comboBox_impressoras);

    if (gSatAtivo != 0) {
        imprimirCupom = gImprimeCupom;
        ui->checkBox_imprimircupom->setChecked(imprimirCupom);
    } else {
        ui->checkBox_imprimircupom->setEnabled(false);
    }
    ui->checkBox_couvert->setEnabled(false);

    // Each entry carries its payment kind as data: 0 stands for nothing chosen yet, and 16 is the
    // kind a split of several rows answers.
    ui->comboBox_modopagamento->addItem(QStringLiteral("Formas de Pagamento"), 0);
    preencherCombo(ui->comboBox_modopagamento, 0, 2, modelModoPag);
    ui->comboBox_modopagamento->addItem(QStringLiteral("Vários "), 16);

    // The first test looks at bits, the second at the exact value. A user of type 4 fails the
    // first (4 & 3 is 0) and passes the second, so the printer choice is locked but the closing
    // button stays enabled.
    if ((gTipoUsuario & 3) == 0)
        ui->comboBox_impressoras->setEnabled(false);
    if (gTipoUsuario != 4)
        ui->pushButton_fecharconta->setEnabled(false);

    ui->label_lblentrada->hide();
    ui->label_vlentrada->hide();
    ui->pushButton_imprimirrecibo->setEnabled(false);

    if (taxaServico == 0)
        ui->checkBox_taxaServico->hide();

    if (gTipoLoja == 0) {
        esconder({ui->label_atraso, ui->label_numatraso,
                  ui->label_parcelas, ui->label_numparcelas, ui->label_strvalorparcela,
                  ui->label_valorparcela});
        if (gTipoUsuario & 64) {
            ui->pushButton_fecharconta->setEnabled(false);
            ui->comboBox_modopagamento->setEnabled(false);
            ui->pushButton_desconto->setEnabled(false);
        }
        esconder({ui->spinBox_parcelas, ui->pushButton_entrada,
                  ui->label_calcParcelas, ui->radioButton_comEntrada,
                  ui->radioButton_semEntrada, ui->pushButton_dataParcela,
                  ui->label_proxparc});
    } else if (gTipoLoja == 1) {
        mostrar({ui->spinBox_parcelas, ui->pushButton_entrada,
                 ui->label_calcParcelas, ui->radioButton_comEntrada,
                 ui->radioButton_semEntrada});
        QString maximo;
        QueryUtility::LerConfig(TagConfig::maxParcelas, &maximo);
        // A missing or non-numeric setting converts to 0; the floor of 1 keeps at least one
        // instalment selectable.
        ui->spinBox_parcelas->setMaximum(qMax(1, maximo.toInt()));
        ui->label_calcParcelas->clear();
        ui->pushButton_aberto->hide();
        ui->pushButton_dataParcela->setText(
            Relogio::agora().date().toString(QStringLiteral("dd/MM/yyyy")));
    }

    QString texto;
    QueryUtility::LerConfig(TagConfig::descontoComSenha, &texto);
    // An unset option counts as 1, so only a stored value can turn it to 0.
    exigeSenhaDesconto = texto.isEmpty() ? 1 : texto.toInt();

    ui->pushButton_fecharconta->setFocus();
}

FechamentoConta::~FechamentoConta()
{
    delete ui;
}

// The printers and the payment modes the dialog offers, and the store's
// figures it charges by (service fee, cashback, kind of discount). A failed
// read is no empty list nor a zero: the cashier is told and the dialog is not run.
bool FechamentoConta::lerListas()
{
    // Failures are gathered rather than returned at the first one, so the cashier gets a single
    // message naming everything that could not be read.
    QStringList naoLidas;
    QueryUtility::LerImpressoras(login, modelImpressoras);
    if (modelImpressoras->lastError().isValid())
        naoLidas << QStringLiteral("as impressoras");
    if (!QueryUtility::LerModosPagamento(1, modelModoPag))
        naoLidas << QStringLiteral("as formas de pagamento");
    bool taxaLida = false;
    // The flag tells a failed read from a store whose fee really is zero.
    taxaServico = QueryUtility::LerTaxaServico(&taxaLida);
    if (!taxaLida)
        naoLidas << QStringLiteral("a taxa de serviço da loja");
    bool cashbackLido = false;
    bool descontoLido = false;
    QString modoDesconto;
    QueryUtility::LerConfig(TagConfig::cashbackAtivo, &cashbackLigado, &cashbackLido);
    QueryUtility::LerConfig(TagConfig::modoDesconto, &modoDesconto, &descontoLido);
    tipoDesconto = modoDesconto.toInt();
    if (!cashbackLido || !descontoLido)
        naoLidas << QStringLiteral("as configurações de desconto e cashback");
    // Set before the check because recusarLeitura clears it; in the other order a refused dialog
    // would still run.
    listasLidas = true;
    if (!naoLidas.isEmpty())
        recusarLeitura(naoLidas);
    return listasLidas;
}

void FechamentoConta::recusarLeitura(const QStringList &naoLidas, const QString &titulo,
                                     const QString &naoFeito)
{
    listasLidas = false;
    ui->pushButton_fecharconta->setEnabled(false);
    qCWarning(lcPagamentos) << "fechamento recusado: leitura falhou" << naoLidas;
    // Joins the names as a sentence: two give "a e b", three give "a, b e c". value(0) also copes
    // with an empty list, where last() would not.
    const QString oque = naoLidas.size() < 2
                             ? naoLidas.value(0)
                             : naoLidas.mid(0, naoLidas.size() - 1).join(QStringLiteral(", "))
                                   + QStringLiteral(" e ") + naoLidas.last();
    QMessageBox::critical(this, titulo,
                          Conexao::textoErroLeitura(oque) + QLatin1Char('\n') + naoFeito);
}

int FechamentoConta::exec()
{
    if (!listasLidas)
        return QDialog::Rejected;
    return QDialog::exec();
}

QString FechamentoConta::getCpf()
{
    // Read from the field at the time of the call, so the opener must ask while the dialog still
    // exists.
    cpf = ui->lineEdit_cpf->text();
    return cpf;
}

void FechamentoConta::limparPagamentos()
{
    // Entry i of the six lists describes one payment, so they are emptied together; clearing only
    // some would pair amounts with another payment's kind or date.
    formapagto_valor.clear();
    formapagto_troco.clear();
    formapagto_modo.clear();
    formapagto_bandeira.clear();
    formapagto_idcaixa.clear();
    formapagto_data.clear();
}

void FechamentoConta::umPagamento(double v, double troco, int modo, int idBandeira, qint64 data)
{
    limparPagamentos();
    formapagto_valor << QVariant(v);
    formapagto_troco << QVariant(troco);
    formapagto_modo << QVariant(modo);
    // A brand is a card's: one chosen before another kind stays off its row.
    formapagto_bandeira << QVariant(modo == 2 ? idBandeira : 0);
    formapagto_idcaixa << QVariant(gIdUsuario);
    formapagto_data << QVariant(data);
}

bool FechamentoConta::pedirSenhaGerente(const QString &titulo)
{
    PassWord senha(0, 3);
    return confirmarSenha(senha, this, titulo);
}

void FechamentoConta::on_comboBox_impressoras_activated(const QString &)
{
    // The choice is stored first and the combo rebuilt from it, so impressora follows what was
    // saved, not the text passed in.
    QueryUtility::GravarImpressoraCombo(login, LugarImpressao::FechamentoConta,
                                        ui->comboBox_impressoras, gHostName);
    impressora = montarComboImpressoras(LugarImpressao::FechamentoConta, modelImpressoras,
                                        ui->comboBox_impressoras);
}

void FechamentoConta::on_checkBox_imprimircupom_clicked()
{
    // Flips the flag without looking at the box, so both must start equal, as the constructor
    // leaves them.
    imprimirCupom = !imprimirCupom;
}

void FechamentoConta::on_checkBox_taxaServico_clicked(bool checked)
{
    // Items 100, cover 10 and fee 11 with 105 already paid: without the fee the bill is worth 110,
    // so the waiver passes. With 115 paid it is refused, and the return leaves every amount
    // untouched.
    if (checked && !dispensaCobrePago(ui->checkBox_taxaServico, itensSemPromocao() + couvert,
                                      QStringLiteral("Taxa de serviço"),
                                      QStringLiteral("A taxa de serviço não foi dispensada.")))
        return;
    // The fee itself stays in servico and the waived part is kept beside it, so unticking restores
    // it without a new calculation.
    servicoDispensado = checked ? servico : 0;
    semTaxaServico = checked ? 1 : 0;
    AtualizaValores();
}

void FechamentoConta::on_checkBox_couvert_clicked(bool checked)
{
    if (checked && !dispensaCobrePago(ui->checkBox_couvert,
                                      itensSemPromocao() + servico - servicoDispensado,
                                      QStringLiteral("Couvert"),
                                      QStringLiteral("O couvert não foi dispensado.")))
        return;
    semCouvert = checked ? 1 : 0;
    // Unlike the fee, the cover is zeroed when waived, and unticking works it out again from the
    // number of people.
    couvert = checked ? 0 : pessoas * gValorCouvert;
    AtualizaValores();
}

bool FechamentoConta::dispensaCobrePago(QCheckBox *caixa, double conta, const QString &titulo,
                                        const QString &naoFeito)
{
    // Waived, the bill with nothing taken off but its promotion must still be
    // worth what was paid on it in part.
    if (centavos(conta) >= centavos(antecipado))
        return true;
    // setChecked does not emit clicked, so the slot that called this is not entered again.
    caixa->setChecked(false);
    QMessageBox::critical(this, titulo, textoPagoAlemDosItens(antecipado, conta, naoFeito));
    return false;
}

double FechamentoConta::itensSemPromocao() const
{
    // 50.00 with a promotion of 7.50 gives 5000 - 750 = 4250 cents, or 42.50; a promotion larger
    // than the items gives 0.
    return deCentavos(qMax<qint64>(0, centavos(valor) - centavos(promocaoConta)));
}

bool FechamentoConta::dispensasCobremPago(const QString &titulo, const QString &naoFeito)
{
    // Waivers already on the bill at the opening do not count: if none was ticked here, the write
    // goes on whatever the bill is worth.
    const bool taxaAqui = semTaxaServico != 0 && !taxaDispensadaLida;
    const bool couvertAqui = semCouvert != 0 && !couvertDispensadoLido;
    const double conta = itensSemPromocao() + servico - servicoDispensado + couvert;
    if ((!taxaAqui && !couvertAqui) || centavos(conta) >= centavos(antecipado))
        return true;
    // Rolled back before the message box, so the bill is not held from other stations while the
    // cashier reads it.
    QSqlDatabase::database().rollback();
    qCWarning(lcPagamentos) << titulo << "recusado, pedido" << idPedido << "valeria" << conta
                            << "pago" << antecipado;
    // The waivers ticked here undone: the bill shown as it stands.
    if (taxaAqui) {
        // Unticking in code does not fire the slot, so it is called by hand to restore the
        // amounts. With false it skips the check against what was paid and cannot refuse.
        ui->checkBox_taxaServico->setChecked(false);
        on_checkBox_taxaServico_clicked(false);
    }
    if (couvertAqui) {
        ui->checkBox_couvert->setChecked(false);
        on_checkBox_couvert_clicked(false);
    }
    // conta was worked out before the waivers were undone, so the message gives the value that was
    // refused, not the one now shown.
    QMessageBox::critical(this, titulo,
                          textoPagoAlemDosItens(antecipado, conta, naoFeito)
                              + QStringLiteral(" A dispensa foi desmarcada: confira a conta."));
    return false;
}

void FechamentoConta::CloseAll()
{
    // close() ends in done(), which keeps the dialog open while the outcome of a closing is
    // unknown.
    close();
}
