/*
 * Runs one sale from a copy of the screen's data to its commit. gravar() checks the input, reads
 * the session and printers, opens the transaction and calls the write steps in a fixed order,
 * because later steps use the order id from gravarPedido() and the first line id from
 * gravarLinhas(). A step that returns false ends the chain and the transaction is rolled back,
 * with the reason left in m_falha. When the commit's outcome is unknown, the caller goes on with
 * verificar() on the same object.
 */
#include "sales/gravacaopedido.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "core/valorlinhas.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"
#include "data/queryutility_impressao.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_vouchers.h"
#include "fiscal/conclusaovenda.h"
#include "orders/pedidosmesa.h"
#include "payments/abatimentosconta.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "sales/baixavenda.h"
#include "sales/registro.h"
#include "data/leituramodelo.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// "?, ?, ..." for a list of n bound values.
QString marcadores(int n, const QString &grupo = QStringLiteral("?"))
{
    // n = 2 with the group "(?, ?)" gives "(?, ?), (?, ?)"; n = 0 gives an empty string, so a
    // caller building a "values" list needs at least one row.
    QStringList lista;
    for (int i = 0; i < n; ++i)
        lista << grupo;
    return lista.join(QStringLiteral(", "));
}

} // namespace

QVector<LinhaVenda> linhasDoCarrinho(QSqlQueryModel &carrinho)
{
    // A QSqlQueryModel may hold only the rows fetched so far, and rowCount() counts just those;
    // without this a long cart could be saved cut short.
    lerTodasLinhas(&carrinho);
    QVector<LinhaVenda> linhas;
    for (int i = 0; i < carrinho.rowCount(); ++i) {
        auto campo = [&](int c) { return carrinho.index(i, c).data(); };
        LinhaVenda l;
        // Columns are taken by position, so a change to the order of the cart's select list has to
        // be matched here.
        l.idCart = campo(0).toInt();
        l.idCardapio = campo(1).toInt();
        l.tipomenu = campo(2).toInt();
        l.hora = campo(3).toLongLong();
        l.qde = campo(4).toDouble();
        l.nome = campo(5).toString();
        l.obs = campo(8).toString();
        l.preco = campo(9).toDouble();
        linhas << l;
    }
    return linhas;
}

// An item is a run of neighbouring tipomenu 1 rows with the same hora, counted once at its first
// row. As (tipomenu, hora), the rows (1, 100), (1, 100), (1, 200), (0, 200) give 2, 2, 1, 1. A row
// of another kind between two flavours splits the run, so the cart's order matters.
QVector<int> fracoesLinhas(const QVector<LinhaVenda> &linhas)
{
    QVector<int> fracoes(linhas.size(), 1);
    int fracao = 1;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaVenda &l = linhas.at(i);
        if (l.tipomenu != 1)
            continue;
        // Skipped rows leave `fracao` as it was, so the previous row's tipomenu is tested too:
        // otherwise a flavour row after a plain one with the same hora would take the count of an
        // earlier run.
        const bool novo = i == 0 || linhas.at(i - 1).tipomenu != 1
                          || linhas.at(i - 1).hora != l.hora;
        if (novo) {
            fracao = 0;
            for (int j = i; j < linhas.size() && linhas.at(j).tipomenu == 1
                            && linhas.at(j).hora == l.hora;
                 ++j)
                ++fracao;
        }
        fracoes[i] = fracao;
    }
    return fracoes;
}

// The sale's data is copied, and gravarPedido() changes that copy (table id, delivery fee), not
// the caller's. The two pointers are only stored, so what they point to must stay valid while the
// save runs.
GravacaoPedido::GravacaoPedido(Login *login, const DadosVenda &dados, ServicosGravacao *servicos)
    : m_login(login), m_dados(dados), m_servicos(servicos)
{
}

// Returning false lets a step record its reason and leave in one expression, as in "return
// falhar(...)" or "write || falhar(...)".
bool GravacaoPedido::falhar(Falha falha)
{
    m_falha = falha;
    return false;
}

GravacaoPedido::Resultado GravacaoPedido::gravar()
{
    // The refusals for address, instalments and payment mode have result codes of their own and
    // leave m_falha alone; a table without a number comes back as Falhou with SemMesa. All four
    // are decided before the database is used.
    DadosVenda &d = m_dados;
    if (d.tela == 0 && d.idEndereco == 0)
        return SemEndereco;
    if (d.tela == 4 && d.numParcelas == 1 && d.comEntrada)
        return SemParcelas;
    if (d.tela != 2 && d.modoPagto == 0)
        return SemModoPagamento;
    if (d.tela == 2 && d.numMesa == 0) {
        m_falha = SemMesa;
        return Falhou;
    }
    // The cash session, the cashback switch and the printers in one round trip.
    m_inicio = QueryUtility::LerInicioVenda(gIdUsuario, 73, {d.prt, d.prt2});
    // The session's count starts when it is opened: money taken before that
    // would be in the day's sales but in no cash count.
    if (recebeNoCaixa() && m_inicio.caixaAberto == 0) {
        m_falha = SemCaixa;
        return Falhou;
    }

    // Written before the transaction opens, so the attempt stays on record even when the sale is
    // rolled back.
    QueryUtility::GravarAuditoria(QStringLiteral("FinalizarVenda"));
    QSqlDatabase db = QSqlDatabase::database();
    // One clock reading serves the whole save: the order's time and deadline, the lines' comanda
    // and lancamento, and the print jobs. A second reading could give a table's print job a
    // comanda that none of its lines carries.
    m_agora = Relogio::agoraSegundos();
    if (!db.transaction()) {
        m_falha = ErroBanco;
        return Falhou;
    }

    // Every write is checked: after a failed one nothing more runs, and the
    // whole sale is undone. The coupon comes last (ConclusaoVenda), so that no
    // failed write can leave one for a sale that is not kept.
    bool pronto = gravarPedido() && gravarVoucher() && gravarCashback() && gravarParcelas()
                  && gravarPagamentos() && gravarLinhas() && baixarEstoque() && apagarCart();
    if (pronto && d.tela == 2 && !m_servicos->aplicarPromocao(m_idPedido))
        pronto = falhar(ErroBanco);
    // The jobs are queued inside the transaction, so those of an undone sale vanish with it; the
    // print server is told only after the commit, by concluida().
    if (pronto && !filaImpressao(d.temImpressora))
        pronto = falhar(ErroBanco);
    if (!pronto) {
        qCDebug(lcVendas) << "FinalizarVenda: desfeito" << m_falha << m_itensEmFalta.size();
        db.rollback();
        // After the rollback, or the audit lines would go with it.
        if (!m_auditoria.isEmpty())
            QueryUtility::GravarAuditoria(m_auditoria);
        return Falhou;
    }

    // Stays empty for a sale without a coupon. The callback passes m_dados as gravarPedido() left
    // it, for instance with the delivery fee already 0 for a pickup.
    ConclusaoVenda::Emissao emissao;
    if (comCupom())
        emissao = [this](CupomEmitido *emitido) {
            return m_servicos->emitirCupom(m_idPedido, m_dados, emitido);
        };
    switch (m_conclusao.concluir(m_idPedido, emissao)) {
    case ConclusaoVenda::Gravada:
        break;
    // Neither kept nor undone as far as is known: m_falha is not set and the print server is not
    // told. verificar() does whichever applies later.
    case ConclusaoVenda::Incerta:
        return Incerto;
    case ConclusaoVenda::Recusada:
        // A transaction the server undid (deadlock) or a lost connection fails here.
        m_falha = m_conclusao.cupomRecusado() ? CupomNaoIniciado : ErroBanco;
        qCDebug(lcVendas) << "FinalizarVenda: desfeito" << m_falha;
        auditarCupomDesfeito();
        return Falhou;
    }
    concluida();
    return Gravado;
}

// Runs only once the sale is known to be kept, from gravar() or verificar(); a print server told
// earlier could look for jobs not yet committed. The second notice is sent only when the two
// printer addresses differ.
void GravacaoPedido::concluida()
{
    avisarServidorImpressao(m_dados.prt);
    if (segundosCamposDiferentes(m_dados.prt, m_dados.prt2))
        avisarServidorImpressao(m_dados.prt2);
}

// Finishes what gravar() put off after Incerto. Without an answer from the server nothing is
// changed here and Incerto is returned again, so the caller can ask once more.
GravacaoPedido::Resultado GravacaoPedido::verificar()
{
    switch (m_conclusao.verificar()) {
    case ConclusaoVenda::Salva:
        concluida();
        return Gravado;
    case ConclusaoVenda::NaoSalva:
        m_falha = ErroBanco;
        auditarCupomDesfeito();
        return Falhou;
    case ConclusaoVenda::SemResposta:
        break;
    }
    return Incerto;
}

// Ends in one of three ways: a new total on the table's order, a new total on the chosen
// consignment order, or a new row. Each sets m_idPedido before returning true. A table without an
// order yet, or a consignment with none chosen, goes on to the insert.
bool GravacaoPedido::gravarPedido()
{
    DadosVenda &d = m_dados;
    QSqlQuery query;

    if (d.tela == 2) {
        // Id 0 means the caller knew of no open table. Another station may have opened it since,
        // so the id is looked up first; only if there is none is the table opened and its id read
        // back.
        const bool abrir = d.idMesa == 0;
        if (abrir) {
            d.idMesa = QueryUtility::LerIdMesaAberta(d.numMesa);
            if (d.idMesa == 0 && QueryUtility::AbrirMesa(d.numMesa))
                d.idMesa = QueryUtility::LerIdMesaAberta(d.numMesa);
            if (d.idMesa == 0)
                return falhar(ErroBanco);
        }
        QSqlQueryModel pedidos;
        lerPedidosMesa(d.idMesa, &pedidos);
        // The table's bill held before anything is written on it (the
        // closing holds it the same way), its total read under that hold.
        double total = 0;
        if (pedidos.rowCount() > 0) {
            m_conta = QueryUtility::TravarTotalContaMesa(pedidos.index(0, 0).data().toInt(),
                                                        d.idMesa, &total);
            // A bill that could not be read is a database error; one that was read but is not open
            // is ContaFechada, so the caller can tell the two apart.
            if (m_conta == QueryUtility::ContaMesa::NaoLida)
                return falhar(ErroBanco);
            if (m_conta != QueryUtility::ContaMesa::Aberta) {
                qCWarning(lcVendas) << "lançamento na mesa" << d.numMesa << "recusado: conta"
                                    << int(m_conta);
                return falhar(ContaFechada);
            }
        }
        if (abrir && !QueryUtility::UpdateMesaAbertura(d.idMesa, d.numPessoas))
            return falhar(ErroBanco);
        if (pedidos.rowCount() > 0) {
            const int idPedido = pedidos.index(0, 0).data().toInt();
            if (pedidos.index(0, 2).data().toInt() == 0
                && !atualizaPedidoMesa(idPedido, d.numMesa, 1, gUsername))
                return falhar(ErroBanco);
            // This round is added to the total read under the hold, not to a figure from the
            // screen, which could miss another station's round: 42.50 held plus 17.30 now stores
            // 59.80.
            if (!atualizaTotalPedido(idPedido, double(arredondarCentavos(total + d.valorItens)), d.embalagem,
                                     d.nomeComanda))
                return falhar(ErroBanco);
            m_idPedido = idPedido;
            return true;
        }
    } else if (d.tela == 3 && d.idPedidoConsig != 0) {
        // The total is replaced, not increased: 30.00 of new items with valorConsignado 120.00
        // stores 150.00, so valorConsignado has to cover what the order already held.
        query.prepare(QStringLiteral("update pedido set total=:total where id_pedido=:idpedido"));
        query.bindValue(QStringLiteral(":total"), arredondarCentavos(d.valorItens + d.valorConsignado));
        query.bindValue(QStringLiteral(":idpedido"), d.idPedidoConsig);
        if (!query.exec())
            return falhar(ErroBanco);
        m_idPedido = d.idPedidoConsig;
        return true;
    }

    QString userEntrega = QStringLiteral("Balcão");
    // A negative waiting time in the settings never puts the deadline before the order.
    qint64 limite = m_agora + 60 * qint64(qMax(0, d.idEndereco != 0 ? gTempoEntrega : gTempoBalcao));
    // Empty, not NULL: the order lists filter the column with "like".
    if (d.tela == 0)
        userEntrega = QStringLiteral("");
    else if (d.tela == 2)
        userEntrega = QStringLiteral("%1 %2").arg(QStringLiteral("Mesa")).arg(d.numMesa);
    // Must come before the binds below, which read these values: with the fee at 0, a
    // free-delivery amount left in place would still be counted as a discount. A gTempoBalcao of
    // 20 puts the deadline at m_agora + 1200 seconds.
    if (d.retirarBalcao) {
        d.taxaEntrega = 0;
        userEntrega = QStringLiteral("Balcão");
        limite = m_agora + 60 * qint64(qMax(0, gTempoBalcao));
        d.entregaGratis = 0;
    }

    // The first match wins. With kitchen control on, a new order starts at 2 whatever its kind.
    // Otherwise, without an address it gets 1 for a pickup and 16 if not; with an address, tela 4
    // gets 256, tela 0 gets 1 and the others keep 16.
    int status = 16;
    if (gControleCozinha.toInt() != 0)
        status = 2;
    else if (d.idEndereco == 0)
        status = d.retirarBalcao ? 1 : 16;
    else if (d.tela == 4)
        status = 256;
    else if (d.tela == 0)
        status = 1;

    // Decides whether the order goes under this user: if so gUsername and gIdUsuario are stored as
    // its cashier, if not an empty name and 0.
    const bool caixa = (gTipoUsuario == 4 && d.idEndereco == 0) || d.tela == 4 || d.contaAberto;

    query.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, "
        "entrega, total, horario, pagamento, troco, status, limite, id_cliente, user_admin, "
        "id_mesa, servico, id_caixa, id_entrega, embalagem, obsfinal, id_admin, user_entrada, "
        "id_entrada, nickname, cpf, voucher,merchantvalor) values (:user_caixa, :user_entrega, "
        ":user_cozinha, :id_endereco, :desconto, :entrega, :total, :horario, :pagamento, :troco, "
        ":status, :limite, :id_cliente, :user_admin, :id_mesa, 0, :idcaixa, 0, :embalagem, "
        ":obsfinal, 0, :user_entrada, :identrada, :nick, :cpf, :voucher,:merchantvalor) "));
    query.bindValue(QStringLiteral(":user_caixa"), caixa ? gUsername : QString(""));
    query.bindValue(QStringLiteral(":user_entrega"), userEntrega);
    query.bindValue(QStringLiteral(":user_cozinha"), QString(""));
    query.bindValue(QStringLiteral(":id_endereco"), d.idEndereco);
    // The total below stays before discounts, which are kept apart. Voucher 10, desconto 5 and
    // entregaGratis 7 store 22 here; merchantvalor leaves the voucher out and adds descontoPromo,
    // so with a promotion of 3 it stores 15.
    query.bindValue(QStringLiteral(":desconto"), arredondarCentavos(d.voucher + d.desconto + d.entregaGratis));
    query.bindValue(QStringLiteral(":entrega"), arredondarCentavos(d.taxaEntrega));
    query.bindValue(QStringLiteral(":total"), arredondarCentavos(d.valorItens));
    query.bindValue(QStringLiteral(":horario"), m_agora);
    query.bindValue(QStringLiteral(":pagamento"), d.modoPagto);
    query.bindValue(QStringLiteral(":troco"), arredondarCentavos(d.valorPagamento));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":limite"), limite);
    query.bindValue(QStringLiteral(":id_cliente"), d.idCliente);
    query.bindValue(QStringLiteral(":user_admin"), QString(""));
    query.bindValue(QStringLiteral(":id_mesa"), d.idMesa);
    query.bindValue(QStringLiteral(":idcaixa"), caixa ? gIdUsuario : 0);
    query.bindValue(QStringLiteral(":embalagem"), d.embalagem ? 1 : 0);
    // An order on a table keeps its nomeComanda in this column in place of the closing note.
    query.bindValue(QStringLiteral(":obsfinal"), d.idMesa == 0 ? d.obsfinal : d.nomeComanda);
    query.bindValue(QStringLiteral(":user_entrada"), gUsername);
    query.bindValue(QStringLiteral(":identrada"), gIdUsuario);
    query.bindValue(QStringLiteral(":nick"), gApelido);
    query.bindValue(QStringLiteral(":cpf"), d.cpf);
    query.bindValue(QStringLiteral(":voucher"), arredondarCentavos(d.voucher));
    query.bindValue(QStringLiteral(":merchantvalor"),
                    arredondarCentavos(d.descontoPromo + d.desconto + d.entregaGratis));
    if (!query.exec()) {
        qCDebug(lcVendas) << "insert pedido" << query.lastError().text();
        return falhar(ErroBanco);
    }
    m_idPedido = query.lastInsertId().toInt();
    return true;
}

// The user type is tested as a bit mask: 4 and 6 both carry the bit, 3 does not.
bool GravacaoPedido::recebeNoCaixa() const
{
    return (gTipoUsuario & 4) != 0 && !semPagamentos();
}

// Both the cash session check and gravarPagamentos() rely on this answer, and they must agree:
// otherwise a cashier's payment could be written with no open session to count it.
bool GravacaoPedido::semPagamentos() const
{
    const DadosVenda &d = m_dados;
    return d.tela == 2 || d.tela == 3 || d.contaAberto || (d.tela == 4 && !d.comEntrada);
}

bool GravacaoPedido::gravarPagamentos()
{
    const DadosVenda &d = m_dados;
    if (semPagamentos())
        return true;
    return QueryUtility::GravaFormaPagto(m_login, m_idPedido, d.numformapagto, d.formapagtoValor,
                                         d.formapagtoTroco, d.formapagtoModo,
                                         d.formapagtoBandeira, d.formapagtoIdCaixa,
                                         d.formapagtoData)
           || falhar(ErroBanco);
}

// The lines in one statement.
bool GravacaoPedido::gravarLinhas()
{
    const QVector<LinhaVenda> &linhas = m_dados.linhas;
    // An empty list would leave the insert with no row after "values", and the order without
    // lines.
    if (linhas.isEmpty())
        return falhar(ErroBanco);
    const QVector<int> fracoes = fracoesLinhas(linhas);
    QVector<LinhaPreco> precos;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaVenda &l = linhas.at(i);
        LinhaPreco p;
        p.tipoMenu = l.tipomenu;
        p.hora = l.hora;
        p.qtde = l.qde;
        p.fracao = fracoes.at(i);
        p.preco = l.preco;
        precos << p;
    }
    // What each line is worth by the bill's rule: the lines add up to it.
    const QVector<qint64> valores = centavosLinhasSoltas(precos, (gLojaConfig & 0x2) != 0);
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, "
        "comanda, id_usuario, valorItem, lancamento) values ")
        + marcadores(linhas.size(), QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
    // Values are bound by position: each line adds eleven, in the column order of the insert.
    // m_agora goes in twice, as comanda and as lancamento.
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaVenda &l = linhas.at(i);
        for (const QVariant &v : {QVariant(m_idPedido), QVariant(l.idCardapio), QVariant(l.hora),
                                  QVariant(l.qde), QVariant(l.obs), QVariant(l.preco),
                                  QVariant(fracoes.at(i)), QVariant(m_agora), QVariant(gIdUsuario),
                                  QVariant(deCentavos(valores.at(i))),
                                  QVariant(m_agora)})
            query.addBindValue(v);
    }
    if (!query.exec()) {
        // Only kept here; gravar() writes it after the rollback.
        m_auditoria = QStringLiteral("Erro na gravacao de pedido_detalhe:") + query.lastError().text();
        return falhar(ErroBanco);
    }
    m_primeiraLinha = query.lastInsertId().toLongLong();
    return true;
}

// Ingredients of the recipes and the entries' own stock, for all lines at once.
bool GravacaoPedido::baixarEstoque()
{
    QHash<int, QString> nomes;
    for (const LinhaVenda &l : qAsConst(m_dados.linhas))
        if (!nomes.contains(l.idCardapio))
            nomes.insert(l.idCardapio, l.nome);
    // Needs the order id and first line id, so it can only run after gravarLinhas(). Lines of the
    // same catalogue entry share the name of the first of them.
    BaixaEstoqueVenda baixa(m_idPedido, m_primeiraLinha, nomes);
    switch (baixa.baixar()) {
    case BaixaEstoqueVenda::Baixado:
        return true;
    case BaixaEstoqueVenda::Faltou:
        m_itensEmFalta = baixa.faltas();
        return falhar(Ingredientes);
    case BaixaEstoqueVenda::ErroBanco:
        break;
    }
    return falhar(ErroBanco);
}

// The cart's lines go in one statement.
bool GravacaoPedido::apagarCart()
{
    const QVector<LinhaVenda> &linhas = m_dados.linhas;
    if (linhas.isEmpty())
        return falhar(ErroBanco);
    // Numbers only: sent as text, one round trip however many lines. Each line
    // is reached by its key (the list joined first, straight): "id_cart in
    // (...)" may run as a scan of a small table, which would hold every
    // station's cart, and the room after it, until the commit, that is
    // through the coupon's emission.
    QStringList ids;
    // Carts 7 and 9 become "select 7 as id union all select 9 as id", the derived table that the
    // delete joins to.
    for (const LinhaVenda &l : linhas)
        ids << QStringLiteral("select %1 as id").arg(l.idCart);
    QSqlQuery apagar;
    if (!apagar.exec(QStringLiteral("delete cart FROM (%1) linhas straight_join cart"
                                    " on cart.id_cart=linhas.id")
                         .arg(ids.join(QStringLiteral(" union all "))))) {
        m_auditoria = QStringLiteral("Erro na gravacao de cart- finalizapedido:")
                      + apagar.lastError().text();
        return falhar(ErroBanco);
    }
    // The count must match exactly: 3 lines with 2 rows deleted undo the whole sale. The same
    // idCart listed twice is refused too, since its row can be deleted only once.
    const int apagadas = apagar.numRowsAffected();
    // Every line sold leaves the cart: a line already gone (sold, or read
    // wrongly) would make an order of what the cart no longer holds.
    if (apagadas != linhas.size()) {
        m_auditoria = QStringLiteral("Erro na gravacao de cart- finalizapedido: %1 de %2 linhas no carrinho")
                          .arg(apagadas)
                          .arg(linhas.size());
        return falhar(ErroBanco);
    }
    return true;
}

bool GravacaoPedido::comCupom() const
{
    const DadosVenda &d = m_dados;
    // Its rows (the coupon's record, its receipt job) join the transaction.
    return gSatAtivo != 0 && !d.contaAberto && d.tela != 2;
}

// A coupon issued by the device is not undone by a database rollback, so its key and the result of
// its cancellation are put on record. Call it only once the sale is known to be undone; without an
// issued coupon it writes nothing.
void GravacaoPedido::auditarCupomDesfeito()
{
    const CupomEmitido &cupom = m_conclusao.cupom();
    if (!cupom.emitido())
        return;
    // The key and the outcome go into one arg() call, which fills %2 and %3 together, so a percent
    // sign followed by a digit in the reason is not taken for a placeholder.
    QueryUtility::GravarAuditoria(
        QStringLiteral("FinalizarVenda: commit falhou, pedido %1, cupom %2 %3")
            .arg(m_idPedido)
            .arg(cupom.chave,
                 m_conclusao.cupomCancelado()
                     ? QStringLiteral("cancelado")
                     : QStringLiteral("não cancelado: %1").arg(m_conclusao.motivoCupom())));
}

// The print jobs of the sale (their printers were read before the save), in one statement.
bool GravacaoPedido::filaImpressao(bool gaveta)
{
    const DadosVenda &d = m_dados;
    // value() gives 0 for a position the list does not have, where at() would assert.
    const int prt = m_inicio.impressoras.value(0);
    const QList<int> setores = impressorasSetores(prt, m_inicio.impressoras.value(1));
    QList<QueryUtility::TrabalhoImpressao> trabalhos;
    auto trabalho = [&](int idImpressora, int tipo, int numMesa, qint64 comanda) {
        QueryUtility::TrabalhoImpressao t;
        t.idImpressora = idImpressora;
        t.pedido = m_idPedido;
        t.tipo = tipo;
        t.numMesa = numMesa;
        t.comanda = static_cast<int>(comanda);
        trabalhos << t;
    };
    if (gaveta)
        trabalho(prt, TipoImpressao::AbrirGaveta, 0, m_agora);
    // With gNumVias 3 and two sector printers, a sale off the tables queues one full order on prt
    // and then two sector jobs for each further copy, five in all. A table order queues nothing
    // for the first copy, so it gets four.
    for (int via = 1; via <= gNumVias; ++via) {
        if (d.tela != 2) {
            if (via == 1) {
                trabalho(prt, TipoImpressao::Pedido, 0, 0);
            } else {
                for (int id : setores)
                    trabalho(id, TipoImpressao::Pedido | TipoImpressao::PorSetor, 0, 0);
            }
        } else if (via > 1) {
            // m_agora is the comanda gravarLinhas() stored on this round's lines, which ties the
            // job to them and not to earlier rounds.
            for (int id : setores)
                trabalho(id, TipoImpressao::Comanda | TipoImpressao::PorSetor, d.numMesa, m_agora);
        }
    }
    // The list can be empty, as for a table order with one copy and no drawer; a false result
    // undoes the sale, so an empty batch has to count as done.
    return QueryUtility::InsertFilaImpressaoLote(trabalhos);
}

