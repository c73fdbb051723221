/*
 * Runs the dialog in which a customer and a delivery address are chosen together with the delivery
 * fee. Selecting a customer row checks for a block and a voucher and loads the addresses; an
 * address is then picked by itself when it is the remembered one or the sole one. The current
 * choice lives in idCliente, idEndereco and the fee fields, where 0 means no id and a negative fee
 * means not known. Confirming copies them to separate chosen fields and closes. While consultando
 * is set, confirming does nothing and closing is put off.
 */
#include "customers/cliente.h"
#include "ui_cliente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "customers/registro.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_config.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_ruas.h"
#include "data/queryutility_vouchers.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

Cliente::Cliente(Login *login, QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), login(login), ui(new Ui::Cliente)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // These settings are read once per dialog, so a change made elsewhere applies when it is next
    // opened.
    precoKm = lerConfigFloat(TagConfig::precoKm);
    kmMinimo = lerConfigFloat(TagConfig::kmMinimo);
    arredondamento = lerConfigInt(TagConfig::arredondamento);

    QueryUtility::GravarAuditoria(QStringLiteral("Cliente"), false);

    // The models are created without a parent, so the destructor has to delete each one.
    modelClientes = new QSqlQueryModel;
    modelEnderecos = new QSqlQueryModel;
    modelLoja = new QSqlQueryModel;
    ui->tableView_clientes->setModel(modelClientes);
    ui->tableView_endcadast->setModel(modelEnderecos);
    QueryUtility::LerRestaurante(login, modelLoja);
    // bancoCep has to be read before the state, city and street lists below, because it decides
    // which tables they are read from.
    QueryUtility::LerConfig(TagConfig::bancoCep, &bancoCep);

    const bool semChave = chaveDistancia().isEmpty();
    // With a distance key the coordinate and km buttons stay usable and new streets cannot be
    // added by hand; without one it is the other way round.
    if (!semChave) {
        ui->pushButton_novarua->setEnabled(false);
    } else {
        ui->pushButton_coord->setEnabled(false);
        ui->pushButton_km->setEnabled(false);
    }

    modelEstados = new QSqlQueryModel;
    modelCidades = new QSqlQueryModel;
    // The combos start at the store's own state and city, taken from columns 5 and 4 of its first
    // row.
    lerEstadosCidades(modelLoja->index(0, 5).data().toString(), modelLoja->index(0, 4).data().toString());

    modelRuas = new QSqlQueryModel;
    LerRuasEntrega(QString(), QString(), QString(), bancoCep);
    MostrarRuas();

    ui->label_taxaextraentrega->setText(QStringLiteral("R$ ") + dinheiro(gTaxaExtraCondo));

    modelRuasCondominio = new QSqlQueryModel;
    QueryUtility::BuscarRuasCondominio(QString(), 0, modelRuasCondominio, bancoCep);
    MostrarRuasCondominio();

    connect(&timer, &QTimer::timeout, this, &Cliente::SearchData);
    // SearchData runs once a second for as long as the dialog lives.
    timer.start(1000);

    ui->lineEdit_numruacondo->setEnabled(false);
    // A nonzero gTipoLoja works without a delivery fee: the labels are hidden here, and
    // on_pushButton_fechar_2_clicked sets the fee to 0.
    if (gTipoLoja != 0) {
        ui->label_taxaentrega->hide();
        ui->label_entrega->hide();
    } else {
        ui->lineEdit_rg->setEnabled(false);
        ui->pushButton_cpf->setEnabled(false);
    }

    ui->pushButton_apagar->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));
    ui->pushButton_fechar_2->setStyleSheet(QStringLiteral("QPushButton{ background-color: blue }"));
    ui->pushButton_gravar->setStyleSheet(QStringLiteral("QPushButton{ background-color: darkgreen }"));
    ui->pushButton_fechar->setStyleSheet(QStringLiteral("QPushButton{ background-color: darkRed }"));
    ui->pushButton_endereco->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));
    ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    ui->pushButton_ranking->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    ui->pushButton_mapa->setStyleSheet(QStringLiteral("QPushButton{ background-color: lime }"));
    ui->lineEdit_buscacliente->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_buscacliente->setFocus();
}

// Fills the states, selects siglaUf, and only then reads the cities. If the state is empty or not
// in the list, it returns with the city combo empty and uf, cidade and idCidade unchanged.
void Cliente::lerEstadosCidades(const QString &siglaUf, const QString &nomeCidade)
{
    ui->comboBox_estados->clear();
    ui->comboBox_cidade->clear();
    if (usarCepNovo(bancoCep))
        QueryUtility::LerEstadosV2(modelEstados);
    else
        QueryUtility::LerEstados(modelEstados);
    // The combo shows column 0 and carries column 1 as its data. The search below is on that data,
    // so it compares the state's code and not the text on screen.
    for (int i = 0; i < modelEstados->rowCount(); ++i)
        ui->comboBox_estados->addItem(modelEstados->index(i, 0).data().toString(),
                                      modelEstados->index(i, 1).data());
    const int itemEstado = ui->comboBox_estados->findData(siglaUf, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (itemEstado < 0 || siglaUf.isEmpty())
        return;
    ui->comboBox_estados->setCurrentIndex(itemEstado);
    // Items were added in row order, so a position in the combo is also a row of the model; the
    // cities below rely on the same rule.
    uf = modelEstados->index(itemEstado, 1).data().toString();
    // The city source depends on two settings: the older postcode base has one list, and the newer
    // one has a list by district or a list by street, according to the entregaPorBairro bit.
    if (!usarCepNovo(bancoCep))
        QueryUtility::LerCidadesEntrega(modelCidades);
    else if (gLojaConfig & LojaConfig::entregaPorBairro)
        QueryUtility::LerCidadesEntregaV2(modelCidades);
    else
        QueryUtility::LerCidadesEntregaRuas(modelCidades);
    for (int i = 0; i < modelCidades->rowCount(); ++i) {
        const QString nome = modelCidades->index(i, 0).data().toString();
        ui->comboBox_cidade->addItem(nome, nome);
    }
    const int itemCidade = ui->comboBox_cidade->findData(nomeCidade, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The match is exact, including case, and the name and id are taken from the same row so that
    // they stay together.
    if (itemCidade >= 0) {
        ui->comboBox_cidade->setCurrentIndex(itemCidade);
        cidade = modelCidades->index(itemCidade, 0).data().toString();
        idCidade = modelCidades->index(itemCidade, 1).data().toInt();
    }
}

Cliente::~Cliente()
{
    // The timer stops first, so that no tick can reach a widget or model that is already gone.
    timer.stop();
    delete ui;
    delete modelClientes;
    delete modelEnderecos;
    delete modelRuasCondominio;
    delete modelEstados;
    delete modelCidades;
    delete modelRuas;
    delete modelLoja;
}

// Opens the dialog on a known customer and address. The id is stored before the list is shown, so
// selecting the row does not count as a change of customer and does not clear the address fields.
void Cliente::SetValues(const QString &texto, int idCliente, int idEndereco)
{
    ui->lineEdit_buscacliente->setText(texto);
    this->idCliente = idCliente;
    QSqlQuery query;
    // The column order has to match the other customer lists shown here: id in 0, the visible
    // fields in 1 to 5, and rg, cpf and nasc in the hidden 6 to 8.
    query.prepare(QStringLiteral(
        "SELECT id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email,"
        " cliente.obscliente, cliente.rg, cliente.cpf, cliente.nasc FROM cliente WHERE id_cliente=:id "));
    query.bindValue(QStringLiteral(":id"), idCliente);
    if (!query.exec())
        qCWarning(lcClientes) << "SetValues" << query.lastError().text();
    modelClientes->setQuery(query);
    MostrarClientes();
    // The field is passed, not the argument: if the customer turned out to be blocked, the
    // selection above has set the field to 0.
    lerEnderecos(this->idCliente);
    // Set last, because selecting the customer's row can already have picked an address, and the
    // caller's choice must win.
    this->idEndereco = idEndereco;
}

void Cliente::MostrarClientes()
{
    modelClientes->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    modelClientes->setHeaderData(2, Qt::Horizontal, QStringLiteral("Fone"));
    modelClientes->setHeaderData(3, Qt::Horizontal, QStringLiteral("Celular"));
    modelClientes->setHeaderData(4, Qt::Horizontal, QStringLiteral("E-mail"));
    modelClientes->setHeaderData(5, Qt::Horizontal, QStringLiteral("Obs."));
    ui->tableView_clientes->setModel(modelClientes);
    for (int c : {0, 6, 7, 8})
        ui->tableView_clientes->hideColumn(c);
    ui->tableView_clientes->setColumnWidth(1, 150);
    ui->tableView_clientes->setColumnWidth(2, 120);
    ui->tableView_clientes->setColumnWidth(3, 120);
    ui->tableView_clientes->setColumnWidth(4, 100);
    ui->tableView_clientes->setColumnWidth(5, 150);
    ui->tableView_clientes->setWordWrap(true);
    const int linhas = modelClientes->rowCount();
    // Selects the row of the current customer, or the sole row whatever its id. With three rows
    // and idCliente 42 in the second, row 1 is selected; with idCliente 0, none is. The live row
    // count is tested as well, because handling a selection runs other code that could refill the
    // model.
    for (int i = 0; i < linhas && i < modelClientes->rowCount(); ++i) {
        if (modelClientes->index(i, 0).data().toInt() == idCliente || linhas == 1) {
            ui->tableView_clientes->selectRow(i);
            on_tableView_clientes_clicked(modelClientes->index(i, 0));
        }
    }
}

// Makes the clicked row the current customer. A blocked customer ends as id 0 with the address
// list cleared, so the choice cannot be confirmed.
void Cliente::on_tableView_clientes_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    linhaCliente = index.row();
    const int idLinha = modelClientes->index(linhaCliente, 0).data().toInt();
    AtualizaDados();
    // Compared before idCliente is overwritten below. A different customer must not inherit the
    // previous one's address, fee or distance, while a second click on the same customer keeps
    // them.
    if (idLinha != idCliente) {
        LimparEndereco(true);
        ui->pushButton_gravar->setText(QStringLiteral("Novo"));
        ui->lineEdit_bairro->clear();
        ui->lineEdit_rua->clear();
    }
    idCliente = idLinha;
    if (QueryUtility::VerificarBloqueado(idCliente)) {
        idCliente = 0;
        QMessageBox::information(this, QStringLiteral("BLOQUEADO"), QStringLiteral("Cliente Bloqueado!"));
    }
    double valorVoucher = 0;
    // The result of the lookup tells whether there is a voucher; the amount comes back through the
    // pointer. It is skipped for a blocked customer, whose id is 0 by now.
    if (idCliente != 0 && QueryUtility::lerVoucherbyId(idCliente, &valorVoucher) != 0)
        QMessageBox::information(this, QStringLiteral("Voucher"),
                                 QStringLiteral("Vc tem um voucher de R$%1")
                                     .arg(dinheiro(valorVoucher)));
    if (idCliente != 0) {
        lerEnderecos(idCliente);
        MostrarEnderecos(false);
    } else {
        modelEnderecos->clear();
    }
}

void Cliente::lerEnderecos(int idCliente)
{
    QSqlQuery query;
    // The left joins keep addresses outside a condominium, whose condominium columns are then
    // null. MostrarEnderecos sets titles, widths and hidden columns by position, so the order of
    // this select list must not change without it.
    query.prepare(QStringLiteral(
        "select id_endereco, id_cliente, rua, endereco.numero, bloco, apto, bairro, cep, cidade,"
        " estado, endereco.bai_nu_sequencial, endereco.log_nu_sequencial, ativo,"
        " rua_condominio.id_ruacondo, nomerua, numruacondo, condominio.nome_condo,"
        " condominio.valor, condominio.id_condominio, km, coord from endereco"
        " left join rua_condominio on endereco.id_ruacondo=rua_condominio.id_ruacondo"
        " left join condominio on rua_condominio.id_condominio=condominio.id_condominio"
        " where id_cliente=:id_cliente"));
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    if (!query.exec())
        qCWarning(lcClientes) << "lerEnderecos" << query.lastError().text();
    modelEnderecos->setQuery(query);
}

// Shows the loaded addresses and picks one. With ids 7, 9 and 12 and idEndereco 9, row 1 is
// chosen; with novo set and idEndereco 0, the last row, 2, is chosen. A list of one is always
// picked.
void Cliente::MostrarEnderecos(bool novo)
{
    const QList<QPair<int, QString>> titulos = {
        {2, QStringLiteral("Rua")}, {3, QStringLiteral("Num")}, {4, QStringLiteral("Bloco")},
        {5, QStringLiteral("Apto")}, {6, QStringLiteral("Bairro")}, {7, QStringLiteral("CEP")},
        {8, QStringLiteral("Cidade")}, {9, QStringLiteral("Est")}, {14, QStringLiteral("Rua\nInterna")},
        {15, QStringLiteral("Num")}, {16, QStringLiteral("Condomínio")}};
    for (const auto &t : titulos)
        modelEnderecos->setHeaderData(t.first, Qt::Horizontal, t.second);
    ui->tableView_endcadast->setModel(modelEnderecos);
    for (int c : {0, 1, 10, 11, 12, 13, 17, 18, 19})
        ui->tableView_endcadast->hideColumn(c);
    ui->tableView_endcadast->setWordWrap(true);
    const QList<QPair<int, int>> larguras = {{2, 150}, {3, 70}, {4, 80}, {5, 60}, {6, 80}, {7, 50},
                                             {8, 80}, {9, 30}, {14, 130}, {15, 70}, {16, 90}};
    for (const auto &l : larguras)
        ui->tableView_endcadast->setColumnWidth(l.first, l.second);
    // The ids are read first: choosing an address can refill the model.
    QList<int> ids;
    for (int i = 0; i < modelEnderecos->rowCount(); ++i)
        ids << modelEnderecos->index(i, 0).data().toInt();
    for (int i = 0; i < ids.size(); ++i) {
        if (ids.at(i) == idEndereco || ids.size() == 1 || (novo && i == ids.size() - 1)) {
            ui->tableView_endcadast->selectRow(i);
            SelecionaEndereco(i);
            // With a saved address selected, the save button is labelled for updating;
            // LimparEndereco turns it back to "Novo".
            ui->pushButton_gravar->setText(QStringLiteral("Atualizar"));
        }
    }
}

void Cliente::on_tableView_endcadast_clicked(const QModelIndex &index)
{
    if (index.isValid())
        SelecionaEndereco(index.row());
}

void Cliente::on_tableView_enderecos_clicked(const QModelIndex &index)
{
    if (index.isValid())
        SelLinhaEndereco(index.row());
}

// Forgets the customer's data. With flag false the name field is left as it is, so text already
// typed there survives.
void Cliente::LimparCliente(bool flag)
{
    idCliente = 0;
    if (flag)
        ui->lineEdit_nome->clear();
    ui->lineEdit_fone->clear();
    ui->lineEdit_celular->clear();
    ui->lineEdit_email->clear();
    ui->lineEdit_obs->clear();
    ui->lineEdit_rg->clear();
    ui->pushButton_celular->setText(QStringLiteral("Clique"));
    ui->pushButton_fone->setText(QStringLiteral("Clique"));
    ui->pushButton_cpf->setText(QStringLiteral("Clique"));
    rg.clear();
    cpf.clear();
    cpfCadastrado.clear();
    celular.clear();
    fone.clear();
    nasc = 0;
}

// Puts the address fields back to nothing chosen; the argument is not used. Fee, street value and
// typed distance go to -1, because 0 could be a real value. The condominium extra goes to 0, since
// it is added to the fee.
void Cliente::LimparEndereco(bool)
{
    qCDebug(lcClientes) << "LimparEndereco";
    novoEndereco = false;
    idEndereco = 0;
    idCondominio = 0;
    idRuaCondo = 0;
    baiNu = 0;
    logNu = 0;
    taxaExtraCondo = 0;
    // The fee goes with the address: a cleared address has none.
    taxaEntrega = -1;
    valorRua = -1;
    kmDigitado = -1;
    coord.clear();
    ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    ui->lineEdit_numero->clear();
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    ui->lineEdit_bloco->clear();
    ui->lineEdit_numapto->clear();
    ui->lineEdit_numruacondo->clear();
    ui->label_cidade->setText(QStringLiteral("[Cidade]"));
    ui->label_estado->setText(QStringLiteral("[Estado]"));
    ui->label_cep->setText(QStringLiteral("[CEP]"));
    ui->label_taxaentrega->setText(QStringLiteral("[R$]"));
    ui->label_taxaextraentrega->setText(QStringLiteral("[R$]"));
    ui->pushButton_km->setText(QStringLiteral("Km"));
    ui->lineEdit_numruacondo->setEnabled(false);
}

// Empties the form and leaves the dialog open. The typed search text is kept, and the customer
// list keeps its rows and loses just the selection.
void Cliente::on_pushButton_fechar_clicked()
{
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    ui->label_datanasc->setText(QStringLiteral("dd/mm"));
    LimparCliente(true);
    LimparEndereco(true);
    modelEnderecos->clear();
    ui->tableView_clientes->clearSelection();
    ui->tableView_endcadast->clearSelection();
}

// Opens the keypad on the given text and returns the text it holds at the end. The numeric result
// goes to a local that is dropped; the keypad gets its address, so it has to exist until exec
// returns.
QString Cliente::teclado(const QString &inicial)
{
    double valor = 0;
    Keypad keypad;
    keypad.setModal(true);
    keypad.setValor(&valor);
    keypad.setTexto(inicial);
    keypad.exec();
    return keypad.getTexto();
}

double Cliente::taxaTotal() const
{
    // Tested before the sum: an unknown fee of -1 plus an extra of 5 would otherwise look like a
    // valid fee of 4.
    if (taxaEntrega < 0)
        return -1;
    // Rounded to cents so that binary fractions do not build up: 5.10 + 2.20 comes to about
    // 730.0000001 cents, becomes 730 and returns 7.30.
    return double(std::round((double(taxaEntrega) + double(taxaExtraCondo)) * 100.0) / 100.0);
}

void Cliente::mostrarTaxa()
{
    // No fee known for the address yet: nothing rather than "R$ -1.00".
    if (taxaTotal() < 0) {
        ui->label_taxaentrega->clear();
        return;
    }
    ui->label_taxaentrega->setText(QStringLiteral("R$ ") + dinheiro(taxaTotal()));
}

// Confirms the choice. The fee is settled first: a nonzero gTipoLoja forces it to 0, and otherwise
// an unknown fee stops here with a message. After that both a customer and an address are
// required.
void Cliente::on_pushButton_fechar_2_clicked()
{
    if (consultando)
        return;
    double taxa = taxaTotal();
    if (gTipoLoja != 0) {
        taxaEntrega = 0;
        taxaExtraCondo = 0;
        taxa = 0;
    } else if (taxa < 0) {
        QMessageBox::information(this, QStringLiteral("Taxa de Entrega"),
                                 QStringLiteral("Taxa de Entrega não encontrada"));
        return;
    }
    if (idCliente != 0 && idEndereco != 0) {
        // The result goes to fields of its own, which clearing or changing the current selection
        // in the methods shown here does not touch.
        idClienteEscolhido = idCliente;
        idEnderecoEscolhido = idEndereco;
        taxaEscolhida = taxa;
        close();
        return;
    }
    QMessageBox::information(this, QStringLiteral("Cliente"), QStringLiteral("Selecionar Cliente e Endereço"));
}

void Cliente::on_tableView_clientes_doubleClicked(const QModelIndex &)
{
    if (taxaTotal() < 0)
        on_pushButton_fechar_2_clicked();
    else
        QMessageBox::information(this, QStringLiteral("Selecionar Cliente"), QStringLiteral("Clique no endereço!"));
}

void Cliente::on_pushButton_cancelar_clicked()
{
    // Both ids are cleared before close(), which goes through closeEvent. If a lookup is running
    // the window stays for now, but the current choice is already gone.
    idCliente = 0;
    idEndereco = 0;
    close();
}

void Cliente::on_pushButton_calendario_clicked()
{
    Calendario calendario;
    calendario.setModal(true);
    // The calendar opens on the birthday already held.
    calendario.setData(nasc);
    calendario.exec();
    // Closed without a day picked: the birthday stays as it was.
    if (!calendario.diaEscolhido())
        return;
    nasc = int(calendario.getData());
    mostrarAniversario();
}

// 0 is no birthday: the label keeps its "dd/mm" placeholder.
void Cliente::mostrarAniversario()
{
    // Birthdays before 1970 are negative seconds, so the test is for being different from 0, not
    // for being positive.
    ui->label_datanasc->setText(nasc != 0 ? QDateTime::fromSecsSinceEpoch(nasc).toString(QStringLiteral("dd/MM"))
                                          : QStringLiteral("dd/mm"));
}

// The Esc key comes here and the window's close button goes to closeEvent, so both hold the same
// check. During a lookup the wish to close is noted in fecharAposConsulta and the dialog stays
// alive.
void Cliente::reject()
{
    if (consultando) {
        fecharAposConsulta = true;
        return;
    }
    QDialog::reject();
}

void Cliente::closeEvent(QCloseEvent *evento)
{
    if (consultando) {
        fecharAposConsulta = true;
        // A close event is accepted unless told otherwise; without this call the window would
        // close in the middle of the lookup.
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
