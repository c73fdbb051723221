#include "data/queryutility_cardapio.h"
#include "data/registro.h"

#include "data/filtrosql.h"
#include "core/relogio.h"
#include "data/diasemana.h"
#include "data/leituramodelo.h"
#include "data/queryutility_apoio.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVector>

namespace {

QString envolver(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

// The id of the only row; 0 when there is none or more than one.
int idUnico(QSqlQuery &query)
{
    if (!query.exec() || query.size() != 1 || !query.next())
        return 0;
    return query.value(0).toInt();
}

// Entry id of the first line of the code (in the size, when one is given), the
// section kind in *tipoMenu; 0 and -1 when the code is empty or nothing matches.
int idCardapioDoCodigo(const QString &codigo, const int *idTamanho, int *tipoMenu)
{
    int id = 0;
    int tipo = -1;
    if (!codigo.isEmpty()) {
        QSqlQuery query;
        query.prepare(QStringLiteral(
            "SELECT cardapio.id_cardapio, menu.tipomenu from cardapio"
            " inner join preco on cardapio.id_preco=preco.id_preco"
            " inner join menu on cardapio.id_menu=menu.id_menu where preco.id=:id%1 limit 1 ")
                          .arg(idTamanho ? QStringLiteral(" and id_tamanho=:idTam") : QString()));
        query.bindValue(QStringLiteral(":id"), codigo);
        if (idTamanho)
            query.bindValue(QStringLiteral(":idTam"), *idTamanho);
        if (query.exec() && query.next()) {
            id = query.value(0).toInt();
            tipo = query.value(1).toInt();
        }
    }
    if (tipoMenu)
        *tipoMenu = tipo;
    return id;
}

// The only price line of the code (in the size, when one is given); 0 when the
// code is empty, or none or several lines match.
int idPrecoDoCodigo(const QString &codigo, const int *idTamanho, const char *tag)
{
    if (codigo.isEmpty())
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_preco from preco where id=:id%1")
                      .arg(idTamanho ? QStringLiteral(" and id_tamanho=:idTam") : QString()));
    query.bindValue(QStringLiteral(":id"), codigo);
    if (idTamanho)
        query.bindValue(QStringLiteral(":idTam"), *idTamanho);
    const int id = idUnico(query);
    if (id)
        qCDebug(lcDados) << tag << id;
    return id;
}

} // namespace

// Catalogue search ------------------------------------------------------------

bool QueryUtility::LeCardapio(int idMenu, const QString &procura, const QString &tamanho,
                              const QString &tipo, QSqlQueryModel *model, int ativo, int limite)
{
    const int diaSemana = bitDiaSemana(Relogio::agora().date());
    const FiltroSql filtro = montarFiltro(procura, QStringLiteral("item.item_nome"));
    static const QString colunas = QStringLiteral(
        "SELECT cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo,"
        " preco.preco, cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes,"
        " menu.minsel, preco.vendafrac, preco.variavel, preco.id_preco, menu.itemmenu,"
        " preco.diasemana, preco.uuid");
    static const QString juncoes = QStringLiteral(
        " FROM cardapio INNER JOIN preco ON cardapio.id_preco=preco.id_preco"
        " INNER JOIN item ON preco.id_item=item.id_item"
        " INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
        " INNER JOIN menu ON cardapio.id_menu=menu.id_menu"
        " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho");
    static const QString palavrasOuCodigo = QStringLiteral(
        " ) or (item.item_descricao like :filtrar2) or (preco.id like :filtrar2)"
        " or (preco.cbarraspreco like :filtrar2) ) ) ");

    QString sql;
    if (idMenu != 0) {
        sql = colunas
            + QStringLiteral(", estoque.quant as 'Quant', estoque.qmin as 'Min.',"
                             " estoque.qopt as 'Ótima', estoque.controle")
            + juncoes
            + QStringLiteral(" LEFT JOIN estoque ON estoque.id_preco=preco.id_preco"
                             " WHERE cardapio.id_menu = :id_menu AND preco.ativo =:ativo"
                             " AND tamanho.tamanho like :tamanho AND preco.diasemana & :diasemana"
                             " and ( (tipo.tipo like :filtrartipo ) and ( ( ")
            + filtro.sql + palavrasOuCodigo
            + QStringLiteral("order by preco.id asc, item.item_nome asc, tipo.tipo asc limit :max");
    } else {
        sql = colunas + juncoes
            + QStringLiteral(" WHERE (preco.ativo =:ativo AND tamanho.tamanho like :tamanho"
                             " AND preco.diasemana & :diasemana and ( (tipo.tipo like :filtrartipo )"
                             " and ( ( ")
            + filtro.sql + palavrasOuCodigo
            + QStringLiteral(")order by preco.id asc, item.item_nome asc, tipo.tipo asc limit :max ");
    }

    QSqlQuery query;
    query.prepare(sql);
    filtro.aplicar(query);
    if (idMenu != 0)
        query.bindValue(QStringLiteral(":id_menu"), idMenu);
    query.bindValue(QStringLiteral(":tamanho"), envolver(tamanho));
    query.bindValue(QStringLiteral(":filtrar2"), envolver(procura));
    query.bindValue(QStringLiteral(":filtrartipo"), envolver(tipo));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    query.bindValue(QStringLiteral(":max"), limite);
    query.bindValue(QStringLiteral(":diasemana"), diaSemana);
    return executarNoModelo(query, model, false, "LeCardapio");
}

// Menu sections and option groups -----------------------------------------------

bool QueryUtility::LerSubmenus(int idCardapio, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT menu.itemmenu, menu.id_menu, menu.tipomenu, menu.opcoes,        submenu.max,"
        " menu.sequencia, menu.minsel FROM submenu INNER JOIN menu ON submenu.id_menu=menu.id_menu"
        " WHERE submenu.id_cardapio = :id_cardapio ORDER BY menu.sequencia"));
    query.bindValue(QStringLiteral(":id_cardapio"), idCardapio);
    return executarNoModelo(query, model);
}

bool QueryUtility::LerTodosMenus(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT menu.itemmenu, menu.id_menu from menu order by menu.tipomenu asc"));
    return executarNoModelo(query, model);
}

bool QueryUtility::LerItensMenu(int idMenu, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT item.item_nome, item.item_descricao, preco.id, cardapio.id_menu, preco.preco"
        " from cardapio left join preco on cardapio.id_preco=preco.id_preco"
        " left join item on preco.id_item=item.id_item where cardapio.id_menu = :idMenu"
        " order by item.item_nome asc"));
    query.bindValue(QStringLiteral(":idMenu"), idMenu);
    return executarNoModelo(query, model);
}

void QueryUtility::LerMenusbyTipo(Login *, QSqlQueryModel *model, int tipoMenu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select itemmenu, id_menu, opcoes from menu where tipomenu & :status"
                                 " order by tipomenu asc, sequencia asc"));
    query.bindValue(QStringLiteral(":status"), tipoMenu);
    executarSempreNoModelo(query, model);
}

void QueryUtility::LerMenu(QSqlQueryModel *model, int tipoMenu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from menu where tipomenu & :tipo"
                                 " order by tipomenu asc, sequencia asc"));
    query.bindValue(QStringLiteral(":tipo"), tipoMenu);
    executarSempreNoModelo(query, model);
    qCDebug(lcDados) << "LerMenu" << query.lastError().text();
}

bool QueryUtility::ExisteSubmenu(Login *, int idCardapio, int idMenu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT id_submenu from submenu where id_cardapio=:id and id_menu=:idmenu"));
    query.bindValue(QStringLiteral(":id"), idCardapio);
    query.bindValue(QStringLiteral(":idmenu"), idMenu);
    qCDebug(lcDados) << "ExisteSubmenu" << idCardapio << idMenu;
    if (!query.exec())
        return false;
    int linhas = 0;
    while (query.next())
        qCDebug(lcDados) << "ExisteSubmenu" << ++linhas;
    return linhas > 0;
}

bool QueryUtility::LerCardapiobyId(int idCardapio, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo,"
        " preco.preco, cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes,"
        " preco.id_preco FROM cardapio INNER JOIN preco ON cardapio.id_preco=preco.id_preco"
        " INNER JOIN item ON preco.id_item=item.id_item"
        " INNER JOIN tipo ON item.id_tipo=tipo.id_tipo"
        " INNER JOIN menu ON cardapio.id_menu=menu.id_menu"
        " INNER JOIN tamanho ON preco.id_tamanho=tamanho.id_tamanho"
        " WHERE cardapio.id_cardapio = :idcardapio"));
    query.bindValue(QStringLiteral(":idcardapio"), idCardapio);
    return executarNoModelo(query, model);
}

// Categories, sizes and markup bands -------------------------------------------

bool QueryUtility::LerTipos(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select tipo, id_tipo from tipo order by tipo asc"));
    return executarNoModelo(query, model, false, "tipo ");
}

void QueryUtility::LerCategorias(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select tipo, id_tipo from tipo"));
    executarSempreNoModelo(query, model);
}

void QueryUtility::LerTamanhos(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select tamanho, id_tamanho from tamanho"));
    executarSempreNoModelo(query, model);
}

void QueryUtility::LerPercVenda(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from perc_venda"));
    executarSempreNoModelo(query, model);
    qCDebug(lcDados) << query.lastError().text();
}

// Products and price lists -------------------------------------------------------

bool QueryUtility::LerProdutosCardapio(Login *, QSqlQueryModel *model, const QString &procura,
                                       int tipoMenu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select preco.id_preco, preco.id, item_nome, tipo, tamanho, item.id_item, preco.preco"
        " from cardapio inner join preco on preco.id_preco=cardapio.id_preco"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " where menu.tipomenu & :categoria and item.item_nome like :filtro"));
    query.bindValue(QStringLiteral(":categoria"), tipoMenu);
    query.bindValue(QStringLiteral(":filtro"), envolver(procura));
    return executarNoModelo(query, model, false, "");
}

bool QueryUtility::LerProdutos(Login *, QSqlQueryModel *model, const QString &procura,
                               const QString &tipo, const QString &tamanho)
{
    qCDebug(lcDados) << "LerProdutos" << procura << tipo << tamanho;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_preco, preco.id, item_nome, tipo, tamanho, item.id_item, preco.preco from preco"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " where tipo.tipo like :categoria and tamanho.tamanho like :tamanho"
        " and item.item_nome like :filtro"));
    query.bindValue(QStringLiteral(":categoria"), envolver(tipo));
    query.bindValue(QStringLiteral(":tamanho"), envolver(tamanho));
    query.bindValue(QStringLiteral(":filtro"), envolver(procura));
    return executarNoModelo(query, model, false, "");
}

void QueryUtility::LerListaPrecos(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT menu.itemmenu, preco.id, item.item_nome,concat('R$',format(preco.preco,2))"
        " FROM preco INNER join item on preco.id_item=item.id_item"
        " INNER join cardapio on preco.id_preco=cardapio.id_preco"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " order by menu.itemmenu asc, preco.id asc"));
    executarSempreNoModelo(query, model);
}

bool QueryUtility::LerPrecobyCean(const QString &codigo, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_preco, tipo.id_tipo, tamanho.id_tamanho, preco.id_item, preco.id,item.item_nome,"
        " item.item_descricao, tipo.tipo, tamanho.tamanho, cbarraspreco, preco.preco from preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho where preco.id=:cean "));
    query.bindValue(QStringLiteral(":cean"), ApoioConsulta::textoNaoNulo(codigo));
    return executarNoModelo(query, model);
}

bool QueryUtility::LerItemCardapiobyCodigo(int codigo, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, preco.preco"
        " from preco inner join cardapio on preco.id_preco=cardapio.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo where preco.id=:codigo limit 1"));
    query.bindValue(QStringLiteral(":codigo"), codigo);
    return executarNoModelo(query, model);
}

// Lookups ------------------------------------------------------------------------

int QueryUtility::LerIdCardapiobyCodigoTamanho(const QString &codigo, int idTamanho, int *tipoMenu)
{
    return idCardapioDoCodigo(codigo, &idTamanho, tipoMenu);
}

int QueryUtility::LerIdCardapiobyCodigo(const QString &codigo, int *tipoMenu)
{
    return idCardapioDoCodigo(codigo, nullptr, tipoMenu);
}

int QueryUtility::LerTamanhobyCodPdv(const QString &codPdv)
{
    if (codPdv.isEmpty())
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_tamanho from tamanho where codpdv=:codpdv"));
    query.bindValue(QStringLiteral(":codpdv"), codPdv);
    return idUnico(query);
}

int QueryUtility::LerIdPrecobyTamanho(const QString &codigo, int idTamanho)
{
    return idPrecoDoCodigo(codigo, &idTamanho, "LerIdPrecobyTamanho");
}

int QueryUtility::LerIdPreco(const QString &codigo)
{
    return idPrecoDoCodigo(codigo, nullptr, "LerIdPreco");
}

bool QueryUtility::ExisteCodigoPreco(const QString &codigo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from preco where id=:id"));
    query.bindValue(QStringLiteral(":id"), codigo);
    const QVariant quantas = ApoioConsulta::primeiroValor(query, "ExisteCodigoPreco");
    return !quantas.isValid() || quantas.toInt() > 0;
}

double QueryUtility::LerPreco(int idPreco)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select preco from preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!query.exec())
        return -1;
    return query.next() ? query.value(0).toDouble() : 0;
}

int QueryUtility::LerIdPrecobyCean(const QString &setor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_preco from item left join preco"
                                 " on item.id_item=preco.id_item where cean=:cean"));
    query.bindValue(QStringLiteral(":cean"), ApoioConsulta::textoNaoNulo(setor));
    return ApoioConsulta::primeiroValor(query, nullptr).toInt();
}

bool QueryUtility::LerIdsPrecobyCodigo(const QString &codigo, int *idPreco, int *idItem,
                                       int *idTamanho, int *idTipo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select id_preco, preco.id_item, id_tamanho, id_tipo from preco"
        " inner join item on preco.id_item=item.id_item where preco.id=:cean "));
    query.bindValue(QStringLiteral(":cean"), ApoioConsulta::textoNaoNulo(codigo));
    const bool achou = query.exec() && query.next();
    int *const saidas[] = {idPreco, idItem, idTamanho, idTipo};
    for (int i = 0; i < 4; ++i) {
        if (saidas[i])
            *saidas[i] = achou ? query.value(i).toInt() : 0;
    }
    return achou;
}

// Writers ------------------------------------------------------------------------

bool QueryUtility::UpdatePreco(int idPreco, double preco, const QString &codigoBarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set preco=:preco, cbarraspreco=:cbarras"
                                 " where id_preco=:id_preco "));
    query.bindValue(QStringLiteral(":preco"), preco);
    query.bindValue(QStringLiteral(":cbarras"), ApoioConsulta::textoNaoNulo(codigoBarras));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    if (!query.exec()) {
        ApoioConsulta::registrarFalha(query, "");
        return false;
    }
    return true;
}

QString QueryUtility::GravarUuidPrecos(const QStringList &nomes, const QStringList &codigos,
                                       const QStringList &uuids)
{
    struct Linha
    {
        int idPreco;
        QString codigo;
        QString uuid;
    };
    QVector<Linha> linhas;
    QSqlQuery leitura;
    leitura.prepare(QStringLiteral("select id_preco, id, uuid from preco"));
    if (leitura.exec()) {
        while (leitura.next())
            linhas.append({leitura.value(0).toInt(), leitura.value(1).toString(),
                           leitura.value(2).toString()});
    }

    QSqlQuery gravar;
    gravar.prepare(QStringLiteral("update preco set uuid=:id where id_preco=:idPreco "));
    QString erro;
    for (int i = 0; i < nomes.size(); ++i) {
        const QString codigo = codigos.value(i);
        if (codigo.isEmpty())
            continue;
        bool achou = false;
        for (const Linha &linha : qAsConst(linhas)) {
            if (linha.codigo != codigo)
                continue;
            achou = true;
            if (linha.uuid == QLatin1String("-")) {
                gravar.bindValue(QStringLiteral(":id"), ApoioConsulta::textoNaoNulo(uuids.value(i)));
                gravar.bindValue(QStringLiteral(":idPreco"), linha.idPreco);
                if (!gravar.exec())
                    ApoioConsulta::registrarFalha(gravar, "GravarUuidPrecos");
            }
        }
        if (achou)
            continue;
        if (erro.isEmpty())
            erro = QStringLiteral("Erro: %1-%2").arg(codigo, nomes.at(i));
        else if (erro.size() <= 199)
            erro += QStringLiteral(", %1-%2").arg(codigo, nomes.at(i));
        if (erro.size() > 50)
            erro += QLatin1Char('\n');
    }
    return erro;
}
