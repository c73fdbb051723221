/*
 * Keeps the kitchen queue and its item lines on screen, reading both again every five seconds and
 * after an order is marked ready. A refresh fills modelFila with the orders in status 2, then
 * reads each order's lines into modelItens and lays them out in two fresh models, which replace
 * the pair on show. idPedidoSel carries the chosen order from one refresh to the next, as the
 * selection itself does not survive them; 0 means none. The font, row height and line limit are
 * loaded before the first refresh, which needs them.
 */
#include "board/cozinha.h"
#include "ui_cozinha.h"

#include "board/finalizarpedido.h"
#include "board/registro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/configsistema.h"
#include "data/configtags.h"
#include "data/leituramodelo.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/statuspedido.h"
#include "widgets/delegates.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

// Columns of QueryUtility::LerItensPedido.
enum Coluna : int {
    // Positions in that query's select list, naming just the columns read here; a change of order
    // there must be followed here.
    TipoMenu = 1, Qtde = 3, Nome = 4, Tamanho = 6, Obs = 7, Fracao = 8, Apelido = 12,
    IdPedido = 13, ItemCozinha = 14
};

const int kMenu = 1;           // TipoMenu of a main item
const int kStatusCozinha = 2;
// FinalizarPedido lists the orders in this status under a constant of its own, so both must keep
// the same value.
const int kStatusPronto = 4;
const int kIntervaloMs = 5000;

// A stored setting of the screen; missing, not a number or 0 gives `padrao`.
int lerAjuste(int tag, int padrao)
{
    // A negative number passes through unchanged; aplicarFonte is what turns away a size of 0 or
    // less.
    const int valor = lerConfigTexto(tag).toInt();
    return valor != 0 ? valor : padrao;
}

// The view makes a selection model for every model it is given and keeps the
// old one: on a screen rebuilt every few seconds it must go.
void trocarModelo(QTableView *view, QAbstractItemModel *model)
{
    // Taken before setModel, since afterwards the view returns the new one. On the first call
    // there is none, and deleting a null pointer does nothing.
    QItemSelectionModel *antiga = view->selectionModel();
    view->setModel(model);
    delete antiga;
}

} // namespace

Cozinha::Cozinha(QWidget *parent)
    : QDialog(parent), ui(new Ui::Cozinha), timer(new QTimer(this)),
      modelFila(new QSqlQueryModel(this)), modelItens(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    tamanhoFonte = lerAjuste(TagConfig::cozinhaTamanhoFonte, 30);
    alturaLinha = lerAjuste(TagConfig::cozinhaAlturaLinha, 30);
    maxLinhas = lerAjuste(TagConfig::cozinhaMaxLinhas, 20);
    // Setting a value from code does not emit editingFinished, so filling the boxes writes nothing
    // back to the settings.
    ui->spinBox_fontsize->setValue(tamanhoFonte);
    ui->spinBox_lineheight->setValue(alturaLinha);
    ui->spinBox_maxlines->setValue(maxLinhas);
    aplicarFonte();
    aplicarAlturaLinha();
    // Delegates change only how a cell is drawn: column 0 still holds the order's id, which the
    // selection and the item query read. The view does not own them, so this dialog is their
    // parent.
    ui->tableView_filaentrada->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
    ui->tableView_filaentrada->setItemDelegateForColumn(1, new HourFormatDelegate(this));

    connect(timer, &QTimer::timeout, this, &Cozinha::SearchData);
    timer->start(kIntervaloMs);
    // Fills the screen at once instead of at the first tick, five seconds later.
    on_pushButton_atualizar_clicked();

    // Beside this screen and taking input while it runs; it goes with it.
    finalizar = new FinalizarPedido(this);
    finalizar->show();
}

Cozinha::~Cozinha()
{
    delete ui;
}

void Cozinha::SearchData()
{
    on_pushButton_atualizar_clicked();
}

void Cozinha::on_pushButton_atualizar_clicked()
{
    modelFila->clear();
    QueryUtility::LerPedidosStatus(kStatusCozinha, modelFila);
    lerTodasLinhas(modelFila);
    const QStringList titulos{QStringLiteral("Pedido"), QStringLiteral("Limite"),
                              QStringLiteral("Origem"), QStringLiteral("endereco")};
    // clear() dropped the earlier titles, and the model accepts a title only for a column it has,
    // so they are set after the query on each refresh.
    for (int coluna = 0; coluna < titulos.size(); ++coluna)
        modelFila->setHeaderData(coluna, Qt::Horizontal, titulos.at(coluna));
    ui->tableView_filaentrada->setModel(modelFila);
    selecionarLembrado();
    AtualizaDetalhes2();
}

// Finds the order by id, because its row moves as others enter or leave the queue. When it is no
// longer listed nothing is highlighted, but idPedidoSel stays.
void Cozinha::selecionarLembrado()
{
    ui->tableView_filaentrada->clearSelection();
    if (idPedidoSel == 0)
        return;
    for (int linha = 0; linha < modelFila->rowCount(); ++linha) {
        if (modelFila->index(linha, 0).data().toInt() == idPedidoSel) {
            ui->tableView_filaentrada->selectRow(linha);
            return;
        }
    }
}

// Builds both columns apart and then swaps them in, so the views keep the old rows while the
// queries run. With an empty queue the loop does not run, and the columns get neither rows nor
// titles.
void Cozinha::AtualizaDetalhes2()
{
    auto *esquerda = new QStandardItemModel(0, 4, this);
    auto *direita = new QStandardItemModel(0, 4, this);
    for (int linha = 0; linha < modelFila->rowCount(); ++linha) {
        modelItens->clear();
        QueryUtility::LerItensPedido(modelFila->index(linha, 0).data().toInt(), modelItens);
        lerTodasLinhas(modelItens);
        MostrarDetalhes(esquerda, direita, modelItens);
    }

    trocarModelo(ui->tableView_pedido, esquerda);
    ui->tableView_pedido->setWordWrap(true);
    ui->tableView_pedido->setTextElideMode(Qt::ElideMiddle);
    ui->tableView_pedido->hideColumn(3);
    ui->tableView_pedido->resizeColumnsToContents();
    trocarModelo(ui->tableView_pedido_2nd, direita);
    ui->tableView_pedido_2nd->setWordWrap(true);
    ui->tableView_pedido_2nd->setTextElideMode(Qt::ElideMiddle);
    ui->tableView_pedido_2nd->hideColumn(3);

    // The old pair is deleted after both views have moved to the new one. Both pointers are null
    // the first time.
    delete modelEsquerda;
    delete modelDireita;
    modelEsquerda = esquerda;
    modelDireita = direita;
}

void Cozinha::MostrarDetalhes(QStandardItemModel *esquerda, QStandardItemModel *direita,
                              QSqlQueryModel *model)
{
    const QStringList titulos{QStringLiteral("Pedido"), QStringLiteral("Qde"),
                              QStringLiteral("Detalhe do Pedido"), QStringLiteral("Origem")};
    esquerda->setHorizontalHeaderLabels(titulos);
    direita->setHorizontalHeaderLabels(titulos);
    // The limit is checked row by row and the left count goes on from order to order, so one order
    // can be split. With a limit of 20 and two orders of 12 rows each, the left column takes 12
    // and 8, the right one the last 4. The right column has no limit, and note and blank rows
    // count as well.
    auto acrescentar = [&](const QStringList &celulas) {
        QList<QStandardItem *> linha;
        for (const QString &texto : celulas)
            linha << new QStandardItem(texto);
        (esquerda->rowCount() < maxLinhas ? esquerda : direita)->appendRow(linha);
    };

    for (int linha = 0; linha < model->rowCount(); ++linha) {
        auto celula = [&](int coluna) { return model->index(linha, coluna).data(); };
        if (celula(ItemCozinha).toInt() == 0)
            continue;
        const QString tamanho = (gLojaConfig & LojaConfig::tamanhoCozinha)
                                    ? QStringLiteral(", %1").arg(celula(Tamanho).toString())
                                    : QString();
        QString numero = QString::number(numeroPedido(celula(IdPedido).toInt()));
        QString obs = celula(Obs).toString();
        // Only a main item shows the order number and its note; other lines leave both blank and
        // so read as part of the item above.
        if (celula(TipoMenu).toInt() == kMenu) {
            if (!obs.isEmpty())
                obs = QStringLiteral("(%1)").arg(obs);
        } else {
            obs.clear();
            numero.clear();
        }
        // A whole item has fraction 1 and no prefix; fraction 2 gives "1/2". With the size setting
        // on, a half "Calabresa" of size "G" reads "1/2 Calabresa, G". The three-argument arg()
        // fills the markers in one pass, so a "%1" inside a name stays as text.
        const int fracao = celula(Fracao).toInt();
        const QString textoFracao = fracao == 1 ? QString() : QStringLiteral("1/%1").arg(fracao);
        const QString detalhe = QStringLiteral("%1 %2%3").arg(textoFracao,
                                                             celula(Nome).toString(), tamanho);
        acrescentar({numero, QString::number(celula(Qtde).toDouble()), detalhe,
                     celula(Apelido).toString()});
        if (!obs.isEmpty())
            acrescentar({QString(), QStringLiteral("obs"), obs, QString()});
    }
    // A blank row closes each order, even one whose lines were all skipped above.
    acrescentar({QString(), QString(), QString(), QString()});
}

// A double click makes the choice. A single click moves only the highlight, and the next refresh
// puts it back on the remembered order.
void Cozinha::on_tableView_filaentrada_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    idPedidoSel = modelFila->index(index.row(), 0).data().toInt();
    ui->label_pronto->setText(QString::number(idPedidoSel));
    ui->tableView_filaentrada->selectRow(index.row());
}

void Cozinha::on_pushButton_pronto_clicked()
{
    if (modelFila->rowCount() == 0 || idPedidoSel == 0)
        return;
    const QString titulo = QStringLiteral("Pedido Pronto");
    if (!confirmar(titulo, QStringLiteral("Confirma Pedido Pronto?")))
        return;
    // The list may be seconds old and another station may have moved the order, so the change
    // names the status it expects to find.
    const MudancaStatus mudanca = mudarStatusPedidoSe(idPedidoSel, kStatusCozinha, kStatusPronto);
    qCDebug(lcPainel) << "pronto" << idPedidoSel << int(mudanca);
    // The choice and its label stay on a failure, so the same order can be tried again.
    if (mudanca == MudancaStatus::Falhou)
        return;
    on_pushButton_atualizar_clicked();
    idPedidoSel = 0;
    ui->label_pronto->setText(QStringLiteral("--"));
    ui->tableView_filaentrada->clearSelection();
    if (mudanca == MudancaStatus::OutroStatus)
        QMessageBox::information(this, titulo, QStringLiteral("O pedido já não está na cozinha."));
}

void Cozinha::aplicarFonte()
{
    // A size of 0 would be no font at all: the views keep the one they have.
    if (tamanhoFonte <= 0)
        return;
    const QFont fonte(QStringLiteral("Andika"), tamanhoFonte);
    ui->tableView_pedido->setFont(fonte);
    ui->tableView_pedido_2nd->setFont(fonte);
}

void Cozinha::aplicarAlturaLinha()
{
    // The header keeps this height for the models set later, so a refresh need not apply it again.
    ui->tableView_pedido->verticalHeader()->setDefaultSectionSize(alturaLinha);
    ui->tableView_pedido_2nd->verticalHeader()->setDefaultSectionSize(alturaLinha);
}

// The signal also comes when the box merely loses focus, so an unchanged size is stored and
// applied again.
void Cozinha::on_spinBox_fontsize_editingFinished()
{
    tamanhoFonte = ui->spinBox_fontsize->value();
    QueryUtility::GravarConfig(TagConfig::cozinhaTamanhoFonte, QString::number(tamanhoFonte));
    aplicarFonte();
    AtualizaDetalhes2();
}

void Cozinha::on_spinBox_lineheight_editingFinished()
{
    alturaLinha = ui->spinBox_lineheight->value();
    QueryUtility::GravarConfig(TagConfig::cozinhaAlturaLinha, QString::number(alturaLinha));
    aplicarAlturaLinha();
    AtualizaDetalhes2();
}

// The limit acts only while rows are handed out, so the columns are rebuilt. If 0 is stored,
// lerAjuste turns it into the default at the next opening.
void Cozinha::on_spinBox_maxlines_editingFinished()
{
    maxLinhas = ui->spinBox_maxlines->value();
    QueryUtility::GravarConfig(TagConfig::cozinhaMaxLinhas, QString::number(maxLinhas));
    AtualizaDetalhes2();
}

void Cozinha::on_pushButton_clicked()
{
    close();
}
