// Set-up of the delivery-area screen: states and cities, the lists of served
// neighbourhoods and streets, the polled searches, the neighbourhood fee edit
// and the pick of a served street.

#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_ruas.h"
#include "delivery/registro.h"
#include "online/entregaonline.h"
#include "widgets/delegates.h"

#include <QApplication>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQueryModel>

void abrirTelaEntrega(Login *login)
{
    // The dialog lives on the stack: exec blocks until it is closed, and each opening starts with
    // a new object. It is filled before exec, so the lists are there when it appears.
    Entrega tela;
    tela.IniciarTela(login);
    tela.setModal(true);
    tela.exec();
}

void Entrega::IniciarTela(Login *login)
{
    this->login = login;
    QueryUtility::LerConfig(TagConfig::bancoCep, &bdCep);
    // Must come before the escolher calls below, which look up the store's state and city in row 0
    // of this model.
    QueryUtility::LerRestaurante(login, modelLoja);

    // Both readers fill the same model, and the code after them counts on the same columns: name
    // in 0, abbreviation in 1.
    if (usarRegistroNovo())
        QueryUtility::LerEstadosV2(modelEstados);
    else
        QueryUtility::LerEstados(modelEstados);
    for (int r = 0; r < modelEstados->rowCount(); ++r) {
        const QString nome = modelEstados->index(r, 0).data().toString();
        const QVariant sigla = modelEstados->index(r, 1).data();
        // The name is shown and the abbreviation travels as item data; the state handlers read it
        // back to load the cities.
        for (QComboBox *estados : {ui->comboBox_estados, ui->comboBox_ruas_estados, ui->comboBox_ruas_estados_2})
            estados->addItem(nome, sigla);
    }

    on_pushButton_limpar_clicked();
    on_pushButton_limparruas_clicked();

    // Only the half of the screen that matches the store's fee mode is loaded; the boxes of the
    // other half are disabled.
    if (porBairro()) {
        leentregabairros(filtroBairro, 1, modelBairrosAtivos);
        leentregabairros(filtroBairro, 0, modelBairrosInativos);
        MostraAtendido();
        MostraPrecoEntrega();

        escolherEstadoLoja(ui->comboBox_estados);
        // Setting the index from code does not emit activated, so each handler is called by hand.
        // The state goes first because the city is looked up in the list it loads.
        on_comboBox_estados_activated(ui->comboBox_estados->currentText());
        escolherCidadeLoja(ui->comboBox_cidade);
        on_comboBox_cidade_activated(ui->comboBox_cidade->currentText());

        ui->comboBox_ruas_estados->setEnabled(false);
        ui->comboBox_ruas_cidade->setEnabled(false);
    } else {
        // Set before the first read because later reloads of the active list pass ruaAtiva as the
        // status to fetch.
        ruaAtiva = 1;
        lerRuasAtendidas(filtroRua);

        escolherEstadoLoja(ui->comboBox_ruas_estados);
        on_comboBox_ruas_estados_activated(ui->comboBox_ruas_estados->currentText());
        escolherCidadeLoja(ui->comboBox_ruas_cidade);
        on_comboBox_ruas_cidade_activated(ui->comboBox_ruas_cidade->currentIndex());

        escolherEstadoLoja(ui->comboBox_ruas_estados_2);
        on_comboBox_ruas_estados_2_activated(ui->comboBox_ruas_estados_2->currentText());
        escolherCidadeLoja(ui->comboBox_ruas_cidade_2);
        on_comboBox_ruas_cidade_2_activated(ui->comboBox_ruas_cidade_2->currentIndex());
        // The city list was read again for tab "Distância": tab "Ruas" shows
        // the store's city as before.
        escolherCidadeLoja(ui->comboBox_ruas_cidade);

        ui->comboBox_cidade->setEnabled(false);
        ui->comboBox_estados->setEnabled(false);
    }
    // Tabs 0 and 1 serve the fee per neighbourhood, 2 and 3 the fee by distance.
    for (int aba = 0; aba < 4; ++aba)
        ui->tabWidget->setTabEnabled(aba, (aba < 2) == porBairro());
    ui->tabWidget->setCurrentIndex(porBairro() ? 0 : 2);
    qCDebug(lcEntrega) << "IniciarTela" << (porBairro() ? "bairros" : "ruas") << modelEstados->rowCount();

    lerTurnos();
}

// The store's state (by abbreviation) or city (by name) in a box; a value
// missing from the list leaves the box without a selection.
void Entrega::escolherEstadoLoja(QComboBox *estados)
{
    // The match is exact and respects case, so "sp" does not find "SP". It searches the item data,
    // not the name on display.
    estados->setCurrentIndex(estados->findData(modelLoja->index(0, 5).data().toString(), Qt::UserRole,
                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void Entrega::escolherCidadeLoja(QComboBox *cidades)
{
    // Cities are matched by their displayed text, so the box must already have the city list of
    // the store's state.
    cidades->setCurrentIndex(cidades->findText(modelLoja->index(0, 4).data().toString(),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// ---------------------------------------------------------------------------
// States and cities

void Entrega::lerCidadesEstado(const QString &sigla)
{
    // One city model serves the boxes of several tabs: reading another state here changes the list
    // in each box that uses it.
    modelCidades->clear();
    if (usarRegistroNovo())
        QueryUtility::LerCidadesV2(sigla, modelCidades);
    else
        QueryUtility::LerCidades(sigla, modelCidades);
    // The first city is taken as the pick until the user chooses another. If the list is empty,
    // the names become empty and idCidade becomes 0.
    cidade = modelCidades->index(0, 0).data().toString();
    uf = modelCidades->index(0, 1).data().toString();
    idCidade = modelCidades->index(0, 2).data().toInt();
}

void Entrega::on_comboBox_estados_activated(const QString &)
{
    // The argument carries the state's name, but the cities are read by abbreviation, so the item
    // data is used instead.
    lerCidadesEstado(ui->comboBox_estados->currentData().toString());
    ui->comboBox_cidade->setModel(modelCidades);
}

void Entrega::on_comboBox_cidade_activated(const QString &nome)
{
    // A name that isn't in the list changes nothing: when the store's city is missing, the text is
    // empty and the first city stays picked.
    for (int r = 0; r < modelCidades->rowCount(); ++r) {
        if (modelCidades->index(r, 0).data().toString() == nome) {
            cidade = nome;
            uf = modelCidades->index(r, 1).data().toString();
            idCidade = modelCidades->index(r, 2).data().toInt();
            break;
        }
    }
    // Choosing a city asks for up to 5000 neighbourhoods, while the typed search asks for 30.
    lerBairrosCidade(5000);
}

void Entrega::lerBairrosCidade(int limite)
{
    if (usarRegistroNovo())
        QueryUtility::LerBairrosV2(filtroBairro, idCidade, modelBairrosCidade, limite);
    else
        QueryUtility::LerBairros(filtroBairro, idCidade, modelBairrosCidade, limite);
    modelBairrosCidade->setHeaderData(0, Qt::Horizontal, QStringLiteral("Bairro"));
    ui->tableView_bairros->setModel(modelBairrosCidade);
    ui->tableView_bairros->resizeColumnsToContents();
    // Hidden, not removed: the insert handler reads the neighbourhood key from this column.
    ui->tableView_bairros->hideColumn(1);
}

void Entrega::on_comboBox_ruas_estados_activated(const QString &)
{
    lerCidadesEstado(ui->comboBox_ruas_estados->currentData().toString());
    ui->comboBox_ruas_cidade->setModel(modelCidades);
}

void Entrega::on_comboBox_ruas_cidade_activated(int indice)
{
    // The box shows modelCidades itself, so its index is also the model row. An index of -1,
    // meaning no selection, keeps the previous city.
    if (indice >= 0 && indice < modelCidades->rowCount()) {
        idCidade = modelCidades->index(indice, 2).data().toInt();
        cidade = modelCidades->index(indice, 0).data().toString();
        uf = modelCidades->index(indice, 1).data().toString();
    }
    mostraRuasCidade();
}

void Entrega::on_tableView_bairros_activated(const QModelIndex &)
{
}

void Entrega::on_tableView_bairros_clicked(const QModelIndex &)
{
}

// ---------------------------------------------------------------------------
// Lists

void Entrega::MostraAtendido()
{
    // The order matters, as the titles go to columns 3 to 8 in turn: the third one, fee or km,
    // lands on column 5.
    const QStringList titulos = {QStringLiteral("Bairro"), QStringLiteral("Cidade"),
                                 porBairro() ? QStringLiteral("Taxa (R$)") : QStringLiteral("km"),
                                 QStringLiteral("%"), QStringLiteral("Taxa Extra (R$)"),
                                 QStringLiteral("Taxa\nReduzida (R$)")};
    for (int i = 0; i < titulos.size(); ++i)
        modelBairrosAtivos->setHeaderData(3 + i, Qt::Horizontal, titulos.at(i));
    QTableView *ativos = ui->tableView_entrega;
    ativos->setModel(modelBairrosAtivos);
    // The hidden columns stay readable through the model; deleting and switching take the id from
    // column 0.
    for (int c : {0, 1, 2})
        ativos->hideColumn(c);
    ativos->resizeColumnsToContents();
    // The fee columns get the value format; column 6, the percentage, is left out.
    for (int c : {5, 7, 8})
        ativos->setItemDelegateForColumn(c, formatoValor);

    modelBairrosInativos->setHeaderData(3, Qt::Horizontal, QStringLiteral("Bairro"));
    modelBairrosInativos->setHeaderData(4, Qt::Horizontal, QStringLiteral("Cidade"));
    QTableView *inativos = ui->tableView_entregabairrodesl;
    inativos->setModel(modelBairrosInativos);
    // The inactive list shows name and city only.
    for (int c : {0, 1, 2, 5, 6, 7, 8})
        inativos->hideColumn(c);
}

void Entrega::MostraPrecoEntrega()
{
    QTableView *tabela = ui->tableView_precoentrega;
    // Headers belong to the model, so the titles set by MostraAtendido show here too. Hidden
    // columns and delegates belong to each view and are set again.
    tabela->setModel(modelBairrosAtivos);
    for (int c : {0, 1, 2})
        tabela->hideColumn(c);
    tabela->resizeColumnsToContents();
    for (int c : {5, 7, 8})
        tabela->setItemDelegateForColumn(c, formatoValor);
}

void Entrega::lerRuasAtendidas(const QString &filtro)
{
    leentregaruas(filtro, 1, modelRuasAtivas);
    leentregaruas(filtro, 0, modelRuasInativas);
    MostraRuas();
}

void Entrega::MostraRuas()
{
    // The inactive list further down reuses the first three entries by position, so street,
    // neighbourhood and city must stay in front.
    const QList<QPair<int, QString>> titulos = {{1, QStringLiteral("Rua")}, {2, QStringLiteral("Bairro")},
                                                {3, QStringLiteral("Cidade")}, {4, QStringLiteral("km")},
                                                {7, QStringLiteral("Taxa\nReduzida (R$)")}};
    for (const auto &t : titulos)
        modelRuasAtivas->setHeaderData(t.first, Qt::Horizontal, t.second);
    proxyRuasAtivas->setDynamicSortFilter(true);
    // Sorting happens in the proxy alone and the model keeps its own order. Any row taken from
    // this table has to go through mapToSource before the model is read.
    proxyRuasAtivas->setSourceModel(modelRuasAtivas);
    QTableView *ativas = ui->tableView_ruas;
    ativas->setModel(proxyRuasAtivas);
    ativas->setSortingEnabled(true);
    ativas->resizeColumnsToContents();
    // Columns 0, 5 and 7 are hidden but still needed: a click on a street reads its id, status and
    // reduced fee from them.
    for (int c : {0, 5, 6, 7, 8, 9, 10})
        ativas->hideColumn(c);
    ativas->setItemDelegateForColumn(4, formatoValor);
    ui->label_resruason->setText(QStringLiteral("(%1)").arg(modelRuasAtivas->rowCount()));

    // Position i goes to column 1 + i, so "Rua" gets column 1 and "Cidade" column 3.
    for (int i = 0; i < 3; ++i)
        modelRuasInativas->setHeaderData(1 + i, Qt::Horizontal, titulos.at(i).second);
    proxyRuasInativas->setDynamicSortFilter(true);
    proxyRuasInativas->setSourceModel(modelRuasInativas);
    QTableView *inativas = ui->tableView_ruasdesl;
    inativas->setModel(proxyRuasInativas);
    inativas->setSortingEnabled(true);
    inativas->resizeColumnsToContents();
    for (int c : {0, 4, 5, 6, 7, 8, 9, 10})
        inativas->hideColumn(c);
    ui->label_resruasoff->setText(QStringLiteral("(%1)").arg(modelRuasInativas->rowCount()));

    QTableView *atendidas = ui->tableView_ruasatendidas;
    // Shown without the proxy: the delete handler uses the selected rows directly as rows of this
    // model.
    atendidas->setModel(modelRuasAtivas);
    for (int c : {0, 5, 6, 7, 8, 9, 10, 11})
        atendidas->hideColumn(c);
    atendidas->setItemDelegateForColumn(4, formatoValor);
    atendidas->resizeColumnsToContents();
}

void Entrega::mostraRuasCidade()
{
    lerRuasCidade(textoProcuraRua, idCidade, modelRuasCidade);
    const QStringList titulos = {QStringLiteral("Tipo"), QStringLiteral("Nome"), QStringLiteral("Bairro"),
                                 QStringLiteral("CEP")};
    for (int i = 0; i < titulos.size(); ++i)
        modelRuasCidade->setHeaderData(i, Qt::Horizontal, titulos.at(i));
    QTableView *tabela = ui->tableView_ruascidade;
    tabela->setModel(modelRuasCidade);
    // Column 4 holds the street key that the insert handler reads, so it is hidden but must stay
    // in the query.
    for (int c : {4, 5, 8})
        tabela->hideColumn(c);
    ui->lineEdit_filtrorua->setText(textoProcuraRua);
    // Later reloads of the served streets use filtroRua; copying the search text here keeps them
    // on the same filter as this list.
    filtroRua = textoProcuraRua;
}

// ---------------------------------------------------------------------------
// Searches, once a second

bool Entrega::aguardando() const
{
    // Above zero, a handler is still at work, and reading the lists again could change rows it
    // relies on.
    if (esperas > 0)
        return true;
    QWidget *modal = QApplication::activeModalWidget();
    // This screen is itself modal, so it has to be excluded or the searches would never run.
    // Another modal window, such as a message box, holds them back.
    return modal && modal != this;
}

void Entrega::SearchItem()
{
    // Text typed meanwhile is not lost: the remembered text is still the old one, so the next call
    // sees the difference.
    if (aguardando())
        return;
    // Each field is compared with the text last searched, so several letters typed between two
    // calls cause a single search and an unchanged field causes none.
    if (ui->lineEdit_procurabairro->text() != textoProcuraBairro) {
        textoProcuraBairro = ui->lineEdit_procurabairro->text();
        on_pushButton_procurar_clicked();
    }
    if (ui->lineEdit_procurabairro_2->text() != textoProcuraPreco) {
        textoProcuraPreco = ui->lineEdit_procurabairro_2->text();
        // This search narrows the model that the served list shares, so both tables are set up
        // again.
        leentregabairros(textoProcuraPreco, 1, modelBairrosAtivos);
        MostraAtendido();
        MostraPrecoEntrega();
    }
    if (ui->lineEdit_procurarua->text() != textoProcuraRua) {
        textoProcuraRua = ui->lineEdit_procurarua->text();
        // The active list is about to be read with status 1; handlers that reload it with ruaAtiva
        // must ask for the same status.
        ruaAtiva = 1;
        leentregaruas(textoProcuraRua, 1, modelRuasAtivas);
        leentregaruas(textoProcuraRua, 0, modelRuasInativas);
        MostraRuas();
        // The same text also filters the streets of the chosen city.
        mostraRuasCidade();
    }
}

void Entrega::on_pushButton_procurar_clicked()
{
    filtroBairro = ui->lineEdit_procurabairro->text();
    lerBairrosCidade(30);
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    MostraAtendido();
    MostraPrecoEntrega();
}

// ---------------------------------------------------------------------------
// Neighbourhood fee edit (tab "Alterar Preços de Bairros")

void Entrega::on_tableView_precoentrega_clicked(const QModelIndex &indice)
{
    if (!indice.isValid() || indice.row() >= modelBairrosAtivos->rowCount())
        return;
    auto coluna = [this, &indice](int c) { return modelBairrosAtivos->index(indice.row(), c).data(); };
    // A nonzero id is what lets the save go ahead; the row comes straight from the model because
    // this table has no proxy.
    idEntrega = coluna(0).toInt();
    ui->label_bairro->setText(coluna(3).toString());
    ui->label_cidade->setText(coluna(4).toString());
    ui->lineEdit_valor->setText(dinheiro(coluna(5).toDouble()));
    ui->lineEdit_percentual->setText(dinheiro(coluna(6).toDouble()));
    ui->lineEdit_extra->setText(dinheiro(coluna(7).toDouble()));
}

void Entrega::on_pushButton_gravar_clicked()
{
    // Held for the whole slot, message boxes included, so the polled search does not reload the
    // list in the middle of a save.
    Espera espera(esperas);
    if (idEntrega == 0) {
        QMessageBox::critical(this, QStringLiteral("Alterar Valor de Entrega"), QStringLiteral("Bairro não selecionado!"));
        return;
    }

    // An empty field or "1-2" is refused, not taken as 0. The percentage is
    // a rate, not an amount: any decimals, kept to the column's two.
    QList<double> valores;
    // The field order fixes the positions used further down: 0 is the fee, 1 the percentage, 2 the
    // extra fee.
    for (QLineEdit *campo : {ui->lineEdit_valor, ui->lineEdit_percentual, ui->lineEdit_extra}) {
        bool valido = false;
        valores << (campo == ui->lineEdit_percentual ? arredondarCentavos(lerDecimal(campo->text(), &valido))
                                                     : lerDinheiro(campo->text(), &valido));
        // The first bad field ends the save before the database is touched. The texts and the
        // picked neighbourhood stay, so the user can correct and try again.
        if (!valido) {
            QMessageBox::information(this, QStringLiteral("Taxa de Entrega"),
                                     QStringLiteral("Erro na digitação de valores!!!"));
            return;
        }
    }

    queryEntrega.prepare(QStringLiteral("update entrega set valor=:valor, percentual=:percentual, extra=:extra"
                                        " where id_entrega=:id_entrega "));
    queryEntrega.bindValue(QStringLiteral(":valor"), valores.at(0));
    queryEntrega.bindValue(QStringLiteral(":percentual"), valores.at(1));
    queryEntrega.bindValue(QStringLiteral(":extra"), valores.at(2));
    queryEntrega.bindValue(QStringLiteral(":id_entrega"), idEntrega);
    if (!queryEntrega.exec()) {
        qCWarning(lcEntrega) << "taxa do bairro" << idEntrega << queryEntrega.lastError().text();
        QMessageBox::critical(this, QStringLiteral("Inserir Valor de Entrega"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }

    // Copied before the label is cleared, because the online update below needs the name.
    const QString bairro = ui->label_bairro->text();
    ui->label_bairro->clear();
    ui->label_cidade->clear();
    ui->lineEdit_valor->clear();
    ui->lineEdit_percentual->clear();
    ui->lineEdit_extra->clear();
    // Another save now needs another click on a neighbourhood.
    idEntrega = 0;
    leentregabairros(filtroBairro, 1, modelBairrosAtivos);
    MostraAtendido();
    MostraPrecoEntrega();

    // The row is saved; the online service only follows it.
    if (gIdPizzaria == 0)
        return;
    // Only the fee goes online, not the percentage or the extra. If this fails the user is told,
    // and the local row keeps its new values.
    if (updateTaxa(gIdPizzaria, bairro, valores.at(0)))
        QMessageBox::information(this, QStringLiteral("Atualizar Dados"), QStringLiteral("Taxa online atualizada!"));
    else
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na atualização do site online!"));
}

// ---------------------------------------------------------------------------
// Street pick (tab "Alterar Preços de Ruas")

void Entrega::on_tableView_ruas_clicked(const QModelIndex &indice)
{
    if (modelRuasAtivas->rowCount() == 0)
        return;
    // The click comes from the sorted view, so its row is turned into a model row before any
    // column is read.
    const QModelIndex origem = proxyRuasAtivas->mapToSource(indice);
    if (!origem.isValid())
        return;
    auto coluna = [this, &origem](int c) { return modelRuasAtivas->index(origem.row(), c).data(); };
    // These values are kept for alterarRuaEscolhida, which starts the edit from them and updates
    // the row with this id.
    kmRua = coluna(4).toDouble();
    taxaReduzidaRua = coluna(7).toDouble();
    idEntregaRua = coluna(0).toInt();
    // The status is remembered because the update writes it back together with the new value.
    ruaAtiva = coluna(5).toInt();
    // Two decimals always show: a distance of 3.5 reads "3.50 km".
    ui->pushButton_atualizarrua->setText(QStringLiteral("%1 km").arg(double(kmRua), 0, 'f', 2));
    ui->label_rua->setText(coluna(1).toString());
}

void Entrega::on_pushButton_atualizarrua_2_clicked()
{
    ui->pushButton_atualizarrua->setText(QStringLiteral("Alterar km"));
    ui->label_rua->setText(QStringLiteral("[Rua]"));
    // The zero id is what marks that no street is picked. kmRua and taxaReduzidaRua keep their
    // last values, but no update runs while the id is zero.
    idEntregaRua = 0;
}
