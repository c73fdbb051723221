// SAT settings screen: construction, the code lists and destruction.

#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_config.h"
#include "data/queryutility_sat.h"
#include "widgets/caixaespera.h"
#include "widgets/telas.h"

#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {

// One combo entry: the code kept as item data and the text the user sees. preencher() reads the
// code as Latin-1 and the text as UTF-8, so accents belong only in the text.
struct Codigo
{
    const char *dado;
    const char *texto;
};

// The prompt of this list carries empty data, not the "-9999" of the lists below, so code that
// tests for "nothing chosen" must treat it apart.
const Codigo kDescontoIssqn[] = {
    {"", "Ind. rateio de desconto"},
    {"S", "Desconto será rateado entre itens ISSQN"},
    {"N", "Desconto NÃO será rateado entre itens ISSQN"},
};

// The codes are texts because their leading zeros count: "00" is a real choice here.
const Codigo kIcms[] = {
    {"-9999", "Escolha sua opção"},
    {"00", "00-Tributada integralmente"},
    {"20", "20-Com redução de base de cálculo"},
    {"90", "90-Outros"},
    {"40", "40-Isenta"},
    {"41", "41-Não Tributada"},
    {"50", "50-Suspensão"},
    {"60", "60-ICMS cobrado anteriormente por subst. trib."},
};

const Codigo kCsosn[] = {
    {"-9999", "Escolha sua opção"},
    {"102", "102-Trib. pelo SIMPLES Nac. sem permissão de crédito"},
    {"300", "300-Imune"},
    {"400", "400-Não Tributada"},
    {"500", "500-ICMS cobrado ant. por subst. tribut. ou antecip."},
    {"900", "900-Outros"},
};

const Codigo kOrigem[] = {
    {"-9999", "Escolha sua opção"},
    {"0", "0-Nacional"},
    {"1", "1-Estrangeira-importação direta"},
    {"2", "2-Estrangeira-adquirida no mercado interno"},
    {"3", "3-Nacional com conteúdo entre 40% e 70% importado"},
    {"4", "4-Nacional (PPB)"},
    {"5", "5-Nacional com conteúdo inferior a 40% importado"},
    {"6", "6-Estrangeira sem similar nacional"},
    {"7", "7-Estrangeira, adquirida no mercado nacional, sem similar nacional"},
    {"8", "8-Nacional com conteúdo superior a 70% importado"},
};

// The order is the one shown, not the numeric one ("05" comes before "03"), so an entry must be
// found by its data and not by its position. "-9999" is the prompt while "9999" is a real option;
// only the sign tells them apart.
const Codigo kPis[] = {
    {"-9999", "Escolha sua opção"},
    {"01", "01-Op. Trib. (base=valor da op. alíquota normal)"},
    {"05", "05-Op. Tributável por subst. tributária"},
    {"03", "03-Op. Trib. (base=qte vendida x aliquota por unid)"},
    {"04", "04-Op. tribut. (monofásica (aliq. zero))"},
    {"06", "06-Op. tribut. (aliq. zero)"},
    {"07", "07-Op. isenta da contribuição"},
    {"08", "08-Op. sem incidência da Contribuição"},
    {"09", "09-Op. com suspensão da Contribuição"},
    {"49", "49-Outras operações de saída"},
    {"99", "99-Outras operações"},
    {"9999", "PIS Substituição Tributária"},
};

// As in kPis, "9999" is a real option and "-9999" the prompt.
const Codigo kCofins[] = {
    {"-9999", "Escolha sua opção"},
    {"01", "01-Op. Tribut. cálculo=vl oper. alíquota normal"},
    {"02", "02-Op. Tribut. cálculo=vl oper. alíquota diferenciada"},
    {"05", "05-Op. Tribut. por subst. tributária"},
    {"03", "03-Op. Tribut. cálculo=qtde vendida x alíquota/unid"},
    {"04", "04-Op. Tribut. (tribut.monofásica(alíquta zero))"},
    {"06", "06-Op. tribut. (aliq. zero)"},
    {"07", "07-Op. isenta da contribuição"},
    {"08", "08-Op. sem incidência da Contribuição"},
    {"09", "09-Op. com suspensão da Contribuição"},
    {"49", "49-Outras operações de saída"},
    {"99", "99-Outras operações"},
    {"9999", "COFINS Substituição Tributária"},
};

// The constructor stores each entry's position as its data, with 0 for the prompt. A new regime
// therefore goes at the end: one put in the middle would shift the numbers of those after it.
const char *const kRegimes[] = {
    "Escolha seu regime de tributação", "Micro-Empresa Municipal", "Estimativa",
    "Sociedade de Profissinais", "Cooperativa", "MicroEmpresário Individual (MEI)",
};

// Takes the array by reference so that its length N is deduced and the loop can run over it. It
// appends without clearing, so filling the same combo twice would double its entries.
template <size_t N>
void preencher(QComboBox *combo, const Codigo (&lista)[N])
{
    for (const Codigo &c : lista)
        combo->addItem(QString::fromUtf8(c.texto), QString::fromLatin1(c.dado));
}

QString lerAjuste(int tag)
{
    // Starts empty, and the result of LerConfig() is not looked at: the caller gets whatever the
    // read left here.
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}

} // namespace

// Selects the first entry whose data matches. The type of `dado` picks the comparison, so the
// integer 0 finds "00" while the text "0" does not.
void selecionarPorDado(QComboBox *combo, const QVariant &dado)
{
    // An integer is found by numeric comparison ("00" is 0), a text exactly.
    const bool numero = dado.type() == QVariant::Int;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        bool ok = true;
        // toInt() returns 0 for a text that is no number, so without `ok` a search for 0 would
        // stop at an entry such as "S". The conversion stands before `ok` in the condition because
        // it is what sets it.
        const bool igual = numero ? (d.toInt(&ok) == dado.toInt() && ok)
                                  : d.toString() == dado.toString();
        if (igual) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // With no match the selection is cleared, so the combo does not go on showing an earlier
    // choice as if it were the one asked for.
    combo->setCurrentIndex(-1);
}

SatConfig::SatConfig(Login *login, QWidget *parent)
    : QDialog(parent), ui(new Ui::SatConfig), sessao(login)
{
    ui->setupUi(this);
    // Empty flags take away the window flag that QDialog sets, so with a parent the screen is a
    // plain child widget inside it and not a window of its own.
    setWindowFlags(Qt::WindowFlags());
    // A local object: it lasts through all the reads below and goes when the constructor ends.
    CaixaEspera espera(this, QStringLiteral("Abrindo tela de SAT ...."),
                       QStringLiteral("Lendo arquivos, por favor aguarde..."), Qt::ApplicationModal);

    // The combos get their entries before the station's row is shown further down, because a
    // selection by data in an empty combo finds nothing and leaves it at -1.
    preencherCodigos();

    modeloItens = new QSqlQueryModel(this);
    filtroItens = new QSortFilterProxyModel(this);
    // The proxy filters and sorts over the query model, whose own rows stay as read; row numbers
    // of the two can differ and must be mapped.
    filtroItens->setSourceModel(modeloItens);
    AtualizarTela();

    modeloTipos = new QSqlQueryModel(this);
    QueryUtility::LerTipos(modeloTipos);
    // Carries empty text as its data, where each type below carries its own name.
    ui->comboBox_filtrartipo->addItem(QStringLiteral("Mostrar tudo"), QString());
    for (int i = 0; i < modeloTipos->rowCount(); ++i) {
        const QString tipo = modeloTipos->index(i, 0).data().toString();
        ui->comboBox_filtrartipo->addItem(tipo, tipo);
    }

    modeloModosPagto = new QSqlQueryModel(this);
    QueryUtility::LerSatModosPagamento(sessao, modeloModosPagto);
    AtualizarModoPagto();
    modeloCodigosPagto = new QSqlQueryModel(this);
    modeloOperadoras = new QSqlQueryModel(this);
    // Uses the two models created just above, so it cannot run earlier.
    preencherCombosPagamento();
    modeloCartoes = new QSqlQueryModel(this);
    QueryUtility::LerCartoes(sessao, modeloCartoes);
    AtualizarCartoes();

    for (int i = 0; i < int(sizeof kRegimes / sizeof *kRegimes); ++i)
        ui->comboBox_regespissqn->addItem(QString::fromUtf8(kRegimes[i]), i);

    modeloSatConfig = new QSqlQueryModel(this);
    // Set before the station's row is read, so that the activation code is masked from the moment
    // it is shown. Only the display changes; text() still returns the code itself.
    ui->lineEdit_codativacao->setEchoMode(QLineEdit::Password);
    lerLinhaEstacao();
    mostrarLinhaEstacao();

    modeloIbpt = new QSqlQueryModel(this);
    modeloCsv = new QStandardItemModel(this);
    // Queued signals and calls can carry these pointer types only once they are registered with
    // Qt's type system.
    qRegisterMetaType<QSqlQueryModel *>();
    qRegisterMetaType<QStandardItemModel *>();

    lerPastasEEmail();
    ui->calendarWidget_datacupons->setMinimumDate(QDate(2018, 1, 1));
    // Opens on the first tab, whichever one was current when the form was saved.
    ui->tabWidget->setCurrentIndex(0);
    marcarAjustes();
}

SatConfig::~SatConfig()
{
    // The ui object has no QObject parent, so it is deleted by hand; the models were created with
    // the dialog as parent and go with it.
    delete ui;
}

void SatConfig::setBot(Telegram::Bot *b)
{
    // Only the pointer is kept. The destructor does not delete it, so the bot still belongs to the
    // caller.
    bot = b;
}

// To be called once for each screen, as preencher() adds to what the combos already hold.
void SatConfig::preencherCodigos()
{
    preencher(ui->comboBox_descontoissqn, kDescontoIssqn);
    preencher(ui->comboBox_icms, kIcms);
    preencher(ui->comboBox_csosn, kCsosn);
    preencher(ui->comboBox_origem, kOrigem);
    preencher(ui->comboBox_piscst, kPis);
    preencher(ui->comboBox_cstcofins, kCofins);
}

void SatConfig::preencherCombosPagamento()
{
    // Each query fills its model before the combo is built from it, so the order within each pair
    // matters.
    QueryUtility::LerSatCodModoPag(sessao, modeloCodigosPagto);
    preencherCombo(ui->comboBox_codpagto, 1, 0, modeloCodigosPagto);
    QueryUtility::LerSatCredCartao(sessao, modeloOperadoras);
    preencherCombo(ui->comboBox_credenciadores, 1, 0, modeloOperadoras);
}

void SatConfig::lerPastasEEmail()
{
    // The coupon folder is only shown here: the field is disabled, and when gDirCupons is empty it
    // stays blank while the label at the end gives the warning.
    ui->lineEdit_cupomdir->setText(gDirCupons);
    ui->lineEdit_cupomdir->setEnabled(false);
    // The sending folder and the accountant's address are kept in members as well as shown, so the
    // values read stay at hand when the e-mail field is edited.
    pastaEnvio = lerAjuste(TagConfig::pastaEnvioCfe);
    ui->label_enviocupomdir->setText(pastaEnvio);
    emailContador = lerAjuste(TagConfig::emailContador);
    ui->lineEdit_email->setText(emailContador);
    ui->label_dircupom->setText(gDirCupons.isEmpty()
                                    ? QStringLiteral("diretorio para gravação de cupons "
                                                     "indefinido!!!!")
                                    : gDirCupons);
}
