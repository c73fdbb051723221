// "Pausar Vendas": the switch of the chosen lines, in the store's database, on
// iFood and on the online ordering service.

#include "ifood/ligarcardapio.h"
#include "ui_ligarcardapio.h"

#include "core/globais.h"
#include "data/queryutility_auditoria.h"
#include "ifood/catalogo.h"
#include "ifood/registro.h"
#include "ifood/token.h"
#include "ifood/transporte.h"
#include "online/itensonline.h"

#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// iFood takes at most this many lines per request.
const int kMaxPorVez = 10;

// These three positions read both modeloLigados and modeloDesligados, so the queries behind the
// two lists must keep these columns in the same place.
const int kColCodigo = 1;
const int kColIdPreco = 13;
const int kColUuid = 16;

const char *const kErroIfood = "Erro na comunicação com iFood!\nErro de Internet ou código em branco";

} // namespace

void LigarCardapio::on_pushButton_desligar_clicked()
{
    trocar(false);
}

void LigarCardapio::on_pushButton_ligar_clicked()
{
    trocar(true);
}

// The clicked index is ignored: trocar reads the view's selection, just as it does for the button.
void LigarCardapio::on_tableView_on_doubleClicked(const QModelIndex &)
{
    trocar(false);
}

void LigarCardapio::on_tableView_off_doubleClicked(const QModelIndex &)
{
    trocar(true);
}

// The distinct rows of the selection, in the order the selection lists its
// cells, read now: searches and combo reloads during the press's network
// waits cannot change what it switches.
QList<LigarCardapio::Linha> LigarCardapio::linhasEscolhidas(QTableView *view,
                                                            QSortFilterProxyModel *filtro,
                                                            QSqlQueryModel *modelo) const
{
    QList<Linha> linhas;
    if (!view->selectionModel() || !modelo)
        return linhas;
    QSet<int> vistas;
    for (const QModelIndex &celula : view->selectionModel()->selectedIndexes()) {
        // The view's indexes belong to the filter, so they are mapped back before the model is
        // read; in a sorted or filtered view the bare row number could point to another line.
        // Three selected cells of one row give three indexes with one source row, and vistas lets
        // the first through.
        const int linha = filtro->mapToSource(celula).row();
        if (linha < 0 || vistas.contains(linha))
            continue;
        vistas.insert(linha);
        Linha l;
        l.codigo = modelo->index(linha, kColCodigo).data().toString();
        l.idPreco = modelo->index(linha, kColIdPreco).data().toInt();
        l.uuid = modelo->index(linha, kColUuid).data().toString();
        linhas << l;
    }
    return linhas;
}

// Switches the chosen lines one by one: iFood's POS API, then the online service, then the price
// row in the database. A failure stops the loop, but the lines already done stay switched. The
// merchant API is told after the loop, in a single batch.
void LigarCardapio::trocar(bool ligar)
{
    // Network waits and message boxes can let further events in while a run is unfinished; ocupado
    // turns a second press away.
    if (ocupado) {
        QMessageBox::information(this, QStringLiteral("Liga/Desliga"),
                                 QStringLiteral("Aguarde finalização de operação anterior"));
        return;
    }
    ocupado = true;
    QList<Linha> linhas = ligar ? linhasEscolhidas(ui->tableView_off, filtroDesligados, modeloDesligados)
                                : linhasEscolhidas(ui->tableView_on, filtroLigados, modeloLigados);
    const QString origem = ligar ? QStringLiteral("LigarCardapio::on_pushButton_ligar_clicked")
                                 : QStringLiteral("LigarCardapio::on_pushButton_desligar_clicked");
    // Switching on is audited before it starts; an unsuccessful run is audited at the end for both
    // directions.
    if (ligar)
        QueryUtility::GravarAuditoria(origem, false);

    // An empty token leaves iFood out of this press, while the online service and the database are
    // still switched.
    gIfoodToken = iFood_getToken(gIfoodToken);
    const bool comIfood = !gIfoodToken.isEmpty();
    if (linhas.size() > kMaxPorVez) {
        if (comIfood)
            QMessageBox::critical(this, QStringLiteral("Máximo permitido por vez"),
                                  QStringLiteral("Permitido ligar/desligar somente até %1 itens por vez\n"
                                                 "(limitação do iFood)")
                                      .arg(kMaxPorVez));
        // The first lines in selection order go on: of 14 chosen, 10 are switched and 4 stay as
        // they were.
        linhas = linhas.mid(0, kMaxPorVez);
    }
    const int n = linhas.size();
    // POS is told line by line inside the loop; the merchant API gets lote after it.
    const bool porLinha = comIfood && apiIfood() == ApiIfood::Pos;
    const QString status = ligar ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE");
    const QString progresso = ligar ? QStringLiteral("Ligando %1 de %2")
                                    : QStringLiteral("Desligando %1 de %2");

    ui->progressBar->show();
    QJsonArray lote;
    // Holds the outcome of the last database update that ran. If iFood refuses the third line, it
    // is still true from the second, so the lists are reloaded and show the two lines already
    // switched.
    bool resultado = false;
    QString erroBanco;
    int k = 0;
    for (const Linha &linha : qAsConst(linhas)) {
        // iFood hears of every line visited, the one that fails included.
        if (!linha.uuid.isEmpty())
            lote.append(QJsonObject{{QStringLiteral("externalCode"), linha.codigo},
                                    {QStringLiteral("resources"),
                                     QJsonArray{QStringLiteral("ITEM"), QStringLiteral("OPTION")}},
                                    {QStringLiteral("status"), status}});
        // The bar counts finished lines: on the third of four, 2 * 100 / 4 gives 50. Inside the
        // loop n is at least 1, so the division is defined.
        ui->progressBar->setValue(k * 100 / n);

        // The per-line remote calls come before the update, so a line refused here or by the
        // online service keeps its old ativo value.
        if (porLinha && !iFood_updateStatus2(gIfoodMerchantId, linha.codigo, ligar, gIfoodToken)) {
            QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromUtf8(kErroIfood));
            break;
        }
        // An idLoja of 0 skips the online service.
        if (idLoja != 0 && !updateStatusByPdv(idLoja, linha.codigo, ligar ? 1 : 0)) {
            QMessageBox::critical(this, QStringLiteral("Erro"),
                                  QStringLiteral("Erro encontrado para pausar/voltar itens.\n"
                                                 "Verificar no seu cardápio online"));
            break;
        }
        QSqlQuery query;
        query.prepare(ligar ? QStringLiteral("update preco set ativo=1 where id_preco=:id_preco ")
                            : QStringLiteral("update preco set ativo=0 where id_preco=:id_preco "));
        query.bindValue(QStringLiteral(":id_preco"), linha.idPreco);
        resultado = query.exec();
        if (!resultado) {
            // The query ends with this pass, so its error text is kept for the message after the
            // loop.
            erroBanco = query.lastError().text();
            break;
        }
        // Reached once the line's steps have passed, so after a break k leaves out the line that
        // failed.
        ++k;
        ui->label_contador->setText(progresso.arg(k).arg(n));
    }
    ui->progressBar->hide();
    ui->label_contador->clear();

    // With nothing to tell, iFood gets no request.
    if (comIfood && apiIfood() == ApiIfood::Merchant && !lote.isEmpty()
        && !iFood_updateStatus4(QJsonDocument(lote), gIfoodToken))
        QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromUtf8(kErroIfood));

    if (resultado) {
        carregarListas();
        MostrarCardapio();
    } else {
        const QString mensagem = QStringLiteral("Erro na gravação de dados!\n") + erroBanco;
        QueryUtility::GravarAuditoria(origem + QStringLiteral(" - ") + mensagem, false);
        QMessageBox::critical(this, QStringLiteral("Erro"), mensagem);
    }
    qCDebug(lcIfood) << "LigarCardapio:" << k << "de" << n << "linhas" << (ligar ? "ligadas" : "desligadas");
    QMessageBox::information(this, QStringLiteral("Operação Finalizada"),
                             QStringLiteral("Operação Finalizada!!!"));
    // Cleared after the last message box. There is no return between setting the flag and this
    // line; one added there would have to clear it, or later presses would be refused.
    ocupado = false;
}
