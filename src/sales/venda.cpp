// Construction of the sales screen, its small set-up routines and closing.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_sat.h"
#include "data/queryutility_usuarios.h"
#include "fiscal/esperasatnatela.h"
#include "printing/comboimpressoras.h"
#include "sales/registro.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <amqp/qamqpclient.h>

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSystemTrayIcon>

namespace {

// Reads a numeric setting through its stored text. QString::toInt gives 0 for empty or non-numeric
// text, so a caller cannot tell such a setting from a real 0.
int lerConfigInt(int tag)
{
    QString texto;
    QueryUtility::LerConfig(tag, &texto);
    return texto.toInt();
}

QString lerConfigTexto(int tag)
{
    QString texto;
    QueryUtility::LerConfig(tag, &texto);
    return texto;
}

// Value of a column of a model row by the column's name.
QVariant campo(QSqlQueryModel *model, int linha, const char *nome)
{
    // An unknown column name yields an invalid QVariant, which toInt turns into 0 and toString
    // into an empty text, so a misspelt column fails silently.
    return model->record(linha).value(QLatin1String(nome));
}

} // namespace

// Builds the screen in dependent steps: settings and the payment and menu models first, then the
// empty models, the printers, the users and the combos filled from them, and last the layout for
// the kind of store. A step moved up may find a model not yet created or a combo still empty.
Venda::Venda(Login *login, QWidget *parent)
    : QDialog(parent), ui(new Ui::Venda)
{
    // Form and window flags.
    ui->setupUi(this);
    // This replaces the whole set of flags; finalizarConstrucao later adds to it by combining with
    // windowFlags().
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // A save waiting on the fiscal device shows it here.
    new EsperaSatNaTela(this);

    verificarMesas();
    ultimoPollingIfood = Relogio::agora();

    QString texto;
    QueryUtility::LerConfig(55, &texto);
    precoKm = texto.toDouble();
    percTaxaReduzida = lerConfigInt(56);
    this->login = login;

    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setIcon(QIcon(QStringLiteral("images/pl_pq.png")));
    trayIcon->setVisible(true);

    lerEntregaGratis();

    // These three are children of the dialog, so Qt deletes them with it; the query models below
    // are created without a parent and stay outside that rule.
    proxyCardapio = new QSortFilterProxyModel(this);
    proxyContas = new QSortFilterProxyModel(this);
    amqpCliente = new QAmqpClient(this);

    QueryUtility::GravarAuditoria(QStringLiteral("Venda"));

    ui->label_nomerestaurante->setText(gLojaNome);
    ui->label_nomeRest->setText(gLojaNome);

    gOnlineStatusPedido = 2;

    modelModosPagto = new QSqlQueryModel;
    // The rows read here are used much later, when montarCombosPagamento turns them into entries
    // of the payment filters.
    QueryUtility::LerModosPagamento(1, modelModosPagto);
    ShowUser(ui->label_userid, ui->label_funcao);

    // Both times must be read before AtualizaConfig, which writes them on the two waiting-time
    // buttons.
    gTempoEntrega = lerConfigInt(1);
    gTempoBalcao = lerConfigInt(4);
    AtualizaConfig();

    modelMenus = new QSqlQueryModel;
    QueryUtility::LerMenusbyTipo(login, modelMenus, 1);
    preencherCombo(ui->comboBox_menu_2, 0, 1, modelMenus);

    lerConfiguracoes();

    // The remaining models, empty.
    for (QSqlQueryModel **m : {&modelCardapio, &modelAdicionais, &modelSelecao, &modelCart,
                               &modelCliente, &modelEndereco, &modelConsignador, &modelImpressoras,
                               &modelUsuarios, &modelTiposTamanhos, &modelSatConfig, &modelLoja,
                               &modelPedidos, &modelDetalheDelivery, &modelFinalizados,
                               &modelDetalheFinalizado, &modelMesas, &modelItensMesa,
                               &modelConsignados, &modelDetalheConsig, &modelCarne, &modelPagto,
                               &modelClientes, &modelContas, &modelPedidosAberto,
                               &modelDetalheAberto})
        *m = new QSqlQueryModel;
    // QSqlQuery is not a QObject and can have no parent, so the dialog's child deletion does not
    // cover these two.
    querySelecao = new QSqlQuery(QSqlDatabase::database());
    queryAux = new QSqlQuery(QSqlDatabase::database());

    // Needs the menu combo filled above. The type and size combos get their entries only later, in
    // montarCombosUsuarios, so this first search runs before their headings are added.
    maxSabores = ProcuraCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                                 ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2,
                                 ui->label_maxsel_2);

    iniciarCarrinho();

    // Printers and the routing of each print place on this station.
    montarImpressoras();

    // Only active users are read, and their order by name becomes the order of the staff entries
    // in the combos, as montarCombosUsuarios walks the rows in sequence.
    modelUsuarios->setQuery(
        QStringLiteral("select * from usuario where ativo=1 order by username asc"),
        QSqlDatabase::database());
    montarCombosUsuarios();
    montarCombosPagamento();
    verificarSat();

    // idPizzariaLido starts false, so both buttons open disabled unless a routine called earlier
    // has set it.
    ui->pushButton_alterarcardapio->setEnabled(idPizzariaLido);
    ui->pushButton_ativar->setEnabled(idPizzariaLido);

    // From here on, any nested event loop, such as that of the message boxes opened by
    // avisosDeAbertura, delivers ticks to SearchItem before the constructor has returned. Whatever
    // SearchItem needs has to exist by this point.
    connect(&timer, &QTimer::timeout, this, &Venda::SearchItem);
    timer.start(100);

    // Settings of coupons, iFood items and cashback.
    gDirCupons = lerConfigTexto(3);
    ifoodChkItem = lerConfigTexto(69);
    // An empty setting is stored as "0", so later readers find a number in the text.
    if (ifoodChkItem.isEmpty())
        ifoodChkItem = QStringLiteral("0");
    cashbackAtivoTexto = lerConfigTexto(73);
    // Empty or non-numeric text also converts to 0 and hides the button.
    if (cashbackAtivoTexto.toInt() == 0)
        ui->pushButton_cashback->hide();

    // Calendar bounds and today's limits.
    limitesCalendario();
    // One clock reading serves the date and both limits, so they cannot fall on different days if
    // midnight passes between the lines. The limits are epoch seconds of local time, from 00:00:00
    // to 23:59:59: on a day without a clock change, fimDia is inicioDia + 86399.
    const QDateTime agora = Relogio::agora();
    dataFinal = agora.date();
    inicioDia = QDateTime(dataFinal, QTime(0, 0, 0)).toSecsSinceEpoch();
    fimDia = QDateTime(dataFinal, QTime(23, 59, 59)).toSecsSinceEpoch();

    habilitaImpressoras();

    // Service modes.
    montarModosAtendimento();
    // Kinds of store other than 0 and 1 get neither layout and go straight on to the common
    // ending.
    if (gTipoLoja == 1)
        layoutVarejo();
    else if (gTipoLoja == 0)
        layoutAlimentacao();
    finalizarConstrucao();
}

// The table names must match the store's table count (food business only).
void Venda::verificarMesas()
{
    QSqlQuery query(QSqlDatabase::database());
    // A failed query or a missing row counts as a mismatch, just like a different count. The
    // result only leads to a warning; construction goes on after the box is closed.
    bool certo = query.exec(QStringLiteral("SELECT COUNT(*) as linhas FROM defmesa;")) && query.next();
    if (certo)
        certo = query.value(0).toInt() == gQtdeMesas;
    if (!certo && gTipoLoja == 0)
        QMessageBox::critical(this, QStringLiteral("Erro na Definição de Mesas"),
                              QStringLiteral("Por favor, atualize sua definição de mesas antes de "
                                             "iniciar as operações"));
}

// Comanda numbering ("base:quantity").
void Venda::lerConfiguracoes()
{
    configComandaTexto = lerConfigTexto(26);
    // An empty setting leaves both globals as they were. With "100:50" the base becomes 100 and
    // the quantity 50; with "100" alone, value(1) returns an empty text instead of failing, and
    // the quantity becomes 0.
    if (!configComandaTexto.isEmpty()) {
        const QStringList partes = configComandaTexto.split(QLatin1Char(':'));
        gComandaBase = partes.value(0).toInt();
        gComandaQtde = partes.value(1).toInt();
    }
}

// Filter combos, staff by exact role, categories and sizes.
void Venda::montarCombosUsuarios()
{
    // Each entry pairs the shown text with a data value. The headings carry an empty text, while
    // the others carry a name or channel, so the data and not the label tells whether something
    // specific was chosen. Entries are only appended: a second run would duplicate them.
    ui->comboBox_filtroentregador->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_filtroentregador->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_filtroentregador_final->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_filtroentregador_final->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_filtroentregador_final->addItem(QStringLiteral("Mesa"), QStringLiteral("Mesa"));
    ui->comboBox_entregador->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_entregador->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_caixa->addItem(QStringLiteral("Caixa"), QString());
    ui->comboBox_caixa_final->addItem(QStringLiteral("Caixa"), QString());
    ui->comboBox_entradafinal->addItem(QStringLiteral("Entrada"), QString());
    if (gTipoLoja == 0) {
        ui->comboBox_entradafinal->addItem(QStringLiteral("iFood"), QStringLiteral("IFOOD"));
        ui->comboBox_entradafinal->addItem(QStringLiteral("Pratolivre"), QStringLiteral("PRATOLIVRE"));
    }

    for (int i = 0; i < modelUsuarios->rowCount(); ++i) {
        const int tipo = campo(modelUsuarios, i, "tipo").toInt();
        const QString nome = campo(modelUsuarios, i, "username").toString();
        // The role is compared as a whole, not bit by bit: 16 goes to the courier combos, 4 to the
        // cashier and entry combos, 8 and 64 to the entry combo only. A user with a combined value
        // such as 20 (16 + 4) appears in none of them.
        if (tipo == 16) {
            ui->comboBox_filtroentregador->addItem(nome, nome);
            ui->comboBox_filtroentregador_final->addItem(nome, nome);
            ui->comboBox_entregador->addItem(nome, nome);
        } else if (tipo == 4) {
            ui->comboBox_caixa->addItem(nome, nome);
            ui->comboBox_caixa_final->addItem(nome, nome);
            ui->comboBox_entradafinal->addItem(nome, nome);
        } else if (tipo == 8 || tipo == 64) {
            ui->comboBox_entradafinal->addItem(nome, nome);
        }
    }

    QueryUtility::LerTipos(modelTiposTamanhos);
    ui->comboBox_tipo_2->addItem(QStringLiteral("Tipos"), QString());
    for (int i = 0; i < modelTiposTamanhos->rowCount(); ++i) {
        const QString tipo = campo(modelTiposTamanhos, i, "tipo").toString();
        ui->comboBox_tipo_2->addItem(tipo, tipo);
    }
    ui->comboBox_tipo_2->setCurrentIndex(0);
    // The same model is reused for the sizes, so the types must already have been copied into
    // their combo.
    QueryUtility::LerTamanhos(modelTiposTamanhos);
    ui->comboBox_tamanho_2->addItem(QStringLiteral("Tamanho"), QString());
    for (int i = 0; i < modelTiposTamanhos->rowCount(); ++i) {
        const QString tamanho = campo(modelTiposTamanhos, i, "tamanho").toString();
        ui->comboBox_tamanho_2->addItem(tamanho, tamanho);
    }
    ui->comboBox_tamanho_2->setCurrentIndex(0);
    ui->comboBox_caixa->setCurrentIndex(0);
    ui->comboBox_caixa_final->setCurrentIndex(0);
}

// Status filter and payment filters.
void Venda::montarCombosPagamento()
{
    // The values are bits, and the heading carries the sum of the statuses it stands for. 1039 is
    // 1 + 2 + 4 + 8 + 1024, the five entries below; with kitchen control on, 1036 is 4 + 8 + 1024,
    // which leaves out Entrada and Cozinha.
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Status"),
                                       gControleCozinha.toInt() != 0 ? 1036 : 1039);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Entrada"), 1);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Cozinha"), 2);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Pronto"), 4);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Entrega"), 8);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Agenda"), 1024);

    // 255 has the eight lowest bits set, so the heading covers the fixed entries added here: 8,
    // 16, 32, 64 and 128.
    for (QComboBox *combo : {ui->comboBox_pagamento, ui->comboBox_pagamento_final})
        combo->addItem(QStringLiteral("Formas de Pagamento"), 255);
    if (gTipoLoja == 0) {
        for (QComboBox *combo : {ui->comboBox_pagamento, ui->comboBox_pagamento_final}) {
            combo->addItem(QStringLiteral("Vários "), 16);
            combo->addItem(QStringLiteral("Pgto Online "), 32);
            combo->addItem(QStringLiteral("Aberto "), 64);
        }
    } else {
        const char *titulos[] = {"Vencimento", "Parcela", "Nome", "Venda", "Data da Venda",
                                 "Valor (R$)"};
        for (int c = 0; c < 6; ++c)
            modelCarne->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulos[c]));
        ui->tableView_carne->setModel(modelCarne);
        ui->tableView_carne->setItemDelegateForColumn(0, new DateFormatDelegate(this));
        ui->tableView_carne->setItemDelegateForColumn(4, new DateFormatDelegate(this));
        ui->tableView_carne->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
        for (int c : {6, 9, 10})
            ui->tableView_carne->hideColumn(c);
        // A delegate set for a column takes precedence over the view's general one, so columns 0,
        // 4 and 5 keep their date and number formats and this one paints the remaining columns.
        ui->tableView_carne->setItemDelegate(new ColorDeadLineDelegate(this));
        ui->comboBox_pagamento_final->addItem(QStringLiteral("Crediário"), 128);
        ui->pushButton_atendonline->hide();
        ui->checkBox_retirarBalcao->hide();
    }

    QueryUtility::LerRestaurante(login, modelLoja);
    // The consignment page only where the store consigns, whatever its business.
    ui->tabWidget_2->setTabEnabled(4, gConsignacao);
    ui->tabWidget_2->setTabVisible(4, gConsignacao);
    // Consignment is offered only in the filter of the finished orders, not in the delivery one.
    if (gConsignacao)
        ui->comboBox_pagamento_final->addItem(QStringLiteral("Consignação"), 8);
    // The store's own payment modes come after the fixed entries, each with its mask as data. They
    // depend on modelModosPagto having been filled in the constructor.
    for (int i = 0; i < modelModosPagto->rowCount(); ++i) {
        const QString nome = campo(modelModosPagto, i, "modo_pagamento").toString();
        const int mascara = campo(modelModosPagto, i, "mask").toInt();
        ui->comboBox_pagamento->addItem(nome, mascara);
        ui->comboBox_pagamento_final->addItem(nome, mascara);
    }
}

// Fiscal coupon device of this station.
void Venda::verificarSat()
{
    // Read even when the device is switched off, so idSatConfig is set in both branches below.
    idSatConfig = QueryUtility::LerSatConfig(login, gHostName, modelSatConfig);
    if (gSatAtivo != 0) {
        // The table tab's item model is borrowed here to hold the unclassified items. When the
        // call returns false the label keeps its look, since the rows then say nothing.
        itensSemSat = QueryUtility::LerItensSemSat(modelItensMesa);
        if (itensSemSat) {
            if (modelItensMesa->rowCount() > 0) {
                QMessageBox::critical(this, QStringLiteral("SAT Config"),
                                      QStringLiteral("Existem itens que não estão com "
                                                     "classificação fiscal"));
                ui->label_itensSat->setStyleSheet(QStringLiteral("QLabel{ background-color: red }"));
                ui->label_itensSat->setText(QStringLiteral("S@t: ERRO!"));
            } else {
                ui->label_itensSat->setStyleSheet(
                    QStringLiteral("QLabel{ background-color: green }"));
                ui->label_itensSat->setText(QStringLiteral("S@t: OK"));
            }
        }
        // Empties the borrowed model, so the unclassified items do not linger as the items of a
        // table.
        modelItensMesa->clear();
        imprimeCupomFiscal = false;
        // Looks for a printer row whose column 3 equals this station's host name, so the printers
        // must have been loaded before. One match is enough; with none, the user is told that this
        // machine prints no fiscal coupon.
        for (int i = 0; i < modelImpressoras->rowCount(); ++i)
            if (modelImpressoras->index(i, 3).data().toString() == gHostName)
                imprimeCupomFiscal = true;
        if (!imprimeCupomFiscal)
            QMessageBox::information(this, QStringLiteral("Impressão de Cupom Fiscal"),
                                     QStringLiteral("Esta máquina não imprime Cupom Fiscal"));
        // Two similar names: imprimeCupomFiscal tells whether this station has a listed printer,
        // while imprimirCupom is the choice shown in the check box and starts from the global
        // setting.
        imprimirCupom = gImprimeCupom;
        ui->checkBox_imprimircupom->setChecked(imprimirCupom);
        ui->pushButton_ligasat->setText(QStringLiteral("S@T"));
        ui->pushButton_ligasat->setStyleSheet(QStringLiteral("QPushButton{ background-color: green }"));
    } else {
        // Without the device the choice is forced off and the box disabled, so it cannot be ticked
        // by hand.
        imprimirCupom = false;
        ui->checkBox_imprimircupom->setChecked(false);
        ui->checkBox_imprimircupom->setEnabled(false);
        ui->pushButton_ligasat->setText(QStringLiteral("S@T"));
        ui->pushButton_ligasat->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));
    }
}

// Common end of construction, for retail and food service alike.
void Venda::finalizarConstrucao()
{
    // tela is the data value of the selected service mode, not its index. It must be read after
    // the modes are set up and before AtualizaTotal, which takes it, and the cart is summed before
    // the labels are updated.
    tela = ui->comboBox_atendimento->currentData().toInt();
    calculaTotalCarrinho();
    AtualizaTotal(tela, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);

    ui->label_msgerror->clear();
    ui->lineEdit_filtrar_2->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_filtrar_2->setFocus();

    // The boxes opened here are modal: the rest of the set-up waits until the user has closed
    // them.
    avisosDeAbertura();

    // Window managers leave a dialog without maximise button at the form's
    // size (clipping it on a small screen): it gets the button, and the
    // whole screen from the start.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // primaryScreen can return null when no screen is available; the size is then left as it is.
    // availableGeometry leaves out the areas reserved by the desktop, such as a task bar.
    if (QScreen *monitor = QGuiApplication::primaryScreen())
        resize(monitor->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    ui->tabWidget_2->setCurrentIndex(0);

    // Only modes 0 and 3 are labelled; in others the label keeps its earlier text. In mode 3 the
    // colour shows whether the server was listening at this moment.
    if (gModoSpooler == 0) {
        ui->label_tcpserver->setText(QStringLiteral("Pooling"));
        ui->label_tcpserver->setStyleSheet(QStringLiteral("QLabel{ background-color: green }"));
    } else if (gModoSpooler == 3) {
        ui->label_tcpserver->setText(
            QStringLiteral("Servidor de Impressão: porta %1").arg(gPortaServidor));
        ui->label_tcpserver->setStyleSheet(gServidorOuvindo
                                               ? QStringLiteral("QLabel{ background-color: green }")
                                               : QStringLiteral("QLabel{ background-color: red }"));
    }
    aplicarEstilos();
    ui->tabWidget_impressoras->setCurrentIndex(0);
}

// The screen as it opens for a user switched in on its panel: the printer
// boxes, the calendar's reach, the service modes and their pages, the mode
// it starts at, and the opening notices, once.
void Venda::prepararUsuario()
{
    // Repeats only the steps that depend on the user, so the global user data must already be the
    // new user's. montarCombosUsuarios is not among them, as it would append every entry again.
    // The service modes are rebuilt before the starting one is picked, and tela is read after
    // that.
    habilitaImpressoras();
    limitesCalendario();
    montarModosAtendimento();
    abasDoUsuario();
    if (gTipoLoja == 0)
        atendimentoInicial();
    else
        SetarTabDefault(1);
    tela = ui->comboBox_atendimento->currentData().toInt();
    calculaTotalCarrinho();
    AtualizaTotal(tela, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    avisosDeAbertura();
}

// "Diários" reaches back 90 days for ADMIN or GERENTE, 30 for others.
void Venda::limitesCalendario()
{
    const QDateTime agora = Relogio::agora();
    // The mask 3 tests bits 1 and 2: type 2 gives 2 & 3 = 2 and reaches back 90 days, while type 4
    // gives 0 and reaches back 30.
    dataCalendario = agora.addDays((gTipoUsuario & 3) ? -90 : -30);
    ui->calendarWidget_final->setMinimumDate(dataCalendario.date());
    // The same member is reused for the upper bound, so it ends up holding tomorrow's moment, not
    // the oldest date. Tomorrow is the last day that can be picked.
    dataCalendario = agora.addDays(1);
    ui->calendarWidget_final->setMaximumDate(dataCalendario.date());
}

// Notices on opening: printers of this station set without a port and items
// without a print place. A cashier or a waiter gets a box per problem; anyone
// else, who is not meant to sell here, gets one notice that says it all.
void Venda::avisosDeAbertura()
{
    // The problems are gathered first and shown afterwards, because the role decides whether they
    // come in separate boxes or in one.
    QStringList configuracao;
    if (impressorasMalConfiguradas())
        configuracao << QStringLiteral("Existem impressoras não configuradas corretamente!");
    QString itens;
    if (itensSemImpressao(itens))
        configuracao << QStringLiteral("Existem itens não configurados para impressão:\n%1").arg(itens);

    // Cashier (4) and waiter (64) see nothing when the list is empty; everyone else gets the
    // notice below even with no configuration problem.
    if (gTipoUsuario == 4 || gTipoUsuario == 64) {
        for (const QString &texto : qAsConst(configuracao))
            QMessageBox::critical(this, QStringLiteral("Configuração de impressão"), texto);
        return;
    }
    QStringList aviso{gTipoLoja == 0 ? QStringLiteral("Você não está logado como CAIXA/GARÇOM!")
                                     : QStringLiteral("Você não está logado como CAIXA!"),
                      QStringLiteral("Com este usuário as vendas pagas não entram em nenhum caixa "
                                     "e esta estação não imprime a fila de impressão.\nPara vender, "
                                     "use \"Trocar Usuário\" e entre como caixa.")};
    aviso << configuracao;
    QMessageBox::critical(this, QStringLiteral("Vendas"), aviso.join(QStringLiteral("\n\n")));
}

// A printer path of this station without ":" is wrongly set (food service).
bool Venda::impressorasMalConfiguradas()
{
    if (gTipoLoja != 0)
        return false;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("select path from impressoras where (hostname=:hostname)"));
    query.bindValue(QStringLiteral(":hostname"), gHostName);
    // A failed query is reported as no problem, so a database error raises no printer notice.
    if (!query.exec())
        return false;
    // The first path without a colon settles the answer. An empty or null path counts as wrongly
    // set, while a station with no printer rows gives false.
    while (query.next()) {
        if (!query.value(0).toString().contains(QLatin1Char(':')))
            return true;
    }
    return false;
}

void Venda::setBot(Telegram::Bot *bot)
{
    this->bot = bot;
    ContasSemanaCelular();
}

void Venda::setIdPizzaria(int *id)
{
    // Keeps the caller's address, not a copy of the number, so that integer must outlive this
    // screen's use of it.
    idPizzaria = id;
}

void Venda::ContasSemanaCelular()
{
}

void Venda::ShowUser(QLabel *label_userid, QLabel *label_status)
{
    label_userid->setText(gUsername);
    label_status->setText(nomeFuncao(gTipoUsuario));
}

// Copies the two global waiting times onto their buttons. Nothing here follows later changes, so
// it has to be called again whenever either global changes.
void Venda::AtualizaConfig()
{
    ui->pushButton_entrega->setText(QStringLiteral("Delivery:%1 min").arg(gTempoEntrega));
    ui->pushButton_entrega_balcao->setText(QStringLiteral("Balcão:%1 min").arg(gTempoBalcao));
}

// The argument is ignored: whatever number is passed, the result is that of the overload without
// arguments.
void Venda::SetarTabDefault(int)
{
    SetarTabDefault();
}

void Venda::SetarTabDefault()
{
    // Selects by data value 1, not by position. The slot is called directly because Qt emits
    // activated only for a user's own choice. findData gives -1 when no entry carries that value,
    // and the slot then receives -1.
    on_comboBox_atendimento_activated(ui->comboBox_atendimento->findData(1));
}

// Does not close the window itself: a confirmed request only moves estadoFechamento from 0 to 1.
// Once it has left 0, further clicks return before asking again, and a refused confirmation leaves
// it at 0.
void Venda::on_pushButton_fechar_clicked()
{
    if (estadoFechamento != 0)
        return;
    if (confirmar(QStringLiteral("Fechar Sistema"), QStringLiteral("Confirma sair do sistema?")))
        estadoFechamento = 1;
}
