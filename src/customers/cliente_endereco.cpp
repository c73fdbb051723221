/*
 * Fills the address part of the customer form from three tables: streets found, saved addresses
 * and condominium streets. Choosing a row copies it into a list by column number, fills the boxes,
 * and sets the shared members (baiNu, logNu, idEndereco, coord, taxaEntrega, taxaExtraCondo) that
 * saving and the fee code read later. The column numbers are a contract with the queries: the new
 * and the old CEP register, and fees per neighbourhood or per street, give some columns another
 * meaning. The order of the steps matters, because choosing a street resets fields that a
 * condominium or a saved address then fills in.
 */
#include "customers/cliente.h"
#include "ui_cliente.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "customers/registro.h"
#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_ruas.h"
#include "widgets/delegates.h"
#include "widgets/password.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Position c in the list is column c of the model. A row outside the model gives invalid values,
// which read as empty text or 0, so callers check the row first when that matters.
QVariantList linhaModelo(const QSqlQueryModel *model, int linha)
{
    QVariantList valores;
    for (int c = 0; c < model->columnCount(); ++c)
        valores << model->index(linha, c).data();
    return valores;
}

} // namespace

// Reloads the cities of the chosen state, in which model column 0 is the name and column 1 the id.
// The combo is filled in model order, so a combo position is also a row of modelCidades;
// on_comboBox_cidade_activated depends on that.
void Cliente::on_comboBox_estados_activated(const QString &)
{
    ui->comboBox_cidade->clear();
    const QString sigla = ui->comboBox_estados->currentData().toString();
    if (usarCepNovo(bancoCep))
        QueryUtility::LerCidadesUfV2(sigla, modelCidades);
    else
        QueryUtility::LerCidadesUf(sigla, modelCidades);
    for (int i = 0; i < modelCidades->rowCount(); ++i) {
        const QString nomeCidade = modelCidades->index(i, 0).data().toString();
        // The name is stored as item data too, because the city handler looks the item up with
        // findData and not by its visible text.
        ui->comboBox_cidade->addItem(nomeCidade, nomeCidade);
    }
    ui->comboBox_cidade->setCurrentIndex(0);
    // Setting the index from code does not emit activated, so the first city is taken over by
    // hand. A state with no cities leaves cidade empty and idCidade 0.
    cidade = modelCidades->index(0, 0).data().toString();
    idCidade = modelCidades->index(0, 1).data().toInt();
    uf = sigla;
}

void Cliente::on_comboBox_cidade_activated(const QString &arg1)
{
    // The match is exact and case sensitive. A name that is not in the list gives -1, and the city
    // chosen before then stays in force.
    const int item = ui->comboBox_cidade->findData(arg1, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0) {
        ui->comboBox_cidade->setCurrentIndex(item);
        cidade = modelCidades->index(item, 0).data().toString();
        idCidade = modelCidades->index(item, 1).data().toInt();
    }
    procuraendereco.clear();
    procurabairro.clear();
    qCDebug(lcClientes) << "cidade" << idCidade;
}

// Drops the first word, so "Rua das Flores" gives "das Flores". A text of a single word gives an
// empty string, since the loop starts at the second part.
QString Cliente::montaRua(const QString &rua)
{
    const QStringList partes = rua.split(QLatin1Char(' '));
    QString resto;
    for (int i = 1; i < partes.size(); ++i)
        resto += partes.at(i) + QLatin1Char(' ');
    return resto.trimmed();
}

// Lays out the street table and refreshes the fee after a search. Both fee modes share one column
// order: 3 neighbourhood, 4 fee or km, 5 neighbourhood key, 7 CEP; column 6 is the street key or,
// with the CEP register and fees per neighbourhood, the city.
void Cliente::MostrarRuas()
{
    const bool porBairro = gLojaConfig & LojaConfig::entregaPorBairro;
    modelRuas->setHeaderData(2, Qt::Horizontal, QStringLiteral("Rua"));
    modelRuas->setHeaderData(3, Qt::Horizontal, QStringLiteral("Bairro"));
    modelRuas->setHeaderData(7, Qt::Horizontal, QStringLiteral("CEP"));
    modelRuas->setHeaderData(4, Qt::Horizontal,
                             porBairro ? QStringLiteral("Taxa de\nEntrega") : QStringLiteral("km"));
    QTableView *view = ui->tableView_enderecos;
    view->setModel(modelRuas);
    // Columns are only hidden, not removed: SelLinhaEndereco still reads the keys in 5 and 6 from
    // the model. Column 4 is shown only when gTipoLoja is 0.
    for (int c = 0; c < modelRuas->columnCount(); ++c)
        view->setColumnHidden(c, c == 0 || c == 1 || c == 5 || c == 6 || c == 8 || (c == 4 && gTipoLoja != 0));
    view->setColumnWidth(2, 250);
    view->setColumnWidth(3, 70);
    view->setColumnWidth(7, 50);
    view->setColumnWidth(4, 70);
    view->setWordWrap(true);
    // Created once per view; without the test each refresh would leave one more delegate as a
    // child of the view.
    if (!view->itemDelegateForColumn(4))
        view->setItemDelegateForColumn(4, new NumberFormatDelegate(view));
    view->resizeColumnsToContents();
    ui->label_result->setText(QString::number(modelRuas->rowCount()));
    // valorRua must be set before taxaRuaUnica, which prices it when fees go by distance. With no
    // rows it is 0, but taxaRuaUnica then returns without touching the fee.
    valorRua = modelRuas->rowCount() > 0 ? modelRuas->index(0, 4).data().toDouble() : 0;
    taxaRuaUnica();
    mostrarTaxa();
}

// Takes over one street of the search result: checks that it is served, fills the boxes, sets the
// keys and works out the fee. A row outside the model is ignored, so callers may pass 0 without
// knowing whether the search found something.
void Cliente::SelLinhaEndereco(int linha)
{
    if (modelRuas->rowCount() == 0 || linha < 0 || linha >= modelRuas->rowCount())
        return;
    // Everything is read before a box or a lookup can refill the model.
    const QVariantList r = linhaModelo(modelRuas, linha);
    // Saving asks for a street unless this flag or coord is set.
    novoEndereco = true;
    const bool porBairro = gLojaConfig & LojaConfig::entregaPorBairro;
    QSqlQuery query;
    query.prepare(porBairro ? QStringLiteral("select * from entrega where entrega.bai_nu_sequencial=:bainu"
                                             " and ativo=1 limit 1")
                            : QStringLiteral("select * from entrega_ruas where"
                                             " entrega_ruas.log_nu_sequencial=:bainu and ativo=1 limit 1"));
    // Fees per neighbourhood look up column 5 in entrega; fees per street look up column 6 in
    // entrega_ruas.
    query.bindValue(QStringLiteral(":bainu"), porBairro ? r.value(5).toInt() : r.value(6).toInt());
    // A query that fails counts as not served. Only stores with gTipoLoja 0 turn the address down
    // for it; the others go on.
    const bool atendido = query.exec() && query.next();
    if (!atendido && gTipoLoja == 0) {
        QMessageBox::critical(this, QStringLiteral("Endereço não Atendido"),
                              QStringLiteral("Não fazemos entrega nesse endereço!"));
        return;
    }
    const QString textoRua = r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
    ui->lineEdit_rua->setText(textoRua.trimmed());
    ui->lineEdit_bairro->setText(r.value(3).toString());
    ui->label_cep->setText(r.value(7).toString());
    ui->label_cidade->setText(cidade);
    ui->label_estado->setText(uf);
    ui->lineEdit_bloco->clear();
    ui->lineEdit_numapto->clear();
    cep = r.value(7).toString();
    // With the CEP register and fees per neighbourhood column 6 is the city:
    // the street's key is its CEP, as everywhere else in that register.
    const int chaveRua = (porBairro && usarCepNovo(bancoCep)) ? r.value(7).toInt() : r.value(6).toInt();
    if (r.value(5).toInt() != baiNu && chaveRua != logNu) {
        idEndereco = 0;
        ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    }
    baiNu = r.value(5).toInt();
    // Must be set before the fee below: when the distance is unknown, taxaRuaEscolhida stores the
    // one it finds under logNu.
    logNu = chaveRua;
    // A plain street has no condominium extra. on_tableView_condominio_clicked calls this method
    // and sets its own extra afterwards, so that order must be kept.
    taxaExtraCondo = 0;
    if (porBairro) {
        // A null fee becomes -1, meaning unknown, and must not turn into 0, which would be free
        // delivery.
        taxaEntrega = r.value(4).isNull() ? -1 : r.value(4).toDouble();
    } else {
        const QString kmLinha = r.value(4).toString();
        // A null km is passed as -1, which makes taxaRuaEscolhida ask the map service; a stored km
        // of 0 or more is priced without asking.
        taxaEntrega = taxaRuaEscolhida(r.value(4).isNull() ? -1 : r.value(4).toDouble(), baiNu,
                                       r.value(7).toString(), textoRua);
        if (!r.value(4).isNull() && r.value(4).toDouble() >= 0)
            kmRua = kmLinha;
    }
    mostrarTaxa();
    procuraendereco.clear();
    procurabairro.clear();
}

// Tells whether a saved address is still served, by its neighbourhood key (column 10) or its
// street key (column 11), depending on the fee mode. Stores whose gTipoLoja is not 0 accept every
// address.
bool Cliente::ChecaEndereco(int linha, QSqlQueryModel *model)
{
    if (gTipoLoja != 0)
        return true;
    if (gLojaConfig & LojaConfig::entregaPorBairro)
        return QueryUtility::BairroAtivo(model->index(linha, 10).data().toInt()) != 0;
    return QueryUtility::RuaAtiva(model->index(linha, 11).data().toInt()) != 0;
}

// Loads a saved address into the form. The layout of modelEnderecos differs from that of
// modelRuas: here column 0 is the address id, 10 and 11 are the keys, 19 is the km and 20 the
// coordinates.
void Cliente::SelecionaEndereco(int linha)
{
    if (linha < 0 || linha >= modelEnderecos->rowCount())
        return;
    const QVariantList r = linhaModelo(modelEnderecos, linha);
    // Read before the served check, because an address with coordinates is accepted even when its
    // street or neighbourhood is not served.
    coord = r.value(20).toString().trimmed();
    if (!ChecaEndereco(linha, modelEnderecos) && coord.isEmpty()) {
        LimparEndereco(true);
        QMessageBox::critical(this, QStringLiteral("Endereço não Atendido"),
                              QStringLiteral("Não fazemos entrega nesse Endereço!"));
        return;
    }
    ui->lineEdit_rua->setText(r.value(2).toString());
    ui->lineEdit_numero->setText(r.value(3).toString());
    ui->lineEdit_bloco->setText(r.value(4).toString());
    ui->lineEdit_numapto->setText(r.value(5).toString());
    ui->lineEdit_bairro->setText(r.value(6).toString());
    ui->label_cep->setText(r.value(7).toString());
    ui->label_cidade->setText(r.value(8).toString());
    ui->label_estado->setText(r.value(9).toString());
    cep = r.value(7).toString();
    idEndereco = r.value(0).toInt();
    baiNu = r.value(10).toInt();
    logNu = r.value(11).toInt();
    idRuaCondo = r.value(13).toInt();
    idCondominio = r.value(18).toInt();
    // This address is priced anew: the previous address's fee never stays.
    taxaEntrega = -1;
    // A missing km becomes -1 for unknown, so that it differs from a real distance of 0.
    kmDigitado = r.value(19).isNull() ? -1 : r.value(19).toDouble();
    // Distance pricing needs the map key and fees that do not go by neighbourhood. Otherwise the
    // fee stays -1 here and is left to the street search below.
    if (!chaveDistancia().isEmpty() && !(gLojaConfig & LojaConfig::entregaPorBairro))
        taxaEnderecoSalvo(r.value(19).toString(), r.value(20).toString(), idEndereco);
    rua = r.value(2).toString();
    numero = r.value(3).toString();
    bairro = r.value(6).toString();
    // For a condominium street, column 14 replaces the apartment text written above from column 5,
    // so this block has to come after it.
    if (idRuaCondo != 0) {
        ui->lineEdit_numapto->setText(r.value(14).toString());
        ui->lineEdit_numruacondo->setText(r.value(15).toString());
        ui->lineEdit_numruacondo->setEnabled(true);
    }
    // An empty block means no extra. With a block, a condominium street uses its own extra from
    // column 17, and other addresses the general one: block "B", idRuaCondo 0 and gTaxaExtraCondo
    // 3 give 3.
    if (r.value(4).toString().isEmpty())
        taxaExtraCondo = 0;
    else
        taxaExtraCondo = idRuaCondo != 0 ? r.value(17).toDouble() : gTaxaExtraCondo;
    ui->pushButton_gravar->setText(QStringLiteral("Atualizar"));
    procurabairro.clear();
    procuraendereco.clear();
    // The street of this address is searched now, not at the next tick, so
    // the fee on screen is this address's as soon as it is chosen.
    Task_SearchAddress(&procuraendereco, &procurabairro, &cep);
    mostrarTaxa();
}

// Lays out the condominium table for either register. The extra fee is in column 7 with the new
// CEP register and in column 13 with the old one, so header, delegate and hidden columns all
// depend on the same test.
void Cliente::MostrarRuasCondominio()
{
    const bool novo = usarCepNovo(bancoCep);
    const int colunaValor = novo ? 7 : 13;
    modelRuasCondominio->setHeaderData(2, Qt::Horizontal, QStringLiteral("Rua"));
    modelRuasCondominio->setHeaderData(3, Qt::Horizontal, QStringLiteral("Condomínio"));
    modelRuasCondominio->setHeaderData(colunaValor, Qt::Horizontal, QStringLiteral("Taxa Extra(R$)"));
    QTableView *view = ui->tableView_condominio;
    view->setModel(modelRuasCondominio);
    for (int c = 0; c < modelRuasCondominio->columnCount(); ++c) {
        const bool oculta = novo ? (c == 0 || c == 1 || c == 4 || c == 5 || c == 6)
                                 : (c == 0 || c == 1 || (c >= 4 && c <= 12));
        view->setColumnHidden(c, oculta);
    }
    view->setWordWrap(true);
    if (view->itemDelegateForColumn(colunaValor) == nullptr)
        view->setItemDelegateForColumn(colunaValor, new NumberFormatDelegate(view));
    view->resizeColumnsToContents();
}

// Takes over a condominium street. In the old register the row holds the whole address; in the new
// one it holds the CEP and number, and the street is searched by that CEP and chosen through
// SelLinhaEndereco. The row is copied first because the table is refilled at the end.
void Cliente::on_tableView_condominio_clicked(const QModelIndex &index)
{
    if (modelRuasCondominio->rowCount() == 0 || !index.isValid())
        return;
    const QVariantList r = linhaModelo(modelRuasCondominio, index.row());
    novoEndereco = true;
    idRuaCondo = r.value(0).toInt();
    idCondominio = r.value(1).toInt();
    nomeCondominio = r.value(3).toString();
    if (!usarCepNovo(bancoCep)) {
        ui->lineEdit_rua->setText(r.value(4).toString());
        ui->lineEdit_bairro->setText(r.value(7).toString());
        ui->label_cep->setText(r.value(5).toString());
        ui->label_cidade->setText(r.value(8).toString());
        ui->label_estado->setText(r.value(6).toString());
        ui->lineEdit_numero->setText(r.value(12).toString());
        // The condominium's name goes into the block box and the street's name into the apartment
        // box. A filled block is also what makes SelecionaEndereco charge the extra when the
        // address is loaded again.
        ui->lineEdit_bloco->setText(r.value(3).toString());
        ui->lineEdit_numapto->clear();
        ui->lineEdit_numruacondo->setEnabled(true);
        ui->lineEdit_numruacondo->clear();
        ui->lineEdit_numapto->setText(r.value(2).toString());
        if (baiNu != r.value(10).toInt() && logNu != r.value(9).toInt()) {
            baiNu = r.value(10).toInt();
            logNu = r.value(9).toInt();
            idEndereco = 0;
            ui->pushButton_gravar->setText(QStringLiteral("Novo"));
        }
        taxaExtraCondo = r.value(13).toDouble();
    } else {
        ui->label_cep->setText(r.value(5).toString());
        ui->lineEdit_numero->setText(r.value(6).toString());
        ui->lineEdit_numruacondo->setEnabled(true);
        ui->lineEdit_numruacondo->clear();
        idEndereco = 0;
        ui->pushButton_gravar->setText(QStringLiteral("Novo"));
        // Emptied first, so that row 0 taken below cannot be left over from an earlier search.
        modelRuas->clear();
        if (gLojaConfig & LojaConfig::entregaPorBairro) {
            QSqlQuery query;
            // The order of the selected columns is the one MostrarRuas and SelLinhaEndereco read
            // by number: 4 is the fee, 5 the neighbourhood, 6 the city and 7 the CEP. Add new
            // columns at the end.
            query.prepare(QStringLiteral(
                "select cepbr_endereco.tipo_logradouro, cepbr_endereco.logradouro,"
                " concat(cepbr_endereco.tipo_logradouro,' ',cepbr_endereco.logradouro) as log_nome,"
                " cepbr_bairro.bairro, entrega.valor, cepbr_bairro.id_bairro, cepbr_endereco.id_cidade,"
                " cepbr_endereco.cep from cepbr_endereco left JOIN cepbr_bairro ON"
                " cepbr_endereco.id_bairro=cepbr_bairro.id_bairro left JOIN cepbr_cidade ON"
                " cepbr_endereco.id_cidade=cepbr_cidade.id_cidade left join entrega on"
                " entrega.bai_nu_sequencial=cepbr_endereco.id_bairro WHERE ativo=1 and"
                " cepbr_endereco.cep=:loc_nu group by cepbr_endereco.cep order by log_nome asc,"
                " cepbr_bairro.bairro asc "));
            query.bindValue(QStringLiteral(":loc_nu"), r.value(5).toInt());
            if (!query.exec())
                qCWarning(lcClientes) << "condominio" << query.lastError().text();
            modelRuas->setQuery(query);
        } else {
            // Fees per street: the condominium's served street, in the layout
            // the served check and the distance fee read.
            leruas_ruaV2(QString(), QString(), r.value(5).toString());
        }
        // Comes before the next three lines because it clears the block and apartment boxes and
        // sets the extra to 0. If no street was found it returns at once, and those lines still
        // run.
        SelLinhaEndereco(0);
        ui->lineEdit_bloco->setText(r.value(3).toString());
        ui->lineEdit_numapto->setText(r.value(2).toString());
        taxaExtraCondo = r.value(7).toDouble();
    }
    ui->label_taxaextraentrega->setText(dinheiro(taxaExtraCondo));
    mostrarTaxa();
    QueryUtility::BuscarRuasCondominio(QString(), idCondominio, modelRuasCondominio, bancoCep);
    MostrarRuasCondominio();
}

// Only logs; the choice itself is made in the clicked handler.
void Cliente::on_tableView_condominio_activated(const QModelIndex &index)
{
    qCDebug(lcClientes) << "on_tableView_condominio_activated" << index.row();
}

void Cliente::on_pushButton_endereco_clicked()
{
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    ui->lineEdit_numruacondo->setEnabled(false);
    LimparEndereco(true);
    ui->tableView_endcadast->clearSelection();
    QueryUtility::BuscarRuasCondominio(ui->lineEdit_buscacondo->text(), idCondominio,
                                       modelRuasCondominio, bancoCep);
    MostrarRuasCondominio();
}

// Lets a permitted user correct the km of a street. It acts on logNu, the street last chosen, and
// not on the index it receives. Without a map key, or with nothing typed, nothing changes.
void Cliente::on_tableView_enderecos_doubleClicked(const QModelIndex &)
{
    if (chaveDistancia().isEmpty())
        return;
    if (!verificarPermissao({1, 2}, 0, this))
        return;
    const QString digitado = teclado(kmRua);
    const QString texto = digitado;
    if (texto.isEmpty())
        return;
    if (!updateKm(logNu, texto)) {
        QMessageBox::critical(this, QStringLiteral("Alterar Km"), Conexao::mensagemFalhaGravacao());
        return;
    }
    procuraendereco.clear();
    procurabairro.clear();
}

// Writes the distance to every entrega_ruas row with this key. Text that is not a number is
// refused before the database is touched. True means that the statement ran, even if it matched no
// row.
bool Cliente::updateKm(int logNu, const QString &km)
{
    bool numero = false;
    const double distancia = lerDecimal(km, &numero);
    if (!numero) {
        qCWarning(lcClientes) << "updateKm: distância inválida";
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega_ruas set valor=:km where log_nu_sequencial=:lognu"));
    query.bindValue(QStringLiteral(":km"), distancia);
    query.bindValue(QStringLiteral(":lognu"), logNu);
    if (!query.exec()) {
        qCWarning(lcClientes) << "updateKm" << query.lastError().text();
        return false;
    }
    return true;
}

// Copies the customer at linhaCliente from the list to the members and boxes. The phone members
// keep the stored text, while the boxes show it formatted.
void Cliente::AtualizaDados()
{
    const QVariantList r = linhaModelo(modelClientes, linhaCliente);
    nome = r.value(1).toString();
    ui->lineEdit_nome->setText(nome);
    fone = r.value(2).toString();
    celular = r.value(3).toString();
    ui->lineEdit_fone->setText(formatarTelefone(fone));
    ui->lineEdit_celular->setText(formatarTelefone(celular));
    ui->lineEdit_email->setText(r.value(4).toString());
    ui->lineEdit_obs->setText(r.value(5).toString());
    rg = r.value(6).toString().trimmed();
    ui->lineEdit_rg->setText(rg);
    cpf = r.value(7).toString().trimmed();
    ui->pushButton_cpf->setText(cpf);
    // Kept apart from cpf, which the user can change, so that saving looks for a duplicate only
    // when the two differ.
    cpfCadastrado = cpf;
    nasc = r.value(8).toInt();
    mostrarAniversario();
}

void Cliente::on_tableView_endcadast_doubleClicked(const QModelIndex &index)
{
    // The click has chosen this address; the double click takes it for the order.
    if (index.isValid())
        on_pushButton_fechar_2_clicked();
}
