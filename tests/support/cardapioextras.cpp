/*
 * Fills the menu tables with a small fixed catalogue of pizzas and extras and keeps the ids the
 * database assigned in the object's members. Each step needs ids from the one before: types, sizes
 * and menus first, then the entries that join them, and last the promotions, stock and submenu
 * links. Existing rows in these tables are deleted at the start.
 */
#include "support/cardapioextras.h"
#include "support/testdatabase.h"

#include "core/relogio.h"

#include <QDateTime>
#include <QStringList>

namespace {

// Returns the new row's id, or 0 when the insert failed. last_insert_id() belongs to the
// connection and its latest insert, so it must be read before anything else is inserted.
int inserir(TestDatabase &db, const QString &sql)
{
    if (!db.exec(sql))
        return 0;
    return db.valor(QStringLiteral("select last_insert_id()")).toInt();
}

} // namespace

bool CardapioExtras::carregar(TestDatabase &db)
{
    // Rows that point to others go first, such as cardapio before preco and preco before item, so
    // no reference is left dangling on the way.
    if (!db.exec(QStringList{
            QStringLiteral("delete from promocao"), QStringLiteral("delete from submenu"),
            QStringLiteral("delete from estoque"), QStringLiteral("delete from cardapio"),
            QStringLiteral("delete from preco"), QStringLiteral("delete from item"),
            QStringLiteral("delete from menu"), QStringLiteral("delete from tipo"),
            QStringLiteral("delete from tamanho")}))
        return false;

    const int tipoPizza = inserir(db, QStringLiteral("insert into tipo (tipo) values ('PIZZAS')"));
    const int tipoExtra = inserir(db, QStringLiteral("insert into tipo (tipo) values ('EXTRAS')"));
    const int grande = inserir(db, QStringLiteral("insert into tamanho (tamanho) values ('GRANDE')"));
    const int unico = inserir(db, QStringLiteral("insert into tamanho (tamanho) values ('UNICO')"));

    // The numbers in the calls are tipomenu, opcoes, minsel and sequencia: "Bordas" gets 2, 1, 1
    // and 2.
    auto menu = [&](const char *nome, int tipoMenu, int opcoes, int minsel, int sequencia) {
        return inserir(db, QStringLiteral("insert into menu (itemmenu, tipomenu, opcoes, minsel,"
                                          " sequencia) values ('%1', %2, %3, %4, %5)")
                               .arg(QLatin1String(nome)).arg(tipoMenu).arg(opcoes).arg(minsel)
                               .arg(sequencia));
    };
    pizzas = menu("Pizzas", 1, 2, 0, 1);
    bordas = menu("Bordas", 2, 1, 1, 2);
    adicionais = menu("Adicionais", 2, 3, 0, 3);
    molhos = menu("Molhos", 4, 1, 0, 4);

    // One product, its price line and its catalogue entry; *idPreco gets the price line.
    auto entrada = [&](const char *nome, const char *codigo, const char *preco, int idMenu,
                       int *idPreco) {
        // Relies on `pizzas` being set already. The menu decides type, size and vendafrac:
        // CALABRESA gets PIZZAS, GRANDE and 1, while BACON gets EXTRAS, UNICO and 0.
        const bool pizza = idMenu == pizzas;
        const int item = inserir(db, QStringLiteral("insert into item (id_tipo, item_nome,"
                                                    " item_descricao) values (%1, '%2', 'de %2')")
                                         .arg(pizza ? tipoPizza : tipoExtra)
                                         .arg(QLatin1String(nome)));
        const int linha = inserir(db, QStringLiteral("insert into preco (id_item, id_tamanho, id,"
                                                     " preco, ativo, vendafrac, diasemana)"
                                                     " values (%1, %2, '%3', %4, 1, %5, 127)")
                                          .arg(item).arg(pizza ? grande : unico)
                                          .arg(QLatin1String(codigo), QLatin1String(preco))
                                          .arg(pizza ? 1 : 0));
        if (idPreco)
            *idPreco = linha;
        // The result is the cardapio id, not the price line's. So `calabresa` and `precoCalabresa`
        // identify rows of different tables, and the two must not be swapped in the statements
        // below.
        return inserir(db, QStringLiteral("insert into cardapio (id_menu, id_preco, ativo)"
                                          " values (%1, %2, 1)").arg(idMenu).arg(linha));
    };
    calabresa = entrada("CALABRESA", "101", "30.00", pizzas, &precoCalabresa);
    portuguesa = entrada("PORTUGUESA", "102", "40.00", pizzas, &precoPortuguesa);
    marguerita = entrada("MARGUERITA", "103", "32.00", pizzas, &precoMarguerita);
    catupiry = entrada("CATUPIRY", "201", "5.00", bordas, &precoCatupiry);
    // nullptr where the price line's id is not kept.
    cheddar = entrada("CHEDDAR", "202", "6.00", bordas, nullptr);
    bacon = entrada("BACON", "301", "4.00", adicionais, &precoBacon);
    ovo = entrada("OVO", "302", "2.00", adicionais, nullptr);
    picante = entrada("PICANTE", "401", "1.00", molhos, nullptr);

    // Happy hour from midnight to 23:59, from yesterday to a month ahead.
    const QDate hoje = Relogio::agora().date();
    // Both ends are local times stored as epoch seconds. With 10 March as today, the period runs
    // from 9 March 00:00 to 9 April 23:59.
    const qint64 inicio = QDateTime(hoje.addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 fim = QDateTime(hoje.addDays(30), QTime(23, 59)).toSecsSinceEpoch();

    // CALABRESA gets a promotional price of 27.00 with quantpromo 3, against 30.00. MARGUERITA
    // drops from 32.00 to 28.00, with a promocao row for the period. The stock rows cover both
    // sides of qmin 2: CALABRESA has 10, BACON only 1.
    QStringList sql{
        QStringLiteral("update preco set quantpromo=3, promocao=27.00 where id_preco=%1")
            .arg(precoCalabresa),
        QStringLiteral("update preco set promocao=28.00 where id_preco=%1").arg(precoMarguerita),
        QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                       " diaSemana, preco) values (%1, 2, 0, %2, %3, 127, 28.00)")
            .arg(precoMarguerita).arg(inicio).arg(fim),
        QStringLiteral("insert into estoque (id_preco, qmin, qopt, quant, controle)"
                       " values (%1, 2, 5, 10, 1), (%2, 2, 5, 1, 1)")
            .arg(precoCalabresa).arg(precoBacon),
    };
    // %1 occurs twice, so each flavour gets two links in one statement: borders with max 1 and
    // extras with max 3.
    for (int sabor : {calabresa, portuguesa, marguerita}) {
        sql << QStringLiteral("insert into submenu (id_cardapio, id_menu, max) values"
                              " (%1, %2, 1), (%1, %3, 3)").arg(sabor).arg(bordas).arg(adicionais);
    }
    // Only PORTUGUESA also links to the sauces, which makes seven submenu rows in all.
    sql << QStringLiteral("insert into submenu (id_cardapio, id_menu, max) values (%1, %2, 1)")
               .arg(portuguesa).arg(molhos);
    // The collected statements run only here, and only if the first and last entries received ids;
    // otherwise && stops before exec and the result is false.
    return calabresa && picante && db.exec(sql);
}
