/*
 * Loads the base catalogue of carregarCardapioFicticio and then adjusts it with updates and
 * inserts that rely on its fixed ids, such as preco 5 and menu 2. The base must come first, since
 * it empties the same tables.
 */
#include "cardapiomontagem.h"

#include "cardapiofixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

bool carregarCardapioMontagem(QString *erro)
{
    if (!carregarCardapioFicticio(erro))
        return false;
    // Doubled quotes are SQL escapes: the stored name is Suco D'Uva and the stored code is 2'1.
    const QStringList sqls = {
        QStringLiteral("update preco set preco=12.50, diasemana=5 where id_preco=5"),
        QStringLiteral("insert into estoque (id_preco, quant, qmin, qopt, controle) values (5, 5, 1, 10, 1)"),
        QStringLiteral("update preco set preco_plivre=1234.50, flag_plivre=1 where id_preco=3"),
        QStringLiteral("update preco set vendafrac=0 where id_preco=4"),
        QStringLiteral("insert into item (id_item, item_nome, item_descricao, id_tipo, cean) values "
                       "(6,'Suco D''Uva','Suco de uva',3,'')"),
        QStringLiteral("insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo) values "
                       "(7,6,3,'2''1',5.00,1)"),
        QStringLiteral("insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values (7,2,7,1)"),
    };
    // Stops at the first statement that fails; the ones before it stay applied, as no transaction
    // is opened here.
    for (const QString &sql : sqls) {
        QSqlQuery q;
        if (!q.exec(sql)) {
            if (erro)
                *erro = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
            return false;
        }
    }
    return true;
}
