// Tables tab actions: editing or deleting a line of a table's order, the
// comanda dialog, moving an order or items, and a table's cashback.

#include "sales/venda.h"
#include "ui_venda.h"

#include "board/comanda.h"
#include "board/passagemconta.h"
#include "board/totalmesa.h"
#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pedidos.h"
#include "orders/alteraitem.h"
#include "orders/itenspedido.h"
#include "orders/moveitem.h"
#include "orders/mudarmesa.h"
#include "payments/cashback.h"
#include "sales/alteracaoitem.h"
#include "sales/registro.h"
#include "widgets/password.h"
#include "widgets/telas.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {

enum ColunaItem { iTipoMenu = 1, iHora = 2, iQtde = 3, iNome = 4, iObs = 7 };

} // namespace

// Inside a write that holds the chosen table's bill: its total from its
// lines, and only that (status, discount, voucher, service, cover, payment
// and cashier stay the bill's; the promotion follows, aplicaPromocaoQuantidade).
bool Venda::regravarPedidoMesa()
{
    return gravarTotalDasLinhas(idPedidoMesa);
}

// The chosen table's lines read again into the grid.
void Venda::mostrarItensMesa()
{
    QueryUtility::LerItensPedido(idPedidoMesa, modelItensMesa);
    montaItensPedido(0, modelItensMesa, ui->tableWidget_mesadetalhe);
}

void Venda::on_tableWidget_mesadetalhe_doubleClicked(const QModelIndex &index)
{
    if (!(gTipoUsuario & (1 | 2 | 4)) || modelItensMesa->rowCount() == 0)
        return;
    QString comSenha;
    QueryUtility::LerConfig(TagConfig::mesaComSenha, &comSenha);
    if (!(gTipoUsuario & (1 | 2)) && comSenha == QLatin1String("SIM")) {
        PassWord senha(0, 1 | 2, this);
        if (!confirmarSenha(senha, this, QStringLiteral("Alterar itens na mesa")))
            return;
    }
    const int linha = index.row();
    auto celula = [this, linha](int coluna) { return modelItensMesa->index(linha, coluna).data(); };
    const QString pergunta = QStringLiteral("Confirma apagar %1?").arg(celula(iNome).toString());

    AlteraItem dialogo(this);
    dialogo.setDados(login, linha, modelItensMesa);
    dialogo.setModal(true);
    dialogo.exec();
    const int qtde = dialogo.getQtde();
    const QString obs = dialogo.getObs();
    if (qtde == celula(iQtde).toInt() && obs == celula(iObs).toString())
        return;
    if (qtde == 0 && !confirmar(QStringLiteral("Apagar item"), pergunta))
        return;

    // A main item takes its flavours and add-ons (the lines of its entry) with it.
    QList<int> linhas{linha};
    if (celula(iTipoMenu).toInt() == 1) {
        linhas.clear();
        const qint64 hora = celula(iHora).toLongLong();
        for (int i = 0; i < modelItensMesa->rowCount(); ++i) {
            if (modelItensMesa->index(i, iHora).data().toLongLong() == hora)
                linhas << i;
        }
    }
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    // The bill held as its closing holds it: a bill closed meanwhile is not
    // written back from its lines.
    QueryUtility::ContaMesa conta = QueryUtility::ContaMesa::Aberta;
    if (ok) {
        conta = QueryUtility::TravarContaMesa(idPedidoMesa, idMesaSel);
        ok = conta == QueryUtility::ContaMesa::Aberta;
    }
    for (int i : qAsConst(linhas))
        ok = ok && QueryUtility::UpdateDetalhe(i, modelItensMesa, qtde, obs);
    ok = ok && gravaAlteracao(qtde, modelItensMesa, linha) && regravarPedidoMesa()
         && aplicaPromocaoQuantidade(idPedidoMesa);
    // What was paid in part stays covered by the bill.
    double pago = 0, valorConta = 0;
    bool lido = true;
    const bool cobre = ok && contaCobrePago(idPedidoMesa, &pago, &valorConta, &lido);
    const bool abaixoDoPago = ok && lido && !cobre;
    ok = cobre && db.commit();
    if (!ok) {
        qCDebug(lcVendas) << "alterar item da mesa: desfeito, pedido" << idPedidoMesa
                          << int(conta) << db.lastError().text();
        db.rollback();
        QMessageBox::critical(this, QStringLiteral("Alterar itens na mesa"),
                              abaixoDoPago
                                  ? textoPagoAlemDosItens(pago, valorConta,
                                                          QStringLiteral("O item não foi "
                                                                         "alterado: nada foi "
                                                                         "gravado."))
                                  : textoItemMesaNaoAlterado(conta));
        if (conta != QueryUtility::ContaMesa::Aberta)
            on_pushButton_lermesas_clicked();
        return;
    }

    mostrarItensMesa();
    comandaSel = 0;
    on_pushButton_lermesas_clicked();
    mostrarItensMesa();
    if (modelItensMesa->rowCount() == 0)
        apagarMesaEscolhida();
}

void Venda::on_pushButton_comanda_clicked()
{
    if (modelItensMesa->rowCount() == 0 || comandaSel == 0) {
        QMessageBox::information(this, QStringLiteral("Comanda"),
                                 QStringLiteral("Selecione mesa e linha da comanda!"));
        return;
    }
    Comanda dialogo;
    dialogo.IniciarTela(login, linhaMesa, comandaSel, modelMesas, modelItensMesa);
    dialogo.setModal(true);
    dialogo.exec();
    comandaSel = 0;
    // Held as its closing holds it: a bill closed meanwhile is left as it is.
    const QueryUtility::ContaMesa conta = corrigirTotalContaMesa(idPedidoMesa, idMesaSel);
    if (conta != QueryUtility::ContaMesa::Aberta)
        qCInfo(lcVendas) << "comanda: total do pedido" << idPedidoMesa << "não conferido, conta"
                         << int(conta);
    on_pushButton_lermesas_clicked();
    mostrarItensMesa();
}

void Venda::on_pushButton_mudarmesa_clicked()
{
    if (modelMesas->rowCount() == 0)
        return;
    if (!umaMesaSelecionada()) {
        QMessageBox::information(this, QStringLiteral("Mudar mesa"),
                                 QStringLiteral("Selecione 1 mesa!"));
        return;
    }
    MudarMesa dialogo;
    dialogo.IniciarTela(login, modelMesas->index(linhaMesa, 0).data().toInt(),
                        modelMesas->index(linhaMesa, 1).data().toInt());
    dialogo.setModal(true);
    dialogo.exec();
    on_pushButton_lermesas_clicked();
}

void Venda::on_pushButton_moveitem_clicked()
{
    MoveItem dialogo;
    dialogo.IniciarTela(login);
    dialogo.setModal(true);
    dialogo.exec();
    on_pushButton_lermesas_clicked();
}

void Venda::on_pushButton_cashbackMesa_clicked()
{
    if (!umaMesaSelecionada()) {
        QMessageBox::information(this, QStringLiteral("Reabrir Mesa"),
                                 QStringLiteral("Selecione somente uma mesa!"));
        return;
    }
    Cashback dialogo;
    dialogo.setDados(login, idPedidoMesa, modelMesas->index(linhaMesa, 1).data().toInt());
    dialogo.setModal(true);
    dialogo.exec();
}
