// SAT settings screen, "Itens" tab: the fiscal classification (sat_item) of
// each price of the catalogue.

#include "fiscal/satconfig.h"
#include "ui_satconfig.h"

#include "core/dinheiro.h"
#include "data/conexao.h"
#include "data/queryutility_sat.h"
#include "fiscal/registro.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQueryModel>

namespace {

// Columns of the item list (QueryUtility::LerSatItens).
enum Coluna {
    // The numbers are positions in the query's result and must change with it. Nome to Cfop must
    // stay contiguous, because AtualizarTela() titles and shows them as a range; 3 and 4, category
    // and size, have no name here.
    IdSatItem = 0, IdPreco = 1, Nome = 2, Cean = 5, Ncm = 6, Cfop = 7, Vitem12741 = 8,
    Origem = 9, CstIcms = 10, PercIcms = 11, Csosn = 12, CstPis = 13, PercPis = 14,
    ValiqPis = 15, CstCofins = 16, PercCofins = 17, ValiqCofins = 18, TribFed = 19,
    TribEst = 20, TribMun = 21,
};

int codigo(QComboBox *combo)
{
    // With no entry selected currentData() is invalid and this gives 0.
    return combo->currentData().toInt();
}

// Value and rate fields by the PIS or COFINS code.
void regraContribuicao(int cst, QLineEdit *valor, QLineEdit *percentual)
{
    // The code decides which field accepts typing: a percentage, a value, neither or both.
    // Disabling leaves the text in place, and on_pushButton_gravar_clicked() reads both fields
    // either way.
    switch (cst) {
    case 1: case 2: case 5:
        valor->setEnabled(false);
        percentual->setEnabled(true);
        break;
    case 3:
        valor->setEnabled(true);
        percentual->setEnabled(false);
        break;
    case 4: case 6: case 7: case 8: case 9: case 49:
        valor->setEnabled(false);
        percentual->setEnabled(false);
        break;
    // Codes outside the groups above, 0 included, leave both fields open.
    default:
        valor->setEnabled(true);
        percentual->setEnabled(true);
    }
}

} // namespace

// Refills modeloItens in place with the type and text filters of the screen. Row numbers taken
// before the call belong to the earlier list.
void SatConfig::lerItens()
{
    QueryUtility::LerSatItens(sessao, modeloItens,
                              ui->comboBox_filtrartipo->currentData().toString(),
                              ui->lineEdit_filtroProdutos->text());
}

// Reads the list and sets up the table again from the start; it runs after each save, copy or
// deletion, so every step has to bear repetition.
void SatConfig::AtualizarTela()
{
    lerItens();
    const QStringList titulos{QStringLiteral("Item"), QStringLiteral("Categoria"),
                              QStringLiteral("Tamanho"), QStringLiteral("CEAN"),
                              QStringLiteral("NCM"), QStringLiteral("CFOP")};
    // Works only after lerItens(), since the model refuses a title for a column it does not have
    // yet. i = 0 titles column 2 "Item" and i = 5 titles column 7 "CFOP".
    for (int i = 0; i < titulos.size(); ++i)
        modeloItens->setHeaderData(Nome + i, Qt::Horizontal, titulos.at(i));
    filtroItens->setDynamicSortFilter(true);
    filtroItens->setSourceModel(modeloItens);
    QTableView *tabela = ui->tableView;
    tabela->setModel(filtroItens);
    tabela->setSortingEnabled(true);
    tabela->setColumnWidth(Nome, 200);
    for (int c = 3; c <= Ncm; ++c)
        tabela->setColumnWidth(c, 150);
    tabela->setColumnWidth(Cfop, 30);
    tabela->resizeColumnsToContents();
    tabela->setWordWrap(true);
    // Only columns 2 to 7 are shown. The ids and tax columns stay in the model, where the other
    // methods read them by their Coluna number.
    for (int c = 0; c < modeloItens->columnCount(); ++c)
        tabela->setColumnHidden(c, c < Nome || c > Cfop);
    // The delegate is created once; without the test each refresh would add another one, owned by
    // the table until it is destroyed.
    if (!tabela->itemDelegate() || !qobject_cast<NCMSatDelegate *>(tabela->itemDelegate()))
        tabela->setItemDelegate(new NCMSatDelegate(tabela));
}

void SatConfig::on_comboBox_filtrartipo_activated(int)
{
    lerItens();
    LimparTela();
    // The row number was counted in the list before the filter changed and could now name another
    // item.
    linhaEditada = -1;
}

void SatConfig::on_pushButton_filtrar_clicked()
{
    AtualizarTela();
}

// Puts the combo boxes on entry 0, which on_pushButton_gravar_clicked() takes as "nothing chosen".
// linhaEditada is left alone, so callers that end an edit set it to -1 themselves.
void SatConfig::LimparTela()
{
    ui->label_produto->setText(QStringLiteral("Produto"));
    for (QLineEdit *campo : {ui->lineEdit_cean, ui->lineEdit_ncm, ui->lineEdit_cfop,
                             ui->lineEdit_picms, ui->lineEdit_aliqpercpis, ui->lineEdit_aliqvalpis,
                             ui->lineEdit_aliqperccofins, ui->lineEdit_aliqvalcofins})
        campo->clear();
    for (QComboBox *combo : {ui->comboBox_icms, ui->comboBox_csosn, ui->comboBox_origem,
                             ui->comboBox_piscst, ui->comboBox_cstcofins})
        combo->setCurrentIndex(0);
}

void SatConfig::on_tableView_doubleClicked(const QModelIndex &index)
{
    LimparTela();
    // The click gives a row of the sorted and filtered view. Sorted by name, view row 0 may be row
    // 12 of modeloItens, and without the mapping another item would be edited. Saving and copying
    // both start from this row.
    linhaEditada = filtroItens->mapToSource(index).row();
    auto campo = [this](int coluna) { return modeloItens->index(linhaEditada, coluna).data(); };
    ui->label_produto->setText(campo(Nome).toString());
    // Id 0 means the price has no classification yet: only its name is shown, and the form stays
    // blank for a new one.
    if (campo(IdSatItem).toInt() == 0)
        return;
    ui->lineEdit_cean->setText(campo(Cean).toString());
    ui->lineEdit_ncm->setText(campo(Ncm).toString());
    ui->lineEdit_cfop->setText(campo(Cfop).toString());
    // Codes are stored as integers: "00" comes back as 0.
    selecionarPorDado(ui->comboBox_icms, campo(CstIcms).toInt());
    selecionarPorDado(ui->comboBox_csosn, campo(Csosn).toInt());
    selecionarPorDado(ui->comboBox_origem, campo(Origem).toInt());
    ui->lineEdit_picms->setText(campo(PercIcms).toString());
    selecionarPorDado(ui->comboBox_piscst, campo(CstPis).toInt());
    ui->lineEdit_aliqpercpis->setText(campo(PercPis).toString());
    ui->lineEdit_aliqvalpis->setText(campo(ValiqPis).toString());
    selecionarPorDado(ui->comboBox_cstcofins, campo(CstCofins).toInt());
    ui->lineEdit_aliqperccofins->setText(campo(PercCofins).toString());
    ui->lineEdit_aliqvalcofins->setText(campo(ValiqCofins).toString());
    // Selecting entries from code does not emit activated(), so the field rules must be applied by
    // hand once the form is filled.
    AnaliseCombo();
}

// Derives from the selected codes which fields can be used. ICMS and CSOSN exclude each other:
// choosing an entry beyond the first in one closes the other until the choice is taken back. "<=
// 0" covers the first entry as well as no entry at all (-1).
void SatConfig::AnaliseCombo()
{
    regraContribuicao(codigo(ui->comboBox_piscst), ui->lineEdit_aliqvalpis,
                      ui->lineEdit_aliqpercpis);
    regraContribuicao(codigo(ui->comboBox_cstcofins), ui->lineEdit_aliqvalcofins,
                      ui->lineEdit_aliqperccofins);
    ui->comboBox_icms->setEnabled(ui->comboBox_csosn->currentIndex() <= 0);
    ui->comboBox_csosn->setEnabled(ui->comboBox_icms->currentIndex() <= 0);
    const int icms = codigo(ui->comboBox_icms);
    // The ICMS rate is closed for these four codes and open for all others, also while no code is
    // chosen.
    ui->lineEdit_picms->setEnabled(icms != 40 && icms != 41 && icms != 50 && icms != 60);
    qCDebug(lcSat) << "CSOSN" << codigo(ui->comboBox_csosn) << "ICMS" << icms;
}

void SatConfig::on_comboBox_icms_activated(int)
{
    AnaliseCombo();
}

void SatConfig::on_comboBox_csosn_activated(int)
{
    AnaliseCombo();
}

void SatConfig::on_comboBox_piscst_activated(int)
{
    AnaliseCombo();
}

void SatConfig::on_comboBox_cstcofins_activated(int)
{
    AnaliseCombo();
}

// A rate or value typed with a point or a comma; empty is 0. False, after
// the box titled with the field's group, when it is not a number.
bool SatConfig::lerNumero(QLineEdit *campo, const QString &grupo, double *valor)
{
    const QString texto = campo->text().trimmed();
    // Starts true because empty text never reaches lerDecimal(), the only place that can turn it
    // false.
    bool valido = true;
    *valor = texto.isEmpty() ? 0.0 : lerDecimal(texto, &valido);
    if (valido)
        return true;
    QMessageBox::critical(this, grupo, QStringLiteral("Valor inválido!"), QMessageBox::Ok);
    return false;
}

// Checks the choices, then the numbers, then looks up the tax rates and writes the classification
// of the row in linhaEditada.
void SatConfig::on_pushButton_gravar_clicked()
{
    bool falta = false;
    // The condition is true when something is missing. It does not leave the method, so one
    // attempt reports every gap: a blank form with no item selected brings up five boxes before
    // the return.
    auto verificar = [&](bool condicao, const char *titulo, const char *texto) {
        if (!condicao)
            return;
        QMessageBox::critical(this, QString::fromUtf8(titulo), QString::fromUtf8(texto),
                              QMessageBox::Ok);
        falta = true;
    };
    verificar(ui->comboBox_icms->currentIndex() == 0 && ui->comboBox_csosn->currentIndex() == 0,
              "ICMS", "Favor escolher modo Tributação ICMS");
    verificar(ui->comboBox_origem->currentIndex() == 0, "ICMS",
              "Favor escolher origem da Mercadoria");
    verificar(ui->comboBox_piscst->currentIndex() == 0, "PIS", "Favor preencher PIS");
    verificar(ui->comboBox_cstcofins->currentIndex() == 0, "COFINS", "Favor preencher COFINS");
    verificar(linhaEditada == -1, "Item", "Favor selecionar um item para preenchimento!");
    if (falta)
        return;

    double picms = 0, ppis = 0, vpis = 0, pcofins = 0, vcofins = 0;
    // The chain stops at the first field that is not a number, so only one box appears here. All
    // five are read before anything is written.
    if (!lerNumero(ui->lineEdit_picms, QStringLiteral("ICMS"), &picms)
        || !lerNumero(ui->lineEdit_aliqpercpis, QStringLiteral("PIS"), &ppis)
        || !lerNumero(ui->lineEdit_aliqvalpis, QStringLiteral("PIS"), &vpis)
        || !lerNumero(ui->lineEdit_aliqperccofins, QStringLiteral("COFINS"), &pcofins)
        || !lerNumero(ui->lineEdit_aliqvalcofins, QStringLiteral("COFINS"), &vcofins))
        return;

    const int idSatItem = modeloItens->index(linhaEditada, IdSatItem).data().toInt();
    const int idPreco = modeloItens->index(linhaEditada, IdPreco).data().toInt();
    const QString ncm = ui->lineEdit_ncm->text().trimmed();
    // These rates come from the NCM table and not from the form; they start at 0 so that a lookup
    // that fills nothing in passes defined values on.
    double federal = 0, estadual = 0, municipal = 0;
    QueryUtility::LerSatNcm(ncm, &federal, &estadual, &municipal);
    if (!QueryUtility::GravarSatItem(sessao, idSatItem, idPreco, ui->lineEdit_cean->text().trimmed(),
                                     ncm, ui->lineEdit_cfop->text().trimmed(), QString(),
                                     codigo(ui->comboBox_icms), codigo(ui->comboBox_csosn),
                                     codigo(ui->comboBox_origem), picms,
                                     codigo(ui->comboBox_piscst), ppis, vpis,
                                     codigo(ui->comboBox_cstcofins), pcofins, vcofins, federal,
                                     estadual, municipal))
        QMessageBox::critical(this, QStringLiteral("SAT Config"),
                              Conexao::mensagemFalhaGravacao(), QMessageBox::Ok);
    // Runs after a failed write too, so the table shows what is really stored. It must follow the
    // reads above, as the reload can move the edited row.
    AtualizarTela();
    LimparTela();
    linhaEditada = -1;
}

// The source rows of the selected cells, each once, in selection order.
QList<int> SatConfig::linhasSelecionadas() const
{
    QList<int> linhas;
    QSet<int> vistas;
    for (const QModelIndex &i : ui->tableView->selectionModel()->selectedIndexes()) {
        // The selection lists cells, so a row with three selected cells appears three times; the
        // set keeps it from being copied or deleted more than once. The result is valid until the
        // next lerItens().
        const int linha = filtroItens->mapToSource(i).row();
        if (!vistas.contains(linha)) {
            vistas.insert(linha);
            linhas << linha;
        }
    }
    return linhas;
}

// One transaction around `escrever`; a failure rolls back and is shown.
bool SatConfig::gravarEmTransacao(const std::function<bool()> &escrever)
{
    QSqlDatabase banco = QSqlDatabase::database();
    // Each step runs only if the one before succeeded, so nothing is committed when `escrever`
    // returns false. The message is shown here, and callers need not test the result.
    if (banco.transaction() && escrever() && banco.commit())
        return true;
    banco.rollback();
    QMessageBox::critical(this, QStringLiteral("SAT Config"),
                          Conexao::mensagemFalhaGravacao(), QMessageBox::Ok);
    return false;
}

// Copies the classification of the double-clicked row to the selected rows that have none.
void SatConfig::on_pushButton_copiar_clicked()
{
    // The row is tested first because -1 names no row; an unclassified source has nothing to copy.
    const bool origemClassificada =
        linhaEditada >= 0 && modeloItens->index(linhaEditada, IdSatItem).data().toInt() != 0;
    if (!origemClassificada) {
        QMessageBox::information(this, QStringLiteral("Item"),
                                 QStringLiteral("Favor selecionar um item classificado para "
                                                "copiar!"));
        return;
    }
    // The order is that of the parameters of InsertSatItens, so valores[0] is Origem, valores[10]
    // is Cean and valores[16] is TribMun. Adding a column means changing this list, both 17s and
    // the call together.
    const int colunas[] = {Origem, CstIcms, PercIcms, Csosn, CstPis, PercPis, ValiqPis,
                           CstCofins, PercCofins, ValiqCofins, Cean, Ncm, Cfop, Vitem12741,
                           TribFed, TribEst, TribMun};
    QList<QVariant> idsPreco;
    QList<QVariant> valores[17];
    for (int linha : linhasSelecionadas()) {
        if (linha == linhaEditada)
            continue;
        qCDebug(lcSat) << "linha " << linha;
        if (modeloItens->index(linha, IdSatItem).data().toInt() != 0)
            continue;   // a stored classification is never overwritten
        // Each target adds one id and one entry to each of the 17 lists, so equal positions belong
        // to the same new row. Three targets give three ids and 17 lists of three equal values;
        // only the price id differs.
        idsPreco << modeloItens->index(linha, IdPreco).data();
        for (int k = 0; k < 17; ++k) {
            const QVariant v = modeloItens->index(linhaEditada, colunas[k]).data();
            // These four stay text: as a number, a code such as "0401" would lose its leading
            // zero.
            const bool texto = colunas[k] == Cean || colunas[k] == Ncm || colunas[k] == Cfop
                               || colunas[k] == Vitem12741;
            valores[k] << (texto ? QVariant(v.toString()) : QVariant(v.toDouble()));
        }
    }
    // With no row to fill, no transaction is opened and the screen is just refreshed.
    if (!idsPreco.isEmpty()) {
        gravarEmTransacao([&] {
            return QueryUtility::InsertSatItens(
                sessao, idsPreco, valores[0], valores[1], valores[2], valores[3], valores[4],
                valores[5], valores[6], valores[7], valores[8], valores[9], valores[10],
                valores[11], valores[12], valores[13], valores[14], valores[15], valores[16]);
        });
    }
    AtualizarTela();
    LimparTela();
    linhaEditada = -1;
}

// Collects the classification ids, not the price ids, so rows without a classification (id 0) are
// passed over. The refresh and the end of the edit also follow a refused confirmation.
void SatConfig::on_pushButton_apagar_clicked()
{
    if (confirmar(QStringLiteral("Apagar Itens selecionados?"), QStringLiteral("Confirma?"))) {
        QList<QVariant> ids;
        for (int linha : linhasSelecionadas()) {
            const int id = modeloItens->index(linha, IdSatItem).data().toInt();
            if (id != 0)
                ids << id;
        }
        // The ids are gathered before the transaction and deleted in one call, so either all
        // selected classifications go or none does.
        if (!ids.isEmpty())
            gravarEmTransacao([&] { return QueryUtility::DeleteSatItens(sessao, ids); });
    }
    AtualizarTela();
    LimparTela();
    linhaEditada = -1;
}

void SatConfig::on_pushButton_checaritens_clicked()
{
    QSqlQueryModel semClassificacao;
    // A failed read ends here, since its empty model would otherwise be reported as every item
    // being classified.
    if (!QueryUtility::LerItensSemSat(&semClassificacao))
        return;
    QMessageBox::information(this, QStringLiteral("SAT Config"),
                             semClassificacao.rowCount() > 0
                                 ? QStringLiteral("Existem itens que não estão com classificação "
                                                  "fiscal")
                                 : QStringLiteral("Todos os itens estão com classificação fiscal"));
}
