/*
 * Keeps the print queue, the printer table, the routing of print places and the lookup of terminal
 * servers in the database. A job's path starts with an address, whose system name is turned into a
 * printer id; the insert stores that id in fila_impressao and, outside Broker mode, moves
 * gUltimoPrint. LerFilaImpressao later reads the jobs by the host name of their printer. Reading
 * leaves them in the table, so each row stays queued until DeleteFilaImpressao is called with its
 * id. Apart from gUltimoPrint, the functions share no state in memory.
 */
#include "data/queryutility_impressao.h"
#include "data/registro.h"
#include "leituramodelo.h"
#include "queryutility_apoio.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/tiposimpressao.h"

#include <QComboBox>

using namespace ApoioConsulta;

namespace {

// The system name is the part of the address before the first colon.
int idImpressoraPorEndereco(const QString &endereco)
{
    // KeepEmptyParts matters for an address such as ":caixa1": the name becomes empty instead of
    // "caixa1". "cozinha:caixa1" gives "cozinha", and an address without a colon is used whole.
    const QString nome = endereco.split(QLatin1Char(':'), Qt::KeepEmptyParts).value(0);
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from impressoras where nome_sistema=:printer"));
    query.bindValue(QStringLiteral(":printer"), nome);
    if (!query.exec() || !query.next())
        return 0;
    // Columns are read by position, so the table must keep the id first and nome_sistema second.
    // An empty address can match a row with an empty name; this test turns that match into "not
    // found".
    if (query.value(1).toString().isEmpty())
        return 0;
    return query.value(0).toInt();
}

// One column per address: the printer's id as LerIdImpressora finds it, or NULL.
QString colunasIdsImpressoras(int n)
{
    // Each subquery yields exactly one value: min() gives NULL when no row matches and a single id
    // when several printers share the name. The outer statement therefore keeps one row whatever
    // the table holds.
    QStringList colunas;
    for (int i = 0; i < n; ++i)
        colunas << QStringLiteral("(select min(id_impressora) from impressoras where nome_sistema=?"
                                  " and nome_sistema<>'')");
    return colunas.join(QStringLiteral(", "));
}

// Binds by position, one value per address in list order. Call it after prepare() and after
// binding every placeholder that stands earlier in the statement, with the same number of
// addresses that was given to colunasIdsImpressoras.
void ligarEnderecos(QSqlQuery &query, const QStringList &enderecos)
{
    for (const QString &e : enderecos)
        query.addBindValue(e.split(QLatin1Char(':'), Qt::KeepEmptyParts).value(0));
}

} // namespace

bool QueryUtility::InsertFilaImpressao(Login *, int idImpressora, int pedido,
                                       const QString &arquivo, int tipo, int numMesa,
                                       int comanda, const QString &texto)
{
    if (idImpressora == 0)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda, texto ) "
        "values (:id_prt, :pedido, :path, :rel, :mesa, :comanda, :texto)"));
    query.bindValue(QStringLiteral(":id_prt"), idImpressora);
    query.bindValue(QStringLiteral(":pedido"), pedido);
    // Qt binds a null QString as SQL NULL, hence the pass through textoNaoNulo here and for the
    // text below; the batch insert writes '' in the same two columns.
    query.bindValue(QStringLiteral(":path"), textoNaoNulo(arquivo));
    query.bindValue(QStringLiteral(":rel"), tipo);
    query.bindValue(QStringLiteral(":mesa"), numMesa);
    query.bindValue(QStringLiteral(":comanda"), comanda);
    query.bindValue(QStringLiteral(":texto"), textoNaoNulo(texto));
    if (!query.exec())
        return false;
    // In Broker mode only the broker's notice wakes the spooler.
    if (gModoSpooler != ModoSpooler::Broker)
        gUltimoPrint = Relogio::agora();
    return true;
}

bool QueryUtility::LerFilaImpressao(Login *, const QString &host, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The inner join leaves out jobs whose printer no longer exists, while the left join keeps
    // jobs without a matching order, with a NULL nickname. Callers read by position: column 9 is
    // the id that DeleteFilaImpressao expects.
    query.prepare(QStringLiteral(
        "select pedido, id_endereco, path, fabricante, arquivo, tipo, nome_sistema, nummesa, "
        "comanda, id_filaimpressao, pedido.nickname, texto from fila_impressao "
        "inner join impressoras on fila_impressao.id_prt=impressoras.id_impressora "
        "left join pedido on fila_impressao.pedido=pedido.id_pedido "
        "where hostname=:host order by id_filaimpressao asc"));
    query.bindValue(QStringLiteral(":host"), host);
    return executarNoModelo(query, model, false, " não leu fila ");
}

bool QueryUtility::DeleteFilaImpressao(Login *, int idFila)
{
    QSqlQuery query;
    // The placeholder is called :pedido but carries the queue row's id, so one job goes and the
    // order's other jobs stay. Deleting an id that is already gone still returns true.
    query.prepare(QStringLiteral("delete from fila_impressao where id_filaimpressao=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), idFila);
    return query.exec();
}

void QueryUtility::LerImpressoras(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from impressoras"));
    query.exec();
    if (model)
        model->setQuery(query);
}

bool QueryUtility::ExisteImpressoraHost(const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT id_impressora FROM impressoras where hostname=:hostname limit 1 "));
    query.bindValue(QStringLiteral(":hostname"), host);
    // False means either that the host has no printer or that the read failed.
    return query.exec() && query.next();
}

int QueryUtility::LerIdImpressora(Login *, const QString &endereco)
{
    return idImpressoraPorEndereco(endereco);
}

int QueryUtility::LerIdImpressoraNome(const QString &endereco)
{
    return idImpressoraPorEndereco(endereco);
}

QList<int> QueryUtility::LerIdsImpressoras(const QStringList &enderecos)
{
    QList<int> ids;
    // With no address the statement would be a bare "select" without columns, so the empty list
    // returns first.
    if (enderecos.isEmpty())
        return ids;
    QSqlQuery query;
    query.prepare(QStringLiteral("select ") + colunasIdsImpressoras(enderecos.size()));
    ligarEnderecos(query, enderecos);
    const bool lido = query.exec() && query.next();
    // The result has one entry per address even after a failed read, so callers can index it by
    // the address's position. A NULL column converts to 0.
    for (int i = 0; i < enderecos.size(); ++i)
        ids << (lido ? query.value(i).toInt() : 0);
    return ids;
}

QueryUtility::InicioVenda QueryUtility::LerInicioVenda(int idUsuario, int tagCashback,
                                                       const QStringList &impressoras)
{
    // The session test as VerificarCaixaAberto makes it, the setting as LerConfig reads it.
    QString sql = QStringLiteral(
        "select exists(select 1 from fechamentocaixa where id_usuario=? and id_gerente=0),"
        " (select valor from config where tag=? order by id_config limit 1)");
    // The printer columns come after the two fixed ones, which is why they are read from index 2:
    // two addresses land in columns 2 and 3.
    if (!impressoras.isEmpty())
        sql += QStringLiteral(", ") + colunasIdsImpressoras(impressoras.size());
    QSqlQuery query;
    query.prepare(sql);
    // Positional binding must follow the order of the question marks: user, setting, then
    // addresses.
    query.addBindValue(idUsuario);
    query.addBindValue(tagCashback);
    ligarEnderecos(query, impressoras);
    InicioVenda inicio;
    const bool lido = query.exec() && query.next();
    if (!lido)
        qCDebug(lcDados) << "LerInicioVenda" << query.lastError().text();
    else {
        // exists() yields 0 or 1, so the initial -1 survives only when the read failed.
        inicio.caixaAberto = query.value(0).toInt();
        inicio.cashback = query.value(1).toString();
    }
    for (int i = 0; i < impressoras.size(); ++i)
        inicio.impressoras << (lido ? query.value(2 + i).toInt() : 0);
    return inicio;
}

bool QueryUtility::InsertFilaImpressaoLote(const QList<TrabalhoImpressao> &trabalhos)
{
    QList<TrabalhoImpressao> validos;
    for (const TrabalhoImpressao &t : trabalhos)
        if (t.idImpressora != 0)
            validos << t;
    // Nothing to queue counts as success here, whereas InsertFilaImpressao returns false for
    // printer 0. gUltimoPrint stays as it was.
    if (validos.isEmpty())
        return true;
    // Numbers only: sent as text, one round trip instead of three.
    QStringList grupos;
    // Printer 3, order 120, type 1, table 7 and comanda 0 give "(3, 120, '', 1, 7, 0, '')". Text
    // fields must not be added this way, since nothing here quotes or escapes values.
    for (const TrabalhoImpressao &t : qAsConst(validos))
        grupos << QStringLiteral("(%1, %2, '', %3, %4, %5, '')")
                      .arg(t.idImpressora).arg(t.pedido).arg(t.tipo).arg(t.numMesa).arg(t.comanda);
    QSqlQuery query;
    if (!query.exec(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa,"
                                   " comanda, texto) values ")
                    + grupos.join(QStringLiteral(", ")))) {
        qCDebug(lcDados) << "InsertFilaImpressaoLote" << query.lastError().text();
        return false;
    }
    // In Broker mode only the broker's notice wakes the spooler.
    if (gModoSpooler != ModoSpooler::Broker)
        gUltimoPrint = Relogio::agora();
    return true;
}

QString QueryUtility::LerImpressora(const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select printer_name from impressoras where hostname=:host "));
    query.bindValue(QStringLiteral(":host"), host);
    QString nome;
    // With several printers on the host, the first row returned decides; none found or a failed
    // read gives an empty name.
    if (query.exec() && query.next())
        nome = query.value(0).toString();
    qCDebug(lcDados) << "LerImpressora" << nome << query.lastError().text();
    return nome;
}

QString QueryUtility::LerImpressoraBotao(int codigo, const QString &host)
{
    QSqlQuery query;
    // A place stored with printer 0 joins to no printer row, so it reads like a place without
    // routing as long as no printer has id 0.
    query.prepare(QStringLiteral(
        "select nome_sistema from lugar_prt inner join impressoras "
        "on lugar_prt.id_impressora=impressoras.id_impressora "
        "where lugar_prt.cod_botao=:codigo and lugar_prt.hostname=:host"));
    query.bindValue(QStringLiteral(":codigo"), codigo);
    query.bindValue(QStringLiteral(":host"), host);
    return primeiroValor(query, nullptr).toString();
}

bool QueryUtility::GravarImpressora(Login *, int codigo, int idImpressora, const QString &host)
{
    qCDebug(lcDados) << "GravarImpressora" << codigo << idImpressora;

    QSqlQuery busca;
    busca.prepare(QStringLiteral(
        "select * from lugar_prt where cod_botao=:codigo and hostname=:host"));
    busca.bindValue(QStringLiteral(":codigo"), codigo);
    busca.bindValue(QStringLiteral(":host"), host);
    const bool buscou = busca.exec();
    qCDebug(lcDados) << "registros " << busca.size() << busca.lastError().text();
    // A failed search must not pass for "no row": the insert branch could then add a second row
    // for the same place and station.
    if (!buscou)
        return false;

    // One routing row per place and station: update or delete the first found,
    // insert only when there is none ("Não Imprimir" included, as printer 0).
    QSqlQuery query;
    if (busca.next()) {
        const int idLugar = busca.value(0).toInt();
        if (idImpressora != 0)
            query.prepare(QStringLiteral(
                "update lugar_prt set id_impressora=:id_impressora where id_lugarprt=:id"));
        else
            query.prepare(QStringLiteral("delete from lugar_prt where id_lugarprt=:id"));
        // Both statements use :id, but only the update has :id_impressora, so that value is bound
        // under the same condition that chose the update.
        query.bindValue(QStringLiteral(":id"), idLugar);
        if (idImpressora != 0)
            query.bindValue(QStringLiteral(":id_impressora"), idImpressora);
    } else {
        qCDebug(lcDados) << "insert " << idImpressora << codigo << host;
        query.prepare(QStringLiteral(
            "insert into lugar_prt (cod_botao, hostname, id_impressora  ) "
            "values (:codigo, :hostname, :id_impressora ) "));
        query.bindValue(QStringLiteral(":codigo"), codigo);
        query.bindValue(QStringLiteral(":hostname"), host);
        query.bindValue(QStringLiteral(":id_impressora"), idImpressora);
    }
    return query.exec();
}

QString QueryUtility::GravarImpressoraCombo(Login *login, int codigo, QComboBox *combo,
                                            const QString &host)
{
    // With no current item the data is empty text, which toInt() turns into 0, the "do not print"
    // value. The returned text is the combo's choice and does not tell whether the write
    // succeeded.
    const QString dado = combo->currentData(Qt::UserRole).toString();
    GravarImpressora(login, codigo, dado.toInt(), host);
    return dado;
}

int QueryUtility::LerPortaServidor(const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT porta FROM servidores where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), host);
    return primeiroValor(query, nullptr).toInt();
}

QString QueryUtility::LerServidorImpressora(int idImpressora, const QString &, int &porta)
{
    // Cleared first, so the early return below leaves 0 and not the caller's old value.
    porta = 0;
    QSqlQuery query;
    // The left join still returns a row for a printer whose host is not in servidores; its NULL
    // columns then read as port 0 and an empty address, the same result as an unknown printer.
    query.prepare(QStringLiteral(
        "SELECT ip,porta FROM `impressoras` left join servidores "
        "on impressoras.hostname=servidores.hostname WHERE id_impressora=:id"));
    query.bindValue(QStringLiteral(":id"), idImpressora);
    if (!query.exec() || !query.next())
        return QString();
    porta = query.value(1).toInt();
    return query.value(0).toString();
}
