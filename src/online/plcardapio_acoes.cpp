// The online menu mapping screen's writes to the service: upload of local
// entries, new online types and sizes, delete, copying a complement mask and
// the two editors.
//
// Each walk reads what it needs from every selected row before the first
// call: while a call waits, browsing may reload the lists it came from.

#include "online/plcardapio.h"
#include "ui_plcardapio.h"

#include "core/globais.h"
#include "online/editonline.h"
#include "online/itensonline.h"
#include "online/mascaraonline.h"
#include "online/menuonline.h"
#include "online/registro.h"
#include "widgets/telas.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const QString kErro = QStringLiteral("Erro!");

// Selected rows, once each, in the order the selection lists their cells.
QList<int> linhasSelecionadas(QTableView *view)
{
    QList<int> linhas;
    if (!view->selectionModel())
        return linhas;
    const QModelIndexList celulas = view->selectionModel()->selectedIndexes();
    for (const QModelIndex &c : celulas) {
        if (!linhas.contains(c.row()))
            linhas << c.row();
    }
    return linhas;
}

int celulasSelecionadas(QTableView *view)
{
    return view->selectionModel() ? view->selectionModel()->selectedIndexes().size() : 0;
}

// The id data of the online entry named exactly `texto` (case counts); 0 when none.
int idOnline(QComboBox *combo, const QString &texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return i < 0 ? 0 : combo->itemData(i).toInt();
}

struct LinhaLocal {
    QString codigo;
    QString tipo;
    QString tamanho;
    ItemOnline item;
};

struct LinhaOnline {
    int id = 0;
    QString codigo;
};

} // namespace

bool PlCardapio::avisarOcupado()
{
    if (ocupado)
        QMessageBox::critical(this, QStringLiteral("Subindo itens"),
                              QStringLiteral("Favor aguardar término da operação anterior"));
    return ocupado;
}

void PlCardapio::mostrarContador(const QString &texto)
{
    ui->label_contador->setText(texto);
    ui->label_contador->setStyleSheet(QStringLiteral("QLabel{ background-color: yellow }"));
}

void PlCardapio::fimDaOperacao()
{
    ocupado = false;
    ui->label_contador->setText(QString());
    ui->label_contador->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
}

void PlCardapio::reject()
{
    if (ocupado)
        return;
    QDialog::reject();
}

void PlCardapio::on_pushButton_inserir_clicked()
{
    if (avisarOcupado())
        return;
    const QString tituloMenu = QStringLiteral("Selecionar Menu");
    if (origemGrupo == 0) {
        QMessageBox::critical(this, tituloMenu, QStringLiteral("Favor selecionar Menu ou Complemento"));
        return;
    }
    QTableView *grupos = origemGrupo == 1 ? ui->tableView_menu : ui->tableView_opcionais;
    if (celulasSelecionadas(grupos) != 1) {
        QMessageBox::critical(this, tituloMenu,
                              QStringLiteral("Favor selecionar somente um item Menu/Complemento"));
        return;
    }
    ocupado = true;

    QList<LinhaLocal> linhas;
    for (int linha : linhasSelecionadas(ui->tableView_cardapio)) {
        const int r = proxyCardapio->mapToSource(proxyCardapio->index(linha, 0)).row();
        auto valor = [&](int coluna) { return modelCardapio->index(r, coluna).data(); };
        LinhaLocal l;
        l.codigo = valor(1).toString();
        l.item.nome = valor(2).toString();
        l.item.descricao = valor(3).toString();
        l.tipo = valor(4).toString();
        l.tamanho = valor(5).toString();
        l.item.preco = valor(6).toDouble();
        l.item.semana = MascaraOnline::semanaOnline(valor(10).toInt());
        l.item.menu = idGrupo;
        l.item.mascara = mascaraReferencia;
        l.item.info = infoReferencia;
        linhas << l;
    }

    QString erro;
    int feitos = 0;
    for (LinhaLocal &l : linhas) {
        if (l.codigo.isEmpty()) {
            erro = QStringLiteral("Código PDV em branco!");
            break;
        }
        l.item.tamanho = idOnline(ui->comboBox_tamanhoonline, l.tamanho);
        if (l.item.tamanho == 0) {
            erro = QStringLiteral("Tamanho não cadastrado no site!");
            break;
        }
        l.item.tipo = idOnline(ui->comboBox_tipoonline, l.tipo);
        if (l.item.tipo == 0) {
            erro = QStringLiteral("Categoria não Cadastrado no site!");
            break;
        }
        if (!insertItem(gIdPizzaria, l.codigo, l.item)) {
            erro = QStringLiteral("Erro no gravação dos Dados!");
            break;
        }
        mostrarContador(QStringLiteral("Upload %1 de %2").arg(++feitos).arg(linhas.size()));
    }
    if (erro.isEmpty()) {
        recarregarItens();
        QMessageBox::information(this, QStringLiteral("Atualização"), QStringLiteral("Dados gravados!"));
    } else {
        QMessageBox::critical(this, kErro, erro);
    }
    fimDaOperacao();
}

void PlCardapio::on_comboBox_tipolocal_activated(const QString &texto)
{
    if (avisarOcupado())
        return;
    criarNoSite(texto, false);
}

void PlCardapio::criarNoSite(const QString &nome, bool tamanho)
{
    QComboBox *combo = tamanho ? ui->comboBox_tamanhoonline : ui->comboBox_tipoonline;
    if (combo->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    const QString titulo = tamanho ? QStringLiteral("Novo Tamanho") : QStringLiteral("Novo Tipo");
    if (confirmar(titulo, tamanho ? QStringLiteral("Inserir novo tamanho em Pratolivre")
                                  : QStringLiteral("Inserir novo tipo em Pratolivre"))) {
        ocupado = true;
        auto reler = [&] {
            if (tamanho)
                lendoTamanhoOnline(gIdPizzaria, combo);
            else
                lendoTipoOnline(gIdPizzaria, combo);
        };
        mostrarContador(tamanho ? QStringLiteral("Inserindo novo Tamanho...")
                                : QStringLiteral("Inserindo novo Tipo..."));
        reler();
        if (tamanho ? insertTamanho(gIdPizzaria, nome) : insertTipo(gIdPizzaria, nome)) {
            reler();
            QMessageBox::information(this, titulo,
                                     tamanho ? QStringLiteral("Novo Tamanho inserido em Pratolivre")
                                             : QStringLiteral("Novo Tipo inserido em Pratolivre"));
        }
    }
    fimDaOperacao();
}

void PlCardapio::on_pushButton_apagar_clicked()
{
    if (avisarOcupado())
        return;
    if (!confirmar(QStringLiteral("Apagar Itens"), QStringLiteral("Confirma?"))) {
        fimDaOperacao();
        return;
    }
    ocupado = true;
    QList<int> ids;
    for (int linha : linhasSelecionadas(ui->tableView_plitens))
        ids << MascaraOnline::inteiro(modelItens, linha, QStringLiteral("id_precoitem"));
    bool ok = true;
    int feitos = 0;
    for (int id : qAsConst(ids)) {
        if (!deleteItem(id)) {
            ok = false;
            break;
        }
        mostrarContador(QStringLiteral("Apagando %1 de %2...").arg(++feitos).arg(ids.size()));
    }
    recarregarItens();
    const QString titulo = QStringLiteral("Apagar");
    if (ok)
        QMessageBox::information(this, titulo, QStringLiteral("Item removido do cardapio online"));
    else
        QMessageBox::critical(this, titulo, QStringLiteral("Erro na remoção do Item online"));
    fimDaOperacao();
}

void PlCardapio::on_pushButton_cpCompl_clicked()
{
    if (avisarOcupado())
        return;
    // Without a reference the mask would be 0: every selected item would lose
    // its complement groups.
    if (itemReferencia == -1) {
        QMessageBox::critical(this, kErro, QStringLiteral("Selecione item para referência de complementos!!!!"));
        return;
    }
    ocupado = true;
    QList<LinhaOnline> linhas;
    for (int linha : linhasSelecionadas(ui->tableView_plitens)) {
        LinhaOnline l;
        l.id = MascaraOnline::inteiro(modelItens, linha, QStringLiteral("id_precoitem"));
        l.codigo = modelItens->index(linha, 2).data().toString();
        linhas << l;
    }
    QString erro;
    int feitos = 0;
    for (const LinhaOnline &l : qAsConst(linhas)) {
        if (l.codigo.isEmpty()) {
            erro = QStringLiteral("Código PDV em branco!");
            break;
        }
        if (l.id != itemReferencia && !editComplemento(gIdPizzaria, l.id, mascaraReferencia)) {
            erro = QStringLiteral("Erro no gravação dos Dados!");
            break;
        }
        mostrarContador(QStringLiteral("Update %1 de %2").arg(++feitos).arg(linhas.size()));
    }
    fimDaOperacao();
    if (!erro.isEmpty())
        QMessageBox::critical(this, kErro, erro);
    else
        recarregarItens();
}

void PlCardapio::on_pushButton_editComplemento_clicked()
{
    if (celulasSelecionadas(ui->tableView_plitens) != 1) {
        QMessageBox::information(this, QStringLiteral("Apagar"), QStringLiteral("Favor selecionar somente um item"));
        return;
    }
    if (avisarOcupado())
        return;
    const int linha = ui->tableView_plitens->selectionModel()->selectedIndexes().first().row();
    auto texto = [&](int coluna) { return modelItens->index(linha, coluna).data().toString(); };
    auto *editor = new EditOnline;
    editor->setDados(gIdPizzaria, MascaraOnline::inteiro(modelItens, linha, QStringLiteral("id_precoitem")),
                     texto(2), texto(3), texto(6), texto(5),
                     MascaraOnline::inteiro(modelItens, linha, QStringLiteral("mask_cardapio")),
                     modelComplementos);
    editor->exec();
    if (editor->getGravado())
        recarregarItens();
    delete editor;
}

void PlCardapio::on_pushButton_menuOnline_clicked()
{
    auto *menu = new MenuOnline;
    menu->setComplementos(modelComplementos);
    menu->exec();
    delete menu;
}
