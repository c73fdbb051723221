/*
 * Edits one menu item and sends it to iFood, either as a new SKU or as a change to an existing
 * one. The fields are filled from the local menu through the two combos, or by MostrarItem() from
 * the item's JSON values, which also switches to change mode. A press of the send button goes to
 * enviar(), which takes the document from documentoSku(), renews the token, adds the code and
 * picks the call. After a creation, idEnviado and ordemEnviada hold what the opener needs for the
 * link.
 */
#include "ifood/ifoodedititem.h"
#include "ui_ifoodedititem.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/xmljson.h"
#include "data/queryutility_cardapio.h"
#include "ifood/catalogo.h"
#include "ifood/registro.h"
#include "ifood/token.h"
#include "widgets/escolhaarquivo.h"

#include <QDir>
#include <QJsonDocument>
#include <QMessageBox>
#include <QSqlQueryModel>

namespace {

// Domingo to Sábado, as the boxes are listed.
const char *const kDias[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY",
                             "THURSDAY", "FRIDAY", "SATURDAY"};

} // namespace

IfoodEditItem::IfoodEditItem(QWidget *parent) : QDialog(parent), ui(new Ui::IfoodEditItem)
{
    ui->setupUi(this);
    menusLocais = new QSqlQueryModel(this);
    itensLocais = new QSqlQueryModel(this);
    QueryUtility::LerTodosMenus(menusLocais);
    ui->comboBox_itemMenu->setModel(menusLocais);
    ui->comboBox_filtroItem->setModel(itensLocais);
    ui->lineEdit_precoOriginal_2->setEnabled(false);
    ui->lineEdit_id_2->setEnabled(false);
    ui->comboBox_disponivel_2->addItem(QStringLiteral("Disponível"), QStringLiteral("AVAILABLE"));
    ui->comboBox_disponivel_2->addItem(QStringLiteral("Indisponível"), QStringLiteral("UNAVAILABLE"));
    ui->comboBox_disponivel_2->setCurrentIndex(0);
    ui->comboBox_itemMenu->setCurrentIndex(menusLocais->rowCount() > 0 ? 0 : -1);
    // setCurrentIndex() does not emit activated(), so the item list is loaded by hand. With no
    // menu the cell is invalid and the menu id read is 0.
    on_comboBox_itemMenu_activated(0);
}

IfoodEditItem::~IfoodEditItem()
{
    delete ui;
}

// Same order as kDias, Sunday first: box d stands for kDias[d] both when a schedule is shown and
// when it is sent, so the two lists change together.
QList<QCheckBox *> IfoodEditItem::caixasDias() const
{
    return {ui->checkBox_dom_2, ui->checkBox_seg_2, ui->checkBox_ter_2, ui->checkBox_qua_2,
            ui->checkBox_qui_2, ui->checkBox_sex_2, ui->checkBox_sab_2};
}

void IfoodEditItem::setDados(const QString &codigo, const QString &nome)
{
    cabecalhoCodigo = codigo;
    cabecalhoNome = nome;
    ui->label_nomeItem->setText(QStringLiteral("%1 %2").arg(codigo, nome));
}

// alterando makes enviar() edit instead of create, and a non-empty grupo sends the change as a
// complement. The local combos are locked, since choosing another item there would overwrite the
// code being changed.
void IfoodEditItem::MostrarItem(const QString &codigo, const QString &nome, const QString &descricao,
                                const QString &ordem, const QJsonValue &sku, const QJsonValue &preco,
                                const QJsonArray &horarios, const QString &grupo)
{
    ui->pushButton_item->setText(QStringLiteral("ALTERAR"));
    alterando = true;
    codigoGrupo = grupo;
    ui->lineEdit_nomeItem_2->setText(nome);
    ui->lineEdit_descricaoItem_2->setText(descricao);
    ui->lineEdit_id_2->setText(codigo);
    ui->lineEdit_ordem_2->setText(ordem);
    ui->comboBox_filtroItem->setEnabled(false);
    ui->comboBox_itemMenu->setEnabled(false);
    ui->label_nomeItem->setText(QStringLiteral("%1 %2").arg(codigo, nome));

    // Letter case counts: anything else leaves the combo without an entry.
    ui->comboBox_disponivel_2->setCurrentIndex(ui->comboBox_disponivel_2->findData(
        lerJsonTexto(QStringLiteral("availability"), sku), Qt::UserRole,
        Qt::MatchExactly | Qt::MatchCaseSensitive));

    const QJsonObject objPreco = preco.toObject();
    ui->lineEdit_precoPreco_2->setText(dinheiro(objPreco.value(QLatin1String("value")).toDouble(0)));
    if (lerJsonBool(QStringLiteral("promotional"), preco)) {
        ui->lineEdit_precoOriginal_2->setText(
            dinheiro(objPreco.value(QLatin1String("originalValue")).toDouble(0)));
        // setChecked() does not emit clicked(), so on_checkBox_promocaoPreco_2_clicked() does not
        // move the two prices just filled in.
        ui->checkBox_promocaoPreco_2->setChecked(true);
    }

    const QList<QCheckBox *> caixas = caixasDias();
    // No schedule means every day, so the boxes start checked for an empty list and clear
    // otherwise. With MONDAY and FRIDAY in the list, boxes 1 and 5 end checked; a name not in
    // kDias checks none.
    for (int d = 0; d < caixas.size(); ++d)
        caixas.at(d)->setChecked(horarios.isEmpty());
    for (const QJsonValue &h : horarios) {
        const QString dia = lerJsonTexto(QStringLiteral("dayOfWeek"), h);
        for (int d = 0; d < caixas.size(); ++d) {
            if (dia == QLatin1String(kDias[d]))
                caixas.at(d)->setChecked(true);
        }
    }
}

void IfoodEditItem::on_comboBox_itemMenu_activated(int indice)
{
    const int idMenu = menusLocais->index(indice, 1).data().toInt();
    QueryUtility::LerItensMenu(idMenu, itensLocais);
    // Selecting by code does not run on_comboBox_filtroItem_activated(), so the fields keep their
    // text until the user picks an item.
    ui->comboBox_filtroItem->setCurrentIndex(itensLocais->rowCount() > 0 ? 0 : -1);
}

// Cells are taken by position in the result of LerItensMenu(), columns 0, 1, 2 and 4, so that
// query's column order matters here.
void IfoodEditItem::on_comboBox_filtroItem_activated(int indice)
{
    ui->lineEdit_nomeItem_2->setText(itensLocais->index(indice, 0).data().toString());
    ui->lineEdit_descricaoItem_2->setText(itensLocais->index(indice, 1).data().toString());
    ui->lineEdit_id_2->setText(itensLocais->index(indice, 2).data().toString());
    ui->lineEdit_precoPreco_2->setText(dinheiro(itensLocais->index(indice, 4).data().toDouble()));
    for (QCheckBox *caixa : caixasDias())
        caixa->setChecked(true);
}

// Marking moves the price to the original one and leaves the price blank for the promotional
// amount: 20,00 becomes original 20,00 and an empty price. Unmarking moves the original back and
// drops the promotional amount.
void IfoodEditItem::on_checkBox_promocaoPreco_2_clicked(bool marcado)
{
    if (marcado) {
        ui->lineEdit_precoOriginal_2->setText(ui->lineEdit_precoPreco_2->text());
        ui->lineEdit_precoPreco_2->clear();
    } else {
        ui->lineEdit_precoPreco_2->setText(ui->lineEdit_precoOriginal_2->text());
        ui->lineEdit_precoOriginal_2->clear();
    }
}

void IfoodEditItem::on_pushButton_foto_clicked()
{
    arquivoFoto = escolherArquivoAbrir(this, QStringLiteral("Abrir Jpeg file"), QDir::currentPath(),
                                       QStringLiteral("JPG (*.jpg)"));
}

void IfoodEditItem::on_pushButton_limparItem_clicked()
{
    ui->lineEdit_id_2->clear();
    ui->lineEdit_ordem_2->clear();
    ui->lineEdit_nomeItem_2->clear();
    ui->lineEdit_descricaoItem_2->clear();
    ui->lineEdit_precoPreco_2->clear();
    ui->checkBox_promocaoPreco_2->setChecked(false);
    ui->pushButton_item->setText(QStringLiteral("Novo"));
}

QJsonObject IfoodEditItem::documentoSku() const
{
    QJsonObject sku;
    sku.insert(QStringLiteral("merchantId"), gIfoodMerchantId);
    const QComboBox *disponivel = ui->comboBox_disponivel_2;
    // MostrarItem() leaves no entry selected for an availability it does not find; null is sent
    // then instead of an empty text.
    sku.insert(QStringLiteral("availability"),
               disponivel->currentIndex() < 0 ? QJsonValue(QJsonValue::Null)
                                              : QJsonValue(disponivel->currentData().toString()));
    sku.insert(QStringLiteral("name"), ui->lineEdit_nomeItem_2->text());
    sku.insert(QStringLiteral("description"), ui->lineEdit_descricaoItem_2->text());
    QJsonArray dias;
    const QList<QCheckBox *> caixas = caixasDias();
    for (int d = 0; d < caixas.size(); ++d) {
        if (caixas.at(d)->isChecked())
            dias << QJsonObject{{QStringLiteral("dayOfWeek"), QLatin1String(kDias[d])}};
    }
    sku.insert(QStringLiteral("schedules"), dias);
    sku.insert(QStringLiteral("order"), ui->lineEdit_ordem_2->text());
    QJsonObject preco{{QStringLiteral("promotional"), ui->checkBox_promocaoPreco_2->isChecked()}};
    // The original price goes out only with a promotion. Order and prices are sent as the text of
    // their fields, not as numbers.
    if (ui->checkBox_promocaoPreco_2->isChecked())
        preco.insert(QStringLiteral("originalValue"), ui->lineEdit_precoOriginal_2->text());
    preco.insert(QStringLiteral("value"), ui->lineEdit_precoPreco_2->text());
    sku.insert(QStringLiteral("price"), preco);
    return sku;
}

void IfoodEditItem::on_pushButton_item_clicked()
{
    const QString codigo = ui->lineEdit_id_2->text();
    if (codigo.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Editar item"), QStringLiteral("ID Vazio!!!"));
        return;
    }
    // One press, one request: the reply is awaited with events running.
    ui->pushButton_item->setEnabled(false);
    enviar(codigo);
    ui->pushButton_item->setEnabled(true);
    // Closes whatever the outcome, so an accepted dialog does not mean that iFood took the item.
    accept();
}

void IfoodEditItem::enviar(const QString &codigo)
{
    QJsonObject sku = documentoSku();
    const QString ordem = ui->lineEdit_ordem_2->text();
    gIfoodToken = iFood_Token2(gIfoodToken);
    sku.insert(QStringLiteral("externalCode"), codigo);
    // Built after externalCode is in: the document holds its own copy, and a later insert in sku
    // would not reach it.
    const QJsonDocument documento(sku);
    // Without a token nothing goes out: say so, and hand back no code, so the
    // opener links nothing.
    const bool semToken = gIfoodToken.isEmpty();
    if (!alterando) {
        // The iFood call returns true on failure. Without a token the || skips it, and the same
        // message is shown.
        if (semToken || iFood_postItem(documento, gIfoodToken))
            QMessageBox::critical(this, QStringLiteral("Editar item"),
                                  QStringLiteral("Erro no iFood para criação do item"));
        if (semToken) {
            qCWarning(lcIfood) << "item iFood: sem token, nada enviado";
            return;
        }
        // Also after a refusal: the SKU may already be on iFood, and the
        // opener's link is what attaches it.
        idEnviado = codigo;
        ordemEnviada = ordem;
        return;
    }
    // codigoGrupo comes from MostrarItem(): empty edits an item, filled edits a complement.
    // idEnviado is not set on this path.
    const bool falhou =
        semToken
        || (codigoGrupo.isEmpty()
                ? iFood_editItem(codigo, documento, gIfoodToken, arquivoFoto, codigoGrupo)
                : iFood_editComplement(codigo, documento, gIfoodToken, arquivoFoto, codigoGrupo));
    if (falhou)
        QMessageBox::critical(this, QStringLiteral("Editar item"),
                              QStringLiteral("Erro no iFood para edição do item"));
}
