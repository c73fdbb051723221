/*
 * Builds the promotions dialog, fills what its tabs share and switches between them. IniciarTela
 * has to run once before the dialog is shown: it creates the models and proxies, fills the combo
 * boxes and loads the stored free-delivery window. The tab handler does nothing until those models
 * exist. Afterwards it resets the filters and ids the tabs have in common, then has the chosen tab
 * read its list again. The date helpers keep a window in order by moving a wrong choice onto the
 * day of the other end.
 */
#include "catalog/promocao.h"
#include "ui_promocao.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/configtags.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_config.h"
#include "widgets/calendario.h"
#include "widgets/janela.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// Holds minutes but no seconds, so a default end of 23:59:59 is stored as 23:59 and comes back as
// 23:59:00.
const QString kFormatoConfig = QStringLiteral("dd/MM/yyyy hh:mm");
}

Promocao::Promocao(QWidget *parent) : QDialog(parent), ui(new Ui::Promocao)
{
    // The form opens on "Happy Hour" and connects its slots last, so no tab
    // change runs while it is built.
    ui->setupUi(this);
    limparFlagsJanela(this);
    ui->calendarWidget_feriado->setSelectedDate(Relogio::agora().date());
    ui->progressBar->hide();
    // Lists keep the database's order until a header is clicked.
    ui->tableView_promo->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_hh->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_feriado->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The size of feriado.descricao: the service and the table keep the same text.
    ui->lineEdit_descricao->setMaxLength(20);
}

Promocao::~Promocao()
{
    // The models and proxies are children of the dialog and go with it; the form object has no
    // parent and must be deleted here.
    delete ui;
}

QDateTime Promocao::hojeInicio()
{
    return QDateTime(Relogio::agora().date(), QTime(0, 0, 0));
}

QDateTime Promocao::hojeFim()
{
    return QDateTime(Relogio::agora().date(), QTime(23, 59, 59));
}

void Promocao::mostrarData(QPushButton *botao, const QString &rotulo, const QDateTime &data)
{
    // Shows the day alone; the time of day stays in `data` and is edited through separate time
    // fields.
    botao->setText(rotulo + data.toString(QStringLiteral("dd/MM/yyyy")));
}

// Opens the date picker on the day of `atual`; the day chosen (or the one it
// opened on) at 00:00.
QDateTime Promocao::escolherDia(const QDateTime &atual)
{
    Calendario calendario;
    calendario.setData(atual.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    return QDateTime(calendario.selectedDate(), QTime(0, 0, 0));
}

// The first day of a window: 00:00 of the day picked; after the end, the
// end's day with "Data Inválida!".
void Promocao::escolherInicio(QDateTime *inicio, const QDateTime &fim, QPushButton *botao)
{
    *inicio = escolherDia(*inicio);
    // With an end of 10 March 23:59:59, picking 12 March falls back to 10 March 00:00. Picking 10
    // March itself passes, since 00:00 is not after the end.
    if (fim < *inicio) {
        *inicio = QDateTime(fim.date(), QTime(0, 0, 0));
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Data Inválida!"));
    }
    mostrarData(botao, QStringLiteral("Data Inicial: "), *inicio);
    qCDebug(lcCardapio) << "inicio" << inicio->toString(QStringLiteral("dd/MM/yy hh:mm"));
}

// The last day of a window: 23:59:59 of the day picked; before the start, the
// start's day with "Data Inválida!".
void Promocao::escolherFim(const QDateTime &inicio, QDateTime *fim, QPushButton *botao)
{
    *fim = QDateTime(escolherDia(*fim).date(), QTime(23, 59, 59));
    // The time is raised to 23:59:59 before this test, so the start's own day is accepted even if
    // the start is at 14:00. With a start on 10 March, picking 8 March gives 10 March 23:59:59.
    if (*fim < inicio) {
        *fim = QDateTime(inicio.date(), QTime(23, 59, 59));
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Data Inválida!"));
    }
    mostrarData(botao, QStringLiteral("Data Final: "), *fim);
    qCDebug(lcCardapio) << "final" << fim->toString(QStringLiteral("dd/MM/yy hh:mm"));
}

void Promocao::IniciarTela(Login *login)
{
    this->login = login;

    inicioPromo = hojeInicio();
    fimPromo = hojeFim();
    mostrarData(ui->pushButton_ini, QStringLiteral("Data Inicial: "), inicioPromo);
    mostrarData(ui->pushButton_fim, QStringLiteral("Data Final: "), fimPromo);
    ui->pushButton_preco->setText(QStringLiteral("R$ %1").arg(dinheiro(precoPromo)));

    inicioHH = hojeInicio();
    fimHH = hojeFim();
    mostrarData(ui->pushButton_inihh, QStringLiteral("Data Inicial: "), inicioHH);
    mostrarData(ui->pushButton_fimhh, QStringLiteral("Data Final: "), fimHH);

    ui->timeEdit_promoIni->setTime(QTime(0, 0, 0));
    ui->timeEdit_ini->setTime(QTime(0, 0, 0));
    ui->timeEdit_promoFim->setTime(QTime(23, 59, 59));
    ui->timeEdit_fim->setTime(QTime(23, 59, 59));

    modelTipo = new QSqlQueryModel(this);
    modelTamanho = new QSqlQueryModel(this);
    AtualizarTipoTamanho();
    proxyPromocao = new QSortFilterProxyModel(this);
    modelPromocao = new QSqlQueryModel(this);
    proxyHH = new QSortFilterProxyModel(this);
    modelHH = new QSqlQueryModel(this);

    // Both menu boxes are filled before a list is read, because showHH takes its menu id from the
    // data of the current entry.
    modelMenu = new QSqlQueryModel(this);
    QueryUtility::LerMenusbyTipo(login, modelMenu, 7);
    for (int i = 0; i < modelMenu->rowCount(); ++i) {
        const QSqlRecord r = modelMenu->record(i);
        ui->comboBox_menu->addItem(r.value(0).toString(), r.value(1).toInt());
        ui->comboBox_menuHH->addItem(r.value(0).toString(), r.value(1).toInt());
    }

    modelFeriado = new QSqlQueryModel(this);
    proxyFeriado = new QSortFilterProxyModel(this);
    showPromocao();

    // The free-delivery window; the widgets' own handlers store what changes.
    QString valor;
    QueryUtility::LerConfig(TagConfig::entregaGratisInicio, &valor);
    // Both ends must be loaded before the time fields are set below. QTimeEdit emits
    // userTimeChanged for setTime as well, and each handler compares the new time with the other
    // end.
    inicioEntrega = valor.isEmpty() ? hojeInicio() : QDateTime::fromString(valor, kFormatoConfig);
    QueryUtility::LerConfig(TagConfig::entregaGratisFim, &valor);
    fimEntrega = valor.isEmpty() ? hojeFim() : QDateTime::fromString(valor, kFormatoConfig);
    ui->timeEdit_entrIni->setTime(inicioEntrega.time());
    ui->timeEdit_entrFim->setTime(fimEntrega.time());
    QueryUtility::LerConfig(TagConfig::entregaGratisValor, &valor);
    // With nothing stored, the member's initial 10000 stays in force.
    if (!valor.isEmpty())
        valorEntrega = valor.toDouble();
    QueryUtility::LerConfig(TagConfig::entregaGratisDias, &valor);
    if (!valor.isEmpty()) {
        diasEntrega = valor.toInt();
        QCheckBox *dias[] = {ui->checkBox_entrGrseg, ui->checkBox_entrGrter, ui->checkBox_entrGrqua,
                             ui->checkBox_entrGrqui, ui->checkBox_entrGrsex, ui->checkBox_entrGrsab,
                             ui->checkBox_entrGrdom};
        // setChecked fires stateChanged, whose handler assigns diasEntrega and stores it while
        // this loop is still running. Reading from a copy keeps the later boxes right. A mask of 5
        // (1 + 4) ticks the first and third boxes.
        const int mascara = diasEntrega;
        for (int i = 0; i < 7; ++i)
            dias[i]->setChecked(mascara & (1 << i));
    }
    mostrarData(ui->pushButton_entrGratisIni, QStringLiteral("Data Inicial: "), inicioEntrega);
    mostrarData(ui->pushButton_entrGratisFim, QStringLiteral("Data Final: "), fimEntrega);
    ui->pushButton_valEntrGratis->setText(QStringLiteral("R$ %1").arg(dinheiro(valorEntrega)));

    // The form opens on another tab, so this fires currentChanged and the handler runs with case
    // 0. It clears modelHH and modelFeriado, which is why this comes after all the models are
    // created.
    ui->tabWidget->setCurrentIndex(0);
}

void Promocao::AtualizarTipoTamanho()
{
    QueryUtility::LerTipos(modelTipo);
    ui->comboBox_tipo->clear();
    ui->comboBox_tamanho->clear();
    for (QComboBox *combo : {ui->comboBox_tipo, ui->comboBox_tipoHH}) {
        combo->addItem(QStringLiteral("Tipo"), QString(""));
        for (int i = 0; i < modelTipo->rowCount(); ++i) {
            // The name goes in as the entry's data too, since the happy-hour handlers filter by
            // currentData and not by the label.
            const QString nome = modelTipo->record(i).value(0).toString();
            combo->addItem(nome, nome);
        }
    }
    QueryUtility::LerTamanhos(modelTamanho);
    for (QComboBox *combo : {ui->comboBox_tamanho, ui->comboBox_tamanhoHH}) {
        combo->addItem(QStringLiteral("Tamanho"), QString(""));
        for (int i = 0; i < modelTamanho->rowCount(); ++i) {
            const QString nome = modelTamanho->record(i).value(0).toString();
            combo->addItem(nome, nome);
        }
    }
}

void Promocao::on_tabWidget_currentChanged(int index)
{
    // modelPromocao doubles as the sign that IniciarTela has run; before that the models used
    // below are still null.
    if (!modelPromocao)
        return;
    // A price or promotion id picked on one tab must not be saved or deleted from another, so the
    // selection is dropped on each change.
    filtroTipo.clear();
    filtroTamanho.clear();
    idPromocao = 0;
    idPreco = 0;
    tipoPromo = 0;
    // Tab 1, free delivery, has no list to read and falls to the default, which leaves the models
    // as they are.
    switch (index) {
    case 0:
        modelHH->clear();
        modelFeriado->clear();
        ui->lineEdit_filtrar->clear();
        showPromocao();
        break;
    case 2:
        modelPromocao->clear();
        modelFeriado->clear();
        ui->lineEdit_filtrarHH->clear();
        showHH();
        break;
    case 3:
        ui->tableView_feriado->setModel(modelFeriado);
        showFeriado();
        break;
    default:
        break;
    }
}
