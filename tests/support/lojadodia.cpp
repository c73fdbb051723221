/*
 * Fills a database with one fixed store and sets the matching session globals, so that scenario
 * tests start from known data. montar writes the rows, and sessaoDoCaixa or sessaoDoGarcom then
 * puts a user and a station in the globals without a login. The ids, host names and store settings
 * appear both in the SQL and in the enums, getters or globals, so a change to one has to be made
 * in the others too.
 */
#include "lojadodia.h"

#include "core/globais.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// A constant moment rather than the current time, so that dates derived from it are the same on
// every run.
QDateTime LojaDoDia::abertura()
{
    return QDateTime(QDate(2026, 3, 10), QTime(11, 0));
}

// montar stores this with ":1" added, as the path "usb001:1" of the counter printer.
QString LojaDoDia::portaBalcao()
{
    return QStringLiteral("usb001");
}

// This name ties three things together: the hostname of both printers, the print places of the
// cashier's station and gHostName in the session.
QString LojaDoDia::hostCaixa()
{
    return QStringLiteral("caixa-loja");
}

// montar gives this station two print places, 1 on the counter printer and 20 on the kitchen one.
QString LojaDoDia::hostGarcom()
{
    return QStringLiteral("garcom-1");
}

// Gives "balcao:caixa-loja". The part before the colon has to stay equal to the printer name that
// montar inserts, and the part after it to that printer's hostname.
QString LojaDoDia::enderecoBalcao()
{
    return QStringLiteral("balcao:") + hostCaixa();
}

// Runs the statements in order and stops at the first that fails, returning false. The rows carry
// explicit ids, so the tables filled here must not already hold them. portaCozinha becomes the
// start of the kitchen printer's path, followed by ":4".
bool LojaDoDia::montar(const QString &portaCozinha, QString *erro, bool comEstoque)
{
    const QString host = hostCaixa();
    // Rows refer to ids written by earlier statements, so the order matters. Menu entry 9, for
    // example, points to price 9, which is item 6, Parmegiana, at 48 in size 3. An item's sectors
    // are added up in cean: '5' is 1 + 4, the main ticket and the kitchen, and '9' is 1 + 8, the
    // main ticket and the drinks. The config row with tag 26 holds '100:10', the same numbers
    // comumDaLoja puts in gComandaBase and gComandaQtde.
    const QStringList sql{
        // Store, settings, tables.
        "insert into loja (nome, endereco, numero, fone, qte_mesas, imprimecupom, numvias,"
        " taxa_servico, config) values ('Pizzaria do Dia', 'Rua das Flores', '10', '1133330000',"
        " 4, 0, 2, 10, 0)",
        "insert into config (tag, valor) values (10, '0'), (26, '100:10')",
        "insert into defmesa (numero, nummesa, apelido) values (1, '1', ''), (2, '2', ''),"
        " (3, '3', ''), (4, '4', '')",
        // The store's own payment modes and brands in place of the new store's.
        "delete from modo_pag", "delete from bandeira_cartaocredito",
        "insert into modo_pag (modo_pagamento, mask, ordem, ativo) values ('Dinheiro', 1, 1, 1),"
        " ('Cartão', 2, 2, 1), ('Dividir', 16, 3, 1)",
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, ativo, posicao) values"
        " (1, 'VISA', 1, 1), (2, 'MASTER', 1, 2)",
        // Staff besides the administrator the database was made with.
        "update usuario set email='111' where tipo=1",
        "insert into usuario (id_usuario, username, nome, fone, email, data, tipo, password, ativo)"
        " values (2, 'bia', 'Bia Gerente', '', '222', 0, 2, md5('gerente1'), 1),"
        " (3, 'caio', 'Caio Caixa', '', '', 0, 4, md5('caixa'), 1),"
        " (4, 'gabi', 'Gabi Garçom', '', '', 0, 64, md5('garcom'), 1),"
        " (5, 'edu', 'Edu Entregador', '', '', 0, 16, md5('moto'), 1)",
        // Menu.
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza'), (2, 'Bebida'), (3, 'Adicional'),"
        " (4, 'Prato'), (5, 'Insumo')",
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande'), (2, 'Broto'), (3, 'Único')",
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, diasemana) values"
        " (1, 'Pizzas', 1, 2, 1, 127), (2, 'Bebidas', 1, 1, 2, 127),"
        " (3, 'Bordas', 2, 1, 3, 127), (4, 'Pratos', 1, 1, 4, 127)",
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values"
        // Sectors (cean): 1 the main ticket, 4 the kitchen, 8 the drinks.
        " (1, 1, 'Calabresa', 'calabresa e cebola', '5'),"
        " (2, 1, 'Mussarela', 'queijo e tomate', '5'),"
        " (3, 1, 'Portuguesa', 'presunto e ovo', '5'),"
        " (4, 3, 'Borda Catupiry', 'borda recheada', '5'),"
        " (5, 2, 'Refrigerante', 'lata 350 ml', '9'),"
        " (6, 4, 'Parmegiana', 'filé à parmegiana com arroz', '5'),"
        " (7, 5, 'Arroz', 'kg', ''), (8, 5, 'Filé', 'unidade', '')",
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, vendafrac, variavel,"
        " diasemana) values"
        " (1, 1, 1, '101', 40, 1, 1, 0, 127), (2, 2, 1, '102', 50, 1, 1, 0, 127),"
        " (3, 3, 1, '103', 45, 1, 1, 0, 127), (4, 1, 2, '101', 30, 1, 1, 0, 127),"
        " (5, 2, 2, '102', 35, 1, 1, 0, 127), (6, 3, 2, '103', 32, 1, 1, 0, 127),"
        " (7, 4, 1, '201', 6, 1, 1, 0, 127), (8, 5, 3, '301', 7, 1, 1, 0, 127),"
        " (9, 6, 3, '401', 48, 1, 1, 0, 127), (10, 7, 3, '901', 0, 1, 1, 0, 127),"
        " (11, 8, 3, '902', 0, 1, 1, 0, 127)",
        "insert into cardapio (id_cardapio, id_menu, id_preco, ativo) values"
        " (1, 1, 1, 1), (2, 1, 2, 1), (3, 1, 3, 1), (4, 1, 4, 1), (5, 1, 5, 1), (6, 1, 6, 1),"
        " (7, 3, 7, 1), (8, 2, 8, 1), (9, 4, 9, 1)",
        "insert into submenu (id_cardapio, id_menu, max) values"
        " (1, 3, 1), (2, 3, 1), (3, 3, 1), (4, 3, 1), (5, 3, 1), (6, 3, 1)",
        // Printers of the cashier's station and where each print place goes.
        QStringLiteral("insert into impressoras (id_impressora, nome_sistema, printer_name, hostname,"
                        " path, fabricante) values (1, 'balcao', 'balcao', '%1', '%2:1', 6),"
                       " (2, 'cozinha', 'cozinha', '%1', '%3:4', 6)")
            .arg(host, portaBalcao(), portaCozinha),
        QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values"
                       " (1, '%1', 1), (6, '%1', 1), (7, '%1', 1), (8, '%1', 1), (9, '%1', 1),"
                       " (12, '%1', 1), (13, '%1', 1), (14, '%1', 1), (15, '%1', 1),"
                       " (16, '%1', 1), (17, '%1', 1), (23, '%1', 1), (18, '%1', 2),"
                       " (19, '%1', 2), (20, '%1', 2), (21, '%1', 2),"
                       // The waiter's handheld station prints on the same printers.
                       " (1, '%2', 1), (20, '%2', 2)")
            .arg(host, hostGarcom()),
        // A regular customer.
        "insert into cliente (id_cliente, nome, fone, celular) values"
        " (1, 'Ana Lima', '1133334444', '11999990000')",
        "insert into endereco (id_endereco, id_cliente, rua, numero, bairro, cidade, estado) values"
        " (1, 1, 'Rua das Acácias', '25', 'Centro', 'Vila Fictícia', 'SP')",
    };
    // The recipe hangs on price 9 through two links: quantity 1 is 0.25 of consumable 1, which is
    // rice (price 10), and quantity 2 is 1 of consumable 2, which is steak (price 11). With 5 of
    // rice and 10 steaks in stock, the rice would do for 20 plates and the steaks for 10.
    const QStringList estoque{
        "insert into estoque (id_preco, qmin, qopt, quant, controle) values"
        " (8, 2, 10, 24, 1), (10, 1, 2, 5, 1), (11, 2, 5, 10, 1)",
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 10, 1), (2, 11, 1)",
        "insert into quant_ingrediente (id_quantingr, id_consumivel, quant) values (1, 1, 0.25),"
        " (2, 2, 1)",
        "insert into relacaoconsumiveis (id_preco, id_quantingr) values (9, 1), (9, 2)"};
    // The stock statements come last because they use price ids from the main list. Nothing is
    // rolled back here, so after a failure the rows of the earlier statements are left for the
    // caller to deal with.
    for (const QString &s : sql + (comEstoque ? estoque : QStringList())) {
        QSqlQuery q;
        if (!q.exec(s)) {
            if (erro)
                *erro = s.left(60) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

namespace {

// Sets the globals both sessions share. The store values repeat the loja row written by montar: 4
// tables, 2 copies, no coupon printing, and the street and number joined as "Rua das Flores,10".
// It reads nothing from the database, so it gives the same values even before montar has run.
void comumDaLoja()
{
    // The cashier's station is the default; sessaoDoGarcom replaces it afterwards.
    gHostName = LojaDoDia::hostCaixa();
    gTipoLoja = 0;
    gQtdeMesas = 4;
    gNumVias = 2;
    gImprimeCupom = false;
    gLojaNome = QStringLiteral("Pizzaria do Dia");
    gLojaEndereco = QStringLiteral("Rua das Flores,10");
    gLojaFone = QStringLiteral("1133330000");
    gLojaConfig = 0;
    gSatAtivo = 0;
    gModoSpooler = 0;
    gTemImpressora = true;
    gControleCozinha = QStringLiteral("0");
    gAuditoria = false;
    gIfoodAtivo = false;
    gConsignacao = false;
    gCouvertLigado = false;
    gValorCouvert = 0;
    gComandaBase = 100;
    gComandaQtde = 10;
}

} // namespace

// The id, names and type 4 match the usuario row of caio. Calling it again, or after the waiter's
// session, switches the user completely, since each field the other session sets is written here
// or in comumDaLoja.
void LojaDoDia::sessaoDoCaixa()
{
    comumDaLoja();
    gIdUsuario = Caixa;
    gUsername = QStringLiteral("caio");
    gNomeUsuario = QStringLiteral("Caio Caixa");
    gTipoUsuario = 4;
}

// Uses the row of gabi, with type 64, and the waiter's own station instead of the cashier's.
void LojaDoDia::sessaoDoGarcom()
{
    comumDaLoja();
    gIdUsuario = Garcom;
    // This has to follow comumDaLoja, which would otherwise put the cashier's host back and send
    // print places to the wrong station.
    gHostName = hostGarcom();
    gUsername = QStringLiteral("gabi");
    gNomeUsuario = QStringLiteral("Gabi Garçom");
    gTipoUsuario = 64;
}
