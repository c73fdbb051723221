/*
 * Reads and writes the cashier sessions kept in fechamentocaixa and sums the payments that fall
 * within them. GravarFechamentoCaixa inserts a session with id_gerente 0 and horario equal to
 * hor_abertura; UpdateFechamentoGerente later sets id_gerente and moves horario past the start.
 * The lookups of an open session test id_gerente, while sessaoAbertaSql and
 * LerPagamentosFechamento rely on the equal times, so both marks must change together. Payments
 * are tied to a session by cashier and time, not by a session id. Results go to a model or come
 * back as one number through primeiroValor.
 */
#include "data/queryutility_caixa.h"
#include "data/queryutility_analise.h"
#include "data/registro.h"
#include "leituramodelo.h"
#include "queryutility_apoio.h"

#include "core/relogio.h"

using namespace ApoioConsulta;

namespace {

// Newest first, so the first row is the latest open session; VerificarCaixaAberto and
// leCaixaAberto both depend on that order.
const char kSessaoAberta[] =
    "select id_fechacaixa from fechamentocaixa where id_usuario=:id and id_gerente=0 "
    "order by id_fechacaixa desc limit 50";

// Hands the cashier's open session to the model; its id, or 0 (also on failure).
int fechamentoAbertoNoModelo(int idUsuario, QSqlQueryModel *model, bool *falhou)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select * from fechamentocaixa where id_usuario=:id and id_gerente=0"));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    *falhou = !query.exec();
    if (*falhou) {
        registrarFalha(query, "");
        return 0;
    }
    // With "select *" this is the table's first column, so the session id has to stay first in
    // fechamentocaixa.
    const int id = query.next() ? query.value(0).toInt() : 0;
    // The row already read by next() still appears in the model, which seeks rows by index; for
    // the same reason the query must not be made forward only.
    if (model)
        model->setQuery(query);
    return id;
}

// The payments of a cashier since a time, grouped by payment kind or one per row.
void pagamentosDoCaixa(const QString &sql, int idUsuario, QSqlQueryModel *model, int desde)
{
    // The sql handed in has to contain both :user and :horario, the two names bound here.
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":user"), idUsuario);
    query.bindValue(QStringLiteral(":horario"), desde);
    executarNoModelo(query, model, false, "");
}

} // namespace

// Three results, not a yes or no: 1 for an open session, 0 for none, -1 when the query failed. A
// test for non-zero would take a failure for an open session.
int QueryUtility::VerificarCaixaAberto(int idUsuario)
{
    QSqlQuery query;
    query.prepare(QString::fromLatin1(kSessaoAberta));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    if (!query.exec())
        return -1;
    return query.next() ? 1 : 0;
}

// Uses the same query as VerificarCaixaAberto but puts the id of the newest open session into a
// text.
QString QueryUtility::leCaixaAberto(int idUsuario)
{
    QSqlQuery query;
    query.prepare(QString::fromLatin1(kSessaoAberta));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    if (query.exec() && query.next())
        return QStringLiteral("leCAixaAberto: %1").arg(query.value(0).toInt());
    return QStringLiteral("leCaixaAberto: erro de query!");
}

// An id of 0 stands for no open session as well as for a failed read; ok tells the two apart.
int QueryUtility::LerFechamentoAberto(int idUsuario, QSqlQueryModel *model, bool *ok)
{
    bool falhou = false;
    const int id = fechamentoAbertoNoModelo(idUsuario, model, &falhou);
    if (ok)
        *ok = !falhou;
    return id;
}

// Prefers the open session and falls back to the one with the latest horario. The returned id and
// the model answer different questions: the id names an open session, the model holds whichever
// session is to be shown.
int QueryUtility::LerUltimoFechamento(int idUsuario, QSqlQueryModel *model, bool *ok)
{
    bool falhou = false;
    const int id = fechamentoAbertoNoModelo(idUsuario, model, &falhou);
    if (ok)
        *ok = !falhou;
    // A failed first read ends here too, so the fallback cannot hide it behind an ok that looks
    // good.
    if (id != 0 || falhou)
        return id;

    // No open session: show the cashier's newest one.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select * from fechamentocaixa where id_usuario=:id order by horario desc limit 1"));
    query.bindValue(QStringLiteral(":id"), idUsuario);
    if (!query.exec()) {
        if (ok)
            *ok = false;
    } else if (model) {
        model->setQuery(query);
    }
    // Zero even when the model now holds a finished session, because the id is reserved for an
    // open one.
    return 0;
}

bool QueryUtility::LerFechamentosCaixa(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from fechamentocaixa where id_caixa=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    query.exec();
    if (model)
        model->setQuery(query);
    return true;
}

// An idFechamento of 0 inserts a session, another value updates that row. The update leaves the
// cashier and both times alone, so idUsuario and horario matter for an insert only.
bool QueryUtility::GravarFechamentoCaixa(int idFechamento, int idUsuario, double abertura,
                                         double totalCartao, double vendaCartao,
                                         double totalDinheiro, double vendaDinheiro,
                                         qint64 horario, double totalPix, double vendaPix)
{
    QSqlQuery query;
    if (idFechamento != 0) {
        query.prepare(QStringLiteral(
            "update fechamentocaixa set abertura=:abertura, total_cartao=:cartao, "
            "venda_cartao=:venda_cartao, total_dinheiro=:dinheiro, "
            "venda_dinheiro=:venda_dinheiro, totalpix=:totalpix, vendapix=:vendapix "
            "where id_fechacaixa=:idfechacaixa"));
        query.bindValue(QStringLiteral(":idfechacaixa"), idFechamento);
    } else {
        // A new row is an open session: the start is also its provisional end.
        query.prepare(QStringLiteral(
            "insert into fechamentocaixa (id_usuario, horario, abertura, total_cartao, "
            "venda_cartao, total_dinheiro, venda_dinheiro, hor_abertura, totalpix, vendapix, "
            "id_gerente, user_gerente) values (:idusuario, :horario, :abertura, :cartao, "
            ":venda_cartao, :dinheiro, :venda_dinheiro, :hor_abertura, :totalpix, :vendapix,0,'')"));
        // These three names exist in the insert alone, so they are bound in this branch; the seven
        // amounts after it occur in both statements.
        query.bindValue(QStringLiteral(":idusuario"), idUsuario);
        // A session started at 1000 gets 1000 in both columns, the equality that marks it as open.
        query.bindValue(QStringLiteral(":horario"), horario);
        query.bindValue(QStringLiteral(":hor_abertura"), horario);
    }
    query.bindValue(QStringLiteral(":abertura"), abertura);
    query.bindValue(QStringLiteral(":cartao"), totalCartao);
    query.bindValue(QStringLiteral(":venda_cartao"), vendaCartao);
    query.bindValue(QStringLiteral(":dinheiro"), totalDinheiro);
    query.bindValue(QStringLiteral(":venda_dinheiro"), vendaDinheiro);
    query.bindValue(QStringLiteral(":totalpix"), totalPix);
    query.bindValue(QStringLiteral(":vendapix"), vendaPix);
    if (!query.exec()) {
        registrarFalha(query, "");
        return false;
    }
    return true;
}

// Closes a session by giving it a manager and an end time. The row is chosen by id alone, and true
// means the statement ran, not that a row matched.
bool QueryUtility::UpdateFechamentoGerente(int idFechamento, int idGerente,
                                           const QString &userGerente)
{
    QSqlQuery query;
    // The end is kept at least one second after the start, otherwise a session closed at once
    // would still look open. With a start of 1000, closing at 1000 stores 1001 and closing at 5000
    // stores 5000.
    query.prepare(QStringLiteral(
        "update fechamentocaixa set id_gerente=:iduser, user_gerente=:user, "
        "horario=greatest(:horario, hor_abertura+1), aprovado=0 where id_fechacaixa=:idfecha"));
    query.bindValue(QStringLiteral(":iduser"), idGerente);
    // Avoids a NULL for a null name, in line with the empty text that a new session gets in this
    // column.
    query.bindValue(QStringLiteral(":user"), textoNaoNulo(userGerente));
    query.bindValue(QStringLiteral(":horario"), Relogio::agoraSegundos());
    query.bindValue(QStringLiteral(":idfecha"), idFechamento);
    return query.exec();
}

bool QueryUtility::LerFechamentoCaixa(int idFechamento, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The left join keeps a session whose cashier has no usuario row; its username is then NULL.
    query.prepare(QStringLiteral(
        "select usuario.username, fechamentocaixa.hor_abertura,fechamentocaixa.horario, "
        "total_cartao, venda_cartao, total_dinheiro, venda_dinheiro, user_gerente, "
        "usuario.id_usuario, totalpix, vendapix from fechamentocaixa left join usuario "
        "on fechamentocaixa.id_usuario=usuario.id_usuario where id_fechacaixa=:id"));
    query.bindValue(QStringLiteral(":id"), idFechamento);
    query.exec();
    if (model)
        model->setQuery(query);
    return true;
}

bool QueryUtility::LerResumoFechamento(int idFechamento, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Unlike LerFechamentoCaixa, the inner join gives no row when the cashier is absent from
    // usuario.
    query.prepare(QStringLiteral(
        "select usuario.nome, fechamentocaixa.horario, total_cartao, venda_cartao, "
        "total_dinheiro, venda_dinheiro, user_gerente, hor_abertura, totalpix "
        "from fechamentocaixa inner join usuario on fechamentocaixa.id_usuario=usuario.id_usuario "
        "where fechamentocaixa.id_fechacaixa=:idfechacaixa"));
    query.bindValue(QStringLiteral(":idfechacaixa"), idFechamento);
    return executarNoModelo(query, model, false, nullptr);
}

// Lists the payments of one session. The caller passes the session's own start and end, and
// idUsuario must be the cashier of idFechamento, since both are required of the same row; a
// mismatch gives an empty result.
bool QueryUtility::LerPagamentosFechamento(int idUsuario, int idFechamento,
                                           QSqlQueryModel *model, qint64 inicio, qint64 fim)
{
    // An open session still ends where it began: read up to now.
    if (inicio == fim)
        fim = Relogio::agoraSegundos();
    QSqlQuery query;
    // Both time limits are inclusive. The amount comes twice, first as text formatted for display
    // and later as the plain number. The marker %1 is the condition near the end and %2 the brand
    // name, although %2 comes first in the text. A modopagto other than 1, 2 or 32 leaves
    // Pagamento NULL.
    query.prepare(QStringLiteral(
        "select formapagto.id_pedido as Pedido, case "
        "  when formapagto.modopagto=2 then 'Cartão' "
        "  when formapagto.modopagto=1 then 'Dinheiro' "
        "  when formapagto.modopagto=32 then 'Online' end as Pagamento, "
        "format(formapagto.valor,2) as 'Valor (R$)', usuario.username as Caixa, "
        "id_fechacaixa, %2 as Bandeira, formapagto.valor, bandeira_cartaocredito.codigo "
        "from fechamentocaixa "
        "left join formapagto on formapagto.id_caixa=fechamentocaixa.id_usuario "
        "left join usuario on fechamentocaixa.id_usuario=usuario.id_usuario "
        "left join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira "
        "where formapagto.data>=:abre and formapagto.data<=:fecha "
        "and fechamentocaixa.id_usuario=:user and fechamentocaixa.id_fechacaixa=:caixa and %1 "
        "order by formapagto.modopagto asc")
                      .arg(condicaoPagamentoVendido(),
                           nomeBandeira(QStringLiteral("formapagto"),
                                        QStringLiteral("bandeira_cartaocredito"))));
    query.bindValue(QStringLiteral(":abre"), inicio);
    query.bindValue(QStringLiteral(":fecha"), fim);
    query.bindValue(QStringLiteral(":user"), idUsuario);
    query.bindValue(QStringLiteral(":caixa"), idFechamento);
    return executarNoModelo(query, model, false, nullptr);
}

// A cashier without a caixa row gives 0 with ok true; a failed query gives 0 with ok false and,
// because of the null tag, no log line.
double QueryUtility::LerAberturaCaixa(int idUsuario, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select caixa.valor_abertura from caixa where caixa.id_usuario=:user"));
    query.bindValue(QStringLiteral(":user"), idUsuario);
    return primeiroValor(query, nullptr, ok).toDouble();
}

// Builds the sum of one kind of payment: 1 for cash, 2 for PIX, 3 for cards. The arguments caixa
// and desde go into the statement as SQL text, so they must be a placeholder or a column, such as
// :user or fechamentocaixa.id_usuario, and not a plain value from outside.
QString QueryUtility::somaVendasCaixaSql(int tipo, const QString &caixa, const QString &desde)
{
    // The session's payments alone, through the (id_caixa, data) index: the
    // cash row of the cashier adds nothing to these sums.
    QString condicao;
    switch (tipo) {
    case 1:
        condicao = QStringLiteral("formapagto.modopagto=1");
        break;
    case 2:
        condicao = QStringLiteral("bandeira_cartaocredito.codigo='PIX' and %1")
                       .arg(condicaoPagoNaLoja(QStringLiteral("formapagto")));
        break;
    case 3:
        // Any existing brand but PIX (a brand without a code is a card too),
        // and a card of a brand the store does not have.
        condicao = condicaoCartao(QStringLiteral("formapagto"),
                                  QStringLiteral("bandeira_cartaocredito"));
        break;
    default:
        // The empty text is the signal for an unknown tipo, which LerTotalCaixa tests before it
        // prepares anything.
        return QString();
    }
    return QStringLiteral(
               "select sum(valor) from formapagto "
               "left join bandeira_cartaocredito on formapagto.id_bandeira=bandeira_cartaocredito.id_bandeira "
               "where formapagto.id_caixa=%1 and formapagto.data>=%2 and %3 and %4")
        .arg(caixa, desde, condicao, condicaoPagamentoVendido());
}

// Holds because an insert stores the same value in both columns and closing forces them apart. It
// names the table in full, so the statement around it must not give fechamentocaixa an alias.
QString QueryUtility::sessaoAbertaSql()
{
    return QStringLiteral("fechamentocaixa.horario=fechamentocaixa.hor_abertura");
}

// Gives a live sum for an open session and the stored column for a closed one. With tipo 1 and
// coluna venda_dinheiro, an open session sums the cash received since hor_abertura, and a closed
// one returns its saved venda_dinheiro. The tipo must be 1, 2 or 3, because an empty inner select
// would break the statement.
QString QueryUtility::vendasSessaoSql(int tipo, const QString &coluna)
{
    return QStringLiteral("if(%1, coalesce((%2), 0), fechamentocaixa.%3)")
        .arg(sessaoAbertaSql(),
             somaVendasCaixaSql(tipo, QStringLiteral("fechamentocaixa.id_usuario"),
                                QStringLiteral("fechamentocaixa.hor_abertura")),
             coluna);
}

double QueryUtility::LerTotalCaixa(int tipo, int idUsuario, int desde, bool *ok)
{
    // Set in advance because an unknown tipo returns 0 without reaching primeiroValor, which sets
    // it otherwise.
    if (ok)
        *ok = true;
    QString sql;
    if (tipo == 0)
        sql = QStringLiteral(
                  "select sum(valor) from formapagto "
                  "where formapagto.id_caixa=:user and formapagto.data>=:horario and %1 "
                  "group by formapagto.modopagto ")
                  .arg(condicaoPagamentoVendido());
    else
        sql = somaVendasCaixaSql(tipo, QStringLiteral(":user"), QStringLiteral(":horario"));
    if (sql.isEmpty()) {
        qCDebug(lcDados) << "LerTotalCaixa: tipo desconhecido" << tipo;
        return 0;
    }
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":user"), idUsuario);
    query.bindValue(QStringLiteral(":horario"), desde);
    return primeiroValor(query, "", ok).toDouble();
}

// One row per payment kind. The left join keeps payments of a cashier who has no caixa row, with a
// NULL valor_abertura.
void QueryUtility::LerResumoCaixa(int idUsuario, QSqlQueryModel *model, int desde)
{
    pagamentosDoCaixa(
        QStringLiteral("select caixa.valor_abertura, formapagto.modopagto, sum(valor) from formapagto "
                       "left join caixa on caixa.id_usuario=formapagto.id_caixa "
                       "where formapagto.id_caixa=:user and formapagto.data>=:horario and %1 "
                       "group by formapagto.modopagto ")
            .arg(condicaoPagamentoVendido()),
        idUsuario, model, desde);
}

// One row per payment, without the sold condition of LerResumoCaixa, so adding these rows up can
// give more than that summary.
void QueryUtility::LerPagamentosCaixa(int idUsuario, QSqlQueryModel *model, int desde)
{
    pagamentosDoCaixa(
        "select caixa.valor_abertura, formapagto.modopagto, valor from formapagto "
        "left join caixa on caixa.id_usuario=formapagto.id_caixa "
        "where formapagto.id_caixa=:user and formapagto.data>=:horario ",
        idUsuario, model, desde);
}

void QueryUtility::LerCaixa(int idUsuario, QSqlQueryModel *model, int desde)
{
    qCDebug(lcDados) << "LerCaixa " << desde << idUsuario;
    QSqlQuery query;
    // Here cashier and time come from the order, not from the payment as in LerResumoCaixa, so a
    // late payment counts with the moment of its order. The status is tested as bits: 16 & 31 is
    // 16 and passes, 32 & 31 is 0 and does not.
    query.prepare(QStringLiteral(
        "select caixa.valor_abertura, formapagto.modopagto, sum(valor) from formapagto "
        "left join pedido on formapagto.id_pedido=pedido.id_pedido "
        "left join caixa on caixa.id_usuario=pedido.id_caixa "
        "left join usuario on usuario.id_usuario=caixa.id_usuario "
        "where pedido.id_caixa=:user and pedido.horario>=:horario and status & :status "
        "group by formapagto.modopagto "));
    query.bindValue(QStringLiteral(":user"), idUsuario);
    query.bindValue(QStringLiteral(":horario"), desde);
    // ENTRADA, COZINHA, PRONTO, SAIU PARA ENTREGA, FINALIZADO
    query.bindValue(QStringLiteral(":status"), 31);
    executarNoModelo(query, model, false, "");
}

void QueryUtility::LerParcelasCaixa(int idUsuario, QSqlQueryModel *model, int desde)
{
    qCDebug(lcDados) << "LerParcelasCaixa " << desde << idUsuario;
    // Sums instalments by their own date and cashier, counting only those with pago 1.
    pagamentosDoCaixa(
        "select caixa.valor_abertura, parcelamento.modopagto, sum(parcela) from parcelamento "
        "left join caixa on caixa.id_usuario=parcelamento.id_caixa "
        "left join usuario on usuario.id_usuario=caixa.id_usuario "
        "where parcelamento.id_caixa=:user and (parcelamento.data>=:horario "
        "and parcelamento.pago=1) group by parcelamento.modopagto ",
        idUsuario, model, desde);
}

// Both limits are inclusive and apply to the time of the order. When no order matches, the NULL
// sum becomes 0 and ok stays true.
double QueryUtility::LerSomaVoucherCaixa(int idUsuario, qint64 desde, qint64 ate, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select sum(pedido.voucher) as total from pedido"
                                 " where pedido.horario >= :horario and pedido.horario <= :ate"
                                 " and id_caixa=:idcaixa and %1")
                      .arg(condicaoPedidoVendidoNoDia()));
    query.bindValue(QStringLiteral(":horario"), desde);
    query.bindValue(QStringLiteral(":ate"), ate);
    query.bindValue(QStringLiteral(":idcaixa"), idUsuario);
    return primeiroValor(query, "", ok).toDouble();
}

double QueryUtility::LerSomaDescontoCaixa(int idUsuario, qint64 desde, qint64 ate, bool *ok)
{
    QSqlQuery query;
    // The session's sales' discounts, and those its payments of accounts gave.
    query.prepare(QStringLiteral("select coalesce(sum(%1-pedido.voucher),0)+(%3) from pedido"
                                 " where pedido.horario>=:horario and pedido.horario<=:ate"
                                 " and pedido.id_caixa=:idcaixa and %2")
                      .arg(descontoNaVenda(), condicaoPedidoVendidoNoDia(),
                           descontoQuitadoSql(QStringLiteral(":quitadoDesde"),
                                              QStringLiteral(":quitadoAte"),
                                              QStringLiteral("quitado.id_caixa=:quitadoCaixa"))));
    query.bindValue(QStringLiteral(":horario"), desde);
    query.bindValue(QStringLiteral(":ate"), ate);
    query.bindValue(QStringLiteral(":idcaixa"), idUsuario);
    // The inner select has its own names for the same period and cashier; both sets must receive
    // equal values, or the two parts of the sum would cover different sessions.
    query.bindValue(QStringLiteral(":quitadoDesde"), desde);
    query.bindValue(QStringLiteral(":quitadoAte"), ate);
    query.bindValue(QStringLiteral(":quitadoCaixa"), idUsuario);
    return primeiroValor(query, "LerSomaDescontoCaixa", ok).toDouble();
}
