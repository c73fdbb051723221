/*
 * Lists the fiscal coupons that have no saved sale and has the SAT device cancel the one picked,
 * once a password is given. The static verificar is the way in: it settles what the station left
 * pending on the device, reads the list and runs the dialog only when a coupon turned up. buscar
 * fills m_busca and redraws the table from it, so the table is just a view of the last read. A
 * cancellation goes from the button through conferir to cancelar, which reads the list again after
 * the password and once more when the device has answered.
 */
#include "fiscal/cuponssemvenda.h"
#include "ui_cuponssemvenda.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "fiscal/acertosat.h"
#include "fiscal/cupomfiscal.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"
#include "widgets/password.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidgetItem>

namespace {

const QString kTitulo = QStringLiteral("Cupons sem venda");
const QString kFormatoHora = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// The window the list stays in front of until it is closed: the one that
// asked, once it is on the screen. The cash screen asks while it is still
// being built, not yet shown: then the window in front, the one that opened
// it (the sales screen), so that a click there never hides the list.
QWidget *donoDaLista(QWidget *pai)
{
    // The window is tested, not the widget itself: pai may be a child inside a window that is
    // already on the screen.
    if (pai && pai->window()->isVisible())
        return pai->window();
    // A modal dialog comes before the active window, since it blocks the windows under it and a
    // list owned by one of those could end up behind it.
    QWidget *frente = QApplication::activeModalWidget();
    if (!frente || !frente->isVisible())
        frente = QApplication::activeWindow();
    if (frente && frente->isVisible())
        return frente;
    // Nothing is visible yet, so the asker is the only owner left; it may be null, and the dialog
    // then has no parent.
    return pai;
}

} // namespace

CuponsSemVenda::CuponsSemVenda(QWidget *parent)
    : QDialog(parent), ui(new Ui::CuponsSemVenda), m_busca(gDirCupons)
{
    ui->setupUi(this);
    ui->tableWidget_cupons->horizontalHeader()->setSectionResizeMode(0,
                                                                     QHeaderView::ResizeToContents);
    ui->tableWidget_cupons->horizontalHeader()->setSectionResizeMode(1,
                                                                     QHeaderView::ResizeToContents);
}

CuponsSemVenda::~CuponsSemVenda()
{
    delete ui;
}

bool CuponsSemVenda::verificar(QWidget *pai, bool acertar)
{
    // Stations without a SAT device leave here, before any read or box.
    if (gSatAtivo == 0)
        return false;
    // Chosen once, so that the settling, the failure box and the dialog all sit over the same
    // window.
    QWidget *dono = donoDaLista(pai);
    // What the station recorded of its device before it closed, first.
    if (acertar)
        AcertoSat::acertar(dono);
    // The dialog is built and filled before it is shown, so with nothing to list it goes away
    // unseen.
    CuponsSemVenda tela(dono);
    if (!tela.buscar()) {
        avisarFalhaLeitura(dono);
        return false;
    }
    if (tela.quantidade() == 0)
        return false;
    tela.setWindowModality(Qt::ApplicationModal);
    tela.exec();
    // True whichever way the dialog was closed; it does not say that a coupon was cancelled.
    return true;
}

void CuponsSemVenda::avisarFalhaLeitura(QWidget *pai)
{
    QMessageBox::critical(pai, kTitulo,
                          Conexao::textoErroLeitura(QStringLiteral("os registros dos cupons fiscais"))
                              + QStringLiteral("\nOs cupons fiscais emitidos sem venda gravada não "
                                               "foram conferidos."));
}

bool CuponsSemVenda::buscar()
{
    const bool lido = m_busca.buscar(Relogio::agora());
    // Drawn even after a failed read, so that rows of an earlier read do not stay on the screen.
    mostrar();
    return lido;
}

int CuponsSemVenda::quantidade() const
{
    return m_busca.cupons().size();
}

void CuponsSemVenda::mostrar()
{
    // One instant for the whole table, so that two rows are not judged by different clocks.
    const QDateTime agora = Relogio::agora();
    QTableWidget *tabela = ui->tableWidget_cupons;
    tabela->setRowCount(m_busca.cupons().size());
    int linha = 0;
    for (const CupomSemVenda &c : m_busca.cupons()) {
        QString situacao;
        // The order of the tests matters: a sale still being checked hides the deadline, and the
        // 30 minutes are given as the reason only for a coupon that is still the device's last.
        if (c.emVerificacao)
            situacao = QStringLiteral("Em verificação: a venda deste cupom ainda pode estar "
                                      "sendo gravada");
        else if (c.cancelavel(agora))
            situacao = QStringLiteral("Possível até %1")
                           .arg(c.limiteCancelamento().toString(QStringLiteral("hh:mm")));
        else if (!c.ultimoDoSat)
            situacao = QStringLiteral("Não é mais possível: o SAT emitiu outro cupom depois");
        else
            situacao = QStringLiteral("Não é mais possível: passaram 30 minutos");
        PendenciaSat pendencia;
        // Adds a second line only when a pending record for this key holds a reason.
        if (PendenciasSat::porChave(gDirCupons, c.chave, &pendencia) && !pendencia.motivo.isEmpty())
            situacao += QStringLiteral("\nEmitido depois do limite da venda do pedido %1; o SAT "
                                       "não o cancelou: %2")
                            .arg(pendencia.pedido)
                            .arg(pendencia.motivo);
        // Zero means no cancelled order. Order 123 with canceladoPor "caixa 2" adds "Pedido 123
        // cancelado pelo caixa 2; o SAT não cancelou o cupom"; without a name the "pelo" part
        // drops out.
        if (c.pedidoCancelado != 0)
            situacao += QStringLiteral("\nPedido %1 cancelado%2; o SAT não cancelou o cupom")
                            .arg(c.pedidoCancelado)
                            .arg(c.canceladoPor.isEmpty() ? QString()
                                                           : QStringLiteral(" pelo ") + c.canceladoPor);
        // The table owns its items, and setItem deletes the one it replaces, so no pointer to a
        // cell may be kept across a redraw.
        tabela->setItem(linha, 0, new QTableWidgetItem(c.chave));
        tabela->setItem(linha, 1, new QTableWidgetItem(c.emissao.toString(kFormatoHora)));
        auto *item = new QTableWidgetItem(situacao);
        item->setToolTip(situacao);
        tabela->setItem(linha, 2, item);
        ++linha;
    }
    // The reason wraps in its column rather than being cut.
    tabela->setWordWrap(true);
    tabela->resizeRowsToContents();
    // Only when no row is current, so a redraw does not throw the user back to the top. The choice
    // is kept by position, not by coupon.
    if (tabela->rowCount() > 0 && tabela->currentRow() < 0)
        tabela->selectRow(0);
}

void CuponsSemVenda::on_pushButton_cancelarSat_clicked()
{
    const int linha = ui->tableWidget_cupons->currentRow();
    if (linha < 0 || !ui->tableWidget_cupons->item(linha, 0)) {
        QMessageBox::information(this, kTitulo, QStringLiteral("Escolha na lista o cupom a cancelar."));
        return;
    }
    // Copied out of the cell first, because conferir redraws the table and replaces its items.
    const QString chave = ui->tableWidget_cupons->item(linha, 0)->text();
    if (const CupomSemVenda *achado = conferir(chave))
        cancelar(*achado);
}

const CupomSemVenda *CuponsSemVenda::conferir(const QString &chave)
{
    // Read again: the sale may have been saved since, the coupon cancelled, or
    // its row be held by a sale not yet ended.
    if (!buscar()) {
        avisarFalhaLeitura(this);
        return nullptr;
    }
    const CupomSemVenda *achado = m_busca.cupom(chave);
    if (!achado) {
        QMessageBox::information(this, kTitulo,
                                 QStringLiteral("O cupom %1 já tem venda gravada ou já foi "
                                                "cancelado.")
                                     .arg(chave));
        // The read emptied the list, so there is nothing left to choose and the dialog closes
        // itself.
        if (quantidade() == 0)
            accept();
        return nullptr;
    }
    if (achado->emVerificacao) {
        QMessageBox::information(
            this, kTitulo,
            QStringLiteral("O cupom %1 está em verificação: a venda dele ainda pode estar sendo "
                           "gravada, nesta ou em outra estação, e não pode ser cancelado agora.\n\n"
                           "Tente de novo quando a verificação terminar: se a venda for gravada, "
                           "o cupom sai desta lista.")
                .arg(chave));
        return nullptr;
    }
    return achado;
}

// A copy: every read of the list replaces its coupons.
void CuponsSemVenda::cancelar(CupomSemVenda cupom)
{
    // True, after telling the user, when the coupon can no longer be cancelled. The clock is read
    // at each call, so time spent at the password box counts.
    const auto semPrazo = [this, &cupom] {
        if (cupom.cancelavel(Relogio::agora()))
            return false;
        QMessageBox::warning(
            this, kTitulo,
            QStringLiteral("O cupom %1, emitido em %2, não pode mais ser cancelado nesta estação: "
                           "o SAT só cancela a sua última venda, até 30 minutos depois da "
                           "emissão.\n\nCancele-o junto à SEFAZ ou peça ao contador da loja.")
                .arg(cupom.chave, cupom.emissao.toString(kFormatoHora)));
        return true;
    };
    // Runs left to right and stops at the first refusal. The deadline comes first so that nobody
    // types a password for a lost coupon; the new read and the second deadline test follow because
    // the password box may have stayed open for minutes.
    if (semPrazo() || !verificarPermissao({1, 2}, 0, this) || !conferir(cupom.chave)
        || semPrazo())
        return;

    CupomFiscal fiscal(nullptr, this);
    // There is no order to look the coupon up by, so its key and document identify it.
    const CupomEmitido emitido = fiscal.emitidoSemPedido(cupom.chave, cupom.documento);
    QString motivo;
    // A refusal leaves before the audit line, which therefore records only cancellations that went
    // through.
    if (!CupomFiscal::cancelarEmitido(emitido, &motivo)) {
        qCWarning(lcSat) << "cupom sem venda não cancelado" << cupom.chave;
        QMessageBox::critical(this, QStringLiteral("Erro no Cancelamento do Cupom"),
                              QStringLiteral("O SAT não cancelou o cupom %1:\n%2")
                                  .arg(cupom.chave, motivo));
        return;
    }
    QueryUtility::GravarAuditoria(
        QStringLiteral("Cupom %1 sem venda cancelado no SAT").arg(cupom.chave));
    QMessageBox::information(this, kTitulo,
                             QStringLiteral("Cupom %1 cancelado no SAT.").arg(cupom.chave));
    // Read again so that the cancelled coupon leaves the table; if that read fails the dialog
    // stays open.
    if (!buscar()) {
        avisarFalhaLeitura(this);
        return;
    }
    if (quantidade() == 0)
        accept();
}

void CuponsSemVenda::on_pushButton_fechar_clicked()
{
    reject();
}
