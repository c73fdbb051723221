// Goods receipt screen: the size part of the reference codes, and the
// routines that rewrite an item, a price line and a stock quantity.

#include "stock/entrada.h"
#include "ui_entrada.h"

#include "stock/codigoreferencia.h"
#include "stock/gravacaoentrada.h"
#include "stock/registro.h"
#include "stock/retirartamref.h"
#include "widgets/telas.h"
#include "data/leituramodelo.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

QString Entrada::cutField(int num, const QString &str)
{
    return retirarParteCodigo(num, str);
}

// `cean` is kept in the signature; the item's own `cean` holds its
// preparation-sector bits, and the code belongs to the price line.
bool Entrada::updateItem(int idItem, const QString &descr, int idTipo, const QString &,
                         const QString &cBarras)
{
    return GravacaoEntrada::atualizarItem(idItem, descr, idTipo, cBarras);
}

bool Entrada::updatePreco(int idPreco, int idTam, const QString &cean, double venda,
                          const QString &cBarras)
{
    return GravacaoEntrada::atualizarPreco(idPreco, idTam, cean, venda, cBarras);
}

bool Entrada::updateEstoque(int idPreco, double quant)
{
    return GravacaoEntrada::definirEstoque(idPreco, quant);
}

// Every listed entry gets its code in upper case without part `num`; all or none.
bool Entrada::alteraEntrada(int num, QSqlQueryModel *model)
{
    QSqlDatabase db = QSqlDatabase::database();
    // Every listed row, also those the list has not fetched yet.
    if (!db.transaction()) {
        qCDebug(lcEstoque) << "alteraEntrada" << db.lastError().text();
        return false;
    }
    lerTodasLinhas(model);
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrada set cean=:cean where id_entrada=:id"));
    for (int linha = 0; linha < model->rowCount(); ++linha) {
        const QString codigo = model->index(linha, 4).data().toString().toUpper();
        query.bindValue(QStringLiteral(":cean"), num == 0 ? codigo : cutField(num, codigo));
        query.bindValue(QStringLiteral(":id"), model->index(linha, 0).data().toInt());
        if (!query.exec()) {
            qCDebug(lcEstoque) << "alteraEntrada" << query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        qCDebug(lcEstoque) << "alteraEntrada" << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

void Entrada::on_pushButton_retirarTam_clicked()
{
    if (modelEntrada->rowCount() == 0) {
        QMessageBox::critical(this, QStringLiteral("Leitura de XML"),
                              QStringLiteral("Favor efetuar a leitura de Notas Fiscais!"));
        return;
    }
    if (ceanSelecionado.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Leitura de XML"),
                              QStringLiteral("Favor selecionar um código de referência"));
        return;
    }
    int parte = 0;
    {
        retirartamref dialogo;
        dialogo.setCodigo(ceanSelecionado);
        dialogo.setModal(true);
        dialogo.exec();
        parte = dialogo.getCampo();
    }
    qCDebug(lcEstoque) << "Retirar tamanho: parte" << parte;
    if (parte == 0)
        return;
    if (!confirmar(QStringLiteral("Retirar Tamanho de referência"),
                   QStringLiteral("Confirma retirar o tamanho do código de referência?")))
        return;

    // Shown while the codes change; it goes when the slot ends.
    QMessageBox aguarde(QMessageBox::Information, QStringLiteral("Alterando registros"),
                        QStringLiteral("Aguarde processamento..."), QMessageBox::NoButton);
    aguarde.setWindowModality(Qt::ApplicationModal);
    aguarde.show();
    if (!alteraEntrada(parte, modelEntrada)) {
        QMessageBox::critical(this, QStringLiteral("Alteração"),
                              QStringLiteral("Erro na operação!!!!"));
        return;
    }
    mostrarNotaFiscal(filtroNF);
    QMessageBox::information(this, QStringLiteral("Alteração"), QStringLiteral("Códigos Alterados"));
}
