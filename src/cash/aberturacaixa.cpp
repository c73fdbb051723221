/*
 * Lists the cashiers with their opening cash and saves a new amount for the one clicked. lerCaixas
 * fills the model and MostraCaixas shows it through a sorting proxy, so a clicked row has to be
 * mapped back before the model is read. A confirmed amount goes through GravarCaixa to the save
 * object, which runs escreverCaixa, and the list is read again afterwards. While recusar() returns
 * true, neither a new click nor closing the window goes ahead.
 */
#include "cash/aberturacaixa.h"
#include "ui_aberturacaixa.h"

#include "cash/gravacaomovimento.h"
#include "cash/registro.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "widgets/delegates.h"
#include "widgets/janela.h"
#include "widgets/keypad.h"
#include "widgets/telas.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {
const int kTipoCaixa = 4;   // exactly CAIXA: combined roles are not listed
}

AberturaCaixa::AberturaCaixa(Login *, QWidget *parent)
    : QDialog(parent), ui(new Ui::AberturaCaixa),
      gravacao(new GravacaoMovimento(this, {QStringLiteral("Abertura de Caixa"),
                                            QStringLiteral("o valor de abertura"), false})),
      modelCaixas(new QSqlQueryModel),
      proxy(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    limparFlagsJanela(this);
    proxy->setDynamicSortFilter(true);
    lerCaixas();
    MostraCaixas();
    const QDateTime agora = Relogio::agora();
    hoje = QStringLiteral("%1/%2/%3").arg(agora.toString(QStringLiteral("dd")),
                                          agora.toString(QStringLiteral("MM")),
                                          agora.toString(QStringLiteral("yyyy")));
    ui->label_datasistema->setText(hoje);
}

AberturaCaixa::~AberturaCaixa()
{
    delete ui;
    // Created without a parent, unlike the proxy, so Qt would not delete it along with the window.
    delete modelCaixas;
}

// The left join keeps cashiers who have no caixa row yet; their id_caixa is null, which
// GravarCaixa reads as 0 and turns into an insert. Other methods use the column positions: 0
// id_caixa, 1 name, 2 date, 3 amount, 4 id_usuario.
void AberturaCaixa::lerCaixas()
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select caixa.id_caixa, usuario.nome, caixa.data, caixa.valor_abertura, "
        "usuario.id_usuario from usuario left join caixa on caixa.id_usuario = usuario.id_usuario "
        "where usuario.tipo=:tipo"));
    query.bindValue(QStringLiteral(":tipo"), kTipoCaixa);
    if (!query.exec())
        qCWarning(lcCaixa) << "AberturaCaixa: lista de caixas" << query.lastError().text();
    modelCaixas->setQuery(query);
}

void AberturaCaixa::MostraCaixas()
{
    modelCaixas->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    modelCaixas->setHeaderData(2, Qt::Horizontal, QStringLiteral("Data"));
    modelCaixas->setHeaderData(3, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    // The proxy does the sorting, as a QSqlQueryModel cannot sort itself. From then on view rows
    // and model rows may differ.
    proxy->setSourceModel(modelCaixas);
    ui->tableView_caixa->setModel(proxy);
    ui->tableView_caixa->setSortingEnabled(true);
    ui->tableView_caixa->setItemDelegateForColumn(2, new DateFormatDelegate(this));
    ui->tableView_caixa->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
    // Both ids are hidden from the cashier but stay in the model, where GravarCaixa reads them.
    ui->tableView_caixa->setColumnHidden(0, true);
    ui->tableView_caixa->setColumnHidden(4, true);
    ui->tableView_caixa->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void AberturaCaixa::on_tableView_caixa_clicked(const QModelIndex &index)
{
    if (gravacao->recusar())
        return;
    // After sorting, the first visible row may be, say, row 3 of the model; using the view's
    // number would change another cashier's amount.
    linhaSelecionada = proxy->mapToSource(index).row();
    double valor = 0;
    Keypad teclado;
    // The keypad gets the address of valor, which therefore has to live until exec() returns. If
    // nothing is written to it, the amount stays 0 and the question still appears.
    teclado.setValor(&valor);
    teclado.setModal(true);
    teclado.exec();
    // Drops the sign: -50 is asked about and saved as 50.
    valor = std::fabs(valor);

    const QString nome = modelCaixas->index(linhaSelecionada, 1).data().toString();
    // Both amounts as the store reads them ("R$ 1.500,00"): the pad stops
    // "1.500,00" at 1.50, and the question must show it. No row: no amount.
    const QVariant guardado = modelCaixas->index(linhaSelecionada, 3).data();
    const QString anterior =
        guardado.isNull() ? QStringLiteral("R$ ") : textoReais(guardado.toDouble());
    const QString pergunta = QStringLiteral("%1\nValor Anterior: %2\nNovo Valor: %3")
                                 .arg(nome, anterior, textoReais(valor));
    if (confirmar(QStringLiteral("Alterar valor"), pergunta)) {
        GravarCaixa(valor, linhaSelecionada, modelCaixas);
        return;
    }
    atualizarLista();
}

// The selection is reset because row numbers from before the new read may no longer mean the same
// cashier.
void AberturaCaixa::atualizarLista()
{
    MostraCaixas();
    lerCaixas();
    linhaSelecionada = -1;
}

// linha must be a row of model, not of the sorted view. Both ids are copied out first, because the
// model is read again after the save and its rows may change.
void AberturaCaixa::GravarCaixa(double valor, int linha, QSqlQueryModel *model)
{
    const int idCaixa = model->index(linha, 0).data().toInt();
    const int idUsuario = model->index(linha, 4).data().toInt();
    // The list is read again once the save is known (a server that does not
    // answer would leave it empty).
    const auto atualizar = [this] { atualizarLista(); };
    // The write captures three plain values and calls a static method, so it touches neither the
    // window nor its model.
    gravacao->gravar([valor, idCaixa, idUsuario](QString *) {
        return escreverCaixa(valor, idCaixa, idUsuario);
    }, atualizar, atualizar);
}

bool AberturaCaixa::escreverCaixa(double valor, int idCaixa, int idUsuario)
{
    QSqlQuery query;
    // The placeholder :id_user has two meanings: the caixa row's id in the update and the
    // cashier's id in the insert. Each branch binds its own, while date and amount are bound once
    // for both.
    if (idCaixa != 0) {
        query.prepare(QStringLiteral(
            "update caixa set data=:data, valor_abertura=:valor where id_caixa=:id_user "));
        query.bindValue(QStringLiteral(":id_user"), idCaixa);
    } else {
        query.prepare(QStringLiteral(
            "insert into caixa (data, valor_abertura, id_usuario) values (:data, :valor, :id_user) "));
        query.bindValue(QStringLiteral(":id_user"), idUsuario);
    }
    query.bindValue(QStringLiteral(":data"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":valor"), valor);
    if (query.exec())
        return true;
    qCWarning(lcCaixa) << "GravarCaixa: usuário" << idUsuario << query.lastError().text();
    return false;
}

// accept(), reject() and the window's close button all end up in QDialog::done, so this one test
// covers every way out.
void AberturaCaixa::done(int resultado)
{
    if (gravacao->recusar())
        return;
    QDialog::done(resultado);
}
