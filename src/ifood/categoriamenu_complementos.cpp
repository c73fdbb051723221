/*
 * Shows the complement groups of the selected SKU with their options, and sends changes to them
 * over the POS API. lerComplementos fetches the groups into docComplementos and its table; a click
 * on a group takes the options out of that same document, fills the edit fields and sets
 * complementoSelecionado. That flag decides whether the button changes the clicked group or
 * creates a new one and links it to the SKU. Double clicks open IfoodEditItem, to add an option to
 * a group or to edit one, and the groups are read again afterwards.
 */
#include "ifood/categoriamenu.h"
#include "ui_categoriamenu.h"

#include "core/globais.h"
#include "core/qjsontablemodel.h"
#include "data/queryutility_cardapio.h"
#include "ifood/catalogo.h"
#include "ifood/ifoodedititem.h"
#include "ifood/registro.h"

#include <QJsonObject>
#include <QSortFilterProxyModel>

// The request depends on idSku and on gIfoodToken as they stand: the token is not renewed here.
// docComplementos must be replaced together with the table, because a click on a group looks its
// options up in the document by the id the table shows.
void CategoriaMenu::lerComplementos()
{
    docComplementos = iFood_getOptionGroups(gIfoodMerchantId, idSku, gIfoodToken);
    modeloComplementos->loadDocument(docComplementos);
}

void CategoriaMenu::on_tableView_adicionais_clicked(const QModelIndex &index)
{
    // The view's own row is kept, before the filter's mapping, because it is used later to select
    // the group again in the view. The cells are read with the source row r: with a sorted view,
    // row 0 on screen may be row 4 of the model.
    linhaComplemento = index.row();
    const int r = filtroComplementos->mapToSource(index).row();
    ui->pushButton_Complemento->setText(QStringLiteral("Alterar"));
    complementoSelecionado = true;
    // The change addresses the group by its code.
    ui->lineEdit_complementoID->setEnabled(false);

    const QString id = celula(modeloComplementos, r, 5);
    bool achado = false;
    // The group is looked up by id, not by position. textoJson gives the JSON value the same text
    // form as the cell, so an id that came as a number still compares equal.
    for (const QJsonValue &grupo : docComplementos.array()) {
        if (textoJson(grupo.toObject().value(QLatin1String("id"))) == id) {
            opcoes = grupo.toObject().value(QLatin1String("options")).toArray();
            achado = true;
            break;
        }
    }
    if (!achado)
        return;
    modeloOpcoes->loadArray(linhasComPreco(opcoes));

    codigoComplemento = celula(modeloComplementos, r, 1);
    ui->lineEdit_complementoOrdem->setText(celula(modeloComplementos, r, 0));
    ui->lineEdit_complementoID->setText(codigoComplemento);
    ui->lineEdit_complementoNome->setText(celula(modeloComplementos, r, 2));
    ui->lineEdit_complementoMin->setText(celula(modeloComplementos, r, 3));
    ui->lineEdit_complementoMax->setText(celula(modeloComplementos, r, 4));
    ui->label_idAdicional->setText(codigoComplemento);
    ui->label_nomeAdicional->setText(celula(modeloComplementos, r, 2));
}

void CategoriaMenu::on_tableView_listaAdicionais_clicked(const QModelIndex &)
{
    // Nothing: an option is changed on a double click.
}

// Puts the form back into creation mode. The code can be typed again, and with
// complementoSelecionado false the button's next click creates a group instead of changing one.
void CategoriaMenu::on_pushButton_limparComplemento_clicked()
{
    ui->lineEdit_complementoOrdem->clear();
    ui->lineEdit_complementoID->clear();
    ui->lineEdit_complementoMin->clear();
    ui->lineEdit_complementoMax->clear();
    ui->lineEdit_complementoNome->clear();
    ui->lineEdit_complementoID->setEnabled(true);
    ui->pushButton_Complemento->setText(QStringLiteral("Novo"));
    complementoSelecionado = false;
}

// Locked fields still count: the save reads their texts whether they are enabled or not, so a mode
// fixes the quantities by the texts it sets here.
void CategoriaMenu::modoQuantidade(bool livre, const QString &minimo, const QString &maximo)
{
    ui->lineEdit_complementoMin->setEnabled(livre);
    ui->lineEdit_complementoMax->setEnabled(livre);
    ui->lineEdit_complementoMin->setText(minimo);
    ui->lineEdit_complementoMax->setText(maximo);
}

// The only mode of the three that leaves the quantities editable; 0 and 1 are just the starting
// texts.
void CategoriaMenu::on_radioButton_defQtd_clicked()
{
    modoQuantidade(true, QStringLiteral("0"), QStringLiteral("1"));
}

void CategoriaMenu::on_radioButton_min_clicked()
{
    modoQuantidade(false, QStringLiteral("0"), QStringLiteral("1"));
}

void CategoriaMenu::on_radioButton_max_clicked()
{
    modoQuantidade(false, QStringLiteral("1"), QStringLiteral("0"));
}

void CategoriaMenu::on_pushButton_Complemento_clicked()
{
    // A group is created for a SKU, so codigoItem has to be known before anything is sent. The
    // checks run in order and stop at the first that fails, leaving the fields as typed.
    if (codigoItem.isEmpty()) {
        informar("Novo Complemento", "Item não selecionado!");
        return;
    }
    const QString codigo = ui->lineEdit_complementoID->text();
    // A code the store's catalogue already uses is refused, for a change as well as for a
    // creation.
    if (codigo.isEmpty() || QueryUtility::ExisteCodigoPreco(codigo)) {
        informar("novo Complemento", "Cod. PDV inválido!");
        return;
    }
    if (ui->lineEdit_complementoNome->text().isEmpty()) {
        informar("novo Complemento", "Nome em branco!");
        return;
    }
    // Texts that are no whole number travel as 0.
    QJsonObject corpo{{QStringLiteral("merchantId"), gIfoodMerchantId},
                      {QStringLiteral("name"), ui->lineEdit_complementoNome->text()},
                      {QStringLiteral("sequence"), ui->lineEdit_complementoOrdem->text().toInt()},
                      {QStringLiteral("minQuantity"), ui->lineEdit_complementoMin->text().toInt()},
                      {QStringLiteral("maxQuantity"), ui->lineEdit_complementoMax->text().toInt()}};
    const bool alteracao = complementoSelecionado;
    // Renewed before either request, since both branches below send with gIfoodToken.
    passoToken();
    // Off the iFood station nothing goes out: the user is told, and the fields stay.
    if (gIfoodToken.isEmpty()) {
        if (alteracao)
            informar("Editar Complemento", "Erro ao editar complemento!");
        else
            informar("Novo Complemento", "Erro ao criar novo grupo de complementos!");
        return;
    }

    if (alteracao) {
        // The code travels beside the body, which carries no externalCode for a change. The code
        // field was locked by the click on the group, so it still names that group.
        if (!iFood_putOptionGroup(codigo, QJsonDocument(corpo), gIfoodToken)) {
            informar("Editar Complemento", "Erro ao editar complemento!");
            return;
        }
        // Read again before the form is cleared, so the table shows what iFood now holds. A
        // refused change returns earlier and keeps the typed values for another try.
        lerComplementos();
        on_pushButton_limparComplemento_clicked();
        return;
    }

    corpo.insert(QStringLiteral("externalCode"), codigo);
    if (!iFood_postOptionGroup(QJsonDocument(corpo), gIfoodToken))
        informar("Novo Complemento", "Erro ao criar novo grupo de complementos!");
    // Sent also after a refused creation: the group may be on iFood already.
    const QJsonObject vinculo{{QStringLiteral("merchantId"), gIfoodMerchantId},
                              {QStringLiteral("maxQuantity"), 1},
                              {QStringLiteral("minQuantity"), 1},
                              {QStringLiteral("externalCode"), codigo},
                              {QStringLiteral("order"), 0}};
    // The link has its own quantities, 1 and 1, apart from those typed for the group, which went
    // in the creation's body. It uses the local copy of the code, so clearing the form afterwards
    // does not affect it.
    if (!iFood_linkOptionGroupSku(codigoItem, QJsonDocument(vinculo), gIfoodToken))
        informar("Novo Complemento", "Erro ao associar complemento ao item!");
    on_pushButton_limparComplemento_clicked();
    ui->tabWidget->setCurrentWidget(ui->tabCategorias);
    lerCategorias();
}

void CategoriaMenu::on_tableView_adicionais_doubleClicked(const QModelIndex &index)
{
    const int r = filtroComplementos->mapToSource(index).row();
    const QString grupo = celula(modeloComplementos, r, 1);
    const QString nome = celula(modeloComplementos, r, 2);
    IfoodEditItem editor(this);
    editor.setDados(codigoCategoria, nome);
    editor.exec();
    // An empty id means that the dialog gave no option to link; nothing is sent and the tables
    // stay as they are.
    if (editor.getId().isEmpty())
        return;
    const QJsonDocument vinculo(QJsonObject{{QStringLiteral("externalCode"), editor.getId()},
                                            {QStringLiteral("merchantId"), gIfoodMerchantId},
                                            {QStringLiteral("order"), editor.getOrdem()}});
    if (!iFood_linkSkuOptionGroup(grupo, vinculo, gIfoodToken))
        qCWarning(lcIfood) << "cardápio iFood: vínculo da opção ao grupo não enviado";
    lerComplementos();
    // The same group again, with its options as the new reply lists them.
    const QModelIndex linha = filtroComplementos->index(linhaComplemento, 0);
    // The proxy gives an invalid index for a row it does not have: with linhaComplemento 3 and
    // only three groups left (rows 0 to 2), nothing is selected.
    if (!linha.isValid())
        return;
    ui->tableView_adicionais->selectRow(linhaComplemento);
    // selectRow does not emit clicked, so the handler is called directly to reload the options and
    // the edit fields.
    on_tableView_adicionais_clicked(linha);
}

void CategoriaMenu::on_tableView_listaAdicionais_doubleClicked(const QModelIndex &index)
{
    const int r = filtroOpcoes->mapToSource(index).row();
    IfoodEditItem editor(this);
    // opcoes is the array the options table was loaded from by the click on the group, so the id
    // in column 5 can be found in it. This comes before MostrarItem, which is handed
    // itemSelecionado and precoSelecionado.
    selecionarItem(celula(modeloOpcoes, r, 5), opcoes);
    editor.MostrarItem(celula(modeloOpcoes, r, 1), celula(modeloOpcoes, r, 2), celula(modeloOpcoes, r, 3),
                       celula(modeloOpcoes, r, 0), itemSelecionado, precoSelecionado, horarios,
                       codigoComplemento);
    editor.exec();
    // Only the groups are fetched again here, whatever was done in the dialog; opcoes and its
    // table are filled by a click on a group.
    lerComplementos();
}
