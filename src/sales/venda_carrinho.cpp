// Cart grid, cart sum, quantity promotions and the free-delivery rule.

#include "sales/venda.h"
#include "ui_venda.h"

#include "core/globais.h"
#include "core/inicioestacao.h"
#include "core/relogio.h"
#include "data/conexao.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_config.h"
#include "fiscal/conclusaovenda.h"
#include "sales/promocaoconta.h"
#include "sales/registro.h"
#include "sales/regrascarrinho.h"
#include "widgets/delegates.h"
#include "data/leituramodelo.h"

#include <QMessageBox>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {

// Columns of QueryUtility::LerCart.
enum ColunaCart {
    // Positions in the select, to be kept in step with it. Lines with the same CHora form one
    // item; within it, CTipoMenu 1 marks the item's own rows and other values its add-ons.
    CIdCart = 0, CTipoMenu = 2, CHora = 3, CQde = 4, CNome = 5, CTipo = 6, CTamanho = 7,
    CObs = 8, CPreco = 9, CCodigo = 11, CPromocao = 14, CPromoLigado = 15
};

// A row or column outside the model gives an empty QVariant, which the callers' conversions turn
// into 0 or an empty text.
QVariant valor(QSqlQueryModel *m, int linha, int coluna)
{
    return m->index(linha, coluna).data();
}

QVector<LinhaCarrinho> linhasCarrinho(QSqlQueryModel *m)
{
    // QSqlQueryModel may fetch a long result in portions, and rowCount then counts only the rows
    // fetched so far. Loading them all first keeps lines from missing in the grid and in the sum.
    lerTodasLinhas(m);
    QVector<LinhaCarrinho> linhas;
    linhas.reserve(m->rowCount());
    for (int i = 0; i < m->rowCount(); ++i) {
        LinhaCarrinho l;
        l.tipomenu = valor(m, i, CTipoMenu).toInt();
        l.hora = valor(m, i, CHora).toLongLong();
        l.qde = valor(m, i, CQde).toDouble();
        l.preco = valor(m, i, CPreco).toDouble();
        linhas << l;
    }
    return linhas;
}

// Plain number text, so 12.50 becomes "12.5"; the delegate set on the two price columns takes care
// of how it is displayed.
QString geral(double v)
{
    return QStringLiteral("%1").arg(v);
}

} // namespace

// Rebuilds the grid from the model, one grid row per model row in the same order. Deleting and
// editing depend on that match, since they use the grid row to look into modelCart. As a side
// effect it recomputes descontoPromocao.
void Venda::montaCarrinho(QSqlQueryModel *model, QTableWidget *tabela)
{
    const QVector<LinhaCarrinho> linhas = linhasCarrinho(model);
    // calculaTotalCarrinho tests the same bit, so the unit price shown and the sum charged follow
    // one rule. Change both together.
    const bool media = (gLojaConfig & 0x2) != 0;

    tabela->clear();
    // The size comes before headers and cells, because labels and items outside the current
    // dimensions are not placed.
    tabela->setRowCount(linhas.size());
    tabela->setColumnCount(8);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Qde"), QStringLiteral("Cód."),
                                       QStringLiteral("Item"), QStringLiteral("Valor\nUnit."),
                                       QStringLiteral("Valor\nItem"), QStringLiteral("Tamanho"),
                                       QStringLiteral("Tipo"), QStringLiteral("Obs.")});
    tabela->resizeColumnsToContents();
    // Started from zero on each redraw, or the differences would pile up with every refresh.
    descontoPromocao = 0;

    auto celula = [tabela](int linha, int coluna, const QString &texto) {
        tabela->setItem(linha, coluna, new QTableWidgetItem(texto));
    };
    GrupoSabores grupo;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCarrinho &l = linhas.at(i);
        // Adds promotion price minus normal price, so a saving is negative: 30 against 35 adds -5.
        if (valor(model, i, CPromoLigado).toBool())
            descontoPromocao += valor(model, i, CPromocao).toDouble() - l.preco;

        const QString quantidade = QString::number(l.qde, 'f', 3);
        const QString obs = valor(model, i, CObs).toString();
        if (l.tipomenu == 1) {
            // The group is worked out on its first row and kept for the flavour rows that follow,
            // so rows of one item must be adjacent.
            const bool primeira = iniciaGrupo(linhas, i);
            if (primeira)
                grupo = grupoSabores(linhas, i);
            QString nome = valor(model, i, CNome).toString();
            if (grupo.quantidade > 1)
                nome = QStringLiteral("1/%1 ").arg(grupo.quantidade) + nome;
            if (primeira) {
                // Only the first flavour row carries quantity and price, computed for the whole
                // group. An item of two flavours shows "1/2 A" with the price and "1/2 B" with
                // blanks, so the price is not read twice.
                const double unitario = grupo.preco(media);
                celula(i, 0, quantidade);
                celula(i, 1, valor(model, i, CCodigo).toString());
                celula(i, 6, valor(model, i, CTipo).toString());
                celula(i, 5, valor(model, i, CTamanho).toString());
                celula(i, 3, geral(unitario));
                celula(i, 4, geral(unitario * l.qde));
            } else {
                for (int c : {0, 1, 3, 4, 5, 6})
                    celula(i, c, QString());
            }
            celula(i, 2, nome);
            celula(i, 7, obs);
        } else {
            celula(i, 0, quantidade);
            celula(i, 1, valor(model, i, CCodigo).toString());
            celula(i, 2, valor(model, i, CNome).toString());
            celula(i, 6, valor(model, i, CTipo).toString());
            celula(i, 5, QString());
            celula(i, 7, obs);
            // An add-on has its own price, outside the group rule: 4.00 with quantity 2 shows 4
            // and 8.
            celula(i, 3, geral(l.preco));
            // The real quantity, as the sum charges it.
            celula(i, 4, geral(l.preco * l.qde));
        }
    }
    tabela->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
    tabela->setItemDelegateForColumn(4, new NumberFormatDelegate(this));
    // Measured again now that the cells are filled; the first call saw only the headers.
    tabela->resizeColumnsToContents();
}

// The logged user's cart starts empty at every station. After a copy of the
// program that did not end normally, the lines the user left on this station
// are a sale that was not saved (a saved one takes its lines with it): they
// are put back, with a word, the first time the user opens the screen.
void Venda::iniciarCarrinho()
{
    const bool devolver = InicioEstacao::desta().devolverCarrinho(gIdUsuario);
    // When the lines are given back, only those of other stations are deleted. Otherwise
    // everything the user has in the cart goes, at this station too. Both happen before the read
    // below, so the grid never shows lines about to disappear.
    if (devolver)
        QueryUtility::ApagarCartOutrasEstacoes(gIdUsuario, gHostName);
    else
        QueryUtility::DeleteIdTable(gIdUsuario, QStringLiteral("cart"),
                                    QStringLiteral("id_usuario"));
    QueryUtility::LerCart(gHostName, modelCart);
    montaCarrinho(modelCart, ui->tableWidget_carrinho_2);
    // Set before the totals, which receive it as their screen argument.
    tela = 1;
    calculaTotalCarrinho();
    AtualizaTotal(tela, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    // The notice is shown only when lines really came back; an unclean end with an empty cart
    // stays silent.
    if (!devolver || modelCart->rowCount() == 0)
        return;
    qCInfo(lcVendas) << "carrinho da sessão anterior devolvido:" << modelCart->rowCount()
                     << "linhas";
    QString texto = QStringLiteral("O programa não foi fechado normalmente (queda de energia ou "
                                   "programa interrompido) e a venda que estava no carrinho não "
                                   "foi gravada.\n\nOs itens dessa venda voltaram ao carrinho: "
                                   "confira-os e finalize a venda, ou apague-os.");
    // The device may have issued the sale's coupon before the fall.
    if (gSatAtivo != 0)
        texto += QStringLiteral("\n\nUm cupom fiscal pode já ter sido emitido para essa venda: "
                                "confira a lista de cupons sem venda (mostrada ao abrir o programa "
                                "e o caixa) antes de vendê-la de novo.");
    QMessageBox::warning(this, QStringLiteral("Venda não gravada"), texto);
}

void Venda::calculaTotalCarrinho()
{
    // Summed from modelCart and not from the grid texts, so rounding for display does not enter
    // the total. AtualizaTotal must follow to bring the labels up to date.
    valorItens = static_cast<double>(totalCarrinho(linhasCarrinho(modelCart),
                                                  (gLojaConfig & 0x2) != 0));
}

// Deletes the selected lines and then any add-ons left without their item, all in one transaction:
// either both steps are kept or neither. modelCart is read again on every way out, so it shows
// what is stored.
void Venda::cart_apagaitem(const QModelIndexList &selecao)
{
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("delete from cart where id_cart=:id_cart"));
    // On failure it rolls back, records the error and reloads the cart by itself, so callers only
    // have to return.
    auto apagar = [&](int linha) {
        query.bindValue(QStringLiteral(":id_cart"), valor(modelCart, linha, CIdCart));
        if (query.exec())
            return true;
        const QString erro = query.lastError().text();
        db.rollback();
        // After the rollback, or the audit line would go with it.
        QueryUtility::GravarAuditoria(QStringLiteral("cart_apagaitem:") + erro);
        QueryUtility::LerCart(gHostName, modelCart);
        return false;
    };

    if (selecao.isEmpty()) {
        db.rollback();
        QueryUtility::LerCart(gHostName, modelCart);
        return;
    }
    // The selection has an index per cell; each row is deleted once. modelCart is not reloaded
    // inside the loop, so the row numbers stay valid until the last delete.
    QList<int> feitas;
    for (const QModelIndex &indice : selecao) {
        if (feitas.contains(indice.row()))
            continue;
        feitas << indice.row();
        if (!apagar(indice.row()))
            return;
    }

    // Add-on rows whose item went are deleted too.
    QueryUtility::LerCart(gHostName, modelCart);
    const QVector<LinhaCarrinho> linhas = linhasCarrinho(modelCart);
    // The first row of each hora group decides for the whole group. With rows (10, type 1), (10,
    // type 2), (11, type 2), the first two stay and the third goes. Removing one flavour of
    // several leaves another type 1 row, so the add-ons stay. This relies on the order of the
    // read: groups together, item rows first.
    bool orfa = false;
    for (int i = 0; i < linhas.size(); ++i) {
        if (i == 0 || linhas.at(i).hora != linhas.at(i - 1).hora)
            orfa = linhas.at(i).tipomenu != 1;
        if (orfa && !apagar(i))
            return;
    }
    if (!db.commit()) {
        const QString erro = db.lastError().text();
        db.rollback();
        QueryUtility::GravarAuditoria(QStringLiteral("cart_apagaitem:") + erro);
    }
    QueryUtility::LerCart(gHostName, modelCart);
}

// Schedules a later read of the cart. With an attempt, that read also waits until its outcome is
// known; without one, it only waits for the server.
void Venda::lerCarrinhoDepois(std::shared_ptr<ConclusaoVenda> tentativa)
{
    if (tentativa)
        tentativasIncertas << tentativa;
    releituraCarrinhoPendente = true;
    // This may be called many times during one outage. The unique connection keeps the slot from
    // running several times per tick, and a timer already running is not restarted, so new calls
    // do not push the next try further away.
    connect(&timerCarrinho, &QTimer::timeout, this, &Venda::releituraCarrinho,
            Qt::UniqueConnection);
    if (!timerCarrinho.isActive())
        timerCarrinho.start(500);
}

void Venda::releituraCarrinho()
{
    // Read only once the server answers, and never inside a transaction.
    if (!releituraCarrinhoPendente || !Conexao::responde() || Conexao::transacaoAberta())
        return;
    // A line whose commit may still land is not looked for yet: its attempt
    // is known only once its old session is over.
    for (int i = tentativasIncertas.size() - 1; i >= 0; --i) {
        // Walking backwards lets removeAt drop an entry without skipping the next. Unanswered
        // attempts stay in the list; lost ones are counted in a member, since the others may need
        // more ticks.
        switch (tentativasIncertas.at(i)->verificar()) {
        case ConclusaoVenda::SemResposta:
            break;
        case ConclusaoVenda::NaoSalva:
            ++tentativasPerdidas;
            tentativasIncertas.removeAt(i);
            break;
        case ConclusaoVenda::Salva:
            tentativasIncertas.removeAt(i);
            break;
        }
    }
    // One open attempt is enough to hold back the read; the timer keeps running and the next tick
    // asks again.
    if (!tentativasIncertas.isEmpty()) {
        qCInfo(lcVendas) << "carrinho: verificando" << tentativasIncertas.size()
                         << "itens incertos";
        return;
    }
    if (!atualizarCarrinho(tela, ui->tableWidget_carrinho_2, ui->label_total_2,
                           ui->label_valorentrega_2, ui->label_valor_2))
        return;
    // Timer, flag and counter are reset before the message box, whose event loop would otherwise
    // let further ticks in and report the same losses again.
    timerCarrinho.stop();
    releituraCarrinhoPendente = false;
    const int perdidos = tentativasPerdidas;
    tentativasPerdidas = 0;
    qCInfo(lcVendas) << "carrinho lido de novo:" << modelCart->rowCount() << "linhas,"
                     << perdidos << "itens incertos não gravados";
    if (perdidos > 0)
        QMessageBox::critical(this, QStringLiteral("Inserir Item"),
                              QStringLiteral("A conexão com o banco de dados caiu enquanto o item "
                                             "era gravado e ele não foi gravado no carrinho: o "
                                             "carrinho mostra o que está gravado. Insira o item "
                                             "de novo."));
}

// False when a statement failed (the caller's transaction is then undone).
// Written whether or not a promotion applies: one that no longer does leaves
// the bill, and the bill's own voucher stays.
bool Venda::aplicaPromocaoQuantidade(int idPedido)
{
    return gravarPromocaoConta(idPedido);
}

// Loads the period, the minimum and the weekday mask that AtualizaTotal relies on. If the start,
// end or minimum is missing, it returns early and leaves the current rule as it was.
void Venda::lerEntregaGratis()
{
    QString inicio, fim, minimo, mascara;
    QueryUtility::LerConfig(52, &inicio);
    QueryUtility::LerConfig(53, &fim);
    QueryUtility::LerConfig(51, &minimo);
    if (inicio.isEmpty() || fim.isEmpty() || minimo.isEmpty())
        return;
    valorMinEntregaGratis = minimo.toDouble();
    QueryUtility::LerConfig(54, &mascara);
    // Both dates must be stored in exactly this form; other text parses to an invalid QDateTime.
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
    const QDateTime agora = Relogio::agora();
    entregaGratisAtiva = entregaGratisVigente(QDateTime::fromString(inicio, formato),
                                              QDateTime::fromString(fim, formato),
                                              mascara.toInt(), agora);
    // The last value is today's weekday bit, for comparing with the mask: Monday gives 1,
    // Wednesday 4, Sunday 64.
    qCDebug(lcVendas) << "entregaGratis" << entregaGratisAtiva
                      << (1 << (agora.date().dayOfWeek() - 1));
}

// Appends the names to itens, each followed by ", ", without clearing what the caller had there.
// False means either that nothing was found or that the query failed.
bool Venda::itensSemImpressao(QString &itens)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select menu.itemmenu from cardapio inner join menu on cardapio.id_menu=menu.id_menu "
        "inner join preco on cardapio.id_preco=preco.id_preco inner join item on "
        "preco.id_item=item.id_item where (cean=:cean or cean=:vazio) and (tipomenu & :tipo) "
        "group by menu.itemmenu"));
    query.bindValue(QStringLiteral(":cean"), gTipoLoja == 1 ? QString("") : QStringLiteral("1"));
    query.bindValue(QStringLiteral(":vazio"), QString(""));
    // Used as a bit mask: 23 is 1+2+4+16, so a tipomenu of 8 alone is left out.
    query.bindValue(QStringLiteral(":tipo"), 23);
    if (!query.exec())
        return false;
    bool achou = false;
    while (query.next()) {
        itens += query.value(0).toString() + QStringLiteral(", ");
        achou = true;
    }
    return achou;
}
