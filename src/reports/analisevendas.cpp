/*
 * Runs the sales analysis dialog: it fills the filter lists, keeps the chosen period and filters,
 * and has the figures recomputed when one of them or the tab changes. The constructor creates the
 * models, fills the combos, copies their selected values into the filter fields and only then asks
 * for the first report. Later, a handler for an order filter updates its field before calling
 * RelatorioDiario, while a date change also redraws both date buttons and disables the two daily
 * exports. Combo items carry the filter value as their data, apart from the text shown.
 */
#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/configsistema.h"
#include "data/queryutility_analise.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_usuarios.h"
#include "reports/registro.h"
#include "widgets/calendario.h"
#include "widgets/janela.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

const QString kFormatoBotao = QStringLiteral("dd/MM/yyyy");

// Role bits of a user (usuario.tipo).
enum Papel { Caixa = 4, Operador = 8, Entregador = 16, Garcom = 64 };

} // namespace

AnaliseVendas::AnaliseVendas(Login *, QWidget *parent)
    : QDialog(parent), ui(new Ui::AnaliseVendas)
{
    // setupUi also connects the slots to the widgets by their names. QComboBox emits activated
    // only for a choice made by the user, so filling the combos below starts no report.
    ui->setupUi(this);
    limparFlagsJanela(this);

    // Shown while the lists are read; no nested loop, so nothing runs meanwhile.
    auto *aguarde = new QMessageBox(this);
    aguarde->setWindowTitle(QStringLiteral("Abrindo tela de Análise de Vendas ...."));
    aguarde->setText(QStringLiteral("Lendo arquivos, por favor aguarde..."));
    aguarde->setWindowModality(Qt::ApplicationModal);
    aguarde->setStandardButtons(QMessageBox::NoButton);
    aguarde->show();

    // The period starts as today, from 00:00:00 to 23:59:59, because lerPedidosPeriodo includes
    // both bounds.
    const QDate hoje = Relogio::agora().date();
    dataInicial = QDateTime(hoje, QTime(0, 0, 0));
    dataFinal = QDateTime(hoje, QTime(23, 59, 59));
    mostrarDatas();

    // The loop goes over the addresses of the fields, so each receives its own model, and the
    // dialog as parent deletes them. They must exist before preencherCombos, which reads into
    // three of them.
    for (QSqlQueryModel **m :
         {&modelDiario, &modelUsuarios, &modelModosPagamento, &modelTipos, &modelFaturamento,
          &modelFaturamentoCartao, &modelFechamentos, &modelSat, &modelItensVendidos,
          &modelRetiradas, &modelNaoVendidos, &modelUltimoAno, &modelAlteracoes})
        *m = new QSqlQueryModel(this);
    proxyNaoVendidos = new QSortFilterProxyModel(this);
    proxyUltimoAno = new QSortFilterProxyModel(this);
    const QList<QPair<QString, QString>> colunas = {{QStringLiteral("Dia"), QStringLiteral("dia")},
                                                    {QStringLiteral("Total (R$)"), QStringLiteral("total")},
                                                    {QStringLiteral("Média (R$)"), QStringLiteral("media")},
                                                    {QStringLiteral("Dias"), QStringLiteral("dias")}};
    // A heading pairs the text shown with a key, as in "Média (R$)" and "media". The list has to
    // be full before the model is built from it.
    for (const auto &c : colunas) {
        QJsonTableModel::Heading h;
        h.insert(QStringLiteral("title"), c.first);
        h.insert(QStringLiteral("index"), c.second);
        headerDiaSemana.append(h);
    }
    modelDiaSemana = new QJsonTableModel(headerDiaSemana, this);

    // The second value is read because the function takes a place for it; just the first number is
    // kept for later use.
    int quantidadeComandas = 0;
    lerConfigComanda(&primeiraComanda, &quantidadeComandas);

    preencherCombos();

    // The fields start from the first items added: empty texts, which lerPedidosPeriodo takes as
    // no filter, and 255 for the payment. filtroStatus was already set in preencherCombos.
    filtroEntrega = ui->comboBox_entrega->currentData().toString();
    filtroCaixa = ui->comboBox_caixa->currentData().toString();
    filtroEntrada = ui->comboBox_entrada->currentData().toString();
    filtroPagamento = ui->comboBox_pagamento->currentData().toInt();

    // The daily file and the daily report show the daily figures: usable
    // once "Resultados diários" has computed them.
    ui->pushButton_csvdiario->setEnabled(false);
    ui->pushButton_diariotelegram->setEnabled(false);

    prepararTabelas();
    prepararListas();
    // Selecting a tab from code doesn't emit tabBarClicked, so the first report has to be called
    // here.
    ui->tabWidget->setCurrentIndex(0);
    RelatorioDiario();
    if (gTokenTelegram.isEmpty()) {
        ui->pushButton_diariotelegram->hide();
        ui->pushButton_senditens->hide();
        ui->pushButton_sendfaturamento->hide();
    }

    aguarde->close();
    delete aguarde;
}

AnaliseVendas::~AnaliseVendas()
{
    // The models and proxies are children of the dialog and go with it. The bot is not deleted
    // here, so it stays the caller's to manage.
    delete ui;
}

void AnaliseVendas::setBot(Telegram::Bot *novo)
{
    bot = novo;
}

void AnaliseVendas::preencherCombos()
{
    // Payment values are bits, which lerPedidosPeriodo tests with &. The mask 255 contains 16, 32
    // and 128, so this first item lets the fixed kinds added below through as well.
    ui->comboBox_pagamento->addItem(QStringLiteral("Formas de Pagamento"), 255);
    if (QueryUtility::LerModosPagamento(1, modelModosPagamento)) {
        for (int i = 0; i < modelModosPagamento->rowCount(); ++i) {
            const QSqlRecord r = modelModosPagamento->record(i);
            ui->comboBox_pagamento->addItem(r.value(0).toString(), r.value(2).toInt());
        }
    }
    ui->comboBox_pagamento->addItem(QStringLiteral("Vários "), 16);
    if (gTipoLoja == 1)
        ui->comboBox_pagamento->addItem(QStringLiteral("Carnê "), 128);
    else
        ui->comboBox_pagamento->addItem(QStringLiteral("Pgto Online "), 32);

    // Status values are masks too: 32767 has the fifteen low bits set, while 5983 lacks the bit 32
    // that the cancelled entry asks for.
    ui->comboBox_status->addItem(QStringLiteral("Status"), 32767);
    ui->comboBox_status->addItem(QStringLiteral("Entregues"), 5983);
    ui->comboBox_status->addItem(QStringLiteral("Cancelados"), 32);
    filtroStatus = ui->comboBox_status->currentData().toInt();

    QueryUtility::LerUsuariosAnalise(modelUsuarios);

    ui->comboBox_entrega->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_entrega->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_entrada->addItem(QStringLiteral("Entrada"), QString());
    for (QComboBox *c : {ui->comboBox_caixa, ui->comboBox_mesas, ui->comboBox_caixaDiario})
        c->addItem(QStringLiteral("Caixa"), QString());

    // A user is listed wherever a role it holds is asked for, so a combined
    // role (CAIXA+GARÇOM) is filtered like each of its roles. Inactive users
    // stay: their past orders are in the period.
    for (int i = 0; i < modelUsuarios->rowCount(); ++i) {
        const QString nome = modelUsuarios->index(i, 1).data().toString();
        const int papel = modelUsuarios->index(i, 2).data().toInt();
        // A role of 68, which is 64 + 4, is listed in the two cashier combos here and, through the
        // joint test further down, just once in each of comboBox_entrada and comboBox_mesas.
        if (papel & Caixa) {
            ui->comboBox_caixa->addItem(nome, nome);
            ui->comboBox_caixaDiario->addItem(nome, nome);
        }
        if (papel & Entregador)
            ui->comboBox_entrega->addItem(nome, nome);
        if (papel & (Operador | Caixa | Garcom)) {
            ui->comboBox_entrada->addItem(nome, nome);
            ui->comboBox_mesas->addItem(nome, nome);
        }
    }
    if (gTipoLoja != 1) {
        // The label and the value differ on purpose of the filter, which compares user_entrada
        // with the value IFOOD and not with the text shown.
        ui->comboBox_entrada->addItem(QStringLiteral("iFood"), QStringLiteral("IFOOD"));
        ui->comboBox_entrada->addItem(QStringLiteral("Pratolivre"), QStringLiteral("PRATOLIVRE"));
    }

    ui->comboBox_tipo->addItem(QStringLiteral("Tipos"), QString());
    // When the types can't be read, the combo keeps its unfiltered first item and stays usable.
    if (QueryUtility::LerTipos(modelTipos)) {
        for (int i = 0; i < modelTipos->rowCount(); ++i) {
            const QString tipo = modelTipos->index(i, 0).data().toString();
            ui->comboBox_tipo->addItem(tipo, tipo);
        }
    }
}

void AnaliseVendas::mostrarDatas()
{
    ui->pushButton_dataInicial->setText(QStringLiteral("Data Inicial: ")
                                        + dataInicial.date().toString(kFormatoBotao));
    ui->pushButton_dataFinal->setText(QStringLiteral("Data Final: ")
                                      + dataFinal.date().toString(kFormatoBotao));
}

void AnaliseVendas::on_comboBox_pagamento_activated(const QString &)
{
    filtroPagamento = ui->comboBox_pagamento->currentData().toInt();
    RelatorioDiario();
}

void AnaliseVendas::on_comboBox_status_activated(const QString &)
{
    filtroStatus = ui->comboBox_status->currentData().toInt();
    RelatorioDiario();
}

void AnaliseVendas::on_comboBox_entrega_activated(const QString &)
{
    filtroEntrega = ui->comboBox_entrega->currentData().toString();
    RelatorioDiario();
}

void AnaliseVendas::on_comboBox_caixa_activated(const QString &)
{
    filtroCaixa = ui->comboBox_caixa->currentData().toString();
    RelatorioDiario();
}

void AnaliseVendas::on_comboBox_entrada_activated(const QString &)
{
    filtroEntrada = ui->comboBox_entrada->currentData().toString();
    RelatorioDiario();
}

void AnaliseVendas::on_comboBox_tipo_activated(int)
{
    on_pushButton_atualizaritens_clicked();
}

void AnaliseVendas::on_comboBox_mesas_activated(const QString &)
{
    alteracoesMesas();
}

// The list and every total above it follow the cashier.
void AnaliseVendas::on_comboBox_caixaDiario_activated(const QString &)
{
    TotalDiario();
}

void AnaliseVendas::on_pushButton_dataInicial_clicked()
{
    // Both ends go in by address, so the helper can move the end along with the start; that is why
    // both buttons are redrawn afterwards.
    novoInicioPeriodo(&dataInicial, &dataFinal, escolherDia(dataInicial));
    mostrarDatas();
    periodoMudou();
}

// The end is the chosen day's last second, so the period's last minute counts.
void AnaliseVendas::on_pushButton_dataFinal_clicked()
{
    novoFimPeriodo(&dataInicial, &dataFinal, escolherDia(dataFinal));
    mostrarDatas();
    periodoMudou();
}

// The daily figures belong to the old period until the tab computes them again.
void AnaliseVendas::periodoMudou()
{
    ui->pushButton_csvdiario->setEnabled(false);
    ui->pushButton_diariotelegram->setEnabled(false);
    RelatorioDiario();
}

void AnaliseVendas::on_tabWidget_tabBarClicked(int index)
{
    // The unsold items, the last year and the table changes are dropped at each click, and tabs 4
    // and 5 read their data anew.
    modelAlteracoes->clear();
    modelNaoVendidos->clear();
    modelUltimoAno->clear();

    const auto datas = [this](bool ligadas) {
        ui->pushButton_dataInicial->setEnabled(ligadas);
        ui->pushButton_dataFinal->setEnabled(ligadas);
    };
    // tabBarClicked also fires for the tab already open, which computes it again, and gives -1 for
    // a click beside the tabs. That value and tab 2 go to default, which leaves the date buttons
    // as they were; tabs 1, 3, 4 and 5 lock them and tab 0 unlocks them.
    switch (index) {
    case 0:
        datas(true);
        mediasDoPeriodo();
        break;
    case 1:
        datas(false);
        TotalDiario();
        break;
    case 3:
        datas(false);
        qCDebug(lcRelatorios) << "tab faturamento";
        RelatorioDiario();
        break;
    case 4:
        datas(false);
        naoVendidos();
        break;
    case 5:
        datas(false);
        alteracoesMesas();
        break;
    default:
        break;
    }
}

void AnaliseVendas::on_calendarWidget_inicio_activated(QDate)
{
}

void AnaliseVendas::on_calendarWidget_final_activated(QDate)
{
}

void AnaliseVendas::on_radioButton_menosVendidos_clicked()
{
}

void AnaliseVendas::on_radioButton_maisVendidos_clicked()
{
}
