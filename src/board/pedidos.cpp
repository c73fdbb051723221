// Construction of the order board and its opener.

#include "board/pedidos.h"
#include "ui_pedidos.h"

#include "board/registro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "data/configsistema.h"
#include "data/leituramodelo.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_usuarios.h"
#include "data/tiposimpressao.h"
#include "widgets/janela.h"
#include "widgets/listadesatualizada.h"
#include "widgets/password.h"

#include <QMessageBox>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Tested with &, so either of the two low bits is enough: type 2 gives 2 & 3 = 2 and passes, type
// 4 gives 4 & 3 = 0 and has to ask for a password.
const int kGerente = 3;   // ADMIN or GERENTE
// A bit of the payment mask; kEntregador has the same value but belongs to user types, so the two
// must not be mixed.
const int kVarios = 16;   // the "several kinds" payment bit
// Roles of the people listed in the user combos (exact value, not a bit).
const int kCaixa = 4, kEntregador = 16, kCozinha = 32;

// Columns of QueryUtility::LerModosPagamento and of the user and printer reads.
enum : int { ModoNome = 0, ModoMascara = 2 };
// Positions in the select of preencherUsuarios (id_usuario, username, nome, tipo); a change in
// that column order has to be repeated here.
enum : int { UsuarioId = 0, UsuarioLogin = 1, UsuarioTipo = 3 };
enum : int { ImpressoraId = 0, ImpressoraSistema = 1, ImpressoraNome = 2 };

} // namespace

// Does all the first reads before the dialog is shown, so the models, combos and filter fields are
// ready when exec() starts. The approver and the bot are not known yet: setDados brings them
// afterwards, and nothing here may use them.
Pedidos::Pedidos(Login *login, QWidget *parent)
    : QDialog(parent), ui(new Ui::Pedidos), login(login)
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    // The marks wrap labels that exist only after setupUi.
    fechamentosDesatualizados.reset(new ListaDesatualizada(ui->label_desatualizada));
    prestacaoDesatualizada.reset(new ListaDesatualizada(ui->label_prestacaoDesatualizada));

    aviso = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Abrindo tela de Pedidos ...."),
                            QStringLiteral("Lendo arquivos, por favor aguarde..."),
                            QMessageBox::NoButton, this);
    aviso->setStandardButtons(QMessageBox::NoButton);
    aviso->setWindowModality(Qt::ApplicationModal);
    aviso->show();
    // The reads below keep the event loop from running, so the notice is painted now; otherwise it
    // could stay blank until they end.
    aviso->repaint();

    preencherPagamentos();

    // The dialog is the parent of each model and destroys it. They have to exist before the first
    // mostrapedidos call, which receives one of them.
    modelEntrada = new QSqlQueryModel(this);
    modelProducao = new QSqlQueryModel(this);
    modelProntos = new QSqlQueryModel(this);
    modelSaiu = new QSqlQueryModel(this);
    modelFinalizados = new QSqlQueryModel(this);
    modelCancelados = new QSqlQueryModel(this);
    modelItensEntrada = new QSqlQueryModel(this);
    modelItensProducao = new QSqlQueryModel(this);
    modelItensProntos = new QSqlQueryModel(this);
    modelItensSaiu = new QSqlQueryModel(this);
    modelItensCancelados = new QSqlQueryModel(this);
    modelUsuarios = new QSqlQueryModel(this);
    modelImpressoras = new QSqlQueryModel(this);
    modelFechamentos = new QSqlQueryModel(this);
    modelEntregadores = new QSqlQueryModel(this);
    modelTransferencias = new QSqlQueryModel(this);
    modelPrestacao = new QSqlQueryModel(this);

    horaAbertura = lerHoraAbertura();

    mostrapedidos(modelEntrada, ui->tableView_pedidos, QStringLiteral("Caixa"), 1);

    preencherUsuarios();
    usuarioCozinha = ui->comboBox_cozinha->currentData().toString();
    entregador = ui->comboBox_entrega->currentData().toString();

    mostrapedidos(modelProducao, ui->tableView_preparo, QStringLiteral("Cozinha"), 2);
    mostrapedidos(modelProntos, ui->tableView_entrega, QStringLiteral("Entrega"), 4);
    mostrapedidos(modelSaiu, ui->tableView_final, QStringLiteral("Entrega"), 8);
    mostrapedidos(modelFinalizados, ui->tableView_acerto, QStringLiteral("Entregues"), 16);
    mostrapedidos(modelCancelados, ui->tableView_cancelado, QStringLiteral("Cancelados"), 32);

    preencherImpressoras();

    // The history tab: the last 30 days, today chosen.
    const QDate hoje = Relogio::agora().date();
    ui->calendarWidget->setMinimumDate(hoje.addDays(-30));
    ui->calendarWidget->setMaximumDate(hoje);
    ui->calendarWidget->setSelectedDate(hoje);
    // Choosing a date from code does not emit clicked(), so the slot is called by hand to load the
    // first day.
    on_calendarWidget_clicked(hoje);

    // Tabs 2 to 7 are the six stage tabs; 0 and 1, the closing review and its history, stay
    // enabled.
    for (int aba = 2; aba <= 7; ++aba)
        ui->tabWidget->setTabEnabled(aba, false);
    ui->tabWidget->setCurrentIndex(0);

    // A manager opens the board without a password, so no approver is known.
    ui->pushButton_assinatura->setEnabled((gTipoUsuario & kGerente) == 0);

    aviso->close();
    // Deleted here rather than with the dialog, its parent; the null keeps the member from
    // pointing at a dead box.
    delete aviso;
    aviso = nullptr;
}

// Only the Ui struct needs deleting by hand: the widgets and models are children of the dialog,
// and the marks are held by unique_ptr.
Pedidos::~Pedidos()
{
    delete ui;
}

// Meant to be called between construction and exec(), as abrirPedidos does. The bot pointer is
// only kept, not owned: the destructor does not delete it.
void Pedidos::setDados(Telegram::Bot *bot, int idAprovador, QString nomeAprovador,
                       QString telegramAprovador)
{
    this->bot = bot;
    this->idAprovador = idAprovador;
    this->nomeAprovador = nomeAprovador;
    this->telegramAprovador = telegramAprovador;
}

void Pedidos::preencherPagamentos()
{
    QSqlQueryModel modos;
    QueryUtility::LerModosPagamento(1, &modos);
    // QSqlQueryModel may fetch its rows in batches, so rowCount() can fall short until all of them
    // are read.
    lerTodasLinhas(&modos);
    // Starts from the "Vários" bit and adds the bit of each mode, so the first entry stands for
    // every listed kind: modes 1, 2 and 4 give 16 | 1 | 2 | 4 = 23.
    mascaraPagamento = kVarios;
    for (int r = 0; r < modos.rowCount(); ++r)
        mascaraPagamento |= modos.index(r, ModoMascara).data().toInt();

    ui->comboBox_pagamento->addItem(QStringLiteral("Pagamento"), mascaraPagamento);
    ui->comboBox_pagamento->addItem(QStringLiteral("Vários"), kVarios);
    for (int r = 0; r < modos.rowCount(); ++r)
        ui->comboBox_pagamento->addItem(modos.index(r, ModoNome).data().toString(),
                                        modos.index(r, ModoMascara).data().toInt());
}

void Pedidos::preencherUsuarios()
{
    ui->comboBox_entrega->addItem(QStringLiteral("Retirada"), QStringLiteral(""));
    // Has to stay the second entry: on_pushButton_entrega_clicked recognizes the counter by index
    // 1 and then writes no delivery fee.
    ui->comboBox_entrega->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_final->addItem(QStringLiteral("Entrega"), QStringLiteral(""));
    ui->comboBox_final->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_finalentrada->addItem(QStringLiteral("Caixa"), QStringLiteral(""));
    ui->comboBox_cozinha->addItem(QStringLiteral("Todos"), QStringLiteral(""));
    ui->comboBox_cozinha_2->addItem(QStringLiteral("Todos"), QStringLiteral(""));

    // Only what the combos show: no password hashes in a screen model.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_usuario, username, nome, tipo from usuario where ativo=1"));
    // If the read fails, the combos keep just the fixed entries added above and the screen still
    // opens.
    if (!executarNoModelo(query, modelUsuarios, false, "LerUsuarios"))
        return;
    lerTodasLinhas(modelUsuarios);

    for (int r = 0; r < modelUsuarios->rowCount(); ++r) {
        const int tipo = modelUsuarios->index(r, UsuarioTipo).data().toInt();
        const QString nome = modelUsuarios->index(r, UsuarioLogin).data().toString();
        // Compared with ==, so a user whose type combines roles, such as 4 + 16 = 20, enters none
        // of these combos.
        if (tipo == kEntregador) {
            ui->comboBox_entrega->addItem(nome, nome);
            ui->comboBox_final->addItem(nome, nome);
        } else if (tipo == kCaixa) {
            ui->comboBox_finalentrada->addItem(
                nome, modelUsuarios->index(r, UsuarioId).data().toInt());
        } else if (tipo == kCozinha) {
            ui->comboBox_cozinha->addItem(nome, nome);
            ui->comboBox_cozinha_2->addItem(nome, nome);
        }
    }
}

void Pedidos::preencherImpressoras()
{
    QueryUtility::LerImpressoras(login, modelImpressoras);
    lerTodasLinhas(modelImpressoras);
    impressoraEntrada = QueryUtility::LerImpressoraBotao(LugarImpressao::PedidosEntrada, gHostName);
    impressoraPreparo = QueryUtility::LerImpressoraBotao(LugarImpressao::PedidosPreparo, gHostName);
    impressoraEntrega = QueryUtility::LerImpressoraBotao(LugarImpressao::PedidosEntrega, gHostName);
    impressoraFinal = QueryUtility::LerImpressoraBotao(LugarImpressao::PedidosFinal, gHostName);

    const QList<QPair<QComboBox *, QString>> combos = {
        {ui->comboBox_imprimir_entrada, impressoraEntrada},
        {ui->comboBox_imprimir_preparo, impressoraPreparo},
        {ui->comboBox_imprimir_entrega, impressoraEntrega},
        {ui->comboBox_imprimir_final, impressoraFinal}};
    for (const auto &par : combos) {
        QComboBox *combo = par.first;
        combo->addItem(QStringLiteral("Sem Impressora"), QStringLiteral("0"));
        // Entry 0 is "Sem Impressora", so the printer of row r sits at r + 1: a match in row 2
        // selects entry 3. With no route, or a routed name missing from the list, 0 stays chosen.
        int escolhido = 0;
        for (int r = 0; r < modelImpressoras->rowCount(); ++r) {
            combo->addItem(modelImpressoras->index(r, ImpressoraNome).data().toString(),
                           QString::number(modelImpressoras->index(r, ImpressoraId).data().toInt()));
            if (!par.second.isEmpty()
                && modelImpressoras->index(r, ImpressoraSistema).data().toString() == par.second)
                escolhido = r + 1;
        }
        combo->setCurrentIndex(escolhido);
    }
}

void abrirPedidos(Login *login, Telegram::Bot *bot, QWidget *fechar)
{
    int idAprovador = 0;
    QString nome;
    QString telegram;
    if ((gTipoUsuario & kGerente) == 0) {
        PassWord senha(0, kGerente);
        // Giving up on the password returns before `fechar` is closed, so the user stays on the
        // window he came from.
        if (!confirmarSenha(senha, fechar, QStringLiteral("Admin")))
            return;
        idAprovador = senha.getIdUsuario();
        nome = senha.getNome();
        telegram = senha.getIdTelegram();
    }
    if (fechar)
        fechar->close();

    qCInfo(lcPainel) << "quadro de pedidos aberto; aprovador" << idAprovador;
    // exec() runs its own event loop; should the dialog be destroyed meanwhile, the QPointer turns
    // null and the delete at the end does nothing.
    QPointer<Pedidos> tela(new Pedidos(login));
    tela->setDados(bot, idAprovador, nome, telegram);
    tela->setModal(true);
    tela->exec();
    restaurarUsuario();
    delete tela.data();
}
