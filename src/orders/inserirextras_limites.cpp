/*
 * Keeps the totals, the group limits and the stock badge of the add-ons dialog.
 * CalculaTotalSelecao() walks the groups and the item table to refresh the minimoPendente and
 * excedidos sets, the labels and the total. Before an add-on enters the table, a double click
 * checks both its group's maximum and its stock.
 */
#include "orders/inserirextras.h"
#include "ui_inserirextras.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "data/configtags.h"
#include "orders/inserirextras_selos.h"
#include "orders/tabelaitem.h"

#include <QMessageBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableWidget>

// Limits are kept per option group of the item (keyed by id_menu), over the
// groups of every chosen entry, so that a flavour's obligatory group counts
// whichever entry was chosen last.
QString InserirExtras::GrupoForaDosLimites(QSqlQueryModel *, QTableWidget *tabela) const
{
    // The limits scale with the quantity of the first row. If that cell is missing the quantity is
    // 0, and a group with units chosen counts as outside.
    const QTableWidgetItem *primeira = tabela->item(0, ColunaItem::quantidade);
    const int quantidade = primeira ? int(primeira->text().toDouble()) : 0;
    for (const GrupoOpcoes &grupo : grupos) {
        const double unidades = unidadesGrupo(grupo.idMenu);
        // A group of minimum 1 and maximum 2 on an item of quantity 3 accepts 3 to 6 units. The
        // first group outside its range gives the returned name.
        if (unidades < double(grupo.minimo) * quantidade
            || unidades > double(grupo.maximo) * quantidade)
            return grupo.nome;
    }
    return QString();
}

void InserirExtras::CalculaTotalSelecao()
{
    QTableWidget *tabela = ui->tableWidget_item;
    const int quantidade = quantidadeItem();
    const int idMenuNaTela = ui->comboBox_extras->currentData().toInt();

    // Each group is either inserted or removed, so a group brought back within its limits loses
    // its mark.
    for (const GrupoOpcoes &grupo : grupos) {
        const double unidades = unidadesGrupo(grupo.idMenu);
        // Compares with the minimum for a single item. The minimum times the quantity is tested by
        // GrupoForaDosLimites().
        if (grupo.minimo != 0 && unidades < grupo.minimo)
            minimoPendente.insert(grupo.idMenu);
        else
            minimoPendente.remove(grupo.idMenu);
        if (unidades > double(quantidade) * grupo.opcoes)
            excedidos.insert(grupo.idMenu);
        else
            excedidos.remove(grupo.idMenu);
    }

    selecionados = 0;
    double valorSabor = 0;
    int sabores = 0;
    double adicionais = 0;
    const bool media = (gLojaConfig & LojaConfig::saborMedia) != 0;
    for (int linha = 0; linha < tabela->rowCount(); ++linha) {
        const QTableWidgetItem *celulaPreco = tabela->item(linha, ColunaItem::precoUnitario);
        const double unitario = celulaPreco ? celulaPreco->text().toDouble() : 0;
        if (linhaPrincipal(linha)) {
            // With averaging, flavours at 40 and 50 sum to 90 over 2, so each item costs 45.
            // Without it the dearest one counts alone, 50 over 1. For quantity 2 the totals are 90
            // and 100.
            if (media) {
                valorSabor += unitario;
                ++sabores;
            } else if (unitario > valorSabor) {
                valorSabor = unitario;
                sabores = 1;
            }
            continue;
        }
        const QTableWidgetItem *menu = tabela->item(linha, ColunaItem::idMenu);
        // The counter on screen covers only the group now shown in the combo, while the price
        // below takes in every add-on.
        if (menu && menu->text().toInt() == idMenuNaTela)
            selecionados += int(quantidadeLinha(linha));
        adicionais += unitario * quantidadeLinha(linha);
    }
    // sabores stays 0 when no main row contributed a price, and the test avoids dividing by it.
    const double parteSabores = sabores > 0 ? valorSabor / sabores * quantidade : 0;
    ui->label_total->setText(dinheiro(parteSabores + adicionais));
    ui->label_selecao->setText(QString::number(selecionados));

    QString excedido;
    for (const GrupoOpcoes &grupo : grupos) {
        if (excedidos.contains(grupo.idMenu)) {
            excedido = QStringLiteral("Máximo de %1 excedido\nFavor Corrigir!!!").arg(grupo.nome);
            break;
        }
    }
    ui->label_msg_maxsel->setText(excedido);

    const QString fora = GrupoForaDosLimites(modelGrupos, tabela);
    ui->label_msg_minsel->setText(fora);
    ui->label_msg_minsel->setStyleSheet(fora.isEmpty()
                                            ? QStringLiteral("QLabel{ background-color: transparent }")
                                            : QStringLiteral("QLabel{ background-color: yellow }"));
}

// Sets the badge and extraDisponivel for one add-on. With minimum 5 and optimum 10, a stock of 12
// is green, 5 to below 10 is yellow but can still be added, and 4 is red and blocked. When column
// 20 is 0 the levels are ignored.
bool InserirExtras::avaliarDisponibilidade(int linha)
{
    const QSqlRecord r = modelExtras->record(linha);
    const double quant = r.value(17).toDouble();
    const double minimo = r.value(18).toDouble();
    const double otima = r.value(19).toDouble();
    const QString nome = r.value(2).toString();
    extraDisponivel = true;
    if (r.value(20).toInt() != 0) {
        if (quant >= otima) {
            ui->label_adcdisp->setText(QStringLiteral("%1 DISPONÍVEL").arg(nome));
            ui->label_adcdisp->setStyleSheet(QLatin1String(SeloExtras::verde));
        } else if (quant < minimo) {
            extraDisponivel = false;
            ui->label_adcdisp->setText(QStringLiteral("%1 INDISPONÍVEL").arg(nome));
            ui->label_adcdisp->setStyleSheet(QLatin1String(SeloExtras::vermelho));
        } else {
            ui->label_adcdisp->setText(QStringLiteral("%1 DISPONÍVEL").arg(nome));
            ui->label_adcdisp->setStyleSheet(QLatin1String(SeloExtras::brancoNoAmarelo));
        }
    } else {
        ui->label_adcdisp->setText(QStringLiteral("%1 DISPONÍVEL").arg(nome));
        ui->label_adcdisp->setStyleSheet(QLatin1String(SeloExtras::verde));
    }
    return extraDisponivel;
}

void InserirExtras::on_tableView_itensextras_clicked(const QModelIndex &index)
{
    avaliarDisponibilidade(index.row());
}

void InserirExtras::on_tableView_itensextras_doubleClicked(const QModelIndex &index)
{
    // The add-on double-clicked is judged by its own row, whatever was clicked before.
    const bool disponivel = avaliarDisponibilidade(index.row());
    const int idMenu = modelExtras->index(index.row(), 6).data().toInt();
    const double unidades = unidadesGrupo(idMenu);
    // Uses >= because one more unit is about to go in: for quantity 2 and 3 options, 5 units still
    // pass and 6 are refused.
    if (unidades >= double(quantidadeItem()) * *opcoes) {
        QMessageBox::information(this, QStringLiteral("Inserir Extra"),
                                 QStringLiteral("Você já inseriu o máximo permitido!"));
        return;
    }
    if (!disponivel) {
        QMessageBox::information(this, QStringLiteral("Inserir Extra"),
                                 QStringLiteral("Extra Indisponível!"));
        return;
    }
    AddItemTableWidget({modelExtras->index(index.row(), 0).data().toInt()}, modelExtras,
                       ui->tableWidget_item);
}
