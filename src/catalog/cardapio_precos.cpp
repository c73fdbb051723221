// The catalogue builder's prices: counter price (saved and sent on a double
// click), promotion switch, online-service price and flag, iFood price and
// product mapping, stock levels.

#include "catalog/cardapio.h"
#include "ui_cardapio.h"

#include "catalog/registro.h"
#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/queryutility_cardapio.h"
#include "ifood/catalogo.h"
#include "ifood/token.h"
#include "online/itensonline.h"
#include "widgets/caixaespera.h"
#include "widgets/keypad.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// These titles and error texts are shared by alterarPreco(), updateOnline() and the iFood slot.
// User-visible text, so a change here shows in each of those dialogs.
const QString kTituloPL = QStringLiteral("Alterar Preço Pratolivre");
const QString kTituloPLErro = QStringLiteral("Alterer Preço Pratolivre");
const QString kErroPL = QStringLiteral("Erro na alteração de preço Pratolivre!");
const QString kTituloIfood = QStringLiteral("Alterar preço iFood");
const QString kErroIfood = QStringLiteral("Erro na atualização de preços do iFood");

} // namespace

// The keypad works on the caller's variable through the pointer, so callers read that same
// variable afterwards. The result only says whether the dialog was accepted; the price slots
// ignore it and redraw their button either way, while editarEstoque() depends on it.
bool Cardapio::editarNoTeclado(double *valor, int casas)
{
    Keypad teclado;
    teclado.setCasas(casas);
    teclado.setValor(valor);
    teclado.setModal(true);
    return teclado.exec() == QDialog::Accepted;
}

// Stock levels keep three decimals (weighed goods).
bool Cardapio::editarEstoque(double *valor)
{
    // The keypad edits a copy, so a dialog that is not accepted leaves the caller's level exactly
    // as it was. An accepted entry is rounded to thousandths: 1.23456 becomes 1234.56, then 1235,
    // then 1.235.
    double copia = double(*valor);
    if (!editarNoTeclado(&copia, 3))
        return false;
    *valor = std::round(double(copia) * 1000.0) / 1000.0;
    return true;
}

// Writes the five price columns of one row in a single update, so the counter price, promotion and
// online price cannot get out of step with each other. Money is rounded to cents at binding, which
// leaves the fields in memory unrounded. True means the statement ran; an id that matches no row
// also counts as success.
bool Cardapio::atualizarPreco(int idPreco, double preco, double promocao, bool liga, double pliv, bool flgPL)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set preco=:preco, promocao=:promocao, promoligado=:liga,"
                                 " preco_plivre=:pliv, flag_plivre=:flgPL where id_preco=:id_preco"));
    query.bindValue(QStringLiteral(":preco"), arredondarCentavos(preco));
    query.bindValue(QStringLiteral(":promocao"), arredondarCentavos(promocao));
    query.bindValue(QStringLiteral(":liga"), liga ? 1 : 0);
    query.bindValue(QStringLiteral(":pliv"), arredondarCentavos(pliv));
    query.bindValue(QStringLiteral(":flgPL"), flgPL ? 1 : 0);
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    if (!query.exec()) {
        qCWarning(lcCardapio) << "atualizarPreco" << idPreco << query.lastError().text();
        return false;
    }
    return true;
}

// ---- Counter price -------------------------------------------------------------

void Cardapio::on_pushButton_alterarpreco_clicked()
{
    alterarPreco(false);
}

// The flag is raised while a price is being sent to the online service. A double click arriving in
// that time is refused before the keypad opens, so no second price edit starts on top of the
// first.
void Cardapio::on_tableView_menu_doubleClicked(const QModelIndex &)
{
    if (operacaoPendente) {
        QMessageBox::critical(this, QStringLiteral("Gravação de Preço"), QStringLiteral("Aguarde. Operação pendente..."));
        return;
    }
    alterarPreco(true);
}

// Both ways of editing the counter price end here. With saveData false only the fields and the
// button change; with true the row is also written, the lists are read again and the price may be
// sent online.
void Cardapio::alterarPreco(bool saveData)
{
    editarNoTeclado(&precoBalcao);
    ui->pushButton_alterarpreco->setText(dinheiro(precoBalcao, QStringLiteral("R$ ")));
    // Without a separate online price, the online one follows the counter price. This has to come
    // before the write, because atualizarPreco() stores both.
    if (!flagPLivre)
        precoPLivre = precoBalcao;
    if (!saveData)
        return;
    // In copy mode the && stops before atualizarPreco(), so the row being copied keeps its price.
    // Otherwise a failed write ends the method here, before anything is sent online.
    if (!modoCopia
        && !atualizarPreco(idPreco, precoBalcao, precoPromocao, promoLigada, precoPLivre, flagPLivre)) {
        QMessageBox::critical(this, QStringLiteral("Gravação de Preço"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    FiltrarPreco();
    lercardapio();
    MostrarCardapio();
    // Sending needs a shop id and an item code, since the remote price is addressed by both. A
    // separate online price is left out, as a change of the counter price does not alter it;
    // updateOnline() covers that case.
    if (idLojaOnline != 0 && !codigo.isEmpty() && !flagPLivre) {
        operacaoPendente = true;
        bool ok = false;
        {
            // The inner block ends the life of the wait box, so it is gone before the result
            // message opens.
            CaixaEspera espera(this, QStringLiteral("Atualizando Pratolivre"), QStringLiteral("Aguarde um momento..."),
                               Qt::WindowModal);
            ok = updatePriceByPdv(idLojaOnline, codigo, precoPLivre);
        }
        if (ok)
            QMessageBox::information(this, kTituloPL, QStringLiteral("Preço Pratolivre alterado!"));
        else
            QMessageBox::critical(this, kTituloPLErro, kErroPL);
    }
    // Lowered only after the result message is closed, and on the path without sending too, so
    // double clicks work again whatever the outcome.
    operacaoPendente = false;
}

// Saves and sends the prices as they stand in the fields, without opening the keypad. Unlike
// alterarPreco() it also sends when the online price is a separate one, and in copy mode it does
// nothing at all.
void Cardapio::updateOnline()
{
    if (modoCopia)
        return;
    if (!atualizarPreco(idPreco, precoBalcao, precoPromocao, promoLigada, precoPLivre, flagPLivre)) {
        QMessageBox::critical(this, QStringLiteral("Gravação de Preço"),
                              Conexao::mensagemFalhaGravacao());
        return;
    }
    if (idLojaOnline != 0 && !codigo.isEmpty()) {
        operacaoPendente = true;
        if (updatePriceByPdv(idLojaOnline, codigo, precoPLivre))
            QMessageBox::information(this, kTituloPL, QStringLiteral("Preço Pratolivre Alterado!"));
        else
            QMessageBox::critical(this, kTituloPLErro, kErroPL);
        operacaoPendente = false;
    }
    FiltrarPreco();
    lercardapio();
    MostrarCardapio();
}

// ---- Promotion and online-service price ----------------------------------------------

void Cardapio::on_checkBox_promocao_clicked(bool checked)
{
    const QString titulo = QStringLiteral("Promoção");
    // An id of 0 means that no price row is selected, so there are no prices to exchange.
    if (idPreco == 0) {
        QMessageBox::critical(this, titulo, QStringLiteral("Selecione um item para promocção"));
        ui->checkBox_promocao->setChecked(false);
        return;
    }
    // A promotion not below the counter price could never be switched off again.
    if (checked && !(precoPromocao < precoBalcao)) {
        QMessageBox::critical(this, titulo, QStringLiteral("Corrija o valor da promoção"));
        // The click has already ticked the box, so a refusal must untick it. setChecked() does not
        // emit clicked(), so this slot is not entered again.
        ui->checkBox_promocao->setChecked(false);
        return;
    }
    // precoBalcao holds the price in force and precoPromocao the other one. With 30.00 and 25.00,
    // ticking makes 25.00 the counter price and parks 30.00 in the promotion field; unticking
    // swaps them back. The slot must therefore run once per change of state.
    std::swap(precoBalcao, precoPromocao);
    ui->pushButton_promocao->setText(dinheiro(precoPromocao, QStringLiteral("R$ ")));
    ui->pushButton_alterarpreco->setText(dinheiro(precoBalcao, QStringLiteral("R$ ")));
    promoLigada = checked;
    // While the promotion is on, its field holds the parked normal price. Locking the button keeps
    // that value from being edited as if it were the promotion.
    ui->pushButton_promocao->setEnabled(!checked);
}

// Changes the field and the button only; the value reaches the table with the next
// atualizarPreco().
void Cardapio::on_pushButton_promocao_clicked()
{
    editarNoTeclado(&precoPromocao);
    ui->pushButton_promocao->setText(dinheiro(precoPromocao, QStringLiteral("R$ ")));
}

// Ticking and unticking both restart the online price from the counter price, so an earlier
// separate price is dropped. Afterwards the flag decides whether alterarPreco() keeps the two
// equal.
void Cardapio::on_checkBox_plivre_clicked(bool checked)
{
    flagPLivre = checked;
    ui->pushButton_plivre->setEnabled(checked);
    precoPLivre = precoBalcao;
    ui->pushButton_plivre->setText(QStringLiteral("R$ ") + dinheiro(precoPLivre));
}

void Cardapio::on_pushButton_plivre_clicked()
{
    editarNoTeclado(&precoPLivre);
    ui->pushButton_plivre->setText(dinheiro(precoPLivre, QStringLiteral("R$ ")));
}

// ---- iFood -------------------------------------------------------------------------

void Cardapio::on_pushButton_alterarprecoonline_clicked()
{
    // The 300 seconds are the five minutes named in the message below: a click at 14:58 announces
    // 15:03.
    const QString aPartir = Relogio::agora().addSecs(300).toString(QStringLiteral("HH:mm"));
    editarNoTeclado(&precoOnline);
    ui->pushButton_alterarprecoonline->setText(dinheiro(precoOnline, QStringLiteral("R$ ")));

    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set preco_online=:preco where id_preco=:id_preco"));
    query.bindValue(QStringLiteral(":preco"), arredondarCentavos(precoOnline));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    // The local row is written first, and a failure ends the slot, so iFood is not sent a price
    // the table refused. The reverse can happen: without a token or an item code the local price
    // stays saved and only the sending is dropped.
    if (!query.exec()) {
        qCWarning(lcCardapio) << "preço iFood" << idPreco << query.lastError().text();
        QMessageBox::critical(this, kTituloIfood, Conexao::mensagemFalhaGravacao());
        return;
    }
    FiltrarPreco();
    lercardapio();
    MostrarCardapio();

    // The current token goes in and the one to use from now on comes back into the global, where
    // an empty text is reported as iFood not being configured.
    gIfoodToken = iFood_getToken(gIfoodToken);
    if (gIfoodToken.isEmpty()) {
        QMessageBox::critical(this, kTituloIfood, QStringLiteral("iFood não configurado!!!"));
        return;
    }
    if (codigo.isEmpty()) {
        QMessageBox::critical(this, kTituloIfood, QStringLiteral("Código de item em branco!!!"));
        return;
    }
    // Versions below 4 use the older call with merchant id and code. toInt() gives 0 for empty or
    // non-numeric text, so such a version takes this branch too.
    if (gVersaoApiIfood.toInt() < 4) {
        if (iFood_updatePrice2(gIfoodMerchantId, codigo, precoOnline, gIfoodToken))
            QMessageBox::information(this, kTituloIfood,
                                     QStringLiteral("Aguarde 5 min para Atualização no iFood (a partir das %1)")
                                         .arg(aPartir));
        else
            QMessageBox::critical(this, kTituloIfood, kErroIfood);
        return;
    }
    // Rounded once and used for both price members, so they are exactly equal in the request.
    const double valor = arredondarCentavos(precoOnline);
    QJsonObject preco;
    preco.insert(QStringLiteral("value"), valor);
    preco.insert(QStringLiteral("originalValue"), valor);
    QJsonObject item;
    item.insert(QStringLiteral("resources"), QJsonArray{QStringLiteral("ITEM"), QStringLiteral("OPTION")});
    item.insert(QStringLiteral("price"), preco);
    item.insert(QStringLiteral("externalCode"), codigo);
    // The request body is an array, even though it carries a single item here.
    if (iFood_updatePrice4(QJsonDocument(QJsonArray{item}), gIfoodToken))
        QMessageBox::information(this, QStringLiteral("Alterar Preço iFood"), QStringLiteral("Preço Alterado"));
    else
        QMessageBox::critical(this, QStringLiteral("Alterar Preço iFood"), kErroIfood);
}

void Cardapio::on_pushButton_ifoodUUID_clicked()
{
    CaixaEspera espera(nullptr, QStringLiteral("Lista de Produtos iFood"),
                       QStringLiteral("Lendo produtos no iFood, por favor aguarde..."), Qt::ApplicationModal);
    QStringList codigos;
    QStringList ids;
    QStringList nomes;
    // The three lists have the same type, so the compiler cannot notice a swapped argument. The
    // order differs between calls: codes, ids, names here, but names, codes, ids when saving the
    // mapping.
    iFood_getAllProducts(codigos, ids, nomes);
    qCDebug(lcCardapio) << "produtos iFood:" << codigos.size();
    QMessageBox::critical(this, QStringLiteral("Itens no iFood sem código PDV"), listarSemCodigo(nomes, codigos));
    const QString naoEncontrados = QueryUtility::GravarUuidPrecos(nomes, codigos, ids);
    QMessageBox::critical(this, QStringLiteral("Itens iFood não encontrados local"), naoEncontrados);
    espera.fechar();
    FiltrarPreco();
}

// ---- Stock levels and the online menu -------------------------------------------------

void Cardapio::on_pushButton_quant_clicked()
{
    // Only an accepted entry marks the quantity as edited. The button is redrawn in both cases,
    // which is harmless because editarEstoque() leaves a cancelled value alone.
    if (editarEstoque(&quantEstoque))
        quantEditada = true;
    ui->pushButton_quant->setText(QStringLiteral("Quant:%1").arg(numeroEstoque(quantEstoque)));
}

void Cardapio::on_pushButton_qtmin_clicked()
{
    editarEstoque(&qtdeMin);
    ui->pushButton_qtmin->setText(QStringLiteral("Mínima:%1").arg(numeroEstoque(qtdeMin)));
}

void Cardapio::on_pushButton_qtotima_clicked()
{
    editarEstoque(&qtdeOtima);
    ui->pushButton_qtotima->setText(QStringLiteral("Ótima:%1").arg(numeroEstoque(qtdeOtima)));
}

void Cardapio::on_pushButton_pratolivre_clicked()
{
    // A shop id of 0 stands for an online service that is not set up, so the screen is not opened.
    if (gIdPizzaria != 0)
        abrirPlCardapio();
    else
        QMessageBox::information(this, QStringLiteral("Pratolivre"), QStringLiteral("Pratolivre não está configurado!"));
}

// The leading :: in these four wrappers picks the free function. Without it the name would resolve
// to the member itself and recurse without end.
QString Cardapio::iFood_getToken(const QString &token)
{
    return ::iFood_getToken(token);
}

void Cardapio::iFood_getAllProducts(QStringList &codigos, QStringList &ids, QStringList &nomes)
{
    ::iFood_getAllProducts(codigos, ids, nomes);
}

bool Cardapio::iFood_updatePrice2(const QString &merchantId, const QString &codigo, double preco,
                                  const QString &token)
{
    return ::iFood_updatePrice2(merchantId, codigo, preco, token);
}

bool Cardapio::iFood_updatePrice4(const QJsonDocument &corpo, const QString &token)
{
    return ::iFood_updatePrice4(corpo, token);
}
